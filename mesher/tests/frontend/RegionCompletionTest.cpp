#include "mesher/frontend/CrackRegion3D.h"

#include "femodel/ElemClassOf.h"
#include "femodel/ElemFaces.h"
#include "geometry/CubicBezCurve.h"
#include "mesher/insert/Template3D.h"

#include "mesher/tests/generate/FrontDescFixtures.h"
#include "mesher/tests/insert/TemplateBuildFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Msh3D::CrackRegion3D;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;

void AddNode(CrackRegion3D& region, int id, const Trivex& position) { region.Output.Nodes.Set(id, position); }

void AddLinear(CrackRegion3D& region, int id, std::initializer_list<int> corners, int material = 3)
{
    CrackRegion3D::LinearElem elem;
    elem.id = id;
    elem.material = material;
    for (int node : corners)
        elem.nodes[elem.cornerCount++] = node;
    region.Output.LinearElems.Set(id, elem);
}

std::vector<int> Vector(const List<int>& list) { return std::vector<int>(list.begin(), list.end()); }

int Midside(const CrackRegion3D& region, int a, int b)
{
    const int* mid = region.EdgeMidsides.Find(ZTools::SortedPair(a, b));
    return mid ? *mid : -1;
}

/// Every node id the caller reads from the elements and fronts has a position.
void ExpectEveryNodePlaced(const CrackRegion3D& region)
{
    for (const auto& entry : region.QuadraticElems) {
        for (int node : entry.value.first)
            EXPECT_TRUE(region.Output.Nodes.Contains(node)) << "element " << entry.key << " node " << node;
    }
    for (const auto& front : region.Output.Fronts) {
        for (int node : front.first)
            EXPECT_TRUE(region.Output.Nodes.Contains(node)) << "front node " << node;
    }
}

/// Two tetrahedra on a shared face; the edge (1, 2) belongs to a retained
/// quadratic element of the input with its mid-side node 100; node 4 lies on a front.
void SharedEdgeRegion(CrackRegion3D& region)
{
    AddNode(region, 1, Trivex(0, 0, 0));
    AddNode(region, 2, Trivex(1, 0, 0));
    AddNode(region, 3, Trivex(0, 1, 0));
    AddNode(region, 4, Trivex(0, 0, 1));
    AddNode(region, 5, Trivex(1, 1, 1));
    AddLinear(region, 1, {1, 2, 3, 4});
    AddLinear(region, 2, {2, 3, 4, 5}, 7);
    region.RegionNodes.Set(100, Trivex(0.5, 0.01, 0));
    region.NodeFlags.Set(100, 1);
    region.EdgeMidsides.Set(UPair<int>{1, 2}, 100);
    region.NextMidsideId = 200;
    region.Output.FrontNodes.Set(4, 0);
    region.Template.UseTemplates = true;
}

TEST(RegionCompletion, MidsideNodesAreSharedAndPlaced)
{
    struct QuarterCase {
        bool quarterPoints;
        double frontEdgeZ;
    };
    const QuarterCase cases[] = {{true, 0.75}, {false, 0.5}};
    for (const QuarterCase& c : cases) {
        SCOPED_TRACE(c.quarterPoints ? "quarter points" : "midpoints");
        CrackRegion3D region;
        SharedEdgeRegion(region);
        region.Template.UseQrtrPoints = c.quarterPoints;
        region.CompleteOutput();

        ASSERT_EQ(region.QuadraticElems.Count(), 2);
        const List<int>& first = region.QuadraticElems.Get(1).first;
        const List<int>& second = region.QuadraticElems.Get(2).first;
        ASSERT_EQ(first.Count(), 10);
        EXPECT_EQ(region.QuadraticElems.Get(1).second, 3);
        EXPECT_EQ(region.QuadraticElems.Get(2).second, 7);
        // Both elements name the one mid-side node of each shared edge.
        for (const auto& edge : {UPair<int>{2, 3}, UPair<int>{2, 4}, UPair<int>{3, 4}}) {
            const int mid = Midside(region, edge.first, edge.second);
            EXPECT_GE(mid, 200);
            EXPECT_NE(std::find(first.begin(), first.end(), mid), first.end());
            EXPECT_NE(std::find(second.begin(), second.end(), mid), second.end());
        }
        // The retained element's mid-side node is reused where it lies.
        EXPECT_NE(std::find(first.begin(), first.end(), 100), first.end());
        EXPECT_EQ(region.Output.Nodes.Get(100), Trivex(0.5, 0.01, 0));
        // Quarter point next to the front node, midpoint elsewhere.
        EXPECT_EQ(region.Output.Nodes.Get(Midside(region, 1, 4)), Trivex(0, 0, c.frontEdgeZ));
        EXPECT_EQ(region.Output.Nodes.Get(Midside(region, 2, 3)), Trivex(0.5, 0.5, 0));
        EXPECT_EQ(region.EdgeMidsides.Count(), 9);
        EXPECT_EQ(region.NextMidsideId, 208);
        ExpectEveryNodePlaced(region);
    }
}

