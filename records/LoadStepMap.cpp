/*
 * Keeps the load steps of a model as parallel lists of sub-step ranges and flags, and numbers
 * their result sets consecutively from 0. The numbering is a cache: methods that change the steps
 * mark it stale, and the index lookups rebuild it on their next call, which is why those lookups
 * are not const. Labels and external traction records sit in dictionaries keyed by the step
 * number, so they have to be renumbered when a step is removed. The map is stored in two text
 * forms, a bracketed block read through a file iterator and a plain list of lines, which share the
 * entry formats for labels and records.
 */
#include "records/LoadStepMap.h"

#include "base/Assert.h"
#include "base/Logger.h"
#include "base/NumberText.h"
#include "base/ReadAllOrNothing.h"
#include "base/TextCatalog.h"

using ZTools::HouseFormat::Fail;
using ZTools::LeadingInt;
using ZTools::Dict;
using ZTools::FileIterator;
using ZTools::List;
using ZTools::String;
using ZTools::UPair;

namespace ZTools {

namespace {

// A label entry: the step and the label (empty labels are not written, since
// a line of the step alone would not read back).
String LabelEntryText(int step, const String& label)
{
    return String::Format("%d ", step) + label;
}

// A traction record entry; file names with blanks, or empty ones, are quoted so
// that the entry keeps its eight fields.
String CftEntryText(int step, const LoadStepCFTInfo& info)
{
    HouseFormat::Line line("");
    line.Append(String::Format("%d", step)).Add(info.modelType);
    line.Add(HouseFormat::QuoteField(info.meshFile)).Add(HouseFormat::QuoteField(info.stressFile));
    line.Add(info.extStep).Add(info.extSubStep).Add(info.modal ? 1 : 0).Add(info.secondSubStep);
    return String(line.Text().c_str());
}

// Called for a step number past the end; the caller then goes on with a substitute result set
// instead of failing.
void WarnStepBeyondMap(int step, int count)
{
    ZTools::Logger::Instance().Warning(
        ZTools::TextCatalog::Instance().TranslateC("Load step ID %d exceeds number of load steps %d"), step, count);
}

} // namespace

// Numbers the result sets in step order, and within a step in sub-step order. A step whose range
// ends in -1 has no sub-steps and gets one result set under the key (step, 0). For the ranges
// (-1,-1), (1,3), (-1,-1) the keys (1,0), (2,1), (2,2), (2,3), (3,0) get the indices 0 to 4, and
// the count is 5. The dictionary and the list are filled together, so that each is the inverse of
// the other.
void LoadStepMap::Rebuild()
{
    resultIndex_.Clear();
    resultSets_.Clear();
    int count = 0;
    for (int k = 1; k <= subRanges_.Count(); ++k) {
        const UPair<int>& range = subRanges_[k - 1];
        if (range.second == -1) {
            resultIndex_.Set(UPair<int>{k, 0}, count++);
            resultSets_.Append(StepDesc{k, 0});
            continue;
        }
        for (int j = range.first; j <= range.second; ++j) {
            resultIndex_.Set(UPair<int>{k, j}, count++);
            resultSets_.Append(StepDesc{k, j});
        }
    }
    resultSetCount_ = count;
    stale_ = false;
}

void LoadStepMap::EnsureIndex()
{
    if (stale_)
        Rebuild();
}

// A step without sub-steps counts as 1, matching the single result set that Rebuild gives it; a
// range of 1 to 3 counts as 3. The step must exist.
int LoadStepMap::NumSubSteps(int step) const
{
    ZASSERT(StepExists(step));
    const UPair<int>& range = subRanges_[step - 1];
    return range.second == -1 ? 1 : range.second - range.first + 1;
}

int LoadStepMap::NumResultSets()
{
    EnsureIndex();
    return resultSetCount_;
}

// Tells two cases apart: a step that does not exist gives (0, 0), while one that EnsureSteps or
// AddTractionStep has added without sub-steps gives (-1, -1).
UPair<int> LoadStepMap::SubStepRange(int step) const
{
    return StepExists(step) ? subRanges_[step - 1] : UPair<int>{0, 0};
}

int LoadStepMap::StepResultIndex(int step)
{
    EnsureIndex();
    // Load steps count from 1: below that there is no result set.
    if (step < 1)
        return -1;
    // A step past the end is answered with the last result set of step 1. In a map without steps
    // there is nothing to fall back on, so 0 is returned although no result set has that index.
    if (step > NumLoadSteps()) {
        WarnStepBeyondMap(step, NumLoadSteps());
        if (NumLoadSteps() == 0)
            return 0;
        step = 1;
    }
    const int last = subRanges_[step - 1].second;
    // Rebuild stores a step without sub-steps under sub-step 0, so the -1 of the range must not be
    // used as the key.
    if (last < 0)
        return resultIndex_.Get(UPair<int>{step, 0});
    const int* index = resultIndex_.Find(UPair<int>{step, last});
    return index ? *index : 0;
}

// An unknown sub-step is not an error: the lookup falls back to the step's last result set. With
// the ranges (-1,-1), (1,3), (-1,-1), the pair (2, 2) gives 2, (2, 9) gives 3, the index of (2,
// 3), and (7, 2) warns and gives 0, the result set of step 1.
int LoadStepMap::ResultIndex(int step, int subStep)
{
    EnsureIndex();
    if (step > NumLoadSteps())
        return StepResultIndex(step);
    // Sub-step -1 stands for no particular sub-step and means the last one.
    if (subStep == -1)
        return StepResultIndex(step);
    const int* index = resultIndex_.Find(UPair<int>{step, subStep});
    return index ? *index : StepResultIndex(step);
}

// First and last index of the step's result sets, both inclusive. Two lookups are enough because
// Rebuild numbers the sub-steps of one step without gaps: a step 2 with range 1 to 3 behind a
// single-result step 1 gives (1, 3).
UPair<int> LoadStepMap::ResultIndexRange(int step)
{
    ZASSERT(StepExists(step));
    const UPair<int> range = subRanges_[step - 1];
    if (range.second == -1) {
        const int index = StepResultIndex(step);
        return {index, index};
    }
    return {ResultIndex(step, range.first), ResultIndex(step, range.second)};
}

// The reverse of ResultIndex. An index outside the numbering gives (-1, -1); a step without
// sub-steps comes back with sub-step 0, not -1.
LoadStepMap::StepDesc LoadStepMap::ResultSetStep(int index)
{
    EnsureIndex();
    if (index < 0 || index >= resultSetCount_)
        return {-1, -1};
    return resultSets_[index];
}

List<UPair<int>> LoadStepMap::ResultSets()
{
    EnsureIndex();
    List<UPair<int>> sets;
    for (const StepDesc& desc : resultSets_)
        sets.Append(UPair<int>{desc.step, desc.subStep});
    return sets;
}

String LoadStepMap::Label(int step) const
{
    const String* label = labels_.Find(step);
    return label ? *label : String();
}

// The step need not exist yet, as labels are kept apart from the step lists. An empty text stays
// in the dictionary but is left out when the map is written.
void LoadStepMap::SetLabel(int step, const String& text)
{
    labels_.Set(step, text);
}

// Tests for a last sub-step above 0, so both -1 and a range of 0 to 0 count as having none.
bool LoadStepMap::HasSubSteps(int step) const
{
    return StepExists(step) && subRanges_[step - 1].second > 0;
}

bool LoadStepMap::HasCft(int step) const
{
    return (Flags(step) & CFT_STEP) != 0;
}

bool LoadStepMap::IsPending(int step) const
{
    return (Flags(step) & PENDING) != 0;
}

// A step that does not exist has no flags, which lets HasCft and IsPending answer false for it
// without a check of their own.
int LoadStepMap::Flags(int step) const
{
    return StepExists(step) ? stepFlags_[step - 1] : 0;
}

// The range and flag lists must grow together, since both are indexed by step - 1. The numbering
// is not marked stale here, so each caller has to see to that; the readers rely on ClearAll having
// done it.
void LoadStepMap::AppendRange(int first, int last, int flags)
{
    subRanges_.Append(UPair<int>{first, last});
    stepFlags_.Append(flags);
}

void LoadStepMap::EnsureSteps(int n)
{
    if (NumLoadSteps() >= n)
        return;
    while (NumLoadSteps() < n)
        AppendRange(-1, -1, FROM_MODEL);
    stale_ = true;
}

// Creates the step and any missing ones before it, then widens its range upwards. The range holds
// only its two ends: after sub-steps 2 and 5 it is 2 to 5, and Rebuild gives it four result sets.
void LoadStepMap::AddSubStep(int step, int subStep)
{
    EnsureSteps(step);
    ZASSERT(StepExists(step));
    UPair<int>& range = subRanges_[step - 1];
    // First sub-step of a step that had none: it becomes both ends of the range.
    if (range.first == -1) {
        range = {subStep, subStep};
        stale_ = true;
    } else if (subStep > range.second) {
        range.second = subStep;
        stale_ = true;
    }
}

void LoadStepMap::FlagCftStep(int step)
{
    ZASSERT(StepExists(step));
    stepFlags_[step - 1] |= CFT_STEP;
    stale_ = true;
}

// Leaves the numbering valid, because Rebuild looks at the ranges and not at the flags.
// AddTractionStep later takes the step over if it is still the last one.
void LoadStepMap::SetPending(int step)
{
    if (StepExists(step))
        stepFlags_[step - 1] |= PENDING;
}

// Only files the record under the step number; the callers set the matching flags.
void LoadStepMap::StoreCft(int step, int modelType, const String& meshFile, const String& stressFile, int extStep,
                           int extSubStep, bool modal, int secondSubStep)
{
    LoadStepCFTInfo info;
    info.loadStep = step;
    info.modelType = modelType;
    info.meshFile = meshFile;
    info.stressFile = stressFile;
    info.extStep = extStep;
    info.extSubStep = extSubStep;
    info.modal = modal;
    info.secondSubStep = secondSubStep;
    externalCft_.Set(step, info);
}

// Turns an existing step into an external traction step. Unlike AddCftLoadStep it keeps the step's
// sub-step range and adds to the flags already there.
void LoadStepMap::SetExternalCft(int step, int modelType, const String& meshFile, const String& stressFile,
                                 int extStep, int extSubStep, bool modal, int secondSubStep)
{
    ZASSERT(StepExists(step));
    stepFlags_[step - 1] |= CFT_STEP | EXTERNAL_CFT | (modal ? MODAL : 0);
    StoreCft(step, modelType, meshFile, stressFile, extStep, extSubStep, modal, secondSubStep);
    stale_ = true;
}

// Takes over a pending last step or appends one, with the given flags.
int LoadStepMap::AddTractionStep(int flags)
{
    // Index -1 is the last element. Only the last step is looked at, so a pending step further up
    // is left alone. The flags are replaced as a whole, which also ends the pending state. With
    // four steps, the result is 4 if step 4 was pending and 5 otherwise.
    if (NumLoadSteps() > 0 && (stepFlags_[-1] & PENDING)) {
        subRanges_[-1] = {-1, -1};
        stepFlags_[-1] = flags;
    } else {
        AppendRange(-1, -1, flags);
    }
    stale_ = true;
    return NumLoadSteps();
}

int LoadStepMap::AddTractionLoadStep()
{
    return AddTractionStep(CFT_STEP);
}

// The step number is known only after AddTractionStep has reused or appended a step, so the record
// must be stored second.
int LoadStepMap::AddCftLoadStep(int modelType, const String& meshFile, const String& stressFile, int extStep,
                                int extSubStep, bool modal, int secondSubStep)
{
    const int step = AddTractionStep(CFT_STEP | EXTERNAL_CFT | (modal ? MODAL : 0));
    StoreCft(step, modelType, meshFile, stressFile, extStep, extSubStep, modal, secondSubStep);
    return step;
}

void LoadStepMap::RemoveStep(int step)
{
    ZASSERT(StepExists(step));
    subRanges_.RemoveAt(step - 1);
    stepFlags_.RemoveAt(step - 1);
    // Later steps move down by one, and their labels and records with them.
    Dict<int, String> labels;
    // The entries go into a new dictionary, so that a shifted key cannot collide with an entry not
    // yet moved. Removing step 2 drops its label and turns the keys 3 and 4 into 2 and 3.
    for (auto entry : labels_) {
        if (entry.key != step)
            labels.Set(entry.key > step ? entry.key - 1 : entry.key, entry.value);
    }
    labels_ = labels;
    Dict<int, LoadStepCFTInfo> records;
    for (auto entry : externalCft_) {
        if (entry.key == step)
            continue;
        LoadStepCFTInfo info = entry.value;
        const int newKey = entry.key > step ? entry.key - 1 : entry.key;
        // The number inside the record follows the key only where the two agreed before; a record
        // filled by ReadCftEntry does not have it set from the text.
        if (info.loadStep == entry.key)
            info.loadStep = newKey;
        records.Set(newKey, info);
    }
    externalCft_ = records;
    stale_ = true;
}

// Lists the records in step order. A step needs both the traction flag and a record, so steps made
// by AddTractionLoadStep alone do not appear, nor do records of steps outside the map.
List<LoadStepCFTInfo> LoadStepMap::CftSteps() const
{
    List<LoadStepCFTInfo> steps;
    for (int step = 1; step <= NumLoadSteps(); ++step) {
        const LoadStepCFTInfo* info = externalCft_.Find(step);
        if (!(stepFlags_[step - 1] & CFT_STEP) || !info)
            continue;
        steps.Append(*info);
        // The key is the authority on the step number, since ReadCftEntry leaves the number in the
        // record unset.
        steps[-1].loadStep = step;
    }
    return steps;
}

// Marks the numbering stale even though it is emptied here, because the readers append steps right
// after this call without marking it themselves.
void LoadStepMap::ClearAll()
{
    resultIndex_.Clear();
    resultSets_.Clear();
    resultSetCount_ = 0;
    subRanges_.Clear();
    stepFlags_.Clear();
    labels_.Clear();
    externalCft_.Clear();
    stale_ = true;
}

// The label was split into words along with the line, so it is joined again from the second field
// on.
void LoadStepMap::ReadLabelEntry(const List<String>& fields)
{
    List<String> words;
    for (int i = 1; i < fields.Count(); ++i)
        words.Append(fields[i]);
    labels_.Set(LeadingInt(fields[0]), String::Join(words, ' '));
}

// An entry of 6 fields has no modal flag and no second sub-step.
void LoadStepMap::ReadCftEntry(const List<String>& fields)
{
    LoadStepCFTInfo info;
    info.modelType = LeadingInt(fields[1]);
    info.meshFile = fields[2];
    info.stressFile = fields[3];
    info.extStep = LeadingInt(fields[4]);
    info.extSubStep = LeadingInt(fields[5]);
    // The two trailing fields come only as a pair; both readers reject an entry of exactly 7
    // fields before it gets here.
    if (fields.Count() >= 8) {
        info.modal = LeadingInt(fields[6]) != 0;
        info.secondSubStep = LeadingInt(fields[7]);
    }
    externalCft_.Set(LeadingInt(fields[0]), info);
}

// ReadInPlace clears its target and then fills it line by line, so a throw on the way would leave
// it half-read. It therefore works on the map handed to it by ReadAllOrNothing and not directly on
// this one.
void LoadStepMap::Read(FileIterator& in)
{
    ZTools::ReadAllOrNothing(*this, [&in](LoadStepMap& read) { read.ReadInPlace(in); });
}

void LoadStepMap::ReadInPlace(FileIterator& in)
{
    ClearAll();
    HouseFormat::NextLine<FormatError>(in);
    HouseFormat::ExpectKeyword<FormatError>(in, "LOAD_STEP_MAP", 1);
    HouseFormat::NextLine<FormatError>(in);   // "("
    HouseFormat::NextLine<FormatError>(in);
    HouseFormat::ExpectKeyword<FormatError>(in, "VERSION:", 2);
    // Accepts any version up to and including 1; Write puts out 1.
    if (ZTools::LeadingDouble(in.Field(1)) > 1.0)
        Fail<VersionError>(in);

    HouseFormat::NextLine<FormatError>(in);
    // The older keyword has two values per step, the last sub-step and the flags, and its ranges
    // start at 0. The newer one has three: first, last and flags. "3 0" under MAX_SUB: thus reads
    // as the range 0 to 3 with flags 0.
    const bool legacy = in.Peek() >= 1 && in.Field(0) == "MAX_SUB:";
    HouseFormat::ExpectKeyword<FormatError>(in, legacy ? "MAX_SUB:" : "SUB_RANGE:", 2);
    const int n = LeadingInt(in.Field(1));
    // Write leaves out the line of values when there are no steps, so reading one here would
    // swallow the next section.
    if (n > 0) {
        HouseFormat::NextLine<FormatError>(in);
        const int perStep = legacy ? 2 : 3;
        // All steps share one line in this form. The product is taken in 64 bits, as three times a
        // large count from the file could overflow an int.
        if (in.Peek() < static_cast<long long>(perStep) * n)
            Fail<FormatError>(in);
        for (int k = 0; k < n; ++k) {
            if (legacy)
                AppendRange(0, LeadingInt(in.Field(2 * k)), LeadingInt(in.Field(2 * k + 1)));
            else
                AppendRange(LeadingInt(in.Field(3 * k)), LeadingInt(in.Field(3 * k + 1)), LeadingInt(in.Field(3 * k + 2)));
        }
    }

    // The sections are optional and may come in any order; the closing bracket ends the loop.
    for (;;) {
        HouseFormat::NextLine<FormatError>(in);
        const String keyword = in.Field(0);
        if (keyword == ")")
            return;
        if (keyword != "LABELS:" && keyword != "EXT_CFT:")
            Fail<FormatError>(in);
        // The word has been matched already; what matters here is that a count follows it.
        HouseFormat::ExpectKeyword<FormatError>(in, keyword, 2);
        const int count = LeadingInt(in.Field(1));
        for (int i = 0; i < count; ++i) {
            HouseFormat::NextLine<FormatError>(in);
            if (keyword == "LABELS:") {
                if (in.Peek() < 2)
                    Fail<FormatError>(in);
                List<String> fields;
                for (int f = 0; f < in.Peek(); ++f)
                    fields.Append(in.Field(f));
                ReadLabelEntry(fields);
                continue;
            }
            // Traction entries are split with regard to quotes, since CftEntryText quotes file
            // names that contain blanks.
            const List<String> fields = HouseFormat::SplitQuotedFields(in.Line(), false);
            if (fields.Count() < 6)
                Fail<FormatError>(in);
            if (fields.Count() == 7)
                throw FileIterator::NumValuesExc(String(in.Line()), in.Name(), in.LineNumber());
            ReadCftEntry(fields);
        }
    }
}

// Must count by the same test as the loops that write the labels: the readers take exactly this
// many entries, and one too many or too few would shift everything after them.
int LoadStepMap::WrittenLabelCount() const
{
    int count = 0;
    for (auto entry : labels_)
        count += entry.value.IsEmpty() ? 0 : 1;
    return count;
}

void LoadStepMap::Write(std::ostream& out, const String& prefix) const
{
    using HouseFormat::Line;
    Line(prefix, "LOAD_STEP_MAP").WriteTo(out);
    Line(prefix, "(").WriteTo(out);
    Line(prefix, "    VERSION:").Add(1).WriteTo(out);
    Line(prefix, "    SUB_RANGE:").Add(NumLoadSteps()).WriteTo(out);
    if (NumLoadSteps() > 0) {
        Line values(String("        ") + prefix, "");
        for (int k = 0; k < NumLoadSteps(); ++k)
            values.Add(subRanges_[k].first).Add(subRanges_[k].second).Add(stepFlags_[k]);
        values.WriteTo(out);
    }
    if (const int labelCount = WrittenLabelCount()) {
        Line(prefix, "    LABELS:").Add(labelCount).WriteTo(out);
        for (auto entry : labels_) {
            if (!entry.value.IsEmpty())
                Line(prefix, "        ").Append(LabelEntryText(entry.key, entry.value)).WriteTo(out);
        }
    }
    // Entries are written under their dictionary key and not the number held in the record, so the
    // two need not agree.
    if (externalCft_.Count() > 0) {
        Line(prefix, "    EXT_CFT:").Add(externalCft_.Count()).WriteTo(out);
        for (auto entry : externalCft_)
            Line(prefix, "        ").Append(CftEntryText(entry.key, entry.value)).WriteTo(out);
    }
    Line(prefix, ")").WriteTo(out);
}

namespace {

// The item at index, split at single blanks; FormatError past the last item.
List<String> LineItem(const List<String>& lines, int index, bool quoted)
{
    if (index >= lines.Count())
        throw LoadStepMap::FormatError();
    return quoted ? HouseFormat::SplitQuotedFields(lines[index], true) : lines[index].Split(' ');
}

// The count is tested first, so that an empty list of fields is never indexed.
void ExpectItemKeyword(const List<String>& fields, const char* keyword, int minFields)
{
    if (fields.Count() < minFields || fields[0] != keyword)
        throw LoadStepMap::FormatError();
}

} // namespace

void LoadStepMap::ReadLines(const List<String>& lines)
{
    ZTools::ReadAllOrNothing(*this, [&lines](LoadStepMap& read) { read.ReadLinesInPlace(lines); });
}

// Reads the form made by WriteLines: no title or brackets, one line per step instead of one line
// for all, and the end of the list as the end of the map. An optional section may therefore be
// absent, but a list that stops inside a section makes LineItem throw.
void LoadStepMap::ReadLinesInPlace(const List<String>& lines)
{
    ClearAll();
    int at = 0;
    List<String> fields = LineItem(lines, at++, false);
    ExpectItemKeyword(fields, "VERSION:", 2);
    if (ZTools::LeadingDouble(fields[1]) > 1.0)
        throw VersionError();

    fields = LineItem(lines, at++, false);
    const bool legacy = fields.Count() >= 1 && fields[0] == "MAX_SUB:";
    ExpectItemKeyword(fields, legacy ? "MAX_SUB:" : "SUB_RANGE:", 2);
    const int n = LeadingInt(fields[1]);
    for (int k = 0; k < n; ++k) {
        fields = LineItem(lines, at++, false);
        if (fields.Count() < (legacy ? 2 : 3))
            throw FormatError();
        if (legacy)
            AppendRange(0, LeadingInt(fields[0]), LeadingInt(fields[1]));
        else
            AppendRange(LeadingInt(fields[0]), LeadingInt(fields[1]), LeadingInt(fields[2]));
    }

    while (at < lines.Count()) {
        fields = LineItem(lines, at++, false);
        const bool labels = fields.Count() >= 1 && fields[0] == "LABELS:";
        // Whatever is not a label section must be a traction section, so an unknown keyword fails
        // here.
        ExpectItemKeyword(fields, labels ? "LABELS:" : "EXT_CFT:", 2);
        const int count = LeadingInt(fields[1]);
        for (int i = 0; i < count; ++i) {
            // Only traction entries are split with quotes; a quote in a label is ordinary text.
            fields = LineItem(lines, at++, !labels);
            if (fields.Count() < (labels ? 2 : 6) || (!labels && fields.Count() == 7))
                throw FormatError();
            if (labels)
                ReadLabelEntry(fields);
            else
                ReadCftEntry(fields);
        }
    }
}

// Must stay in step with ReadLinesInPlace, which takes the lines by position: version, number of
// steps, one line per step, then the sections. A section without entries is left out along with
// its heading.
List<String> LoadStepMap::WriteLines() const
{
    List<String> lines;
    lines.Append("VERSION: 1");
    lines.Append(String::Format("SUB_RANGE: %d", NumLoadSteps()));
    for (int k = 0; k < NumLoadSteps(); ++k)
        lines.Append(String::Format("%d %d %d", subRanges_[k].first, subRanges_[k].second, stepFlags_[k]));
    if (const int labelCount = WrittenLabelCount()) {
        lines.Append(String::Format("LABELS: %d", labelCount));
        for (auto entry : labels_) {
            if (!entry.value.IsEmpty())
                lines.Append(LabelEntryText(entry.key, entry.value));
        }
    }
    if (externalCft_.Count() > 0) {
        lines.Append(String::Format("EXT_CFT: %d", externalCft_.Count()));
        for (auto entry : externalCft_)
            lines.Append(CftEntryText(entry.key, entry.value));
    }
    return lines;
}

} // namespace ZTools
