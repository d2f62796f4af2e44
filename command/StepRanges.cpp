/*
 * Checks the numbers given to a command against what the core holds and reports a misfit as a
 * parameter error that states the accepted range. Step, front and point checks read the crack
 * growth data, and the length check uses the box around the model's nodes. When the data needed
 * for a comparison is absent, the functions return without complaint and leave the matter to the
 * operation itself. Negative crack steps count back from the end, and callers are expected to
 * check the crack step before the numbers that depend on it.
 */
#include "command/StepRanges.h"

#include "base/String.h"
#include "command/CrackTractCommands.h"
#include "core/Z3DCore.h"
#include "femodel/FemModel.h"
#include "records/CrackGrowthData.h"
#include "records/LoadStepMap.h"

#include <algorithm>

using ZTools::String;

void RefuseUnlessCrackStep(ZCore::Z3DCore& core, const char* parameter, int step, bool fromEnd)
{
    const ZTools::CrackGrowthData* data = core.growthData.get();
    if (!data || data->steps.Count() == 0)
        return;
    const int steps = data->steps.Count();
    // With 4 steps and fromEnd set, -4 to 3 pass while -5 and 4 are refused. Without fromEnd the
    // lower limit is 0.
    if (step < steps && step >= (fromEnd ? -steps : 0))
        return;
    const String range = steps == 1 ? String("0") : String::Format("0 to %d", steps - 1);
    CommandParameterError(core, String::Format("%s=%d: the model has %d crack step%s; %s takes ", parameter, step,
                                               steps, steps == 1 ? "" : "s", parameter)
                                    + range + (fromEnd ? " (or -1 for the last)" : ""));
}

void RefuseUnlessLoadStep(ZCore::Z3DCore& core, const char* parameter, int loadStep, int crackStep)
{
    ZTools::CrackGrowthData* data = core.growthData.get();
    if (!data || data->steps.Count() == 0)
        return;
    const int steps = data->steps.Count();
    // With 4 steps, -1 becomes 3. The result is not compared with the number of steps here, so a
    // crack step written by the user should go through RefuseUnlessCrackStep first.
    const int step = crackStep < 0 ? steps + crackStep : crackStep;
    ZTools::LoadStepMap fallback;
    const int loadSteps = data->LoadStepMapOr(step, fallback).NumLoadSteps();
    // A count of zero or less gives no range to compare with, so nothing is refused. Otherwise
    // both ends are included: with 3 load steps, 1 and 3 pass and 4 is refused.
    if (loadSteps <= 0 || (loadStep >= 1 && loadStep <= loadSteps))
        return;
    const String range = loadSteps == 1 ? String("1") : String::Format("1 to %d", loadSteps);
    CommandParameterError(core, String::Format("%s=%d: the results have %d load step%s; %s takes ", parameter,
                                               loadStep, loadSteps, loadSteps == 1 ? "" : "s", parameter)
                                    + range);
}

namespace {

/// "0", "0 to 3": the indexes of `count` things counted from 0.
String IndexRange(int count)
{
    // Expects a count of at least 1, as 0 would read "0 to -1". Callers deal with an empty set
    // before they get here.
    return count == 1 ? String("0") : String::Format("0 to %d", count - 1);
}

/// The crack step an index names (negative: from the end), or null.
const ZTools::CrackStep* StepOf(const ZTools::CrackGrowthData* data, int crackStep)
{
    // Missing data counts as zero steps, so the range test below fails for any index and one null
    // result covers both cases.
    const int steps = data ? data->steps.Count() : 0;
    const int step = crackStep < 0 ? steps + crackStep : crackStep;
    return step >= 0 && step < steps ? &data->steps[step] : nullptr;
}

String StepName(int crackStep)
{
    return crackStep < 0 ? String("the last crack step") : String::Format("crack step %d", crackStep);
}

} // namespace

void RefuseUnlessFront(ZCore::Z3DCore& core, const char* parameter, int front, int crackStep)
{
    const ZTools::CrackStep* step = StepOf(core.growthData.get(), crackStep);
    // A null step means no growth data or a crack step outside it. Neither says anything about the
    // front, so the front is not blamed.
    if (!step)
        return;
    const int fronts = step->fronts.Count();
    // Of the negative numbers only -1 is accepted, however many fronts there are. With 2 fronts,
    // -1, 0 and 1 pass; with none, every number is refused and the message says "none".
    if (front < fronts && front >= -1 && fronts > 0)
        return;
    CommandParameterError(core, String::Format("%s=%d: ", parameter, front) + StepName(crackStep)
                                    + String::Format(" of the model has %d front%s; %s takes ", fronts,
                                                     fronts == 1 ? "" : "s", parameter)
                                    + (fronts == 0 ? String("none") : IndexRange(fronts) + " (or -1 for the last)"));
}

