#include "gui/dialogs/growth/TemplateDisplayPanel.h"

#include "base/tests/WarningCapture.h"
#include "gui/dialogs/tests/growth/GrowthTesting.h"
#include "gui/dialogs/tests/growth/TwoFrontCrack.h"
#include "gui/framework/ObsCheckList.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewMakers.h"
#include "flaws/FlawGeometry.h"
#include "records/CrackGrowthData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using ZTools::List;
using ZTools::Trivex;
using growth_testing::TwoFrontCrack;
using growth_testing::WithRadii;

namespace {

// Answers the next `count` message boxes with OK, one after the other,
// keeping their captions.
void AnswerBoxes(int count, std::vector<std::string>& captions)
{
    if (count <= 0)
        return;
    GuiTest::AnswerModal([count, &captions](FX::FXWindow* modal) {
        captions.push_back(static_cast<FX::FXTopWindow*>(modal)->getTitle().text());
        AnswerBoxes(count - 1, captions);
        modal->handle(modal, FXSEL(FX::SEL_COMMAND, FX::FXMessageBox::ID_CLICKED_OK), nullptr);
    });
}

ZTools::TemplateParams Absolute(const std::vector<double>& radii)
{
    ZTools::TemplateParams params = WithRadii(radii);
    params.RadiusType = ZTools::TemplateParams::AbsoluteRadius;
    return params;
}

class TemplatePage : public growth_testing::ShownWizardFixture<Z3DGlWizard> {
protected:
    // A wizard with the page after a blank one, created (window creation
    // never shows a warning box); the tests enter the page themselves.
    TemplateDisplayPanel* Make(bool withFactors = false)
    {
        wizard = std::make_unique<Z3DGlWizard>(window, "Crack growth", Z3DView::ViewState());
        if (withFactors)
            wizard->Set(ZTools::String("crack_growth_factors"), {Z3DDataMixin::TYPE_OBS_CHECK_LIST, &factors});
        // The page comes second, as in the growth wizards: entering the
        // first page is part of the wizard's creation.
        wizard->AddPanel(new Z3DWizardPanel(wizard->switcher), "Disp", "Templ");
        page = new TemplateDisplayPanel(wizard->switcher, wizard.get(), &display, nullptr, nullptr, &crack.data,
                                        crack.fitter.get());
        wizard->AddPanel(page, "Templ", "");
        flaw.fronts.AppendDefault();
        flaw.fronts.AppendDefault();
        page->SetFlaw(&flaw);
        wizard->create();
        return page;
    }
    // The largest distance of a template line's end from the new front of
    // the front at height z (the grown line x = 2 + extension, z).
    double DrawnRadius(double z, double newX) const
    {
        const auto* group = display.FindGroup(ZTools::String("template"));
        double largest = 0.0;
        if (!group || !group->vectors)
            return largest;
        for (const auto& v : *group->vectors) {
            for (const Trivex& p : {v.start, v.end}) {
                if (std::abs(p.z - z) > 1.9)
                    continue;
                largest = std::max(largest, std::hypot(p.x - newX, p.z - z));
            }
        }
        return largest;
    }

