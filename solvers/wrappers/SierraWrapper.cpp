/*
 * Runs a Sierra step from a deck that the user's script writes, and merges Sierra input trees.
 * RunAnalysis settles names and command, writes the model database, runs the script and then the
 * solver, and hands the results file to ReadResponse; core.analysisMeta records the step's files
 * along the way. The input trees live in model.attrs as text lists keyed "path:KIND", where a line
 * beginning with ':' in a parent's list names a child block. MergeModels matches
 * boundary-condition blocks by their lines, not their keys, and has to add both the block and the
 * line in its region that points to it.
 */
#include "solvers/wrappers/SierraWrapper.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "solvers/wrappers/WrapperCore.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "records/AnalysisMeta.h"
#include "records/SierraOutOptions.h"
#include "solvers/runlines/RunLines.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/RunTimer.h"
#include "solvers/wrappers/Recorder.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace ZCore {

namespace {

using ZTools::List;
using ZTools::String;

/// A block's lines; a key the model lacks (or that holds no text list) is
/// an empty block, so a damaged input tree cannot stop a merge.
const List<String>& Lines(const ZTools::FemModel& model, const String& key)
{
    // One static empty list serves every miss, so the returned reference stays valid after the
    // call. A reference to a found list lasts only as long as that attribute does, so copy it
    // before changing the model.
    static const List<String> none;
    const std::unique_ptr<ZTools::Fem::Value>* value = model.attrs.Find(key);
    if (!value || !*value)
        return none;
    // An attribute of another type gives a null cast here and so counts as an empty block instead
    // of throwing.
    const auto* list = dynamic_cast<const ZTools::Fem::ValueStringList*>(value->get());
    return list ? list->value : none;
}

/// The child block keys of a list: its lines that begin with ':', without
/// the colon; `skipLast` leaves the list's last line out.
List<String> ChildKeys(const List<String>& lines, bool skipLast)
{
    // The line ":/p:PROCEDURE" gives the key "/p:PROCEDURE": only the leading colon goes, and the
    // one before the kind stays. For an empty list with skipLast the count is -1 and the loop does
    // not run.
    List<String> keys;
    const int count = skipLast ? lines.Count() - 1 : lines.Count();
    for (int i = 0; i < count; ++i)
        if (lines[i].Length() > 0 && lines[i][0] == ':')
            keys.Append(lines[i].Substring(1));
    return keys;
}

/// The list with the line put in front of its last line.
void InsertBeforeLast(List<String>& lines, const String& line)
{
    // A block's last line has to stay last, because ChildKeys skips it when reading procedures and
    // regions; a child line appended after it would not be found. The lines x, y become x, new, y,
    // and an empty list becomes just the new line.
    List<String> out;
    for (int i = 0; i + 1 < lines.Count(); ++i)
        out.Append(lines[i]);
    out.Append(line);
    if (lines.Count() > 0)
        out.Append(lines[lines.Count() - 1]);
    lines = out;
}

} // namespace

// The text "/p/r:REGION" gives the parts "", "p" and "r" and the kind Region. The leading slash
// yields an empty first part, which code that counts parts must allow for.
SierraBlockPath SierraBlockPath::Parse(const String& text)
{
    // The index of a word is cast straight to Kind, so this table must keep the order of the enum,
    // which starts at Generic = 0, and the loop bound below must match its length.
    static const char* const kinds[] = {"GENERIC", "SIERRA",    "ELEM_BLOCK", "FUNCTION",  "MATERIAL",
                                        "FEM_MODEL", "PROCEDURE", "REGION",    "BOUND_COND"};
    SierraBlockPath path;
    path.text = text;
    int start = 0;
    for (int i = 0; i < text.Length(); ++i) {
        if (text[i] == ':' || text[i] == '/') {
            path.parts.Append(text.Substring(start, i));
            start = i + 1;
        }
    }
    // The kind is not among the parts. A text without any separator is taken whole as the kind
    // word and leaves the parts empty.
    const String word = text.Substring(start);
    for (int k = 0; k < 9; ++k)
        if (word == kinds[k])
            path.kind = static_cast<Kind>(k);
    return path;
}

