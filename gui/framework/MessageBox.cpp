/*
 * Shows modal message boxes with wrapped text and a status window that long work can poll for
 * cancelling. Two paths lead to a box: the Z3DMessages calls format printf-style arguments and
 * adapt the toolkit's own box, while the Show and Ask functions take finished text and build a
 * Z3DMessageBox. Both take their line width from MessageTextWidth and break lines with WrapText,
 * and both place themselves in an overridden show, which the toolkit's execute calls.
 * Z3DStatusMessage stands apart: it never runs a lasting modal loop, but handles waiting events
 * each time its owner calls Update.
 */
#include "gui/framework/MessageBox.h"

#include "gui/framework/UiText.h"
#include "gui/framework/Icons.h"
#include "gui/framework/TopLevels.h"
#include "gui/framework/WindowWarnings.h"

#include <algorithm>
#include <cstdarg>

using namespace FX;
using ZTools::String;

namespace {

// 32 by 32 images of the boxes; light grey (192, 192, 192) is transparent.
const unsigned char kErrorGif[] = {
    0x47,0x49,0x46,0x38,0x39,0x61,0x20,0x00,0x20,0x00,0x91,0x00,0x00,0xc0,0xc0,0xc0,0x78,0x00,0x00,0xc8,
    0x00,0x00,0xff,0xff,0xff,0x2c,0x00,0x00,0x00,0x00,0x20,0x00,0x20,0x00,0x00,0x02,0x92,0x84,0x8f,0xa9,
    0xcb,0xed,0xdf,0x82,0x9c,0x14,0x32,0x29,0xb2,0xde,0xd2,0x1e,0xbc,0x85,0x5c,0x60,0x81,0xe2,0x29,0x74,
    0x4e,0x80,0xb6,0x1a,0x79,0xb1,0x6e,0xab,0x2a,0x72,0x36,0x0c,0x6e,0xce,0x2d,0xb7,0x90,0xe3,0x9d,0x82,
    0xba,0x97,0x6d,0x43,0x2c,0x22,0x89,0x3d,0xc4,0x0f,0xc7,0xd4,0x24,0x45,0x30,0xc3,0x13,0x1a,0xc4,0x0a,
    0x43,0x55,0xc0,0x55,0x9b,0x54,0x72,0x9d,0xad,0xf0,0x96,0x4a,0x2e,0x4f,0x69,0x69,0x54,0xd8,0xd5,0xfd,
    0x82,0xb3,0xa8,0xb8,0xdb,0x7c,0x6e,0x5a,0x87,0xd1,0xf5,0xf8,0x23,0xe2,0x07,0x14,0xa5,0xb7,0x27,0x45,
    0x78,0x48,0x97,0xd1,0x65,0xa8,0x75,0x77,0xc6,0xd8,0x38,0xb8,0x23,0x16,0x69,0x25,0x37,0x93,0x62,0x29,
    0x99,0x59,0xe8,0x83,0x79,0x52,0xb3,0x02,0x3a,0xe2,0x71,0x09,0xb7,0x09,0x41,0xb1,0x9a,0x6a,0xea,0xfa,
    0x0a,0x5b,0x00,0x00,0x3b,
};
const unsigned char kInfoGif[] = {
    0x47,0x49,0x46,0x38,0x39,0x61,0x20,0x00,0x20,0x00,0x91,0x00,0x00,0xc0,0xc0,0xc0,0x0a,0x28,0x78,0x1e,
    0x50,0xc8,0xff,0xff,0xff,0x2c,0x00,0x00,0x00,0x00,0x20,0x00,0x20,0x00,0x00,0x02,0x80,0x84,0x8f,0xa9,
    0xcb,0xed,0xdf,0x82,0x9c,0x14,0x32,0x29,0xb2,0xde,0xd2,0x1e,0xbc,0x85,0x5c,0x60,0x81,0xe2,0x29,0x74,
    0x4e,0x80,0xb6,0x1a,0x79,0xb1,0xe7,0x40,0x0f,0xa8,0xaa,0xc8,0x73,0xdd,0xc2,0x89,0xbe,0xa3,0xb9,0x7c,
    0x1f,0x97,0xf1,0xf5,0x3b,0x2a,0x53,0x08,0xe0,0xf2,0xd6,0x34,0xd6,0x6c,0xc3,0xa8,0x6b,0x6a,0x24,0x3a,
    0x45,0xd8,0x6a,0xf1,0xca,0xf3,0x1a,0xb6,0xa1,0x6e,0xcf,0xda,0x32,0x43,0xbf,0xe9,0xf0,0x99,0x8d,0x52,
    0x9f,0x88,0x00,0xb2,0x46,0x1e,0xa2,0xd7,0xc1,0xc2,0x77,0x32,0xee,0x26,0xa2,0x37,0x66,0x87,0x97,0x81,
    0x93,0xf3,0x94,0xf7,0x60,0xa2,0x84,0x18,0x61,0x27,0x38,0x08,0x39,0x34,0x09,0x41,0x81,0x69,0xe9,0xb1,
    0xc9,0xd9,0x89,0x50,0x00,0x00,0x3b,
};
const unsigned char kWarningGif[] = {
    0x47,0x49,0x46,0x38,0x39,0x61,0x20,0x00,0x20,0x00,0x91,0x00,0x00,0xc0,0xc0,0xc0,0x50,0x3c,0x00,0xf0,
    0xc8,0x00,0x00,0x00,0x00,0x2c,0x00,0x00,0x00,0x00,0x20,0x00,0x20,0x00,0x00,0x02,0x7a,0x84,0x8f,0xa9,
    0xcb,0xed,0x0f,0xa3,0x54,0x21,0xcc,0x59,0x6f,0x0c,0x42,0x58,0xdd,0x54,0x5d,0x06,0x2e,0x5c,0xe7,0x95,
    0xd4,0x39,0x7e,0xaa,0xc1,0xa2,0xae,0x7a,0x0e,0xf6,0x30,0xbe,0x40,0x7d,0xe7,0x34,0x7a,0xc3,0xf9,0x40,
    0xac,0xa0,0xac,0x14,0x33,0x1e,0x2f,0x22,0x60,0x4f,0x36,0x83,0xc4,0x04,0xca,0xe5,0x66,0x5a,0x6d,0x49,
    0xa6,0xd4,0x27,0x2a,0x25,0xfd,0x3a,0x6d,0xe2,0x61,0xa8,0xdc,0x25,0x97,0xa3,0x14,0x74,0x5a,0xb8,0x76,
    0x70,0xdd,0x71,0xc6,0x9c,0x5e,0x4f,0x34,0xd1,0x59,0x31,0x09,0x71,0xd7,0xd1,0xe7,0xa7,0x17,0xf8,0x86,
    0xf7,0xb7,0x83,0xb7,0x48,0x08,0x53,0xf1,0x08,0x19,0x29,0x39,0x99,0xa8,0x63,0x79,0x79,0x59,0x00,0x00,
    0x3b,
};

// The MBOX_ button set lies in the top four bits of the options, so the decoration and layout bits
// below it must be masked off before comparing.
constexpr FXuint kButtonSetMask = 0xF0000000;

// A message line is at most this wide, and at most half the screen.
constexpr int kWidestMessageLine = 800;
constexpr int kNarrowestMessageLine = 200;

// True for the second and later bytes of a UTF-8 character, whose top bits are 10. For the bytes
// C3 A9, C3 masks to C0 and gives false, A9 masks to 80 and gives true. WrapLine uses it so that a
// line is never cut inside a character.
bool Continues(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// One line of the text, from start to end (no line break in it), wrapped.
void WrapLine(const FXFont* font, const char* text, int start, int end, int width, FXString& out)
{
    // Each pass puts out one line as wide as fits. All positions are byte offsets into the text,
    // and an empty line puts out nothing.
    while (start < end) {
        int used = 0;
        int i = start;
        int lastSpace = -1;
        while (i < end) {
            int next = i + 1;
            while (next < end && Continues(text[next]))
                ++next;
            // Without the font made on the server, a character counts as a wide one.
            const int advance = font != nullptr && font->id() != 0 ? font->getTextWidth(text + i, next - i) : 9;
            // The first character of a line is taken even when it is wider than the width; without
            // the test on start the outer loop would never advance.
            if (used + advance > width && i > start)
                break;
            // Recorded only after the width test, so a space counts as a break only if it fits on
            // the line itself.
            if (text[i] == ' ')
                lastSpace = i;
            used += advance;
            i = next;
        }
        // The rest fits. No line break is added here, since WrapText puts back the text's own
        // ones.
        if (i >= end) {
            out.append(text + start, end - start);
            return;
        }
        // With 9 pixels a character and a width of 54, "ab cd ef" stops at i = 6 with lastSpace =
        // 5 and gives "ab cd" and "ef"; "abcdefgh" has no space and is cut at 6 into "abcdef" and
        // "gh". A space at the very start is no break, as it would leave an empty line.
        const int cut = lastSpace > start ? lastSpace : i;
        out.append(text + start, cut - start);
        out.append('\n');
        start = cut;
        // The spaces at the break are dropped, so the next line does not begin indented.
        while (start < end && text[start] == ' ')
            ++start;
    }
}

// The label of the box's text, found by its text.
FXLabel* TextLabel(FXWindow* window, const FXString& text)
{
    // Searches depth first and returns the first match. Buttons are labels too in the toolkit, so
    // they are left out, or a button with the same text as the message could be taken for it.
    for (FXWindow* child = window->getFirst(); child; child = child->getNext()) {
        auto* label = dynamic_cast<FXLabel*>(child);
        if (label && !dynamic_cast<FXButton*>(child) && label->getText() == text)
            return label;
        if (FXLabel* found = TextLabel(child, text))
            return found;
    }
    return nullptr;
}

// The toolkit's box with its text wrapped, placed as every dialog is.
class WrappedBox : public FXMessageBox {
public:
    WrappedBox(FXWindow* owner, const char* caption, const FXString& text, FXIcon* icon, FXuint options)
        : FXMessageBox(owner, caption, text, icon, options | DECOR_TITLE | DECOR_BORDER)
    {
        // Comes before the search for the label, so the text is passed on even when the
        // constructor returns early.
        WindowWarnings::Shown(ZTools::String(text.text()));
        // The toolkit's label of the text makes way for one that wraps it.
        FXLabel* plain = TextLabel(this, text);
        // With no matching label the toolkit's box stays as it was built, its text unwrapped.
        if (!plain)
            return;
        auto* wrapped = new Z3DWrappedLabel(static_cast<FXComposite*>(plain->getParent()), text,
                                            MessageTextWidth(owner), plain->getLayoutHints() | plain->getJustify() |
                                                                         plain->getIconPosition());
        wrapped->setPadLeft(plain->getPadLeft());
        wrapped->setPadRight(plain->getPadRight());
        wrapped->setPadTop(plain->getPadTop());
        wrapped->setPadBottom(plain->getPadBottom());
        // Moves the new label directly before the old one, so that it takes over its place in the
        // packing order. This has to happen while the old label still exists.
        wrapped->reparent(plain->getParent(), plain);
        delete plain;
    }
    void show(FXuint placement) override
    {
        // The box is placed here and then shown by the overload without a placement, so the
        // toolkit does not place it a second time.
        PlaceOnScreen(this, placement);
        FXMessageBox::show();
    }
    using FXMessageBox::show;
};

// The caller starts and ends the argument list, which is used up here. The message is a printf
// format, so text that may hold a percent sign has to come in as an argument of "%s". The owner
// must not be null, as the icon needs its application.
FXuint RunWrapped(FXWindow* owner, FXuint options, const char* caption, const unsigned char* gif,
                  const char* message, va_list arguments)
{
    FXString text;
    text.vformat(message, arguments);
    // Declared before the box, so it is destroyed after it: the box only borrows the icon.
    Z3DGIFIcon icon(owner->getApp(), gif, FXRGB(192, 192, 192), IMAGE_ALPHACOLOR);
    WrappedBox box(owner, caption, text, &icon, options);
    return box.execute(PLACEMENT_OWNER);
}

// Blocks until the box is closed and returns the id of the button pressed, or 0 for the close box.
// The icon outlives the box here as well.
FXuint ShowBox(FXWindow* owner, const String& caption, const String& text, const unsigned char* gif,
               FXuint buttons = MBOX_OK, FXuint placement = PLACEMENT_SCREEN)
{
    Z3DGIFIcon icon(owner->getApp(), gif, FXRGB(192, 192, 192), IMAGE_ALPHACOLOR);
    Z3DMessageBox box(owner, caption, text, &icon, buttons);
    return box.execute(placement);
}

} // namespace

int MessageTextWidth(const FXWindow* window)
{
    const int screen = window != nullptr ? window->getApp()->getRootWindow()->getWidth() : 0;
    // A screen 1920 wide gives 960, cut to 800; one 1366 wide gives 683. A null window counts as a
    // screen of 0 and gets the lower bound, 200.
    return std::clamp(screen / 2, kNarrowestMessageLine, kWidestMessageLine);
}

FXString WrapText(const FXFont* font, const FXString& text, int width)
{
    FXString out;
    const char* all = text.text();
    const int total = text.length();
    int start = 0;
    // Each pass handles one line of the text and copies its line break, if it had one. For "a\n"
    // the first pass gives "a" and the break, and the second, with start equal to total, adds
    // nothing.
    while (start <= total) {
        int end = start;
        while (end < total && all[end] != '\n')
            ++end;
        WrapLine(font, all, start, end, width, out);
        if (end < total)
            out.append('\n');
        start = end + 1;
    }
    return out;
}

FXuint Z3DMessages::Error(FXWindow* owner, FXuint options, const char* caption, const char* message, ...)
{
    va_list arguments;
    va_start(arguments, message);
    const FXuint result = RunWrapped(owner, options, caption, kErrorGif, message, arguments);
    va_end(arguments);
    return result;
}

FXuint Z3DMessages::Warning(FXWindow* owner, FXuint options, const char* caption, const char* message, ...)
{
    va_list arguments;
    va_start(arguments, message);
    const FXuint result = RunWrapped(owner, options, caption, kWarningGif, message, arguments);
    va_end(arguments);
    return result;
}

// Shows the same picture as Information and runs the same code; which buttons appear depends on
// the caller's options alone.
FXuint Z3DMessages::Question(FXWindow* owner, FXuint options, const char* caption, const char* message, ...)
{
    va_list arguments;
    va_start(arguments, message);
    const FXuint result = RunWrapped(owner, options, caption, kInfoGif, message, arguments);
    va_end(arguments);
    return result;
}

FXuint Z3DMessages::Information(FXWindow* owner, FXuint options, const char* caption, const char* message, ...)
{
    va_list arguments;
    va_start(arguments, message);
    const FXuint result = RunWrapped(owner, options, caption, kInfoGif, message, arguments);
    va_end(arguments);
    return result;
}

// The toolkit finds onPaint through this map, not through a virtual call. Without the entry
// FXLabel's own handler would paint the text unwrapped.
FXDEFMAP(Z3DWrappedLabel) Z3DWrappedLabelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, Z3DWrappedLabel::onPaint),
};
FXIMPLEMENT(Z3DWrappedLabel, FXLabel, Z3DWrappedLabelMap, ARRAYNUMBER(Z3DWrappedLabelMap))

