#include "transforms/FemModelTools.h"
#include "transforms/MapBc.h"
#include "transforms/tests/MeshFixtures.h"
#include "records/tests/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace {

using MeshFixtures::MeshBuilder;
using ZTools::Dict;
using ZTools::FemModel;
using ZTools::FemModelTools;
using ZTools::List;
using ZTools::MapBc;
using ZTools::NodeUse;
using ZTools::Trivex;

using NodeFilter = std::function<bool(const Trivex&)>;

bool Near(double a, double b)
{
    return std::abs(a - b) < 1e-9;
}

// Nodal loads of a unit traction on the faces whose nodes all pass the
// filter: an eight-node face of area A puts -A/12 on each corner and A/3 on
// each mid-side node, a six-node face nothing on its corners and A/3 on each
// mid-side node.
Dict<int, double> UnitTractionLoads(FemModel& model, const NodeFilter& onFace)
{
    FemModel::Set probe;
    probe.owner = &model;
    probe.flags = FemModel::Set::NodeSetKind;
    for (const auto& entry : model.nodes)
        if (onFace(entry.value.position))
            probe.AddMember(entry.key);
    FemModelTools tools(model);
    Dict<int, double> loads;
    for (const auto& entry : probe.FacesOnNodes()) {
        const FemModelTools::FaceInfo face = tools.FaceInfoOf(entry.key);
        const bool triangle = face.cornerCount == 3;
        const double area = (face.pos[1] - face.pos[0]).Cross(face.pos[triangle ? 2 : 3] - face.pos[0]).Length()
                            * (triangle ? 0.5 : 1.0);
        for (int k = 0; k < face.nodeCount; ++k) {
            const double share = k < face.cornerCount ? (triangle ? 0.0 : -area / 12.0) : area / 3.0;
            if (double* present = loads.Find(face.nodes[k]))
                *present += share;
            else
                loads.Set(face.nodes[k], share);
        }
    }
    return loads;
}

// A source block [0, 2]³ of 2 × 2 × 2 twenty-node cubes with a traction load
// on its top, a fixed side, a pressed side and a point load; the target is
// the same block remeshed as 4 × 4 × 4 cubes with other node and element ids.
struct MappingFixture : testing::Test {
    MappingFixture()
    {
        MeshBuilder(source).AddBlock(7, 2, 2, 2, Trivex(), 1.0);
        MeshBuilder remesh(target);
        remesh.lastNode = 10000;
        remesh.lastElem = 10000;
        remesh.AddBlock(7, 4, 4, 4, Trivex(), 0.5);
        source.AllNodesSet();
        target.AllNodesSet();
    }

    // The target made the block as 3 × 3 × 3 cubes of ten-node tetrahedra.
    void RemeshAsTetrahedra()
    {
        target = FemModel();
        MeshBuilder remesh(target);
        remesh.lastNode = 10000;
        remesh.lastElem = 10000;
        remesh.AddBlock(1, 3, 3, 3, Trivex(), 2.0 / 3.0);
        target.AllNodesSet();
    }
    FemModel::Set& SourceNodeSet(int id, const char* name, const NodeFilter& member)
    {
        FemModel::Set& set = source.AddNodeSet(id, name);
        for (const auto& entry : source.nodes)
            if (member(entry.value.position))
                set.AddMember(entry.key);
        return set;
    }
    // The top face's unit traction as per-node forces of node set 3; the condition id.
    int TopTraction()
    {
        const NodeFilter top = [](const Trivex& p) { return Near(p.z, 2.0); };
        FemModel::Set& loaded = SourceNodeSet(3, "LOADED", top);
        loaded.distributions.Append(UnitTractionLoads(source, top));
        FemModel::BoundCond& force = Condition(6, FemModel::BoundCond::NodeSetTarget, 3);
        force.fromSetValues = 1;
        force.setValueList = 0;
        return force.id;
    }
    FemModel::BoundCond& Condition(int type, int targetKind, int targetId)
    {
        return MeshFixtures::AddStepCondition(source, type, targetKind, targetId);
    }
    const FemModel::BoundCond& TargetCopy(int sourceId) const
    {
        return target.boundConds.Get(target.bcIds.Get(source.boundConds.Get(sourceId).name));
    }
    static int NodeAt(const FemModel& model, const Trivex& p)
    {
        int id = -1;
        model.FindNodeAt(p, 1e-9, id);
        return id;
    }

    FemModel source;
    FemModel target;
};

