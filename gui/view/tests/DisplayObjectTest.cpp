/*
 * Checks the display's own data without any window or drawing: groups, attribute stacks, primitive
 * lists, change marks, copies, bounds and clip flags. Attributes are pushed on stacks, the add
 * calls take the current entries and store them with each primitive in a list of the current
 * group, and the group's change bits and the display's changed flag record what has to be rebuilt.
 * Several tests reset those marks by hand, since no draw does it here, so that the next call alone
 * accounts for what they see. Messages about unbalanced pushes and pops are compared as exact text
 * on standard error.
 */
#include "gui/view/DisplayObject.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

using ZTools::List;
using ZTools::String;
using ZTools::Trivex;
using ZTools::Vec2D;

namespace {

const String kDefault("default");

// Returns the display's own group, not a copy, so a test can hold the reference and watch later
// additions arrive in it.
const DisplayObject::Group& GroupOf(const DisplayObject& display, const char* name)
{
    const DisplayObject::Group* group = display.FindGroup(String(name));
    EXPECT_NE(group, nullptr) << name;
    return *group;
}

// Compares the corners in order, so a triangle with the same points but another starting corner or
// winding fails.
void ExpectCorners(const DisplayObject::Triangle& triangle, const Trivex& a, const Trivex& b, const Trivex& c)
{
    EXPECT_EQ(triangle.corners[0], a);
    EXPECT_EQ(triangle.corners[1], b);
    EXPECT_EQ(triangle.corners[2], c);
}

} // namespace

TEST(DisplayObject, NewDisplayHasOneGroupAndPopsKeepTheBaseEntries)
{
    DisplayObject display;
    EXPECT_EQ(display.groups.Count(), 1);
    ASSERT_EQ(display.groupStack.Count(), 1);
    EXPECT_EQ(display.groupStack[0], display.FindGroup(kDefault));
    EXPECT_TRUE(display.IsGroupVisible(kDefault));
    EXPECT_FALSE(display.changed);
    EXPECT_EQ(display.markerTypes[-1], 5);
    EXPECT_TRUE(display.GetShowMarkers() && display.GetShowVectors() && display.GetShowPolygons() &&
                display.GetShowText() && display.GetShowAxes());
    EXPECT_FALSE(display.GetDiffFaceSides());
    // The opacity stack is the exception: it starts empty, while the others start with one base
    // entry.
    EXPECT_EQ(display.opacities.Count(), 0);

    // Pairs each pop method with the line it must write when only the base entry, or for opacity
    // nothing, is left.
    struct PopCase {
        void (DisplayObject::*pop)();
        const char* line;
    };
    const PopCase pops[] = {
        {&DisplayObject::PopMarkerColor, "pop to empty marker color stack\n"},
        {&DisplayObject::PopVectorColor, "pop to empty vector color stack\n"},
        {&DisplayObject::PopTextColor, "pop to empty text color stack\n"},
        {&DisplayObject::PopPolyColor, "pop to empty poly color stack\n"},
        {&DisplayObject::PopGroup, "pop to empty group stack\n"},
        {&DisplayObject::PopLineWidth, "pop to empty line width stack\n"},
        {&DisplayObject::PopMarkerType, "pop to empty marker type stack\n"},
        {&DisplayObject::PopOpacity, "pop to empty opacity stack\n"},
    };
    for (const PopCase& c : pops) {
        SCOPED_TRACE(c.line);
        testing::internal::CaptureStderr();
        (display.*c.pop)();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    }
    // The refused pops must leave the base entries in place, because the add calls read the last
    // entry of these stacks.
    EXPECT_EQ(display.groupStack.Count(), 1);
    EXPECT_EQ(display.markerColors.Count(), 1);
    EXPECT_EQ(display.vectorColors.Count(), 1);
    EXPECT_EQ(display.textColors.Count(), 1);
    EXPECT_EQ(display.polyColors.Count(), 1);
    EXPECT_EQ(display.lineWidths.Count(), 1);
    EXPECT_EQ(display.markerTypes.Count(), 1);
}

