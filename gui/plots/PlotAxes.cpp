/*
 * Turns the bounds of a plot's data into what is needed to place its axes: tick range, step, view
 * range, ticks, pixel mapping and label texts. The bounds are gathered first; computing the ranges
 * then fills the limits that the minor ticks, the scale and the labels read, so those steps come
 * after it. Results stay in the two axis records, while automatic limits, steps and counts go back
 * into the settings. Labels start from a power of ten that tells neighbouring ticks apart, which
 * then decides between plain, grouped and scaled notation for the whole axis.
 */
#include "gui/plots/PlotAxes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

using ZTools::List;
using ZTools::String;

namespace {

// More ticks than this on one axis is a step that cannot be meant.
constexpr double kMaxTicks = 10000.0;

// int(v) as the tick arithmetic takes it (toward zero), kept within range.
long long Truncate(double v)
{
    // Just below the largest 64-bit integer, about 9.22e18, so the clamped value fits; converting
    // a larger double would be undefined behaviour. NaN passes through clamp unchanged and is
    // caught separately.
    constexpr double limit = 9.0e18;
    if (!(v == v))
        return 0;
    return static_cast<long long>(std::clamp(v, -limit, limit));
}

long long RoundHalfUp(double v)
{
    return Truncate(v + 0.5);
}

// The fields of one axis in the settings.
struct AxisFields {
    // References, so an AxisFields passed by value still writes into the settings it was built
    // from.
    std::int32_t& flags;
    std::int32_t logBit;
    std::int32_t minBit;
    std::int32_t maxBit;
    std::int32_t stepBit;
    std::int32_t minorBit;
    double& min;
    double& max;
    double& majorStep;
    int& minorCount;
    int& labelEvery;
};

AxisFields XFields(PlotAxisSettings& s)
{
    // Filled by position: the order has to match the members of AxisFields, and two swapped bits
    // would still compile.
    return {s.flags,      PlotAxisSettings::LOG_X,         PlotAxisSettings::FIXED_X_MIN,
            PlotAxisSettings::FIXED_X_MAX,  PlotAxisSettings::FIXED_X_STEP, PlotAxisSettings::FIXED_X_MINOR,
            s.xMin,       s.xMax,          s.xMajorStep,   s.xMinorCount,  s.xLabelEvery};
}

AxisFields YFields(PlotAxisSettings& s)
{
    return {s.flags,      PlotAxisSettings::LOG_Y,         PlotAxisSettings::FIXED_Y_MIN,
            PlotAxisSettings::FIXED_Y_MAX,  PlotAxisSettings::FIXED_Y_STEP, PlotAxisSettings::FIXED_Y_MINOR,
            s.yMin,       s.yMax,          s.yMajorStep,   s.yMinorCount,  s.yLabelEvery};
}

// Settles linear or logarithmic first, because that decides which data bounds count, then the tick
// range, then the view. A logarithmic axis returns early, without major ticks and without looking
// at fixed limits or steps.
void ComputeAxis(PlotAxis& axis, AxisFields f)
{
    axis.majorTicks.Clear();
    double minimum = axis.dataMin;
    double maximum = axis.dataMax;
    if (f.flags & f.logBit) {
        // A logarithm needs positive values: the axis spans those, or turns
        // linear when there are none.
        if (axis.hasPositive) {
            minimum = axis.positiveMin;
            maximum = axis.positiveMax;
        } else {
            // Cleared in the caller's settings, so the axis stays linear on later calls until the
            // bit is set again.
            f.flags &= ~f.logBit;
        }
    }
    double range = maximum - minimum;
    // A spread of at most 1e-5 of the maximum counts as none: 100000 to 100000.5 compares about 1
    // with 0.5 and gives 0. The linear branch works from minimum and maximum instead.
    if (std::fabs(maximum * 1e-5) >= std::fabs(range))
        range = 0.0;
    axis.dataRange = range;
    if ((f.flags & f.logBit) && range == 0.0 && minimum == 0.0)
        f.flags &= ~f.logBit;
    axis.logarithmic = (f.flags & f.logBit) != 0;

    if (axis.logarithmic) {
        LogAxisRange(maximum, minimum, range, axis.tickMax, axis.tickMin, axis.step);
        axis.viewMin = axis.tickMin;
        axis.viewMax = axis.tickMax;
        // Keeps the axis at seven labels or fewer: four decade marks give 4 / 7 + 1 = 1, ten give
        // 2, so every second one is labelled.
        f.labelEvery = static_cast<int>(Truncate(axis.tickMax - axis.tickMin + 1.0)) / 7 + 1;
        return;
    }

    double a = minimum;
    double b = maximum;
    // A fixed limit enters the tick choice only if it leaves a below b, since the search takes the
    // logarithm of the span.
    if ((f.flags & f.minBit) && b > f.min)
        a = f.min;
    if ((f.flags & f.maxBit) && f.max > a)
        b = f.max;
    double tickMin = 0.0;
    double tickMax = 0.0;
    if (f.flags & f.stepBit) {
        FixedStepAxis(a, b, f.majorStep, tickMin, tickMax);
    } else {
        const NiceAxis nice = ChooseNiceAxis(a, b);
        tickMin = nice.tickMin;
        tickMax = nice.tickMax;
        f.majorStep = nice.step;
        if (!(f.flags & f.minorBit))
            f.minorCount = nice.minorCount;
    }
    axis.tickMin = tickMin;
    axis.tickMax = tickMax;
    axis.step = f.majorStep;
    if (!(f.flags & f.minBit))
        f.min = tickMin;
    if (!(f.flags & f.maxBit))
        f.max = tickMax;
    MakeMajorTicks(tickMin, tickMax, f.majorStep, !(f.flags & f.minBit), !(f.flags & f.maxBit), f.min, f.max, axis);
}

// k is the number of parts between two major ticks, so k - 1 minor ticks fall in each gap. On a
// logarithmic axis k only switches the ticks on; their places are multiples from 2 to 9 of each
// decade.
void MakeMinorTicks(PlotAxis& axis, int k)
{
    axis.minorTicks.Clear();
    if (k <= 0)
        return;
    if (axis.logarithmic) {
        const long long d = Truncate(axis.tickMax - axis.tickMin);
        if (d >= 15 || axis.tickMin > axis.tickMax - 1.0)
            return;
        const int stride = d > 4 ? 2 : 1;
        for (double e = axis.tickMin; e <= axis.tickMax - 1.0; e += 1.0) {
            // Positions are logarithms: in the decade e = 1, j = 2 lands at 1.301, the place of
            // the value 20.
            for (int j = 2; j < 10; j += stride)
                axis.minorTicks.Append(e + std::log10(static_cast<double>(j)));
        }
        return;
    }
    const List<double>& major = axis.majorTicks;
    if (major.Count() == 0)
        return;
    const double m = axis.step / k;
    // Guards the loops below: a step of 0 would keep them from ending, and a tiny one would flood
    // the list.
    if (!(m > 0.0) || (axis.viewMax - axis.viewMin) / m > kMaxTicks)
        return;
    List<double> below;
    // Walks down from the first major tick to the view edge, so the result is reversed to keep the
    // list ascending.
    for (double v = major[0] - m; v > axis.viewMin; v -= m)
        below.Append(v);
    below.Reverse();
    axis.minorTicks.AppendAll(below);
    for (int i = 0; i + 1 < major.Count(); ++i) {
        // Starts afresh from each major tick, so rounding errors do not pile up. A step of 0.2
        // with k = 5 gives m = 0.04 and four ticks per gap.
        for (int j = 1; j < k; ++j)
            axis.minorTicks.Append(major[i] + j * m);
    }
    for (double v = major[-1] + m; v < axis.viewMax; v += m)
        axis.minorTicks.Append(v);
}

// The digits of a non-negative integer.
String Digits(long long n)
{
    return String(std::to_string(n).c_str());
}

String Sub(const String& text, int from, int count)
{
    const std::string whole(text.CStr());
    return String(whole.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(count)).c_str());
}

} // namespace

