/*
 * Checks the operations of FemModel by calling them on small models and reading the public tables
 * back. The bulk insertions run beside one-by-one insertion on a second model, and ExpectSameTable
 * compares the two. Fill supplies the contents for the copy, move and Clear tests, while
 * AdjacencyOf turns the node-to-element map into plain vectors that compare by value. Warnings are
 * collected by a WarningCapture created before the calls that give them, and refused ids arrive as
 * ArgumentError.
 */
#include "base/ExceptBase.h"
#include "base/tests/WarningCapture.h"
#include "femodel/FemModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace ZTools;

TEST(FemModel, NewModelHasOneLoadStepAndTheBaseSystem)
{
    const auto model = std::make_unique<FemModel>();
    ASSERT_EQ(model->loadSteps.Count(), 1);
    // A load step points back to its model, so the pointer must be this model's own address.
    EXPECT_EQ(model->loadSteps[0].owner, model.get());
    EXPECT_EQ(model->loadSteps[0].spcSetId, -1);
    EXPECT_EQ(model->loadSteps[0].loadScale, 1.0);
    ASSERT_EQ(model->coordSystems.Count(), 1);
    const FemModel::CoordSys& base = model->coordSystems.Get(0);
    EXPECT_STREQ(base.name, "%%base");
    EXPECT_EQ(base.id, 0);
    EXPECT_FALSE(base.attrs);
    EXPECT_EQ(base.firstVector, Trivex(1, 0, 0));
    EXPECT_EQ(base.secondVector, Trivex(0, 1, 0));
    // The base system is in the table under id 0 but has no entry in the name map, so a search by
    // name does not find it.
    EXPECT_EQ(model->coordSysIds.Count(), 0);
    EXPECT_EQ(model->lastCoordSysId, 0);
    EXPECT_EQ(model->nodes.Count() + model->elems.Count() + model->nodeSets.Count(), 0);
    // The counter starts at -1 because 0 is a real id: the whole-model set takes it when the first
    // set is made.
    EXPECT_EQ(model->lastNodeSetId, -1);
}

TEST(FemModel, NodeCounterFollowsInsertedIds)
{
    FemModel model;
    model.AddNode(5, Trivex(1, 2, 3), 0);
    model.AddNode(3, Trivex(), 2);
    // The counter holds the highest id seen, not the latest: after 5 and then 3 it is still 5, and
    // the next free id is 6.
    EXPECT_EQ(model.lastNodeId, 5);
    FemModel::Node& next = model.AddNode(model.lastNodeId + 1, Trivex(), 0);
    EXPECT_EQ(next.id, 6);
    // Native nodes live in a table of their own but raise the same counter, so ids made from it do
    // not collide across the two tables.
    model.AddNativeNode(9, Trivex());
    EXPECT_EQ(model.lastNodeId, 9);
    EXPECT_TRUE(model.nativeNodes.Contains(9));
    EXPECT_FALSE(model.nodes.Contains(9));
    EXPECT_EQ(model.nodes.Get(3).coordSys, 2);
    EXPECT_EQ(model.nodes.Get(5).position, Trivex(1, 2, 3));

    FemModel::Node node;
    node.id = 77; // the stored id is the key, not the record's
    EXPECT_EQ(model.AddNode(2, node).id, 2);
    EXPECT_EQ(model.lastNodeId, 9);
}

namespace {

// The tables hold the same keys in the same iteration order, every record's
// id is its key, and the records agree as `same` checks them.
template <class Record, class Same>
void ExpectSameTable(const Dict<int, Record>& got, const Dict<int, Record>& expected, Same same)
{
    // The second iterator is advanced without an end test, so the counts must agree first. A
    // failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(got.Count(), expected.Count());
    auto want = expected.begin();
    for (const auto entry : got) {
        // Keys are compared place by place, which checks the iteration order as well as the
        // contents.
        ASSERT_EQ(entry.key, (*want).key);
        EXPECT_EQ(entry.value.id, entry.key);
        same(entry.value, (*want).value);
        ++want;
    }
}

} // namespace

// Nodes stored at once make the table AddNode of each in turn makes, in
// its iteration order, onto a table that had nodes and through its growths.
TEST(FemModel, AddNodesIsAddNodeOfEachInTurn)
{
    FemModel byOne;
    FemModel atOnce;
    // Both models start with one node and a valid map, so the bulk call meets a table that is not
    // empty and a flag it has to drop.
    for (FemModel* model : {&byOne, &atOnce}) {
        model->AddNode(3, Trivex(3, 0, 0), 0);
        model->BuildNodeElemMap();
        ASSERT_TRUE(model->nodeElemMapValid);
    }
    std::vector<Pair<int, FemModel::Node>> entries;
    for (int i = 0; i < 500; ++i) {
        // 997 is prime and i stays below it, so the 500 ids are distinct. They run 10, 183, 356,
        // 529, 702, 875, 51 and so on, out of order and clear of the node 3 already there.
        const int id = 10 + (i * 173) % 997;
        FemModel::Node node;
        node.id = -1;   // the stored id is the key
        node.position = Trivex(id, 1, 2);
        node.coordSys = i % 3;
        byOne.AddNode(id, node);
        entries.push_back({id, node});
    }
    atOnce.AddNodes(entries.data(), static_cast<int>(entries.size()));
    // Storing nodes in bulk must invalidate the map just as a single AddNode does.
    EXPECT_FALSE(atOnce.nodeElemMapValid);
    EXPECT_EQ(atOnce.lastNodeId, byOne.lastNodeId);
    ExpectSameTable(atOnce.nodes, byOne.nodes, [](const FemModel::Node& got, const FemModel::Node& expected) {
        EXPECT_EQ(got.position, expected.position);
        EXPECT_EQ(got.coordSys, expected.coordSys);
    });
}

