/*
 * Checks the contact-pair selection view and its wizard on a row of two bricks whose end faces, at
 * x = 0 and x = 2, serve as contact sides. The fixture puts the node sets end0 and end2 into a
 * model, and a test adds its pairs before the view or wizard is built over that model. Ticks are
 * then set through the view's observable list, and the outcome is read back from face counts, node
 * counts, button states and the names of the ticked pairs.
 */
#include "gui/dialogs/model/ContactSelect.h"

#include "gui/dialogs/tests/analysis/AnalysisDialogTesting.h"
#include "gui/dialogs/tests/model/BrickModels.h"

#include "femodel/Set.h"
#include "femodel/SolverConstraints.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/view/ViewMakers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace FX;
using namespace ZTools;
using BrickModels::NodeId;
namespace adt = AnalysisTesting;

namespace contact_select_test {

// Copies into standard strings so that one EXPECT_EQ can compare a whole list and print it on a
// mismatch.
std::vector<std::string> Names(const List<String>& names)
{
    std::vector<std::string> out;
    for (const String& name : names)
        out.emplace_back(name.CStr());
    return out;
}

/// A pair between two sides, listed under the attribute when one is given.
void AddPair(FemModel& model, const char* key, const char* first, const char* second, const char* attribute = nullptr)
{
    Fem::SurfPairDef& pair = model.AddContactPair(String(key), String(first), String(second));
    // Without an attribute the pair is left to be named by its sides, as in end0_end2.
    if (attribute)
        pair.attrs.Ensure().SetString("abaqus_contact_pair", String(attribute));
}

/// Node set of the four nodes of the end x = i of the two-brick row.
void EndSet(FemModel& model, const char* name, int i)
{
    Fem::Set& set = model.NodeSet(String(name));
    for (int id : {NodeId(i, 0, 0), NodeId(i, 1, 0), NodeId(i, 0, 1), NodeId(i, 1, 1)})
        set.AddMember(id);
}

// NodeId makes i the last decimal digit of id - 1, so that digit tells the column: node 113 gives
// 112 % 10 = 2, the end x = 2. One corner in another column rules the face out, which excludes the
// side and top faces because they span two columns.
bool OnEnd(const SurfFaces::Face& face, int i)
{
    for (int id : face.corners)
        if ((id - 1) % 10 != i)
            return false;
    return true;
}

class ContactSelection : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the model would be built on a failed fixture.
        if (HasFatalFailure())
            return;
        RegisterViewMakers();
        BrickModels::TwoBricks(model, 0.0);
        EndSet(model, "end0", 0);
        EndSet(model, "end2", 2);
    }
    SelectContact* Build()
    {
        // The parent window deletes its children, so the fixture keeps a plain pointer and frees
        // nothing.
        view = new SelectContact(window, Z3DView::ViewState(), &model, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        Show(640, 420);
        return view;
    }
    /// Whether the page's forward button is enabled, as the next refresh shows it.
    static bool ForwardEnabled(Z3DWizardDBox* page)
    {
        // The update message is sent by hand, with the button as its sender, so the state is
        // current without waiting for the event loop to refresh it.
        page->handle(page->nextButton, FXSEL(SEL_UPDATE, Z3DWizardDBox::ID_NEXT), nullptr);
        return page->nextButton->isEnabled();
    }

    FemModel model;
    SelectContact* view = nullptr;
};


TEST_F(ContactSelection, PairsAreNamedByAttributeOrSidesInByteOrder)
{
    AddPair(model, "p1", "end0", "end2", "b");
    AddPair(model, "p2", "end0", "end2", "A");
    AddPair(model, "p3", "end0", "end2", "a");
    AddPair(model, "p4", "end0", "end2");
    // A pair with an empty side and no attribute answers to the empty name.
    model.AddContactPair(String("p5"), List<String>{String("end0")}, List<String>());
    Build();
    // Byte order puts "A" (65) before "a" (97) and "b" (98), whatever the order of adding, and the
    // empty name comes first.
    EXPECT_EQ(Names(view->PairNames()), (std::vector<std::string>{"", "A", "a", "b", "end0_end2"}));
    // The faces wholly on contact sides are selectable from the start.
    for (const SurfFaces::Face& face : view->Faces().Faces())
        EXPECT_EQ(face.inSurface, OnEnd(face, 0) || OnEnd(face, 2)) << face.faceCode;
    // Markers, segments and texts start hidden in the view's own state.
    EXPECT_FALSE(view->ViewState().markers);
    EXPECT_FALSE(view->ViewState().vectors);
    EXPECT_FALSE(view->ViewState().text);
}

