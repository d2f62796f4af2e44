// The SIF viewer and the base under every crack-front result viewer: the
// selector lists, the summed and per-sub-step results, units, the front's
// letters and marker lines, and what "Create File" hands to the writer.
#include "gui/dialogs/sif/KsDialog.h"

#include "base/ExceptBase.h"
#include "core/Z3DCore.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/plots/XYPlot.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewMakers.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace FX;
using ZTools::CrackGrowthData;
using ZTools::FrontPoint;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;
using ZTools::Units;

namespace {

// Reads the items by index, so the result keeps the list's own order, which the tests compare
// exactly. A list without items gives an empty vector.
std::vector<std::string> SifListItems(FXListBox* list)
{
    std::vector<std::string> items;
    for (int i = 0; i < list->getNumItems(); ++i)
        items.emplace_back(list->getItem(i).text());
    return items;
}

/// The texts of the check buttons below the window.
void SifCheckTexts(FXWindow* window, std::vector<std::string>& texts)
{
    // Adds the window's own text before going down to its children, so the texts come out in
    // window order, parents first. The vector is appended to and not cleared here; callers pass in
    // an empty one.
    if (auto* check = dynamic_cast<FXCheckButton*>(window))
        texts.emplace_back(check->getText().text());
    for (FXWindow* child = window->getFirst(); child; child = child->getNext())
        SifCheckTexts(child, texts);
}

/// One crack step with one front of `points` points along x, their Ks given
/// per result set as KI = (point + 1) × 10^set, KII = 2 KI, KIII = 3 KI.
void AddSifStep(CrackGrowthData& data, int points, int sets, std::uint32_t extra = FrontPoint::HAS_COORD)
{
    // The count is taken before the step is made, so a call adds a new last step: the first call
    // fills step 0, the second step 1.
    const int step = data.steps.Count();
    data.EnsureStepFrontPoint(step, 0, points - 1);
    // Start and stop lie one unit beyond the outer points. With five points at x = 0 to 4 the
    // front runs from -1 to 5, which keeps its ends distinct from its first and last points.
    data.SetStart(step, 0, Trivex(-1, 0, 0));
    data.SetStop(step, 0, Trivex(points, 0, 0));
    for (int i = 0; i < points; ++i) {
        FrontPoint& point = data.steps[step].fronts[0].points[i];
        // The flags announce which data the point has. Js are filled below in any case, but count
        // as present only when the caller passes HAS_JS in extra.
        point.presence = FrontPoint::HAS_NPOS | FrontPoint::HAS_KS | extra;
        // Positions run evenly from 0 to 1; three points get 0, 0.5 and 1. A single point takes 0,
        // which avoids dividing by zero.
        point.NPos = points > 1 ? double(i) / (points - 1) : 0.0;
        point.Coord = Trivex(i, 0, 0);
        double scale = 1.0;
        // Powers of ten give a result set its own decimal digit. The second point gets KI 2, 20
        // and 200, so a sum of 222 shows that all three sets went in exactly once.
        for (int r = 0; r < sets; ++r, scale *= 10.0) {
            const double k = (i + 1) * scale;
            point.Ks.Append(Trivex(k, 2 * k, 3 * k));
            point.Js.Append(k / 100.0);
        }
    }
}

/// A writer that notes every call and has a core write the SIF table.
struct SifWriteCall {
    std::string fileName;
    int crackStep, front, loadStep, subStep;
    // The writer's option bits as they stood at the time of the call, one bit per WriteSifFlags
    // value.
    std::uint32_t options;
};

// The option bits are not an argument of Write but a member inherited from the callback, so they
// have to be set before Write is called. The record of calls belongs to the caller and is held by
// reference, which lets a test read it although the dialog owns the writer.
class CoreSifWriter : public KsDialogWriteCallback {
public:
    CoreSifWriter(ZCore::Z3DCore& core, std::vector<SifWriteCall>& calls) : core(core), calls(calls) {}
    void Write(const String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
               const ZTools::SifCompParams& sifParams, const Units& femUnits, const Units& displayUnits) override
    {
        // Noted before the core is asked, so a call that the core then refuses is still counted.
        calls.push_back({fileName.CStr(), crackStep, frontId, loadStep, loadSubstep, options});
        // The core takes a list of single flags and not a bit word, so the word is split from the
        // lowest bit up. For example 0x223A gives six flags, from bits 1, 3, 4, 5, 9 and 13.
        List<ZCore::Z3DCore::WriteSifFlags> flags;
        for (int bit = 0; bit < 32; ++bit)
            if ((options >> bit) & 1u)
                flags.Append(static_cast<ZCore::Z3DCore::WriteSifFlags>(1u << bit));
        // A refusal by the core is kept as its error code and goes no further, so the dialog's
        // command handler returns normally and the test can check the code afterwards. Exceptions
        // of other types still pass through.
        try {
            core.WriteSif(fileName, crackStep, frontId, loadStep, loadSubstep, flags, sifParams, femUnits,
                          displayUnits);
        } catch (const ZTools::ExceptBase& error) {
            refusals.push_back(error.code);
        }
    }
    ZCore::Z3DCore& core;
    std::vector<SifWriteCall>& calls;
    // Error codes of the refused writes in call order; empty as long as the core has accepted them
    // all.
    std::vector<int> refusals;
};

/// Answers the file dialog with the path and, when asked, whether to overwrite.
void AnswerSifSave(const std::string& path, bool overwrite = false)
{
    // This only registers the answer, so it has to be called before the command that opens the
    // file dialog. Path and flag are captured by value because the answer runs later.
    GuiTest::AnswerModal([path, overwrite](FXWindow* modal) {
        // The overwrite question comes up while the accept below is being handled, so its answer
        // must be registered before the accept is sent.
        if (overwrite)
            GuiTest::AnswerModal([](FXWindow* question) {
                question->handle(nullptr, FXSEL(SEL_COMMAND, FXMessageBox::ID_CLICKED_OK), nullptr);
            });
        // Both casts are unchecked: the answer fits only a Z3DDialogBox whose panel is a
        // Z3DFilePanel, and must not be registered for another kind of modal window.
        auto* box = static_cast<Z3DDialogBox*>(modal);
        auto* browser = static_cast<Z3DFilePanel*>(box->Panel());
        // The panel holds name and directory apart, so the full path is split: a path ending in
        // "/one.sif" gives the name "one.sif" and the directory before it.
        browser->fileName.Set(String(std::filesystem::path(path).filename().c_str()));
        browser->path.Set(String(std::filesystem::path(path).parent_path().c_str()));
        box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
}

// Opens a SIF viewer on given crack data and keeps beside it the core that writes the tables. The
// dialog and the core get the same data at first, but a test may change the core's afterwards to
// make a write fail.
class SifViewer : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so the rest of the set-up
        // has to be skipped explicitly.
        if (HasFatalFailure())
            return;
        RegisterViewMakers();
        // Two named groups, one vector in each, give the tests something to check when the display
        // switches between solid and mesh.
        model.PushGroup("solid");
        model.AddVector(Trivex(0, 0, 0), Trivex(1, 1, 1));
        model.PopGroup();
        model.PushGroup("mesh");
        model.AddVector(Trivex(0, 0, 0), Trivex(1, 0, 0));
        model.PopGroup();
    }
    KsDialog* Open(const CrackGrowthData& data, bool energy = false, Units fem = Units(), Units shown = Units())
    {
        // The core writes from its own copy of the data, so it has to be filled before a file is
        // created; otherwise the table would not match what the dialog shows.
        core.growthData = data.Clone();
        core.sifCompParams = std::make_unique<ZTools::SifCompParams>();
        auto writer = std::make_unique<CoreSifWriter>(core, calls);
        // The plain pointer is taken before the writer is moved into the dialog, as the unique_ptr
        // is empty after that. It is for looking at refusals and does not own the writer.
        sifWriter = writer.get();
        viewer = new KsDialog(window, window, Z3DView::ViewState(), data, ZTools::SifCompParams(), fem, shown, model,
                              std::move(writer), 0, false, energy, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        Show(900, 600);
        return viewer;
    }
    /// The y values of the current KI curves, one list per curve.
    std::vector<std::vector<double>> Curves(Z3DMXYPlot* plot)
    {
        // Works for any plot, not just KI; tests also pass the J and GI plots. A curve without
        // points gives an empty list instead of being left out, so the number of curves can still
        // be checked.
        std::vector<std::vector<double>> curves;
        for (const Z3DMXYPlot::Curve& curve : plot->curves) {
            curves.emplace_back();
            for (const auto& point : curve.points)
                curves.back().push_back(point.second);
        }
        return curves;
    }
    // Sends the button's command straight to the dialog. The file dialog runs inside this call, so
    // its answer must already be registered.
    void CreateFile() { viewer->handle(viewer, FXSEL(SEL_COMMAND, KsDialogBase::ID_CREATE_FILE), nullptr); }

    DisplayObject model;
    ZCore::Z3DCore core;
    std::vector<SifWriteCall> calls;
    CoreSifWriter* sifWriter = nullptr;
    KsDialog* viewer = nullptr;
};

TEST_F(SifViewer, OneOfEverythingListsOneDisabledItemEach)
{
    CrackGrowthData data;
    AddSifStep(data, 3, 1);
    KsDialog* shown = Open(data);
    const struct {
        FXListBox* list;
        const char* item;
    } lists[] = {{shown->growthStepList, "0"},
                 {shown->frontList, "1"},
                 {shown->loadStepList, "1"},
                 {shown->subStepList, "0"}};
    // With a single choice there is nothing to select, so the lists show their one item but are
    // disabled. Load steps and fronts are shown counted from 1, crack steps and sub steps from 0.
    for (const auto& c : lists) {
        SCOPED_TRACE(c.item);
        ASSERT_NE(c.list, nullptr);
        EXPECT_EQ(SifListItems(c.list), std::vector<std::string>{c.item});
        EXPECT_FALSE(c.list->isEnabled());
    }
    EXPECT_EQ(Curves(shown->kiPlot), (std::vector<std::vector<double>>{{1, 2, 3}}));
    EXPECT_STREQ(shown->kiPlot->settings.yLabel.CStr(), "$\\KI$");
    EXPECT_STREQ(shown->kiPlot->settings.xLabel.CStr(), "normalized distance along front");

    // One load step: the writer gets load step 1, whatever the index says.
    const std::string path = GuiTest::HomeDirectory() + "/one.sif";
    AnswerSifSave(path);
    CreateFile();
    EXPECT_TRUE(GuiTest::ModalAnswered());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].loadStep, 1);
    EXPECT_EQ(calls[0].subStep, 0);
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(SifViewer, DataWithoutCrackStepsGiveDisabledSelectorsAndNothingToWrite)
{
    KsDialog* shown = Open(CrackGrowthData());
    // Even without data one growth step value remains, so the list shows "0" and the load step
    // list "1". The front list has no such stand-by entry and stays empty.
    EXPECT_EQ(shown->growthStepValues.Count(), 1);
    EXPECT_EQ(SifListItems(shown->growthStepList), std::vector<std::string>{"0"});
    EXPECT_EQ(SifListItems(shown->loadStepList), std::vector<std::string>{"1"});
    EXPECT_EQ(SifListItems(shown->frontList), std::vector<std::string>{});
    for (FXListBox* list : {static_cast<FXListBox*>(shown->growthStepList), static_cast<FXListBox*>(shown->loadStepList),
                            static_cast<FXListBox*>(shown->subStepList), static_cast<FXListBox*>(shown->frontList)})
        EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(shown->kiFrame, nullptr);
    // The table tab is opened with no results at all, to show that filling it copes with empty
    // data.
    shown->OnQuantityTab(KsDialog::KIND_TABLE);

    AnswerSifSave(GuiTest::HomeDirectory() + "/none.sif");
    CreateFile();
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // The dialog still calls the writer; it is the core that refuses, with code 192, and no file
    // may be left behind.
    EXPECT_EQ(sifWriter->refusals, std::vector<int>{192});
    EXPECT_FALSE(std::filesystem::exists(GuiTest::HomeDirectory() + "/none.sif"));
}

TEST_F(SifViewer, SeveralLoadStepsStartOnTheirSumWhichTheWriterGetsReversed)
{
    CrackGrowthData data;
    AddSifStep(data, 3, 3);   // the default map: three load steps of one result each
    KsDialog* shown = Open(data);
    EXPECT_EQ(SifListItems(shown->loadStepList), (std::vector<std::string>{"1", "2", "3", "sum"}));
    // The sum follows the three load steps, so it has index 3, and the viewer opens on it.
    EXPECT_EQ(shown->loadStepIndex.value, 3);
    EXPECT_EQ(shown->loadStepList->getCurrentItem(), 3);
    EXPECT_EQ(SifListItems(shown->subStepList), std::vector<std::string>{"0"});
    EXPECT_FALSE(shown->subStepList->isEnabled());
    // The sum adds the three result sets point by point: 1 + 10 + 100 = 111 at the first point,
    // 222 and 333 at the next two.
    EXPECT_EQ(Curves(shown->kiPlot), (std::vector<std::vector<double>>{{111, 222, 333}}));

    // One load step on its own.
    shown->loadStepIndex.Set(1);
    // Index 1 is load step 2, whose result set is scaled by 10.
    EXPECT_EQ(Curves(shown->kiPlot), (std::vector<std::vector<double>>{{10, 20, 30}}));
    shown->loadStepIndex.Set(3);

    // Cancelling the file dialog writes nothing.
    GuiTest::AnswerModal([](FXWindow* modal) {
        modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    CreateFile();
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_TRUE(calls.empty());

    shown->delimiter.Set(1);
    shown->reverseOrder.Set(true);
    const std::string path = GuiTest::HomeDirectory() + "/sum.sif";
    AnswerSifSave(path);
    CreateFile();
    EXPECT_TRUE(GuiTest::ModalAnswered());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].options, 0x223Au);
    // The sum is handed over as the load step one past the last: with three load steps that is 4.
    EXPECT_EQ(calls[0].loadStep, 4);
    EXPECT_EQ(calls[0].crackStep, 0);
    EXPECT_EQ(calls[0].front, 0);
    EXPECT_EQ(calls[0].fileName, path);
    EXPECT_TRUE(sifWriter->refusals.empty());

    // The KI column of the core's table: the sums, last point first.
    std::ifstream in(path);
    std::string line;
    std::vector<double> ki;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string first, second;
        // Lines without two tab-separated fields, such as titles and blank lines, are passed over.
        if (!std::getline(fields, first, '\t') || !std::getline(fields, second, '\t'))
            continue;
        char* end = nullptr;
        const double value = std::strtod(second.c_str(), &end);
        // A data row must have a number in the second field and a digit at the start of the first.
        // The column header fails this because strtod reads nothing from its text and leaves end
        // at the start.
        if (end != second.c_str() && std::strtod(first.c_str(), nullptr) >= 0.0 && first.find_first_of("0123456789") == 0)
            ki.push_back(value);
    }
    // Reversed order turns the table round, so the sum at the last point, 333, comes first.
    EXPECT_EQ(ki, (std::vector<double>{333, 222, 111}));
}

