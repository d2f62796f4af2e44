#pragma once
#include "base/ExceptBase.h"
#include "base/List.h"
#include "base/Trivex.h"

#include <iosfwd>

namespace ZTools {

class FileIterator;

/// The uniform cubic B-spline through a list of points, parameter 0 at the first point and
/// 1 at the last. n segments of parameter length 1/n; control points C0 … C(n+2), of which
/// C1 and C(n+1) are the end points and C0, C(n+2) their mirror points (zero curvature at
/// the ends). With n = 1 the curve is the straight segment of its two control points.
class BSpline3D {
public:
    /// Thrown for a curve parameter outside [−tolerance, 1 + tolerance].
    class OutOfRangeError : public ZTools::PlainError {
    public:
        OutOfRangeError() : PlainError("spline parameter out of range") {}
    };

    int segmentCount = 1;        ///< n
    int maxIterations = 30;      ///< iteration limit of ClosestPoint
    double step = 1.0;           ///< 1/n
    double tolerance = 1e-7;     ///< parameter tolerance of the range checks
    List<Trivex> controlPoints;  ///< n + 3 points, or the two end points when n = 1

    /// A straight curve of zero length at the origin (to be filled by Read or Fit).
    BSpline3D();
    /// Fits the curve through at least two points; refines it by arc length when asked.
    BSpline3D(const List<Trivex>& points, bool refine);
    BSpline3D(const BSpline3D&) = default;
    BSpline3D& operator=(const BSpline3D&) = default;

    /// Replaces the curve by one through the points (at least two, no two consecutive equal).
    void Fit(const List<Trivex>& points);
    /// Re-spaces the fit points evenly along the arc length (sampled at m points) and fits again.
    void Refine(int sampleCount);

    /// The curve point at t; throws OutOfRangeError outside the parameter range (n ≥ 2).
    Trivex Evaluate(double t) const;
    /// dP/dt at t; throws OutOfRangeError outside the parameter range (n ≥ 2).
    Trivex Tangent(double t) const;
    /// d²P/dt² at t; throws OutOfRangeError outside the parameter range (n ≥ 2).
    Trivex SecondDerivative(double t) const;
    /// Like Evaluate inside the range; beyond the ends the curve continues along its end tangents.
    Trivex EvaluateExtended(double t) const;
    /// Like Tangent inside the range; beyond the ends the end tangents.
    Trivex TangentExtended(double t) const;
    /// Range check and segment lookup: local offset s in [0, step] within segment k.
    void LocateParameter(double t, double& s, int& k) const;

    /// Parameter of the curve point closest to x; false when the search did not converge
    /// (t then holds the last iterate). With `extend` the parameter may leave [0, 1].
    bool ClosestPoint(const Trivex& x, double& t, bool extend, double parameterTolerance) const;
    /// A new curve (not refined) through n + 1 samples of [a, b].
    BSpline3D SubCurve(double a, double b) const;
    /// Length of the polyline through m samples.
    double Length(int sampleCount) const;
    /// Box of the control points C1 … C(n+1) (of both points when n = 1).
    void Bounds(Trivex& minCorner, Trivex& maxCorner) const;
    /// Runs the curve backwards: P(t) becomes P(1 − t).
    void Reverse();
    /// Exchanges x and y of every control point.
    void SwapXY();

    /// Closest approach between the curve and the segment a–b. h (on the segment) and t (on
    /// the curve) are the start values and the results; false when the search did not converge.
    bool ClosestToSegment(const Trivex& a, const Trivex& b, Trivex& onSegment, Trivex& onCurve,
                          double& h, double& t) const;
    /// Cuts the curve at the foot of x, keeping the part after it.
    void TrimStart(const Trivex& x, double allowance);
    /// Cuts the curve at the foot of x, keeping the part before it.
    void TrimEnd(const Trivex& x, double allowance);

    /// Reads a "BSPLINE3D (" block; throws FileIterator::NumValuesExc carrying the line on
    /// a wrong block name, a bad number or a control-point count that does not match n.
    void Read(FileIterator& input);
    /// Writes the "BSPLINE3D (" block (17 significant digits, reads back exactly).
    void Write(std::ostream& out) const;
    /// Debug drawing: 2n chords as "e " lines.
    void WriteSegments(std::ostream& out) const;

private:
    /// Point, derivative and second derivative of the straight continuation beyond an end
    /// (or of the curve itself inside the range), for the closest-point iteration.
    void ExtendedDerivatives(double w, Trivex& point, Trivex& first, Trivex& second) const;
};

} // namespace ZTools
