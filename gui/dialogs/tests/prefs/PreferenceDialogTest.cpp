/*
 * Drives the whole preference dialog against the one settings registry of the process. A test
 * stores values as text, opens a dialog that shows them, clicks or sets its widgets, calls Save or
 * Accept, and reads the registry back as text. Values have to be stored before the dialog is
 * opened, and the answer to a modal box has to be arranged before the call that raises it, because
 * that call does not return until the box is closed. Opening a dialog destroys the one before, so
 * references into the earlier one must not be used afterwards.
 */
#include "gui/dialogs/prefs/PreferenceDialog.h"

#include "base/SettingsRegistry.h"
#include "base/tests/SettingsReset.h"
#include "gui/dialogs/prefs/MeshPanels.h"
#include "gui/dialogs/tests/analysis/AnalysisDialogTesting.h"
#include "gui/framework/ObsButtons.h"
#include "gui/dialogs/tests/prefs/PrefsTesting.h"
#include "gui/framework/testing/GuiTest.h"
#include "records/SettingsDefaults.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace FX;
using ZTools::SettingsRegistry;
using ZTools::String;

namespace {

// Holds one dialog at a time and leaves the registry empty on both sides of a test, so no test
// sees the values of another.
class PreferenceDialogs : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp only leaves that function, so it is asked for here
        // before the window is used.
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        Show();
        ClearAllSettings();
        home = GuiTest::HomeDirectory();
        // Directories that pass the check, so that Save shows no box unasked.
        Store("prog_defs", "def_dir", home.c_str());
        // Save checks the help directory as well as the fallback one, so both need a directory
        // that exists.
        Store("prog_defs", "help_dir", home.c_str());
    }
    void TearDown() override
    {
        // The dialog goes before the base fixture is taken down, since the fixture's window is its
        // owner. Left to the member's destructor it would outlive TearDown.
        dialog.reset();
        ClearAllSettings();
        GuiFixture::TearDown();
    }
    static void Store(const char* section, const char* key, const char* value)
    {
        SettingsRegistry::Instance().WriteString(section, key, value);
    }
    static std::string Stored(const char* section, const char* key)
    {
        return SettingsRegistry::Instance().ReadString(section, key, "<none>").CStr();
    }
    // The dialog as its opener shows it (not modal here).
    PreferenceDialog& Open()
    {
        // Without this reset, make_unique would build the new dialog while the old one still
        // lives, and the old one would only go at the assignment.
        dialog.reset();
        dialog = std::make_unique<PreferenceDialog>(window, 900, 675);
        dialog->create();
        dialog->show(PLACEMENT_OWNER);
        GuiTest::Settle();
        return *dialog;
    }
    // The search goes depth first and returns the first button of exactly this type and label, so
    // equal labels are told apart by the button type alone.
    template <class Button>
    static Button* Find(FXWindow* root, const char* label)
    {
        return PrefsTesting::Find<Button>(root, label);
    }
    // The label goes into the failure message, so a renamed check box is named in the test output.
    static Z3DCheckButtonObs* Box(FXWindow* root, const char* label)
    {
        Z3DCheckButtonObs* box = Find<Z3DCheckButtonObs>(root, label);
        EXPECT_TRUE(box) << label;
        return box;
    }
    static Z3DRadioButtonObs* Radio(FXWindow* root, const char* label)
    {
        Z3DRadioButtonObs* radio = Find<Z3DRadioButtonObs>(root, label);
        EXPECT_TRUE(radio) << label;
        return radio;
    }
    // Returns a sorted set because a directory iterator has no fixed order. Two results can then
    // be compared directly to see whether a file came or went. Subdirectories are listed but not
    // entered.
    static std::set<std::string> FilesIn(const std::string& directory)
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(directory))
            names.insert(entry.path().filename().string());
        return names;
    }

    std::string home;
    // Owned here. Empty until the first Open and again after TearDown.
    std::unique_ptr<PreferenceDialog> dialog;
};

// Each name labels both a check box (the solver is available) and a radio button (it is the
// default) on the first general tab.
const char* const kSolverNames[] = {"ANSYS", "ABAQUS", "NASTRAN"};

} // namespace