// ---------------------------------------------------------------- data bounds

void PlotAxes::BeginDataBounds()
{
    anyPoint = false;
    for (PlotAxis* axis : {&x, &y}) {
        axis->dataMin = axis->dataMax = 0.0;
        axis->hasPositive = false;
        axis->positiveMin = axis->positiveMax = 0.0;
    }
}

void PlotAxes::AddPoint(double px, double py)
{
    const double values[2] = {px, py};
    PlotAxis* axes[2] = {&x, &y};
    for (int k = 0; k < 2; ++k) {
        PlotAxis& axis = *axes[k];
        const double v = values[k];
        // The first point replaces the zeros instead of being compared with them; otherwise data
        // from 5 to 9 would span 0 to 9.
        if (!anyPoint) {
            axis.dataMin = axis.dataMax = v;
        } else {
            axis.dataMin = std::min(axis.dataMin, v);
            axis.dataMax = std::max(axis.dataMax, v);
        }
        // Judged for each coordinate by itself: the point (5, -2) counts for the positive bounds
        // of x but not of y.
        if (v > 0.0) {
            axis.positiveMin = axis.hasPositive ? std::min(axis.positiveMin, v) : v;
            axis.positiveMax = axis.hasPositive ? std::max(axis.positiveMax, v) : v;
            axis.hasPositive = true;
        }
    }
    anyPoint = true;
}

