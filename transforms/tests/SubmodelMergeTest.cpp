/*
 * Exercises SubmodelMerger by building a small local model and a global model, merging them into
 * an empty third one and comparing the result with ids and counts worked out by hand. All but two
 * of the tests start from MergePair, edit its models and then call Merge, so an edit has to come
 * before that call to have any effect. Afterwards NodeMap and ElemMap of the merger translate
 * local ids into merged ones, and MatchedNodes tells which local nodes were paired with a global
 * node. The checks then look up nodes, elements, sets, loads, constraints, surfaces and sections
 * in the merged model through those translated ids.
 */
#include "transforms/SubmodelMerger.h"

#include "records/tests/LogCapture.h"
#include "transforms/tests/SubmodelFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using SubmodelFixtures::AddBricks;
using SubmodelFixtures::Block;
using SubmodelFixtures::CountMessages;
using SubmodelFixtures::Texts;
using ZTools::FemModel;
using ZTools::List;
using ZTools::String;
using ZTools::SubmodelMerger;
using ZTools::Trivex;
using BoundCond = FemModel::BoundCond;

// A local brick (element 123 on [0,1]³, nodes 1 to 27 of its lattice) beside
// a global brick (element 5000 on [1,2]×[0,1]², nodes 51 to 77): local node 9
// at (1, 1, 0) lies on global node 57. Both have two load steps.
struct MergePair {
    MergePair()
    {
        Block l;
        l.elemBase = 123;
        AddBricks(local, l);
        Block g;
        // Moving the global brick by one puts its x = 1 face on that of the local brick. Ids run
        // fastest in x over a 3 x 3 x 3 lattice of which a brick uses the corners, so local nodes
        // 3, 9, 21 and 27 meet global nodes 51, 57, 69 and 75, while local nodes 1, 7, 19 and 25
        // have no partner.
        g.origin = Trivex(1, 0, 0);
        g.nodeBase = 51;
        g.elemBase = 5000;
        AddBricks(global, g);
        // Both models get their second step here, because the tests index loadSteps[0] and
        // loadSteps[1] directly.
        local.AddLoadStep();
        global.AddLoadStep();
    }
    FemModel local;
    FemModel global;
    FemModel merged;
    SubmodelMerger merger;

    // The merger stays a member so that its id maps can still be read after the merge. Local comes
    // before global in the argument list, and both have the same type, so the compiler would not
    // notice a swap.
    void Merge(bool separateNodes = false) { merger.MergeModels(local, global, separateNodes, merged); }
};

TEST(SubmodelMerge, PairedNodeKeepsTheGlobalIdOnlyWhenNodesAreMerged)
{
    for (const bool separate : {false, true}) {
        SCOPED_TRACE(separate);
        MergePair m;
        FemModel::Node& node = m.local.nodes.Get(9);
        // The shift is small enough for node 9 to pair with node 57 still, yet large enough to
        // show whose position ends up in the merged node: 1.01 is the local one, 1.0 the global
        // one.
        node.position.x += 0.01;
        node.attrs.Ensure().SetInt("Retain", 1);
        m.Merge(separate);
        const int id = m.merger.NodeMap().Get(9);
        const FemModel::Node& node57 = m.merged.nodes.Get(57);
        if (!separate) {
            EXPECT_EQ(id, 57);
            EXPECT_DOUBLE_EQ(node57.position.x, 1.01);
            EXPECT_TRUE(node57.attrs && node57.attrs->Has("Retain"));
            // Eight global nodes plus the four local ones off the common face. Kept apart, all
            // eight local nodes are added instead, which gives 16.
            EXPECT_EQ(m.merged.nodes.Count(), 8 + 4);
        } else {
            // The largest global node id is 77, so an id above it cannot replace a global node.
            EXPECT_GT(id, 77);
            EXPECT_DOUBLE_EQ(node57.position.x, 1.0);
            EXPECT_FALSE(node57.attrs);
            EXPECT_EQ(m.merged.nodes.Count(), 16);
        }
        // Every local node and element is in the cracked sets by its merged id.
        const auto& nodes = m.merged.nodeSets.Get(m.merged.nodeSetIds.Get("local_cracked_nodes"));
        const auto& elems = m.merged.elemSets.Get(m.merged.elemSetIds.Get("local_cracked_elems"));
        for (const auto entry : m.merger.NodeMap())
            EXPECT_TRUE(nodes.Contains(entry.value)) << entry.key;
        // Eight distinct members mean that no two local nodes were given the same merged id.
        EXPECT_EQ(nodes.Size(), 8);
        EXPECT_TRUE(elems.Contains(5001));
        EXPECT_EQ(elems.Size(), 1);
        EXPECT_EQ(m.merged.CheckConsistency(), "");
    }
}

