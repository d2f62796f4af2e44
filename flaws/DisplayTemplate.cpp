/*
 * Turns a crack front or notch root, given as cubic segments, into points and quads that draw the
 * mesh template around it. Build runs the whole chain, and each step feeds on the one before: the
 * front is cut into sectors at its kinks, each sector gets a smooth path and a spacing,
 * cross-sections are placed along it, their planes are eased from tilted ends to upright, and
 * points are made on them. Sections store point ids only; the coordinates sit in points, and both
 * are replaced by the next Build. The quad lists and SectionRim read that result, so they give
 * nothing useful before Build.
 */
#include "flaws/DisplayTemplate.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZTools {

namespace {

// Tangents meeting at a dot product below this make a kink (about 37.8 degrees).
constexpr double kDtKinkCosine = 0.79;
// Tilt angles below this count as untilted.
constexpr double kDtFlatAngle = 0.017;
// Bounds the halvings in SearchTilt.
constexpr int kDtTiltTrials = 20;
constexpr double kDtPi = 3.14159265358979323846;
// Far beyond any real template's element count, and still exact in a double.
constexpr double kDtMostIntervals = 1e15;

// Rounding can leave a component of a unit vector just above 1, where asin would give NaN.
double DtClampedAsin(double x) { return std::asin(std::clamp(x, -1.0, 1.0)); }

// A Bezier curve leaves its first control point towards the second and, in DtEndTangent, reaches
// the last one from the third.
Trivex DtStartTangent(const FrontGeomSegment& segment)
{
    return (segment.curve.controlPoints[1] - segment.curve.controlPoints[0]).Normalized();
}

Trivex DtEndTangent(const FrontGeomSegment& segment)
{
    return (segment.curve.controlPoints[3] - segment.curve.controlPoints[2]).Normalized();
}

// Sums nine chords, so a curved segment comes out slightly short. The last step evaluates at 9 /
// 9.0, exactly 1, and so reaches the end point.
double DtPolylineLength(const CubicBezCurve& curve)
{
    double length = 0.0;
    Trivex previous = curve.Evaluate(0.0);
    for (int k = 1; k <= 9; ++k) {
        const Trivex next = curve.Evaluate(k / 9.0);
        length += Distance(previous, next);
        previous = next;
    }
    return length;
}

} // namespace

// Makes one straight segment per pair of neighbouring points, so fewer than two points give none.
// frontNormals needs an entry for each front point. The parameters are not copied and must outlive
// this object.
DisplayTemplate::DisplayTemplate(const List<Trivex>& frontPoints, const List<Trivex>& frontNormals,
                                 const TemplateParams* paramsValue, bool circCountPerHalfValue)
    : params(paramsValue), circCountPerHalf(circCountPerHalfValue)
{
    for (int i = 0; i + 1 < frontPoints.Count(); ++i) {
        const Trivex& p = frontPoints[i];
        const Trivex& q = frontPoints[i + 1];
        const Trivex d = q - p;
        // The direction is square to both the normal and the chord: a normal along z and a chord
        // along x give y.
        const Trivex a = Cross(frontNormals[i], d).Normalized();
        const Trivex b = Cross(frontNormals[i + 1], d).Normalized();
        FrontGeomSegment segment;
        segment.curve = CubicBezCurve(p, p + d / 3.0, p + 2.0 * d / 3.0, q, true);
        // The inner controls are normalised so that the blend between a and b stays nearer to unit
        // length than a straight mix; MakeSection still normalises what it reads.
        segment.localX = CubicBezCurve(a, ((2.0 * a + b) / 3.0).Normalized(), ((a + 2.0 * b) / 3.0).Normalized(), b,
                                       true);
        segments.Append(segment);
    }
}

DisplayTemplate::DisplayTemplate(const List<FrontGeomSegment>& segmentsValue, const TemplateParams* paramsValue,
                                 bool circCountPerHalfValue)
    : segments(segmentsValue), params(paramsValue), circCountPerHalf(circCountPerHalfValue)
{
}

