/*
 * Exercises the in-memory crack growth history: steps hold fronts, fronts hold points, and load
 * step maps sit beside them. Most tests build a small history through the Ensure calls, fill a
 * point's lists directly and then query or change it through CrackGrowthData. Presence bits say
 * which members of a record count as set, and merging, clearing and flag scans go by them. The
 * position in a result list such as Ks is the result set number, which ties these lists to the
 * load step maps.
 */
#include "records/CrackGrowthData.h"
#include "records/CrackGrowthWrappers.h"

#include "base/ExceptBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>

using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;
using namespace ZTools;

namespace {

// A history is large (its lists hold records inline), so tests keep it on the heap.
std::unique_ptr<CrackGrowthData> NewHistory()
{
    return std::make_unique<CrackGrowthData>();
}

// Gives point 0 of front 0 in the step exactly count SIFs, (0,0,0), (1,0,0) and so on. Clearing
// first makes a second call replace the SIFs instead of adding to them; the point's other lists
// are kept.
void AddPointWithKs(CrackGrowthData& data, int step, int count)
{
    data.EnsureStepFrontPoint(step, 0, 0);
    FrontPoint& point = data.steps[step].fronts[0].points[0];
    point.presence |= FrontPoint::HAS_KS;
    point.Ks.Clear();
    for (int i = 0; i < count; ++i)
        point.Ks.Append(Trivex(i, 0, 0));
}

} // namespace

TEST(FractionalPart, Parse)
{
    struct Case {
        const char* text;
        const char* name;
        double value;
    };
    // The number after the colon counts thousandths, so "LoadCase_1:500" gives 500 / 1000 = 0.5.
    // Without a colon the whole text is the name and is also tried as a number: "1500" keeps its
    // name and yields 1.5, while "Name" yields 0.
    const Case cases[] = {
        {"LoadCase_1:500", "LoadCase_1", 0.5},
        {":250", "", 0.25},
        {"Name", "Name", 0.0},
        {"1500", "1500", 1.5},
        {"a:-3", "a", -0.003},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const FractionalPart part = FractionalPart::Parse(c.text);
        EXPECT_STREQ(part.name, c.name);
        EXPECT_DOUBLE_EQ(part.value, c.value);
    }
}

TEST(CrackGrowthData, NewPointPosition)
{
    auto data = NewHistory();
    data->EnsureStepFrontPoint(0, 0, 0);
    FrontPoint& point = data->steps[0].fronts[0].points[0];
    point.Coord = Trivex(1, 2, 3);
    point.Ext = 0.1;
    // With default axes a zero kink angle moves the point along x by Ext: 1 + 0.1 = 1.1. An angle
    // of M_PI / 2 turns the same extension into y: 2 + 0.1 = 2.1.
    point.KAng = 0.0;
    const Trivex straight = data->NewPointPosition(0, 0, 0);
    EXPECT_DOUBLE_EQ(straight.x, 1.1);
    EXPECT_DOUBLE_EQ(straight.y, 2.0);
    EXPECT_DOUBLE_EQ(straight.z, 3.0);
    point.KAng = M_PI / 2;
    const Trivex kinked = data->NewPointPosition(0, 0, 0);
    // The cosine of M_PI / 2 is tiny but not exactly zero in floating point, hence the tolerance
    // on x.
    EXPECT_NEAR(kinked.x, 1.0, 1e-15);
    EXPECT_DOUBLE_EQ(kinked.y, 2.1);
    EXPECT_DOUBLE_EQ(kinked.z, 3.0);
}

