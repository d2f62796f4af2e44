#include "growth/loading/Rainflow.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ZTools {

namespace {

// The points that take part in the count, one at a time: the first and the
// last point and every point between that is a strict extreme of the last
// point kept and its own successor; of a plateau only the last point.
class ReversalStream {
public:
    explicit ReversalStream(const Rainflow& counter) : counter(counter), n(counter.NumPoints()) {}

    bool More() const { return !lastGiven; }

    int Next()
    {
        if (!firstGiven) {
            firstGiven = true;
            return 0;
        }
        while (candidate + 1 < n) {
            const int b = candidate++;
            if (counter.IsReversal(kept, b, b + 1)) {
                kept = b;
                return b;
            }
        }
        lastGiven = true;
        return n - 1;
    }

private:
    const Rainflow& counter;
    const int n;
    int candidate = 1;
    int kept = 0;
    bool firstGiven = false;
    bool lastGiven = false;
};

} // namespace

// The three-point count with a step back of two, kept as a stack: the points
// taken and not yet closed by a cycle, the last three of them the window under
// test; the points not taken yet follow in order. Beside every stacked point
// the range from the point below it, so each range is asked for once.
List<Rainflow::CyclePair> Rainflow::CountCycles() const
{
    const int n = NumPoints();
    if (n < 3)
        return List<CyclePair>();
    // Every cycle takes two points for good: room for the most there can be,
    // so the list never moves while it grows.
    List<CyclePair> cycles(std::max(6, n / 2));
    ReversalStream points(*this);
    struct Taken {
        int index;
        double rangeIn;   // from the point below on the stack
    };
    std::vector<Taken> stack;
    const auto take = [&] {
        const int index = points.Next();
        stack.push_back({index, stack.empty() ? 0.0 : Range(stack.back().index, index)});
    };
    for (;;) {
        while (stack.size() < 3 && points.More())
            take();
        const std::size_t k = stack.size();
        if (k < 3)
            break;
        const double y = stack[k - 2].rangeIn;
        const double x = stack[k - 1].rangeIn;
        if (std::fabs(y) > std::fabs(x) && points.More()) {
            take();
            continue;
        }
        cycles.Append(CyclePair{stack[k - 3].index, stack[k - 2].index, y});
        // The two points of the cycle go; the third takes the first one's place
        // and its range now starts at the point below. Re-examining the window
        // that ends there keeps the count linear.
        const int third = stack[k - 1].index;
        stack.resize(k - 2);
        stack[k - 3] = {third, k == 3 ? 0.0 : Range(stack[k - 4].index, third)};
    }
    return cycles;
}

} // namespace ZTools
