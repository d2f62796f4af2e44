/*
 * Checks the fretting life criteria from their inputs and local frames through stress sampling and
 * evaluation to the printed report. A shared fixture processes two touching bricks with
 * FretContactData and hands the outcome to a criterion: analysis pointers, load cases, contact
 * nodes and surfaces, before Evaluate is called. Evaluation fills a table of parameters and one of
 * cycles for each surface and names the critical location, and PrintResult writes these out. The
 * loads are simple, such as pure shear or tension along the slip, so the expected values follow by
 * hand.
 */
#include "growth/fretting/FrettingCriteria.h"
#include "growth/tests/fretting/FretFixtures.h"

#include "base/ExceptBase.h"
#include "base/tests/WarningCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using namespace ZTools;
using FretFixtures::kContactCase;
using FretFixtures::TwoBlocks;

namespace {

// As the min load case this stands for none: the min tensor is then zero, and so is the stress
// ratio.
const ResultsId kUnsetCase{-1, -1};
const ResultsId kUnloadedCase{2, 1};
constexpr double kShearModulus = 80000.0;

// With c and d at 0 the curve is a·N^b, which can be inverted by hand: a parameter of 0.00125 is
// 0.125 of a, and 0.125^(1/−0.2) = 8^5 = 32768 cycles.
Dict<String, double> GcritParams()
{
    Dict<String, double> params;
    const std::pair<const char*, double> values[] = {{"a", 0.01}, {"b", -0.2}, {"c", 0.0},    {"d", 0.0},
                                                     {"G", kShearModulus}, {"m", 0.5}, {"scale", 0.1}};
    for (const auto& [key, value] : values)
        params.Set(key, value);
    return params;
}

/// The touching blocks processed for fretting, the lower block's top nodes
/// sliding along x under shear τxz (100 at node 6, 50 at the others) in the
/// max load case, unloaded in kUnloadedCase; a GCrit criterion fed with it.
struct ShearedPair {
    // Node 6 alone has the higher shear, so it is the expected critical node wherever shear
    // decides. The upper nodes get a zero displacement, which makes the relative slip 0.01 along
    // x, and no stress, so the second surface shows no damage unless a test adds some.
    explicit ShearedPair(int averaging) : criterion(GcritParams(), averaging)
    {
        blocks.SetStatus({2, 4, 6, 8}, 2.0);
        // Kept as a member because the criterion holds a raw pointer to it after processing; a
        // local locator, as in TwoBlocks::Process, would be gone by then.
        tools = std::make_unique<MeshTools>(blocks.model, &blocks.results);
        blocks.data.Process(blocks.model, blocks.results, *tools, {"lower_top_upper_bottom"}, {kContactCase});
        for (int node : {2, 4, 6, 8}) {
            blocks.results.AddValue(node, 0, FemResults::Displacement, Trivex(0.01, 0, 0), kContactCase);
            blocks.results.AddValue(node, 0, FemResults::Stress, ColTensor(0, 0, 0, 0, 0, node == 6 ? 100 : 50),
                                    kContactCase);
            blocks.results.AddValue(node, 0, FemResults::Stress, ColTensor(), kUnloadedCase);
        }
        for (int node : {11, 13, 15, 17})
            blocks.results.AddValue(node, 0, FemResults::Displacement, Trivex(), kContactCase);
    }
    void Prepare(const ResultsId& minCase) { Feed(criterion, minCase); }
    /// Hands a criterion the analysis and the processed contact data.
    void Feed(FrettingNucleationLife& target, const ResultsId& minCase)
    {
        const FretContactData& data = blocks.data;
        target.model = &blocks.model;
        target.results = &blocks.results;
        target.pointLocator = tools.get();
        target.SetLoadCases(kContactCase, minCase);
        target.SetContactNodes(data.inContactIds, data.inContactCoords, data.contactNormals, data.pairedNodeIds,
                               data.pairedPoints);
        target.SetSurfaces(data.edgeNodeIds, data.edgeNodeCoords, data.edgeBases, data.contactFacets,
                           data.targetFacets);
    }

    // The order of these members matters: they are destroyed in reverse, so the criterion and then
    // the locator go before the model and results they point to.
    TwoBlocks blocks;
    std::unique_ptr<MeshTools> tools;
    FrettingNucleationGCrit criterion;
};

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void ExpectNear(const Trivex& actual, const Trivex& expected)
{
    EXPECT_NEAR(actual.Distance(expected), 0.0, 1e-12) << actual.x << " " << actual.y << " " << actual.z;
}

} // namespace

// ---------------------------------------------------------------------------
// Inputs

