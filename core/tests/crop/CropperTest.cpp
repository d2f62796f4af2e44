/*
 * Classifies points with the croppers directly, without a CropModel, and checks the tables of
 * those that work by element set. Classify answers 0 for the kept side, 1 for the dropped side and
 * 2 for a point on the boundary within the tolerance. The geometric rows are written for
 * keepInside true, and ExpectClasses derives the opposite setting from them.
 */
#include "core/crop/ElementSetCroppers.h"
#include "core/crop/PlaneCroppers.h"
#include "core/crop/RangeCropper.h"
#include "core/crop/ShapeCroppers.h"
#include "core/tests/crop/CropFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace ZCore;
using CropFixtures::GridModel;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

namespace {

struct ClassifyCase {
    const char* label;
    Trivex point;
    int expected;
};

/// Classifies each row with the cropper and tolerance t; with keepInside false
/// the kept and dropped sides swap and the boundary stays.
void ExpectClasses(Cropper& cropper, double t, const std::vector<ClassifyCase>& rows, bool swaps = true)
{
    for (const bool keepInside : {true, false}) {
        if (!swaps && !keepInside)
            return;
        // This writes to the caller's cropper, which is left with keepInside false after both
        // passes; a later direct Classify on it would see the sides swapped.
        cropper.keepInside = keepInside;
        for (const ClassifyCase& row : rows) {
            SCOPED_TRACE(std::string(row.label) + (keepInside ? " (keep inside)" : " (keep outside)"));
            const int expected = keepInside || row.expected == 2 ? row.expected : 1 - row.expected;
            EXPECT_EQ(cropper.Classify(row.point, t), expected);
        }
    }
}

std::set<int> Keys(const ZTools::Dict<int, int>* table)
{
    std::set<int> keys;
    for (const auto entry : *table)
        keys.insert(entry.key);
    return keys;
}

} // namespace

TEST(Croppers, CartesianPlane)
{
    CartPlaneCropper cropper(true, true, 0, 5.0);
    EXPECT_EQ(cropper.kind, CropperDisp::CartPlane);
    ExpectClasses(cropper, 0.001,
                  {{"below", {4, 9, 9}, 0}, {"above", {6, -9, 0}, 1}, {"within the tolerance", {5.0005, 0, 0}, 2}});
    CartPlaneCropper zPlane(true, true, 2, -1.0);
    EXPECT_EQ(zPlane.Classify({100, 100, -2}, 0.1), 0);
    EXPECT_EQ(zPlane.Classify({-100, -100, 0}, 0.1), 1);
}

