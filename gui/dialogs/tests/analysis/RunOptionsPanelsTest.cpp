#include "gui/dialogs/analysis/RunOptionsPanels.h"

#include "base/SettingsRegistry.h"
#include "femodel/FemModel.h"
#include "gui/dialogs/analysis/AnalCommandDialog.h"
#include "gui/dialogs/analysis/AnalysisOptsWizard.h"
#include "gui/dialogs/analysis/ContactPanels.h"
#include "gui/dialogs/analysis/LocalOutputPanels.h"
#include "gui/dialogs/tests/analysis/AnalysisDialogTesting.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/Zorva3DObjectBase.h"

#include <filesystem>
#include <string>

using namespace FX;
namespace adt = AnalysisTesting;
using ZTools::String;

namespace {

constexpr int kFiveSolvers = Zorva3DObjectBase::ANSYS | Zorva3DObjectBase::ABAQUS | Zorva3DObjectBase::NASTRAN |
                            Zorva3DObjectBase::SIERRA | Zorva3DObjectBase::TARMEK;

const char* const kMissingText =
    "Global file missing or not found!\nInclude full path in Preferences\nor copy file to working directory!";

// A growth-mode wizard on the base name "crack" at step 3, shown and ready
// to be walked from the solver choice to a run page.
class RunPages : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        Show();
        // A bare file name of a global model is looked for here.
        previousDirectory = std::filesystem::current_path();
        std::filesystem::current_path(GuiTest::HomeDirectory());
    }
    void TearDown() override
    {
        wizard.reset();
        std::filesystem::current_path(previousDirectory);
        GuiFixture::TearDown();
    }
    AnalysisOptsWizard& Make(int code, bool staticMode = false)
    {
        wizard = std::make_unique<AnalysisOptsWizard>(window, staticMode ? "Static analysis" : "Crack growth analysis",
                                                      staticMode, kFiveSolvers, &model);
        wizard->LoadSolverOptions(code, core.ansys, core.abaqus, core.nastran, core.sierra, core.tarmek);
        wizard->SetBaseName("crack");
        wizard->SetCurrentStep(3);
        if (staticMode)
            wizard->filePage->filePanel->fileName.Set(String("part_crack.zdb"));
        wizard->create();
        return *wizard;
    }
    void Next() { wizard->handle(wizard->nextButton, FXSEL(SEL_COMMAND, Z3DWizard::ID_NEXT), nullptr); }
    void Back() { wizard->handle(wizard->backButton, FXSEL(SEL_COMMAND, Z3DWizard::ID_BACK), nullptr); }
    bool NextEnabled()
    {
        wizard->handle(wizard->nextButton, FXSEL(SEL_UPDATE, Z3DWizard::ID_NEXT), nullptr);
        return wizard->nextButton->isEnabled();
    }
    std::string NextText() const { return wizard->nextButton->getText().text(); }
    bool OnPage(const char* name) const { return wizard->CurrentPage() == wizard->panels.Get(String(name)).index; }
    // From the solver choice to the solver's run page.
    void EnterRunPage(bool staticMode = false)
    {
        if (staticMode)
            Next();
        Next();
    }

    adt::CoreRecords core;
    ZTools::FemModel model;
    std::unique_ptr<AnalysisOptsWizard> wizard;
    std::filesystem::path previousDirectory;
};

} // namespace

