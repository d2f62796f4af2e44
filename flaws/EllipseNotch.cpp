/*
 * Computes the cross sections, called stations, of a notch whose tip follows an ellipse, and turns
 * them into front segments. BuildStations checks the axes and then makes either plain sections
 * with parallel faces or drafted ones whose faces slope up to a common apex. Both kinds append a
 * copy of station 0 after the n real ones, so the later steps can read station i + 1 without
 * wrapping. DraftStations also sets the apex, which SetFaceStation and BuildFrontGeometry need for
 * a drafted notch, so the stations have to be built first.
 */
#include "flaws/EllipseNotch.h"

#include "flaws/EllipseCracks.h"

#include <cmath>
#include <numbers>

namespace ZTools {

namespace {

constexpr double kNotchPi = std::numbers::pi;

Trivex Mirrored(const Trivex& p)
{
    return Trivex(p.x, p.y, -p.z);
}

/// The upper face normal of a drafted cross section.
Trivex DraftNormal(double phi, double alpha)
{
    // alpha is the normal's elevation above the crack plane, so the two faces open by pi - 2
    // alpha: an alpha of 80 degrees means an opening of 20.
    return Trivex(std::cos(phi) * std::cos(alpha), std::sin(phi) * std::cos(alpha), std::sin(alpha)).Normalized();
}

double PolarAngle(double x, double y)
{
    // atan2 gives -pi to pi; shifting the negative half makes the angles rise once around from 0,
    // as the search in SetFaceStation needs. The point (0, -1) gives 3 pi / 2.
    const double angle = std::atan2(y, x);
    return angle < 0.0 ? angle + 2.0 * kNotchPi : angle;
}

} // namespace

EllipseNotch::EllipseFindThirds::EllipseFindThirds(const EllipseNotch& notch, double angle0, double angle1)
    : notch(notch), angle0(angle0), angle1(angle1)
{
}

Trivex EllipseNotch::EllipseFindThirds::Function(double t) const
{
    // The blend is linear in angle and the result is the normal there, not the point: between 0.2
    // and 0.5, t = 1/3 takes the normal at 0.3.
    return notch.EllipseNormal((1.0 - t) * angle0 + t * angle1);
}

EllipseNotch::EllipseNotch(const List<double>& shape, const TemplateParams& params)
    : NotchParamFlaw(EllipseNotchType, shape, params)
{
}

Trivex EllipseNotch::EllipseNormal(double theta) const
{
    return Trivex(Param(1) * std::cos(theta), Param(0) * std::sin(theta), 0.0).Normalized();
}

int EllipseNotch::StationCount() const
{
    // The axis ratio raises the base in steps: at a ratio of 5 a drafted notch gets 144 stations
    // and a plain one 150.
    return EllipseSegmentCount(Drafted() ? 48 : 50, Param(0), Param(1));
}

void EllipseNotch::DraftSection(double theta, double h, Trivex& point, Trivex& localX, double& phi,
                                double& alpha) const
{
    const double a = Param(0), b = Param(1), r = Radius();
    point = Trivex(a * std::cos(theta), b * std::sin(theta), 0.0);
    localX = EllipseNormal(theta);
    // phi is the direction of localX, which on an ellipse differs from both theta and the polar
    // angle of the point, except on the axes.
    phi = std::atan2(a * std::sin(theta), b * std::cos(theta));
    // The offset of the tip circle's centre along the local x: the upper face
    // through the apex is tangent to the tip arc when H sin(alpha) - r equals
    // it times cos(alpha).
    const double k = a * std::cos(theta) * std::cos(phi) + b * std::sin(theta) * std::sin(phi) - r;
    alpha = kNotchPi / 4.0;
    // Newton's method from 45 degrees, with at most ten steps. For a circle of radius 10 with r =
    // 1 and h = 6.351, k is 9 and alpha settles at 60 degrees, since 6.351 sin 60 - 1 and 9 cos 60
    // are both 4.5.
    for (int step = 0; step < 10; ++step) {
        const double f = h * std::sin(alpha) - r - k * std::cos(alpha);
        const double slope = h * std::cos(alpha) + k * std::sin(alpha);
        const double next = alpha - f / slope;
        const bool settled = std::abs(next - alpha) < 1e-6;
        alpha = next;
        if (settled) break;
    }
}

int EllipseNotch::BuildStations(Stations& stations, int& nextId)
{
    // The negated test also catches NaN. A return of 0 means that no station was added and no id
    // taken.
    if (!(Param(0) > 0.0)) {
        TemplateWarning("Elliptical notch not built: the semi-axis a must be positive");
        return 0;
    }
    if (!(Param(1) > 0.0)) {
        TemplateWarning("Elliptical notch not built: the semi-axis b must be positive");
        return 0;
    }
    return Drafted() ? DraftStations(stations, nextId) : PlainStations(stations, nextId);
}

int EllipseNotch::PlainStations(Stations& stations, int& nextId)
{
    const double a = Param(0), b = Param(1), r = Radius();
    const int n = StationCount();
    const double delta = 2.0 * kNotchPi / n;
    auto ellipse = [a, b](double t) { return Trivex(a * std::cos(t), b * std::sin(t), 0.0); };
    for (int i = 0; i < n; ++i) {
        const double theta = i * delta;
        const Trivex point = ellipse(theta), normal = EllipseNormal(theta);
        // Without draft the faces are parallel, with normals straight up and down, and the tip
        // circle's centre lies r inside the ellipse.
        AddTipStation(stations, nextId, point, normal, point - r * normal, Trivex(0.0, 0.0, 1.0),
                      Trivex(0.0, 0.0, -1.0), true);
        double t1 = 0.0, t2 = 0.0;
        EllipseFindThirds(*this, theta, theta + delta).Find(t1, t2);
        // Find returns fractions of the interval; they become ellipse angles here because
        // thirdParam holds angles.
        const double theta1 = (1.0 - t1) * theta + t1 * (theta + delta);
        const double theta2 = (1.0 - t2) * theta + t2 * (theta + delta);
        SetThirdStations(stations, ellipse(theta1), EllipseNormal(theta1), ellipse(theta2), EllipseNormal(theta2));
        // Index -1 is the last station, the one just added.
        stations[-1].thirdParam[0] = theta1;
        stations[-1].thirdParam[1] = theta2;
    }
    // The closing station shares the ids of station 0, so the front joins up on the same vertices.
    const PointData first = stations[0];
    stations.Append(first);
    closedFront = true;
    return n;
}

int EllipseNotch::DraftStations(Stations& stations, int& nextId)
{
    const double a = Param(0), b = Param(1), r = Radius();
    const double half = templateParams.NotchDraftAngle * kNotchPi / 180.0 / 2.0;
    const double size = templateParams.NotchDraftLocation != 0.0 ? b : a;
    // The chosen semi-axis is where the faces open by exactly NotchDraftAngle. There the face
    // meets the crack plane r / sin(half) beyond the tip circle's centre, which is size - r from
    // the axis. With size = 10, r = 1 and 60 degrees in all, h = (2 + 9) tan 30, about 6.351.
    const double h = (r / std::sin(half) + (size - r)) * std::tan(half);
    apex = Trivex(0.0, 0.0, h);
    const int n = StationCount();
    const double delta = 2.0 * kNotchPi / n;
    auto ellipse = [a, b](double t) { return Trivex(a * std::cos(t), b * std::sin(t), 0.0); };
    for (int i = 0; i < n; ++i) {
        const double theta = i * delta;
        Trivex point, normal;
        double phi = 0.0, alpha = 0.0;
        // With one apex height for all sections, alpha has to be solved for each theta and varies
        // around an ellipse with unequal axes.
        DraftSection(theta, h, point, normal, phi, alpha);
        const Trivex up = DraftNormal(phi, alpha);
        const Trivex centre = point - r * normal;
        const Trivex upper = centre + r * up;

        PointData station;
        station.isTip = true;
        station.tip = point;
        station.localX = normal;
        station.tipId = Register(nextId, point);
        station.centre = centre;
        station.upper = upper;
        station.upperNormal = up;
        station.upperId = Register(nextId, upper);
        station.lower = Mirrored(upper);
        station.lowerNormal = Mirrored(up);
        station.lowerId = Register(nextId, station.lower);
        // This holds alpha, the elevation of the face normal; BuildFrontGeometry turns it into the
        // opening angle.
        station.halfAngle = alpha;
        // Taken from the upper point and not the tip, because the face fan is spanned by the upper
        // points.
        station.polarAngle = PolarAngle(upper.x, upper.y);

        double thirds[2] = {0.0, 0.0};
        ArcLengthThirds(ellipse, theta, theta + delta, thirds[0], thirds[1]);
        for (int k = 0; k < 2; ++k) {
            Trivex thirdPoint, thirdNormal;
            double thirdPhi = 0.0, thirdAlpha = 0.0;
            // The third points get their own full section instead of a blend of the neighbours, so
            // the tip circle touches the sloping face there too.
            DraftSection(thirds[k], h, thirdPoint, thirdNormal, thirdPhi, thirdAlpha);
            const Trivex thirdUp = DraftNormal(thirdPhi, thirdAlpha);
            station.thirdTip[k] = thirdPoint;
            station.thirdLocalX[k] = thirdNormal;
            station.thirdCentre[k] = thirdPoint - r * thirdNormal;
            station.thirdUpper[k] = station.thirdCentre[k] + r * thirdUp;
            station.thirdUpperNormal[k] = thirdUp;
            station.thirdLower[k] = Mirrored(station.thirdUpper[k]);
            station.thirdLowerNormal[k] = Mirrored(thirdUp);
            station.thirdParam[k] = thirds[k];
            station.thirdHalfAngle[k] = thirdAlpha;
        }
        stations.Append(station);
    }
    PointData closing = stations[0];
    // The copied angle would be 0; 2 pi keeps the angles rising, so the last sector can be found.
    closing.polarAngle = 2.0 * kNotchPi;
    stations.Append(closing);
    closedFront = true;
    return n;
}

void EllipseNotch::SetFaceStation(Stations& stations, int v, int n, double x, double y, int& nextId)
{
    if (!Drafted()) {
        NotchParamFlaw::SetFaceStation(stations, v, n, x, y, nextId);
        return;
    }
    // The drafted upper face is the fan of planes (apex, station k, station
    // k + 1); an interior vertex is lifted onto the fan triangle over it.
    const double psi = PolarAngle(x, y);
    // The vertex's sector stays between low and high. With four stations a quarter turn apart and
    // psi = 5, low goes to 2 and then 3, and the sector runs from station 3 to the closing one.
    int low = 0, high = n;
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        if (stations[middle].polarAngle == psi) {
            low = middle;
            break;
        }
        if (stations[middle].polarAngle < psi)
            low = middle;
        else
            high = middle;
    }
    const int k = low;
    const Trivex& upperK = stations[k].upper;
    const Trivex& upperL = stations[k + 1].upper;
    // Solves (x, y) = wk K + wl L, the apex lying over the origin. For K = (4, 0), L = (0, 4) and
    // the point (1, 2), det is -16, wl 0.5, wk 0.25 and w0 0.25. A zero det leaves all the weight
    // on the apex.
    const double det = upperL.x * upperK.y - upperK.x * upperL.y;
    const double wl = det != 0.0 ? (upperK.y * x - upperK.x * y) / det : 0.0;
    const double wk = det != 0.0 ? (upperL.x * y - upperL.y * x) / det : 0.0;
    const double w0 = 1.0 - wk - wl;
    PointData& station = stations[v];
    station.upper = wl * upperL + w0 * apex + wk * upperK;
    const Trivex fan = (upperK - apex).Cross(upperL - apex).Normalized();
    // Blending the stations' normals with the plane's own lets the normal pass smoothly into the
    // tip arc at the rim while it turns to the flat fan near the apex.
    station.upperNormal = (wl * stations[k + 1].upperNormal + w0 * fan + wk * stations[k].upperNormal).Normalized();
    station.upperId = Register(nextId, station.upper);
    station.lower = Mirrored(station.upper);
    station.lowerNormal = Mirrored(station.upperNormal);
    station.lowerId = Register(nextId, station.lower);
}

