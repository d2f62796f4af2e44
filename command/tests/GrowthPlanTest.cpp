/*
 * Plays single command statements through two minimal commands and checks what their parameter
 * groups make of them. Each command hands its inherited parameter and binding tables to its group
 * on construction, and its Execute only has the group parse. The tests then read the parsed plan
 * or variables straight from the group, or compare the log text written through Print. The table
 * tests keep one engine for all their rows, so a row can depend on the rows before it.
 */
#include "command/GrowthPlanMixin.h"
#include "command/GrowthVariablesMixin.h"
#include "command/tests/GroupEngine.h"

#include "base/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ZTools::GrowthPlan;
using ZTools::List;

// Copies into a vector so that EXPECT_EQ compares element by element and prints the contents on
// failure; an empty list matches {}.
template <class T>
std::vector<T> Items(const List<T>& list)
{
    return std::vector<T>(list.begin(), list.end());
}

/// AutoGrowth as far as its plan goes.
class PlanCommand : public ZclCommand {
    ZCore::Z3DCore& core;

public:
    // In core(*core) the outer name is the member and the inner one the parameter, so the pointer
    // must not be null and the core must outlive the command.
    PlanCommand(ZCore::Z3DCore* core, std::ostream* log) : ZclCommand("AutoGrowth", log), core(*core)
    {
        group.DeclareParams(params);
        group.BindParams(bindings);
        // Comes last, once the group has filled both tables.
        BuildParamIndex();
    }
    void Execute() override { group.Parse(); }
    void Print(std::ostream& out) override
    {
        out << "executing a AutoGrowth command\n";
        group.Print(out);
    }

    // Public so that the tests can read group.plan after a statement has run.
    GrowthPlanMixin group;
};

/// SetGrowthParams as far as its step variables go.
class VariablesCommand : public ZclCommand {
    ZCore::Z3DCore& core;

public:
    VariablesCommand(ZCore::Z3DCore* core, std::ostream* log) : ZclCommand("SetGrowthParams", log), core(*core)
    {
        group.DeclareParams(params);
        group.BindParams(bindings);
        BuildParamIndex();
    }
    void Execute() override { group.Parse(); }
    void Print(std::ostream& out) override
    {
        out << "executing a SetGrowthParams command\n";
        group.Print(out);
    }

    // Public for the same reason: the tests read group.variables.
    GrowthVariablesMixin group;
};

TEST(GrowthPlanMixin, StepsAndStopCriteriaFollowTheStatement)
{
    struct Case {
        const char* arguments;
        int steps;
        int stepType;
        int maxSteps;
        int criteria;
        std::vector<int> hcfCases;
        std::vector<double> userSteps;
    };
    // Row order matters. The row with no arguments after SCONST still expects constant steps, and
    // SUSER without user_step still expects the 0.1, 0.2 of the LINEAR row, so step type and user
    // steps carry over. Step counts, criteria and HCF cases do not: after num_steps=10 and then 0
    // a bare statement is back at 1, and HCF case 3 replaces 2 instead of joining it. Without
    // maximum_steps the maximum equals num_steps (10 gives 10). Criteria are combined bits: 0x440
    // is 0x400 on top of 0x40, and num_steps=0 leaves none.
    const Case cases[] = {
        {"", 1, GrowthPlan::COMPUTED_STEPS, 1, 0x40, {}, {}},
        {"num_steps=10, maximum_steps=4", 10, 3, 4, 0x40, {}, {}},
        {"num_steps=10", 10, 3, 10, 0x40, {}, {}},
        {"num_steps=0", 0, 3, 0, 0, {}, {}},
        {"check_growth_fail=true, maximum_cycles=0", 1, 3, 1, 0x40 | 0x20 | 0x1000, {}, {}},
        {"maximum_cycles=1e6, maximum_time=2, maximum_depth=0.5, check_Kc=true, check_DKth=true", 1, 3, 1,
         0x40 | 0x80 | 0x100 | 0x200 | 0x4 | 0x10, {}, {}},
        {"check_HCF_threshold=2", 1, 3, 1, 0x440, {2}, {}},
        {"check_HCF_threshold=3", 1, 3, 1, 0x440, {3}, {}},
        {"step_type=SCONST", 1, GrowthPlan::CONST_STEPS, 1, 0x40, {}, {}},
        {"", 1, GrowthPlan::CONST_STEPS, 1, 0x40, {}, {}},
        {"step_type=LINEAR, user_step=[0.1, 0.2]", 1, GrowthPlan::LINEAR_STEPS, 1, 0x40, {}, {0.1, 0.2}},
        {"step_type=SUSER", 1, GrowthPlan::USER_STEPS, 1, 0x40, {}, {0.1, 0.2}},
    };
    TempDirectory dir;
    GroupEngine<PlanCommand> engine(dir / "playback.log", "AutoGrowth");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        engine.Play(std::string("AutoGrowth(") + c.arguments + ")\n");
        // Fetched after Play, so it shows the state this row's statement left.
        const GrowthPlan& plan = engine.command->group.plan;
        EXPECT_EQ(plan.numSteps, c.steps);
        EXPECT_EQ(plan.stepType, c.stepType);
        EXPECT_EQ(plan.maxSteps, c.maxSteps);
        EXPECT_EQ(plan.stopCriteria, c.criteria);
        EXPECT_EQ(Items(plan.hcfLoadCases), c.hcfCases);
        EXPECT_EQ(Items(plan.userSteps), c.userSteps);
    }
}

