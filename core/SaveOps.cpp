// The core's model save operations: the model database with its deck, the
// deck alone and the growth parameters. Every file a user keeps is written
// whole beside its target and then put in its place, so a failed save never
// leaves a previous file half-written.
#include "core/Z3DCore.h"

#include "base/Logger.h"
#include "base/Platform.h"
#include "femodel/FemModel.h"
#include "records/AbaqusOutOptions.h"
#include "records/AnalysisMeta.h"
#include "records/AnsysOutOptions.h"
#include "records/GrowthParams.h"
#include "records/NastranOutOptions.h"
#include "records/SifCompParams.h"
#include "solvers/wrappers/CodeWrapper.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/RunTimer.h"
#include "solvers/wrappers/StreamedSaves.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace ZCore {

namespace {

using ZTools::List;
using ZTools::String;

/// The words of the flags in list order.
List<String> AnalysisFlagWordList(const List<Z3DCore::AnalysisFlags>& flags)
{
    List<String> words;
    for (const Z3DCore::AnalysisFlags flag : flags)
        words.Append(Z3DCore::AnalysisFlagWord(flag));
    return words;
}

/// The bare word of a model type; empty for a code without one.
String ModelTypeText(int code)
{
    const char* word = Z3DCore::ModelTypeWord(code);
    return word ? String(word) : String();
}

/// Default run options of the solver, of the class its merge expects.
std::unique_ptr<ZTools::AnalysisOptions> DefaultMergeOptions(int code)
{
    switch (code) {
    case 2:
        return std::make_unique<ZTools::AnsysOutOptions>();
    case 4:
        return std::make_unique<ZTools::AbaqusOutOptions>();
    case 8:
        return std::make_unique<ZTools::NastranOutOptions>();
    default:
        return std::make_unique<ZTools::AnalysisOptions>();
    }
}

/// The name made absolute and normal, its existing part with links resolved.
std::filesystem::path PathOfFile(const String& name)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path absolute = fs::absolute(fs::path(name.CStr()), error);
    if (error)
        return fs::path(name.CStr()).lexically_normal();
    const fs::path canonical = fs::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : canonical;
}

/// Whether two names stand for one file: one file on disk (hard links too)
/// when both exist, else one path once made absolute and normal.
bool SameFile(const String& first, const String& second)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::exists(first.CStr(), error) && fs::exists(second.CStr(), error)) {
        const bool same = fs::equivalent(first.CStr(), second.CStr(), error);
        if (!error)
            return same;
    }
    return PathOfFile(first) == PathOfFile(second);
}

/// "parameter 'name'", as the statement names the file.
String TargetText(const Z3DCore::FileTarget& target)
{
    return String(target.parameter) + " '" + target.name + "'";
}

} // namespace

void Z3DCore::RefuseFileTargets(const List<FileTarget>& targets, const List<FileTarget>& inputs,
                                bool keepModelFiles) const
{
    struct Kept {
        String name;
        String what;
        FileTarget::Kind replaceableBy;
    };
    List<Kept> kept;
    const auto keep = [&kept](const String& name, const String& what, FileTarget::Kind replaceableBy) {
        if (!name.IsEmpty())
            kept.Append(Kept {name, what, replaceableBy});
    };
    // Other and nothing else: no target's kind takes these files' places.
    const FileTarget::Kind never = FileTarget::Other;
    if (keepModelFiles) {
        keep(origModelName, "the uncracked deck the open model was read from", never);
        for (const ZTools::FileName& file : extraModelFiles)
            keep(file, "a file the open model's uncracked deck includes", never);
        if (analysisMeta) {
            keep(analysisMeta->globalFile, "the global model's deck of the open model", never);
            for (const String& file : analysisMeta->extraFiles)
                keep(file, "a load-step file of the open model's global model", never);
            keep(analysisMeta->meshFile, "the open model's mesh", FileTarget::ModelDeck);
            keep(analysisMeta->resultFile, "the open model's results", FileTarget::Results);
        }
        keep(databaseFile, "the open model's database", FileTarget::Database);
    }
    for (const NeededFile& file : neededFiles)
        if (keepModelFiles || !file.modelFile)
            keep(file.name, file.what, never);
    for (const FileTarget& input : inputs)
        keep(input.name, "read by this statement (" + TargetText(input) + ")", never);

    const auto refuse = [](const String& detail) {
        throw ExceptionBase(210, detail + "; nothing was written");
    };
    for (int i = 0; i < targets.Count(); ++i) {
        const FileTarget& target = targets[i];
        if (target.name.IsEmpty())
            continue;
        std::error_code error;
        if (std::filesystem::is_directory(target.name.CStr(), error))
            refuse(TargetText(target) + " is a folder, not a file");
        for (const Kept& file : kept) {
            const bool replaceable = file.replaceableBy != never && file.replaceableBy == target.kind;
            if (!replaceable && SameFile(target.name, file.name))
                refuse(TargetText(target) + " would write over " + file.name + ", " + file.what);
        }
        for (int j = 0; j < i; ++j)
            if (!targets[j].name.IsEmpty() && SameFile(target.name, targets[j].name))
                refuse(TargetText(targets[j]) + " and " + TargetText(target) + " are one file");
    }
}

