/*
 * Holds a list of load-step items, converts it to and from text, and combines per-result data of a
 * crack-front point over the items. Before combining, Resolve turns the items into pairs of result
 * index and item index through a LoadStepMap; the pairs are kept and reused by the later sums. K
 * and crystal vectors are scaled and added, while temperatures are averaged. PointLoadData answers
 * for one step at a time without the list, and both ways can blend a point with its neighbour.
 */
#include "records/LoadStepList.h"

#include "base/Logger.h"
#include "base/NumberText.h"
#include "base/ReadAllOrNothing.h"
#include "base/TextCatalog.h"
#include "records/HouseFormat.h"
#include "records/LoadStepMap.h"
#include "records/SolverWords.h"

#include <cstring>

using ZTools::FileIterator;
using ZTools::List;
using ZTools::String;

namespace ZTools {

namespace {

constexpr int kLoadStepDigits = 15;

struct SubStepWord {
    int code;
    const char* word;
};

// Read in both directions, by SubStepName and SubStepCode. A code without a word here travels as a
// plain number.
const SubStepWord kSubStepWords[] = {
    {LoadStepList::SUB_NONE, "NONE"}, {LoadStepList::SUB_FINAL, "FINAL"},
    {LoadStepList::SUB_ALL, "ALL"},   {LoadStepList::SUB_MAX, "MAX"},
};

// The fields of the current line, as a list.
List<String> CurrentFields(FileIterator& in)
{
    List<String> fields;
    for (int i = 0; i < in.Peek(); ++i)
        fields.Append(in.Field(i));
    return fields;
}

// Sets a non-default temperature multiplier and offset back to 1 and 0, with
// a warning: the program keeps no temperature adjustment per item.
void ResetItemTemperature(LoadStepList::LoadStepItem& item)
{
    // The defaults return early so that an ordinary item causes no warning.
    if (item.tempMult == 1.0 && item.tempOffset == 0.0)
        return;
    item.tempMult = 1.0;
    item.tempOffset = 0.0;
    ZTools::Logger::Instance().Warning(
        "%s", ZTools::TextCatalog::Instance().TranslateC("Temperature multiplier and offset reset to 1.0 and 0.0"));
}

[[noreturn]] void FailAtLine(int index)
{
    // The list index counts from 0 and the reported line from 1. There is no file name, since the
    // lines come from memory.
    LoadStepList::FormatError error;
    error.Locate(String(), index + 1);
    throw error;
}

const Trivex kMissingK(PointStepData::MissingK, PointStepData::MissingK, PointStepData::MissingK);

Trivex KOfSet(const PointStepData& data, int index)
{
    // A missing list or an index outside it, such as the -1 of MapResultIndex, gives a default
    // vector and not an error.
    if (data.kValues == nullptr || index < 0 || index >= data.kValues->Count())
        return Trivex();
    return (*data.kValues)[index];
}

// K0 + (K1 - K0) x, or the sentinel vector when either side has no K.
Trivex BlendK(const Trivex& k0, const Trivex& k1, double x)
{
    // The sentinel must be caught before blending, or it would mix with a real K into a number
    // that no longer equals the sentinel. Testing x is enough for kMissingK, which has it in all
    // three components.
    if (k0.x == PointStepData::MissingK || k1.x == PointStepData::MissingK)
        return kMissingK;
    return k0 + (k1 - k0) * x;
}

Vec4D VectorOfSet(const List<Vec4D>& vectors, int index)
{
    if (index < 0 || index >= vectors.Count())
        return Vec4D();
    return vectors[index];
}

Vec4D BlendVectors(const Vec4D& v0, const Vec4D& v1, double x)
{
    Vec4D blend;
    for (int c = 0; c < 4; ++c)
        blend.v[c] = v0.v[c] + (v1.v[c] - v0.v[c]) * x;
    return blend;
}

// The map has no result set for a step below 1 (an outside step).
int MapResultIndex(LoadStepMap* map, int step, int subStep)
{
    // The -1 is no valid index; KOfSet and VectorOfSet turn it into a default vector.
    return map != nullptr && step >= 1 ? map->ResultIndex(step, subStep) : -1;
}

int MapFinalIndex(LoadStepMap* map, int step)
{
    return map != nullptr && step >= 1 ? map->StepResultIndex(step) : -1;
}

} // namespace

String LoadStepList::SubStepName(int code)
{
    for (const SubStepWord& entry : kSubStepWords) {
        if (entry.code == code)
            return entry.word;
    }
    // Codes outside the table are written as digits, which SubStepCode turns back into the same
    // number.
    return String::Format("%d", code);
}

int LoadStepList::SubStepCode(const char* word)
{
    // The comparison is case-sensitive; a word that is not in the table is parsed as a number.
    for (const SubStepWord& entry : kSubStepWords) {
        if (std::strcmp(entry.word, word) == 0)
            return entry.code;
    }
    return ZTools::LeadingInt(word);
}

String LoadStepList::SolverName(int code)
{
    const char* word = SolverWord(code);
    return word != nullptr ? word : "UNKNOWN";
}

int LoadStepList::SolverCode(const char* word)
{
    return SolverCodeOfWord(word);
}

LoadStepList& LoadStepList::operator=(const LoadStepList& other)
{
    if (this != &other) {
        items = other.items;
        // The pairs are a cache and are not copied; the next sum with a map at hand resolves them
        // again for the new items.
        resolved.Clear();
    }
    return *this;
}

void LoadStepList::Clear()
{
    items.Clear();
    resolved.Clear();
}

String LoadStepList::LoadStepItem::FormatLine() const
{
    HouseFormat::Line line("");
    line.Add(step).Add(SubStepName(subStep));
    line.AddReal(scale, kLoadStepDigits).AddReal(tempMult, kLoadStepDigits).AddReal(tempOffset, kLoadStepDigits);
    // The model reference is optional, so an item has five fields or ten. FromFields tells the two
    // forms apart by their number.
    if (!modelFile.IsEmpty()) {
        line.Add(SolverName(solver)).Add(modelFile).Add(resultsFile);
        line.Add(resultStep).Add(resultIncrement);
    }
    // Add puts a blank before each value, so the text starts with one; the + 1 drops it. The step
    // is added in every case, so that first character exists.
    return String(line.Text().c_str() + 1);
}

LoadStepList::LoadStepItem LoadStepList::LoadStepItem::FromFields(const List<String>& fields, int start)
{
    const int count = fields.Count() - start;
    // Throws without a position, because the fields alone do not tell which line they came from.
    if (count < 5)
        throw FormatError();
    LoadStepItem item(ZTools::LeadingInt(fields[start]), SubStepCode(fields[start + 1]),
                      ZTools::LeadingDouble(fields[start + 2]), ZTools::LeadingDouble(fields[start + 3]),
                      ZTools::LeadingDouble(fields[start + 4]));
    // Five to eight fields make an item without a model reference, and those after the fifth are
    // ignored. Nine are refused as an incomplete reference, and from ten on the reference is read.
    if (count < 9)
        return item;
    if (count < 10)
        throw FormatError();
    item.solver = SolverCodeOfWord(fields[start + 5]);
    item.modelFile = fields[start + 6];
    item.resultsFile = fields[start + 7];
    item.resultStep = ZTools::LeadingInt(fields[start + 8]);
    item.resultIncrement = ZTools::LeadingInt(fields[start + 9]);
    return item;
}

List<String> LoadStepList::FormatLines() const
{
    List<String> lines;
    if (items.Count() == 0) {
        // The keyword tells the reader the form: no items, one item on the keyword line itself, or
        // a count followed by one line per item.
        lines.Append("NO_LOAD_STEPS:");
    } else if (items.Count() == 1) {
        lines.Append(String("ONE_STEP: ") + items[0].FormatLine());
    } else {
        lines.Append(String::Format("NUM_STEPS: %d", items.Count()));
        for (int i = 0; i < items.Count(); ++i)
            lines.Append(items[i].FormatLine());
    }
    return lines;
}

void LoadStepList::Write(std::ostream& out, const String& prefix) const
{
    const List<String> lines = FormatLines();
    for (int i = 0; i < lines.Count(); ++i)
        out << prefix.CStr() << lines[i].CStr() << '\n';
}

void LoadStepList::Read(FileIterator& in)
{
    ZTools::ReadAllOrNothing(*this, [&in](LoadStepList& read) { read.ReadInPlace(in); });
}

void LoadStepList::ReadInPlace(FileIterator& in)
{
    // Pairs resolved for the old items would point at the new ones.
    Clear();
    in.Next();
    if (!in.More())
        HouseFormat::Fail<FormatError>(in);
    const String keyword = in.Field(0);
    if (keyword == "ONE_STEP:") {
        // Starts at field 1 to pass over the keyword; the item lines under "NUM_STEPS:" have none
        // and start at 0.
        items.Append(LoadStepItem::FromFields(CurrentFields(in), 1));
    } else if (keyword == "NUM_STEPS:" && in.Peek() >= 2) {
        // The iterator is left on the last item line, and a count of zero or less reads no items.
        const int count = ZTools::LeadingInt(in.Field(1));
        for (int i = 0; i < count; ++i) {
            in.Next();
            if (!in.More())
                HouseFormat::Fail<FormatError>(in);
            items.Append(LoadStepItem::FromFields(CurrentFields(in), 0));
        }
    } else if (keyword != "NO_LOAD_STEPS:") {
        HouseFormat::Fail<FormatError>(in);
    }
    for (int i = 0; i < items.Count(); ++i)
        ResetItemTemperature(items[i]);
}

void LoadStepList::ReadLines(const List<String>& lines, int& index)
{
    // Works on a copy, so the caller's index moves only after a successful read. It ends on the
    // last line used, not one past it: with "NUM_STEPS: 2" at index 4, it becomes 6.
    int at = index;
    ZTools::ReadAllOrNothing(*this, [&lines, &at](LoadStepList& read) { read.ReadLinesInPlace(lines, at); });
    index = at;
}

void LoadStepList::ReadLinesInPlace(const List<String>& lines, int& index)
{
    Clear();
    if (index < 0 || index >= lines.Count())
        FailAtLine(index);
    const List<String> fields = lines[index].Split(' ');
    const String keyword = fields.Count() > 0 ? fields[0] : String();
    if (keyword == "NO_LOAD_STEPS:")
        return;
    if (keyword == "ONE_STEP:") {
        // The same limits as in FromFields, less one field for the keyword. Testing them here lets
        // the error carry the line number.
        if (fields.Count() - 1 < 5 || fields.Count() - 1 == 9)
            FailAtLine(index);
        items.Append(LoadStepItem::FromFields(fields, 1));
    } else if (keyword == "NUM_STEPS:" && fields.Count() >= 2) {
        const int count = ZTools::LeadingInt(fields[1]);
        for (int i = 0; i < count; ++i) {
            // Reports the line after the last one, where the missing item should have stood.
            if (index + 1 >= lines.Count())
                FailAtLine(index + 1);
            ++index;
            const List<String> itemFields = lines[index].Split(' ');
            if (itemFields.Count() < 5 || itemFields.Count() == 9)
                FailAtLine(index);
            items.Append(LoadStepItem::FromFields(itemFields, 0));
        }
    } else {
        FailAtLine(index);
    }
    if (items.Count() > 0)
        ResetItemTemperature(items[-1]);
}

void LoadStepList::Resolve(LoadStepMap& map)
{
    // Builds the pairs from nothing each time, so a second call does not double them. If the map
    // puts the final result of step 1 at 0 and the results of step 2 at 1 to 3, the items "1
    // FINAL" and "2 ALL" give (0,0), (1,1), (2,1), (3,1).
    resolved.Clear();
    for (int i = 0; i < items.Count(); ++i) {
        const LoadStepItem& item = items[i];
        // An outside step keeps its negative number until the schedule's
        // outside steps are numbered; the map has no result set for it.
        if (item.step < 1)
            continue;
        if (item.subStep == SUB_NONE || item.subStep == SUB_FINAL) {
            resolved.Append(UPair<int>{map.StepResultIndex(item.step), i});
        } else if (item.subStep == SUB_ALL) {
            UPair<int> range;
            // A step beyond those the map counts has no range to ask for, so it is given the
            // single index of StepResultIndex.
            if (item.step <= map.NumLoadSteps()) {
                range = map.ResultIndexRange(item.step);
            } else {
                range.first = map.StepResultIndex(item.step);
                range.second = range.first;
            }
            // Both ends of the range are included.
            for (int r = range.first; r <= range.second; ++r)
                resolved.Append(UPair<int>{r, i});
        } else {
            // SUB_MAX and plain sub-step numbers go to the map as they are.
            resolved.Append(UPair<int>{map.ResultIndex(item.step, item.subStep), i});
        }
    }
}

bool LoadStepList::EnsureResolved(LoadStepMap* map)
{
    // Existing pairs are kept whatever map is passed, so call Resolve after changing the items or
    // turning to another map. With no items, or only steps below 1, the list stays empty and the
    // result is false.
    if (resolved.Count() == 0 && map != nullptr)
        Resolve(*map);
    return resolved.Count() > 0;
}

Trivex LoadStepList::SumKAt(const List<Trivex>& kValues, LoadStepMap& map)
{
    Trivex sum;
    if (!EnsureResolved(&map))
        return sum;
    for (const UPair<int>& pair : resolved) {
        // A result index outside the list adds a default vector.
        const Trivex k = pair.first >= 0 && pair.first < kValues.Count() ? kValues[pair.first] : Trivex();
        sum += k * items[pair.second].scale;
    }
    return sum;
}

Trivex LoadStepList::SumK(double x, const PointLoadData& point)
{
    Trivex sum;
    if (!EnsureResolved(point.stepMap))
        return sum;
    for (const UPair<int>& pair : resolved) {
        Trivex k = KOfSet(point, pair.first);
        // The blend comes before the scale: K_I of 10 here and 20 at the neighbour with x = 0.25
        // give 12.5, and a scale of 2 makes that 25. The same result index serves both points, so
        // both must number their results alike.
        if (point.interpolate)
            k = BlendK(k, KOfSet(point.next, pair.first), x);
        sum += k * items[pair.second].scale;
    }
    return sum;
}

Vec4D LoadStepList::SumCrystal(double x, const PointLoadData& point, bool second)
{
    Vec4D sum;
    if (!EnsureResolved(point.stepMap))
        return sum;
    // The flag picks the same set at this point and at its neighbour, so A is never blended with
    // B.
    const List<Vec4D>& current = second ? point.crystalB : point.crystalA;
    const List<Vec4D>& next = second ? point.next.crystalB : point.next.crystalA;
    for (const UPair<int>& pair : resolved) {
        Vec4D v = VectorOfSet(current, pair.first);
        if (point.interpolate)
            v = BlendVectors(v, VectorOfSet(next, pair.first), x);
        const double scale = items[pair.second].scale;
        for (int c = 0; c < 4; ++c)
            sum.v[c] += scale * v.v[c];
    }
    return sum;
}

Vec4D LoadStepList::SumCrystalA(double x, const PointLoadData& point)
{
    return SumCrystal(x, point, false);
}

Vec4D LoadStepList::SumCrystalB(double x, const PointLoadData& point)
{
    return SumCrystal(x, point, true);
}

double LoadStepList::Temperature(const List<double>& temperatures, LoadStepMap& map)
{
    // Serves both as the mark of an absent temperature in the input and as the answer when nothing
    // can be averaged.
    constexpr double kNoTemperature = -1000.0;
    if (!EnsureResolved(&map))
        return kNoTemperature;
    double sum = 0.0;
    int count = 0;
    for (const UPair<int>& pair : resolved) {
        // Skipped results are not counted either, so they do not pull the mean down.
        if (pair.first < 0 || pair.first >= temperatures.Count() || temperatures[pair.first] == kNoTemperature)
            continue;
        const LoadStepItem& item = items[pair.second];
        sum += item.tempMult * temperatures[pair.first] + item.tempOffset;
        ++count;
    }
    // A mean over results, not over items: an ALL item with three results weighs three times as
    // much as a FINAL item. Temperatures of 100 and 200 with multiplier 1 and offset 0 give 150.
    return count > 0 ? sum / count : kNoTemperature;
}

Trivex PointLoadData::K(int step, int subStep, double x) const
{
    // Unlike the sums, this applies no scale and looks the step up anew on every call. Without
    // interpolation x has no effect.
    const Trivex k0 = KOfSet(*this, MapResultIndex(stepMap, step, subStep));
    if (!interpolate)
        return k0;
    // The neighbour's index comes from its own map, so the two points may number their results
    // differently.
    return BlendK(k0, KOfSet(next, MapResultIndex(next.stepMap, step, subStep)), x);
}

Trivex PointLoadData::KFinal(int step, double x) const
{
    // Differs from K only in asking the map for the step's own result index instead of that of a
    // sub-step.
    const Trivex k0 = KOfSet(*this, MapFinalIndex(stepMap, step));
    if (!interpolate)
        return k0;
    return BlendK(k0, KOfSet(next, MapFinalIndex(next.stepMap, step)), x);
}

Vec4D PointLoadData::CrystalA(int step, int subStep, double x) const
{
    const Vec4D v0 = VectorOfSet(crystalA, MapResultIndex(stepMap, step, subStep));
    if (!interpolate)
        return v0;
    // x = 0 gives this point's vector and x = 1 the neighbour's.
    return BlendVectors(v0, VectorOfSet(next.crystalA, MapResultIndex(next.stepMap, step, subStep)), x);
}

Vec4D PointLoadData::CrystalB(int step, int subStep, double x) const
{
    const Vec4D v0 = VectorOfSet(crystalB, MapResultIndex(stepMap, step, subStep));
    if (!interpolate)
        return v0;
    return BlendVectors(v0, VectorOfSet(next.crystalB, MapResultIndex(next.stepMap, step, subStep)), x);
}

Vec4D PointLoadData::PointPair(double x) const
{
    return interpolate ? BlendVectors(pointPair, next.pointPair, x) : pointPair;
}

bool LoadStepList::operator==(const LoadStepList& other) const
{
    // Items are compared pairwise, so their order matters, and the reals must match exactly. The
    // resolved pairs take no part: a resolved list can equal an unresolved one.
    if (items.Count() != other.items.Count())
        return false;
    for (int i = 0; i < items.Count(); ++i) {
        const LoadStepItem& a = items[i];
        const LoadStepItem& b = other.items[i];
        if (a.step != b.step || a.subStep != b.subStep || a.scale != b.scale || a.tempMult != b.tempMult
            || a.tempOffset != b.tempOffset || a.modelFile != b.modelFile || a.resultsFile != b.resultsFile
            || a.resultStep != b.resultStep || a.resultIncrement != b.resultIncrement)
            return false;
    }
    return true;
}

} // namespace ZTools