void EllipseNotch::BuildFrontGeometry(int n, const Stations& stations, List<List<FrontGeomSegment>>& out)
{
    const bool drafted = Drafted();
    List<FrontGeomSegment> segments;
    for (int i = 0; i < n; ++i) {
        const PointData& si = stations[i];
        const PointData& sj = stations[i + 1];
        Trivex q[2] = {si.thirdTip[0], si.thirdTip[1]};
        Trivex x[2] = {si.thirdLocalX[0], si.thirdLocalX[1]};
        double opening[2] = {0.0, 0.0};
        if (drafted) {
            for (int k = 0; k < 2; ++k) {
                double phi = 0.0, alpha = 0.0;
                // The section is solved again at the stored angle to get its alpha; apex.z is the
                // same height h that DraftStations used.
                DraftSection(si.thirdParam[k], apex.z, q[k], x[k], phi, alpha);
                opening[k] = kNotchPi - 2.0 * alpha;
            }
        }
        // The four points run from this tip through the two thirds to the next tip; for the last
        // segment the next one is the closing copy of station 0.
        const Trivex points[4] = {si.tip, q[0], q[1], sj.tip};
        const Trivex directions[4] = {si.localX, x[0], x[1], sj.localX};
        const double draft[4] = {kNotchPi - 2.0 * si.halfAngle, opening[0], opening[1], kNotchPi - 2.0 * sj.halfAngle};
        segments.Append(FrontGeomSegment(points, directions, draft, true));
    }
    out.Append(segments);
}

} // namespace ZTools
