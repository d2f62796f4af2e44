#pragma once
// The model import wizard: how the model comes in (whole, divided on import,
// already divided), the deck and its solver, ANSYS load-step files, the
// boundary-condition surfaces to keep and the model's units. The deck is read
// while the user moves through the pages, so that the later pages can show,
// crop and question the model.
#include "base/Dict.h"
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/dialogs/life/UnitsPanels.h"
#include "gui/dialogs/modelfiles/MeshCommon.h"
#include "gui/dialogs/modelfiles/MeshInState.h"
#include "gui/framework/ViewInterfaces.h"
#include "gui/framework/Wizard.h"

#include <fx.h>

#include <cstdint>
#include <memory>

namespace ZTools {
class FemModel;
}
class CropModelDisp;
class CropPanel;
class GetGlobLocPanel;
class GlobLocPanel;
class MeshInWizard;
class SelectSurface;
class Z3DFilePanel;
class Zorva3DObjectBase;

/// What the import command takes from the wizard after Finish.
struct MeshInRecord {
    /// 0 complete model, 1 import and divide, 2 already divided.
    int importType = 0;
    /// 2 ANSYS, 4 ABAQUS, 8 NASTRAN, 16 Sierra, 32 Tarmek.
    int solverCode = 4;
    ZTools::String modelFile;
    /// Empty for a complete model.
    ZTools::String globalFile;
    ZTools::List<ZTools::FileName> extraFiles;
    std::unique_ptr<ZTools::FemModel> model;
    /// None for a complete model.
    std::unique_ptr<ZTools::FemModel> globalModel;
    /// The global deck's stamp before globalModel was read from it, and what
    /// makes globalModel the model a merged save reads from the deck (empty
    /// when it cannot be made so): the core's to keep with the model.
    std::optional<ZTools::Platform::FileStamp> globalStamp;
    std::function<void(ZTools::FemModel&)> globalToWholeDeck;
    ZTools::List<int> retainedNodes;
    bool keepAutoCutSurface = true;
    /// Units word (ZTools::Units::word).
    int femUnits = 0;
};

/// "start": the kind of import.
class MeshStartPanel : public Z3DWizardPanel {
    FXDECLARE(MeshStartPanel)
protected:
    MeshStartPanel() = default;

public:
    MeshStartPanel(FX::FXComposite* parent, MeshInWizard* wizard);
    int SuccessorIndex() override;

    MeshInWizard* wizard = nullptr;
};

/// "mesh_file": the solver, the deck and the mesh checks; Next prepares the
/// deck (ANSYS database and Workbench conversion, Sierra aprepro) and reads it.
class MeshFilePanel : public Z3DWizardPanel, public ZTools::IntObserver, public ZTools::BoolObserver {
    FXDECLARE(MeshFilePanel)
protected:
    MeshFilePanel() = default;

public:
    enum { ID_CHOOSE_CHECKS = Z3DWizardPanel::ID_LAST, ID_LAST };
    enum Successor { TO_SURF = 0, TO_SUBDIV = 1, TO_EXTRA = 2, TO_UNITS = 3, TO_END = 4 };

    MeshFilePanel(FX::FXComposite* parent, MeshInWizard* wizard, std::uint32_t solverSet);
    ~MeshFilePanel() override;

    bool IsComplete() override;
    /// Warns when the file's extension is not the solver's; Cancel keeps the page.
    bool CanAccept() override;
    void OnNext() override;
    int SuccessorIndex() override;

    /// The solver changed: the browser shows its patterns.
    void OnChange(int value, int id) override;
    /// "Do Checks on FE Input" changed: all checks on, or none.
    void OnDoChecksChanged(bool value);
    void OnChange(bool value, int id) override { (void)id, OnDoChecksChanged(value); }
    /// " Choose Checks ": the dialog over the present choice.
    void ChooseChecks();
    long onCmdChooseChecks(FX::FXObject*, FX::FXSelector, void*);

