/*
 * Builds small grids of bricks, tetrahedra and facets, crops them with CropModel and compares the
 * element ids left over with ids counted by hand or recomputed from node positions. A step goes in
 * through Crop, its dropped ids are read back from History, and Undo and Redo move steps between
 * the two stacks. RetainSets and ReadElemFile change the selection without adding a step, so two
 * tests push an empty step first to see the history survive.
 */
#include "base/tests/WarningCapture.h"
#include "core/crop/CropModel.h"
#include "core/crop/ElementSetCroppers.h"
#include "core/crop/PlaneCroppers.h"
#include "core/crop/RangeCropper.h"
#include "core/tests/crop/CropFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

using namespace ZCore;
using CropFixtures::GridModel;
using ZTools::FemModel;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

namespace {

// The set drops order and repeats, so size checks on the result count distinct ids.
std::set<int> Retained(const CropModel& crop)
{
    List<int> ids;
    crop.GetRetainedElems(ids);
    return std::set<int>(ids.begin(), ids.end());
}

std::set<int> ToSet(const List<int>& ids) { return std::set<int>(ids.begin(), ids.end()); }

struct BoxCase {
    const char* label;
    double lo[3];
    double hi[3];
    bool requireAllNodes;
};

} // namespace

TEST(CropModel, NewModelRetainsEverythingAndMeasuresTheBox)
{
    GridModel grid(4);
    grid.FillBricks();
    CropModel crop(&grid.model);
    EXPECT_EQ(Retained(crop).size(), 64u);
    EXPECT_EQ(crop.History().Count(), 0);
    EXPECT_EQ(crop.RedoStack().Count(), 0);
    EXPECT_EQ(crop.NodePositions().Count(), 125);
    // The box has side 4, so half of it is 2, and the tolerance is 1e-5 of that half size.
    EXPECT_DOUBLE_EQ(crop.HalfSize(), 2.0);
    EXPECT_DOUBLE_EQ(crop.Tolerance(), 2e-5);
    EXPECT_EQ(crop.Centre(), Trivex(2, 2, 2));
    EXPECT_EQ(crop.MaxCorner(), Trivex(4, 4, 4));

    // A crop model viewing the model measures the same box from the model's
    // own positions and keeps no table of them.
    CropModel viewing(grid.model, CropModel::Viewing());
    EXPECT_EQ(Retained(viewing).size(), 64u);
    EXPECT_EQ(viewing.NodePositions().Count(), 0);
    EXPECT_DOUBLE_EQ(viewing.Tolerance(), 2e-5);
    EXPECT_EQ(viewing.MinCorner(), Trivex(0, 0, 0));
    EXPECT_EQ(viewing.MaxCorner(), Trivex(4, 4, 4));

    CropModel empty(nullptr);
    EXPECT_EQ(empty.Model(), nullptr);
    EXPECT_DOUBLE_EQ(empty.Tolerance(), 0.0);
    empty.SetModel(nullptr);
    EXPECT_EQ(empty.Model(), nullptr);
    empty.SetModel(&grid.model);
    EXPECT_EQ(Retained(empty).size(), 64u);
}

