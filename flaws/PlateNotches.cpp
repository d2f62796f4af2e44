/*
 * Lays out the closed ring of stations around four notch shapes and derives their front segments.
 * BuildStations walks the outline counterclockwise in z = 0, adding tip stations along a front and
 * flat stations along the remaining edges, then repeats the first station to close the ring. It
 * returns the segment count of the ring, or 0 after a warning when the lengths are unusable.
 * BuildFrontGeometry picks the front runs out of the same list by index, using the counts or n
 * that BuildStations produced, so it has to follow a successful BuildStations with unchanged
 * parameters.
 */
#include "flaws/PlateNotches.h"

#include "flaws/EllipseCracks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ZTools {

namespace {

constexpr double kPlatePi = std::numbers::pi;
const Trivex kNotchUp(0.0, 0.0, 1.0);
const Trivex kNotchDown(0.0, 0.0, -1.0);
// Outward normals of the plate faces x = d (or x = g) and x = 0. They also serve as the local x of
// the flat stations on those faces.
const Trivex kFarFace(1.0, 0.0, 0.0);
const Trivex kNearFace(-1.0, 0.0, 0.0);

/// Station counts beyond this come only from lengths many orders apart.
constexpr double kMaxStationCount = 100000.0;

/// x + 0.5 truncated towards zero.
int NearestCount(double x)
{
    // Rounds a non-negative x to the nearest integer, halves upwards: 7.64 gives 8 and 2.5 gives
    // 3. CountsFit runs before this on the same ratios, which keeps the cast within the range of
    // int.
    return int(x + 0.5);
}

/// Whether every ratio gives a count the notch can hold.
bool CountsFit(std::initializer_list<double> ratios, bool report, const char* message)
{
    for (double ratio : ratios) {
        // Written as a negated comparison so that a NaN ratio is refused along with an infinite
        // one.
        if (!(ratio <= kMaxStationCount)) {
            if (report) TemplateWarning(message);
            return false;
        }
    }
    return true;
}

/// Appends the segments of the tip run from station `first` to `last`.
List<FrontGeomSegment> RunSegments(const NotchParamFlaw::Stations& stations, int first, int last)
{
    List<FrontGeomSegment> segments;
    // Gives last - first segments and reads stations[last], so the run needs one station more than
    // it has segments.
    for (int i = first; i < last; ++i)
        segments.Append(NotchParamFlaw::StationSegment(stations[i], stations[i + 1], false));
    return segments;
}

} // namespace

// ---- ThroughNotch ----

ThroughNotch::ThroughNotch(const List<double>& shape, const TemplateParams& params)
    : NotchParamFlaw(ThroughNotchType, shape, params)
{
    // Silent here, so that the counts are usable before a build; BuildStations computes them again
    // with warnings, as the parameters may have changed since.
    SetCounts(false);
}

bool ThroughNotch::SetCounts(bool report)
{
    const double a = Param(0), c = Param(2), d = Param(3);
    // One step serves the front and both faces. For a = c = 10 and d = 16, h = min(2, 5, 5) = 2,
    // which gives 5 steps on each face and 8 across the thickness. The minimum guarantees at least
    // 8 front steps and 2 on each face.
    const double h = std::min({d / 8.0, a / 2.0, c / 2.0});
    // Cleared before the checks, so a refused shape does not keep the counts of an earlier one.
    edgeCount0 = edgeCount1 = frontCount = 0;
    if (!(h > 0.0)) {
        if (report) TemplateWarning("Through notch not built: the step h = min(d/8, a/2, c/2) must be positive");
        return false;
    }
    if (!CountsFit({a / h, c / h, d / h}, report, "Through notch not built: the lengths a, c and d are too far apart"))
        return false;
    edgeCount0 = NearestCount(a / h);
    edgeCount1 = NearestCount(c / h);
    frontCount = NearestCount(d / h);
    return true;
}

Trivex ThroughNotch::FrontPoint(double s) const
{
    return Trivex(s * Param(3), QuadraticFront(s, Param(0), Param(1), Param(2)), 0.0);
}

Trivex ThroughNotch::FrontLocalX(double s) const
{
    // The tangent (d, slope) turned a quarter turn counterclockwise. It points towards +y, out of
    // the notch into the material; a straight level front gives (0, 1, 0).
    return Trivex(-QuadraticFrontSlope(s, Param(0), Param(1), Param(2)), Param(3), 0.0).Normalized();
}

