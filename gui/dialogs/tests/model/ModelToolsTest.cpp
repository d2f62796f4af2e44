/*
 * Drives the edge extraction, no-crack region and crystal orientation tools over a model of two
 * bricks with different materials. The fixture builds the model and its reconstructed geometry,
 * and the tests then set panel values or send the panels the same command messages that their
 * buttons send. Results are read from panel fields, node flags, drawn groups or a written file.
 * Where a command opens a modal dialog, its answer is registered first, because the command does
 * not return until the dialog closes.
 */
#include "gui/dialogs/model/CrystalOrient.h"
#include "gui/dialogs/model/EdgesWizard.h"
#include "gui/dialogs/model/NoCrackRegions.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/ToggleLists.h"

#include "gui/dialogs/tests/model/BrickModels.h"
#include "gui/dialogs/tests/model/ViewFixture.h"

#include "femodel/FemModel.h"
#include "gui/dialogs/analysis/GetNodeCoordClass.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewMakers.h"
#include "topology/GeomRecon.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace FX;
using ZTools::ApplyGeomRecon;
using ZTools::Dict;
using ZTools::FemModel;
using ZTools::GeomRecon;
using ZTools::List;
using ZTools::Pair;
using ZTools::String;
using ZTools::Trivex;

namespace {

// Gives each test a fresh model and the geometry reconstructed from it. Tests pass recon to the
// wizards, so it has to be complete before a test body starts.
class ModelToolsTest : public ModelTesting::ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the setup would go on without its window.
        if (HasFatalFailure())
            return;
        BrickModels::TwoBricks(model, 0.0);
        // The second material has to be set before the reconstruction, which then yields two
        // regions, one for each brick.
        model.elems.Get(2).propId = 2;
        ApplyGeomRecon(model, recon, false, true);
    }
    FemModel model;
    GeomRecon recon;
};

std::vector<std::string> ComboItems(FXComboBox* combo)
{
    std::vector<std::string> items;
    for (int i = 0; i < combo->getNumItems(); ++i)
        items.push_back(combo->getItemText(i).text());
    return items;
}

// Sends the button's own command to its target directly, without mouse events or a running event
// loop. The button must have a target.
void PressButton(FXButton* button)
{
    button->getTarget()->handle(button, FXSEL(SEL_COMMAND, button->getSelector()), nullptr);
}

/// Answers the next "Line End Points" dialog with the line from a to b.
void AnswerLine(const Trivex& a, const Trivex& b, double tolerance, bool& completeWhenEqual)
{
    // The handler runs later, when the dialog opens, so the points and the tolerance are captured
    // by copy. The flag is captured by reference to carry the answer back, so the caller's
    // variable must still exist then.
    GuiTest::AnswerModal([=, &completeWhenEqual](FXWindow* modal) {
        auto* box = dynamic_cast<Z3DDialogBox*>(modal);
        ASSERT_NE(box, nullptr);
        auto* panel = dynamic_cast<EnterLinePanel*>(box->Panel());
        ASSERT_NE(panel, nullptr);
        // Completeness is read before anything is typed, while both end points are still equal.
        completeWhenEqual = panel->IsComplete();
        for (int c = 0; c < 3; ++c) {
            panel->lineCoords.SetValue(0, c, a[c]);
            panel->lineCoords.SetValue(1, c, b[c]);
        }
        panel->lineTolerance.Set(tolerance);
        panel->lineExtent.Set(false);
        // An incomplete panel is cancelled, so the modal loop ends either way and a bad line shows
        // up as a failed check in the test instead of a hang.
        if (panel->IsComplete())
            PressButton(box->acceptButton);
        else
            PressButton(box->cancelButton);
    });
}

} // namespace