// Asking for the map stores nothing: the default map of data without maps is
// handed out in the caller's fallback, and stored only on an explicit ensure.
TEST(CrackGrowthData, LoadStepMapQueriesLeaveTheDataAlone)
{
    auto empty = NewHistory();
    LoadStepMap fallback;
    EXPECT_EQ(empty->GetLoadStepMap(0), nullptr);
    EXPECT_EQ(std::as_const(*empty).GetLoadStepMap(-1), nullptr);
    EXPECT_EQ(empty->LoadStepMapOr(0, fallback).NumLoadSteps(), 0);
    EXPECT_EQ(empty->loadCaseMaps.Count(), 0);
    EXPECT_EQ(empty->EnsureLoadStepMap(0).NumLoadSteps(), 0);
    EXPECT_EQ(empty->loadCaseMaps.Count(), 1);

    auto data = NewHistory();
    // Three SIFs on the first point stand for three result sets, so the default map gets three
    // load steps of one result set each.
    AddPointWithKs(*data, 0, 3);
    LoadStepMap& shown = data->LoadStepMapOr(2, fallback);
    EXPECT_EQ(&shown, &fallback);
    EXPECT_EQ(shown.NumLoadSteps(), 3);
    EXPECT_EQ(data->loadCaseMaps.Count(), 0);
    // The map is made for step 2 although the history has just step 0. It then answers for the
    // last step too, so the later ensure with -1 finds this entry and adds none.
    LoadStepMap& made = data->EnsureLoadStepMap(2);
    EXPECT_EQ(made.NumLoadSteps(), 3);
    EXPECT_EQ(made.NumResultSets(), 3);
    EXPECT_EQ(made.Flags(2), LoadStepMap::FROM_MODEL);
    ASSERT_EQ(data->loadCaseMaps.Count(), 1);
    EXPECT_EQ(data->GetLoadStepMap(2), &made);
    EXPECT_EQ(&data->LoadStepMapOr(2, fallback), &made);
    EXPECT_EQ(&data->EnsureLoadStepMap(-1), &made);
    EXPECT_EQ(data->loadCaseMaps.Count(), 1);

    LoadStepMap later;
    later.EnsureSteps(5);
    // Step 5 must exist before -1 is used below, since -1 is resolved to the last crack step at
    // the time of the call.
    data->EnsureCrackSteps(5);
    data->SetLoadStepMap(4, later);
    // An entry holds from its crack step until the next entry: steps 0 to 3 still see the three
    // load steps of the first map, steps 4 and 5 see the five of the map set at step 4.
    for (int step = 0; step <= 5; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(data->GetLoadStepMap(step)->NumLoadSteps(), step < 4 ? 3 : 5);
    }
    EXPECT_EQ(data->GetLoadStepMap(-1)->NumLoadSteps(), 5);

    // -1 names the last crack step; a second call replaces that entry's map.
    LoadStepMap one;
    one.EnsureSteps(1);
    data->SetLoadStepMap(-1, one);
    data->SetLoadStepMap(-1, later);
    ASSERT_EQ(data->loadCaseMaps.Count(), 3);
    EXPECT_EQ(data->loadCaseMaps[2].first, 5);
    EXPECT_EQ(data->loadCaseMaps[2].second.NumLoadSteps(), 5);
}

// Data without SIFs (energy release rates, J, openings) still have one default
// load step per result set; SIFs, where held, decide as before.
TEST(CrackGrowthData, TheDefaultMapCountsTheResultSetsOfWhateverTheFirstPointHolds)
{
    LoadStepMap fallback;
    auto data = NewHistory();
    data->EnsureStepFrontPoint(0, 0, 0);
    FrontPoint& point = data->steps[0].fronts[0].points[0];
    point.Js.Append(1.0);
    point.Js.Append(2.0);
    // Two J values make two load steps. Three CODs beside them raise the count to three, and a
    // single SIF then brings it down to one, because SIFs take precedence over the other results.
    EXPECT_EQ(data->LoadStepMapOr(0, fallback).NumLoadSteps(), 2);
    for (int i = 0; i < 3; ++i)
        point.CODs.Append(Trivex(i, 0, 0));
    EXPECT_EQ(data->LoadStepMapOr(0, fallback).NumLoadSteps(), 3);
    AddPointWithKs(*data, 0, 1);
    EXPECT_EQ(data->LoadStepMapOr(0, fallback).NumLoadSteps(), 1);
}

