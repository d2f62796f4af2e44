/*
 * Runs multi-page wizards in two forms: Z3DWizard switches pages inside one dialog, while
 * Z3DVsWizard gives each page its own dialog. Both keep the pages as a graph, in which an entry
 * names its possible successors, and `path` as the stack of visited pages with the current one
 * last. Going forward writes pending edits, checks the page, calls its OnNext and pushes the
 * successor; going back calls OnBack and pops. Pages have to be registered as they are built,
 * because registration works on the newest one.
 */
#include "gui/framework/Wizard.h"

#include "gui/framework/FilePanel.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/TopLevels.h"
#include "gui/framework/UiText.h"
#include "gui/framework/BuiltinImages.h"
#include "gui/framework/Icons.h"

using namespace FX;
using ZTools::List;
using ZTools::String;

namespace {

// The cast comes first so that flags from different enumerations are combined as unsigned values.
constexpr FXuint kButtonFrame = FXuint(FRAME_RAISED) | FRAME_THICK | LAYOUT_RIGHT;


// Whether a label is the translated "Next" or "&Next", the labels that show the Next icon.
bool IsNextLabel(const String& text)
{
    // Each result is copied into a String at once, since the pointer UiText returns lasts only
    // until its next two calls.
    return text == String(UiText("Next")) || text == String(UiText("&Next"));
}

// A page is terminal when its first successor name is empty (or it has none).
template <class Item>
bool Terminal(const Item& item)
{
    // In a branching page an empty name may therefore stand at any index but 0; at 0 it would make
    // the whole page terminal.
    return item.successors.Count() == 0 || item.successors[0].Length() == 0;
}

/// Whether the page's forward button is offered: a complete page, or one
/// with a typed value not yet written, which the button writes and then judges.
bool PageCanGoOn(Z3DDialogPanel* panel)
{
    return panel->IsComplete() || HasPendingEdits(panel);
}

void SetButtonIcon(FXButton* button, FXIcon* icon)
{
    // A button that already has its window will not create a new icon by itself, so the icon is
    // created here. Before that, the button's own create does it.
    if (icon && button->id() && !icon->id())
        icon->create();
    button->setIcon(icon);
}

// The row at the bottom of a wizard: hint left, buttons right.
struct ButtonRow {
    FXLabel* hint;
    FXHorizontalFrame* buttons;
};

ButtonRow MakeButtonRow(FXComposite* parent, int padBottom)
{
    // The packer hands out space in child order, so this row must be made before the separator and
    // the page area: it takes the bottom edge, the separator lies above it, and the pages fill the
    // rest.
    auto* bottom = new FXHorizontalFrame(parent, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, padBottom,
                                         4, 4);
    auto* hint = new FXLabel(bottom, "", nullptr, LAYOUT_CENTER_Y);
    auto* buttons = new FXHorizontalFrame(bottom, FXuint(PACK_UNIFORM_WIDTH) | PACK_UNIFORM_HEIGHT | LAYOUT_RIGHT, 0, 0,
                                          0, 0, 0, 0, 0, 0, 4, 4);
    return {hint, buttons};
}

void AddSeparatorAndGap(FXComposite* parent)
{
    new FXHorizontalSeparator(parent, FXuint(SEPARATOR_GROOVE) | LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X);
}

} // namespace

// ---------------------------------------------------------------- page

FXDEFMAP(Z3DWizardPanel) Z3DWizardPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, Z3DWizardPanel::onPaint),
};
FXIMPLEMENT(Z3DWizardPanel, Z3DDialogPanel, Z3DWizardPanelMap, ARRAYNUMBER(Z3DWizardPanelMap))

Z3DWizardPanel::Z3DWizardPanel(FXComposite* parent, FXuint options, FXint x, FXint y, FXint width, FXint height,
                               FXint padLeft, FXint padRight, FXint padTop, FXint padBottom, FXint hSpacing,
                               FXint vSpacing)
    : Z3DDialogPanel(parent, nullptr, options, x, y, width, height, padLeft, padRight, padTop, padBottom, hSpacing,
                     vSpacing)
{
}

Z3DEnableAndGroupObs* Z3DWizardPanel::AddEnableAndGroup()
{
    // The panel's list owns the group; the caller gets a plain pointer to fill in and must not
    // delete it.
    auto group = std::make_unique<Z3DEnableAndGroupObs>();
    Z3DEnableAndGroupObs* added = group.get();
    enableGroups.Append(std::move(group));
    return added;
}

