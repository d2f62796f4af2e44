/*
 * Opens the K growth dialog on small synthetic crack histories and checks its plots, table,
 * selectors, axis labels and export against values worked out by hand. A test builds the crack
 * data and a one-event load schedule, and the fixture wraps both in a dialog whose writer logs its
 * calls into a vector of the fixture. The tests then change pages or list choices and read back
 * the stored curves and table columns instead of the drawn picture. The data and parameters are
 * passed by address, so each test keeps them as locals that live as long as the dialog does.
 */
#include "gui/dialogs/sif/KsGrowthDialog.h"

#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEventKinds.h"
#include "gui/dialogs/tests/analysis/AnalysisDialogTesting.h"
#include "gui/dialogs/tests/sif/SifDialogTesting.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/plots/EquationWidgets.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewMakers.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/LoadStepMap.h"

#include <string>
#include <vector>

using namespace FX;
using namespace ZTools;

namespace ksgrowth_test {

// Steps of one front of three points along x; K of point j in step s is
// (10, 2, 1) (j + 1) (s + 1), so every step and point reads differently.
CrackGrowthData History(int steps, std::uint32_t carried = FrontPoint::HAS_KS)
{
    CrackGrowthData data;
    for (int s = 0; s < steps; ++s) {
        data.AppendStep(String());
        data.steps[s].fronts.AppendDefault();
        for (int j = 0; j < 3; ++j) {
            FrontPoint point;
            // The presence mask, not the filled lists, tells the dialog what a point holds. Ks is
            // appended below whatever carried says, so a history made with 0 still has K numbers,
            // but none that count.
            point.presence = FrontPoint::HAS_NPOS | FrontPoint::HAS_COORD | carried;
            // The three points sit at 0, 0.5 and 1 along the front; the middle one gives the table
            // text "0.5000".
            point.NPos = j / 2.0;
            // y equals the step number, so the Y column of the table reveals which step was used.
            point.Coord = Trivex(j, s, 0.0);
            const double scale = (j + 1) * (s + 1);
            point.Ks.Append(Trivex(10.0 * scale, 2.0 * scale, 1.0 * scale));
            data.steps[s].fronts[0].points.Append(point);
        }
    }
    LoadStepMap map;
    // Load step 1 has to exist here because the event made by OneEvent refers to it.
    map.EnsureSteps(1);
    data.SetLoadStepMap(0, map);
    return data;
}

// One simple cyclic event: K_max = scale x load step 1 at stress ratio r.
GrowthParams OneEvent(double scale, double r, bool closure)
{
    GrowthParams params;
    params.growthType = GrowthParams::SUBCRITICAL;
    params.closureFlag = closure;
    auto schedule = std::make_unique<FatigueLoadSchedule>();
    auto event = std::make_unique<SimpleCyclic>();
    event->repeatCount = 1;
    event->r = r;
    // The first argument is the load step and the third its factor: with scale 2, a K_I of 30 in
    // the data gives a K_max of 60. K_min is not entered but follows from r.
    event->kmax.items.Append(LoadStepList::LoadStepItem(1, LoadStepList::SUB_NONE, scale, 1.0, 0.0));
    schedule->AddEvent(std::move(event));
    params.loadSchedule = std::move(schedule);
    return params;
}

// The cast is unchecked, so params must hold a FatigueLoadSchedule, as those from OneEvent do. The
// first member of an entry is the event's number, which the export test compares with what the
// writer received.
KsGrowthDialogBase::EventList Events(const GrowthParams& params)
{
    return static_cast<const FatigueLoadSchedule&>(*params.loadSchedule).ListEvents();
}

// The defaults of -1 lie outside the valid indices, so a field that was never filled cannot pass
// for step or front 0.
struct WriteCall {
    std::string file;
    int step = -1;
    int front = -1;
    int event = -1;
    std::uint32_t options = 0;
};

// Stands in for the file writer and creates no file. The vector belongs to the fixture and is
// shared by clones, so a call is recorded whichever copy the dialog uses. A clone starts with its
// own options instead of taking over those of its source.
class RecordingWriter : public KsGrowthDialogWriteCallback {
public:
    explicit RecordingWriter(std::vector<WriteCall>* calls) : calls(calls) {}
    std::unique_ptr<KsGrowthDialogWriteCallback> Clone() const override
    {
        return std::make_unique<RecordingWriter>(calls);
    }
    void Write(const String& file, int step, int front, int event, const GrowthParams&) override
    {
        // The options are inherited state that the dialog sets before writing, so their value is
        // copied at the moment of the call.
        calls->push_back({file.CStr(), step, front, event, options});
    }
    std::vector<WriteCall>* calls;
};

class KsGrowthDialogTest : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // setup would carry on with no usable window.
        if (HasFatalFailure())
            return;
        RegisterViewMakers();
    }
    // The event list is taken from params here, so the schedule must be complete before the call.
    // The frame becomes the dialog's parent, and deleting it deletes the dialog too; a test that
    // opens several dialogs in turn does this between them.
    KsGrowthDialog* Open(CrackGrowthData& data, GrowthParams& params, const Units& units = Units())
    {
        frame = new FXVerticalFrame(window, LAYOUT_FILL);
        auto* dialog = new KsGrowthDialog(frame, window, Z3DView::ViewState(), &data, Events(params), &params,
                                          &units, nullptr, display, std::make_unique<RecordingWriter>(&calls),
                                          LAYOUT_FILL);
        Show(900, 600);
        return dialog;
    }
    // The curves the page's plot was last given.
    static const List<PlotCurvePoints>& Curves(KsGrowthDialog* dialog, int page)
    {
        // A page number is not a plot number: pagePlots translates it into the index of the plot's
        // record. A page that is not showing is switched to first, so that its curves are up to
        // date.
        return dialog->plotManager.plotRecords[dialog->pagePlots[page]].storedCurves;
    }
    static std::vector<double> Ys(const PlotCurvePoints& curve)
    {
        std::vector<double> ys;
        for (const auto& point : curve)
            ys.push_back(point.second);
        return ys;
    }
    static std::vector<std::string> Items(FXListBox* box)
    {
        std::vector<std::string> items;
        for (int i = 0; i < box->getNumItems(); ++i)
            items.push_back(box->getItemText(i).text());
        return items;
    }
    // Searches depth first and tests a child before its own children. The text must match exactly;
    // the first hit wins, and null is returned when the whole subtree has none.
    static FXButton* FindButton(FXWindow* window, const char* text)
    {
        for (FXWindow* child = window->getFirst(); child; child = child->getNext()) {
            if (auto* button = dynamic_cast<FXButton*>(child); button && button->getText() == text)
                return button;
            if (FXButton* found = FindButton(child, text))
                return found;
        }
        return nullptr;
    }

    DisplayObject display;
    FXVerticalFrame* frame = nullptr;
    std::vector<WriteCall> calls;
};

