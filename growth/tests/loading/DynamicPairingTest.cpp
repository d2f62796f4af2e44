/*
 * Checks how a DynamicPairEvent combines its child events into new cycles, kept in pairEvents.
 * Helpers build K values, a load-step map and child events, then run PairEvents directly or
 * through a FatigueLoadSchedule. The tests look at the result by casting the new events to their
 * concrete types, by generating their cycles and comparing K ranges, and by reading the dump
 * files. Pairing also appends temperatures for the new events to the caller's lists, so those
 * lists are checked along with the event indices that point into them.
 */
#include "growth/rates/GrowthModels.h"
#include "growth/loading/EventCycle.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEventKinds.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/LoadStepMap.h"
#include "records/tests/LogCapture.h"

#include "base/tests/TestFiles.h"
#include "growth/tests/GrowthTestEquation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

using namespace ZTools;

namespace {

using PairStepItem = LoadStepList::LoadStepItem;

// Names a load step without a sub-step and with unit scale, so the K stored for that step enters
// unchanged; the expected scale of 1.0 on the vibration's copy comes from here.
PairStepItem PairStep(int step)
{
    return PairStepItem(step, LoadStepList::SUB_NONE, 1.0, 1.0, 0.0);
}

// A front point with K (1, 0, 0) on load steps 1 to 3 and two event temperatures.
struct PairingPoint {
    // data points at this object's own map and K list, so a copied or moved PairingPoint would
    // still refer to the old object's members; the helpers take it by reference for that reason.
    PairingPoint()
    {
        map.EnsureSteps(3);
        // Position i of the K list belongs to load step i + 1.
        for (int i = 0; i < 3; ++i)
            k_.Append(Trivex(1, 0, 0));
        data.kValues = &k_;
        data.stepMap = &map;
        temperatures.current = List<double>{100.0, 200.0};
    }

