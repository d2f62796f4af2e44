#include "growth/step/FlawFront.h"

namespace ZTools {

namespace {

// Runs longer than this many points count as long stretches of one kind.
constexpr int kLongRun = 45;

// The window a stalled end run asks for: the length of the growing run beside it when
// that is a usable window, else 5 when the stalled run is shorter than a wide window;
// -1 for none.
int WindowBesideStalledRun(const FlawFront::Run& stalled, int beside, int current)
{
    if (stalled.first != FlawFront::STALLED)
        return -1;
    const int s = stalled.second;
    if (s > 0 && 1 < beside && beside < current && beside >= 5)
        return beside;
    if (1 < s && s < current && current > 10)
        return 5;
    return -1;
}

} // namespace

void FlawFront::SplitExtensionRuns(const List<double>& values, double x, List<Run>& runs)
{
    const int n = values.Count();
    if (n == 0)
        return;
    const auto kindOf = [x](double value) { return value <= x ? STALLED : EXTENDING; };
    Run open {kindOf(values[0]), 1};
    if (n == 1) {
        runs.Append(open);
        return;
    }
    for (int i = 1; i + 1 < n; ++i) {
        if (kindOf(values[i]) == open.first) {
            ++open.second;
            continue;
        }
        runs.Append(open);
        open = Run {kindOf(values[i]), 1};
    }
    if (kindOf(values[n - 1]) == open.first) {
        ++open.second;
        runs.Append(open);
    } else if (open.second > 0) {
        runs.Append(open);   // a last value of the other kind belongs to no run
    }
}

void FlawFront::SetPartialFit(FitParamList& fitParams, int front, double x) const
{
    FitFrontParams::FitData* record = FitDataToEdit(fitParams, front);
    if (!record)
        return;
    record->partialFit = true;
    record->partialExtTolerance = x;
    if (record->smoothingType == FitFrontParams::MOVING_POLY)
        return;
    record->smoothingType = FitFrontParams::MOVING_POLY;
    record->polyOrder = 2;
    record->movingPolyRange = 5;
    List<Run> runs;
    if (front < fitExtensions.Count())
        SplitExtensionRuns(fitExtensions[front], x, runs);
    if (runs.Count() == 2 && runs[0].second > kLongRun)
        record->movingPolyRange = runs[1].second > kLongRun ? 15 : 5;
}

void FlawFront::AdjustPartialFit(FitParamList& fitParams, int front, double x) const
{
    FitFrontParams::FitData* record = FitDataToEdit(fitParams, front);
    if (!record)
        return;
    const int current = record->movingPolyRange;
    int window = -1;
    if (front < fitExtensions.Count()) {
        const List<double>& e = fitExtensions[front];
        // A stalled end point stays in the fit when only it and its neighbour stall.
        if (record->discardFirst == 1 && e.Count() > 3 && e[0] <= x && e[1] <= x)
            record->discardFirst = e[2] > x ? 0 : 1;
        if (record->discardLast == 1 && e.Count() > 3 && e[-1] <= x && e[-2] <= x)
            record->discardLast = e[-3] > x ? 0 : 1;

        List<Run> runs;
        SplitExtensionRuns(e, x, runs);
        const int r = runs.Count();
        if (r == 2) {
            if (runs[0].second > kLongRun && runs[1].second > kLongRun && current <= 5)
                window = 15;
        } else if (r == 3) {
            if (runs[0].second <= 5 && runs[2].second <= 5 && runs[1].second > kLongRun && current <= 5)
                window = 15;
        } else if (r >= 4) {
            window = WindowBesideStalledRun(runs[0], runs[1].second, current);
            if (window < 0)
                window = WindowBesideStalledRun(runs[r - 1], runs[r - 2].second, current);
        }
    }
    if (record->smoothingType != FitFrontParams::MOVING_POLY) {
        record->smoothingType = FitFrontParams::MOVING_POLY;
        record->polyOrder = 2;
    }
    record->movingPolyRange = window >= 0 ? window : current;
    record->partialFit = true;
    record->partialExtTolerance = x;
}

void FlawFront::ClearPartialFit(FitParamList& fitParams, int front)
{
    if (FitFrontParams::FitData* record = FitDataToEdit(fitParams, front))
        record->partialFit = false;
}

} // namespace ZTools
