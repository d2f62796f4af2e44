/*
 * Turns script statements about crack tractions into calls on the core: constant, polynomial,
 * tabulated by radius, by radius and axial position or over a surface, taken from another model's
 * results, or deleted. Small factories build the parameters that several commands share, so their
 * ranges and defaults stay the same everywhere. A constructor declares and binds its own
 * parameters, then lets FinishDeclaring add the temperature group and build the index. Execute
 * checks tables and files first, parses the temperature and makes a single core call. The error
 * exit defined here also serves the crack growth commands.
 */
#include "command/CrackTractCommands.h"

#include "base/InterpFunc.h"
#include "command/KeywordTables.h"
#include "command/ZclPlayback.h"
#include "command/ZclPrint.h"
#include "core/Z3DCore.h"

#include <filesystem>

namespace {

using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

// With three tractions present, index 3 adds a fourth and index 1 replaces the second. The
// parameter is required and its default of -1 lies outside the allowed range, so the default can
// never stand for a real position.
ZclParamDesc IndexParam()
{
    // The count of tractions adds one; a smaller number replaces that one.
    return ZclParamDesc::Int("index", true, -1)
        .Taking(ZclValueRule::AtLeast(0.0).Meaning("a traction's position, from 0"));
}
// Both ends of the range are allowed. As with the index, the default of -1 is outside the range,
// so an axis has to be named.
ZclParamDesc AxisParam()
{
    return ZclParamDesc::Int("axis", true, -1).Taking(ZclValueRule::Between(0.0, 2.0).Meaning("0 (x), 1 (y) or 2 (z)"));
}
ZclParamDesc LoadCaseParam()
{
    // Load cases count from 1.
    return ZclParamDesc::Int("load_case", true, -1).Taking(ZclValueRule::AtLeast(1.0));
}
// Optional, with an empty text as default; PrintAmplitude takes the empty text to mean that no
// amplitude was named.
ZclParamDesc AmplitudeParam() { return ZclParamDesc::Text("amplitude", ZclString, false, ZclMemberText, ""); }

// A required table, written as a list of rows. The descriptor gets the address of the member,
// which therefore has to live as long as the command's parameters.
ZclParamDesc TableParam(const char* name, List<List<double>>& member)
{
    return ZclParamDesc::ListOf(name, ZclNumberListList, true, ZclMemberRealListList, &member);
}

/// The temperature group's parameters after the command's own, then the index.
void FinishDeclaring(ZclCommand& command, CftTempMixin& temperature)
{
    // Commands pass themselves twice, once as the command and once as its temperature mixin. This
    // must be the constructor's last step: BuildParamIndex has to see the command's own parameters
    // as well as the temperature ones.
    temperature.DeclareParams(command.params);
    temperature.BindParams(command.bindings);
    command.BuildParamIndex();
}

/// The amplitude line appears only for a named amplitude.
void PrintAmplitude(std::ostream& out, const char* label, const String& amplitude)
{
    if (!amplitude.IsEmpty())
        PrintLine(out, label, amplitude);
}

/// The points (row[0], row[1]) in the order of the rows, unsorted; values
/// outside the table take the end values. Every row needs both numbers.
ZTools::InterpFunc DistributionOf(ZCore::Z3DCore& core, const List<List<double>>& dist)
{
    // Goes over all rows before the table is built, because the loop below reads row[0] and row[1]
    // without a check. Rows are counted from 1 in the message: [[0,10],[5]] is refused for row 2.
    // Numbers after the second are accepted and not used, and an empty dist gives a table without
    // points.
    for (int i = 0; i < dist.Count(); ++i)
        if (dist[i].Count() < 2)
            CommandParameterError(
                core, String::Format("dist row %d holds fewer than two numbers (a distance and a value)", i + 1));
    ZTools::InterpFunc table;
    // Sets the behaviour outside the table: with the rows [0,10] and [5,20], a distance of 8 gets
    // 20.
    table.SetRangeMode(0);
    for (const List<double>& row : dist)
        table.AppendPoint(row[0], row[1]);
    return table;
}

/// The model type of an outside mesh by its extension, compared exactly.
int ModelTypeOfExtension(const String& meshFile)
{
    // Gives the same codes that select the solver options in the growth commands: 2 for Ansys, 4
    // for Abaqus and 8 for Nastran. Case matters, so "plate.inp" gives 4 but "plate.INP" gives 0.
    const String extension = meshFile.PathExtension();
    if (extension == "cdb")
        return 2;
    if (extension == "inp")
        return 4;
    if (extension == "bdf")
        return 8;
    // An unknown extension is no error at this point; the caller passes the 0 on to the core.
    return 0;
}

} // namespace

