/*
 * Checks the mesh queries of FemModelTools on models built in code: exterior sizes, edge and face
 * records, closest points and natural coordinates. Expected values come from hand-worked block
 * dimensions, from a plain walk over the element faces that rebuilds the expected table order, or
 * from dense sampling of a curve or face. Some tests build a FemModel and put a tools object on
 * it; the closest-point tests fill an EdgeInfo or FaceInfo by hand and need no model. Random
 * points come from generators with fixed seeds, and the trace names the sample, so a failure can
 * be repeated.
 */
#include "transforms/FemModelTools.h"
#include "transforms/tests/MeshFixtures.h"

#include "base/ExceptBase.h"
#include "femodel/ElemFaces.h"
#include "femodel/SurfElemClass.h"
#include "records/tests/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using MeshFixtures::MeshBuilder;
using ZTools::Dict;
using ZTools::FemModel;
using ZTools::FemModelTools;
using ZTools::Trivex;
using ZTools::Vec2D;

namespace {

using EdgeId = FemModelTools::EdgeId;

// Two hexahedra side by side along x: [0, 1] and [1, 3], both 4 × 4 in y and z.
FemModel TwoUnequalHexes(int type)
{
    FemModel model;
    MeshBuilder builder(model);
    builder.AddHex(type, Trivex(0, 0, 0), Trivex(1, 4, 4));
    // The two bricks have to share their nodes at x = 1; the tests below count on that face being
    // met twice and so being interior.
    builder.AddHex(type, Trivex(1, 0, 0), Trivex(3, 4, 4));
    return model;
}

int NodeAtPosition(const FemModel& model, const Trivex& position)
{
    int id = -1;
    // ASSERT cannot be used in a function that returns a value, so a failed search is recorded and
    // the test runs on with the id as the search left it.
    EXPECT_TRUE(model.FindNodeAt(position, 1e-9, id));
    return id;
}

Trivex QuadraticEdgePoint(const FemModelTools::EdgeInfo& edge, double t)
{
    // The three weights add up to 1 and each is 1 at its own node: t = 0 gives firstPos, t = 1
    // secondPos, and t = 0.5 gives weights 0, 0 and 1, which is midPos.
    return (1 - 3 * t + 2 * t * t) * edge.firstPos + (2 * t * t - t) * edge.secondPos + (4 * t - 4 * t * t) * edge.midPos;
}

} // namespace

