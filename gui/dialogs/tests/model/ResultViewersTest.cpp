/*
 * Checks the mesh viewers and the surface data beneath them: which faces are extracted and
 * selected, how they are written and read, and what the response and traction viewers draw. Most
 * cases start from two bricks of different materials, which give ten exterior faces and one
 * interface. A displayer first builds the surface and then draws into named groups of a display
 * object, and the tests count the lines, texts and triangles in those groups. Viewer tests change
 * settings or send command messages and then inspect the redrawn groups, the camera or the colour
 * levels.
 */
#include "gui/dialogs/model/CFTViewDialog.h"
#include "gui/dialogs/model/RespViewDialog.h"

#include "gui/dialogs/tests/model/BrickModels.h"
#include "gui/dialogs/tests/model/ViewFixture.h"

#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "gui/framework/SmallBoxes.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewMakers.h"
#include "gui/view/ViewOptPanel.h"

#include "base/ExceptBase.h"
#include "base/FileIterator.h"

#include <gtest/gtest.h>

#include <sstream>

#include <string>
#include <vector>

using namespace FX;
using ZTools::FemModel;
using ZTools::FemResults;
using ZTools::List;
using ZTools::ResidElemTract;
using ZTools::ResultsId;
using ZTools::String;
using ZTools::Trivex;

namespace {

/// Two bricks of materials 1 and 2 sharing the face at x = 1.
void TwoMaterialBricks(FemModel& model)
{
    BrickModels::TwoBricks(model, 0.0);
    model.elems.Get(2).propId = 2;
}

/// The displayer over the model's own positions.
class PlainDisplayer : public MeshDisplayer {
public:
    // Adds only the node position, which the base class leaves to its users, so surface building
    // and drawing can be tested without a window or deformation.
    explicit PlainDisplayer(const FemModel& model) : MeshDisplayer(model) {}
    Trivex NodeCoord(int node) const override { return model.nodes.Get(node).position; }
};

// Adds up one kind of primitive over all groups of a display. The callers pass lambdas without
// captures, which convert to the plain function pointer, and count a group that has no such list
// as 0.
int CountOf(const DisplayObject& display, int (*count)(const DisplayObject::Group&))
{
    int total = 0;
    for (const auto& entry : display.groups)
        total += count(entry.value);
    return total;
}

int Vectors(const DisplayObject& display)
{
    return CountOf(display, [](const DisplayObject::Group& g) { return g.vectors ? g.vectors->Count() : 0; });
}

int Texts3D(const DisplayObject& display)
{
    return CountOf(display, [](const DisplayObject::Group& g) { return g.texts ? g.texts->Count() : 0; });
}

int Triangles(const DisplayObject& display)
{
    return CountOf(display, [](const DisplayObject::Group& g) { return g.triangles ? g.triangles->Count() : 0; });
}

} // namespace

TEST(MeshDisplayerColors, RegionHuesStepAboutSixtySixDegrees)
{
    // The hue advances by 1 / 2e = 0.18394 of a full turn per region, about 66.2 degrees. Region 0
    // starts at hue 0, which is red at a brightness of 0.95.
    const Z3DView::Color first = MeshDisplayer::RegionColor(0);
    EXPECT_FLOAT_EQ(first.red, 0.95F);
    EXPECT_FLOAT_EQ(first.green, 0.0F);
    EXPECT_FLOAT_EQ(first.blue, 0.0F);
    EXPECT_FLOAT_EQ(first.alpha, 1.0F);
    // h = 6 frac(1 / 2e) = 1.1036: sector 1, (0.95 (1 - 0.1036), 0.95, 0).
    const Z3DView::Color second = MeshDisplayer::RegionColor(1);
    // Worked out, 0.95 * 0.89636 = 0.85154, so the red part is compared with a tolerance while the
    // unblended parts are compared as floats.
    EXPECT_NEAR(second.red, 0.8515, 1e-4);
    EXPECT_FLOAT_EQ(second.green, 0.95F);
    EXPECT_FLOAT_EQ(second.blue, 0.0F);
}

