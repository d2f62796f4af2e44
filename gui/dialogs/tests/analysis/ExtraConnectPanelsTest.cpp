#include "gui/dialogs/analysis/ExtraConnectPanels.h"

#include "gui/dialogs/tests/analysis/AnalysisDialogTesting.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ToggleLists.h"

#include <string>
#include <vector>

using namespace FX;
namespace adt = AnalysisTesting;
using ZTools::List;
using ZTools::String;

namespace {

class ExtraConnect : public adt::ShownWindowTest {};

bool ExtraFinishEnabled(Z3DWizard* wizard)
{
    wizard->handle(wizard->finishButton, FXSEL(SEL_UPDATE, FXDialogBox::ID_ACCEPT), nullptr);
    return wizard->finishButton->isEnabled();
}

void ExtraFinish(Z3DWizard* wizard)
{
    wizard->handle(wizard->finishButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
}

std::vector<std::string> NameTexts(const List<String>& names)
{
    std::vector<std::string> texts;
    for (const String& name : names)
        texts.emplace_back(name.CStr());
    return texts;
}

// Ticks the named entries of a page's list as a click would.
void TickExtraNames(Z3DToggleList* list, const List<String>& choices, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        for (int k = 0; k < choices.Count(); ++k) {
            if (choices[k] == String(name))
                list->SetChecked(k, true);
        }
    }
}

// What the connection page's "Add Connection" does: load, run, and append
// only after Finish; `answer` acts on the running page.
template <class Wizard, class Record, class Answer>
bool AddConnection(Wizard& wizard, Record& record, List<String>& descriptions, Answer answer)
{
    wizard.create();
    wizard.LoadFromOptions(record);
    GuiTest::AnswerModal([&](FXWindow*) { answer(wizard.page); });
    if (!wizard.execute(PLACEMENT_OWNER))
        return false;
    wizard.AppendConnection(record, descriptions);
    return true;
}

const char* const kAbaqusDeck = "*Node\n1, 0, 0, 0\n2, 1, 0, 0\n*Nset, nset=G2\n1\n*Nset, nset=G1\n2\n"
                                "*Surface Interaction, name=IP1\n*Friction\n0.1\n";

} // namespace

