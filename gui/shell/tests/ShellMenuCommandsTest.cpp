// The shell's menu commands that close the model, show the About box and
// the contour integrals, open the manuals, write template data and play
// the growth movie.
#include "base/Logger.h"
#include "femodel/FemModel.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/MessageBox.h"
#include "gui/dialogs/prefs/CreateAnimation.h"
#include "gui/dialogs/tests/prefs/ModelDatabases.h"
#include "gui/framework/MoviePlayer.h"
#include "gui/framework/TopLevels.h"
#include "gui/framework/SmallBoxes.h"
#include "gui/shell/ShellMenuCommands.h"
#include "gui/shell/ShellServices.h"
#include "gui/shell/tests/ShellFixture.h"
#include "gui/view/ViewMngr.h"
#include "records/AnalysisMeta.h"
#include "records/CrackGrowthData.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <fxkeys.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

using ZTools::List;
using ZTools::String;

// Copies the manager's names into plain strings, so that the checks below can search them with
// Contains just as they search the texts of a box.
std::vector<std::string> ViewNames()
{
    List<String> names;
    ViewMngrBase::Instance().GetNames(names);
    std::vector<std::string> texts;
    for (const String& name : names)
        texts.push_back(name.CStr());
    return texts;
}

using ModelDatabases::WriteText;

} // namespace

TEST_F(ApplicationObject, ClosingAsksAboutUnsavedChangesAndEmptiesCoreViewsAndTitle)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    // Puts an open model straight into the core without reading a file. It is a lambda because
    // closing empties the core, so the second half of the test has to set up the same model, view
    // and title again.
    const auto openModel = [this, &application](int flags) {
        core.modelFileName = String("/models/plate.cdb");
        core.femModel = std::make_unique<ZTools::FemModel>();
        // The flags are assigned, not added to the old ones, so nothing left from an earlier close
        // can decide what the next one asks.
        core.stateFlags = ZCore::Z3DCore::MeshData | flags;
        ViewMngrBase::Instance().AddView(String("front"), Z3DView::Camera());
        application.UpdateTitle();
    };
    openModel(ZCore::Z3DCore::UnsavedChanges);
    // The title takes the bare name: "/models/plate.cdb" loses its directory and its extension and
    // becomes "plate".
    ASSERT_EQ(std::string(application.mainWindow->getTitle().text()), "ZORVA3D: plate");

    std::string caption;
    std::vector<std::string> texts;
    // The answer has to be armed before the command runs, because the box is modal and the command
    // does not come back until something has closed it.
    CancelNextBox(caption, texts);
    application.RunCommand("CmdCloseFile");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "Save Model Warning");
    EXPECT_TRUE(Contains(texts, "Model has not been saved. \nSelect OK to Close."));
    // Cancel must leave everything as it was: the model, its view and the title are each checked,
    // since closing clears each of them separately.
    EXPECT_NE(core.femModel, nullptr);
    EXPECT_TRUE(Contains(ViewNames(), "front"));
    EXPECT_EQ(std::string(application.mainWindow->getTitle().text()), "ZORVA3D: plate");

    GuiTest::AnswerModal([](FXWindow* modal) {
        modal->handle(nullptr, FXSEL(SEL_COMMAND, Z3DMessageBox::ID_CLICKED_OK), nullptr);
    });
    application.RunCommand("CmdCloseFile");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(core.femModel, nullptr);
    EXPECT_TRUE(core.modelFileName.IsEmpty());
    EXPECT_FALSE(Contains(ViewNames(), "front"));
    // With no model open the title falls back to the bare titleText, without the colon and model
    // name.
    EXPECT_EQ(std::string(application.mainWindow->getTitle().text()), application.titleText.CStr());

    // After an automatic growth run the grown, unsaved model is asked about
    // as Quit asks about it; OK closes it.
    openModel(ZCore::Z3DCore::UnsavedChanges | ZCore::Z3DCore::AutoGrowthRun);
    CancelNextBox(caption, texts);
    application.RunCommand("CmdCloseFile");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "Save Model Warning");
    EXPECT_NE(core.femModel, nullptr);
    GuiTest::AnswerModal([](FXWindow* modal) {
        modal->handle(nullptr, FXSEL(SEL_COMMAND, Z3DMessageBox::ID_CLICKED_OK), nullptr);
    });
    application.RunCommand("CmdCloseFile");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(core.femModel, nullptr);
    // The growth flag has to go with the model; left set, it would describe a run whose model is
    // no longer there.
    EXPECT_EQ(core.stateFlags & ZCore::Z3DCore::AutoGrowthRun, 0);
    EXPECT_FALSE(Contains(ViewNames(), "front"));
}