namespace {

// The label's text swapped for its wrapped lines while the toolkit sizes or paints it.
class WrappedLines {
public:
    // Writes to the label's string directly. Going through setText would ask for a new layout and
    // a repaint in the middle of sizing or painting.
    WrappedLines(FXString& text, const FXFont* font, int width) : text(text), kept(text)
    {
        text = WrapText(font, kept, width);
    }
    // Puts the given text back on leaving the scope, so getText and later wrapping see the
    // original and not the wrapped lines.
    ~WrappedLines() { text = kept; }
    WrappedLines(const WrappedLines&) = delete;
    WrappedLines& operator=(const WrappedLines&) = delete;

private:
    FXString& text;
    FXString kept;
};

} // namespace

Z3DWrappedLabel::Z3DWrappedLabel(FXComposite* parent, const FXString& text, int width, FXuint options)
    : FXLabel(parent, text, nullptr, options), wrapWidth(width)
{
}

FXint Z3DWrappedLabel::getDefaultWidth()
{
    // The object needs its name: an unnamed one would restore the text before the base class
    // measures it. The result is computed before the text is put back.
    const WrappedLines lines(label, font, wrapWidth);
    return FXLabel::getDefaultWidth();
}

FXint Z3DWrappedLabel::getDefaultHeight()
{
    // Wraps to the same fixed width as getDefaultWidth and onPaint, so the height has room for the
    // lines that get painted. Resizing the label does not wrap it anew.
    const WrappedLines lines(label, font, wrapWidth);
    return FXLabel::getDefaultHeight();
}

