/*
 * Tests how MeshTools finds the element that holds a point, solves for natural coordinates and
 * builds its surface model. FindElement is held against slower or independent answers: a solve in
 * every element, the candidate list, or a second instance that has not yet packed its data. The
 * tests share one piece of state to watch, lastElem, which remembers the last containing element
 * and can answer the next query; where the order of candidates matters it is reset to -1 first.
 * Others remove nodes or elements from the tools after construction to see that stale search data
 * is not trusted.
 */
#include "transforms/MeshTools.h"
#include "transforms/tests/MeshFixtures.h"

#include "femodel/ElemClass.h"
#include "femodel/ElemFaces.h"
#include "femodel/SurfElemClass.h"
#include "records/tests/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <random>

using MeshFixtures::MeshBuilder;
using ZTools::ElemClass;
using ZTools::FemModel;
using ZTools::List;
using ZTools::MeshTools;
using ZTools::Trivex;

namespace {

// Elements that contain the point, found by solving in every element.
std::vector<int> ContainingElems(const MeshTools& tools, const Trivex& point)
{
    std::vector<int> found;
    // A plain walk over the elements, without tree or cache, so that its answer is independent of
    // the search under test.
    for (const auto& entry : tools.elems) {
        const ElemClass* elemClass = nullptr;
        List<Trivex> positions;
        if (!tools.ElemNodeCoords(entry.value, elemClass, positions))
            continue;
        const Trivex natural = tools.SolidNaturalCoords(*elemClass, positions, point);
        // The no-solution marker must be ruled out before the inside test, since it is no real
        // coordinate. The 1e-9 margin lets a point on a shared face count for both neighbours.
        if (!MeshTools::IsNoSolution(natural) && elemClass->IsInside(natural, 1e-9))
            found.push_back(entry.key);
    }
    return found;
}

// Two unit bricks side by side along x that share the face x = 1, as elements 1 and 2. Only the
// second brick's property varies, because the property filter and the shared face's place in the
// surface model depend on it.
FemModel TwoBricks(int secondProp)
{
    FemModel model;
    MeshBuilder builder(model);
    builder.AddHex(6, Trivex(0, 0, 0), Trivex(1, 1, 1), 1);
    builder.AddHex(6, Trivex(1, 0, 0), Trivex(2, 1, 1), secondProp);
    return model;
}

} // namespace

TEST(MeshToolsLocate, FindElementAgreesWithBruteForce)
{
    for (int type : {0, 1, 6, 7}) {
        SCOPED_TRACE(type);
        FemModel model;
        // Three by two by two cells of 0.5 span x 1..2.5, y -1..0 and z 0..1, the ranges the
        // random points are drawn from.
        MeshBuilder(model).AddBlock(type, 3, 2, 2, Trivex(1, -1, 0), 0.5);
        MeshTools tools(model);
        ASSERT_TRUE(tools.elemTree);
        std::mt19937 random(type + 1);
        std::uniform_real_distribution<double> x(1.0, 2.5), y(-1.0, 0.0), z(0.0, 1.0);
        for (int sample = 0; sample < 60; ++sample) {
            const Trivex point(x(random), y(random), z(random));
            SCOPED_TRACE(sample);
            int elemId = -1;
            const ElemClass* elemClass = nullptr;
            Trivex natural;
            double distance = -1;
            ASSERT_TRUE(tools.FindElement(point, elemId, elemClass, natural, distance));
            // Exactly zero, not merely small: that is how a containing element is told from a
            // nearest one.
            EXPECT_EQ(distance, 0.0);
            const std::vector<int> inside = ContainingElems(tools, point);
            // Membership is enough here, since a point on a shared boundary has several right
            // answers. Which of them is returned is the matter of the next test.
            EXPECT_NE(std::find(inside.begin(), inside.end(), elemId), inside.end());
            const ElemClass* reduced = nullptr;
            List<Trivex> positions;
            ASSERT_TRUE(tools.ElemNodeCoords(tools.elems.Get(elemId), reduced, positions));
            // Compares pointers: both calls must hand out the same class object for the element.
            EXPECT_EQ(reduced, elemClass);
            EXPECT_NEAR(MeshTools::InterpVector(*elemClass, natural, positions).Distance(point), 0.0, 1e-9);
        }
    }
}

