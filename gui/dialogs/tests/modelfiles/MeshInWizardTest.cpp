/*
 * Runs the mesh import wizard page by page on small decks written to the test's home directory,
 * and checks the order of pages, the messages, the files written and the resulting record. A
 * typical test writes a deck, makes a wizard with defaults, gives ModalScript one answer per
 * expected window and then calls Execute, which returns once the wizard has finished or been
 * cancelled. The collected titles then tell which way the wizard went, and its fields or GetResult
 * tell what it read. A few tests leave Execute out and work directly on a page's panel or on the
 * helpers for patterns and file names.
 */
#include "gui/dialogs/modelfiles/MeshInWizard.h"

#include "core/Z3DCore.h"
#include "femodel/FemModel.h"
#include "gui/dialogs/modelfiles/CheckMeshPanel.h"
#include "gui/dialogs/modelfiles/CropModelDisp.h"
#include "gui/dialogs/modelfiles/GlobLocPanels.h"
#include "gui/dialogs/tests/analysis/AnalysisDialogTesting.h"
#include "gui/dialogs/tests/growth/GrowthTesting.h"
#include "gui/dialogs/tests/modelfiles/ModelFileTesting.h"
#include "base/SettingsRegistry.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/Zorva3DObjectBase.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/view/ViewMakers.h"
#include "records/Units.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace FX;
using namespace ZTools;
namespace adt = AnalysisTesting;
using namespace ModelFileTesting;

namespace {

/// Two unit bricks along x in ABAQUS form; each brick's material block and
/// the deck's extra lines are the caller's.
std::string TwoBrickDeck(const std::string& materials, const std::string& extra = std::string())
{
    // Nodes 1 to 8 are the first brick and 9 to 12 the far face of the second; the bricks share 2,
    // 3, 6 and 7. Each brick has its own element set, so that sections can give them different
    // materials and a crop can name them. The extra lines come last because they may open a *STEP,
    // which has to follow the model data.
    return "*HEADING\nbar\n"
           "*NODE, NSET=NALL\n"
           "1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n"
           "5, 0, 0, 1\n6, 1, 0, 1\n7, 1, 1, 1\n8, 0, 1, 1\n"
           "9, 2, 0, 0\n10, 2, 1, 0\n11, 2, 0, 1\n12, 2, 1, 1\n"
           "*ELEMENT, TYPE=C3D8, ELSET=LEFT\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
           "*ELEMENT, TYPE=C3D8, ELSET=RIGHT\n2, 2, 9, 10, 3, 6, 11, 12, 7\n" +
           materials + extra;
}

std::string OneSteel(double density = 7.8e-9)
{
    // Both sections name one material, so the question about differing densities does not arise.
    return "*SOLID SECTION, ELSET=LEFT, MATERIAL=STEEL\n*SOLID SECTION, ELSET=RIGHT, MATERIAL=STEEL\n"
           "*MATERIAL, NAME=STEEL\n*ELASTIC\n200000., 0.3\n*DENSITY\n" +
           std::to_string(density) + "\n";
}

/// The same steel twice, with two densities.
std::string TwoDensities()
{
    // The elastic constants are equal and only the densities differ, which makes the import ask
    // whether to go on instead of failing outright.
    return "*SOLID SECTION, ELSET=LEFT, MATERIAL=A\n*SOLID SECTION, ELSET=RIGHT, MATERIAL=B\n"
           "*MATERIAL, NAME=A\n*ELASTIC\n200000., 0.3\n*DENSITY\n7.8e-9\n"
           "*MATERIAL, NAME=B\n*ELASTIC\n200000., 0.3\n*DENSITY\n2.7e-9\n";
}

/// One answer per modal window, in the order they come up; each answer ends
/// its window (Next on a page, a button of a box). The title and label texts
/// of every window answered are kept.
class ModalScript {
public:
    using Step = std::function<void(FXWindow*)>;

    // The steps are shared because the registered answers use them after Run has returned. The
    // script object itself is captured by pointer and has to outlive the wizard's Execute.
    void Run(std::vector<Step> steps) { Schedule(std::make_shared<std::vector<Step>>(std::move(steps)), 0); }