long Z3DWrappedLabel::onPaint(FXObject* sender, FXSelector selector, void* data)
{
    const WrappedLines lines(label, font, wrapWidth);
    return FXLabel::onPaint(sender, selector, data);
}

// The range sends all the box's own button ids to one handler. The ID_CANCEL entry catches Escape
// before FXDialogBox does, which would end the box with 0.
FXDEFMAP(Z3DMessageBox) Z3DMessageBoxMap[] = {
    FXMAPFUNCS(SEL_COMMAND, Z3DMessageBox::ID_CLICKED_YES, Z3DMessageBox::ID_CLICKED_SKIPALL,
               Z3DMessageBox::onCmdClicked),
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_CANCEL, Z3DMessageBox::onCmdCancel),
};
FXIMPLEMENT(Z3DMessageBox, FXDialogBox, Z3DMessageBoxMap, ARRAYNUMBER(Z3DMessageBoxMap))

Z3DMessageBox::Z3DMessageBox(FXWindow* owner, const String& caption, const String& text, FXIcon* icon,
                             FXuint options, FXint x, FXint y)
    : FXDialogBox(owner, FXString(caption.CStr()), options | DECOR_TITLE | DECOR_BORDER, x, y, 0, 0, 0, 0, 0, 0, 4,
                  4)
{
    auto* content = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    auto* message = new FXHorizontalFrame(content, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 10, 10, 10, 10, 4, 4);
    // The label does not own the icon, so the caller keeps it alive as long as the box.
    new FXLabel(message, FXString::null, icon, FXuint(ICON_BEFORE_TEXT) | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 2, 2, 2,
                2);
    WindowWarnings::Shown(text);
    auto* label = new Z3DWrappedLabel(message, FXString(text.CStr()), MessageTextWidth(owner),
                                      FXuint(ICON_BEFORE_TEXT) | JUSTIFY_LEFT | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    label->setPadLeft(2);
    label->setPadRight(2);
    label->setPadTop(2);
    label->setPadBottom(2);
    new FXHorizontalSeparator(content, FXuint(SEPARATOR_GROOVE) | LAYOUT_FILL_X, 0, 0, 0, 0, 1, 1);
    auto* buttons = new FXHorizontalFrame(content, FXuint(PACK_UNIFORM_WIDTH) | LAYOUT_FILL_X, 0, 0, 0, 0, 10, 10, 5,
                                          5, 4, 4);
    const FXuint buttonOptions = FXuint(BUTTON_DEFAULT) | FRAME_RAISED | FRAME_THICK | LAYOUT_CENTER_X;
    // The initial default button that also gets the focus below, so Enter presses OK as soon as
    // the box is up.
    auto* ok = new FXButton(buttons, tr("&OK"), nullptr, this, ID_CLICKED_OK, buttonOptions | BUTTON_INITIAL, 0, 0, 0,
                            0, 30, 30, 2, 2);
    // Any other button set, MBOX_OK included, leaves the box with OK alone.
    if ((options & kButtonSetMask) == MBOX_OK_CANCEL)
        new FXButton(buttons, tr("&Cancel"), nullptr, this, ID_CLICKED_CANCEL, buttonOptions, 0, 0, 0, 0, 30, 30, 2, 2);
    ok->setFocus();
}

void Z3DMessageBox::show(FXuint placement)
{
    PlaceOnScreen(this, placement);
    FXDialogBox::show();
}

long Z3DMessageBox::onCmdClicked(FXObject*, FXSelector selector, void*)
{
    // The id passed here becomes the result of execute: a press of OK arrives with id 64 in the
    // selector, and execute returns 64.
    getApp()->stopModal(this, FXSELID(selector));
    hide();
    return 1;
}

long Z3DMessageBox::onCmdCancel(FXObject* sender, FXSelector, void* data)
{
    // Escape is passed on as a press of Cancel, even in a box that has only the OK button, so the
    // result is then 65.
    return onCmdClicked(sender, FXSEL(SEL_COMMAND, ID_CLICKED_CANCEL), data);
}

// Returns once the user has closed the box; how it was closed is dropped.
void ShowErrorBox(FXWindow* owner, const String& caption, const String& text)
{
    ShowBox(owner, caption, text, kErrorGif);
}

void ShowInfoBox(FXWindow* owner, const String& caption, const String& text)
{
    ShowBox(owner, caption, text, kInfoGif);
}

void ShowWarningBox(FXWindow* owner, const String& caption, const String& text)
{
    ShowBox(owner, caption, text, kWarningGif);
}

bool AskOkCancel(FXWindow* owner, const String& caption, const String& text)
{
    // Only OK gives true. Cancel and Escape (65) and the close box (0) all count as a refusal.
    return ShowBox(owner, caption, text, kInfoGif, MBOX_OK_CANCEL) == Z3DMessageBox::ID_CLICKED_OK;
}

bool AskWarningOkCancel(FXWindow* owner, const String& caption, const String& text)
{
    return ShowBox(owner, caption, text, kWarningGif, MBOX_OK_CANCEL, PLACEMENT_OWNER) == Z3DMessageBox::ID_CLICKED_OK;
}

FXDEFMAP(Z3DStatusMessage) Z3DStatusMessageMap[] = {
    FXMAPFUNC(SEL_COMMAND, Z3DStatusMessage::ID_STATUS_CANCEL, Z3DStatusMessage::onCmdStatusCancel),
};
FXIMPLEMENT(Z3DStatusMessage, FXDialogBox, Z3DStatusMessageMap, ARRAYNUMBER(Z3DStatusMessageMap))

Z3DStatusMessage::Z3DStatusMessage(FXWindow* owner, const String& title)
    : FXDialogBox(owner, FXString(title.CStr()), DECOR_TITLE | DECOR_BORDER, 0, 0, 0, 0, 10, 10, 10, 10, 4, 4)
{
    auto* frame = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    linesFrame = new FXVerticalFrame(frame, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    new FXHorizontalSeparator(frame);
    auto* row = new FXHorizontalFrame(frame, LAYOUT_FILL_X);
    cancelButton = new FXButton(row, UiLabel("Cancel"), nullptr, this,
                                ID_STATUS_CANCEL, FXuint(BUTTON_NORMAL) | LAYOUT_CENTER_X);
}

void Z3DStatusMessage::AddLine(const String& text)
{
    auto* line = new FXLabel(linesFrame, FXString(text.CStr()), nullptr, JUSTIFY_LEFT);
    lines.Append(line);
    line->disable();
    // Once the window exists, a new label must be created by itself. Before that, the create call
    // in Update makes all the lines together.
    if (created)
        line->create();
}

bool Z3DStatusMessage::Update(bool show)
{
    // After a cancel no more events are handled and the window is not shown again, so the caller
    // can keep polling while it winds up.
    if (cancelled)
        return false;
    if (!created) {
        create();
        created = true;
    }
    FXApp* app = getApp();
    if (show) {
        // A window already up keeps its place: only its first showing places it.
        if (shown())
            raise();
        else
            FXDialogBox::show(PLACEMENT_OWNER);
        update();
        // Handles the events that are waiting, with input to other windows blocked, and returns
        // instead of waiting for more.
        app->runModalWhileEvents(this);
        // If the events run out while the button is held down, it would keep the mouse grabbed
        // while the caller goes on working.
        if (cancelButton->grabbed())
            cancelButton->ungrab();
        // Waits for the display to catch up, so the stage lines are visible before the caller's
        // next long step.
        app->flush(true);
        return !cancelled;
    }
    // Without show, events of all the program's windows are handled and this one is neither shown
    // nor raised. The flag is read again afterwards, as a click on Cancel may have been among
    // them.
    while (app->peekEvent())
        app->runOneEvent(false);
    app->flush(true);
    return !cancelled;
}

long Z3DStatusMessage::onCmdStatusCancel(FXObject*, FXSelector, void*)
{
    if (cancelButton->grabbed())
        cancelButton->ungrab();
    // Only sets the flag that Update reports: the window stays up, and stopping the work and
    // hiding the window are left to the caller. No method here clears the flag, so one window
    // serves one operation.
    cancelled = true;
    return 1;
}