// Copies the parameters and points params at the copy, so the caller's object may go away. The
// other constructors leave ownership with the caller.
DisplayTemplate::DisplayTemplate(FlawKind kind, const TemplateParams& paramsValue)
    : flawKind(kind), ownParams(std::make_unique<TemplateParams>(paramsValue))
{
    params = ownParams.get();
}

void DisplayTemplate::AddSurfacePatch(const CubicBezSurf& surface, int a, int b, int c)
{
    SurfacePatch patch;
    patch.corners[0] = a;
    patch.corners[1] = b;
    patch.corners[2] = c;
    patch.surface = surface;
    surfacePatches.Append(patch);
}

// May be called again with another radius. maxIntervalsPerSegment has to go back to 0 here because
// ChooseSpacing only ever raises it. The notch mesh must exist before the later steps, which take
// its growth ratio and its nodes.
void DisplayTemplate::Build(double radius)
{
    notchGeometry.reset();
    notchMesh.reset();
    points.Clear();
    maxIntervalsPerSegment = 0;
    if (IsNotch()) {
        const double draft = params->NotchDraftAngle * kDtPi / 180.0;
        Msh3D::NotchTempXCGeometry geometry;
        // Two of ring count, arc count and total radius are given along with the notch radius; the
        // geometry works out the third.
        switch (params->NotchParamType) {
        case TemplateParams::NringAndRadius:
            geometry = Msh3D::NotchTempXCGeometry::FromRingsAndRadius(params->NotchRadius, draft, 1.0,
                                                                     params->NotchNumRings, params->NotchTotalRadius);
            break;
        case TemplateParams::RadiusAndNarc:
            geometry = Msh3D::NotchTempXCGeometry::FromRadiusAndArcCount(
                params->NotchRadius, draft, 1.0, params->NotchTotalRadius, params->NotchNumOnArc);
            break;
        default:
            geometry = Msh3D::NotchTempXCGeometry::FromRingsAndArcCount(params->NotchRadius, draft, 1.0,
                                                                       params->NotchNumRings, params->NotchNumOnArc);
            break;
        }
        notchGeometry = std::make_unique<Msh3D::NotchTempXCGeometry>(geometry);
        notchMesh = std::make_unique<Msh3D::NotchTempXCMesh>(*notchGeometry);
        // With the ring count and arc count given, the total radius is what the grid makes of them.
        radius = params->NotchTotalRadius > 0.0 ? params->NotchTotalRadius : notchGeometry->totalRadius;
    }
    FindSectors();
    BuildPaths();
    ChooseSpacing(radius);
    PlaceSections();
    RelaxTilts(radius);
    MakePoints(radius);
}