// The connection switch decides the forward button: Finish ends the wizard
// on the run page; Next needs a global model name and leads on.
TEST_F(RunPages, ConnectionSwitchDecidesFinishOrNext)
{
    Make(Zorva3DObjectBase::ABAQUS, true);
    RunAbaqusOptionsPanel* page = wizard->abaqusPage;
    EnterRunPage(true);
    ASSERT_TRUE(OnPage("Abaqus"));
    EXPECT_EQ(NextText(), "Finish");
    EXPECT_TRUE(NextEnabled());
    ASSERT_NE(page->fileOnlyButton, nullptr);
    EXPECT_TRUE(page->commandButton->isEnabled());
    EXPECT_TRUE(page->fileOnlyButton->isEnabled());

    wizard->abaqus.connect_global.Set(true);
    EXPECT_EQ(NextText(), "Next");
    EXPECT_FALSE(NextEnabled());
    EXPECT_TRUE(page->globalField->isEnabled());
    EXPECT_TRUE(page->globalBrowseButton->isEnabled());
    // With a global model these are the connection page's.
    EXPECT_FALSE(page->commandButton->isEnabled());
    EXPECT_FALSE(page->fileOnlyButton->isEnabled());

    const std::string global = adt::HomeFile("global.inp", "*HEADING\n");
    wizard->abaqus.include_path.Set(true);
    wizard->abaqus.global_model.Set(String(global.c_str()));
    EXPECT_TRUE(NextEnabled());
    Next();
    EXPECT_TRUE(OnPage("AbaqusConnect"));

    // Back, switched off: Finish, and the wizard ends on the run page.
    Back();
    ASSERT_TRUE(OnPage("Abaqus"));
    wizard->abaqus.connect_global.Set(false);
    EXPECT_EQ(NextText(), "Finish");
    EXPECT_FALSE(page->globalField->isEnabled());
    EXPECT_TRUE(page->commandButton->isEnabled());
    GuiTest::AnswerModal([this](FXWindow*) { Next(); });
    EXPECT_TRUE(wizard->execute(PLACEMENT_OWNER));
    EXPECT_TRUE(OnPage("Abaqus"));
}

TEST_F(RunPages, GrowthModeHasNoWriteOnlyRow)
{
    Make(Zorva3DObjectBase::ABAQUS);
    for (RunOptionsPanel* page : std::initializer_list<RunOptionsPanel*>{
             wizard->abaqusPage, wizard->ansysPage, wizard->nastranPage, wizard->sierraPage, wizard->tarmekPage}) {
        EXPECT_EQ(page->fileOnlyButton, nullptr);
        EXPECT_EQ(adt::LabelTexts(page).find("Write files but DO NOT run analysis"), std::string::npos);
    }
}

// A stored ABAQUS command keeps its text; only the job name follows the step
// and the connection.
TEST_F(RunPages, AbaqusJobNameFollowsStepAndGlobalModel)
{
    core.abaqus.command = "abaqus job=old cpus=4";
    Make(Zorva3DObjectBase::ABAQUS);
    EnterRunPage();
    ASSERT_TRUE(OnPage("Abaqus"));
    EXPECT_EQ(wizard->abaqus.command, String("abaqus job=crack_STEP_003 cpus=4"));

    const std::string global = adt::HomeFile("global.inp", "*HEADING\n");
    wizard->abaqus.include_path.Set(true);
    wizard->abaqus.global_model.Set(String(global.c_str()));
    wizard->abaqus.connect_global.Set(true);
    Next();
    ASSERT_TRUE(OnPage("AbaqusConnect"));
    Back();   // entering again brings the job name up to date
    EXPECT_EQ(wizard->abaqus.command, String("abaqus job=crack_STEP_003_full cpus=4"));
    // A full path is kept while paths are included.
    EXPECT_EQ(wizard->abaqus.global_model.value, String(global.c_str()));
}

// Without included paths the saved global model loses its directory; missing
// in the working directory, the user is told so, and the page still goes on.
TEST_F(RunPages, AbaqusGlobalModelWithoutPathMustBeInTheWorkingDirectory)
{
    core.abaqus.connect_global = true;
    core.abaqus.global_model = "D:\\models\\global.inp";
    core.abaqus.include_path = false;
    Make(Zorva3DObjectBase::ABAQUS);
    std::string caption, text;
    adt::AnswerCancel(&caption, &text);
    EnterRunPage();
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "File Error");
    EXPECT_NE(text.find(kMissingText), std::string::npos) << text;
    EXPECT_EQ(wizard->abaqus.global_model.value, String("global.inp"));
    EXPECT_TRUE(OnPage("Abaqus"));
    EXPECT_TRUE(NextEnabled());
}

