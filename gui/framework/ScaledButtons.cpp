/*
 * Paints the check box and the radio button indicator itself, at single or double size, and leaves
 * clicks, keys and state to the toolkit's base classes. Each class reads its size setting once and
 * then feeds the same measures to both the default size methods and onPaint. In onPaint, Justify
 * turns those measures and the widget's options into positions for the indicator and the content.
 * The size methods must therefore reserve what Justify lays out: a gap added to one and not the
 * other would push the label out of its frame.
 */
#include "gui/framework/ScaledButtons.h"

#include "gui/framework/Icons.h"

#include <algorithm>

using namespace FX;

namespace {

struct Sizes {
    // Side of the square reserved for the indicator, in pixels.
    int indicator; // s
    int gap;       // g
};

// The one source of both measures, so that the size methods and the painting agree.
Sizes SizesFor(bool doubled)
{
    return doubled ? Sizes{26, 8} : Sizes{13, 4};
}

// Places the indicator (size s) and the content (cw by ch) inside the frame
// as the label options ask: side by side or stacked, justified as the
// JUSTIFY_ options say (centred by default).
struct Placed {
    // Top left corners in widget coordinates: ix, iy of the indicator, cx, cy of the content.
    int ix, iy, cx, cy;
};

// Example: s 13, g 4, content 40 by 15, widget 100 by 20, no border, padding 2 all round, centred,
// ICON_BEFORE_TEXT. totalW is 57 and innerW 96, so x0 is 2 + 39 / 2 = 21; the indicator goes to
// 21, 3 and the content to 38, 2.
Placed Justify(FXuint options, int width, int height, int border, int padLeft, int padRight, int padTop,
               int padBottom, int s, int g, int cw, int ch)
{
    const bool sideBySide = (options & (ICON_BEFORE_TEXT | ICON_AFTER_TEXT)) != 0;
    // The gap counts only when there is content, so a bare indicator is centred or right-justified
    // by its own width. Stacked parts have no gap at all.
    const int totalW = sideBySide ? s + (cw ? g + cw : 0) : std::max(s, cw);
    const int totalH = sideBySide ? std::max(s, ch) : s + ch;
    const int left = border + padLeft;
    const int top = border + padTop;
    const int innerW = width - left - border - padRight;
    const int innerH = height - top - border - padBottom;
    // When the parts need more room than there is, the difference is negative and x0 moves left of
    // the padding.
    int x0 = left + (innerW - totalW) / 2;
    if (options & JUSTIFY_LEFT)
        x0 = left;
    else if (options & JUSTIFY_RIGHT)
        x0 = left + innerW - totalW;
    int y0 = top + (innerH - totalH) / 2;
    if (options & JUSTIFY_TOP)
        y0 = top;
    else if (options & JUSTIFY_BOTTOM)
        y0 = top + innerH - totalH;
    Placed placed{};
    if (sideBySide) {
        placed.iy = y0 + (totalH - s) / 2;
        placed.cy = y0 + (totalH - ch) / 2;
        // Tested before ICON_BEFORE_TEXT can matter, so with both options set the indicator goes
        // to the right of the content.
        if (options & ICON_AFTER_TEXT) {
            placed.cx = x0;
            placed.ix = x0 + cw + (cw ? g : 0);
        } else {
            placed.ix = x0;
            placed.cx = x0 + s + g;
        }
    } else {
        placed.ix = x0 + (totalW - s) / 2;
        placed.cx = x0 + (totalW - cw) / 2;
        if (options & ICON_BELOW_TEXT) {
            placed.cy = y0;
            placed.iy = y0 + ch;
        } else {
            placed.iy = y0;
            placed.cy = y0 + s;
        }
    }
    // Only the indicator is held inside the left and top edges of a widget that is too small; the
    // content keeps its negative position and is cut off there.
    placed.ix = std::max(placed.ix, 0);
    placed.iy = std::max(placed.iy, 0);
    return placed;
}

} // namespace