// Where no mid-side node is given and no front node can draw one to a quarter
// point, every new mid-side node lies halfway; otherwise each follows its own
// edge's rule. Any one of the three is enough to leave the halfway rule.
TEST(RegionCompletion, MidsidePositionsFollowTheRuleOfTheirEdge)
{
    struct PlacingCase {
        const char* name;
        bool given;         // node 100 is a given mid-side node of edge (1, 2)
        bool frontNode;     // node 4 lies on a front
        bool useTemplates;
        bool quarterPoints;
        double frontEdgeZ;  // of the mid-side node of edge (1, 4)
    };
    const PlacingCase cases[] = {
        {"nothing given", false, false, true, true, 0.5},
        {"front node, quarter points", false, true, true, true, 0.75},
        {"front node, midpoints", false, true, true, false, 0.5},
        {"front node, no templates", false, true, false, true, 0.5},
        {"given node only", true, false, true, true, 0.5},
        {"given node and front node", true, true, true, true, 0.75},
    };
    for (const PlacingCase& c : cases) {
        SCOPED_TRACE(c.name);
        CrackRegion3D region;
        AddNode(region, 1, Trivex(0, 0, 0));
        AddNode(region, 2, Trivex(1, 0, 0));
        AddNode(region, 3, Trivex(0, 1, 0));
        AddNode(region, 4, Trivex(0, 0, 1));
        // Node 5 has no position: its edges' mid-side nodes get none either.
        AddLinear(region, 1, {1, 2, 3, 4});
        AddLinear(region, 2, {2, 3, 4, 5});
        if (c.given) {
            region.RegionNodes.Set(100, Trivex(0.5, 0.01, 0));
            region.NodeFlags.Set(100, 1);
            region.EdgeMidsides.Set(UPair<int>{1, 2}, 100);
        }
        region.NextMidsideId = 200;
        if (c.frontNode)
            region.Output.FrontNodes.Set(4, 0);
        region.Template.UseTemplates = c.useTemplates;
        region.Template.UseQrtrPoints = c.quarterPoints;
        region.CompleteOutput();

        EXPECT_EQ(region.Output.Nodes.Get(Midside(region, 1, 4)), Trivex(0, 0, c.frontEdgeZ));
        EXPECT_EQ(region.Output.Nodes.Get(Midside(region, 2, 3)), Trivex(0.5, 0.5, 0));
        EXPECT_EQ(region.Output.Nodes.Get(Midside(region, 1, 2)),
                  c.given ? Trivex(0.5, 0.01, 0) : Trivex(0.5, 0, 0));
        for (const int end : {2, 3, 4})
            EXPECT_FALSE(region.Output.Nodes.Contains(Midside(region, end, 5))) << "edge " << end << "-5";
        EXPECT_EQ(region.Output.Nodes.Count(), 10);
    }
}

// The hand-back finds mid-side nodes and node positions through arrays by id
// where the ids are dense and through the tables elsewhere. Whatever the
// numbering, the tables it leaves are those of the plain rule, entry for
// entry in the same order: each edge takes the next id when the walk of the
// elements first meets it, and each mid-side node the table lacks goes in at
// its edge's midpoint, in the order of the edge table.
TEST(RegionCompletion, MidsideTablesFollowThePlainRuleWhateverTheNumbering)
{
    struct Numbering {
        const char* name;
        int (*map)(int);
        bool midsidesOverNodes; // mid-side ids start at 1, among the node ids
    };
    const Numbering numberings[] = {
        {"dense", [](int id) { return id; }, false},
        {"mid-side ids over the node ids", [](int id) { return id; }, true},
        {"past the dense range", [](int id) { return id + 100000; }, false},
        // As the nodes a large region keeps: few, spread over many ids.
        {"spread over the ids", [](int id) { return id * 30; }, false},
        {"negative and huge", [](int id) { return id < 100 ? id * 1000 - 300000 : 2000000000 - (300 - id) * 7; },
         false},
        {"sparse", [](int id) { return id * 3000000; }, false},
        {"half dense, half huge", [](int id) { return id % 2 ? id : 1500000000 + id; }, false},
        // Dense but shuffled: a node has anything from none to six edges at
        // its smaller end, more than a line of the index holds for a brick mesh.
        {"shuffled", [](int id) { return id * 97 % 217 + 1; }, false},
    };
    // A 5 x 5 x 5 block of bricks on nodes 1 + i + 6j + 36k.
    constexpr int n = 5;
    const auto node = [](int i, int j, int k) { return 1 + i + (n + 1) * (j + (n + 1) * k); };
    const ZTools::ElemClass& brick = *ZTools::Fem::SolidElemClassOf(ZTools::Fem::ElemBrick20);
    for (const Numbering& numbering : numberings) {
        SCOPED_TRACE(numbering.name);
        CrackRegion3D region;
        int highest = 0;
        for (int k = 0; k <= n; ++k)
            for (int j = 0; j <= n; ++j)
                for (int i = 0; i <= n; ++i) {
                    const int id = numbering.map(node(i, j, k));
                    AddNode(region, id, Trivex(i, j * 2.0, k * 3.0));
                    highest = std::max(highest, id);
                }
        int elementId = 1;
        for (int k = 0; k < n; ++k)
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    CrackRegion3D::LinearElem elem;
                    elem.id = elementId++;
                    elem.cornerCount = 8;
                    for (int c = 0; c < 8; ++c)
                        elem.nodes[c] = numbering.map(node(i + ((c >> 2) & 1), j + ((c >> 1) & 1), k + (c & 1)));
                    region.Output.LinearElems.Set(elem.id, elem);
                }
        region.NextMidsideId = numbering.midsidesOverNodes ? 1 : highest + 1;
        // An edge the table knows already, with a mid-side node to be placed.
        const UPair<int> known = ZTools::SortedPair(numbering.map(node(0, 0, 0)), numbering.map(node(1, 0, 0)));
        region.EdgeMidsides.Set(known, region.NextMidsideId + 5000);

        // The plain rule, on copies of the tables.
        ZTools::Dict<UPair<int>, int> midsides = region.EdgeMidsides;
        ZTools::Dict<int, Trivex> nodes = region.Output.Nodes;
        int next = region.NextMidsideId;
        ZTools::Dict<int, std::vector<int>> elements;
        for (const auto& entry : region.Output.LinearElems) {
            std::vector<int> list(entry.value.nodes, entry.value.nodes + 8);
            list.resize(20, -1);
            for (int e = 0; e < brick.EdgeCount(); ++e) {
                const int* edge = brick.EdgeNodes(e);
                const UPair<int> key = ZTools::SortedPair(list[edge[0]], list[edge[1]]);
                if (!midsides.Contains(key))
                    midsides.Set(key, next++);
                list[edge[2]] = midsides.Get(key);
            }
            elements.Set(entry.key, list);
        }
        for (const auto& entry : midsides) {
            if (!nodes.Contains(entry.value))
                nodes.Set(entry.value, (nodes.Get(entry.key.first) + nodes.Get(entry.key.second)) * 0.5);
        }

        region.CompleteOutput();
        std::vector<std::pair<int, std::vector<int>>> expectedElements, handedBack;
        for (const auto& entry : elements)
            expectedElements.push_back({entry.key, entry.value});
        for (const auto& entry : region.QuadraticElems)
            handedBack.push_back({entry.key, Vector(entry.value.first)});
        EXPECT_EQ(handedBack, expectedElements);
        EXPECT_EQ(region.NextMidsideId, next);
        std::vector<std::pair<UPair<int>, int>> expectedEdges, edges;
        for (const auto& entry : midsides)
            expectedEdges.push_back({entry.key, entry.value});
        for (const auto& entry : region.EdgeMidsides)
            edges.push_back({entry.key, entry.value});
        EXPECT_EQ(edges, expectedEdges);
        std::vector<std::pair<int, Trivex>> expectedNodes, placed;
        for (const auto& entry : nodes)
            expectedNodes.push_back({entry.key, entry.value});
        for (const auto& entry : region.Output.Nodes)
            placed.push_back({entry.key, entry.value});
        EXPECT_EQ(placed, expectedNodes);
    }
}

