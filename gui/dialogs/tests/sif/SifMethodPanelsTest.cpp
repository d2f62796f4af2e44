// The SIF method panels: which methods a front template leaves, the
// "Advanced" buttons that follow the method, and the advanced dialog that
// changes the parameters only when accepted.
#include "gui/dialogs/sif/SifMethodPanels.h"

#include "gui/framework/testing/GuiTest.h"
#include "mesher/frontend/TemplateParams.h"

using namespace FX;
using ZTools::SifCompParams;
using ZTools::TemplateParams;

namespace {

class SifMethodPanels : public GuiTest::GuiFixture {
protected:
    // The window owns the panel and deletes it with its other children, so tests need not free it.
    SifsPanel* MakePanel()
    {
        auto* panel = new SifsPanel(window);
        Show();
        return panel;
    }
    // Lists the buttons in method order: 0 is the M-integral, 1 displacement correlation and 2
    // VCCT, as the table of front templates below shows.
    static std::vector<bool> MethodsEnabled(const SifsPanel* panel)
    {
        std::vector<bool> enabled;
        for (FXRadioButton* button : panel->methodButtons)
            enabled.push_back(button->isEnabled() != 0);
        return enabled;
    }
    // The first button belongs to method 0 and the second to method 2; method 1 has none.
    static std::vector<bool> AdvancedEnabled(const SifsPanel* panel)
    {
        return {panel->advancedButtons[0]->isEnabled() != 0, panel->advancedButtons[1]->isEnabled() != 0};
    }
};

// Setting the observed value is enough to switch the buttons, with no click or repaint in between.
TEST_F(SifMethodPanels, TheAdvancedButtonsFollowTheMethod)
{
    SifsPanel* panel = MakePanel();
    EXPECT_EQ(panel->sif_method.value, 0);
    EXPECT_EQ(panel->methodButtons[0]->getCheck(), TRUE);
    EXPECT_EQ(AdvancedEnabled(panel), (std::vector<bool>{true, false}));
    panel->sif_method.Set(2);
    EXPECT_EQ(AdvancedEnabled(panel), (std::vector<bool>{false, true}));
    panel->sif_method.Set(1);
    EXPECT_EQ(AdvancedEnabled(panel), (std::vector<bool>{false, false}));
}

TEST_F(SifMethodPanels, TheFrontTemplateRulesOutMethods)
{
    // A method that the template rules out is not always replaced. The collapsed brick disables
    // the VCCT button but leaves a given VCCT selected and returns it, while the tet front turns a
    // given M-integral into method 1, the one it leaves enabled.
    const struct {
        const char* name;
        int frontType;
        int givenMethod;
        int shownMethod;
        std::vector<bool> methods;
    } cases[] = {
        {"wedge", TemplateParams::WedgeFront, SifCompParams::VCCT, 2, {true, true, true}},
        {"collapsed brick keeps a chosen VCCT", TemplateParams::CollapsedBrickFront, SifCompParams::VCCT, 2,
         {true, true, false}},
        {"tet: displacement correlation only", TemplateParams::TetFront, SifCompParams::M_INTEGRAL, 1,
         {false, true, false}},
    };
    Show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* panel = new SifsPanel(window);
        // The window is already shown, so a panel added afterwards has to be created explicitly
        // before it is used.
        panel->create();
        SifCompParams params;
        params.method = c.givenMethod;
        // The method buttons do not show this field. It is set to see that the panel keeps the
        // loaded record and writes it back whole into a different one.
        params.largeRotations = true;
        TemplateParams templates;
        templates.FrontElemType = c.frontType;
        panel->SetParams(params, templates);
        EXPECT_EQ(panel->sif_method.value, c.shownMethod);
        EXPECT_EQ(MethodsEnabled(panel), c.methods);
        EXPECT_EQ(panel->methodButtons[c.shownMethod]->getCheck(), TRUE);
        SifCompParams out;
        panel->GetParams(out);
        EXPECT_EQ(out.method, c.shownMethod);
        EXPECT_TRUE(out.largeRotations) << "the other fields pass through";
        if (c.frontType == TemplateParams::TetFront) {
            EXPECT_EQ(AdvancedEnabled(panel), (std::vector<bool>{false, false}));
        }
        // Removes the panel from the shared window so that the rows do not pile up in it.
        delete panel;
    }
}

