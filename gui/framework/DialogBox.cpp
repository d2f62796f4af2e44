/*
 * Runs a modal task dialog whose buttons defer to the one panel in its container. An accept press
 * writes pending edits, lets the panel commit its values and then ends the modal loop; a cancel
 * press ends it when the panel agrees or when there is no panel. Between events, FOX's update pass
 * asks the same panel whether the Accept button is to be enabled. Panels own their enable groups,
 * and two free functions resize a parent and empty a composite.
 */
#include "gui/framework/DialogBox.h"

#include "gui/framework/ObsFields.h"
#include "gui/framework/TopLevels.h"
#include "gui/framework/UiText.h"

using namespace FX;

namespace {
constexpr FXuint kButtonOptions = FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_Y;
} // namespace

FXIMPLEMENT(Z3DDialogContainer, FXVerticalFrame, nullptr, 0)

Z3DDialogContainer::Z3DDialogContainer(FXComposite* parent, FXuint options, FXint x, FXint y, FXint width,
                                       FXint height, FXint padLeft, FXint padRight, FXint padTop,
                                       FXint padBottom, FXint hSpacing, FXint vSpacing)
    : FXVerticalFrame(parent, options, x, y, width, height, padLeft, padRight, padTop, padBottom, hSpacing,
                      vSpacing)
{
}

FXDEFMAP(Z3DDialogPanel) Z3DDialogPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, Z3DDialogPanel::onPaint),
};
FXIMPLEMENT(Z3DDialogPanel, FXHorizontalFrame, Z3DDialogPanelMap, ARRAYNUMBER(Z3DDialogPanelMap))

Z3DDialogPanel::Z3DDialogPanel(FXComposite* parent, Z3DDialogBox* owner, FXuint options, FXint x, FXint y,
                               FXint width, FXint height, FXint padLeft, FXint padRight, FXint padTop,
                               FXint padBottom, FXint hSpacing, FXint vSpacing)
    : FXHorizontalFrame(parent, options | LAYOUT_FILL_X | LAYOUT_FILL_Y, x, y, width, height, padLeft, padRight,
                        padTop, padBottom, hSpacing, vSpacing),
      owner(owner)
{
}

// Groups hold borrowed pointers to the panel's widgets; they go first.
Z3DDialogPanel::~Z3DDialogPanel()
{
    enableGroups.Clear();
}

// Goes straight to the packer's painting, which draws the background and the frame border; the
// children paint themselves.
long Z3DDialogPanel::onPaint(FXObject* sender, FXSelector selector, void* data)
{
    return FXPacker::onPaint(sender, selector, data);
}

// The new group is the list's last element, reached with index -1. The returned pointer stays good
// while the list grows, because the list moves only the owning pointers and not the groups. With
// min 2 and max left at -1 the group is on for exactly 2.
Z3DEnableGroupBase* Z3DDialogPanel::AddEnableGroup(ZTools::ObsValue<int>* value, int min, int max)
{
    enableGroups.Append(MakeIntRangeGroup(value, min, max));
    return enableGroups[-1].get();
}

Z3DEnableGroupBase* Z3DDialogPanel::AddEnableGroup(ZTools::ObsValue<bool>* value)
{
    enableGroups.Append(std::make_unique<Z3DEnableGroupObs>(value));
    return enableGroups[-1].get();
}

Z3DEnableGroupBase* Z3DDialogPanel::AddEnableNotGroup(ZTools::ObsValue<bool>* value)
{
    enableGroups.Append(std::make_unique<Z3DEnableNotGroupObs>(value));
    return enableGroups[-1].get();
}

