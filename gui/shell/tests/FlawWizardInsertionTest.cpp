// The flaw wizard walked from the Cracks menu as a user walks it, over the
// real core and a model imported through File -> Import: the insertion must
// crack the model the way the batch statement with the same values does.
#include "gui/shell/tests/ShellFixture.h"

#include "base/tests/TestFiles.h"
#include "base/tests/WarningCapture.h"
#include "command/BatchRegistration.h"
#include "command/ZclPlayback.h"
#include "core/Z3DCore.h"
#include "flaws/FlawPlacement.h"
#include "flaws/ParametricFlaw.h"
#include "geometry/PlanarMesh.h"
#include "femodel/FemModel.h"
#include "flaws/FlawGeometry.h"
#include "gui/dialogs/analysis/AnalysisOptsWizard.h"
#include "gui/dialogs/analysis/TemplatePanels.h"
#include "records/AbaqusOutOptions.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/dialogs/flaw/FlawTemplatePage.h"
#include "gui/dialogs/flaw/FlawWizard.h"
#include "gui/dialogs/flaw/FlawWizardData.h"
#include "gui/dialogs/modelfiles/MeshInWizard.h"
#include "gui/dialogs/tests/analysis/AnalysisDialogTesting.h"
#include "gui/dialogs/tests/modelfiles/ModelFileTesting.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/Wizard.h"
#include "mesher/frontend/MeshParams.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/Units.h"

#include <fxkeys.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ZCore::Z3DCore;
using ZTools::String;
namespace adt = AnalysisTesting;

/// An ABAQUS deck of a cube of the edge, cells^3 C3D20R bricks, the bottom
/// held, pulled on top; the node ids follow the grid of half-element steps.
std::string BlockDeck(double size, int cells)
{
    const int points = 2 * cells + 1;
    auto id = [points](int i, int j, int k) -> int { return (k * points + j) * points + i + 1; };
    std::ostringstream deck;
    deck << "*HEADING\nC3D20R block\n*NODE, NSET=ALL\n";
    std::vector<int> bottom;
    for (int k = 0; k < points; ++k)
        for (int j = 0; j < points; ++j)
            for (int i = 0; i < points; ++i) {
                if ((i % 2) + (j % 2) + (k % 2) > 1)
                    continue;
                const double step = size / (points - 1);
                deck << id(i, j, k) << ", " << i * step << ", " << j * step << ", " << k * step << "\n";
                if (k == 0)
                    bottom.push_back(id(i, j, k));
            }
    static const int corners[8][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0},
                                      {0, 0, 2}, {2, 0, 2}, {2, 2, 2}, {0, 2, 2}};
    static const int mids[12][3] = {{1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}, {1, 0, 2}, {2, 1, 2},
                                    {1, 2, 2}, {0, 1, 2}, {0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1}};
    deck << "*ELEMENT, TYPE=C3D20R, ELSET=BLOCK\n";
    std::vector<int> top;
    int element = 0;
    for (int c = 0; c < cells; ++c)
        for (int b = 0; b < cells; ++b)
            for (int a = 0; a < cells; ++a) {
                std::vector<int> ids;
                for (const auto& o : corners)
                    ids.push_back(id(2 * a + o[0], 2 * b + o[1], 2 * c + o[2]));
                for (const auto& o : mids)
                    ids.push_back(id(2 * a + o[0], 2 * b + o[1], 2 * c + o[2]));
                deck << ++element;
                for (size_t n = 0; n < ids.size(); ++n)
                    deck << (n == 15 ? ",\n" : ", ") << ids[n];
                deck << "\n";
                if (c == cells - 1)
                    top.push_back(element);
            }
    auto list = [&deck](const std::vector<int>& ids) {
        for (size_t i = 0; i < ids.size(); ++i)
            deck << ids[i] << (i + 1 == ids.size() || i % 8 == 7 ? "\n" : ", ");
    };
    deck << "*ELSET, ELSET=TOP\n";
    list(top);
    deck << "*NSET, NSET=BOTTOM\n";
    list(bottom);
    deck << "*MATERIAL, NAME=STEEL\n*ELASTIC\n200000., 0.3\n*SOLID SECTION, ELSET=BLOCK, MATERIAL=STEEL\n"
         << "*BOUNDARY\nBOTTOM, 3, 3\n" << id(0, 0, 0) << ", 1, 2\n" << id(points - 1, 0, 0) << ", 2, 2\n"
         << "*STEP\n*STATIC\n*DLOAD\nTOP, P2, -100\n*END STEP\n";
    return deck.str();
}

