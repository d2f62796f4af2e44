/*
 * Runs NASTRAN on a model and moves decks and results between files and the program's models.
 * RunAnalysis drives a run in a fixed order: it writes the deck, merged with a global model
 * through MergeModels when asked, writes the database, moves old output aside, starts the solver
 * through RunSolver and has the results read. ReadResponse turns a results file into FemResults
 * and adds the load steps' temperatures. The WrapperCore object and the stateFlags bits carry
 * state between these steps and their callers. A deck that cannot be translated comes back from
 * the translating helpers as null.
 */
#include "solvers/wrappers/NastranWrapper.h"

#include "base/FileIterator.h"
#include "base/Logger.h"
#include "base/Pair.h"
#include "base/TextCatalog.h"
#include "solvers/wrappers/WrapperCore.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "records/AnalysisMeta.h"
#include "records/CrackGrowthData.h"
#include "records/NastranOutOptions.h"
#include "solvers/nastran/NastranDeckScans.h"
#include "solvers/nastran/NastranDeckTranslator.h"
#include "solvers/nastran/NastranDeckWriter.h"
#include "solvers/results/DtpResultsReader.h"
#include "solvers/results/NastranPunchReader.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/Recorder.h"
#include "solvers/wrappers/RunTimer.h"
#include "solvers/wrappers/StreamedSaves.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace ZCore {