void Z3DCore::RefuseGrowthStepFiles(const char* parameter, const String& name) const
{
    if (name.IsEmpty())
        return;
    const String base = name.PathWithoutExtension();
    RefuseFileTargets({FileTarget {parameter, base + ".frt"}, FileTarget {parameter, base + ".crk"}});
}

void Z3DCore::KeepNeededFiles(const String& key, const List<String>& names, const String& what, bool modelFile)
{
    for (int i = neededFiles.Count() - 1; i >= 0; --i)
        if (neededFiles[i].key == key)
            neededFiles.RemoveAt(i);
    for (const String& name : names)
        if (!name.IsEmpty())
            neededFiles.Append(NeededFile {key, name, what, modelFile});
}

void Z3DCore::KeepNeededFile(const String& key, const String& name, const String& what, bool modelFile)
{
    KeepNeededFiles(key, List<String> {name}, what, modelFile);
}

void Z3DCore::DropModelNeededFiles()
{
    for (int i = neededFiles.Count() - 1; i >= 0; --i)
        if (neededFiles[i].modelFile)
            neededFiles.RemoveAt(i);
}

const Z3DCore::FlagWord Z3DCore::AnalysisFlagWords[] = {
    {AF_LINEAR, "LINEAR"},
    {AF_QUADRATIC, "QUADRATIC"},
    {AF_CFACE_CONTACT, "CFACE_CONTACT"},
    {AF_NO_CFACE_CONTACT, "NO_CFACE_CONTACT"},
    {AF_CFACE_TRACT, "CFACE_TRACT"},
    {AF_NO_CFACE_TRACT, "NO_CFACE_TRACT"},
    {AF_QTR_POINT, "QTR_POINT"},
    {AF_MID_SIDE, "MID_SIDE"},
    {AF_WEDGE, "WEDGE"},
    {AF_BRICK, "BRICK"},
    {AF_TET, "TET"},
    {AF_UNCONSTRAINED, "UNCONSTRAINED"},
    {AF_FILE_ONLY, "FILE_ONLY"},
    {AF_DATA_CHECK_ONLY, "DATA_CHECK_ONLY"},
    {AF_CONTOUR_INTEGRAL, "CONTOUR_INTEGRAL"},
    {AF_WRITE_RESTART, "WRITE_RESTART"},
    {AF_DEFORM_STATE, "DEFORM_STATE"},
    {AF_EQUILIBRATE, "EQUILIBRATE"},
    {AF_NO_MERGE, "NO_MERGE"},
    {-1, nullptr},
};

const char* Z3DCore::AnalysisFlagWord(int value)
{
    for (int i = 0; AnalysisFlagWords[i].value != -1; ++i)
        if (AnalysisFlagWords[i].value == value)
            return AnalysisFlagWords[i].word;
    return "";
}