/// The first widget of the class under the window (the window included) that the test accepts.
template <class Widget, class Match>
Widget* Find(FXWindow* window, Match match)
{
    if (auto* widget = dynamic_cast<Widget*>(window); widget && match(widget))
        return widget;
    for (FXWindow* child = window->getFirst(); child; child = child->getNext())
        if (Widget* found = Find<Widget>(child, match))
            return found;
    return nullptr;
}

/// Replaces a bound field's text by typing, as a user does: select all, then
/// the keys. Nothing runs the event loop after it, so the field's typing
/// pause has not passed when the test goes on.
template <class Field, class Value>
void TypeInto(FXWindow* window, const Value& value, const char* text)
{
    Field* field = Find<Field>(window, [&value](Field* f) { return f->value == &value; });
    ASSERT_NE(field, nullptr) << text;
    field->setFocus();
    GuiTest::PressKey(field, KEY_a, "a", CONTROLMASK);
    GuiTest::Type(field, text);
    EXPECT_STREQ(field->getText().text(), text);
}

void TypeNumber(FXWindow* window, const ZTools::ObsValue<double>& value, const char* text)
{
    TypeInto<Z3DFloatFieldObs>(window, value, text);
}

void TypeCount(FXWindow* window, const ZTools::ObsValue<int>& value, const char* text)
{
    TypeInto<Z3DIntFieldObs>(window, value, text);
}

/// A click on the button as a user makes it: the toolkit's refresh sets its
/// state first, and a greyed button takes no click.
void ClickButton(FXButton* button)
{
    ASSERT_NE(button, nullptr);
    if (FXObject* target = button->getTarget())
        target->handle(button, FXSEL(SEL_UPDATE, button->getSelector()), nullptr);
    ASSERT_TRUE(button->isEnabled()) << button->getText().text();
    GuiTest::Click(button, button->getWidth() / 2, button->getHeight() / 2);
}

/// Clicks the picture or radio button that stands for the value's choice.
template <class Button>
void ClickChoice(FXWindow* window, const ZTools::ObsValue<int>& value, int choice)
{
    Button* button = Find<Button>(window, [&](Button* b) { return b->value == &value && b->ownValue == choice; });
    ASSERT_NE(button, nullptr) << choice;
    GuiTest::Click(button, button->getWidth() / 2, button->getHeight() / 2);
    EXPECT_EQ(value.value, choice);
}

FXButton* ButtonLabelled(FXWindow* window, const char* label)
{
    return Find<FXButton>(window, [label](FXButton* b) { return b->getText() == label; });
}

/// Answers every modal window from Arm to Stop: the insertion's progress box
/// is noted (and cancelled at its first report when asked), any other box is
/// noted with its texts and closed.
class ModalWatch {
public:
    void Arm()
    {
        GuiTest::AnswerModal([this](FXWindow* modal) { Answer(modal); }, 60000);
    }
    /// Ends the watch: a window of its own takes the answer still waiting.
    void Stop()
    {
        if (GuiTest::ModalAnswered())
            return;
        stopping = true;
        FXDialogBox end(GuiTest::App(), "end of watch");
        end.execute(PLACEMENT_SCREEN);
    }

    bool cancelProgress = false;
    /// Sees each other box before it is closed; true when it answered the box itself.
    std::function<bool(FXWindow*)> inspect;
    std::set<std::string> progressTitles;
    std::vector<std::string> otherBoxes;

private:
    void Answer(FXWindow* modal)
    {
        const std::string title = static_cast<FXTopWindow*>(modal)->getTitle().text();
        if (stopping) {
            modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
            return;
        }
        Arm();
        if (auto* status = dynamic_cast<Z3DStatusMessage*>(modal)) {
            progressTitles.insert(title);
            if (cancelProgress)
                status->cancelButton->getTarget()->handle(
                    status->cancelButton, FXSEL(SEL_COMMAND, status->cancelButton->getSelector()), nullptr);
            return;
        }
        std::vector<std::string> texts;
        CollectLabels(modal, texts);
        std::string box = title;
        for (const std::string& text : texts)
            box += " | " + text;
        otherBoxes.push_back(box);
        if (inspect && inspect(modal))
            return;
        modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    }
    bool stopping = false;
};