namespace {

using ZTools::List;
using ZTools::Pair;
using ZTools::String;

bool NastranFileOpens(const String& name)
{
    return static_cast<bool>(std::ifstream(name.CStr()));
}

// The translated text is passed as an argument, not as the format, so a percent sign in it is
// printed as it is.
void WarnNastran(const char* text)
{
    ZTools::Logger::Instance().Warning("%s", ZTools::TextCatalog::Instance().TranslateC(text));
}

/// Writes the model as a deck of the kind into the file, replacing it.
void WriteNastranDeckFile(const String& fileName, ZTools::FemModel& model, const ZTools::NastranOutOptions& options,
                   int kind)
{
    // A refused or failed write leaves the old deck as it was.
    SaveStreamed(fileName, [&](std::ostream& out) {
        // The writer tells a refusal by returning false; the exception ends the save, and callers
        // see code 101 with the deck's name.
        if (!ZTools::WriteNastranDeck(out, model, options, kind))
            throw BadFilename(fileName);
    });
}

/// Translates the deck by name into a new model; none when the translator
/// reports failure.
template <class Translate>
std::unique_ptr<ZTools::FemModel> TranslateNastranByName(Translate translate)
{
    auto model = std::make_unique<ZTools::FemModel>();
    // Only a fully translated model is handed over; a partly filled one is destroyed here, so
    // callers need to test for null.
    return translate(*model) ? std::move(model) : nullptr;
}

/// Reads a mesh deck by name (".bdf" added to a name without extension).
std::unique_ptr<ZTools::FemModel> ReadNastranMeshByName(String fileName)
{
    if (fileName.PathExtension().IsEmpty())
        fileName += ".bdf";
    // Tested ahead of the translator so that a file that does not open throws, while one that
    // opens but cannot be translated gives null.
    if (!NastranFileOpens(fileName))
        throw BadFilename(fileName);
    return TranslateNastranByName(
        [&](ZTools::FemModel& model) { return ZTools::TranslateNastranDeck(model, fileName, 7, 0); });
}

/// Reads results by the extension the name has (".rst" added to open a name
/// without one): rst and pch as punch files, dtp as neutral results; any
/// other extension gives empty results. None when a reader fails.
std::unique_ptr<ZTools::FemResults> ReadNastranResultsByExtension(const String& fileName)
{
    const String extension = fileName.PathExtension().Lower();
    const String openName = extension.IsEmpty() ? fileName + ".rst" : fileName;
    // The dtp reader takes the name, so for that extension this stream serves only to show that
    // the file opens.
    ZTools::BufferedInputFile in(openName.CStr());
    if (!in)
        throw BadFilename(openName);
    auto results = std::make_unique<ZTools::FemResults>();
    bool read = true;
    try {
        if (extension == "rst" || extension == "pch")
            read = ZTools::ReadNastranPunch(in, *results, openName);
        else if (extension == "dtp")
            read = ZTools::ReadDtpResults(*results, openName);
    } catch (const ZTools::FileIterator::NumValuesExc&) {
        // Gives the same null as a reader returning false; ReadResponse turns both cases into
        // FileReadError instead.
        read = false;
    }
    return read ? std::move(results) : nullptr;
}

/// The nodes of the set holding the members' values: a distribution of the
/// target set, or the condition's value at every member.
void AddTemperatureNodeValues(const ZTools::FemModel::BoundCond& bc, List<Pair<int, double>>& out)
{
    if (bc.targetKind != ZTools::FemModel::BoundCond::NodeSetTarget)
        return;
    const ZTools::FemModel::Set& set = bc.NodeSet();
    // The distribution is used only when the index lies in the set's list: with two distributions,
    // 0 and 1 qualify, while -1 or 2 falls through to the single value. A distribution brings its
    // own node ids, so the member list is not consulted for it.
    if (bc.fromSetValues && bc.setValueList >= 0 && bc.setValueList < set.distributions.Count()) {
        for (const auto entry : set.distributions[bc.setValueList])
            out.Append(Pair<int, double>{entry.key, entry.value});
        return;
    }
    List<int> members;
    set.GetData(members, true);
    for (const int id : members)
        out.Append(Pair<int, double>{id, bc.value});
}

// Appends without looking for earlier entries, so a node can stand in out more than once.
void AddEveryNodeTemperature(const ZTools::FemModel& model, double value, List<Pair<int, double>>& out)
{
    for (const auto entry : model.nodes)
        out.Append(Pair<int, double>{entry.key, value});
}

/// The temperatures of one load step of the model (index 1 on).
List<Pair<int, double>> NastranLoadStepTemperatures(const ZTools::FemModel& model, int index)
{
    List<Pair<int, double>> temperatures;
    double reference = 0.0;
    // The reference values go in first and those of the step's set after them, so a node with both
    // has its set value later in the list.
    if (model.ReferenceTemperature(reference))
        AddEveryNodeTemperature(model, reference, temperatures);
    const ZTools::FemModel::LoadStep& step = model.loadSteps[index];
    if (step.tempSetId != -1)
        NastranWrapper::TemperaturesOfSet(model, step.tempSetId, temperatures);
    // The CFT source is a fallback: one temperature found above, even just the reference value, is
    // enough to leave it unread.
    if (temperatures.Count() > 0 || !step.attrs || !step.attrs->Has("CFT_new_load_step") ||
        !step.attrs->Has("CFT_temp_source"))
        return temperatures;

    const String source = step.attrs->GetString("CFT_temp_source");
    if (source == "CONSTANT") {
        // A constant source without its value counts as 0.0 and still gives each node an entry.
        const double value =
            step.attrs->Has("CFT_constant_temp") ? step.attrs->GetFloat("CFT_constant_temp") : 0.0;
        AddEveryNodeTemperature(model, value, temperatures);
    } else if (source == "PRIOR_LS" && index >= 2) {
        // Step 1 has no prior load step, as index 0 is not a step here, so PRIOR_LS on it ends in
        // the warning below.
        NastranWrapper::TemperaturesOfSet(model, model.loadSteps[index - 1].tempSetId, temperatures);
    } else {
        WarnNastran("NASTRAN node temperatures for CFT load step from file not set");
    }
    return temperatures;
}

} // namespace

void NastranWrapper::TemperaturesOfSet(const ZTools::FemModel& model, int setId, List<Pair<int, double>>& out)
{
    for (const auto entry : model.boundConds) {
        const ZTools::FemModel::BoundCond& bc = entry.value;
        // Type 16 gives values to the nodes of its set, type 17 one value to every node; other
        // conditions carry no temperature here.
        if (bc.type != 16 && bc.type != 17)
            continue;
        // A condition without nas_sid belongs to every set: for setId 3, conditions with nas_sid 3
        // or none are taken and one with 5 is skipped.
        if (bc.attrs && bc.attrs->Has("nas_sid") && bc.attrs->GetInt("nas_sid") != setId)
            continue;
        if (bc.type == 16)
            AddTemperatureNodeValues(bc, out);
        else
            AddEveryNodeTemperature(model, bc.value, out);
    }
}