// Expects x0 <= x1 and y0 <= y1, as each is compared with one bound. Call it after the points: the
// first AddPoint overwrites the bounds, and a block does not mark a point as seen.
void PlotAxes::AddBlock(double x0, double x1, double y0, double y1)
{
    x.dataMin = std::min(x.dataMin, x0);
    x.dataMax = std::max(x.dataMax, x1);
    y.dataMin = std::min(y.dataMin, y0);
    y.dataMax = std::max(y.dataMax, y1);
}

// ---------------------------------------------------------------- ranges and ticks

void PlotAxes::ComputeAxisRanges(PlotAxisSettings& settings)
{
    ComputeAxis(x, XFields(settings));
    ComputeAxis(y, YFields(settings));
}

void PlotAxes::MakeMinorTicksX(const PlotAxisSettings& settings)
{
    MakeMinorTicks(x, settings.xMinorCount);
}

void PlotAxes::MakeMinorTicksY(const PlotAxisSettings& settings)
{
    MakeMinorTicks(y, settings.yMinorCount);
}

void PlotAxes::ComputeScale(int left, int top, int width, int height)
{
    // The view spans are divisors here and must not be 0. With left 50, width 400 and a view of 0
    // to 2, the scale is 200 and the offset 50, so 1 lands on pixel 250.
    x.scale = width / (x.viewMax - x.viewMin);
    x.offset = left - x.scale * x.viewMin;
    y.scale = height / (y.viewMax - y.viewMin);
    // Pixels grow downward, so YPixel subtracts from this offset. The extra 1 balances the 0.5
    // taken off before truncation: top 10, height 300 and a view of 0 to 3 give 311, so 0 lands on
    // 310 and 3 on 10.
    y.offset = height + 1 + top + y.scale * y.viewMin;
}

int PlotAxes::XPixel(double v) const
{
    return static_cast<int>(Truncate(v * x.scale + 0.5 + x.offset));
}

int PlotAxes::YPixel(double v) const
{
    return static_cast<int>(Truncate(y.offset - (v * y.scale + 0.5)));
}

NiceAxis ChooseNiceAxis(double a, double b)
{
    NiceAxis result;
    // Equal values leave no span to divide: 5 alone gets 4 to 6 in steps of 0.5, without minor
    // ticks. Testing for near zero first keeps the quotient from becoming 0 / 0.
    if ((std::fabs(a) < 1e-12 && std::fabs(b) < 1e-12)
        || std::fabs(b - a) / std::max(std::fabs(a), std::fabs(b)) < 1e-12) {
        result.tickMin = a - 1.0;
        result.tickMax = a + 1.0;
        result.step = 0.5;
        return result;
    }
    const double c = (a + b) / 2.0;
    // A very thin span around a positive centre is widened by 5 percent on either side: around 100
    // it becomes 95 to 105.
    if (b - a < c * 1e-8) {
        a = 0.95 * c;
        b = 1.05 * c;
    }
    // The first pass wants the data to fill more than 80 percent of the tick range; the second,
    // reached when nothing qualified, settles for 40 percent.
    for (const double limit : {0.8, 0.4}) {
        double bestScore = -1000.0;
        for (int n = 2; n <= 11; ++n) {
            NiceAxis candidate;
            const double score = ScoreNiceAxis(a, b, n, limit, 6, candidate);
            if (score > bestScore) {
                bestScore = score;
                result = candidate;
            }
        }
        if (bestScore > -1000.0)
            return result;
    }
    result.tickMin = a;
    result.tickMax = b;
    result.step = (b - a) / 6.0;
    result.minorCount = 5;
    return result;
}

