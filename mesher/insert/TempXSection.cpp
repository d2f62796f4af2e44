/*
 * Builds planar sections around a crack front and adjusts them until they stay clear of a
 * neighbour. A local frame and a tilt give the section's plane, circle points are lifted into that
 * plane, and their smallest signed distance from the neighbour's cutting planes decides whether
 * the section fits. FitTilt tries smaller tilts on a copy and hands over to FitRadius when none
 * fits. The notch variant runs through the same steps with the notch centre in place of the front
 * point, by overriding the virtual methods that use the centre.
 */
#include "mesher/insert/TempXSection.h"

#include "base/ExceptBase.h"

#include <cmath>
#include <numbers>
#include <ostream>

namespace Msh3D {

using ZTools::Trivex;

namespace {

constexpr double kXSectionPi = std::numbers::pi;
// |cos| of a tilt below which the section plane counts as tilted a right
// angle (cos(pi/2) itself rounds to about 6e-17, not to zero).
constexpr double kRightAngleTiltCosine = 1e-12;

// The frame applied to local coordinates: rows of frame times v.
Trivex FrameTimes(const std::array<double, 9>& frame, const Trivex& v)
{
    return {frame[0] * v.x + frame[1] * v.y + frame[2] * v.z, frame[3] * v.x + frame[4] * v.y + frame[5] * v.z,
            frame[6] * v.x + frame[7] * v.y + frame[8] * v.z};
}

void WriteXSectionPoint(std::ostream& out, const Trivex& p)
{
    out << p.x << ' ' << p.y << ' ' << p.z;
}

void WriteXSectionLine(std::ostream& out, const Trivex& a, const Trivex& b, const char* style)
{
    out << "e ";
    WriteXSectionPoint(out, a);
    out << ' ';
    WriteXSectionPoint(out, b);
    out << style << '\n';
}

// The circle of the section drawn as chords.
void WriteXSectionCircle(std::ostream& out, const TempXSection& section, int chords, const char* style)
{
    // Each chord ends at the angle where the next begins, so the outline closes; 16 chords step by
    // 22.5 degrees. PointAt is virtual, so a notch section is drawn about its notch centre.
    for (int k = 0; k < chords; ++k) {
        const double a = 2.0 * kXSectionPi * k / chords;
        const double b = 2.0 * kXSectionPi * (k + 1) / chords;
        WriteXSectionLine(out, section.PointAt(a), section.PointAt(b), style);
    }
}

// The plane with its normal reversed, unit again, and its offset recomputed.
XCPlane ReversedPlane(const XCPlane& plane)
{
    // The point and angle range stay the same, only the positive side changes: normal (0,0,1) with
    // offset -2 becomes (0,0,-1) with offset 2.
    XCPlane reversed = plane;
    reversed.normal = (-plane.normal).Normalized();
    reversed.offset = -reversed.normal.Dot(plane.point);
    return reversed;
}

} // namespace

double TempXSection::MinTheta::Function(double theta)
{
    return plane->normal.Dot(section->PointAt(theta)) + plane->offset;
}

TempXSection::TempXSection(double paramValue, const Trivex& centreValue, const Trivex& xDirection, const Trivex& yHint,
                           double radiusValue, Tilt tiltValue)
    : param(paramValue), centre(centreValue), radius(radiusValue), initialRadius(radiusValue)
{
    const Trivex x = xDirection.Normalized();
    // X is kept exactly and the hint is only a guide. Z comes out as the hint without its part
    // along X: X = (1,0,0) and hint (0,1,0) give Y = (0,0,-1) and Z = (0,1,0). A hint parallel to
    // X leaves Y and Z zero.
    const Trivex y = yHint.Cross(x).Normalized();
    const Trivex z = x.Cross(y).Normalized();
    xAxis = x;
    zAxis = z;
    frame = {x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z};
    // A virtual call from a base constructor would not reach a derived override, so the centre is
    // passed explicitly; the notch constructor repeats the step about its own centre.
    SetTiltAbout(centre, tiltValue);
}

// The local normal stays zero here, so asking this section for a point throws. With no planes yet,
// it also puts no limit on a section tested against it.
TempXSection::TempXSection(double paramValue, const Trivex& centreValue, Tilt tiltValue)
    : param(paramValue), centre(centreValue), tilt(tiltValue)
{
}

std::unique_ptr<TempXSection> TempXSection::Clone() const
{
    return std::unique_ptr<TempXSection>(new TempXSection(*this));
}

// Lifts (u, v) along Z until it meets the tilted plane. The negated comparison also rejects a
// normal that is not a number.
Trivex TempXSection::PlanePoint(const Trivex& origin, double u, double v) const
{
    // The height above the untilted plane that puts (u, v) into the tilted one.
    // A plane tilted a right angle holds the front's direction: no height
    // reaches it.
    if (!(std::fabs(localNormal.z) > kRightAngleTiltCosine))
        throw ZTools::ArgumentError(ZTools::String::Format(
            "template cross-section at parameter %g: tilted a right angle (%g, %g rad), it has no points", param,
            tilt.alpha, tilt.beta));
    // Solves localNormal · (u, v, w) = 0 for w. With alpha = 0 and beta = 30 degrees the normal is
    // (0, -0.5, 0.866), so (0, 1) gets w = 0.577 and lies 1.155 from the origin. The tilted
    // outline is thus an ellipse that looks like a circle along Z.
    const double w = -(v * localNormal.y + u * localNormal.x) / localNormal.z;
    return origin + FrameTimes(frame, Trivex(u, v, w));
}

Trivex TempXSection::PointAt(double theta) const
{
    return PlanePoint(centre, radius * std::cos(theta), radius * std::sin(theta));
}

void TempXSection::SetTiltAbout(const Trivex& origin, Tilt newTilt)
{
    tilt = newTilt;
    // The three parts have length 1 for every pair of angles, and a zero tilt gives (0,0,1), the
    // untilted normal.
    localNormal = Trivex(std::sin(tilt.alpha), -std::cos(tilt.alpha) * std::sin(tilt.beta),
                         std::cos(tilt.alpha) * std::cos(tilt.beta));
    const Trivex n = FrameTimes(frame, localNormal).Normalized();
    // The own plane applies on the full circle. It replaces entry 0, and planes after it are kept.
    const XCPlane own{n, origin, -n.Dot(origin), -kXSectionPi, kXSectionPi};
    if (planes.Count() == 0)
        planes.Append(own);
    else
        planes[0] = own;
}

void TempXSection::SetTilt(Tilt newTilt)
{
    SetTiltAbout(centre, newTilt);
}

double TempXSection::AngleOf(const Trivex& point) const
{
    // The lift in PlanePoint runs along Z only, so this recovers the angle given to PointAt, up to
    // full turns, when the radius is positive.
    const Trivex d = point - centre;
    return std::atan2(d.Dot(YAxis()), d.Dot(xAxis));
}

void TempXSection::Draw(std::ostream& out) const
{
    WriteXSectionCircle(out, *this, 16, " 0 0 0 2");
}

double TempXSection::Clearance(const XCPlane& plane, bool keepOrientation) const
{
    const XCPlane used = keepOrientation ? plane : ReversedPlane(plane);
    // The minimiser keeps a pointer to the plane, so used has to be a local that outlives it. For
    // a circle of radius 1 whose distance is 3 - cos(theta), the minimum is 2 at theta = 0.
    MinTheta distance(*this, used);
    const double theta =
        distance.Minimize(used.thetaMin, 0.5 * (used.thetaMin + used.thetaMax), used.thetaMax, 0.001);
    return distance.Function(theta);
}

bool TempXSection::Clears(const TempXSection& other, double clearance, bool keepOrientation) const
{
    // The test goes one way: this circle against the other's planes. Another section without
    // planes is cleared at once.
    for (const XCPlane& plane : other.planes) {
        if (Clearance(plane, keepOrientation) < clearance)
            return false;
    }
    return true;
}

bool TempXSection::FitTilt(Tilt deltas, double clearance, const TempXSection& other, bool keepOrientation)
{
    // Trials run on a copy of the same dynamic type, so this section keeps its tilt unless one
    // succeeds.
    std::unique_ptr<TempXSection> trial = Clone();
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Each trial takes the deltas off the last trial's tilt; deltas that
        // would carry both angles past zero give the untilted plane.
        const Tilt current = trial->tilt;
        Tilt next{0.0, 0.0};
        // Both deltas must exceed their angles for the jump to zero. If only one does, that angle
        // changes sign: tilt (0.1, 0.3) less (0.2, 0.1) gives (-0.1, 0.2).
        if (!(std::fabs(deltas.alpha) > std::fabs(current.alpha) && std::fabs(deltas.beta) > std::fabs(current.beta)))
            next = Tilt{current.alpha - deltas.alpha, current.beta - deltas.beta};
        trial->SetTilt(next);
        if (trial->Clears(other, clearance, keepOrientation)) {
            SetTilt(next);
            return true;
        }
        // The reductions add up while shrinking: alpha 0.4 with delta 0.1 is tried at 0.3, 0.25
        // and 0.225, then the next delta, 0.0125, ends the search if beta's is as small.
        deltas.alpha *= 0.5;
        deltas.beta *= 0.5;
        if (std::fabs(deltas.alpha) < 0.017 && std::fabs(deltas.beta) < 0.017)
            break;
    }
    // The radius is fitted with the starting tilt, as no trial tilt was taken over.
    return FitRadius(clearance, other, keepOrientation);
}

