#pragma once
// The pages of the simple load schedule wizard: the schedule type and the
// data pages of each type. The pages bind their widgets to the wizard's
// record; the final page of a path builds the schedule when it is left.
#include "base/ObsValue.h"
#include "gui/framework/EnableGroup.h"
#include "gui/framework/Wizard.h"

#include <fx.h>

#include <memory>

class LoadSpectrumDisplay;
class LoadStepDisplay;
class Z3DFloatTable;
class Z3DRadioButtonObs;
struct LoadScheduleWizardData;

namespace ZTools {
class LoadStepMap;
}

/// The analysis code and the schedule type (0 constant amplitude, 1
/// non-proportional, 2 transient, 3 spectrum, 4 hold time, 5 SCC file).
class ScheduleTypePanel : public Z3DWizardPanel {
    FXDECLARE(ScheduleTypePanel)
protected:
    ScheduleTypePanel() = default;

public:
    ScheduleTypePanel(FX::FXComposite* parent, int availableSolvers, int solverCode, ZTools::LoadStepMap* map,
                      LoadScheduleWizardData* data);
    ~ScheduleTypePanel() override;

    int SuccessorIndex() override { return scheduleType.value; }
    /// For type 5: the table file import builds the schedule.
    void OnNext() override;

    ZTools::LoadStepMap* map = nullptr;
    LoadScheduleWizardData* data = nullptr;
    ZTools::ObsValue<int> analysisCode{0};
    ZTools::ObsValue<int> scheduleType{0};
    /// The schedule type buttons by type.
    Z3DRadioButtonObs* typeButtons[6] = {};
    /// The analysis code buttons made (codes not offered have none).
    ZTools::List<Z3DRadioButtonObs*> codeButtons;
};

/// Single or multiple blocks, and the K maximum step(s).
class SimpConstAmpPanel : public Z3DWizardPanel, public ZTools::BoolObserver {
    FXDECLARE(SimpConstAmpPanel)
protected:
    SimpConstAmpPanel() = default;

public:
    SimpConstAmpPanel(FX::FXComposite* parent, int availableSolvers, int solverCode, ZTools::LoadStepMap* map,
                      LoadScheduleWizardData* data);
    ~SimpConstAmpPanel() override;

    bool IsComplete() override;
    void OnNext() override;
    int SuccessorIndex() override;
    void OnChange(bool value, int id) override;

    LoadScheduleWizardData* data = nullptr;
    ZTools::ObsValue<bool> stepsChanged{false};
    LoadStepDisplay* steps = nullptr;
};

/// The stress ratio and the repeat count of one block.
class SimpConstAmpSingle : public Z3DWizardPanel {
    FXDECLARE(SimpConstAmpSingle)
protected:
    SimpConstAmpSingle() = default;

public:
    SimpConstAmpSingle(FX::FXComposite* parent, LoadScheduleWizardData* data);
    ~SimpConstAmpSingle() override;

    bool IsComplete() override;
    void OnNext() override;

    LoadScheduleWizardData* data = nullptr;
    std::unique_ptr<Z3DEnableGroupObs> countGroup;
};

/// A table of blocks, each with its R and cycle count.
class SimpConstAmpMult : public Z3DWizardPanel, public ZTools::IntObserver {
    FXDECLARE(SimpConstAmpMult)
protected:
    SimpConstAmpMult() = default;

public:
    SimpConstAmpMult(FX::FXComposite* parent, LoadScheduleWizardData* data);
    ~SimpConstAmpMult() override;

    /// Every cell holds a number's text (not "-", ".", "e" or "E" alone).
    bool IsComplete() override;
    void OnNext() override;
    /// The number of blocks changed: the table follows; a negative count
    /// counts as none.
    void OnChange(int value, int id) override;

    LoadScheduleWizardData* data = nullptr;
    ZTools::ObsValue<int> numBlocks{5};
    Z3DFloatTable* table = nullptr;
    bool firstChangeSeen = false;
};

/// The K maximum and K minimum step(s) and the repeat count.
class NonPropConstAmpPanel : public Z3DWizardPanel, public ZTools::BoolObserver {
    FXDECLARE(NonPropConstAmpPanel)
protected:
    NonPropConstAmpPanel() = default;

public:
    NonPropConstAmpPanel(FX::FXComposite* parent, int availableSolvers, int solverCode, ZTools::LoadStepMap* map,
                         LoadScheduleWizardData* data);
    ~NonPropConstAmpPanel() override;

    bool IsComplete() override;
    void OnNext() override;
    void OnChange(bool value, int id) override;

