// The writers of what a crack-growth analysis produced: the growth history,
// fatigue life tables, the K values of one load event along a front, the
// growth parameters of a front and the growth-rate table.
#include "core/Z3DCore.h"

#include "core/EventKs.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "growth/loading/EventCycle.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/GrowthTable.h"
#include "growth/loading/LoadEvent.h"
#include "growth/loading/StepIntegrator.h"
#include "growth/step/ComputeGrowth.h"
#include "growth/step/SifHistCalc.h"
#include "growth/step/SifHistParams.h"
#include "records/CrackGrowthData.h"
#include "records/CrackGrowthRate.h"
#include "records/GrowthParams.h"
#include "records/LoadStepList.h"
#include "records/LoadStepMap.h"
#include "records/SifPath.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/StreamedSaves.h"
#include "transforms/ModelMaterials.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

namespace ZCore {

namespace {

// Several callers pass the result to the logger as a format string, so a translation has to keep
// the conversions such as %d of the English text, in the same order.
const char* WriterText(const char* text)
{
    return ZTools::TextCatalog::Instance().TranslateC(text);
}

/// The crack step an index names (negative: from the end); -1 when none.
int StepIndex(const ZTools::CrackGrowthData& data, int step)
{
    const int count = data.steps.Count();
    // With 5 steps, -1 gives 4 and -5 gives 0; -6 gives -1 and 5 stays 5, and the range test below
    // turns both into -1.
    const int index = step < 0 ? count + step : step;
    return index >= 0 && index < count ? index : -1;
}

/// The front of a crack step an index names (negative: from the end); null when none.
const ZTools::CrackFront* FrontOf(const ZTools::CrackGrowthData& data, int step, int front)
{
    const int s = StepIndex(data, step);
    if (s < 0)
        return nullptr;
    const ZTools::List<ZTools::CrackFront>& fronts = data.steps[s].fronts;
    const int f = front < 0 ? fronts.Count() + front : front;
    // The pointer goes into the list held by `data`, so it holds no longer than that list stays
    // unchanged. Callers subtract the address of the first front from it to get the front's index
    // back.
    return f >= 0 && f < fronts.Count() ? &fronts[f] : nullptr;
}

// AddFlagWords indexes this table by the flag's value, so the order here has to follow the values
// of WriteFatigueFlags. A new word also needs the count of 13 passed in WriteFatigueData raised.
const char* const kFatigueWords[] = {"SPACE",   "TAB",     "COMMA",   "CYCLES", "TIME", "SIFS", "SEQUENCE",
                                     "STEPS",   "SURFACE", "PATH",    "KMAX",   "KMIN", "DK"};

/// The growth-data flag words by bit, from SPACE (0x1) to REVERSE (0x4000).
const char* const kGrowthWords[] = {"SPACE", "TAB", "COMMA", "KMAX", "KMIN", "DK",   "KEQ",    "KSTAT",
                                    "KHOLD", "KTH", "R",     "TEMP", "CRD",  "AXES", "REVERSE"};

/// The result-table flag words by bit.
const char* const kSifWords[] = {"SPACE", "TAB",     "COMMA",     "KI",        "KII",       "KIII",
                                 "J",     "T",       "TEMP",      "CRD",       "AXES",      "ANGLE",
                                 "DIR",   "REVERSE", "EXT",       "FULL_STEP", "ALL_STEPS", "GI",
                                 "GII",   "GIII",    "COD",       "CSD",       "CTD",       "DCCRD",
                                 "MODULI", "ALL_SUBS", "NO_LABELS", "UNITS",   "DARWIN"};

/// The word of a single-bit flag value; empty for anything else.
const char* BitWord(const char* const* words, int count, int value)
{
    // With kGrowthWords, 0x8 is bit 3 and gives KMAX; 0x18 has two bits set, equals no single
    // shift and falls through to the empty word, as 0 does.
    for (int bit = 0; bit < count; ++bit)
        if (value == (1 << bit))
            return words[bit];
    return "";
}

/// One table row: the values joined by the separator, then a line end.
void WriteRow(std::ostream& out, const std::vector<double>& row, char sep)
{
    for (std::size_t c = 0; c < row.size(); ++c) {
        // The separator goes before each value but the first, so a row has none at its end; an
        // empty row still gives its line end.
        if (c > 0)
            out << sep;
        out << row[c];
    }
    out << '\n';
}

/// Records a flag list, when it is not empty, as its words: by value, or
/// by bit for single-bit flag values.
template <class Flag>
void AddFlagWords(Recorder& recorder, const ZTools::List<Flag>& flags, const char* const* words, int count,
                  bool bits)
{
    // An empty list leaves the "flags" entry out of the record altogether.
    if (flags.Count() == 0)
        return;
    ZTools::List<ZTools::String> names;
    // A flag without a word still adds an empty string, so the recorded list keeps the length and
    // order of the given one. Value 3 is CYCLES when read by value, while by bit the same place in
    // a table needs the value 8.
    for (const Flag flag : flags)
        names.Append(bits ? BitWord(words, count, flag) : flag >= 0 && flag < count ? words[flag] : "");
    recorder.AddStringList("flags", names);
}

/// Records the crack step when the growth data holds it.
void AddExistingStep(Recorder& recorder, const ZTools::CrackGrowthData* data, int step)
{
    // The step is tested as given, not resolved through StepIndex, so a negative step counted from
    // the end is left out of the record too.
    if (data && step >= 0 && step < data->steps.Count())
        recorder.AddInt("step", step);
}

/// One form of the cycles or time table (crack step, surface or path length
/// in the first column); `amount` gives the value of integration record i.
/// `lengths`, when given, holds the surface or path length at every crack
/// step from `firstStep` on.
template <class Amount>
void WriteLifeTable(std::ostream& out, char sep, const char* firstColumn, const char* stepName,
                    const char* totalName, const ZTools::List<double>& lengths,
                    const ZTools::List<ZTools::IntegrationData>& records, Amount amount, bool byLength,
                    int firstStep)
{
    out << firstColumn << sep << stepName << sep << totalName << '\n';
    if (byLength) {
        // Length k lies on crack step firstStep + k: the first carries
        // nothing yet, every later one the interval that reached it, so each
        // length stands beside the cycles it took to reach it and the rows
        // end on the totals of the steps the lengths run through.
        if (lengths.Count() == 0) {
            // With no lengths the table is still valid: a header and a single row of zeros.
            out << 0 << sep << 0 << sep << 0 << '\n';
            return;
        }
        // The call inside decltype is not evaluated, so this works with an empty record list too;
        // it gives the total the type that `amount` returns, starting at zero.
        decltype(amount(records[0])) total{};
        for (int k = 0; k < lengths.Count(); ++k) {
            // Zeroed for every length, so one beyond the last record shows a step of 0 and repeats
            // the total instead of adding the previous step again.
            decltype(total) step{};
            // Record r covers the growth from crack step r to r + 1. With firstStep 2, length 1
            // lies on crack step 3 and takes records[2]; the intervals before step 2 are not in
            // the total. firstStep must not be negative, or r could fall below 0.
            const int r = firstStep + k - 1;
            if (k > 0 && r < records.Count())
                step = amount(records[r]);
            total += step;
            out << lengths[k] << sep << step << sep << total << '\n';
        }
        return;
    }
    // Crack step 0 has grown nothing yet, so record i goes on row i + 1. Records of 100 and 50
    // cycles give the rows 0 0 0, 1 100 100 and 2 50 150.
    out << 0 << sep << 0 << sep << 0 << '\n';
    decltype(amount(records[0])) total{};
    for (int i = 0; i < records.Count(); ++i) {
        const auto step = amount(records[i]);
        total += step;
        out << i + 1 << sep << step << sep << total << '\n';
    }
}

} // namespace

// The call is recorded before its state is checked, so a call that then throws for lack of results
// is in the record as well. The file is opened after that check, so such a call does not reach
// Open.
void Z3DCore::WriteCrackData(const ZTools::String& fileName)
{
    const Recorder::Operation recorded(recorder);
    RefuseFileTargets({FileTarget {"file_name", fileName}});
    ZTools::Logger::Instance().Info("Write Crack Data File (%s)", fileName.CStr());
    if (recording) {
        recorder.Begin("WriteCrackData");
        recorder.AddString("file_name", fileName);
        recorder.Write();
    }
    if (!(stateFlags & Results))
        throw ExceptionBase(145, ZTools::String());
    StreamedSaves table;
    std::ostream& out = table.Open(fileName);
    // Each part is written when it is present, the history before the parameters; with neither,
    // nothing is streamed before the commit.
    if (growthData)
        growthData->Write(out);
    if (growthParams)
        growthParams->Write(out, ZTools::String());
    // Commit comes after the last output, here and on each path of the other writers that returns
    // once the table is open. An exception while writing leaves the function without it.
    table.Commit();
}

// The last crack step stands for the whole history: its first front's first point must carry K
// values. Earlier steps and other fronts are not looked at, so true does not promise K values
// everywhere.
bool Z3DCore::GrowthDataHasSifs() const
{
    if (!growthData || growthData->steps.Count() == 0)
        return false;
    const ZTools::CrackStep& last = growthData->steps[-1];
    // The order of the tests matters: each one makes sure that the element indexed by the next
    // exists.
    return last.fronts.Count() > 0 && last.fronts[0].points.Count() > 0 &&
           (last.fronts[0].points[0].presence & ZTools::FrontPoint::HAS_KS) != 0;
}

// Writes up to four tables one after another into one file: cycles, time, K range and K sequence.
// The two life tables share one integration of the history, the two K tables one evaluation of the
// load events at the chosen front.
void Z3DCore::WriteFatigueData(const ZTools::String& fileName, const ZTools::List<WriteFatigueFlags>& flags,
                               int step, int front, int point, const ZTools::GrowthParams& params,
                               const ZTools::SifPathParams& pathParams)
{
    const Recorder::Operation recorded(recorder);
    RefuseFileTargets({FileTarget {"file_name", fileName}});
    ZTools::Logger::Instance().Info("Write Fatigue Data File (%s)", fileName.CStr());
    if (recording) {
        recorder.Begin("WriteFatigueData");
        recorder.AddString("file_name", fileName);
        // These flags are plain consecutive values and not bits, hence the lookup by value, unlike
        // in the other writers.
        AddFlagWords(recorder, flags, kFatigueWords, 13, false);
        if (step > 0)
            recorder.AddInt("step", step);
        if (front > 0)
            recorder.AddInt("front", front);
        if (point > 0)
            recorder.AddInt("point", point);
        RecordGrowthParams(params);
        RecordSifPathParams(pathParams);
        recorder.Write();
    }
    if (!GrowthDataHasSifs())
        throw ExceptionBase(192, ZTools::String());

    // Tab unless a flag says otherwise, where WriteGrowthData starts from a space. When several
    // separator flags are given, the last one counts.
    char sep = '\t';
    bool cycles = false;
    bool time = false;
    bool sifs = false;
    bool sequence = false;
    bool steps = false;
    bool surface = false;
    bool path = false;
    for (WriteFatigueFlags flag : flags) {
        switch (flag) {
        case FAT_SPACE:
            sep = ' ';
            break;
        case FAT_TAB:
            sep = '\t';
            break;
        case FAT_COMMA:
            sep = ',';
            break;
        case FAT_CYCLES:
            cycles = true;
            break;
        case FAT_TIME:
            time = true;
            break;
        case FAT_SIFS:
            sifs = true;
            break;
        case FAT_SEQUENCE:
            sequence = true;
            break;
        case FAT_STEPS:
            steps = true;
            break;
        case FAT_SURFACE:
            surface = true;
            break;
        case FAT_PATH:
            path = true;
            break;
        default:
            break;
        }
    }
    StreamedSaves table;
    std::ostream& out = table.Open(fileName);

    // A copy, because a missing load step map is filled in below and the caller's parameters must
    // stay as given.
    ZTools::GrowthParams integrated(params);
    if (!integrated.loadStepMap) {
        ZTools::LoadStepMap fallback;
        // The new map is an object of its own held by `integrated`, so it does not depend on
        // `fallback`, which ends with this block.
        integrated.loadStepMap = std::make_unique<ZTools::LoadStepMap>(growthData->LoadStepMapOr(0, fallback));
    }
    std::unique_ptr<ZTools::ModelMaterials> materials = MakeModelMaterials();
    ZTools::StepIntegrationContext context;
    // The context takes plain pointers, so the growth data, `integrated` and `materials` have to
    // stay alive and in place until the integration and the length lookup are done.
    context.growth = growthData.get();
    context.params = &integrated;
    context.materials = materials.get();
    context.maxDepth = -1.0;
    ZTools::List<ZTools::IntegrationData> records;
    // The integration runs when a life table was asked for; otherwise `records` stays empty and
    // the K tables do without it.
    if (cycles || time) {
        // A user growth model whose rate hook is not called integrates a rate of 0.
        ZTools::WarnUncalledRateHooks(integrated);
        context.Integrate(0, 0.075, 0.925, records, nullptr);
    }

    // The first form that applies: STEPS, SURFACE, PATH, else steps.
    const bool bySurface = !steps && surface;
    // STEPS beats SURFACE and SURFACE beats PATH, whatever the order of the flags. With none of
    // the three, both switches are false and the crack step form is written.
    const bool byPath = !steps && !surface && path;
    ZTools::List<double> lengths;
    bool lifeTables = cycles || time;
    if (bySurface && lifeTables) {
        // n records join n + 1 crack steps. With 3 records and 6 lengths the last two lengths are
        // dropped and 4 remain, so no row shows a length the integration did not get to.
        if (context.SurfaceLengths(front, lengths)) {
            // One row per crack step the integration reached.
            while (lengths.Count() > records.Count() + 1)
                lengths.RemoveLast();
        } else {
            ZTools::Logger::Instance().Warning(
                WriterText("Surface length table not written: front %d is missing, or has no end coordinates, "
                           "in a crack step of the history"),
                front);
            // Drops both the cycles and the time table; the K tables further down are still
            // written.
            lifeTables = false;
        }
    } else if (byPath) {
        std::unique_ptr<ZTools::SifPath> sifPath = ZTools::ComputeSifPath(*growthData, pathParams);
        // Without a path or entries `lengths` stays empty, and WriteLifeTable then writes its
        // single row of zeros.
        if (sifPath && sifPath->entries.Count() > 0) {
            double length = 0.0;
            // Length at the first path entry: the given start length, or the straight distance
            // from the given start point to that entry; for other start types it stays 0.
            if (pathParams.start_type == ZTools::SifPathStartType::LENGTH)
                length = pathParams.start_length;
            else if (pathParams.start_type == ZTools::SifPathStartType::POINT)
                length = (sifPath->entries[0].point - pathParams.start_point).Length();
            for (int i = 0; i < sifPath->entries.Count(); ++i) {
                // Adds the straight distance between neighbouring entries. Starting at 1 with
                // entries 3 and then 4 apart, the lengths are 1, 4 and 8.
                if (i > 0)
                    length += (sifPath->entries[i].point - sifPath->entries[i - 1].point).Length();
                lengths.Append(length);
            }
        }
    }
    const char* first = bySurface ? "Surface_Len" : byPath ? "Path_Len" : "Crack_Step";
    // A path may begin at a later crack step, so its lengths have to be matched to the records
    // from there. A negative start step counts as 0, which keeps the record index in
    // WriteLifeTable from going negative; the other forms begin at step 0.
    const int firstStep = byPath ? std::max(0, pathParams.start_step) : 0;
    if (cycles && lifeTables)
        WriteLifeTable(out, sep, first, "Step_Cycles", "Total_Cycles", lengths, records,
                       [](const ZTools::IntegrationData& r) { return r.cycles; }, bySurface || byPath, firstStep);
    if (time && lifeTables)
        WriteLifeTable(out, sep, first, "Step_Time", "Total_Time", lengths, records,
                       [](const ZTools::IntegrationData& r) { return r.time; }, bySurface || byPath, firstStep);

    const ZTools::CrackFront* crackFront = FrontOf(*growthData, step, front);
    if ((sifs || sequence) && crackFront) {
        // A front was found, so the step is known to exist and this cannot be -1.
        const int stepIndex = StepIndex(*growthData, step);
        // `front` may be negative, counted from the end, while EventKs is given the plain index;
        // the distance from the first front gives it. This relies on the list keeping its fronts
        // side by side in memory.
        const int frontIndex = static_cast<int>(crackFront - &growthData->steps[stepIndex].fronts[0]);
        // Indexed by load event, then front point, then column: 0 is the normalized position, 1 is
        // Kmax and 2 is Kmin.
        const std::vector<std::vector<std::vector<double>>> eventRows =
            EventKs(*growthData, integrated, stepIndex, frontIndex, materials.get(), displayUnits);
        if (sifs) {
            if (eventRows.size() == 1) {
                out << "NCoord" << sep << "Kmax" << sep << "Kmin" << sep << "Krange" << '\n';
                for (const std::vector<double>& row : eventRows[0])
                    out << row[0] << sep << row[1] << sep << row[2] << sep << row[1] - row[2] << '\n';
            } else {
                // One K range per point exists only for a schedule of one event.
                ZTools::Logger::Instance().Warning(
                    WriterText("K range table not written: the load schedule has %d load events, it needs one "
                               "(WriteGrowthData writes the K of each event)"),
                    static_cast<int>(eventRows.size()));
            }
        }
        if (sequence) {
            ZTools::List<double> kmins;
            ZTools::List<double> kmaxs;
            // Unlike step and front, a negative point is not counted from the end. A point outside
            // the front leaves both lists empty, and the table below is then just its header.
            if (point >= 0 && point < crackFront->points.Count()) {
                for (const auto& rows : eventRows) {
                    kmaxs.Append(rows[point][1]);
                    kmins.Append(rows[point][2]);
                }
            }
            // A single event is written without the Load_Step column; otherwise the events are
            // numbered from 1 in the order of `eventRows`.
            if (kmins.Count() == 1) {
                out << "Kmin" << sep << "Kmax" << '\n' << kmins[0] << sep << kmaxs[0] << '\n';
            } else {
                out << "Load_Step" << sep << "Kmin" << sep << "Kmax" << '\n';
                for (int i = 0; i < kmins.Count(); ++i)
                    out << i + 1 << sep << kmins[i] << sep << kmaxs[i] << '\n';
            }
        }
    } else if (sifs || sequence) {
        // The numbers are shown as the caller gave them, so a negative step or front appears
        // negative in the message.
        ZTools::Logger::Instance().Warning(WriterText("No front %d in step %d"), front, step);
    }
    table.Commit();
}

// Writes the growth table of one load event along one front. An unknown event or front is a
// warning and not an error: the table is committed with no header and no rows.
void Z3DCore::WriteGrowthData(const ZTools::String& fileName, int step, int front, int event,
                              const ZTools::List<WriteGrowthFlags>& flags, const ZTools::GrowthParams& params)
{
    const Recorder::Operation recorded(recorder);
    RefuseFileTargets({FileTarget {"file_name", fileName}});
    ZTools::Logger::Instance().Info("Write Growth File (%s)", fileName.CStr());
    if (recording) {
        recorder.Begin("WriteGrowthData");
        recorder.AddString("file_name", fileName);
        AddExistingStep(recorder, growthData.get(), step);
        if (front > 0)
            recorder.AddInt("front", front);
        if (event > 0)
            recorder.AddInt("event", event);
        AddFlagWords(recorder, flags, kGrowthWords, 15, true);
        RecordGrowthParams(params);
        recorder.Write();
    }
    if (!GrowthDataHasSifs())
        throw ExceptionBase(192, ZTools::String());

    char sep = ' ';
    // The separator flags are kept out of this mask, which goes to the header and the rows alike
    // so that their columns agree. The flags for KMAX (0x8) and DK (0x20) give 0x28.
    int columns = 0;
    for (WriteGrowthFlags flag : flags) {
        if (flag == GD_SPACE)
            sep = ' ';
        else if (flag == GD_TAB)
            sep = '\t';
        else if (flag == GD_COMMA)
            sep = ',';
        else
            columns |= flag;
    }
    StreamedSaves table;
    std::ostream& out = table.Open(fileName);

    // The growth parameters' schedule is generated over a copy: the caller's
    // record stays as given.
    ZTools::GrowthParams working(params);
    // Null when the parameters carry no schedule or one of another type; `found` then stays null
    // and the call ends with the warning about the event.
    auto* schedule = dynamic_cast<ZTools::FatigueLoadSchedule*>(working.loadSchedule.get());
    const ZTools::LoadEvent* found = nullptr;
    if (schedule) {
        // `event` is compared with the number paired with each event, not with its place in the
        // list. Should a number occur twice, the last one is taken.
        for (const auto& entry : schedule->ListEvents())
            if (entry.first == event)
                found = entry.second;
    }
    const ZTools::CrackFront* crackFront = FrontOf(*growthData, step, front);
    // The event is reported first, so when both are missing the log names the event alone.
    if (!found || !crackFront) {
        if (!found)
            ZTools::Logger::Instance().Warning(WriterText("No event %d in list"), event);
        else
            ZTools::Logger::Instance().Warning(WriterText("No front %d in step %d"), front, step);
        table.Commit();
        return;
    }
    const int stepIndex = StepIndex(*growthData, step);
    const int frontIndex = static_cast<int>(crackFront - &growthData->steps[stepIndex].fronts[0]);

    std::unique_ptr<ZTools::ModelMaterials> materials = MakeModelMaterials();
    // `found` and `schedule` point at what `working` owns, so `working` must outlive this call.
    const std::vector<std::vector<double>> rows =
        ZTools::GrowthTableRows(*found, *schedule, stepIndex, frontIndex, *growthData, working, materials.get(),
                                displayUnits, static_cast<std::uint32_t>(columns));
    ZTools::WriteGrowthTable(out, ZTools::GrowthTableHeader(static_cast<std::uint32_t>(columns)), rows, sep);
    table.Commit();
}

// Writes one row per front point, built from column groups that the flags switch on. A missing
// step or front gives a warning and a committed table without header or rows.
void Z3DCore::WriteGrowthParams(const ZTools::String& fileName, int step, int frontId,
                                const ZTools::List<WriteSifFlags>& flags)
{
    const Recorder::Operation recorded(recorder);
    RefuseFileTargets({FileTarget {"file_name", fileName}});
    ZTools::Logger::Instance().Info("Write Growth Params File (%s)", fileName.CStr());
    if (recording) {
        recorder.Begin("WriteGrowthParams");
        recorder.AddString("file_name", fileName);
        AddExistingStep(recorder, growthData.get(), step);
        if (frontId > 0)
            recorder.AddInt("front_id", frontId);
        AddFlagWords(recorder, flags, kSifWords, 29, true);
        recorder.Write();
    }
    if (!GrowthDataHasSifs())
        throw ExceptionBase(192, ZTools::String());
    char sep = ' ';
    const int word = TableFlagWord(flags, sep);
    StreamedSaves table;
    std::ostream& out = table.Open(fileName);
    // FrontOf would give null for such a step too; testing it here gives the log a message about
    // the step instead of one about the front. Negative steps pass on and are counted from the
    // end.
    if (step >= growthData->steps.Count()) {
        ZTools::Logger::Instance().Warning(WriterText("Step %d exceeds number of steps"), step);
        table.Commit();
        return;
    }
    const ZTools::CrackFront* found = FrontOf(*growthData, step, frontId);
    if (!found) {
        ZTools::Logger::Instance().Warning(WriterText("No front %d in step %d"), frontId, step);
        table.Commit();
        return;
    }
    // A copy of the points, so reversing them leaves the growth data untouched.
    ZTools::List<ZTools::FrontPoint> points = found->points;
    if (word & SIF_REVERSE) {
        ZTools::List<ZTools::FrontPoint> reversed;
        for (int i = points.Count() - 1; i >= 0; --i) {
            reversed.Append(points[i]);
            // Turning the order alone would make the positions fall. Mirrored, 0, 0.25 and 1
            // become 0, 0.75 and 1 and rise again. Angles, extensions and axes stay as they are.
            reversed[-1].NPos = 1.0 - reversed[-1].NPos;
        }
        points = reversed;
    }

    std::vector<std::vector<std::string>> groups;
    // The groups come in this fixed order, whatever the order of the flags, and the rows below
    // test the same bits in the same order. A change to a group has to be made in both places or
    // the names no longer stand over their values. Each group repeats NPos: CRD with DIR makes 8
    // columns.
    if (word & SIF_ANGLE)
        groups.push_back({"NPos", "Angle"});
    if (word & SIF_EXT)
        groups.push_back({"NPos", "Extension"});
    if (word & SIF_CRD)
        groups.push_back({"NPos", "Crd-x", "Crd-y", "Crd-z"});
    if (word & SIF_AXES)
        groups.push_back({"NPos", "e1-x", "e1-y", "e1-z", "e2-x", "e2-y", "e2-z", "e3-x", "e3-y", "e3-z"});
    if (word & SIF_DIR)
        groups.push_back({"NPos", "Prop-x", "Prop-y", "Prop-z"});
    bool firstValue = true;
    for (const auto& group : groups)
        for (const std::string& name : group) {
            // The flag runs on across the groups, so the separator also stands between the last
            // name of one group and the first of the next. With no group chosen the header is an
            // empty line.
            if (!firstValue)
                out << sep;
            out << name;
            firstValue = false;
        }
    out << '\n';
    for (const ZTools::FrontPoint& p : points) {
        std::vector<double> row;
        // Appends the three components to the row of the current point; the row is new for each
        // point.
        auto add3 = [&row](const ZTools::Trivex& v) { row.insert(row.end(), {v.x, v.y, v.z}); };
        if (word & SIF_ANGLE)
            row.insert(row.end(), {p.NPos, p.KAng});
        if (word & SIF_EXT)
            row.insert(row.end(), {p.NPos, p.Ext});
        if (word & SIF_CRD) {
            row.push_back(p.NPos);
            add3(p.Coord);
        }
        if (word & SIF_AXES) {
            row.push_back(p.NPos);
            // The header names nine components, e1 to e3, so the axes have to come in that order.
            for (const ZTools::Trivex& axis : p.Axes)
                add3(axis);
        }
        if (word & SIF_DIR) {
            row.push_back(p.NPos);
            // The direction is the first axis turned by KAng towards the second, with the angle in
            // radians as std::cos and std::sin take it: 0 gives the first axis, a quarter turn the
            // second. It has unit length when the two axes are perpendicular unit vectors.
            add3(p.Axes[0] * std::cos(p.KAng) + p.Axes[1] * std::sin(p.KAng));
        }
        WriteRow(out, row, sep);
    }
    table.Commit();
}

// Checks what the rate table needs and leaves the writing to WriteGrowthRateTable. Missing or
// unsuitable parameters do not throw: the message goes to the log and to the error stream, and the
// call returns without starting the table.
void Z3DCore::WriteGrowthRateFile(const ZTools::String& fileName, int step)
{
    const Recorder::Operation recorded(recorder);
    RefuseFileTargets({FileTarget {"file_name", fileName}});
    ZTools::Logger::Instance().Info("WriteGrowthRateFile");
    if (recording) {
        recorder.Begin("WriteGrowthRateFile");
        if (!fileName.IsEmpty())
            recorder.AddString("file_name", fileName);
        // Step 0 is recorded here, while a negative step is left out of the record but still
        // passed on below.
        if (step >= 0)
            recorder.AddInt("step", step);
        recorder.Write();
    }
    if (!growthParams) {
        const char* text = WriterText("Set growth parameters before using CheckGrowthStatus");
        ZTools::Logger::Instance().Warning("%s", text);
        std::cerr << text << std::endl;
        return;
    }
    // The growth type can be read because the test above has already returned when there are no
    // parameters.
    if (growthParams->growthType != ZTools::GrowthParams::SUBCRITICAL) {
        const char* text = WriterText("Growth rate file only available for subcritical growth");
        ZTools::Logger::Instance().Warning("%s", text);
        std::cerr << text << std::endl;
        return;
    }
    WriteGrowthRateTable(fileName, step);
}

} // namespace ZCore
