#include "gui/dialogs/fretting/FrettingNucleationWizard.h"

#include "core/CoreRecords.h"
#include "femodel/FemResults.h"
#include "growth/fretting/FretContactData.h"
#include "growth/Basis.h"
#include "growth/fretting/FrettingNucleationLife.h"
#include "gui/dialogs/fretting/NucleationCriterionPanels.h"
#include "gui/dialogs/fretting/NucleationPages.h"
#include "gui/dialogs/fretting/SurfResidualPages.h"
#include "gui/dialogs/tests/flaw/FlawTestSupport.h"
#include "gui/dialogs/tests/model/BrickModels.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewMakers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace FX;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

namespace nucleation_wizard_test {

// Every label text under a window, depth first.
void CollectLabelTexts(FXWindow* window, std::vector<std::string>& texts)
{
    for (FXWindow* child = window->getFirst(); child; child = child->getNext()) {
        if (auto* label = dynamic_cast<FXLabel*>(child))
            texts.push_back(label->getText().text());
        CollectLabelTexts(child, texts);
    }
}

class NucleationWizard : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiTest::GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        Show();
        RegisterViewMakers();
        BrickModels::TwoBricks(model, 0.0);
        state.modelFileName = String("pad.inp");
        state.contactData = std::make_unique<ZTools::FretContactData>();
        state.contactData->contactSurface = String("CONTACT_SURFACE_TOP");
        state.contactData->targetSurface = String("PAD_BOTTOM12");
        state.contactData->minNodeSpacing = 0.4;
        state.resultIds = List<ZTools::Pair<int, int>>{{1, -1}, {2, -1}};
        state.firstId = {1, -1};
        state.lastId = {2, -1};
    }
    /// Nodal stress and strain, so that every criterion can be chosen.
    void WithStressAndStrain()
    {
        results.AddType(ZTools::FemResults::Stress, 0);
        results.AddType(ZTools::FemResults::TotalStrain, 0);
    }
    std::unique_ptr<FrettingNucleationWizard> Make()
    {
        return std::make_unique<FrettingNucleationWizard>(window, "Fretting nucleation", Z3DView::ViewState(),
                                                          display, nullptr, &model, &results, nullptr, &state);
    }
    /// Runs the steps inside the wizard's modal loop, then cancels it.
    static void Run(FrettingNucleationWizard& wizard, const std::function<void()>& steps)
    {
        GuiTest::AnswerModal([&wizard, steps](FXWindow*) {
            steps();
            wizard.handle(&wizard, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        });
        wizard.execute(PLACEMENT_CURSOR);
    }
    static void Next(FrettingNucleationWizard& wizard)
    {
        wizard.handle(wizard.nextButton, FXSEL(SEL_COMMAND, Z3DWizard::ID_NEXT), nullptr);
    }
    static void Back(FrettingNucleationWizard& wizard)
    {
        wizard.handle(wizard.backButton, FXSEL(SEL_COMMAND, Z3DWizard::ID_BACK), nullptr);
    }
    static std::vector<std::string> Path(const FrettingNucleationWizard& wizard)
    {
        std::vector<std::string> names;
        for (const auto& item : wizard.path)
            for (auto entry : wizard.panels)
                if (entry.value.panel == item.panel)
                    names.push_back(entry.key.CStr());
        return names;
    }
    /// Ruiz-Chen (the results hold no stress) through the averaging-length
    /// page to the contour page, waiting for its first paint.
    static bool ToContour(FrettingNucleationWizard& wizard)
    {
        for (int step = 0; step < 3; ++step)
            Next(wizard);
        return Shown(wizard.contourPanel);
    }
    /// Waits for the page's first paint while it is current.
    static bool Shown(NucleationViewPanel* page)
    {
        return GuiTest::PumpUntil([page] { return page->shown; }, 5000);
    }

    ZTools::FemModel model;
    ZTools::FemResults results;
    DisplayObject display;
    ZCore::FrettingState state;
};

