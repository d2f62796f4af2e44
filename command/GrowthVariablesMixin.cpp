/*
 * Collects the step sizes and start values of one growth step and settles which of several
 * competing step parameters counts. DeclareParams and BindParams use the same names, and Parse,
 * run once the values are in, fills an empty distance or cycles step from the median or constant
 * steps. Those fallbacks sit in members outside the GrowthVariables record, so the record is
 * complete only after Parse.
 */
#include "command/GrowthVariablesMixin.h"

#include "command/ZclPrint.h"

namespace {

/// The node scale that goes with a median step.
constexpr double kMedianScale = 0.5;

} // namespace

// The extern declarations in the header give these constants external linkage; a const pointer at
// namespace scope would otherwise be private to this source, and other users would fail to link.
const char* const kDistanceStepNotGiven =
    "not given: the step set before, else the default step, 5 times the largest template radius";
const char* const kCountStepNotGiven = "not given: the step set before, else growth by distance by the default step";

void GrowthVariablesMixin::DeclareParams(ZTools::List<ZclParamDesc>& declared)
{
    // A written step is a step: 0 or less would stand for "not given" and
    // silently take another one.
    const auto step = [&declared](const char* name, const char* notGiven) {
        declared.Append(
            ZclParamDesc::Double(name, false, 0.0).Taking(ZclValueRule::Above(0.0)).NotGivenMeans(notGiven));
    };
    step("median_step", kDistanceStepNotGiven);
    step("dist_step", kDistanceStepNotGiven);
    declared.Append(ZclParamDesc::Double("scale_node", false, 0.5));
    step("cycles_step", kCountStepNotGiven);
    step("time_step", kCountStepNotGiven);
    step("passes_step", kCountStepNotGiven);
    declared.Append(ZclParamDesc::Double("start_cycle", false, 0.0));
    declared.Append(ZclParamDesc::Double("start_time", false, 0.0));
    declared.Append(ZclParamDesc::ListOf("front_mult", ZclNumberList, false, ZclMemberRealList, &variables.frontMult));
    step("const_median_step", kDistanceStepNotGiven);
    step("const_cycles_step", kCountStepNotGiven);
}

void GrowthVariablesMixin::BindParams(ZTools::Dict<ZTools::String, ZCore::ZclBinding>& bindings)
{
    bindings.Set("median_step", {2, &medianStep});
    bindings.Set("dist_step", {2, &variables.distStep});
    bindings.Set("scale_node", {2, &variables.scaleNode});
    bindings.Set("cycles_step", {2, &variables.cyclesStep});
    bindings.Set("time_step", {2, &variables.timeStep});
    bindings.Set("passes_step", {2, &variables.passesStep});
    bindings.Set("start_cycle", {2, &variables.startCycle});
    bindings.Set("start_time", {2, &variables.startTime});
    bindings.Set("front_mult", {7, &variables.frontMult});
    bindings.Set("const_median_step", {2, &constMedianStep});
    bindings.Set("const_cycles_step", {2, &constCyclesStep});
}

void GrowthVariablesMixin::Parse()
{
    // dist_step wins over median_step. With only a median_step of 0.2 written, the distance step
    // becomes 0.2 and the node scale 0.5, whatever scale_node held.
    if (variables.distStep == 0.0 && medianStep != 0.0) {
        variables.distStep = medianStep;
        variables.scaleNode = kMedianScale;
    }
    // The constant step comes last, since the median step may just have filled distStep: median
    // 0.2 and constant 0.3 give 0.2.
    if (variables.distStep <= 0.0 && constMedianStep > 0.0)
        variables.distStep = constMedianStep;
    if (variables.cyclesStep <= 0.0 && constCyclesStep > 0.0)
        variables.cyclesStep = constCyclesStep;
}

void GrowthVariablesMixin::Print(std::ostream& out) const
{
    // The same test as in Parse, so the median step shows as the distance step even before Parse
    // has copied it.
    const bool median = variables.distStep == 0.0 && medianStep != 0.0;
    PrintLine(out, "    dist_step       : ", median ? medianStep : variables.distStep);
    PrintLine(out, "    scale_node      : ", variables.scaleNode);
    PrintLine(out, "    cycles_step     : ", variables.cyclesStep);
    PrintLine(out, "    time_step       : ", variables.timeStep);
    PrintLine(out, "    passes_step     : ", variables.passesStep);
    PrintLine(out, "    start_cycle     : ", variables.startCycle);
    PrintLine(out, "    start_time      : ", variables.startTime);
    PrintLine(out, "    front_mult      : ", variables.frontMult);
}
