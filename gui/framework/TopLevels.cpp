/*
 * Builds the program's window frames on FOX: a plain top level, a modal dialog with a Return
 * button, and a modal and a non-modal popup with a Dismiss button. The constructors lay out a
 * content frame for the window's own widgets and, except in the plain top level, a button row
 * beneath a groove line. Buttons send their message to the window itself, which then closes, ends
 * its modal loop or deletes itself. Each show with a placement goes through PlaceOnScreen first,
 * so a window comes up wholly within the root window.
 */
#include "gui/framework/TopLevels.h"

#include "gui/framework/UiText.h"

#include <fxkeys.h>

#include <algorithm>

using namespace FX;

namespace {

void GrooveSeparator(FXComposite* parent)
{
    // Not stored or deleted here: a FOX parent owns its children and deletes them with itself.
    new FXHorizontalSeparator(parent, FXuint(SEPARATOR_GROOVE) | LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X, 0, 0, 0, 0, 1, 1);
}

constexpr FXuint kButtonOptions = FRAME_RAISED | FRAME_THICK | LAYOUT_RIGHT | LAYOUT_FILL_Y;
constexpr FXuint kRowOptions = PACK_UNIFORM_WIDTH | PACK_UNIFORM_HEIGHT;

} // namespace

// ---------------------------------------------------------------- on the screen

namespace {

// The window a placement over the owner centres on: the owner while its
// window is up, else the nearest owner of its window that is up, else the
// main window; null when none is up.
FXWindow* ShownOwner(FXTopWindow* window)
{
    for (FXWindow* owner = window->getOwner(); owner; owner = owner->getShell()->getOwner()) {
        // The owner may be a widget deep inside a window, so both it and its shell must be shown.
        // The loop then climbs from shell to owner until a window has no owner.
        if (owner->shown() && owner->getShell()->shown())
            return owner;
    }
    for (FXWindow* child = window->getRoot()->getFirst(); child; child = child->getNext())
        if (child != window && child->shown() && child->isMemberOf(FXMETACLASS(FXMainWindow)))
            return child;
    return nullptr;
}

} // namespace

// Must run before the window is shown. It chooses a position from the placement, then corrects
// position and size to fit the root window, whichever placement was asked for.
void PlaceOnScreen(FXTopWindow* window, FXuint placement)
{
    FXWindow* over = placement == PLACEMENT_OWNER ? ShownOwner(window) : nullptr;
    // With nothing shown to centre on, the window goes to the middle of the screen.
    if (placement == PLACEMENT_OWNER && over == nullptr) {
        window->place(PLACEMENT_SCREEN);
    } else if (over != nullptr && over != window->getOwner()) {
        window->place(PLACEMENT_DEFAULT);
        FXint x = 0;
        FXint y = 0;
        over->translateCoordinatesTo(x, y, window->getRoot(), 0, 0);
        window->position(x + (over->getWidth() - window->getWidth()) / 2,
                         y + (over->getHeight() - window->getHeight()) / 2, window->getWidth(), window->getHeight());
    } else {
        window->place(placement);
    }
    const FXWindow* root = window->getRoot();
    const FXint screenWidth = root->getWidth();
    const FXint screenHeight = root->getHeight();
    // The size is cut first, so that the upper bounds given to clamp cannot be negative; clamp
    // requires them not to lie below the lower one. On a screen 1920 wide, a window of 400 at x =
    // 1700 moves to 1520, and one of 2000 becomes 1920 at x = 0.
    const FXint width = std::min(window->getWidth(), screenWidth);
    const FXint height = std::min(window->getHeight(), screenHeight);
    const FXint x = std::clamp(window->getX(), 0, screenWidth - width);
    const FXint y = std::clamp(window->getY(), 0, screenHeight - height);
    if (x != window->getX() || y != window->getY() || width != window->getWidth() || height != window->getHeight())
        window->position(x, y, width, height);
}

// ---------------------------------------------------------------- top level

FXDEFMAP(Z3DTopLevel) Z3DTopLevelMap[] = {
    FXMAPFUNC(SEL_KEYPRESS, 0, Z3DTopLevel::onKeyPress),
};
FXIMPLEMENT(Z3DTopLevel, FXTopWindow, Z3DTopLevelMap, ARRAYNUMBER(Z3DTopLevelMap))

Z3DTopLevel::Z3DTopLevel(FXApp* app, const FXString& title, FXuint options, FXint x, FXint y, FXint width,
                         FXint height, FXint padLeft, FXint padRight, FXint padTop, FXint padBottom, FXint hSpacing,
                         FXint vSpacing)
    : FXTopWindow(app, title, nullptr, nullptr, options, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)
{
    Build(options, x, y, width, height, padLeft, padRight, padTop, padBottom, hSpacing, vSpacing);
}

