/*
 * Drives the crack growth wizard up to the page that connects the local model to a global one, and
 * checks what that page offers, ticks and demands for ABAQUS, ANSYS and Tarmek. Node sets go into
 * the fixture's model, a small global file is written, and Enter or EnterTarmek builds a new
 * wizard from the core records and steps to the connection page. The tests then tick rows, set
 * values and ask FinishOn whether the page is complete. Saved options and node sets have to be in
 * place before entering, and the answer to a modal dialog before the call that opens it. Two tests
 * go on through Finish and read the options back.
 */
#include "gui/dialogs/analysis/ConnectPanels.h"

#include "base/Logger.h"
#include "femodel/FemModel.h"
#include "gui/dialogs/analysis/AnalCommandDialog.h"
#include "gui/dialogs/analysis/AnalysisOptsWizard.h"
#include "gui/dialogs/analysis/ExtraConnectPanels.h"
#include "gui/dialogs/tests/analysis/AnalysisDialogTesting.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/ToggleLists.h"
#include "gui/framework/Zorva3DObjectBase.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace FX;
namespace adt = AnalysisTesting;
using ZTools::List;
using ZTools::String;

namespace {

// The solvers the wizard is built with for Enter. Page and the cast chain in Enter treat a code
// that is neither ABAQUS nor ANSYS as NASTRAN, so another solver added here needs a branch in
// both.
constexpr int kConnectSolvers = Zorva3DObjectBase::ANSYS | Zorva3DObjectBase::ABAQUS | Zorva3DObjectBase::NASTRAN;

// Collects logged text so that a test can look for a warning. The logger takes over the handler
// through a unique_ptr, so the lines are kept in a function static, which a test can read without
// holding the handler itself. They pile up across tests and wizards; clear them before the step
// being checked.
class ConnectWarnings : public ZTools::LogHandler {
public:
    ConnectWarnings() : LogHandler(0) {}
    void Close() override {}
    void Write(const String& text) override { Lines().push_back(text.CStr()); }
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
};

class ConnectPages : public adt::ShownWindowTest {
protected:
    void SetUp() override
    {
        ShownWindowTest::SetUp();
        // The run pages look for a global model without a path here.
        previousDirectory = std::filesystem::current_path();
        // Relative names such as "missing.inp" are resolved against this directory, so whatever
        // lies in the directory the tests were started from cannot change the result.
        std::filesystem::current_path(GuiTest::HomeDirectory());
    }
    void TearDown() override
    {
        // The wizard was built on the fixture's window and holds the address of model, so it goes
        // before the base class tears down.
        wizard.reset();
        std::filesystem::current_path(previousDirectory);
        ShownWindowTest::TearDown();
    }
    std::filesystem::path previousDirectory;
    // The local model's node sets; "no" marks the cut surface not to be kept.
    void LocalSets(std::initializer_list<const char*> names, const char* retain = nullptr)
    {
        // Sets are added to whatever the model already holds. A test that needs other sets, or the
        // same ones without attributes, first assigns a new FemModel.
        for (const char* name : names) {
            auto& set = model.NodeSet(String(name));
            if (retain && String(name) == String("AUTO_CUT_SURF")) {
                // Gives the set a new attribute object in place of any it had. The types are taken
                // from the member itself, so neither the pointer type nor the class it points to
                // has to be named here.
                set.attrs = decltype(set.attrs)(
                    std::make_unique<std::remove_reference_t<decltype(*set.attrs)>>());
                set.attrs->SetString("retain_auto_cut_surf", retain);
            }
        }
    }
    // Builds the wizard for the solver with the global deck and goes to its connection page.
    ConnectPanel* Enter(int code, const std::string& deck)
    {
        // Replaces the wizard of an earlier call, and its pages with it. A page pointer from
        // before is then no longer valid, which is why tests that go on using the page take the
        // returned one.
        wizard = std::make_unique<AnalysisOptsWizard>(window, "Crack growth analysis", false, kConnectSolvers,
                                                      &model);
        // The saved options are read here, so changes a test makes to core count only if they come
        // before Enter.
        wizard->LoadSolverOptions(code, core.ansys, core.abaqus, core.nastran, core.sierra, core.tarmek);
        wizard->SetBaseName("crack");
        wizard->SetCurrentStep(3);
        wizard->create();
        // The three records are different types, and the conditional operator needs a common one;
        // the casts to the shared base supply it.
        SolverOptsFields& fields = code == Zorva3DObjectBase::ABAQUS  ? static_cast<SolverOptsFields&>(wizard->abaqus)
                                   : code == Zorva3DObjectBase::ANSYS ? static_cast<SolverOptsFields&>(wizard->ansys)
                                                                      : static_cast<SolverOptsFields&>(wizard->nastran);
        // Set on the wizard's own record, after loading, so core keeps its values. Both are needed
        // before the first Next, because the pages that follow look at the global model.
        fields.connect_global.Set(true);
        fields.global_model.Set(String(deck.c_str()));
        // The first step leads to the solver's run page, the second to its connection page. Either
        // can open a modal error dialog for a bad deck, so a test expecting one queues its answer
        // before calling Enter.
        Next();
        Next();
        return Page(code);
    }
    ConnectPanel* Page(int code) const
    {
        if (code == Zorva3DObjectBase::ABAQUS)
            return wizard->abaqusConnectPage;
        if (code == Zorva3DObjectBase::ANSYS)
            return wizard->ansysConnectPage;
        return wizard->nastranConnectPage;
    }
    // Sends the button's command straight to the wizard, so the step is complete on return and no
    // event loop has to run.
    void Next() { wizard->handle(wizard->nextButton, FXSEL(SEL_COMMAND, Z3DWizard::ID_NEXT), nullptr); }
    void Back() { wizard->handle(wizard->backButton, FXSEL(SEL_COMMAND, Z3DWizard::ID_BACK), nullptr); }
    bool FinishOn()
    {
        // The button's state is worked out when it gets an update message, which normally comes
        // from the event loop. Sending it here first keeps the answer from being a stale one.
        wizard->handle(wizard->finishButton, FXSEL(SEL_UPDATE, FXDialogBox::ID_ACCEPT), nullptr);
        return wizard->finishButton->isEnabled();
    }
    static std::vector<std::string> Shown(const ConnectionOptsFields& connection, bool global)
    {
        // Turns the names and ticks into one list to compare, with "+" after a ticked name. The
        // tick list may be shorter than the names, and a name beyond its end counts as not ticked:
        // names Alpha, beta with the single tick true give "Alpha+", "beta".
        const List<String>& names = global ? connection.global_names : connection.local_names;
        const List<bool>& ticks = global ? connection.global_checks : connection.local_checks;
        std::vector<std::string> shown;
        for (int k = 0; k < names.Count(); ++k)
            shown.push_back(std::string(names[k].CStr()) + (k < ticks.Count() && ticks[k] ? "+" : ""));
        return shown;
    }
    static void Tick(ConnectPanel* page, bool global, std::initializer_list<int> rows)
    {
        // Rows count from 0 in the order shown, not in the order of the deck. Ticks are only
        // added; a test that needs a clean start enters again or clears a row itself.
        for (int row : rows)
            (global ? page->globalList : page->localList)->SetChecked(row, true);
    }