/// The names of the files in the directory.
std::set<std::string> FilesIn(const std::string& directory)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

const ZTools::Trivex kCentre(5.0, 5.0, 5.0);

} // namespace

class FlawWizardInsertion : public ApplicationObject {
protected:
    Zorva3DObject& Start(Z3DCore* ownCore = nullptr)
    {
        Zorva3DObject& application = Build(ownCore);
        application.mainWindow->create();
        application.recordSession = false;
        return application;
    }

    /// A start over the core with the session log recorded, the block imported.
    Zorva3DObject& StartRecording(Z3DCore& own)
    {
        Zorva3DObject& application = Start(&own);
        application.recordSession = true;
        ImportBlock(application);
        return application;
    }

    /// File -> Import of the block deck, an ABAQUS deck in mm and MPa.
    void ImportBlock(Zorva3DObject& application)
    {
        const std::string deck = dir / "block.inp";
        std::ofstream(deck) << BlockDeck(10.0, 4);
        std::vector<std::string> titles;
        auto page = [&titles](std::function<void(FXWindow*)> fill) {
            return [&titles, fill](FXWindow* modal) {
                titles.push_back(ModelFileTesting::ModalTitle(modal));
                if (fill)
                    fill(modal);
                ModelFileTesting::PressNext(modal);
            };
        };
        AnswerInTurn({page([](FXWindow* modal) {
                          auto* start = ModelFileTesting::PagePanel<MeshStartPanel>(modal);
                          ASSERT_NE(start, nullptr);
                          start->wizard->importType.Set(0);
                      }),
                      page([&deck](FXWindow* modal) {
                          auto* file = ModelFileTesting::PagePanel<MeshFilePanel>(modal);
                          ASSERT_NE(file, nullptr);
                          file->wizard->meshType.Set(4);
                          file->browser->path.Set(String(deck.c_str()));
                          file->browser->fileName.Set(String("block.inp"));
                      }),
                      page(nullptr), // the retained boundary-condition surfaces as offered
                      page([](FXWindow* modal) {
                          auto* units = ModelFileTesting::PagePanel<FemUnitsPanel>(modal);
                          ASSERT_NE(units, nullptr);
                          ZTools::Units word;
                          word.Set(ZTools::Units::LengthField, ZTools::Units::LEN_MM);
                          word.Set(ZTools::Units::StressField, ZTools::Units::STR_MPA);
                          word.Set(ZTools::Units::TemperatureField, ZTools::Units::TEMP_C);
                          units->units.FromUnits(word);
                      })});
        ChooseMenuItem(application, "Import...");
        ASSERT_TRUE(GuiTest::ModalAnswered());
        ASSERT_EQ(titles.back(), "Specify the units used in FEM model");
        ASSERT_TRUE(application.core->femModel);
        ASSERT_EQ(application.core->femModel->elems.Count(), 64);
    }

