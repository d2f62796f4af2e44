/*
 * Walks the crack-traction wizards page by page and checks which pages appear, in which order and
 * with what result. A test builds a wizard, queues one action per expected page and then runs
 * Execute, whose modal loops consume the actions. An action can set values in the wizard or on its
 * page before Next is pressed, and the page titles gathered on the way are compared with the
 * expected path. The results are then read from the wizard object, which keeps its values after
 * the pages have closed.
 */
#include "gui/dialogs/model/CrackTractionWizards.h"

#include "femodel/FemModel.h"
#include "gui/dialogs/materials/InterpFuncEditor.h"
#include "gui/dialogs/model/MeshTractPanel.h"
#include "gui/dialogs/model/SelectSurface.h"
#include "gui/dialogs/model/TractTablePages.h"
#include "gui/dialogs/model/TractTempPanel.h"
#include "gui/dialogs/model/TractValuePages.h"
#include "gui/dialogs/model/TractTypePanel.h"
#include "gui/dialogs/model/TractValuePages.h"
#include "gui/dialogs/tests/analysis/AnalysisDialogTesting.h"
#include "gui/dialogs/tests/model/BrickModels.h"
#include "gui/dialogs/tests/model/ViewFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace FX;
using ZTools::FemModel;
using ZTools::List;
using ZTools::String;
namespace adt = AnalysisTesting;

namespace {

/// What a step through the pages does on a page before it presses Next; an
/// empty action presses Cancel instead.
using PageAction = std::function<void(Z3DWizardDBox* page, Z3DWizardPanel* panel)>;

/// Answers the pages one after the other, keeping each page's title.
void WalkPages(std::vector<PageAction> actions, std::vector<std::string>& titles)
{
    // Ends the recursion: after the last action no further answer is registered.
    if (actions.empty())
        return;
    // The actions are captured by value because this function returns before the page opens. The
    // titles are captured by reference, so the caller's vector must live until Execute is done.
    GuiTest::AnswerModal([actions, &titles](FXWindow* modal) {
        auto* page = dynamic_cast<Z3DWizardDBox*>(modal);
        ASSERT_NE(page, nullptr);
        titles.push_back(page->getTitle().text());
        const PageAction action = actions.front();
        // An empty std::function tests as false. Cancel ends the wizard, so any actions queued
        // behind it are dropped.
        if (!action) {
            adt::Press(page->cancelButton);
            return;
        }
        // The panel is the container's first child. The cast gives null for a child of another
        // type, so an action that uses the panel relies on the page having one.
        action(page, dynamic_cast<Z3DWizardPanel*>(page->container->getFirst()));
        // The next page's loop starts inside this Next: its answer must be waiting.
        WalkPages(std::vector<PageAction>(actions.begin() + 1, actions.end()), titles);
        adt::Press(page->nextButton);
    });
}

// For pages whose starting values are already enough to go on.
const PageAction kNext = [](Z3DWizardDBox*, Z3DWizardPanel*) {};

/// Two bricks; with temperatures, a uniform temperature in the initial state
/// (the reference temperature).
void Model(FemModel& model, bool temperatures)
{
    BrickModels::TwoBricks(model, 0.0);
    model.AddLoadStep();
    if (!temperatures)
        return;
    ZTools::Fem::Set& hot = model.NodeSet(String("hot"));
    hot.AddMember(1);
    auto& condition = model.MakeBcName(16, ZTools::Fem::BoundCond::NodeSetTarget, hot.id);
    condition.value = 293.0;
    // The step refers to the condition by its id. Entry 0 of the steps is the initial state, which
    // is where the wizard finds the reference temperature of 293.
    model.loadSteps[0].bcIds.Append(condition.id);
}

class TractionWizards : public ModelTesting::ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        if (HasFatalFailure())
            return;
        Show(200, 100);
    }
};

} // namespace

