/*
 * Binds FOX widgets to observable values: two lists of tick boxes to an ObsList<bool>, two group
 * box titles to an ObsValue, plus a slider that paints itself. A click writes to the bound list or
 * value, and the observer callback brings the widget up to date, so changes made elsewhere show up
 * the same way. The bound widgets register as observers in their constructors and deregister in
 * their destructors. The lists use a batch flag to put off redrawing until an update ends, and the
 * toggle list adds a rebuilding flag to ignore the notices it causes itself.
 */
#include "gui/framework/ToggleLists.h"

#include "gui/framework/Icons.h"

using namespace FX;
using ZTools::List;
using ZTools::ObsList;
using ZTools::String;

namespace {

/// A 16 by 16 box on white, ticked or empty.
std::unique_ptr<FXIcon> BoxIcon(FXApp* app, bool ticked)
{
    constexpr int size = 16;
    FXColor* pixels = nullptr;
    FXMALLOC(&pixels, FXColor, size * size);
    // IMAGE_OWNED hands the buffer to the icon, which releases it with the toolkit's own
    // allocator; hence FXMALLOC and not new. The drawing below still writes through pixels, which
    // works because the icon keeps this same buffer and is turned into a screen image only later,
    // in create().
    auto icon = std::make_unique<FXIcon>(app, pixels, 0, IMAGE_OPAQUE | IMAGE_OWNED, size, size);
    const FXColor frame = FXRGB(64, 64, 64), paper = FXRGB(255, 255, 255), tick = FXRGB(0, 0, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Columns and rows 1 and 14 form the frame, and the square from 2 to 13 within them is
            // the box's inside.
            const bool edge = x == 1 || y == 1 || x == size - 2 || y == size - 2;
            const bool inside = x > 1 && y > 1 && x < size - 2 && y < size - 2;
            pixels[y * size + x] = edge ? frame : inside ? paper : FXRGB(255, 255, 255);
        }
    }
    if (ticked) {
        // A tick: down from (4, 8) to (7, 11), then up to (12, 4), two pixels thick.
        auto dot = [&](int x, int y) {
            pixels[y * size + x] = tick;
            pixels[(y + 1) * size + x] = tick;
        };
        for (int x = 4; x <= 7; ++x)
            dot(x, 8 + (x - 4));
        // Integer division shapes the long stroke: x = 8, 9, 10, 11, 12 gives y = 10, 9, 7, 6, 4.
        // The dot also fills y + 1, so the step from 9 to 7 leaves no empty row between the
        // columns.
        for (int x = 8; x <= 12; ++x)
            dot(x, 11 - (x - 7) * 7 / 5);
    }
    return icon;
}

/// The element's value; false for an index the list does not have.
bool ValueAt(const ObsList<bool>* list, int index) { return index >= 0 && index < list->Count() && list->At(index); }

// One overload per widget class, as FXList and FXIconList each have their own getItemAt. The
// result is negative when the pointer is over no item, which the handlers test for.
int EventItem(FXList* widget, void* data)
{
    const auto* event = static_cast<const FXEvent*>(data);
    return widget->getItemAt(event->win_x, event->win_y);
}

int EventItem(FXIconList* widget, void* data)
{
    const auto* event = static_cast<const FXEvent*>(data);
    return widget->getItemAt(event->win_x, event->win_y);
}

} // namespace

// ---------------------------------------------------------------- toggle list

FXDEFMAP(Z3DToggleList) Z3DToggleListMap[] = {
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, Z3DToggleList::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, Z3DToggleList::onLeftBtnRelease),
};
FXIMPLEMENT(Z3DToggleList, FXIconList, Z3DToggleListMap, ARRAYNUMBER(Z3DToggleListMap))

Z3DToggleList::Z3DToggleList(ObsList<bool>* list, const List<String>& labels, FXComposite* parent,
                             FXSelector selector, FXuint options, FXint x, FXint y, FXint width, FXint height,
                             bool exclusive)
    : FXIconList(parent, nullptr, selector, options | 0x2C00C00u, x, y, width, height), list(list),
      exclusive(exclusive)
{
    list->AddObserver(this);
    checkedIcon = BoxIcon(getApp(), true);
    uncheckedIcon = BoxIcon(getApp(), false);
    // Items and elements are matched by index alone, so their counts must agree. Equal counts keep
    // the list's present values; otherwise Rebuild replaces them all with false.
    if (labels.Count() != list->Count()) {
        Rebuild(labels);
    } else {
        for (int i = 0; i < labels.Count(); ++i)
            appendItem(FXString(labels[i].CStr()), nullptr, IconFor(list->At(i)));
    }
}

