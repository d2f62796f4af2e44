// The resolved SIF path viewer over a cubic crystal: the curves of a plane,
// of the maximum and of the crack plane along the path against the resolved
// SIF computation, the table's columns, and the flags a save hands over.
#include "gui/dialogs/sif/KsResolvedPathDialog.h"

#include "core/Z3DCore.h"
#include "fracture/drivers/ResolvedSifs.h"
#include "gui/dialogs/tests/sif/CrystalModel.h"
#include "gui/dialogs/tests/sif/SifDialogTesting.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/view/ViewMakers.h"
#include "transforms/ModelMaterials.h"

#include <cmath>
#include <string>
#include <vector>

using namespace FX;
using ZTools::CrackGrowthData;
using ZTools::FrontPoint;
using ZTools::SifPath;
using ZTools::String;
using ZTools::Trivex;
using ZTools::Units;
namespace Resolved = ZTools::ResolvedSifs;

namespace {

/// Three crack steps of one straight front each at y = step, x from 0 to
/// 10, an oblique crack frame and SIFs that grow with the step.
CrackGrowthData ResolvedPathSteps()
{
    // The values differ along the front and from step to step, so a curve that takes the wrong
    // point or step does not match.
    CrackGrowthData data;
    for (int s = 0; s < 3; ++s) {
        // The last argument is an index, so 4 makes room for five points, 0 to 4.
        data.EnsureStepFrontPoint(s, 0, 4);
        for (int i = 0; i < 5; ++i) {
            FrontPoint& point = data.steps[s].fronts[0].points[i];
            // Names the fields that are filled in below; the two have to be kept in step.
            point.presence = FrontPoint::HAS_NPOS | FrontPoint::HAS_COORD | FrontPoint::HAS_KS | FrontPoint::HAS_AXES;
            point.NPos = i / 4.0;
            point.Coord = Trivex(2.5 * i, s, 0);
            // At step 2 and point 4 this gives (40, 1, -1). All three modes take part, so the
            // shear on a plane does not come from K_I alone.
            point.Ks.Append(Trivex(30.0 + 5 * s, 5.0 - i, -3.0 + s));
            point.Axes[0] = Trivex(0, 1, 0);
            // A unit vector, since 0.36 + 0.64 = 1, at right angles to the first axis. The cross
            // product then gives (0.8, 0, -0.6), which completes a right-handed frame turned away
            // from the global axes.
            point.Axes[1] = Trivex(0.6, 0, 0.8);
            point.Axes[2] = point.Axes[0].Cross(point.Axes[1]);
        }
    }
    ZTools::LoadStepMap map;
    // One load step, to match the single Ks entry of each point.
    map.EnsureSteps(1);
    data.SetLoadStepMap(0, map);
    return data;
}

// What a test checks of one save: the load step, the material and the flags. The remaining
// arguments are dropped.
struct ResolvedPathCall {
    int loadStep, materialId;
    std::uint32_t options;
};

// Records the save instead of writing it. The dialog owns the writer, so the list belongs to the
// fixture.
class RecordingPathWriter : public KsResolvedPathWriteCallback {
public:
    explicit RecordingPathWriter(std::vector<ResolvedPathCall>& calls) : calls(calls) {}
    void Write(const String&, int loadStep, int frontMatId, const ZTools::SifPathParams&, const Units&,
               const Units&) override
    {
        // The flags are read from the inherited member, not from the arguments, so they must be
        // set before the call.
        calls.push_back({loadStep, frontMatId, options});
    }
    std::vector<ResolvedPathCall>& calls;
};

// Shared by the slip-system path viewer and its maximum-shear twin. Results are in inches and ksi,
// the display in mm and MPa, so that a missed conversion shows.
class ResolvedPathViewer : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // A fatal failure in the base SetUp returns only from there, so it has to be checked
        // before the window is used.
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
    KsResolvedPathDialog* Open()
    {
        // The parent window owns the dialog. The writer is moved into it and keeps a reference to
        // `calls`.
        viewer = new KsResolvedPathDialog(window, window, Z3DView::ViewState(), ResolvedPathSteps(), &model,
                                          ZTools::SifCompParams(), fem, shown, display,
                                          std::make_unique<RecordingPathWriter>(calls), LAYOUT_FILL_X | LAYOUT_FILL_Y);
        Show(900, 600);
        return viewer;
    }
    // Reads the titles from the table as it is now. Call it again after a choice of plane, because
    // that changes the columns.
    std::vector<std::string> Headers() const
    {
        std::vector<std::string> headers;
        for (int c = 0; c < viewer->outputTable->getNumColumns(); ++c)
            headers.emplace_back(viewer->outputTable->getColumnText(c).text());
        return headers;
    }