// Points on the nodes, edges and faces that elements share lie on the
// boundary of every neighbour's node box, where the search passes over
// elements it need not solve in: the element found must be the first
// candidate that contains the point, as solving in every candidate finds it.
TEST(MeshToolsLocate, SharedBoundaryPointsFindTheFirstContainingCandidate)
{
    for (int type : {0, 1, 6, 7}) {
        SCOPED_TRACE(type);
        FemModel model;
        MeshBuilder(model).AddBlock(type, 2, 2, 2, Trivex(1, -1, 0), 0.5);
        MeshTools tools(model);
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; j <= 4; ++j)
                for (int k = 0; k <= 4; ++k) {
                    // Steps of 0.25 over cells of 0.5 make even indices fall on cell boundaries
                    // and odd ones in the middle. For example i = j = k = 2 is the block's centre,
                    // a corner of all eight cells.
                    const Trivex point = Trivex(1, -1, 0) + 0.25 * Trivex(i, j, k);
                    SCOPED_TRACE(testing::Message() << i << " " << j << " " << k);
                    List<int> ids;
                    List<const ElemClass*> classes;
                    List<Trivex> naturals;
                    List<double> distances;
                    ASSERT_TRUE(tools.SolidCandidates(point, ids, classes, naturals, distances, 0.0));
                    int first = -1;
                    // The candidates come in the order of the search, so the first one at distance
                    // zero is the expected answer.
                    for (int c = 0; c < ids.Count() && first < 0; ++c)
                        if (distances[c] == 0.0)
                            first = ids[c];
                    // Otherwise the element found for the previous point could answer from the
                    // cache, and it may contain this point without being the first candidate.
                    tools.lastElem = -1;
                    int elemId = -1;
                    const ElemClass* elemClass = nullptr;
                    Trivex natural;
                    double distance = -1;
                    ASSERT_TRUE(tools.FindElement(point, elemId, elemClass, natural, distance));
                    EXPECT_EQ(distance, 0.0);
                    EXPECT_EQ(elemId, first);
                    // Found as containing, not as the nearest.
                    EXPECT_EQ(tools.lastElem, elemId);
                }
    }
}

TEST(MeshToolsLocate, PointsOutsideGetTheNearestElementOrNothing)
{
    for (int type : {0, 7}) {
        SCOPED_TRACE(type);
        FemModel model;
        MeshBuilder(model).AddBlock(type, 2, 2, 2, Trivex(), 1.0);
        MeshTools tools(model);
        // The block spans 0..2 on each axis. The first three points lie 0.05, 0.1 and 0.3 outside
        // one face; the last is 10 away and must not be found.
        const struct {
            Trivex point;
            bool found;
            double distance;
            Trivex nearest;
        } cases[] = {
            {Trivex(0.7, 1.3, 2.05), true, 0.05, Trivex(0.7, 1.3, 2.0)},     // inside the grown boxes
            {Trivex(-0.1, 0.4, 0.6), true, 0.1, Trivex(0.0, 0.4, 0.6)},
            {Trivex(2.3, 1.5, 1.5), true, 0.3, Trivex(2.0, 1.5, 1.5)},       // beyond the boxes, within the cube
            {Trivex(12.0, 1.0, 1.0), false, 0.0, Trivex()},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.point.x << " " << c.point.y << " " << c.point.z);
            int elemId = -1;
            const ElemClass* elemClass = nullptr;
            Trivex natural;
            double distance = -1;
            for (bool exhaustive : {false, true}) {
                // Both search modes must agree on whether there is an answer; the -1 means no
                // property filter.
                ASSERT_EQ(tools.FindElement(c.point, elemId, elemClass, natural, distance, -1, exhaustive), c.found);
                if (!c.found)
                    continue;
                // For an outside point the natural coordinates come back clamped into the element,
                // so they can be interpolated like those of an inside point.
                EXPECT_TRUE(elemClass->IsInside(natural, 1e-12));
                const ElemClass* reduced = nullptr;
                List<Trivex> positions;
                tools.ElemNodeCoords(tools.elems.Get(elemId), reduced, positions);
                const Trivex clamped = MeshTools::InterpVector(*elemClass, natural, positions);
                // The reported distance is the one from the point to its clamped image, whether or
                // not that image is the nearest point of the block.
                EXPECT_NEAR(clamped.Distance(c.point), distance, 1e-12);
                if (type == 7) {
                    // Clamping into a brick is the closest point of the block.
                    EXPECT_NEAR(distance, c.distance, 1e-9);
                    EXPECT_NEAR(clamped.Distance(c.nearest), 0.0, 1e-9);
                } else {
                    // Clamping in a tetrahedron's natural coordinates only bounds it.
                    EXPECT_GE(distance, c.distance - 1e-9);
                    EXPECT_LE(distance, 2.0 * c.distance);
                }
                // A near hit must not be remembered, or the next query could take the element as
                // one that contains its point.
                EXPECT_EQ(tools.lastElem, -1);
            }
        }
        double distance = -1;
        // The limit allows for the tetrahedra, whose clamped distance may reach 2 × 0.3 = 0.6 for
        // this point; 0.61 is just above that, and 0.2 is below the true distance of 0.3.
        EXPECT_TRUE(tools.IsNearModel(Trivex(2.3, 1.5, 1.5), distance, 0.61, false));
        EXPECT_FALSE(tools.IsAwayFromModel(Trivex(2.3, 1.5, 1.5), distance, 0.61));
        EXPECT_TRUE(tools.IsAwayFromModel(Trivex(2.3, 1.5, 1.5), distance, 0.2));
        // The last call found nothing within its limit, and the distance then reads 0, so it says
        // nothing about how far away the point is.
        EXPECT_EQ(distance, 0.0);
    }
}