TEST_F(ApplicationObject, TheAboutBoxShowsTitleBuildAndDateUntilClosed)
{
    // The leading spaces are deliberate test data. The box adds one space after its label and does
    // not trim the value, so "Build number:" is followed by five spaces, four of them from here.
    core.buildNumber = String("    42");
    core.buildDate = String(" Sun Dec 27 10:11:12 2026");
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    std::string title;
    std::string heading;
    std::vector<std::string> texts;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        // The cast is unchecked, so this answer fits only as long as the About box is the first
        // modal window the command opens.
        auto* box = static_cast<Z3DAboutZ3D*>(modal);
        title = box->getTitle().text();
        heading = box->heading->getText().text();
        CollectLabels(box, texts);
        FXButton* close = box->closeButton;
        // The message goes to the button's own target with the button's own selector, so a button
        // wired to the wrong place would leave the box open instead of passing.
        close->getTarget()->handle(close, FXSEL(SEL_COMMAND, close->getSelector()), nullptr);
    });
    application.RunCommand("CmdAboutZ3D");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, application.titleText.CStr());
    EXPECT_EQ(heading, application.titleText.CStr());
    EXPECT_TRUE(Contains(texts, "Build number:     42"));
    EXPECT_TRUE(Contains(texts, "Revision date:  Sun Dec 27 10:11:12 2026"));
}

TEST_F(ApplicationObject, ContourIntegralsOfferTheSolversFilesAndSayWhenThereAreNone)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    // The command is taken from the application's table and cast to its own class, because
    // FilePatterns and ReadFile are not reached through the general command interface used
    // elsewhere.
    auto& command = static_cast<CmdAContourIntegral&>(*application.commands.Get("CmdAContourIntegral"));
    core.analysisMeta = std::make_unique<ZTools::AnalysisMeta>();
    const struct {
        int code;
        const char* patterns;
    } cases[] = {
        {2, "ANSYS results(*.out,*.OUT)\nAll files(*)"},
        {4, "ABAQUS results(*.dat,*.DAT)\nAll files(*)"},
        {8, "All files(*)"},
    };
    // The same command object is asked in each pass while only the record changes, so the patterns
    // must be worked out from the current analysisType at each call. Code 8 has no listing pattern
    // of its own and gets just "All files(*)".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        core.analysisMeta->analysisType = c.code;
        EXPECT_STREQ(command.FilePatterns().CStr(), c.patterns);
    }

    // A file without contour data: one box, the core's refusal naming the
    // file, and the growth data is made.
    core.analysisMeta->analysisType = 0;
    const std::string empty = GuiTest::HomeDirectory() + "/empty.dat";
    WriteText(empty, "");
    std::string caption;
    std::vector<std::string> texts;
    CancelNextBox(caption, texts);
    command.ReadFile(String(empty.c_str()), true);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // The path and the phrase must stand in one and the same text; two separate labels holding one
    // each would not count as a refusal that names the file.
    const bool named = std::any_of(texts.begin(), texts.end(), [&empty](const std::string& text) {
        return text.find(empty) != std::string::npos && text.find("no contour integrals") != std::string::npos;
    });
    EXPECT_TRUE(named) << caption;
    EXPECT_NE(core.growthData, nullptr);
}