// Follows the list of available solvers through everything that hangs on it: the check boxes, the
// radio buttons, the solver tabs, the default and the Accept button.
TEST_F(PreferenceDialogs, TheAvailableSolversRuleTheirTabsTheDefaultAndAccept)
{
    // Nothing stored, and the start-up table's list: the three solvers with a tab.
    for (const bool table : {false, true}) {
        // Names the pass in a failure: false has only the two directories stored, true has the
        // start-up table applied as well.
        SCOPED_TRACE(table);
        if (table)
            ZTools::ApplySettingsDefaults(SettingsRegistry::Instance());
        PreferenceDialog& shown = Open();
        for (const char* name : kSolverNames) {
            EXPECT_TRUE(Box(shown.general1, name)->getCheck()) << name;
            EXPECT_TRUE(Radio(shown.general1, name)->isEnabled()) << name;
        }
        // With no default chosen by the test, both passes end on ABAQUS.
        EXPECT_TRUE(Radio(shown.general1, "ABAQUS")->getCheck());
        EXPECT_TRUE(shown.ansysTab->isEnabled() && shown.abaqusTab->isEnabled() && shown.nastranTab->isEnabled());
        EXPECT_TRUE(shown.acceptButton->isEnabled());
    }

    // Sierra alone: no tab, no default radio, but Accept, and Sierra becomes the default.
    Store("prog_defs", "def_dir", home.c_str());
    // Both directories are stored again after the start-up table was applied, so that Accept below
    // finds two that pass whatever the table put there.
    Store("prog_defs", "help_dir", home.c_str());
    Store("avail_codes", "codes", "SIERRA");
    // The stored default is a solver that the list does not offer, so the dialog has to replace
    // it.
    Store("prog_defs", "fe_input", "ABAQUS");
    PreferenceDialog& sierra = Open();
    for (const char* name : kSolverNames) {
        EXPECT_FALSE(Box(sierra.general1, name)->getCheck()) << name;
        EXPECT_FALSE(Radio(sierra.general1, name)->isEnabled()) << name;
        EXPECT_FALSE(Radio(sierra.general1, name)->getCheck()) << name;
    }
    EXPECT_FALSE(sierra.ansysTab->isEnabled() || sierra.abaqusTab->isEnabled() || sierra.nastranTab->isEnabled());
    // Accept asks for some available solver, not for one of the three with a tab.
    EXPECT_TRUE(sierra.acceptButton->isEnabled());
    sierra.Accept();
    EXPECT_EQ(Stored("prog_defs", "fe_input"), "SIERRA");
    EXPECT_EQ(Stored("avail_codes", "codes"), "SIERRA");

    // Unchecking the default's solver moves the default on; unchecking the
    // last one leaves no default and no Accept.
    Store("avail_codes", "codes", "ANSYS|NASTRAN|bogus");
    // The list is separated by bars, and a word that names no solver does not disturb the two that
    // do.
    Store("prog_defs", "fe_input", "ANSYS");
    PreferenceDialog& two = Open();
    // The default is held as a number: 2 for ANSYS, 4 for ABAQUS, 8 for NASTRAN and 0 for none.
    // The clicks below take it from 2 to 8, then to 0, then to 4.
    EXPECT_EQ(two.general1->defaultFeInput.value, 2);
    GuiTest::Click(Box(two.general1, "ANSYS"), 4, 4);
    EXPECT_FALSE(two.availability.ansys.value);
    // ABAQUS is passed over because its box is not checked, so the default goes from 2 straight to
    // 8.
    EXPECT_EQ(two.general1->defaultFeInput.value, 8);
    EXPECT_TRUE(Radio(two.general1, "NASTRAN")->getCheck());
    EXPECT_FALSE(two.ansysTab->isEnabled());
    GuiTest::Click(Box(two.general1, "NASTRAN"), 4, 4);
    EXPECT_EQ(two.general1->defaultFeInput.value, 0);
    EXPECT_FALSE(two.acceptButton->isEnabled());
    GuiTest::Click(Box(two.general1, "ABAQUS"), 4, 4);
    // With no default left, the first solver to be checked takes its place, and Accept comes back
    // with it.
    EXPECT_EQ(two.general1->defaultFeInput.value, 4);
    EXPECT_TRUE(two.acceptButton->isEnabled());

    // A Tarmek default has no radio button and is written back as it was.
    Store("avail_codes", "codes", "ANSYS");
    // The list does not name this default either, yet it is kept, unlike the ABAQUS default that
    // gave way to Sierra above.
    Store("prog_defs", "fe_input", "TARMEK");
    PreferenceDialog& tarmek = Open();
    for (const char* name : kSolverNames)
        EXPECT_FALSE(Radio(tarmek.general1, name)->getCheck()) << name;
    tarmek.Accept();
    EXPECT_EQ(Stored("prog_defs", "fe_input"), "TARMEK");
    EXPECT_EQ(Stored("avail_codes", "codes"), "ANSYS");
}

