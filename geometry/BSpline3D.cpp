#include "geometry/BSpline3D.h"

#include "base/NumberText.h"

#include "base/FileIterator.h"
#include "base/TrivexLanes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace ZTools {

namespace {

// The three non-zero cubic basis values at the knot x = knots[span + 1], computed by the
// Cox–de Boor recursion on the interval [knots[span], knots[span + 1]] at its right end.
void CubicBasisAtKnot(const List<double>& knots, int span, double values[3])
{
    const double x = knots[span + 1];
    double basis[4] = {1.0, 0.0, 0.0, 0.0};
    double left[4] = {}, right[4] = {};
    for (int degree = 1; degree <= 3; ++degree) {
        left[degree] = x - knots[span + 1 - degree];
        right[degree] = knots[span + degree] - x;
        double saved = 0.0;
        for (int r = 0; r < degree; ++r) {
            const double temp = basis[r] / (right[r + 1] + left[degree - r]);
            basis[r] = saved + right[r + 1] * temp;
            saved = left[degree - r] * temp;
        }
        basis[degree] = saved;
    }
    // basis[0] belongs to the function whose support ends at x and is zero there.
    values[0] = basis[1];
    values[1] = basis[2];
    values[2] = basis[3];
}

[[noreturn]] void SplineFormatError(FileIterator& input)
{
    throw FileIterator::NumValuesExc(String(input.Line()), input.Name(), input.LineNumber());
}

double SplineReal(FileIterator& input, int field)
{
    double value = 0.0;
    if (!ParseDouble(input.Field(field), value) || !std::isfinite(value))
        SplineFormatError(input);
    return value;
}

int SplineInt(FileIterator& input, int field)
{
    int value = 0;
    if (!ParseInt(input.Field(field), value))
        SplineFormatError(input);
    return value;
}

// Upper bound of the fine sampling of Refine, for control points that (nearly) coincide.
constexpr double kMaxRefineSamples = 1e7;

// A double, or the same value in both lanes.
template <class Real>
Real Spread(double value)
{
    if constexpr (std::is_same_v<Real, double>)
        return value;
    else
        return Both(value);
}

// p + c3 * (s³ / scale) where s > 0 (per lane), else p.
inline void AddAhead(Trivex& p, const Trivex& c3, double s, double scale)
{
    if (s > 0.0)
        p += c3 * (s * s * s / scale);
}
inline void AddAhead(TrivexLanes& p, const TrivexLanes& c3, const DoubleLanes& s, double scale)
{
    const LaneMask ahead = s > 0.0;
    const TrivexLanes added = p + c3 * (s * s * s / scale);
    p = {Select(ahead, added.x, p.x), Select(ahead, added.y, p.y), Select(ahead, added.z, p.z)};
}

// The point of a curve of n >= 2 segments at local offset s within the segment of
// control points c0 … c3: the three or four weighted control points. Every point of
// the curve comes from here, one at a time or two side by side in lanes (each lane
// rounded as the single point is), so a point asked for twice is the same to the bit.
template <class Real, class Point>
[[gnu::always_inline]] inline Point WeightedPoint(const Point& c0, const Point& c1, const Point& c2, const Point& c3, double h, const Real& s)
{
    const double h3 = h * h * h;
    const double scale = 6.0 * h3;
    const Real r = Spread<Real>(h) - s;
    const Real n0 = r * r * r / scale;
    const Real n1 = (Spread<Real>(4.0 * h3) - 6.0 * h * s * s + 3.0 * s * s * s) / scale;
    const Real n2 = (h3 + 3.0 * h * h * s + 3.0 * h * s * s - 3.0 * s * s * s) / scale;
    Point p = c0 * n0 + c1 * n1 + c2 * n2;
    AddAhead(p, c3, s, scale);
    return p;
}

inline Trivex SegmentPoint(const Trivex* c, double h, int k, double s)
{
    c += k;
    return WeightedPoint(c[0], c[1], c[2], c[3], h, s);
}

// The points of two parameters, at offsets s (lane by lane) in segments k0 and k1.
inline TrivexLanes SegmentPoints(const Trivex* c, double h, int k0, int k1, const DoubleLanes& s)
{
    const Trivex* a = c + k0;
    const Trivex* b = c + k1;
    return WeightedPoint(TrivexLanes(a[0], b[0]), TrivexLanes(a[1], b[1]), TrivexLanes(a[2], b[2]),
                         TrivexLanes(a[3], b[3]), h, s);
}

// Segment and local offset of a parameter already clamped to [0, 1].
inline void UnitSegment(double t, double h, int n, double& s, int& k)
{
    const double whole = std::floor(t / h);
    k = whole < n ? int(whole) : n - 1;
    s = t - k * h;
}

// Curve points at parameters in [0, 1], as Evaluate gives them, for the tens
// of thousands that Refine asks for: no range check (the parameters need
// none) and no look-up of the control points per point. A curve whose table
// does not hold its n + 3 control points is left to Evaluate and its errors.
class UnitSampler {
public:
    explicit UnitSampler(const BSpline3D& curve)
        : curve(curve), points(curve.controlPoints.begin()), n(curve.segmentCount), h(curve.step),
          direct(n >= 2 && curve.controlPoints.Count() == n + 3 && curve.tolerance >= 0.0 && h > 0.0)
    {
    }

