/*
 * Builds four ready-made widgets out of toolkit parts, mostly in their constructors; the child
 * widgets belong to their parents, while fonts made here are deleted by the class that made them.
 * The About box and the text box choose their fonts by the language setting. The progress dialog
 * has no event loop of its own: the working code calls Show, SetProgress and Hide, and a press on
 * Cancel only sets a flag that SetProgress reports. The group box passes enabling and disabling on
 * to the label that serves as its caption.
 */
#include "gui/framework/SmallBoxes.h"

#include "base/SettingsRegistry.h"
#include "gui/framework/Icons.h"
#include "gui/framework/UiText.h"

#include <cstring>

using namespace FX;

namespace {

/// For Chinese the toolkit's normal font already carries the glyphs; every
/// other language gets the boxes' own fonts. The match is exact on purpose.
bool KeepsNormalFont()
{
    // Read afresh on each call, so a box follows the language set at the time it is built.
    const ZTools::String language = ZTools::SettingsRegistry::Instance().ReadString("runtime_only", "language", "");
    // Case and length count: "Chinese" does not match.
    return std::strcmp(language.CStr(), "chinese") == 0;
}

// The parent deletes the label along with its other children, so callers may ignore the returned
// pointer.
FXLabel* CentredLabel(FXComposite* parent, const FXString& text)
{
    return new FXLabel(parent, text, nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_X, 0, 0, 0, 0, 2, 2, 2, 2);
}

// An invisible frame used as vertical space. LAYOUT_FIX_HEIGHT is what makes the layout honour the
// given height; without it the empty frame would shrink to its default size.
void Gap(FXComposite* parent, FXint height)
{
    new FXFrame(parent, FXuint(FRAME_NONE) | LAYOUT_FILL_X | LAYOUT_FIX_HEIGHT, 0, 0, 0, height, 0, 0, 0, 0);
}

} // namespace

// ---------------------------------------------------------------- about box

FXDEFMAP(Z3DAboutZ3D) Z3DAboutZ3DMap[] = {
    FXMAPFUNC(SEL_MAP, 0, Z3DAboutZ3D::onMap),
};
// onMap runs only because of its map entry; declaring it in the class is not enough.
FXIMPLEMENT(Z3DAboutZ3D, FXDialogBox, Z3DAboutZ3DMap, ARRAYNUMBER(Z3DAboutZ3DMap))

Z3DAboutZ3D::Z3DAboutZ3D(FXWindow* owner, const FXString& title, const FXString& line1, const FXString& line2,
                         FXuint options, FXint x, FXint y, FXint width, FXint height, FXint padLeft, FXint padRight,
                         FXint padTop, FXint padBottom, FXint hSpacing, FXint vSpacing)
    : FXDialogBox(owner, title, options, x, y, width, height, padLeft, padRight, padTop, padBottom, hSpacing,
                  vSpacing)
{
    // The frame stacks its children in the order they are created, so the order of the calls below
    // is the order on screen.
    content = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    heading = CentredLabel(content, title);
    // When the normal font is kept, titleFont stays null, and deleting it in the destructor does
    // nothing.
    if (!KeepsNormalFont()) {
        titleFont = new FXFont(getApp(), "times,160,bold");
        heading->setFont(titleFont);
    }
    Gap(content, 30);
    CentredLabel(content, line1);
    CentredLabel(content, line2);
    Gap(content, 30);
    CentredLabel(content, UiLabel("Developed by the ZORVA3D team"));
    CentredLabel(content, UiLabel("with thanks to everyone who supported and tested its development"));
    CentredLabel(content, UiLabel("Built with the FOX toolkit"));
    CentredLabel(content, UiLabel("http://www.fox-toolkit.org"));
    CentredLabel(content, UiLabel("Copyright (c) the ZORVA3D developers. All rights reserved."));
    Gap(content, 50);
    // The box's one button is its default: Return closes it, as Escape does.
    closeButton = new FXButton(content, UiLabel("Close"), nullptr, this, FXDialogBox::ID_CANCEL,
                               FXuint(BUTTON_DEFAULT) | BUTTON_INITIAL | FRAME_RAISED | FRAME_THICK |
                                   LAYOUT_CENTER_X | LAYOUT_FILL_Y,
                               0, 0, 0, 0, 12, 12, 2, 2);
}