// Walks root, procedures and regions. With several regions, regionKey ends as the last one met
// while bcKeys gathers the conditions of all of them; without a region both arguments stay as the
// caller passed them.
void SierraWrapper::FindRegionBoundaryConditions(const ZTools::FemModel& model, String& regionKey,
                                                 List<String>& bcKeys)
{
    for (const String& procedureKey : ChildKeys(Lines(model, "/:GROUND"), false)) {
        if (SierraBlockPath::Parse(procedureKey).kind != SierraBlockPath::Procedure)
            continue;
        const List<String>& procedure = Lines(model, procedureKey);
        // The last line is never read as a child, so a procedure needs at least two lines to hold
        // a region.
        if (procedure.Count() < 2)
            continue;
        for (const String& key : ChildKeys(procedure, true)) {
            if (SierraBlockPath::Parse(key).kind != SierraBlockPath::Region)
                continue;
            regionKey = key;
            for (const String& child : ChildKeys(Lines(model, key), true))
                if (SierraBlockPath::Parse(child).kind == SierraBlockPath::BoundCond)
                    bcKeys.Append(child);
        }
    }
}

// Looks at the keys alone, so a block counts even when no region lists it. The key
// "/p/r/bc_7:BOUND_COND" is stored with 7.
int SierraWrapper::CollectBcNumbers(const ZTools::FemModel& model, ZTools::Dict<String, int>& numbers)
{
    int highest = -1;
    for (const auto& entry : model.attrs) {
        const String& key = entry.key;
        const int colon = key.Find(':');
        // The length test comes before Substring, so that ten characters are known to follow the
        // colon. A colon at position 0 means a key without a path, which is passed over.
        if (colon <= 0 || key.Length() - colon - 1 < 10 || key.Substring(colon + 1, colon + 11) != "BOUND_COND")
            continue;
        const int bc = key.Find("bc_");
        // A key without "bc_" ahead of its colon gets number 0, so the highest is at least 0 as
        // soon as one block exists.
        const int number = bc >= 0 && bc < colon ? std::atoi(key.Substring(bc + 3, colon).CStr()) : 0;
        numbers.Set(key, number);
        if (number > highest)
            highest = number;
    }
    return highest;
}

// Lines must match in order and number. Two keys that both lack a list compare as equal, since
// Lines gives an empty block for each.
bool SierraWrapper::SameBlockContent(const ZTools::FemModel& a, const String& keyA, const ZTools::FemModel& b,
                                     const String& keyB)
{
    const List<String>& first = Lines(a, keyA);
    const List<String>& second = Lines(b, keyB);
    if (first.Count() != second.Count())
        return false;
    for (int i = 0; i < first.Count(); ++i)
        if (!(first[i] == second[i]))
            return false;
    return true;
}

// Only contents are compared, so a condition that sits under another number or path in the other
// model still counts as present.
bool SierraWrapper::HasSameBlock(const ZTools::FemModel& a, const String& keyA, const ZTools::FemModel& b,
                                 const List<String>& keysB)
{
    for (const String& key : keysB)
        if (SameBlockContent(a, keyA, b, key))
            return true;
    return false;
}

void SierraWrapper::AddBoundaryConditionBlock(const ZTools::FemModel& local, const String& localKey,
                                              ZTools::FemModel& merged, const String& regionKey)
{
    List<String> region = Lines(merged, regionKey);
    int highest = -1;
    for (const String& line : region) {
        if (line.Length() < 2 || line[0] != ':')
            continue;
        const SierraBlockPath path = SierraBlockPath::Parse(line.Substring(1));
        if (path.kind != SierraBlockPath::BoundCond || path.parts.Count() == 0)
            continue;
        // The parts end with the path's last part, then the empty text
        // before the kind's colon.
        const String last = path.parts.Count() >= 2 ? path.parts[path.parts.Count() - 2] : path.parts[0];
        const int underscore = last.Find('_');
        if (underscore >= 0) {
            const int number = std::atoi(last.Substring(underscore + 1).CStr());
            if (number > highest)
                highest = number;
        }
    }
    // The colon is searched in the text without its leading slash, so its index is one too low for
    // localKey, hence the + 1. For "/p/r/bc_2:BOUND_COND" the index is 8, and Substring(1, 9)
    // gives "p/r/bc_2".
    const int colon = localKey.Substring(1).Find(':');
    const String pathText = colon < 0 ? localKey.Substring(1) : localKey.Substring(1, colon + 1);
    const List<String> parts = pathText.Split('/');
    String newPath;
    // Every part but the last is kept, so "p/r/bc_2" gives "/p/r" and the new name takes the place
    // of "bc_2". The parent path comes from the local key, not from regionKey.
    for (int i = 0; i + 1 < parts.Count(); ++i)
        newPath += "/" + parts[i];
    newPath += "/bc_" + String(highest + 1);
    const String newKey = newPath + ":BOUND_COND";
    merged.attrs.SetStringList(newKey, Lines(local, localKey));
    // The region was copied at the start, so the new child line reaches the model only through the
    // SetStringList that follows.
    InsertBeforeLast(region, ":" + newKey);
    merged.attrs.SetStringList(regionKey, region);
}

