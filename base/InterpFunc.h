#pragma once
#include "base/ExceptBase.h"
#include "base/List.h"
#include "base/Pair.h"

#include <istream>
#include <ostream>

namespace ZTools {

/// Piecewise-linear function of a table of points (x, y), either axis optionally in log10.
/// Outside the table it clamps to the end values, or in range mode 1 throws RangeException.
class InterpFunc {
public:
    /// Raised by Value in range mode 1 for an x outside the table.
    struct RangeException : PlainError {
        RangeException() : PlainError("interpolation: x outside the table") {}
    };

    /// Empty table, linear axes, clamping.
    InterpFunc() = default;
    /// Table of x[i], y[i] (same length, x increasing) with a range mode.
    InterpFunc(const List<double>& x, const List<double>& y, int rangeMode);
    /// Table of points (x increasing) with a range mode.
    InterpFunc(const List<UPair<double>>& points, int rangeMode);
    /// Table of count points from two arrays (x increasing) with a range mode.
    InterpFunc(int count, const double* x, const double* y, int rangeMode);
    /// Table of points (x increasing) for ValueFrom: no interval hint yet.
    explicit InterpFunc(const List<UPair<double>>& points);
    /// Table of count points from two arrays (x increasing) for ValueFrom.
    InterpFunc(int count, const double* x, const double* y);

    /// Copies the points, both log flags and the range mode.
    void CopyFrom(const InterpFunc& other);

    /// Same points (exactly) and same log flags; range mode and hint are not compared.
    bool operator==(const InterpFunc& other) const;
    bool operator!=(const InterpFunc& other) const { return !(*this == other); }

    void SetLogX(bool on) { logX = on ? 1 : 0; }
    void SetLogY(bool on) { logY = on ? 1 : 0; }
    bool LogX() const { return logX != 0; }
    bool LogY() const { return logY != 0; }
    void SetRangeMode(int mode) { rangeMode = mode; }
    /// The range mode, or after ValueFrom the index of the interval it used.
    int RangeMode() const { return rangeMode; }
    const List<UPair<double>>& Points() const { return points; }
    int Count() const { return points.Count(); }

    /// Inserts the point keeping x increasing; an equal x replaces that point's y.
    void AddPoint(double x, double y);
    /// Appends the point at the end without sorting; callers append in rising x.
    void AppendPoint(double x, double y) { points.Append(UPair<double>{x, y}); }
    /// Removes every point and forgets the interval hint.
    void ClearPoints()
    {
        points.Clear();
        rangeMode = -1;
    }
    /// Index of the point whose x equals x exactly, or -1.
    int FindX(double x) const;
    /// The interpolated y; throws RangeException in range mode 1 for an x outside the
    /// table (or an empty table). An empty clamping table gives 0.
    double Value(double x) const;
    /// The interpolated y with clamping, trying the interval hint first; stores the
    /// interval index used. An empty table gives 0.
    double ValueFrom(double x, int hint);
    /// Whether first x ≤ x ≤ last x (false for an empty table).
    bool InRange(double x) const;

    /// Orders points by increasing x (-1, 0, +1), for sorting a point list.
    static int ComparePoints(const UPair<double>* a, const UPair<double>* b);

    /// Writes "logX logY n", then one "x y" line per point.
    friend std::ostream& operator<<(std::ostream& out, const InterpFunc& table);
    /// Reads the form written by operator<<; the range mode stays. Sets failbit on bad
    /// input, and the table is then unchanged.
    friend std::istream& operator>>(std::istream& in, InterpFunc& table);

private:
    int logX = 0;
    int logY = 0;
    int rangeMode = 0;
    bool check = false;
    List<UPair<double>> points;

    double Interpolate(int lo, int hi, double x) const;
};

/// Curves InterpFunc stacked along a second variable z, interpolated between the two
/// curves that bracket z.
class InterpFunc2D {
public:
    /// Raised by Value in range mode 1 for a z outside the table.
    struct RangeException : PlainError {
        RangeException() : PlainError("interpolation: z outside the table") {}
    };

    InterpFunc2D() = default;
    InterpFunc2D(const InterpFunc2D& other) = default;
    /// Copies the curves, the z values, the log-y flag and the range mode; the log-x flag
    /// and the third flag stay.
    InterpFunc2D& operator=(const InterpFunc2D& other);

    void SetLogX(bool on) { logX = on ? 1 : 0; }
    void SetLogY(bool on) { logY = on ? 1 : 0; }
    void SetThirdFlag(bool on) { thirdFlag = on ? 1 : 0; }
    bool LogX() const { return logX != 0; }
    bool LogY() const { return logY != 0; }
    bool ThirdFlag() const { return thirdFlag != 0; }
    void SetRangeMode(int mode) { rangeMode = mode; }
    int RangeMode() const { return rangeMode; }
    const List<InterpFunc>& Curves() const { return curves; }
    const List<double>& ZValues() const { return zValues; }

    /// The value at x interpolated between the curves bracketing z (linear, or in log10
    /// with the log-y flag); throws RangeException in range mode 1 for z outside the table.
    double Value(double x, double z) const;
    /// The smallest x at z, interpolated like Value.
    double MinX(double z) const;
    /// The largest x at z, interpolated like Value.
    double MaxX(double z) const;
    /// Whether the table has curves and first z ≤ z ≤ last z.
    bool InRange(double z) const;
    /// Makes sure a curve exists for z (a new one is empty, at its sorted place).
    void AddCurve(double z);
    /// Adds (x, y) to the curve of z, creating the curve when z is new.
    void AddPoint(double x, double z, double y);
    /// Curve index of z and point index of x in it; both -1 when no curve has z, the point
    /// index alone -1 when the curve has no point at x.
    void FindPoint(double x, double z, int& curveIndex, int& pointIndex) const;

    /// Writes "logX logY third n", then per curve its z on a line and the curve.
    friend std::ostream& operator<<(std::ostream& out, const InterpFunc2D& table);
    /// Reads the form written by operator<<. Sets failbit on bad input, and the table
    /// is then unchanged.
    friend std::istream& operator>>(std::istream& in, InterpFunc2D& table);

private:
    int logX = 0;
    int logY = 0;
    int thirdFlag = 0;
    List<InterpFunc> curves;
    List<double> zValues;
    int rangeMode = 0;

    template <typename CurveValue>
    double Across(double z, CurveValue curveValue) const;
    int CurveSlot(double z, bool& exists) const;
    InterpFunc NewCurve() const;
};

} // namespace ZTools