// A sector is a run of segments without a kink. Its start kind is 0 at the front's start and 2 at
// a kink; its end kind is 1 at the front's end and 2 at a kink. The end tangents serve later as
// the normals of the end planes, so they need not follow the curve.
void DisplayTemplate::FindSectors()
{
    sectors.Clear();
    if (segments.Count() == 0)
        return;
    auto open = [this](int kind, int first, const Trivex& tangent, const Trivex& direction) {
        sectors.AppendDefault();
        Sector& sector = sectors[-1];
        sector.startKind = kind;
        sector.firstSegment = first;
        sector.startTangent = tangent;
        sector.startDirection = direction;
    };
    open(0, 0, DtStartTangent(segments[0]), segments[0].localX.Evaluate(0.0));
    for (int i = 0; i + 1 < segments.Count(); ++i) {
        const Trivex t0 = DtEndTangent(segments[i]);
        const Trivex t1 = DtStartTangent(segments[i + 1]);
        // A bend of 30 degrees has a dot product of 0.87 and stays within the sector, while one of
        // 45 degrees has 0.71 and splits it.
        if (Dot(t0, t1) >= kDtKinkCosine)
            continue;
        const Trivex d0 = segments[i].localX.Evaluate(1.0);
        const Trivex d1 = segments[i + 1].localX.Evaluate(0.0);
        const Trivex joint = (d0 + d1).Normalized();
        // Gives the direction halfway round the corner. For a turn from +x to +y with directions
        // +y and -x, both cross products are +z, joint is (-0.71, 0.71, 0) and the bisector (0.71,
        // 0.71, 0). Both sectors take it as plane normal, so their tubes meet in one mitre plane.
        const Trivex bisector = Cross(joint, Cross(t0, d0) + Cross(t1, d1)).Normalized();
        // Has to be filled in before open runs, because sectors[-1] is the new sector afterwards.
        Sector& closing = sectors[-1];
        closing.endKind = 2;
        closing.lastSegment = i;
        closing.endTangent = bisector;
        closing.endDirection = joint;
        open(2, i + 1, bisector, joint);
    }
    Sector& last = sectors[-1];
    last.endKind = 1;
    last.lastSegment = segments.Count() - 1;
    last.endTangent = DtEndTangent(segments[-1]);
    last.endDirection = segments[-1].localX.Evaluate(1.0);
    // A front counts as closed only if its end points are exactly equal. First and last section
    // then share an averaged plane; with a single sector, first and end are the same object, which
    // works as well.
    if (segments[-1].curve.controlPoints[3] == segments[0].curve.controlPoints[0]) {
        Sector& first = sectors[0];
        Sector& end = sectors[-1];
        const Trivex tangent = (first.startTangent + end.endTangent).Normalized();
        const Trivex direction = (first.startDirection + end.endDirection).Normalized();
        first.startTangent = tangent;
        end.endTangent = tangent;
        first.startDirection = direction;
        end.endDirection = direction;
    }
}

// Runs the path through the segment ends and samples the direction at the same places, so path
// points, samples and parameters match one to one. Parameters are chord lengths scaled to 0..1:
// chords of 1 and 3 give 0, 0.25 and 1.
void DisplayTemplate::BuildPaths()
{
    for (Sector& sector : sectors) {
        List<Trivex> pathPoints;
        sector.directionSamples.Clear();
        sector.directionParams.Clear();
        pathPoints.Append(segments[sector.firstSegment].curve.Evaluate(0.0));
        sector.directionSamples.Append(segments[sector.firstSegment].localX.Evaluate(0.0));
        for (int s = sector.firstSegment; s <= sector.lastSegment; ++s) {
            pathPoints.Append(segments[s].curve.Evaluate(1.0));
            sector.directionSamples.Append(segments[s].localX.Evaluate(1.0));
        }
        double total = 0.0;
        sector.directionParams.Append(0.0);
        for (int i = 1; i < pathPoints.Count(); ++i) {
            total += Distance(pathPoints[i - 1], pathPoints[i]);
            sector.directionParams.Append(total);
        }
        // A sector of no length gets zeros instead of a division by zero.
        for (double& g : sector.directionParams)
            g = total > 0.0 ? g / total : 0.0;
        sector.path = BSpline3D(pathPoints, true);
    }
}

