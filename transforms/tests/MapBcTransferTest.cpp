/*
 * Runs `MapBc` on a small source model and a separate target mesh, then checks what ends up in the
 * target and in the mapper's own tables. Each test adds sets, surfaces, conditions or rigid bodies
 * first, then builds the mapper and calls `TransferModelData`; interpolated temperatures need
 * `InterpolateNodalValues` after that. Ids may change on the way, so the tests find copies by name
 * and compare names across the two models. Both meshes of the fixture number their nodes alike,
 * while the last test uses a finer mesh with other ids to show that source node ids are not simply
 * carried over.
 */
#include "transforms/MapBc.h"
#include "transforms/tests/MeshFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using MeshFixtures::MeshBuilder;
using ZTools::Dict;
using ZTools::FemModel;
using ZTools::List;
using ZTools::MapBc;
using ZTools::String;
using ZTools::Trivex;

// The entries of a list, for comparisons.
std::vector<int> Ids(const List<int>& list)
{
    return std::vector<int>(list.begin(), list.end());
}
std::vector<std::string> Names(const List<String>& list)
{
    std::vector<std::string> names;
    for (const String& name : list)
        names.emplace_back(name.CStr());
    return names;
}

// Condition types handed to `MakeBcName`. Tests also use neighbouring numbers (`kForce + 1`,
// `kForce + 2`, `kTemp + 1`) to get further conditions on the same target, so changing a value
// here shifts those too.
constexpr int kForce = 4;
constexpr int kTemp = 16;
constexpr int kPress = 10;

// A source block of 2 × 2 × 1 eight-node cubes with sets, surfaces,
// conditions and a load step; the target is the same mesh without them.
struct TransferFixture : testing::Test {
    TransferFixture()
    {
        MeshBuilder(source).AddBlock(6, 2, 2, 1, Trivex(), 1.0);
        MeshBuilder(target).AddBlock(6, 2, 2, 1, Trivex(), 1.0);
        source.AllNodesSet();
        target.AllNodesSet();
    }

    // Makes a set from the mesh nodes lying in the plane at height z. The block is one cube high,
    // so z = 0.0 and z = 1.0 each give 3 × 3 = 9 nodes; any other height gives an empty set.
    FemModel::Set& NodesAt(FemModel& model, int id, const char* name, double z)
    {
        FemModel::Set& set = model.AddNodeSet(id, name);
        for (const auto& entry : model.nodes)
            if (std::abs(entry.value.position.z - z) < 1e-9)
                set.AddMember(entry.key);
        return set;
    }
    // Also appends the condition to the first load step of the source with factor 1, so the order
    // of calls in a test is the order of the step's entries.
    FemModel::BoundCond& Condition(int type, int targetKind, int targetId)
    {
        return MeshFixtures::AddStepCondition(source, type, targetKind, targetId);
    }
    // Gives -1 for a name the target lacks. Id 0 is a real id, that of the whole-model set, so it
    // could not serve as the "not found" value.
    int TargetNodeSetId(const char* name) const
    {
        const int* id = target.nodeSetIds.Find(name);
        return id ? *id : -1;
    }

    FemModel source;
    FemModel target;
};