TEST(FretResidualSurface, SquareFaceAndDistance)
{
    FretResidSurf surface;
    // With no faces the distance is a huge finite number; 0 would read as a point lying on the
    // surface.
    EXPECT_EQ(surface.Distance(Trivex(0.5, 0.5, 2)), 1e32);
    Dict<int, Trivex> positions;
    positions.Set(1, Trivex(0, 0, 0));
    positions.Set(2, Trivex(1, 0, 0));
    positions.Set(3, Trivex(1, 1, 0));
    positions.Set(4, Trivex(0, 1, 0));
    // A quadrilateral is stored as two triangular faces. The order 1, 2, 3, 4 runs
    // counter-clockwise seen from +z, which turns the normals to (0, 0, 1).
    surface.AddFaces({1, 2, 3, 4}, positions);
    ASSERT_EQ(surface.faces.Count(), 2);
    ExpectNear(surface.faces[0].centroid, Trivex(2.0 / 3.0, 1.0 / 3.0, 0));
    ExpectNear(surface.faces[1].centroid, Trivex(1.0 / 3.0, 1.0 / 3.0, 0));
    for (const FretResidSurf::Face& face : surface.faces) {
        EXPECT_EQ(face.normal, Trivex(0, 0, 1));
        EXPECT_EQ(face.normalLength, 1.0);
    }
    EXPECT_DOUBLE_EQ(surface.Distance(Trivex(0.5, 0.5, 2)), 2.0);
    EXPECT_EQ(surface.Distance(Trivex(0.2, 0.7, 0)), 0.0);
    surface.AddFaces({1, 2}, positions);   // no face of two nodes
    EXPECT_EQ(surface.faces.Count(), 2);
}

TEST(FretCriterionInputs, ResidualFacesFromFaceCodes)
{
    TwoBlocks blocks;
    FrettingNucleationLife criterion;
    // The model has to be set before the face codes are passed, because they are resolved to node
    // positions right there. A code is ten times the element id plus the face: 10 and 11 are faces
    // 0 and 1 of element 1, 91 belongs to element 9. Two quadrilaterals of two triangles each make
    // the four faces.
    criterion.model = &blocks.model;
    InterpFunc profile(List<double>{0.0, 1.0}, List<double>{-100.0, 0.0}, 0);
    // Face codes of element 1 (each face of a brick is a quadrilateral) and of
    // a missing element 9, which is skipped.
    criterion.SetResidualStress(profile, {10, 91, 11});
    EXPECT_TRUE(criterion.addResidual);
    EXPECT_EQ(criterion.residualFaces.faces.Count(), 4);
    EXPECT_EQ(criterion.residualProfile, profile);
}

TEST(FretCriterionInputs, ContactNodesAndPairs)
{
    FrettingNucleationLife criterion;
    Dict<int, Trivex> normals;
    normals.Set(1, Trivex(0, 0, 1));
    // The lists run in parallel by index, while normals are looked up by id, so node 2 simply gets
    // none. Both nodes name 7 as partner: each keeps its own pair record, but the partner is
    // listed once and its owner is overwritten.
    criterion.SetContactNodes({1, 2}, {Trivex(0, 0, 0), Trivex(1, 0, 0)}, normals, {7, 7},
                              {Trivex(0, 0, 0.5), Trivex(1, 0, 0.5)});
    EXPECT_EQ(criterion.contactNodes.Count(), 2);
    EXPECT_TRUE(criterion.nodeNormals.Contains(1));
    EXPECT_FALSE(criterion.nodeNormals.Contains(2));
    EXPECT_EQ(criterion.nodePairs.Get(2).pairedNode, 7);
    EXPECT_EQ(criterion.nodePairs.Get(2).contactPoint, Trivex(1, 0, 0.5));
    EXPECT_EQ(criterion.pairedNodes.Count(), 1);
    EXPECT_EQ(criterion.pairOwner.Get(7), 2);   // the later contact node
}

