/*
 * Tests the free drawing functions for flaws by recording what they draw and counting lines,
 * triangles, markers and texts per group. No window is needed. Some functions take a group name,
 * while others draw into whichever group the caller has pushed. Several tests compare the
 * display's stacks before and after, because a drawing function must leave them as it found them
 * or later drawing would land in the wrong state.
 */
#include "gui/dialogs/flaw/FlawDrawing.h"

#include "flaws/DisplayTemplate.h"
#include "flaws/tests/FlawTestPatches.h"
#include "gui/dialogs/tests/flaw/FlawTestSupport.h"

#include <gtest/gtest.h>

using FlawTesting::Stacks;
using ZTools::FlawGeometry;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

namespace {

// One triangle without neighbours, so all three of its edges belong to the rim.
FlawGeometry OnePatch()
{
    FlawGeometry flaw(FlawGeometry::GenericCrack, ZTools::TemplateParams());
    flaw.AddPatch(1, 2, 3, ZTools::FlatFlawPatch({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    flaw.RebuildVertices();
    return flaw;
}

TEST(FlawDrawing, FlawSurfaceShadesEveryPatchAndOutlinesOnlyTheRim)
{
    FlawTesting::RecordingDisplay display;
    const std::string before = Stacks(display);
    DrawFlawSurface(OnePatch(), &display, String("flaw"), true);
    // One patch is shaded with nine triangles, and its three rim edges are drawn with three
    // segments each, which also makes nine.
    EXPECT_EQ(FlawTesting::Triangles(display, "flaw"), 9);
    EXPECT_EQ(FlawTesting::Vectors(display, "flaw"), 9);
    EXPECT_EQ(Stacks(display), before);
    const auto* group = display.FindGroup(String("flaw"));
    ASSERT_TRUE(group);
    // The triangles may be recorded in the transparent list or the plain one, so whichever exists
    // is read.
    const auto& shaded = group->transparent ? *group->transparent : *group->triangles;
    // The F suffix matters: the double 0.353 differs from the float 0.353F, so an exact comparison
    // without it would fail.
    EXPECT_EQ(shaded[0].color.red, 0.353F);
    EXPECT_EQ(shaded[0].color.green, 0.627F);
    EXPECT_EQ(shaded[0].color.blue, 0.275F);
    EXPECT_EQ(shaded[0].color.alpha, 0.75F);

    // The shared diagonal of the square is no rim edge.
    FlawTesting::RecordingDisplay square;
    DrawFlawSurface(ZTools::SquareFlaw(), &square, String("flaw"), false);
    // Two patches give 2 * 9 = 18 triangles. The four outer edges give 4 * 3 = 12 lines; drawing
    // the diagonal as well would add at least three.
    EXPECT_EQ(FlawTesting::Triangles(square, "flaw"), 18);
    EXPECT_EQ(FlawTesting::Vectors(square, "flaw"), 12);
    const auto* pale = square.FindGroup(String("flaw"));
    const auto& paleShaded = pale->transparent ? *pale->transparent : *pale->triangles;
    EXPECT_EQ(paleShaded[0].color.blue, 0.9F);
    // The earlier snapshot came from another display, but both were new, so their stacks start out
    // alike.
    EXPECT_EQ(Stacks(square), before);
    square.DeleteGroup(String("flaw"));
    EXPECT_EQ(FlawTesting::Vectors(square, "flaw") + FlawTesting::Triangles(square, "flaw"), 0);
}

TEST(FlawDrawing, FlawBoundaryDrawsThreeSegmentsPerRimEdge)
{
    FlawTesting::RecordingDisplay display;
    // DrawFlawBoundary takes no group name, so its lines go into the group pushed here.
    display.PushGroup(String("crack"));
    DrawFlawBoundary(OnePatch(), &display);
    EXPECT_EQ(FlawTesting::Vectors(display, "crack"), 9);
    // Without this the nine lines of the first flaw would still be counted, giving 21 instead of
    // 12. The group stays pushed, so the next call fills it again.
    display.DeleteGroup(String("crack"));
    DrawFlawBoundary(ZTools::SquareFlaw(), &display);
    EXPECT_EQ(FlawTesting::Vectors(display, "crack"), 12);
    display.PopGroup();
}

TEST(FlawDrawing, PolylinesMarkersAndPointsLeaveTheStacksAsFound)
{
    FlawTesting::RecordingDisplay display;
    const std::string before = Stacks(display);
    const Z3DView::Color red{1.0F, 0.0F, 0.0F, 1.0F};
    // A single point has no segment to draw. In general an open line of n points gives n - 1
    // segments, so the two points below give one.
    DrawPolyline(List<Trivex>{Trivex(0, 0, 0)}, &display, red, 2.0F, String("one"));
    EXPECT_EQ(FlawTesting::Vectors(display, "one"), 0);
    DrawPolyline(List<Trivex>{Trivex(0, 0, 0), Trivex(1, 0, 0)}, &display, red, 2.0F, String("two"));
    // Fatal on purpose: the lines below dereference the group and index into its list.
    ASSERT_EQ(FlawTesting::Vectors(display, "two"), 1);
    EXPECT_EQ((*display.FindGroup(String("two"))->vectors)[0].width, 2.0F);
    EXPECT_EQ((*display.FindGroup(String("two"))->vectors)[0].color.red, 1.0F);
    DrawMarkers(List<Trivex>{Trivex(0, 0, 0), Trivex(1, 0, 0)}, &display, red, 3, String("marks"));
    ASSERT_EQ(FlawTesting::Markers(display, "marks"), 2);
    EXPECT_EQ((*display.FindGroup(String("marks"))->markers)[1].type, 3);
    DrawPoints(List<Trivex>{Trivex(0, 0, 0)}, &display, String("points"));
    EXPECT_EQ(FlawTesting::Markers(display, "points"), 1);
    EXPECT_EQ(Stacks(display), before);
}

// A closed front (a penny crack's fitted front, whose points do not repeat
// the first at their end) is drawn as a ring: its last point joins its
// first. A ring that repeats its first point, or an open line, gets no
// extra segment.
TEST(FlawDrawing, AClosedPolylineJoinsItsLastPointToItsFirst)
{
    const Z3DView::Color blue{0.0F, 0.0F, 1.0F, 1.0F};
    const List<Trivex> square{Trivex(1, 0, 0), Trivex(0, 1, 0), Trivex(-1, 0, 0), Trivex(0, -1, 0)};
    List<Trivex> repeated = square;
    repeated.Append(square[0]);
    // Four points closed give 3 + 1 = 4 segments. With the first point repeated there are five
    // points and already 4 segments, and one more would have no length. Two points stay a single
    // segment instead of running there and back.
    const struct {
        const char* what;
        List<Trivex> points;
        bool closed;
        int segments;
        bool ring;
    } cases[] = {
        {"closed, the first point not repeated", square, true, 4, true},
        {"closed, the first point repeated", repeated, true, 4, true},
        {"open", square, false, 3, false},
        {"closed, two points", List<Trivex>{square[0], square[1]}, true, 1, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        FlawTesting::RecordingDisplay display;
        DrawPolyline(row.points, &display, blue, 2.0F, String("front"), row.closed);
        ASSERT_EQ(FlawTesting::Vectors(display, "front"), row.segments);
        const List<DisplayObject::Vector>& lines = *display.FindGroup(String("front"))->vectors;
        // Index -1 is the last element. For the two-point row it is also the first, whose end
        // differs from its start, so the row is no ring.
        EXPECT_EQ(lines[-1].end == lines[0].start, row.ring);
        // Checks that the segments form one chain; with a single segment the loop has nothing to
        // compare.
        for (int k = 0; k + 1 < lines.Count(); ++k)
            EXPECT_TRUE(lines[k].end == lines[k + 1].start) << "after segment " << k;
    }
}

TEST(FlawDrawing, FlawAxesReplaceTheirGroup)
{
    FlawTesting::RecordingDisplay display;
    const std::string before = Stacks(display);
    DrawFlawAxes(2.0, &display);
    // The second call must replace the group: adding to it would leave six lines and six texts.
    // With size 0 the labels fall on the origin.
    DrawFlawAxes(0.0, &display);
    EXPECT_EQ(FlawTesting::Vectors(display, "crackaxis"), 3);
    EXPECT_EQ(FlawTesting::Texts(display, "crackaxis"), 3);
    const auto& texts = *display.FindGroup(String("crackaxis"))->texts;
    for (const auto& text : texts)
        EXPECT_EQ(text.position, Trivex(0, 0, 0));
    EXPECT_EQ(Stacks(display), before);

    DrawFlawAxes(2.0, &display);
    // The axis reaches beyond the size passed in: 2.0 gives a line ending at 2.5.
    EXPECT_EQ((*display.FindGroup(String("crackaxis"))->vectors)[1].end, Trivex(0, 2.5, 0));
}

TEST(FlawDrawing, ClosedPolylineReturnsToItsFirstPoint)
{
    FlawTesting::RecordingDisplay display;
    display.PushGroup(String("crack"));
    // Three points give three lines, as the closing one from (1, 1, 0) back to (0, 0, 0) is added.
    // The function names no group, so one is pushed around the call.
    DrawClosedPolyline(List<Trivex>{Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(1, 1, 0)}, &display);
    display.PopGroup();
    const auto& vectors = *display.FindGroup(String("crack"))->vectors;
    ASSERT_EQ(vectors.Count(), 3);
    EXPECT_EQ(vectors[2].start, Trivex(1, 1, 0));
    EXPECT_EQ(vectors[2].end, Trivex(0, 0, 0));
}

TEST(FlawDrawing, NotchFlanksWithoutDraftStandAcrossTheDirection)
{
    // A straight front along x, the notch opening towards -y (d = +y).
    FlawGeometry notch(FlawGeometry::GenericNotch, ZTools::TemplateParams());
    ZTools::FrontGeomSegment segment;
    // Evenly spaced control points on a line make the Bezier curve straight, with x = 3t. The
    // direction curve below is constant, so the expected positions can be worked out by hand.
    segment.curve = ZTools::CubicBezCurve({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, false);
    segment.localX = ZTools::CubicBezCurve({0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, false);
    // The geometry is a list of fronts, each a list of segments; here it is one front with one
    // segment.
    notch.frontGeometry.Append(List<ZTools::FrontGeomSegment>{segment});
    notch.AddPatch(1, 2, 3, ZTools::FlatFlawPatch({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    FlawTesting::RecordingDisplay display;
    display.PushGroup(String("crack"));
    DrawNotchPreview(notch, 0.5, &display);
    display.PopGroup();
    const auto* group = display.FindGroup(String("crack"));
    ASSERT_TRUE(group);
    ASSERT_EQ(FlawTesting::SizeOf(group->vectors), 9);
    // Flanks at +-90 degrees from d about the tangent: the centre B - r d
    // moved by r along +-z.
    const auto& flank = (*group->vectors)[1];
    // With r = 0.5 and d = (0, 1, 0), a front point (x, 0, 0) has its centre at (x, -0.5, 0).
    // Moving along z leaves y at -0.5, and abs() accepts either flank.
    EXPECT_NEAR(flank.start.y, -0.5, 1e-12);
    EXPECT_NEAR(std::abs(flank.start.z), 0.5, 1e-12);
    EXPECT_EQ(FlawTesting::Triangles(display, "crack"), 9);
}

TEST(FlawDrawing, TemplateShowsTheOtherHalfOnlyWhenFull)
{
    ZTools::TemplateParams params;
    params.TemplateType = ZTools::TemplateParams::CrackTemplate;
    params.NumRings = 3;
    params.ProgRatio = 1.0;
    params.NumCirc = 8;
    params.MaxAspect = 2.0;
    ZTools::DisplayTemplate tube(List<Trivex>{Trivex(0, 0, 0), Trivex(1, 0, 0)},
                                 List<Trivex>{Trivex(0, 0, 1), Trivex(0, 0, 1)}, &params, false);
    tube.Build(0.3);
    // Every loop outlined edge by edge and filled as a fan.
    auto edges = [](const List<List<int>>& loops) {
        int count = 0;
        for (const auto& loop : loops)
            count += loop.Count();
        return count;
    };
    // A fan over n corners has n - 2 triangles, so a loop of four nodes counts four edges and two
    // triangles.
    auto fans = [](const List<List<int>>& loops) {
        int count = 0;
        for (const auto& loop : loops)
            count += loop.Count() - 2;
        return count;
    };
    const auto lower = tube.LowerQuads(), upper = tube.UpperQuads(), radial = tube.RadialQuads();
    // Guards the comparisons below, which an empty tube could satisfy with zero on both sides.
    ASSERT_GT(lower.Count(), 0);
    FlawTesting::RecordingDisplay display;
    const std::string before = Stacks(display);
    DrawTemplate(tube, true, &display, String("template"));
    EXPECT_EQ(FlawTesting::Vectors(display, "template"), edges(lower) + edges(upper));
    EXPECT_EQ(FlawTesting::Triangles(display, "template"), fans(lower) + fans(upper));
    // Clears the full drawing so that the next counts cover only the second call. There the radial
    // faces take the place of the upper half.
    display.DeleteGroup(String("template"));
    DrawTemplate(tube, false, &display, String("template"));
    EXPECT_EQ(FlawTesting::Vectors(display, "template"), edges(lower) + edges(radial));
    EXPECT_EQ(FlawTesting::Triangles(display, "template"), fans(lower) + fans(radial));
    EXPECT_EQ(Stacks(display), before);
}

} // namespace
