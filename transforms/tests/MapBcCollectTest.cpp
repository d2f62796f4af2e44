#include "transforms/MapBc.h"
#include "transforms/tests/MeshFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

using MeshFixtures::MeshBuilder;
using ZTools::Dict;
using ZTools::FemModel;
using ZTools::List;
using ZTools::MapBc;
using ZTools::NodeUse;
using ZTools::Trivex;

// Two twenty-node cubes side by side along x: [0, 2] × [0, 1] × [0, 1].
struct CollectFixture : testing::Test {
    CollectFixture()
    {
        MeshBuilder(source).AddBlock(7, 2, 1, 1, Trivex(), 1.0);
        MeshBuilder(target).AddBlock(7, 2, 1, 1, Trivex(), 1.0);
    }
    FemModel::Set& SetOf(int id, const std::function<bool(const Trivex&)>& member)
    {
        FemModel::Set& set = source.AddNodeSet(id, ZTools::String::Format("SET%d", id));
        for (const auto& entry : source.nodes)
            if (member(entry.value.position))
                set.AddMember(entry.key);
        return set;
    }
    int NodeAt(const Trivex& p) const
    {
        int id = -1;
        source.FindNodeAt(p, 1e-9, id);
        return id;
    }
    static int CountKind(const List<NodeUse>& uses, int kind)
    {
        int count = 0;
        for (const NodeUse& use : uses)
            count += use.kind == kind;
        return count;
    }
    FemModel source;
    FemModel target;
};

TEST_F(CollectFixture, NodeSetUses)
{
    MapBc mapping(source, target);
    double size = std::numeric_limits<double>::max();
    Dict<int, int> faces;
    Dict<ZTools::FemModelTools::EdgeId, int> edges;

    // One node: one point use; the size is that of its element.
    const List<NodeUse> single = mapping.ClassifyNodeSet(SetOf(1, [](const Trivex& p) {
        return p.Distance(Trivex(0, 0, 0)) < 1e-9;
    }), faces, edges, size);
    ASSERT_EQ(single.Count(), 1);
    EXPECT_EQ(single[0].kind, NodeUse::Point);
    EXPECT_DOUBLE_EQ(size, 0.5);

    // The bottom face of both cubes: one face use per node, normal -z.
    const List<NodeUse> bottom = mapping.ClassifyNodeSet(SetOf(2, [](const Trivex& p) { return p.z == 0.0; }),
                                                         faces, edges, size);
    EXPECT_EQ(faces.Count(), 2);
    EXPECT_EQ(bottom.Count(), 13);
    EXPECT_EQ(CountKind(bottom, NodeUse::Face), 13);
    for (const NodeUse& use : bottom)
        EXPECT_NEAR(use.dir1.Distance(Trivex(0, 0, -1)), 0.0, 1e-12);

    // The bottom and front faces meet at 90 degrees: the nodes of their
    // shared edge have two face uses.
    mapping.ClassifyNodeSet(SetOf(3, [](const Trivex& p) { return p.z == 0.0 || p.y == 0.0; }), faces, edges, size);
    const List<NodeUse> corner = mapping.ClassifyNodeSet(source.nodeSets.Get(3), faces, edges, size);
    int onEdge = 0;
    for (const NodeUse& use : corner)
        onEdge += use.node == NodeAt(Trivex(1, 0, 0));
    EXPECT_EQ(onEdge, 2);

    // The edge from (0, 0, 0) to (1, 0, 0): ends with one direction, the mid
    // node with both.
    const List<NodeUse> edge = mapping.ClassifyNodeSet(SetOf(4, [](const Trivex& p) {
        return p.y == 0.0 && p.z == 0.0 && p.x <= 1.0;
    }), faces, edges, size);
    ASSERT_EQ(edge.Count(), 3);
    EXPECT_EQ(edges.Count(), 1); // one quadratic edge with its mid node
    for (const NodeUse& use : edge) {
        EXPECT_EQ(use.kind, NodeUse::Edge);
        const bool mid = use.node == NodeAt(Trivex(0.5, 0, 0));
        EXPECT_EQ(use.dir2.x > 1.1, !mid) << "node " << use.node;
        EXPECT_NEAR(std::abs(use.dir1.x), 1.0, 1e-12);
    }
}

