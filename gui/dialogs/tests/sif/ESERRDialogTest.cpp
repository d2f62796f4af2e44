// The electrostatic energy release rate viewer: the "sum" and "ALL" choices
// in its plot and table, the plot menus on the other pages, and what
// "Create File" hands to the core's electrostatic table writer.
#include "gui/dialogs/sif/ESERRDialog.h"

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

/// A crack step with one front of two points; in result set s point i has
/// J = 10 s + i + 1. The map is the caller's.
void AddPermittivityStep(CrackGrowthData& data, int sets, const ZTools::LoadStepMap& map)
{
    // The count before the call is the new step's index, so a further call appends another crack
    // step and leaves the earlier ones alone.
    const int step = data.steps.Count();
    data.EnsureStepFrontPoint(step, 0, 1);
    for (int i = 0; i < 2; ++i) {
        FrontPoint& point = data.steps[step].fronts[0].points[i];
        point.presence = FrontPoint::HAS_NPOS | FrontPoint::HAS_JS | FrontPoint::HAS_COORD;
        point.NPos = i;
        // The x values start at 5, which keeps the X column apart from the positions 0 and 1.
        point.Coord = Trivex(i + 5, 0, 0);
        // The number of sets has to match the results that the caller's map describes.
        for (int s = 0; s < sets; ++s)
            point.Js.Append(10.0 * s + i + 1);
    }
    data.SetLoadStepMap(step, map);
}

// Load steps without sub steps have one result each, so set s belongs to load step s + 1.
ZTools::LoadStepMap PlainSteps(int n)
{
    ZTools::LoadStepMap map;
    map.EnsureSteps(n);
    return map;
}

struct PermittivityWriteCall {
    int crackStep, loadStep, subStep;
    std::uint32_t options;
};

/// Notes the call and has the core write the table.
class CorePermittivityWriter : public ESERRDialogWriteCallback {
public:
    // Holds references into the fixture: the viewer owns the writer, but the calls and the core
    // must stay within the test's reach.
    CorePermittivityWriter(ZCore::Z3DCore& core, std::vector<PermittivityWriteCall>& calls) : core(core), calls(calls)
    {
    }
    void Write(const String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep, const Units& fem,
               const Units& display) override
    {
        calls.push_back({crackStep, loadStep, loadSubstep, options});
        // The core reads its own growth data here, not the viewer's, so Open has to have filled
        // it.
        core.WriteElectrostaticERR(fileName, crackStep, frontId, loadStep, loadSubstep,
                                   sif_test::WriterFlags(options), fem, display);
    }
    ZCore::Z3DCore& core;
    std::vector<PermittivityWriteCall>& calls;
};

class PermittivityViewer : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        RegisterViewMakers();
        sif_test::AddViewerModel(model);
    }
    ESERRDialog* Open(const CrackGrowthData& data)
    {
        // Gives the core the same data as the viewer, as the file is written from the core's copy.
        core.growthData = data.Clone();
        viewer = new ESERRDialog(window, window, Z3DView::ViewState(), data, Units(), Units(), model,
                                 std::make_unique<CorePermittivityWriter>(core, calls), 0,
                                 LAYOUT_FILL_X | LAYOUT_FILL_Y);
        Show(900, 600);
        return viewer;
    }
    std::vector<std::vector<double>> Ys() const
    {
        std::vector<std::vector<double>> ys;
        for (const Z3DMXYPlot::Curve& curve : viewer->plot->curves) {
            ys.emplace_back();
            for (const auto& point : curve.points)
                ys.back().push_back(point.second);
        }
        return ys;
    }
    std::vector<std::string> Headers() const
    {
        std::vector<std::string> headers;
        for (int c = 0; c < viewer->outputTable->getNumColumns(); ++c)
            headers.emplace_back(viewer->outputTable->getColumnText(c).text());
        return headers;
    }
    // Throws when the cell holds no number, so an empty or misplaced column fails the test instead
    // of reading as zero.
    double Cell(int row, int column) const { return std::stod(viewer->outputTable->getItemText(row, column).text()); }
    // Goes the whole way of "Create File": sets the delimiter, runs the command and returns the
    // text of the file, while the writer notes the call.
    std::string Write(int delimiter, const std::string& name = "rates.err")
    {
        viewer->delimiter.Set(delimiter);
        const std::string path = GuiTest::HomeDirectory() + "/" + name;
        // Has to come before the command, which does not return until its file dialog has been
        // answered.
        sif_test::AnswerFile(path);
        viewer->handle(viewer, FXSEL(SEL_COMMAND, KsDialogBase::ID_CREATE_FILE), nullptr);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        // A file that was not written reads as an empty string, so callers that care about the
        // file have to check its content.
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    DisplayObject model;
    ZCore::Z3DCore core;
    std::vector<PermittivityWriteCall> calls;
    ESERRDialog* viewer = nullptr;
};

