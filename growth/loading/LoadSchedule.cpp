/*
 * Fills load-pair schedules from two text forms and writes them out for an outside life code.
 * ReadMission lets PairMissionReader collect pairs and outside steps and then has NumberSteps give
 * out positions, while Read takes positions straight from the text. Both build a separate schedule
 * and assign it last, so an exception on the way leaves the target unchanged. Steps in pairs made
 * from a mission are zero-based, whereas step records made from one are one-based.
 */
#include "growth/loading/LoadSchedule.h"

#include "base/ExceptBase.h"
#include "base/NumberText.h"
#include "growth/loading/MissionFile.h"

#include <algorithm>

namespace ZTools {

namespace {

using PairError = LoadSchedule::FormatException;

// Throws a format error located at the iterator's current line. Because it never returns, callers
// can use the fields right after their check without an else branch.
[[noreturn]] void FailPairSchedule(const FileIterator& in, const char* reason)
{
    PairError error;
    error.LocateAt(in);
    error.Explain(reason);
    throw error;
}

// Builds the pairs and outside steps of a load-pair schedule.
class PairMissionReader : public MissionReader {
public:
    // Keeps a reference and appends to it directly, so the schedule must outlive the reader.
    explicit PairMissionReader(LoadSchedule& schedule) : schedule(schedule) {}

protected:
    // Opens a new pair with only its first half set. Mission steps count from 1 and pair steps
    // from 0, so step 3 is stored as 2.
    void PairFirst(const MissionLine& line) override
    {
        LoadSchedule::LoadPair pair;
        pair.firstStep = line.step - 1;
        pair.firstScale = line.scale;
        pair.firstTempMult = line.tempMult;
        schedule.pairs.Append(pair);
    }
    void PairSecond(const MissionLine& line) override
    {
        // Completes the pair that PairFirst appended last, so a PairFirst call must come before
        // this one.
        LoadSchedule::LoadPair& pair = schedule.pairs[-1];
        pair.secondStep = line.step - 1;
        pair.secondScale = line.scale;
        pair.secondTempMult = line.tempMult;
    }
    void ResidualStep(const MissionLine& line) override { schedule.residualSteps.Append(Outside(line)); }
    void HcfStep(const MissionLine& line) override { schedule.hcfSteps.Append(Outside(line)); }
    [[noreturn]] void Fail(const FileIterator& in, const char* reason) override { FailPairSchedule(in, reason); }

private:
    // Keeps the one-based step of the line, unlike the pairs. The position is left for
    // NumberSteps, and the single stress file serves as both model and results file.
    static LoadSchedule::StepData Outside(const MissionLine& line)
    {
        LoadSchedule::StepData step;
        step.step = line.step;
        step.scale = line.scale;
        step.tempMult = line.tempMult;
        step.modelFile = line.stressFile;
        step.resultsFile = line.stressFile;
        return step;
    }

