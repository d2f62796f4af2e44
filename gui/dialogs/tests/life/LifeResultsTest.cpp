/*
 * Checks the summary text, curves, tables, crack fronts and history reading behind the life
 * results. The summary and curve tests build small record lists by hand and compare whole strings
 * or whole point lists, so values, order and counts are pinned together. The front tests set up
 * planes and growth data from one point builder, and the history test feeds text through a string
 * stream. Cases held in tables run under SCOPED_TRACE, so a failure names its case. No test opens
 * a window or shares state with another.
 */
#include "gui/dialogs/life/LifeFronts.h"
#include "gui/dialogs/life/LifeResults.h"
#include "gui/dialogs/life/SifHistoryFile.h"

#include "growth/step/SifHistParams.h"
#include "records/CrackGrowthData.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace ZTools;

namespace {

// The cycles, time and passes are the amounts of this one record, not running totals; the
// functions under test add them up. The fraction is the share of its crack step that the record
// covers, so 0.5 advances a growth step axis by half a step.
IntegrationData Record(std::int64_t cycles, double time, std::int64_t passes, double fraction = 1.0)
{
    IntegrationData record;
    record.cycles = cycles;
    record.time = time;
    record.passes = passes;
    record.fraction = fraction;
    return record;
}

Units Seconds()
{
    Units units;
    units.Set(Units::TimeField, Units::TIME_SEC);
    return units;
}

// Copies a curve into standard pairs so that a single EXPECT_EQ covers its length, order and
// values. The comparison is exact, without a tolerance.
std::vector<std::pair<double, double>> Pairs(const LifeResults::Points& points)
{
    std::vector<std::pair<double, double>> out;
    for (const auto& point : points)
        out.emplace_back(point.first, point.second);
    return out;
}

} // namespace