// Sets how many intervals each sector gets. The target is the thickness of the innermost ring
// times the allowed aspect ratio.
void DisplayTemplate::ChooseSpacing(double radius)
{
    double target = 0.0;
    if (IsNotch()) {
        target = (notchGeometry->growthRatio - 1.0) * params->NotchRadius;
    } else {
        const double q = params->ProgRatio;
        const int n = params->NumRings;
        // Rings grow by the factor q, so the first is radius × (q - 1) / (q^n - 1): radius 7 with
        // q = 2 and n = 3 gives 1, then 2 and 4. For q = 1 that would be 0 / 0, hence the separate
        // case.
        target = q == 1.0 ? radius / n : radius * (q - 1.0) / (std::pow(q, n) - 1.0);
    }
    target *= params->MaxAspect;
    // The element count the template asks for, kept in floating point: a
    // tiny radius asks for more intervals than an int holds.
    List<double> wanted;
    List<double> lengths;
    double total = 0.0;
    for (Sector& sector : sectors) {
        double length = 0.0;
        for (int s = sector.firstSegment; s <= sector.lastSegment; ++s)
            length += DtPolylineLength(segments[s].curve);
        // A remainder above a tenth of the target earns one more interval: with target 1, a length
        // of 10.5 gives 11 and 10.05 gives 10. A zero target makes this infinite, to be capped
        // below, or NaN for a zero length, which fails the comparison with 1 and becomes 1.
        double intervals = std::floor(length / target);
        if (std::isfinite(intervals) && std::fmod(length, target) / target > 0.1)
            intervals += 1.0;
        // A sector shorter than a tenth of the spacing still shows its two end sections.
        if (!(intervals >= 1.0))
            intervals = 1.0;
        intervals = std::min(intervals, kDtMostIntervals);
        wanted.Append(intervals);
        lengths.Append(length);
        total += intervals;
        // Capped before the cast, because converting a double beyond the int range is undefined.
        const double perSegment = std::min(std::floor(intervals / (sector.lastSegment - sector.firstSegment + 1)),
                                           static_cast<double>(std::numeric_limits<int>::max()));
        maxIntervalsPerSegment = std::max(maxIntervalsPerSegment, static_cast<int>(perSegment));
    }
    // Past a few thousand cross-sections a drawing shows nothing more, while
    // its points and lines grow with the front's length over the radius: a
    // radius typed far too small would take minutes and gigabytes to draw.
    // The sections are then spread evenly over that many; the element count
    // per segment above still follows the template.
    const double scale = total > kMaxDrawnIntervals ? kMaxDrawnIntervals / total : 1.0;
    for (int i = 0; i < sectors.Count(); ++i) {
        Sector& sector = sectors[i];
        // Rounding down keeps the sum within the limit, except that each sector keeps at least one
        // interval. The spacing is worked out anew so that the intervals still fill the whole
        // length.
        sector.intervals = std::max(1, static_cast<int>(std::floor(wanted[i] * scale)));
        sector.spacing = lengths[i] / sector.intervals;
    }
}

// Blends the two samples around g; the result is not of unit length. With parameters 0, 0.25, 1
// and g = 0.4, the weights are 0.8 for the second sample and 0.2 for the third.
Trivex DisplayTemplate::DirectionAt(const Sector& sector, double g) const
{
    const List<double>& params = sector.directionParams;
    const List<Trivex>& samples = sector.directionSamples;
    if (g <= 0.0)
        return samples[0];
    if (g >= 1.0)
        return samples[-1];
    int lo = 0;
    int hi = params.Count() - 1;
    // Keeps params[lo] <= g while closing in, until lo and hi are neighbours.
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (params[mid] <= g)
            lo = mid;
        else
            hi = mid;
    }
    // Two samples at the same parameter have no span; the lower one is taken then.
    const double span = params[hi] - params[lo];
    const double f = span > 0.0 ? (g - params[lo]) / span : 0.0;
    return samples[lo] * (1.0 - f) + samples[hi] * f;
}

// Builds a right-angled frame on the path: the first axis is the front direction with its part
// along the tangent removed, the third the tangent itself. planeNormal may differ from the
// tangent, and tilt records how.
DisplayTemplate::XSection DisplayTemplate::MakeSection(const Sector& sector, double g, const Trivex& planeNormal,
                                                       double arcPosition) const
{
    XSection section;
    section.position = sector.path.Evaluate(g);
    section.arcPosition = arcPosition;
    const Trivex tangent = sector.path.Tangent(g).Normalized();
    const Trivex direction = DirectionAt(sector, g).Normalized();
    const Trivex e2 = Cross(tangent, direction).Normalized();
    const Trivex e1 = Cross(e2, tangent).Normalized();
    section.frame[0] = e1;
    section.frame[1] = e2;
    section.frame[2] = tangent;
    // The plane normal in frame axes, with the second and third parts negated. An upright section,
    // whose normal is the tangent, gets (0, 0, -1), the same as TiltOf(0, 0).
    section.tilt = Trivex(Dot(e1, planeNormal), -Dot(e2, planeNormal), -Dot(tangent, planeNormal)).Normalized();
    return section;
}