Z3DToggleList::~Z3DToggleList() { list->RemoveObserver(this); }

void Z3DToggleList::create()
{
    FXIconList::create();
    // Both icons are created here by hand because the base class only reaches icons that items
    // already use. If every item starts unticked, the ticked icon would otherwise not exist on the
    // display when the first click needs it.
    checkedIcon->create();
    uncheckedIcon->create();
}

FXIcon* Z3DToggleList::IconFor(bool value) const { return value ? checkedIcon.get() : uncheckedIcon.get(); }

// Appends one item and one false element per label. It clears the list but not the widget's items,
// so a caller that already has items must remove them first.
void Z3DToggleList::Rebuild(const List<String>& labels)
{
    // While this is set, OnListChange leaves the items alone. Without it each Append below would
    // add a second, unlabelled item. It has to stay set past EndUpdate, whose notice would
    // otherwise refresh the icons again.
    rebuilding = true;
    list->BeginUpdate();
    list->Clear();
    for (const String& label : labels) {
        appendItem(FXString(label.CStr()), nullptr, uncheckedIcon.get());
        list->Append(false);
    }
    list->EndUpdate();
    rebuilding = false;
}

void Z3DToggleList::SetItems(ObsList<bool>*, const List<String>& labels)
{
    // The items must go here, since the notice for the list's Clear is ignored during Rebuild.
    clearItems();
    Rebuild(labels);
}

// The index is not checked, so it must be valid for both the list and the items. The icon is set
// directly because the rebuilding flag turns this widget's own notices off.
void Z3DToggleList::SetChecked(int index, bool value)
{
    rebuilding = true;
    list->BeginUpdate();
    (*list)[index] = value;
    setItemMiniIcon(index, IconFor(value));
    list->EndUpdate();
    rebuilding = false;
}

// Mirrors changes made to the list by others. Clearing and appending take effect at once, even
// inside a batch, because they change the number of items; icon changes for single elements wait
// for the end of the batch.
void Z3DToggleList::OnListChange(ObsList<bool>* changed, int kind, int index, const bool* value)
{
    switch (kind) {
    case ObsList<bool>::KIND_CLEAR:
        if (!rebuilding)
            clearItems();
        break;
    case ObsList<bool>::KIND_SET:
        if (!batch && !rebuilding && index >= 0 && index < getNumItems())
            setItemMiniIcon(index, IconFor(*value));
        break;
    case ObsList<bool>::KIND_APPEND:
        // The notice carries only a value, so an item added this way has an empty label.
        if (!rebuilding)
            appendItem(FXString(), nullptr, IconFor(*value));
        break;
    case ObsList<bool>::KIND_BEGIN_UPDATE: batch = true; break;
    case ObsList<bool>::KIND_END_UPDATE:
        batch = false;
        if (!rebuilding) {
            // Single changes were skipped during the batch, so every icon is set anew. ValueAt
            // gives false for items beyond the list's end, so they show as unticked.
            for (int i = 0; i < getNumItems(); ++i)
                setItemMiniIcon(i, IconFor(ValueAt(changed, i)));
        }
        break;
    default: break;
    }
}

// Only remembers the item; the flip waits for the release. Returning 1 without calling the base
// handler keeps the toolkit's own selection handling out of the click.
long Z3DToggleList::onLeftBtnPress(FXObject*, FXSelector, void* data)
{
    const int item = EventItem(this, data);
    if (item >= 0)
        pressed = item;
    return 1;
}

long Z3DToggleList::onLeftBtnRelease(FXObject*, FXSelector, void* data)
{
    if (exclusive) {
        // Clearing comes before the flip, so the flip below finds false and turns the item on. A
        // click on the item that is already set therefore leaves it set.
        for (int i = 0; i < list->Count(); ++i) {
            list->SetAt(i, false);
            if (i < getNumItems())
                setItemMiniIcon(i, uncheckedIcon.get());
        }
    }
    const int item = EventItem(this, data);
    // Press and release must hit the same item. The list may have become shorter in between, so
    // the index is compared with its count before use.
    if (pressed >= 0 && item == pressed && pressed < list->Count()) {
        list->SetAt(pressed, !list->At(pressed));
        pressed = -1;
    }
    return 1;
}

// ---------------------------------------------------------------- scroll toggle list

FXDEFMAP(Z3DScrollToggleList) Z3DScrollToggleListMap[] = {
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, Z3DScrollToggleList::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, Z3DScrollToggleList::onLeftBtnRelease),
};
FXIMPLEMENT(Z3DScrollToggleList, FXList, Z3DScrollToggleListMap, ARRAYNUMBER(Z3DScrollToggleListMap))