    // The options saved earlier, as the wizard gets them. Later wizards in the same test read the
    // same records, so a value set for one stays until it is cleared.
    adt::CoreRecords core;
    ZTools::FemModel model;
    // Declared after model, whose address it holds, so it would also be destroyed first if
    // TearDown had not reset it.
    std::unique_ptr<AnalysisOptsWizard> wizard;
};

std::string AbaqusDeck(std::initializer_list<const char*> sets, const char* element = "C3D20R")
{
    // The smallest deck the tests need: one node, with each set holding just that node, in the
    // order given. The element type decides between quadratic (C3D20R, 20 nodes) and linear
    // (C3D8R, 8 nodes); an empty list gives a deck without sets.
    std::string deck = "*Node\n1, 0, 0, 0\n";
    for (const char* set : sets)
        deck += std::string("*Nset, nset=") + set + "\n1\n";
    return deck + "*Element, type=" + element + "\n1, 1\n";
}

std::string AnsysDeck(const std::vector<std::string>& components, bool quadratic)
{
    // Element type 186 is the quadratic 20-node solid and 185 the linear 8-node one. Each
    // component lists one node in the fixed format 8i10, so the number has to end in column 10:
    // nine blanks and the 1.
    std::string deck = quadratic ? "ET,1,186\n" : "ET,1,185\n";
    for (const std::string& name : components)
        deck += "CMBLOCK," + name + ",NODE,1\n(8i10)\n         1\n";
    return deck;
}

} // namespace

