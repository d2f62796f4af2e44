/*
 * Checks the crack and notch template panels, mostly through their modal dialogs, with a crack
 * panel built by hand and a table of ring radii besides. A test fills a TemplateParams record and
 * hands it to OpenCrack or OpenNotch with a callback that inspects or edits the live panel, then
 * looks at what came back in the record. Both helpers press Accept after the callback and fall
 * back on Cancel, so their result tells whether the panel let the record through. Previews are
 * judged by the line segments in the display group "mesh".
 */
#include "gui/dialogs/analysis/TemplatePanels.h"

#include "gui/dialogs/tests/analysis/AnalysisDialogTesting.h"
#include "gui/dialogs/tests/materials/NasgroTestSupport.h"
#include "gui/framework/ObsButtons.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewMakers.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <set>
#include <string>

using namespace FX;
namespace adt = AnalysisTesting;
using ZTools::TemplateParams;
using ZTools::Trivex;

namespace {

class TemplatePanels : public adt::ShownWindowTest {
protected:
    void SetUp() override
    {
        adt::ShownWindowTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so its failure has
        // to be asked for here before the set-up goes on.
        if (HasFatalFailure())
            return;
        RegisterViewMakers();
    }
    // Opens the crack panel on the record; `look` sees it, then Accept or Cancel.
    bool OpenCrack(TemplateParams& params, const std::function<void(CrackTemplateConfigure*, Z3DDialogBox*)>& look)
    {
        // The answer has to be registered before the dialog runs: the call below blocks in its
        // modal loop until this callback closes the window.
        GuiTest::AnswerModal([&](FXWindow* modal) {
            auto* panel = adt::PanelOf<CrackTemplateConfigure>(modal);
            ASSERT_NE(panel, nullptr);
            look(panel, static_cast<Z3DDialogBox*>(modal));
            adt::Accept(static_cast<Z3DDialogBox*>(modal));
            // A disabled Accept leaves the dialog shown, and its modal loop would go on waiting.
            // Cancel ends it and turns the result to false, which is what the tests of refused
            // values expect.
            if (modal->shown())
                adt::Cancel(modal);
        });
        return RunCrackTemplateDialog(window, "Configure template", params, false);
    }
    // Works as OpenCrack does, but the notch radius also travels beside the record, which has a
    // NotchRadius of its own; the tests here give both the same value.
    bool OpenNotch(TemplateParams& params, double notchRadius,
                   const std::function<void(NotchTemplateConfigure*, Z3DDialogBox*)>& look)
    {
        GuiTest::AnswerModal([&](FXWindow* modal) {
            auto* panel = adt::PanelOf<NotchTemplateConfigure>(modal);
            ASSERT_NE(panel, nullptr);
            look(panel, static_cast<Z3DDialogBox*>(modal));
            adt::Accept(static_cast<Z3DDialogBox*>(modal));
            if (modal->shown())
                adt::Cancel(modal);
        });
        return RunNotchTemplateDialog(window, params, notchRadius, 0.0);
    }
};

// FOX derives its radio and check buttons from FXLabel, so one lookup by text serves options and
// plain captions alike. A text that is not found fails the test and counts as disabled.
bool Enabled(FXWindow* root, const char* text)
{
    auto* button = nasgro_test::FindLabelled<FXLabel>(root, text);
    EXPECT_NE(button, nullptr) << text;
    return button && button->isEnabled();
}

// Looks for a radio button first and a check button second, as the options tested here are of both
// kinds. Only a text that matches neither is reported as missing. The comparison with TRUE keeps
// an undetermined check box from counting as ticked.
bool Checked(FXWindow* root, const char* text)
{
    if (auto* radio = nasgro_test::FindLabelled<FXRadioButton>(root, text))
        return radio->getCheck() == TRUE;
    auto* check = nasgro_test::FindLabelled<FXCheckButton>(root, text);
    EXPECT_NE(check, nullptr) << text;
    return check && check->getCheck() == TRUE;
}

// These texts are the lookup keys for the options, so they must match the captions on the panels
// to the letter.
const char* const kBricks = "Brick (and wedge) elements (K's and J's)";
const char* const kTets = "Tetrahedral elements (J-integral only)";
const char* const kWedges = "Wedge elements at the crack front";
const char* const kCollapsed = "Collapsed brick elements at the crack front";
const char* const kQuarter = "Use quarter-point elements";
const char* const kBlunting = "Allow crack-front blunting";

const DisplayObject::Group* MeshGroup(Z3DGlDialogPanel* panel)
{
    auto* display = dynamic_cast<DisplayObject*>(panel->display);
    return display ? display->FindGroup("mesh") : nullptr;
}

// Gives 0 alike for a panel without a DisplayObject, a missing group and a group without vectors,
// so a test can read 0 as "nothing drawn" without looking at the group itself.
int SegmentCount(Z3DGlDialogPanel* panel)
{
    const DisplayObject::Group* group = MeshGroup(panel);
    return group && group->vectors ? group->vectors->Count() : 0;
}

} // namespace

