/*
 * Runs the statements that insert flaws whose shape comes from files or from user-supplied points.
 * Four of the commands inherit a template record and a placement group; their Execute settles the
 * template first, then parses the placement into a FlawOrient and passes both to the core. For a
 * saved flaw the template stored in its file is merged with the statement's settings, while the
 * two user-flaw commands check the local axes instead. The multiple-file command has neither group
 * and forwards its list of names. Each Execute owns a status object that the core call borrows.
 */
#include "command/FileFlawCommands.h"

#include "base/ExceptBase.h"
#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "command/CrackTractCommands.h"
#include "command/KeywordTables.h"
#include "command/ZclInsertStatus.h"
#include "command/ZclPrint.h"
#include "core/CoreRecords.h"
#include "core/Z3DCore.h"
#include "flaws/FlawGeometry.h"

#include <fstream>
#include <memory>

namespace {

using ZTools::List;
using ZTools::String;
using ZTools::TemplateParams;
using ZTools::Trivex;

constexpr int kCannotOpen = 101;
constexpr int kCannotRead = 140;

/// The words of the template record's front element and notch template codes.
const char* const kFrontElemWords[] = {"WEDGE", "COLLAPSED_BRICK", "TET"};
// The position of a word is its code, so the order in both arrays matters: code 0 is
// RADIUS_AND_NARC and code 2 is NRING_AND_RADIUS.
const char* const kNotchTemplateWords[] = {"RADIUS_AND_NARC", "NRING_AND_NARC", "NRING_AND_RADIUS"};

// N is deduced from the array, so the bound follows when a word is added. Code 1 of the front
// element words gives COLLAPSED_BRICK; -1 or 3 lies outside and gives null, which the caller takes
// as "leave the present word alone".
template <std::size_t N>
const char* TemplateWordOf(const char* const (&words)[N], int code)
{
    return code >= 0 && code < static_cast<int>(N) ? words[code] : nullptr;
}

/// Declares and binds the template group, then the placement group, after
/// the command's own parameters, and builds the index.
void DeclareGroups(ZclCommand& command, TemplateParamsMixin& templates, FlawInsertMixin& placement)
{
    templates.DeclareParams(command.params);
    placement.DeclareParams(command.params);
    templates.BindParams(command.bindings);
    placement.BindParams(command.bindings);
    // Has to come after both groups are declared and bound. Constructors that use this helper
    // therefore do not build the index themselves.
    command.BuildParamIndex();
}

/// The flaw of a flaw file. A file that does not open is error 101, one the
/// reader refuses error 140, both with the file's name; the reader's own
/// reason goes to the log.
std::unique_ptr<ZTools::FlawGeometry> ReadFlawFile(const String& fileName)
{
    std::ifstream in(fileName.CStr());
    if (!in)
        throw ZTools::ExceptBase(kCannotOpen, fileName);
    // Just the reader's ExceptBase errors are translated below. Any other exception, such as
    // std::bad_alloc, leaves this function unchanged.
    try {
        return ZTools::FlawGeometry::ReadFile(in);
    } catch (const ZTools::ExceptBase& error) {
        // The reader knows lines, not files: the user is told which file,
        // with the core's message for a flaw file it cannot read.
        ZTools::Logger::Instance().Error("%s", error.what());
        // A new exception replaces the reader's, so callers see code 140 and the file name; the
        // original code is not passed on.
        throw ZTools::ExceptBase(kCannotRead, fileName);
    }
}

/// The template record of the statement, merged into the flaw file's own:
/// settings the statement did not write keep the file's values, so a saved
/// flaw is meshed as it was saved.
void MergeFileTemplate(const ZclCommand& statement, TemplateParamsMixin& templates, ZTools::FlawGeometry& flaw,
                       bool fileWordsWin)
{
    // Comes first because the steps below read the codes of the merged record.
    templates.TakeStored(flaw.templateParams, statement);
    // With fileWordsWin the stored codes are turned back into their words and placed in the text
    // members before Parse runs, so that Parse works from those words. InsertFileFlaw asks for
    // this; InsertMergedFlaw does not and keeps the words the members already hold.
    if (fileWordsWin) {
        if (const char* word = TemplateWordOf(kFrontElemWords, templates.params.FrontElemType))
            templates.frontElemType = word;
        if (const char* word = TemplateWordOf(kNotchTemplateWords, templates.params.NotchParamType))
            templates.notchTempParamType = word;
    }
    // The record is copied back after Parse, so that the flaw and the command end up with the same
    // settings.
    templates.Parse(false);
    flaw.templateParams = templates.params;
}

// Gives 1 when symmetry is asked for and a surface was set, otherwise 0. A symmetry flag without a
// surface thus still travels as symmetric = true, but with type 0.
int SymmetryType(const FlawInsertMixin& placement) { return placement.symmetryFlag && placement.surfaceSet ? 1 : 0; }

// Collects the symmetry, bi-material and anchor settings for the boundary and mesh flaw commands.
// It copies members as they stand, so call it after the placement has been parsed.
ZCore::UserFlawOptions UserOptions(const FlawInsertMixin& placement)
{
    ZCore::UserFlawOptions options;
    options.symmetric = placement.symmetryFlag;
    options.symmetrySurfaceName = placement.symmetrySurfName;
    options.symmetrySurfaceType = SymmetryType(placement);
    options.biMaterial = placement.biMaterialFlag;
    options.biMaterialAngle = placement.biMaterialAngle;
    options.anchorNode = placement.anchorNode;
    options.anchorNormal = placement.anchorNormal;
    return options;
}

/// Local axes without length cannot place a flaw: both go back to the
/// global axes, with a warning.
void CheckLocalAxes(FlawInsertMixin& placement)
{
    const Trivex x(1.0, 0.0, 0.0);
    const Trivex y(0.0, 1.0, 0.0);
    const bool given = !(placement.localXAxis == x) || !(placement.localYAxis == y);
    // An exact test: an axis of (1e-12, 0, 0) still counts as having length, and its size is not
    // otherwise judged here.
    const auto isNull = [](const Trivex& v) { return v.x == 0.0 && v.y == 0.0 && v.z == 0.0; };
    if (given && (isNull(placement.localXAxis) || isNull(placement.localYAxis))) {
        ZTools::Logger::Instance().Warning(
            "%s", ZTools::TextCatalog::Instance().TranslateC("x or y axis magnitude is NULL; ignoring them"));
        // Both axes are replaced even if one was usable. With x = (0,0,0) and y = (0,0,1) the
        // result is (1,0,0) and (0,1,0), since keeping one given axis beside a default one would
        // mix two frames.
        placement.localXAxis = x;
        placement.localYAxis = y;
    }
}

// Shared log layout of InsertFileFlaw and InsertMergedFlaw. The header must bring its own line
// break, as none is added here.
void PrintFileFlaw(std::ostream& out, const char* header, const String& fileName,
                   const TemplateParamsMixin& templates, const FlawInsertMixin& placement)
{
    out << header;
    PrintLine(out, "    file_name         : ", fileName);
    templates.Print(out);
    placement.Print(out);
    out.flush();
}

} // namespace