    LoadStepMap map;
    PointLoadData data;
    EventTemperatures temperatures;
    GrowthParams params;

private:
    List<Trivex> k_;
};

// A reversal at level 1 (step 1), then a constant-amplitude vibration of 1
// (step 3) about a static 1 (step 2): from 0 to 2.
std::unique_ptr<DynamicPairEvent> ReversalAndVibration()
{
    auto pair = std::make_unique<DynamicPairEvent>();
    auto reversal = std::make_unique<LowCycleRevEvent>();
    reversal->k = PairStep(1);
    // Index 0 selects 100 from the PairingPoint temperatures, and the vibration's index 1 selects
    // 200, so a test can tell from a temperature which child it came from.
    reversal->tempIndex = 0;
    auto vibration = std::make_unique<CAHighCycleEvent>();
    vibration->kstat = PairStep(2);
    vibration->kvib = PairStep(3);
    vibration->tempIndex = 1;
    // The order matters: later code takes children[0] to be the reversal and children[1] to be the
    // vibration.
    pair->AppendChild(std::move(reversal));
    pair->AppendChild(std::move(vibration));
    return pair;
}

// The two temperature lists as pairing leaves them, with the entries it added for new events.
struct Paired {
    List<double> current;
    List<double> next;
};

// Takes the temperature lists by value and lets PairEvents change the copies in the result, so
// each call starts from exactly the lists its caller wrote. The new events themselves stay in the
// event passed in, and the plot lists are dropped.
Paired PairAt(DynamicPairEvent& event, PairingPoint& point, int dumpIndex = 0, bool dumps = false,
            List<double> current = List<double>(), List<double> next = List<double>())
{
    Paired out{current, next};
    List<List<double>> sequencePlot;
    List<List<double>> pairPlot;
    event.PairEvents(dumpIndex, 0.0, &point.data, &point.temperatures, &point.params, out.current, out.next, false,
                     sequencePlot, pairPlot, dumps);
    return out;
}

// Generates the event's cycle at the point and returns its K range, which checks the load steps
// and scales together instead of field by field.
double CycleRange(LoadEvent& event, PairingPoint& point)
{
    EventCycle cycle;
    event.GenerateCycles(cycle, 0.0, point.data, point.temperatures, 0, point.params);
    return cycle.keqMax - cycle.keqMin;
}

// The vibration runs from 1 - 1 = 0 to 1 + 1 = 2, and the reversal sits at 1. Pairing therefore
// gives the vibration's own cycle, 0 to 2 with range 2, and a mixed cycle from the reversal's 1 up
// to the vibration's 2 with range 1.
void ExpectCopyAndMixedCycle(DynamicPairEvent& pair, PairingPoint& point)
{
    ASSERT_EQ(pair.pairEvents.Count(), 2);
    // The cast is unchecked, so the vibration has to be the second child in each pair passed in.
    const auto& vibration = static_cast<const CAHighCycleEvent&>(*pair.children[1]);

    auto* copy = dynamic_cast<HCFSimpleCyclic*>(pair.pairEvents[0].get());
    ASSERT_NE(copy, nullptr);
    // A ratio of -1 makes the minimum the negative of the maximum: the amplitude 1 swings from -1
    // to 1, and the static case shifts that to 0 to 2.
    EXPECT_EQ(copy->r, -1.0);
    EXPECT_STREQ(copy->partName.CStr(), "HCF");
    EXPECT_EQ(copy->tempSource, LoadEvent::T_AT_KMAX);
    EXPECT_TRUE(copy->reverseSense);
    EXPECT_TRUE(copy->hasStatic);
    ASSERT_EQ(copy->staticCases.items.Count(), 1);
    EXPECT_EQ(copy->staticCases.items[0].step, vibration.kstat.step);
    ASSERT_EQ(copy->kmax.items.Count(), 1);
    EXPECT_EQ(copy->kmax.items[0].step, 3);
    EXPECT_EQ(copy->kmax.items[0].scale, 1.0);
    EXPECT_EQ(CycleRange(*copy, point), 2.0);

    auto* mixed = dynamic_cast<NonPropCyclic*>(pair.pairEvents[1].get());
    ASSERT_NE(mixed, nullptr);
    EXPECT_EQ(mixed->repeatCount, 1);
    // The maximum sums static step 2 and vibration step 3, 1 + 1 = 2, while the minimum is the
    // reversal's step 1 alone. Only the maximum is thus marked as paired, and its origin names the
    // two steps it was put together from.
    ASSERT_EQ(mixed->kmax.items.Count(), 2);
    EXPECT_EQ(mixed->kmax.items[0].step, 2);
    EXPECT_EQ(mixed->kmax.items[1].step, 3);
    ASSERT_EQ(mixed->kmin.items.Count(), 1);
    EXPECT_EQ(mixed->kmin.items[0].step, 1);
    EXPECT_TRUE(mixed->kmaxPaired);
    EXPECT_FALSE(mixed->kminPaired);
    EXPECT_EQ(mixed->kmaxOrigin.vibrationStep, 3);
    EXPECT_EQ(mixed->kmaxOrigin.staticStep, 2);
    EXPECT_EQ(CycleRange(*mixed, point), 1.0);
}

// A file that cannot be opened gives empty text, so a missing dump shows up as a failed comparison
// and not as an exception.
std::string DumpText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the test in a fresh directory, since the dump files go to the current one.
class InFreshDirectory : public ScratchDirectory {
public:
    // Returns bare file names in a set, which makes the comparison independent of the order in
    // which the directory lists them.
    std::set<std::string> Files() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path))
            names.insert(entry.path().filename().string());
        return names;
    }
};

} // namespace

