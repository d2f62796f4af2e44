/*
 * Turns math text, alone or mixed with plain text, into opaque icons and shows them in labels, tab
 * captions and check or radio buttons. Each control renders through the shared math-text object
 * onto its own background colour, hands the toolkit a bare icon pointer and keeps ownership
 * itself, so the pointer has to be replaced or cleared before the icon is freed. Mixed text is
 * split into runs, measured, drawn into an off-screen image and read back as one icon. The button
 * controls are frames holding a real button and a formula label, and the label's events are passed
 * on to the button. The icon builds its own mask for the disabled look, which relies on its
 * corners showing plain background.
 */
#include "gui/plots/EquationWidgets.h"

#include "base/SettingsRegistry.h"
#include "gui/framework/ObsButtons.h"
#include "gui/plots/mathtext/MathImage.h"
#include "gui/plots/mathtext/MathText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Xlib last: its macros would clash with toolkit names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace FX;
using ZTools::List;
using ZTools::String;

namespace {

// The caller gets a buffer from the toolkit's allocator, because images made with IMAGE_OWNED
// release their pixels through that same allocator. At least one element is allocated, so an empty
// image still has a buffer.
FXColor* CopyPixels(const FXColor* pixels, FXint count)
{
    FXColor* copy = nullptr;
    FXMALLOC(&copy, FXColor, std::max(count, 1));
    if (pixels && count > 0)
        std::memcpy(copy, pixels, sizeof(FXColor) * static_cast<std::size_t>(count));
    return copy;
}

// The server-side part is made here only when the application is already initialised. Otherwise it
// is left to the label, whose own create() also creates its icon.
std::unique_ptr<Z3DEqnIcon> IconOf(FXApp* app, const FXColor* pixels, FXint width, FXint height)
{
    auto icon = std::make_unique<Z3DEqnIcon>(app, pixels, width, height);
    if (app->isInitialized())
        icon->create();
    return icon;
}

std::unique_ptr<Z3DEqnIcon> IconOf(FXApp* app, const ColorImage& image)
{
    // The cast relies on the rendered pixels having the layout of FXColor, four bytes each with
    // red lowest.
    return IconOf(app, reinterpret_cast<const FXColor*>(image.pixels.data()), image.width, image.height);
}

/// The whole text as math, at the math-text object's current size.
std::unique_ptr<Z3DEqnIcon> RenderEquation(FXApp* app, const FXString& text, FXColor background)
{
    ColorImage image;
    MathText::Instance().DrawColor(String(text.text()), background, image);
    return IconOf(app, image);
}

} // namespace

// ---------------------------------------------------------------- icon

FXIMPLEMENT(Z3DEqnIcon, FXIcon, nullptr, 0)

Z3DEqnIcon::Z3DEqnIcon(FXApp* app, const FXColor* pixels, FXint width, FXint height)
    : FXIcon(app, CopyPixels(pixels, width * height), 0, IMAGE_OPAQUE | IMAGE_OWNED, width, height)
{
}