// The model must not be null, and baseOptions must be NastranOutOptions or the cast throws
// std::bad_cast. The options are changed in place: a step run clears only_write_files, an empty
// command is filled in, and contour_integral may be switched off. The result is null for a
// files-only run, a failed script or a failed command.
std::unique_ptr<ZTools::FemResults> NastranWrapper::RunAnalysis(const String& fileName, const String& globalModelFile,
                                                                ZTools::AnalysisOptions& baseOptions, bool stepRun,
                                                                int step, const String& replacement,
                                                                const String& pattern, ZTools::FemModel* model,
                                                                int* stateFlags, WrapperCore& core, int timerLevel)
{
    auto& options = dynamic_cast<ZTools::NastranOutOptions&>(baseOptions);
    if (stepRun)
        options.only_write_files = false;

    const bool merging = MergesGlobal(options, globalModelFile, List<String>{"bdf", "nas", "dat"});
    const String job = RunBaseName(fileName, stepRun, step);
    const String databaseName = job + ".zdb";
    CheckGlobalModelFile(globalModelFile);

    // The default command names the deck this run writes: the merged deck
    // only when the run merges.
    if (options.command.IsEmpty())
        ZTools::ComposeNastranCommand(merging ? globalModelFile : String(), job + ".bdf", options);
    const String command = RunCommandLine(options.command, stepRun, pattern, replacement, job);

    // For job "crack" a plain run uses crack.bdf and crack.pch. A merging run also writes
    // crack.bdf for the local model, but solves crack_full.bdf and reads crack_full.pch.
    const String deckName = merging ? job + "_full.bdf" : job + ".bdf";
    const String resultsName = merging ? job + "_full.pch" : job + ".pch";

    // Works on a copy, so fields set earlier survive and only the three assigned below change.
    ZTools::AnalysisMeta meta = core.analysisMeta ? *core.analysisMeta : ZTools::AnalysisMeta();
    meta.analysisType = 8;
    meta.meshFile = job + ".bdf";
    meta.resultFile = resultsName;
    // The core gets a separate copy, so clearing resultFile further down affects the local meta
    // and what is written from it, not this one.
    core.analysisMeta = std::make_unique<ZTools::AnalysisMeta>(meta);

    RequireWritable(job + ".bdf");

    // Each conflict is tested on its own, so both warnings can appear. Switching the option off
    // has to come before the deck is written, because the deck writer reads the same options.
    if (options.contour_integral && core.templateParams) {
        if (options.quarter_point || options.front_elem_type != 1) {
            WarnNastran("Element type settings incorrect for contour integral");
            options.contour_integral = false;
        }
        if (model->surfSetIds.Contains("all_void_faces")) {
            WarnNastran("Contour integral for notch or void not supported");
            options.contour_integral = false;
        }
    }

    if (!merging) {
        // These two calls change the caller's model and must precede the writing, or the deck
        // would lack the prepared steps and temperatures.
        model->PrepareCftLoadSteps();
        ApplyCftTemperatures(*model, core);
        WriteNastranDeckFile(job + ".bdf", *model, options, 1);
    } else {
        RunTimer timer("Merge models", timerLevel);
        // The local deck of a merge is written with kind 0 and without the CFT preparation; kind 1
        // is used for the deck that is solved.
        WriteNastranDeckFile(job + ".bdf", *model, options, 0);
        std::unique_ptr<ZTools::FemModel> global = TranslateNastranByName(
            [&](ZTools::FemModel& read) { return ZTools::TranslateNastranDeck(read, globalModelFile, 4, 0); });
        if (!global)
            throw FileReadError(globalModelFile);
        // Both the global and the merged model live only in this block. The results are later read
        // against the local model, not the merged one.
        std::unique_ptr<ZTools::FemModel> merged = MergeModels(model, global.get(), options, core);
        if (!merged)
            throw FileReadError(globalModelFile);
        merged->PrepareCftLoadSteps();
        ApplyCftTemperatures(*merged, core);
        WriteNastranDeckFile(deckName, *merged, options, 1);
    }

    core.extModels.Clear();
    core.extResults.Clear();

    // The script gets the deck that will be solved, after it is complete. A failing script ends
    // the run before the database is written and the solver started.
    if (!options.python_script.IsEmpty() && !RunPythonScript(options.python_exe, options.python_script, deckName))
        return nullptr;

    // A files-only run leaves no results: its database names none, so that
    // opening it does not look for a punch file that was never written.
    if (options.only_write_files)
        meta.resultFile = String();
    core.WriteZdbSections(databaseName, meta);

    // A log or punch file of an earlier run must never be read as this
    // run's: both are moved aside before NASTRAN starts.
    MoveAsideOldResults(resultsName);
    MoveAsideOld(deckName.PathWithoutExtension() + ".log");

    bool ran = false;
    {
        // The timer lives in a block of its own, so reading the results is not counted as solver
        // time.
        RunTimer timer("Run nastran", timerLevel);
        ran = RunSolver(command, String(), deckName, options.only_write_files, options.del_anal_files,
                        options.del_file_list, true, false);
    }

    if (ran && !options.only_write_files)
        return ReadRunResults(resultsName, meta, model, stateFlags, core, timerLevel);
    // Reached by a files-only run and by a command that failed; a fatal error in the log leaves
    // through an exception instead.
    EndRunWithoutResults(meta, stateFlags, core);
    return nullptr;
}