    /// Whether the points are worked out here (else by Evaluate).
    bool Direct() const { return direct; }
    /// The segment of t (direct samplers only).
    int SegmentOf(double t) const
    {
        double s;
        int k;
        UnitSegment(t, h, n, s, k);
        return k;
    }
    /// The point at t, given its segment (direct samplers only).
    Trivex PointIn(double t, int k) const { return SegmentPoint(points, h, k, t - k * h); }
    /// The points at t0 and t1, given their segments (direct samplers only).
    TrivexLanes PointsIn(double t0, int k0, double t1, int k1) const
    {
        const DoubleLanes s = DoubleLanes(t0, t1) - DoubleLanes(double(k0), double(k1)) * h;
        return SegmentPoints(points, h, k0, k1, s);
    }
    /// The points at t0 <= t1, worked out side by side; `segments` gives their segments.
    template <class Segments>
    void Pair(double t0, double t1, Trivex& p0, Trivex& p1, Segments& segments) const
    {
        if (!direct) {
            p0 = curve.Evaluate(t0);
            p1 = curve.Evaluate(t1);
            return;
        }
        const int k0 = segments.Of(t0);
        const TrivexLanes both = PointsIn(t0, k0, t1, segments.Of(t1));
        p0 = both.First();
        p1 = both.Second();
    }

    Trivex operator()(double t) const
    {
        if (!direct)
            return curve.Evaluate(t);
        double s;
        int k;
        UnitSegment(t, h, n, s, k);
        return SegmentPoint(points, h, k, s);
    }

private:
    const BSpline3D& curve;
    const Trivex* points;
    int n;
    double h;
    bool direct;
};

// The segments of rising parameters in [0, 1], found by comparing each parameter with
// the first parameter of the next segment instead of dividing it by the step: the
// segment of a parameter never falls as the parameter grows, so the smallest parameter
// of each segment (found once, from j·h by stepping over the few values in doubt)
// decides for every parameter after it.
class RisingSegments {
public:
    RisingSegments(const UnitSampler& at, int n, double h)
    {
        if (!at.Direct())
            return;
        starts.reserve(static_cast<std::size_t>(n));
        starts.push_back(0.0);
        for (int j = 1; j < n; ++j) {
            double start = j * h;
            if (at.SegmentOf(start) >= j) {
                for (double below = std::nextafter(start, 0.0); at.SegmentOf(below) >= j;
                     below = std::nextafter(start, 0.0))
                    start = below;
            } else {
                while (at.SegmentOf(start) < j)
                    start = std::nextafter(start, 2.0);
            }
            starts.push_back(start);
        }
    }

