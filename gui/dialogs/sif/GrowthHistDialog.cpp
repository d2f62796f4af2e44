/*
 * Edits a working copy of a crack growth history: whole histories are read, appended and saved,
 * and single steps and fronts are added, deleted or moved. The dialog supplies the menus and sends
 * their commands to the GrowthHistMain frame, which owns the data and the tree that shows them.
 * Handlers change the data first and then rebuild the tree, so a new command that alters steps or
 * fronts has to do the same. Files are parsed into local objects before the history is touched,
 * except for step files, which are read straight into it.
 */
#include "gui/dialogs/sif/GrowthHistDialog.h"

#include "base/FileIterator.h"
#include "growth/step/StepSifFiles.h"
#include "gui/dialogs/sif/PlotFrontPanel.h"
#include "gui/dialogs/sif/StartPointPanel.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/UiText.h"
#include "records/GrowthHistoryFile.h"

#include <fstream>

using namespace FX;

namespace ZTools {

namespace {

using Ids = GrowthHistCommandIds;

// An entry of null pointers ends each menu table and the list of menus; new items go before it.
// The ids must also appear in the message map of GrowthHistMain, or choosing the item does nothing
// there.
const Z3DMenuedMixin::MenuItem kFileItems[] = {
    {"Read History...", nullptr, "Open a growth history.", Ids::ID_READ_HISTORY, nullptr, nullptr},
    {"Append History", nullptr, "Add History File.", Ids::ID_APPEND_HISTORY, nullptr, nullptr},
    {"Save History...", nullptr, "Save a growth history.", Ids::ID_SAVE_HISTORY, nullptr, nullptr},
    {nullptr, nullptr, nullptr, 0, nullptr, nullptr},
};
const Z3DMenuedMixin::MenuItem kEditItems[] = {
    {"Set Start Condition...", nullptr, "Set Starting Condition.", Ids::ID_START_CONDITION, nullptr, nullptr},
    {nullptr, nullptr, nullptr, 0, nullptr, nullptr},
};
const Z3DMenuedMixin::MenuItem kPlotItems[] = {
    {"Plot Crack Fronts", nullptr, "Plot All Crack Fronts", Ids::ID_PLOT_FRONTS, nullptr, nullptr},
    {nullptr, nullptr, nullptr, 0, nullptr, nullptr},
};
const Z3DMenuedMixin::MenuList kMenus[] = {
    {"File", kFileItems},
    {"Edit", kEditItems},
    {"Plot", kPlotItems},
    {nullptr, nullptr},
};

// Shared by the open and save dialogs, so a saved history is offered again when reading or
// appending.
const char kHistoryExtension[] = "fcg";
const char kHistoryType[] = "Crack growth history";

void ShowError(FXWindow* owner, const char* caption, const char* text)
{
    ShowErrorBox(owner, String(UiText(caption)), String(UiText(text)));
}

} // namespace

// ---------------------------------------------------------------- the frame

FXDEFMAP(GrowthHistMain) GrowthHistMainMap[] = {
    FXMAPFUNC(SEL_COMMAND, Ids::ID_READ_HISTORY, GrowthHistMain::onCmdReadHistory),
    FXMAPFUNC(SEL_COMMAND, Ids::ID_APPEND_HISTORY, GrowthHistMain::onCmdAppendHistory),
    FXMAPFUNC(SEL_COMMAND, Ids::ID_SAVE_HISTORY, GrowthHistMain::onCmdSaveHistory),
    FXMAPFUNC(SEL_COMMAND, Ids::ID_START_CONDITION, GrowthHistMain::onCmdStartCondition),
    FXMAPFUNC(SEL_COMMAND, Ids::ID_PLOT_FRONTS, GrowthHistMain::onCmdPlotFronts),
    FXMAPFUNC(SEL_COMMAND, Ids::ID_ADD_FRONT, GrowthHistMain::onCmdAddFront),
    FXMAPFUNC(SEL_COMMAND, Ids::ID_DELETE_STEP, GrowthHistMain::onCmdDeleteStep),
    FXMAPFUNC(SEL_COMMAND, Ids::ID_STEP_UP, GrowthHistMain::onCmdStepUp),
    FXMAPFUNC(SEL_COMMAND, Ids::ID_STEP_DOWN, GrowthHistMain::onCmdStepDown),
    FXMAPFUNC(SEL_COMMAND, Ids::ID_DELETE_FRONT, GrowthHistMain::onCmdDeleteFront),
    FXMAPFUNC(SEL_COMMAND, Ids::ID_FRONT_UP, GrowthHistMain::onCmdFrontUp),
    FXMAPFUNC(SEL_COMMAND, Ids::ID_FRONT_DOWN, GrowthHistMain::onCmdFrontDown),
};
FXIMPLEMENT(GrowthHistMain, FXVerticalFrame, GrowthHistMainMap, ARRAYNUMBER(GrowthHistMainMap))

GrowthHistMain::GrowthHistMain(FXComposite* parent, const Z3DView::ViewState& state, const CrackGrowthData& given,
                               const GrowthParams* givenParams, FXuint options, FXint x, FXint y, FXint width,
                               FXint height)
    : FXVerticalFrame(parent, options, x, y, width, height), data(given.Clone()), viewState(state),
      params(givenParams ? std::make_unique<GrowthParams>(*givenParams) : nullptr)
{
    // The tree is given a raw pointer to the clone made above. That object therefore has to live
    // as long as the tree, and later changes are made inside it instead of swapping it for
    // another.
    tree = new GrowthHistTreeWindow(data.get(), this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
}

// The tree reads the working history: it goes first.
GrowthHistMain::~GrowthHistMain()
{
    // A FOX window unlinks itself from its parent when deleted, so the base destructor does not
    // delete the tree a second time.
    delete tree;
}

void GrowthHistMain::ShowReadError(const String& fileName)
{
    ShowErrorBox(this, String(UiText("File read Error")),
                 String::Format(UiText("Format error while reading file (%s)"), fileName.CStr()));
}

bool GrowthHistMain::AskAndReadHistory(CrackGrowthData& history, std::unique_ptr<GrowthParams>& historyParams)
{
    std::ifstream in;
    String fileName;
    if (!AskOpenFile(this, String(kHistoryExtension), String(UiText(kHistoryType)), in, fileName))
        return false;
    // The file is read whole before anything is taken over, so that a file
    // that is malformed or cut short leaves the window as it was.
    try {
        FileIterator lines(in, fileName);
        // A reader that throws leaves through the catch below before either output is assigned;
        // the caller's objects are changed only after a full read.
        GrowthHistory read = ReadGrowthHistory(lines);
        history = std::move(read.data);
        historyParams = std::move(read.params);
    } catch (const std::exception&) {
        // Cancelling the file dialog returns false without a message, while a file that fails to
        // parse is reported here. Callers treat both alike and need not show an error.
        ShowReadError(fileName);
        return false;
    }
    return true;
}

long GrowthHistMain::onCmdReadHistory(FXObject*, FXSelector, void*)
{
    // Reading fills these locals, and the result is then moved into the object behind data. The
    // pointer itself stays the same, which the tree depends on.
    CrackGrowthData history;
    std::unique_ptr<GrowthParams> historyParams;
    if (!AskAndReadHistory(history, historyParams))
        return 1;
    *data = std::move(history);
    // Parameters are replaced even when the file has none; the pointer is then null, and a later
    // save passes that null on.
    params = std::move(historyParams);
    tree->Rebuild();
    return 1;
}

long GrowthHistMain::onCmdAppendHistory(FXObject*, FXSelector, void*)
{
    // Both conditions are checked before the file dialog opens, so the user does not pick a file
    // that could not be appended.
    if (!data || data->steps.Count() == 0) {
        ShowError(this, "History append error", "No current history to append to!");
        return 1;
    }
    if (!data->HasSifData()) {
        ShowError(this, "History append error", "No SIF's for the last step in the current history!");
        return 1;
    }
    CrackGrowthData history;
    std::unique_ptr<GrowthParams> historyParams;
    if (!AskAndReadHistory(history, historyParams))
        return 1;
    // Here a file without parameters keeps the current ones, unlike a plain read.
    if (historyParams)
        params = std::move(historyParams);
    // Only the steps are taken: the start condition and the load-case maps stay the window's.
    for (CrackStep& step : history.steps)
        data->steps.Append(std::move(step));
    // The new steps follow the old ones in file order: 3 steps and a file with 2 make 5, the added
    // ones at indices 3 and 4.
    tree->Rebuild();
    return 1;
}

long GrowthHistMain::onCmdSaveHistory(FXObject*, FXSelector, void*)
{
    if (!data || data->steps.Count() == 0) {
        ShowError(this, "History Save error", "No current history to save!");
        return 1;
    }
    SaveFileStream out;
    String fileName;
    if (!AskSaveFile(this, String(kHistoryExtension), String(UiText(kHistoryType)), out, fileName))
        return 1;
    // The parameters may be null, when the window was opened without any or the last history read
    // had none.
    WriteGrowthHistory(out, *data, params.get());
    // Closed before the test, so that a failure that shows up only when the last data are flushed
    // is reported as well.
    out.close();
    if (!out)
        ShowWriteError(this, fileName);
    return 1;
}

long GrowthHistMain::onCmdStartCondition(FXObject*, FXSelector, void*)
{
    Z3DDialogBox box(this, UiLabel("Crack start conditions"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    // The panel is a child of the box's container and goes away with the box when this method
    // returns; its values have to be fetched before that.
    auto* panel = new StartPointPanel(box.container, &box);
    // Shows the current condition; the presence bit tells the panel whether a start point has been
    // given.
    panel->SetValues((data->presence & CrackGrowthData::HAS_START_POINT) != 0, data->startPoint, data->startLen);
    // A zero result means the box was cancelled, and the history is left alone.
    if (!box.execute(PLACEMENT_OWNER))
        return 1;
    bool pointChosen = false;
    Trivex point;
    double length = 0.0;
    panel->GetValues(pointChosen, point, length);
    // Only the chosen condition is set; the other one stays as it was.
    if (pointChosen) {
        // The presence bit is set together with the value, since the value counts only when its
        // bit says so.
        data->presence |= CrackGrowthData::HAS_START_POINT;
        data->startPoint = point;
    } else {
        data->presence |= CrackGrowthData::HAS_START_LEN;
        data->startLen = length;
    }
    tree->Rebuild();
    return 1;
}

long GrowthHistMain::onCmdPlotFronts(FXObject*, FXSelector, void*)
{
    Z3DDialogBox box(this, UiLabel("Crack fronts"), DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE, 0, 0, 0, 0, 10, 10,
                     10, 10, 10, 10);
    // The panel gets the working history itself, so it shows unsaved changes too. The box is
    // modal, so no edit command runs in this window while it is open.
    new PlotFrontPanel(box.container, &box, viewState, *data);
    box.execute(PLACEMENT_OWNER);
    return 1;
}

long GrowthHistMain::onCmdAddFront(FXObject*, FXSelector, void*)
{
    // The step is noted before the file dialog opens; ReadSifFile takes its target from this
    // member and not from an argument.
    selectedStep = tree->SelectedStep();
    std::ifstream in;
    String fileName;
    const List<String> extensions{String("sif"), String("cgp")};
    const List<String> types{String(UiText("Front Data")), String(UiText("Growth Data"))};
    if (!AskOpenFile(this, extensions, types, in, fileName, String(UiText("Locate sif file(s)"))))
        return 1;
    // The dialog's stream is not used for reading: ReadSifFile opens the file again by name, in
    // binary mode, and picks the reader by extension.
    in.close();
    ReadSifFile(fileName);
    return 1;
}

void GrowthHistMain::ReadSifFile(const String& fileName)
{
    std::ifstream in(fileName.CStr(), std::ios::binary);
    if (!in)
        return;
    const String extension = fileName.PathExtension();
    // These two formats hold a single front, which goes to the end of the selected step. An osif
    // file brings a whole step and needs no selection.
    if (extension == "cgp" || extension == "sif") {
        CrackFront front;
        const bool read = extension == "cgp" ? ReadStepColumnFile(in, front) : ReadStepSifColumnFile(in, front);
        in.close();
        // The front is read into a local, so a bad file or a missing selection leaves the history
        // unchanged. The message appears only for the bad file.
        if (!read || selectedStep < 0 || selectedStep >= data->steps.Count()) {
            if (!read)
                ShowReadError(fileName);
            return;
        }
        data->steps[selectedStep].fronts.Append(std::move(front));
        tree->Rebuild();
        return;
    }
    in.close();
    bool read = false;
    if (extension == "osif") {
        // A thrown error and a false result are brought together in read, so both end in the same
        // message below.
        try {
            // A new step named after the file, holding the file's fronts in order.
            read = ReadStepSifFiles(fileName, *data);
        } catch (const std::exception&) {
            read = false;
        }
    }
    // Any other extension has no reader: it is refused like a file that does not read.
    if (!read) {
        ShowReadError(fileName);
        return;
    }
    tree->Rebuild();
}

long GrowthHistMain::onCmdDeleteStep(FXObject*, FXSelector, void*)
{
    const int step = tree->SelectedStep();
    // The index comes from the tree and is checked against the data, so the command does nothing
    // when no step is selected.
    if (step >= 0 && step < data->steps.Count()) {
        data->steps.RemoveAt(step);
        tree->Rebuild();
    }
    return 1;
}

void GrowthHistMain::MoveStep(int offset)
{
    selectedStep = tree->SelectedStep();
    // Moving step 2 up swaps steps 2 and 1. The target index is not checked here; the result of
    // SwapSteps decides whether there is anything to redraw.
    if (data->SwapSteps(selectedStep, selectedStep + offset))
        tree->Rebuild();
}

long GrowthHistMain::onCmdStepUp(FXObject*, FXSelector, void*)
{
    MoveStep(-1);
    return 1;
}

long GrowthHistMain::onCmdStepDown(FXObject*, FXSelector, void*)
{
    MoveStep(1);
    return 1;
}

long GrowthHistMain::onCmdDeleteFront(FXObject*, FXSelector, void*)
{
    // Starts at -1, so if the tree sets nothing, the range test below fails and no front is
    // removed.
    int step = -1;
    int front = -1;
    tree->SelectedFront(step, front);
    if (step >= 0 && step < data->steps.Count() && front >= 0 && front < data->steps[step].fronts.Count()) {
        // Only the front is removed; a step that loses its last front stays in the history.
        data->steps[step].fronts.RemoveAt(front);
        tree->Rebuild();
    }
    return 1;
}

void GrowthHistMain::MoveFront(int offset)
{
    int step = -1;
    int front = -1;
    tree->SelectedFront(step, front);
    // Fronts change places within their own step and never move to another one. As with steps, the
    // tree is rebuilt only after a reported swap.
    if (data->SwapFronts(step, front, front + offset))
        tree->Rebuild();
}

long GrowthHistMain::onCmdFrontUp(FXObject*, FXSelector, void*)
{
    MoveFront(-1);
    return 1;
}

long GrowthHistMain::onCmdFrontDown(FXObject*, FXSelector, void*)
{
    MoveFront(1);
    return 1;
}

// ---------------------------------------------------------------- the dialog

FXIMPLEMENT(GrowthHistDialog, Z3DDialogBox, nullptr, 0)

GrowthHistDialog::GrowthHistDialog(FXWindow* owner, const Z3DView::ViewState& viewState, const CrackGrowthData& data,
                                   const GrowthParams* params, ZCore::Z3DCore*, const FXString& title,
                                   FXuint options, FXint x, FXint y, FXint width, FXint height, FXint padLeft,
                                   FXint padRight, FXint padTop, FXint padBottom, FXint hSpacing, FXint vSpacing)
    : Z3DDialogBox(owner, title, options, x, y, width, height, padLeft, padRight, padTop, padBottom, hSpacing,
                   vSpacing)
{
    auto* column = new FXVerticalFrame(container, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    // The menus are built before the frame so that they stand above it in the column.
    BuildMenus(column, nullptr, kMenus);
    main = new GrowthHistMain(column, viewState, data, params, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // The menu commands are handled by the message map of main, which exists only from the line
    // above on; without this call they would not reach its handlers.
    SetCommandTarget(main);
}

} // namespace ZTools