namespace {

/// A browser stand-in on PATH that appends every address it is given to a file.
class RecordingBrowser {
public:
    // The directory goes in front of the old PATH, so a lookup of xdg-open meets this script
    // before any real one. An object of this class must therefore exist before the first command
    // that opens a page.
    RecordingBrowser()
    {
        directory = GuiTest::HomeDirectory() + "/browser";
        std::filesystem::create_directories(directory);
        // The script appends with >>, one address per line, so the file keeps the order in which
        // pages were opened. The doubled backslash leaves \n in the script for the shell's printf
        // to turn into a line end.
        WriteText(directory + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + directory + "/opened\"\n");
        // A freshly written file has no execute permission, and without it the lookup along PATH
        // would pass over the script.
        std::filesystem::permissions(directory + "/xdg-open", std::filesystem::perms::owner_all);
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (directory + ":" + oldPath).c_str(), 1);
    }
    ~RecordingBrowser() { setenv("PATH", oldPath.c_str(), 1); }
    /// Waits for the n-th address.
    std::string Opened(size_t n)
    {
        // Declared outside the wait so that the lines of the last look are still at hand when the
        // wait ends.
        std::vector<std::string> lines;
        // The script runs as a process of its own and may write its line after the command has
        // returned, so the file is polled rather than read once.
        GuiTest::PumpUntil(
            [&] {
                // Each look reads the whole file again; without the clear, earlier lines would be
                // counted twice.
                lines.clear();
                std::ifstream in(directory + "/opened");
                for (std::string line; std::getline(in, line);)
                    lines.push_back(line);
                return lines.size() >= n;
            },
            10000);
        // n counts from 1, so Opened(2) gives lines[1], and 0 is not a valid argument. If the wait
        // runs out, the empty string makes the caller's comparison fail without reading past the
        // end.
        return lines.size() >= n ? lines[n - 1] : std::string();
    }
    std::string directory;
    std::string oldPath;
};

} // namespace

namespace {

/// ZORVA3D_PATH set for the scope, as the program sets it at its start.
class InstallationDirectory {
public:
    explicit InstallationDirectory(const std::string& directory)
    {
        // The old value is copied before setenv, since the pointer getenv returns may no longer
        // hold it once the variable is changed.
        if (const char* old = std::getenv("ZORVA3D_PATH"))
            saved = old;
        setenv("ZORVA3D_PATH", directory.c_str(), 1);
    }
    ~InstallationDirectory()
    {
        // A variable that was not set before is removed again, because an empty value and no value
        // are different things to code that asks getenv.
        if (saved)
            setenv("ZORVA3D_PATH", saved->c_str(), 1);
        else
            unsetenv("ZORVA3D_PATH");
    }

private:
    // Empty when the variable was not set at construction, which a plain string could not tell
    // from a variable set to "".
    std::optional<std::string> saved;
};

// Expected paths go through the same DocumentAddress as the shell's code, so the tests compare
// which page is opened and not how a path is spelled as an address.
std::string Address(const std::string& path)
{
    return DocumentAddress(String(path.c_str())).CStr();
}

} // namespace