    std::vector<std::string> titles;
    std::vector<std::string> labels;

private:
    void Schedule(std::shared_ptr<std::vector<Step>> steps, size_t index)
    {
        // Past the last step nothing more is registered, which leaves a test free to register its
        // own answer inside its last step.
        if (index >= steps->size())
            return;
        GuiTest::AnswerModal([this, steps, index](FXWindow* modal) {
            // Title and labels are read before the step runs, since the step ends the window.
            titles.push_back(ModalTitle(modal));
            labels.push_back(adt::LabelTexts(modal));
            // The next answer must be registered before this step runs. Pressing Next can bring up
            // the following window, such as a warning, from inside that very call, and registering
            // afterwards would leave that window without an answer.
            Schedule(steps, index + 1);
            (*steps)[index](modal);
        });
    }
};

/// Chooses the deck on the "mesh_file" page.
ModalScript::Step ChooseDeck(const std::string& path, int solverCode = 4)
{
    // Path and code are captured by value, as the step runs long after this function has returned.
    return [path, solverCode](FXWindow* modal) {
        auto* panel = PagePanel<MeshFilePanel>(modal);
        ASSERT_NE(panel, nullptr);
        // The solver type also switches the browser's file patterns. Codes used here are 2 for
        // ANSYS, 4 for ABAQUS and 16 for Sierra.
        panel->wizard->meshType.Set(solverCode);
        // The browser takes the full path in one value and the bare file name in the other.
        panel->browser->path.Set(String(path.c_str()));
        panel->browser->fileName.Set(String(path.c_str()).PathFileName());
        PressNext(modal);
    };
}

ModalScript::Step ChooseImport(int importType)
{
    // 0 imports a complete model, 1 divides a model into global and local parts, 2 reads a model
    // that is already divided.
    return [importType](FXWindow* modal) {
        auto* panel = PagePanel<MeshStartPanel>(modal);
        ASSERT_NE(panel, nullptr);
        panel->wizard->importType.Set(importType);
        PressNext(modal);
    };
}

const ModalScript::Step kNext = [](FXWindow* modal) { PressNext(modal); };

/// A third brick beside the two, in the element set "EXTRA".
const char* const kThirdBrick = "*NODE\n13, 3, 0, 0\n14, 3, 1, 0\n15, 3, 0, 1\n16, 3, 1, 1\n"
                                "*ELEMENT, TYPE=C3D8, ELSET=EXTRA\n3, 9, 13, 14, 10, 11, 15, 16, 12\n"
                                "*SOLID SECTION, ELSET=EXTRA, MATERIAL=STEEL\n";

/// On the "subdiv" page: the two first bricks cropped out as the local model, then Next.
const ModalScript::Step kCropTwoBricks = [](FXWindow* modal) {
    // Works on the crop model directly, not through the crop panel's widgets. Keeping LEFT and
    // RIGHT drops the brick in EXTRA, so elements 1 and 2 become the local model and element 3 is
    // left to the global one.
    auto* panel = PagePanel<SubdividePanel>(modal);
    ASSERT_NE(panel, nullptr);
    panel->wizard->cropModel->RetainSets(List<String>{String("LEFT"), String("RIGHT")});
    PressNext(modal);
};
const ModalScript::Step kCancelWindow = [](FXWindow* modal) { adt::Cancel(modal); };
const ModalScript::Step kNo = [](FXWindow* modal) { PressId(modal, FXMessageBox::ID_CLICKED_NO); };
// Does the same as kCancelWindow; the separate name marks steps that just dismiss a message box.
const ModalScript::Step kOkBox = [](FXWindow* modal) { adt::Cancel(modal); };

// Shared set-up for the tests that run or open the wizard. The script collects titles over the
// whole test, so a test that runs several wizards and counts titles needs a new script for each.
class ModelFileWizards : public adt::ShownWindowTest {
protected:
    void SetUp() override
    {
        ShownWindowTest::SetUp();
        // After a fatal failure in the base SetUp there may be no usable window, so nothing
        // further is prepared.
        if (HasFatalFailure())
            return;
        RegisterViewMakers();
    }
    void TearDown() override
    {
        // The settings registry is one object for the whole process. Clearing the entry here keeps
        // a test that switched mesh checks on, even one that failed halfway, from changing the
        // next.
        SettingsRegistry::Instance().DeleteEntry("prog_defs", "do_check_mesh");
        ShownWindowTest::TearDown();
    }
    /// The import wizard; its units page starts from mm, MPa and C unless
    /// the test wants it without units.
    std::unique_ptr<MeshInWizard> MakeImport(bool withUnits = true)
    {
        // The wizard reads "do_check_mesh" while it is made, so a test that wants the check row
        // must write the setting before calling this.
        auto wizard = std::make_unique<MeshInWizard>(window, Z3DView::ViewState(), &app);
        MeshInRecord defaults;
        defaults.solverCode = 4;
        if (withUnits) {
            // The three choices are packed into the fields of one word, which the record carries
            // as an int. Without this block the units page opens with nothing chosen.
            Units units;
            units.Set(Units::LengthField, Units::LEN_MM);
            units.Set(Units::StressField, Units::STR_MPA);
            units.Set(Units::TemperatureField, Units::TEMP_C);
            defaults.femUnits = static_cast<int>(units.word);
        }
        wizard->SetDefaults(defaults);
        return wizard;
    }

    // Declared before the app, which takes its address, and therefore also destroyed after it.
    ZCore::Z3DCore core;
    WizardTestApp app{&core};
    ModalScript script;
};

} // namespace

