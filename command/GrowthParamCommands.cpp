/*
 * Turns script statements about crack growth into calls on one Z3DCore that the commands share by
 * pointer. A constructor declares the accepted parameters, binds their names to members and builds
 * the index last; Execute then works from those members, and Print echoes them without changing
 * the core. Where a command takes its parameters from the mixins, their Parse has to run before
 * the core call, because it turns words into codes. The commands otherwise meet only in the core's
 * state: SaveGrowthParams needs growth parameters to be there already, and ComputeGrowthParams can
 * fall back on them.
 */
#include "command/GrowthParamCommands.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "command/CrackTractCommands.h"
#include "command/KeywordTables.h"
#include "command/StepRanges.h"
#include "command/ZclPrint.h"
#include "core/Z3DCore.h"
#include "solvers/wrappers/CoreExceptions.h"

namespace {

using ZTools::List;
using ZTools::String;
using CoreOps = ZCore::Z3DCore;

// The result-table words of the growth table; error 134.
const ZclKeyword kGrowthTableFlags[] = {
    {CoreOps::SIF_SPACE, "SPACE"},         {CoreOps::SIF_TAB, "TAB"},
    {CoreOps::SIF_COMMA, "COMMA"},         {CoreOps::SIF_KI, "KI"},
    {CoreOps::SIF_KII, "KII"},             {CoreOps::SIF_KIII, "KIII"},
    {CoreOps::SIF_J, "J"},                 {CoreOps::SIF_T, "T"},
    {CoreOps::SIF_TEMP, "TEMP"},           {CoreOps::SIF_CRD, "CRD"},
    {CoreOps::SIF_AXES, "AXES"},           {CoreOps::SIF_ANGLE, "ANGLE"},
    {CoreOps::SIF_DIR, "DIR"},             {CoreOps::SIF_REVERSE, "REVERSE"},
    {CoreOps::SIF_EXT, "EXT"},             {CoreOps::SIF_FULL_STEP, "FULL_STEP"},
    {CoreOps::SIF_ALL_STEPS, "ALL_STEPS"}, {CoreOps::SIF_GI, "GI"},
    {CoreOps::SIF_GII, "GII"},             {CoreOps::SIF_GIII, "GIII"},
    {CoreOps::SIF_COD, "COD"},             {CoreOps::SIF_CSD, "CSD"},
    {CoreOps::SIF_CTD, "CTD"},             {CoreOps::SIF_DCCRD, "DCCRD"},
    {CoreOps::SIF_MODULI, "MODULI"},       {CoreOps::SIF_ALL_SUBS, "ALL_SUBS"},
    {CoreOps::SIF_NO_LABELS, "NO_LABELS"}, {CoreOps::SIF_UNITS, "UNITS"},
    {CoreOps::SIF_DARWIN, "DARWIN"},       {-1, nullptr},
};

/// A command whose one parameter is a file name.
void DeclareFileParam(ZclCommand& command, String& member, bool required, ZclFileUse use = ZclFileNotWritten)
{
    // Written(use) records whether the command writes the file, and the default argument marks it
    // as an input. The index comes after the declaration because it is built from what has been
    // declared.
    command.Declare(ZclParamDesc::Path("file_name", required).Written(use));
    command.Bind("file_name", member);
    command.BuildParamIndex();
}

// The label arrives complete with blanks and colon, so each command sets its own column.
void PrintFileBlock(std::ostream& out, const char* header, const char* label, const String& fileName)
{
    out << header << '\n';
    PrintLine(out, label, fileName);
    out.flush();
}

} // namespace

