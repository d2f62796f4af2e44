/*
 * Assembles the preference tabs and ties the solver flags to what the user can reach. The flags
 * live in the dialog: General 1 loads and edits them, the enable groups watch three of them for
 * the solver tabs, and the dialog watches all five for the Accept button. Construction order
 * matters, because loading the flags already notifies observers while later widgets do not exist
 * yet. Accept only passes the call on to the Save of each panel.
 */
#include "gui/dialogs/prefs/PreferenceDialog.h"

#include "gui/dialogs/prefs/MeshPanels.h"
#include "gui/dialogs/prefs/SolverPanels.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/UiText.h"
#include "gui/view/ViewPrefPanels.h"

using namespace FX;

namespace {

// The page of a tab: a raised frame the tab's panels go into.
FXVerticalFrame* Page(FXTabBook* tabs, const FXString& label, FXTabItem** item = nullptr)
{
    // FXTabBook pairs its children by order, a tab item followed by its page, so the two must be
    // created one right after the other.
    auto* tab = new FXTabItem(tabs, label);
    if (item)
        *item = tab;
    return new FXVerticalFrame(tabs, FXuint(FRAME_RAISED) | LAYOUT_FILL_X | LAYOUT_FILL_Y);
}

} // namespace

FXIMPLEMENT(PreferenceDialog, FXDialogBox, nullptr, 0)

PreferenceDialog::PreferenceDialog(FXWindow* owner, int windowWidth, int windowHeight)
    : FXDialogBox(owner, UiLabel("Preferences"), DECOR_TITLE | DECOR_BORDER)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4);
    tabs = new FXTabBook(column, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);

    // The groups and the dialog start to watch before General 1 is built, since its constructor
    // loads the flags.
    ansysGroup = std::make_unique<Z3DEnableGroupObs>(&availability.ansys);
    abaqusGroup = std::make_unique<Z3DEnableGroupObs>(&availability.abaqus);
    nastranGroup = std::make_unique<Z3DEnableGroupObs>(&availability.nastran);
    for (int k = 0; k < SolverAvailability::Count; ++k)
        availability.Flag(k).AddObserver(this, SolverAvailability::kCodes[k]);

    general1 = new Z3DSetDefaultsPanel(Page(tabs, UiLabel("General 1")), &availability);
    general2 = new Z3DSetDefaults2Panel(Page(tabs, UiLabel("General 2")));
    window = new Z3DSetGuiColorPanel(Page(tabs, UiLabel("Window")), windowWidth, windowHeight);
    // Two panels share the "3D View" page side by side.
    auto* viewRow = new FXHorizontalFrame(Page(tabs, UiLabel("3D View")), LAYOUT_FILL_X | LAYOUT_FILL_Y);
    view = new Z3DSetViewPanel(viewRow);
    colors = new Z3DSet3DColorPanel(viewRow);
    // Sierra and Tarmek have no tab: nothing here edits their settings.
    ansys = new Z3DAnsysPanel(Page(tabs, "ANSYS", &ansysTab));
    ansysGroup->AddWidget(ansysTab);
    abaqus = new Z3DAbaqusPanel(Page(tabs, "ABAQUS", &abaqusTab));
    abaqusGroup->AddWidget(abaqusTab);
    nastran = new Z3DNastranPanel(Page(tabs, "NASTRAN", &nastranTab));
    nastranGroup->AddWidget(nastranTab);
    meshing = new Z3DSetMeshPanel(Page(tabs, UiLabel("Meshing")));
    advMeshing = new Z3DAdvMeshPanel(Page(tabs, UiLabel("AdvMesh")));
    units = new Z3DSetUnitsPanel(Page(tabs, UiLabel("Units")));

    new FXHorizontalSeparator(column, FXuint(SEPARATOR_GROOVE) | LAYOUT_FILL_X);
    auto* buttons = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4, 8, 0);
    new FXLabel(buttons, UiLabel("Some settings might not take effect until the program is restarted."), nullptr,
                LAYOUT_LEFT | LAYOUT_CENTER_Y);
    // The button ends the modal run through FXDialogBox's own handling of ID_ACCEPT; it does not
    // itself call Accept(). Being the first child laid out from the right, it stands at the right
    // edge with Cancel to its left.
    acceptButton = new FXButton(buttons, UiLabel("Accept"), nullptr, this, ID_ACCEPT,
                                FXuint(BUTTON_NORMAL) | LAYOUT_RIGHT);
    cancelButton = new FXButton(buttons, UiLabel("Cancel"), nullptr, this, ID_CANCEL,
                                FXuint(BUTTON_NORMAL) | LAYOUT_RIGHT);

    // Observers fired while the tabs were built, before the button existed:
    // told once more, they all see the flags General 1 loaded.
    for (int k = 0; k < SolverAvailability::Count; ++k)
        availability.Flag(k).Set(availability.Flag(k).value);
}

PreferenceDialog::~PreferenceDialog()
{
    // The dialog is taken off the flags first, so that no notification reaches it while its
    // widgets are being deleted.
    for (int k = 0; k < SolverAvailability::Count; ++k)
        availability.Flag(k).RemoveObserver(this);
    // The panels observe the flags: they go before the flags do.
    DeleteChildren(this);
}

// Each panel writes the keys it shows from its current values, changed or not. Cancelling needs no
// undo, because the panels write nothing before this call.
void PreferenceDialog::Accept()
{
    window->Save();
    view->Save();
    colors->Save();
    general1->Save();
    general2->Save();
    ansys->Save();
    abaqus->Save();
    nastran->Save();
    meshing->Save();
    advMeshing->Save();
    units->Save();
}

void PreferenceDialog::OnChange(bool, int)
{
    // Still null while the tabs are being built; the loop at the end of the constructor repeats
    // the notification.
    if (!acceptButton)
        return;
    // The changed flag alone cannot decide: switching ANSYS off with ABAQUS still on must leave
    // the button enabled. So the flags are asked as a whole.
    if (availability.Any())
        acceptButton->enable();
    else
        acceptButton->disable();
}