// CheckDirectory changes the path it is given: a directory that passes loses one separator at its
// end, and a refused one comes back empty. "/" stays whole, since without its only separator
// nothing would be left. A backslash counts as a separator too, and an empty path is refused with
// the same box.
TEST_F(PreferenceDialogs, TheDirectoryCheckDropsOneTrailingSeparatorAndRefusesWhatIsNoDirectory)
{
    std::filesystem::create_directories(home + "/runs");
    const struct {
        std::string path;
        bool passes;
        std::string after;
    } cases[] = {
        {"/", true, "/"},
        {home + "/runs/", true, home + "/runs"},
        {home + "/runs\\", true, home + "/runs"},
        {home + "/runs", true, home + "/runs"},
        {home + "/none", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        String path(c.path.c_str());
        std::string caption;
        // Filled by the answer to the box, which is arranged only for the rows that are refused.
        // The rows that pass should raise none.
        std::string labels;
        if (!c.passes)
            AnalysisTesting::AnswerCancel(&caption, &labels);
        EXPECT_EQ(CheckDirectory(window, path), c.passes);
        EXPECT_STREQ(path.CStr(), c.after.c_str());
        if (c.passes)
            continue;
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(caption, "Invalid Path");
        // The message shows the path as it was handed in, although the string itself has been
        // emptied by then.
        EXPECT_NE(labels.find("Invalid Path, no access to: " + c.path), std::string::npos) << labels;
    }
}

// Save tries a directory by making a file in it. The four dialogs here cover a directory that
// already holds files, one with an odd name, a missing one and one that takes no file.
TEST_F(PreferenceDialogs, TheFallbackDirectoryIsProbedWithoutTouchingTheUsersFiles)
{
    const std::string runs = home + "/runs";
    std::filesystem::create_directories(runs);
    // A file that was there before the probe. Its name and its text must both survive the Save.
    std::ofstream(runs + "/.txt") << "the user's notes";
    const std::set<std::string> before = FilesIn(runs);

    PreferenceDialog& shown = Open();
    // The separator at the end is dropped in the registry and in the field, so both read the same
    // after the Save.
    shown.general1->fallbackField->setText((runs + "/").c_str());
    shown.general1->Save();
    EXPECT_EQ(Stored("prog_defs", "def_dir"), runs);
    EXPECT_STREQ(shown.general1->fallbackField->getText().text(), runs.c_str());
    EXPECT_EQ(FilesIn(runs), before) << "the probe file was left over";
    std::ifstream notes(runs + "/.txt");
    std::string kept;
    std::getline(notes, kept);
    EXPECT_EQ(kept, "the user's notes");

    // A name a shell would act on is only a name here.
    const std::string odd = home + "/odd \"dir\" $(touch " + home + "/ran) `touch " + home + "/ran2`";
    // The name contains the slashes of the home path, so it stands for a chain of nested
    // directories, and create_directories makes the whole chain.
    std::filesystem::create_directories(odd);
    PreferenceDialog& quoted = Open();
    quoted.general1->fallbackField->setText(odd.c_str());
    quoted.general1->Save();
    EXPECT_EQ(Stored("prog_defs", "def_dir"), odd);
    // Had the name been run through a shell, its two touch commands would have made these files.
    EXPECT_FALSE(std::filesystem::exists(home + "/ran"));
    EXPECT_FALSE(std::filesystem::exists(home + "/ran2"));
    EXPECT_TRUE(FilesIn(odd).empty());

    // A missing directory is refused and keeps the stored one; the help
    // directory is still checked and stored.
    std::filesystem::create_directories(home + "/help");
    PreferenceDialog& missing = Open();
    missing.general1->fallbackField->setText((home + "/none").c_str());
    missing.general1->helpField->setText((home + "/help/").c_str());
    std::string caption;
    std::string labels;
    AnalysisTesting::AnswerCancel(&caption, &labels);
    missing.general1->Save();
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "Invalid Path");
    EXPECT_NE(labels.find("Invalid Path, no access to: " + home + "/none"), std::string::npos) << labels;
    // Still the directory of the dialog before, as the refused one never reached the registry.
    EXPECT_EQ(Stored("prog_defs", "def_dir"), odd);
    EXPECT_EQ(Stored("prog_defs", "help_dir"), home + "/help");
    // The refused text stays in the field, so field and registry differ after this Save.
    EXPECT_STREQ(missing.general1->fallbackField->getText().text(), (home + "/none").c_str());

    // A directory that takes no new file is told and stored as ".": the
    // process file system refuses new files to every user.
    const std::string locked = "/proc";
    PreferenceDialog& readOnly = Open();
    readOnly.general1->fallbackField->setText(locked.c_str());
    // Emptied so that the checks below cannot pass on the text of the previous box.
    caption.clear();
    labels.clear();
    AnalysisTesting::AnswerCancel(&caption, &labels);
    readOnly.general1->Save();
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "Invalid Path");
    EXPECT_NE(labels.find("No permission to open file at: " + locked), std::string::npos) << labels;
    // Here the stored directory is replaced, whereas the missing directory above left it alone.
    EXPECT_EQ(Stored("prog_defs", "def_dir"), ".");
    EXPECT_STREQ(readOnly.general1->fallbackField->getText().text(), ".");
}