TEST(DynamicPairing, TotalPairsVibrationWithReversal)
{
    PairingPoint point;
    auto pair = ReversalAndVibration();
    PairAt(*pair, point);
    ExpectCopyAndMixedCycle(*pair, point);
    // Made by pairing: ids from the auxiliary counter.
    EXPECT_NE(pair->pairEvents[0]->eventId, pair->pairEvents[1]->eventId);

    // Pairing again replaces the events.
    PairAt(*pair, point);
    EXPECT_EQ(pair->pairEvents.Count(), 2);
}

TEST(DynamicPairing, SimplifiedCountsReversalsOnly)
{
    PairingPoint point;
    // For one reversal and one vibration this algorithm has to give the same two events as the
    // default one.
    point.params.pairingAlgorithm = GrowthParams::PairingAlgorithmFromName("SIMPLIFIED");
    auto pair = ReversalAndVibration();
    PairAt(*pair, point);
    ExpectCopyAndMixedCycle(*pair, point);

    // Without reversals only the copies of the vibrations remain.
    auto second = std::make_unique<CAHighCycleEvent>();
    second->kstat = PairStep(1);
    second->kvib = PairStep(3);
    pair->children[0] = std::move(second);
    // The child is assigned straight into the list instead of going through AppendChild, so its
    // parent has to be set by hand.
    pair->children[0]->parent = pair.get();
    PairAt(*pair, point);
    // Two vibrations and no reversal leave one copy for each vibration and no mixed cycle.
    ASSERT_EQ(pair->pairEvents.Count(), 2);
    EXPECT_NE(dynamic_cast<HCFSimpleCyclic*>(pair->pairEvents[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<HCFSimpleCyclic*>(pair->pairEvents[1].get()), nullptr);
}

TEST(DynamicPairing, NeedsTwoChildren)
{
    PairingPoint point;
    auto pair = ReversalAndVibration();
    // This first pairing fills pairEvents, so the count of 0 further down proves that a refused
    // pairing also clears the earlier result.
    PairAt(*pair, point);
    pair->children.RemoveAt(0);
    LogCapture log;
    PairAt(*pair, point);
    EXPECT_EQ(pair->pairEvents.Count(), 0);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0], "Two or more load events are required for dynamic pairing");
}

TEST(DynamicPairing, TemperaturesOfNewEvents)
{
    PairingPoint point;
    auto pair = ReversalAndVibration();

    // Without has_temp the events keep the index of their maximum source.
    Paired out = PairAt(*pair, point, 0, false, {100.0, 200.0});
    // The lists keep their two entries. Both new cycles have their maximum from the vibration,
    // hence index 1 twice.
    EXPECT_EQ(out.current.Count(), 2);
    EXPECT_EQ(pair->pairEvents[0]->tempIndex, 1);
    EXPECT_EQ(pair->pairEvents[1]->tempIndex, 1);

    // CONSTANT: one entry per new event; the next list grows only when it held values.
    pair->hasTemp = true;
    pair->tempSource = LoadEvent::CONSTANT;
    pair->constTemp = 350.0;
    out = PairAt(*pair, point, 0, false, {100.0, 200.0});
    // The children already use entries 0 and 1, so the new events get 2 and 3 in the order they
    // were made.
    EXPECT_EQ(pair->pairEvents[0]->tempIndex, 2);
    EXPECT_EQ(pair->pairEvents[1]->tempIndex, 3);
    EXPECT_EQ(out.current[2], 350.0);
    EXPECT_EQ(out.current[3], 350.0);
    EXPECT_EQ(out.next.Count(), 0);

    // T_AT_KMIN: the copy's minimum is the vibration, the mixed cycle's the reversal.
    pair->tempSource = LoadEvent::T_AT_KMIN;
    point.temperatures.interpolate = true;
    // With values in both lists, each new event adds to both at the same index: 200 and 210 for
    // the copy, 100 and 110 for the mixed cycle.
    point.temperatures.next = List<double>{110.0, 210.0};
    out = PairAt(*pair, point, 0, false, {100.0, 200.0}, {110.0, 210.0});
    EXPECT_EQ(out.current[2], 200.0);
    EXPECT_EQ(out.current[3], 100.0);
    EXPECT_EQ(out.next[2], 210.0);
    EXPECT_EQ(out.next[3], 110.0);

    // INTERPOLATE between the minimum's and the maximum's temperature.
    pair->tempSource = LoadEvent::INTERPOLATE;
    pair->interpParam = 0.25;
    out = PairAt(*pair, point, 0, false, {100.0, 200.0});
    // The mixed cycle goes from the reversal's 100 to the vibration's 200, so a parameter of 0.25
    // gives 100 + 0.25 * 100 = 125; 0 would be the minimum's end.
    EXPECT_EQ(out.current[3], 125.0);
}

