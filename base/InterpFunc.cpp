/*
 * Looks up y in tables of points sorted by x, and stacks such tables along z for lookups in two
 * variables. Lookups first deal with an empty table and with the two ends, because BracketSearch
 * needs at least two values and a target between them; a miss there leads to blending of the two
 * neighbours. Adding a point or curve puts it at its sorted place, which keeps the search valid,
 * while the constructors take the given order. In InterpFunc2D, curves and zValues are parallel
 * lists sharing one index. The stream readers fill a separate table and assign it only when
 * everything was read.
 */
#include "base/InterpFunc.h"
#include "base/NumberText.h"

#include "base/Assert.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace ZTools {

namespace {

/// Bracket search over increasing values value(0) … value(n − 1), n ≥ 2: either an exact
/// hit (returns true, lo = hi = the index) or the interval (lo, hi) holding target.
template <typename ValueAt>
bool BracketSearch(int n, double target, ValueAt value, int& lo, int& hi)
{
    // Halves the interval until its ends are neighbours. With values 0, 1, 2, 3, 4 and target 3.5,
    // mid is 2, then 3, and the search ends with lo = 3, hi = 4 and false. The last value is never
    // read, so callers first rule out a target at or beyond either end.
    ZASSERT(n >= 2);
    lo = 0;
    hi = n - 1;
    do {
        const int mid = (lo + hi) / 2;
        const double v = value(mid);
        if (target > v) {
            lo = mid;
        } else if (target < v) {
            hi = mid;
        } else {
            // Reached on equality, but also for a NaN target, for which both comparisons are
            // false.
            lo = hi = mid;
            return true;
        }
    } while (hi != lo + 1 && hi != lo);
    return false;
}

/// Reads a log flag: any non-zero value becomes 1.
bool ReadTableFlag(std::istream& in, int& flag)
{
    int value = 0;
    if (!(in >> value))
        return false;
    flag = value != 0 ? 1 : 0;
    return true;
}

/// Reads a count that must not be negative.
bool ReadTableCount(std::istream& in, int& count)
{
    if (!(in >> count) || count < 0) {
        // A negative number parses without error, so the failure has to be set by hand for callers
        // that go by the stream state.
        in.setstate(std::ios::failbit);
        return false;
    }
    return true;
}

} // namespace

InterpFunc::InterpFunc(const List<double>& x, const List<double>& y, int mode)
    : rangeMode(mode)
{
    ZASSERT(x.Count() == y.Count());
    for (int i = 0; i < x.Count(); ++i)
        points.Append(UPair<double>{x[i], y[i]});
}

InterpFunc::InterpFunc(const List<UPair<double>>& pointList, int mode)
    : rangeMode(mode), points(pointList)
{
}

InterpFunc::InterpFunc(int count, const double* x, const double* y, int mode)
    : rangeMode(mode)
{
    for (int i = 0; i < count; ++i)
        points.Append(UPair<double>{x[i], y[i]});
}

// The -1 is no valid interval index, so passing it to ValueFrom as the hint leads to a search.
// Value clamps with it, since only mode 1 throws.
InterpFunc::InterpFunc(const List<UPair<double>>& pointList)
    : rangeMode(-1), check(true), points(pointList)
{
}

InterpFunc::InterpFunc(int count, const double* x, const double* y)
    : InterpFunc(count, x, y, -1)
{
    check = true;
}

void InterpFunc::CopyFrom(const InterpFunc& other)
{
    points = other.points;
    logX = other.logX;
    logY = other.logY;
    rangeMode = other.rangeMode;
}

bool InterpFunc::operator==(const InterpFunc& other) const
{
    if (points.Count() != other.points.Count() || logX != other.logX || logY != other.logY)
        return false;
    // The comparison has no tolerance, and a NaN coordinate makes a table differ even from its own
    // copy.
    for (int i = 0; i < points.Count(); ++i)
        if (points[i].first != other.points[i].first || points[i].second != other.points[i].second)
            return false;
    return true;
}