TEST(MeshToolsLocate, CacheAndPropertyFilter)
{
    FemModel model = TwoBricks(2);
    MeshTools tools(model);
    int elemId = -1;
    const ElemClass* elemClass = nullptr;
    Trivex natural;
    double distance = 0;
    ASSERT_TRUE(tools.FindElement(Trivex(0.5, 0.5, 0.5), elemId, elemClass, natural, distance));
    EXPECT_EQ(elemId, 1);
    EXPECT_EQ(tools.lastElem, 1);

    // A filter that excludes the cached element must not be answered from the cache.
    ASSERT_TRUE(tools.FindElement(Trivex(0.9, 0.5, 0.5), elemId, elemClass, natural, distance, 2));
    EXPECT_EQ(elemId, 2);
    EXPECT_NEAR(distance, 0.1, 1e-9);
    // An answer that does not contain the point leaves the cache empty, even though element 1 was
    // in it before.
    EXPECT_EQ(tools.lastElem, -1);
    ASSERT_TRUE(tools.FindElement(Trivex(1.5, 0.5, 0.5), elemId, elemClass, natural, distance, 2));
    EXPECT_EQ(elemId, 2);
    EXPECT_EQ(distance, 0.0);
    // No element has property 7, so the nearness of the others does not help.
    EXPECT_FALSE(tools.FindElement(Trivex(0.5, 0.5, 0.5), elemId, elemClass, natural, distance, 7));

    // A point inside an element is never answered with a neighbour's clamped point.
    for (const Trivex& point : {Trivex(1.0 - 1e-4, 0.5, 0.5), Trivex(1.0 + 1e-4, 0.5, 0.5)}) {
        ASSERT_TRUE(tools.FindElement(point, elemId, elemClass, natural, distance));
        EXPECT_EQ(distance, 0.0);
        EXPECT_EQ(elemId, point.x < 1.0 ? 1 : 2);
    }

    List<ZTools::Pair<int, double>> weights;
    // The weights belong to the eight corners of element 2 and must sum to one. Applied to the
    // corner positions they give the point back: in x, 0.75 × 1 + 0.25 × 2 = 1.25.
    ASSERT_TRUE(tools.ShapeWeightsAtPoint(Trivex(1.25, 0.5, 0.5), weights));
    ASSERT_EQ(weights.Count(), 8);
    double sum = 0, x = 0;
    for (const auto& weight : weights) {
        sum += weight.second;
        x += weight.second * tools.nodes.Get(weight.first).position.x;
    }
    EXPECT_NEAR(sum, 1.0, 1e-12);
    EXPECT_NEAR(x, 1.25, 1e-12);
    weights.Clear();
    // Weights are given only for a point within an element; 0.1 outside is refused.
    EXPECT_FALSE(tools.ShapeWeightsAtPoint(Trivex(2.1, 0.5, 0.5), weights));

    List<int> inBox;
    // The box lies wholly inside element 2 and touches none of its nodes, yet the element must be
    // listed.
    tools.ElemsInBox(inBox, Trivex(1.6, 0.2, 0.2), Trivex(1.7, 0.3, 0.3));
    EXPECT_EQ(inBox.Count(), 1);
}

