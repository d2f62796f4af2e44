/*
 * Sets up the current fronts of a flaw, loads the newest crack step on top of them, and fits kink
 * angle and extension as curves of position along each growth front. The constructor derives
 * segment normals, lengths and closed flags first, because loading the step matches each growth
 * front to a current front through the closest-point search, which reads those flags. Loading also
 * seeds the fit result store with the unfitted data and derives the surface tolerance from point
 * spacings. The plot methods may change the curve settings, which refits both curves for the whole
 * object before anything is sampled.
 */
#include "growth/step/FlawFront.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "geometry/GeoSearchTree.h"
#include "records/CrackGrowthData.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace ZTools {

namespace {

// Differences of correlation coefficients this small are rounding, not a better fit.
constexpr double kCorrelationRounding = 1e-12;

// The median of a list as the fitting takes it: element count/2 of the sorted values.
bool UpperMedianOf(List<double> values, double& median)
{
    // An empty list leaves the output untouched, so callers have to test the return value.
    if (values.Count() == 0)
        return false;
    // The list was taken by value, so sorting does not disturb the caller's order.
    values.Sort([](double a, double b) { return a < b ? -1 : (b < a ? 1 : 0); });
    // With an even count this is the upper of the two middle values, not their mean: 1, 2, 3, 4
    // gives index 2, hence 3.
    median = values[values.Count() / 2];
    return true;
}

// The parameter of the point's projection onto the line a-b; NaN for a segment of no length.
double ChordParameter(const Trivex& point, const Trivex& a, const Trivex& b)
{
    const Trivex d = b - a;
    return Dot(point - a, d) / Dot(d, d);
}

// NaN fails both comparisons, so a segment of no length is never chosen by its projection.
bool InClosedUnitRange(double t) { return t >= 0.0 && t <= 1.0; }

} // namespace

FlawFront::FlawFront(const List<List<Trivex>>& points, const List<List<Trivex>>& normals,
                     const List<List<FrontGeomSegment>>& segments, const CrackGrowthData& growthData)
    : frontPoints(points), pointNormals(normals), frontSegments(segments)
{
    SetUpCurrentFronts();
    LoadGrowthStep(growthData);
}

void FlawFront::SetUpCurrentFronts()
{
    segmentNormals.Clear();
    pointSpacing.Clear();
    frontLengths.Clear();
    frontClosed.Clear();
    for (int i = 0; i < frontSegments.Count(); ++i) {
        const List<Trivex> noNormals;
        const List<Trivex>& normals = i < pointNormals.Count() ? pointNormals[i] : noNormals;
        List<Trivex> segmentNormalList;
        List<double> lengths;
        double frontLength = 0.0;
        for (int j = 0; j < frontSegments[i].Count(); ++j) {
            // Points without a normal count as a default Trivex here, so segmentNormals still gets
            // one entry per segment.
            const Trivex a = j < normals.Count() ? normals[j] : Trivex();
            const Trivex b = j + 1 < normals.Count() ? normals[j + 1] : Trivex();
            segmentNormalList.Append((a + b).Normalized());
            const CubicBezCurve& curve = frontSegments[i][j].curve;
            double length = 0.0;
            Trivex previous = curve.Evaluate(0.0);
            // The length is the sum of nine chords at equal parameter steps, which can fall
            // slightly short of the true arc length on a curved segment but never exceeds it.
            for (int k = 1; k <= 9; ++k) {
                const Trivex next = curve.Evaluate(k / 9.0);
                length += previous.Distance(next);
                previous = next;
            }
            lengths.Append(length);
            frontLength += length;
        }
        segmentNormals.Append(segmentNormalList);
        pointSpacing.Append(lengths);
        frontLengths.Append(frontLength);
    }
    for (int i = 0; i < frontPoints.Count(); ++i) {
        const List<Trivex>& front = frontPoints[i];
        // A lone point equals itself, so the count test keeps it from passing as a closed front.
        frontClosed.Append(front.Count() > 1 && front[0] == front[-1]);
    }
}

