/*
 * Scans a listing for CRACKID lines and reads the crack-front nodes after each, with the contour
 * values that belong to them. The two lists run in parallel, values[i] belonging to nodes[i], and
 * are handed to the caller only after the whole input is read.
 */
#include "base/FileIterator.h"
#include "solvers/results/ContourIntegralReaders.h"
#include "solvers/results/ResultsFields.h"

namespace ZTools {

namespace {

// The state of one ANSYS output-listing read: the front nodes of every
// CRACKID block with their contour values.
class AnsysCIDataReader {
public:
    AnsysCIDataReader(std::istream& in, const String& name) : lines(in, name) {}

    void ReadTables();

    List<int> nodes;
    List<List<double>> rows;

private:
    void ReadCrack();

    FileIterator lines;
};

void AnsysCIDataReader::ReadTables()
{
    lines.Rewind();
    lines.Next();
    while (lines.More()) {
        if (lines.Field(0).Upper() == "CRACKID")
            ReadCrack();
        lines.Next();
    }
}

void AnsysCIDataReader::ReadCrack()
{
    lines.Next();
    if (!lines.More() || lines.Peek() < 3 || lines.Field(0).Upper() != "CRACK" || lines.Field(1).Upper() != "FRONT" ||
        lines.Field(2).Upper() != "NODE")
        return;
    // One pass per front node: its number is field 4, the next line holds the first values, and
    // following CONTOUR lines extend the same row. The first other line ends the row.
    while (lines.More() && lines.Peek() == 5 && lines.Field(0).Upper() == "CRACK") {
        int node = 0;
        if (!ParseResultsId(lines.Field(4), node))
            FailOnField(lines, "a node number is not a whole number", lines.Field(4));
        nodes.Append(node);
        lines.Next();
        List<double> row;
        if (lines.More())
            AppendListingReals(lines, 3, row);
        while (true) {
            lines.Next();
            if (!lines.More() || lines.Field(0).Upper() != "CONTOUR")
                break;
            AppendListingReals(lines, 3, row);
        }
        rows.Append(row);
    }
    // ReadTables steps on after the return; without the push-back, a CRACKID line right after this
    // block would be lost.
    if (lines.More())
        lines.PushBackLine();
}

} // namespace

bool ReadAnsysCIData(std::istream& in, List<int>& nodes, List<List<double>>& values, const String& inputName)
{
    AnsysCIDataReader reader(in, inputName);
    reader.ReadTables();
    nodes = reader.nodes;
    values = reader.rows;
    return true;
}

} // namespace ZTools