// The merged node table, order included, is the global one with each local
// node stored in turn under its merged id: with the nodes merged or kept
// apart, and with a paired midside id the global table lacks, which such a
// store adds.
TEST(SubmodelMerge, MergedNodeTableIsThatOfSingleStores)
{
    for (const bool separate : {false, true}) {
        for (const bool lackMidside : {false, true}) {
            SCOPED_TRACE(testing::Message() << "separate " << separate << ", lackMidside " << lackMidside);
            // 2 x 2 x 2 local and 4 x 2 x 2 global 20-node bricks of one
            // lattice, side by side: the ids of the common face are shared.
            Block l;
            l.nx = l.ny = l.nz = 2;
            l.quadratic = true;
            // Both blocks number their nodes on one lattice six bricks wide, 2 local and 4 global.
            // A point on the common face therefore has the same id in both models, and pairing
            // leaves that id unchanged.
            l.latticeX = 6;
            FemModel local;
            AddBricks(local, l);
            Block g = l;
            g.nx = 4;
            g.elemBase = 1000;
            FemModel global;
            // The global block starts two bricks along x, where the local one ends. Quadratic
            // bricks take two lattice steps each, so the common face lies at lattice x = 4.
            AddBricks(global, g, 2);
            // Lattice point (4, 1, 0), the midside node of a common edge; with
            // lackMidside the global table lacks all those of the common face.
            const int midside = SubmodelFixtures::LatticeId(l, 4, 1, 0);
            ASSERT_TRUE(local.nodes.Contains(midside));
            for (int j = 0; j <= 4 && lackMidside; ++j)
                for (int k = 0; k <= 4; ++k)
                    if ((j + k) % 2 == 1)
                        global.nodes.Remove(SubmodelFixtures::LatticeId(l, 4, j, k));
            // Taken after the removals, so that it describes the table the merge really starts
            // from.
            const int bucketsBefore = global.nodes.BucketCount();

            FemModel merged;
            SubmodelMerger merger;
            merger.MergeModels(local, global, separate, merged);
            FemModel expected(global);
            // The reference result: local nodes are stored one by one, in the order of the local
            // table, under the ids the merger chose. Any shortcut in the merge has to end with the
            // same table.
            for (const auto entry : local.nodes)
                expected.AddNode(merger.NodeMap().Get(entry.key), entry.value);

            // Lists the nodes in iteration order without sorting, so a table with the right
            // content in another order fails. The comparison is exact, which works because
            // positions are copied and not recomputed.
            const auto walk = [](const FemModel& model) {
                std::vector<std::vector<double>> nodes;
                for (const auto entry : model.nodes)
                    nodes.push_back({double(entry.key), double(entry.value.id), entry.value.position.x,
                                     entry.value.position.y, entry.value.position.z});
                return nodes;
            };
            EXPECT_EQ(walk(merged), walk(expected));
            EXPECT_EQ(merged.lastNodeId, expected.lastNodeId);
            EXPECT_EQ(merger.NodeMap().Get(midside) == midside, !separate);
            // Makes sure the table grew during the merge. Without growth the order check would not
            // cover a redistribution of the entries over more buckets.
            EXPECT_GT(merged.nodes.BucketCount(), bucketsBefore);
        }
    }
}