// Returns null when MergeSubmodel does. Otherwise local blocks are added in two passes: first
// those found by key among all attributes, then those reached from the root list that the merged
// region still lacks.
std::unique_ptr<ZTools::FemModel> SierraWrapper::MergeModels(ZTools::FemModel* local, ZTools::FemModel* global,
                                                             ZTools::AnalysisOptions& options, WrapperCore& core)
{
    // The tree is stripped from this copy, so the caller's local model keeps its blocks, which
    // both passes below still read.
    ZTools::FemModel copy(*local);
    ZTools::Dict<String, int> globalNumbers, localNumbers;
    // The numbers are taken before the merge because the global model does not survive it.
    const int highest = CollectBcNumbers(*global, globalNumbers);
    CollectBcNumbers(*local, localNumbers);

    List<String> missing;
    for (const auto& localEntry : localNumbers) {
        bool found = false;
        for (const auto& globalEntry : globalNumbers)
            if (SameBlockContent(*local, localEntry.key, *global, globalEntry.key))
                found = true;
        if (!found)
            missing.Append(localEntry.key);
    }

    // The keys are gathered first so that the dictionary is not changed while it is being walked.
    // Removing them keeps the local input tree out of what MergeSubmodel is given.
    List<String> treeKeys;
    for (const auto& entry : copy.attrs)
        if (entry.key.Length() > 0 && (entry.key[0] == '/' || entry.key[0] == ':'))
            treeKeys.Append(entry.key);
    for (const String& key : treeKeys)
        copy.attrs.Remove(key);

    // The merge uses the global model up.
    std::unique_ptr<ZTools::List<int>> blockSections;
    // The global table is saved now and put back after the merge, replacing whatever the merged
    // model then holds under that name. A missing attribute or one that is no integer list is left
    // alone.
    if (const std::unique_ptr<ZTools::Fem::Value>* blocks = global->attrs.Find("block_to_section"))
        if (dynamic_cast<const ZTools::Fem::ValueIntList*>(blocks->get()))
            blockSections = std::make_unique<ZTools::List<int>>(global->attrs.GetIntList("block_to_section"));
    std::unique_ptr<ZTools::FemModel> merged = MergeSubmodel(copy, *global, options, core);
    if (!merged)
        return nullptr;
    if (blockSections)
        merged->attrs.SetIntList("block_to_section", *blockSections);

    if (missing.Count() > 0) {
        String regionKey;
        // Takes the first region key the dictionary yields. If there is none, the blocks in
        // missing are not added by this pass.
        for (const auto& entry : merged->attrs) {
            const int colon = entry.key.Find(':');
            if (colon > 0 && entry.key.Substring(colon + 1, colon + 7) == "REGION") {
                regionKey = entry.key;
                break;
            }
        }
        if (!regionKey.IsEmpty()) {
            List<String> region = Lines(*merged, regionKey);
            // Numbering goes on from the global model's highest: with 4 there, the local
            // "/p/r/bc_2:BOUND_COND" becomes "/p/r/bc_5:BOUND_COND". With no global condition the
            // start is -1 and the first new block is bc_0. A skipped key uses up no number.
            int number = highest;
            for (const String& key : missing) {
                const int bc = key.Find("bc_");
                const int colon = key.Find(':');
                if (bc < 0 || colon < 0)
                    continue;
                const String newKey = key.Substring(0, bc + 3) + String(++number) + key.Substring(colon);
                merged->attrs.SetStringList(newKey, Lines(*local, key));
                InsertBeforeLast(region, ":" + newKey);
            }
            merged->attrs.SetStringList(regionKey, region);
        }
    }

    merged->BuildCrackFaces();

    // This pass runs after the first has stored its region list, so blocks added there and listed
    // in the region found here are recognised by content and not added again.
    String mergedRegion, localRegion;
    List<String> mergedBcs, localBcs;
    FindRegionBoundaryConditions(*merged, mergedRegion, mergedBcs);
    FindRegionBoundaryConditions(*local, localRegion, localBcs);
    if (!mergedRegion.IsEmpty())
        for (const String& key : localBcs)
            if (!HasSameBlock(*local, key, *merged, mergedBcs))
                AddBoundaryConditionBlock(*local, key, *merged, mergedRegion);
    return merged;
}

