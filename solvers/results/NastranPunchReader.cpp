/*
 * Scans a NASTRAN punch or F06 stream line by line and turns the blocks it recognises into nodal
 * values. ScanBlocks asks BlockKind what the current line starts and calls the handler registered
 * under that key; the handler reads its header, settles the target id in blockId and consumes the
 * data lines. The handlers share the line iterator and the current subcase, so a subcase read in
 * one block still holds in a later block that names none. ReadPunch collects into a separate
 * FemResults and merges it only after the whole scan has succeeded.
 */
#include "solvers/results/NastranPunchReader.h"
#include "base/Logger.h"
#include "base/NumberText.h"
#include "base/TextCatalog.h"
#include "solvers/results/ResultsFields.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace ZTools {

namespace {

// The text goes in as an argument of "%s", so a percent sign in a translation is printed and not
// taken as a format.
void Warn(const char* text)
{
    Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC(text));
}

// Keeps the values the results hold and adds those of the read they lack;
// the result types the results list keep their order.
void MergeMissing(FemResults& results, const FemResults& read)
{
    const List<FemResults::ResultsType> nodalTypes = results.nodalTypes;
    const List<FemResults::ResultsType> elemTypes = results.elemTypes;
    FemResults merged = read;
    // Merging the held results over a copy of the read gives them the last word on keys that both
    // have.
    merged.Merge(results);
    // Held types come first, then the new ones: held Stress with read Displacement and Stress
    // gives Stress, Displacement.
    List<FemResults::ResultsType> nodal = nodalTypes;
    for (FemResults::ResultsType type : read.nodalTypes)
        nodal.AppendUnique(type);
    List<FemResults::ResultsType> elem = elemTypes;
    for (FemResults::ResultsType type : read.elemTypes)
        elem.AppendUnique(type);
    merged.nodalTypes = nodal;
    merged.elemTypes = elem;
    results = std::move(merged);
}

} // namespace

// The results pointer may be null as long as only ScanSubcases is run; the block handlers use it
// without a check.
NastranPunchReader::NastranPunchReader(std::istream& in, FemResults* results, const String& name)
    : stream(in), lines(in, name), results(results), name(name)
{
    RegisterHandlers();
}

// The keys must be the strings BlockKind returns, because ScanBlocks calls whatever Get yields for
// them without testing it.
void NastranPunchReader::RegisterHandlers()
{
    blockHandlers.Set("DISP", &NastranPunchReader::ReadDisplacements);
    blockHandlers.Set("TEMP", &NastranPunchReader::ReadTemperatures);
    blockHandlers.Set("STRESS", &NastranPunchReader::ReadGridPointStresses);
    blockHandlers.Set("CONTACT", &NastranPunchReader::ReadContactPressure);
    blockHandlers.Set("EIGEN", &NastranPunchReader::ReadEigenvectors);
    blockHandlers.Set("F06_DISP", &NastranPunchReader::ReadF06Displacements);
    subcaseHandlers.Set("SUBCASE", &NastranPunchReader::OnSubcase);
}

void NastranPunchReader::Fail(const char* what, const String& text)
{
    FailOnField(lines, what, text);
}

int NastranPunchReader::IntField(int index)
{
    const String& text = lines.Field(index);
    int value = 0;
    if (!ParseResultsId(text, value))
        Fail("an id is not a whole number", text);
    return value;
}

// Works on the list from SplitLastField, which can be one field longer than the line. A list that
// is too short counts as a cut line and throws the same exception as a bad number.
double NastranPunchReader::RealOf(const List<String>& fields, int index)
{
    if (index >= fields.Count())
        throw FileIterator::NumValuesExc(String(lines.Line()), name, lines.LineNumber());
    double value = 0.0;
    if (!ParseDouble(fields[index].CStr(), value))
        Fail("a value is not a number", fields[index]);
    return value;
}

double NastranPunchReader::RealField(int index)
{
    const String& text = lines.Field(index);
    double value = 0.0;
    if (!ParseDouble(text.CStr(), value))
        Fail("a value is not a number", text);
    return value;
}