TEST(SubmodelMerge, NewIdsStartAbovePilotNodesAndGlobalElements)
{
    MergePair m;
    // Id 500 exists only in this attribute, not as a node, and still has to be respected. It
    // exceeds the native node 300 and the largest mesh node 77, so the first new id is 501.
    m.global.attrs.SetIntList("PilotNode", {3, 500});
    m.global.AddNativeNode(300, Trivex(5, 5, 5));
    m.Merge();
    // A start value above any id used here. If no unpaired node were found it would remain, and
    // the check below would fail instead of passing unnoticed.
    int smallest = 1 << 30;
    for (const auto entry : m.merger.NodeMap()) {
        const int* paired = m.merger.MatchedNodes().Find(entry.key);
        if (!paired)
            smallest = std::min(smallest, entry.value);
    }
    EXPECT_EQ(smallest, 501);
    EXPECT_EQ(m.merger.ElemMap().Get(123), 5001);
    const auto& elem = m.merged.elems.Get(5001);
    EXPECT_EQ(elem.nodes[1], 51); // local corner 1 at (1, 0, 0) on global node 51
    EXPECT_EQ(elem.nodes[0], m.merger.NodeMap().Get(1));
}

// New ids start above the largest id the global tables hold, not above an id
// counter that a removal left higher (global nodes 51 to 77, element 5000).
TEST(SubmodelMerge, NewIdsStartAboveTheLargestHeldIds)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*edit)(FemModel&);
        int firstNode;
        int firstElem;
    };
    const Case cases[] = {
        {"as built", [](FemModel&) {}, 78, 5001},
        {"largest node removed",
         [](FemModel& g) {
             // Node 90 raises the id counter and is then removed again. A merge that relied on the
             // counter would start at 91, whereas the largest id held is 77 and 78 is expected.
             g.AddNode(90, Trivex(5, 5, 5), 0);
             g.RemoveNode(90);
         },
         78, 5001},
        {"native node largest", [](FemModel& g) { g.AddNativeNode(300, Trivex(5, 5, 5)); }, 301, 5001},
        {"largest native node removed",
         [](FemModel& g) {
             g.AddNativeNode(300, Trivex(5, 5, 5));
             g.nativeNodes.Remove(300);
         },
         78, 5001},
        {"native element largest", [](FemModel& g) { g.AddNativeElem(6000, FemModel::Elem()); }, 78, 6001},
        {"largest element removed",
         [](FemModel& g) {
             g.AddNativeElem(6000, FemModel::Elem());
             g.RemoveNativeElem(6000);
         },
         78, 5001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MergePair m;
        c.edit(m.global);
        m.Merge();
        int smallest = 1 << 30;
        for (const auto entry : m.merger.NodeMap()) {
            // Paired nodes keep global ids such as 51, which would hide the smallest new id.
            if (!m.merger.MatchedNodes().Contains(entry.key))
                smallest = std::min(smallest, entry.value);
        }
        EXPECT_EQ(smallest, c.firstNode);
        EXPECT_EQ(m.merger.ElemMap().Get(123), c.firstElem);
        EXPECT_TRUE(m.merged.elems.Contains(c.firstElem));
    }
}

TEST(SubmodelMerge, FaceCodesFollowTheirElement)
{
    MergePair m;
    FemModel::Set& faces = m.local.AddSurfSet("loaded");
    // A face code is the element id times ten plus the face number: 1234 is face 4 of element 123.
    // That element becomes 5001, so the merged code is 5001 * 10 + 4 = 50014, in the set, in its
    // distribution keys and in the load target alike.
    faces.AddMember(1234);
    faces.distributions.Append(ZTools::Dict<int, double>());
    faces.distributions[0].Set(1234, 2.5);
    // Element 123 is the local brick; its face 4 carries a face load in step 1.
    const int bc = m.local.MakeBcName(10, BoundCond::FaceTarget, 1234).id;
    m.local.boundConds.Get(bc).value = 7.0;
    m.local.loadSteps[1].bcIds.Append(bc);
    // The factors list runs parallel to bcIds, so an entry in one needs its counterpart at the
    // same index in the other.
    m.local.loadSteps[1].factors.Append(0.5);
    m.Merge();

    const auto& set = m.merged.surfSets.Get(m.merged.surfSetIds.Get("loaded"));
    EXPECT_TRUE(set.Contains(50014));
    EXPECT_EQ(set.Size(), 1);
    EXPECT_DOUBLE_EQ(set.distributions[0].Get(50014), 2.5);
    const auto& step = m.merged.loadSteps[1];
    ASSERT_EQ(step.bcIds.Count(), 1);
    const BoundCond& copy = m.merged.boundConds.Get(step.bcIds[0]);
    EXPECT_EQ(copy.targetKind, BoundCond::FaceTarget);
    EXPECT_EQ(copy.targetId, 50014);
    EXPECT_DOUBLE_EQ(copy.value, 7.0);
    EXPECT_DOUBLE_EQ(step.factors[0], 0.5);
    // The name contains the target, so it has to follow the new face code as well.
    EXPECT_EQ(copy.name, "PRESS_FACE50014");
}

