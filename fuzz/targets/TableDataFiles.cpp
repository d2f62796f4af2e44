#include "fuzz/FuzzTarget.h"

#include "gui/framework/TableFiles.h"

#include <sstream>

using namespace ZTools;

// Table data files are picked by the user in the curve, grid, scatter-data,
// value-list and two-variable editors: any bytes read as points, a grid,
// values or a curve family (bad numbers read 0, a malformed family is refused)
// and write back without a fault.
ZORVA_FUZZ_TARGET(TableDataFiles)
{
    const std::string text = Fuzz::Text(data, size);
    std::istringstream curveIn(text);
    const TablePoints curve = ReadCurvePoints(curveIn);
    std::istringstream scatterIn(text);
    const TablePoints scatter = ReadScatterPoints(scatterIn);
    std::istringstream gridIn(text);
    const TableGrid grid = ReadGridTable(gridIn);
    std::istringstream familyIn(text);
    InterpFunc2D family;
    ReadCurveFamilyCsv(familyIn, family);
    std::istringstream rateIn(text);
    InterpFunc2D rates;
    ReadCurveFamilyTable(rateIn, rates);
    std::istringstream valuesIn(text);
    const List<double> values = ReadValueList(valuesIn);

    std::ostringstream out;
    WritePoints(out, curve);
    WritePoints(out, scatter);
    WriteValueList(out, values);
    WriteCurveFamilyCsv(out, family, String("R"), String("x"), String("y"));
    WriteCurveFamilyCsv(out, rates, String("R"), String("x"), String("y"));
    WriteGridTable(out, grid, '\t');
    WriteGridTable(out, grid, ',');
    std::istringstream again(out.str());
    ReadGridTable(again);
    return 0;
}