    ZTools::FemModel model;
    DisplayObject display;
    Units fem;
    Units shown;
    std::vector<ResolvedPathCall> calls;
    // The maximum-shear test puts its own dialog here too, which lets Headers read that table.
    KsResolvedPathDialog* viewer = nullptr;
};

// Takes one viewer through plane 0, the crack plane, plane 2 and the maximum. Each expected value
// is computed from the path's own entries, so the test does not depend on how the path was found.
TEST_F(ResolvedPathViewer, PlanesTheMaximumAndTheCrackPlaneAlongThePath)
{
    KsResolvedPathDialog* view = Open();
    const SifPath* path = view->pathPanel->Path();
    ASSERT_NE(path, nullptr);
    // The spacing check below needs two entries.
    ASSERT_GE(path->entries.Count(), 2);
    // The values below are copied: the path is computed again on every choice.
    ZTools::ModelMaterials materials(model);
    // Kept as a number, to check that the path computed later has the same length.
    const int n = path->entries.Count();

    // Plane 0 on the shear tab: three curves, converted, named by the directions.
    ASSERT_EQ(view->shearPlot->curves.Count(), 3);
    for (int i = 0; i < n; ++i) {
        const SifPath::SifEntry& entry = path->entries[i];
        // The vector holds one value for each of the plane's three slip directions, in the order
        // of the curves.
        const Trivex expected = Resolved::SlipSystemKs(Resolved::ShearValue, 0, Resolved::EitherSense,
                                                       entry.k_values[0], materials, entry.frame, entry.point, 0.0, 1);
        for (int d = 0; d < 3; ++d)
            EXPECT_NEAR(view->shearPlot->curves[d].points[i].second, fem.ConvertK(expected[d], shown), 1e-9);
    }
    EXPECT_STREQ(view->shearPlot->curves[1].name.CStr(), view->DirectionLabels()[1].CStr());

    // The crack plane on the ratio tab: its triple's ratio, unconverted, unnamed.
    view->slipPlane.Set(KsResolvedDialogBase::PLANE_PATH);
    view->OnQuantityTab(KsResolvedDialogBase::CODE_RATIO);
    // Every choice computes the path again.
    path = view->pathPanel->Path();
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->entries.Count(), n);
    ASSERT_EQ(view->ratioPlot->curves.Count(), 1);
    // Tracks the largest size so that a match of zeros with zeros cannot pass.
    double largest = 0.0;
    for (int i = 0; i < n; ++i) {
        const SifPath::SifEntry& entry = path->entries[i];
        const Trivex triple =
            Resolved::CrackPlaneResolved(entry.k_values[0], materials, entry.frame, entry.point, 0.0, 1);
        // The third value of the triple is the ratio. It has no unit, so it is compared
        // unconverted and more tightly.
        EXPECT_NEAR(view->ratioPlot->curves[0].points[i].second, triple.z, 1e-12);
        largest = std::max(largest, std::fabs(triple.z));
    }
    EXPECT_GT(largest, 0.0);
    EXPECT_TRUE(view->ratioPlot->curves[0].name.IsEmpty());
    view->OnQuantityTab(KsResolvedDialogBase::CODE_KRSS);
    // A copy, not a reference: it is still used after the plane choices below, and each of those
    // computes the path again.
    const SifPath::SifEntry first = path->entries[0];
    const Trivex step = path->entries[1].point - path->entries[0].point;
    // The first value of the same triple is the shear part, which does carry a unit.
    EXPECT_NEAR(view->shearPlot->curves[0].points[0].second,
                fem.ConvertK(Resolved::CrackPlaneResolved(first.k_values[0], materials, first.frame, first.point,
                                                          0.0, 1).x,
                             shown),
                1e-9);
    // Distances in the display units along the path.
    EXPECT_NEAR(view->shearPlot->curves[0].points[1].first - view->shearPlot->curves[0].points[0].first,
                fem.ConvertLength(step.Length(), shown), 1e-9);

    // Plane 2, then the maximum: one unnamed curve of the largest of twelve.
    view->slipPlane.Set(2);
    // Going back from the crack plane to a numbered plane brings back the three directions.
    EXPECT_EQ(view->shearPlot->curves.Count(), 3);
    view->slipPlane.Set(KsResolvedDialogBase::PLANE_MAX);
    ASSERT_EQ(view->shearPlot->curves.Count(), 1);
    // Starts below any real value, so the first plane always replaces it. The maximum is signed:
    // of -8 and 5 it is 5.
    double maximum = -1e300;
    // Four planes with three directions each make the twelve values.
    for (int p = 0; p < 4; ++p) {
        const Trivex values = Resolved::SlipSystemKs(Resolved::ShearValue, p, Resolved::EitherSense,
                                                     first.k_values[0], materials, first.frame, first.point, 0.0, 1);
        maximum = std::max({maximum, values.x, values.y, values.z});
    }
    EXPECT_NEAR(view->shearPlot->curves[0].points[0].second, fem.ConvertK(maximum, shown), 1e-9);
}