TEST_F(ModelToolsTest, EdgeDialogOpensWithTheDefaultsAndNumbersItsLines)
{
    Show();
    ExtractEdgesWizard wizard(window, String("Edge extraction"), Z3DView::ViewState(), recon);
    wizard.create(); // the line dialog is owned by the open dialog
    EXPECT_EQ(wizard.GetInt("kink_angle"), 150);
    EXPECT_FALSE(wizard.GetBool("do_planar_seed"));
    EXPECT_EQ(wizard.GetInt("planar_angle"), 179);
    EXPECT_EQ(wizard.GetInt("planar_facets"), 5);
    EdgesPanel* panel = wizard.panel;
    // The planar settings form one enable group that follows do_planar_seed, which starts off, so
    // the widgets start disabled and switch on with it.
    ASSERT_EQ(panel->enableGroups.Count(), 1);
    for (FXWindow* widget : panel->enableGroups[0]->widgets)
        EXPECT_FALSE(widget->isEnabled());
    panel->doPlanarSeed.Set(true);
    for (FXWindow* widget : panel->enableGroups[0]->widgets)
        EXPECT_TRUE(widget->isEnabled());

    // Each line takes two consecutive points, so three lines need six points but only three
    // extents and three tolerances. The count is set after the lists, when all the data it refers
    // to is in place.
    wizard.SetTrivexList(String("retain_lines"), List<Trivex>{Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(0, 1, 0),
                                                              Trivex(1, 1, 0), Trivex(0, 0, 1), Trivex(1, 0, 1)});
    wizard.SetBoolList(String("retain_infinite_extent"), List<bool>{false, false, false});
    wizard.SetDoubleList(String("retain_tolerance"), List<double>{0.01, 0.01, 0.01});
    wizard.SetInt(String("retain_number"), 3);
    EXPECT_EQ(ComboItems(panel->lineCombo), (std::vector<std::string>{"Line: 0", "Line: 1", "Line: 2"}));
    EXPECT_EQ(panel->currentLine.value, 0);

    // Deleting index 1 removes points 2 and 3, so the third line's start (0, 0, 1) moves down to
    // index 2 and four points remain. The labels keep their numbers, which leaves "Line: 0" and
    // "Line: 2", and the selection returns to the first entry.
    panel->currentLine.Set(1);
    panel->handle(nullptr, FXSEL(SEL_COMMAND, EdgesPanel::ID_DELETE_LINE), nullptr);
    EXPECT_EQ(ComboItems(panel->lineCombo), (std::vector<std::string>{"Line: 0", "Line: 2"}));
    EXPECT_EQ(panel->currentLine.value, 0);
    EXPECT_EQ(panel->retainLines.Count(), 4);
    EXPECT_EQ(panel->retainLines[2], Trivex(0, 0, 1));

    // Equal end points keep Accept off; a real line is taken as the next number.
    bool completeWhenEqual = true;
    // The answer must be waiting before the add command is sent, as the command opens the dialog
    // and blocks on it.
    AnswerLine(Trivex(2, 0, 0), Trivex(2, 1, 0), 0.01, completeWhenEqual);
    panel->handle(nullptr, FXSEL(SEL_COMMAND, EdgesPanel::ID_ADD_LINE), nullptr);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_FALSE(completeWhenEqual);
    // The new number is one above the highest in use, 2 + 1 = 3, and not the count of remaining
    // lines, which would repeat "Line: 2".
    EXPECT_EQ(ComboItems(panel->lineCombo), (std::vector<std::string>{"Line: 0", "Line: 2", "Line: 3"}));
    // currentLine is a position in the combo box, so the line labelled 3 is selected as index 2.
    EXPECT_EQ(panel->currentLine.value, 2);
    EXPECT_EQ(panel->retainTolerance.Count(), 3);
}

