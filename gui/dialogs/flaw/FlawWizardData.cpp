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
    template_params.SetDefaults();
}

List<double> FlawWizardData::CrackParameters() const
{
    switch (crack_type.value) {
    case EllipseShape: return Values({&e_a, &e_b});
    case ThroughShape: return Values({&t_a, &t_b, &t_c, &t_d});
    case CenterShape: return Values({&c_a, &c_b, &c_c, &c_d, &c_e, &c_f, &c_g});
    case LongShape: return Values({&l_a, &l_b, &l_r});
    case RingShape: {
        List<double> list = Values({&r_a, &r_b, &r_c, &r_d});
        // The ring crack reads a positive flag as "this boundary is a front".
        list.Append(r_outer_front.value ? 1.0 : -1.0);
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
    if (te_draft_location.value == 1.0)
        location = te_b.value < te_a.value ? 0.25 : 0.0;
}