// Runs when the icon is created, while the client-side pixels still exist. The base call fills the
// picture and the toolkit's masks first; the rest then overwrites the etch mask, so the order
// matters. The guard also keeps the corner lookups below within the pixel array.
void Z3DEqnIcon::render()
{
    FXIcon::render();
    if (!xid || !etch || !data || width <= 0 || height <= 0)
        return;
    // The disabled look etches the pixels darker than the background, which
    // the four corners (the blank margin) give.
    const FXColor corners[4] = {data[0], data[width - 1], data[(height - 1) * width],
                                data[(height - 1) * width + width - 1]};
    int red = 0, green = 0, blue = 0;
    for (const FXColor corner : corners) {
        red += FXREDVAL(corner);
        green += FXGREENVAL(corner);
        blue += FXBLUEVAL(corner);
    }
    // This is the mean channel sum of the corners. Four white corners give 1020 / 4 = 255 per
    // channel, so 765: a black pixel sums to 0 and is marked, while a white one sums to 765, is
    // not below the threshold and stays clear. Grey edge pixels of the glyphs, such as 3 × 200 =
    // 600, are marked too.
    const int threshold = red / 4 + green / 4 + blue / 4;

    Display* display = static_cast<Display*>(getApp()->getDisplay());
    // One bit per pixel, to match the etch bitmap. The data pointer starts null because the padded
    // row size is known only once Xlib has filled in bytes_per_line. The buffer then comes from
    // calloc, since XDestroyImage releases it with free.
    XImage* image = XCreateImage(display, DefaultVisual(display, DefaultScreen(display)), 1, ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (image)
        image->data = static_cast<char*>(std::calloc(static_cast<std::size_t>(image->bytes_per_line) * height, 1));
    if (!image || !image->data) {
        // Reported, not fatal: the icon keeps the toolkit's own etch mask.
        fxwarning("%s::render: unable to render pixels\n", getClassName());
        // The image header may exist even though its buffer could not be allocated, so it is
        // released on its own.
        if (image)
            XDestroyImage(image);
        return;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const FXColor c = data[y * width + x];
            XPutPixel(image, x, y, FXREDVAL(c) + FXGREENVAL(c) + FXBLUEVAL(c) < threshold ? 1 : 0);
        }
    }
    // A graphics context works only with drawables of the depth it was made for, so this one is
    // made from the one-bit etch pixmap itself.
    GC gc = XCreateGC(display, static_cast<Pixmap>(etch), 0, nullptr);
    XPutImage(display, static_cast<Pixmap>(etch), gc, image, 0, 0, 0, 0, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
    XFreeGC(display, gc);
    // Frees the pixel buffer along with the image header, so the buffer needs no free of its own.
    XDestroyImage(image);
}

// ---------------------------------------------------------------- equation label

FXIMPLEMENT(Z3DEquation, FXLabel, nullptr, 0)

Z3DEquation::Z3DEquation(FXComposite* parent, const FXString& text, FXObject* target, FXSelector message,
                         FXuint options, FXint x, FXint y, FXint width, FXint height, FXint padLeft, FXint padRight,
                         FXint padTop, FXint padBottom)
    : FXLabel(parent, FXString(), nullptr, options, x, y, width, height, padLeft, padRight, padTop, padBottom)
{
    // The FXLabel constructor takes no target or message, so they are set afterwards.
    setTarget(target);
    setSelector(message);
    SetEquation(text);
}

// The label's pointer is cleared while the icon is still alive; the member is destroyed right
// after this body, before the base destructor runs.
Z3DEquation::~Z3DEquation() { setIcon(nullptr); }

// The background colour is drawn into the pixels, so after a change of the label's background the
// text has to be set again to match it.
void Z3DEquation::SetEquation(const FXString& text)
{
    std::unique_ptr<Z3DEqnIcon> next = RenderEquation(getApp(), text, getBackColor());
    // The label is switched to the new icon before the move below destroys the old one; the other
    // way round it would briefly point at a freed icon.
    setIcon(next.get());
    shown = std::move(next);
}

// ---------------------------------------------------------------- text and equation label

FXIMPLEMENT(Z3DTextAndEqn, FXLabel, nullptr, 0)

Z3DTextAndEqn::Z3DTextAndEqn(FXComposite* parent, const FXString& text, FXObject* target, FXSelector message,
                             FXuint options, FXint x, FXint y, FXint width, FXint height, FXint padLeft,
                             FXint padRight, FXint padTop, FXint padBottom)
    : FXLabel(parent, FXString(), nullptr, options, x, y, width, height, padLeft, padRight, padTop, padBottom)
{
    setTarget(target);
    setSelector(message);
    SetText(text);
}

Z3DTextAndEqn::~Z3DTextAndEqn() { setIcon(nullptr); }

// Scans once, closing a run at each '$'. "a $x$ b" gives [0,2) plain, [2,5) math and [5,7) plain.
// In "$a$$b$" an empty plain run [3,3) stands between the two math runs. Empty text gives one
// empty plain run, so the list has at least one entry.
List<Z3DTextAndEqn::CharRun> Z3DTextAndEqn::SplitRuns(const FXString& text)
{
    List<CharRun> runs;
    const int length = text.length();
    // The first character alone decides the kind of the first run, which is why the loop starts at
    // 1.
    CharRun run{0, 0, length > 0 && text[0] == '$'};
    bool open = true;
    for (int i = 1; i < length; ++i) {
        if (text[i] != '$')
            continue;
        if (run.math) {
            run.end = i + 1;
            runs.Append(run);
            // When the closing '$' is the last character nothing is left to collect, and no empty
            // run is added at the end.
            open = i + 1 < length;
            run = CharRun{i + 1, 0, false};
            if (!open)
                break;
        } else {
            run.end = i;
            runs.Append(run);
            // The opening '$' belongs to the math run, so the plain run ends just before it.
            run = CharRun{i, 0, true};
        }
    }
    if (open) {
        run.end = length;
        runs.Append(run);
    }
    return runs;
}

// Works in two passes: the first renders or measures each run to find the total size, the second
// draws them all into one image. Before the application is initialised it returns with the label
// unchanged, and the text is not remembered, so it has to be set again later.
void Z3DTextAndEqn::SetText(const FXString& text)
{
    FXApp* app = getApp();
    FXFont* labelFont = getFont();
    if (!app->isInitialized() || !labelFont)
        return;
    // The font needs its server-side resource before its text widths, ascent and descent can be
    // measured.
    if (!labelFont->id())
        labelFont->create();

    // Keeps a run's rendering and measurements from the first pass, so the second places it by the
    // same numbers and math is rendered just once.
    struct Piece {
        FXString text;
        ColorImage image;
        int width = 0, ascent = 0, descent = 0;
        bool math = false;
    };
    // The font size is in tenths of a point, the scale in percent.
    const int scale = ZTools::SettingsRegistry::Instance().ReadInt("SETTINGS", "eqn_scale_fact", 120);
    MathText& math = MathText::Instance();
    // Multiplying before dividing keeps precision: a 9 point font reports 90, and 90 × 120 / 1000
    // gives 10 after truncation. The size is pushed on the shared math-text object and must be
    // popped at the end, or later formulas elsewhere would come out at this size.
    math.PushSize(static_cast<int>(labelFont->getSize()) * scale / 1000);
    List<Piece> pieces;
    int width = 0, ascent = 0, descent = 0;
    for (const CharRun& run : SplitRuns(text)) {
        Piece piece;
        piece.math = run.math;
        piece.text = text.mid(run.start, run.end - run.start);
        if (run.math) {
            math.DrawColor(String(piece.text.text()), getBackColor(), piece.image);
            piece.width = piece.image.width;
            piece.ascent = piece.image.baseline;
            piece.descent = piece.image.height - piece.image.baseline;
        } else {
            piece.width = labelFont->getTextWidth(piece.text);
            piece.ascent = labelFont->getFontAscent();
            piece.descent = labelFont->getFontDescent();
        }
        width += piece.width;
        // Ascent and descent are maximised separately, because the tallest part above the baseline
        // and the deepest below it may come from different runs. Plain text of 12 and 3 beside
        // math of 10 and 4 needs 12 + 4 = 16 rows.
        ascent = std::max(ascent, piece.ascent);
        descent = std::max(descent, piece.descent);
        pieces.Append(std::move(piece));
    }

    // Both sides are at least one pixel, so empty text still gives a valid image. IMAGE_KEEP
    // retains the client-side buffer that the pixels are read back into.
    FXImage composite(app, nullptr, IMAGE_KEEP | IMAGE_OWNED, std::max(width, 1), std::max(ascent + descent, 1));
    composite.create();
    {
        // The inner block ends the drawing context before the pixels are read back.
        FXDCWindow dc(&composite);
        // Fills the areas above and below shorter runs, which also gives the icon the background
        // corners its etch mask depends on.
        dc.setForeground(getBackColor());
        dc.fillRectangle(0, 0, composite.getWidth(), composite.getHeight());
        dc.setFont(labelFont);
        int x = 0;
        for (const Piece& piece : pieces) {
            if (piece.math) {
                // The temporary image frees the pixels it owns, so it gets a copy and the piece
                // keeps its own.
                FXImage part(app, CopyPixels(reinterpret_cast<const FXColor*>(piece.image.pixels.data()),
                                             piece.image.width * piece.image.height),
                             IMAGE_OWNED, piece.image.width, piece.image.height);
                part.create();
                // Images are placed by their top edge and text by its baseline. With a common
                // ascent of 12, math whose baseline is at 10 starts at row 2, and plain text is
                // drawn at y = 12.
                dc.drawImage(&part, x, ascent - piece.ascent);
            } else {
                // Plain runs are black whatever the label's text colour.
                dc.setForeground(FXRGB(0, 0, 0));
                dc.drawText(x, ascent, piece.text);
            }
            x += piece.width;
        }
    }
    // The drawing exists only on the server side until this copies it back into the image's
    // buffer, from which the icon takes its own copy.
    composite.restore();
    std::unique_ptr<Z3DEqnIcon> next = IconOf(app, composite.getData(), composite.getWidth(), composite.getHeight());
    setIcon(next.get());
    shown = std::move(next);
    math.PopSize();
}

// ---------------------------------------------------------------- tab item

FXIMPLEMENT(Z3DEqnTabItem, FXTabItem, nullptr, 0)

Z3DEqnTabItem::Z3DEqnTabItem(FXTabBar* bar, const FXString& text, FXuint options, FXint x, FXint y, FXint width,
                             FXint height, FXint padLeft, FXint padRight, FXint padTop, FXint padBottom)
    : FXTabItem(bar, FXString(), nullptr, options, x, y, width, height, padLeft, padRight, padTop, padBottom)
{
    // The caption is drawn at the math-text object's size at this moment and in the tab's present
    // background colour.
    shown = RenderEquation(getApp(), text, getBackColor());
    setIcon(shown.get());
}

Z3DEqnTabItem::~Z3DEqnTabItem() { setIcon(nullptr); }

// ---------------------------------------------------------------- buttons

FXDEFMAP(Z3DEqnButtonFrame) Z3DEqnButtonFrameMap[] = {
    FXMAPFUNC(SEL_UNGRABBED, Z3DEqnButtonFrame::ID_LABEL, Z3DEqnButtonFrame::onLabelEvent),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, Z3DEqnButtonFrame::ID_LABEL, Z3DEqnButtonFrame::onLabelEvent),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, Z3DEqnButtonFrame::ID_LABEL, Z3DEqnButtonFrame::onLabelEvent),
    FXMAPFUNC(SEL_KEYPRESS, Z3DEqnButtonFrame::ID_LABEL, Z3DEqnButtonFrame::onLabelEvent),
    FXMAPFUNC(SEL_KEYRELEASE, Z3DEqnButtonFrame::ID_LABEL, Z3DEqnButtonFrame::onLabelEvent),
    FXMAPFUNC(SEL_COMMAND, Z3DEqnButtonFrame::ID_LABEL, Z3DEqnButtonFrame::onLabelCommand),
};
// The label has this frame as its target with ID_LABEL, so its mouse, key and command messages
// arrive through this map. The derived classes have no map of their own and inherit these
// handlers.
FXIMPLEMENT(Z3DEqnButtonFrame, FXHorizontalFrame, Z3DEqnButtonFrameMap, ARRAYNUMBER(Z3DEqnButtonFrameMap))