TEST(FemModelTools, ExteriorFaceSizesOfTwoHexes)
{
    // Type 6 has corner nodes alone, type 7 midside nodes as well, which halves the expected
    // sizes.
    for (int type : {6, 7}) {
        SCOPED_TRACE(type);
        FemModel model = TwoUnequalHexes(type);
        FemModelTools tools(model);
        Dict<int, double> nodeSizes, faceSizes;
        Dict<EdgeId, double> edgeSizes;
        const int farCorner = NodeAtPosition(model, Trivex(3, 4, 4));
        // The edges at this corner would give 2.0, or 1.0 with midside nodes, so 0.5 has to come
        // through the call unchanged.
        nodeSizes.Set(farCorner, 0.5);   // a smaller size already known wins

        tools.ExteriorFaceSizes(nodeSizes, faceSizes, edgeSizes);

        // Two times six faces, less the shared face counted once for either brick.
        EXPECT_EQ(faceSizes.Count(), 10);
        for (const auto& entry : faceSizes) {
            const FemModelTools::FaceInfo face = tools.FaceInfoOf(entry.key);
            // The extent in x is enough to tell the faces apart: no extent means a face across x,
            // and xMax <= 1 a face of the first brick. The coordinates are small exact numbers, so
            // comparing them with == is sound here.
            double xMin = 1e9, xMax = -1e9;
            for (const Trivex& p : face.pos) {
                xMin = std::min(xMin, p.x);
                xMax = std::max(xMax, p.x);
            }
            SCOPED_TRACE(entry.key);
            EXPECT_FALSE(xMin == 1 && xMax == 1) << "the shared face is interior";
            const bool normalToX = xMin == xMax;
            const bool inFirst = xMax <= 1;
            // Curved-edge segments are halves of the edges.
            const double scale = type == 7 ? 0.5 : 1.0;
            // A face's size is its shortest edge segment. The faces across x have edges of 4
            // throughout; the others have an edge along x, 1 long in the first brick and 2 in the
            // second.
            EXPECT_DOUBLE_EQ(entry.value, scale * (normalToX ? 4.0 : (inFirst ? 1.0 : 2.0)));
        }
        const double scale = type == 7 ? 0.5 : 1.0;
        EXPECT_DOUBLE_EQ(nodeSizes.Get(farCorner), 0.5);
        // A node takes the smallest size around it: at (3, 0, 0) the edge along x gives 2 against
        // 4 in y and z, while (1, 4, 4) lies on both bricks and gets 1 from the first rather than
        // 2 from the second.
        EXPECT_DOUBLE_EQ(nodeSizes.Get(NodeAtPosition(model, Trivex(3, 0, 0))), 2.0 * scale);
        EXPECT_DOUBLE_EQ(nodeSizes.Get(NodeAtPosition(model, Trivex(1, 4, 4))), 1.0 * scale);
        EXPECT_DOUBLE_EQ(nodeSizes.Get(NodeAtPosition(model, Trivex(0, 0, 4))), 1.0 * scale);
        const int a = NodeAtPosition(model, Trivex(3, 0, 4));
        const int b = NodeAtPosition(model, Trivex(3, 4, 4));
        // This edge is 4 long, yet its size is 2: it takes the smaller size of its two faces, 4
        // for x = 3 and 2 for z = 4. The key holds the smaller id first.
        EXPECT_DOUBLE_EQ(edgeSizes.Get(EdgeId{std::min(a, b), std::max(a, b)}), 2.0 * scale);
        // Twelve edges per brick, less the four around the shared face that both have: 12 + 12 - 4
        // = 20.
        EXPECT_EQ(edgeSizes.Count(), 20);
    }
}

// The exterior sizes of a block of cubes, with the faces' records.
struct BlockExterior {
    // Builds a block with one corner at the origin; size is the edge of one cube, so 20 cubes of
    // 0.5 reach to 10 on each axis.
    BlockExterior(int type, int cubes, double size)
    {
        MeshBuilder(model).AddBlock(type, cubes, cubes, cubes, Trivex(), size);
        FemModelTools(model).ExteriorFaceSizes(nodeSizes, faceSizes, edgeSizes, &records);
    }
    // Kept beside the results so that a test can put its own tools on the same model and compare,
    // or change it afterwards.
    FemModel model;
    Dict<int, double> nodeSizes, faceSizes;
    Dict<EdgeId, double> edgeSizes;
    Dict<int, FemModelTools::FaceInfo> records;
};

