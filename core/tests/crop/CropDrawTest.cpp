/*
 * Draws plane, point, box, cylinder and element set croppers into a RecordingDisplay and compares
 * the recorded calls with shapes worked out by hand. Draw gets a centre, a size and the two
 * corners of the model's box. A shape that can be drawn goes into the group "cut", which is
 * closed, made visible and followed by a Draw call. A box or cylinder that is undefined, or a box
 * whose planes do not meet, only hides that group, just as Undraw does for a plane. ExpectCutStyle
 * and the two operation lists hold what the tests have in common.
 */
#include "core/crop/ElementSetCroppers.h"
#include "core/crop/PlaneCroppers.h"
#include "core/crop/ShapeCroppers.h"
#include "core/tests/crop/CropFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

using namespace ZCore;
using CropFixtures::DisplayCall;
using CropFixtures::RecordingDisplay;
using ZTools::Trivex;

namespace {

using Ops = std::vector<std::string>;

// The pops undo the pushes in reverse order, so colour, opacity and group do not leak into later
// drawing. The four edges come before the polygon, and the group is shown only after it has been
// closed.
const Ops kPlaneOps = {"PushGroup",  "PushOpacity",     "PushPolyColor", "AddVector", "AddVector",
                       "AddVector",  "AddVector",       "AddPolygon",       "PopPolyColor",
                       "PopOpacity", "PopGroup",        "SetGroupVisible",  "Draw"};

// The tolerance allows for rounding in corners that are computed from intersections or from sines
// and cosines.
void ExpectNear(const Trivex& actual, const Trivex& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-12);
    EXPECT_NEAR(actual.y, expected.y, 1e-12);
    EXPECT_NEAR(actual.z, expected.z, 1e-12);
}

/// The group, colour, opacity and closing calls every shape shares.
void ExpectCutStyle(const RecordingDisplay& display)
{
    // Reading front or back of an empty list is undefined, so the helper stops here. ASSERT leaves
    // only this helper, and the calling test goes on.
    ASSERT_FALSE(display.calls.empty());
    EXPECT_EQ(display.calls.front().operation, "PushGroup");
    EXPECT_EQ(display.calls.front().name, "cut");
    const auto colors = display.CallsOf("PushPolyColor");
    ASSERT_EQ(colors.size(), 1u);
    EXPECT_EQ(std::make_tuple(colors[0].color.red, colors[0].color.green, colors[0].color.blue, colors[0].color.alpha),
              std::make_tuple(0.0F, 0.0F, 0.8F, 1.0F));
    const auto opacity = display.CallsOf("PushOpacity");
    ASSERT_EQ(opacity.size(), 1u);
    EXPECT_DOUBLE_EQ(opacity[0].value, 0.3);
    // The call before the last one makes the group visible. Its value is 1 to show the group and 0
    // to hide it.
    const DisplayCall& shown = display.calls[display.calls.size() - 2];
    EXPECT_EQ(std::make_tuple(shown.operation, shown.name, shown.value),
              std::make_tuple(std::string("SetGroupVisible"), std::string("cut"), 1.0));
    EXPECT_EQ(display.calls.back().operation, "Draw");
}

// What is recorded when there is nothing to show: the group is hidden and the view redrawn.
const Ops kHidden = {"SetGroupVisible", "Draw"};

} // namespace

TEST(CropperDraw, CartesianPlaneSquare)
{
    const Trivex c(1, 2, 3);
    const double h = 2.0;
    // Half the side of the square, the size times the square root of 3, here about 3.464. For axis
    // 0 the square thus runs in y from about -1.464 to 5.464 around the centre's 2.
    const double s = 1.7320508075688772 * h;
    const double p = 0.5;
    // One row per axis: the coordinate on that axis is the plane's position p, the other two are
    // the centre plus or minus s. Neighbouring corners differ in one coordinate, so the order goes
    // around the square.
    const Trivex expected[3][4] = {
        {{p, c.y + s, c.z - s}, {p, c.y + s, c.z + s}, {p, c.y - s, c.z + s}, {p, c.y - s, c.z - s}},
        {{c.x + s, p, c.z - s}, {c.x - s, p, c.z - s}, {c.x - s, p, c.z + s}, {c.x + s, p, c.z + s}},
        {{c.x + s, c.y + s, p}, {c.x - s, c.y + s, p}, {c.x - s, c.y - s, p}, {c.x + s, c.y - s, p}},
    };
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        RecordingDisplay display;
        CartPlaneCropper(true, true, axis, p).Draw(display, c, h, Trivex(-1, 0, 1), Trivex(3, 4, 5));
        EXPECT_EQ(display.Operations(), kPlaneOps);
        ExpectCutStyle(display);
        const auto edges = display.CallsOf("AddVector");
        const auto polygon = display.CallsOf("AddPolygon");
        ASSERT_EQ(edges.size(), 4u);
        ASSERT_EQ(polygon.size(), 1u);
        ASSERT_EQ(polygon[0].points.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(polygon[0].points[i], expected[axis][i]);
            EXPECT_EQ(edges[i].points[0], expected[axis][i]);
            // The remainder closes the outline: edge 3 runs from corner 3 back to corner 0.
            EXPECT_EQ(edges[i].points[1], expected[axis][(i + 1) % 4]);
        }
    }
}

