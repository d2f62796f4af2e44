/*
 * Pins down what each kind of load event answers for itself: its kind code, when it is complete,
 * which temperature it gives at a point, which load steps it uses and how outside steps are
 * numbered. Small builders make step lists and the K and temperature inputs, and tables of
 * factories give each case a fresh event. Temperatures from a file go through a process-wide
 * reader, replaced here by one that builds a cube in memory and counts its calls. Events load that
 * model on first use and keep it, so the order of queries and clones matters there.
 */
#include "growth/loading/LoadEventKinds.h"

#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "records/GrowthParams.h"
#include "records/LoadStepMap.h"
#include "records/tests/LogCapture.h"
#include "transforms/tests/MeshFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>
#include <string>
#include <vector>

using namespace ZTools;

namespace {

using StepItem = LoadStepList::LoadStepItem;

LoadStepList StepsOf(std::initializer_list<StepItem> items)
{
    LoadStepList list;
    for (const StepItem& item : items)
        list.items.Append(item);
    return list;
}

StepItem Step(int step, int subStep = LoadStepList::SUB_NONE)
{
    // With these factors an item passes its K on unchanged, so a sum over steps is the plain sum
    // of their K values.
    return StepItem(step, subStep, 1.0, 1.0, 0.0);
}

std::vector<int> Values(const List<int>& list)
{
    return std::vector<int>(list.begin(), list.end());
}

// Four load steps without sub-steps: result sets 0..3.
LoadStepMap FourSteps()
{
    LoadStepMap map;
    // Step n then refers to result set n - 1: Step(4) reads the fourth temperature.
    map.EnsureSteps(4);
    return map;
}

// The inputs of Temperature: K (k, 0, 0) per result set and a temperature per set.
struct PointInputs {
    PointInputs(std::initializer_list<double> kI, std::initializer_list<double> temperatureList)
        : map(FourSteps())
    {
        for (double k : kI)
            k_.Append(Trivex(k, 0, 0));
        for (double t : temperatureList)
            temperatures.Append(t);
        // kData points at members of this object, so a PointInputs must stay where it was built: a
        // copy would still read the K values and map of the first one.
        kData.kValues = &k_;
        kData.stepMap = &map;
    }

    double Of(LoadEvent& event)
    {
        // The point is fixed because the sources tested through here read the lists. The FILE
        // tests pass their own points.
        return event.Temperature(Trivex(0.5, 0.5, 0.5), kData, temperatures, map, params);
    }

    LoadStepMap map;
    PointLoadData kData;
    List<double> temperatures;
    GrowthParams params;

private:
    List<Trivex> k_;
};

} // namespace

TEST(LoadEventKinds, KindCodesAndIndices)
{
    struct Case {
        std::function<std::unique_ptr<LoadEvent>()> make;
        int kind;
        int index;
    };
    // The index is the position of the single bit in the code, 1 giving 0 and 1024 giving 10. A
    // plain LoadEvent has no bit and gets 1000000. Some classes share a code with another, such as
    // HCFSimpleCyclic with SimpleCyclic.
    const Case cases[] = {
        {[] { return std::make_unique<SimpleCyclic>(); }, 1, 0},
        {[] { return std::make_unique<HCFSimpleCyclic>(true); }, 1, 0},
        {[] { return std::make_unique<NonPropCyclic>(); }, 2, 1},
        {[] { return std::make_unique<TransientEvent>(); }, 4, 2},
        {[] { return std::make_unique<SpectrumEvent>(); }, 8, 3},
        {[] { return std::make_unique<HoldEvent>(); }, 16, 4},
        {[] { return std::make_unique<ScheduleEvent>(); }, 32, 5},
        {[] { return std::make_unique<DynamicPairEvent>(); }, 64, 6},
        {[] { return std::make_unique<LowCycleRevEvent>(); }, 128, 7},
        {[] { return std::make_unique<CAHighCycleEvent>(); }, 256, 8},
        {[] { return std::make_unique<RCHighCycleEvent>(); }, 512, 9},
        {[] { return std::make_unique<HCFResonanceBlossom>(true); }, 512, 9},
        {[] { return std::make_unique<MultiSpectraEvent>(); }, 1024, 10},
        {[] { return std::make_unique<LoadEvent>(); }, 0, 1000000},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<LoadEvent> event = c.make();
        SCOPED_TRACE(LoadEventKindName(c.kind));
        EXPECT_EQ(event->kind, c.kind);
        EXPECT_EQ(event->KindIndex(), c.index);
        // A clone is of the same class.
        EXPECT_EQ(event->Clone()->KindIndex(), c.index);
        // Needed besides the index: a class that shares its code could be cloned as the other
        // class and the index would still match.
        EXPECT_EQ(typeid(*event->Clone()), typeid(*event));
        // These three kinds belong in a dynamic pair, so the move checks below expect them to
        // refuse.
        const bool pairedOnly = c.kind == 128 || c.kind == 256 || c.kind == 512;
        EXPECT_EQ(event->IsCyclic(), c.kind != 16 && c.kind != 32 && c.kind != 0);
        // Events of a dynamic pair stay inside it.
        ScheduleEvent outer;
        // The event gets a parent schedule, a grandparent to move out to and a following schedule
        // to move into. Both moves have a destination, so the answer depends on the kind alone.
        outer.AppendChild(std::make_unique<ScheduleEvent>());
        outer.children[0]->AppendChild(c.make());
        outer.children[0]->AppendChild(std::make_unique<ScheduleEvent>());
        const LoadEvent& nested = *outer.children[0]->children[0];
        EXPECT_EQ(nested.CanMoveOut(), !pairedOnly);
        EXPECT_EQ(nested.CanMoveIntoNext(), !pairedOnly);
    }
}