// Each case's kept bricks are worked out from the corners and the box widened
// by the tolerance; bounds sit just inside and just outside the tolerance. On
// the larger grid the tables are walked in parts side by side: the dropped
// bricks are still recorded in the table's order.
TEST(CropModel, RangeCropKeepsTheBricksTheRuleAllows)
{
    // The boxes are fixed in absolute coordinates. The last case covers all 216 bricks at size 6,
    // but at size 28 it keeps only the 7³ = 343 bricks up to coordinate 7 out of 21952.
    for (const int n : {6, 28}) {
        SCOPED_TRACE(n);
        GridModel grid(n);
        grid.FillBricks();
        // Must follow the crop model's own formula, since the bounds below are offset by fractions
        // of it: 3e-5 at size 6, 1.4e-4 at size 28.
        const double t = 1e-5 * 0.5 * n;
        // With a lower bound of 1 + 0.5t the widened box starts at 1 − 0.5t, so nodes at x = 1
        // count as inside. With 1 + 2t it starts at 1 + t, and the bricks from x = 1 to 2 go. In
        // the touching case the nodes at 2 and 3 are in, so bricks 1, 2 and 3 along each axis
        // stay, 27 in all.
        const BoxCase cases[] = {
            {"all nodes in, bounds on grid lines", {1, 0, 2}, {4, 6, 5}, true},
            {"bounds within the tolerance", {1 + 0.5 * t, 0, 0}, {4 - 0.9 * t, 6, 6}, true},
            {"bound beyond the tolerance", {1 + 2 * t, 0, 0}, {4, 6, 6}, true},
            {"one node in keeps touching bricks", {2, 2, 2}, {3, 3, 3}, false},
            {"one node in, bound within the tolerance", {2 + 0.5 * t, 0, 0}, {2.5, 6, 6}, false},
            {"one node in, bound beyond the tolerance", {2 + 2 * t, 0, 0}, {2.5, 6, 6}, false},
            {"everything", {-1, -1, -1}, {7, 7, 7}, true},
        };
        // The same grid with its node ids far apart, so that the node rule
        // cannot keep its classes in an array by id.
        FemModel spread;
        constexpr int kSpread = 1000;
        for (const auto entry : grid.model.nodes)
            spread.AddNode(kSpread * entry.key, entry.value.position, 0);
        // Only the node ids are scaled. Element ids stay as they are, so the ids expected from the
        // grid also hold for the spread model.
        for (const auto entry : grid.model.elems) {
            List<int> nodes;
            for (int node : entry.value.nodes)
                nodes.Append(kSpread * node);
            spread.AddElem(entry.key, entry.value.propId, entry.value.type, nodes);
        }
        // A crop model on the model itself crops as one on its copy.
        enum Variant { OnCopy, Viewing, ViewingSpreadIds };
        for (const Variant variant : {OnCopy, Viewing, ViewingSpreadIds}) {
            const FemModel& model = variant == ViewingSpreadIds ? spread : grid.model;
            for (const BoxCase& c : cases) {
                SCOPED_TRACE(c.label);
                SCOPED_TRACE(variant == OnCopy ? "on a copy" : variant == Viewing ? "viewing the model" : "spread ids");
                std::unique_ptr<CropModel> held = variant == OnCopy
                                                      ? std::make_unique<CropModel>(&model)
                                                      : std::make_unique<CropModel>(model, CropModel::Viewing());
                CropModel& crop = *held;
                EXPECT_EQ(crop.Model() == &model, variant != OnCopy);
                const double xr[2] = {c.lo[0], c.hi[0]}, yr[2] = {c.lo[1], c.hi[1]}, zr[2] = {c.lo[2], c.hi[2]};
                RangeCropper cropper(true, xr, true, yr, true, zr);
                cropper.requireAllNodes = c.requireAllNodes;
                crop.Crop(cropper);

                // Works out the answer by brute force from the node positions, independently of
                // the cropper. The comparison with 8 holds because the grid contains only
                // eight-node bricks.
                std::set<int> expected;
                for (const auto entry : grid.model.elems) {
                    int inside = 0;
                    for (int node : entry.value.nodes) {
                        const Trivex p = grid.model.nodes.Get(node).position;
                        bool in = true;
                        for (int axis = 0; axis < 3; ++axis)
                            in = in && p[axis] >= c.lo[axis] - t && p[axis] <= c.hi[axis] + t;
                        inside += in ? 1 : 0;
                    }
                    if (c.requireAllNodes ? inside == 8 : inside > 0)
                        expected.insert(entry.key);
                }
                EXPECT_EQ(Retained(crop), expected);
                EXPECT_EQ(crop.MaxCorner(), Trivex(n, n, n));
                // Collected in the element table's order and compared as a vector, so the history
                // must list the ids in that order too. The assertion ends the test before
                // History()[0] could be read from an empty list.
                std::vector<int> dropped;
                for (const auto entry : model.elems)
                    if (!expected.contains(entry.key))
                        dropped.push_back(entry.key);
                ASSERT_EQ(crop.History().Count(), 1);
                EXPECT_EQ(std::vector<int>(crop.History()[0].begin(), crop.History()[0].end()), dropped);
            }
        }
    }
}

