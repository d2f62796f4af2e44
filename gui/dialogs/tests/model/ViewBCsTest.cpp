/*
 * Tests the viewer that lists a model's boundary conditions by kind and shows the ticked ones as
 * text lines and selected faces. BcModel builds one small model whose conditions hit the listing
 * rules: merged, skipped, counted but unlisted, and without nodes. ViewBCsView opens the viewer on
 * that model, and the tests read its categories, press its buttons and set its check lists. The
 * last test runs the viewer inside its wizard and confirms that the number of conditions stays the
 * same.
 */
#include "gui/dialogs/model/ViewBCs.h"

#include "gui/dialogs/tests/analysis/AnalysisDialogTesting.h"
#include "gui/dialogs/tests/model/BrickModels.h"

#include "femodel/Set.h"
#include "gui/framework/testing/GuiTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace FX;
using namespace ZTools;
using BrickModels::NodeId;
namespace adt = AnalysisTesting;

namespace {

using BoundCond = Fem::BoundCond;

// Gives the attribute table held by the pointer, making an empty one first when there is none. The
// pointer keeps ownership, so the reference is good only while that table stays in place.
Fem::AttrTable& AttrsOf(ClonePtr<Fem::AttrTable>& attrs)
{
    if (!attrs)
        attrs = ClonePtr<Fem::AttrTable>(std::make_unique<Fem::AttrTable>());
    return *attrs;
}

/// Two bricks with three load steps (0 the initial one, reference temperature 20).
struct BcModel {
    FemModel model;
    BcModel()
    {
        BrickModels::TwoBricks(model, 0.0);
        for (int q = 0; q < 3; ++q)
            model.AddLoadStep();
        AttrsOf(model.loadSteps[0].attrs).SetFloat(String("ref_temp"), 20.0);
        // Index 2 is load step 2, yet its "lsnum" attribute is 3. The different numbers show in
        // the header test which one is printed.
        Fem::AttrTable& second = AttrsOf(model.loadSteps[2].attrs);
        second.SetInt(String("lsnum"), 3);
        second.SetFloat(String("time"), 1.5);

        Fem::Set& left = model.NodeSet(String("left"));
        // The four nodes at x = 0 form the outer end face of brick 1. Because the set covers that
        // whole face, ticking its constraints can select a face and not just nodes.
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k)
                left.AddMember(NodeId(0, j, k));
        // This set must hold all the model's nodes, since the reference temperature is reported as
        // "(all nodes)" and without a node list.
        Fem::Set& allNodes = model.NodeSet(String("all_nodes"));
        for (const auto& entry : model.nodes)
            allNodes.AddMember(entry.key);
        Fem::Set& elems = model.ElemSet(String("bricks"));
        elems.AddMember(1);
        Fem::Set& tops = model.AddSurfSet(String("tops"));
        // Member 11 is the top face of brick 1, and 25 below is the far end of brick 2. They share
        // no node, so merging them gives 4 + 4 = 8 nodes.
        tops.AddMember(11);
        Fem::Set& end = model.AddSurfSet(String("end"));
        end.AddMember(25);

        Add(1, 1, BoundCond::NodeSetTarget, left.id, 1, 0.0);       // x constraint
        // The mask 7 is 1 + 2 + 4, so x, y and z are all held and no single-component prefix fits;
        // the text is plain "constraint".
        Add(1, 1, BoundCond::NodeSetTarget, left.id, 7, 0.0);       // no prefix
        Add(1, 4, BoundCond::ElemSetTarget, elems.id, 1, 3.0);      // force on elements: not listed
        Add(1, 16, BoundCond::NodeSetTarget, allNodes.id, 0, 20.0); // reference, all nodes
        // A model surface made of no set: listed without nodes.
        model.AddSurface(1, String("bare"), Fem::Surface::NodeBased);
        Add(1, 10, BoundCond::SurfaceTarget, 1, 0, 4.0);
        Add(2, 10, BoundCond::NodeSetTarget, left.id, 0, 5.0);      // not listed, but counted
        Add(2, 10, BoundCond::SurfSetTarget, tops.id, 0, 7.0);
        Add(2, 10, BoundCond::SurfSetTarget, end.id, 0, 7.0);
        Add(2, 16, BoundCond::NodeSetTarget, left.id, 0, 20.0);     // a second reference: skipped
    }
    // Creates a condition and attaches it to the load step at index step. The id and its factor
    // are appended together, because the two lists run in parallel.
    void Add(int step, int type, int targetKind, int targetId, std::uint32_t components, double value)
    {
        BoundCond& bc = model.MakeBcName(type, targetKind, targetId);
        bc.components = components;
        bc.value = value;
        model.loadSteps[step].bcIds.Append(bc.id);
        model.loadSteps[step].factors.Append(1.0);
    }
};