TEST(Croppers, GeneralPlanes)
{
    // A typed normal is made unit, its offset kept: the plane z = 1.
    NormalPlaneCropper typed(0, 0, 2, 1.0, true, false);
    EXPECT_EQ(typed.kind, CropperDisp::NormalPlane);
    EXPECT_FALSE(typed.RequireAllNodes());
    // These rows depend on the unit normal: with (0, 0, 2) as typed and offset 1 the plane would
    // lie at z = 0.5, and z = 0.9 would be above it.
    ExpectClasses(typed, 0.01, {{"below", {5, 5, 0.9}, 0}, {"above", {0, 0, 1.1}, 1}, {"on", {3, 3, 1.005}, 2}});

    // Zero normal and non-zero offset: every node on the side the offset's sign gives.
    NormalPlaneCropper zero(0, 0, 0, -2.0, true, true);
    // The class follows from n·p − offset, which is 0 + 2 = 2 at any point, above the tolerance.
    EXPECT_EQ(zero.Classify({1, 2, 3}, 0.01), 1);

    const Trivex points[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const bool all[3] = {true, true, true};
    ThreePointCropper three(all, points, true, true);
    EXPECT_EQ(three.kind, CropperDisp::ThreePoint);
    // (p2 − p3) × (p2 − p1) for these points is +z: inside lies below z = 0.
    EXPECT_EQ(three.normal, Trivex(0, 0, 1));
    ExpectClasses(three, 0.01, {{"below", {5, 5, -1}, 0}, {"above", {0, 0, 1}, 1}, {"on", {3, 3, 0.001}, 2}});

    // Collinear points span no plane, and neither does a set with one point undefined. Such a
    // cropper puts each sampled point on the boundary instead of choosing a side.
    const Trivex collinear[3] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    ThreePointCropper line(all, collinear, true, true);
    const bool two[3] = {true, false, true};
    ThreePointCropper undefinedPoint(two, points, true, true);
    for (const Trivex& p : {Trivex(0, 0, 0), Trivex(9, -3, 2), Trivex(-5, 5, -5)}) {
        EXPECT_EQ(line.Classify(p, 1e-6), 2);
        EXPECT_EQ(undefinedPoint.Classify(p, 1e-6), 2);
    }
}

TEST(Croppers, RangeBox)
{
    // The z bounds come with a false flag and are ignored: range holds 0 in place of 50, and the
    // row at z = 100 is inside.
    const double xr[2] = {0, 10}, yr[2] = {0, 10}, unused[2] = {50, 60};
    RangeCropper range(true, xr, true, yr, false, unused);
    EXPECT_EQ(range.range[2][0], 0.0);
    EXPECT_TRUE(range.RequireAllNodes());
    EXPECT_FALSE(range.UsesElementSet());
    const double t = 0.01;
    // Being outside on one axis outweighs being near a bound on another: (10.005, 11, 0) is within
    // the tolerance in x but gets class 1 for its y.
    ExpectClasses(range, t,
                  {{"inside", {5, 5, 100}, 0},
                   {"near x max, inside y", {10.005, 5, 0}, 2},
                   {"near x max, outside y", {10.005, 11, 0}, 1},
                   {"near x min, outside y", {-0.005, -1, 0}, 1},
                   {"beyond x min", {-0.02, 5, 0}, 1}},
                  false);
    const RangeCropper none(false, nullptr, false, nullptr, false, nullptr);
    EXPECT_EQ(none.Classify({1e9, -1e9, 0}, t), 0);
}

TEST(Croppers, DragBoxAndCylinder)
{
    // The prism 0 ≤ x ≤ 1, 0 ≤ y ≤ 1 along z.
    const Trivex normals[4] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    // Offsets are added here, inside being n·p + offset ≤ 0: x − 1 ≤ 0 gives the side x = 1 and −x
    // ≤ 0 the side x = 0. The typed plane above subtracts its offset instead.
    const double offsets[4] = {-1, -1, 0, 0};
    // The ray's ends lie at z = −1 and 10, yet the row at z = −40 is inside, so they do not bound
    // the prism.
    const Trivex ray[2] = {{0, 0, -1}, {0, 0, 10}};
    DragBoxCropper box(true, normals, offsets, ray, true, true);
    EXPECT_EQ(box.kind, CropperDisp::DragBox);
    const double t = 0.01;
    ExpectClasses(box, t,
                  {{"inside", {0.5, 0.5, -40}, 0},
                   {"on a side", {1.005, 0.5, 0}, 2},
                   {"outside x, on y", {1.5, 1.005, 0}, 1},
                   {"on x, outside y", {1.005, 1.5, 0}, 1},
                   {"beyond x", {1.5, 0.5, 0}, 1}});
    DragBoxCropper undefinedBox(false, normals, offsets, ray, true, true);
    EXPECT_EQ(undefinedBox.Classify({100, 100, 100}, t), 0);

    // The axis direction has length 2 and must not scale the distances: (1, 2.5, 0) is 1.5 from
    // the axis. The boundary band runs from 1.75 to 2.25, both ends included, and 2.3 is beyond
    // it.
    DragCylinderCropper cylinder(true, {0, 0, 2}, {1, 1, 0}, 2.0, true, true);
    EXPECT_EQ(cylinder.kind, CropperDisp::DragCylinder);
    // Distances and tolerance exact in binary, so the bounds are met exactly.
    ExpectClasses(cylinder, 0.25,
                  {{"on the axis", {1, 1, 50}, 0},
                   {"inside", {1, 2.5, 0}, 0},
                   {"at radius − t", {1, 2.75, -3}, 2},
                   {"at radius + t", {3.25, 1, 0}, 2},
                   {"beyond radius + t", {3.3, 1, 7}, 1}});
    DragCylinderCropper undefinedCylinder(false, {0, 0, 1}, {0, 0, 0}, 1.0, true, true);
    EXPECT_EQ(undefinedCylinder.Classify({100, 0, 0}, t), 0);
}

TEST(Croppers, ElementSets)
{
    GridModel grid(2);
    grid.AddBrick(1, 0, 0, 0, 1);
    grid.AddBrick(2, 1, 0, 0, 2);
    grid.AddBrick(3, 0, 1, 0, 3);
    grid.AddBrick(4, 1, 1, 0, 2);
    grid.model.AddElemSet(1, "GROUP1").AddMember(1);
    grid.model.AddElemSet(2, "fes_x").AddMember(2);
    grid.model.AddElemSet(3, "group2").AddMember(3);
    grid.model.AddElemSet(4, "Group3").AddMember(4);

    // Names match without regard to case. The set fes_x exists and is asked for, but its element 2
    // is not taken up.
    ByElemGroupCropper groups(List<String>{"group1", "GROUP3", "fes_x"}, grid.model);
    EXPECT_EQ(groups.kind, CropperDisp::ByElemGroup);
    EXPECT_EQ(Keys(groups.ElementSet()), (std::set<int>{1, 4}));
    EXPECT_TRUE(groups.ElementSetFlag());

    ByMaterialCropper materials(List<int>{2, 7}, grid.model);
    EXPECT_EQ(Keys(materials.ElementSet()), (std::set<int>{2, 4}));
    ByMaterialCropper one(List<int>{3}, grid.model);
    EXPECT_EQ(Keys(one.ElementSet()), (std::set<int>{3}));
    ByMaterialCropper noMaterial(List<int>(), grid.model);
    EXPECT_TRUE(Keys(noMaterial.ElementSet()).empty());

    ZTools::Dict<int, int> ids;
    ids.Set(3, 0);
    // Held through the base, as the crop panel holds the cropper it built.
    std::unique_ptr<Cropper> fromFile = std::make_unique<FromFileCropper>(ids);
    // Added after the cropper was built; the table still holds only 3, so the cropper keeps its
    // own copy of the ids.
    ids.Set(4, 0);
    EXPECT_EQ(Keys(fromFile->ElementSet()), (std::set<int>{3}));
    EXPECT_TRUE(fromFile->UsesElementSet());
    EXPECT_TRUE(fromFile->ElementSetFlag());
    EXPECT_EQ(fromFile->Classify({1, 2, 3}, 0.0), 0);

    std::unique_ptr<Cropper> picked = std::make_unique<EBECropper>(true, true);
    // A false flag marks the listed elements as the ones to drop, where the group and file
    // croppers list the ones to keep.
    EXPECT_FALSE(picked->ElementSetFlag());
    EXPECT_TRUE(Keys(picked->ElementSet()).empty());
}
