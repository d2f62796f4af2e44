/*
 * Checks how the fit settings of crack fronts are looked up, built from separate option lists and
 * edited in place. The settings sit in a FitParamList whose index is the front number.
 * BuildFitFrontParams turns lists of words and numbers into records, FitDataAt reads one, and
 * SwitchToMovingPoly, SetDiscard and ResetSinglePoly change one. An edit has to stay with the
 * front it names, so untouched entries are compared as well.
 */
#include "growth/step/FrontFitParams.h"

#include "base/ExceptBase.h"

#include <gtest/gtest.h>

namespace ZTools {
namespace {

TEST(FrontFitParams, EmptyListActsAsOneDefaultRecord)
{
    FitParamList list;
    // The lookup itself puts the default record into the empty list, so the count is checked after
    // this call.
    const FitFrontParams::FitData& record = FitDataAt(list, 3);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(record.smoothingType, FitFrontParams::FIXED_ORDER_POLY);
    EXPECT_EQ(record.polyOrder, 3);
    EXPECT_EQ(record.discardFirst, 0);
    EXPECT_EQ(record.discardLast, 0);
    EXPECT_EQ(record.extrapFirst, 2.0);
    EXPECT_EQ(record.extrapLast, 2.0);
    EXPECT_TRUE(record.autoAdjustFit);

    // A front past the end reads entry 0; the edits leave such a front alone.
    list.Append(FitFrontParams::FitData());
    list[1].polyOrder = 5;
    EXPECT_EQ(FitDataAt(list, 1).polyOrder, 5);
    EXPECT_EQ(FitDataAt(list, 7).polyOrder, 3);
    // Reading front 7 falls back to entry 0, but writing must not: entry 0 would then get a
    // discardLast of 4 and no longer equal a default record.
    SetDiscard(list, 7, 0, 4);
    ResetSinglePoly(list, 7);
    EXPECT_EQ(list[0], FitFrontParams::FitData());
}

TEST(FrontFitParams, ListBuildingTakesTheLongestListAndTheDefaults)
{
    FitFrontParamLists lists;
    lists.smoothingMethod = {"MOVING_POLY", "CUBIC_SPLINE"};
    // This is the longest list, so three records come out; record 2 lies past the two methods and
    // gets the default fit kind.
    lists.polynomialOrder = {2, 4, 5};
    lists.discard = {{1, 2}};
    // An empty pair counts as not given: front 0 keeps the default 2.0, while front 1 takes 3.0
    // and 4.0.
    lists.extrapolate = {List<double>(), {3.0, 4.0}};
    lists.autoAdjustFit = false;
    FitFrontDefaults defaults;
    defaults.discard = 7;
    const FitParamList records = BuildFitFrontParams(lists, defaults);
    ASSERT_EQ(records.Count(), 3);
    EXPECT_EQ(records[0].smoothingType, FitFrontParams::MOVING_POLY);
    EXPECT_EQ(records[1].smoothingType, FitFrontParams::CUBIC_SPLINE);
    EXPECT_EQ(records[2].smoothingType, FitFrontParams::FIXED_ORDER_POLY);
    EXPECT_EQ(records[2].polyOrder, 5);
    EXPECT_EQ(records[0].discardFirst, 1);
    EXPECT_EQ(records[0].discardLast, 2);
    EXPECT_EQ(records[1].discardFirst, 7);
    EXPECT_EQ(records[0].extrapFirst, 2.0);
    EXPECT_EQ(records[1].extrapLast, 4.0);
    for (const auto& record : records) {
        EXPECT_FALSE(record.autoAdjustFit);
        EXPECT_FALSE(record.partialFit);
        EXPECT_EQ(record.multiPolyRatio, 5);
    }

    // The window list does not add records; no list at all still gives one.
    FitFrontParamLists windows;
    windows.smoothingMethod = {"MOVING_POLY"};
    windows.mvPolyRange = {7, 9, 11, 13};
    const FitParamList moving = BuildFitFrontParams(windows);
    ASSERT_EQ(moving.Count(), 1);
    EXPECT_EQ(moving[0].movingPolyRange, 7);
    EXPECT_EQ(BuildFitFrontParams(FitFrontParamLists()).Count(), 1);
}

TEST(FrontFitParams, UnknownSmoothingWordFailsWithCode125)
{
    FitFrontParamLists lists;
    lists.smoothingMethod = {"FIXED_ORDER_POLY", "MOVING"};
    try {
        BuildFitFrontParams(lists);
        FAIL() << "no error for MOVING";
    } catch (const ExceptBase& error) {
        EXPECT_EQ(error.code, 125);
        EXPECT_STREQ(error.detail, "MOVING");
    }
    // Words are exact: lower case names no fit kind.
    lists.smoothingMethod = {"moving_poly"};
    EXPECT_THROW(BuildFitFrontParams(lists), ExceptBase);
}

TEST(FrontFitParams, SwitchToMovingPolyWithAndWithoutAutomaticAdjustment)
{
    FitFrontParams::FitData start;
    start.polyOrder = 4;
    start.movingPolyRange = 9;
    start.discardFirst = 2;
    start.discardLast = 0;
    start.extrapFirst = 1.0;
    start.extrapLast = 1.5;

    FitParamList automatic = {start, start};
    // With adjustment on, order 2 and window 5 replace 4 and 9, and the old discards 2 and 0 both
    // end at 1, so the extra point is not added to them.
    SwitchToMovingPoly(automatic, 1, 1, 2, 5, true);
    EXPECT_EQ(automatic[1].smoothingType, FitFrontParams::MOVING_POLY);
    EXPECT_EQ(automatic[1].polyOrder, 2);
    EXPECT_EQ(automatic[1].movingPolyRange, 5);
    EXPECT_EQ(automatic[1].discardFirst, 1);
    EXPECT_EQ(automatic[1].discardLast, 1);
    EXPECT_EQ(automatic[1].extrapFirst, 2.5);
    EXPECT_EQ(automatic[1].extrapLast, 2.5);
    EXPECT_EQ(automatic[0], start);

    FitParamList manual = {start, start};
    // With adjustment off the extra point is added at each end, 2 + 1 = 3 and 0 + 1 = 1, while
    // order 4, window 9 and both extrapolations stay.
    SwitchToMovingPoly(manual, 1, 1, 2, 5, false);
    EXPECT_EQ(manual[1].smoothingType, FitFrontParams::MOVING_POLY);
    EXPECT_EQ(manual[1].polyOrder, 4);
    EXPECT_EQ(manual[1].movingPolyRange, 9);
    EXPECT_EQ(manual[1].discardFirst, 3);
    EXPECT_EQ(manual[1].discardLast, 1);
    EXPECT_EQ(manual[1].extrapFirst, 1.0);
    EXPECT_EQ(manual[1].extrapLast, 1.5);

    // Other orders and windows are taken without adjustment too; a negative extra is 0.
    SwitchToMovingPoly(manual, 0, -3, 1, 25, false);
    EXPECT_EQ(manual[0].polyOrder, 1);
    EXPECT_EQ(manual[0].movingPolyRange, 25);
    EXPECT_EQ(manual[0].discardFirst, 2);

    // The reset leaves the fit kind at MOVING_POLY and changes the numbers: order 4 goes back to
    // 3, discardFirst from 3 to 1 and extrapLast from 1.5 to 2.0.
    ResetSinglePoly(manual, 1);
    EXPECT_EQ(manual[1].smoothingType, FitFrontParams::MOVING_POLY);
    EXPECT_EQ(manual[1].polyOrder, 3);
    EXPECT_EQ(manual[1].discardFirst, 1);
    EXPECT_EQ(manual[1].extrapLast, 2.0);
}

} // namespace
} // namespace ZTools
