#pragma once
#include "base/List.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ZTools {

/// Three-point rainflow counting over a closed sequence of points that a
/// subclass supplies (count, range between two points, reversal test). The
/// counter never looks at the points themselves, so dynamic pairing and the
/// spectrum counters share it.
class Rainflow {
public:
    /// One counted cycle: the caller's indices of its two points and the range
    /// between them as Range returned it (possibly signed).
    struct CyclePair {
        int first = -1;
        int second = -1;
        double range = -1.0;
    };

    virtual ~Rainflow() = default;

    /// Number of points, addressed 0 .. NumPoints() - 1.
    virtual int NumPoints() const = 0;
    /// The range between point i and point j; counting compares absolute values.
    virtual double Range(int i, int j) const = 0;
    /// Point cur is a strict local extreme between prev and next.
    virtual bool IsReversal(int prev, int cur, int next) const = 0;

    /// c lies strictly above both or strictly below both of its neighbours'
    /// values p and n: the reversal test of a counter over plain values.
    static bool IsStrictExtreme(double p, double c, double n) { return (c > p && c > n) || (c < p && c < n); }

    /// The closed cycles of the sequence in the order they were extracted;
    /// the at most two points left at the end are not counted. Linear in the
    /// number of points.
    ZTools::List<CyclePair> CountCycles() const;

    /// CountCycles for a counter whose type the caller knows: where its Range
    /// and IsReversal are final, the count calls them without the virtual
    /// dispatch, a good part of the time of a long count.
    /// The same cycles in the same order as CountCycles.
    template <class Counter>
    static ZTools::List<CyclePair> CountCyclesOf(const Counter& counter);
};

// The three-point count with a step back of two, kept as a stack: the points
// taken and not yet closed by a cycle, the last three of them the window under
// test. Beside every stacked point the range from the point below it. The
// points taken are the first and the last point and every point between that
// is a strict extreme of the last point taken and its own successor (of a
// plateau only the last point).
template <class Counter>
ZTools::List<Rainflow::CyclePair> Rainflow::CountCyclesOf(const Counter& counter)
{
    const int n = counter.NumPoints();
    if (n < 3)
        return ZTools::List<CyclePair>();
    // Every cycle takes two points for good: room for the most there can be,
    // so the list never moves while it grows.
    ZTools::List<CyclePair> cycles(std::max(6, n / 2));
    struct Taken {
        int index;
        double rangeIn;   // from the point below on the stack
    };
    // Addressed through pointers and grown by hand: the vector's own push and
    // resize checks showed in the count's time.
    std::vector<Taken> stack(64);
    Taken* bottom = stack.data();
    Taken* top = bottom;   // one past the last point taken
    *top++ = {0, 0.0};
    // One place takes a point and one closes a window, for the last point too,
    // so that the loop stays one tight piece of code.
    for (int index = 1, kept = 0;; ++index) {
        const bool last = index == n - 1;
        if (!last && !counter.IsReversal(kept, index, index + 1))
            continue;
        kept = index;
        if (top - bottom == static_cast<std::ptrdiff_t>(stack.size())) {
            const std::size_t height = stack.size();
            stack.resize(2 * height);
            bottom = stack.data();
            top = bottom + height;
        }
        *top = {index, counter.Range(top[-1].index, index)};
        ++top;
        // While more points follow, the window stays open when its middle
        // range is larger than its last; after the last point every window
        // closes. The window's first two points close a cycle; the third takes
        // the first one's place and its range now starts at the point below.
        // Re-examining the window that ends there keeps the count linear.
        while (top - bottom >= 3) {
            const double y = top[-2].rangeIn;
            if (!last && std::fabs(y) > std::fabs(top[-1].rangeIn))
                break;
            cycles.Append(CyclePair{top[-3].index, top[-2].index, y});
            const int third = top[-1].index;
            top -= 2;
            top[-1] = {third, top - bottom == 1 ? 0.0 : counter.Range(top[-2].index, third)};
        }
        if (last)
            break;
    }
    return cycles;
}

} // namespace ZTools
