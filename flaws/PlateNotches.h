#pragma once
#include "flaws/NotchParamFlaw.h"

namespace ZTools {

/// A notch entering a plate from one edge: a, b, c the front's y at x = 0,
/// mid-thickness and x = d; d the plate thickness; then the tip radius (the
/// body uses the template's notch radius). One front across the thickness.
class ThroughNotch : public NotchParamFlaw {
public:
    ThroughNotch(const List<double>& shape, const TemplateParams& params);

    int BuildStations(Stations& stations, int& nextId) override;
    void BuildFrontGeometry(int n, const Stations& stations, List<List<FrontGeomSegment>>& out) override;

    /// Front point, unit local x and tangent at s (0 at x = 0, 1 at x = d).
    Trivex FrontPoint(double s) const;
    Trivex FrontLocalX(double s) const;
    Trivex FrontTangent(double s) const;

    int edgeCount0 = 0;
    int edgeCount1 = 0;
    int frontCount = 0;

private:
    /// The counts from the step h = min(d / 8, a / 2, c / 2); false (with a
    /// warning when asked) when h is not positive.
    bool SetCounts(bool report);
};

/// A notch inside a plate with a front on each side: a, b, c the upper front's
/// y at x = 0, mid-thickness, x = g; d, e, f the lower front's distances below
/// y = 0; g the plate thickness; then the tip radius.
class CenterNotch : public NotchParamFlaw {
public:
    CenterNotch(const List<double>& shape, const TemplateParams& params);

    int BuildStations(Stations& stations, int& nextId) override;
    void BuildFrontGeometry(int n, const Stations& stations, List<List<FrontGeomSegment>>& out) override;

    /// Upper (lower false) or lower front point, unit local x and tangent at s.
    Trivex FrontPoint(bool lower, double s) const;
    Trivex FrontLocalX(bool lower, double s) const;
    Trivex FrontTangent(bool lower, double s) const;

    int edgeCount0 = 0;
    int edgeCount1 = 0;
    int frontCount = 0;

private:
    /// The counts from h = min(g / 8, (a + d) / 4, (c + f) / 4), as ThroughNotch.
    bool SetCounts(bool report);
};

/// A long shallow surface notch: a the length along x (from -a/2 to a/2), b
/// the depth along y, rho the radius of the two front corners; then the tip
/// radius. The front runs down both sides and along the bottom.
class LongNotch : public NotchParamFlaw {
public:
    LongNotch(const List<double>& shape, const TemplateParams& params);

    /// No station, with a warning, for a <= 0, rho <= 0, b < rho or a < 2 rho.
    int BuildStations(Stations& stations, int& nextId) override;
    void BuildFrontGeometry(int n, const Stations& stations, List<List<FrontGeomSegment>>& out) override;

    int arcCount = 4;
    int sideCount = 0;
    int topCount = 0;
    int mouthCount = 0;
};

/// An embedded notch whose closed front is an ellipse wrapped on a circle: a
/// the semi-axis along the circle, b the radial semi-axis, rho the circle's
/// radius; then the tip radius.
class CurvedEllipseNotch : public NotchParamFlaw {
public:
    CurvedEllipseNotch(const List<double>& shape, const TemplateParams& params);

    /// No station, with a warning, for a, b or rho not positive.
    int BuildStations(Stations& stations, int& nextId) override;
    void BuildFrontGeometry(int n, const Stations& stations, List<List<FrontGeomSegment>>& out) override;
};

} // namespace ZTools
