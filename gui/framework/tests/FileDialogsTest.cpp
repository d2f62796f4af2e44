/*
 * Checks the dialogs that ask for files and folders, the panel inside them and the stream that
 * saves a file. The panel takes its start directory from the settings store when it is made and
 * writes its state back on OnNext, so a test puts settings in place before MakePanel. A dialog
 * call blocks until it is answered, so the answer is registered with AnswerModal before the call.
 * For a regular file, SaveFileStream leaves the target as it was until a close that succeeds.
 */
#include "gui/framework/FileDialogs.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/testing/GuiTest.h"

#include "base/SettingsRegistry.h"
#include "base/tests/FileSizeLimit.h"
#include "base/tests/RefusingFolder.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <utility>
#include <vector>

using namespace FX;
using ZTools::List;
using ZTools::SettingsRegistry;
using ZTools::String;
namespace fs = std::filesystem;

namespace {

class FileDialogs : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so this one has to stop by
        // itself.
        if (HasFatalFailure())
            return;
        home = GuiTest::HomeDirectory();
        ClearSettings();
        Show();
    }
    void TearDown() override
    {
        // The dialog was made with window as its owner, so it goes before the base fixture is torn
        // down.
        delete dialog;
        GuiFixture::TearDown();
    }
    Z3DFilePanel* MakePanel(int mode, const char* filter = "Crack Files (*.crk,*.CRK)\nAll Files (*)")
    {
        dialog = new Z3DDialogBox(window, "Files");
        auto* panel = new Z3DFilePanel(dialog->container, String(filter), mode);
        // Called after the panel is built, so that create reaches the panel as a child too. The
        // old value of dialog is overwritten, so a second call in one test needs a delete before
        // it.
        dialog->create();
        return panel;
    }
    // The settings store lives for the process: start every test from an
    // empty one, as a test in a process of its own does.
    static void ClearSettings()
    {
        SettingsRegistry& settings = SettingsRegistry::Instance();
        // The names are copied out first and deleted in a second loop, since DeleteEntry would
        // change the store while it is being walked.
        std::vector<std::pair<std::string, std::string>> keys;
        for (auto section : settings.Sections()) {
            for (auto entry : section.value)
                keys.emplace_back(section.key.CStr(), entry.key.CStr());
        }
        for (const auto& [section, key] : keys)
            settings.DeleteEntry(section.c_str(), key.c_str());
    }
    std::string Setting(const char* section, const char* key)
    {
        return SettingsRegistry::Instance().ReadString(section, key, "<none>").CStr();
    }
    static std::string ReadAll(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string home;
    Z3DDialogBox* dialog = nullptr;
};

} // namespace

TEST_F(FileDialogs, FilterTexts)
{
    // Each extension appears in lower and upper case. This function adds " Files" to the type
    // name; the one for several extensions below takes the name as it is.
    EXPECT_STREQ(MakeFilePatterns({String("dat")}, {String("Data")}).CStr(), "Data Files (*.dat,*.DAT)\nAll Files (*)");
    EXPECT_STREQ(MakeFilePatternsMultiExt({List<String>{String("inp"), String("cdb")}}, {String("Deck")}).CStr(),
                 "Deck (*.inp,*.INP,*.cdb,*.CDB)\nAll Files (*)");
    // A long type name is kept whole.
    const std::string longName(400, 'x');
    const String text = MakeFilePatterns({String("a")}, {String(longName.c_str())});
    EXPECT_EQ(std::string(text.CStr()).find(longName + " Files (*.a,*.A)"), 0u);
}

TEST_F(FileDialogs, EmptySettingsGiveTheDefaults)
{
    Z3DFilePanel* panel = MakePanel(Z3DFilePanel::OPEN_FILE);
    EXPECT_EQ(panel->fileList->getListStyle() & 0x3C00000u, FXuint(ICONLIST_MINI_ICONS | ICONLIST_AUTOSIZE));
    EXPECT_EQ(panel->getWidth(), 800);
    EXPECT_EQ(panel->getHeight(), 500);
    ASSERT_NE(panel->treePane, nullptr);
    EXPECT_EQ(panel->treePane->getWidth(), 200);
    EXPECT_STREQ(panel->CurrentDirectory().CStr(), home.c_str());
    EXPECT_STREQ(panel->visited[0].CStr(), home.c_str());
    for (int k = 1; k < Z3DFilePanel::kVisitedCount; ++k)
        EXPECT_EQ(panel->visited[k].Length(), 0) << k;

    panel->fileList->setSortFunc(FXFileList::descendingSize);
    // OnNext writes the panel's state to the settings. The list style is stored as a decimal
    // number, here 12582912.
    panel->OnNext();
    EXPECT_EQ(Setting("SETTINGS", "sorting"), "0");
    EXPECT_EQ(Setting("SETTINGS", "dirwidth"), "200");
    EXPECT_EQ(Setting("SETTINGS", "iconview"), std::to_string(0xc00000));
    EXPECT_EQ(Setting("Visited Directories", "0"), home);
}