// ---------------------------------------------------------------- check button

FXDEFMAP(Z3DCheckButton) Z3DCheckButtonMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, Z3DCheckButton::onPaint),
};
// Handlers are found through the map, not as virtual functions. Messages other than SEL_PAINT are
// looked up in FXCheckButton's map, which keeps its clicking and keyboard behaviour.
FXIMPLEMENT(Z3DCheckButton, FXCheckButton, Z3DCheckButtonMap, ARRAYNUMBER(Z3DCheckButtonMap))

Z3DCheckButton::Z3DCheckButton(FXComposite* parent, const FXString& text, FXObject* target, FXSelector message,
                               FXuint options, FXint x, FXint y, FXint width, FXint height, FXint padLeft,
                               FXint padRight, FXint padTop, FXint padBottom)
    : FXCheckButton(parent, text, target, message, options, x, y, width, height, padLeft, padRight, padTop,
                    padBottom)
{
}

// The static local keeps the first answer, so a changed setting shows only in the next run and the
// size asked for at layout cannot differ from the size painted.
bool Z3DCheckButton::Doubled()
{
    static const bool doubled = ReadDoubleSizeSetting();
    return doubled;
}

// Same sum as totalW in Justify plus border and padding. With no border, padding 2 and a 50 pixel
// label beside the indicator this gives 4 + 13 + 4 + 50 = 71, or 88 when doubled.
FXint Z3DCheckButton::getDefaultWidth()
{
    const Sizes size = SizesFor(Doubled());
    const int tw = label.empty() ? 0 : labelWidth(label);
    const int frame = 2 * border + padleft + padright;
    if (options & (ICON_BEFORE_TEXT | ICON_AFTER_TEXT))
        return frame + size.indicator + (label.empty() ? 0 : size.gap) + tw;
    return frame + std::max(size.indicator, tw);
}

FXint Z3DCheckButton::getDefaultHeight()
{
    const Sizes size = SizesFor(Doubled());
    const int th = label.empty() ? 0 : labelHeight(label);
    const int frame = 2 * border + padtop + padbottom;
    if (options & (ICON_BEFORE_TEXT | ICON_AFTER_TEXT))
        return frame + std::max(size.indicator, th);
    // Stacked, the heights simply add up, as totalH does in Justify.
    return frame + size.indicator + th;
}

