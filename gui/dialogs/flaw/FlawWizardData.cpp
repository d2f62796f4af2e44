/*
 * Turns the values held by the flaw wizard into finished flaws, a placement and the measures of a
 * notch. The make functions choose by shape code, gather the parameters in the order the flaw
 * family reads them and pass them to a factory, or fill a user-defined flaw and call its Build.
 * They are const and keep nothing, so each call gives the caller a new flaw from the values as
 * they stand. TakeValues is the one function here that changes the record after construction.
 */
#include "gui/dialogs/flaw/FlawWizardData.h"

#include "base/Logger.h"
#include "flaws/FlawFactories.h"
#include "flaws/UserBdryCrack.h"
#include "flaws/UserMeshFlaws.h"

using ZTools::FlawGeometry;
using ZTools::List;
using ZTools::Trivex;

namespace {

/// The flaw family's crack type of each wizard crack code 0 to 8.
constexpr int kCrackTypes[9] = {
    FlawGeometry::EllipseCrackType,     FlawGeometry::ThroughCrackType,      FlawGeometry::CenterThroughCrackType,
    FlawGeometry::LongSurfaceCrackType, FlawGeometry::RingCrackType,         FlawGeometry::LongInteriorCrackType,
    FlawGeometry::CurvedEllipseCrackType, FlawGeometry::UserBoundaryCrackType, FlawGeometry::UserMeshCrackType,
};

// Returns the values in the order written in the braces, which the reader of the list goes by, as
// it sees positions and no names. Pointers are passed because an initializer_list cannot hold
// references.
List<double> Values(std::initializer_list<const ZTools::ObsValue<double>*> values)
{
    List<double> list;
    for (const auto* value : values)
        list.Append(value->value);
    return list;
}

} // namespace

FlawWizardData::FlawWizardData()
{
    // The crack and notch builders pass template_params on as they stand, so these need usable
    // values even if no page touches them.
    template_params.SetDefaults();
}

List<double> FlawWizardData::CrackParameters() const
{
    // The user point and user mesh codes end in the default branch: their data lies in other
    // members, so an empty list is normal for them.
    switch (crack_type.value) {
    case EllipseShape: return Values({&e_a, &e_b});
    case ThroughShape: return Values({&t_a, &t_b, &t_c, &t_d});
    case CenterShape: return Values({&c_a, &c_b, &c_c, &c_d, &c_e, &c_f, &c_g});
    case LongShape: return Values({&l_a, &l_b, &l_r});
    case RingShape: {
        List<double> list = Values({&r_a, &r_b, &r_c, &r_d});
        // The ring crack reads a positive flag as "this boundary is a front".
        list.Append(r_outer_front.value ? 1.0 : -1.0);
        // With only the outer boundary a front, the list ends in 1, -1. The flags are the fifth
        // and sixth entries, outer before inner, and must stay there for the reader.
        list.Append(r_inner_front.value ? 1.0 : -1.0);
        return list;
    }
    case ELongShape: return Values({&le_a, &le_r});
    case CurvedEllipseShape: return Values({&ce_a, &ce_b, &ce_r});
    default: return List<double>();
    }
}

List<double> FlawWizardData::NotchParameters() const
{
    // The tip radius closes the list for every notch but the ellipse, where the draft angle and
    // location follow it. The location goes in as stored, marker 1.0 included; NotchDraft is what
    // turns the marker into a position.
    switch (notch_type.value) {
    case EllipseNotchShape: return Values({&te_a, &te_b, &te_tip_radius, &te_draft_angle, &te_draft_location});
    case ThroughNotchShape: return Values({&tt_a, &tt_b, &tt_c, &tt_d, &tt_tip_radius});
    case CenterNotchShape: return Values({&tc_a, &tc_b, &tc_c, &tc_d, &tc_e, &tc_f, &tc_g, &tc_tip_radius});
    case LongNotchShape: return Values({&tl_a, &tl_b, &tl_r, &tl_tip_radius});
    case CurvedEllipseNotchShape: return Values({&tce_a, &tce_b, &tce_r, &tce_tip_radius});
    default: return List<double>();
    }
}