TEST(SubmodelMerge, NodeSetsOfOneNameBecomeOneSet)
{
    MergePair m;
    m.global.NodeSet("load_nodes").AddMember(57);
    // Local node 9 becomes 57, which the global set already holds, so the union has two members
    // and not three.
    m.local.NodeSet("load_nodes").AddMembers(List<int> {1, 9}, false);
    m.local.NodeSet("local_only").AddMember(1);
    FemModel::Set& whole = m.local.AllNodesSet();
    whole.distributions.Append(ZTools::Dict<int, double>());
    whole.distributions[0].Set(1, 4.0);
    // A whole-model set the global model lacks.
    FemModel::Set& everything = m.local.NodeSet("everything");
    everything.flags |= FemModel::Set::WholeModel;
    everything.distributions.Append(ZTools::Dict<int, double>());
    everything.distributions[0].Set(1, 5.0);
    m.Merge();
    const auto& set = m.merged.nodeSets.Get(m.merged.nodeSetIds.Get("load_nodes"));
    const int one = m.merger.NodeMap().Get(1);
    EXPECT_EQ(set.Size(), 2);
    EXPECT_TRUE(set.Contains(57) && set.Contains(one));
    const int newId = m.merged.nodeSetIds.Get("local_only");
    // A set name that is new to the global model needs an id above the global ones, or it would
    // replace another set.
    EXPECT_GT(newId, m.global.lastNodeSetId);
    EXPECT_TRUE(m.merged.nodeSets.Get(newId).Contains(one));
    // The whole-model set adds no members, but its values.
    const auto& all = m.merged.AllNodesSet();
    EXPECT_DOUBLE_EQ(all.distributions[0].Get(one), 4.0);
    // A whole-model set covers the nodes through its flag and keeps its member list empty; only
    // the keys of its values are translated.
    EXPECT_EQ(all.members.Count(), 0);
    const auto& created = m.merged.nodeSets.Get(m.merged.nodeSetIds.Get("everything"));
    EXPECT_TRUE(created.flags & FemModel::Set::WholeModel);
    EXPECT_DOUBLE_EQ(created.distributions[0].Get(one), 5.0);
    EXPECT_EQ(created.members.Count(), 0);
}

TEST(SubmodelMerge, ConstraintRecordsNeverOverwriteHeldOnes)
{
    struct MpcCase {
        std::vector<int> global;
        std::vector<int> local;
        std::vector<int> expected; // sorted ids in the merged model
    };
    // In each case the expected list is as long as both input lists together, for example 2 + 1 =
    // 3 in the second, so a clash of ids neither drops a record nor replaces one.
    const MpcCase cases[] = {
        {{1, 2}, {2, 7}, {1, 2, 4, 7}},
        {{1, 10}, {10}, {1, 10, 11}},  // 10 is held: the next id above the largest
        {{1, 2}, {2, 4}, {1, 2, 4, 5}}, // both want 4
    };
    for (const auto& c : cases) {
        MergePair m;
        // The type serves as a mark of origin, 0 for global and 1 for local, because the ids can
        // change in the merge.
        for (int id : c.global)
            m.global.AddMpc(id, 0).nodes = {57};
        for (int id : c.local)
            m.local.AddMpc(id, 1).nodes = {9, 1};
        m.Merge();
        std::vector<int> ids;
        for (const auto entry : m.merged.mpcs)
            ids.push_back(entry.key);
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.expected);
        for (const auto entry : m.merged.mpcs) {
            const auto& mpc = entry.value;
            // A local record (type 1) names merged nodes.
            const std::vector<int> nodes =
                mpc.type == 1 ? std::vector<int> {57, m.merger.NodeMap().Get(1)} : std::vector<int> {57};
            EXPECT_EQ(SubmodelFixtures::Ids(mpc.nodes), nodes);
        }
    }
}

