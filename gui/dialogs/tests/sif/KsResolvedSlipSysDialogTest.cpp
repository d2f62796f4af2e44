// The resolved slip-system viewer over a cubic crystal: the curves of a
// plane and of the maximum against the resolved SIF computation, the table's
// columns, and the default write flags.
#include "gui/dialogs/sif/KsResolvedSlipSysDialog.h"

#include "core/Z3DCore.h"
#include "fracture/drivers/ResolvedSifs.h"
#include "gui/dialogs/tests/sif/CrystalModel.h"
#include "gui/dialogs/tests/sif/SifDialogTesting.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/view/ViewMakers.h"
#include "transforms/ModelMaterials.h"

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

using namespace FX;
using ZTools::CrackGrowthData;
using ZTools::FrontPoint;
using ZTools::String;
using ZTools::Trivex;
using ZTools::Units;
namespace Resolved = ZTools::ResolvedSifs;

namespace {

// Opens the viewer without a writer, on data with one load step. Expected repeats the computation
// directly, and the tests compare it with the plots and the table after converting from inches and
// ksi to mm and MPa.
class SlipSysViewer : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // Stops here when the base set-up failed, since its fatal failure does not leave this
        // function.
        if (HasFatalFailure())
            return;
        RegisterViewMakers();
        sif_test::AddViewerModel(display);
        sif_test::AddCrystal(model, true);
        fem.Set(Units::LengthField, Units::LEN_INCH);
        fem.Set(Units::StressField, Units::STR_KSI);
        shown.Set(Units::LengthField, Units::LEN_MM);
        shown.Set(Units::StressField, Units::STR_MPA);
    }
    KsResolvedSlipSysDialog* Open()
    {
        // The null is the writer; the save in the last test relies on it. The dialog itself
        // belongs to the parent window.
        viewer = new KsResolvedSlipSysDialog(window, window, Z3DView::ViewState(), data, &model,
                                             ZTools::SifCompParams(), fem, shown, display, nullptr,
                                             LAYOUT_FILL_X | LAYOUT_FILL_Y);
        Show(900, 600);
        return viewer;
    }
    // `kind` selects shear, normal or ratio. For a single plane the vector holds its three
    // directions; for all planes the tests read the maximum from x.
    ZTools::List<ZTools::Pair<double, Trivex>> Expected(int kind, int plane)
    {
        ZTools::ModelMaterials materials(model);
        // Built afresh, so the data shown by the viewer is not touched by the computation.
        CrackGrowthData copy = sif_test::CrystalFront(1);
        return Resolved::SlipKsAlongFront(kind, plane, Resolved::EitherSense, materials, copy, 0, 0, 1, 0);
    }
    // Gives the titles of the current columns, which change with the plane.
    std::vector<std::string> Headers() const
    {
        std::vector<std::string> headers;
        for (int c = 0; c < viewer->outputTable->getNumColumns(); ++c)
            headers.emplace_back(viewer->outputTable->getColumnText(c).text());
        return headers;
    }

    ZTools::FemModel model;
    // Filled before SetUp runs, so Open can hand it over at once.
    CrackGrowthData data = sif_test::CrystalFront(1);
    DisplayObject display;
    Units fem;
    Units shown;
    KsResolvedSlipSysDialog* viewer = nullptr;
};

