/*
 * Checks the template radius group on a small host page and the two modal dialogs that edit
 * template and meshing records. Parameters go in through SetParams, the tests then change the
 * observable front, radius and switches, and GetParams shows what has been stored. The host
 * forwards each change to the mixin, which keeps one radius per front and shows that of the chosen
 * front. The dialog tests queue their answer before the call, which returns only after the box is
 * closed.
 */
#include "gui/dialogs/growth/TemplateOptions.h"

#include "gui/dialogs/analysis/TemplatePanels.h"
#include "gui/dialogs/tests/growth/GrowthTesting.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/Wizard.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/view/ViewMakers.h"
#include "mesher/frontend/MeshParams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace FX;
using ZTools::TemplateParams;

namespace {

// A page that hosts the template group as the growth pages do.
class TemplateHostPage : public Z3DWizardPanel,
                         public TemplateOptionsMixin,
                         public ZTools::IntObserver,
                         public ZTools::DoubleObserver,
                         public ZTools::BoolObserver {
public:
    TemplateHostPage(FXComposite* parent, bool full) : Z3DWizardPanel(parent)
    {
        // The values are observed only after the group is built, so building it triggers no change
        // handling.
        BuildTemplateGroup(this, this, nullptr, full);
        // Each value reports to the observer base of its own type, and the three OnChange
        // overloads pass on just the id; the new value is read from the member. The radius type is
        // not observed here.
        front.AddObserver(static_cast<ZTools::IntObserver*>(this), FRONT_ID);
        radius.AddObserver(static_cast<ZTools::DoubleObserver*>(this), RADIUS_ID);
        all_fronts.AddObserver(static_cast<ZTools::BoolObserver*>(this), ALL_FRONTS_ID);
    }
    ~TemplateHostPage() override
    {
        // Bases are destroyed in reverse order, so the mixin with its values would be gone before
        // the panel base deletes the child widgets. Groups and children are therefore released
        // here, while those values still exist.
        front_group.reset();
        enableGroups.Clear();
        DeleteChildren(this);
    }
    void OnChange(int, int id) override { FollowTemplateChange(id); }
    void OnChange(double, int id) override { FollowTemplateChange(id); }
    void OnChange(bool, int id) override { FollowTemplateChange(id); }
};

class TemplateGroup : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        RegisterViewMakers();
        // A child of the fixture's window, which deletes it; no test does so. It is built without
        // the full template button.
        page = new TemplateHostPage(window, false);
        Show();
    }
    static TemplateParams WithRadii(const std::vector<double>& radii) { return growth_testing::WithRadii(radii); }
    std::vector<double> Radii()
    {
        // Reads the radii through GetParams, as a caller would get them.
        TemplateParams out;
        page->GetParams(out);
        return std::vector<double>(out.Radii.begin(), out.Radii.end());
    }
    TemplateHostPage* page = nullptr;
};

TEST_F(TemplateGroup, OneRadiusLeavesTheFrontChooserOff)
{
    EXPECT_EQ(page->fullTemplateButton, nullptr);
    page->SetParams(WithRadii({0.5}));
    EXPECT_FALSE(page->front_list->isEnabled());
    page->SetParams(WithRadii({0.5, 0.7}));
    EXPECT_TRUE(page->front_list->isEnabled());
}

TEST_F(TemplateGroup, EachFrontTakesItsRadiusUnlessSetAll)
{
    page->SetParams(WithRadii({0.5, 0.7, 0.9}));
    EXPECT_EQ(page->radius.value, 0.5);
    page->front.Set(1);
    EXPECT_EQ(page->radius.value, 0.7);
    page->radius.Set(0.25);   // typed
    EXPECT_EQ(Radii(), (std::vector<double>{0.5, 0.25, 0.9}));

    // Turning the switch on is enough: the 0.25 on show is copied to the other two fronts before
    // any new radius is typed.
    page->all_fronts.Set(true);
    EXPECT_EQ(Radii(), (std::vector<double>{0.25, 0.25, 0.25}));
    page->radius.Set(0.125);
    EXPECT_EQ(Radii(), (std::vector<double>{0.125, 0.125, 0.125}));

    // The unit changes, the numbers stay.
    page->radius_type.Set(1);
    // The 0.125 that was a length is now a percentage; nothing is converted.
    TemplateParams out;
    page->GetParams(out);
    EXPECT_EQ(out.RadiusType, TemplateParams::RelativeRadius);
    EXPECT_EQ(out.Radii[0], 0.125);
}

TEST_F(TemplateGroup, TwentyRadiiListTwentyFrontsInFifteenRows)
{
    std::vector<double> radii(20, 1.0);
    page->SetParams(WithRadii(radii));
    ASSERT_EQ(page->front_list->getNumItems(), 20);
    // Fronts are listed from 1 while the front value counts from 0, so item 19 reads "20".
    EXPECT_EQ(std::string(page->front_list->getItemText(0).text()), "1");
    EXPECT_EQ(std::string(page->front_list->getItemText(19).text()), "20");
    EXPECT_EQ(page->front_list->getNumVisible(), 15);
}

TEST_F(TemplateGroup, NoRadiiShowRadiusZeroOnOneFront)
{
    // Starts from a radius other than zero, so the zero below must come from SetParams.
    page->radius.Set(3.0);
    page->SetParams(WithRadii({}));
    EXPECT_EQ(page->radius.value, 0.0);
    ASSERT_EQ(page->front_list->getNumItems(), 1);
    EXPECT_EQ(std::string(page->front_list->getItemText(0).text()), "1");
    // The zero and the single list entry are display only: no radius is added to the record.
    EXPECT_TRUE(Radii().empty());
}

TEST_F(TemplateGroup, ConfigureTemplateCancelledOrAcceptedKeepsTheRadii)
{
    TemplateParams params = WithRadii({0.5, 0.7});
    params.NumRings = 3;
    // Both rounds share one record, so the cancelled round has to come first and leave 3 rings for
    // the accepted one to change.
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        GuiTest::AnswerModal([accept](FXWindow* modal) {
            auto* dialog = static_cast<Z3DDialogBox*>(modal);
            EXPECT_EQ(std::string(dialog->getTitle().text()), "Configure template");
            auto* panel = dynamic_cast<CrackTemplateConfigure*>(dialog->Panel());
            ASSERT_NE(panel, nullptr);
            panel->ringCount.Set(5);
            // Emptying the radii on the panel's side shows that an accepted dialog passes on its
            // other settings, here 5 rings, but leaves the caller's two radii alone.
            panel->GetParams().Radii.Clear();
            if (accept)
                dialog->handle(dialog->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
            else
                dialog->handle(dialog->cancelButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_CANCEL), nullptr);
        });
        EXPECT_EQ(ConfigureTemplate(window, params), accept);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(params.NumRings, accept ? 5 : 3);
        EXPECT_EQ(params.Radii.Count(), 2);
    }
}

TEST_F(TemplateGroup, MeshingParametersCancelledKeepsTheRecord)
{
    Msh3D::MeshParams mesh;
    // A copy to compare the whole record with after the dialog is cancelled.
    const Msh3D::MeshParams before = mesh;
    GuiTest::AnswerModal([](FXWindow* modal) {
        auto* dialog = static_cast<Z3DDialogBox*>(modal);
        EXPECT_EQ(std::string(dialog->getTitle().text()), "Meshing parameters");
        dialog->handle(dialog->cancelButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_CANCEL), nullptr);
    });
    EXPECT_FALSE(EditMeshParams(window, mesh));
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_TRUE(mesh == before);
}

} // namespace
