// The energy release rate viewer: the "sum" of load steps in its plots and
// its table, the selectors it leaves out, and what "Create File" hands to
// the writer of the energy release rate table.
#include "gui/dialogs/sif/GsDialog.h"

#include "base/ExceptBase.h"
#include "core/Z3DCore.h"
#include "gui/dialogs/tests/sif/SifDialogTesting.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/ObsButtons.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewMakers.h"

#include <filesystem>
#include <functional>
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

/// A crack step with one front of three points; point i has, per load step
/// l, GI = g[l] (i + 1), GII = 2 GI, GIII = 3 GI.
void AddErrStep(CrackGrowthData& data, const std::vector<double>& g, std::uint32_t extra = 0)
{
    const int step = data.steps.Count();
    data.EnsureStepFrontPoint(step, 0, 2);
    data.SetStart(step, 0, Trivex(-1, 0, 0));
    data.SetStop(step, 0, Trivex(3, 0, 0));
    for (int i = 0; i < 3; ++i) {
        FrontPoint& point = data.steps[step].fronts[0].points[i];
        point.presence = FrontPoint::HAS_NPOS | FrontPoint::HAS_GS | FrontPoint::HAS_COORD | extra;
        point.NPos = i / 2.0;
        point.Coord = Trivex(i, 0, 0);
        for (double value : g)
            point.Gs.Append(Trivex(value * (i + 1), 2 * value * (i + 1), 3 * value * (i + 1)));
    }
    // One load step of one result per value.
    ZTools::LoadStepMap map;
    map.EnsureSteps(static_cast<int>(g.size()));
    data.SetLoadStepMap(step, map);
}

struct ErrWriteCall {
    int crackStep, front, loadStep, subStep;
    std::uint32_t options;
};

/// Notes the call and has the core write the energy release rate table.
class CoreErrWriter : public GsDialogWriteCallback {
public:
    CoreErrWriter(ZCore::Z3DCore& core, std::vector<ErrWriteCall>& calls) : core(core), calls(calls) {}
    void Write(const String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
               const Units& femUnits, const Units& displayUnits) override
    {
        calls.push_back({crackStep, frontId, loadStep, loadSubstep, options});
        const auto flags = sif_test::WriterFlags(options);
        core.WriteSERR(fileName, crackStep, frontId, loadStep, loadSubstep, flags, femUnits, displayUnits);
    }
    ZCore::Z3DCore& core;
    std::vector<ErrWriteCall>& calls;
};

class ErrViewer : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        RegisterViewMakers();
        sif_test::AddViewerModel(model);
    }
    GsDialog* Open(const CrackGrowthData& data)
    {
        core.growthData = data.Clone();
        viewer = new GsDialog(window, window, Z3DView::ViewState(), data, Units(), Units(), model,
                              std::make_unique<CoreErrWriter>(core, calls), 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        Show(900, 600);
        return viewer;
    }
    std::vector<double> CurveYs(Z3DMXYPlot* plot)
    {
        std::vector<double> ys;
        if (plot->curves.Count() == 1)
            for (const auto& point : plot->curves[0].points)
                ys.push_back(point.second);
        return ys;
    }

    DisplayObject model;
    ZCore::Z3DCore core;
    std::vector<ErrWriteCall> calls;
    GsDialog* viewer = nullptr;
};

