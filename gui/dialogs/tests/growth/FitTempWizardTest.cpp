/*
 * Checks what the fitting and template wizard shows for given values and what it hands back. Make
 * builds a wizard from the fixture's growth parameters and loads it with SetValues, a test then
 * changes the panel's observed values as a user would, and Read collects the result with
 * GetValues. Growth type and load schedule are read from params during Make, so a test changes
 * them first. Much of the checking concerns values with no widget of their own, which still have
 * to come back.
 */
#include "gui/dialogs/growth/FitTempWizard.h"

#include "base/NumberText.h"
#include "base/tests/WarningCapture.h"
#include "growth/loading/LoadEventKinds.h"
#include "gui/dialogs/tests/growth/GrowthTesting.h"
#include "gui/dialogs/tests/life/LifeTesting.h"
#include "gui/framework/NumericTables.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/view/ViewMakers.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace FX;
using ZTools::GrowthParams;
using ZTools::List;
using ZTools::TemplateParams;
using FitData = ZTools::FitFrontParams::FitData;
using growth_testing::WithRadii;

namespace {

// Builds two steps and puts the fronts in the second, so the first stays empty and the front count
// comes from the last step.
ZTools::CrackGrowthData Fronts(int count)
{
    ZTools::CrackGrowthData data;
    data.steps.Append(ZTools::CrackStep());
    data.steps.Append(ZTools::CrackStep());
    for (int i = 0; i < count; ++i)
        data.steps[1].fronts.Append(ZTools::CrackFront());
    return data;
}

// What GetValues hands back.
struct Out {
    List<FitData> fits;
    Msh3D::MeshParams mesh;
    TemplateParams templates;
    // The -1 here and in scaleNode matches no value the tests expect, so a field that GetValues
    // leaves alone shows up as a failure.
    int extensionType = -1;
    double scaleNode = -1.0;
    List<double> multipliers;
};

class FitTemp : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is checked
        // before the window is used.
        if (HasFatalFailure())
            return;
        RegisterViewMakers();
        Show();
        params = growth_records::CompleteSubcritical();
    }
    // A wizard on `fronts` fronts loaded with the entries and multipliers.
    FitTempPanel* Make(int fronts, const List<FitData>& fits, const List<double>& multipliers,
                       const TemplateParams& templates = WithRadii({0.5}), int extension = 0)
    {
        const ZTools::CrackGrowthData data = Fronts(fronts);
        // The assignment destroys the wizard of an earlier call, so a panel pointer from before
        // must be replaced by the one returned here.
        wizard = std::make_unique<FitTempWizard>(window, "Fitting & template parameters", &data);
        wizard->create();
        Msh3D::MeshParams mesh;
        mesh.SetDefaults();
        // The 0.25 is the scale node, the value OneFrontHasNoFrontChoiceAndNoFactorTable expects
        // back from Read.
        wizard->SetValues(params, fits, mesh, templates, extension, 0.25, multipliers);
        return wizard->panel;
    }
    Out Read()
    {
        Out out;
        wizard->GetValues(out.fits, out.mesh, out.templates, out.extensionType, out.scaleNode, out.multipliers);
        return out;
    }
    static std::vector<double> Values(const List<double>& list)
    {
        return std::vector<double>(list.begin(), list.end());
    }

    GrowthParams params;
    std::unique_ptr<FitTempWizard> wizard;
};

TEST_F(FitTemp, OneFrontHasNoFrontChoiceAndNoFactorTable)
{
    FitData loaded;
    loaded.autoAdjustFit = false;
    FitTempPanel* panel = Make(1, List<FitData>{loaded}, List<double>());
    EXPECT_EQ(panel->frontBox, nullptr);
    EXPECT_EQ(panel->grow_factor_table, nullptr);
    // The page always opens allowing fit adjustment.
    EXPECT_TRUE(panel->auto_adjust.value);
    Out out = Read();
    ASSERT_EQ(out.fits.Count(), 1);
    EXPECT_TRUE(out.fits[0].autoAdjustFit);
    EXPECT_EQ(Values(out.multipliers), (std::vector<double>{1.0}));
    EXPECT_EQ(out.scaleNode, 0.25);

    // With one front there is no table to show a factor, yet a loaded 2.5 must come back rather
    // than the 1.0 that an empty list gives.
    Make(1, List<FitData>{loaded}, List<double>{2.5});
    EXPECT_EQ(Values(Read().multipliers), (std::vector<double>{2.5}));
}

// At the wizard's default size, with one front and with several (the front
// choice and the factor table shown), no button is squeezed below its label.
TEST_F(FitTemp, EveryButtonShowsItsLabel)
{
    for (int fronts : {1, 3}) {
        SCOPED_TRACE(fronts);
        Make(fronts, List<FitData>(), List<double>(), WithRadii(std::vector<double>(fronts, 0.5)));
        // Button sizes come from the layout, so the wizard is shown before they are measured
        // against their labels.
        wizard->show(FX::PLACEMENT_OWNER);
        GuiTest::ExpectButtonsShowTheirLabels(wizard.get(), wizard->panel);
    }
}