// Neither input is taken over; the caller owns both and the returned model. Null means a missing
// input or a failed merge, which RunAnalysis reports as a read error of the global file.
std::unique_ptr<ZTools::FemModel> NastranWrapper::MergeModels(ZTools::FemModel* local, ZTools::FemModel* global,
                                                              ZTools::AnalysisOptions& baseOptions, WrapperCore& core)
{
    if (!local || !global)
        return nullptr;
    const auto& options = dynamic_cast<const ZTools::NastranOutOptions&>(baseOptions);
    std::unique_ptr<ZTools::FemModel> merged = MergeSubmodel(*local, *global, options, core);
    if (!merged)
        return nullptr;
    merged->BuildCrackFaces();

    ConnectMergedModel(*merged, options);
    return merged;
}

// Works in two stages: it joins the selected global and local surfaces by a contact pair or a tie,
// then refreshes the surfaces of the ties the model already had.
void NastranWrapper::ConnectMergedModel(ZTools::FemModel& model, const ZTools::NastranOutOptions& options)
{
    const List<String> globalLabels = SelectedLabels(options.global_surf_labels, options.global_surf_selected);
    const List<String> mergeLabels = SelectedLabels(options.merge_surf_labels, options.merge_surf_selected);
    // The surfaces are made first because the pair or tie created below refers to them by name.
    for (const String& label : globalLabels)
        SurfaceFromNodeSet(model, label);
    for (const String& label : mergeLabels)
        SurfaceFromNodeSet(model, label);

    // With several labels on either side it is not clear which surfaces belong together, so only
    // the surfaces are made and no pair or tie is added.
    if (globalLabels.Count() == 1 && mergeLabels.Count() == 1) {
        const String& globalLabel = globalLabels[0];
        const String& mergeLabel = mergeLabels[0];
        const bool autoCut = mergeLabel == "AUTO_CUT_SURF";
        // Type 2 makes a contact pair, type 1 a tie. Labels that are already joined are left alone
        // so that they are not joined twice; AUTO_CUT_SURF skips that test.
        if (options.connection_type == 2 && (autoCut || !Joined(model.contactPairs, globalLabel, mergeLabel))) {
            const String name = "Z3D_LG_CONTACT_PAIR_" + mergeLabel + "_" + globalLabel;
            ZTools::Fem::SurfPairDef& pair = model.AddContactPair(name, globalLabel, mergeLabel);
            ZTools::Fem::AttrTable& attrs = pair.attrs.Ensure();
            const ZTools::NastranContactOpts& contact = options.locglob_contact;
            attrs.SetInt("bcset_id", contact.bctset_id);
            attrs.SetFloat("friction", contact.friction);
            attrs.SetFloat("min_d", contact.min_dist);
            attrs.SetFloat("max_d", contact.max_dist);
            attrs.SetFloat("offset", contact.offset);
        } else if (options.connection_type == 1 && (autoCut || !Joined(model.ties, globalLabel, mergeLabel))) {
            // Both names start with Z3D_LG_TIE_SURFACE, which is how the loop further down knows
            // this tie and leaves it out; a new name must keep that prefix.
            ZTools::Fem::SurfPairDef& tie = model.AddTie(
                autoCut ? String("Z3D_LG_TIE_SURFACE") : "Z3D_LG_TIE_SURFACE_" + mergeLabel + "_" + globalLabel);
            // The master side comes first: with global_is_master the global surface is the first
            // and the merge surface the second, otherwise the reverse.
            tie.firstSurfaces = {options.global_is_master ? globalLabel : mergeLabel};
            tie.secondSurfaces = {options.global_is_master ? mergeLabel : globalLabel};
            ZTools::Fem::AttrTable& attrs = tie.attrs.Ensure();
            const ZTools::NastranConstraintOpts& constraint = options.locglob_constraint;
            attrs.SetInt("bgset_id", constraint.bgset_id);
            attrs.SetFloat("search_dist", constraint.search_dist);
            attrs.SetFloat("extension_factor", constraint.ext_factor);
        }
    }

    // The model's own ties glue surfaces given as node sets: each surface set
    // of such a name takes the node set's nodes again after the merge.
    List<String> tieSurfaces;
    for (const auto entry : model.ties) {
        const ZTools::Fem::SurfPairDef& tie = entry.value;
        // The prefix is 18 characters long and compared in upper case. Ties with an empty side are
        // skipped too, since the first surface of each side is read next.
        if (tie.firstSurfaces.Count() == 0 || tie.secondSurfaces.Count() == 0 ||
            entry.key.Upper().Substring(0, 18) == "Z3D_LG_TIE_SURFACE")
            continue;
        tieSurfaces.Append(tie.firstSurfaces[0]);
        tieSurfaces.Append(tie.secondSurfaces[0]);
    }
    for (const String& name : tieSurfaces) {
        const int* nodeSetId = model.nodeSetIds.Find(name);
        if (!nodeSetId)
            continue;
        ZTools::Dict<int, int> nodes;
        model.nodeSets.Get(*nodeSetId).GetData(nodes, true);
        // An empty node set leaves the surface as it is; going on would clear it and put nothing
        // back.
        if (nodes.Count() == 0)
            continue;
        if (const int* surfSetId = model.surfSetIds.Find(name)) {
            ZTools::FemModel::Set& set = model.surfSets.Get(*surfSetId);
            set.Clear();
            set.AddMembers(nodes);
        } else {
            SurfaceFromNodeSet(model, name);
        }
    }
}