// A tetrahedral record greys the brick options and comes back as
// tetrahedra with a constrained front and no quarter points; choosing bricks
// then leaves no front element, so Accept waits for one.
TEST_F(TemplatePanels, TetrahedralRecordGreysBrickOptions)
{
    TemplateParams params;
    // The record contradicts itself on purpose: tetrahedra with a free front and quarter points.
    // Accepting it untouched must bring all three front settings into line.
    params.TetElems = true;
    params.ConstrainedFront = false;
    params.UseQrtrPoints = true;
    EXPECT_TRUE(OpenCrack(params, [](CrackTemplateConfigure* panel, Z3DDialogBox* box) {
        EXPECT_TRUE(Checked(panel, kTets));
        EXPECT_FALSE(Checked(panel, kBricks));
        for (const char* text : {kWedges, kCollapsed, kQuarter, kBlunting}) {
            SCOPED_TRACE(text);
            EXPECT_FALSE(Enabled(panel, text));
        }
        EXPECT_TRUE(adt::AcceptEnabled(box));
    }));
    EXPECT_TRUE(params.TetElems);
    EXPECT_EQ(params.FrontElemType, TemplateParams::TetFront);
    EXPECT_TRUE(params.ConstrainedFront);
    EXPECT_FALSE(params.UseQrtrPoints);

    const TemplateParams before = params;
    EXPECT_FALSE(OpenCrack(params, [](CrackTemplateConfigure* panel, Z3DDialogBox* box) {
        // Switching to bricks chooses neither wedges nor collapsed bricks. The helper's Accept
        // therefore has no effect, Cancel follows, and OpenCrack returns false.
        panel->elementKind.Set(CrackTemplateConfigure::BrickElements);
        EXPECT_TRUE(Enabled(panel, kWedges));
        EXPECT_FALSE(Checked(panel, kWedges));
        EXPECT_FALSE(Checked(panel, kCollapsed));
        EXPECT_FALSE(adt::AcceptEnabled(box));
    }));
    // The panel stood on bricks when it was cancelled, so a record that still says tetrahedra
    // shows that edits reach it only through Accept.
    EXPECT_TRUE(params.TetElems);
    EXPECT_EQ(params.NumRings, before.NumRings);
}

// Collapsed bricks that may blunt open with blunting ticked and quarter
// points off and greyed; sharp again, quarter points come back. Wedges keep
// the record's front constraint whatever it is.
TEST_F(TemplatePanels, FrontElementOptionsFollowEachOther)
{
    TemplateParams params;
    params.FrontElemType = TemplateParams::CollapsedBrickFront;
    params.ConstrainedFront = false;
    params.UseQrtrPoints = true;
    EXPECT_TRUE(OpenCrack(params, [](CrackTemplateConfigure* panel, Z3DDialogBox*) {
        EXPECT_TRUE(Checked(panel, kCollapsed));
        EXPECT_TRUE(Checked(panel, kBlunting));
        EXPECT_TRUE(Enabled(panel, kBlunting));
        EXPECT_FALSE(Checked(panel, kQuarter));
        EXPECT_FALSE(Enabled(panel, kQuarter));
        // Blunting and quarter points exclude each other on collapsed bricks. Blunting has to go
        // first, since quarter points stay greyed until then; the accepted record then has a
        // constrained front, the opposite of what it opened with.
        panel->blunting.Set(false);
        EXPECT_TRUE(Enabled(panel, kQuarter));
        panel->quarterPoints.Set(true);
    }));
    EXPECT_EQ(params.FrontElemType, TemplateParams::CollapsedBrickFront);
    EXPECT_TRUE(params.ConstrainedFront);
    EXPECT_TRUE(params.UseQrtrPoints);

    for (bool constrained : {false, true}) {
        SCOPED_TRACE(constrained);
        TemplateParams wedges;
        wedges.FrontElemType = TemplateParams::WedgeFront;
        wedges.ConstrainedFront = constrained;
        EXPECT_TRUE(OpenCrack(wedges, [](CrackTemplateConfigure* panel, Z3DDialogBox*) {
            EXPECT_TRUE(Checked(panel, kWedges));
            EXPECT_FALSE(Enabled(panel, kBlunting));
            EXPECT_TRUE(Enabled(panel, kQuarter));
            // Chooses the element that is already set. Doing so must not reset the constraint,
            // which has no usable option on the panel while wedges are chosen and so has to be
            // carried through for both values.
            panel->frontElement.Set(CrackTemplateConfigure::WedgeFront);
        }));
        EXPECT_EQ(wedges.ConstrainedFront, constrained);
        EXPECT_EQ(wedges.FrontElemType, TemplateParams::WedgeFront);
    }
}

