#pragma once
// The one record behind every page of the flaw wizards: the pages bind their
// widgets to its observable values, so a value typed on one page is seen by
// every later page and survives Back and Next.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "flaws/FlawGeometry.h"
#include "flaws/FlawPlacement.h"
#include "gui/dialogs/analysis/DefineCoordSys.h"
#include "mesher/frontend/TemplateParams.h"

#include <fx.h>

#include <memory>
#include <utility>

class FlawWizard;

/// The wizard's choices: kind and shape, the shape parameters of every shape,
/// the placement, the template, the user points and meshes, the type pictures
/// and the flaws built on the way (owned). Observable values start at 0 or
/// false unless said otherwise.
struct FlawWizardData {
    /// The wizard's crack shape codes (crack_type).
    enum CrackShape : int {
        EllipseShape = 0,
        ThroughShape = 1,
        CenterShape = 2,
        LongShape = 3,
        RingShape = 4,
        ELongShape = 5,
        CurvedEllipseShape = 6,
        UserPointsShape = 7,
        UserMeshShape = 8,
    };
    /// Notch codes (notch_type) and void codes (void_type).
    enum NotchShape : int { EllipseNotchShape = 10, ThroughNotchShape, CenterNotchShape, LongNotchShape,
                            CurvedEllipseNotchShape };
    enum VoidShape : int { EllipsoidShape = 9, UserVoidShape = 15 };

    FlawWizardData();
    FlawWizardData(const FlawWizardData&) = delete;
    FlawWizardData& operator=(const FlawWizardData&) = delete;

    /// The built crack of crack_type, from a copy of template_params; a
    /// generic crack without parameters for a code outside 0 to 8. The user
    /// mesh crack reads its file, and the reader's errors pass through.
    /// A shape of zero or negative size builds an empty crack and logs a
    /// warning naming the size (the shape pages let no such shape pass).
    std::unique_ptr<ZTools::FlawGeometry> makeCrackGeometry() const;
    /// The built notch of notch_type; null for a code outside 10 to 14.
    std::unique_ptr<ZTools::FlawGeometry> makeNotchGeometry() const;
    /// The built void of void_type; null for a code other than 9 and 15.
    std::unique_ptr<ZTools::FlawGeometry> makeVoidGeometry() const;
    /// The placement from the orientation members.
    ZTools::FlawOrient MakeFlawOrient() const;
    /// Takes every value the user gave in another record (kind, shape,
    /// placement, template, symmetry): a wizard opened again after a refused
    /// insertion shows them, so that one can be changed. The owner, the icons
    /// and the flaws built on the way stay this record's own; the pages build
    /// the flaws again from the values.
    void TakeValues(const FlawWizardData& other);

    /// The shape parameters of the codes in wizard order (for the flaw family).
    ZTools::List<double> CrackParameters() const;
    ZTools::List<double> NotchParameters() const;
    /// For a notch, the tip radius of the chosen notch type; -1 otherwise.
    double NotchTipRadius() const;
    /// The draft of the ellipse notch: its angle, and the location 0.25 on
    /// the short semi-axis b or 0 on the long one while the location is still
    /// the page's marker 1.0 (another location leaves `location` as it was).
    /// Other notches have no draft: both 0.
    void NotchDraft(double& angle, double& location) const;

    // Owner and kind.
    FlawWizard* wizard = nullptr;
    ZTools::ObsValue<int> flaw_kind;
    ZTools::ObsValue<int> flaw_file_option;
    ZTools::ObsValue<int> crack_type;
    ZTools::ObsValue<int> notch_type;
    ZTools::ObsValue<int> void_type;
    int refinement_level = 1;
    int bdry_refine_level = 1;

    // Pictures of the type pages, index the shape code (notches: code - 10).
    std::unique_ptr<FX::FXIcon> crack_icons[9];
    std::unique_ptr<FX::FXIcon> ellipsoid_icon;
    std::unique_ptr<FX::FXIcon> notch_icons[5];
    std::unique_ptr<FX::FXIcon> user_void_icon;

    // Flaws built on the way.
    std::unique_ptr<ZTools::FlawGeometry> shape_flaw;
    std::unique_ptr<ZTools::FlawGeometry> placed_flaw;
    bool orient_ready = false;