// A triangle added under a pushed opacity goes to the transparent list, any other to the opaque
// one. Each list is created at its first use, and the change bit belongs to that list alone.
TEST(DisplayObject, OpacityDecidesTheTriangleList)
{
    DisplayObject display;
    const Z3DView::Color red{1.0F, 0.0F, 0.0F, 1.0F};
    display.PushPolyColor(red);
    display.PushOpacity(0.5);
    display.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const DisplayObject::Group& group = GroupOf(display, "default");
    EXPECT_EQ(group.changes, unsigned(DisplayObject::TransparentChanged));
    EXPECT_TRUE(display.changed);
    ASSERT_TRUE(group.transparent);
    ASSERT_EQ(group.transparent->Count(), 1);
    EXPECT_EQ((*group.transparent)[0].opacity, 0.5);
    EXPECT_EQ((*group.transparent)[0].color.red, 1.0F);
    EXPECT_FALSE(group.triangles);

    display.PopOpacity();
    display.AddTriangle({0, 0, 1}, {1, 0, 1}, {0, 1, 1});
    // The bits add up: nothing has drawn the display, so the earlier transparent bit is still set.
    EXPECT_EQ(group.changes, unsigned(DisplayObject::TransparentChanged | DisplayObject::TrianglesChanged));
    ASSERT_TRUE(group.triangles);
    ASSERT_EQ(group.triangles->Count(), 1);
    // With the opacity stack empty again, a triangle is stored with opacity 1.
    EXPECT_EQ((*group.triangles)[0].opacity, 1.0);
    EXPECT_EQ(group.transparent->Count(), 1);
    display.PopPolyColor();
}