void FlawFront::LoadGrowthStep(const CrackGrowthData& growthData)
{
    oldPoints.Clear();
    pointBases.Clear();
    extensions.Clear();
    newPoints.Clear();
    pointPositions.Clear();
    kinkAngles.Clear();
    if (growthData.steps.Count() == 0 || growthData.steps[-1].fronts.Count() == 0)
        return;

    const int step = growthData.steps.Count() - 1;
    const CrackStep& last = growthData.steps[step];
    for (int i = 0; i < last.fronts.Count(); ++i) {
        // Each per-front list gets its entry before any point is read, so index i is valid in all
        // of them even for a front without points.
        oldPoints.AppendDefault();
        pointBases.AppendDefault();
        newPoints.AppendDefault();
        extensions.AppendDefault();
        pointPositions.AppendDefault();
        kinkAngles.AppendDefault();
        const List<FrontPoint>& points = last.fronts[i].points;
        for (int j = 0; j < points.Count(); ++j) {
            const FrontPoint& p = points[j];
            // The presence bits are tested separately, so index j in one list need not be point j
            // in another: five points of which the second lacks an extension give five old points
            // but four new ones.
            if (p.presence & FrontPoint::HAS_COORD)
                oldPoints[i].Append(p.Coord);
            const std::uint32_t grown = FrontPoint::HAS_KANG | FrontPoint::HAS_EXT;
            // Both bits must be set; testing for a nonzero result would let a point with only one
            // of the two values through. New points, kink angles and extensions are appended
            // together and so keep matching indices.
            if ((p.presence & grown) == grown) {
                newPoints[i].Append(growthData.NewPointPosition(step, i, j));
                kinkAngles[i].Append(p.KAng);
                extensions[i].Append(p.Ext);
            }
            if (p.presence & FrontPoint::HAS_AXES) {
                Basis basis;
                for (int r = 0; r < 3; ++r)
                    basis.rows[r] = p.Axes[r];
                pointBases[i].Append(basis);
            }
            if (p.presence & FrontPoint::HAS_NPOS)
                pointPositions[i].Append(p.NPos);
        }
    }

    matchedFront.Clear();
    for (const List<Trivex>& front : oldPoints) {
        int found = -1;
        if (front.Count() > 0) {
            int segment = -1;
            double dist = 0.0;
            Trivex foot;
            // The middle old point stands for the whole front, and found is still -1 here, which
            // makes the search cover all current fronts.
            ClosestFrontPoint(front[front.Count() / 2], found, segment, dist, foot);
        }
        // An empty front, or a search without a result, is assigned front 0 instead of -1.
        matchedFront.Append(std::max(found, 0));
    }

    fitBases = pointBases;
    fitExtensions = extensions;
    fitOldPoints = oldPoints;
    fitNewPoints = newPoints;

    // A typical point spacing: the larger of the medians of the old points' spacings
    // and of the inner straight segments of the current fronts.
    List<double> spacings;
    for (const List<Trivex>& front : oldPoints)
        for (int j = 0; j + 1 < front.Count(); ++j)
            spacings.Append(front[j].Distance(front[j + 1]));
    List<double> segments;
    // The first and last segment of each front are left out, so a front needs at least four points
    // to contribute: with four, only the segment from point 1 to point 2 counts.
    for (const List<Trivex>& front : frontPoints)
        for (int j = 1; j + 2 < front.Count(); ++j)
            segments.Append(front[j].Distance(front[j + 1]));
    double spacingMedian = 0.0;
    double segmentMedian = 0.0;
    const bool haveSpacing = UpperMedianOf(spacings, spacingMedian);
    const bool haveSegment = UpperMedianOf(segments, segmentMedian);
    // Without any spacing or segment the tolerance ends as 0, not as the member's initial value.
    surfaceTol = 0.0;
    if (haveSpacing)
        surfaceTol = spacingMedian;
    if (haveSegment && (!haveSpacing || segmentMedian > surfaceTol))
        surfaceTol = segmentMedian;

    // The fit methods append, so old fits must go first. Settings made through SetCurveFitOptions
    // do not survive a reload.
    kinkFits.Clear();
    extensionFits.Clear();
    curveSkipStart = 0;
    curveSkipEnd = 0;
    curveMaxOrder = 3;
    if (kinkAngles.Count() > 0 && kinkAngles[0].Count() > 0)
        FitKinkCurves();
    if (extensions.Count() > 0 && extensions[0].Count() > 0)
        FitExtensionCurves();
}

void FlawFront::ClosestFrontPoint(const Trivex& point, int& front, int& segment, double& dist, Trivex& foot) const
{
    double t = 0.0;
    ClosestFrontPlace(point, front, segment, dist, foot, t);
}

