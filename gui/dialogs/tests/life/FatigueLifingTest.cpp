/*
 * Drives the FatigueLifing window: the tests give it a crack history and growth parameters, in
 * memory or as files in the test home directory, send it FOX commands through handle(), and read
 * its fields, plot, summary and display groups. The history and the Paris parameters together make
 * a crack step of 1 m cost 10,000 cycles, and the expected lives follow from that. A command that
 * opens a modal window blocks until it is closed, so the answer is queued first and
 * ModalAnswered() is checked afterwards. Some tests use the data table, the file writer and the
 * progress windows directly.
 */
#include "gui/dialogs/life/FatigueLifing.h"

#include "flaws/FlawGeometry.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEventKinds.h"
#include "growth/rates/GrowthCatalogue.h"
#include "growth/step/SifHistParams.h"
#include "gui/dialogs/life/FatigueGrowthWriteCallback.h"
#include "gui/dialogs/life/IntProgress.h"
#include "gui/dialogs/life/LifeDataTable.h"
#include "gui/dialogs/life/LifePanel.h"
#include "gui/dialogs/life/LifeResults.h"
#include "gui/dialogs/sif/KsGrowthDialog.h"
#include "gui/dialogs/tests/growth/GrowthTesting.h"
#include "gui/dialogs/tests/life/LifeTesting.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/Icons.h"
#include "gui/framework/SmallBoxes.h"
#include "gui/framework/TopLevels.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/plots/XYPlot.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewMakers.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace FX;
using namespace ZTools;

namespace {

// Growth parameters in m, MPa: Paris C 1e-10, n 3, no threshold, and a
// schedule that repeats one cycle of load step 1 at R 0 without end, so that
// every cycle is a pass.
const char* const kParisParams = R"(GROWTH_PARAMS
(
    VERSION: 4
    GROWTH_TYPE:     SUBCRITICAL
    FEM_UNITS: LEN: M STR: MPA TEMP: C TIME: SEC PASSES: PASSES
    FATIGUE_LOAD_SCHEDULE
    (
        VERSION: 2
        SCHEDULE (
        REPEAT_COUNT: -1
            NUM_CHILDREN: 1
            SIMPLE_CYCLIC (
                REPEAT_COUNT: 1
                R: 0
                KMAX: 
                    ONE_STEP: 1 NONE 1 1 0
            )
        )
    )
    CRACK_GROWTH_RATE
    (
        VERSION: 2
        NUM_MODELS: 1
        CYCLES_RATE_TYPE: PARIS
        CYCLES_RATIO_TYPE: NONE
        CYCLES_TEMP_INTERP: INTERPOLATE CAPPED
        CYCLES_TITLE: Paris
        CYCLES_DESCRIPTION: 0
        CYCLES_PROP_UNITS: LEN: M STR: MPA TEMP: C TIME: SEC PASSES: PASSES
        NUM_TEMPS: 1
        TEMP: 20
        C: 1e-10 n: 3 DKth: 0 Kc: 1e9
        TIME_RATE_TYPE: NONE
    )
    KINK_ANGLE: MTS
)
)";

// Crack steps 1 m apart: straight fronts of five points along z at x = step,
// growing along x, K_I 100 everywhere (a K range of 100 at R 0).
CrackGrowthData ParisHistory(int steps = 4)
{
    CrackGrowthData data;
    for (int s = 0; s < steps; ++s) {
        // The step has to be appended before steps[s] is used, and its front before points go into
        // it. Counting from 0 keeps the step index equal to the x coordinate of its front, which
        // the path test relies on when it expects the points (s, 0, 2).
        data.AppendStep(String());
        data.steps[s].fronts.AppendDefault();
        for (int k = 0; k < 5; ++k) {
            FrontPoint point;
            // The presence flags state which members of the point hold data. HAS_AXES is set while
            // the axes stay as FrontPoint makes them; a later test clears that one flag to get a
            // history the integrator refuses.
            point.presence = FrontPoint::HAS_NPOS | FrontPoint::HAS_COORD | FrontPoint::HAS_AXES |
                             FrontPoint::HAS_KS | FrontPoint::HAS_EXT;
            // A fraction of the front: k = 0 to 4 gives 0, 0.25, 0.5, 0.75 and 1, the same values
            // that appear in the NCoord column of the front tables further down.
            point.NPos = k / 4.0;
            point.Coord = Trivex(s, 0.0, k);
            point.Ext = 1.0;
            // With R 0 the K range is 100, so the Paris rate is C times the range cubed: 1e-10 *
            // 1e6 = 1e-4 m per cycle. The 1 m to the next front then takes 10,000 cycles. A change
            // to K, C, n or the step distance changes the lives expected below.
            point.Ks.Append(Trivex(100.0, 0.0, 0.0));
            data.steps[s].fronts[0].points.Append(point);
        }
    }
    // The map has one load step, to match the single Ks entry of each point and the load step 1
    // that the schedule in kParisParams names.
    LoadStepMap map;
    map.EnsureSteps(1);
    data.SetLoadStepMap(0, map);
    return data;
}

// Gives the history in its file form as a string, so that a test can append parameter text to it
// and write both as one file.
std::string HistoryText(const CrackGrowthData& data)
{
    std::ostringstream out;
    data.Write(out);
    return out.str();
}

void WriteFile(const std::string& name, const std::string& text)
{
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before a window reads it. A failed write is not reported here and would show up
    // as a failing read later.
    std::ofstream(GuiTest::HomeDirectory() + "/" + name) << text;
}

// Parses the text through the same reader as a parameter file. The line iterator works on the
// local stream, so the parameters have to be read completely before this returns.
std::unique_ptr<GrowthParams> ParisParams()
{
    std::istringstream in(kParisParams);
    FileIterator lines(in);
    auto params = std::make_unique<GrowthParams>();
    params->Read(lines);
    return params;
}

std::string Summary(FatigueLifing* window)
{
    return window->summaryText->text->getText().text();
}

// Copies one curve into pairs of doubles that can be compared directly. The curve must exist, so
// tests that expect several curves assert their number before they ask for one by index.
std::vector<std::pair<double, double>> Points(const Z3DMXYPlot* plot, int curve = 0)
{
    std::vector<std::pair<double, double>> points;
    for (const auto& point : plot->curves[curve].points)
        points.emplace_back(point.first, point.second);
    return points;
}

using growth_testing::AnswerMessage;
using growth_testing::AnswerSaveFile;
using growth_testing::AnswerOpenFile;
using growth_testing::Message;

} // namespace