TEST_F(MappingFixture, LoadsAndSetsFollowTheGeometry)
{
    const NodeFilter top = [](const Trivex& p) { return Near(p.z, 2.0); };
    const NodeFilter fixedSide = [](const Trivex& p) { return Near(p.x, 0.0); };
    const NodeFilter pressedSide = [](const Trivex& p) { return Near(p.y, 0.0); };

    const int forceId = TopTraction();
    const FemModel::Set& loaded = source.nodeSets.Get(3);

    SourceNodeSet(4, "FIXED", fixedSide);
    const int dispId = Condition(1, FemModel::BoundCond::NodeSetTarget, 4).id;

    FemModel::Set& pressed = source.AddSurfSet(1, "PRESSED");
    {
        FemModel::Set probe;
        probe.owner = &source;
        for (const auto& entry : source.nodes)
            if (pressedSide(entry.value.position))
                probe.AddMember(entry.key);
        for (const auto& entry : probe.FacesOnNodes())
            pressed.AddMember(entry.key);
    }
    ASSERT_EQ(pressed.Size(), 4);
    const int pressId = Condition(10, FemModel::BoundCond::SurfSetTarget, 1).id;

    const Trivex pointPlace(2.0, 1.0, 1.0);
    const int pointId = Condition(4, FemModel::BoundCond::NodeTarget, NodeAt(source, pointPlace)).id;
    source.boundConds.Get(pointId).value = 7.0;

    MapBc mapping(source, target);
    mapping.TransferModelData();
    mapping.MapByGeometry(Dict<int, int>(), Trivex());
    mapping.InterpolateNodalValues();

    // The traction's nodal loads are those of the same traction on the new faces.
    const FemModel::BoundCond& forceCopy = TargetCopy(forceId);
    const FemModel::Set& loadedCopy = target.nodeSets.Get(forceCopy.targetId);
    ASSERT_EQ(loadedCopy.distributions.Count(), 1);
    const Dict<int, double> expected = UnitTractionLoads(target, top);
    EXPECT_EQ(loadedCopy.Size(), expected.Count());
    double net = 0.0, absolute = 0.0, sourceAbsolute = 0.0;
    for (const auto& entry : expected) {
        const double* value = loadedCopy.distributions[0].Find(entry.key);
        ASSERT_NE(value, nullptr) << "node " << entry.key;
        EXPECT_NEAR(*value, entry.value, 1e-8) << "node " << entry.key;
        net += *value;
        absolute += std::abs(*value);
    }
    for (const auto& entry : loaded.distributions[0])
        sourceAbsolute += std::abs(entry.value);
    EXPECT_NEAR(net, 4.0, 1e-8);
    EXPECT_NEAR(absolute, sourceAbsolute, 1e-8);

    // The fixed set is the new side's nodes.
    const FemModel::Set& fixedCopy = target.nodeSets.Get(TargetCopy(dispId).targetId);
    int onSide = 0;
    for (const auto& entry : target.nodes) {
        const bool side = fixedSide(entry.value.position);
        onSide += side;
        EXPECT_EQ(fixedCopy.Contains(entry.key), side) << "node " << entry.key;
    }
    EXPECT_EQ(fixedCopy.Size(), onSide);

    // The pressed faces cover the side's area.
    const FemModel::Set& pressedCopy = target.surfSets.Get(TargetCopy(pressId).targetId);
    FemModelTools tools(target);
    double area = 0.0;
    List<int> faces;
    pressedCopy.GetData(faces, true);
    for (int key : faces) {
        const FemModelTools::FaceInfo face = tools.FaceInfoOf(key);
        for (const Trivex& p : face.pos)
            EXPECT_TRUE(pressedSide(p));
        area += (face.pos[1] - face.pos[0]).Cross(face.pos[3] - face.pos[0]).Length();
    }
    EXPECT_NEAR(area, 4.0, 1e-12);

    // The point load sits on the new node at its place.
    const FemModel::BoundCond& pointCopy = TargetCopy(pointId);
    EXPECT_EQ(pointCopy.targetKind, FemModel::BoundCond::NodeTarget);
    EXPECT_EQ(pointCopy.targetId, NodeAt(target, pointPlace));
    EXPECT_DOUBLE_EQ(pointCopy.value, 7.0);
}

TEST_F(MappingFixture, TractionKeepsItsNetForceOnTetrahedra)
{
    // The same block remeshed as 3 × 3 × 3 cubes of ten-node tetrahedra: the
    // traction on the top gives the consistent loads of the six-node faces,
    // whose absolute sum differs from the source's but whose net force is 4.
    RemeshAsTetrahedra();
    const NodeFilter top = [](const Trivex& p) { return Near(p.z, 2.0); };
    TopTraction();

    MapBc mapping(source, target);
    mapping.TransferModelData();
    mapping.MapByGeometry(Dict<int, int>(), Trivex());

    const FemModel::Set& copy = target.nodeSets.Get(target.nodeSetIds.Get("LOADED"));
    ASSERT_EQ(copy.distributions.Count(), 1);
    const Dict<int, double> expected = UnitTractionLoads(target, top);
    double net = 0.0;
    for (const auto& entry : expected) {
        const double* value = copy.distributions[0].Find(entry.key);
        ASSERT_NE(value, nullptr) << "node " << entry.key;
        EXPECT_NEAR(*value, entry.value, 1e-8) << "node " << entry.key;
        net += *value;
    }
    EXPECT_NEAR(net, 4.0, 1e-8);
}

TEST_F(MappingFixture, EdgeSetsKeepWholeEdges)
{
    // The block's edge along x at y = 0, z = 0, with a value per node.
    const NodeFilter edge = [](const Trivex& p) { return Near(p.y, 0.0) && Near(p.z, 0.0); };
    FemModel::Set& set = SourceNodeSet(5, "EDGE", edge);
    Dict<int, double> values;
    for (const auto& entry : set.members)
        values.Set(entry.key, 3.0);
    set.distributions.Append(values);
    const int dispId = Condition(1, FemModel::BoundCond::NodeSetTarget, 5).id;

    MapBc mapping(source, target);
    mapping.TransferModelData();
    mapping.MapByGeometry(Dict<int, int>(), Trivex());

    const FemModel::Set& copy = target.nodeSets.Get(TargetCopy(dispId).targetId);
    int onEdge = 0;
    for (const auto& entry : target.nodes) {
        const bool member = edge(entry.value.position);
        onEdge += member;
        EXPECT_EQ(copy.Contains(entry.key), member) << "node " << entry.key;
    }
    EXPECT_EQ(onEdge, 9);
    ASSERT_EQ(copy.distributions.Count(), 1);
    for (const auto& entry : copy.distributions[0])
        EXPECT_DOUBLE_EQ(entry.value, 3.0);
}

