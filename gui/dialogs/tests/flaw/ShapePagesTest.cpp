#include "gui/dialogs/flaw/ShapePages.h"

#include "gui/dialogs/flaw/FlawWizardData.h"
#include "gui/dialogs/tests/flaw/FlawTestSupport.h"
#include "gui/dialogs/tests/materials/NasgroTestSupport.h"
#include "gui/framework/ObsFields.h"

#include <functional>
#include <memory>
#include <string>

using namespace FX;
using FlawTesting::Texts;
using FlawTesting::Vectors;

namespace {

using PageMaker = std::function<FlawShapePanel*(FXComposite*, Z3DGlWizard*, Z3DView::DisplayManager*,
                                                FlawWizardData*)>;

// Wraps the constructor of a page class in a function, so that Host can build any page without
// being a template itself. The page is a child of the composite it is given, which deletes it.
template <class Page>
PageMaker Make()
{
    return [](FXComposite* parent, Z3DGlWizard* wizard, Z3DView::DisplayManager* display, FlawWizardData* data) {
        return new Page(parent, wizard, nullptr, display, data);
    };
}

/// A wizard of a type page, the shape page and the two orientation pages,
/// the way the flaw wizard links them.
class ShapePages : public FlawTesting::DialogTest {
protected:
    void TearDown() override
    {
        // Deleted here because its parent window belongs to the base fixture, while the record and
        // display it points to are members that live until later.
        delete wizard;
        wizard = nullptr;
        DialogTest::TearDown();
    }
    // Successor order matters: FlawOrient comes first and SymOrient second. With `selfSuccessor`
    // the page also names itself as a successor, as is done here for the two pages whose warning
    // can be answered by staying. Values a page reads while being built must be in the record
    // before this call.
    void Host(const PageMaker& make, const char* name, bool selfSuccessor)
    {
        wizard = new Z3DGlWizard(window, "Flaw Wizard", Z3DView::ViewState());
        auto* typePage = new Z3DWizardPanel(wizard->switcher);
        wizard->AddPanel(typePage, "CrackType", name);
        page = make(wizard->switcher, wizard, &display, &data);
        ZTools::List<ZTools::String> next{ZTools::String("FlawOrient"), ZTools::String("SymOrient")};
        if (selfSuccessor)
            next.Append(ZTools::String(name));
        wizard->AddPanel(page, name, next);
        orientPage = new Z3DWizardPanel(wizard->switcher);
        wizard->AddPanel(orientPage, "FlawOrient", "");
        wizard->AddPanel(new Z3DWizardPanel(wizard->switcher), "SymOrient", "");
    }
    /// Runs the wizard; `steps` runs inside it, on the shape page once its view was painted.
    void Run(const std::function<void()>& steps)
    {
        // The answer starts on the type page, so one Next brings up the shape page. Previews can
        // only be counted once its view is ready, hence the wait of up to 5000 before the steps
        // run.
        GuiTest::AnswerModal([&](FXWindow*) {
            Next();
            // A page never painted would leave the wizard open: cancel it all the same.
            if (GuiTest::PumpUntil([&] { return page->view_ready != 0; }, 5000))
                steps();
            else
                ADD_FAILURE() << "the shape page was not painted";
            // Also reached when an ASSERT ends the steps early, so that execute below returns.
            Cancel();
        });
        wizard->execute(PLACEMENT_CURSOR);
    }
    // The command goes straight to the wizard, not through a click on the button, so a test that
    // cares about the button's state asks NextEnabled.
    void Next() { wizard->handle(wizard->nextButton, FXSEL(SEL_COMMAND, Z3DWizard::ID_NEXT), nullptr); }
    void Back() { wizard->handle(wizard->backButton, FXSEL(SEL_COMMAND, Z3DWizard::ID_BACK), nullptr); }
    void Cancel() { wizard->handle(wizard, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr); }
    bool NextEnabled()
    {
        // FOX refreshes button states when idle. Sending the update message by hand, with the
        // button as sender, makes the state match the values just set.
        wizard->handle(wizard->nextButton, FXSEL(SEL_UPDATE, Z3DWizard::ID_NEXT), nullptr);
        return wizard->nextButton->isEnabled();
    }
    bool OnPage(Z3DWizardPanel* shown) { return wizard->CurrentPage() == shown->pageIndex; }
    /// Answers the next question box with Yes or No, keeping its caption.
    void Answer(bool yes, std::string* caption)
    {
        // The answer runs after this function has returned, so both arguments are captured by
        // value. The string behind `caption` belongs to the caller and must live until the box has
        // closed.
        GuiTest::AnswerModal([yes, caption](FXWindow* modal) {
            *caption = static_cast<FXTopWindow*>(modal)->getTitle().text();
            modal->handle(modal, FXSEL(SEL_COMMAND, yes ? FXMessageBox::ID_CLICKED_YES : FXMessageBox::ID_CLICKED_NO),
                          nullptr);
        });
    }
    // Walks the children of the matrix in order and keeps only the number fields, so labels
    // between them do not count.
    std::vector<std::string> FieldTexts()
    {
        std::vector<std::string> texts;
        for (FXWindow* child = page->parameterMatrix->getFirst(); child; child = child->getNext())
            if (auto* field = dynamic_cast<Z3DFloatFieldObs*>(child))
                texts.push_back(field->getText().text());
        return texts;
    }

