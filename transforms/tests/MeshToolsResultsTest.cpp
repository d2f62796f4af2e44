/*
 * Checks how MeshTools reads stored results at points, elements and nodes, and how it carries
 * locations and temperatures over to a remeshed model. Most expectations rest on linear fields:
 * element interpolation reproduces them, so the formula itself gives the right answer at a point
 * between nodes. LinearResults stores those fields at the nodes, the tools interpolate them, and
 * the tests compare with the formula. Other tests leave values out on purpose to pin down
 * averaging, zero filling, printed messages and outputs that stay unchanged.
 */
#include "transforms/MeshTools.h"
#include "transforms/tests/MeshFixtures.h"

#include "femodel/ElemClass.h"
#include "records/tests/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using MeshFixtures::MeshBuilder;
using ZTools::ColTensor;
using ZTools::Dict;
using ZTools::FemModel;
using ZTools::FemResults;
using ZTools::List;
using ZTools::MeshTools;
using ZTools::ResultsId;
using ZTools::Trivex;

namespace {

// Values are stored under {1, 1} but mostly queried with {1, -1}, so those queries succeed only if
// the -1 resolves to the stored entry.
const ResultsId kStored{1, 1};
const ResultsId kLastOfFirst{1, -1};

// The coefficients differ between components and axes, so swapped components or coordinates show
// up. At (1, 1.5, 0.5) the result is (-0.15, -0.375, 0.95).
Trivex LinearDisplacement(const Trivex& p)
{
    return Trivex(0.1 + 0.2 * p.x - 0.3 * p.y, 0.05 * p.z - 0.4, 0.7 * p.x + 0.1 * p.y + 0.2 * p.z);
}

// Four components vary with position, one mixes x and y, and the last is constant, which checks
// that the interpolation weights sum to one. At (1, 1.5, 0.5): 103, -12.5, 3.5, -0.5, 1, 11.
ColTensor LinearStress(const Trivex& p)
{
    return ColTensor(100 + 3 * p.x, -20 + 5 * p.y, 7 * p.z, p.x - p.y, 2 * p.z, 11.0);
}

double LinearTemperature(const Trivex& p)
{
    return 300 + 10 * p.x - 4 * p.y + p.z;
}

// Results of the linear fields at every node of the model.
FemResults LinearResults(const FemModel& model)
{
    FemResults results;
    for (const auto& entry : model.nodes) {
        const Trivex& p = entry.value.position;
        results.AddValue(entry.key, 0, FemResults::Displacement, LinearDisplacement(p), kStored);
        results.AddValue(entry.key, 0, FemResults::Stress, LinearStress(p), kStored);
        results.AddValue(entry.key, 0, FemResults::Temperature, LinearTemperature(p), kStored);
    }
    return results;
}

// Largest absolute difference over the six components, so one bound covers the whole tensor.
double TensorGap(const ColTensor& a, const ColTensor& b)
{
    double gap = 0;
    for (int c = 0; c < 6; ++c)
        gap = std::max(gap, std::fabs(a.v[c] - b.v[c]));
    return gap;
}

} // namespace