// Without the deck's connect surface every name is offered, sorted, and
// "Show all labels" comes back on when cleared; with it and the switch off
// only that surface and the saved names that were ticked are offered.
TEST_F(ConnectPages, GlobalNamesFollowTheConnectSurface)
{
    LocalSets({"L1"});
    const std::string plain = adt::HomeFile("plain.inp", AbaqusDeck({"zeta", "Alpha", "beta"}));
    ConnectPanel* page = Enter(Zorva3DObjectBase::ABAQUS, plain);
    ASSERT_TRUE(wizard->CurrentPage() == wizard->panels.Get(String("AbaqusConnect")).index);
    EXPECT_TRUE(page->show_all.value);
    // The order depends on case, capitals first: "Alpha" stands before "all_nodes", although "all"
    // would precede "alp" if case were ignored. The deck has no set "all_nodes"; that name is
    // offered in addition to its own three.
    EXPECT_EQ(Shown(wizard->abaqus, true), (std::vector<std::string>{"Alpha", "all_nodes", "beta", "zeta"}));
    page->show_all.Set(false);
    EXPECT_TRUE(page->show_all.value);

    // Saved from an earlier session: Alpha ticked, beta not. With the switch off, beta is
    // therefore missing from the list below, though the deck has it.
    core.abaqus.global_surf_labels = List<String>{String("Alpha"), String("beta")};
    core.abaqus.global_surf_selected = List<bool>{true, false};
    const std::string connected =
        adt::HomeFile("connected.inp", AbaqusDeck({"zeta", "Alpha", "beta", "Global_Connect_Surf"}));
    page = Enter(Zorva3DObjectBase::ABAQUS, connected);
    EXPECT_FALSE(page->show_all.value);
    EXPECT_EQ(Shown(wizard->abaqus, true), (std::vector<std::string>{"Alpha+", "Global_Connect_Surf"}));
    page->show_all.Set(true);
    // Switching back on rebuilds the list without losing the tick on Alpha. The order is again by
    // character code, so both capitals come before "all_nodes".
    EXPECT_EQ(Shown(wizard->abaqus, true),
              (std::vector<std::string>{"Alpha+", "Global_Connect_Surf", "all_nodes", "beta", "zeta"}));

    // The two sides of the limit for sorting. The deck lists its names downwards, C1099 to C1001
    // or C1100 to C1001. With 99 names C1001 comes first, so they were sorted; with 100 the first
    // is still C1100, the deck's own order. Adding 1000 gives the numbers equal length, so text
    // order and number order agree.
    for (const int count : {99, 100}) {
        SCOPED_TRACE(count);
        std::vector<std::string> names;
        for (int k = count; k > 0; --k)
            names.push_back("C" + std::to_string(1000 + k));
        page = Enter(Zorva3DObjectBase::ANSYS, adt::HomeFile("global.cdb", AnsysDeck(names, true)));
        ASSERT_EQ(wizard->ansys.global_names.Count(), count);
        EXPECT_EQ(std::string(wizard->ansys.global_names[0].CStr()), count < 100 ? "C1001" : "C1100");
    }
}

