#include "fuzz/FuzzTarget.h"

#include "gui/dialogs/flaw/UserPoints.h"

#include <sstream>

using namespace ZTools;

ZORVA_FUZZ_TARGET(UserPointsFile)
{
    // The front file of a user mesh crack has the same lines, without flags.
    {
        std::istringstream front(Fuzz::Text(data, size));
        List<Trivex> points;
        ReadFrontPoints(front, "fuzz", points);
    }
    std::istringstream stream(Fuzz::Text(data, size));
    UserPointsFile file;
    if (ReadUserPoints(stream, "fuzz", file) != 0)
        return 0;
    if (file.flags.Count() != file.points.Count())
        __builtin_trap();   // one flag per point read
    // What the page does next with points read from a file.
    double radius = 0.1;
    List<Trivex> points = file.points;
    List<int> flags = file.flags;
    if (CheckUserPoints(points, flags, file.flagMissing, radius).valid) {
        if (points.Count() != file.points.Count())
            __builtin_trap();   // the check only reorders
        GenerateNonFrontPoints(points, flags);
    }
    std::ostringstream out;
    WriteUserPoints(out, points, flags);
    return 0;
}