TEST(MeshToolsResults, QuadraticElementsReproduceLinearFields)
{
    for (int type : {1, 7}) {
        SCOPED_TRACE(type);
        FemModel model;
        // Two by two by one unit cells from (-1, 0, 0) span x -1..1, y 0..2 and z 0..1; the random
        // ranges below must match this, or samples would fall outside.
        MeshBuilder(model).AddBlock(type, 2, 2, 1, Trivex(-1, 0, 0), 1.0);
        FemResults results = LinearResults(model);
        MeshTools tools(model, &results);
        // The seed depends only on the type, so a failing sample number can be reproduced.
        std::mt19937 random(type);
        std::uniform_real_distribution<double> x(-1, 1), y(0, 2), z(0, 1);
        for (int sample = 0; sample < 30; ++sample) {
            const Trivex p(x(random), y(random), z(random));
            SCOPED_TRACE(sample);
            Trivex displacement;
            ColTensor stress;
            double temperature = 0;
            ASSERT_TRUE(tools.DisplacementAtPoint(p, displacement, kLastOfFirst));
            // The last argument asks for the exhaustive search; the loop further down runs both
            // settings.
            ASSERT_TRUE(tools.TensorAtPoint(p, stress, kLastOfFirst, -1, true));
            ASSERT_TRUE(tools.TemperatureAtPoint(p, temperature, kLastOfFirst));
            EXPECT_NEAR(displacement.Distance(LinearDisplacement(p)), 0.0, 1e-9);
            EXPECT_LT(TensorGap(stress, LinearStress(p)), 1e-9);
            EXPECT_NEAR(temperature, LinearTemperature(p), 1e-9);
        }
        // At a node the node's own value comes back.
        for (const auto& entry : model.nodes) {
            Trivex displacement;
            ASSERT_TRUE(tools.DisplacementAtPoint(entry.value.position, displacement, kLastOfFirst));
            EXPECT_NEAR(displacement.Distance(LinearDisplacement(entry.value.position)), 0.0, 1e-9);
        }
        // Outside the block the value at the nearest point of the block.
        Trivex displacement;
        ASSERT_TRUE(tools.DisplacementAtPoint(Trivex(1.05, 1.5, 0.5), displacement, kLastOfFirst));
        // Clamping in a tetrahedron's natural coordinates need not give the nearest point of the
        // block, so for type 1 only success is checked.
        if (type == 7) {
            EXPECT_NEAR(displacement.Distance(LinearDisplacement(Trivex(1.0, 1.5, 0.5))), 0.0, 1e-9);
        }
        // A sentinel value shows that a failed query leaves its output alone.
        displacement = Trivex(9, 9, 9);
        EXPECT_FALSE(tools.DisplacementAtPoint(Trivex(40, 0, 0), displacement, kLastOfFirst));
        EXPECT_EQ(displacement, Trivex(9, 9, 9));
        // A point outside the model but near it has no value either.
        for (bool exhaustive : {false, true}) {
            ColTensor stress(7, 7, 7, 7, 7, 7);
            // 0.2 outside the block is refused, while 0.05 outside was accepted above.
            EXPECT_FALSE(tools.TensorAtPoint(Trivex(1.2, 1.5, 0.5), stress, kLastOfFirst, -1, exhaustive));
            EXPECT_EQ(stress.v[0], 7.0);
            EXPECT_FALSE(tools.DisplacementAtPoint(Trivex(-1.2, 1.5, 0.5), displacement, kLastOfFirst));
        }
    }
}