// A kind and a name on each side enable Finish; a paired contact with the
// global side as master is appended to all five lists and described with
// the new count; "Global = Master" off swaps the sides; Cancel adds nothing.
TEST_F(ExtraConnect, AbaqusConnectionsAppendWhole)
{
    AbaqusOptsData record;
    record.global_model.Set(String(adt::HomeFile("global.inp", kAbaqusDeck).c_str()));
    record.local_names = List<String>{String("L1"), String("L2")};
    List<String> descriptions;
    {
        SCOPED_TRACE("first: a paired contact");
        AbaqusExtraConnectWizard wizard(window, "ABAQUS Extra Local/Global Connection", nullptr);
        const bool finished = AddConnection(wizard, record, descriptions, [&](AbaqusExtraConnectPanel* page) {
            EXPECT_EQ(page->kind.value, 0);
            // The deck's own node set of all nodes sorts after the upper-case names.
            EXPECT_EQ(NameTexts(page->global_choices), (std::vector<std::string>{"G1", "G2", "all_nodes"}));
            EXPECT_EQ(NameTexts(page->surf_interactions), (std::vector<std::string>{"IP1"}));
            EXPECT_TRUE(page->masterButton->getCheck());
            TickExtraNames(page->globalList, page->global_choices, {"G1"});
            TickExtraNames(page->localList, page->local_choices, {"L1"});
            EXPECT_FALSE(ExtraFinishEnabled(&wizard)) << "kind none";
            page->kind.Set(2);
            EXPECT_TRUE(ExtraFinishEnabled(&wizard));
            page->contact.surf_interact.Set(String());
            EXPECT_FALSE(ExtraFinishEnabled(&wizard)) << "a contact without interaction";
            page->contact.surf_interact.Set(String("IP1"));
            page->localList->SetChecked(0, false);
            EXPECT_FALSE(ExtraFinishEnabled(&wizard)) << "no local name";
            page->localList->SetChecked(0, true);
            ExtraFinish(&wizard);
        });
        ASSERT_TRUE(finished);
        EXPECT_EQ(NameTexts(descriptions), (std::vector<std::string>{"contact_1_G1_L1"}));
        ASSERT_EQ(record.extra_types.Count(), 1);
        EXPECT_EQ(record.extra_types[0], 2);
        EXPECT_EQ(NameTexts(record.extra_masters[0]), (std::vector<std::string>{"G1"}));
        EXPECT_EQ(NameTexts(record.extra_slaves[0]), (std::vector<std::string>{"L1"}));
        ASSERT_EQ(record.extra_contacts.Count(), 1);
        ASSERT_EQ(record.extra_constraints.Count(), 1);
        EXPECT_EQ(record.extra_contacts[0].surf_interact.value, String("IP1"));
    }
    {
        SCOPED_TRACE("second: a tie with the local side as master");
        AbaqusExtraConnectWizard wizard(window, "ABAQUS Extra Local/Global Connection", nullptr);
        const bool finished = AddConnection(wizard, record, descriptions, [&](AbaqusExtraConnectPanel* page) {
            // The last connection's kind and options are the start.
            EXPECT_EQ(page->kind.value, 2);
            EXPECT_EQ(page->contact.surf_interact.value, String("IP1"));
            page->kind.Set(3);
            page->constraint.pos_tol.Set(0.02);
            page->global_master.Set(false);
            TickExtraNames(page->globalList, page->global_choices, {"G1"});
            TickExtraNames(page->localList, page->local_choices, {"L1", "L2"});
            ExtraFinish(&wizard);
        });
        ASSERT_TRUE(finished);
        EXPECT_EQ(NameTexts(descriptions), (std::vector<std::string>{"contact_1_G1_L1", "constraint_2_G1_L1"}));
        ASSERT_EQ(record.extra_types.Count(), 2);
        EXPECT_EQ(NameTexts(record.extra_masters[1]), (std::vector<std::string>{"L1", "L2"}));
        EXPECT_EQ(NameTexts(record.extra_slaves[1]), (std::vector<std::string>{"G1"}));
        EXPECT_DOUBLE_EQ(record.extra_constraints[1].pos_tol.value, 0.02);
        EXPECT_DOUBLE_EQ(record.extra_constraints[0].pos_tol.value, 0.001);
    }
    {
        SCOPED_TRACE("cancel after choosing");
        AbaqusExtraConnectWizard wizard(window, "ABAQUS Extra Local/Global Connection", nullptr);
        const bool finished = AddConnection(wizard, record, descriptions, [&](AbaqusExtraConnectPanel* page) {
            page->kind.Set(1);
            TickExtraNames(page->globalList, page->global_choices, {"G2"});
            adt::Cancel(&wizard);
        });
        EXPECT_FALSE(finished);
        EXPECT_EQ(record.extra_types.Count(), 2);
        EXPECT_EQ(record.extra_masters.Count(), 2);
        EXPECT_EQ(record.extra_slaves.Count(), 2);
        EXPECT_EQ(record.extra_contacts.Count(), 2);
        EXPECT_EQ(record.extra_constraints.Count(), 2);
        EXPECT_EQ(descriptions.Count(), 2);
    }
}

// Each ANSYS connection's contact gets its own ids; a constraint needs a
// degree of freedom; fewer than 100 components are sorted, 100 keep the
// deck's order.
TEST_F(ExtraConnect, AnsysIdsDofsAndNameOrder)
{
    for (int count : {99, 100}) {
        SCOPED_TRACE(count);
        std::string deck;
        for (int k = count; k > 0; --k)
            deck += "CMBLOCK,C" + std::to_string(1000 + k) + ",NODE,1\n(8i10)\n         1\n";
        AnsysOptsData record;
        record.global_model.Set(String(adt::HomeFile("global.cdb", deck).c_str()));
        record.local_names = List<String>{String("LOCAL")};
        for (int n = 0; n < 2; ++n) {
            record.extra_types.Append(2);
            record.extra_masters.Append(List<String>{String("C1001")});
            record.extra_slaves.Append(List<String>{String("LOCAL")});
            record.extra_contacts.Append(AnsysContact());
            record.extra_constraints.Append(AnsysConstraint());
        }
        List<String> descriptions;
        AnsysExtraConnectWizard wizard(window, "ANSYS Extra Local/Global Connection");
        const bool finished = AddConnection(wizard, record, descriptions, [&](AnsysExtraConnectPanel* page) {
            ASSERT_EQ(page->global_choices.Count(), count);
            const std::string first = count < 100 ? "C1001" : "C1100";
            EXPECT_EQ(std::string(page->global_choices[0].CStr()), first);
            EXPECT_EQ(page->contact.mat_id.value, 915);
            EXPECT_EQ(page->contact.real_id.value, 915);
            EXPECT_EQ(page->contact.et170_id.value, 915);
            EXPECT_EQ(page->contact.et174_id.value, 916);
            page->kind.Set(3);
            TickExtraNames(page->globalList, page->global_choices, {"C1050"});
            TickExtraNames(page->localList, page->local_choices, {"LOCAL"});
            EXPECT_FALSE(ExtraFinishEnabled(&wizard)) << "no degree of freedom";
            page->constraint.dofz.Set(true);
            EXPECT_TRUE(ExtraFinishEnabled(&wizard));
            ExtraFinish(&wizard);
        });
        ASSERT_TRUE(finished);
        EXPECT_EQ(NameTexts(descriptions), (std::vector<std::string>{"constraint_3_C1050_LOCAL"}));
        EXPECT_TRUE(record.extra_constraints[2].dofz.value);
        EXPECT_EQ(record.extra_contacts[2].et174_id.value, 916);
    }
    // The first connection starts at 911 and 912.
    AnsysOptsData record;
    AnsysExtraConnectWizard wizard(window, "ANSYS Extra Local/Global Connection");
    wizard.create();
    wizard.LoadFromOptions(record);
    EXPECT_EQ(wizard.page->contact.mat_id.value, 911);
    EXPECT_EQ(wizard.page->contact.et174_id.value, 912);
}