// Each Help item opens the part of the shipped guide that covers it, as the
// User's Guide item opens the guide; the tutorials #2-14 have none and say
// that their manual is not shipped and what to open instead.
TEST_F(ApplicationObject, EveryHelpItemOpensThePartOfTheShippedGuideThatCoversIt)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    RecordingBrowser browser;
    InstallationDirectory installation(ZORVA3D_TEST_PROGRAM_DIR);
    const std::string guide = std::string(ZORVA3D_TEST_DOC_DIR) + "/guide.html";
    std::ifstream page(guide);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string html((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
    const struct {
        const char* command;
        const char* section;
    } items[] = {
        {"CmdHelpCommandPython", "your-own-growth-law-and-kink-criterion-in-python"},
        {"CmdHelpAnsysTutorial", "a-session-in-the-window"},
        {"CmdHelpAbaqusTutorial", "a-session-in-the-window"},
        {"CmdHelpNastranTutorial", "a-session-in-the-window"},
        {"CmdHelpBenchmark", "checks-against-handbook-solutions"},
    };
    // The browser's file grows through the whole test, so the address of the n-th item is the n-th
    // line; the counter carries that n from pass to pass.
    size_t opened = 0;
    for (const auto& item : items) {
        SCOPED_TRACE(item.command);
        application.RunCommand(item.command);
        EXPECT_EQ(browser.Opened(++opened), Address(guide) + "#" + item.section);
        // A browser given an unknown section still opens the page, at its top, so the address
        // alone proves nothing about the section. The guide itself must hold the matching id; an
        // unreadable guide gives an empty text and fails here too.
        EXPECT_NE(html.find(std::string("id=\"") + item.section + "\""), std::string::npos) << "the guide has the part";
    }

    std::string caption;
    std::vector<std::string> texts;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        caption = static_cast<FXTopWindow*>(modal)->getTitle().text();
        CollectLabels(modal, texts);
        modal->handle(modal, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    application.RunCommand("CmdHelpTutorials");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "Manual Not Shipped");
    // The labels are joined with spaces before the search, because a phrase may be split over
    // several labels or broken by a line end inside one.
    std::string text;
    for (const std::string& line : texts)
        text += line + " ";
    // The box wraps its text at spaces.
    std::replace(text.begin(), text.end(), '\n', ' ');
    for (const char* part : {"not shipped", "Help / User's Guide", "Help / Reference"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
}

// The user's guide and the command reference are pages the build makes and
// the installation ships: an installed program (its run-time files in
// P/share/zorva3d) opens them from P/share/doc/zorva3d, a program run from
// its build tree the build's own, pictures beside them; a copy in the help
// directory does not stand in their way.
TEST_F(ApplicationObject, TheGuideAndTheReferenceOpenThePagesTheProgramShips)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    RecordingBrowser browser;
    const std::string prefix = GuiTest::HomeDirectory() + "/prefix";
    std::filesystem::create_directories(prefix + "/share/zorva3d");
    WriteText(prefix + "/share/doc/zorva3d/guide.html", "<html></html>");
    WriteText(prefix + "/share/doc/zorva3d/commands.html", "<html></html>");
    const std::string stale = GuiTest::HomeDirectory() + "/stale";
    WriteText(stale + "/guide.html", "<html></html>");
    // The setting points at a folder that does hold a guide.html, so a program that preferred the
    // help directory would open that one and the address would show it.
    ZTools::SettingsRegistry::Instance().WriteString("prog_defs", "help_dir", stale.c_str());

    const struct {
        const char* layout;
        std::string installation;
        std::string documents;
    } cases[] = {
        {"installed", prefix + "/share/zorva3d", prefix + "/share/doc/zorva3d"},
        {"build tree", ZORVA3D_TEST_PROGRAM_DIR, ZORVA3D_TEST_DOC_DIR},
    };
    size_t opened = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        // Made anew in each pass and destroyed at its end, so the second layout does not start
        // from the first one's path.
        InstallationDirectory installation(c.installation);
        application.RunCommand("CmdHelpUserGuide");
        EXPECT_EQ(browser.Opened(++opened), Address(c.documents + "/guide.html"));
        application.RunCommand("CmdHelpReference");
        EXPECT_EQ(browser.Opened(++opened), Address(c.documents + "/commands.html"));
        // Opening a shipped page must not touch the user's setting; it still names the stale
        // folder after both commands.
        EXPECT_EQ(std::string(ZTools::SettingsRegistry::Instance().ReadString("prog_defs", "help_dir", "").CStr()),
                  stale);
    }

    // The build's guide shows its pictures: every one it names lies beside it.
    std::ifstream page(std::string(ZORVA3D_TEST_DOC_DIR) + "/guide.html");
    const std::string html((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
    int pictures = 0;
    // The next search starts one character further on, since starting at the same place would find
    // the same tag for ever.
    for (size_t at = html.find("<img "); at != std::string::npos; at = html.find("<img ", at + 1)) {
        // The 5 skips src=" so that source is the first character of the name. In <img
        // src="a.png"> the attribute is found at 5, source is 10, the closing quote is at 15, and
        // the name is the 5 characters between.
        const size_t source = html.find("src=\"", at) + 5;
        const std::string picture = html.substr(source, html.find('"', source) - source);
        ++pictures;
        EXPECT_TRUE(std::filesystem::is_regular_file(std::string(ZORVA3D_TEST_DOC_DIR) + "/" + picture)) << picture;
    }
    // Without this a guide that names no picture, or could not be read, would pass because the
    // loop never ran.
    EXPECT_GT(pictures, 0);
}

// Not where the program keeps it nor in the help directory (the working
// directory of a fresh start): the locate dialog names both folders in
// full; the page found there becomes the help directory's, where the other
// page is then found without a dialog.
TEST_F(ApplicationObject, AMissingGuideIsLocatedInADialogThatNamesTheFoldersSearched)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    RecordingBrowser browser;
    const std::string prefix = GuiTest::HomeDirectory() + "/prefix";
    std::filesystem::create_directories(prefix + "/share/zorva3d");
    // Only the run-time folder is made under the prefix; its neighbour share/doc/zorva3d does not
    // exist, so the first place searched has no guide.
    InstallationDirectory installation(prefix + "/share/zorva3d");
    // The test sets no help_dir, and the search then falls to the working directory, which is the
    // second folder the dialog has to name.
    const std::string here = std::filesystem::current_path().string();
    const std::string found = GuiTest::HomeDirectory() + "/found";
    WriteText(found + "/guide.html", "<html></html>");
    WriteText(found + "/commands.html", "<html></html>");

    std::string title;
    std::vector<std::string> texts;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        // The labels are read before the file is chosen, because the answer on the next line
        // closes the dialog.
        CollectLabels(modal, texts);
        FileDialogAnswer(found + "/guide.html", &title)(modal);
    });
    application.RunCommand("CmdHelpUserGuide");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "Please locate: guide.html");
    EXPECT_TRUE(Contains(texts, "Not found in:\n    " + prefix + "/share/doc/zorva3d\n    " + here))
        << ::testing::PrintToString(texts);
    EXPECT_EQ(browser.Opened(1), Address(found + "/guide.html"));
    // The setting keeps the folder, not the page that was picked; that is what lets the other page
    // be found from it.
    EXPECT_EQ(std::string(ZTools::SettingsRegistry::Instance().ReadString("prog_defs", "help_dir", "").CStr()), found);

    // No answer is armed for this command: the reference has to open from the folder just stored,
    // without a second dialog.
    application.RunCommand("CmdHelpReference");
    EXPECT_EQ(browser.Opened(2), Address(found + "/commands.html"));
}

