/*
 * Shows the history tree and opens the popup menu that fits its current item. Expanding an item
 * leads to Rebuild, which refreshes from the root and so fills the newly opened branch. A right
 * press goes through the ID_POST and ID_UNPOST commands, which share the posted pane, the mouse
 * grab and the active flag. The window edits nothing itself: menu commands go straight to the
 * parent, which must call Rebuild after changing the history.
 */
#include "gui/dialogs/sif/GrowthHistTreeWindow.h"

using namespace FX;

namespace ZTools {

FXDEFMAP(GrowthHistTreeWindow) GrowthHistTreeWindowMap[] = {
    FXMAPFUNC(SEL_EXPANDED, GrowthHistTreeWindow::ID_TREE, GrowthHistTreeWindow::onTreeExpanded),
    FXMAPFUNC(SEL_RIGHTBUTTONPRESS, GrowthHistTreeWindow::ID_TREE, GrowthHistTreeWindow::onTreeRightPress),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, GrowthHistTreeWindow::ID_TREE, GrowthHistTreeWindow::onTreeButtonRelease),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, GrowthHistTreeWindow::ID_TREE, GrowthHistTreeWindow::onTreeButtonRelease),
    FXMAPFUNC(SEL_COMMAND, FXWindow::ID_POST, GrowthHistTreeWindow::onCmdPost),
    FXMAPFUNC(SEL_COMMAND, FXWindow::ID_UNPOST, GrowthHistTreeWindow::onCmdUnpost),
};

FXIMPLEMENT(GrowthHistTreeWindow, FXPacker, GrowthHistTreeWindowMap, ARRAYNUMBER(GrowthHistTreeWindowMap))

GrowthHistTreeWindow::GrowthHistTreeWindow(CrackGrowthData* data, FXComposite* parent, FXuint options, FXint x,
                                           FXint y, FXint width, FXint height)
    : FXPacker(parent, options | FRAME_SUNKEN | FRAME_THICK, x, y, width, height, 0, 0, 0, 0, 4, 4), data(data)
{
    tree = new FXTreeList(this, this, ID_TREE,
                          TREELIST_SHOWS_LINES | TREELIST_SHOWS_BOXES | TREELIST_ROOT_BOXES | LAYOUT_FILL);
    // The root starts collapsed and without children; its first expansion fills it through
    // onTreeExpanded.
    root = new TopLevelTreeItem(tree, data);
    tree->appendItem(nullptr, root);

    using Ids = GrowthHistCommandIds;
    // The commands bypass this window, so the parent has to handle the GrowthHistCommandIds values
    // itself.
    FXObject* target = getParent();
    topPane = new FXMenuPane(this);
    new FXMenuCommand(topPane, "Edit Start Condition...", nullptr, target, Ids::ID_START_CONDITION);
    stepsPane = new FXMenuPane(this);
    new FXMenuCommand(stepsPane, "Add One File...", nullptr, target, Ids::ID_ADD_ONE_FILE);
    new FXMenuCommand(stepsPane, "Add File List...", nullptr, target, Ids::ID_ADD_FILE_LIST);
    stepPane = new FXMenuPane(this);
    new FXMenuCommand(stepPane, "Add Front...", nullptr, target, Ids::ID_ADD_FRONT);
    new FXMenuSeparator(stepPane);
    new FXMenuCommand(stepPane, "Delete Crack Step...", nullptr, target, Ids::ID_DELETE_STEP);
    new FXMenuSeparator(stepPane);
    // Kept as a member, like the other move commands, because onCmdPost enables or disables it for
    // the item at hand.
    stepUp = new FXMenuCommand(stepPane, "Move Up", nullptr, target, Ids::ID_STEP_UP);
    stepDown = new FXMenuCommand(stepPane, "Move Down", nullptr, target, Ids::ID_STEP_DOWN);
    frontPane = new FXMenuPane(this);
    new FXMenuCommand(frontPane, "Delete Crack Front...", nullptr, target, Ids::ID_DELETE_FRONT);
    new FXMenuSeparator(frontPane);
    frontUp = new FXMenuCommand(frontPane, "Move Up", nullptr, target, Ids::ID_FRONT_UP);
    frontDown = new FXMenuCommand(frontPane, "Move Down", nullptr, target, Ids::ID_FRONT_DOWN);
    enable();
}

GrowthHistTreeWindow::~GrowthHistTreeWindow()
{
    // Menu panes are shells under the root window, not children of this packer, so its destructor
    // would not delete them.
    delete topPane;
    delete stepsPane;
    delete stepPane;
    delete frontPane;
}