TEST(GrowthPlanMixin, ThePlanLinesArePrinted)
{
    TempDirectory dir;
    {
        // The inner block destroys the engine before the log is read back, so no output is still
        // waiting in its stream.
        GroupEngine<PlanCommand> engine(dir / "playback.log", "AutoGrowth");
        engine.Play("AutoGrowth(num_steps=5, step_type=LINEAR, user_step=[0.5, 1], check_Kc=true, "
                    "maximum_cycles=1e6, check_HCF_threshold=1)\n");
    }
    // The log shows parameters as given, not the resolved plan: maximum_steps prints 0 here,
    // although the plan would take num_steps for it. 1e6 prints as 1e+06 in default stream format.
    EXPECT_EQ(ReadTextFile(dir / "playback.log"), "executing a AutoGrowth command\n"
                                                  "    num_steps           : 5\n"
                                                  "    step_type           : LINEAR\n"
                                                  "    const_step_size     : 0\n"
                                                  "    lin_step_start      : 1\n"
                                                  "    lin_step_inc        : 1\n"
                                                  "    user_step           : [0.5,1]\n"
                                                  "    check_growth_fail   : 0\n"
                                                  "    check_Kc            : 1\n"
                                                  "    check_DKth          : 0\n"
                                                  "    maximum_steps       : 0\n"
                                                  "    maximum_cycles      : 1e+06\n"
                                                  "    maximum_time        : 0\n"
                                                  "    maximum_depth       : 0\n"
                                                  "    check_HCF_threshold : 1\n\n");
}

// The DeathTest suffix makes GoogleTest run this suite ahead of the ordinary ones.
TEST(GrowthPlanMixinDeathTest, OnlySconstSelectsConstantSteps)
{
    TempDirectory dir;
    // The block runs in a child process, which must exit with code 3. The text is a regular
    // expression matched against its stderr, hence the escaped parentheses.
    EXPECT_EXIT(
        {
            GroupEngine<PlanCommand> engine(dir / "playback.log", "AutoGrowth");
            engine.Play("AutoGrowth(step_type=CONST)\n");
        },
        testing::ExitedWithCode(3), "Invalid Parameter Word for: \\(step_type\\)\n    Got     : CONST\n"
                                    "    Expected: one of SCONST, LINEAR, SUSER, COMPUTED");
}

TEST(GrowthVariablesMixin, MedianAndConstantStepsFillWhatWasNotGiven)
{
    struct Case {
        const char* arguments;
        double dist;
        double scale;
        double cycles;
        std::vector<double> multipliers;
    };
    // An explicit dist_step wins over median_step, which wins over const_median_step. When
    // median_step sets the distance, the scale comes out as 0.5 even with scale_node=0.7; with
    // dist_step=0.1 the 0.7 stands. Likewise cycles_step=50 beats const_cycles_step=1000. The last
    // row shows that front_mult carries over from the row before while distance and cycles return
    // to 0.
    const Case cases[] = {
        {"median_step=0.2, scale_node=0.7", 0.2, 0.5, 0.0, {}},
        {"median_step=0.2, dist_step=0.1, scale_node=0.7", 0.1, 0.7, 0.0, {}},
        {"const_median_step=0.3", 0.3, 0.5, 0.0, {}},
        {"median_step=0.2, const_median_step=0.3", 0.2, 0.5, 0.0, {}},
        {"const_cycles_step=1000", 0.0, 0.5, 1000.0, {}},
        {"cycles_step=50, const_cycles_step=1000, front_mult=[1, 0.5]", 0.0, 0.5, 50.0, {1.0, 0.5}},
        {"", 0.0, 0.5, 0.0, {1.0, 0.5}},
    };
    TempDirectory dir;
    GroupEngine<VariablesCommand> engine(dir / "playback.log", "SetGrowthParams");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        engine.Play(std::string("SetGrowthParams(") + c.arguments + ")\n");
        const ZTools::GrowthVariables& variables = engine.command->group.variables;
        EXPECT_EQ(variables.distStep, c.dist);
        EXPECT_EQ(variables.scaleNode, c.scale);
        EXPECT_EQ(variables.cyclesStep, c.cycles);
        EXPECT_EQ(Items(variables.frontMult), c.multipliers);
        // Not parameters: they keep their construction values.
        EXPECT_EQ(variables.userExtScale, 1.0);
        EXPECT_EQ(variables.endCycle, -1.0);
    }
}

TEST(GrowthVariablesMixin, TheVariableLinesShowTheMedianStepAsTheDistance)
{
    TempDirectory dir;
    {
        GroupEngine<VariablesCommand> engine(dir / "playback.log", "SetGrowthParams");
        engine.Play("SetGrowthParams(median_step=0.2, scale_node=0.7, time_step=2, passes_step=3, start_cycle=10, "
                    "start_time=4, front_mult=[1, 0.5])\n");
    }
    // scale_node prints the given 0.7, whereas the same median_step and scale_node leave 0.5 in
    // the variables in the test above.
    EXPECT_EQ(ReadTextFile(dir / "playback.log"), "executing a SetGrowthParams command\n"
                                                  "    dist_step       : 0.2\n"
                                                  "    scale_node      : 0.7\n"
                                                  "    cycles_step     : 0\n"
                                                  "    time_step       : 2\n"
                                                  "    passes_step     : 3\n"
                                                  "    start_cycle     : 10\n"
                                                  "    start_time      : 4\n"
                                                  "    front_mult      : [1,0.5]\n\n");
}

} // namespace