    // The record and the displays outlive the wizard, as in the flaw wizard.
    FlawWizardData data;
    FlawTesting::RecordingDisplay display;
    Z3DGlWizard* wizard = nullptr;
    // Belongs to the wizard's switcher, like the orientation page; both dangle once the wizard is
    // deleted.
    FlawShapePanel* page = nullptr;
    Z3DWizardPanel* orientPage = nullptr;
};

TEST_F(ShapePages, FreshEllipsePageWaitsForItsValuesThenPreviewsTheOutline)
{
    Host(Make<EParamsPanel>(), "EParams", true);
    Run([&] {
        EXPECT_EQ(FieldTexts(), (std::vector<std::string>{"0", "0"}));
        EXPECT_FALSE(page->advanced_button->isEnabled());
        EXPECT_FALSE(NextEnabled());
        // The first paint shows only the unit axes.
        EXPECT_EQ(Vectors(display, "default"), 3);
        EXPECT_EQ(Texts(display, "default"), 3);
        EXPECT_EQ(data.bdry_refine_level, 1);

        // With a = 2 and b still 0 the page is incomplete; only the second value enables the
        // buttons and draws the outline.
        data.e_a.Set(2.0);
        EXPECT_FALSE(page->advanced_button->isEnabled());
        data.e_b.Set(1.0);
        EXPECT_TRUE(page->advanced_button->isEnabled());
        EXPECT_TRUE(NextEnabled());
        // Semi-axes twice apart: 100 outline points, closed.
        EXPECT_EQ(page->outline_base_count, 100);
        EXPECT_EQ(Vectors(display, "crack"), 100);
        EXPECT_EQ(Vectors(display, "crackaxis"), 3);
        // The size of the flaw is its larger semi-axis, here a = 2.
        EXPECT_EQ(data.flaw_size, 2.0);
        EXPECT_TRUE(data.show_local_axes.value);
    });
}

TEST_F(ShapePages, EllipseAspectWarningLetsTheUserStayOrGoOn)
{
    Host(Make<EParamsPanel>(), "EParams", true);
    Run([&] {
        // Just over ten times b, which raises the question; exactly ten times, tried further down,
        // does not.
        data.e_b.Set(1.0);
        data.e_a.Set(10.01);
        std::string caption;
        // Has to be armed before Next, because the question opens while Next is being handled.
        Answer(false, &caption);
        Next();
        EXPECT_EQ(caption, "Flaw Geometry Warning");
        EXPECT_TRUE(OnPage(page));
        // Next built the flaw before the question.
        EXPECT_TRUE(data.shape_flaw);

        // The same values again: answering Yes lets the page go on with them.
        Answer(true, &caption);
        Next();
        EXPECT_TRUE(OnPage(orientPage));

        Back();
        ASSERT_TRUE(OnPage(page));
        // No answer is armed here: at a ratio of exactly 10 the page must move on without asking.
        data.e_a.Set(10.0);
        Next();
        EXPECT_TRUE(OnPage(orientPage));
        ASSERT_TRUE(data.shape_flaw);
        EXPECT_EQ(data.shape_flaw->crackType, ZTools::FlawGeometry::EllipseCrackType);
    });
}

TEST_F(ShapePages, AcceptedBoundaryRefinementRedrawsTheOutlineDenser)
{
    Host(Make<EParamsPanel>(), "EParams", true);
    Run([&] {
        data.e_a.Set(2.0);
        data.e_b.Set(1.0);
        GuiTest::AnswerModal([](FXWindow* modal) {
            ASSERT_NE(dynamic_cast<BdryRefineDialog*>(modal), nullptr);
            // Two steps take the level from 1 to 3, and with 100 base points the outline then has
            // 3 times 100 = 300 segments.
            Send(modal, BdryRefineDialog::ID_REFINE);
            Send(modal, BdryRefineDialog::ID_REFINE);
            Send(modal, FXDialogBox::ID_ACCEPT);
        });
        Send(page, FlawShapePanel::ID_ADVANCED_GEOMETRY);
        EXPECT_EQ(data.bdry_refine_level, 3);
        EXPECT_EQ(Vectors(display, "crack"), 300);
        GuiTest::AnswerModal([](FXWindow* modal) {
            // The dialog raises the level once more and is cancelled. The record must stay at 3,
            // so the dialog may write its level back only when accepted.
            Send(modal, BdryRefineDialog::ID_REFINE);
            AnalysisTesting::Cancel(modal);
        });
        Send(page, FlawShapePanel::ID_ADVANCED_GEOMETRY);
        EXPECT_EQ(data.bdry_refine_level, 3);
    });
}

TEST_F(ShapePages, BackFromTheShapePageDeletesTheShapeFlaw)
{
    Host(Make<EParamsPanel>(), "EParams", true);
    Run([&] {
        data.e_a.Set(2.0);
        data.e_b.Set(1.0);
        Next();
        ASSERT_TRUE(OnPage(orientPage));
        ASSERT_TRUE(data.shape_flaw);
        // The first Back only returns to the shape page, which keeps its flaw; the second one
        // leaves that page backwards and drops it.
        Back();
        EXPECT_TRUE(data.shape_flaw);
        Back();
        EXPECT_FALSE(data.shape_flaw);
        // One Next returns to the shape page, the other leaves it forwards and builds the flaw
        // again from the semi-axes still in the record.
        Next();
        Next();
        EXPECT_TRUE(data.shape_flaw);
    });
}

TEST_F(ShapePages, SymmetryCrackGoesToTheSymmetricOrientation)
{
    // Set before Host, so that the page is built for this type of crack.
    data.crack_type.Set(FlawWizardData::ThroughShape);
    Host(Make<TParamsPanel>(), "TParams", false);
    Run([&] {
        // This flag alone makes Next choose the second successor, SymOrient, instead of
        // FlawOrient.
        data.symmetry_flag.Set(true);
        EXPECT_FALSE(NextEnabled());
        for (auto* value : {&data.t_a, &data.t_b, &data.t_c})
            value->Set(1.0);
        data.t_d.Set(4.0);
        EXPECT_TRUE(page->advanced_button->isEnabled());
        EXPECT_GT(Vectors(display, "crack"), 0);
        // The largest of the four values, t_d, gives the size.
        EXPECT_EQ(data.flaw_size, 4.0);
        Next();
        EXPECT_EQ(wizard->path[-1].panel, wizard->panels.Get(ZTools::String("SymOrient")).panel);
    });
}

TEST_F(ShapePages, CenterPreviewWaitsForAllSevenValuesAndThenStays)
{
    data.crack_type.Set(FlawWizardData::CenterShape);
    Host(Make<CParamsPanel>(), "CParams", false);
    Run([&] {
        // Six of the seven values are set and nothing is drawn; c_g brings both the preview and
        // the button.
        for (auto* value : {&data.c_a, &data.c_b, &data.c_c, &data.c_d, &data.c_e, &data.c_f})
            value->Set(1.0);
        EXPECT_FALSE(page->advanced_button->isEnabled());
        EXPECT_EQ(Vectors(display, "crack"), 0);
        data.c_g.Set(4.0);
        EXPECT_TRUE(page->advanced_button->isEnabled());
        const int drawn = Vectors(display, "crack");
        EXPECT_GT(drawn, 0);
        // An impossible value after a good preview leaves the old drawing and its button in place,
        // but it does block Next.
        data.c_a.Set(0.0);
        EXPECT_EQ(Vectors(display, "crack"), drawn);
        EXPECT_TRUE(page->advanced_button->isEnabled());
        EXPECT_FALSE(NextEnabled());
    });
}

TEST_F(ShapePages, CurvedEllipseDrawsBeyondItsCylinderButCannotGoOn)
{
    data.crack_type.Set(FlawWizardData::CurvedEllipseShape);
    Host(Make<CeParamsPanel>(), "CeParams", true);
    Run([&] {
        data.ce_b.Set(1.0);
        data.ce_r.Set(10.0);
        // With a radius of 10 this is 3.1 times the radius: it can be drawn but not accepted.
        data.ce_a.Set(31.0);
        EXPECT_GT(Vectors(display, "crack"), 0);
        EXPECT_FALSE(NextEnabled());
        // About twice the radius is complete, so Next is enabled, yet it still asks. The answer No
        // keeps the page.
        data.ce_a.Set(20.01);
        ASSERT_TRUE(NextEnabled());
        std::string caption;
        Answer(false, &caption);
        Next();
        EXPECT_EQ(caption, "Flaw Geometry Warning");
        EXPECT_TRUE(OnPage(page));
    });
}

// Judges completeness directly on the page, without running the wizard, so no preview is needed.
// Both fronts are on from the start.
TEST_F(ShapePages, RingCompletenessKeepsTheFrontsApart)
{
    Host(Make<RParamsPanel>(), "RParams", false);
    EXPECT_TRUE(data.r_outer_front.value);
    EXPECT_TRUE(data.r_inner_front.value);
    struct Case {
        double a, b, c, d;
        bool complete;
    };
    // The first two rows bracket the least width: 1.05 against an inner 1.0 passes and 1.02 does
    // not. In the third, 5.5 is exactly 5 times 1.1 and is already refused. The last row has a
    // zero value.
    const Case cases[] = {
        {1.05, 1.1, 1.0, 1.0, true},   // 5% wider than the inner front
        {1.02, 1.1, 1.0, 1.0, false},  // too thin
        {5.5, 1.1, 1.0, 1.0, false},   // a = 5 b
        {2.0, 2.0, 2.0, 1.0, false},   // inner front not inside
        {2.0, 2.0, 1.0, 0.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a);
        // The page passes through mixed states while the four values change, so it is asked only
        // after the last one.
        data.r_a.Set(c.a), data.r_b.Set(c.b), data.r_c.Set(c.c), data.r_d.Set(c.d);
        EXPECT_EQ(page->IsComplete(), c.complete);
    }
}

TEST_F(ShapePages, RingDrawsItsFrontsWide)
{
    Host(Make<RParamsPanel>(), "RParams", false);
    Run([&] {
        // The value set last completes the ring, so the outline is drawn with all four in place.
        data.r_c.Set(1.0), data.r_d.Set(1.0), data.r_b.Set(2.0);
        data.r_a.Set(2.0);
        ASSERT_EQ(Vectors(display, "crack"), 100);
        const auto& drawn = *display.FindGroup(ZTools::String("crack"))->vectors;
        // The 100 segments are split between the fronts: index 0 lies on the outer one and index
        // 50 on the inner one. An active front is drawn 2 wide, an inactive one 1 wide.
        EXPECT_EQ(drawn[0].width, 2.0F);
        data.r_outer_front.Set(false);
        // Looked up again, since switching the front draws the group anew.
        const auto& redrawn = *display.FindGroup(ZTools::String("crack"))->vectors;
        EXPECT_EQ(redrawn[0].width, 1.0F);
        EXPECT_EQ(redrawn[50].width, 2.0F);
    });
}

TEST_F(ShapePages, LongShapeWithTheRadiusOfItsDepthIsCompleteWithoutOutline)
{
    Host(Make<LParamsPanel>(), "LParams", false);
    Run([&] {
        // A radius equal to the depth l_b = 1 is a valid shape, so Next is allowed, but no outline
        // is made and only the axes appear. Callers must not take an empty outline for an
        // incomplete page.
        data.l_a.Set(10.0);
        data.l_b.Set(1.0);
        data.l_r.Set(1.0);
        EXPECT_TRUE(NextEnabled());
        EXPECT_EQ(page->outline.Count(), 0);
        EXPECT_EQ(Vectors(display, "crack"), 0);
        EXPECT_EQ(Vectors(display, "crackaxis"), 3);
        data.l_r.Set(0.5);
        EXPECT_GT(page->outline.Count(), 0);
        // No refinement was asked for, so the outline has just its base points.
        EXPECT_EQ(page->outline_base_count, page->outline.Count());
    });
}

TEST_F(ShapePages, EllipsoidNeedsThreePositiveSemiAxes)
{
    data.void_type.Set(FlawWizardData::EllipsoidShape);
    Host(Make<SParamsPanel>(), "SParams", false);
    // This page has no advanced button at all, so code shared by the shape pages has to allow for
    // null.
    EXPECT_EQ(page->advanced_button, nullptr);
    Run([&] {
        EXPECT_FALSE(NextEnabled());
        // A negative third semi-axis is refused by the completeness check although the preview
        // accepts it.
        data.s_a.Set(3.0), data.s_b.Set(2.0), data.s_c.Set(-1.0);
        EXPECT_FALSE(NextEnabled());
        // Drawn all the same: three ellipses of twenty segments.
        EXPECT_EQ(Vectors(display, "crack"), 60);
        data.s_c.Set(1.0);
        EXPECT_TRUE(NextEnabled());
        Next();
        ASSERT_TRUE(data.shape_flaw);
        EXPECT_EQ(data.shape_flaw->flawKind, ZTools::FlawGeometry::Void);
    });
}

} // namespace