TEST(LoadEventKinds, Completeness)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<LoadEvent>()> make;
        bool complete;
    };
    // A hold needs a case and a time other than 0; -1 means forever and counts as set.
    auto hold = [](double time, bool withCase) {
        auto event = std::make_unique<HoldEvent>();
        event->holdTime = time;
        if (withCase)
            event->holdCases = StepsOf({Step(1)});
        return event;
    };
    // A single case is enough when it takes all sub-steps. With one particular sub-step there is
    // just one point, so a second case is needed.
    auto transient = [](std::initializer_list<StepItem> cases) {
        auto event = std::make_unique<TransientEvent>();
        event->cases = StepsOf(cases);
        return event;
    };
    auto multi = [](int rows, int factors, int lists) {
        auto event = std::make_unique<MultiSpectraEvent>();
        // Each row is a time point with one factor per step list. Completeness takes at least two
        // rows and as many lists as factors: 2x3 needs 3 lists.
        for (int r = 0; r < rows; ++r)
            event->timePoints.Append(List<double>(std::vector<double>(factors, 1.0).data(), factors));
        for (int l = 0; l < lists; ++l)
            event->spectrumSteps.Append(StepsOf({Step(1)}));
        return event;
    };
    auto simple = [](bool withSteps) {
        auto event = std::make_unique<SimpleCyclic>();
        if (withSteps)
            event->kmax = StepsOf({Step(1)});
        return event;
    };
    // The factories run in the loop below while the helper lambdas they refer to are still in
    // scope.
    const Case cases[] = {
        {"hold, new", [&] { return hold(0.0, false); }, false},
        {"hold, time 0", [&] { return hold(0.0, true); }, false},
        {"hold, forever", [&] { return hold(-1.0, true); }, true},
        {"hold, 2.5", [&] { return hold(2.5, true); }, true},
        {"transient, one case ALL", [&] { return transient({Step(2, LoadStepList::SUB_ALL)}); }, true},
        {"transient, one case 3", [&] { return transient({Step(2, 3)}); }, false},
        {"transient, two cases", [&] { return transient({Step(2, 3), Step(1)}); }, true},
        {"transient, none", [&] { return transient({}); }, false},
        {"multi, one row", [&] { return multi(1, 3, 3); }, false},
        {"multi, 2x3 with 3 lists", [&] { return multi(2, 3, 3); }, true},
        {"multi, 2x3 with 2 lists", [&] { return multi(2, 3, 2); }, false},
        {"simple", [&] { return simple(true); }, true},
        {"simple, no kmax", [&] { return simple(false); }, false},
        {"simple, static part without cases",
         [&] {
             // Starting from a complete cycle shows that switching on the static part is what adds
             // the demand for static cases.
             auto event = simple(true);
             event->hasStatic = true;
             return event;
         },
         false},
        {"simple, hold part without cases",
         [&] {
             // The time is set so that the missing hold cases are the only thing that can fail.
             auto event = simple(true);
             event->hasHold = true;
             event->holdTime = 1.0;
             return event;
         },
         false},
        {"dynamic pair, one simple child",
         [&] {
             // The child is complete by itself, so the pair fails for having just one of this
             // kind.
             auto pair = std::make_unique<DynamicPairEvent>();
             pair->AppendChild(simple(true));
             return pair;
         },
         false},
        {"dynamic pair, one multi child",
         [&] {
             // A multi-spectra event is accepted as the only child, unlike the simple cycle above.
             auto pair = std::make_unique<DynamicPairEvent>();
             pair->AppendChild(multi(2, 1, 1));
             return pair;
         },
         true},
        {"dynamic pair, incomplete child",
         [&] {
             // The number of children is no longer the obstacle: the second one lacks kmax.
             auto pair = std::make_unique<DynamicPairEvent>();
             pair->AppendChild(simple(true));
             pair->AppendChild(simple(false));
             return pair;
         },
         false},
        {"dynamic pair, empty", [] { return std::make_unique<DynamicPairEvent>(); }, false},
        {"blossom, steps unset",
         [] {
             // This kind is judged by its four values; its load steps may stay unset.
             auto event = std::make_unique<RCHighCycleEvent>();
             event->frequency = event->radialAcc = event->engineOrder = event->critDampRat = 1.0;
             return event;
         },
         true},
        {"blossom, no damping",
         [] {
             // Just the damping ratio is left at its initial value, and that is enough to fail.
             auto event = std::make_unique<RCHighCycleEvent>();
             event->frequency = event->radialAcc = event->engineOrder = 1.0;
             return event;
         },
         false},
        {"constant amplitude, kvib step 0",
         [] {
             // Step 0 does not count as a chosen step, even with kstat set.
             auto event = std::make_unique<CAHighCycleEvent>();
             event->kstat.step = 1;
             event->kvib.step = 0;
             return event;
         },
         false},
        {"constant amplitude",
         [] {
             auto event = std::make_unique<CAHighCycleEvent>();
             event->kstat.step = 1;
             event->kvib.step = 2;
             return event;
         },
         true},
        {"reversal", [] {
             auto event = std::make_unique<LowCycleRevEvent>();
             event->k.step = 3;
             return event;
         },
         true},
        {"reversal, unset", [] { return std::make_unique<LowCycleRevEvent>(); }, false},
        {"spectrum, new", [] { return std::make_unique<SpectrumEvent>(); }, false},
        {"spectrum, steps and ranges",
         [] {
             auto event = std::make_unique<SpectrumEvent>();
             // A new event already has one spectrum and one step list, so index 0 exists. Both
             // must be filled: the list with steps and the spectrum with ranges.
             event->spectrumSteps[0] = StepsOf({Step(1)});
             event->spectra[0].ranges.AppendDefault();
             return event;
         },
         true},
    };
    for (const Case& c : cases) {
        // Names the failing row, since every row fails on the same line.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.make()->IsComplete(), c.complete);
    }
}