TEST(MeshToolsResults, CornerValuesOnlyAverageIntoTheMidsideNodes)
{
    FemModel model;
    MeshBuilder builder(model);
    // A brick of side 2 has its corners where each coordinate is 1 away from the centre (1, 1, 1),
    // which the corner test below uses.
    builder.AddHex(7, Trivex(0, 0, 0), Trivex(2, 2, 2));
    // Stress only at the eight corners, each its own value.
    FemResults results;
    ColTensor sum;
    int corners = 0;
    for (const auto& entry : model.nodes) {
        const Trivex& p = entry.value.position;
        const bool corner = std::fabs(p.x - 1) == 1 && std::fabs(p.y - 1) == 1 && std::fabs(p.z - 1) == 1;
        if (!corner)
            continue;
        // The second component grows with the square of the node id, so the values follow no
        // simple pattern that could hide a mixed-up node.
        const ColTensor value(entry.key, 2.0 * entry.key * entry.key, -1, 0, 3, entry.key % 3);
        results.AddValue(entry.key, 0, FemResults::Stress, value, kStored);
        for (int c = 0; c < 6; ++c)
            sum.v[c] += value.v[c] / 8.0;
        ++corners;
    }
    ASSERT_EQ(corners, 8);
    MeshTools tools(model, &results);
    ColTensor centre;
    ASSERT_TRUE(tools.TensorAtPoint(Trivex(1, 1, 1), centre, kLastOfFirst));
    // A mid-side node takes the mean of its two corners. At the centre a corner's weight in the
    // 20-node brick is -1/4 and a mid-side node's is 1/4; since a corner feeds three mid-side
    // nodes by half, its total share is -1/4 + 3 × 1/2 × 1/4 = 1/8, the plain mean in sum.
    EXPECT_LT(TensorGap(centre, sum), 1e-12);

    List<ColTensor> values;
    // Returns 1 although only corners have stored values: the averaged mid-side values do not
    // count as missing. All 20 nodes get an entry.
    EXPECT_EQ(tools.ElemStresses(1, values, kLastOfFirst, true), 1);
    EXPECT_EQ(values.Count(), 20);
    testing::internal::CaptureStdout();
    // An unknown element gives -1, distinct from the 0 returned when only some node data is
    // missing.
    EXPECT_EQ(tools.ElemStresses(5, values, kLastOfFirst, true), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Missing element: 5\n");
}

TEST(MeshToolsResults, MissingValuesCountAsZeroAndAreReported)
{
    FemModel model;
    MeshBuilder(model).AddHex(7, Trivex(0, 0, 0), Trivex(1, 1, 1));
    // The node at the origin and the mid-side nodes have no displacement.
    int origin = -1;
    ASSERT_TRUE(model.FindNodeAt(Trivex(0, 0, 0), 1e-9, origin));
    FemResults results;
    for (const auto& entry : model.nodes) {
        const Trivex& p = entry.value.position;
        // Exact comparison is fine, as the corner coordinates are 0 or 1.
        const bool corner = (p.x == 0 || p.x == 1) && (p.y == 0 || p.y == 1) && (p.z == 0 || p.z == 1);
        if (corner && entry.key != origin)
            results.AddValue(entry.key, 0, FemResults::Displacement, LinearDisplacement(p), kStored);
    }
    MeshTools tools(model, &results);
    List<Trivex> values;
    testing::internal::CaptureStdout();
    // Of the 20 nodes, 7 corners are stored, 9 mid-side nodes lie between two stored corners and
    // are averaged, and 4 stay without data. That makes the result 0 rather than 1.
    EXPECT_EQ(tools.ElemDisplacements(1, values, kLastOfFirst, true), 0);
    const std::string printed = testing::internal::GetCapturedStdout();
    // The origin and the three mid-side nodes next to it have nothing.
    int lines = 0;
    // One line is printed per node without data, so counting line ends counts the reported nodes.
    for (char c : printed)
        lines += c == '\n';
    EXPECT_EQ(lines, 4);
    EXPECT_NE(printed.find("Missing displacement data at node: " + std::to_string(origin) + "\n"), std::string::npos);
    int zeros = 0;
    for (const Trivex& value : values)
        zeros += value == Trivex();
    EXPECT_EQ(zeros, 4);

    testing::internal::CaptureStdout();
    // With the last argument false the result is the same but nothing is printed.
    EXPECT_EQ(tools.ElemDisplacements(1, values, kLastOfFirst, false), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(MeshToolsResults, NodeResultsFillOnlyWhatIsStored)
{
    FemModel model;
    MeshBuilder(model).AddHex(6, Trivex(0, 0, 0), Trivex(1, 1, 1));
    FemResults results;
    results.AddValue(1, 0, FemResults::Displacement, Trivex(1, 2, 3), kStored);
    MeshTools tools(model, &results);
    Trivex position, displacement;
    // No stress is stored, so the nines must survive the call; a zero tensor here would mean that
    // missing data was overwritten.
    ColTensor stress(9, 9, 9, 9, 9, 9);
    ASSERT_TRUE(tools.NodeResults(1, position, displacement, stress));
    EXPECT_EQ(position, model.nodes.Get(1).position);
    EXPECT_EQ(displacement, Trivex(1, 2, 3));
    EXPECT_EQ(stress, ColTensor(9, 9, 9, 9, 9, 9));
    EXPECT_FALSE(tools.NodeResults(99, position, displacement, stress));
}

// Four extra nodes cover the ways a node can miss out: no element and no coordinate, an element
// but no coordinate, too far away, and excluded by the caller.
TEST(MeshToolsResults, MapRemeshedNodes)
{
    FemModel model;
    MeshBuilder(model).AddBlock(6, 2, 1, 1, Trivex(), 1.0);
    MeshTools tools(model);

    FemModel remeshed;
    MeshBuilder finer(remeshed);
    finer.AddBlock(6, 4, 2, 2, Trivex(), 0.5);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const int orphan = 1000, used = 1001, far = 1002, excluded = 1003;
    remeshed.AddNode(orphan, Trivex(nan, 0, 0), 0);
    remeshed.AddNode(used, Trivex(nan, 0, 0), 0);
    remeshed.AddNode(far, Trivex(50, 0, 0), 0);
    remeshed.AddNode(excluded, Trivex(0.5, 0.5, 0.5), 0);
    // The element keeps the node with the NaN coordinate in use, which is what saves it from the
    // removal that befalls the orphan.
    remeshed.AddElem(500, 1, 0, List<int>{used, 1, 2, 3});
    Dict<int, int> skip;
    skip.Set(excluded, 0);

    Dict<int, MeshTools::NodeLocation> locations;
    LogCapture log;
    ASSERT_TRUE(tools.MapRemeshedNodes(remeshed, locations, skip));
    // Only the far node is reported; neither the NaN nodes nor the excluded one leaves a message.
    EXPECT_EQ(log.messages, std::vector<std::string>{"Remeshed node ID 1002 mapping failed"});
    EXPECT_FALSE(remeshed.nodes.Contains(orphan));
    EXPECT_TRUE(remeshed.nodes.Contains(used));
    EXPECT_FALSE(locations.Contains(used));
    EXPECT_FALSE(locations.Contains(excluded));
    // The finer block has 5 × 3 × 3 = 45 nodes. With the orphan removed, 48 remain, of which used,
    // far and excluded have no location.
    EXPECT_EQ(locations.Count(), remeshed.nodes.Count() - 3);
    for (const auto& entry : locations) {
        const Trivex& p = remeshed.nodes.Get(entry.key).position;
        SCOPED_TRACE(entry.key);
        const MeshTools::NodeLocation& location = entry.value;
        EXPECT_EQ(location.distance, 0.0);
        List<Trivex> positions;
        const ZTools::ElemClass* elemClass = nullptr;
        tools.ElemNodeCoords(tools.elems.Get(location.elem), elemClass, positions);
        // The stored natural coordinates must lead back to the node's own position, which ties
        // elem, elemClass and natural together.
        EXPECT_NEAR(MeshTools::InterpVector(*location.elemClass, location.natural, positions).Distance(p), 0, 1e-9);
        // The nearest node is the element's corner nearest to the point.
        const Trivex nearest = tools.nodes.Get(location.nearestNode).position;
        for (const Trivex& corner : positions)
            EXPECT_LE(nearest.Distance(p), corner.Distance(p) + 1e-12);
    }
}

TEST(MeshToolsResults, TemperatureConditionMovesToTheRemeshedNodes)
{
    FemModel model;
    MeshBuilder(model).AddBlock(6, 2, 1, 1, Trivex(), 1.0);
    MeshTools tools(model);

    // The remeshed model carries the condition; its node set still lists the
    // old model's nodes with their temperatures.
    FemModel remeshed;
    MeshBuilder(remeshed).AddBlock(6, 4, 2, 2, Trivex(), 0.5);
    ZTools::Fem::Set& nodeSet = remeshed.AddNodeSet(50, "hot_nodes");
    nodeSet.distributions.AppendDefault();
    for (const auto& entry : model.nodes)
        nodeSet.distributions[0].Set(entry.key, LinearTemperature(entry.value.position));
    ZTools::Fem::BoundCond& condition = remeshed.MakeBcName(16, ZTools::Fem::BoundCond::NodeSetTarget, 50);
    // These two fields tell the transfer to take temperatures from the set's distribution 0. The
    // second condition leaves them unset and must therefore yield nothing.
    condition.fromSetValues = 1;
    condition.setValueList = 0;
    ZTools::Fem::BoundCond& pressure = remeshed.MakeBcName(3, ZTools::Fem::BoundCond::NodeSetTarget, 50);

    Dict<int, MeshTools::NodeLocation> locations;
    ASSERT_TRUE(tools.MapRemeshedNodes(remeshed, locations));
    Dict<int, double> temperatures;
    // Runs first, while the table is still empty, so that the zero count proves this condition
    // adds nothing.
    tools.TransferBcTemperatures(pressure.id, remeshed, locations, temperatures);
    EXPECT_EQ(temperatures.Count(), 0);
    tools.TransferBcTemperatures(condition.id, remeshed, locations, temperatures);
    // All 45 new nodes receive a temperature, though the set lists only the 12 old ones.
    ASSERT_EQ(temperatures.Count(), remeshed.nodes.Count());
    for (const auto& entry : temperatures) {
        SCOPED_TRACE(entry.key);
        EXPECT_NEAR(entry.value, LinearTemperature(remeshed.nodes.Get(entry.key).position), 1e-9);
    }
}

TEST(MeshToolsResults, DisplacementAtTheClosestSurfacePoint)
{
    FemModel model;
    MeshBuilder(model).AddBlock(6, 2, 2, 1, Trivex(), 1.0);
    FemResults results = LinearResults(model);
    MeshTools tools(model, &results);
    Trivex displacement;
    // The point is 0.05 above the top face z = 1, so the value expected is the one at its foot
    // point.
    ASSERT_TRUE(tools.ClosestSurfaceDisplacement(Trivex(0.3, 1.6, 1.05), displacement, kLastOfFirst));
    EXPECT_NEAR(displacement.Distance(LinearDisplacement(Trivex(0.3, 1.6, 1.0))), 0.0, 1e-9);
    ColTensor strain(1, 1, 1, 1, 1, 1);
    // The element is found, so the call succeeds and overwrites the ones with zeros, unlike a
    // failed query, which leaves its output alone.
    EXPECT_TRUE(tools.StrainAtPoint(Trivex(0.3, 1.6, 0.5), strain, kLastOfFirst));
    EXPECT_EQ(strain, ColTensor(0, 0, 0, 0, 0, 0));   // no strains stored: zero
}