std::unique_ptr<FlawGeometry> FlawWizardData::makeCrackGeometry() const
{
    const int code = crack_type.value;
    // The user cracks are filled first and built last: Build works from the members set here, so
    // an assignment placed after it would come too late.
    if (code == UserPointsShape) {
        auto crack = std::make_unique<ZTools::UserBdryCrack>(template_params);
        crack->points = user_points;
        crack->frontFlags = user_point_flags;
        crack->Build();
        return crack;
    }
    if (code == UserMeshShape) {
        auto crack = std::make_unique<ZTools::UserMeshCrack>(template_params);
        crack->meshFile = user_mesh_file;
        // Front points, when given, win over the group names.
        if (user_mesh_front_points.Count() == 0)
            crack->frontGroups = user_mesh_front_groups;
        else
            crack->frontPoints = user_mesh_front_points;
        crack->scaling = user_mesh_scale.value;
        crack->doReverse = user_mesh_reverse;
        crack->Build();
        return crack;
    }
    // Codes 7 and 8 have returned above, so what passes this test is 0 to 6 and may index
    // kCrackTypes. The test must come before the lookup.
    if (code < EllipseShape || code > UserMeshShape)
        return std::make_unique<ZTools::ParametricFlaw>(FlawGeometry::GenericCrack, List<double>(), template_params);
    const List<double> shape = CrackParameters();
    // The template builds nothing for such a shape, and would not say why.
    if (const ZTools::String fault = ZTools::CrackSizeFault(kCrackTypes[code], shape); !fault.IsEmpty())
        ZTools::Logger::Instance().Warning("%s", fault.CStr());
    return ZTools::createCrackFlaw(kCrackTypes[code], shape, template_params);
}

std::unique_ptr<FlawGeometry> FlawWizardData::makeNotchGeometry() const
{
    if (notch_type.value < EllipseNotchShape || notch_type.value > CurvedEllipseNotchShape)
        return nullptr;
    // The factory's notch types count from 0 while the wizard's codes start at 10:
    // CenterNotchShape, 12, is passed as 2. The order of the NotchShape enum must therefore match
    // the factory's.
    return ZTools::createNotchFlaw(notch_type.value - EllipseNotchShape, NotchParameters(), template_params);
}

std::unique_ptr<FlawGeometry> FlawWizardData::makeVoidGeometry() const
{
    if (void_type.value == EllipsoidShape)
        return ZTools::createVoidFlaw(FlawGeometry::EllipsoidVoidType, Values({&s_a, &s_b, &s_c}));
    if (void_type.value != UserVoidShape)
        return nullptr;
    auto hole = std::make_unique<ZTools::UserMeshVoid>();
    hole->meshFile = user_void_file;
    hole->scaling = user_void_scale.value;
    hole->Build();
    return hole;
}

ZTools::FlawOrient FlawWizardData::MakeFlawOrient() const
{
    ZTools::FlawOrient orient;
    const ZTools::ObsValue<int>* frames[3] = {&rot_frame_1, &rot_frame_2, &rot_frame_3};
    const ZTools::ObsValue<int>* axes[3] = {&rot_axis_1, &rot_axis_2, &rot_axis_3};
    const ZTools::ObsValue<double>* angles[3] = {&rot_angle_1, &rot_angle_2, &rot_angle_3};
    // Packs axis and frame into one number: 0 to 2 are the global X, Y and Z, 3 to 5 the local
    // ones. A second rotation about local Y has axis 1 and frame 1 and is stored as
    // rotationAxes[1] = 4. The rotations keep their order, which matters because turns about
    // different axes do not commute.
    for (int k = 0; k < 3; ++k) {
        orient.rotationAxes[k] = axes[k]->value + (frames[k]->value == 1 ? 3 : 0);
        orient.rotationMags[k] = angles[k]->value;
    }
    orient.translation = Trivex(trans_x.value, trans_y.value, trans_z.value);
    orient.localOffset = Trivex(local_trans_x.value, local_trans_y.value, local_trans_z.value);
    orient.xAxis = local_x_axis;
    orient.yAxis = local_y_axis;
    orient.globalOffset = local_origin;
    return orient;
}

double FlawWizardData::NotchTipRadius() const
{
    if (flaw_kind.value != 1)
        return -1.0;
    const ZTools::ObsValue<double>* radii[5] = {&te_tip_radius, &tt_tip_radius, &tc_tip_radius, &tl_tip_radius,
                                                &tce_tip_radius};
    // The array follows the order of the NotchShape enum: ThroughNotchShape, 11, gives k = 1 and
    // the tt radius. The range test also covers a notch whose type is still at its start value 0,
    // where k is -10.
    const int k = notch_type.value - EllipseNotchShape;
    return k >= 0 && k < 5 ? radii[k]->value : -1.0;
}

void FlawWizardData::NotchDraft(double& angle, double& location) const
{
    if (notch_type.value != EllipseNotchShape) {
        angle = 0.0;
        location = 0.0;
        return;
    }
    angle = te_draft_angle.value;
    // The exact comparison works because 1.0 is a marker and not a computed length. With a = 3 and
    // b = 2 the location becomes 0.25, with a = 2 and b = 3 it becomes 0; equal axes give 0 as
    // well.
    if (te_draft_location.value == 1.0)
        location = te_b.value < te_a.value ? 0.25 : 0.0;
}

