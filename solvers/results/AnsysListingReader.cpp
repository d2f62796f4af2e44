/*
 * Reads ANSYS listings by sending each line's first word to a handler, which for a table picks a
 * reader by the second header word. The row methods fill member dictionaries, and each table
 * reader then copies them into own, where a node that already has a value of that type keeps it.
 * ReadLines has to finish before MergeResults passes own to the target, so a read that ends by
 * exception leaves the target unchanged. Handlers either stop on a line they are done with or push
 * it back, because ReadLines steps on after each of them.
 */
#include "solvers/results/AnsysListingReader.h"
#include "base/Logger.h"
#include "base/NumberText.h"
#include "base/TextCatalog.h"
#include "solvers/results/ResultsFields.h"

#include <cstdio>

namespace ZTools {

namespace {

// The note on averaged face pressures is printed once in a run.
bool varyingPressureNoted = false;


// The text is both the catalog key and, once translated, the printf format, so it needs exactly
// one %s, which takes the field.
void WarnListing(const char* text, const String& field)
{
    Logger::Instance().Warning(TextCatalog::Instance().TranslateC(text), field.CStr());
}

bool IsOneOf(const String& text, std::initializer_list<const char*> words)
{
    for (const char* word : words) {
        if (text == word)
            return true;
    }
    return false;
}

} // namespace

// Returns 4 (a node and three values) or 7 (a node and six values); for other counts it returns 0
// and leaves pieces untouched. In "12 1.0E-03-2.5E-04 3.0E-05" the minus after E stays, the one
// after 3 gets a blank in front, and four pieces result.
int SplitIfExponential(const String& line, List<String>& pieces)
{
    // A '-' right after a digit starts the next number: ANSYS prints fixed
    // widths in which a negative number touches the exponent before it.
    const char* text = line.CStr();
    String spaced;
    for (int i = 0; text[i] != '\0' && text[i] != '\n' && text[i] != '\r'; ++i) {
        if (text[i] == '-' && i >= 2 && text[i - 1] >= '0' && text[i - 1] <= '9')
            spaced += " ";
        spaced += String(text[i]);
    }
    List<String> found;
    const char* at = spaced.CStr();
    // Collecting stops at seven, so a longer line also counts as seven and its tail is ignored.
    while (found.Count() < 7) {
        while (*at == ' ' || *at == '\t')
            ++at;
        if (*at == '\0')
            break;
        const char* start = at;
        while (*at != '\0' && *at != ' ' && *at != '\t')
            ++at;
        found.Append(String(start, static_cast<int>(at - start)));
    }
    if (found.Count() != 4 && found.Count() != 7)
        return 0;
    for (const String& piece : found)
        pieces.Append(piece);
    return found.Count();
}

AnsysListingReader::AnsysListingReader(FileIterator& lines, FemResults& target, const ResultsId& id)
    : lines(lines), target(target), id(id)
{
    RegisterHandlers();
}

void AnsysListingReader::RegisterHandlers()
{
    // Keys are in upper case because ReadLines looks up the upper-cased first word.
    handlers.Set("THE", &AnsysListingReader::CheckCoordinateSystem);
    handlers.Set("ELEMENT", &AnsysListingReader::OnElement);
    handlers.Set("ELEMENT=", &AnsysListingReader::OnElement);
    handlers.Set("NODE", &AnsysListingReader::OnNodeTable);
    handlers.Set("NODE_NO.", &AnsysListingReader::OnNodeTable);
    handlers.Set("SFE", &AnsysListingReader::OnSurfaceLoad);
}

void AnsysListingReader::Fail(const char* what, const String& text)
{
    FailOnField(lines, what, text);
}

List<String> AnsysListingReader::Fields()
{
    List<String> fields;
    const int count = lines.Peek();
    for (int i = 0; i < count; ++i)
        fields.Append(lines.Field(i));
    return fields;
}

int AnsysListingReader::NodeOf(const String& text)
{
    int node = 0;
    if (!ParseResultsId(text, node))
        Fail("a node number is not a whole number", text);
    return node;
}

double AnsysListingReader::Value(const String& text)
{
    double value = 0.0;
    if (!ParseListingReal(text, value))
        Fail("a value is not a number", text);
    return value;
}

void AnsysListingReader::ReadLines(bool perElement)
{
    perElementStress = perElement;
    lines.Rewind();
    lines.Next();
    while (!AtEnd()) {
        const String first = lines.Field(0).Upper();
        // Tested by prefix and ahead of the map, so a first word that merely begins with SFE is
        // also handled as a surface load.
        if (BeginsWithUpper(first, "SFE")) {
            OnSurfaceLoad();
        } else if (const Handler* handler = handlers.Find(first)) {
            (this->*(*handler))();
        }
        lines.Next();
    }
}

void AnsysListingReader::MergeResults()
{
    target.Merge(own);
}

// A null result means the table is not read: its rows then pass through ReadLines as ordinary
// lines. Inside an element, displacements and temperatures are refused. The same SX header leads
// to per-node means or to per-element rows, depending on the mode given to ReadLines.
AnsysListingReader::Handler AnsysListingReader::TableReader(const String& column, bool inElement) const
{
    const String upper = column.Upper();
    if (column == "UX")
        return inElement ? nullptr : &AnsysListingReader::ReadDisplacements;
    if (column == "SX" || column == "S_X")
        return perElementStress ? &AnsysListingReader::ReadElementStresses : &AnsysListingReader::ReadStresses;
    if (column == "SIG_1")
        return &AnsysListingReader::ReadSig1Stresses;
    if (IsOneOf(upper, {"E_X", "EPTOX", "EPELX", "EPTHX", "EPPLX", "EPCRX", "EPSWX", "EPTTX"}))
        return &AnsysListingReader::ReadStrains;
    if (column == "E_1")
        return &AnsysListingReader::ReadE1Strains;
    if (column == "TEMPERATURE" || upper == "BFETEMP" || upper == "BF")
        return inElement ? nullptr : &AnsysListingReader::ReadTemperatures;
    if (IsOneOf(upper, {"STAT", "PENE", "PRES", "SFRI", "STOT", "SLID", "GAP", "FLUX", "CNOS"}))
        return &AnsysListingReader::ReadContact;
    return nullptr;
}

// Only warns; the values are read as printed either way. The line is scanned from the left and the
// first match decides: GLOBAL COORDINATE ends the check quietly, while SYSTEM followed by 11, say,
// warns and SYSTEM followed by 0 does not.
void AnsysListingReader::CheckCoordinateSystem()
{
    const int count = lines.Peek();
    for (int i = 0; i + 1 < count; ++i) {
        const String word = lines.Field(i).Upper();
        if (word == "GLOBAL" && lines.Field(i + 1).Upper() == "COORDINATE")
            return;
        if (word == "SYSTEM" && LeadingInt(lines.Field(i + 1).CStr()) != 0) {
            Logger::Instance().Warning(
                "%s", TextCatalog::Instance().TranslateC("Results not in global Cartesian coordinate system"));
            return;
        }
    }
}

void AnsysListingReader::OnElement()
{
    if (lines.Peek() < 2)
        return;
    // Only the rows of per-element tables use the number; a word there names none.
    currentElement = LeadingInt(lines.Field(1).CStr());
    if (currentElement <= 0)
        return;
    // One element may be followed by several NODE tables, all read under the same currentElement.
    // The first line that is not a NODE header is pushed back so that ReadLines sees it next, for
    // instance as the following ELEMENT line.
    while (true) {
        lines.Next();
        if (AtEnd())
            return;
        if (lines.Field(0).Upper() != "NODE") {
            lines.PushBackLine();
            return;
        }
        if (const Handler reader = TableReader(lines.Field(1), true))
            (this->*reader)();
        if (AtEnd())
            return;
    }
}

void AnsysListingReader::OnNodeTable()
{
    if (const Handler reader = TableReader(lines.Field(1), false))
        (this->*reader)();
}

// Runs row on each line up to a MINIMUM or MAXIMUM line or the end of input. NODE lines are
// skipped as repeated page headers. Other page headings do reach row, so a row method must ignore
// lines that are not its rows. It must also leave the line position alone, since the step to the
// next line is made here.
void AnsysListingReader::ReadTable(void (AnsysListingReader::*row)())
{
    lines.Next();
    while (!AtEnd()) {
        const String& first = lines.Field(0);
        if (BeginsWithUpper(first, "NODE")) {
            lines.Next();
            continue;
        }
        if (BeginsWithUpper(first, "MINIMUM") || BeginsWithUpper(first, "MAXIMUM"))
            return;
        (this->*row)();
        lines.Next();
    }
}

void AnsysListingReader::ReadDisplacements()
{
    displacementRows.clear();
    ReadTable(&AnsysListingReader::DisplacementRow);
    StoreDisplacementRows();
    // The first table that lists a node decides its value.
    for (const auto entry : displacements) {
        if (!own.HasValue(entry.key, 0, FemResults::Displacement, id))
            own.AddValue(entry.key, 0, FemResults::Displacement, entry.value, id);
    }
    own.AddType(FemResults::Displacement, 0);
}

void AnsysListingReader::StoreDisplacementRows()
{
    // A table of ascending nodes into an empty map (a listing's one table)
    // goes in at once, the map's growth done once; the map is the same.
    bool ascending = displacements.Count() == 0;
    // The strict comparison also turns away repeated nodes: 4, 5, 5 takes the slower path through
    // Set. An empty table counts as ascending and adds nothing.
    for (std::size_t i = 1; ascending && i < displacementRows.size(); ++i)
        ascending = displacementRows[i - 1].first < displacementRows[i].first;
    if (ascending) {
        displacements.AddAll(displacementRows.data(), static_cast<int>(displacementRows.size()));
    } else {
        for (const auto& row : displacementRows)
            displacements.Set(row.first, row.second);
    }
    displacementRows.clear();
}

void AnsysListingReader::DisplacementRow()
{
    // The fields are read where the line iterator keeps them: a table row is
    // the bulk of a listing, and a copy of its fields costs more than its numbers.
    const int count = lines.Peek();
    // A page heading can start with a digit too and would otherwise be taken for a row.
    if (count > 1 && BeginsWithUpper(lines.Field(1), "VERSION"))
        return;
    const String& first = lines.Field(0);
    const bool numbered = StartsWithDigit(first);
    // Three fields are a node with x and y, so z becomes 0. From four fields on, the first three
    // after the node count and the rest is ignored.
    if (numbered && count == 3) {
        const Trivex value(Value(lines.Field(1)), Value(lines.Field(2)), 0.0);
        displacementRows.push_back({NodeOf(first), value});
    } else if (numbered && count >= 4) {
        const Trivex value(Value(lines.Field(1)), Value(lines.Field(2)), Value(lines.Field(3)));
        displacementRows.push_back({NodeOf(first), value});
    } else if (count <= 2) {
        List<String> pieces;
        // Two fields or fewer may be numbers printed without a gap: "12 -1.0E-03-2.0E-03-3.0E-03"
        // splits into the node and three values. A numbered line of two fields that doesn't split
        // is reported and left out, and the read goes on.
        if (SplitIfExponential(String(lines.Line()), pieces) == 4 && StartsWithDigit(pieces[0])) {
            const Trivex value(Value(pieces[1]), Value(pieces[2]), Value(pieces[3]));
            displacementRows.push_back({NodeOf(pieces[0]), value});
        } else if (numbered && count == 2) {
            WarnListing("No displacment read for node: %s", first);
        }
    }
}

// The components are taken in printed order, with no swap of shears. The caller must have checked
// that first + 5 is within the list.
ColTensor AnsysListingReader::TensorOf(const List<String>& fields, int first)
{
    return ColTensor(Value(fields[first]), Value(fields[first + 1]), Value(fields[first + 2]),
                     Value(fields[first + 3]), Value(fields[first + 4]), Value(fields[first + 5]));
}

// Gives node and value only when it returns true. Seven fields are read directly; with fewer, the
// line is split again, as in "7 10.5-3.0 2.0 1.0-4.0 6.0", where five fields become the node and
// six components.
bool AnsysListingReader::TensorRow(const char* warning, int& node, ColTensor& value)
{
    const List<String> fields = Fields();
    const int count = fields.Count();
    const bool numbered = StartsWithDigit(fields[0]);
    if (numbered && count >= 7) {
        node = NodeOf(fields[0]);
        value = TensorOf(fields, 1);
        return true;
    }
    // Unnumbered lines this long are headings; they are dropped without a warning.
    if (count > 6)
        return false;
    List<String> pieces;
    if (SplitIfExponential(String(lines.Line()), pieces) == 7 && StartsWithDigit(pieces[0])) {
        node = NodeOf(pieces[0]);
        value = TensorOf(pieces, 1);
        return true;
    }
    if (numbered && count >= 2)
        WarnListing(warning, fields[0]);
    return false;
}

// The first map sets which nodes are stored, the second keeps every row for the mean, so both have
// to be filled together.
void AnsysListingReader::AddRow(int node, const ColTensor& value, Dict<int, ColTensor>& first,
                                Dict<int, List<ColTensor>>& rows)
{
    if (!first.Contains(node))
        first.Set(node, value);
    if (!rows.Contains(node))
        rows.Set(node, List<ColTensor>());
    rows.Get(node).Append(value);
}

// Rows of 10, 20 and 30 for a node store 20. A node without rows, as the SIG_1 tables leave it,
// keeps its entry from first. The maps live as long as the reader, so nodes of earlier tables turn
// up again here and are skipped by the HasValue test.
void AnsysListingReader::StoreMeans(FemResults::ResultsType type, const Dict<int, ColTensor>& first,
                                    const Dict<int, List<ColTensor>>& rows)
{
    for (const auto entry : first) {
        if (own.HasValue(entry.key, 0, type, id))
            continue;
        ColTensor value = entry.value;
        const List<ColTensor>* nodeRows = rows.Find(entry.key);
        if (nodeRows && nodeRows->Count() > 0) {
            double sum[6] = {0, 0, 0, 0, 0, 0};
            for (const ColTensor& row : *nodeRows) {
                for (int c = 0; c < 6; ++c)
                    sum[c] += row[c];
            }
            for (int c = 0; c < 6; ++c)
                value[c] = sum[c] / nodeRows->Count();
        }
        own.AddValue(entry.key, 0, type, value, id);
    }
    own.AddType(type, 0);
}

void AnsysListingReader::StoreFirst(FemResults::ResultsType type, const Dict<int, ColTensor>& first)
{
    for (const auto entry : first) {
        if (!own.HasValue(entry.key, 0, type, id))
            own.AddValue(entry.key, 0, type, entry.value, id);
    }
    own.AddType(type, 0);
}

void AnsysListingReader::ReadStresses()
{
    ReadTable(&AnsysListingReader::StressRow);
    StoreMeans(FemResults::Stress, firstStress, stressRows);
}

void AnsysListingReader::StressRow()
{
    int node = 0;
    ColTensor value;
    if (TensorRow("No stress read for node: %s", node, value))
        AddRow(node, value, firstStress, stressRows);
}

// Keeps the rows unaveraged, in listing order, as one list under the current element. The node
// number opening each row is checked for a digit but not stored, so a row is known only by its
// position.
void AnsysListingReader::ReadElementStresses()
{
    lines.Next();
    List<ColTensor> rows;
    while (!AtEnd()) {
        List<String> pieces;
        if (SplitIfExponential(String(lines.Line()), pieces) != 7 || !StartsWithDigit(pieces[0]))
            break;
        rows.Append(TensorOf(pieces, 1));
        lines.Next();
    }
    // OnElement moves on before it looks for another NODE header, so the line that ended the rows
    // has to be handed back.
    if (!AtEnd())
        lines.PushBackLine();
    if (rows.Count() > 0)
        own.AddValue(currentElement, 1, FemResults::ElemStress, rows, id);
    own.AddType(FemResults::ElemStress, 1);
}

// The strain labels TableReader accepts here all end up as TotalStrain. If two such tables list
// the same node, the earlier one's value stays.
void AnsysListingReader::ReadStrains()
{
    ReadTable(&AnsysListingReader::StrainRow);
    StoreMeans(FemResults::TotalStrain, firstStrain, strainRows);
}

void AnsysListingReader::StrainRow()
{
    int node = 0;
    ColTensor value;
    if (TensorRow("No strain read for node: %s", node, value))
        AddRow(node, value, firstStrain, strainRows);
}

void AnsysListingReader::ReadE1Strains()
{
    ReadTable(&AnsysListingReader::E1StrainRow);
    StoreFirst(FemResults::TotalStrain, firstStrain);
}

void AnsysListingReader::E1StrainRow()
{
    const List<String> fields = Fields();
    // In this layout the six components are fields 5 to 10, hence the minimum of eleven; fields 1
    // to 4 are passed over. Shorter rows are skipped without a warning.
    if (fields.Count() >= 11 && StartsWithDigit(fields[0]))
        firstStrain.Set(NodeOf(fields[0]), TensorOf(fields, 5));
}

void AnsysListingReader::ReadSig1Stresses()
{
    ReadTable(&AnsysListingReader::Sig1StressRow);
    StoreFirst(FemResults::Stress, firstStress);
}

void AnsysListingReader::Sig1StressRow()
{
    const List<String> fields = Fields();
    if (fields.Count() >= 11 && StartsWithDigit(fields[0]))
        firstStress.Set(NodeOf(fields[0]), TensorOf(fields, 5));
}

void AnsysListingReader::ReadTemperatures()
{
    ReadTable(&AnsysListingReader::TemperatureRow);
    for (const auto entry : temperatures) {
        if (!own.HasValue(entry.key, 0, FemResults::Temperature, id))
            own.AddValue(entry.key, 0, FemResults::Temperature, entry.value, id);
    }
    own.AddType(FemResults::Temperature, 0);
}

void AnsysListingReader::TemperatureRow()
{
    const List<String> fields = Fields();
    if (fields.Count() >= 2 && StartsWithDigit(fields[0]))
        temperatures.Set(NodeOf(fields[0]), Value(fields[1]));
}

void AnsysListingReader::ReadContact()
{
    // A record spans one, two or three lines by the header's layout.
    int recordLines = 2;
    const int headerFields = lines.Peek();
    if (headerFields >= 2 && lines.Field(0).Upper() == "NODE" && lines.Field(1).Upper() == "STAT") {
        // The header has as many lines as a record: 11 fields in its first line mean one line, 4
        // mean three, and other counts mean two. The same number is used to skip headers repeated
        // further down.
        recordLines = headerFields == 11 ? 1 : (headerFields == 4 ? 3 : 2);
        for (int i = 0; i < recordLines && !AtEnd(); ++i)
            lines.Next();
    }
    Dict<int, List<List<double>>> records;
    while (!AtEnd()) {
        const String& first = lines.Field(0);
        if (BeginsWithUpper(first, "NODE")) {
            for (int i = 0; i < recordLines && !AtEnd(); ++i)
                lines.Next();
            continue;
        }
        if (BeginsWithUpper(first, "MINIMUM") || BeginsWithUpper(first, "MAXIMUM"))
            break;
        List<String> fields = Fields();
        if (StartsWithDigit(fields[0]) && fields.Count() >= 7) {
            const int node = NodeOf(fields[0]);
            List<double> values;
            for (int i = 1; i < fields.Count(); ++i)
                values.Append(Value(fields[i]));
            // Continuation lines add all their fields, as they carry no node number; the first
            // line gives its fields after the node.
            for (int extra = 1; extra < recordLines && !AtEnd(); ++extra) {
                lines.Next();
                if (AtEnd())
                    break;
                for (const String& field : Fields())
                    values.Append(Value(field));
            }
            // A record counts only with nine values or more, although eight are stored. The test
            // also makes sure that each of the eight columns exists.
            if (values.Count() > 8) {
                if (!records.Contains(node))
                    records.Set(node, List<List<double>>());
                records.Get(node).Append(values);
            }
        }
        lines.Next();
    }
    for (const auto entry : records) {
        // The pressure stands for the whole set: a node that has one keeps its earlier contact
        // values.
        if (own.HasValue(entry.key, 0, FemResults::ContactPressure, id))
            continue;
        const List<List<double>>& nodeRecords = entry.value;
        for (int k = 0; k < 8; ++k) {
            double sum = 0.0;
            for (const List<double>& record : nodeRecords)
                sum += k < record.Count() ? record[k] : 0.0;
            // Column k goes to the k-th type from ContactStatus on, so those eight enumerators
            // must stay consecutive and in column order. Status is averaged like the rest: 2 and 3
            // give 2.5.
            own.AddValue(entry.key, 0, static_cast<FemResults::ResultsType>(FemResults::ContactStatus + k),
                         sum / nodeRecords.Count(), id);
        }
    }
    for (int k = 0; k < 8; ++k)
        own.AddType(static_cast<FemResults::ResultsType>(FemResults::ContactStatus + k), 0);
}

void AnsysListingReader::OnSurfaceLoad()
{
    if (lines.Field(3).Upper() != "PRES")
        return;
    int key = 0;
    if (!ParseResultsId(lines.Field(4), key))
        Fail("a value key is not a whole number", lines.Field(4));
    // The value line of a skipped load is left to ReadLines, where a number as first word matches
    // no handler.
    if (key == 2)
        return;
    const int element = NodeOf(lines.Field(1));
    lines.Next();
    if (AtEnd())
        return;
    List<String> texts;
    const int count = lines.Peek();
    if (count <= 2) {
        const int pieces = SplitIfExponential(String(lines.Line()), texts);
        // When the split fails, texts is still empty, and the single value goes in twice:
        // values[1] then exists and equals values[0], so no averaging takes place.
        if (pieces != 4 && pieces != 7) {
            texts.Append(lines.Field(0));
            texts.Append(lines.Field(0));
        }
    } else {
        texts = Fields();
    }
    List<double> values;
    for (const String& text : texts)
        values.Append(Value(text));
    double pressure = values[0];
    if (values[0] != values[1]) {
        if (!varyingPressureNoted) {
            std::printf("Varying pressure on element face; values averaged\n");
            varyingPressureNoted = true;
        }
        // The mean covers every value of the line: 10, 20, 30 and 40 give 25.
        double sum = 0.0;
        for (double value : values)
            sum += value;
        pressure = sum / values.Count();
    }
    own.AddValue(element, 1, FemResults::FacePressure, pressure, id);
    own.AddType(FemResults::FacePressure, 1);
}

namespace {

bool ReadListing(std::istream& in, FemResults& results, const ResultsId& id, bool perElement, const String& name)
{
    FileIteratorCS lines(in, name);
    AnsysListingReader reader(lines, results, id);
    reader.ReadLines(perElement);
    reader.MergeResults();
    return true;
}

} // namespace

// The id is fixed at step 1, increment 0, so listings read into the same results share it; the
// fretting variant lets the caller choose.
bool ReadAnsysListing(std::istream& in, FemResults& results, const String& name)
{
    return ReadListing(in, results, ResultsId{1, 0}, false, name);
}

bool ReadAnsysResults(std::istream& in, FemResults& results, const String& name)
{
    return ReadListing(in, results, ResultsId{1, 0}, true, name);
}

bool ReadAnsysResultsForFretting(std::istream& in, FemResults& results, const ResultsId& id, const String& name)
{
    return ReadListing(in, results, id, false, name);
}

} // namespace ZTools
