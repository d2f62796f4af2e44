#pragma once
// The load schedule editor: the event tree on top, the selected event's
// settings on six tabs below ("Load steps", "Repeat", "Temperature", "Time",
// "Static", "Other"). Every change on a tab is written into the selected
// event of the tree's copy at once; the caller takes the schedule, the growth
// parameters and the load step map back only after Accept.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "growth/loading/LoadSpectrum.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/EnableGroup.h"
#include "records/GrowthParams.h"
#include "records/LoadStepList.h"
#include "records/LoadStepMap.h"

#include <fx.h>

#include <memory>

class LoadFactorTableDisplay;
class LoadScheduleCreator;
class LoadSpectrumDisplay;
class LoadStepDisplay;
class Z3DCheckGroupBox;
class Z3DFloatFieldObs;
class Z3DIntListBoxObs;
class Z3DRleIcon;

namespace ZTools {
class FatigueLoadSchedule;
class LoadEvent;
}

class LoadSchedulePanel : public Z3DDialogPanel,
                          public ZTools::DoubleObserver,
                          public ZTools::IntObserver,
                          public ZTools::BoolObserver {
    FXDECLARE(LoadSchedulePanel)
protected:
    LoadSchedulePanel() = default;

public:
    enum { ID_TREE = Z3DDialogPanel::ID_LAST, ID_NUM_SPECTRA, ID_EXTERNAL_TEMP, ID_LAST };
    /// The pages of the "Load steps" tab.
    enum {
        PAGE_SIMPLE_CYCLIC,
        PAGE_NON_PROP,
        PAGE_TRANSIENT,
        PAGE_SPECTRUM,
        PAGE_HOLD,
        PAGE_SCHEDULE,
        PAGE_DYNAMIC_PAIR,
        PAGE_LOW_CYCLE,
        PAGE_CA_HIGH_CYCLE,
        PAGE_RESONANCE,
        PAGE_MULTI_SPECTRA,
        PAGE_NONE,
    };
    /// The tabs.
    enum { TAB_LOAD_STEPS, TAB_REPEAT, TAB_TEMPERATURE, TAB_TIME, TAB_STATIC, TAB_OTHER, TAB_COUNT };
    /// The ids under which the editor observes its controls.
    enum {
        OBS_CYCLIC_STEPS = 0,
        OBS_KMAX_STEPS = 1,
        OBS_KMIN_STEPS = 2,
        OBS_TRANSIENT_STEPS = 3,
        OBS_SPECTRUM_STEPS = 4,
        OBS_SPECTRUM = 5,
        OBS_LOW_CYCLE_STEP = 6,
        OBS_CA_STATIC_STEP = 7,
        OBS_CA_VIBRATORY_STEP = 8,
        OBS_RC_STATIC_STEP = 9,
        OBS_RC_VIBRATORY_STEP = 10,
        OBS_HOLD_STEPS = 11,
        OBS_FACTOR_TABLE = 12,
        OBS_STATIC_STEPS = 13,
        OBS_REPEAT_MODE = 14,
        OBS_REPEAT_COUNT = 15,
        OBS_TEMP_DEPENDENT = 16,
        OBS_TEMP_SOURCE = 17,
        OBS_CONST_TEMP = 18,
        OBS_INTERP_FACTOR = 19,
        OBS_TIME_DEPENDENT = 20,
        OBS_HOLD_MODE = 21,
        OBS_HOLD_TIME = 22,
        OBS_STATIC_ON = 23,
        OBS_USE_MNPL = 24,
        OBS_MNPL_METHOD = 25,
        OBS_MNPL_STRESS_RATIO = 26,
        OBS_MNPL_KIC_KIIC = 27,
        OBS_MNPL_KIC_KIIIC = 28,
        OBS_MNPL_ALPHA = 29,
        OBS_MNPL_CLOSURE_F2 = 30,
        OBS_KMIN_ABOVE_KMAX = 31,
        OBS_STRESS_RATIO = 32,
        OBS_RC_FREQUENCY = 33,
        OBS_RC_RADIAL_ACC = 34,
        OBS_RC_ENGINE_ORDER = 35,
        OBS_RC_DAMPING = 36,
        OBS_CURRENT_SPECTRUM = 37,
    };

    /// addCft: the selectors that may name an outside crack-face traction
    /// step offer "Add CFT"; availableSolvers: the solver codes offered.
    LoadSchedulePanel(bool addCft, int availableSolvers, FX::FXComposite* parent, Z3DDialogBox* owner,
                      FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0,
                      FX::FXint height = 0, FX::FXint padLeft = 0, FX::FXint padRight = 0, FX::FXint padTop = 0,
                      FX::FXint padBottom = 0, FX::FXint hSpacing = 4, FX::FXint vSpacing = 4);
    ~LoadSchedulePanel() override;

    /// Copies the schedule (a new empty one for null), the map and the
    /// parameters; no event is selected afterwards.
    void SetSchedule(const ZTools::FatigueLoadSchedule* schedule, const ZTools::LoadStepMap* stepMap,
                     int solverCode, const ZTools::GrowthParams* params);
    /// After Accept: copies of the tree's schedule, the parameters and the map.
    void GetSchedule(std::unique_ptr<ZTools::FatigueLoadSchedule>& schedule, ZTools::GrowthParams& params,
                     ZTools::LoadStepMap& stepMap);
    /// Every event of the tree is complete.
    bool IsComplete() override;
    /// Loads the event into the tabs and enables those its kind uses.
    void ShowEvent(ZTools::LoadEvent& event);
    /// Sets the number of spectra of the selected spectrum event (below 1: nothing).
    void SetNumSpectra(int n);

    void OnChange(double value, int id) override;
    void OnChange(int value, int id) override;
    void OnChange(bool value, int id) override;

    long onSelEvent(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdNumSpectra(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdExternalTemp(FX::FXObject* sender, FX::FXSelector selector, void* data);

    bool addCft = false;
    int availableSolvers = 0;
    int solverCode = 0;
    std::unique_ptr<ZTools::FatigueLoadSchedule> schedule;
    ZTools::GrowthParams params;
    ZTools::LoadStepMap stepMap;
    bool loading = false;
    std::unique_ptr<Z3DRleIcon> warningIcon;

    LoadScheduleCreator* tree = nullptr;
    FX::FXTabBook* tabBook = nullptr;
    FX::FXTabItem* tabs[TAB_COUNT] = {};
    FX::FXSwitcher* eventPages = nullptr;

    // The "Load steps" pages.
    ZTools::ObsValue<double> stressRatio{0.0};
    ZTools::ObsValue<double> rcFrequency{0.0};
    ZTools::ObsValue<double> rcRadialAcceleration{0.0};
    ZTools::ObsValue<double> rcEngineOrder{0.0};
    ZTools::ObsValue<double> rcDampingRatio{0.0};
    /// One change flag per selector and display, by its OBS_ id (0 to 13).
    ZTools::ObsValue<bool> changed[14];
    LoadStepDisplay* cyclicSteps = nullptr;
    LoadStepDisplay* kmaxSteps = nullptr;
    LoadStepDisplay* kminSteps = nullptr;
    LoadStepDisplay* transientSteps = nullptr;
    LoadStepDisplay* spectrumSteps = nullptr;
    LoadSpectrumDisplay* spectrumDisplay = nullptr;
    LoadStepDisplay* lowCycleStep = nullptr;
    LoadStepDisplay* caStaticStep = nullptr;
    LoadStepDisplay* caVibratoryStep = nullptr;
    LoadStepDisplay* rcStaticStep = nullptr;
    LoadStepDisplay* rcVibratoryStep = nullptr;
    LoadFactorTableDisplay* factorTable = nullptr;
    FX::FXSwitcher* spectrumHeader = nullptr;
    FX::FXButton* multipleSpectraButton = nullptr;
    FX::FXButton* numSpectraButton = nullptr;
    Z3DIntListBoxObs* spectrumList = nullptr;
    int numSpectra = 1;
    ZTools::ObsValue<int> currentSpectrum{0};
    int currentSpectrumIndex = 0;
    ZTools::List<ZTools::LoadStepList> spectrumStepLists;
    ZTools::List<ZTools::LoadSpectrum> spectra;

    // The settings tabs.
    ZTools::ObsValue<bool> eventShown{false};
    ZTools::ObsValue<int> repeatMode{0};
    ZTools::ObsValue<int> repeatCount{1};
    ZTools::ObsValue<bool> tempDependent{false};
    ZTools::ObsValue<int> tempSource{0};
    ZTools::ObsValue<double> constTemp{0.0};
    ZTools::ObsValue<double> interpFactor{0.0};
    int extAnalysisCode = 0;
    ZTools::String extMeshFile;
    ZTools::String extTempFile;
    int extLoadStep = 0;
    int extSubStep = 0;
    FX::FXTextField* extFileText = nullptr;
    ZTools::ObsValue<bool> timeDependent{false};
    ZTools::ObsValue<int> holdMode{0};
    ZTools::ObsValue<double> holdTime{0.0};
    ZTools::ObsValue<bool> staticOn{false};
    ZTools::ObsValue<bool> useMnpl{false};
    ZTools::ObsValue<int> mnplMethod{0};
    ZTools::ObsValue<double> mnplStressRatio{0.0};
    ZTools::ObsValue<double> mnplKIcKIIc{0.0};
    ZTools::ObsValue<double> mnplAlpha{0.0};
    ZTools::ObsValue<double> mnplKIcKIIIc{0.0};
    ZTools::ObsValue<double> mnplClosureF2{0.0};
    ZTools::ObsValue<int> kminAboveKmax{0};
    LoadStepDisplay* holdSteps = nullptr;
    LoadStepDisplay* staticSteps = nullptr;
    Z3DCheckGroupBox* timeBox = nullptr;
    Z3DFloatFieldObs* holdTimeField = nullptr;
    FX::FXLabel* holdIconLabel = nullptr;
    /// The ten enable groups of the settings tabs.
    ZTools::List<std::unique_ptr<Z3DEnableGroupBase>> settingsGroups;

private:
    void BuildEventPages(FX::FXComposite* parent);
    void BuildRepeatTab(FX::FXComposite* parent);
    void BuildTemperatureTab(FX::FXComposite* parent);
    void BuildTimeTab(FX::FXComposite* parent);
    void BuildStaticTab(FX::FXComposite* parent);
    void BuildOtherTab(FX::FXComposite* parent);
    void RegisterObservers();
    void UnregisterObservers();
    /// Shows the kind's page and loads the event into it.
    void LoadEventPage(ZTools::LoadEvent& event);
    void LoadRepeat(const ZTools::LoadEvent& event);
    void LoadTemperature(const ZTools::LoadEvent& event);
    void LoadTime(const ZTools::LoadEvent& event);
    void LoadHoldTime(const ZTools::LoadEvent& event);
    void LoadStatic(const ZTools::LoadEvent& event);
    void LoadGrowthParams();
    /// The spectrum list of n items (the header row 1), or row 0 for one spectrum.
    void ShowSpectrumHeader(int n);
    /// A change of a page's control written into the event; false for an id of the settings tabs.
    bool ApplyPageChange(ZTools::LoadEvent& event, int id, double number);
    /// A change of a settings tab written into the event or the parameters.
    void ApplySettingChange(ZTools::LoadEvent& event, int id, double number);
    /// The warning icon beside the hold time: shown while it is not above 0.
    void UpdateHoldIcon();
    void EnableTab(int tab, bool state);
    /// The selector of an id of the change flags.
    LoadStepDisplay* SelectorOf(int id) const;
};