TEST_F(NucleationWizard, ResultsDecideTheCriteriaOnOffer)
{
    struct Case {
        bool stress;
        bool strain;
        int chosen;
        std::vector<bool> enabled;
    };
    const Case cases[] = {
        {false, false, 3, {false, false, false, true, false}},
        {true, false, 0, {true, true, false, true, false}},
        {true, true, 0, {true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stress) + std::to_string(c.strain));
        results = ZTools::FemResults();
        if (c.stress)
            results.AddType(ZTools::FemResults::Stress, 0);
        if (c.strain)
            results.AddType(ZTools::FemResults::TotalStrain, 0);
        auto wizard = Make();
        wizard->create();
        EXPECT_EQ(wizard->GetInt("nucleation_model"), c.chosen);
        for (int type = 0; type < 5; ++type)
            EXPECT_EQ(wizard->modelPanel->buttons[type]->isEnabled() == TRUE, c.enabled[type]) << type;
    }
}

TEST_F(NucleationWizard, PagesFollowTheCriterionAveragingAndResidual)
{
    WithStressAndStrain();
    {
        SCOPED_TRACE("Ruiz-Chen always goes by the averaging-length page");
        auto wizard = Make();
        Run(*wizard, [&] {
            wizard->modelPanel->nucleation_model.Set(3);
            for (int step = 0; step < 3; ++step)
                Next(*wizard);
        });
        EXPECT_EQ(Path(*wizard), (std::vector<std::string>{"NucleationPanel", "Ruiz-Chen", "NucleationScale",
                                                           "Contour"}));
    }
    {
        SCOPED_TRACE("residual and user-defined averaging");
        auto wizard = Make();
        Run(*wizard, [&] {
            wizard->modelPanel->nucleation_model.Set(4);
            Next(*wizard);
            wizard->do_averaging.Set(2);
            wizard->add_residual.Set(true);
            Next(*wizard);
            wizard->residualPanel->function.AddPoint(0.0, -300.0);
            // The function page needs a point in its editor to go on.
            wizard->residualPanel->OnEnter();
            for (int step = 0; step < 3; ++step)
                Next(*wizard);
        });
        EXPECT_EQ(Path(*wizard), (std::vector<std::string>{"NucleationPanel", "ModifiedSWT", "SelectResidual",
                                                           "SelectResidualSurface", "NucleationScale",
                                                           "Contour"}));
    }
    {
        SCOPED_TRACE("node stresses without residual go straight to the contours");
        auto wizard = Make();
        Run(*wizard, [&] {
            wizard->modelPanel->nucleation_model.Set(1);
            Next(*wizard);
            Next(*wizard);
        });
        EXPECT_EQ(Path(*wizard), (std::vector<std::string>{"NucleationPanel", "CritShearStress", "Contour"}));
    }
}

TEST_F(NucleationWizard, SettingsAlwaysCarryScaleAndRotate)
{
    WithStressAndStrain();
    auto wizard = Make();
    EXPECT_DOUBLE_EQ(wizard->GetDouble("initial_length_scale"), 0.2) << "half the smallest node spacing";
    EXPECT_DOUBLE_EQ(wizard->scalePanel->averagingLength.value, 0.2);

    wizard->modelPanel->nucleation_model.Set(3);
    wizard->do_averaging.Set(7);
    wizard->scalePanel->slipRotation.Set(15.0);
    NucleationSettings settings = wizard->GetSettings();
    EXPECT_EQ(settings.modelType, 3);
    EXPECT_EQ(settings.averaging, 0) << "an unknown averaging kind is the nodal one";
    std::vector<std::string> keys;
    for (auto entry : settings.params)
        keys.push_back(entry.key.CStr());
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "c", "d", "rotate", "scale"}));
    EXPECT_DOUBLE_EQ(*settings.params.Find(String("scale")), 0.2);
    EXPECT_DOUBLE_EQ(*settings.params.Find(String("rotate")), 15.0);

    // No criterion: only the two of the scale page.
    wizard->modelPanel->nucleation_model.Set(9);
    settings = wizard->GetSettings();
    EXPECT_EQ(settings.modelType, 5);
    EXPECT_EQ(settings.params.Count(), 2);

    // Without a contact spacing the length starts at 0.001.
    state.contactData->minNodeSpacing = 0.0;
    EXPECT_DOUBLE_EQ(Make()->GetDouble("initial_length_scale"), 0.001);
}