TEST(FretCriterionInputs, NodeFaceAreaAndFacetAverages)
{
    // Two unit right triangles sharing the node 2.
    FemModel model;
    model.AddNode(1, Trivex(0, 0, 0), 0);
    model.AddNode(2, Trivex(1, 0, 0), 0);
    model.AddNode(3, Trivex(0, 1, 0), 0);
    model.AddNode(4, Trivex(1, 1, 0), 0);
    model.AddNode(5, Trivex(5, 5, 5), 0);
    model.AddElem(1, 1, Fem::ElemSurfTri3, {1, 2, 3});
    model.AddElem(2, 1, Fem::ElemSurfTri3, {2, 4, 3});
    FemResults results;
    MeshTools tools(model, &results);
    FrettingNucleationLife criterion;
    criterion.model = &model;
    criterion.results = &results;
    criterion.pointLocator = &tools;
    // Node 2 touches both triangles of area 0.5, and the answer is their mean, not the sum of 1.0.
    // Node 5 belongs to no element and gets 0, so the mean must not divide by its face count.
    EXPECT_DOUBLE_EQ(criterion.NodeFaceArea(2), 0.5);
    EXPECT_EQ(criterion.NodeFaceArea(5), 0.0);

    FacetNode facet;
    // Ids are enough here: stress and frame are looked up by node, and the empty corner list is
    // not needed.
    facet.nodeIds = {1, 2, 3};
    ColTensor sum;
    EXPECT_FALSE(criterion.AverageFacetStress(facet, kContactCase, sum));
    EXPECT_EQ(sum, ColTensor());
    results.AddValue(1, 0, FemResults::Stress, ColTensor(2, 0, 0, 0, 0, 0), kContactCase);
    results.AddValue(3, 0, FemResults::Stress, ColTensor(4, 0, 0, 0, 0, 0), kContactCase);
    EXPECT_TRUE(criterion.AverageFacetStress(facet, kContactCase, sum));
    EXPECT_EQ(sum[0], 3.0);   // the mean over the nodes that have a stress

    Basis frame;
    EXPECT_FALSE(criterion.AverageFacetFrame(facet, frame));
    Basis tilted;
    tilted.rows[0] = Trivex(0, 1, 0);
    // Frames are averaged like stresses, over the nodes that have one. Node 3 is left out, so row
    // 0 is the mean of (1, 0, 0) and (0, 1, 0).
    criterion.localBases.Set(1, Basis());
    criterion.localBases.Set(2, tilted);
    ASSERT_TRUE(criterion.AverageFacetFrame(facet, frame));
    ExpectNear(frame.rows[0], Trivex(0.5, 0.5, 0));   // not normalised again
}

// ---------------------------------------------------------------------------
// Frames and sampling

TEST(FretLocalFrames, RotationsOfTensorsAndSlip)
{
    Basis swapped;
    swapped.rows[0] = Trivex(0, 1, 0);
    swapped.rows[1] = Trivex(1, 0, 0);
    swapped.rows[2] = Trivex(0, 0, -1);
    // The rows of the basis are the new axes, here y, x and −z. Shear components are ordered xy,
    // yz, xz: the new yz couples x with −z and is −6, the new xz couples y with −z and is −5.
    const ColTensor stress = FrettingNucleationLife::RotateStress(swapped, ColTensor(1, 2, 3, 4, 5, 6));
    EXPECT_EQ(stress, ColTensor(2, 1, 3, 4, -6, -5));
    const ColTensor strain = FrettingNucleationLife::RotateStrain(swapped, ColTensor(0, 0, 0, 2, 0, 0));
    EXPECT_EQ(strain, ColTensor(0, 0, 0, 2, 0, 0));   // engineering shear keeps its size
    Basis turned;
    // Turns the frame in place about row 1, the normal, by an angle in degrees: 90 takes row 0
    // from x to z and row 2 from z to −x.
    FrettingNucleationLife::RotateSlipDirection(turned, 90.0);
    ExpectNear(turned.rows[0], Trivex(0, 0, 1));
    ExpectNear(turned.rows[1], Trivex(0, 1, 0));
    ExpectNear(turned.rows[2], Trivex(-1, 0, 0));
}

TEST(FretLocalFrames, ContactFrameFollowsTheRelativeSlip)
{
    ShearedPair pair(FrettingNucleationLife::AverageNone);
    pair.Prepare(kUnsetCase);
    FrettingNucleationLife& criterion = pair.criterion;
    Basis frame;
    // Row 0 is the direction of relative slip, row 1 the inward normal and row 2 their cross
    // product, x × −z = y. Node 99 is no contact node, so there is no frame and the call returns
    // false.
    ASSERT_TRUE(criterion.LocalContactBasis(6, frame));
    ExpectNear(frame.rows[0], Trivex(1, 0, 0));
    ExpectNear(frame.rows[1], Trivex(0, 0, -1));
    ExpectNear(frame.rows[2], Trivex(0, 1, 0));
    EXPECT_FALSE(criterion.LocalContactBasis(99, frame));

    // The display's slip vectors: twice the max displacement along the slip.
    List<Trivex> points;
    List<Trivex> vectors;
    // Prepares the node frames on demand, as basesReady shows, so it works without a prior
    // Evaluate.
    criterion.SlipDisplayVectors(points, vectors);
    EXPECT_TRUE(criterion.basesReady);
    ASSERT_EQ(points.Count(), 4);
    ASSERT_EQ(vectors.Count(), 4);
    for (const Trivex& vector : vectors)
        ExpectNear(vector, Trivex(0.02, 0, 0));

    // The partner's min displacement is subtracted: moving like the node
    // between the load cases, it leaves no slip direction.
    criterion.SetLoadCases(kContactCase, kUnloadedCase);
    // A value added again for the same node, type and load case replaces the earlier one, here the
    // fixture's zero. Node 6 moves by 0.01 and its partner by 0.03 − 0.02 = 0.01, so the relative
    // slip vanishes.
    pair.blocks.results.AddValue(15, 0, FemResults::Displacement, Trivex(0.03, 0, 0), kContactCase);
    pair.blocks.results.AddValue(15, 0, FemResults::Displacement, Trivex(0.02, 0, 0), kUnloadedCase);
    // The call still succeeds with rows 0 and 2 at zero, so a result of true does not promise an
    // orthonormal frame.
    ASSERT_TRUE(criterion.LocalContactBasis(6, frame));
    ExpectNear(frame.rows[0], Trivex(0, 0, 0));
    ExpectNear(frame.rows[1], Trivex(0, 0, -1));
    ExpectNear(frame.rows[2], Trivex(0, 0, 0));
}

