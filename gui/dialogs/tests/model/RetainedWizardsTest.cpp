/*
 * Runs the two modal selection pages, EditRetainedNodes and RetainBcNodes, from opening to answer.
 * Each test first registers a handler for the next modal window and then makes the call that opens
 * it. The handler finds the SelectSurface view inside the page, may change the selection, and
 * presses a button or key. After the call returns, the test checks the result and the caller's
 * node list.
 */
#include "gui/dialogs/model/RetainedWizards.h"

#include "gui/dialogs/model/SelectSurface.h"
#include "gui/dialogs/tests/analysis/AnalysisDialogTesting.h"
#include "gui/dialogs/tests/model/BrickModels.h"

#include "femodel/Set.h"
#include "gui/framework/testing/GuiTest.h"

#include <fxkeys.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace FX;
using namespace ZTools;
using BrickModels::NodeId;
using BrickModels::Sorted;
namespace adt = AnalysisTesting;

namespace {

class RetainedWizards : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        Show(200, 100);
    }
    /// Answers the next page with Finish after `act` ran on its view.
    void FinishWith(std::function<void(Z3DWizardDBox*, SelectSurface*)> act)
    {
        // `act` is captured by value because the handler runs after this function has returned.
        // References captured inside `act` point to locals of the test body, which are still alive
        // then.
        GuiTest::AnswerModal([act](FXWindow* modal) {
            auto* page = dynamic_cast<Z3DWizardDBox*>(modal);
            // A failed ASSERT leaves only this handler, with Finish not yet pressed; it does not
            // end the test body.
            ASSERT_NE(page, nullptr);
            auto* view = dynamic_cast<SelectSurface*>(page->container->getFirst()->getFirst());
            ASSERT_NE(view, nullptr);
            if (act)
                act(page, view);
            adt::Press(page->nextButton);
        });
    }
    // Surfaces hold positions in Faces(), not face codes, so the code is first turned into its
    // position f. If several surfaces hold the face, the lowest index wins; -1 means no surface
    // holds a face with that code.
    static int SurfaceOfFace(const SurfFaces& faces, int code)
    {
        for (int f = 0; f < faces.Faces().Count(); ++f)
            if (faces.Faces()[f].faceCode == code)
                for (int s = 0; s < faces.SurfaceCount(); ++s)
                    if (faces.SurfaceFaces(s).Contains(f))
                        return s;
        return -1;
    }
};

} // namespace

TEST_F(RetainedWizards, EditorHandsBackTheChoice)
{
    FemModel model;
    BrickModels::TwoBricks(model, 0.0);
    const List<int> old{NodeId(0, 0, 0), NodeId(2, 1, 1)};
    List<int> chosen;

    // Finished at once: exactly the old nodes.
    std::string title;
    FinishWith([&](Z3DWizardDBox* page, SelectSurface*) { title = page->getTitle().text(); });
    ASSERT_TRUE(EditRetainedNodes(window, Z3DView::ViewState(), model, old, chosen));
    EXPECT_EQ(title, "Edit retained nodes");
    EXPECT_EQ(Sorted(chosen), Sorted(old));

    // "Unselect all", then Finish: nothing is retained.
    FinishWith([](Z3DWizardDBox*, SelectSurface* view) { adt::Press(view->Button(SelectSurface::ID_UNSELECT_ALL)); });
    // `chosen` still holds the two nodes of the first call, so a count of 0 shows that the list is
    // replaced, not appended to.
    ASSERT_TRUE(EditRetainedNodes(window, Z3DView::ViewState(), model, old, chosen));
    EXPECT_EQ(chosen.Count(), 0);

    // Cancelled: false, the list as it was.
    chosen = List<int>{7};
    GuiTest::AnswerModal([](FXWindow* modal) { adt::Press(dynamic_cast<Z3DWizardDBox*>(modal)->cancelButton); });
    EXPECT_FALSE(EditRetainedNodes(window, Z3DView::ViewState(), model, old, chosen));
    // Tells a cancelled page from a call that returned false without showing one.
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(Sorted(chosen), std::vector<int>{7});

    // Escape with the selection view focused cancels the same way.
    GuiTest::AnswerModal([](FXWindow* modal) {
        auto* page = dynamic_cast<Z3DWizardDBox*>(modal);
        ASSERT_NE(page, nullptr);
        auto* view = dynamic_cast<SelectSurface*>(page->container->getFirst()->getFirst());
        ASSERT_NE(view, nullptr);
        view->setFocus();
        GuiTest::PressKey(page, KEY_Escape);
    });
    EXPECT_FALSE(EditRetainedNodes(window, Z3DView::ViewState(), model, old, chosen));
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(Sorted(chosen), std::vector<int>{7});
}