TEST(RegionCompletion, EdgesOfNodesTheOutputLacksAreKeptAndStillAnswered)
{
    // Two tetrahedra of the output on a shared face; the edge table also holds
    // edges of the input region: between nodes the output no longer has, from
    // an output node to such a node, and between output nodes (its mid-side
    // node given). Corner 9 of the second element, the smaller end of its
    // edges, has no position in the output.
    CrackRegion3D region;
    const Trivex corners[] = {Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(0, 1, 0), Trivex(0, 0, 1)};
    for (int k = 0; k < 4; ++k)
        AddNode(region, 11 + k, corners[k]);
    AddLinear(region, 1, {11, 12, 13, 14});
    AddLinear(region, 2, {12, 13, 14, 9});
    region.RegionNodes.Set(100, Trivex(0.5, 0.01, 0));
    region.NodeFlags.Set(100, 1);
    const std::pair<UPair<int>, int> inputEdges[] = {
        {{11, 12}, 100}, {{50, 60}, 101}, {{13, 70}, 102}, {{60, 9000000}, 103}, {{9, 14}, 104}};
    for (const auto& [edge, mid] : inputEdges)
        region.EdgeMidsides.Set(edge, mid);
    region.NextMidsideId = 200;
    region.CompleteOutput();

    // Nine distinct edges, two of them known: seven new mid-side nodes.
    EXPECT_EQ(region.NextMidsideId, 207);
    EXPECT_EQ(region.EdgeMidsides.Count(), 12);
    for (const auto& [edge, mid] : inputEdges)
        EXPECT_EQ(Midside(region, edge.first, edge.second), mid);
    const std::vector<int> first = Vector(region.QuadraticElems.Get(1).first);
    const std::vector<int> second = Vector(region.QuadraticElems.Get(2).first);
    EXPECT_NE(std::find(first.begin(), first.end(), 100), first.end());
    EXPECT_NE(std::find(second.begin(), second.end(), 104), second.end());
    // Each element's edges have the table's mid-side nodes, the shared ones alike.
    const ZTools::ElemClass& tet = *ZTools::Fem::SolidElemClassOf(ZTools::Fem::ElemTet10);
    for (const std::vector<int>* list : {&first, &second}) {
        for (int e = 0; e < tet.EdgeCount(); ++e) {
            const int* edge = tet.EdgeNodes(e);
            EXPECT_EQ((*list)[static_cast<std::size_t>(edge[2])],
                      Midside(region, (*list)[static_cast<std::size_t>(edge[0])],
                              (*list)[static_cast<std::size_t>(edge[1])]));
        }
    }
    // The given node is at its region position; a node with an end without a
    // position is not placed; the rest lie halfway.
    EXPECT_EQ(region.Output.Nodes.Get(100), Trivex(0.5, 0.01, 0));
    for (const int unplaced : {101, 102, 103, 104, Midside(region, 9, 12), Midside(region, 9, 13)})
        EXPECT_FALSE(region.Output.Nodes.Contains(unplaced)) << unplaced;
    EXPECT_EQ(region.Output.Nodes.Get(Midside(region, 13, 14)), Trivex(0, 0.5, 0.5));
    EXPECT_EQ(region.Output.Nodes.Count(), 4 + 1 + 5);
}

TEST(RegionCompletion, CollapsedEdgeTakesItsNodeAsMidside)
{
    // A wedge whose edge from corner 0 to corner 3 is collapsed onto node 1.
    CrackRegion3D region;
    AddNode(region, 1, Trivex(0, 0, 0));
    AddNode(region, 2, Trivex(1, 0, 0));
    AddNode(region, 3, Trivex(0, 1, 0));
    AddNode(region, 5, Trivex(1, 0, 1));
    AddNode(region, 6, Trivex(0, 1, 1));
    AddLinear(region, 4, {1, 2, 3, 1, 5, 6});
    region.NextMidsideId = 50;
    region.CompleteOutput();
    const List<int>& nodes = region.QuadraticElems.Get(4).first;
    ASSERT_EQ(nodes.Count(), 15);
    const ZTools::ElemClass& wedge = *ZTools::Fem::SolidElemClassOf(ZTools::Fem::ElemWedge15);
    int collapsed = 0;
    for (int e = 0; e < wedge.EdgeCount(); ++e) {
        const int* edge = wedge.EdgeNodes(e);
        if (nodes[edge[0]] != nodes[edge[1]])
            continue;
        EXPECT_EQ(nodes[edge[2]], 1);
        ++collapsed;
    }
    EXPECT_EQ(collapsed, 1);
    EXPECT_EQ(region.EdgeMidsides.Count(), 8);
    ExpectEveryNodePlaced(region);
}