double InterpFunc::Interpolate(int lo, int hi, double x) const
{
    const UPair<double>& a = points[lo];
    const UPair<double>& b = points[hi];
    // The blending is linear in the transformed axes, and only y is turned back. With logX on,
    // points (1, 0) and (100, 10) and x = 10 give u = 1 between 0 and 2, hence y = 5. A log axis
    // needs positive coordinates, and the two x must differ or the denominator is zero.
    const double u = logX ? std::log10(x) : x;
    const double uLo = logX ? std::log10(a.first) : a.first;
    const double uHi = logX ? std::log10(b.first) : b.first;
    const double wLo = logY ? std::log10(a.second) : a.second;
    const double wHi = logY ? std::log10(b.second) : b.second;
    const double w = wLo + (wHi - wLo) * (u - uLo) / (uHi - uLo);
    return logY ? std::pow(10.0, w) : w;
}

void InterpFunc::AddPoint(double x, double y)
{
    const int n = points.Count();
    // Has to come first, as an empty table has no end points to compare. Input in rising x ends
    // here without a search; index -1 is the last point.
    if (n == 0 || x > points[-1].first) {
        points.Append(UPair<double>{x, y});
        return;
    }
    if (x == points[0].first) {
        points[0].second = y;
        return;
    }
    if (x == points[-1].first) {
        points[-1].second = y;
        return;
    }
    // With a single point, x can only lie before it by now. Past this test there are at least two
    // points and x lies between the ends, as BracketSearch needs.
    if (n == 1 || x < points[0].first) {
        points.Insert(0, UPair<double>{x, y});
        return;
    }
    int lo, hi;
    // On a miss hi is the first point beyond x, so inserting there keeps the order.
    if (BracketSearch(n, x, [this](int i) { return points[i].first; }, lo, hi))
        points[lo].second = y;
    else
        points.Insert(hi, UPair<double>{x, y});
}

int InterpFunc::FindX(double x) const
{
    const int n = points.Count();
    if (n == 0)
        return -1;
    if (x == points[0].first)
        return 0;
    if (x == points[-1].first)
        return n - 1;
    // Both ends have been compared, so one or two points leave no other candidate.
    if (n < 3)
        return -1;
    int lo, hi;
    // The second test turns away a NaN x, which BracketSearch reports as a hit.
    if (BracketSearch(n, x, [this](int i) { return points[i].first; }, lo, hi) && x == points[lo].first)
        return lo;
    return -1;
}

double InterpFunc::Value(double x) const
{
    const int n = points.Count();
    // Negating the inside test makes a NaN x throw too, because its comparisons are all false.
    if (rangeMode == 1 && (n == 0 || !(x >= points[0].first && x <= points[-1].first)))
        throw RangeException();
    if (n == 0)
        return 0.0;
    if (x <= points[0].first || n == 1)
        return points[0].second;
    if (x >= points[-1].first)
        return points[-1].second;
    int lo, hi;
    if (BracketSearch(n, x, [this](int i) { return points[i].first; }, lo, hi))
        return points[lo].second;
    return Interpolate(lo, hi, x);
}

double InterpFunc::ValueFrom(double x, int hint)
{
    const int n = points.Count();
    if (n == 0)
        return 0.0;
    if (x <= points[0].first || n == 1) {
        rangeMode = 0;
        return points[0].second;
    }
    if (x >= points[-1].first) {
        // The last point starts no interval, so this index fails the hint < n - 1 test below and
        // leads to a search when passed back as the hint.
        rangeMode = n - 1;
        return points[-1].second;
    }
    int lo, hi;
    // The hint saves the search while x stays in the same interval, both ends included; -1 or an
    // index that does not fit falls through. This path leaves hi unset, which is why the
    // interpolation uses lo + 1, equal to hi after a missed search.
    if (hint >= 0 && hint < n - 1 && points[hint].first <= x && x <= points[hint + 1].first) {
        lo = hint;
    } else if (BracketSearch(n, x, [this](int i) { return points[i].first; }, lo, hi)) {
        rangeMode = lo;
        return points[lo].second;
    }
    rangeMode = lo;
    return Interpolate(lo, lo + 1, x);
}