// The cut surface not to be kept asks for a constraint; kept, with the
// deck's connect surface, the nodes merge and both surfaces are ticked;
// linear global elements override merging (ABAQUS) or remove the local
// midsides (ANSYS).
TEST_F(ConnectPages, ConnectionTypeFollowsTheSurfacesAndElements)
{
    ZTools::Logger::Instance().AddHandler(std::make_unique<ConnectWarnings>());
    // The connect surface is in capitals here and in mixed case in the test above; it is
    // recognized in both spellings.
    const std::string abaqusQuadratic = adt::HomeFile("q.inp", AbaqusDeck({"G2", "GLOBAL_CONNECT_SURF"}));
    const std::string abaqusLinear = adt::HomeFile("l.inp", AbaqusDeck({"G2", "GLOBAL_CONNECT_SURF"}, "C3D8R"));
    const std::string ansysQuadratic =
        adt::HomeFile("q.cdb", AnsysDeck({"G2", "GLOBAL_CONNECT_SURF"}, true));
    const std::string ansysLinear = adt::HomeFile("l.cdb", AnsysDeck({"G2", "GLOBAL_CONNECT_SURF"}, false));
    {
        SCOPED_TRACE("cut surface not kept");
        LocalSets({"AUTO_CUT_SURF", "L2"}, "no");
        Enter(Zorva3DObjectBase::ABAQUS, abaqusQuadratic);
        EXPECT_EQ(wizard->abaqus.connection_type.value, 1);
        Enter(Zorva3DObjectBase::ANSYS, ansysQuadratic);
        EXPECT_EQ(wizard->ansys.connection_type.value, 1);
        // The core record has no part in this choice: the page itself turns on all three
        // directions, so the constraint is usable at once.
        EXPECT_TRUE(wizard->ansys.locglob_constraint.dofx.value);
        EXPECT_TRUE(wizard->ansys.locglob_constraint.dofy.value);
        EXPECT_TRUE(wizard->ansys.locglob_constraint.dofz.value);
        EXPECT_EQ(wizard->ansys.connection_modify.value, 0);
    }
    // Drops the retain attribute set above, which adding the sets again would leave in place. The
    // model is assigned, not replaced, so its address stays the same for the wizard still pointing
    // to it.
    model = ZTools::FemModel();
    LocalSets({"AUTO_CUT_SURF", "L2"});
    {
        SCOPED_TRACE("cut surface kept");
        // A saved contact connection, there to show that the surfaces found outweigh it: the page
        // opens with 0, merge.
        core.abaqus.connection_type = 2;
        Enter(Zorva3DObjectBase::ABAQUS, abaqusQuadratic);
        EXPECT_EQ(wizard->abaqus.connection_type.value, 0);
        EXPECT_EQ(Shown(wizard->abaqus, false), (std::vector<std::string>{"AUTO_CUT_SURF+", "L2"}));
        EXPECT_EQ(Shown(wizard->abaqus, true), (std::vector<std::string>{"GLOBAL_CONNECT_SURF+"}));
        // Nothing was ticked by hand; the ticks the page made itself are enough to finish.
        EXPECT_TRUE(FinishOn());
        Enter(Zorva3DObjectBase::ABAQUS, abaqusLinear);
        EXPECT_EQ(wizard->abaqus.connection_type.value, 1) << "linear global elements";
    }
    {
        SCOPED_TRACE("ANSYS midsides");
        // Earlier wizards may have logged something, and the next check needs the list to be empty
        // unless the quadratic deck adds to it.
        ConnectWarnings::Lines().clear();
        Enter(Zorva3DObjectBase::ANSYS, ansysQuadratic);
        EXPECT_EQ(wizard->ansys.connection_modify.value, 0);
        EXPECT_TRUE(ConnectWarnings::Lines().empty());
        Enter(Zorva3DObjectBase::ANSYS, ansysLinear);
        EXPECT_EQ(wizard->ansys.connection_modify.value, 1);
        // Has to stop the test, since back() on an empty vector is undefined.
        ASSERT_FALSE(ConnectWarnings::Lines().empty());
        EXPECT_NE(ConnectWarnings::Lines().back().find("global elements linear; remove local midsides"),
                  std::string::npos);
    }
}

