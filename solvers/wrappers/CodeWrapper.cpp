#include "solvers/wrappers/CodeWrapper.h"

#include "solvers/wrappers/AbaqusWrapper.h"
#include "solvers/wrappers/AnsysWrapper.h"
#include "solvers/wrappers/NastranWrapper.h"
#include "solvers/wrappers/SierraWrapper.h"
#include "solvers/wrappers/TarmekWrapper.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "solvers/wrappers/WrapperCore.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "records/AnalysisMeta.h"
#include "records/AnalysisOptions.h"
#include "records/CrackGrowthData.h"
#include "records/SolverWords.h"
#include "solvers/wrappers/Recorder.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/StreamedSaves.h"
#include "solvers/wrappers/RunTimer.h"
#include "transforms/SubmodelMerger.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace ZCore {

namespace fs = std::filesystem;

ZTools::String SolverCodeName(int code)
{
    const char* word = ZTools::SolverWord(code);
    return word ? ZTools::String(word) : ZTools::String();
}

int SolverCodeFromName(const ZTools::String& name)
{
    return ZTools::SolverCodeOfWord(name.CStr());
}

std::unique_ptr<CodeWrapper> CodeWrapper::Create(int solverCode)
{
    switch (solverCode) {
    case 2:  // ANSYS
        return std::make_unique<AnsysWrapper>();
    case 4:  // ABAQUS
        return std::make_unique<AbaqusWrapper>();
    case 8:  // NASTRAN
        return std::make_unique<NastranWrapper>();
    case 16: // Sierra
        return std::make_unique<SierraWrapper>();
    case 32: // Tarmek
        return std::make_unique<TarmekWrapper>();
    default:
        return nullptr;
    }
}

CodeWrapper::~CodeWrapper() = default;

void CodeWrapper::ReservedHook() {}

void CodeWrapper::PrepareModel(ZTools::FemModel& global, ZTools::FemModel& local)
{
    ZTools::PrepareLocalModel(global, local);
}

std::unique_ptr<ZTools::FemModel> CodeWrapper::MergeModels(ZTools::FemModel*, ZTools::FemModel*,
                                                           ZTools::AnalysisOptions&, WrapperCore&)
{
    return nullptr;
}

bool CodeWrapper::ReadModelStress(const ZTools::String&, const ZTools::String&,
                                  std::unique_ptr<ZTools::FemModel>&, std::unique_ptr<ZTools::FemResults>&)
{
    return false;
}

bool CodeWrapper::ReadModelStrain(const ZTools::String&, const ZTools::String&,
                                  std::unique_ptr<ZTools::FemModel>&, std::unique_ptr<ZTools::FemResults>&)
{
    return false;
}

bool CodeWrapper::ReadModelTemperature(const ZTools::String&, const ZTools::String&,
                                       std::unique_ptr<ZTools::FemModel>&, std::unique_ptr<ZTools::FemResults>&)
{
    return false;
}

std::unique_ptr<ZTools::FemModel> CodeWrapper::TranslateDeck(const ZTools::String&, std::istream&,
                                                             ZTools::List<ZTools::FileName>*, int, int)
{
    return nullptr;
}

std::unique_ptr<ZTools::FemModel> CodeWrapper::TranslateLoadStepDeck(const ZTools::String&, std::istream&,
                                                                     ZTools::List<ZTools::FileName>*)
{
    return nullptr;
}

std::unique_ptr<ZTools::FemModel>
CodeWrapper::TranslateGlobalDeck(const ZTools::String& fileName, std::istream& in,
                                 ZTools::List<ZTools::FileName>* extraFiles,
                                 std::function<void(ZTools::FemModel&)>& toWholeDeck)
{
    toWholeDeck = nullptr;
    return TranslateLoadStepDeck(fileName, in, extraFiles);
}

std::unique_ptr<ZTools::FemModel> CodeWrapper::ReadMeshOnly(const ZTools::String&, std::istream&)
{
    return nullptr;
}

std::unique_ptr<ZTools::FemResults> CodeWrapper::ReadModalResponse(const ZTools::String&, const ZTools::String&,
                                                                   ZTools::FemModel*, int*, WrapperCore&, bool)
{
    return nullptr;
}

std::unique_ptr<ZTools::FemResults> CodeWrapper::ReadResponse(const ZTools::String&, ZTools::FemModel*, int*,
                                                              WrapperCore&, bool)
{
    return nullptr;
}

void CodeWrapper::ReadCIData(const ZTools::String&, ZTools::FemModel*, WrapperCore&, ZTools::List<ZTools::Trivex>&,
                             ZTools::List<ZTools::List<double>>&, bool)
{
}