TEST_F(RetainedWizards, RetentionStepGivesEveryNodeOfTheSelectedFaces)
{
    FemModel model;
    BrickModels::QuadraticBrick(model);
    Fem::Set& all = model.NodeSet(String("fixed"));
    for (const auto& entry : model.nodes)
        all.AddMember(entry.key);
    model.MakeBcName(1, Fem::BoundCond::NodeSetTarget, all.id);

    std::string title, hint;
    FinishWith([&](Z3DWizardDBox* page, SelectSurface* view) {
        title = page->getTitle().text();
        hint = page->hintLabel->getText().text();
        // The bottom (code 10) and the x = 0 end (code 14) share the edge of
        // corners 1 and 3 and mid-side node 105.
        for (int code : {10, 14}) {
            const int s = SurfaceOfFace(view->Faces(), code);
            // This must stop a -1, since SetSurfaceSelected takes -1 as the surface appended last
            // and would select that one.
            ASSERT_GE(s, 0);
            view->Faces().SetSurfaceSelected(s, true);
        }
    });
    // The 999 is there beforehand to show that this call appends, unlike EditRetainedNodes.
    List<int> nodes{999};
    ASSERT_TRUE(RetainBcNodes(window, Z3DView::ViewState(), model, nodes));
    EXPECT_EQ(title, "Select BCs to retain");
    EXPECT_EQ(hint, "Shift+Click to select surfaces");
    // Each quadratic face gives 4 corners and 4 mid-side nodes. The two faces share 3 nodes, so
    // they have 13 distinct ones, yet 16 are added: shared nodes are repeated, not merged.
    EXPECT_EQ(nodes.Count(), 1 + 8 + 8);
    auto times = [&](int id) { return std::count(nodes.begin(), nodes.end(), id); };
    EXPECT_EQ(times(999), 1);
    EXPECT_EQ(times(1), 2);
    EXPECT_EQ(times(3), 2);
    EXPECT_EQ(times(105), 2);
    EXPECT_EQ(times(2), 1);
    EXPECT_EQ(times(101), 1); // mid-side of the bottom's edge 1-2

    // Cancelled: false, the list unchanged.
    GuiTest::AnswerModal([](FXWindow* modal) { adt::Press(dynamic_cast<Z3DWizardDBox*>(modal)->cancelButton); });
    List<int> kept{5};
    EXPECT_FALSE(RetainBcNodes(window, Z3DView::ViewState(), model, kept));
    EXPECT_EQ(Sorted(kept), std::vector<int>{5});

    // Only a temperature condition: no candidate, nothing is shown.
    FemModel warm;
    BrickModels::QuadraticBrick(warm);
    Fem::Set& hot = warm.NodeSet(String("hot"));
    hot.AddMember(1);
    warm.MakeBcName(16, Fem::BoundCond::NodeSetTarget, hot.id);
    List<int> none;
    // No handler is registered because no page opens. True therefore does not imply that the user
    // chose anything.
    EXPECT_TRUE(RetainBcNodes(window, Z3DView::ViewState(), warm, none));
    EXPECT_EQ(none.Count(), 0);
}