// New nodes and elements described one by one and stored at once make the
// tables AddNode and AddElem of each in turn make, through their growths.
TEST(FemModel, AddNewNodesAndElemsAreAddNodeAndAddElemOfEachInTurn)
{
    FemModel byOne;
    FemModel atOnce;
    for (FemModel* model : {&byOne, &atOnce}) {
        model->AddNode(3, Trivex(3, 0, 0), 0);
        // Nodes 1, 2 and 4 do not exist here: AddElem stores the node ids as given and does not
        // ask for the nodes.
        model->AddElem(3, 1, FemModel::ElemTet4, List<int> {1, 2, 3, 4});
    }
    std::vector<int> ids;
    std::vector<List<int>> nodeLists;
    for (int i = 0; i < 500; ++i) {
        const int id = 10 + (i * 173) % 997;
        ids.push_back(id);
        // Even places get four nodes and odd ones six, to match the element types below, so the
        // bulk call must cope with lists of changing length.
        nodeLists.push_back(i % 2 == 0 ? List<int> {id, id + 1, id + 2, id + 3}
                                       : List<int> {id, id + 1, id + 2, id + 3, id + 4, id + 5});
        byOne.AddNode(id, Trivex(id, 1, 2), 2);
        byOne.AddElem(id, i % 4, i % 2 == 0 ? FemModel::ElemTet4 : FemModel::ElemWedge6, nodeLists.back());
    }
    const int count = static_cast<int>(ids.size());
    // The callbacks receive the place t in the batch, from 0 to count - 1, and not an id; this one
    // turns the place into the id.
    const auto idOf = [&ids](int t) { return ids[static_cast<std::size_t>(t)]; };
    atOnce.AddNewNodes(count, idOf, [&ids](int t) { return Trivex(ids[static_cast<std::size_t>(t)], 1, 2); }, 2);
    // Property and type come back through the references. The return type is spelled out because a
    // deduced one would drop the reference and return a copy of the list.
    atOnce.AddNewElems(count, idOf, [&nodeLists](int t, int& propId, int& type) -> const List<int>& {
        propId = t % 4;
        type = t % 2 == 0 ? FemModel::ElemTet4 : FemModel::ElemWedge6;
        return nodeLists[static_cast<std::size_t>(t)];
    });
    EXPECT_EQ(atOnce.lastNodeId, byOne.lastNodeId);
    EXPECT_EQ(atOnce.lastElemId, byOne.lastElemId);
    ExpectSameTable(atOnce.nodes, byOne.nodes, [](const FemModel::Node& got, const FemModel::Node& expected) {
        EXPECT_EQ(got.position, expected.position);
        EXPECT_EQ(got.coordSys, expected.coordSys);
        // Records made this way start without an attribute table, as those of the single calls do.
        EXPECT_FALSE(got.attrs);
    });
    ExpectSameTable(atOnce.elems, byOne.elems, [](const FemModel::Elem& got, const FemModel::Elem& expected) {
        EXPECT_EQ(got.propId, expected.propId);
        EXPECT_EQ(got.type, expected.type);
        EXPECT_EQ(std::vector<int>(got.nodes.begin(), got.nodes.end()),
                  std::vector<int>(expected.nodes.begin(), expected.nodes.end()));
        EXPECT_FALSE(got.attrs);
    });
}

// The same for elements, with their nodes and attributes.
TEST(FemModel, AddElemsIsAddElemOfEachInTurn)
{
    FemModel byOne;
    FemModel atOnce;
    for (FemModel* model : {&byOne, &atOnce})
        model->AddElem(3, 1, 4, List<int> {1, 2, 3, 4});
    std::vector<Pair<int, FemModel::Elem>> entries;
    for (int i = 0; i < 500; ++i) {
        const int id = 10 + (i * 173) % 997;
        FemModel::Elem elem;
        elem.propId = i % 4;
        elem.type = FemModel::ElemTet4;
        elem.nodes = List<int> {id, id + 1, id + 2, id + 3};
        // The wrong id is deliberate input: ExpectSameTable checks that each stored record ends up
        // with its key as id.
        elem.id = -1;   // the stored id is the key
        // Every seventh element, 72 of the 500, carries attributes, so records with and without a
        // table are mixed in one batch.
        if (i % 7 == 0) {
            elem.attrs = std::make_unique<FemModel::AttrTable>();
            elem.attrs->SetInt("mark", i);
        }
        // The single insertion must come before the move below, which hands the node list and
        // attributes of elem over to the batch.
        byOne.AddElem(id, elem);
        entries.push_back({id, std::move(elem)});
    }
    atOnce.AddElems(entries.data(), static_cast<int>(entries.size()));
    EXPECT_EQ(atOnce.lastElemId, byOne.lastElemId);
    ExpectSameTable(atOnce.elems, byOne.elems, [](const FemModel::Elem& got, const FemModel::Elem& expected) {
        EXPECT_EQ(got.propId, expected.propId);
        EXPECT_EQ(std::vector<int>(got.nodes.begin(), got.nodes.end()),
                  std::vector<int>(expected.nodes.begin(), expected.nodes.end()));
        // Both must have a table or neither. ASSERT leaves the lambda on a mismatch, before the
        // expected table is read through a null pointer.
        ASSERT_EQ(static_cast<bool>(got.attrs), static_cast<bool>(expected.attrs));
        if (got.attrs) {
            EXPECT_EQ(got.attrs->GetInt("mark"), expected.attrs->GetInt("mark"));
        }
    });
}