TEST_F(SifViewer, SubStepsAreListedHighestFirstAndAllGivesACurveAndATableGroupEach)
{
    CrackGrowthData data;
    AddSifStep(data, 2, 5);
    ZTools::LoadStepMap map;
    // One result set for load step 1, then sub steps 1 and 4 for load step 2. The numbers between
    // are filled in, as the list below shows, so that 1 + 4 makes the five result sets.
    map.EnsureSteps(1);
    map.AddSubStep(2, 1);
    map.AddSubStep(2, 4);
    data.SetLoadStepMap(0, map);
    KsDialog* shown = Open(data);
    EXPECT_EQ(SifListItems(shown->loadStepList), (std::vector<std::string>{"1", "2", "sum"}));

    shown->loadStepIndex.Set(1);
    EXPECT_EQ(SifListItems(shown->subStepList), (std::vector<std::string>{"4", "3", "2", "1", "ALL"}));
    // Choosing a load step starts on index 0, its highest sub step, so the curve saved here as
    // "fourth" is that of sub step 4.
    EXPECT_EQ(shown->subStepIndex.value, 0);
    EXPECT_TRUE(shown->subStepList->isEnabled());
    const std::vector<std::vector<double>> fourth = Curves(shown->kiPlot);

    // ALL comes after the four sub steps, so its index is 4.
    shown->subStepIndex.Set(4);
    const std::vector<std::vector<double>> all = Curves(shown->kiPlot);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0], fourth[0]);
    // K grows tenfold from one result set to the next, so falling first values prove the order
    // from the highest sub step down. The loop starts at 1 because it compares with the curve
    // before.
    for (size_t c = 1; c < all.size(); ++c)
        EXPECT_LT(all[c][0], all[c - 1][0]) << "highest sub step first";

    shown->OnQuantityTab(KsDialog::KIND_TABLE);
    Z3DOutputTable* table = shown->outputTable;
    std::vector<std::string> headers;
    for (int c = 0; c < table->getNumColumns(); ++c)
        headers.emplace_back(table->getColumnText(c).text());
    // The position comes first, then a group of three K columns per sub step in the order of the
    // curves, and the coordinates once at the end.
    EXPECT_EQ(headers, (std::vector<std::string>{"N Coord", "KI_4", "KII_4", "KIII_4", "KI_3", "KII_3", "KIII_3",
                                                 "KI_2", "KII_2", "KIII_2", "KI_1", "KII_1", "KIII_1", "X", "Y",
                                                 "Z"}));
    // Row 1 is the second and last point, so its normalized position is 1.
    EXPECT_EQ(std::string(table->getItemText(1, 0).text()), "1.0000");
    EXPECT_DOUBLE_EQ(std::strtod(table->getItemText(0, 1).text(), nullptr), all[0][0]);

    const std::string path = GuiTest::HomeDirectory() + "/all.sif";
    AnswerSifSave(path);
    CreateFile();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].loadStep, 2);
    // ALL reaches the writer as the special value -3 and not as a sub step number, while the load
    // step is the plain number 2.
    EXPECT_EQ(calls[0].subStep, -3);
}

