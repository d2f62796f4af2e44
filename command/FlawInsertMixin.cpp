/*
 * Declares, binds, checks, prints and resets the placement and option parameters that a flaw
 * insertion command takes in. Control runs from DeclareParams and BindParams, through which the
 * members are filled, to Parse, which turns them into a FlawOrient record. Parse also writes two
 * members, translation and surfaceSet, so what Print shows can differ before and after it. The
 * lists have to be filled before Parse runs, because it checks their lengths against each other.
 */
#include "command/FlawInsertMixin.h"

#include "command/KeywordTables.h"
#include "command/ZclPlayback.h"
#include "command/ZclPrint.h"
#include "core/Z3DCore.h"
#include "femodel/FemModel.h"

#include <iostream>

namespace {

using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

// Has to match the number of rotation slots in FlawOrient, since the loop in Parse has no other
// bound on its writes.
constexpr int kRotationSlots = 3;

// Does not return, so the code after a failed check in Parse may rely on the check having held.
// The playback report goes first because ParamErrorExit ends the run.
[[noreturn]] void RotationError(ZCore::Z3DCore& core, const char* text)
{
    const List<String> lines{"Parameter Error: ", String("    ") + text};
    ZclPlayback::ReportErrorToCurrent(lines);
    ParamErrorExit(core, 3, lines);
}

void PrintVector(std::ostream& out, const char* label, const Trivex& v)
{
    out << label << v.x << ' ' << v.y << ' ' << v.z << '\n';
}

} // namespace

void FlawInsertMixin::DeclareParams(List<ZclParamDesc>& declared)
{
    declared.Append(ZclParamDesc::ListOf("rotation_axes", ZclNumberList, false, ZclMemberIntList, &rotationAxes));
    declared.Append(ZclParamDesc::ListOf("rotation_mag", ZclNumberList, false, ZclMemberRealList, &rotationMag));
    declared.Append(ZclParamDesc::Vector("translation", false, 0.0, 0.0, 0.0));
    // A zero vector names no direction, so both axes carry the NonZero rule. The translation has
    // none, as (0, 0, 0) is its default.
    declared.Append(ZclParamDesc::Vector("local_x_axis", false, 1.0, 0.0, 0.0).Taking(ZclValueRule::NonZero()));
    declared.Append(ZclParamDesc::Vector("local_y_axis", false, 0.0, 1.0, 0.0).Taking(ZclValueRule::NonZero()));
    declared.Append(ZclParamDesc::Int("refinement_level", false, 1));
    declared.Append(ZclParamDesc::Int("ref_node", false, -1));
    declared.Append(ZclParamDesc::Int("node_id", false, -1));
    declared.Append(ZclParamDesc::Int("anchor_node", false, -1));
    declared.Append(ZclParamDesc::Bool("anchor_normal", false, false));
    declared.Append(ZclParamDesc::Bool("bi_material_flag", false, false));
    declared.Append(ZclParamDesc::Double("bi_material_angle", false, -1.0));
    declared.Append(ZclParamDesc::Bool("symmetry_flag", false, false));
    declared.Append(ZclParamDesc::Text("symmetry_surf_name", ZclString, false, ZclMemberText, ""));
    declared.Append(ZclParamDesc::Text("symmetry_surf_type", ZclString, false, ZclMemberText, "NODE_SET")
                        .Taking(SymmetrySurfaceWords()));
    declared.Append(ZclParamDesc::ListOf("node_stress", ZclNumberList, false, ZclMemberRealList, &nodeStress));
}

void FlawInsertMixin::BindParams(ZTools::Dict<String, ZCore::ZclBinding>& bindings)
{
    // The number in each binding goes with the type of the member: 1 int, 2 double, 3 bool, 4
    // String, 5 Trivex, 6 a list of int, 7 a list of double. The bindings hold member addresses,
    // so this object must stay in place while they are in use.
    bindings.Set("rotation_axes", {6, &rotationAxes});
    bindings.Set("rotation_mag", {7, &rotationMag});
    bindings.Set("translation", {5, &translation});
    bindings.Set("local_x_axis", {5, &localXAxis});
    bindings.Set("local_y_axis", {5, &localYAxis});
    bindings.Set("refinement_level", {1, &refinementLevel});
    bindings.Set("ref_node", {1, &anchorNode});
    bindings.Set("node_id", {1, &anchorNode});
    bindings.Set("anchor_node", {1, &anchorNode});
    bindings.Set("anchor_normal", {3, &anchorNormal});
    bindings.Set("bi_material_flag", {3, &biMaterialFlag});
    bindings.Set("bi_material_angle", {2, &biMaterialAngle});
    bindings.Set("symmetry_flag", {3, &symmetryFlag});
    bindings.Set("symmetry_surf_name", {4, &symmetrySurfName});
    bindings.Set("symmetry_surf_type", {4, &symmetrySurfType});
    bindings.Set("node_stress", {7, &nodeStress});
}