    /// The flaw wizard walked as a user walks it: a crack, the ellipse,
    /// a = b = 1 typed, the centre of the block typed, template radius 0.1
    /// typed and a coarse template configured (2 rings of 6 elements up to
    /// 3 times as long as deep); every button pressed right after typing.
    /// The watch is armed before Finish.
    std::function<void(FXWindow*)> PennyCrack(ModalWatch& watch, const char* depth = "5")
    {
        return [this, &watch, depth](FXWindow* modal) {
            auto* wizard = dynamic_cast<FlawWizard*>(modal);
            ASSERT_NE(wizard, nullptr);
            wizardTitle = wizard->getTitle().text();
            FlawWizardData& d = wizard->Record();
            ClickChoice<Z3DRadioButtonObs>(wizard, d.flaw_kind, 0);
            ClickButton(wizard->nextButton);
            ClickChoice<Z3DRButtonObs>(wizard, d.crack_type, FlawWizardData::EllipseShape);
            ClickButton(wizard->nextButton);
            TypeNumber(wizard, d.e_a, "1");
            TypeNumber(wizard, d.e_b, "1");
            ClickButton(wizard->nextButton);
            TypeNumber(wizard, d.trans_x, "5");
            TypeNumber(wizard, d.trans_y, "5");
            TypeNumber(wizard, d.trans_z, depth);
            ClickButton(wizard->nextButton);
            ASSERT_EQ(wizard->CurrentPage(), wizard->templatePage->pageIndex);
            TypeNumber(wizard, wizard->templatePage->radius_value, "0.1");
            GuiTest::AnswerModal([](FXWindow* box) {
                auto* configure = adt::PanelOf<CrackTemplateConfigure>(box);
                ASSERT_NE(configure, nullptr);
                TypeCount(box, configure->ringCount, "2");
                TypeCount(box, configure->elementCount, "6");
                TypeNumber(box, configure->aspectRatio, "3");
                ClickButton(static_cast<Z3DDialogBox*>(box)->acceptButton);
            });
            ClickButton(ButtonLabelled(wizard, "Configure template"));
            EXPECT_TRUE(GuiTest::ModalAnswered());
            watch.Arm();
            ClickButton(wizard->finishButton);
        };
    }

    TempDirectory dir;
    // The import makes the deck's directory the working directory.
    WorkingDirectory restore;
    std::string wizardTitle;
};

TEST_F(FlawWizardInsertion, TheWizardFromTheCracksMenuCracksTheImportedBlockAtTheTypedPlace)
{
    Zorva3DObject& application = Start();
    ImportBlock(application);
    const int uncrackedNodes = core.femModel->nodes.Count();
    auto* panel = dynamic_cast<StandInPanel*>(application.mainWindow->viewPanel);
    ASSERT_NE(panel, nullptr);
    const int resets = panel->resets;

    ModalWatch watch;
    GuiTest::AnswerModal(PennyCrack(watch));
    ChooseMenuItem(application, "New Flaw Wizard...");
    watch.Stop();
    EXPECT_EQ(wizardTitle, "Flaw insertion");
    EXPECT_TRUE(watch.otherBoxes.empty()) << watch.otherBoxes.front();
    EXPECT_EQ(watch.progressTitles, std::set<std::string>{"Flaw Insertion Status"});

    // Cracked where the user typed, with the template the user configured.
    ASSERT_TRUE(core.flawGeometry);
    EXPECT_NE(core.stateFlags & Z3DCore::InsertedFlaw, 0);
    EXPECT_GT(core.femModel->nodes.Count(), uncrackedNodes);
    ASSERT_TRUE(core.templateParams);
    EXPECT_EQ(core.templateParams->NumRings, 2);
    EXPECT_EQ(core.templateParams->NumCirc, 6);
    EXPECT_EQ(core.templateParams->MaxAspect, 3.0);
    ASSERT_GT(core.templateParams->Radii.Count(), 0);
    EXPECT_EQ(core.templateParams->Radii[0], 0.1);
    EXPECT_EQ(core.flawGeometry->fronts.Count(), 1);
    int frontSets = 0;
    for (const auto entry : core.femModel->nodeSets) {
        if (std::strncmp(entry.value.name.CStr(), "front_nodes_", 12) != 0)
            continue;
        ++frontSets;
        ZTools::List<int> ids;
        entry.value.GetData(ids, true);
        EXPECT_GT(ids.Count(), 8);
        for (const int id : ids) {
            const ZTools::Trivex p = core.femModel->nodes.Get(id).position;
            EXPECT_NEAR(std::hypot(p.x - kCentre.x, p.y - kCentre.y), 1.0, 0.01) << id;
            EXPECT_NEAR(p.z, kCentre.z, 1e-6) << id;
        }
    }
    EXPECT_EQ(frontSets, 1);

    // The window shows the cracked model.
    EXPECT_GT(panel->resets, resets);
    EXPECT_NE(panel->attached, nullptr);
    EXPECT_STREQ(application.mainWindow->getTitle().text(), "ZORVA3D: block");
}