TEST(MeshToolsLocate, CandidatesThatLeftTheModelAreSkipped)
{
    // The element tree still holds element 1 (or a node of it) after the model
    // lost it; the search must pass over that candidate to the next one.
    const struct {
        const char* name;
        bool removeElem1;
        bool removeNodeOf1;
        bool removeElem2;
        bool found;
    } cases[] = {
        {"element 1 gone", true, false, false, true},
        {"a node of element 1 gone", false, true, false, true},
        {"both elements gone", true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model = TwoBricks(1);
        MeshTools tools(model);
        // Without the tree the search would have no stale candidates, and the cases below would
        // prove nothing.
        ASSERT_TRUE(tools.elemTree);
        if (c.removeNodeOf1)
            for (int id : tools.elems.Get(1).nodes)
                if (tools.nodes.Get(id).position.x == 0.0) {
                    tools.nodes.Remove(id);
                    break;
                }
        if (c.removeElem1)
            tools.elems.Remove(1);
        if (c.removeElem2)
            tools.elems.Remove(2);
        int elemId = -1;
        const ElemClass* elemClass = nullptr;
        Trivex natural;
        double distance = -1;
        // The point lies in element 1, so once that is gone the best answer is element 2 with the
        // point clamped to x = 1, at a distance of 0.1. With both gone there is no answer.
        ASSERT_EQ(tools.FindElement(Trivex(0.9, 0.5, 0.5), elemId, elemClass, natural, distance), c.found);
        if (!c.found)
            continue;
        EXPECT_EQ(elemId, 2);
        EXPECT_NEAR(distance, 0.1, 1e-9);
    }
}

// Elements with empty or repeated nodes must be solved as the simpler shape they amount to, and
// FindElement and ElemNodeCoords must agree on that shape.
TEST(MeshToolsLocate, CollapsedElementsAreSolvedAsTheirReducedClass)
{
    FemModel model;
    MeshBuilder builder(model);
    builder.AddHex(7, Trivex(0, 0, 0), Trivex(1, 1, 1));
    MeshTools reference(model);
    // The element is copied, changed and added again under the same id, which puts the changed
    // version in place of the first.
    FemModel::Elem brick20 = model.elems.Get(1);
    brick20.nodes[12] = 0;   // an empty mid-side place
    model.AddElem(1, brick20);

    // An eight-node brick with n2 = n3 and n4 = n5 is a tetrahedron.
    const List<int> corners{model.nodes.Count() + 1, model.nodes.Count() + 2, model.nodes.Count() + 3,
                            model.nodes.Count() + 4};
    model.AddNode(corners[0], Trivex(3, 0, 0), 0);
    model.AddNode(corners[1], Trivex(4, 0, 0), 0);
    model.AddNode(corners[2], Trivex(3, 1, 0), 0);
    model.AddNode(corners[3], Trivex(3, 0, 1), 0);
    // The repeats leave four distinct corners: the third node stands twice in the lower face, and
    // the fourth fills the whole upper face.
    model.AddElem(2, 1, 6, List<int>{corners[0], corners[1], corners[2], corners[2], corners[3], corners[3], corners[3], corners[3]});
    MeshTools tools(model);

    const struct {
        int elem;
        int nodeCount;
        // The second point is inside the tetrahedron because its offsets from the corner (3, 0, 0)
        // add up to 0.2 + 0.2 + 0.3 = 0.7, which is below 1.
        Trivex point;
    } cases[] = {{1, 8, Trivex(0.3, 0.6, 0.2)}, {2, 4, Trivex(3.2, 0.2, 0.3)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elem);
        const ElemClass* elemClass = nullptr;
        List<Trivex> positions;
        List<int> nodeIds;
        ASSERT_TRUE(tools.ElemNodeCoords(tools.elems.Get(c.elem), elemClass, positions, nodeIds));
        // The missing mid-side node turns the 20-node brick into the 8-node one, and the collapsed
        // brick becomes a 4-node tetrahedron; nodeIds must shrink along with the class.
        EXPECT_EQ(elemClass->NodeCount(), c.nodeCount);
        EXPECT_EQ(nodeIds.Count(), c.nodeCount);
        int elemId = -1;
        const ElemClass* found = nullptr;
        Trivex natural;
        double distance = -1;
        ASSERT_TRUE(tools.FindElement(c.point, elemId, found, natural, distance));
        EXPECT_EQ(elemId, c.elem);
        EXPECT_EQ(found, elemClass);
        EXPECT_EQ(distance, 0.0);
        EXPECT_NEAR(MeshTools::InterpVector(*found, natural, positions).Distance(c.point), 0.0, 1e-9);
    }
}

TEST(MeshToolsSurface, SurfaceModelOfTwoBricks)
{
    for (int secondProp : {1, 2}) {
        SCOPED_TRACE(secondProp);
        const FemModel model = TwoBricks(secondProp);
        MeshTools tools(model);
        const FemModel& surface = *tools.surfaceModel;
        // Two bricks have 12 faces. With equal properties the shared face is interior and drops
        // out on both sides, leaving 10; with different properties it stays as a boundary between
        // them, once per brick.
        EXPECT_EQ(surface.elems.Count(), secondProp == 1 ? 10 : 12);
        for (const auto& entry : surface.elems) {
            // A surface element's id is ten times its solid element's id plus the face number, so
            // 23 is face 3 of element 2.
            const int elem = entry.key / 10;
            const int face = entry.key % 10;
            SCOPED_TRACE(entry.key);
            EXPECT_EQ(entry.value.type, 14);
            ASSERT_EQ(entry.value.nodes.Count(), 4);
            EXPECT_TRUE(elem == 1 || elem == 2);
            EXPECT_LT(face, 6);
            EXPECT_EQ(entry.value.propId, model.elems.Get(elem).propId);
            // The face's nodes are nodes of its element.
            for (int id : entry.value.nodes) {
                const List<int>& owners = model.elems.Get(elem).nodes;
                EXPECT_NE(std::find(owners.begin(), owners.end(), id), owners.end());
            }
        }
        // Two bricks of eight nodes share four, and all twelve lie on the surface.
        EXPECT_EQ(surface.nodes.Count(), 12);
        List<int> elemIds;
        ASSERT_TRUE(tools.SurfElemsOfNode(1, elemIds));
        // Node 1 is a corner where three outer faces of one brick meet.
        EXPECT_EQ(elemIds.Count(), 3);
        ASSERT_TRUE(tools.ElemsOfNode(2, elemIds));
        EXPECT_FALSE(tools.ElemsOfNode(999, elemIds));
        EXPECT_TRUE(tools.HasSurfNode(1));
        EXPECT_TRUE(tools.ElemNodes(1, elemIds));
        EXPECT_EQ(elemIds.Count(), 8);
        // Surface ids begin at 10 for element 1, so 5 cannot exist.
        EXPECT_FALSE(tools.SurfElemNodes(5, elemIds));
        // The smallest size is measured on the surface faces and the largest on the solids: a unit
        // square's diagonal is the root of 2, a unit cube's the root of 3.
        EXPECT_EQ(tools.minElemSize, std::sqrt(2.0));   // the faces' diagonals
        EXPECT_EQ(tools.maxElemSize, std::sqrt(3.0));
    }
}

TEST(MeshToolsSurface, PlanarMeshGivesLinesForFreeEdges)
{
    FemModel model;
    // Integer division makes a grid of three by two nodes: 1 to 3 at y = 0 and 4 to 6 at y = 1.
    for (int i = 0; i < 6; ++i)
        model.AddNode(i + 1, Trivex(i % 3, i / 3, 0), 0);
    model.AddElem(1, 1, 10, List<int>{1, 2, 5, 4});
    model.AddElem(2, 1, 10, List<int>{2, 3, 6, 5});
    MeshTools tools(model);
    // Two quadrilaterals have eight edges; the edge between nodes 2 and 5 is shared and drops out
    // twice, which leaves six.
    EXPECT_EQ(tools.surfaceModel->elems.Count(), 6);
    for (const auto& entry : tools.surfaceModel->elems)
        EXPECT_EQ(entry.value.type, 16);
}

// One bad node id in one element is enough to leave the whole model without a search tree, while
// the surface model is still built from what remains.
TEST(MeshToolsSurface, MissingNodeLeavesNoElementTree)
{
    FemModel model = TwoBricks(1);
    FemModel::Elem broken = model.elems.Get(2);
    // The changed node is a corner of brick 2 away from the shared face. Three of the ten outer
    // faces meet there, so seven are left.
    broken.nodes[5] = 777;
    model.AddElem(2, broken);
    LogCapture log;
    MeshTools tools(model);
    EXPECT_EQ(log.messages, std::vector<std::string>{"Invalid node ID 777"});
    EXPECT_FALSE(tools.elemTree);
    EXPECT_EQ(tools.surfaceModel->elems.Count(), 7);   // faces using the missing node are left out
    int elemId = -1;
    const ElemClass* elemClass = nullptr;
    Trivex natural;
    double distance = 0;
    // The point lies in brick 1, which is intact, but without the tree no element is found at all.
    EXPECT_FALSE(tools.FindElement(Trivex(0.5, 0.5, 0.5), elemId, elemClass, natural, distance));
}

TEST(MeshToolsSurface, EmptyModelAndTinyElementsKeepTheSizeBounds)
{
    // Braces are needed: with parentheses the line would declare a function instead of an object.
    MeshTools empty{FemModel()};
    // With nothing to measure, both sizes keep their starting values. The minimum starts huge and
    // the maximum at 0.01, so the minimum can even exceed the maximum.
    EXPECT_EQ(empty.minElemSize, 1e32);
    EXPECT_EQ(empty.maxElemSize, 0.01);
    FemModel model;
    MeshBuilder(model).AddHex(6, Trivex(), Trivex(0.001, 0.001, 0.001));
    MeshTools tiny(model);
    // The brick's diagonal is about 0.0017, which is below the starting value of 0.01, so the
    // maximum does not move.
    EXPECT_EQ(tiny.maxElemSize, 0.01);
}

TEST(MeshToolsLocate, SurfaceAndLineNaturalCoords)
{
    const MeshTools tools{FemModel()};
    const ZTools::SurfElemClass* tri3 = ZTools::Fem::SurfClassOfFaceNodeCount(3);
    const ZTools::SurfElemClass* quad8 = ZTools::Fem::SurfClassOfFaceNodeCount(8);
    // The legs have length 2, so a foot point's natural coordinates are half its x and y: (0.5,
    // 0.7) becomes (0.25, 0.35).
    const List<Trivex> triangle{Trivex(0, 0, 0), Trivex(2, 0, 0), Trivex(0, 2, 0)};
    const struct {
        Trivex point;
        Trivex natural;
    } triangleCases[] = {
        {Trivex(0.5, 0.7, 0.3), Trivex(0.25, 0.35, 0)},     // above the face: its foot point
        {Trivex(-0.01, 1.0, 0.0), Trivex(0, 0.5, 0)},       // u = -0.005 snaps to the edge
        {Trivex(2, 0, 0), Trivex(1, 0, 0)},                 // at a node
    };
    for (const auto& c : triangleCases) {
        SCOPED_TRACE(testing::Message() << c.point.x << " " << c.point.y << " " << c.point.z);
        const Trivex natural = tools.SurfNaturalCoords(*tri3, 12, triangle, c.point);
        EXPECT_NEAR(natural.Distance(c.natural), 0.0, 1e-6);
    }

    // A curved eight-node face: the natural point maps back onto the foot point.
    List<Trivex> curved;
    for (int n = 0; n < 8; ++n) {
        const ZTools::Vec2D at = quad8->NodeNaturalCoords(n);
        // The four mid-side nodes are raised by 0.2 above the corners, which curves the face and
        // makes the solve nonlinear.
        curved.Append(Trivex(at.x, at.y, n >= 4 ? 0.2 : 0.0));
    }
    // Going from known natural coordinates to a position and back gives an exact expected answer
    // without solving by hand.
    const Trivex onFace = quad8->Position(ZTools::Vec2D(0.3, -0.4), curved.begin());
    const Trivex natural = tools.SurfNaturalCoords(*quad8, 15, curved, onFace);
    EXPECT_NEAR(natural.x, 0.3, 1e-5);
    EXPECT_NEAR(natural.y, -0.4, 1e-5);

    // A three-node line bent in y.
    ZTools::SECLine3 line;
    // The third node is the middle one. At u = 0.5 the line's y is 0.5 × (1 - 0.25) = 0.375, which
    // gives the point queried next.
    const List<Trivex> bent{Trivex(-1, 0, 0), Trivex(1, 0, 0), Trivex(0, 0.5, 0)};
    const Trivex u = MeshTools::LineNaturalCoord(line, bent, Trivex(0.5, 0.375 + 0.0, 0));
    EXPECT_NEAR(u.x, 0.5, 1e-4);
    // At an end node the result is exact, whereas the point between nodes is only met within 1e-4.
    EXPECT_EQ(MeshTools::LineNaturalCoord(line, bent, Trivex(1, 0, 0)).x, 1.0);
}

TEST(MeshToolsLocate, SolidCandidatesOnASharedFace)
{
    const FemModel model = TwoBricks(1);
    const MeshTools tools(model);
    List<int> ids;
    List<const ElemClass*> classes;
    List<Trivex> naturals;
    List<double> distances;
    // The limit of zero admits only elements that contain the point; on the shared face x = 1 both
    // bricks do.
    ASSERT_TRUE(tools.SolidCandidates(Trivex(1.0, 0.5, 0.5), ids, classes, naturals, distances, 0.0));
    EXPECT_EQ(ids.Count(), 2);
    for (double distance : distances)
        EXPECT_EQ(distance, 0.0);

    // Inside one brick, within the other's grown box: the other only within the limit.
    for (double limit : {0.01, 0.2}) {
        SCOPED_TRACE(limit);
        // Cleared so that the count and the distances belong to this limit alone.
        ids.Clear();
        distances.Clear();
        ASSERT_TRUE(tools.SolidCandidates(Trivex(0.9, 0.5, 0.5), ids, classes, naturals, distances, limit));
        // Brick 2 is 0.1 away from the point, so the limit of 0.01 shuts it out and 0.2 lets it
        // in.
        EXPECT_EQ(ids.Count(), limit > 0.1 ? 2 : 1);
        // The order of the two candidates is left open, so brick 1 is looked up by its id; it
        // contains the point and must be at distance zero.
        EXPECT_EQ(ids[0] == 1 ? distances[0] : distances[1], 0.0);
    }
}

TEST(MeshToolsLocate, PointsWithoutACoordinateFindNothing)
{
    // A NaN probe made the box tree report every element, and the location
    // then returned one of them as found at a NaN distance.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The model passed in is a temporary that is gone after this line, so the queries have to work
    // from what the tools hold themselves.
    MeshTools tools(TwoBricks(1));
    for (const Trivex& p : {Trivex(nan, 0.5, 0.5), Trivex(0.5, nan, 0.5), Trivex(nan, nan, nan), Trivex(inf, 0.5, 0.5),
                            Trivex(0.5, 0.5, -inf)}) {
        SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
        for (bool exhaustive : {false, true}) {
            int elemId = -1;
            const ElemClass* elemClass = nullptr;
            Trivex natural;
            double distance = -1;
            EXPECT_FALSE(tools.FindElement(p, elemId, elemClass, natural, distance, -1, exhaustive));
            // A failed search must leave the id as it was, since a caller might read it
            // regardless.
            EXPECT_EQ(elemId, -1);
        }
        int elemId = -1;
        Trivex natural;
        EXPECT_FALSE(tools.ElemAtPoint(p, elemId, natural));
    }
}

TEST(MeshToolsLocate, PackedElementsGiveTheSameAnswers)
{
    // After enough locations the tools answer from packed element data; the
    // answers must be those the tables give, ties on shared faces, edges and
    // nodes included (the first containing candidate in the tree's order),
    // with property filters, near points outside and elements that lost a
    // node before the first location.
    for (int type : {0, 6, 7}) {
        SCOPED_TRACE(type);
        FemModel model;
        MeshBuilder builder(model);
        builder.AddBlock(type, 4, 3, 3, Trivex(1, -1, 0), 0.5);
        // A linear brick of property 2 adjoins the block at x = 3. It gives the filter below
        // something to find and mixes a second element class into the runs with other types.
        builder.AddHex(6, Trivex(3, -1, 0), Trivex(3.5, -0.5, 0.5), 2);
        std::vector<Trivex> points;
        for (int i = 0; i <= 10; ++i)
            for (int j = 0; j <= 6; ++j)
                for (int k = 0; k <= 6; k += 3)
                    points.push_back(Trivex(1, -1, 0) + 0.25 * Trivex(i, j, k));
        std::mt19937 random(type + 5);
        // The ranges reach 0.2 beyond the mesh on each side, so that near and failed searches are
        // compared as well.
        std::uniform_real_distribution<double> x(0.8, 3.7), y(-1.2, 0.7), z(-0.2, 1.7);
        for (int sample = 0; sample < 200; ++sample)
            points.push_back(Trivex(x(random), y(random), z(random)));

        // One element loses a corner node after the tools were built.
        const int lostNode = model.elems.Get(3).nodes[0];
        MeshTools packed(model);
        // Removed from the tools only; the model stays whole, and the comparison copies made from
        // it must drop the same node.
        packed.nodes.Remove(lostNode);
        // Locations far away never reach an element, yet count towards packing.
        for (int warm = 0; warm < 100; ++warm) {
            int elemId = -1;
            const ElemClass* elemClass = nullptr;
            Trivex natural;
            double distance = 0.0;
            packed.FindElement(Trivex(100, 100, 100), elemId, elemClass, natural, distance);
        }
        std::unique_ptr<MeshTools> tables;
        int tableUses = 0;
        // A wider tolerance after packing widens the boxes linear elements
        // are tried in: the data is packed again for it.
        for (double tolerance : {1e-7, 0.005, 0.02}) {
            for (const Trivex& point : points)
                for (int propFilter : {-1, 2}) {
                    SCOPED_TRACE(testing::Message() << point.x << " " << point.y << " " << point.z << " prop "
                                                    << propFilter << " tolerance " << tolerance);
                    packed.tolerance = tolerance;
                    // A fresh copy answers its first locations from the tables.
                    if (!tables || ++tableUses == 50 || tables->tolerance != tolerance) {
                        tables = std::make_unique<MeshTools>(model);
                        // The new copy must match the packed instance in its lost node and its
                        // tolerance before its first lookup, or the two would be answering
                        // different questions.
                        tables->nodes.Remove(lostNode);
                        tables->tolerance = tolerance;
                        tableUses = 0;
                    }
                    // Both caches are emptied so that ties are settled by the search order and not
                    // by the previous point's element.
                    tables->lastElem = -1;
                    packed.lastElem = -1;
                    int expectedId = -1, foundId = -1;
                    const ElemClass *expectedClass = nullptr, *foundClass = nullptr;
                    Trivex expectedNatural, foundNatural;
                    double expectedDistance = -1, foundDistance = -1;
                    const bool expected = tables->FindElement(point, expectedId, expectedClass, expectedNatural,
                                                              expectedDistance, propFilter);
                    const bool found =
                        packed.FindElement(point, foundId, foundClass, foundNatural, foundDistance, propFilter);
                    ASSERT_EQ(found, expected);
                    if (!found)
                        continue;
                    EXPECT_EQ(foundId, expectedId);
                    EXPECT_EQ(foundClass, expectedClass);
                    // Compared for equality, without a margin: packing may change the speed of a
                    // search but not a single digit of its result.
                    EXPECT_EQ(foundNatural.x, expectedNatural.x);
                    EXPECT_EQ(foundNatural.y, expectedNatural.y);
                    EXPECT_EQ(foundNatural.z, expectedNatural.z);
                    EXPECT_EQ(foundDistance, expectedDistance);
                }
        }

        // An element removed after packing is no longer found: the tables
        // answer again once they changed.
        int elemId = -1;
        const ElemClass* elemClass = nullptr;
        Trivex natural;
        double distance = -1;
        const Trivex inside(2.6, 0.3, 1.3);
        // The search must go through the packed data here, not through an element remembered from
        // the loop.
        packed.lastElem = -1;
        ASSERT_TRUE(packed.FindElement(inside, elemId, elemClass, natural, distance));
        // The point has to lie within the element, so that taking the element away really changes
        // the answer.
        ASSERT_EQ(distance, 0.0);
        const int removed = elemId;
        packed.elems.Remove(removed);
        // Built from the untouched model and given the same two removals, this copy supplies the
        // answer that the packed instance has to reach.
        MeshTools fresh(model);
        fresh.nodes.Remove(lostNode);
        fresh.elems.Remove(removed);
        int expectedId = -1;
        double expectedDistance = -1;
        const bool expected = fresh.FindElement(inside, expectedId, elemClass, natural, expectedDistance);
        packed.lastElem = -1;
        // Reset because a failed search leaves the id alone; the old value would then look like
        // the removed element being found again.
        elemId = -1;
        ASSERT_EQ(packed.FindElement(inside, elemId, elemClass, natural, distance), expected);
        EXPECT_NE(elemId, removed);
        // Whether a neighbour is near enough to answer is left to the fresh copy; only an answer
        // that exists is compared in detail.
        if (expected) {
            EXPECT_EQ(elemId, expectedId);
            EXPECT_EQ(distance, expectedDistance);
        }
    }
}
