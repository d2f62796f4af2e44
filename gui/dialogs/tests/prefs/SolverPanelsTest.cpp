/*
 * Tests the ANSYS, ABAQUS and NASTRAN panels one at a time, each in a plain dialog window instead
 * of the full preference dialog. A test fills the settings registry, builds a panel that reads it,
 * works its widgets, calls Save and compares the stored text. The registry has to be filled before
 * the panel is built. Building a panel destroys the window of the one before, so an older panel
 * pointer must not be used after that.
 */
#include "gui/dialogs/prefs/SolverPanels.h"

#include "base/SettingsRegistry.h"
#include "base/tests/SettingsReset.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/dialogs/tests/prefs/PrefsTesting.h"
#include "gui/framework/testing/GuiTest.h"
#include "records/SettingsDefaults.h"

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace FX;
using ZTools::SettingsRegistry;
using ZTools::String;

namespace {

// Starts each test with an empty registry and owns the window that holds the current panel.
class SolverPanels : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // A fatal failure in the base SetUp does not end this function by itself.
        if (HasFatalFailure())
            return;
        Show();
        ClearAllSettings();
    }
    void TearDown() override
    {
        // Takes the panel with it, as a FOX window deletes its children, and has to come before
        // the base fixture goes, whose window owns the host. Deleting null is harmless for a test
        // that opened nothing.
        delete host;
        GuiFixture::TearDown();
    }
    // Fills the emptied registry from the start-up table. A test that leaves this out sees what
    // the panels do when keys are missing.
    static void FreshStore() { ZTools::ApplySettingsDefaults(SettingsRegistry::Instance()); }
    static void Store(const char* section, const char* key, const char* value)
    {
        SettingsRegistry::Instance().WriteString(section, key, value);
    }
    static std::string Stored(const char* section, const char* key)
    {
        return SettingsRegistry::Instance().ReadString(section, key, "<none>").CStr();
    }
    // The whole registry as one text. Comparing two of them shows a change in any key without
    // naming the keys.
    static std::string StoreText()
    {
        std::ostringstream out;
        SettingsRegistry::Instance().Write(out);
        return out.str();
    }
    // Builds the panel in a shown dialog window, as its tab shows it.
    template <class Panel>
    Panel* Open()
    {
        // Deletes the previous window and the panel in it before the new one is built.
        delete host;
        host = new FXDialogBox(window, "Preferences", DECOR_TITLE | DECOR_BORDER);
        // The panel is a child of the host and is not deleted on its own. It is built before
        // create() so that it is created along with the host.
        auto* panel = new Panel(host);
        host->create();
        host->show(PLACEMENT_OWNER);
        GuiTest::Settle();
        return panel;
    }
    // The button of the kind and label under the window; null when there is none.
    template <class Button>
    static Button* Find(FXWindow* root, const char* label)
    {
        return PrefsTesting::Find<Button>(root, label);
    }
    static Z3DRadioButtonObs* Radio(FXWindow* root, const char* label) { return Find<Z3DRadioButtonObs>(root, label); }
    static Z3DCheckButtonObs* Check(FXWindow* root, const char* label) { return Find<Z3DCheckButtonObs>(root, label); }
    // Looks for a radio button first and for a check box only when there is none, so a label used
    // by both means the radio button. A label that is found nowhere fails the test and counts as
    // not checked. The comparison with TRUE keeps the undecided state of a check box from counting
    // as checked.
    static bool Checked(FXWindow* root, const char* label)
    {
        Z3DRadioButtonObs* radio = Radio(root, label);
        if (radio)
            return radio->getCheck() == TRUE;
        Z3DCheckButtonObs* check = Check(root, label);
        EXPECT_TRUE(check) << label;
        return check && check->getCheck() == TRUE;
    }
    // Returns nothing because ASSERT_TRUE needs a void function. A failure there leaves Choose but
    // not the test that called it.
    static void Choose(FXWindow* root, const char* label)
    {
        Z3DRadioButtonObs* radio = Radio(root, label);
        ASSERT_TRUE(radio) << label;
        GuiTest::Click(radio, 4, 4);
    }

    // Null until the first Open. It is deleted by hand, so a test that deletes it early has to set
    // it back to null.
    FXDialogBox* host = nullptr;
};

} // namespace

