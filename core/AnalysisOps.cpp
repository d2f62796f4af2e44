// The core's analysis run and result reading: the solver-specific work is
// the wrapper's of the model type; the core keeps what comes back.
#include "core/Z3DCore.h"

#include "base/FileIterator.h"
#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "core/CoreTiming.h"
#include "core/KeptAnalysis.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "records/AnalysisMeta.h"
#include "records/AnalysisOptions.h"
#include "records/AnsysOutOptions.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "solvers/wrappers/CodeWrapper.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "transforms/MeshTools.h"

#include <cstring>
#include <fstream>
#include <utility>

namespace ZCore {

namespace {

/// Why the results cannot be the open model's: a node or element of theirs
/// the model lacks, or a crack-front template node they give no displacement
/// (results of another mesh that shares the node numbers); empty when they fit.
ZTools::String ResultsMismatch(const ZTools::FemModel& model, const ZTools::FemResults& results)
{
    using ZTools::FemResults;
    for (const FemResults::ResultsType type : results.Types(false))
        for (const int node : results.EntityIds(0, type))
            if (!model.nodes.Find(node))
                return ZTools::String::Format("their node %d is no node of the open model", node);
    for (const FemResults::ResultsType type : results.Types(true))
        for (const int element : results.EntityIds(1, type))
            if (!model.elems.Find(element))
                return ZTools::String::Format("their element %d is no element of the open model", element);
    if (!results.HasType(FemResults::Displacement, 0))
        return ZTools::String();
    const ZTools::List<int> displaced = results.EntityIds(0, FemResults::Displacement);
    ZTools::Dict<int, int> given;
    for (const int node : displaced)
        given.Set(node, 0);
    static const char prefix[] = "front_temp_nodes_";
    for (const auto entry : model.nodeSets) {
        if (std::strncmp(entry.value.name.CStr(), prefix, sizeof prefix - 1) != 0)
            continue;
        ZTools::List<int> members;
        entry.value.GetData(members, true);
        for (const int node : members)
            if (!given.Contains(node))
                return ZTools::String::Format("they give node %d of the open model's crack-front template (%s) no "
                                              "displacement",
                                              node, entry.value.name.CStr());
    }
    return ZTools::String();
}

/// Warns of what the core holds that the analysis leaves out.
void WarnLeftOutOfAnalysis(const Z3DCore& core, const ZTools::AnalysisOptions& options)
{
    ZTools::Logger& log = ZTools::Logger::Instance();
    // The options decide whether the run merges; a local model analysed alone
    // has no load or support of its own, so the run says what it does.
    const ZTools::String held = core.analysisMeta ? core.analysisMeta->globalFile : ZTools::String();
    if (options.global_model.IsEmpty() && !held.IsEmpty())
        log.Warning("The core holds the global model %s, but the analysis names no global_model: the local "
                    "model is analysed alone",
                    held.CStr());
    if (!options.cface_tract && core.HasCrackFaceTractions())
        log.Warning("The crack-face tractions are left out of the analysis: its flags do not hold CFACE_TRACT; "
                    "give RunAnalysis flags=[CFACE_TRACT] to load the crack faces, and ComputeSif "
                    "do_press_terms=true to take that load into K");
}

/// The files a run reads besides the model: the global model and, for
/// ANSYS, the initial-strain coordinate and strain files its deck reads.
ZTools::List<Z3DCore::FileTarget> RunInputs(const ZTools::AnalysisOptions& options)
{
    ZTools::List<Z3DCore::FileTarget> inputs = {Z3DCore::FileTarget {"global_model", options.global_model}};
    const auto* ansys = dynamic_cast<const ZTools::AnsysOutOptions*>(&options);
    if (ansys && ansys->initial_strain) {
        inputs.Append(Z3DCore::FileTarget {"initial_strain_xyz", ansys->initial_strain_files.xyz_file});
        inputs.Append(Z3DCore::FileTarget {"initial_strain_strain", ansys->initial_strain_files.strain_file});
    }
    return inputs;
}

} // namespace

void Z3DCore::RunAnalysis(int modelType, const ZTools::String& fileName, const ZTools::AnalysisOptions& options)
{
    const Recorder::Operation recorded(recorder);
    Timed("Run analysis", 0, [&] {
        ZTools::Logger::Instance().Info("RunAnalysis (%s)", fileName.CStr());
        const std::unique_ptr<CodeWrapper> wrapper = MakeWrapper(modelType);
        if (recording) {
            // Recorded before anything runs, so that a failed run is in the log too.
            recorder.Begin("RunAnalysis");
            const char* word = ModelTypeWord(modelType);
            recorder.AddText("model_type", word ? word : "");
            recorder.AddString("file_name", fileName);
            if (wrapper)
                wrapper->RecordAnalysisOptions(options, recorder);
            recorder.Write();
        }
        if (!femModel)
            throw ExceptionBase(144, fileName);
        if (!wrapper)
            throw ExceptionBase(141, fileName);
        RefuseFileTargets(RunFileTargets(fileName, modelType, !options.global_model.IsEmpty()), RunInputs(options));

        WarnLeftOutOfAnalysis(*this, options);
        if (options.cface_tract)
            ApplyCrackTractions(options.composite_tets);
        if (options.cface_contact)
            EnableCrackFaceContact();

        ZTools::String globalModel = options.global_model;
        if (modelType == 2 && !globalModel.IsEmpty() && globalModel.PathExtension().IsEmpty())
            globalModel += ".cdb";

        const std::unique_ptr<ZTools::AnalysisOptions> clone = options.Clone();
        // An earlier analysis of the same name stays whole until this one's
        // results are read: a run that fails or is stopped puts it back, and
        // the core names its files again.
        KeptAnalysis kept(*this);
        std::unique_ptr<ZTools::FemResults> results =
            wrapper->RunAnalysis(fileName, globalModel, *clone, false, -1, ZTools::String(), ZTools::String(),
                                 femModel.get(), &stateFlags, *this, 1);
        kept.Commit();
        femResults = std::move(results);
        resultsOfEarlierMesh = false;
        modelFileName = fileName.PathFileName();
        databaseFile = fileName.PathWithoutExtension() + ".zdb";
    });
}

ZTools::List<Z3DCore::FileTarget> Z3DCore::RunFileTargets(const ZTools::String& fileName, int modelType, bool merging)
{
    using Kind = Z3DCore::FileTarget::Kind;
    static const struct {
        int code;
        const char* deck;      // the deck's extension, or none
        const char* results;   // the results file's extension
        bool fullResults;      // whether a merged run's results take "_full"
        const char* listings[2]; // the solver's outputs of the deck's base moved aside or written
    } kRunFiles[] = {
        {2, ".cdb", ".dtp", true, {nullptr, nullptr}},
        {4, ".inp", ".dtp", true, {".dat", ".odb"}},
        {8, ".bdf", ".pch", true, {".log", nullptr}},
        {16, ".i", ".e", true, {nullptr, nullptr}},
        {32, nullptr, ".out.h5m", false, {nullptr, nullptr}},
    };
    const ZTools::String base = fileName.PathWithoutExtension();
    const ZTools::String runBase = merging ? base + "_full" : base;
    const Kind named = fileName.PathExtension() == "zdb" ? Kind::Database : Kind::ModelDeck;
    ZTools::List<std::pair<ZTools::String, Kind>> names = {{fileName, named}};
    // The run moves an earlier results file or listing aside to ".old"
    // before the solver writes the new one: both names are written.
    const auto output = [&names](const ZTools::String& name) {
        names.Append({name, Kind::Results});
        names.Append({name + ".old", Kind::Results});
    };
    for (const auto& run : kRunFiles) {
        if (run.code != modelType)
            continue;
        if (run.deck) {
            names.Append({base + run.deck, Kind::ModelDeck});
            if (merging)
                names.Append({base + "_full" + run.deck, Kind::ModelDeck});
        }
        output((run.fullResults ? runBase : base) + run.results);
        for (const char* listing : run.listings)
            if (listing)
                output(runBase + listing);
        if (modelType == 2) {
            // ANSYS's listings of either deck are moved aside, merged or not.
            output(base + ".out");
            output(base + "_full.out");
        }
    }
    names.Append({base + ".zdb", Kind::Database});
    ZTools::List<Z3DCore::FileTarget> targets;
    for (int i = 0; i < names.Count(); ++i) {
        bool twice = false;
        for (int j = 0; j < i; ++j)
            twice = twice || names[j].first == names[i].first;
        if (!twice)
            targets.Append(Z3DCore::FileTarget {"file_name", names[i].first, names[i].second});
    }
    return targets;
}

void Z3DCore::SetPrevMeshTool(const ZTools::FemModel& model, const ZTools::FemResults* results)
{
    // The mesh tools only read the results they are given.
    meshTools2 = std::make_unique<ZTools::MeshTools>(model, const_cast<ZTools::FemResults*>(results));
}

void Z3DCore::ReadResponse(const ZTools::String& fileName, bool mapToSubmodel)
{
    const Recorder::Operation recorded(recorder);
    Timed("Read response file", 1, [&] {
        ZTools::Logger::Instance().Info("Read response file (%s)", fileName.CStr());
        if (recording) {
            recorder.Begin("ReadResponse");
            recorder.AddString("file_name", fileName);
            recorder.Write();
        }
        if (!analysisMeta)
            analysisMeta = std::make_unique<ZTools::AnalysisMeta>();
        analysisMeta->analysisType = modelType;
        {
            std::ifstream in;
            OpenInputFile(in, fileName);
        }
        femResults = std::make_unique<ZTools::FemResults>();
        resultsOfEarlierMesh = false;
        const std::unique_ptr<CodeWrapper> wrapper = MakeWrapper(modelType);
        if (!wrapper)
            return;
        std::unique_ptr<ZTools::FemResults> read;
        try {
            read = wrapper->ReadResponse(fileName, femModel.get(), &stateFlags, *this, mapToSubmodel);
        } catch (...) {
            femResults = std::make_unique<ZTools::FemResults>();
            throw FileReadError(fileName);
        }
        // Results of another mesh would be taken for this one's until a later
        // computation trips over a node: they are refused here, naming both.
        if (read && femModel) {
            const ZTools::String mismatch = ResultsMismatch(*femModel, *read);
            if (!mismatch.IsEmpty())
                throw ExceptionBase(140, fileName + " holds the results of another mesh than the open model's"
                                             + (modelFileName.IsEmpty() ? ZTools::String()
                                                                        : " (" + modelFileName + ")")
                                             + ": " + mismatch);
        }
        femResults = read ? std::move(read) : std::make_unique<ZTools::FemResults>();
        analysisMeta->resultFile = fileName;
    });
}

void Z3DCore::ReadModalResponse(const ZTools::String& steadyFileName, const ZTools::String& modalFileName,
                                bool flag)
{
    const Recorder::Operation recorded(recorder);
    ZTools::Logger::Instance().Info("Read steady + modal response files (%s, %s)", steadyFileName.CStr(),
                                    modalFileName.CStr());
    if (recording) {
        recorder.Begin("ReadModalResponse");
        recorder.AddString("steady_file_name", steadyFileName);
        recorder.AddString("modal_file_name", modalFileName);
        recorder.Write();
    }
    if (!analysisMeta)
        analysisMeta = std::make_unique<ZTools::AnalysisMeta>();
    analysisMeta->analysisType = modelType;
    for (const ZTools::String* name : {&steadyFileName, &modalFileName}) {
        std::ifstream in;
        OpenInputFile(in, *name);
    }
    femResults = std::make_unique<ZTools::FemResults>();
    resultsOfEarlierMesh = false;
    if (const std::unique_ptr<CodeWrapper> wrapper = MakeWrapper(modelType)) {
        std::unique_ptr<ZTools::FemResults> read =
            wrapper->ReadModalResponse(steadyFileName, modalFileName, femModel.get(), &stateFlags, *this, flag);
        if (read)
            femResults = std::move(read);
    }
}

void Z3DCore::ReadCIData(const ZTools::String& fileName, ZTools::List<ZTools::Trivex>& frontNodes,
                         ZTools::List<ZTools::List<double>>& contourValues, bool flag)
{
    const Recorder::Operation recorded(recorder);
    Timed("Read contour integral data", 1, [&] {
        ZTools::Logger::Instance().Info("Read contour integral data from (%s)", fileName.CStr());
        if (recording) {
            recorder.Begin("ReadCIData");
            recorder.AddString("file_name", fileName);
            recorder.Write();
        }
        {
            std::ifstream in;
            OpenInputFile(in, fileName);
        }
        if (!growthData)
            growthData = std::make_unique<ZTools::CrackGrowthData>();
        if (const std::unique_ptr<CodeWrapper> wrapper = MakeWrapper(modelType)) {
            try {
                wrapper->ReadCIData(fileName, femModel.get(), *this, frontNodes, contourValues, flag);
            } catch (...) {
                throw FileReadError(fileName);
            }
        }
        // A file without the table (another listing, a run without contour
        // integrals) gives nothing to read: that is the statement's failure.
        if (frontNodes.Count() == 0 || contourValues.Count() == 0) {
            ZTools::Logger::Instance().Warning("%s", ZTools::TextCatalog::Instance().TranslateC("Failed to read CI data"));
            throw ExceptionBase(140, fileName
                                         + ": no contour integrals of the crack front in it; the solver lists them "
                                           "when the analysis asks for CONTOUR_INTEGRAL");
        }
        ZTools::Logger::Instance().Info("CI data for %d nodes along front for %d contour rings", frontNodes.Count(),
                                        contourValues[0].Count());
    });
}

bool Z3DCore::ReadMemResponse(std::unique_ptr<ZTools::FemResults> results)
{
    if (!analysisMeta)
        analysisMeta = std::make_unique<ZTools::AnalysisMeta>();
    if (analysisMeta->analysisType == 0)
        analysisMeta->analysisType = modelType;
    stateFlags |= 0x10;
    femResults = std::move(results);
    resultsOfEarlierMesh = false;
    KeepPrevMeshTool();
    return true;
}

void Z3DCore::ReadFullGrowthHist(const ZTools::String& fileName)
{
    const Recorder::Operation recorded(recorder);
    ZTools::Logger::Instance().Info("Read Full Growth Hist (%s)", fileName.CStr());
    if (recording) {
        recorder.Begin("ReadFullGrowthHist");
        recorder.AddString("file_name", fileName);
        recorder.Write();
    }
    ZTools::BufferedInputFile in;
    OpenInputFile(in, fileName);
    auto data = std::make_unique<ZTools::CrackGrowthData>();
    try {
        ZTools::FileIterator lines(in, fileName);
        data->Read(lines);
    } catch (...) {
        throw BadFilename(fileName);
    }
    // Another file reads as a history without a step: it would replace the
    // history the model holds with nothing.
    if (data->steps.Count() == 0)
        throw ExceptionBase(140, fileName + ": no crack step of a crack growth history (CRACK_GROWTH_DATA) in it");
    growthData = std::move(data);
}

void Z3DCore::ReadGrowthParams(const ZTools::String& fileName)
{
    const Recorder::Operation recorded(recorder);
    ZTools::Logger::Instance().Info("Read Growth Parameters (%s)", fileName.CStr());
    if (recording) {
        recorder.Begin("ReadGrowthParams");
        recorder.AddString("file_name", fileName);
        recorder.Write();
    }
    std::ifstream in;
    OpenInputFile(in, fileName);
    auto params = std::make_unique<ZTools::GrowthParams>();
    try {
        ZTools::FileIterator lines(in, fileName);
        params->Read(lines);
    } catch (const ZTools::GrowthParams::VersionException&) {
        ZTools::Logger::Instance().Error("%s", ZTools::TextCatalog::Instance().TranslateC("Cannot read growth parameters file"));
        throw FileReadError(fileName);
    } catch (const ZTools::GrowthParams::FormatException&) {
        ZTools::Logger::Instance().Error("%s", ZTools::TextCatalog::Instance().TranslateC("Growth parameters file format error"));
        throw FileReadError(fileName);
    } catch (...) {
        throw FileReadError(fileName);
    }
    growthParams = std::move(params);
    stateFlags |= 0x800;
    KeepNeededFile("growth parameters", fileName, "the growth-parameter file the growth parameters were read from",
                   false);
}

} // namespace ZCore