TEST_F(FileDialogs, ARelativeDirectoryIsTheWorkingDirectorys)
{
    // The start-up stores "." when the program starts in its working
    // directory: the dialogs open there, not at the root.
    const fs::path work = fs::path(home) / "work dir";
    fs::create_directories(work / "sub");
    // The working directory belongs to the whole process, so it is put back at the end for the
    // tests that follow.
    const fs::path before = fs::current_path();
    fs::current_path(work);
    struct Case {
        const char* stored;
        fs::path shown;
    };
    // "./sub/.." has to come out as the plain path of the working directory, with no dots left in
    // it.
    for (const Case& c : {Case{".", work}, Case{"sub", work / "sub"}, Case{"./sub/..", work}}) {
        SCOPED_TRACE(c.stored);
        SettingsRegistry::Instance().WriteString("SETTINGS", "directory", c.stored);
        // MakePanel would lose the dialog of the round before; in the first round this is null.
        delete dialog;
        Z3DFilePanel* panel = MakePanel(Z3DFilePanel::OPEN_FILE);
        EXPECT_EQ(std::string(panel->CurrentDirectory().CStr()), c.shown.string());
        EXPECT_EQ(std::string(panel->visited[0].CStr()), c.shown.string());
    }
    fs::current_path(before);
}

TEST_F(FileDialogs, SuppressedTreeIsNeitherShownNorSaved)
{
    SettingsRegistry::Instance().WriteString("prog_defs", "suppress_dir_box", "true");
    Z3DFilePanel* panel = MakePanel(Z3DFilePanel::OPEN_FILE);
    EXPECT_EQ(panel->dirTree, nullptr);
    EXPECT_EQ(panel->splitter, nullptr);
    panel->OnNext();
    // With no tree there is no width to save, so OnNext leaves the entry out.
    EXPECT_EQ(Setting("SETTINGS", "dirwidth"), "<none>");
}

TEST_F(FileDialogs, HistoryDropsForwardEntriesOnANewDirectory)
{
    for (const char* name : {"a", "b", "c", "d"})
        fs::create_directory(fs::path(home) / name);
    Z3DFilePanel* panel = MakePanel(Z3DFilePanel::OPEN_FILE);
    // History runs from newest to oldest: after this loop it is c, b, a, home, with visiting at 0.
    for (const char* name : {"a", "b", "c"})
        panel->ChangeDirectory(String((home + "/" + name).c_str()), true);
    auto command = [panel](FXSelector id) { panel->handle(panel, FXSEL(SEL_COMMAND, id), nullptr); };
    command(Z3DFilePanel::ID_BACK);
    command(Z3DFilePanel::ID_BACK);
    EXPECT_EQ(panel->visiting, 2);
    EXPECT_STREQ(panel->CurrentDirectory().CStr(), (home + "/a").c_str());
    command(Z3DFilePanel::ID_FORWARD);
    EXPECT_STREQ(panel->CurrentDirectory().CStr(), (home + "/b").c_str());
    // This returns to slot 2, a. The new directory then drops c and b, the slots before it, and
    // goes to slot 0, which leaves d, a, home.
    command(Z3DFilePanel::ID_BACK);
    panel->ChangeDirectory(String("d"), true); // relative to the current directory
    EXPECT_EQ(panel->visiting, 0);
    EXPECT_STREQ(panel->visited[0].CStr(), (home + "/a/d").c_str());
    EXPECT_STREQ(panel->visited[1].CStr(), (home + "/a").c_str());
    EXPECT_STREQ(panel->visited[2].CStr(), home.c_str());
    EXPECT_EQ(panel->visited[3].Length(), 0);
    // ChangeDirectory stores the directory by itself; OnNext has not run here.
    EXPECT_EQ(Setting("SETTINGS", "directory"), home + "/a/d");
}