// Checks the table for the three kinds of plane choice, then saves with the crack plane chosen and
// spaces as the delimiter.
TEST_F(ResolvedPathViewer, TheTableStartsWithLengthAndASaveHandsTheFlags)
{
    KsResolvedPathDialog* view = Open();
    view->OnQuantityTab(KsResolvedDialogBase::CODE_TABLE);
    // The count fits one length, three quantities for three directions, and three coordinates: 1 +
    // 9 + 3. For the maximum the directions fall away, which leaves 1 + 3 + 3 = 7.
    ASSERT_EQ(view->outputTable->getNumColumns(), 13);
    EXPECT_EQ(Headers()[0], "Length");
    EXPECT_EQ(Headers()[1], "Krss(111)[01-1]");
    view->slipPlane.Set(KsResolvedDialogBase::PLANE_MAX);
    EXPECT_EQ(Headers(), (std::vector<std::string>{"Length", "Max_Krss", "Max_Krns", "Max_Krs/rn", "X", "Y", "Z"}));
    view->slipPlane.Set(KsResolvedDialogBase::PLANE_PATH);
    EXPECT_EQ(Headers()[1], "Path_Krss");

    view->delimiter.Set(1);
    const std::string path = GuiTest::HomeDirectory() + "/path.txt";
    // Prepared first, because the command does not return until the file dialog is closed.
    sif_test::AnswerFile(path);
    view->handle(view, FXSEL(SEL_COMMAND, KsResolvedDialogBase::ID_CREATE_FILE), nullptr);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    ASSERT_EQ(calls.size(), 1u);
    // The mask after the delimiter choice above, not the default one.
    EXPECT_EQ(calls[0].options, 0x37F9u);
    // The number of the only load step; numbers start at 1 although list indices start at 0.
    EXPECT_EQ(calls[0].loadStep, 1);
    EXPECT_EQ(calls[0].materialId, 1);
}

} // namespace