TEST_F(FitTemp, FrontMultipliersBecomeGrowFlagsAndFactors)
{
    // One row follows a list of multipliers through the table: what is loaded, the factor and the
    // tick shown per front, and what Read returns.
    struct Case {
        const char* name;
        std::vector<double> loaded;
        std::vector<double> shown;
        std::vector<bool> grow;
        std::vector<double> returned;
    };
    // A multiplier above zero ticks its front; zero or less leaves it unticked with factor 0, so
    // -1.0 is shown and returned as 0. An empty list means 1 for each of the three fronts. With
    // four values for three fronts the table has three rows, but the unseen 4.0 is still returned.
    const Case cases[] = {
        {"none", {}, {1, 1, 1}, {true, true, true}, {1, 1, 1}},
        {"mixed", {0.5, 0.0, 2.0}, {0.5, 0, 2}, {true, false, true}, {0.5, 0, 2}},
        {"negative", {1.5, -1.0, 1.0}, {1.5, 0, 1}, {true, false, true}, {1.5, 0, 1}},
        {"four for three", {1.0, 2.0, 3.0, 4.0}, {1, 2, 3}, {true, true, true}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        List<double> multipliers;
        for (double m : c.loaded)
            multipliers.Append(m);
        FitTempPanel* panel = Make(3, List<FitData>(), multipliers);
        ASSERT_NE(panel->grow_factor_table, nullptr);
        Z3DChkFloatListCore* table = panel->grow_factor_table->core;
        ASSERT_EQ(table->getNumRows(), 3);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            // Row labels count from 1 while the rows themselves count from 0.
            EXPECT_EQ(std::string(table->getRowText(i).text()), std::to_string(i + 1));
            EXPECT_EQ(table->IsChecked(i), c.grow[i]);
            // Column 0 holds the tick and column 1 the factor as text, so the number is parsed
            // back from the cell.
            EXPECT_EQ(ZTools::LeadingDouble(table->getItemText(i, 1).text()), c.shown[i]);
        }
        EXPECT_STREQ(table->getColumnText(0).text(), "grow");
        EXPECT_STREQ(table->getCornerButton()->getText().text(), "front");
        EXPECT_FALSE(panel->grow_factor_table->selectAllButton->shown());
        EXPECT_EQ(Values(Read().multipliers), c.returned);
    }
}

TEST_F(FitTemp, AGrowingFrontOfFactorZeroIsLogged)
{
    FitTempPanel* panel = Make(3, List<FitData>(), List<double>{0.5, 0.0, 2.0});
    // Ticks the second front without touching its factor, which leaves a front that should grow by
    // 0.0. The values go out unchanged and the contradiction is just logged.
    panel->grow_factors.SetCheck(1, true);
    // The capture has to exist before Read, because the message is logged while the values are
    // collected.
    ZTools::WarningCapture warnings;
    EXPECT_EQ(Values(Read().multipliers), (std::vector<double>{0.5, 0.0, 2.0}));
    EXPECT_EQ(warnings.Messages(), (std::vector<std::string>{"WARNING Crack growth flag is true, but factor = 0.0"}));
}

TEST_F(FitTemp, FitEntriesStayTogetherUnlessTheyDiffer)
{
    FitData base;
    base.polyOrder = 2;
    // Three equal entries: "all", and a new order reaches every front.
    FitTempPanel* panel = Make(3, List<FitData>{base, base, base}, List<double>());
    EXPECT_EQ(panel->apply_to.value, 0);
    // In "all" mode one edit must replace the order 2 of the three entries with 4.
    panel->poly_order.Set(4);
    Out out = Read();
    ASSERT_EQ(out.fits.Count(), 3);
    for (const FitData& fit : out.fits)
        EXPECT_EQ(fit.polyOrder, 4);

    // Only the fit adjustment differs: still "all".
    FitData noAdjust = base;
    noAdjust.autoAdjustFit = false;
    panel = Make(3, List<FitData>{base, noAdjust, base}, List<double>());
    EXPECT_EQ(panel->apply_to.value, 0);

    // Retaining all nodes differs: each front on its own, handed back without it.
    FitData retain = base;
    retain.retainAllNodes = true;
    panel = Make(3, List<FitData>{base, retain, base}, List<double>());
    // Here 0 means one setting for all fronts and 1 means individual fronts.
    EXPECT_EQ(panel->apply_to.value, 1);
    out = Read();
    ASSERT_EQ(out.fits.Count(), 3);
    EXPECT_FALSE(out.fits[1].retainAllNodes);

    // Individual fronts: an edit stays with the front on show.
    panel->fit_front.Set(2);
    // Fronts count from 0, so the 5 belongs to the third front; the first must keep its loaded 2.
    panel->poly_order.Set(5);
    out = Read();
    EXPECT_EQ(out.fits[0].polyOrder, 2);
    EXPECT_EQ(out.fits[2].polyOrder, 5);
}

