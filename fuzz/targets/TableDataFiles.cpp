#include "fuzz/FuzzTarget.h"

#include "gui/framework/TableFiles.h"

#include <sstream>

using namespace ZTools;

// Table data files are picked by the user in the curve, grid and scatter-data
// editors and the value lists of the value-list editor: any bytes read as points or a grid (bad numbers read 0) and write
// back without a fault.
ZORVA_FUZZ_TARGET(TableDataFiles)
{
    const std::string text = Fuzz::Text(data, size);
    std::istringstream curveIn(text);
    const TablePoints curve = ReadCurvePoints(curveIn);
    std::istringstream scatterIn(text);
    const TablePoints scatter = ReadScatterPoints(scatterIn);
    std::istringstream gridIn(text);
    const TableGrid grid = ReadGridTable(gridIn);
    std::istringstream valuesIn(text);
    const List<double> values = ReadValueList(valuesIn);

    std::ostringstream out;
    WritePoints(out, curve);
    WritePoints(out, scatter);
    WriteValueList(out, values);
    WriteGridTable(out, grid, '\t');
    WriteGridTable(out, grid, ',');
    std::istringstream again(out.str());
    ReadGridTable(again);
    return 0;
}