TEST(CropModel, NodeRulePassesOverPlanarElementsAndShortNodeLists)
{
    // Bricks 1 and 6 share the face y = 1, so neither is left alone when brick 2 goes. A lone
    // brick would be removed as dangling and hide what the node rule did.
    GridModel grid(2);
    grid.AddBrick(1, 0, 0, 0);
    grid.AddBrick(2, 1, 0, 0);
    grid.AddBrick(6, 0, 1, 0);
    const List<int> outerFace{grid.Node(2, 0, 0), grid.Node(2, 1, 0), grid.Node(2, 1, 1), grid.Node(2, 0, 1)};
    const List<int> innerTriangle{grid.Node(0, 0, 0), grid.Node(0, 1, 0), grid.Node(0, 1, 1)};
    grid.model.AddElem(3, 1, FemModel::ElemQuad4, outerFace);
    // Surface facets of three nodes: the rule reads only the nodes they have.
    grid.model.AddElem(4, 1, FemModel::ElemSurfTri3, List<int>{outerFace[0], outerFace[1], outerFace[2]});
    grid.model.AddElem(5, 1, FemModel::ElemSurfTri3, innerTriangle);
    CropModel crop(&grid.model);
    // Brick 2 reaches x = 2 and facet 4 lies there, so both go. Quad 3 lies at x = 2 as well but
    // stays, since the node rule leaves its element type alone.
    crop.Crop(CartPlaneCropper(true, true, 0, 1.5));
    EXPECT_EQ(Retained(crop), (std::set<int>{1, 3, 5, 6}));
    EXPECT_EQ(ToSet(crop.History()[0]), (std::set<int>{2, 4}));
}

TEST(CropModel, DanglingBricksGoAndTetrahedraStay)
{
    GridModel grid(8);
    grid.AddBrick(1, 0, 0, 0);
    grid.AddBrick(2, 1, 0, 0);
    // Touches brick 2 along its edge x = 2, y = 1 only.
    grid.AddBrick(3, 2, 1, 0);
    // A tetrahedron on the same edge.
    grid.AddTet(4, {{2, 1, 0}, {2, 1, 1}, {3, 1, 0}, {2, 0, 0}});
    // Far away, cut by the plane.
    grid.AddBrick(5, 7, 0, 0);
    grid.AddBrick(6, 7, 1, 0);
    ZTools::WarningCapture warnings;
    CropModel crop(&grid.model);
    crop.Crop(CartPlaneCropper(true, true, 0, 5.0));
    // Brick 3 lies below x = 5 and passes the plane; it goes because it shares only an edge with
    // brick 2, not a face. The history leaves it out, and two warnings report it, a heading and a
    // line of ids.
    EXPECT_EQ(Retained(crop), (std::set<int>{1, 2, 4}));
    EXPECT_EQ(ToSet(crop.History()[0]), (std::set<int>{5, 6}));
    EXPECT_EQ(warnings.Messages(), (std::vector<std::string>{
                                       "WARNING Removing dangling element(s) from local submodel:", "WARNING 3 "}));

    // Undo gives back what the plane dropped, not what the cleanup removed.
    EXPECT_TRUE(crop.Undo());
    EXPECT_EQ(Retained(crop), (std::set<int>{1, 2, 4, 5, 6}));
}

TEST(CropModel, InclusionOfAnotherMaterialIsDangling)
{
    GridModel grid(4);
    int id = 0;
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                grid.AddBrick(++id, i, j, k, i == 1 && j == 1 && k == 1 ? 2 : 1);
    grid.AddBrick(100, 3, 3, 3);
    CropModel crop(&grid.model);
    // Ids run from 1 with x fastest, so the brick at (1, 1, 1) has id 14. Its six neighbours have
    // material 1 and it has material 2, so none of its shared faces counts.
    const int centre = 1 + 1 + 3 * (1 + 3 * 1);
    // The plane reaches brick 100 alone. The cube of 27 ends at x = 3, so its centre is lost to
    // the dangling cleanup and 26 remain.
    crop.Crop(CartPlaneCropper(true, true, 0, 3.5));
    EXPECT_EQ(Retained(crop).size(), 26u);
    EXPECT_FALSE(crop.IsRetained(centre));
    EXPECT_FALSE(crop.IsRetained(100));

    // Elements of material 0 share faces with anything.
    grid.model.elems.Get(centre).propId = 0;
    CropModel unnumbered(&grid.model);
    unnumbered.Crop(CartPlaneCropper(true, true, 0, 3.5));
    EXPECT_TRUE(unnumbered.IsRetained(centre));
}

