#include "base/Platform.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <unistd.h>

using namespace ZTools;

TEST(Platform, ClockProcessAndHome)
{
    const Platform::UtcTime now = Platform::CurrentUtcTime();
    EXPECT_LE(std::llabs(now.seconds - static_cast<long long>(std::time(nullptr))), 2);
    EXPECT_GE(now.milliseconds, 0);
    EXPECT_LT(now.milliseconds, 1000);
    EXPECT_EQ(Platform::ProcessId(), static_cast<int>(getpid()));
    EXPECT_EQ(static_cast<const char*>(Platform::UserHomeDirectory())[0], '/');
}

TEST(Platform, WriteThenReplace)
{
    TempDirectory directory;
    const std::string target = directory / "target.txt";
    const std::string temporary = directory / "target.txt_1";
    WriteTextFile(target, "old");
    ASSERT_TRUE(Platform::WriteFileSynced(temporary.c_str(), "new text", 8));
    EXPECT_EQ(ReadTextFile(temporary), "new text");
    ASSERT_TRUE(Platform::ReplaceFile(temporary.c_str(), target.c_str()));
    EXPECT_EQ(ReadTextFile(target), "new text");
    EXPECT_FALSE(std::filesystem::exists(temporary));

    EXPECT_FALSE(Platform::WriteFileSynced((directory / "missing/file").c_str(), "x", 1));
    EXPECT_FALSE(Platform::ReplaceFile((directory / "missing.txt").c_str(), target.c_str()));
    EXPECT_EQ(ReadTextFile(target), "new text");
}