TEST(DynamicPairing, DumpFiles)
{
    InFreshDirectory directory;
    PairingPoint point;
    auto pair = ReversalAndVibration();

    PairAt(*pair, point, 7, true);
    // The reversal takes one point and the vibration two, both at its mean level 1. The icon line
    // carries its start and end positions, 1 and 2, and its lowest and highest level, 0 and 2.
    EXPECT_EQ(DumpText("pairs_input_7.xyp"), "xlabel: load sequence\n"
                                             "ylabel: $K_{eq}\n"
                                             "0 1\n"
                                             "1 1\n"
                                             "2 1\n"
                                             "block_icon: 1 2 0 2\n");
    // Each pair is drawn as minimum, maximum, minimum: 0 2 0 for the copy and 1 2 1 for the mixed
    // cycle, with positions counting on across the pairs.
    EXPECT_EQ(DumpText("pairs_output_7.xyp"), "xlabel: cycle pairs\n"
                                              "ylabel: $K_{eq}\n"
                                              "color: 0x0000AA\n0 0\n1 2\n2 0\nend:\n"
                                              "color: 0x0000AA\n3 1\n4 2\n5 1\nend:\n");
    EXPECT_EQ(directory.Files(), (std::set<std::string>{"pairs_input_7.xyp", "pairs_cleaned_7.xyp",
                                                        "pairs_augmented_7.xyp", "pairs_output_7.xyp"}));
    // The augmented sequence starts and ends at the highest level, 2. In between come two dips to
    // the vibration's 0 and one to the reversal's 1.
    EXPECT_EQ(DumpText("pairs_augmented_7.xyp"), "xlabel: augmented load sequence\n"
                                                 "ylabel: $K_{eq}\n"
                                                 "0 2\n1 0\n2 2\n3 0\n4 2\n5 1\n6 2\n");

    // Files() has finished listing before the loop begins, so deleting does not disturb a
    // directory walk. Clearing the directory lets the next check see just what the second run
    // writes.
    for (const auto& name : directory.Files())
        std::filesystem::remove(name);
    // A negative index leaves out the dumps of the intermediate sequences and still writes the
    // resulting pairs.
    PairAt(*pair, point, -1, true);
    EXPECT_EQ(directory.Files(), (std::set<std::string>{"pairs_output_-1.xyp"}));
}