// Paints from back to front: background, box field, box border, sign, label, frame. The base
// class's paint handler is not called, so everything visible has to be drawn here.
long Z3DCheckButton::onPaint(FXObject*, FXSelector, void* data)
{
    auto* event = static_cast<FXEvent*>(data);
    const bool doubled = Doubled();
    const Sizes size = SizesFor(doubled);
    FXDCWindow dc(this, event);
    dc.setForeground(baseColor);
    dc.fillRectangle(event->rect.x, event->rect.y, event->rect.w, event->rect.h);

    const int tw = label.empty() ? 0 : labelWidth(label);
    const int th = label.empty() ? 0 : labelHeight(label);
    const Placed at = Justify(options, width, height, border, padleft, padright, padtop, padbottom, size.indicator,
                              size.gap, tw, th);
    const int ix = at.ix;
    const int iy = at.iy;
    // The MAYBE state shares the grey field and shadow-coloured sign of a disabled button, while
    // its label stays in normal colours.
    const bool live = isEnabled() && check != MAYBE;

    // Box field, then its border.
    dc.setForeground(live ? boxColor : baseColor);
    if (doubled)
        dc.fillRectangle(ix + 3, iy + 4, 18, 18);
    else
        dc.fillRectangle(ix + 2, iy + 2, 9, 9);
    // The plus style replaces the bevelled border with a plain outline. At single size an outline
    // of width 8 covers 9 pixels, 2 to 10, which is just the edge of the field.
    if (options & CHECKBUTTON_PLUS) {
        dc.setForeground(textColor);
        if (doubled)
            dc.drawRectangle(ix + 4, iy + 3, 16, 16);
        else
            dc.drawRectangle(ix + 2, iy + 2, 8, 8);
    } else {
        // Lines are k thick and positions are multiples of k, so the outer lines span 13 * k, the
        // 13 or 26 reserved by SizesFor. The border has to follow the field: the doubled field
        // starts at 3, inside the left inner line that covers 2 and 3.
        const int k = doubled ? 2 : 1;
        dc.setForeground(shadowColor);
        dc.fillRectangle(ix, iy, 12 * k, k);
        dc.fillRectangle(ix, iy, k, 12 * k);
        dc.setForeground(borderColor);
        dc.fillRectangle(ix + k, iy + k, 10 * k, k);
        dc.fillRectangle(ix + k, iy + k, k, 10 * k);
        // The shadow lines stop at 12 * k, so the top right and bottom left corners belong to the
        // highlight.
        dc.setForeground(hiliteColor);
        dc.fillRectangle(ix, iy + 12 * k, 13 * k, k);
        dc.fillRectangle(ix + 12 * k, iy, k, 13 * k);
        dc.setForeground(baseColor);
        dc.fillRectangle(ix + k, iy + 11 * k, 11 * k, k);
        dc.fillRectangle(ix + 11 * k, iy + k, k, 11 * k);
    }

    // Check sign.
    dc.setForeground(live ? checkColor : shadowColor);
    if (options & CHECKBUTTON_PLUS) {
        if (doubled) {
            dc.fillRectangle(ix + 8, iy + 10, 9, 2);
            // Without the upright bar the plus becomes a minus, which stands for TRUE; FALSE and
            // MAYBE both show the plus.
            if (check != TRUE)
                dc.fillRectangle(ix + 11, iy + 7, 2, 9);
        } else {
            dc.fillRectangle(ix + 4, iy + 6, 5, 1);
            if (check != TRUE)
                dc.fillRectangle(ix + 6, iy + 4, 1, 5);
        }
    } else if (check != FALSE) {
        // Room for the larger case: 6 copies of 2 strokes each.
        FXSegment segments[12];
        const int n = doubled ? 6 : 3;
        // Each pass draws the same tick one pixel lower, which gives it its thickness. At single
        // size the first copy runs from 3, 5 down to 5, 7 and up to 10, 2; with three copies its
        // left end fills rows 5 to 7.
        for (int k = 0; k < n; ++k) {
            FXSegment& down = segments[2 * k];
            FXSegment& up = segments[2 * k + 1];
            if (doubled) {
                down = {FXshort(ix + 6), FXshort(iy + 10 + k), FXshort(ix + 10), FXshort(iy + 14 + k)};
                up = {FXshort(ix + 10), FXshort(iy + 14 + k), FXshort(ix + 19), FXshort(iy + 4 + k)};
            } else {
                down = {FXshort(ix + 3), FXshort(iy + 5 + k), FXshort(ix + 5), FXshort(iy + 7 + k)};
                up = {FXshort(ix + 5), FXshort(iy + 7 + k), FXshort(ix + 10), FXshort(iy + 2 + k)};
            }
        }
        dc.drawLineSegments(segments, static_cast<FXuint>(2 * n));
    }

    if (!label.empty()) {
        dc.setFont(font);
        if (isEnabled()) {
            dc.setForeground(textColor);
            drawLabel(dc, label, hotoff, at.cx, at.cy, tw, th);
            // The focus mark is drawn around the text, one pixel outside it, so a button without a
            // label shows none.
            if (hasFocus())
                dc.drawFocusRectangle(at.cx - 1, at.cy - 1, tw + 2, th + 2);
        } else {
            // The highlight copy, one pixel right and down, must come first: the shadow copy then
            // covers it except at the edges, which makes the text look engraved.
            dc.setForeground(hiliteColor);
            drawLabel(dc, label, hotoff, at.cx + 1, at.cy + 1, tw, th);
            dc.setForeground(shadowColor);
            drawLabel(dc, label, hotoff, at.cx, at.cy, tw, th);
        }
    }
    drawFrame(dc, 0, 0, width, height);
    return 1;
}