TEST(RegionCompletion, FrontsGetTheirMidsideNodes)
{
    CrackRegion3D region;
    for (int n = 1; n <= 3; ++n)
        AddNode(region, n, Trivex(n, 0, 0));
    region.NextMidsideId = 10;
    region.Output.Fronts.Append({List<int>{1, 2, 3}, 0, false});
    region.Output.Fronts.Append({List<int>{1, 2, 3, 1}, 0, true});
    region.Output.Fronts.Append({List<int>{2}, 0, false});
    // Front nodes leave the crack-side lists, mid-side nodes included.
    region.Output.CrackSideANodes.Set(2, 0);
    region.CompleteOutput();
    const int m12 = Midside(region, 1, 2);
    const int m23 = Midside(region, 2, 3);
    const int m31 = Midside(region, 3, 1);
    EXPECT_EQ(Vector(region.Output.Fronts[0].first), (std::vector<int>{1, m12, 2, m23, 3}));
    EXPECT_EQ(Vector(region.Output.Fronts[1].first), (std::vector<int>{1, m12, 2, m23, 3, m31}));
    EXPECT_EQ(region.Output.Fronts[2].first.Count(), 0);
    EXPECT_EQ(region.Output.Nodes.Get(m31), Trivex(2, 0, 0));
    EXPECT_FALSE(region.Output.CrackSideANodes.Contains(2));
    ExpectEveryNodePlaced(region);
}

/// The cubic close to the unit circle about the origin in z = 0 from angle
/// `from` to angle `to` (radians), as a front segment.
ZTools::FrontGeomSegment ArcSegment(double from, double to)
{
    const auto at = [](double angle) { return Trivex(std::cos(angle), std::sin(angle), 0); };
    const auto tangent = [](double angle) { return Trivex(-std::sin(angle), std::cos(angle), 0); };
    const double reach = 4.0 / 3.0 * std::tan((to - from) / 4);
    ZTools::FrontGeomSegment segment;
    segment.curve = ZTools::CubicBezCurve(at(from), at(from) + tangent(from) * reach, at(to) - tangent(to) * reach,
                                          at(to), false);
    return segment;
}

// Without a template, a front edge's mid-side node goes onto the flaw's front
// curve that holds both its corners, halfway between their parameters (the
// curve's middle for an edge from end to end, whichever way the curve runs);
// an edge no curve holds keeps its chord midpoint.
TEST(RegionCompletion, FrontMidsidesWithoutTemplatesLieOnTheFrontCurve)
{
    const double kThird = std::acos(-1.0) / 3;
    struct CurveCase {
        const char* name;
        List<ZTools::FrontGeomSegment> curves;
        double along;  // parameter of the expected point on the first curve; < 0 for the chord
    };
    const CurveCase cases[] = {
        {"curve from corner to corner", {ArcSegment(0, kThird)}, 0.5},
        {"curve running the other way", {ArcSegment(kThird, 0)}, 0.5},
        {"edge on the second half of a curve", {ArcSegment(-kThird, kThird)}, 0.75},
        {"curve through one corner only", {ArcSegment(0, 0.5 * kThird)}, -1},
        {"no front curve", List<ZTools::FrontGeomSegment>(), -1},
    };
    for (const CurveCase& c : cases) {
        SCOPED_TRACE(c.name);
        CrackRegion3D region;
        const Trivex a(1, 0, 0);
        const Trivex b(std::cos(kThird), std::sin(kThird), 0);
        AddNode(region, 1, a);
        AddNode(region, 2, b);
        AddNode(region, 3, Trivex(0, 0, 0));
        AddNode(region, 4, Trivex(0.5, 0.3, 1));
        AddLinear(region, 1, {1, 2, 3, 4});
        region.NextMidsideId = 10;
        region.Output.FrontNodes.Set(1, 0);
        region.Output.FrontNodes.Set(2, 0);
        region.Output.Fronts.Append({List<int>{1, 2}, 0, false});
        if (c.curves.Count() > 0)
            region.FlawFrontCurves.Set(0, c.curves);
        region.CompleteOutput();

        const int mid = Midside(region, 1, 2);
        EXPECT_EQ(Vector(region.Output.Fronts[0].first), (std::vector<int>{1, mid, 2}));
        const Trivex expected = c.along < 0 ? (a + b) * 0.5 : c.curves[0].curve.Evaluate(c.along);
        EXPECT_LT(region.Output.Nodes.Get(mid).Distance(expected), 1e-9);
        // The other edges keep their midpoints.
        EXPECT_EQ(region.Output.Nodes.Get(Midside(region, 1, 3)), Trivex(0.5, 0, 0));
    }
}