TEST_F(TractionWizards, TemperaturePageOnlyForANewLoadStepOfAModelWithTemperatures)
{
    struct Case {
        bool temperatures;
        bool existingStep;
        int kind;
    };
    // Both kinds, constant pressure (1) and surface treatment (5), run through the same three
    // situations. Only the middle one, temperatures with a new step, leads to the temperature
    // page.
    const Case cases[] = {{false, false, 1}, {true, false, 1}, {true, true, 1},
                          {false, false, 5}, {true, false, 5}, {true, true, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.temperatures) + std::to_string(c.existingStep) + std::to_string(c.kind));
        FemModel model;
        Model(model, c.temperatures);
        CrackTractionWizard wizard(window, String("Define"), Z3DView::ViewState(), &model, 2 | 4, 4);
        EXPECT_EQ(wizard.GetInt(String("has_temp")), c.temperatures ? 1 : 0);
        std::vector<PageAction> actions;
        // The type is set before Next is pressed, because it decides which page follows. The
        // wizard is captured by reference and is alive while Execute runs the action.
        actions.push_back([&](Z3DWizardDBox*, Z3DWizardPanel*) {
            wizard.SetInt(String("tract_type"), c.kind);
            if (c.existingStep)
                wizard.typePage->loadStep = 1;
        });
        // Starts as true so that the check for kind 5 fails if the selection page is never
        // reached.
        bool selectedBefore = true;
        if (c.kind == 5) {
            actions.push_back([&](Z3DWizardDBox*, Z3DWizardPanel*) {
                ZTools::InterpFunc depth;
                depth.AddPoint(0.0, -300.0);
                depth.AddPoint(0.5, 0.0);
                wizard.surfacePage->editor->SetFunction(depth);
            });
            actions.push_back([&](Z3DWizardDBox*, Z3DWizardPanel* panel) {
                // Completeness is read before a surface is selected, since the page must not count
                // as complete with nothing selected.
                selectedBefore = panel->IsComplete();
                wizard.surfaceSelectPage->view->Faces().SetSurfaceSelected(0, true);
            });
        } else {
            actions.push_back(kNext);
        }
        // The number of queued actions has to match the number of pages: two for a constant
        // pressure without the temperature page, four for a surface treatment with it.
        const bool reachesTemp = c.temperatures && !c.existingStep;
        if (reachesTemp)
            actions.push_back(kNext);
        std::vector<std::string> titles;
        WalkPages(actions, titles);
        EXPECT_TRUE(wizard.Execute());
        EXPECT_TRUE(GuiTest::ModalAnswered());

        std::vector<std::string> expected{"Select Crack Traction Type"};
        if (c.kind == 5) {
            expected.push_back("Surface Treatment Residual Stress");
            expected.push_back("Select Treatment Surfaces");
            EXPECT_FALSE(selectedBefore);
            List<int> faces;
            wizard.GetTreatedFaces(faces);
            EXPECT_GT(faces.Count(), 0);
        } else {
            expected.push_back("Constant Crack Pressure");
        }
        if (reachesTemp)
            expected.push_back("Set Temperature");
        EXPECT_EQ(titles, expected);
        // A new step is reported as -1, an existing one by its number, here 1.
        EXPECT_EQ(wizard.GetInt(String("load_step")), c.existingStep ? 1 : -1);
    }
}

