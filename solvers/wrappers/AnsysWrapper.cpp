/*
 * Turns finite element models into ANSYS decks, runs them and reads meshes and results back.
 * RunAnalysis is the main path: it settles options and file names, writes the model's deck or
 * merges the model with a global one and writes both decks, moves old results aside, calls
 * RunSolver and passes the results file on to be read. ReadResponse and ReadModalResponse load
 * results without a run and share SetResultFlags, which keeps the caller's state bits in step with
 * the data. The lasting state is in the WrapperCore and in the options object, and RunAnalysis
 * changes both.
 */
#include "solvers/wrappers/AnsysWrapper.h"

#include "base/FileIterator.h"
#include "base/Logger.h"
#include "base/Pair.h"
#include "base/TextCatalog.h"
#include "solvers/wrappers/WrapperCore.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "flaws/FlawGeometry.h"
#include "records/AnalysisMeta.h"
#include "records/AnsysOutOptions.h"
#include "records/CrackGrowthData.h"
#include "solvers/ansys/AnsysDeckWriter.h"
#include "solvers/ansys/AnsysJobCommand.h"
#include "solvers/ansys/AnsysTranslation.h"
#include "solvers/results/AnsysListingReader.h"
#include "solvers/results/ContourIntegralReaders.h"
#include "solvers/results/DtpResultsReader.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/RunTimer.h"
#include "solvers/wrappers/StreamedSaves.h"

#include <cstdlib>
#include <fstream>
#include <utility>