TEST(NucleationPages, SurfaceNamesAndRotation)
{
    const std::pair<const char*, const char*> names[] = {
        {"CONTACT_SURFACE_TOP", "CON...CE_TOP"}, {"PAD_BOTTOM12", "PAD_BOTTOM12"}, {"A", "A"}};
    for (const auto& [full, shown] : names)
        EXPECT_STREQ(ShortSurfaceName(String(full)).CStr(), shown) << full;
    const Trivex turned = RotateAboutZ(Trivex(1, 0, 0), 90.0);
    EXPECT_NEAR(turned.x, 0.0, 1e-15);
    EXPECT_NEAR(turned.y, 1.0, 1e-15);
    EXPECT_EQ(turned.z, 0.0);
    const Trivex along = RotateAboutZ(Trivex(0, 0, 2), 37.0);
    EXPECT_EQ(along.x, 0.0);
    EXPECT_EQ(along.y, 0.0);
    EXPECT_EQ(along.z, 2.0);
}

TEST_F(NucleationWizard, ContourPageEvaluatesOnlyForNewSettingsOrAForeignCriterion)
{
    auto wizard = Make();
    FrettingContourPanel* contour = wizard->contourPanel;
    NucleationScalePanel* scale = wizard->scalePanel;
    Run(*wizard, [&] {
        // Ruiz-Chen: the results hold no stress.
        Next(*wizard);
        Next(*wizard);
        ASSERT_TRUE(Shown(scale));
        // The scale page put a plain criterion into the record.
        const ZTools::FrettingNucleationLife* plain = state.nucleationLife.get();
        ASSERT_NE(plain, nullptr);
        EXPECT_FALSE(scale->lengthField->isEnabled()) << "nodal averaging needs no length";
        Next(*wizard);
        ASSERT_TRUE(Shown(contour));
        const ZTools::FrettingNucleationLife* evaluated = state.nucleationLife.get();
        EXPECT_NE(evaluated, plain);

        // Display switches redraw without a new criterion.
        contour->nodeIds.Set(true);
        contour->nucleationContours.Set(true);
        contour->quantity.Set(1);
        EXPECT_EQ(state.nucleationLife.get(), evaluated);

        // Back on the scale page a plain criterion replaces it; the contour
        // page evaluates again although the settings are the same.
        Back(*wizard);
        const ZTools::FrettingNucleationLife* replaced = state.nucleationLife.get();
        EXPECT_NE(replaced, evaluated);
        Next(*wizard);
        EXPECT_NE(state.nucleationLife.get(), replaced);
        EXPECT_EQ(state.nucleationLife.get(), contour->evaluatedCriterion);
    });
    // The surface checks carry the short names; the radios the same.
    EXPECT_STREQ(contour->masterName.CStr(), "CON...CE_TOP");
    EXPECT_STREQ(contour->slaveName.CStr(), "PAD_BOTTOM12");
}