TEST(LoadEventKinds, Temperatures)
{
    // The two 9s are a tie for the highest K and the lowest is last, so the results show which set
    // was picked: 30 is the first of the tie and 50 the lowest.
    PointInputs point({5, 9, 9, 2}, {20, 30, 40, 50});

    TransientEvent transient;
    transient.cases = StepsOf({Step(4)});
    struct Case {
        int source;
        double expected;
    };
    // INTERPOLATE weights the temperature at the highest K with the parameter and the one at the
    // lowest with the rest: 0.25 * 30 + 0.75 * 50 = 45. NO_TEMP gives 0, while T_AT_HOLD gives
    // -1000, the value for no temperature.
    for (const Case& c : {Case{LoadEvent::T_AT_KMAX, 30}, Case{LoadEvent::T_AT_KMIN, 50},
                          Case{LoadEvent::INTERPOLATE, 0.75 * 50 + 0.25 * 30}, Case{LoadEvent::NO_TEMP, 0},
                          Case{LoadEvent::CONSTANT, 7.5}, Case{LoadEvent::T_AT_HOLD, -1000}}) {
        SCOPED_TRACE(c.source);
        transient.tempSource = c.source;
        transient.constTemp = 7.5;
        transient.interpParam = 0.25;
        EXPECT_EQ(point.Of(transient), c.expected);
    }
    // The highest K at result set 0.
    PointInputs first({9, 5, 9, 2}, {20, 30, 40, 50});
    transient.tempSource = LoadEvent::T_AT_KMAX;
    // The search covers the history from the first result set, although the event names just step
    // 4.
    EXPECT_EQ(first.Of(transient), 20.0);
    // A result set without temperature gives 0.
    PointInputs fewer({5, 9, 9, 2}, {20, 30, 40});
    transient.tempSource = LoadEvent::T_AT_KMIN;
    EXPECT_EQ(fewer.Of(transient), 0.0);

    // A simple cycle answers both K-tied sources from kmax.
    SimpleCyclic simple;
    simple.kmax = StepsOf({Step(2), Step(3)});
    simple.tempSource = LoadEvent::T_AT_KMIN;
    // The mean of 30 and 40, from steps 2 and 3.
    EXPECT_EQ(point.Of(simple), 35.0);
    simple.tempSource = LoadEvent::T_AT_KMAX;
    EXPECT_EQ(point.Of(simple), 35.0);

    NonPropCyclic nonProp;
    nonProp.kmax = StepsOf({Step(1)});
    nonProp.kmin = StepsOf({Step(4)});
    nonProp.tempSource = LoadEvent::INTERPOLATE;
    nonProp.interpParam = 0.5;
    // Both ends have their own list here: step 1 gives 20 and step 4 gives 50, and halfway between
    // is 35.
    EXPECT_EQ(point.Of(nonProp), 35.0);

    SpectrumEvent spectrum;
    spectrum.spectrumSteps[0] = StepsOf({Step(2)});
    spectrum.spectrumSteps.Append(StepsOf({Step(4)}));
    // A step list counts only when there is a spectrum with the same index, so the second list
    // needs a second spectrum.
    spectrum.spectra.AppendDefault();
    spectrum.tempSource = LoadEvent::T_AT_KMAX;
    // 50 belongs to step 4, where K is 2, and 30 to step 2, where K is 9. K therefore does not
    // choose between the lists of a spectrum.
    EXPECT_EQ(point.Of(spectrum), 50.0);
    spectrum.tempSource = LoadEvent::T_AT_KMIN;
    EXPECT_EQ(point.Of(spectrum), 30.0);
    spectrum.spectra.RemoveLast();   // only the first list counts now
    EXPECT_EQ(point.Of(spectrum), 30.0);

    MultiSpectraEvent multi;
    for (int source : {1, 3, 6}) {
        multi.tempSource = source;
        multi.constTemp = 99;
        // The constant of 99 is set to show that it is not used: this kind gives 0 for each of
        // these sources.
        EXPECT_EQ(point.Of(multi), 0.0);
    }

    // Inside a dynamic pair the parent's source decides.
    DynamicPairEvent pair;
    auto reversal = std::make_unique<LowCycleRevEvent>();
    reversal->k = Step(3);
    reversal->tempSource = LoadEvent::CONSTANT;
    reversal->constTemp = 12.0;
    // The reference stays good after the move, because only ownership passes to the pair.
    LoadEvent& paired = *reversal;
    pair.AppendChild(std::move(reversal));
    pair.tempSource = LoadEvent::T_AT_KMAX;
    // The event's own CONSTANT source would give 12; the pair's choice wins and reads step 3.
    EXPECT_EQ(point.Of(paired), 40.0);
    pair.tempSource = LoadEvent::NO_TEMP;
    EXPECT_EQ(point.Of(paired), 0.0);
    pair.tempSource = LoadEvent::T_AT_HOLD;
    // With this source on the pair, the event falls back on its own, which is the constant.
    EXPECT_EQ(point.Of(paired), 12.0);
    pair.tempSource = LoadEvent::INTERPOLATE;
    // Left to the end, since the list is shared by all queries on this point. Without temperatures
    // the result is 0, not an index past the end.
    point.temperatures.Clear();
    EXPECT_EQ(point.Of(paired), 0.0);
}

