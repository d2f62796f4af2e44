// Statements a user may get wrong, one row per kind of mistake: each run ends
// with its code, the message names the script, the statement's line and the
// parameter at fault, and no file the run was given changes.
#include "Drivers/tests/ProgramSandbox.h"

#include "core/tests/CoreTestFixtures.h"
#include "records/AbaqusOutOptions.h"
#include "solvers/abaqus/AbaqusDeckWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

using testing::HasSubstr;

/// The script's first two lines: every row's statements start on line 3.
const char* const kScriptStart = "SetStatusFile(file_name='status.txt')\n"
                                 "OpenMeshModel(model_type=ABAQUS, file_name='block.inp')\n";

struct BadStatement {
    const char* kind;
    std::string statements;   // from line 3 on
    int code;                 // the exit code
    int line;                 // the line the message names
    const char* parameter;    // the message names it
    std::map<std::string, std::string> inputs = {};   // more files beside the deck and the script
};

const BadStatement kBadStatements[] = {
    {"a parse error on line 3", "InsertParamFlaw(flaw_type=CRACK, crack_type=ELLIPSE, flaw_params=[1, one])\n", 4, 3,
     "flaw_params"},
    {"an out-of-range number", "ComputeCOD(distance=-1)\n", 3, 3, "distance"},
};

/// Every regular file below the directory with its bytes.
std::map<std::string, std::string> Files(const std::string& directory)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory))
        if (entry.is_regular_file())
            files[entry.path().lexically_relative(directory).string()] = ReadTextFile(entry.path().string());
    return files;
}

TEST(BadStatementDeathTest, EachIsRefusedAtItsLineAndLeavesTheInputsAsTheyWere)
{
    std::string deck;
    {
        std::ostringstream out;
        ASSERT_TRUE(ZTools::WriteAbaqusDeck(out, *CoreTest::Block(), ZTools::AbaqusOutOptions(), 2));
        deck = out.str();
    }
    for (const BadStatement& row : kBadStatements) {
        SCOPED_TRACE(row.kind);
        ProgramSandbox box;
        WriteTextFile(box.work + "/block.inp", deck);
        WriteTextFile(box.work + "/s.txt", kScriptStart + row.statements);
        for (const auto& [name, text] : row.inputs)
            WriteTextFile(box.work + "/" + name, text);
        const std::map<std::string, std::string> before = Files(box.work);

        EXPECT_EXIT(box.Run({"-batch", "s.txt"}), testing::ExitedWithCode(row.code), "");
        const std::string errors = box.Errors();
        EXPECT_THAT(errors, HasSubstr("in s.txt, line " + std::to_string(row.line) + ": ")) << errors;
        EXPECT_THAT(errors, HasSubstr(row.parameter)) << errors;
        EXPECT_THAT(errors, testing::Not(testing::ContainsRegex("\\.(cpp|h):[0-9]"))) << errors;
        EXPECT_THAT(ReadTextFile(box.work + "/status.txt"), HasSubstr("in s.txt, line " + std::to_string(row.line)));

        std::map<std::string, std::string> after = Files(box.work);
        for (const auto& [name, bytes] : before) {
            SCOPED_TRACE(name);
            ASSERT_EQ(after.count(name), 1u);
            EXPECT_TRUE(after[name] == bytes) << "changed";
        }
    }
}

} // namespace