Z3DScrollToggleList::Z3DScrollToggleList(ObsList<bool>* list, const List<String>& labels, int rows,
                                         FXComposite* parent, FXSelector selector, FXuint options, FXint x, FXint y,
                                         FXint width, FXint height)
    : FXList(parent, nullptr, selector, options | 0x300C00u, x, y, width, height), list(list)
{
    list->AddObserver(this);
    checkedIcon = BoxIcon(getApp(), true);
    uncheckedIcon = BoxIcon(getApp(), false);
    // Unlike Z3DToggleList, this never resizes the list. A label without an element starts
    // unticked, and a click on it does nothing.
    for (int i = 0; i < labels.Count(); ++i)
        appendItem(FXString(labels[i].CStr()), IconFor(ValueAt(list, i)));
    // Equal counts take the scrolling branch: 5 labels with rows = 8 show all 5 without a
    // scroller, while 8 labels with rows = 8 keep the scroller visible.
    if (labels.Count() < rows) {
        setNumVisible(labels.Count());
        setScrollStyle(HSCROLLING_OFF | VSCROLLING_OFF);
        scrollMode = false;
    } else {
        setNumVisible(rows);
        setScrollStyle(HSCROLLING_OFF | VSCROLLER_ALWAYS);
        scrollMode = true;
        this->rows = rows;
    }
}

Z3DScrollToggleList::~Z3DScrollToggleList() { list->RemoveObserver(this); }

void Z3DScrollToggleList::create()
{
    FXList::create();
    // Creates the icon that no item uses yet as well, so that a later flip can show it.
    checkedIcon->create();
    uncheckedIcon->create();
}

FXIcon* Z3DScrollToggleList::IconFor(bool value) const
{
    return value ? checkedIcon.get() : uncheckedIcon.get();
}

FXint Z3DScrollToggleList::getContentWidth()
{
    // The toolkit's own measure places the items first.
    FXList::getContentWidth();
    // The content is as wide as its widest item, and 0 without items.
    FXint widest = 0;
    for (int i = 0; i < getNumItems(); ++i)
        widest = FXMAX(widest, getItemWidth(i));
    return widest;
}

FXint Z3DScrollToggleList::getContentHeight()
{
    FXList::getContentHeight();
    FXint total = 0;
    for (int i = 0; i < getNumItems(); ++i)
        total += getItemHeight(i);
    return total;
}

// The height that layouts ask for. In scroll mode it takes the first item's height for every row:
// 18 pixels and 6 rows give 108. An empty list returns 0, as there is no item 0 to measure.
FXint Z3DScrollToggleList::getDefaultHeight()
{
    if (!scrollMode)
        return getContentHeight();
    return getNumItems() > 0 ? getItemHeight(0) * rows : 0;
}

// Appending and clearing are not followed, so the items stay those made in the constructor, and
// the list should keep its length while the widget lives.
void Z3DScrollToggleList::OnListChange(ObsList<bool>* changed, int kind, int index, const bool* value)
{
    switch (kind) {
    case ObsList<bool>::KIND_SET:
        if (!batch && index >= 0 && index < getNumItems())
            setItemIcon(index, IconFor(*value));
        break;
    case ObsList<bool>::KIND_BEGIN_UPDATE: batch = true; break;
    case ObsList<bool>::KIND_END_UPDATE:
        batch = false;
        for (int i = 0; i < getNumItems(); ++i)
            setItemIcon(i, IconFor(ValueAt(changed, i)));
        break;
    default: break;
    }
}

long Z3DScrollToggleList::onLeftBtnPress(FXObject*, FXSelector, void* data)
{
    const int item = EventItem(this, data);
    if (item >= 0)
        pressed = item;
    return 1;
}

long Z3DScrollToggleList::onLeftBtnRelease(FXObject*, FXSelector, void* data)
{
    const int item = EventItem(this, data);
    if (pressed >= 0 && item == pressed && pressed < list->Count()) {
        // No icon is set here; that is left to OnListChange when the list reports the change.
        list->SetAt(pressed, !list->At(pressed));
        pressed = -1;
    }
    return 1;
}

// ---------------------------------------------------------------- group boxes

namespace {
// The title button sits over the placeholder title at a fixed place.
constexpr FXuint kTitleOptions = 0x10003Cu;
} // namespace

FXDEFMAP(Z3DCheckGroupBox) Z3DCheckGroupBoxMap[] = {
    FXMAPFUNC(SEL_COMMAND, Z3DCheckGroupBox::ID_CHANGED, Z3DCheckGroupBox::onCmdChanged),
};
FXIMPLEMENT(Z3DCheckGroupBox, FXGroupBox, Z3DCheckGroupBoxMap, ARRAYNUMBER(Z3DCheckGroupBoxMap))