    // Orientation.
    ZTools::ObsValue<double> trans_x, trans_y, trans_z;
    ZTools::Trivex start_position;
    ZTools::ObsValue<double> local_trans_x, local_trans_y, local_trans_z;
    /// 0 global, 1 local.
    ZTools::ObsValue<int> rot_frame_1, rot_frame_2, rot_frame_3;
    /// 0 X, 1 Y, 2 Z.
    ZTools::ObsValue<int> rot_axis_1, rot_axis_2, rot_axis_3;
    ZTools::ObsValue<double> rot_angle_1, rot_angle_2, rot_angle_3;
    ZTools::Trivex local_origin;
    ZTools::Trivex local_x_axis;
    ZTools::Trivex local_y_axis;
    CoordSysDef coord_sys_def;
    ZTools::ObsValue<bool> show_node_numbers;
    ZTools::List<std::pair<int, ZTools::Trivex>> anchor_nodes;
    ZTools::ObsValue<bool> show_local_axes;
    ZTools::ObsValue<bool> show_flaw_axes;
    /// The preview draws axes 1.25 times this long.
    double flaw_size = 0.0;

    // Template.
    ZTools::TemplateParams template_params;
    ZTools::ObsValue<bool> show_full_template;
    /// 0 with template, 1 without, 2 template only.
    ZTools::ObsValue<int> output_type;

    // Crack shapes.
    ZTools::ObsValue<double> e_a, e_b;
    ZTools::ObsValue<double> t_a, t_b, t_c, t_d;
    ZTools::ObsValue<double> c_a, c_b, c_c, c_d, c_e, c_f, c_g;
    ZTools::ObsValue<double> l_a, l_b, l_r;
    ZTools::ObsValue<double> r_a, r_b, r_c, r_d;
    ZTools::ObsValue<bool> r_outer_front, r_inner_front;
    ZTools::ObsValue<double> le_a, le_r;
    ZTools::ObsValue<double> ce_a, ce_b, ce_r;

    // User cracks.
    ZTools::List<ZTools::Trivex> user_points;
    ZTools::List<int> user_point_flags;
    double template_radius = 0.0;
    /// When empty, the front groups give the front.
    ZTools::List<ZTools::Trivex> user_mesh_front_points;
    ZTools::List<ZTools::String> user_mesh_front_groups;
    ZTools::String user_mesh_file;
    ZTools::ObsValue<double> user_mesh_scale;
    bool user_mesh_reverse = false;

    // Notch shapes; the draft location starts on semi-axis b.
    ZTools::ObsValue<double> te_a, te_b, te_tip_radius, te_draft_angle, te_draft_location{1.0};
    ZTools::ObsValue<double> tt_a, tt_b, tt_c, tt_d, tt_tip_radius;
    ZTools::ObsValue<double> tc_a, tc_b, tc_c, tc_d, tc_e, tc_f, tc_g, tc_tip_radius;
    ZTools::ObsValue<double> tl_a, tl_b, tl_r, tl_tip_radius;
    ZTools::ObsValue<double> tce_a, tce_b, tce_r, tce_tip_radius;

    // Voids.
    ZTools::ObsValue<double> s_a, s_b, s_c;
    ZTools::List<ZTools::String> user_void_front_groups;
    ZTools::String user_void_file;
    ZTools::ObsValue<double> user_void_scale;

    // Symmetric and bi-material flaws, anchor node.
    ZTools::ObsValue<bool> bi_material_flag;
    ZTools::ObsValue<bool> symmetry_flag;
    ZTools::List<int> anchor_candidates;
    ZTools::String symmetry_surf_name;
    /// 1 a surface, 0 a node set, -1 nothing chosen.
    int symmetry_surf_type = -1;
    /// 0 +x, 1 +y, 2 +z, 4 -x, 5 -y, 6 -z, 3 another direction.
    int sym_plane_code = 3;
    ZTools::Trivex sym_normal;
    double sym_plane_offset = 0.0;
    bool sym_orient_ready = false;
    int anchor_node = -1;
    bool anchor_normal = false;
};