void RefuseUnlessFrontPoint(ZCore::Z3DCore& core, const char* parameter, int point, int crackStep, int front)
{
    const ZTools::CrackStep* step = StepOf(core.growthData.get(), crackStep);
    if (!step || step->fronts.Count() == 0)
        return;
    // A negative front counts from the end, so -1 with 3 fronts gives 2. A front still out of
    // range is left alone, because this check is about the point. The message shows the resolved
    // index, not the number written.
    const int index = front < 0 ? step->fronts.Count() + front : front;
    if (index < 0 || index >= step->fronts.Count())
        return;
    const int points = step->fronts[index].points.Count();
    if (point >= 0 && point < points)
        return;
    CommandParameterError(core, String::Format("%s=%d: front %d of ", parameter, point, index) + StepName(crackStep)
                                    + String::Format(" has %d point%s; %s takes ", points, points == 1 ? "" : "s",
                                                     parameter)
                                    + (points == 0 ? String("none") : IndexRange(points)));
}

void RefuseUnlessFrontsToMerge(ZCore::Z3DCore& core, const char* parameter, const ZTools::List<int>& fronts)
{
    const ZTools::CrackStep* step = StepOf(core.growthData.get(), -1);
    if (!step)
        return;
    const int held = step->fronts.Count();
    String written;
    bool named = true;
    int different = 0;
    // One pass gathers the list's text for the message, whether each number names a front held,
    // and how many distinct numbers there are. Only the first occurrence counts as distinct: [2,
    // 0, 2] gives 2, and [1, 1] gives 1 and is refused. An empty list gives 0 and is refused too.
    for (int i = 0; i < fronts.Count(); ++i) {
        written += String::Format(i > 0 ? ", %d" : "%d", fronts[i]);
        named = named && fronts[i] >= 0 && fronts[i] < held;
        bool repeated = false;
        for (int j = 0; j < i; ++j)
            repeated = repeated || fronts[j] == fronts[i];
        different += repeated ? 0 : 1;
    }
    if (named && different >= 2)
        return;
    const String merged = String::Format("%s=[", parameter) + written
                          + String::Format("]: a merge grows two fronts or more into one, and the model has %d "
                                           "front%s",
                                           held, held == 1 ? "" : "s");
    // With fewer than two fronts no list could be right, so the message speaks of the model
    // instead of offering a range to choose from.
    if (held < 2)
        CommandParameterError(core, merged + "; GrowMergeCrack takes a model of two fronts or more");
    CommandParameterError(core, merged + String::Format("; %s takes two different fronts or more from ", parameter)
                                    + IndexRange(held));
}

double ModelSize(const ZCore::Z3DCore& core)
{
    const ZTools::FemModel* model = core.femModel.get();
    if (!model)
        return 0.0;
    ZTools::Trivex low, high;
    bool any = false;
    for (auto entry : model->nodes) {
        const ZTools::Trivex& p = entry.value.position;
        // The first node sets both corners, so the box never includes an origin that is not a
        // node. Later nodes only widen it: nodes at (0, 0, 0) and (3, 4, 0) give a size of 5.
        low = any ? ZTools::Trivex(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)) : p;
        high = any ? ZTools::Trivex(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)) : p;
        any = true;
    }
    return any ? low.Distance(high) : 0.0;
}

void RefuseUnlessWithinModel(ZCore::Z3DCore& core, const char* parameter, double length)
{
    const double size = ModelSize(core);
    // A size of 0, from no model, no nodes or nodes all at one place, gives nothing to measure
    // against. Otherwise the limit itself is excluded: for a size of 5, 4.9 passes and 5 is
    // refused. A NaN length is refused as well, because its comparison is false.
    if (size <= 0.0 || length < size)
        return;
    CommandParameterError(core, String::Format("%s=%g: %s takes a number greater than 0 and less than the model's "
                                               "size (%g)",
                                               parameter, length, parameter, size));
}
