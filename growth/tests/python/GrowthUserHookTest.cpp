// Tests of the user growth model and kink criterion against the hooks a
// loaded user file enables; they start the embedded interpreter and run as
// their own executable, one process per test.
#include "growth/rates/GrowthEquations.h"
#include "growth/rates/GrowthModels.h"

#include "base/tests/TestFiles.h"
#include "fracture/drivers/KinkAngleComputers.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthModelErrors.h"
#include "records/UserAPI.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace ZTools;

namespace {

const char* const kHooks = "def on_cycles_growth_rate(dk, r, t):\n"
                           "    if dk > 50.0:\n"
                           "        raise KCritical()\n"
                           "    return 1e-12 * dk ** 3\n"
                           "\n"
                           "def on_time_growth_rate(k, t):\n"
                           "    return 1e-9 * k\n"
                           "\n"
                           "def on_kink_angle():\n"
                           "    return 0.25\n";

// A rate model of one user part: the cycles rate (equation 13) or the time rate (14).
CrackGrowthRate UserRateModel(bool cycles)
{
    auto part = std::make_unique<GrowthUserModel>("hooks.py");
    if (cycles)
        part->equation = std::make_unique<UserBaseModel>();
    else
        part->equation = std::make_unique<UserTimeBaseModel>();
    CrackGrowthRate rate;
    (cycles ? rate.cyclesPart : rate.timePart) = std::move(part);
    return rate;
}

// Loads the hook file of the test into a fresh directory.
struct HookFile {
    HookFile()
    {
        std::ofstream(dir / "hooks.py") << kHooks;
        EXPECT_TRUE(UserAPI::Instance().LoadUserFile((dir / "hooks.py").c_str()));
    }
    TempDirectory dir;
};

} // namespace

TEST(GrowthUserHooks, RateHooksWithoutAFileAreNotCalled)
{
    ASSERT_FALSE(UserAPI::Instance().IsLoaded());
    const List<String> reasons = UncalledUserRateHooks(UserRateModel(true), false);
    ASSERT_EQ(reasons.Count(), 1);
    EXPECT_STREQ(reasons[0], "the user growth model is chosen but no user extensions file is loaded: its "
                             "on_cycles_growth_rate hook is not called, and its growth rate is 0");
    // The time rate is asked for only in the hold times of a schedule.
    EXPECT_EQ(UncalledUserRateHooks(UserRateModel(false), true).Count(), 1);
    EXPECT_EQ(UncalledUserRateHooks(UserRateModel(false), false).Count(), 0);
}

TEST(GrowthUserHooks, RateHooksNotEnabledByTheirFlagWordAreNamed)
{
    // A user growth model grows nothing when the file was loaded without its
    // rate hook's flag word: the reason names the word.
    struct Case {
        const char* name;
        bool cycles;
        std::int32_t enabled;
        const char* reason;
    };
    const Case cases[] = {
        {"cycles rate enabled", true, UserAPI::ON_CYCLES_GROWTH_RATE, nullptr},
        {"cycles rate without its word", true, UserAPI::ON_TIME_GROWTH_RATE | UserAPI::ON_KINK_ANGLE,
         "the user growth model is chosen but the user extensions file was loaded without USER_CYCLES_RATE: its "
         "on_cycles_growth_rate hook is not called, and its growth rate is 0"},
        {"time rate enabled", false, UserAPI::ON_TIME_GROWTH_RATE, nullptr},
        {"time rate without its word", false, 0,
         "the user growth model is chosen but the user extensions file was loaded without USER_TIME_RATE: its "
         "on_time_growth_rate hook is not called, and its growth rate is 0"},
    };
    HookFile file;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserAPI::Instance().SetEnabledHooks(c.enabled);
        const List<String> reasons = UncalledUserRateHooks(UserRateModel(c.cycles), true);
        if (c.reason == nullptr) {
            EXPECT_EQ(reasons.Count(), 0);
            continue;
        }
        ASSERT_EQ(reasons.Count(), 1);
        EXPECT_STREQ(reasons[0], c.reason);
    }
    // A built-in model has no hook to miss.
    CrackGrowthRate builtIn;
    builtIn.cyclesPart = std::make_unique<GrowthParamNoneNoTemp>();
    EXPECT_EQ(UncalledUserRateHooks(builtIn, true).Count(), 0);
}

TEST(GrowthUserHooks, KCriticalMakesTheCrackUnstable)
{
    // The hook raises KCritical above 50: K is critical there, as above a
    // built-in toughness, and the growth stops instead of taking a huge rate.
    HookFile file;
    UserAPI::Instance().SetEnabledHooks(UserAPI::ON_CYCLES_GROWTH_RATE);
    const CrackGrowthRate rate = UserRateModel(true);
    const RateResult below = rate.cyclesPart->Rate(40.0, 0.1, Units(), nullptr);
    EXPECT_EQ(below.status, RateResult::IN_RANGE);
    EXPECT_DOUBLE_EQ(below.rate, 1e-12 * 40.0 * 40.0 * 40.0);
    const RateResult critical = rate.cyclesPart->Rate(60.0, 0.1, Units(), nullptr);
    EXPECT_EQ(critical.status, RateResult::ABOVE_TOUGHNESS);
    EXPECT_EQ(critical.rate, RateResult::Huge);
    EXPECT_EQ(critical.toughness, 60.0);
}

TEST(GrowthUserHooks, KinkCriterionWithoutItsFlagWordIsRefused)
{
    // The user kink-angle criterion runs its hook only when the flag word
    // enabled it, as every hook; without it the criterion has no angle and
    // says why.
    HookFile file;
    CrackGrowthData growth;
    UserKinkAngleComputer criterion;
    criterion.Update(&growth, 0, 0, 0);
    UserAPI::Instance().SetEnabledHooks(UserAPI::ON_CYCLES_GROWTH_RATE);
    try {
        criterion.Compute(Trivex(1.0, 0.0, 0.0));
        ADD_FAILURE() << "the criterion gave an angle without its hook";
    } catch (const GrowthModel::UserModelError& error) {
        EXPECT_STREQ(error.detail, "the user kink-angle criterion is chosen but the user extensions file was "
                                   "loaded without USER_KINK_ANG: its on_kink_angle hook is not called");
    }
}