// Opens the window with or without data and keeps it in lifing, which ReadSif and Hinted use. A
// test has to call Open, or set lifing itself, before it uses either of them.
class LifeWindow : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so it has to be
        // asked for here before the rest of the set-up goes on.
        if (HasFatalFailure())
            return;
        // The view makers, growth models and load schedule are installed before a test parses
        // parameter text or builds a window, as both happen in the test bodies that run after
        // SetUp.
        RegisterViewMakers();
        InstallGrowthModels();
        InstallLoadSchedule();
    }
    // A null history or null parameters stand for a window opened without them. Where both are
    // given and usable, the life has been computed by the time this returns, so tests read
    // lifeResults right away.
    FatigueLifing* Open(const CrackGrowthData* data = nullptr, const GrowthParams* params = nullptr)
    {
        lifing = new FatigueLifing(window, data, params, Z3DView::ViewState(), Units(), Units(), nullptr, nullptr,
                                   nullptr, 4, nullptr, nullptr, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        Show(1300, 760);
        return lifing;
    }
    // Queues the file name first, because the command does not return until the file dialog is
    // answered. The function then lets a test queue the answer to a message box that follows the
    // file dialog; it is left empty where no box is expected.
    void ReadSif(const std::string& name, const std::function<void()>& then = {})
    {
        AnswerOpenFile(name, then);
        lifing->handle(lifing->readSifButton, FXSEL(SEL_COMMAND, FatigueLifing::ID_READ_SIF), nullptr);
        EXPECT_TRUE(GuiTest::ModalAnswered());
    }
    // A button is hinted when it carries the window's own hint icon, so the pointers are compared
    // and not the pictures.
    bool Hinted(FXButton* button) const { return button->getIcon() == lifing->hintIcon.get(); }

    FatigueLifing* lifing = nullptr;
};

TEST_F(LifeWindow, WithoutDataOnlyReadingSifDataIsOffered)
{
    FatigueLifing* life = Open();
    EXPECT_TRUE(Hinted(life->readSifButton));
    // The casts bring buttons of different classes to one pointer type, without which the braced
    // list could not be deduced.
    for (FXWindow* off : {static_cast<FXWindow*>(life->setParamsButton), static_cast<FXWindow*>(life->readParamsButton),
                          static_cast<FXWindow*>(life->saveParamsButton), static_cast<FXWindow*>(life->frontPlotsButton),
                          static_cast<FXWindow*>(life->advancedButton), life->pathButton, life->depthButton,
                          life->surfaceButton})
        EXPECT_FALSE(off->isEnabled());
    EXPECT_TRUE(life->readSifButton->isEnabled());
    EXPECT_TRUE(life->dataTableButton->isEnabled());
    EXPECT_STREQ(life->plot->emptyMessage.CStr(), "Not able to compute life");

    // The parameter handlers refuse without data, whatever enabled them.
    for (int id : {FatigueLifing::ID_SET_PARAMS, FatigueLifing::ID_READ_PARAMS}) {
        Message seen;
        AnswerMessage(&seen);
        // The command goes to the window and not through the disabled buttons, so the handler
        // itself has to refuse. It returns 0 for that; the data table command returns 1 when it
        // has shown its table.
        EXPECT_EQ(life->handle(life, FXSEL(SEL_COMMAND, id), nullptr), 0);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(seen.caption, "No SIF Data");
        EXPECT_EQ(seen.text, "Read SIF Data first");
    }
    // So do the options and the front plots when parameters came without data.
    EXPECT_EQ(life->paramsReady.value, false);
}

TEST_F(LifeWindow, ParametersWithoutSifDataAreNotEnoughForOptionsOrPlots)
{
    const auto params = ParisParams();
    FatigueLifing* life = Open(nullptr, params.get());
    // The parameters are valid here, so the refusal can come from the missing history alone.
    for (int id : {FatigueLifing::ID_ADVANCED, FatigueLifing::ID_FRONT_PLOTS}) {
        Message seen;
        AnswerMessage(&seen);
        life->handle(life, FXSEL(SEL_COMMAND, id), nullptr);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(seen.caption, "No SIF Data");
    }
}

TEST_F(LifeWindow, ReadingSifHistoryFiles)
{
    const std::string history = HistoryText(ParisHistory());
    WriteFile("data.fcg", history);
    WriteFile("with_params.fcg", history + kParisParams);
    std::string damaged = kParisParams;
    // Cuts the text just before CRACK_GROWTH_RATE: the growth type, units and load schedule stay
    // whole, and what is appended after the cut is no rate section. The fault is thus met late,
    // after the history and half of the parameters have been read.
    damaged.resize(damaged.find("CRACK_GROWTH_RATE"));
    WriteFile("damaged.fcg", history + damaged + "    NUM_MODELS: x\n");
    WriteFile("notes.fcg", "Some notes\nabout a part\n");

    FatigueLifing* life = Open();

    // History alone: the parameter buttons ask to be used next.
    ReadSif("data.fcg");
    ASSERT_TRUE(life->sifData);
    EXPECT_EQ(life->sifData->steps.Count(), 4);
    EXPECT_FALSE(life->growthParams);
    EXPECT_FALSE(Hinted(life->readSifButton));
    EXPECT_TRUE(life->setParamsButton->isEnabled() && Hinted(life->setParamsButton));
    EXPECT_TRUE(life->readParamsButton->isEnabled() && Hinted(life->readParamsButton));
    EXPECT_FALSE(life->saveParamsButton->isEnabled());
    EXPECT_FALSE(life->frontPlotsButton->isEnabled());
    EXPECT_FALSE(life->advancedButton->isEnabled());

    // With parameters: ready, and the data's units are theirs.
    ReadSif("with_params.fcg");
    // The history in this file is the same as in the one before. What changes the buttons is the
    // parameter section behind it, which turns on saving, front plots and options together.
    ASSERT_TRUE(life->growthParams);
    EXPECT_TRUE(life->paramsReady.value);
    EXPECT_EQ(life->dataUnits.Length(), Units::LEN_M);
    EXPECT_EQ(life->dataUnits.Stress(), Units::STR_MPA);
    EXPECT_FALSE(Hinted(life->setParamsButton));
    EXPECT_TRUE(life->saveParamsButton->isEnabled());
    EXPECT_TRUE(life->frontPlotsButton->isEnabled());
    EXPECT_TRUE(life->advancedButton->isEnabled());

    // A damaged parameter section: the history is kept, the parameters are
    // dropped, and nothing is said (a box would fail the answered check).
    ReadSif("damaged.fcg");
    // This file is read after one with good parameters, so there is something to drop. If the old
    // parameters stayed, the window would pair them with a history that came with others.
    EXPECT_EQ(life->sifData->steps.Count(), 4);
    EXPECT_FALSE(life->growthParams);
    EXPECT_FALSE(life->paramsReady.value);

    // A file that is no history: refused, the window's data as it was.
    const CrackGrowthData* before = life->sifData.get();
    Message seen;
    ReadSif("notes.fcg", [&seen] { AnswerMessage(&seen); });
    EXPECT_EQ(seen.caption, "File Format Error");
    EXPECT_EQ(seen.text, "Format error in file (" + GuiTest::HomeDirectory() + "/notes.fcg)");
    EXPECT_EQ(life->sifData.get(), before);
}