Z3DEqnButtonFrame::Z3DEqnButtonFrame(FXComposite* parent, FXObject* target, FXSelector message, FXuint options,
                                     FXint x, FXint y, FXint width, FXint height, FXint padLeft, FXint padRight,
                                     FXint padTop, FXint padBottom)
    : FXHorizontalFrame(parent, options, x, y, width, height, padLeft, padRight, padTop, padBottom, 4)
{
    // No children exist yet. A derived constructor has to add one button and then the label, which
    // the handlers and enable() and disable() use without checking.
    setTarget(target);
    setSelector(message);
}

void Z3DEqnButtonFrame::AddCheckButton(ZTools::ObsValue<bool>* value)
{
    // The frame, as parent window, owns the button and deletes it with its other children, so the
    // member is a plain pointer.
    checkButton = new Z3DCheckButtonObs(value, this, FXString(), this, ID_BUTTON,
                                        FXuint(CHECKBUTTON_NORMAL) | FXuint(LAYOUT_CENTER_Y), 0, 0, 0, 0, 2, 2, 2, 2);
}

void Z3DEqnButtonFrame::AddRadioButton(ZTools::ObsValue<int>* value, int buttonValue)
{
    radioButton = new Z3DRadioButtonObs(value, buttonValue, this, FXString(), this, ID_BUTTON,
                                        FXuint(RADIOBUTTON_NORMAL) | FXuint(LAYOUT_CENTER_Y), 0, 0, 0, 0, 2, 2, 2,
                                        2);
}