// What Finish needs, by connection type and ticks; a missing or malformed
// deck is reported and Finish stays off.
TEST_F(ConnectPages, FinishNeedsTheRightTicks)
{
    LocalSets({"L1", "L2"});
    const std::string abaqus = adt::HomeFile("g.inp", AbaqusDeck({"G1", "G2", "G3"}));
    const std::string ansys = adt::HomeFile("g.cdb", AnsysDeck({"G1", "G2"}, true));
    ConnectPanel* page = Enter(Zorva3DObjectBase::ABAQUS, abaqus);
    Tick(page, false, {0});
    // No connect surface in this deck, so the list holds all names, capitals first: rows 0 to 2
    // are G1, G2 and G3.
    Tick(page, true, {0, 1, 2});
    wizard->abaqus.connection_type.Set(0);
    EXPECT_TRUE(FinishOn()) << "merge: one local, three global";
    // Entering again starts without ticks, since nothing was saved to core.
    page = Enter(Zorva3DObjectBase::ABAQUS, abaqus);
    Tick(page, false, {0});
    Tick(page, true, {0, 1});
    wizard->abaqus.connection_type.Set(1);
    EXPECT_FALSE(FinishOn()) << "tie: one local, two global";
    // A page that cannot finish says what it waits for.
    const auto says = [&page](const char* text) {
        // The page is captured by reference, so after each later Enter this reads the label of the
        // new page.
        return std::string(page->missingLabel->getText().text()).find(text) != std::string::npos;
    };
    EXPECT_TRUE(says("Tick only one global surface")) << page->missingLabel->getText().text();
    page->globalList->SetChecked(1, false);
    EXPECT_TRUE(FinishOn()) << "tie: one local, one global";
    EXPECT_STREQ(page->missingLabel->getText().text(), "");
    wizard->abaqus.connection_type.Set(2);
    wizard->abaqus.locglob_contact.surf_interact.Set(String());
    EXPECT_FALSE(FinishOn()) << "contact without an interaction";
    EXPECT_TRUE(says("contact settings are not complete")) << page->missingLabel->getText().text();
    // The contact settings are still incomplete at this point, yet the message asks for the local
    // surface: that need is reported first.
    page->localList->SetChecked(0, false);
    EXPECT_FALSE(FinishOn());
    EXPECT_TRUE(says("Tick the local surface")) << page->missingLabel->getText().text();

    // A global model without sets (the whole model taken as the local one).
    page = Enter(Zorva3DObjectBase::ABAQUS, adt::HomeFile("empty.inp", AbaqusDeck({})));
    // With a local row ticked, the message can only be about the global side.
    Tick(page, false, {0});
    EXPECT_FALSE(FinishOn());
    EXPECT_TRUE(says("global model has no node sets or surfaces")) << page->missingLabel->getText().text();

    page = Enter(Zorva3DObjectBase::ANSYS, ansys);
    Tick(page, false, {0});
    Tick(page, true, {0});
    // This deck has no connect surface and the local sets include no cut surface, so the page
    // turned on no direction by itself. A single one is enough, as the next step shows.
    wizard->ansys.connection_type.Set(1);
    EXPECT_FALSE(FinishOn()) << "equations without a degree of freedom";
    wizard->ansys.locglob_constraint.dofy.Set(true);
    EXPECT_TRUE(FinishOn());

    // One deck that does not exist and one that breaks off after an *Element line without type or
    // data.
    for (const std::string& bad :
         {std::string("missing.inp"), adt::HomeFile("bad.inp", "*Node\n1, 0, 0, 0\n*Element\n")}) {
        SCOPED_TRACE(bad);
        std::string title;
        std::string labels;
        if (bad == "missing.inp") {
            // The run page warns of a missing file first, then the connection page.
            GuiTest::AnswerModal([&title, &labels](FXWindow* modal) {
                // Queued while the first dialog is still open, because closing that one lets the
                // wizard run on into the second. In the other order the second would open with no
                // answer waiting. The title and labels checked below are those of the second
                // dialog.
                adt::AnswerCancel(&title, &labels);
                adt::Cancel(modal);
            });
        } else {
            adt::AnswerCancel(&title, &labels);
        }
        page = Enter(Zorva3DObjectBase::ABAQUS, bad);
        EXPECT_EQ(title, "File Error");
        if (bad == "missing.inp") {
            EXPECT_NE(labels.find("Global file missing or not found."), std::string::npos) << labels;
        }
        EXPECT_FALSE(FinishOn());
        EXPECT_STRNE(page->missingLabel->getText().text(), "");
    }
}

