#pragma once
#include "base/InterpFunc.h"
#include "base/List.h"
#include "base/String.h"

#include <iosfwd>

namespace ZTools {

// The plain-text files of the function-table editors: curve points and scatter
// points ("x y" per line) and grids (a key line of column keys, then a row key
// and its values per line). A reader decides by the content alone whether the
// file is comma- or blank-separated: the first line with a field decides, by
// whether its first blank-separated field holds a comma. Malformed content is
// never an error: a bad or missing number reads as 0, extra fields are ignored
// and lines without fields are skipped. Writers write each number as the
// shortest text that reads back to the same double.

/// Points (x[i], y[i]) in file order.
struct TablePoints {
    List<double> x;
    List<double> y;
};

/// Values on a grid: values[r][c] belongs to rowKeys[r] and columnKeys[c].
struct TableGrid {
    List<double> columnKeys;
    List<double> rowKeys;
    List<List<double>> values;
};

/// Curve points; fewer than two are padded with (0, 0) to two.
TablePoints ReadCurvePoints(std::istream& in);
/// Scatter points; a line whose x and y both read 0 is a heading (skipped)
/// unless its first field begins with a decimal digit.
TablePoints ReadScatterPoints(std::istream& in);
/// A grid; every row has one value per column key (short rows filled with 0,
/// values past the last key dropped).
TableGrid ReadGridTable(std::istream& in);

/// A value list, one value per line: the only field of a one-field line, the
/// second of a two-field line; a line with more fields reads 0.
List<double> ReadValueList(std::istream& in);

/// A family of curves y(x), one per key, into an empty family. The comma form
/// is a key line (label, key, label, key, ...), a label line and data rows of
/// (x, y) pairs, one pair per key, an empty x leaving that curve without a
/// point on the row; every line has the key line's even field count. A file
/// without a comma in its first field is one curve at key 0 of "x y" lines.
/// False for a file that does not have that form; the family may then hold
/// part of it.
bool ReadCurveFamilyCsv(std::istream& in, InterpFunc2D& family);
/// A rate table with one curve per key: a key line (a label, then the keys),
/// then rows of a y followed by each curve's x at that y. Short rows leave
/// curves without a point; fields past the last key are ignored. Returns the
/// number of points added.
int ReadCurveFamilyTable(std::istream& in, InterpFunc2D& family);
/// The comma form of ReadCurveFamilyCsv, with the given labels.
void WriteCurveFamilyCsv(std::ostream& out, const InterpFunc2D& family, const String& keyLabel,
                         const String& xLabel, const String& yLabel);

/// "x y" per point (curves and scatter points alike).
void WritePoints(std::ostream& out, const TablePoints& points);
/// One value per line.
void WriteValueList(std::ostream& out, const List<double>& values);
/// The key line (the delimiter, then each key after a delimiter) and one line
/// per row: the row key, then a delimiter before each value.
void WriteGridTable(std::ostream& out, const TableGrid& grid, char delimiter);
/// The grid delimiter for a chosen file name: a comma when its extension is
/// exactly "csv", else a tab.
char GridDelimiterFor(const String& fileName);

} // namespace ZTools
