// The all-steps SIF viewer: one curve per crack step, the sub-step choice
// moving K but not J, the checks it disables, the fronts of every step in
// its 3-D view, and the one file of all crack steps it has written.
#include "gui/dialogs/sif/KsAllDialog.h"

#include "core/Z3DCore.h"
#include "gui/dialogs/tests/sif/SifDialogTesting.h"
#include "gui/framework/ObsButtons.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewMakers.h"

#include <fstream>
#include <functional>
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

/// Crack steps of one front of three points; in step s, result set r,
/// point i: KI = 100 (s + 1) + 10 r + i, KII = 2 KI, KIII = 3 KI, J = KI / 1000.
/// The map of step 0 holds load step 1 and load step 2 with sub steps 1 and 2
/// (result sets 0, 1, 2).
CrackGrowthData StepsOfOneFront(int steps, std::uint32_t extra = FrontPoint::HAS_JS)
{
    CrackGrowthData data;
    for (int s = 0; s < steps; ++s) {
        data.EnsureStepFrontPoint(s, 0, 2);
        data.SetStart(s, 0, Trivex(-1, s, 0));
        data.SetStop(s, 0, Trivex(3, s, 0));
        for (int i = 0; i < 3; ++i) {
            FrontPoint& point = data.steps[s].fronts[0].points[i];
            point.presence = FrontPoint::HAS_NPOS | FrontPoint::HAS_KS | FrontPoint::HAS_COORD | extra;
            point.NPos = i / 2.0;
            point.Coord = Trivex(i, s, 0);
            for (int r = 0; r < 3; ++r) {
                const double k = 100.0 * (s + 1) + 10.0 * r + i;
                point.Ks.Append(Trivex(k, 2 * k, 3 * k));
                point.Js.Append(k / 1000.0);
            }
        }
    }
    ZTools::LoadStepMap map;
    map.EnsureSteps(1);
    map.AddSubStep(2, 1);
    map.AddSubStep(2, 2);
    data.SetLoadStepMap(0, map);
    return data;
}

/// Has the core write the SIF tables, noting the options and the sub step.
class AllStepsSifWriter : public KsDialogWriteCallback {
public:
    explicit AllStepsSifWriter(ZCore::Z3DCore& core) : core(core) {}
    void Write(const String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
               const ZTools::SifCompParams& sifParams, const Units& femUnits, const Units& displayUnits) override
    {
        written.push_back(options);
        subSteps.push_back(loadSubstep);
        const auto flags = sif_test::WriterFlags(options);
        core.WriteSif(fileName, crackStep, frontId, loadStep, loadSubstep, flags, sifParams, femUnits, displayUnits);
    }
    ZCore::Z3DCore& core;
    std::vector<std::uint32_t> written;
    std::vector<int> subSteps;
};

class AllStepsViewer : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        RegisterViewMakers();
        sif_test::AddViewerModel(model);
    }
    KsAllDialog* Open(const CrackGrowthData& data)
    {
        core.growthData = data.Clone();
        auto made = std::make_unique<AllStepsSifWriter>(core);
        writer = made.get();
        viewer = new KsAllDialog(window, window, Z3DView::ViewState(), data, ZTools::SifCompParams(), Units(),
                                 Units(), model, std::move(made), LAYOUT_FILL_X | LAYOUT_FILL_Y);
        Show(900, 600);
        return viewer;
    }
    /// The first y value of every curve of the plot.
    static std::vector<double> FirstValues(Z3DMXYPlot* plot)
    {
        std::vector<double> firsts;
        for (const Z3DMXYPlot::Curve& curve : plot->curves)
            firsts.push_back(curve.points.Count() > 0 ? curve.points[0].second : -1.0);
        return firsts;
    }
    static FXWindow* CheckNamed(FXWindow* under, const char* text)
    {
        if (auto* check = dynamic_cast<FXCheckButton*>(under); check && check->getText() == text)
            return check;
        for (FXWindow* child = under->getFirst(); child; child = child->getNext())
            if (FXWindow* found = CheckNamed(child, text))
                return found;
        return nullptr;
    }

    DisplayObject model;
    ZCore::Z3DCore core;
    AllStepsSifWriter* writer = nullptr;
    KsAllDialog* viewer = nullptr;
};