namespace {

/// A core whose template data writer records the file it was given.
class TemplateDataCore : public ZCore::Z3DCore {
public:
    void WriteStdTempData(const String& fileName) override
    {
        // The name is noted before the refusal is thrown, so a test can tell a call that was
        // refused from one that never came.
        written = fileName.CStr();
        if (refusal)
            throw ZCore::ExceptionBase(refusal, "");
    }
    std::string written;
    // Error code to throw with; 0 lets the call succeed.
    int refusal = 0;
};

class TemplateData : public ApplicationObject {
protected:
    TemplateDataCore templateCore;
};

} // namespace

TEST_F(TemplateData, TemplateDataGoesToTheChosenFileThroughTheCore)
{
    // The application is built on the recording core, so whatever the command asks for arrives in
    // templateCore.
    Zorva3DObject& application = Build(&templateCore);
    application.mainWindow->create();
    Zui::ZuiCommand& command = *application.commands.Get("CmdWriteStdTempData");
    const std::string path = GuiTest::HomeDirectory() + "/plate.std";
    AnswerFileDialog(path);
    command.Execute();
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(templateCore.written, path);
    // Only the name is passed: the file is the core's to write.
    EXPECT_FALSE(std::filesystem::exists(path));

    // A refusal of the core is shown and keeps the file that was there;
    // cancelling the file dialog writes nothing.
    std::ofstream(path) << "old data\n";
    templateCore.refusal = 144;
    std::string caption;
    std::vector<std::string> texts;
    // Three windows are answered in this order. Both box answers write to the same caption and
    // texts, so what is left at the end comes from the last one, the error box.
    ShellTest::AnswerInTurn({ShellTest::FileDialogAnswer(path),
                             ShellTest::BoxAnswer(caption, texts, FXMessageBox::ID_CLICKED_OK),
                             ShellTest::BoxAnswer(caption, texts)});
    command.Execute();
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "ZORVA3D Error");
    std::ifstream kept(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "old data\n");
    // The earlier calls left the path here, so it is cleared first. The refusal stays in force,
    // but a call made in spite of the cancel would still be seen, as the name is noted before the
    // throw.
    templateCore.written.clear();
    AnswerFileDialog("");
    command.Execute();
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(templateCore.written, "");
}