// Records are summed before they are printed: 1,000,000 + 234,567 cycles give 1,234,567 and 1000 +
// 234 passes give 1,234. Besides the text, Summary reports through its last argument which
// quantity to use: TIME only in the case that has time and no cycles, and CYCLES in the others,
// including the empty list.
TEST(LifeSummary, TotalsAndStopReasons)
{
    // The leading newline makes an empty line after the passes line, which already ends in one.
    // After "Zero cycles; Zero time", which has no newline of its own, it only ends the line.
    const std::string stopped = "\nIntegration was Stopped Because:\n";
    const struct {
        const char* name;
        List<IntegrationData> records;
        int stopCode;
        bool accelerated;
        std::string text;
        int quantity;
    } cases[] = {
        {"cycles grouped", {Record(1000000, 0, 1000), Record(234567, 0, 234)}, 2, false,
         "Total Load Cycles : 1,234,567\nTotal Passes : 1,234\n" + stopped +
             "    all available crack steps considered\n",
         LifeResults::CYCLES},
        {"past 2e8 in %g", {Record(300000000, 0, 5)}, 1, false,
         "Total Load Cycles : 3e+08\nTotal Passes : 5\n" + stopped + "    The full load schedule has been considered\n",
         LifeResults::CYCLES},
        {"time only", {Record(0, 12.5, 3)}, 512, false,
         "Total time : 12.5 (sec)\nTotal Passes : 3\n" + stopped + "    The maximum crack depth has been reached\n",
         LifeResults::TIME},
        {"cycles and time", {Record(100, 2.0, 1)}, 4, false,
         "Total load cycles : 100   Total time : 2 (sec)\nTotal Passes : 1\n" + stopped + "    max K >= critical K\n",
         LifeResults::CYCLES},
        {"threshold with accelerated counting", {Record(10, 0, 1)}, 16, true,
         "Total Load Cycles : 10\nTotal Passes : 1\n" + stopped +
             "    DK <= threshold DK\n    Note: computed actual threshold cycles\n    and/or times may not be "
             "accurate with\n    the accelerated counting option turned on.\n",
         LifeResults::CYCLES},
        {"cancelled", List<IntegrationData>(), LifeResults::kUserCancel, false,
         "Zero cycles; Zero time" + stopped + "    The user canceled the integration process\n",
         LifeResults::CYCLES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int quantity = -1;
        // The result is wrapped in std::string so that the texts are compared by content and not
        // by pointer.
        EXPECT_EQ(std::string(LifeResults::Summary(c.records, c.stopCode, c.accelerated, Seconds(), String("Passes"),
                                                   quantity)
                                  .CStr()),
                  c.text);
        EXPECT_EQ(quantity, c.quantity);
    }
}

TEST(LifeSummary, GroupingAndPassNouns)
{
    EXPECT_STREQ(LifeResults::GroupThousands(1234567).CStr(), "1,234,567");
    EXPECT_STREQ(LifeResults::GroupThousands(999).CStr(), "999");
    EXPECT_STREQ(LifeResults::GroupThousands(1000).CStr(), "1,000");
    EXPECT_STREQ(LifeResults::PassNoun(Units::FLIGHTS).CStr(), "Flights");
    EXPECT_STREQ(LifeResults::PassNoun(Units::DUTY_CYCLES).CStr(), "Duty Cycles");
    EXPECT_STREQ(LifeResults::PassNoun(9).CStr(), "Passes");
}

TEST(LifeCurves, GrowthStepAndTable)
{
    const List<IntegrationData> records = {Record(1000, 0, 10), Record(1000, 0, 10), Record(500, 0, 5, 0.5)};
    // The curve starts at the origin, so three records give four points. Each record adds its
    // fraction to x and its cycles to y; the last one moves from (2, 2000) to (2.5, 2500).
    EXPECT_EQ(Pairs(LifeResults::GrowthStepCurve(records, LifeResults::CYCLES)),
              (std::vector<std::pair<double, double>>{{0, 0}, {1, 1000}, {2, 2000}, {2.5, 2500}}));
    const SifPathParams path;
    const LifeResults::Table table =
        LifeResults::DataTable(records, LifeResults::PASSES, LifeResults::GROWTH_STEP, String("Flights"), path, List<Trivex>());
    // The noun handed to DataTable becomes the heading of the passes column.
    EXPECT_EQ(std::vector<std::string>({table.headers[0].CStr(), table.headers[1].CStr()}),
              (std::vector<std::string>{"Crack_Step", "Flights"}));
    // The table numbers its rows by whole steps, so the half step ends at 3 here, while the curve
    // above ends at 2.5.
    EXPECT_EQ(std::vector<double>(table.columns[0].begin(), table.columns[0].end()),
              (std::vector<double>{0, 1, 2, 3}));
    // Passes accumulate like cycles: 10, 20, then 25.
    EXPECT_EQ(std::vector<double>(table.columns[1].begin(), table.columns[1].end()),
              (std::vector<double>{0, 10, 20, 25}));
    // Other measures have no rows.
    const LifeResults::Table none =
        LifeResults::DataTable(records, LifeResults::CYCLES, LifeResults::VARIANCE, String("Passes"), path, List<Trivex>());
    // Counts cannot be negative, so a sum of zero means that both columns are empty.
    EXPECT_EQ(none.columns[0].Count() + none.columns[1].Count(), 0);
}

TEST(LifeCurves, PathLengthsFromTheStartAndFromALaterStep)
{
    const List<IntegrationData> records = {Record(100, 0, 1), Record(200, 0, 1, 0.5), Record(300, 0, 1)};
    // The three segments have lengths 2, 4 and 8, so each one can be recognised in the sums below.
    const List<Trivex> points = {Trivex(0, 0, 0), Trivex(2, 0, 0), Trivex(2, 4, 0), Trivex(2, 4, 8)};
    SifPathParams path;
    path.start_type = SifPathStartType::LENGTH;
    path.start_length = 1.0;
    // The start length is the first y value, and each segment is scaled by its record's fraction:
    // 1 + 2 = 3, 3 + 0.5 * 4 = 5, 5 + 8 = 13. The half step shortens only its own segment; the
    // next one still adds its full 8.
    EXPECT_EQ(Pairs(LifeResults::PathCurve(records, LifeResults::CYCLES, path, points, false)),
              (std::vector<std::pair<double, double>>{{0, 1}, {100, 3}, {300, 5}, {600, 13}}));
    path.start_type = SifPathStartType::POINT;
    path.start_point = Trivex(-3, 0, 0);
    // With a start point the initial length is its distance to the first path point, here from
    // (-3, 0, 0) to the origin, which is 3.
    EXPECT_EQ(Pairs(LifeResults::PathCurve(records, LifeResults::CYCLES, path, points, false)).front(),
              (std::pair<double, double>{0, 3}));

    // From step 1 on: record s + i with segment i, up to the final step; a
    // final step past the records stops at the records.
    path.start_step = 1;
    path.final_step = 9;
    // A later start step drops the initial length: the curve begins at 0 although the start point
    // still lies 3 away. The cycles of record 0 are left out as well, so the sums are 200 and 200
    // + 300 = 500.
    EXPECT_EQ(Pairs(LifeResults::PathCurve(records, LifeResults::CYCLES, path, points, false)),
              (std::vector<std::pair<double, double>>{{0, 0}, {200, 2}, {500, 4}}));
    path.final_step = 2;
    // The final step is where the curve ends, not one more record to add: from step 1 to step 2
    // only record 1 counts.
    EXPECT_EQ(Pairs(LifeResults::PathCurve(records, LifeResults::CYCLES, path, points, false)),
              (std::vector<std::pair<double, double>>{{0, 0}, {200, 2}}));
    // ... and at the path points.
    EXPECT_EQ(Pairs(LifeResults::PathCurve(records, LifeResults::CYCLES, path, List<Trivex>{points[0]}, false)),
              (std::vector<std::pair<double, double>>{{0, 0}}));
    // Without a path the plot has nothing, the table one row.
    EXPECT_EQ(LifeResults::PathCurve(records, LifeResults::CYCLES, path, List<Trivex>(), false).Count(), 0);
    EXPECT_EQ(Pairs(LifeResults::PathCurve(records, LifeResults::CYCLES, path, List<Trivex>(), true)),
              (std::vector<std::pair<double, double>>{{0, 0}}));
}

// Deviations are percentages of the running total, not of the record's own amount. The totals are
// 100 and 200 cycles, so a maximum of 240 at the second record gives (240 - 200) / 200 = 20 and a
// minimum of 180 gives -10. The curves come in the order maximum, minimum, plus and minus one
// standard deviation. The x value is the record index from 0, and the three records here yield two
// points.
TEST(LifeCurves, RelativeVarianceOfTheRunningMeans)
{
    List<IntegrationData> records = {Record(100, 10, 1), Record(100, 10, 1), Record(100, 10, 1)};
    records[0].maxCycles = 110;
    records[0].minCycles = 95;
    records[0].cyclesStdDev = 5;
    records[0].maxTime = 12;
    records[0].minTime = 9;
    records[0].timeStdDev = 1;
    records[1].maxCycles = 240;
    records[1].minCycles = 180;
    records[1].cyclesStdDev = 20;
    const List<LifeResults::Points> cycles = LifeResults::VarianceCurves(records, LifeResults::CYCLES);
    ASSERT_EQ(cycles.Count(), 4);
    EXPECT_EQ(Pairs(cycles[0]), (std::vector<std::pair<double, double>>{{0, 10}, {1, 20}}));
    EXPECT_EQ(Pairs(cycles[1]), (std::vector<std::pair<double, double>>{{0, -5}, {1, -10}}));
    EXPECT_EQ(Pairs(cycles[2]), (std::vector<std::pair<double, double>>{{0, 5}, {1, 10}}));
    EXPECT_EQ(Pairs(cycles[3]), (std::vector<std::pair<double, double>>{{0, -5}, {1, -10}}));
    const List<LifeResults::Points> time = LifeResults::VarianceCurves(records, LifeResults::TIME);
    // Only record 0 was given time statistics, so only the first point is compared: 12 against a
    // total of 10 is 20 percent, and a deviation of 1 is 10 percent.
    EXPECT_EQ(Pairs(time[0]).front(), (std::pair<double, double>{0, 20}));
    EXPECT_EQ(Pairs(time[3]).front(), (std::pair<double, double>{0, -10}));
    // Passes carry no scatter, so their curves are flat at zero but keep the same x values.
    for (const LifeResults::Points& curve : LifeResults::VarianceCurves(records, LifeResults::PASSES))
        EXPECT_EQ(Pairs(curve), (std::vector<std::pair<double, double>>{{0, 0}, {1, 0}}));
}

namespace {

FrontPoint GrowingPoint(const Trivex& at, double extension)
{
    FrontPoint point;
    // The flags say which fields count as given. Setting the axes alone is not enough: the reached
    // front test clears HAS_AXES, leaves the axes as they are, and gets no front.
    point.presence = FrontPoint::HAS_COORD | FrontPoint::HAS_AXES | FrontPoint::HAS_EXT;
    point.Coord = at;
    point.Ext = extension;
    // Growth along x, the front along z, the plane of the point z = const.
    point.Axes[0] = Trivex(1, 0, 0);
    point.Axes[1] = Trivex(0, 1, 0);
    point.Axes[2] = Trivex(0, 0, 1);
    return point;
}

} // namespace

// The plane passes through the origin at z = 0 and reaches forward along x up to 1.5 times the
// extension, that limit included. The result t is the share of the way from a to b: from z = -1 to
// z = 3 the plane is met after 1 of 4 units, so t = 0.25. A segment lying within the plane does
// not count as a crossing.
TEST(LifeFronts, FrontPlaneCrossings)
{
    const FrontPlane plane(GrowingPoint(Trivex(0, 0, 0), 1.0));
    const struct {
        const char* name;
        Trivex a;
        Trivex b;
        bool hit;
        double t;
    } cases[] = {
        {"crossing ahead", Trivex(1, 0, -1), Trivex(1, 0, 3), true, 0.25},
        {"both ends on one side", Trivex(1, 0, 1), Trivex(1, 0, 3), false, 0},
        {"behind the point", Trivex(-1, 0, -1), Trivex(-1, 0, 1), false, 0},
        {"past 1.5 extensions", Trivex(1.6, 0, -1), Trivex(1.6, 0, 1), false, 0},
        {"at 1.5 extensions", Trivex(1.5, 0, -1), Trivex(1.5, 0, 1), true, 0.5},
        {"in the plane's growth direction", Trivex(0, 0, 0), Trivex(1, 0, 0), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double t = -1.0;
        EXPECT_EQ(plane.Intersect(c.a, c.b, t), c.hit);
        // A miss promises nothing about t, so it is compared only for hits.
        if (c.hit) {
            EXPECT_DOUBLE_EQ(t, c.t);
        }
    }
}

TEST(LifeFronts, ReachedFrontLiesTheReachedShareOfTheWayToTheNextFront)
{
    CrackGrowthData data;
    // Step 0 has its front at x = 0 and step 1 at x = 2, each with points at z = 0, 1 and 2. With
    // an extension of 2 the limit is 3, so the next front is within reach of each point.
    for (int s = 0; s < 2; ++s) {
        data.AppendStep(String());
        data.steps[s].fronts.AppendDefault();
        for (int k = 0; k < 3; ++k)
            data.steps[s].fronts[0].points.Append(GrowingPoint(Trivex(2.0 * s, 0, k), 2.0));
    }
    auto reached = ReachedFronts(data, 0, 1, 0.5);
    // These are ASSERTs because the lines below index into the lists and must not run when an
    // entry is absent.
    ASSERT_EQ(reached.Count(), 1);
    ASSERT_EQ(reached[0].Count(), 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(reached[0][k], Trivex(1.0, 0, k));

    // A point without extension, and one whose crossing lies two extensions away, get none.
    data.steps[0].fronts[0].points[0].Ext = 0.0;
    data.steps[0].fronts[0].points[1].Ext = 1.0;
    data.steps[0].fronts[0].points[2].Ext = 1.0;
    data.steps[1].fronts[0].points[1].Coord = Trivex(1, 3, 1);
    // From (0, 0, 2) this crossing is exactly 1.5 extensions away and still counts. A share of 1.0
    // then puts the reached point on the next front itself.
    data.steps[1].fronts[0].points[2].Coord = Trivex(1.5, 0, 2);
    reached = ReachedFronts(data, 0, 1, 1.0);
    ASSERT_EQ(reached.Count(), 1);
    ASSERT_EQ(reached[0].Count(), 1);
    EXPECT_EQ(reached[0][0], Trivex(1.5, 0, 2));

    // Without the step after the last integrated one, or without the axes
    // the plane needs, nothing is reached.
    EXPECT_EQ(ReachedFronts(data, 0, 2, 1.0).Count(), 0);
    // One point without axes is enough to empty the result, even though point 2 gave a reached
    // point just before.
    data.steps[0].fronts[0].points[1].presence &= ~FrontPoint::HAS_AXES;
    EXPECT_EQ(ReachedFronts(data, 0, 1, 1.0).Count(), 0);
}

// The history is required and the growth parameters after it are optional. Text without a complete
// history throws SectionError, whereas damaged parameters or unrelated text after a complete one
// still give the history, with params left null. The history may stand bare or inside a
// CRACK_GROWTH_DATA section.
TEST(SifHistoryFile, FormsAndRefusals)
{
    const std::string body = "StepData: 1\nName: A\nFrtData: 1\nFrtPts: 1\nKs: 1 2 3\nENDFP\nENDCF\nENDCS\n"
                             "LoadCaseMaps: 0\nENDFCGD\n";
    const std::string params = "GROWTH_PARAMS\n(\n    VERSION: 4\n    GROWTH_TYPE:     SUBCRITICAL\n)\n";
    const struct {
        const char* name;
        std::string text;
        bool read;
        bool withParams;
    } cases[] = {
        {"body only", body, true, false},
        {"section", "CRACK_GROWTH_DATA\n(\n" + body + ")\n", true, false},
        {"section with parameters", "CRACK_GROWTH_DATA\n(\n" + body + ")\n" + params, true, true},
        {"body with parameters", body + params, true, true},
        {"damaged parameters", body + "GROWTH_PARAMS\n(\n    GROWTH_TYPE:\n", true, false},
        {"other text after the history", body + "NOT_PARAMS here\n", true, false},
        {"no history", "Some notes\nabout a part\n", false, false},
        {"empty file", "", false, false},
        {"cut short", "StepData: 1\nName: A\n", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.text);
        FileIterator lines(in, String("history.fcg"));
        if (!c.read) {
            EXPECT_THROW(ReadSifHistory(lines), HouseFormat::SectionError);
            continue;
        }
        const SifHistory history = ReadSifHistory(lines);
        // ASSERT stops the test here, since the next line dereferences the pointer.
        ASSERT_TRUE(history.data);
        EXPECT_EQ(history.data->steps.Count(), 1);
        EXPECT_EQ(history.params != nullptr, c.withParams);
    }
}