TEST_F(MappingFixture, SetsAndSystemsKeepToTheirPlacesOnTetrahedra)
{
    // Remeshed as 3 × 3 × 3 cubes of ten-node tetrahedra, whose face
    // diagonals put nodes a third of a unit beside the block's edges. A
    // constrained edge and a constrained side whose corner (2, 0, 0) alone
    // is in system 5 (as a transform on one node): the edge's set gets the
    // nodes on the edge only, and system 5 stays on the node at that corner.
    RemeshAsTetrahedra();
    const NodeFilter edge = [](const Trivex& p) { return Near(p.y, 0.0) && Near(p.z, 0.0); };
    const NodeFilter side = [](const Trivex& p) { return Near(p.x, 2.0); };
    SourceNodeSet(5, "EDGE", edge);
    const int edgeId = Condition(1, FemModel::BoundCond::NodeSetTarget, 5).id;
    SourceNodeSet(6, "SIDE", side);
    const int sideId = Condition(1, FemModel::BoundCond::NodeSetTarget, 6).id;
    const Trivex corner(2.0, 0.0, 0.0);
    source.nodes.Get(NodeAt(source, corner)).coordSys = 5;

    MapBc mapping(source, target);
    mapping.TransferModelData();
    mapping.MapNodeSystems();
    mapping.MapByGeometry(Dict<int, int>(), Trivex());

    const FemModel::Set& edgeCopy = target.nodeSets.Get(TargetCopy(edgeId).targetId);
    const FemModel::Set& sideCopy = target.nodeSets.Get(TargetCopy(sideId).targetId);
    int onEdge = 0;
    for (const auto& entry : target.nodes) {
        const Trivex& p = entry.value.position;
        onEdge += edge(p);
        EXPECT_EQ(edgeCopy.Contains(entry.key), edge(p)) << "node " << entry.key << " at " << p.x << ", " << p.y
                                                         << ", " << p.z;
        EXPECT_EQ(sideCopy.Contains(entry.key), side(p)) << "node " << entry.key;
        EXPECT_EQ(entry.value.coordSys, p.Distance(corner) < 1e-9 ? 5 : 0) << "node " << entry.key << " at " << p.x
                                                                           << ", " << p.y << ", " << p.z;
    }
    EXPECT_EQ(onEdge, 7);
}

TEST_F(MappingFixture, BodyLoadsOnElementSetsKeepTheirTotals)
{
    // Gravity on the bricks of x >= 1, whose border no plane of the
    // tetrahedra follows: the elements of the mapped set fill another
    // volume, and the load's magnitude takes the difference.
    RemeshAsTetrahedra();
    FemModel::Set& half = source.AddElemSet(3, "HALF");
    for (const auto& entry : source.elems) {
        bool beyond = true;
        for (const int node : entry.value.nodes)
            beyond = beyond && source.nodes.Get(node).position.x >= 1.0 - 1e-9;
        if (beyond)
            half.AddMember(entry.key);
    }
    ASSERT_EQ(half.Size(), 4);
    FemModel::BoundCond& gravity = Condition(26, FemModel::BoundCond::ElemSetTarget, 3);
    gravity.value = 9.81;
    gravity.direction = Trivex(0, 0, -1);
    FemModel::BoundCond& spin = Condition(24, FemModel::BoundCond::ElemSetTarget, 3);
    spin.value = 2.0;
    spin.direction = Trivex(0, 0, 2.0);
    const int gravityId = gravity.id, spinId = spin.id;

    MapBc mapping(source, target);
    mapping.TransferModelData();
    mapping.MapByGeometry(Dict<int, int>(), Trivex());
    mapping.FillElemSets();

    const FemModel::BoundCond& gravityCopy = TargetCopy(gravityId);
    const FemModel::BoundCond& spinCopy = TargetCopy(spinId);
    const FemModel::Set& halfCopy = target.elemSets.Get(gravityCopy.targetId);
    // The tetrahedra's volumes from their corners (straight edges here).
    double volume = 0.0;
    List<int> members;
    halfCopy.GetData(members, true);
    for (const int id : members) {
        const FemModel::Elem& elem = target.elems.Get(id);
        const Trivex a = target.nodes.Get(elem.nodes[0]).position;
        const Trivex b = target.nodes.Get(elem.nodes[1]).position;
        const Trivex c = target.nodes.Get(elem.nodes[2]).position;
        const Trivex d = target.nodes.Get(elem.nodes[3]).position;
        volume += std::abs((b - a).Dot((c - a).Cross(d - a))) / 6.0;
    }
    ASSERT_GT(std::abs(volume - 4.0), 0.01) << "the fixture's new set fills the old volume";
    EXPECT_NEAR(gravityCopy.value * volume, 9.81 * 4.0, 1e-9);
    EXPECT_NEAR(gravityCopy.direction.Distance(Trivex(0, 0, -1)), 0.0, 1e-12);
    // The rotational speed, which the force goes with squared.
    EXPECT_NEAR(spinCopy.value * spinCopy.value * volume, 4.0 * 4.0, 1e-9);
    EXPECT_NEAR(spinCopy.direction.z, 2.0 * spinCopy.value / 2.0, 1e-12);
}

TEST_F(MappingFixture, AnEdgeTheNewMeshMissesIsNamed)
{
    // The edge along x at y = 0, z = 0, constrained; remeshed as the same
    // cubes each way, or moved off it by 0.1 (no new node on it): the
    // nodes beside it take the constraint, and the set is named with their
    // distance.
    const NodeFilter edge = [](const Trivex& p) { return Near(p.y, 0.0) && Near(p.z, 0.0); };
    SourceNodeSet(5, "EDGE", edge);
    const int dispId = Condition(1, FemModel::BoundCond::NodeSetTarget, 5).id;
    for (const double shift : {0.0, 0.1}) {
        target = FemModel();
        MeshBuilder remesh(target);
        remesh.lastNode = 10000;
        remesh.lastElem = 10000;
        remesh.AddBlock(7, 4, 4, 4, Trivex(0.0, shift, shift), 0.5);
        target.AllNodesSet();
        LogCapture log;
        MapBc mapping(source, target);
        mapping.TransferModelData();
        mapping.MapByGeometry(Dict<int, int>(), Trivex());
        std::string named;
        for (const std::string& message : log.messages)
            if (message.find("Node set EDGE") != std::string::npos)
                named = message;
        const FemModel::Set& copy = target.nodeSets.Get(TargetCopy(dispId).targetId);
        EXPECT_GT(copy.Size(), 0) << "shift " << shift;
        if (shift == 0.0) {
            EXPECT_EQ(named, "");
        } else {
            EXPECT_NE(named.find("no node on part of its edges"), std::string::npos) << named;
            EXPECT_NE(named.find("0.141"), std::string::npos) << named;
        }
    }
}