TEST(CrackGrowthData, HasDataAndEnsure)
{
    auto data = NewHistory();
    EXPECT_FALSE(data->HasSifData());
    // The argument is the index of the last step wanted, not a count, so 1 makes two steps.
    data->EnsureCrackSteps(1);
    EXPECT_EQ(data->steps.Count(), 2);
    EXPECT_FALSE(data->HasSifData());
    // A front without points still holds no SIFs, so the answer stays false until a point with Ks
    // is added.
    data->EnsureStepFront(-1, 0);
    EXPECT_FALSE(data->HasSifData());
    AddPointWithKs(*data, 1, 2);
    EXPECT_TRUE(data->HasSifData());
    EXPECT_FALSE(data->HasGData());
    data->EnsureCrackSteps(-3);
    // There were two steps after EnsureCrackSteps(1); the calls with a negative index since then
    // have added one more.
    EXPECT_EQ(data->steps.Count(), 3);
    data->ClearFrontPoints(1, 0);
    EXPECT_EQ(data->steps[1].fronts[0].points.Count(), 0);
    // Front 1 of step 2 did not exist. Clearing its points creates it, along with any front before
    // it, so the caller can append points straight away.
    data->ClearFrontPoints(2, 1);
    EXPECT_EQ(data->steps[2].fronts.Count(), 2);
}

TEST(CrackGrowthData, PointQueriesAnswerForMissingStepsFrontsAndPoints)
{
    CrackGrowthData data;
    EXPECT_EQ(data.NumFrontPoints(-1, 0), 0);
    EXPECT_FALSE(data.PointHasFlag(-1, 0, 0, FrontPoint::HAS_KS));
    // Point index 2 makes points 0, 1 and 2 in step 1, while step 0 is created without fronts. The
    // table relies on both.
    data.EnsureStepFrontPoint(1, 0, 2);
    data.steps[1].fronts[0].points[0].presence = FrontPoint::HAS_KS | FrontPoint::HAS_NPOS;
    const struct {
        int step, front, point;
        std::uint32_t bits;
        bool has;
        int points;
    } cases[] = {
        {1, 0, 0, FrontPoint::HAS_KS, true, 3},
        {-1, 0, 0, FrontPoint::HAS_GS | FrontPoint::HAS_NPOS, true, 3},
        {-1, 0, 1, FrontPoint::HAS_KS, false, 3},
        {1, 0, 3, FrontPoint::HAS_KS, false, 3},
        {1, 0, -1, FrontPoint::HAS_KS, false, 3},
        {1, 1, 0, FrontPoint::HAS_KS, false, 0},
        {2, 0, 0, FrontPoint::HAS_KS, false, 0},
        {-3, 0, 0, FrontPoint::HAS_KS, false, 0},
        {0, 0, 0, FrontPoint::HAS_KS, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.step << "/" << c.front << "/" << c.point);
        EXPECT_EQ(data.PointHasFlag(c.step, c.front, c.point, c.bits), c.has);
        EXPECT_EQ(data.NumFrontPoints(c.step, c.front), c.points);
    }
}

TEST(CrackGrowthData, SettersCreateDefaultRecords)
{
    auto data = NewHistory();
    // Setting a value on step 3, front 1 fills in steps 0 to 3 and fronts 0 and 1. The records
    // made on the way keep presence 0 and their defaults, so they do not look as if someone had
    // set them.
    data->SetExtMult(3, 1, 2.5);
    ASSERT_EQ(data->steps.Count(), 4);
    ASSERT_EQ(data->steps[3].fronts.Count(), 2);
    EXPECT_EQ(data->steps[0].presence, 0u);
    EXPECT_EQ(data->steps[3].fronts[0].presence, 0u);
    EXPECT_EQ(data->steps[3].fronts[0].extMult, 1.0);
    EXPECT_EQ(data->steps[3].fronts[1].presence, CrackFront::HAS_EXT_MULT);
    EXPECT_EQ(data->steps[3].fronts[1].extMult, 2.5);

    FitFrontParams::FitData fit;
    fit.smoothingType = FitFrontParams::HERMITIAN;
    data->SetFitParams(3, 1, fit);
    data->SetFitFrt(3, 1, {Trivex(1, 2, 3)});
    data->SetSymmetry(3, 1, true);
    EXPECT_EQ(data->steps[3].fronts[1].fitParams, fit);
    EXPECT_EQ(data->steps[3].fronts[1].presence,
              CrackFront::HAS_EXT_MULT | CrackFront::HAS_FIT_PARAMS | CrackFront::HAS_FIT_FRT | CrackFront::HAS_SYMMETRY);
}