TEST(CropperDraw, GeneralPlaneSpansTheBoxSection)
{
    // The plane z = 0.5 through the box [0, 1]³: the section's square widened by 10 %.
    RecordingDisplay display;
    NormalPlaneCropper(0, 0, 1, 0.5, true, true).Draw(display, Trivex(0.5, 0.5, 0.5), 0.5, Trivex(0, 0, 0),
                                                      Trivex(1, 1, 1));
    EXPECT_EQ(display.Operations(), kPlaneOps);
    ExpectCutStyle(display);
    const auto polygon = display.CallsOf("AddPolygon");
    ASSERT_EQ(polygon.size(), 1u);
    std::set<std::pair<double, double>> corners;
    for (const Trivex& q : polygon[0].points) {
        EXPECT_NEAR(q.z, 0.5, 1e-12);
        // Rounding to nine decimals removes noise that would make equal corners differ in the set.
        // A set is used because the first corner and the direction do not matter here.
        corners.insert({std::round(q.x * 1e9) / 1e9, std::round(q.y * 1e9) / 1e9});
    }
    // The section has side 1, and 10 % more is 0.05 at either end, so the corners lie at -0.05 and
    // 1.05.
    const std::set<std::pair<double, double>> widened{{-0.05, -0.05}, {-0.05, 1.05}, {1.05, -0.05}, {1.05, 1.05}};
    EXPECT_EQ(corners, widened);

    // A tilted plane: every corner on it.
    RecordingDisplay tilted;
    NormalPlaneCropper plane(1, 2, 2, 1.0, true, true);
    plane.Draw(tilted, Trivex(), 1.0, Trivex(-1, -2, 0), Trivex(3, 1, 2));
    const auto tiltedPolygon = tilted.CallsOf("AddPolygon");
    ASSERT_EQ(tiltedPolygon.size(), 1u);
    // A point lies on the plane when its dot product with the cropper's stored normal gives the
    // offset passed in, 1.0.
    for (const Trivex& q : tiltedPolygon[0].points)
        EXPECT_NEAR(plane.normal.Dot(q), 1.0, 1e-12);
}