TEST_F(TransferFixture, ConditionsShareTheirSetAndKeepTheirStep)
{
    FemModel::Set& top = NodesAt(source, 3, "TOP", 1.0);
    Dict<int, double> forces;
    for (const auto& entry : top.members)
        forces.Set(entry.key, 0.25);
    top.distributions.Append(forces);
    FemModel::BoundCond& first = Condition(kForce, FemModel::BoundCond::NodeSetTarget, 3);
    // Ties the condition to the set's first distribution, the 0.25 per node stored above. The
    // second condition on the same set is left without this link.
    first.fromSetValues = 1;
    first.setValueList = 0;
    const int firstId = first.id;
    const int secondId = Condition(kForce + 1, FemModel::BoundCond::NodeSetTarget, 3).id;
    const int nodeBc = Condition(kForce, FemModel::BoundCond::NodeTarget, 5).id;
    const int otherNodeBc = Condition(kForce + 2, FemModel::BoundCond::NodeTarget, 5).id;
    // Names are the link between a condition and its copy: the target may give the copy another
    // id, so the source id can't be used for the lookup.
    const String firstName = source.boundConds.Get(firstId).name;
    const String secondName = source.boundConds.Get(secondId).name;

    MapBc mapping(source, target);
    mapping.TransferModelData();

    // Users in the order the conditions are met (table order).
    std::vector<int> users;
    for (const auto& condition : source.boundConds)
        if (condition.value.targetKind == FemModel::BoundCond::NodeSetTarget)
            users.push_back(condition.key);
    const MapBc::MappedSet& entry = mapping.nodeSetMap.Get("TOP");
    EXPECT_EQ(Ids(entry.users), users);
    EXPECT_EQ(users.size(), 2u);
    const FemModel::BoundCond& firstCopy = target.boundConds.Get(target.bcIds.Get(firstName));
    const FemModel::BoundCond& secondCopy = target.boundConds.Get(target.bcIds.Get(secondName));
    EXPECT_EQ(firstCopy.targetId, entry.newId);
    EXPECT_EQ(secondCopy.targetId, entry.newId);
    // Registered sets exist empty until the geometric mapping fills them.
    EXPECT_EQ(target.nodeSets.Get(entry.newId).Size(), 0);
    // Only the condition with per-node forces has them turned into densities.
    EXPECT_EQ(mapping.densitySetIds.Get("TOP"), entry.newId);
    // The key pairs the new set id with the index of the value list. The nine top nodes at 0.25
    // each give a total of 2.25.
    EXPECT_NEAR(mapping.densityTotals.Get({entry.newId, 0}), 0.25 * top.Size(), 1e-12);

    // Conditions put directly on a node are collected under that node's id, so two conditions on
    // node 5 must both be there rather than the later one replacing the earlier.
    EXPECT_EQ(mapping.nodeBcMap.Get(5).Count(), 2);
    EXPECT_TRUE(mapping.nodeBcMap.Get(5).Contains(nodeBc));
    EXPECT_TRUE(mapping.nodeBcMap.Get(5).Contains(otherNodeBc));

    // The load step lists the target ids of the same conditions.
    ASSERT_EQ(target.loadSteps.Count(), 1);
    const FemModel::LoadStep& step = target.loadSteps[0];
    ASSERT_EQ(step.bcIds.Count(), 4);
    // Compares by name and position: the ids belong to different models, but entry i of both steps
    // has to mean the same condition.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(target.boundConds.Get(step.bcIds[i]).name,
                  source.boundConds.Get(source.loadSteps[0].bcIds[i]).name);
    // A step copied member by member would still point at the source model.
    EXPECT_EQ(step.owner, &target);
}

TEST_F(TransferFixture, NumberedSetsTakeTheirNumber)
{
    // The number at the end of the name, not the source id 3, is expected to decide the id in the
    // target: 12 here. The next set ends in 0, which the whole-model set already holds.
    NodesAt(source, 3, "nodelist_12", 0.0);
    NodesAt(source, 4, "nodeset_0", 0.0);
    FemModel::Set& old = NodesAt(target, 12, "OLD", 1.0);
    // Read before the transfer, because afterwards id 12 belongs to another set.
    const int oldSize = old.Size();

    MapBc mapping(source, target);
    mapping.TransferModelData();

    EXPECT_EQ(TargetNodeSetId("nodelist_12"), 12);
    EXPECT_EQ(target.nodeSets.Get(12).name, String("nodelist_12"));
    // The set that had id 12 moved, members and all.
    const int moved = TargetNodeSetId("OLD");
    // Also stops the test when "OLD" is missing, since -1 is not greater than 12, before the id is
    // used for a lookup.
    ASSERT_GT(moved, 12);
    EXPECT_EQ(target.nodeSets.Get(moved).Size(), oldSize);
    // A set numbered 0 never displaces the whole-model set.
    EXPECT_EQ(target.nodeSets.Get(0).name, String("all_nodes"));
    // Rules out both 0, the whole-model set, and -1, a set that was not transferred.
    EXPECT_GT(TargetNodeSetId("nodeset_0"), 0);
}

