// The crack opening displacement viewer: the sum and "ALL" sub steps in
// its plots and table, and what "Create File" hands to the COD writer.
#include "gui/dialogs/sif/CODDialog.h"

#include "core/Z3DCore.h"
#include "gui/dialogs/tests/sif/SifDialogTesting.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/view/ViewMakers.h"

#include <string>
#include <vector>

using namespace FX;
using ZTools::CrackGrowthData;
using ZTools::FrontPoint;
using ZTools::String;
using ZTools::Trivex;
using ZTools::Units;

namespace {

/// One crack step, one front of two points; load step 1 has one result
/// (set 0), load step 2 sub steps 1 to 3 (sets 1 to 3). In set s at point i:
/// COD = 10 s + i, CSD = 2 COD, CTD = 3 COD.
CrackGrowthData OpeningData()
{
    CrackGrowthData data;
    // The last argument is the highest point index, so this makes points 0 and 1, which the loop
    // below then fills by index.
    data.EnsureStepFrontPoint(0, 0, 1);
    for (int i = 0; i < 2; ++i) {
        FrontPoint& point = data.steps[0].fronts[0].points[i];
        point.presence = FrontPoint::HAS_NPOS | FrontPoint::HAS_CODS | FrontPoint::HAS_COORD;
        point.NPos = i;
        point.Coord = Trivex(i, 0, 0);
        // Values are appended in set order, so the list index is the result set number. Set 3 at
        // point 1 gets 31, 62 and 93.
        for (int s = 0; s < 4; ++s)
            point.CODs.Append(Trivex(10.0 * s + i, 2 * (10.0 * s + i), 3 * (10.0 * s + i)));
    }
    // The map has to describe as many results as were appended above: one for load step 1, then
    // three sub steps of load step 2, taking sets 0 to 3 in that order.
    ZTools::LoadStepMap map;
    map.EnsureSteps(1);
    for (int sub = 1; sub <= 3; ++sub)
        map.AddSubStep(2, sub);
    data.SetLoadStepMap(0, map);
    return data;
}

struct OpeningWriteCall {
    int crackStep, loadStep, subStep;
    std::uint32_t options;
};

// Notes the arguments and writes nothing, so these tests check the request and not a file. The
// options are not a parameter of Write but a member inherited from the callback.
class CoreOpeningWriter : public CODDialogWriteCallback {
public:
    explicit CoreOpeningWriter(std::vector<OpeningWriteCall>& calls) : calls(calls) {}
    void Write(const String&, int crackStep, int, int loadStep, int loadSubstep, const Units&, const Units&) override
    {
        calls.push_back({crackStep, loadStep, loadSubstep, options});
    }
    // A reference to the fixture's vector: the viewer takes ownership of the writer, and the test
    // still has to read the calls afterwards.
    std::vector<OpeningWriteCall>& calls;
};

class OpeningViewer : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be asked for
        // here before going on.
        if (HasFatalFailure())
            return;
        RegisterViewMakers();
        sif_test::AddViewerModel(model);
    }
    CODDialog* Open(const CrackGrowthData& data)
    {
        // The window is the parent and owns the viewer; the fixture keeps a plain pointer and must
        // not delete it. Both unit sets are the default ones, so the expected numbers are those of
        // the data.
        viewer = new CODDialog(window, window, Z3DView::ViewState(), data, Units(), Units(), model,
                               std::make_unique<CoreOpeningWriter>(calls), 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        Show(900, 600);
        return viewer;
    }
    // Drops the x values and gives one inner list per curve, in plot order, so that curve order is
    // compared too.
    static std::vector<std::vector<double>> Ys(Z3DMXYPlot* plot)
    {
        std::vector<std::vector<double>> ys;
        for (const Z3DMXYPlot::Curve& curve : plot->curves) {
            ys.emplace_back();
            for (const auto& point : curve.points)
                ys.back().push_back(point.second);
        }
        return ys;
    }

    DisplayObject model;
    std::vector<OpeningWriteCall> calls;
    CODDialog* viewer = nullptr;
};

