// The two text forms of load events: the section form of a schedule file and
// the lines form of the command language, read and written through one
// grammar (EventLineReader, EventLineWriter).
#include "growth/loading/EventLines.h"
#include "growth/loading/LoadEventKinds.h"

#include "base/NumberText.h"
#include "base/ReadAllOrNothing.h"

#include <limits>

namespace ZTools {

namespace {

using EventError = LoadEvent::FormatError;

// Deeper nesting of schedules is refused.
constexpr int kMaxNesting = 200;

// The list only decides which message ReadFreeBlock gives for a misplaced line; the parsing itself
// is in ReadHeaderFrom and ReadTemperatureValue. A keyword added there belongs here too, or its
// misplaced line is reported as unknown to the block.
const char* const kHeaderKeywords[] = {
    "REPEAT_COUNT:", "CONSTANT_DADT:", "HOLD_TIME:", "HOLD_CASES:",      "TEMP_SOURCE:",    "CONST_TEMP:", "INTERP_PARAM:",
    "TEMP_FILES:",   "STATIC_CASES:",  "DO_MNPL:",   "REVERSE_SENSE:", "NEG_KMAX_GROWTH:", "LABEL:",
};

bool IsHeaderKeyword(const String& keyword)
{
    for (const char* known : kHeaderKeywords) {
        if (keyword == known)
            return true;
    }
    return false;
}

String Indented(const String& indent)
{
    return indent + "    ";
}

// A load-step item from the fields after the keyword: five values, or ten
// with an outside model.
LoadStepList::LoadStepItem ItemAfterKeyword(EventLineReader& reader)
{
    // The keyword is field 0 and is not counted, so "K:" with five values has Count() 6 and gives
    // 5 here. Fewer than five values are refused, and so are exactly nine.
    const int values = reader.Count() - 1;
    if (values < 5 || values == 9)
        reader.Fail<EventError>("a load-step item needs 5 or 10 values");
    return LoadStepList::LoadStepItem::FromFields(reader.Fields(), 1);
}

// Does not check that field i exists: callers first call Need or test Count(). EventInt has the
// same precondition.
double EventReal(EventLineReader& reader, int i)
{
    return LeadingDouble(reader.Field(i));
}

int EventInt(EventLineReader& reader, int i)
{
    return LeadingInt(reader.Field(i));
}

// Advances to a fixed line "keyword value"; the value, or a format error.
int CountLine(EventLineReader& reader, const char* keyword, const char* missing)
{
    // The reader stays on the matched line after the return, so a caller can look at the value
    // again as text. The containers do this for REPEAT_COUNT, where the value may be the word
    // FOREVER.
    if (!reader.Next() || !reader.Is(keyword) || reader.Count() < 2)
        reader.Fail<EventError>(missing);
    return EventInt(reader, 1);
}

void ExpectClosingLine(EventLineReader& reader)
{
    if (!reader.Next() || !reader.IsExactly(")"))
        reader.Fail<EventError>("expected the closing line \")\"");
}

// The child kinds of a SCHEDULE and of a DYNAMIC_PAIR.
constexpr int kScheduleChildren = LoadEvent::SCHEDULE | LoadEvent::SIMPLE_CYCLIC | LoadEvent::NON_PROP_CYCLIC
                                  | LoadEvent::TRANSIENT | LoadEvent::SPECTRUM | LoadEvent::HOLD
                                  | LoadEvent::DYNAMIC_PAIR;
// Neither container kind is in this set, so a pair ends the nesting, and only a SCHEDULE inside a
// SCHEDULE can go deep. SPECTRUM is the one leaf kind allowed in both sets.
constexpr int kPairChildren = LoadEvent::LOW_CYCLE_REVERSAL | LoadEvent::CONST_AMP_HIGH_CYCLE
                              | LoadEvent::RESONANCE_BLOSSOM | LoadEvent::SPECTRUM | LoadEvent::MULTI_SPECTRA;

// Reads `count` child blocks into the container; each child's kind must be
// one of `allowed`, checked before the child is made.
void ReadChildren(LoadEvent& container, EventLineReader& reader, int count, int allowed, int version)
{
    // Each level of nesting is a recursion through ReadBlock and back into this function, so the
    // limit bounds the stack a file can use. It is tested before the level is entered and only
    // when there are children to read: an empty schedule at the limit still passes.
    if (count > 0 && reader.depth >= kMaxNesting)
        reader.Fail<EventError>("schedules nested too deeply");
    // The depth lives in the reader because the nested calls share nothing else. A failure on the
    // way leaves it raised, which does no harm in Read and ReadLines, since each builds its own
    // reader.
    ++reader.depth;
    // A count of zero or below reads no children. Children are appended to those the container
    // already has; nothing is cleared first.
    for (int i = 0; i < count; ++i) {
        if (!reader.Next())
            reader.Fail<EventError>("the block ends before all its children were read");
        int kind = 0;
        // Doubling the code visits every kind from 1 to 1024, which works only while the kinds are
        // single bits and MULTI_SPECTRA is the highest. A kind with a higher bit would not be
        // recognised until this bound is raised.
        for (int code = 1; code <= LoadEvent::MULTI_SPECTRA; code <<= 1) {
            if ((allowed & code) != 0 && reader.Field(0) == LoadEventKindName(code))
                kind = code;
        }
        // The kind stays 0 both for a word that names no kind and for a kind this container does
        // not allow, such as a SCHEDULE inside a DYNAMIC_PAIR.
        if (kind == 0)
            reader.Fail<EventError>("not a kind of event this block can hold");
        // The result needs no null test, because kind is one of the codes in the allowed set and
        // MakeLoadEvent covers all of those.
        std::unique_ptr<LoadEvent> child = MakeLoadEvent(kind);
        // The child's ReadBlock expects to step onto its own keyword line, which was consumed here
        // to find the kind. Without the push back it would start one line too late and fail.
        reader.PushBack();
        // The child is read before it joins the container, so one that throws is destroyed by its
        // unique_ptr and never reaches the tree. Siblings read earlier stay in the container.
        child->ReadBlock(reader, version);
        container.AppendChild(std::move(child));
    }
    --reader.depth;
}

void WriteChildren(const LoadEvent& container, EventLineWriter& writer, const String& indent)
{
    // The count goes ahead of the children because ReadChildren reads exactly that many blocks and
    // then expects the closing line.
    writer.Line(Indented(indent), String::Format("NUM_CHILDREN: %d", container.children.Count()));
    for (const std::unique_ptr<LoadEvent>& child : container.children)
        child->WriteBlock(writer, Indented(indent));
}

} // namespace

// Takes a single kind, not a set: 3, which is SIMPLE_CYCLIC and NON_PROP_CYCLIC together, gives
// null, as does 0. A new kind needs a case here as well as a place in the allowed children of a
// container.
std::unique_ptr<LoadEvent> MakeLoadEvent(int kind)
{
    switch (kind) {
    case LoadEvent::SIMPLE_CYCLIC:
        return std::make_unique<SimpleCyclic>();
    case LoadEvent::NON_PROP_CYCLIC:
        return std::make_unique<NonPropCyclic>();
    case LoadEvent::TRANSIENT:
        return std::make_unique<TransientEvent>();
    case LoadEvent::SPECTRUM:
        return std::make_unique<SpectrumEvent>();
    case LoadEvent::HOLD:
        return std::make_unique<HoldEvent>();
    case LoadEvent::SCHEDULE:
        return std::make_unique<ScheduleEvent>();
    case LoadEvent::DYNAMIC_PAIR:
        return std::make_unique<DynamicPairEvent>();
    case LoadEvent::LOW_CYCLE_REVERSAL:
        return std::make_unique<LowCycleRevEvent>();
    case LoadEvent::CONST_AMP_HIGH_CYCLE:
        return std::make_unique<CAHighCycleEvent>();
    case LoadEvent::RESONANCE_BLOSSOM:
        return std::make_unique<RCHighCycleEvent>();
    case LoadEvent::MULTI_SPECTRA:
        return std::make_unique<MultiSpectraEvent>();
    default:
        return nullptr;
    }
}

// Public entry points of the two forms.

void LoadEvent::Read(FileIterator& in, int version)
{
    // The event is filled in place, so after a throw it keeps whatever was read up to that point.
    // LoadSpectrum::Read goes through ReadAllOrNothing instead.
    SectionLineReader reader(in);
    ReadBlock(reader, version);
}

void LoadEvent::Write(std::ostream& out, const String& indent) const
{
    StreamLineWriter writer(out);
    WriteBlock(writer, indent);
}

void LoadEvent::ReadLines(int& cursor, const List<String>& lines, int version)
{
    TextLineReader reader(lines, cursor);
    ReadBlock(reader, version);
    // The reader advances a cursor of its own, and the caller's is set only after a complete read,
    // so a throw leaves it where it was. ReadHeaderLines works the same way.
    cursor = reader.cursor;
}

void LoadEvent::FormatText(List<String>& lines) const
{
    TextLineWriter writer(lines);
    WriteBlock(writer, String());
}

void LoadEvent::ReadHeader(FileIterator& in, int version)
{
    SectionLineReader reader(in);
    ReadHeaderFrom(reader, version);
}

void LoadEvent::WriteHeader(std::ostream& out, const String& indent) const
{
    StreamLineWriter writer(out);
    WriteHeaderTo(writer, indent);
}

void LoadEvent::ReadHeaderLines(int& cursor, const List<String>& lines, int version)
{
    TextLineReader reader(lines, cursor);
    ReadHeaderFrom(reader, version);
    cursor = reader.cursor;
}

// The common header.

String LoadEvent::RepeatText() const
{
    // RepeatText and RepeatValue must stay inverses of each other: FOREVER (-1) is written as the
    // word, and the word is read back as -1.
    return repeatCount == FOREVER ? String("FOREVER") : String::Format("%d", repeatCount);
}

int LoadEvent::RepeatValue(const String& text)
{
    return text == "FOREVER" ? FOREVER : LeadingInt(text);
}

// Tells the caller by its result whether the current line was a value line; on false nothing has
// changed, so the caller may push the line back or try it as another keyword. The value is stored
// whatever tempSource is, so the order of the two lines does not matter to the header.
bool LoadEvent::ReadTemperatureValue(EventLineReader& reader, const String& keyword)
{
    if (keyword == "CONST_TEMP:") {
        reader.Need<EventError>(1);
        constTemp = EventReal(reader, 1);
    } else if (keyword == "INTERP_PARAM:") {
        reader.Need<EventError>(1);
        interpParam = EventReal(reader, 1);
    } else if (keyword == "TEMP_FILES:") {
        // The five values are model file, results file, solver word, load step and sub-step, in
        // the order WriteTemperatureLines writes them.
        reader.Need<EventError>(5);
        tempMeshFile = reader.Field(1);
        tempResultsFile = reader.Field(2);
        tempSolver = TempSolverCode(reader.Field(3));
        tempLoadStep = EventInt(reader, 4);
        tempSubStep = EventInt(reader, 5);
    } else {
        return false;
    }
    // A value line alone is enough to mark the event as having temperature data, even when no
    // TEMP_SOURCE line was given.
    hasTemp = true;
    return true;
}

void LoadEvent::ReadHeaderFrom(EventLineReader& reader, int)
{
    // Only these two fields start afresh. The others keep their earlier values when their line is
    // absent, for example reverseSense stays true, so a plain result needs a newly made event, as
    // ReadChildren provides.
    constantDadt = false;
    holdStep = 0.0;
    // Header lines may come in any order. The first line that is not one ends the header.
    while (reader.Next()) {
        const String keyword = reader.Field(0);
        if (keyword == "REPEAT_COUNT:") {
            reader.Need<EventError>(1);
            repeatCount = RepeatValue(reader.Field(1));
        } else if (keyword == "CONSTANT_DADT:") {
            constantDadt = true;
        } else if (keyword == "HOLD_TIME:") {
            reader.Need<EventError>(1);
            // The word is stored as -1.0, which is not zero, so an endless hold turns hasHold on
            // in the test below just as a positive time does.
            holdTime = reader.Field(1) == "FOREVER" ? static_cast<double>(FOREVER) : EventReal(reader, 1);
            if (holdTime != 0.0)
                hasHold = true;
        } else if (keyword == "HOLD_CASES:") {
            // The flag follows the time, not the list: hold cases with a hold time of 0 leave
            // hasHold as it was. It is tested in both branches, so the two lines may come in
            // either order.
            reader.ReadList(holdCases);
            if (holdTime != 0.0)
                hasHold = true;
        } else if (keyword == "TEMP_SOURCE:") {
            reader.Need<EventError>(1);
            // An unknown word is not an error: it gives code 0, NO_TEMP, while hasTemp is still
            // set.
            tempSource = TempSourceCode(reader.Field(1));
            hasTemp = true;
        } else if (ReadTemperatureValue(reader, keyword)) {
        } else if (keyword == "STATIC_CASES:") {
            reader.ReadList(staticCases);
            hasStatic = true;
        } else if (keyword == "DO_MNPL:") {
            doMnpl = true;
        } else if (keyword == "REVERSE_SENSE:") {
            reverseSense = true;
        } else if (keyword == "NEG_KMAX_GROWTH:") {
            negKmaxGrowth = true;
        } else if (keyword == "LABEL:") {
            reader.FieldOrThrow(1);
            reader.Need<EventError>(1);
            // A label may consist of several words, so all fields from the first value on are
            // taken, not just one.
            label = reader.Joined(1);
        } else {
            // This line is the first of the body, or the closing line, and belongs to the caller.
            // ReadFreeBlock steps onto it again with Next and would lose it without the push back.
            reader.PushBack();
            return;
        }
    }
}

void LoadEvent::WriteTemperatureLines(EventLineWriter& writer, const String& indent) const
{
    // An event without temperature data writes no line at all, so reading the block into a new
    // event does not set hasTemp here either.
    if (!hasTemp)
        return;
    writer.Line(indent, String("TEMP_SOURCE: ") + TempSourceName(tempSource));
    // At most one value line follows, directly after TEMP_SOURCE. DynamicPairEvent::ReadBlock
    // depends on this, since it looks only at the one line after the source. The sources tied to a
    // load case carry no value line.
    if (tempSource == CONSTANT) {
        writer.Line(indent, "CONST_TEMP: " + EventLineWriter::Real(constTemp));
    } else if (tempSource == INTERPOLATE) {
        writer.Line(indent, "INTERP_PARAM: " + EventLineWriter::Real(interpParam));
    } else if (tempSource == FILE) {
        writer.Line(indent, String::FormatUnbounded("TEMP_FILES: %s %s %s %d %d", tempMeshFile.CStr(),
                                                    tempResultsFile.CStr(), TempSolverName(tempSolver),
                                                    tempLoadStep, tempSubStep));
    }
}

void LoadEvent::WriteHeaderTo(EventLineWriter& writer, const String& indent) const
{
    const String inner = Indented(indent);
    // Opens the block without closing it; the ")" is written by the callers after their body, in
    // WriteFreeBlock and MultiSpectraEvent::WriteBlock.
    writer.Line(indent, String(LoadEventKindName(kind)) + " (");
    writer.Line(inner, "REPEAT_COUNT: " + RepeatText());
    if (constantDadt)
        writer.Line(inner, "CONSTANT_DADT:");
    // The two hold lines are written together or not at all: an event flagged with a hold but with
    // an empty case list writes neither.
    if (hasHold && holdCases.items.Count() > 0) {
        writer.Line(inner, "HOLD_TIME: "
                               + (holdTime == FOREVER ? String("FOREVER") : EventLineWriter::Real(holdTime)));
        writer.Line(inner, "HOLD_CASES:");
        writer.List(indent, holdCases);
    }
    WriteTemperatureLines(writer, inner);
    // The flag and a filled list are both required, although the reader sets the flag for an empty
    // list too.
    if (hasStatic && staticCases.items.Count() > 0) {
        writer.Line(inner, "STATIC_CASES:");
        writer.List(indent, staticCases);
    }
    if (doMnpl)
        writer.Line(inner, "DO_MNPL:");
    if (reverseSense)
        writer.Line(inner, "REVERSE_SENSE:");
    if (negKmaxGrowth)
        writer.Line(inner, "NEG_KMAX_GROWTH:");
    // An empty label must be left out, because the reader demands at least one value after LABEL:.
    if (!label.IsEmpty())
        writer.Line(inner, "LABEL: " + label);
}

// Blocks with a free body.

void LoadEvent::ReadBlock(EventLineReader& reader, int version)
{
    // The kinds whose body has a fixed order, the containers and MULTI_SPECTRA, override ReadBlock
    // and never get to this choice. A kind with a free body only has to supply ReadBodyLine and
    // WriteBody.
    if (HasFreeBody())
        ReadFreeBlock(reader, version);
    else
        ReadHeaderFrom(reader, version);
}

void LoadEvent::WriteBlock(EventLineWriter& writer, const String& indent) const
{
    if (HasFreeBody())
        WriteFreeBlock(writer, indent);
    else
        WriteHeaderTo(writer, indent);
}

bool LoadEvent::ReadBodyLine(EventLineReader&, const String&, int)
{
    // False makes ReadFreeBlock refuse the line, so a kind whose block is a header alone needs no
    // override.
    return false;
}

void LoadEvent::WriteBody(EventLineWriter&, const String&) const {}

void LoadEvent::ReadFreeBlock(EventLineReader& reader, int version)
{
    // The event must already be of the kind the block names: reading does not change the kind, it
    // only checks it.
    if (!reader.Next() || !reader.Is(LoadEventKindName(kind)))
        reader.Fail<EventError>(String::Format("expected a %s block", LoadEventKindName(kind)));
    ReadHeaderFrom(reader, version);
    while (reader.Next()) {
        if (reader.IsExactly(")"))
            return;
        const String keyword = reader.Field(0);
        // The kind is asked first, and the header list is consulted only once it has declined, to
        // choose the message. Body lines come in any order, and for a plain value that is given
        // twice the last one stands.
        if (ReadBodyLine(reader, keyword, version))
            continue;
        if (IsHeaderKeyword(keyword))
            reader.Fail<EventError>("a header keyword after the body of the block");
        reader.Fail<EventError>(String::Format("not a keyword of a %s block", LoadEventKindName(kind)));
    }
}

void LoadEvent::WriteFreeBlock(EventLineWriter& writer, const String& indent) const
{
    WriteHeaderTo(writer, indent);
    WriteBody(writer, indent);
    writer.Line(indent, ")");
}

bool SimpleCyclic::ReadBodyLine(EventLineReader& reader, const String& keyword, int)
{
    // The two lines are independent, and a missing one is not reported here: r or kmax then keeps
    // the value it had.
    if (keyword == "R:") {
        reader.Need<EventError>(1);
        r = EventReal(reader, 1);
    } else if (keyword == "KMAX:") {
        reader.ReadList(kmax);
    } else {
        return false;
    }
    return true;
}

void SimpleCyclic::WriteBody(EventLineWriter& writer, const String& indent) const
{
    const String inner = Indented(indent);
    writer.Line(inner, "R: " + EventLineWriter::Real(r));
    writer.Line(inner, writer.ListKeyword("KMAX:"));
    writer.List(Indented(inner), kmax);
}

bool NonPropCyclic::ReadBodyLine(EventLineReader& reader, const String& keyword, int)
{
    if (keyword == "KMAX:")
        reader.ReadList(kmax);
    else if (keyword == "KMIN:")
        reader.ReadList(kmin);
    else
        return false;
    return true;
}

void NonPropCyclic::WriteBody(EventLineWriter& writer, const String& indent) const
{
    const String inner = Indented(indent);
    writer.Line(inner, writer.ListKeyword("KMAX:"));
    writer.List(Indented(inner), kmax);
    writer.Line(inner, writer.ListKeyword("KMIN:"));
    writer.List(Indented(inner), kmin);
}

bool TransientEvent::ReadBodyLine(EventLineReader& reader, const String& keyword, int)
{
    if (keyword != "CASES:")
        return false;
    reader.ReadList(cases);
    return true;
}

void TransientEvent::WriteBody(EventLineWriter& writer, const String& indent) const
{
    const String inner = Indented(indent);
    writer.Line(inner, writer.ListKeyword("CASES:"));
    writer.List(Indented(inner), cases);
}

bool LowCycleRevEvent::ReadBodyLine(EventLineReader& reader, const String& keyword, int)
{
    if (keyword != "K:")
        return false;
    // The item stands on the keyword line itself, unlike the lists of the other kinds, which are
    // read through ReadList.
    k = ItemAfterKeyword(reader);
    return true;
}

void LowCycleRevEvent::WriteBody(EventLineWriter& writer, const String& indent) const
{
    writer.Line(Indented(indent), "K: " + k.FormatLine());
}

bool HighCycleEvent::ReadBodyLine(EventLineReader& reader, const String& keyword, int version)
{
    if (keyword == "Kstat:") {
        kstat = ItemAfterKeyword(reader);
    } else if (keyword == "Kvib:") {
        kvib = ItemAfterKeyword(reader);
        // Set whatever the line says, and only after the assignment above, which replaces the
        // whole item and would undo an earlier setting. kstat gets neither this nor the version
        // rule below.
        kvib.maxChoice = 1;
        // Files of version 1 meant the largest sub-step by FINAL.
        if (version == 1 && kvib.subStep == LoadStepList::SUB_FINAL)
            kvib.subStep = LoadStepList::SUB_MAX;
    } else if (keyword == "Frequency:") {
        reader.Need<EventError>(1);
        frequency = EventReal(reader, 1);
    } else {
        return false;
    }
    return true;
}

void HighCycleEvent::WriteBody(EventLineWriter& writer, const String& indent) const
{
    const String inner = Indented(indent);
    writer.Line(inner, "Kstat: " + kstat.FormatLine());
    writer.Line(inner, "Kvib: " + kvib.FormatLine());
    writer.Line(inner, "Frequency: " + EventLineWriter::Real(frequency));
}

bool RCHighCycleEvent::ReadBodyLine(EventLineReader& reader, const String& keyword, int version)
{
    // The base keywords go first, with the version passed on because the reading of Kvib depends
    // on it. The three keywords below are then the only ones this kind adds.
    if (HighCycleEvent::ReadBodyLine(reader, keyword, version))
        return true;
    // The chain only picks the field to fill, so that the check and the conversion are written
    // once. The last branch returns, so the pointer is never null when it is used.
    double* value = nullptr;
    if (keyword == "RadialAcc:")
        value = &radialAcc;
    else if (keyword == "EngineOrder:")
        value = &engineOrder;
    else if (keyword == "CritDampRat:")
        value = &critDampRat;
    else
        return false;
    // The count is checked before the field is written, so a line without a value leaves the field
    // unchanged.
    reader.Need<EventError>(1);
    *value = EventReal(reader, 1);
    return true;
}

void RCHighCycleEvent::WriteBody(EventLineWriter& writer, const String& indent) const
{
    HighCycleEvent::WriteBody(writer, indent);
    const String inner = Indented(indent);
    writer.Line(inner, "RadialAcc: " + EventLineWriter::Real(radialAcc));
    writer.Line(inner, "EngineOrder: " + EventLineWriter::Real(engineOrder));
    writer.Line(inner, "CritDampRat: " + EventLineWriter::Real(critDampRat));
}

void SpectrumEvent::ReadBlock(EventLineReader& reader, int version)
{
    // The body line appends to both lists, so without this a second read into the same event would
    // add to the old spectra.
    spectrumSteps.Clear();
    spectra.Clear();
    ReadFreeBlock(reader, version);
    // The cycle count comes from the first spectrum alone: spectra of 10 and 25 cycles give 10.
    // With no spectra the earlier value stays.
    if (spectra.Count() > 0)
        numCycles = spectra[0].NumCycles();
}

bool SpectrumEvent::ReadBodyLine(EventLineReader& reader, const String& keyword, int)
{
    if (keyword != "NUM_SPECTRA:")
        return false;
    reader.Need<EventError>(1);
    const int count = EventInt(reader, 1);
    for (int i = 0; i < count; ++i) {
        LoadStepList steps;
        reader.ReadList(steps);
        LoadSpectrum spectrum;
        spectrum.ReadFrom(reader);
        // Both lists grow only after the steps and the spectrum have been read, so they stay
        // parallel, entry i of one belonging to entry i of the other, even when a read throws half
        // way.
        spectrumSteps.Append(steps);
        spectra.Append(spectrum);
    }
    return true;
}

void SpectrumEvent::WriteBody(EventLineWriter& writer, const String& indent) const
{
    const String inner = Indented(indent);
    const String nested = Indented(inner);
    writer.Line(inner, String::Format("NUM_SPECTRA: %d", spectra.Count()));
    for (int i = 0; i < spectra.Count(); ++i) {
        // A spectrum without a matching entry gets an empty list, because the reader expects a
        // load-step list ahead of every SPECTRUM block.
        writer.List(nested, i < spectrumSteps.Count() ? spectrumSteps[i] : LoadStepList());
        spectra[i].WriteTo(writer, nested);
    }
}

void MultiSpectraEvent::ReadBlock(EventLineReader& reader, int version)
{
    spectrumSteps.Clear();
    timePoints.Clear();
    if (!reader.Next() || !reader.Is("MULTI_SPECTRA"))
        reader.Fail<EventError>("expected a MULTI_SPECTRA block");
    ReadHeaderFrom(reader, version);
    // The order from here on is fixed: the step lists, the time points, then the closing line. The
    // number of lists read here is also the width each row below must have.
    const int lists = CountLine(reader, "NUM_LOAD_STEPS:", "expected NUM_LOAD_STEPS: with a count");
    for (int i = 0; i < lists; ++i) {
        LoadStepList steps;
        reader.ReadList(steps);
        spectrumSteps.Append(steps);
    }
    const int rows = CountLine(reader, "NUM_TIME_POINTS:", "expected NUM_TIME_POINTS: with a count");
    for (int j = 0; j < rows; ++j) {
        if (!reader.Next())
            reader.Fail<EventError>("the time points end early");
        // The lines form begins every row with a blank: empty fields are no values.
        List<double> row;
        for (int i = 0; i < reader.Count(); ++i) {
            const String field = reader.Field(i);
            if (!field.IsEmpty())
                row.Append(LeadingDouble(field));
        }
        // The section form tolerates extra values at the end of a row, the lines form does not.
        // With two lists, the row "0.5 0.2 1.0" is cut to 0.5 and 0.2 in the section form and
        // refused in the lines form. Too few values fail in both.
        if (row.Count() < lists || (reader.IsLinesForm() && row.Count() != lists))
            reader.Fail<EventError>("a time point needs one value per load-step list");
        while (row.Count() > lists)
            row.RemoveLast();
        timePoints.Append(row);
    }
    // With no rows the event keeps the number of time points it had, rather than falling to 0.
    if (rows > 0)
        numTimePoints = rows;
    ExpectClosingLine(reader);
}

void MultiSpectraEvent::WriteBlock(EventLineWriter& writer, const String& indent) const
{
    const String inner = Indented(indent);
    WriteHeaderTo(writer, indent);
    writer.Line(inner, String::Format("NUM_LOAD_STEPS: %d", spectrumSteps.Count()));
    for (const LoadStepList& steps : spectrumSteps)
        writer.List(Indented(inner), steps);
    writer.Line(inner, String::Format("NUM_TIME_POINTS: %d", timePoints.Count()));
    for (const List<double>& row : timePoints) {
        // Each value is put behind a blank, the first one included, so two values give " 0.5 0.2".
        // That is the leading blank whose empty field ReadBlock skips.
        String text;
        for (double value : row)
            text = text + " " + EventLineWriter::Real(value);
        writer.Line(indent + "     ", text);
    }
    writer.Line(indent, ")");
}

// Containers: no common header.

void ScheduleEvent::ReadBlock(EventLineReader& reader, int version)
{
    if (!reader.Next() || !reader.Is("SCHEDULE"))
        reader.Fail<EventError>("expected a SCHEDULE block");
    CountLine(reader, "REPEAT_COUNT:", "expected REPEAT_COUNT: with a value");
    // CountLine checked the line but read its value as a number, so the field is taken again here
    // as text to recognise FOREVER.
    repeatCount = RepeatValue(reader.Field(1));
    const int count = CountLine(reader, "NUM_CHILDREN:", "expected NUM_CHILDREN: with a count");
    ReadChildren(*this, reader, count, kScheduleChildren, version);
    ExpectClosingLine(reader);
}

void ScheduleEvent::WriteBlock(EventLineWriter& writer, const String& indent) const
{
    // The lines here must keep the order ReadBlock expects, since a container has no keywords in
    // free order. Neither a label nor any other header field of a schedule is written.
    writer.Line(indent, "SCHEDULE (");
    writer.Line(indent, "REPEAT_COUNT: " + RepeatText());
    WriteChildren(*this, writer, indent);
    writer.Line(indent, ")");
}

void DynamicPairEvent::ReadBlock(EventLineReader& reader, int version)
{
    if (!reader.Next() || !reader.Is("DYNAMIC_PAIR"))
        reader.Fail<EventError>("expected a DYNAMIC_PAIR block");
    CountLine(reader, "REPEAT_COUNT:", "expected REPEAT_COUNT: with a value");
    repeatCount = RepeatValue(reader.Field(1));
    // The temperature lines are optional, so one line is read ahead. If it is not TEMP_SOURCE it
    // is put back for the NUM_CHILDREN check below.
    if (reader.Next() && reader.Is("TEMP_SOURCE:")) {
        reader.Need<EventError>(1);
        tempSource = TempSourceCode(reader.Field(1));
        hasTemp = true;
        // ReadTemperatureValue both tests and stores, so a value line is used up here. Any other
        // line, usually NUM_CHILDREN, is put back. A second value line would fail the NUM_CHILDREN
        // check.
        if (reader.Next() && !ReadTemperatureValue(reader, reader.Field(0)))
            reader.PushBack();
    } else {
        reader.PushBack();
    }
    const int count = CountLine(reader, "NUM_CHILDREN:", "expected NUM_CHILDREN: with a count");
    ReadChildren(*this, reader, count, kPairChildren, version);
    ExpectClosingLine(reader);
}

void DynamicPairEvent::WriteBlock(EventLineWriter& writer, const String& indent) const
{
    writer.Line(indent, "DYNAMIC_PAIR (");
    writer.Line(indent, "REPEAT_COUNT: " + RepeatText());
    WriteTemperatureLines(writer, Indented(indent));
    WriteChildren(*this, writer, indent);
    writer.Line(indent, ")");
}

// The SPECTRUM block of one spectrum.

void LoadSpectrum::Read(FileIterator& in)
{
    SectionLineReader reader(in);
    // ReadFrom empties the ranges before it has checked even the keyword, which is why the public
    // entry points run it through ReadAllOrNothing. SpectrumEvent calls it directly, on a local
    // object that is dropped if it throws.
    ReadAllOrNothing(*this, [&reader](LoadSpectrum& read) { read.ReadFrom(reader); });
}

void LoadSpectrum::Write(std::ostream& out, const String& indent) const
{
    StreamLineWriter writer(out);
    WriteTo(writer, indent);
}

// Here cursor is the index of the SPECTRUM line itself, while LoadEvent::ReadLines takes the index
// before its block. For a block that starts at lines[4], pass 4 here but 3 there.
void LoadSpectrum::ReadLines(int& cursor, const List<String>& lines)
{
    // The reader steps onto the SPECTRUM line itself first.
    TextLineReader reader(lines, cursor - 1);
    ReadAllOrNothing(*this, [&reader](LoadSpectrum& read) { read.ReadFrom(reader); });
    cursor = reader.cursor;
}

void LoadSpectrum::ReadFrom(EventLineReader& reader)
{
    using SpectrumError = LoadSpectrum::FormatError;
    ranges.Clear();
    // In the lines form the keyword must be the whole line, with the bracket on the next one.
    const bool found = reader.Next() && (reader.IsLinesForm() ? reader.IsExactly("SPECTRUM") : reader.Is("SPECTRUM"));
    if (!found)
        reader.Fail<SpectrumError>("expected a SPECTRUM block");
    reader.Next();   // "("
    // Neither value is stored in the file: both are worked out from the ranges below, so they have
    // to start from nothing on each read.
    multiCount = false;
    numCycles = 0;
    while (reader.Next()) {
        if (reader.IsExactly(")"))
            return;
        const String keyword = reader.Field(0);
        if (keyword == "LABEL:") {
            reader.Need<SpectrumError>(1);
            label = reader.Joined(1);
        } else if (keyword == "CURRENT:") {
            reader.Need<SpectrumError>(2);
            current = EventInt(reader, 1);
            currentCount = EventInt(reader, 2);
        } else if (keyword == "NUM_RANGES:") {
            reader.Need<SpectrumError>(1);
            const int count = EventInt(reader, 1);
            for (int i = 0; i < count; ++i) {
                reader.Next();
                const int values = reader.Count();
                if (values < 3)
                    reader.Fail<SpectrumError>("a range needs at least 3 values");
                SpectrumItem range;
                range.maxScale = EventReal(reader, 0);
                range.minScale = EventReal(reader, 1);
                range.count = EventInt(reader, 2);
                // With three or four values the step fields keep the defaults of SpectrumItem.
                // Five or six give one step for both extremes, seven or more a separate one for
                // the minimum. So "1 0.1 100 2 3" sets step 2, sub-step 3 for both, while "1 0.1
                // 100 2 3 4 5" gives the minimum step 4, sub-step 5.
                if (values >= 5) {
                    range.maxLoadStep = EventInt(reader, 3);
                    range.maxSubStep = EventInt(reader, 4);
                    const bool ownMinimum = values >= 7;
                    range.minLoadStep = EventInt(reader, ownMinimum ? 5 : 3);
                    range.minSubStep = EventInt(reader, ownMinimum ? 6 : 4);
                }
                if (range.count > 1)
                    multiCount = true;
                // Tests the sum before it is made, since overflow of a signed int is undefined.
                // The subtraction moves away from the limit and cannot overflow itself. With
                // 2147483000 cycles so far and a count of 1000, the limit is 2147482647, so the
                // range is refused. The second half does the same for a negative count.
                if (range.count > 0 ? numCycles > std::numeric_limits<int>::max() - range.count
                                    : numCycles < std::numeric_limits<int>::min() - range.count)
                    reader.Fail<SpectrumError>("the ranges count more cycles than a pass can hold");
                numCycles += range.count;
                ranges.Append(range);
            }
        } else {
            // A row beyond the number given in NUM_RANGES also ends up here, because its first
            // value is taken for a keyword.
            reader.Fail<SpectrumError>("not a keyword of a SPECTRUM block");
        }
    }
}

void LoadSpectrum::WriteTo(EventLineWriter& writer, const String& indent) const
{
    const String inner = Indented(indent);
    writer.Line(indent, "SPECTRUM");
    // The bracket needs a line of its own, because ReadFrom skips exactly one line after the
    // keyword. The event blocks put it on the kind line instead.
    writer.Line(indent, "(");
    if (!label.IsEmpty())
        writer.Line(String(), "LABEL: " + label);
    writer.Line(inner, String::Format("CURRENT: %d %d", current, currentCount));
    // The count must match the rows that follow, since ReadFrom takes that many lines as ranges
    // without looking for a keyword.
    writer.Line(inner, String::Format("NUM_RANGES: %d", ranges.Count()));
    for (const SpectrumItem& range : ranges) {
        // A row has three or seven values, never five. A range read from "1 0.1 100 2 3" is
        // written with the steps "2 3 2 3", which reads back to the same fields. When both load
        // steps are below 1 they count as not named, and the row stops after the count.
        String row = EventLineWriter::Real(range.maxScale) + " " + EventLineWriter::Real(range.minScale)
                     + String::Format(" %d", range.count);
        // Five values name one step for both extremes, so a range whose
        // extremes differ in whether they name a step writes both pairs.
        if (range.minLoadStep >= 1 || range.maxLoadStep >= 1)
            row = row + String::Format(" %d %d %d %d", range.maxLoadStep, range.maxSubStep, range.minLoadStep,
                                       range.minSubStep);
        writer.Line(inner, row);
    }
    writer.Line(indent, ")");
}

} // namespace ZTools