TEST_F(PermittivityViewer, TheSumAddsTheFinalSubStepsOfEveryLoadStep)
{
    CrackGrowthData data;
    // Set 0 holds 1 and 2, set 1 holds 11 and 12.
    AddPermittivityStep(data, 2, PlainSteps(2));
    ESERRDialog* shown = Open(data);
    // With a single crack step the viewer has no list for choosing one, and the pointer is null.
    EXPECT_EQ(shown->growthStepList, nullptr);
    EXPECT_EQ(sif_test::ListItems(shown->loadStepList), (std::vector<std::string>{"1", "2", "sum"}));
    EXPECT_EQ(shown->quantityKind, ESERRDialog::KIND_PLOT);
    // Opened on "sum": (1 + 11, 2 + 12).
    EXPECT_EQ(Ys(), (std::vector<std::vector<double>>{{12, 14}}));
    EXPECT_STREQ(shown->plot->settings.yLabel.CStr(), "$J/{\\rm permittivity}$");
    EXPECT_STREQ(shown->plot->settings.titles[0].CStr(), "Normalized Electrostatic Energy Release Rate");
    // One load step by itself: set 1 without the values of set 0 added.
    shown->loadStepIndex.Set(1);
    EXPECT_EQ(Ys(), (std::vector<std::vector<double>>{{11, 12}}));

    shown->OnQuantityTab(ESERRDialog::KIND_TABLE);
    EXPECT_EQ(Headers(), (std::vector<std::string>{"N Coord", "J", "X", "Y", "Z"}));
    EXPECT_DOUBLE_EQ(Cell(1, 1), 12.0);
    // With one J column, column 2 is X; the second point lies at 6.
    EXPECT_DOUBLE_EQ(Cell(1, 2), 6.0);
    // Changes the load step while the table is in front, so the table has to be filled again: the
    // cell goes from 11 to 1 + 11 = 12.
    shown->loadStepIndex.Set(2);
    EXPECT_DOUBLE_EQ(Cell(0, 1), 12.0);
}

TEST_F(PermittivityViewer, AllSubStepsGiveACurveAndAColumnEachHighestFirst)
{
    ZTools::LoadStepMap map;
    // The load step has sub steps only, and the three results they make match the three sets
    // below.
    for (int sub = 1; sub <= 3; ++sub)
        map.AddSubStep(1, sub);
    CrackGrowthData data;
    AddPermittivityStep(data, 3, map);
    ESERRDialog* shown = Open(data);
    EXPECT_EQ(sif_test::ListItems(shown->subStepList), (std::vector<std::string>{"3", "2", "1", "ALL"}));
    // Index 3 is "ALL", after the three sub steps.
    shown->subStepIndex.Set(3);
    // Asks the map which set belongs to a sub step, so the expected values do not rest on how the
    // map orders its results.
    const int set3 = map.ResultIndex(1, 3), set1 = map.ResultIndex(1, 1);
    ASSERT_EQ(Ys().size(), 3u);
    // The first curve is the highest sub step, and the last one is sub step 1.
    EXPECT_EQ(Ys()[0], (std::vector<double>{10.0 * set3 + 1, 10.0 * set3 + 2}));
    EXPECT_EQ(Ys()[2], (std::vector<double>{10.0 * set1 + 1, 10.0 * set1 + 2}));
    shown->OnQuantityTab(ESERRDialog::KIND_TABLE);
    EXPECT_EQ(Headers(), (std::vector<std::string>{"N Coord", "J_3", "J_2", "J_1", "X", "Y", "Z"}));
    // Column 3 is J_1, as the columns run from the highest sub step down just as the curves do.
    EXPECT_DOUBLE_EQ(Cell(0, 3), 10.0 * set1 + 1);

    // "ALL" passes one more than the listed sub steps.
    Write(0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].loadStep, 1);
    // Three sub steps are listed, so "ALL" arrives as 3 + 1 = 4.
    EXPECT_EQ(calls[0].subStep, 4);
}