Trivex ThroughNotch::FrontTangent(double s) const
{
    return Trivex(Param(3), QuadraticFrontSlope(s, Param(0), Param(1), Param(2)), 0.0);
}

int ThroughNotch::BuildStations(Stations& stations, int& nextId)
{
    if (!SetCounts(true)) return 0;
    const double a = Param(0), c = Param(2), d = Param(3), r = Radius();
    const int m = frontCount;
    // The front runs from the far face (s = 1) to the near face (s = 0), which keeps the ring
    // counterclockwise. Inside the plate the tip circle's centre lies r behind the tip along local
    // x; at the two ends FaceEndCentre places it from the tangent and the face normal.
    for (int i = 0; i <= m; ++i) {
        const double s = 1.0 - double(i) / m, next = 1.0 - double(i + 1) / m;
        const Trivex point = FrontPoint(s), localX = FrontLocalX(s);
        Trivex centre = point - r * localX;
        if (i == 0) centre = FaceEndCentre(point, localX, FrontTangent(s), kFarFace);
        if (i == m) centre = FaceEndCentre(point, localX, FrontTangent(s), kNearFace);
        AddTipStation(stations, nextId, point, localX, centre, kNotchUp, kNotchDown, true);
        // Thirds of the parameter step towards the next station: for m = 8 the first station has s
        // = 1 and next = 0.875, so s1 = 0.9583 and s2 = 0.9167.
        const double s1 = (2.0 * s + next) / 3.0, s2 = (s + 2.0 * next) / 3.0;
        SetThirdStations(stations, FrontPoint(s1), FrontLocalX(s1), FrontPoint(s2), FrontLocalX(s2));
    }
    auto flat = [&](const Trivex& point, const Trivex& localX) {
        AddTipStation(stations, nextId, point, localX, point, kNotchUp, kNotchDown, false);
    };
    // Starts at 1 because the front's last station already stands at (0, a). The next two loops
    // start at their own corner and stop short of the following one, so no corner is entered
    // twice.
    for (int i = 1; i < edgeCount0; ++i)
        flat(Trivex(0.0, a - i * a / edgeCount0, 0.0), kNearFace);
    for (int i = 0; i < m; ++i)
        flat(Trivex(i * d / m, 0.0, 0.0), Trivex(0.0, -1.0, 0.0));
    for (int i = 0; i < edgeCount1; ++i)
        flat(Trivex(d, i * c / edgeCount1, 0.0), kFarFace);
    // Copied out first, so that the append does not read an element of the list it is growing. The
    // returned count leaves this repeat out: 5, 5 and 8 steps give 9 + 4 + 8 + 5 = 26 stations.
    const PointData first = stations[0];
    stations.Append(first);
    return edgeCount0 + 2 * m + edgeCount1;
}

void ThroughNotch::BuildFrontGeometry(int, const Stations& stations, List<List<FrontGeomSegment>>& out)
{
    // The stations carry the front's own local x at every point, the face
    // ends included.
    out.Append(RunSegments(stations, 0, frontCount));
}

// ---- CenterNotch ----

CenterNotch::CenterNotch(const List<double>& shape, const TemplateParams& params)
    : NotchParamFlaw(CenterThroughNotchType, shape, params)
{
    SetCounts(false);
}

bool CenterNotch::SetCounts(bool report)
{
    const double a = Param(0), c = Param(2), d = Param(3), f = Param(5), g = Param(6);
    // The edge lengths here are the distances between the two fronts, a + d on the near face and c
    // + f on the far face. Their sums are what must be positive, so a single one of the four may
    // be 0.
    const double h = std::min({g / 8.0, (a + d) / 4.0, (c + f) / 4.0});
    edgeCount0 = edgeCount1 = frontCount = 0;
    if (!(h > 0.0)) {
        if (report) TemplateWarning("Centre notch not built: the step h = min(g/8, (a+d)/4, (c+f)/4) must be positive");
        return false;
    }
    if (!CountsFit({(a + d) / h, (c + f) / h, g / h}, report,
                   "Centre notch not built: the lengths a + d, c + f and g are too far apart"))
        return false;
    edgeCount0 = NearestCount((a + d) / h);
    edgeCount1 = NearestCount((c + f) / h);
    frontCount = NearestCount(g / h);
    return true;
}

