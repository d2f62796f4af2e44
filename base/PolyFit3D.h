#pragma once
#include "base/List.h"
#include "base/Trivex.h"

namespace ZTools {

/// Polynomial space curve C(t) = Σ c_k t^k, t in [0, 1], fitted to an ordered point row.
/// A fit that cannot be made (fewer than two points, a singular end-point system) has no
/// coefficients: Fitted() is false and the curve evaluates to the zero vector.
class PolyFit3D {
public:
    /// Empty fit: order 0, no points, no coefficients.
    PolyFit3D() = default;
    /// Least-squares fit with uniform parameters after dropping trimStart and trimEnd points
    /// (reduced when too few points remain); with searchOrder, order is the highest order
    /// tried and the order of least squared error is kept (each tried order's error is
    /// printed to standard output).
    PolyFit3D(int order, const List<Trivex>& points, int trimStart, int trimEnd, bool searchOrder);
    /// Fit passing exactly through the first point at t = 0 and the last at t = 1.
    PolyFit3D(int order, const List<Trivex>& points);
    /// Least-squares fit with one caller-given parameter per point.
    PolyFit3D(int order, const List<double>& parameters, const List<Trivex>& points);

    /// Whether the fit produced coefficients.
    bool Fitted() const { return coefficients.Count() > 0; }
    int Order() const { return order; }
    /// The data points after trimming.
    const List<Trivex>& Points() const { return points; }
    /// c_0 … c_p: element k holds the x, y and z coefficients of t^k.
    const List<Trivex>& Coefficients() const { return coefficients; }
    int TrimStart() const { return trimStart; }
    int TrimEnd() const { return trimEnd; }
    bool SearchOrder() const { return searchOrder; }

    /// C(t).
    Trivex Evaluate(double t) const;
    /// C′(t).
    Trivex Derivative(double t) const;
    /// C″(t).
    Trivex SecondDerivative(double t) const;
    /// Normalised cumulative chord length of the points (first 0, last 1); uniform when
    /// all points coincide.
    List<double> ChordParameters() const;
    /// |points[i] − list[i]| for every point of the fit; list must be at least as long.
    List<double> Distances(const List<Trivex>& list) const;
    /// Σ Distances².
    double SumSquaredDistances(const List<Trivex>& list) const;
    /// √(Σ Distances² / (n − p − 1)), n the count of list.
    double RmsError(const List<Trivex>& list) const;
    /// Squared distances of the first and the last point summed.
    double EndError(const List<Trivex>& list) const;
    /// n points at t = 0, 1/(n−1), …; the last one is C(1.001).
    List<Trivex> Sample(int n) const;
    /// Points evenly spaced by arc length from C(t0) to C(t1); the spacing follows the
    /// point count divided by spacingFactor.
    List<Trivex> Resample(double t0, double t1, double spacingFactor) const;
    /// Lengthens the curve by startPercent and endPercent of its length at the two ends,
    /// rewrites the given points along the lengthened curve and refits to them.
    void Extend(List<Trivex>& points, double startPercent, double endPercent);

private:
    int order = 0;
    List<Trivex> points;
    List<Trivex> coefficients;
    int trimStart = 0;
    int trimEnd = 0;
    bool searchOrder = false;

    static List<Trivex> SolveCoefficients(int order, const List<double>& parameters, const List<Trivex>& points);
    static Trivex EvaluateWith(const List<Trivex>& coefficients, double t);
};

} // namespace ZTools