void Z3DCore::SaveZdbModel(const String& fileName, const String& meshFileName, const String& rsltFileName,
                           const String& globalFileName, int analysisCode, List<Z3DCore::AnalysisFlags> flags)
{
    const Recorder::Operation recorded(recorder);
    RunTimer timer("Save .zdb file", 0);
    ZTools::Logger::Instance().Info("SaveZdbModel (%s)", fileName.CStr());
    if (recording) {
        recorder.Begin("SaveZdbModel");
        recorder.AddString("file_name", fileName);
        recorder.AddString("mesh_file_name", meshFileName);
        recorder.AddString("rslt_file_name", rsltFileName);
        if (!globalFileName.IsEmpty())
            recorder.AddString("global_file_name", globalFileName);
        recorder.AddText("analysis_code", ModelTypeText(analysisCode));
        if (flags.Count() > 0)
            recorder.AddStringList("flags", AnalysisFlagWordList(flags));
        recorder.Write();
    }
    if (!femModel)
        throw ExceptionBase(144, fileName);
    const std::unique_ptr<CodeWrapper> wrapper = RequireWrapper(analysisCode);

    // The results the model holds go where the database names them, as the
    // database would otherwise name a file that is not there, or another
    // model's. Without a results file there is nothing to copy.
    String heldResults = analysisMeta ? analysisMeta->resultFile : String();
    // Results of the mesh before a remesh are not this mesh's: the database
    // is saved as one of a model not analysed yet, naming no results.
    const bool resultsLeftOut = resultsOfEarlierMesh && !heldResults.IsEmpty();
    if (resultsLeftOut)
        heldResults = String();
    std::error_code error;
    // The database names a results file only where one will be: a model not
    // analysed (or whose results file is gone) is saved naming none, whatever
    // name the caller gave for them.
    const bool resultsHeld = !heldResults.IsEmpty() && std::filesystem::is_regular_file(heldResults.CStr(), error);
    const bool copyResults = !rsltFileName.IsEmpty() && resultsHeld && !SameFile(heldResults, rsltFileName);
    RefuseFileTargets({FileTarget {"file_name", fileName, FileTarget::Database},
                       FileTarget {"mesh_file_name", meshFileName, FileTarget::ModelDeck},
                       FileTarget {"rslt_file_name", rsltFileName, FileTarget::Results}});

    // Every file is made beside its target before the core changes: one
    // that cannot be leaves the core and every previous file as they were.
    // The copy of the results is made whole there too.
    SaveTemporaries temporaries;
    const String databaseTemporary = temporaries.Add(WriteTemporaryBeside(fileName, std::string()));
    const String deckTemporary = temporaries.Add(WriteTemporaryBeside(meshFileName, std::string()));
    String resultsTemporary;
    if (copyResults) {
        resultsTemporary = temporaries.Add(ZTools::Platform::CopyToTemporaryBeside(heldResults, rsltFileName));
        if (resultsTemporary.IsEmpty())
            ThrowSaveFailed(rsltFileName, errno);
    }

    ZTools::AnalysisMeta record = analysisMeta ? *analysisMeta : ZTools::AnalysisMeta();
    record.analysisType = analysisCode;
    record.meshFile = meshFileName;
    record.resultFile = resultsHeld ? rsltFileName : String();
    if (!globalFileName.IsEmpty())
        record.globalFile = globalFileName;
    if (resultsLeftOut)
        ZTools::Logger::Instance().Warning(
            "The results the core holds (%s) are of the mesh before the model was last remeshed, not of this "
            "mesh: %s is saved without results, as a model not analysed yet; analyse the model to save it with "
            "its results",
            analysisMeta->resultFile.CStr(), fileName.CStr());

    if (!(stateFlags & SifsComputed)) {
        auto params = std::make_unique<ZTools::SifCompParams>();
        params->thermalTerms = HasThermalLoads();
        double reference = 0.0;
        if (params->thermalTerms && femModel->ReferenceTemperature(reference))
            params->refTemperature = reference;
        params->pressureTerms = params->pressureDataPresent = HasCrackFaceTractions();
        params->crackFaceContact = params->contactDataPresent = HasCrackFaceContact();
        sifCompParams = std::move(params);
    }

    std::ostringstream database;
    WriteZdbSections(database, fileName, record);
    modelFileName = fileName.PathFileName();
    ApplyCrackTractions(false);

    std::ostringstream deck;
    wrapper->WriteModel(meshFileName, deck, femModel.get(), nullptr, *this, 1);
    if (!deck)
        throw BadFilename(meshFileName);

    // The texts are moved out of their streams: a copy of a large model's
    // deck costs as much memory again.
    const std::string databaseText = std::move(database).str();
    if (!ZTools::Platform::WriteFileSynced(databaseTemporary.CStr(), databaseText.data(), databaseText.size()))
        ThrowSaveFailed(fileName, errno);
    const std::string deckText = std::move(deck).str();
    if (!ZTools::Platform::WriteFileSynced(deckTemporary.CStr(), deckText.data(), deckText.size()))
        ThrowSaveFailed(meshFileName, errno);
    // Every file is whole beside its place: the deck and the results go in
    // first and the database last, so a database on disk always names files
    // that are complete. One that cannot be put in place puts back those put
    // in before it: a failed save changes no file.
    KeptFiles kept;
    KeptFiles::Keep(meshFileName, KeptFiles::Made);
    if (!resultsTemporary.IsEmpty())
        KeptFiles::Keep(rsltFileName, KeptFiles::Made);
    KeptFiles::Keep(fileName, KeptFiles::Made);
    ReplaceByTemporary(deckTemporary, meshFileName);
    temporaries.Release(deckTemporary);
    if (!resultsTemporary.IsEmpty()) {
        ReplaceByTemporary(resultsTemporary, rsltFileName);
        temporaries.Release(resultsTemporary);
    }
    ReplaceByTemporary(databaseTemporary, fileName);
    temporaries.Release(databaseTemporary);
    kept.Commit();
    databaseFile = fileName;

    stateFlags &= ~UnsavedChanges;
}