    LoadSchedule& schedule;
};

// Advances to a count line "keyword n"; n, or a format error.
int PairCountLine(FileIterator& in, const char* keyword)
{
    in.Next();
    // The field count is tested before Field(1) is used; the keyword must match exactly, colon
    // included.
    if (!in.More() || in.Peek() < 2 || in.Field(0) != keyword)
        FailPairSchedule(in, "expected a count line");
    // For "NUM_PAIRS: 3" this is 3. Zero or a negative number makes the callers' loops run no
    // times.
    return LeadingInt(in.Field(1));
}

// Reads one count line and then exactly that many step lines, appending to whatever the list
// already holds.
void ReadStepLines(FileIterator& in, const char* keyword, List<LoadSchedule::StepData>& steps)
{
    const int count = PairCountLine(in, keyword);
    for (int i = 0; i < count; ++i) {
        in.Next();
        if (!in.More() || in.Peek() < 4)
            FailPairSchedule(in, "a step line needs 4 values");
        LoadSchedule::StepData step;
        step.step = LeadingInt(in.Field(0));
        step.position = LeadingInt(in.Field(1));
        step.scale = LeadingDouble(in.Field(2));
        step.tempMult = LeadingDouble(in.Field(3));
        // File names are optional and come as a pair; with 4 or 5 values both stay unset.
        if (in.Peek() >= 6) {
            step.modelFile = in.Field(4);
            step.resultsFile = in.Field(5);
        }
        steps.Append(step);
    }
}

void WriteStepLines(std::ostream& out, const char* keyword, const List<LoadSchedule::StepData>& steps)
{
    out << keyword << String::Format(" %d\n", steps.Count()).CStr();
    for (const LoadSchedule::StepData& step : steps) {
        out << String::Format("%d %d ", step.step, step.position).CStr() << RoundTripText(step.scale).CStr() << ' '
            << RoundTripText(step.tempMult).CStr();
        // Names are written only when both exist, since a lone name would give 5 values, which
        // ReadStepLines takes as a line without files.
        if (!step.modelFile.IsEmpty() && !step.resultsFile.IsEmpty())
            out << ' ' << step.modelFile.CStr() << "  " << step.resultsFile.CStr();
        out << '\n';
    }
}

void StepPositions(const List<LoadSchedule::StepData>& steps, List<int>& positions)
{
    // The caller's old content is dropped; the positions follow in the order of the steps.
    positions.Clear();
    for (const LoadSchedule::StepData& step : steps)
        positions.Append(step.position);
}

void StepFiles(const List<LoadSchedule::StepData>& steps, int index, String& modelFile, String& resultsFile)
{
    // The index is a zero-based place in the list, not a step number or position. The check comes
    // before either output is touched.
    if (index < 0 || index >= steps.Count())
        throw LookupError(String::Format("load schedule: no step %d", index));
    modelFile = steps[index].modelFile;
    resultsFile = steps[index].resultsFile;
}

} // namespace

void LoadSchedule::ReadMission(std::istream& in, const String& fileName)
{
    LoadSchedule read = *this;
    read.pairs.Clear();
    FileIterator lines(in, fileName);
    PairMissionReader reader(read);
    reader.ReadMission(lines);
    // Must follow the complete read, because the positions depend on the highest step in any pair
    // and on the number of residual steps.
    read.NumberSteps();
    *this = read;
}

// Service steps carry positions 1 to n + 1; residual and high-cycle steps
// continue after the service steps' zero-based range 0 to n, which is what
// the load-step writer of the outside life code expects.
void LoadSchedule::NumberSteps()
{
    // Starting at -1 makes an empty pair list add no service steps and lets residual positions
    // begin at 0. With 4 as the highest pair step, service steps 1 to 5 are added, two residual
    // steps get positions 5 and 6, and the first high-cycle step gets 7.
    int last = -1;
    for (const LoadPair& pair : pairs)
        last = std::max({last, pair.firstStep, pair.secondStep});
    for (int k = 1; k <= last + 1; ++k) {
        StepData step;
        step.step = k;
        step.position = k;
        serviceSteps.Append(step);
    }
    for (int i = 0; i < residualSteps.Count(); ++i)
        residualSteps[i].position = last + 1 + i;
    for (int i = 0; i < hcfSteps.Count(); ++i)
        hcfSteps[i].position = last + 1 + residualSteps.Count() + i;
}

void LoadSchedule::Read(FileIterator& in)
{
    // Starts from an empty schedule, so a successful read replaces the old pairs and all three
    // step lists.
    LoadSchedule read;
    read.ReadSection(in);
    *this = read;
}

void LoadSchedule::ReadSection(FileIterator& in)
{
    in.Next();
    // The heading is optional: the text may also begin directly at the "(" line.
    if (in.More() && in.Field(0) == "LOAD_SCHEDULE")
        in.Next();
    in.Next();   // "("
    if (!in.More() || in.Peek() < 2 || in.Field(0) != "VERSION:")
        FailPairSchedule(in, "expected VERSION: with a number");
    if (LeadingInt(in.Field(1)) != 1) {
        // A version other than 1 has its own exception type, so callers can tell it from malformed
        // text.
        VersionException error;
        error.LocateAt(in);
        error.Explain("only version 1 is read");
        throw error;
    }
    const int count = PairCountLine(in, "NUM_PAIRS:");
    for (int i = 0; i < count; ++i) {
        in.Next();
        if (!in.More() || in.Peek() < 7)
            FailPairSchedule(in, "a pair line needs 7 values");
        LoadPair pair;
        // Steps are stored as written, without the shift by one that mission lines get. The order
        // is both steps, both scales, both temperature multipliers, then the count; values past
        // the seventh are ignored.
        pair.firstStep = LeadingInt(in.Field(0));
        pair.secondStep = LeadingInt(in.Field(1));
        pair.firstScale = LeadingDouble(in.Field(2));
        pair.secondScale = LeadingDouble(in.Field(3));
        pair.firstTempMult = LeadingDouble(in.Field(4));
        pair.secondTempMult = LeadingDouble(in.Field(5));
        pair.count = LeadingInt(in.Field(6));
        pairs.Append(pair);
    }
    // The three blocks must come in this order, and an empty one still needs its count line with
    // 0.
    ReadStepLines(in, "NUM_SERVICE:", serviceSteps);
    ReadStepLines(in, "NUM_RESIDUAL:", residualSteps);
    ReadStepLines(in, "NUM_HCF:", hcfSteps);
    in.Next();
    if (!in.More() || in.Peek() != 1 || in.Field(0) != ")")
        FailPairSchedule(in, "expected the closing line \")\"");
}

// ReadSection does not take this text back: the heading differs from the one it skips, and the two
// steps of a pair are in the opposite order. Pair steps are written as stored, with no shift.
void LoadSchedule::WriteSequence(std::ostream& out) const
{
    out << "MISSION_SEQUENCE\n(\nVERSION: 1\n";
    out << String::Format("NUM_PAIRS: %d\n", pairs.Count()).CStr();
    // The outside life code reads a pair's second step first.
    for (const LoadPair& pair : pairs) {
        out << String::Format("%d %d ", pair.secondStep, pair.firstStep).CStr() << RoundTripText(pair.firstScale).CStr()
            << ' ' << RoundTripText(pair.secondScale).CStr() << ' ' << RoundTripText(pair.firstTempMult).CStr() << ' '
            << RoundTripText(pair.secondTempMult).CStr() << String::Format(" %d\n", pair.count).CStr();
    }
    WriteStepLines(out, "NUM_SERVICE:", serviceSteps);
    WriteStepLines(out, "NUM_RESIDUAL:", residualSteps);
    WriteStepLines(out, "NUM_HCF:", hcfSteps);
    out << ")\n";
}

void LoadSchedule::ServicePositions(List<int>& positions) const
{
    StepPositions(serviceSteps, positions);
}

void LoadSchedule::ResidualPositions(List<int>& positions) const
{
    StepPositions(residualSteps, positions);
}

void LoadSchedule::HcfPositions(List<int>& positions) const
{
    StepPositions(hcfSteps, positions);
}

void LoadSchedule::ResidualFiles(int index, String& modelFile, String& resultsFile) const
{
    StepFiles(residualSteps, index, modelFile, resultsFile);
}

// The index starts at 0 within the high-cycle list, although positions continue after the residual
// steps; a step at position 7 can have index 0.
void LoadSchedule::HcfFiles(int index, String& modelFile, String& resultsFile) const
{
    StepFiles(hcfSteps, index, modelFile, resultsFile);
}

} // namespace ZTools
