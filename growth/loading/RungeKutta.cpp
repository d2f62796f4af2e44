#include "growth/loading/RungeKutta.h"

#include <algorithm>
#include <cmath>

namespace ZTools {

RungeKutta::RungeKutta()
{
    limitValue = -1.0;
    Reset(1.0);
}

void RungeKutta::Begin(const double*, double, double) {}

void RungeKutta::Reset(double minimumStep)
{
    tolerance = 5e-4;
    safety = 0.9;
    shrinkExponent = -0.5;
    growExponent = -0.3333;
    growthCap = 4.0;
    // Below this error ratio the proposed growth safety·e^grow exceeds the cap.
    errorFloor = std::pow(growthCap / safety, 1.0 / growExponent);
    minStep = minimumStep;
}

int RungeKutta::MidpointStep(const double ys[2], double target, const double d[2], double h, double dy[2],
                             void* context)
{
    double mid[2] = {ys[0] + d[0] * h / 2.0, ys[1] + d[1] * h / 2.0};
    if (mid[0] > target) {
        // The rate past the target is of no use: evaluate at the target.
        const double scale = target / mid[0];
        mid[0] *= scale;
        mid[1] *= scale;
    }
    double dm[2] = {0.0, 0.0};
    const int code = Derivative(mid, dm, context);
    switch (code) {
    case CODE_UNDEFINED:
    case CODE_LIMIT:
        dy[0] = d[0] * h;
        dy[1] = d[1] * h;
        break;
    case CODE_TARGET: {
        const double steps = (target - ys[0]) / d[0];
        dy[0] = d[0] * steps;
        dy[1] = d[1] * steps;
        break;
    }
    case CODE_NO_GROWTH:
        dy[0] = 0.0;
        dy[1] = 0.0;
        break;
    default:
        dy[0] = dm[0] * h;
        dy[1] = dm[1] * h;
        break;
    }
    return code;
}

namespace {

void SetState(double out[2], double first, double second)
{
    out[0] = first;
    out[1] = second;
}

bool StopsEarly(int code) { return code == RungeKutta::CODE_UNDEFINED || code == RungeKutta::CODE_LIMIT; }

} // namespace

std::uint32_t RungeKutta::Integrate(const double y0[2], double target, double range, double firstStep,
                                    double yout[2], double& xout, void* context, const double d0[2], bool autoStep)
{
    double x = 0.0;
    double ys[2] = {y0[0], y0[1]};
    Begin(y0, target, range);
    int keptCode = CODE_NORMAL;
    double ds[2] = {0.0, 0.0};
    double de[2] = {0.0, 0.0};
    double h = firstStep;

    if (d0 == nullptr || d0[0] == 0.0) {
        const int code = Derivative(y0, ds, context);
        if (code == CODE_UNDEFINED || code == CODE_LIMIT) {
            // Goes on: the derivative at the end of the first step decides.
            SetState(ds, -1.0, 0.0);
            status = code == CODE_UNDEFINED ? RATE_UNDEFINED : LIMIT_EXCEEDED;
        } else if (code == CODE_NO_GROWTH) {
            status = NO_GROWTH;
            xout = 0.0;
            SetState(yout, target, 0.0);
            return status;
        }
    } else {
        SetState(ds, d0[0], d0[1]);
    }
    if (autoStep) {
        h = 0.1 * (target - y0[0]) / ds[0];
        if (minStep < 0.0)
            minStep = h / 1000.0;
    }

    // A stop at the target without a placed state: y[0] is the target.
    auto stopAtTarget = [&](double xStop) {
        status = TARGET_REACHED;
        xout = xStop;
        SetState(yout, target, 0.0);
        return status;
    };
    // The run gives up: the last accepted state and its x are kept.
    auto stall = [&](const double y[2], double xStall) {
        SetState(yout, y[0], y[1]);
        xout = xStall;
        return static_cast<std::uint32_t>(STALLED);
    };

    int budget = MAX_STEPS;
    while (budget-- > 0) {
        const double distance = target - y0[0];
        double error = 0.0;
        double ye[2] = {0.0, 0.0};
        double step = 0.0;

        // Attempts from ys until one is accepted.
        bool accepted = false;
        while (!accepted) {
            if (budget-- <= 0)
                return stall(ys, x);
            const double hmin = minStep;
            if (ds[0] * hmin > distance)
                return stopAtTarget(x + hmin);

            double dy1[2];
            const int code1 = MidpointStep(ys, target, ds, h / 2.0, dy1, context);
            const double ym[2] = {ys[0] + dy1[0], ys[1] + dy1[1]};
            if (StopsEarly(code1) || ym[0] >= target) {
                SetState(ye, ym[0], ym[1]);
                step = h / 2.0;
                break;
            }
            if (dy1[0] == 0.0) {
                SetState(ye, ys[0] + ds[0] * h / 2.0, ys[1] + ds[1] * h / 2.0);
                step = h / 2.0;
                break;
            }
            double dm[2] = {0.0, 0.0};
            const int codeMid = Derivative(ym, dm, context);
            if (StopsEarly(codeMid)) {
                SetState(ye, ym[0], ym[1]);
                step = h / 2.0;
                break;
            }
            if (dm[0] * hmin > distance)
                return stopAtTarget(x + hmin);

            double dyf[2];
            if (ym[0] + dm[0] * h / 2.0 >= target) {
                // The second half would reach the target: one full step instead.
                const int codeFull = MidpointStep(ys, target, ds, h, dyf, context);
                if (codeFull == CODE_NO_GROWTH) {
                    status = NO_GROWTH;
                    SetState(yout, ym[0], ym[1]);
                    xout = x;
                    return status;
                }
                SetState(ye, ys[0] + dyf[0], ys[1] + dyf[1]);
                step = h;
                break;
            }
            double dy2[2];
            const int code2 = MidpointStep(ym, target, dm, h / 2.0, dy2, context);
            const double y2[2] = {ym[0] + dy2[0], ym[1] + dy2[1]};
            SetState(ye, y2[0], y2[1]);
            step = h;
            if (StopsEarly(code2) || y2[0] >= target)
                break;
            if (h == 0.0) {
                status = NO_GROWTH;
                SetState(yout, y2[0], y2[1]);
                xout = x + h;
                return status;
            }
            const int codeFull = MidpointStep(ys, target, ds, h, dyf, context);
            if (hmin >= h) {
                // x advances by the step the state was computed with.
                error = 0.0;
                break;
            }
            if (y2[0] == ys[0])
                return stall(ys, x);
            error = std::fabs((dy1[0] + dy2[0] - dyf[0]) / y2[0]) / tolerance;
            if (error <= 1.0 || h <= hmin) {
                // The midpoint rule lags a growing rate by up to the tolerance
                // every step, and over a long run of repeats the lags add up.
                // The two half steps and the full step together give a
                // third-order state (their difference is the second-order
                // error); taken when the full step was a plain midpoint step.
                if (codeFull == CODE_NORMAL) {
                    const double extrapolated = y2[0] + (y2[0] - (ys[0] + dyf[0])) / 3.0;
                    if (extrapolated >= ys[0])
                        SetState(ye, extrapolated, y2[1] + (y2[1] - (ys[1] + dyf[1])) / 3.0);
                }
                break;
            }
            const double shrunk = safety * h * std::pow(error, shrinkExponent);
            if (shrunk < hmin)
                break;
            h = shrunk;
        }

        // Acceptance of ye after a step of length `step`.
        const double hmin = minStep;
        const double proposal =
            error > errorFloor ? std::max(hmin, safety * step * std::pow(error, growExponent)) : growthCap * step;
        const double xs = x;
        x += step;
        if (ye[0] < target) {
            keptCode = Derivative(ye, de, context);
            if (keptCode == CODE_FAILURE)
                return stall(ye, x);
            if (StopsEarly(keptCode))
                SetState(de, -1.0, 0.0);
        }
        status = NOT_STOPPED;
        const bool pastRange = range > 0.0 && x >= range;
        if (keptCode == CODE_UNDEFINED)
            status = RATE_UNDEFINED;
        else if (keptCode == CODE_NO_GROWTH)
            status = NO_GROWTH;
        else if (keptCode == CODE_LIMIT)
            status = LIMIT_EXCEEDED;
        else if (ye[0] >= target)
            status = pastRange ? TARGET_AND_RANGE : TARGET_REACHED;
        else if (pastRange)
            status = RANGE_EXHAUSTED;
        if (status != NOT_STOPPED) {
            LocateStop(status, y0, target, ys, xs, ye, x, range, yout, xout);
            return status;
        }

        SetState(ys, ye[0], ye[1]);
        SetState(ds, de[0], de[1]);
        h = std::min(0.1 * range, 2.0 * (target - ye[0]) / de[0]);
        // Too close to the target for another step: one minimum step ends it.
        if (h < minStep)
            return stopAtTarget(x + minStep);
        h = std::min(h, proposal);
        // The last step ends at the range instead of passing it: a state
        // interpolated along a long step misses the curvature of the growth.
        if (range > 0.0 && x + h > range)
            h = std::max(range - x, minStep);
    }
    return stall(ys, x);
}

} // namespace ZTools