TEST(MeshPatternTexts, EverySolverHasItsTypeLines)
{
    MeshCommonMixIn mixin;
    mixin.BuildPatternTexts();
    // Indexed by pattern slot. The loop below runs to PATTERN_COUNT, so a new pattern needs a new
    // entry here or the loop reads past the end.
    const char* const expected[] = {
        "ANSYS (*.cdb,*.CDB)\nANSYS WB (*.dat,*.DAT)\nANSYS DB (*.db,*.DB)\nAll Files (*)",
        "ABAQUS Files (*.inp,*.INP)\nAll Files (*)",
        "NASTRAN (*.bdf,*.BDF,*.nas,*.NAS,*.dat,*.DAT)\nAll Files (*)",
        "Sierra (*.i,*.I)\nAll Files (*)",
        "Tarmek Files (*.h5,*.H5)\nAll Files (*)",
        "ANSYS (*.s*,*.S*)\nAll Files (*)",
        "ANSYS (*.cdb,*.CDB)\nAll Files (*)",
    };
    for (int i = 0; i < MeshCommonMixIn::PATTERN_COUNT; ++i)
        EXPECT_EQ(std::string(mixin.patternTexts[i].CStr()), expected[i]) << i;
    // Solver codes are single bits and the slot is the bit's position less one: 16 is 2 to the
    // power 4 and gives slot 3. The last two patterns are not reached by these codes.
    const std::pair<int, int> indexOf[] = {{2, 0}, {4, 1}, {8, 2}, {16, 3}, {32, 4}};
    for (const auto& [code, index] : indexOf)
        EXPECT_EQ(MeshCommonMixIn::PatternIndexOf(code), index) << code;
}

TEST(DivisionFileNames, GlobalLocalAndRetainedBesideEachOther)
{
    // The directory is dropped. Global and local keep the deck's extension, while the list of
    // retained elements gets .txt.
    const DivisionFileNames names(String("/models/bracket.cdb"));
    EXPECT_STREQ(names.global.CStr(), "bracket_GLOBAL.cdb");
    EXPECT_STREQ(names.local.CStr(), "bracket_LOCAL.cdb");
    EXPECT_STREQ(names.retained.CStr(), "bracket_RETAINED_ELEMS.txt");
}

TEST_F(ModelFileWizards, CompleteImportGoesStraightToTheUnits)
{
    const std::string deck = adt::HomeFile("bar.inp", TwoBrickDeck(OneSteel()));
    std::string finishLabel;
    auto wizard = MakeImport();
    script.Run({ChooseImport(0), ChooseDeck(deck), [&](FXWindow* modal) {
                    // Read while the page is up. The units page is the last one, so its next
                    // button carries the finishing label.
                    finishLabel = PageOf(modal)->nextButton->getText().text();
                    auto* units = PagePanel<FemUnitsPanel>(modal);
                    ASSERT_NE(units, nullptr);
                    Units word;
                    word.Set(Units::LengthField, Units::LEN_MM);
                    word.Set(Units::StressField, Units::STR_MPA);
                    word.Set(Units::TemperatureField, Units::TEMP_C);
                    units->units.FromUnits(word);
                    PressNext(modal);
                }});
    ASSERT_TRUE(wizard->Execute());
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // The deck has no boundary condition, so no page for surfaces comes between the file and the
    // units.
    EXPECT_EQ(script.titles, (std::vector<std::string>{"Select Type of Import", "Select Input Mesh File",
                                                       "Specify the units used in FEM model"}));
    EXPECT_EQ(finishLabel, "Finish");

    MeshInRecord record;
    wizard->GetResult(record);
    EXPECT_EQ(record.importType, 0);
    EXPECT_EQ(record.solverCode, 4);
    EXPECT_EQ(std::string(record.modelFile.CStr()), deck);
    // A complete import has no global part: both the file name and the model stay empty.
    EXPECT_TRUE(record.globalFile.IsEmpty());
    EXPECT_EQ(record.globalModel, nullptr);
    ASSERT_NE(record.model, nullptr);
    EXPECT_EQ(record.model->elems.Count(), 2);
    Units units;
    // Puts the int from the record back into the packed word to read the single fields.
    units.word = static_cast<std::uint32_t>(record.femUnits);
    EXPECT_EQ(units.Length(), Units::LEN_MM);
    EXPECT_EQ(units.Stress(), Units::STR_MPA);
    EXPECT_EQ(units.Temperature(), Units::TEMP_C);
}

