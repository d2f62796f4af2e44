/*
 * Shows a fatigue load schedule as a tree and keeps the two in step while the user edits it. The
 * view owns a copy of the schedule, and each tree item carries a raw pointer to one of its events,
 * so a structural command changes both the event list and the items. The tree reports its
 * selection to onTreeSelection, which records the selected item and event, sets the buttons and
 * passes the message on to the owner. The button commands then work on that recorded pair. New
 * items start out as complete; Validate brings texts and warning icons up to date.
 */
#include "gui/dialogs/materials/LoadScheduleView.h"

#include "gui/dialogs/materials/LoadingIcons.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/Icons.h"
#include "gui/framework/UiText.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEvent.h"

using namespace FX;
using ZTools::FatigueLoadSchedule;
using ZTools::LoadEvent;

// ---------------------------------------------------------------- item

FXIMPLEMENT(LoadScheduleViewItem, FXTreeItem, nullptr, 0)

LoadScheduleViewItem::LoadScheduleViewItem(const FXString& text, FXIcon* kindIcon, FXIcon* warningIcon,
                                           LoadEvent* event)
    : FXTreeItem(text, kindIcon, kindIcon, event), kindIcon(kindIcon), warningIcon(warningIcon)
{
}

// Both icons are set because a tree item draws one or the other depending on whether it is open.
// Nothing is repainted here; Validate asks the tree for that once, after its whole pass.
void LoadScheduleViewItem::SetComplete(bool value)
{
    complete = value;
    FXIcon* icon = value ? kindIcon : warningIcon;
    setOpenIcon(icon);
    setClosedIcon(icon);
}

// ---------------------------------------------------------------- view

const FXColor LoadScheduleView::kKindColors[kKindCount] = {
    FXRGB(255, 0, 0),   FXRGB(0, 175, 0),     FXRGB(255, 175, 0), FXRGB(165, 0, 255),
    FXRGB(0, 200, 200), FXRGB(0, 165, 255),   FXRGB(255, 0, 180), FXRGB(0, 0, 255),
    FXRGB(0, 128, 0),   FXRGB(255, 220, 0),   FXRGB(100, 100, 100),
};

// The three tree messages share one handler, which treats everything but SEL_SELECTED as the loss
// of the selection.
FXDEFMAP(LoadScheduleView) LoadScheduleViewMap[] = {
    FXMAPFUNC(SEL_SELECTED, LoadScheduleView::ID_TREE, LoadScheduleView::onTreeSelection),
    FXMAPFUNC(SEL_DESELECTED, LoadScheduleView::ID_TREE, LoadScheduleView::onTreeSelection),
    FXMAPFUNC(SEL_DELETED, LoadScheduleView::ID_TREE, LoadScheduleView::onTreeSelection),
    FXMAPFUNC(SEL_COMMAND, LoadScheduleView::ID_ADD, LoadScheduleView::onCmdAdd),
    FXMAPFUNC(SEL_COMMAND, LoadScheduleView::ID_DELETE, LoadScheduleView::onCmdDelete),
    FXMAPFUNC(SEL_COMMAND, LoadScheduleView::ID_DUPLICATE, LoadScheduleView::onCmdDuplicate),
    FXMAPFUNC(SEL_COMMAND, LoadScheduleView::ID_MOVE_UP, LoadScheduleView::onCmdMoveUp),
    FXMAPFUNC(SEL_COMMAND, LoadScheduleView::ID_MOVE_DOWN, LoadScheduleView::onCmdMoveDown),
    FXMAPFUNC(SEL_COMMAND, LoadScheduleView::ID_MOVE_OUT, LoadScheduleView::onCmdMoveOut),
    FXMAPFUNC(SEL_COMMAND, LoadScheduleView::ID_MOVE_IN, LoadScheduleView::onCmdMoveIn),
    FXMAPFUNC(SEL_COMMAND, LoadScheduleView::ID_RELABEL, LoadScheduleView::onCmdRelabel),
};

FXIMPLEMENT(LoadScheduleView, FXPacker, LoadScheduleViewMap, ARRAYNUMBER(LoadScheduleViewMap))

