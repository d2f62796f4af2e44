// The resolved maximum-shear-direction viewer over a cubic crystal: its
// curves and table against the resolved SIF computation, the units, and what
// "Create File" hands to the writer.
#include "gui/dialogs/sif/KsResolvedMaxDirDialog.h"

#include "core/Z3DCore.h"
#include "femodel/FemModel.h"
#include "fracture/drivers/ResolvedSifs.h"
#include "gui/dialogs/tests/sif/CrystalModel.h"
#include "gui/dialogs/tests/sif/SifDialogTesting.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/view/ViewMakers.h"
#include "transforms/ModelMaterials.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using namespace FX;
using ZCore::Z3DCore;
using ZTools::CrackGrowthData;
using ZTools::FrontPoint;
using ZTools::String;
using ZTools::Trivex;
using ZTools::Units;
namespace Resolved = ZTools::ResolvedSifs;

namespace {

// One Write call as the recording writer saw it. The tests read these records after the command
// has returned, so each holds its own copy of the file name and the numbers.
struct MaxDirCall {
    std::string fileName;
    int crackStep, front, loadStep, subStep;
    // Not an argument of Write: the value comes from the callback's own member at the moment of
    // the call.
    std::uint32_t options;
};

// Stands in for the real writer and appends each call to a list instead of making a file. The
// dialog takes ownership of the writer, so the records live in the fixture, where the test can
// still reach them.
class RecordingMaxDirWriter : public KsResolvedMaxDirDialogWriteCallback {
public:
    explicit RecordingMaxDirWriter(std::vector<MaxDirCall>& calls) : calls(calls) {}
    void Write(const String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
               const ZTools::SifCompParams&, const Units&, const Units&) override
    {
        // `options` is inherited from the callback, so it must already be filled when Write is
        // called for the record to show the dialog's choices.
        calls.push_back({fileName.CStr(), crackStep, frontId, loadStep, loadSubstep, options});
    }
    // Held by reference: the list must outlive every call of Write.
    std::vector<MaxDirCall>& calls;
};

// Opens the viewer on a crystal model with results in inches and ksi and a display in mm and MPa.
// A value that skips its conversion fails the comparison: 1 inch has to show as 25.4.
class MaxDirViewer : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // A fatal failure ends only the base SetUp, not this one, so without the check the set-up
        // would go on with no usable window.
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
    KsResolvedMaxDirDialog* Open(const CrackGrowthData& data, bool withWriter = true)
    {
        // Stays null without a writer, which the dialog has to accept.
        std::unique_ptr<KsResolvedMaxDirDialogWriteCallback> writer;
        if (withWriter)
            writer = std::make_unique<RecordingMaxDirWriter>(calls);
        // The parent window owns its child widgets, so this pointer is not deleted here. The
        // dialog gets the address of the model, which therefore has to stay in place while the
        // viewer is in use.
        viewer = new KsResolvedMaxDirDialog(window, window, Z3DView::ViewState(), data, &model,
                                            ZTools::SifCompParams(), fem, shown, display, std::move(writer),
                                            LAYOUT_FILL_X | LAYOUT_FILL_Y);
        Show(900, 600);
        return viewer;
    }
    /// What the computation gives for load step 2 of the data.
    ZTools::List<ZTools::Pair<double, Resolved::MaxDirResolved>> Expected(CrackGrowthData data)
    {
        ZTools::ModelMaterials materials(model);
        // The data comes in by value, so a test can pass its const data and the computation works
        // on a copy. The 2 is a load step number, while the viewer's list counts from 0.
        return Resolved::MaxDirAlongFront(materials, data, 0, 0, 2, 0);
    }

    ZTools::FemModel model;
    DisplayObject display;
    Units fem;
    Units shown;
    std::vector<MaxDirCall> calls;
    KsResolvedMaxDirDialog* viewer = nullptr;
};