/// The smallest det J of a completed tetrahedron at its ten nodes.
double SmallestNodeJacobian(const CrackRegion3D& region, int elem)
{
    const ZTools::ElemClass& tet = *ZTools::Fem::SolidElemClassOf(ZTools::Fem::ElemTet10);
    const List<int>& ids = region.QuadraticElems.Get(elem).first;
    const Trivex corners[4] = {Trivex(1, 0, 0), Trivex(0, 1, 0), Trivex(0, 0, 1), Trivex(0, 0, 0)};
    std::vector<Trivex> naturals(corners, corners + 4);
    for (int node = 4; node < 10; ++node) {
        int first = 0, second = 0;
        tet.MidsideEnds(node, first, second);
        naturals.push_back((corners[first] + corners[second]) * 0.5);
    }
    double smallest = 1e300;
    for (const Trivex& at : naturals) {
        Trivex derivatives[10];
        tet.ShapeDerivatives(at, derivatives);
        Trivex columns[3];
        for (int n = 0; n < 10; ++n) {
            for (int k = 0; k < 3; ++k)
                columns[k] += region.Output.Nodes.Get(ids[n]) * derivatives[n][k];
        }
        smallest = std::min(smallest, columns[0].Dot(columns[1].Cross(columns[2])));
    }
    return smallest;
}

// A front edge's mid-side node moved onto a strongly curved front curve
// passes the far side of an element that is thin across the sagitta: that
// element would fold over the arc, so the node stays on its chord. An
// element thick enough to take the arc keeps the curved node.
/// A front edge from (1, 0, 0) to the unit circle's point a third of pi on,
/// its chord's middle and the way out from the arc's centre there; the arc
/// lies 1 - |middle| = 0.134 out.
struct ArcEdge {
    double third = std::acos(-1.0) / 3;
    Trivex a{1, 0, 0};
    Trivex b{std::cos(third), std::sin(third), 0};
    Trivex middle = (a + b) * 0.5;
    Trivex out = middle.Normalized();
};

TEST(RegionCompletion, CurvedMidsidesThatFoldAnElementStayOnTheirChord)
{
    const ArcEdge edge;
    const double kThird = edge.third;
    const Trivex& a = edge.a;
    const Trivex& b = edge.b;
    const Trivex& middle = edge.middle;
    const Trivex& out = edge.out;
    struct FoldCase {
        const char* name;
        double reach;  // how far the element's other corners lie outward of the chord
        bool curved;
    };
    const FoldCase cases[] = {
        {"element thinner than the sagitta", 0.05, false},
        {"element thick enough for the arc", 0.6, true},
    };
    for (const FoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        CrackRegion3D region;
        AddNode(region, 1, a);
        AddNode(region, 2, b);
        AddNode(region, 3, middle + out * c.reach);
        AddNode(region, 4, middle + out * (0.5 * c.reach) + Trivex(0, 0, 0.3));
        AddLinear(region, 1, {1, 2, 3, 4});
        region.NextMidsideId = 10;
        region.Output.FrontNodes.Set(1, 0);
        region.Output.FrontNodes.Set(2, 0);
        region.Output.Fronts.Append({List<int>{1, 2}, 0, false});
        region.FlawFrontCurves.Set(0, {ArcSegment(0, kThird)});
        region.CompleteOutput();

        const Trivex mid = region.Output.Nodes.Get(Midside(region, 1, 2));
        const Trivex onArc = region.FlawFrontCurves.Get(0)[0].curve.Evaluate(0.5);
        EXPECT_LT(mid.Distance(c.curved ? onArc : middle), 1e-9);
        EXPECT_GT(SmallestNodeJacobian(region, 1), 0.0);
    }
}

// Many such front edges at once, thin and thick elements in turn, so that
// the fold check judges them side by side and a fold is met early in the
// walk: each mid-side node ends where it ends alone.
TEST(RegionCompletion, ManyCurvedMidsidesEachEndAsAlone)
{
    const ArcEdge edge;
    const Trivex& middle = edge.middle;
    constexpr int kFronts = 300;
    const auto thin = [](int front) { return front % 3 == 1; };
    CrackRegion3D region;
    for (int front = 0; front < kFronts; ++front) {
        // Each front and its element lie in a layer of their own.
        const Trivex lift(0, 0, 2.0 * front);
        const double reach = thin(front) ? 0.05 : 0.6;
        const int first = 10 * front + 1;
        AddNode(region, first, edge.a + lift);
        AddNode(region, first + 1, edge.b + lift);
        AddNode(region, first + 2, middle + edge.out * reach + lift);
        AddNode(region, first + 3, middle + edge.out * (0.5 * reach) + Trivex(0, 0, 0.3) + lift);
        AddLinear(region, front + 1, {first, first + 1, first + 2, first + 3});
        region.Output.FrontNodes.Set(first, 0);
        region.Output.FrontNodes.Set(first + 1, 0);
        region.Output.Fronts.Append({List<int>{first, first + 1}, front, false});
        ZTools::FrontGeomSegment arc = ArcSegment(0, edge.third);
        for (Trivex& point : arc.curve.controlPoints)
            point = point + lift;
        region.FlawFrontCurves.Set(front, {arc});
    }
    region.NextMidsideId = 10 * kFronts + 10;
    region.CompleteOutput();

    for (int front = 0; front < kFronts; ++front) {
        SCOPED_TRACE(front);
        const int first = 10 * front + 1;
        const Trivex mid = region.Output.Nodes.Get(Midside(region, first, first + 1));
        const Trivex onArc = region.FlawFrontCurves.Get(front)[0].curve.Evaluate(0.5);
        const Trivex chord = middle + Trivex(0, 0, 2.0 * front);
        EXPECT_LT(mid.Distance(thin(front) ? chord : onArc), 1e-9);
        EXPECT_GT(SmallestNodeJacobian(region, front + 1), 0.0);
    }
}