bool TempXSection::FitRadius(double clearance, const TempXSection& other, bool keepOrientation)
{
    // The step depends on the initial radius, not the current one, so steps stay equal over
    // repeated calls. From an initial radius of 2 the trials run 2.0, 1.9, 1.8 and so on.
    const double step = 0.05 * initialRadius;
    double r = radius;
    std::unique_ptr<TempXSection> trial = Clone();
    for (int attempt = 0; attempt < 10; ++attempt) {
        // The radius can be set directly because neither the plane nor the frame depends on it.
        trial->radius = r;
        if (trial->Clears(other, clearance, keepOrientation)) {
            radius = r;
            return true;
        }
        // The shrinking stops at the last positive radius: a section of no
        // size has no rings to place.
        if (!(r - step > 0.0))
            break;
        // Only actual reductions are counted, so a section that clears at once adds none.
        ++shrinkSteps;
        r -= step;
    }
    radius = r;
    return false;
}

void TempXSection::SetShrinkSteps(int k)
{
    shrinkSteps = k;
    // Computed from the initial radius, so repeated calls do not add up: an initial radius of 2
    // with k = 4 gives 1.6. The radius stays positive only for k below 20.
    radius = initialRadius - k * 0.05 * initialRadius;
}

// Notch sections.

NotchXSection::NotchXSection(double paramValue, const Trivex& centreValue, const Trivex& xDirection,
                             const Trivex& yHint, double radiusValue, Tilt tiltValue, const Trivex& notchCentreValue)
    : TempXSection(paramValue, centreValue, xDirection, yHint, radiusValue, tiltValue), notchCentre(notchCentreValue)
{
    // The base placed the own plane at the front point before the notch centre was known.
    SetTiltAbout(notchCentre, tiltValue);
}