// Extra connections: deleting the middle one of three keeps the others'
// kinds, names and options together; on re-entry they are described from 0,
// master first. Finish hands the connection to the core record.
TEST_F(ConnectPages, ExtraConnectionsAndTheCoreRecord)
{
    LocalSets({"CUT", "L2"});
    const std::string deck = adt::HomeFile("g.inp", AbaqusDeck({"GLUE", "GLOBAL_CONNECT_SURF"}));
    ConnectPanel* page = Enter(Zorva3DObjectBase::ABAQUS, deck);
    // Without extra connections the list still has one row, a placeholder, so its item count does
    // not tell how many there are; the record's lists do.
    EXPECT_EQ(page->extraList->getNumItems(), 1);
    EXPECT_FALSE(page->deleteButton->isEnabled());
    // The kinds are out of order and each sets its own tolerance (0.02, 0.03, 0.01), so after the
    // deletion every value can be traced to the connection it came from.
    for (int kind : {2, 3, 1}) {
        SCOPED_TRACE(kind);
        GuiTest::AnswerModal([kind](FXWindow* modal) {
            auto* wizard = dynamic_cast<AbaqusExtraConnectWizard*>(modal);
            // Leaves just this callback, not the test; the checks on the record after the loop
            // then show that a connection is missing.
            ASSERT_NE(wizard, nullptr);
            AbaqusExtraConnectPanel* extra = wizard->page;
            extra->kind.Set(kind);
            extra->constraint.pos_tol.Set(0.01 * kind);
            // Row 0 is GLOBAL_CONNECT_SURF and row 1 is GLUE. Kind 3, the one deleted later, is
            // the only one to use row 0, so a master list left out of step would show the wrong
            // name.
            extra->globalList->SetChecked(kind == 3 ? 0 : 1, true);
            extra->localList->SetChecked(0, true);
            wizard->handle(wizard->finishButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
        });
        adt::Press(page->addButton);
    }
    AbaqusOptsData& record = wizard->abaqus;
    ASSERT_EQ(record.extra_types.Count(), 3);
    EXPECT_EQ(page->extraList->getNumItems(), 3);
    EXPECT_EQ(std::string(page->extraList->getItemText(0).text()), "contact_1_GLUE_CUT");
    // Selections count from 0, so this is the middle connection, of kind 3.
    page->selected_extra.Set(1);
    EXPECT_TRUE(page->deleteButton->isEnabled());
    adt::Press(page->deleteButton);
    ASSERT_EQ(record.extra_types.Count(), 2);
    EXPECT_EQ(record.extra_types[0], 2);
    EXPECT_EQ(record.extra_types[1], 1);
    EXPECT_DOUBLE_EQ(record.extra_constraints[0].pos_tol.value, 0.02);
    EXPECT_DOUBLE_EQ(record.extra_constraints[1].pos_tol.value, 0.01);
    EXPECT_EQ(record.extra_masters[1][0], String("GLUE"));
    // Types, constraints, contacts, masters and slaves are parallel lists matched by index; a
    // deletion has to remove the same position from each.
    EXPECT_EQ(record.extra_contacts.Count(), 2);
    EXPECT_EQ(record.extra_slaves.Count(), 2);
    EXPECT_FALSE(page->deleteButton->isEnabled());
    // Deleting with nothing selected does nothing.
    adt::Press(page->deleteButton);
    EXPECT_EQ(record.extra_types.Count(), 2);

    // Leaving the page and coming back makes it describe the connections anew from the record,
    // which is where the numbering changes.
    Back();
    Next();
    EXPECT_EQ(std::string(page->extraList->getItemText(0).text()), "contact_0_GLUE_CUT");
    EXPECT_EQ(std::string(page->extraList->getItemText(1).text()), "contact_1_GLUE_CUT");

    // The main connection: a tie of the cut side to the global connect surface.
    record.connection_type.Set(1);
    page->localList->SetChecked(0, true);
    // Finds the connect surface's row whichever names are offered. If GLUE is in row 0 with
    // another name after it, the surface is in row 1; if it stands first or alone, it is in row 0.
    // The count is tested first so that an empty list is not indexed.
    const int connect = record.global_names.Count() > 1 && record.global_names[0] == String("GLUE") ? 1 : 0;
    page->globalList->SetChecked(connect, true);
    ASSERT_TRUE(FinishOn());
    // The modal window is the wizard itself this time: execute blocks until it is closed, so
    // Finish has to be pressed from the queued answer.
    GuiTest::AnswerModal([this](FXWindow*) {
        wizard->handle(wizard->finishButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    ASSERT_TRUE(wizard->execute(PLACEMENT_OWNER));
    // A copy, so core keeps what was loaded and the checks see what the wizard wrote over it.
    ZTools::AbaqusOutOptions out = core.abaqus;
    wizard->GetAbaqusOptions(out);
    EXPECT_EQ(out.connection_type, 1);
    // All names offered are handed over, with a flag each for the ticked ones, so names and flags
    // share the index. The counts are asserted first because the lines after them index the lists.
    ASSERT_EQ(out.merge_surf_labels.Count(), record.local_names.Count());
    EXPECT_EQ(out.merge_surf_labels[0], String("CUT"));
    EXPECT_TRUE(out.merge_surf_selected[0]);
    ASSERT_EQ(out.global_surf_labels.Count(), record.global_names.Count());
    EXPECT_EQ(out.global_surf_labels[connect], String("GLOBAL_CONNECT_SURF"));
    EXPECT_TRUE(out.global_surf_selected[connect]);
    ASSERT_EQ(out.contact_types.Count(), 2);
    EXPECT_EQ(out.contact_masters[0][0], String("GLUE"));
    EXPECT_EQ(out.contact_slaves[1][0], String("CUT"));
}

namespace {

// The Tarmek branch: the run page with a connected global model, then its
// connection page, built over the model's node sets.
class TarmekConnectPage : public ConnectPages {
protected:
    // The counterpart of Enter for Tarmek, which is the only solver offered here. Static mode
    // starts with a file page in front, so it needs a file name and one more Next.
    TarmekConnectPanel* EnterTarmek(const std::string& global, bool staticMode = false)
    {
        wizard = std::make_unique<AnalysisOptsWizard>(window, "Crack growth analysis", staticMode,
                                                      Zorva3DObjectBase::TARMEK, &model);
        wizard->LoadSolverOptions(Zorva3DObjectBase::TARMEK, core.ansys, core.abaqus, core.nastran, core.sierra,
                                  core.tarmek);
        wizard->SetBaseName("crack");
        wizard->SetCurrentStep(3);
        if (staticMode)
            wizard->filePage->filePanel->fileName.Set(String("part_crack.zdb"));
        wizard->create();
        wizard->tarmek.connect_global.Set(true);
        wizard->tarmek.global_model.Set(String(global.c_str()));
        if (staticMode)
            Next();
        Next();
        // These checks do not stop the test, so a page is returned even if a step went wrong; the
        // failure then names the page that was not reached.
        EXPECT_TRUE(OnPage("Tarmek"));
        Next();
        EXPECT_TRUE(OnPage("TarmekConnect"));
        return wizard->tarmekConnectPage;
    }
    bool OnPage(const char* name) const
    {
        return wizard->CurrentPage() == wizard->panels.Get(String(name)).index;
    }
};

} // namespace

// The page is complete once a global model file of the type "model" (in any
// case) was found and a local name is ticked; a missing one is reported, any
// other type is passed over in silence. The global list is always emptied.
TEST_F(TarmekConnectPage, CompleteOnceTheGlobalModelIsFound)
{
    LocalSets({"L1", "L2"});
    // For each global file: whether a "File Error" dialog appears, and whether the page is
    // complete once a local name is ticked.
    const struct {
        std::string global;
        bool message;
        bool complete;
    } rows[] = {
        {adt::HomeFile("g.model", "x"), false, true},
        {adt::HomeFile("g2.MODEL", "x"), false, true},
        {adt::HomeFile("g3.Model", "x"), false, true},
        {adt::HomeFile("g.inp", "*Node\n"), false, false},
        {adt::HomeFile("g", "x"), false, false},
        {GuiTest::HomeDirectory() + "/missing.model", true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.global);
        std::string title;
        std::string labels;
        if (row.message)
            adt::AnswerCancel(&title, &labels);
        TarmekConnectPanel* page = EnterTarmek(row.global);
        ASSERT_NE(page, nullptr);
        // No answer is queued for the silent rows, so the title stays empty; it is declared inside
        // the loop to keep an earlier row's text out.
        EXPECT_EQ(title, row.message ? "File Error" : "");
        if (row.message) {
            EXPECT_NE(labels.find("Global file missing or not found."), std::string::npos) << labels;
        }
        EXPECT_EQ(Shown(wizard->tarmek, false), (std::vector<std::string>{"L1", "L2"}));
        EXPECT_FALSE(FinishOn()) << "no local name ticked";
        // The local side is now satisfied, so what is left to decide the result is whether the
        // global file was accepted.
        page->localList->SetChecked(1, true);
        EXPECT_EQ(FinishOn(), row.complete);
        EXPECT_TRUE(wizard->tarmek.global_names.Count() == 0);
        EXPECT_TRUE(wizard->tarmek.global_checks.Count() == 0);
    }
}

// Once found, the page stays complete after going back to a global model of
// another type; saved global names leave the page as it was and incomplete;
// a model without node sets or surfaces can never complete it.
TEST_F(TarmekConnectPage, FoundStaysAndSavedNamesAreKept)
{
    LocalSets({"L1"});
    const std::string found = adt::HomeFile("g.model", "x");
    TarmekConnectPanel* page = EnterTarmek(found);
    page->localList->SetChecked(0, true);
    ASSERT_TRUE(FinishOn());
    Back();
    // Changed on the same wizard, because the page's memory of having found a file would be lost
    // with a new one. The local tick also survives the way back.
    wizard->tarmek.global_model.Set(String(adt::HomeFile("g.inp", "*Node\n").c_str()));
    Next();
    ASSERT_TRUE(OnPage("TarmekConnect"));
    EXPECT_TRUE(FinishOn());
    EXPECT_EQ(wizard->tarmek.global_names.Count(), 0);

    core.tarmek.global_surf_labels = List<String>{String("G1"), String("G2")};
    core.tarmek.global_surf_selected = List<bool>{true, false};
    page = EnterTarmek(found);
    page->localList->SetChecked(0, true);
    EXPECT_FALSE(FinishOn()) << "saved global names: the file is not looked for";
    EXPECT_EQ(wizard->tarmek.saved_global_names.Count(), 2);
    // Otherwise the last case would be incomplete because of the saved names and would prove
    // nothing about the empty model.
    core.tarmek.global_surf_labels.Clear();
    core.tarmek.global_surf_selected.Clear();

    model = ZTools::FemModel();
    page = EnterTarmek(found);
    EXPECT_EQ(wizard->tarmek.local_names.Count(), 0);
    EXPECT_FALSE(FinishOn());
}

// The three connection kinds are radio buttons over the record's type; the
// global list is enabled only for one of them. Finish hands the kind and the
// ticked local names to the core record; the command dialog is the Tarmek
// one and its text becomes the record's command. In static mode the page
// also offers to write the files only.
TEST_F(TarmekConnectPage, ConnectionKindCommandAndTheCoreRecord)
{
    LocalSets({"L1", "L2"});
    TarmekConnectPanel* page = EnterTarmek(adt::HomeFile("g.model", "x"));
    // 0 to 2 are the three kinds. The values on either side of that range, 3 and -1, match no
    // radio button and disable the global list.
    const struct {
        int type;
        bool globalEnabled;
    } rows[] = {{0, true}, {1, true}, {2, true}, {3, false}, {-1, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        // Setting the value is enough: the list follows it at once, with no update message in
        // between.
        wizard->tarmek.connection_type.Set(row.type);
        EXPECT_EQ(page->globalList->isEnabled(), row.globalEnabled);
    }
    const std::string labels = adt::LabelTexts(page);
    for (const char* text : {"Tarmek local/global model connection:", "Local node set/surface(s) to merge/constrain:",
                             "Global node set/surface(s) to merge/constrain:", "Command:"})
        EXPECT_NE(labels.find(text), std::string::npos) << text;
    EXPECT_EQ(labels.find("Write files but DO NOT run analysis"), std::string::npos);

    std::string label;
    GuiTest::AnswerModal([&label](FXWindow* modal) {
        auto* dialog = dynamic_cast<AnalCommandDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // Read while the dialog is open; once it is closed its labels can no longer be asked for.
        label = adt::LabelTexts(dialog->container);
        dialog->commandValue.Set(String("tarmek run crack.h5"));
        adt::Press(dialog->acceptButton);
    });
    adt::Press(page->commandButton);
    // The heading is 19 characters and the line break makes 20, so this compares the whole first
    // label and ignores those after it.
    EXPECT_EQ(label.substr(0, 20), "Tarmek Command Line\n");
    EXPECT_EQ(wizard->tarmek.command, String("tarmek run crack.h5"));

    wizard->tarmek.connection_type.Set(2);
    page->localList->SetChecked(1, true);
    // Nothing is ticked on the global side; for Tarmek the found file and one local name are
    // enough.
    ASSERT_TRUE(FinishOn());
    GuiTest::AnswerModal([this](FXWindow*) {
        wizard->handle(wizard->finishButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    ASSERT_TRUE(wizard->execute(PLACEMENT_OWNER));
    ZTools::TarmekOutOptions out = core.tarmek;
    wizard->GetTarmekOptions(out);
    EXPECT_EQ(out.connection_type, 2);
    EXPECT_TRUE(out.connect_global);
    EXPECT_EQ(out.command, String("tarmek run crack.h5"));
    // L1 is handed over as well, flagged as not ticked, so the flags keep the positions of the
    // list on the page.
    ASSERT_EQ(out.merge_surf_labels.Count(), 2);
    EXPECT_EQ(out.merge_surf_labels[1], String("L2"));
    EXPECT_FALSE(out.merge_surf_selected[0]);
    EXPECT_TRUE(out.merge_surf_selected[1]);

    page = EnterTarmek(adt::HomeFile("g.model", "x"), true);
    EXPECT_NE(adt::LabelTexts(page).find("Write files but DO NOT run analysis"), std::string::npos);
}