    MeshInWizard* wizard = nullptr;
    Z3DFilePanel* browser = nullptr;
    FX::FXButton* chooseChecksButton = nullptr;
    int checkOpts = 0;
    ZTools::ObsValue<bool> doChecks{false};

private:
    /// The deck to read for the chosen path: converted or pre-processed when
    /// the solver asks for it; false when nothing can be read.
    bool PrepareDeck(const ZTools::String& chosen);
};

/// "extra": the ANSYS load-step files read with the deck.
class ExtraFilePanel : public Z3DWizardPanel {
    FXDECLARE(ExtraFilePanel)
protected:
    ExtraFilePanel() = default;

public:
    ExtraFilePanel(FX::FXComposite* parent, MeshInWizard* wizard);
    void OnEnter() override;
    bool IsComplete() override;
    void OnNext() override;
    int SuccessorIndex() override;
    void OnBack() override;

    MeshInWizard* wizard = nullptr;
    Z3DFilePanel* browser = nullptr;
};

/// "surf": the boundary-condition surfaces whose nodes are retained.
class SurfacePanel : public Z3DWizardPanel {
    FXDECLARE(SurfacePanel)
protected:
    SurfacePanel() = default;

public:
    SurfacePanel(FX::FXComposite* parent, MeshInWizard* wizard, const Z3DView::ViewState& viewState);
    void OnEnter() override;
    void OnNext() override;
    void OnBack() override;

    MeshInWizard* wizard = nullptr;
    SelectSurface* view = nullptr;
};

/// "units": the units of the FE model.
class FemUnitsPanel : public Z3DWizardPanel {
    FXDECLARE(FemUnitsPanel)
protected:
    FemUnitsPanel() = default;

public:
    FemUnitsPanel(FX::FXComposite* parent, MeshInWizard* wizard);
    ~FemUnitsPanel() override;
    void OnEnter() override;
    /// Units left at "other" are asked about: the model's SIFs, rates and
    /// lives would have no units to convert.
    bool CanAccept() override;
    void OnNext() override;
    /// The fields of length, stress and temperature left at "other", named
    /// for the user; empty when all are chosen.
    ZTools::String UnchosenUnits() const;

    MeshInWizard* wizard = nullptr;
    UnitsSelection units{false};
};

/// "subdiv": the crop of the local submodel out of the read model.
class SubdividePanel : public Z3DWizardPanel {
    FXDECLARE(SubdividePanel)
protected:
    SubdividePanel() = default;

public:
    SubdividePanel(FX::FXComposite* parent, MeshInWizard* wizard, const Z3DView::ViewState& viewState);
    void OnEnter() override;
    bool CanAccept() override;
    void OnBack() override;

    MeshInWizard* wizard = nullptr;
    CropPanel* cropPanel = nullptr;
};

/// The import wizard; a local object of the import command, which owns the
/// models it reads until GetResult hands them over.
class MeshInWizard : public Z3DVsWizard, public MeshInState {
public:
    MeshInWizard(FX::FXWindow* owner, const Z3DView::ViewState& viewState, Zorva3DObjectBase* application);
    ~MeshInWizard() override;

    /// The solver (through the observable, so the browser follows) and the units.
    void SetDefaults(const MeshInRecord& record);
    /// The choices, with the read models moved out.
    void GetResult(MeshInRecord& record);

    // MeshInState
    void ReadModel(Z3DWizardPanel* page, bool scan) override;
    void ReadGlobalModel(Z3DWizardPanel* page) override;
    void Cancel() override { Z3DVsWizard::Cancel(); }
    /// Ends a failed read: readFailed set, the model dropped, the wizard cancelled.
    void FailRead();

    Zorva3DObjectBase* application = nullptr;

    MeshStartPanel* startPanel = nullptr;
    MeshFilePanel* filePanel = nullptr;
    ExtraFilePanel* extraPanel = nullptr;
    SurfacePanel* surfacePanel = nullptr;
    FemUnitsPanel* unitsPanel = nullptr;
    SubdividePanel* subdividePanel = nullptr;
    GlobLocPanel* globLocPanel = nullptr;
    GetGlobLocPanel* getGlobLocPanel = nullptr;
};