ZTools::FlawOrient FlawInsertMixin::Parse(ZCore::Z3DCore& core)
{
    // The record holds three rotations, each with its angle: anything else
    // would be written past it or read past the angles.
    if (rotationAxes.Count() > kRotationSlots)
        RotationError(core, "rotation_axes holds more than three rotations");
    // Surplus angles are accepted and not read: axes [1, 3] with angles [30, 45, 60] use 30 and 45
    // only.
    if (rotationMag.Count() < rotationAxes.Count())
        RotationError(core, "rotation_mag needs an angle for every rotation axis");
    // A negative number means no anchor. With no model, or a node the model lacks, the translation
    // given in the statement stands.
    if (anchorNode >= 0 && core.femModel) {
        if (const ZTools::FemModel::Node* node = core.femModel->nodes.Find(anchorNode))
            translation = node->position;
    }
    // surfaceSet is only brought up to date while symmetry is on, so it has meaning only together
    // with symmetryFlag.
    if (symmetryFlag)
        surfaceSet = symmetrySurfType == "SURF_SET";
    ZTools::FlawOrient orient;
    for (int i = 0; i < rotationAxes.Count(); ++i) {
        // Statements count axes from 1, the record from 0: axis 3 with angle 90 in the first entry
        // gives rotationAxes[0] = 2 and rotationMags[0] = 90. A number outside 1 to 6 is not
        // written to the record.
        if (rotationAxes[i] >= 1 && rotationAxes[i] <= 6)
            orient.rotationAxes[i] = rotationAxes[i] - 1;
        orient.rotationMags[i] = rotationMag[i];
    }
    orient.translation = translation;
    orient.xAxis = localXAxis;
    orient.yAxis = localYAxis;
    orient.localOffset = Trivex(0.0, 0.0, 0.0);
    orient.globalOffset = Trivex(0.0, 0.0, 0.0);
    return orient;
}

void FlawInsertMixin::Print(std::ostream& out) const
{
    PrintLine(out, "    rotation_axes     : ", rotationAxes);
    PrintLine(out, "    rotation_mag      : ", rotationMag);
    PrintVector(out, "    translation       : ", translation);
    PrintVector(out, "    local_x_axis      : ", localXAxis);
    PrintVector(out, "    local_y_axis      : ", localYAxis);
    PrintLine(out, "    refinement_level  : ", refinementLevel);
    if (biMaterialFlag) {
        PrintLine(out, "    bi_material_flag  : ", true);
        PrintLine(out, "    bi_material_angle : ", biMaterialAngle);
    }
    if (symmetryFlag) {
        PrintLine(out, "    symmetry_flag     : ", true);
        PrintLine(out, "    symmetry_surf_name: ", symmetrySurfName);
        PrintLine(out, "    symmetry_surf_type: ", symmetrySurfType);
    }
    if (nodeStress.Count() > 0)
        PrintLine(out, "    node_stress       : ", nodeStress);
    if (anchorNode > 0) {
        PrintLine(out, "    anchor_node       : ", anchorNode);
        PrintLine(out, "    anchor_normal     : ", anchorNormal);
    }
}

// These values repeat the defaults in DeclareParams and in the member initialisers, so change all
// three together. The scalar options, the anchor and the symmetry words are not touched here.
void FlawInsertMixin::ResetParams()
{
    rotationAxes.Clear();
    rotationMag.Clear();
    nodeStress.Clear();
    translation = Trivex(0.0, 0.0, 0.0);
    localXAxis = Trivex(1.0, 0.0, 0.0);
    localYAxis = Trivex(0.0, 1.0, 0.0);
}
