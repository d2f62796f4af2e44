/*
 * Takes a line starting with ELEMENT or NODE as the first header line of a table and works out
 * from the header words which data column holds which quantity. Rows collect in dictionaries keyed
 * by node number; Store moves them into the results only after the last line, so a read that ends
 * early leaves the results as they were. The has... flags belong to the whole report, not to one
 * table: once set, they also affect how later tables are read. Element tables gather several rows
 * per node for a mean, while a node table adds a value only for a node that has none.
 */
#include "solvers/results/AbaqusReportReader.h"
#include "base/ColTensor.h"
#include "base/Dict.h"
#include "base/FileIterator.h"
#include "base/List.h"
#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "base/Trivex.h"
#include "solvers/results/ResultsFields.h"

namespace ZTools {

namespace {

bool IsOneFieldLabel(const String& label)
{
    return label == "S.MISES" || label == "S.TRESCA" || label == "S.PRESSURE";
}

// Each of these labels makes the header one word longer than the data rows, so a header index
// can't be used as a row index without subtracting them.
bool IsTwoFieldLabel(const String& label)
{
    return label == "S.MAX." || label == "S.MID." || label == "S.MIN." || label == "S.THIRD";
}

// The state of one report read; values go into the results only when the
// whole report was read.
class AbaqusReportReader {
public:
    AbaqusReportReader(std::istream& in, FemResults& results, int step, const String& name)
        : lines(in, name), results(results), id{step, 0}
    {
    }

    bool Read();

private:
    bool ReadElementTable();
    bool ReadNodeTable();
    /// Moves past the second header line and the separator to the first
    /// row; false when the second line is no column-label line.
    bool StartRows();
    /// Whether the current line is a row of the table begun: two fields or
    /// more, and after the first row a number first.
    bool IsRow(bool firstRow);
    /// The 0-based field where an element table's six stress components start.
    int StressColumn(const List<String>& header);
    void ReadStressRows(int column);
    void ReadPressureRows();
    void Store();

    List<String> UpperFields();
    int NodeOf(int index);
    /// The values of count fields from first on; false when one is ABAQUS's "NoValue".
    bool Values(int first, int count, double* values);
    // Leaves by exception, so code after a call may rely on the text having parsed.
    [[noreturn]] void Fail(const char* what, const String& text);

