/*
 * Runs an ABAQUS analysis on a finite element model and reads decks and results back in.
 * RunAnalysis is the main path: it settles the options and file names, writes the deck (joined
 * with a global model if one is to be merged), runs the solver, turns its output into a .dtp file
 * with an extraction script and reads that through ReadResponse. Data passes between these stages
 * by files named after the job, so the order counts: decks come before commands, and old results
 * are moved aside before the solver starts. WrapperCore carries the state that outlives a stage,
 * such as the analysis record and the crack growth data. The other methods read models and results
 * for separate use, check the solver's listing, or write the chosen options to a Recorder.
 */
#include "solvers/wrappers/AbaqusWrapper.h"

#include "base/FileIterator.h"
#include "base/Logger.h"
#include "base/SettingsRegistry.h"
#include "base/TextCatalog.h"
#include "base/Timers.h"
#include "solvers/wrappers/WrapperCore.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "femodel/SolverConstraints.h"
#include "flaws/FlawGeometry.h"
#include "records/AbaqusOutOptions.h"
#include "records/AnalysisMeta.h"
#include "records/CrackGrowthData.h"
#include "solvers/abaqus/AbaqusCommandLine.h"
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/AbaqusDeckWriter.h"
#include "solvers/abaqus/AbaqusDtpScript.h"
#include "solvers/abaqus/AbaqusOdbScript.h"
#include "base/Platform.h"
#include "solvers/results/AbaqusFilReader.h"
#include "solvers/results/AbaqusReportReader.h"
#include "solvers/results/ContourIntegralReaders.h"
#include "solvers/results/DtpResultsReader.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/Recorder.h"
#include "solvers/wrappers/StreamedSaves.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <filesystem>
#include <fstream>