// Accept saves every tab, so switches that nobody touched are written too, as "true" or "false"
// whatever spelling they were read from.
TEST_F(PreferenceDialogs, GeneralTabsKeepWhatTheyShowAndTheLibraryWhenItsFieldIsEmptied)
{
    Store("prog_defs", "user_NASGRO_lib", "/data/user.xml");
    // Three spellings of a set switch are read alike here: "yes", "1" and "on".
    Store("prog_defs", "fretting", "yes");
    Store("prog_defs", "save_crk_file", "1");
    Store("SETTINGS", "doublesize", "on");
    PreferenceDialog& shown = Open();
    EXPECT_STREQ(shown.general1->libraryField->getText().text(), "/data/user.xml");
    EXPECT_TRUE(shown.general1->doubleSize.value);
    EXPECT_TRUE(Box(shown.general2, "Turn on fretting menu and options")->getCheck());
    EXPECT_TRUE(Box(shown.general2, "Save .crk file at each growth step")->getCheck());
    EXPECT_FALSE(Box(shown.general2, "Turn on electrical menu and options")->getCheck());

    // An emptied field does not erase the library: the stored path is still there after Accept.
    shown.general1->libraryField->setText("");
    GuiTest::Click(Box(shown.general1, "Double size graphics for high resolution screens"), 4, 4);
    GuiTest::Click(Box(shown.general1, "Turn on DoCheck option for FE import"), 4, 4);
    GuiTest::Click(Box(shown.general2, "Turn on symmetry crack option"), 4, 4);
    shown.units->femUnits.system.Set(1);
    shown.units->femUnits.usStress.Set(2);
    // The expected words are taken from the panel before Accept, so the test does not fix their
    // spelling, only that the same word is stored.
    const ZTools::Units femWord = shown.units->femUnits.ToUnits();
    const ZTools::Units displayWord = shown.units->displayUnits.ToUnits();
    shown.Accept();

    EXPECT_EQ(Stored("prog_defs", "user_NASGRO_lib"), "/data/user.xml");
    EXPECT_EQ(Stored("SETTINGS", "doublesize"), "false");
    // This switch is written twice: to the settings registry and to the registry of the FOX
    // application, which is read directly here.
    EXPECT_STREQ(app->reg().readStringEntry("SETTINGS", "doublesize", "<none>"), "false");
    EXPECT_EQ(Stored("prog_defs", "do_check_mesh"), "true");
    EXPECT_EQ(Stored("prog_defs", "suppress_dir_box"), "false");
    // Goes through the panel's own key table. Two switches are on from the store and
    // symmetry_cracks from the click; the others were never stored and must now read "false".
    for (int k = 0; k < Z3DSetDefaults2Panel::SwitchCount; ++k) {
        const char* key = Z3DSetDefaults2Panel::kKeys[k];
        const bool on = std::string(key) == "fretting" || std::string(key) == "save_crk_file" ||
                        std::string(key) == "symmetry_cracks";
        EXPECT_EQ(Stored("prog_defs", key), on ? "true" : "false") << key;
    }
    EXPECT_EQ(Stored("prog_defs", "default_fem_units"), std::string(femWord.ToString().CStr()));
    EXPECT_EQ(Stored("prog_defs", "default_display_units"), std::string(displayWord.ToString().CStr()));

    // The next dialog shows the units as written.
    PreferenceDialog& again = Open();
    // Reading the stored word back gives the same two choices, which shows that writing and
    // parsing agree.
    EXPECT_EQ(again.units->femUnits.system.value, 1);
    EXPECT_EQ(again.units->femUnits.usStress.value, 2);
}

