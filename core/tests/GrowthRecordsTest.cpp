// The parameter groups of the growth operations as they are recorded: only
// what differs from the defaults, in the groups' fixed order.
#include "core/Z3DCore.h"

#include "growth/step/SifHistParams.h"
#include "records/GrowthPlan.h"
#include "records/SifCompParams.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ZCore::Z3DCore;
using ZTools::FitFrontParams;
using ZTools::List;

/// The "name=value" arguments of the one call the recorder wrote while `add`
/// ran between Begin and Write.
std::vector<std::string> Recorded(const std::function<void(Z3DCore&)>& add)
{
    Z3DCore core;
    auto log = std::make_unique<std::ostringstream>();
    // The recorder takes ownership of the stream, so a plain pointer is kept to read the text
    // back; it stays valid because `core` lives to the end of this function.
    std::ostringstream* text = log.get();
    core.recorder.AttachSessionLog(std::move(log));
    core.recording = true;
    core.recorder.Begin("Call");
    add(core);
    core.recorder.Write();
    std::vector<std::string> arguments;
    std::istringstream in(text->str());
    for (std::string line; std::getline(in, line);) {
        // An argument is known by its indent of four blanks; the line that opens the call has none
        // and is passed over.
        if (line.rfind("    ", 0) != 0)
            continue;
        line = line.substr(4);
        // Takes off one character at most, the comma between arguments or the parenthesis that
        // closes the call. "discard=[[0,1],[0,0]])" therefore keeps its own brackets.
        if (!line.empty() && (line.back() == ',' || line.back() == ')'))
            line.pop_back();
        // A line of blanks alone would be kept as an empty string, so a stray argument shows up as
        // a mismatch.
        arguments.push_back(line);
    }
    return arguments;
}

