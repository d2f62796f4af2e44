// The bodies of the growth-model blocks: the numbers of every model class in the
// stream form (indented lines, reals that read back exactly) and in the lines
// form (command-language lines, reals with 15 significant digits).

#include "growth/rates/GrowthModels.h"

#include "base/Logger.h"
#include "base/NumberText.h"
#include "base/TextCatalog.h"
#include "records/GrowthModelErrors.h"
#include "records/UserAPI.h"

#include <filesystem>

namespace ZTools {

namespace {

using PerTempParams = GrowthModelData::PerTempParams;
using PerRParams = GrowthModelData::PerRParams;

// Which lines a body holds.
struct BodyShape {
    bool table;           // rate tables instead of parameter lines
    int ratio;            // 0 no ratio data, 1 ratio-model values, 2 stress-ratio sets
    bool byTemperature;   // NUM_TEMPS and one group of lines per temperature
    bool tabulated;       // a "|" parameter may be given as a table
};

// Derives the layout from the model itself, so that reader and writer agree as long as the model
// gives the same answers. Parameter tables are allowed just for a parameter model with neither
// temperature groups nor stress-ratio sets: ratio form 1 without temperatures permits them, ratio
// form 2 does not.
BodyShape ShapeOf(const GrowthModelData& model, bool byTemperature)
{
    const bool table = model.ModelForm() == 2;
    const int ratio = model.RatioForm();
    return BodyShape{table, ratio, byTemperature, !table && !byTemperature && ratio != 2};
}

// The lines of a body in either form.
class BodySource {
public:
    virtual ~BodySource() = default;
    /// Makes the next line current; a body that ends early is a format error.
    virtual void Next() = 0;
    /// A pair line with an odd number of fields.
    [[noreturn]] virtual void FailOddPairs() const = 0;

