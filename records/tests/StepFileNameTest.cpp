#include "records/StepFileName.h"

#include <gtest/gtest.h>

using ZTools::StepFileName;
using ZTools::String;

namespace {

struct StepNameCase {
    const char* path;
    int step;
    const char* named;
};

const StepNameCase kStepNames[] = {
    {"bracket_crack.cdb", 0, "bracket_crack_STEP_000.cdb"},
    {"bracket_crack.cdb", 3, "bracket_crack_STEP_003.cdb"},
    {"bracket_crack.cdb", 9, "bracket_crack_STEP_009.cdb"},
    {"bracket_crack.cdb", 10, "bracket_crack_STEP_010.cdb"},
    {"bracket_crack.cdb", 99, "bracket_crack_STEP_099.cdb"},
    {"bracket_crack.cdb", 100, "bracket_crack_STEP_100.cdb"},
    {"bracket_crack.cdb", 1000, "bracket_crack_STEP_1000.cdb"},
    {"/work/models/bracket_crack.cdb", 3, "/work/models/bracket_crack_STEP_003.cdb"},
    {"bracket_crack", 12, "bracket_crack_STEP_012"},                   // no extension, no dot added
    {"bracket_crack.", 12, "bracket_crack_STEP_012"},                  // an empty extension loses its dot
    {"run.v2/bracket_crack", 1, "run.v2/bracket_crack_STEP_001"},      // a directory's dot is no extension
    {"run.v2/bracket.crack.inp", 1, "run.v2/bracket.crack_STEP_001.inp"},
    {"models/.hidden", 4, "models/.hidden_STEP_004"},                  // a leading dot starts no extension
    {".hidden.zdb", 4, ".hidden_STEP_004.zdb"},
    {"C:\\models\\v1.0\\part.bdf", 7, "C:\\models\\v1.0\\part_STEP_007.bdf"},
    {"C:\\models\\v1.0\\part", 7, "C:\\models\\v1.0\\part_STEP_007"},
    {"bracket_crack_STEP_003.cdb", 4, "bracket_crack_STEP_003_STEP_004.cdb"},
};

} // namespace

TEST(StepFileName, PutsWordAndStepBeforeTheExtension)
{
    for (const StepNameCase& c : kStepNames) {
        SCOPED_TRACE(testing::Message() << c.path << " step " << c.step);
        String path = c.path;
        StepFileName(path, c.step, "STEP");
        EXPECT_STREQ(path, c.named);
    }
}

TEST(StepFileName, UsesTheCallersWord)
{
    String path = "dir/model.zdb";
    StepFileName(path, 2, "SUBSTEP");
    EXPECT_STREQ(path, "dir/model_SUBSTEP_002.zdb");
}