using GuiTest::Texts;

// Opens the viewer on a fresh BcModel for each test. The model is a member, so it is already built
// when SetUp passes its address to the view.
class ViewBCsView : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // The view is made before Show, so it is part of the window when that is brought up.
        view = new ViewBCs(window, Z3DView::ViewState(), &bcs.model);
        Show(640, 420);
    }
    BcModel bcs;
    ViewBCs* view = nullptr;
};

} // namespace

TEST_F(ViewBCsView, ListsEachKindWithItsDescription)
{
    const ViewBCs::BcCategory& disp = view->CategoryOf(ViewBCs::DISPLACEMENT);
    ASSERT_EQ(disp.texts.Count(), 2);
    EXPECT_EQ(Texts(disp.texts), (std::vector<std::string>{"ls=1; x constraint", "ls=1; constraint"}));
    EXPECT_EQ(disp.nodeSets[0].Count(), 4);

    // The only force acts on an element set, which is not listed, so the category is empty and its
    // button is disabled.
    EXPECT_EQ(view->CategoryOf(ViewBCs::FORCE).names.Count(), 0);
    EXPECT_FALSE(view->Button(ViewBCs::ID_FORCE)->isEnabled());
    EXPECT_TRUE(view->Button(ViewBCs::ID_PRESSURE)->isEnabled());
    EXPECT_TRUE(view->Button(ViewBCs::ID_CLEAR_ALL)->isEnabled());

    // The two surface-set tractions of step 2 merge into one entry; the node-set
    // pressure of another value makes its text the "surface tractions" form.
    // A surface naming no set keeps its entry, with no nodes, in line with the others.
    const ViewBCs::BcCategory& pressure = view->CategoryOf(ViewBCs::PRESSURE);
    // Names, texts and node sets share one index: 0 is the bare surface of step 1, and 1 is the
    // merged entry of step 2.
    ASSERT_EQ(pressure.names.Count(), 2);
    EXPECT_EQ(std::string(pressure.names[1].CStr()), "ls_2_traction");
    EXPECT_EQ(Texts(pressure.texts),
              (std::vector<std::string>{"ls=1; traction = 4.000000", "ls=2; surface tractions"}));
    EXPECT_EQ(pressure.nodeSets[0].Count(), 0);
    EXPECT_EQ(pressure.nodeSets[1].Count(), 8); // brick 1's top and brick 2's far end

    // The reference temperature is listed once, on all nodes: no nodes, the note.
    const ViewBCs::BcCategory& temperature = view->CategoryOf(ViewBCs::TEMPERATURE);
    EXPECT_EQ(Texts(temperature.texts),
              std::vector<std::string>{"ls=1; reference temperature 20.000000 (all nodes)"});
    EXPECT_EQ(temperature.nodeSets[0].Count(), 0);

    // The load step headers.
    EXPECT_EQ(Texts(view->Headers()[2]), (std::vector<std::string>{" lsnum=3", " time=    1.500000", " static"}));
}