TEST_F(FitTemp, ExtensionTypesFollowTheGrowthTypeAndTheSchedule)
{
    // Quasi-static growth leaves distance as the one extension type that can be chosen.
    params.growthType = GrowthParams::QUASI_STATIC;
    FitTempPanel* panel = Make(1, List<FitData>(), List<double>());
    EXPECT_TRUE(panel->distanceButton->isEnabled());
    EXPECT_FALSE(panel->cyclesButton->isEnabled());
    EXPECT_FALSE(panel->timeButton->isEnabled());

    params.growthType = GrowthParams::SUBCRITICAL;
    auto holds = std::make_unique<ZTools::FatigueLoadSchedule>();
    // A schedule with nothing but a hold has time but no cycles, so the time button is enabled and
    // the cycles button is not.
    holds->AddEvent(std::make_unique<ZTools::HoldEvent>());
    params.loadSchedule = std::move(holds);
    panel = Make(1, List<FitData>(), List<double>(), WithRadii({0.5}), GrowthParams::TIME);
    EXPECT_FALSE(panel->cyclesButton->isEnabled());
    EXPECT_TRUE(panel->timeButton->isEnabled());
    EXPECT_TRUE(panel->timeButton->getCheck());

    // The cyclic schedule turns this round: cycles can be chosen and time cannot, though TIME is
    // still the loaded type.
    params.loadSchedule = growth_records::CyclicSchedule();
    panel = Make(1, List<FitData>(), List<double>(), WithRadii({0.5}), GrowthParams::TIME);
    EXPECT_TRUE(panel->cyclesButton->isEnabled());
    // A selected button that becomes disabled stays selected.
    EXPECT_FALSE(panel->timeButton->isEnabled());
    EXPECT_TRUE(panel->timeButton->getCheck());
}

TEST_F(FitTemp, TheScaleNodeIsEditableForDistanceOnlyAndOtherTypesPassThrough)
{
    struct Case {
        int type;
        bool scaleEnabled;
    };
    for (const Case& c : {Case{GrowthParams::DIST, true}, Case{GrowthParams::TIME, false},
                          Case{GrowthParams::PASSES, false}, Case{GrowthParams::USER, false}}) {
        SCOPED_TRACE(c.type);
        FitTempPanel* panel = Make(1, List<FitData>(), List<double>(), WithRadii({0.5}), c.type);
        // The scale node line is taken as the last enable group, with its field as the second
        // widget. A group added after it on the panel would make this test look at the wrong line.
        Z3DEnableGroupBase* group = panel->enableGroups[panel->enableGroups.Count() - 1].get();
        ASSERT_FALSE(group->widgets.Count() < 2);
        EXPECT_EQ(group->widgets[1]->isEnabled() != 0, c.scaleEnabled);
        const bool anyChecked =
            panel->distanceButton->getCheck() || panel->cyclesButton->getCheck() || panel->timeButton->getCheck();
        // DIST and TIME have a button, PASSES and USER have none. The comparison relies on the
        // order of the type codes, with the latter two above TIME.
        EXPECT_EQ(anyChecked, c.type <= GrowthParams::TIME);
        // PASSES and USER leave the three buttons unchecked, so the returned type must come from
        // the loaded value and not from the buttons.
        EXPECT_EQ(Read().extensionType, c.type);
    }
}

TEST_F(FitTemp, TemplateRadiiGoToAllFrontsOrTheFrontOnShow)
{
    FitTempPanel* panel = Make(3, List<FitData>(), List<double>(), WithRadii({0.5, 0.6, 0.7}));
    // Front 2 alone takes a typed radius.
    panel->front.Set(1);
    EXPECT_EQ(panel->radius.value, 0.6);
    panel->radius.Set(0.9);
    Out out = Read();
    EXPECT_EQ(Values(out.templates.Radii), (std::vector<double>{0.5, 0.9, 0.7}));
    // "Set all fronts" copies the shown radius to every front, and so do later edits.
    panel->all_fronts.Set(true);
    EXPECT_EQ(Values(Read().templates.Radii), (std::vector<double>{0.9, 0.9, 0.9}));
    panel->radius.Set(1.2);
    EXPECT_EQ(Values(Read().templates.Radii), (std::vector<double>{1.2, 1.2, 1.2}));
    // Turned off, an edit goes to the front on show only, and choosing a
    // front only shows its radius.
    panel->all_fronts.Set(false);
    panel->radius.Set(0.3);
    // The second front was on show when 0.3 was typed, so it lands in the middle entry. Moving to
    // the first front afterwards shows its 1.2 and must not carry the 0.3 along.
    panel->front.Set(0);
    EXPECT_EQ(Values(Read().templates.Radii), (std::vector<double>{1.2, 0.3, 1.2}));
}

} // namespace
