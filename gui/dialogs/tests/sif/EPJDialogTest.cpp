// The ring-integral viewers: the J-by-rings viewer's ring and position
// lists, "By Ring" and "Along Front" plots, the table of every ring summed
// over load steps, a front of fewer points, what "Create File" hands to the
// J writer; the contour-integral viewer on the solver's values.
#include "gui/dialogs/sif/EPJDialog.h"

#include "gui/dialogs/sif/CIdataDialog.h"
#include "core/Z3DCore.h"
#include "gui/dialogs/tests/sif/SifDialogTesting.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/view/ViewMakers.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace FX;
using ZTools::CrackGrowthData;
using ZTools::FrontPoint;
using ZTools::String;
using ZTools::Trivex;
using ZTools::Units;

namespace {

/// One crack step, front 0 of `points` points with three rings; in result
/// set s, ring r, point i: J = 100 (s + 1) + 10 r + i. Two load steps (sets 0, 1).
CrackGrowthData RingData(int points, int rings = 3)
{
    CrackGrowthData data;
    data.EnsureStepFrontPoint(0, 0, points - 1);
    // The front's ends lie one unit beyond its first and last points, while NPos still runs from 0
    // to 1 over the points themselves.
    data.SetStart(0, 0, Trivex(-1, 0, 0));
    data.SetStop(0, 0, Trivex(points, 0, 0));
    for (int i = 0; i < points; ++i) {
        FrontPoint& point = data.steps[0].fronts[0].points[i];
        point.presence = FrontPoint::HAS_NPOS | FrontPoint::HAS_EPJS | FrontPoint::HAS_COORD;
        // A single point would divide zero by zero, so it is put at 0. Five points give 0, 0.25,
        // 0.5, 0.75 and 1.
        point.NPos = points > 1 ? double(i) / (points - 1) : 0.0;
        point.Coord = Trivex(i, 0, 0);
        for (int s = 0; s < 2; ++s) {
            // One list per result set, with the rings inside it: EPJs[s][r]. Set 1, ring 2, point
            // 4 gives 200 + 20 + 4 = 224.
            ZTools::List<double> js;
            for (int r = 0; r < rings; ++r)
                js.Append(100.0 * (s + 1) + 10.0 * r + i);
            point.EPJs.Append(js);
        }
    }
    ZTools::LoadStepMap map;
    // Two load steps without sub steps stand for the two sets appended to each point; the counts
    // must agree.
    map.EnsureSteps(2);
    data.SetLoadStepMap(0, map);
    return data;
}

struct RingWriteCall {
    int crackStep, front, loadStep, subStep;
    std::uint32_t options;
};

// Notes the call and then has the core write the file. The core writes from its own growth data,
// which is why the fixture fills that before it opens a viewer.
class CoreRingWriter : public EPJDialogWriteCallback {
public:
    CoreRingWriter(ZCore::Z3DCore& core, std::vector<RingWriteCall>& calls) : core(core), calls(calls) {}
    void Write(const String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
               const ZTools::SifCompParams&, const Units& femUnits, const Units& displayUnits) override
    {
        calls.push_back({crackStep, frontId, loadStep, loadSubstep, options});
        // The dialog's option bits are not passed on as they are; the core takes them in the form
        // WriterFlags returns.
        const auto flags = sif_test::WriterFlags(options);
        core.WriteEPJ(fileName, crackStep, frontId, loadStep, loadSubstep, flags, femUnits, displayUnits);
    }
    // Both references point into the fixture, since the viewer owns this writer and the test reads
    // the calls and the file later.
    ZCore::Z3DCore& core;
    std::vector<RingWriteCall>& calls;
};

class RingViewer : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        RegisterViewMakers();
        sif_test::AddViewerModel(model);
    }
    EPJDialog* Open(const CrackGrowthData& data)
    {
        // The core gets a clone of what the viewer shows, so that a written file can be compared
        // with the viewer's data.
        core.growthData = data.Clone();
        viewer = new EPJDialog(window, window, Z3DView::ViewState(), data, ZTools::SifCompParams(), Units(), Units(),
                               model, std::make_unique<CoreRingWriter>(core, calls), 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        Show(900, 600);
        return viewer;
    }
    /// Each curve of the ring plot as (x, y) pairs.
    std::vector<std::vector<std::pair<double, double>>> Curves()
    {
        std::vector<std::vector<std::pair<double, double>>> curves;
        // Reads through the viewer pointer, which Open sets; a test that builds its dialog
        // directly cannot use this.
        for (const Z3DMXYPlot::Curve& curve : viewer->ringPlot->curves) {
            curves.emplace_back();
            for (const auto& point : curve.points)
                curves.back().emplace_back(point.first, point.second);
        }
        return curves;
    }
    using Points = std::vector<std::vector<std::pair<double, double>>>;

    DisplayObject model;
    ZCore::Z3DCore core;
    std::vector<RingWriteCall> calls;
    EPJDialog* viewer = nullptr;
};

