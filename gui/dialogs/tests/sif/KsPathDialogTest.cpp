// The SIF path viewer: its load steps over the path, the curves against the
// length along the path, the path drawn in its view, and the file the core
// writes through the callback.
#include "gui/dialogs/sif/KsPathDialog.h"

#include "base/ExceptBase.h"
#include "core/Z3DCore.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/ObsChoices.h"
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

namespace {

/// `steps` crack steps of one straight front each at y = step, x from 0 to
/// 10; with `sets` result sets per point, K_I of set r at step s is
/// (r + 1)(s + 1), K_II twice and K_III three times that.
CrackGrowthData KsPathSteps(int steps, int sets)
{
    CrackGrowthData data;
    for (int s = 0; s < steps; ++s) {
        // The last argument is the highest point index, not a count: 4 makes the five points that
        // the loop below fills.
        data.EnsureStepFrontPoint(s, 0, 4);
        for (int i = 0; i < 5; ++i) {
            FrontPoint& point = data.steps[s].fronts[0].points[i];
            point.presence = FrontPoint::HAS_NPOS | FrontPoint::HAS_COORD | FrontPoint::HAS_KS;
            point.NPos = i / 4.0;
            // The points lie at x = 0, 2.5, 5, 7.5 and 10, and neighbouring fronts are exactly 1
            // apart in y, so path lengths come out as whole numbers.
            point.Coord = Trivex(2.5 * i, s, 0);
            for (int r = 0; r < sets; ++r) {
                // For example, set 2 at step 3 gives k = 3 x 4 = 12, hence K = (12, 24, 36).
                const double k = (r + 1.0) * (s + 1.0);
                point.Ks.Append(Trivex(k, 2 * k, 3 * k));
            }
        }
    }
    ZTools::LoadStepMap map;
    // One load step per result set, so the viewer can offer each set as a load step of its own.
    map.EnsureSteps(sets);
    data.SetLoadStepMap(0, map);
    return data;
}

/// A writer that has a core write the path table, as the application's does.
class CorePathWriter : public KsPathWriteCallback {
public:
    explicit CorePathWriter(ZCore::Z3DCore& core) : core(core) {}
    void Write(const String& fileName, int loadStep, int loadSubstep, const ZTools::SifPathParams& pathParams,
               const ZTools::Units& femUnits, const ZTools::Units& displayUnits) override
    {
        // Counted before the core runs, so a refused write still shows up as a call.
        ++calls;
        lastLoadStep = loadStep;
        using Z3D = ZCore::Z3DCore;
        List<Z3D::WriteSifPathFlags> flags;
        // The delimiter is a character; anything other than a tab or a comma is written as a
        // space.
        flags.Append(delimiter == '\t' ? Z3D::PATH_TAB : delimiter == ',' ? Z3D::PATH_COMMA : Z3D::PATH_SPACE);
        // Pairs each switch inherited from the callback with the core's flag. A new switch needs a
        // row here, or the core would never hear of it.
        const struct {
            bool on;
            Z3D::WriteSifPathFlags flag;
        } bytes[] = {{a, Z3D::PATH_A},       {ki, Z3D::PATH_KI},         {kii, Z3D::PATH_KII},
                     {kiii, Z3D::PATH_KIII}, {j, Z3D::PATH_J},           {t, Z3D::PATH_T},
                     {temp, Z3D::PATH_TEMP}, {ncrd, Z3D::PATH_NCRD},     {crd, Z3D::PATH_CRD},
                     {axes, Z3D::PATH_AXES}, {darwin, Z3D::PATH_DARWIN}, {allNodes, Z3D::PATH_ALL_NODES}};
        for (const auto& byte : bytes)
            if (byte.on)
                flags.Append(byte.flag);
        // The write is started from a message handler, so an exception is turned into a test
        // failure here instead of unwinding through the toolkit's event loop.
        try {
            core.WriteSifPath(fileName, loadStep, loadSubstep, pathParams, flags, femUnits, displayUnits);
        } catch (const ZTools::ExceptBase& error) {
            ADD_FAILURE() << "the core refused: " << error.code;
        }
    }
    ZCore::Z3DCore& core;
    int calls = 0;
    int lastLoadStep = 0;
};

/// The number of line segments in the display group (0 for none).
int KsPathSegments(const DisplayObject& display, const char* name)
{
    // The group may be absent, or present without a vector list; both count as no segments.
    const DisplayObject::Group* group = display.FindGroup(String(name));
    return group && group->vectors ? group->vectors->Count() : 0;
}

// Opens the viewer on data that is also loaded into a real core, so that the curve on screen and
// the file on disk can be compared number by number.
class KsPathViewer : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        RegisterViewMakers();
        model.PushGroup("solid");
        // One diagonal is enough to give the model an extent. It spans x from 0 to 10 and y from 0
        // to 4, which takes in all the fronts these tests create.
        model.AddVector(Trivex(0, 0, 0), Trivex(10, 4, 0));
        model.PopGroup();
    }
    KsPathDialog* Open(const CrackGrowthData& data)
    {
        // The core writes from its own growth data, so it gets a copy of what the viewer shows;
        // otherwise the file and the curve would come from different sources.
        core.growthData = data.Clone();
        auto made = std::make_unique<CorePathWriter>(core);
        // The plain pointer is taken before ownership moves to the viewer. It is for looking only
        // and is valid just as long as the viewer keeps the writer.
        writer = made.get();
        viewer = new KsPathDialog(window, window, Z3DView::ViewState(), data, ZTools::SifCompParams(),
                                  ZTools::Units(), ZTools::Units(), model, std::move(made), 0,
                                  LAYOUT_FILL_X | LAYOUT_FILL_Y);
        Show(900, 600);
        return viewer;
    }
    std::vector<std::pair<double, double>> Curve(Z3DMXYPlot* plot)
    {
        std::vector<std::pair<double, double>> points;
        // A plot without curves gives an empty list, which is how the tests recognise that there
        // is no path. Only the first curve is read.
        if (plot->curves.Count() > 0)
            for (const auto& point : plot->curves[0].points)
                points.emplace_back(point.first, point.second);
        return points;
    }
    // Sends the command the button would send, so the viewer's own message map is part of the
    // test.
    void CreateFile() { viewer->handle(viewer, FXSEL(SEL_COMMAND, KsPathDialog::ID_CREATE_PATH_FILE), nullptr); }

    DisplayObject model;
    ZCore::Z3DCore core;
    CorePathWriter* writer = nullptr;
    KsPathDialog* viewer = nullptr;
};