using ModelDatabases::kCubeDeck;
using ModelDatabases::WarningLog;
using ModelDatabases::WriteDatabase;

TEST_F(ApplicationObject, TheGrowthMovieShowsAFrameForEveryDatabaseWhoseMeshIsFound)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    const std::string home = GuiTest::HomeDirectory();
    WriteText(home + "/meshes/step1.inp", kCubeDeck);
    WriteDatabase(home + "/run/step1.zdb", home + "/meshes/step1.inp");
    // The second mesh was moved beside its database.
    WriteText(home + "/run/step2.inp", kCubeDeck);
    // The database names a mesh in a folder that does not exist, while a file of the same name
    // lies next to the database, so only the search beside it can find the mesh.
    WriteDatabase(home + "/run/step2.zdb", home + "/gone/step2.inp");
    // The third cannot be found, and the user gives up looking.
    WriteDatabase(home + "/run/step3.zdb", home + "/gone/step3.inp");

    auto log = std::make_unique<WarningLog>();
    // The logger takes ownership of the handler below, so a plain pointer is kept for reading its
    // lines; it may be used only until the handlers are removed.
    WarningLog* warnings = log.get();
    ZTools::Logger::Instance().AddHandler(std::move(log));

    auto& movie = static_cast<CmdCrackGrowthMovie&>(*application.commands.Get("CmdCrackGrowthMovie"));
    std::string locateTitle;
    std::string playerTitle;
    bool firstShown = false;
    bool secondShown = false;
    // The answers are nested because the windows follow one another: the empty path gives up on
    // the third mesh, and the player's answer is armed from there, ready for the window that comes
    // next.
    AnswerFileDialog("", &locateTitle, [&] {
        GuiTest::AnswerModal([&](FXWindow* modal) {
            auto* player = static_cast<Z3DMovieCntrl*>(modal);
            playerTitle = player->getTitle().text();
            // The window is compared by the frame it displays, not by its picture. The test for a
            // null window comes first so that a missing one gives a failed check and not a crash.
            firstShown = movie.movieWindow && movie.movieWindow->displayManager == movie.frames[0].get();
            player->handle(player->nextButton, FXSEL(SEL_COMMAND, Z3DMovieCntrl::ID_NEXT), nullptr);
            secondShown = movie.movieWindow->displayManager == movie.frames[1].get();
            // Play returns only once the player is closed, so the answer has to end with this.
            player->handle(player->closeButton, FXSEL(SEL_COMMAND, Z3DMovieCntrl::ID_CLOSE), nullptr);
        });
    });
    List<String> databases;
    for (const char* name : {"/run/step1.zdb", "/run/step2.zdb", "/run/step3.zdb"})
        databases.Append(String((home + name).c_str()));
    movie.Play(databases);
    // Copied now, since the handler that holds the lines goes when the handlers are removed.
    const std::vector<std::string> lines = warnings->lines;
    ZTools::Logger::Instance().RemoveAllHandlers();

    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(locateTitle, "Locate the file step3.inp");
    // Three databases were given, but the one without a mesh makes no frame, so the player counts
    // to 2.
    EXPECT_EQ(playerTitle, "Frame 1 of 2");
    EXPECT_TRUE(firstShown);
    EXPECT_TRUE(secondShown);
    // Closing the player drops the movie window but keeps the frames, which stay until the next
    // run replaces them.
    EXPECT_EQ(movie.frames.Count(), 2);
    EXPECT_EQ(movie.movieWindow, nullptr);
    // The progress lines count databases and not frames, so the third step is announced although
    // it yields no picture.
    for (const char* step : {"Processing Step: 1 of 3", "Processing Step: 2 of 3", "Processing Step: 3 of 3"})
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [step](const std::string& line) { return line.find(step) != std::string::npos; }))
            << step;

    // A database that does not open is skipped and told; the next run starts afresh.
    const std::string missing = home + "/run/none.zdb";
    List<String> one;
    one.Append(String(missing.c_str()));
    auto again = std::make_unique<WarningLog>();
    warnings = again.get();
    ZTools::Logger::Instance().AddHandler(std::move(again));
    movie.Play(one);
    const std::vector<std::string> second = warnings->lines;
    ZTools::Logger::Instance().RemoveAllHandlers();
    // The two frames of the first run must be gone, or this run would show the old movie.
    EXPECT_EQ(movie.frames.Count(), 0);
    EXPECT_TRUE(std::any_of(second.begin(), second.end(), [&](const std::string& line) {
        return line.find("Cannot open file (" + missing + ")") != std::string::npos;
    }));
}