double ScoreNiceAxis(double a, double b, int n, double coverageLimit, int targetCount, NiceAxis& best)
{
    // The order is a ranking: each place further back costs 1/12 of a point. minorCounts runs
    // parallel, so change both together; a step of 2 gets 4 parts of 0.5.
    static const double multipliers[12] = {10, 1, 5, 2, 2.5, 3, 4, 1.5, 7, 6, 8, 9};
    static const int minorCounts[12] = {5, 5, 5, 4, 5, 6, 4, 6, 7, 6, 4, 3};
    const double base = std::pow(10.0, std::floor(std::log10((b - a) / (n - 1))));
    const double closeness = 1.0 - std::fabs(static_cast<double>(n - targetCount)) / targetCount;
    double bestScore = -1000.0;
    for (int i = 0; i < 12; ++i) {
        const double step = base * multipliers[i];
        const double lo = std::floor(a / step) * step;
        const double hi = lo + (n - 1) * step;
        if (!(lo <= a && hi >= b))
            continue;
        const double coverage = (b - a) / (hi - lo);
        if (!(coverage > coverageLimit))
            continue;
        const int z = lo <= 0.0 && 0.0 <= hi ? 1 : 0;
        double score = 1.0 - (i - z) / 12.0 + closeness + coverage;
        if (lo == -hi || lo == 0.0 || hi == 1.0 || hi == 100.0)
            score += 1.0;
        if (lo == 0.0 && (hi == 1.0 || hi == 100.0))
            score += 1.0;
        // An equal score goes to the later multiplier, whereas ChooseNiceAxis keeps the earlier
        // tick count on a tie.
        if (score >= bestScore) {
            bestScore = score;
            best.tickMin = lo;
            best.tickMax = hi;
            best.step = step;
            best.minorCount = minorCounts[i];
        }
    }
    return bestScore;
}

void FixedStepAxis(double a, double b, double s, double& tickMin, double& tickMax)
{
    if (!(s > 0.0)) {
        tickMin = a;
        tickMax = b;
        return;
    }
    // The multiple of s at or below a; the whole steps covering b - a are laid off from it. 1.2 to
    // 4.9 with s = 1 gives 1 and, four steps on, 5.
    tickMin = std::floor(a / s) * s;
    tickMax = static_cast<double>(Truncate(std::ceil((b - a) / s))) * s + tickMin;
}

void LogAxisRange(double maximum, double minimum, double range, double& tickMax, double& tickMin, double& step)
{
    if (range == 0.0) {
        step = 0.2;
        if (minimum == 0.0) {
            tickMax = 1.0;
            tickMin = 0.1;
        } else {
            const double l = std::log10(minimum);
            tickMax = std::ceil(l);
            tickMin = std::floor(l);
        }
        return;
    }
    double l = std::log10(maximum);
    double whole = 0.0;
    // A maximum just short of a power of ten gets one more decade: 980 has the logarithm 2.991, is
    // raised to 3.991 and ends at 4.
    if (std::modf(l, &whole) >= 0.99)
        l += 1.0;
    tickMax = std::ceil(l);
    double k = 0.0;
    const double f = std::modf(std::log10(minimum), &k);
    // modf cuts toward zero, which is upward for negative logarithms, so a decade is taken off:
    // 0.05 gives -1.301, k = -1, then -2. A tiny fraction passes: 0.098 stays at -1.
    if (k <= 0.0 && f < -0.01)
        k -= 1.0;
    tickMin = k;
    step = 1.0;
    long long d = Truncate(tickMax + 0.5) - Truncate(tickMin + 0.5);
    while (d >= 7) {
        step *= 2.0;
        d /= 2;
    }
}

void MakeMajorTicks(double lo, double hi, double step, bool automaticMin, bool automaticMax, double& settingsMin,
                    double& settingsMax, PlotAxis& axis)
{
    axis.majorTicks.Clear();
    if (automaticMin)
        settingsMin = lo;
    axis.viewMin = settingsMin;
    if (automaticMax)
        settingsMax = hi;
    axis.viewMax = settingsMax;
    const double end = automaticMax ? hi : settingsMax;
    // The view limits are already set here, so the pixel mapping works on an axis without ticks.
    if (!(step > 0.0) || (end - lo) / step > kMaxTicks)
        return;
    const double tolerance = 0.01 * step;
    double v = lo;
    // A fixed minimum can leave lo outside the view, and then it is skipped: lo = 0, step 1 and a
    // minimum of 0.5 start at 1.
    if (!automaticMin && !(settingsMin - lo < tolerance))
        v += step;
    // The tolerance keeps the last tick, which repeated addition may place a hair beyond end.
    for (; v < end + tolerance; v += step)
        axis.majorTicks.Append(v);
}