    /// The segment of t, no smaller than that of the parameter asked for before.
    int Of(double t)
    {
        while (segment + 1 < starts.size() && t >= starts[segment + 1])
            ++segment;
        return static_cast<int>(segment);
    }

private:
    std::vector<double> starts;
    std::size_t segment = 0;
};

// The bound below which a squared distance has a rounded square root below `length`:
// the rounded square root never falls as its argument grows, so the smallest square
// whose root reaches `length` decides every test. It lies within a few steps of the
// rounded length², found by walking over them. False for a length whose square is not
// a normal number (the tests then take their roots).
bool SquareBound(double length, double& bound)
{
    if (!(length > 0.0))
        return false;
    double square = length * length;
    if (!(square >= std::numeric_limits<double>::min() && square <= std::numeric_limits<double>::max()))
        return false;
    if (std::sqrt(square) >= length) {
        for (double below = std::nextafter(square, 0.0); std::sqrt(below) >= length;
             below = std::nextafter(square, 0.0))
            square = below;
    } else {
        while (std::sqrt(square) < length)
            square = std::nextafter(square, std::numeric_limits<double>::infinity());
    }
    bound = square;
    return true;
}

// The parameter in [low, high] (one fine step of Refine) whose curve point lies `length`
// from `from`, the point at low: the chord grows with the parameter across a fine step, so
// bisection finds it down to the rounding of the parameter.
//
// Each halving waits on the point of the one before. The two middles the next halving
// can take are measured together with the current one, so that one wait serves two
// halvings; the parameters and tests are those of one halving after the other. The
// segment of a parameter never falls as the parameter grows, so between two ends of
// one segment it needs no division; and a square bound stands for the square root.
double FineSampleParameter(const UnitSampler& at, const Trivex& from, double low, double high, double length)
{
    constexpr int kMaxHalvings = 60;
    constexpr double kNarrowest = 1e-16;
    const bool direct = at.Direct();
    double bound = 0.0;
    const bool bounded = direct && SquareBound(length, bound);
    const auto nearer = [&](double t, int k) {
        if (!bounded)
            return at(t).Distance(from) < length;
        const Trivex p = at.PointIn(t, k);
        const double dx = p.x - from.x, dy = p.y - from.y, dz = p.z - from.z;
        return dx * dx + dy * dy + dz * dz < bound;
    };
    const auto segment = [&](double t, int below, int above) {
        return below == above || !direct ? below : at.SegmentOf(t);
    };
    int lowSegment = direct ? at.SegmentOf(low) : 0;
    int highSegment = direct ? at.SegmentOf(high) : 0;
    int i = 0;
    while (i < kMaxHalvings && high - low > kNarrowest) {
        const double middle = 0.5 * (low + high);
        // Past the rounding of the parameter the middle is an end: whichever way the test
        // went, every later step would give back this middle.
        if (middle == low || middle == high)
            return middle;
        const bool another = i + 1 < kMaxHalvings;
        const int middleSegment = segment(middle, lowSegment, highSegment);
        // The halves the next halving works on: [low, middle] when the test below
        // fails, [middle, high] when it holds; and each half's middle.
        const double halfLow[2] = {low, middle};
        const double halfHigh[2] = {middle, high};
        const int halfLowSegment[2] = {lowSegment, middleSegment};
        const int halfHighSegment[2] = {middleSegment, highSegment};
        const double next[2] = {0.5 * (low + middle), 0.5 * (middle + high)};
        const int nextSegment[2] = {segment(next[0], lowSegment, middleSegment),
                                    segment(next[1], middleSegment, highSegment)};
        // Both tested whichever is taken, so that neither waits on this test.
        bool nextNearer[2];
        if (bounded) {
            const TrivexLanes points = at.PointsIn(next[0], nextSegment[0], next[1], nextSegment[1]);
            const TrivexLanes d = points - TrivexLanes(from, from);
            const DoubleLanes squares = Dot(d, d);
            nextNearer[0] = squares.First() < bound;
            nextNearer[1] = squares.Second() < bound;
        } else {
            nextNearer[0] = nearer(next[0], nextSegment[0]);
            nextNearer[1] = nearer(next[1], nextSegment[1]);
        }
        const bool here = nearer(middle, middleSegment);
        ++i;
        low = halfLow[here];
        high = halfHigh[here];
        lowSegment = halfLowSegment[here];
        highSegment = halfHighSegment[here];
        // Where the next halving ends the search, the loop's own tests end it.
        if (!another || !(high - low > kNarrowest) || next[here] == low || next[here] == high)
            continue;
        ++i;
        if (nextNearer[here]) {
            low = next[here];
            lowSegment = nextSegment[here];
        } else {
            high = next[here];
            highSegment = nextSegment[here];
        }
    }
    return 0.5 * (low + high);
}

// The sample parameters i / (sampleCount - 1) of a long sampling, divided once per
// thread for the count met last rather than twice per sample pair: nearly every curve
// is refined at the same count. Short samplings divide as they go.
class SampleParameters {
public:
    explicit SampleParameters(int sampleCount) : denominator(sampleCount - 1)
    {
        if (sampleCount < kTabledFrom)
            return;
        thread_local std::vector<double> table;
        if (table.size() != static_cast<std::size_t>(sampleCount)) {
            table.resize(static_cast<std::size_t>(sampleCount));
            for (int i = 0; i < sampleCount; ++i)
                table[static_cast<std::size_t>(i)] = double(i) / denominator;
        }
        tabled = table.data();
    }

