#pragma once
#include "gui/plots/mathtext/MathBox.h"
#include "gui/plots/mathtext/MathItem.h"

#include <memory>

// The math list layout: styles, lists and their spacing, scripts and limits,
// "\left" … "\right" groups. Lengths are in 1/64 pixel, y grows downwards.
//
// Styles: 0 to 7 are script-script, script, text and display, each cramped
// (even) and not (odd); 8 and 9 are the display sizes of sum-like and
// integral-like large operators.

/// The font size level of a style: 2 for script-script, 1 for script, 0 for
/// text and display, 3 and 4 for the large-operator styles.
int SizeLevel(int style);
bool IsCramped(int style);
int Cramped(int style);
int SuperscriptStyle(int style);
/// Always cramped: script-script below text style, else script.
int SubscriptStyle(int style);
/// The style after a style item: its style, cramped when the current one is.
int ApplyStyleItem(int style, const MathItem& item);

/// Rounding of lengths to whole pixels.
inline int CeilPixel(int v) { return (v + 63) & ~63; }
inline int RoundPixel(int v) { return (v + 32) & ~63; }
inline int FloorPixel(int v) { return v & ~63; }

/// The boxes of an item's three fields; a missing field or one that makes
/// no box leaves its box empty.
struct FieldBoxSet {
    std::unique_ptr<Box> nucleus;
    std::unique_ptr<Box> sup;
    std::unique_ptr<Box> sub;
};
/// The nucleus at the style, the superscript and subscript at their styles.
FieldBoxSet FieldBoxes(const MathItem& item, int style, MathFont& font);
/// The nucleus's box at a style, or an empty box when it makes none.
std::unique_ptr<Box> BoxOrEmpty(std::unique_ptr<Box> box);

/// Scripts beside the nucleus; either script may be missing. `integral`
/// moves them by less of the nucleus symbol's italic correction.
std::unique_ptr<HorizBox> AttachScripts(const MathItem& item, int style, MathFont& font, std::unique_ptr<Box> nucleus,
                                        std::unique_ptr<Box> sup, std::unique_ptr<Box> sub, bool integral);
/// Scripts centred above and below the nucleus; the item becomes INNER.
std::unique_ptr<VertBox> AttachLimits(MathItem& item, int style, MathFont& font, std::unique_ptr<Box> nucleus,
                                      std::unique_ptr<Box> sup, std::unique_ptr<Box> sub);

/// The items' boxes side by side, before spacing. `spaced` receives the
/// items that made a box, one per box.
std::unique_ptr<HorizBox> LayoutList(MathItemList& list, int style, MathFont& font,
                                     ZTools::List<const MathItem*>& spaced);
/// Widens the gaps between neighbouring boxes to the spacing their items'
/// kinds ask for at the style; never narrows them.
void ApplySpacing(const ZTools::List<const MathItem*>& spaced, HorizBox& box, int style, MathFont& font);
/// A "\left" … "\right" list: both delimiters sized to cover the content.
std::unique_ptr<HorizBox> LayoutLeftRight(MathItemList& list, const HorizBox& content, int style, MathFont& font);
/// Picks the first delimiter size whose height plus depth covers the content,
/// or a delimiter built from pieces; the null delimiter makes no box.
void SizeBoundary(BoundaryItem& item, bool isLeft, int height, int depth, int style, MathFont& font);