// k intervals need k + 1 sections, so there are at least two. Only the end ones take the sector's
// end tangents as plane normals; those between start upright.
void DisplayTemplate::PlaceSections()
{
    for (Sector& sector : sectors) {
        sector.sections.Clear();
        const int k = sector.intervals;
        sector.sections.Append(std::make_unique<XSection>(MakeSection(sector, 0.0, sector.startTangent, 0.0)));
        for (int i = 1; i < k; ++i) {
            const double g = static_cast<double>(i) / k;
            const Trivex normal = sector.path.Tangent(g).Normalized();
            sector.sections.Append(std::make_unique<XSection>(MakeSection(sector, g, normal, i * sector.spacing)));
        }
        sector.sections.Append(std::make_unique<XSection>(MakeSection(sector, 1.0, sector.endTangent, k * sector.spacing)));
    }
}

// The result has unit length for any pair of angles.
Trivex DisplayTemplate::TiltOf(double alpha, double beta)
{
    return {std::sin(alpha), std::sin(beta) * std::cos(alpha), -std::cos(beta) * std::cos(alpha)};
}

void DisplayTemplate::TiltAngles(const Trivex& tilt, double& alpha, double& beta)
{
    alpha = DtClampedAsin(tilt.x);
    const double c = std::cos(alpha);
    beta = c == 0.0 ? 0.0 : DtClampedAsin(-tilt.y / c);
}

// The smallest distance of C's rim from B's plane, positive while C stays on its own side. sign is
// 1 when B comes before C and -1 when it comes after, so one test serves both directions.
double DisplayTemplate::Clearance(const XSection& c, const XSection& b, double alpha, double beta, double sign,
                                  double radius) const
{
    const Trivex& t = b.tilt;
    if (IsNotch()) {
        // Undoes the sign convention of tilt to get B's plane normal in space.
        const Trivex normal = t.x * c.frame[0] - t.y * c.frame[1] - t.z * c.frame[2];
        const Trivex trial = TiltOf(alpha, beta);
        const List<List<int>> rings = NotchRings();
        double clearance = 0.0;
        bool first = true;
        for (int node : rings[-1]) {
            const Trivex p = MapNotchNode(c, trial, node);
            const double d = sign * (Dot(normal, p) - Dot(normal, b.position));
            if (first || d < clearance)
                clearance = d;
            first = false;
        }
        return clearance;
    }
    // Both sections taken on one straight axis: the rim point of C that comes nearest to B's plane.
    const double o = t.y * std::cos(beta) + t.z * std::sin(beta);
    const double h = t.x * std::cos(alpha) + t.y * std::sin(alpha) * std::sin(beta)
                     - t.z * std::sin(alpha) * std::cos(beta);
    // No rim angle stands out here, so the answer is -1, which is below any tolerance SearchTilt
    // uses, and the trial is refused.
    if (o == 0.0 && h == 0.0)
        return -1.0;
    const double theta0 = std::atan2(o, h);
    double clearance = 0.0;
    for (int k = 0; k < 2; ++k) {
        const double theta = theta0 + k * kDtPi;
        const double along = c.arcPosition
                             - (std::sin(alpha) * radius * std::cos(theta)
                                + std::cos(alpha) * std::sin(beta) * radius * std::sin(theta))
                                   / (std::cos(beta) * std::cos(alpha));
        const double d = sign * (t.x * radius * std::cos(theta) + t.y * radius * std::sin(theta)
                                 - t.z * (along - b.arcPosition));
        clearance = k == 0 ? d : std::min(clearance, d);
    }
    return clearance;
}