TEST_F(TransferFixture, PilotSetsAndTemperatureSetsAreCopiedWhole)
{
    source.AddNativeNode(1000, Trivex(0.5, 0.5, 2.0));
    FemModel::Set& pilot = source.AddNodeSet(5, "PILOT");
    pilot.AddMember(1000);
    // Holds every mesh node of the source. Such a set is expected to become all nodes of the
    // target, whatever their number, instead of a copy of the source's list.
    FemModel::Set& every = source.AddNodeSet(6, "EVERY");
    for (const auto& entry : source.nodes)
        every.AddMember(entry.key);
    Dict<int, double> temperatures;
    for (const auto& entry : source.nodes)
        temperatures.Set(entry.key, 20.0);
    every.distributions.Append(temperatures);
    FemModel::BoundCond& temp = Condition(kTemp, FemModel::BoundCond::NodeSetTarget, 6);
    temp.fromSetValues = 1;
    temp.setValueList = 0;
    NodesAt(source, 7, "CUTOUT", 0.0);
    NodesAt(source, 8, "CUTOUT_2", 0.0);
    source.AddNodeSet(9, "EMPTY");

    // The target has more nodes than the source.
    target.AddNode(500, Trivex(5, 5, 5), 0);

    MapBc mapping(source, target);
    mapping.TransferModelData();

    ASSERT_TRUE(mapping.refNodeSetMap.Contains("PILOT"));
    EXPECT_FALSE(mapping.nodeSetMap.Contains("PILOT"));
    EXPECT_TRUE(target.nodeSets.Get(TargetNodeSetId("PILOT")).Contains(1000));

    const FemModel::Set& everyCopy = target.nodeSets.Get(TargetNodeSetId("EVERY"));
    // The block gives 18 nodes in both models and the target has node 500 besides, so copying the
    // source's members would come out one short.
    EXPECT_EQ(everyCopy.Size(), target.nodes.Count());
    EXPECT_TRUE(everyCopy.Contains(500));
    EXPECT_EQ(Names(mapping.interpSetNames), (std::vector<std::string>{"EVERY"}));
    EXPECT_FALSE(mapping.nodeSetMap.Contains("EVERY"));

    // The set named exactly "CUTOUT" is left out; a name that merely starts that way is mapped
    // like others.
    EXPECT_EQ(TargetNodeSetId("CUTOUT"), -1);
    EXPECT_TRUE(mapping.nodeSetMap.Contains("CUTOUT_2"));
    // A set without members is mapped, not probed for a first member.
    EXPECT_TRUE(mapping.nodeSetMap.Contains("EMPTY"));
}

TEST_F(TransferFixture, ElementBasedSurfaceBecomesOneSet)
{
    const char* names[] = {"A", "B", "C"};
    FemModel::Surface& surface = source.AddSurface(4, "SURF", FemModel::Surface::FaceBased);
    for (int i = 0; i < 3; ++i) {
        FemModel::Set& set = source.AddSurfSet(i + 1, names[i]);
        // The sets get the members 10, 20 and 30, so no two of them overlap.
        set.AddMember((i + 1) * 10 + 0);
        surface.setIds.Append(i + 1);
    }
    const int press = Condition(kPress, FemModel::BoundCond::SurfaceTarget, 4).id;
    source.AddSurfSet(7, "surface_9").AddMember(11);
    source.AddSurfSet(8, "LOOSE").AddMember(21);

    MapBc mapping(source, target);
    mapping.TransferModelData();

    const FemModel::Surface& copy = target.surfaces.Get(4);
    const int setA = target.surfSetIds.Get("A");
    // The three sets of the surface are merged under the name of the first. The surface then lists
    // one set, and `surfGroups` and `surfGroupOf` record the merge in both directions.
    EXPECT_EQ(Ids(copy.setIds), (std::vector<int>{setA}));
    EXPECT_EQ(Names(mapping.surfGroups.Get("A")), (std::vector<std::string>{"A", "B", "C"}));
    for (const char* name : names)
        EXPECT_EQ(mapping.surfGroupOf.Get(name), String("A"));
    EXPECT_FALSE(target.surfSetIds.Contains("B"));
    EXPECT_FALSE(target.surfSetIds.Contains("C"));
    EXPECT_EQ(Ids(mapping.surfSetMap.Get("A").users), (std::vector<int>{press}));
    // The list holds -1 after the condition's id, so code walking it can't take every entry for a
    // condition.
    EXPECT_EQ(Ids(mapping.surfaceMap.Get("SURF").users), (std::vector<int>{press, -1}));
    // The number in the name wins over the source id 7.
    EXPECT_EQ(target.surfSetIds.Get("surface_9"), 9);
    EXPECT_TRUE(mapping.surfSetMap.Contains("LOOSE"));
}