// The base class handles the mapping first, and its result is what the caller gets.
long Z3DAboutZ3D::onMap(FXObject* sender, FXSelector selector, void* data)
{
    const long handled = FXDialogBox::onMap(sender, selector, data);
    // Mapped, the box is viewable and may take the server's input focus.
    setFocus();
    return handled;
}

Z3DAboutZ3D::~Z3DAboutZ3D()
{
    // The heading goes with the base class right after this and draws nothing
    // more, so it may keep pointing at the font.
    delete titleFont;
}

// ---------------------------------------------------------------- progress dialog

FXDEFMAP(Z3DProgressDialog) Z3DProgressDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, Z3DProgressDialog::ID_PROGRESS_CANCEL, Z3DProgressDialog::onCmdProgressCancel),
};
// The Cancel button has an identifier of its own, beyond the base class's range, so the base
// class's ID_CANCEL does not set the cancelled flag.
FXIMPLEMENT(Z3DProgressDialog, FXDialogBox, Z3DProgressDialogMap, ARRAYNUMBER(Z3DProgressDialogMap))

Z3DProgressDialog::Z3DProgressDialog(FXWindow* owner, const ZTools::String& title, const ZTools::String& message,
                                     bool withCancel)
    : FXDialogBox(owner, title.CStr(), FXuint(DECOR_TITLE) | DECOR_BORDER, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10)
{
    auto* frame = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, DEFAULT_SPACING,
                                      DEFAULT_SPACING, DEFAULT_SPACING, DEFAULT_SPACING, 10, 10);
    messageLabel = new FXLabel(frame, message.CStr(), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_X, 0, 0, 0, 0, 2, 2, 2, 2);
    auto* packer = new FXPacker(frame, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X, 0, 0, 0, 0, DEFAULT_SPACING,
                                DEFAULT_SPACING, DEFAULT_SPACING, DEFAULT_SPACING, 4, 4);
    progressBar = new FXProgressBar(packer, nullptr, 0, FXuint(PROGRESSBAR_NORMAL) | LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2);
    // Without the button nothing in the dialog sends ID_PROGRESS_CANCEL, and SetProgress keeps
    // returning true.
    if (withCancel)
        cancelButton = new FXButton(frame, UiLabel("Cancel"), nullptr, this, ID_PROGRESS_CANCEL,
                                    FRAME_RAISED | FRAME_THICK | LAYOUT_CENTER_X, 0, 0, 0, 0, 12, 12, 2, 2);
}

// Returns at once, as the dialog is not modal. The windows must be created before show, and the
// events are pumped so that the dialog is painted before the caller starts its work.
void Z3DProgressDialog::Show()
{
    create();
    progressBar->setProgress(0);
    show(PLACEMENT_SCREEN);
    getApp()->runWhileEvents();
    getApp()->flush();
    // Cleared after the events are handled, so a Cancel press handled during Show is dropped as
    // well.
    cancelled = false;
}

// Must be called often enough during the work, since the dialog neither repaints nor notices
// Cancel in between. Handlers of other windows can run in here too, so the caller's data must be
// in a consistent state at each call.
bool Z3DProgressDialog::SetProgress(int value)
{
    // A negative value becomes 0 before the conversion; -1 would otherwise turn into 4294967295.
    progressBar->setProgress(value < 0 ? 0u : static_cast<FXuint>(value));
    getApp()->runWhileEvents();
    // Tested after the events are handled, so a press waiting in the queue counts in this very
    // call. The flag stays set until the next Show.
    if (cancelled)
        return false;
    getApp()->flush();
    return true;
}