// Picks whichever button the derived class added; the casts give both branches one common type.
FXWindow* Z3DEqnButtonFrame::Button() const
{
    return checkButton ? static_cast<FXWindow*>(checkButton) : static_cast<FXWindow*>(radioButton);
}

void Z3DEqnButtonFrame::enable()
{
    FXHorizontalFrame::enable();
    Button()->enable();
    label->enable();
}

// A disabled label draws its icon through the etch mask, so the formula is greyed together with
// the button.
void Z3DEqnButtonFrame::disable()
{
    FXHorizontalFrame::disable();
    Button()->disable();
    label->disable();
}

// The event type is kept and the identifier set to 0, the one a widget's own event map uses for
// window system events. A left press sent with ID_LABEL thus reaches the button as an ordinary
// left press, with the same event data, and the button's result is returned.
long Z3DEqnButtonFrame::onLabelEvent(FXObject*, FXSelector selector, void* data)
{
    // Pressing or typing on the formula acts as on the button itself.
    return Button()->handle(this, FXSEL(FXSELTYPE(selector), 0), data);
}

// Turns the button on rather than toggling it. The second argument is FALSE, so setCheck sends no
// command message to the button's target.
long Z3DEqnButtonFrame::onLabelCommand(FXObject*, FXSelector, void*)
{
    if (checkButton)
        checkButton->setCheck(TRUE, FALSE);
    else
        radioButton->setCheck(TRUE, FALSE);
    return 1;
}