// An empty mesh or results name skips that half and leaves its pointer untouched. If the results
// fail, the model is dropped as well, also one the caller passed in with an empty mesh name, so
// false never comes with a mesh alone. A file that cannot be opened throws BadFilename.
bool NastranWrapper::ReadModelStress(const String& meshFile, const String& resultsFile,
                                     std::unique_ptr<ZTools::FemModel>& model,
                                     std::unique_ptr<ZTools::FemResults>& results)
{
    if (!meshFile.IsEmpty()) {
        model = ReadNastranMeshByName(meshFile);
        if (!model)
            return false;
    }
    if (resultsFile.IsEmpty())
        return true;
    results = ReadNastranResultsByExtension(resultsFile);
    if (results)
        return true;
    model.reset();
    return false;
}

// Unlike ReadModelStress it does not skip empty names: both files are required.
bool NastranWrapper::ReadModelStrain(const String& meshFile, const String& resultsFile,
                                     std::unique_ptr<ZTools::FemModel>& model,
                                     std::unique_ptr<ZTools::FemResults>& results)
{
    model = ReadNastranMeshByName(meshFile);
    if (!model)
        return false;
    results = ReadNastranResultsByExtension(resultsFile);
    if (results)
        return true;
    model.reset();
    return false;
}

bool NastranWrapper::ReadModelTemperature(const String& meshFile, const String& resultsFile,
                                          std::unique_ptr<ZTools::FemModel>& model,
                                          std::unique_ptr<ZTools::FemResults>& results)
{
    return ReadModelStrain(meshFile, resultsFile, model, results);
}

