// "Read Model and Results..." of the fretting menu, from the main window.
#include "core/CoreRecords.h"
#include "gui/commands/FrettingCommands.h"
#include "gui/dialogs/fretting/FrettingResultsWizard.h"
#include "gui/dialogs/model/ContactSelect.h"
#include "gui/framework/Wizard.h"
#include "gui/shell/tests/ShellFixture.h"

#include <fstream>
#include <string>
#include <vector>

namespace fretting_model_read_test {

using ZTools::List;
using ZTools::String;

// Two bricks pressed together, the pad's bottom on the block's top.
const char* const kDeck =
    "*Node\n1, 0, 0, 0\n2, 1, 0, 0\n3, 0, 1, 0\n4, 1, 1, 0\n5, 0, 0, 1\n6, 1, 0, 1\n7, 0, 1, 1\n8, 1, 1, 1\n"
    "11, 0, 0, 1\n12, 1, 0, 1\n13, 0, 1, 1\n14, 1, 1, 1\n15, 0, 0, 2\n16, 1, 0, 2\n17, 0, 1, 2\n18, 1, 1, 2\n"
    "*Element, type=C3D8, elset=BLOCK\n1, 1, 2, 4, 3, 5, 6, 8, 7\n"
    "*Element, type=C3D8, elset=PAD\n2, 11, 12, 14, 13, 15, 16, 18, 17\n"
    "*Nset, nset=TOP\n5, 6, 7, 8\n*Nset, nset=BOTTOM\n11, 12, 13, 14\n"
    "*Contact Pair, interaction=IntProp-1\nBOTTOM, TOP\n";

/// A core that records the fretting import instead of running it.
class RecordingCore : public ZCore::Z3DCore {
public:
    // Copies each argument into a field of the fixture's core, so a test can compare what the menu
    // command handed over once the dialogs have closed.
    void FretModelImport(int modelType, const String& fileName, const List<String>& resultsFiles,
                         const List<ZTools::Pair<int, int>>& resultsLoadCases, const List<String>& contactPairs,
                         int resultsOption) override
    {
        // Counted before the possible throw below, so a refused import still shows up as one
        // attempt.
        ++imports;
        solver = modelType;
        deck = fileName;
        files = resultsFiles;
        ids = resultsLoadCases;
        pairs = contactPairs;
        option = resultsOption;
        if (fail)
            throw ZTools::PlainError("contact pair not found");
    }
    int imports = 0;
    int solver = 0;
    String deck;
    List<String> files;
    List<ZTools::Pair<int, int>> ids;
    List<String> pairs;
    // Starts at -1, a value no case expects, so an option that was never passed on cannot pass for
    // the valid option 0.
    int option = -1;
    // Makes the next import throw after its arguments have been recorded, which stands in for a
    // core that rejects the model.
    bool fail = false;
};

// Writes the text to a file in the test's home directory and returns its full path. Using the same
// name again replaces the earlier contents.
std::string WriteFile(const std::string& name, const std::string& text)
{
    const std::string path = GuiTest::HomeDirectory() + "/" + name;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed out.
    std::ofstream(path) << text;
    return path;
}

/// The file dialog's type lines, then the deck chosen (an empty path cancels).
std::function<void(FXWindow*)> DeckAnswer(const std::string& path, std::vector<std::string>* types = nullptr)
{
    // The vector is held by pointer, so it has to outlive the menu command that opens the dialog.
    // With a null pointer the type lines are not collected.
    return [path, types](FXWindow* modal) {
        auto* box = dynamic_cast<Z3DDialogBox*>(modal);
        ASSERT_NE(box, nullptr);
        auto* browser = dynamic_cast<Z3DFilePanel*>(box->Panel());
        ASSERT_NE(browser, nullptr);
        if (types)
            for (int i = 0; i < browser->fileTypeBox->getNumItems(); ++i)
                types->push_back(browser->fileTypeBox->getItemText(i).text());
        // The dialog is answered last, because the type lines must be read while its file panel is
        // still there.
        ShellTest::FileDialogAnswer(path)(modal);
    };
}

/// Fills the results wizard and finishes it.
std::function<void(FXWindow*)> ResultsAnswer(std::function<void(FrettingResultsPanel&)> fill)
{
    // The closure keeps its own copy of fill, but whatever fill itself captured by reference must
    // still exist when the wizard opens.
    return [fill](FXWindow* modal) {
        auto* wizard = dynamic_cast<FrettingResultsReadWizard*>(modal);
        ASSERT_NE(wizard, nullptr);
        EXPECT_EQ(std::string(wizard->getTitle().text()), "Fretting read results");
        fill(*wizard->page);
        // Sends the accept message straight to the wizard in the finish button's name, after fill
        // has set the page's values.
        wizard->handle(wizard->finishButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    };
}

/// Ticks the first contact pair, noting the names offered, and finishes.
std::function<void(FXWindow*)> ContactAnswer(std::vector<std::string>& offered)
{
    // The offered names are written through a reference, so the caller's vector must live until
    // the contact page has been answered.
    return [&offered](FXWindow* modal) {
        auto* page = dynamic_cast<Z3DWizardDBox*>(modal);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(std::string(page->getTitle().text()), "Select contact-pair surface");
        auto* panel = dynamic_cast<ContactSelectPanel*>(page->container->getFirst());
        ASSERT_NE(panel, nullptr);
        // Noted before anything is ticked or finished, so the list is what the page offered when
        // it opened.
        offered = GuiTest::Texts(panel->view->PairNames());
        ASSERT_NE(panel->view->Ticks(), nullptr);
        panel->view->Ticks()->SetAt(0, true);
        // This page is finished through its next button with ID_NEXT, unlike the results wizard,
        // which takes ID_ACCEPT from its finish button.
        page->handle(page->nextButton, FXSEL(SEL_COMMAND, Z3DWizardDBox::ID_NEXT), nullptr);
    };
}

class FrettingModelRead : public ApplicationObject {
protected:
    // Writes the settings first and then builds the application on the recording core, so they are
    // in place by the time the menus and commands exist. A null feInput leaves the fe_input
    // setting untouched, which differs from writing an empty one.
    Zorva3DObject& Start(const char* feInput = nullptr)
    {
        ZTools::SettingsRegistry::Instance().WriteString("prog_defs", "fretting", "true");
        if (feInput)
            ZTools::SettingsRegistry::Instance().WriteString("prog_defs", "fe_input", feInput);
        Zorva3DObject& application = Build(&recording);
        application.mainWindow->create();
        return application;
    }
    // Owned by the fixture and not by the application, so it keeps its contents when a test tears
    // one application down and starts another.
    RecordingCore recording;
};

TEST(FrettingDeckTypes, PreferredSolverFirstAndNoneForOtherNames)
{
    struct Case {
        const char* feInput;
        std::vector<std::string> extensions;
        std::vector<std::string> names;
    };
    // The chosen solver moves to the front and the other two keep the order ANSYS, ABAQUS,
    // NASTRAN. The match is exact: lower-case "ansys" yields empty lists, just as an empty name
    // does. "bdf,*.nas" is a single entry that carries two patterns.
    const Case cases[] = {
        {"ANSYS", {"cdb", "inp", "bdf,*.nas"}, {"ANSYS", "ABAQUS", "NASTRAN"}},
        {"ABAQUS", {"inp", "cdb", "bdf,*.nas"}, {"ABAQUS", "ANSYS", "NASTRAN"}},
        {"NASTRAN", {"bdf,*.nas", "cdb", "inp"}, {"NASTRAN", "ANSYS", "ABAQUS"}},
        {"ansys", {}, {}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feInput);
        // Both lists start with a stale entry, which shows that the call replaces the contents,
        // even when the result is empty, instead of appending.
        List<String> extensions{String("old")};
        List<String> names{String("old")};
        FrettingDeckFileTypes(String(c.feInput), extensions, names);
        EXPECT_EQ(GuiTest::Texts(extensions), c.extensions);
        EXPECT_EQ(GuiTest::Texts(names), c.names);
    }
}

TEST_F(FrettingModelRead, DeckChooserFollowsThePreferredSolver)
{
    for (const char* feInput : {"ansys", "NASTRAN"}) {
        SCOPED_TRACE(feInput);
        Zorva3DObject& application = Start(feInput);
        std::vector<std::string> types;
        // The answer has to be queued before the menu item is chosen, since the dialog runs inside
        // that call. The empty path cancels it, hence no import below.
        GuiTest::AnswerModal(DeckAnswer("", &types));
        ChooseMenuItem(application, "Read Model and Results...");
        EXPECT_TRUE(GuiTest::ModalAnswered());
        ASSERT_FALSE(types.empty());
        if (std::string(feInput) == "ansys") {
            EXPECT_EQ(types, std::vector<std::string>{"All Files (*)"});
        } else {
            // rfind with position 0 matches only at the start of the text, so this checks that the
            // preferred solver's line comes first and begins with its name.
            EXPECT_EQ(types.front().rfind("NASTRAN", 0), 0U) << types.front();
            EXPECT_NE(types.front().find("*.bdf"), std::string::npos) << types.front();
            EXPECT_NE(types.front().find("*.nas"), std::string::npos) << types.front();
        }
        EXPECT_EQ(recording.imports, 0);
        // The window is reached through object, so it must be deleted before object is reset. Both
        // go before the next round builds a new application.
        delete object->mainWindow;
        object.reset();
    }
}

TEST_F(FrettingModelRead, ImportHandsTheChosenResultsAndPairToTheCore)
{
    const std::string deck = WriteFile("pad.inp", kDeck);
    const std::string dtp = WriteFile("cycle.dtp", "LOADSTEP 1\nLOADSTEP 2\nLOADSTEP 3\n");
    // An empty file will do, because the recording core keeps the name and never reads the
    // results.
    const std::string peak = WriteFile("peak.fil", "");
    struct Case {
        const char* title;
        std::function<void(FrettingResultsPanel&)> fill;
        std::vector<std::string> files;
        std::vector<std::pair<int, int>> ids;
        int option;
    };
    // The .dtp choice passes one file with the pair -1, -1, however many load steps the file
    // lists. The single results file is passed with the pair 1, 0. The option equals the page's
    // results_option, 1 for the first case and 0 for the second.
    const Case cases[] = {
        {"one .dtp file for all its load steps",
         [&](FrettingResultsPanel& page) {
             page.results_option.Set(1);
             page.fretting_dtp_file.Set(String(dtp.c_str()));
         },
         {dtp}, {{-1, -1}}, 1},
        {"P + Qmax alone, its path typed",
         [&](FrettingResultsPanel& page) {
             // Switching the second load case off leaves one file to hand over, so only the typed
             // path is expected.
             page.fretting_lc2.Set(false);
             page.maxText.Set(String(peak.c_str()));
         },
         {peak}, {{1, 0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Zorva3DObject& application = Start();
        // The same core serves both cases, so without this the second one would count 2 imports.
        recording.imports = 0;
        std::vector<std::string> offered;
        // The answers are used in the order the dialogs open: deck chooser, results wizard,
        // contact page.
        ShellTest::AnswerInTurn({DeckAnswer(deck), ResultsAnswer(c.fill), ContactAnswer(offered)});
        ChooseMenuItem(application, "Read Model and Results...");
        EXPECT_TRUE(GuiTest::ModalAnswered());
        // The name is built from the first surface on the deck's contact pair line, "BOTTOM, TOP".
        EXPECT_EQ(offered, std::vector<std::string>{"contact_pair_BOTTOM"});
        ASSERT_EQ(recording.imports, 1);
        EXPECT_EQ(recording.solver, 4);
        EXPECT_STREQ(recording.deck.CStr(), deck.c_str());
        EXPECT_EQ(GuiTest::Texts(recording.files), c.files);
        // Copied into standard pairs so that the whole list can be compared with the expected one.
        std::vector<std::pair<int, int>> ids;
        for (const auto& id : recording.ids)
            ids.emplace_back(id.first, id.second);
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(GuiTest::Texts(recording.pairs), std::vector<std::string>{"contact_pair_BOTTOM"});
        EXPECT_EQ(recording.option, c.option);
        // The model is shown with its regions coloured under its own name.
        EXPECT_TRUE(recording.GetFretModelData().colorRegions);
        EXPECT_STREQ(application.modelName.CStr(), "pad");
        EXPECT_EQ(application.mainWindow->statusStack.Count(), 0);
        delete object->mainWindow;
        object.reset();
        // The core outlives the application, so parameters left by this case would otherwise be
        // there when the next one starts.
        recording.frettingParams.reset();
    }
}

TEST_F(FrettingModelRead, UnknownDeckKindEndsAfterTheResultsWizard)
{
    Zorva3DObject& application = Start();
    // The same deck text as pad.inp under another extension, so the ending alone makes the kind
    // unknown.
    const std::string deck = WriteFile("pad.dat", kDeck);
    const std::string peak = WriteFile("peak.fil", "");
    // Only two answers are queued, since no contact page is expected to follow the results wizard.
    ShellTest::AnswerInTurn({DeckAnswer(deck), ResultsAnswer([&](FrettingResultsPanel& page) {
                                 page.fretting_lc2.Set(false);
                                 page.maxText.Set(String(peak.c_str()));
                             })});
    ChooseMenuItem(application, "Read Model and Results...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(recording.imports, 0);
    EXPECT_FALSE(recording.HasFretModelData());
    EXPECT_EQ(application.mainWindow->statusStack.Count(), 0);
}

TEST_F(FrettingModelRead, UnreadableDeckAndFailedImportAreShown)
{
    Zorva3DObject& application = Start();
    const std::string dtp = WriteFile("cycle.dtp", "LOADSTEP 1\n");
    auto useDtp = [&](FrettingResultsPanel& page) {
        page.results_option.Set(1);
        page.fretting_dtp_file.Set(String(dtp.c_str()));
    };
    std::string caption;
    std::vector<std::string> texts;
    // Reads the caption and labels before cancelling the box. The old texts are cleared first, so
    // the second error is not matched against labels left from the first.
    auto errorBox = [&](FXWindow* modal) {
        caption = static_cast<FXTopWindow*>(modal)->getTitle().text();
        texts.clear();
        CollectLabels(modal, texts);
        modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    };
    // True when any label collected from the last error box contains the word.
    auto mentions = [&](const std::string& word) {
        for (const std::string& text : texts)
            if (text.find(word) != std::string::npos)
                return true;
        return false;
    };

    // A deck whose include is missing: the error box, no contact choice, no import.
    const std::string broken = WriteFile("broken.inp", "*Include, input=missing_part.inp\n");
    ShellTest::AnswerInTurn({DeckAnswer(broken), ResultsAnswer(useDtp), errorBox});
    ChooseMenuItem(application, "Read Model and Results...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "ZORVA3D Error");
    // The translator logs what it missed; the box names the deck.
    EXPECT_TRUE(mentions("Error reading file: " + broken)) << testing::PrintToString(texts);
    EXPECT_EQ(recording.imports, 0);
    EXPECT_EQ(application.mainWindow->statusStack.Count(), 0);

    // The core refuses the import: its error is shown, and the refresh still runs.
    const std::string deck = WriteFile("pad.inp", kDeck);
    // Set only now, so the first half's count of 0 comes from the unreadable deck and not from a
    // refusing core.
    recording.fail = true;
    std::vector<std::string> offered;
    ShellTest::AnswerInTurn({DeckAnswer(deck), ResultsAnswer(useDtp), ContactAnswer(offered), errorBox});
    ChooseMenuItem(application, "Read Model and Results...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // The count was still 0 after the broken deck, so 1 means this import reached the core once
    // before it threw.
    EXPECT_EQ(recording.imports, 1);
    EXPECT_EQ(caption, "ZORVA3D Error");
    EXPECT_TRUE(mentions("contact pair not found"));
    EXPECT_TRUE(recording.GetFretModelData().colorRegions);
    EXPECT_EQ(application.mainWindow->statusStack.Count(), 0);
}

} // namespace fretting_model_read_test