// The texts are returned with their padding, so expected step entries carry their leading blanks,
// as in "  0".
std::vector<std::string> KsPathListItems(FXListBox* list)
{
    std::vector<std::string> items;
    for (int i = 0; i < list->getNumItems(); ++i)
        items.emplace_back(list->getItem(i).text());
    return items;
}

TEST_F(KsPathViewer, ThreeLoadStepsStartOnTheSumAlongTheWholePath)
{
    Open(KsPathSteps(4, 3));
    PathBase* panel = viewer->pathPanel;
    ASSERT_NE(panel, nullptr);
    // The start list leaves out the last step and the final list the first. The same position
    // therefore means different steps: index 2 is step 2 in the start list but step 3 in the final
    // list.
    EXPECT_EQ(KsPathListItems(panel->start_step_list), (std::vector<std::string>{"  0", "  1", "  2"}));
    EXPECT_EQ(KsPathListItems(panel->final_step_list), (std::vector<std::string>{"  1", "  2", "  3"}));
    EXPECT_EQ(panel->final_step_index.value, 2);
    EXPECT_FALSE(panel->start_front_list->isEnabled());
    EXPECT_FALSE(panel->final_front_list->isEnabled());
    ASSERT_NE(panel->Path(), nullptr);
    // One entry for each front crossed, steps 0 to 3.
    EXPECT_EQ(panel->Path()->entries.Count(), 4);
    EXPECT_EQ(panel->path_type.value, 0);

    // The sum follows the real load steps and is the initial choice, at index 3.
    EXPECT_EQ(KsPathListItems(viewer->loadStepList), (std::vector<std::string>{"1", "2", "3", "sum"}));
    EXPECT_EQ(viewer->loadStepIndex.value, 3);
    // The sum of 1, 2 and 3 times (s + 1) at x = s along the path.
    EXPECT_EQ(Curve(viewer->kiPlot), (std::vector<std::pair<double, double>>{{0, 6}, {1, 12}, {2, 18}, {3, 24}}));
    EXPECT_STREQ(viewer->kiPlot->settings.xLabel.CStr(), "$\\rm distance \\ along \\ path");
    viewer->loadStepIndex.Set(1);
    // Index 1 is load step 2, whose K_I is 2(s + 1): 2, 4, 6 and 8.
    EXPECT_EQ(Curve(viewer->kiPlot), (std::vector<std::pair<double, double>>{{0, 2}, {1, 4}, {2, 6}, {3, 8}}));
    viewer->OnQuantityTab(KsPathDialog::KIND_KIII);
    // K_III is three times K_I, so the last point at step 3 has 3 x 2 x 4 = 24.
    EXPECT_EQ(Curve(viewer->kiiiPlot).back(), (std::pair<double, double>{3, 24}));

    // The path and both end fronts are drawn; a later start step redraws them.
    auto* shown = static_cast<DisplayObject*>(viewer->display.get());
    // Four path points make 3 segments, and two end fronts of five points make 2 x 4 = 8.
    EXPECT_EQ(KsPathSegments(*shown, "path"), 3);
    EXPECT_EQ(KsPathSegments(*shown, "start_finish"), 8);
    panel->start_step_index.Set(2);
    // Start index 2 is step 2 and the final step is still 3, which leaves two fronts.
    EXPECT_EQ(panel->Path()->entries.Count(), 2);
    // The K_III tab was the one showing, so K_I is brought back before its curve is read.
    viewer->OnQuantityTab(KsPathDialog::KIND_KI);
    EXPECT_EQ(Curve(viewer->kiPlot).size(), 2u);
}