Z3DTopLevel::Z3DTopLevel(FXWindow* owner, const FXString& title, FXuint options, FXint x, FXint y, FXint width,
                         FXint height, FXint padLeft, FXint padRight, FXint padTop, FXint padBottom, FXint hSpacing,
                         FXint vSpacing)
    : FXTopWindow(owner, title, nullptr, nullptr, options, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)
{
    Build(options, x, y, width, height, padLeft, padRight, padTop, padBottom, hSpacing, vSpacing);
}

// Shared by both constructors. The base window gets zero sizes and paddings, so the caller's
// geometry and spacing apply to the content frame alone, while the options go to both.
void Z3DTopLevel::Build(FXuint options, FXint x, FXint y, FXint width, FXint height, FXint padLeft, FXint padRight,
                        FXint padTop, FXint padBottom, FXint hSpacing, FXint vSpacing)
{
    content = new FXHorizontalFrame(this, options | LAYOUT_FILL_X | LAYOUT_FILL_Y, x, y, width, height, padLeft,
                                    padRight, padTop, padBottom, hSpacing, vSpacing);
}

// Sends the window ID_CLOSE, which takes the toolkit's normal closing path, as Escape does. The
// button goes into the content frame beside the caller's widgets.
FXButton* Z3DTopLevel::AddCloseButton()
{
    return new FXButton(content, UiLabel("Close"), nullptr, this, FXTopWindow::ID_CLOSE,
                        FRAME_RAISED | FRAME_THICK | LAYOUT_BOTTOM | LAYOUT_RIGHT, 0, 0, 0, 0, 20, 20, 4, 4);
}

long Z3DTopLevel::onKeyPress(FXObject* sender, FXSelector selector, void* data)
{
    // The base class goes first, so the focused widget can use the key; Escape closes the window
    // only if nothing else took it.
    if (FXTopWindow::onKeyPress(sender, selector, data))
        return 1;
    const auto* event = static_cast<const FXEvent*>(data);
    if (event && event->code == KEY_Escape) {
        // TRUE lets the target refuse the closing. Otherwise the window is deleted inside this
        // call, so no member may be touched afterwards.
        close(TRUE);
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------- modal top level

FXDEFMAP(Z3DModalTopLevel) Z3DModalTopLevelMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_ACCEPT, Z3DModalTopLevel::onCmdAccept),
};
FXIMPLEMENT(Z3DModalTopLevel, FXDialogBox, Z3DModalTopLevelMap, ARRAYNUMBER(Z3DModalTopLevelMap))

Z3DModalTopLevel::Z3DModalTopLevel(FXWindow* owner, const FXString& title, FXuint options, FXint x, FXint y,
                                   FXint width, FXint height, FXint padLeft, FXint padRight, FXint padTop,
                                   FXint padBottom, FXint hSpacing, FXint vSpacing)
    : FXDialogBox(owner, title, options)
{
    Build(x, y, width, height, padLeft, padRight, padTop, padBottom, hSpacing, vSpacing);
}

Z3DModalTopLevel::Z3DModalTopLevel(FXApp* app, const FXString& title, FXuint options, FXint x, FXint y, FXint width,
                                   FXint height, FXint padLeft, FXint padRight, FXint padTop, FXint padBottom,
                                   FXint hSpacing, FXint vSpacing)
    : FXDialogBox(app, title, options)
{
    Build(x, y, width, height, padLeft, padRight, padTop, padBottom, hSpacing, vSpacing);
}

void Z3DModalTopLevel::Build(FXint x, FXint y, FXint width, FXint height, FXint padLeft, FXint padRight,
                             FXint padTop, FXint padBottom, FXint hSpacing, FXint vSpacing)
{
    // A vertical frame stacks its children in the order they are made: content, groove line,
    // button row. Making them in another order would move them on the screen.
    outerFrame = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, x, y, width, height, padLeft, padRight,
                                     padTop, padBottom, hSpacing, vSpacing);
    content = new FXHorizontalFrame(outerFrame, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, hSpacing,
                                    vSpacing);
    GrooveSeparator(outerFrame);
    buttonRow = new FXHorizontalFrame(outerFrame, kRowOptions | LAYOUT_FILL_X | LAYOUT_SIDE_BOTTOM, 0, 0, 0, 0, 0, 0,
                                      0, 0, 4, 4);
    returnButton = new FXButton(buttonRow, UiLabel("&Return"), nullptr, this, FXDialogBox::ID_ACCEPT,
                                kButtonOptions, 0, 0, 0, 0, 12, 12, 2, 2);
}

