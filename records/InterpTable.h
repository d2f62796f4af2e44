#pragma once
#include "base/Dict.h"
#include "base/ExceptBase.h"
#include "base/List.h"
#include "base/Pair.h"

namespace ZTools {

/// A function z(x, y) given on a grid: bilinear (or, per axis, logarithmic)
/// interpolation inside, the edge values outside, or in strict mode a
/// RangeException outside. The owner fills the fields and clears `sorted`
/// whenever it changes an axis.
class InterpTable {
public:
    /// Raised by Evaluate in strict mode for a point outside the grid.
    class RangeException : public ZTools::PlainError {
    public:
        RangeException() : PlainError("table lookup outside the table") {}
    };

    /// Sorts both axes ascending, moving the z values along, and sets sorted.
    void Sort();
    /// x[0] <= x <= x[last]; false without x values.
    bool InRangeX(double x);
    /// The same, widened on both sides by tolerance times the axis's span.
    bool InRangeX(double x, double tolerance);
    bool InRangeY(double y, double tolerance);
    /// The interpolated value; throws RangeException in strict mode outside
    /// the grid. The grid must hold a value for every (i, j).
    double Evaluate(double x, double y);

    bool sorted = false;
    int logX = 0;
    int logY = 0;
    ZTools::List<double> xValues;
    ZTools::List<double> yValues;
    ZTools::Dict<ZTools::UPair<int>, double> zValues;
    /// 1: strict; any other value: clamped.
    int mode = 0;

private:
    double Z(int i, int j) const;
};

} // namespace ZTools