std::unique_ptr<ZTools::FemModel> Z3DCore::TakeGlobalModelOf(const String& deckName)
{
    std::optional<GlobalDeckRead> read;
    read.swap(globalDeckRead);
    if (!read || !globalModel || read->name != deckName)
        return nullptr;
    const std::optional<ZTools::Platform::FileStamp> stamp = ZTools::Platform::StampOfFile(deckName);
    if (!stamp || *stamp != read->stamp)
        return nullptr;
    read->toWholeDeck(*globalModel);
    return std::move(globalModel);
}

void Z3DCore::KeepGlobalDeckRead(const String& deckName, const ZTools::Platform::FileStamp& stamp,
                                 std::function<void(ZTools::FemModel&)> toWholeDeck)
{
    globalDeckRead.reset();
    if (globalModel && toWholeDeck)
        globalDeckRead = GlobalDeckRead {deckName, stamp, std::move(toWholeDeck)};
}

void Z3DCore::SaveMeshModel(const String& fileName, int modelType, List<Z3DCore::AnalysisFlags> flags)
{
    const Recorder::Operation recorded(recorder);
    ZTools::Logger::Instance().Info("SaveMeshModel (%s)", fileName.CStr());
    if (recording) {
        recorder.Begin("SaveMeshModel");
        recorder.AddString("file_name", fileName);
        recorder.AddText("model_type", ModelTypeText(modelType));
        if (flags.Count() > 0)
            recorder.AddStringList("flags", AnalysisFlagWordList(flags));
        recorder.Write();
    }
    if (!femModel)
        throw ExceptionBase(144, fileName);
    const std::unique_ptr<CodeWrapper> wrapper = RequireWrapper(modelType);

    bool merge = analysisMeta && !analysisMeta->globalFile.IsEmpty();
    for (const AnalysisFlags flag : flags)
        if (flag == AF_NO_MERGE)
            merge = false;
    // A merged deck is not the model's own mesh: it may not take its place.
    RefuseFileTargets({FileTarget {"file_name", fileName, merge ? FileTarget::Other : FileTarget::ModelDeck}});

    if (!merge) {
        SaveStreamed(fileName, [&](std::ostream& deck) {
            wrapper->WriteModel(fileName, deck, femModel.get(), nullptr, *this, 1);
        });
        return;
    }
    const String& globalName = analysisMeta->globalFile;
    std::unique_ptr<ZTools::FemModel> merged;
    {
        // The global model the open read is the save's to take when it can
        // be made the model the deck reads as: a large deck is not read twice.
        std::unique_ptr<ZTools::FemModel> global = TakeGlobalModelOf(globalName);
        if (!global) {
            std::ifstream in;
            OpenInputFile(in, globalName);
            List<ZTools::FileName> noExtraFiles;
            global = wrapper->TranslateDeck(globalName, in, &noExtraFiles, 4, 0);
        }
        if (!global)
            throw FileReadError(globalName);
        const std::unique_ptr<ZTools::AnalysisOptions> options = DefaultMergeOptions(modelType);
        options->connection_type = 0;
        // The merge takes the global model's tables over: it is not copied.
        merged = wrapper->MergeModels(femModel.get(), global.get(), *options, *this);
    }
    if (!merged)
        throw FileReadError(globalName);
    merged->PrepareCftLoadSteps();
    SaveStreamed(fileName, [&](std::ostream& deck) {
        wrapper->WriteModel(fileName, deck, merged.get(), nullptr, *this, 1);
    });
}

void Z3DCore::SaveGrowthParams(const String& fileName)
{
    const Recorder::Operation recorded(recorder);
    ZTools::Logger::Instance().Info("SaveGrowthParams (%s)", fileName.CStr());
    if (recording) {
        recorder.Begin("SaveGrowthParams");
        recorder.AddString("file_name", fileName);
        recorder.Write();
    }
    RefuseFileTargets({FileTarget {"file_name", fileName}});
    // Without growth parameters of its own the core saves the defaults, which
    // are what its growth operations would use.
    std::ostringstream text;
    if (growthParams)
        growthParams->Write(text, String());
    else
        ZTools::GrowthParams().Write(text, String());
    SaveFileWhole(fileName, text.str());
}

} // namespace ZCore