long Z3DModalTopLevel::onCmdAccept(FXObject* sender, FXSelector selector, void* data)
{
    // The base handler ends the modal loop with a nonzero result and hides the dialog. It does not
    // delete it, so the caller can still read the dialog's fields.
    FXDialogBox::onCmdAccept(sender, selector, data);
    return 1;
}

// ---------------------------------------------------------------- modal popup

FXIMPLEMENT(Z3DPopupFrame, FXDialogBox, nullptr, 0)

Z3DPopupFrame::Z3DPopupFrame(FXWindow* owner, const FXString& title, FXuint options, FXint x, FXint y, FXint width,
                             FXint height, FXint padLeft, FXint padRight, FXint padTop, FXint padBottom,
                             FXint hSpacing, FXint vSpacing)
    : FXDialogBox(owner, title, options, x, y, width, height, padLeft, padRight, padTop, padBottom, hSpacing,
                  vSpacing)
{
    // The dialog itself packs by side, so the order is the reverse of Z3DModalTopLevel's: the row
    // takes the bottom first, the groove line settles above it, and the content fills what is
    // left. Dismiss sends ID_CANCEL, which ends the modal loop with 0.
    buttonRow = new FXHorizontalFrame(this, kRowOptions | LAYOUT_CENTER_X | LAYOUT_SIDE_BOTTOM, 0, 0, 0, 0, 0, 0, 0,
                                      0, 10, 10);
    dismissButton = new FXButton(buttonRow, UiLabel("Dismiss"), nullptr, this, FXDialogBox::ID_CANCEL,
                                 BUTTON_DEFAULT | kButtonOptions, 0, 0, 0, 0, 12, 12, 2, 2);
    GrooveSeparator(this);
    content = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
}

// ---------------------------------------------------------------- non-modal popup

FXDEFMAP(Z3DPopupNonModal) Z3DPopupNonModalMap[] = {
    FXMAPFUNC(SEL_COMMAND, Z3DPopupNonModal::ID_DISMISS, Z3DPopupNonModal::onCmdDismiss),
};
FXIMPLEMENT(Z3DPopupNonModal, Z3DTopLevel, Z3DPopupNonModalMap, ARRAYNUMBER(Z3DPopupNonModalMap))

Z3DPopupNonModal::Z3DPopupNonModal(FXWindow* owner, const FXString& title, FXuint options, FXint x, FXint y,
                                   FXint width, FXint height)
    : Z3DTopLevel(owner, title, options, x, y, width, height)
{
    // The base's content is a horizontal frame, which would set these parts side by side. The
    // packer inside it honours the bottom side, so again the row comes first and the filling
    // content last.
    auto* packer = new FXPacker(Z3DTopLevel::content, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    buttonRow = new FXHorizontalFrame(packer, kRowOptions | LAYOUT_CENTER_X | LAYOUT_SIDE_BOTTOM, 0, 0, 0, 0, 10, 10,
                                      10, 10, 5, 5);
    dismissButton = new FXButton(buttonRow, UiLabel("Dismiss"), nullptr, this, ID_DISMISS,
                                 BUTTON_DEFAULT | kButtonOptions, 0, 0, 0, 0, 12, 12, 2, 2);
    GrooveSeparator(packer);
    content = new FXVerticalFrame(packer, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, DEFAULT_SPACING,
                                  DEFAULT_SPACING, DEFAULT_SPACING, DEFAULT_SPACING, 4, 4);
}

long Z3DPopupNonModal::onCmdDismiss(FXObject*, FXSelector, void*)
{
    // The target hears SEL_CLOSE while the window still exists, but its answer is ignored, unlike
    // with close(TRUE). It should drop its pointers to the window and must not delete it itself.
    if (FXObject* receiver = getTarget())
        receiver->tryHandle(this, FXSEL(SEL_CLOSE, getSelector()), nullptr);
    // Requires a window made with new. Nothing after this may use a member.
    delete this;
    return 1;
}

void Z3DTopLevel::show(FXuint placement)
{
    PlaceOnScreen(this, placement);
    // The form without a placement is called on purpose: passing it on would place the window
    // again and undo the correction just made.
    FXTopWindow::show();
}

void Z3DModalTopLevel::show(FXuint placement)
{
    // A modal run started with execute also comes through here, as the toolkit calls the virtual
    // show before it enters the modal loop.
    PlaceOnScreen(this, placement);
    FXDialogBox::show();
}

void Z3DPopupFrame::show(FXuint placement)
{
    PlaceOnScreen(this, placement);
    FXDialogBox::show();
}