// A browse applies a path only for a file that was chosen and opened; a new
// global model drops the connection page's names, the same one keeps them.
TEST_F(RunPages, GlobalModelBrowse)
{
    Make(Zorva3DObjectBase::ABAQUS);
    EnterRunPage();
    AbaqusOptsData& record = wizard->abaqus;
    record.connect_global.Set(true);
    const std::string first = adt::HomeFile("first.inp", "*HEADING\n");
    auto browse = [this] { adt::Press(wizard->abaqusPage->globalBrowseButton); };
    std::string patterns, title;
    adt::AnswerFileDialog(first, nullptr, &patterns, &title);
    browse();
    EXPECT_EQ(patterns, "ABAQUS input Files (*.inp,*.INP)\nAll Files (*)\n");
    EXPECT_EQ(title, "Locate the ABAQUS global model file");
    EXPECT_EQ(record.global_model.value, String(first.c_str()));
    EXPECT_TRUE(record.include_path.value);

    record.global_names.Append(String("TIE_SURF"));
    record.global_checks.Append(true);
    adt::AnswerFileDialog(first);
    browse();
    EXPECT_EQ(record.global_names.Count(), 1);

    // A file that cannot be opened: the dialog says so, the entry stays.
    adt::AnswerFileDialog(GuiTest::HomeDirectory() + "/absent.inp", [] { adt::AnswerCancel(); });
    browse();
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(record.global_model.value, String(first.c_str()));
    EXPECT_EQ(record.global_names.Count(), 1);

    const std::string second = adt::HomeFile("second.inp", "*HEADING\n");
    adt::AnswerFileDialog(second);
    browse();
    EXPECT_EQ(record.global_model.value, String(second.c_str()));
    EXPECT_EQ(record.global_names.Count(), 0);
    EXPECT_EQ(record.global_checks.Count(), 0);
}

// The program browses offer every file, keep the start directory, and keep
// the entry when nothing usable was chosen.
TEST_F(RunPages, ProgramBrowsesKeepTheStartDirectory)
{
    Make(Zorva3DObjectBase::ABAQUS);
    EnterRunPage();
    ZTools::SettingsRegistry::Instance().WriteString("SETTINGS", "directory", "/models/");
    std::filesystem::create_directories(GuiTest::HomeDirectory() + "/bin");
    const std::string program = adt::HomeFile("bin/abq2024", "#!/bin/sh\n");
    std::string patterns, title;
    adt::AnswerFileDialog(program, nullptr, &patterns, &title);
    adt::Press(static_cast<FXButton*>(wizard->abaqusPage->executableField->getNext()));
    EXPECT_EQ(patterns, "All Files (*)\n");
    EXPECT_EQ(title, "Locate the ABAQUS batch or executable file");
    EXPECT_EQ(wizard->abaqus.executable.value, String(program.c_str()));
    EXPECT_EQ(ZTools::SettingsRegistry::Instance().ReadString("SETTINGS", "directory", ""), String("/models/"));
    // The new program is in the command line at once.
    EXPECT_GE(wizard->abaqus.command.Find(String(program.c_str())), 0);

    wizard->abaqus.python_exe.Set(String("python3"));
    adt::AnswerFileDialog(GuiTest::HomeDirectory() + "/bin/absent", [] { adt::AnswerCancel(); }, &patterns, &title);
    wizard->abaqusPage->handle(wizard->abaqusPage, FXSEL(SEL_COMMAND, RunOptionsPanel::ID_BROWSE_PYTHON), nullptr);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(patterns, "All Files (*)\n");
    EXPECT_EQ(title, "Locate Python executable file");
    EXPECT_EQ(wizard->abaqus.python_exe.value, String("python3"));
    EXPECT_EQ(ZTools::SettingsRegistry::Instance().ReadString("SETTINGS", "directory", ""), String("/models/"));
}