TEST_F(RingViewer, ByRingAtTheMiddlePointThenAlongTheFrontForOneRingAndAll)
{
    EPJDialog* shown = Open(RingData(5));
    // The viewer numbers the rings from 2, so ring index r of the data is listed as r + 2, and
    // "all" comes after the last ring.
    EXPECT_EQ(sif_test::ListItems(shown->ringList), (std::vector<std::string>{"2", "3", "4", "all"}));
    EXPECT_EQ(sif_test::ListItems(shown->positionList),
              (std::vector<std::string>{"0.000", "0.250", "0.500", "0.750", "1.000"}));
    EXPECT_EQ(shown->loadStepIndex.value, 2);   // "sum"
    // With one crack step this viewer still has the list but greys it.
    EXPECT_FALSE(shown->growthStepList->isEnabled());

    // Opened "By Ring" at the middle point: the ring numbers against the sums.
    EXPECT_EQ(shown->plotMode.value, EPJDialog::BY_RING);
    // Five points give index 5 / 2 = 2, the point at 0.500.
    EXPECT_EQ(shown->positionIndex.value, 2);
    // At point 2 the two load steps add up per ring: 102 + 202 = 304, 112 + 212 = 324 and 122 +
    // 222 = 344.
    EXPECT_EQ(Curves(), (Points{{{2, 304}, {3, 324}, {4, 344}}}));
    const Z3DMXYPlot::Settings& byRing = shown->ringPlot->settings;
    EXPECT_STREQ(byRing.titles[0].CStr(), "J-Integral by Ring at Npos = 0.500");
    EXPECT_STREQ(byRing.xLabel.CStr(), "Integration Ring");
    EXPECT_STREQ(byRing.yLabel.CStr(), "${\\rm J-integral}$");
    // Neither end of the x axis may be fixed here, since x holds ring numbers and not positions
    // from 0 to 1.
    EXPECT_EQ(byRing.flags & (PlotAxisSettings::FIXED_X_MIN | PlotAxisSettings::FIXED_X_MAX), 0);
    EXPECT_EQ(byRing.valueLabels.Count(), 0);
    EXPECT_FALSE(shown->plotManager.titles[1]->isEnabled());
    // The plot already shows all rings at one position, so there is a position to choose but no
    // ring. Along the front it is the other way round.
    EXPECT_FALSE(shown->ringList->isEnabled());
    EXPECT_TRUE(shown->positionList->isEnabled());

    // Along the front, ring 3 of one load step.
    shown->plotMode.Set(EPJDialog::ALONG_FRONT);
    EXPECT_TRUE(shown->ringList->isEnabled());
    EXPECT_FALSE(shown->positionList->isEnabled());
    // Index 1 is load step 2, which is set 1 of the data and no sum.
    shown->loadStepIndex.Set(1);
    shown->ringIndex.Set(1);
    // Ring index 1 is ring 3, so the curve is 200 + 10 + i, from 210 to 214 over the five
    // positions.
    EXPECT_EQ(Curves(), (Points{{{0, 210}, {0.25, 211}, {0.5, 212}, {0.75, 213}, {1, 214}}}));
    const Z3DMXYPlot::Settings& along = shown->ringPlot->settings;
    EXPECT_STREQ(along.titles[0].CStr(), "J-Integral Variation for Ring 3");
    // The settings must change with the mode: two value labels and a fixed x end appear that "By
    // Ring" did not have.
    EXPECT_EQ(along.valueLabels.Count(), 2);
    EXPECT_NE(along.flags & PlotAxisSettings::FIXED_X_MAX, 0);
    EXPECT_TRUE(shown->plotManager.titles[1]->isEnabled());

    // "all": a curve per ring.
    shown->ringIndex.Set(3);
    ASSERT_EQ(Curves().size(), 3u);
    // The third curve is ring 4 of load step 2, still chosen from above: 200 + 20 + 0 = 220 at
    // position 0.
    EXPECT_EQ(Curves()[2][0], (std::pair<double, double>{0, 220}));
    EXPECT_STREQ(shown->ringPlot->settings.titles[0].CStr(), "J-Integral Variation for All Rings");
}