TEST_F(SifMethodPanels, TheAdvancedDialogChangesTheParametersOnlyWhenAccepted)
{
    SifsPanel* panel = MakePanel();
    SifCompParams params;
    params.refTemperature = 20.0;
    panel->SetParams(params, TemplateParams());

    // Cancelling comes first because both rounds share one panel. After an accepted round the
    // panel would hold 70.0 and the two flags, and the cancelled round could no longer expect 20.0
    // and false.
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "accepted" : "cancelled");
        // The three flags start opposite to what is expected, so an answer that did not run cannot
        // pass for a correct one.
        bool thermalShown = false;
        bool temperatureEnabledBefore = true;
        bool temperatureEnabledAfter = false;
        // The answer has to be in place before the button is pressed, since the command opens a
        // modal dialog and does not return until that is closed.
        GuiTest::AnswerModal([&, accept](FXWindow* modal) {
            auto* box = static_cast<Z3DDialogBox*>(modal);
            EXPECT_STREQ(box->getTitle().text(), "Advanced Parameters");
            auto* advanced = dynamic_cast<SifsAdvancedPanel*>(box->Panel());
            ASSERT_NE(advanced, nullptr);
            thermalShown = advanced->thermalButton != nullptr;
            temperatureEnabledBefore = advanced->temperatureField->isEnabled() != 0;
            // Including the thermal terms enables the temperature field immediately, within the
            // open dialog. The fields are read before and after this line to catch the change.
            advanced->include_thermal.Set(true);
            temperatureEnabledAfter = advanced->temperatureField->isEnabled() != 0;
            advanced->reference_temperature.Set(70.0);
            advanced->large_rotations.Set(true);
            const FXSelector button = accept ? FXSelector(Z3DDialogBox::ID_PANEL_ACCEPT) : FXSelector(FXDialogBox::ID_CANCEL);
            modal->handle(nullptr, FXSEL(SEL_COMMAND, button), nullptr);
        });
        // Both "Advanced" buttons send the same command, so the test passes the matching button as
        // the sender and calls the handler directly.
        panel->handle(panel->advancedButtons[0], FXSEL(SEL_COMMAND, SifsPanel::ID_ADVANCED), nullptr);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_TRUE(thermalShown);
        EXPECT_FALSE(temperatureEnabledBefore);
        EXPECT_TRUE(temperatureEnabledAfter);
        SifCompParams out;
        panel->GetParams(out);
        EXPECT_EQ(out.thermalTerms, accept);
        // With cancel the loaded 20.0 must survive even though the dialog's own value was already
        // set to 70.0, so the dialog has to work on its own values until accepted.
        EXPECT_EQ(out.refTemperature, accept ? 70.0 : 20.0);
        EXPECT_EQ(out.largeRotations, accept);
    }

    // For VCCT only the large rotations are offered.
    panel->sif_method.Set(2);
    // Starts true so that the false expected below must come from the dialog's answer.
    bool thermalShown = true;
    GuiTest::AnswerModal([&thermalShown](FXWindow* modal) {
        auto* advanced = dynamic_cast<SifsAdvancedPanel*>(static_cast<Z3DDialogBox*>(modal)->Panel());
        thermalShown = advanced && advanced->thermalButton != nullptr;
        modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    panel->handle(panel->advancedButtons[1], FXSEL(SEL_COMMAND, SifsPanel::ID_ADVANCED), nullptr);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_FALSE(thermalShown);
}

// The finite strains choice depends on the stress source: it is disabled for source 0 and becomes
// available with source 1.
TEST_F(SifMethodPanels, ANewJStressesPanelStartsOnLinearElasticWithoutFiniteStrains)
{
    auto* panel = new JStressesPanel(window);
    Show();
    EXPECT_EQ(panel->stress_source.value, 0);
    EXPECT_FALSE(panel->finite_strains.value);
    EXPECT_FALSE(panel->finiteButton->isEnabled());
    panel->stress_source.Set(1);
    EXPECT_TRUE(panel->finiteButton->isEnabled());
}

} // namespace