TEST(MapBcFaceOverlap, CoveredShares)
{
    // Two flat quadrilateral faces: the target unit square and a source
    // square shifted along x, both facing +z, or the source facing -z.
    FemModel target;
    FemModel source;
    MeshBuilder(target).AddHex(6, Trivex(0, 0, -1), Trivex(1, 1, 0));
    struct OverlapCase {
        const char* name;
        double shift;
        bool flipped;
        double ratio;
    };
    const OverlapCase cases[] = {
        {"fully covered square", 0.0, false, 2.0},
        {"half covered", 0.5, false, 1.0},
        {"30 percent covered", 0.7, false, 0.6},
        {"opposite faces", 0.5, true, 1.0},
        {"apart", 2.0, false, 0.0},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        // The source face at z = 0 is the top of a cube below (+z) or the
        // bottom of a cube above (-z).
        if (c.flipped)
            MeshBuilder(model).AddHex(6, Trivex(c.shift, 0, 0), Trivex(c.shift + 1, 1, 1));
        else
            MeshBuilder(model).AddHex(6, Trivex(c.shift, 0, -1), Trivex(c.shift + 1, 1, 0));
        MapBc mapping(model, target);
        int sourceFace = -1, targetFace = -1;
        for (int f = 0; f < 6; ++f) {
            const FemModelTools::FaceInfo s = mapping.sourceTools.FaceInfoOf(10 + f);
            const FemModelTools::FaceInfo t = mapping.targetTools.FaceInfoOf(10 + f);
            bool sourceFlat = true, targetFlat = true;
            for (int i = 0; i < 4; ++i) {
                sourceFlat = sourceFlat && Near(s.pos[i].z, 0.0);
                targetFlat = targetFlat && Near(t.pos[i].z, 0.0);
            }
            if (sourceFlat)
                sourceFace = 10 + f;
            if (targetFlat)
                targetFace = 10 + f;
        }
        ASSERT_GE(sourceFace, 0);
        ASSERT_GE(targetFace, 0);
        EXPECT_NEAR(mapping.FaceOverlapRatio(targetFace, sourceFace), c.ratio, 1e-9);
    }
    EXPECT_EQ(MapBc::LineIntersection2D({0, 0}, {1, 0}, {0, 1}, {1, 1}).x, 0.0);
    const ZTools::Vec2D crossing = MapBc::LineIntersection2D({0, 0}, {2, 2}, {0, 2}, {2, 0});
    EXPECT_NEAR(crossing.x, 1.0, 1e-15);
    EXPECT_NEAR(crossing.y, 1.0, 1e-15);
}

} // namespace