TEST_F(ViewBCsView, TicksWriteTextsAndSelectTheirFaces)
{
    // The category is opened by its button before its check list is used; the pointer is tested
    // before the ticks are set.
    adt::Press(view->Button(ViewBCs::ID_DISPLACEMENT));
    ZTools::ObsList<bool>* checks = view->CategoryOf(ViewBCs::DISPLACEMENT).checks.get();
    ASSERT_NE(checks, nullptr);
    checks->SetAt(0, true);
    checks->SetAt(1, true);
    EXPECT_EQ(Texts(view->InfoLines()), (std::vector<std::string>{"ls=1; x constraint", "ls=1; constraint"}));
    List<int> codes;
    view->Faces().SelectedFaceCodes(codes);
    // Both entries use the same four nodes, so their shared face 14 is selected once, not twice.
    EXPECT_EQ(BrickModels::Sorted(codes), std::vector<int>{14});
    checks->SetAt(0, false);
    EXPECT_EQ(Texts(view->InfoLines()), std::vector<std::string>{"ls=1; constraint"});
    // The same list is passed again, and a count of 1 rather than 2 depends on the call replacing
    // its contents.
    view->Faces().SelectedFaceCodes(codes);
    EXPECT_EQ(codes.Count(), 1); // the second entry still holds the face

    // The all-nodes temperature selects nothing but writes its text.
    adt::Press(view->Button(ViewBCs::ID_TEMPERATURE));
    view->CategoryOf(ViewBCs::TEMPERATURE).checks->SetAt(0, true);
    // One line is the displacement entry still ticked, the other the temperature; changing
    // category does not drop earlier ticks.
    EXPECT_EQ(view->InfoLines().Count(), 2);

    adt::Press(view->Button(ViewBCs::ID_LOAD_STEPS));
    // The list leaves out the initial step, so row 1 is load step 2. Its line comes after the two
    // already shown, at index 2.
    view->LoadStepChecks()->SetAt(1, true);
    EXPECT_EQ(std::string(view->InfoLines()[2].CStr()), "load step 2:  lsnum=3;  time=    1.500000;  static");

    // "Clear all" leaves no text and no selected face or node.
    adt::Press(view->Button(ViewBCs::ID_CLEAR_ALL));
    EXPECT_EQ(view->InfoLines().Count(), 0);
    view->Faces().SelectedFaceCodes(codes);
    EXPECT_EQ(codes.Count(), 0);
    List<int> nodes;
    view->Faces().SelectedNodes(nodes);
    EXPECT_EQ(nodes.Count(), 0);
}

TEST(ViewBCsPrefix, SingleComponentsOnly)
{
    // Only a mask with exactly one known bit has a prefix. The value 3 combines x and y and gives
    // an empty text, as does 0.
    const std::vector<std::pair<std::uint32_t, std::string>> cases = {
        {1, "x "}, {2, "y "}, {4, "z "}, {8, "normal "}, {16, "rx "}, {32, "ry "}, {64, "rz "}, {3, ""}, {0, ""}};
    for (const auto& [mask, prefix] : cases)
        EXPECT_EQ(std::string(ViewBCs::ComponentPrefix(mask).CStr()), prefix) << mask;
}

TEST_F(ViewBCsView, WizardFinishesWithoutChangingTheModel)
{
    const int conditions = bcs.model.boundConds.Count();
    ViewBCsWizard wizard(window, String("View boundary conditions"), Z3DView::ViewState(), &bcs.model);
    std::string title, next;
    // Execute runs the page modally and does not return until it is closed, so the answer is set
    // up before the call.
    GuiTest::AnswerModal([&](FXWindow* modal) {
        auto* page = dynamic_cast<Z3DWizardDBox*>(modal);
        ASSERT_NE(page, nullptr);
        title = page->getTitle().text();
        next = page->nextButton->getText().text();
        // The wizard has a single page, so its Next button finishes it and Execute returns true.
        adt::Press(page->nextButton);
    });
    EXPECT_TRUE(wizard.Execute());
    EXPECT_EQ(title, "View boundary conditions");
    // The label is searched for the word instead of compared whole, so other characters in the
    // button text do not matter.
    EXPECT_NE(next.find("Finish"), std::string::npos) << next;
    EXPECT_EQ(bcs.model.boundConds.Count(), conditions);
}