// Saving an untouched panel must write the values it showed, key by key, in the form each key
// uses.
TEST_F(SolverPanels, AnsysShowsAndStoresTheStartUpValues)
{
    FreshStore();
    Z3DAnsysPanel* panel = Open<Z3DAnsysPanel>();
    EXPECT_STREQ(panel->executableField->getText().text(), "ansys232");
    EXPECT_STREQ(panel->license.value.CStr(), "ansys");
    EXPECT_EQ(panel->licenseList->listBox->getNumItems(), 29);
    EXPECT_TRUE(Checked(panel, "none"));
    EXPECT_EQ(panel->totalMem.value, 0);
    EXPECT_EQ(panel->dbMem.value, 0);
    EXPECT_EQ(panel->numProcs.value, 1);
    EXPECT_FALSE(Checked(panel, "Use -dis:"));
    for (Z3DRadioButtonObs* choice : panel->mpiChoices)
        EXPECT_FALSE(choice->isEnabled());
    // The choice is kept while its buttons are disabled and is saved as mpi_lib 3, even with
    // use_mpi false.
    EXPECT_TRUE(Checked(panel, "-mpi openmpi"));
    EXPECT_FALSE(Checked(panel, "Add to command:"));
    EXPECT_STREQ(panel->usercmdField->getText().text(), "");
    EXPECT_FALSE(panel->usercmdField->isEditable());
    EXPECT_FALSE(panel->jobnameField->isEditable());
    EXPECT_FALSE(Checked(panel, "Include full path in file names"));
    EXPECT_TRUE(Checked(panel, "Delete unnecessary analysis files"));
    EXPECT_TRUE(Checked(panel, "last substep"));
    EXPECT_TRUE(Checked(panel, "submodel"));

    panel->Save();
    // The forms are mixed: include_path and delete_files are digits, while use_mpi and add_usercmd
    // are words.
    const std::pair<const char*, const char*> expected[] = {
        {"executable", "ansys232"}, {"license", "ansys"},       {"solver", "0"},      {"total_mem", "0"},
        {"db_mem", "0"},            {"num_procs", "1"},         {"include_path", "0"}, {"delete_files", "1"},
        {"output_frequency", "0"},  {"output_nset", "1"},       {"use_mpi", "false"}, {"mpi_lib", "3"},
        {"set_jobname", "0"},       {"jobname", ""},            {"add_usercmd", "false"}, {"usercmd", ""},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(Stored("z3d_ansys", key), value) << key;
}

TEST_F(SolverPanels, AbaqusShowsTheStartUpValues)
{
    FreshStore();
    Z3DAbaqusPanel* panel = Open<Z3DAbaqusPanel>();
    EXPECT_STREQ(panel->executableField->getText().text(), "abaqus");
    EXPECT_EQ(panel->numProcs.value, 1);
    EXPECT_FALSE(Checked(panel, "Include full path in file names"));
    EXPECT_TRUE(Checked(panel, "Delete unnecessary analysis files"));
    // The label has to match to the letter, including the blank at its end.
    EXPECT_TRUE(Checked(panel, "Ask: 'Old job files exist. Overwrite? (y/n)' "));
    EXPECT_TRUE(Checked(panel, "last frame"));
    EXPECT_TRUE(Checked(panel, "submodel"));
    EXPECT_TRUE(Checked(panel, "Version 2023 (or older)"));
}

// NASTRAN starts on "full model", saved as output_nset 0, where the other two panels start on
// "submodel".
TEST_F(SolverPanels, NastranFallsBackForItsTwoUnsetKeys)
{
    FreshStore();
    Z3DNastranPanel* panel = Open<Z3DNastranPanel>();
    EXPECT_TRUE(Checked(panel, "NX"));
    EXPECT_STREQ(panel->executableField->getText().text(), "nastran");
    EXPECT_TRUE(Checked(panel, "Turn off GeomCheck"));
    EXPECT_TRUE(Checked(panel, "full model"));
    EXPECT_FALSE(Checked(panel, "Include full path in file names"));
    EXPECT_TRUE(Checked(panel, "Delete unnecessary analysis files"));
    panel->Save();
    EXPECT_EQ(Stored("z3d_nastran", "version"), "NX");
    EXPECT_EQ(Stored("z3d_nastran", "output_nset"), "0");
    EXPECT_EQ(Stored("z3d_nastran", "geomcheck_off"), "1");
}

// Case and blanks count: "msc" and "MSC " both show NX, and Save then replaces the stored word by
// "NX".
TEST_F(SolverPanels, NastranKeepsOnlyTheExactMscWord)
{
    const std::pair<const char*, const char*> rows[] = {{"MSC", "MSC"}, {"msc", "NX"}, {"MSC ", "NX"}, {"NX", "NX"}};
    for (const auto& [stored, back] : rows) {
        SCOPED_TRACE(stored);
        Store("z3d_nastran", "version", stored);
        Z3DNastranPanel* panel = Open<Z3DNastranPanel>();
        EXPECT_TRUE(Checked(panel, back));
        panel->Save();
        EXPECT_EQ(Stored("z3d_nastran", "version"), back);
    }
}

// Runs without the start-up table, so only the values stored here come from the registry. Some odd
// values are corrected by Save, others are carried through unchanged.
TEST_F(SolverPanels, StoredOddValuesComeBackInThePanelsOwnForm)
{
    Store("z3d_abaqus", "num_procs", "many");
    Store("z3d_abaqus", "include_path", "yes");
    Store("z3d_abaqus", "delete_files", "off");
    Store("z3d_abaqus", "ask_delete", "No");
    Store("z3d_abaqus", "output_nset", "7");
    Z3DAbaqusPanel* abaqus = Open<Z3DAbaqusPanel>();
    // A word that is no number reads as 0 and is shown that way. Save then raises it to 1, in the
    // panel as well as in the registry.
    EXPECT_EQ(abaqus->numProcs.value, 0);
    EXPECT_TRUE(Checked(abaqus, "Include full path in file names"));
    EXPECT_FALSE(Checked(abaqus, "Delete unnecessary analysis files"));
    // 7 belongs to none of the three choices, so no button is checked, and Save writes the 7 back.
    for (const char* choice : {"full model", "submodel", "template"})
        EXPECT_FALSE(Checked(abaqus, choice)) << choice;
    abaqus->Save();
    EXPECT_EQ(abaqus->numProcs.value, 1);
    const std::pair<const char*, const char*> abaqusBack[] = {
        {"num_procs", "1"}, {"include_path", "1"}, {"delete_files", "0"}, {"ask_delete", "0"}, {"output_nset", "7"}};
    for (const auto& [key, value] : abaqusBack)
        EXPECT_EQ(Stored("z3d_abaqus", key), value) << key;

    Store("z3d_ansys", "license", "site_licence");
    Store("z3d_ansys", "use_mpi", "on");
    // With the switch off, the stored "-custom" is not shown, and Save overwrites it with empty
    // text.
    Store("z3d_ansys", "add_usercmd", "0");
    Store("z3d_ansys", "usercmd", "-custom");
    // 1 is not the "specify" choice, which is 2, so the stored job name is dropped in the same
    // way.
    Store("z3d_ansys", "set_jobname", "1");
    Store("z3d_ansys", "jobname", "kept");
    Z3DAnsysPanel* ansys = Open<Z3DAnsysPanel>();
    EXPECT_EQ(ansys->licenseList->listBox->getNumItems(), 30);
    // A licence the panel does not know is added after its own 29, which puts it at index 29, and
    // is selected.
    EXPECT_STREQ(ansys->licenseList->listBox->getItemText(29).text(), "site_licence");
    EXPECT_EQ(ansys->licenseList->listBox->getCurrentItem(), 29);
    EXPECT_TRUE(Checked(ansys, "Use -dis:"));
    EXPECT_STREQ(ansys->jobnameField->getText().text(), "");
    EXPECT_STREQ(ansys->usercmdField->getText().text(), "");
    // Below the least count, so Save brings it up to 1.
    ansys->numProcs.Set(-2); // as a typed value
    ansys->Save();
    EXPECT_EQ(ansys->numProcs.value, 1);
    const std::pair<const char*, const char*> ansysBack[] = {
        {"license", "site_licence"}, {"use_mpi", "true"}, {"add_usercmd", "false"}, {"usercmd", ""},
        {"jobname", ""},             {"num_procs", "1"}};
    for (const auto& [key, value] : ansysBack)
        EXPECT_EQ(Stored("z3d_ansys", key), value) << key;
}

// Covers what turning a switch on or off does to the field or buttons beside it, before and after
// a Save.
TEST_F(SolverPanels, AnsysSwitchesRuleTheirFields)
{
    FreshStore();
    Z3DAnsysPanel* panel = Open<Z3DAnsysPanel>();
    Choose(panel, "specify");
    EXPECT_TRUE(panel->jobnameField->isEditable());
    panel->jobnameField->setText("job7");
    Choose(panel, "none");
    EXPECT_FALSE(panel->jobnameField->isEditable());
    Choose(panel, "specify");
    // Going through "none" has emptied the field, so "job7" does not come back with "specify".
    EXPECT_STREQ(panel->jobnameField->getText().text(), "");

    GuiTest::Click(Check(panel, "Use -dis:"), 4, 4);
    for (Z3DRadioButtonObs* choice : panel->mpiChoices)
        EXPECT_TRUE(choice->isEnabled());
    GuiTest::Click(Check(panel, "Add to command:"), 4, 4);
    EXPECT_TRUE(panel->usercmdField->isEditable());
    panel->usercmdField->setText("-extra");
    panel->Save();
    EXPECT_EQ(Stored("z3d_ansys", "set_jobname"), "2");
    // Stored as empty text although "specify" is chosen, since nothing was typed after the field
    // was emptied.
    EXPECT_EQ(Stored("z3d_ansys", "jobname"), "");
    EXPECT_EQ(Stored("z3d_ansys", "use_mpi"), "true");
    EXPECT_EQ(Stored("z3d_ansys", "add_usercmd"), "true");
    EXPECT_EQ(Stored("z3d_ansys", "usercmd"), "-extra");

    GuiTest::Click(Check(panel, "Use -dis:"), 4, 4);
    for (Z3DRadioButtonObs* choice : panel->mpiChoices)
        EXPECT_FALSE(choice->isEnabled());
}

// Leaves three edited panels without a Save. Neither building, editing nor destroying them may
// touch the registry.
TEST_F(SolverPanels, EditsWithoutSaveStoreNothing)
{
    FreshStore();
    const std::string before = StoreText();
    Z3DAnsysPanel* ansys = Open<Z3DAnsysPanel>();
    ansys->executableField->setText("/opt/other");
    ansys->numProcs.Set(8);
    Choose(ansys, "every substep");
    // Opening this panel destroys the edited ANSYS panel, which must not save on its way out.
    Z3DAbaqusPanel* abaqus = Open<Z3DAbaqusPanel>();
    Choose(abaqus, "template");
    Z3DNastranPanel* nastran = Open<Z3DNastranPanel>();
    Choose(nastran, "MSC");
    delete host;
    // TearDown deletes the host again, so the pointer must not keep its old value.
    host = nullptr;
    EXPECT_EQ(StoreText(), before);
}

// The first browse is cancelled and must leave the field alone. The second is accepted and must
// fill in the full path.
TEST_F(SolverPanels, BrowseFillsTheProgramFieldUnlessCancelled)
{
    const std::string program = GuiTest::HomeDirectory() + "/abq2024.bat";
    std::ofstream(program) << "rem";
    Z3DAbaqusPanel* panel = Open<Z3DAbaqusPanel>();
    panel->executableField->setText("abaqus");
    // Sends the panel the browse command directly and returns when the file box has closed.
    auto browse = [panel] { panel->handle(panel, FXSEL(SEL_COMMAND, Z3DAbaqusPanel::ID_BROWSE), nullptr); };

    // Only arranged here: the function runs inside browse() below, while the box is open, and its
    // cancel command is what lets browse() return.
    GuiTest::AnswerModal([](FXWindow* modal) {
        auto* box = static_cast<Z3DDialogBox*>(modal);
        EXPECT_STREQ(box->getTitle().text(), "Open File");
        auto* browser = static_cast<Z3DFilePanel*>(box->Panel());
        ASSERT_TRUE(browser);
        ASSERT_EQ(browser->fileTypeBox->getNumItems(), 2);
        EXPECT_STREQ(browser->fileTypeBox->getItemText(0).text(), "ABAQUS bat Files (*.bat,*.BAT)");
        EXPECT_STREQ(browser->fileTypeBox->getItemText(1).text(), "All Files (*)");
        box->handle(box, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    browse();
    EXPECT_STREQ(panel->executableField->getText().text(), "abaqus");

    // Capturing the path by reference is fine, because the function runs during the browse() call
    // below, while the string still lives.
    GuiTest::AnswerModal([&program](FXWindow* modal) {
        auto* box = static_cast<Z3DDialogBox*>(modal);
        auto* browser = static_cast<Z3DFilePanel*>(box->Panel());
        browser->fileName.Set(String("abq2024.bat"));
        // Sets the name and the path in the file panel directly, in place of picking the file in
        // the list.
        browser->path.Set(String(program.c_str()));
        box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
    browse();
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_STREQ(panel->executableField->getText().text(), program.c_str());
}