namespace {

TEST_F(ShapePages, NotchPagesRefuseShapesTheirNotchCannotTake)
{
    struct Case {
        const char* name;
        std::function<void(FlawWizardData&)> values;
        bool complete;
    };
    // The two rows sit on either side of the limit with tl_b = 1: a corner radius of 1.0 is
    // allowed and 1.01 is not.
    const Case longCases[] = {
        {"corner radius equal to the depth", [](FlawWizardData& d) { d.tl_r.Set(1.0); }, true},
        {"corner radius beyond the depth", [](FlawWizardData& d) { d.tl_r.Set(1.01); }, false},
    };
    data.flaw_kind.Set(1);
    data.notch_type.Set(FlawWizardData::LongNotchShape);
    Host(Make<TLParamsPanel>(), "TLParams", false);
    Run([&] {
        EXPECT_FALSE(NextEnabled());
        EXPECT_FALSE(page->advanced_button->isEnabled());
        for (const Case& c : longCases) {
            SCOPED_TRACE(c.name);
            // Removes the preview of the previous case, which would otherwise be counted for this
            // one.
            display.ClearAll();
            data.tl_a.Set(4.0);
            data.tl_b.Set(1.0);
            data.tl_tip_radius.Set(0.1);
            // Comes last, so that the radius is judged against the depth already set.
            c.values(data);
            EXPECT_EQ(NextEnabled(), c.complete);
            if (c.complete) {
                EXPECT_GT(Vectors(display, "crack"), 0);
                EXPECT_EQ(data.template_params.TemplateType, ZTools::TemplateParams::NotchTemplate);
                // The tip radius is passed on to the template, which becomes a notch template.
                EXPECT_EQ(data.template_params.NotchRadius, 0.1);
            }
        }
        // The last case left a radius beyond the depth, which would keep Next from going on.
        data.tl_r.Set(0.5);
        Next();
        EXPECT_TRUE(OnPage(orientPage));
        ASSERT_TRUE(data.shape_flaw);
        EXPECT_EQ(data.shape_flaw->flawKind, ZTools::FlawGeometry::Notch);
    });
}

TEST_F(ShapePages, CurvedEllipseNotchTooLongForItsCylinderStillPreviews)
{
    data.flaw_kind.Set(1);
    data.notch_type.Set(FlawWizardData::CurvedEllipseNotchShape);
    Host(Make<TCeParamsPanel>(), "TCeParams", false);
    Run([&] {
        data.tce_r.Set(1.0);
        data.tce_b.Set(0.5);
        data.tce_tip_radius.Set(0.05);
        // With a radius of 1 the limit is three times the radius: 3.01 is refused but drawn, and
        // 3.0 is accepted.
        data.tce_a.Set(3.01);
        EXPECT_FALSE(NextEnabled());
        EXPECT_GT(Vectors(display, "crack"), 0);
        EXPECT_TRUE(page->advanced_button->isEnabled());
        data.tce_a.Set(3.0);
        EXPECT_TRUE(NextEnabled());
        // A half-height reaching the radius neither completes nor previews.
        display.ClearAll();
        data.tce_b.Set(1.0);
        EXPECT_FALSE(NextEnabled());
        // Zero can be expected only because the display was cleared; a preview drawn earlier may
        // stay when a shape turns invalid.
        EXPECT_EQ(Vectors(display, "crack"), 0);
    });
}

// The location follows from which semi-axis is the short one: 0.0 stands for a and 0.25 for b. The
// draft starts on the short axis, and the dialog can move it to the long one.
TEST_F(ShapePages, EllipseNotchDraftGoesOnTheChosenSemiAxis)
{
    data.flaw_kind.Set(1);
    data.notch_type.Set(FlawWizardData::EllipseNotchShape);
    Host(Make<TEParamsPanel>(), "TEParams", false);
    Run([&] {
        data.te_a.Set(1.0);
        data.te_b.Set(1.0);
        data.te_tip_radius.Set(0.1);
        // Equal semi-axes: b counts as the short one.
        EXPECT_EQ(data.template_params.NotchDraftLocation, 0.25);
        GuiTest::AnswerModal([](FXWindow* modal) {
            auto* panel = dynamic_cast<DraftAnglePanel*>(static_cast<Z3DDialogBox*>(modal)->Panel());
            ASSERT_NE(panel, nullptr);
            // Choice 1 is the long axis. With a = b = 1 and b counted as short, the long one is a,
            // so the location becomes 0.0.
            panel->draft_axis.Set(1);
            panel->draft_angle.Set(12.0);
            AnalysisTesting::Accept(static_cast<Z3DDialogBox*>(modal));
        });
        Send(page, FlawShapePanel::ID_ADVANCED_GEOMETRY);
        EXPECT_EQ(data.te_draft_location.value, 0.0);
        EXPECT_EQ(data.template_params.NotchDraftLocation, 0.0);
        EXPECT_EQ(data.template_params.NotchDraftAngle, 12.0);
        // The long one of unequal semi-axes.
        data.te_b.Set(2.0);
        // With b = 2 the long axis is now b. The choice of axis is kept and its location worked
        // out again, from 0.0 to 0.25.
        EXPECT_EQ(data.template_params.NotchDraftLocation, 0.25);
    });
}

} // namespace