// Only the Accept button has an update entry, so the plain accept and both cancel buttons are
// never switched on or off from here.
FXDEFMAP(Z3DDialogBox) Z3DDialogBoxMap[] = {
    FXMAPFUNC(SEL_UPDATE, Z3DDialogBox::ID_PANEL_ACCEPT, Z3DDialogBox::onUpdPanelAccept),
    FXMAPFUNC(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT, Z3DDialogBox::onCmdPanelAccept),
    FXMAPFUNC(SEL_COMMAND, Z3DDialogBox::ID_PLAIN_ACCEPT, Z3DDialogBox::onCmdPlainAccept),
    FXMAPFUNC(SEL_COMMAND, Z3DDialogBox::ID_PANEL_CANCEL, Z3DDialogBox::onCmdPanelCancel),
    FXMAPFUNC(SEL_COMMAND, Z3DDialogBox::ID_EXTRA_CANCEL, Z3DDialogBox::onCmdExtraCancel),
};
FXIMPLEMENT(Z3DDialogBox, FXDialogBox, Z3DDialogBoxMap, ARRAYNUMBER(Z3DDialogBoxMap))

Z3DDialogBox::Z3DDialogBox(FXWindow* owner, const FXString& title, FXuint options, FXint x, FXint y,
                           FXint width, FXint height, FXint padLeft, FXint padRight, FXint padTop,
                           FXint padBottom, FXint hSpacing, FXint vSpacing)
    : FXDialogBox(owner, title, options, x, y, width, height, padLeft, padRight, padTop, padBottom, hSpacing,
                  vSpacing)
{
    // The order of creation is the layout: the packer gives the bottom edge to the button row, the
    // next strip above it to the separator, and whatever remains to the container, which therefore
    // has to come last.
    buttonRow = new FXHorizontalFrame(this, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X | PACK_UNIFORM_HEIGHT, 0, 0, 0, 0,
                                      0, 0, 0, 0, 4, 4);
    // Accept is packed from the right, Cancel from the left.
    acceptText = UiLabel("&Accept");
    acceptButton = new FXButton(buttonRow, acceptText, nullptr, this, ID_PANEL_ACCEPT,
                                kButtonOptions | LAYOUT_RIGHT, 0, 0, 0, 0, 12, 12, 2, 2);
    cancelButton = new FXButton(buttonRow, UiLabel("&Cancel"), nullptr, this, ID_PANEL_CANCEL,
                                kButtonOptions | BUTTON_DEFAULT, 0, 0, 0, 0, 12, 12, 2, 2);
    new FXHorizontalSeparator(this, FXuint(SEPARATOR_GROOVE) | LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X, 0, 0, 0, 0, 1, 1);
    container = new Z3DDialogContainer(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
}

Z3DDialogBox::~Z3DDialogBox()
{
    // The windows themselves are deleted by the FOX base classes after this body. With container
    // null, Panel() answers null from here on instead of looking into a frame that is being torn
    // down.
    buttonRow = nullptr;
    acceptButton = plainAcceptButton = extraCancelButton = cancelButton = nullptr;
    container = nullptr;
}

FXuint Z3DDialogBox::execute(FXuint placement)
{
    // Reset for each run, so a box that is executed again does not report the choice of the
    // previous run.
    alternateChosen = false;
    return FXDialogBox::execute(placement);
}

void Z3DDialogBox::AddAlternateAccept(const ZTools::String& label)
{
    // The new button takes over the old label and the existing button gets the new one. With
    // "&Accept" present and the label "&More", the plain button reads "&Accept" and the first
    // button "&More". The text comes from acceptText, since the button's own text has lost the hot
    // key mark.
    plainAcceptButton = new FXButton(buttonRow, acceptText, nullptr, this, ID_PLAIN_ACCEPT,
                                     kButtonOptions | LAYOUT_RIGHT, 0, 0, 0, 0, 12, 12, 2, 2);
    acceptText = FXString(label.CStr());
    acceptButton->setText(acceptText);
    // A dialog that already has its window needs the new button created by hand; otherwise the
    // dialog's own create() reaches it with the other children.
    if (id())
        plainAcceptButton->create();
}

void Z3DDialogBox::AddExtraCancel(const ZTools::String& label)
{
    extraCancelButton = new FXButton(buttonRow, FXString(label.CStr()), nullptr, this, ID_EXTRA_CANCEL,
                                     kButtonOptions, 0, 0, 0, 0, 12, 12, 2, 2);
    // Packed from the left right after "&Cancel".
    extraCancelButton->reparent(buttonRow, cancelButton->getNext());
    if (id())
        extraCancelButton->create();
}

Z3DDialogPanel* Z3DDialogBox::Panel() const
{
    // The cast gives null both for an empty container and for a first child that is some other
    // widget, so callers have one test to make.
    return container ? dynamic_cast<Z3DDialogPanel*>(container->getFirst()) : nullptr;
}

long Z3DDialogBox::onUpdPanelAccept(FXObject* sender, FXSelector, void*)
{
    Z3DDialogPanel* panel = Panel();
    if (panel) {
        // Pending edits also enable the button, because the panel cannot count a typed value
        // before it is written; onCmdPanelAccept then decides. Without a panel the button keeps
        // its state.
        const bool offered = panel->IsComplete() || HasPendingEdits(panel);
        sender->handle(this, FXSEL(SEL_COMMAND, offered ? ID_ENABLE : ID_DISABLE), nullptr);
    }
    return 1;
}

// A value typed just before Accept is written first, so the panel keeps what
// it shows; the button was offered for it, so the panel is judged again.
long Z3DDialogBox::onCmdPanelAccept(FXObject*, FXSelector, void*)
{
    // Must be read before the commit, which may leave nothing pending to find.
    const bool typed = HasPendingEdits(this);
    CommitPendingEdits(this);
    Z3DDialogPanel* panel = Panel();
    if (typed && panel && !panel->IsComplete())
        return 1;
    if (plainAcceptButton)
        alternateChosen = true;
    if (panel) {
        // A refusal leaves the dialog open with the typed values already written. OnNext comes
        // before Accept(), so the panel has committed by the time execute returns.
        if (!panel->CanAccept())
            return 1;
        panel->OnNext();
    }
    Accept();
    return 1;
}

// The path of the plain button: it commits edits and runs OnNext like the other accept path, but
// asks neither IsComplete nor CanAccept and does not set alternateChosen.
long Z3DDialogBox::onCmdPlainAccept(FXObject*, FXSelector, void*)
{
    CommitPendingEdits(this);
    if (Z3DDialogPanel* panel = Panel())
        panel->OnNext();
    Accept();
    return 1;
}

long Z3DDialogBox::onCmdPanelCancel(FXObject*, FXSelector, void*)
{
    Z3DDialogPanel* panel = Panel();
    if (!panel || panel->CanCancel())
        Cancel();
    return 1;
}

long Z3DDialogBox::onCmdExtraCancel(FXObject* sender, FXSelector selector, void* data)
{
    return onCmdPanelCancel(sender, selector, data);
}

void Z3DDialogBox::Accept()
{
    // Calls the FOX handler directly, which stops the modal loop with a true result and hides the
    // dialog; Cancel() does the same with a false one.
    FXDialogBox::onCmdAccept(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
}

void Z3DDialogBox::Cancel()
{
    FXDialogBox::onCmdCancel(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
}

void FitParent(FXWindow* window)
{
    FXWindow* parent = window->getParent();
    if (parent)
        parent->resize(parent->getDefaultWidth(), parent->getDefaultHeight());
}

void DeleteChildren(FXComposite* window)
{
    // The loop ends because a FOX window unlinks itself from its parent when deleted, so
    // getFirst() yields the next child each time.
    while (window->getFirst())
        delete window->getFirst();
}

void Z3DDialogBox::show(FXuint placement)
{
    // Placement is settled before the window appears; the show() without arguments then leaves the
    // position alone. FOX's execute comes through here as well, since show is virtual.
    PlaceOnScreen(this, placement);
    FXDialogBox::show();
}
