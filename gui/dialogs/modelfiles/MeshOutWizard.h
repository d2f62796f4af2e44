#pragma once
// The model export wizard: the solver format and the file the current FE
// model is written to, and the options panel of the exported local elements.
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/dialogs/modelfiles/MeshCommon.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/Wizard.h"

#include <fx.h>

#include <cstdint>

class MeshOutWizard;
class Z3DFilePanel;
class Zorva3DObjectBase;

/// What the export command hands the wizard and takes back after Finish.
struct MeshOutRecord {
    int solverCode = 4;
    ZTools::String fileName;
    bool hasGlobal = false;
    bool merge = false;
    bool quadratic = true;
    bool transferBcs = true;
};

/// The values the export pages share.
struct MeshOutMembers {
    ZTools::ObsValue<int> meshType{0};
    ZTools::String fileName;
    ZTools::ObsValue<bool> hasGlobal{false};
    ZTools::ObsValue<bool> mergeGlobalLocal{false};
    /// 0 all linear, 1 all quadratic local elements.
    ZTools::ObsValue<int> elemOrder{0};
    ZTools::ObsValue<bool> transferBcs{false};
};

/// "start": the solver, the merge switch and the file browser in save mode.
class MeshOutPanel : public Z3DWizardPanel, public ZTools::IntObserver {
    FXDECLARE(MeshOutPanel)
protected:
    MeshOutPanel() = default;

public:
    MeshOutPanel(FX::FXComposite* parent, MeshOutWizard* wizard, MeshOutMembers* members, std::uint32_t solverSet);
    ~MeshOutPanel() override;

    void OnEnter() override;
    bool IsComplete() override;
    void OnNext() override;
    /// The solver changed: the browser shows its patterns.
    void OnChange(int value, int id) override;

    MeshOutWizard* wizard = nullptr;
    MeshOutMembers* members = nullptr;
    Z3DFilePanel* browser = nullptr;
};

/// The element order, transfer and merge options of an export; placed by
/// no wizard, so the export passes its values through as the command set them.
class MeshOutOptions : public Z3DDialogPanel {
    FXDECLARE(MeshOutOptions)
protected:
    MeshOutOptions() = default;

public:
    MeshOutOptions(FX::FXComposite* parent, Z3DDialogBox* owner, MeshOutMembers* members);
    ~MeshOutOptions() override;

    MeshOutMembers* members = nullptr;
};

/// The one-page export wizard; Next reads "Finish".
class MeshOutWizard : public Z3DVsWizard, public MeshCommonMixIn, public MeshOutMembers {
public:
    MeshOutWizard(FX::FXWindow* owner, Zorva3DObjectBase* application);
    ~MeshOutWizard() override;

    void SetDefaults(const MeshOutRecord& record);
    /// Every field but has-global, which stays as it was.
    void GetResult(MeshOutRecord& record) const;

    MeshOutPanel* panel = nullptr;
};