// Leans C less than its neighbour B by a step, and halves the step while the planes come too
// close, which brings C nearer to parallel with B. With B at 0.4, a step of 0.2 and no beta, it
// tries 0.2, 0.3, 0.35 and 0.375; the next step, 0.0125, is below kDtFlatAngle, so C goes upright.
Trivex DisplayTemplate::SearchTilt(const XSection& c, const XSection& b, double stepAlpha, double stepBeta,
                                   double sign, double radius) const
{
    double alphaB = 0.0, betaB = 0.0;
    TiltAngles(b.tilt, alphaB, betaB);
    // Neighbouring planes must keep a tenth of their distance along the front between them.
    const double tolerance = 0.1 * std::fabs(c.arcPosition - b.arcPosition);
    double alpha = 0.0, beta = 0.0;
    for (int trial = 0; trial < kDtTiltTrials; ++trial) {
        alpha = alphaB - stepAlpha;
        beta = betaB - stepBeta;
        if (Clearance(c, b, alpha, beta, sign, radius) > tolerance)
            return TiltOf(alpha, beta);
        stepAlpha /= 2.0;
        stepBeta /= 2.0;
        if (std::fabs(stepAlpha) < kDtFlatAngle && std::fabs(stepBeta) < kDtFlatAngle)
            return TiltOf(0.0, 0.0);
    }
    return TiltOf(alpha, beta);
}

// Fades the tilt of both sector ends into the upright sections between them. The end sections keep
// their planes, since a neighbouring sector may share them. Each step aims to remove half of the
// end tilt: 0.4 goes to 0.2, then to 0, where the loop stops.
void DisplayTemplate::RelaxTilts(double radius)
{
    for (Sector& sector : sectors) {
        List<std::unique_ptr<XSection>>& sections = sector.sections;
        const int count = sections.Count();
        double alpha0 = 0.0, beta0 = 0.0, alpha1 = 0.0, beta1 = 0.0;
        TiltAngles(sections[0]->tilt, alpha0, beta0);
        TiltAngles(sections[-1]->tilt, alpha1, beta1);
        // A sector whose end sections are untilted needs no easing; later sectors may.
        auto flat = [](double a, double b) { return std::fabs(a) < kDtFlatAngle && std::fabs(b) < kDtFlatAngle; };
        if (flat(alpha0, beta0) && flat(alpha1, beta1))
            continue;
        double alpha = alpha0, beta = beta0;
        for (int i = 1; i <= count - 2 && !flat(alpha, beta); ++i) {
            sections[i]->tilt = SearchTilt(*sections[i], *sections[i - 1], alpha0 / 2.0, beta0 / 2.0, 1.0, radius);
            TiltAngles(sections[i]->tilt, alpha, beta);
        }
        alpha = alpha1;
        beta = beta1;
        // Runs after the forward pass and may overwrite its tilts. Stopping at 2 leaves section 1
        // as the start end set it.
        for (int j = count - 2; j >= 2 && !flat(alpha, beta); --j) {
            sections[j]->tilt = SearchTilt(*sections[j], *sections[j + 1], alpha1 / 2.0, beta1 / 2.0, -1.0, radius);
            TiltAngles(sections[j]->tilt, alpha, beta);
        }
    }
}

// Returns rings + 1 radii as parts of the outer one, from 0 to 1. Three rings with ratio 2 have
// thicknesses 1, 2 and 4 of 7, which gives 0, 1/7, 3/7 and 1. The last is appended as exactly 1 to
// keep rounding off the rim.
List<double> DisplayTemplate::RingFractions(int rings, double ratio)
{
    List<double> fractions;
    fractions.Append(0.0);
    if (ratio == 1.0) {
        for (int i = 1; i < rings; ++i)
            fractions.Append(static_cast<double>(i) / rings);
    } else {
        double total = 0.0;
        double term = 1.0;
        for (int i = 0; i < rings; ++i, term *= ratio)
            total += term;
        double partial = 0.0;
        term = 1.0;
        for (int i = 1; i < rings; ++i, term *= ratio) {
            partial += term;
            fractions.Append(partial / total);
        }
    }
    fractions.Append(1.0);
    return fractions;
}

