#include "mesher/insert/NotchTemplate3D.h"
#include "mesher/insert/Template3D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;

namespace {

constexpr double kSectionsPi = std::numbers::pi;
// A tilt angle below this (about one degree) counts as no tilt.
constexpr double kUntilted = 0.017;
// Neighbouring sections keep this fraction of their centre distance apart.
constexpr double kClearanceFraction = 0.1;
// Shrink steps of neighbouring sections differ by at most this.
constexpr int kMaxShrinkJump = 3;

bool IsTilted(const TempXSection::Tilt& tilt)
{
    return std::fabs(tilt.alpha) >= kUntilted || std::fabs(tilt.beta) >= kUntilted;
}

double Clamped(double value)
{
    return std::clamp(value, -1.0, 1.0);
}

// The plane through the centre and two consecutive surface points of an end
// lying in a body surface, applying between their angles.
XCPlane SurfacePlane(const Trivex& centre, const Trivex& a, const Trivex& b, double angleA, double angleB)
{
    XCPlane plane;
    plane.normal = (a - centre).Cross(b - centre).Normalized();
    plane.point = centre;
    plane.offset = -plane.normal.Dot(centre);
    plane.thetaMin = angleA;
    plane.thetaMax = angleB;
    return plane;
}

} // namespace

List<Template3D::AnglePosition> Template3D::GetAngles(double param, int side, bool fullCircle)
{
    const int c = params.NumCirc;
    const int n = front->FaceCount(param, side);
    List<AnglePosition> angles;
    const auto spread = [&](double from, double to, SurfCode first, SurfCode last) {
        for (int i = 0; i <= c; ++i)
            angles.Append({from + (to - from) * i / c, InteriorPosition});
        angles[0].second = first;
        angles[-1].second = last;
    };
    if (n == 1 && fullCircle) {
        spread(-kSectionsPi, kSectionsPi, FirstCrackFace, SecondCrackFace);
        return angles;
    }
    if (halfTemplate) {
        spread(0.0, kSectionsPi, FirstBoundingSurface, LastBoundingSurface);
        return angles;
    }
    const std::array<double, 9> rows = front->FrameRows(param, side);
    const Trivex e1(rows[0], rows[1], rows[2]);
    const Trivex e2(rows[3], rows[4], rows[5]);
    const auto surfaceAngle = [&](int entry) {
        const Trivex s = front->FaceDirection(param, side, entry);
        return std::atan2(e2.Dot(s), e1.Dot(s));
    };
    if (n == 2 && !fullCircle) {
        spread(surfaceAngle(0), surfaceAngle(1), FirstBoundingSurface, LastBoundingSurface);
        return angles;
    }

    if (regionCircCounts.Count() == 0)
        RegionSplit();
    const double start = fullCircle ? -kSectionsPi : surfaceAngle(0);
    const double end = fullCircle ? kSectionsPi : surfaceAngle(n - 1);
    angles.Append({start, fullCircle ? FirstCrackFace : FirstBoundingSurface});
    double previous = start;
    for (int i = 0; i < regionCircCounts.Count() && i + 1 < n; ++i) {
        const double b = surfaceAngle(i + 1);
        const int k = regionCircCounts[i];
        for (int j = 1; j <= k; ++j)
            angles.Append({previous + j * (b - previous) / k, InteriorPosition});
        if (k > 0)
            angles[-1].second = IntermediateSurface;
        previous = b;
    }
    const int remaining = c + 1 - angles.Count();
    for (int j = 1; j <= remaining; ++j)
        angles.Append({previous + j * (end - previous) / remaining, InteriorPosition});
    angles[-1].second = fullCircle ? SecondCrackFace : LastBoundingSurface;
    return angles;
}

List<double> Template3D::RingFractions() const
{
    const int rings = params.NumRings;
    const double q = params.ProgRatio;
    List<double> fractions;
    fractions.Append(0.0);
    const double a = q == 1.0 ? 0.0 : (q - 1.0) / (std::pow(q, rings) - 1.0);
    double sum = 0.0;
    double power = 1.0;
    for (int i = 1; i <= rings; ++i) {
        sum += power;
        power *= q;
        if (i == rings)
            fractions.Append(1.0);
        else if (q == 1.0)
            fractions.Append(static_cast<double>(i) / rings);
        else
            fractions.Append(a * sum);
    }
    return fractions;
}

