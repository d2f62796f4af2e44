#pragma once
// The growth rate model wizard: new cyclic (da/dN) and time dependent
// (da/dt) growth rate models from scratch. The pages choose the equation
// family, the stress ratio handling and the temperature dependence; the
// model is made when its form is final and then edited in the growth model
// editor. The owner takes the finished models out of the data record.
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/dialogs/loads/GrowthModPanel.h"
#include "growth/rates/XmlRead.h"
#include "gui/framework/Wizard.h"
#include "records/CrackGrowthRate.h"

#include <fx.h>

#include <memory>

/// The wizard's record; it owns the models under construction.
struct GrowthModelWizData {
    ZTools::ObsValue<bool> makeCycles{false};
    ZTools::ObsValue<bool> makeTime{false};
    /// 0 temperature independent, 1 temperature dependent.
    ZTools::ObsValue<int> tempModel{0};
    /// 0 paired functions, 1 NASGRO 4, 2 NASGRO 3, 3 modified Hartman-Schijve,
    /// 5 user defined, 6 crystallographic accelerated Paris.
    ZTools::ObsValue<int> cyclesForm{0};
    /// The equation code of the cyclic model.
    ZTools::ObsValue<int> rateType{0};
    /// 0 none, 1 Walker, 2 closure, 3 table lookup.
    ZTools::ObsValue<int> ratioType{0};
    /// The equation code of the time dependent model: 7, 8, 9, 12 or 13.
    ZTools::ObsValue<int> timeType{7};
    ZTools::ObsValue<ZTools::String> materialName;
    ZTools::ObsValue<ZTools::String> materialText;
    std::unique_ptr<ZTools::GrowthModelData> cyclesModel;
    std::unique_ptr<ZTools::GrowthModelData> timeModel;
    /// The cyclic NASGRO 4 model is to come from a library material.
    bool useXmlMaterial = false;
    /// The chosen material's temperature sets.
    ZTools::List<ZTools::Pair<double, ZTools::Nasgro4>> xmlTempSets;
    /// The units of the chosen material's values.
    ZTools::Units xmlUnits;
    /// The FE model's units, set by the opener: a new model starts in them
    /// and the editor says how they are converted when the model's differ.
    ZTools::Units femUnits;
};

/// "select": which models to create.
class GrowthModelTypesPanel : public Z3DWizardPanel {
    FXDECLARE(GrowthModelTypesPanel)
protected:
    GrowthModelTypesPanel() = default;

public:
    GrowthModelTypesPanel(FX::FXComposite* parent, GrowthModelWizData* data);
    ~GrowthModelTypesPanel() override;

    bool IsComplete() override;
    int SuccessorIndex() override;

    GrowthModelWizData* data = nullptr;
};

/// "cycles": the form of the cyclic model.
class GrowthModelSelectPanel : public Z3DWizardPanel, public ZTools::IntObserver {
    FXDECLARE(GrowthModelSelectPanel)
protected:
    GrowthModelSelectPanel() = default;

public:
    enum { ID_BROWSE = Z3DWizardPanel::ID_LAST, ID_SELECT, ID_LAST };

    GrowthModelSelectPanel(FX::FXComposite* parent, GrowthModelWizData* data);
    ~GrowthModelSelectPanel() override;

    bool IsComplete() override;
    void OnNext() override;
    int SuccessorIndex() override;
    void OnChange(int value, int id) override;

    long OnCmdBrowse(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long OnCmdSelect(FX::FXObject* sender, FX::FXSelector selector, void* data);
    /// Reads every material of the library; only a complete read replaces the
    /// panel's reader and materials. Throws what the reader throws, leaving
    /// the failed reader in `failedReader` for the error box.
    void ReadLibrary(const ZTools::String& path);
    /// ReadLibrary; a failure shows the error box and gives false.
    bool ReadLibraryOrShow(const ZTools::String& path);
    /// The "XML read error" box with the line the failed reader stopped at.
    void ShowXmlError();

    GrowthModelWizData* data = nullptr;
    /// 0 key in, 1 from a NASGRO user XML material library.
    ZTools::ObsValue<int> nasgroSource{0};
    ZTools::ObsValue<ZTools::String> libraryPath;
    ZTools::ObsValue<bool> libraryKnown{false};
    bool materialChosen = false;
    std::unique_ptr<ZTools::XmlRead> reader;
    std::unique_ptr<ZTools::XmlRead> failedReader;
    ZTools::List<ZTools::XmlRead::Nas4Mat> materials;
    FX::FXWindow* userButton = nullptr;
    /// Null without the setting single_crystal.
    FX::FXWindow* crystalButton = nullptr;
    FX::FXButton* selectButton = nullptr;
    FX::FXButton* browseButton = nullptr;
};

/// "ctemp" and "ttemp": temperature dependence of the model.
class GrowthModelTempPanel : public Z3DWizardPanel {
    FXDECLARE(GrowthModelTempPanel)
protected:
    GrowthModelTempPanel() = default;

public:
    /// kind: 0 the cyclic page, 1 the time page.
    GrowthModelTempPanel(FX::FXComposite* parent, GrowthModelWizData* data, int kind);
    ~GrowthModelTempPanel() override;

    void OnEnter() override;
    void OnNext() override;

    GrowthModelWizData* data = nullptr;
    int kind = 0;
};

/// "time": the equation of the time dependent model.
class GrowthModelTimePanel : public Z3DWizardPanel {
    FXDECLARE(GrowthModelTimePanel)
protected:
    GrowthModelTimePanel() = default;

public:
    GrowthModelTimePanel(FX::FXComposite* parent, GrowthModelWizData* data);
    ~GrowthModelTimePanel() override;

    void OnNext() override;
    int SuccessorIndex() override;

    GrowthModelWizData* data = nullptr;
    FX::FXWindow* userButton = nullptr;
};

/// "cpanel" and "tpanel": the growth model editor over the page's model.
class GrowthModelWizPanel : public GrowthModPanel {
public:
    /// kind: 0 the cyclic model, 1 the time dependent one.
    GrowthModelWizPanel(FX::FXComposite* parent, GrowthModelWizData* data, int kind);

    void OnEnter() override;
    bool CanAccept() override;
    void OnNext() override;
    int SuccessorIndex() override;

    GrowthModelWizData* data = nullptr;
    int kind = 0;

private:
    std::unique_ptr<ZTools::GrowthModelData>& PageModel();
};

class GrowthModelWizard : public Z3DVsWizard {
public:
    GrowthModelWizard(FX::FXWindow* owner, const ZTools::String& title);
    ~GrowthModelWizard() override;

    GrowthModelWizData data;
    GrowthModelTypesPanel* typesPanel = nullptr;
    GrowthModelSelectPanel* selectPanel = nullptr;
    GrowthModelTempPanel* cyclesTempPanel = nullptr;
    GrowthModelWizPanel* cyclesPanel = nullptr;
    GrowthModelTimePanel* timePanel = nullptr;
    GrowthModelTempPanel* timeTempPanel = nullptr;
    GrowthModelWizPanel* timeEditPanel = nullptr;
};