TEST_F(ErrViewer, TheSumAddsRootsInThePlotsAndPlainValuesInTheTable)
{
    CrackGrowthData data;
    AddErrStep(data, {1.0, 4.0});
    GsDialog* shown = Open(data);
    EXPECT_EQ(shown->growthStepList, nullptr);
    EXPECT_EQ(shown->subStepList, nullptr);
    EXPECT_EQ(sif_test::ListItems(shown->loadStepList), (std::vector<std::string>{"1", "2", "sum"}));
    EXPECT_EQ(shown->loadStepIndex.value, 2);
    EXPECT_EQ(shown->quantityKind, GsDialog::KIND_GI);
    EXPECT_STREQ(shown->giPlot->settings.yLabel.CStr(), "$\\GI$");

    // Point 0: (sqrt 1 + sqrt 4)^2 = 9; point 1 has twice the rates: 18.
    const std::vector<double> summed = CurveYs(shown->giPlot);
    ASSERT_EQ(summed.size(), 3u);
    EXPECT_NEAR(summed[0], 9.0, 1e-12);
    EXPECT_NEAR(summed[1], 18.0, 1e-12);
    shown->OnQuantityTab(GsDialog::KIND_GIII);
    EXPECT_NEAR(CurveYs(shown->giiiPlot)[0], 27.0, 1e-12);

    shown->OnQuantityTab(GsDialog::KIND_TABLE);
    EXPECT_STREQ(shown->outputTable->getColumnText(0).text(), "N Coord");
    EXPECT_STREQ(shown->outputTable->getColumnText(1).text(), "GI");
    EXPECT_STREQ(shown->outputTable->getColumnText(6).text(), "Z");
    EXPECT_DOUBLE_EQ(std::stod(shown->outputTable->getItemText(0, 1).text()), 5.0);
    EXPECT_DOUBLE_EQ(std::stod(shown->outputTable->getItemText(1, 4).text()), 1.0);

    // One load step on its own: plot and table agree.
    shown->loadStepIndex.Set(1);
    EXPECT_DOUBLE_EQ(std::stod(shown->outputTable->getItemText(0, 1).text()), 4.0);
    shown->OnQuantityTab(GsDialog::KIND_GI);
    EXPECT_NEAR(CurveYs(shown->giPlot)[0], 4.0, 1e-12);
}

TEST_F(ErrViewer, TheFileIsWrittenForTheLastCrackStepWithTheChosenDelimiter)
{
    CrackGrowthData data;
    AddErrStep(data, {1.0, 4.0});
    AddErrStep(data, {2.0, 8.0});
    GsDialog* shown = Open(data);
    // The last crack step is shown.
    EXPECT_NEAR(CurveYs(shown->giPlot)[0], 18.0, 1e-12);
    // Without temperatures the button is there but cannot be ticked.
    EXPECT_FALSE(shown->writeTemp.value);
    std::function<FXWindow*(FXWindow*)> temperature = [&temperature](FXWindow* under) -> FXWindow* {
        if (auto* check = dynamic_cast<FXCheckButton*>(under); check && check->getText() == "Temperature")
            return check;
        for (FXWindow* child = under->getFirst(); child; child = child->getNext())
            if (FXWindow* found = temperature(child))
                return found;
        return nullptr;
    };
    ASSERT_NE(temperature(shown), nullptr);
    EXPECT_FALSE(temperature(shown)->isEnabled());

    shown->delimiter.Set(1);
    shown->loadStepIndex.Set(0);
    const std::string path = GuiTest::HomeDirectory() + "/rates.sif";
    sif_test::AnswerFile(path);
    shown->handle(shown, FXSEL(SEL_COMMAND, KsDialogBase::ID_CREATE_FILE), nullptr);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].crackStep, -1);
    EXPECT_EQ(calls[0].front, 0);
    EXPECT_EQ(calls[0].loadStep, 1);
    EXPECT_EQ(calls[0].subStep, 0);
    EXPECT_EQ(calls[0].options, SifWriteFlag::TAB | SifWriteFlag::GI | SifWriteFlag::GII | SifWriteFlag::GIII |
                                    SifWriteFlag::CRD);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // Load step 1 of the last crack step, tab-separated.
    EXPECT_EQ(text.str(), "NCoord\tGI\tGII\tGIII\tX\tY\tZ\n"
                          "0\t2\t4\t6\t0\t0\t0\n"
                          "0.5\t4\t8\t12\t1\t0\t0\n"
                          "1\t6\t12\t18\t2\t0\t0\n");

    // Cancelling writes nothing.
    GuiTest::AnswerModal([](FXWindow* modal) {
        modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    shown->handle(shown, FXSEL(SEL_COMMAND, KsDialogBase::ID_CREATE_FILE), nullptr);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(calls.size(), 1u);
}

} // namespace
