/*
 * Reads the input into a fresh BSpline3D through ReadLines, which absorbs the readers' declared
 * errors.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "geometry/BSpline3D.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(BSplineCurveBlock)
{
    const std::string text = Fuzz::Text(data, size);
    ReadLines(text, [](FileIterator& in) { BSpline3D curve; curve.Read(in); });
    return 0;
}
