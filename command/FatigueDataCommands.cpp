/*
 * Turns the fatigue and growth output statements into calls on the core. A constructor declares
 * parameters, binds them to members and builds the index; Execute then translates flag words,
 * parses the parameter records it inherits, checks the step, front and point against the core, and
 * makes one core call that does the work. The checks run from the outside in, because a front is
 * looked up within a step and a point within a step and front. Print writes the log block, except
 * for the debug dump, which writes nothing.
 */
#include "command/FatigueDataCommands.h"

#include "command/KeywordTables.h"
#include "command/StepRanges.h"
#include "command/ZclPrint.h"
#include "core/Z3DCore.h"

namespace {

using ZCore::Z3DCore;
using ZTools::List;
using ZTools::String;

// The row with -1 and a null word closes the table, so new words go above it.
const ZclKeyword kFatigueFlags[] = {
    {Z3DCore::FAT_SPACE, "SPACE"},       {Z3DCore::FAT_TAB, "TAB"},     {Z3DCore::FAT_COMMA, "COMMA"},
    {Z3DCore::FAT_CYCLES, "CYCLES"},     {Z3DCore::FAT_TIME, "TIME"},   {Z3DCore::FAT_SIFS, "SIFS"},
    {Z3DCore::FAT_SEQUENCE, "SEQUENCE"}, {Z3DCore::FAT_STEPS, "STEPS"}, {Z3DCore::FAT_SURFACE, "SURFACE"},
    {Z3DCore::FAT_PATH, "PATH"},         {Z3DCore::FAT_KMAX, "KMAX"},   {Z3DCore::FAT_KMIN, "KMIN"},
    {Z3DCore::FAT_DK, "DK"},             {-1, nullptr}};
constexpr int kUnknownFatigueFlag = 133;

// Several words, such as KMAX and TAB, also stand in the fatigue table but map to a different set
// of codes here. The two tables are therefore not interchangeable.
const ZclKeyword kGrowthFlags[] = {
    {Z3DCore::GD_SPACE, "SPACE"}, {Z3DCore::GD_TAB, "TAB"},         {Z3DCore::GD_COMMA, "COMMA"},
    {Z3DCore::GD_KMAX, "KMAX"},   {Z3DCore::GD_KMIN, "KMIN"},       {Z3DCore::GD_DK, "DK"},
    {Z3DCore::GD_KEQ, "KEQ"},     {Z3DCore::GD_KSTAT, "KSTAT"},     {Z3DCore::GD_KHOLD, "KHOLD"},
    {Z3DCore::GD_KTH, "KTH"},     {Z3DCore::GD_R, "R"},             {Z3DCore::GD_TEMP, "TEMP"},
    {Z3DCore::GD_CRD, "CRD"},     {Z3DCore::GD_AXES, "AXES"},       {Z3DCore::GD_REVERSE, "REVERSE"},
    {-1, nullptr}};
constexpr int kUnknownGrowthFlag = 134;

ZclParamDesc FileParam() { return ZclParamDesc::Path("file_name", true).Written(); }

// The descriptor is given the address of the list, not a copy of its contents, so the argument has
// to be a member of the command being built and not a local variable.
ZclParamDesc FlagListParam(List<String>& flags, const ZclKeyword* words)
{
    return ZclParamDesc::ListOf("flags", ZclStringList, false, ZclMemberTextList, &flags).Taking(words);
}

} // namespace