TEST_F(LifeWindow, AParisHistoryIntegratesOnReading)
{
    WriteFile("paris.fcg", HistoryText(ParisHistory()) + kParisParams);
    FatigueLifing* life = Open();
    ReadSif("paris.fcg");
    ASSERT_TRUE(life->lifeComputed.value);
    // Results belong to the intervals between crack steps, so four steps give three records.
    ASSERT_EQ(life->lifeResults.Count(), 3);
    for (const IntegrationData& step : life->lifeResults)
        EXPECT_NEAR(static_cast<double>(step.cycles), 10000.0, 1.0);
    EXPECT_EQ(Summary(life), "Total Load Cycles : 30,000\nTotal Passes : 30,000\n\nIntegration was Stopped "
                             "Because:\n    all available crack steps considered\n");
    // The curve starts at the first crack step with no cycles and adds up from there: 10,000, then
    // 20,000, then 30,000. It therefore has one point more than there are results.
    const std::vector<std::pair<double, double>> expected{{0, 0}, {1, 10000}, {2, 20000}, {3, 30000}};
    const auto points = Points(life->plot);
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].first, expected[i].first, 1e-9);
        EXPECT_NEAR(points[i].second, expected[i].second, 1.0);
    }
    EXPECT_STREQ(life->plot->settings.xLabel.CStr(), "Crack Growth Step");
    EXPECT_TRUE(life->quantityButtons[0]->isEnabled());
    EXPECT_TRUE(life->pathButton->isEnabled());

    // The start step's fronts in green and the reached front in red.
    const DisplayObject::Group* initial = life->display->FindGroup("initial");
    const DisplayObject::Group* reached = life->display->FindGroup("final");
    ASSERT_TRUE(initial && initial->vectors && reached && reached->vectors);
    EXPECT_EQ(initial->vectors->Count(), 4);
    EXPECT_EQ(reached->vectors->Count(), 4);
}

TEST_F(LifeWindow, AOneCycleScheduleIsRepeatedUntilTheLastStep)
{
    // The schedule wizard's constant amplitude: one cycle, a repeat count of 1.
    std::string oneCycle = kParisParams;
    const std::string forever = "REPEAT_COUNT: -1";
    // The first match is the count of the outer schedule; the cycle inside already has a count of
    // 1. With both at 1 the schedule is one cycle in all, far short of the 10,000 needed for a
    // single crack step.
    oneCycle.replace(oneCycle.find(forever), forever.size(), "REPEAT_COUNT: 1");
    WriteFile("one_cycle.fcg", HistoryText(ParisHistory()) + oneCycle);
    FatigueLifing* life = Open();
    ReadSif("one_cycle.fcg");
    ASSERT_TRUE(life->lifeComputed.value);
    ASSERT_EQ(life->lifeResults.Count(), 3);
    for (const IntegrationData& step : life->lifeResults)
        EXPECT_NEAR(static_cast<double>(step.cycles), 10000.0, 1.0);
    const std::string summary = Summary(life);
    // The first 26 characters are exactly "Total Load Cycles : 30,000". The rest of the summary is
    // searched for the note and not compared whole.
    EXPECT_EQ(summary.substr(0, 26), "Total Load Cycles : 30,000");
    EXPECT_NE(summary.find("The load schedule is one cycle (its repeat\ncount is 1): it is repeated until the\n"
                           "crack reaches its last step."),
              std::string::npos)
        << summary;
    // The window's parameters keep the schedule as it was given.
    auto* schedule = dynamic_cast<const FatigueLoadSchedule*>(life->growthParams->loadSchedule.get());
    // The repetition belongs to the run alone. If it were written into the window's parameters,
    // saving them would put a schedule in the file that the user did not enter.
    ASSERT_TRUE(schedule && schedule->root);
    EXPECT_EQ(schedule->root->repeatCount, 1);
}

TEST_F(LifeWindow, TheSummarySaysWhatTheLifeNeeds)
{
    // One crack step: the SIFs of a second one are missing.
    WriteFile("one_step.fcg", HistoryText(ParisHistory(1)) + kParisParams);
    FatigueLifing* life = Open();
    ReadSif("one_step.fcg");
    // One step has no interval to integrate. The window reports this in its summary and plot, and
    // the count in the text, 1 here, is the number of steps the history has.
    EXPECT_FALSE(life->lifeComputed.value);
    EXPECT_STREQ(life->plot->emptyMessage.CStr(), "Not able to compute life");
    EXPECT_EQ(Summary(life), "Not able to compute life. It needs:\n  the SIFs of two crack steps or more\n  (1 here): "
                             "grow the crack a step,\n  or Read SIF Data");
}

