/*
 * Tests the outline generators behind the boundary refinement dialog, then the dialog itself and
 * the draft angle panel that opens it. A generator fills a list of closed outlines for a
 * refinement level, and the segment count grows in proportion to that level. The dialog redraws
 * its generator's outlines as the level changes, so its tests count the vectors and markers in the
 * display group "bdry_refine".
 */
#include "gui/dialogs/flaw/BdryRefine.h"

#include "gui/dialogs/tests/flaw/FlawTestSupport.h"

#include <cmath>
#include <numbers>

using namespace FX;
using ZTools::List;
using ZTools::Vec2D;

namespace {

List<List<Vec2D>> Outlines(const BdryRefineDialog::BdryGen& generator, int level)
{
    List<List<Vec2D>> outlines;
    generator.Generate(outlines, level);
    return outlines;
}

// Compares exactly, so it counts only points whose coordinate is precisely the side's value. A
// generator that computed a straight side with rounding error would come out short here.
int CountAt(const List<Vec2D>& points, double Vec2D::*axis, double value)
{
    int count = 0;
    for (const auto& point : points)
        count += point.*axis == value ? 1 : 0;
    return count;
}

// A closed outline repeats its first point at the end, so 50 segments per level give 51 points at
// level 1 and 3 * 50 + 1 = 151 at level 3. Index -1 reads the last point of a List.
TEST(BdryGenerators, EllipsePointsGrowWithTheLevelAndClose)
{
    const EllipseBdryGen ellipse(50, 2.0, 1.0);
    const auto one = Outlines(ellipse, 1);
    ASSERT_EQ(one.Count(), 1);
    ASSERT_EQ(one[0].Count(), 51);
    EXPECT_NEAR(one[0][-1].x, 2.0, 1e-12);
    EXPECT_NEAR(one[0][-1].y, 0.0, 1e-12);
    EXPECT_EQ(Outlines(ellipse, 3)[0].Count(), 151);

    // Wrapped on the cylinder, the start is the top of the half-height.
    const auto curved = Outlines(CEllipseBdryGen(48, 3.0, 1.0, 5.0), 1);
    ASSERT_EQ(curved[0].Count(), 49);
    EXPECT_NEAR(curved[0][0].x, 0.0, 1e-12);
    EXPECT_NEAR(curved[0][0].y, 1.0, 1e-12);
}

// With r = 1 the slenderness equals a. At 20 a straight has 10 * 2 * 2 = 40 segments and so 41
// points, and the outline 2 * 40 + 2 * 10 + 1 = 101. The values 19.9 and 9.9 lie just under the
// two limits and pin them as inclusive.
TEST(BdryGenerators, StadiumStraightsDoubleWithItsSlenderness)
{
    struct Case {
        double a;
        int straightPoints;
        int total;
    };
    // Arcs of 10, straights of 10, doubled at a/r 10 and again at 20.
    const Case cases[] = {{20.0, 41, 101}, {19.9, 21, 61}, {9.9, 11, 41}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a);
        const auto outline = Outlines(ELongBdryGen(0, c.a, 1.0), 1)[0];
        EXPECT_EQ(outline.Count(), c.total);
        EXPECT_EQ(CountAt(outline, &Vec2D::y, 1.0), c.straightPoints);
        EXPECT_NEAR(outline[-1].x, outline[0].x, 1e-12);
        EXPECT_NEAR(outline[-1].y, outline[0].y, 1e-12);
    }
    EXPECT_EQ(Outlines(ELongBdryGen(0, 20.0, 1.0), 2)[0].Count(), 201);
}

TEST(BdryGenerators, LongShapeDoublesItsSidesForADeepShape)
{
    // b = a, r = b / 2: sides of 4, corners of 5, straights of 10.
    const auto outline = Outlines(LongBdryGen(0, 2.0, 2.0, 1.0), 1)[0];
    EXPECT_EQ(outline.Count(), 5 + 4 + 11 + 4 + 4 + 11);
    // A straight of 10 segments has 11 points and a side of 4 has 5, both ends counted.
    EXPECT_EQ(CountAt(outline, &Vec2D::y, 1.0), 11);
    EXPECT_EQ(CountAt(outline, &Vec2D::x, -1.0), 5);
    EXPECT_EQ(outline[-1].x, outline[0].x);
    EXPECT_EQ(outline[-1].y, outline[0].y);
}