    FileIteratorCS lines;
    FemResults& results;
    ResultsId id;
    bool hasDisplacements = false;
    bool hasTemperatures = false;
    bool hasStresses = false;
    bool hasPressures = false;
    Dict<int, Trivex> displacements;
    Dict<int, double> temperatures;
    Dict<int, ColTensor> stresses;
    Dict<int, double> pressures;
    // Holds the rows behind a node's mean. A node found in stresses but not here has its stress
    // from a node table alone.
    Dict<int, List<ColTensor>> stressRows;
    Dict<int, List<double>> pressureRows;
};

void AbaqusReportReader::Fail(const char* what, const String& text)
{
    FailOnField(lines, what, text);
}

List<String> AbaqusReportReader::UpperFields()
{
    List<String> fields;
    const int count = lines.Peek();
    for (int i = 0; i < count; ++i)
        fields.Append(lines.Field(i).Upper());
    return fields;
}

int AbaqusReportReader::NodeOf(int index)
{
    const String& text = lines.Field(index);
    int node = 0;
    if (!ParseResultsId(text, node))
        Fail("a node number is not a whole number", text);
    return node;
}

// "NoValue" is no error: the caller skips that quantity for the row. Values ahead of it are
// already written by then, so the array may be used only after true.
bool AbaqusReportReader::Values(int first, int count, double* values)
{
    for (int i = 0; i < count; ++i) {
        const String& text = lines.Field(first + i);
        if (text == "NoValue")
            return false;
        if (!ParseListingReal(text, values[i]))
            Fail("a value is not a number", text);
    }
    return true;
}

bool AbaqusReportReader::Read()
{
    lines.Rewind();
    lines.Next();
    while (lines.More()) {
        const String first = lines.Field(0).Upper();
        // A false here returns before Store, which drops the tables already read along with this
        // one.
        if (first == "ELEMENT" && !ReadElementTable())
            return false;
        if (first == "NODE" && !ReadNodeTable())
            return false;
        lines.Next();
    }
    Store();
    return true;
}

bool AbaqusReportReader::StartRows()
{
    lines.Next();
    if (!lines.More())
        return false;
    const String label = lines.Field(0).Upper();
    if (label != "LABEL" && label != "@LOC")
        return false;
    lines.Next();
    lines.Next();
    return true;
}

bool AbaqusReportReader::IsRow(bool firstRow)
{
    if (!lines.More() || lines.Peek() < 2)
        return false;
    return firstRow || StartsWithDigit(lines.Field(0));
}

// Walks the header and counts data columns, not words. For ELEMENT LABEL NODE LABEL S.MISES S.MAX.
// PRIN S.S11 it starts at 2 (element and node number), S.MISES makes 3, S.MAX. with PRIN makes 4,
// and S.S11 stops the walk: the components are fields 4 to 9 of a row.
int AbaqusReportReader::StressColumn(const List<String>& header)
{
    const bool nodeLabel = header.Count() >= 4 && header[2] == "NODE" && header[3] == "LABEL";
    int position = nodeLabel ? 2 : 1;
    const int start = nodeLabel ? 4 : (header[1] == "LABEL" ? 2 : 1);
    for (int i = start; i < header.Count(); ++i) {
        if (header[i] == "S.S11")
            break;
        if (IsOneFieldLabel(header[i])) {
            ++position;
        } else if (IsTwoFieldLabel(header[i])) {
            ++position;
            ++i;
        }
    }
    return position;
}

bool AbaqusReportReader::ReadElementTable()
{
    const List<String> header = UpperFields();
    // Field 4 names contact pressure tables; a shorter header is no table of this report.
    const String fourth = lines.Field(3);
    bool stressHeader = false;
    for (int i = 1; i < header.Count(); ++i)
        stressHeader = stressHeader || header[i] == "S.S11";
    // The flag outlives this table. A later element table without S.S11 is then still read as
    // stress, unless its fourth header field is CPRESS.
    hasStresses = hasStresses || stressHeader;
    const int column = hasStresses ? StressColumn(header) : -1;
    if (fourth == "CPRESS")
        hasPressures = true;
    if (!StartRows())
        return true;
    // A table is read by its own header first: a pressure table after a
    // stress table keeps its pressures.
    if (stressHeader || (hasStresses && fourth != "CPRESS")) {
        ReadStressRows(column);
        return true;
    }
    // Also true for a table without CPRESS in its own header when an earlier one had it; only a
    // report that has shown neither stress nor pressure so far gets to the warning.
    if (hasPressures) {
        ReadPressureRows();
        return true;
    }
    Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC("Report data not handled"));
    return false;
}

void AbaqusReportReader::ReadStressRows(int column)
{
    for (bool firstRow = true; IsRow(firstRow); firstRow = false, lines.Next()) {
        double v[6];
        // A row that is too short or holds "NoValue" is left out of the mean rather than counted
        // as zero. Its node number is not parsed either. The loop header still runs on continue,
        // so the row is stepped past.
        if (lines.Peek() < column + 6 || !Values(column, 6, v))
            continue;
        const int node = NodeOf(1);
        // ABAQUS lists the shears 12, 13, 23.
        const ColTensor tensor(v[0], v[1], v[2], v[3], v[5], v[4]);
        // A new node gets its first tensor and an empty row list; the tensor itself is appended
        // below in every case. A node known only from a node table has that value put in as the
        // first row: with 100 from the node table and element rows of 40 and 70, the mean becomes
        // 210 / 3 = 70.
        if (!stresses.Contains(node)) {
            stresses.Set(node, tensor);
            stressRows.Set(node, List<ColTensor>());
        } else if (!stressRows.Contains(node)) {
            // A node-table stress joins the element rows' mean.
            stressRows.Set(node, List<ColTensor>());
            stressRows.Get(node).Append(stresses.Get(node));
        }
        stressRows.Get(node).Append(tensor);
    }
}

void AbaqusReportReader::ReadPressureRows()
{
    for (bool firstRow = true; IsRow(firstRow); firstRow = false, lines.Next()) {
        double pressure = 0.0;
        lines.Field(3);
        if (!Values(3, 1, &pressure))
            continue;
        const int node = NodeOf(2);
        // This entry decides which nodes Store visits; the value kept in it gives way to the mean
        // of pressureRows there.
        if (!pressures.Contains(node)) {
            pressures.Set(node, pressure);
            pressureRows.Set(node, List<double>());
        }
        pressureRows.Get(node).Append(pressure);
    }
}

bool AbaqusReportReader::ReadNodeTable()
{
    const List<String> header = UpperFields();
    int nodeColumn = -1;
    int temperatureColumn = -1;
    int displacementColumn = -1;
    int stressColumn = -1;
    // Counts the header words so far that have no data column of their own. In NODE LABEL S.MISES
    // S.MAX. PRIN S.S11 the word LABEL makes it 1 and PRIN makes it 2, so S.S11 at header index 5
    // is field 3 of a row. A column is fixed when its label is met, so only words to its left
    // count.
    int offset = 0;
    for (int i = 0; i < header.Count(); ++i) {
        const String& label = header[i];
        if (label == "NODE") {
            nodeColumn = i;
            if (lines.Field(i + 1).Upper() == "LABEL")
                offset = 1;
        } else if (label == "NT11") {
            temperatureColumn = i - offset;
            hasTemperatures = true;
        } else if (label == "U.U1") {
            displacementColumn = i - offset;
            hasDisplacements = true;
        } else if (label == "S.S11") {
            stressColumn = i - offset;
            hasStresses = true;
        } else if (IsTwoFieldLabel(label)) {
            // Two header words over one data column.
            const String next = lines.Field(i + 1).Upper();
            if ((label != "S.THIRD" && next == "PRIN") || (label == "S.MAX." && next == "PRIN(A)") ||
                (label == "S.THIRD" && next == "INV"))
                ++offset;
        }
    }
    if (!StartRows())
        return true;
    // The flags may come from an earlier table. A node table with no known column then passes: its
    // columns stay -1 and nothing is taken from its rows, though their node numbers must still
    // parse.
    if (nodeColumn < 0 || !(hasDisplacements || hasTemperatures || hasStresses)) {
        Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC("Report data not handled"));
        return false;
    }
    for (bool firstRow = true; IsRow(firstRow); firstRow = false, lines.Next()) {
        const int node = NodeOf(nodeColumn);
        const int count = lines.Peek();
        double v[6];
        // The first value of a node wins; later rows are still checked.
        if (temperatureColumn >= 0 && count > temperatureColumn && Values(temperatureColumn, 1, v) &&
            !temperatures.Contains(node))
            temperatures.Set(node, v[0]);
        // The count test asks for all three components, so a row cut short gives no displacement
        // instead of a partial one.
        if (displacementColumn >= 0 && count > displacementColumn + 2 && Values(displacementColumn, 3, v) &&
            !displacements.Contains(node))
            displacements.Set(node, Trivex(v[0], v[1], v[2]));
        if (stressColumn >= 0 && count > stressColumn + 5 && Values(stressColumn, 6, v) && !stresses.Contains(node))
            stresses.Set(node, ColTensor(v[0], v[1], v[2], v[3], v[5], v[4]));
    }
    return true;
}