TEST_F(ModelToolsTest, LineMarksUseAStrictToleranceAndTheSegmentsExtent)
{
    ExtractEdgesWizard wizard(window, String("Edge extraction"), Z3DView::ViewState(), recon);
    EdgesPanel* panel = wizard.panel;
    // Along y = 0, z = 0 from x = 0 to 1: node (0, 0, 0) and (1, 0, 0) on it,
    // (2, 0, 0) beyond its end, (0, 1, 0) exactly one tolerance away.
    panel->retainLines = List<Trivex>{Trivex(0, 0, 0), Trivex(1, 0, 0)};
    panel->retainTolerance = List<double>{1.0};
    panel->retainInfiniteExtent = List<bool>{false};
    // Flags left by the reconstruction or by the wizard are dropped, so that the checks below see
    // this call's marks alone.
    panel->recon->node_flags.Clear();
    panel->MarkLineNodes(0, true);
    // A line mark is bit 2 of the node's flags. A node with no entry counts as unmarked, so the
    // lookup may return null.
    auto flagged = [&](int i, int j, int k) {
        const int* flags = panel->recon->node_flags.Find(BrickModels::NodeId(i, j, k));
        return flags && (*flags & 2) != 0;
    };
    EXPECT_TRUE(flagged(0, 0, 0));
    EXPECT_TRUE(flagged(1, 0, 0));
    EXPECT_FALSE(flagged(2, 0, 0));
    EXPECT_FALSE(flagged(0, 1, 0));
    EXPECT_FALSE(flagged(0, 0, 1));
    // With infinite extent only the distance to the whole line counts, and (2, 0, 0) lies on it at
    // distance 0.
    panel->retainInfiniteExtent[0] = true;
    panel->MarkLineNodes(0, true);
    EXPECT_TRUE(flagged(2, 0, 0));
    // Clearing goes by the line's current extent, which is still infinite, so the node beyond the
    // segment loses its mark as well.
    panel->MarkLineNodes(0, false);
    EXPECT_FALSE(flagged(0, 0, 0));
    EXPECT_FALSE(flagged(2, 0, 0));
}

TEST_F(ModelToolsTest, PrintCurvaturesWritesOneLineOfTwelveValuesPerPatch)
{
    ExtractEdgesWizard wizard(window, String("Edge extraction"), Z3DView::ViewState(), recon);
    const std::string path = GuiTest::HomeDirectory() + "/curvature.txt";
    ASSERT_TRUE(wizard.panel->WriteCurvatures(path.c_str()));
    std::ifstream in(path);
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<double> values;
        // Extraction stops at the first token that is not a number, so text in a line gives a
        // count below 12 and fails the check.
        for (double value; fields >> value;)
            values.push_back(value);
        EXPECT_EQ(values.size(), 12U) << line;
        ++lines;
    }
    EXPECT_EQ(lines, wizard.panel->recon->facet_patches.Count());
    EXPECT_GT(lines, 0);
    // The parent directories do not exist, so the file cannot be opened and the call reports
    // false.
    EXPECT_FALSE(wizard.panel->WriteCurvatures((GuiTest::HomeDirectory() + "/no/such/dir/curvature.txt").c_str()));

    // The button writes into the working directory and says when it cannot.
    Show();
    wizard.create();
    const std::filesystem::path before = std::filesystem::current_path();
    const std::filesystem::path blocked = std::filesystem::path(GuiTest::HomeDirectory()) / "blocked";
    // A directory takes the name the button writes to, so opening it as a file fails and the error
    // dialog appears.
    std::filesystem::create_directories(blocked / "curvature.txt");
    // The working directory belongs to the whole process. It is put back right after the command
    // and before the checks, so later tests do not run inside the blocked directory.
    std::filesystem::current_path(blocked);
    std::string caption;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        caption = static_cast<FXTopWindow*>(modal)->getTitle().text();
        modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    wizard.panel->handle(nullptr, FXSEL(SEL_COMMAND, EdgesPanel::ID_PRINT_CURVATURES), nullptr);
    std::filesystem::current_path(before);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "Print Curvatures");
}

