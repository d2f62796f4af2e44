/*
 * Lets the user save, apply, rename, delete and exchange camera views, and turn a view controller
 * to a standard side or projection. FOX message maps route the buttons, menu and list to handlers,
 * which act on the shared ViewMngrBase registry or directly on the controller. The registry
 * reports back through OnChange, which refills the list in the registry's name order. A list row
 * is therefore also a registry index, and selectedIndex holds it, or -1 for none. Names are asked
 * for in a modal dialog whose panel edits an observed value that lives in the calling handler.
 */
#include "gui/view/NamedViews.h"

#include "base/FileIterator.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"
#include "gui/view/ViewArt.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>

using namespace FX;
using ZTools::String;

namespace NamedViewsArt {

// The views' icons: a box seen from the named side (the side drawn black), a
// widening and a straight pair of sight lines for the two projections.
std::string Picture(int kind)
{
    // One character per pixel, 16 rows of 16 from the top down, so x = 3, y = 5 is character 83.
    // Pixels not drawn below stay '.'.
    std::string rows(16 * 16, '.');
    auto at = [&rows](int x, int y) -> char& { return rows[static_cast<std::size_t>(y * 16 + x)]; };
    if (kind < 6) {
        // The outline is drawn first because the marks of the named side then overwrite part of
        // it; in the other order the 'o' would cover them.
        for (int i = 3; i <= 12; ++i) {
            at(i, 3) = at(i, 12) = at(3, i) = at(12, i) = 'o';
        }
        for (int i = 3; i <= 12; ++i) {
            for (int w = 0; w < 2; ++w) {
                // Thickens one side to two pixels, growing inwards: kind 1 blackens columns 12 and
                // 11. Kinds 4 and 5 have no side to mark and are drawn after the loop.
                switch (kind) {
                case 0: at(3 + w, i) = '#'; break;   // left
                case 1: at(12 - w, i) = '#'; break;  // right
                case 2: at(i, 3 + w) = '#'; break;   // top
                case 3: at(i, 12 - w) = '#'; break;  // bottom
                default: break;
                }
            }
        }
        if (kind == 4) // front: the near face filled
            for (int y = 5; y <= 10; ++y)
                for (int x = 5; x <= 10; ++x)
                    at(x, y) = '#';
        if (kind == 5) // back: the far face dotted
            for (int i = 5; i <= 10; i += 2)
                at(i, 5) = at(i, 10) = at(5, i) = at(10, i) = '#';
    } else if (kind == 6) {
        for (int x = 1; x <= 14; ++x) {
            // The two lines stay mirrored about the middle, as their rows add up to 15. At x = 1
            // the integer division gives 0, so spread is 1 and the rows are 7 and 8; at x = 14
            // spread is 7 and the rows are 1 and 14.
            const int spread = 1 + (x * 6) / 14;
            at(x, 8 - spread) = at(x, 7 + spread) = '#';
        }
        at(1, 7) = at(1, 8) = '#';
    } else {
        for (int x = 1; x <= 14; ++x)
            at(x, 4) = at(x, 11) = '#';
        // Runs after the horizontal lines, so the end columns become 'o' at the corners too.
        for (int y = 4; y <= 11; ++y)
            at(1, y) = at(14, y) = 'o';
    }
    return rows;
}

} // namespace NamedViewsArt

// ---------------------------------------------------------------- name panel

FXDEFMAP(Z3DViewNamePanel) Z3DViewNamePanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, Z3DViewNamePanel::ID_NAME, Z3DViewNamePanel::onCmdName),
};
// Connects the class to its message map; a message that finds no entry there goes on to the base
// class's map.
FXIMPLEMENT(Z3DViewNamePanel, Z3DDialogPanel, Z3DViewNamePanelMap, ARRAYNUMBER(Z3DViewNamePanelMap))

Z3DViewNamePanel::Z3DViewNamePanel(FXComposite* parent, Z3DDialogBox* box, ZTools::ObsValue<String>* name,
                                   ZTools::ObsValue<bool>* saveToFile)
    : Z3DDialogPanel(parent, box)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    auto* row = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    new FXLabel(row, UiLabel("New name: "));
    // TEXTFIELD_ENTER_ONLY limits the command message to the Enter key. Without it, leaving the
    // field would also send ID_NAME, and onCmdName would accept the dialog when the user merely
    // clicked elsewhere.
    field = new Z3DStringFieldObs(name, row, 20, this, ID_NAME, FXuint(TEXTFIELD_ENTER_ONLY) | LAYOUT_FILL_X);
    field->setText(FXString(name->value.CStr()));
    // The check box exists only when the caller passes a value for it; renaming passes null, as it
    // writes no file.
    if (saveToFile)
        new Z3DCheckButtonObs(saveToFile, column, UiLabel("Save view in a .cam file"));
}