    TwoFrontCrack crack;
    ZTools::FlawGeometry flaw;
    DisplayObject display;
    ZTools::ObsCheckList<double> factors;
    TemplateDisplayPanel* page = nullptr;
};

TEST_F(TemplatePage, PercentRadiusOfTheMeanIncrementIsDrawnOnEveryFront)
{
    Make();
    ASSERT_TRUE(page->active);
    // Both fronts lie well inside the box: only the end rings can warn.
    growth_testing::Message seen;
    growth_testing::AnswerMessage(&seen);
    page->OnEnter();
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(seen.caption, "Extrapolation warning");

    EXPECT_EQ(page->radius_type.value, ZTools::TemplateParams::RelativeRadius);
    EXPECT_DOUBLE_EQ(page->radius.value, 50.0);
    // One radius per front, the value on show.
    ASSERT_EQ(page->params.Radii.Count(), 2);
    EXPECT_NEAR(DrawnRadius(3.0, 3.0), 0.5, 1e-9);
    EXPECT_NEAR(DrawnRadius(7.0, 4.0), 1.0, 1e-9);
    EXPECT_TRUE(page->IsComplete());
}

TEST_F(TemplatePage, RadiusEditsFollowTheFrontOnShowUnlessAllFrontsAreSet)
{
    Make();
    page->SetTemplate(Msh3D::MeshParams(), Absolute({0.4, 0.6}), List<bool>());
    growth_testing::Message seen;
    growth_testing::AnswerMessage(&seen);
    page->OnEnter();
    ASSERT_TRUE(GuiTest::ModalAnswered());
    // Restored: the radius is kept, not proposed.
    EXPECT_DOUBLE_EQ(page->radius.value, 0.4);
    EXPECT_NEAR(DrawnRadius(7.0, 4.0), 0.6, 1e-9);

    page->front.Set(1);
    EXPECT_DOUBLE_EQ(page->radius.value, 0.6);
    page->radius.Set(0.3);   // the warning is not shown again
    EXPECT_EQ(std::vector<double>(page->params.Radii.begin(), page->params.Radii.end()),
              (std::vector<double>{0.4, 0.3}));
    EXPECT_NEAR(DrawnRadius(3.0, 3.0), 0.4, 1e-9);
    EXPECT_NEAR(DrawnRadius(7.0, 4.0), 0.3, 1e-9);

    page->all_fronts.Set(true);
    page->radius.Set(0.2);
    EXPECT_EQ(std::vector<double>(page->params.Radii.begin(), page->params.Radii.end()),
              (std::vector<double>{0.2, 0.2}));
    ZTools::TemplateParams out;
    page->GetParams(out);
    EXPECT_EQ(out.RadiusType, ZTools::TemplateParams::AbsoluteRadius);
    EXPECT_EQ(std::vector<double>(out.Radii.begin(), out.Radii.end()), (std::vector<double>{0.2, 0.2}));

    page->radius.Set(0.0);
    EXPECT_FALSE(page->IsComplete());
    EXPECT_TRUE(page->extrapolationWarned);
    EXPECT_FALSE(page->growthWarned);
}

TEST_F(TemplatePage, AFrontThatDoesNotGrowHasNoTemplateAndTinyRadiiAreRefused)
{
    factors.Append(1.0, true);
    factors.Append(0.0, false);
    Make(true);
    growth_testing::Message seen;
    growth_testing::AnswerMessage(&seen);
    page->OnEnter();
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_NEAR(DrawnRadius(3.0, 3.0), 0.5, 1e-9);
    EXPECT_EQ(DrawnRadius(7.0, 4.0), 0.0);

    // An absolute radius below 1/5000 of the mean increment is not drawn.
    ZTools::WarningCapture warnings;
    page->radius.Set(1e-5);
    page->radius_type.Set(ZTools::TemplateParams::AbsoluteRadius);
    EXPECT_EQ(DrawnRadius(3.0, 3.0), 0.0);
    EXPECT_TRUE(ZTools::FlawFrontFixtures::WarningLogged(warnings, "Not drawing template with radius"));
}

TEST_F(TemplatePage, ATemplateReachingTheModelSurfaceWarnsOnce)
{
    // The second front grows to x = 9.5: a radius of 1 reaches past x = 10.
    crack = TwoFrontCrack({1.0, 7.5});
    Make();
    page->SetTemplate(Msh3D::MeshParams(), Absolute({0.5, 1.0}), List<bool>());
    std::vector<std::string> captions;
    AnswerBoxes(2, captions);
    ZTools::WarningCapture warnings;
    page->OnEnter();
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(captions, (std::vector<std::string>{"Extrapolation warning", "Growth warning"}));
    EXPECT_TRUE(page->growthWarned);
    // Later rebuilds find the same and stay quiet.
    page->OnEnter();
    page->show_full_template.Set(false);
    EXPECT_EQ(captions.size(), 2u);
}

} // namespace

// The preview of a closed front (a penny crack's) is a ring without a gap:
// its tube ends on the point it started from.
TEST(TemplateLoop, AClosedFrontsPreviewEndsOnItsFirstPoint)
{
    using ZTools::List;
    using ZTools::Trivex;
    const List<Trivex> square{Trivex(1, 0, 0), Trivex(0, 1, 0), Trivex(-1, 0, 0), Trivex(0, -1, 0)};
    const List<Trivex> up{Trivex(0, 0, 1), Trivex(0, 0, 1), Trivex(0, 0, 1), Trivex(0, 0, 1)};
    const struct {
        const char* what;
        bool closed;
        Trivex last;
        int count;
    } cases[] = {
        {"closed, the last point short of the first", true, Trivex(0, -1, 0), 5},
        {"closed, the last point all but the first", true, Trivex(1, 1e-9, 0), 4},
        {"open", false, Trivex(0, -1, 0), 4},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        List<Trivex> centres = square;
        List<Trivex> normals = up;
        centres[-1] = row.last;
        CloseTemplateLoop(row.closed, centres, normals);
        ASSERT_EQ(centres.Count(), row.count);
        ASSERT_EQ(normals.Count(), row.count);
        if (row.closed)
            EXPECT_TRUE(centres[-1] == centres[0]);
        else
            EXPECT_TRUE(centres[-1] == row.last);
    }
}