TEST(FemModel, ElementInsertion)
{
    FemModel model;
    FemModel::Elem& elem = model.AddElem(4, 1, FemModel::ElemTet4, List<int>{1, 2, 3, 4});
    elem.attrs.Ensure().SetInt("flag", 1);
    model.AddElem(2, 1, FemModel::ElemTet4, List<int>{1, 2, 3, 4});
    EXPECT_EQ(model.lastElemId, 4);

    const List<int> brick{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    // Adding under an id in use replaces the record as a whole: the count stays 2 and the flag set
    // on the old element 4 is gone.
    FemModel::Elem& replaced = model.AddElem(4, 3, FemModel::ElemBrick20, brick);
    EXPECT_EQ(model.elems.Count(), 2);
    EXPECT_FALSE(replaced.attrs);
    EXPECT_EQ(replaced.type, FemModel::ElemBrick20);
    EXPECT_EQ(replaced.nodes.Count(), 20);
    // A negative index counts from the end of the list, so -1 is the twentieth node.
    EXPECT_EQ(replaced.nodes[-1], 20);

    // As with native nodes, the element raises the shared counter to 11 but does not enter the
    // mesh table.
    FemModel::Elem& native = model.AddNativeElem(11, 7, List<int>{1, 2});
    EXPECT_EQ(native.type, FemModel::ElemNative);
    EXPECT_EQ(model.lastElemId, 11);
    EXPECT_FALSE(model.elems.Contains(11));
}

TEST(FemModel, AdjacencyFlagOnlyFollowsMeshTables)
{
    FemModel model;
    // The map of an empty model counts as valid, which gives the native insertions a flag they
    // could wrongly drop.
    model.BuildNodeElemMap();
    model.AddNativeNode(1, Trivex());
    model.AddNativeElem(1, 0, List<int>{1});
    EXPECT_TRUE(model.nodeElemMapValid);
    model.AddNode(1, Trivex(), 0);
    EXPECT_FALSE(model.nodeElemMapValid);
    // The map is built again before each edit, so that each check sees the effect of one edit
    // alone.
    model.BuildNodeElemMap();
    model.AddElem(1, 0, FemModel::ElemTet4, List<int>{1, 1, 1, 1});
    EXPECT_FALSE(model.nodeElemMapValid);
    model.BuildNodeElemMap();
    model.RemoveElem(1);
    EXPECT_FALSE(model.nodeElemMapValid);
}

namespace {

// The node-to-element lists of a model, in the map's walk order.
std::vector<std::pair<int, std::vector<int>>> AdjacencyOf(const FemModel& model)
{
    // The map holds its lists through pointers. They are copied out here so that two models
    // compare by contents and not by address.
    std::vector<std::pair<int, std::vector<int>>> lists;
    for (const auto entry : model.nodeElemMap)
        lists.push_back({entry.key, std::vector<int>((*entry.value).begin(), (*entry.value).end())});
    return lists;
}

} // namespace

TEST(FemModel, AdoptedAdjacencyIsTheOneBuilt)
{
    // Both variants have the same node and element counts. With lastNode 1 instead of 5 only the
    // last node of element 2 differs, so a comparison of counts would not tell them apart.
    const auto twoTets = [](FemModel& model, int lastNode) {
        for (int id = 1; id <= 5; ++id)
            model.AddNode(id, Trivex(id, 0.0, 0.0), 0);
        model.AddElem(1, 0, FemModel::ElemTet4, List<int>{1, 2, 3, 4});
        model.AddElem(2, 0, FemModel::ElemTet4, List<int>{2, 3, 4, lastNode});
    };
    FemModel built;
    twoTets(built, 5);
    built.BuildNodeElemMap();

    struct AdoptCase {
        const char* what;
        int lastNode;
        bool builtFirst;
        bool taken;
    };
    // A map is taken over only if the elements agree and the receiver has no valid map of its own.
    const AdoptCase cases[] = {
        {"same elements", 5, false, true},
        {"one node differs", 1, false, false},
        {"own map already built", 5, true, false},
    };
    for (const AdoptCase& c : cases) {
        SCOPED_TRACE(c.what);
        FemModel sender;
        twoTets(sender, 5);
        // The sender needs a valid map, or there would be nothing to hand over.
        sender.BuildNodeElemMap();
        FemModel copy;
        twoTets(copy, c.lastNode);
        if (c.builtFirst)
            copy.BuildNodeElemMap();
        EXPECT_EQ(copy.AdoptNodeElemMap(sender), c.taken);
        // The map is moved, not shared: a sender whose map was taken must build it again, while
        // after a refusal it keeps it.
        EXPECT_EQ(sender.nodeElemMapValid, !c.taken);
        EXPECT_EQ(copy.nodeElemMapValid, c.taken || c.builtFirst);
        if (c.taken) {
            EXPECT_EQ(AdjacencyOf(copy), AdjacencyOf(built));
            // The highest node id in use belongs to the map and must come along with it, since the
            // receiver never built a map itself.
            EXPECT_EQ(copy.maxNodeIdInUse, 5);
        }
    }
}

TEST(FemModel, RemoveElemsWithMissingNodes)
{
    FemModel model;
    model.AddNode(1, Trivex(), 0);
    model.AddNode(2, Trivex(), 0);
    // The 0 in the list is an empty place, not a missing node; the second half of the test shows
    // that such an element stays.
    model.AddElem(1, 0, FemModel::ElemTri3, List<int>{1, 2, 0});
    model.AddElem(2, 0, FemModel::ElemTri3, List<int>{1, 2, 3});
    model.RemoveNode(2);
    // Node 3 is added so that node 2 is the only missing one. Both elements use it, so both go.
    model.AddNode(3, Trivex(), 0);
    model.RemoveElemsWithMissingNodes();
    EXPECT_EQ(model.elems.Count(), 0);
    model.AddNode(2, Trivex(), 0);
    model.AddElem(1, 0, FemModel::ElemTri3, List<int>{1, 2, 0});
    model.RemoveElemsWithMissingNodes();
    EXPECT_EQ(model.elems.Count(), 1);
    // The counter stays at the highest id ever used, although element 2 is gone and only element 1
    // was added again.
    EXPECT_EQ(model.lastElemId, 2);
}

TEST(FemModel, SurfacesAreNamed)
{
    FemModel model;
    FemModel::Surface& surface = model.AddSurface(3, "skin", FemModel::Surface::FaceBased);
    surface.setIds.Append(1);
    EXPECT_EQ(model.surfaceIds.Get("skin"), 3);
    EXPECT_EQ(model.lastSurfaceId, 3);
    // The source is a record of the very table that is added to. Its name comes along, so "skin"
    // now leads to 8 instead of 3.
    FemModel::Surface& copy = model.AddSurface(8, surface);
    EXPECT_EQ(copy.id, 8);
    EXPECT_EQ(copy.setIds.Count(), 1);
    EXPECT_EQ(model.surfaceIds.Get("skin"), 8);
}

namespace {

/// A model with something in every kind of table that copies must carry.
void Fill(FemModel& model)
{
    model.AddNode(1, Trivex(1, 0, 0), 0).attrs.Ensure().SetInt("n", 1);
    model.AddElem(1, 0, FemModel::ElemTet4, List<int>{1, 1, 1, 1});
    model.NodeSet("front").AddMember(1);
    model.ElemSet("body").AddMember(1);
    model.AddSurfSet("faces").AddMember(12);
    model.attrs.SetFloat("ref", 20.0);
    model.loadSteps[0].attrs.Ensure().SetFloat("ref_temp", 20.0);
    model.loadSteps[0].bcIds.Append(1);
    model.loadSteps[0].factors.Append(1.0);
    // This condition is put into the tables directly, so its id, owner, name entry and counter all
    // have to be set by hand to fit together.
    FemModel::BoundCond condition;
    condition.id = 1;
    condition.name = "DISP_FIX_X";
    condition.owner = &model;
    model.boundConds.Set(1, condition);
    model.bcIds.Set(condition.name, 1);
    model.lastBcId = 1;
    model.AddRigidBody(4).refNode = "ref";
    model.AddCoupling("c1");
    // Only the list is written here, not the valid flag. It gives the copies a list held by
    // pointer, which must be duplicated and not shared.
    model.nodeElemMap.Set(1, std::make_unique<List<int>>(List<int>{1}));
    model.solverTables.Set(1, FemModel::SolverTable());
}

} // namespace

TEST(FemModel, CopyIsDeepAndOwnsItsRecords)
{
    FemModel source;
    Fill(source);
    FemModel copy(source);
    FemModel assigned;
    assigned = source;
    // A moved model is the copy, and owns its records as the copy does.
    FemModel spent(source);
    // A model's address is new after a move, so the owner pointers in its records cannot simply be
    // taken over; they have to be set again.
    FemModel moved(std::move(spent));
    EXPECT_EQ(spent.nodes.Count(), 0);
    FemModel movedAgain;
    movedAgain = std::move(moved);
    // Sets, conditions and load steps each point back to their model. Copied member by member,
    // they would still point to the source.
    for (FemModel* model : {&copy, &assigned, &movedAgain}) {
        EXPECT_EQ(model->nodeSets.Get(model->nodeSetIds.Get("front")).owner, model);
        EXPECT_EQ(model->elemSets.Get(model->elemSetIds.Get("body")).owner, model);
        EXPECT_EQ(model->surfSets.Get(model->surfSetIds.Get("faces")).owner, model);
        EXPECT_EQ(model->boundConds.Get(1).owner, model);
        ASSERT_EQ(model->loadSteps.Count(), 1);
        EXPECT_EQ(model->loadSteps[0].owner, model);
        EXPECT_EQ(model->coordSystems.Count(), 1);
        EXPECT_EQ(model->lastCouplingId, 1);
    }

    // Each edit changes a different kind of storage in the source: attribute tables, plain fields,
    // set members, load step lists and the adjacency list. Clear comes last, so the edits have
    // contents to work on.
    source.nodes.Get(1).attrs->SetInt("n", 2);
    source.nodes.Get(1).position = Trivex(5, 5, 5);
    source.NodeSet("front").AddMember(2);
    source.attrs.SetFloat("ref", 30.0);
    source.loadSteps[0].attrs->SetFloat("ref_temp", 30.0);
    source.loadSteps[0].bcIds.Append(2);
    source.loadSteps.Append(FemModel::LoadStep());
    source.rigidBodies.Get(4).refNode = "other";
    source.nodeElemMap.Get(1)->Append(2);
    source.Clear();

    EXPECT_EQ(copy.nodes.Get(1).attrs->GetInt("n"), 1);
    EXPECT_EQ(copy.nodes.Get(1).position, Trivex(1, 0, 0));
    EXPECT_EQ(copy.NodeSet("front").Size(), 1);
    EXPECT_EQ(copy.attrs.GetFloat("ref"), 20.0);
    EXPECT_EQ(copy.loadSteps.Count(), 1);
    EXPECT_EQ(copy.loadSteps[0].attrs->GetFloat("ref_temp"), 20.0);
    EXPECT_EQ(copy.loadSteps[0].bcIds.Count(), 1);
    EXPECT_STREQ(copy.rigidBodies.Get(4).refNode, "ref");
    EXPECT_EQ(copy.nodeElemMap.Get(1)->Count(), 1);
    EXPECT_EQ(assigned.elems.Count(), 1);
    EXPECT_EQ(movedAgain.nodes.Get(1).attrs->GetInt("n"), 1);
    EXPECT_EQ(movedAgain.NodeSet("front").Size(), 1);
    EXPECT_EQ(movedAgain.nodeElemMap.Get(1)->Count(), 1);
    // The two models need only report the same. Fill writes some tables by hand, so an empty
    // report is not asked for here.
    EXPECT_EQ(movedAgain.CheckConsistency(), copy.CheckConsistency());

    // An assignment that emptied the target before copying would lose everything when source and
    // target are one model.
    assigned = assigned;
    EXPECT_EQ(assigned.nodes.Count(), 1);
    EXPECT_EQ(assigned.loadSteps[0].owner, &assigned);
}

TEST(FemModel, ClearKeepsLoadStepsSolverTablesAndTwoCounters)
{
    FemModel model;
    Fill(model);
    // With a second step the count tells kept steps, 2, from a reset to the single step of a new
    // model.
    model.loadSteps.Append(FemModel::LoadStep());
    model.fromLinear = true;
    model.nativeElemTypes.Set(1, 185);
    model.Clear();

    EXPECT_EQ(model.loadSteps.Count(), 2);
    EXPECT_EQ(model.solverTables.Count(), 1);
    EXPECT_EQ(model.nativeElemTypes.Count(), 1);
    EXPECT_TRUE(model.fromLinear);
    EXPECT_EQ(model.lastRigidBodyId, 4);
    EXPECT_EQ(model.lastCouplingId, 1);
    // The base system goes as well, so a cleared model has no coordinate system at all, while a
    // new one has one.
    EXPECT_EQ(model.coordSystems.Count(), 0);
    EXPECT_EQ(model.nodes.Count() + model.elems.Count() + model.nodeSets.Count() + model.rigidBodies.Count(), 0);
    EXPECT_EQ(model.attrs.Count(), 0);
    EXPECT_EQ(model.nodeSetIds.Count() + model.couplingIds.Count(), 0);
    EXPECT_EQ(model.lastNodeId, 0);
    EXPECT_EQ(model.lastNodeSetId, -1);
    EXPECT_FALSE(model.nodeElemMapValid);
    // A new model numbers its first surface set 0, a cleared one 1, because Clear leaves that
    // counter at 0 and not at -1.
    EXPECT_EQ(model.AddSurfSet().id, 1);
    // The node set counter is back at -1, so all_nodes takes 0 again and the named set gets 1.
    EXPECT_EQ(model.NodeSet("again").id, 1);
}

TEST(FemModelSets, WholeModelSetsComeFirst)
{
    FemModel model;
    // The first named set also brings the whole-model set into being, which takes 0 before "A"
    // gets its id.
    FemModel::Set& a = model.NodeSet("A");
    EXPECT_EQ(a.id, 1);
    EXPECT_EQ(model.nodeSetIds.Get("all_nodes"), 0);
    EXPECT_EQ(model.nodeSets.Get(0).flags, static_cast<std::uint32_t>(FemModel::Set::NodeSetKind | FemModel::Set::WholeModel));
    EXPECT_EQ(&model.NodeSet("A"), &a);
    EXPECT_EQ(a.owner, &model);
    EXPECT_EQ(a.flags, static_cast<std::uint32_t>(FemModel::Set::NodeSetKind));

    EXPECT_EQ(model.ElemSet("B").id, 1);
    // NodeSet hands back the set already filed under a name, but ElemSet makes another one under
    // the next id and lets the name lead to it. The whole-model set is the exception and is
    // returned as it is.
    EXPECT_EQ(model.ElemSet("B").id, 2);
    EXPECT_EQ(model.elemSetIds.Get("B"), 2);
    EXPECT_EQ(model.elemSetIds.Get("all_elements"), 0);
    EXPECT_EQ(&model.ElemSet("all_elements"), &model.elemSets.Get(0));

    // Surface sets have no whole-model set, so the first one gets 0.
    EXPECT_EQ(model.AddSurfSet("S").id, 0);
    EXPECT_EQ(model.AddSurfSet().id, 1);
    EXPECT_STREQ(model.surfSets.Get(1).name, "surf_set_1");
}

TEST(FemModelSets, GeneratedNamesAndIds)
{
    FemModel fresh;
    // Without a name, a set is called after its id; without an id, it gets the one after the
    // counter. Here all_nodes has taken 0, so both give 1.
    FemModel::Set& first = fresh.AddNodeSet();
    EXPECT_EQ(first.id, 1);
    EXPECT_STREQ(first.name, "node_set_1");
    EXPECT_EQ(fresh.nodeSetIds.Get("all_nodes"), 0);
    EXPECT_TRUE(fresh.nodeSets.Get(0).flags & FemModel::Set::WholeModel);

    FemModel model;
    FemModel::Set& seven = model.AddNodeSet(7);
    EXPECT_STREQ(seven.name, "node_set_7");
    EXPECT_EQ(model.nodeSetIds.Get("node_set_7"), 7);
    // An id given by hand moves the counter, so the next generated id after 7 is 8.
    EXPECT_EQ(model.AddNodeSet().id, 8);
    EXPECT_STREQ(model.AddElemSet(3).name, "elem_set_3");
    EXPECT_EQ(model.AddElemSet().id, 4);
    // The reserved name wins over the id: no set 5 is made and the whole-model set is returned.
    EXPECT_EQ(&model.AddNodeSet(5, "all_nodes"), &model.AllNodesSet());
}

TEST(FemModelSets, CopyingForms)
{
    FemModel model;
    FemModel::Set source;
    source.name = "source name";
    source.AddMembers(List<int>{3, 4}, true);

    FemModel::Set& byName = model.NodeSet("target", source);
    EXPECT_EQ(byName.id, 1);
    EXPECT_EQ(byName.owner, &model);
    // Copying by name files the set under "target" but leaves the name inside the record as the
    // source had it. The form with an id, below, writes the given name into the record.
    EXPECT_STREQ(byName.name, "source name");
    EXPECT_EQ(model.nodeSetIds.Get("target"), 1);
    EXPECT_EQ(byName.Size(), 2);

    FemModel::Set& byId = model.AddElemSet(6, "six", source);
    EXPECT_EQ(byId.id, 6);
    EXPECT_STREQ(byId.name, "six");
    EXPECT_EQ(byId.owner, &model);

    // Source and destination are the same record, so the members must be read before the record is
    // overwritten.
    FemModel::Set& self = model.AddElemSet(6, "six again", model.elemSets.Get(6));
    EXPECT_EQ(self.Size(), 2);
}

TEST(FemModelSets, ReplaceKeepsTheOldContentsUnderANewId)
{
    FemModel model;
    model.AddNodeSet(2, "old").AddMember(5);
    // The old set keeps its name and members but moves to the next free id, 3, and the id 2 now
    // holds an empty set.
    FemModel::Set& fresh = model.ReplaceNodeSet(2, "new");
    EXPECT_EQ(fresh.id, 2);
    EXPECT_EQ(fresh.Size(), 0);
    const int movedId = model.nodeSetIds.Get("old");
    EXPECT_EQ(movedId, 3);
    EXPECT_TRUE(model.nodeSets.Get(movedId).Contains(5));
    EXPECT_EQ(model.nodeSets.Get(movedId).id, movedId);

    model.AddSurfSet(0, "faces").AddMember(10);
    // The source is the set being replaced. It ends up twice, once moved aside and once as the new
    // copy, which makes two sets.
    FemModel::Set& surf = model.ReplaceSurfSet(0, "faces", model.surfSets.Get(0));
    EXPECT_TRUE(surf.Contains(10));
    EXPECT_EQ(model.surfSets.Count(), 2);

    // A node set replaced by a copy of itself, or of another model's set,
    // keeps the members, values and form of what it copied.
    FemModel::Set& own = model.AddNodeSet(8, "own");
    // With the flag set, the members keep their order and repeats, so the copy must show 4, 9, 4
    // and not a sorted or reduced list.
    own.AddMembers(List<int>{4, 9, 4}, true);
    own.distributions.AppendDefault();
    own.distributions[0].Set(9, 2.5);
    FemModel::Set& again = model.ReplaceNodeSet(8, "own again", model.nodeSets.Get(8));
    EXPECT_EQ(again.id, 8);
    EXPECT_STREQ(again.name, "own again");
    EXPECT_EQ(again.owner, &model);
    EXPECT_EQ(std::vector<int>(again.list.begin(), again.list.end()), (std::vector<int>{4, 9, 4}));
    ASSERT_EQ(again.distributions.Count(), 1);
    EXPECT_EQ(again.distributions[0].Get(9), 2.5);
    // The set moved aside is looked up by name, since id 8 now belongs to the new set. Its size
    // counts the repeated 4 twice.
    const FemModel::Set& aside = model.nodeSets.Get(model.nodeSetIds.Get("own"));
    EXPECT_EQ(aside.Size(), 3);

    FemModel other;
    FemModel::Set& elsewhere = other.AddNodeSet(3, "there");
    elsewhere.AddMember(6, 60);
    FemModel::Set& copied = model.ReplaceNodeSet(8, "here", elsewhere);
    EXPECT_EQ(copied.owner, &model);
    // The value stored with a member travels with the copy, while the other model's set keeps both
    // its value and its owner.
    EXPECT_EQ(copied.ValueOf(6), 60);
    EXPECT_EQ(elsewhere.ValueOf(6), 60);
    EXPECT_EQ(elsewhere.owner, &other);
}

TEST(FemModelSets, ElemSetFromNamesCreatesMissingMemberSets)
{
    FemModel model;
    model.ElemSet("X").AddMember(1);
    // The list of a nested set holds the ids of other sets, not of elements. "X" is found by name
    // and "Y" is made empty on the way.
    FemModel::Set& e = model.ElemSetFromNames("E", List<String>{"X", "Y"});
    EXPECT_TRUE(e.flags & FemModel::Set::Nested);
    ASSERT_EQ(e.list.Count(), 2);
    EXPECT_EQ(e.list[0], model.elemSetIds.Get("X"));
    const FemModel::Set& y = model.elemSets.Get(e.list[1]);
    EXPECT_STREQ(y.name, "Y");
    EXPECT_EQ(y.Size(), 0);
    // Y is filled only after E was made. E still counts 2, one element from X and one from Y,
    // because it refers to its sub-sets and holds no copy.
    model.elemSets.Get(e.list[1]).AddMember(2);
    EXPECT_EQ(e.Size(), 2);
    // An empty list of names adds nothing and returns the existing set.
    EXPECT_EQ(&model.ElemSetFromNames("E", List<String>()), &e);

    // A nested set takes further names as more sub-sets.
    model.ElemSet("Z").AddMember(3);
    model.ElemSetFromNames("E", List<String>{"Z"});
    EXPECT_EQ(e.list.Count(), 3);
    EXPECT_TRUE(e.Contains(3));
}

// A deck may name sets in a circle (A holds B, B names A, or longer); the
// set that would close it does not nest the other, so both stay walkable.
TEST(FemModelSets, SetsNamedInACircleAreNotNestedInEachOther)
{
    for (const bool elements : {false, true}) {
        SCOPED_TRACE(elements);
        // The capture is new in each round, so the messages of node sets and element sets do not
        // mix.
        WarningCapture capture;
        FemModel model;
        const auto fromNames = [&](const char* name, List<String> names) {
            elements ? model.ElemSetFromNames(name, names) : model.NodeSetFromNames(name, names);
        };
        const auto set = [&](const char* name) -> FemModel::Set& {
            return elements ? model.elemSets.Get(model.elemSetIds.Get(name))
                            : model.nodeSets.Get(model.nodeSetIds.Get(name));
        };
        // A now holds B, and B holds C. When C names A and D, A already reaches C through B, so
        // only D is nested in C.
        fromNames("A", List<String>{"B"});
        fromNames("B", List<String>{"C"});
        fromNames("C", List<String>{"A", "D"});
        set("D").AddMember(4);
        // Here the circle is shorter: A holds B directly, so B does not take A and still holds C
        // alone.
        fromNames("B", List<String>{"A"});
        for (const char* name : {"A", "B", "C"}) {
            // The chain left is A, B, C, D, and the single member 4 is seen once from each of the
            // three sets above D.
            EXPECT_EQ(set(name).Size(), 1) << name;
            EXPECT_TRUE(set(name).Contains(4)) << name;
        }
        const std::string kind = elements ? "Elem" : "Node";
        EXPECT_EQ(capture.Messages(),
                  (std::vector<std::string>{"WARNING " + kind + " set A contains C already; not nested in it",
                                            "WARNING " + kind + " set A contains B already; not nested in it"}));
    }
}

TEST(FemModelSets, OrderedSetFromNamesAppendsMembersAndWarnsOnUnknownNames)
{
    WarningCapture capture;
    FemModel model;
    model.NodeSet("A").AddMembers(List<int>{7, 3}, true);
    FemModel::Set& front = model.NodeSet("front");
    front.AddMembers(List<int>{1}, true);
    // The set already holds an ordered member list, so names are resolved to members at once: 1 is
    // followed by 7 and 3, in A's order. The unknown name adds nothing and gives the warning.
    model.NodeSetFromNames("front", List<String>{"A", "missing"});
    ASSERT_EQ(front.list.Count(), 3);
    EXPECT_EQ(front.list[1], 7);
    EXPECT_EQ(front.list[2], 3);
    EXPECT_EQ(capture.Messages(), std::vector<std::string>{"WARNING Node set missing used before defined!"});
}

TEST(FemModelConstraints, ContactPairsAreOverwrittenByName)
{
    FemModel model;
    FemModel::SurfPairDef pair;
    pair.name = "contact_pair_1";
    pair.firstSurfaces.Append("a");
    pair.attrs.Ensure().SetStringList("contact_data", List<String>{"line"});
    model.AddContactPair(pair);

    // The name is the key, so the second call replaces the whole pair, and the attributes of the
    // first do not carry over.
    FemModel::SurfPairDef& stored =
        model.AddContactPair("contact_pair_1", List<String>{"b", "c"}, List<String>{"d"});
    EXPECT_EQ(model.contactPairs.Count(), 1);
    EXPECT_FALSE(stored.attrs);
    EXPECT_EQ(stored.firstSurfaces.Count(), 2);
    EXPECT_STREQ(stored.secondSurfaces[0], "d");
    model.AddContactPair("other", "s1", "s2");
    EXPECT_EQ(model.contactPairs.Count(), 2);
}

TEST(FemModelConstraints, CouplingIds)
{
    FemModel model;
    EXPECT_EQ(model.AddCoupling("a").id, 1);
    EXPECT_EQ(model.AddCoupling("b").id, 2);
    model.AddCoupling(10, "ten", FemModel::Coupling::Kinematic);
    // The id given by hand moved the counter to 10, so the next coupling made by name alone gets
    // 11.
    EXPECT_EQ(model.AddCoupling("c").id, 11);

    FemModel::Coupling other;
    other.id = 3;
    other.name = "three";
    other.kind = FemModel::Coupling::Distributing;
    other.surface = "skin";
    other.attrs.Ensure().SetInt("x", 1);
    // The id in the argument wins over the 3 in the record, while name, kind, surface and
    // attributes come from the record.
    FemModel::Coupling& stored = model.AddCoupling(7, other);
    EXPECT_EQ(stored.id, 7);
    EXPECT_STREQ(stored.name, "three");
    EXPECT_EQ(stored.kind, FemModel::Coupling::Distributing);
    EXPECT_STREQ(stored.surface, "skin");
    EXPECT_EQ(model.couplingIds.Get("three"), 7);
    // A change to the source's attributes after the call must not reach the stored coupling, which
    // has its own table.
    other.attrs->SetInt("x", 2);
    EXPECT_EQ(stored.attrs->GetInt("x"), 1);
    // Without an id argument the record's own id is used, even though the counter is already past
    // it.
    EXPECT_EQ(model.AddCoupling(other).id, 3);
}

TEST(FemModelConstraints, RigidBodiesMpcsTiesAndCpSets)
{
    FemModel model;
    model.AddRigidBody(4);
    model.AddRigidBody(2).elemSet = "body";
    EXPECT_EQ(model.lastRigidBodyId, 4);
    FemModel::RigidBody copied = model.rigidBodies.Get(2);
    EXPECT_EQ(model.AddRigidBody(9, copied).id, 9);
    EXPECT_STREQ(model.rigidBodies.Get(9).elemSet, "body");

    FemModel::Mpc& mpc = model.AddMpc(1, 0);
    EXPECT_EQ(mpc.elemId, -1);
    mpc.attrs.Ensure().SetFloat("alpha", 0.5);
    mpc.nodes.Append(3);
    // Adding under the same id starts a fresh record: the attributes and nodes of the first one
    // are gone.
    FemModel::Mpc& replaced = model.AddMpc(1, 1);
    EXPECT_EQ(model.mpcs.Count(), 1);
    EXPECT_FALSE(replaced.attrs);
    EXPECT_EQ(replaced.nodes.Count(), 0);
    EXPECT_EQ(replaced.type, 1);

    model.AddTie("tie").firstSurfaces.Append("a");
    // A tie is keyed by name, and naming it again likewise gives an empty one.
    EXPECT_EQ(model.AddTie("tie").firstSurfaces.Count(), 0);

    FemModel::CpSet& cp = model.AddCpSet(1, "cp_high_1", "cp_low_1");
    // With two names the single node set stays empty; with one name, as in the next line, that
    // name is the node set.
    EXPECT_TRUE(cp.nodeSet.IsEmpty());
    EXPECT_STREQ(model.AddCpSet(2, "cpdof_2").nodeSet, "cpdof_2");

    FemModel::PretensionSection& section = model.AddPretensionSection(5);
    EXPECT_FALSE(section.hasNormal);
    section.normal = Trivex(0, 0, 1);
    EXPECT_EQ(model.AddPretensionSection(6, model.pretensionSections.Get(5)).normal, Trivex(0, 0, 1));
    // The section is copied onto itself here, so its normal must be read before the record is
    // reset.
    EXPECT_EQ(model.AddPretensionSection(5, model.pretensionSections.Get(5)).normal, Trivex(0, 0, 1));

    FemModel copy(model);
    copy.rigidBodies.Get(9).elemSet = "changed";
    copy.mpcs.Get(1).attrs.Ensure().SetInt("y", 1);
    EXPECT_STREQ(model.rigidBodies.Get(9).elemSet, "body");
    EXPECT_FALSE(model.mpcs.Get(1).attrs);
}

// Equations are stored whole under their own id, travel with copies and
// transfers as deep copies, and leave with Clear.
TEST(FemModelConstraints, EquationsAreCopiedTransferredAndCleared)
{
    FemModel model;
    FemModel::Equation equation;
    equation.id = 2;
    // The three lists run in parallel: entry i gives the node, its degree of freedom and its
    // coefficient, here 1.0 times UX at 10 and -1.0 times UX at 20.
    equation.nodes = List<int>{10, 20};
    equation.dofs = List<String>{"UX", "UX"};
    equation.coefficients = List<double>{1.0, -1.0};
    // The attribute goes onto the stored record only, not onto the local equation. When that is
    // stored again under id 2 it replaces the record, and the attribute is gone.
    model.AddEquation(equation).attrs.Ensure().SetString("ref_group", "GRP");
    equation.nodes.Append(30);
    equation.dofs.Append("UZ");
    equation.coefficients.Append(0.5);
    EXPECT_EQ(model.AddEquation(equation).nodes.Count(), 3);
    ASSERT_EQ(model.equations.Count(), 1);
    EXPECT_FALSE(model.equations.Get(2).attrs);
    model.equations.Get(2).attrs.Ensure().SetString("ref_group", "GRP");

    FemModel copy(model);
    copy.equations.Get(2).attrs->SetString("ref_group", "OTHER");
    copy.equations.Get(2).coefficients[0] = 5.0;
    EXPECT_STREQ(model.equations.Get(2).attrs->GetString("ref_group"), "GRP");
    EXPECT_EQ(model.equations.Get(2).coefficients[0], 1.0);

    FemModel target;
    model.TransferDefinitionsTo(target);
    ASSERT_TRUE(target.equations.Contains(2));
    EXPECT_EQ(target.equations.Get(2).nodes.Count(), 3);

    // Clear runs on the source, and the copy made before it must keep its equation.
    model.Clear();
    EXPECT_EQ(model.equations.Count(), 0);
    EXPECT_EQ(copy.equations.Count(), 1);
}

TEST(FemModel, RecordSizesStayCompact)
{
    // A model holds millions of nodes and elements.
    EXPECT_LE(sizeof(FemModel::Node), 40u);
    // These are upper limits, not exact sizes. At 72 bytes a record, one million elements take 72
    // MB, so a field that pushes a record over its limit fails here.
    EXPECT_LE(sizeof(FemModel::Elem), 72u);
}

TEST(FemModelRecords, CopyRules)
{
    FemModel::LoadStep withCase;
    withCase.hasCaseData = true;
    withCase.spcSetId = 4;
    withCase.loadCombination.Append({2, 0.5});
    withCase.bcIds.Append(1);
    FemModel::LoadStep target;
    target.spcSetId = 9;
    // The source has case data, so the SPC set id 4 replaces the target's 9 and the load
    // combination comes along.
    target = withCase;
    EXPECT_EQ(target.spcSetId, 4);
    EXPECT_EQ(target.loadCombination.Count(), 1);
    FemModel::LoadStep withoutCase;
    withoutCase.spcSetId = 7;
    target = withoutCase;
    EXPECT_FALSE(target.hasCaseData);
    EXPECT_EQ(target.spcSetId, 4); // case data is copied only from a step that has it
    // The condition list is not part of the case data: it is replaced on every assignment, here by
    // an empty one.
    EXPECT_EQ(target.bcIds.Count(), 0);
    target.bcIds.Append(3);
    target.factors.Append(1.0);
    // Conditions and their factors are emptied together, while the case data stays.
    target.ClearBoundConds();
    EXPECT_EQ(target.bcIds.Count() + target.factors.Count(), 0);
    EXPECT_EQ(target.spcSetId, 4);

    FemModel::BoundCond condition;
    EXPECT_EQ(condition.targetId, -1);
    EXPECT_EQ(condition.setValueList, -1);
    condition.valueTable = std::make_unique<InterpFunc>();
    condition.valueTable->AddPoint(0.0, 1.0);
    FemModel::BoundCond conditionCopy = condition;
    // The copy has a table of its own, so a point added to the original afterwards does not show
    // up in it.
    condition.valueTable->AddPoint(1.0, 2.0);
    EXPECT_EQ(conditionCopy.valueTable->Count(), 1);

    FemModel::MatProps material;
    EXPECT_EQ(material.expansionRefTemp, -1000.0);
    material.anisotropicStiffness.Ensure()[3].AddPoint(20.0, 1e5);
    material.extraTable.AddPoint(20.0, 1.0);
    material.density.AddPoint(20.0, 7.8);
    const FemModel::MatProps materialCopy = material;
    material.anisotropicStiffness->at(3).AddPoint(30.0, 2e5);
    EXPECT_EQ(materialCopy.anisotropicStiffness->at(3).Count(), 1);
    EXPECT_EQ(materialCopy.density.Count(), 1);
    // The extra table is the one left out of a material copy: it starts empty there, although the
    // source has a point in it.
    EXPECT_EQ(materialCopy.extraTable.Count(), 0);
}

namespace {

constexpr int kTopId = std::numeric_limits<int>::max();

// Each row fills the top id with one function and then asks for a new id with the other. The table
// text is the wording expected in the error message, so it must match the model's own words.
struct TopIdCase {
    const char* table;
    /// Gives the model a record of the table under the largest id, as a deck may.
    std::function<void(FemModel&)> insert;
    /// Makes a record of the table without an id.
    std::function<void(FemModel&)> create;
};

// The records of every table, to see that a refusal left the model as it was.
std::vector<int> RecordCounts(const FemModel& model)
{
    // Only the numbers of records are compared, which is enough to show a record left behind by a
    // call that failed half way.
    return {model.nodeSets.Count(),     model.elemSets.Count(),  model.surfSets.Count(), model.surfaces.Count(),
            model.coordSystems.Count(), model.amplitudes.Count(), model.boundConds.Count(),
            model.materials.Count(),    model.sections.Count(),   model.couplings.Count(), model.rigidBodies.Count()};
}

} // namespace

// A deck may number a record with the largest int. The next record made
// without an id is then refused, naming the table and the id, and the model
// stays as it was: the id never wraps round to a negative one.
TEST(FemModelIds, NextFreeIdStopsAtTheLargestId)
{
    const TopIdCase cases[] = {
        {"node set", [](FemModel& m) { m.AddNodeSet(kTopId, "deck"); }, [](FemModel& m) { m.NodeSet("new"); }},
        {"node set", [](FemModel& m) { m.AddNodeSet(kTopId, "deck"); }, [](FemModel& m) { m.AddNodeSet(); }},
        {"node set",
         [](FemModel& m) {
             // Replacing set 5 moves the old one to a new id. It therefore needs a free id too and
             // is refused in the same way, although 5 itself is in use.
             m.AddNodeSet(5, "five");
             m.AddNodeSet(kTopId, "deck");
         },
         [](FemModel& m) { m.ReplaceNodeSet(5, "new"); }},
        {"element set", [](FemModel& m) { m.AddElemSet(kTopId, "deck"); }, [](FemModel& m) { m.ElemSet("new"); }},
        {"surface set", [](FemModel& m) { m.AddSurfSet(kTopId, "deck"); }, [](FemModel& m) { m.AddSurfSet("new"); }},
        {"surface", [](FemModel& m) { m.AddSurface(kTopId, "deck", 1); }, [](FemModel& m) { m.AddSurface("new", 1); }},
        {"coordinate system", [](FemModel& m) { m.AddCoordSys(kTopId, Trivex(10, 0, 0)); },
         [](FemModel& m) { m.AddCoordSys("new"); }},
        {"amplitude", [](FemModel& m) { m.AddAmplitude(kTopId); }, [](FemModel& m) { m.AddAmplitude("new"); }},
        {"boundary condition", [](FemModel& m) { m.lastBcId = kTopId; },
         [](FemModel& m) { m.MakeBcName(1, FemModel::BoundCond::NodeTarget, 1); }},
        {"material", [](FemModel& m) { m.AddMatProps(kTopId); }, [](FemModel& m) { m.AddMatProps("new"); }},
        {"section", [](FemModel& m) { m.AddSection(kTopId); }, [](FemModel& m) { m.AddSection(1, 0); }},
        {"coupling", [](FemModel& m) { m.AddCoupling(kTopId, "deck"); }, [](FemModel& m) { m.AddCoupling("new"); }},
        {"rigid body", [](FemModel& m) { m.AddRigidBody(kTopId); }, [](FemModel& m) { m.NextRigidBodyId(); }},
    };
    for (const TopIdCase& c : cases) {
        SCOPED_TRACE(c.table);
        FemModel model;
        c.insert(model);
        // Counted after the insertion, so that only the refused call is measured.
        const std::vector<int> before = RecordCounts(model);
        try {
            c.create(model);
            // Reached only when nothing was thrown. The failure is recorded and the checks below
            // still run.
            ADD_FAILURE() << "no refusal";
        } catch (const ArgumentError& error) {
            const std::string text = error.what();
            EXPECT_NE(text.find(std::string("model's ") + c.table + " ids reach 2147483647"), std::string::npos)
                << text;
        }
        EXPECT_EQ(RecordCounts(model), before);
        EXPECT_EQ(model.CheckConsistency(), "");
    }
    // One below the top, the largest id is still handed out.
    FemModel model;
    // The counter stands at 2147483646, so one id is left. It must be handed out, which shows that
    // the refusal does not begin one id too early.
    model.AddNodeSet(kTopId - 1, "deck");
    EXPECT_EQ(model.NodeSet("new").id, kTopId);
    EXPECT_EQ(model.AddCoupling(kTopId - 1, "deck").id, kTopId - 1);
    EXPECT_EQ(model.AddCoupling("new").id, kTopId);
}