void CheckFaceUsesOfBlock(int nx, int ny, int nz)
{
    FemModel source;
    FemModel target;
    MeshBuilder(source).AddBlock(7, nx, ny, nz, Trivex(), 1.0);
    MeshBuilder(target).AddBlock(7, 1, 1, 1, Trivex(), 1.0);
    std::uint32_t state = 12345u;
    const auto jitter = [&state] {
        state = state * 1103515245u + 12345u;
        return 0.35 * (static_cast<double>(state >> 8) / 16777216.0 - 0.5);
    };
    FemModel::Set& set = source.AddNodeSet(1, "ALL");
    for (auto entry : source.nodes) {
        entry.value.position += Trivex(jitter(), jitter(), jitter());
        set.AddMember(entry.key);
    }

    MapBc mapping(source, target);
    double size = std::numeric_limits<double>::max();
    Dict<int, int> faces;
    Dict<ZTools::FemModelTools::EdgeId, int> edges;
    const List<NodeUse> uses = mapping.ClassifyNodeSet(set, faces, edges, size);
    // The table of faces walks as the set's own face query does.
    const Dict<int, int> query = set.FacesOnNodes();
    ASSERT_EQ(faces.Count(), query.Count());
    auto queried = query.begin();
    for (const auto& entry : faces) {
        EXPECT_EQ(entry.key, (*queried).key);
        ++queried;
    }

    struct Group {
        Trivex sum;
        Trivex mean;
        int count = 0;
    };
    Dict<int, List<Group>> groups;
    List<int> firstMet;
    double shortest = std::numeric_limits<double>::max();
    bool spread = false;
    for (const auto& entry : faces) {
        const ZTools::FemModelTools::FaceInfo face = mapping.sourceTools.FaceInfoOf(entry.key);
        shortest = std::min(shortest, ZTools::FemModelTools::FaceMinEdgeLength(face));
        for (int i = 0; i < face.nodes.Count() && i < face.normals.Count(); ++i) {
            const int node = face.nodes[i];
            if (!groups.Contains(node)) {
                groups.Set(node, List<Group>());
                firstMet.Append(node);
            }
            List<Group>& nodeGroups = groups.Get(node);
            Group* joined = nullptr;
            for (Group& group : nodeGroups)
                if (!joined && face.normals[i].Dot(group.mean) > NodeUse::FaceCosine)
                    joined = &group;
            if (!joined) {
                nodeGroups.AppendDefault();
                joined = &nodeGroups[-1];
            } else {
                spread = spread || face.normals[i].Dot(joined->mean) < 0.99;
            }
            joined->sum += face.normals[i];
            joined->count += 1;
            joined->mean = joined->sum / joined->count;
        }
    }
    ASSERT_TRUE(spread) << "the fixture's normals are to spread within a group";
    Dict<int, int> nodeOrder;
    for (const int node : firstMet)
        nodeOrder.Set(node, 0);
    List<NodeUse> expected;
    for (const auto& entry : nodeOrder) {
        const int nodeStart = expected.Count();
        for (const Group& group : groups.Get(entry.key)) {
            NodeUse use;
            use.node = entry.key;
            use.kind = NodeUse::Face;
            use.dir1 = group.mean;
            bool matched = false;
            for (int k = nodeStart; k < expected.Count() && !matched; ++k)
                matched = NodeUse::Matches(expected[k], use);
            if (!matched)
                expected.Append(use);
        }
    }

    EXPECT_EQ(size, shortest);
    ASSERT_EQ(uses.Count(), expected.Count());
    for (int k = 0; k < uses.Count(); ++k) {
        EXPECT_EQ(uses[k].node, expected[k].node) << "use " << k;
        EXPECT_EQ(uses[k].kind, NodeUse::Face) << "use " << k;
        EXPECT_TRUE(uses[k].dir1 == expected[k].dir1) << "use " << k;
        EXPECT_TRUE(uses[k].pos == source.nodes.Get(uses[k].node).position) << "use " << k;
    }
}

// A whole model's node set on a block whose nodes are pushed about, so that
// the normals at a node spread over tens of degrees and how they fall into
// groups depends on the order the faces come in: the uses are those the
// faces make one by one in the order of the set's table of faces, a node's
// uses in the order its groups were opened, the nodes in the order of a
// table filled as the faces first meet them. The blocks range from a few
// faces to more than are read at once, in parts side by side.
TEST(CollectWholeModel, FaceUsesFollowTheTableOfFaces)
{
    struct Case {
        int nx, ny, nz;
    };
    for (const Case& block : {Case{3, 2, 2}, Case{16, 16, 12}}) {
        SCOPED_TRACE(testing::Message() << block.nx << " x " << block.ny << " x " << block.nz);
        CheckFaceUsesOfBlock(block.nx, block.ny, block.nz);
    }
}