// The dialog is only hidden, not destroyed, and can be shown again.
void Z3DProgressDialog::Hide()
{
    hide();
}

// Leaves the dialog open; the working code learns of the press from SetProgress and calls Hide
// itself.
long Z3DProgressDialog::onCmdProgressCancel(FXObject*, FXSelector, void*)
{
    cancelled = true;
    return 1;
}

// ---------------------------------------------------------------- label group box

FXIMPLEMENT(Z3DLabelGroupBox, FXGroupBox, nullptr, 0)

Z3DLabelGroupBox::Z3DLabelGroupBox(FXComposite* parent, const FXString& caption, FXIcon* icon, FXuint options,
                                   FXint x, FXint y, FXint width, FXint height, FXint padLeft, FXint padRight,
                                   FXint padTop, FXint padBottom, FXint hSpacing, FXint vSpacing)
    : FXGroupBox(parent, "xx", options, x, y, width, height, padLeft, padRight, padTop, padBottom, hSpacing,
                 vSpacing)
{
    // The fixed position keeps the label out of the group box's normal packing and over the base
    // class's title "xx". The label is a child and is deleted with the box.
    captionLabel = new FXLabel(this, caption, icon, FXuint(ICON_BEFORE_TEXT) | LAYOUT_FIX_X | LAYOUT_FIX_Y, 6, 1, 0, 0, 2, 2,
                               2, 2);
}

// Enabling a window does not reach its children, so the caption is switched along with the box.
// Other widgets placed inside remain the caller's task.
void Z3DLabelGroupBox::enable()
{
    captionLabel->enable();
    FXGroupBox::enable();
}

void Z3DLabelGroupBox::disable()
{
    captionLabel->disable();
    FXGroupBox::disable();
}

// ---------------------------------------------------------------- text box

FXIMPLEMENT(Z3DTextBox, FXVerticalFrame, nullptr, 0)

namespace {

// Kept for the run, so text boxes opened later use the same font size as the first.
bool TextBoxDoubled()
{
    static const bool doubled = ReadDoubleSizeSetting();
    return doubled;
}

} // namespace

Z3DTextBox::Z3DTextBox(FXComposite* parent, FXObject* target, FXSelector selector, FXint x, FXint y, FXint width,
                       FXint height)
    : FXVerticalFrame(parent, FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, x, y, width, height, 4, 4,
                      4, 4, 4, 4)
{
    auto* inner = new FXVerticalFrame(this, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0,
                                      DEFAULT_SPACING, DEFAULT_SPACING, DEFAULT_SPACING, DEFAULT_SPACING, 4, 4);
    const bool doubled = TextBoxDoubled();
    text = new FXText(inner, target, selector, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 3, 3, 2, 2);
    // The user can still select and copy the text.
    text->setEditable(false);
    // Either way font is set, so the methods below need no null test; ownFont is set only when
    // this box has made the font.
    if (KeepsNormalFont()) {
        font = getApp()->getNormalFont();
    } else {
        ownFont = new FXFont(getApp(), "courier", doubled ? 24 : 12);
        font = ownFont;
    }
    text->setFont(font);
}

// Deletes only the box's own font, never through font, which may be the application's shared one.
Z3DTextBox::~Z3DTextBox()
{
    delete ownFont;
}

void Z3DTextBox::create()
{
    FXVerticalFrame::create();
    font->create();
}

// The layout may ask for the size before create has run, and a font can be measured only once
// created; creating it again has no effect. With a "W" 7 pixels wide, 40 columns give 280. Frames,
// padding and scroll bars are not added.
FXint Z3DTextBox::getDefaultWidth()
{
    font->create();
    return font->getTextWidth("W", 1) * columns;
}

// Counterpart of getDefaultWidth: 30 rows of 14 pixels give 420.
FXint Z3DTextBox::getDefaultHeight()
{
    font->create();
    return font->getTextHeight("W", 1) * rows;
}