// The translator works from the file name, so the stream and the file list are left untouched. No
// extension is added, and mode and checks are passed straight through.
std::unique_ptr<ZTools::FemModel> NastranWrapper::TranslateDeck(const String& fileName, std::istream&,
                                                                List<ZTools::FileName>*, int mode, int checks)
{
    return TranslateNastranByName(
        [&](ZTools::FemModel& model) { return ZTools::TranslateNastranDeck(model, fileName, mode, checks); });
}

std::unique_ptr<ZTools::FemModel> NastranWrapper::TranslateLoadStepDeck(const String& fileName, std::istream&,
                                                                        List<ZTools::FileName>*)
{
    return TranslateNastranByName(
        [&](ZTools::FemModel& model) { return ZTools::TranslateNastranLoadStepDeck(model, fileName); });
}

std::unique_ptr<ZTools::FemModel> NastranWrapper::ReadMeshOnly(const String& fileName, std::istream&)
{
    return TranslateNastranByName([&](ZTools::FemModel& model) { return ZTools::ReadNastranMesh(model, fileName); });
}

// Failures are thrown, so the result is not null on return. The model may be null: the results are
// then read without added temperatures.
std::unique_ptr<ZTools::FemResults> NastranWrapper::ReadResponse(const String& resultsFile, ZTools::FemModel* model,
                                                                 int* stateFlags, WrapperCore& core, bool mapToSubmodel)
{
    const String extension = resultsFile.PathExtension().Upper();
    const bool punch = extension == "F06" || extension == "PCH";
    // The type is refused before the file is opened, so an unsupported extension gives code 142
    // even when the file does not exist.
    if (!punch && extension != "DTP")
        throw ExceptionBase(142, resultsFile);
    ZTools::BufferedInputFile in(resultsFile.CStr());
    if (!in)
        throw BadFilename(resultsFile);
    auto results = std::make_unique<ZTools::FemResults>();
    try {
        const bool read = punch ? ZTools::ReadNastranPunch(in, *results, resultsFile)
                                : ZTools::ReadDtpResults(*results, resultsFile);
        if (!read)
            throw FileReadError(resultsFile);
    } catch (const ZTools::FileIterator::NumValuesExc&) {
        throw FileReadError(resultsFile);
    }
    *stateFlags |= 0x10;
    // Comes before the temperatures are added, because those already carry the node ids of the
    // model and must not go through the mapping.
    if (mapToSubmodel)
        MapResultsToSubmodel(results, core);

    for (int index = 1; model && index < model->loadSteps.Count(); ++index) {
        const List<Pair<int, double>> temperatures = NastranLoadStepTemperatures(*model, index);
        if (temperatures.Count() == 0)
            continue;
        const int* first = results->firstSubStep.Find(index);
        const int* last = results->lastSubStep.Find(index);
        // A step without a substep range gets its temperatures under substep 0. Otherwise each
        // substep gets them: step 2 with first 1 and last 3 fills {2, 1}, {2, 2} and {2, 3}.
        if (!first || !last) {
            ZTools::AddNodalTemperatures(ZTools::ResultsId{index, 0}, temperatures, *results);
            continue;
        }
        for (int subStep = *first; subStep <= *last; ++subStep)
            ZTools::AddNodalTemperatures(ZTools::ResultsId{index, subStep}, temperatures, *results);
    }

    *stateFlags &= ~(0x20 | 0x40 | 0x100);
    // The three bits were just cleared, so none is left over from earlier results, and without a
    // model they stay clear. The test follows the loop above so that temperatures added there
    // count for 0x20.
    if (model) {
        if (results->HasType(ZTools::FemResults::Temperature, 0) || HasFrontTemperature(*model, *results, -1))
            *stateFlags |= 0x20;
        if (results->HasType(ZTools::FemResults::FacePressure, 0) || HasCrackFacePressure(*model, *results, -1))
            *stateFlags |= 0x40;
        if (results->HasType(ZTools::FemResults::ContactPressure, 0)) {
            *stateFlags |= 0x100;
            EqualizeCrackPairPressures(*model, *results);
        }
    }
    return results;
}

