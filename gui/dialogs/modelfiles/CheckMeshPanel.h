#pragma once
// The choice of the FE mesh checks that the deck reader runs on an import:
// a bit set, 1 doubled nodes and elements, 2 elements on the same nodes, 4
// bad face aspect ratios, 8 dangling elements (15 all, 0 none).
#include "base/ObsValue.h"
#include "gui/framework/DialogBox.h"

#include <fx.h>

/// The four check buttons of the "Check Mesh Options" dialog over one bit set.
class CheckMeshPanel : public Z3DDialogPanel, public ZTools::BoolObserver {
    FXDECLARE(CheckMeshPanel)
protected:
    CheckMeshPanel() = default;

public:
    static constexpr int kAllChecks = 15;

    CheckMeshPanel(FX::FXComposite* parent, Z3DDialogBox* dialog);
    ~CheckMeshPanel() override;

    /// Shows the bit set: check button i holds bit 2^i.
    void SetOptions(int options);
    /// The bit set the buttons describe.
    int Options() const { return options; }
    /// A button changed: its bit follows it (not while SetOptions runs).
    void OnCheckChanged(bool value, int id);
    void OnChange(bool value, int id) override { OnCheckChanged(value, id); }

    bool updating = false;
    int options = 0;
    ZTools::ObsValue<bool> checks[4];
};

/// Runs the modal "Check Mesh Options" dialog over the owner, loaded with the
/// bit set; true, with the new set in `options`, when it was accepted.
bool ChooseMeshChecks(FX::FXWindow* owner, int& options);