    int Count() const { return fields.Count(); }
    const String& Field(int i) const { return fields[i]; }
    double Real(int i) const { return LeadingDouble(fields[i]); }
    int Whole(int i) const { return LeadingInt(fields[i]); }
    [[noreturn]] void Fail() const
    {
        GrowthModelData::FormatError error;
        error.lineNumber = lineNumber;
        throw error;
    }
    // Sets a minimum. A line with more fields passes, and the surplus is ignored by the callers
    // that read by position.
    void Require(int count) const
    {
        if (Count() < count)
            Fail();
    }
    // The count is tested first, so a blank line fails without a look at field 0. This relies on
    // count being at least 1.
    void RequireKeyword(int count, const char* keyword) const
    {
        if (Count() < count || fields[0] != keyword)
            Fail();
    }

protected:
    // Replaced by each Next, so a reference obtained from Field must not be kept across that call.
    List<String> fields;
    int lineNumber = 0;
};

// Reads from a file iterator that the caller owns and that must outlive the source. After a body
// it stands on the last line the body used.
class StreamBodySource : public BodySource {
public:
    explicit StreamBodySource(FileIterator& in) : in(in) {}
    void Next() override
    {
        in.Next();
        // Taken before the end test, so that a failure on a body that ends early already carries
        // the new line number.
        lineNumber = in.LineNumber();
        if (!in.More())
            Fail();
        fields.Clear();
        for (int i = 0; i < in.Peek(); ++i)
            fields.Append(in.Field(i));
    }
    [[noreturn]] void FailOddPairs() const override
    {
        // The iterator knows its file name and the raw line, so this form can report both. The
        // lines form has neither and falls back on the plain format error.
        throw FileIterator::NumValuesExc(String(in.Line()), in.Name(), in.LineNumber(),
                                         "an odd number of values on a line of pairs");
    }

private:
    FileIterator& in;
};

// Walks a list by the caller's own index. On entry the index stands on the line before the body,
// and on return it stands on the last line read, so the caller goes on from there.
class LinesBodySource : public BodySource {
public:
    LinesBodySource(int& index, const List<String>& lines) : index(index), lines(lines) {}
    void Next() override
    {
        lineNumber = index + 2;
        if (index + 1 >= lines.Count())
            Fail();
        ++index;
        fields = lines[index].SplitWhitespace();
    }
    [[noreturn]] void FailOddPairs() const override { Fail(); }

private:
    int& index;
    const List<String>& lines;
};

// Where a body is written.
class BodySink {
public:
    virtual ~BodySink() = default;
    /// One line; `indented` lines of the stream form begin with the indentation.
    virtual void Line(const String& text, bool indented = true) = 0;
    // Each form chooses its own precision, so the writing functions pass numbers through here
    // instead of formatting them.
    virtual String Number(double value) const = 0;
    virtual bool StreamForm() const = 0;
};

class StreamBodySink : public BodySink {
public:
    // Stream and indentation are kept by reference; both must outlive the sink.
    StreamBodySink(std::ostream& out, const String& indent) : out(out), indent(indent) {}
    void Line(const String& text, bool indented) override
    {
        if (indented)
            out << indent.CStr();
        out << text.CStr() << '\n';
    }
    // Keeps every bit of the value: the double sum 0.1 + 0.2 is written as 0.30000000000000004,
    // where the 15 digits of the lines form give 0.3.
    String Number(double value) const override { return RoundTripText(value); }
    bool StreamForm() const override { return true; }

private:
    std::ostream& out;
    const String& indent;
};

class LinesBodySink : public BodySink {
public:
    explicit LinesBodySink(List<String>& lines) : lines(lines) {}
    // Indentation has no meaning in a list of command lines, so the flag is dropped.
    void Line(const String& text, bool) override { lines.Append(text); }
    // The command language's number text, so that a recorded script replays the same model.
    String Number(double value) const override { return GeneralText(value, 15); }
    bool StreamForm() const override { return false; }

private:
    List<String>& lines;
};

// ---------------------------------------------------------------- reading

void Complete(const GrowthModelData& model, double temperature, PerRParams& set)
{
    // A model without an equation keeps its parameters just as they were read.
    if (model.equation)
        model.equation->CompleteParams(temperature, set.R, set.params);
}

// Names and values alternate, hence the step of two. For "R: 0.1 C: 1e-10 n: 3" with firstField 3
// and count 2 it takes fields 3 and 5. The names are not compared, so order alone decides, and the
// caller must have checked the field count first.
List<double> Values(const BodySource& source, int count, int firstField)
{
    List<double> values;
    for (int i = 0; i < count; ++i)
        values.Append(source.Real(firstField + 2 * i));
    return values;
}

// Pair lines until at least `count` pairs were appended.
void ReadPairs(BodySource& source, int count, List<UPair<double>>& table)
{
    // The line layout is free: 7 pairs may come as 5 and 2. Lines are taken whole, so a count of 4
    // followed by a line of five pairs appends all five. A count of zero or less reads no line.
    int appended = 0;
    while (appended < count) {
        source.Next();
        // Checked before anything of the line is appended, since an odd field would leave a number
        // without its partner.
        if (source.Count() % 2 != 0)
            source.FailOddPairs();
        for (int j = 0; j + 1 < source.Count(); j += 2)
            table.Append(UPair<double>{source.Real(j), source.Real(j + 1)});
        appended += source.Count() / 2;
    }
}

// Reads the values by position, and for a tabulated parameter also the table that follows the
// line.
void ReadParamLine(BodySource& source, const GrowthModelData& model, bool tabulated, PerRParams& set)
{
    const List<String>& names = model.parameterNames;
    const int n = names.Count();
    source.Next();
    source.Require(2 * n);
    bool tableFollows = false;
    set.params.Clear();
    for (int i = 0; i < n; ++i) {
        const String& field = source.Field(2 * i + 1);
        // Only the first character is looked at, so any value that begins with "T" selects the
        // table. A name without the "|" mark is read as a number regardless.
        if (tabulated && names[i].CStr()[0] == '|' && field.CStr()[0] == 'T') {
            // The negative number holds the parameter's place so that later positions stay right.
            // WriteParamLine recognises it by its sign and writes "T" again.
            set.params.Append(-1.0);
            tableFollows = true;
        } else {
            set.params.Append(LeadingDouble(field));
        }
    }
    set.kind = PerRParams::PARAMETERS;
    if (!tableFollows)
        return;
    // There is one table per set, so a single NUM: block follows, however many parameters were
    // given as "T".
    source.Next();
    source.RequireKeyword(2, "NUM:");
    const int count = source.Whole(1);
    for (int k = 0; k < count; ++k) {
        source.Next();
        // These tables hold one pair per line, unlike the free layout that ReadPairs accepts.
        source.Require(2);
        set.table.Append(UPair<double>{source.Real(0), source.Real(1)});
    }
}

void ReadRatioLine(BodySource& source, const GrowthModelData& model, PerTempParams& set)
{
    const int m = model.ratioParameterNames.Count();
    source.Next();
    source.Require(2 * m);
    // Field 0 is the first name, so the values stand in fields 1, 3, 5 and so on.
    set.ratioParams = Values(source, m, 1);
    set.ratioDataKind = 1;
}

// A stress-ratio set: an R line (parameters) or a table R line with its pairs.
void ReadRSet(BodySource& source, const GrowthModelData& model, bool table, PerTempParams& set)
{
    const int n = model.parameterNames.Count();
    PerRParams rSet;
    source.Next();
    // A table line is "R: r", n name and value pairs, then "num: k". With n = 2 that makes 8
    // fields, the values in 3 and 5 and the pair count in 7. Without a table the line ends after
    // the 6 fields of R and the values.
    source.Require(table ? 2 * n + 4 : 2 * n + 2);
    rSet.R = source.Real(1);
    rSet.params = Values(source, n, 3);
    if (table) {
        rSet.kind = PerRParams::TABLE;
        ReadPairs(source, source.Whole(2 * n + 3), rSet.table);
    } else {
        rSet.kind = PerRParams::PARAMETERS;
        // Uses the temperature of the enclosing set, so the caller must have assigned it before
        // reading the first R line. Table sets are stored without this step.
        Complete(model, set.temperature, rSet);
    }
    set.rSets.Append(rSet);
}

// The classes without temperature sets use set 0, at temperature 0.
PerTempParams& OnlySet(GrowthModelData& model)
{
    // A set that exists already is reused. The returned reference points into the model's list and
    // holds until that list changes.
    if (model.temperatureSets.Count() == 0)
        model.temperatureSets.Append(PerTempParams());
    PerTempParams& set = model.temperatureSets[0];
    set.temperature = 0.0;
    return set;
}

// Fills set 0 in place, so on a format error the model may be left with part of the body.
// ReadTemperatureSet, in contrast, builds its set aside.
void ReadWithoutTemperatures(BodySource& source, GrowthModelData& model, const BodyShape& shape)
{
    const int n = model.parameterNames.Count();
    PerTempParams& set = OnlySet(model);
    if (shape.ratio == 2) {
        source.Next();
        source.RequireKeyword(2, "NUM_R:");
        set.ratioDataKind = 2;
        const int count = source.Whole(1);
        for (int k = 0; k < count; ++k)
            ReadRSet(source, model, shape.table, set);
        return;
    }
    set.ratioDataKind = 0;
    PerRParams rSet;
    if (shape.table) {
        source.Next();
        // The line is "TABLE:", n name and value pairs, then "num: k". With one label in front
        // instead of two fields, the values start at 2 and the count stands at 2n + 2, one place
        // earlier than on an R line.
        source.Require(2 * n + 3);
        rSet.params = Values(source, n, 2);
        rSet.kind = PerRParams::TABLE;
        ReadPairs(source, source.Whole(2 * n + 2), rSet.table);
    } else {
        ReadParamLine(source, model, shape.tabulated, rSet);
        Complete(model, 0.0, rSet);
    }
    set.rSets.Append(rSet);
    // The ratio line comes after the parameter line and its table, or after the pairs;
    // WriteWithoutTemperatures keeps the same order.
    if (shape.ratio == 1)
        ReadRatioLine(source, model, set);
}

void ReadTemperatureSet(BodySource& source, GrowthModelData& model, const BodyShape& shape)
{
    const int n = model.parameterNames.Count();
    PerTempParams set;
    source.Next();
    if (shape.ratio == 2) {
        source.Require(4);
        if (source.Field(0) != "TEMP:" || source.Field(2) != "NUM_R:")
            source.Fail();
        // Assigned ahead of the loop because ReadRSet completes each set at this temperature.
        set.temperature = source.Real(1);
        set.ratioDataKind = 2;
        const int count = source.Whole(3);
        for (int k = 0; k < count; ++k)
            ReadRSet(source, model, shape.table, set);
        model.temperatureSets.Append(set);
        return;
    }
    PerRParams rSet;
    if (shape.table) {
        // "TEMP: t" takes two fields, so with n = 1 the value is field 3, the pair count field 5
        // and the shortest valid line has 6 fields.
        source.RequireKeyword(2 * n + 4, "TEMP:");
        set.temperature = source.Real(1);
        rSet.params = Values(source, n, 3);
        rSet.kind = PerRParams::TABLE;
        ReadPairs(source, source.Whole(2 * n + 3), rSet.table);
    } else {
        source.RequireKeyword(2, "TEMP:");
        set.temperature = source.Real(1);
        // Passes false because ShapeOf rules out parameter tables in bodies with temperature
        // groups; a "T" would not be taken as a table mark here.
        ReadParamLine(source, model, false, rSet);
        Complete(model, set.temperature, rSet);
    }
    set.rSets.Append(rSet);
    if (shape.ratio == 1)
        ReadRatioLine(source, model, set);
    // Appended last, so a group that fails halfway leaves nothing of itself in the model, though
    // the groups before it stay.
    model.temperatureSets.Append(set);
}

// The parameter names must be in the model before this runs, since the required field counts and
// value positions follow from them.
void ReadShapedBody(BodySource& source, GrowthModelData& model, const BodyShape& shape)
{
    if (!shape.byTemperature) {
        ReadWithoutTemperatures(source, model, shape);
        return;
    }
    source.Next();
    source.Require(2);
    const int count = source.Whole(1);
    for (int t = 0; t < count; ++t)
        ReadTemperatureSet(source, model, shape);
}

// ---------------------------------------------------------------- writing

// "name: value " for each of the first n values; a model whose set lacks values
// cannot be written.
String NamedValues(const BodySink& sink, const List<String>& names, const List<double>& values)
{
    // Surplus values are tolerated and not written, which lets a set hold more than its named
    // parameters.
    if (values.Count() < names.Count())
        throw GrowthModel::GrowthModelError(
            String::Format("growth model set has %d of its %d values", values.Count(), names.Count()));
    String text;
    // Each entry ends in a blank, which callers rely on when they append "num:" directly.
    for (int i = 0; i < names.Count(); ++i)
        text += names[i] + ": " + sink.Number(values[i]) + " ";
    return text;
}

// Pair lines of five pairs each.
void WritePairs(BodySink& sink, const List<UPair<double>>& table, bool afterTableLine)
{
    // Twelve pairs give lines of 5, 5 and 2; an empty table gives no line at all.
    for (int start = 0; start < table.Count(); start += 5) {
        const bool first = start == 0;
        // The padding is layout for the stream form. The first line gets the block indentation
        // from the sink as well, while later lines have just these three blanks and the one before
        // each pair.
        String text = sink.StreamForm() ? String(first && afterTableLine ? "      " : "   ") : String();
        for (int k = start; k < table.Count() && k < start + 5; ++k)
            text += " " + sink.Number(table[k].first) + " " + sink.Number(table[k].second);
        sink.Line(text, first);
    }
}

// The parameter line; a tabulated "|" parameter with a negative value (or NaN)
// is written as "T" with its table after the line.
void WriteParamLine(BodySink& sink, const GrowthModelData& model, const PerRParams& set, bool tabulated)
{
    const List<String>& names = model.parameterNames;
    // Called for its exception alone: it throws the error with both counts, and without it the
    // loop below would index past the end of the values.
    if (set.params.Count() < names.Count())
        NamedValues(sink, names, set.params);
    String text;
    bool tableFollows = false;
    for (int i = 0; i < names.Count(); ++i) {
        const double value = set.params[i];
        if (tabulated && names[i].CStr()[0] == '|') {
            // Skips the "|" mark, which belongs to the model's own names and not to the text.
            // Reading goes by position, so the shortened name does no harm.
            text += String(names[i].CStr() + 1) + ": ";
            if (value >= 0.0) {
                text += sink.Number(value) + " ";
            } else {
                text += "T ";
                tableFollows = true;
            }
        } else {
            text += names[i] + ": " + sink.Number(value) + " ";
        }
    }
    sink.Line(text);
    if (!tableFollows)
        return;
    // The count is written even when it is 0, because the reader expects a NUM: line after any
    // "T".
    sink.Line(String::Format("NUM: %d", set.table.Count()));
    for (int k = 0; k < set.table.Count(); ++k)
        sink.Line(sink.Number(set.table[k].first) + " " + sink.Number(set.table[k].second), k == 0);
}

void WriteRatioLine(BodySink& sink, const GrowthModelData& model, const PerTempParams& set)
{
    sink.Line(NamedValues(sink, model.ratioParameterNames, set.ratioParams));
}

void WriteRSet(BodySink& sink, const GrowthModelData& model, const PerRParams& set, bool table)
{
    if (table) {
        sink.Line("R: " + sink.Number(set.R) + " " + NamedValues(sink, model.parameterNames, set.params) +
                  String::Format("num: %d", set.table.Count()));
        WritePairs(sink, set.table, false);
        return;
    }
    // The text without the table has no "num:" after the values, so it is put together separately.
    String text = "R: " + sink.Number(set.R);
    const String values = NamedValues(sink, model.parameterNames, set.params);
    // Drops the blank that NamedValues leaves at the end. The test covers a model without
    // parameter names, where the text is empty and the length would become -1.
    if (values.Length() > 0)
        text += " " + String(values.CStr(), values.Length() - 1);
    sink.Line(text);
}

// Guards the layouts that write a single set. When it throws for a later temperature, the lines of
// the earlier ones have already gone to the sink.
const PerRParams& FirstRSet(const PerTempParams& set)
{
    if (set.rSets.Count() == 0)
        throw GrowthModel::GrowthModelError("growth model temperature set has no stress-ratio set to write");
    return set.rSets[0];
}

void WriteWithoutTemperatures(BodySink& sink, const GrowthModelData& model, const BodyShape& shape)
{
    if (model.temperatureSets.Count() == 0)
        throw GrowthModel::GrowthModelError("growth model has no set to write");
    const PerTempParams& set = model.temperatureSets[0];
    if (shape.ratio == 2) {
        // Zero stress-ratio sets are allowed here and give the line "NUM_R: 0", which reads back
        // as an empty set. The layouts below need at least one.
        sink.Line(String::Format("NUM_R: %d", set.rSets.Count()));
        for (int k = 0; k < set.rSets.Count(); ++k)
            WriteRSet(sink, model, set.rSets[k], shape.table);
        return;
    }
    const PerRParams& rSet = FirstRSet(set);
    if (shape.table) {
        sink.Line("TABLE: " + NamedValues(sink, model.parameterNames, rSet.params) +
                  String::Format("num: %d", rSet.table.Count()));
        WritePairs(sink, rSet.table, true);
    } else {
        WriteParamLine(sink, model, rSet, shape.tabulated);
    }
    if (shape.ratio == 1)
        WriteRatioLine(sink, model, set);
}

// The mirror of ReadShapedBody: a change to the lines or their order in one has to be made in the
// other, or written models no longer read back.
void WriteShapedBody(BodySink& sink, const GrowthModelData& model, const BodyShape& shape)
{
    if (!shape.byTemperature) {
        WriteWithoutTemperatures(sink, model, shape);
        return;
    }
    sink.Line(String::Format("NUM_TEMPS: %d", model.temperatureSets.Count()));
    for (int t = 0; t < model.temperatureSets.Count(); ++t) {
        const PerTempParams& set = model.temperatureSets[t];
        const String temperature = "TEMP: " + sink.Number(set.temperature);
        if (shape.ratio == 2) {
            // Gives a line such as "TEMP: 300 NUM_R: 2"; the reader checks both keywords and finds
            // the numbers in fields 1 and 3.
            sink.Line(temperature + String::Format(" NUM_R: %d", set.rSets.Count()));
            for (int k = 0; k < set.rSets.Count(); ++k)
                WriteRSet(sink, model, set.rSets[k], shape.table);
            continue;
        }
        const PerRParams& rSet = FirstRSet(set);
        if (shape.table) {
            sink.Line(temperature + " " + NamedValues(sink, model.parameterNames, rSet.params) +
                      String::Format("num: %d", rSet.table.Count()));
            WritePairs(sink, rSet.table, false);
        } else {
            sink.Line(temperature);
            WriteParamLine(sink, model, rSet, false);
        }
        if (shape.ratio == 1)
            WriteRatioLine(sink, model, set);
    }
}

} // namespace

// ---------------------------------------------------------------- the classes

void GrowthParamNoneNoTemp::ReadBody(FileIterator& in)
{
    // Source and shape live for this one call; what remains afterwards is the filled model and the
    // position of the iterator.
    StreamBodySource source(in);
    ReadShapedBody(source, *this, ShapeOf(*this, ByTemperature()));
}

void GrowthParamNoneNoTemp::WriteBody(std::ostream& out, const String& indent) const
{
    StreamBodySink sink(out, indent);
    WriteShapedBody(sink, *this, ShapeOf(*this, ByTemperature()));
}

void GrowthParamNoneNoTemp::ReadBodyLines(int& index, const List<String>& lines)
{
    // Moves the caller's index to the last line of the body.
    LinesBodySource source(index, lines);
    ReadShapedBody(source, *this, ShapeOf(*this, ByTemperature()));
}

void GrowthParamNoneNoTemp::WriteBodyLines(List<String>& lines) const
{
    LinesBodySink sink(lines);
    WriteShapedBody(sink, *this, ShapeOf(*this, ByTemperature()));
}

// The table classes share the reader and writer of the parameter classes; the difference lies in
// the shape, where ModelForm() equal to 2 selects tables.
void GrowthTableNoneNoTemp::ReadBody(FileIterator& in)
{
    StreamBodySource source(in);
    ReadShapedBody(source, *this, ShapeOf(*this, ByTemperature()));
}

void GrowthTableNoneNoTemp::WriteBody(std::ostream& out, const String& indent) const
{
    StreamBodySink sink(out, indent);
    WriteShapedBody(sink, *this, ShapeOf(*this, ByTemperature()));
}

void GrowthTableNoneNoTemp::ReadBodyLines(int& index, const List<String>& lines)
{
    LinesBodySource source(index, lines);
    ReadShapedBody(source, *this, ShapeOf(*this, ByTemperature()));
}

void GrowthTableNoneNoTemp::WriteBodyLines(List<String>& lines) const
{
    // Appends to the list and leaves the lines already in it untouched.
    LinesBodySink sink(lines);
    WriteShapedBody(sink, *this, ShapeOf(*this, ByTemperature()));
}

namespace {

// A file's path as two names of one file compare equal: the real path of a
// file that exists, else the lexically normal absolute path (a file not
// written yet).
std::filesystem::path ComparablePath(const String& name)
{
    const std::filesystem::path path(name.CStr());
    std::error_code error;
    // The overload with an error code reports a file that does not exist through the code instead
    // of throwing, which opens the way to the second attempt below.
    std::filesystem::path real = std::filesystem::canonical(path, error);
    if (!error)
        return real;
    real = std::filesystem::absolute(path, error);
    // When even the absolute path cannot be formed, the name as given is normalised, so
    // "./model.py" still equals "model.py".
    return (error ? path : real).lexically_normal();
}

} // namespace

// Const for the model but not for the program: it changes the one shared bridge, so the hooks of
// the model loaded last serve all user models.
void GrowthUserModel::LoadUserFile() const
{
    UserAPI& bridge = UserAPI::Instance();
    // "./model.py" and "model.py" name the file that is loaded already.
    if (bridge.IsLoaded() && ComparablePath(bridge.UserFile()) == ComparablePath(userFile))
        return;
    // The model's own file wins: its hooks replace those of the file loaded
    // before, which the user should hear about.
    if (bridge.IsLoaded())
        Logger::Instance().Warning(
            TextCatalog::Instance().TranslateC(
                "The user growth model's FILE line names %s; it replaces the loaded user extensions file %s"),
            userFile.CStr(), bridge.UserFile().CStr());
    // Comes after the warning on purpose, as the message asks the bridge for the old file name,
    // which a load replaces.
    if (!bridge.LoadUserFile(userFile))
        throw GrowthModel::UserModelError(userFile);
}

namespace {

// The file name of a "FILE:" line: empty when none was written (a user model
// whose file is not chosen yet), words joined by one blank.
String UserFileField(const BodySource& source)
{
    // "FILE: my model.py" is split into three fields and joined again to "my model.py". A run of
    // several blanks inside a name comes back as one.
    String name;
    for (int i = 1; i < source.Count(); ++i)
        name = i == 1 ? source.Field(i) : name + " " + source.Field(i);
    return name;
}

} // namespace

void GrowthUserModel::ReadBody(FileIterator& in)
{
    StreamBodySource source(in);
    source.Next();
    // One field is enough, so a bare "FILE:" is valid and gives an empty name.
    source.RequireKeyword(1, "FILE:");
    userFile = UserFileField(source);
    // The member is set first because LoadUserFile reads it. When loading fails the exception
    // leaves the new name in the model.
    if (!userFile.IsEmpty())
        LoadUserFile();
}

void GrowthUserModel::WriteBody(std::ostream& out, const String& indent) const
{
    // Writes the line for an empty name too, so that the reader finds its keyword.
    out << indent.CStr() << "FILE: " << userFile.CStr() << '\n';
}

void GrowthUserModel::ReadBodyLines(int& index, const List<String>& lines)
{
    LinesBodySource source(index, lines);
    source.Next();
    source.RequireKeyword(1, "FILE:");
    userFile = UserFileField(source);
    // Same rule as in the stream form: an empty name leaves the bridge and any file loaded in it
    // as they are.
    if (!userFile.IsEmpty())
        LoadUserFile();
}

void GrowthUserModel::WriteBodyLines(List<String>& lines) const
{
    // The lines form takes no indentation, and the name is written without quotes, as
    // UserFileField expects.
    lines.Append("FILE: " + userFile);
}

} // namespace ZTools