bool InterpFunc::InRange(double x) const
{
    return points.Count() > 0 && points[0].first <= x && x <= points[-1].first;
}

int InterpFunc::ComparePoints(const UPair<double>* a, const UPair<double>* b)
{
    if (a->first < b->first)
        return -1;
    return a->first > b->first ? 1 : 0;
}

std::ostream& operator<<(std::ostream& out, const InterpFunc& table)
{
    // The count goes ahead of the points so that the reader knows where this table ends when
    // another one follows in the stream.
    out << table.logX << ' ' << table.logY << ' ' << table.points.Count() << '\n';
    for (const UPair<double>& point : table.points) {
        WriteRoundTrip(out, point.first);
        out << ' ';
        WriteRoundTrip(out, point.second);
        out << '\n';
    }
    return out;
}

std::istream& operator>>(std::istream& in, InterpFunc& table)
{
    int logX = 0, logY = 0, count = 0;
    if (!ReadTableFlag(in, logX) || !ReadTableFlag(in, logY) || !ReadTableCount(in, count))
        return in;
    // Points into a table of their own: a short or bad table leaves this one as it was.
    InterpFunc read(table);
    // The copy has brought the range mode along; the flags and points are replaced by what is
    // read.
    read.logX = logX;
    read.logY = logY;
    read.points.Clear();
    for (int i = 0; i < count; ++i) {
        double x = 0.0, y = 0.0;
        if (!(in >> x >> y))
            return in;
        // Going through AddPoint sorts points that come out of order, and a repeated x keeps its
        // last y.
        read.AddPoint(x, y);
    }
    table = std::move(read);
    return in;
}

InterpFunc2D& InterpFunc2D::operator=(const InterpFunc2D& other)
{
    if (this == &other)
        return *this;
    curves = other.curves;
    zValues = other.zValues;
    logY = other.logY;
    rangeMode = other.rangeMode;
    return *this;
}

// Calls curveValue on a single curve when z is at or beyond an end or equals a stored z, otherwise
// on both neighbours, and blends the two results by the position of z between them.
template <typename CurveValue>
double InterpFunc2D::Across(double z, CurveValue curveValue) const
{
    const int n = zValues.Count();
    if (rangeMode == 1 && (n == 0 || !(z >= zValues[0] && z <= zValues[-1])))
        throw RangeException();
    if (n == 0)
        return 0.0;
    if (z <= zValues[0] || n == 1)
        return curveValue(curves[0]);
    if (z >= zValues[-1])
        return curveValue(curves[-1]);
    int lo, hi;
    if (BracketSearch(n, z, [this](int i) { return zValues[i]; }, lo, hi))
        return curveValue(curves[lo]);
    const double a = curveValue(curves[lo]);
    const double b = curveValue(curves[hi]);
    const double t = (z - zValues[lo]) / (zValues[hi] - zValues[lo]);
    if (!logY)
        return a + (b - a) * t;
    // Halfway between results 10 and 1000 this gives 100, where the linear form gives 505. Both
    // results must be positive.
    return std::pow(10.0, std::log10(a) + (std::log10(b) - std::log10(a)) * t);
}

double InterpFunc2D::Value(double x, double z) const
{
    // An x outside a curve is handled by that curve's own range mode, separately from the check on
    // z in Across.
    return Across(z, [x](const InterpFunc& curve) { return curve.Value(x); });
}

double InterpFunc2D::MinX(double z) const
{
    return Across(z, [](const InterpFunc& curve) { return curve.Count() > 0 ? curve.Points()[0].first : 0.0; });
}