TEST(CrackGrowthData, ResultSetCount)
{
    struct Case {
        const char* what;
        List<int> counts;   // -1: a step without fronts
        int expected;
    };
    // A positive result is the count shared by the steps; a negative one says that the counts
    // differ. In the third case the answer is -2 and not -1, so the single result set after the
    // step without fronts has no influence.
    const Case cases[] = {
        {"3 3 2", {3, 3, 2}, -2},
        {"2 2 2", {2, 2, 2}, 2},
        {"3 2 then no fronts", {3, 2, -1, 1}, -2},
        {"none", List<int>(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto data = NewHistory();
        for (int step = 0; step < c.counts.Count(); ++step) {
            if (c.counts[step] < 0)
                data->EnsureCrackSteps(step);
            else
                AddPointWithKs(*data, step, c.counts[step]);
        }
        EXPECT_EQ(data->ResultSetCount(), c.expected);
    }
}

TEST(CrackGrowthData, ScansOfSteps)
{
    auto data = NewHistory();
    AddPointWithKs(*data, 0, 2);
    data->EnsureStepFrontPoint(0, 0, 1);   // a point without Ks
    AddPointWithKs(*data, 1, 3);
    data->EnsureCrackSteps(2);             // a step without fronts
    List<int> steps;
    // Step 0 is listed because its second point lacks Ks. Step 2 has no points that could lack the
    // flag and is not listed.
    EXPECT_TRUE(data->StepsMissingFlags(FrontPoint::HAS_KS, steps, false));
    ASSERT_EQ(steps.Count(), 1);
    EXPECT_EQ(steps[0], 0);
    // The list is refilled by each call, not extended: it still has one entry here and is emptied
    // by the scans of the other history below.
    EXPECT_TRUE(data->StepsMissingFlags(FrontPoint::HAS_KS, steps, true));
    EXPECT_EQ(steps.Count(), 1);
    EXPECT_TRUE(data->StepsWithFewResultSets(2, steps, false));
    ASSERT_EQ(steps.Count(), 1);
    EXPECT_EQ(steps[0], 0);
    EXPECT_FALSE(data->AllPointsHaveFlag(FrontPoint::HAS_KS, false));
    EXPECT_FALSE(data->AllPointsHaveResultSet(1, true));

    auto single = NewHistory();
    AddPointWithKs(*single, 0, 1);
    EXPECT_FALSE(single->StepsMissingFlags(FrontPoint::HAS_KS, steps, true));
    EXPECT_EQ(steps.Count(), 0);
    // One result set is fewer than five, yet with true as the last argument the history's sole
    // step is not reported.
    EXPECT_FALSE(single->StepsWithFewResultSets(5, steps, true));
    EXPECT_EQ(steps.Count(), 0);
}

TEST(CrackGrowthData, PointStatistics)
{
    auto data = NewHistory();
    data->EnsureStepFrontPoint(0, 0, 0);
    FrontPoint& point = data->steps[0].fronts[0].points[0];
    point.Ks = {Trivex(4, -1, 9), Trivex(1, 4, 0), Trivex(4, 0, 1)};
    point.Js = {1.0, 3.0, 2.0};
    point.Temp = {20.0, -5.0};
    EXPECT_EQ(data->SumSifs(0, 0, 0), Trivex(9, 3, 10));
    EXPECT_DOUBLE_EQ(data->SumJ(0, 0, 0), 6.0);
    // Ranges are ordered largest first, then smallest.
    EXPECT_EQ(data->JRange(0, 0, 0), (UPair<double>{3.0, 1.0}));
    EXPECT_DOUBLE_EQ(data->MaxTemp(0, 0, 0), 20.0);
    EXPECT_DOUBLE_EQ(data->MinTemp(0, 0, 0), -5.0);
    // The whole SIF triple is returned, chosen by its x component: 4 is the largest and occurs
    // twice, 1 is the smallest.
    const UPair<Trivex> kRange = data->KIRange(0, 0, 0);
    EXPECT_EQ(kRange.first, Trivex(4, -1, 9));   // the first on ties
    EXPECT_EQ(kRange.second, Trivex(1, 4, 0));
    // Square of the summed roots of the absolute values, per component. For x (2 + 1 + 2)^2 = 25;
    // for y (1 + 2 + 0)^2 = 9, where -1 counts as 1; for z (3 + 0 + 1)^2 = 16.
    EXPECT_EQ(data->SifRootSum(0, 0, 0), Trivex(25, 9, 16));
    // Ts was left empty, and a range over no values throws instead of returning a made-up pair.
    EXPECT_THROW(data->TRange(0, 0, 0), ZTools::LookupError);

    point.presence = FrontPoint::HAS_KS | FrontPoint::HAS_KANG | FrontPoint::HAS_COORD | FrontPoint::HAS_JS;
    // Clearing drops the bits of the SIF results and of the kink angle and leaves the coordinate,
    // which does not depend on them.
    point.ClearSifData();
    EXPECT_EQ(point.presence, FrontPoint::HAS_COORD);
    EXPECT_EQ(point.Ks.Count(), 0);
}

TEST(CrackGrowthData, ReduceModalSteps)
{
    auto data = NewHistory();
    LoadStepMap map;
    for (int sub = 1; sub <= 72; ++sub)
        map.AddSubStep(1, sub);   // 72 sub-steps: reduced
    for (int sub = 1; sub <= 71; ++sub)
        map.AddSubStep(2, sub);   // 71 sub-steps: kept
    map.SetLabel(1, "modal");
    data->SetLoadStepMap(0, map);
    data->EnsureStepFrontPoint(0, 0, 0);
    LeanList<Trivex>& ks = data->steps[0].fronts[0].points[0].Ks;
    // The SIFs of both load steps lie one after the other: 0 to 71 belong to load step 1, 72 to
    // 142 to load step 2.
    for (int i = 0; i < 72 + 71; ++i)
        ks.Append(Trivex(i, 0, 0));
    ks[0] = Trivex(3, 1, 0);
    // Index 18 is a quarter of the 72 sub-steps. Together with index 0 it gives the two parts of
    // the oscillation, a quarter cycle apart.
    ks[18] = Trivex(4, 1, 2);

    data->ReduceModalSteps();
    LoadStepMap& reduced = data->loadCaseMaps[0].second;
    EXPECT_EQ(reduced.SubStepRange(1), (UPair<int>{1, 2}));
    EXPECT_EQ(reduced.SubStepRange(2), (UPair<int>{1, 71}));
    EXPECT_STREQ(reduced.Label(1), "modal");
    EXPECT_EQ(reduced.NumResultSets(), 2 + 71);
    ASSERT_EQ(ks.Count(), 2 + 71);
    // This shift puts the x component at its peak: the amplitude is sqrt(3^2 + 4^2) = 5 and the
    // sine becomes 1. The y and z components are taken at that same moment, with amplitudes
    // sqrt(2) and 2, so they need not be at their own peaks.
    const double phase = M_PI / 2 - std::atan2(4.0, 3.0);
    EXPECT_DOUBLE_EQ(ks[0].x, 5.0);
    EXPECT_DOUBLE_EQ(ks[0].y, std::sqrt(2.0) * std::sin(std::atan2(1.0, 1.0) + phase));
    EXPECT_DOUBLE_EQ(ks[0].z, 2.0 * std::sin(std::atan2(2.0, 0.0) + phase));
    // The second remaining sub-step is half a cycle later, so all signs flip. The unreduced load
    // step follows directly, its first SIF moving from index 72 to 2.
    EXPECT_EQ(ks[1], -ks[0]);
    EXPECT_EQ(ks[2], Trivex(72, 0, 0));
}

TEST(FrontPointWrapper, MergeCopiesPresentMembersOnly)
{
    FrontPoint target;
    target.presence = FrontPoint::HAS_FEXT | FrontPoint::HAS_KANG;
    target.FExt = {FractionalPart{"old", 1.0}, FractionalPart{"older", 2.0}};
    target.KAng = 0.5;
    FrontPoint source;
    source.presence = FrontPoint::HAS_FEXT | FrontPoint::HAS_SECT_ID;
    source.FExt = {FractionalPart{"new", 0.25}};
    source.SectId[0] = 4;
    source.SectId[1] = 0;
    // Set without HAS_KANG, so the merge must ignore it and leave 0.5 in the target.
    source.KAng = 9.0;
    FrontPointWrapper().Merge(target, source);
    EXPECT_EQ(target.presence, FrontPoint::HAS_FEXT | FrontPoint::HAS_KANG | FrontPoint::HAS_SECT_ID);
    // A list is replaced as a whole: the two old entries give way to the single new one.
    ASSERT_EQ(target.FExt.Count(), 1);
    EXPECT_EQ(target.FExt[0], (FractionalPart{"new", 0.25}));
    EXPECT_EQ(target.KAng, 0.5);
    EXPECT_EQ(target.SectId[0], 4);
    EXPECT_EQ(target.SectId[1], 0);

    auto data = NewHistory();
    data->EnsureStepFrontPoint(0, 0, 1);
    // Entries go to points by position, so the second source lands in point 1.
    data->MergeFrontPoints(0, 0, {source, source});
    EXPECT_EQ(data->steps[0].fronts[0].points[1].FExt.Count(), 1);
}

// The rarely set members live apart from the point: a copy takes its own,
// a merge makes them only when the source carries one of them.
TEST(FrontPointWrapper, RarelySetMembersTravelWithThePoint)
{
    FrontPoint source;
    EXPECT_FALSE(source.HasExtras());
    EXPECT_EQ(source.Extras().YS, 0.0);
    EXPECT_FALSE(source.HasExtras()) << "reading makes nothing";
    source.presence = FrontPoint::HAS_YS | FrontPoint::HAS_CGM;
    source.EditExtras().YS = 350.0;
    source.EditExtras().CGM = "Paris law";
    source.EditExtras().Moduli2 = 7.0;

    FrontPoint copy = source;
    copy.EditExtras().YS = 400.0;
    EXPECT_EQ(source.Extras().YS, 350.0) << "the copy has extras of its own";
    EXPECT_EQ(copy.Extras().Moduli2, 7.0);
    // Assigning a point without extras removes those of the target, so no old values stay behind.
    copy = FrontPoint();
    EXPECT_FALSE(copy.HasExtras());

    FrontPoint plain;
    plain.presence = FrontPoint::HAS_KANG;
    FrontPoint target;
    FrontPointWrapper().Merge(target, plain);
    EXPECT_FALSE(target.HasExtras());
    FrontPointWrapper().Merge(target, source);
    EXPECT_EQ(target.presence, FrontPoint::HAS_KANG | FrontPoint::HAS_YS | FrontPoint::HAS_CGM);
    EXPECT_EQ(target.Extras().YS, 350.0);
    EXPECT_STREQ(target.Extras().CGM, "Paris law");
    // A plain copy above took Moduli2 along, but a merge goes by presence bits and Moduli2 has
    // none.
    EXPECT_EQ(target.Extras().Moduli2, 0.0) << "Moduli2 is no stored member";
}