void CodeWrapper::WriteModel(const ZTools::String&, std::ostream&, ZTools::FemModel*, ZTools::FemResults*,
                             WrapperCore&, int)
{
}

void CodeWrapper::AddCftLoadStepDeletions(ZTools::FemModel& model)
{
    ZTools::FemModel::LoadStep& step = model.loadSteps[model.loadSteps.Count() - 1];
    if (!step.attrs)
        step.attrs = std::make_unique<ZTools::FemModel::AttrTable>();
    step.attrs->SetString("delete_sfe", "all,all,all");
    step.attrs->SetString("delete_force", "all,all,all");
}

ZTools::String CodeWrapper::ResultsDatabaseName(const ZTools::String&)
{
    return ZTools::String();
}

ZTools::List<ZTools::String> CodeWrapper::SelectedLabels(const ZTools::List<ZTools::String>& labels,
                                                         const ZTools::List<bool>& selected)
{
    ZTools::List<ZTools::String> chosen;
    for (int i = 0; i < labels.Count() && i < selected.Count(); ++i)
        if (selected[i])
            chosen.Append(labels[i]);
    return chosen;
}

void CodeWrapper::RecordCommonOptions(const ZTools::AnalysisOptions& options, ZTools::List<ZTools::String>& flagWords,
                                      Recorder& recorder)
{
    if (options.cface_tract)
        flagWords.Append("CFACE_TRACT");
    if (options.cface_contact)
        flagWords.Append("CFACE_CNTCT");
    if (!options.quarter_point)
        flagWords.Append("MID_SIDE");
    if (options.front_elem_type == 1) {
        flagWords.Append("BRICK");
        if (!options.constrained)
            flagWords.Append("UNCONSTRAINED");
    } else if (options.front_elem_type == 2) {
        flagWords.Append("TET");
    }
    if (options.only_write_files)
        flagWords.Append("FILE_ONLY");
    if (flagWords.Count() > 0)
        recorder.AddStringList("flags", flagWords);

    const bool global = !options.global_model.IsEmpty();
    if (global)
        recorder.AddDouble("merge_tol", options.merge_tol);
    if (!options.global_is_master)
        recorder.AddBool("global_is_master", false);
    static const char* const connectionWords[] = {"MERGE", "CONSTRAIN", "CONTACT", "SHELL_SOLID"};
    if (global && options.connection_type >= 0 && options.connection_type < 4)
        recorder.AddText("connection_type", connectionWords[options.connection_type]);
    if (!options.python_script.IsEmpty()) {
        if (!options.python_exe.IsEmpty())
            recorder.AddText("python_exe", "'" + options.python_exe + "'");
        recorder.AddText("python_script", "'" + options.python_script + "'");
    }
    recorder.AddText("command", "'" + options.command + "'");
    if (!global)
        return;
    recorder.AddText("global_model", "'" + options.global_model + "'");
    const ZTools::List<ZTools::String> mergeLabels =
        SelectedLabels(options.merge_surf_labels, options.merge_surf_selected);
    if (mergeLabels.Count() > 0)
        recorder.AddStringList("merge_surf_labels", mergeLabels);
    const ZTools::List<ZTools::String> globalLabels =
        SelectedLabels(options.global_surf_labels, options.global_surf_selected);
    if (globalLabels.Count() > 0)
        recorder.AddStringList("global_surf_labels", globalLabels);
}

ZTools::String CodeWrapper::ReplaceAll(const ZTools::String& text, const ZTools::String& pattern,
                                       const ZTools::String& replacement)
{
    if (pattern.IsEmpty())
        return text;
    const char* source = text.CStr();
    const int patternLength = pattern.Length();
    std::string result;
    for (int i = 0; source[i] != '\0';) {
        if (std::strncmp(source + i, pattern.CStr(), patternLength) == 0) {
            result += replacement.CStr();
            i += patternLength;
        } else {
            result += source[i];
            ++i;
        }
    }
    return ZTools::String(result.c_str(), result.size());
}

ZTools::String CodeWrapper::LocalFileName(const ZTools::String& fileName)
{
    const fs::path directory = fs::path(fileName.CStr()).parent_path();
    if (directory.empty())
        return fileName;
    std::error_code error;
    const fs::path current = fs::current_path(error);
    if (error || !fs::equivalent(directory, current, error) || error)
        return fileName;
    return fileName.PathFileName();
}

ZTools::String CodeWrapper::TrimBlanks(const ZTools::String& text)
{
    const char* source = text.CStr();
    int start = 0;
    int end = text.Length();
    while (start < end && (source[start] == ' ' || source[start] == '\t'))
        ++start;
    while (end > start && (source[end - 1] == ' ' || source[end - 1] == '\t'))
        --end;
    return text.Substring(start, end);
}

