// Every file parameter a statement writes, against every file the run still
// needs, by every way of naming that file: the statement is refused before
// anything is written. The rows come from the registered commands' parameter
// declarations, so a command added later is held to the rule untouched.
#include "base/tests/TestFiles.h"
#include "command/BatchRegistration.h"
#include "command/ZclCommandTable.h"
#include "command/ZclPlayback.h"
#include "core/Z3DCore.h"
#include "records/AnalysisMeta.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

/// A file the run needs: its name as the run holds it, and which kind of
/// written parameter may take its place (none for the files only read).
struct NeededFile {
    std::string name;
    ZclFileUse replaceableBy;
};

const NeededFile kNeeded[] = {
    {"block.inp", ZclFileNotWritten},     // the uncracked deck
    {"grown.inp", ZclFileWrittenDeck},    // the mesh
    {"grown.zdb", ZclFileWrittenDatabase},
    {"grown.dtp", ZclFileWrittenResults},
    {"run.txt", ZclFileNotWritten},       // the script
    {"inc.txt", ZclFileNotWritten},       // the script it includes, which holds the statement
    {"contact.inp", ZclFileNotWritten},   // the fretting deck
};

bool ModelFile(const std::string& name)
{
    return name != "run.txt" && name != "inc.txt";
}

/// Whether a statement writing the file through a parameter of that use may
/// replace it (a save of the model onto its own files; a statement that
/// replaces the model may write over the model's files).
bool MayReplace(ZclFileUse use, const NeededFile& file)
{
    if (use == ZclFileWrittenNewModel)
        return ModelFile(file.name);
    return file.replaceableBy != ZclFileNotWritten && use == file.replaceableBy;
}

/// A value of the declaration its checks take, for the parameters a row
/// does not test; the written files go to names of their own.
std::string FillValue(const ZclParamDesc& desc)
{
    if (desc.fileUse != ZclFileNotWritten)
        return "'other_" + std::string(desc.name.CStr()) + ".out'";
    const bool whole = desc.WholeNumbers();
    const auto number = [&](const char* joiner, int count) {
        for (const char* candidate : {"1", "2", "10", "0.5", "0", "-1", "100"}) {
            std::string text = candidate;
            for (int i = 1; i < count; ++i)
                text += std::string(joiner) + candidate;
            if (desc.rule.Holds(ZTools::String(text.c_str()), whole))
                return text;
        }
        return std::string("1");
    };
    const std::string word = desc.words.Count() > 0 ? std::string(desc.words[0].CStr()) : "x";
    switch (desc.valueType) {
    case ZclString:
        return word.find(' ') == std::string::npos ? word : "\"" + word + "\"";
    case ZclQuotedString:
        return "\"" + word + "\"";
    case ZclSingleQuotedString:
        return "'" + word + "'";
    case ZclNumberValue:
        return number("", 1);
    case ZclBool:
        return "FALSE";
    case ZclStringList:
        return "[" + word + "]";
    case ZclQuotedStringList:
        return "[\"" + word + "\"]";
    case ZclSingleQuotedStringList:
        return "['" + word + "']";
    case ZclNumberList:
        return "[" + number(",", 3) + "]";
    case ZclBoolList:
        return "[FALSE]";
    case ZclNumberListList:
        return "[[0, 1], [1, 1]]";
    default:
        return "x";
    }
}

/// Every regular file of the directory with its bytes.
std::map<std::string, std::string> Files(const std::string& directory)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(directory))
        if (entry.is_regular_file() && !entry.is_symlink())
            files[entry.path().filename().string()] = ReadTextFile(entry.path().string());
    return files;
}

struct WorkingDirectory {
    explicit WorkingDirectory(const std::string& path) : previous(fs::current_path()) { fs::current_path(path); }
    ~WorkingDirectory() { fs::current_path(previous); }
    fs::path previous;
};