// The exterior faces come in the order of the table a walk of the element
// faces leaves when it enters a face met for the first, third, ... time and
// removes it when met again, and their sizes follow that order: for blocks
// of bricks and tetrahedra whose tables grow many times, and a block where
// some elements are doubled, so that faces are met three and four times;
// small blocks, and blocks whose faces are read in parts side by side; with
// and without the edges' sizes.
TEST(FemModelTools, ExteriorFacesInTheOrderOfTheWalksTable)
{
    // One block with n cubes along each axis. With doubled = 5 the elements at places 0, 5, 10,
    // ... of the table's walk are entered again; 0 doubles none.
    struct Case {
        int type;
        int n;
        int doubled;   // every doubled-th element is entered twice
    };
    for (const Case& block : {Case{ZTools::Fem::ElemBrick20, 12, 0}, Case{ZTools::Fem::ElemTet10, 9, 0},
                              Case{ZTools::Fem::ElemBrick8, 7, 5}, Case{ZTools::Fem::ElemTet4, 3, 3},
                              Case{ZTools::Fem::ElemTet4, 16, 0}, Case{ZTools::Fem::ElemBrick8, 26, 7}}) {
        SCOPED_TRACE(testing::Message() << block.type << " " << block.n << " " << block.doubled);
        FemModel model;
        MeshBuilder(model).AddBlock(block.type, block.n, block.n, block.n, Trivex(), 1.0);
        if (block.doubled > 0) {
            // The copies are gathered first, since adding elements inside the loop would change
            // the table being walked.
            std::vector<FemModel::Elem> copies;
            int at = 0;
            for (const auto entry : model.elems)
                if (at++ % block.doubled == 0)
                    copies.push_back(entry.value);
            // New ids from 1000001 on keep the copies apart from the block's own elements, while
            // their equal node lists make their faces meet those of the originals.
            int id = 1000000;
            for (const FemModel::Elem& copy : copies)
                model.AddElem(++id, copy.propId, copy.type, copy.nodes);
        }
        // The reference table: its history of insertions and removals, not just its final content,
        // fixes the order in which it iterates.
        Dict<FemModelTools::CornerKey, int> walked;
        for (const auto entry : model.elems) {
            const ZTools::ElemClass* elemClass = ZTools::Fem::SolidElemClassOf(entry.value.type);
            ASSERT_NE(elemClass, nullptr);
            for (int f = 0; f < elemClass->FaceCount(); ++f) {
                FemModelTools::CornerKey key;
                const int corners = std::min(elemClass->FaceCornerCount(f), 4);
                for (int c = 0; c < corners; ++c)
                    key.ids[c] = entry.value.nodes[elemClass->FaceCorners(f)[c]];
                // Sorting makes the key the same from whichever element, and in whichever turn,
                // the face is seen. For a triangle the sort covers three ids and leaves the fourth
                // place at its default.
                std::sort(key.ids, key.ids + corners);
                // Remove tells whether the key was there. An outer face of a doubled element is
                // met twice and drops out; a face between a doubled and a single element is met
                // three times and stays; one between two doubled elements is met four times and
                // goes.
                if (!walked.Remove(key))
                    walked.Add(key, ZTools::Fem::FaceCode(entry.key, f));
            }
        }
        Dict<int, double> nodeSizes, faceSizes;
        Dict<EdgeId, double> edgeSizes;
        FemModelTools(model).ExteriorFaceSizes(nodeSizes, faceSizes, edgeSizes);
        // The sizes go into tables in the order of the faces: tables filled
        // in the walk's order iterate as they do.
        Dict<int, double> expectedFaces;
        Dict<int, double> expectedNodes;
        for (const auto entry : walked) {
            // The zeros are placeholders, as just the keys of these tables are compared.
            expectedFaces.Set(entry.value, 0.0);
            for (const int node : FemModelTools(model).FaceNodesOf(entry.value).nodes)
                if (!expectedNodes.Contains(node))
                    expectedNodes.Set(node, 0.0);
        }
        // Lists the keys in iteration order, so that comparing two lists checks the order as well
        // as the content.
        const auto keysOf = [](const Dict<int, double>& table) {
            std::vector<int> keys;
            for (const auto entry : table)
                keys.push_back(entry.key);
            return keys;
        };
        // Two empty tables would agree in every comparison below, so a result without faces must
        // stop the test.
        ASSERT_GT(faceSizes.Count(), 0);
        EXPECT_EQ(keysOf(faceSizes), keysOf(expectedFaces));
        EXPECT_EQ(keysOf(nodeSizes), keysOf(expectedNodes));
        // Without the edges' sizes: the same nodes' and faces' sizes.
        Dict<int, double> alone, aloneFaces;
        // The null pointer selects the call that leaves the edge sizes out.
        FemModelTools(model).ExteriorFaceSizes(alone, aloneFaces, nullptr);
        EXPECT_EQ(keysOf(alone), keysOf(nodeSizes));
        EXPECT_EQ(keysOf(aloneFaces), keysOf(faceSizes));
        // Compared exactly, without a tolerance: asking for the edge sizes must not change the
        // other sizes at all.
        for (const auto entry : nodeSizes)
            EXPECT_EQ(alone.Get(entry.key), entry.value);
        for (const auto entry : faceSizes)
            EXPECT_EQ(aloneFaces.Get(entry.key), entry.value);
    }
}