// A face that cannot be read, far into a large set, fails the classification.
TEST(CollectWholeModel, UnreadableFaceFails)
{
    FemModel source;
    FemModel target;
    MeshBuilder(source).AddBlock(7, 16, 16, 12, Trivex(), 1.0);
    MeshBuilder(target).AddBlock(7, 1, 1, 1, Trivex(), 1.0);
    FemModel::Set& set = source.AddNodeSet(1, "ALL");
    for (auto entry : source.nodes)
        set.AddMember(entry.key);
    int far = -1;
    ASSERT_TRUE(source.FindNodeAt(Trivex(12.0, 10.0, 9.0), 1e-9, far));
    source.nodes.Remove(far);

    MapBc mapping(source, target);
    double size = std::numeric_limits<double>::max();
    Dict<int, int> faces;
    Dict<ZTools::FemModelTools::EdgeId, int> edges;
    EXPECT_ANY_THROW(mapping.ClassifyNodeSet(set, faces, edges, size));
}

// A classification told to stop gives up within its run of faces and leaves
// nothing half made: the caller that stops it has no use for the result.
TEST_F(CollectFixture, FaceUsesMadeAheadStopWhenAsked)
{
    const FemModel::Set& set = SetOf(6, [](const Trivex& p) { return p.z == 0.0; });
    std::atomic<bool> stop{false};
    EXPECT_EQ(MapBc::ClassifyAllFaces(source, &stop).size(), 1u);
    stop = true;
    EXPECT_TRUE(MapBc::ClassifyAllFaces(source, &stop).empty());
    const FemModelTools tools(source);
    EXPECT_THROW(MapBc::ClassifyFaces(set, tools, &stop), MapBc::ClassifyStopped);
}

// Face uses made ahead of a mapping stand for the set's own classification:
// the same uses in the same order, faces, sizes; the nodes of a set of forces
// off its faces still come as point uses; a set's are taken once.
TEST_F(CollectFixture, FaceUsesMadeAhead)
{
    const FemModel::Set& set = SetOf(6, [](const Trivex& p) { return p.z == 0.0 || (p.z == 0.5 && p.x == 1.0); });
    SetOf(7, [](const Trivex& p) { return p.x == 0.0 && p.y == 0.0; });
    for (const bool forces : {false, true}) {
        SCOPED_TRACE(forces ? "forces" : "no forces");
        MapBc live(source, target);
        MapBc ahead(source, target);
        ahead.facesAhead = MapBc::ClassifyAllFaces(source);
        ASSERT_EQ(ahead.facesAhead.size(), 1u) << "the set of an edge only has no faces";
        if (forces) {
            live.densitySetIds.Set(set.name, 6);
            ahead.densitySetIds.Set(set.name, 6);
        }
        struct Result {
            List<NodeUse> uses;
            std::vector<int> faces;
            double size = std::numeric_limits<double>::max();
        };
        const auto classify = [&set](MapBc& mapping) {
            Result result;
            Dict<int, int> faces;
            Dict<ZTools::FemModelTools::EdgeId, int> edges;
            result.uses = mapping.ClassifyNodeSet(set, faces, edges, result.size);
            for (const auto& entry : faces)
                result.faces.push_back(entry.key);
            return result;
        };
        const Result expected = classify(live);
        const Result made = classify(ahead);
        EXPECT_TRUE(ahead.facesAhead.empty());
        EXPECT_EQ(CountKind(made.uses, NodeUse::Point), forces ? 2 : 0);
        EXPECT_EQ(made.size, expected.size);
        EXPECT_TRUE(made.faces == expected.faces);
        EXPECT_TRUE(ahead.classifiedFaces == live.classifiedFaces);
        ASSERT_EQ(made.uses.Count(), expected.uses.Count());
        for (int k = 0; k < made.uses.Count(); ++k) {
            EXPECT_EQ(made.uses[k].node, expected.uses[k].node) << "use " << k;
            EXPECT_EQ(made.uses[k].kind, expected.uses[k].kind) << "use " << k;
            EXPECT_TRUE(made.uses[k].dir1 == expected.uses[k].dir1) << "use " << k;
        }
    }
}