void AbaqusReportReader::Store()
{
    if (hasDisplacements) {
        for (const auto entry : displacements)
            results.AddValue(entry.key, 0, FemResults::Displacement, entry.value, id);
        results.AddType(FemResults::Displacement, 0);
    }
    if (hasTemperatures) {
        for (const auto entry : temperatures)
            results.AddValue(entry.key, 0, FemResults::Temperature, entry.value, id);
        results.AddType(FemResults::Temperature, 0);
    }
    if (hasStresses) {
        for (const auto entry : stresses) {
            // A stress already in the results under this id wins over the report's mean.
            if (results.HasValue(entry.key, 0, FemResults::Stress, id))
                continue;
            ColTensor value = entry.value;
            const List<ColTensor>* rows = stressRows.Find(entry.key);
            // Without rows the node-table value goes in unchanged. With rows each component is
            // averaged by itself, so 10, 20 and 60 give 30.
            if (rows && rows->Count() > 0) {
                for (int c = 0; c < 6; ++c) {
                    double sum = 0.0;
                    for (const ColTensor& row : *rows)
                        sum += row[c];
                    value[c] = sum / rows->Count();
                }
            }
            results.AddValue(entry.key, 0, FemResults::Stress, value, id);
        }
        results.AddType(FemResults::Stress, 0);
    }
    if (hasPressures) {
        for (const auto entry : pressures) {
            double value = entry.value;
            const List<double>* rows = pressureRows.Find(entry.key);
            if (rows && rows->Count() > 0) {
                double sum = 0.0;
                for (double row : *rows)
                    sum += row;
                value = sum / rows->Count();
            }
            results.AddValue(entry.key, 0, FemResults::ContactPressure, value, id);
            // Contact status follows from the mean, not from single rows: pressures 3 and 0 give
            // 1.5 and status 2, while a node whose mean is zero or less gets a pressure but no
            // status.
            if (value > 0.0)
                results.AddValue(entry.key, 0, FemResults::ContactStatus, 2.0, id);
        }
        results.AddType(FemResults::ContactPressure, 0);
    }
}

} // namespace

bool ReadAbaqusReport(std::istream& in, FemResults& results, int step, const String& name)
{
    AbaqusReportReader reader(in, results, step, name);
    return reader.Read();
}

} // namespace ZTools