TEST_F(ModelToolsTest, NoCrackRegionsListEveryRegionAndHandBackTheTickedOnes)
{
    Dict<int, int> noCrack;
    List<int> ids;
    // Negative region keys are left out of the expected list; the two that remain are the bricks.
    for (const auto& entry : recon.RegionIds())
        if (entry.key >= 0)
            ids.Append(entry.key);
    ASSERT_EQ(ids.Count(), 2);
    // A region is ticked because its key is present. The stored value is 0 and the second flag is
    // still expected to be true.
    noCrack.Set(ids[1], 0);
    NoCrackRegionWizard wizard(window, Z3DView::ViewState(), String("No Crack Regions"), recon, noCrack);
    RegionsPanel* panel = wizard.panel;
    std::vector<std::string> expected;
    std::vector<std::string> labels;
    for (int id : ids) {
        expected.push_back(" " + std::to_string(id));
        labels.push_back("Region " + std::to_string(id));
    }
    EXPECT_EQ(ComboItems(panel->regionCombo), expected);
    std::vector<std::string> shownLabels;
    for (int i = 0; i < panel->toggles->getNumItems(); ++i)
        shownLabels.push_back(panel->toggles->getItemText(i).text());
    EXPECT_EQ(shownLabels, labels);
    EXPECT_EQ(panel->displayedRegion.value, ids[0]);
    ASSERT_EQ(panel->noCrackFlags.Count(), 2);
    EXPECT_FALSE(panel->noCrackFlags[0]);
    EXPECT_TRUE(panel->noCrackFlags[1]);
    // Copies the panel's list into a standard vector, so that it can be compared and printed by
    // the test macros.
    auto ticked = [panel] {
        const List<int> list = panel->TickedRegions();
        return std::vector<int>(list.begin(), list.end());
    };
    EXPECT_EQ(ticked(), std::vector<int>{ids[1]});
    // Ticking the first region puts it ahead of the second in the result, so the list follows
    // region order and not the order of ticking.
    panel->noCrackFlags.SetAt(0, true);
    EXPECT_EQ(ticked(), (std::vector<int>{ids[0], ids[1]}));

    // Only the shown region's facets and the edges are drawn.
    panel->ShowRegion(ids[0]);
    const auto* display = dynamic_cast<DisplayObject*>(panel->display);
    ASSERT_NE(display, nullptr);
    const DisplayObject::Group* solid = display->FindGroup(String("solid"));
    ASSERT_NE(solid, nullptr);
    ASSERT_TRUE(solid->triangles);
    // Brick 1's five outer faces and the interface, two facets each, nine triangles a facet.
    EXPECT_EQ(solid->triangles->Count(), 6 * 2 * 9);
}

TEST_F(ModelToolsTest, NoRegionsGiveEmptyListsAndNothingTicked)
{
    // A reconstruction that was never filled has no regions, and the panel must still open with
    // its lists empty and of equal length.
    GeomRecon empty;
    NoCrackRegionWizard wizard(window, Z3DView::ViewState(), String("No Crack Regions"), empty, Dict<int, int>());
    EXPECT_EQ(wizard.panel->regionIds.Count(), 0);
    EXPECT_EQ(wizard.panel->noCrackFlags.Count(), 0);
    EXPECT_EQ(wizard.panel->TickedRegions().Count(), 0);
}

namespace {

// The smallest node lookup the orientation view needs: positions come straight from the model, and
// the surface queries report that nothing was found. It keeps a reference, so the model must
// outlive it.
class BrickLookup : public GetNodeCoordClass {
public:
    explicit BrickLookup(FemModel& model) : model(model) {}
    bool GetNodeCoord(int id, Trivex& position) override
    {
        const FemModel::Node* node = model.nodes.Find(id);
        if (node)
            position = node->position;
        // For an unknown id the position is left untouched, and false is the caller's only sign
        // not to use it.
        return node != nullptr;
    }
    bool GetNodeCoordAndNormal(int, Trivex&, Trivex&) override { return false; }
    bool ClosestSurfacePoint(const Trivex&, Trivex&, Trivex&) override { return false; }
    List<Pair<int, Trivex>> NodeCoordList() override { return List<Pair<int, Trivex>>(); }
    FemModel* GetModel() override { return &model; }
    FemModel& model;
};

} // namespace