TEST(DynamicPairing, SchedulePairsEveryDynamicPair)
{
    PairingPoint point;
    FatigueLoadSchedule schedule;
    auto first = ReversalAndVibration();
    // The schedule takes ownership in the next statement, so a plain pointer is kept to look at
    // the event afterwards; it is valid for as long as the schedule holds the event.
    DynamicPairEvent* events = first.get();
    schedule.AddEvent(std::move(first));

    // A spectrum child is counted by its levels into one new spectrum event.
    auto second = std::make_unique<DynamicPairEvent>();
    DynamicPairEvent* spectra = second.get();
    auto spectrum = std::make_unique<SpectrumEvent>();
    spectrum->spectrumSteps[0].items.Append(PairStep(1));
    LoadSpectrum::SpectrumItem range;
    range.maxScale = 1.0;
    range.count = 2;
    spectrum->spectra[0].ranges.Append(range);
    // The ranges are filled in by hand here, so the flag and the cycle total must be set to agree
    // with the count of 2.
    spectrum->spectra[0].multiCount = true;
    spectrum->spectra[0].numCycles = 2;
    second->AppendChild(std::move(spectrum));
    // Placing the second pair inside a nested ScheduleEvent checks that the schedule finds pairs
    // below its top level too.
    auto inner = std::make_unique<ScheduleEvent>();
    inner->AppendChild(std::move(second));
    schedule.AddEvent(std::move(inner));

    List<double> current{100.0, 200.0};
    List<double> next;
    List<List<double>> sequencePlot;
    List<List<double>> pairPlot;
    schedule.PairDynamicEvents(0, 0.0, &point.data, &point.temperatures, &point.params, current, next, true,
                               sequencePlot, pairPlot, false);
    EXPECT_EQ(events->pairEvents.Count(), 2);
    ASSERT_EQ(spectra->pairEvents.Count(), 1);
    auto* counted = dynamic_cast<SpectrumEvent*>(spectra->pairEvents[0].get());
    ASSERT_NE(counted, nullptr);
    ASSERT_EQ(counted->spectra.Count(), 1);
    // The single range with count 2 comes back as two ranges.
    EXPECT_EQ(counted->spectra[0].ranges.Count(), 2);
    // Two pair events were handled, yet each plot list ends with one entry.
    EXPECT_EQ(sequencePlot.Count(), 1);
    EXPECT_EQ(pairPlot.Count(), 1);
}

TEST(DynamicPairing, PointPreparationPairs)
{
    CrackGrowthData growth;
    // Creates the storage for the crack step, front and point, which the reference taken on the
    // next line needs.
    growth.EnsureStepFrontPoint(0, 0, 0);
    ZTools::FrontPoint& front = growth.steps[0].fronts[0].points[0];
    for (int i = 0; i < 3; ++i)
        front.Ks.Append(Trivex(1, 0, 0));
    // The K values are appended directly, so the flag that says the point has them must be set
    // separately.
    front.presence |= ZTools::FrontPoint::HAS_KS;
    LoadStepMap map;
    map.EnsureSteps(3);
    growth.SetLoadStepMap(0, map);

    FatigueLoadSchedule schedule;
    auto pair = ReversalAndVibration();
    pair->hasTemp = true;
    pair->tempSource = LoadEvent::CONSTANT;
    pair->constTemp = 350.0;
    DynamicPairEvent* paired = pair.get();
    schedule.AddEvent(std::move(pair));

    GrowthParams params;
    PointLoadData data;
    EventTemperatures temperatures;
    // No test code calls PairEvents here: preparing the point has to run the pairing itself and
    // fill data and temperatures along the way.
    schedule.GenerateCycles(0, 0, 0, growth, params, nullptr, data, temperatures);
    ASSERT_EQ(paired->pairEvents.Count(), 2);
    // Two entries for the children and two constant ones for the new events.
    ASSERT_EQ(temperatures.current.Count(), 4);
    EXPECT_EQ(paired->pairEvents[1]->tempIndex, 3);
    EXPECT_EQ(temperatures.current[3], 350.0);
    EXPECT_EQ(temperatures.next.Count(), 0);

    // Between two crack steps both lists grow.
    PointStepData next;
    // The second crack step shares the first one's K values and map, so only the temperatures
    // passed in differ between the two.
    next.kValues = data.kValues;
    next.stepMap = data.stepMap;
    schedule.GenerateCyclesBetween(0, 0, 0, 0.5, nullptr, next, List<double>{110.0, 210.0}, growth, params, data,
                                   temperatures);
    EXPECT_EQ(paired->pairEvents.Count(), 2);
    EXPECT_EQ(temperatures.current.Count(), 4);
    ASSERT_EQ(temperatures.next.Count(), 4);
    EXPECT_EQ(temperatures.next[2], 350.0);
}