TEST(FemModelTools, ExteriorFacesOfATetrahedralCube)
{
    // One cube of edge 2, cut into four-node tetrahedra.
    const BlockExterior cube(0, 1, 2.0);
    EXPECT_EQ(cube.faceSizes.Count(), 12);   // two triangles per cube side
    // Each outer triangle has two cube edges of 2 and a side diagonal of about 2.83; the shortest
    // one counts.
    for (const auto& entry : cube.faceSizes)
        EXPECT_DOUBLE_EQ(entry.value, 2.0);
    // The cube's own corners; cutting it into tetrahedra adds no node.
    EXPECT_EQ(cube.nodeSizes.Count(), 8);
    EXPECT_EQ(cube.edgeSizes.Count(), 18);   // twelve cube edges and six side diagonals
}

// A block with more exterior faces than are read on one thread: every
// exterior face gets its size and its record, the record the face's own
// reading gives; a face that cannot be read fails the call.
TEST(FemModelTools, ExteriorFacesOfALargeBlockWithTheirRecords)
{
    BlockExterior block(6, 20, 0.5);
    // A reference, so that taking a node out further down changes the very model that tools works
    // on.
    FemModel& model = block.model;
    FemModelTools tools(model);
    const Dict<int, FemModelTools::FaceInfo>& records = block.records;
    EXPECT_EQ(block.faceSizes.Count(), 6 * 20 * 20);
    EXPECT_EQ(records.Count(), block.faceSizes.Count());
    // All grid nodes less the inner ones: 9261 - 6859 = 2402.
    EXPECT_EQ(block.nodeSizes.Count(), 21 * 21 * 21 - 19 * 19 * 19);
    for (const auto& entry : block.faceSizes) {
        EXPECT_DOUBLE_EQ(entry.value, 0.5);
        // Reads the same face singly, as the reference for the record that the call over the whole
        // block made.
        const FemModelTools::FaceInfo expected = tools.FaceInfoOf(entry.key);
        const FemModelTools::FaceInfo* record = records.Find(entry.key);
        ASSERT_NE(record, nullptr);
        // The loop below runs over the expected nodes and indexes the record's nodes, positions
        // and normals with the same i, so unequal counts have to end the test here.
        ASSERT_EQ(record->nodes.Count(), expected.nodes.Count());
        ASSERT_EQ(record->normals.Count(), expected.normals.Count());
        for (int i = 0; i < expected.nodes.Count(); ++i) {
            EXPECT_EQ(record->nodes[i], expected.nodes[i]);
            // Positions and normals are compared exactly: both ways of reading a face must give
            // the same numbers, not merely close ones.
            EXPECT_TRUE(record->pos[i] == expected.pos[i]);
            EXPECT_TRUE(record->normals[i] == expected.normals[i]);
        }
    }
    // A corner of the block lost: its faces cannot be read.
    const int corner = NodeAtPosition(model, Trivex(10, 10, 10));
    // The elements around the corner still name the removed node, so looking up its position
    // fails.
    model.nodes.Remove(corner);
    Dict<int, double> moreNodes, moreFaces;
    Dict<EdgeId, double> moreEdges;
    // The error has to reach the caller even when the faces are read side by side, rather than end
    // in a partial result.
    EXPECT_THROW(tools.ExteriorFaceSizes(moreNodes, moreFaces, moreEdges), ZTools::LookupError);
}