TEST(FretLocalFrames, SlipAndShearCases)
{
    TwoBlocks blocks;
    FrettingNucleationLife criterion;
    criterion.results = &blocks.results;
    criterion.SetLoadCases(kContactCase, kUnloadedCase);
    struct SlipCase {
        int node;
        double maxSlip, minSlip;
        double expectedSlip;
    };
    // Slip is the difference between the load cases, 0.7 − 0.2 = 0.5, but falls back to the max
    // case when both are equal: 0.5 and 0.5 give 0.5, not 0. Each case has its own node, so values
    // do not mix.
    const SlipCase cases[] = {{1, 0.5, 0.5, 0.5}, {2, 0.0, 0.0, 0.0}, {3, 0.7, 0.2, 0.5}};
    for (const SlipCase& c : cases) {
        SCOPED_TRACE(c.node);
        blocks.results.AddValue(c.node, 0, FemResults::ContactSlip, c.maxSlip, kContactCase);
        blocks.results.AddValue(c.node, 0, FemResults::ContactSlip, c.minSlip, kUnloadedCase);
        double slip = -1.0;
        double shear = -1.0;
        criterion.SlipAndShear(c.node, slip, shear);
        EXPECT_DOUBLE_EQ(slip, c.expectedSlip);
        EXPECT_EQ(shear, 0.0);
    }
    blocks.results.AddValue(1, 0, FemResults::ContactShear1, 3.0, kContactCase);
    blocks.results.AddValue(1, 0, FemResults::ContactShear2, 4.0, kContactCase);
    double slip = 0.0;
    double shear = 0.0;
    criterion.SlipAndShear(1, slip, shear);
    // Without a friction result the shear is the length of the two components, √(3² + 4²) = 5. A
    // friction result takes precedence, even with both components still stored.
    EXPECT_DOUBLE_EQ(shear, 5.0);
    blocks.results.AddValue(1, 0, FemResults::ContactFriction, 2.5, kContactCase);
    criterion.SlipAndShear(1, slip, shear);
    EXPECT_EQ(shear, 2.5);
}

TEST(FretLocalFrames, ResidualStressProfile)
{
    FrettingNucleationLife criterion;
    EXPECT_EQ(criterion.ResidualAt(Trivex()), 0.0);
    Dict<int, Trivex> positions;
    positions.Set(1, Trivex(0, 0, 0));
    positions.Set(2, Trivex(1, 0, 0));
    positions.Set(3, Trivex(0, 1, 0));
    criterion.addResidual = true;
    criterion.residualFaces.AddFaces({1, 2, 3}, positions);
    criterion.residualProfile = InterpFunc(List<double>{0.0, 1.0}, List<double>{-100.0, 0.0}, 0);
    EXPECT_EQ(criterion.ResidualAt(Trivex(0.2, 0.2, 2)), 0.0);   // beyond the profile
    // The profile is read at the distance from the stored faces, here the height above z = 0. It
    // rises linearly from −100 at 0 to 0 at 1, so 0.5 gives −50.
    EXPECT_DOUBLE_EQ(criterion.ResidualAt(Trivex(0.2, 0.2, 0.5)), -50.0);
    EXPECT_DOUBLE_EQ(criterion.ResidualAveraged(Trivex(0.2, 0.2, 0.5), 1.0), -25.0);
    ColTensor tensor(1, 1, 1, 1, 1, 1);
    FrettingNucleationLife::AddResidual(tensor, 2.0);
    EXPECT_EQ(tensor, ColTensor(3, 3, 1, 1, 1, 1));
}

TEST(FretLocalFrames, UserAveragingWithoutSamplesIsNotANumber)
{
    ShearedPair pair(FrettingNucleationLife::UserDefined);
    pair.Prepare(kUnsetCase);
    pair.criterion.scale = 0.1;
    FrettingNucleationLife::PairRecord far{11, Trivex(50, 50, 50)};
    ColTensor maxTensor;
    ColTensor minTensor;
    // The point lies outside both blocks, so no sample is found. The call nevertheless returns
    // true and marks the max tensor with NaN, so the return value alone does not tell that a
    // stress was found. The min tensor is plain zero because no min load case is set.
    ASSERT_TRUE(pair.criterion.LocalPointStress(far, Basis(), maxTensor, minTensor));
    EXPECT_TRUE(std::isnan(maxTensor[0]));
    EXPECT_EQ(minTensor, ColTensor());
}

