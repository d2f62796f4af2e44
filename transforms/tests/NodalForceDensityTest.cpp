/*
 * Checks the conversion of nodal forces on a set of element faces into force per area at the
 * nodes. The main path builds a block mesh, collects its top nodes in a set, turns a known
 * pressure into consistent nodal loads, and expects NodalForceDensities to return that pressure at
 * each node. The reference face matrices are tested separately against exact integrals. Sets are
 * held by the model and passed by reference, so the model must stay alive throughout a test.
 */
#include "transforms/FemModelTools.h"
#include "transforms/NodalForceDensity.h"
#include "transforms/tests/MeshFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using MeshFixtures::MeshBuilder;
using ZTools::Dict;
using ZTools::FemModel;
using ZTools::FemModelTools;
using ZTools::Trivex;

// The nodes of a block on its top plane z = height, as a node set.
FemModel::Set& TopNodeSet(FemModel& model, double height)
{
    FemModel::Set& set = model.AddNodeSet(50, "TOP");
    for (const auto& entry : model.nodes)
        if (std::abs(entry.value.position.z - height) < 1e-9)
            set.AddMember(entry.key);
    return set;
}

// Consistent nodal loads of a uniform pressure p on flat faces: a quadratic
// triangle puts p A / 3 on each mid-side node and nothing on its corners, an
// eight-node quadrilateral -p A / 12 on each corner and p A / 3 on each mid-side node.
Dict<int, double> ConsistentPressureLoads(FemModel& model, const FemModel::Set& set, double p)
{
    FemModelTools tools(model);
    Dict<int, double> forces;
    for (const auto& entry : set.FacesOnNodes()) {
        const FemModelTools::FaceInfo face = tools.FaceInfoOf(entry.key);
        const bool triangle = face.cornerCount == 3;
        // Half the cross product of two edges is exact for a flat triangle. The quadrilateral uses
        // the edges from corner 0 to corners 1 and 3, which is exact only for parallelograms, such
        // as the block faces used here.
        const double area = triangle ? 0.5 * (face.pos[1] - face.pos[0]).Cross(face.pos[2] - face.pos[0]).Length()
                                     : (face.pos[1] - face.pos[0]).Cross(face.pos[3] - face.pos[0]).Length();
        for (int k = 0; k < face.nodeCount; ++k) {
            const bool corner = k < face.cornerCount;
            // Corners come first in the node list. The shares of one face add up to 1: 4 * (-1/12)
            // + 4 * (1/3) for the quadrilateral and 3 * (1/3) for the triangle.
            const double share = corner ? (triangle ? 0.0 : -1.0 / 12) : 1.0 / 3;
            // Neighbouring faces share nodes, so contributions are summed. A corner shared by four
            // equal quadrilaterals ends at -p A / 3.
            double* f = forces.Find(face.nodes[k]);
            if (f == nullptr)
                forces.Set(face.nodes[k], p * area * share);
            else
                *f += p * area * share;
        }
    }
    return forces;
}

TEST(NodalForceDensity, ReferenceMatrices)
{
    struct EntryCase {
        int nodes;
        int row;
        int column;
        double value;
    };
    // Entries are integrals of the product of two shape functions. The three-node triangle has
    // area 1/2, giving A / 6 = 1/12 on the diagonal and A / 12 = 1/24 beside it; the four-node
    // square gives (2/3)² = 4/9.
    const EntryCase cases[] = {
        {3, 0, 0, 1.0 / 12}, {3, 0, 1, 1.0 / 24},  {4, 0, 0, 4.0 / 9},   {4, 0, 1, 2.0 / 9},   {4, 0, 2, 1.0 / 9},
        {6, 0, 0, 1.0 / 60}, {6, 0, 1, -1.0 / 360}, {6, 0, 3, 0.0},      {6, 0, 4, -1.0 / 90}, {6, 3, 3, 4.0 / 45},
        {6, 3, 4, 2.0 / 45}, {8, 0, 0, 2.0 / 15},   {8, 4, 4, 32.0 / 45},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nodes << " nodes (" << c.row << ", " << c.column << ")");
        const double* m = ZTools::ReferenceFaceMatrix(c.nodes);
        // Stops the test here on null, since the next lines read through the pointer.
        ASSERT_NE(m, nullptr);
        EXPECT_NEAR(m[c.nodes * c.row + c.column], c.value, 1e-15);
        // Swapping row and column must give the same value, because the matrix is symmetric.
        EXPECT_NEAR(m[c.nodes * c.column + c.row], c.value, 1e-15);
    }
    // Every matrix integrates 1 over its reference element.
    for (int nodes : {3, 4, 6, 8}) {
        // Shape functions sum to 1 at each point, so all entries together give the area: 3/12 +
        // 6/24 = 1/2 for three nodes.
        double sum = 0.0;
        for (int i = 0; i < nodes * nodes; ++i)
            sum += ZTools::ReferenceFaceMatrix(nodes)[i];
        EXPECT_NEAR(sum, ZTools::ReferenceFaceArea(nodes), 1e-14);
    }
    EXPECT_EQ(ZTools::ReferenceFaceMatrix(5), nullptr);
}

