/*
 * Carries script statements about crack growth to the core: a single step driven by SIFs, by files
 * of front points or by merging fronts, the automatic loop, and a check of the growth state. Each
 * constructor declares its parameters, binds their names to members of the command or its mixins,
 * and builds the parameter index last. In the growth commands, Execute parses the mixin groups
 * into records and passes these to the core in one call. Refusals come before that call, so a bad
 * statement stops before any growth. The growth parameters themselves are those the core already
 * holds; values of that group in a statement are mostly just warned about.
 */
#include "command/CrackGrowthCommands.h"

#include "base/Logger.h"
#include "command/CrackTractCommands.h"
#include "command/KeywordTables.h"
#include "command/StepRanges.h"
#include "command/ZclInsertStatus.h"
#include "command/ZclPrint.h"
#include "core/Z3DCore.h"
#include "records/AbaqusOutOptions.h"
#include "records/AnalysisOptions.h"
#include "records/AnsysOutOptions.h"
#include "records/GrowthParams.h"
#include "records/GrowthPlan.h"
#include "records/NastranOutOptions.h"
#include "records/SierraOutOptions.h"
#include "records/TarmekOutOptions.h"

#include <memory>

namespace {

using ZTools::List;
using ZTools::String;
using ZTools::Trivex;
using GrowthFitList = List<ZTools::FitFrontParams::FitData>;

/// The run options of the solver, of the class its wrapper reads.
std::unique_ptr<ZTools::AnalysisOptions> GrowthSolverOptions(int modelType)
{
    // The cases use the codes that ModelTypeFromName yields for AutoGrowth. A code without a case,
    // 0 included, gets the plain base record instead of an error. Ownership goes to the caller as
    // a pointer to the base class, so AnalysisOptions needs a virtual destructor for the derived
    // records to be destroyed properly.
    switch (modelType) {
    case 2:
        return std::make_unique<ZTools::AnsysOutOptions>();
    case 4:
        return std::make_unique<ZTools::AbaqusOutOptions>();
    case 8:
        return std::make_unique<ZTools::NastranOutOptions>();
    case 16:
        return std::make_unique<ZTools::SierraOutOptions>();
    case 32:
        return std::make_unique<ZTools::TarmekOutOptions>();
    default:
        return std::make_unique<ZTools::AnalysisOptions>();
    }
}

/// A list of points in the log's form: "[[x,y,z],[x,y,z]]".
void PrintMergePoints(std::ostream& out, const char* label, const List<Trivex>& points)
{
    // The outer brackets are written outside the loop, so an empty list still gives a complete
    // line ending in "[]".
    out << label << '[';
    for (int i = 0; i < points.Count(); ++i)
        out << (i > 0 ? "," : "") << '[' << points[i].x << ',' << points[i].y << ',' << points[i].z << ']';
    out << "]\n";
}

// Builds the descriptor of an optional list of points. It receives the address of the member, so
// the member must live as long as the command's parameters do; the callers pass lists held by the
// command itself.
ZclParamDesc MergePointsParam(const char* name, List<Trivex>& member)
{
    return ZclParamDesc::ListOf(name, ZclNumberListList, false, ZclMemberVectorList, &member);
}

/// The line of a check of the fitted fronts switched off; nothing when it is on.
void PrintCheckFitLine(std::ostream& out, bool checkFit)
{
    if (!checkFit)
        PrintLine(out, "    check_fit               : ", false);
}

/// The records every growth step hands over: SIF settings, the template
/// (a template without a radius gets the growth default) and one fit record
/// per front.
GrowthFitList ParseStepGroups(SifCompParamsMixin& sif, TemplateParamsMixin& templates,
                              const FitFrontParamMixin& fit, const ZCore::Z3DCore& core)
{
    // Parsing leaves the SIF and template settings in the mixins, where the callers pick them up
    // as params; only the fit records are returned. Callers therefore finish this call in a
    // statement of its own before they build the core call.
    sif.Parse();
    templates.Parse(true);
    GrowthFitList fits;
    fit.Parse(core, fits);
    return fits;
}

/// The lines of a growth step's groups and its file.
void PrintStepGroups(std::ostream& out, const GrowthVariablesMixin& variables, const TemplateParamsMixin& templates,
                     const FitFrontParamMixin& fit, const String& fileName)
{
    variables.Print(out);
    templates.Print(out);
    fit.Print(out);
    PrintLine(out, "    file_name               : ", fileName);
}

/// Warns, naming them, of the growth-parameter group's parameters that the
/// statement gave and the command does not use (all but the one named used,
/// when there is one): the command grows with the growth parameters set
/// before, and a value given to it would otherwise be dropped without a word.
/// A name that a later group of the command also binds is that group's.
void WarnIgnoredGrowthParams(const ZclCommand& statement, GrowthParamMixin& group, const char* used)
{
    // Binding the group into a separate dictionary shows which members it would own by itself.
    // Comparing those targets with the command's real bindings tells whether a name still belongs
    // to the group or was taken over by another one.
    ZTools::Dict<String, ZCore::ZclBinding> own;
    group.BindParams(own);
    String names;
    for (const String& given : statement.written) {
        const ZCore::ZclBinding* mine = own.Find(given);
        const ZCore::ZclBinding* bound = statement.bindings.Find(given);
        // A name is passed over when the group does not know it, when the command has not bound
        // it, when the command's binding points at another group's member, or when it is the one
        // the caller uses. With used null the last test drops out, so each name still bound to the
        // group is reported.
        if (!mine || !bound || bound->target != mine->target || (used && given == used))
            continue;
        if (!names.IsEmpty())
            names += ", ";
        names += given;
    }
    // One warning carries all the names, joined by ", ", and a statement without such names logs
    // nothing.
    if (!names.IsEmpty())
        ZTools::Logger::Instance().Warning(
            "%s ignores %s: it grows with the growth parameters set before (SetGrowthParams or ReadGrowthParams)",
            statement.name.CStr(), names.CStr());
}

} // namespace