namespace ZCore {

namespace {

/// Starts a named timer and stops it when the scope ends, on every path.
class TimerScope {
public:
    TimerScope(const char* name, int level) : token(ZTools::Timers::Instance().Start(name, level)) {}
    ~TimerScope() { ZTools::Timers::Instance().Stop(token); }
    // A copy would hold the same token, and its destructor would stop that timer a second time.
    TimerScope(const TimerScope&) = delete;
    TimerScope& operator=(const TimerScope&) = delete;

private:
    int token;
};

// The text is the key into the catalog. The translation goes in as an argument of "%s", so a
// percent sign in it is printed and not taken for a format.
void Warn(const char* text)
{
    ZTools::Logger::Instance().Warning("%s", ZTools::TextCatalog::Instance().TranslateC(text));
}

// Serves comparisons that ignore case. CheckDatListing asks Peek for the number of fields before
// it calls this, so the index is one that the line has.
ZTools::String UpperField(ZTools::FileIterator& in, int index)
{
    return in.Field(index).Upper();
}

ZTools::AbaqusOutOptions& AbaqusOptions(ZTools::AnalysisOptions& options)
{
    // The pointer form of the cast gives null for options of another solver, which lets this raise
    // the wrapper's own exception in place of std::bad_cast.
    auto* abaqus = dynamic_cast<ZTools::AbaqusOutOptions*>(&options);
    if (!abaqus)
        throw ExceptionBase(101, "ABAQUS analysis options");
    return *abaqus;
}

// A field report's tables into the results of load step 1; false when the
// report holds no table the reader knows or a row it cannot read.
bool ReadReport(std::istream& in, ZTools::FemResults& results, const ZTools::String& name)
{
    // The results may already hold rows read before the bad one. Both callers give them up on
    // false: ReadResultsFile returns null and ReadResponse throws.
    try {
        return ZTools::ReadAbaqusReport(in, results, 1, name);
    } catch (const ZTools::FileIterator::NumValuesExc& error) {
        ZTools::Logger::Instance().Warning("%s", error.what());
        return false;
    }
}

/// The value of the command line's word `key=` (case ignored, quotes
/// dropped), empty when the line has none.
ZTools::String CommandValue(const ZTools::String& command, const char* key)
{
    // The key must be passed in lower case, since the word is lowered before the comparison. With
    // the key "job", the word JOB="crack" has the wanted start job= in its first four characters,
    // and the rest without its quotes is crack.
    const ZTools::String wanted = ZTools::String(key) + "=";
    for (const ZTools::String& word : command.Split(' ')) {
        // The length test also passes over a bare "job=" without a value, so the search goes on to
        // a later word.
        if (word.Length() <= wanted.Length() || !(word.Substring(0, wanted.Length()).Lower() == wanted))
            continue;
        std::string value = word.Substring(wanted.Length()).CStr();
        std::erase(value, '"');
        std::erase(value, '\'');
        return ZTools::String(value.c_str(), value.size());
    }
    return ZTools::String();
}

/// Refuses a command line whose job (or input) names another deck than the
/// one the analysis writes: the solver would run that deck, or fail as if
/// its licence were at fault.
void RefuseOtherDeck(const ZTools::String& command, const ZTools::String& deck)
{
    // Only file names are compared; the directories on either side play no part.
    const ZTools::String written = deck.PathFileName();
    const ZTools::String input = CommandValue(command, "input");
    const ZTools::String job = CommandValue(command, "job");
    // An input= word outranks job=. For the deck crack.inp, "job=crack" becomes crack.inp and
    // passes, while "job=crack.inp" becomes crack.inp.inp and is refused, which is why the message
    // explains how a job is named.
    ZTools::String named;
    if (!input.IsEmpty())
        named = input.PathExtension().IsEmpty() ? input.PathFileName() + ".inp" : input.PathFileName();
    else if (!job.IsEmpty())
        named = job.PathFileName() + ".inp";
    // A command with neither word names no deck, so there is nothing to refuse.
    if (named.IsEmpty() || named == written)
        return;
    throw ExceptionBase(202, "the command names the deck " + named + " (" + (input.IsEmpty() ? "job=" + job
                                                                                               : "input=" + input)
                                 + "), but the deck the analysis writes is " + written
                                 + ": the job takes the deck's name without its extension");
}

} // namespace

// Returns the results that were read. Null means that only files were written, that the user's
// Python script failed or that the solver run reported failure; other failures are thrown. The
// options are changed in place, so the caller sees the job name, the data check setting and a
// contour integral that was turned off here.
std::unique_ptr<ZTools::FemResults>
AbaqusWrapper::RunAnalysis(const ZTools::String& fileName, const ZTools::String& globalModelFile,
                           ZTools::AnalysisOptions& baseOptions, bool stepRun, int step,
                           const ZTools::String& replacement, const ZTools::String& pattern, ZTools::FemModel* model,
                           int* stateFlags, WrapperCore& core, int timerLevel)
{
    ZTools::AbaqusOutOptions& options = AbaqusOptions(baseOptions);
    if (!model)
        throw ExceptionBase(144, fileName);
    // The flaw's flag can only turn symmetry on; when it is not set, the value the caller chose
    // stays.
    if (core.flawGeometry && core.flawGeometry->symmetryFlag)
        options.symmetric = true;
    if (!core.growthData)
        core.growthData = std::make_unique<ZTools::CrackGrowthData>();
    if (options.map_state_opts.map_deformed_state) {
        ZTools::List<WrapperCore::MapFlags> flags;
        flags.Append(static_cast<WrapperCore::MapFlags>(1));
        core.MapState(flags, 0);
    }
    // A step run is there for its results. With only_write_files left on, RunSolver would stop
    // after the command file and this method would return null.
    if (stepRun)
        options.only_write_files = false;

    // Decided once, because the deck name, the results name, the joining of the models and the
    // warning below must agree on it.
    const bool merging = MergesGlobal(options, globalModelFile, {ZTools::String("inp")});
    const ZTools::String job = RunBaseName(fileName, stepRun, step);
    options.job_name = job;
    const ZTools::String zdbName = job + ".zdb";
    CheckGlobalModelFile(globalModelFile);

    // For the job crack_1 a merge gives crack_1_full.inp and crack_1_full.dtp, and otherwise the
    // names are crack_1.inp and crack_1.dtp. In a merge crack_1.inp is still written, with the
    // local model alone.
    const ZTools::String deck = merging ? job + "_full.inp" : job + ".inp";
    const ZTools::String results = merging ? job + "_full.dtp" : job + ".dtp";

    // The job line names the deck that is written, so "_full" goes with a
    // merge exactly. The job reaches the solver's own command line, which
    // cannot quote it: a name it would split or misread is refused.
    if (options.command.IsEmpty()) {
        // Warns and goes on: without a merge the deck holds the local model alone. Connection type
        // 4 is exempt from the warning.
        if (options.connect_global && !globalModelFile.IsEmpty() && !merging && options.connection_type != 4)
            ZTools::Logger::Instance().Warning(
                ZTools::TextCatalog::Instance().TranslateC("Global model file name %s not .inp file"),
                globalModelFile.CStr());
        CheckUnquotedJob(deck.PathFileName());
        // Set before the command line is composed, because the composer works from these options.
        // A command given by the caller skips this whole block, the name check and the data check
        // setting included.
        options.data_check = options.only_write_files ? 1 : 0;
        ZTools::ComposeAbaqusCommandLine(ZTools::String(), deck, options);
    }
    // A copy, so that the replacements made for a step run do not alter the text in
    // options.command.
    ZTools::String command = options.command;
    if (stepRun) {
        command = RunCommandLine(options.command, true, pattern, replacement, job);
        if (!options.map_state_opts.restart_from.IsEmpty())
            command = ReplaceAll(command, "old_job=junk_0", "old_job=junk_1");
    }
    // A user's script before the run may write the deck the job names.
    if (options.python_script.IsEmpty())
        RefuseOtherDeck(command, deck);

    // Starts from the record already in core, so fields not set here keep their values. The
    // results name is entered ahead of the run; at the end the record is stored again, with that
    // name if results were read and with an empty one if not.
    ZTools::AnalysisMeta meta = core.analysisMeta ? *core.analysisMeta : ZTools::AnalysisMeta();
    meta.analysisType = 4;
    meta.meshFile = job + ".inp";
    meta.resultFile = results;
    core.analysisMeta = std::make_unique<ZTools::AnalysisMeta>(meta);

    // An unsuited contour integral is dropped with a warning and the analysis goes on without it.
    // This must come before the deck and the extraction script are written, since both are made
    // from these options. The two tests are separate, so both warnings can appear in one run.
    if (options.contour_integral && core.templateParams) {
        if (options.quarter_point || options.front_elem_type != 1) {
            Warn("Element type settings incorrect for contour integral");
            options.contour_integral = false;
        }
        if (model->surfSetIds.Contains("all_void_faces")) {
            Warn("Contour integral for notch or void not supported");
            options.contour_integral = false;
        }
    }

    {
        // Each deck is written whole or not at all: a refused or failed write
        // leaves the old deck as it was.
        const ZTools::String localDeck = job + ".inp";
        RequireWritable(localDeck);
        // Throwing inside the callback is what turns a false from the deck writer into a failed
        // save. Mode 1 goes with the deck the solver is given, and mode 0 with the local deck kept
        // beside a merged one.
        auto save = [&options](const ZTools::String& name, ZTools::FemModel& written, int mode) {
            SaveStreamed(name, [&](std::ostream& out) {
                if (!ZTools::WriteAbaqusDeck(out, written, options, mode))
                    throw BadFilename(name);
            });
        };
        if (merging) {
            TimerScope timer("Merge models", timerLevel);
            // Saved before the merge and without PrepareForWriting, so this deck shows the local
            // model as it was handed in.
            save(localDeck, *model, 0);
            ZTools::FemModel global;
            // The global deck is read only now, after the local one is saved. If it cannot be
            // read, the local deck is already the new one while the merged deck is still that of
            // an earlier run, if there was one.
            if (!ZTools::TranslateAbaqusDeck(global, globalModelFile, 4, 0))
                throw FileReadError(globalModelFile);
            std::unique_ptr<ZTools::FemModel> merged = MergeModels(model, &global, options, core);
            if (!merged)
                throw FileReadError(globalModelFile);
            // The merged model is the one prepared here, because the solver runs its deck; the
            // local model stays unprepared.
            PrepareForWriting(*merged, options, core);
            save(deck, *merged, 1);
        } else {
            PrepareForWriting(*model, options, core);
            save(localDeck, *model, 1);
        }
    }

    core.extModels.Clear();
    core.extResults.Clear();

    // The script runs after the deck is saved, so it can change what the solver will read. If it
    // fails, the method leaves before old results are moved aside and before the solver starts,
    // and stateFlags is not touched.
    if (!options.python_script.IsEmpty() && !RunPythonScript(options.python_exe, options.python_script, deck))
        return nullptr;

    // Initial stresses make the extraction write element-nodal strains too.
    if (model->loadSteps.Count() > 0 && model->loadSteps[0].attrs &&
        model->loadSteps[0].attrs->Has("initial_conditions_stress"))
        options.nodal_strain = true;

    const int version = ZTools::SettingsRegistry::Instance().ReadInt("z3d_abaqus", "version", 0);
    ZTools::String extraction;
    // The call also fills extraction, the command that is run once the solver is done. The error
    // names the script beside the deck: run/crack.inp gives run/writeDtpFile.py, and crack.inp
    // gives writeDtpFile.py.
    if (!ZTools::WriteAbaqusDtpScript(deck.PathWithoutExtension(), options, extraction, version))
        throw BadFilename(deck.PathDirectory().IsEmpty() ? ZTools::String("writeDtpFile.py")
                                                         : deck.PathDirectory() + "/writeDtpFile.py");

    core.WriteZdbSections(zdbName, meta);

    // A results file of an earlier run must never pass for this run's.
    MoveAsideOldResults(results);

    // Declared outside the block so that the timer covers the solver alone and stops before the
    // extraction begins.
    bool ran = false;
    {
        TimerScope timer("Run abaqus", timerLevel);
        ran = RunSolver(command, ZTools::String(), deck.PathWithoutExtension(), options.only_write_files,
                        options.del_anal_files, options.del_file_list, true, false);
    }
    // Reaching this point with ran set means that the listing passed its check as well, since
    // RunSolver throws when CheckDatFile finds an error or no sign of completion.
    if (ran && !options.only_write_files) {
        // The extraction is run without the listing check and without deleting files: it is no
        // analysis, and the .dat file belongs to the run before it.
        RunSolver(extraction, ZTools::String(), deck, false, false, ZTools::String(), false, false);
        // The extraction's return value is not used; the file itself is the proof. An earlier file
        // of this name was moved aside, so one found here was made in this run.
        if (!std::ifstream(results.CStr()))
            throw ExceptionBase(101, results);
        std::unique_ptr<ZTools::FemResults> read;
        {
            TimerScope timer("Read results", timerLevel);
            // The model passed is the local one even when the merged deck was run, hence the true
            // that asks for the results to be mapped to the submodel.
            read = ReadResponse(results, model, stateFlags, core, true);
        }
        DropLastStepSifs(core);
        meta.resultFile = results;
        core.analysisMeta = std::make_unique<ZTools::AnalysisMeta>(meta);
        // Clears the lowest bit and keeps what ReadResponse has set: 0x31 becomes 0x30.
        if (stateFlags)
            *stateFlags &= ~0x1;
        return read;
    }
    // No results were read, so the record must not go on naming the file that was entered before
    // the run.
    meta.resultFile = ZTools::String();
    core.analysisMeta = std::make_unique<ZTools::AnalysisMeta>(meta);
    if (stateFlags)
        *stateFlags &= ~0x1;
    return nullptr;
}

// Gives null for a missing model or a failed merge, and RunAnalysis reports that as an unreadable
// global file. The options must be ABAQUS options, or the connecting step throws.
std::unique_ptr<ZTools::FemModel> AbaqusWrapper::MergeModels(ZTools::FemModel* local, ZTools::FemModel* global,
                                                             ZTools::AnalysisOptions& options, WrapperCore& core)
{
    if (!local || !global)
        return nullptr;
    std::unique_ptr<ZTools::FemModel> merged = MergeSubmodel(*local, *global, options, core);
    if (!merged)
        return nullptr;
    // A map taken over with the global tables no longer fits the merged
    // elements; whoever needs it builds it anew.
    merged->nodeElemMapValid = false;
    merged->BuildCrackFaces();
    ConnectMergedModel(*merged, AbaqusOptions(options));
    return merged;
}

// Makes a surface for each selected label on both sides, then joins one global surface to one
// local surface by a tie (type 1) or a contact pair (type 2). Other connection types get the
// surfaces but no joint.
void AbaqusWrapper::ConnectMergedModel(ZTools::FemModel& merged, const ZTools::AbaqusOutOptions& options)
{
    const ZTools::List<ZTools::String> globalLabels =
        SelectedLabels(options.global_surf_labels, options.global_surf_selected);
    const ZTools::List<ZTools::String> localLabels =
        SelectedLabels(options.merge_surf_labels, options.merge_surf_selected);
    for (const ZTools::String& label : globalLabels)
        SurfaceFromNodeSet(merged, label);
    for (const ZTools::String& label : localLabels)
        SurfaceFromNodeSet(merged, label);
    // A joint needs exactly one label on each side. With one global and two local labels it is not
    // clear which belong together, so the surfaces are left unjoined.
    if (globalLabels.Count() != 1 || localLabels.Count() != 1)
        return;
    const ZTools::String& globalLabel = globalLabels[0];
    const ZTools::String& localLabel = localLabels[0];
    const bool autoCut = localLabel == "AUTO_CUT_SURF";
    // The option only swaps the roles. For the global label G1 and the local label L1 the tie is
    // named tie_surface_L1_G1 either way; G1 is the first surface if the global side is master,
    // and L1 if not.
    const ZTools::String& master = options.global_is_master ? globalLabel : localLabel;
    const ZTools::String& slave = options.global_is_master ? localLabel : globalLabel;
    if (options.connection_type == 1) {
        // A pair that the merged model already ties is left alone, so it does not get a second
        // tie. The automatic cut surface skips this test and uses a fixed tie name.
        if (!autoCut && Joined(merged.ties, globalLabel, localLabel))
            return;
        ZTools::Fem::SurfPairDef& tie =
            merged.AddTie(autoCut ? ZTools::String("Z3D_LG_TIE_SURFACE") : "tie_surface_" + localLabel + "_" + globalLabel);
        tie.firstSurfaces = {master};
        tie.secondSurfaces = {slave};
        // The table may not exist yet, and the attributes below need it.
        if (!tie.attrs)
            tie.attrs = std::make_unique<ZTools::Fem::AttrTable>();
        if (options.locglob_constraint.adjust)
            tie.attrs->SetString("ADJUST", "yes");
        // Zero means that no tolerance was given, and then no attribute is stored.
        if (options.locglob_constraint.pos_tol != 0.0)
            tie.attrs->SetFloat("POSITION_TOL", options.locglob_constraint.pos_tol);
    } else if (options.connection_type == 2) {
        // The same guard as for ties, here against a second contact pair between the two surfaces.
        if (!autoCut && Joined(merged.contactPairs, globalLabel, localLabel))
            return;
        const ZTools::String name =
            (autoCut ? ZTools::String("CONTACT_PAIR_") : ZTools::String("contact_pair_")) + localLabel + "_" + globalLabel;
        ZTools::Fem::SurfPairDef& pair = merged.AddContactPair(name, master, slave);
        if (!pair.attrs)
            pair.attrs = std::make_unique<ZTools::Fem::AttrTable>();
        // Only settings that were made become attributes: an empty name, a false flag or a zero
        // adjustment leaves its attribute out.
        const ZTools::AbaqusContactOpts& contact = options.locglob_contact;
        if (!contact.surf_interact.IsEmpty())
            pair.attrs->SetString("cs_interaction", contact.surf_interact);
        if (contact.small_sliding)
            pair.attrs->SetString("cs_small_sliding", "small sliding");
        if (contact.adjust != 0.0)
            pair.attrs->SetFloat("cs_adjust_tol", contact.adjust);
        if (contact.tied)
            pair.attrs->SetString("cs_tied", "tied");
    }
}

// Either name may be empty, and that half is then skipped, so a caller can ask for the mesh or the
// results alone.
bool AbaqusWrapper::ReadModelStress(const ZTools::String& meshFile, const ZTools::String& resultsFile,
                                    std::unique_ptr<ZTools::FemModel>& model,
                                    std::unique_ptr<ZTools::FemResults>& results)
{
    return ReadModelAndResults(meshFile, resultsFile, 2, false, model, results);
}

// Both files are always read here; an empty name does not skip its half as it does for stresses.
bool AbaqusWrapper::ReadModelStrain(const ZTools::String& meshFile, const ZTools::String& resultsFile,
                                    std::unique_ptr<ZTools::FemModel>& model,
                                    std::unique_ptr<ZTools::FemResults>& results)
{
    return ReadModelAndResults(meshFile, resultsFile, 4, true, model, results);
}

// Works like the strain case with another quantity. The flag matters only when an .odb has to be
// converted, because it is passed on to the extraction script.
bool AbaqusWrapper::ReadModelTemperature(const ZTools::String& meshFile, const ZTools::String& resultsFile,
                                         std::unique_ptr<ZTools::FemModel>& model,
                                         std::unique_ptr<ZTools::FemResults>& results)
{
    return ReadModelAndResults(meshFile, resultsFile, 0x40, true, model, results);
}

bool AbaqusWrapper::ReadModelAndResults(const ZTools::String& meshFile, const ZTools::String& resultsFile, int flags,
                                        bool readAlways, std::unique_ptr<ZTools::FemModel>& model,
                                        std::unique_ptr<ZTools::FemResults>& results)
{
    if (readAlways || !meshFile.IsEmpty()) {
        model = ReadDeckModel(meshFile);
        if (!model)
            return false;
    }
    // With no results asked for this is a success, and the caller's results pointer stays as it
    // was.
    if (!readAlways && resultsFile.IsEmpty())
        return true;
    results = ReadResultsFile(resultsFile, flags);
    // The model is given up as well, so a false never leaves the caller with a new mesh that lacks
    // its results.
    if (!results) {
        model.reset();
        return false;
    }
    return true;
}

// A name without an extension gets .inp, so crack reads crack.inp. A file that cannot be opened
// throws, while one that opens but cannot be translated gives null.
std::unique_ptr<ZTools::FemModel> AbaqusWrapper::ReadDeckModel(const ZTools::String& deckFile)
{
    const ZTools::String name = deckFile.PathExtension().IsEmpty() ? deckFile + ".inp" : deckFile;
    if (!std::ifstream(name.CStr()))
        throw BadFilename(name);
    auto model = std::make_unique<ZTools::FemModel>();
    if (!ZTools::TranslateAbaqusDeck(*model, name, 0, 0))
        return nullptr;
    return model;
}

// A name without an extension is taken as an .odb. Such a database is not read directly: it is
// converted to a .dtp of the same name beside it, and that file is read in its place. Null means
// that a reader failed; a file that cannot be opened throws.
std::unique_ptr<ZTools::FemResults> AbaqusWrapper::ReadResultsFile(const ZTools::String& resultsFile, int flags)
{
    ZTools::String name = resultsFile.PathExtension().IsEmpty() ? resultsFile + ".odb" : resultsFile;
    if (name.PathExtension() == "odb") {
        // A .dtp converted from an earlier .odb of the same name would pass
        // for this one's results: convert again when the .odb is newer.
        const ZTools::String dtp = name.PathWithoutExtension() + ".dtp";
        // With an error_code a missing file is reported in the variable and does not throw. The
        // same variable serves both queries, so the first outcome is saved before the second call
        // overwrites it.
        std::error_code error;
        const auto odbTime = std::filesystem::last_write_time(name.CStr(), error);
        const bool haveOdbTime = !error;
        const auto dtpTime = std::filesystem::last_write_time(dtp.CStr(), error);
        const bool haveDtp = !error && std::ifstream(dtp.CStr()).good();
        // With the .odb from 11:00, a .dtp from 10:00 is made anew and one from 12:00 is used as
        // it is. Equal times also keep the .dtp, and so does an .odb whose time cannot be read, as
        // long as the .dtp opens.
        if (!haveDtp || (haveOdbTime && odbTime > dtpTime))
            ConvertOdbToDtp(name, flags);
        name = dtp;
    }
    ZTools::BufferedInputFile in(name.CStr(), std::ios::in | std::ios::binary);
    if (!in)
        throw BadFilename(name);
    auto results = std::make_unique<ZTools::FemResults>();
    const ZTools::String extension = name.PathExtension().Lower();
    if (extension == "fil") {
        if (!ZTools::ReadAbaqusFil(in, *results, name))
            return nullptr;
    } else if (extension == "rpt") {
        if (!ReadReport(in, *results, name))
            return nullptr;
    } else if (extension == "dtp") {
        // ReadDtpResults takes the name and not the stream. The stream has by then served to
        // report a file that does not open as BadFilename.
        in.close();
        if (!ZTools::ReadDtpResults(*results, name))
            return nullptr;
    }
    return results;
}

void AbaqusWrapper::ConvertOdbToDtp(const ZTools::String& odbFile, int flags)
{
    std::string text;
    // The generator gives lines without their ends as far as this loop is concerned: it adds one
    // newline after each.
    for (const ZTools::String& line : ZTools::writeOdbExtractionScript(odbFile, flags)) {
        text += line.CStr();
        text += '\n';
    }
    // Written where the script works, the .odb's directory, and run there.
    const ZTools::String directory = odbFile.PathDirectory().IsEmpty() ? ZTools::String(".") : odbFile.PathDirectory();
    const ZTools::String script = directory + "/stressDtpFile.py";
    if (!ZTools::Platform::SaveFileWhole(script, text.data(), text.size()))
        throw BadFilename(script);
    const ZTools::String executable =
        ZTools::SettingsRegistry::Instance().ReadString("z3d_abaqus", "executable", "abaqus");
    // Nothing is returned from here. If no .dtp was made, that comes to light when ReadResultsFile
    // tries to open it.
    RunSolverPython(executable, script);
}

// The stream and the list of extra files are part of the signature but unused, as the translator
// is given the file name. Null means that the deck could not be translated.
std::unique_ptr<ZTools::FemModel> AbaqusWrapper::TranslateDeck(const ZTools::String& fileName, std::istream&,
                                                               ZTools::List<ZTools::FileName>*, int flag1, int flag2)
{
    auto model = std::make_unique<ZTools::FemModel>();
    if (!ZTools::TranslateAbaqusDeck(*model, fileName, flag1, flag2))
        return nullptr;
    return model;
}

// Shares the work of TranslateGlobalDeck, which needs a function object to hand to the translator;
// this caller has no use for it and lets it go.
std::unique_ptr<ZTools::FemModel> AbaqusWrapper::TranslateLoadStepDeck(const ZTools::String& fileName,
                                                                       std::istream& in,
                                                                       ZTools::List<ZTools::FileName>* extraFiles)
{
    std::function<void(ZTools::FemModel&)> unused;
    return TranslateGlobalDeck(fileName, in, extraFiles, unused);
}

std::unique_ptr<ZTools::FemModel>
AbaqusWrapper::TranslateGlobalDeck(const ZTools::String& fileName, std::istream&, ZTools::List<ZTools::FileName>*,
                                   std::function<void(ZTools::FemModel&)>& toWholeDeck)
{
    auto model = std::make_unique<ZTools::FemModel>();
    // The translator gets the address of the caller's function object, so whatever it stores there
    // outlives this call.
    if (!ZTools::TranslateAbaqusLoadStepDeck(*model, fileName, &toWholeDeck))
        return nullptr;
    return model;
}

std::unique_ptr<ZTools::FemModel> AbaqusWrapper::ReadMeshOnly(const ZTools::String& fileName, std::istream&)
{
    auto model = std::make_unique<ZTools::FemModel>();
    if (!ZTools::ReadAbaqusMesh(*model, fileName))
        return nullptr;
    return model;
}

// Reads a results file for a given model and, unlike ReadResultsFile, throws on failure and does
// not return null. The state flags are set from the results as read, before they are mapped to the
// submodel, and the integration points are arranged last.
std::unique_ptr<ZTools::FemResults> AbaqusWrapper::ReadResponse(const ZTools::String& resultsFile,
                                                                ZTools::FemModel* model, int* stateFlags,
                                                                WrapperCore& core, bool mapToSubmodel)
{
    using Type = ZTools::FemResults::ResultsType;
    auto results = std::make_unique<ZTools::FemResults>();
    const ZTools::String extension = resultsFile.PathExtension().Upper();
    // An .odb is refused here, as this method does no conversion; RunAnalysis has its .dtp made
    // beforehand.
    if (extension != "FIL" && extension != "RPT" && extension != "DTP")
        throw ExceptionBase(142, resultsFile);
    ZTools::BufferedInputFile in(resultsFile.CStr(), std::ios::in | std::ios::binary);
    if (!in)
        throw BadFilename(resultsFile);
    if (extension == "FIL") {
        if (!ZTools::ReadAbaqusFil(in, *results, resultsFile))
            throw FileReadError(resultsFile);
        // Done for the .fil format alone, and it needs the model.
        if (model)
            SpreadFacePressureToNodes(*model, *results);
    } else if (extension == "RPT") {
        if (!ReadReport(in, *results, resultsFile))
            throw FileReadError(resultsFile);
    } else {
        in.close();
        if (!ZTools::ReadDtpResults(*results, resultsFile))
            throw FileReadError(resultsFile);
    }
    // The three bits are cleared first so that nothing from an earlier reading remains, and then
    // set by what these results hold. Flags of 0x141 with only type 4 present become 0x151, then
    // 0x11, then 0x31.
    if (stateFlags) {
        *stateFlags |= 0x10;
        *stateFlags &= ~(0x20 | 0x40 | 0x100);
        if (results->HasType(static_cast<Type>(4), 0) || (model && HasFrontTemperature(*model, *results, -1)))
            *stateFlags |= 0x20;
        if (results->HasType(static_cast<Type>(16), 0) || (model && HasCrackFacePressure(*model, *results, -1)))
            *stateFlags |= 0x40;
        if (results->HasType(static_cast<Type>(8), 0))
            *stateFlags |= 0x100;
    }
    // The owning pointer itself is passed, and the steps below work on what it holds afterwards.
    if (mapToSubmodel)
        MapResultsToSubmodel(results, core);
    if (model && results->HasType(static_cast<Type>(8), 0))
        EqualizeCrackPairPressures(*model, *results);
    ArrangeIntegrationPointResults(*results);
    return results;
}

namespace {

/// The old position of each new position of a 27-point rule: ABAQUS walks
/// the points with the first parent coordinate outermost and the last one
/// reversed; ours with the last coordinate outermost.
template <class T>
void ReorderTwentySevenPoints(ZTools::List<T>& values)
{
    // Lists of another length belong to other rules and keep their order.
    if (values.Count() != 27)
        return;
    // The loop overwrites the list it reads from, so the old order has to be kept in a copy.
    const ZTools::List<T> old = values;
    // For c = 0 the new points 0, 1 and 8 come from the old 24, 21 and 0; for c = 1 the new point
    // 9 comes from 25; and the last one, 26, comes from 2. Each old position is used exactly once.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 9; ++r)
            values[9 * c + r] = old[24 - 3 * r + c];
}

} // namespace

// Puts 27-point element results into the program's own point order and adds the total strain
// energy density. It must run once on freshly read results, because a second call would reorder
// the points again. Without elastic energy densities nothing is done, and the point stresses keep
// their order too.
void AbaqusWrapper::ArrangeIntegrationPointResults(ZTools::FemResults& results)
{
    using ZTools::FemResults;
    if (!results.HasType(FemResults::ElasticSed, 1))
        return;
    // The keys are collected first because the last loop adds entries to the table, which should
    // not happen while it is being walked.
    ZTools::List<ZTools::FemResultsDetail::ResultsKey> keys;
    for (const auto entry : results.elemResults)
        if (entry.key.type == FemResults::ElasticSed || entry.key.type == FemResults::PlasticSed ||
            entry.key.type == FemResults::PointStress)
            keys.Append(entry.key);
    for (const auto& key : keys) {
        ZTools::FemResultsDetail::Results* record = results.elemResults.Get(key);
        if (key.type != FemResults::PointStress && record->kind == ZTools::FemResultsDetail::ScalarListKind)
            ReorderTwentySevenPoints(static_cast<FemResults::ScalarListResults*>(record)->values);
    }
    for (const auto& key : keys) {
        ZTools::FemResultsDetail::Results* record = results.elemResults.Get(key);
        if (key.type != FemResults::PointStress || record->kind != ZTools::FemResultsDetail::TensorListKind)
            continue;
        ZTools::List<ZTools::ColTensor>& tensors = static_cast<FemResults::TensorListResults*>(record)->values;
        if (tensors.Count() != 27)
            continue;
        // For stresses the components at index 4 and 5 change places as well as the points. The
        // count is tested beforehand, so a list of another length keeps both orders.
        ReorderTwentySevenPoints(tensors);
        for (ZTools::ColTensor& tensor : tensors)
            std::swap(tensor.v[4], tensor.v[5]);
    }
    // Comes after the reordering loops, so that position i means the same point in the elastic and
    // the plastic list.
    for (const auto& key : keys) {
        if (key.type != FemResults::ElasticSed)
            continue;
        const ZTools::FemResultsDetail::Results* record = results.elemResults.Get(key);
        if (record->kind != ZTools::FemResultsDetail::ScalarListKind)
            continue;
        // A copy, so that the stored elastic values stay as they are while the plastic ones are
        // added. Elastic {2, 3} and plastic {0.5, 1} give {2.5, 4}.
        ZTools::List<double> total = static_cast<const FemResults::ScalarListResults*>(record)->values;
        ZTools::FemResultsDetail::Results* const* plasticRecord =
            results.elemResults.Find(ZTools::FemResultsDetail::ResultsKey{key.entity, FemResults::PlasticSed, key.id});
        // An element without a plastic record is valid, and its total then equals its elastic
        // value.
        if (plasticRecord && (*plasticRecord)->kind == ZTools::FemResultsDetail::ScalarListKind) {
            const ZTools::List<double>& plastic =
                static_cast<const FemResults::ScalarListResults*>(*plasticRecord)->values;
            // Stops at the end of the shorter list; points beyond the plastic values keep the
            // elastic ones.
            for (int i = 0; i < total.Count() && i < plastic.Count(); ++i)
                total[i] += plastic[i];
        }
        results.AddValue(key.entity, 1, FemResults::TotalSed, total, key.id);
    }
    results.AddType(FemResults::TotalSed, 1);
}

// A file that cannot be opened is not an error here: the method returns and leaves both output
// lists as they were.
void AbaqusWrapper::ReadCIData(const ZTools::String& resultsFile, ZTools::FemModel* model, WrapperCore& core,
                               ZTools::List<ZTools::Trivex>& frontPoints,
                               ZTools::List<ZTools::List<double>>& contourValues, bool mapToSubmodel)
{
    ZTools::BufferedInputFile in(resultsFile.CStr());
    if (!in)
        return;
    ZTools::List<ZTools::String> names;
    ZTools::ReadAbaqusCIData(in, names, contourValues, resultsFile);
    ZTools::List<int> nodeIds;
    for (const ZTools::String& name : names)
        nodeIds.Append(CrackTipNodeId(name));
    // The ids are mapped before the coordinates are looked up, because the lookup uses them as
    // node numbers of the given model.
    if (mapToSubmodel)
        MapNodeIdsToSubmodel(nodeIds, core);
    if (model)
        NodeCoordinates(nodeIds, frontPoints, *model);
}

int AbaqusWrapper::CrackTipNodeId(const ZTools::String& name)
{
    // "CT_<front>_<node>": the front number and its "_" are passed over.
    ZTools::String rest = name;
    // CT_2_145 becomes 2_145, and then 145. CT_145 has no second underscore and gives 145 as well.
    // A rest that does not start with a number yields 0, as std::atoi does.
    if (rest.Length() >= 3 && rest.Substring(0, 3) == "CT_")
        rest = rest.Substring(3);
    const int underscore = rest.Find("_");
    if (underscore >= 0)
        rest = rest.Substring(underscore + 1);
    return std::atoi(rest.CStr());
}

// Records mainly what departs from the usual settings, so a missing word carries meaning too.
// Options of another solver get the common part without any ABAQUS words.
void AbaqusWrapper::RecordAnalysisOptions(const ZTools::AnalysisOptions& baseOptions, Recorder& recorder)
{
    const auto* abaqus = dynamic_cast<const ZTools::AbaqusOutOptions*>(&baseOptions);
    if (!abaqus) {
        ZTools::List<ZTools::String> none;
        RecordCommonOptions(baseOptions, none, recorder);
        return;
    }
    const ZTools::AbaqusOutOptions& options = *abaqus;
    ZTools::List<ZTools::String> words;
    if (options.map_state_opts.restart_request)
        words.Append("WRITE_RESTART");
    if (options.map_state_opts.map_deformed_state)
        words.Append("DEFORM_STATE");
    if (options.map_state_opts.equilibrium_step)
        words.Append("EQUILIBRATE");
    if (options.contour_integral)
        words.Append("CONTOUR_INTEGRAL");
    // Values other than 1 and 2 add no word.
    if (options.output_frequency == 1)
        words.Append("ALL_FRAMES");
    else if (options.output_frequency == 2)
        words.Append("USER_FRAMES");
    // Here it is 0 and 2 that have a word, while 1 goes unrecorded.
    if (options.output_nset == 0)
        words.Append("FULL_OUTPUT");
    else if (options.output_nset == 2)
        words.Append("TEMPLATE_OUTPUT");
    RecordCommonOptions(options, words, recorder);

    if (options.use_template_material && !options.template_material.IsEmpty())
        recorder.AddText("template_material", "'" + options.template_material + "'");
    if (options.contour_integral) {
        ZTools::List<ZTools::String> types;
        // Each bit of the mask stands for one word: 0x0A is 2 + 8 and gives J and K. With none of
        // these bits set no list is recorded.
        const std::pair<int, const char*> bits[] = {{2, "J"}, {4, "C"}, {8, "K"}, {0x10, "T"}};
        for (const auto& [bit, word] : bits)
            if (options.contour_integral_types & bit)
                types.Append(word);
        if (types.Count() > 0)
            recorder.AddStringList("contour_integral_types", types);
    }
    // Only the options that belong to the chosen connection type are recorded; a tie has no
    // contact settings, and other types have nothing to add.
    if (options.connect_global) {
        if (options.connection_type == 1) {
            recorder.AddBool("locglob_constraint_adjust", options.locglob_constraint.adjust);
            recorder.AddDouble("locglob_constraint_pos_tol", options.locglob_constraint.pos_tol);
        } else if (options.connection_type == 2) {
            RecordContactOptions("locglob", options.locglob_contact, recorder);
        }
    }
    // Deleting files with an empty list is the one combination that records nothing.
    if (!options.del_anal_files) {
        recorder.AddBool("del_anal_files", false);
    } else if (!options.del_file_list.IsEmpty()) {
        // The whole string goes in as a single item, with its commas; DeletionList splits it when
        // files are deleted.
        ZTools::List<ZTools::String> list;
        list.Append(options.del_file_list);
        recorder.AddTextList("del_file_list", list);
    }
    if (options.cface_contact)
        RecordContactOptions("crack", options.crack_contact, recorder);
    RecordConnections(options, recorder);
}

// The prefix tells the two uses apart: "crack" gives names such as crack_contact_friction, and
// "locglob" gives locglob_contact_friction. The last three settings are recorded for crack faces
// only.
void AbaqusWrapper::RecordContactOptions(const ZTools::String& prefix, const ZTools::AbaqusContactOpts& contact,
                                         Recorder& recorder)
{
    recorder.AddInt(prefix + "_contact_type", contact.contact_type);
    recorder.AddText(prefix + "_contact_surf_interact", contact.surf_interact);
    recorder.AddInt(prefix + "_contact_surf_behavior", contact.surf_behavior);
    recorder.AddDouble(prefix + "_contact_friction", contact.friction);
    recorder.AddBool(prefix + "_contact_small_sliding", contact.small_sliding);
    recorder.AddBool(prefix + "_contact_tied", contact.tied);
    recorder.AddDouble(prefix + "_contact_adjust", contact.adjust);
    if (prefix == "crack") {
        recorder.AddBool(prefix + "_contact_nlgeom", contact.nlgeom);
        recorder.AddBool(prefix + "_contact_include_front", contact.include_front);
        recorder.AddBool(prefix + "_contact_include_normals", contact.include_normals);
    }
}

// Turns the connections into lists by column, where equal positions belong to the same connection.
// Types {2, 3, 1} with full option lists give the contact kinds PAIRED and SINGLE from entries 0
// and 2, and one constraint from entry 1.
void AbaqusWrapper::RecordConnections(const ZTools::AbaqusOutOptions& options, Recorder& recorder)
{
    using ZTools::List;
    using ZTools::String;
    List<String> kinds, interactions;
    List<List<String>> masters, slaves, constraintMasters, constraintSlaves;
    List<int> types, behaviors;
    List<double> frictions, adjusts, tolerances;
    List<bool> tied, sliding, constraintAdjust;
    const int count = options.contact_types.Count();
    for (int i = 0; i < count; ++i) {
        const int kind = options.contact_types[i];
        // Stands in for surfaces that a shorter list does not provide. It must live as long as the
        // two references below, which may point to it.
        const List<String> none;
        const List<String>& master = i < options.contact_masters.Count() ? options.contact_masters[i] : none;
        const List<String>& slave = i < options.contact_slaves.Count() ? options.contact_slaves[i] : none;
        // A connection without its options is left out entirely. Within a branch all columns get
        // one value each, so they remain equally long; a new column must follow this as well.
        if ((kind == 1 || kind == 2) && i < options.contact_opts.Count()) {
            const ZTools::AbaqusContactOpts& contact = options.contact_opts[i];
            kinds.Append(kind == 1 ? "SINGLE" : "PAIRED");
            masters.Append(master);
            slaves.Append(slave);
            types.Append(contact.contact_type);
            interactions.Append(contact.surf_interact);
            behaviors.Append(contact.surf_behavior);
            frictions.Append(contact.friction);
            tied.Append(contact.tied);
            sliding.Append(contact.small_sliding);
            adjusts.Append(contact.adjust);
        } else if (kind == 3 && i < options.constraint_opts.Count()) {
            constraintMasters.Append(master);
            constraintSlaves.Append(slave);
            constraintAdjust.Append(options.constraint_opts[i].adjust);
            tolerances.Append(options.constraint_opts[i].pos_tol);
        }
    }
    // Columns are recorded together or not at all.
    if (kinds.Count() > 0) {
        recorder.AddStringList("contact_connection", kinds);
        recorder.AddStringListList("contact_masters", masters);
        recorder.AddStringListList("contact_slaves", slaves);
        recorder.AddIntList("contact_type", types);
        recorder.AddStringList("contact_surf_interact", interactions);
        recorder.AddIntList("contact_surf_behavior", behaviors);
        recorder.AddDoubleList("contact_friction", frictions);
        recorder.AddBoolList("contact_tied", tied);
        recorder.AddBoolList("contact_small_sliding", sliding);
        recorder.AddDoubleList("contact_adjust", adjusts);
    }
    if (constraintMasters.Count() > 0) {
        recorder.AddStringListList("constraint_masters", constraintMasters);
        recorder.AddStringListList("constraint_slaves", constraintSlaves);
        recorder.AddBoolList("constraint_adjust", constraintAdjust);
        recorder.AddDoubleList("constraint_pos_tol", tolerances);
    }
}

// Writes the command file, runs the command and checks what it left behind. With fileOnly it stops
// after the command file and returns false, as nothing was run.
bool AbaqusWrapper::RunSolver(const ZTools::String& command, const ZTools::String&, const ZTools::String& deckFile,
                              bool fileOnly, bool deleteFiles, ZTools::String deleteList, bool checkDat,
                              bool volumeMesh)
{
    const ZTools::String base = deckFile.PathWithoutExtension();
    WriteCommandFile(base, command);
    if (fileOnly)
        return false;
    // The listing of an earlier run must never be read as this run's.
    if (checkDat && !volumeMesh)
        MoveAsideOld(base + ".dat");
    // The outcome is not tested before the listing is checked, so a failed command is reported
    // with the solver's own error line if there is one.
    const bool ran = RunCommandInDir(deckFile, command, ZTools::String());
    if (checkDat) {
        if (volumeMesh)
            CheckVolumeMesh(deckFile);
        else
            CheckDatFile(base);
    }
    // Comes after the checks, which throw on a bad listing, so the files of a failed job are still
    // there to be examined.
    if (deleteFiles && ran)
        DeleteFiles(DeletionList(base, deleteList));
    return ran;
}

// A missing listing means that the solver did not get as far as writing one, so the user is
// pointed to the terminal and the licence before the exception is thrown.
void AbaqusWrapper::CheckDatFile(const ZTools::String& deckBase)
{
    const ZTools::String datName = deckBase + ".dat";
    std::ifstream in(datName.CStr());
    if (!in) {
        Warn("ABAQUS .dat file not created; check cmd/terminal for errors");
        Warn("To check ABAQUS license, run: abaqus licensing ru");
        throw ExceptionBase(202, ZTools::String());
    }
    CheckDatListing(in, datName);
}

// Reads down to whichever comes first: an error line, which throws, or ANALYSIS COMPLETE, which
// ends the check without looking at the rest. A listing that simply ends counts as incomplete, so
// a job that broke off without an error line is caught too.
void AbaqusWrapper::CheckDatListing(std::istream& in, const ZTools::String& name)
{
    ZTools::FileIterator lines(in, name);
    for (lines.Next(); lines.More(); lines.Next()) {
        const int count = lines.Peek();
        if (count >= 1 && UpperField(lines, 0) == "***ERROR:") {
            // The listing's file, line and first error line: what the user
            // reads first to mend the deck.
            std::string text = lines.Line();
            // Blanks are cut from both ends, and the carriage return of a Windows line end from
            // the back. The npos case keeps substr from being called with a start beyond the text.
            const std::size_t first = text.find_first_not_of(" \t");
            const std::size_t last = text.find_last_not_of(" \t\r\n");
            text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
            throw ExceptionBase(202, ZTools::String::FormatUnbounded("ABAQUS error in %s, line %d: %s", name.CStr(),
                                                                      lines.LineNumber(), text.c_str()));
        }
        if (count >= 2 && UpperField(lines, 0) == "ANALYSIS" && UpperField(lines, 1) == "COMPLETE")
            return;
    }
    throw ExceptionBase(202, ZTools::String::FormatUnbounded(
                                 "ABAQUS analysis incomplete: %s has no line ANALYSIS COMPLETE", name.CStr()));
}

// Looks for one fixed file name in the deck's directory and only warns, so in contrast to
// CheckDatFile a failed meshing does not stop the caller by an exception.
void AbaqusWrapper::CheckVolumeMesh(const ZTools::String& deckFile)
{
    const ZTools::String directory = deckFile.PathDirectory();
    const ZTools::String name =
        (directory.IsEmpty() ? ZTools::String() : directory + "/") + "volume_mesh_from_surface_mesh.inp";
    std::ifstream in(name.CStr());
    if (!in) {
        Warn("ABAQUS volume_mesh_from_surface_mesh.inp not created");
        return;
    }
    ZTools::FileIterator lines(in);
    for (lines.Next(); lines.More(); lines.Next()) {
        if (lines.Peek() < 2)
            continue;
        ZTools::String first = lines.Field(0);
        // "*element" has eight characters, so the cut lets a keyword with its comma still attached
        // match as well. The second field must be type=c3d4 in full; type=c3d10 does not count.
        if (first.Length() > 8)
            first = first.Substring(0, 8);
        if (first.Lower() == "*element" && lines.Field(1).Lower() == "type=c3d4")
            return;
    }
    Warn("ABAQUS volume meshing failed to create tet elements");
}

// For the base crack and the list "res, dat" this gives crack.res, crack.RES, crack_full.res and
// crack_full.RES. DAT and ODB are left out in either case of letters, so the listing and the
// results database are kept even when the user lists them.
ZTools::List<ZTools::String> AbaqusWrapper::DeletionList(const ZTools::String& base,
                                                         const ZTools::String& deleteList)
{
    ZTools::List<ZTools::String> names;
    const bool full = base.Length() >= 5 && base.Substring(base.Length() - 5, base.Length()) == "_full";
    for (const ZTools::String& item : deleteList.Split(',')) {
        const ZTools::String trimmed = TrimBlanks(item);
        const ZTools::String upper = trimmed.Upper();
        if (trimmed.IsEmpty() || upper == "DAT" || upper == "ODB")
            continue;
        const ZTools::String ext = "." + trimmed;
        names.Append(base + ext);
        // Both spellings are needed where the file system tells upper from lower case. An item
        // already in capitals puts the same name in the list twice.
        names.Append(base + ext.Upper());
        // A base that already ends in _full gets no second _full.
        if (!full) {
            names.Append(base + "_full" + ext);
            names.Append(base + "_full" + ext.Upper());
        }
    }
    return names;
}

// Called once in a run, on the model whose deck the solver gets, and before that deck is saved:
// what it adds to the model would otherwise be missing from the file.
void AbaqusWrapper::PrepareForWriting(ZTools::FemModel& model, const ZTools::AbaqusOutOptions& options,
                                      WrapperCore& core)
{
    model.PrepareCftLoadSteps();
    ApplyCftTemperatures(model, core);
    if (options.contour_integral && core.growthData)
        SetContourIntegralNodes(*core.growthData, model);
}

// Gives the nodes of the crack front sets a direction (q vector) taken from the last growth step.
// Front points are first matched to nodes by position; the remaining nodes borrow from the nearest
// matched one. The outcome is stored in the model's attributes as two lists that go together by
// position.
void AbaqusWrapper::SetContourIntegralNodes(const ZTools::CrackGrowthData& growth, ZTools::FemModel& model)
{
    // The front nodes in their order; the closest two consecutive ones set
    // how near a front point must be to be taken as that node.
    ZTools::List<int> frontNodes;
    // Runs parallel to frontNodes: an id without a node in the model enters neither list.
    ZTools::List<ZTools::Trivex> frontPositions;
    if (model.nodeSetIds.Contains("all_front_nodes")) {
        ZTools::List<int> ids;
        model.nodeSets.Get(model.nodeSetIds.Get("all_front_nodes")).GetData(ids, true);
        for (int id : ids)
            if (const ZTools::FemModel::Node* node = model.nodes.Find(id)) {
                frontNodes.Append(id);
                frontPositions.Append(node->position);
            }
    }
    // A smallest spacing of 0.5 gives a tolerance of 0.0005. With a single front node the spacing
    // stays at the largest double, so any ordinary distance is near enough.
    double spacing = std::numeric_limits<double>::max();
    for (int i = 1; i < frontPositions.Count(); ++i)
        spacing = std::min(spacing, (frontPositions[i] - frontPositions[i - 1]).Length());
    const double tolerance = spacing / 1000.0;

    struct Match {
        ZTools::Trivex q;
        ZTools::Trivex position;
    };
    ZTools::Dict<int, Match> matched;
    ZTools::List<int> matchOrder;
    if (growth.steps.Count() > 0) {
        for (const ZTools::CrackFront& front : growth.steps[growth.steps.Count() - 1].fronts) {
            for (const ZTools::FrontPoint& point : front.points) {
                // A point without axes has no direction to give.
                if (!(point.presence & ZTools::FrontPoint::HAS_AXES))
                    continue;
                for (int i = 0; i < frontNodes.Count(); ++i) {
                    if ((frontPositions[i] - point.Coord).Length() >= tolerance)
                        continue;
                    // The order of first matches is kept apart from the dictionary, because it
                    // decides below which of two equally near nodes is used. A later point on the
                    // same node replaces the vector but not the place in this order.
                    if (!matched.Contains(frontNodes[i]))
                        matchOrder.Append(frontNodes[i]);
                    matched.Set(frontNodes[i], Match{point.Axes[0], point.Coord});
                    break;
                }
            }
        }
    }

    ZTools::List<ZTools::String> names;
    ZTools::List<ZTools::Trivex> vectors;
    for (const auto entry : model.nodeSets) {
        const ZTools::FemModel::Set& set = entry.value;
        // "front_nodes_" is twelve characters long, and its case is ignored. The length test comes
        // first so that a shorter name is not cut.
        if (set.name.Length() < 12 || set.name.Substring(0, 12).Lower() != "front_nodes_")
            continue;
        // Set names count fronts from 0 and the recorded names from 1: node 145 of front_nodes_0
        // becomes 1_145. CrackTipNodeId takes the node number back out of such a name.
        const int front = std::atoi(set.name.Substring(12).CStr()) + 1;
        ZTools::List<int> ids;
        set.GetData(ids, true);
        for (int id : ids) {
            const ZTools::String name = ZTools::String::Format("%d_%d", front, id);
            if (const Match* own = matched.Find(id)) {
                names.Append(name);
                vectors.Append(own->q);
                continue;
            }
            // A node between the matched ones takes the q vector of the
            // nearest; without a position it cannot be placed.
            const ZTools::FemModel::Node* node = model.nodes.Find(id);
            if (!node || matchOrder.Count() == 0)
                continue;
            const Match* nearest = nullptr;
            double best = std::numeric_limits<double>::max();
            for (int matchedId : matchOrder) {
                const Match& candidate = matched.Get(matchedId);
                const double distance = (candidate.position - node->position).Length();
                // The strict comparison keeps the first of several equally near nodes.
                if (distance < best) {
                    best = distance;
                    nearest = &candidate;
                }
            }
            // Still null if no distance compared as smaller, for example because a coordinate is
            // not a number.
            if (!nearest)
                continue;
            names.Append(name);
            vectors.Append(nearest->q);
        }
    }
    // With nothing to store, the attributes stay as they are and are not replaced by empty lists.
    if (names.Count() == 0)
        return;
    model.attrs.SetStringList("ct_nodes", names);
    model.attrs.SetTrivexList("ct_qvec", vectors);
}

// Writes a model on its own to the given stream, with fresh options in place of those of an
// analysis. Without a model nothing is written.
void AbaqusWrapper::WriteModel(const ZTools::String& fileName, std::ostream& out, ZTools::FemModel* model,
                               ZTools::FemResults*, WrapperCore&, int deckMode)
{
    if (!model)
        return;
    // A model written as a deck stands alone: no contact, restart or global model.
    ZTools::AbaqusOutOptions options;
    options.cface_contact = false;
    options.map_state_opts = ZTools::AbaqusMapStateOpts();
    // The job is named after the file, so model.inp gives the job name model.
    options.job_name = fileName.PathWithoutExtension();
    options.connection_type = 4;
    ZTools::WriteAbaqusDeck(out, *model, options, deckMode);
}

} // namespace ZCore