// A front given on past the body's surface: its nodes beyond the last ones
// an element uses (1 at one end, 4 and 5 at the other) leave the front.
TEST(RegionCompletion, AFrontEndsAtTheLastNodesTheElementsUse)
{
    CrackRegion3D region;
    for (int n = 1; n <= 5; ++n)
        AddNode(region, n, Trivex(n, 0, 0));
    AddNode(region, 6, Trivex(2, 1, 0));
    AddNode(region, 7, Trivex(2, 0, 1));
    AddLinear(region, 1, {2, 3, 6, 7});
    region.NextMidsideId = 10;
    region.Output.Fronts.Append({List<int>{1, 2, 3, 4, 5}, 0, false});
    region.CompleteOutput();
    EXPECT_EQ(Vector(region.Output.Fronts[0].first), (std::vector<int>{2, Midside(region, 2, 3), 3}));
}

/// A crack face (1, 2, 3) on side A over its copy (11, 12, 13) on side B, with
/// a tetrahedron on each side; every crack node is paired with its copy.
void CrackPairRegion(CrackRegion3D& region)
{
    const Trivex corners[3] = {Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(0, 1, 0)};
    for (int k = 0; k < 3; ++k) {
        AddNode(region, 1 + k, corners[k]);
        AddNode(region, 11 + k, corners[k]);
        region.Output.NodeSides.Set(1 + k, CrackRegion3D::CrackSideA);
        region.Output.NodeSides.Set(11 + k, CrackRegion3D::CrackSideB);
        region.Output.CrackNodePairs.Set(1 + k, {11 + k, -1});
        region.Output.CrackNodePairs.Set(11 + k, {1 + k, -1});
    }
    AddNode(region, 4, Trivex(0.2, 0.2, 1));
    AddNode(region, 14, Trivex(0.2, 0.2, -1));
    AddLinear(region, 1, {1, 2, 3, 4});
    AddLinear(region, 2, {11, 13, 12, 14});
    region.NextMidsideId = 100;
    region.IsCrack = true;
}

TEST(RegionCompletion, CrackFacesArePairedAcrossTheCrack)
{
    CrackRegion3D region;
    CrackPairRegion(region);
    region.CompleteOutput();

    ASSERT_EQ(region.CrackFacePairs.Count(), 1);
    const auto pair = *region.CrackFacePairs.begin();
    EXPECT_EQ(pair.key / 10, 1);
    EXPECT_EQ(pair.value / 10, 2);
    // The two faces hold the same points and face opposite ways.
    const ZTools::ElemClass& tet = *ZTools::Fem::SolidElemClassOf(ZTools::Fem::ElemTet10);
    const auto normal = [&](int faceKey) {
        const List<int>& nodes = region.QuadraticElems.Get(faceKey / 10).first;
        const int* face = tet.FaceCorners(faceKey % 10);
        const Trivex a = region.Output.Nodes.Get(nodes[face[0]]);
        return (region.Output.Nodes.Get(nodes[face[1]]) - a).Cross(region.Output.Nodes.Get(nodes[face[2]]) - a);
    };
    EXPECT_LT(normal(pair.key).Dot(normal(pair.value)), 0.0);

    // Six nodes on each crack side, the mid-side nodes paired like the corners.
    EXPECT_EQ(region.Output.CrackSideANodes.Count(), 6);
    EXPECT_EQ(region.Output.CrackSideBNodes.Count(), 6);
    for (const auto& edge : {UPair<int>{1, 2}, UPair<int>{2, 3}, UPair<int>{1, 3}}) {
        const int sideA = Midside(region, edge.first, edge.second);
        const int sideB = Midside(region, edge.first + 10, edge.second + 10);
        EXPECT_TRUE(region.Output.CrackSideANodes.Contains(sideA));
        EXPECT_TRUE(region.Output.CrackSideBNodes.Contains(sideB));
        EXPECT_EQ(region.Output.CrackNodePairs.Get(sideA), (UPair<int>{sideB, -1}));
        EXPECT_EQ(region.Output.CrackNodePairs.Get(sideB), (UPair<int>{sideA, -1}));
        EXPECT_EQ(region.Output.Nodes.Get(sideA), region.Output.Nodes.Get(sideB));
    }
    EXPECT_EQ(region.BodyFaces.Count(), 0);
}

TEST(RegionCompletion, SymmetryCrackFacesHaveNoPartner)
{
    CrackRegion3D region;
    CrackPairRegion(region);
    region.IsSymmetry = true;
    region.CompleteOutput();
    EXPECT_EQ(region.CrackFacePairs.Count(), 1);
    for (const auto& entry : region.CrackFacePairs) {
        EXPECT_EQ(entry.key / 10, 1);
        EXPECT_EQ(entry.value, -1);
    }
    EXPECT_EQ(region.Output.CrackNodePairs.Count(), 6);
}

TEST(RegionCompletion, FaceOnBothCrackSidesIsNeitherSide)
{
    CrackRegion3D region;
    CrackPairRegion(region);
    for (int node : {1, 2, 3})
        region.Output.NodeSides.Set(node, CrackRegion3D::BothCrackSides);
    region.CompleteOutput();
    EXPECT_EQ(region.CrackFacePairs.Count(), 0);
    EXPECT_EQ(region.Output.CrackSideANodes.Count(), 0);
}

TEST(RegionCompletion, SeamLinesTakeTheirSideFromTheFirstSideANode)
{
    const int first = CrackRegion3D::SeamFirst;
    const int second = CrackRegion3D::SeamSecond;
    const int sideA = CrackRegion3D::CrackSideA;
    const int sideB = CrackRegion3D::CrackSideB;
    struct SeamCase {
        const char* name;
        bool crack;
        int flags[4];  // of nodes 1 to 4; -1 for no entry
        int expected[4];
    };
    const SeamCase cases[] = {
        {"first seam on A", true, {first, second, first | sideA, 0}, {first | sideA, second | sideB, first | sideA, 0}},
        {"second seam on A", true, {first, second | sideA, second, -1}, {first | sideB, second | sideA, second | sideA, -1}},
        {"no reference", true, {first, second, first, 0}, {first, second, first, 0}},
        {"body", false, {first, -1, 0, 0}, {first | 0x20, 0x20, 0x20, 0x20}},
    };
    for (const SeamCase& c : cases) {
        SCOPED_TRACE(c.name);
        CrackRegion3D region;
        region.IsCrack = c.crack;
        for (int k = 0; k < 4; ++k) {
            if (c.flags[k] >= 0)
                region.Output.NodeSides.Set(k + 1, c.flags[k]);
        }
        region.Output.SeamLines.Append({List<int>{1, 2, 3, 4}, 0});
        region.CompleteOutput();
        for (int k = 0; k < 4; ++k) {
            const int* flags = region.Output.NodeSides.Find(k + 1);
            EXPECT_EQ(flags ? *flags : -1, c.expected[k]) << "node " << k + 1;
        }
    }
}