PCmdIntegrateStep::PCmdIntegrateStep(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("IntegrateStep", logStream), core(coreObject)
{
    Declare(ZclParamDesc::Int("step", false, -1));
    Bind("step", step);
    BuildParamIndex();
}

void PCmdIntegrateStep::Execute()
{
    // A negative step integrates every step.
    if (step >= 0)
        RefuseUnlessCrackStep(*core, "step", step, false);
    // A negative step reaches this call unchecked and unchanged: with the default -1 the test
    // above is skipped, while step 3 has to pass it first.
    core->IntegrateStep(step);
}

void PCmdIntegrateStep::Print(std::ostream& out)
{
    out << "executing an IntegrateStep command\n" << std::flush;
}

PCmdWriteFatigueData::PCmdWriteFatigueData(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("WriteFatigueData", logStream), core(coreObject)
{
    Declare(FileParam());
    // The defaults declared here (-1, 0, 0) repeat the member initialisers in the class; change
    // both together.
    Declare(ZclParamDesc::Int("step", false, -1));
    Declare(ZclParamDesc::Int("front", false, 0));
    Declare(ZclParamDesc::Int("point", false, 0));
    Declare(FlagListParam(flags, kFatigueFlags));
    // ZclCommand and SifPathParamMixin both have a member called params, so a bare name would be
    // ambiguous and not compile. The qualified name picks the command's parameter list, to which
    // the mixins append their own entries.
    GrowthParamMixin::DeclareParams(ZclCommand::params);
    SifPathParamMixin::DeclareParams(ZclCommand::params);
    Bind("file_name", fileName);
    Bind("step", step);
    Bind("front", front);
    Bind("point", point);
    Bind("flags", flags);
    GrowthParamMixin::BindParams(bindings);
    SifPathParamMixin::BindParams(bindings);
    BuildParamIndex();
}

void PCmdWriteFatigueData::Execute()
{
    // Words are translated before anything is parsed or checked, so a misspelt flag is reported
    // ahead of a bad step, front or point, and the core call is not reached.
    const auto codes = KeywordCodes<Z3DCore::WriteFatigueFlags>(kFatigueFlags, kUnknownFatigueFlag, flags);
    GrowthParamMixin::Parse(*core, log);
    SifPathParamMixin::Parse();
    RefuseUnlessCrackStep(*core, "step", step, true);
    // Depends on the step having passed the check above, just as the point check below depends on
    // both step and front. Reordering them would look up a front in a step not yet checked.
    RefuseUnlessFront(*core, "front", front, step);
    RefuseUnlessFrontPoint(*core, "point", point, step, front);
    core->WriteFatigueData(fileName, codes, step, front, point, ParamsForResults(*this, *core),
                           SifPathParamMixin::params);
}

void PCmdWriteFatigueData::Print(std::ostream& out)
{
    out << "executing a WriteFatigueData command\n";
    PrintLine(out, "    file_name  : ", fileName);
    PrintLine(out, "    flags      : ", flags);
    PrintLine(out, "    step       : ", step);
    PrintLine(out, "    front      : ", front);
    PrintLine(out, "    point      : ", point);
    GrowthParamMixin::Print(out);
    SifPathParamMixin::Print(out);
    out.flush();
}

// Resets the list and the two inherited records; file_name, step, front and point are not touched
// here.
void PCmdWriteFatigueData::ResetParams()
{
    flags.Clear();
    GrowthParamMixin::ResetParams();
    SifPathParamMixin::params.SetDefaults();
}

PCmdWriteGrowthData::PCmdWriteGrowthData(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("WriteGrowthData", logStream), core(coreObject)
{
    Declare(FileParam());
    Declare(ZclParamDesc::Int("step", false, -1));
    Declare(ZclParamDesc::Int("front", false, 0));
    Declare(ZclParamDesc::Int("event", false, 1));
    Declare(FlagListParam(flags, kGrowthFlags));
    GrowthParamMixin::DeclareParams(ZclCommand::params);
    Bind("file_name", fileName);
    Bind("step", step);
    Bind("front", front);
    Bind("event", event);
    Bind("flags", flags);
    GrowthParamMixin::BindParams(bindings);
    BuildParamIndex();
}

void PCmdWriteGrowthData::Execute()
{
    // The template argument has to name the enumeration whose codes the table holds, here the
    // growth one.
    const auto codes = KeywordCodes<Z3DCore::WriteGrowthFlags>(kGrowthFlags, kUnknownGrowthFlag, flags);
    GrowthParamMixin::Parse(*core, log);
    RefuseUnlessCrackStep(*core, "step", step, true);
    RefuseUnlessFront(*core, "front", front, step);
    // The core takes step, front and event as neighbouring integers, so swapping two of them would
    // still compile. The flags come after them here, but before the step in WriteFatigueData. The
    // event is passed on without a check in this method.
    core->WriteGrowthData(fileName, step, front, event, codes, ParamsForResults(*this, *core));
}

void PCmdWriteGrowthData::Print(std::ostream& out)
{
    // The log has always called this command by its older name.
    out << "executing a WriteGrowthData command\n";
    PrintLine(out, "    file_name  : ", fileName);
    PrintLine(out, "    step       : ", step);
    PrintLine(out, "    front      : ", front);
    PrintLine(out, "    event      : ", event);
    PrintLine(out, "    flags      : ", flags);
    GrowthParamMixin::Print(out);
    out.flush();
}

void PCmdWriteGrowthData::ResetParams()
{
    flags.Clear();
    GrowthParamMixin::ResetParams();
}

PCmdWriteGrowthRateFile::PCmdWriteGrowthRateFile(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("WriteGrowthRateFIle", logStream), core(coreObject)
{
    Declare(FileParam());
    Declare(ZclParamDesc::Int("step", false, -1));
    Bind("file_name", fileName);
    Bind("step", step);
    BuildParamIndex();
}

void PCmdWriteGrowthRateFile::Execute()
{
    RefuseUnlessCrackStep(*core, "step", step, true);
    core->WriteGrowthRateFile(fileName, step);
}

void PCmdWriteGrowthRateFile::Print(std::ostream& out)
{
    // Spelled exactly like the command name given to the base class above; keep the two alike.
    out << "executing a WriteGrowthRateFIle command\n";
    PrintLine(out, "    file_name  : ", fileName);
    PrintLine(out, "    step       : ", step);
    out.flush();
}

PCmdDebugDumpGrowthData::PCmdDebugDumpGrowthData(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("DebugDumpGrowthData", logStream), core(coreObject)
{
    Declare(FileParam());
    Declare(ZclParamDesc::Int("step", false, -1));
    Declare(ZclParamDesc::Int("front", false, 0));
    Declare(ZclParamDesc::Int("point", false, 0));
    Bind("file_name", fileName);
    Bind("step", step);
    Bind("front", front);
    Bind("point", point);
    BuildParamIndex();
}

// Follows the same step, front, point order as PCmdWriteFatigueData::Execute, with no flags or
// parameter records to read first.
void PCmdDebugDumpGrowthData::Execute()
{
    RefuseUnlessCrackStep(*core, "step", step, true);
    RefuseUnlessFront(*core, "front", front, step);
    RefuseUnlessFrontPoint(*core, "point", point, step, front);
    core->DebugDumpGrowthData(fileName, step, front, point);
}

void PCmdDebugDumpGrowthData::Print(std::ostream&)
{
    // A diagnostic aid: it leaves no block in the playback log.
}