// ---------------------------------------------------------------------------
// Criteria and report

TEST(FrettingCriteria, GcritNodeModeFindsTheMostShearedNode)
{
    ShearedPair pair(FrettingNucleationLife::AverageNone);
    pair.Prepare(kUnsetCase);
    FrettingNucleationGCrit& criterion = pair.criterion;
    ASSERT_TRUE(criterion.Evaluate());
    // In the slip frame the shear xz becomes the in-plane shear of 100. At a stress ratio of 0 its
    // factor is 1, leaving 100/80000 = 0.00125.
    const double expected = 100.0 / kShearModulus;
    EXPECT_DOUBLE_EQ(criterion.maxParam, expected);
    EXPECT_DOUBLE_EQ(criterion.gcritMax, expected);
    EXPECT_EQ(criterion.cycles, CyclesOfParameter(criterion.curve, expected));
    EXPECT_NEAR(criterion.cycles, 32768.0, 0.1);
    EXPECT_EQ(criterion.criticalId, 6);
    EXPECT_TRUE(criterion.criticalIsNode);
    EXPECT_TRUE(criterion.criticalOnFirst);
    EXPECT_EQ(criterion.criticalPoint, Trivex(1, 0, 1));
    EXPECT_EQ(criterion.criticalProperty, 1);
    EXPECT_EQ(criterion.angle, 0.0);
    EXPECT_DOUBLE_EQ(std::fabs(criterion.maxStress[3]), 100.0);   // the shear in the slip frame
    EXPECT_EQ(criterion.firstParams.Count(), 4);
    EXPECT_EQ(criterion.secondParams.Count(), 4);
    // Undamaged locations are stored too, with parameter 0 and the 1e9 cycles at which the life is
    // capped.
    for (const auto& entry : criterion.secondParams)
        EXPECT_EQ(entry.value, 0.0);
    for (const auto& entry : criterion.secondCycles)
        EXPECT_EQ(entry.value, 1e9);

    // A second evaluation gives the same.
    const Dict<FacetNode, double> firstCycles = criterion.firstCycles;
    // The tables must be rebuilt by each evaluation; leftovers would show up here as extra entries
    // or changed values.
    ASSERT_TRUE(criterion.Evaluate());
    EXPECT_EQ(criterion.criticalId, 6);
    EXPECT_EQ(criterion.firstCycles.Count(), firstCycles.Count());
    for (const auto& entry : firstCycles)
        EXPECT_EQ(criterion.firstCycles.Get(entry.key), entry.value);

    std::ostringstream report;
    criterion.PrintResult(report, "lower_top", "upper_bottom");
    EXPECT_EQ(report.precision(), 6);   // the caller's precision is back
    const std::vector<std::string> lines = LinesOf(report.str());
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[0], "GCRIT fretting model parameters:");
    EXPECT_EQ(lines[1], "G: 80000");
    EXPECT_EQ(lines[2], "m: 0.5");
    EXPECT_EQ(lines[3], "lower_top");
    EXPECT_EQ(lines[4], "\t node \t\t x \t\t y \t\t z \t\t parameter \t   cycles");
    // One row per first-surface node (all positive), none for the second.
    EXPECT_EQ(lines[9], "upper_bottom");
    EXPECT_EQ(lines[10], " nearest node \t\t x \t\t y \t\t z \t\t parameter \t   cycles");
    EXPECT_EQ(lines[11], "max load case: 1");
    EXPECT_EQ(lines[12], "min load case: -1");
    bool foundRow = false;
    // The order of the rows is not fixed, so the one of node 6 is searched for; rfind at position
    // 0 is a prefix test. The id takes 12 characters and each of five numbers a space plus 16,
    // hence 12 + 5 · 17 = 97.
    for (int i = 5; i < 9; ++i) {
        EXPECT_EQ(lines[i].size(), 12u + 5 * 17u);
        if (lines[i].rfind("           6 ", 0) != 0)
            continue;
        foundRow = true;
        char expectedRow[200];
        std::snprintf(expectedRow, sizeof expectedRow, "%12d %16.8g %16.8g %16.8g %16.8g %16.8g", 6, 1.0, 0.0, 1.0,
                      expected, criterion.cycles);
        EXPECT_EQ(lines[i], expectedRow);
    }
    EXPECT_TRUE(foundRow);
    EXPECT_EQ(lines.back().rfind("minimum number of cycles : 32768", 0), 0u) << lines.back();
    EXPECT_NE(lines.back().find(" for gcrit_max: 0.00125 at node: 6"), std::string::npos) << lines.back();
}