// ---------------------------------------------------------------- radio button

FXDEFMAP(Z3DRadioButton) Z3DRadioButtonMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, Z3DRadioButton::onPaint),
};
// As for the check button, only painting is replaced; the rest goes to FXRadioButton.
FXIMPLEMENT(Z3DRadioButton, FXRadioButton, Z3DRadioButtonMap, ARRAYNUMBER(Z3DRadioButtonMap))

Z3DRadioButton::Z3DRadioButton(FXComposite* parent, const FXString& text, FXObject* target, FXSelector message,
                               FXuint options, FXint x, FXint y, FXint width, FXint height, FXint padLeft,
                               FXint padRight, FXint padTop, FXint padBottom)
    : FXRadioButton(parent, text, target, message, options, x, y, width, height, padLeft, padRight, padTop,
                    padBottom)
{
}

// The base class gets an empty text, and the size and paint methods use the image instead. The
// button never deletes the icon, so it must live as long as the button can be painted.
Z3DRadioButton::Z3DRadioButton(FXComposite* parent, FXIcon* image, FXObject* target, FXSelector message,
                               FXuint options, FXint x, FXint y, FXint width, FXint height, FXint padLeft,
                               FXint padRight, FXint padTop, FXint padBottom)
    : FXRadioButton(parent, FXString(), target, message, options, x, y, width, height, padLeft, padRight, padTop,
                    padBottom),
      image(image)
{
}

// An icon has to be created before it can be drawn. One assigned to the field after this call must
// be created by whoever assigns it.
void Z3DRadioButton::create()
{
    FXRadioButton::create();
    if (image)
        image->create();
}

// A static of its own: this class reads the setting separately from Z3DCheckButton.
bool Z3DRadioButton::Doubled()
{
    static const bool doubled = ReadDoubleSizeSetting();
    return doubled;
}

// Stacked options make no difference here, because onPaint places the parts side by side as well.
// An image takes precedence over the label: doubled, with no border, padding 2 and an image 32
// wide, the result is 4 + 26 + 8 + 32 = 70.
FXint Z3DRadioButton::getDefaultWidth()
{
    const Sizes size = SizesFor(Doubled());
    const int cw = image ? image->getWidth() : label.empty() ? 0 : labelWidth(label);
    const bool content = image || !label.empty();
    return 2 * border + padleft + padright + size.indicator + (content ? size.gap + cw : 0);
}

FXint Z3DRadioButton::getDefaultHeight()
{
    const Sizes size = SizesFor(Doubled());
    const int ch = image ? image->getHeight() : label.empty() ? 0 : labelHeight(label);
    return 2 * border + padtop + padbottom + std::max(ch, size.indicator);
}