TEST(NodalForceDensity, UniformPressureComesBackAtEveryNode)
{
    struct BlockCase {
        const char* name;
        int type;
    };
    // The two types cover both quadratic faces: hex20 has eight-node quadrilaterals and tet10
    // six-node triangles.
    const BlockCase cases[] = {{"hex20", 7}, {"tet10", 1}};
    const double p = 2.5;
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        MeshBuilder builder(model);
        builder.AddBlock(c.type, 2, 2, 1, Trivex(0, 0, 0), 1.0);
        const FemModel::Set& top = TopNodeSet(model, 1.0);
        const Dict<int, double> forces = ConsistentPressureLoads(model, top, p);
        FemModelTools tools(model);
        const ZTools::NodalDensities result = ZTools::NodalForceDensities(tools, top, forces, false);
        // The total adds magnitudes, not signed forces. On hex20 the corner loads are negative, so
        // it is 5/3 of the net load.
        double sum = 0.0;
        for (const auto& entry : forces)
            sum += std::abs(entry.value);
        EXPECT_NEAR(result.total, sum, 1e-12);
        EXPECT_EQ(result.density.Count(), top.Size());
        // On tet10 the corners carry no force and still must show p, so a node's density is not
        // simply its own force over a share of area.
        for (const auto& entry : result.density)
            EXPECT_NEAR(entry.value, p, 1e-8) << "node " << entry.key;
    }
}

TEST(NodalForceDensity, ZeroForcesGiveZeroDensities)
{
    FemModel model;
    MeshBuilder builder(model);
    builder.AddBlock(7, 1, 1, 1, Trivex(0, 0, 0), 1.0);
    const FemModel::Set& top = TopNodeSet(model, 1.0);
    FemModelTools tools(model);
    const ZTools::NodalDensities result = ZTools::NodalForceDensities(tools, top, Dict<int, double>(), false);
    EXPECT_EQ(result.total, 0.0);
    // One hex20 face has four corners and four mid-side nodes. Nodes absent from the forces count
    // as zero and still get an entry.
    EXPECT_EQ(result.density.Count(), 8);
    for (const auto& entry : result.density)
        EXPECT_EQ(entry.value, 0.0);
}

TEST(NodalForceDensity, LinearSourceUsesCornersAndAveragesMidSideNodes)
{
    FemModel model;
    MeshBuilder builder(model);
    builder.AddBlock(7, 1, 1, 1, Trivex(0, 0, 0), 1.0);
    const FemModel::Set& top = TopNodeSet(model, 1.0);
    FemModelTools tools(model);
    // Corner loads of a linear face under p = 4 over area 1: p A / 4 each;
    // the mid-side nodes' values are not read.
    Dict<int, double> forces;
    const Dict<int, int> faces = top.FacesOnNodes();
    // Exactly one face is required, so the loop below leaves its key in faceKey.
    ASSERT_EQ(faces.Count(), 1);
    int faceKey = -1;
    for (const auto& entry : faces)
        faceKey = entry.key;
    const FemModelTools::FaceNodes face = tools.FaceNodesOf(faceKey);
    for (int k = 0; k < face.nodeCount; ++k)
        forces.Set(face.nodes[k], k < 4 ? 1.0 : 100.0);
    const ZTools::NodalDensities result = ZTools::NodalForceDensities(tools, top, forces, true);
    // Only the four corner loads of 1 count; a single mid-side value of 100 would be plain to see
    // here.
    EXPECT_NEAR(result.total, 4.0, 1e-15);
    // Mid-side nodes take the mean of their two corners, (4 + 4) / 2 = 4.
    for (int k = 0; k < face.nodeCount; ++k)
        EXPECT_NEAR(result.density.Get(face.nodes[k]), 4.0, 1e-9) << k;
}

} // namespace