// Ids run from 0 without gaps, which holds as long as points are only added or cleared all at
// once.
int DisplayTemplate::AddPoint(const Trivex& point)
{
    const int id = points.Count();
    points.Set(id, point);
    return id;
}

void DisplayTemplate::MakePoints(double radius)
{
    points.Clear();
    const List<double> fractions = IsNotch() ? List<double>() : RingFractions(params->NumRings, params->ProgRatio);
    for (Sector& sector : sectors) {
        for (auto& section : sector.sections) {
            section->lowerIds.Clear();
            section->upperIds.Clear();
            section->radialIds.Clear();
            if (IsNotch())
                MakeNotchPoints(*section);
            else
                MakeCrackPoints(*section, radius, fractions);
        }
    }
}

// The lower half runs from -180 degrees to 0 and the upper on to 180. They share the point at 0,
// but each has its own point at the far end, where the two crack faces meet the rim.
void DisplayTemplate::MakeCrackPoints(XSection& section, double radius, const List<double>& fractions)
{
    const Trivex& t = section.tilt;
    auto rim = [&](double theta, double r) {
        const double x = r * std::cos(theta);
        const double y = -r * std::sin(theta);
        // Slides the point along the tangent until it lies in the tilted plane; its distance from
        // the front line seen along the tangent stays r. A tilt of (0.6, 0, -0.8) moves x = 1 by
        // -0.75. t.z must not be 0, as the plane would then contain the tangent.
        const double z = (x * t.x - y * t.y) / t.z;
        return AddPoint(section.position + x * section.frame[0] + y * section.frame[1] + z * section.frame[2]);
    };
    // NumCirc counts either one half or the full circle: 16 means 16 or 8 steps per half.
    const int m = circCountPerHalf ? params->NumCirc : params->NumCirc / 2;
    section.lowerIds.Append(rim(-kDtPi, radius));
    for (int i = 1; i <= m; ++i)
        section.lowerIds.Append(rim(i * kDtPi / m - kDtPi, radius));
    section.upperIds.Append(section.lowerIds[-1]);
    for (int j = 1; j <= m; ++j)
        section.upperIds.Append(rim(j * kDtPi / m, radius));
    const int rings = fractions.Count() - 1;
    // The radial line runs from the rim at -180 degrees in to the front and out again at 0, which
    // makes 2 × rings + 1 ids. The last is the rim point that both halves share.
    for (int k = rings; k >= 1; --k)
        section.radialIds.Append(rim(-kDtPi, radius * fractions[k]));
    for (int k = 0; k < rings; ++k)
        section.radialIds.Append(rim(0.0, radius * fractions[k]));
    section.radialIds.Append(section.upperIds[0]);
}

// Lists the mesh nodes ring by ring, from the notch root outwards: one ring for the inner edge of
// the first layer, then one per layer for its outer edge. A layer of n elements gives n + 1 nodes.
List<List<int>> DisplayTemplate::NotchRings() const
{
    List<List<int>> rings;
    const auto& layers = notchMesh->layers;
    if (layers.Count() == 0)
        return rings;
    const auto& inner = layers[0];
    List<int> first;
    if (inner.Count() > 0) {
        first.Append(inner[0][0]);
        // Skips the three-node elements after the first one, and as many elements at the far end:
        // with 8 elements and b = 1, the loop runs from 1 to 6.
        int b = 1;
        while (b < inner.Count() && inner[b].Count() == 3)
            ++b;
        for (int e = b; e <= inner.Count() - b - 1; ++e)
            if (inner[e].Count() > 3)
                first.Append(inner[e][3]);
    }
    rings.Append(first);
    for (const auto& layer : layers) {
        List<int> ring;
        if (layer.Count() > 0) {
            ring.Append(layer[0][1]);
            for (const auto& element : layer)
                ring.Append(element[2]);
        }
        rings.Append(ring);
    }
    return rings;
}