TEST(CFTLegend, NumbersKeepTheirWidthsAndSwitchToExponentsOutside)
{
    // Between 0.005 and 2500 the values here stay in fixed notation, with fewer decimals as they
    // grow, while 0.0005 and 25000 in size switch to exponents. Zero is the exception among small
    // values and stays fixed. The fixed values from 12.5 up also carry a leading space.
    const std::vector<std::pair<double, std::string>> cases = {
        {0.0, "0.0000"},      {0.05, "0.050"},      {12.5, " 12.50"},    {123.5, " 123.5"},
        {25000, "2.500e+04"}, {-0.0005, "-5.000e-04"}, {0.005, "0.0050"}, {2500.0, " 2500.0"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(std::string(CFTViewDialog::LegendText(value).CStr()), text) << value;
}

TEST(SurfaceFacesOfTwoMaterials, ExteriorAndInterfaceFacesSelectByRegion)
{
    FemModel model;
    TwoMaterialBricks(model);
    PlainDisplayer displayer(model);
    displayer.BuildSurface();
    const SurfaceFaces& faces = *displayer.surface;
    // Two bricks have twelve faces, but the shared one is stored once: five exterior faces each
    // plus one interface make 11.
    ASSERT_EQ(faces.faces.Count(), 11);
    // The selector -1 means the exterior faces and -2 every face, interface included. A positive
    // value names a material, and one that the model lacks, such as 7, selects nothing.
    EXPECT_EQ(faces.Selection(-1).Count(), 10);
    EXPECT_EQ(faces.Selection(-2).Count(), 11);
    // Maps each material to the regions made of it. Here each material has one region, and the two
    // regions must differ.
    ASSERT_EQ(faces.regionMaterials.Count(), 2);
    const List<int>& first = faces.regionMaterials.Get(1);
    const List<int>& second = faces.regionMaterials.Get(2);
    ASSERT_EQ(first.Count(), 1);
    ASSERT_EQ(second.Count(), 1);
    EXPECT_NE(first[0], second[0]);
    // Material 1: its 5 exterior faces and the interface, each on its own side.
    const List<int> ofFirst = faces.Selection(1);
    EXPECT_EQ(ofFirst.Count(), 6);
    // The interface has a region on both sides, so the side is picked by material; for material 1
    // it must give the first region on all six faces.
    for (int f : ofFirst)
        EXPECT_EQ(faces.SideRegion(faces.faces[f], 1), first[0]);
    EXPECT_EQ(faces.Selection(7).Count(), 0);

    // Mesh lines of the exterior: the 20 edges of the two-brick box, each once,
    // and the white colour stack back where it was.
    const int depth = displayer.display->vectorColors.Count();
    displayer.meshColor.Set(1);
    displayer.DrawMesh(-1);
    // Ten faces with four edges each make 40, and each edge is shared by two faces, which leaves
    // 20. The four edges around the interface lie on the box's outside and are among them.
    EXPECT_EQ(Vectors(*displayer.display), 20);
    EXPECT_EQ(displayer.display->vectorColors.Count(), depth);
    displayer.DrawNodeIds(-1);
    // The box has 3 * 2 * 2 = 12 nodes, all on the surface, and each is labelled once although
    // several faces share it.
    EXPECT_EQ(Texts3D(*displayer.display), 12);
}

TEST(SurfaceFacesText, WrittenFacesReadBackAndADamagedFileChangesNothing)
{
    FemModel model;
    TwoMaterialBricks(model);
    PlainDisplayer displayer(model);
    displayer.BuildSurface();
    const SurfaceFaces& faces = *displayer.surface;
    std::ostringstream out;
    faces.Write(out);
    const std::string text = out.str();
    // The material table is its own section after the faces, headed by its entry count, here one
    // entry for each of the two materials.
    EXPECT_NE(text.find("\nRGNMAT 2\n"), std::string::npos) << text;

    // The quadrilaterals keep their fourth corner through the text.
    SurfaceFaces back;
    std::istringstream in(text);
    back.Read(in, "faces.txt");
    ASSERT_EQ(back.faces.Count(), faces.faces.Count());
    for (int f = 0; f < faces.faces.Count(); ++f) {
        const SurfaceFaces::Face& a = faces.faces[f];
        const SurfaceFaces::Face& b = back.faces[f];
        EXPECT_EQ(b.faceId, a.faceId);
        EXPECT_EQ(b.regionA, a.regionA);
        EXPECT_EQ(b.regionB, a.regionB);
        EXPECT_EQ(b.elementA, a.elementA);
        EXPECT_EQ(b.elementB, a.elementB);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(b.corners[c], a.corners[c]) << "face " << f << " corner " << c;
    }

    struct Damaged { const char* text; int line; };
    const Damaged damaged[] = {
        {"2\n1 0 -1 4 -1 1 2 3\n2 0 -1 4 -1 1 2\n", 3},  // a corner short
        {"2\n1 0 -1 4 -1 1 2 3\n", 2},                    // a face missing
        {"", 0},                                           // no count
    };
    for (const Damaged& d : damaged) {
        SCOPED_TRACE(d.text);
        std::istringstream bad(d.text);
        try {
            // The same object that already holds the 11 good faces is read into again, so the
            // count check after each failure shows that a failed read does not replace or empty
            // it.
            back.Read(bad, "faces.txt");
            // Reached only if the damaged text was accepted. An exception of another type is not
            // caught here and fails the test too.
            ADD_FAILURE() << "read";
        } catch (const ZTools::FileIterator::NumValuesExc& error) {
            EXPECT_EQ(error.lineNumber, d.line);
        }
        EXPECT_EQ(back.faces.Count(), faces.faces.Count());
    }
    // These texts have enough values but wrong ones: a corner that is not a number, a negative
    // count and a fractional count. They must raise an error as well and leave the faces alone.
    for (const char* text : {"1\n1 0 -1 4 -1 1 2 x\n", "-3\n", "1.5\n"}) {
        SCOPED_TRACE(text);
        std::istringstream bad(text);
        EXPECT_THROW(back.Read(bad, "faces.txt"), ZTools::ExceptBase);
        EXPECT_EQ(back.faces.Count(), faces.faces.Count());
    }
}

TEST(SurfaceFacesOfShells, ShellsGiveNoFaceAndNothingIsDrawn)
{
    FemModel model;
    // The bits of n give the corners of a unit square in the plane z = 0: node 1 is (1, 0), 2 is
    // (0, 1), 3 is (1, 1) and 4 is (0, 0).
    for (int n = 1; n <= 4; ++n)
        model.AddNode(n, Trivex(n & 1, (n >> 1) & 1, 0), 0);
    model.AddElem(1, 1, FemModel::ElemQuad4, List<int>{1, 2, 4, 3});
    PlainDisplayer displayer(model);
    displayer.BuildSurface();
    EXPECT_EQ(displayer.surface->faces.Count(), 0);
    // Drawing an empty surface must work for both the exterior and the all-faces selector and
    // simply add nothing.
    displayer.DrawMesh(-1);
    displayer.DrawSurface(-2);
    EXPECT_EQ(Vectors(*displayer.display) + Triangles(*displayer.display), 0);
}

namespace {

class ViewerTest : public ModelTesting::ViewFixture {};

/// Three load cases whose displacements at node 1 are (1, 0, 0), (0, 2, 0) and (0, 0, 3).
struct ResponseCase {
    FemModel model;
    FemResults results;
    explicit ResponseCase(int cases)
    {
        TwoMaterialBricks(model);
        // Load step 0 holds the initial conditions; the cases follow it.
        while (model.loadSteps.Count() < cases + 1)
            model.AddLoadStep();
        // The displacement type is registered before its values are added.
        results.AddType(ZTools::FemResultsDetail::Displacement, 0);
        const Trivex u[3] = {Trivex(1, 0, 0), Trivex(0, 2, 0), Trivex(0, 0, 3)};
        // The case number q is the load step in the result id and picks u[q - 1]. The second bound
        // keeps the index inside the three vectors, so further cases would have a load step but no
        // displacement.
        for (int q = 1; q <= cases && q <= 3; ++q)
            results.AddValue(1, 0, ZTools::FemResultsDetail::Displacement, u[q - 1], ResultsId{q, 1});
    }
};

std::vector<std::string> ListItems(FXListBox* list)
{
    std::vector<std::string> items;
    for (int i = 0; i < list->getNumItems(); ++i)
        items.push_back(list->getItemText(i).text());
    return items;
}

} // namespace

TEST_F(ViewerTest, ResponseViewerOffersEachLoadCaseAndTheirSum)
{
    ResponseCase three(3);
    auto* viewer = new RespViewDialog(window, Z3DView::ViewState(), three.model, &three.results);
    // The sum is offered as an extra entry after the cases. With a single case it would repeat
    // that case, and the list at the end of this test shows it left out.
    EXPECT_EQ(ListItems(viewer->loadCaseList), (std::vector<std::string>{"1", "2", "3", "Sum"}));
    Show(900, 500);
    ASSERT_TRUE(viewer->created);
    // Taken by value, because the model's own node is moved later and the checks after that still
    // need the original position.
    const Trivex x = three.model.nodes.Get(1).position;

    // Undeformed until asked, also with a factor.
    viewer->magnification.Set(100.0);
    EXPECT_EQ(viewer->NodeCoord(1), x);
    viewer->deformed.Set(true);
    EXPECT_EQ(viewer->NodeCoord(1), x + Trivex(100, 0, 0));
    // The list sends a zero-based index, while loadCase counts from 1: index 1 becomes case 2,
    // whose displacement (0, 2, 0) times 100 gives (0, 200, 0).
    viewer->handle(viewer->loadCaseList, FXSEL(SEL_COMMAND, RespViewDialog::ID_LOAD_CASE), reinterpret_cast<void*>(1));
    EXPECT_EQ(viewer->loadCase.value, 2);
    EXPECT_EQ(viewer->NodeCoord(1), x + Trivex(0, 200, 0));
    // Index 3 is the "Sum" entry, stored as 4, one past the last real case. The three
    // displacements add up to (1, 2, 3), and the factor applies to their sum.
    viewer->handle(viewer->loadCaseList, FXSEL(SEL_COMMAND, RespViewDialog::ID_LOAD_CASE), reinterpret_cast<void*>(3));
    EXPECT_EQ(viewer->loadCase.value, 4);
    EXPECT_EQ(viewer->NodeCoord(1), x + Trivex(100, 200, 300));
    // A node without a displacement stays where it is.
    EXPECT_EQ(viewer->NodeCoord(2), three.model.nodes.Get(2).position);

    // The viewer reads its own copies: the caller's model and results may go.
    three.results = FemResults();
    three.model.nodes.Get(1).position = Trivex(50, 50, 50);
    EXPECT_EQ(viewer->NodeCoord(1), x + Trivex(100, 200, 300));

    ResponseCase one(1);
    auto* single = new RespViewDialog(window, Z3DView::ViewState(), one.model, &one.results);
    EXPECT_EQ(ListItems(single->loadCaseList), std::vector<std::string>{"1"});
}

TEST_F(ViewerTest, TheDefaultResponseShowsSolidOutlineAndMeshButNoFaces)
{
    ResponseCase one(1);
    auto* viewer = new RespViewDialog(window, Z3DView::ViewState(), one.model, &one.results);
    Show(900, 500);
    // The reference is kept across setting changes, so the checks rely on the viewer redrawing
    // into the same display object.
    const DisplayObject& display = *viewer->display;
    const int solid = Triangles(display);
    EXPECT_GT(solid, 0);
    EXPECT_EQ(Vectors(display) > 20, true); // the outline and the 20 mesh edges

    // With the solid off no triangles are left, so those counted next come from the region colours
    // alone.
    viewer->originalSolid.Set(false);
    EXPECT_EQ(Triangles(display), 0);
    viewer->regionColors.Set(true);
    // The ten exterior faces, each one polygon split in two triangles, red on
    // the first material's side and yellow-green on the second's.
    EXPECT_EQ(Triangles(display), 20);
    // Each material has five exterior faces of two triangles, hence 10 of each colour. The first
    // region's green is 0 and the second's red is about 0.8515, so no triangle is counted twice.
    // Exact comparison works as 0.95 and 0 are unblended components.
    int red = 0;
    int yellowGreen = 0;
    for (const auto& entry : display.groups)
        if (entry.value.triangles)
            for (const DisplayObject::Triangle& triangle : *entry.value.triangles) {
                red += triangle.color.red == 0.95F && triangle.color.green == 0.0F;
                yellowGreen += triangle.color.green == 0.95F && triangle.color.blue == 0.0F;
            }
    EXPECT_EQ(red, 10);
    EXPECT_EQ(yellowGreen, 10);
}

TEST_F(ViewerTest, AModelWithoutSolidsOpensAnEmptyViewer)
{
    FemModel model;
    for (int n = 1; n <= 4; ++n)
        model.AddNode(n, Trivex(n & 1, (n >> 1) & 1, 0), 0);
    model.AddElem(1, 1, FemModel::ElemQuad4, List<int>{1, 2, 4, 3});
    // The results pointer may be null, and a shell-only model has no surface faces, yet the viewer
    // must still be created.
    auto* viewer = new RespViewDialog(window, Z3DView::ViewState(), model, nullptr);
    Show(900, 500);
    EXPECT_TRUE(viewer->created);
    EXPECT_EQ(Triangles(*viewer->display) + Vectors(*viewer->display), 0);
}

TEST_F(ViewerTest, CenterOnNodeNeedsTheDrawnIdAndKeepsTheViewDirection)
{
    ResponseCase one(1);
    auto* viewer = new CFTViewDialog(window, Z3DView::ViewState(), one.model);
    Show(900, 700);
    const Z3DView::Camera before = viewer->optPanel->GetCamera();

    // The node exists in the model, but node ids are not drawn yet, so the search finds nothing
    // and reports an error.
    viewer->nodeId.Set(BrickModels::NodeId(2, 1, 1));
    std::string caption;
    std::string message;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        caption = static_cast<FXTopWindow*>(modal)->getTitle().text();
        // The outer loop goes down through first children and the inner one across the siblings at
        // each level. That reaches the message label without knowing the dialog's layout.
        for (FXWindow* child = modal; child; child = child->getFirst())
            for (FXWindow* w = child; w; w = w->getNext())
                if (auto* label = dynamic_cast<FXLabel*>(w); label && std::string(label->getText().text()).find("node") != std::string::npos)
                    message = label->getText().text();
        modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    viewer->handle(viewer->centerButton, FXSEL(SEL_COMMAND, MeshViewerFrame::ID_CENTER_ON_NODE), nullptr);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "Node Error");
    EXPECT_EQ(message, "No surface node with id (113) found.");
    const Z3DView::Camera unchanged = viewer->optPanel->GetCamera();
    EXPECT_EQ(unchanged.eye, before.eye);
    EXPECT_EQ(unchanged.target, before.target);

    // Turning the ids on draws the labels that the search goes through, so the same command now
    // finds the node.
    viewer->nodeIds.Set(true);
    viewer->handle(viewer->centerButton, FXSEL(SEL_COMMAND, MeshViewerFrame::ID_CENTER_ON_NODE), nullptr);
    const Z3DView::Camera after = viewer->optPanel->GetCamera();
    const Trivex node = one.model.nodes.Get(BrickModels::NodeId(2, 1, 1)).position;
    EXPECT_EQ(after.target, node);
    // The eye has to move by the same offset as the target, which keeps both viewing direction and
    // distance. The small tolerance allows for rounding when the offset is added and subtracted
    // again.
    EXPECT_NEAR((after.eye - after.target).Distance(before.eye - before.target), 0.0, 1e-12);
    EXPECT_EQ(after.up, before.up);
}

TEST_F(ViewerTest, TractionBandsSpanTheShownRangeAndCustomLevelsStayTyped)
{
    ResponseCase one(1);
    auto* viewer = new CFTViewDialog(window, Z3DView::ViewState(), one.model);
    // An 8-node face whose mid-side tractions widen the range but are not banded.
    ResidElemTract face;
    face.flag = true;
    // The corners 0 to 3 carry z tractions 1, 2, 3 and 4, and the mid-side entries 4 to 7 all
    // carry 10. The maximum of 10 can therefore only come from the mid-side points.
    for (int k = 0; k < 8; ++k) {
        face.points.Append(Trivex(k % 4 == 1 || k % 4 == 2 ? 1 : 0, k % 4 >= 2 ? 1 : 0, 0));
        face.extraPoints.Append(Trivex(0, 0, k < 4 ? 1.0 + k : 10.0));
    }
    // A face whose flag is off must not count. If it did, its traction of size 100 would stretch
    // the range far beyond 10.
    ResidElemTract hidden = face;
    hidden.flag = false;
    hidden.extraPoints[0] = Trivex(0, 0, -100);
    viewer->SetData(List<ResidElemTract>{face, hidden}, String("m"), String("s"), 1, 1, 1.0, 1);
    Show(900, 700);
    EXPECT_DOUBLE_EQ(viewer->rangeMin, 1.0);
    EXPECT_DOUBLE_EQ(viewer->rangeMax, 10.0);
    // The range 1 to 10 is cut into ten bands of 0.9, so the lowest inner level is 1 + 0.9 = 1.9
    // and the highest is 10 - 0.9 = 9.1.
    EXPECT_DOUBLE_EQ(viewer->lower.value, 1.9);
    EXPECT_DOUBLE_EQ(viewer->upper.value, 9.1);

    viewer->customThresholds.Set(true);
    viewer->lower.Set(0.0);
    viewer->upper.Set(8.0);
    // Switching to the x component gives a new range, but typed levels must survive it while
    // custom thresholds are on.
    viewer->component.Set(0);
    EXPECT_DOUBLE_EQ(viewer->lower.value, 0.0);
    EXPECT_DOUBLE_EQ(viewer->upper.value, 8.0);
    // Turning custom thresholds off returns the levels to the range of the component now shown,
    // which replaces the typed 0 and 8.
    viewer->customThresholds.Set(false);
    // All x tractions are 0: one level everywhere, the legend from 0 to 0.
    EXPECT_DOUBLE_EQ(viewer->rangeMin, 0.0);
    EXPECT_DOUBLE_EQ(viewer->lower.value, 0.0);
    EXPECT_DOUBLE_EQ(viewer->upper.value, 0.0);
}

TEST_F(ViewerTest, EqualTractionsFallIntoTheTopBandWithOneLegendNumber)
{
    ResponseCase one(1);
    auto* viewer = new CFTViewDialog(window, Z3DView::ViewState(), one.model);
    ResidElemTract face;
    face.flag = true;
    for (int k = 0; k < 3; ++k) {
        face.points.Append(Trivex(k == 1 ? 1 : 0, k == 2 ? 1 : 0, 0));
        // The traction (3, 4, 0) has the magnitude 5 at all three corners, so the range has no
        // width and all levels coincide.
        face.extraPoints.Append(Trivex(3, 4, 0));
    }
    viewer->SetData(List<ResidElemTract>{face}, String(), String(), 1, 1, 1.0, 1);
    Show(900, 700);
    // The tenth and last colour belongs to the top band, where a value equal to every level has to
    // land.
    const Z3DView::Color top = CFTViewDialog::Palette()[9];
    int banded = 0;
    std::vector<std::string> legend;
    for (const auto& entry : viewer->display->groups) {
        if (entry.value.triangles)
            for (const DisplayObject::Triangle& triangle : *entry.value.triangles) {
                EXPECT_FLOAT_EQ(triangle.color.red, top.red);
                EXPECT_FLOAT_EQ(triangle.color.green, top.green);
                ++banded;
            }
        // The legend's numbers and title are kept in the groups' second text list, apart from the
        // labels in texts that belong to the model.
        if (entry.value.secondTexts)
            for (const DisplayObject::Text& text : *entry.value.secondTexts)
                legend.push_back(text.text.CStr());
    }
    // No level passes between the corners, so the triangle is drawn whole and not cut into bands.
    EXPECT_EQ(banded, 1);
    // The minimum, the nine levels and the maximum, all the magnitude 5, then the title.
    ASSERT_EQ(legend.size(), 12U);
    // The bound i + 1 < size leaves out the title at the end, and it cannot wrap around as size -
    // 1 would on an empty list.
    for (size_t i = 0; i + 1 < legend.size(); ++i)
        EXPECT_EQ(legend[i], " 5.000");
    EXPECT_EQ(legend.back(), "Traction magnitude");
}

TEST_F(ViewerTest, SurfaceBuildCarriesItsProgressOntoAnAttachedBar)
{
    Show();
    Z3DProgressDialog progress(window, "Reading", "Reading the model", false);
    progress.Show();
    // The extraction's percentages land on 5..90 of the bar.
    ReadUpdater updater(&progress);
    // The mapping is 5 + 0.85 * percent with the fraction dropped: 50 gives 47.5, shown as 47.
    const std::vector<std::pair<int, FXuint>> cases = {{0, 5}, {50, 47}, {100, 90}};
    for (const auto& [percent, shown] : cases) {
        updater.Update(percent);
        EXPECT_EQ(progress.progressBar->getProgress(), shown) << percent;
    }
    ReadUpdater detached(nullptr);
    detached.Update(50); // nothing to move, nothing to crash

    FemModel model;
    TwoMaterialBricks(model);
    PlainDisplayer displayer(model);
    displayer.progress = &progress;
    // The bar still stands at 90 from the updates above. Starting from 0 shows that the build
    // itself moved it.
    progress.SetProgress(0);
    displayer.BuildSurface();
    // The updater stops at 90, so reaching 100 means that the build also completed the steps after
    // the extraction.
    EXPECT_EQ(progress.progressBar->getProgress(), 100u);
    EXPECT_EQ(displayer.surface->faces.Count(), 11);
    progress.Hide();
}