TEST_F(PermittivityViewer, TheTableAndExportPagesGreyThePlotMenus)
{
    CrackGrowthData data;
    AddPermittivityStep(data, 1, PlainSteps(1));
    ESERRDialog* shown = Open(data);
    // Stops the test before titles[1] is read if there is no second menu.
    ASSERT_GT(shown->plotManager.titles.Count(), 1);
    EXPECT_TRUE(shown->plotManager.titles[1]->isEnabled());
    // Returns to the plot after each page, so both pages are entered with the menu enabled and a
    // page that fails to grey it cannot hide behind the other.
    for (int kind : {int(ESERRDialog::KIND_TABLE), int(ESERRDialog::KIND_EXPORT)}) {
        shown->OnQuantityTab(kind);
        EXPECT_FALSE(shown->plotManager.titles[1]->isEnabled()) << kind;
        shown->OnQuantityTab(ESERRDialog::KIND_PLOT);
        EXPECT_TRUE(shown->plotManager.titles[1]->isEnabled()) << kind;
    }
}

TEST_F(PermittivityViewer, TheFileIsWrittenWithTheChosenDelimiterAndContent)
{
    CrackGrowthData data;
    AddPermittivityStep(data, 1, PlainSteps(1));
    // Values of an earlier crack step are not the ones shown or written.
    AddPermittivityStep(data, 1, PlainSteps(1));
    // Sets the last crack step apart from the first, whose value at this point stays 1. The curve
    // must then be 7 and 2.
    data.steps[1].fronts[0].points[0].Js[0] = 7.0;
    ESERRDialog* shown = Open(data);
    EXPECT_EQ(Ys(), (std::vector<std::vector<double>>{{7, 2}}));
    // Turns off three content choices, so that J and the coordinates are what is left in the
    // options and in the header.
    shown->writeCrackAxes.Set(false);
    shown->writeCodCoordinates.Set(false);
    shown->writeModuli.Set(false);

    const std::string tabs = Write(1);
    ASSERT_EQ(calls.size(), 1u);
    // The index of the last crack step, counted from zero, while the load step below is a number
    // counted from one.
    EXPECT_EQ(calls[0].crackStep, 1);
    EXPECT_EQ(calls[0].loadStep, 1);
    // A load step without sub steps is passed with sub step 0.
    EXPECT_EQ(calls[0].subStep, 0);
    EXPECT_EQ(calls[0].options, SifWriteFlag::TAB | SifWriteFlag::J | SifWriteFlag::CRD);
    EXPECT_EQ(tabs.substr(0, tabs.find('\n')), "NCoord\tJ\tCrk-x\tCrk-y\tCrk-z");
    // The row of the first point: position 0, the changed value 7, then its coordinates 5, 0, 0.
    // The newline in the search shows that no further column follows.
    EXPECT_NE(tabs.find("0\t7\t5\t0\t0\n"), std::string::npos) << tabs;

    shown->reverseOrder.Set(true);
    // A file name of its own, so the text checked below cannot be that of the first file with its
    // tabs.
    const std::string spaces = Write(0, "spaces.err");
    // Calls pile up in the fixture's vector, so this write is the second entry.
    ASSERT_EQ(calls.size(), 2u);
    // The content choices made before the first write still hold; just the delimiter and the order
    // have changed.
    EXPECT_EQ(calls[1].options, SifWriteFlag::SPACE | SifWriteFlag::J | SifWriteFlag::CRD | SifWriteFlag::REVERSE);
    EXPECT_EQ(spaces.find('\t'), std::string::npos) << spaces;
}

TEST_F(PermittivityViewer, WithoutAMapTheLoadStepsComeFromTheValuesHeld)
{
    CrackGrowthData data;
    AddPermittivityStep(data, 2, PlainSteps(2));
    // Takes away the maps but leaves two values at each point, and the viewer has to derive two
    // load steps from that count.
    data.loadCaseMaps.Clear();
    ESERRDialog* shown = Open(data);
    EXPECT_EQ(sif_test::ListItems(shown->loadStepList), (std::vector<std::string>{"1", "2", "sum"}));
    // The same sum as with the map, 1 + 11 and 2 + 12: each value held counts as a load step of
    // its own.
    EXPECT_EQ(Ys(), (std::vector<std::vector<double>>{{12, 14}}));
}

} // namespace