// An edge record has a direction, so the two orders of the same corner pair are separate entries;
// sharing one would hand a caller swapped ends and a reversed dir.
TEST(FemModelTools, ReversedEdgeIdsAreCachedApart)
{
    FemModel model = TwoUnequalHexes(7);
    FemModelTools tools(model);
    const int a = NodeAtPosition(model, Trivex(1, 0, 0));
    const int b = NodeAtPosition(model, Trivex(3, 0, 0));
    const int mid = NodeAtPosition(model, Trivex(2, 0, 0));

    const FemModelTools::EdgeInfo forward = tools.EdgeInfoOf(EdgeId{a, b});
    const FemModelTools::EdgeInfo backward = tools.EdgeInfoOf(EdgeId{b, a});
    // One entry for (a, b) and one for (b, a), counted before any other edge is asked for.
    EXPECT_EQ(tools.edgeCache.Count(), 2);
    EXPECT_EQ(forward.first, a);
    EXPECT_EQ(backward.first, b);
    // The midside node does not depend on the direction, unlike the ends and dir.
    EXPECT_EQ(forward.mid, mid);
    EXPECT_EQ(backward.mid, mid);
    EXPECT_EQ(forward.firstPos, backward.secondPos);
    EXPECT_EQ(forward.secondPos, backward.firstPos);
    EXPECT_EQ(forward.dir, Trivex(1, 0, 0));
    EXPECT_EQ(backward.dir, Trivex(-1, 0, 0));
    EXPECT_EQ(forward.firstCsys, 0);
    // From corner to corner the edge measures 2; the length reported is that of a segment between
    // neighbouring nodes.
    EXPECT_DOUBLE_EQ(FemModelTools::EdgeLength(forward), 1.0);   // the shorter half

    // These ids are looked up in the type 7 model but used in the type 6 model below, which relies
    // on the builder numbering the first brick's corners alike in both.
    const int cornerA = NodeAtPosition(model, Trivex(0, 0, 0));
    const int cornerB = NodeAtPosition(model, Trivex(1, 0, 0));
    FemModel linear = TwoUnequalHexes(6);
    FemModelTools linearTools(linear);
    const FemModelTools::EdgeInfo straight = linearTools.EdgeInfoOf(EdgeId{cornerA, cornerB});
    // Without a midside node both mid fields are -1, and the length is the whole edge from corner
    // to corner.
    EXPECT_EQ(straight.mid, -1);
    EXPECT_EQ(straight.midCsys, -1);
    EXPECT_DOUBLE_EQ(FemModelTools::EdgeLength(straight), 1.0);

    // Every edge at a corner of the far face, as (smaller, larger).
    const int corner = NodeAtPosition(linear, Trivex(3, 4, 4));
    const auto edges = linearTools.EdgesAtNode(corner);
    // The far corner belongs to one brick, which has three edges there, along x, y and z.
    EXPECT_EQ(edges.Count(), 3);
    for (const EdgeId& edge : edges) {
        EXPECT_LT(edge.first, edge.second);
        EXPECT_TRUE(edge.first == corner || edge.second == corner);
    }
    // At (1, 0, 0) both bricks meet: one edge along x from either, and the edges along y and z
    // that they share and that must be counted once.
    EXPECT_EQ(linearTools.EdgesAtNode(NodeAtPosition(linear, Trivex(1, 0, 0))).Count(), 4);
}