    double operator[](int i) const { return tabled ? tabled[i] : double(i) / denominator; }

private:
    static constexpr int kTabledFrom = 64;
    int denominator;
    const double* tabled = nullptr;
};

// Length of the polyline through `sampleCount` samples at i / (sampleCount - 1): the
// samples into `samples`, the chord from the sample before into `chords` (0 for the
// first). The points, the chords and their sum are worked out in three passes, so
// that no point waits for the chord before it nor a chord for the sum; each value
// and the order of the sum are those of one sample after the other.
double SampledLength(const BSpline3D& curve, int sampleCount, Trivex* samples, double* chords)
{
    double length = 0.0;
    if (sampleCount < 2)
        return length;
    const SampleParameters parameter(sampleCount);
    // The first point through Evaluate, with its range check; the rest lie in [0, 1].
    samples[0] = curve.Evaluate(0.0);
    chords[0] = 0.0;
    const UnitSampler at(curve);
    RisingSegments segments(at, curve.segmentCount, curve.step);
    // Two samples at a time, side by side.
    int i = 1;
    for (; i + 1 < sampleCount; i += 2)
        at.Pair(parameter[i], parameter[i + 1], samples[i], samples[i + 1], segments);
    if (i < sampleCount)
        samples[i] = at(parameter[i]);
    for (i = 1; i + 1 < sampleCount; i += 2) {
        const TrivexLanes d = TrivexLanes(samples[i], samples[i + 1]) - TrivexLanes(samples[i - 1], samples[i]);
        const DoubleLanes lengths = Sqrt(Dot(d, d));
        chords[i] = lengths.First();
        chords[i + 1] = lengths.Second();
    }
    if (i < sampleCount)
        chords[i] = samples[i].Distance(samples[i - 1]);
    for (i = 1; i < sampleCount; ++i)
        length += chords[i];
    return length;
}

} // namespace

BSpline3D::BSpline3D()
{
    controlPoints.Append(Trivex());
    controlPoints.Append(Trivex());
}

BSpline3D::BSpline3D(const List<Trivex>& points, bool refine)
{
    tolerance = 1e-7;
    maxIterations = 30;
    Fit(points);
    if (refine)
        Refine(1000);
}

