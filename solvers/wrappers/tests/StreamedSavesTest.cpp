#include "solvers/wrappers/StreamedSaves.h"

#include "base/tests/TestFiles.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <gtest/gtest.h>

#include <filesystem>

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
    ExpectCommitRefused(saves, "/dev/full");
}

} // namespace