TEST(SubmodelMerge, NativeElementsTakeMergedNodesAndAFreeId)
{
    MergePair m;
    m.global.AddNativeElem(9000, 0, {57});
    // Id 9000 is taken, so this element must move to a larger id, while 8000 is free and stays.
    // Local node 3 is the corner paired with global node 51.
    m.local.AddNativeElem(9000, 0, {9, 1});
    m.local.AddNativeElem(8000, 0, {3});
    m.Merge();
    EXPECT_EQ(SubmodelFixtures::Ids(m.merged.nativeElems.Get(9000).nodes), std::vector<int> {57});
    EXPECT_EQ(SubmodelFixtures::Ids(m.merged.nativeElems.Get(8000).nodes), std::vector<int> {51});
    EXPECT_EQ(m.merged.nativeElems.Count(), 3);
    bool moved = false;
    for (const auto entry : m.merged.nativeElems)
        moved = moved || (entry.key > 9000 && entry.value.nodes.Count() == 2 && entry.value.nodes[0] == 57);
    EXPECT_TRUE(moved);
}

TEST(SubmodelMerge, CrackTipNamesTakeTheMergedIds)
{
    FemModel global;
    global.AddNode(1, Trivex(), 0);
    global.attrs.SetIntList("PilotNode", {4020});
    FemModel local;
    // Far from global node 1, so it stays unpaired and takes the first id above pilot node 4020,
    // which is 4021.
    local.AddNode(17, Trivex(9, 9, 9), 0);
    // The node id is the number at the end, with or without a prefix. No local node 999 exists, so
    // that name is passed on unchanged and reported once. The global list "old" gives way to the
    // local one.
    local.attrs.SetStringList("ct_nodes", {"front1_17", "17", "front2_999"});
    global.attrs.SetStringList("ct_nodes", {"old"});
    FemModel merged;
    SubmodelMerger merger;
    // Must exist before the merge to catch its messages.
    LogCapture log;
    merger.MergeModels(local, global, false, merged);
    EXPECT_EQ(Texts(merged.attrs.GetStringList("ct_nodes")),
              (std::vector<std::string> {"front1_4021", "4021", "front2_999"}));
    EXPECT_EQ(CountMessages(log.messages, "front2_999"), 1);
}

TEST(SubmodelMerge, LoadStepsCarryLocalConditionsOnlyIntoSeveralSteps)
{
    struct StepCase {
        int globalSteps;
        int copied; // local conditions in the merged step 0
    };
    // With a single global step the local conditions stay out, and the second local step does not
    // add one to the merged model.
    for (const StepCase c : {StepCase {1, 0}, StepCase {2, 1}, StepCase {3, 1}}) {
        SCOPED_TRACE(c.globalSteps);
        MergePair m;
        if (c.globalSteps == 1)
            m.global.loadSteps.RemoveLast();
        // A third global step, which the local model lacks, keeps its own conditions.
        const int kept = m.global.MakeBcName(1, BoundCond::NodeTarget, 51).id;
        if (c.globalSteps == 3) {
            m.global.AddLoadStep().bcIds.Append(kept);
            m.global.loadSteps[2].factors.Append(1.0);
        }
        m.local.NodeSet("fix");
        const int bc = m.local.MakeBcName(1, BoundCond::NodeSetTarget, m.local.nodeSetIds.Get("fix")).id;
        m.local.loadSteps[0].bcIds.Append(bc);
        m.local.loadSteps[0].factors.Append(1.0);
        m.Merge();
        EXPECT_EQ(m.merged.loadSteps[0].bcIds.Count(), c.copied);
        EXPECT_EQ(m.merged.loadSteps.Count(), c.globalSteps);
        if (c.globalSteps == 3) {
            EXPECT_EQ(SubmodelFixtures::Ids(m.merged.loadSteps[2].bcIds), std::vector<int> {kept});
        }
    }
}