// The first half reads what the panels show with none of their keys stored. The second stores odd
// forms and checks what each Save makes of them.
TEST_F(PreferenceDialogs, MeshingTabsShowTheMeshersDefaultsAndWriteTheirOwnForms)
{
    PreferenceDialog& shown = Open();
    // Refers into the first dialog and is dead once the second Open below has run.
    const Z3DSetMeshPanel& mesh = *shown.meshing;
    EXPECT_EQ(mesh.numRings.value, 3);
    EXPECT_EQ(mesh.numCircElems.value, 8);
    EXPECT_EQ(mesh.progRatio.value, 1.0);
    EXPECT_EQ(mesh.aspectRatio.value, 2.0);
    EXPECT_TRUE(Radio(shown.meshing, "wedge+brick")->getCheck());
    EXPECT_TRUE(mesh.useQuarterPoints.value && mesh.constrainBricks.value);
    EXPECT_EQ(mesh.maxVolumeElements.value, 1000000);
    EXPECT_EQ(mesh.maxBacktrackRestarts.value, 4);
    EXPECT_TRUE(mesh.coarsenCrackMouth.value && mesh.crackProximityRefinement.value);
    EXPECT_FALSE(mesh.notCoarsenUncracked.value || mesh.writeFilesOnly.value);
    EXPECT_TRUE(Radio(shown.meshing, "ZORVA3D")->getCheck());
    // In the order of kKeys, so index k is the value of the key named in the failure message.
    const double advanced[] = {20, 1.4, 0.523, 0.25, 2, 0.75, 1.2, 2.2};
    for (int k = 0; k < Z3DAdvMeshPanel::FactorCount; ++k)
        EXPECT_EQ(shown.advMeshing->factors[k].value, advanced[k]) << Z3DAdvMeshPanel::kKeys[k];

    // Switches stored as words come back as digits; a mesher name in the
    // wrong case is the program's own; reals keep six digits; the factors
    // without a widget stay as stored.
    Store("z3d_meshing", "coarsen_crack_mouth", "true");
    Store("z3d_meshing", "not_coarsen_uncracked", "on");
    // Names are matched by case: this is not "ansys", so the panel falls back to ZORVA3D and Save
    // writes "zorva3d".
    Store("z3d_meshing", "volume_mesher", "ANSYS");
    Store("z3d_advanced_meshing", "surface_boundary_factor", "0.3333333333");
    Store("z3d_advanced_meshing", "volume_optimal_size_factor", "1.5");
    // The template's element choice is stored as a number, and 2 is the "all tet" button.
    Store("z3d_template", "brick_and_wedge", "2");
    PreferenceDialog& stored = Open();
    EXPECT_TRUE(Radio(stored.meshing, "ZORVA3D")->getCheck());
    EXPECT_TRUE(Radio(stored.meshing, "all tet")->getCheck());
    // Index 6 is volume_optimal_size_factor, where the stored 1.5 takes the place of the default
    // 1.2.
    EXPECT_EQ(stored.advMeshing->factors[6].value, 1.5);
    // Has more digits than are written: 1.23456789 is stored as 1.23457.
    stored.meshing->progRatio.Set(1.23456789);
    stored.meshing->Save();
    stored.advMeshing->Save();
    EXPECT_EQ(Stored("z3d_meshing", "coarsen_crack_mouth"), "1");
    EXPECT_EQ(Stored("z3d_meshing", "not_coarsen_uncracked"), "1");
    // Never stored by the test. Save writes the default that the panel showed.
    EXPECT_EQ(Stored("z3d_meshing", "crack_proximity_refinement"), "1");
    EXPECT_EQ(Stored("z3d_meshing", "write_files_only"), "0");
    EXPECT_EQ(Stored("z3d_meshing", "volume_mesher"), "zorva3d");
    EXPECT_EQ(Stored("z3d_meshing", "max_volume_elements"), "1000000");
    EXPECT_EQ(Stored("z3d_template", "prog_ratio"), "1.23457");
    EXPECT_EQ(Stored("z3d_template", "brick_and_wedge"), "2");
    // The switches of this section are written as words, while those of z3d_meshing are written as
    // digits.
    EXPECT_EQ(Stored("z3d_template", "use_qrtr_points"), "true");
    EXPECT_EQ(Stored("z3d_advanced_meshing", "surface_boundary_factor"), "0.3333333333");
    EXPECT_EQ(Stored("z3d_advanced_meshing", "surface_curvature_refinement_factor"), "0.523");
    EXPECT_EQ(Stored("z3d_advanced_meshing", "volume_optimal_size_factor"), "1.5");
    // A factor without a widget is not written at all, so its key stays missing. The stored
    // surface_boundary_factor keeps its ten digits for the same reason.
    EXPECT_EQ(Stored("z3d_advanced_meshing", "surface_refinement_factor"), "<none>");

    // Each outside mesher is written in the form the mesher reads.
    const char* const names[] = {"zorva3d", "ansys", "abaqus"};
    for (int kind = 0; kind < 3; ++kind) {
        // The value is the position in the names above, from 0 for zorva3d to 2 for abaqus.
        stored.meshing->volumeMesher.Set(kind);
        stored.meshing->Save();
        EXPECT_EQ(Stored("z3d_meshing", "volume_mesher"), names[kind]);
    }
}