TEST(LoadEventKinds, LoadStepSetsAndClearing)
{
    NonPropCyclic nonProp;
    nonProp.kmax = StepsOf({Step(3), Step(3, 2)});
    nonProp.kmin = StepsOf({Step(3, 2)});
    Dict<int, List<int>> set = nonProp.LoadStepSet();
    ASSERT_EQ(set.Count(), 1);
    // The item without a sub-step adds nothing to a step that is already there, and sub-step 2 is
    // kept once though both lists name it.
    EXPECT_EQ(Values(set.Get(3)), std::vector<int>{2});

    SimpleCyclic alone;
    alone.kmax = StepsOf({Step(4)});
    set = alone.LoadStepSet();
    ASSERT_TRUE(set.Contains(4));
    // Used alone, such an item still records its step, with an empty list of sub-steps.
    EXPECT_EQ(set.Get(4).Count(), 0);

    // Hold, then static cases, then the kind's own; mission steps are left out.
    CAHighCycleEvent vibration;
    vibration.holdCases = StepsOf({Step(1, 5)});
    vibration.staticCases = StepsOf({Step(1, 3)});
    vibration.missionSteps = StepsOf({Step(9)});
    vibration.kstat = Step(1, 5);
    vibration.kvib = Step(2, 1);
    set = vibration.LoadStepSet();
    EXPECT_EQ(set.Count(), 2);
    // Sub-steps keep the order in which they were met and are not sorted: 5 from the hold, then 3
    // from the static cases. The 5 of kstat is already present.
    EXPECT_EQ(Values(set.Get(1)), (std::vector<int>{5, 3}));
    EXPECT_EQ(Values(set.Get(2)), std::vector<int>{1});

    vibration.ClearLoadSteps();
    EXPECT_EQ(vibration.holdCases.items.Count(), 0);
    EXPECT_EQ(vibration.staticCases.items.Count(), 0);
    // Clearing leaves the mission steps and the single items kstat and kvib alone.
    EXPECT_EQ(vibration.missionSteps.items.Count(), 1);
    EXPECT_EQ(vibration.kstat.step, 1);

    SpectrumEvent spectrum;
    spectrum.spectrumSteps[0] = StepsOf({Step(1)});
    spectrum.spectrumSteps.Append(StepsOf({Step(2)}));
    spectrum.ClearLoadSteps();
    // The lists are emptied but not removed, so their number still matches what it was.
    ASSERT_EQ(spectrum.spectrumSteps.Count(), 2);
    EXPECT_EQ(spectrum.spectrumSteps[1].items.Count(), 0);
}