TEST_F(ApplicationObject, CreateAnimationFromTheMenuOpensItsOwnWindowAndReturns)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    // Looks through the root window's children at each call, so the result matches the windows
    // alive at that moment; pointers from an earlier call may be stale after a close.
    const auto animationWindows = [this] {
        std::vector<Z3DTopLevel*> found;
        for (FXWindow* child = app->getRootWindow()->getFirst(); child; child = child->getNext())
            if (auto* top = dynamic_cast<Z3DTopLevel*>(child); top && top->getTitle() == "Create animation")
                found.push_back(top);
        return found;
    };
    ChooseMenuItem(application, "Create Animation...");
    ChooseMenuItem(application, "Create Animation...");
    std::vector<Z3DTopLevel*> windows = animationWindows();
    ASSERT_EQ(windows.size(), 2U) << "each choice opens a window of its own";
    for (Z3DTopLevel* window : windows) {
        EXPECT_TRUE(window->shown());
        auto* panel = dynamic_cast<CreateAnimation*>(window->content->getFirst());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getDefaultWidth(), 780);
        EXPECT_EQ(panel->getDefaultHeight(), 600);
        // The panel's file dialogs depend on the application's patterns being handed over, so
        // their number must agree.
        EXPECT_EQ(panel->modelFileExtensions.Count(), application.ModelFilePatterns().Count());
        EXPECT_EQ(panel->currentFrame, -1);
    }
    // Closing a window ends it with its panel; the other stays.
    windows[0]->handle(nullptr, FXSEL(SEL_CLOSE, 0), nullptr);
    GuiTest::Settle();
    EXPECT_EQ(animationWindows().size(), 1U);
    // The second window is removed by hand, because each pass of the loop below expects to find
    // exactly one.
    delete animationWindows()[0];

    // Without a window manager's close box: the window's own "Close" button
    // and Escape close it.
    const auto closeButton = [](Z3DTopLevel* window) -> FXButton* {
        for (FXWindow* child = window->content->getFirst(); child; child = child->getNext())
            if (auto* button = dynamic_cast<FXButton*>(child); button && button->getText() == "Close")
                return button;
        return nullptr;
    };
    // Both passes open a fresh window, and the count of one at the start of the second also shows
    // that the first pass left none behind.
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Escape" : "Close");
        ChooseMenuItem(application, "Create Animation...");
        ASSERT_EQ(animationWindows().size(), 1U);
        Z3DTopLevel* window = animationWindows()[0];
        FXButton* button = closeButton(window);
        ASSERT_NE(button, nullptr);
        if (byEscape) {
            // The press alone: the window is gone before a release could come.
            FXEvent event{};
            event.type = SEL_KEYPRESS;
            event.code = KEY_Escape;
            event.text = "";
            window->handle(window, FXSEL(SEL_KEYPRESS, 0), &event);
        } else {
            // What the button sends its target when clicked.
            ASSERT_EQ(button->getTarget(), window);
            // The button's own selector is sent, so this covers both halves of its wiring: the
            // target checked above and the message it carries.
            window->handle(button, FXSEL(SEL_COMMAND, button->getSelector()), nullptr);
        }
        GuiTest::Settle();
        EXPECT_TRUE(animationWindows().empty());
    }
}