Trivex DisplayTemplate::MapNotchNode(const XSection& section, const Trivex& tilt, int node) const
{
    // The cross-section mesh has the root circle's centre, where the front lies, at its origin.
    const Vec2D uv = notchMesh->NodePositionById(node, *notchGeometry);
    const double x = uv.x;
    // The second axis is reversed, as in MakeCrackPoints, so that lower and upper mean the same
    // for both kinds.
    const double y = -uv.y;
    // In the section plane, as the rim points of a crack section.
    const double z = (x * tilt.x - y * tilt.y) / tilt.z;
    return section.position + x * section.frame[0] + y * section.frame[1] + z * section.frame[2];
}

void DisplayTemplate::MakeNotchPoints(XSection& section)
{
    const List<List<int>> rings = NotchRings();
    if (rings.Count() == 0)
        return;
    const List<int>& outer = rings[-1];
    // The middle node ends the lower half and starts the upper one, with a separate point in each:
    // 9 nodes give 0 to 4 and 4 to 8. The extra test i < c keeps an empty ring from being read.
    const int c = outer.Count();
    for (int i = 0; i <= c / 2 && i < c; ++i)
        section.lowerIds.Append(AddPoint(MapNotchNode(section, section.tilt, outer[i])));
    for (int i = c / 2; i < c; ++i)
        section.upperIds.Append(AddPoint(MapNotchNode(section, section.tilt, outer[i])));
    // The radial line follows the middle node of each ring.
    for (const List<int>& ring : rings)
        if (ring.Count() > 0)
            section.radialIds.Append(AddPoint(MapNotchNode(section, section.tilt, ring[ring.Count() / 2])));
}

// Index 0 means the first section and -1 the last. Any other is a segment number, mapped in
// proportion to the sector's sections: with 11 sections over 5 segments, the third segment gives
// 11 × 2 / 5 = 4. A number no sector covers also ends at the last section.
List<Trivex> DisplayTemplate::SectionRim(int index) const
{
    List<Trivex> rim;
    if (segments.Count() == 0 || sectors.Count() == 0)
        return rim;
    const XSection* section = sectors[-1].sections[-1].get();
    if (index == 0) {
        section = sectors[0].sections[0].get();
    } else if (index != -1) {
        for (const Sector& sector : sectors) {
            if (index < sector.firstSegment || index > sector.lastSegment)
                continue;
            const int count = sector.sections.Count();
            const int span = sector.lastSegment - sector.firstSegment + 1;
            section = sector.sections[count * (index - sector.firstSegment) / span].get();
            break;
        }
    }
    for (int id : section->lowerIds)
        rim.Append(points.Get(id));
    // Starts at 1 because the first upper point repeats the last lower one.
    for (int i = 1; i < section->upperIds.Count(); ++i)
        rim.Append(points.Get(section->upperIds[i]));
    return rim;
}

// Joins each section to the next within its sector, walking the four corners in turn. Sectors are
// not joined to each other, since their end sections already meet at the kink. The member pointer
// picks which of the three id lists to use.
List<List<int>> DisplayTemplate::Quads(List<int> XSection::*ids) const
{
    List<List<int>> quads;
    for (const Sector& sector : sectors) {
        for (int s = 0; s + 1 < sector.sections.Count(); ++s) {
            const List<int>& a = (*sector.sections[s]).*ids;
            const List<int>& b = (*sector.sections[s + 1]).*ids;
            for (int j = 0; j + 1 < a.Count() && j + 1 < b.Count(); ++j)
                quads.Append(List<int>{a[j], b[j], b[j + 1], a[j + 1]});
        }
    }
    return quads;
}

List<List<int>> DisplayTemplate::LowerQuads() const { return Quads(&XSection::lowerIds); }
List<List<int>> DisplayTemplate::UpperQuads() const { return Quads(&XSection::upperIds); }
List<List<int>> DisplayTemplate::RadialQuads() const { return Quads(&XSection::radialIds); }

} // namespace ZTools
