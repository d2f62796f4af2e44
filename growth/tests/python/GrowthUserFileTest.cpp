// Tests of the user growth model that start the embedded interpreter: they run
// as their own executable, one process per test.
#include "growth/rates/GrowthModels.h"

#include "base/FileIterator.h"
#include "base/tests/TestFiles.h"
#include "base/tests/WarningCapture.h"
#include "records/UserAPI.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace ZTools;

// The embedded interpreter is never finalised, so what it still holds at exit
// is not a leak; leaks in the program's own code are still reported.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libpython3.11.so\n";
}

namespace {

const char* const kHook = "def on_cycles_growth_rate(dk, r, t):\n    return 1e-12 * dk ** 3\n";

// Reads a user model whose FILE line names the file.
void ReadUserModel(const std::string& fileName)
{
    std::istringstream in("FILE: " + fileName + "\n");
    FileIterator lines(in);
    GrowthUserModel model;
    model.ReadBody(lines);
}

} // namespace

// A FILE line naming the loaded file under another spelling of its path
// ("./loaded.py" for "loaded.py", an absolute path) keeps it without a word;
// a FILE line naming another file still warns that it replaces the loaded one.
TEST(GrowthUserModelFile, SameFileUnderAnotherNameDoesNotWarn)
{
    TempDirectory dir;
    for (const char* name : {"loaded.py", "other.py"}) {
        std::ofstream out(dir / name);
        out << kHook;
    }
    std::filesystem::create_directory(dir / "sub");
    const WorkingDirectory here(dir.path);
    ASSERT_TRUE(UserAPI::Instance().LoadUserFile("loaded.py"));
    struct Case {
        std::string fileLine;
        bool warned;
    };
    const Case cases[] = {
        {"./loaded.py", false},
        {dir / "sub/../loaded.py", false},
        {dir / "loaded.py", false},
        {"other.py", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileLine);
        WarningCapture warnings;
        ReadUserModel(c.fileLine);
        const std::vector<std::string> messages = warnings.Messages();
        bool replaced = false;
        for (const std::string& message : messages)
            replaced = replaced || message.find("it replaces the loaded user extensions file") != std::string::npos;
        EXPECT_EQ(replaced, c.warned);
    }
}
