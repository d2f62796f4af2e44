#include "gui/framework/TableFiles.h"

#include "base/FileIterator.h"
#include "base/NumberText.h"

#include <algorithm>
#include <istream>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

namespace ZTools {

namespace {

// The whole input, so that it can be read twice whether or not the stream
// can be repositioned.
class TableText {
public:
    explicit TableText(std::istream& in) : text(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())
    {
        std::istringstream probeStream(text);
        FileIterator probe(probeStream);
        probe.Next();
        commaForm = probe.More() && probe.Peek() > 0 && std::string(probe.Field(0).CStr()).find(',') != std::string::npos;
        stream.str(text);
        if (commaForm)
            lines = std::make_unique<FileIteratorCsv>(stream);
        else
            lines = std::make_unique<FileIterator>(stream);
    }

    /// Makes the next line with fields current; false at the end.
    bool Next()
    {
        lines->Next();
        return lines->More() && lines->Peek() > 0;
    }
    int Count() { return lines->Peek(); }
    const String& Field(int index) { return lines->Field(index); }
    double Number(int index) { return index < Count() ? LeadingDouble(Field(index).CStr()) : 0.0; }

    bool commaForm = false;

private:
    std::string text;
    std::istringstream stream;
    std::unique_ptr<FileIterator> lines;
};

TablePoints ReadPoints(std::istream& in, bool dropHeadings)
{
    TableText file(in);
    TablePoints points;
    while (file.Next()) {
        const double x = file.Number(0);
        const double y = file.Number(1);
        if (dropHeadings && x == 0.0 && y == 0.0) {
            const char first = file.Field(0).CStr()[0];
            if (first < '0' || first > '9')
                continue;
        }
        points.x.Append(x);
        points.y.Append(y);
    }
    return points;
}

} // namespace

TablePoints ReadCurvePoints(std::istream& in)
{
    TablePoints points = ReadPoints(in, false);
    while (points.x.Count() < 2) {
        points.x.Append(0.0);
        points.y.Append(0.0);
    }
    return points;
}

TablePoints ReadScatterPoints(std::istream& in)
{
    return ReadPoints(in, true);
}

List<double> ReadValueList(std::istream& in)
{
    TableText file(in);
    List<double> values;
    while (file.Next()) {
        const int count = file.Count();
        values.Append(count == 1 ? file.Number(0) : count == 2 ? file.Number(1) : 0.0);
    }
    return values;
}

bool ReadCurveFamilyCsv(std::istream& in, InterpFunc2D& family)
{
    TableText file(in);
    if (!file.commaForm) {
        while (file.Next())
            family.AddPoint(file.Number(0), 0.0, file.Number(1));
        return true;
    }
    if (!file.Next())
        return false;
    const int fields = file.Count();
    if (fields % 2 != 0)
        return false;
    List<double> keys;
    for (int k = 1; k < fields; k += 2)
        keys.Append(LeadingDouble(file.Field(k).CStr()));
    for (double key : keys)
        family.AddCurve(key);
    if (!file.Next() || file.Count() != fields)
        return false;
    while (file.Next()) {
        if (file.Count() != fields)
            return false;
        for (int k = 0; k < keys.Count(); ++k)
            if (file.Field(2 * k).Length() > 0)
                family.AddPoint(file.Number(2 * k), keys[k], file.Number(2 * k + 1));
    }
    return true;
}

int ReadCurveFamilyTable(std::istream& in, InterpFunc2D& family)
{
    TableText file(in);
    if (!file.Next())
        return 0;
    List<double> keys;
    for (int k = 1; k < file.Count(); ++k)
        keys.Append(file.Number(k));
    int added = 0;
    while (file.Next()) {
        const double y = file.Number(0);
        for (int k = 1; k < file.Count() && k - 1 < keys.Count(); ++k) {
            family.AddPoint(file.Number(k), keys[k - 1], y);
            ++added;
        }
    }
    return added;
}

TableGrid ReadGridTable(std::istream& in)
{
    TableText file(in);
    TableGrid grid;
    if (!file.Next())
        return grid;
    for (int k = 0; k < file.Count(); ++k) {
        // An empty corner cell (or any empty field) of a comma key line is no key.
        if (file.Field(k).Length() > 0)
            grid.columnKeys.Append(LeadingDouble(file.Field(k).CStr()));
    }
    const int columns = grid.columnKeys.Count();
    while (file.Next()) {
        grid.rowKeys.Append(file.Number(0));
        List<double> row(columns > 0 ? columns : 1);
        for (int c = 0; c < columns; ++c)
            row.Append(file.Number(c + 1));
        grid.values.Append(std::move(row));
    }
    return grid;
}

void WritePoints(std::ostream& out, const TablePoints& points)
{
    for (int k = 0; k < points.x.Count(); ++k)
        out << RoundTripText(points.x[k]).CStr() << ' ' << RoundTripText(points.y[k]).CStr() << '\n';
}

void WriteValueList(std::ostream& out, const List<double>& values)
{
    for (double value : values)
        out << RoundTripText(value).CStr() << '\n';
}

void WriteCurveFamilyCsv(std::ostream& out, const InterpFunc2D& family, const String& keyLabel,
                         const String& xLabel, const String& yLabel)
{
    const List<InterpFunc>& curves = family.Curves();
    int rows = 0;
    for (int c = 0; c < curves.Count(); ++c) {
        out << (c > 0 ? "," : "") << keyLabel.CStr() << ',' << RoundTripText(family.ZValues()[c]).CStr();
        rows = std::max(rows, curves[c].Count());
    }
    out << '\n';
    for (int c = 0; c < curves.Count(); ++c)
        out << (c > 0 ? "," : "") << xLabel.CStr() << ',' << yLabel.CStr();
    out << '\n';
    for (int j = 0; j < rows; ++j) {
        for (int c = 0; c < curves.Count(); ++c) {
            if (c > 0)
                out << ',';
            if (j < curves[c].Count())
                out << RoundTripText(curves[c].Points()[j].first).CStr() << ','
                    << RoundTripText(curves[c].Points()[j].second).CStr();
            else
                out << ',';
        }
        out << '\n';
    }
}

void WriteGridTable(std::ostream& out, const TableGrid& grid, char delimiter)
{
    for (double key : grid.columnKeys)
        out << delimiter << RoundTripText(key).CStr();
    out << '\n';
    for (int r = 0; r < grid.rowKeys.Count(); ++r) {
        out << RoundTripText(grid.rowKeys[r]).CStr();
        for (int c = 0; c < grid.columnKeys.Count(); ++c) {
            const double value = r < grid.values.Count() && c < grid.values[r].Count() ? grid.values[r][c] : 0.0;
            out << delimiter << RoundTripText(value).CStr();
        }
        out << '\n';
    }
}

char GridDelimiterFor(const String& fileName)
{
    return fileName.PathExtension() == "csv" ? ',' : '\t';
}

} // namespace ZTools
