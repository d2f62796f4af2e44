#include "solvers/wrappers/StreamedSaves.h"

#include "base/tests/TestFiles.h"
#include "base/tests/WarningCapture.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

bool TemporariesLeft()
{
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.path().extension() == ".tmp")
            return true;
    return false;
}

// Commit refuses the save with the name of the file that failed.
void ExpectCommitRefused(ZCore::StreamedSaves& saves, const char* name)
{
    try {
        saves.Commit();
        ADD_FAILURE() << "no error";
    } catch (const ZCore::BadFilename& e) {
        EXPECT_STREQ(e.detail, name);
    }
}

// Two files saved together, the second of which cannot be put in its place
// (its name is a folder) although its text was written: the first must not be
// left new beside the old second, whether it replaced an old file or made a
// new one.
TEST(StreamedSaves, AReplacementFailingHalfWayPutsBackTheFilesBeforeIt)
{
    for (const bool firstExisted : {true, false}) {
        SCOPED_TRACE(firstExisted ? "the first file replaced an old one" : "the first file was new");
        TempDirectory dir;
        const WorkingDirectory inside{dir.path};
        if (firstExisted)
            WriteTextFile("local.inp", "old local\n");
        std::filesystem::create_directory("global.inp");
        ZCore::StreamedSaves saves;
        saves.Open("local.inp") << "new local\n";
        saves.Open("global.inp") << "new global\n";
        ExpectCommitRefused(saves, "global.inp");
        if (firstExisted)
            EXPECT_EQ(ReadTextFile("local.inp"), "old local\n");
        else
            EXPECT_FALSE(std::filesystem::exists("local.inp"));
        EXPECT_TRUE(std::filesystem::is_directory("global.inp"));
        EXPECT_FALSE(TemporariesLeft());
    }
}

/// The temporary file a save has open for `target` in the working directory.
std::string TemporaryOf(const std::string& target)
{
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.path().filename().string().rfind(target + ".", 0) == 0 && entry.path().extension() == ".tmp")
            return entry.path().filename().string();
    return std::string();
}

// Both decks of a cut stood before; the first new one is put in place, the
// second cannot be (its temporary file is gone, as a rename that fails for
// any reason): the old pair stands whole, and the error says which file
// failed and which are as they were.
TEST(StreamedSaves, ASecondReplacementThatFailsLeavesTheOldPair)
{
    TempDirectory dir;
    const WorkingDirectory inside{dir.path};
    WriteTextFile("local.inp", "old local\n");
    WriteTextFile("global.inp", "old global\n");
    ZTools::WarningCapture warnings;
    {
        ZCore::StreamedSaves saves;
        saves.Open("local.inp") << "new local\n";
        saves.Open("global.inp") << "new global\n";
        const std::string second = TemporaryOf("global.inp");
        ASSERT_FALSE(second.empty());
        std::filesystem::remove(second);
        ExpectCommitRefused(saves, "global.inp");
    }
    EXPECT_EQ(ReadTextFile("local.inp"), "old local\n");
    EXPECT_EQ(ReadTextFile("global.inp"), "old global\n");
    EXPECT_EQ(std::filesystem::hard_link_count("local.inp"), 1u);
    EXPECT_FALSE(TemporariesLeft());
    const std::vector<std::string> expected = {
        "ERROR global.inp could not be put in place (No such file or directory); it and the files saved with it "
        "(local.inp) are as they were"};
    EXPECT_EQ(warnings.Messages(), expected);
}

TEST(StreamedSaves, ASaveOfSeveralFilesReplacesEachAndLeavesNoSecondName)
{
    TempDirectory dir;
    const WorkingDirectory inside{dir.path};
    WriteTextFile("local.inp", "old local\n");
    WriteTextFile("global.inp", "old global\n");
    {
        ZCore::StreamedSaves saves;
        saves.Open("local.inp") << "new local\n";
        saves.Open("global.inp") << "new global\n";
        saves.Open("extra.inp") << "new extra\n";
        saves.Commit();
    }
    EXPECT_EQ(ReadTextFile("local.inp"), "new local\n");
    EXPECT_EQ(ReadTextFile("global.inp"), "new global\n");
    EXPECT_EQ(ReadTextFile("extra.inp"), "new extra\n");
    EXPECT_EQ(std::filesystem::hard_link_count("local.inp"), 1u);
    EXPECT_FALSE(TemporariesLeft());
}