void BSpline3D::Fit(const List<Trivex>& points)
{
    controlPoints.Clear();
    if (points.Count() < 2) {
        // No curve can be fitted: a straight curve of zero length at the point.
        const Trivex at = points.Count() == 1 ? points[0] : Trivex();
        segmentCount = 1;
        step = 1.0;
        controlPoints.Append(at);
        controlPoints.Append(at);
        return;
    }
    const int n = points.Count() - 1;
    segmentCount = n;
    step = 1.0 / n;
    if (n == 1) {
        step = 1.0;
        controlPoints.Append(points[0]);
        controlPoints.Append(points[1]);
        return;
    }

    // Chord-length parameters of the points.
    List<double> u(n + 1);
    u.Append(0.0);
    for (int i = 1; i <= n; ++i)
        u.Append(u[i - 1] + points[i].Distance(points[i - 1]));
    const double total = u[n];
    for (int i = 1; i <= n; ++i)
        u[i] /= total;

    // Knots, the end intervals repeated twice beyond each end.
    List<double> knots(n + 5);
    knots.Append(-2.0 * u[1]);
    knots.Append(-u[1]);
    knots.Append(0.0);
    for (int i = 1; i <= n - 1; ++i)
        knots.Append(u[i]);
    knots.Append(1.0);
    knots.Append(2.0 - u[n - 1]);
    knots.Append(3.0 - 2.0 * u[n - 1]);

    // Basis values (before, at, after) of every inner point.
    List<double> alpha(n + 1), beta(n + 1), gamma(n + 1);
    for (int j = 0; j <= n; ++j) {
        double values[3] = {0.0, 1.0, 0.0};
        if (j >= 1 && j <= n - 1)
            CubicBasisAtKnot(knots, j + 1, values);
        alpha.Append(values[0]);
        beta.Append(values[1]);
        gamma.Append(values[2]);
    }

    const Trivex& first = points[0];
    const Trivex& last = points[n];
    if (n == 2) {
        const Trivex q = (points[1] - first * alpha[1] - last * gamma[1]) / beta[1];
        controlPoints.Append(first * 2.0 - q);
        controlPoints.Append(first);
        controlPoints.Append(q);
        controlPoints.Append(last);
        controlPoints.Append(last * 2.0 - q);
        return;
    }

    // Tridiagonal system in X0 = C0, X1 = C2, …, X(n−1) = Cn, Xn = C(n+2).
    List<double> sub(n + 1), diagonal(n + 1), super(n + 1);
    List<Trivex> rhs(n + 1);
    for (int row = 0; row <= n; ++row) {
        double a = 0.0, b = 1.0, c = 0.0;
        Trivex d;
        if (row == 0) {
            c = 1.0;
            d = first * 2.0;
        } else if (row == n) {
            a = 1.0;
            d = last * 2.0;
        } else {
            a = row == 1 ? 0.0 : alpha[row];
            b = beta[row];
            c = row == n - 1 ? 0.0 : gamma[row];
            d = points[row];
            if (row == 1)
                d -= first * alpha[1];
            if (row == n - 1)
                d -= last * gamma[n - 1];
        }
        sub.Append(a);
        diagonal.Append(b);
        super.Append(c);
        rhs.Append(d);
    }
    super[0] /= diagonal[0];
    rhs[0] /= diagonal[0];
    for (int row = 1; row <= n; ++row) {
        const double divisor = diagonal[row] - sub[row] * super[row - 1];
        super[row] /= divisor;
        rhs[row] = (rhs[row] - rhs[row - 1] * sub[row]) / divisor;
    }
    for (int row = n - 1; row >= 0; --row)
        rhs[row] -= rhs[row + 1] * super[row];

    controlPoints.Append(rhs[0]);
    controlPoints.Append(first);
    for (int i = 1; i <= n - 1; ++i)
        controlPoints.Append(rhs[i]);
    controlPoints.Append(last);
    controlPoints.Append(rhs[n]);
}