TEST_F(ModelToolsTest, CrystalSizeStepsByTensAndTheSliderSpansTheRange)
{
    DisplayObject main;
    main.PushGroup(String("solid"));
    main.AddTriangle(Trivex(0, 0, 0), Trivex(2, 0, 0), Trivex(0, 2, 0));
    main.PopGroup();
    BrickLookup lookup(model);
    // The frame is a child of the window and the view a child of the frame. FOX deletes children
    // with their parent, so the test does not delete them.
    auto* frame = new FXVerticalFrame(window, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* view = new CrystalOrient(frame, Z3DView::ViewState(), main, &lookup);
    Show(900, 600);
    // The sizes are read only after the first paint; the test stops here if the view is not
    // painted within the limit.
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return view->paintedOnce; }, 5000));
    const double min = view->sizeMin, max = view->sizeMax, size = view->size;
    EXPECT_GT(max, 0.0);
    EXPECT_DOUBLE_EQ(min, 0.1 * max);
    EXPECT_DOUBLE_EQ(size, 0.5 * max);
    // Two steps up followed by two steps down must bring the size and both ends of the range back
    // to where they were.
    for (int id : {CrystalOrient::ID_LARGER, CrystalOrient::ID_LARGER, CrystalOrient::ID_SMALLER,
                   CrystalOrient::ID_SMALLER})
        view->handle(nullptr, FXSEL(SEL_COMMAND, id), nullptr);
    EXPECT_DOUBLE_EQ(view->sizeMin, min);
    EXPECT_DOUBLE_EQ(view->sizeMax, max);
    EXPECT_DOUBLE_EQ(view->size, size);

    // The slider position travels in the message's data pointer and runs to 100. Position 1 gives
    // 0.99 min + 0.01 max, which is 0.109 max because min is 0.1 max; position 100 gives max
    // itself.
    view->handle(view->slider, FXSEL(SEL_COMMAND, CrystalOrient::ID_FINE_ADJUST), reinterpret_cast<void*>(1));
    EXPECT_DOUBLE_EQ(view->size, 0.99 * min + 0.01 * max);
    view->handle(view->slider, FXSEL(SEL_COMMAND, CrystalOrient::ID_FINE_ADJUST), reinterpret_cast<void*>(100));
    EXPECT_DOUBLE_EQ(view->size, max);

    // The (111) disc at a node: 36 rim segments and three direction lines; an
    // unknown node takes the drawing away, and the model's own groups stay.
    view->anchor.Set(0);
    view->anchorNode.Set(BrickModels::NodeId(1, 0, 0));
    view->planes[0].Set(true);
    auto* display = dynamic_cast<DisplayObject*>(view->display);
    ASSERT_NE(display, nullptr);
    const DisplayObject::Group* plane = display->FindGroup(String("plane"));
    ASSERT_NE(plane, nullptr);
    ASSERT_TRUE(plane->vectors);
    EXPECT_EQ(plane->vectors->Count(), 39);
    ASSERT_TRUE(plane->texts);
    // The overlined 1 is the usual notation for -1. The direction (0, 1, -1) lies in the (111)
    // plane, as 0 + 1 - 1 = 0.
    EXPECT_EQ(std::string((*plane->texts)[0].text.CStr()), "$ 0 1 \\overline 1 $");
    // The bricks have no node 9999, so the lookup returns false and there is no place to draw the
    // disc.
    view->anchorNode.Set(9999);
    // The group is looked up again, since the redraw may have replaced it and the old pointer
    // cannot be relied on. A missing group, one without vectors and an empty one all count as no
    // drawing.
    plane = display->FindGroup(String("plane"));
    EXPECT_TRUE(!plane || !plane->vectors || plane->vectors->Count() == 0);
    EXPECT_NE(display->FindGroup(String("solid")), nullptr);
}