TEST_F(ModelFileWizards, FinishWithUnitsNotChosenAsksForThem)
{
    const std::string deck = adt::HomeFile("bar.inp", TwoBrickDeck(OneSteel()));
    // The same question is answered with Yes in one run and with No in the other.
    for (const bool finishUnknown : {false, true}) {
        SCOPED_TRACE(finishUnknown);
        auto wizard = MakeImport(false);
        std::string caption;
        std::string text;
        bool stayed = false;
        script.Run({ChooseImport(0), ChooseDeck(deck), [&](FXWindow* modal) {
                        auto* units = PagePanel<FemUnitsPanel>(modal);
                        ASSERT_NE(units, nullptr);
                        EXPECT_EQ(std::string(units->UnchosenUnits().CStr()), "length, stress and temperature");
                        // The question comes up inside PressNext, so its answer has to be
                        // registered first. This is possible because the script has no further
                        // step waiting, and it also means that the box does not appear in the
                        // script's titles.
                        GuiTest::AnswerModal([&](FXWindow* box) {
                            caption = static_cast<FXTopWindow*>(box)->getTitle().text();
                            text = growth_testing::MessageText(box);
                            PressId(box, finishUnknown ? FXMessageBox::ID_CLICKED_YES : FXMessageBox::ID_CLICKED_NO);
                        });
                        PressNext(modal);
                        EXPECT_TRUE(GuiTest::ModalAnswered());
                        if (finishUnknown)
                            return;
                        // No: the page stays for the units to be chosen.
                        stayed = modal->shown();
                        // The units now chosen differ from the mm, MPa and C used elsewhere, so
                        // the record can only have got them from this page.
                        Units word;
                        word.Set(Units::LengthField, Units::LEN_M);
                        word.Set(Units::StressField, Units::STR_PA);
                        word.Set(Units::TemperatureField, Units::TEMP_K);
                        units->units.FromUnits(word);
                        PressNext(modal);
                    }});
        ASSERT_TRUE(wizard->Execute());
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(caption, "Units Not Chosen");
        EXPECT_NE(text.find("The model's units of length, stress and temperature are not chosen"), std::string::npos)
            << text;
        MeshInRecord record;
        wizard->GetResult(record);
        Units units;
        units.word = static_cast<std::uint32_t>(record.femUnits);
        if (finishUnknown) {
            // Finishing anyway does not fill in a default: the field reaches the record still
            // unset.
            EXPECT_FALSE(units.IsSet(Units::LengthField));
        } else {
            EXPECT_TRUE(stayed);
            EXPECT_EQ(units.Length(), Units::LEN_M);
            EXPECT_EQ(units.Stress(), Units::STR_PA);
            EXPECT_EQ(units.Temperature(), Units::TEMP_K);
        }
    }
}

TEST_F(ModelFileWizards, WrongExtensionWarnsAndCancelKeepsThePage)
{
    // The content is a valid ABAQUS deck, so the extension alone causes the warning.
    const std::string deck = adt::HomeFile("part.txt", TwoBrickDeck(OneSteel()));
    std::string stillOn;
    auto wizard = MakeImport();
    script.Run({ChooseImport(0), ChooseDeck(deck), kCancelWindow, [&](FXWindow* modal) {
                    // Cancel in the warning left the wizard on the file page.
                    stillOn = ModalTitle(modal);
                    adt::Press(PageOf(modal)->cancelButton);
                }});
    EXPECT_FALSE(wizard->Execute());
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // Four windows: type, file page, warning, and the file page once more, which the last step
    // cancels.
    ASSERT_EQ(script.titles.size(), 4u);
    EXPECT_EQ(script.titles[2], "Expecting ABAQUS .inp file");
    EXPECT_NE(script.labels[2].find("Expecting ABAQUS .inp file txt file selected"), std::string::npos);
    EXPECT_EQ(stillOn, "Select Input Mesh File");
    // The warning comes before any reading, and the rejected name is not kept in the wizard.
    EXPECT_EQ(wizard->model, nullptr);
    EXPECT_TRUE(wizard->meshFile.IsEmpty());
}