// ---------------------------------------------------------------- labels

List<String> PlotAxes::MakeTickLabels(const PlotAxisSettings& settings, bool yAxis) const
{
    const PlotAxis& axis = yAxis ? y : x;
    // At least 1, because this is a loop increment below and 0 would never advance.
    const int every = std::max(yAxis ? settings.yLabelEvery : settings.xLabelEvery, 1);
    List<String> texts;
    if (axis.logarithmic) {
        bool math = false;
        for (double c = axis.tickMin; c <= axis.tickMax; c += every) {
            texts.Append(LogTickText(static_cast<int>(Truncate(c))));
            math = math || texts[-1].CStr()[0] == '$';
        }
        if (math) {
            // One math text turns the others into math too: decades 2 to 5 give $100.0$ and
            // $1000.0$ beside $10^{4}$ and $10^{5}$.
            for (String& text : texts) {
                if (text.CStr()[0] != '$')
                    text = String((std::string("$") + text.CStr() + "$").c_str());
            }
        }
        return texts;
    }
    List<double> values;
    // Repeated addition can leave a tiny remainder where 0 is meant. It becomes exactly 0 because
    // FormatTickValues recognises zero by equality.
    const double tiny = (axis.tickMax - axis.tickMin) * 1e-8;
    for (int i = 0; i < axis.majorTicks.Count(); i += every) {
        const double v = axis.majorTicks[i];
        values.Append(std::fabs(v) < tiny ? 0.0 : v);
    }
    return FormatTickValues(values, 3, '.', ',');
}

String LogTickText(int e)
{
    switch (e) {
    case 0:
        return String("1.0");
    case 1:
        return String("10.0");
    case 2:
        return String("100.0");
    case 3:
        return String("1000.0");
    case -1:
        return String("0.1");
    case -2:
        return String("0.01");
    case -3:
        return String("0.001");
    case -4:
        return String("0.0001");
    default:
        return String(("$10^{" + std::to_string(e) + "}$").c_str());
    }
}

// Expects sorted values, so that an end holds the largest magnitude. A positive result p means
// units of 10^p, a negative one -p decimals; -17 means that 16 decimals were not enough.
int TickDecimalPower(const List<double>& values)
{
    if (values.Count() == 0)
        return 0;
    const double largest = std::max(std::fabs(values[0]), std::fabs(values[-1]));
    // No logarithm of 0: both ends at 0 tell nothing apart.
    if (largest == 0.0)
        return 0;
    const int c = static_cast<int>(std::ceil(std::log10(largest)));
    // The coarsest unit comes first: 0, 200000 and so on to 1000000 give c = 6 and p = 4, where 0,
    // 20, 40 differ.
    for (int p = c - 2; p > std::max(0, c - 17); --p) {
        const double unit = std::pow(10.0, p);
        bool apart = true;
        for (int i = 0; i + 1 < values.Count() && apart; ++i)
            apart = RoundHalfUp(values[i] / unit) != RoundHalfUp(values[i + 1] / unit);
        if (apart)
            return p;
    }
    for (int k = 1; k <= 16; ++k) {
        const double scale = std::pow(10.0, k);
        bool fails = false;
        bool exact = false;
        bool fromFive = false;
        long long previous = 0;
        for (int i = 0; i < values.Count() && !fails; ++i) {
            const long long r = RoundHalfUp(values[i] * scale);
            const long long s = RoundHalfUp(values[i] * scale * 10.0);
            if (i > 0) {
                if (r == previous)
                    fails = true;
                // Looks at the next digit. If some values end here and others were rounded up from
                // a 5, another decimal is needed: 0, 0.25, 0.5, 0.75 fail at k = 1 and pass at k =
                // 2.
                exact = exact || 10 * r - s == 0;
                fromFive = fromFive || 10 * r - s == 5;
                fails = fails || (exact && fromFive);
            }
            previous = r;
        }
        if (!fails)
            return -k;
    }
    return -17;
}

