#include "base/Dict.h"
#include "base/FileIterator.h"
#include "base/Trivex.h"
#include "solvers/results/ContourIntegralReaders.h"
#include "solvers/results/ResultsFields.h"

namespace ZTools {

namespace {

// The state of one ABAQUS data-file read: the J, K and T tables met.
class AbaqusCIDataReader {
public:
    using Handler = void (AbaqusCIDataReader::*)();

    AbaqusCIDataReader(std::istream& in, const String& name) : lines(in, name)
    {
        handlers.Set("J", &AbaqusCIDataReader::ReadJTable);
        handlers.Set("K", &AbaqusCIDataReader::ReadKTable);
        handlers.Set("T", &AbaqusCIDataReader::ReadTTable);
        handlers.Set("LABELS", &AbaqusCIDataReader::ReadLabels);
    }

    void ReadTables();

    List<String> jNames;
    List<List<double>> jRows;

private:
    void ReadJTable();
    void ReadTTable();
    void ReadKTable();
    void ReadLabels();
    /// The crack and contour header lines after the quantity's line; false
    /// when a line does not match, with the line that did not handed back so
    /// that the search goes on from it (the listing's title line "J - I N T E
    /// G R A L   E S T I M A T E S" starts with the quantity's letter too, and
    /// the table's own quantity line may follow it at once). Leaves the first
    /// row current with its label and the number of continuation lines a row
    /// has.
    bool ReadHeader(int& label, int& continuationLines);
    void ReadValueRows(const char* name, List<String>& names, List<List<double>>& rows);
    /// Whether the current line is a row of the table labelled label.
    bool IsRow(int label);
    void HandBack();

    FileIterator lines;
    Dict<String, Handler> handlers;
    String quantity;
    List<String> kNames;
    List<List<Trivex>> kRows;
    List<String> tNames;
    List<List<double>> tRows;
};

// A field that only places a line in the table: text there is no number.
bool WholeNumber(const String& text, int& value)
{
    return ParseResultsId(text, value);
}

void AbaqusCIDataReader::ReadTables()
{
    lines.Rewind();
    lines.Next();
    while (lines.More()) {
        if (const Handler* handler = handlers.Find(lines.Field(0).Upper()))
            (this->*(*handler))();
        lines.Next();
    }
}

void AbaqusCIDataReader::HandBack()
{
    if (lines.More())
        lines.PushBackLine();
}

bool AbaqusCIDataReader::ReadHeader(int& label, int& continuationLines)
{
    lines.Next();
    if (!lines.More() || lines.Peek() < 3 || lines.Field(0).Upper() != "CRACK" ||
        lines.Field(1).Upper() != "CRACKFRONT") {
        HandBack();
        return false;
    }
    lines.Next();
    if (!lines.More() || lines.Peek() < 3 || lines.Field(0).Upper() != "NUMBER" || lines.Field(1).Upper() != "NODE" ||
        lines.Field(2).Upper() != "SET") {
        HandBack();
        return false;
    }
    lines.Next();
    int last = 0;
    WholeNumber(lines.Field(-1), last);
    continuationLines = 0;
    while (true) {
        lines.Next();
        int first = 0;
        if (!lines.More() || !WholeNumber(lines.Field(0), first) || first != last + 1)
            break;
        WholeNumber(lines.Field(-1), last);
        ++continuationLines;
    }
    label = 0;
    WholeNumber(lines.Field(0), label);
    return true;
}

bool AbaqusCIDataReader::IsRow(int label)
{
    int value = 0;
    return lines.More() && WholeNumber(lines.Field(0), value) && value == label;
}

void AbaqusCIDataReader::ReadValueRows(const char* name, List<String>& names, List<List<double>>& rows)
{
    int label = 0;
    int continuationLines = 0;
    if (!ReadHeader(label, continuationLines))
        return;
    quantity = name;
    while (IsRow(label)) {
        names.Append(lines.Field(1));
        List<double> row;
        AppendListingReals(lines, 2, row);
        for (int k = 0; k < continuationLines; ++k) {
            lines.Next();
            if (!lines.More())
                break;
            AppendListingReals(lines, 0, row);
        }
        rows.Append(row);
        lines.Next();
    }
    HandBack();
}

void AbaqusCIDataReader::ReadJTable()
{
    ReadValueRows("J", jNames, jRows);
}

void AbaqusCIDataReader::ReadTTable()
{
    ReadValueRows("T", tNames, tRows);
}

void AbaqusCIDataReader::ReadKTable()
{
    int label = 0;
    int continuationLines = 0;
    if (!ReadHeader(label, continuationLines))
        return;
    quantity = "K";
    // A row is a K1:, K2:, K3: line triple and two more lines per block of contours.
    const auto readBlock = [this](int first, List<double> (&k)[3]) {
        for (int m = 0; m < 3; ++m) {
            if (m > 0) {
                lines.Next();
                if (!lines.More() || lines.Field(0) != String::Format("K%d:", m + 1))
                    return false;
            }
            AppendListingReals(lines, m == 0 ? first : 1, k[m]);
        }
        lines.Next();
        lines.Next();
        return true;
    };
    while (IsRow(label)) {
        kNames.Append(lines.Field(1));
        if (lines.Field(2) != "K1:")
            break;
        List<double> k[3];
        if (!readBlock(3, k))
            break;
        bool complete = true;
        for (int block = 0; block < continuationLines && complete; ++block) {
            lines.Next();
            if (!lines.More() || lines.Field(0) != "K1:")
                break;
            complete = readBlock(1, k);
        }
        if (!complete || k[0].Count() != k[1].Count() || k[0].Count() != k[2].Count())
            break;
        List<Trivex> row;
        for (int c = 0; c < k[0].Count(); ++c)
            row.Append(Trivex(k[0][c], k[1][c], k[2][c]));
        kRows.Append(row);
        lines.Next();
    }
    HandBack();
}

void AbaqusCIDataReader::ReadLabels()
{
    List<String>* names = quantity == "J" ? &jNames : (quantity == "K" ? &kNames : (quantity == "T" ? &tNames : nullptr));
    if (!names || names->Count() == 0)
        return;
    if (lines.Peek() < 2 || lines.Field(0).Upper() != "LABELS" || lines.Field(1).Upper() != "REFERENCED")
        return;
    List<String> renamed = *names;
    Dict<String, int> rowOf;
    for (int i = 0; i < renamed.Count(); ++i)
        rowOf.Set(renamed[i], i);
    lines.Next();
    for (int i = 0; i < renamed.Count() && lines.More(); ++i) {
        if (lines.Peek() != 2)
            break;
        if (const int* row = rowOf.Find(lines.Field(0)))
            renamed[*row] = lines.Field(1);
        lines.Next();
    }
    HandBack();
    *names = renamed;
}

} // namespace

bool ReadAbaqusCIData(std::istream& in, List<String>& names, List<List<double>>& values, const String& inputName)
{
    AbaqusCIDataReader reader(in, inputName);
    reader.ReadTables();
    names = reader.jNames;
    values = reader.jRows;
    return true;
}

} // namespace ZTools