void FlawFront::ClosestFrontPlace(const Trivex& point, int& front, int& segment, double& dist, Trivex& foot,
                                  double& t) const
{
    t = 0.0;
    // A valid front index limits the search to that front; any other value, not just -1, searches
    // all of them.
    const int firstFront = front >= 0 && front < frontPoints.Count() ? front : 0;
    const int lastFront = front >= 0 && front < frontPoints.Count() ? front : frontPoints.Count() - 1;
    int j = -1;
    double best = DBL_MAX;
    front = -1;
    for (int f = firstFront; f <= lastFront; ++f) {
        for (int k = 0; k < frontPoints[f].Count(); ++k) {
            const double d = point.Distance(frontPoints[f][k]);
            // The strict comparison keeps the earlier of two equally close points, and the test on
            // j accepts the first point whatever its distance.
            if (d < best || j < 0) {
                best = d;
                front = f;
                j = k;
            }
        }
    }
    // Until a segment is found the answer is the closest point itself; without any points it is
    // front -1, distance DBL_MAX and the query point as foot.
    segment = -1;
    dist = best;
    foot = j >= 0 ? frontPoints[front][j] : point;
    if (j < 0 || front >= frontSegments.Count() || frontSegments[front].Count() == 0)
        return;

    const List<Trivex>& points = frontPoints[front];
    // Taking the smaller count keeps both the segment index and its two end points in range when
    // the lists disagree.
    const int segmentCount = std::min(frontSegments[front].Count(), points.Count() - 1);
    if (segmentCount <= 0)
        return;
    const bool closed = front < frontClosed.Count() && frontClosed[front];
    if (closed && j == points.Count() - 1)
        j = 0;   // the closing point is the first point again
    if (!closed && j >= segmentCount)
        segment = segmentCount - 1;
    else if (!closed && j == 0)
        segment = 0;
    else {
        // The closest point touches two segments, and on a closed front they wrap: with five
        // points and four segments, j = 0 gives segment 0 after it and segment 3, starting at
        // point 3, before it.
        const int after = std::min(j, segmentCount - 1);
        const int before = j > 0 ? j - 1 : segmentCount - 1;
        const int previousPoint = j > 0 ? j - 1 : points.Count() - 2;
        const int nextPoint = std::min(j + 1, points.Count() - 1);
        if (InClosedUnitRange(ChordParameter(point, points[j], points[nextPoint])))
            segment = after;
        else if (InClosedUnitRange(ChordParameter(point, points[previousPoint], points[j])))
            segment = before;
        else if (point.Distance(points[nextPoint]) <= point.Distance(points[previousPoint]))
            segment = after;
        else
            segment = before;
    }

    const CubicBezCurve& curve = frontSegments[front][segment].curve;
    Trivex onCurve;
    curve.ClosestPoint(point, t, onCurve);
    if (!std::isfinite(t)) {
        // No foot found (a degenerate curve): the projection onto its chord instead.
        t = ChordParameter(point, curve.Evaluate(0.0), curve.Evaluate(1.0));
        // The finite test comes first because clamping NaN would not remove it; a chord of no
        // length ends at parameter 0.
        t = std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 0.0;
        onCurve = curve.Evaluate(t);
    }
    // A parameter beyond the curve's ends is pulled back, and the point is evaluated again so that
    // foot and t stay consistent.
    if (t < 0.0 || t > 1.0) {
        t = t < 0.0 ? 0.0 : 1.0;
        onCurve = curve.Evaluate(t);
    }
    foot = onCurve;
    dist = point.Distance(foot);
}