namespace {

// One element of the type in both models (the same mesh, so the same ids)
// with a named node set 5 and a condition on it in both.
struct WriteFixture : testing::Test {
    void Build(int type, int conditionType)
    {
        if (type >= 6) {
            MeshBuilder(source).AddHex(type, Trivex(), Trivex(1, 1, 1));
            MeshBuilder(target).AddHex(type, Trivex(), Trivex(1, 1, 1));
        } else {
            MeshBuilder(source).AddTet(type, Trivex(1, 0, 0), Trivex(0, 1, 0), Trivex(0, 0, 0), Trivex(0, 0, 1));
            MeshBuilder(target).AddTet(type, Trivex(1, 0, 0), Trivex(0, 1, 0), Trivex(0, 0, 0), Trivex(0, 0, 1));
        }
        source.AddNodeSet(5, "LOADS");
        target.AddNodeSet(5, "LOADS");
        FemModel::BoundCond& bc = source.MakeBcName(conditionType, FemModel::BoundCond::NodeSetTarget, 5);
        bc.value = 12.0;
        sourceBc = bc.id;
        target.AddBoundCondCopy(bc);
    }
    // The face whose nodes all lie at z = 0.
    int BottomFace(MapBc& mapping) const
    {
        for (int f = 0; f < 6; ++f) {
            const FemModelTools::FaceInfo face = mapping.targetTools.FaceInfoOf(10 + f);
            bool flat = face.nodeCount > 0;
            for (const Trivex& p : face.pos)
                flat = flat && Near(p.z, 0.0);
            if (flat)
                return 10 + f;
        }
        return -1;
    }
    // Hands the mapping a point use of the source node on set 5 under the
    // condition, left over above the target's bottom face; that face, or -1
    // (nothing handed) when the target has none.
    int SpreadFromNode(MapBc& mapping, int node) const
    {
        MapBc::PointRec record;
        record.setIds.Append(5);
        record.bcIds.Append(List<int>{sourceBc});
        record.values.AppendDefault();
        record.face = BottomFace(mapping);
        if (record.face < 0)
            return -1;
        NodeUse key;
        key.node = node;
        MapBc::PointUseTable points;
        points.Set(key, record);
        mapping.SpreadPointLoads(points, Dict<ZTools::String, List<int>>());
        return record.face;
    }
    int NodeAt(const Trivex& p) const
    {
        int id = -1;
        target.FindNodeAt(p, 1e-9, id);
        return id;
    }
    FemModel source;
    FemModel target;
    int sourceBc = -1;
};

TEST_F(WriteFixture, PointLoadsSpreadOverTheFaceBeneath)
{
    struct SpreadCase {
        const char* name;
        int type;
        double corner;
        double mid;
        bool cornersAdded;
    };
    const SpreadCase cases[] = {
        {"eight-node face", 7, -1.0, 4.0, true},
        {"six-node face", 1, 0.0, 4.0, false},
        {"four-node face", 6, 3.0, 0.0, true},
    };
    for (const SpreadCase& c : cases) {
        SCOPED_TRACE(c.name);
        source = FemModel();
        target = FemModel();
        Build(c.type, 4);
        MapBc mapping(source, target);
        const int bottom = SpreadFromNode(mapping, 1);
        ASSERT_GE(bottom, 0);

        const FemModel::Set& set = target.nodeSets.Get(5);
        const FemModel::BoundCond& condition = target.boundConds.Get(target.bcIds.Get(source.boundConds.Get(sourceBc).name));
        ASSERT_EQ(condition.fromSetValues, 1);
        ASSERT_EQ(set.distributions.Count(), 1);
        const FemModelTools::FaceNodes face = mapping.targetTools.FaceNodesOf(bottom);
        double total = 0.0;
        for (int k = 0; k < face.nodeCount; ++k) {
            const bool corner = k < face.cornerCount;
            const double* value = set.distributions[0].Find(face.nodes[k]);
            EXPECT_EQ(set.Contains(face.nodes[k]), !corner || c.cornersAdded);
            if (value)
                total += *value;
            if (corner && c.cornersAdded) {
                EXPECT_DOUBLE_EQ(*value, c.corner);
            }
            if (!corner) {
                EXPECT_DOUBLE_EQ(*value, c.mid);
            }
        }
        EXPECT_DOUBLE_EQ(total, 12.0);
    }
}

TEST_F(WriteFixture, PointSupportStaysOnOneNode)
{
    // A support on one corner of an old cube that the new unit cube has at
    // another id, or has no node at: it goes to one node, never to the face.
    struct SupportCase {
        const char* name;
        Trivex low;
        Trivex expected;
        const char* distance;
    };
    const SupportCase cases[] = {
        {"a new node at its place", Trivex(1, 0, 0), Trivex(1, 0, 0), nullptr},
        {"no new node at its place", Trivex(0.2, 0.1, 0), Trivex(0, 0, 0), "0.224"},
    };
    for (const SupportCase& c : cases) {
        SCOPED_TRACE(c.name);
        source = FemModel();
        target = FemModel();
        MeshBuilder(source).AddHex(6, c.low, c.low + Trivex(1, 1, 1));
        MeshBuilder(target).AddHex(6, Trivex(), Trivex(1, 1, 1));
        source.AddNodeSet(5, "SUPPORT");
        target.AddNodeSet(5, "SUPPORT");
        FemModel::BoundCond& bc = source.MakeBcName(1, FemModel::BoundCond::NodeSetTarget, 5);
        sourceBc = bc.id;
        target.AddBoundCondCopy(bc);
        int supported = -1;
        ASSERT_TRUE(source.FindNodeAt(c.low, 1e-9, supported));
        const int expected = NodeAt(c.expected);
        ASSERT_GE(expected, 0);

        LogCapture log;
        MapBc mapping(source, target);
        ASSERT_GE(SpreadFromNode(mapping, supported), 0);

        const FemModel::Set& set = target.nodeSets.Get(5);
        EXPECT_EQ(set.Size(), 1);
        EXPECT_TRUE(set.Contains(expected));
        std::string warned;
        for (const std::string& message : log.messages)
            warned += message;
        if (!c.distance) {
            EXPECT_EQ(warned, "");
            continue;
        }
        const std::string name = source.boundConds.Get(sourceBc).name.CStr();
        EXPECT_NE(warned.find(name), std::string::npos) << warned;
        EXPECT_NE(warned.find("node " + std::to_string(supported)), std::string::npos) << warned;
        EXPECT_NE(warned.find("node " + std::to_string(expected)), std::string::npos) << warned;
        EXPECT_NE(warned.find(c.distance), std::string::npos) << warned;
    }
}

TEST_F(WriteFixture, DensitiesFallBackToNearestNodes)
{
    // The matched nodes are the bottom face's and one node above it: that
    // node lies on no face of the set, so the table cannot be re-integrated.
    Build(7, 4);
    MapBc mapping(source, target);
    mapping.targetTools.ExteriorFaceSizes(mapping.targetSurfNodes, mapping.targetSurfFaces);
    const int bottom = BottomFace(mapping);
    const FemModelTools::FaceNodes face = mapping.targetTools.FaceNodesOf(bottom);
    FemModel::Set& sourceSet = source.nodeSets.Get(5);
    Dict<int, double> forces;
    for (int node : face.nodes) {
        sourceSet.AddMember(node);
        forces.Set(node, 0.5);
    }
    sourceSet.distributions.Append(forces);
    target.nodeSets.Get(5).distributions.AppendDefault();
    mapping.densityTables.Set({5, 0}, Dict<int, double>());
    mapping.densityTotals.Set({5, 0}, 4.0);

    MapBc::MatchUses matched;
    List<int> nodes = face.nodes;
    nodes.Append(NodeAt(Trivex(0, 0, 1)));
    for (int node : nodes) {
        NodeUse use;
        use.node = node;
        matched.Set(MapBc::ValuedNodeUse(use, List<double>{1.0}), List<int>());
    }
    FemModel::Set& set = target.nodeSets.Get(5);
    const List<int> fallback = mapping.ApplyNodeSet(set, matched, 0.1);
    ASSERT_EQ(fallback.Count(), 1);
    EXPECT_EQ(fallback[0], 0);
    // Rebuilt from the source members, each on its nearest exterior node.
    EXPECT_EQ(set.Size(), face.nodeCount);
    for (int node : face.nodes)
        EXPECT_DOUBLE_EQ(set.distributions[0].Get(node), 0.5);
    EXPECT_FALSE(set.Contains(NodeAt(Trivex(0, 0, 1))));
}

} // namespace