// A polygon of n corners becomes n - 2 triangles, each made of the first corner and two
// neighbours: four corners give (p0, p1, p2) and (p0, p2, p3).
TEST(DisplayObject, PolygonsAreFansFromTheFirstCorner)
{
    const Trivex p0(0, 0, 0), p1(1, 0, 0), p2(1, 1, 0), p3(0, 1, 0);
    DisplayObject display;
    display.AddPolygon(List<Trivex>{p0, p1, p2, p3});
    const DisplayObject::Group& group = GroupOf(display, "default");
    ASSERT_EQ(group.triangles->Count(), 2);
    ExpectCorners((*group.triangles)[0], p0, p1, p2);
    ExpectCorners((*group.triangles)[1], p0, p2, p3);

    DisplayObject two;
    // Two corners make no triangle, yet the list is created and marked as changed, so users of the
    // list must cope with an empty one.
    two.AddPolygon(List<Trivex>{p0, p1});
    const DisplayObject::Group& twoGroup = GroupOf(two, "default");
    ASSERT_TRUE(twoGroup.triangles);
    EXPECT_EQ(twoGroup.triangles->Count(), 0);
    EXPECT_EQ(twoGroup.changes, unsigned(DisplayObject::TrianglesChanged));
    EXPECT_TRUE(two.changed);

    // The overlay form and a quad make the same two triangles, at z = 0.
    DisplayObject overlay;
    // In the overlay, opacity does not choose another list: the triangles stay in secondTriangles
    // and carry 0.25 with them.
    overlay.PushOpacity(0.25);
    overlay.AddPolygon2D(List<Vec2D>{{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    overlay.AddQuad2D({0, 0}, {1, 0}, {1, 1}, {0, 1});
    overlay.PopOpacity();
    overlay.AddQuad(p0, p1, p2, p3);
    const DisplayObject::Group& overlayGroup = GroupOf(overlay, "default");
    ASSERT_EQ(overlayGroup.secondTriangles->Count(), 4);
    for (int i = 0; i < 4; ++i) {
        // Entries 0 and 1 come from the polygon, 2 and 3 from the quad; even ones are the first
        // half of the fan and odd ones the second.
        ExpectCorners((*overlayGroup.secondTriangles)[i], p0, i % 2 ? p2 : p1, i % 2 ? p3 : p2);
        EXPECT_EQ((*overlayGroup.secondTriangles)[i].opacity, 0.25);
    }
    ASSERT_EQ(overlayGroup.triangles->Count(), 2);
    ExpectCorners((*overlayGroup.triangles)[1], p0, p2, p3);
}

// Adds the same kinds of line before and after a width is pushed, to show which calls use the
// stack and which have a width of their own.
TEST(DisplayObject, LineWidthsOfSegmentsAndCallouts)
{
    DisplayObject display;
    display.AddVector2D(10, 20, 30, 40);
    display.AddVector2D(Vec2D(1, 2), Vec2D(3, 4));
    display.AddVector({0, 0, 0}, {1, 1, 1});
    display.AddCallout(Vec2D(5, 6), {1, 2, 3});
    display.PushLineWidth(3.0);
    display.AddVector2D(Vec2D(1, 2), Vec2D(3, 4));
    display.AddVector2D(10, 20, 30, 40);
    display.AddVector({0, 0, 0}, {1, 1, 1});
    display.AddCallout(Vec2D(5, 6), {1, 2, 3});
    display.PopLineWidth();

    const DisplayObject::Group& group = GroupOf(display, "default");
    const List<DisplayObject::Vector>& second = *group.secondVectors;
    ASSERT_EQ(second.Count(), 4);
    EXPECT_EQ(second[0].start, Trivex(10, 20, 0));
    EXPECT_EQ(second[0].end, Trivex(30, 40, 0));
    // In the order added: the form with four numbers has width 1, the Vec2D form 2 while nothing
    // is pushed and 3 under the push, and the form with four numbers stays at 1 even then.
    const float overlay[] = {1.0F, 2.0F, 3.0F, 1.0F};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(second[i].width, overlay[i]) << i;
    ASSERT_EQ(group.vectors->Count(), 2);
    // Vectors of the model start from the base width 1, whereas callouts, like the Vec2D form, use
    // 2 until a width is pushed.
    EXPECT_EQ((*group.vectors)[0].width, 1.0F);
    EXPECT_EQ((*group.vectors)[1].width, 3.0F);
    ASSERT_EQ(group.callouts->Count(), 2);
    EXPECT_EQ((*group.callouts)[0].width, 2.0F);
    EXPECT_EQ((*group.callouts)[1].width, 3.0F);
    EXPECT_EQ(group.changes, unsigned(DisplayObject::SecondVectorsChanged | DisplayObject::VectorsChanged |
                                      DisplayObject::CalloutsChanged));
}

TEST(DisplayObject, AttributesAreTakenWhenAdded)
{
    DisplayObject display;
    // Byte colours are divided by 255, so 51 becomes 0.2 and 255 becomes 1.
    const unsigned char bytes[4] = {255, 0, 51, 255};
    display.PushMarkerColor(bytes);
    display.PushMarkerType(13);
    display.PushGroup(String("marks"));
    display.AddMarker({1, 2, 3});
    display.AddFixed({0, 0, 1}, 0.015);
    display.AddMarker2D({4, 5});
    display.PopGroup();
    display.PopMarkerType();
    display.PopMarkerColor();
    // Added after all the pops, so it belongs to the default group and has the base type 5 and
    // base colour; the primitives already stored keep what they were given.
    display.AddMarker({0, 0, 0});

    const DisplayObject::Group& marks = GroupOf(display, "marks");
    ASSERT_EQ(marks.markers->Count(), 1);
    const DisplayObject::Marker& marker = (*marks.markers)[0];
    EXPECT_EQ(marker.type, 13);
    EXPECT_EQ(marker.color.red, 1.0F);
    EXPECT_EQ(marker.color.blue, 51 / 255.0F);
    EXPECT_EQ((*marks.fixed)[0].size, 0.015);
    EXPECT_EQ((*marks.fixed)[0].color.red, 1.0F);
    // Overlay positions are kept as three-dimensional points with z = 0.
    EXPECT_EQ((*marks.secondMarkers)[0].position, Trivex(4, 5, 0));
    EXPECT_EQ(marks.changes, unsigned(DisplayObject::MarkersChanged | DisplayObject::FixedChanged |
                                      DisplayObject::SecondMarkersChanged));
    const DisplayObject::Group& base = GroupOf(display, "default");
    EXPECT_EQ((*base.markers)[0].type, 5);
    EXPECT_EQ((*base.markers)[0].color.red, display.markerColors[0].red);
}

TEST(DisplayObject, CopyKeepsGroupsListsAndItsOwnStack)
{
    DisplayObject display;
    display.PushGroup(String("solid"));
    display.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    display.AddText({1, 1, 1}, String("$K_I$"));
    display.PopGroup();
    // This group is left pushed on purpose, so that the copy has a stack of two entries to take
    // over.
    display.PushGroup(String("mesh"));
    display.AddVector({0, 0, 0}, {1, 0, 0});
    display.SetGroupVisible(String("mesh"), false);
    display.SetDisplayMode(2);
    display.SetClipPlane(1, true, 2.5);
    display.SetWindowSize(320, 200);
    Z3DView::Camera camera;
    camera.fieldOfView = 20.0;
    display.SetCamera(camera);
    // Fills the combined matrix from the camera and window size set above, so that the comparison
    // with the copy is about real contents.
    display.UpdateMatrices();

    DisplayObject copy(display);
    // The copy starts as changed, without back-end, canvas or drawing data, so it shares none of
    // these with the original and has to build its own.
    EXPECT_TRUE(copy.changed);
    EXPECT_EQ(copy.backend, nullptr);
    EXPECT_EQ(copy.canvas, nullptr);
    EXPECT_EQ(copy.groups.Count(), 3);
    const DisplayObject::Group& solid = GroupOf(copy, "solid");
    const DisplayObject::Group& mesh = GroupOf(copy, "mesh");
    EXPECT_NE(&solid, display.FindGroup(String("solid")));
    EXPECT_EQ(solid.triangles->Count(), 1);
    EXPECT_EQ((*solid.texts)[0].text, String("$K_I$"));
    // Each list the copy holds is marked as changed, whatever has been built for the original,
    // because nothing has been built for the copy.
    EXPECT_EQ(solid.changes, unsigned(DisplayObject::TrianglesChanged | DisplayObject::TextsChanged));
    EXPECT_EQ(mesh.vectors->Count(), 1);
    EXPECT_EQ(mesh.changes, unsigned(DisplayObject::VectorsChanged));
    EXPECT_FALSE(mesh.visible);
    EXPECT_EQ(solid.dispData, nullptr);

    ASSERT_EQ(copy.groupStack.Count(), 2);
    EXPECT_EQ(copy.groupStack[0], copy.FindGroup(kDefault));
    // The stack entries must point to the copy's own groups. A pointer taken over as it stood
    // would send additions to the original display.
    EXPECT_EQ(copy.groupStack[1], &mesh);
    EXPECT_EQ(copy.displayMode, 2);
    // Bit 1 switches plane 1 on and bit 5 marks it as flipped: 0x02 + 0x20 = 0x22.
    EXPECT_EQ(copy.clipFlags, 0x22);
    EXPECT_EQ(copy.clipPositions[1], 2.5);
    EXPECT_EQ(copy.windowWidth, 320u);
    EXPECT_EQ(copy.GetCamera().fieldOfView, 20.0);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(copy.combined[i], display.combined[i]);

    // Adding to the copy leaves the original alone.
    copy.AddVector({0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(display.FindGroup(String("mesh"))->vectors->Count(), 1);
    std::unique_ptr<Z3DView::DisplayManager> clone = copy.Clone();
    auto* cloned = dynamic_cast<DisplayObject*>(clone.get());
    ASSERT_NE(cloned, nullptr);
    // The clone was made after the copy got its second vector, so it has two while the original
    // still has one.
    EXPECT_EQ(cloned->FindGroup(String("mesh"))->vectors->Count(), 2);

    // Each of the three displays has its own two-entry stack, so one pop apiece is silent. It also
    // leaves the stacks balanced for the destructors, which report groups still pushed.
    testing::internal::CaptureStderr();
    display.PopGroup();
    copy.PopGroup();
    cloned->PopGroup();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(DisplayObject, DeleteGroupEmptiesButKeepsTheGroup)
{
    DisplayObject display;
    display.PushGroup(String("mesh"));
    display.AddVector({0, 0, 0}, {1, 0, 0});
    display.AddMarker({0, 0, 0});
    display.PopGroup();
    display.SetGroupVisible(String("mesh"), false);
    // Cleared by hand, so that only DeleteGroup can set it again.
    display.changed = false;

    display.DeleteGroup(String("mesh"));
    EXPECT_TRUE(display.changed);
    const DisplayObject::Group& mesh = GroupOf(display, "mesh");
    // The lists themselves are gone, not merely empty, and no change bit is left for them. The
    // group's entry and its hidden state survive.
    EXPECT_FALSE(mesh.vectors);
    EXPECT_FALSE(mesh.markers);
    EXPECT_EQ(mesh.changes, 0u);
    EXPECT_FALSE(display.IsGroupVisible(String("mesh")));
    EXPECT_EQ(display.groups.Count(), 2);

    display.PushGroup(String("mesh"));
    // Pushing the name again finds the same object, so pointers to a group stay good across
    // DeleteGroup.
    EXPECT_EQ(display.groupStack[-1], &mesh);
    display.PopGroup();

    display.changed = false;
    // An unknown name still marks the display as changed, but does not create a group.
    display.DeleteGroup(String("absent"));
    EXPECT_TRUE(display.changed);
    EXPECT_EQ(display.FindGroup(String("absent")), nullptr);
    EXPECT_FALSE(display.IsGroupVisible(String("absent")));
}

TEST(DisplayObject, VisibilityChangesOnlyWhenItDiffers)
{
    DisplayObject display;
    // Pushing a new name is enough to create the group, visible and empty.
    display.PushGroup(String("fronts"));
    display.PopGroup();
    display.changed = false;
    display.SetGroupVisible(String("fronts"), true);
    EXPECT_FALSE(display.changed);
    // Hiding a group that does not exist changes nothing and asks for no rebuild.
    display.SetGroupVisible(String("absent"), false);
    EXPECT_FALSE(display.changed);
    display.SetGroupVisible(String("fronts"), false);
    EXPECT_TRUE(display.changed);
    EXPECT_FALSE(display.IsGroupVisible(String("fronts")));
}

TEST(DisplayObject, BoundsOfTheVisibleThreeDimensionalPrimitives)
{
    DisplayObject display;
    const double largest = std::numeric_limits<double>::max();
    Trivex min, max;
    display.GetBoundingBox(min, max);
    // With nothing to measure the box is inside out, its minimum above its maximum; callers can
    // tell an empty display by that and must not use the values as a real extent.
    EXPECT_EQ(min, Trivex(largest, largest, largest));
    EXPECT_EQ(max, Trivex(-largest, -largest, -largest));

    display.AddMarker({1, 0, 0});
    display.AddVector({0, 0, 0}, {0, 4, 0});
    display.AddText({0, 0, -1}, String("a"));
    display.PushOpacity(0.5);
    display.AddTriangle({0, 0, 0}, {3, 0, 0}, {0, 0, 1});
    display.PopOpacity();
    // Overlays, fixed spheres and callouts do not count.
    display.AddVector2D(-100, -100, 100, 100);
    display.AddFixed({50, 50, 50}, 1.0);
    display.AddCallout({-9, -9}, {-40, 0, 0});
    display.PushGroup(String("hidden"));
    display.AddMarker({100, 100, 100});
    display.PopGroup();
    display.SetGroupVisible(String("hidden"), false);

    display.GetBoundingBox(min, max);
    // The text gives z = -1, the transparent triangle x = 3 and z = 1, the vector y = 4; the
    // marker at x = 1 lies within. The hidden marker at 100 is left out.
    EXPECT_EQ(min, Trivex(0, 0, -1));
    EXPECT_EQ(max, Trivex(3, 4, 1));
    Trivex centre;
    double radius = 0.0;
    display.GetBoundingSphere(centre, radius);
    EXPECT_EQ(centre, Trivex(1.5, 2, 0));
    // The radius is half the longest side, 4 / 2, not half the diagonal, which would be about
    // 2.69. The corners of the box can therefore lie outside this sphere.
    EXPECT_EQ(radius, 2.0);

    display.SetGroupVisible(kDefault, false);
    display.GetBoundingBox(min, max);
    EXPECT_EQ(min, Trivex(largest, largest, largest));
    EXPECT_EQ(max, Trivex(-largest, -largest, -largest));
}

TEST(DisplayObject, LeftPushesAreReportedInClearAllAndDelete)
{
    auto pushAttributes = [](DisplayObject& display) {
        display.PushMarkerColor(Z3DView::Color{});
        display.PushVectorColor(Z3DView::Color{});
        display.PushTextColor(Z3DView::Color{});
        display.PushPolyColor(Z3DView::Color{});
        display.PushLineWidth(2.0);
        display.PushMarkerType(1);
    };
    auto display = std::make_unique<DisplayObject>();
    display->PushGroup(String("a"));
    pushAttributes(*display);
    // Left pushed like the rest, but opacity is missing from the expected kinds: neither ClearAll
    // nor the destructor reports it.
    display->PushOpacity(0.5);
    display->AddMarker({0, 0, 0});
    // The order here is the order in which the messages must come.
    const char* kinds[] = {"group", "marker color", "vector color", "text color",
                           "poly color", "line width", "marker type"};
    std::string clearLines;
    std::string deleteLines;
    for (const char* kind : kinds) {
        clearLines += std::string("non-empty ") + kind + " stack in ClearAll\n";
        deleteLines += std::string("non-empty ") + kind + " stack in delete\n";
    }

    testing::internal::CaptureStderr();
    display->ClearAll();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), clearLines);
    EXPECT_EQ(display->groups.Count(), 1);
    EXPECT_EQ(display->FindGroup(String("a")), nullptr);
    EXPECT_EQ(display->groupStack.Count(), 1);
    EXPECT_EQ(display->markerTypes.Count(), 1);
    // ClearAll leaves the opacity stack as it is, unlike the other stacks, which go back to one
    // entry.
    EXPECT_EQ(display->opacities.Count(), 1);
    EXPECT_TRUE(display->changed);

    // Two groups are left pushed this time, yet one line is expected: a stack is reported once,
    // not once for each entry.
    for (const char* name : {"b", "c"})
        display->PushGroup(String(name));
    pushAttributes(*display);
    testing::internal::CaptureStderr();
    // The display is held by a pointer so that its destructor runs here, inside the capture.
    display.reset();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), deleteLines);
}

TEST(DisplayObject, ClearingListsMarksThemChanged)
{
    DisplayObject display;
    display.AddFixed({0, 0, 0}, 0.015);
    display.AddText2D({1, 1}, String("x"));
    display.AddCallout({1, 1}, {0, 0, 0});
    display.AddMarker({0, 0, 0});
    DisplayObject::Group& group = *display.groupStack[-1];
    group.changes = 0;
    display.changed = false;

    display.ClearSecondLists();
    // The group has no other overlay list, and a list that was never made gets no change bit.
    EXPECT_EQ(group.changes, unsigned(DisplayObject::SecondTextsChanged));
    // The list is emptied but kept, with its change bit set, so the next draw knows that what it
    // built is out of date. DeleteGroup, in contrast, drops the lists.
    EXPECT_EQ(group.secondTexts->Count(), 0);
    display.ClearFixed();
    display.ClearCallouts();
    EXPECT_EQ(group.changes, unsigned(DisplayObject::SecondTextsChanged | DisplayObject::FixedChanged |
                                      DisplayObject::CalloutsChanged));
    EXPECT_EQ(group.fixed->Count(), 0);
    EXPECT_EQ(group.callouts->Count(), 0);
    // Clearing overlays, spheres and callouts does not touch the model's markers.
    EXPECT_EQ(group.markers->Count(), 1);
    EXPECT_TRUE(display.changed);
}

TEST(DisplayObject, SwitchesAndClipPlanes)
{
    DisplayObject display;
    struct SwitchCase {
        void (DisplayObject::*set)(bool);
        bool (DisplayObject::*get)() const;
    };
    const SwitchCase switches[] = {
        {&DisplayObject::SetShowMarkers, &DisplayObject::GetShowMarkers},
        {&DisplayObject::SetShowPolygons, &DisplayObject::GetShowPolygons},
        {&DisplayObject::SetShowText, &DisplayObject::GetShowText},
        {&DisplayObject::SetShowVectors, &DisplayObject::GetShowVectors},
        {&DisplayObject::SetShowAxes, &DisplayObject::GetShowAxes},
        {&DisplayObject::SetDiffFaceSides, &DisplayObject::GetDiffFaceSides},
    };
    for (const SwitchCase& c : switches) {
        // Reset for each switch, so that every setter has to mark the display as changed by
        // itself.
        display.changed = false;
        const bool before = (display.*c.get)();
        (display.*c.set)(!before);
        EXPECT_EQ((display.*c.get)(), !before);
        EXPECT_TRUE(display.changed);
    }

    display.SetClipPlane(0, false, 1.0);
    display.SetClipPlane(2, true, -3.0);
    // Bit i switches plane i on and bit i + 4 flips it: 0x1 for plane 0, 0x4 and 0x40 for the
    // flipped plane 2.
    EXPECT_EQ(display.clipFlags, 0x1 | 0x4 | 0x40);
    display.SetClipPlane(2, false, -2.0);
    // Setting a plane again replaces its side, so the flip bit 0x40 goes while the plane stays on.
    EXPECT_EQ(display.clipFlags, 0x1 | 0x4);
    EXPECT_EQ(display.clipPositions[2], -2.0);
    display.SetClipPlane(1, true, 0.5);
    display.ClearClipPlane(1);
    // Clearing removes both bits of plane 1, 0x2 and 0x20; a flip bit left behind would show here.
    EXPECT_EQ(display.clipFlags, 0x1 | 0x4);
    // Planes 0 to 2 are valid. Index 4 is worth a case because its bit, 0x10, would be the flip
    // bit of plane 0.
    for (const int index : {-1, 3, 4}) {
        SCOPED_TRACE(index);
        EXPECT_THROW(display.SetClipPlane(index, false, 0.0), std::out_of_range);
        EXPECT_THROW(display.ClearClipPlane(index), std::out_of_range);
    }
    // The refused calls must throw before they change any flag.
    EXPECT_EQ(display.clipFlags, 0x1 | 0x4);

    display.SetAuxFlag(true);
    EXPECT_TRUE(DisplayObject(display).auxFlag);
}

// The search covers hidden groups too, but takes only model texts that match exactly: the
// lower-case one and the overlay text are left out.
TEST(DisplayObject, TextPositionsOfEveryGroupVisibleOrNot)
{
    DisplayObject display;
    display.AddText({1, 0, 0}, String("A"));
    display.PushGroup(String("hidden"));
    display.AddText({2, 0, 0}, String("A"));
    display.AddText({3, 0, 0}, String("a"));
    display.AddText2D({4, 0}, String("A"));
    display.PopGroup();
    display.SetGroupVisible(String("hidden"), false);
    const List<Trivex> found = display.FindTextPositions(String("A"));
    ASSERT_EQ(found.Count(), 2);
    // Both orders are accepted, since the result follows the group table and not the order of
    // adding.
    EXPECT_TRUE((found[0] == Trivex(1, 0, 0) && found[1] == Trivex(2, 0, 0)) ||
                (found[0] == Trivex(2, 0, 0) && found[1] == Trivex(1, 0, 0)));
}

TEST(DisplayObject, DrawWithoutCanvasDoesNothing)
{
    DisplayObject display;
    display.AddMarker({0, 0, 0});
    display.Draw();
    EXPECT_EQ(display.backend, nullptr);
    // The change stays pending, so the primitives are not lost to a draw made once there is a
    // canvas.
    EXPECT_TRUE(display.changed);
    Z3DView::PixelImage image;
    // Given a width beforehand, to show that ReadPixels resets the caller's image when there is
    // nothing to read, and returns that same image.
    image.width = 3;
    EXPECT_EQ(&display.ReadPixels(image), &image);
    EXPECT_EQ(image.width, 0);
    EXPECT_TRUE(image.rows.empty());
}

TEST(DisplayObject, CameraAndWindowChangesNeedNoRebuild)
{
    DisplayObject display;
    Z3DView::Camera camera;
    camera.eye = {0, 0, 5};
    camera.perspective = false;
    display.SetCamera(camera);
    display.SetWindowSize(640, 480);
    // Camera and window size affect how the lists are viewed, not the lists, so no rebuild is
    // asked for.
    EXPECT_FALSE(display.changed);
    EXPECT_EQ(display.GetCamera().eye, Trivex(0, 0, 5));
    EXPECT_FALSE(display.IsPerspective());
    EXPECT_EQ(display.windowWidth, 640u);
    EXPECT_EQ(display.windowHeight, 480u);
    // The aspect follows the window at the next matrix update, not before.
    EXPECT_EQ(display.aspect, 1.0);
    display.UpdateMatrices();
    // 640 / 480 is about 1.33; until the update the aspect was still its starting value of 1.
    EXPECT_EQ(display.aspect, 640.0 / 480.0);
}

TEST(DisplayObject, CopyKeepsTheTableOrder)
{
    // Enough groups to share buckets: picking ties and text look-ups go by the table order.
    DisplayObject display;
    for (int i = 0; i < 12; ++i) {
        display.PushGroup(String::Format("group %d", i));
        display.PopGroup();
    }
    const DisplayObject copy(display);
    // Joining the keys into one string for each table compares number and order at once, and a
    // failure prints both orders in full.
    std::string originalOrder, copyOrder;
    for (auto entry : display.groups)
        originalOrder += std::string(entry.key.CStr()) + ", ";
    for (auto entry : copy.groups)
        copyOrder += std::string(entry.key.CStr()) + ", ";
    EXPECT_EQ(copyOrder, originalOrder);
}