void FlawWizardData::TakeValues(const FlawWizardData& other)
{
    using Self = FlawWizardData;
    // Pointers to members let one loop copy all values of a type. An observable value added to the
    // record must be entered in the table of its type too, or a reopened wizard silently starts
    // without it.
    static constexpr ZTools::ObsValue<int> Self::* kInts[] = {
        &Self::flaw_kind,   &Self::flaw_file_option, &Self::crack_type,  &Self::notch_type,  &Self::void_type,
        &Self::rot_frame_1, &Self::rot_frame_2,      &Self::rot_frame_3, &Self::rot_axis_1,  &Self::rot_axis_2,
        &Self::rot_axis_3,  &Self::output_type,
    };
    static constexpr ZTools::ObsValue<bool> Self::* kBools[] = {
        &Self::show_node_numbers, &Self::show_local_axes, &Self::show_flaw_axes, &Self::show_full_template,
        &Self::r_outer_front,     &Self::r_inner_front,   &Self::bi_material_flag, &Self::symmetry_flag,
    };
    static constexpr ZTools::ObsValue<double> Self::* kDoubles[] = {
        &Self::trans_x,       &Self::trans_y,       &Self::trans_z,        &Self::local_trans_x,
        &Self::local_trans_y, &Self::local_trans_z, &Self::rot_angle_1,    &Self::rot_angle_2,
        &Self::rot_angle_3,   &Self::e_a,           &Self::e_b,            &Self::t_a,
        &Self::t_b,           &Self::t_c,           &Self::t_d,            &Self::c_a,
        &Self::c_b,           &Self::c_c,           &Self::c_d,            &Self::c_e,
        &Self::c_f,           &Self::c_g,           &Self::l_a,            &Self::l_b,
        &Self::l_r,           &Self::r_a,           &Self::r_b,            &Self::r_c,
        &Self::r_d,           &Self::le_a,          &Self::le_r,           &Self::ce_a,
        &Self::ce_b,          &Self::ce_r,          &Self::user_mesh_scale, &Self::te_a,
        &Self::te_b,          &Self::te_tip_radius, &Self::te_draft_angle, &Self::te_draft_location,
        &Self::tt_a,          &Self::tt_b,          &Self::tt_c,           &Self::tt_d,
        &Self::tt_tip_radius, &Self::tc_a,          &Self::tc_b,           &Self::tc_c,
        &Self::tc_d,          &Self::tc_e,          &Self::tc_f,           &Self::tc_g,
        &Self::tc_tip_radius, &Self::tl_a,          &Self::tl_b,           &Self::tl_r,
        &Self::tl_tip_radius, &Self::tce_a,         &Self::tce_b,          &Self::tce_r,
        &Self::tce_tip_radius, &Self::s_a,          &Self::s_b,            &Self::s_c,
        &Self::user_void_scale,
    };
    // Only the value is carried over, through Set, so the widgets bound to this record keep
    // watching their own values and the other record's observers stay out of it.
    for (auto member : kInts)
        (this->*member).Set((other.*member).value);
    for (auto member : kBools)
        (this->*member).Set((other.*member).value);
    for (auto member : kDoubles)
        (this->*member).Set((other.*member).value);
    refinement_level = other.refinement_level;
    bdry_refine_level = other.bdry_refine_level;
    orient_ready = other.orient_ready;
    start_position = other.start_position;
    local_origin = other.local_origin;
    local_x_axis = other.local_x_axis;
    local_y_axis = other.local_y_axis;
    coord_sys_def = other.coord_sys_def;
    anchor_nodes = other.anchor_nodes;
    flaw_size = other.flaw_size;
    template_params = other.template_params;
    user_points = other.user_points;
    user_point_flags = other.user_point_flags;
    template_radius = other.template_radius;
    user_mesh_front_points = other.user_mesh_front_points;
    user_mesh_front_groups = other.user_mesh_front_groups;
    user_mesh_file = other.user_mesh_file;
    user_mesh_reverse = other.user_mesh_reverse;
    user_void_front_groups = other.user_void_front_groups;
    user_void_file = other.user_void_file;
    anchor_candidates = other.anchor_candidates;
    symmetry_surf_name = other.symmetry_surf_name;
    symmetry_surf_type = other.symmetry_surf_type;
    sym_plane_code = other.sym_plane_code;
    sym_normal = other.sym_normal;
    sym_plane_offset = other.sym_plane_offset;
    sym_orient_ready = other.sym_orient_ready;
    anchor_node = other.anchor_node;
    anchor_normal = other.anchor_normal;
}