TEST_F(KsPathViewer, AStartPointCountsTheLengthAndTabsWriteTheCurve)
{
    Open(KsPathSteps(3, 1));
    PathBase* panel = viewer->pathPanel;
    panel->start_y.Set(-2.0);
    panel->start_x.Set(5.0);
    // The coordinates are entered first, so both are in place when the type switches to a given
    // start point. From (5, -2) the first front at y = 0 is 2 away, and the next two follow at 3
    // and 4.
    panel->start_type.Set(1);
    const auto curve = Curve(viewer->kiPlot);
    ASSERT_EQ(curve.size(), 3u);
    EXPECT_DOUBLE_EQ(curve[0].first, 2.0);
    EXPECT_DOUBLE_EQ(curve[2].first, 4.0);
    // With a single load step there is nothing to add up, so no "sum" entry appears and the list
    // is disabled.
    EXPECT_EQ(viewer->loadStepList->getNumItems(), 1);
    EXPECT_FALSE(viewer->loadStepList->isEnabled());

    viewer->delimiter.Set(1);
    const std::string path = GuiTest::HomeDirectory() + "/along.sif";
    // Runs later, inside the modal loop that CreateFile enters. The file panel keeps name and
    // directory apart, so the path is split before the accept command is sent.
    GuiTest::AnswerModal([path](FXWindow* modal) {
        auto* box = static_cast<Z3DDialogBox*>(modal);
        auto* browser = static_cast<Z3DFilePanel*>(box->Panel());
        browser->fileName.Set(String(std::filesystem::path(path).filename().c_str()));
        browser->path.Set(String(std::filesystem::path(path).parent_path().c_str()));
        box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
    CreateFile();
    ASSERT_TRUE(GuiTest::ModalAnswered());
    ASSERT_EQ(writer->calls, 1);
    EXPECT_EQ(writer->lastLoadStep, 1);
    EXPECT_EQ(writer->delimiter, '\t');

    std::ifstream in(path);
    ASSERT_TRUE(in.good());
    std::string line;
    std::getline(in, line);
    // Finding the text at position 0 makes this a prefix test, so further columns may follow
    // K_III.
    EXPECT_EQ(line.rfind("Length\tKI\tKII\tKIII", 0), 0u) << line;
    std::vector<std::pair<double, double>> written;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string length, ki;
        // Only lines that start with a number count as data; any other line is passed over. The
        // cast matters because isdigit is undefined for negative char values.
        if (std::getline(fields, length, '\t') && std::getline(fields, ki, '\t') && !length.empty() &&
            (std::isdigit(static_cast<unsigned char>(length[0])) || length[0] == '-'))
            written.emplace_back(std::stod(length), std::stod(ki));
    }
    ASSERT_EQ(written.size(), curve.size());
    for (size_t i = 0; i < curve.size(); ++i) {
        // The written values have been through text and lost digits, hence a tolerance instead of
        // equality.
        EXPECT_NEAR(written[i].first, curve[i].first, 1e-5);
        EXPECT_NEAR(written[i].second, curve[i].second, 1e-5);
    }
}

TEST_F(KsPathViewer, TheDarwinFormatProposesKvaAndCancelWritesNothing)
{
    Open(KsPathSteps(3, 1));
    viewer->darwinFormat.Set(true);
    std::string types;
    GuiTest::AnswerModal([&types](FXWindow* modal) {
        auto* box = static_cast<Z3DDialogBox*>(modal);
        // A checked cast: if the panel is of another kind, types stays empty and the search for
        // ".kva" below fails instead of reading a wrong object.
        auto* browser = dynamic_cast<Z3DFilePanel*>(box->Panel());
        if (browser && browser->fileTypeBox)
            for (int i = 0; i < browser->fileTypeBox->getNumItems(); ++i)
                types += std::string(browser->fileTypeBox->getItem(i).text()) + ";";
        box->handle(box->cancelButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    CreateFile();
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_NE(types.find(".kva"), std::string::npos) << types;
    EXPECT_EQ(types.find(".sif"), std::string::npos) << types;
    // The cancelled dialog must stop the process before the callback is reached.
    EXPECT_EQ(writer->calls, 0);
}

TEST_F(KsPathViewer, APlanePathShowsItsPlaneUntilTheStartFrontChanges)
{
    Open(KsPathSteps(3, 1));
    PathBase* panel = viewer->pathPanel;
    auto* shown = static_cast<DisplayObject*>(viewer->display.get());
    panel->path_type.Set(2);
    // Choosing the plane type alone defines no plane. Path() still returns an object, but one
    // without entries, and neither plane nor curve is drawn.
    EXPECT_EQ(panel->Path()->entries.Count(), 0);
    EXPECT_EQ(KsPathSegments(*shown, "plane"), 0);
    EXPECT_TRUE(Curve(viewer->kiPlot).empty());

    // Accepts the plane dialog with the values it proposes, so the counts below rest on its
    // default plane crossing all three fronts.
    GuiTest::AnswerModal([](FXWindow* modal) {
        auto* box = static_cast<Z3DDialogBox*>(modal);
        box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
    panel->handle(panel, FXSEL(SEL_COMMAND, PathBase::ID_DEFINE_PLANE), nullptr);
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(panel->Path()->entries.Count(), 3);
    // The plane is drawn as an outline of four segments, and the path through three fronts as two.
    EXPECT_EQ(KsPathSegments(*shown, "plane"), 4);
    EXPECT_EQ(KsPathSegments(*shown, "path"), 2);
    EXPECT_EQ(Curve(viewer->kiPlot).size(), 3u);

    // A plane belongs to the start front it was defined on. Setting the front discards it, and the
    // path goes with it until a plane is defined again.
    panel->start_front.Set(0);
    EXPECT_EQ(KsPathSegments(*shown, "plane"), 0);
    EXPECT_EQ(KsPathSegments(*shown, "path"), 0);
}

} // namespace