Trivex CenterNotch::FrontPoint(bool lower, double s) const
{
    // The lower front's parameters are distances below y = 0, hence the minus sign here and in its
    // tangent.
    if (lower) return Trivex(s * Param(6), -QuadraticFront(s, Param(3), Param(4), Param(5)), 0.0);
    return Trivex(s * Param(6), QuadraticFront(s, Param(0), Param(1), Param(2)), 0.0);
}

Trivex CenterNotch::FrontLocalX(bool lower, double s) const
{
    // The lower tangent is turned clockwise instead, so that local x points towards -y, away from
    // the notch.
    if (lower) return Trivex(-QuadraticFrontSlope(s, Param(3), Param(4), Param(5)), -Param(6), 0.0).Normalized();
    return Trivex(-QuadraticFrontSlope(s, Param(0), Param(1), Param(2)), Param(6), 0.0).Normalized();
}

Trivex CenterNotch::FrontTangent(bool lower, double s) const
{
    if (lower) return Trivex(Param(6), -QuadraticFrontSlope(s, Param(3), Param(4), Param(5)), 0.0);
    return Trivex(Param(6), QuadraticFrontSlope(s, Param(0), Param(1), Param(2)), 0.0);
}

int CenterNotch::BuildStations(Stations& stations, int& nextId)
{
    if (!SetCounts(true)) return 0;
    const double a = Param(0), d = Param(3), c = Param(2), f = Param(5), g = Param(6), r = Radius();
    const int m = frontCount;
    // The upper front runs from the far face to the near face, the lower one
    // back; both end in the faces with their tip circles.
    auto front = [&](bool lower) {
        for (int i = 0; i <= m; ++i) {
            const double s = lower ? double(i) / m : 1.0 - double(i) / m;
            const double next = lower ? double(i + 1) / m : 1.0 - double(i + 1) / m;
            const Trivex point = FrontPoint(lower, s), localX = FrontLocalX(lower, s);
            Trivex centre = point - r * localX;
            // The lower front starts at the near face, so the two face normals swap places
            // compared with the upper front.
            if (i == 0) centre = FaceEndCentre(point, localX, FrontTangent(lower, s), lower ? kNearFace : kFarFace);
            if (i == m) centre = FaceEndCentre(point, localX, FrontTangent(lower, s), lower ? kFarFace : kNearFace);
            AddTipStation(stations, nextId, point, localX, centre, kNotchUp, kNotchDown, true);
            const double s1 = (2.0 * s + next) / 3.0, s2 = (s + 2.0 * next) / 3.0;
            SetThirdStations(stations, FrontPoint(lower, s1), FrontLocalX(lower, s1), FrontPoint(lower, s2),
                             FrontLocalX(lower, s2));
        }
    };
    auto flat = [&](const Trivex& point, const Trivex& localX) {
        AddTipStation(stations, nextId, point, localX, point, kNotchUp, kNotchDown, false);
    };
    front(false);
    // Both ends of this face are front stations already, at y = a and y = -d, so just the
    // edgeCount0 - 1 points between them are added. The far face below works the same way.
    for (int i = 1; i < edgeCount0; ++i)
        flat(Trivex(0.0, a - i * (a + d) / edgeCount0, 0.0), kNearFace);
    front(true);
    for (int i = 1; i < edgeCount1; ++i)
        flat(Trivex(g, -f + i * (c + f) / edgeCount1, 0.0), kFarFace);
    const PointData first = stations[0];
    stations.Append(first);
    return edgeCount0 + edgeCount1 + 2 * m;
}

void CenterNotch::BuildFrontGeometry(int, const Stations& stations, List<List<FrontGeomSegment>>& out)
{
    const int m = frontCount;
    // The upper front fills indices 0 to m and the near face the next edgeCount0 - 1. With m = 8
    // and edgeCount0 = 5 these are 0 to 8 and 9 to 12, so the lower front starts at 13.
    const int lowerStart = m + edgeCount0;
    out.Append(RunSegments(stations, 0, m));
    out.Append(RunSegments(stations, lowerStart, lowerStart + m));
}

// ---- LongNotch ----

LongNotch::LongNotch(const List<double>& shape, const TemplateParams& params)
    : NotchParamFlaw(LongSurfaceNotchType, shape, params)
{
}