TEST_F(FlawWizardInsertion, CancelInTheProgressBoxLeavesTheModelAsItWas)
{
    Zorva3DObject& application = Start();
    ImportBlock(application);
    const int uncrackedNodes = core.femModel->nodes.Count();
    const std::string title = application.mainWindow->getTitle().text();
    const std::set<std::string> files = FilesIn(dir.path);
    auto* panel = dynamic_cast<StandInPanel*>(application.mainWindow->viewPanel);
    ASSERT_NE(panel, nullptr);
    const Z3DView::DisplayManager* shown = panel->attached;
    const int resets = panel->resets;

    ModalWatch watch;
    watch.cancelProgress = true;
    GuiTest::AnswerModal(PennyCrack(watch));
    ChooseMenuItem(application, "New Flaw Wizard...");
    watch.Stop();
    EXPECT_EQ(watch.progressTitles, std::set<std::string>{"Flaw Insertion Status"});
    // The user asked for it: no error box.
    EXPECT_TRUE(watch.otherBoxes.empty()) << watch.otherBoxes.front();

    EXPECT_FALSE(core.flawGeometry);
    EXPECT_EQ(core.stateFlags & Z3DCore::InsertedFlaw, 0);
    EXPECT_EQ(core.femModel->nodes.Count(), uncrackedNodes);
    EXPECT_STREQ(application.mainWindow->getTitle().text(), title.c_str());
    EXPECT_EQ(panel->attached, shown);
    EXPECT_EQ(panel->resets, resets);
    // Nothing written but the mesher's journal of the attempt, which every
    // insertion rewrites in the working directory.
    std::set<std::string> after = FilesIn(dir.path);
    after.erase("debug.tst");
    EXPECT_EQ(after, files);
}

namespace {

/// The analysis wizard's answer: the database name, then Next through its
/// pages to the end.
std::function<void(FXWindow*)> WriteDeckOnly(const std::string& directory, const char* fileName)
{
    return [directory, fileName](FXWindow* modal) {
        auto* wizard = dynamic_cast<AnalysisOptsWizard*>(modal);
        ASSERT_NE(wizard, nullptr);
        wizard->filePage->filePanel->SetDirectory(String(directory.c_str()), false);
        wizard->filePage->filePanel->fileName.Set(String(fileName));
        for (int page = 0; page < 3 && wizard->shown(); ++page)
            ClickButton(wizard->nextButton);
        if (wizard->shown()) {
            ADD_FAILURE() << "the analysis wizard did not finish";
            wizard->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        }
    };
}

} // namespace

TEST_F(FlawWizardInsertion, TheCrackedBlocksDeckIsWrittenAndItsSavedDatabaseReadsBack)
{
    Zorva3DObject& application = Start();
    ImportBlock(application);
    ModalWatch watch;
    GuiTest::AnswerModal(PennyCrack(watch));
    ChooseMenuItem(application, "New Flaw Wizard...");
    watch.Stop();
    ASSERT_TRUE(core.flawGeometry);
    const int crackedNodes = core.femModel->nodes.Count();

    // Analysis -> Static Crack Analysis..., the ABAQUS deck written only.
    ZTools::SettingsRegistry::Instance().WriteString("z3d_abaqus", "executable", "abaqus");
    auto filesOnly = std::make_unique<ZTools::AbaqusOutOptions>();
    filesOnly->only_write_files = true;
    filesOnly->connect_global = false;
    core.abaqusOptions = std::move(filesOnly);
    ModalWatch analysisWatch;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        analysisWatch.Arm();
        WriteDeckOnly(dir.path, "block_crack.zdb")(modal);
    });
    ChooseMenuItem(application, "Static Crack Analysis...");
    analysisWatch.Stop();
    EXPECT_TRUE(analysisWatch.otherBoxes.empty()) << analysisWatch.otherBoxes.front();
    EXPECT_TRUE(core.abaqusOptions->only_write_files);
    // The deck holds the cracked model: every node of it on a *NODE line.
    std::ifstream deck(dir / "block_crack.inp");
    ASSERT_TRUE(deck) << "no deck written";
    int nodeLines = 0;
    bool inNodes = false;
    for (std::string line; std::getline(deck, line);) {
        if (line.rfind("**", 0) == 0)
            continue;
        if (!line.empty() && line[0] == '*') {
            // Keywords in any case; "*Node" and "*Node, nset=..." start the node lines.
            std::string keyword = line.substr(0, line.find(','));
            for (char& c : keyword)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            inNodes = keyword == "*NODE";
        } else if (inNodes && !line.empty()) {
            ++nodeLines;
        }
    }
    EXPECT_EQ(nodeLines, crackedNodes);

    // File -> Save As..., then the database opened again as the batch road opens it.
    const std::string database = dir / "cracked.zdb";
    ModalWatch saveWatch;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        saveWatch.Arm();
        FileDialogAnswer(database)(modal);
    });
    ChooseMenuItem(application, "Save As...");
    saveWatch.Stop();
    EXPECT_TRUE(saveWatch.otherBoxes.empty()) << saveWatch.otherBoxes.front();
    ASSERT_TRUE(std::filesystem::exists(database));
    // No analysis has run, so there is no results file for the title to name.
    EXPECT_STREQ(application.mainWindow->getTitle().text(), "ZORVA3D: cracked");

    Z3DCore reopened;
    try {
        reopened.OpenZdbModel(String(database.c_str()), String((dir / "block.inp").c_str()),
                              ZTools::List<String>(), String((dir / "cracked.inp").c_str()), String(), String());
    } catch (const std::exception& error) {
        FAIL() << error.what();
    }
    ASSERT_TRUE(reopened.femModel);
    EXPECT_EQ(reopened.femModel->nodes.Count(), crackedNodes);
    ASSERT_TRUE(reopened.flawGeometry);
    EXPECT_EQ(reopened.flawGeometry->fronts.Count(), 1);
}