// ---------------------------------------------------------------- one-box wizard

FXDEFMAP(Z3DWizard) Z3DWizardMap[] = {
    FXMAPFUNC(SEL_COMMAND, Z3DWizard::ID_NEXT, Z3DWizard::onCmdNext),
    FXMAPFUNC(SEL_UPDATE, Z3DWizard::ID_NEXT, Z3DWizard::onUpdNext),
    FXMAPFUNC(SEL_COMMAND, Z3DWizard::ID_BACK, Z3DWizard::onCmdBack),
    FXMAPFUNC(SEL_UPDATE, Z3DWizard::ID_BACK, Z3DWizard::onUpdBack),
    FXMAPFUNC(SEL_UPDATE, FXDialogBox::ID_ACCEPT, Z3DWizard::onUpdFinish),
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_ACCEPT, Z3DWizard::onCmdFinish),
};
FXIMPLEMENT(Z3DWizard, FXDialogBox, Z3DWizardMap, ARRAYNUMBER(Z3DWizardMap))

Z3DWizard::Z3DWizard(FXWindow* owner, const FXString& title, FXuint options, FXint x, FXint y, FXint width,
                     FXint height, FXint padLeft, FXint padRight, FXint padTop, FXint padBottom, FXint hSpacing,
                     FXint vSpacing)
    : FXDialogBox(owner, title, options, x, y, width, height, padLeft, padRight, padTop, padBottom, hSpacing,
                  vSpacing),
      nextIcon(std::make_unique<Z3DRleIcon>(getApp(), kNextIconRle)),
      backIcon(std::make_unique<Z3DRleIcon>(getApp(), kBackIconRle))
{
    const ButtonRow row = MakeButtonRow(this, 4);
    hintLabel = row.hint;
    buttonFrame = row.buttons;
    // Children laid out from the right stand in reverse order of creation: Finish and Next share
    // the right end, since a hidden child takes no room, then come Back, the gap and Cancel.
    finishButton = new FXButton(buttonFrame, UiLabel("&Finish"), nullptr, this, FXDialogBox::ID_ACCEPT,
                                ICON_AFTER_TEXT | kButtonFrame | LAYOUT_FILL_Y, 0, 0, 0, 0, 12, 12, 2, 2);
    nextButton = new FXButton(buttonFrame, UiLabel("&Next"), nextIcon.get(), this, ID_NEXT,
                              FXuint(BUTTON_INITIAL) | BUTTON_DEFAULT | ICON_AFTER_TEXT | kButtonFrame | LAYOUT_FILL_Y, 0,
                              0, 0, 0, 12, 12, 2, 2);
    backButton = new FXButton(buttonFrame, UiLabel("&Back"), backIcon.get(), this, ID_BACK,
                              ICON_BEFORE_TEXT | kButtonFrame | LAYOUT_CENTER_Y, 0, 0, 0, 0, 22, 22, 2, 2);
    // A fixed width exempts this 10-pixel gap from the row's uniform-width packing, which would
    // otherwise make it as wide as a button.
    new FXFrame(buttonFrame, FXuint(LAYOUT_FIX_WIDTH) | LAYOUT_RIGHT, 0, 0, 10, 0);
    cancelButton = new FXButton(buttonFrame, UiLabel("&Cancel"), nullptr, this, FXDialogBox::ID_CANCEL,
                                FXuint(BUTTON_DEFAULT) | kButtonFrame | LAYOUT_FILL_Y, 0, 0, 0, 0, 12, 12, 2, 2);
    AddSeparatorAndGap(this);
    switcher = new FXSwitcher(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    finishButton->hide();
    abortRequested = false;
}

// The buttons borrow the icons; they go with the window, the icons after.
Z3DWizard::~Z3DWizard()
{
    // The icon members are destroyed after this body but before the base class deletes the
    // buttons, so the buttons must let go of them here.
    nextButton->setIcon(nullptr);
    backButton->setIcon(nullptr);
    finishButton->setIcon(nullptr);
}

void Z3DWizard::AddPanel(Z3DWizardPanel* panel, const char* name, const List<String>& successors)
{
    DAGItem item;
    // The panel is taken to be the switcher's newest child: with three children it gets index 2.
    // Building a second panel before adding the first would give both the same index and leave
    // `path` without its starting page.
    item.index = switcher->numChildren() - 1;
    item.successors = successors;
    item.panel = panel;
    panels.Set(String(name), item);
    // The first page added starts the path, which the button handlers read without checking that
    // it is non-empty.
    if (switcher->numChildren() == 1) {
        path.Append(item);
        firstPageIndex = 0;
    }
    int count = 0;
    // The position is found by walking the children, so `pageIndex` is the panel's real place in
    // the switcher; a panel that is not a child of it keeps its old value.
    for (FXWindow* child = switcher->getFirst(); child; child = child->getNext(), ++count) {
        if (child == panel) {
            panel->pageIndex = count;
            break;
        }
    }
}

void Z3DWizard::AddPanel(Z3DWizardPanel* panel, const char* name, const char* successor)
{
    AddPanel(panel, name, List<String>{String(successor ? successor : "")});
}

void Z3DWizard::SetNextLabel(const String& text)
{
    nextButton->setText(FXString(text.CStr()));
    SetButtonIcon(nextButton, IsNextLabel(text) ? nextIcon.get() : nullptr);
}

void Z3DWizard::SetFinishLabel(const String& text)
{
    finishButton->setText(FXString(text.CStr()));
    if (IsNextLabel(text))
        SetButtonIcon(finishButton, nextIcon.get());
}

int Z3DWizard::CurrentPage() const
{
    return switcher->getCurrent();
}

void Z3DWizard::create()
{
    // The windows are created first, so the first page's OnEnter can work on widgets that already
    // exist.
    FXDialogBox::create();
    enteredForward = true;
    if (auto* first = dynamic_cast<Z3DDialogPanel*>(switcher->getFirst()))
        first->OnEnter();
}

FXuint Z3DWizard::execute(FXuint placement)
{
    return FXDialogBox::execute(placement);
}

void Z3DWizard::Enter(const DAGItem& item)
{
    // The flag is set before the call, so it already tells the direction while OnEnter runs;
    // onCmdBack keeps the same order with false.
    enteredForward = true;
    item.panel->OnEnter();
}

void Z3DWizard::EndModal(bool finished)
{
    // The base handlers are called directly. Sending ID_ACCEPT as a message would land in
    // onCmdFinish, which calls this method again.
    if (finished)
        FXDialogBox::onCmdAccept(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    else
        FXDialogBox::onCmdCancel(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
}

// Next acts only while the page is complete: the buttons follow completeness
// only at the next refresh, and Enter or a direct command may come first.
// A value typed just before is written first, so the page judges what it shows.
long Z3DWizard::onCmdNext(FXObject*, FXSelector, void*)
{
    // A copy, because the page's own code runs before the entry is last used and `path` grows at
    // the end.
    const DAGItem current = path[-1];
    if (Terminal(current))
        return 1;
    CommitPendingEdits(current.panel);
    if (!current.panel->IsComplete())
        return 1;
    current.panel->OnNext();
    String name = current.successors[0];
    const bool branching = current.successors.Count() >= 2;
    // With successors "a", "b" and "", a SuccessorIndex of 1 leads to "b" and 2 finishes the
    // wizard with an accepted result. With a single successor the index is not asked for.
    if (branching) {
        name = current.successors[current.panel->SuccessorIndex()];
        if (name.Length() == 0) {
            EndModal(true);
            return 1;
        }
    }
    const DAGItem next = panels.Get(name);
    // The next page is entered before it is shown, so OnEnter can fill its widgets out of sight.
    // After a branch it may also set `abortRequested`; the wizard then ends as cancelled, with the
    // page neither displayed nor added to the path.
    Enter(next);
    if (branching && abortRequested) {
        EndModal(false);
        return 1;
    }
    switcher->setCurrent(next.index, FALSE);
    path.Append(next);
    return 1;
}

long Z3DWizard::onUpdNext(FXObject* sender, FXSelector, void*)
{
    const DAGItem& current = path[-1];
    // This test is the reverse of the one in onUpdFinish, so a refresh leaves one of the two
    // buttons visible for the current page.
    if (Terminal(current)) {
        sender->handle(this, FXSEL(SEL_COMMAND, ID_HIDE), nullptr);
        return 1;
    }
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SHOW), nullptr);
    sender->handle(this, FXSEL(SEL_COMMAND, PageCanGoOn(current.panel) ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}

long Z3DWizard::onCmdBack(FXObject*, FXSelector, void*)
{
    // The first page has nothing before it, and popping it would leave the path empty.
    if (path.Count() < 2)
        return 1;
    DAGItem current = path[-1];
    // The button in use on the page being left is enabled at once; the next refresh judges it
    // again by the page then current.
    FXButton* forward = Terminal(current) ? finishButton : nextButton;
    forward->handle(this, FXSEL(SEL_COMMAND, ID_ENABLE), nullptr);
    enteredForward = false;
    // OnBack runs while the page is still on the path. The previous page is entered again before
    // it is displayed, so its OnEnter must cope with being called more than once.
    current.panel->OnBack();
    path.RemoveLast();
    const DAGItem& previous = path[-1];
    previous.panel->OnEnter();
    switcher->setCurrent(previous.index, FALSE);
    return 1;
}

long Z3DWizard::onUpdBack(FXObject* sender, FXSelector, void*)
{
    const bool first = path[-1].index == firstPageIndex;
    sender->handle(this, FXSEL(SEL_COMMAND, first ? ID_DISABLE : ID_ENABLE), nullptr);
    return 1;
}

long Z3DWizard::onUpdFinish(FXObject* sender, FXSelector, void*)
{
    const DAGItem& current = path[-1];
    if (!Terminal(current)) {
        sender->handle(this, FXSEL(SEL_COMMAND, ID_HIDE), nullptr);
        return 1;
    }
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SHOW), nullptr);
    sender->handle(this, FXSEL(SEL_COMMAND, PageCanGoOn(current.panel) ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}

// Finish acts only on the last page: its hot key still reaches it while the
// button is hidden, and a wizard ended early hands out pages never filled in.
long Z3DWizard::onCmdFinish(FXObject*, FXSelector, void*)
{
    const DAGItem& current = path[-1];
    if (!Terminal(current))
        return 1;
    CommitPendingEdits(current.panel);
    if (!current.panel->IsComplete())
        return 1;
    // The last page gets its OnNext like the others, so it can store its values before the dialog
    // closes.
    current.panel->OnNext();
    EndModal(true);
    return 1;
}

// ---------------------------------------------------------------- page dialogs

FXDEFMAP(Z3DWizardDBox) Z3DWizardDBoxMap[] = {
    FXMAPFUNC(SEL_UPDATE, Z3DWizardDBox::ID_NEXT, Z3DWizardDBox::onUpdNext),
    FXMAPFUNC(SEL_COMMAND, Z3DWizardDBox::ID_NEXT, Z3DWizardDBox::onCmdNext),
    FXMAPFUNC(SEL_COMMAND, Z3DWizardDBox::ID_BACK, Z3DWizardDBox::onCmdBack),
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_CANCEL, Z3DWizardDBox::onCmdCancel),
};
// One page's dialog in a Z3DVsWizard. It holds no navigation logic: its buttons call the wizard,
// which decides what is shown next, and it borrows both the wizard and the icons.
FXIMPLEMENT(Z3DWizardDBox, FXDialogBox, Z3DWizardDBoxMap, ARRAYNUMBER(Z3DWizardDBoxMap))

Z3DWizardDBox::Z3DWizardDBox(Z3DVsWizard* wizard, FXWindow* owner, FXIcon* nextIcon, FXIcon* backIcon)
    : FXDialogBox(owner, "", DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10),
      wizard(wizard), nextIcon(nextIcon), backIcon(backIcon)
{
    const ButtonRow row = MakeButtonRow(this, 0);
    hintLabel = row.hint;
    buttonFrame = row.buttons;
    nextButton = new FXButton(buttonFrame, UiLabel("&Next"), nextIcon, this, ID_NEXT,
                              FXuint(BUTTON_INITIAL) | BUTTON_DEFAULT | ICON_AFTER_TEXT | kButtonFrame | LAYOUT_FILL_Y, 0,
                              0, 0, 0, 12, 12, 2, 2);
    backButton = new FXButton(buttonFrame, UiLabel("&Back"), backIcon, this, ID_BACK,
                              ICON_BEFORE_TEXT | kButtonFrame | LAYOUT_CENTER_Y, 0, 0, 0, 0, 12, 12, 2, 2);
    new FXFrame(buttonFrame, FXuint(LAYOUT_FIX_WIDTH) | LAYOUT_RIGHT, 0, 0, 10, 0);
    cancelButton = new FXButton(buttonFrame, UiLabel("&Cancel"), nullptr, this, FXDialogBox::ID_CANCEL,
                                FXuint(BUTTON_DEFAULT) | kButtonFrame | LAYOUT_FILL_Y, 0, 0, 0, 0, 12, 12, 2, 2);
    AddSeparatorAndGap(this);
    container = new Z3DVsContainer(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
}

void Z3DWizardDBox::SetNextLabel(const String& text)
{
    nextButton->setText(FXString(text.CStr()));
    SetButtonIcon(nextButton, IsNextLabel(text) ? nextIcon : nullptr);
}

long Z3DWizardDBox::onUpdNext(FXObject*, FXSelector, void*)
{
    // The page is the container's first child, so anything else a caller puts there has to come
    // after it. The button keeps its state while the dialog is hidden or still has no page.
    auto* panel = dynamic_cast<Z3DDialogPanel*>(container->getFirst());
    if (shown() && panel) {
        if (PageCanGoOn(panel))
            nextButton->enable();
        else
            nextButton->disable();
    }
    return 1;
}

long Z3DWizardDBox::onCmdNext(FXObject*, FXSelector, void*)
{
    wizard->Next();
    return 1;
}

long Z3DWizardDBox::onCmdBack(FXObject*, FXSelector, void*)
{
    wizard->Back();
    return 1;
}

long Z3DWizardDBox::onCmdCancel(FXObject*, FXSelector, void*)
{
    wizard->Cancel();
    return 1;
}

FXDEFMAP(Z3DVsContainer) Z3DVsContainerMap[] = {
    FXMAPFUNC(SEL_COMMAND, Z3DVsContainer::ID_NEXT_PAGE, Z3DVsContainer::onCmdNextPage),
};
FXIMPLEMENT(Z3DVsContainer, FXVerticalFrame, Z3DVsContainerMap, ARRAYNUMBER(Z3DVsContainerMap))

Z3DVsContainer::Z3DVsContainer(FXComposite* parent, FXuint options)
    : FXVerticalFrame(parent, options, 0, 0, 0, 0, DEFAULT_SPACING, DEFAULT_SPACING, DEFAULT_SPACING,
                      DEFAULT_SPACING, 4, 4)
{
}

// The cast relies on the container being a direct child of a Z3DWizardDBox. The message is the
// bare id, without a message type.
void Z3DVsContainer::GetNextButton(FXButton*& button, FXObject*& target, FXSelector& message)
{
    auto* page = static_cast<Z3DWizardDBox*>(getParent());
    button = page->nextButton;
    target = page;
    message = Z3DWizardDBox::ID_NEXT;
}

// Ties the browser's accept action to the page's Next, so accepting a file passes through the same
// checks as a click on the button.
void Z3DVsContainer::ConnectNext(Z3DFilePanel* browser)
{
    FXButton* button = nullptr;
    FXObject* target = nullptr;
    FXSelector message = 0;
    GetNextButton(button, target, message);
    browser->SetAcceptHookup(button, target, message);
}

long Z3DVsContainer::onCmdNextPage(FXObject*, FXSelector, void*)
{
    // Lets a widget inside the page go forward by messaging its container, without knowing the
    // dialog or the wizard.
    getParent()->tryHandle(this, FXSEL(SEL_COMMAND, Z3DWizardDBox::ID_NEXT), nullptr);
    return 1;
}

// ---------------------------------------------------------------- page-dialog wizard

Z3DVsWizard::Z3DVsWizard(FXWindow* owner) : owner(owner), finishLabel(UiText("Finish")) {}

Z3DVsWizard::~Z3DVsWizard()
{
    // This body runs before the members are destroyed, so the page buttons are gone before the
    // icons they borrow.
    DeletePages();
}

void Z3DVsWizard::DeletePages()
{
    for (Z3DWizardDBox* page : pages)
        delete page;
    pages.Clear();
}

// The wizard owns the dialog. The caller builds the panel in the returned container and then calls
// AddPanel, before the next AddPage, because AddPanel works on the last page.
Z3DVsContainer* Z3DVsWizard::AddPage()
{
    auto* page = new Z3DWizardDBox(this, owner, nextIcon.get(), backIcon.get());
    pages.Append(page);
    return page->container;
}

void Z3DVsWizard::AddPanel(Z3DWizardPanel* panel, const String& title, const String& name, const String& successor)
{
    AddPanel(panel, title, name, List<String>{successor});
}

void Z3DVsWizard::AddPanel(Z3DWizardPanel* panel, const String& title, const String& name,
                           const List<String>& successors)
{
    Z3DWizardDBox* page = pages[-1];
    page->setTitle(FXString(title.CStr()));
    DAGItem item;
    item.index = pages.Count() - 1;
    item.page = page;
    item.panel = panel;
    item.successors = successors;
    panels.Set(name, item);
    // The first page starts the path. Its Back button is disabled once and for all, as this kind
    // of page has no update handler for Back.
    if (pages.Count() == 1) {
        path.Append(item);
        page->backButton->disable();
    }
}

void Z3DVsWizard::SetPanelHint(Z3DWizardPanel* panel, const String& text)
{
    for (Z3DWizardDBox* page : pages) {
        // Only a panel that is its container's first child is found; for another the call does
        // nothing.
        if (page->container->getFirst() == panel) {
            page->hintLabel->setText(FXString(text.CStr()));
            return;
        }
    }
}

// Shows the first page and returns when the whole run is over. Later pages run in modal loops
// nested inside the button handlers of earlier ones: if page 1 leads to page 2 and the user
// cancels there, page 2's loop ends, then page 1's, and only then is the false `result` read here.
bool Z3DVsWizard::Execute()
{
    result = true;
    const DAGItem current = path[-1];
    current.page->create();
    current.panel->OnEnter();
    // A first page that is also the last needs its label here, since Next relabels only the pages
    // it moves to.
    if (Terminal(current))
        current.page->SetNextLabel(String(UiText("Finish")));
    current.panel->show();
    current.page->show(PLACEMENT_OWNER);
    current.page->getApp()->refresh();
    current.page->getApp()->runModalFor(current.page);
    return result;
}

// Blocks until the page's modal loop stops. Whatever the caller must settle, such as the path, the
// label and the window's creation, has to be done before the call.
void Z3DVsWizard::Run(const DAGItem& item)
{
    item.panel->OnEnter();
    item.page->show(PLACEMENT_OWNER);
    item.page->getApp()->refresh();
    item.page->getApp()->runModalFor(item.page);
}

// Next acts only while the page is complete (see Z3DWizard::onCmdNext).
void Z3DVsWizard::Next()
{
    const DAGItem current = path[-1];
    CommitPendingEdits(current.page);
    if (!current.panel->IsComplete() || !current.panel->CanAccept())
        return;
    // OnNext runs while the page is still up. Its loop is then marked to stop, but it returns only
    // after this handler, and so after any page run from here.
    current.panel->OnNext();
    current.page->getApp()->stopModal(current.page, TRUE);
    current.page->hide();
    String name;
    if (current.successors.Count() < 2) {
        // Returning without a further page is how the wizard finishes: `result` keeps the true
        // that Execute gave it. The branch below does the same for an empty name.
        if (Terminal(current))
            return;
        name = current.successors[0];
        enteredForward = true;
    } else {
        name = current.successors[current.panel->SuccessorIndex()];
        if (name.Length() == 0)
            return;
    }
    const DAGItem next = panels.Get(name);
    path.Append(next);
    // Pages get their windows on the first visit; one reached again after Back keeps the window it
    // has.
    if (!next.page->id())
        next.page->create();
    if (Terminal(next))
        next.page->SetNextLabel(finishLabel);
    Run(next);
}

void Z3DVsWizard::Back()
{
    if (path.Count() < 2)
        return;
    enteredForward = false;
    // A copy, since RemoveLast drops the entry from the path while the page is still being left.
    const DAGItem current = path[-1];
    current.page->getApp()->stopModal(current.page, TRUE);
    current.page->hide();
    current.panel->OnBack();
    path.RemoveLast();
    Run(path[-1]);
}

void Z3DVsWizard::Cancel()
{
    // Neither OnNext nor OnBack is called, so the page gets no signal from here that it was
    // abandoned.
    const DAGItem current = path[-1];
    current.page->getApp()->stopModal(current.page, TRUE);
    current.page->hide();
    result = false;
}

void Z3DWizard::show(FXuint placement)
{
    // The placement is done here, so the base show is called without one and leaves the position
    // alone.
    PlaceOnScreen(this, placement);
    FXDialogBox::show();
}