TEST_F(TransferFixture, ElementSetsKeepTheSetsAlreadyThere)
{
    target.AllElemsSet();
    target.AddElemSet(2, "KEEP").AddMember(1);
    FemModel::Set& set = source.AddElemSet(1, "HOT");
    set.AddMember(2);
    Condition(kTemp, FemModel::BoundCond::ElemSetTarget, 1);

    MapBc mapping(source, target);
    mapping.TransferModelData();

    // Two sets in the target: the count (2) names "KEEP", so the next id is taken.
    EXPECT_EQ(target.elemSetIds.Get("KEEP"), 2);
    // "HOT" holds element 2, so finding element 1 shows that the members of "KEEP" were not
    // replaced.
    EXPECT_TRUE(target.elemSets.Get(2).Contains(1));
    EXPECT_EQ(target.elemSetIds.Get("HOT"), 3);
}

} // namespace

namespace {

TEST_F(TransferFixture, NothingPresentIsOverwrittenOrPointedAtWrongly)
{
    // A rigid body already under the id the count names keeps it.
    target.AddRigidBody(1);
    target.rigidBodies.Get(1).elemSet = "KEPT";
    // The source id 5 is not kept. With one body in the target the count names id 1, which is
    // taken, so the copy goes to 2.
    source.AddRigidBody(5);
    // Two temperature conditions on one set copy it once.
    NodesAt(source, 3, "WARM", 0.0);
    Condition(kTemp, FemModel::BoundCond::NodeSetTarget, 3);
    Condition(kTemp + 1, FemModel::BoundCond::NodeSetTarget, 3);
    // A step entry naming a condition the source does not have.
    const int force = Condition(kForce, FemModel::BoundCond::NodeTarget, 1).id;
    source.loadSteps[0].bcIds.Append(99);
    // `bcIds` and `factors` are parallel lists, so the unknown entry needs a factor as well.
    source.loadSteps[0].factors.Append(2.0);

    MapBc mapping(source, target);
    mapping.TransferModelData();

    EXPECT_EQ(target.rigidBodies.Count(), 2);
    EXPECT_EQ(target.rigidBodies.Get(1).elemSet, ZTools::String("KEPT"));
    EXPECT_TRUE(target.rigidBodies.Contains(2));

    int warmSets = 0;
    for (const auto& entry : target.nodeSets)
        warmSets += entry.value.name == "WARM";
    EXPECT_EQ(warmSets, 1);

    const FemModel::LoadStep& step = target.loadSteps[0];
    // Of the four source entries, the one naming 99 is dropped together with its factor 2.0.
    // Dropping the id alone would leave the lists with different lengths.
    ASSERT_EQ(step.bcIds.Count(), 3);
    ASSERT_EQ(step.factors.Count(), 3);
    EXPECT_EQ(target.boundConds.Get(step.bcIds[2]).name, source.boundConds.Get(force).name);
}

} // namespace