namespace {

/// A real core that keeps what each parametric insertion was handed: the
/// flaw as its file section, the placement, the refinement level and the
/// meshing record in force.
class InsertionSpy : public Z3DCore {
public:
    void InsertParamFlaw(ZTools::ParametricFlaw& flaw, const ZTools::FlawOrient& placement, int refinementLevel,
                         ZCore::Z3DCoreStatusHandler* statusHandler) override
    {
        std::ostringstream section;
        flaw.Write(section);
        flawSection = section.str();
        shapeParams = flaw.shapeParams;
        handedTemplates = flaw.templateParams;
        handedPlacement = placement;
        level = refinementLevel;
        usedMesh = meshParams;
        ++insertions;
        Z3DCore::InsertParamFlaw(flaw, placement, refinementLevel, statusHandler);
    }

    std::string flawSection;
    ZTools::List<double> shapeParams;
    ZTools::TemplateParams handedTemplates;
    ZTools::FlawOrient handedPlacement;
    int level = -1;
    Msh3D::MeshParams usedMesh;
    int insertions = 0;
};

template <class T>
std::vector<T> Values(const ZTools::List<T>& list)
{
    return std::vector<T>(list.begin(), list.end());
}

void ExpectSamePoint(const ZTools::Trivex& window, const ZTools::Trivex& replayed, const char* what)
{
    EXPECT_EQ(window.x, replayed.x) << what;
    EXPECT_EQ(window.y, replayed.y) << what;
    EXPECT_EQ(window.z, replayed.z) << what;
}

/// The settings' coarse template, which the wizard and the batch statement
/// both start from.
void UseCoarseTemplateSettings()
{
    ZTools::SettingsRegistry& settings = ZTools::SettingsRegistry::Instance();
    settings.WriteString("z3d_template", "num_rings", "2");
    settings.WriteString("z3d_template", "num_circ_elems", "6");
    settings.WriteString("z3d_template", "aspect_ratio", "3");
}

/// The session log as written so far.
std::string LogText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The log played by the batch commands on a fresh core, from the state of
/// the crack surface's generator the session started from; the lines of the
/// failure that ended the play, empty when every statement ran.
std::string Replay(const std::string& log, const std::string& name, int jitter, InsertionSpy& core,
                   bool exitOnError)
{
    ZTools::PlanarMesh::RestoreJitterState(jitter);
    std::istringstream statements(log);
    std::ofstream playbackLog;
    ZclCommandTable table;
    RegisterBatchCommands(&core, &playbackLog, table);
    ZclPlayback engine(table, playbackLog, core);
    engine.exitOnError = exitOnError;
    try {
        engine.Run(statements, String(name.c_str()));
    } catch (const ZclPlayback::PlaybackFailed& failed) {
        std::string lines;
        for (const String& line : failed.lines)
            lines += std::string(line.CStr()) + "\n";
        return lines.empty() ? std::string("the play failed") : lines;
    }
    return std::string();
}

} // namespace