// The ABAQUS crack-face contact offers the model's interactions and needs a
// name; adt::Accept stores, adt::Cancel keeps.
TEST_F(RunPages, AbaqusCrackFaceContactDialog)
{
    model.attrs.SetStringList("surface interactions", ZTools::List<String>{String("CF"), String("ROUGH")});
    Make(Zorva3DObjectBase::ABAQUS);
    EnterRunPage();
    AbaqusOptsData& record = wizard->abaqus;
    RunAbaqusOptionsPanel* page = wizard->abaqusPage;
    EXPECT_FALSE(page->contactButton->isEnabled());
    record.crack_face_contact.Set(true);
    EXPECT_TRUE(page->contactButton->isEnabled());
    EXPECT_FALSE(NextEnabled());   // the core record names no interaction
    record.crack_contact.surf_interact.Set(String("---"));
    EXPECT_TRUE(NextEnabled());   // any name will do for the page

    std::string title;
    GuiTest::AnswerModal([&title](FXWindow* modal) {
        title = static_cast<FXTopWindow*>(modal)->getTitle().text();
        auto* panel = adt::PanelOf<AbaqusContactPanel>(modal);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->values.surf_interact.value, String("---"));
        EXPECT_TRUE(panel->existingButton->isEnabled());
        panel->source.Set(0);
        EXPECT_EQ(panel->values.surf_interact.value, String("CF"));
        adt::Accept(static_cast<Z3DDialogBox*>(modal));
    });
    adt::Press(page->contactButton);
    EXPECT_EQ(title, "ABAQUS Crack Face Contact Parameters");
    EXPECT_EQ(record.crack_contact.surf_interact.value, String("CF"));

    GuiTest::AnswerModal([](FXWindow* modal) {
        adt::PanelOf<AbaqusContactPanel>(modal)->values.surf_interact.Set(String("NEW1"));
        adt::Cancel(modal);
    });
    adt::Press(page->contactButton);
    EXPECT_EQ(record.crack_contact.surf_interact.value, String("CF"));

    // An empty name keeps the page from going on.
    record.crack_contact.surf_interact.Set(String());
    EXPECT_FALSE(NextEnabled());
}

TEST_F(RunPages, AnsysConnectedCommandNamesTheMergedDeck)
{
    core.ansys.command = "ansys -b -i \"old.cdb\" -o \"old.out\"";
    core.ansys.connect_global = true;
    core.ansys.global_model = adt::HomeFile("global.cdb", "/PREP7\n").c_str();
    Make(Zorva3DObjectBase::ANSYS);
    EnterRunPage();
    ASSERT_TRUE(OnPage("Ansys"));
    const String& command = wizard->ansys.command;
    EXPECT_GE(command.Find(String("-i \"crack_STEP_003_full.cdb\"")), 0) << command.CStr();
    EXPECT_GE(command.Find(String("-o \"crack_STEP_003_full.out\"")), 0) << command.CStr();
    EXPECT_EQ(command.Find(String("old")), -1) << command.CStr();

    // A new licence replaces the edited line by the composed one.
    wizard->ansys.command = "my own line";
    wizard->ansys.license.Set(String("struct"));
    EXPECT_EQ(command, wizard->ansys.BuildCommand(String("crack"), 3));
    EXPECT_GE(command.Find(String("-p struct")), 0) << command.CStr();
}

TEST_F(RunPages, AnsysInitialStrainNeedsBothFiles)
{
    Make(Zorva3DObjectBase::ANSYS);
    EnterRunPage();
    AnsysOptsData& record = wizard->ansys;
    RunAnsysOptionsPanel* page = wizard->ansysPage;
    EXPECT_FALSE(page->defineButton->isEnabled());
    record.initial_strain.Set(true);
    EXPECT_TRUE(page->defineButton->isEnabled());
    const struct {
        const char* xyz;
        const char* strain;
        bool complete;
    } rows[] = {{"", "", false}, {"nodes.txt", "", false}, {"", "strain.txt", false}, {"nodes.txt", "strain.txt", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.xyz) + "|" + row.strain);
        record.in_strain.initial_strain_xyz.Set(String(row.xyz));
        record.in_strain.initial_strain_strain.Set(String(row.strain));
        EXPECT_EQ(NextEnabled(), row.complete);
    }
    record.initial_strain.Set(false);
    record.in_strain.initial_strain_xyz.Set(String());
    EXPECT_TRUE(NextEnabled());
}