TEST_F(SifViewer, ValuesAreShownInTheDisplayUnitsAndACancelledConversionChangesNothing)
{
    CrackGrowthData data;
    AddSifStep(data, 2, 1);
    Units inchKsi;
    inchKsi.Set(Units::LengthField, Units::LEN_INCH);
    inchKsi.Set(Units::StressField, Units::STR_KSI);
    Units mmMpa;
    mmMpa.Set(Units::LengthField, Units::LEN_MM);
    mmMpa.Set(Units::StressField, Units::STR_MPA);
    KsDialog* shown = Open(data, false, inchKsi, mmMpa);
    const std::vector<std::vector<double>> curves = Curves(shown->kiPlot);
    ASSERT_EQ(curves.size(), 1u);
    // From ksi √in to MPa √mm the factor is 6.894757 × √25.4 = 34.7485. The second point has KI =
    // 2, hence twice that, with a relative tolerance to match the rounded factor.
    EXPECT_NEAR(curves[0][1], 2 * 34.7485, 2 * 34.7485 * 1e-5);
    EXPECT_STREQ(shown->kiPlot->settings.yLabel.CStr(), "$\\KI \\ \\ \\left( {\\rm MPa \\sqrt{mm}} \\right)$");

    GuiTest::AnswerModal([](FXWindow* modal) {
        modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    shown->plotManager.handle(&shown->plotManager, FXSEL(SEL_COMMAND, PlotManager::ID_CONVERT_UNITS), nullptr);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // Comparing the whole word covers length, stress and the other unit fields at once. Both unit
    // sets and the curves have to come out of the cancelled dialog unchanged.
    EXPECT_EQ(shown->femUnits.word, inchKsi.word);
    EXPECT_EQ(shown->displayUnits.word, mmMpa.word);
    EXPECT_EQ(Curves(shown->kiPlot), curves);
}

TEST_F(SifViewer, KsOfTheLastStepAloneStillGiveTheKTabs)
{
    CrackGrowthData data;
    AddSifStep(data, 3, 1);
    AddSifStep(data, 3, 1);
    // Clearing the flag is enough to make the first step count as having no Ks; the values
    // themselves stay in place.
    for (FrontPoint& point : data.steps[0].fronts[0].points)
        point.presence &= ~FrontPoint::HAS_KS;
    KsDialog* shown = Open(data);
    ASSERT_NE(shown->kiFrame, nullptr);
    ASSERT_NE(shown->kiPlot, nullptr);
    EXPECT_EQ(shown->kiPlot->curves.Count(), 1);

    // Without any growth step listed the selected step is the last one.
    shown->growthStepValues.Clear();
    EXPECT_EQ(shown->SelectedCrackStep(), 1);
}

TEST_F(SifViewer, ALastStepWithoutKsTakesTheTabsFromTheStepBeforeAndStartsOnJ)
{
    CrackGrowthData data;
    AddSifStep(data, 3, 1, FrontPoint::HAS_COORD | FrontPoint::HAS_JS);
    AddSifStep(data, 3, 1, FrontPoint::HAS_COORD | FrontPoint::HAS_JS);
    for (FrontPoint& point : data.steps[1].fronts[0].points)
        point.presence &= ~FrontPoint::HAS_KS;
    KsDialog* shown = Open(data);
    ASSERT_NE(shown->kiFrame, nullptr);
    ASSERT_NE(shown->jPlot, nullptr);
    // The K tabs exist because the first step has Ks, but hasKs follows the selected last step,
    // which has none. The viewer therefore opens on J and ticks J for writing in place of KI.
    EXPECT_FALSE(shown->hasKs);
    EXPECT_EQ(shown->quantityKind, KsDialog::KIND_J);
    EXPECT_EQ(shown->tabKinds[shown->tabBook->getCurrent()], KsDialog::KIND_J);
    EXPECT_TRUE(shown->writeJ.value);
    EXPECT_FALSE(shown->writeKI.value);
    std::vector<std::string> checks;
    SifCheckTexts(shown->exportFrame, checks);
    // Although the K tabs are there, the export frame offers no K checks.
    EXPECT_EQ(checks, (std::vector<std::string>{"J-Integral", "front coordinates", "front coordinate axes",
                                                "Reverse Order"}));
    EXPECT_EQ(Curves(shown->jPlot), (std::vector<std::vector<double>>{{0.01, 0.02, 0.03}}));
}

TEST_F(SifViewer, SectionChangesGiveMarkerLinesAndLettersAlongTheFront)
{
    CrackGrowthData data;
    AddSifStep(data, 5, 1, FrontPoint::HAS_COORD | FrontPoint::HAS_SECT_ID);
    // The section changes between points 1 and 2 and between points 3 and 4, which makes two
    // changes.
    const std::int16_t sections[5] = {1, 1, 2, 2, 3};
    for (int i = 0; i < 5; ++i)
        data.steps[0].fronts[0].points[i].SectId[0] = sections[i];
    // A second front without sections.
    data.EnsureStepFrontPoint(0, 1, 1);
    for (int i = 0; i < 2; ++i) {
        FrontPoint& point = data.steps[0].fronts[1].points[i];
        point.presence = FrontPoint::HAS_NPOS | FrontPoint::HAS_KS;
        point.NPos = i;
        point.Ks.Append(Trivex(1, 1, 1));
    }
    KsDialog* shown = Open(data);
    EXPECT_EQ(SifListItems(shown->frontList), (std::vector<std::string>{"1", "2"}));
    const List<double>& markers = shown->kiPlot->settings.markerLines;
    ASSERT_EQ(markers.Count(), 2);
    // A marker lies halfway between the two points where the section changes: (0.25 + 0.5) / 2 =
    // 0.375 and (0.75 + 1) / 2 = 0.875.
    EXPECT_DOUBLE_EQ(markers[0], 0.375);
    EXPECT_DOUBLE_EQ(markers[1], 0.875);
    EXPECT_EQ(shown->kiPlot->settings.markerLineColor, FXRGB(200, 0, 0));

    auto* shownDisplay = dynamic_cast<DisplayObject*>(shown->display.get());
    ASSERT_NE(shownDisplay, nullptr);
    const DisplayObject::Group* labels = shownDisplay->FindGroup("labels");
    ASSERT_NE(labels, nullptr);
    ASSERT_TRUE(labels->texts && labels->vectors);
    std::vector<std::string> letters;
    for (const DisplayObject::Text& text : *labels->texts)
        letters.emplace_back(text.text.CStr());
    // One letter for the start, one for each of the two changes and one for the stop. In space the
    // changes also lie halfway, at x = 1.5 and 3.5, between the ends at -1 and 5.
    EXPECT_EQ(letters, (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ((*labels->texts)[0].position.x, -1.0);
    EXPECT_EQ((*labels->texts)[1].position.x, 1.5);
    EXPECT_EQ((*labels->texts)[2].position.x, 3.5);
    EXPECT_EQ((*labels->texts)[3].position.x, 5.0);
    // Five points leave four gaps, and the start and stop add one piece each: 4 + 2 = 6.
    EXPECT_EQ(labels->vectors->Count(), 6);
    EXPECT_EQ((*labels->vectors)[0].color.red, 1.0F);
    EXPECT_EQ((*labels->vectors)[0].color.green, 0.0F);
    // The model shows its solid, not its mesh.
    EXPECT_TRUE(shownDisplay->IsGroupVisible("solid"));
    EXPECT_FALSE(shownDisplay->IsGroupVisible("mesh"));
    shown->SetMeshDisplay(true, false);
    EXPECT_TRUE(shownDisplay->IsGroupVisible("mesh"));
    EXPECT_FALSE(shownDisplay->IsGroupVisible("solid"));

    // The front without sections: no marker lines, the letters stay.
    shown->frontIndex.Set(1);
    EXPECT_EQ(shown->kiPlot->settings.markerLines.Count(), 0);
    EXPECT_EQ(shown->kiPlot->settings.valueLabels.Count(), 2);
    // The group is looked up again after the front has changed, so the check does not rely on the
    // earlier pointer still being valid.
    ASSERT_NE(shownDisplay->FindGroup("labels"), nullptr);
    EXPECT_EQ(shownDisplay->FindGroup("labels")->texts->Count(), 4);
}

TEST_F(SifViewer, AGrowthStepWithFewerFrontsResetsTheFrontChoice)
{
    CrackGrowthData data;
    AddSifStep(data, 2, 1);
    AddSifStep(data, 2, 1);
    // The first crack step has a second front.
    data.EnsureStepFrontPoint(0, 1, 1);
    for (FrontPoint& point : data.steps[0].fronts[1].points) {
        point.presence = FrontPoint::HAS_NPOS | FrontPoint::HAS_KS;
        // The value 7 occurs nowhere else in the data, so a curve of sevens can only come from
        // this second front.
        point.Ks.Append(Trivex(7, 7, 7));
    }
    data.steps[1].sifCompFlags = ZTools::CrackStep::VCCT | ZTools::CrackStep::THERM | ZTools::CrackStep::SIG0 |
                                 ZTools::CrackStep::EPS0;
    KsDialog* shown = Open(data);
    // Growth steps are listed newest first: index 0 is crack step 1 and index 1 is crack step 0.
    EXPECT_EQ(SifListItems(shown->growthStepList), (std::vector<std::string>{"1", "0"}));
    EXPECT_TRUE(shown->growthStepList->isEnabled());
    EXPECT_EQ(SifListItems(shown->frontList), std::vector<std::string>{"1"});
    EXPECT_FALSE(shown->frontList->isEnabled());
    // Four flags are set on the last step, but three lines are expected. Crack step 0 has no flags
    // set, so the lines disappear when it is selected further down.
    EXPECT_EQ(GuiTest::Texts(shown->plotManager.infoLines),
              (std::vector<std::string>{"Virtual Crack Closure (VCCT)", "Thermal terms", "Initial stress"}));

    shown->growthStepIndex.Set(1);
    EXPECT_EQ(SifListItems(shown->frontList), (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(shown->frontList->isEnabled());
    shown->frontIndex.Set(1);
    EXPECT_EQ(Curves(shown->kiPlot), (std::vector<std::vector<double>>{{7, 7}}));
    EXPECT_TRUE(shown->plotManager.infoLines.Count() == 0);

    shown->growthStepIndex.Set(0);
    // Front index 1 does not exist in the step with one front, so the choice has to fall back to 0
    // before the curves are drawn again.
    EXPECT_EQ(shown->frontIndex.value, 0);
    EXPECT_FALSE(shown->frontList->isEnabled());
    EXPECT_EQ(Curves(shown->kiPlot), (std::vector<std::vector<double>>{{1, 2}}));
}

TEST_F(SifViewer, AnEnergyMethodAddsUntickedEnergyReleaseRateTabsWithoutMarkerLines)
{
    CrackGrowthData data;
    AddSifStep(data, 3, 1, FrontPoint::HAS_COORD | FrontPoint::HAS_SECT_ID | FrontPoint::HAS_GS);
    for (int i = 0; i < 3; ++i) {
        FrontPoint& point = data.steps[0].fronts[0].points[i];
        // Every point has a section of its own, so three points give two changes. The K plots must
        // mark both, while the GI plot must show none.
        point.SectId[0] = static_cast<std::int16_t>(i);
        point.Gs.Append(Trivex(i, 0, 0));
    }
    KsDialog* shown = Open(data, true);
    ASSERT_NE(shown->giPlot, nullptr);
    ASSERT_NE(shown->giiiPlot, nullptr);
    // The K tabs take indices 0 to 2 and the energy release rates follow from 3.
    EXPECT_EQ(shown->tabKinds[3], KsDialog::KIND_GI);
    EXPECT_FALSE(shown->writeGI.value || shown->writeGII.value || shown->writeGIII.value);
    std::vector<std::string> checks;
    SifCheckTexts(shown->exportFrame, checks);
    // Compares the first six texts and leaves the later checks open; the range needs at least six
    // texts to be there.
    EXPECT_EQ(std::vector<std::string>(checks.begin(), checks.begin() + 6),
              (std::vector<std::string>{"KI", "KII", "KIII", "GI", "GII", "GIII"}));
    EXPECT_EQ(shown->kiPlot->settings.markerLines.Count(), 2);

    shown->OnQuantityTab(KsDialog::KIND_GI);
    EXPECT_EQ(Curves(shown->giPlot), (std::vector<std::vector<double>>{{0, 1, 2}}));
    EXPECT_EQ(shown->giPlot->settings.markerLines.Count(), 0);
    EXPECT_STREQ(shown->giPlot->settings.yLabel.CStr(), "$\\GI$");
}

TEST_F(SifViewer, AWriterThatRefusesLeavesTheEarlierFileAsItWas)
{
    CrackGrowthData data;
    AddSifStep(data, 2, 1);
    Open(data);
    // Replaced after opening, so the dialog still has its results and offers to write them, while
    // the core has none.
    core.growthData = std::make_unique<CrackGrowthData>();   // nothing to write: 192
    const std::string path = GuiTest::HomeDirectory() + "/kept.sif";
    {
        // The inner block closes the stream, so the text is on disk before the dialog looks at the
        // file.
        std::ofstream earlier(path);
        earlier << "earlier table\n";
    }
    // The file already exists, so the overwrite question has to be answered too.
    AnswerSifSave(path, true);
    CreateFile();
    EXPECT_TRUE(GuiTest::ModalAnswered());
    ASSERT_EQ(sifWriter->refusals, std::vector<int>{192});
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    // Agreeing to overwrite must not cost the old contents when the core then refuses to write.
    EXPECT_EQ(line, "earlier table");
}

} // namespace
