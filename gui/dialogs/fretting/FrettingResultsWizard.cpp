/*
 * Lets the user name the analysis results to read, either as a pair of files with one load step
 * each or as a single file of many steps. For the pair, each entry lives in an observed text and
 * in a stored file name with its load step; browsing sets all of them together, and OnNext brings
 * the stored ones into line with text typed by hand. Listing a file's steps is kept apart in
 * ListSteps, whose last result is reused when both entries name the same file. The deck's
 * extension decides which kinds of results file the chooser offers.
 */
#include "gui/dialogs/fretting/FrettingResultsWizard.h"

#include "base/ExceptBase.h"
#include "gui/dialogs/fretting/LoadStepChoosers.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"
#include "solvers/results/AbaqusFilReader.h"
#include "solvers/results/DtpResultsReader.h"
#include "solvers/results/NastranPunchReader.h"

#include <fstream>

using namespace FX;
using ZTools::List;
using ZTools::ResultsId;
using ZTools::String;

namespace {

// The load step an entry has until the user picks another one, and again whenever its file
// changes.
constexpr ResultsId kDefaultStep{1, 0};
constexpr int kFieldColumns = 40;

/// The results files a deck's solver writes, with their type names.
void ResultsTypes(const String& deckExtension, List<String>& extensions, List<String>& typeNames)
{
    // The two lists run in parallel, one type name per extension, and an unknown deck extension
    // leaves both empty.
    if (deckExtension == "cdb") {
        extensions = {String("str"), String("dtp")};
        typeNames = {String("Ansys listing"), String("Ansys dtp")};
    } else if (deckExtension == "inp") {
        extensions = {String("fil"), String("dtp")};
        typeNames = {String("Abaqus fil"), String("Abaqus dtp")};
    } else if (deckExtension == "bdf" || deckExtension == "nas") {
        extensions = {String("pch")};
        typeNames = {String("Nastran pch")};
    }
}

bool Opens(const String& path)
{
    std::ifstream in(path.CStr());
    return in.is_open();
}

} // namespace

FXDEFMAP(FrettingResultsPanel) FrettingResultsPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, FrettingResultsPanel::ID_BROWSE_LC1, FrettingResultsPanel::onCmdBrowseMax),
    FXMAPFUNC(SEL_COMMAND, FrettingResultsPanel::ID_BROWSE_LC2, FrettingResultsPanel::onCmdBrowseMin),
    FXMAPFUNC(SEL_COMMAND, FrettingResultsPanel::ID_BROWSE_DTP, FrettingResultsPanel::onCmdBrowseDtp),
};

FXIMPLEMENT(FrettingResultsPanel, Z3DWizardPanel, FrettingResultsPanelMap, ARRAYNUMBER(FrettingResultsPanelMap))