List<String> FormatTickValues(const List<double>& values, int maxDigits, char point, char separator)
{
    const int p = TickDecimalPower(values);
    List<String> digits;
    for (const double v : values) {
        const double magnitude = std::fabs(v);
        long long n = 0;
        if (p < 0)
            n = RoundHalfUp(magnitude * std::pow(10.0, -p));
        else if (p >= maxDigits + 1)
            n = RoundHalfUp(magnitude / std::pow(10.0, p));
        else
            n = Truncate(magnitude);
        digits.Append(Digits(n));
    }
    // Zeros are left out, since their single digit would pass for the shortest number and distort
    // the choice of notation.
    int shortest = -1;
    for (int i = 0; i < values.Count(); ++i) {
        if (values[i] != 0.0 && (shortest < 0 || digits[i].Length() < shortest))
            shortest = digits[i].Length();
    }
    const std::string pointText(1, point);
    List<String> texts;
    auto scientific = [&]() {
        // The exponent suits the shortest number and is shared: 200000 and 1000000 with p = 4 are
        // 20 and 100, shown as 2.0 and 10.0 times ten to the 5.
        const String exponent = ExponentText(shortest + p - 1);
        for (int i = 0; i < values.Count(); ++i) {
            if (values[i] == 0.0) {
                texts.Append(String("$0.0$"));
                continue;
            }
            std::string d(digits[i].CStr());
            const int n = static_cast<int>(d.size());
            const int before = n + 1 - shortest;
            if (n == before)
                d += "0";
            std::string text = "$";
            if (values[i] < 0.0)
                text += "-";
            const std::size_t split = static_cast<std::size_t>(before);
            text += d.substr(0, split) + pointText + d.substr(split);
            text += std::string(exponent.CStr()) + "$";
            texts.Append(String(text.c_str()));
        }
    };
    if (p > maxDigits) {
        scientific();
        return texts;
    }
    if (p >= 0) {
        for (int i = 0; i < values.Count(); ++i) {
            if (values[i] == 0.0) {
                texts.Append(String("0"));
                continue;
            }
            std::string text = values[i] < 0.0 ? "-" : "";
            text += GroupThousands(digits[i], separator).CStr();
            texts.Append(String(text.c_str()));
        }
        return texts;
    }
    // Even the shortest number has digits before the point: with p = -1, 1234.5 is held as 12345
    // and becomes 1,234.5.
    if (-p - shortest < 0) {
        for (int i = 0; i < values.Count(); ++i) {
            if (values[i] == 0.0) {
                texts.Append(String(("0" + pointText + "0").c_str()));
                continue;
            }
            const int length = digits[i].Length();
            std::string text = values[i] < 0.0 ? "-" : "";
            text += GroupThousands(Sub(digits[i], 0, length + p), separator).CStr();
            text += pointText + Sub(digits[i], length + p, -p).CStr();
            texts.Append(String(text.c_str()));
        }
        return texts;
    }
    // Few enough zeros follow the point: 0.05 with p = -2 is the digit 5, so z = 1. A neighbour
    // 1.00 is 100, z = -1, and puts one digit before the point.
    if (-p - shortest <= maxDigits) {
        for (int i = 0; i < values.Count(); ++i) {
            if (values[i] == 0.0) {
                texts.Append(String(("0" + pointText + "0").c_str()));
                continue;
            }
            const int length = digits[i].Length();
            const int z = -p - length;
            std::string text = values[i] < 0.0 ? "-" : "";
            if (z >= 0)
                text += "0" + pointText + std::string(static_cast<std::size_t>(z), '0') + digits[i].CStr();
            else
                text += std::string(Sub(digits[i], 0, -z).CStr()) + pointText + Sub(digits[i], -z, length + z).CStr();
            texts.Append(String(text.c_str()));
        }
        return texts;
    }
    scientific();
    return texts;
}

String ExponentText(int e)
{
    return String(("\\times 10^{" + std::to_string(e) + "}").c_str());
}

String GroupThousands(const String& digits, char separator)
{
    const std::string text(digits.CStr());
    std::string out;
    const int n = static_cast<int>(text.size());
    for (int i = 0; i < n; ++i) {
        // Counts from the right: 1234567 becomes 1,234,567. The callers put the minus sign in
        // front themselves, as here it would count as a digit.
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += text[static_cast<std::size_t>(i)];
    }
    return String(out.c_str());
}