TEST(WrittenFiles, EveryWrittenFileParameterIsRefusedOverEveryFileTheRunNeedsAndNothingChanges)
{
    TempDirectory dir;
    const std::string work = dir.path;
    const WorkingDirectory inWork(work);
    for (const NeededFile& file : kNeeded)
        WriteTextFile(work + "/" + file.name, "the user's " + file.name + "\n");
    WriteTextFile(work + "/run.txt", "Include(file_name='inc.txt')\n");

    ZCore::Z3DCore core;
    std::ofstream log(work + "/playback.log");
    ZclCommandTable table;
    RegisterBatchCommands(&core, &log, table);
    ZclPlayback::Current() = std::make_unique<ZclPlayback>(table, log, core);
    ZclPlayback::Current()->exitOnError = false;
    // The open model as a grown model's database leaves it: read from its
    // uncracked deck, with its mesh, database and results, and the fretting
    // deck an earlier statement read.
    core.origModelName = "block.inp";
    core.analysisMeta = std::make_unique<ZTools::AnalysisMeta>();
    core.analysisMeta->meshFile = "grown.inp";
    core.analysisMeta->resultFile = "grown.dtp";
    core.databaseFile = "grown.zdb";
    core.KeepNeededFile("fretting deck", "contact.inp", "the fretting model's deck", true);

    int rows = 0;
    std::set<std::string> written;
    for (const auto& entry : table) {
        const ZclCommand& command = *entry.value;
        for (int p = 0; p < command.params.Count(); ++p) {
            const ZclParamDesc& tested = command.params[p];
            const int* index = command.paramIndex.Find(tested.name);
            if (tested.fileUse == ZclFileNotWritten || !index || *index != p)
                continue;
            written.insert(std::string(command.name.CStr()) + "." + tested.name.CStr());
            for (const NeededFile& file : kNeeded) {
                if (MayReplace(tested.fileUse, file))
                    continue;
                const std::string symlink = "link_" + file.name;
                const std::string hardLink = "hard_" + file.name;
                fs::remove(symlink);
                fs::remove(hardLink);
                fs::create_symlink(file.name, symlink);
                fs::create_hard_link(file.name, hardLink);
                for (const std::string& form : {"./" + file.name, work + "/" + file.name, symlink, hardLink}) {
                    std::string statement = std::string(command.name.CStr()) + "(" + tested.name.CStr() + "='" +
                                            form + "'";
                    for (int q = 0; q < command.params.Count(); ++q) {
                        const ZclParamDesc& other = command.params[q];
                        const int* otherIndex = command.paramIndex.Find(other.name);
                        if (q != p && other.required && otherIndex && *otherIndex == q)
                            statement += ", " + std::string(other.name.CStr()) + "=" + FillValue(other);
                    }
                    statement += ")\n";
                    SCOPED_TRACE(statement);
                    // The included script holds the statement; the needed files
                    // are as the statement finds them.
                    WriteTextFile(work + "/inc.txt", statement);
                    const std::map<std::string, std::string> before = Files(work);

                    std::string lines;
                    try {
                        std::ifstream script(work + "/run.txt");
                        ZclPlayback::Current()->Run(script, "run.txt");
                        ADD_FAILURE() << "not refused";
                    } catch (const ZclPlayback::PlaybackFailed& failed) {
                        for (const ZTools::String& line : failed.lines)
                            lines += std::string(line.CStr()) + "\n";
                        EXPECT_EQ(failed.code, 5) << lines;
                    }
                    ++rows;
                    EXPECT_THAT(lines, HasSubstr(std::string(tested.name.CStr()) + " '" + form +
                                                 "' would write over " + file.name + ", "));
                    EXPECT_THAT(lines, HasSubstr("; nothing was written"));
                    EXPECT_THAT(lines, HasSubstr("in inc.txt, line 1"));
                    const std::map<std::string, std::string> after = Files(work);
                    for (const auto& [name, bytes] : before) {
                        if (name == "playback.log")
                            continue;
                        SCOPED_TRACE(name);
                        ASSERT_EQ(after.count(name), 1u);
                        EXPECT_TRUE(after.at(name) == bytes) << "changed";
                    }
                    for (const auto& [name, bytes] : after)
                        EXPECT_TRUE(before.count(name) == 1 || name == "playback.log") << name << " was written";
                }
            }
        }
    }
    ZclPlayback::Current().reset();
    // The declarations name the writers the batch commands have: a writer whose
    // declaration lost its flag would leave the table without a failure.
    for (const char* writer : {"WriteSif.file_name", "SaveZdbModel.file_name", "SaveZdbModel.mesh_file_name",
                               "SaveZdbModel.rslt_file_name", "SetStatusFile.file_name", "SaveGrowthParams.file_name",
                               "FretNucleationCycles.save_file", "WriteSifHistory.geometry_name",
                               "DebugDumpGrowthData.file_name", "RunAnalysis.file_name", "Submodeler.submodel_file_name"})
        EXPECT_EQ(written.count(writer), 1u) << writer;
    EXPECT_GT(rows, 0);
}

} // namespace