TEST(RegionCompletion, OutputWithoutTemplateDropsTheTemplateElements)
{
    CrackRegion3D region;
    SharedEdgeRegion(region);
    region.Output.TemplateElemFirst = 1;
    region.Output.TemplateElemEnd = 2;
    region.Template.ModelOutputType = ZTools::TemplateParams::WithoutTemplate;
    region.CompleteOutput();
    EXPECT_FALSE(region.QuadraticElems.Contains(1));
    EXPECT_FALSE(region.Output.LinearElems.Contains(1));
    EXPECT_TRUE(region.QuadraticElems.Contains(2));
}

TEST(RegionCompletion, CrackSurfaceQueries)
{
    CrackRegion3D region;
    region.CrackSurface.NodePositions.Set(5, Trivex(1, 2, 3));
    region.CrackSurface.MarkedNodes.Set(5, 0);
    double x = 0, y = 0, z = 0;
    EXPECT_TRUE(region.CrackSurfaceNodePosition(5, x, y, z));
    EXPECT_EQ(Trivex(x, y, z), Trivex(1, 2, 3));
    EXPECT_FALSE(region.CrackSurfaceNodePosition(6, x, y, z));
    EXPECT_TRUE(region.IsCrackSurfaceMarked(5));
    EXPECT_FALSE(region.IsCrackSurfaceMarked(6));
}

TEST(RegionCompletion, FrontTemplateInfoComesFromTheFirstTemplateOfTheFront)
{
    Msh3D::Testing::ArcFront arc(4, 1.0, false);
    CrackRegion3D region;
    const auto addTemplate = [&](int frontId, int outputType, int rings) {
        ZTools::TemplateParams params;
        params.SetDefaults();
        params.ModelOutputType = outputType;
        params.NumRings = rings;
        auto front = std::make_unique<Msh3D::FrontDesc>(0.25, false, arc.chains, &arc.geometry, arc.model, false);
        region.FrontTemplates.Append(
            std::make_unique<Msh3D::Template3D>(frontId, std::move(front), params, false, true, &arc.model));
    };
    addTemplate(3, ZTools::TemplateParams::WithoutTemplate, 2);
    addTemplate(5, ZTools::TemplateParams::WithTemplate, 4);
    addTemplate(5, ZTools::TemplateParams::WithTemplate, 6);

    EXPECT_EQ(region.GetFrontTemplateInfo(3).NumRings, 0);
    EXPECT_EQ(region.GetFrontTemplateInfo(7).NumRings, 0);
    const CrackRegion3D::FrontTemplateInfo info = region.GetFrontTemplateInfo(5);
    EXPECT_EQ(info.NumRings, 4);
    EXPECT_TRUE(info.Symmetric);
    EXPECT_FALSE(info.Closed);
    EXPECT_FALSE(info.IsNotch);
}

} // namespace

namespace {

/// The ten nodes of the tetrahedron at its natural coordinates (det J 1),
/// with the listed nodes moved.
ZTools::Dict<int, Trivex> Tet10Nodes(std::initializer_list<std::pair<int, Trivex>> moves)
{
    const Trivex corners[4] = {Trivex(1, 0, 0), Trivex(0, 1, 0), Trivex(0, 0, 1), Trivex(0, 0, 0)};
    const ZTools::ElemClass& tet = *ZTools::Fem::SolidElemClassOf(ZTools::Fem::ElemTet10);
    ZTools::Dict<int, Trivex> nodes;
    for (int node = 0; node < 10; ++node) {
        int first = node, second = node;
        if (node >= 4)
            tet.MidsideEnds(node, first, second);
        nodes.Set(node + 1, (corners[first] + corners[second]) * 0.5);
    }
    for (const auto& move : moves)
        nodes.Set(move.first, move.second);
    return nodes;
}

} // namespace

// The fold check by the element's own shape functions: a sound tetrahedron,
// one whose quarter-point nodes make det J vanish at a corner (the crack
// front's elements, no fold), one whose curved mid-side node passes its
// opposite edge and one turned inside out.
TEST(RegionCompletion, FoldedElementsAreFoundByTheirShapeFunctions)
{
    struct FoldCase {
        const char* name;
        std::initializer_list<std::pair<int, Trivex>> moves;
        bool folds;
    };
    const FoldCase cases[] = {
        {"sound", {}, false},
        // Mid-sides of the edges 2-3 (node 9), 1-3 (10) and 0-3 (8) at the
        // quarter points next to corner 3 (node 4).
        {"quarter points at a corner", {{8, Trivex(0, 0, 0.25)}, {9, Trivex(0, 0.25, 0)}, {10, Trivex(0.25, 0, 0)}},
         false},
        {"mid-side node past its opposite edge", {{5, Trivex(-0.3, -0.3, 0.0)}}, true},
        {"corners swapped", {{1, Trivex(0, 1, 0)}, {2, Trivex(1, 0, 0)}, {5, Trivex(0.5, 0.5, 0)}}, true},
    };
    ZTools::Dict<int, ZTools::Pair<List<int>, int>> elements;
    elements.Set(7, {List<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0});
    for (const FoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        double worst = 0.0;
        const int folded = CrackRegion3D::FirstFoldedElement(elements, Tet10Nodes(c.moves), List<int>{7}, worst);
        EXPECT_EQ(folded, c.folds ? 7 : -1);
        if (c.folds) {
            EXPECT_LT(worst, 0.0);
        }
    }
}