void BSpline3D::Refine(int sampleCount)
{
    const int n = segmentCount;
    if (n == 1)
        return;
    double shortest = std::numeric_limits<double>::max();
    for (int i = 1; i <= n; ++i)
        shortest = std::min(shortest, controlPoints[i + 1].Distance(controlPoints[i]));
    const std::size_t samples = static_cast<std::size_t>(std::max(sampleCount, 0));
    std::vector<Trivex> lengthSamples(samples);
    std::vector<double> lengthChords(samples);
    const double length = SampledLength(*this, sampleCount, lengthSamples.data(), lengthChords.data());
    double fine = std::max(double(sampleCount), 10.0 * std::floor(length / shortest));
    if (!(fine <= kMaxRefineSamples))
        fine = kMaxRefineSamples;
    const int fineCount = int(fine) - 1;
    const double spacing = length / n;
    // Mostly the fine samples are the length's own, at the same parameters: taken from
    // there, each is the point Evaluate would give again, and each chord the one from
    // the sample before it.
    const bool samplesKnown = fineCount == sampleCount - 1;

    const UnitSampler at(*this);
    RisingSegments segments(at, n, step);
    List<Trivex> points(n + 1);
    Trivex previous = at(0.0);
    points.Append(previous);
    double lastParameter = 0.0;
    double running = 0.0;
    double target = spacing;
    // Every target a chord reaches is placed on the curve where the running
    // length meets it, not at the sample past it: a sample is up to a fine
    // step beyond the target, and the fit through such points would move the
    // curve along itself (a straight curve's points by up to a fine step).
    const auto placeTargets = [&](int k, const Trivex& from, double chord) {
        while (target <= running + chord && points.Count() < n) {
            const double u =
                FineSampleParameter(at, from, double(k - 1) / fineCount, double(k) / fineCount, target - running);
            points.Append(at(u));
            lastParameter = u;
            target += spacing;
        }
        running += chord;
    };
    if (samplesKnown) {
        // The chords that reach no target only add to the running length:
        // they are summed in a loop of their own, and the sample before a
        // chord that reaches one is read where it lies.
        const double* chords = lengthChords.data();
        int k = 1;
        while (k < fineCount && points.Count() < n) {
            double sum = running;
            const double goal = target;
            while (k < fineCount && !(goal <= sum + chords[k])) {
                sum += chords[k];
                ++k;
            }
            running = sum;
            if (k >= fineCount)
                break;
            placeTargets(k, k == 1 ? previous : lengthSamples[static_cast<std::size_t>(k) - 1], chords[k]);
            ++k;
        }
    } else {
        // Fine samples not known are worked out two at a time: the second waits in `ahead`.
        Trivex ahead;
        bool haveAhead = false;
        for (int k = 1; k < fineCount && points.Count() < n; ++k) {
            const double t = double(k) / fineCount;
            Trivex p;
            if (haveAhead) {
                p = ahead;
                haveAhead = false;
            } else if (k + 1 < fineCount) {
                at.Pair(t, double(k + 1) / fineCount, p, ahead, segments);
                haveAhead = true;
            } else {
                p = at(t);
            }
            placeTargets(k, previous, p.Distance(previous));
            previous = p;
        }
    }
    if (lastParameter < 1.0)
        points.Append(at(1.0));
    Fit(points);
}

void BSpline3D::LocateParameter(double t, double& s, int& k) const
{
    if (!(t >= -tolerance && t <= 1.0 + tolerance))
        throw OutOfRangeError();
    UnitSegment(std::clamp(t, 0.0, 1.0), step, segmentCount, s, k);
}

Trivex BSpline3D::Evaluate(double t) const
{
    if (segmentCount == 1)
        return controlPoints[0] + (controlPoints[1] - controlPoints[0]) * t;
    double s;
    int k;
    LocateParameter(t, s, k);
    // The segment's control points are checked once, not one by one: the last
    // of them (the fourth has no weight at the segment's start).
    (void)controlPoints[k + (s > 0.0 ? 3 : 2)];
    return SegmentPoint(controlPoints.begin(), step, k, s);
}

Trivex BSpline3D::Tangent(double t) const
{
    if (segmentCount == 1)
        return controlPoints[1] - controlPoints[0];
    double s;
    int k;
    LocateParameter(t, s, k);
    const double h = step;
    const double h3 = h * h * h;
    const double r = h - s;
    const double n0 = -r * r / (2.0 * h3);
    const double n1 = (9.0 * s * s - 12.0 * h * s) / (6.0 * h3);
    const double n2 = (3.0 * h * h + 6.0 * h * s - 9.0 * s * s) / (6.0 * h3);
    const double n3 = s * s / (2.0 * h3);
    return controlPoints[k] * n0 + controlPoints[k + 1] * n1 + controlPoints[k + 2] * n2 + controlPoints[k + 3] * n3;
}

Trivex BSpline3D::SecondDerivative(double t) const
{
    if (segmentCount == 1)
        return Trivex();
    double s;
    int k;
    LocateParameter(t, s, k);
    const double h = step;
    const double h3 = h * h * h;
    const double n0 = (h - s) / h3;
    const double n1 = (3.0 * s - 2.0 * h) / h3;
    const double n2 = (h - 3.0 * s) / h3;
    const double n3 = s / h3;
    return controlPoints[k] * n0 + controlPoints[k + 1] * n1 + controlPoints[k + 2] * n2 + controlPoints[k + 3] * n3;
}