int LongNotch::BuildStations(Stations& stations, int& nextId)
{
    const double a = Param(0), b = Param(1), rho = Param(2), r = Radius();
    sideCount = topCount = mouthCount = 0;
    if (!(a > 0.0)) {
        TemplateWarning("Long notch not built: the length a must be positive");
        return 0;
    }
    if (!(rho > 0.0)) {
        TemplateWarning("Long notch not built: the corner radius rho must be positive");
        return 0;
    }
    // A depth below the corner radius or a length below two of them makes the
    // outline cross itself.
    if (b < rho) {
        TemplateWarning("Long notch not built: the depth b must be at least the corner radius rho");
        return 0;
    }
    if (a < 2.0 * rho) {
        TemplateWarning("Long notch not built: the length a must be at least twice the corner radius rho");
        return 0;
    }
    // A count below 1 would make the step below meaningless; the replacement stays in the member.
    if (arcCount < 1) arcCount = 4;
    // The arc length of one corner step sets the spacing for the straight parts too. With rho = 2,
    // arcCount = 4, a = 10 and b = 5, h is about 0.785, giving sideCount 4, topCount 8 and
    // mouthCount 13.
    const double h = rho * (kPlatePi / 2.0) / arcCount;
    if (!CountsFit({(b - rho) / h, (a - 2.0 * rho) / h, a / h}, true,
                   "Long notch not built: the lengths a, b and rho are too far apart"))
        return 0;
    sideCount = NearestCount((b - rho) / h);
    topCount = NearestCount((a - 2.0 * rho) / h);
    mouthCount = NearestCount(a / h);

    // The step is the vector to the next station, and the third points lie along it with an
    // unchanged local x.
    auto line = [&](const Trivex& tip, const Trivex& step, const Trivex& localX) {
        AddTipStation(stations, nextId, tip, localX, tip - r * localX, kNotchUp, kNotchDown, true);
        SetThirdStations(stations, tip + step / 3.0, localX, tip + 2.0 * step / 3.0, localX);
    };
    auto corner = [&](const Trivex& centre, double t, double step) {
        auto radial = [](double angle) { return Trivex(std::cos(angle), std::sin(angle), 0.0); };
        const Trivex u = radial(t);
        AddTipStation(stations, nextId, centre + rho * u, u, centre + (rho - r) * u, kNotchUp, kNotchDown, true);
        // On a circle equal thirds of the angle are equal thirds of the arc, so no length search
        // is needed.
        const double t1 = t + step / 3.0, t2 = t + 2.0 * step / 3.0;
        SetThirdStations(stations, centre + rho * radial(t1), radial(t1), centre + rho * radial(t2), radial(t2));
    };

    // A straight side shorter than half a step rounds to no segments, as when b equals rho; the
    // guard then avoids dividing by zero. The top is guarded in the same way.
    const double sideStep = sideCount > 0 ? (b - rho) / sideCount : 0.0;
    const double arcStep = kPlatePi / (2.0 * arcCount);
    // From here the ring climbs the right side from the mouth, turns the right corner, crosses at
    // y = b from right to left, turns the left corner and comes down the left side.
    for (int i = 0; i < sideCount; ++i)
        line(Trivex(a / 2.0, i * sideStep, 0.0), Trivex(0.0, sideStep, 0.0), Trivex(1.0, 0.0, 0.0));
    const Trivex rightCentre(a / 2.0 - rho, b - rho, 0.0);
    for (int i = 0; i < arcCount; ++i)
        corner(rightCentre, i * arcStep, arcStep);
    const double topStep = topCount > 0 ? (a - 2.0 * rho) / topCount : 0.0;
    for (int i = 0; i < topCount; ++i)
        line(Trivex(a / 2.0 - rho - i * topStep, b, 0.0), Trivex(-topStep, 0.0, 0.0), Trivex(0.0, 1.0, 0.0));
    const Trivex leftCentre(rho - a / 2.0, b - rho, 0.0);
    for (int i = 0; i < arcCount; ++i)
        corner(leftCentre, kPlatePi / 2.0 + i * arcStep, arcStep);
    // One station more than on the right side, to hold the front's end at the mouth. For b - rho =
    // 3 and sideCount = 4 the y values are 3, 2.25, 1.5, 0.75 and 0.
    for (int i = 0; i <= sideCount; ++i)
        line(Trivex(-a / 2.0, i == 0 ? b - rho : (b - rho) - i * sideStep, 0.0), Trivex(0.0, -sideStep, 0.0),
             Trivex(-1.0, 0.0, 0.0));
    for (int i = 1; i <= mouthCount - 2; ++i) {
        const Trivex point(r - a / 2.0 + i * a / mouthCount, 0.0, 0.0);
        AddTipStation(stations, nextId, point, Trivex(0.0, -1.0, 0.0), point, kNotchUp, kNotchDown, false);
    }
    const PointData first = stations[0];
    stations.Append(first);
    return mouthCount + topCount + 2 * sideCount + 2 * arcCount - 1;
}

