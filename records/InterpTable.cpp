/*
 * Looks up z(x, y) on a rectangular grid whose z values are stored by index pair. Evaluate sorts
 * the axes if needed, finds the bracketing indices on each axis, and then blends two or four cells
 * or returns a single one. The range tests sort in the same way, so even a query may reorder the
 * table. Everything after the sort relies on ascending axes.
 */
#include "records/InterpTable.h"

#include "base/ExceptBase.h"

#include <cmath>
#include <stdexcept>

using ZTools::List;
using ZTools::UPair;

namespace ZTools {

namespace {

enum class Side { Below, Inside, Above };

// Where a coordinate falls on one axis. Inside, low and high are neighbouring indices; outside,
// both name the same end.
struct Bracket {
    Side side = Side::Below;
    int low = 0;   ///< the clamped index when outside
    int high = 0;
};

Bracket BracketOnAxis(const List<double>& axis, double v)
{
    // The axis must not be empty. A coordinate equal to an end counts as outside, which gives the
    // same value without blending, and an axis with one entry holds for any v.
    const int last = axis.Count() - 1;
    if (v <= axis[0] || last == 0)
        return {Side::Below, 0, 0};
    if (v >= axis[last])
        return {Side::Above, last, last};
    // For axis 0, 1, 2, 4 and v = 1.5, mid = 1 moves lo to 1, then mid = 2 moves hi to 2, and the
    // bracket is 1 to 2.
    int lo = 0;
    int hi = last;
    // Bisection halves the span each turn, so it ends within 32 turns.
    while (hi != lo + 1) {
        const int mid = (lo + hi) / 2;
        if (v > axis[mid]) {
            lo = mid;
        } else if (v < axis[mid]) {
            hi = mid;
        } else {
            return mid == last ? Bracket{Side::Inside, last - 1, last} : Bracket{Side::Inside, mid, mid + 1};
        }
    }
    return {Side::Inside, lo, hi};
}

// Between p at a0 and q at a1, at v: linear, or a power law on a logarithmic axis.
double AlongAxis(bool logarithmic, double a0, double a1, double p, double q, double v)
{
    // Two equal neighbouring coordinates span nothing: the first value holds.
    if (a1 == a0)
        return p;
    // Logarithms of non-positive numbers do not exist: such a step is linear.
    if (logarithmic && (a0 <= 0.0 || a1 <= 0.0 || v <= 0.0 || p <= 0.0 || q <= 0.0))
        logarithmic = false;
    if (!logarithmic)
        return p + (v - a0) / (a1 - a0) * (q - p);
    // Blends the logarithms of both coordinate and value. With a0 = 1, a1 = 100, p = 1, q = 10000
    // and v = 10, t is 0.5 and the result is 100, where a linear step would give about 910.
    const double t = (std::log10(v) - std::log10(a0)) / (std::log10(a1) - std::log10(a0));
    return std::pow(10.0, std::log10(p) + t * (std::log10(q) - std::log10(p)));
}

bool InSpan(const List<double>& axis, double v, double tolerance)
{
    if (axis.Count() == 0)
        return false;
    // An axis from 0 to 10 with tolerance 0.1 accepts -1 to 11. A single coordinate has no span,
    // so it is not widened at all.
    const double widen = (axis[-1] - axis[0]) * tolerance;
    return axis[0] - widen <= v && v <= axis[-1] + widen;
}

} // namespace

double InterpTable::Z(int i, int j) const
{
    const double* value = zValues.Find(UPair<int>{i, j});
    if (value == nullptr)
        throw ZTools::LookupError("InterpTable: the grid has no value at a cell");
    return *value;
}

void InterpTable::Sort()
{
    const int nx = xValues.Count();
    const int ny = yValues.Count();
    for (int i = 0; i + 1 < nx; ++i) {
        for (int j = i + 1; j < nx; ++j) {
            if (xValues[i] <= xValues[j])
                continue;
            std::swap(xValues[i], xValues[j]);
            // The z values are keyed by index, so a swap of two x values must swap their whole
            // rows, or each would take over the other's values. Z throws if a cell is missing.
            for (int k = 0; k < ny; ++k) {
                const double first = Z(i, k);
                zValues.Set(UPair<int>{i, k}, Z(j, k));
                zValues.Set(UPair<int>{j, k}, first);
            }
        }
    }
    for (int i = 0; i + 1 < ny; ++i) {
        for (int j = i + 1; j < ny; ++j) {
            if (yValues[i] <= yValues[j])
                continue;
            std::swap(yValues[i], yValues[j]);
            for (int k = 0; k < nx; ++k) {
                const double first = Z(k, i);
                zValues.Set(UPair<int>{k, i}, Z(k, j));
                zValues.Set(UPair<int>{k, j}, first);
            }
        }
    }
    sorted = true;
}

bool InterpTable::InRangeX(double x)
{
    return InRangeX(x, 0.0);
}

bool InterpTable::InRangeX(double x, double tolerance)
{
    if (!sorted)
        Sort();
    return InSpan(xValues, x, tolerance);
}

bool InterpTable::InRangeY(double y, double tolerance)
{
    if (!sorted)
        Sort();
    return InSpan(yValues, y, tolerance);
}

double InterpTable::Evaluate(double x, double y)
{
    if (!sorted)
        Sort();
    // Runs after the sort because InSpan takes the first and last entries as the smallest and
    // largest. An empty axis fails here in strict mode, and at the next test otherwise.
    if (mode == 1 && (!InRangeX(x) || !InSpan(yValues, y, 0.0)))
        throw RangeException();
    if (xValues.Count() == 0 || yValues.Count() == 0)
        throw ZTools::LookupError("InterpTable: lookup in an empty table");
    const Bracket bx = BracketOnAxis(xValues, x);
    const Bracket by = BracketOnAxis(yValues, y);
    const bool xInside = bx.side == Side::Inside;
    const bool yInside = by.side == Side::Inside;
    // Beyond both axes, the nearest corner cell holds.
    if (!xInside && !yInside)
        return Z(bx.low, by.low);
    // Only y is bracketed: x stays on its edge, and the blend runs between two cells of that edge.
    if (!xInside)
        return AlongAxis(logY != 0, yValues[by.low], yValues[by.high], Z(bx.low, by.low), Z(bx.low, by.high), y);
    if (!yInside)
        return AlongAxis(logX != 0, xValues[bx.low], xValues[bx.high], Z(bx.low, by.low), Z(bx.high, by.low), x);
    // h blends along x at the lower y and l at the upper y; the last step blends these two along
    // y. With cells 0 and 10 below, 20 and 30 above, and a point in the middle of linear axes, h =
    // 5, l = 25 and the result is 15.
    const double h = AlongAxis(logX != 0, xValues[bx.low], xValues[bx.high], Z(bx.low, by.low), Z(bx.high, by.low), x);
    const double l =
        AlongAxis(logX != 0, xValues[bx.low], xValues[bx.high], Z(bx.low, by.high), Z(bx.high, by.high), x);
    return AlongAxis(logY != 0, yValues[by.low], yValues[by.high], h, l, y);
}

} // namespace ZTools