double InterpFunc2D::MaxX(double z) const
{
    return Across(z, [](const InterpFunc& curve) { return curve.Count() > 0 ? curve.Points()[-1].first : 0.0; });
}

bool InterpFunc2D::InRange(double z) const
{
    return zValues.Count() > 0 && zValues[0] <= z && z <= zValues[-1];
}

// The flags are copied when the curve is made, so a later SetLogX or SetLogY on the 2D table does
// not reach existing curves.
InterpFunc InterpFunc2D::NewCurve() const
{
    InterpFunc curve;
    curve.SetLogX(logX != 0);
    curve.SetLogY(logY != 0);
    return curve;
}

// Gives the index of the curve at z, or the index where a new one belongs. With zValues 1, 2, 4, z
// = 4 gives 2 with exists true, while z = 3 also gives 2 but with exists false.
int InterpFunc2D::CurveSlot(double z, bool& exists) const
{
    const int n = zValues.Count();
    exists = true;
    if (n > 0 && z == zValues[0])
        return 0;
    if (n > 0 && z == zValues[-1])
        return n - 1;
    exists = false;
    if (n == 0 || z > zValues[-1])
        return n;
    if (n == 1 || z < zValues[0])
        return 0;
    int lo, hi;
    exists = BracketSearch(n, z, [this](int i) { return zValues[i]; }, lo, hi);
    return exists ? lo : hi;
}

void InterpFunc2D::AddCurve(double z)
{
    bool exists;
    const int slot = CurveSlot(z, exists);
    if (exists)
        return;
    // Both lists must take the insertion at the same slot, or curves and z values would no longer
    // match by index.
    curves.Insert(slot, NewCurve());
    zValues.Insert(slot, z);
}

void InterpFunc2D::AddPoint(double x, double z, double y)
{
    bool exists;
    const int slot = CurveSlot(z, exists);
    if (!exists) {
        curves.Insert(slot, NewCurve());
        zValues.Insert(slot, z);
    }
    curves[slot].AddPoint(x, y);
}

void InterpFunc2D::FindPoint(double x, double z, int& curveIndex, int& pointIndex) const
{
    bool exists;
    const int slot = CurveSlot(z, exists);
    curveIndex = exists ? slot : -1;
    // Without a curve at z, slot is only an insertion place and may equal the curve count, so it
    // must not be used to index curves.
    pointIndex = exists ? curves[slot].FindX(x) : -1;
}

std::ostream& operator<<(std::ostream& out, const InterpFunc2D& table)
{
    out << table.logX << ' ' << table.logY << ' ' << table.thirdFlag << ' ' << table.curves.Count() << '\n';
    for (int i = 0; i < table.curves.Count(); ++i) {
        WriteRoundTrip(out, table.zValues[i]);
        out << '\n' << table.curves[i];
    }
    return out;
}

std::istream& operator>>(std::istream& in, InterpFunc2D& table)
{
    int logX = 0, logY = 0, third = 0, count = 0;
    if (!ReadTableFlag(in, logX) || !ReadTableFlag(in, logY) || !ReadTableFlag(in, third) || !ReadTableCount(in, count))
        return in;
    InterpFunc2D read(table);
    // The flags have to be set before the first AddPoint, which creates the curves with them. From
    // each curve read below only the points are taken, not its own flags.
    read.logX = logX;
    read.logY = logY;
    read.thirdFlag = third;
    read.curves.Clear();
    read.zValues.Clear();
    for (int i = 0; i < count; ++i) {
        double z = 0.0;
        InterpFunc curve;
        if (!(in >> z >> curve))
            return in;
        for (const UPair<double>& point : curve.Points())
            read.AddPoint(point.first, z, point.second);
    }
    // Assignment keeps the target's log-x and third flags; the read ones replace them.
    table = read;
    table.logX = read.logX;
    table.thirdFlag = read.thirdFlag;
    return in;
}

} // namespace ZTools