Z3DViewNamePanel::~Z3DViewNamePanel()
{
    // The bound widgets go before the caller's values they observe.
    DeleteChildren(this);
}

void Z3DViewNamePanel::create()
{
    Z3DDialogPanel::create();
    // Typing replaces the proposed name.
    field->selectAll();
    field->setFocus();
}

// Makes Enter in the field act like the dialog's accept button, by sending the dialog the message
// ID_PANEL_ACCEPT. Without an owner or an accept button the key has no effect.
long Z3DViewNamePanel::onCmdName(FXObject*, FXSelector, void*)
{
    if (owner && owner->acceptButton)
        owner->handle(owner->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    return 1;
}

// ---------------------------------------------------------------- named views

FXDEFMAP(Z3DNamedViews) Z3DNamedViewsMap[] = {
    FXMAPFUNC(SEL_COMMAND, Z3DNamedViews::ID_SAVE_VIEW, Z3DNamedViews::onCmdSaveView),
    FXMAPFUNC(SEL_COMMAND, Z3DNamedViews::ID_APPLY_VIEW, Z3DNamedViews::onCmdApplyView),
    FXMAPFUNC(SEL_COMMAND, Z3DNamedViews::ID_SET_DEFAULT, Z3DNamedViews::onCmdSetDefault),
    FXMAPFUNC(SEL_COMMAND, Z3DNamedViews::ID_RENAME_VIEW, Z3DNamedViews::onCmdRenameView),
    FXMAPFUNC(SEL_COMMAND, Z3DNamedViews::ID_DELETE_VIEW, Z3DNamedViews::onCmdDeleteView),
    FXMAPFUNC(SEL_COMMAND, Z3DNamedViews::ID_WRITE_ARCHIVE, Z3DNamedViews::onCmdWriteArchive),
    FXMAPFUNC(SEL_COMMAND, Z3DNamedViews::ID_READ_ARCHIVE, Z3DNamedViews::onCmdReadArchive),
    FXMAPFUNC(SEL_COMMAND, Z3DNamedViews::ID_READ_CAMERA, Z3DNamedViews::onCmdReadCamera),
    FXMAPFUNCS(SEL_COMMAND, Z3DNamedViews::ID_LEFT_VIEW, Z3DNamedViews::ID_BACK_VIEW,
               Z3DNamedViews::onCmdStandardView),
    FXMAPFUNCS(SEL_COMMAND, Z3DNamedViews::ID_PERSPECTIVE, Z3DNamedViews::ID_PARALLEL, Z3DNamedViews::onCmdProjection),
    FXMAPFUNC(SEL_SELECTED, Z3DNamedViews::ID_VIEW_LIST, Z3DNamedViews::onListSelected),
    FXMAPFUNC(SEL_DOUBLECLICKED, Z3DNamedViews::ID_VIEW_LIST, Z3DNamedViews::onListDoubleClicked),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, Z3DNamedViews::ID_VIEW_LIST, Z3DNamedViews::onListMenu),
};
// In the map, the side views and the projections are bound as id ranges. Their ids must stay
// consecutive, and a new id put inside a range would reach that range's handler.
FXIMPLEMENT(Z3DNamedViews, FXVerticalFrame, Z3DNamedViewsMap, ARRAYNUMBER(Z3DNamedViewsMap))

