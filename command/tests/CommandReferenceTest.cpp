#include "command/BatchRegistration.h"
#include "command/CommandReference.h"
#include "command/ZclParser.h"
#include "core/Z3DCore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

const std::string kPage = std::string(ZORVA3D_SOURCE_ROOT) + "/docs/commands.md";

struct RegisteredCommands {
    ZCore::Z3DCore core;
    std::ostringstream log;
    ZclCommandTable table;
    RegisteredCommands() { RegisterBatchCommands(&core, &log, table); }
};

std::string ReadPage()
{
    std::ifstream in(kPage);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The page users read is the table's own: a command or parameter added,
// renamed or given another default without the page fails here. Run with
// ZORVA3D_WRITE_DOCS=1 to write the page anew.
TEST(CommandReference, PageIsTheCommandTable)
{
    RegisteredCommands registered;
    std::ostringstream generated;
    WriteCommandReference(registered.table, generated);
    if (std::getenv("ZORVA3D_WRITE_DOCS") != nullptr) {
        std::ofstream(kPage) << generated.str();
        GTEST_SKIP() << "wrote " << kPage;
    }
    EXPECT_EQ(ReadPage(), generated.str())
        << "docs/commands.md differs from the command table; write it anew with "
           "ZORVA3D_WRITE_DOCS=1 command_tests --gtest_filter=CommandReference.PageIsTheCommandTable";
}

// Every command has its text, and each example is a statement of its own
// command that the parser reads and that names only declared parameters.
TEST(CommandReference, EveryCommandDescribedWithAnExampleThatParses)
{
    RegisteredCommands registered;
    int count = 0;
    const CommandDoc* docs = CommandDocs(count);
    for (const auto& entry : registered.table) {
        bool found = false;
        for (int i = 0; i < count && !found; ++i)
            found = entry.key == docs[i].name;
        EXPECT_TRUE(found) << entry.key.CStr() << " has no description";
    }
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(docs[i].name);
        std::unique_ptr<ZclCommand>* command = registered.table.Find(ZTools::String(docs[i].name));
        ASSERT_NE(command, nullptr) << "described but not registered";
        std::istringstream in(docs[i].example);
        ZclParser parser(in);
        try {
            ASSERT_EQ(parser.ParseStatement(), ZclCommandCall);
        } catch (const ZclError& error) {
            FAIL() << error.message.CStr();
        }
        EXPECT_EQ(parser.commandName, docs[i].name);
        for (int p = 0; p < parser.parameterNames.Count(); ++p)
            EXPECT_NE((*command)->paramIndex.Find(parser.parameterNames[p]), nullptr)
                << parser.parameterNames[p].CStr() << " is not a parameter";
        EXPECT_EQ(parser.ParseStatement(), ZclEndOfScript) << "one statement only";
    }
}

} // namespace