// The remeshed model numbers its nodes anew: a TEMP condition on part of the
// source nodes and a set of pilot nodes must name target nodes in the target.
// Source: 2 × 2 × 1 cubes of size 1, nodes 1 …; target: the same block as
// 4 × 4 × 2 cubes of size 0.5 with nodes from 101 on and a mesh node 1000.
TEST(MapBcTransfer, PartialTemperatureSetsAndPilotSetsTakeTargetIds)
{
    struct Row {
        const char* name;
        bool targetHasPilot;
        // 2000 when the target already has a native node at the pilot position; 1001 when a new
        // one is needed, as a mesh node occupies 1000.
        int expectedPilotId;
    };
    const Row rows[] = {
        {"the target holds the pilot node under its own id", true, 2000},
        {"the target lacks it and uses its id for a mesh node", false, 1001},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FemModel source;
        FemModel target;
        MeshBuilder(source).AddBlock(6, 2, 2, 1, Trivex(), 1.0);
        MeshBuilder remesh(target);
        // `NodeAt` increments before use, so the first node becomes 101. The 5 × 5 × 3 nodes end
        // at 175, clear of the source's numbers.
        remesh.lastNode = 100;
        remesh.AddBlock(6, 4, 4, 2, Trivex(), 0.5);
        // Far from the block, so it neither coincides with the pilot position nor falls into the x
        // ≤ 1 region.
        target.AddNode(1000, Trivex(7, 7, 7), 0);
        if (row.targetHasPilot)
            target.AddNativeNode(2000, Trivex(0.5, 0.5, 2.0));
        source.AllNodesSet();
        target.AllNodesSet();

        source.AddNativeNode(1000, Trivex(0.5, 0.5, 2.0));
        source.AddNodeSet(5, "PILOT").AddMember(1000);
        // Every source node with x ≤ 1 carries the temperature 20 + 10 x.
        FemModel::Set& left = source.AddNodeSet(6, "LEFT");
        Dict<int, double> temperatures;
        // Takes the planes x = 0 and x = 1, that is 12 of the 18 block nodes, with temperatures 20
        // and 30. The nodes at x = 2 stay without a value.
        for (const auto& entry : source.nodes)
            if (entry.value.position.x <= 1.0 + 1e-12) {
                left.AddMember(entry.key);
                temperatures.Set(entry.key, 20.0 + 10.0 * entry.value.position.x);
            }
        left.distributions.Append(temperatures);
        FemModel::BoundCond& temp = MeshFixtures::AddStepCondition(source, kTemp, FemModel::BoundCond::NodeSetTarget, 6);
        temp.fromSetValues = 1;
        temp.setValueList = 0;

        MapBc mapping(source, target);
        mapping.TransferModelData();
        mapping.InterpolateNodalValues();

        const FemModel::Set& pilot = target.nodeSets.Get(target.nodeSetIds.Get("PILOT"));
        EXPECT_EQ(pilot.Size(), 1);
        EXPECT_TRUE(pilot.Contains(row.expectedPilotId));
        const FemModel::Node* pilotNode = target.nativeNodes.Find(row.expectedPilotId);
        ASSERT_NE(pilotNode, nullptr);
        EXPECT_EQ(pilotNode->position, Trivex(0.5, 0.5, 2.0));

        // The target nodes with x ≤ 1: 3 × 5 × 3, each with its interpolated temperature.
        const FemModel::Set& copy = target.nodeSets.Get(target.nodeSetIds.Get("LEFT"));
        List<int> members;
        copy.GetData(members, true);
        // Three planes (x = 0, 0.5, 1) of 5 × 3 nodes make 45.
        EXPECT_EQ(members.Count(), 3 * 5 * 3);
        ASSERT_EQ(copy.distributions.Count(), 1);
        for (int node : members) {
            SCOPED_TRACE(node);
            const FemModel::Node* record = target.nodes.Find(node);
            ASSERT_NE(record, nullptr);
            EXPECT_LE(record->position.x, 1.0 + 1e-12);
            const double* value = copy.distributions[0].Find(node);
            ASSERT_NE(value, nullptr);
            // The field is linear in x, and eight-node elements reproduce that exactly: a target
            // node at x = 0.5, halfway between 20 and 30, must get 25.
            EXPECT_NEAR(*value, 20.0 + 10.0 * record->position.x, 1e-9);
        }
    }
}