TEST_F(OpeningViewer, AllSubStepsGiveACurveAndAColumnTripleEachHighestFirst)
{
    // The sum takes set 0 for load step 1 and set 3 for the last sub step of load step 2: 0 + 30
    // and 1 + 31 give 30 and 32. Sets 1 and 2 stay out of it.
    CODDialog* shown = Open(OpeningData());
    EXPECT_EQ(shown->growthStepList, nullptr);
    // Opened on the sum: load step 1 and the final sub step of load step 2.
    EXPECT_EQ(Ys(shown->codPlot), (std::vector<std::vector<double>>{{30, 32}}));
    EXPECT_STREQ(shown->codPlot->settings.yLabel.CStr(), "$\\rm COD$");

    // List indices start at zero, so 1 is load step 2, the one with sub steps.
    shown->loadStepIndex.Set(1);
    EXPECT_EQ(sif_test::ListItems(shown->subStepList), (std::vector<std::string>{"3", "2", "1", "ALL"}));
    // Index 3 is the entry after the three sub steps, "ALL".
    shown->subStepIndex.Set(3);
    EXPECT_EQ(Ys(shown->codPlot), (std::vector<std::vector<double>>{{30, 31}, {20, 21}, {10, 11}}));
    // The load step and "ALL" stay chosen across the change of page; the values are three times
    // those of the COD curves.
    shown->OnQuantityTab(CODDialog::KIND_CTD);
    EXPECT_EQ(Ys(shown->ctdPlot), (std::vector<std::vector<double>>{{90, 93}, {60, 63}, {30, 33}}));

    shown->OnQuantityTab(CODDialog::KIND_TABLE);
    Z3DOutputTable* table = shown->outputTable;
    std::vector<std::string> headers;
    for (int c = 0; c < table->getNumColumns(); ++c)
        headers.emplace_back(table->getColumnText(c).text());
    EXPECT_EQ(headers, (std::vector<std::string>{"N Coord", "COD_3", "CSD_3", "CTD_3", "COD_2", "CSD_2", "CTD_2",
                                                 "COD_1", "CSD_1", "CTD_1", "X", "Y", "Z"}));
    // Row 1 is the second point. Column 1 is COD_3 with 30 + 1, and column 9 is CTD_1 with 3 * (10
    // + 1) = 33.
    EXPECT_DOUBLE_EQ(std::stod(table->getItemText(1, 1).text()), 31.0);
    EXPECT_DOUBLE_EQ(std::stod(table->getItemText(1, 9).text()), 33.0);

    // "ALL" passes one more than the listed sub steps; every content check is on.
    sif_test::AnswerFile(GuiTest::HomeDirectory() + "/cod.sif");
    shown->handle(shown, FXSEL(SEL_COMMAND, KsDialogBase::ID_CREATE_FILE), nullptr);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].crackStep, -1);
    // The writer gets the load step's number, not its list index 1.
    EXPECT_EQ(calls[0].loadStep, 2);
    EXPECT_EQ(calls[0].subStep, 4);
    EXPECT_EQ(calls[0].options, SifWriteFlag::SPACE | SifWriteFlag::COD | SifWriteFlag::CSD | SifWriteFlag::CTD |
                                    SifWriteFlag::CRD | SifWriteFlag::DCCRD | SifWriteFlag::AXES);
}

TEST_F(OpeningViewer, WithoutOpeningsThePlotKeepsItsContent)
{
    CrackGrowthData data = OpeningData();
    // Clears just the presence bit and leaves the values in the list, so the viewer has to go by
    // the bit and not by the list's length.
    for (FrontPoint& point : data.steps[0].fronts[0].points)
        point.presence &= ~FrontPoint::HAS_CODS;
    CODDialog* shown = Open(data);
    EXPECT_EQ(shown->codPlot->curves.Count(), 0);
    shown->OnQuantityTab(CODDialog::KIND_TABLE);
    // The points still have positions and coordinates, so the table keeps a row for each of the
    // two.
    EXPECT_EQ(shown->outputTable->getNumRows(), 2);
}

} // namespace