bool SierraWrapper::ReadModelStress(const String& meshFile, const String& resultsFile,
                                    std::unique_ptr<ZTools::FemModel>&, std::unique_ptr<ZTools::FemResults>&)
{
    return meshFile.IsEmpty() && resultsFile.IsEmpty();
}

// Leaves the stream unread and always gives null, so a caller must be ready for no model.
std::unique_ptr<ZTools::FemModel> SierraWrapper::ReadMeshOnly(const String&, std::istream&)
{
    std::cerr << "Sierra ReadModelMeshOnly Stub" << std::endl;
    return nullptr;
}

void SierraWrapper::RecordAnalysisOptions(const ZTools::AnalysisOptions& baseOptions, Recorder& recorder)
{
    // Options of another type make this reference cast throw std::bad_cast, before anything is
    // recorded.
    const auto& options = dynamic_cast<const ZTools::SierraOutOptions&>(baseOptions);
    using Flags = ZTools::SierraOutOptions;
    // Two flags are recorded by their absence, with a NO_ word, and the others by their presence.
    // With just STRONG_OBJ and EXTRAPOLATE_STRESS set, the words are NO_COMPOSITE_TETS and
    // STRONG_OBJ.
    List<String> words;
    if (!(options.element_flags & Flags::COMPOSITE_TETS))
        words.Append("NO_COMPOSITE_TETS");
    const struct {
        int bit;
        const char* word;
    } bits[] = {{Flags::STRONG_OBJ, "STRONG_OBJ"},         {Flags::CUB_DEG_3, "CUB_DEG_3"},
                {Flags::VOLUME_AVG_OFF, "VOLUME_AVG_OFF"}, {Flags::JAC_ANALYTIC, "JAC_ANALYTIC"},
                {Flags::INITIAL_DEF_GRAD, "INITIAL_DEF_GRAD"}, {Flags::COHESIVE_ELEMS, "COHESIVE_ELEMS"}};
    for (const auto& entry : bits)
        if (options.element_flags & entry.bit)
            words.Append(entry.word);
    if (!(options.element_flags & Flags::EXTRAPOLATE_STRESS))
        words.Append("NO_EXTRAPOLATE_STRESS");
    RecordCommonOptions(options, words, recorder);
    // A count of zero or less is left out of the recorded call.
    if (options.num_procs > 0)
        recorder.AddInt("num_procs", options.num_procs);
}

bool SierraWrapper::RunSolver(const String& command, const String&, const String& baseName, bool fileOnly, bool,
                              String, bool, bool)
{
    // The command file is written even when the solver is not to be started, so that the run can
    // be launched by hand. The false returned then means "not run", which RunAnalysis tells from a
    // failure by only_write_files.
    WriteCommandFile(baseName, command);
    if (fileOnly)
        return false;
    ZTools::Logger::Instance().Info(ZTools::TextCatalog::Instance().TranslateC("Executing: %s"), command.CStr());
    return RunCommandInDir(baseName, command, String());
}

void SierraWrapper::WriteModel(const String&, std::ostream&, ZTools::FemModel*, ZTools::FemResults*, WrapperCore&, int)
{
}

// The first line whose first two words are "database name", in any case, decides, even if it names
// nothing. Both "database name = x.e" and "database name x.e" give x.e, while "database name ="
// gives an empty name.
String SierraWrapper::ResultsDatabaseName(const String& inputFile)
{
    if (inputFile.PathExtension() == "fi")
        return String();
    std::ifstream in(inputFile.CStr());
    if (!in)
        return String();
    std::string line;
    while (std::getline(in, line)) {
        List<String> fields = String(line.c_str()).SplitWhitespace();
        if (fields.Count() < 2 || fields[0].Lower() != "database" || fields[1].Lower() != "name")
            continue;
        if (fields.Count() > 2 && fields[2] == "=")
            return fields.Count() > 3 ? fields[3] : String();
        return fields.Count() > 2 ? fields[2] : String();
    }
    return String();
}

