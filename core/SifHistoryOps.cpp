// The core's SIF history and the files of SIF data along a path through the
// crack fronts of successive growth steps. Every file is composed in memory
// and saved whole: a refused or failing call leaves an existing file as it was.
#include "core/Z3DCore.h"

#include "base/FileIterator.h"
#include "base/Logger.h"
#include "core/WriterHelpers.h"
#include "growth/loading/StepIntegrator.h"
#include "growth/step/SifHistCalc.h"
#include "growth/step/SifHistParams.h"
#include "growth/step/StepSifFiles.h"
#include "records/CrackGrowthData.h"
#include "records/LoadStepMap.h"
#include "records/SifPath.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <fstream>
#include <sstream>

namespace ZCore {

namespace {

using ZTools::List;
using ZTools::SifPath;
using ZTools::String;
using ZTools::Trivex;
using ZTools::Units;

// The codes of the three separator flags come in as arguments because each writer has its own flag
// enumeration. A flag that is none of them returns the current separator, so a caller can feed its
// whole flag list through here and the last separator named wins: TAB, KI, COMMA goes from ' ' to
// tab, stays tab, and ends as ','.
char SeparatorOf(int space, int tab, int comma, int flag, char current)
{
    return flag == space ? ' ' : flag == tab ? '\t' : flag == comma ? ',' : current;
}

/// The value of the result set of (load step, sub-step) in a per-set list, or
/// the sum over the final sub-steps of every load step for the load step one
/// past the last; zero for a list without the set.
template <class Value>
Value SelectValue(const List<Value>& values, ZTools::LoadStepMap& map, int loadStep, int subStep, Value zero)
{
    // A set index that is negative or past the end of the list yields zero, so an entry holding
    // fewer result sets than the map knows still gives a value for its column.
    auto at = [&](int set) { return set >= 0 && set < values.Count() ? values[set] : zero; };
    // With three load steps, load step 4 adds the sets of steps 1 to 3, each taken at sub-step -1,
    // and the caller's sub-step plays no part. A map without load steps leaves the sum at zero for
    // load step 1.
    if (loadStep == map.NumLoadSteps() + 1) {
        Value sum = zero;
        for (int step = 1; step <= map.NumLoadSteps(); ++step)
            sum = sum + at(map.ResultIndex(step, -1));
        return sum;
    }
    return at(map.ResultIndex(loadStep, subStep));
}

/// The temperature column of a path row: the sum of all load steps shows the
/// common temperature, or "*****" when the load steps differ.
String TemperatureText(const SifPath::SifEntry& entry, ZTools::LoadStepMap& map, int loadStep, int subStep,
                       const Units& from, const Units& to)
{
    // The unit conversion happens only here, when the text is made, so the comparison of the load
    // steps below works on the stored values.
    auto format = [&](double value) {
        std::ostringstream text;
        text << from.ConvertTemperature(value, to);
        return String(text.str().c_str());
    };
    if (loadStep != map.NumLoadSteps() + 1)
        return format(SelectValue(entry.temps, map, loadStep, subStep, 0.0));
    // The first load step sets the common value and each later one must equal it exactly: 20, 20,
    // 20 prints the converted 20, while 20, 20, 35 prints "*****". A set the entry lacks counts as
    // 0, so it differs from any load step with a nonzero temperature.
    double common = 0.0;
    for (int step = 1; step <= map.NumLoadSteps(); ++step) {
        const int set = map.ResultIndex(step, -1);
        const double value = set >= 0 && set < entry.temps.Count() ? entry.temps[set] : 0.0;
        if (step == 1)
            common = value;
        else if (value != common)
            return "*****";
    }
    return format(common);
}

/// Records a path writer's call: the file, the load step when above 0, the
/// second integer under its condition, the path group, the flags when any
/// and the complete units words.
void RecordPathCall(Z3DCore& core, const char* command, const String& fileName, int loadStep,
                    const char* secondName, int secondValue, bool recordSecond,
                    const ZTools::SifPathParams& pathParams, const List<String>& flagWords, const Units& femUnits,
                    const Units& displayUnits)
{
    // The caller tests that recording is on; this function does not. Everything added between
    // Begin and Write belongs to one recorded statement, so the path group must be added inside
    // that span too.
    Recorder& recorder = core.recorder;
    recorder.Begin(command);
    recorder.AddString("file_name", fileName);
    if (loadStep > 0)
        recorder.AddInt("load_step", loadStep);
    if (recordSecond)
        recorder.AddInt(secondName, secondValue);
    core.RecordSifPathParams(pathParams);
    if (flagWords.Count() > 0)
        recorder.AddStringList("flags", flagWords);
    // Units that are not complete are left out of the statement, each of the two on its own.
    if (UnitsComplete(femUnits))
        recorder.AddText("fem_units", femUnits.ToString());
    if (UnitsComplete(displayUnits))
        recorder.AddText("display_units", displayUnits.ToString());
    recorder.Write();
}

} // namespace

// The entry with -1 and no word ends the table in place of a count, as in AnalysisFlagWords, so
// new words go before it.
const Z3DCore::FlagWord Z3DCore::SifHistFlagWords[] = {
    {SIFHIST_INTERACTIVE, "INTERACTIVE"},
    {SIFHIST_PLANE, "PLANE"},
    {-1, nullptr},
};

// WriteSifPath sizes its switch array by PATH_ALL_NODES and ignores flags above it, so a flag
// added to this table with a higher value needs that array enlarged as well.
const Z3DCore::FlagWord Z3DCore::WriteSifPathFlagWords[] = {
    {PATH_SPACE, "SPACE"}, {PATH_TAB, "TAB"},   {PATH_COMMA, "COMMA"},   {PATH_A, "A"},
    {PATH_KI, "KI"},       {PATH_KII, "KII"},   {PATH_KIII, "KIII"},     {PATH_J, "J"},
    {PATH_T, "T"},         {PATH_TEMP, "TEMP"}, {PATH_NCRD, "NCRD"},     {PATH_CRD, "CRD"},
    {PATH_AXES, "AXES"},   {PATH_DARWIN, "DARWIN"}, {PATH_ALL_NODES, "ALL_NODES"}, {-1, nullptr},
};

// NO_A and NO_KI are the two words that switch a column off; WriteSifHistory keeps their switches
// inverted, true meaning that the column is written.
const Z3DCore::FlagWord Z3DCore::WriteSifHistFlagWords[] = {
    {HIST_SPACE, "SPACE"},   {HIST_TAB, "TAB"},       {HIST_COMMA, "COMMA"},
    {HIST_NO_A, "NO_A"},     {HIST_NO_KI, "NO_KI"},   {HIST_KII, "KII"},
    {HIST_KIII, "KIII"},     {HIST_KIb, "KIb"},       {HIST_KIIb, "KIIb"},
    {HIST_KIIIb, "KIIIb"},   {HIST_DKEFF, "DKEFF"},   {HIST_NORM_COORD, "NORM_COORD"},
    {HIST_COORD, "COORD"},   {HIST_DARWIN, "DARWIN"}, {HIST_ALL_NODES, "ALL_NODES"},
    {HIST_ONE_DOF, "ONE_DOF"}, {-1, nullptr},
};

// Computes the history that WriteSifHistory later prints, and keeps it in sifPathData. The growth
// data comes from the listed SIF files when there are any, else from growthDataFile, else from
// what the core already holds. The statement is recorded before any of this is tried, so a call
// that then fails is in the record too.
void Z3DCore::SifHistory(const ZTools::List<SifHistFlags>& flags, const ZTools::SifHistParams& params,
                         const ZTools::String& growthDataFile, const ZTools::List<ZTools::String>& sifFiles,
                         bool interactive)
{
    const Recorder::Operation recorded(recorder);
    ZTools::Logger::Instance().Info("Compute Sif History");
    if (recording) {
        recorder.Begin("SifHistory");
        if (flags.Count() > 0)
            recorder.AddStringList("flags", FlagWordList(flags, SifHistFlagWords));
        RecordSifHistParams(params);
        if (!growthDataFile.IsEmpty())
            recorder.AddString("growth_data_file", growthDataFile);
        if (sifFiles.Count() > 0)
            recorder.AddFileNameList("sif_files", sifFiles);
        recorder.Write();
    }
    // An INTERACTIVE flag ends the call here, after recording and before any data changes: it
    // returns when the caller runs interactively and throws 200 otherwise. Other flags have no
    // effect on the computation.
    for (const SifHistFlags flag : flags) {
        if (flag != SIFHIST_INTERACTIVE)
            continue;
        if (interactive)
            return;
        throw ExceptionBase(200, String());
    }

    // A copy, because the start of the history may be replaced below by the one the growth data
    // carries; the recorded statement keeps the caller's parameters.
    ZTools::SifHistParams used = params;
    if (sifFiles.Count() == 0) {
        if (!growthDataFile.IsEmpty()) {
            std::ifstream in;
            OpenInputFile(in, growthDataFile);
            // The file is read into a fresh object that takes the place of growthData only once it
            // proved complete, so an unreadable file leaves the core's growth data as it was.
            auto read = std::make_unique<ZTools::CrackGrowthData>();
            // The body reader stops quietly at the end of its input: a file
            // without the body's end line was cut short and is refused.
            bool complete = false;
            // Whatever the reader throws leaves complete false, so a malformed file and one cut
            // short end in the same FileReadError naming the file.
            try {
                ZTools::FileIterator lines(in, growthDataFile);
                read->Read(lines);
                // Asked after the body was read: input must still be there at that point, which is
                // how the end line is noticed.
                complete = lines.More();
            } catch (...) {
            }
            if (!complete)
                throw FileReadError(growthDataFile);
            growthData = std::move(read);
        }
        if (!growthData)
            throw ExceptionBase(192, String());
        // The start stored in the growth data overrides the caller's, with a point preferred to a
        // length. When it has neither, the start type becomes NONE even if the caller gave one. In
        // the branch for SIF files below, the caller's start stays as given.
        if (growthData->presence & ZTools::CrackGrowthData::HAS_START_POINT) {
            used.start_type = ZTools::SifHistStartType::POINT;
            used.start_point = growthData->startPoint;
        } else if (growthData->presence & ZTools::CrackGrowthData::HAS_START_LEN) {
            used.start_type = ZTools::SifHistStartType::LENGTH;
            used.start_length = growthData->startLen;
        } else {
            used.start_type = ZTools::SifHistStartType::NONE;
        }
    } else {
        // The files are read in list order into one object, which begins empty only when the core
        // held no growth data before.
        if (!growthData)
            growthData = std::make_unique<ZTools::CrackGrowthData>();
        // The reader reports a file it cannot take by its result alone.
        for (const String& file : sifFiles)
            if (!ZTools::ReadStepSifFiles(file, *growthData))
                throw FileReadError(file);
    }

    // The calculator gets a plain pointer; growthData remains the owner and has to stay in place
    // until the history is computed.
    ZTools::SifHistCalc calculator(growthData.get());
    std::unique_ptr<SifPath> path = calculator.ComputeHistory(used);
    // Both members are set only after ComputeHistory has returned, so a computation that throws
    // leaves the previous history and its parameters together. The parameters kept are those used,
    // with the start as replaced above.
    sifPathData = std::move(path);
    sifHistParams = std::make_unique<ZTools::SifHistParams>(used);
}

// Writes one of three things: the DARWIN files, the step pairing text or the table of a path.
// DARWIN is tested first and so wins over ALL_NODES, and the column flags matter only for the
// table.
void Z3DCore::WriteSifPath(const ZTools::String& fileName, int loadStep, int loadSubstep,
                           const ZTools::SifPathParams& pathParams, const ZTools::List<WriteSifPathFlags>& flags,
                           const ZTools::Units& femUnits, const ZTools::Units& displayUnits)
{
    const Recorder::Operation recorded(recorder);
    // Comes before the recording, so a call refused for its target file leaves no statement in the
    // record.
    RefuseFileTargets({FileTarget {"file_name", fileName}});
    ZTools::Logger::Instance().Info("Write Sif Path File (%s)", fileName.CStr());
    if (recording)
        RecordPathCall(*this, "WriteSifPath", fileName, loadStep, "load_substep", loadSubstep, loadSubstep > 0,
                       pathParams, FlagWordList(flags, WriteSifPathFlagWords), femUnits, displayUnits);
    char separator = ' ';
    // One switch per flag, indexed by the flag's own value; the range test below keeps a value
    // outside the enumeration from writing past the array.
    bool on[PATH_ALL_NODES + 1] = {};
    for (const WriteSifPathFlags flag : flags) {
        separator = SeparatorOf(PATH_SPACE, PATH_TAB, PATH_COMMA, flag, separator);
        if (flag >= 0 && flag <= PATH_ALL_NODES)
            on[flag] = true;
    }
    // Returns before a path is computed, so the check for two path entries does not apply here.
    // The second file has the name of the first with its extension replaced by ".flaw".
    if (on[PATH_DARWIN]) {
        WriteDarwinFiles(fileName, fileName.PathWithoutExtension() + ".flaw");
        return;
    }
    if (on[PATH_ALL_NODES]) {
        SaveFileWhole(fileName, StepPairingText());
        return;
    }

    // The path stays null without growth data, which gives the same error 192 as a path of fewer
    // than two entries. Both are thrown before the file is touched.
    std::unique_ptr<SifPath> path;
    if (growthData)
        path = ZTools::ComputeSifPath(*growthData, pathParams);
    if (!path || path->entries.Count() < 2)
        throw ExceptionBase(192, String());
    SaveFileWhole(fileName, SifPathTable(*path, loadStep, loadSubstep, on, separator, femUnits, displayUnits));
}

std::string Z3DCore::StepPairingText()
{
    // The leading crack steps whose fronts carry SIFs to pair.
    int count = 0;
    const int steps = growthData ? growthData->steps.Count() : 0;
    // Stops at the first step that does not qualify; later ones are not looked at even if they
    // would. A step is judged by its first front alone, and there by the second point. The counts
    // are tested first because the last condition indexes fronts[0] and points[1].
    for (; count < steps; ++count) {
        const ZTools::CrackStep& step = growthData->steps[count];
        if (step.fronts.Count() == 0 || step.fronts[0].points.Count() < 2 ||
            !(step.fronts[0].points[1].presence & ZTools::FrontPoint::HAS_KS))
            break;
    }
    std::ostringstream out;
    // The number written is that of pairs of neighbouring steps: with three leading steps it is 2,
    // and the loop below dumps steps 0 and 1.
    out << "NUM_STEPS: " << count - 1 << "\n";
    // A pair takes two steps. The test also keeps the integrator from being built on null growth
    // data, since count is 0 then.
    if (count >= 2) {
        ZTools::StepIntegrator integrator(growthData.get(), nullptr, nullptr, -1.0, 0.075, 0.925);
        for (int j = 0; j + 1 < count; ++j)
            integrator.DumpStep(j, out);
    }
    return out.str();
}

// Needs growthData to be set, which WriteSifPath ensures by refusing a call without a path. The
// switches in `on` are indexed by the PATH_ flags. Names, labels and row values are produced
// separately, so a new column has to be added at the same position in all of them.
std::string Z3DCore::SifPathTable(const ZTools::SifPath& path, int loadStep, int loadSubstep, const bool* on,
                                  char separator, const ZTools::Units& from, const ZTools::Units& to)
{
    // The entries of a path come from the steps of one history: the map of
    // the latest step addresses their result sets.
    ZTools::LoadStepMap fallback;
    // The map is held by reference and the fallback is handed over for the case of no map, so the
    // fallback must live as long as the map is used.
    ZTools::LoadStepMap& map = growthData->LoadStepMapOr(-1, fallback);
    struct Column {
        const char* name;
        String label;
    };
    List<Column> columns;
    // The order of these calls is the column order, and the rows below write their values in the
    // same order. One flag may stand for several columns: PATH_CRD adds three and PATH_AXES nine,
    // as many as a row writes for them.
    auto add = [&](int flag, const char* name, const String& label) {
        if (on[flag])
            columns.Append({name, label});
    };
    add(PATH_A, "Length", from.LengthConvLabel(to));
    add(PATH_KI, "KI", from.KConvLabel(to));
    add(PATH_KII, "KII", from.KConvLabel(to));
    add(PATH_KIII, "KIII", from.KConvLabel(to));
    add(PATH_J, "J", from.GConvLabel(to));
    add(PATH_T, "T", from.StressConvLabel(to));
    add(PATH_TEMP, "Temp", from.TemperatureConvLabel(to));
    add(PATH_NCRD, "NPos", "(normalized)");
    for (const char* name : {"Crd-x", "Crd-y", "Crd-z"})
        add(PATH_CRD, name, from.LengthConvLabel(to));
    for (const char* name : {"e1-x", "e1-y", "e1-z", "e2-x", "e2-y", "e2-z", "e3-x", "e3-y", "e3-z"})
        add(PATH_AXES, name, from.LengthConvLabel(to));

    std::ostringstream out;
    // Every name but "Length" follows a separator, so without it the line
    // begins with one.
    for (const Column& column : columns) {
        if (std::string(column.name) != "Length")
            out << separator;
        out << column.name;
    }
    out << "\n";
    // The "(normalized)" label of NPos is there whatever the units, so it alone does not bring out
    // the label line; some other column must have a label that is not empty.
    bool labelled = false;
    for (const Column& column : columns)
        if (std::string(column.name) != "NPos" && !column.label.IsEmpty())
            labelled = true;
    if (labelled) {
        for (int c = 0; c < columns.Count(); ++c) {
            if (c > 0)
                out << separator;
            out << columns[c].label;
        }
        out << "\n";
    }

    // Filled with the running length at each entry, and read by the same index as the entries in
    // the loop below.
    List<double> lengths;
    path.CumulativeLengths(lengths);
    for (int i = 0; i < path.entries.Count(); ++i) {
        const SifPath::SifEntry& entry = path.entries[i];
        // Selected and, for the load step past the last, summed in the model's units, then
        // converted once. The three components serve the KI, KII and KIII columns.
        const Trivex K = from.ConvertK(SelectValue(entry.k_values, map, loadStep, loadSubstep, Trivex()), to);
        if (on[PATH_A])
            out << from.ConvertLength(lengths[i], to);
        if (on[PATH_KI])
            out << separator << K.x;
        if (on[PATH_KII])
            out << separator << K.y;
        if (on[PATH_KIII])
            out << separator << K.z;
        if (on[PATH_J])
            out << separator << from.ConvertG(SelectValue(entry.j_values, map, loadStep, loadSubstep, 0.0), to);
        if (on[PATH_T])
            out << separator
                << from.ConvertStress(SelectValue(entry.t_values, map, loadStep, loadSubstep, 0.0), to);
        // Goes out as text, not as a number, because the column may hold "*****".
        if (on[PATH_TEMP])
            out << separator << TemperatureText(entry, map, loadStep, loadSubstep, from, to);
        if (on[PATH_NCRD])
            out << separator << entry.coord;
        if (on[PATH_CRD]) {
            const Trivex p = from.ConvertLength(entry.point, to);
            out << separator << p.x << separator << p.y << separator << p.z;
        }
        // Each axis of the frame gives three values, matching the order e1, e2, e3 of the names in
        // the header.
        if (on[PATH_AXES])
            for (const Trivex& axis : entry.frame) {
                const Trivex a = from.ConvertLength(axis, to);
                out << separator << a.x << separator << a.y << separator << a.z;
            }
        out << "\n";
    }
    return out.str();
}

void Z3DCore::WriteResolvedSifPath(const ZTools::String& fileName, int loadStep, int frontMatId,
                                   const ZTools::SifPathParams& pathParams,
                                   const ZTools::List<WriteResolvedFlags>& flags, const ZTools::Units& femUnits,
                                   const ZTools::Units& displayUnits)
{
    WriteResolvedPath("WriteResolvedSifPath", fileName, loadStep, frontMatId, pathParams, flags, femUnits,
                      displayUnits, false);
}

void Z3DCore::WriteResolvedMaxDirPath(const ZTools::String& fileName, int loadStep, int frontMatId,
                                      const ZTools::SifPathParams& pathParams,
                                      const ZTools::List<WriteResolvedFlags>& flags, const ZTools::Units& femUnits,
                                      const ZTools::Units& displayUnits)
{
    WriteResolvedPath("WriteResolvedMaxDirPath", fileName, loadStep, frontMatId, pathParams, flags, femUnits,
                      displayUnits, true);
}

// The common body of the two resolved writers. The operation name goes into the recorded
// statement, so each is recorded under its own name, and maxDir picks the table. The log line is
// the same for both.
void Z3DCore::WriteResolvedPath(const char* operation, const ZTools::String& fileName, int loadStep,
                                int frontMatId, const ZTools::SifPathParams& pathParams,
                                const ZTools::List<WriteResolvedFlags>& flags, const ZTools::Units& femUnits,
                                const ZTools::Units& displayUnits, bool maxDir)
{
    const Recorder::Operation recorded(recorder);
    RefuseFileTargets({FileTarget {"file_name", fileName}});
    ZTools::Logger::Instance().Info("Write Resolved Sif Path File (%s)", fileName.CStr());
    // A front_mat_id of 1 is left out of the statement; any other value, 0 and negative ones
    // included, is recorded.
    if (recording)
        RecordPathCall(*this, operation, fileName, loadStep, "front_mat_id", frontMatId, frontMatId != 1, pathParams,
                       FlagWordList(flags, WriteResolvedFlagWords), femUnits, displayUnits);
    char separator = ' ';
    // These flags are bits gathered in one word, unlike the PATH_ and HIST_ flags, which index an
    // array. The separator bits end up in the word as well, but the separator itself is passed on
    // its own.
    int word = 0;
    for (const WriteResolvedFlags flag : flags) {
        separator = SeparatorOf(RS_SPACE, RS_TAB, RS_COMMA, flag, separator);
        word |= flag;
    }
    std::unique_ptr<SifPath> path;
    if (growthData)
        path = ZTools::ComputeSifPath(*growthData, pathParams);
    if (!path || path->entries.Count() < 2)
        throw ExceptionBase(192, String());
    std::ostringstream out;
    // The maximum direction output is a single table. Otherwise WriteResolvedDirections is given
    // the flag word and calls back with a direction for each table, all going into the same stream
    // and so into one file.
    if (maxDir)
        WriteResolvedMaxDirPathTable(out, *path, loadStep, frontMatId, separator, word, femUnits, displayUnits);
    else
        WriteResolvedDirections(out, word, [&](int direction) {
            WriteResolvedSifPathTable(out, direction, *path, loadStep, frontMatId, separator, word, femUnits,
                                      displayUnits);
        });
    SaveFileWhole(fileName, out.str());
}

// Prints the history SifHistory left in sifPathData; nothing is computed here. With DARWIN it
// writes those files instead, using the geometry name.
void Z3DCore::WriteSifHistory(const ZTools::String& fileName, int frontId,
                              const ZTools::List<WriteSifHistFlags>& flags, const ZTools::String& geometryName)
{
    const Recorder::Operation recorded(recorder);
    RefuseFileTargets({FileTarget {"file_name", fileName}});
    ZTools::Logger::Instance().Info("Write Sif History File (%s)", fileName.CStr());
    if (recording) {
        recorder.Begin("WriteSifHistory");
        recorder.AddString("file_name", fileName);
        if (frontId > 0)
            recorder.AddInt("front_id", frontId);
        if (flags.Count() > 0)
            recorder.AddStringList("flags", FlagWordList(flags, WriteSifHistFlagWords));
        if (!geometryName.IsEmpty())
            recorder.AddString("geometry_name", geometryName);
        recorder.Write();
    }
    char separator = ' ';
    bool on[HIST_ONE_DOF + 1] = {};
    on[HIST_NO_A] = true;    // "a" and "KI_a" are on unless switched off
    on[HIST_NO_KI] = true;
    bool darwin = false;
    // ONE_DOF sets this and ALL_NODES clears it, so the later of the two in the list decides. It
    // matters only together with DARWIN, as the table needs a history in any case.
    bool needsHistory = false;
    for (const WriteSifHistFlags flag : flags) {
        separator = SeparatorOf(HIST_SPACE, HIST_TAB, HIST_COMMA, flag, separator);
        // Must come before the general branch at the end of the chain, which would set these two
        // switches to true and so leave the columns on.
        if (flag == HIST_NO_A || flag == HIST_NO_KI)
            on[flag] = false;
        else if (flag == HIST_DARWIN)
            darwin = true;
        else if (flag == HIST_ONE_DOF)
            needsHistory = true;
        else if (flag == HIST_ALL_NODES)
            needsHistory = false;
        else if (flag >= 0 && flag <= HIST_ONE_DOF)
            on[flag] = true;
    }
    // Without a history, DARWIN alone goes through, DARWIN with ONE_DOF throws 195, and so does
    // any call without DARWIN. Past the DARWIN return below, sifPathData is therefore known to be
    // set.
    if (!sifPathData && (!darwin || needsHistory))
        throw ExceptionBase(195, String());
    if (darwin) {
        WriteDarwinFiles(fileName, geometryName);
        return;
    }
    SaveFileWhole(fileName, SifHistoryTable(*sifPathData, on, separator));
}

std::string Z3DCore::SifHistoryTable(const ZTools::SifPath& history, const bool* on, char separator)
{
    // The history tells which data it carries; a column appears only when it is both switched on
    // and carried, so a requested column can be missing without an error.
    const bool distances = history.flags & SifPath::NORMALIZED_COORD;
    const bool coordinates = history.flags & SifPath::CARTESIAN_COORD;
    // The first entry decides for the whole table how many K values there are. Later entries may
    // hold fewer: the rows write 0 for a missing value, so the columns stay aligned.
    const int kCount = history.entries.Count() > 0 ? history.entries[0].k_values.Count() : 0;
    const int kBits[3] = {SifPath::K_I, SifPath::K_II, SifPath::K_III};
    bool aColumn[3] = {on[HIST_NO_KI], on[HIST_KII], on[HIST_KIII]};
    bool bColumn[3] = {on[HIST_KIb], on[HIST_KIIb], on[HIST_KIIIb]};
    // The "a" columns take the first K value of an entry and the "b" columns the second. With one
    // K value per entry, KII and KIIb both switched on and K_II carried, only "KII_a" is written.
    for (int c = 0; c < 3; ++c) {
        aColumn[c] = aColumn[c] && (history.flags & kBits[c]) && kCount >= 1;
        bColumn[c] = bColumn[c] && (history.flags & kBits[c]) && kCount >= 2;
    }
    const bool aDistance = distances && on[HIST_NO_A];
    const bool normalized = distances && on[HIST_NORM_COORD];
    const bool coordColumns = coordinates && on[HIST_COORD];

    std::ostringstream out;
    bool first = true;
    // The separator depends on what was already written on the line, not on a particular column,
    // so the line never begins with one whichever columns are off.
    auto name = [&](const char* text) {
        if (!first)
            out << separator;
        out << text;
        first = false;
    };
    if (aDistance)
        name("a");
    const char* const aNames[3] = {"KI_a", "KII_a", "KIII_a"};
    const char* const bNames[3] = {"KI_b", "KII_b", "KIII_b"};
    for (int c = 0; c < 3; ++c)
        if (aColumn[c])
            name(aNames[c]);
    for (int c = 0; c < 3; ++c)
        if (bColumn[c])
            name(bNames[c]);
    if (normalized)
        name("norm_crd");
    if (coordColumns)
        for (const char* text : {"Crd_x", "Crd_y", "Crd_z"})
            name(text);
    out << "\n";
    // An empty history gives the header line alone. The return also protects the access to the
    // first entry just below.
    if (history.entries.Count() == 0)
        return out.str();

    // The length at the first entry: its distance from the start point if there is one, else the
    // given start length, else 0.
    double a = history.has_start_point    ? history.start_point.Distance(history.entries[0].point)
               : history.has_start_length ? history.start_length
                                          : 0.0;
    // The length grows by the straight distance between neighbouring points: a start length of 0.5
    // and points at x = 0, 0.1 and 0.3 give 0.5, 0.6 and 0.8.
    for (int i = 0; i < history.entries.Count(); ++i) {
        const SifPath::SifEntry& entry = history.entries[i];
        if (i > 0)
            a += history.entries[i - 1].point.Distance(entry.point);
        // Reset for each row, as the header and the previous row leave it false and the row would
        // then begin with a separator.
        first = true;
        auto value = [&](double number) {
            if (!first)
                out << separator;
            out << number;
            first = false;
        };
        if (aDistance)
            value(a);
        for (int c = 0; c < 3; ++c)
            if (aColumn[c])
                value(entry.k_values.Count() > 0 ? entry.k_values[0][c] : 0.0);
        for (int c = 0; c < 3; ++c)
            if (bColumn[c])
                value(entry.k_values.Count() > 1 ? entry.k_values[1][c] : 0.0);
        // From the length through the K values to the coordinates, the order and the conditions
        // repeat those of the header; changing one side alone would shift values under wrong
        // names.
        if (normalized)
            value(entry.coord);
        if (coordColumns) {
            value(entry.point.x);
            value(entry.point.y);
            value(entry.point.z);
        }
        out << "\n";
    }
    return out.str();
}

} // namespace ZCore