// A device that refuses the bytes (as a full disk does) fails the save with
// the name the caller gave, however little was written.
TEST(StreamedSaves, AFailedWriteFailsTheCommit)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    ZCore::StreamedSaves saves;
    saves.Open("/dev/full") << "a deck\n";
    // The write failed, and the system says why.
    try {
        saves.Commit();
        ADD_FAILURE() << "no error";
    } catch (const ZCore::FileWriteError& e) {
        EXPECT_STREQ(e.detail, "/dev/full: No space left on device");
    }
}

} // namespace

namespace {

// A run of several writes that fails puts back every file it replaced and
// removes the made files it created, whatever wrote them (a streamed save, a
// move aside); one that succeeds keeps its new files and no second name.
TEST(KeptFiles, AFailedRunPutsBackWhatItReplacedAndRemovesWhatItMade)
{
    TempDirectory dir;
    const WorkingDirectory inside{dir.path};
    for (const bool succeeds : {false, true}) {
        SCOPED_TRACE(succeeds ? "succeeds" : "fails");
        WriteTextFile("job.inp", "old deck\n");
        WriteTextFile("job.zdb", "old database\n");
        WriteTextFile("job.dtp", "old results\n");
        std::filesystem::remove("job.dtp.old");
        std::filesystem::remove("new.zdb");
        std::filesystem::remove("new.inp");
        WriteTextFile("untouched.dat", "kept, never replaced\n");
        {
            ZCore::KeptFiles kept;
            ZCore::KeptFiles::Keep("untouched.dat");
            ZCore::SaveStreamed("job.inp", [](std::ostream& out) { out << "new deck\n"; });
            ZCore::SaveStreamed("new.inp", [](std::ostream& out) { out << "a new deck\n"; });
            // The run's writers replace a file by a new one, never in place.
            const auto replace = [](const char* name, const char* text) {
                WriteTextFile("replacing", text);
                std::filesystem::rename("replacing", name);
            };
            ZCore::KeptFiles::Keep("job.zdb", ZCore::KeptFiles::Made);
            replace("job.zdb", "new database\n");
            ZCore::KeptFiles::Keep("new.zdb", ZCore::KeptFiles::Made);
            replace("new.zdb", "a new database\n");
            ZCore::KeptFiles::Keep("job.dtp");
            ZCore::KeptFiles::Keep("job.dtp.old", ZCore::KeptFiles::Made);
            std::filesystem::rename("job.dtp", "job.dtp.old");
            WriteTextFile("job.dtp", "half the new results");
            if (succeeds)
                kept.Commit();
        }
        EXPECT_EQ(ReadTextFile("job.inp"), succeeds ? "new deck\n" : "old deck\n");
        EXPECT_EQ(ReadTextFile("job.zdb"), succeeds ? "new database\n" : "old database\n");
        EXPECT_EQ(ReadTextFile("job.dtp"), succeeds ? "half the new results" : "old results\n");
        EXPECT_EQ(std::filesystem::exists("job.dtp.old"), succeeds);
        EXPECT_EQ(std::filesystem::exists("new.zdb"), succeeds);
        EXPECT_EQ(ReadTextFile("untouched.dat"), "kept, never replaced\n");
        // A deck the run made stays for the user to read, whatever the end.
        EXPECT_EQ(ReadTextFile("new.inp"), "a new deck\n");
        for (const auto& entry : std::filesystem::directory_iterator("."))
            EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }
    // Without a run in force nothing is kept.
    ZCore::KeptFiles::Keep("job.inp");
    EXPECT_FALSE(TemporariesLeft());
}

} // namespace
