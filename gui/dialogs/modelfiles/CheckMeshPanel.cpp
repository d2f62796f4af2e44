/*
 * Shows four check buttons over one integer bit set and keeps the two in step. A changed button
 * value comes back through OnCheckChanged with the button's index, which turns the matching bit on
 * or off; SetOptions goes the other way. ChooseMeshChecks loads the caller's bits, runs the dialog
 * and writes them back only on acceptance.
 */
#include "gui/dialogs/modelfiles/CheckMeshPanel.h"

#include "gui/dialogs/modelfiles/MeshCommon.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/UiText.h"

using namespace FX;

FXIMPLEMENT(CheckMeshPanel, Z3DDialogPanel, nullptr, 0)

namespace {

// Label i belongs to checks[i] and so to bit 1 << i; the order here has to follow the bits.
const char* const kCheckLabels[4] = {
    "Check for doubled nodes and elements:",
    "Check for doubled elements (using same nodes):",
    "Check for bad aspect ratio on element faces:",
    "Check for dangling (isolated) elements:",
};

} // namespace

CheckMeshPanel::CheckMeshPanel(FXComposite* parent, Z3DDialogBox* dialog) : Z3DDialogPanel(parent, dialog)
{
    FXGroupBox* group = MakeTitledGroup(this, "Check Mesh Options");
    auto* column = new FXVerticalFrame(group, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    for (int i = 0; i < 4; ++i) {
        new Z3DCheckButtonObs(&checks[i], column, UiLabel(kCheckLabels[i]));
        checks[i].AddObserver(this, i);
    }
}

// Members are destroyed before the base class deletes its child windows, so without the explicit
// deletion the buttons would outlive the values they watch.
CheckMeshPanel::~CheckMeshPanel()
{
    // The buttons observe the values: they go first.
    DeleteChildren(this);
    for (ZTools::ObsValue<bool>& check : checks)
        check.RemoveObserver(this);
}

void CheckMeshPanel::SetOptions(int bits)
{
    updating = true;
    options = bits;
    for (int i = 0; i < 4; ++i)
        checks[i].Set((bits & (1 << i)) != 0);
    updating = false;
}

void CheckMeshPanel::OnCheckChanged(bool value, int id)
{
    if (updating || id < 0 || id > 3)
        return;
    // Only the button's own bit moves: with options 5, clearing button 2 gives 5 & ~4 = 1.
    if (value)
        options |= 1 << id;
    else
        options &= ~(1 << id);
}

bool ChooseMeshChecks(FXWindow* owner, int& options)
{
    Z3DDialogBox box(owner, UiLabel("Check Mesh Options"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    auto* panel = new CheckMeshPanel(box.container, &box);
    panel->SetOptions(options);
    if (!box.execute(PLACEMENT_OWNER))
        return false;
    options = panel->Options();
    return true;
}
