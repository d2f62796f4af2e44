/*
 * Drives the residual-stress pages of a fretting wizard through its own Next and Back commands, on
 * a two-brick model with a node set over one end. SetUp chains a plain criterion page, the
 * function page, the surface page and two empty end pages by name. The pages share state through
 * the wizard's named entries: the averaging choice goes in as "do_averaging", and the edited
 * function is found under "surf_dist_func". Tests that turn pages or pick faces do so inside Run,
 * while the dialog is open.
 */
#include "gui/dialogs/fretting/SurfResidualPages.h"

#include "femodel/Set.h"
#include "gui/dialogs/materials/InterpFuncEditor.h"
#include "gui/dialogs/model/SelectSurface.h"
#include "gui/dialogs/tests/model/BrickModels.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/framework/ViewInterfaces.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace FX;
using ZTools::InterpFunc;
using ZTools::List;
using ZTools::String;

namespace residual_pages_test {

class ResidualPages : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiTest::GuiFixture::SetUp();
        BrickModels::TwoBricks(model, 0.0);
        // The four nodes with first index 0 are the corners of the end x = 0, so exactly one
        // exterior face has its whole outline in the set.
        ZTools::Fem::Set& cut = model.NodeSet(String("CUT_SURF"));
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k)
                cut.AddMember(BrickModels::NodeId(0, j, k));
        wizard = new Z3DWizard(window, "Fretting nucleation");
        // The entry holds the address of doAveraging, so a later Set in a test reaches the pages
        // without registering it again.
        wizard->Set("do_averaging", {Z3DDataMixin::TYPE_OBS_INT, &doAveraging});
        criterion = new Z3DWizardPanel(wizard->switcher);
        wizard->AddPanel(criterion, "ModifiedSWT", "SelectResidual");
        residual = new SurfResidualPanel(wizard->switcher, wizard);
        wizard->AddPanel(residual, "SelectResidual", "SelectResidualSurface");
        select = new SurfResidualSelectPanel(wizard->switcher, wizard, Z3DView::ViewState(), &model);
        // The order matters: SuccessorIndex returns a position in this list, 0 for Contour and 1
        // for NucleationScale.
        wizard->AddPanel(select, "SelectResidualSurface",
                         List<String>{String("Contour"), String("NucleationScale")});
        for (const char* name : {"Contour", "NucleationScale"})
            wizard->AddPanel(new Z3DWizardPanel(wizard->switcher), name, "");
    }
    void TearDown() override
    {
        delete wizard;
        GuiTest::GuiFixture::TearDown();
    }
    void Run(const std::function<void()>& steps)
    {
        // The answer is set up before execute, which blocks until the dialog closes. A failed
        // ASSERT inside the steps leaves just that lambda, so the cancel below still runs and ends
        // the modal loop.
        GuiTest::AnswerModal([this, steps](FXWindow*) {
            steps();
            wizard->handle(wizard, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        });
        wizard->execute(PLACEMENT_CURSOR);
    }
    void Next() { wizard->handle(wizard->nextButton, FXSEL(SEL_COMMAND, Z3DWizard::ID_NEXT), nullptr); }
    void Back() { wizard->handle(wizard->backButton, FXSEL(SEL_COMMAND, Z3DWizard::ID_BACK), nullptr); }
    std::string Hint() const { return wizard->hintLabel->getText().text(); }

    ZTools::FemModel model;
    ZTools::ObsValue<int> doAveraging;
    Z3DWizard* wizard = nullptr;
    Z3DWizardPanel* criterion = nullptr;
    SurfResidualPanel* residual = nullptr;
    SurfResidualSelectPanel* select = nullptr;
};

InterpFunc Profile()
{
    InterpFunc function;
    function.AddPoint(0.0, -400.0);
    function.AddPoint(0.1, -150.0);
    function.AddPoint(0.3, 0.0);
    return function;
}

std::vector<double> Ys(const InterpFunc& function)
{
    std::vector<double> ys;
    for (int k = 0; k < function.Count(); ++k)
        ys.push_back(function.Points()[k].second);
    return ys;
}

TEST_F(ResidualPages, TheFunctionSurvivesBackAndNext)
{
    Show();
    Run([&] {
        Next();
        EXPECT_EQ(wizard->CurrentPage(), residual->pageIndex);
        EXPECT_FALSE(residual->IsComplete()) << "the editor starts empty";
        EXPECT_EQ(residual->function.Count(), 0);
        residual->editor->SetFunction(Profile());
        EXPECT_TRUE(residual->IsComplete());
        Next();
        ASSERT_EQ(wizard->CurrentPage(), select->pageIndex);
        // The address carries no type that static_cast could check, so the entry has to be an
        // InterpFunc.
        auto* kept = static_cast<InterpFunc*>(wizard->Get("surf_dist_func").address);
        EXPECT_EQ(Ys(*kept), (std::vector<double>{-400, -150, 0}));
        EXPECT_EQ(Hint(), "Shift+click to select");

        Back();
        EXPECT_EQ(Hint(), "");
        ASSERT_EQ(wizard->CurrentPage(), residual->pageIndex);
        EXPECT_EQ(Ys(residual->editor->GetFunction()), (std::vector<double>{-400, -150, 0}));
        // Leaving with Back keeps what Next stored, not the editor's rows.
        residual->editor->SetFunction(InterpFunc());
        Back();
        ASSERT_EQ(wizard->CurrentPage(), criterion->pageIndex);
        // Entering the page again refills the editor from the stored function; had Back saved the
        // emptied rows, the list below would be empty.
        Next();
        EXPECT_EQ(Ys(residual->editor->GetFunction()), (std::vector<double>{-400, -150, 0}));
    });
}

TEST_F(ResidualPages, TheSurfacePageFollowsTheAveraging)
{
    // Pairs of averaging code and expected successor: 0 and 1 lead to Contour, 2 to
    // NucleationScale.
    for (const auto& [averaging, index] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}}) {
        doAveraging.Set(averaging);
        EXPECT_EQ(select->SuccessorIndex(), index) << averaging;
    }
}

TEST_F(ResidualPages, FacesOnTheCutCannotBePicked)
{
    Show();
    Run([&] {
        select->view->Faces().SelectAll();
        // The 7 is a leftover: if the call appended to the list, the count would be 10 instead of
        // 9.
        List<int> codes{7};
        select->SelectedFaceCodes(codes);
        // Ten exterior faces; the end x = 0 lies wholly on CUT_SURF.
        EXPECT_EQ(codes.Count(), 9) << "the list is emptied first, the cut face left out";
        // Integer division accepts codes 10 to 29, so the leftover 7, which gives 0, would fail
        // here too.
        for (int code : codes)
            EXPECT_TRUE(code / 10 == 1 || code / 10 == 2) << code;
    });
}

} // namespace residual_pages_test