TEST(LoadEventKinds, SpectrumCyclesPerPass)
{
    SpectrumEvent spectrum;
    spectrum.spectra[0].ranges.AppendDefault();
    spectrum.spectra[0].numCycles = 5;
    spectrum.spectra[0].multiCount = true;
    spectrum.spectra.AppendDefault();
    spectrum.spectra[1].numCycles = 7;
    spectrum.ComputeCyclesPerPass();
    // The 7 of the second spectrum is neither added to the 5 nor preferred to it.
    EXPECT_EQ(spectrum.cyclesPerPass, 5);
    EXPECT_EQ(spectrum.numCycles, 5);
    // The count is kept even when the spectra change.
    spectrum.spectra[0].numCycles = 9;
    EXPECT_EQ(spectrum.NumLoadPoints(), 5);

    MultiSpectraEvent multi;
    multi.timePoints.AppendDefault();
    multi.timePoints.AppendDefault();
    multi.ComputeCyclesPerPass();
    // One cycle per time point: the rows are empty, so it is their number that counts.
    EXPECT_EQ(multi.cyclesPerPass, 2);
    // A hold has no load points, yet the schedule iterator still visits it once per pass.
    EXPECT_EQ(HoldEvent().NumLoadPoints(), 0);
}

TEST(LoadEventKinds, OutsideSteps)
{
    NonPropCyclic nonProp;
    StepItem outside = Step(-1);
    outside.modelFile = "m.cdb";
    nonProp.kmax = StepsOf({outside});
    nonProp.kmin = StepsOf({Step(-2), Step(1)});   // two items: no outside step record
    nonProp.holdCases = StepsOf({Step(-4)});
    List<ExternalStepRef> steps;
    nonProp.CollectExternalSteps(steps);
    // The hold list is read before kmax. The -2 in kmin gives no record because that list has two
    // items.
    ASSERT_EQ(steps.Count(), 2);
    EXPECT_EQ(steps[0].step, -4);
    EXPECT_EQ(steps[1].step, -1);
    EXPECT_STREQ(steps[1].modelFile, "m.cdb");

    // Numbered in the order hold, static, mission, own lists.
    Trivex k(1, 0, 0);
    List<Trivex> kValues{k, k * 2.0, k * 3.0};
    LoadStepMap map;
    map.EnsureSteps(3);
    // Anything kept from this call has to be dropped once the steps are renumbered, which the last
    // sum checks: steps 2 and 1 must then give 2k + k = 3k.
    nonProp.kmin.SumKAt(kValues, map);   // resolved before numbering
    int position = 0;
    // `position` is the index of the next number to hand out and moves on with each one used. All
    // three negative items take a number, including the -2 that was not collected; the step 1
    // beside it stays as it is.
    nonProp.AssignExternalSteps(List<int>{3, 1, 2}, position);
    EXPECT_EQ(position, 3);
    EXPECT_EQ(nonProp.holdCases.items[0].step, 3);
    EXPECT_EQ(nonProp.kmax.items[0].step, 1);
    EXPECT_EQ(nonProp.kmin.items[0].step, 2);
    EXPECT_EQ(nonProp.kmin.SumKAt(kValues, map), Trivex(3, 0, 0));

    // The reversal's own item takes the next number whatever its sign.
    LowCycleRevEvent reversal;
    reversal.k = Step(5);
    position = 1;
    reversal.AssignExternalSteps(List<int>{7, 8}, position);
    // Numbering started at index 1, so the item gets 8 although its step 5 is positive.
    EXPECT_EQ(reversal.k.step, 8);
    EXPECT_EQ(position, 2);
}