TEST_F(RingViewer, TheTableListsEveryRingSummedOverTheLoadSteps)
{
    EPJDialog* shown = Open(RingData(3));
    // Chooses ring 3, which must not narrow the table: its headers below still name all three
    // rings.
    shown->ringIndex.Set(1);
    shown->OnQuantityTab(EPJDialog::KIND_TABLE);
    Z3DOutputTable* table = shown->outputTable;
    std::vector<std::string> headers;
    for (int c = 0; c < table->getNumColumns(); ++c)
        headers.emplace_back(table->getColumnText(c).text());
    EXPECT_EQ(headers, (std::vector<std::string>{"N Coord", "Ring_2", "Ring_3", "Ring_4", "X", "Y", "Z"}));
    ASSERT_EQ(table->getNumRows(), 3);
    // Still on the sum. Ring 2 at the first point is 100 + 200 = 300, and ring 4 at the third is
    // 122 + 222 = 344.
    EXPECT_DOUBLE_EQ(std::stod(table->getItemText(0, 1).text()), 300.0);
    EXPECT_DOUBLE_EQ(std::stod(table->getItemText(2, 3).text()), 344.0);
    // Column 4 follows the three ring columns and holds X, which equals the point's index.
    EXPECT_DOUBLE_EQ(std::stod(table->getItemText(2, 4).text()), 2.0);
}

TEST_F(RingViewer, OneRingGivesADisabledListAndAShorterFrontMovesThePosition)
{
    CrackGrowthData data = RingData(5, 1);
    // Adds a front of two points to the same crack step. Its points have no coordinates, so their
    // presence bits leave that one out.
    data.EnsureStepFrontPoint(0, 1, 1);
    for (int i = 0; i < 2; ++i) {
        FrontPoint& point = data.steps[0].fronts[1].points[i];
        point.presence = FrontPoint::HAS_NPOS | FrontPoint::HAS_EPJS;
        point.NPos = i;
        // The two lists are the two load steps, each with one ring. At point 1 they add up to 8 +
        // 1 = 9.
        point.EPJs.Append(ZTools::List<double>{7.0 + i});
        point.EPJs.Append(ZTools::List<double>{1.0});
    }
    EPJDialog* shown = Open(data);
    // One ring gives no "all" entry, as it would repeat the ring itself.
    EXPECT_EQ(sif_test::ListItems(shown->ringList), std::vector<std::string>{"2"});
    EXPECT_FALSE(shown->ringList->isEnabled());
    shown->plotMode.Set(EPJDialog::ALONG_FRONT);
    EXPECT_FALSE(shown->ringList->isEnabled()) << "one ring: nothing to choose along the front either";
    EXPECT_STREQ(shown->ringPlot->settings.titles[0].CStr(), "J-Integral Variation for Ring 2");
    ASSERT_EQ(Curves().size(), 1u);
    EXPECT_EQ(Curves()[0].size(), 5u);

    // The second front has two points: the position list follows it.
    shown->plotMode.Set(EPJDialog::BY_RING);
    // The middle of the five-point front. The change of front below has to start from an index
    // that the shorter front does not have.
    ASSERT_EQ(shown->positionIndex.value, 2);
    shown->frontIndex.Set(1);
    EXPECT_EQ(sif_test::ListItems(shown->positionList), (std::vector<std::string>{"0.000", "1.000"}));
    // Index 2 would lie past the end of two points; 1 is the last valid one.
    EXPECT_EQ(shown->positionIndex.value, 1);
    // One ring gives one point: ring number 2 with the sum 9 worked out above.
    EXPECT_EQ(Curves(), (Points{{{2, 9}}}));
}

TEST_F(RingViewer, CreateFileWritesTheJTableOfTheChosenLoadStep)
{
    EPJDialog* shown = Open(RingData(2));
    // The third delimiter choice is the comma, as the options and the file's header show below.
    shown->delimiter.Set(2);
    const std::string path = GuiTest::HomeDirectory() + "/rings.epj";
    sif_test::AnswerFile(path);
    // The answer is set up before the command, because the file dialog opens and closes within
    // this call.
    shown->handle(shown, FXSEL(SEL_COMMAND, KsDialogBase::ID_CREATE_FILE), nullptr);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    ASSERT_EQ(calls.size(), 1u);
    // The crack step is passed as an index from zero, while load steps are numbered from one.
    EXPECT_EQ(calls[0].crackStep, 0);
    EXPECT_EQ(calls[0].loadStep, 3);   // the sum of two load steps
    EXPECT_EQ(calls[0].subStep, 0);
    // No content check was touched, so this is also what the viewer starts with: the J values and
    // the coordinates.
    EXPECT_EQ(calls[0].options, SifWriteFlag::COMMA | SifWriteFlag::J | SifWriteFlag::CRD);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string header;
    std::getline(text, header);
    // The file has its own column names, which differ from those of the viewer's table, such as
    // NCoord for "N Coord".
    EXPECT_EQ(header, "NCoord,Ring_2,Ring_3,Ring_4,Crk-x,Crk-y,Crk-z");
}