TEST_F(ContactSelection, TickingAnEntrySelectsEveryPairOfItsName)
{
    // Two pairs of one name, each on one end; a third pair elsewhere.
    AddPair(model, "left", "end0", "nowhere", "twin");
    AddPair(model, "right", "end2", "nowhere", "twin");
    AddPair(model, "other", "end2", "end2", "zeta");
    Build();
    // A name shared by two pairs keeps two rows, so a tick index is a row and not a distinct name:
    // 0 and 1 are both twin, 2 is zeta.
    ASSERT_EQ(Names(view->PairNames()), (std::vector<std::string>{"twin", "twin", "zeta"}));
    ASSERT_NE(view->Ticks(), nullptr);
    // Only row 1 is ticked, yet both ends must be selected. The zeta pair also lies on end2 but
    // stays unticked, so the count there is 1.
    view->Ticks()->SetAt(1, true);
    for (const SurfFaces::Face& face : view->Faces().Faces())
        EXPECT_EQ(face.count, OnEnd(face, 0) || OnEnd(face, 2) ? 1 : 0) << face.faceCode;
    // A node absent from the dictionary is taken as count zero, hence Contains before each Get.
    const Dict<int, int>& counts = view->Faces().NodeCounts();
    for (int i : {0, 2})
        for (int id : {NodeId(i, 0, 0), NodeId(i, 1, 1)})
            EXPECT_EQ(counts.Contains(id) ? counts.Get(id) : 0, 1) << id;
    EXPECT_EQ(counts.Contains(NodeId(1, 0, 0)) ? counts.Get(NodeId(1, 0, 0)) : 0, 0);

    // Unticked: nothing selected; ticked again, the surface made first is reused.
    view->Ticks()->SetAt(1, false);
    for (const SurfFaces::Face& face : view->Faces().Faces())
        EXPECT_EQ(face.count, 0) << face.faceCode;
    // Taken while nothing is ticked, so it counts the surfaces that outlive their selection.
    const int surfaces = view->Faces().SurfaceCount();
    view->Ticks()->SetAt(1, true);
    EXPECT_EQ(view->Faces().SurfaceCount(), surfaces);

    // The heading is no button of any command: pressing it changes nothing.
    EXPECT_EQ(view->HeadingButton()->getTarget(), nullptr);
    view->HeadingButton()->handle(view->HeadingButton(), FXSEL(SEL_LEFTBUTTONPRESS, 0), nullptr);
    List<String> ticked;
    view->SelectedPairs(ticked);
    // Two rows share the name, but it is reported once.
    EXPECT_EQ(Names(ticked), (std::vector<std::string>{"twin"}));
}

TEST_F(ContactSelection, WizardFinishesWithExactlyOneTick)
{
    AddPair(model, "p1", "end0", "end2", "first");
    AddPair(model, "p2", "end2", "end0", "second");
    Show(200, 100);
    ContactSelectWizard wizard(window, String("Select contact-pair surface"), Z3DView::ViewState(), &model);
    std::string title, forward;
    std::vector<bool> enabled;
    // Execute does not return until its modal loop ends, so the answer is registered beforehand
    // and runs inside that loop.
    GuiTest::AnswerModal([&](FXWindow* modal) {
        auto* page = dynamic_cast<Z3DWizardDBox*>(modal);
        ASSERT_NE(page, nullptr);
        title = page->getTitle().text();
        forward = page->nextButton->getText().text();
        ObsList<bool>* ticks = wizard.panel->view->Ticks();
        ASSERT_NE(ticks, nullptr);
        enabled.push_back(ForwardEnabled(page));
        ticks->SetAt(0, true);
        enabled.push_back(ForwardEnabled(page));
        ticks->SetAt(1, true);
        enabled.push_back(ForwardEnabled(page));
        ticks->SetAt(0, false);
        enabled.push_back(ForwardEnabled(page));
        adt::Press(page->nextButton);
    });
    ASSERT_TRUE(wizard.Execute());
    EXPECT_EQ(title, "Select contact-pair surface");
    EXPECT_EQ(forward, "Finish");
    // The states after zero, one, two and again one tick.
    EXPECT_EQ(enabled, (std::vector<bool>{false, true, false, true}));
    // SelectedPairs appends to the list it is given, so the entry already there stays in front;
    // row 0 was unticked last, which leaves only "second".
    List<String> pairs{String("kept")};
    wizard.panel->view->SelectedPairs(pairs);
    EXPECT_EQ(Names(pairs), (std::vector<std::string>{"kept", "second"}));
}

TEST_F(ContactSelection, ModelWithoutPairsCanOnlyBeCancelled)
{
    Show(200, 100);
    ContactSelectWizard wizard(window, String("Select contact-pair surface"), Z3DView::ViewState(), &model);
    // Starts as true so that the check below fails if the answer never runs.
    bool enabled = true;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        auto* page = dynamic_cast<Z3DWizardDBox*>(modal);
        ASSERT_NE(page, nullptr);
        enabled = ForwardEnabled(page);
        adt::Press(page->cancelButton);
    });
    EXPECT_FALSE(wizard.Execute());
    EXPECT_FALSE(enabled);
    EXPECT_EQ(wizard.panel->view->PairNames().Count(), 0);
}

} // namespace contact_select_test