namespace {

// The source block [0, 2]³ of eight twenty-node cubes mapped onto one
// twenty-node cube: source corners in the middle of the cube's edges meet
// its mid-side nodes, source mid-side nodes there meet no node at all.
TEST(MapBcPointUses, LeftOverPointsFindFaceNodesOrSpread)
{
    FemModel source;
    FemModel target;
    MeshBuilder(source).AddBlock(7, 2, 2, 2, Trivex(), 1.0);
    MeshBuilder coarse(target);
    coarse.lastNode = 500;
    coarse.lastElem = 500;
    coarse.AddHex(7, Trivex(), Trivex(2, 2, 2));
    source.AllNodesSet();
    target.AllNodesSet();
    const auto nodeAt = [](const FemModel& model, const Trivex& p) {
        int id = -1;
        model.FindNodeAt(p, 1e-9, id);
        return id;
    };

    // A single-node load on the source corner at a target mid-side node.
    const int single = MeshFixtures::AddStepCondition(source, 4, FemModel::BoundCond::NodeTarget,
                                                      nodeAt(source, Trivex(1, 0, 2)))
                           .id;
    // A constant force of 12 on a one-node set between target nodes.
    FemModel::Set& point = source.AddNodeSet(3, "POINT");
    point.AddMember(nodeAt(source, Trivex(0.5, 0, 2)));
    FemModel::BoundCond& force = MeshFixtures::AddStepCondition(source, 4, FemModel::BoundCond::NodeSetTarget, 3);
    force.value = 12.0;
    const int forceId = force.id;

    MapBc mapping(source, target);
    mapping.TransferModelData();
    mapping.MapByGeometry(Dict<int, int>(), Trivex());

    const FemModel::BoundCond& singleCopy = target.boundConds.Get(target.bcIds.Get(source.boundConds.Get(single).name));
    EXPECT_EQ(singleCopy.targetKind, FemModel::BoundCond::NodeTarget);
    EXPECT_EQ(singleCopy.targetId, nodeAt(target, Trivex(1, 0, 2)));

    // The force is spread over the eight nodes of a face beneath the point.
    const FemModel::BoundCond& forceCopy = target.boundConds.Get(target.bcIds.Get(source.boundConds.Get(forceId).name));
    const FemModel::Set& set = target.nodeSets.Get(forceCopy.targetId);
    ASSERT_EQ(forceCopy.fromSetValues, 1);
    ASSERT_EQ(set.distributions.Count(), forceCopy.setValueList + 1);
    EXPECT_EQ(set.Size(), 8);
    double total = 0.0;
    for (const auto& entry : set.distributions[forceCopy.setValueList])
        total += entry.value;
    EXPECT_DOUBLE_EQ(total, 12.0);
}

} // namespace

namespace {

// The faces of a model whose nodes all lie on the top z = 2, by the local
// face number that names them in a deck's pressure lines.
Dict<int, List<int>> TopFacesByNumber(FemModel& model)
{
    FemModelTools tools(model);
    Dict<int, List<int>> faces;
    for (const auto& entry : model.elems) {
        const ZTools::ElemClass* elemClass = ZTools::Fem::SolidElemClassOf(entry.value.type);
        for (int i = 0; elemClass && i < elemClass->FaceCount(); ++i) {
            const int key = ZTools::Fem::FaceCode(entry.key, i);
            bool top = true;
            for (const Trivex& p : tools.FaceInfoOf(key).pos)
                top = top && Near(p.z, 2.0);
            if (!top)
                continue;
            if (!faces.Contains(i))
                faces.Set(i, List<int>());
            faces.Get(i).Append(key);
        }
    }
    return faces;
}

double TriangleArea(const FemModelTools::FaceInfo& face)
{
    return 0.5 * (face.pos[1] - face.pos[0]).Cross(face.pos[2] - face.pos[0]).Length();
}

// The block [0, 2]³ as ten-node tetrahedra of cubes³ cubes (ids from 10001
// on), its grid lines bent by bend along each axis inside the block and kept
// on its sides.
void BentTetBlock(FemModel& target, int cubes, const Trivex& bend)
{
    MeshBuilder remesh(target);
    remesh.lastNode = 10000;
    remesh.lastElem = 10000;
    remesh.AddBlock(1, cubes, cubes, cubes, Trivex(), 2.0 / cubes);
    for (auto entry : target.nodes) {
        Trivex& p = entry.value.position;
        for (int axis = 0; axis < 3; ++axis)
            p[axis] += bend[axis] * p[axis] * (2.0 - p[axis]);
    }
    target.AllNodesSet();
}

} // namespace

