#include "base/Assert.h"

#include <gtest/gtest.h>

#include <string>

TEST(Assert, BrokenInvariantAborts)
{
#if defined(ZORVA3D_CHECKS) && ZORVA3D_CHECKS
    // The place is named from the source tree's top folder, with its line.
    EXPECT_DEATH(ZASSERT(1 + 1 == 3), "internal check failed: 1 \\+ 1 == 3 at base/tests/AssertTest\\.cpp:[0-9]+\n");
#else
    GTEST_SKIP() << "checks are off in this build";
#endif
}

// A compiler-given path is named from the source tree's top folder, wherever
// the tree lies (the last top folder on the path wins), else by its last
// component.
TEST(Assert, SourceFileNameFromTheTreesTopFolder)
{
    struct Case {
        const char* path;
        const char* name;
    };
    const Case cases[] = {
        {"/work/wt/sc1d/mesher/solid/SolidModelBuild.cpp", "mesher/solid/SolidModelBuild.cpp"},
        {"/home/core/src/zorva3d/base/List.h", "base/List.h"},
        {"../solvers/ansys/AnsysReader.cpp", "solvers/ansys/AnsysReader.cpp"},
        {"Drivers/main.cpp", "Drivers/main.cpp"},
        {"/usr/include/c++/12/bits/stl_vector.h", "stl_vector.h"},
        {"List.cpp", "List.cpp"},
        {"/opt/basement/file.cpp", "file.cpp"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(ZTools::SourceFileName(c.path)), c.name) << c.path;
    EXPECT_EQ(std::string(ZTools::SourceFileName(nullptr)), "");
}