namespace {

// A temperature model for source FILE: one hexahedron over the unit cube with
// T = 100 + 10 x at step (1, 1); or nothing when the files "cannot be read".
bool gTemperatureFilesReadable = true;
// Counts attempts, so a test can tell a kept model from one that was read again. Each block that
// uses it starts from 0.
int gTemperatureReads = 0;

bool ReadCubeTemperatures(int solver, const String& modelFile, const String& resultsFile,
                          std::unique_ptr<FemModel>& model, std::unique_ptr<FemResults>& results)
{
    // Counted before the checks, so that a failed read shows up too.
    ++gTemperatureReads;
    // Refusing other arguments proves that the event passes on its own solver and file names.
    if (!gTemperatureFilesReadable || solver != 2 || modelFile != "cube.cdb" || resultsFile != "cube.rst")
        return false;
    model = std::make_unique<FemModel>();
    MeshFixtures::MeshBuilder(*model).AddBlock(7, 1, 1, 1, Trivex(0, 0, 0), 1.0);
    results = std::make_unique<FemResults>();
    // The field is linear in x, which the element reproduces between its nodes: x = 0.25 gives
    // 102.5. The results id is the step and sub-step that FileSourceEvent asks for.
    for (const auto& entry : model->nodes)
        results->AddValue(entry.key, 0, FemResults::Temperature, 100 + 10 * entry.value.position.x, ResultsId{1, 1});
    return true;
}

std::unique_ptr<SimpleCyclic> FileSourceEvent()
{
    auto event = std::make_unique<SimpleCyclic>();
    event->tempSource = LoadEvent::FILE;
    event->tempSolver = 2;
    event->tempMeshFile = "cube.cdb";
    event->tempResultsFile = "cube.rst";
    event->tempLoadStep = 1;
    event->tempSubStep = 1;
    return event;
}

} // namespace