// Reports one parameter error in two places: to the running playback, then through the core's
// error exit with code 3. Callers go straight on to use the values they have just tested, for
// example as list positions, so control must not come back to them from here.
void CommandParameterError(ZCore::Z3DCore& core, const String& message)
{
    // The same two lines go to both receivers, so the playback and the exit show identical text;
    // the message is indented under the heading.
    const List<String> lines{"Parameter Error: ", "    " + message};
    ZclPlayback::ReportErrorToCurrent(lines);
    ParamErrorExit(core, 3, lines);
}

// Writes points as "[[x,y,z],[x,y,z]]" on one line after the label. The comma is put before every
// point but the first, so there is no trailing one, and an empty list gives "[]".
void PrintVectorList(std::ostream& out, const char* label, const List<Trivex>& vectors)
{
    out << label << '[';
    for (int i = 0; i < vectors.Count(); ++i)
        out << (i > 0 ? "," : "") << '[' << vectors[i].x << ',' << vectors[i].y << ',' << vectors[i].z << ']';
    out << "]\n";
}

// The own parameters are declared and bound in the same order, and the temperature group follows.
// The other traction commands repeat this pattern, except the deletion, which has no temperature.
PCmdCrackTractConst::PCmdCrackTractConst(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("CrackTractConst", logStream), core(coreObject)
{
    Declare(IndexParam());
    Declare(ZclParamDesc::Double("pressure", true, 0.0));
    Declare(LoadCaseParam());
    Declare(AmplitudeParam());
    Bind("index", index);
    Bind("pressure", pressure);
    Bind("load_case", loadCase);
    Bind("amplitude", amplitude);
    FinishDeclaring(*this, *this);
}

// The temperature record is built by CftTempMixin::Parse() within the argument list. The order in
// which C++ evaluates arguments is not fixed, so that call must not change any member passed
// beside it.
void PCmdCrackTractConst::Execute()
{
    core->CrackTractConst(index, pressure, loadCase, CftTempMixin::Parse(), amplitude);
}

void PCmdCrackTractConst::Print(std::ostream& out)
{
    out << "executing a CrackTractConst command\n";
    PrintLine(out, "    index           : ", index);
    PrintLine(out, "    pressure        : ", pressure);
    PrintLine(out, "    load_case       : ", loadCase);
    // The amplitude line is left out when no amplitude was named, so its absence in the log means
    // the traction has none.
    PrintAmplitude(out, "    amplitude       : ", amplitude);
    CftTempMixin::Print(out);
    out.flush();
}

PCmdCrackTractDelete::PCmdCrackTractDelete(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("CrackTractDelete", logStream), core(coreObject)
{
    Declare(IndexParam());
    Bind("index", index);
    // Builds the index itself, because FinishDeclaring would need a temperature mixin and a
    // deletion has none.
    BuildParamIndex();
}

void PCmdCrackTractDelete::Execute()
{
    core->CrackTractDelete(index);
}

void PCmdCrackTractDelete::Print(std::ostream& out)
{
    out << "executing a CrackTractDelete command\n";
    PrintLine(out, "    index           : ", index);
    out.flush();
}

PCmdCrackTract1DPoly::PCmdCrackTract1DPoly(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("CrackTract1DPoly", logStream), core(coreObject)
{
    Declare(IndexParam());
    // Both directions refuse the zero vector, which points nowhere. The origin carries no such
    // rule, since (0,0,0) is an ordinary point and also its default.
    Declare(ZclParamDesc::Vector("force_dir", true, 1.0, 0.0, 0.0).Taking(ZclValueRule::NonZero()));
    Declare(ZclParamDesc::Vector("variation_dir", true, 1.0, 0.0, 0.0).Taking(ZclValueRule::NonZero()));
    Declare(ZclParamDesc::Vector("origin", true, 0.0, 0.0, 0.0));
    Declare(ZclParamDesc::ListOf("coefficients", ZclNumberList, true, ZclMemberRealList, &coefficients));
    Declare(LoadCaseParam());
    Declare(AmplitudeParam());
    Bind("index", index);
    Bind("force_dir", forceDir);
    Bind("variation_dir", variationDir);
    Bind("origin", origin);
    Bind("coefficients", coefficients);
    Bind("load_case", loadCase);
    Bind("amplitude", amplitude);
    FinishDeclaring(*this, *this);
}

void PCmdCrackTract1DPoly::Execute()
{
    core->CrackTract1DPoly(index, forceDir, variationDir, origin, coefficients, loadCase, CftTempMixin::Parse(),
                           amplitude);
}

void PCmdCrackTract1DPoly::Print(std::ostream& out)
{
    out << "executing a CrackTract1DPoly command\n";
    PrintLine(out, "    index           : ", index);
    PrintLine(out, "    force dir       : ", forceDir);
    PrintLine(out, "    vary dir        : ", variationDir);
    PrintLine(out, "    origin          : ", origin);
    PrintLine(out, "    coeffs          : ", coefficients);
    PrintLine(out, "    load_case       : ", loadCase);
    PrintAmplitude(out, "    amplitude   : ", amplitude);
    CftTempMixin::Print(out);
    out.flush();
}

// Only the list is emptied; the vectors and the scalar values are left as they are.
void PCmdCrackTract1DPoly::ResetParams()
{
    coefficients.Clear();
}

PCmdCrackTract1DRad::PCmdCrackTract1DRad(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("CrackTract1DRad", logStream), core(coreObject)
{
    Declare(IndexParam());
    Declare(AxisParam());
    Declare(ZclParamDesc::Vector("offset", true, 0.0, 0.0, 0.0));
    Declare(TableParam("dist", dist));
    Declare(LoadCaseParam());
    Declare(AmplitudeParam());
    Bind("index", index);
    Bind("axis", axis);
    Bind("offset", offset);
    Bind("dist", dist);
    Bind("load_case", loadCase);
    Bind("amplitude", amplitude);
    FinishDeclaring(*this, *this);
}

void PCmdCrackTract1DRad::Execute()
{
    // Building the table first means that a row with too few numbers stops the statement before
    // the core is asked for a traction.
    const ZTools::InterpFunc table = DistributionOf(*core, dist);
    core->CrackTract1DRad(index, axis, offset, table, loadCase, CftTempMixin::Parse(), amplitude);
}

void PCmdCrackTract1DRad::Print(std::ostream& out)
{
    out << "executing a CrackTract1DRad command\n";
    PrintLine(out, "    index           : ", index);
    PrintLine(out, "    axis            : ", axis);
    PrintLine(out, "    offset          : ", offset);
    PrintLine(out, "    dist            : ", dist);
    PrintLine(out, "    load_case       : ", loadCase);
    PrintAmplitude(out, "    amplitude       : ", amplitude);
    CftTempMixin::Print(out);
    out.flush();
}

void PCmdCrackTract1DRad::ResetParams()
{
    dist.Clear();
}

// Takes the two position lists and the value table as separate parameters. Nothing here ties their
// sizes together; Execute compares them once all three are filled.
PCmdCrackTract2DRad::PCmdCrackTract2DRad(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("CrackTract2DRad", logStream), core(coreObject)
{
    Declare(IndexParam());
    Declare(AxisParam());
    Declare(ZclParamDesc::ListOf("axial", ZclNumberList, true, ZclMemberRealList, &axial));
    Declare(ZclParamDesc::ListOf("radial", ZclNumberList, true, ZclMemberRealList, &radial));
    Declare(TableParam("dist", dist));
    Declare(LoadCaseParam());
    Declare(AmplitudeParam());
    Bind("index", index);
    Bind("axis", axis);
    Bind("axial", axial);
    Bind("radial", radial);
    Bind("dist", dist);
    Bind("load_case", loadCase);
    Bind("amplitude", amplitude);
    FinishDeclaring(*this, *this);
}

// Expects dist to hold one row per radial value and one column per axial value. Two radial and
// three axial values thus need two rows of three numbers each; any other shape is refused.
void PCmdCrackTract2DRad::Execute()
{
    if (dist.Count() != radial.Count())
        CommandParameterError(*core, "Number of rows in table does not match number of radial values");
    // Each row is tested, not just the first, since the rows of a script list may differ in length
    // and the loop below reads every row at all axial positions.
    for (const List<double>& row : dist)
        if (row.Count() != axial.Count())
            CommandParameterError(*core, "Number of columns in table does not match number of axial values");
    // One curve per radius over the axial positions.
    ZTools::InterpFunc2D table;
    // Row i belongs to radial[i] and column j to axial[j], while AddPoint takes the axial position
    // first. With axial [0,5,9] and radial [10,20], the value dist[1][2] is stored at axial
    // position 9 and radius 20. These reads rely on the size checks above.
    for (int i = 0; i < radial.Count(); ++i)
        for (int j = 0; j < axial.Count(); ++j)
            table.AddPoint(axial[j], radial[i], dist[i][j]);
    core->CrackTract2DRad(index, axis, table, loadCase, CftTempMixin::Parse(), amplitude);
}

void PCmdCrackTract2DRad::Print(std::ostream& out)
{
    out << "executing a CrackTract2DRad command\n";
    PrintLine(out, "    index           : ", index);
    PrintLine(out, "    axis            : ", axis);
    PrintLine(out, "    axial           : ", axial);
    PrintLine(out, "    radial          : ", radial);
    PrintLine(out, "    dist            : ", dist);
    PrintLine(out, "    load_case       : ", loadCase);
    PrintAmplitude(out, "    amplitude       : ", amplitude);
    CftTempMixin::Print(out);
    out.flush();
}

// The three lists describe one table, so they are emptied together. If one were left over, the
// size checks would measure the next statement's lists against an old one.
void PCmdCrackTract2DRad::ResetParams()
{
    axial.Clear();
    radial.Clear();
    dist.Clear();
}

PCmdCrackTractSurface::PCmdCrackTractSurface(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("CrackTractSurface", logStream), core(coreObject)
{
    Declare(IndexParam());
    Declare(TableParam("dist", dist));
    Declare(LoadCaseParam());
    Declare(ZclParamDesc::Path("file_name", false));
    Declare(AmplitudeParam());
    Bind("index", index);
    Bind("dist", dist);
    Bind("load_case", loadCase);
    Bind("file_name", fileName);
    Bind("amplitude", amplitude);
    FinishDeclaring(*this, *this);
}

void PCmdCrackTractSurface::Execute()
{
    // Uses the same row check and end-value rule as CrackTract1DRad, so a dist table means the
    // same in both commands.
    const ZTools::InterpFunc table = DistributionOf(*core, dist);
    core->CrackTractSurface(index, table, loadCase, fileName, CftTempMixin::Parse(), amplitude);
}

void PCmdCrackTractSurface::Print(std::ostream& out)
{
    out << "executing a CrackTractSurface command\n";
    PrintLine(out, "    index           : ", index);
    PrintLine(out, "    dist            : ", dist);
    PrintLine(out, "    load_case       : ", loadCase);
    PrintLine(out, "    file_name       : ", fileName);
    PrintAmplitude(out, "    amplitude       : ", amplitude);
    CftTempMixin::Print(out);
    out.flush();
}

void PCmdCrackTractSurface::ResetParams()
{
    dist.Clear();
}

PCmdCrackTractExternalDist::PCmdCrackTractExternalDist(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("CrackTractExternalDist", logStream), core(coreObject)
{
    // Optional, because Execute can work out the type from the mesh file. The second argument
    // words that fallback for the reader of the parameter's description.
    Declare(ZclParamDesc::Text("model_type", ZclString, false, ZclMemberText, "")
                .Taking(ModelTypeWords(), "the type of the mesh file's extension"));
    Declare(IndexParam());
    Declare(ZclParamDesc::Path("mesh_file", true));
    Declare(ZclParamDesc::Path("stress_file", true));
    Declare(ZclParamDesc::Int("external_case", false, 1));
    Declare(ZclParamDesc::Int("external_step", false, 1));
    Declare(ZclParamDesc::Int("external_substep", false, -1));
    Declare(ZclParamDesc::Double("stress_scale", false, 1.0));
    Declare(LoadCaseParam());
    Declare(AmplitudeParam());
    Declare(ZclParamDesc::Bool("modal_analysis", false, false));
    Bind("model_type", modelType);
    Bind("index", index);
    Bind("mesh_file", meshFile);
    Bind("stress_file", stressFile);
    Bind("external_case", externalStep);
    Bind("external_step", externalStep);
    Bind("external_substep", externalSubstep);
    Bind("stress_scale", stressScale);
    Bind("load_case", loadCase);
    Bind("amplitude", amplitude);
    Bind("modal_analysis", modalAnalysis);
    FinishDeclaring(*this, *this);
}

// Settles the model type, makes sure both files exist, then parses the temperature and registers
// the traction. Only the existence of the files is tested here, not their content.
void PCmdCrackTractExternalDist::Execute()
{
    // A written model_type wins over the extension, which helps when the mesh file has an unusual
    // ending. With model_type empty, a mesh called "part.cdb" gives type 2.
    const int typeCode = modelType.IsEmpty() ? ModelTypeOfExtension(meshFile) : ModelTypeFromName(modelType);
    // The mesh and stresses are read only when the analysis runs: a missing
    // file would be taken here and fail far from this statement.
    std::error_code error;
    // The overload with an error code does not throw: when the path cannot be examined it returns
    // false, so the statement ends in the same message as for a missing file. A directory is
    // refused too. A relative path is looked up from the process's current directory.
    if (!std::filesystem::is_regular_file(meshFile.CStr(), error))
        CommandParameterError(*core, "mesh_file='" + meshFile
                                         + "' is not a file: mesh_file takes the external model's mesh");
    // error is reused without being reset or read, which is fine because the result alone decides.
    if (!std::filesystem::is_regular_file(stressFile.CStr(), error))
        CommandParameterError(*core, "stress_file='" + stressFile
                                         + "' is not a file: stress_file takes the external model's stress results");
    const ZTools::CftTemperature temperature = CftTempMixin::Parse();
    // Without modal analysis the core gets -1 as the mode and the substep as given; with it, the
    // mode is 1 and the substep 0.
    int modalMode = -1;
    if (modalAnalysis) {
        externalSubstep = 0;
        modalMode = 1;
    }
    core->CrackTractExternalDist(index, typeCode, meshFile, stressFile, externalStep, externalSubstep, stressScale,
                                 loadCase, temperature, amplitude, modalAnalysis, modalMode);
}

void PCmdCrackTractExternalDist::Print(std::ostream& out)
{
    out << "executing a CrackTractExternalDist command\n";
    // Shows the word as the statement gave it, not the code in use, so this line has no value when
    // the type comes from the extension.
    PrintLine(out, "    model_type       : ", modelType);
    PrintLine(out, "    index            : ", index);
    PrintLine(out, "    mesh_file        : ", meshFile);
    PrintLine(out, "    stress_file      : ", stressFile);
    PrintLine(out, "    external_step    : ", externalStep);
    PrintLine(out, "    external_substep : ", externalSubstep);
    PrintLine(out, "    stress_scale     : ", stressScale);
    PrintLine(out, "    load_case        : ", loadCase);
    PrintAmplitude(out, "    amplitude       : ", amplitude);
    // Printed only when switched on, so an ordinary run's log has no such line.
    if (modalAnalysis)
        PrintLine(out, "    modal_analysis  : ", modalAnalysis);
    CftTempMixin::Print(out);
    out.flush();
}