// A setting is written as a list with one value per front as soon as one front departs from the
// default; with no fronts, or default ones, the call stays bare.
TEST(GrowthRecords, FrontFitListsEveryFrontWhenAnyDiffers)
{
    FitFrontParams::FitData plain;
    FitFrontParams::FitData moving;
    moving.smoothingType = FitFrontParams::MOVING_POLY;
    FitFrontParams::FitData other;
    // The polynomial type stays at its default, so no smoothing_method is expected from this
    // front.
    other.polyOrder = 2;
    other.discardLast = 1;
    other.extrapFirst = 3.0;
    other.retainAllNodes = true;
    other.autoAdjustFit = false;
    struct Case {
        const char* name;
        List<FitFrontParams::FitData> fits;
        std::vector<std::string> arguments;
    };
    // In the last case the first value comes from `other` and the second from `plain`: polyOrder 2
    // beside the default 3 gives [2,3], and discardLast = 1 gives the pair [0,1] beside [0,0]. The
    // fit adjustment is expected as a single value, not a list.
    const Case cases[] = {
        {"no fronts", List<FitFrontParams::FitData>(), {}},
        {"defaults", {plain}, {}},
        {"second front moving", {plain, moving}, {"smoothing_method=[FIXED_ORDER_POLY,MOVING_POLY]"}},
        {"several settings",
         {other, plain},
         {"polynomial_order=[2,3]", "discard=[[0,1],[0,0]]", "extrapolate=[[3,2],[2,2]]",
          "retain_all_nodes=[true,false]", "auto_adjust_fit=false"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Recorded([&](Z3DCore& core) { core.RecordFitFrontParams(c.fits); }), c.arguments);
    }
}

// Each case changes a default plan and compares the full argument list, so an extra argument fails
// as much as a missing or misplaced one.
TEST(GrowthRecords, PlanWritesTheStepSizeOfItsTypeAndItsStopCriteria)
{
    using ZTools::GrowthPlan;
    struct Case {
        const char* name;
        std::function<void(GrowthPlan&)> change;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        // A computed plan steps by its constant step as well, and the command
        // that plays the call back takes the default step without one.
        {"defaults", [](GrowthPlan&) {},
         {"const_step_size=0.01", "check_growth_fail=true", "check_Kc=true", "check_DKth=true"}},
        {"computed: its step size",
         [](GrowthPlan& p) {
             p.numSteps = 3;
             p.constStepSize = 0.25;
             // Assigned, not or-ed in, so the three default checks go and maximum_steps stands
             // alone.
             p.stopCriteria = GrowthPlan::MAX_STEPS;
             p.maxSteps = 3;
         },
         {"num_steps=3", "const_step_size=0.25", "maximum_steps=3"}},
        {"constant steps and limits",
         [](GrowthPlan& p) {
             p.stepType = GrowthPlan::CONST_STEPS;
             p.constStepSize = 0.25;
             p.stopCriteria = GrowthPlan::MAX_CYCLES | GrowthPlan::MAX_TIME | GrowthPlan::MAX_DEPTH;
             // Expected as 1000000, so the recorder must not fall back to exponent form for a
             // limit of this size.
             p.maxCycles = 1e6;
             p.maxTime = 2.5;
             p.maxDepth = 4;
         },
         {"step_type=SCONST", "const_step_size=0.25", "maximum_cycles=1000000", "maximum_time=2.5",
          "maximum_depth=4"}},
        {"linear steps",
         [](GrowthPlan& p) {
             p.stepType = GrowthPlan::LINEAR_STEPS;
             p.linStepStart = 0.5;
             // With no criteria set, the default check_ arguments vanish too; a linear plan also
             // writes its start value in place of const_step_size.
             p.stopCriteria = 0;
         },
         {"step_type=LINEAR", "lin_step_start=0.5"}},
        {"user steps and the high-cycle threshold",
         [](GrowthPlan& p) {
             p.stepType = GrowthPlan::USER_STEPS;
             p.userSteps = List<double>{0.1, 0.2};
             p.stopCriteria = GrowthPlan::HCF_THRESH;
             // The list of load cases becomes the value of check_HCF_threshold, which the other
             // checks write as true.
             p.hcfLoadCases = List<std::int32_t>{3};
         },
         {"step_type=SUSER", "user_step=[0.1,0.2]", "check_HCF_threshold=3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GrowthPlan plan;
        c.change(plan);
        EXPECT_EQ(Recorded([&](Z3DCore& core) { core.RecordGrowthPlan(plan); }), c.arguments);
    }
}

TEST(GrowthRecords, SifGroupsWriteWhatDiffers)
{
    ZTools::SifCompParams sif;
    // An untouched group adds nothing to the call.
    EXPECT_EQ(Recorded([&](Z3DCore& core) { core.RecordSifCompParams(sif); }), std::vector<std::string>{});
    sif.method = ZTools::SifCompParams::EDI_J;
    sif.thermalTerms = true;
    sif.refTemperature = 20.0;
    sif.initStress.present = true;
    // Model type 4 is expected by its name, ABAQUS.
    sif.initStress.modelType = 4;
    sif.initStress.meshFile = "pre.inp";
    sif.initStress.resultsFile = "pre.fil";
    // Step 0 yields no argument in the list below, while sub-step 2 does.
    sif.initStress.step = 0;
    sif.initStress.subStep = 2;
    sif.initStress.scale = 0.5;
    sif.initStrain.present = true;
    const std::vector<std::string> sifArguments{
        "sif_method=EDI-J",          "do_therm_terms=true",         "ref_temp=20",
        "initial_model_type=ABAQUS", "initial_mesh_file=pre.inp",   "initial_stress_file=pre.fil",
        "initial_stress_substep=2",  "initial_stress_scale=0.5",    "do_initial_strain=true"};
    EXPECT_EQ(Recorded([&](Z3DCore& core) { core.RecordSifCompParams(sif); }), sifArguments);

    ZTools::SifHistParams history;
    // Set first but expected after plane_normal: the order is the group's, not that of the
    // assignments.
    history.start_type = ZTools::SifHistStartType::POINT;
    history.plane_normal = ZTools::Trivex(1, 0, 0);
    history.start_front = 1;
    EXPECT_EQ(Recorded([&](Z3DCore& core) { core.RecordSifHistParams(history); }),
              (std::vector<std::string>{"plane_normal=[1,0,0]", "start_type=POINT", "start_front=1"}));

    // The path numbers its start types the other way round.
    ZTools::SifPathParams path;
    path.start_type = ZTools::SifPathStartType::POINT;
    path.final_step = 4;
    path.reverse_dir = true;
    path.plane_D = 1.5;
    EXPECT_EQ(Recorded([&](Z3DCore& core) { core.RecordSifPathParams(path); }),
              (std::vector<std::string>{"final_step=4", "reverse_dir=true", "plane_D=1.5", "start_type=POINT"}));
}

// Unlike the groups above, this one is written even when empty, as two empty lists; names and
// values then grow in parallel, "a" standing at the same place as 1.5.
TEST(GrowthRecords, FrettingParametersAreAlwaysWritten)
{
    ZTools::FrettingParams params;
    EXPECT_EQ(Recorded([&](Z3DCore& core) { core.RecordFrettingParams(params); }),
              (std::vector<std::string>{"fretting_param_names=[]", "fretting_param_vals=[]"}));
    params.Set("a", 1.5);
    EXPECT_EQ(Recorded([&](Z3DCore& core) { core.RecordFrettingParams(params); }),
              (std::vector<std::string>{"fretting_param_names=[a]", "fretting_param_vals=[1.5]"}));
}

} // namespace
