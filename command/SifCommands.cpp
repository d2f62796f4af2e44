/*
 * Implements four batch commands that produce crack-front results. Their constructors declare and
 * bind the script parameters, and Execute turns the values read into one request to the core.
 * ComputeSif and ComputeJRings share SifCompParamsMixin and a local preparation step, SifHistory
 * takes its path settings from SifHistParamMixin, and ComputeCOD has just its own two values.
 * Where a mixin is used, its Parse has to run before the core call, because it turns keyword words
 * into the codes the record carries.
 */
#include "command/SifCommands.h"

#include "command/CrackTractCommands.h"
#include "command/SifWriteCommands.h"
#include "command/StepRanges.h"
#include "command/ZclPrint.h"
#include "core/Z3DCore.h"
#include "femodel/FemModel.h"
#include "flaws/FlawGeometry.h"

#include <algorithm>

namespace {

using ZTools::List;
using ZTools::String;

/// Builds the record and marks it J-only exactly when the current flaw is a
/// void (a crack inserted after a void gets its K values again).
void PrepareSifRecord(ZCore::Z3DCore& core, SifCompParamsMixin& group)
{
    group.Parse();
    // Assigned on every run, so a void's true does not carry over to the next crack. The null test
    // comes first: without flaw geometry the result is false.
    group.params.jOnly = core.flawGeometry && core.flawGeometry->flawKind == ZTools::FlawGeometry::Void;
}

} // namespace

PCmdComputeSif::PCmdComputeSif(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("ComputeSif", logStream), core(coreObject)
{
    // Both base classes have a member named params: the command's list of declarations and the
    // mixin's settings record. The qualifier picks the list here and the record in Execute.
    SifCompParamsMixin::DeclareParams(ZclCommand::params);
    SifCompParamsMixin::BindParams(bindings);
    BuildParamIndex();
}

void PCmdComputeSif::Execute()
{
    PrepareSifRecord(*core, *this);
    core->ComputeSif(SifCompParamsMixin::params, true);
}

void PCmdComputeSif::Print(std::ostream& out)
{
    out << "executing a ComputeSif command\n";
    // The qualifier is needed: a plain Print(out) would call this override again without end.
    SifCompParamsMixin::Print(out);
    out.flush();
}

PCmdComputeJRings::PCmdComputeJRings(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("ComputeJRings", logStream), core(coreObject)
{
    SifCompParamsMixin::DeclareParams(ZclCommand::params);
    SifCompParamsMixin::BindParams(bindings);
    BuildParamIndex();
}

void PCmdComputeJRings::Execute()
{
    PrepareSifRecord(*core, *this);
    core->ComputeJRings(SifCompParamsMixin::params, true);
}

void PCmdComputeJRings::Print(std::ostream& out)
{
    out << "executing a ComputeJRings command\n";
    SifCompParamsMixin::Print(out);
    out.flush();
}

PCmdComputeCOD::PCmdComputeCOD(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("ComputeCOD", logStream), core(coreObject)
{
    Declare(ZclParamDesc::Double("distance", true, 0.0).Taking(ZclValueRule::Above(0.0)));
    Declare(ZclParamDesc::Bool("at_nodes", false, true));
    Bind("distance", distance);
    Bind("at_nodes", atNodes);
    BuildParamIndex();
}

void PCmdComputeCOD::Execute()
{
    // The openings are read behind the front, inside the model: a distance
    // past the model's size reads nothing.
    RefuseUnlessWithinModel(*core, "distance", distance);
    core->ComputeCOD(distance, atNodes);
}

void PCmdComputeCOD::Print(std::ostream& out)
{
    out << "executing a ComputeCOD command\n";
    PrintLine(out, "    distance          : ", distance);
    PrintLine(out, "    at_nodes          : ", atNodes);
    out.flush();
}

PCmdSifHistory::PCmdSifHistory(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("SifHistory", logStream), core(coreObject)
{
    // The accepted words come from the same table that Execute decodes with, so a word added there
    // is both accepted and understood.
    Declare(ZclParamDesc::ListOf("flags", ZclStringList, false, ZclMemberTextList, &flags)
                .Taking(WordsOf(ZCore::Z3DCore::SifHistFlagWords, &ZCore::Z3DCore::FlagWord::word)));
    SifHistParamMixin::DeclareParams(ZclCommand::params);
    Declare(ZclParamDesc::Path("growth_data_file", false));
    Declare(ZclParamDesc::ListOf("sif_files", ZclSingleQuotedStringList, false, ZclMemberPathList, &sifFiles));
    Bind("flags", flags);
    SifHistParamMixin::BindParams(bindings);
    Bind("growth_data_file", growthDataFile);
    Bind("sif_files", sifFiles);
    BuildParamIndex();
}

void PCmdSifHistory::Execute()
{
    // Flags are decoded before the path words, so a statement with a bad flag and a bad path_type
    // reports error 124. Either failure leaves the core uncalled.
    const List<ZCore::Z3DCore::SifHistFlags> codes =
        CoreFlagCodes<ZCore::Z3DCore::SifHistFlags>(ZCore::Z3DCore::SifHistFlagWords, 124, flags);
    SifHistParamMixin::Parse();
    core->SifHistory(codes, SifHistParamMixin::params, growthDataFile, sifFiles, false);
}

void PCmdSifHistory::Print(std::ostream& out)
{
    out << "executing a SifHistory command\n";
    PrintLine(out, "    flags            : ", flags);
    SifHistParamMixin::Print(out);
    PrintLine(out, "    growth_data_file : ", growthDataFile);
    PrintLine(out, "    sif_files        : ", sifFiles);
    out.flush();
}

void PCmdSifHistory::ResetParams()
{
    flags.Clear();
    sifFiles.Clear();
}