TEST(SubmodelMerge, BodyLoadsAndOriginalSetsAreNotDoubled)
{
    MergePair m;
    // A BODY load on "hot" in both models.
    const int globalHot = m.global.ElemSet("hot").id;
    const int held = m.global.MakeBcName(23, BoundCond::ElemSetTarget, globalHot).id;
    m.global.loadSteps[0].bcIds.Append(held);
    m.global.loadSteps[0].factors.Append(1.0);
    const int localHot = m.local.ElemSet("hot").id;
    const int body = m.local.MakeBcName(23, BoundCond::ElemSetTarget, localHot, 0, "L").id;
    // A condition made for the global set "web", which the local model lacks.
    m.global.ElemSet("web").AddMember(5000);
    const int press = m.local.MakeBcName(10, BoundCond::ElemTarget, 123, 0, "L").id;
    // Ties the condition on element 123 to the global set "web". The merge answers by adding that
    // element, as 5001, to "web" and not by copying the condition.
    m.local.boundConds.Get(press).attrs.Ensure().SetString("orig_set_name", "web");
    for (int id : {body, press}) {
        m.local.loadSteps[0].bcIds.Append(id);
        m.local.loadSteps[0].factors.Append(1.0);
    }
    m.Merge();
    // Only one condition is left in the step although the two models hold three, so neither the
    // second load on "hot" nor the one tied to "web" was added.
    EXPECT_EQ(m.merged.loadSteps[0].bcIds.Count(), 1);
    const auto& web = m.merged.elemSets.Get(m.merged.elemSetIds.Get("web"));
    EXPECT_TRUE(web.Contains(5000));
    EXPECT_TRUE(web.Contains(5001));
}

TEST(SubmodelMerge, SurfaceOfAnotherTypeIsLeftWithAWarning)
{
    MergePair m;
    m.global.AddSurface("skin", 1).AddSetId(m.global.NodeSet("a").id);
    // Same name but type 2, so the set must not be added to the global surface, which keeps its
    // type and its single set.
    m.local.AddSurface("skin", 2).AddSetId(m.local.AddSurfSet("b").id);
    LogCapture log;
    m.Merge();
    const auto& skin = m.merged.surfaces.Get(m.merged.surfaceIds.Get("skin"));
    EXPECT_EQ(skin.type, 1);
    EXPECT_EQ(skin.setIds.Count(), 1);
    EXPECT_EQ(CountMessages(log.messages, "Surface names are the same, but types are different"), 1);
}

TEST(SubmodelMerge, SectionsNeedTheirMaterialInTheMergedModel)
{
    MergePair m;
    const int steel = m.global.AddMatProps("steel").id;
    const int foam = m.local.AddMatProps("foam").id;
    m.local.AddMatProps("steel");
    FemModel::Set& set = m.local.ElemSet("crack_zone");
    set.AddMember(123);
    // Section 1 names a material the merged model lacks; section 2 one it has.
    FemModel::Section& lost = m.local.AddSection(1);
    lost.matId = foam;
    lost.elemSetId = set.id;
    FemModel::Section& kept = m.local.AddSection(2);
    kept.matId = m.local.matIds.Get("steel");
    kept.elemSetId = set.id;
    // The element starts out on the section that will be dropped. It can only get a valid one
    // through "crack_zone", the element set both sections share.
    m.local.elems.Get(123).propId = 1;
    m.global.AddSection(2); // the id is taken
    m.Merge();
    // The global section 2 and the local section 2, which moves to the free id 3; local section 1
    // is left out with its material "foam".
    EXPECT_EQ(m.merged.sections.Count(), 2);
    const int id = m.merged.elems.Get(5001).propId;
    EXPECT_EQ(id, 3);
    // The material is matched by name, so the section ends up with the global id of "steel".
    EXPECT_EQ(m.merged.sections.Get(3).matId, steel);
}

} // namespace
