/*
 * Runs the file naming against real temporary directories: each test puts entries on disk, asks
 * for the next name of a series and compares the whole path that comes back. The expected number
 * is one above the largest in the series, padded to two digits, or 01 when nothing matches. The
 * directory listing is checked on its own as well.
 */
#include "transforms/NumberedFileName.h"

#include "base/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using ZTools::List;
using ZTools::NextNumberedFileName;
using ZTools::String;

TEST(NumberedFileName, NextNumberAfterTheLargest)
{
    struct SeriesCase {
        const char* name;
        std::vector<std::string> files;
        const char* next;
    };
    // The extension must match in full: session12.py and session12.log.bak are passed over, so
    // session2.log leads to 03. The last case needs a sum wider than a 32-bit int, as 2147483647 +
    // 1 does not fit one.
    const SeriesCase cases[] = {
        {"empty directory", {}, "session01.log"},
        {"1, 2 and 9 present", {"session1.log", "session02.log", "session9.log"}, "session10.log"},
        {"gaps do not count", {"session1.log", "session5.log"}, "session06.log"},
        {"leading zeros", {"session007.log"}, "session08.log"},
        {"letter among the digits", {"session1a.log", "session3.log"}, "session04.log"},
        {"other extension", {"session12.py", "session12.log.bak", "session2.log"}, "session03.log"},
        {"no digits", {"session.log", "session_4.log"}, "session01.log"},
        {"prefix in another case", {"Session5.log", "SESSION6.log"}, "session01.log"},
        {"name shorter than the prefix", {"sess", "s.log"}, "session01.log"},
        {"largest int", {"session2147483647.log"}, "session2147483648.log"},
    };
    for (const SeriesCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case: a session9.log left from the case before would turn the
        // expected 06 into 10.
        TempDirectory directory;
        for (const std::string& file : c.files)
            WriteTextFile(directory / file, "x");
        const String next = NextNumberedFileName(String(directory.path.c_str()), "session", "log");
        EXPECT_EQ(std::string(next.CStr()), directory / c.next);
    }
}

TEST(NumberedFileName, DirectoriesCountAndMissingOnesAreEmpty)
{
    TempDirectory directory;
    std::filesystem::create_directory(directory / "run3.py");
    EXPECT_EQ(std::string(NextNumberedFileName(String(directory.path.c_str()), "run", "py").CStr()),
              directory / "run04.py");
    EXPECT_EQ(std::string(NextNumberedFileName(String((directory / "missing").c_str()), "run", "py").CStr()),
              directory / "missing/run01.py");

    // The entry put in beforehand shows that listing appends to the list and that a missing
    // directory leaves it unchanged.
    List<String> names;
    names.Append(String("kept"));
    ZTools::ListDirectory(String((directory / "missing").c_str()), names);
    EXPECT_EQ(names.Count(), 1);
    ZTools::ListDirectory(String(directory.path.c_str()), names);
    std::vector<std::string> listed;
    for (int i = 0; i < names.Count(); ++i)
        listed.push_back(names[i].CStr());
    // Directory entries come in no fixed order, so they are sorted before the comparison.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{".", "..", "kept", "run3.py"}));
}

TEST(NumberedFileName, EmptyDirectoryIsTheCurrentOne)
{
    // This looks in the working directory of the test run, so the prefix must be one that no file
    // there has.
    const std::string name = NextNumberedFileName(String(), "zorva_no_such_series_", "tmp").CStr();
    EXPECT_EQ(name, "./zorva_no_such_series_01.tmp");
}