TEST_F(AllStepsViewer, EachKPlotHasACurvePerCrackStepInStepOrder)
{
    KsAllDialog* shown = Open(StepsOfOneFront(5));
    EXPECT_EQ(shown->growthStepList, nullptr);
    ASSERT_NE(shown->jPlot, nullptr);
    // Opened on the sum: load step 1 and the final sub step of load step 2.
    EXPECT_EQ(shown->loadStepIndex.value, 2);
    EXPECT_EQ(FirstValues(shown->kiPlot), (std::vector<double>{120 + 100, 220 + 200, 320 + 300, 420 + 400, 520 + 500}));
    shown->OnQuantityTab(KsAllDialog::KIND_KIII);
    EXPECT_EQ(FirstValues(shown->kiiiPlot), (std::vector<double>{660, 1260, 1860, 2460, 3060}));
    EXPECT_STREQ(shown->kiiiPlot->settings.yLabel.CStr(), "$\\KIII$");
    EXPECT_EQ(shown->kiiiPlot->settings.markerLines.Count(), 0);

    // Every front of every step is drawn: one segment from each end and two between the points.
    auto* shownDisplay = dynamic_cast<DisplayObject*>(shown->display.get());
    ASSERT_NE(shownDisplay, nullptr);
    const DisplayObject::Group* fronts = shownDisplay->FindGroup("all fronts");
    ASSERT_TRUE(fronts && fronts->vectors);
    EXPECT_EQ(fronts->vectors->Count(), 5 * 4);
}

TEST_F(AllStepsViewer, ASubStepMovesTheKCurvesButNotJ)
{
    KsAllDialog* shown = Open(StepsOfOneFront(2));
    shown->loadStepIndex.Set(1);
    // No "ALL": sub steps 2 and 1, the highest first.
    EXPECT_EQ(sif_test::ListItems(shown->subStepList), (std::vector<std::string>{"2", "1"}));
    EXPECT_EQ(FirstValues(shown->kiPlot), (std::vector<double>{120, 220}));
    shown->OnQuantityTab(KsAllDialog::KIND_J);
    const std::vector<double> j = FirstValues(shown->jPlot);
    EXPECT_EQ(j, (std::vector<double>{0.12, 0.22}));

    shown->subStepIndex.Set(1);
    EXPECT_EQ(FirstValues(shown->jPlot), j);
    shown->OnQuantityTab(KsAllDialog::KIND_KI);
    EXPECT_EQ(FirstValues(shown->kiPlot), (std::vector<double>{110, 210}));
}

TEST_F(AllStepsViewer, AStepWithoutTheDataAddsNoCurveAndNoJMeansNoJTab)
{
    CrackGrowthData data = StepsOfOneFront(4, 0);
    data.steps[1].fronts[0].points[0].presence &= ~FrontPoint::HAS_KS;
    KsAllDialog* shown = Open(data);
    ASSERT_NE(shown->kiPlot, nullptr);
    EXPECT_EQ(FirstValues(shown->kiPlot), (std::vector<double>{220, 620, 820}));
    EXPECT_EQ(shown->jFrame, nullptr);
    EXPECT_EQ(shown->jPlot, nullptr);
    for (const char* missing : {"J-Integral", "T_Stress", "Temperature"}) {
        SCOPED_TRACE(missing);
        FXWindow* check = CheckNamed(shown, missing);
        ASSERT_NE(check, nullptr);
        EXPECT_FALSE(check->isEnabled());
    }
    EXPECT_FALSE(shown->writeJ.value);
    EXPECT_TRUE(CheckNamed(shown, "KI")->isEnabled());
}

TEST_F(AllStepsViewer, TheFileHoldsATableForEveryCrackStep)
{
    KsAllDialog* shown = Open(StepsOfOneFront(3));
    shown->loadStepIndex.Set(1);
    shown->subStepIndex.Set(1);
    shown->delimiter.Set(1);
    const std::string path = GuiTest::HomeDirectory() + "/all.sif";
    sif_test::AnswerFile(path);
    shown->handle(shown, FXSEL(SEL_COMMAND, KsDialogBase::ID_CREATE_FILE), nullptr);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    ASSERT_EQ(writer->written.size(), 1u);
    EXPECT_EQ(writer->written[0], SifWriteFlag::TAB | SifWriteFlag::KI | SifWriteFlag::KII | SifWriteFlag::KIII |
                                      SifWriteFlag::CRD | SifWriteFlag::ALL_STEPS);
    EXPECT_EQ(writer->subSteps[0], 1);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> lines;
    std::vector<std::string> steps;
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
        if (line.rfind("Crack Step: ", 0) == 0)
            steps.push_back(line);
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"Crack Step: 0", "Crack Step: 1", "Crack Step: 2"}));
    // Each step's table for load step 2, sub step 1 (result set 1), tab-separated.
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[1], "NCoord\tKI\tKII\tKIII\tX\tY\tZ");
    EXPECT_EQ(lines[2], "0\t110\t220\t330\t0\t0\t0");
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[14], "0\t310\t620\t930\t0\t2\t0");
}

} // namespace