NotchXSection::NotchXSection(double paramValue, const Trivex& centreValue, Tilt tiltValue,
                             const Trivex& notchCentreValue)
    : TempXSection(paramValue, centreValue, tiltValue), notchCentre(notchCentreValue)
{
}

// Without this override the base would copy only its own part, and the fitting trials would turn
// and measure about the front point instead of the notch centre.
std::unique_ptr<TempXSection> NotchXSection::Clone() const
{
    return std::unique_ptr<TempXSection>(new NotchXSection(*this));
}

Trivex NotchXSection::PointAt(double theta) const
{
    return PlanePoint(notchCentre, radius * std::cos(theta), radius * std::sin(theta));
}

// Turning about the notch centre keeps it in the section plane; the front point generally leaves
// the plane.
void NotchXSection::SetTilt(Tilt newTilt)
{
    SetTiltAbout(notchCentre, newTilt);
}

double NotchXSection::AngleOf(const Trivex& point) const
{
    const Trivex d = point - notchCentre;
    return std::atan2(d.Dot(YAxis()), d.Dot(xAxis));
}

void NotchXSection::Draw(std::ostream& out) const
{
    constexpr const char* colour = " 1 0 0";
    // A single plane is drawn as the section's circle. With more, each range becomes six rays,
    // from thetaMin to thetaMax in fifths.
    if (planes.Count() == 1) {
        WriteXSectionCircle(out, *this, 24, colour);
    } else {
        // The angle range of every plane as a small fan about the notch centre.
        constexpr double fanRadius = 0.1;
        for (const XCPlane& plane : planes) {
            for (int k = 0; k <= 5; ++k) {
                const double theta = plane.thetaMin + (plane.thetaMax - plane.thetaMin) * k / 5.0;
                // The rays lie in the global y-z plane, not in the section's frame, so they show
                // the size of a range but not its true direction.
                const Trivex end = notchCentre + fanRadius * Trivex(0.0, std::cos(theta), std::sin(theta));
                WriteXSectionLine(out, notchCentre, end, colour);
            }
        }
    }
    const auto mark = [&out](const char* record, const Trivex& p, const char* suffix) {
        out << record;
        WriteXSectionPoint(out, p);
        out << suffix << '\n';
    };
    // The suffix tells the two marked points apart: f for the front point, c for the notch centre.
    mark("v ", centre, " f");
    mark("t ", centre, " f");
    mark("v ", notchCentre, " c");
    mark("t ", notchCentre, " c");
}

} // namespace Msh3D