TEST_F(KsGrowthDialogTest, PagesShowTheEventsValuesOfTheNewestStep)
{
    CrackGrowthData data = History(3);
    GrowthParams params = OneEvent(2.0, 0.1, false);
    KsGrowthDialog* dialog = Open(data, params);

    // The newest step is shown first: K of step 2 doubled, in all three modes.
    const List<PlotCurvePoints>& kmax = Curves(dialog, KsGrowthDialog::PAGE_KMAX);
    ASSERT_EQ(kmax.Count(), 3);
    // Point 0 of step 2 has K_I = 10 x 1 x 3 = 30, doubled by the event to 60; points 1 and 2 give
    // two and three times that. Modes II and III start from 2 x 3 x 2 = 12 and 1 x 3 x 2 = 6.
    EXPECT_EQ(Ys(kmax[0]), (std::vector<double>{60, 120, 180}));
    EXPECT_EQ(Ys(kmax[1]), (std::vector<double>{12, 24, 36}));
    EXPECT_EQ(Ys(kmax[2]), (std::vector<double>{6, 12, 18}));
    EXPECT_EQ(kmax[0][2].first, 1.0);

    dialog->OnPageChanged(KsGrowthDialog::PAGE_R);
    const List<PlotCurvePoints>& r = Curves(dialog, KsGrowthDialog::PAGE_R);
    // R has a single curve, not one per mode, and is constant along the front because the event
    // sets one ratio for all points.
    ASSERT_EQ(r.Count(), 1);
    for (const auto& point : r[0])
        EXPECT_NEAR(point.second, 0.1, 1e-12);

    // The event has neither static nor hold values nor a temperature.
    EXPECT_FALSE(dialog->staticTab->isEnabled());
    EXPECT_FALSE(dialog->holdTab->isEnabled());
    // An event without a temperature source gives temperature 0, which counts as one.
    EXPECT_TRUE(dialog->tempTab->isEnabled());
    dialog->OnPageChanged(KsGrowthDialog::PAGE_EXPORT);
    EXPECT_FALSE(dialog->staticBox->isEnabled());
    EXPECT_FALSE(dialog->holdBox->isEnabled());

    // The table: no static or hold columns, "Kth" right after "Kmin_equiv"
    // (0 without a rate model), K as computed and positions with four decimals.
    dialog->OnPageChanged(KsGrowthDialog::PAGE_TABLE);
    Z3DOutputTable* table = dialog->table;
    std::vector<std::string> headers;
    for (int c = 0; c < table->getNumColumns(); ++c)
        headers.push_back(table->getColumnText(c).text());
    // The order matters to the checks below, which address columns by position: 1 is Kmax_I, 4
    // Kmin_I, 13 Kth, 14 R, 15 Temp and 17 Y.
    EXPECT_EQ(headers, (std::vector<std::string>{"N Coord", "Kmax_I", "Kmax_II", "Kmax_III", "Kmin_I", "Kmin_II",
                                                 "Kmin_III", "DK_equiv", "DK_I", "DK_II", "DK_III", "Kmax_equiv",
                                                 "Kmin_equiv", "Kth", "R", "Temp", "X", "Y", "Z"}));
    ASSERT_EQ(table->getNumRows(), 3);
    EXPECT_EQ(std::string(table->getItemText(1, 0).text()), "0.5000");
    List<String> names;
    List<List<double>> columns;
    // Yields the plain numbers behind the cell texts, indexed by column and then by row, so the
    // values can be compared without the rounding of the display.
    dialog->TableColumns(names, columns);
    EXPECT_EQ(columns[1][1], 120.0);
    // K_min is r times K_max: 0.1 x 120 = 12 for the middle point.
    EXPECT_NEAR(columns[4][1], 12.0, 1e-12);
    EXPECT_EQ(columns[13][1], 0.0);
    EXPECT_NEAR(columns[14][1], 0.1, 1e-12);
    EXPECT_EQ(columns[15][1], 0.0);
    EXPECT_EQ(columns[17][1], 2.0);   // Y of step 2
}