Z3DNamedViews::Z3DNamedViews(FXComposite* parent, Z3DView::ViewController* controller, bool parallel,
                             FXuint options, FXint padLeft, FXint padRight, FXint padTop, FXint padBottom)
    : FXVerticalFrame(parent, options, 0, 0, 0, 0, padLeft, padRight, padTop, padBottom), controller(controller)
{
    auto* sunken = new FXVerticalFrame(this, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0,
                                       0, 0, 0, 0);
    // Single selection permits no selected row at all, so the handlers must cope with a
    // selectedIndex of -1.
    viewList = new FXList(sunken, this, ID_VIEW_LIST, FXuint(LIST_SINGLESELECT) | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    viewList->setNumVisible(4);

    auto* buttons = new FXHorizontalFrame(this, FXuint(PACK_UNIFORM_WIDTH) | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    const FXuint buttonStyle = FXuint(FRAME_RAISED) | FRAME_THICK | LAYOUT_FILL_X;
    // FOX splits the text at the tabs into label, tooltip and status line help. The icon buttons
    // below start with a tab and so have no label.
    saveButton = new FXButton(
        buttons, UiLabel("Save\tsave the current view as a named view\tsave the current view as a named view"),
        nullptr, this, ID_SAVE_VIEW, buttonStyle);
    readButton = new FXButton(buttons, UiLabel("Read\tread one veiw from a camera file\tread one veiw from a camera file"),
                              nullptr, this, ID_READ_CAMERA, buttonStyle);

    struct IconButton {
        int art;
        const char* tip;
        int id;
    };
    // Listed in display order: four fixed columns fill row by row, which puts the perspective
    // button above the parallel one at the right end. The first number is the picture kind, not
    // the position.
    const IconButton grid[] = {
        {0, "\tLeft view\tView from the negative x axis.", ID_LEFT_VIEW},
        {1, "\tRight view\tView from the positive x axis.", ID_RIGHT_VIEW},
        {2, "\tTop view\tView from the positive y axis.", ID_TOP_VIEW},
        {6, "\tPerspective projection\tPerspective projection.", ID_PERSPECTIVE},
        {3, "\tBottom view\tView from the negative y axis.", ID_BOTTOM_VIEW},
        {4, "\tFront view\tView from the positive z axis.", ID_FRONT_VIEW},
        {5, "\tBack view\tView from the negative z axis.", ID_BACK_VIEW},
        {7, "\tParallel projection\tParallel projection.", ID_PARALLEL},
    };
    auto* matrix = new FXMatrix(this, 4, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_CENTER_X, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2);
    for (const IconButton& entry : grid) {
        const std::string rows = NamedViewsArt::Picture(entry.art);
        // The icon is kept in the member array, at its picture's number, because the button gets
        // only a plain pointer to it. The string is a named local so that the characters behind
        // c_str() stay valid during the call.
        icons[entry.art] = Z3DView::MakeArtIcon(getApp(), Z3DView::Art{16, 16, rows.c_str()});
        auto* button = new FXButton(matrix, UiLabel(entry.tip), icons[entry.art].get(), this, entry.id,
                                    FXuint(FRAME_RAISED) | FRAME_THICK | BUTTON_TOOLBAR, 0, 0, 0, 0, 2, 2, 2, 2);
        if (entry.id == ID_PERSPECTIVE)
            perspectiveButton = button;
        else if (entry.id == ID_PARALLEL)
            parallelButton = button;
    }
    // Must follow the loop, which sets the two button pointers that ShowProjection dereferences.
    // It only shows the given projection and does not change the controller.
    ShowProjection(!parallel);

    // The commands without a button of their own.
    listMenu = std::make_unique<FXMenuPane>(this);
    new FXMenuCommand(listMenu.get(), UiLabel("Apply View"), nullptr, this, ID_APPLY_VIEW);
    new FXMenuCommand(listMenu.get(), UiLabel("Set as Default"), nullptr, this, ID_SET_DEFAULT);
    new FXMenuCommand(listMenu.get(), UiLabel("Rename View..."), nullptr, this, ID_RENAME_VIEW);
    new FXMenuCommand(listMenu.get(), UiLabel("Delete View"), nullptr, this, ID_DELETE_VIEW);
    new FXMenuSeparator(listMenu.get());
    new FXMenuCommand(listMenu.get(), UiLabel("Write View Archive..."), nullptr, this, ID_WRITE_ARCHIVE);
    new FXMenuCommand(listMenu.get(), UiLabel("Read View Archive..."), nullptr, this, ID_READ_ARCHIVE);

    // Registered last, so that an OnChange call finds the list already built.
    ViewMngrBase::Instance().AddViewObserver(this, 0);
}

Z3DNamedViews::~Z3DNamedViews()
{
    // The registry holds a pointer to this panel, and without this step a later change would call
    // OnChange on a destroyed object.
    ViewMngrBase::Instance().RemoveViewObserver(this);
}

void Z3DNamedViews::create()
{
    FXVerticalFrame::create();
    for (const auto& icon : icons)
        if (icon)
            icon->create();
    // A FOX popup is a child of the root window, not of this panel, so the base class's create
    // does not reach it.
    listMenu->create();
}

// Rebuilds all rows in the order of GetNames, which lets a row number be used as a view index.
// Passing false to clearItems keeps the list from sending messages while it is being emptied.
void Z3DNamedViews::OnChange(ViewMngrBase* registry, int)
{
    ZTools::List<String> names;
    registry->GetNames(names);
    viewList->clearItems(false);
    for (int i = 0; i < names.Count(); ++i)
        viewList->appendItem(FXString(names[i].CStr()));
    // The rows are new: an old index may name another view or none.
    selectedIndex = -1;
}

// Changes only the look of the two buttons, so that exactly one is down. SetPerspective and
// SetParallel pair it with the matching controller call.
void Z3DNamedViews::ShowProjection(bool perspective)
{
    perspectiveButton->setState(perspective ? STATE_DOWN : STATE_UP);
    parallelButton->setState(perspective ? STATE_UP : STATE_DOWN);
}

void Z3DNamedViews::SetPerspective()
{
    controller->SetPerspective();
    ShowProjection(true);
}

void Z3DNamedViews::SetParallel()
{
    controller->SetOrthographic();
    ShowProjection(false);
}

// Proposes the prefix followed by a number above those in use. With the counter at 1 and views
// numbered 1 and 7, the scan raises it to 2 and then 8, and 8 is returned. The counter is static,
// so all panels share it and it does not go down when views are deleted. Calling again without
// saving returns the same name.
String Z3DNamedViews::DefaultViewName() const
{
    static int counter = 1;
    ZTools::List<String> names;
    ViewMngrBase::Instance().GetNames(names);
    const std::size_t prefixLength = std::strlen(namePrefix.CStr());
    for (int i = 0; i < names.Count(); ++i) {
        const char* name = names[i].CStr();
        if (std::strncmp(name, namePrefix.CStr(), prefixLength) != 0)
            continue;
        // atoi yields 0 for a tail that does not start with a number, which is below the counter
        // and so changes nothing; a tail such as "3x" counts as 3.
        const int number = std::atoi(name + prefixLength);
        if (number >= counter)
            counter = number + 1;
    }
    return namePrefix + String(counter);
}

// Gives the lowest matching row, or -1 when the name is free. Row `skip` is passed over, so a view
// under its temporary name does not clash with itself.
int Z3DNamedViews::FindName(const String& name, int skip)
{
    ZTools::List<String> names;
    ViewMngrBase::Instance().GetNames(names);
    for (int i = 0; i < names.Count(); ++i)
        if (i != skip && names[i] == name)
            return i;
    return -1;
}

bool Z3DNamedViews::AskName(Z3DDialogBox& box)
{
    return box.execute(PLACEMENT_CURSOR) != 0;
}

// The callers treat the answers alike: Yes gives up the existing view, No asks for another name,
// and Cancel ends the command. The "%s" keeps the translated text from being read as a format
// string.
FXuint Z3DNamedViews::AskOverwrite()
{
    return Z3DMessages::Question(this, MBOX_YES_NO_CANCEL, UiText("Existing Name"), "%s",
                                  UiText("A view with this name exists. Overwrite it?"));
}

long Z3DNamedViews::onCmdSaveView(FXObject*, FXSelector, void*)
{
    // Both values are declared before the dialog so that they are destroyed after it; the panel's
    // widgets observe them until then.
    ZTools::ObsValue<String> name(DefaultViewName());
    ZTools::ObsValue<bool> toFile(false);
    Z3DDialogBox box(this, UiLabel("Name view"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    new Z3DViewNamePanel(box.container, &box, &name, &toFile);
    int index = -1;
    // Repeats only after the answer No, with the rejected name still in the field. A free name
    // leaves through the break with index -1, an overwritten view with its own index.
    while (index < 0) {
        if (!AskName(box))
            return 1;
        const int existing = FindName(name.value);
        if (existing < 0) {
            ViewMngrBase::Instance().SaveView(name.value, controller);
            index = -1;
            break;
        }
        const FXuint answer = AskOverwrite();
        if (answer == MBOX_CLICKED_CANCEL)
            return 1;
        if (answer == MBOX_CLICKED_YES) {
            ViewMngrBase::Instance().ReplaceView(existing, controller);
            index = existing;
        }
    }
    // The view is already in the registry here, so cancelling the file dialog below gives up only
    // the file.
    if (!toFile.value)
        return 1;
    SaveFileStream out;
    String fileName;
    if (!AskSaveFile(this, String("cam"), String(UiText("camera files")), out, fileName, &name.value))
        return 1;
    ViewMngrBase::Instance().WriteCamera(index, out, controller);
    // Buffered output may fail as late as the final flush, so the stream is closed before its
    // state is tested.
    out.close();
    if (out.fail())
        ShowWriteError(this, fileName);
    return 1;
}

long Z3DNamedViews::onCmdReadCamera(FXObject*, FXSelector, void*)
{
    std::ifstream in;
    String fileName;
    if (!AskOpenFile(this, String("cam"), String(UiText("camera files")), in, fileName))
        return 1;
    ViewMngrBase& registry = ViewMngrBase::Instance();
    try {
        // The camera is first stored under a temporary name; its final name is settled afterwards,
        // once the file is known to be readable.
        registry.ReadCameraFile(String(PlaceholderName), in, controller);
    } catch (const std::exception&) {
        in.close();
        ShowErrorBox(this, String(UiText("File Format Error")), String(UiText("Format error in this camera file.")));
        return 1;
    }
    in.close();
    const String placeholder(PlaceholderName);
    ZTools::List<String> names;
    registry.GetNames(names);
    // Relies on the registry having added the new view at the end.
    const int placeholderIndex = names.Count() - 1;
    ZTools::ObsValue<String> name(fileName.PathBaseName());
    // Made only if the user declines to overwrite, then reused in later rounds. It is declared
    // after `name`, so the dialog goes before the value it observes.
    std::unique_ptr<Z3DDialogBox> renameBox;
    for (;;) {
        // The placeholder itself is no clash.
        const int existing = FindName(name.value, placeholderIndex);
        if (existing < 0) {
            registry.RenameView(placeholder, name.value);
            return 1;
        }
        const FXuint answer = AskOverwrite();
        if (answer == MBOX_CLICKED_YES) {
            // The old view goes first, which frees its name. The placeholder is then addressed by
            // name, because the removal can shift its index.
            registry.RemoveView(existing);
            registry.RenameView(placeholder, name.value);
            return 1;
        }
        if (answer == MBOX_CLICKED_NO) {
            if (!renameBox) {
                renameBox = std::make_unique<Z3DDialogBox>(this, UiLabel("Rename View"), DECOR_TITLE, 0, 0, 0, 0,
                                                           10, 10, 10, 10, 10, 10);
                new Z3DViewNamePanel(renameBox->container, renameBox.get(), &name, nullptr);
            }
            // A newly accepted name goes back to the top and is checked for a clash as well.
            // Cancelling the dialog falls through to the removal below, like Cancel in the
            // question.
            if (AskName(*renameBox))
                continue;
        }
        // Cancelled: the placeholder goes, the camera stays on the view.
        registry.RemoveView(-1);
        return 1;
    }
}

long Z3DNamedViews::onCmdRenameView(FXObject*, FXSelector, void*)
{
    if (selectedIndex < 0)
        return 1;
    // A local copy is needed because OnChange sets selectedIndex to -1 whenever it refills the
    // list.
    const int selected = selectedIndex;
    ZTools::List<String> names;
    ViewMngrBase::Instance().GetNames(names);
    if (selected >= names.Count())
        return 1;
    // The view is renamed by its old name, not by its index: if row 4 is selected and clashing row
    // 2 is removed, the view moves to row 3 but keeps its name.
    const String oldName = names[selected];
    ZTools::ObsValue<String> name(oldName);
    Z3DDialogBox box(this, UiLabel("Rename View"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    new Z3DViewNamePanel(box.container, &box, &name, nullptr);
    for (;;) {
        if (!AskName(box))
            return 1;
        const int existing = FindName(name.value);
        // The reset entry is no clash, nor is the view's own name.
        if (existing <= 0 || existing == selected) {
            ViewMngrBase::Instance().RenameView(oldName, name.value);
            return 1;
        }
        const FXuint answer = AskOverwrite();
        if (answer == MBOX_CLICKED_CANCEL)
            return 1;
        if (answer == MBOX_CLICKED_YES) {
            ViewMngrBase::Instance().RemoveView(existing);
            ViewMngrBase::Instance().RenameView(oldName, name.value);
            return 1;
        }
    }
}

long Z3DNamedViews::onCmdApplyView(FXObject*, FXSelector, void*)
{
    if (selectedIndex >= 0)
        ViewMngrBase::Instance().ApplyView(selectedIndex, controller);
    return 1;
}

long Z3DNamedViews::onCmdSetDefault(FXObject*, FXSelector, void*)
{
    if (selectedIndex >= 0)
        ViewMngrBase::Instance().SetDefault(selectedIndex);
    return 1;
}

long Z3DNamedViews::onCmdDeleteView(FXObject*, FXSelector, void*)
{
    // Row 0, the reset entry, cannot be deleted, hence > 0 where applying and setting the default
    // accept 0.
    if (selectedIndex > 0)
        ViewMngrBase::Instance().RemoveView(selectedIndex);
    return 1;
}

long Z3DNamedViews::onCmdWriteArchive(FXObject*, FXSelector, void*)
{
    SaveFileStream out;
    String fileName;
    const String proposed("views");
    if (!AskSaveFile(this, String("ava"), String(UiText("view archive files")), out, fileName, &proposed))
        return 1;
    ViewMngrBase::Instance().WriteViews(out);
    out.close();
    if (out.fail())
        ShowWriteError(this, fileName);
    return 1;
}

long Z3DNamedViews::onCmdReadArchive(FXObject*, FXSelector, void*)
{
    std::ifstream in;
    String fileName;
    if (!AskOpenFile(this, String("ava"), String(UiText("view archive files")), in, fileName))
        return 1;
    ZTools::FileIterator lines(in, fileName);
    try {
        // The registry keeps its views unless the whole section was read.
        ViewMngrBase::Instance().LoadViews(lines);
    } catch (const std::exception& error) {
        // Shows the exception's own text, unlike the fixed message for a camera file.
        ShowErrorBox(this, String(UiText("File Format Error")), String(error.what()));
        return 1;
    }
    // Reached only after a successful load, so a bad archive leaves the camera where it was.
    ViewMngrBase::Instance().ApplyDefaultView(controller);
    return 1;
}

long Z3DNamedViews::onCmdStandardView(FXObject*, FXSelector selector, void*)
{
    // The distance from the first id of the range is the side number, 0 for the left view. The
    // order of the ids must therefore match the numbering SetStandardView expects.
    controller->SetStandardView(static_cast<int>(FXSELID(selector)) - ID_LEFT_VIEW);
    return 1;
}

long Z3DNamedViews::onCmdProjection(FXObject*, FXSelector selector, void*)
{
    if (FXSELID(selector) == ID_PERSPECTIVE)
        SetPerspective();
    else
        SetParallel();
    return 1;
}

// Reads the selection from the list itself, so a click that clears the selection ends with -1. The
// first hit is enough, as at most one row can be selected.
long Z3DNamedViews::onListSelected(FXObject*, FXSelector, void*)
{
    selectedIndex = -1;
    for (int i = 0; i < viewList->getNumItems(); ++i) {
        if (viewList->isItemSelected(i)) {
            selectedIndex = i;
            break;
        }
    }
    return 1;
}

long Z3DNamedViews::onListDoubleClicked(FXObject* sender, FXSelector selector, void* data)
{
    // The row clicked, whatever the list's selection: the double click's
    // second press may have toggled that row's selection off again.
    const FXint row = static_cast<FXint>(reinterpret_cast<FXival>(data));
    if (row < 0 || row >= viewList->getNumItems())
        return 1;
    // The false arguments suppress the list's own messages, so onListSelected does not run in the
    // middle of this. selectedIndex is set by hand for the same reason, before the view is
    // applied.
    viewList->killSelection(false);
    viewList->selectItem(row, false);
    viewList->setCurrentItem(row, false);
    selectedIndex = row;
    return onCmdApplyView(sender, selector, data);
}

long Z3DNamedViews::onListMenu(FXObject*, FXSelector, void* data)
{
    const auto* event = static_cast<const FXEvent*>(data);
    if (!event)
        return 1;
    const FXint row = viewList->getItemAt(event->win_x, event->win_y);
    // A right click on a row selects it first, so the menu acts on the row under the pointer. Off
    // the rows, the earlier selection stays and the menu applies to that.
    if (row >= 0) {
        viewList->selectItem(row, false);
        viewList->setCurrentItem(row, false);
        selectedIndex = row;
    }
    listMenu->popup(nullptr, event->root_x, event->root_y);
    // Runs a local event loop until the menu is closed, so the chosen command is handled before
    // this method returns.
    getApp()->runModalWhileShown(listMenu.get());
    return 1;
}