TempXSection::Tilt Template3D::TiltToward(double param, int side, const Trivex& direction)
{
    const std::array<double, 9> rows = front->FrameRows(param, side);
    const Trivex e1(rows[0], rows[1], rows[2]);
    const Trivex e2(rows[3], rows[4], rows[5]);
    // The angles are those of the unit normal of the tilted plane. A kink's
    // direction is the mean of its two unit tangents, shorter than one by the
    // cosine of half the turn: taken as it is, a square corner's section
    // would lean 30 degrees instead of 45, off the bisector, and the tube's
    // elements on the side it leans away from would turn inside out.
    const Trivex unit = direction.Normalized();
    TempXSection::Tilt tilt;
    tilt.alpha = std::asin(Clamped(e1.Dot(unit)));
    const double cosAlpha = std::cos(tilt.alpha);
    tilt.beta = cosAlpha == 0.0 ? 0.0 : std::asin(Clamped(-e2.Dot(unit) / cosAlpha));
    return tilt;
}

std::unique_ptr<TempXSection> Template3D::FullSection(double param, int side, double radius, TempXSection::Tilt tilt)
{
    Trivex direction = front->Direction(param, side);
    Trivex tangent = front->Tangent(param, side);
    // The two ends of a closed front are one point of it: their sections
    // must lie in one plane. Each end alone would take its own segment's
    // direction, and where the seam sits on a corner of the front the two
    // sections would lean apart by the whole turn and cross at the outer ring.
    if (closedFront && side == 0 && (param <= 0.0 || param >= 1.0)) {
        const double other = param <= 0.0 ? 1.0 : 0.0;
        const Trivex otherDirection = front->Direction(other, 0);
        const Trivex otherTangent = front->Tangent(other, 0);
        if (!(otherDirection == direction) || !(otherTangent == tangent)) {
            direction = (0.5 * (direction + otherDirection)).Normalized();
            tangent = (0.5 * (tangent + otherTangent)).Normalized();
        }
    }
    return std::make_unique<TempXSection>(param, front->Point(param), direction, tangent, radius, tilt);
}

void Template3D::AddSurfacePlanes(TempXSection& section, const Trivex& centre, const SegmentEnd& end, int count)
{
    const int n = std::min({count, end.surfacePoints.Count(), end.surfaceAngles.Count()});
    for (int i = 1; i < n; ++i) {
        section.planes.Append(SurfacePlane(centre, end.surfacePoints[i - 1], end.surfacePoints[i],
                                           end.surfaceAngles[i - 1], end.surfaceAngles[i]));
    }
}

std::unique_ptr<TempXSection> Template3D::SurfaceEndSection(const SegmentEnd& end, TempXSection::Tilt tilt)
{
    auto section = std::make_unique<TempXSection>(end.param, end.point, tilt);
    AddSurfacePlanes(*section, end.point, end, end.surfacePoints.Count());
    return section;
}

bool Template3D::BuildSections(SectionSequence& sequence, int count, double radius, int startSide, int endSide,
                               const SegmentEnd& start, const SegmentEnd& end)
{
    sequence.startTilt = TiltToward(start.param, startSide, start.direction);
    sequence.endTilt = TiltToward(end.param, endSide, end.direction);
    const auto endSection = [&](const SegmentEnd& e, int side, TempXSection::Tilt tilt) {
        return e.inSurface ? SurfaceEndSection(e, tilt) : FullSection(e.param, side, radius, tilt);
    };
    // The radius of the front's entry in the parameters, where the front
    // carries it; a front without a positive entry keeps the template
    // radius of its description.
    const double given = GivenRadius();

    sequence.sections.Append(endSection(start, startSide, sequence.startTilt));
    for (int i = 1; i < count; ++i) {
        const double u = start.param + (end.param - start.param) * i / count;
        const double r = given > 0.0 ? std::min(given, front->Radius(u)) : front->Radius(u);
        sequence.sections.Append(FullSection(u, 0, r, TempXSection::Tilt{}));
    }
    sequence.sections.Append(endSection(end, endSide, sequence.endTilt));
    if (SmoothSectionTilts(sequence))
        return true;
    sequence.sections.Clear();
    return false;
}