TEST(CropModel, StepsUndoAndRedo)
{
    GridModel grid(4);
    grid.FillBricks();
    CropModel crop(&grid.model);
    EXPECT_FALSE(crop.Undo());
    EXPECT_FALSE(crop.Redo());

    // A plane beyond the model drops nothing, but the step is pushed.
    crop.Crop(CartPlaneCropper(true, true, 0, 10.0));
    ASSERT_EQ(crop.History().Count(), 1);
    EXPECT_EQ(crop.History()[0].Count(), 0);
    EXPECT_TRUE(crop.Undo());
    EXPECT_EQ(crop.RedoStack().Count(), 1);
    EXPECT_EQ(Retained(crop).size(), 64u);

    // A new crop clears the redo stack. The first plane leaves 64 − 16 = 48 bricks; of those, 3 ×
    // 4 = 12 lie at y 3..4, so the second leaves 36.
    crop.Crop(CartPlaneCropper(true, true, 0, 3.0)); // drops the 16 bricks at x 3..4
    crop.Crop(CartPlaneCropper(true, true, 1, 3.0)); // then 12 more at y 3..4
    EXPECT_EQ(crop.RedoStack().Count(), 0);
    ASSERT_EQ(crop.History().Count(), 2);
    EXPECT_EQ(crop.History()[1].Count(), 12);
    EXPECT_TRUE(crop.Undo());
    EXPECT_EQ(Retained(crop).size(), 48u);
    EXPECT_TRUE(crop.Redo());
    EXPECT_EQ(Retained(crop).size(), 36u);
    EXPECT_TRUE(crop.Undo());
    // This z step replaces the undone y step. It also leaves 36 bricks, so the count cannot tell
    // them apart; the failing Redo shows that the y step is gone.
    crop.Crop(CartPlaneCropper(true, true, 2, 3.0));
    EXPECT_FALSE(crop.Redo());
    ASSERT_EQ(crop.History().Count(), 2);
    EXPECT_EQ(crop.History()[1].Count(), 12); // only the second step's own drops
    EXPECT_EQ(Retained(crop).size(), 36u);

    crop.Reset();
    EXPECT_EQ(crop.History().Count(), 0);
    EXPECT_EQ(Retained(crop).size(), 64u);
}

TEST(CropModel, ElementSetSteps)
{
    GridModel grid(3);
    grid.FillBricks();
    grid.model.AddElem(50, 1, FemModel::ElemQuad4,
                       List<int>{grid.Node(0, 0, 0), grid.Node(1, 0, 0), grid.Node(1, 1, 0), grid.Node(0, 1, 0)});
    CropModel crop(&grid.model);
    // The ids listed in this cropper are the ones to drop. The node rule would pass over quad 50,
    // but a step by element set removes it like a brick: 28 − 2 = 26.
    EBECropper picked(true, true);
    picked.elements.Set(50, 0);
    picked.elements.Set(27, 0);
    crop.Crop(picked);
    EXPECT_FALSE(crop.IsRetained(50));
    EXPECT_FALSE(crop.IsRetained(27));
    EXPECT_EQ(Retained(crop).size(), 26u);

    // An empty material list keeps nothing.
    crop.Crop(ByMaterialCropper(List<int>(), grid.model));
    EXPECT_TRUE(Retained(crop).empty());
    EXPECT_EQ(crop.History()[1].Count(), 26);
}

TEST(CropModel, RetainSetsIgnoresCaseAndKeepsTheStacks)
{
    GridModel grid(3);
    grid.FillBricks();
    auto& local = grid.model.AddElemSet(1, "local");
    for (int id = 1; id <= 9; ++id) // the bottom layer
        local.AddMember(id);
    local.AddMember(999); // no such element
    grid.model.AddElemSet(2, "other").AddMember(27);
    CropModel crop(&grid.model);
    crop.Crop(CartPlaneCropper(true, true, 0, 10.0));
    crop.RetainSets(List<String>{"LOCAL"});
    std::set<int> bottom;
    for (int id = 1; id <= 9; ++id)
        bottom.insert(id);
    EXPECT_EQ(Retained(crop), bottom);
    EXPECT_EQ(crop.History().Count(), 1);
}

