#pragma once
#include "base/List.h"
#include "geometry/BSpline3D.h"
#include "geometry/DoubleDouble.h"

namespace ZTools {

/// Double-double copy of a B-spline for the last stage of the segment search.
class DDBSpline3D {
public:
    int segmentCount = 1;
    int maxIterations = 30;
    DoubleDouble step;
    DoubleDouble tolerance;
    List<DDTrivex> controlPoints;

    /// Copies the curve, every value as a high part with a zero low part.
    explicit DDBSpline3D(const BSpline3D& curve);

    /// The curve point at t (no range check: the end segments' cubics are extrapolated).
    DDTrivex Evaluate(const DoubleDouble& t) const;
    /// dP/dt at t.
    DDTrivex Tangent(const DoubleDouble& t) const;
    /// d²P/dt² at t.
    DDTrivex SecondDerivative(const DoubleDouble& t) const;
    /// Segment k (integer part of t/step, kept within the segments) and the offset s in it.
    void LocateParameter(const DoubleDouble& t, DoubleDouble& s, int& k) const;

    /// Full Newton on |a + h·(b − a) − P(t)|² from the given h and t, at most 10 steps;
    /// true when both steps fell to 2⁻⁵². Writes the feet and parameters of the last evaluation.
    bool RefineSegmentApproach(const Trivex& a, const Trivex& b, Trivex& onSegment, Trivex& onCurve,
                               double& h, double& t) const;
};

} // namespace ZTools
