/*
 * Hands the input to ReadBoundaryPoints as a raw stream, so "points.txt" is just a name passed
 * along with it.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "core/Z3DCore.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(BoundaryPointsFile)
{
    const std::string text = Fuzz::Text(data, size);
    ReadSection(text, [](std::istream& in) {
        List<Trivex> points;
        List<int> flags;
        ZCore::Z3DCore::ReadBoundaryPoints(in, "points.txt", points, flags);
    });
    return 0;
}