TEST_F(CollectFixture, CollectedSetsAndSurfaces)
{
    // A node set on the top face with per-node values, and a valued surface
    // set of the two top faces: each node takes the mean of its faces.
    FemModel::Set& top = SetOf(5, [](const Trivex& p) { return p.z == 1.0; });
    Dict<int, double> values;
    for (const auto& entry : top.members)
        values.Set(entry.key, 2.0);
    top.distributions.Append(values);
    FemModel::Set& surface = source.AddSurfSet(1, "TOPFACES");
    Dict<int, double> faceValues;
    for (const auto& entry : top.FacesOnNodes()) {
        surface.AddMember(entry.key);
        faceValues.Set(entry.key, ZTools::Fem::FaceCodeElem(entry.key) == 1 ? 1.0 : 3.0);
    }
    surface.distributions.Append(faceValues);
    source.AddNativeNode(900, Trivex(1, 0.5, 3));
    source.AddNodeSet(6, "PILOT").AddMember(900);

    MapBc mapping(source, target);
    mapping.nodeSetMap.Set("SET5", MapBc::MappedSet());
    mapping.nodeSetMap.Get("SET5").newId = 40;
    mapping.nodeSetMap.Set("PILOT", MapBc::MappedSet());
    mapping.surfSetMap.Set("TOPFACES", MapBc::MappedSet());
    mapping.surfSetMap.Get("TOPFACES").newId = 41;
    mapping.nodeBcMap.Set(NodeAt(Trivex(2, 1, 1)), Dict<int, int>());

    MapBc::UseTable uses;
    MapBc::FaceRefTable faceRefs;
    MapBc::EdgeRefTable edgeRefs;
    double useSize = 0.0, refSize = 0.0;
    mapping.CollectUses(uses, faceRefs, edgeRefs, useSize, refSize);

    EXPECT_TRUE(mapping.refNodeSetMap.Contains("PILOT"));
    EXPECT_EQ(faceRefs.Count(), 2);
    for (const auto& entry : faceRefs)
        EXPECT_EQ(entry.value.Count(), 2); // the node set's and the surface set's
    EXPECT_DOUBLE_EQ(useSize, 0.5);
    EXPECT_DOUBLE_EQ(refSize, 0.5);

    // The node on the middle edge of the top: face values 1 and 3 give 2.
    NodeUse middle;
    middle.node = NodeAt(Trivex(1, 0.5, 1));
    middle.kind = NodeUse::Face;
    middle.dir1 = Trivex(0, 0, 1);
    const MapBc::SetRefs& refs = uses.Get(middle);
    ASSERT_EQ(refs.Count(), 2);
    for (const MapBc::SetRef& ref : refs) {
        ASSERT_EQ(ref.values.Count(), 1);
        EXPECT_DOUBLE_EQ(ref.values[0], 2.0);
        EXPECT_EQ(ref.faces.Count(), ref.kind == MapBc::SetRef::SurfSetUse ? 2 : 0);
    }

    // The single-node condition's node: a point use and a face use.
    NodeUse single;
    single.node = NodeAt(Trivex(2, 1, 1));
    single.kind = NodeUse::Point;
    ASSERT_NE(uses.Find(single), nullptr);
    EXPECT_EQ(uses.Get(single)[0].kind, MapBc::SetRef::SingleNode);
    const MapBc::PointUseTable points = MapBc::CollectPointUses(uses);
    EXPECT_EQ(points.Count(), 1);
    EXPECT_EQ(points.Get(single).face, -1);
}

template <class T>
std::vector<T> ItemsOf(const List<T>& list)
{
    return std::vector<T>(list.begin(), list.end());
}

// The point uses gathered on the clusters' walk of the use table are the
// table CollectPointUses makes: the same entries in the same order, each
// with the sets, conditions and values of its references.
TEST_F(CollectFixture, PointUsesOfTheClustersWalk)
{
    MapBc mapping(source, target);
    MapBc::UseTable uses;
    int made = 0;
    for (const auto& entry : source.nodes) {
        NodeUse use;
        use.node = entry.key;
        use.pos = entry.value.position;
        use.kind = made % 3 == 0 ? NodeUse::Face : NodeUse::Point;
        use.dir1 = Trivex(0, 0, 1);
        MapBc::SetRefs refs;
        MapBc::SetRef ref;
        ref.setId = 10 + made % 4;
        ref.bcIds.Append(made);
        ref.values.Append(0.5 * made);
        refs.Append(ref);
        if (made % 5 == 0) {
            ref.setId = 99;
            refs.Append(ref);
        }
        uses.Set(use, refs);
        ++made;
    }
    MapBc::PointUseTable walked;
    const std::unique_ptr<ZTools::NodeUseClusters> clusters = mapping.BuildNodeUseClusters(uses, 0.01, 0.5, &walked);
    EXPECT_EQ(clusters->groups.Count(), uses.Count());
    const MapBc::PointUseTable collected = MapBc::CollectPointUses(uses);
    ASSERT_GT(collected.Count(), 10);
    ASSERT_EQ(walked.Count(), collected.Count());
    auto got = walked.begin();
    for (const auto& expected : collected) {
        ASSERT_TRUE(got != walked.end());
        EXPECT_EQ((*got).key.node, expected.key.node);
        EXPECT_EQ(ItemsOf((*got).value.setIds), ItemsOf(expected.value.setIds));
        ASSERT_EQ((*got).value.bcIds.Count(), expected.value.bcIds.Count());
        for (int i = 0; i < expected.value.bcIds.Count(); ++i)
            EXPECT_EQ(ItemsOf((*got).value.bcIds[i]), ItemsOf(expected.value.bcIds[i]));
        ASSERT_EQ((*got).value.values.Count(), expected.value.values.Count());
        for (int i = 0; i < expected.value.values.Count(); ++i)
            EXPECT_EQ(ItemsOf((*got).value.values[i]), ItemsOf(expected.value.values[i]));
        ++got;
    }
}