bool CodeWrapper::MergesGlobal(const ZTools::AnalysisOptions& options, const ZTools::String& globalModelFile,
                               const ZTools::List<ZTools::String>& inputExtensions)
{
    if (options.connection_type == 4 || globalModelFile.IsEmpty())
        return false;
    const int dot = globalModelFile.PathFileName().Length() - globalModelFile.PathExtension().Length() - 1;
    if (dot < 0)
        return false;
    const ZTools::String extension = globalModelFile.PathExtension().Lower();
    for (const ZTools::String& own : inputExtensions)
        if (extension == own.Lower())
            return true;
    return false;
}

ZTools::String CodeWrapper::RunBaseName(const ZTools::String& fileName, bool stepRun, int step)
{
    const ZTools::String base = fileName.PathWithoutExtension();
    return stepRun ? base + ZTools::String::Format("_STEP_%03d", step) : base;
}

void CodeWrapper::CheckGlobalModelFile(const ZTools::String& globalModelFile)
{
    if (globalModelFile.IsEmpty())
        return;
    if (!std::ifstream(globalModelFile.CStr()))
        throw ExceptionBase(101, globalModelFile);
}

void CodeWrapper::MoveAsideOld(const ZTools::String& fileName)
{
    std::error_code error;
    if (!fs::exists(fileName.CStr(), error))
        return;
    const ZTools::String oldName = fileName + ".old";
    fs::rename(fileName.CStr(), oldName.CStr(), error);
    if (error)
        throw BadFilename(fileName);
}

void CodeWrapper::MoveAsideOldResults(const ZTools::String& fileName)
{
    KeptFiles::Keep(fileName);
    KeptFiles::Keep(fileName + ".old", KeptFiles::Made);
    MoveAsideOld(fileName);
}

void CodeWrapper::CheckUnquotedJob(const ZTools::String& jobPath)
{
    for (const char* c = jobPath.CStr(); *c != '\0'; ++c) {
        const unsigned char byte = static_cast<unsigned char>(*c);
        if (byte == ' ' || byte == '"' || byte == '\'' || byte < 0x20 || byte == 0x7f)
            throw BadFilename(jobPath);
    }
}

ZTools::String CodeWrapper::RunCommandLine(const ZTools::String& command, bool stepRun,
                                           const ZTools::String& pattern, const ZTools::String& replacement,
                                           const ZTools::String& job)
{
    if (!stepRun)
        return command;
    if (command.IsEmpty()) {
        ZTools::Logger::Instance().Warning("The command line does not name the step files (%s): %s",
                                           pattern.CStr(), command.CStr());
        return command;
    }
    const ZTools::String line = pattern.IsEmpty() ? command : ReplaceAll(command, pattern, replacement);
    RequireStepJob(command, line, job, pattern);
    return line;
}

void CodeWrapper::RequireStepJob(const ZTools::String& command, const ZTools::String& line,
                                 const ZTools::String& job, const ZTools::String& pattern)
{
    const ZTools::String stepJob = job.PathFileName();
    if (command.IsEmpty() || stepJob.IsEmpty() || line.Find(stepJob) >= 0)
        return;
    throw ExceptionBase(
        212, ZTools::String::FormatUnbounded(
                 "command '%s' must name %s: each growth step runs this command with %s replaced by its own "
                 "step suffix, so that the solver runs the step's deck and writes the step's results",
                 command.CStr(), stepJob.CStr(), pattern.CStr()));
}

namespace {

/// The text without one trailing '/' or '\'.
ZTools::String WithoutTrailingSeparator(const ZTools::String& directory)
{
    const int length = directory.Length();
    if (length > 0 && (directory.CStr()[length - 1] == '/' || directory.CStr()[length - 1] == '\\'))
        return directory.Substring(0, length - 1);
    return directory;
}

} // namespace

ZTools::String CodeWrapper::EnterFileDirectory(const ZTools::String& fileName)
{
    const ZTools::String directory = WithoutTrailingSeparator(fileName.PathDirectory());
    const ZTools::String previous = CurrentDirectory();
    if (!directory.IsEmpty()) {
        std::error_code error;
        fs::current_path(directory.CStr(), error);
        if (error)
            throw ExceptionBase(103, directory);
    }
    return previous;
}

void CodeWrapper::RestoreDirectory(const ZTools::String& directory)
{
    const ZTools::String target = WithoutTrailingSeparator(directory);
    if (target.IsEmpty())
        return;
    std::error_code error;
    fs::current_path(target.CStr(), error);
    if (error)
        throw ExceptionBase(103, target);
}

