/*
 * Reads and writes a crack growth history as keyword lines, nested as history, step, front and
 * front point. Each level has a wrapper whose table ties a keyword and a presence bit to a member
 * pointer. Reading looks the keyword up and lets ValueReader parse by the member's type; writing
 * walks the table and lets ValueWriter put out the members whose bit is set. The levels share one
 * FileIterator, so a nested Read has to leave it on the line from which its caller goes on. The
 * counts written ahead of steps, fronts and points tell the reader how many nested records to
 * expect.
 */
#include "records/CrackGrowthWrappers.h"

#include "base/Logger.h"
#include "base/NumberText.h"
#include "base/TextCatalog.h"
#include "records/HouseFormat.h"

#include <climits>
#include <cmath>
#include <type_traits>

using ZTools::HouseFormat::Line;
using ZTools::LeadingInt;
using ZTools::FileIterator;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

namespace ZTools {

namespace {

// Reals of this section are written with 8 significant digits.
constexpr int kSectionDigits = 8;
// The word for a missing value (NO_DBL_VALUE).
const char* const kMissingWord = "NO_DBL";
// The line of an empty inner list of EPJs: a line without values would be
// skipped by the line reader and the next line taken for the list.
const char* const kEmptyListWord = "EMPTY";

using AxesRows = Trivex[3];
using IdPair = std::int16_t[2];

// A real field: "NO_DBL" gives the missing-value marker.
double RealOf(const String& text)
{
    return text == kMissingWord ? NO_DBL_VALUE : ZTools::LeadingDouble(text);
}

void AddSectionReal(Line& line, double value)
{
    // The marker is matched exactly, so a real that is merely close to it is written as a number.
    if (value == NO_DBL_VALUE)
        line.Add(kMissingWord);
    else
        line.AddReal(value, kSectionDigits);
}

// Puts out three fields even when a component is missing, since "NO_DBL" takes its place. The
// readers rely on this: they split a list of vectors into groups of three by position alone.
void AddSectionVector(Line& line, const Trivex& value)
{
    AddSectionReal(line, value.x);
    AddSectionReal(line, value.y);
    AddSectionReal(line, value.z);
}

// Fields first to first + 2 as a vector; throws NumValuesExc when missing.
Trivex VectorOf(FileIterator& in, int first)
{
    Trivex value;
    value.x = RealOf(in.Field(first));
    value.y = RealOf(in.Field(first + 1));
    value.z = RealOf(in.Field(first + 2));
    return value;
}

template <ZTools::ListSlots Slots = ZTools::ListSlots::Six>
List<double, Slots> RealsFrom(FileIterator& in, int first)
{
    List<double, Slots> values;
    // Peek() is the number of fields on the current line, so a line that ends before `first` gives
    // an empty list and no exception.
    for (int i = first; i < in.Peek(); ++i)
        values.Append(RealOf(in.Field(i)));
    return values;
}

// A text is written only when it has a word: a bare keyword would not read back.
bool HasWord(const String& text)
{
    for (const char* p = text.CStr(); *p != '\0'; ++p) {
        if (*p != ' ' && *p != '\t')
            return true;
    }
    return false;
}

// Thousandths of a fractional part's value, truncated toward zero.
int Thousandths(double value)
{
    // For example 0.1239 gives 123.9 and is returned as 123; -0.0005 gives -0.5 and is returned as
    // 0. The tests that follow must come before the cast, because converting a NaN or an
    // out-of-range double to int is undefined behaviour. Infinities end in the two clamps.
    const double scaled = value * 1000.0;
    if (std::isnan(scaled))
        return 0;
    if (scaled >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (scaled <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(scaled);
}

// The keyword is the single argument of the format, so a translated text has to keep exactly one
// %s.
void WarnKeyword(const char* format, const String& keyword)
{
    ZTools::Logger::Instance().Warning(ZTools::TextCatalog::Instance().TranslateC(format), keyword.CStr());
}

// An enumeration name that its dictionary lacks is skipped with a warning.
void WarnUnknownName(const String& name, const String& keyword)
{
    // The arguments follow the order of the English text, value first and option second; a
    // translation has to keep that order.
    ZTools::Logger::Instance().Warning(
        ZTools::TextCatalog::Instance().TranslateC("Unrecognized value %s for option %s"), name.CStr(),
        keyword.CStr());
}

// The table entry whose name is field 0 less its last character, or null.
template <class Desc>
const Desc* FindEntry(const List<Desc>& table, const String& keyword)
{
    if (keyword.IsEmpty())
        return nullptr;
    // "Time:" is looked up as "Time". The last character is cut without a test for the colon.
    // Names are compared exactly, case included, which matters for entries such as "DEPTH" and
    // "CODs".
    const String name = keyword.Substring(0, keyword.Length() - 1);
    for (const Desc& desc : table) {
        if (desc.name == name)
            return &desc;
    }
    return nullptr;
}

// The type of `member` is taken from Desc and not deduced, so a plain member pointer passed by the
// caller converts to the descriptor's variant.
template <class Desc>
Desc MakeDesc(std::uint32_t bit, const char* name, int kind, decltype(Desc::member) member)
{
    return Desc{bit, String(name), kind, member};
}

void WriteCountLine(std::ostream& out, const char* keyword, int count)
{
    Line(keyword).Add(count).WriteTo(out);
}

// Reads a member's value from the current field line, by the member's type.
// Returns false when the line is skipped (an unknown enumeration name).
class ValueReader {
public:
    // smoothingTypes is used by the FitData overload alone. A wrapper whose table has a member of
    // that type must pass it, as CrackFrontWrapper does; the others leave it null.
    ValueReader(FileIterator& in, EnumNames* smoothingTypes = nullptr) : in(in), smoothingTypes(smoothingTypes) {}

    bool operator()(std::int32_t& value) { return Set(value, LeadingInt(in.Field(1))); }
    bool operator()(std::int64_t& value) { return Set(value, HouseFormat::ParseWholeNumber(in.Field(1))); }
    bool operator()(double& value) { return Set(value, RealOf(in.Field(1))); }
    // A number other than 0 reads as true, while the writer puts out just 1 or 0.
    bool operator()(bool& value) { return Set(value, LeadingInt(in.Field(1)) != 0); }
    bool operator()(Trivex& value) { return Set(value, VectorOf(in, 1)); }
    template <ZTools::ListSlots Slots>
    bool operator()(List<double, Slots>& values)
    {
        return Set(values, RealsFrom<Slots>(in, 1));
    }

    // Field 1 and every later field joined with single blanks.
    bool operator()(String& text)
    {
        // The result is dropped on purpose: the call makes a line with a bare keyword throw
        // instead of reading as an empty text. This is why the writer leaves out a text without
        // words.
        in.Field(1);
        return Set(text, in.RestOfLine());
    }

    // The fields from 1 on, in threes; an incomplete last group throws NumValuesExc.
    template <ZTools::ListSlots Slots>
    bool operator()(List<Trivex, Slots>& values)
    {
        // The groups are collected in a local list, so an exception leaves the member as it was.
        // "Ks: 1 2 3 4" has five fields: the group at 1 is read, then the group at 4 asks for
        // field 5 and throws.
        List<Trivex, Slots> read;
        for (int i = 1; i < in.Peek(); i += 3)
            read.Append(VectorOf(in, i));
        return Set(values, read);
    }

    bool operator()(List<FractionalPart>& parts)
    {
        List<FractionalPart> read;
        for (int i = 1; i < in.Peek(); ++i)
            read.Append(FractionalPart::Parse(in.Field(i)));
        return Set(parts, read);
    }

    // The count, then one line per inner list; the input ending cuts the list short.
    bool operator()(List<List<double>>& lists)
    {
        List<List<double>> read;
        const int count = LeadingInt(in.Field(1));
        for (int i = 0; i < count; ++i) {
            // Advancing before each inner list leaves the iterator on the last line used, not
            // behind it. The wrapper's own Next() after the field then moves to the next keyword,
            // just as for a member of one line.
            in.Next();
            if (!in.More())
                break;
            if (in.Peek() == 1 && in.Field(0) == kEmptyListWord)
                read.Append(List<double>());
            else
                read.Append(RealsFrom(in, 0));
        }
        return Set(lists, read);
    }

    bool operator()(AxesRows& axes)
    {
        // Asks for the last of the nine values first, so that a short line throws before an axis
        // is changed. The rows are then filled in place from fields 1, 4 and 7.
        in.Field(9);
        for (int row = 0; row < 3; ++row)
            axes[row] = VectorOf(in, 1 + 3 * row);
        return true;
    }

    // The second id only when the line has it.
    bool operator()(IdPair& pair)
    {
        // The ids are narrowed to 16 bits. When the line has no second id, pair[1] keeps the value
        // it had before the read.
        pair[0] = static_cast<std::int16_t>(LeadingInt(in.Field(1)));
        if (in.Peek() > 2)
            pair[1] = static_cast<std::int16_t>(LeadingInt(in.Field(2)));
        return true;
    }

    // A line of fewer than seven fields only marks the fit data as present.
    bool operator()(FitFrontParams::FitData& fit)
    {
        // Seven fields are the keyword, the type name, three whole numbers and two reals.
        // Returning true on a shorter line sets the presence bit while the values in `fit` stay as
        // they are.
        if (in.Peek() < 7)
            return true;
        const int* type = smoothingTypes->Value(in.Field(1));
        // The name is checked before the first assignment, so an unknown type leaves the fit data
        // and its presence bit untouched.
        if (!type) {
            WarnUnknownName(in.Field(1), in.Field(0));
            return false;
        }
        fit.smoothingType = *type;
        fit.polyOrder = LeadingInt(in.Field(2));
        fit.discardFirst = LeadingInt(in.Field(3));
        fit.discardLast = LeadingInt(in.Field(4));
        fit.extrapFirst = RealOf(in.Field(5));
        fit.extrapLast = RealOf(in.Field(6));
        // The range is an eighth field that belongs to MOVING_POLY alone. It may be absent even
        // then, and the earlier value stays.
        if (fit.smoothingType == FitFrontParams::MOVING_POLY && in.Peek() >= 8)
            fit.movingPolyRange = LeadingInt(in.Field(7));
        return true;
    }

private:
    // Assigns a temporary as an rvalue, so it can be moved, and a named value as an lvalue. The
    // fixed result true lets an overload end in a single expression and report its line as read.
    template <class T, class V>
    static bool Set(T& target, V&& value)
    {
        target = static_cast<V&&>(value);
        return true;
    }

    FileIterator& in;
    EnumNames* smoothingTypes;
};

// Writes a member's field line, by the member's type; writes nothing for a
// member that would not read back (a text without words, an unnamed value).
class ValueWriter {
public:
    ValueWriter(std::ostream& out, const EnumNames* smoothingTypes = nullptr)
        : out(out), smoothingTypes(smoothingTypes)
    {
    }

    void operator()(Line& line, std::int32_t value) { Put(line.Add(value)); }
    void operator()(Line& line, std::int64_t value) { Put(line.Add(value)); }
    void operator()(Line& line, bool value) { Put(line.Add(value ? 1 : 0)); }

    void operator()(Line& line, double value)
    {
        AddSectionReal(line, value);
        Put(line);
    }

    void operator()(Line& line, const Trivex& value)
    {
        AddSectionVector(line, value);
        Put(line);
    }

    void operator()(Line& line, const String& text)
    {
        if (HasWord(text))
            Put(line.Add(text));
    }

    template <ZTools::ListSlots Slots>
    void operator()(Line& line, const List<double, Slots>& values)
    {
        // An empty list leaves the bare keyword on the line. RealsFrom turns that back into an
        // empty list, so "present but empty" survives a save and a read.
        for (double value : values)
            AddSectionReal(line, value);
        Put(line);
    }

    template <ZTools::ListSlots Slots>
    void operator()(Line& line, const List<Trivex, Slots>& values)
    {
        for (const Trivex& value : values)
            AddSectionVector(line, value);
        Put(line);
    }

    void operator()(Line& line, const List<FractionalPart>& parts)
    {
        for (const FractionalPart& part : parts)
            line.Add(String::Format("%s:%d", part.name.CStr(), Thousandths(part.value)));
        Put(line);
    }

    void operator()(Line& line, const List<List<double>>& lists)
    {
        // The count goes out on the keyword's own line before the inner lists, because the reader
        // uses it to know how many of the following lines are values and not keywords.
        Put(line.Add(lists.Count()));
        for (const List<double>& values : lists) {
            Line valueLine("");
            if (values.Count() == 0)
                valueLine.Add(kEmptyListWord);
            for (double value : values)
                AddSectionReal(valueLine, value);
            Put(valueLine);
        }
    }

    void operator()(Line& line, const AxesRows& axes)
    {
        for (const Trivex& axis : axes)
            AddSectionVector(line, axis);
        Put(line);
    }

    // Only -1 means "no second id"; a reader keeps its own value then.
    void operator()(Line& line, const IdPair& pair)
    {
        line.Add(static_cast<int>(pair[0]));
        if (pair[1] != -1)
            line.Add(static_cast<int>(pair[1]));
        Put(line);
    }

    void operator()(Line& line, const FitFrontParams::FitData& fit)
    {
        const String* name = smoothingTypes->Name(fit.smoothingType);
        // A type without a name drops the whole line, although the presence bit is set, since the
        // reader would refuse it.
        if (!name)
            return;
        line.Add(*name).Add(fit.polyOrder).Add(fit.discardFirst).Add(fit.discardLast);
        AddSectionReal(line, fit.extrapFirst);
        AddSectionReal(line, fit.extrapLast);
        if (fit.smoothingType == FitFrontParams::MOVING_POLY)
            line.Add(fit.movingPolyRange);
        Put(line);
    }

private:
    void Put(const Line& line) { line.WriteTo(out); }

    std::ostream& out;
    const EnumNames* smoothingTypes;
};

// The member a table entry names: one of the record's own, or one of a front
// point's extras (made on the first write).
template <class Record, class T>
T& MemberOf(Record& record, T Record::*member)
{
    return record.*member;
}

template <class Record, class T>
const T& MemberOf(const Record& record, T Record::*member)
{
    return record.*member;
}

// Chosen over the general overload when the pointer belongs to FrontPointExtras, because the
// general one needs the record and the pointer to name the same class. Calling it may create the
// extras, so it is meant for code about to store a value.
template <class T>
T& MemberOf(FrontPoint& point, T FrontPointExtras::*member)
{
    return point.EditExtras().*member;
}

template <class T>
const T& MemberOf(const FrontPoint& point, T FrontPointExtras::*member)
{
    // Goes through the const access, so writing a point or using it as a merge source does not ask
    // for the extras to be made.
    return point.Extras().*member;
}

// Reads the member of a table entry; sets its presence bit unless the line was skipped.
template <class Record, class Desc>
void ReadMember(Record& record, const Desc& desc, ValueReader reader)
{
    // std::visit needs a call that compiles for every type the variant can hold, so a new member
    // type needs an overload in both ValueReader and ValueWriter. If the reader throws, the
    // presence bit is not set by this line.
    std::visit([&](auto member) {
        if (reader(MemberOf(record, member)))
            record.presence |= desc.bit;
    }, desc.member);
}

// Writes the member of a table entry.
template <class Record, class Desc>
void WriteMember(const Record& record, const Desc& desc, ValueWriter writer)
{
    // The colon added here is the character that FindEntry cuts off again when the line is read.
    Line line((desc.name + ":").CStr());
    std::visit([&](auto member) { writer(line, MemberOf(record, member)); }, desc.member);
}

// Writes a field line for every member present, in table order.
template <class Record, class Desc>
void WriteMembers(const Record& record, const List<Desc>& table, ValueWriter writer)
{
    // The order in which a wrapper's constructor appends its entries is therefore the order of the
    // lines in the file. Reading does not depend on it, as keywords are looked up by name.
    for (const Desc& desc : table) {
        if (record.presence & desc.bit)
            WriteMember(record, desc, writer);
    }
}

} // namespace

const int* EnumNames::Value(const String& name)
{
    // The name-to-value map is filled on the first lookup, which is why this method is not const
    // and the wrappers' reading is not either. An unknown name gives null, and callers test for
    // that before they use the value.
    if (reverse_.Count() == 0) {
        for (auto entry : forward_)
            reverse_.Set(entry.value, entry.key);
    }
    return reverse_.Find(name);
}

// ---- history level ----

CrackGrowthWrapper::CrackGrowthWrapper()
{
    table_.Append(MakeDesc<CrackGrowthDesc>(CrackGrowthData::HAS_START_POINT, "StartPoint", VECTOR,
                                            &CrackGrowthData::startPoint));
    table_.Append(MakeDesc<CrackGrowthDesc>(CrackGrowthData::HAS_START_LEN, "StartLen", REAL,
                                            &CrackGrowthData::startLen));
}

// Adds to `data` without clearing it first, so a caller who wants just the file's content passes a
// fresh record. On "ENDFCGD" it returns with the iterator still on that line, unlike the nested
// levels, which step past their end word.
void CrackGrowthWrapper::Read(CrackGrowthData& data, FileIterator& in)
{
    while (in.More()) {
        const String keyword = in.Field(0);
        if (keyword == "ENDFCGD")
            return;
        if (keyword == "StepData:") {
            const int count = LeadingInt(in.Field(1));
            in.Next();
            CrackStepWrapper stepWrapper;
            // A count beyond the steps stops at a line of the history level
            // (the maps or the end line) or with the input, so that no empty
            // step is made up. A step without fronts is kept: the writer writes
            // it, and dropping it would lose a step on every save and open.
            for (int i = 0; i < count && in.More() && in.Field(0) != "LoadCaseMaps:" && in.Field(0) != "ENDFCGD";
                 ++i) {
                CrackStep step;
                stepWrapper.Read(step, in);
                data.steps.Append(static_cast<CrackStep&&>(step));
            }
            // The last step has already moved the iterator to the line behind it. Falling through
            // to the Next() at the loop's end would skip that line, which may be "LoadCaseMaps:"
            // or the end line.
            continue;
        }
        if (keyword == "LoadCaseMaps:") {
            ReadLoadCaseMaps(data, in);
            continue;
        }
        if (const CrackGrowthDesc* desc = FindEntry(table_, keyword))
            ReadMember(data, *desc, ValueReader(in));
        else
            WarnKeyword("Unrecognized option: %s", keyword);
        in.Next();
    }
}

// Starts on the "LoadCaseMaps:" line and leaves the iterator one line behind the last map. With a
// count of 0 it just steps over the count line.
void CrackGrowthWrapper::ReadLoadCaseMaps(CrackGrowthData& data, FileIterator& in)
{
    const int count = LeadingInt(in.Field(1));
    for (int i = 0; i < count; ++i) {
        in.Next();
        const int firstStep = LeadingInt(in.Field(1));
        // Neighbouring entries with the same first step are read into one map. First steps 1, 1, 3
        // give two entries: the second 1 goes on filling the map of the first. The test looks at
        // the last entry only, so 1, 3, 1 gives three.
        if (data.loadCaseMaps.Count() == 0 || data.loadCaseMaps[-1].first != firstStep)
            data.loadCaseMaps.Append(ZTools::Pair<int, LoadStepMap>{firstStep, LoadStepMap()});
        // The next Next() is expected to reach the following map's line, so LoadStepMap::Read has
        // to stop on the last line it used and not behind it.
        data.loadCaseMaps[-1].second.Read(in);
    }
    in.Next();
}

void CrackGrowthWrapper::Write(const CrackGrowthData& data, std::ostream& out) const
{
    WriteMembers(data, table_, ValueWriter(out));
    // Without steps the "StepData:" line is left out, whereas "LoadCaseMaps:" is written even with
    // a count of 0. Both forms are accepted by Read.
    if (data.steps.Count() > 0) {
        WriteCountLine(out, "StepData:", data.steps.Count());
        CrackStepWrapper stepWrapper;
        for (const CrackStep& step : data.steps)
            stepWrapper.Write(step, out);
    }
    WriteCountLine(out, "LoadCaseMaps:", data.loadCaseMaps.Count());
    for (const auto& entry : data.loadCaseMaps) {
        WriteCountLine(out, " LoadMap:", entry.first);
        entry.second.Write(out, "  ");
    }
    HouseFormat::WriteLine(out, "ENDFCGD");
}

// ---- crack-step level ----

CrackStepWrapper::CrackStepWrapper()
{
    table_.Append(MakeDesc<CrackStepDesc>(CrackStep::HAS_NAME, "Name", TEXT, &CrackStep::name));
    table_.Append(MakeDesc<CrackStepDesc>(CrackStep::HAS_EXT_TYPE, "ExtType", EXT_TYPE, &CrackStep::extType));
    table_.Append(MakeDesc<CrackStepDesc>(CrackStep::HAS_CYCLES, "Cycles", INT64, &CrackStep::cycles));
    table_.Append(MakeDesc<CrackStepDesc>(CrackStep::HAS_TIME, "Time", REAL, &CrackStep::time));
    table_.Append(MakeDesc<CrackStepDesc>(CrackStep::HAS_FRACTION, "Fraction", REAL, &CrackStep::fraction));
    table_.Append(MakeDesc<CrackStepDesc>(CrackStep::HAS_STOP_REASON, "StopReason", STOP_REASON,
                                          &CrackStep::stopReason));
    table_.Append(MakeDesc<CrackStepDesc>(CrackStep::HAS_LENGTH, "Length", REAL, &CrackStep::length));
    table_.Append(MakeDesc<CrackStepDesc>(CrackStep::HAS_TOTAL_PASSES, "TotalPasses", INT64,
                                          &CrackStep::totalPasses));
    table_.Append(MakeDesc<CrackStepDesc>(CrackStep::HAS_SIF_COMP_FLAGS, "SifCompFlags", SIF_FLAGS,
                                          &CrackStep::sifCompFlags));

    // The position in each array is the stored number: "DIST" is 0 and "MEDIAN" is 6,
    // "STEP_LENGTH" is 0 and "MAX_STEPS" is 8. The order has to match the enumerations of
    // CrackStep, and the loop bounds 7 and 9 have to grow with the arrays.
    const char* const extNames[] = {"DIST", "CYCLES", "TIME", "PASS", "USER", "QUASI_STATIC", "MEDIAN"};
    for (int value = 0; value < 7; ++value)
        extTypes.Add(value, extNames[value]);
    const char* const stopNames[] = {"STEP_LENGTH", "FULL_SCHED", "MAX_CYCLES", "MAX_TIME", "K_CRIT",
                                     "THRESHOLD",   "MAX_DEPTH",  "HCF_THRESH", "MAX_STEPS"};
    for (int value = 0; value < 9; ++value)
        stopReasons.Add(value, stopNames[value]);
    // These values are combined with | on reading and tested with & on writing, so they act as
    // bits and not as running numbers.
    sifFlags.Add(CrackStep::M_INTEGRAL, "M_INTEGRAL");
    sifFlags.Add(CrackStep::DISP_CORR, "DISP_CORR");
    sifFlags.Add(CrackStep::VCCT, "VCCT");
    sifFlags.Add(CrackStep::THERM, "THERM");
    sifFlags.Add(CrackStep::CFT, "CFT");
    sifFlags.Add(CrackStep::CFC, "CFC");
    sifFlags.Add(CrackStep::LROT, "LROT");
    sifFlags.Add(CrackStep::EPJ, "EPJ");
    sifFlags.Add(CrackStep::SIG0, "SIG0");
    sifFlags.Add(CrackStep::EPS0, "EPS0");
}

// The enumerations are read by name; other kinds by the member's type.
void CrackStepWrapper::ReadField(CrackStep& step, const CrackStepDesc& desc, FileIterator& in)
{
    // Enumerations and flags are stored as std::int32_t like plain numbers, so the member's type
    // cannot tell them apart; desc.kind has to decide.
    if (desc.kind != EXT_TYPE && desc.kind != STOP_REASON && desc.kind != SIF_FLAGS) {
        ReadMember(step, desc, ValueReader(in));
        return;
    }
    const String& keyword = in.Field(0);
    // std::get throws if the entry holds another type, so a table entry of one of the three named
    // kinds must point to a std::int32_t member.
    std::int32_t& value = step.*std::get<std::int32_t CrackStep::*>(desc.member);
    if (desc.kind == SIF_FLAGS) {
        // Names are added to the flags already in the step. "SifCompFlags: VCCT XYZ CFT" sets VCCT
        // and CFT and warns about XYZ; the field counts as present even if no name was known.
        for (int i = 1; i < in.Peek(); ++i) {
            if (const int* bit = sifFlags.Value(in.Field(i)))
                value |= *bit;
            else
                WarnUnknownName(in.Field(i), keyword);
        }
        step.presence |= desc.bit;
        return;
    }
    EnumNames& names = desc.kind == EXT_TYPE ? extTypes : stopReasons;
    const int* named = names.Value(in.Field(1));
    // An unknown name leaves both the value and the presence bit alone, so the field is not
    // written back on account of this line.
    if (!named) {
        WarnUnknownName(in.Field(1), keyword);
        return;
    }
    // A median extension is stored as a distance extension.
    value = desc.kind == EXT_TYPE && *named == CrackStep::MEDIAN ? CrackStep::DIST : *named;
    step.presence |= desc.bit;
}

// Expects the iterator on the first line of the step and returns with it behind "ENDCS", where the
// next step or a line of the history level begins.
void CrackStepWrapper::Read(CrackStep& step, FileIterator& in)
{
    for (;;) {
        if (!in.More()) {
            in.Next();
            return;
        }
        const String keyword = in.Field(0);
        if (keyword == "ENDCS") {
            in.Next();
            return;
        }
        if (keyword == "FrtData:") {
            const int count = LeadingInt(in.Field(1));
            in.Next();
            CrackFrontWrapper frontWrapper;
            for (int i = 0; i < count && in.More(); ++i) {
                // The front is filled in its place in the list, which spares a copy of a possibly
                // large record. The assignment gives the slot a fresh front before the first field
                // is read.
                step.fronts.AppendDefault();
                step.fronts[-1] = CrackFront();
                frontWrapper.Read(step.fronts[-1], in);
            }
            // "FrtData:" ends the step: the line behind the fronts is passed over without a look
            // at its keyword. Fields of the step therefore have to stand before the fronts, as
            // Write puts them.
            in.Next();   // the "ENDCS" of the step
            return;
        }
        if (const CrackStepDesc* desc = FindEntry(table_, keyword))
            ReadField(step, *desc, in);
        else if (keyword != "Extension:" && keyword != "SifCompType:")   // options of earlier versions
            WarnKeyword("Unrecognized or deprecated option: %s", keyword);
        in.Next();
    }
}

void CrackStepWrapper::Write(const CrackStep& step, std::ostream& out) const
{
    for (const CrackStepDesc& desc : table_) {
        if (!(step.presence & desc.bit))
            continue;
        if (desc.kind != EXT_TYPE && desc.kind != STOP_REASON && desc.kind != SIF_FLAGS) {
            WriteMember(step, desc, ValueWriter(out));
            continue;
        }
        Line line((desc.name + ":").CStr());
        const std::int32_t value = step.*std::get<std::int32_t CrackStep::*>(desc.member);
        if (desc.kind == SIF_FLAGS) {
            for (auto entry : sifFlags.Forward()) {
                // If no flag is set, the bare keyword is still written, and ReadField restores it
                // as present with no flags added.
                if (value & entry.key)
                    line.Add(entry.value);
            }
        } else {
            const String* name = (desc.kind == EXT_TYPE ? extTypes : stopReasons).Name(value);
            // A value without a name skips this line only; the remaining fields of the step are
            // still written.
            if (!name)
                continue;
            line.Add(*name);
        }
        line.WriteTo(out);
    }
    if (step.fronts.Count() > 0) {
        WriteCountLine(out, "FrtData:", step.fronts.Count());
        CrackFrontWrapper frontWrapper;
        for (const CrackFront& front : step.fronts)
            frontWrapper.Write(front, out);
    }
    HouseFormat::WriteLine(out, "ENDCS");
}

// ---- crack-front level ----

CrackFrontWrapper::CrackFrontWrapper()
{
    table_.Append(MakeDesc<CrackFrontDesc>(CrackFront::HAS_ID, "ID", INT32, &CrackFront::id));
    table_.Append(MakeDesc<CrackFrontDesc>(CrackFront::HAS_START, "Start", VECTOR, &CrackFront::start));
    table_.Append(MakeDesc<CrackFrontDesc>(CrackFront::HAS_STOP, "Stop", VECTOR, &CrackFront::stop));
    table_.Append(MakeDesc<CrackFrontDesc>(CrackFront::HAS_SYMMETRY, "Symmetry", BOOL, &CrackFront::symmetry));
    table_.Append(MakeDesc<CrackFrontDesc>(CrackFront::HAS_SRC_FILE, "SrcFile", TEXT, &CrackFront::srcFile));
    table_.Append(MakeDesc<CrackFrontDesc>(CrackFront::HAS_EXT_MULT, "ExtMult", REAL, &CrackFront::extMult));
    table_.Append(MakeDesc<CrackFrontDesc>(CrackFront::HAS_FIT_FRT, "FitFrt", VECTOR_LIST, &CrackFront::fitFrt));
    table_.Append(MakeDesc<CrackFrontDesc>(CrackFront::HAS_FIT_OLD, "FitOld", VECTOR_LIST, &CrackFront::fitOld));
    table_.Append(MakeDesc<CrackFrontDesc>(CrackFront::HAS_FIT_EXT, "FitExt", REAL_LIST, &CrackFront::fitExt));
    table_.Append(MakeDesc<CrackFrontDesc>(CrackFront::HAS_FIT_PARAMS, "FitParams", FIT_PARAMS,
                                           &CrackFront::fitParams));

    smoothingTypes.Add(FitFrontParams::KINK_EXTEN_POLY, "KINK_EXTEN_POLY");
    smoothingTypes.Add(FitFrontParams::FIXED_ORDER_POLY, "FIXED_ORDER_POLY");
    smoothingTypes.Add(FitFrontParams::MULTIPLE_POLY, "MULTIPLE_POLY");
    smoothingTypes.Add(FitFrontParams::CUBIC_SPLINE, "CUBIC_SPLINE");
    smoothingTypes.Add(FitFrontParams::MOVING_POLY, "MOVING_POLY");
    smoothingTypes.Add(FitFrontParams::NOFIT_EXTRAP, "NOFIT_EXTRAP");
    smoothingTypes.Add(FitFrontParams::NOFIT_NOEXTRAP, "NOFIT_NOEXTRAP");
    smoothingTypes.Add(FitFrontParams::HERMITIAN, "HERMITIAN");
}

// A front ends at its "FrtPts:" block and not at the word "ENDCF", which this loop does not test
// for. Expects the iterator on the front's first line and leaves it behind the end line.
void CrackFrontWrapper::Read(CrackFront& front, FileIterator& in)
{
    for (;;) {
        if (!in.More()) {
            in.Next();
            return;
        }
        const String keyword = in.Field(0);
        if (keyword == "FrtPts:") {
            const int count = LeadingInt(in.Field(1));
            in.Next();
            FrontPointWrapper pointWrapper;
            for (int i = 0; i < count && in.More(); ++i) {
                front.points.AppendDefault();
                // Resets the slot before it is filled, so that fields absent from the file have
                // the values and presence bits of a new point.
                front.points[-1] = FrontPoint();
                pointWrapper.Read(front.points[-1], in);
            }
            // The points stay as long as the history: no doubled array's slack.
            ShrinkToCount(front.points);
            in.Next();   // the "ENDCF" of the front
            return;
        }
        if (const CrackFrontDesc* desc = FindEntry(table_, keyword))
            ReadMember(front, *desc, ValueReader(in, &smoothingTypes));
        else
            WarnKeyword("Unrecognized option: %s", keyword);
        in.Next();
    }
}

void CrackFrontWrapper::Write(const CrackFront& front, std::ostream& out) const
{
    WriteMembers(front, table_, ValueWriter(out, &smoothingTypes));
    // Written even when there are no points. Read leaves its loop on this line, so without it the
    // reader would run past "ENDCF" into the lines that follow.
    WriteCountLine(out, "FrtPts:", front.points.Count());
    FrontPointWrapper pointWrapper;
    for (const FrontPoint& point : front.points)
        pointWrapper.Write(point, out);
    HouseFormat::WriteLine(out, "ENDCF");
}

// ---- front-point level ----

FrontPointWrapper::FrontPointWrapper()
{
    using P = FrontPoint;
    table_.Append(MakeDesc<FrontPointDesc>(P::HAS_NPOS, "NPos", REAL, &P::NPos));
    table_.Append(MakeDesc<FrontPointDesc>(P::HAS_KS, "Ks", VECTOR_LIST, &P::Ks));
    table_.Append(MakeDesc<FrontPointDesc>(P::HAS_GS, "Gs", VECTOR_LIST, &P::Gs));
    table_.Append(MakeDesc<FrontPointDesc>(P::HAS_JS, "Js", REAL_LIST, &P::Js));
    table_.Append(MakeDesc<FrontPointDesc>(P::HAS_TS, "Ts", REAL_LIST, &P::Ts));
    table_.Append(MakeDesc<FrontPointDesc>(P::HAS_TEMP, "Temp", REAL_LIST, &P::Temp));
    table_.Append(MakeDesc<FrontPointDesc>(P::HAS_COORD, "Coord", VECTOR, &P::Coord));
    table_.Append(MakeDesc<FrontPointDesc>(P::HAS_AXES, "Axes", AXES, &P::Axes));
    table_.Append(MakeDesc<FrontPointDesc>(P::HAS_KANG, "KAng", REAL, &P::KAng));
    table_.Append(MakeDesc<FrontPointDesc>(P::HAS_EXT, "Ext", REAL, &P::Ext));
    table_.Append(MakeDesc<FrontPointDesc>(P::HAS_NODE_ID, "NodeId", INT32, &P::NodeId));
    table_.Append(MakeDesc<FrontPointDesc>(P::HAS_SECT_ID, "SectId", INT16_PAIR, &P::SectId));
    table_.Append(MakeDesc<FrontPointDesc>(P::HAS_CODS, "CODs", VECTOR_LIST, &P::CODs));
    using X = FrontPointExtras;
    // Entries made with X point into the extras and go through the FrontPointExtras overloads of
    // MemberOf. Their presence bits are still kept in the point itself, so a test for presence
    // does not touch the extras.
    table_.Append(MakeDesc<FrontPointDesc>(P::HAS_DC_POINT, "DcPoint", VECTOR, &X::DcPoint));
    table_.Append(MakeDesc<FrontPointDesc>(P::HAS_MODULI, "Moduli", REAL, &X::Moduli));
    table_.Append(MakeDesc<FrontPointDesc>(P::HAS_YS, "YS", REAL, &X::YS));
    table_.Append(MakeDesc<FrontPointDesc>(P::HAS_DEPTH, "DEPTH", REAL, &X::DEPTH));
    table_.Append(MakeDesc<FrontPointDesc>(P::HAS_EPJS, "EPJs", REAL_LISTS, &P::EPJs));
    table_.Append(MakeDesc<FrontPointDesc>(P::HAS_FEXT, "FExt", FRACTIONS, &P::FExt));
    table_.Append(MakeDesc<FrontPointDesc>(P::HAS_FANG, "FAng", FRACTIONS, &P::FAng));
    table_.Append(MakeDesc<FrontPointDesc>(P::HAS_CGM, "CGM", TEXT, &X::CGM));
    table_.Append(MakeDesc<FrontPointDesc>(P::HAS_TGM, "TGM", TEXT, &X::TGM));
}

// Reads up to and including "ENDFP", so the caller's loop finds the next point or "ENDCF" on the
// current line. The order of the fields is free, and a repeated keyword is read into the same
// member again.
void FrontPointWrapper::Read(FrontPoint& point, FileIterator& in)
{
    for (;;) {
        if (!in.More()) {
            in.Next();
            return;
        }
        const String keyword = in.Field(0);
        if (keyword == "ENDFP") {
            in.Next();
            return;
        }
        if (const FrontPointDesc* desc = FindEntry(table_, keyword))
            ReadMember(point, *desc, ValueReader(in));
        else
            WarnKeyword("Unrecognized option: %s", keyword);
        in.Next();
    }
}

void FrontPointWrapper::Write(const FrontPoint& point, std::ostream& out) const
{
    WriteMembers(point, table_, ValueWriter(out));
    // Needed even for a point without fields, since Read recognises the end of a point by this
    // word.
    HouseFormat::WriteLine(out, "ENDFP");
}

// Copies the members present in `source` and leaves the rest of `target` alone. If the target has
// Ks and Temp and the source only Temp, Ks stays and Temp is replaced as a whole; lists are not
// joined.
void FrontPointWrapper::Merge(FrontPoint& target, const FrontPoint& source) const
{
    for (const FrontPointDesc& desc : table_) {
        if (!(source.presence & desc.bit))
            continue;
        target.presence |= desc.bit;
        std::visit([&](auto member) {
            auto& to = MemberOf(target, member);
            const auto& from = MemberOf(source, member);
            // Axes and SectId are built-in arrays, which cannot be assigned, so they are copied
            // element by element. The reference has to be removed first, as decltype(to) is a
            // reference type and would never count as an array. The choice is made at compile time
            // because `to = from` would not compile for arrays.
            if constexpr (std::is_array_v<std::remove_reference_t<decltype(to)>>) {
                for (std::size_t i = 0; i < std::size(to); ++i)
                    to[i] = from[i];
            } else {
                to = from;
            }
        }, desc.member);
    }
}

} // namespace ZTools