PCmdInsertFileFlaw::PCmdInsertFileFlaw(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("InsertFileFlaw", logStream), core(coreObject)
{
    Declare(ZclParamDesc::Path("file_name", true));
    Bind("file_name", fileName);
    // The same object is passed three times, once as the command and once as each of its two mixin
    // bases.
    DeclareGroups(*this, *this, *this);
}

void PCmdInsertFileFlaw::Execute()
{
    // The command keeps ownership and the core gets a plain pointer, so the status object is gone
    // once Execute returns or throws.
    auto status = std::make_unique<ZclInsertStatus>(log);
    // The flaw read here supplies the stored template and proves that the file can be read. The
    // core call below receives the file name and the merged record, not this object.
    std::unique_ptr<ZTools::FlawGeometry> flaw = ReadFlawFile(fileName);
    MergeFileTemplate(*this, *this, *flaw, true);
    const ZTools::FlawOrient placement = FlawInsertMixin::Parse(*core);
    // A saved flaw is already refined: only a written refinement_level
    // refines it again (an unrefined surface then meshes as the same
    // parametric flaw does).
    const int levels = Wrote("refinement_level") ? refinementLevel : 0;
    // If the statement writes refinement_level 2, levels is 2; if it does not write one, levels is
    // 0 whatever refinementLevel holds.
    core->InsertFileFlaw(fileName, placement, TemplateParamsMixin::params, symmetryFlag, symmetrySurfName,
                         SymmetryType(*this), levels, status.get());
}

void PCmdInsertFileFlaw::Print(std::ostream& out)
{
    PrintFileFlaw(out, "executing an InsertFileFlaw command\n", fileName, *this, *this);
}

void PCmdInsertFileFlaw::ResetParams()
{
    // The qualified names are essential: a bare ResetParams() would call this very override again
    // and never end.
    TemplateParamsMixin::ResetParams();
    FlawInsertMixin::ResetParams();
}

PCmdInsertMergedFlaw::PCmdInsertMergedFlaw(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("InsertMergedFlaw", logStream), core(coreObject)
{
    Declare(ZclParamDesc::Path("file_name", true));
    Bind("file_name", fileName);
    DeclareGroups(*this, *this, *this);
}

void PCmdInsertMergedFlaw::Execute()
{
    auto status = std::make_unique<ZclInsertStatus>(log);
    std::unique_ptr<ZTools::FlawGeometry> flaw = ReadFlawFile(fileName);
    // Passing false leaves the front element and notch template words as the statement set them,
    // instead of replacing them with the file's.
    MergeFileTemplate(*this, *this, *flaw, false);
    const ZTools::FlawOrient placement = FlawInsertMixin::Parse(*core);
    ZCore::MergeFlawOptions options;
    // Taken as it stands, without the test for a written value that InsertFileFlaw makes, so the
    // member's default applies too.
    options.refinementLevel = refinementLevel;
    options.symmetric = symmetryFlag;
    options.symmetrySurfaceName = symmetrySurfName;
    options.symmetrySurfaceType = SymmetryType(*this);
    core->InsertMergedFlaw(fileName, placement, options, TemplateParamsMixin::params, status.get());
}

void PCmdInsertMergedFlaw::Print(std::ostream& out)
{
    PrintFileFlaw(out, "executing an InsertMergedFlaw command\n", fileName, *this, *this);
}

void PCmdInsertMergedFlaw::ResetParams()
{
    TemplateParamsMixin::ResetParams();
    FlawInsertMixin::ResetParams();
}

PCmdInsertMultFileFlaw::PCmdInsertMultFileFlaw(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("InsertMultFileFlaw", logStream), core(coreObject)
{
    Declare(ZclParamDesc::ListOf("file_names", ZclSingleQuotedStringList, true, ZclMemberPathList, &fileNames));
    Bind("file_names", fileNames);
    // Called directly, because without template and placement groups DeclareGroups is not used.
    BuildParamIndex();
}

void PCmdInsertMultFileFlaw::Execute()
{
    auto status = std::make_unique<ZclInsertStatus>(log);
    core->InsertMultFileFlaw(fileNames, status.get());
}

void PCmdInsertMultFileFlaw::Print(std::ostream& out)
{
    out << "executing an InsertMultFileFlaw command\n";
    PrintLine(out, "    file_names        : ", fileNames);
    out.flush();
}

void PCmdInsertMultFileFlaw::ResetParams()
{
    fileNames.Clear();
}

PCmdInsertUserBdryFlaw::PCmdInsertUserBdryFlaw(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("InsertUserBdryFlaw", logStream), core(coreObject)
{
    // Neither points nor file_name is declared as required, since either one can supply the
    // outline; Execute checks that at least one is there.
    Declare(ZclParamDesc::ListOf("points", ZclNumberListList, false, ZclMemberVectorList, &points));
    Declare(ZclParamDesc::ListOf("front_flags", ZclNumberList, false, ZclMemberIntList, &frontFlags));
    Declare(ZclParamDesc::Path("file_name", false));
    Declare(ZclParamDesc::Int("num_smooth", false, 0));
    Bind("points", points);
    Bind("front_flags", frontFlags);
    Bind("file_name", fileName);
    Bind("num_smooth", numSmooth);
    DeclareGroups(*this, *this, *this);
}

void PCmdInsertUserBdryFlaw::Execute()
{
    auto status = std::make_unique<ZclInsertStatus>(log);
    // CommandParameterError does not return, so the code below can count on points or a file name.
    // When both are given, both go to the core and no choice is made here.
    if (points.Count() == 0 && fileName.IsEmpty())
        CommandParameterError(*core, "points and file_name are missing: InsertUserBdryFlaw takes the crack's outline "
                                     "as points (with front_flags) or from the file file_name names");
    // Runs before FlawInsertMixin::Parse, so that the placement is built from the corrected axes.
    CheckLocalAxes(*this);
    TemplateParamsMixin::Parse(false);
    const ZTools::FlawOrient placement = FlawInsertMixin::Parse(*core);
    core->InsertUserBdryFlaw(points, frontFlags, fileName, numSmooth, placement, UserOptions(*this),
                             TemplateParamsMixin::params, status.get());
}

void PCmdInsertUserBdryFlaw::Print(std::ostream& out)
{
    out << "executing an InsertUserBdryFlaw command\n";
    PrintVectorList(out, "    points            : ", points);
    PrintLine(out, "    front_flags       : ", frontFlags);
    PrintLine(out, "    file_name         : ", fileName);
    PrintLine(out, "    num_smooth        : ", numSmooth);
    TemplateParamsMixin::Print(out);
    FlawInsertMixin::Print(out);
    out.flush();
}

void PCmdInsertUserBdryFlaw::ResetParams()
{
    points.Clear();
    frontFlags.Clear();
    // Cleared because Execute tests it: a name left from an earlier statement would hide that the
    // new one gave neither points nor a file.
    fileName = String();
    TemplateParamsMixin::ResetParams();
    FlawInsertMixin::ResetParams();
}

PCmdInsertUserMeshFlaw::PCmdInsertUserMeshFlaw(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("InsertUserMeshFlaw", logStream), core(coreObject)
{
    Declare(ZclParamDesc::Text("flaw_type", ZclString, false, ZclMemberText, "CRACK").Taking(FlawKindWords()));
    Declare(ZclParamDesc::Path("mesh_file", true));
    Declare(ZclParamDesc::ListOf("front_groups", ZclStringList, false, ZclMemberTextList, &frontGroups));
    Declare(ZclParamDesc::ListOf("front_points", ZclNumberListList, false, ZclMemberVectorList, &frontPoints));
    Declare(ZclParamDesc::Double("scaling", false, 1.0));
    Declare(ZclParamDesc::Bool("do_reverse", false, false));
    Bind("flaw_type", flawType);
    Bind("mesh_file", meshFile);
    Bind("front_groups", frontGroups);
    Bind("front_points", frontPoints);
    Bind("scaling", scaling);
    Bind("do_reverse", doReverse);
    DeclareGroups(*this, *this, *this);
}

void PCmdInsertUserMeshFlaw::Execute()
{
    auto status = std::make_unique<ZclInsertStatus>(log);
    CheckLocalAxes(*this);
    TemplateParamsMixin::Parse(false);
    const ZTools::FlawOrient placement = FlawInsertMixin::Parse(*core);
    // Translates the word into the integer kind the core expects; the constructor limits flaw_type
    // to the words of FlawKindWords.
    const int kind = FlawKindFromName(flawType);
    core->InsertUserMeshFlaw(kind, meshFile, frontGroups, frontPoints, scaling, doReverse, placement,
                             UserOptions(*this), TemplateParamsMixin::params, status.get());
}

void PCmdInsertUserMeshFlaw::Print(std::ostream& out)
{
    out << "executing an InsertUserMeshFlaw command\n";
    PrintLine(out, "    flaw_type         : ", flawType);
    PrintLine(out, "    mesh_file         : ", meshFile);
    // The optional settings are logged just when they differ from their defaults: a scaling of 2.5
    // gets a line, 1.0 gets none. The exact comparison works because 1.0 has an exact
    // floating-point form.
    if (frontGroups.Count() > 0)
        PrintLine(out, "    front_groups      : ", frontGroups);
    if (frontPoints.Count() > 0)
        PrintVectorList(out, "    front_points      : ", frontPoints);
    if (scaling != 1.0)
        PrintLine(out, "    scaling           : ", scaling);
    if (doReverse)
        PrintLine(out, "    do_reverse        : ", doReverse);
    TemplateParamsMixin::Print(out);
    FlawInsertMixin::Print(out);
    out.flush();
}

void PCmdInsertUserMeshFlaw::ResetParams()
{
    meshFile = String();
    frontGroups.Clear();
    frontPoints.Clear();
    // This value and the one below repeat the defaults declared in the constructor, and Print also
    // relies on 1.0 meaning "not scaled"; change them together.
    scaling = 1.0;
    doReverse = false;
    TemplateParamsMixin::ResetParams();
    FlawInsertMixin::ResetParams();
}