TEST_F(LifeWindow, ReadParametersRefusesWhatTheWindowCannotUse)
{
    std::string quasi = kParisParams;
    // The 11 is the length of SUBCRITICAL, so the word is replaced exactly and the rest of the
    // line stays.
    quasi.replace(quasi.find("SUBCRITICAL"), 11, "QUASI_STATIC");
    WriteFile("quasi.cgp", quasi);
    std::string shear = kParisParams;
    // A length of 0 makes this an insertion: the new line goes in before KINK_ANGLE and nothing is
    // removed.
    shear.replace(shear.find("    KINK_ANGLE"), 0, "    EQUIV_TYPE: EQUIV_KRSS\n");
    WriteFile("shear.cgp", shear);
    // Reads the changed text outside the window first. If the reader passed over the inserted
    // keyword, the file would hold ordinary parameters and the check of the refusal below would
    // fail for a misleading reason.
    std::istringstream probe(shear);
    FileIterator probeLines(probe);
    GrowthParams probed;
    probed.Read(probeLines);
    ASSERT_EQ(probed.equivType, GrowthParams::EQUIV_KRSS) << "the fixture's keyword";

    const CrackGrowthData data = ParisHistory();
    FatigueLifing* life = Open(&data);
    const struct {
        const char* file;
        const char* caption;
    } cases[] = {{"quasi.cgp", "Growth Type Error"}, {"shear.cgp", "Equivalent K Error"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Message seen;
        AnswerOpenFile(c.file, [&seen] { AnswerMessage(&seen); });
        life->handle(life, FXSEL(SEL_COMMAND, FatigueLifing::ID_READ_PARAMS), nullptr);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(seen.caption, c.caption);
        // The window was opened without parameters, so after a refusal it must still have none,
        // and nothing may be marked as changed.
        EXPECT_FALSE(life->growthParams);
        EXPECT_FALSE(life->paramsChanged);
    }
}

TEST_F(LifeWindow, SavingUnsetGrowthTypeWritesSubcritical)
{
    const CrackGrowthData data = ParisHistory();
    auto params = ParisParams();
    // The type is unset after parsing, since the text itself says SUBCRITICAL. Saving settles the
    // type in the window's parameters as well as in the file, and both are checked.
    params->growthType = GrowthParams::UNSET;
    FatigueLifing* life = Open(&data, params.get());
    const std::string path = GuiTest::HomeDirectory() + "/saved.cgp";
    AnswerSaveFile(path);
    life->handle(life, FXSEL(SEL_COMMAND, FatigueLifing::ID_SAVE_PARAMS), nullptr);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_TRUE(life->paramsSaved);
    EXPECT_EQ(life->growthParams->growthType, GrowthParams::SUBCRITICAL);
    std::ifstream in(path);
    FileIterator lines(in, String(path.c_str()));
    GrowthParams read;
    // Set before reading, so that SUBCRITICAL at the end can come from the file and not from a
    // default of GrowthParams.
    read.growthType = GrowthParams::UNSET;
    read.Read(lines);
    EXPECT_EQ(read.growthType, GrowthParams::SUBCRITICAL);
}

TEST_F(LifeWindow, AdvancedOptionsRefuseBadBoundsAndRerunFromTheStartStep)
{
    const CrackGrowthData data = ParisHistory();
    const auto params = ParisParams();
    FatigueLifing* life = Open(&data, params.get());
    // The first run happened on opening, from step 0. It gives the count of three that the run
    // from step 2 is compared with at the end.
    ASSERT_EQ(life->lifeResults.Count(), 3);

    // The start step must leave at least one interval: with last step 3, a start of 2 is accepted
    // and 3 is not. The lower bound must lie below the upper one, so 0.5 and 0.5 are refused, as
    // are -0.1 and 1.1, which lie outside 0 to 1.
    const struct {
        const char* name;
        int start;
        double lower;
        double upper;
        bool complete;
    } cases[] = {
        {"defaults", 0, 0.075, 0.925, true},       {"start at the last step", 3, 0.075, 0.925, false},
        {"start before it", 2, 0.075, 0.925, true}, {"equal bounds", 0, 0.5, 0.5, false},
        {"upper above 1", 0, 0.1, 1.1, false},      {"negative lower", 0, -0.1, 0.9, false},
        {"negative start", -1, 0.1, 0.9, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both flags start as the opposite of what is expected, so the case fails if the answer
        // never runs or returns early at one of its ASSERTs.
        bool complete = !c.complete;
        bool acceptEnabled = !c.complete;
        GuiTest::AnswerModal([&](FXWindow* modal) {
            auto* box = dynamic_cast<Z3DDialogBox*>(modal);
            ASSERT_NE(box, nullptr);
            auto* panel = dynamic_cast<LifingAdvancedPanel*>(box->Panel());
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(panel->lastStep, 3);
            panel->startStep.Set(c.start);
            panel->lowerBound.Set(c.lower);
            panel->upperBound.Set(c.upper);
            complete = panel->IsComplete();
            // FOX normally sends SEL_UPDATE when the application is idle. Sending it by hand
            // brings the enabled state of the button up to date before it is read.
            box->handle(box->acceptButton, FXSEL(SEL_UPDATE, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
            acceptEnabled = box->acceptButton->isEnabled();
            // Cancelling leaves the window's options alone, so no case changes what the next
            // dialog or the final run starts from.
            box->handle(box->cancelButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_CANCEL), nullptr);
        });
        life->handle(life, FXSEL(SEL_COMMAND, FatigueLifing::ID_ADVANCED), nullptr);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(complete, c.complete);
        EXPECT_EQ(acceptEnabled, c.complete);
    }

    // Accepting start step 2 integrates the one step left.
    GuiTest::AnswerModal([](FXWindow* modal) {
        auto* box = static_cast<Z3DDialogBox*>(modal);
        static_cast<LifingAdvancedPanel*>(box->Panel())->startStep.Set(2);
        box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
    life->handle(life, FXSEL(SEL_COMMAND, FatigueLifing::ID_ADVANCED), nullptr);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(life->startStep, 2);
    // From step 2 there is one interval left, 2 to 3, and it costs 10,000 cycles instead of the
    // 30,000 for the whole history.
    EXPECT_EQ(life->lifeResults.Count(), 1);
    EXPECT_EQ(Summary(life).substr(0, 26), "Total Load Cycles : 10,000");
}

TEST_F(LifeWindow, PlotChoicesAndTheDataTable)
{
    const CrackGrowthData data = ParisHistory();
    const auto params = ParisParams();
    FatigueLifing* life = Open(&data, params.get());
    ASSERT_TRUE(life->lifeComputed.value);

    // A last step reached half way: the plot ends at 2.5, the table counts 3.
    life->lifeResults[-1].fraction = 0.5;
    // Writing to the record does not redraw the plot, so it is asked for. The last interval starts
    // at step 2 and is half done, which puts the end at 2 + 0.5 = 2.5.
    life->ShowPlot();
    EXPECT_DOUBLE_EQ(Points(life->plot).back().first, 2.5);
    // Opens the data table, copies its headers and cells while the popup is up, and dismisses it.
    // Headers are appended to the given vector, so a caller that uses it twice has to clear it in
    // between.
    const auto table = [life](std::vector<std::string>& headers) {
        std::vector<std::vector<std::string>> rows;
        GuiTest::AnswerModal([&rows, &headers](FXWindow* modal) {
            auto* frame = dynamic_cast<Z3DPopupFrame*>(modal);
            ASSERT_NE(frame, nullptr);
            auto* shown = dynamic_cast<LifeDataTable*>(frame->content->getFirst());
            ASSERT_NE(shown, nullptr);
            for (int c = 0; c < shown->table->getNumColumns(); ++c)
                headers.push_back(shown->table->getColumnText(c).text());
            for (int r = 0; r < shown->table->getNumRows(); ++r) {
                rows.emplace_back();
                for (int c = 0; c < shown->table->getNumColumns(); ++c)
                    rows.back().push_back(shown->table->getItemText(r, c).text());
            }
            // Without this the popup would stay open and the command that opened it would not
            // return.
            frame->handle(frame->dismissButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        });
        EXPECT_EQ(life->handle(life, FXSEL(SEL_COMMAND, FatigueLifing::ID_DATA_TABLE), nullptr), 1);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        return rows;
    };
    std::vector<std::string> headers;
    const auto rows = table(headers);
    EXPECT_EQ(headers, (std::vector<std::string>{"Crack_Step", "Cycles"}));
    // One row for the start and one for each of the three results. The cut-off last step still
    // shows as the whole number 3 here.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows.back()[0], "3");

    // The relative variance: four curves of n - 1 points, the legend on; the
    // history's points are all alike, so every curve lies on 0.
    life->growthMeasure.Set(3);
    // Three results give n - 1 = 2 points for each of the four curves.
    ASSERT_EQ(life->plot->curves.Count(), 4);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const auto points = Points(life->plot, k);
        ASSERT_EQ(points.size(), 2u);
        for (const auto& point : points)
            EXPECT_NEAR(point.second, 0.0, 1e-6);
    }
    EXPECT_STREQ(life->plot->curves[0].name.CStr(), "Max Cycles");
    EXPECT_TRUE(life->plot->settings.flags & Z3DMXYPlot::SHOW_LEGEND);
    // ... which has no table.
    Message seen;
    AnswerMessage(&seen);
    EXPECT_EQ(life->handle(life, FXSEL(SEL_COMMAND, FatigueLifing::ID_DATA_TABLE), nullptr), 0);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(seen.caption, "No Data");

    // The path measure without a path.
    life->growthMeasure.Set(2);
    EXPECT_STREQ(life->plot->emptyMessage.CStr(), "No Path Defined");
    EXPECT_EQ(life->plot->curves.Count(), 0);
    headers.clear();
    // With the path measure the cycles move to the first column. As no path is defined, the table
    // still opens but holds a single row of zeros.
    const auto pathRows = table(headers);
    EXPECT_EQ(headers, (std::vector<std::string>{"Cycles", "Path_Len"}));
    ASSERT_EQ(pathRows.size(), 1u);
    EXPECT_EQ(std::stod(pathRows[0][0]), 0.0);
    EXPECT_EQ(std::stod(pathRows[0][1]), 0.0);
}

TEST_F(LifeWindow, TheDataTableShowsWholeCyclesInColumnsAsWideAsTheirText)
{
    // A cycle count as wide as a column's default: it must neither be cut
    // nor run into the next column, where it would read ten times larger.
    List<IntegrationData> records;
    records.AppendDefault();
    records.AppendDefault();
    records[0].cycles = 407991;
    records[1].cycles = 1000000;
    const LifeResults::Table data = LifeResults::DataTable(records, LifeResults::CYCLES, LifeResults::GROWTH_STEP,
                                                           String("Passes"), SifPathParams(), List<Trivex>());
    auto* shown = new LifeDataTable(window, data.columns, data.headers, data.formats);
    Show();
    Z3DFloatTable* table = shown->table;
    ASSERT_EQ(table->getNumColumns(), 2);
    EXPECT_EQ(std::string(table->getItemText(1, 1).text()), "407991");
    // The rows after the start row are running totals: 407,991, then 407,991 + 1,000,000 =
    // 1,407,991. Both have to appear as whole numbers, without a fraction or an exponent.
    EXPECT_EQ(std::string(table->getItemText(2, 1).text()), "1407991");
    FXFont* font = table->getFont();
    for (int c = 0; c < table->getNumColumns(); ++c) {
        SCOPED_TRACE(c);
        // The header has to fit with room to spare, so its test is strict. A cell may fill its
        // column exactly, once the left and right margins are added to the text width.
        EXPECT_GT(table->getColumnWidth(c), table->getColumnHeaderFont()->getTextWidth(table->getColumnText(c)));
        for (int r = 0; r < table->getNumRows(); ++r)
            EXPECT_GE(table->getColumnWidth(c), font->getTextWidth(table->getItemText(r, c)) +
                                                    table->getMarginLeft() + table->getMarginRight());
    }
    // Time is no count: it keeps its fractions.
    const LifeResults::Table time = LifeResults::DataTable(records, LifeResults::TIME, LifeResults::GROWTH_STEP,
                                                           String("Passes"), SifPathParams(), List<Trivex>());
    EXPECT_STREQ(time.formats[1].CStr(), "FLOAT");
}

TEST_F(LifeWindow, TheDataTableExportsCommasForCsvAndTabsOtherwise)
{
    const struct {
        const char* name;
        char delimiter;
    } cases[] = {{"data.CSV", ','}, {"data.csv", ','}, {"data.txt", '\t'}, {"data", '\t'}};
    // The extension is matched without regard to case, and a name that has none falls back to
    // tabs.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LifeDataTable::DelimiterOf(String(c.name)), c.delimiter);
    }
    // Columns, headers and formats run in parallel, one entry of each per table column. A mismatch
    // in their lengths would leave a column without its title or format.
    auto* shown = new LifeDataTable(window, List<List<double>>{{0, 1, 2}, {0, 1000.5, 2000}},
                                    List<String>{String("Crack_Step"), String("Cycles")},
                                    List<String>{String("FIXED0"), String("FLOAT")});
    Show();
    // Saves through the export button and reads the file back. The save dialog is answered with
    // the full path and a file type, and the answer has to be queued before the command is sent.
    const auto exported = [shown](const std::string& name, int type) {
        const std::string path = GuiTest::HomeDirectory() + "/" + name;
        AnswerSaveFile(path, type);
        shown->handle(shown->exportButton, FXSEL(SEL_COMMAND, LifeDataTable::ID_EXPORT), nullptr);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    // The cells as shown: whole numbers in the first column, the default format in the second.
    EXPECT_EQ(exported("data.CSV", 1), "Crack_Step,Cycles\n0,    0.000000\n1, 1000.500000\n2, 2000.000000\n");
    // The default format pads to twelve characters, and the padding is exported too: 0 becomes
    // four blanks and 0.000000. Tabs or commas are added around the cells and do not replace these
    // blanks.
    EXPECT_EQ(exported("data.txt", 0),
              "Crack_Step\tCycles\n0\t    0.000000\n1\t 1000.500000\n2\t 2000.000000\n");
}

namespace {

// Returns an empty string both for an empty file and for one that does not exist. A test that
// cares about the difference has to check for the file itself.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST_F(LifeWindow, TheGrowthStepWriterTablesTheWindowsOwnSifData)
{
    CrackGrowthData data = ParisHistory(2);
    // Point k of step 1 has K_I 100 (k + 1), so that the order shows.
    for (int k = 0; k < 5; ++k)
        data.steps[1].fronts[0].points[k].Ks[0] = Trivex(100.0 * (k + 1), 0, 0);
    const auto params = ParisParams();
    FatigueLifing* life = Open(&data, params.get());
    FatigueGrowthWriteCallback writer(life);
    // Events are addressed by the number that ListEvents pairs with them. The first one is the
    // single cycle of the schedule.
    const int event = static_cast<const FatigueLoadSchedule&>(*params->loadSchedule).ListEvents()[0].first;
    const std::string path = GuiTest::HomeDirectory() + "/front.txt";

    // The options are combined bit flags, and the text is compared in full, header and line ends
    // included. In the reversed case the coordinates still rise from 0 to 1 while the values run
    // from 500 down to 100, so the data are turned round and the coordinate column is not.
    const struct {
        const char* name;
        std::uint32_t options;
        std::string text;
    } cases[] = {
        {"tabs and Kmax", 0x2 | 0x8,
         "NCoord\tKmax_I\tKmax_II\tKmax_III\n0\t100\t0\t0\n0.25\t200\t0\t0\n0.5\t300\t0\t0\n0.75\t400\t0\t0\n"
         "1\t500\t0\t0\n"},
        {"space wins over comma", 0x1 | 0x4 | 0x400,
         "NCoord R\n0 0\n0.25 0\n0.5 0\n0.75 0\n1 0\n"},
        {"reversed", 0x4 | 0x8 | 0x4000,
         "NCoord,Kmax_I,Kmax_II,Kmax_III\n0,500,0,0\n0.25,400,0,0\n0.5,300,0,0\n0.75,200,0,0\n1,100,0,0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writer.options = c.options;
        // The cases share one path, so each write has to replace the earlier text; appending would
        // make the second case fail. The arguments after the path are crack step 1 and front 0.
        writer.Write(String(path.c_str()), 1, 0, event, *params);
        EXPECT_EQ(ReadText(path), c.text);
    }

    // A clone writes the same; an event not in the schedule leaves the file empty.
    writer.options = 0x2 | 0x8;
    const auto copy = writer.Clone();
    EXPECT_EQ(copy->options, writer.options);
    copy->Write(String(path.c_str()), 1, 0, event + 100, *params);
    // Checked apart from the text, because ReadText gives the same empty string for a missing
    // file.
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(ReadText(path), "");

    // A file that cannot be made is said so.
    Message seen;
    AnswerMessage(&seen);
    // The directory named missing is not made anywhere in this test, so the file cannot be opened.
    // The user gets a message box, whose answer is already queued.
    writer.Write(String((GuiTest::HomeDirectory() + "/missing/front.txt").c_str()), 1, 0, event, *params);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_FALSE(seen.caption.empty());
}

namespace {

// A writer that only says it was cloned.
class CountingWriter : public KsGrowthDialogWriteCallback {
public:
    explicit CountingWriter(int* clones) : clones(clones) {}
    // The copy shares the counter through the pointer, so a clone of a clone is counted as well.
    // The counter belongs to the test and must still exist whenever a writer is cloned.
    std::unique_ptr<KsGrowthDialogWriteCallback> Clone() const override
    {
        ++*clones;
        return std::make_unique<CountingWriter>(clones);
    }
    void Write(const String&, int, int, int, const GrowthParams&) override {}
    int* clones;
};

} // namespace

TEST_F(LifeWindow, CrackFrontPlotsNeedAnEventOtherThanASpectrum)
{
    const CrackGrowthData data = ParisHistory();
    auto params = ParisParams();
    int clones = 0;
    // Built here and not through Open, which passes no writer. The window is stored in lifing as
    // Open would do.
    lifing = new FatigueLifing(window, &data, params.get(), Z3DView::ViewState(), Units(), Units(), nullptr, nullptr,
                               nullptr, 4, nullptr, std::make_unique<CountingWriter>(&clones),
                               LAYOUT_FILL_X | LAYOUT_FILL_Y);
    Show(1300, 760);

    // The schedule's cycle: the growth SIF dialog over the window's data with a writer of its own.
    std::string title;
    bool withWriter = false;
    GuiTest::AnswerModal([&title, &withWriter](FXWindow* modal) {
        auto* top = dynamic_cast<Z3DModalTopLevel*>(modal);
        ASSERT_NE(top, nullptr);
        title = top->getTitle().text();
        auto* dialog = dynamic_cast<KsGrowthDialog*>(top->content->getFirst());
        ASSERT_NE(dialog, nullptr);
        withWriter = dynamic_cast<CountingWriter*>(dialog->writeCallback.get()) != nullptr;
        top->handle(top, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    lifing->handle(lifing, FXSEL(SEL_COMMAND, FatigueLifing::ID_FRONT_PLOTS), nullptr);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "Crack Front Growth Parameters");
    EXPECT_TRUE(withWriter);
    // One clone was made for one dialog: the dialog has its own writer and the window still holds
    // the one it was given.
    EXPECT_EQ(clones, 1);

    // Only a spectrum, or nothing at all: the message names the spectrum.
    for (bool withSpectrum : {true, false}) {
        SCOPED_TRACE(withSpectrum);
        auto schedule = std::make_unique<FatigueLoadSchedule>();
        if (withSpectrum)
            schedule->AddEvent(std::make_unique<SpectrumEvent>());
        // Swapped in the window's own parameters, which keeps the history and the growth rate
        // usable. The refusal then depends on the schedule alone, and an empty one gets the same
        // message as a spectrum.
        lifing->growthParams->loadSchedule = std::move(schedule);
        Message seen;
        AnswerMessage(&seen);
        lifing->handle(lifing, FXSEL(SEL_COMMAND, FatigueLifing::ID_FRONT_PLOTS), nullptr);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(seen.caption, "Spectrum Event");
        EXPECT_EQ(seen.text, "Cannot create plot for spectrum load event.\n");
    }
    // The refusals come before a writer is cloned, so the count is still that of the one dialog
    // shown above.
    EXPECT_EQ(clones, 1);
}

TEST_F(LifeWindow, FlawSurfacesAndFrontsInTheWindowsOwnDisplay)
{
    CrackGrowthData data = ParisHistory(2);
    // The two flags make the start and stop points count. They lie one unit beyond the ends of the
    // front at z = 0 and z = 4 and add one segment at each end.
    data.steps[0].fronts[0].presence |= CrackFront::HAS_START | CrackFront::HAS_STOP;
    data.steps[0].fronts[0].start = Trivex(0, 0, -1);
    data.steps[0].fronts[0].stop = Trivex(0, 0, 5);
    Show();
    for (int patches : {50, 51}) {
        SCOPED_TRACE(patches);
        FlawGeometry flaw;
        for (int i = 0; i < patches; ++i)
            flaw.patches.AppendDefault();
        auto* life = new FatigueLifing(window, &data, nullptr, Z3DView::ViewState(), Units(), Units(), nullptr, &flaw,
                                       nullptr, 4, nullptr, nullptr, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        // Show() was called before this window existed, so it has to be created separately.
        life->create();
        const DisplayObject::Group* surface = life->display->FindGroup("surf");
        ASSERT_TRUE(surface && surface->triangles);
        // Up to 50 patches the surface gets nine triangles for each, 50 * 9 = 450. From 51 on it
        // drops to one per patch, so one more patch makes the count fall to 51.
        EXPECT_EQ(surface->triangles->Count(), patches > 50 ? 51 : 450);
        // Four segments per front of five points, and the two surface ends of step 0.
        const DisplayObject::Group* fronts = life->display->FindGroup("front");
        ASSERT_TRUE(fronts && fronts->vectors);
        EXPECT_EQ(fronts->vectors->Count(), 4 + 2 + 4);
        // The window is deleted at the end of each turn so that the next one starts without it. It
        // is kept out of lifing, which would otherwise be left pointing to a deleted window.
        delete life;
    }
}

TEST_F(LifeWindow, ProgressWindowsFollowTheCountingMode)
{
    Show();
    // Cycle by cycle: bars for the steps and points, the cycles grouped, Cancel answered at the next call.
    {
        IntProgress progress(window);
        // The argument chooses the window: true for counting cycle by cycle, false for accelerated
        // counting. Exactly one of cycleWindow and progressDialog is set after it.
        progress.Begin(true);
        ASSERT_TRUE(progress.cycleWindow);
        EXPECT_FALSE(progress.progressDialog);
        EXPECT_TRUE(progress.cycleWindow->shown());
        EXPECT_TRUE(progress.StepProgress(1, 4));
        EXPECT_EQ(progress.cycleWindow->stepBar->getProgress(), 25u);
        // Percentages are cut and not rounded: 2 of 3 is 66.67, shown as 66.
        EXPECT_TRUE(progress.PointProgress(2, 3));
        EXPECT_EQ(progress.cycleWindow->pointBar->getProgress(), 66u);
        EXPECT_TRUE(progress.CyclesProgress(1234567));
        EXPECT_STREQ(progress.cycleWindow->cyclesField->getText().text(), "1,234,567");
        // Cancel does not stop anything by itself. It is remembered, and the next progress call
        // returns false, which is how the caller learns that it has to stop.
        progress.cycleWindow->handle(progress.cycleWindow->cancelButton,
                                     FXSEL(SEL_COMMAND, CXCProgress::ID_CANCEL_RUN), nullptr);
        EXPECT_FALSE(progress.PointProgress(3, 3));
        // The window stays until the run's end.
        progress.End();
        EXPECT_TRUE(progress.cycleWindow);
    }
    // Accelerated counting: the simple box, which shows no points or cycles.
    {
        IntProgress progress(window);
        progress.Begin(false);
        ASSERT_TRUE(progress.progressDialog);
        EXPECT_FALSE(progress.cycleWindow);
        EXPECT_TRUE(progress.StepProgress(1, 2));
        EXPECT_EQ(progress.progressDialog->progressBar->getProgress(), 50u);
        // With the simple box a cancel is reported by StepProgress alone. The point and cycle
        // calls go on returning true, so a run that is cancelled in the middle of a step carries
        // on to the next step report.
        progress.progressDialog->cancelled = true;
        EXPECT_TRUE(progress.PointProgress(1, 2));
        EXPECT_TRUE(progress.CyclesProgress(10));
        EXPECT_FALSE(progress.StepProgress(2, 2));
        progress.End();
        EXPECT_FALSE(progress.progressDialog);
    }
}

TEST_F(LifeWindow, SetParametersWorksOnACopyAndIntegratesOnAccept)
{
    const CrackGrowthData data = ParisHistory();
    const auto params = ParisParams();
    FatigueLifing* life = Open(&data, params.get());
    // Kept to tell the window's parameter object from a new one. Cancel is tried first, so the
    // object is still the original one when the accepting turn begins.
    const GrowthParams* before = life->growthParams.get();

    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        std::string title;
        bool lifePanel = false;
        GuiTest::AnswerModal([&title, &lifePanel, accept](FXWindow* modal) {
            auto* box = dynamic_cast<Z3DDialogBox*>(modal);
            ASSERT_NE(box, nullptr);
            title = box->getTitle().text();
            lifePanel = dynamic_cast<LifePanel*>(box->Panel()) != nullptr;
            if (accept)
                box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
            else
                box->handle(box->cancelButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_CANCEL), nullptr);
        });
        // Emptied so that the count afterwards shows whether a run took place: 3 results after
        // Accept, still 0 after Cancel.
        life->lifeResults.Clear();
        life->handle(life, FXSEL(SEL_COMMAND, FatigueLifing::ID_SET_PARAMS), nullptr);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(title, "Growth Parameters");
        EXPECT_TRUE(lifePanel);
        EXPECT_EQ(life->paramsChanged, accept);
        EXPECT_FALSE(life->paramsSaved);
        // Cancel must leave the same object in place, and Accept must put a different one there.
        // Had the dialog edited the window's object directly, a cancel could not take the changes
        // back.
        EXPECT_EQ(life->growthParams.get() == before, !accept);
        EXPECT_EQ(life->lifeResults.Count(), accept ? 3 : 0);
    }
}

TEST_F(LifeWindow, ADefinedPathIsDrawnAndPlotsTheLengthAlongIt)
{
    const CrackGrowthData data = ParisHistory();
    const auto params = ParisParams();
    FatigueLifing* life = Open(&data, params.get());
    ASSERT_TRUE(life->pathButton->isEnabled());
    // The history was handed over in memory with default units, so the units are set by hand. The
    // axis label "Length on Path (m)" checked at the end takes its unit from here.
    life->dataUnits = params->femUnits;
    life->growthMeasure.Set(2);
    EXPECT_TRUE(life->defineButton->isEnabled());

    std::string title;
    GuiTest::AnswerModal([&title](FXWindow* modal) {
        auto* box = dynamic_cast<Z3DDialogBox*>(modal);
        ASSERT_NE(box, nullptr);
        title = box->getTitle().text();
        EXPECT_STREQ(box->acceptButton->getText().text(), "Accept & Save View");
        ASSERT_NE(box->plainAcceptButton, nullptr);
        // This dialog has two ways to accept. The test takes the plain one, because the accept
        // button proper also saves the view.
        box->handle(box->plainAcceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PLAIN_ACCEPT), nullptr);
    });
    life->handle(life->defineButton, FXSEL(SEL_COMMAND, FatigueLifing::ID_DEFINE_PATH), nullptr);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "Path");

    // The path crosses the four fronts half way along them.
    ASSERT_EQ(life->pathPoints.Count(), 4);
    // The fronts run from z = 0 to z = 4, so half way is z = 2, and the front of step s lies at x
    // = s.
    for (int s = 0; s < 4; ++s)
        EXPECT_NEAR((life->pathPoints[s] - Trivex(s, 0, 2)).Length(), 0.0, 1e-9);
    const DisplayObject::Group* path = life->display->FindGroup("path");
    ASSERT_TRUE(path && path->vectors && path->markers);
    // Four path points are joined by three segments and carry a marker each.
    EXPECT_EQ(path->vectors->Count(), 3);
    EXPECT_EQ(path->markers->Count(), 4);

    const auto points = Points(life->plot);
    ASSERT_EQ(points.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // With the path measure the axes change places: cycles run along x and the length along y.
        // The fronts are 1 m apart on a straight path, so point i is (10,000 i, i).
        EXPECT_NEAR(points[i].first, 10000.0 * i, 1.0);
        EXPECT_NEAR(points[i].second, i, 1e-9);
    }
    EXPECT_STREQ(life->plot->settings.yLabel.CStr(), "Length on Path (m)");
    EXPECT_STREQ(life->plot->settings.titles[0].CStr(), "Path Length vs. Load Cycles");
}

TEST_F(LifeWindow, AHistoryTheIntegratorCannotUseIsRefusedInABox)
{
    // Without the points' axes there are no growth planes to match the fronts in.
    CrackGrowthData data = ParisHistory();
    // The flag is cleared in all points of all steps before the history is written, so the file is
    // otherwise the same as the one that integrates.
    for (CrackStep& step : data.steps)
        for (FrontPoint& point : step.fronts[0].points)
            point.presence &= ~FrontPoint::HAS_AXES;
    WriteFile("no_axes.fcg", HistoryText(data) + kParisParams);
    FatigueLifing* life = Open();
    Message seen;
    ReadSif("no_axes.fcg", [&seen] { AnswerMessage(&seen); });
    EXPECT_EQ(seen.caption, "Crack Growth Error");
    // The message has to name the crack step, which is how a user finds the place in a long
    // history. The rest of the text is left open.
    EXPECT_NE(seen.text.find("crack step 0"), std::string::npos) << seen.text;
    EXPECT_FALSE(life->lifeComputed.value);
    EXPECT_STREQ(life->plot->emptyMessage.CStr(), "Not able to compute life");
}

TEST_F(LifeWindow, ATemperatureDependentModelNeedsTemperaturesForEveryEvent)
{
    // Two temperature sets make the rate model temperature dependent.
    std::string twoTemperatures = kParisParams;
    const std::string oneSet = "        NUM_TEMPS: 1\n        TEMP: 20\n        C: 1e-10 n: 3 DKth: 0 Kc: 1e9\n";
    // Both sets have the same constants, so the rate does not change with temperature. The second
    // set alone is enough to make the model ask for one.
    twoTemperatures.replace(twoTemperatures.find(oneSet), oneSet.size(),
                            "        NUM_TEMPS: 2\n        TEMP: 20\n        C: 1e-10 n: 3 DKth: 0 Kc: 1e9\n"
                            "        TEMP: 200\n        C: 1e-10 n: 3 DKth: 0 Kc: 1e9\n");
    std::istringstream in(twoTemperatures);
    FileIterator lines(in);
    GrowthParams params;
    params.Read(lines);
    ASSERT_TRUE(params.CurrentGrowthRate() && params.CurrentGrowthRate()->IsTemperatureDependent());
    const CrackGrowthData data = ParisHistory();

    // The cycle has no temperature: no run, and the box says why.
    Message seen;
    // Queued before the window is opened, because with both data and parameters given the check
    // runs on opening and its box appears inside that call.
    AnswerMessage(&seen);
    FatigueLifing* life = Open(&data, &params);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(seen.caption, "No Temperature Data");
    EXPECT_FALSE(life->lifeComputed.value);

    // A constant temperature on the cycle lets it run.
    auto& schedule = static_cast<FatigueLoadSchedule&>(*life->growthParams->loadSchedule);
    for (const auto& entry : schedule.ListEvents()) {
        // ListEvents hands out pointers to const events, so the cast is needed to change them. The
        // schedule is the one in the window's parameters; changing the test's params would not
        // reach it.
        auto* event = const_cast<LoadEvent*>(entry.second);
        event->hasTemp = true;
        event->tempSource = LoadEvent::CONSTANT;
        event->constTemp = 20.0;
    }
    // Repeats the check alone, without a run. No answer is queued for a box, as none is expected
    // once the cycle has a temperature.
    EXPECT_TRUE(life->CheckLifeData());
}