ZTools::String CodeWrapper::CurrentDirectory()
{
    std::error_code error;
    const fs::path current = fs::current_path(error);
    return error ? ZTools::String() : ZTools::String(current.string().c_str());
}

ZTools::String CodeWrapper::RelativeToCurrentDirectory(const ZTools::String& path)
{
    if (path.PathDirectory() == CurrentDirectory())
        return path.PathFileName();
    return path;
}

void CodeWrapper::DeleteFiles(const ZTools::List<ZTools::String>& fileNames)
{
    for (const ZTools::String& name : fileNames) {
        if (!std::ifstream(name.CStr()))
            continue;
        std::error_code error;
        fs::remove(name.CStr(), error);
        if (error)
            ZTools::Logger::Instance().Warning("Error executing: %s",
                                               ZTools::String::FormatUnbounded("del \"%s\"", name.CStr()).CStr());
    }
}

void CodeWrapper::NodeCoordinates(const ZTools::List<int>& nodeIds, ZTools::List<ZTools::Trivex>& out,
                                  const ZTools::FemModel& model)
{
    for (int id : nodeIds) {
        const ZTools::FemModel::Node* node = model.nodes.Find(id);
        if (!node) {
            out.Clear();
            return;
        }
        out.Append(node->position);
    }
}

void CodeWrapper::SurfaceFromNodeSet(ZTools::FemModel& model, const ZTools::String& label)
{
    if (label.Lower() == "all_nodes" || model.surfaceIds.Contains(label) || model.surfSetIds.Contains(label) ||
        !model.nodeSetIds.Contains(label))
        return;
    ZTools::Dict<int, int> nodes;
    model.nodeSets.Get(model.nodeSetIds.Get(label)).GetData(nodes, true);
    if (nodes.Count() == 0) {
        ZTools::Logger::Instance().Warning(
            ZTools::TextCatalog::Instance().TranslateC("Could not create surface from node set %s"), label.CStr());
        return;
    }
    ZTools::FemModel::Set& set = model.AddSurfSet(model.NextSurfSetId(), label);
    set.AddMembers(nodes);
    ZTools::Fem::Surface& surface = model.AddSurface(label, 2);
    surface.AddSetId(model.surfSetIds.Get(label));
}

bool CodeWrapper::Joined(const ZTools::Dict<ZTools::String, ZTools::Fem::SurfPairDef>& pairs, const ZTools::String& a,
                         const ZTools::String& b)
{
    for (const auto entry : pairs) {
        const ZTools::Fem::SurfPairDef& pair = entry.value;
        if (pair.firstSurfaces.Count() == 0 || pair.secondSurfaces.Count() == 0)
            continue;
        if ((pair.firstSurfaces[0] == a && pair.secondSurfaces[0] == b) ||
            (pair.firstSurfaces[0] == b && pair.secondSurfaces[0] == a))
            return true;
    }
    return false;
}

std::unique_ptr<ZTools::FemResults> CodeWrapper::ReadRunResults(const ZTools::String& resultsName,
                                                                ZTools::AnalysisMeta& meta, ZTools::FemModel* model,
                                                                int* stateFlags, WrapperCore& core, int timerLevel)
{
    ZTools::String readName = resultsName;
    if (!std::ifstream(readName.CStr())) {
        readName = resultsName.PathBaseName();
        if (!std::ifstream(readName.CStr()))
            throw ExceptionBase(101, resultsName);
    }
    std::unique_ptr<ZTools::FemResults> results;
    {
        RunTimer timer("Read results", timerLevel);
        results = ReadResponse(readName, model, stateFlags, core, true);
    }
    DropLastStepSifs(core);
    meta.resultFile = resultsName;
    core.analysisMeta = std::make_unique<ZTools::AnalysisMeta>(meta);
    if (stateFlags)
        *stateFlags &= ~0x1;
    return results;
}

void CodeWrapper::DropLastStepSifs(WrapperState& core)
{
    if (!core.growthData || !core.growthData->HasSifData() || core.growthData->steps.Count() == 0)
        return;
    for (ZTools::CrackFront& front : core.growthData->steps[-1].fronts)
        for (ZTools::FrontPoint& point : front.points)
            point.ClearSifData();
}

void CodeWrapper::EndRunWithoutResults(ZTools::AnalysisMeta& meta, int* stateFlags, WrapperCore& core)
{
    meta.resultFile = ZTools::String();
    core.analysisMeta = std::make_unique<ZTools::AnalysisMeta>(meta);
    if (stateFlags)
        *stateFlags &= ~0x1;
}

} // namespace ZCore