// The preview draws the rings at the radii the progression gives and one
// radial line per element boundary, leaving out the crack direction; only
// the ring count, element count and ratio redraw it.
TEST_F(TemplatePanels, CrackPreviewDrawsRingsAndRadialLines)
{
    DisplayObject display;
    Z3DView::ViewState state;
    // No modal loop runs here, so the panel can be fed directly. The box owns the panel as a child
    // window, and deleting the box at the end frees both while the display and view state they use
    // are still alive.
    auto* box = new Z3DDialogBox(window, "Configure template");
    auto* panel = new CrackTemplateConfigure(box->container, state, &display);
    TemplateParams params;
    params.NumRings = 3;
    params.NumCirc = 8;
    params.ProgRatio = 2.0;
    panel->SetParams(params, true);

    const DisplayObject::Group* group = MeshGroup(panel);
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(group->vectors);
    std::set<long> radii;
    int radial[2] = {0, 0};
    for (const DisplayObject::Vector& v : *group->vectors) {
        // Both ends of a segment lie on a ring or at the centre, so the set collects the distinct
        // radii. Three rings growing by 2 have widths 1 : 2 : 4, which sum to 7; times 7000 the
        // radii 1/7, 3/7 and 1 become 1000, 3000 and 7000, and rounding to whole numbers merges
        // values that differ only by floating-point noise.
        for (const Trivex& end : {v.start, v.end})
            radii.insert(std::lround(end.Length() * 7000.0));
        // A radial line is drawn as one segment per ring, and only its innermost segment starts at
        // the centre, so this counts lines and not segments.
        if (v.start.Length() == 0.0)
            ++radial[0];
    }
    EXPECT_EQ(radii, (std::set<long>{0, 1000, 3000, 7000}));
    // Half template: 8 radial lines, the last along +x.
    EXPECT_EQ(radial[0], 8);
    bool alongX = false;
    for (const DisplayObject::Vector& v : *group->vectors)
        alongX = alongX || (v.start.Length() == 0.0 && std::fabs(v.end.y) < 1e-12 && v.end.x > 0.0);
    EXPECT_TRUE(alongX);

    // With false the 8 elements go round the full circle: 8 boundaries less the one along the
    // crack leave 7 radial lines. The half template above has 9 boundaries for its 8 elements,
    // hence 8 lines.
    panel->SetParams(params, false);
    // SetParams has redrawn the preview, so the group is looked up again instead of trusting the
    // earlier pointer.
    group = MeshGroup(panel);
    for (const DisplayObject::Vector& v : *group->vectors)
        if (v.start.Length() == 0.0)
            ++radial[1];
    EXPECT_EQ(radial[1], 7);
    // Rings of 8 segments and radial lines of 3.
    EXPECT_EQ(SegmentCount(panel), 3 * 8 + 7 * 3);

    const DisplayObject::Group* crack = display.FindGroup("crack");
    ASSERT_TRUE(crack && crack->vectors && crack->vectors->Count() == 1);
    EXPECT_EQ((*crack->vectors)[0].width, 4.0F);
    EXPECT_EQ((*crack->vectors)[0].start, Trivex(-1, 0, 0));

    const Z3DView::Camera camera = panel->viewPanel->GetCamera();
    // The eye distance is 1.1 / 0.315 times the outer radius, which is 1 for the crack template;
    // the notch preview is held to the same rule with its own radius further down.
    EXPECT_NEAR(camera.eye.z, 1.1 / 0.315, 1e-12);
    EXPECT_NEAR(camera.nearDistance, 1.1 / 0.315 - 0.75, 1e-12);

    // Removing the group by hand makes a redraw visible: if the aspect ratio or the quarter points
    // rebuilt the mesh, the count would no longer be 0.
    display.DeleteGroup("mesh");
    panel->aspectRatio.Set(3.0);
    panel->quarterPoints.Set(false);
    EXPECT_EQ(SegmentCount(panel), 0);
    panel->ringCount.Set(0);
    EXPECT_EQ(SegmentCount(panel), 0);
    // One ring gives 8 ring segments and 7 radial segments, 15 in all. This also shows that the
    // preview recovers after a count of 0 rings, for which nothing was drawn.
    panel->ringCount.Set(1);
    EXPECT_EQ(SegmentCount(panel), 8 + 7);
    panel->elementCount.Set(0);
    EXPECT_EQ(SegmentCount(panel), 0);
    delete box;
}