// Walks through the tabs of one viewer, comparing each with the same direct computation, and then
// changes the load step.
TEST_F(MaxDirViewer, CurvesAndTableFollowTheComputationInTheDisplayUnits)
{
    const CrackGrowthData data = sif_test::CrystalFront(2);
    const auto expected = Expected(data);
    ASSERT_EQ(expected.Count(), 3);
    // Entries 0 to 3 of krss belong to the planes, entry 4 to their maximum. A positive maximum
    // keeps the comparisons below from passing on zeros alone.
    ASSERT_GT(expected[0].second.krss[4], 0.0);
    KsResolvedMaxDirDialog* view = Open(data);
    // Index 1 is load step 2, the one that Expected computes.
    EXPECT_EQ(view->loadStepIndex.value, 1);
    EXPECT_EQ(view->currentCode, KsResolvedDialogBase::CODE_ALL_PLANES);
    EXPECT_EQ(view->orientationsButton != nullptr, true);

    // All planes: a curve per plane, converted.
    ASSERT_EQ(view->allPlanesPlot->curves.Count(), 4);
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 3; ++i) {
            // The position along the front has no unit to convert, so it must match exactly.
            EXPECT_DOUBLE_EQ(view->allPlanesPlot->curves[p].points[i].first, expected[i].first);
            EXPECT_NEAR(view->allPlanesPlot->curves[p].points[i].second,
                        fem.ConvertK(expected[i].second.krss[p], shown), 1e-9);
        }
    EXPECT_NE(std::string(view->allPlanesPlot->settings.yLabel.CStr()).find("$K_{\\rm RSS} \\ \\ "), std::string::npos);

    view->OnQuantityTab(KsResolvedDialogBase::CODE_MAXIMUM);
    ASSERT_EQ(view->maximumPlot->curves.Count(), 1);
    // One curve, taken from entry 4 rather than from a plane.
    EXPECT_NEAR(view->maximumPlot->curves[0].points[1].second, fem.ConvertK(expected[1].second.krss[4], shown), 1e-9);

    // Alpha in degrees in the plot, in radians in the table.
    view->OnQuantityTab(KsResolvedDialogBase::CODE_ALPHA);
    ASSERT_EQ(view->alphaPlot->curves.Count(), 1);
    // The factor is 180 / pi: an angle of 0.5 radians would plot at about 28.65 degrees.
    EXPECT_NEAR(view->alphaPlot->curves[0].points[2].second, expected[2].second.alpha[4] * 57.29577951, 1e-9);
    EXPECT_STREQ(view->alphaPlot->settings.yLabel.CStr(), "$\\alpha \\ {\\rm (degrees)}$");

    view->OnQuantityTab(KsResolvedDialogBase::CODE_TABLE);
    Z3DOutputTable* table = view->outputTable;
    // The position comes first, so plane 0 is in column 1, the maximum in column 5, the angle in
    // column 6 and the x coordinate in column 7.
    ASSERT_EQ(table->getNumColumns(), 10);
    EXPECT_STREQ(table->getColumnText(5).text(), "MaxKrss");
    EXPECT_STREQ(table->getColumnText(6).text(), "Alpha");
    // The cell holds rounded text, so the tolerance is far wider than for the plots.
    EXPECT_NEAR(std::stod(table->getItemText(2, 6).text()), expected[2].second.alpha[4], 1e-4);
    // The tolerance is relative because of the rounding in the text, and the added 1e-6 keeps it
    // above zero when the expected value is zero.
    EXPECT_NEAR(std::stod(table->getItemText(1, 1).text()), fem.ConvertK(expected[1].second.krss[0], shown),
                1e-3 * std::fabs(fem.ConvertK(expected[1].second.krss[0], shown)) + 1e-6);
    // The second point lies one inch along x, which shows as 25.4 mm.
    EXPECT_NEAR(std::stod(table->getItemText(1, 7).text()), 25.4, 1e-6);

    // Another load step moves the curves.
    view->loadStepIndex.Set(0);
    view->OnQuantityTab(KsResolvedDialogBase::CODE_MAXIMUM);
    ZTools::ModelMaterials materials(model);
    CrackGrowthData copy = sif_test::CrystalFront(2);
    // Index 0 in the list is load step 1 here.
    const auto first = Resolved::MaxDirAlongFront(materials, copy, 0, 0, 1, 0);
    EXPECT_NEAR(view->maximumPlot->curves[0].points[0].second, fem.ConvertK(first[0].second.krss[4], shown), 1e-9);
}

// Saves once with the defaults, then checks how choices change the flags, and last that a
// cancelled file dialog leaves the list of calls alone.
TEST_F(MaxDirViewer, CreateFileHandsTheDefaultFlagsAndTheChoicesToTheWriter)
{
    KsResolvedMaxDirDialog* view = Open(sif_test::CrystalFront(2));
    // This mask includes the tab flag, which the delimiter choice further down replaces.
    EXPECT_EQ(view->ExportFlags(), 0x10FCAu);
    const std::string path = GuiTest::HomeDirectory() + "/maxdir.txt";
    // The answer has to be ready before the command is sent, since the file dialog is modal and
    // holds up `handle` until it closes.
    sif_test::AnswerFile(path);
    view->handle(view, FXSEL(SEL_COMMAND, KsResolvedDialogBase::ID_CREATE_FILE), nullptr);
    // Proves that the dialog really came up and took the answer.
    EXPECT_TRUE(GuiTest::ModalAnswered());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].fileName, path);
    EXPECT_EQ(calls[0].crackStep, 0);
    // The writer gets the load step number 2, not the list index 1.
    EXPECT_EQ(calls[0].loadStep, 2);
    EXPECT_EQ(calls[0].subStep, 0);
    EXPECT_EQ(calls[0].options, 0x10FCAu);

    // Spaces and the crack-front directions; the writer opens the file itself.
    view->delimiter.Set(1);
    view->checks[9].value.Set(true);
    view->reverseOrder.Set(true);
    // The space flag takes the place of the tab flag, so that bit is cleared first; the other two
    // choices only add bits.
    EXPECT_EQ(view->ExportFlags(), (0x10FCAu & ~std::uint32_t(Z3DCore::RS_TAB)) | Z3DCore::RS_SPACE |
                                       Z3DCore::RS_C_DIR | Z3DCore::RS_REVERSE);
    // The recording writer opens no file, so one found here could only have come from the dialog.
    EXPECT_FALSE(std::filesystem::exists(path));

    // Cancelled: nothing is called.
    GuiTest::AnswerModal([](FXWindow* modal) {
        modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    view->handle(view, FXSEL(SEL_COMMAND, KsResolvedDialogBase::ID_CREATE_FILE), nullptr);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // Still the one call from the first save.
    EXPECT_EQ(calls.size(), 1u);
}

// Empty data and no writer together: the viewer must open with no curves and a disabled load step
// list, and a save must end without a file.
TEST_F(MaxDirViewer, WithoutAWriterOrPointsNothingIsWrittenOrDrawn)
{
    CrackGrowthData data;
    KsResolvedMaxDirDialog* view = Open(data, false);
    EXPECT_EQ(view->allPlanesPlot->curves.Count(), 0);
    EXPECT_FALSE(view->loadStepList->isEnabled());
    const std::string path = GuiTest::HomeDirectory() + "/none.txt";
    sif_test::AnswerFile(path);
    view->handle(view, FXSEL(SEL_COMMAND, KsResolvedDialogBase::ID_CREATE_FILE), nullptr);
    // The file dialog is still shown without a writer; only the writing falls away.
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