// Collects the five parameter groups and the command's own two parameters. The growth-parameter
// group is declared and bound first, so that any name it shares with another group ends up with
// that other group and is not reported as ignored.
PCmdGrowCrack::PCmdGrowCrack(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("GrowCrack", logStream), core(coreObject)
{
    // The qualification is needed: SifCompParamsMixin and TemplateParamsMixin have a member called
    // params too, so the bare name would be ambiguous here.
    GrowthParamMixin::DeclareParams(ZclCommand::params);
    SifCompParamsMixin::DeclareParams(ZclCommand::params);
    GrowthVariablesMixin::DeclareParams(ZclCommand::params);
    TemplateParamsMixin::DeclareParams(ZclCommand::params);
    FitFrontParamMixin::DeclareParams(ZclCommand::params);
    Declare(ZclParamDesc::Path("file_name", false));
    Declare(ZclParamDesc::Bool("check_fit", false, true));
    // In declaration order: a name two groups share goes to the later one.
    GrowthParamMixin::BindParams(bindings);
    SifCompParamsMixin::BindParams(bindings);
    GrowthVariablesMixin::BindParams(bindings);
    TemplateParamsMixin::BindParams(bindings);
    FitFrontParamMixin::BindParams(bindings);
    Bind("file_name", fileName);
    Bind("check_fit", checkFit);
    BuildParamIndex();
}

// Warns about unused values, refuses a bad median step, then parses the groups and runs the step.
// The status object belongs to this method and the core gets a bare pointer to it, so that pointer
// is good only until Execute returns.
void PCmdGrowCrack::Execute()
{
    const auto status = std::make_unique<ZclInsertStatus>(log);
    WarnIgnoredGrowthParams(*this, *this, nullptr);
    // The check applies only to a step the statement wrote; a default is passed on unchecked. It
    // stands before the parsing, so a refused value never reaches the variables record.
    if (Wrote("median_step"))
        RefuseUnlessWithinModel(*core, "median_step", medianStep);
    // Fills the variables record that goes to the core below, so it has to precede that call.
    // ParseStepGroups does not cover this group, because GrowCrackFromFile shares that helper and
    // has no growth variables.
    GrowthVariablesMixin::Parse();
    GrowthFitList fits = ParseStepGroups(*this, *this, *this, *core);
    core->GrowCrack(SifCompParamsMixin::params, variables, TemplateParamsMixin::params, fits, String(fileName),
                    status.get(), checkFit);
}

void PCmdGrowCrack::Print(std::ostream& out)
{
    out << "executing a GrowCrack command\n";
    // The command is passed three times, once for each mixin the helper prints; the compiler picks
    // the matching base each time.
    PrintStepGroups(out, *this, *this, *this, fileName);
    PrintCheckFitLine(out, checkFit);
    out.flush();
}

void PCmdGrowCrack::ResetParams()
{
    // The mixin name must stay in front: a bare ResetParams() would resolve to this override and
    // call itself without end.
    FitFrontParamMixin::ResetParams();
}

// Unlike the other growth steps this one takes neither growth variables nor growth parameters,
// since its new front points are read from files. Both read_files and front_indices are declared
// as required.
PCmdGrowCrackFromFile::PCmdGrowCrackFromFile(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("GrowCrackFromFile", logStream), core(coreObject)
{
    SifCompParamsMixin::DeclareParams(ZclCommand::params);
    TemplateParamsMixin::DeclareParams(ZclCommand::params);
    FitFrontParamMixin::DeclareParams(ZclCommand::params);
    Declare(ZclParamDesc::ListOf("read_files", ZclSingleQuotedStringList, true, ZclMemberPathList, &readFiles));
    Declare(ZclParamDesc::ListOf("front_indices", ZclNumberList, true, ZclMemberIntList, &frontIndices));
    Declare(ZclParamDesc::Path("save_file", false));
    SifCompParamsMixin::BindParams(bindings);
    TemplateParamsMixin::BindParams(bindings);
    FitFrontParamMixin::BindParams(bindings);
    Bind("read_files", readFiles);
    Bind("front_indices", frontIndices);
    Bind("save_file", saveFile);
    BuildParamIndex();
}

// Pairs files and fronts by position, carrying the last front number forward when the indices run
// out. With files a, b, c and indices 1, 3 the first two go to fronts 1 and 3; c has no index,
// stays on front 3 and replaces b, giving {1: a, 3: c}. With no indices all files fall on front 1
// and the last one stays. Indices beyond the number of files are not read.
ZTools::Dict<int, String> PCmdGrowCrackFromFile::FrontFiles() const
{
    ZTools::Dict<int, String> files;
    int front = 1;
    for (int i = 0; i < readFiles.Count(); ++i) {
        // The guard keeps the read inside the index list. front is declared outside the loop so
        // that it still holds the previous file's number when this test fails.
        if (i < frontIndices.Count())
            front = frontIndices[i];
        files.Set(front, readFiles[i]);
    }
    return files;
}

void PCmdGrowCrackFromFile::Execute()
{
    const auto status = std::make_unique<ZclInsertStatus>(log);
    // No growth variables are parsed here, so only the SIF, template and fit groups go with the
    // files to the core.
    GrowthFitList fits = ParseStepGroups(*this, *this, *this, *core);
    core->GrowCrackFromFile(FrontFiles(), SifCompParamsMixin::params, TemplateParamsMixin::params, fits,
                            String(saveFile), status.get());
}

void PCmdGrowCrackFromFile::Print(std::ostream& out)
{
    out << "executing a GrowCrackFromFile command\n";
    TemplateParamsMixin::Print(out);
    FitFrontParamMixin::Print(out);
    PrintLine(out, "    read_files        : ", readFiles);
    PrintLine(out, "    save_file         : ", saveFile);
    out.flush();
}

// Empties just the two lists that FrontFiles pairs by position. They have to be emptied together:
// indices left from an earlier statement would be matched with the files of the next one.
void PCmdGrowCrackFromFile::ResetParams()
{
    readFiles.Clear();
    frontIndices.Clear();
}

// Declares the merge lists under long names first and then again under short ones. Both spellings
// fill the same member of merge, so Execute and Print need not know which one a script used, apart
// from the name shown in a refusal.
PCmdGrowMergeCrack::PCmdGrowMergeCrack(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("GrowMergeCrack", logStream), core(coreObject)
{
    SifCompParamsMixin::DeclareParams(ZclCommand::params);
    GrowthVariablesMixin::DeclareParams(ZclCommand::params);
    TemplateParamsMixin::DeclareParams(ZclCommand::params);
    FitFrontParamMixin::DeclareParams(ZclCommand::params);
    Declare(ZclParamDesc::Path("file_name", false));
    Declare(MergePointsParam("merge_fit_points", merge.mergeFitPoints));
    Declare(ZclParamDesc::ListOf("front_merge_index", ZclNumberList, false, ZclMemberIntList, &merge.mergeFronts));
    Declare(ZclParamDesc::ListOf("front_merge_order", ZclBoolList, false, ZclMemberFlagList, &merge.mergeOrder));
    Declare(ZclParamDesc::ListOf("front_not_merged", ZclNumberList, false, ZclMemberIntList, &merge.unmergedFronts));
    Declare(MergePointsParam("not_merged_fit_points", merge.unmergedFitPoints));
    Declare(ZclParamDesc::ListOf("front_skipped", ZclNumberList, false, ZclMemberIntList, &merge.skippedFronts));
    // From here on the names are second spellings of the lists above, except old_points and norms,
    // which have lists of their own.
    Declare(MergePointsParam("fit_points", merge.mergeFitPoints));
    Declare(MergePointsParam("old_points", merge.oldPoints));
    Declare(MergePointsParam("norms", merge.norms));
    Declare(ZclParamDesc::ListOf("frt_idx", ZclNumberList, false, ZclMemberIntList, &merge.mergeFronts));
    Declare(ZclParamDesc::ListOf("frt_ord", ZclBoolList, false, ZclMemberFlagList, &merge.mergeOrder));
    Declare(ZclParamDesc::ListOf("frt_skip", ZclNumberList, false, ZclMemberIntList, &merge.skippedFronts));
    SifCompParamsMixin::BindParams(bindings);
    GrowthVariablesMixin::BindParams(bindings);
    TemplateParamsMixin::BindParams(bindings);
    FitFrontParamMixin::BindParams(bindings);
    // Two names of one list: the one declared later is assigned last and wins.
    Bind("file_name", fileName);
    // The binding order has to follow the declaration order, long names before short ones. If a
    // statement gives both front_merge_index=[1] and frt_idx=[2], the list ends up as [2].
    Bind("merge_fit_points", merge.mergeFitPoints);
    Bind("front_merge_index", merge.mergeFronts);
    Bind("front_merge_order", merge.mergeOrder);
    Bind("front_not_merged", merge.unmergedFronts);
    Bind("not_merged_fit_points", merge.unmergedFitPoints);
    Bind("front_skipped", merge.skippedFronts);
    Bind("fit_points", merge.mergeFitPoints);
    Bind("old_points", merge.oldPoints);
    Bind("norms", merge.norms);
    Bind("frt_idx", merge.mergeFronts);
    Bind("frt_ord", merge.mergeOrder);
    Bind("frt_skip", merge.skippedFronts);
    BuildParamIndex();
}

// Refuses a bad median step or bad merge fronts before it parses anything, then hands the core the
// merge lists beside the usual step records. The core also writes into merge, so that member is an
// output as well as an input.
void PCmdGrowMergeCrack::Execute()
{
    const auto status = std::make_unique<ZclInsertStatus>(log);
    if (Wrote("median_step"))
        RefuseUnlessWithinModel(*core, "median_step", medianStep);
    // The refusal should name the word found in the script. When both spellings were written it
    // names frt_idx, which is also the one whose value is in the list.
    RefuseUnlessFrontsToMerge(*core, Wrote("frt_idx") ? "frt_idx" : "front_merge_index", merge.mergeFronts);
    GrowthVariablesMixin::Parse();
    GrowthFitList fits = ParseStepGroups(*this, *this, *this, *core);
    // The core fills the renumbering; an empty list of fronts to merge is its error.
    merge.frontRenumbering.Clear();
    core->GrowMergeCrack(SifCompParamsMixin::params, variables, TemplateParamsMixin::params, fits, String(fileName),
                         merge, status.get());
}

void PCmdGrowMergeCrack::Print(std::ostream& out)
{
    out << "executing a GrowMergeCrack command\n";
    PrintStepGroups(out, *this, *this, *this, fileName);
    // The lists are printed under one fixed label each, whichever spelling filled them: front
    // numbers given as frt_idx appear as front_merge_index. The fitted points, merge fronts and
    // merge order are printed even when empty; the three lists below appear only when they hold
    // something.
    PrintMergePoints(out, "    merge_fit_points        : ", merge.mergeFitPoints);
    PrintLine(out, "    front_merge_index       : ", merge.mergeFronts);
    PrintLine(out, "    front_merge_order       : ", merge.mergeOrder);
    if (merge.unmergedFronts.Count() > 0)
        PrintLine(out, "    front_not_merged        : ", merge.unmergedFronts);
    if (merge.unmergedFitPoints.Count() > 0)
        PrintMergePoints(out, "    not_merged_fit_points   : ", merge.unmergedFitPoints);
    if (merge.skippedFronts.Count() > 0)
        PrintLine(out, "    frt_skip                : ", merge.skippedFronts);
    out.flush();
}

void PCmdGrowMergeCrack::ResetParams()
{
    merge.mergeFitPoints.Clear();
    merge.mergeFronts.Clear();
    merge.mergeOrder.Clear();
    merge.unmergedFronts.Clear();
    merge.unmergedFitPoints.Clear();
    merge.skippedFronts.Clear();
    FitFrontParamMixin::ResetParams();
}

// Joins the plan and analysis-option groups to those of a single step. The growth-parameter group
// again comes first, so shared names go to the groups after it; TakeStepSizeOfGrowCrack depends on
// this when it sorts out the step size.
PCmdAutoGrowth::PCmdAutoGrowth(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("AutoGrowth", logStream), core(coreObject)
{
    GrowthParamMixin::DeclareParams(ZclCommand::params);
    Declare(ZclParamDesc::Text("model_type", ZclString, true, ZclMemberText, "").Taking(ModelTypeWords()));
    Declare(ZclParamDesc::Int("cur_step", true, 0));
    Declare(ZclParamDesc::Path("file_name", true));
    Declare(ZclParamDesc::Bool("check_fit", false, true));
    SifCompParamsMixin::DeclareParams(ZclCommand::params);
    GrowthPlanMixin::DeclareParams(ZclCommand::params);
    TemplateParamsMixin::DeclareParams(ZclCommand::params);
    FitFrontParamMixin::DeclareParams(ZclCommand::params);
    // The flag given here must match the one given to BindParams below, so that the analysis group
    // declares and binds the same set of names.
    AnOptParamMixin::DeclareParams(ZclCommand::params, true);
    GrowthParamMixin::BindParams(bindings);
    Bind("model_type", modelType);
    Bind("cur_step", curStep);
    Bind("file_name", fileName);
    Bind("check_fit", checkFit);
    SifCompParamsMixin::BindParams(bindings);
    GrowthPlanMixin::BindParams(bindings);
    TemplateParamsMixin::BindParams(bindings);
    FitFrontParamMixin::BindParams(bindings);
    AnOptParamMixin::BindParams(bindings, true);
    BuildParamIndex();
}

// Parses the groups in an order that matters: the plan before its limits and step size are looked
// at, and the model type before the solver options are created. The options are owned here and
// passed by reference, so they last until the core's loop returns.
void PCmdAutoGrowth::Execute()
{
    // A global model is merged: without a tolerance of its own it gets a small one.
    if (!global_model.IsEmpty() && merge_tol < 0.0)
        merge_tol = 0.0001;
    SifCompParamsMixin::Parse();
    // Fills plan, which the limit test and TakeStepSizeOfGrowCrack below both read. A plan with
    // num_steps=0 passes that test as long as some stop criterion is set.
    GrowthPlanMixin::Parse();
    // Without a count and without another limit nothing would end the growth.
    if (plan.stopCriteria == 0 && plan.maxSteps <= 0)
        CommandParameterError(*core, "num_steps=0 with no other limit (maximum_steps, maximum_cycles, maximum_time, "
                                     "maximum_depth, check_Kc, check_DKth, check_growth_fail, check_HCF_threshold): "
                                     "num_steps takes the number of steps to grow, 1 or more");
    // Has to stand between the plan's parsing and the core call, since it may replace
    // plan.constStepSize with the step that the growth will use.
    TakeStepSizeOfGrowCrack();
    TemplateParamsMixin::Parse(true);
    GrowthFitList fits;
    FitFrontParamMixin::Parse(*core, fits);
    const int code = ModelTypeFromName(modelType);
    // The record's class must be settled before AnOptParamMixin::Parse fills it, because the same
    // code tells that call which solver it is dealing with.
    const std::unique_ptr<ZTools::AnalysisOptions> options = GrowthSolverOptions(code);
    AnOptParamMixin::Parse(code, *options, *core);
    core->AutoGrowth(code, curStep, String(fileName), SifCompParamsMixin::params, plan, TemplateParamsMixin::params,
                     fits, *options, nullptr, nullptr, checkFit);
}

// Decides the plan's constant step and warns of each given value that loses. With growth by
// distance, a constant step type and only const_median_step=0.5 written, the plan gets 0.5. If
// const_step_size=0.2 is written as well, the plan keeps 0.2 and the 0.5 is reported as unused. It
// reads plan, so it must run after the plan has been parsed.
void PCmdAutoGrowth::TakeStepSizeOfGrowCrack()
{
    // The step is const_step_size, else const_median_step (const_cycles_step
    // by cycles) as GrowCrack takes it, else the step set before; a plan step
    // of 0 is the default step, which the growth takes as GrowCrack does.
    const int extendType = core->growthParams ? core->growthParams->extendType : ZTools::GrowthParams::DIST;
    const bool byCycles = extendType == ZTools::GrowthParams::CYCLES;
    const char* name = byCycles ? "const_cycles_step" : "const_median_step";
    // Without the name in the statement this is merely the member's current value, so each use of
    // it below is guarded by Wrote(name).
    const double given = byCycles ? constCyclesStep : constMedianStep;
    // The name that fits the growth type is left out of the general warning because the code below
    // either uses it or reports it itself. The other one is still listed: with growth by cycles a
    // written const_median_step counts as ignored.
    WarnIgnoredGrowthParams(*this, *this, name);
    const bool constant = plan.stepType == ZTools::GrowthPlan::CONST_STEPS ||
                          plan.stepType == ZTools::GrowthPlan::COMPUTED_STEPS;
    if (Wrote("const_step_size")) {
        // Equal values stay silent, since the growth then takes the very step that both parameters
        // ask for.
        if (Wrote(name) && given != plan.constStepSize)
            ZTools::Logger::Instance().Warning("AutoGrowth: %s (%g) is not used: the step is const_step_size (%g)",
                                               name, given, plan.constStepSize);
        return;
    }
    // Step types other than the two constant ones do not use constStepSize, so the plan is left as
    // parsed and only a written step is reported.
    if (!constant) {
        if (Wrote(name))
            ZTools::Logger::Instance().Warning("AutoGrowth: %s (%g) is not used: step_type %s takes its own steps",
                                               name, given, stepType.CStr());
        return;
    }
    // With neither parameter written, the core supplies the earlier step that belongs to the
    // current growth type.
    plan.constStepSize = Wrote(name) ? given : core->EarlierStep(extendType);
}

void PCmdAutoGrowth::Print(std::ostream& out)
{
    const int code = ModelTypeFromName(modelType);
    out << "executing an AutoGrowth command\n";
    PrintLine(out, "    model_type         : ", modelType);
    PrintLine(out, "    cur_step           : ", curStep);
    PrintLine(out, "    file_name          : ", fileName);
    PrintCheckFitLine(out, checkFit);
    SifCompParamsMixin::Print(out);
    GrowthPlanMixin::Print(out);
    TemplateParamsMixin::Print(out);
    FitFrontParamMixin::Print(out);
    AnOptParamMixin::Print(code, out);
    out.flush();
}

void PCmdAutoGrowth::ResetParams()
{
    // These two label lists are emptied directly, while the fit and analysis groups empty their
    // own lists through the qualified calls below.
    merge_surf_labels.Clear();
    global_surf_labels.Clear();
    FitFrontParamMixin::ResetParams();
    AnOptParamMixin::ResetParams();
}

// A plain command without mixins, so the names params and bindings need no qualification. The
// member defaults in the class repeat the defaults declared here; change both together.
PCmdCheckGrowthStatus::PCmdCheckGrowthStatus(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("CheckGrowthStatus", logStream), core(coreObject)
{
    Declare(ZclParamDesc::Path("file_name", false).Written());
    Declare(ZclParamDesc::Int("step", false, -1));
    Declare(ZclParamDesc::Bool("print", false, false));
    Declare(ZclParamDesc::Bool("sx_transition", false, false));
    Declare(ZclParamDesc::Double("tran_lambda", false, 1.0));
    Declare(ZclParamDesc::Bool("debug_pairs_plot", false, false));
    Bind("file_name", fileName);
    Bind("step", step);
    Bind("print", print);
    Bind("sx_transition", sxTransition);
    Bind("tran_lambda", tranLambda);
    Bind("debug_pairs_plot", debugPairsPlot);
    BuildParamIndex();
}

void PCmdCheckGrowthStatus::Execute()
{
    // Checks the step before the core classifies anything, so a refusal can name the script's
    // parameter.
    RefuseUnlessCrackStep(*core, "step", step, true);
    core->CheckGrowthStatus(String(fileName), step, print, sxTransition, tranLambda, debugPairsPlot);
}

// Logs the headline alone; none of the parameter values appear in the log.
void PCmdCheckGrowthStatus::Print(std::ostream& out)
{
    out << "executing a CheckGrowthStatus command\n";
    out.flush();
}

void PCmdCheckGrowthStatus::ResetParams()
{
    fileName = String();
}