void GrowthHistTreeWindow::create()
{
    // For the same reason the packer's create does not reach the panes, and each needs its own
    // call.
    FXPacker::create();
    for (FXMenuPane* pane : {topPane, stepsPane, stepPane, frontPane})
        pane->create();
}

int GrowthHistTreeWindow::SelectedStep() const
{
    const auto* step = dynamic_cast<const StepTreeItem*>(tree->getCurrentItem());
    return step ? step->Step() : -1;
}

void GrowthHistTreeWindow::SelectedFront(int& step, int& front) const
{
    const auto* item = dynamic_cast<const FrontTreeItem*>(tree->getCurrentItem());
    step = item ? item->Step() : -1;
    front = item ? item->Front() : -1;
}

void GrowthHistTreeWindow::Rebuild()
{
    // A rebuild can come from a menu command while the popup's mouse grab is held; unless
    // released, clicks would keep going to this window.
    if (grabbed())
        ungrab();
    root->Refresh();
}

long GrowthHistTreeWindow::onTreeExpanded(FXObject*, FXSelector, void* ptr)
{
    // Refresh skips collapsed items, so the flag must be set before the rebuild for the new branch
    // to be filled.
    if (auto* item = static_cast<FXTreeItem*>(ptr))
        item->setExpanded(true);
    Rebuild();
    return 1;
}

long GrowthHistTreeWindow::onTreeRightPress(FXObject*, FXSelector, void*)
{
    // A press toggles: FLAG_ACTIVE, set by onCmdPost and cleared by onCmdUnpost, tells which of
    // the two is due.
    handle(this, FXSEL(SEL_COMMAND, isActive() ? ID_UNPOST : ID_POST), nullptr);
    return 1;
}

long GrowthHistTreeWindow::onTreeButtonRelease(FXObject*, FXSelector, void*)
{
    handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), nullptr);
    return 1;
}

long GrowthHistTreeWindow::onCmdPost(FXObject*, FXSelector, void*)
{
    // onCmdUnpost clears posted only if the pane is still shown, so a pane that has closed by
    // itself may remain recorded; hence both tests.
    if (!posted || !posted->shown()) {
        // The current item decides the menu, not the item under the pointer.
        auto* item = dynamic_cast<GrowthTreeItem*>(tree->getCurrentItem());
        if (!item)
            return 1;
        FXMenuPane* pane = nullptr;
        FXMenuCommand* up = nullptr;
        FXMenuCommand* down = nullptr;
        switch (item->kind) {
        case GrowthTreeItem::TOP_LEVEL: pane = topPane; break;
        case GrowthTreeItem::STEPS_LIST: pane = stepsPane; break;
        case GrowthTreeItem::STEP:
            pane = stepPane;
            up = stepUp;
            down = stepDown;
            break;
        case GrowthTreeItem::FRONT:
            pane = frontPane;
            up = frontUp;
            down = frontDown;
            break;
        default: return 1;
        }
        if (up) {
            // The neighbours within the item's own list: the steps of the
            // history, or the fronts of the front's step.
            int index = SelectedStep(), count = data->steps.Count();
            if (item->kind == GrowthTreeItem::FRONT) {
                // For a front item SelectedStep gave -1; SelectedFront replaces it with the front
                // index, while count still holds the number of steps and bounds the step before it
                // becomes the number of fronts.
                int step = -1;
                SelectedFront(step, index);
                count = step >= 0 && step < count ? data->steps[step].fronts.Count() : 0;
            }
            // With three entries, index 0 allows only down, 1 allows both and 2 only up; a single
            // entry allows neither.
            index > 0 ? up->enable() : up->disable();
            index >= 0 && index < count - 1 ? down->enable() : down->disable();
        }
        posted = pane;
        FXint x = 0, y = 0;
        FXuint buttons = 0;
        getRoot()->getCursorPosition(x, y, buttons);
        pane->popup(this, x + 1, y + 1);
        if (!grabbed())
            grab();
    }
    flags |= FLAG_ACTIVE;
    flags &= ~FLAG_UPDATE;
    update();
    return 1;
}

long GrowthHistTreeWindow::onCmdUnpost(FXObject*, FXSelector, void*)
{
    if (posted && posted->shown()) {
        posted->popdown();
        if (grabbed())
            ungrab();
        posted = nullptr;
    }
    flags &= ~FLAG_ACTIVE;
    flags |= FLAG_UPDATE;
    update();
    return 1;
}

} // namespace ZTools