TEST(MapBcSplitSurface, EveryRemeshedFaceKeepsOneOfThePressures)
{
    // The top of a block carries a pressure split into several face sets:
    // one set per local face number, as a deck writes a pull on a free mesh,
    // or one per face. The block remeshed as ten-node tetrahedra puts new
    // faces across the borders of those sets: a face split in halves between
    // two sets must not take both pressures, a face of which each set covers
    // less than half must not lose them all. Every new top face carries
    // exactly one pressure, and the pull keeps its force.
    struct RemeshCase {
        const char* name;
        int sourceType;
        int cubes;
        Trivex bend;
        bool setPerFace;
    };
    const RemeshCase cases[] = {
        {"by face number, faces halved", 1, 3, Trivex(), false},
        {"by face number, bent grid", 1, 4, Trivex(0.3, 0.15, 0.0), false},
        {"per quadrilateral, bent grid", 7, 3, Trivex(0.2, -0.25, 0.0), true},
        {"per quadrilateral, finer bent grid", 7, 4, Trivex(0.3, 0.15, 0.0), true},
    };
    for (const RemeshCase& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel source;
        MeshBuilder(source).AddBlock(c.sourceType, 2, 2, 2, Trivex(), 1.0);
        source.AllNodesSet();
        List<List<int>> groups;
        for (const auto& entry : TopFacesByNumber(source))
            for (int key : entry.value) {
                const int at = c.setPerFace ? groups.Count() : entry.key;
                while (groups.Count() <= at)
                    groups.AppendDefault();
                groups[at].Append(key);
            }
        List<int> conditions;
        for (int i = 0; i < groups.Count(); ++i) {
            if (groups[i].Count() == 0)
                continue;
            FemModel::Set& set = source.AddSurfSet(10 + i, ("TOP_" + std::to_string(i + 1)).c_str());
            for (int key : groups[i])
                set.AddMember(key);
            FemModel::BoundCond& pressure =
                MeshFixtures::AddStepCondition(source, 10, FemModel::BoundCond::SurfSetTarget, set.id);
            pressure.value = 100.0;
            conditions.Append(pressure.id);
        }
        ASSERT_GE(conditions.Count(), 2);

        // The remeshed block, its grid lines bent inside the top and kept on
        // the block's sides.
        FemModel target;
        BentTetBlock(target, c.cubes, c.bend);

        MapBc mapping(source, target);
        mapping.TransferModelData();
        mapping.MapByGeometry(Dict<int, int>(), Trivex());

        Dict<int, int> loads;
        double force = 0.0;
        FemModelTools tools(target);
        for (int id : conditions) {
            const FemModel::BoundCond& copy = target.boundConds.Get(target.bcIds.Get(source.boundConds.Get(id).name));
            List<int> faces;
            target.surfSets.Get(copy.targetId).GetData(faces, true);
            for (int key : faces) {
                bool added = false;
                ++loads.FindOrAdd(key, 0, added);
                force += copy.value * TriangleArea(tools.FaceInfoOf(key));
            }
        }
        for (const auto& entry : TopFacesByNumber(target))
            for (int key : entry.value) {
                const int* count = loads.Find(key);
                EXPECT_EQ(count ? *count : 0, 1) << "face " << key;
            }
        EXPECT_NEAR(force, 400.0, 1e-9);

        // The faces' own values the conditions carry: between them every
        // new top face takes the pressure whole, and no other face any.
        Dict<int, double> pressures;
        double carried = 0.0;
        for (int id : conditions) {
            const FemModel::BoundCond& copy = target.boundConds.Get(target.bcIds.Get(source.boundConds.Get(id).name));
            for (const auto entry : copy.memberValues) {
                ASSERT_EQ(entry.value.Count(), 1);
                bool added = false;
                pressures.FindOrAdd(entry.key, 0.0, added) += entry.value[0];
                carried += entry.value[0] * TriangleArea(tools.FaceInfoOf(entry.key));
            }
        }
        int topFaces = 0;
        for (const auto& entry : TopFacesByNumber(target))
            for (int key : entry.value) {
                ++topFaces;
                const double* pressure = pressures.Find(key);
                EXPECT_NEAR(pressure ? *pressure : 0.0, 100.0, 1e-9) << "face " << key;
            }
        EXPECT_EQ(pressures.Count(), topFaces);
        EXPECT_NEAR(carried, 400.0, 1e-9);
    }
}

TEST(MapBcSplitSurface, APatchWhoseBorderTheNewMeshCrossesKeepsItsForce)
{
    // A pressure on half the top of a block (x <= 1), remeshed as
    // tetrahedra whose faces straddle the patch's border: each new face
    // carries the pressure times the share of it the patch covers, so that
    // the force stays; faces off the patch carry nothing.
    for (const Trivex& bend : {Trivex(), Trivex(0.3, 0.15, 0.0), Trivex(-0.2, 0.25, 0.0)}) {
        SCOPED_TRACE(bend.x);
        FemModel source;
        MeshBuilder(source).AddBlock(7, 2, 2, 2, Trivex(), 1.0);
        source.AllNodesSet();
        FemModel::Set& set = source.AddSurfSet(10, "PATCH");
        FemModelTools sourceTools(source);
        for (const auto& entry : TopFacesByNumber(source))
            for (int key : entry.value) {
                bool inside = true;
                for (const Trivex& p : sourceTools.FaceInfoOf(key).pos)
                    inside = inside && p.x < 1.0 + 1e-9;
                if (inside)
                    set.AddMember(key);
            }
        FemModel::BoundCond& pressure =
            MeshFixtures::AddStepCondition(source, 10, FemModel::BoundCond::SurfSetTarget, set.id);
        pressure.value = 100.0;
        const ZTools::String name = pressure.name;

        FemModel target;
        BentTetBlock(target, 3, bend);
        MapBc mapping(source, target);
        mapping.TransferModelData();
        mapping.MapByGeometry(Dict<int, int>(), Trivex());

        const FemModel::BoundCond& copy = target.boundConds.Get(target.bcIds.Get(name));
        FemModelTools tools(target);
        double force = 0.0;
        for (const auto entry : copy.memberValues) {
            const FemModelTools::FaceInfo face = tools.FaceInfoOf(entry.key);
            double least = face.pos[0].x;
            double most = least;
            for (const Trivex& p : face.pos) {
                EXPECT_NEAR(p.z, 2.0, 1e-12) << "face " << entry.key << " is not on the top";
                least = std::min(least, p.x);
                most = std::max(most, p.x);
            }
            EXPECT_LT(least, 1.0) << "face " << entry.key << " lies off the patch";
            if (most <= 1.0 + 1e-9)
                EXPECT_NEAR(entry.value[0], 100.0, 1e-9) << "face " << entry.key << " lies on the patch";
            else
                EXPECT_LT(entry.value[0], 100.0) << "face " << entry.key << " straddles the border";
            force += entry.value[0] * TriangleArea(face);
        }
        EXPECT_NEAR(force, 200.0, 1e-9);
    }
}