// Rewinding and then stepping once makes the first line current, which both scans need before
// their loops test AtEnd.
void NastranPunchReader::Start()
{
    lines.Rewind();
    lines.Next();
}

bool NastranPunchReader::StartsWithDollar()
{
    return lines.Field(0).CStr()[0] == '$';
}

String NastranPunchReader::BlockKind()
{
    const String first = lines.Field(0).Upper();
    if (first == "$DISPLACEMENTS")
        return "DISP";
    if (first == "$TEMPERATURES")
        return "TEMP";
    if (first == "$GRID" && lines.Field(1).Upper() == "POINT" && lines.Field(2).Upper() == "STRESSES")
        return "STRESS";
    if (first == "$CONTACT" && lines.Field(1).Upper() == "PRESSURE")
        return "CONTACT";
    if (first == "$EIGENVECTOR")
        return "EIGEN";
    // The F06 heading is printed with spaces between its letters, so the word arrives as one field
    // per letter; the first four are enough to know it.
    if (first == "D" && lines.Field(1).Upper() == "I" && lines.Field(2).Upper() == "S" &&
        lines.Field(3).Upper() == "P")
        return "F06_DISP";
    return String();
}

// An F06 page names its subcase in its heading ("SUBCASE 2"); the
// displacement table below it belongs to that subcase.
void NastranPunchReader::NoteF06Subcase()
{
    const int count = lines.Peek();
    if (count < 2 || StartsWithDollar())
        return;
    for (int i = 0; i + 1 < count; ++i) {
        int subcase = 0;
        // The word counts only with a whole number after it: in "SUBCASE A SUBCASE 3" the first
        // pair is passed over and 3 is taken.
        if (lines.Field(i) == "SUBCASE" && ParseInt(lines.Field(i + 1).CStr(), subcase)) {
            currentSubcase = subcase;
            currentSubStep = 0;
            return;
        }
    }
}

// The data lines of a block that its handler declined to read come through this loop too; they
// match no kind and are stepped over one at a time.
void NastranPunchReader::ScanBlocks()
{
    Start();
    while (!AtEnd()) {
        const String kind = BlockKind();
        if (!kind.IsEmpty())
            (this->*blockHandlers.Get(kind))();
        else
            NoteF06Subcase();
        lines.Next();
    }
}

void NastranPunchReader::ScanSubcases()
{
    Start();
    while (!AtEnd()) {
        if (lines.Field(0).Upper() == "$SUBCASE")
            (this->*subcaseHandlers.Get("SUBCASE"))();
        lines.Next();
    }
}

void NastranPunchReader::OnSubcase()
{
    int subcase = 1;
    if (lines.Field(0).Upper() == "$SUBCASE" && lines.Peek() > 1)
        subcase = IntField(3);
    const ResultsId id{subcase, 0};
    // The subcase line can be repeated for several blocks; the subcase is listed once, at the
    // place where it was first met.
    subcases.AppendUnique(id);
    currentSubcase = subcase;
    currentSubStep = 0;
}

// A filter step of -1 accepts every block. With filter (2, 0) and replacement (7, 0), a block of
// subcase 2 is stored under (7, 0) and one of subcase 3 is refused. On refusal blockId keeps its
// old value, so the caller must return without storing.
bool NastranPunchReader::ChooseResultsId(int subStep)
{
    const bool wanted =
        filter.step == -1 || (currentSubcase == filter.step && subStep == filter.subStep);
    if (!wanted)
        return false;
    blockId = replacement.step != -1 ? replacement : ResultsId{currentSubcase, subStep};
    return true;
}

// Starts on the block's title line and stops on the line after "$SUBCASE ID = 2", whose fourth
// field is the id, or on the first line without a dollar sign. If no subcase line comes, the
// subcase already in force stays, which is 1 at the beginning of a read.
bool NastranPunchReader::ReadBlockHeader()
{
    currentSubStep = 0;
    for (;;) {
        lines.Next();
        if (AtEnd())
            break;
        if (lines.Field(0) == "$SUBCASE" && lines.Peek() >= 4) {
            currentSubcase = IntField(3);
            lines.Next();
            break;
        }
        if (!StartsWithDollar())
            break;
    }
    return ChooseResultsId(0);
}

