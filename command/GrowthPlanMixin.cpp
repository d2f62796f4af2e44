/*
 * Takes the growth-plan parameters of a batch statement from declaration to a finished GrowthPlan
 * record. DeclareParams gives names, rules and defaults, BindParams ties the same names to
 * members, and Parse turns the written values into a step type and one mask of stop criteria.
 * Numbers and the step list bind straight into the plan, while the step-type word, the switches
 * and the threshold case wait in members of the mixin. Parse must therefore run after the values
 * are filled in and before the plan is used.
 */
#include "command/GrowthPlanMixin.h"

#include "command/KeywordTables.h"
#include "command/ZclPrint.h"

namespace {

using ZTools::GrowthPlan;

// The entry with -1 and a null word must stay last: the code lookup stops at the negative code, a
// word listing at the null word.
const ZclKeyword kStepTypes[] = {{GrowthPlan::CONST_STEPS, "SCONST"},
                                 {GrowthPlan::LINEAR_STEPS, "LINEAR"},
                                 {GrowthPlan::USER_STEPS, "SUSER"},
                                 {GrowthPlan::COMPUTED_STEPS, "COMPUTED"},
                                 {-1, nullptr}};

} // namespace

void GrowthPlanMixin::DeclareParams(ZTools::List<ZclParamDesc>& declared)
{
    // A fresh record supplies the defaults for the step count and the linear step, so these follow
    // GrowthPlan when its own defaults change.
    const GrowthPlan initial;
    // 0 leaves the count to the other stops.
    const ZclValueRule steps = ZclValueRule::AtLeast(0.0).Meaning("the steps to grow; 0 to stop by the other limits");
    declared.Append(ZclParamDesc::Int("num_steps", false, initial.numSteps).Taking(steps));
    declared.Append(ZclParamDesc::Text("step_type", ZclString, false, ZclMemberText, "")
                        .Taking(kStepTypes, "the kind the plan holds"));
    // A written step is a step; left out, the step is the one the growth
    // would take without a plan (0 stands for it in the plan).
    const ZclValueRule positive = ZclValueRule::Above(0.0);
    declared.Append(ZclParamDesc::Double("const_step_size", false, 0.0)
                        .Taking(positive)
                        .NotGivenMeans("not given: const_median_step (const_cycles_step by cycles), else the "
                                       "step set before, else the default step, as GrowCrack takes it"));
    declared.Append(ZclParamDesc::Double("lin_step_start", false, initial.linStepStart).Taking(positive));
    declared.Append(ZclParamDesc::Double("lin_step_inc", false, initial.linStepInc));
    declared.Append(
        ZclParamDesc::ListOf("user_step", ZclNumberList, false, ZclMemberRealList, &plan.userSteps).Taking(positive));
    declared.Append(ZclParamDesc::Int("max_crack_steps", false, -1));
    declared.Append(ZclParamDesc::Bool("check_growth_fail", false, false));
    declared.Append(ZclParamDesc::Bool("check_Kc", false, false));
    declared.Append(ZclParamDesc::Bool("check_DKth", false, false));
    declared.Append(ZclParamDesc::Int("maximum_steps", false, 0));
    declared.Append(ZclParamDesc::Double("maximum_cycles", false, 0.0));
    declared.Append(ZclParamDesc::Double("maximum_time", false, 0.0));
    declared.Append(ZclParamDesc::Double("maximum_depth", false, 0.0));
    declared.Append(ZclParamDesc::Int("check_HCF_threshold", false, -1));
}