// A block of twenty-node bricks with a set of all its nodes, and a coarse
// block of ten-node tetrahedra over it to map onto: faces enough for the
// reach test to run in parts side by side.
struct WholeBlock {
    WholeBlock()
    {
        MeshBuilder(source).AddBlock(ZTools::Fem::ElemBrick20, 14, 14, 12, Trivex(), 1.0 / 14.0);
        MeshBuilder(target).AddBlock(ZTools::Fem::ElemTet10, 3, 3, 3, Trivex(), 1.0 / 3.0);
        all = &source.AddNodeSet(1, "ALL");
        for (const auto entry : source.nodes)
            all->AddMember(entry.key);
    }
    FemModel source;
    FemModel target;
    FemModel::Set* all = nullptr;
};

// The search boxes worked out while the faces of a whole-model set are
// tested for reach are those the face tree reads: a tree given them, all or
// some, is the tree built by reading every face, query for query in the
// same order. Only faces an exterior node may reach are referred to, and
// each of them has its box. The block has elements enough for the test to
// run in parts side by side.
TEST(CollectWholeModel, FaceBoxesOfTheReachTestAreThoseTheTreeReads)
{
    WholeBlock block;
    FemModel& source = block.source;
    FemModel& target = block.target;
    FemModel::Set& all = *block.all;

    MapBc mapping(source, target);
    mapping.nodeSetMap.Set("ALL", MapBc::MappedSet());
    mapping.nodeSetMap.Get("ALL").newId = 1;
    Dict<int, double> surfNodes;
    Dict<int, double> surfFaces;
    Dict<MapBc::EdgeId, double> surfEdges;
    mapping.targetTools.ExteriorFaceSizes(surfNodes, surfFaces, surfEdges);
    MapBc::UseTable uses;
    MapBc::FaceRefTable faceRefs;
    MapBc::EdgeRefTable edgeRefs;
    double useSize = 0.0, refSize = 0.0;
    mapping.CollectUses(uses, faceRefs, edgeRefs, useSize, refSize, &surfNodes);
    // Some faces deep inside are out of every exterior node's reach.
    EXPECT_GT(mapping.unreachableUses, 0);
    EXPECT_LT(faceRefs.Count(), all.FacesOnNodes().Count());
    ASSERT_GT(faceRefs.Count(), 4096);

    List<int> faces;
    for (const auto& entry : faceRefs)
        faces.Append(entry.key);
    MapBc::FaceBoxes some;
    for (int i = 0; i < faces.Count(); ++i) {
        const ZTools::RangeSearchTree::AABB* box = mapping.sourceFaceBoxes.Find(faces[i]);
        ASSERT_NE(box, nullptr) << faces[i];
        EXPECT_EQ(box->id, faces[i]);
        if (i % 3 == 0)
            some.Add(*box);
    }
    const auto read = MapBc::BuildFaceTree(faces, mapping.sourceTools);
    const auto known = MapBc::BuildFaceTree(faces, mapping.sourceTools, &mapping.sourceFaceBoxes);
    const auto mixed = MapBc::BuildFaceTree(faces, mapping.sourceTools, &some);
    ASSERT_TRUE(read && known && mixed);
    int met = 0;
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j <= 10; ++j) {
            const Trivex p(0.1 * i, 0.1 * j, 0.05 * (i + j));
            ZTools::RangeSearchTree::AABB query{};
            for (int a = 0; a < 3; ++a) {
                query.min[a] = p[a] - 0.02;
                query.max[a] = p[a] + 0.02;
            }
            const std::vector<int> expected = ItemsOf(read->QueryBox(query));
            met += static_cast<int>(expected.size());
            EXPECT_EQ(ItemsOf(known->QueryBox(query)), expected);
            EXPECT_EQ(ItemsOf(mixed->QueryBox(query)), expected);
        }
    EXPECT_GT(met, 0);
    // A face the boxes lack that cannot be read still fails the tree.
    List<int> broken = faces;
    broken.Append(99999990);
    EXPECT_THROW(MapBc::BuildFaceTree(broken, mapping.sourceTools, &mapping.sourceFaceBoxes), ZTools::LookupError);
}