namespace {

// Whether every position of the face lies on the plane of the axis at 2.
bool FaceOnSide(const FemModelTools::FaceInfo& face, int axis)
{
    for (const Trivex& p : face.pos)
        if (!Near(p[axis], 2.0))
            return false;
    return true;
}

// The model's element faces on the sides x = 2 (axis 0) and y = 2 (axis 1).
Dict<int, int> SideFaces(FemModel& model, int axis)
{
    FemModelTools tools(model);
    Dict<int, int> faces;
    for (const auto& entry : model.elems) {
        const ZTools::ElemClass* elemClass = ZTools::Fem::SolidElemClassOf(entry.value.type);
        for (int i = 0; elemClass && i < elemClass->FaceCount(); ++i)
            if (FaceOnSide(tools.FaceInfoOf(ZTools::Fem::FaceCode(entry.key, i)), axis))
                faces.Set(ZTools::Fem::FaceCode(entry.key, i), 0);
    }
    return faces;
}

} // namespace

TEST(MapBcRecordedFaces, RemeshedFacesTakeThePressureOfTheFaceTheyLieOn)
{
    // A pressure read from cards on faces records them: the sides x = 2 and
    // y = 2 of a block, which meet at an edge, at -150 and -100, the nodes
    // holding the mean of their faces' cards (-125 on the edge). The block
    // remeshed as ten-node tetrahedra, its grid bent inside the sides: each
    // new face on a side takes that side's pressure, and the table is again
    // the mean of the faces' cards. A table scaled since reading no longer
    // stands for the faces, and none are carried; a single-value condition
    // carries its faces without a table.
    struct RecordCase {
        const char* name;
        bool table;
        double scale;
        bool carried;
    };
    const RecordCase cases[] = {
        {"as read", true, 1.0, true},
        {"table scaled", true, 2.0, false},
        {"single value", false, 1.0, true},
    };
    const double sidePressure[2] = {-150.0, -100.0};
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel source;
        MeshBuilder(source).AddBlock(7, 2, 2, 2, Trivex(), 1.0);
        source.AllNodesSet();
        FemModel::Set& set = source.AddNodeSet(5, "press_7");
        Dict<int, List<double>> recorded;
        Dict<int, List<double>> atNodes;
        FemModelTools sourceTools(source);
        for (int axis = 0; axis < 2; ++axis) {
            const double pressure = c.table ? sidePressure[axis] : -150.0;
            for (const auto& face : SideFaces(source, axis)) {
                recorded.Set(face.key, List<double>{pressure});
                for (int node : sourceTools.FaceNodesOf(face.key).nodes) {
                    set.AddMember(node);
                    if (!atNodes.Contains(node))
                        atNodes.Set(node, List<double>());
                    atNodes.Get(node).Append(pressure);
                }
            }
        }
        FemModel::BoundCond& pressure =
            MeshFixtures::AddStepCondition(source, c.table ? 10 : 11, FemModel::BoundCond::NodeSetTarget, set.id);
        pressure.memberValues = recorded;
        pressure.attrs.Ensure().SetString("nas_card", "PLOAD4");
        if (c.table) {
            Dict<int, double> table;
            for (const auto& entry : atNodes) {
                double sum = 0.0;
                for (double value : entry.value)
                    sum += value;
                table.Set(entry.key, c.scale * sum / entry.value.Count());
            }
            set.distributions.Append(table);
            pressure.fromSetValues = 1;
            pressure.setValueList = 0;
        } else {
            pressure.value = -150.0;
        }
        const int pressureId = pressure.id;

        FemModel target;
        BentTetBlock(target, 3, Trivex(0.2, 0.2, 0.2));

        MapBc mapping(source, target);
        mapping.TransferModelData();
        mapping.MapByGeometry(Dict<int, int>(), Trivex());

        const FemModel::BoundCond& copy =
            target.boundConds.Get(target.bcIds.Get(source.boundConds.Get(pressureId).name));
        if (!c.carried) {
            EXPECT_EQ(copy.memberValues.Count(), 0);
            continue;
        }
        FemModelTools tools(target);
        int sideFaces = 0;
        for (int axis = 0; axis < 2; ++axis) {
            double force = 0.0;
            for (const auto& face : SideFaces(target, axis)) {
                ++sideFaces;
                const List<double>* values = copy.memberValues.Find(face.key);
                ASSERT_NE(values, nullptr) << "face " << face.key;
                ASSERT_EQ(values->Count(), 1);
                EXPECT_EQ((*values)[0], c.table ? sidePressure[axis] : -150.0) << "face " << face.key;
                force += (*values)[0] * TriangleArea(tools.FaceInfoOf(face.key));
            }
            EXPECT_NEAR(force, 4.0 * (c.table ? sidePressure[axis] : -150.0), 1e-9);
        }
        EXPECT_EQ(copy.memberValues.Count(), sideFaces);
        if (!c.table)
            continue;
        const FemModel::Set& copySet = target.nodeSets.Get(copy.targetId);
        ASSERT_EQ(copySet.distributions.Count(), copy.setValueList + 1);
        for (const auto& entry : copySet.distributions[copy.setValueList]) {
            const Trivex& p = target.nodes.Get(entry.key).position;
            const bool onX = Near(p.x, 2.0), onY = Near(p.y, 2.0);
            const double expected = onX && onY ? -125.0 : (onX ? -150.0 : -100.0);
            EXPECT_NEAR(entry.value, expected, 1e-12) << "node " << entry.key;
        }
    }
}