TEST_F(TractionWizards, CancelOnAnyPageEndsWithFalse)
{
    FemModel model;
    Model(model, true);
    CrackTractionWizard wizard(window, String("Define"), Z3DView::ViewState(), &model, 4, 4);
    // The model's reference temperature is the constant the page starts with.
    EXPECT_DOUBLE_EQ(wizard.GetDouble(String("constant_temp")), 293.0);
    std::vector<std::string> titles;
    // Type 6 leads to the page for outside results. File names alone are enough to pass it, as the
    // test creates no such files. The null third action cancels on the temperature page.
    WalkPages({[&](Z3DWizardDBox*, Z3DWizardPanel*) { wizard.SetInt(String("tract_type"), 6); },
               [&](Z3DWizardDBox*, Z3DWizardPanel*) {
                   wizard.meshPage->meshFile.Set(String("outside.inp"));
                   wizard.meshPage->stressFile.Set(String("outside.dtp"));
               },
               nullptr},
              titles);
    EXPECT_FALSE(wizard.Execute());
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // The cancelled page's title is still in the list because WalkPages stores it before looking
    // at the action.
    EXPECT_EQ(titles, (std::vector<std::string>{"Select Crack Traction Type", "Residual Stress Distribution",
                                                "Set Temperature"}));
    // The temperature page offered the outside results' file for this kind.
    EXPECT_TRUE(wizard.tempPage->sameFileButton->isEnabled());
}

TEST_F(TractionWizards, EditAndExternalWizardsEndOnTheirLastPage)
{
    // Without the temperature page the one page finishes the wizard.
    CrackTractEditConstWizard plain(window, String("Edit Crack Face Tractions"), 4, false);
    EXPECT_EQ(plain.GetInt(String("tract_type")), 1);
    EXPECT_EQ(plain.tempPage, nullptr);
    std::vector<std::string> titles;
    std::string label;
    WalkPages({[&](Z3DWizardDBox* page, Z3DWizardPanel*) { label = page->nextButton->getText().text(); }}, titles);
    EXPECT_TRUE(plain.Execute());
    EXPECT_EQ(titles, std::vector<std::string>{"Edit Crack Face Tractions"});
    // On the only page the forward button already reads Finish. The check is for containment, so
    // other characters in the label do no harm.
    EXPECT_NE(label.find("Finish"), std::string::npos);

    // With it, every edit wizard goes there last.
    CrackTractEditPoly1DWizard poly(window, String("Edit Crack Face Tractions"), 4, true);
    // WalkPages appends, so titles from the walk before would otherwise spoil the comparison.
    titles.clear();
    WalkPages({[&](Z3DWizardDBox*, Z3DWizardPanel*) {
                   poly.SetDouble(String("poly_1D_fd_z"), 1.0);
                   poly.SetDouble(String("poly_1D_vd_x"), 1.0);
                   // Order 0 needs a single coefficient, so filling the first table cell is enough
                   // to complete the page.
                   poly.SetInt(String("poly_1D_poly_order"), 0);
                   poly.polyPage->table->setItemText(0, 0, "5");
               },
               kNext},
              titles);
    EXPECT_TRUE(poly.Execute());
    EXPECT_EQ(titles, (std::vector<std::string>{"Edit Crack Face Tractions", "Set Temperature"}));
    EXPECT_EQ(poly.GetInt(String("tract_type")), 4);

    // The initial-strain form: strain wording, the file still in external_stress_file.
    CrackTractExternalWizard strain(window, String("Initial strain file"), 2 | 4, 4, false, false);
    titles.clear();
    std::string labels;
    WalkPages({[&](Z3DWizardDBox* page, Z3DWizardPanel*) {
        // Labels are collected while the page is open, since their wording depends on the strain
        // form of the wizard.
        labels = adt::LabelTexts(page);
        strain.meshPage->meshFile.Set(String("outside.inp"));
        strain.meshPage->stressFile.Set(String("outside.str"));
    }},
              titles);
    EXPECT_TRUE(strain.Execute());
    EXPECT_EQ(titles, std::vector<std::string>{"Initial strain file"});
    EXPECT_NE(labels.find("Strain filename:"), std::string::npos);
    EXPECT_STREQ(strain.GetString(String("external_stress_file")).CStr(), "outside.str");
    // Only the wording differs from the stress form; the traction type is still 6, that of outside
    // results.
    EXPECT_EQ(strain.GetInt(String("tract_type")), 6);
}