// The ANSYS crack faces are never a symmetric pair: the dialog opens on a
// copy without one, and adt::Accept stores that.
TEST_F(RunPages, AnsysCrackFaceContactIsNoSymmetricPair)
{
    Make(Zorva3DObjectBase::ANSYS);
    EnterRunPage();
    AnsysContact& stored = wizard->ansys.crack_contact;
    ASSERT_TRUE(stored.symmetric_pair.value);
    wizard->ansys.crack_face_contact.Set(true);
    auto open = [this](bool accept) {
        GuiTest::AnswerModal([accept](FXWindow* modal) {
            auto* panel = adt::PanelOf<AnsysContactPanel>(modal);
            ASSERT_NE(panel, nullptr);
            EXPECT_FALSE(panel->values.symmetric_pair.value);
            EXPECT_EQ(panel->targetFirst, nullptr);
            EXPECT_NE(adt::LabelTexts(panel).find("Include Crack Front Nodes:"), std::string::npos);
            EXPECT_EQ(adt::LabelTexts(panel).find("Create symmetric pair:"), std::string::npos);
            if (accept)
                adt::Accept(static_cast<Z3DDialogBox*>(modal));
            else
                adt::Cancel(modal);
        });
        adt::Press(wizard->ansysPage->contactButton);
    };
    open(false);
    EXPECT_TRUE(stored.symmetric_pair.value);
    open(true);
    EXPECT_FALSE(stored.symmetric_pair.value);
}