// A contact point where no stress can be sampled is warned about with its
// point and keeps its row in the report, marked so, instead of a silent 0.
TEST(FrettingCriteria, UnsampledContactPointIsWarnedAndMarked)
{
    ShearedPair pair(FrettingNucleationLife::AverageNone);
    pair.Prepare(kUnsetCase);
    FrettingNucleationGCrit& criterion = pair.criterion;
    // Changing the averaging after the fixture is fed, and moving one partner point outside the
    // blocks, leaves that single location without samples while the others keep theirs.
    criterion.averaging = FrettingNucleationLife::UserDefined;
    criterion.scale = 0.1;
    criterion.nodePairs.Get(6).contactPoint = Trivex(50, 50, 50);
    WarningCapture warnings;
    ASSERT_TRUE(criterion.Evaluate());
    // The entry is looked up by position. If none matches, a default FacetNode comes back, and the
    // assertion below stops the test before Get is reached.
    const FacetNode far = [&] {
        for (const auto& entry : criterion.secondParams)
            if (entry.key.point == Trivex(50, 50, 50))
                return entry.key;
        return FacetNode();
    }();
    ASSERT_EQ(far.point, Trivex(50, 50, 50));
    // NaN compares false with any number, so the search for the maximum has to pass over this
    // entry; one that started from it would never leave it.
    EXPECT_TRUE(std::isnan(criterion.secondParams.Get(far)));
    bool warned = false;
    for (const std::string& message : warnings.Messages())
        warned = warned || message.find("(50, 50, 50), could not be sampled") != std::string::npos;
    EXPECT_TRUE(warned);
    std::ostringstream report;
    criterion.PrintResult(report, "lower_top", "upper_bottom");
    const std::string text = report.str();
    const size_t row = text.find("              50               50               50 ");
    ASSERT_NE(row, std::string::npos) << text;
    EXPECT_NE(text.find("not sampled", row), std::string::npos);
    // The sampled locations still give the damage.
    EXPECT_GT(criterion.maxParam, 0.0);
}

TEST(FrettingCriteria, GcritFacetModeAveragesTheFacet)
{
    ShearedPair pair(FrettingNucleationLife::ElementCentroid);
    pair.Prepare(kUnloadedCase);
    FrettingNucleationGCrit& criterion = pair.criterion;
    ASSERT_TRUE(criterion.Evaluate());
    // The facet mean is (100 + 3 · 50)/4 = 62.5. The unloaded case holds zero stress and so gives
    // the same ratio of 0 as having no min case.
    EXPECT_DOUBLE_EQ(criterion.maxParam, 62.5 / kShearModulus);
    EXPECT_FALSE(criterion.criticalIsNode);
    EXPECT_TRUE(criterion.criticalOnFirst);
    // A facet has no single node id, so this stays 0 and the centroid identifies the place.
    EXPECT_EQ(criterion.criticalId, 0);
    EXPECT_EQ(criterion.criticalPoint, Trivex(0.5, 0.5, 1));
    EXPECT_EQ(criterion.criticalProperty, 1);
    EXPECT_EQ(criterion.firstParams.Count(), 1);
    EXPECT_EQ(criterion.secondParams.Count(), 1);

    std::ostringstream report;
    criterion.PrintResult(report, "lower_top", "upper_bottom");
    const std::vector<std::string> lines = LinesOf(report.str());
    EXPECT_EQ(lines[4], "\t element \t\t x \t\t y \t\t z \t\t parameter \t   cycles");
    // This heading stands at index 7, not 10 as in node mode, since one facet row takes the place
    // of four node rows.
    EXPECT_EQ(lines[7], "\t element \t\t x \t\t y \t\t z \t\t parameter \t   cycles");
}