void NastranPunchReader::SkipHeaderLines()
{
    while (!AtEnd() && lines.Peek() > 0 && StartsWithDollar()) {
        if (lines.Field(0) == "$TIME")
            std::fputs("$TIME not saved in results yet\n", stdout);
        lines.Next();
    }
}

// The fields of the current line, the last one split after its exponent
// when the sequence number runs into it ("1.0E-0112345678").
List<String> NastranPunchReader::SplitLastField()
{
    List<String> fields;
    for (int i = 0; i < lines.Peek(); ++i)
        fields.Append(lines.Field(i));
    if (fields.Count() == 0)
        return fields;
    const String last = fields[-1];
    int letter = -1;
    for (int i = 0; last.CStr()[i]; ++i) {
        if (last.CStr()[i] == 'E' || last.CStr()[i] == 'e') {
            letter = i;
            break;
        }
    }
    if (letter <= 0)
        return fields;
    fields.RemoveLast();
    // The letter, the sign and two exponent digits stay with the value: in "1.0E-0112345678" the
    // letter is at index 3, so the first 7 characters give 1.0E-01 and 12345678 becomes a field of
    // its own. With nothing behind the exponent the added field is empty, and the count still
    // grows by one.
    fields.Append(last.Substring(0, letter + 4));
    fields.Append(last.Substring(letter + 4));
    return fields;
}

// The first value of a node under blockId wins, so a later block with the same id only fills in
// nodes that have none. ChooseResultsId or the F06 handler must have set blockId before.
void NastranPunchReader::Store(int node, FemResults::ResultsType type, double value)
{
    if (!results->HasValue(node, 0, type, blockId))
        results->AddValue(node, 0, type, value, blockId);
}

void NastranPunchReader::Store(int node, FemResults::ResultsType type, const Trivex& value)
{
    if (!results->HasValue(node, 0, type, blockId))
        results->AddValue(node, 0, type, value, blockId);
}

void NastranPunchReader::ReadDisplacements()
{
    if (!ReadBlockHeader())
        return;
    SkipHeaderLines();
    ReadVectorData(false);
}

// Unlike ReadBlockHeader, this goes on past the subcase line, because the mode stands in a header
// line of its own, as in "$EIGENVALUE = 1.2E+03 MODE = 5". Subcase 1 with that line is filed under
// (1, 5). The mode is cleared first so that one from an earlier block cannot carry over.
void NastranPunchReader::ReadEigenvectors()
{
    currentSubStep = 0;
    for (;;) {
        lines.Next();
        if (AtEnd())
            break;
        if (lines.Field(0) == "$SUBCASE")
            currentSubcase = IntField(3);
        if (lines.Field(0) == "$EIGENVALUE" && lines.Field(3) == "MODE")
            currentSubStep = IntField(5);
        if (!StartsWithDollar())
            break;
    }
    if (!ChooseResultsId(currentSubStep))
        return;
    SkipHeaderLines();
    ReadVectorData(true);
}