TEST_F(NucleationWizard, ScalePageEnablesTheLengthForUserAveragingOnly)
{
    WithStressAndStrain();
    auto wizard = Make();
    NucleationScalePanel* scale = wizard->scalePanel;
    Run(*wizard, [&] {
        wizard->modelPanel->nucleation_model.Set(0);
        Next(*wizard);
        wizard->do_averaging.Set(2);
        Next(*wizard);
        ASSERT_TRUE(Shown(scale));
        EXPECT_TRUE(scale->lengthField->isEnabled());
        EXPECT_TRUE(scale->regionCheck->isEnabled());
        scale->showAveragingRegion.Set(true);
        scale->showSlipDirection.Set(false);
        Back(*wizard);
        wizard->do_averaging.Set(1);
        // The element-centroid choice goes straight to the contours; enter the
        // scale page as the Ruiz-Chen path would.
        scale->OnEnter();
        EXPECT_FALSE(scale->lengthField->isEnabled());
        EXPECT_FALSE(scale->regionCheck->isEnabled());
        EXPECT_FALSE(scale->showAveragingRegion.value) << "the region check is cleared";
    });
    EXPECT_DOUBLE_EQ(*wizard->GetSettings().params.Find(String("scale")), 0.2)
        << "the length still goes to the criterion";
}

TEST_F(NucleationWizard, ASearchWithoutAPairAboveZeroKeepsAndReportsTheStoredPair)
{
    state.resultIds = List<ZTools::Pair<int, int>>{{1, -1}, {2, -1}, {3, 1}};
    state.firstId = {1, -1};
    state.lastId = {3, 1};
    state.moreThanTwo = true;
    auto wizard = Make();
    std::string caption;
    std::vector<std::string> texts;
    Run(*wizard, [&] {
        GuiTest::AnswerModal([&](FXWindow* box) {
            caption = static_cast<FXTopWindow*>(box)->getTitle().text();
            CollectLabelTexts(box, texts);
            box->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        });
        ASSERT_TRUE(ToContour(*wizard));
    });
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "Load steps: ");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "step_1_substep_-1; step_3_substep_1"), texts.end());
    EXPECT_TRUE((state.firstId == ZTools::Pair<int, int>{1, -1}));
    EXPECT_TRUE((state.lastId == ZTools::Pair<int, int>{3, 1}));
}

// A triangle facet of the contact surface at x offset `x`.
ZTools::FacetNode Facet(double x)
{
    ZTools::FacetNode facet;
    facet.corners = List<Trivex>{Trivex(x, 0, 0), Trivex(x + 1, 0, 0), Trivex(x, 1, 0)};
    return facet;
}

TEST_F(NucleationWizard, ContactSurfacesAreDrawnFilledOutlinedOrNotAtAll)
{
    ZTools::FretContactData& contact = *state.contactData;
    contact.contactFacets = List<ZTools::FacetNode>{Facet(0), Facet(2)};
    ZTools::FacetNode node;
    node.isNode = true;
    contact.contactFacets.Append(node);
    contact.targetFacets = List<ZTools::FacetNode>{Facet(5)};
    contact.edgeNodeCoords = List<Trivex>{Trivex(0, 0, 0)};
    auto wizard = Make();
    FrettingContourPanel* contour = wizard->contourPanel;
    const auto& display = dynamic_cast<const DisplayObject&>(*wizard->contourDisplay);
    Run(*wizard, [&] {
        ASSERT_TRUE(ToContour(*wizard));
        contour->showMaster.Set(true);
        EXPECT_EQ(FlawTesting::Triangles(display, "fretting_master"), 2) << "a node item is no facet";
        EXPECT_EQ(FlawTesting::Triangles(display, "fretting_slave"), 0);
        contour->showSlave.Set(true);
        EXPECT_EQ(FlawTesting::Triangles(display, "fretting_slave"), 1);
        contour->nucleationContours.Set(true);
        EXPECT_EQ(FlawTesting::Triangles(display, "fretting_master"), 0) << "the bands take the surfaces' place";
        EXPECT_EQ(FlawTesting::Triangles(display, "fretting_slave"), 0);
    });

    // From 5000 facets a surface is drawn as outlines.
    for (const int count : {4999, 5000}) {
        SCOPED_TRACE(count);
        contact.contactFacets.Clear();
        for (int i = 0; i < count; ++i)
            contact.contactFacets.Append(Facet(2.0 * i));
        auto many = Make();
        const auto& manyDisplay = dynamic_cast<const DisplayObject&>(*many->contourDisplay);
        Run(*many, [&] {
            ASSERT_TRUE(ToContour(*many));
            many->contourPanel->showMaster.Set(true);
            const bool outlined = count >= 5000;
            EXPECT_EQ(FlawTesting::Triangles(manyDisplay, "fretting_master"), outlined ? 0 : count);
            EXPECT_EQ(FlawTesting::Vectors(manyDisplay, "fretting_master"), outlined ? 3 * count : 0);
        });
    }
}