// The radii start at the centre, so n rings give n + 1 values, and the widths are scaled to sum to
// 1. For 2 rings and ratio 0.5 the widths 1 and 0.5 sum to 1.5, which puts the first ring at 1 /
// 1.5 = 2/3. Zero or negative counts leave just the centre.
TEST(CrackTemplateRingRadii, GrowByTheRatioAndEndAtOne)
{
    struct Case {
        int rings;
        double ratio;
        std::vector<double> radii;
    };
    const Case cases[] = {
        {3, 2.0, {0.0, 1.0 / 7.0, 3.0 / 7.0, 1.0}},
        {4, 1.0, {0.0, 0.25, 0.5, 0.75, 1.0}},
        {2, 0.5, {0.0, 2.0 / 3.0, 1.0}},
        {0, 2.0, {0.0}},
        {-2, 1.0, {0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rings);
        const ZTools::List<double> radii = CrackTemplateConfigure::RingRadii(c.rings, c.ratio);
        // A fatal check, because the loop below indexes the expected radii by the count the
        // function returned.
        ASSERT_EQ(radii.Count(), int(c.radii.size()));
        for (int i = 0; i < radii.Count(); ++i)
            EXPECT_NEAR(radii[i], c.radii[i], 1e-15);
    }
}

// A record sized by radius and arc count opens with only that box's fields
// usable and comes back unchanged.
TEST_F(TemplatePanels, NotchRecordComesBackUnchanged)
{
    TemplateParams params;
    params.TemplateType = TemplateParams::NotchTemplate;
    params.NotchRadius = 0.1;
    params.NotchParamType = TemplateParams::RadiusAndNarc;
    params.NotchTotalRadius = 0.6;
    params.NotchNumOnArc = 12;
    params.NotchNumRings = 5;
    params.NotchElemAspect = 1.5;
    params.MaxAspect = 3.0;
    params.SimpleIntersect = true;
    const TemplateParams original = params;
    EXPECT_TRUE(OpenNotch(params, 0.1, [](NotchTemplateConfigure* panel, Z3DDialogBox* box) {
        auto* radiusBox = nasgro_test::FindLabelled<FXRadioButton>(panel, "Specify radius and elements on arc");
        ASSERT_NE(radiusBox, nullptr);
        EXPECT_EQ(radiusBox->getCheck(), TRUE);
        // The record and the panel have separate enums for the sizing choice: RadiusAndNarc in the
        // record must arrive as RadiusAndArc here and be turned back on Accept.
        EXPECT_EQ(panel->sizingMode.value, NotchTemplateConfigure::RadiusAndArc);
        auto* radiusLabel = nasgro_test::FindLabelled<FXLabel>(panel, "Requested outer template radius:");
        auto* ringsLabel = nasgro_test::FindLabelled<FXLabel>(panel, "Requested number of element rings:");
        ASSERT_TRUE(radiusLabel && ringsLabel);
        EXPECT_TRUE(radiusLabel->isEnabled());
        EXPECT_FALSE(ringsLabel->isEnabled());
        EXPECT_TRUE(adt::AcceptEnabled(box));
        EXPECT_STREQ(panel->actualArcCount->getText().text(), "12");
    }));
    // The numbers are compared exactly, so a trip through the panel's fields may not round them.
    // That includes the ring count, which this sizing mode does not ask for.
    EXPECT_EQ(params.NotchParamType, original.NotchParamType);
    EXPECT_EQ(params.NotchTotalRadius, original.NotchTotalRadius);
    EXPECT_EQ(params.NotchNumOnArc, original.NotchNumOnArc);
    EXPECT_EQ(params.NotchNumRings, original.NotchNumRings);
    EXPECT_EQ(params.NotchElemAspect, original.NotchElemAspect);
    EXPECT_EQ(params.MaxAspect, original.MaxAspect);
    EXPECT_EQ(params.NotchRadius, original.NotchRadius);
    EXPECT_TRUE(params.SimpleIntersect);
    EXPECT_FALSE(params.TetElems);
}

// Values at their limits are corrected where the section needs it: no rings
// become 4, an arc count below 4 is drawn as 4 but stored as typed, and a
// missing total radius is the one the rings and arc count give.
TEST_F(TemplatePanels, NotchLimitsAreCorrectedForTheSection)
{
    TemplateParams params;
    params.NotchRadius = 0.1;
    params.NotchParamType = TemplateParams::NringAndNarc;
    params.NotchTotalRadius = 0.0;
    params.NotchNumRings = 3;
    params.NotchNumOnArc = 16;
    // Ring growth q = (2 + s)/(2 - s) with s = pi / 16 for an aspect of 1.
    const double s = std::numbers::pi / 16.0;
    // With 16 elements on the arc s is about 0.196 and q about 1.218, so three rings take the
    // radius from 0.1 to about 0.181.
    const double computed = 0.1 * std::pow((2.0 + s) / (2.0 - s), 3);
    EXPECT_TRUE(OpenNotch(params, 0.1, [&](NotchTemplateConfigure* panel, Z3DDialogBox*) {
        // The digit in a field's name tells its sizing box: 0 for radius and arc count, 1 for
        // rings and arc count, 2 for rings and radius. The computed radius has to appear in both
        // boxes that hold one, although the record opens in box 1.
        EXPECT_NEAR(panel->radius0.value, computed, 1e-12);
        EXPECT_NEAR(panel->radius2.value, computed, 1e-12);

        // An edit to 0 rings is written back to the field as 4. A record that is loaded with 0
        // rings opens at 1 instead, as the end of this test shows.
        panel->rings1.Set(0);
        EXPECT_EQ(panel->rings1.value, 4);
        EXPECT_STREQ(panel->actualRings->getText().text(), "4");
        ASSERT_TRUE(panel->section);
        EXPECT_EQ(panel->section->ringCount, 4);
        EXPECT_EQ(panel->sectionMesh->layers.Count(), 4);

        panel->sizingMode.Set(NotchTemplateConfigure::RadiusAndArc);
        // Here the field keeps the 2 while the section is built with at least 4, so the requested
        // and the actual count differ; the actual one is read from the section.
        panel->arcCount0.Set(2);
        ASSERT_TRUE(panel->section);
        EXPECT_GE(panel->section->arcCount, 4);
        EXPECT_EQ(std::string(panel->actualArcCount->getText().text()), std::to_string(panel->section->arcCount));
        EXPECT_GT(SegmentCount(panel), 0);
    }));
    EXPECT_EQ(params.NotchParamType, TemplateParams::RadiusAndNarc);
    EXPECT_EQ(params.NotchNumOnArc, 2);
    // Still the radius worked out on opening from 3 rings and 16 elements: neither the later
    // change to 4 rings nor the arc count of 2 may alter it.
    EXPECT_NEAR(params.NotchTotalRadius, computed, 1e-12);

    // A record below the section's limits opens at them.
    TemplateParams low;
    low.NotchRadius = 0.1;
    low.NotchParamType = TemplateParams::NringAndNarc;
    low.NotchTotalRadius = 0.5;
    low.NotchNumOnArc = 2;
    low.NotchNumRings = 0;
    EXPECT_TRUE(OpenNotch(low, 0.1, [](NotchTemplateConfigure* panel, Z3DDialogBox*) {
        // On loading, the limits are applied to the fields themselves, in both boxes that hold the
        // value. The accepted record therefore stores 4 and 1, unlike an arc count of 2 set while
        // the panel is open.
        EXPECT_EQ(panel->arcCount0.value, 4);
        EXPECT_EQ(panel->arcCount1.value, 4);
        EXPECT_EQ(panel->rings1.value, 1);
        EXPECT_EQ(panel->rings2.value, 1);
    }));
    EXPECT_EQ(low.NotchNumOnArc, 4);
    EXPECT_EQ(low.NotchNumRings, 1);
}

// Values the section builder refuses draw nothing, show "--" and keep
// Accept disabled instead of ending the program; an unusable replacement
// radius is not written back over and over.
TEST_F(TemplatePanels, NotchWithoutSectionKeepsAcceptDisabled)
{
    TemplateParams params;
    // Ring growth multiplies the notch radius, so from 0 the radius meant to replace the missing
    // total is 0 again and there is still nothing to build.
    params.NotchRadius = 0.0;
    params.NotchParamType = TemplateParams::RadiusAndNarc;
    params.NotchTotalRadius = 0.0;
    const TemplateParams original = params;
    EXPECT_FALSE(OpenNotch(params, 0.0, [](NotchTemplateConfigure* panel, Z3DDialogBox* box) {
        EXPECT_FALSE(panel->section);
        EXPECT_EQ(SegmentCount(panel), 0);
        EXPECT_STREQ(panel->actualRadius->getText().text(), "--");
        EXPECT_STREQ(panel->actualRings->getText().text(), "--");
        EXPECT_FALSE(adt::AcceptEnabled(box));
        // A negative radius set on the open panel must be survived too, with the section still
        // empty.
        panel->radius0.Set(-1.0);
        EXPECT_FALSE(panel->section);
    }));
    EXPECT_EQ(params.NotchTotalRadius, original.NotchTotalRadius);

    // A notch radius and an outer radius not beyond it.
    params.NotchRadius = 0.2;
    params.NotchParamType = TemplateParams::NringAndRadius;
    params.NotchTotalRadius = 0.1;
    EXPECT_TRUE(OpenNotch(params, 0.2, [](NotchTemplateConfigure* panel, Z3DDialogBox* box) {
        EXPECT_FALSE(panel->section);
        EXPECT_FALSE(adt::AcceptEnabled(box));
        // One valid edit has to be enough to recover: the section is built, the mesh drawn and
        // Accept enabled. With 0.5 beyond the notch radius of 0.2, the helper's Accept goes
        // through and the new radius is stored.
        panel->radius2.Set(0.5);
        EXPECT_TRUE(panel->section);
        EXPECT_GT(SegmentCount(panel), 0);
        EXPECT_TRUE(adt::AcceptEnabled(box));
    }));
    EXPECT_EQ(params.NotchTotalRadius, 0.5);
}

// Shown and painted, both previews keep the camera that fits their section
// instead of framing the view anew.
TEST_F(TemplatePanels, PreviewsKeepTheirCameraWhenShown)
{
    TemplateParams crack;
    double eye = 0.0;
    OpenCrack(crack, [&](CrackTemplateConfigure* panel, Z3DDialogBox*) {
        // The camera is read only after the window has painted, because a first paint that framed
        // the view anew would move the eye. The value is copied out here, while the panel still
        // exists.
        GuiTest::Settle();
        EXPECT_TRUE(panel->painted);
        eye = panel->viewPanel->GetCamera().eye.z;
    });
    EXPECT_NEAR(eye, 1.1 / 0.315, 1e-12);

    TemplateParams notch;
    notch.NotchRadius = 0.1;
    notch.NotchParamType = TemplateParams::NringAndRadius;
    notch.NotchTotalRadius = 0.4;
    double radius = 0.0;
    OpenNotch(notch, 0.1, [&](NotchTemplateConfigure* panel, Z3DDialogBox*) {
        GuiTest::Settle();
        ASSERT_TRUE(panel->section);
        radius = panel->section->totalRadius;
        eye = panel->viewPanel->GetCamera().eye.z;
    });
    // The camera is held to the radius of the section as built, not to the 0.4 requested. This
    // check also fails if the callback never got that far, as radius would still be 0.
    EXPECT_GT(radius, 0.1);
    EXPECT_NEAR(eye, 1.1 * radius / 0.315, 1e-12);
}
