#include "command/BatchRegistration.h"
#include "command/CommandReference.h"
#include "command/KeywordTables.h"
#include "command/RunControlCommands.h"
#include "command/ZclParser.h"
#include "command/ZclPlayback.h"
#include "core/Z3DCore.h"
#include "records/UserAPI.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kPage = std::string(ZORVA3D_SOURCE_ROOT) + "/docs/commands.md";
const std::string kGuide = std::string(ZORVA3D_SOURCE_ROOT) + "/docs/guide.md";
const std::string kUserModelSection = "## Your own growth law and kink criterion in Python";

struct RegisteredCommands {
    ZCore::Z3DCore core;
    std::ostringstream log;
    ZclCommandTable table;
    RegisteredCommands() { RegisterBatchCommands(&core, &log, table); }
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadPage()
{
    return ReadFile(kPage);
}

/// The table rows of the guide's user-model section.
std::vector<std::string> UserModelTableRows()
{
    const std::string guide = ReadFile(kGuide);
    const std::size_t start = guide.find("\n" + kUserModelSection + "\n");
    if (start == std::string::npos)
        return {};
    const std::size_t end = guide.find("\n## ", start + kUserModelSection.size());
    std::istringstream section(guide.substr(start, end == std::string::npos ? std::string::npos : end - start));
    std::vector<std::string> rows;
    for (std::string line; std::getline(section, line);)
        if (line.rfind("| `", 0) == 0)
            rows.push_back(line);
    return rows;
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

// The guide's table of the user hooks is the program's: every hook name and
// the flag word that enables it stand in one row, so a hook or word added or
// renamed without the guide fails here.
TEST(CommandReference, GuideTablesEveryUserHookWithItsFlagWord)
{
    const std::vector<std::string> rows = UserModelTableRows();
    ASSERT_FALSE(rows.empty()) << "docs/guide.md has no table under '" << kUserModelSection << "'";
    const ZclKeyword* words = UserExtensionFlagWords();
    int count = 0;
    for (; words[count].name != nullptr; ++count) {
        const char* hook = ZTools::UserAPI::HookName(1 << count);
        ASSERT_NE(hook, nullptr) << words[count].name << " enables no hook of the program";
        SCOPED_TRACE(hook);
        const std::string name = std::string("`") + hook + "`";
        const std::string word = std::string("`") + words[count].name + "`";
        bool found = false;
        for (const std::string& row : rows)
            found = found || (row.find(name) != std::string::npos && row.find(word) != std::string::npos);
        EXPECT_TRUE(found) << "no row of the guide's hook table names " << name << " with " << word;
    }
    EXPECT_EQ(ZTools::UserAPI::HookName(1 << count), nullptr) << "a hook without a flag word";
}

/// The table row of each parameter on the page, by command and parameter.
/// A word as a statement writes it: bare, or in double quotes when it does
/// not read as one word.
std::string AsWritten(const ZTools::String& word)
{
    return ZclLexer::IsBareWord(word) || word.IsEmpty() ? word.CStr() : std::string("\"") + word.CStr() + "\"";
}

/// Binds the statement's call to the command: empty when every value is
/// taken (a required parameter left out is no fault here), else the error.
std::string BindError(const ZclCommand& command, const std::string& statement)
{
    std::istringstream in(statement);
    ZclParser parser(in);
    try {
        if (parser.ParseStatement() != ZclCommandCall)
            return "no call";
        ZclPlayback::BindParams(parser.commandName, parser.parameterNames, parser.valueTypes, parser.values,
                                command);
    } catch (const ZclPlayback::MissingRequiredParameters&) {
    } catch (const ZclError& error) {
        return error.message.CStr();
    } catch (const ZclParamRefused& error) {
        return error.lines.Count() > 0 ? error.lines[0].CStr() : "refused";
    } catch (const ZTools::ExceptBase& error) {
        return error.what();
    }
    return "";
}

std::map<std::string, std::map<std::string, std::string>> PageRows()
{
    std::map<std::string, std::map<std::string, std::string>> rows;
    std::istringstream page(ReadPage());
    std::string command;
    for (std::string line; std::getline(page, line);) {
        if (line.rfind("### ", 0) == 0)
            command = line.substr(4);
        else if (line.rfind("| `", 0) == 0 && !command.empty())
            rows[command][line.substr(3, line.find('`', 3) - 3)] = line;
    }
    return rows;
}

// What the page says a parameter takes is what its statement's check takes:
// every word of a word parameter, the numbers of a number parameter in the
// words of the refusal a value outside them gets (a vector's three numbers
// too), and the list whose items a list follows one by one.
TEST(CommandReference, EachParameterRowGivesWhatTheCheckTakes)
{
    RegisteredCommands registered;
    const auto rows = PageRows();
    int ranged = 0;
    for (const auto& entry : registered.table) {
        for (const ZclParamDesc& param : entry.value->params) {
            SCOPED_TRACE(std::string(entry.key.CStr()) + "(" + param.name.CStr() + ")");
            const auto command = rows.find(entry.key.CStr());
            ASSERT_NE(command, rows.end()) << "the page has no section of the command";
            const auto row = command->second.find(param.name.CStr());
            ASSERT_NE(row, command->second.end()) << "the page has no row of the parameter";
            const std::string takes = row->second.substr(row->second.rfind('|', row->second.size() - 2));
            for (const ZTools::String& word : param.words)
                EXPECT_NE(takes.find("`" + AsWritten(word) + "`"), std::string::npos) << word.CStr();
            if (param.TakesSomeNumbers()) {
                ++ranged;
                EXPECT_NE(takes.find(param.NumbersTaken().CStr()), std::string::npos) << takes;
            }
            if (!param.countedBy.IsEmpty()) {
                EXPECT_NE(takes.find(std::string("one entry per item of `") + param.countedBy.CStr() + "`"),
                          std::string::npos)
                    << takes;
            }
        }
    }
    EXPECT_GT(ranged, 0);
}

// Every word the page shows is taken written as shown, and every parameter
// of a text or a word takes it in single and in double quotes.
TEST(CommandReference, EveryWordAndTextTakesTheFormsThePageShows)
{
    RegisteredCommands registered;
    int checked = 0;
    for (const auto& entry : registered.table) {
        const ZclCommand& command = *entry.value;
        for (const ZclParamDesc& param : command.params) {
            const bool list = param.valueType == ZclStringList || param.valueType == ZclSingleQuotedStringList;
            if (!list && param.valueType != ZclString && param.valueType != ZclSingleQuotedString)
                continue;
            if (param.fieldWords.Count() > 0)
                continue;
            const auto statement = [&](const std::string& value) {
                const std::string written = list ? "[" + value + "]" : value;
                return std::string(entry.key.CStr()) + "(" + param.name.CStr() + "=" + written + ")";
            };
            std::vector<std::string> forms;
            for (const ZTools::String& word : param.words)
                if (!word.IsEmpty())
                    forms.push_back(AsWritten(word));
            const std::string text = param.words.Count() > 0 ? param.words[0].CStr() : "case_01/x.dtp";
            if (!text.empty()) {
                forms.push_back("'" + text + "'");
                forms.push_back("\"" + text + "\"");
            }
            // The default column shows a text default in double quotes.
            if (!list && !param.defaultValue.text.IsEmpty())
                forms.push_back(std::string("\"") + param.defaultValue.text.CStr() + "\"");
            for (const std::string& form : forms) {
                ++checked;
                EXPECT_EQ(BindError(command, statement(form)), "") << statement(form);
            }
        }
    }
    EXPECT_GT(checked, 500);
}

// The page says what leaving out a word parameter means: a word parameter
// with an empty default tells what the empty text stands for.
TEST(CommandReference, EveryWordParameterWithAnEmptyDefaultSaysWhatItMeans)
{
    RegisteredCommands registered;
    int words = 0;
    for (const auto& entry : registered.table) {
        for (const ZclParamDesc& param : entry.value->params) {
            if (param.words.Count() == 0)
                continue;
            ++words;
            if (!param.required && param.valueType == ZclString && param.defaultValue.text.IsEmpty()) {
                EXPECT_FALSE(param.emptyMeans.IsEmpty())
                    << entry.key.CStr() << "(" << param.name.CStr() << "): the page cannot say what empty means";
            }
        }
    }
    EXPECT_GT(words, 0);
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