TEST_F(RingViewer, ContourIntegralsNumberTheirRingsFromOneAndWriteNothing)
{
    const ZTools::List<Trivex> points{Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(2, 0, 0)};
    // The outer list runs over the points and the inner one over the rings, so ring 1 is 1, 3, 5
    // and ring 2 is 2, 4, 6.
    const ZTools::List<ZTools::List<double>> values{{1, 2}, {3, 4}, {5, 6}};
    // Built here and not by Open, so the fixture's viewer pointer stays null and the plot is read
    // through this dialog. The growth data is empty; the values come from the two lists.
    auto* shown = new CIdataDialog(window, window, Z3DView::ViewState(), points, values, CrackGrowthData(), Units(),
                                   Units(), model, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    Show(900, 600);
    // There are no load steps or fronts to choose among, so those lists are not made at all and
    // their pointers stay null.
    EXPECT_EQ(shown->loadStepList, nullptr);
    EXPECT_EQ(shown->frontList, nullptr);
    EXPECT_EQ(sif_test::ListItems(shown->ringList), (std::vector<std::string>{"1", "2", "all"}));
    EXPECT_EQ(sif_test::ListItems(shown->positionList), (std::vector<std::string>{"0.000", "0.500", "1.000"}));
    EXPECT_EQ(shown->positionIndex.value, 1);
    // This viewer starts along the front, where the J viewer starts by ring.
    EXPECT_EQ(shown->plotMode.value, CIdataDialog::ALONG_FRONT);
    // Opened on ring 1 along the front, at i / (n - 1).
    ASSERT_EQ(shown->ringPlot->curves.Count(), 1);
    // The third of three points lies at 2 / 2 = 1, and its ring 1 value is 5.
    EXPECT_EQ(shown->ringPlot->curves[0].points[2], (ZTools::Pair<double, double>{1, 5}));
    EXPECT_STREQ(shown->ringPlot->settings.titles[0].CStr(), "Contour Integral for Ring 1");
    // Index 2 is "all", which adds the curve of ring 2.
    shown->ringIndex.Set(2);
    ASSERT_EQ(shown->ringPlot->curves.Count(), 2);
    EXPECT_EQ(shown->ringPlot->curves[1].points[2].second, 6.0);
    EXPECT_STREQ(shown->ringPlot->settings.titles[0].CStr(), "Contour Integral for All Rings");
    EXPECT_STREQ(shown->ringPlot->settings.yLabel.CStr(), "${\\rm Contour Integral}$");

    shown->plotMode.Set(CIdataDialog::BY_RING);
    ASSERT_EQ(shown->ringPlot->curves.Count(), 1);
    // The middle point holds 3 and 4, so the first pair is ring number 1 with 3.
    EXPECT_EQ(shown->ringPlot->curves[0].points[0], (ZTools::Pair<double, double>{1, 3}));
    EXPECT_STREQ(shown->ringPlot->settings.titles[0].CStr(), "Contour Integral by Ring at Npos = 0.500");

    shown->OnQuantityTab(CIdataDialog::KIND_TABLE);
    EXPECT_STREQ(shown->outputTable->getColumnText(1).text(), "Ring_1");
    // Row 2 is the third point: column 2 is Ring_2 with 6, and column 3 is already X with 2.
    EXPECT_DOUBLE_EQ(std::stod(shown->outputTable->getItemText(2, 2).text()), 6.0);
    EXPECT_DOUBLE_EQ(std::stod(shown->outputTable->getItemText(2, 3).text()), 2.0);

    // No writer exists for these values.
    ASSERT_NE(shown->createFileButton, nullptr);
    EXPECT_FALSE(shown->createFileButton->isEnabled());
}

TEST_F(RingViewer, ASingleContourPointSitsAtTheStart)
{
    // With one point i / (n - 1) has no value, so the position has to come out as 0.
    auto* shown = new CIdataDialog(window, window, Z3DView::ViewState(), ZTools::List<Trivex>{Trivex(1, 1, 1)},
                                   ZTools::List<ZTools::List<double>>{{4}}, CrackGrowthData(), Units(), Units(),
                                   model, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    Show(900, 600);
    EXPECT_EQ(sif_test::ListItems(shown->ringList), std::vector<std::string>{"1"});
    EXPECT_FALSE(shown->ringList->isEnabled());
    EXPECT_EQ(sif_test::ListItems(shown->positionList), std::vector<std::string>{"0.000"});
    ASSERT_EQ(shown->ringPlot->curves.Count(), 1);
    // The lone value 4 still makes a curve, of one point at position 0.
    EXPECT_EQ(shown->ringPlot->curves[0].points[0], (ZTools::Pair<double, double>{0, 4}));
}

} // namespace