TEST_F(ModelFileWizards, FailedReadsEndTheWizard)
{
    struct Case {
        const char* name;
        std::string content;
        ModalScript::Step answer;
        const char* caption;
        const char* text;
    };
    // Never written, so the read fails on opening the file.
    const std::string missing = GuiTest::HomeDirectory() + "/missing.inp";
    // An empty name selects the missing file, and an empty text selects the message that contains
    // its path. The first deck has elements but no material; the last one is refused by the user's
    // "No", which counts as a failed read as well.
    const Case cases[] = {
        {"nomat.inp", TwoBrickDeck(""), kOkBox, "Model Error", "No material data found."},
        {"", "", kOkBox, "File Read Error", nullptr},
        {"dens.inp", TwoBrickDeck(TwoDensities()), kNo, "Different densities in materials",
         "Continue with multiple materials?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const std::string path = c.name[0] ? adt::HomeFile(c.name, c.content) : missing;
        // A new script for each case, since the fixture's own would go on collecting titles and
        // upset the count of three.
        ModalScript steps;
        auto wizard = MakeImport();
        steps.Run({ChooseImport(0), ChooseDeck(path), c.answer});
        EXPECT_FALSE(wizard->Execute());
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(wizard->readFailed, 1);
        EXPECT_EQ(wizard->model, nullptr);
        ASSERT_EQ(steps.titles.size(), 3u);
        EXPECT_EQ(steps.titles[2], c.caption);
        const std::string text = c.text ? c.text : "Error reading file (" + missing + ")";
        EXPECT_NE(steps.labels[2].find(text), std::string::npos) << steps.labels[2];
    }
}

TEST_F(ModelFileWizards, EqualElasticConstantsAskAndYesGoesOn)
{
    const std::string deck = adt::HomeFile("dens.inp", TwoBrickDeck(TwoDensities()));
    auto wizard = MakeImport();
    // The third step answers the question about densities that ended the wizard in the test above;
    // the fourth finishes the units page.
    script.Run({ChooseImport(0), ChooseDeck(deck),
                [](FXWindow* modal) { PressId(modal, FXMessageBox::ID_CLICKED_YES); }, kNext});
    EXPECT_TRUE(wizard->Execute());
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(script.titles.back(), "Specify the units used in FEM model");
    EXPECT_NE(wizard->model, nullptr);
}

TEST_F(ModelFileWizards, ConditionOnANodeSetOffersTheSurfacePage)
{
    // Nodes 1, 4, 5 and 8 are the face at x = 0. The condition holds their degrees of freedom 1 to
    // 3, and finding such a set makes the wizard put in the page for retained surfaces.
    const std::string deck =
        adt::HomeFile("held.inp", TwoBrickDeck(OneSteel(), "*NSET, NSET=FIXED\n1, 4, 5, 8\n"
                                                           "*STEP\n*STATIC\n*BOUNDARY\nFIXED, 1, 3\n*END STEP\n"));
    std::string hint;
    auto wizard = MakeImport();
    script.Run({ChooseImport(0), ChooseDeck(deck),
                [&](FXWindow* modal) {
                    hint = PageOf(modal)->hintLabel->getText().text();
                    PressNext(modal);
                },
                kNext});
    EXPECT_TRUE(wizard->Execute());
    EXPECT_TRUE(GuiTest::ModalAnswered());
    ASSERT_EQ(script.titles.size(), 4u);
    EXPECT_EQ(script.titles[2], "Select Retained BC Surfaces");
    EXPECT_EQ(hint, "Shift+Click to select surfaces");
    EXPECT_EQ(script.titles[3], "Specify the units used in FEM model");
    // Node 1 stands for the whole set: the nodes of the condition were gathered from the deck.
    EXPECT_TRUE(wizard->bcNodes.Contains(1));
}

TEST_F(ModelFileWizards, DividingWritesTheFilesAndReadsTheLocalDeck)
{
    const std::string deck = adt::HomeFile("B.inp", TwoBrickDeck(OneSteel(), kThirdBrick));
    const std::string home = GuiTest::HomeDirectory();
    std::vector<std::string> proposed;
    auto wizard = MakeImport();
    // Six steps for six pages: type, file, crop, file names, surfaces, units.
    script.Run({ChooseImport(1), ChooseDeck(deck), kCropTwoBricks,
                [&](FXWindow* modal) {
                    auto* panel = PagePanel<GlobLocPanel>(modal);
                    ASSERT_NE(panel, nullptr);
                    // Taken before Next, to see what the page proposes without any typing: the
                    // deck's own directory and the names derived from B.inp.
                    for (const auto* value : {&panel->dirName, &panel->globalFileName, &panel->localFileName,
                                              &panel->retainedFileName})
                        proposed.push_back(value->value.CStr());
                    PressNext(modal);
                },
                kNext, kNext});
    EXPECT_TRUE(wizard->Execute());
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // The cut between the models holds the local model's boundary nodes: the
    // surface page follows the files.
    EXPECT_EQ(script.titles, (std::vector<std::string>{"Select Type of Import", "Select Input Mesh File",
                                                       "Define a Local Submodel", "Save the Files",
                                                       "Select Retained BC Surfaces",
                                                       "Specify the units used in FEM model"}));
    EXPECT_EQ(proposed, (std::vector<std::string>{home, "B_GLOBAL.inp", "B_LOCAL.inp", "B_RETAINED_ELEMS.txt"}));
    std::ifstream retained(home + "/B_RETAINED_ELEMS.txt");
    std::stringstream text;
    text << retained.rdbuf();
    // Consecutive ids are written as one range, a form that the crop panel's file method can read
    // back.
    EXPECT_EQ(text.str(), "1-2\n");
    EXPECT_TRUE(std::filesystem::exists(home + "/B_GLOBAL.inp"));
    EXPECT_TRUE(std::filesystem::exists(home + "/B_LOCAL.inp"));
    EXPECT_TRUE(app.errors.empty());

    MeshInRecord record;
    wizard->GetResult(record);
    EXPECT_EQ(record.importType, 1);
    // From here on the local deck is the model file and the original is no longer named. The two
    // elements show that the model, too, is the local one.
    EXPECT_EQ(std::string(record.modelFile.CStr()), home + "/B_LOCAL.inp");
    EXPECT_EQ(std::string(record.globalFile.CStr()), home + "/B_GLOBAL.inp");
    ASSERT_NE(record.model, nullptr);
    EXPECT_EQ(record.model->elems.Count(), 2);
}

TEST_F(ModelFileWizards, ADivisionWithoutTwoModelsIsRefusedOnItsPage)
{
    // Next with nothing cropped, and with every element cropped away: the
    // page says why and stays; no file is written.
    const std::string deck = adt::HomeFile("B.inp", TwoBrickDeck(OneSteel(), kThirdBrick));
    const std::string home = GuiTest::HomeDirectory();
    const ModalScript::Step cropAll = [](FXWindow* modal) {
        auto* panel = PagePanel<SubdividePanel>(modal);
        ASSERT_NE(panel, nullptr);
        // A set name that the deck does not have keeps no element, which leaves the local model
        // empty.
        panel->wizard->cropModel->RetainSets(List<String>{String("NO_SUCH_SET")});
        PressNext(modal);
    };
    std::string stillOn;
    auto wizard = MakeImport();
    // Every refusal brings its page back as a further window: crop page, box, crop page, box, crop
    // page. Together with the first two pages that makes seven, with the boxes at 3 and 5.
    script.Run({ChooseImport(1), ChooseDeck(deck), kNext, kOkBox, cropAll, kOkBox, [&](FXWindow* modal) {
                    stillOn = ModalTitle(modal);
                    adt::Press(PageOf(modal)->cancelButton);
                }});
    EXPECT_FALSE(wizard->Execute());
    EXPECT_TRUE(GuiTest::ModalAnswered());
    ASSERT_EQ(script.titles.size(), 7u);
    EXPECT_EQ(script.titles[3], "Nothing Cropped");
    EXPECT_NE(script.labels[3].find("Nothing has been cropped"), std::string::npos) << script.labels[3];
    EXPECT_NE(script.labels[3].find("Import a complete model."), std::string::npos) << script.labels[3];
    EXPECT_EQ(script.titles[5], "Nothing Cropped");
    // Both boxes have the same title, so the text has to tell the two reasons apart.
    EXPECT_NE(script.labels[5].find("no elements for the local model"), std::string::npos) << script.labels[5];
    EXPECT_EQ(stillOn, "Define a Local Submodel");
    EXPECT_FALSE(std::filesystem::exists(home + "/B_GLOBAL.inp"));
    EXPECT_FALSE(std::filesystem::exists(home + "/B_RETAINED_ELEMS.txt"));
}

TEST_F(ModelFileWizards, BackFromTheDivisionDividesTheWholeModelAgain)
{
    const std::string deck = adt::HomeFile("B.inp", TwoBrickDeck(OneSteel(), kThirdBrick));
    std::vector<std::string> globalNames;
    // Notes the proposed global name and the wizard's current mesh file each time the page for the
    // file names is looked at.
    auto recordNames = [&](FXWindow* modal) {
        auto* panel = PagePanel<GlobLocPanel>(modal);
        ASSERT_NE(panel, nullptr);
        globalNames.push_back(panel->globalFileName.value.CStr());
        globalNames.push_back(panel->wizard->meshFile.PathFileName().CStr());
    };
    const ModalScript::Step back = [](FXWindow* modal) { adt::Press(PageOf(modal)->backButton); };
    auto wizard = MakeImport();
    // Goes forward to the surfaces page, so that the files are written, then back twice to the
    // crop page. From there the same crop is made again and the wizard is run to its end.
    script.Run({ChooseImport(1), ChooseDeck(deck), kCropTwoBricks, kNext, back,
                [&](FXWindow* modal) {
                    recordNames(modal);
                    back(modal);
                },
                kCropTwoBricks,
                [&](FXWindow* modal) {
                    recordNames(modal);
                    PressNext(modal);
                },
                kNext, kNext});
    EXPECT_TRUE(wizard->Execute());
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // After going back the mesh file is B.inp again. Had it stayed B_LOCAL.inp, the names would be
    // derived from that and the second division would propose B_LOCAL_GLOBAL.inp.
    EXPECT_EQ(globalNames, (std::vector<std::string>{"B_GLOBAL.inp", "B.inp", "B_GLOBAL.inp", "B.inp"}));
    // Once finished, the mesh file is the local deck, while the original name is kept apart from
    // it.
    EXPECT_EQ(std::string(wizard->meshFile.PathFileName().CStr()), "B_LOCAL.inp");
    EXPECT_EQ(std::string(wizard->origMeshFile.PathFileName().CStr()), "B.inp");
    ASSERT_NE(wizard->model, nullptr);
    EXPECT_EQ(wizard->model->elems.Count(), 2);
}

TEST_F(ModelFileWizards, AlreadyDividedModelReadsBothDecks)
{
    // Both decks have the same content, so it is by their paths that the record tells them apart.
    const std::string global = adt::HomeFile("A_GLOBAL.inp", TwoBrickDeck(OneSteel()));
    const std::string local = adt::HomeFile("A_LOCAL.inp", TwoBrickDeck(OneSteel()));
    auto wizard = MakeImport();
    script.Run({ChooseImport(2),
                [&](FXWindow* modal) {
                    auto* panel = PagePanel<GetGlobLocPanel>(modal);
                    ASSERT_NE(panel, nullptr);
                    // The names are set on the wizard's values, not through the browse buttons,
                    // which another test covers.
                    panel->wizard->globalName.Set(String(global.c_str()));
                    panel->wizard->localName.Set(String(local.c_str()));
                    PressNext(modal);
                },
                kNext});
    EXPECT_TRUE(wizard->Execute());
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // This type has one page for both files in place of the file, crop and saving pages.
    EXPECT_EQ(script.titles, (std::vector<std::string>{"Select Type of Import", "Specify the Files",
                                                       "Specify the units used in FEM model"}));
    MeshInRecord record;
    wizard->GetResult(record);
    EXPECT_EQ(record.importType, 2);
    EXPECT_EQ(std::string(record.modelFile.CStr()), local);
    EXPECT_EQ(std::string(record.globalFile.CStr()), global);
    EXPECT_NE(record.model, nullptr);
    EXPECT_NE(record.globalModel, nullptr);
    // The global deck as read, so that a merged save can take the model
    // instead of reading the deck again.
    EXPECT_EQ(record.globalStamp, ZTools::Platform::StampOfFile(String(global.c_str())));
    EXPECT_TRUE(record.globalToWholeDeck);
}

TEST_F(ModelFileWizards, UnwritableRetainedFileEndsTheImportWithTheCoreMessage)
{
    const std::string deck = adt::HomeFile("B.inp", TwoBrickDeck(OneSteel(), kThirdBrick));
    auto wizard = MakeImport();
    script.Run({ChooseImport(1), ChooseDeck(deck), kCropTwoBricks, [](FXWindow* modal) {
                    auto* panel = PagePanel<GlobLocPanel>(modal);
                    ASSERT_NE(panel, nullptr);
                    // The page accepts a directory that does not exist; the failure shows only
                    // when the first file is written.
                    panel->dirName.Set(String((GuiTest::HomeDirectory() + "/no/such/dir").c_str()));
                    PressNext(modal);
                }});
    EXPECT_FALSE(wizard->Execute());
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(wizard->readFailed, 1);
    // A single message, naming the list of retained elements: the import stops there and does not
    // go on to report the decks as well.
    ASSERT_EQ(app.errors.size(), 1u);
    EXPECT_NE(app.errors[0].find("B_RETAINED_ELEMS.txt"), std::string::npos) << app.errors[0];
    EXPECT_FALSE(std::filesystem::exists(GuiTest::HomeDirectory() + "/B_GLOBAL.inp"));
}

TEST_F(ModelFileWizards, SierraDeckGoesThroughApreproFirst)
{
    // A stand-in pre-processor that copies its input to its output.
    const std::string program = adt::HomeFile("aprepro-standin", "#!/bin/sh\ncp \"$1\" \"$2\"\n");
    // A newly written file is not executable, and the wizard has to run this one as a program.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    SettingsRegistry& settings = SettingsRegistry::Instance();
    settings.WriteString("z3d_sierra", "run_aprepro", "true");
    settings.WriteString("z3d_sierra", "aprepro", program.c_str());
    // The blank in the name checks that the path reaches the program as one argument. The content
    // is no deck, so the read after the pre-processing fails and ends the wizard.
    const std::string deck = adt::HomeFile("my model.i", "not a deck\n");
    auto wizard = MakeImport();
    script.Run({ChooseImport(0), ChooseDeck(deck, 16), kOkBox});
    EXPECT_FALSE(wizard->Execute());
    // TearDown clears only the mesh check entry, so these two are removed here, before the results
    // are looked at.
    settings.DeleteEntry("z3d_sierra", "run_aprepro");
    settings.DeleteEntry("z3d_sierra", "aprepro");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // The output stands beside the input with ".a" put before the extension, and the wizard takes
    // it as its mesh file.
    const std::string output = GuiTest::HomeDirectory() + "/my model.a.i";
    EXPECT_EQ(std::string(wizard->meshFile.CStr()), output);
    EXPECT_TRUE(std::filesystem::exists(output));
    EXPECT_EQ(wizard->readFailed, 1);
}

TEST_F(ModelFileWizards, DatabaseThatCannotBeConvertedEndsTheImport)
{
    // A blank in the base name cannot stand in the conversion macro, so no
    // ANSYS run is prepared: the import must not finish without a model.
    const std::string database = adt::HomeFile("my part.DB", "binary\n");
    auto wizard = MakeImport();
    // Code 2 has a pattern for .DB files, so no warning about the extension comes up and the third
    // window is already the read error.
    script.Run({ChooseImport(0), ChooseDeck(database, 2), kOkBox});
    EXPECT_FALSE(wizard->Execute());
    EXPECT_TRUE(GuiTest::ModalAnswered());
    ASSERT_EQ(script.titles.size(), 3u);
    EXPECT_EQ(script.titles[2], "File Read Error");
    EXPECT_NE(script.labels[2].find("Error reading file (" + database + ")"), std::string::npos);
    EXPECT_EQ(wizard->readFailed, 1);
}

TEST_F(ModelFileWizards, FailedMeshCheckStopsTheImportOnlyWhenChecksRun)
{
    // Element 3 repeats element 1's nodes.
    const std::string deck = adt::HomeFile(
        "twice.inp", TwoBrickDeck(OneSteel(), "*ELEMENT, TYPE=C3D8, ELSET=LEFT\n3, 1, 2, 3, 4, 5, 6, 7, 8\n"));
    // Written before the wizard is made; otherwise the file page would have no check row to switch
    // off below.
    SettingsRegistry::Instance().WriteString("prog_defs", "do_check_mesh", "true");
    {
        ModalScript checked;
        auto wizard = MakeImport();
        // The box about the failed check is the last window: the units page is never reached.
        checked.Run({ChooseImport(0), ChooseDeck(deck), kOkBox});
        EXPECT_FALSE(wizard->Execute());
        EXPECT_TRUE(GuiTest::ModalAnswered());
        ASSERT_EQ(checked.titles.size(), 3u);
        EXPECT_EQ(checked.titles[2], "FE Input Check Failure");
        EXPECT_NE(checked.labels[2].find("FE input failure; see terminal window and/or z3d_warn_err.txt file"),
                  std::string::npos);
    }
    // The switch off: the same deck reads.
    auto wizard = MakeImport();
    // Switches the checks off for this import only; the setting stays on. With no check the
    // repeated element does not stop the read.
    wizard->filePanel->doChecks.Set(false);
    script.Run({ChooseImport(0), ChooseDeck(deck), kNext});
    EXPECT_TRUE(wizard->Execute());
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_NE(wizard->model, nullptr);
}

TEST_F(ModelFileWizards, SameFileForGlobalAndLocalIsRefused)
{
    const std::string deck = adt::HomeFile("one.inp", TwoBrickDeck(OneSteel()));
    auto wizard = MakeImport();
    GetGlobLocPanel* panel = wizard->getGlobLocPanel;
    // The wizard is not executed here, so its window has to be created by hand before Browse can
    // open a dialog over it.
    panel->getShell()->create();
    wizard->localName.Set(String(deck.c_str()));
    std::string title, labels;
    // Two windows in a row: the file dialog is answered with the deck, and the callback prepares
    // the answer for the error box that follows.
    adt::AnswerFileDialog(deck, [&] { adt::AnswerCancel(&title, &labels); });
    panel->Browse(true);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "Model Name Error");
    EXPECT_NE(labels.find("Local and global file names identical: (" + deck + ")"), std::string::npos);
    // The refused name is not stored, so the global file is still to be chosen.
    EXPECT_TRUE(wizard->globalName.value.IsEmpty());
}