FrettingResultsPanel::FrettingResultsPanel(FXComposite* parent, Z3DWizard* owner, const String& extension)
    : Z3DWizardPanel(parent), wizard(owner), deckExtension(extension)
{
    auto* results = new FXGroupBox(this, UiLabel("Analysis results:"),
                                   FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* frame = new FXVerticalFrame(results, LAYOUT_FILL_X | LAYOUT_FILL_Y);

    // Each enable group ties widgets to one value of the option, so only the box of the chosen
    // kind of input can be used.
    Z3DEnableGroupBase* pairGroup = AddEnableGroup(&results_option, 0);
    new Z3DRadioButtonObs(&results_option, 0, frame, UiLabel("Pair of results"));
    auto* pairBox = new FXGroupBox(frame, FXString(), FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X);
    pairGroup->AddWidget(pairBox);
    auto* pairRows = new FXMatrix(pairBox, 3, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);
    // One row per file of the pair, holding pointers to the page's members so that a single loop
    // builds both entries.
    const struct {
        const char* label;
        ZTools::ObsValue<bool>* use;
        ZTools::ObsValue<String>* text;
        FXSelector browse;
    } rows[] = {
        {"P + Qmax", &fretting_lc1, &maxText, ID_BROWSE_LC1},
        {"P + Qmin", &fretting_lc2, &minText, ID_BROWSE_LC2},
    };
    for (const auto& row : rows) {
        pairGroup->AddWidget(new Z3DCheckButtonObs(row.use, pairRows, UiLabel(row.label)));
        // The field and its button follow both the choice of a pair and the entry's check.
        Z3DEnableGroupBase* entryGroup = AddEnableGroup(row.use);
        // Nesting the entry's group in the pair's group is what combines the two conditions: with
        // the option at 0 but the entry unchecked, the field and its button are still disabled.
        pairGroup->AddToGroup(entryGroup);
        entryGroup->AddWidget(new Z3DStringFieldObs(row.text, pairRows, kFieldColumns, nullptr, 0,
                                                    FXuint(JUSTIFY_LEFT) | FRAME_SUNKEN | FRAME_THICK |
                                                        LAYOUT_FILL_X | LAYOUT_FILL_COLUMN));
        entryGroup->AddWidget(new FXButton(pairRows, UiLabel(" Browse "), nullptr, this, row.browse));
    }

    Z3DEnableGroupBase* dtpGroup = AddEnableGroup(&results_option, 1);
    new Z3DRadioButtonObs(&results_option, 1, frame, UiLabel("Multiple load steps (.dtp file)"));
    auto* dtpBox = new FXGroupBox(frame, FXString(), FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X);
    dtpGroup->AddWidget(dtpBox);
    auto* dtpRow = new FXHorizontalFrame(dtpBox, LAYOUT_FILL_X);
    dtpGroup->AddWidget(new FXLabel(dtpRow, UiLabel("Select .dtp file: ")));
    dtpGroup->AddWidget(new Z3DStringFieldObs(&fretting_dtp_file, dtpRow, kFieldColumns, nullptr, 0,
                                              FXuint(JUSTIFY_LEFT) | FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X));
    dtpGroup->AddWidget(new FXButton(dtpRow, UiLabel(" Browse "), nullptr, this, ID_BROWSE_DTP));

    wizard->Set("results_option", {Z3DDataMixin::TYPE_OBS_INT, &results_option});
    wizard->Set("fretting_lc1", {Z3DDataMixin::TYPE_OBS_BOOL, &fretting_lc1});
    wizard->Set("fretting_lc2", {Z3DDataMixin::TYPE_OBS_BOOL, &fretting_lc2});
    wizard->Set("fretting_file", {Z3DDataMixin::TYPE_STRING_LIST, &fretting_file});
    wizard->Set("fretting_dtp_file", {Z3DDataMixin::TYPE_OBS_STRING, &fretting_dtp_file});
    // The starting values are set after all widgets and groups exist, so their display and
    // enabling follow from them.
    results_option.Set(0);
    // Both lists need their two elements from the start, because OnNext and the browse handlers
    // index them directly: 0 is the maximum load, 1 the minimum.
    fretting_file = {String(), String()};
    fretting_lcs = {kDefaultStep, kDefaultStep};
    fretting_lc1.Set(true);
    fretting_lc2.Set(true);
    fretting_dtp_file.Set(String());
}

// The fields and buttons observe the page's values: they go first.
FrettingResultsPanel::~FrettingResultsPanel()
{
    DeleteChildren(this);
    // The groups observe the page's values too and refer to the widgets just deleted, so they are
    // dropped here while the values still exist.
    enableGroups.Clear();
}

// With the single-file option only its path counts. For the pair, the maximum entry must be
// checked and filled, while the minimum one is optional but needs a path once it is checked.
bool FrettingResultsPanel::IsComplete()
{
    if (results_option.value != 0)
        return fretting_dtp_file.value.Length() > 0;
    if (!fretting_lc1.value || maxText.value.Length() == 0)
        return false;
    if (fretting_lc2.value && minText.value.Length() == 0)
        return false;
    // This query also changes state: unchecking the minimum entry empties its text, and OnNext
    // then empties the stored file name, so no unused file is passed on.
    if (!fretting_lc2.value && minText.value.Length() > 0)
        minText.Set(String());
    return true;
}

// Catches paths typed or edited by hand. If a step was picked for a browsed file and the text is
// then changed to another path, the old step may not exist there, so it goes back to the default;
// an unchanged path keeps its step.
void FrettingResultsPanel::OnNext()
{
    ZTools::ObsValue<String>* texts[2] = {&maxText, &minText};
    for (int k = 0; k < 2; ++k) {
        if (texts[k]->value == fretting_file[k])
            continue;
        fretting_file[k] = texts[k]->value;
        fretting_lcs[k] = kDefaultStep;
    }
}

long FrettingResultsPanel::onCmdBrowseMax(FXObject*, FXSelector, void*)
{
    // The other entry's file name goes along so that steps already listed for the same file can be
    // reused.
    LocateResults(maxText, fretting_file[0], fretting_lcs[0], fretting_file[1]);
    return 1;
}

long FrettingResultsPanel::onCmdBrowseMin(FXObject*, FXSelector, void*)
{
    LocateResults(minText, fretting_file[1], fretting_lcs[1], fretting_file[0]);
    return 1;
}

long FrettingResultsPanel::onCmdBrowseDtp(FXObject*, FXSelector, void*)
{
    std::ifstream stream;
    String path;
    // The chooser refuses, with a message, a file that does not open.
    if (AskOpenFile(this, String("dtp"), String("Results"), stream, path, String(UiText("Locate results file(s)"))))
        fretting_dtp_file.Set(path);
    return 1;
}

// The references are bound to one entry's text, name and step, so the same code serves both
// entries. The entry is emptied before the chooser opens, which means that cancelling leaves it
// empty and does not bring back the earlier file.
void FrettingResultsPanel::LocateResults(ZTools::ObsValue<String>& text, String& fileName, ResultsId& id,
                                         const String& otherFileName)
{
    text.Set(String());
    fileName = String();
    id = kDefaultStep;
    List<String> extensions;
    List<String> typeNames;
    ResultsTypes(deckExtension, extensions, typeNames);
    std::ifstream stream;
    String path;
    if (!AskOpenFile(this, extensions, typeNames, stream, path, String(UiText("Locate results file(s)"))))
        return;
    // Text and stored name are set to the same path, so OnNext sees no difference and keeps the
    // load step picked below.
    text.Set(path);
    fileName = path;
    // The same file as the other entry's: its load steps are known already,
    // when they are still the ones read last.
    if (!(path == otherFileName && otherFileName.Length() > 0 && path == lastStepsFile))
        ListSteps(path, stream);
    // With one step or none there is nothing to choose, and the entry keeps the default step.
    if (lastSteps.Count() <= 1)
        return;
    Z3DDialogBox box(this, UiLabel("Load steps"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10);
    auto* picker = new PickLCPanel(box.container, &box, lastSteps);
    // Cancelling this box keeps the chosen file with the default step.
    if (box.execute())
        picker->GetSelected(id);
}

// Fills lastSteps for one file and remembers which file it belongs to. The name is stored before
// reading, so a file that failed also counts as the last one read: choosing it for the other entry
// reuses the empty list.
void FrettingResultsPanel::ListSteps(const String& path, std::ifstream& stream)
{
    lastSteps.Clear();
    lastStepsFile = path;
    // Lower case makes "FIL" and "fil" take the same branch; any other extension leaves the list
    // empty.
    const String extension = path.PathExtension().Lower();
    try {
        if (extension == "dtp") {
            // This reader is given the path alone, so the chooser's open stream is closed first;
            // the next two read from the stream itself.
            stream.close();
            ZTools::ListDtpLoadSteps(path, lastSteps);
        } else if (extension == "fil") {
            ZTools::ListAbaqusFilSteps(stream, lastSteps, path);
        } else if (extension == "pch") {
            ZTools::ListNastranPunchSteps(stream, lastSteps, path);
        } else if (extension == "str") {
            // A listing is read with its companions beside it.
            const String base = path.PathWithoutExtension();
            // For "job.str" the names tried are "job.dsp", "job.con" and "job.stn". The search
            // stops at the first one that does not open, so the user gets at most one warning. No
            // steps are listed on this branch, so the entry keeps the default step.
            for (const char* companion : {".dsp", ".con", ".stn"}) {
                const String name = base + companion;
                if (!Opens(name)) {
                    ShowWarningBox(this, String(UiText("Missing File")), String(UiText("Missing file: ")) + name);
                    break;
                }
            }
        }
    } catch (const ZTools::ExceptBase& error) {
        // A results file the reader cannot take offers no load steps; say why.
        lastSteps.Clear();
        ShowWarningBox(this, String(UiText("File read Error")), String(error.what()));
    }
}

FXIMPLEMENT(FrettingResultsReadWizard, Z3DWizard, nullptr, 0)

FrettingResultsReadWizard::FrettingResultsReadWizard(FXWindow* owner, const FXString& title,
                                                     const String& deckExtension)
    : Z3DWizard(owner, title, DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE, 0, 0, 0, 0, 10, 10, 10, 10)
{
    page = new FrettingResultsPanel(switcher, this, deckExtension);
    AddPanel(page, "ReadResults", "");
}