LoadScheduleView::LoadScheduleView() = default;

// The icons are made before the buttons, which take plain pointers to them while the view keeps
// the ownership.
LoadScheduleView::LoadScheduleView(FXComposite* parent, FXObject* owner, FXSelector message, FXuint options,
                                   FXint x, FXint y, FXint width, FXint height, FXint padLeft, FXint padRight,
                                   FXint padTop, FXint padBottom, FXint hSpacing, FXint vSpacing)
    : FXPacker(parent, options, x, y, width, height, padLeft, padRight, padTop, padBottom, hSpacing, vSpacing)
{
    setTarget(owner);
    setSelector(message);
    FXApp* app = getApp();
    moveUpIcon = std::make_unique<Z3DGIFIcon>(app, kMoveUpGif);
    moveDownIcon = std::make_unique<Z3DGIFIcon>(app, kMoveDownGif);
    moveOutIcon = std::make_unique<Z3DGIFIcon>(app, kMoveOutGif);
    moveInIcon = std::make_unique<Z3DGIFIcon>(app, kMoveInGif);
    warningIcon = std::make_unique<Z3DGIFIcon>(app, kWarningGif);
    // One icon per colour, in table order, so that an event's KindIndex picks its colour directly.
    for (FXColor color : kKindColors)
        kindIcons.Append(std::make_unique<Z3DSolidIcon>(app, color, 0, 16, 16));

    auto* treeFrame = new FXVerticalFrame(this, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_SIDE_TOP, 0, 0,
                                          0, 0, 0, 0, 0, 0, 4, 4);
    tree = new FXTreeList(treeFrame, this, ID_TREE,
                          TREELIST_SINGLESELECT | TREELIST_SHOWS_LINES | TREELIST_SHOWS_BOXES | TREELIST_ROOT_BOXES |
                              LAYOUT_FILL_X);
    tree->setNumVisible(10);

    auto* buttons = new FXHorizontalFrame(this, LAYOUT_FILL_X | LAYOUT_SIDE_TOP, 0, 0, 0, 0, DEFAULT_SPACING,
                                          DEFAULT_SPACING, DEFAULT_SPACING, DEFAULT_SPACING, 4, 4);
    const FXuint textButton = FXuint(BUTTON_NORMAL) | LAYOUT_FILL_Y;
    addButton = new FXButton(buttons, UiLabel("Add"), nullptr, this, ID_ADD, textButton, 0, 0, 0, 0, 8, 8, 2, 2);
    deleteButton =
        new FXButton(buttons, UiLabel("Delete"), nullptr, this, ID_DELETE, textButton, 0, 0, 0, 0, 8, 8, 2, 2);
    duplicateButton =
        new FXButton(buttons, UiLabel("Duplicate"), nullptr, this, ID_DUPLICATE, textButton, 0, 0, 0, 0, 8, 8, 2, 2);
    auto* moves = new FXHorizontalFrame(buttons, LAYOUT_RIGHT | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    const FXuint iconButton = BUTTON_NORMAL;
    moveUpButton = new FXButton(moves, FXString(), moveUpIcon.get(), this, ID_MOVE_UP, iconButton, 0, 0, 0, 0, 2, 2,
                                2, 2);
    moveDownButton = new FXButton(moves, FXString(), moveDownIcon.get(), this, ID_MOVE_DOWN, iconButton, 0, 0, 0, 0,
                                  2, 2, 2, 2);
    moveOutButton = new FXButton(moves, FXString(), moveOutIcon.get(), this, ID_MOVE_OUT, iconButton, 0, 0, 0, 0, 2,
                                 2, 2, 2);
    moveInButton =
        new FXButton(moves, FXString(), moveInIcon.get(), this, ID_MOVE_IN, iconButton, 0, 0, 0, 0, 2, 2, 2, 2);
    // Comes last because it reaches through every button pointer.
    UpdateButtons(nullptr);
}

// The tree's items point at the icons and the schedule's events: the
// widgets go first.
LoadScheduleView::~LoadScheduleView()
{
    // Left to the base class destructor, the children would be deleted only after this class's
    // members, the icons and the schedule among them, were gone.
    DeleteChildren(this);
}

// The base call creates the child widgets. The warning and colour icons are created here as well,
// since an item can switch to one of them long after the tree itself was created.
void LoadScheduleView::create()
{
    FXPacker::create();
    warningIcon->create();
    for (const std::unique_ptr<FXIcon>& icon : kindIcons)
        icon->create();
}

// With this default the Add button does nothing, as onCmdAdd stops at a null event.
std::unique_ptr<LoadEvent> LoadScheduleView::NewEvent(int)
{
    return nullptr;
}

// The recorded selection is dropped first, because replacing the schedule destroys the event it
// points at. The old tree items also point into the old copy until Rebuild clears them, so nothing
// may read them in between.
void LoadScheduleView::SetSchedule(const FatigueLoadSchedule& given)
{
    ForgetSelection();
    schedule = std::make_unique<FatigueLoadSchedule>(given);
    Rebuild();
}

// Clears only the view's own record and the buttons. The tree's selection is left as it is and the
// owner hears nothing; callers that want the owner told call Notify beforehand.
void LoadScheduleView::ForgetSelection()
{
    selectedItem = nullptr;
    selectedEvent = nullptr;
    UpdateButtons(nullptr);
}

// The root event has no parent, so it can receive children but cannot be deleted, duplicated or
// moved. The null test inside child also guards the calls on event further down.
void LoadScheduleView::UpdateButtons(const LoadEvent* event)
{
    auto set = [](FXButton* button, bool on) {
        if (on)
            button->enable();
        else
            button->disable();
    };
    const bool child = event != nullptr && event->parent != nullptr;
    set(addButton, event != nullptr && event->IsContainer());
    set(deleteButton, child);
    set(duplicateButton, child);
    set(moveUpButton, child && event->HasPrev());
    set(moveDownButton, child && event->HasNext());
    // Paired events (low-cycle, high-cycle, resonance) answer false: they
    // stay with their pair.
    set(moveOutButton, child && event->CanMoveOut());
    set(moveInButton, child && event->CanMoveIntoNext());
}

// A kind index outside the colour table gives an item without a colour icon rather than a read
// past the list.
LoadScheduleViewItem* LoadScheduleView::MakeItem(LoadEvent* event)
{
    const int index = event->KindIndex();
    FXIcon* icon = index >= 0 && index < kindIcons.Count() ? kindIcons[index].get() : nullptr;
    return new LoadScheduleViewItem(FXString(event->Describe().CStr()), icon, warningIcon.get(), event);
}

// Each item is marked open while it still has no children, so those added by the recursive call
// are visible at once. The items follow the order of the event's child list, which the move
// commands rely on.
void LoadScheduleView::AddChildItems(LoadEvent* event, FXTreeItem* item)
{
    for (const std::unique_ptr<LoadEvent>& child : event->children) {
        LoadScheduleViewItem* childItem = MakeItem(child.get());
        tree->appendItem(item, childItem);
        tree->expandTree(childItem);
        AddChildItems(child.get(), childItem);
    }
}

// Without a schedule or a root the tree simply stays empty. Every item made here counts as
// complete until Validate has looked at its event.
void LoadScheduleView::Rebuild()
{
    tree->clearItems();
    if (!schedule || !schedule->root)
        return;
    LoadScheduleViewItem* rootItem = MakeItem(schedule->root.get());
    tree->appendItem(nullptr, rootItem);
    tree->expandTree(rootItem);
    AddChildItems(schedule->root.get(), rootItem);
}

// The walk does not stop at the first incomplete event, since the later items need their text and
// icon refreshed too. For a root with children A (holding A1 and A2) and B it visits root, A, A1,
// A2, B: A2 has no next sibling, so it climbs to A and steps to B; from B it climbs past the root
// and ends. An empty tree gives true.
bool LoadScheduleView::Validate()
{
    bool allComplete = true;
    bool iconChanged = false;
    FXTreeItem* item = tree->getFirstItem();
    while (item) {
        auto* eventItem = static_cast<LoadScheduleViewItem*>(item);
        const LoadEvent* event = eventItem->Event();
        const FXString text(event->Describe().CStr());
        if (text != eventItem->getText())
            tree->setItemText(eventItem, text);
        const bool complete = event->IsComplete();
        allComplete = allComplete && complete;
        // The item remembers what it last showed, so an icon is switched, and the tree repainted,
        // only on a real change.
        if (complete != eventItem->complete) {
            eventItem->SetComplete(complete);
            iconChanged = true;
        }
        // Depth first: the first child, else the next sibling of the item or
        // of its nearest ancestor that has one.
        if (item->getFirst()) {
            item = item->getFirst();
            continue;
        }
        while (item && !item->getNext())
            item = item->getParent();
        if (item)
            item = item->getNext();
    }
    if (iconChanged)
        tree->update();
    return allComplete;
}

// Sends the given message type under the view's own selector with the item as data. Without a
// target it does nothing.
void LoadScheduleView::Notify(FXuint type, FXTreeItem* item)
{
    if (getTarget())
        getTarget()->tryHandle(this, FXSEL(type, getSelector()), item);
}

// The order differs by case. On selection the record is set before the owner is told, so
// SelectedEvent already gives the new event. On deselection the owner is told first, while
// SelectedEvent still names the event being left, and only then is the record cleared.
long LoadScheduleView::onTreeSelection(FXObject*, FXSelector selector, void* data)
{
    if (grabbed())
        ungrab();
    auto* item = static_cast<FXTreeItem*>(data);
    if (FXSELTYPE(selector) == SEL_SELECTED) {
        selectedItem = static_cast<LoadScheduleViewItem*>(item);
        selectedEvent = selectedItem ? selectedItem->Event() : nullptr;
        UpdateButtons(selectedEvent);
        Notify(SEL_SELECTED, item);
    } else {
        Notify(SEL_DESELECTED, item);
        ForgetSelection();
    }
    return 1;
}

// The item is built from the raw pointer while the local still owns the event; moving the
// unique_ptr later leaves the event at the same address, so the item's pointer stays valid.
long LoadScheduleView::onCmdAdd(FXObject*, FXSelector, void*)
{
    if (!selectedEvent || !selectedEvent->IsContainer())
        return 1;
    std::unique_ptr<LoadEvent> event = NewEvent(selectedEvent->kind);
    if (!event)
        return 1;
    LoadScheduleViewItem* item = MakeItem(event.get());
    tree->appendItem(selectedItem, item);
    if (!event->IsComplete())
        item->SetComplete(false);
    tree->expandTree(item);
    tree->expandTree(selectedItem);
    // This must come before the selection is killed: that sends a deselection back to
    // onTreeSelection, which sets selectedEvent and selectedItem to null.
    selectedEvent->AppendChild(std::move(event));
    // The owner hears the old item's deselection, then the new one's selection.
    tree->killSelection(TRUE);
    tree->setCurrentItem(item);
    tree->selectItem(item, TRUE);
    return 1;
}

// Item and event are kept in locals because ForgetSelection clears the members. The item is
// removed without notification, as the owner has already been told, and before its event, so no
// item is left pointing at a removed one.
long LoadScheduleView::onCmdDelete(FXObject*, FXSelector, void*)
{
    if (!selectedEvent || !selectedEvent->parent)
        return 1;
    LoadScheduleViewItem* item = selectedItem;
    LoadEvent* event = selectedEvent;
    // The owner stops editing the event before it is destroyed.
    Notify(SEL_DESELECTED, item);
    ForgetSelection();
    tree->removeItem(item, FALSE);
    event->RemoveFromParent();
    return 1;
}

// The copy's item goes in front of the selected one, and the selection stays on the original. The
// raw pointer is taken early because the unique_ptr is empty once InsertChild has received it.
long LoadScheduleView::onCmdDuplicate(FXObject*, FXSelector, void*)
{
    if (!selectedEvent || !selectedEvent->parent)
        return 1;
    std::unique_ptr<LoadEvent> copy = selectedEvent->Clone();
    LoadEvent* event = copy.get();
    LoadScheduleViewItem* item = MakeItem(event);
    tree->insertItem(selectedItem, selectedItem->getParent(), item, FALSE);
    tree->expandTree(item);
    selectedEvent->parent->InsertChild(std::move(copy), selectedEvent);
    AddChildItems(event, item);
    return 1;
}

// moveItem places its third argument in front of its first. With A, B, C and C selected, C goes in
// front of B, giving A, C, B. The previous item is the right neighbour only because the items
// mirror the event order.
long LoadScheduleView::onCmdMoveUp(FXObject*, FXSelector, void*)
{
    if (!selectedEvent || !selectedEvent->HasPrev())
        return 1;
    selectedEvent->MoveUp();
    tree->moveItem(selectedItem->getPrev(), selectedItem->getParent(), selectedItem);
    UpdateButtons(selectedEvent);
    return 1;
}

// Here the next item is moved in front of the selected one, which has the same effect: with A, B,
// C and A selected, B goes in front of A, giving B, A, C.
long LoadScheduleView::onCmdMoveDown(FXObject*, FXSelector, void*)
{
    if (!selectedEvent || !selectedEvent->HasNext())
        return 1;
    selectedEvent->MoveDown();
    tree->moveItem(selectedItem, selectedItem->getParent(), selectedItem->getNext());
    UpdateButtons(selectedEvent);
    return 1;
}

// The item needs a grandparent, so direct children of the root stay where they are. The event
// moves first and its parent is compared afterwards, so the tree follows only a move that really
// happened.
long LoadScheduleView::onCmdMoveOut(FXObject*, FXSelector, void*)
{
    if (!selectedEvent || !selectedItem->getParent() || !selectedItem->getParent()->getParent())
        return 1;
    const LoadEvent* oldParent = selectedEvent->parent;
    selectedEvent->MoveOut();
    // A paired event refuses to leave its pair; its item stays too.
    if (selectedEvent->parent == oldParent)
        return 1;
    // The item lands directly behind its former parent. From root(G(x, y), H), moving x out gives
    // root(G(y), x, H); if G is the last child, getNext is null and x goes to the end.
    FXTreeItem* parentItem = selectedItem->getParent();
    tree->moveItem(parentItem->getNext(), parentItem->getParent(), selectedItem);
    UpdateButtons(selectedEvent);
    return 1;
}

// The target is the nearest later sibling that is a container, not necessarily the direct
// neighbour: with e, f, G and e selected, e passes over the plain event f and enters G.
long LoadScheduleView::onCmdMoveIn(FXObject*, FXSelector, void*)
{
    if (!selectedEvent || !selectedEvent->CanMoveIntoNext())
        return 1;
    // The group and its item are found before either structure changes.
    LoadEvent* group = nullptr;
    const LoadEvent* parent = selectedEvent->parent;
    for (int j = selectedEvent->IndexInParent() + 1; j < parent->children.Count(); ++j) {
        if (parent->children[j]->IsContainer()) {
            group = parent->children[j].get();
            break;
        }
    }
    // The group's item is found by its event pointer among the later siblings, since item and
    // event share no other key.
    FXTreeItem* groupItem = selectedItem->getNext();
    while (groupItem && groupItem->getData() != group)
        groupItem = groupItem->getNext();
    if (!group || !groupItem)
        return 1;
    selectedEvent->MoveIntoNext();
    // The tree is touched only if the event really ended up in the group found above.
    if (selectedEvent->parent != group)
        return 1;
    // The item becomes the group's first child; in an empty group getFirst is null and it is
    // simply appended.
    tree->moveItem(groupItem->getFirst(), groupItem, selectedItem);
    tree->expandTree(groupItem);
    UpdateButtons(selectedEvent);
    return 1;
}

// Refreshes the text of the selected item only. Its icon is left to Validate.
long LoadScheduleView::onCmdRelabel(FXObject*, FXSelector, void*)
{
    if (selectedItem && selectedEvent)
        tree->setItemText(selectedItem, FXString(selectedEvent->Describe().CStr()));
    return 1;
}