TEST_F(RunPages, NastranGlobalDeckMustHoldQuadraticSolids)
{
    const char* const kTwentyNodeDeck =
        "BEGIN BULK\nCHEXA,2,1,1,2,3,4,5,6,+\n+,7,8,9,10,11,12,13,14,+\n+,15,16,17,18,19,20\nENDDATA\n";
    const std::string linear = adt::HomeFile("linear.bdf", "BEGIN BULK\nCHEXA,2,1,1,2,3,4,5,6,+\n+,7,8\nENDDATA\n");
    const std::string quadratic =
        adt::HomeFile("quadratic.bdf", kTwentyNodeDeck);
    const std::string text = adt::HomeFile("quadratic.txt", kTwentyNodeDeck);
    Make(Zorva3DObjectBase::NASTRAN);
    EnterRunPage();
    ASSERT_TRUE(OnPage("Nastran"));
    NastranOptsData& record = wizard->nastran;
    record.connect_global.Set(true);
    const struct {
        const std::string& path;
        bool complete;
    } rows[] = {{linear, false}, {text, false}, {quadratic, true}, {linear, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        adt::AnswerFileDialog(row.path);
        adt::Press(wizard->nastranPage->globalBrowseButton);
        EXPECT_EQ(record.global_model.value, String(row.path.c_str()));
        EXPECT_EQ(NextEnabled(), row.complete);
    }
    // A name typed into the field (each keystroke sets the record's name) is
    // checked before Next acts: a deck never checked does not pass on the
    // validity of the one browsed before it.
    adt::AnswerFileDialog(quadratic);
    adt::Press(wizard->nastranPage->globalBrowseButton);
    ASSERT_TRUE(NextEnabled());
    const struct {
        std::string typed;
        bool complete;
    } typedRows[] = {{linear, false}, {text, false}, {"missing.bdf", false}, {quadratic, true}, {linear, false}};
    for (const auto& row : typedRows) {
        SCOPED_TRACE(row.typed);
        record.global_model.Set(String(row.typed.c_str()));
        EXPECT_EQ(NextEnabled(), row.complete);
        Next();
        EXPECT_EQ(OnPage("NastranConnect"), row.complete);
        if (row.complete)
            Back();
    }
    // The crack-face contact always opens with set 601; adt::Cancel keeps the stored id.
    record.crack_contact.bctset_id.Set(777);
    record.crack_face_contact.Set(true);
    GuiTest::AnswerModal([](FXWindow* modal) {
        EXPECT_EQ(adt::PanelOf<NastranContactPanel>(modal)->values.bctset_id.value, 601);
        adt::Cancel(modal);
    });
    adt::Press(wizard->nastranPage->contactButton);
    EXPECT_EQ(record.crack_contact.bctset_id.value, 777);
}

TEST_F(RunPages, TarmekSwitchAndSierraCommand)
{
    {
        SCOPED_TRACE("Tarmek");
        Make(Zorva3DObjectBase::TARMEK, true);
        EnterRunPage(true);
        ASSERT_TRUE(OnPage("Tarmek"));
        EXPECT_EQ(NextText(), "Finish");
        EXPECT_TRUE(NextEnabled());
        wizard->tarmek.connect_global.Set(true);
        EXPECT_EQ(NextText(), "Next");
        EXPECT_FALSE(NextEnabled());
        EXPECT_FALSE(wizard->tarmekPage->commandButton->isEnabled());
        // The connection page looks for the global model file on entry.
        adt::HomeFile("global.model", "x");
        wizard->tarmek.global_model.Set(String("global.model"));
        EXPECT_TRUE(NextEnabled());
        Next();
        EXPECT_TRUE(OnPage("TarmekConnect"));
        Back();
        wizard->tarmek.connect_global.Set(false);
        GuiTest::AnswerModal([this](FXWindow*) { Next(); });
        EXPECT_TRUE(wizard->execute(PLACEMENT_OWNER));
    }
    {
        SCOPED_TRACE("Sierra");
        Make(Zorva3DObjectBase::SIERRA);
        SierraOptsData& record = wizard->sierra;
        // Every executable change rebuilds the command, an edited one included.
        for (const char* program : {"/opt/sierra/bin/sierra", "/usr/local/sierra2"}) {
            record.command = "edited";
            record.executable.Set(String(program));
            EXPECT_EQ(record.command, record.BuildCommand(String("crack"), 3));
            EXPECT_GE(record.command.Find(String(program)), 0) << record.command.CStr();
        }
        record.command = "edited";
        record.translate_program.Set(String("/opt/sierra/translate"));
        EXPECT_EQ(record.command, record.BuildCommand(String("crack"), 3));
        EnterRunPage();
        ASSERT_TRUE(OnPage("Sierra"));
        // Always the last page, connected or not.
        wizard->sierra.connect_global.Set(true);
        GuiTest::AnswerModal([this](FXWindow*) {
            wizard->handle(wizard->finishButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
        });
        EXPECT_TRUE(wizard->execute(PLACEMENT_OWNER));
    }
}

// " View/Edit Command " on the ANSYS page stores only a changed line.
TEST_F(RunPages, AnsysCommandDialogStoresOnlyAChangedLine)
{
    Make(Zorva3DObjectBase::ANSYS);
    EnterRunPage();
    const String built = wizard->ansys.command;
    ASSERT_FALSE(built.IsEmpty());
    std::string label;
    GuiTest::AnswerModal([&label](FXWindow* modal) {
        auto* dialog = dynamic_cast<AnalCommandDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        label = adt::LabelTexts(dialog->container);
        adt::Press(dialog->editButton);
        dialog->commandValue.Set(String("ansys -b -i \"x.cdb\""));
        adt::Press(dialog->acceptButton);
    });
    adt::Press(wizard->ansysPage->commandButton);
    EXPECT_EQ(label.substr(0, 19), "ANSYS Command Line\n");
    EXPECT_EQ(wizard->ansys.command, String("ansys -b -i \"x.cdb\""));
}