// A reference list flattened: each reference's set, kind, conditions, values
// and faces, with a mark after each part.
std::vector<double> RefItems(const MapBc::SetRefs& refs)
{
    std::vector<double> items;
    for (const MapBc::SetRef& ref : refs) {
        items.push_back(ref.setId);
        items.push_back(ref.kind);
        for (const int bc : ref.bcIds)
            items.push_back(bc);
        items.push_back(-1.5);
        for (const double value : ref.values)
            items.push_back(value);
        items.push_back(-2.5);
        for (const int face : ref.faces)
            items.push_back(face);
        items.push_back(-3.5);
    }
    return items;
}

// Node sets collected from face uses classified ahead, with the part of the
// reach test that reads the source made with them, are the sets collected
// from scratch: the same uses and face references in the same order, with
// the same sets and values, the same sizes, the same uses left out and the
// same search boxes. A whole-model set and a valued set of many faces, so
// that one goes into empty tables and the other into filled ones, and the
// face references of both are made beside their uses.
TEST(CollectWholeModel, CollectedFromAheadAsFromScratch)
{
    WholeBlock block;
    FemModel& source = block.source;
    FemModel& target = block.target;
    FemModel::Set& low = source.AddNodeSet(2, "LOW");
    Dict<int, double> values;
    for (const auto entry : source.nodes) {
        const Trivex& p = entry.value.position;
        if (p.z <= 0.5 + 1e-9) {
            low.AddMember(entry.key);
            values.Set(entry.key, p.x + 2.0 * p.y);
        }
    }
    low.distributions.Append(values);

    struct Collected {
        MapBc::UseTable uses;
        MapBc::FaceRefTable faceRefs;
        MapBc::EdgeRefTable edgeRefs;
        double useSize = 0.0;
        double refSize = 0.0;
    };
    Dict<int, double> surfNodes;
    {
        Dict<int, double> surfFaces;
        Dict<MapBc::EdgeId, double> surfEdges;
        MapBc(source, target).targetTools.ExteriorFaceSizes(surfNodes, surfFaces, surfEdges);
    }
    const auto collect = [&surfNodes](MapBc& mapping, Collected& made) {
        int id = 0;
        for (const char* name : {"ALL", "LOW"}) {
            mapping.nodeSetMap.Set(name, MapBc::MappedSet());
            mapping.nodeSetMap.Get(name).newId = ++id;
        }
        mapping.CollectUses(made.uses, made.faceRefs, made.edgeRefs, made.useSize, made.refSize, &surfNodes);
    };
    MapBc scratch(source, target);
    MapBc ahead(source, target);
    ahead.facesAhead = MapBc::ClassifyAllFaces(source);
    ASSERT_EQ(ahead.facesAhead.size(), 2u);
    for (const ZTools::NodeSetFaceUses& made : ahead.facesAhead)
        EXPECT_NE(made.faceElems, nullptr) << made.set->name.CStr();
    Collected expected;
    Collected got;
    collect(scratch, expected);
    collect(ahead, got);
    EXPECT_TRUE(ahead.facesAhead.empty());

    EXPECT_GT(scratch.unreachableUses, 0);
    EXPECT_EQ(ahead.unreachableUses, scratch.unreachableUses);
    EXPECT_EQ(got.useSize, expected.useSize);
    EXPECT_EQ(got.refSize, expected.refSize);
    ASSERT_EQ(got.uses.Count(), expected.uses.Count());
    auto use = got.uses.begin();
    for (const auto& entry : expected.uses) {
        EXPECT_EQ((*use).key.node, entry.key.node);
        EXPECT_EQ((*use).key.kind, entry.key.kind);
        EXPECT_TRUE((*use).key.dir1 == entry.key.dir1) << entry.key.node;
        EXPECT_EQ(RefItems((*use).value), RefItems(entry.value)) << entry.key.node;
        ++use;
    }
    ASSERT_GT(expected.faceRefs.Count(), 4096);
    ASSERT_EQ(got.faceRefs.Count(), expected.faceRefs.Count());
    auto face = got.faceRefs.begin();
    for (const auto& entry : expected.faceRefs) {
        ASSERT_EQ((*face).key, entry.key);
        EXPECT_EQ(RefItems((*face).value), RefItems(entry.value)) << entry.key;
        const ZTools::RangeSearchTree::AABB* want = scratch.sourceFaceBoxes.Find(entry.key);
        const ZTools::RangeSearchTree::AABB* box = ahead.sourceFaceBoxes.Find(entry.key);
        ASSERT_NE(want, nullptr) << entry.key;
        ASSERT_NE(box, nullptr) << entry.key;
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(box->min[a], want->min[a]) << entry.key;
            EXPECT_EQ(box->max[a], want->max[a]) << entry.key;
        }
        ++face;
    }
}

} // namespace