Z3DCheckGroupBox::Z3DCheckGroupBox(ZTools::ObsValue<bool>* value, FXComposite* parent, const FXString& titleText,
                                   FXuint options, FXint x, FXint y, FXint width, FXint height, FXint padLeft,
                                   FXint padRight, FXint padTop, FXint padBottom, FXint hSpacing, FXint vSpacing)
    : FXGroupBox(parent, "xx", options, x, y, width, height, padLeft, padRight, padTop, padBottom, hSpacing,
                 vSpacing),
      value(value)
{
    // The button must exist before AddObserver, because OnChange uses title without a test. The
    // box is both parent and target, so a click arrives at onCmdChanged. The parent deletes the
    // button, and the destructor needs no delete.
    title = new Z3DCheckButton(this, titleText, this, ID_CHANGED, kTitleOptions, 6, 1, 0, 0, 2, 2, 2, 2);
    value->AddObserver(this, -1);
}

Z3DCheckGroupBox::~Z3DCheckGroupBox() { value->RemoveObserver(this); }

void Z3DCheckGroupBox::DisableTitle() { title->disable(); }
void Z3DCheckGroupBox::EnableTitle() { title->enable(); }

void Z3DCheckGroupBox::enable()
{
    FXGroupBox::enable();
    // The toolkit does not pass enabling on to children, so the title has to follow explicitly.
    // Other children of the box keep their own state, and the same holds for disable.
    title->enable();
}

void Z3DCheckGroupBox::disable()
{
    FXGroupBox::disable();
    title->disable();
}

// In FOX, setCheck sends no command unless asked to, so updating the title does not lead back into
// onCmdChanged.
void Z3DCheckGroupBox::OnChange(bool v, int) { title->setCheck(v ? TRUE : FALSE); }

long Z3DCheckGroupBox::onCmdChanged(FXObject*, FXSelector, void*)
{
    // Comparing with TRUE stores false for the toolkit's third, undecided check state too.
    value->Set(title->getCheck() == TRUE);
    return 1;
}

FXDEFMAP(Z3DRadioGroupBox) Z3DRadioGroupBoxMap[] = {
    FXMAPFUNC(SEL_COMMAND, Z3DRadioGroupBox::ID_CHANGED, Z3DRadioGroupBox::onCmdChanged),
};
FXIMPLEMENT(Z3DRadioGroupBox, FXGroupBox, Z3DRadioGroupBoxMap, ARRAYNUMBER(Z3DRadioGroupBoxMap))

Z3DRadioGroupBox::Z3DRadioGroupBox(ZTools::ObsValue<int>* value, int ownValue, FXComposite* parent,
                                   const FXString& titleText, FXuint options, FXint x, FXint y, FXint width,
                                   FXint height, FXint padLeft, FXint padRight, FXint padTop, FXint padBottom,
                                   FXint hSpacing, FXint vSpacing)
    : FXGroupBox(parent, "xx", options, x, y, width, height, padLeft, padRight, padTop, padBottom, hSpacing,
                 vSpacing),
      value(value), ownValue(ownValue)
{
    title = new Z3DRadioButton(this, titleText, this, ID_CHANGED, kTitleOptions, 6, 1, 0, 0, 2, 2, 2, 2);
    // Comes after the title is made, for OnChange uses it.
    value->AddObserver(this, -1);
}

Z3DRadioGroupBox::~Z3DRadioGroupBox() { value->RemoveObserver(this); }

void Z3DRadioGroupBox::DisableTitle() { title->disable(); }
void Z3DRadioGroupBox::EnableTitle() { title->enable(); }

void Z3DRadioGroupBox::enable()
{
    FXGroupBox::enable();
    title->enable();
}

void Z3DRadioGroupBox::disable()
{
    FXGroupBox::disable();
    title->disable();
}

// Several boxes can share one value, each with its own number. With boxes for 0, 1 and 2, a change
// to 1 checks the second title and unchecks the other two.
void Z3DRadioGroupBox::OnChange(int v, int) { title->setCheck(v == ownValue ? TRUE : FALSE); }

long Z3DRadioGroupBox::onCmdChanged(FXObject*, FXSelector, void*)
{
    // Writes this box's number whatever the button's state, so clicking a chosen title cannot
    // leave the value without a choice. Other boxes on the same value uncheck themselves in their
    // OnChange.
    value->Set(ownValue);
    return 1;
}

// ---------------------------------------------------------------- slider