// The fold measure of every quadratic shape is that of det J summed node by
// node at each sample alone, to the bit, however many samples are worked out
// side by side: tangled nodes (a fold in each) give the worst ratio of the
// smallest det J to the largest, checked against a plain sum here.
TEST(RegionCompletion, FoldMeasureOfEveryShapeIsThatOfEachSampleAlone)
{
    const ZTools::Fem::ElemType kinds[] = {ZTools::Fem::ElemTet10, ZTools::Fem::ElemPyramid13,
                                           ZTools::Fem::ElemWedge15, ZTools::Fem::ElemBrick20};
    std::uint32_t state = 2024;
    const auto jitter = [&state]() {
        state = state * 1103515245u + 12345u;
        return 2.0 * (state >> 8) / double(1u << 24) - 1.0;
    };
    for (const ZTools::Fem::ElemType kind : kinds) {
        const ZTools::ElemClass& shape = *ZTools::Fem::SolidElemClassOf(kind);
        const int count = shape.NodeCount();
        SCOPED_TRACE(count);
        ZTools::Dict<int, Trivex> nodes;
        std::vector<Trivex> positions;
        List<int> ids;
        for (int node = 1; node <= count; ++node) {
            const Trivex at(jitter(), jitter(), jitter());
            nodes.Set(node, at);
            positions.push_back(at);
            ids.Append(node);
        }
        double smallest = 0.0;
        double largest = 0.0;
        std::vector<Trivex> derivatives(static_cast<std::size_t>(count));
        for (int i = 0; i <= 8; ++i)
            for (int j = 0; j <= 8; ++j)
                for (int k = 0; k <= 8; ++k) {
                    const Trivex at(-1.0 + 0.25 * i, -1.0 + 0.25 * j, -1.0 + 0.25 * k);
                    if (!shape.IsInside(at, 1e-12))
                        continue;
                    shape.ShapeDerivatives(at, derivatives.data());
                    Trivex columns[3];
                    for (int n = 0; n < count; ++n) {
                        columns[0] += positions[n] * derivatives[n].x;
                        columns[1] += positions[n] * derivatives[n].y;
                        columns[2] += positions[n] * derivatives[n].z;
                    }
                    const double det = columns[0].Dot(columns[1].Cross(columns[2]));
                    smallest = std::min(smallest, det);
                    largest = std::max(largest, det);
                }
        ASSERT_LT(smallest, -1e-9 * largest);
        ZTools::Dict<int, ZTools::Pair<List<int>, int>> elements;
        elements.Set(3, {ids, 0});
        double worst = 0.0;
        EXPECT_EQ(CrackRegion3D::FirstFoldedElement(elements, nodes, List<int>{3}, worst), 3);
        EXPECT_EQ(worst, smallest / largest);
    }
}

// A crack-front template with one folded element is refused before any deck
// is written, naming the stage, the front, the element and where it lies;
// the same template unfolded passes.
TEST(RegionCompletion, AFoldedTemplateElementIsRefusedNamingFrontElementAndPlace)
{
    for (const bool fold : {false, true}) {
        SCOPED_TRACE(fold ? "folded" : "sound");
        // Template element 1 at its natural coordinates (det J 1) and a
        // neighbour of the free mesh across its face (2, 3, 4).
        CrackRegion3D region;
        AddNode(region, 1, Trivex(1, 0, 0));
        AddNode(region, 2, Trivex(0, 1, 0));
        AddNode(region, 3, Trivex(0, 0, 1));
        AddNode(region, 4, Trivex(0, 0, 0));
        AddNode(region, 5, Trivex(-1, -1, -1));
        AddLinear(region, 1, {1, 2, 3, 4});
        AddLinear(region, 2, {2, 3, 4, 5});
        region.NextMidsideId = 200;
        region.Output.TemplateElemFirst = 1;
        region.Output.TemplateElemEnd = 2;
        // The template of front 4 (front 5 to the user, who counts from 1)
        // holds the elements from 1 on.
        Msh3D::Testing::BuildFront front(Msh3D::Testing::Polyline({Trivex(0, 0, 0), Trivex(0, 0, 1)}), false, {});
        region.FrontTemplates.Append(front.Template(ZTools::TemplateParams(), 0.1));
        region.FrontTemplates[0]->frontId = 4;
        region.FrontTemplates[0]->elementIdBase = 1;
        region.CompleteOutput();
        if (fold) {
            // Element 1's mid-side node on the edge (1, 2) pushed past the
            // opposite edge: the element folds, its neighbour stays sound.
            region.Output.Nodes.Set(Midside(region, 1, 2), Trivex(-0.3, -0.3, 0.0));
        }
        const Trivex offset(10, 20, 30);
        if (!fold) {
            EXPECT_NO_THROW(region.CheckTemplateJacobians(offset));
            continue;
        }
        try {
            region.CheckTemplateJacobians(offset);
            ADD_FAILURE() << "no refusal";
        } catch (const CrackRegion3D::TemplateSurfaceError& error) {
            const std::string text = std::string(error.what()) + " " + error.detail.CStr();
            EXPECT_NE(text.find("mesh completion"), std::string::npos) << text;
            EXPECT_NE(text.find("template's element 1 of front 5"), std::string::npos) << text;
            EXPECT_NE(text.find("at (10."), std::string::npos) << text;
        }
    }
}