namespace {

// Children from (minimum, maximum) pairs, a reversal where both are equal:
// event i reads its static K (or level) from load step 2i + 1 and its
// vibration amplitude from load step 2i + 2.
struct LevelSequence {
    // Event i always adds two K values, for a reversal too, whose amplitude is 0; without that the
    // step numbers of later events would shift. As an example, levels {0, 2} at i = 1 store the
    // mean 1 for step 3 and the amplitude 1 for step 4. The constructor ends by pointing data at
    // this object's own members, so a LevelSequence must not be copied or moved.
    explicit LevelSequence(const std::vector<std::pair<double, double>>& levels)
    {
        map.EnsureSteps(2 * static_cast<int>(levels.size()));
        for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
            const auto [low, high] = levels[i];
            k.Append(Trivex((low + high) / 2, 0, 0));
            k.Append(Trivex((high - low) / 2, 0, 0));
            if (low == high) {
                auto reversal = std::make_unique<LowCycleRevEvent>();
                reversal->k = PairStep(2 * i + 1);
                pair.AppendChild(std::move(reversal));
            } else {
                auto vibration = std::make_unique<CAHighCycleEvent>();
                vibration->kstat = PairStep(2 * i + 1);
                vibration->kvib = PairStep(2 * i + 2);
                pair.AppendChild(std::move(vibration));
            }
        }
        data.kValues = &k;
        data.stepMap = &map;
    }

    // Both plot arguments share one throwaway list and the temperature lists are local; what the
    // tests use afterwards is pair.pairEvents.
    void Pair()
    {
        List<double> current;
        List<double> next;
        List<List<double>> plot;
        pair.PairEvents(0, 0.0, &data, &temperatures, &params, current, next, false, plot, plot, false);
    }

    List<Trivex> k;
    LoadStepMap map;
    PointLoadData data;
    EventTemperatures temperatures;
    GrowthParams params;
    DynamicPairEvent pair;
};

} // namespace

TEST(DynamicPairing, UnpairableChildrenAndCodes)
{
    // A child of another kind is left out with a warning.
    {
        PairingPoint point;
        auto pair = ReversalAndVibration();
        auto simple = std::make_unique<SimpleCyclic>();
        simple->kmax.items.Append(PairStep(1));
        pair->AppendChild(std::move(simple));
        LogCapture log;
        PairAt(*pair, point);
        // The pair now has three children, but the remaining two still give the usual two events,
        // so the warning does not stop the pairing.
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_NE(log.messages[0].find("SIMPLE_CYCLIC"), std::string::npos);
        ExpectCopyAndMixedCycle(*pair, point);
    }
    // Neighbouring groups whose peaks envelop each other have no pattern:
    // their events add no turning points, with a warning.
    {
        LevelSequence sequence({{5, 8}, {3, 8}, {5, 7}, {5, 5}});
        LogCapture log;
        sequence.Pair();
        ASSERT_FALSE(log.messages.empty());
        // Only the first message is compared, as more may follow. One event still comes out of the
        // four children.
        EXPECT_EQ(log.messages[0], "Unhandled Rainflow type");
        EXPECT_EQ(sequence.pair.pairEvents.Count(), 1);
    }
}

