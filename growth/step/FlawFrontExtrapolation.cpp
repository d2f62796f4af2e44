/*
 * Lengthens the ends of a front along a straight line through its outermost points until the end
 * lies outside the model. Both ends go through one routine that cuts a three-point window, turns
 * the wanted amount into a line parameter and then either adds the point found or overwrites the
 * existing end. The search reads autoAdjust and raises surfaceTol, both members, so its result
 * depends on what earlier calls left in them.
 */
#include "growth/step/FlawFront.h"

#include "base/PolyFit3D.h"
#include "geometry/GeoSearchTree.h"

#include <algorithm>
#include <cmath>

namespace ZTools {

namespace {

// Bound of the steps outwards and of the steps back.
constexpr int kMaxExtrapolationSteps = 25;

} // namespace

// True means that out is an additional point, false that it takes the place of the existing end. A
// window of fewer than two points also gives false but leaves out untouched, so callers need to
// rule that out first.
bool FlawFront::ExtrapolateToSurface(const List<Trivex>& window, double& param, double step, Trivex& out,
                                     bool adjust)
{
    if (window.Count() < 2)
        return false;
    if (step == 0.0) {
        if (param <= 0.0)
            step = -1.0;
        else if (param >= 1.0)
            step = 1.0;
    }
    const PolyFit3D line(1, window, 0, 0, false);
    if (!adjust) {
        out = line.Evaluate(param);
        return false;
    }

    const double firstSpacing = window[0].Distance(window[1]);
    // The tolerance only grows here and outlives the call, so a coarse window at one end widens
    // the inside test for later ends too.
    if (firstSpacing > surfaceTol)
        surfaceTol = firstSpacing;
    int i = 0;
    bool inside = false;
    bool result = false;
    bool checkedWithoutAdjusting = false;
    for (;;) {
        out = line.Evaluate(param);
        inside = IsInsideOrNear(out, surfaceTol);
        if (inside) {
            if (autoAdjust)
                param += step;
            else
                inside = IsInsideOrNear(out, 0.1 * surfaceTol);
        }
        if (!inside) {
            const Trivex probe = line.Evaluate(param + step / 2.0);
            if (PointClass(probe, surfaceTol) == GeoSearchTree::Inside) {
                // The line leaves the model and enters it again within half a step (a thin
                // wall): the end lies further on.
                param += step;
            } else {
                if (autoAdjust) {
                    out = probe;
                    break;
                }
                checkedWithoutAdjusting = true;
                break;
            }
        }
        ++i;
        if (!autoAdjust) {
            checkedWithoutAdjusting = true;
            break;
        }
        if (i >= kMaxExtrapolationSteps)
            break;
    }

    if (checkedWithoutAdjusting) {
        result = true;
        if (inside && IsInsideOrNear(out, 0.1 * surfaceTol)) {
            Warn("Extrapolated end point still inside or near a surface,");
            Warn("but automatic adjustment is off.");
            result = false;
        }
        return result;
    }

    // An accepted exit breaks out before ++i, so i counts the moves made. Starting at 5 with step
    // 1, inside at 5 and 6 and outside at 7 gives i = 2 and a new point; an earlier exit only
    // moves the old end.
    result = !inside && i >= 2;
    if (!inside) {
        // Pull the end back towards the front while it stays outside.
        for (int back = 0; back < kMaxExtrapolationSteps && std::fabs(param) > 3.55; ++back) {
            // From param 7 with step 1 this tries 6, 5, 4 and 3, then stops as 3 is not above
            // 3.55. A point near the surface ends it sooner, and out keeps the last clear point.
            param -= step;
            const Trivex p = line.Evaluate(param);
            if (IsInsideOrNear(p, 1.5 * surfaceTol))
                break;
            out = p;
            if (std::fabs(param) <= 2.0)
                break;
        }
    }
    return result;
}

bool FlawFront::ExtrapolateStart(List<Trivex>& points, const FitFrontParams::FitData& fitData, double& extrapOut,
                                 bool adjust)
{
    return ExtrapolateOneEnd(points, fitData, extrapOut, adjust, 0);
}

bool FlawFront::ExtrapolateEnd(List<Trivex>& points, const FitFrontParams::FitData& fitData, double& extrapOut,
                               bool adjust)
{
    return ExtrapolateOneEnd(points, fitData, extrapOut, adjust, 1);
}

bool FlawFront::ExtrapolateOneEnd(List<Trivex>& points, const FitFrontParams::FitData& fitData, double& extrapOut,
                                  bool adjust, int end)
{
    const bool atStart = end == 0;
    const double amount = atStart ? fitData.extrapFirst : fitData.extrapLast;
    extrapOut = amount;
    List<Trivex> window;
    EndPoints(points, !atStart, 3, window);
    if (window.Count() < 2)
        return false;
    // Parameters below 0 lie beyond the window's first point, above 1 beyond its last.
    double param = atStart ? -amount : amount;
    // An amount of 1.5 at the last end gives step 0.75, so 1.5, 2.25 and 3.0 are tried in turn.
    const double step = atStart ? std::max(-1.0, -amount / 2.0) : std::min(1.0, amount / 2.0);
    Trivex out;
    const bool added = ExtrapolateToSurface(window, param, step, out, adjust);
    if (added)
        atStart ? points.Insert(0, out) : points.Append(out);
    else
        points[atStart ? 0 : -1] = out;
    extrapOut = atStart ? -param : param;
    return added;
}

void FlawFront::ExtrapolateAndSmoothEnds(List<Trivex>& points, FitFrontParams::FitData& record)
{
    double usedStart = record.extrapFirst;
    double usedEnd = record.extrapLast;
    ExtrapolateStart(points, record, usedStart, true);
    SmoothEnd(points, 0);
    ExtrapolateEnd(points, record, usedEnd, true);
    SmoothEnd(points, 1);
    record.extrapFirst = usedStart;
    record.extrapLast = usedEnd;
}

} // namespace ZTools