TEST(ElemSelectionFile, WritesRuns)
{
    struct Case {
        std::vector<int> ids;
        const char* text;
    };
    // Ids come out in ascending order: 9 is added last but written first. The run ending at
    // 2147483647 reaches the largest int, where stepping to a following id would overflow.
    const Case cases[] = {
        {{1, 2, 3, 5, 7, 8}, "1-3\n5\n7-8\n"},
        {{}, ""},
        {{6}, "6\n"},
        {{4, 5}, "4-5\n"},
        {{2147483646, 2147483647, 9}, "9\n2147483646-2147483647\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GridModel grid(1);
        // Tetrahedra serve here because the dangling cleanup leaves them alone, while single
        // bricks would be removed.
        for (int id : c.ids)
            grid.AddTet(id, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
        grid.AddTet(1000, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
        CropModel crop(&grid.model);
        EBECropper extra(true, true);
        extra.elements.Set(1000, 0);
        crop.Crop(extra);
        std::ostringstream out;
        EXPECT_TRUE(crop.WriteElemFile(out));
        EXPECT_EQ(out.str(), c.text);

        // Read back into a fresh selection: the same set.
        CropModel other(&grid.model);
        // The fresh model starts with element 1000 retained, so reading must replace the
        // selection, not add to it. An empty file therefore leaves nothing retained.
        std::istringstream in(out.str());
        other.ReadElemFile(in);
        EXPECT_EQ(Retained(other), Retained(crop));
    }
}

TEST(ElemSelectionFile, ReadsIdsAndRanges)
{
    GridModel grid(1);
    for (int id = 1; id <= 20; ++id)
        grid.AddTet(id, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    grid.AddTet(2000000000, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    struct Case {
        const char* text;
        std::set<int> retained;
        int warnings;
    };
    // Text after an id is ignored. Ranges are cut to ids that exist, so 18-25 gives 18 to 20, and
    // a reversed range gives nothing, without a warning. A missing start is open downwards, so -2
    // gives 1 and 2, but a missing end, as in 4-, is reported and skipped. Numbers too large for
    // an int match nothing here and do not warn.
    const Case cases[] = {
        {"10-12\r\n15 more words\n", {10, 11, 12, 15}, 0},
        {"12-10\n", {}, 0},
        {"18-25\n40\n\n\t 3 \n", {3, 18, 19, 20}, 0},
        {"-2\n", {1, 2}, 0},
        {"1-2000000000\n", {}, 0}, // filled in below: every element
        {"+7\n", {7}, 0},
        {"abc\n5\nx-3\n4-\n", {5}, 3},
        {"99999999999-99999999999\n2-2\n", {2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::set<int> expected = c.retained;
        if (std::string(c.text) == "1-2000000000\n")
            for (const auto entry : grid.model.elems)
                expected.insert(entry.key);
        ZTools::WarningCapture warnings;
        CropModel crop(&grid.model);
        crop.Crop(CartPlaneCropper(true, true, 0, 10.0));
        std::istringstream in(c.text);
        crop.ReadElemFile(in, "sel.txt");
        EXPECT_EQ(Retained(crop), expected);
        EXPECT_EQ(static_cast<int>(warnings.Messages().size()), c.warnings);
        EXPECT_EQ(crop.History().Count(), 1);
    }

    ZTools::WarningCapture warnings;
    CropModel crop(&grid.model);
    // The warning carries the name given to ReadElemFile, a line number counted from 1 and the
    // rejected text in quotes.
    std::istringstream in("7\nnonsense here\n");
    crop.ReadElemFile(in, "sel.txt");
    EXPECT_EQ(warnings.Messages(),
              (std::vector<std::string>{
                  "WARNING sel.txt line 2: \"nonsense here\" is neither an element id nor an id range; line skipped"}));
}