long Z3DRadioButton::onPaint(FXObject*, FXSelector, void* data)
{
    auto* event = static_cast<FXEvent*>(data);
    const bool doubled = Doubled();
    const Sizes size = SizesFor(doubled);
    const int k = doubled ? 2 : 1;
    FXDCWindow dc(this, event);
    dc.setForeground(baseColor);
    dc.fillRectangle(event->rect.x, event->rect.y, event->rect.w, event->rect.h);

    const int cw = image ? image->getWidth() : label.empty() ? 0 : labelWidth(label);
    const int ch = image ? image->getHeight() : label.empty() ? 0 : labelHeight(label);
    // The indicator sits beside its content, vertically centred.
    const Placed at = Justify((options & ~(ICON_ABOVE_TEXT | ICON_BELOW_TEXT)) | ICON_BEFORE_TEXT, width, height,
                              border, padleft, padright, padtop, padbottom, size.indicator, size.gap, cw, ch);
    // ICON_AFTER_TEXT is not masked out above, and Justify tests it first, so it still puts the
    // indicator on the right.
    const int ix = at.ix;
    // Centred in the full height, so JUSTIFY_TOP and JUSTIFY_BOTTOM move only the content.
    const int iy = (height - size.indicator) / 2;

    // The indicator, pixel by pixel at 12 by 12 (each pixel a k by k block):
    // 'o' the outer ring (shadow above-left, highlight below-right), 'i' the
    // inner ring (border colour above-left, base colour below-right), 'd' the
    // disc, 'x' the dot when selected.
    static const char* const kPattern[12] = {
        "....oooo....", "..ooiiiioo..", ".oiiddddiio.", ".oiddddddio.", "oidddxxdddio", "oiddxxxxddio",
        "oiddxxxxddio", "oidddxxdddio", ".oiddddddio.", ".oiiddddiio.", "..ooiiiioo..", "....oooo....",
    };
    const FXColor disc = isEnabled() ? diskColor : baseColor;
    // Unless check is TRUE the dot takes the disc's colour and vanishes into it, so MAYBE looks
    // unselected.
    const FXColor dot = check == TRUE ? (isEnabled() ? radioColor : shadowColor) : disc;
    auto colourAt = [&](int x, int y) -> FXColor {
        // Splits the rings along the diagonal from bottom left to top right. The pixel at 4, 0 has
        // sum 4 and is shaded; the one at 7, 11 has sum 18 and is lit. Pixels on the diagonal
        // itself count as below-right.
        const bool aboveLeft = x + y < 11;
        switch (kPattern[y][x]) {
        case 'o':
            return aboveLeft ? shadowColor : hiliteColor;
        case 'i':
            return aboveLeft ? borderColor : baseColor;
        case 'd':
            return disc;
        case 'x':
            return dot;
        default:
            // Not reached by the loops below, which skip '.' before asking for a colour.
            return 0;
        }
    };
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12;) {
            if (kPattern[y][x] == '.') {
                ++x;
                continue;
            }
            // Neighbours of equal colour are joined into one rectangle to save drawing calls. With
            // distinct colours, row 5 of a selected button takes 7 fills; unselected, disc and dot
            // merge and 5 are enough.
            const FXColor colour = colourAt(x, y);
            int end = x + 1;
            while (end < 12 && kPattern[y][end] != '.' && colourAt(end, y) == colour)
                ++end;
            dc.setForeground(colour);
            // Pattern cells become k by k blocks: row 0 has its run at cells 4 to 7, which doubled
            // is 8 pixels wide starting at ix + 8.
            dc.fillRectangle(ix + x * k, iy + y * k, (end - x) * k, k);
            x = end;
        }
    }

    // With an image, keyboard focus is not marked; the focus rectangle belongs to the text branch.
    if (image) {
        if (isEnabled())
            dc.drawIcon(image, at.cx, at.cy);
        else
            dc.drawIconSunken(image, at.cx, at.cy);
    } else if (!label.empty()) {
        dc.setFont(font);
        if (isEnabled()) {
            dc.setForeground(textColor);
            drawLabel(dc, label, hotoff, at.cx, at.cy, cw, ch);
            if (hasFocus())
                dc.drawFocusRectangle(at.cx - 1, at.cy - 1, cw + 2, ch + 2);
        } else {
            // Highlight first, then shadow on top, as for the check button's disabled label.
            dc.setForeground(hiliteColor);
            drawLabel(dc, label, hotoff, at.cx + 1, at.cy + 1, cw, ch);
            dc.setForeground(shadowColor);
            drawLabel(dc, label, hotoff, at.cx, at.cy, cw, ch);
        }
    }
    drawFrame(dc, 0, 0, width, height);
    return 1;
}