TEST(FemModelTools, ClosestPointOnStraightEdgeIsNotClamped)
{
    // No midside node is set, so the edge is treated as straight.
    FemModelTools::EdgeInfo edge;
    edge.first = 1;
    edge.second = 2;
    edge.firstPos = Trivex(0, 0, 0);
    edge.secondPos = Trivex(2, 0, 0);
    // On an edge of length 2 along x, t is the point's x divided by 2: x = 3 gives 1.5 and x = -1
    // gives -0.5. Both lie beyond the ends and must come back as they are, with closest on the
    // extended line.
    const struct {
        Trivex point;
        double t;
    } cases[] = {{Trivex(1, 3, 0), 0.5}, {Trivex(3, 1, 1), 1.5}, {Trivex(-1, 0, 2), -0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        Trivex closest;
        double t = 0;
        EXPECT_TRUE(FemModelTools::ClosestPointOnEdge(edge, c.point, closest, t));
        EXPECT_DOUBLE_EQ(t, c.t);
        EXPECT_NEAR(closest.Distance(Trivex(2 * c.t, 0, 0)), 0.0, 1e-15);
    }
    // With both ends in one place there is no direction to project on, and the call must report
    // failure.
    edge.secondPos = edge.firstPos;
    Trivex closest;
    double t = 0;
    EXPECT_FALSE(FemModelTools::ClosestPointOnEdge(edge, Trivex(1, 1, 1), closest, t));
}

TEST(FemModelTools, ClosestPointOnCurvedEdgeAgreesWithSampling)
{
    FemModelTools::EdgeInfo edge;
    edge.first = 1;
    edge.second = 2;
    edge.mid = 3;
    edge.firstPos = Trivex(0, 0, 0);
    edge.secondPos = Trivex(2, 0, 0);
    // Off the middle of the straight line, so that the edge is really curved and t has to be
    // searched for.
    edge.midPos = Trivex(1, 0.4, 0.1);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> along(0.1, 0.9), off(-0.2, 0.2);
    for (int sample = 0; sample < 40; ++sample) {
        // Sampling covers t from 0 to 1 alone, so the points start from the inner part of the
        // curve, and the offset of at most 0.2 per axis keeps them near it.
        const Trivex onCurve = QuadraticEdgePoint(edge, along(random));
        const Trivex point = onCurve + Trivex(off(random), off(random), off(random));
        SCOPED_TRACE(sample);
        double best = 1e9;
        for (int i = 0; i <= 20000; ++i)
            best = std::min(best, QuadraticEdgePoint(edge, i / 20000.0).Distance(point));
        Trivex closest;
        double t = 0;
        ASSERT_TRUE(FemModelTools::ClosestPointOnEdge(edge, point, closest, t));
        // The two-sided check also catches a distance well below the sampled minimum, which a
        // point off the curve could give. The next check is the sharper one: the result may not be
        // farther away than the best sample, rounding aside.
        EXPECT_NEAR(closest.Distance(point), best, 1e-4);
        EXPECT_LE(closest.Distance(point), best + 1e-9);
    }

    // A mid node at the midpoint: the curved edge is the straight one.
    edge.midPos = Trivex(1, 0, 0);
    Trivex closest;
    double t = 0;
    // With the mid node at (1, 0, 0) the squared terms cancel and x = 2t, so the nearest point to
    // x = 0.5 is the plain projection, at t = 0.25.
    ASSERT_TRUE(FemModelTools::ClosestPointOnEdge(edge, Trivex(0.5, 1, -1), closest, t));
    EXPECT_NEAR(closest.Distance(Trivex(0.5, 0, 0)), 0.0, 1e-5);
}

TEST(FemModelTools, ClosestPointOnFaceAgreesWithSampling)
{
    // A curved eight-node face over the unit square, bulging in z.
    const ZTools::SurfElemClass* quad8 = ZTools::Fem::SurfClassOfFaceNodeCount(8);
    const ZTools::SurfElemClass* tri3 = ZTools::Fem::SurfClassOfFaceNodeCount(3);
    // Both classes are used through their pointers from here on, so a missing one must end the
    // test.
    ASSERT_TRUE(quad8 && tri3);
    FemModelTools::FaceInfo curved;
    curved.faceClass = quad8;
    curved.nodeCount = 8;
    curved.cornerCount = 4;
    for (int n = 0; n < 8; ++n) {
        const Vec2D natural = quad8->NodeNaturalCoords(n);
        // x and y equal the natural coordinates; the corners stay at z = 0 and the midside nodes
        // rise to 0.3. At the centre a midside node weighs 0.5 and a corner -0.25, so the face
        // reaches z = 4 * 0.5 * 0.3 = 0.6 there.
        curved.pos.Append(Trivex(natural.x, natural.y, n >= 4 ? 0.3 : 0.0));
    }
    FemModelTools::FaceInfo flat;
    flat.faceClass = tri3;
    flat.nodeCount = 3;
    flat.cornerCount = 3;
    flat.pos.Append(Trivex(0, 0, 1));
    flat.pos.Append(Trivex(2, 0, 1));
    flat.pos.Append(Trivex(0, 2, 1));

    std::mt19937 random(11);
    std::uniform_real_distribution<double> inside(-0.6, 0.6), off(-0.3, 0.3);
    for (const FemModelTools::FaceInfo* face : {&curved, &flat}) {
        for (int sample = 0; sample < 20; ++sample) {
            // For the triangle both coordinates fall between 0.13 and 0.37, so their sum stays
            // below 1 and the point inside; the quadrilateral uses -0.6 to 0.6 of its range from
            // -1 to 1.
            const Vec2D natural = face == &flat ? Vec2D(0.25 + 0.2 * inside(random), 0.25 + 0.2 * inside(random))
                                                : Vec2D(inside(random), inside(random));
            // The offset goes mainly along z, up to 0.3 against 0.03 in x and y, so the nearest
            // point stays away from the face's borders, where the grid ends.
            const Trivex point = face->faceClass->Position(natural, face->pos.begin()) +
                                 Trivex(0.1 * off(random), 0.1 * off(random), off(random));
            SCOPED_TRACE(testing::Message() << face->nodeCount << " nodes, sample " << sample);
            double best = 1e9;
            for (int i = 0; i <= 400; ++i)
                for (int j = 0; j <= 400; ++j) {
                    // The grid spans the natural range of the shape: 0 to 1 for the triangle, with
                    // the half beyond u + v = 1 skipped, and -1 to 1 for the quadrilateral.
                    const Vec2D grid = face == &flat ? Vec2D(i / 400.0, j / 400.0) : Vec2D(-1 + i / 200.0, -1 + j / 200.0);
                    if (face == &flat && grid.x + grid.y > 1)
                        continue;
                    best = std::min(best, face->faceClass->Position(grid, face->pos.begin()).Distance(point));
                }
            Vec2D local;
            Trivex closest;
            ASSERT_TRUE(FemModelTools::ClosestPointOnFace(*face, point, local, closest));
            // Wider than the tolerance for the curved edge, because this grid is far coarser: 400
            // steps along an axis against 20000 along the curve.
            EXPECT_NEAR(closest.Distance(point), best, 2e-3);
            EXPECT_LE(closest.Distance(point), best + 1e-9);
        }
    }
}

// Goes forward from known natural coordinates to a point through the shape functions, then asks
// NaturalCoords for the way back and compares.
TEST(FemModelTools, NaturalCoordsInvertTheElementMap)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<double> unit(0.0, 1.0), shake(-0.08, 0.08);
    for (int type : {0, 1, 6, 7}) {
        SCOPED_TRACE(type);
        FemModel model;
        MeshBuilder builder(model);
        // A distorted element: every node moved a little from its straight place.
        const int id = type >= 6 ? builder.AddHex(type, Trivex(0, 0, 0), Trivex(2, 1, 1.5))
                                 : builder.AddTet(type, Trivex(2, 0, 0), Trivex(0, 1, 0), Trivex(0, 0, 1.5), Trivex());
        // At most 0.08 per axis against element sides of 1 and more: enough to make the map
        // uneven, yet small enough for it to stay invertible. The element's record is read after
        // this, so it holds the moved positions.
        for (auto entry : model.nodes)
            entry.value.position += Trivex(shake(random), shake(random), shake(random));
        FemModelTools tools(model);
        const FemModelTools::ElemInfo elem = tools.ElemInfoOf(id);
        ASSERT_EQ(elem.nodeCount, elem.elemClass->NodeCount());
        // Room for the largest element used here, the brick with 20 nodes.
        double shapes[20];
        for (int sample = 0; sample < 25; ++sample) {
            // Drawn from the unit cube and then fitted to the element's range. For tetrahedra,
            // dividing by 1 plus the sum keeps the new sum below 1: (1, 1, 1) becomes (0.25, 0.25,
            // 0.25). Type 7 is stretched to -1 to 1, and type 6 keeps 0 to 1.
            Trivex natural(unit(random), unit(random), unit(random));
            if (type < 6)
                natural = natural / (1.0 + natural.x + natural.y + natural.z);
            else if (type == 7)
                natural = 2.0 * natural - Trivex(1, 1, 1);
            const int count = elem.elemClass->ShapeFunctions(natural, shapes);
            Trivex point;
            for (int i = 0; i < count; ++i)
                point += shapes[i] * elem.pos[i];
            Trivex found;
            ASSERT_TRUE(FemModelTools::NaturalCoords(elem, point, found));
            EXPECT_NEAR(found.Distance(natural), 0.0, 1e-6);
        }
        // At a corner the iteration ends at that corner's natural coordinates.
        const auto corners = MeshFixtures::NodeNaturalCoords(*elem.elemClass);
        Trivex found;
        ASSERT_TRUE(FemModelTools::NaturalCoords(elem, elem.pos[0], found));
        EXPECT_NEAR(found.Distance(corners[0]), 0.0, 1e-6);
        // The element's box must enclose the node where it was moved to, not at its straight
        // place.
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_LE(elem.boxMin[axis], elem.pos[0][axis]);
            EXPECT_GE(elem.boxMax[axis], elem.pos[0][axis]);
        }
    }
}