    LoadScheduleWizardData* data = nullptr;
    ZTools::ObsValue<bool> kmaxChanged{false};
    ZTools::ObsValue<bool> kminChanged{false};
    LoadStepDisplay* kmaxSteps = nullptr;
    LoadStepDisplay* kminSteps = nullptr;
    std::unique_ptr<Z3DEnableGroupObs> countGroup;
};

/// The transient's cases, its repeat count and its temperature.
class SimpleTransientPanel : public Z3DWizardPanel, public ZTools::BoolObserver {
    FXDECLARE(SimpleTransientPanel)
protected:
    SimpleTransientPanel() = default;

public:
    enum { ID_EXTERNAL_TEMP = Z3DWizardPanel::ID_LAST, ID_LAST };

    SimpleTransientPanel(FX::FXComposite* parent, int availableSolvers, int solverCode, ZTools::LoadStepMap* map,
                         LoadScheduleWizardData* data);
    ~SimpleTransientPanel() override;

    bool IsComplete() override;
    void OnNext() override;
    void OnChange(bool value, int id) override;
    long onCmdExternalTemp(FX::FXObject* sender, FX::FXSelector selector, void* data);

    LoadScheduleWizardData* data = nullptr;
    int availableSolvers = 0;
    ZTools::ObsValue<bool> stepsChanged{false};
    LoadStepDisplay* steps = nullptr;
    FX::FXTextField* fileText = nullptr;
    ZTools::List<std::unique_ptr<Z3DEnableGroupBase>> groups;
};

/// The spectrum's step(s), the spectrum and the passes through it.
class SimpleSpectrumPanel : public Z3DWizardPanel, public ZTools::BoolObserver {
    FXDECLARE(SimpleSpectrumPanel)
protected:
    SimpleSpectrumPanel() = default;

public:
    SimpleSpectrumPanel(FX::FXComposite* parent, int availableSolvers, int solverCode, ZTools::LoadStepMap* map,
                        LoadScheduleWizardData* data);
    ~SimpleSpectrumPanel() override;

    bool IsComplete() override;
    void OnNext() override;
    /// id 0 the load steps, 1 the spectrum.
    void OnChange(bool value, int id) override;

    LoadScheduleWizardData* data = nullptr;
    ZTools::ObsValue<bool> stepsChanged{false};
    ZTools::ObsValue<bool> spectrumChanged{false};
    LoadStepDisplay* steps = nullptr;
    LoadSpectrumDisplay* spectrum = nullptr;
    std::unique_ptr<Z3DEnableGroupObs> countGroup;
};

/// The hold cases, the hold time and the temperature.
class SimpleHoldTimePanel : public Z3DWizardPanel, public ZTools::BoolObserver {
    FXDECLARE(SimpleHoldTimePanel)
protected:
    SimpleHoldTimePanel() = default;

public:
    enum { ID_EXTERNAL_TEMP = Z3DWizardPanel::ID_LAST, ID_LAST };

    SimpleHoldTimePanel(FX::FXComposite* parent, int availableSolvers, int solverCode, ZTools::LoadStepMap* map,
                        LoadScheduleWizardData* data);
    ~SimpleHoldTimePanel() override;

    bool IsComplete() override;
    void OnNext() override;
    void OnChange(bool value, int id) override;
    long onCmdExternalTemp(FX::FXObject* sender, FX::FXSelector selector, void* data);

    LoadScheduleWizardData* data = nullptr;
    int availableSolvers = 0;
    ZTools::ObsValue<bool> stepsChanged{false};
    LoadStepDisplay* steps = nullptr;
    FX::FXTextField* fileText = nullptr;
    ZTools::List<std::unique_ptr<Z3DEnableGroupBase>> groups;
};

/// The files of an outside temperature distribution, as a load event and
/// the schedule pages keep them.
struct ExternalTemperatureFiles {
    int analysisCode = 0;
    ZTools::String meshFile;
    ZTools::String tempFile;
    int loadStep = -1;
    int subStep = 0;
};

/// Runs "Select external temp information" over the files; true, with the
/// files replaced, when accepted.
bool AskExternalTemperature(FX::FXWindow* owner, int availableSolvers, ExternalTemperatureFiles& files);
/// "temperature file name/mesh file name", each without its folder.
ZTools::String ExternalFilesText(const ZTools::String& tempFile, const ZTools::String& meshFile);

/// Reads a stress-corrosion schedule from a table file through the text data
/// import: on Finish the data's schedule is built and the map gains one
/// outside step per row. A row too short for the chosen columns is refused
/// with a message naming the file and the row, and nothing changes.
void ImportSccSchedule(FX::FXWindow* owner, int analysisCode, ZTools::LoadStepMap& map,
                       LoadScheduleWizardData& data);