void NastranPunchReader::ReadVectorData(bool eigenvectors)
{
    if (AtEnd())
        return;
    // Measured once, on the first data line, and used for the whole block: a line longer than 72
    // characters has a sequence number at its end.
    const int firstLength = static_cast<int>(std::strlen(lines.Line()));
    while (!AtEnd()) {
        const int node = IntField(0);
        const List<String> fields = SplitLastField();
        const int count = fields.Count();
        Trivex translation;
        Trivex rotation;
        // Six fields are node, type, three values and a sequence number or the empty rest of the
        // split. Five fields on a short line are the same without a sequence number, when the last
        // value has no exponent. The rotation then fills one continuation line, whose field 0 is
        // its mark.
        if (count == 6 || (count == 5 && firstLength <= 72)) {
            translation = Trivex(RealOf(fields, 2), RealOf(fields, 3), RealOf(fields, 4));
            lines.Next();
            const List<String> next = SplitLastField();
            rotation = Trivex(RealOf(next, 1), RealOf(next, 2), RealOf(next, 3));
        } else if ((count == 5 && !eigenvectors) || (eigenvectors && lines.Peek() == 5)) {
            // Here a line holds only two values, so the six components are spread over three
            // lines: x and y, then z and the first rotation, then the other two rotations.
            translation.x = RealOf(fields, 2);
            translation.y = RealOf(fields, 3);
            lines.Next();
            const List<String> second = SplitLastField();
            translation.z = RealOf(second, 1);
            rotation.x = RealOf(second, 2);
            lines.Next();
            const List<String> third = SplitLastField();
            rotation.y = RealOf(third, 1);
            rotation.z = RealOf(third, 2);
        } else {
            Warn(eigenvectors ? "Error reading eigenvector data" : "Error reading displacements");
            // An unknown layout gives up this block only and keeps the nodes stored so far,
            // whereas a bad number throws and discards the whole read.
            return;
        }
        Store(node, FemResults::Displacement, translation);
        // A zero rotation is not stored, so a node without this value either had none or had zero.
        if (std::sqrt(rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z) > 0.0)
            Store(node, FemResults::ResultsType(40), rotation);
        lines.Next();
        if (AtEnd() || StartsWithDollar())
            break;
    }
    results->AddType(FemResults::Displacement, 0);
}

void NastranPunchReader::ReadTemperatures()
{
    if (!ReadBlockHeader())
        return;
    SkipHeaderLines();
    while (!AtEnd()) {
        const int node = IntField(0);
        const double temperature = RealField(2);
        // Each node takes two lines and the second holds nothing that is kept, so both fields have
        // to be read before this step.
        lines.Next();
        Store(node, FemResults::Temperature, temperature);
        lines.Next();
        if (AtEnd() || StartsWithDollar())
            break;
    }
    results->AddType(FemResults::Temperature, 0);
}

void NastranPunchReader::ReadContactPressure()
{
    if (lines.Field(1) != "PRESSURE")
        return;
    if (!ReadBlockHeader())
        return;
    SkipHeaderLines();
    while (!AtEnd()) {
        if (lines.Peek() < 2 || lines.Field(1) != "G") {
            Warn("Error reading contact pressure");
            return;
        }
        const int node = IntField(0);
        const double pressure = RealField(2);
        lines.Next();
        Store(node, FemResults::ResultsType(8), pressure);
        lines.Next();
        if (AtEnd() || StartsWithDollar())
            break;
    }
    results->AddType(FemResults::ResultsType(8), 0);
}

void NastranPunchReader::ReadGridPointStresses()
{
    if (!ReadBlockHeader())
        return;
    SkipHeaderLines();
    if (AtEnd())
        return;
    // The first data line settles the layout: node, three values and a sequence number make five
    // fields, the same without the number makes four on a short line, and four on a long line are
    // node, two values and a sequence number.
    const int count = lines.Peek();
    const int length = static_cast<int>(std::strlen(lines.Line()));
    int perLine = 0;
    if (count == 5 || (count == 4 && length <= 72))
        perLine = 3;
    else if (count == 4)
        perLine = 2;
    else {
        Warn("Error reading stress");
        return;
    }
    while (!AtEnd()) {
        const int node = IntField(0);
        double v[21] = {};
        int value = 1;
        // Twenty values fill 7 lines of three, with the last place left unread, or 10 lines of
        // two.
        const int lineCount = perLine == 3 ? 7 : 10;
        for (int line = 0; line < lineCount; ++line) {
            if (line > 0)
                lines.Next();
            // Values are numbered from 1 to match their place in the block, so v[0] stays unused.
            // Field 0 is the node or the continuation mark.
            for (int field = 1; field <= perLine && value <= 20; ++field) {
                // The mean pressure (value 7) is not kept.
                if (value == 7) {
                    ++value;
                    continue;
                }
                v[value++] = RealField(field);
            }
        }
        // This one test guards all eight entries, so the set of a node comes from a single block
        // and is never mixed.
        if (!results->HasValue(node, 0, FemResults::Stress, blockId)) {
            // The values form three groups starting at 1, 9 and 15, each with two tensor
            // components, a scalar and a vector of three; value 8 stands alone between the first
            // two groups.
            results->AddValue(node, 0, FemResults::Stress, ColTensor(v[1], v[9], v[15], v[2], v[10], v[16]), blockId);
            results->AddValue(node, 0, FemResults::ResultsType(42), v[3], blockId);
            results->AddValue(node, 0, FemResults::ResultsType(44), v[11], blockId);
            results->AddValue(node, 0, FemResults::ResultsType(46), v[17], blockId);
            results->AddValue(node, 0, FemResults::ResultsType(43), Trivex(v[4], v[5], v[6]), blockId);
            results->AddValue(node, 0, FemResults::ResultsType(45), Trivex(v[12], v[13], v[14]), blockId);
            results->AddValue(node, 0, FemResults::ResultsType(47), Trivex(v[18], v[19], v[20]), blockId);
            results->AddValue(node, 0, FemResults::ResultsType(41), v[8], blockId);
        }
        lines.Next();
        if (AtEnd() || StartsWithDollar())
            break;
    }
    results->AddType(FemResults::Stress, 0);
}