void FlawFront::FitCurves(const List<List<double>>& values, List<XYPolyFit>& fits) const
{
    if (curveMaxOrder == -1)
        return;
    // One fit is appended per growth front, even for a front without usable data, so that fits[i]
    // belongs to front i. The caller has to clear the list before a refit.
    for (int i = 0; i < kinkAngles.Count(); ++i) {
        List<double> x = i < pointPositions.Count() ? pointPositions[i] : List<double>();
        List<double> y = i < values.Count() ? values[i] : List<double>();
        // Positions and values of one front can differ in number when points lack one
        // of them; the fit takes the points that have both.
        while (x.Count() > y.Count())
            x.RemoveLast();
        while (y.Count() > x.Count())
            y.RemoveLast();
        int chosen = 1;
        double best = 0.0;
        // A polynomial of order n needs n + 1 points, so three points allow orders 1 and 2 only.
        // Correlations of 0.95, 0.99 and 0.99 for orders 1 to 3 choose order 2.
        for (int order = 1; order <= curveMaxOrder && order < x.Count(); ++order) {
            const double r = XYPolyFit(x, y, order, curveSkipStart, curveSkipEnd).Correlation();
            // Correlations that differ by rounding only are equal: the lower order stays.
            if (order == 1 || r > best + kCorrelationRounding) {
                chosen = order;
                best = r;
            }
        }
        fits.Append(XYPolyFit(x, y, chosen, curveSkipStart, curveSkipEnd));
    }
}

void FlawFront::FitKinkCurves() { FitCurves(kinkAngles, kinkFits); }

void FlawFront::FitExtensionCurves() { FitCurves(extensions, extensionFits); }

void FlawFront::SetCurveFitOptions(int skipStart, int skipEnd, int maxOrder)
{
    // Plot calls pass their settings each time; this return spares them a refit when nothing
    // changed.
    if (skipStart == curveSkipStart && skipEnd == curveSkipEnd && maxOrder == curveMaxOrder)
        return;
    kinkFits.Clear();
    extensionFits.Clear();
    curveSkipStart = skipStart;
    curveSkipEnd = skipEnd;
    curveMaxOrder = maxOrder;
    FitKinkCurves();
    FitExtensionCurves();
}

void FlawFront::CurvePlot(int front, const List<List<double>>& values, const List<XYPolyFit>& fits,
                          List<UPair<double>>& points, List<UPair<double>>& curve, int& order, double& correlation,
                          int skipStart, int skipEnd, int maxOrder)
{
    // This must run before fits is read: fits refers to a member list that the call may clear and
    // refill. The new settings stay in force for later calls, even when the front index is
    // rejected below.
    SetCurveFitOptions(skipStart, skipEnd, maxOrder);
    if (front < 0)
        return;
    const int positionCount = front < pointPositions.Count() ? pointPositions[front].Count() : 0;
    const int valueCount = front < values.Count() ? values[front].Count() : 0;
    for (int j = 0; j < std::min(positionCount, valueCount); ++j)
        points.Append(UPair<double> {pointPositions[front][j], values[front][j]});
    // The data points are still delivered without curve fits, while order and correlation keep the
    // caller's values.
    if (curveMaxOrder == -1) {
        curve.Clear();
        return;
    }
    // The test for no positions also guards the division below.
    if (front >= fits.Count() || positionCount == 0)
        return;
    const XYPolyFit& fit = fits[front];
    // The range from -0.05 to 1.05 is 1.1 wide, so there is about one sample per position: ten
    // positions give steps of 0.11, and rounding decides whether the sample at 1.05 is included.
    const double step = 1.1 / positionCount;
    for (double x = -0.05; x <= 1.05; x += step)
        curve.Append(UPair<double> {x, fit.Evaluate(x)});
    order = fit.Order();
    correlation = fit.Correlation();
}

void FlawFront::ExtensionCurve(int front, List<UPair<double>>& points, List<UPair<double>>& curve, int& order,
                               double& correlation, int skipStart, int skipEnd, int maxOrder)
{
    CurvePlot(front, extensions, extensionFits, points, curve, order, correlation, skipStart, skipEnd, maxOrder);
}

void FlawFront::KinkCurve(int front, List<UPair<double>>& points, List<UPair<double>>& curve, int& order,
                          double& correlation, int skipStart, int skipEnd, int maxOrder)
{
    CurvePlot(front, kinkAngles, kinkFits, points, curve, order, correlation, skipStart, skipEnd, maxOrder);
}

double FlawFront::MeanExtension(int front) const
{
    // An unknown front or one without extensions yields 0 instead of a division by zero.
    if (front < 0 || front >= extensions.Count() || extensions[front].Count() == 0)
        return 0.0;
    double sum = 0.0;
    for (double value : extensions[front])
        sum += value;
    return sum / extensions[front].Count();
}

void FlawFront::Warn(const char* text)
{
    // The translated text is passed as an argument, not as the format, so a percent sign in it is
    // printed literally.
    Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC(text));
}

} // namespace ZTools