TEST(LoadEventKinds, FileTemperatures)
{
    // The list holds a temperature of 20, so an event that fell back on it would be noticed.
    PointInputs point({1}, {20});
    LoadStepMap& map = point.map;
    auto at = [&](LoadEvent& event, const Trivex& where) {
        return event.Temperature(where, point.kData, point.temperatures, map, point.params);
    };

    // No reader installed: no temperature, one warning for the event.
    LoadEvent::InstallTemperatureReader(nullptr);
    {
        LogCapture log;
        auto event = FileSourceEvent();
        EXPECT_EQ(at(*event, Trivex(0.5, 0.5, 0.5)), -1000.0);
        EXPECT_EQ(at(*event, Trivex(0.5, 0.5, 0.5)), -1000.0);
        // Two queries, one message: the event remembers that it has warned. Each block makes a new
        // event for that reason.
        EXPECT_EQ(log.messages.size(), 1u);
    }

    LoadEvent::InstallTemperatureReader(ReadCubeTemperatures);
    gTemperatureFilesReadable = false;
    gTemperatureReads = 0;
    {
        LogCapture log;
        auto event = FileSourceEvent();
        EXPECT_EQ(at(*event, Trivex(0.5, 0.5, 0.5)), -1000.0);
        EXPECT_EQ(at(*event, Trivex(0.2, 0.5, 0.5)), -1000.0);
        EXPECT_EQ(log.messages.size(), 1u);
        // A failed read is remembered as well: the second query, at another point, does not try
        // the files again.
        EXPECT_EQ(gTemperatureReads, 1);
    }

    gTemperatureFilesReadable = true;
    gTemperatureReads = 0;
    {
        LogCapture log;
        auto event = FileSourceEvent();
        // Cloned while nothing is loaded, so it has no model to share and must read its own later.
        const std::unique_ptr<LoadEvent> before = event->Clone();
        EXPECT_NEAR(at(*event, Trivex(0.5, 0.5, 0.5)), 105.0, 1e-9);
        EXPECT_NEAR(at(*event, Trivex(0.25, 0.5, 0.5)), 102.5, 1e-9);
        // The first query loaded the model and the second used it again.
        EXPECT_EQ(gTemperatureReads, 1);
        // A copy made after the first query shares the loaded model.
        const std::unique_ptr<LoadEvent> after = event->Clone();
        EXPECT_EQ(after->tempMeshTools, event->tempMeshTools);
        EXPECT_NEAR(at(*after, Trivex(1.0, 0.0, 0.0)), 110.0, 1e-9);
        EXPECT_EQ(gTemperatureReads, 1);
        // One made before loads on its own.
        EXPECT_FALSE(before->tempMeshTools);
        EXPECT_NEAR(at(*before, Trivex(0.0, 0.0, 0.0)), 100.0, 1e-9);
        EXPECT_EQ(gTemperatureReads, 2);
        // The event goes before its copy: the copy's model stays.
        event.reset();
        EXPECT_NEAR(at(*after, Trivex(0.5, 0.5, 0.5)), 105.0, 1e-9);
        // No message so far, so the single one counted below comes from the two far points.
        EXPECT_TRUE(log.messages.empty());
        // Far outside the temperature model: no temperature, one warning.
        EXPECT_EQ(at(*after, Trivex(50, 50, 50)), -1000.0);
        EXPECT_EQ(at(*after, Trivex(-50, 50, 50)), -1000.0);
        EXPECT_EQ(log.messages.size(), 1u);
    }
    // Leaves no reader behind for tests that run later.
    LoadEvent::InstallTemperatureReader(nullptr);
}

TEST(LoadEventKinds, SpectrumCountKeepsTheFirstSpectraAndAtLeastOne)
{
    SpectrumEvent event;
    // Spectra and step lists are resized together, as they are matched by index.
    event.SetNumSpectra(3);
    ASSERT_EQ(event.spectra.Count(), 3);
    ASSERT_EQ(event.spectrumSteps.Count(), 3);
    event.spectra[0].label = String("first");
    event.spectrumSteps[1].items.Append(StepItem(2, LoadStepList::SUB_NONE, 1.0, 1.0, 0.0));
    // Shrinking drops entries from the end; what the first two hold is untouched.
    event.SetNumSpectra(2);
    ASSERT_EQ(event.spectra.Count(), 2);
    EXPECT_STREQ(event.spectra[0].label.CStr(), "first");
    EXPECT_EQ(event.spectrumSteps[1].items.Count(), 1);
    // Zero and negative counts change nothing: the event keeps its 2 spectra and is not cut down
    // to 1.
    for (int count : {0, -4}) {
        event.SetNumSpectra(count);
        EXPECT_EQ(event.spectra.Count(), 2);
        EXPECT_EQ(event.spectrumSteps.Count(), 2);
    }
}
