/*
 * Checks how the flaw wizard's record turns its type codes and fields into flaw geometry and a
 * placement. Each test fills a fresh record, calls one of the make functions and compares the
 * class, the type tags and the parameter list of the result. No window is opened. The order of the
 * parameters is the heart of it, since the flaw classes receive them as a bare list. Codes outside
 * the known ones and sizes of zero are covered too.
 */
#include "gui/dialogs/flaw/FlawWizardData.h"

#include "base/tests/WarningCapture.h"

#include "flaws/EllipseCracks.h"
#include "flaws/EllipseNotch.h"
#include "flaws/LongCracks.h"
#include "flaws/ThroughCracks.h"
#include "flaws/UserMeshFlaws.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using ZTools::FlawGeometry;
using ZTools::ParametricFlaw;
using ZTools::Trivex;

namespace {

// Gives an empty list for a flaw that is not parametric as well as for one without parameters, so
// a comparison with a filled list fails cleanly instead of dereferencing null.
std::vector<double> ShapeOf(const FlawGeometry& flaw)
{
    const auto* parametric = dynamic_cast<const ParametricFlaw*>(&flaw);
    std::vector<double> values;
    if (parametric)
        for (double value : parametric->shapeParams)
            values.push_back(value);
    return values;
}

TEST(FlawWizardData, NewRecordStartsAsTheWizardExpects)
{
    FlawWizardData data;
    EXPECT_EQ(data.anchor_node, -1);
    EXPECT_EQ(data.te_draft_location.value, 1.0);
    EXPECT_EQ(data.crack_type.value, 0);
    EXPECT_EQ(data.e_a.value, 0.0);
    EXPECT_FALSE(data.symmetry_flag.value);
    EXPECT_FALSE(data.shape_flaw);
    // The template parameters are compared with a second object set to its defaults, not with
    // literals, so the test still holds if those defaults change.
    ZTools::TemplateParams defaults;
    defaults.SetDefaults();
    EXPECT_EQ(data.template_params.NumRings, defaults.NumRings);
    EXPECT_EQ(data.template_params.Radii.Count(), defaults.Radii.Count());
}

// The record's code and the geometry's own type tag are separate numberings, so a case holds both.
struct CrackCase {
    int code;
    int flawType;
    // The lambdas return the pointer of a dynamic_cast, which becomes true when the flaw is of
    // that class and false when the cast gives null.
    std::function<bool(const FlawGeometry*)> isClass;
    std::vector<double> params;
};

TEST(FlawWizardData, EveryCrackCodeMakesItsClassWithItsParametersInOrder)
{
    FlawWizardData data;
    // Distinct values, so that any swap shows.
    data.e_a.Set(2.0), data.e_b.Set(1.0);
    data.t_a.Set(1.0), data.t_b.Set(2.0), data.t_c.Set(3.0), data.t_d.Set(10.0);
    data.c_a.Set(1.0), data.c_b.Set(2.0), data.c_c.Set(3.0), data.c_d.Set(4.0), data.c_e.Set(5.0);
    data.c_f.Set(6.0), data.c_g.Set(20.0);
    data.l_a.Set(10.0), data.l_b.Set(2.0), data.l_r.Set(0.5);
    data.r_a.Set(5.0), data.r_b.Set(4.0), data.r_c.Set(2.0), data.r_d.Set(1.5);
    // The flags enter the ring's list as numbers behind its four sizes: true as 1.0 and false as
    // -1.0, hence the ending 1.0, -1.0 in the ring's row. Setting them differently makes a swap of
    // the two visible.
    data.r_outer_front.Set(true), data.r_inner_front.Set(false);
    data.le_a.Set(10.0), data.le_r.Set(1.0);
    data.ce_a.Set(3.0), data.ce_b.Set(1.0), data.ce_r.Set(5.0);
    const std::vector<CrackCase> cases = {
        {0, FlawGeometry::EllipseCrackType, [](auto* f) { return dynamic_cast<const ZTools::EllipseCrack*>(f); },
         {2.0, 1.0}},
        {1, FlawGeometry::ThroughCrackType, [](auto* f) { return dynamic_cast<const ZTools::ThroughCrack*>(f); },
         {1.0, 2.0, 3.0, 10.0}},
        {2, FlawGeometry::CenterThroughCrackType,
         [](auto* f) { return dynamic_cast<const ZTools::CenterCrack*>(f); }, {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 20.0}},
        {3, FlawGeometry::LongSurfaceCrackType, [](auto* f) { return dynamic_cast<const ZTools::LongCrack*>(f); },
         {10.0, 2.0, 0.5}},
        {4, FlawGeometry::RingCrackType, [](auto* f) { return dynamic_cast<const ZTools::RingCrack*>(f); },
         {5.0, 4.0, 2.0, 1.5, 1.0, -1.0}},
        {5, FlawGeometry::LongInteriorCrackType, [](auto* f) { return dynamic_cast<const ZTools::ELongCrack*>(f); },
         {10.0, 1.0}},
        {6, FlawGeometry::CurvedEllipseCrackType,
         [](auto* f) { return dynamic_cast<const ZTools::CurvedEllipseCrack*>(f); }, {3.0, 1.0, 5.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        data.crack_type.Set(c.code);
        const auto flaw = data.makeCrackGeometry();
        ASSERT_TRUE(flaw);
        EXPECT_TRUE(c.isClass(flaw.get()));
        EXPECT_EQ(flaw->flawKind, FlawGeometry::Crack);
        EXPECT_EQ(flaw->crackType, c.flawType);
        // A crack must leave the tags of the other two families at unknown, so that one flaw never
        // claims two kinds.
        EXPECT_EQ(flaw->notchType, FlawGeometry::UnknownNotch);
        EXPECT_EQ(flaw->voidType, FlawGeometry::UnknownVoid);
        // Exact equality is fine here, because the expected numbers are the very ones put into the
        // fields.
        EXPECT_EQ(ShapeOf(*flaw), c.params);
        // Built: the shape pages preview what they get.
        EXPECT_GT(flaw->patches.Count(), 0);
    }
}

TEST(FlawWizardData, RingFrontFlagsAndOutOfRangeCodes)
{
    FlawWizardData data;
    data.crack_type.Set(FlawWizardData::RingShape);
    data.r_outer_front.Set(true);
    data.r_inner_front.Set(true);
    // The sizes are still zero, and the parameters are handed over all the same. The temporary
    // flaw lives until the end of the whole expression, so reading through it is valid.
    EXPECT_EQ(ShapeOf(*data.makeCrackGeometry()), (std::vector<double>{0, 0, 0, 0, 1.0, 1.0}));
    data.r_outer_front.Set(false);
    data.r_inner_front.Set(false);
    EXPECT_EQ(ShapeOf(*data.makeCrackGeometry()), (std::vector<double>{0, 0, 0, 0, -1.0, -1.0}));

    // The families differ on a code they don't know: a crack still yields an object, tagged
    // generic and without parameters, while a notch or void yields null. A caller has to test the
    // latter two before use.
    data.crack_type.Set(12);
    const auto generic = data.makeCrackGeometry();
    ASSERT_TRUE(generic);
    EXPECT_EQ(generic->crackType, FlawGeometry::GenericCrack);
    EXPECT_TRUE(ShapeOf(*generic).empty());

    data.notch_type.Set(0);
    EXPECT_FALSE(data.makeNotchGeometry());
    data.void_type.Set(3);
    EXPECT_FALSE(data.makeVoidGeometry());
}

TEST(FlawWizardData, AnEllipseOfNoSizeBuildsNothingAndSaysWhich)
{
    FlawWizardData data;
    data.crack_type.Set(FlawWizardData::EllipseShape);
    // Must exist before the geometry is made, as the warning is issued during that call.
    ZTools::WarningCapture warnings;
    const auto flaw = data.makeCrackGeometry();
    ASSERT_TRUE(flaw);
    // A size of zero does not give null: the flaw is there but has no patches, so testing the
    // pointer alone does not tell whether anything was built.
    EXPECT_EQ(flaw->patches.Count(), 0);
    // Both semi-axes are zero, yet a single message is expected, about a. The whole text is
    // compared, including the value it reports.
    EXPECT_EQ(warnings.Messages(),
              std::vector<std::string>{"WARNING Elliptical crack: the semi-axis a must be positive (it is 0)"});
}

TEST(FlawWizardData, NewRecordsEllipseNotchHasItsDraftOnSemiAxisB)
{
    FlawWizardData data;
    data.notch_type.Set(FlawWizardData::EllipseNotchShape);
    const auto notch = data.makeNotchGeometry();
    ASSERT_TRUE(notch);
    EXPECT_TRUE(dynamic_cast<ZTools::EllipseNotch*>(notch.get()));
    EXPECT_EQ(notch->flawKind, FlawGeometry::Notch);
    EXPECT_EQ(notch->notchType, FlawGeometry::EllipseNotchType);
    EXPECT_EQ(notch->crackType, FlawGeometry::UnknownCrack);
    // The four sizes of a new record are zero, and the last value equals the 1.0 that
    // te_draft_location starts with.
    EXPECT_EQ(ShapeOf(*notch), (std::vector<double>{0, 0, 0, 0, 1.0}));
}

TEST(FlawWizardData, EllipsoidVoidTakesItsSemiAxes)
{
    FlawWizardData data;
    data.void_type.Set(FlawWizardData::EllipsoidShape);
    // Three different sizes, so an exchange of two axes would show in the list.
    data.s_a.Set(3.0), data.s_b.Set(2.0), data.s_c.Set(1.0);
    const auto hole = data.makeVoidGeometry();
    ASSERT_TRUE(hole);
    EXPECT_EQ(hole->flawKind, FlawGeometry::Void);
    EXPECT_EQ(hole->voidType, FlawGeometry::EllipsoidVoidType);
    EXPECT_EQ(ShapeOf(*hole), (std::vector<double>{3.0, 2.0, 1.0}));
    EXPECT_GT(hole->patches.Count(), 0);
}

TEST(FlawWizardData, UserMeshCrackTakesFrontPointsOverGroups)
{
    FlawWizardData data;
    data.crack_type.Set(FlawWizardData::UserMeshShape);
    // With groups and no points in the record, the crack takes the groups.
    data.user_mesh_front_groups.Append(ZTools::String("FRONT"));
    data.user_mesh_scale.Set(2.0);
    data.user_mesh_reverse = true;
    auto crack = data.makeCrackGeometry();
    auto* mesh = dynamic_cast<ZTools::UserMeshCrack*>(crack.get());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->frontGroups.Count(), 1);
    EXPECT_EQ(mesh->frontPoints.Count(), 0);
    EXPECT_EQ(mesh->scaling, 2.0);
    EXPECT_TRUE(mesh->doReverse);

    // The group stays in the record. Once there is a front point, the crack gets the point and no
    // groups at all, so the two sources are never mixed.
    data.user_mesh_front_points.Append(Trivex(1.0, 2.0, 3.0));
    crack = data.makeCrackGeometry();
    // The assignment above replaces the first crack, so the old pointer must not be used again and
    // the cast is repeated.
    mesh = dynamic_cast<ZTools::UserMeshCrack*>(crack.get());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->frontGroups.Count(), 0);
    ASSERT_EQ(mesh->frontPoints.Count(), 1);
    EXPECT_EQ(mesh->frontPoints[0], Trivex(1.0, 2.0, 3.0));
}

TEST(FlawWizardData, PlacementCodesFollowFrameAndAxis)
{
    FlawWizardData data;
    // Axis 1 for the second rotation and axis 2 for the third, both in frame 0, must give the same
    // codes as a default placement.
    data.rot_axis_2.Set(1);
    data.rot_axis_3.Set(2);
    ZTools::FlawOrient orient = data.MakeFlawOrient();
    const ZTools::FlawOrient plain;
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(orient.rotationAxes[k], plain.rotationAxes[k]);

    data.rot_frame_3.Set(1);
    data.rot_angle_3.Set(30.0);
    // The y translation is left alone and must come out as 0. The offsets and the origin get other
    // numbers, so that a mix-up between the three vectors would show.
    data.trans_x.Set(1.0), data.trans_z.Set(3.0);
    data.local_trans_y.Set(2.0);
    data.local_origin = Trivex(5.0, 6.0, 7.0);
    data.local_x_axis = Trivex(0.0, 1.0, 0.0);
    data.local_y_axis = Trivex(-1.0, 0.0, 0.0);
    orient = data.MakeFlawOrient();
    // The code joins frame and axis, with three axes to a frame: frame 1 and axis 2 give 3 + 2 =
    // 5, where frame 0 with the same axis gave the default code.
    EXPECT_EQ(orient.rotationAxes[2], 5);
    EXPECT_EQ(orient.rotationMags[2], 30.0);
    EXPECT_EQ(orient.translation, Trivex(1.0, 0.0, 3.0));
    EXPECT_EQ(orient.localOffset, Trivex(0.0, 2.0, 0.0));
    EXPECT_EQ(orient.globalOffset, Trivex(5.0, 6.0, 7.0));
    EXPECT_EQ(orient.xAxis, Trivex(0.0, 1.0, 0.0));
    EXPECT_EQ(orient.yAxis, Trivex(-1.0, 0.0, 0.0));
}

} // namespace