Trivex BSpline3D::EvaluateExtended(double t) const
{
    const int n = segmentCount;
    if (n == 1 || (t >= -tolerance && t <= 1.0 + tolerance) || std::isnan(t))
        return Evaluate(t);
    if (t < 0.0)
        return controlPoints[1] + (controlPoints[1] - controlPoints[0]) / step * t;
    return controlPoints[n + 1] + (controlPoints[n + 2] - controlPoints[n + 1]) / step * (t - 1.0);
}

Trivex BSpline3D::TangentExtended(double t) const
{
    const int n = segmentCount;
    if (n == 1 || (t >= -tolerance && t <= 1.0 + tolerance) || std::isnan(t))
        return Tangent(t);
    if (t < 0.0)
        return (controlPoints[1] - controlPoints[0]) / step;
    return (controlPoints[n + 2] - controlPoints[n + 1]) / step;
}

void BSpline3D::ExtendedDerivatives(double w, Trivex& point, Trivex& first, Trivex& second) const
{
    const int n = segmentCount;
    if (w < 0.0) {
        first = (controlPoints[1] - controlPoints[0]) / step;
        point = controlPoints[1] + first * w;
        second = Trivex();
    } else if (w > 1.0) {
        first = (controlPoints[n + 2] - controlPoints[n + 1]) / step;
        point = controlPoints[n + 1] + first * (w - 1.0);
        second = Trivex();
    } else {
        point = Evaluate(w);
        first = Tangent(w);
        second = SecondDerivative(w);
    }
}

bool BSpline3D::ClosestPoint(const Trivex& x, double& t, bool extend, double parameterTolerance) const
{
    const int n = segmentCount;
    if (n == 1) {
        const Trivex d = controlPoints[1] - controlPoints[0];
        const double lengthSquared = d.LengthSquared();
        t = lengthSquared > 0.0 ? (x - controlPoints[0]).Dot(d) / lengthSquared : 0.0;
        if (!extend)
            t = std::clamp(t, 0.0, 1.0);
        return true;
    }

    // Coarse start: the nearest foot on ten chords of the curve.
    double best = x.Distance(Evaluate(0.0));
    double coarse = 0.0;
    for (int i = 0; i < 10; ++i) {
        const Trivex q0 = Evaluate(0.1 * i);
        const Trivex q1 = Evaluate(0.1 * (i + 1));
        const Trivex chord = q1 - q0;
        const double c = (x - q0).Dot(chord) / chord.LengthSquared();
        const double low = i == 0 ? 0.0 : -0.1;
        const double high = i == 9 ? 1.0 : 1.1;
        if (!(c >= low && c <= high))
            continue;
        const double distance = (q0 + chord * c).Distance(x);
        if (distance < best) {
            best = distance;
            coarse = 0.1 * i + 0.1 * c;
        }
    }
    const double start = best > x.Distance(Evaluate(1.0)) ? 1.0 : coarse;
    const bool closed = controlPoints[n + 1].Distance(controlPoints[1]) < 0.001 * controlPoints[2].Distance(controlPoints[1]);
    auto wrap = [closed](double w) {
        if (!closed)
            return w;
        return w < 0.0 ? w + 1.0 : (w > 1.0 ? w - 1.0 : w);
    };

    const double stepBound = 0.1;
    double w = start;
    for (int iteration = 0; iteration < maxIterations; ++iteration) {
        Trivex point, first, second;
        ExtendedDerivatives(w, point, first, second);
        const Trivex r = point - x;
        double delta = -r.Dot(first) / (r.Dot(second) + first.Dot(first));
        if (!std::isfinite(delta))
            break;
        if (std::fabs(delta) > 0.5 * stepBound)
            delta = std::copysign(0.5 * stepBound, delta);
        w += delta;
        if (!closed && !extend)
            w = std::clamp(w, 0.0, 1.0);
        if (std::fabs(delta) < parameterTolerance) {
            t = wrap(w);
            if (closed && (start == 0.0 || start == 1.0))
                return true;
            return !(std::fabs(w - start) > 1.25 * stepBound);
        }
    }
    t = wrap(w);
    return false;
}