void LongNotch::BuildFrontGeometry(int, const Stations& stations, List<List<FrontGeomSegment>>& out)
{
    // Straight parts keep their direction at all four points; corners take
    // the radial direction.
    const int rightCorner = sideCount, top = sideCount + arcCount, leftCorner = top + topCount;
    // The mouth stations after index last are not part of the front. With sideCount 4, arcCount 4
    // and topCount 8 the corners cover segments 4 to 7 and 16 to 19, and last is 24.
    const int leftSide = leftCorner + arcCount, last = leftSide + sideCount;
    List<FrontGeomSegment> segments;
    for (int i = 0; i < last; ++i) {
        const bool arc = (i >= rightCorner && i < top) || (i >= leftCorner && i < leftSide);
        segments.Append(StationSegment(stations[i], stations[i + 1], !arc));
    }
    out.Append(segments);
}

// ---- CurvedEllipseNotch ----

CurvedEllipseNotch::CurvedEllipseNotch(const List<double>& shape, const TemplateParams& params)
    : NotchParamFlaw(CurvedEllipseNotchType, shape, params)
{
}

int CurvedEllipseNotch::BuildStations(Stations& stations, int& nextId)
{
    const double a = Param(0), b = Param(1), rho = Param(2), r = Radius();
    if (!(rho > 0.0)) {
        TemplateWarning("Curved elliptical notch not built: the circle radius rho must be positive");
        return 0;
    }
    if (!(a > 0.0) || !(b > 0.0)) {
        TemplateWarning("Curved elliptical notch not built: the semi-axes a and b must be positive");
        return 0;
    }
    const int n = EllipseSegmentCount(48, a, b);
    // The whole ring is front, so there are no flat stations. Theta starts at -pi and
    // BuildFrontGeometry repeats the same formula; the two must stay in step, or the inner points
    // would not lie between their stations.
    const double step = 2.0 * kPlatePi / n;
    for (int i = 0; i < n; ++i) {
        const double theta = i * step - kPlatePi;
        const Trivex point = CurvedEllipsePoint(a, b, rho, theta), localX = CurvedEllipseNormal(a, b, rho, theta);
        AddTipStation(stations, nextId, point, localX, point - r * localX, kNotchUp, kNotchDown, true);
        const double t1 = theta + step / 3.0, t2 = theta + 2.0 * step / 3.0;
        SetThirdStations(stations, CurvedEllipsePoint(a, b, rho, t1), CurvedEllipseNormal(a, b, rho, t1),
                         CurvedEllipsePoint(a, b, rho, t2), CurvedEllipseNormal(a, b, rho, t2));
    }
    const PointData first = stations[0];
    stations.Append(first);
    closedFront = true;
    return n;
}

void CurvedEllipseNotch::BuildFrontGeometry(int n, const Stations& stations, List<List<FrontGeomSegment>>& out)
{
    const double a = Param(0), b = Param(1), rho = Param(2);
    const TemplateCurve curve = [a, b, rho](double t) { return CurvedEllipsePoint(a, b, rho, t); };
    const double step = 2.0 * kPlatePi / n;
    List<FrontGeomSegment> segments;
    for (int i = 0; i < n; ++i) {
        const double theta = i * step - kPlatePi;
        double t1 = 0.0, t2 = 0.0;
        // Equal steps in theta are not equal lengths on this curve, so the inner points are placed
        // by arc length.
        ArcLengthThirds(curve, theta, theta + step, t1, t2);
        // The end points come from the stations, so neighbouring segments share them exactly. The
        // last segment reads stations[n], the repeated first station.
        const Trivex points[4] = {stations[i].tip, curve(t1), curve(t2), stations[i + 1].tip};
        const Trivex directions[4] = {stations[i].localX, CurvedEllipseNormal(a, b, rho, t1),
                                      CurvedEllipseNormal(a, b, rho, t2), stations[i + 1].localX};
        segments.Append(TemplateSegment(points, directions));
    }
    out.Append(segments);
}

} // namespace ZTools