TEST_F(ModelFileWizards, MeshCheckSwitchAndDialogSetTheReadersOptions)
{
    SettingsRegistry::Instance().WriteString("prog_defs", "do_check_mesh", "true");
    auto wizard = MakeImport();
    MeshFilePanel* panel = wizard->filePanel;
    ASSERT_NE(panel->chooseChecksButton, nullptr);
    // Created by hand for the same reason as in the test above, as ChooseChecks opens a dialog.
    panel->getShell()->create();
    // Each of the four checks has one bit, so all of them together give 1 + 2 + 4 + 8 = 15.
    EXPECT_EQ(wizard->GetInt(String("check_mesh_opts")), 15);
    panel->doChecks.Set(false);
    EXPECT_EQ(wizard->GetInt(String("check_mesh_opts")), 0);
    panel->doChecks.Set(true);

    // Only the aspect-ratio check, accepted: 4; a cancelled change keeps it.
    GuiTest::AnswerModal([](FXWindow* modal) {
        auto* checks = adt::PanelOf<CheckMeshPanel>(modal);
        ASSERT_NE(checks, nullptr);
        // Clears bits 0, 1 and 3; what is left is 1 << 2 = 4.
        for (int i : {0, 1, 3})
            checks->checks[i].Set(false);
        adt::Accept(dynamic_cast<Z3DDialogBox*>(modal));
    });
    panel->ChooseChecks();
    EXPECT_EQ(wizard->GetInt(String("check_mesh_opts")), 4);
    GuiTest::AnswerModal([](FXWindow* modal) {
        adt::PanelOf<CheckMeshPanel>(modal)->checks[0].Set(true);
        adt::Cancel(modal);
    });
    panel->ChooseChecks();
    EXPECT_EQ(wizard->GetInt(String("check_mesh_opts")), 4);

    // Switching off and on starts again from all four checks; the earlier selection of 4 is not
    // remembered.
    panel->doChecks.Set(false);
    panel->doChecks.Set(true);
    EXPECT_EQ(wizard->GetInt(String("check_mesh_opts")), 15);

    // Without the setting there is no check row and no check.
    SettingsRegistry::Instance().DeleteEntry("prog_defs", "do_check_mesh");
    // A second wizard is needed because the first built its check row while the setting was there.
    auto plain = MakeImport();
    EXPECT_EQ(plain->filePanel->chooseChecksButton, nullptr);
    EXPECT_EQ(plain->GetInt(String("check_mesh_opts")), 0);
}

TEST_F(ModelFileWizards, SolverChoiceSwitchesTheBrowsersPatterns)
{
    auto wizard = MakeImport();
    Z3DFilePanel* browser = wizard->filePanel->browser;
    auto firstLine = [&] { return std::string(browser->fileTypeBox->getItemText(0).text()); };
    // No choice was made yet, so this line comes from the solver code 4 in the defaults.
    EXPECT_EQ(firstLine(), "ABAQUS Files (*.inp,*.INP)");
    wizard->meshType.Set(8);
    EXPECT_EQ(firstLine(), "NASTRAN (*.bdf,*.BDF,*.nas,*.NAS,*.dat,*.DAT)");
    wizard->meshType.Set(2);
    // ANSYS has three file types, and the line for all files makes the fourth.
    EXPECT_EQ(browser->fileTypeBox->getNumItems(), 4);
}
