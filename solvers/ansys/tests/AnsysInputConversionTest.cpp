/*
 * Exercises the helpers that prepare files for an ANSYS run: the macro that turns a database into
 * a deck, the edit of a Workbench input, and the appending of load-step files to a deck. Each test
 * writes real files to a DeckDirectory, calls a helper, and compares the files and the returned
 * command. An empty command or file list is how a helper reports that there is nothing to run. The
 * tests with FileSizeLimit make a write fail part way and check that the earlier file survives.
 */
#include "solvers/ansys/tests/AnsysTestSupport.h"

#include "solvers/ansys/AnsysInputConversion.h"

#include "base/tests/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

using namespace ZTools;
using namespace ZTools::AnsysTest;

TEST(AnsysInputConversion, DatabaseMacro)
{
    DeckDirectory directory;
    const std::string db = directory.Write("model/part-1.db", "binary");
    String command;
    AnsysDbToCdb(db.c_str(), "ansys192", "prod", command);
    EXPECT_EQ(command, "\"ansys192\" -b -p prod -i \"dbconv.mac\" -o \"dbconv.out\" ");
    // The macro is written beside the database, not in the current directory, and names it without
    // a path.
    EXPECT_EQ(FileText(directory.path / "model" / "dbconv.mac"),
              "/BATCH,LIST\n/FILNAME,'part-1',0\nresum,part-1,db\n/PREP7\ncdwrite,db,part-1,cdb\nFINI\n"
              "/EXIT,NOSAVE\n\n");
    // Names that would change the macro's commands are refused.
    LogCapture log;
    // The names fail for a comma, for a length of 35 characters before the extension, and for a
    // quote, which would end the quoted name in /FILNAME.
    for (const char* name : {"bad,name.db", "a_name_longer_than_thirty_two_chars.db", "x'y.db"}) {
        SCOPED_TRACE(name);
        const std::string path = directory.Write(std::string("refused/") + name, "");
        // A leftover value shows that the helper clears the command itself when it refuses.
        command = "old";
        AnsysDbToCdb(path.c_str(), "ansys192", "", command);
        EXPECT_TRUE(command.IsEmpty());
        EXPECT_FALSE(std::filesystem::exists(directory.path / "refused" / "dbconv.mac"));
    }
    EXPECT_EQ(log.Count("File name not usable"), 3);
}

// The macro ANSYS runs takes the place of the one before only once whole: a
// write that fails half-way (a full disk) gives no command and leaves the
// macro before whole, never a truncated one.
TEST(AnsysInputConversion, AMacroWriteCutShortLeavesTheOldMacroWhole)
{
    DeckDirectory directory;
    const std::string db = directory.Write("part.db", "binary");
    const std::filesystem::path macro = directory.path / "dbconv.mac";
    String command;
    AnsysDbToCdb(db.c_str(), "ansys192", "", command);
    const std::string whole = FileText(macro);
    const std::string old = "! the macro before\n";
    // With this, half the new macro's size is no less than the old text, so the limit used below
    // would still let the old macro be written whole.
    ASSERT_GT(whole.size(), 2 * old.size());
    directory.Write("dbconv.mac", old);
    LogCapture log;
    {
        const FileSizeLimit full(whole.size() / 2);
        AnsysDbToCdb(db.c_str(), "ansys192", "", command);
    }
    EXPECT_TRUE(command.IsEmpty());
    EXPECT_EQ(log.Count("Error writing file"), 1);
    EXPECT_EQ(FileText(macro), old);
}

TEST(AnsysInputConversion, WorkbenchInput)
{
    DeckDirectory directory;
    // The blank lines, the odd first _lsnum and the short form solv are all there to be handled.
    // In the result the first _lsnum becomes 1, each solve turns into an lswrite numbered 1, 2, 3
    // with the old command commented out, and only the first also gets allsel and cdwrite.
    const std::string original = "/prep7\n\n_lsnum=7\n/solu\nSOLVE\n_lsnum=2\nsolv\n\nsolve\n/eof\n";
    const std::string dat = directory.Write("file.dat", original);
    String command;
    AnsysPrepareWbDat(dat.c_str(), "ansys192", command);
    const std::string stem = (directory.path / "file").string();
    EXPECT_EQ(command, String(("\"ansys192\" -b -j file -i \"" + stem + ".dat\" -o \"" + stem + ".out\"").c_str()));
    EXPECT_EQ(FileText(dat), "/prep7\n_lsnum=1\n/solu\nallsel,all,all\ncdwrite,db,file,cdb\nlswrite,1\n!SOLVE\n"
                             "_lsnum=2\nlswrite,2\n!solv\nlswrite,3\n!solve\n!/eof\n");
    // The input is replaced under its own name, its old text is kept under _orig_, and the working
    // _edit_ file must be gone.
    EXPECT_EQ(FileText(directory.path / "file_orig_.dat"), original);
    EXPECT_FALSE(std::filesystem::exists(directory.path / "file_edit_.dat"));
    // A missing input gives no command.
    command = "old";
    AnsysPrepareWbDat((directory.path / "none.dat").string().c_str(), "ansys192", command);
    EXPECT_TRUE(command.IsEmpty());
}

