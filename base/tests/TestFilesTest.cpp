#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

// Several tests share a process when a filter or a plain run of the executable
// is used: one that ends early must not leave the next in its directory.
TEST(WorkingDirectory, ComesBackWhenAnExceptionEndsItsScope)
{
    const fs::path start = fs::current_path();
    TempDirectory dir;
    try {
        const WorkingDirectory inside(dir.path);
        EXPECT_EQ(fs::current_path(), fs::canonical(dir.path));
        EXPECT_EQ(inside.Previous(), start);
        throw std::runtime_error("the test ends early");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(fs::current_path(), start);
}

TEST(WorkingDirectory, ComesBackAfterTheCodeUnderTestMovedTheProcess)
{
    const fs::path start = fs::current_path();
    TempDirectory dir;
    {
        const WorkingDirectory comeBack;
        fs::current_path(dir.path);
        EXPECT_EQ(comeBack.Previous(), start);
    }
    EXPECT_EQ(fs::current_path(), start);
}

TEST(ScratchDirectory, GoesWithWhatWasWrittenAndTheProcessComesBack)
{
    const fs::path start = fs::current_path();
    std::string path;
    {
        const ScratchDirectory scratch;
        path = scratch.path;
        EXPECT_EQ(fs::current_path(), fs::canonical(scratch.path));
        WriteTextFile("left.txt", "written into the working directory");
        EXPECT_TRUE(fs::exists(scratch / "left.txt"));
    }
    EXPECT_EQ(fs::current_path(), start);
    EXPECT_FALSE(fs::exists(path));
}

} // namespace