// Starts on the spaced heading and steps over the lines between it and the table. The id comes
// from the subcase NoteF06Subcase last saw, and the first line that is not a "G" row with at least
// six fields ends the table.
void NastranPunchReader::ReadF06Displacements()
{
    lines.Next();
    lines.Next();
    if (!AtEnd() && lines.Field(0).Upper() == "SYS")
        lines.Next();
    blockId = ResultsId{currentSubcase, currentSubStep};
    while (!AtEnd()) {
        if (lines.Peek() < 6 || !StartsWithDigit(lines.Field(0)) || lines.Field(1).Upper() != "G")
            break;
        const int node = IntField(0);
        Store(node, FemResults::Displacement, Trivex(RealField(2), RealField(3), RealField(4)));
        lines.Next();
        if (AtEnd() || !StartsWithDigit(lines.Field(0)))
            break;
    }
    results->AddType(FemResults::Displacement, 0);
}

namespace {

bool ReadPunch(std::istream& in, FemResults& results, const ResultsId& filter, const ResultsId& replacement,
               const String& name)
{
    // The handlers write here and not into the caller's results, so an exception during the scan
    // leaves those untouched.
    FemResults read;
    NastranPunchReader reader(in, &read, name);
    reader.filter = filter;
    reader.replacement = replacement;
    reader.ScanBlocks();
    MergeMissing(results, read);
    return true;
}

} // namespace

bool ReadNastranPunch(std::istream& in, FemResults& results, const String& name)
{
    return ReadPunch(in, results, ResultsId{-1, -1}, ResultsId{-1, -1}, name);
}

bool ReadNastranPunchForFretting(std::istream& in, FemResults& results, const ResultsId& filter,
                                 const ResultsId& replacement, const String& name)
{
    return ReadPunch(in, results, filter, replacement, name);
}

bool ListNastranPunchSubcases(std::istream& in, List<ResultsId>& subcases, const String& name)
{
    // The list is replaced only once the scan has succeeded; passing it straight on would append
    // to what it holds.
    List<ResultsId> found;
    ListNastranPunchSteps(in, found, name);
    subcases = found;
    return true;
}

bool ListNastranPunchSteps(std::istream& in, List<ResultsId>& steps, const String& name)
{
    NastranPunchReader reader(in, nullptr, name);
    reader.ScanSubcases();
    steps.AppendAll(reader.subcases);
    return true;
}

// For a node given twice the first entry wins: (5, 20.0) and then (5, 30.0) leave 20.0. The type
// is listed even when the list of temperatures is empty.
void AddNodalTemperatures(const ResultsId& id, const List<Pair<int, double>>& temperatures, FemResults& results)
{
    for (const Pair<int, double>& entry : temperatures) {
        if (!results.HasValue(entry.first, 0, FemResults::Temperature, id))
            results.AddValue(entry.first, 0, FemResults::Temperature, entry.second, id);
    }
    results.AddType(FemResults::Temperature, 0);
}

} // namespace ZTools