// Returns null on every path, so the outcome shows elsewhere: bit 0x1 of stateFlags is cleared
// here when results were read or when only files were wanted, and missing results throw. The
// options belong to the caller and are changed along the way.
std::unique_ptr<ZTools::FemResults> SierraWrapper::RunAnalysis(const String& fileName, const String& globalModelFile,
                                                               ZTools::AnalysisOptions& baseOptions, bool stepRun,
                                                               int step, const String& replacement,
                                                               const String& pattern, ZTools::FemModel* model,
                                                               int* stateFlags, WrapperCore& core, int timerLevel)
{
    auto& options = dynamic_cast<ZTools::SierraOutOptions&>(baseOptions);
    const String g = RunBaseName(fileName, stepRun, step);
    // This build writes no Sierra deck: only the user's Python script, run
    // before the solver and handed the deck's name, can. Without one the run
    // would start the solver on an empty deck, so it is refused before any
    // file or the model is touched.
    if (options.python_script.IsEmpty())
        throw ExceptionBase(141, "SIERRA: no Sierra input deck is written here, so " + g +
                                     ".i would be left empty and the solver run without a deck; name a Python "
                                     "script (python_script) that writes the deck, or run Sierra by hand");
    // A step run needs the solver's results, so a request to write files only is dropped, in the
    // caller's options too.
    if (stepRun)
        options.only_write_files = false;
    // Decides the file names below: for a base name "run", a merging run uses run_full.i and
    // run_full.e, any other run.i and run.e. The extension test ignores case.
    const bool merging = options.connection_type != 4 && !globalModelFile.IsEmpty() &&
                         globalModelFile.PathExtension().Lower() == "i";
    if (options.element_flags & ZTools::SierraOutOptions::COHESIVE_ELEMS)
        model->BuildInterfaceElems();

    options.job_name = g;
    const String databaseName = g + ".zdb";
    CheckGlobalModelFile(globalModelFile);
    // A command given by the user is kept; one is made only when none was set. RunCommandLine then
    // works on whichever is in the options.
    if (options.command.IsEmpty())
        ZTools::MakeSierraCommand(globalModelFile, g, options);
    const String command = RunCommandLine(options.command, stepRun, pattern, replacement, g);

    const String deckName = merging ? g + "_full.i" : g + ".i";
    const String resultsName = merging ? g + "_full.e" : g + ".e";

    // Starts from a copy of the core's record, so fields not set here carry over from it; without
    // a record the defaults apply.
    ZTools::AnalysisMeta meta = core.analysisMeta ? *core.analysisMeta : ZTools::AnalysisMeta();
    meta.analysisType = 16;
    meta.meshFile = g + ".i";
    meta.resultFile = resultsName;
    core.analysisMeta = std::make_unique<ZTools::AnalysisMeta>(meta);

    // Created for the script to write, but never emptied: a deck already
    // there is the user's (the script may write it anew).
    if (!std::ofstream((g + ".i").CStr(), std::ios::out | std::ios::app))
        throw BadFilename(g + ".i");

    if (merging) {
        RunTimer timer("Merge models", timerLevel);
        ZTools::FemModel global;
        MergeModels(model, &global, options, core);
    }

    core.WriteZdbSections(databaseName, meta);

    // A failed script ends the run before the old results are moved and before the solver starts.
    // The state flags stay untouched, though the record in the core already names this step's
    // files.
    if (!options.python_script.IsEmpty() && !RunPython(options.python_script, deckName.PathWithoutExtension()))
        return nullptr;

    // Results left by an earlier run must never pass for this run's.
    MoveAsideOldResults(resultsName);

    // Stopped by hand once the solver has run, so that reading is timed apart; on the other paths
    // the destructor stops it.
    RunTimer runTimer("Run sierra", timerLevel);
    const bool ran = RunSolver(command, String(), g, options.only_write_files, false, String(), false, false);
    if (ran) {
        runTimer.Stop();
        // The results are looked for under the full name first and then under the base name; only
        // when neither opens is the run reported as having none.
        if (!std::ifstream(resultsName.CStr()) && !std::ifstream(resultsName.PathBaseName().CStr()))
            throw ExceptionBase(101, resultsName);
        {
            RunTimer readTimer("Read results", timerLevel);
            ReadResponse(resultsName, model, stateFlags, core, false);
        }
        // Set again after the read, so the record ends up naming this run's results whatever
        // ReadResponse left in it.
        meta.resultFile = resultsName;
        core.analysisMeta = std::make_unique<ZTools::AnalysisMeta>(meta);
        *stateFlags &= ~0x1;
        return nullptr;
    }
    if (options.only_write_files) {
        // No results exist until the solver is run by hand: the record names
        // none, so that nothing takes a file that is not there for this run's.
        meta.resultFile = String();
        core.analysisMeta = std::make_unique<ZTools::AnalysisMeta>(meta);
        *stateFlags &= ~0x1;
    }
    // Reached without a cleared flag when the solver was started and failed; the record then still
    // names the expected results file.
    return nullptr;
}

} // namespace ZCore