TEST_F(FlawWizardInsertion, TheSessionLogReplaysTheWizardsInsertionWithEveryValueItUsed)
{
    UseCoarseTemplateSettings();
    // The crack surface's interior points come from a process-wide
    // generator; the batch run starts from the state the session started from.
    const int sessionStart = ZTools::PlanarMesh::JitterState();
    InsertionSpy window;
    Zorva3DObject& application = StartRecording(window);
    ASSERT_TRUE(window.recording);
    const std::string sessionLog = window.sessionLogName.CStr();

    ModalWatch watch;
    GuiTest::AnswerModal(PennyCrack(watch));
    ChooseMenuItem(application, "New Flaw Wizard...");
    watch.Stop();
    ASSERT_EQ(window.insertions, 1);
    ASSERT_TRUE(window.flawGeometry);

    // The log as written so far, played by the batch commands on a fresh core.
    std::stringstream statements;
    statements << LogText(sessionLog);
    ASSERT_FALSE(statements.str().empty()) << sessionLog;
    InsertionSpy replayed;
    const std::string failure = Replay(statements.str(), sessionLog, sessionStart, replayed, false);
    ASSERT_EQ(failure, "") << statements.str();
    ASSERT_EQ(replayed.insertions, 1) << statements.str();

    EXPECT_EQ(replayed.flawSection, window.flawSection) << statements.str();
    EXPECT_EQ(Values(replayed.shapeParams), Values(window.shapeParams));
    EXPECT_EQ(replayed.level, window.level);
    EXPECT_TRUE(replayed.usedMesh == window.usedMesh) << statements.str();
    const ZTools::TemplateParams& t = window.handedTemplates;
    const ZTools::TemplateParams& r = replayed.handedTemplates;
    EXPECT_EQ(Values(r.Radii), Values(t.Radii));
    EXPECT_EQ(r.NumRings, t.NumRings);
    EXPECT_EQ(r.NumCirc, t.NumCirc);
    EXPECT_EQ(r.MaxAspect, t.MaxAspect);
    EXPECT_EQ(r.ProgRatio, t.ProgRatio);
    EXPECT_EQ(r.RadiusType, t.RadiusType);
    EXPECT_EQ(r.FrontElemType, t.FrontElemType);
    EXPECT_EQ(r.UseQrtrPoints, t.UseQrtrPoints);
    EXPECT_EQ(r.ConstrainedFront, t.ConstrainedFront);
    const ZTools::FlawOrient& p = window.handedPlacement;
    const ZTools::FlawOrient& q = replayed.handedPlacement;
    ExpectSamePoint(p.translation, q.translation, "translation");
    ExpectSamePoint(p.localOffset, q.localOffset, "local offset");
    ExpectSamePoint(p.globalOffset, q.globalOffset, "global offset");
    ExpectSamePoint(p.xAxis, q.xAxis, "x axis");
    ExpectSamePoint(p.yAxis, q.yAxis, "y axis");
    EXPECT_EQ(Values(p.RotationAxes()), Values(q.RotationAxes()));
    EXPECT_EQ(Values(p.RotationMags()), Values(q.RotationMags()));

    // The same crack in the same mesh.
    ASSERT_TRUE(replayed.flawGeometry);
    EXPECT_EQ(replayed.flawGeometry->vertices.Count(), window.flawGeometry->vertices.Count());
    EXPECT_EQ(replayed.femModel->nodes.Count(), window.femModel->nodes.Count());
    EXPECT_EQ(replayed.femModel->elems.Count(), window.femModel->elems.Count());
}