// Compares the normal part of one plane, then the ratio for the maximum over all planes.
TEST_F(SlipSysViewer, APlaneGivesItsThreeDirectionsAndTheMaximumOneUnnamedCurve)
{
    KsResolvedSlipSysDialog* view = Open();
    // The viewer opens on the shear tab with a single plane chosen, hence three curves.
    EXPECT_EQ(view->currentCode, KsResolvedDialogBase::CODE_KRSS);
    EXPECT_EQ(view->krssPlot->curves.Count(), 3);

    // Plane (1-1-1) on K_RNS, converted, named by the plane's directions.
    view->slipPlane.Set(1);
    view->OnQuantityTab(KsResolvedDialogBase::CODE_KRNS);
    const auto normal = Expected(Resolved::NormalValue, 1);
    ASSERT_EQ(view->krnsPlot->curves.Count(), 3);
    // Guards against a match made of zeros only.
    double largest = 0.0;
    for (int d = 0; d < 3; ++d)
        for (int i = 0; i < 3; ++i) {
            // Curve d is component d of the vector at each of the three front points.
            EXPECT_NEAR(view->krnsPlot->curves[d].points[i].second, fem.ConvertK(normal[i].second[d], shown), 1e-9);
            largest = std::max(largest, std::fabs(normal[i].second[d]));
        }
    EXPECT_GT(largest, 0.0);
    const ZTools::List<String> names = view->DirectionLabels();
    for (int d = 0; d < 3; ++d)
        EXPECT_STREQ(view->krnsPlot->curves[d].name.CStr(), names[d].CStr());

    // The maximum on the ratio tab: one unnamed curve, as computed.
    view->slipPlane.Set(KsResolvedDialogBase::PLANE_MAX);
    view->OnQuantityTab(KsResolvedDialogBase::CODE_RATIO);
    const auto ratio = Expected(Resolved::RatioValue, Resolved::AllPlanes);
    ASSERT_EQ(view->ratioPlot->curves.Count(), 1);
    // The maximum is a single value, found in x. A ratio has no unit, so nothing is converted.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(view->ratioPlot->curves[0].points[i].second, ratio[i].second.x, 1e-12);
    EXPECT_STREQ(view->ratioPlot->settings.yLabel.CStr(), "$K_{\\rm RSS}/K_{\\rm RNS}$");
    EXPECT_TRUE(view->ratioPlot->curves[0].name.IsEmpty());
}

// Follows the table from plane 0 to the maximum, then checks the default flags and a save with no
// writer.
TEST_F(SlipSysViewer, TheTableFollowsThePlaneAndTheDefaultFlagsHoldEveryPlane)
{
    KsResolvedSlipSysDialog* view = Open();
    view->OnQuantityTab(KsResolvedDialogBase::CODE_TABLE);
    // A position, nine values for three quantities in three directions, and three coordinates.
    ASSERT_EQ(view->outputTable->getNumColumns(), 13);
    EXPECT_EQ(Headers()[1], "Krss(111)[01-1]");
    const auto shear = Expected(Resolved::ShearValue, 0);
    // Column 0 is the position, so direction 1 of the shear values sits in column 2. The tolerance
    // allows for the rounding of the cell text.
    EXPECT_NEAR(std::stod(view->outputTable->getItemText(1, 2).text()), fem.ConvertK(shear[1].second[1], shown),
                1e-3 * std::fabs(fem.ConvertK(shear[1].second[1], shown)) + 1e-6);

    view->slipPlane.Set(KsResolvedDialogBase::PLANE_MAX);
    EXPECT_EQ(Headers(), (std::vector<std::string>{"N Coord", "Max_Krss", "Max_Krns", "Max_Krs/rn", "X", "Y", "Z"}));
    const auto ratio = Expected(Resolved::RatioValue, Resolved::AllPlanes);
    // Column 3 is the ratio, after the position, the shear and the normal part.
    EXPECT_NEAR(std::stod(view->outputTable->getItemText(0, 3).text()), ratio[0].second.x,
                1e-3 * std::fabs(ratio[0].second.x) + 1e-6);
    // The third point lies at x = 2 inches, which is 50.8 mm on display.
    EXPECT_NEAR(std::stod(view->outputTable->getItemText(2, 4).text()), 2 * 25.4, 1e-6);

    // Read while the maximum is chosen for display, which does not narrow the flags to it.
    EXPECT_EQ(view->ExportFlags(), 0x27FAu);
    // Without a writer the file is not even created.
    const std::string path = GuiTest::HomeDirectory() + "/slip.txt";
    sif_test::AnswerFile(path);
    view->handle(view, FXSEL(SEL_COMMAND, KsResolvedDialogBase::ID_CREATE_FILE), nullptr);
    // The file dialog did appear and was answered, so the absent file is not the result of a
    // command that did nothing.
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_FALSE(std::ifstream(path).good());
}

} // namespace