// Each name repeats one from DeclareParams letter for letter, so a renamed parameter has to change
// in both.
void GrowthPlanMixin::BindParams(ZTools::Dict<ZTools::String, ZCore::ZclBinding>& bindings)
{
    bindings.Set("num_steps", {1, &plan.numSteps});
    bindings.Set("step_type", {4, &stepType});
    bindings.Set("const_step_size", {2, &plan.constStepSize});
    bindings.Set("lin_step_start", {2, &plan.linStepStart});
    bindings.Set("lin_step_inc", {2, &plan.linStepInc});
    bindings.Set("user_step", {7, &plan.userSteps});
    bindings.Set("max_crack_steps", {1, &maxCrackSteps});
    bindings.Set("check_growth_fail", {3, &checkGrowthFail});
    bindings.Set("check_Kc", {3, &checkKc});
    bindings.Set("check_DKth", {3, &checkDKth});
    bindings.Set("maximum_steps", {1, &plan.maxSteps});
    bindings.Set("maximum_cycles", {2, &plan.maxCycles});
    bindings.Set("maximum_time", {2, &plan.maxTime});
    bindings.Set("maximum_depth", {2, &plan.maxDepth});
    bindings.Set("check_HCF_threshold", {1, &checkHcfThreshold});
}

void GrowthPlanMixin::Parse()
{
    // With no word written, the plan keeps the step type it already holds. The fallback -1 can
    // mark an unknown word because a code that the lookup finds is never negative.
    if (!stepType.IsEmpty()) {
        const int code = KeywordCodeOr(kStepTypes, stepType, -1);
        if (code < 0)
            throw GrowthPlan::FormatException(
                0, ZTools::String::Format("Unrecognized step_type (%s)", stepType.CStr()));
        plan.stepType = code;
    }
    // num_steps fills the step limit only where maximum_steps is 0: 10 steps with no maximum give
    // a limit of 10, while a written maximum of 25 stays 25.
    if (plan.maxSteps == 0 && plan.numSteps > 0)
        plan.maxSteps = plan.numSteps;
    // The mask starts from 0 and replaces the old one at the end, so a criterion of an earlier run
    // can't linger once its switch or limit is off.
    int criteria = 0;
    if (plan.numSteps > 0)
        criteria |= GrowthPlan::MAX_STEPS;
    if (checkGrowthFail)
        criteria |= GrowthPlan::FAILED_GROWTH;
    if (checkKc)
        criteria |= GrowthPlan::KCRIT;
    if (checkDKth)
        criteria |= GrowthPlan::THRESH;
    if (plan.maxCycles > 0.0)
        criteria |= GrowthPlan::MAX_CYCLES;
    if (plan.maxTime > 0.0)
        criteria |= GrowthPlan::MAX_TIME;
    if (plan.maxDepth > 0.0)
        criteria |= GrowthPlan::MAX_DEPTH;
    // One statement's threshold case: the list would otherwise grow with
    // every run of the command.
    plan.hcfLoadCases.Clear();
    // Load case 0 is a real choice: it sets HCF_THRESH and is put in the list. Only a negative
    // number, such as the default -1, leaves the threshold check off.
    if (checkHcfThreshold >= 0) {
        criteria |= GrowthPlan::HCF_THRESH;
        plan.hcfLoadCases.Append(checkHcfThreshold);
    }
    plan.stopCriteria = criteria;
}

// step_type is shown as the written word, not as the code in the plan; after Parse, maximum_steps
// shows the limit taken from num_steps.
void GrowthPlanMixin::Print(std::ostream& out) const
{
    PrintLine(out, "    num_steps           : ", static_cast<int>(plan.numSteps));
    PrintLine(out, "    step_type           : ", stepType);
    PrintLine(out, "    const_step_size     : ", plan.constStepSize);
    PrintLine(out, "    lin_step_start      : ", plan.linStepStart);
    PrintLine(out, "    lin_step_inc        : ", plan.linStepInc);
    PrintLine(out, "    user_step           : ", plan.userSteps);
    PrintLine(out, "    check_growth_fail   : ", checkGrowthFail);
    PrintLine(out, "    check_Kc            : ", checkKc);
    PrintLine(out, "    check_DKth          : ", checkDKth);
    PrintLine(out, "    maximum_steps       : ", static_cast<int>(plan.maxSteps));
    PrintLine(out, "    maximum_cycles      : ", plan.maxCycles);
    PrintLine(out, "    maximum_time        : ", plan.maxTime);
    PrintLine(out, "    maximum_depth       : ", plan.maxDepth);
    PrintLine(out, "    check_HCF_threshold : ", checkHcfThreshold);
}