TEST(CropperDraw, ThreePointsMarkersThenPlane)
{
    const Trivex points[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // The middle point is not set yet. Two points fix no plane, so the recorded calls hold two
    // markers and no polygon.
    const bool two[3] = {true, false, true};
    RecordingDisplay display;
    ThreePointCropper(two, points, true, true).Draw(display, Trivex(), 1.0, Trivex(-1, -1, -1), Trivex(1, 1, 1));
    // The group of markers is deleted before it is filled again, so markers of an earlier drawing
    // do not stay behind.
    EXPECT_EQ(display.Operations(), (Ops{"DeleteGroup", "PushGroup", "PushMarkerColor", "AddFixed", "PopMarkerColor",
                                         "PushMarkerColor", "AddFixed", "PopMarkerColor", "PopGroup",
                                         "SetGroupVisible", "Draw"}));
    EXPECT_EQ(display.calls[0].name, "point");
    const auto markers = display.CallsOf("AddFixed");
    // The second marker belongs to the third point, since the unset one is skipped.
    EXPECT_EQ(markers[1].points[0], points[2]);
    EXPECT_DOUBLE_EQ(markers[1].value, 0.02);
    const auto colors = display.CallsOf("PushMarkerColor");
    EXPECT_EQ(std::make_tuple(colors[1].color.red, colors[1].color.green, colors[1].color.blue),
              std::make_tuple(0.5F, 0.0F, 1.0F));

    const bool all[3] = {true, true, true};
    RecordingDisplay full;
    const ThreePointCropper plane(all, points, true, true);
    plane.Draw(full, Trivex(), 1.0, Trivex(-1, -1, -1), Trivex(1, 1, 1));
    EXPECT_EQ(full.CallsOf("AddFixed").size(), 3u);
    EXPECT_EQ(full.CallsOf("AddPolygon").size(), 1u);

    // Undraw hides the plane; the markers stay.
    RecordingDisplay undraw;
    plane.Undraw(undraw);
    EXPECT_EQ(undraw.Operations(), kHidden);
    EXPECT_EQ(undraw.calls[0].name, "cut");
    EXPECT_EQ(undraw.calls[0].value, 0.0);
}

TEST(CropperDraw, DragBoxPrism)
{
    const Trivex normals[4] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    // A point is on a side plane when its dot product with the normal plus the offset is zero: for
    // side 0 that is x - 1 = 0. The four sides enclose the square from 0 to 1 in x and y, and the
    // normals point outwards.
    const double offsets[4] = {-1, -1, 0, 0};
    // The ray is parallel to z, so the prism ends at the box's z limits, 2 and 0.
    const Trivex ray[2] = {{0, 0, -1}, {0, 0, 10}};
    RecordingDisplay display;
    DragBoxCropper(true, normals, offsets, ray, true, true)
        .Draw(display, Trivex(), 1.0, Trivex(-2, -2, 0), Trivex(2, 2, 2));
    ExpectCutStyle(display);
    const auto edges = display.CallsOf("AddVector");
    const auto sides = display.CallsOf("AddQuad");
    ASSERT_EQ(edges.size(), 12u);
    ASSERT_EQ(sides.size(), 4u);
    // Corner 2i: sides i + 1 and i on the near plane z = 2; 2i + 1 on the far plane z = 0.
    const Trivex corners[8] = {{1, 1, 2}, {1, 1, 0}, {0, 1, 2}, {0, 1, 0}, {0, 0, 2}, {0, 0, 0}, {1, 0, 2}, {1, 0, 0}};
    ExpectNear(edges[0].points[0], corners[0]);
    ExpectNear(edges[0].points[1], corners[1]);
    ExpectNear(edges[4].points[1], corners[2]);
    // Face f takes corners 2f, 2f + 2, 2f + 3 and 2f + 1, counted modulo 8, so the last face
    // returns to corners 0 and 1. It lies on side plane f + 1, and face 3 on side 0.
    const int faces[4][4] = {{0, 2, 3, 1}, {2, 4, 5, 3}, {4, 6, 7, 5}, {6, 0, 1, 7}};
    for (int f = 0; f < 4; ++f)
        for (int k = 0; k < 4; ++k)
            ExpectNear(sides[f].points[k], corners[faces[f][k]]);

    RecordingDisplay undefined;
    // Planes and ray are the same as above; the first argument alone marks the box as undefined
    // and keeps it from being drawn.
    DragBoxCropper(false, normals, offsets, ray, true, true).Draw(undefined, Trivex(), 1.0, Trivex(), Trivex(1, 1, 1));
    EXPECT_EQ(undefined.Operations(), kHidden);
    EXPECT_EQ(undefined.calls[0].value, 0.0);

    // Side planes parallel to the view ray's ends meet them nowhere: nothing drawn.
    const Trivex sideways[2] = {{1, 0, 0}, {0, 0, 0}};
    // Neighbouring sides meet in lines along z. The end planes are perpendicular to the ray, here
    // along x, so those lines never cross them and there are no corners.
    RecordingDisplay parallel;
    DragBoxCropper(true, normals, offsets, sideways, true, true)
        .Draw(parallel, Trivex(), 1.0, Trivex(), Trivex(1, 1, 1));
    EXPECT_EQ(parallel.Operations(), kHidden);
}

TEST(CropperDraw, CylinderMantle)
{
    RecordingDisplay display;
    // The axis direction has length 2 on purpose of the check below: the radius must still come
    // out as 2 and the ends at the box's limits, so the length of the direction must not scale the
    // shape.
    DragCylinderCropper(true, {0, 0, 2}, {1, 1, 0}, 2.0, true, true)
        .Draw(display, Trivex(), 1.0, Trivex(0, 0, -1), Trivex(2, 2, 3));
    ExpectCutStyle(display);
    // The mantle has 50 segments, with one quad and two edges for each.
    EXPECT_EQ(display.CallsOf("AddVector").size(), 100u);
    const auto quads = display.CallsOf("AddQuad");
    ASSERT_EQ(quads.size(), 50u);
    for (const DisplayCall& quad : quads)
        for (const Trivex& q : quad.points) {
            EXPECT_NEAR(std::hypot(q.x - 1, q.y - 1), 2.0, 1e-12);
            // The ends lie where the box ends along the axis, at z = -1 and z = 3.
            EXPECT_TRUE(std::fabs(q.z + 1) < 1e-12 || std::fabs(q.z - 3) < 1e-12);
        }
    // The mantle closes: the last quad ends where the first begins.
    ExpectNear(quads.back().points[2], quads.front().points[1]);

    RecordingDisplay undefined;
    DragCylinderCropper(false, {0, 0, 1}, {0, 0, 0}, 1.0, true, true)
        .Draw(undefined, Trivex(), 1.0, Trivex(), Trivex());
    EXPECT_EQ(undefined.Operations(), kHidden);
}

TEST(CropperDraw, ElementSetCroppersDrawNothing)
{
    RecordingDisplay display;
    EBECropper picked(true, true);
    picked.Draw(display, Trivex(), 1.0, Trivex(), Trivex(1, 1, 1));
    picked.Undraw(display);
    // Not even the hide and redraw calls of an undefined shape are made, neither by Draw nor by
    // Undraw.
    EXPECT_TRUE(display.calls.empty());
}