namespace {

TEST_F(CollectFixture, TargetNodeUsesOnTheExterior)
{
    MapBc mapping(source, target);
    mapping.targetTools.ExteriorFaceSizes(mapping.targetSurfNodes, mapping.targetSurfFaces);
    const auto targetNode = [this](const Trivex& p) {
        int id = -1;
        target.FindNodeAt(p, 1e-9, id);
        return id;
    };
    const Dict<int, int> noCrack;
    struct UseCase {
        const char* name;
        Trivex at;
        bool facesOnly;
        int points, edges, faces;
    };
    const UseCase cases[] = {
        // A block corner: itself, its three edges, its three faces and the three edge pairs.
        {"block corner", Trivex(0, 0, 0), false, 1, 6, 3},
        {"block corner, faces only", Trivex(0, 0, 0), true, 0, 0, 3},
        // A mid-side node inside the bottom: one face direction and its edge.
        {"mid-side node in a face", Trivex(1, 0.5, 0), false, 0, 1, 1},
        // A mid-side node on a block edge: two face directions and its edge.
        {"mid-side node on an edge", Trivex(0.5, 0, 0), false, 0, 1, 2},
    };
    for (const UseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const List<NodeUse> uses = mapping.TargetNodeUses(targetNode(c.at), noCrack, Trivex(), c.facesOnly);
        EXPECT_EQ(CountKind(uses, NodeUse::Point), c.points);
        EXPECT_EQ(CountKind(uses, NodeUse::Edge), c.edges);
        EXPECT_EQ(CountKind(uses, NodeUse::Face), c.faces);
    }
    // On the crack face of a symmetry crack in the bottom plane the bottom
    // direction is not offered.
    Dict<int, int> crack;
    crack.Set(targetNode(Trivex(0.5, 0, 0)), 0);
    const List<NodeUse> uses = mapping.TargetNodeUses(targetNode(Trivex(0.5, 0, 0)), crack, Trivex(0, 0, 1), false);
    ASSERT_EQ(CountKind(uses, NodeUse::Face), 1);
    for (const NodeUse& use : uses) {
        if (use.kind == NodeUse::Face) {
            EXPECT_NEAR(use.dir1.Distance(Trivex(0, -1, 0)), 0.0, 1e-12);
        }
    }
}

// The lookups made on a few threads before the matching are what the
// matching reads node by node: the uses a node offers, the use group at its
// place and which of the group's uses it matches, and its projections on the
// source faces; whether the uses offered were made ahead or with the rest.
// The target has enough exterior nodes for the threads, most of them between
// the source's nodes.
TEST(ExteriorNodeLookups, AreWhatEachNodeReadsOnItsOwn)
{
    FemModel source;
    FemModel target;
    MeshBuilder(source).AddBlock(ZTools::Fem::ElemBrick20, 9, 9, 9, Trivex(), 1.0 / 9.0);
    MeshBuilder(target).AddBlock(ZTools::Fem::ElemTet10, 10, 10, 10, Trivex(), 0.1);
    MapBc mapping(source, target);
    mapping.targetTools.ExteriorFaceSizes(mapping.targetSurfNodes, mapping.targetSurfFaces);
    ASSERT_GT(mapping.targetSurfNodes.Count(), 2048);

    // A point use at every exterior source node, and the tree of the
    // exterior source faces.
    Dict<int, double> sourceNodes;
    Dict<int, double> sourceFaces;
    Dict<MapBc::EdgeId, double> sourceEdges;
    mapping.sourceTools.ExteriorFaceSizes(sourceNodes, sourceFaces, sourceEdges);
    const std::unique_ptr<ZTools::NodeUseClusters> clusters = ZTools::NodeUseClusters::Create(&mapping, 0.01);
    clusters->ExpectWithin(Trivex(), Trivex(1, 1, 1));
    // The registry keeps the uses' addresses: they stay put while it lives.
    std::vector<NodeUse> sourceUses(static_cast<std::size_t>(sourceNodes.Count()));
    std::size_t made = 0;
    for (const auto& entry : sourceNodes) {
        NodeUse& use = sourceUses[made++];
        use.node = entry.key;
        use.pos = source.nodes.Get(entry.key).position;
        use.kind = NodeUse::Point;
        clusters->Add(use);
    }
    List<int> faces;
    for (const auto& entry : sourceFaces)
        faces.Append(entry.key);
    const std::unique_ptr<ZTools::RangeSearchTree> tree = MapBc::BuildFaceTree(faces, mapping.sourceTools);
    ASSERT_TRUE(tree);

    // The bottom as the crack face of a symmetry crack.
    Dict<int, int> crack;
    for (const auto& entry : mapping.targetSurfNodes)
        if (target.nodes.Get(entry.key).position.z == 0.0)
            crack.Set(entry.key, 0);
    const Trivex normal(0, 0, 1);
    const double refSize = 0.1;

    // The uses the nodes offer made here, or ahead (on threads of their own,
    // as while the mapping collects the source's uses) and taken here.
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "uses offered made ahead" : "made here");
        MapBc::ExteriorNodeUses offered;
        if (ahead)
            offered = mapping.OfferedExteriorUses(crack, normal);
        const List<MapBc::ExteriorNodeLookup> lookups =
            mapping.LookUpExteriorNodes(*clusters, tree.get(), crack, normal, refSize, ahead ? &offered : nullptr);
        ASSERT_EQ(lookups.Count(), mapping.targetSurfNodes.Count());
        const auto same = [](const Trivex& a, const Trivex& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
        Dict<int, ZTools::FemModelTools::FaceInfo> cache;
        int at = 0;
        int grouped = 0;
        int projected = 0;
        int matching = 0;
        int notMatching = 0;
        for (const auto& entry : mapping.targetSurfNodes) {
            const MapBc::ExteriorNodeLookup& lookup = lookups[at++];
            SCOPED_TRACE(entry.key);
            const Trivex p = target.nodes.Get(entry.key).position;

            const List<NodeUse> uses = mapping.TargetNodeUses(entry.key, crack, normal, false);
            ASSERT_EQ(lookup.Uses().Count(), uses.Count());
            for (int i = 0; i < uses.Count(); ++i) {
                EXPECT_EQ(lookup.Uses()[i].kind, uses[i].kind);
                EXPECT_TRUE(same(lookup.Uses()[i].dir1, uses[i].dir1));
                EXPECT_TRUE(same(lookup.Uses()[i].dir2, uses[i].dir2));
            }

            // Every place here is one the grid can settle.
            ASSERT_TRUE(lookup.placed);
            const List<const NodeUse*>* group = clusters->FindGroup(p, 0.5 * entry.value);
            EXPECT_EQ(lookup.group >= 0 ? &clusters->groups[lookup.group] : nullptr, group);
            if (group) {
                ++grouped;
                EXPECT_EQ(lookup.Projections().Count(), 0);
                // The group's uses the node matches, as the matching asks of each.
                ASSERT_TRUE(lookup.matchesKnown);
                for (int k = 0; k < group->Count(); ++k) {
                    NodeUse wanted = *(*group)[k];
                    wanted.node = entry.key;
                    wanted.pos = p;
                    bool matched = false;
                    for (const NodeUse& use : uses)
                        matched = matched || NodeUse::Matches(use, wanted);
                    EXPECT_EQ((lookup.matches >> k) & 1u, matched ? 1u : 0u) << "use " << k;
                    (matched ? matching : notMatching) += 1;
                }
                continue;
            }
            const List<MapBc::SurfRef> projections =
                MapBc::ProjectOnFaces(p, *tree, 0.25 * refSize, mapping.sourceTools, cache);
            ASSERT_EQ(lookup.Projections().Count(), projections.Count());
            for (int i = 0; i < projections.Count(); ++i) {
                const MapBc::SurfRef& made = lookup.Projections()[i];
                EXPECT_EQ(made.face, projections[i].face);
                EXPECT_EQ(made.csys, projections[i].csys);
                EXPECT_TRUE(same(made.normal, projections[i].normal));
                EXPECT_TRUE(made.local.x == projections[i].local.x && made.local.y == projections[i].local.y);
            }
            projected += projections.Count() > 0;
        }
        EXPECT_GT(grouped, 100);
        EXPECT_GT(projected, 100);
        EXPECT_GT(matching, 0);
        EXPECT_GT(notMatching, 0);
    }
}

} // namespace

namespace {

// A face is marked the first time only, whether its code has a bit (the
// faces of dense element ids) or a slot (a negative code, one past the
// bits, the faces of a model whose ids are spread wide).
TEST(FaceMarks, EachFaceIsFirstOnce)
{
    struct Case {
        int lastElem;
        int elemCount;
    };
    for (const Case& model : {Case{1000, 1000}, Case{2000000000, 10}, Case{0, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(testing::Message() << model.lastElem << " " << model.elemCount);
        MapBc::FaceMarks marks(model.lastElem, model.elemCount);
        const std::vector<int> faces = {10, 11, 10009, 10047, 10048, 10049, -5, 0, 63, 64, 2147483647, 555};
        for (const int face : faces)
            EXPECT_TRUE(marks.First(face)) << face;
        for (const int face : faces)
            EXPECT_FALSE(marks.First(face)) << face;
        EXPECT_TRUE(marks.First(12));
    }
}

} // namespace