// With closure on, a negative minimum counts as 0, so the range is 10 - 0 = 10 and R is 0. With
// closure off the minimum stays at -0.2 x 10 = -2, which makes the range 10 + 2 = 12.
TEST_F(KsGrowthDialogTest, ClosureCutsTheNegativeMinimum)
{
    // K_max 10 at R -0.2: the equivalent minimum is -2.
    const struct {
        bool closure;
        double range;
        double kmin;
        double r;
        double dkEquiv;
    } cases[] = {
        {true, 10.0, 0.0, 0.0, 10.0},
        {false, 12.0, -2.0, -0.2, 12.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.closure);
        CrackGrowthData data = History(1);
        // With K_II and K_III at zero the equivalent K is simply K_I, so the expected values need
        // no mixed-mode formula.
        data.steps[0].fronts[0].points[0].Ks[0] = Trivex(10.0, 0.0, 0.0);
        GrowthParams params = OneEvent(1.0, -0.2, c.closure);
        KsGrowthDialog* dialog = Open(data, params);
        dialog->OnPageChanged(KsGrowthDialog::PAGE_DK);
        EXPECT_NEAR(Curves(dialog, KsGrowthDialog::PAGE_DK)[0][0].second, c.range, 1e-9);
        dialog->OnPageChanged(KsGrowthDialog::PAGE_KEQ);
        const List<PlotCurvePoints>& keq = Curves(dialog, KsGrowthDialog::PAGE_KEQ);
        // The page has two curves, the equivalent maximum first and the equivalent minimum second.
        ASSERT_EQ(keq.Count(), 2);
        EXPECT_NEAR(keq[0][0].second, 10.0, 1e-9);
        EXPECT_NEAR(keq[1][0].second, c.kmin, 1e-9);
        dialog->OnPageChanged(KsGrowthDialog::PAGE_R);
        EXPECT_NEAR(Curves(dialog, KsGrowthDialog::PAGE_R)[0][0].second, c.r, 1e-9);
        List<String> names;
        List<List<double>> columns;
        dialog->TableColumns(names, columns);
        // Columns 7 and 12 are DK_equiv and Kmin_equiv; the table has to agree with the plots on
        // the effect of closure.
        EXPECT_NEAR(columns[7][0], c.dkEquiv, 1e-9);
        EXPECT_NEAR(columns[12][0], c.kmin, 1e-9);
        // Removes the dialog before data and params, whose addresses it was given, go out of
        // scope, and leaves the window free for the next case.
        delete frame;
    }
}