// For planar elements the sides take the part of faces: they get sizes, but their records hold no
// normals.
TEST(FemModelTools, PlanarSidesHaveSizesButNoNormals)
{
    // Six nodes in two rows, x from 0 to 2 and y = 0 or 2, carry two quadrilaterals 1 wide and 2
    // high that share the side from node 2 to node 5.
    FemModel model;
    for (int i = 0; i < 6; ++i)
        model.AddNode(i + 1, Trivex(i % 3, 2 * (i / 3), 0), 0);
    model.AddElem(1, 1, 10, ZTools::List<int>{1, 2, 5, 4});
    model.AddElem(2, 1, 10, ZTools::List<int>{2, 3, 6, 5});
    FemModelTools tools(model);
    Dict<int, double> nodeSizes, faceSizes;
    Dict<EdgeId, double> edgeSizes;
    LogCapture log;
    tools.ExteriorFaceSizes(nodeSizes, faceSizes, edgeSizes);
    // Planar elements are ordinary input here and must not cause a warning.
    EXPECT_TRUE(log.messages.empty());
    // Two times four sides, less the shared one counted for either element: 8 - 2 = 6.
    EXPECT_EQ(faceSizes.Count(), 6);   // the free sides
    EXPECT_EQ(edgeSizes.Count(), 6);
    EXPECT_DOUBLE_EQ(nodeSizes.Get(2), 1.0);
    // Node 3 ends a side of length 1 and one of length 2, and the shorter gives its size.
    EXPECT_DOUBLE_EQ(nodeSizes.Get(3), 1.0);
    for (const auto& entry : faceSizes)
        EXPECT_EQ(tools.FaceInfoOf(entry.key).normals.Count(), 0);
}