// NASTRAN numbers its sets from 603 and 703, then one past the last
// connection's; a missing deck is reported and leaves nothing to tick.
TEST_F(ExtraConnect, NastranSetIdsAndMissingDeck)
{
    NastranOptsData record;
    record.global_model.Set(String(
        adt::HomeFile("global.bdf", "BEGIN BULK\n$ Set: glue\nSET1,7,1\n$ Set: fix\nSET1,8,2\nENDDATA\n").c_str()));
    record.local_names = List<String>{String("CUT")};
    List<String> descriptions;
    for (const int expected : {603, 604}) {
        SCOPED_TRACE(expected);
        NastranExtraConnectWizard wizard(window, "NASTRAN Extra Local/Global Connection", nullptr);
        const bool finished = AddConnection(wizard, record, descriptions, [&](NastranExtraConnectPanel* page) {
            EXPECT_EQ(NameTexts(page->global_choices), (std::vector<std::string>{"fix", "glue"}));
            EXPECT_EQ(page->contact.bctset_id.value, expected);
            EXPECT_EQ(page->constraint.bgset_id.value, expected + 100);
            page->kind.Set(2);
            TickExtraNames(page->globalList, page->global_choices, {"glue"});
            TickExtraNames(page->localList, page->local_choices, {"CUT"});
            ExtraFinish(&wizard);
        });
        ASSERT_TRUE(finished);
    }
    EXPECT_EQ(NameTexts(descriptions), (std::vector<std::string>{"contact_1_glue_CUT", "contact_2_glue_CUT"}));
    EXPECT_EQ(record.extra_contacts[1].bctset_id.value, 604);
    EXPECT_EQ(record.extra_constraints[1].bgset_id.value, 704);

    NastranOptsData missing;
    missing.global_model.Set(String("absent.bdf"));
    missing.local_names = List<String>{String("CUT")};
    NastranExtraConnectWizard wizard(window, "NASTRAN Extra Local/Global Connection", nullptr);
    wizard.create();
    std::string title;
    std::string labels;
    adt::AnswerCancel(&title, &labels);
    wizard.LoadFromOptions(missing);
    EXPECT_EQ(title, "File Error");
    EXPECT_NE(labels.find("Global file missing or not found."), std::string::npos) << labels;
    EXPECT_EQ(wizard.page->global_choices.Count(), 0);
    wizard.page->kind.Set(2);
    EXPECT_FALSE(ExtraFinishEnabled(&wizard));
}

// A malformed global deck is reported with what was wrong in it, not left
// to end the program.
TEST_F(ExtraConnect, MalformedDeckIsReported)
{
    AbaqusOptsData record;
    record.global_model.Set(String(adt::HomeFile("bad.inp", "*Node\n1, 0, 0, 0\n*Element\n").c_str()));
    AbaqusExtraConnectWizard wizard(window, "ABAQUS Extra Local/Global Connection", nullptr);
    wizard.create();
    std::string title;
    adt::AnswerCancel(&title);
    wizard.LoadFromOptions(record);
    EXPECT_EQ(title, "File Error");
    EXPECT_EQ(wizard.page->global_choices.Count(), 0);
    EXPECT_EQ(record.global_file_names.Count(), 0);
}