TEST_F(KsGrowthDialogTest, SelectorsListTheCarryingStepsNewestFirst)
{
    CrackGrowthData data = History(3);
    // Only step 1 gets a second front, so the front list has a real choice there and nowhere else.
    data.steps[1].fronts.AppendDefault();
    data.steps[1].fronts[1].points = data.steps[1].fronts[0].points;
    GrowthParams params = OneEvent(2.0, 0.1, false);
    KsGrowthDialog* dialog = Open(data, params);
    EXPECT_EQ(Items(dialog->stepBox), (std::vector<std::string>{"2", "1", "0"}));
    EXPECT_EQ(dialog->ChosenStep(), 2);
    EXPECT_FALSE(dialog->eventBox->isEnabled());   // one event
    EXPECT_EQ(Items(dialog->frontBox), (std::vector<std::string>{"1"}));
    EXPECT_FALSE(dialog->frontBox->isEnabled());

    // Choosing step 1 (two fronts) offers both; step 0 shows its own values.
    dialog->stepBox->setCurrentItem(1);
    EXPECT_EQ(Items(dialog->frontBox), (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(dialog->frontBox->isEnabled());
    // Front 2 is chosen while step 1 is shown. Step 0 has only one front, so moving there must
    // bring the index back to 0, or it would point past the end.
    dialog->frontBox->setCurrentItem(1);
    dialog->stepBox->setCurrentItem(2);
    EXPECT_EQ(dialog->frontIndex.value, 0);
    EXPECT_FALSE(dialog->frontBox->isEnabled());
    // Step 0 has K_I = 10, 20 and 30, doubled by the event.
    EXPECT_EQ(Ys(Curves(dialog, KsGrowthDialog::PAGE_KMAX)[0]), (std::vector<double>{20, 40, 60}));
}

// Without K flags the dialog lists the steps that carry energy release rates, and with neither the
// list stays empty. ChosenStep still answers 0 for an empty list, so its result alone does not
// prove that a step exists.
TEST_F(KsGrowthDialogTest, StepsWithoutKAreCountedByEnergyReleaseRatesOrNotAtAll)
{
    const struct {
        std::uint32_t carried;
        std::vector<std::string> listed;
    } cases[] = {
        {FrontPoint::HAS_GS, {"1", "0"}},
        {0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.carried);
        CrackGrowthData data = History(2, c.carried);
        GrowthParams params = OneEvent(2.0, 0.1, false);
        KsGrowthDialog* dialog = Open(data, params);
        EXPECT_EQ(Items(dialog->stepBox), c.listed);
        EXPECT_EQ(dialog->ChosenStep(), c.listed.empty() ? 0 : 1);
        delete frame;
    }
}

TEST_F(KsGrowthDialogTest, AxisLabelsCarryTheDisplayUnits)
{
    const struct {
        int stress;
        int length;
        int temperature;
        const char* kmax;
        const char* temp;
    } cases[] = {
        {Units::STR_KSI, Units::LEN_INCH, Units::TEMP_C, "$\\Kmax\\ \\ \\KsiIn$", "Temperature (C)"},
        {Units::STR_KSI, Units::LEN_MM, Units::TEMP_F, "$\\Kmax", "Temperature (F)"},
        {Units::STR_MPA, Units::LEN_MM, Units::TEMP_K, "$\\Kmax\\ \\ \\MpaMm$", "Temperature (K)"},
        {Units::STR_PA, Units::LEN_M, Units::TEMP_OTHER, "$\\Kmax$", "Temperature"},
    };
    CrackGrowthData data = History(1);
    GrowthParams params = OneEvent(2.0, 0.1, false);
    const auto events = Events(params);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kmax);
        Units units;
        units.Set(Units::StressField, c.stress);
        units.Set(Units::LengthField, c.length);
        units.Set(Units::TemperatureField, c.temperature);
        // The labels are ready once the base is constructed, so it is neither shown nor given a
        // page. It lives on the stack and leaves the window at the end of each pass.
        KsGrowthDialogBase base(window, Z3DView::ViewState(), &data, events, &params, &units, nullptr, display, 0,
                                0, 0, 0, 0, 0, 0);
        EXPECT_EQ(std::string(base.yLabels[0].CStr()), c.kmax);
        EXPECT_EQ(std::string(base.yLabels[6].CStr()), "$\\DK_{\\rm th}");   // never a suffix
        EXPECT_EQ(std::string(base.yLabels[8].CStr()), c.temp);
    }
}