BSpline3D BSpline3D::SubCurve(double a, double b) const
{
    const int n = segmentCount;
    List<Trivex> samples(n + 1);
    for (int i = 0; i <= n; ++i)
        samples.Append(Evaluate(a + (double(i) / n) * (b - a)));
    return BSpline3D(samples, false);
}

double BSpline3D::Length(int sampleCount) const
{
    if (sampleCount < 2)
        return 0.0;
    std::vector<Trivex> samples(static_cast<std::size_t>(sampleCount));
    std::vector<double> chords(static_cast<std::size_t>(sampleCount));
    return SampledLength(*this, sampleCount, samples.data(), chords.data());
}

void BSpline3D::Bounds(Trivex& minCorner, Trivex& maxCorner) const
{
    const int firstIndex = segmentCount == 1 ? 0 : 1;
    const int lastIndex = segmentCount == 1 ? 1 : segmentCount + 1;
    minCorner = maxCorner = controlPoints[firstIndex];
    for (int i = firstIndex + 1; i <= lastIndex; ++i)
        for (int axis = 0; axis < 3; ++axis) {
            minCorner[axis] = std::min(minCorner[axis], controlPoints[i][axis]);
            maxCorner[axis] = std::max(maxCorner[axis], controlPoints[i][axis]);
        }
}

void BSpline3D::Reverse()
{
    controlPoints.Reverse();
}

void BSpline3D::SwapXY()
{
    for (Trivex& p : controlPoints)
        std::swap(p.x, p.y);
}

void BSpline3D::Write(std::ostream& out) const
{
    std::string text = "BSPLINE3D (\n";
    text += ' ' + std::to_string(segmentCount) + ' ' + std::to_string(maxIterations) + '\n';
    text += ' ' + std::string(GeneralText(step, 17, 24)) + '\n';
    text += ' ' + std::string(GeneralText(tolerance, 17, 24)) + '\n';
    text += ' ' + std::to_string(controlPoints.Count()) + '\n';
    for (const Trivex& p : controlPoints)
        text += ' ' + std::string(GeneralText(p.x, 17, 24)) + ' ' + std::string(GeneralText(p.y, 17, 24)) + ' ' + std::string(GeneralText(p.z, 17, 24)) + '\n';
    text += ")\n";
    out << text;
}

void BSpline3D::Read(FileIterator& input)
{
    input.Next();
    if (std::strcmp(input.Field(0), "BSPLINE3D") != 0) {
        std::cerr << "error reading BSPLINE3D" << std::endl;
        SplineFormatError(input);
    }
    BSpline3D curve;
    input.Next();
    curve.segmentCount = SplineInt(input, 0);
    curve.maxIterations = SplineInt(input, 1);
    if (curve.segmentCount < 1)
        SplineFormatError(input);
    input.Next();
    curve.step = SplineReal(input, 0);
    if (!(curve.step > 0.0))
        SplineFormatError(input);
    input.Next();
    curve.tolerance = SplineReal(input, 0);
    if (!(curve.tolerance >= 0.0))
        SplineFormatError(input);
    input.Next();
    const int count = SplineInt(input, 0);
    const std::int64_t expected = curve.segmentCount == 1 ? 2 : std::int64_t(curve.segmentCount) + 3;
    if (count != expected)
        SplineFormatError(input);
    curve.controlPoints.Clear();
    for (int i = 0; i < count; ++i) {
        input.Next();
        const double x = SplineReal(input, 0);
        const double y = SplineReal(input, 1);
        const double z = SplineReal(input, 2);
        curve.controlPoints.Append(Trivex(x, y, z));
    }
    input.Next(); // the closing ")"
    *this = curve;
}

void BSpline3D::WriteSegments(std::ostream& out) const
{
    const int chords = 2 * segmentCount;
    for (int i = 0; i < chords; ++i) {
        const Trivex a = Evaluate(double(i) / chords);
        const Trivex b = Evaluate(double(i + 1) / chords);
        out << "e " << a.x << ' ' << a.y << ' ' << a.z << ' ' << b.x << ' ' << b.y << ' ' << b.z << '\n';
    }
}

} // namespace ZTools