// The crack typed into the block's top face (z = 10) is refused. The refusal
// goes to the warning log, and the wizard opens again with every value the
// user gave; with the one value changed (z = 5) it inserts the crack. The
// session log holds the refused statement as a comment with its error and
// replays, as a batch run plays it, to the same cracked model.
TEST_F(FlawWizardInsertion, ARefusedInsertionKeepsTheValuesAndTheSessionLogReplaysPastIt)
{
    UseCoarseTemplateSettings();
    const int sessionStart = ZTools::PlanarMesh::JitterState();
    InsertionSpy window;
    Zorva3DObject& application = StartRecording(window);
    ASSERT_TRUE(window.recording);
    const std::string sessionLog = window.sessionLogName.CStr();

    ZTools::WarningCapture warnings;
    ModalWatch watch;
    struct Kept {
        int kind = -1, shape = -1;
        double a = 0.0, b = 0.0, x = 0.0, z = 0.0, radius = 0.0;
        int rings = 0;
    } kept;
    int wizards = 0;
    watch.inspect = [&](FXWindow* modal) {
        auto* again = dynamic_cast<FlawWizard*>(modal);
        if (!again)
            return false;
        ++wizards;
        const FlawWizardData& d = again->Record();
        kept = {d.flaw_kind.value, d.crack_type.value, d.e_a.value, d.e_b.value, d.trans_x.value, d.trans_z.value,
                d.template_params.Radii.Count() > 0 ? d.template_params.Radii[0] : 0.0, d.template_params.NumRings};
        // The second try: Next through the pages as they come, z changed.
        ClickButton(again->nextButton);
        ClickButton(again->nextButton);
        ClickButton(again->nextButton);
        TypeNumber(again, again->Record().trans_z, "5");
        ClickButton(again->nextButton);
        watch.Arm();
        ClickButton(again->finishButton);
        return true;
    };
    GuiTest::AnswerModal(PennyCrack(watch, "10"));
    ChooseMenuItem(application, "New Flaw Wizard...");
    watch.Stop();

    ASSERT_GE(watch.otherBoxes.size(), 2u);
    EXPECT_EQ(watch.otherBoxes[0].rfind("ZORVA3D Error", 0), 0u) << watch.otherBoxes[0];
    EXPECT_EQ(watch.otherBoxes[1].rfind("Flaw insertion", 0), 0u) << watch.otherBoxes[1];
    EXPECT_EQ(watch.otherBoxes.size(), 2u) << watch.otherBoxes.back();
    EXPECT_EQ(wizards, 1);
    EXPECT_EQ(kept.kind, 0);
    EXPECT_EQ(kept.shape, FlawWizardData::EllipseShape);
    EXPECT_EQ(kept.a, 1.0);
    EXPECT_EQ(kept.b, 1.0);
    EXPECT_EQ(kept.x, 5.0);
    EXPECT_EQ(kept.z, 10.0);
    EXPECT_EQ(kept.radius, 0.1);
    EXPECT_EQ(kept.rings, 2);
    const std::vector<std::string> logged = warnings.Messages();
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const std::string& line) {
        return line.rfind("ERROR", 0) == 0 && line.find("the crack surface lies in the model's surface") !=
                                                   std::string::npos;
    })) << (logged.empty() ? std::string() : logged.back());

    ASSERT_EQ(window.insertions, 2);
    ASSERT_TRUE(window.flawGeometry);
    EXPECT_EQ(window.handedPlacement.translation.z, 5.0);
    EXPECT_EQ(window.handedTemplates.Radii[0], 0.1);

    const std::string text = LogText(sessionLog);
    EXPECT_NE(text.find("# refused: InsertParamFlaw"), std::string::npos) << text;
    EXPECT_NE(text.find("#   error: "), std::string::npos) << text;

    // Played as a batch run plays it: a statement that fails ends the run.
    InsertionSpy replayed;
    ASSERT_EQ(Replay(text, sessionLog, sessionStart, replayed, true), "") << text;
    ASSERT_EQ(replayed.insertions, 1) << text;
    ASSERT_TRUE(replayed.flawGeometry);
    EXPECT_TRUE(replayed.flawSection == window.flawSection) << "the replayed crack differs from the session's";
    EXPECT_EQ(replayed.flawGeometry->vertices.Count(), window.flawGeometry->vertices.Count());
    EXPECT_EQ(replayed.femModel->nodes.Count(), window.femModel->nodes.Count());
    EXPECT_EQ(replayed.femModel->elems.Count(), window.femModel->elems.Count());
}