// A browse button only fills its field. The registry changes on Save, which is not called here.
TEST_F(PreferenceDialogs, BrowseFillsTheRowsFieldAndWritesNoPreference)
{
    std::filesystem::create_directories(home + "/chosen");
    const std::string library = AnalysisTesting::HomeFile("materials.xml", "<library/>\n");
    PreferenceDialog& shown = Open();
    const struct {
        const char* row;
        FXTextField* field;
        std::string chosen;
    } cases[] = {
        {"fallback", shown.general1->fallbackField, home + "/chosen"},
        {"help", shown.general1->helpField, home + "/chosen"},
        {"library", shown.general1->libraryField, library},
    };
    // In step with the cases above: entry k is the command that fills the field of row k.
    const FXSelector browse[] = {Z3DSetDefaultsPanel::ID_BROWSE_FALLBACK, Z3DSetDefaultsPanel::ID_BROWSE_HELP,
                                 Z3DSetDefaultsPanel::ID_BROWSE_LIBRARY};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(cases[k].row);
        std::string title;
        AnalysisTesting::AnswerFileDialog(cases[k].chosen, nullptr, nullptr, &title);
        // Sends the panel the command of the button directly. The call returns once the chooser
        // has been answered.
        shown.general1->handle(nullptr, FXSEL(SEL_COMMAND, browse[k]), nullptr);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(title, k < 2 ? "Select a directory" : "Select a NASGRO user XML file");
        EXPECT_STREQ(cases[k].field->getText().text(), cases[k].chosen.c_str());
    }
    // Still the directory stored in SetUp, although the field now shows another.
    EXPECT_EQ(Stored("prog_defs", "def_dir"), home);
    EXPECT_EQ(Stored("prog_defs", "user_NASGRO_lib"), "<none>");

    // A cancelled chooser leaves the field.
    AnalysisTesting::AnswerCancel();
    shown.general1->handle(nullptr, FXSEL(SEL_COMMAND, Z3DSetDefaultsPanel::ID_BROWSE_HELP), nullptr);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // The directory chosen in the loop above is still shown, so cancelling does not clear the
    // field either.
    EXPECT_STREQ(shown.general1->helpField->getText().text(), (home + "/chosen").c_str());
}