PCmdComputeGrowthParams::PCmdComputeGrowthParams(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("ComputeGrowthParams", logStream), core(coreObject)
{
    // The three groups append to the same parameter list and the same binding map, so one
    // statement can mix their words. The calls are qualified because the bases share these method
    // names, and the index is built once, after the last group.
    SifCompParamsMixin::DeclareParams(ZclCommand::params);
    GrowthParamMixin::DeclareParams(ZclCommand::params);
    GrowthVariablesMixin::DeclareParams(ZclCommand::params);
    SifCompParamsMixin::BindParams(bindings);
    GrowthParamMixin::BindParams(bindings);
    GrowthVariablesMixin::BindParams(bindings);
    BuildParamIndex();
}

void PCmdComputeGrowthParams::Execute()
{
    // Parsing comes before ParamsForResults, which may return the mixin's own params and would
    // otherwise hand out unconverted values. Only the growth group takes the core and the log: it
    // may read a load schedule file and report errors in it.
    SifCompParamsMixin::Parse();
    GrowthParamMixin::Parse(*core, log);
    GrowthVariablesMixin::Parse();
    // Errors of the computation propagate: a batch run that could not
    // compute the growth must not end as a success.
    // The call replaces the core's growth parameters: a statement without
    // growth words keeps the growth model and load schedule set before
    // instead of computing with the record's empty defaults.
    ZTools::GrowthParams growth = ParamsForResults(*this, *core);
    // growth is a copy because ParamsForResults can return a reference to the core's own record,
    // the very object this call replaces.
    core->ComputeGrowthParams(SifCompParamsMixin::params, growth, variables, true);
}

void PCmdComputeGrowthParams::Print(std::ostream& out)
{
    out << "executing a ComputeGrowthParams command\n";
    // Shows the statement's members, so when Execute falls back on the core's earlier parameters,
    // those do not appear here.
    GrowthParamMixin::Print(out);
    GrowthVariablesMixin::Print(out);
    out.flush();
}

PCmdSetGrowthParams::PCmdSetGrowthParams(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("SetGrowthParams", logStream), core(coreObject)
{
    // The group's declared defaults are taken from its members, which start
    // from the record's defaults.
    GrowthParamMixin::ResetParams();
    // Optional, because an empty name is what Execute and Print test to tell the two sources
    // apart.
    Declare(ZclParamDesc::Path("file_name", false));
    GrowthParamMixin::DeclareParams(ZclCommand::params);
    GrowthVariablesMixin::DeclareParams(ZclCommand::params);
    Bind("file_name", fileName);
    GrowthParamMixin::BindParams(bindings);
    GrowthVariablesMixin::BindParams(bindings);
    BuildParamIndex();
}

void PCmdSetGrowthParams::Execute()
{
    // With a file named, the growth words are not even parsed, so a load_schedule that cannot be
    // opened raises no error in that case. The core still gets params, along with the file name.
    if (fileName.IsEmpty())
        GrowthParamMixin::Parse(*core, log);
    GrowthVariablesMixin::Parse();
    core->SetGrowthParams(GrowthParamMixin::params, variables, fileName);
}

void PCmdSetGrowthParams::Print(std::ostream& out)
{
    out << "executing a SetGrowthParams command\n";
    // Follows the same choice as Execute, so the echo shows the source that is used.
    if (fileName.IsEmpty())
        GrowthParamMixin::Print(out);
    else
        PrintLine(out, " file_name : ", fileName);
    GrowthVariablesMixin::Print(out);
    out.flush();
}

PCmdReadGrowthParams::PCmdReadGrowthParams(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("ReadGrowthParams", logStream), core(coreObject)
{
    DeclareFileParam(*this, fileName, false);
}

void PCmdReadGrowthParams::Execute()
{
    // The parameter is declared optional, so a missing name is caught here, with a message that
    // says what the file is for.
    if (fileName.IsEmpty())
        CommandParameterError(*core, "file_name is missing: ReadGrowthParams reads the growth parameters from the "
                                     "file file_name names");
    core->ReadGrowthParams(fileName);
}

void PCmdReadGrowthParams::Print(std::ostream& out)
{
    PrintFileBlock(out, "executing a ReadGrowthParams command", "    file_name          : ", fileName);
}

PCmdSaveGrowthParams::PCmdSaveGrowthParams(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("SaveGrowthParams", logStream), core(coreObject)
{
    // Required and marked as written, unlike the file of ReadGrowthParams.
    DeclareFileParam(*this, fileName, true, ZclFileWritten);
}

void PCmdSaveGrowthParams::Execute()
{
    // Saving the defaults would pass for the parameters of the run; refuse
    // as the growth operations do.
    if (!core->growthParams) {
        ZTools::Logger::Instance().Warning(
            ZTools::TextCatalog::Instance().TranslateC("Set growth parameters before using %s"), "SaveGrowthParams");
        // The exception carries the code and an empty text; the explanation is the warning logged
        // just before.
        throw ZCore::ExceptionBase(182, String());
    }
    core->SaveGrowthParams(fileName);
}

void PCmdSaveGrowthParams::Print(std::ostream& out)
{
    PrintFileBlock(out, "executing a SaveGrowthParams command", "    file_name         : ", fileName);
}

PCmdWriteGrowthParams::PCmdWriteGrowthParams(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("WriteGrowthParams", logStream), core(coreObject)
{
    Declare(ZclParamDesc::Path("file_name", true).Written());
    Declare(ZclParamDesc::Int("step", false, -1));
    Declare(ZclParamDesc::Int("front_id", false, 0));
    // The same table limits the accepted words here and converts them in Execute, so a row added
    // to it serves both.
    Declare(ZclParamDesc::ListOf("flags", ZclStringList, false, ZclMemberTextList, &flags).Taking(kGrowthTableFlags));
    Bind("file_name", fileName);
    Bind("step", step);
    Bind("front_id", frontId);
    Bind("flags", flags);
    BuildParamIndex();
}

void PCmdWriteGrowthParams::Execute()
{
    const List<CoreOps::WriteSifFlags> codes = KeywordCodes<CoreOps::WriteSifFlags>(kGrowthTableFlags, 134, flags);
    // The front is checked within the given step, so the step is checked first. Both checks come
    // before the core call that writes the table.
    RefuseUnlessCrackStep(*core, "step", step, true);
    RefuseUnlessFront(*core, "front_id", frontId, step);
    core->WriteGrowthParams(fileName, step, frontId, codes);
}

void PCmdWriteGrowthParams::Print(std::ostream& out)
{
    out << "executing a WriteGrowthParams command\n";
    PrintLine(out, "    file_name : ", fileName);
    PrintLine(out, "    step      : ", step);
    PrintLine(out, "    front_id  : ", frontId);
    PrintLine(out, "    flags     : ", flags);
    out.flush();
}

void PCmdWriteGrowthParams::ResetParams()
{
    // Keeps the words of one statement, such as KI or TEMP, out of the next statement's table.
    flags.Clear();
}

PCmdReadFullGrowthHist::PCmdReadFullGrowthHist(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("ReadFullGrowthHist", logStream), core(coreObject)
{
    DeclareFileParam(*this, fileName, false);
}

void PCmdReadFullGrowthHist::Execute()
{
    core->ReadFullGrowthHist(fileName);
}

void PCmdReadFullGrowthHist::Print(std::ostream& out)
{
    PrintFileBlock(out, "executing a ReadFullGrowthHist command", "    file_name          : ", fileName);
}

PCmdSetLoadSchedule::PCmdSetLoadSchedule(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("SetLoadSchedule", logStream), core(coreObject)
{
    DeclareFileParam(*this, fileName, true);
}

void PCmdSetLoadSchedule::Execute()
{
    // No test for an empty name is made here, since the constructor declares file_name as
    // required.
    core->SetLoadSchedule(fileName);
}

void PCmdSetLoadSchedule::Print(std::ostream& out)
{
    PrintFileBlock(out, "executing a SetLoadSchedule command", "    file_name          : ", fileName);
}