TEST(FrettingCriteria, PlaneAnglesInDegreesAndStrainsKept)
{
    ShearedPair pair(FrettingNucleationLife::AverageNone);
    FemResults& results = pair.blocks.results;
    for (int node : {2, 4, 6, 8}) {
        // Replaces the fixture's shear; node 4 gets twice the tension of the others and so becomes
        // critical in place of node 6.
        results.AddValue(node, 0, FemResults::Stress, ColTensor(node == 4 ? 200 : 100, 0, 0, 0, 0, 0), kContactCase);
        results.AddValue(node, 0, FemResults::TotalStrain, ColTensor(0.001, 0, 0, 0, 0, 0), kContactCase);
    }
    // Tension along the slip: the critical shear plane lies at 45°.
    pair.Prepare(kUnsetCase);
    ASSERT_TRUE(pair.criterion.Evaluate());
    EXPECT_EQ(pair.criterion.criticalId, 4);
    // The parameter functions return the angle in radians, π/4 here, and the criterion keeps it in
    // degrees. The shear on that plane is half the tension, 200/2 = 100.
    EXPECT_NEAR(pair.criterion.angle, 45.0, 1e-12);
    EXPECT_DOUBLE_EQ(pair.criterion.maxParam, 100.0 / kShearModulus);

    Dict<String, double> params = GcritParams();
    for (const char* key : {"E", "sf", "ef", "B", "C"})
        params.Set(key, 1.0);
    FrettingNucleationSWT swt(params, FrettingNucleationLife::AverageNone);
    pair.Feed(swt, kUnsetCase);
    ASSERT_TRUE(swt.Evaluate());
    // Strain amplitude times max stress: with no min case the amplitude is 0.001/2, and 0.0005 ·
    // 200 = 0.1. This peaks on the plane normal to the tension, so the angle is 0 where the shear
    // criterion gave 45.
    EXPECT_DOUBLE_EQ(swt.maxParam, 0.0005 * 200.0);
    EXPECT_EQ(swt.angle, 0.0);
    EXPECT_EQ(swt.criticalId, 4);
    EXPECT_DOUBLE_EQ(swt.maxStrain[0], 0.001);
    EXPECT_EQ(swt.minStrain, ColTensor());
}

TEST(FrettingCriteria, RuizOnTheSecondSurfaceNamesThePairedNode)
{
    ShearedPair pair(FrettingNucleationLife::AverageNone);
    Dict<String, double> params = GcritParams();
    params.Set("rotate", 0.0);
    FrettingNucleationRuiz ruiz(params, FrettingNucleationLife::AverageNone);
    FemResults& results = pair.blocks.results;
    for (int node : {2, 4, 6, 8}) {
        // Slip and friction are stored on the lower nodes alone. The second surface takes them
        // from the contact node paired with each of its nodes, so node 17 works with the 20 of
        // node 8.
        results.AddValue(node, 0, FemResults::ContactSlip, 0.01, kContactCase);
        results.AddValue(node, 0, FemResults::ContactFriction, node == 8 ? 20.0 : 10.0, kContactCase);
    }
    // Tension along the slip in the upper block only: δ·τ·σxx there.
    for (int node = 11; node <= 18; ++node)
        results.AddValue(node, 0, FemResults::Stress, ColTensor(10, 0, 0, 0, 0, 0), kContactCase);
    pair.Feed(ruiz, kUnsetCase);
    ASSERT_TRUE(ruiz.Evaluate());
    // The product of slip and friction, 0.2, is multiplied by the tension of 10. On the first
    // surface the stress along the slip is 0 and that factor is left out, which keeps 0.2 instead
    // of reducing it to 0.
    EXPECT_DOUBLE_EQ(ruiz.maxParam, 0.01 * 20.0 * 10.0);
    EXPECT_EQ(ruiz.criticalId, 17);   // the node paired with node 8
    EXPECT_FALSE(ruiz.criticalOnFirst);
    ExpectNear(ruiz.criticalPoint, Trivex(1, 1, 1));
    EXPECT_EQ(ruiz.criticalProperty, 2);
    EXPECT_EQ(ruiz.angle, 0.0);
    // The flag and the id make a complete key for a node, so the lookups below work without a
    // position.
    FacetNode first;
    first.isNode = true;
    first.nodeId = 8;
    EXPECT_DOUBLE_EQ(ruiz.firstParams.Get(first), 0.01 * 20.0);   // no tension: δ·τ
    FacetNode second = first;
    second.nodeId = 17;
    EXPECT_DOUBLE_EQ(ruiz.secondParams.Get(second), 2.0);
}

TEST(FrettingCriteria, SeqCorrectsEachSurfaceByArea)
{
    ShearedPair pair(FrettingNucleationLife::AverageNone);
    Dict<String, double> params = GcritParams();
    // The parameter of this criterion is a stress, so the curve starts at 1000 instead of the
    // fixture's 0.01.
    params.Set("a", 1000.0);
    params.Set("b", -0.1);
    params.Set("w", 0.5);
    params.Set("alpha", 1.0);
    params.Set("fs1", -1.0);
    FrettingNucleationSeq seq(params, FrettingNucleationLife::AverageNone);
    pair.Feed(seq, kUnsetCase);
    ASSERT_TRUE(seq.Evaluate());
    // Each corner of the lower brick carries three unit faces: area 1. Shear
    // τ gives s = 0.5·√(τ√3 · τ√3/2); W = −(1 + 3 · 0.5) and fs1 = −1.
    const double s100 = 0.5 * std::sqrt(100.0 * std::sqrt(3.0) * 100.0 * std::sqrt(3.0) / 2.0);
    // s100 is about 61.24, and a node with shear 50 has half of it, which is where the three terms
    // of 0.5 in W come from. W/fs1 = −2.5/−1 = 2.5 then scales the surface's values alike, so node
    // 6 stays critical.
    EXPECT_NEAR(seq.seqMax, s100, 1e-9);
    EXPECT_NEAR(seq.areaCorrectedSeqMax, 2.5 * s100, 1e-9);
    EXPECT_EQ(seq.maxParam, seq.areaCorrectedSeqMax);
    EXPECT_EQ(seq.cycles, CyclesOfParameter(seq.curve, seq.areaCorrectedSeqMax));
    EXPECT_EQ(seq.criticalId, 6);
    EXPECT_TRUE(seq.criticalOnFirst);
    EXPECT_EQ(seq.angle, 0.0);
    EXPECT_EQ(seq.firstParams.Count(), 4);
    EXPECT_EQ(seq.secondParams.Count(), 4);   // keyed by the paired nodes, at their own places
    for (const auto& entry : seq.secondCycles) {
        EXPECT_EQ(entry.value, 1e9);
        EXPECT_EQ(entry.key.point, pair.blocks.model.nodes.Get(entry.key.nodeId).position);
    }
}

