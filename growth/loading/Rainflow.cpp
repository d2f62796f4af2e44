#include "growth/loading/Rainflow.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ZTools {

// The three-point count with a step back of two, kept as a stack: the points
// taken and not yet closed by a cycle, the last three of them the window under
// test. Beside every stacked point the range from the point below it, so each
// range is asked for once. The points taken are the first and the last point
// and every point between that is a strict extreme of the last point taken
// and its own successor (of a plateau only the last point).
List<Rainflow::CyclePair> Rainflow::CountCycles() const
{
    const int n = NumPoints();
    if (n < 3)
        return List<CyclePair>();
    // Every cycle takes two points for good: room for the most there can be,
    // so the list never moves while it grows.
    List<CyclePair> cycles(std::max(6, n / 2));
    struct Taken {
        int index;
        double rangeIn;   // from the point below on the stack
    };
    std::vector<Taken> stack;
    stack.push_back({0, 0.0});
    // One place takes a point and one closes a window, for the last point too,
    // so that the loop stays one tight piece of code.
    for (int index = 1, kept = 0;; ++index) {
        const bool last = index == n - 1;
        if (!last && !IsReversal(kept, index, index + 1))
            continue;
        kept = index;
        stack.push_back({index, Range(stack.back().index, index)});
        // While more points follow, the window stays open when its middle
        // range is larger than its last; after the last point every window
        // closes. The window's first two points close a cycle; the third takes
        // the first one's place and its range now starts at the point below.
        // Re-examining the window that ends there keeps the count linear.
        for (std::size_t k = stack.size(); k >= 3; k = stack.size()) {
            const double y = stack[k - 2].rangeIn;
            if (!last && std::fabs(y) > std::fabs(stack[k - 1].rangeIn))
                break;
            cycles.Append(CyclePair{stack[k - 3].index, stack[k - 2].index, y});
            const int third = stack[k - 1].index;
            stack.resize(k - 2);
            stack[k - 3] = {third, k == 3 ? 0.0 : Range(stack[k - 4].index, third)};
        }
        if (last)
            break;
    }
    return cycles;
}

} // namespace ZTools