// Order matters because the outlines carry no label: the first must start at the outer x of 3 and
// the second at the inner x of 1.
TEST(BdryGenerators, RingGivesTheOuterOutlineFirst)
{
    const auto outlines = Outlines(RingBdryGen(50, 3.0, 2.0, 1.0, 0.5), 2);
    ASSERT_EQ(outlines.Count(), 2);
    ASSERT_EQ(outlines[0].Count(), 101);
    EXPECT_EQ(outlines[0][0].x, 3.0);
    EXPECT_EQ(outlines[1][0].x, 1.0);
    for (const auto& outline : outlines) {
        EXPECT_EQ(outline[-1].x, outline[0].x);
        EXPECT_EQ(outline[-1].y, outline[0].y);
    }
}

using BdryRefine = FlawTesting::DialogTest;

// The dialog opens at level 2, so going back to 2 and not to 1 shows that reset remembers the
// opening level. Three refinements lead to level 5 with 5 * 50 + 1 = 251 points.
TEST_F(BdryRefine, ResetGoesBackToTheOpeningLevelAndRefineKeepsTheView)
{
    EllipseBdryGen ellipse(50, 2.0, 1.0);
    BdryRefineDialog dialog(window, 2, &ellipse);
    EXPECT_STREQ(dialog.getTitle().text(), "Bdry Refine");
    GuiTest::AnswerModal([&](FXWindow* modal) {
        ASSERT_EQ(modal, &dialog);
        EXPECT_TRUE(dialog.drawn);
        // One segment and one marker per point.
        EXPECT_EQ(FlawTesting::Vectors(*dialog.display, "bdry_refine"), 101);
        EXPECT_EQ(FlawTesting::Markers(*dialog.display, "bdry_refine"), 101);
        // The camera is saved before refining and compared exactly, so fitting the view again on a
        // redraw would show up.
        const Z3DView::Camera fitted = dialog.display->GetCamera();
        for (int k = 0; k < 3; ++k)
            Send(&dialog, BdryRefineDialog::ID_REFINE);
        EXPECT_EQ(dialog.refine_level, 5);
        EXPECT_EQ(FlawTesting::Vectors(*dialog.display, "bdry_refine"), 251);
        EXPECT_EQ(dialog.display->GetCamera().eye, fitted.eye);
        EXPECT_EQ(dialog.display->GetCamera().target, fitted.target);
        Send(&dialog, BdryRefineDialog::ID_RESET);
        EXPECT_EQ(dialog.refine_level, 2);
        EXPECT_EQ(FlawTesting::Vectors(*dialog.display, "bdry_refine"), 101);
        Send(&dialog, FXDialogBox::ID_ACCEPT);
    });
    EXPECT_TRUE(dialog.execute(PLACEMENT_CURSOR));
    EXPECT_EQ(dialog.refine_level, 2);
}

TEST_F(BdryRefine, DraftPanelTakesTheNestedLevelOnlyWhenAccepted)
{
    EllipseBdryGen ellipse(50, 2.0, 1.0);
    Z3DDialogBox box(window, "Draft Angle");
    auto* panel = new DraftAnglePanel(box.container, &box);
    // The box is not executed in this test, and execute is what would otherwise create its
    // windows, so that is done by hand before the panel opens a nested dialog.
    box.create();
    panel->SetValues(false, 12.0, 1, &ellipse);
    EXPECT_EQ(panel->draft_axis.value, 1);
    // The nested dialog is raised to level 2 and then cancelled, so the panel must stay at 1. The
    // second round starts from that 1, and two refinements with Accept give 3; a leaked level
    // would give 4.
    GuiTest::AnswerModal([](FXWindow* modal) {
        Send(modal, BdryRefineDialog::ID_REFINE);
        AnalysisTesting::Cancel(modal);
    });
    Send(panel, DraftAnglePanel::ID_REFINE_BOUNDARY);
    EXPECT_EQ(panel->refine_level, 1);
    GuiTest::AnswerModal([](FXWindow* modal) {
        Send(modal, BdryRefineDialog::ID_REFINE);
        Send(modal, BdryRefineDialog::ID_REFINE);
        Send(modal, FXDialogBox::ID_ACCEPT);
    });
    Send(panel, DraftAnglePanel::ID_REFINE_BOUNDARY);
    // The starting values differ from the expected ones, so GetValues has to write all three for
    // the checks to pass.
    bool shortAxis = true;
    double angle = 0.0;
    int level = 0;
    panel->GetValues(shortAxis, angle, level);
    EXPECT_FALSE(shortAxis);
    EXPECT_EQ(angle, 12.0);
    EXPECT_EQ(level, 3);
}

} // namespace
