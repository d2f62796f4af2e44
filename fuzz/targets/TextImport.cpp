#include "fuzz/FuzzTarget.h"

#include "gui/framework/TextImport.h"

#include <sstream>

using namespace ZTools;

// Any text file can be picked in the text data import: its lines must read,
// split and pick into rows, with any markers, without a fault.
ZORVA_FUZZ_TARGET(TextImport)
{
    std::istringstream in(Fuzz::Text(data, size));
    const List<String> lines = ReadTextLines(in, String("fuzz"));
    const String flag("-999");
    List<int> columns;
    columns.Append(0);
    columns.Append(-1);
    columns.Append(2);
    for (int delimiter = 0; delimiter < 2; ++delimiter) {
        PickTextColumns(ParseTextRows(lines, delimiter, String("-"), String("-"), flag), columns);
        PickTextColumns(ParseTextRows(lines, delimiter, String(), String("-----"), String()), columns);
    }
    return 0;
}