namespace {

// Same record as for the slip-system writer, kept as a type of its own so that the two lists
// cannot be mixed up.
struct MaxDirPathCall {
    int loadStep, materialId;
    std::uint32_t options;
};

// Needed beside the other recorder because the maximum-shear dialog takes a different callback
// type.
class RecordingMaxDirPathWriter : public KsResolvedPathMaxDirWriteCallback {
public:
    explicit RecordingMaxDirPathWriter(std::vector<MaxDirPathCall>& calls) : calls(calls) {}
    void Write(const String&, int loadStep, int frontMatId, const ZTools::SifPathParams&, const Units&,
               const Units&) override
    {
        // Again the flags come from the inherited member.
        calls.push_back({loadStep, frontMatId, options});
    }
    std::vector<MaxDirPathCall>& calls;
};

// Runs the twin dialog over the same steps: all planes first, then the maximum, the table and a
// save.
TEST_F(ResolvedPathViewer, TheMaximumShearTwinPlotsEveryPlaneAndTheirMaximumAlongThePath)
{
    // Separate from the fixture's list, so the end of the test can show that the other kind of
    // writer was not called.
    std::vector<MaxDirPathCall> maxCalls;
    auto* view = new KsResolvedPathMaxDirDialog(window, window, Z3DView::ViewState(), ResolvedPathSteps(), &model,
                                                ZTools::SifCompParams(), fem, shown, display,
                                                std::make_unique<RecordingMaxDirPathWriter>(maxCalls),
                                                LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // Headers and the fixture work through this pointer, so it must be set before they are used.
    viewer = view;
    Show(900, 600);
    EXPECT_EQ(view->currentCode, KsResolvedDialogBase::CODE_ALL_PLANES);
    const SifPath* path = view->pathPanel->Path();
    ASSERT_NE(path, nullptr);
    ZTools::ModelMaterials materials(model);
    ASSERT_EQ(view->allPlanesPlot->curves.Count(), 4);
    // The path pointer stays usable here because no choice is made between fetching it and this
    // loop.
    for (int i = 0; i < path->entries.Count(); ++i) {
        const SifPath::SifEntry& entry = path->entries[i];
        const Resolved::MaxDirResolved expected =
            Resolved::MaxDirAt(entry.k_values[0], materials, entry.frame, entry.point, 0.0, 1);
        // Only the four planes are compared; their maximum has its own tab.
        for (int p = 0; p < 4; ++p)
            EXPECT_NEAR(view->allPlanesPlot->curves[p].points[i].second, fem.ConvertK(expected.krss[p], shown), 1e-9);
    }
    view->OnQuantityTab(KsResolvedDialogBase::CODE_MAXIMUM);
    ASSERT_EQ(view->maximumPlot->curves.Count(), 1);
    EXPECT_STREQ(view->maximumPlot->curves[0].name.CStr(), "Max overall");
    view->OnQuantityTab(KsResolvedDialogBase::CODE_TABLE);
    // One length, four planes, their maximum and three coordinates. The angle column of the
    // single-front viewer is not among them.
    EXPECT_EQ(Headers(), (std::vector<std::string>{"Length", "Krss(111)", "Krss(1-1-1)", "Krss(-11-1)",
                                                   "Krss(-1-11)", "MaxKrss", "CoordX", "CoordY", "CoordZ"}));

    // Tabs and the default content.
    sif_test::AnswerFile(GuiTest::HomeDirectory() + "/maxpath.txt");
    view->handle(view, FXSEL(SEL_COMMAND, KsResolvedDialogBase::ID_CREATE_FILE), nullptr);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    ASSERT_EQ(maxCalls.size(), 1u);
    // The delimiter was not touched, so this is the mask of the defaults.
    EXPECT_EQ(maxCalls[0].options, 0x107DAu);
    EXPECT_TRUE(calls.empty());
}

} // namespace