// Records settings where they matter: only the active connection type's values, and switches such
// as geomcheck_off only when they are set.
void NastranWrapper::RecordAnalysisOptions(const ZTools::AnalysisOptions& baseOptions, Recorder& recorder)
{
    const auto& options = dynamic_cast<const ZTools::NastranOutOptions&>(baseOptions);
    List<String> flags;
    if (options.contour_integral)
        flags.Append("CONTOUR_INTEGRAL");
    static const char* const outputWords[] = {"FULL_OUTPUT", "LOCAL_OUTPUT", "TEMPLATE_OUTPUT"};
    // The range test guards the array: 0 gives FULL_OUTPUT, 2 gives TEMPLATE_OUTPUT, and a value
    // outside 0 to 2 adds no word.
    if (options.output_nset >= 0 && options.output_nset <= 2)
        flags.Append(outputWords[options.output_nset]);
    RecordCommonOptions(options, flags, recorder);

    if (options.connect_global) {
        if (options.connection_type == 1) {
            recorder.AddInt("locglob_constraint_bgset_id", options.locglob_constraint.bgset_id);
            recorder.AddDouble("locglob_constraint_search_dist", options.locglob_constraint.search_dist);
            recorder.AddDouble("locglob_constraint_ext_factor", options.locglob_constraint.ext_factor);
        } else if (options.connection_type == 2) {
            recorder.AddInt("locglob_contact_bctset_id", options.locglob_contact.bctset_id);
            recorder.AddDouble("locglob_contact_friction", options.locglob_contact.friction);
            recorder.AddDouble("locglob_contact_min_dist", options.locglob_contact.min_dist);
            recorder.AddDouble("locglob_contact_max_dist", options.locglob_contact.max_dist);
            recorder.AddDouble("locglob_contact_offset", options.locglob_contact.offset);
        }
    }
    // The list of files has a meaning only while deletion is on, so it is recorded only then.
    if (!options.del_anal_files)
        recorder.AddBool("del_anal_files", false);
    else if (!options.del_file_list.IsEmpty())
        recorder.AddTextList("del_file_list", List<String>{options.del_file_list});
    if (options.cface_contact) {
        recorder.AddInt("crack_contact_bctset_id", options.crack_contact.bctset_id);
        recorder.AddDouble("crack_contact_friction", options.crack_contact.friction);
        recorder.AddDouble("crack_contact_min_dist", options.crack_contact.min_dist);
        recorder.AddDouble("crack_contact_max_dist", options.crack_contact.max_dist);
        recorder.AddDouble("crack_contact_offset", options.crack_contact.offset);
    }
    if (options.geomcheck_off)
        recorder.AddBool("geomcheck_off", true);

    List<List<String>> contactMasters, contactSlaves, constraintMasters, constraintSlaves;
    List<int> contactSets, constraintSets;
    List<double> friction, searchDistance, extension;
    // Sorts the pairs by kind into parallel lists, where equal positions belong to one pair. For
    // contact, constraint, contact, the contact lists take entries 0 and 2 and the constraint
    // lists entry 1. The option lists are indexed by i as well, so each needs an entry at the
    // positions of its kind.
    for (int i = 0; i < options.contact_types.Count(); ++i) {
        if (options.contact_types[i] == ZTools::AnalysisOptions::PAIRED_CONTACT) {
            contactMasters.Append(options.contact_masters[i]);
            contactSlaves.Append(options.contact_slaves[i]);
            contactSets.Append(options.contact_opts[i].bctset_id);
            friction.Append(options.contact_opts[i].friction);
        } else if (options.contact_types[i] == ZTools::AnalysisOptions::PAIRED_CONSTRAINT) {
            constraintMasters.Append(options.contact_masters[i]);
            constraintSlaves.Append(options.contact_slaves[i]);
            constraintSets.Append(options.constraint_opts[i].bgset_id);
            searchDistance.Append(options.constraint_opts[i].search_dist);
            extension.Append(options.constraint_opts[i].ext_factor);
        }
    }
    if (contactMasters.Count() > 0) {
        recorder.AddStringListList("contact_masters", contactMasters);
        recorder.AddStringListList("contact_slaves", contactSlaves);
        recorder.AddIntList("contact_bctset_id", contactSets);
        recorder.AddDoubleList("contact_friction", friction);
    }
    if (constraintMasters.Count() > 0) {
        recorder.AddStringListList("constraint_masters", constraintMasters);
        recorder.AddStringListList("constraint_slaves", constraintSlaves);
        recorder.AddIntList("constraint_bgset_id", constraintSets);
        recorder.AddDoubleList("constraint_search_dist", searchDistance);
        recorder.AddDoubleList("constraint_ext_factor", extension);
    }
}