TEST(DynamicPairing, RandomSequencesPairSafely)
{
    // A fixed seed repeats the same 2000 sequences on each run, so a failing trial can be
    // reproduced.
    std::mt19937 generator(17);
    for (int trial = 0; trial < 2000; ++trial) {
        // Gives 2 to 6 events. Minima are whole numbers from -1 to 5; about one event in five is a
        // reversal, and the others rise 1 to 5 above their minimum.
        std::vector<std::pair<double, double>> levels(2 + generator() % 5);
        for (auto& [low, high] : levels) {
            low = static_cast<int>(generator() % 7) - 1;
            high = generator() % 5 == 0 ? low : low + 1 + generator() % 5;
        }
        LevelSequence sequence(levels);
        // The trials rotate through three settings: algorithm 1, algorithm 0 sorted by range, and
        // algorithm 0 in the default order.
        sequence.params.pairingAlgorithm = trial % 3 == 0 ? 1 : 0;
        const bool byRange = trial % 3 == 1;
        sequence.params.pairingOrder = byRange ? 2 : 0;
        // Random levels may meet patterns that pairing only warns about, so the messages are
        // captured and left unchecked.
        LogCapture log;
        sequence.Pair();
        // Larger than any range these levels can give, so the first event passes the order check;
        // the 1e-12 below allows for rounding.
        double previousRange = 1e300;
        for (const auto& made : sequence.pair.pairEvents) {
            EventCycle cycle;
            made->GenerateCycles(cycle, 0.0, sequence.data, sequence.temperatures, 0, sequence.params);
            EXPECT_TRUE(cycle.valid);
            // MORE_DAMAGE_FIRST: the largest range first.
            const double range = cycle.keqMax - cycle.keqMin;
            if (byRange) {
                EXPECT_LE(range, previousRange + 1e-12);
            }
            previousRange = range;
        }
    }
}

TEST(DynamicPairing, GrowthRateMetric)
{
    // da/dN = dK^2 from the lowest minimum up to each value.
    auto rate = std::make_unique<CrackGrowthRate>();
    rate->cyclesPart = TestPowerLawModel(1.0, 2.0, 1e-9, 1e9, GrowthModelData::CYCLES);

    // scaled holds what the scaled dump contains after its two label lines.
    struct Case {
        std::vector<std::pair<double, double>> levels;
        const char* scaled;
    };
    // In the first case the lowest minimum is 0, so level 1 becomes 1 and level 3 becomes 9. The
    // vibration's ends become 0 and 4 and its points their mean, 2. In the second the lowest is
    // -2: the vibration's ends become 3^2 = 9 and 5^2 = 25 with mean 17, level 2 becomes 4^2 = 16,
    // and the lowest itself becomes -25.
    const Case cases[] = {
        {{{1, 1}, {0, 2}, {3, 3}}, "0 1\n1 2\n2 2\n3 9\nblock_icon: 1 2 0 4\n"},
        // A negative lowest minimum becomes minus the largest rate.
        {{{-2, -2}, {1, 3}, {2, 2}}, "0 -25\n1 17\n2 17\n3 16\nblock_icon: 1 2 9 25\n"},
        // A single flat event: the values stay as they were.
        {{{1, 1}, {0, 2}}, "0 1\n1 1\n2 1\nblock_icon: 1 2 0 2\n"},
    };
    InFreshDirectory directory;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels.size());
        LevelSequence sequence(c.levels);
        sequence.params.pairingMetric = GrowthParams::PairingMetricFromName("DADN");
        // The parameters take ownership of the rate, so each case hands over its own copy. It is
        // stored under the key first and then made current with the same key.
        sequence.params.SetGrowthRate(GrowthModelKey{}, std::make_unique<CrackGrowthRate>(*rate));
        sequence.params.SetCurrentGrowthRate(GrowthModelKey{});
        List<double> current;
        List<double> next;
        List<List<double>> plot;
        sequence.pair.PairEvents(3, 0.0, &sequence.data, &sequence.temperatures, &sequence.params, current, next,
                                 false, plot, plot, true);
        EXPECT_EQ(DumpText("pairs_scaled_3.xyp"),
                  std::string("xlabel: load sequence\nylabel: damage metric\n") + c.scaled);
        EXPECT_GT(sequence.pair.pairEvents.Count(), 0);
        // Without this, a case that wrote no scaled file would be compared with the previous
        // case's.
        for (const auto& name : directory.Files())
            std::filesystem::remove(name);
    }
}