bool Template3D::SmoothSectionTilts(SectionSequence& sequence)
{
    List<std::unique_ptr<TempXSection>>& s = sequence.sections;
    const int n = s.Count();
    if (n < 2)
        return true;
    const auto clearance = [&](int i, int j) { return kClearanceFraction * (s[i]->centre - s[j]->centre).Length(); };
    const TempXSection::Tilt halfStart{sequence.startTilt.alpha / 2.0, sequence.startTilt.beta / 2.0};
    const TempXSection::Tilt halfEnd{sequence.endTilt.alpha / 2.0, sequence.endTilt.beta / 2.0};

    const int e = IsTilted(s[0]->tilt) ? 1 : 0;
    TempXSection::Tilt compared = s[0]->tilt;
    for (int i = 1; i <= n - 2; ++i) {
        if (!IsTilted(compared)) {
            s[i]->FitRadius(clearance(i, i - 1), *s[i - 1], true);
        } else {
            s[i]->SetTilt(compared);
            if (!s[i]->FitTilt(halfStart, clearance(i, i - 1), *s[i - 1], true))
                return false;
        }
        compared = s[i]->tilt;
    }

    int l = IsTilted(s[n - 1]->tilt) ? 1 : 0;
    compared = s[n - 1]->tilt;
    bool radiusOnly = false;
    for (int i = n - 2; i >= 1; --i) {
        if (radiusOnly || !IsTilted(compared)) {
            s[i]->FitRadius(clearance(i, i + 1), *s[i + 1], false);
        } else {
            s[i]->SetTilt(compared);
            if (!s[i]->FitTilt(halfEnd, clearance(i, i + 1), *s[i + 1], false))
                return false;
            if (IsTilted(s[i]->tilt))
                ++l;
            else
                radiusOnly = true;
        }
        compared = s[i]->tilt;
    }

    if (e + l > n - 1) {
        for (int i = 1; i <= n - 2; ++i) {
            const double t = static_cast<double>(i) / (n - 1);
            s[i]->SetTilt({sequence.startTilt.alpha + (sequence.endTilt.alpha - sequence.startTilt.alpha) * t,
                           sequence.startTilt.beta + (sequence.endTilt.beta - sequence.startTilt.beta) * t});
            s[i]->SetShrinkSteps(0);
        }
        for (int i = 1; i <= n - 2; ++i)
            s[i]->FitRadius(clearance(i, i - 1), *s[i - 1], true);
    }

    for (int i = 0; i + 1 < n; ++i) {
        if (s[i]->shrinkSteps - s[i + 1]->shrinkSteps > kMaxShrinkJump)
            s[i + 1]->SetShrinkSteps(s[i]->shrinkSteps - kMaxShrinkJump);
    }
    for (int i = n - 1; i >= 1; --i) {
        if (s[i]->shrinkSteps - s[i - 1]->shrinkSteps > kMaxShrinkJump)
            s[i - 1]->SetShrinkSteps(s[i]->shrinkSteps - kMaxShrinkJump);
    }
    return true;
}

List<int> NotchTemplate3D::NotchRingVertices(int ring) const
{
    List<int> ringVertices;
    if (xcMesh.layers.Count() == 0)
        return ringVertices;
    if (ring <= 0) {
        const List<List<int>>& cells = xcMesh.layers[0];
        ringVertices.Append(cells[0][0]);
        int b = 1;
        while (b < cells.Count() && cells[b].Count() == 3)
            ++b;
        for (int k = b; k <= cells.Count() - b - 1; ++k)
            ringVertices.Append(cells[k][3]);
        return ringVertices;
    }
    const List<List<int>>& cells = xcMesh.layers[std::min(ring, xcMesh.layers.Count()) - 1];
    ringVertices.Append(cells[0][1]);
    for (const List<int>& cell : cells)
        ringVertices.Append(cell[2]);
    return ringVertices;
}

} // namespace Msh3D