TEST_F(FileDialogs, SaveModeAddsTheTypesExtension)
{
    Z3DFilePanel* panel = MakePanel(Z3DFilePanel::SAVE_FILE);
    struct Row {
        const char* typed;
        const char* path;
    };
    // An extension is added unless the name already ends in one of the type's. ".CRK" matches the
    // second pattern and stays; ".txt" matches neither, so ".crk" goes after it.
    const Row rows[] = {{"a", "/a.crk"}, {"a.CRK", "/a.CRK"}, {"a.txt", "/a.txt.crk"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        panel->fileName.Set(String(row.typed));
        EXPECT_STREQ(panel->FilePath().CStr(), (home + row.path).c_str());
    }
    panel->fileList->setPattern("*");
    panel->fileName.Set(String("a"));
    EXPECT_STREQ(panel->FilePath().CStr(), (home + "/a").c_str());
}

TEST_F(FileDialogs, DirectorySettingExpandsHomeAndVariables)
{
    setenv("ZORVA3D_TEST_DIR", "sub", 1);
    EXPECT_STREQ(ExpandDirectoryText(String("~/x/$ZORVA3D_TEST_DIR/${ZORVA3D_TEST_DIR}")).CStr(),
                 (home + "/x/sub/sub").c_str());
    // The form with percent signs is not a variable here and stays as typed.
    EXPECT_STREQ(ExpandDirectoryText(String("%ZORVA3D_TEST_DIR%")).CStr(), "%ZORVA3D_TEST_DIR%");
}

TEST_F(FileDialogs, DefaultTitlesAndCancelledOpens)
{
    std::ifstream in;
    String name("unchanged");
    GuiTest::AnswerModal([](FXWindow* box) {
        EXPECT_STREQ(static_cast<FXTopWindow*>(box)->getTitle().text(), "Open File");
        box->handle(box, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    EXPECT_FALSE(AskOpenFile(window, String("dat"), String("Data"), in, name));
    EXPECT_STREQ(name.CStr(), "unchanged");

    List<String> names{String("old")};
    GuiTest::AnswerModal([](FXWindow* box) {
        EXPECT_STREQ(static_cast<FXTopWindow*>(box)->getTitle().text(), "Open File(s)");
        box->handle(box, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    EXPECT_FALSE(AskOpenFiles(window, String("dat"), String("Data"), names));
    // Unlike AskOpenFile, which leaves the caller's name alone on a cancel, AskOpenFiles empties
    // the caller's list.
    EXPECT_EQ(names.Count(), 0);

    String directory;
    GuiTest::AnswerModal([](FXWindow* box) {
        EXPECT_STREQ(static_cast<FXTopWindow*>(box)->getTitle().text(), "Select a directory");
        box->handle(box, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    EXPECT_FALSE(AskDirectory(window, directory));
    // The checks on titles sit inside the answers, so they count only if the answers ran.
    EXPECT_TRUE(GuiTest::ModalAnswered());
}

TEST_F(FileDialogs, AFolderChosenAsAFileToOpenIsRefused)
{
    std::ifstream in;
    String name("unchanged");
    std::string caption;
    const std::string folder = home;
    // The outer answer plants the folder as the path and registers the answer for the error
    // message before it accepts, because the message appears as a result of accepting.
    GuiTest::AnswerModal([folder, &caption](FXWindow* modal) {
        auto* box = static_cast<Z3DDialogBox*>(modal);
        auto* files = static_cast<Z3DFilePanel*>(box->Panel());
        files->path.Set(String(folder.c_str()));
        GuiTest::AnswerModal([&caption](FXWindow* message) {
            caption = static_cast<FXTopWindow*>(message)->getTitle().text();
            message->handle(message, FXSEL(SEL_COMMAND, FXMessageBox::ID_CLICKED_OK), nullptr);
        });
        box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
    EXPECT_FALSE(AskOpenFile(window, String("dat"), String("Data"), in, name));
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "File read Error");
    // On Linux a stream can open a folder for reading and fail only when it reads, so a successful
    // open alone would not show that the choice is wrong.
    EXPECT_FALSE(in.is_open());
    EXPECT_STREQ(name.CStr(), "unchanged");
}

TEST_F(FileDialogs, SavingOverAnExistingFileAsksFirst)
{
    const std::string target = home + "/result.crk";
    std::ofstream(target) << "keep me";
    String name;
    // "result" gets the extension of the type and so meets the existing result.crk.
    const String suggested("result");
    SaveFileStream out;
    GuiTest::AnswerModal([](FXWindow* box) {
        EXPECT_STREQ(static_cast<FXTopWindow*>(box)->getTitle().text(), "Save File As");
        GuiTest::AnswerModal([](FXWindow* question) {
            EXPECT_STREQ(static_cast<FXTopWindow*>(question)->getTitle().text(), "File Exists");
            question->handle(question, FXSEL(SEL_COMMAND, FXMessageBox::ID_CLICKED_CANCEL), nullptr);
        });
        auto* dialogBox = static_cast<Z3DDialogBox*>(box);
        dialogBox->handle(dialogBox->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
    EXPECT_FALSE(AskSaveFile(window, String("crk"), String("Crack"), out, name, &suggested));
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_FALSE(out.is_open());
    EXPECT_EQ(ReadAll(target), "keep me");
    EXPECT_EQ(name.Length(), 0);

    // With a name, SaveFile writes without asking.
    String given(target.c_str());
    ASSERT_TRUE(SaveFile(window, String("crk"), String("Crack"), out, given));
    out << "new";
    out.close();
    EXPECT_EQ(ReadAll(target), "new");
}

namespace {

// What a folder holds besides the given file: a save must leave no
// temporary file behind, whether it succeeded or not.
std::vector<std::string> Others(const std::string& folder, const std::string& kept)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Subfolders are neither entered nor listed, so files to be watched need a folder of their
        // own.
        if (entry.is_regular_file() && name != kept)
            names.push_back(name);
    }
    return names;
}

} // namespace

TEST_F(FileDialogs, AFailedSaveLeavesTheOldFileAsItWas)
{
    const std::string folder = home + "/saves";
    fs::create_directory(folder);
    const std::string target = folder + "/result.crk";
    std::ofstream(target) << "keep me";
    // These permissions differ from what a new file usually gets, so the check after the
    // successful save can tell whether they were carried over.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    const std::string bigText(64 * 1024, 'x');
    // Has to run before each AskSaveFile. The answer sets the target, then says yes to the
    // overwrite question that accepting brings up.
    const auto chooseTarget = [&] {
        GuiTest::AnswerModal([folder](FXWindow* modal) {
            auto* box = static_cast<Z3DDialogBox*>(modal);
            auto* files = static_cast<Z3DFilePanel*>(box->Panel());
            files->fileName.Set(String("result.crk"));
            files->path.Set(String(folder.c_str()));
            GuiTest::AnswerModal([](FXWindow* question) {
                question->handle(question, FXSEL(SEL_COMMAND, FXMessageBox::ID_CLICKED_OK), nullptr);
            });
            box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
        });
    };
    {
        SCOPED_TRACE("the disk fills up during the write");
        String name;
        SaveFileStream out;
        chooseTarget();
        ASSERT_TRUE(AskSaveFile(window, String("crk"), String("Crack"), out, name));
        EXPECT_EQ(ReadAll(target), "keep me");
        {
            // The limit of 4096 bytes ends with this block, so close has to come inside it: some
            // of the 65536 characters may still be in a buffer until then.
            const ZTools::FileSizeLimit fullDisk(4096);
            out << bigText;
            out.close();
        }
        // The failure shows in the stream's state after close, which is where a caller has to
        // look.
        EXPECT_FALSE(out);
        EXPECT_EQ(ReadAll(target), "keep me");
        EXPECT_EQ(Others(folder, "result.crk"), std::vector<std::string>{});
    }
    {
        SCOPED_TRACE("the writer gives up half way, the stream never closed");
        String name(target.c_str());
        {
            // The block destroys the stream without a close. With badbit set, the destructor has
            // to throw the text away and not put it in place of the old file.
            SaveFileStream out;
            ASSERT_TRUE(SaveFile(window, String("crk"), String("Crack"), out, name));
            out << "half";
            out.setstate(std::ios::badbit);
        }
        EXPECT_EQ(ReadAll(target), "keep me");
        EXPECT_EQ(Others(folder, "result.crk"), std::vector<std::string>{});
    }
    {
        SCOPED_TRACE("a folder that takes no new file refuses the save and says why");
        const std::string shared = home + "/shared";
        std::string refusedText;
        {
            // The folder refuses new files as long as this object lives; the checks on its content
            // come after the block.
            const ZTools::RefusingFolder refusing(shared, "result.crk", "keep me");
            String name(refusing.File().c_str());
            SaveFileStream out;
            GuiTest::AnswerModal([&refusedText](FXWindow* box) {
                EXPECT_STREQ(static_cast<FXTopWindow*>(box)->getTitle().text(), "File Save Error");
                // The message is the label of the box that is no button's.
                std::function<void(FXWindow*)> find = [&](FXWindow* parent) {
                    for (FXWindow* child = parent->getFirst(); child; child = child->getNext()) {
                        auto* label = dynamic_cast<FXLabel*>(child);
                        // FXButton derives from FXLabel, so the first cast lets buttons through
                        // and the second one sorts them out.
                        if (label && !dynamic_cast<FXButton*>(child) && !label->getText().empty())
                            refusedText = label->getText().text();
                        find(child);
                    }
                };
                find(box);
                box->handle(box, FXSEL(SEL_COMMAND, FXMessageBox::ID_CLICKED_OK), nullptr);
            });
            EXPECT_FALSE(SaveFile(window, String("crk"), String("Crack"), out, name));
            EXPECT_TRUE(GuiTest::ModalAnswered());
            EXPECT_FALSE(out.is_open());
        }
        EXPECT_EQ(refusedText, "Error writing file (" + shared + "/result.crk)\n" + std::strerror(EACCES));
        EXPECT_EQ(ReadAll(shared + "/result.crk"), "keep me");
        EXPECT_EQ(Others(shared, "result.crk"), std::vector<std::string>{});
    }
    {
        SCOPED_TRACE("a save that succeeds");
        String name;
        SaveFileStream out;
        chooseTarget();
        ASSERT_TRUE(AskSaveFile(window, String("crk"), String("Crack"), out, name));
        out << bigText;
        out.close();
        EXPECT_TRUE(out);
        EXPECT_EQ(ReadAll(target), bigText);
        // The file keeps the mode set at the top, although its content was replaced.
        EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(Others(folder, "result.crk"), std::vector<std::string>{});
    }
    {
        SCOPED_TRACE("through a link");
        const std::string link = home + "/link.crk";
        fs::create_symlink(target, link);
        String name(link.c_str());
        SaveFileStream out;
        ASSERT_TRUE(SaveFile(window, String("crk"), String("Crack"), out, name));
        out << "linked";
        out.close();
        // Replacing the link itself would leave the old text in its target and a plain file where
        // the link was.
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(ReadAll(target), "linked");
    }
    {
        SCOPED_TRACE("two saves of one file open at once each write their own text");
        // Each stream holds its text apart from the other, and a close replaces the whole file.
        // The last close wins: 65536 characters after the first, then just the 6 of "second".
        SaveFileStream first;
        SaveFileStream second;
        ASSERT_TRUE(first.Open(String(target.c_str())));
        ASSERT_TRUE(second.Open(String(target.c_str())));
        first << bigText;
        second << "second";
        first.close();
        EXPECT_TRUE(first);
        EXPECT_EQ(ReadAll(target), bigText);
        second.close();
        EXPECT_TRUE(second);
        EXPECT_EQ(ReadAll(target), "second");
        EXPECT_EQ(Others(folder, "result.crk"), std::vector<std::string>{});
    }
    {
        SCOPED_TRACE("a device is written in place, never replaced");
        String name("/dev/null");
        SaveFileStream out;
        ASSERT_TRUE(SaveFile(window, String("crk"), String("Crack"), out, name));
        out << "gone";
        out.close();
        EXPECT_TRUE(out);
        // If the save replaced its target as it does for a plain file, /dev/null would become one.
        EXPECT_TRUE(fs::is_character_file("/dev/null"));
    }
}

TEST_F(FileDialogs, SeveralFilesShowThreeNamesThenAnEllipsis)
{
    for (const char* name : {"a.dat", "b.dat", "c.dat", "d.dat", "e.dat"})
        std::ofstream(home + "/" + name) << name;
    Z3DFilePanel* panel = MakePanel(Z3DFilePanel::OPEN_FILES, "Data Files (*.dat,*.DAT)\nAll Files (*)");
    // The order decides which three names are shown, so it is fixed here.
    panel->fileList->setSortFunc(FXFileList::ascending);
    panel->fileList->sortItems();
    EXPECT_FALSE(panel->IsComplete());
    int last = -1;
    for (int i = 0; i < panel->fileList->getNumItems(); ++i) {
        if (panel->fileList->isItemFile(i)) {
            panel->fileList->selectItem(i);
            last = i;
        }
    }
    ASSERT_GE(last, 0);
    // selectItem does not notify the panel here, so the message is sent by hand, once, after all
    // five are selected. The panel takes the whole selection from the list, not just the item in
    // the message.
    panel->handle(panel->fileList, FXSEL(SEL_SELECTED, Z3DFilePanel::ID_FILE_LIST), reinterpret_cast<void*>(FXival(last)));
    // This text is for show and stops at three names; FileNames below still gives all five, and
    // path holds the first.
    EXPECT_STREQ(panel->fileName.value.CStr(), "a.dat,b.dat,c.dat,...");
    EXPECT_STREQ(panel->path.value.CStr(), (home + "/a.dat").c_str());
    EXPECT_TRUE(panel->IsComplete());
    List<String> names;
    panel->FileNames(names);
    EXPECT_EQ(names.Count(), 5);
}

TEST_F(FileDialogs, BackNeedsAnOlderEntry)
{
    Z3DFilePanel* panel = MakePanel(Z3DFilePanel::OPEN_FILE);
    FXButton probe(window, "probe");
    auto backEnabled = [&] {
        // The handler enables or disables whoever sent the update, so a plain button can stand in
        // for the real one.
        panel->handle(&probe, FXSEL(SEL_UPDATE, Z3DFilePanel::ID_BACK), nullptr);
        return probe.isEnabled() != 0;
    };
    EXPECT_FALSE(backEnabled()); // only the start directory
    panel->AddVisited(String("/"));
    EXPECT_TRUE(backEnabled());
    // All slots are filled, so the refusal at 9 comes from the end of the history and not from an
    // empty slot.
    for (int k = 0; k < Z3DFilePanel::kVisitedCount; ++k)
        panel->visited[k] = String("/");
    panel->visiting = 9;
    EXPECT_FALSE(backEnabled());
}

TEST_F(FileDialogs, TheFileTypeBoxShowsItsLongestEntryWhole)
{
    // The open-model dialog's types: the longest starts with the program's name.
    const List<String> extensions{String("zdb"), String("cdb,*.db"), String("inp"), String("bdf,*.dat,*.nas"),
                                  String("fi"), String("h5")};
    const List<String> names{String("ZORVA3D Database"), String("ANSYS"), String("ABAQUS"), String("NASTRAN"),
                             String("SIERRA"), String("Tarmek")};
    // The text CStr points to belongs to a temporary String that lives until MakePanel returns;
    // MakePanel makes its own String from it before that.
    Z3DFilePanel* panel = MakePanel(Z3DFilePanel::OPEN_FILE, MakeFilePatterns(extensions, names).CStr());
    // The field has no final size until the dialog is laid out, so the dialog is shown and settled
    // before measuring.
    dialog->resize(dialog->getDefaultWidth(), dialog->getDefaultHeight());
    dialog->show(PLACEMENT_SCREEN);
    GuiTest::Settle();
    FXComboBox* box = panel->fileTypeBox;
    // The text field is expected as the combo box's first child; any other widget there gives
    // null, and the ASSERT stops before it is used.
    auto* field = dynamic_cast<FXTextField*>(box->getFirst());
    ASSERT_NE(field, nullptr);
    int widest = 0;
    for (int k = 0; k < box->getNumItems(); ++k) {
        const FXString entry = box->getItem(k);
        widest = std::max(widest, box->getFont()->getTextWidth(entry.text(), entry.length()));
    }
    EXPECT_EQ(std::string(box->getItem(0).text()).find("ZORVA3D Database Files (*.zdb"), 0u);
    // Padding and border take room on both sides: with 300 visible, pads of 2 and a border of 2,
    // 300 - 2 - 2 - 4 = 292 is left for the text.
    const int room = GuiTest::VisibleSize(field).first - field->getPadLeft() - field->getPadRight() -
                     2 * field->getBorderWidth();
    EXPECT_GE(room, widest);
    dialog->hide();
}