namespace ZCore {

namespace {

using ZTools::List;
using ZTools::String;

/// The first axes-bearing point of every front of the last crack step, three
/// axes each; contour integrals are evaluated in these frames.
void StoreCrackFrontAxes(const ZTools::CrackGrowthData& growth, ZTools::FemModel& model)
{
    if (growth.steps.Count() == 0)
        return;
    List<ZTools::Trivex> axes;
    // Only the last step counts, and each front gives the axes of its first point that has them. A
    // front without such a point adds nothing, so two fronts give six vectors, or three if one has
    // no axes; a position in the list is therefore not always the front's own index.
    for (const ZTools::CrackFront& front : growth.steps[growth.steps.Count() - 1].fronts) {
        for (const ZTools::FrontPoint& point : front.points) {
            if (point.presence & ZTools::FrontPoint::HAS_AXES) {
                for (const ZTools::Trivex& axis : point.Axes)
                    axes.Append(axis);
                break;
            }
        }
    }
    // With no axes at all the attribute is left as it was, not set to an empty list.
    if (axes.Count() > 0)
        model.attrs.SetTrivexList("ct_jint", axes);
}

/// Keeps the labels whose selection flag is set, and as many set flags.
void KeepSelectedLabels(List<String>& labels, List<bool>& selected)
{
    List<String> kept;
    // Labels A, B, C with flags true, false, true become A, C with two true flags. A label without
    // a flag at its index is dropped as well. Because the new flags are all set, a second call
    // changes nothing.
    for (int i = 0; i < labels.Count() && i < selected.Count(); ++i)
        if (selected[i])
            kept.Append(labels[i]);
    labels = kept;
    selected = List<bool>();
    for (int i = 0; i < kept.Count(); ++i)
        selected.Append(true);
}

/// A deck path that a command line or a deck can carry; anything else is
/// refused before a file is written.
void WriteDeckFile(const String& fileName, const String& deckPath, ZTools::FemModel& model,
                   ZTools::AnsysOutOptions& options, int mode)
{
    // A refused or failed write leaves the old deck as it was.
    SaveStreamed(fileName, [&](std::ostream& out) {
        if (!ZTools::WriteAnsysDeck(out, model, options, mode, deckPath))
            throw BadFilename(fileName);
    });
}

/// The results file's lower-case extension read as a file kind; a name
/// without extension is read as "rst".
std::unique_ptr<ZTools::FemResults> ReadResultsByExtension(String fileName)
{
    String extension = fileName.PathExtension();
    if (extension.IsEmpty()) {
        fileName += ".rst";
        extension = "rst";
    }
    // A file that does not open throws, while one that opens but cannot be read gives null below.
    // ReadDtpResults works from the name, so for "dtp" this stream only proves that the file can
    // be opened.
    ZTools::BufferedInputFile in(fileName.CStr());
    if (!in)
        throw BadFilename(fileName);
    auto results = std::make_unique<ZTools::FemResults>();
    bool read = true;
    if (extension == "rst" || extension == "str" || extension == "stn" || extension == "dsp" || extension == "con")
        read = ZTools::ReadAnsysListing(in, *results, fileName);
    else if (extension == "dtp")
        read = ZTools::ReadDtpResults(*results, fileName);
    // An extension outside both groups leaves read true, so the caller gets an empty results
    // object and not null.
    return read ? std::move(results) : nullptr;
}

// Adds ".cdb" to a name without extension. A file that does not open throws BadFilename; a deck
// that cannot be translated gives null, which callers must test for.
std::unique_ptr<ZTools::FemModel> ReadMeshByName(String fileName)
{
    if (fileName.PathExtension().IsEmpty())
        fileName += ".cdb";
    ZTools::BufferedInputFile in(fileName.CStr());
    if (!in)
        throw BadFilename(fileName);
    auto model = std::make_unique<ZTools::FemModel>();
    return ZTools::TranslateAnsysDeck(in, *model, fileName, 7, 0, false) ? std::move(model) : nullptr;
}

/// The mesh and then the results; false with no model when either is none.
bool ReadMeshAndResults(const String& meshFile, const String& resultsFile, std::unique_ptr<ZTools::FemModel>& model,
                        std::unique_ptr<ZTools::FemResults>& results)
{
    model = ReadMeshByName(meshFile);
    if (!model)
        return false;
    results = ReadResultsByExtension(resultsFile);
    if (!results) {
        // Drops the mesh that was read just before, so that a false return never leaves a model
        // without its results.
        model.reset();
        return false;
    }
    return true;
}

} // namespace

std::unique_ptr<ZTools::FemResults> AnsysWrapper::RunAnalysis(const String& fileName, const String& globalModelFile,
                                                              ZTools::AnalysisOptions& baseOptions, bool stepRun,
                                                              int step, const String& replacement,
                                                              const String& pattern, ZTools::FemModel* model,
                                                              int* stateFlags, WrapperCore& core, int timerLevel)
{
    // The reference cast throws std::bad_cast if the options belong to another solver. As options
    // refers to the caller's object, the job name, the command and the switches set below are
    // still changed after the return.
    auto& options = dynamic_cast<ZTools::AnsysOutOptions&>(baseOptions);
    if (core.flawGeometry && core.flawGeometry->symmetryFlag)
        options.symmetric = true;
    if (!core.growthData)
        core.growthData = std::make_unique<ZTools::CrackGrowthData>();
    // A step run has to yield results for the next step, so a file-only setting is overruled.
    if (stepRun)
        options.only_write_files = false;

    const bool merging = MergesGlobal(options, globalModelFile, List<String>{"cdb"});
    const String d = RunBaseName(fileName, stepRun, step);
    options.job_name = d;
    const String databaseName = d + ".zdb";
    CheckGlobalModelFile(globalModelFile);

    // The default command names the deck this run writes: the merged deck
    // only when the run merges.
    const String h = merging ? d + "_full" : d;
    // Only an empty command is filled in; one set by the caller stays. This must come before
    // RunCommandLine, which takes options.command as its input.
    if (options.command.IsEmpty())
        ZTools::AnsysJobCommand(h + ".cdb", options);
    const String command = RunCommandLine(options.command, stepRun, pattern, replacement, d);

    // For base "job" a merged run uses job_full.cdb and job_full.dtp, a plain run job.cdb and
    // job.dtp. The mesh file recorded in the meta data below is job.cdb in both cases, which is
    // the deck of the local model.
    String deckName = merging ? d + "_full.cdb" : d + ".cdb";
    const String resultsName = merging ? d + "_full.dtp" : d + ".dtp";

    // The core's record is copied, changed and then replaced as a whole. The local copy lives on,
    // because the database and the reading of the results need the same values later.
    ZTools::AnalysisMeta meta = core.analysisMeta ? *core.analysisMeta : ZTools::AnalysisMeta();
    meta.analysisType = 2;
    meta.meshFile = d + ".cdb";
    meta.resultFile = resultsName;
    core.analysisMeta = std::make_unique<ZTools::AnalysisMeta>(meta);

    RequireWritable(d + ".cdb");

    // Settings that do not suit a contour integral only cost the integral, not the run: a warning
    // is logged and the option is switched off. The second test looks at the option again, so at
    // most one of the two warnings appears. The axes have to be stored before any deck is written,
    // since they travel as an attribute of the model.
    if (options.contour_integral && core.templateParams) {
        ZTools::TextCatalog& catalog = ZTools::TextCatalog::Instance();
        if (options.quarter_point || options.front_elem_type != 1) {
            ZTools::Logger::Instance().Warning(
                "%s", catalog.TranslateC("Element type settings incorrect for contour integral"));
            options.contour_integral = false;
        }
        if (options.contour_integral && model->surfSetIds.Contains("all_void_faces")) {
            ZTools::Logger::Instance().Warning("%s",
                                               catalog.TranslateC("Contour integral for notch or void not supported"));
            options.contour_integral = false;
        }
        if (options.contour_integral)
            StoreCrackFrontAxes(*core.growthData, *model);
    }

    // Without a global model a single deck is written and analysed. The load steps are prepared
    // before the temperatures are applied, in the same order as for a merged model below.
    if (!merging) {
        model->PrepareCftLoadSteps();
        ApplyCftTemperatures(*model, core);
        WriteDeckFile(d + ".cdb", d, *model, options, ZTools::AnsysDeckWriter::Analysis);
    } else {
        RunTimer timer("Merge models", timerLevel);
        // The local deck is only an intermediate file, so its two switches are cleared on a copy.
        // The merge and the full deck below still need the caller's values.
        ZTools::AnsysOutOptions localOptions(options);
        localOptions.connect_global = false;
        localOptions.local_deck = false;
        WriteDeckFile(d + ".cdb", String(), *model, localOptions, ZTools::AnsysDeckWriter::FurtherProcessing);

        ZTools::FemModel global;
        {
            std::ifstream in(globalModelFile.CStr());
            if (!in || !ZTools::TranslateAnsysDeck(in, global, globalModelFile, 4, 0, false))
                throw FileReadError(globalModelFile);
        }
        // MergeModels also cuts the label lists in options down to the selected ones, so the full
        // deck below is written with the shortened lists.
        std::unique_ptr<ZTools::FemModel> merged = MergeModels(model, &global, options, core);
        if (!merged)
            throw FileReadError(globalModelFile);
        merged->PrepareCftLoadSteps();
        ApplyCftTemperatures(*merged, core);
        // A deck name without a directory is completed with the working directory: "job_full.cdb"
        // in "/work" becomes "/work/job_full.cdb". This changes the path passed to the deck writer
        // and to the Python script, while the file itself is still written under the run's base
        // name.
        if (options.include_path && deckName.PathFileName() == deckName &&
            !core.workingDirectory.IsEmpty())
            deckName = core.workingDirectory + "/" + deckName;
        WriteDeckFile(d + "_full.cdb", deckName.PathWithoutExtension(), *merged, options,
                      ZTools::AnsysDeckWriter::Analysis);
    }

    core.extModels.Clear();
    core.extResults.Clear();

    // The script gets the finished deck before ANSYS does. If it fails, the run ends here, before
    // the database is written and before old results are moved aside.
    if (!options.python_script.IsEmpty() && !RunPythonScript(options.python_exe, options.python_script, deckName))
        return nullptr;

    core.WriteZdbSections(databaseName, meta);

    // A listing or results file of an earlier run must never be read as this
    // run's: both are moved aside before ANSYS starts.
    MoveAsideOldResults(resultsName);
    MoveAsideOld(d + ".out");
    MoveAsideOld(d + "_full.out");

    bool ran = false;
    {
        // The inner block ends the timer as soon as the solver is done, so reading the results is
        // not counted. RunSolver checks the listing, and its exception 201 passes through here to
        // the caller.
        RunTimer timer("Run ansys", timerLevel);
        ran = RunSolver(command, String(), d, options.only_write_files, options.del_anal_files,
                        options.del_file_list, true, false);
    }

    // RunSolver also gives false when the command could not be run. That case and a file-only run
    // both end below with a null result.
    if (ran && !options.only_write_files)
        return ReadRunResults(resultsName, meta, model, stateFlags, core, timerLevel);
    EndRunWithoutResults(meta, stateFlags, core);
    return nullptr;
}

void AnsysWrapper::PrepareModel(ZTools::FemModel& global, ZTools::FemModel& local)
{
    CodeWrapper::PrepareModel(global, local);
}

std::unique_ptr<ZTools::FemModel> AnsysWrapper::MergeModels(ZTools::FemModel* local, ZTools::FemModel* global,
                                                            ZTools::AnalysisOptions& baseOptions, WrapperCore& core)
{
    // Type 0 with connection_modify 1 is merged as type 1. That change is meant for this merge
    // alone, so the old value is put back on the normal path and also when MergeSubmodel throws.
    auto& options = dynamic_cast<ZTools::AnsysOutOptions&>(baseOptions);
    const int connection = options.connection_type;
    if (connection == 0 && options.connection_modify == 1)
        options.connection_type = 1;
    std::unique_ptr<ZTools::FemModel> merged;
    try {
        merged = MergeSubmodel(*local, *global, options, core);
    } catch (...) {
        options.connection_type = connection;
        throw;
    }
    options.connection_type = connection;
    if (merged)
        merged->BuildCrackFaces();
    // Unlike the connection type, the shortened label lists stay in the caller's options. They are
    // cut even when the merge gave null, but not when it threw.
    KeepSelectedLabels(options.global_surf_labels, options.global_surf_selected);
    KeepSelectedLabels(options.merge_surf_labels, options.merge_surf_selected);
    return merged;
}

bool AnsysWrapper::ReadModelStress(const String& meshFile, const String& resultsFile,
                                   std::unique_ptr<ZTools::FemModel>& model,
                                   std::unique_ptr<ZTools::FemResults>& results)
{
    // Either file may be left out here. An empty mesh name leaves model as the caller passed it,
    // and an empty results name counts as success once the mesh is read.
    if (!meshFile.IsEmpty()) {
        model = ReadMeshByName(meshFile);
        if (!model)
            return false;
    }
    if (resultsFile.IsEmpty())
        return true;
    results = ReadResultsByExtension(resultsFile);
    if (!results) {
        model.reset();
        return false;
    }
    return true;
}

// Both files are needed here: an empty name is not skipped as it is for stresses, but gets the
// default extension and is opened like any other.
bool AnsysWrapper::ReadModelStrain(const String& meshFile, const String& resultsFile,
                                   std::unique_ptr<ZTools::FemModel>& model,
                                   std::unique_ptr<ZTools::FemResults>& results)
{
    return ReadMeshAndResults(meshFile, resultsFile, model, results);
}

bool AnsysWrapper::ReadModelTemperature(const String& meshFile, const String& resultsFile,
                                        std::unique_ptr<ZTools::FemModel>& model,
                                        std::unique_ptr<ZTools::FemResults>& results)
{
    return ReadMeshAndResults(meshFile, resultsFile, model, results);
}

std::unique_ptr<ZTools::FemModel> AnsysWrapper::TranslateDeck(const String& fileName, std::istream& in,
                                                              List<ZTools::FileName>* extraFiles, int mode, int flag)
{
    const bool hasExtra = extraFiles && extraFiles->Count() > 0;
    auto model = std::make_unique<ZTools::FemModel>();
    if (!ZTools::TranslateAnsysDeck(in, *model, fileName, mode, flag, hasExtra))
        return nullptr;
    if (!hasExtra)
        return model;

    // Extra load-step files are read in the order of the load-step number
    // their extension carries ("s03" or "3").
    List<ZTools::Pair<int, String>> kept;
    for (const ZTools::FileName& file : *extraFiles) {
        const String name(file);
        const String extension = name.PathExtension();
        // "s03" is read from its second character and gives 3; "12" gives 12. An "s" extension
        // without digits, such as "sub", is kept too and counts as 0, because atoi finds no
        // number. Names of other kinds are skipped with a warning.
        if (!extension.IsEmpty() && (extension[0] == 's' || extension[0] == 'S'))
            kept.Append(ZTools::Pair<int, String>{std::atoi(extension.CStr() + 1), name});
        else if (!extension.IsEmpty() && extension[0] >= '0' && extension[0] <= '9')
            kept.Append(ZTools::Pair<int, String>{std::atoi(extension.CStr()), name});
        else
            ZTools::Logger::Instance().Warning(ZTools::TextCatalog::Instance().TranslateC("Skipping extra file: %s"),
                                               name.CStr());
    }
    // Sorts by exchange on the number alone. Files with equal numbers may change places: 3a, 3b, 1
    // ends as 1, 3b, 3a.
    for (int i = 0; i < kept.Count(); ++i)
        for (int j = i + 1; j < kept.Count(); ++j)
            if (kept[j].first < kept[i].first)
                std::swap(kept[i], kept[j]);
    // The numbers in the extensions decide the order only, and gaps are closed. If the deck gave
    // one load step, s07 and s02 are read as s02 with index 1 and s07 with index 2.
    const int firstStep = model->loadSteps.Count();
    for (int k = 0; k < kept.Count(); ++k) {
        const String& name = kept[k].second;
        std::ifstream extra(name.CStr());
        // A file with a usable extension must open and translate, or the whole call fails; only
        // unsuitable names are passed over.
        if (!extra)
            throw BadFilename(name);
        if (!ZTools::TranslateAnsysExtraLoadStep(extra, *model, name, firstStep + k, mode != 0 ? 6 : 5))
            throw FileReadError(name);
    }
    return model;
}

// Extra files are ignored for this kind of deck, and null means that it could not be translated.
std::unique_ptr<ZTools::FemModel> AnsysWrapper::TranslateLoadStepDeck(const String& fileName, std::istream& in,
                                                                      List<ZTools::FileName>*)
{
    auto model = std::make_unique<ZTools::FemModel>();
    return ZTools::TranslateAnsysLoadStepDeck(in, *model, fileName) ? std::move(model) : nullptr;
}

std::unique_ptr<ZTools::FemModel> AnsysWrapper::ReadMeshOnly(const String& fileName, std::istream& in)
{
    auto model = std::make_unique<ZTools::FemModel>();
    return ZTools::ReadAnsysMesh(in, *model, fileName) ? std::move(model) : nullptr;
}

std::unique_ptr<ZTools::FemResults> AnsysWrapper::ReadResponse(const String& resultsFile, ZTools::FemModel* model,
                                                               int* stateFlags, WrapperCore& core, bool mapToSubmodel)
{
    auto results = std::make_unique<ZTools::FemResults>();
    const String extension = resultsFile.PathExtension().Upper();
    // The extension is compared in upper case, so "job.dsp" and "job.DSP" are treated alike.
    // Everything but DSP, STR and DTP is refused with 142 before the file is opened.
    const bool listing = extension == "DSP" || extension == "STR";
    if (!listing && extension != "DTP")
        throw ExceptionBase(142, resultsFile);
    ZTools::BufferedInputFile in(resultsFile.CStr());
    if (!in)
        throw BadFilename(resultsFile);

    const String stem = resultsFile.PathWithoutExtension();
    if (listing) {
        if (!ZTools::ReadAnsysListing(in, *results, resultsFile))
            throw FileReadError(resultsFile);
        // Companion files share the stem, so job.str brings in job.tmp and job.cnp. They may be
        // absent, but one that exists and cannot be read is an error. Their values go into the
        // same results object.
        for (const char* extra : {".tmp", ".cnp"}) {
            ZTools::BufferedInputFile more((stem + extra).CStr());
            if (!more)
                continue;
            if (!ZTools::ReadAnsysListing(more, *results, stem + extra))
                throw FileReadError(stem + extra);
            // Face pressures can only be spread to the nodes once the ".cnp" file is in the
            // results, and this needs the model, which must not be null.
            if (String(extra) == ".cnp")
                SpreadFacePressureToNodes(*model, *results);
        }
    } else {
        if (!ZTools::ReadDtpResults(*results, resultsFile))
            throw FileReadError(resultsFile);
        // The printed listing beside a ".dtp" file is optional in the same way: absent is
        // accepted, unreadable throws.
        std::ifstream listingFile((stem + ".out").CStr());
        if (listingFile && !ZTools::ReadAnsysResults(listingFile, *results, stem + ".out"))
            throw FileReadError(stem + ".out");
    }
    *stateFlags |= 0x10;
    SetResultFlags(*model, results, stateFlags, core, mapToSubmodel);
    return results;
}

void AnsysWrapper::SetResultFlags(ZTools::FemModel& model, std::unique_ptr<ZTools::FemResults>& results,
                                  int* stateFlags, WrapperCore& core, bool mapToSubmodel)
{
    *stateFlags &= ~(0x20 | 0x40 | 0x100);
    // The three bits were cleared above so that none survives from earlier results. They are set
    // from the results as read, before any mapping to the submodel, and other bits such as 0x10
    // are not touched.
    if (results->HasType(ZTools::FemResults::Temperature, 0) || HasFrontTemperature(model, *results, -1))
        *stateFlags |= 0x20;
    if (results->HasType(ZTools::FemResults::FacePressure, 0) || HasCrackFacePressure(model, *results, -1))
        *stateFlags |= 0x40;
    if (results->HasType(ZTools::FemResults::ContactPressure, 0))
        *stateFlags |= 0x100;
    if (mapToSubmodel)
        MapResultsToSubmodel(results, core);
    // The type is looked up again because the mapping gets the owning pointer by reference and may
    // leave other results in it.
    if (results->HasType(ZTools::FemResults::ContactPressure, 0))
        EqualizeCrackPairPressures(model, *results);
}

std::unique_ptr<ZTools::FemResults> AnsysWrapper::ReadModalResponse(const String& steadyFile, const String& modalFile,
                                                                    ZTools::FemModel* model, int* stateFlags,
                                                                    WrapperCore& core, bool mapToSubmodel)
{
    // Only the steady file has its extension checked. Its results are read first, and the modes
    // are then added to the same object.
    if (steadyFile.PathExtension().Upper() != "DTP")
        throw ExceptionBase(142, steadyFile);
    auto results = std::make_unique<ZTools::FemResults>();
    if (!ZTools::ReadDtpResults(*results, steadyFile))
        throw FileReadError(steadyFile);
    List<ZTools::ResultsId> modes;
    if (!ZTools::ListDtpSteps(modes, modalFile))
        throw FileReadError(modalFile);
    // Each mode becomes a load step of its own after the model's last one.
    const int first = model->loadSteps.Count();
    for (int j = 0; j < modes.Count(); ++j)
        model->AddLoadStep();
    for (int j = 0; j < modes.Count(); ++j)
        if (!ZTools::ReadDtpStepAs(*results, modes[j], ZTools::ResultsId{first - 1 + j, 0}, modalFile))
            throw FileReadError(modalFile);
    *stateFlags |= 0x10;
    // This must come before the results are handed to the core, since the mapping inside can
    // replace the object that the pointer owns.
    SetResultFlags(*model, results, stateFlags, core, mapToSubmodel);
    // Later look-ups of the previous analysis go through these results.
    if (core.femModel)
        core.SetPrevMeshTool(*core.femModel, results.get());
    // Returning moves only the ownership, not the object. The address given to the core therefore
    // holds for as long as the caller keeps these results.
    return results;
}

void AnsysWrapper::ReadCIData(const String& resultsFile, ZTools::FemModel* model, WrapperCore& core,
                              List<ZTools::Trivex>& frontPoints, List<List<double>>& contourValues,
                              bool mapToSubmodel)
{
    ZTools::BufferedInputFile in(resultsFile.CStr());
    // A missing file is not an error here; both output lists are then left as they were.
    if (!in)
        return;
    List<int> nodes;
    ZTools::ReadAnsysCIData(in, nodes, contourValues, resultsFile);
    // The node numbers have to be turned into those of the submodel first, because the coordinates
    // are then looked up in model by number.
    if (mapToSubmodel)
        MapNodeIdsToSubmodel(nodes, core);
    NodeCoordinates(nodes, frontPoints, *model);
}

void AnsysWrapper::WriteModel(const String& fileName, std::ostream& out, ZTools::FemModel* model,
                              ZTools::FemResults*, WrapperCore&, int deckMode)
{
    // The deck is written with fresh options, not those of an analysis, so nothing set for a run
    // carries over. The results and the core are not used.
    ZTools::AnsysOutOptions options;
    options.connection_modify = 0;
    options.cface_contact = false;
    options.job_name = fileName.PathWithoutExtension();
    options.connection_type = 4;
    ZTools::WriteAnsysDeck(out, *model, options, deckMode, fileName.PathWithoutExtension());
}

} // namespace ZCore