TEST_F(NucleationWizard, BasisGlyphsTakeTheEdgeSpacingAndHideTheSlipVectors)
{
    struct Case {
        const char* what;
        List<Trivex> edge;
        double length;
    };
    const Case cases[] = {
        {"no edge-of-contact point", List<Trivex>(), 1e-4 * 2.0},
        {"one point", {Trivex(0, 0, 0)}, 0.0},
        {"three points, two gaps of 1 and 2", {Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(1, 2, 0)}, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state.contactData->edgeNodeCoords = c.edge;
        auto wizard = Make();
        FrettingContourPanel* contour = wizard->contourPanel;
        const auto& display = dynamic_cast<const DisplayObject&>(*wizard->contourDisplay);
        Run(*wizard, [&] {
            ASSERT_TRUE(ToContour(*wizard));
            // A node with a frame, as an evaluation leaves it.
            ZTools::FrettingNucleationLife& criterion = *state.nucleationLife;
            criterion.contactNodes.Set(7, Trivex(5, 5, 5));
            criterion.localBases.Set(7, ZTools::Basis());
            contour->basisScale.Set(2.0);
            contour->slipDirection.Set(true);
            contour->localBasis.Set(true);
            const auto* group = display.FindGroup(String("fretting_basis"));
            ASSERT_TRUE(group && group->vectors);
            ASSERT_EQ(group->vectors->Count(), 3);
            EXPECT_NEAR(((*group->vectors)[0].end - (*group->vectors)[0].start).Length(), c.length, 1e-15);
            EXPECT_EQ(FlawTesting::Texts(display, "fretting_basis"), 3);
            EXPECT_EQ(FlawTesting::Vectors(display, "fretting_slidir"), 0) << "the basis shows the slip axis";
        });
    }
}

TEST_F(NucleationWizard, SaveToFileWritesTheReportAndNamesItInTheWizard)
{
    auto wizard = Make();
    FrettingContourPanel* contour = wizard->contourPanel;
    const std::string path = GuiTest::HomeDirectory() + "/report.txt";
    // The file dialog: cancelled first, then given the path.
    const auto answer = [&path](bool pick) {
        GuiTest::AnswerModal([&path, pick](FXWindow* modal) {
            auto* box = static_cast<Z3DDialogBox*>(modal);
            if (!pick) {
                box->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
                return;
            }
            auto* browser = static_cast<Z3DFilePanel*>(box->Panel());
            browser->fileName.Set(String("report.txt"));
            browser->path.Set(String(std::filesystem::path(path).parent_path().c_str()));
            box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
        });
    };
    Run(*wizard, [&] {
        ASSERT_TRUE(ToContour(*wizard));
        answer(false);
        contour->handle(contour, FXSEL(SEL_COMMAND, FrettingContourPanel::ID_SAVE_TO_FILE), nullptr);
        EXPECT_EQ(wizard->GetString("save_to_file").Length(), 0) << "a cancelled save keeps the field";
        answer(true);
        contour->handle(contour, FXSEL(SEL_COMMAND, FrettingContourPanel::ID_SAVE_TO_FILE), nullptr);
    });
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_STREQ(wizard->GetString("save_to_file").CStr(), path.c_str());
    EXPECT_EQ(wizard->GetSettings().saveFile.CStr(), path);
    std::ifstream in(path);
    std::string first;
    EXPECT_TRUE(std::getline(in, first)) << "the criterion's report is written";
}

} // namespace nucleation_wizard_test