FXDEFMAP(Z3DSlider) Z3DSliderMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, Z3DSlider::onPaint),
};
FXIMPLEMENT(Z3DSlider, FXSlider, Z3DSliderMap, ARRAYNUMBER(Z3DSliderMap))

bool Z3DSlider::Doubled()
{
    // The static keeps the first answer, so head size, default size and painting agree for every
    // slider; a later change of the setting has no effect until the next run.
    static const bool doubled = ReadDoubleSizeSetting();
    return doubled;
}

Z3DSlider::Z3DSlider(FXComposite* parent, FXObject* target, FXSelector selector, FXuint options, FXint x, FXint y,
                     FXint width, FXint height, FXint padLeft, FXint padRight, FXint padTop, FXint padBottom)
    : FXSlider(parent, target, selector, options, x, y, width, height, padLeft, padRight, padTop, padBottom)
{
    setHeadSize(Doubled() ? 40 : 20);
}

FXint Z3DSlider::getDefaultWidth()
{
    const bool vertical = (options & SLIDER_VERTICAL) != 0;
    // The head is half as thick across the slider as it is long. The added 4 or 8 is twice the
    // inset used in onPaint, so a vertical slider of default width with a head of 20 asks for 10 +
    // 4 plus border and padding, and the groove is left exactly 10 wide.
    return (vertical ? headsize / 2 : headsize) + (Doubled() ? 8 : 4) + 2 * border + padleft + padright;
}

FXint Z3DSlider::getDefaultHeight()
{
    const bool vertical = (options & SLIDER_VERTICAL) != 0;
    return (vertical ? headsize : headsize / 2) + (Doubled() ? 8 : 4) + 2 * border + padtop + padbottom;
}

// Replaces the base class's painting entirely, so tick marks asked for in the options are not
// drawn. Each step paints over the one before: background, frame, sunken edge, stippled groove and
// lastly the head.
long Z3DSlider::onPaint(FXObject*, FXSelector, void* data)
{
    auto* event = static_cast<FXEvent*>(data);
    FXDCWindow dc(this, event);
    dc.setForeground(backColor);
    dc.fillRectangle(0, 0, width, height);
    drawFrame(dc, 0, 0, width, height);

    const FXint left = border + padleft, top = border + padtop;
    const FXint innerWidth = width - 2 * border - padleft - padright;
    const FXint innerHeight = height - 2 * border - padtop - padbottom;
    drawSunkenRectangle(dc, left, top, innerWidth, innerHeight);
    const FXint inset = Doubled() ? 4 : 2;
    const FXint grooveX = left + inset, grooveY = top + inset;
    const FXint grooveWidth = innerWidth - 2 * inset, grooveHeight = innerHeight - 2 * inset;
    dc.setStipple(STIPPLE_GRAY);
    dc.setFillStyle(FILL_OPAQUESTIPPLED);
    dc.setForeground(slotColor);
    dc.setBackground(baseColor);
    dc.fillRectangle(grooveX, grooveY, grooveWidth, grooveHeight);
    // Has to be reset before the head is drawn, or the head would be filled with the groove's
    // stipple.
    dc.setFillStyle(FILL_SOLID);

    // A disabled slider shows an empty groove. The head's place along the slider is headpos, kept
    // by the base class; across it, the head fills the groove.
    if (isEnabled()) {
        const bool vertical = (options & SLIDER_VERTICAL) != 0;
        const FXint hx = vertical ? grooveX : headpos;
        const FXint hy = vertical ? headpos : grooveY;
        const FXint hw = vertical ? grooveWidth : headsize;
        const FXint hh = vertical ? headsize : grooveHeight;
        dc.setForeground(baseColor);
        dc.fillRectangle(hx, hy, hw, hh);
        drawRaisedRectangle(dc, hx, hy, hw, hh);
        // A dark line with a light one beside it looks like a notch in the middle of the head. For
        // a horizontal head of 20 at x = 50 they fall at x = 60 and 61. Both stop one pixel short
        // of the head's ends, which keeps the raised edge whole.
        dc.setForeground(shadowColor);
        if (vertical)
            dc.drawLine(hx + 1, hy + hh / 2, hx + hw - 2, hy + hh / 2);
        else
            dc.drawLine(hx + hw / 2, hy + 1, hx + hw / 2, hy + hh - 2);
        dc.setForeground(hiliteColor);
        if (vertical)
            dc.drawLine(hx + 1, hy + hh / 2 + 1, hx + hw - 2, hy + hh / 2 + 1);
        else
            dc.drawLine(hx + hw / 2 + 1, hy + 1, hx + hw / 2 + 1, hy + hh - 2);
    }
    return 1;
}