TEST_F(KsGrowthDialogTest, CreateFileHandsTheChoicesToTheWriter)
{
    CrackGrowthData data = History(2);
    GrowthParams params = OneEvent(2.0, 0.1, false);
    KsGrowthDialog* dialog = Open(data, params);
    // 58 is 2 + 8 + 16 + 32, so bits 1, 3, 4 and 5 are set before anything is chosen.
    EXPECT_EQ(dialog->ExportFlags(), 58u);
    FXButton* create = FindButton(dialog, "Create file");
    ASSERT_NE(create, nullptr);

    // Cancelling the file dialog writes nothing.
    AnalysisTesting::AnswerCancel();
    AnalysisTesting::Press(create);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_TRUE(calls.empty());

    dialog->delimiter.Set(2);
    for (ObsValue<bool>* on : {&dialog->exportKeq, &dialog->exportKstatic, &dialog->exportKhold, &dialog->exportKth,
                               &dialog->exportR, &dialog->exportTemp, &dialog->exportCoords, &dialog->exportAxes,
                               &dialog->reverseOrder})
        on->Set(true);
    // The list runs from the newest step down, so with two steps item 1 is step 0. The recorded
    // step must be 0, the step number and not the list position.
    dialog->stepBox->setCurrentItem(1);   // step 0
    const std::string path = GuiTest::HomeDirectory() + "/front.txt";
    sif_test::AnswerFile(path);
    AnalysisTesting::Press(create);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].file, path);
    // 32764 is 32767 - 3, that is bits 2 to 14. Bits 3, 4 and 5 remain from the start, the nine
    // switches add one each, and the new delimiter replaces bit 1 with bit 2.
    EXPECT_EQ(calls[0].options, 32764u);
    EXPECT_EQ(calls[0].step, 0);
    EXPECT_EQ(calls[0].front, 0);
    // The writer receives the event's number from the schedule, not its position in the event box.
    EXPECT_EQ(calls[0].event, Events(params)[0].first);
}

} // namespace ksgrowth_test