FXIMPLEMENT(Z3DEqnCheckButtonObs, Z3DEqnButtonFrame, nullptr, 0)

Z3DEqnCheckButtonObs::Z3DEqnCheckButtonObs(ZTools::ObsValue<bool>* value, FXComposite* parent, const FXString& text,
                                           FXObject* target, FXSelector message, FXuint options, FXint x, FXint y,
                                           FXint width, FXint height, FXint padLeft, FXint padRight, FXint padTop,
                                           FXint padBottom)
    : Z3DEqnButtonFrame(parent, target, message, options, x, y, width, height, padLeft, padRight, padTop, padBottom)
{
    // The row is laid out in order of creation, so adding the button first puts it to the left of
    // the formula.
    AddCheckButton(value);
    AddLabel<Z3DEquation>(text);
}

FXIMPLEMENT(Z3DEqnRadioButtonObs, Z3DEqnButtonFrame, nullptr, 0)

Z3DEqnRadioButtonObs::Z3DEqnRadioButtonObs(ZTools::ObsValue<int>* value, int buttonValue, FXComposite* parent,
                                           const FXString& text, FXObject* target, FXSelector message,
                                           FXuint options, FXint x, FXint y, FXint width, FXint height,
                                           FXint padLeft, FXint padRight, FXint padTop, FXint padBottom)
    : Z3DEqnButtonFrame(parent, target, message, options, x, y, width, height, padLeft, padRight, padTop, padBottom)
{
    AddRadioButton(value, buttonValue);
    AddLabel<Z3DEquation>(text);
}

FXIMPLEMENT(Z3DTextAndEqnCheckButtonObs, Z3DEqnButtonFrame, nullptr, 0)

Z3DTextAndEqnCheckButtonObs::Z3DTextAndEqnCheckButtonObs(ZTools::ObsValue<bool>* value, FXComposite* parent,
                                                         const FXString& text, FXObject* target, FXSelector message,
                                                         FXuint options, FXint x, FXint y, FXint width,
                                                         FXint height, FXint padLeft, FXint padRight, FXint padTop,
                                                         FXint padBottom)
    : Z3DEqnButtonFrame(parent, target, message, options, x, y, width, height, padLeft, padRight, padTop, padBottom)
{
    AddCheckButton(value);
    // Here only the parts between '$' signs are math, whereas the Z3DEquation forms treat the
    // whole text as math.
    AddLabel<Z3DTextAndEqn>(text);
}

FXIMPLEMENT(Z3DTextAndEqnRadioButtonObs, Z3DEqnButtonFrame, nullptr, 0)

Z3DTextAndEqnRadioButtonObs::Z3DTextAndEqnRadioButtonObs(ZTools::ObsValue<int>* value, int buttonValue,
                                                         FXComposite* parent, const FXString& text, FXObject* target,
                                                         FXSelector message, FXuint options, FXint x, FXint y,
                                                         FXint width, FXint height, FXint padLeft, FXint padRight,
                                                         FXint padTop, FXint padBottom)
    : Z3DEqnButtonFrame(parent, target, message, options, x, y, width, height, padLeft, padRight, padTop, padBottom)
{
    AddRadioButton(value, buttonValue);
    AddLabel<Z3DTextAndEqn>(text);
}