// An edit that cannot be written whole (a full disk) gives no command, leaves
// the input as it was and no half-written edited file beside it.
TEST(AnsysInputConversion, AnEditCutShortLeavesTheInputAndNoEditedFile)
{
    // The edit callback brings both helpers to one signature, where a non-empty command means the
    // edit succeeded.
    struct Case {
        const char* input;
        std::string text;
        const char* edited;
        std::function<void(const std::string&, String&)> edit;
    };
    std::string solves;
    for (int i = 0; i < 40; ++i)
        solves += "solve\n";
    const Case cases[] = {
        {"file.dat", solves, "file_edit_.dat",
         [](const std::string& input, String& command) { AnsysPrepareWbDat(input.c_str(), "ansys192", command); }},
        {"file.cdb", "ET,1,185\n", "file_edit_.cdb",
         [](const std::string& input, String& command) {
             // This helper returns a file list and no command, so success is judged by a non-empty
             // list and a deck whose text has changed.
             List<String> files;
             AnsysAppendLoadStepInputs(input.c_str(), files);
             command = files.Count() > 0 && FileText(input) != "ET,1,185\n" ? "edited" : "";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        DeckDirectory directory;
        // Twenty load-step files, s01 to s20, make the text appended to the short deck long enough
        // for the size limit to fall inside it.
        for (int n = 1; n <= 20; ++n)
            directory.Write("file.s" + std::string(n < 10 ? "0" : "") + std::to_string(n), "D,1,UX,0\n");
        const std::string input = directory.Write(c.input, c.text);
        String command;
        // The first run has no limit; it proves the edit works and gives the size of the edited
        // text. The input is then restored for the run that must fail.
        c.edit(input, command);
        ASSERT_FALSE(command.IsEmpty());
        const std::string edited = FileText(input);
        // A gain of more than 40 bytes puts the midpoint used as the limit at least 20 bytes from
        // either size, so the backup copy fits and the edited text does not.
        ASSERT_GT(edited.size(), c.text.size() + 40);
        directory.Write(c.input, c.text);
        LogCapture log;
        {
            // Above the copy of the input, below its edited text.
            const FileSizeLimit full((c.text.size() + edited.size()) / 2);
            c.edit(input, command);
        }
        EXPECT_TRUE(command.IsEmpty());
        EXPECT_EQ(log.Count("Error writing file"), 1);
        EXPECT_EQ(FileText(input), c.text);
        EXPECT_FALSE(std::filesystem::exists(directory.path / c.edited));
    }
}

TEST(AnsysInputConversion, LoadStepFilesAppended)
{
    DeckDirectory directory;
    const std::string cdb = directory.Write("file.cdb", "/PREP7\nET,1,185\n\nFINISH\n");
    directory.Write("file.s01", "D,1,UX,0\n");
    directory.Write("file.s02", "D,1,UX,1\n");
    // Number 03 is absent, so the search ends after s02 and this file is not listed or appended.
    directory.Write("file.s04", "D,1,UX,2\n");
    List<String> files;
    AnsysAppendLoadStepInputs(cdb.c_str(), files);
    ASSERT_EQ(files.Count(), 2);
    const std::string s01 = (directory.path / "file.s01").string();
    const std::string s02 = (directory.path / "file.s02").string();
    EXPECT_EQ(std::string(files[1].CStr()), s02);
    // The blank line is dropped, and each file is read by its full path and followed by its own
    // solve, so the steps are solved in number order.
    EXPECT_EQ(FileText(cdb), "/PREP7\nET,1,185\nFINISH\n/solu\n/input," + s01 + "\nsolve\n/input," + s02
                                 + "\nsolve\nfinish\n");
    EXPECT_EQ(FileText(directory.path / "file_orig_.cdb"), "/PREP7\nET,1,185\n\nFINISH\n");

    // Without load-step files the deck is left alone.
    const std::string alone = directory.Write("alone.cdb", "ET,1,185\n");
    // The list still holds two names from the call above; the count of 0 shows that it is emptied
    // and not added to.
    AnsysAppendLoadStepInputs(alone.c_str(), files);
    EXPECT_EQ(files.Count(), 0);
    EXPECT_EQ(FileText(alone), "ET,1,185\n");
}