// Looks for a summary line such as "TOTAL FATAL ERRORS = 2", with any blanks between the words. A
// count of 0 does not end the search, so a later line can still report errors.
bool NastranWrapper::LogReportsFatalErrors(std::istream& log)
{
    std::string line;
    while (std::getline(log, line)) {
        const List<String> fields = String(line.c_str()).SplitWhitespace();
        // The count of fields is tested first so that fields[4] exists; atoi gives 0 for text that
        // is not a number.
        if (fields.Count() >= 5 && fields[0] == "TOTAL" && fields[1] == "FATAL" && fields[2] == "ERRORS" &&
            fields[3] == "=" && std::atoi(fields[4].CStr()) > 0)
            return true;
    }
    return false;
}

List<String> NastranWrapper::ScratchFiles(const String& deckBase, const String& deleteList)
{
    const String& b = deckBase;
    const bool fullBase = b.Length() >= 5 && b.Substring(b.Length() - 5) == "_full";
    List<String> names;
    for (const String& item : deleteList.Split(',')) {
        const String e = "." + TrimBlanks(item);
        names.Append(b + e);
        // Both spellings are listed because file names may be case-sensitive.
        names.Append(b + e.Upper());
        if (!fullBase) {
            names.Append(b + "_full" + e);
            names.Append(b + "_full" + e.Upper());
        }
    }
    return names;
}

// Returns true only when the command ran and the log, if checked, shows no fatal errors. A
// files-only run and a failed command both give false, while fatal errors throw code 203.
bool NastranWrapper::RunSolver(const String& command, const String&, const String& deckName, bool fileOnly,
                               bool deleteFiles, String deleteList, bool checkLog, bool skipLog)
{
    const String base = deckName.PathWithoutExtension();
    // Written before the files-only test, so such a run still leaves its command with the deck.
    WriteCommandFile(deckName, command);
    if (fileOnly)
        return false;
    try {
        RunCommandInDir(deckName, command, base + ".msg");
    } catch (const ExceptionBase&) {
        return false;
    }
    if (checkLog && !skipLog) {
        std::ifstream log((base + ".log").CStr());
        // A log that cannot be opened is not treated as an error; the run then counts as done.
        if (log && LogReportsFatalErrors(log))
            throw ExceptionBase(203, "NASTRAN error; see " + base + ".log");
    }
    // Follows the log check because the list may include the log, and a run with fatal errors has
    // thrown by now and keeps its files.
    if (deleteFiles)
        DeleteFiles(ScratchFiles(base, deleteList));
    return true;
}

void NastranWrapper::WriteModel(const String&, std::ostream& out, ZTools::FemModel* model, ZTools::FemResults*,
                                WrapperCore&, int deckMode)
{
    if (!model)
        return;
    // A model written as a deck stands alone: no contact, no global model.
    ZTools::NastranOutOptions options;
    options.cface_contact = false;
    options.connection_type = 4;
    // The method returns nothing, so a refused deck is reported through the stream's badbit, which
    // the caller has to test. A null model writes nothing and sets no bit.
    if (!ZTools::WriteNastranDeck(out, *model, options, deckMode))
        out.setstate(std::ios::badbit);
}

} // namespace ZCore