// A constructor throws on a key it lacks, so the table holds the keys of all five models at once.
// Code 5 yields the plain base class, whose Evaluate succeeds but leaves cycles at 0, unlike the
// 1e9 of an evaluated location without damage.
TEST(FrettingCriteria, CreationByCodeAndMissingKeys)
{
    Dict<String, double> params = GcritParams();
    for (const char* key : {"E", "sf", "ef", "B", "C", "td_th", "td_C", "td_m", "td_n", "rotate", "w", "alpha",
                            "fs1"})
        params.Set(key, 1.0);
    EXPECT_NE(dynamic_cast<FrettingNucleationSeq*>(CreateFrettingCriterion(0, params, 0).get()), nullptr);
    EXPECT_NE(dynamic_cast<FrettingNucleationGCrit*>(CreateFrettingCriterion(1, params, 0).get()), nullptr);
    EXPECT_NE(dynamic_cast<FrettingNucleationSWT*>(CreateFrettingCriterion(2, params, 0).get()), nullptr);
    EXPECT_NE(dynamic_cast<FrettingNucleationRuiz*>(CreateFrettingCriterion(3, params, 0).get()), nullptr);
    EXPECT_NE(dynamic_cast<FrettingNucleationMSwt*>(CreateFrettingCriterion(4, params, 0).get()), nullptr);
    const std::unique_ptr<FrettingNucleationLife> plain = CreateFrettingCriterion(5, params, 0);
    EXPECT_TRUE(plain->Evaluate());
    EXPECT_EQ(plain->cycles, 0.0);
    EXPECT_EQ(plain->criticalId, 0);

    Dict<String, double> lacking = GcritParams();
    lacking.Remove("G");
    try {
        FrettingNucleationGCrit criterion(lacking, 0);
        FAIL() << "no error for a missing key";
    } catch (const ExceptBase& error) {
        // The message has to quote the missing key; searching with the quotes keeps a stray letter
        // G from passing.
        EXPECT_NE(std::string(error.what()).find("\"G\""), std::string::npos) << error.what();
    }
}

// No setter and no Evaluate has run, so the report shows defaults: load cases 0, zero tensors, an
// identity frame and 0 cycles, with table headings but no rows. Precision 4 shows that the
// caller's own value is restored, not just the stream's default of 6.
TEST(FrettingCriteria, ReportBeforeAnyDamage)
{
    FrettingNucleationSWT criterion(
        [] {
            Dict<String, double> params = GcritParams();
            for (const char* key : {"E", "sf", "ef", "B", "C"})
                params.Set(key, 2.0);
            return params;
        }(),
        0);
    std::ostringstream report;
    report.precision(4);
    criterion.PrintResult(report, "first", "second");
    EXPECT_EQ(report.precision(), 4);
    const std::vector<std::string> lines = LinesOf(report.str());
    const std::vector<std::string> expected = {
        "SWT fretting model parameters:", "E: 2", "Sf: 2", "Ef: 2", "bp: 2", "cp: 2", "first",
        "\t node \t\t x \t\t y \t\t z \t\t parameter \t   cycles", "second",
        " nearest node \t\t x \t\t y \t\t z \t\t parameter \t   cycles", "max load case: 0", "min load case: 0",
        "coordinates at critical location:", "0 0 0", "rotated stress and strain at critical location:",
        "max stress: 0 0 0 0 0 0", "min stress: 0 0 0 0 0 0", "max strain: 0 0 0 0 0 0", "min strain: 0 0 0 0 0 0",
        "local coordinate system at critical location:", "1 0 0 0 1 0 0 0 1",
        "minimum number of cycles : 0 for swt_max: 0 at node: 0 with angle: 0 degrees"};
    EXPECT_EQ(lines, expected);
}
