#include "transforms/SubmodelMerger.h"

#include "records/tests/LogCapture.h"
#include "transforms/tests/SubmodelFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using SubmodelFixtures::AddBricks;
using SubmodelFixtures::Block;
using SubmodelFixtures::CountMessages;
using ZTools::FemModel;
using ZTools::List;
using ZTools::String;
using ZTools::SubmodelMerger;
using ZTools::Trivex;
using BoundCond = FemModel::BoundCond;
using Place = std::array<long long, 3>;

Place PlaceOf(const Trivex& p)
{
    return {std::llround(p.x * 1000), std::llround(p.y * 1000), std::llround(p.z * 1000)};
}

// A block of 4 × 4 × 4 unit bricks; the inner 2 × 2 × 2 bricks are selected.
// The cut surface is the inner cube's surface: 26 nodes.
struct BlockCut {
    BlockCut()
    {
        b.nx = b.ny = b.nz = 4;
        AddBricks(full, b);
        for (int z = 1; z <= 2; ++z)
            for (int y = 1; y <= 2; ++y)
                for (int x = 1; x <= 2; ++x)
                    selected.Append(ElemAt(x, y, z));
        full.AddLoadStep();
    }
    int ElemAt(int x, int y, int z) const { return 1 + x + 4 * (y + 4 * z); }
    int NodeAt(int x, int y, int z) const { return SubmodelFixtures::LatticeId(b, 2 * x, 2 * y, 2 * z); }
    void Cut() { merger.CutSubmodel(full, selected, local, global); }

    // Adds a condition of the type on the target to a load step of the full model.
    int AddLoad(int step, int type, int kind, int target, double value)
    {
        BoundCond& bc = full.MakeBcName(type, kind, target);
        bc.value = value;
        full.loadSteps[step].bcIds.Append(bc.id);
        full.loadSteps[step].factors.Append(1.0 + step);
        return bc.id;
    }

    Block b;
    FemModel full;
    List<int> selected;
    FemModel local;
    FemModel global;
    SubmodelMerger merger;
};

std::set<int> Members(const FemModel& model, const char* name)
{
    const FemModel::Set& set = model.nodeSets.Get(model.nodeSetIds.Get(name));
    List<int> ids;
    set.GetData(ids, true);
    return std::set<int>(ids.begin(), ids.end());
}

// The full model with its node ids renumbered 1, 2, 3, ... in ascending
// order; to maps each old id to its new one.
void RenumberNodesDensely(FemModel& model, std::map<int, int>& to)
{
    for (const auto entry : model.nodes)
        to[entry.key] = 0;
    int next = 0;
    for (auto& [from, id] : to)
        id = ++next;
    FemModel dense;
    for (const auto& [from, id] : to)
        dense.AddNode(id, model.nodes.Get(from).position, 0);
    for (const auto entry : model.elems) {
        List<int> nodes;
        for (int node : entry.value.nodes)
            nodes.Append(to.at(node));
        dense.AddElem(entry.key, entry.value.propId, entry.value.type, nodes);
    }
    dense.AddLoadStep();
    model = std::move(dense);
}

TEST(SubmodelCut, CutSurfaceNodeSetsHoldTheSharedNodes)
{
    // The lattice of the fixture leaves gaps between the node ids; renumbered
    // densely, the cut finds the sides of the nodes in an array by id.
    for (const bool dense : {false, true}) {
        SCOPED_TRACE(dense ? "dense ids" : "ids with gaps");
        BlockCut c;
        c.full.AddNode(999, Trivex(9, 9, 9), 0); // used by no element
        std::map<int, int> to;
        if (dense)
            RenumberNodesDensely(c.full, to);
        const auto id = [&](int node) { return dense ? to.at(node) : node; };
        c.Cut();
        std::set<int> shared;
        for (int z = 1; z <= 3; ++z)
            for (int y = 1; y <= 3; ++y)
                for (int x = 1; x <= 3; ++x)
                    if (x != 2 || y != 2 || z != 2)
                        shared.insert(id(c.NodeAt(x, y, z)));
        ASSERT_EQ(shared.size(), 26u);
        EXPECT_EQ(Members(c.local, "AUTO_CUT_SURF"), shared);
        EXPECT_EQ(Members(c.global, "GLOBAL_CONNECT_SURF"), shared);
        EXPECT_EQ(c.local.elems.Count(), 8);
        EXPECT_EQ(c.global.elems.Count(), 56);
        EXPECT_EQ(c.local.nodes.Count(), 27);
        EXPECT_EQ(c.global.nodes.Count(), 125 - 1 + 1);
        EXPECT_FALSE(c.local.nodes.Contains(id(999)));
        EXPECT_TRUE(c.global.nodes.Contains(id(999)));
        EXPECT_EQ(c.local.CheckConsistency(), "");
        EXPECT_EQ(c.global.CheckConsistency(), "");
    }
}

// A block large enough that the cut walks its tables in parts side by side:
// the models hold the nodes each side's elements use, the cut surface the
// nodes both use, and each model's nodes go in in the order the nodes first
// came in a walk of the elements and then of the nodes, as one walk would
// put them.
TEST(SubmodelCut, ALargeCutSplitsAsOneWalkWould)
{
    for (const bool dense : {false, true}) {
        SCOPED_TRACE(dense ? "dense ids" : "ids with gaps");
        Block b;
        b.nx = b.ny = b.nz = 28;
        FemModel full;
        AddBricks(full, b);
        full.AddNode(9999999, Trivex(-9, -9, -9), 0); // used by no element
        full.AddLoadStep();
        std::map<int, int> to;
        if (dense)
            RenumberNodesDensely(full, to);
        List<int> selected;
        std::set<int> inside;
        for (int z = 9; z < 19; ++z)
            for (int y = 5; y < 19; ++y)
                for (int x = 9; x < 23; ++x) {
                    selected.Append(1 + x + 28 * (y + 28 * z));
                    inside.insert(selected[-1]);
                }
        FemModel local;
        FemModel global;
        SubmodelMerger merger;
        merger.CutSubmodel(full, selected, local, global);

        // The sides as one walk finds them, in the order the nodes first come.
        std::vector<int> order;
        std::map<int, int> sides; // bit 1 local, bit 2 global
        for (const auto entry : full.elems) {
            for (const int node : entry.value.nodes) {
                int& side = sides[node];
                if (side == 0)
                    order.push_back(node);
                side |= inside.contains(entry.key) ? 1 : 2;
            }
        }
        for (const auto entry : full.nodes) {
            if (!sides.contains(entry.key)) {
                sides[entry.key] = 2;
                order.push_back(entry.key);
            }
        }
        // Each model's table as adding its nodes in the walk order of a
        // table of all the nodes in that order would fill it.
        ZTools::Dict<int, int> all;
        for (const int node : order)
            all.Set(node, 0);
        ZTools::Dict<int, int> expectLocal;
        std::set<int> shared;
        for (const auto entry : all) {
            const int side = sides.at(entry.key);
            if (side & 1)
                expectLocal.Set(entry.key, 0);
            if (side == 3)
                shared.insert(entry.key);
        }
        const auto keys = [](const auto& table) {
            std::vector<int> ids;
            for (const auto entry : table)
                ids.push_back(entry.key);
            return ids;
        };
        EXPECT_EQ(keys(local.nodes), keys(expectLocal));
        std::set<int> globalIds;
        for (const auto& [node, side] : sides)
            if (side & 2)
                globalIds.insert(node);
        const std::vector<int> globalKeys = keys(global.nodes);
        EXPECT_EQ(std::set<int>(globalKeys.begin(), globalKeys.end()), globalIds);
        EXPECT_EQ(Members(local, "AUTO_CUT_SURF"), shared);
        EXPECT_EQ(Members(global, "GLOBAL_CONNECT_SURF"), shared);
        EXPECT_EQ(local.elems.Count(), selected.Count());
        EXPECT_EQ(global.elems.Count(), 28 * 28 * 28 - selected.Count());
        EXPECT_EQ(local.CheckConsistency(), "");
        EXPECT_EQ(global.CheckConsistency(), "");
    }
}

TEST(SubmodelCut, MixedSetsSplitUnderTheirIdAndName)
{
    BlockCut c;
    const int inner = c.NodeAt(2, 2, 2);
    const int cut = c.NodeAt(1, 1, 1);
    const int outer = c.NodeAt(0, 0, 0);
    FemModel::Set& nodes = c.full.NodeSet("mixed");
    nodes.AddMembers(List<int> {inner, cut, outer}, false);
    nodes.distributions.Append(ZTools::Dict<int, double>());
    for (int id : {inner, cut, outer})
        nodes.distributions[0].Set(id, id * 0.5);
    FemModel::Set& elems = c.full.ElemSet("zone");
    elems.AddMembers(List<int> {c.ElemAt(1, 1, 1), c.ElemAt(0, 0, 0)}, false);
    elems.distributions.Append(ZTools::Dict<int, double>());
    elems.distributions[0].Set(c.ElemAt(1, 1, 1), 1.0);
    elems.distributions[0].Set(c.ElemAt(0, 0, 0), 2.0);
    c.Cut();

    const auto& localSet = c.local.nodeSets.Get(nodes.id);
    const auto& globalSet = c.global.nodeSets.Get(nodes.id);
    EXPECT_EQ(localSet.name, "mixed");
    EXPECT_EQ(globalSet.name, "mixed");
    EXPECT_EQ(Members(c.local, "mixed"), (std::set<int> {inner, cut}));
    EXPECT_EQ(Members(c.global, "mixed"), (std::set<int> {cut, outer}));
    EXPECT_EQ(localSet.distributions[0].Count(), 2);
    EXPECT_DOUBLE_EQ(globalSet.distributions[0].Get(outer), outer * 0.5);
    const auto& localZone = c.local.elemSets.Get(elems.id);
    const auto& globalZone = c.global.elemSets.Get(elems.id);
    EXPECT_EQ(localZone.distributions[0].Count(), 1);
    EXPECT_DOUBLE_EQ(localZone.distributions[0].Get(c.ElemAt(1, 1, 1)), 1.0);
    EXPECT_DOUBLE_EQ(globalZone.distributions[0].Get(c.ElemAt(0, 0, 0)), 2.0);
    EXPECT_FALSE(globalZone.Contains(c.ElemAt(1, 1, 1)));
}

// A set too large to fill its table without growing, in its cut parts: the
// members of each part, in the order the source walks them, their values kept
// where the set pairs them, and the part's table iterating as one filled
// member by member in that order would.
TEST(SubmodelCut, LargeSetsSplitInTheirWalkOrderWithTheirPartners)
{
    BlockCut c;
    FemModel::Set& plain = c.full.NodeSet("every_node");
    FemModel::Set& paired = c.full.NodeSet("paired");
    int n = 0;
    for (const auto entry : c.full.nodes) {
        plain.AddMember(entry.key);
        // Every third member has no partner.
        if (n++ % 3 == 0)
            paired.AddMember(entry.key);
        else
            paired.AddMember(entry.key, entry.key + 1000);
    }
    FemModel::Set& elems = c.full.ElemSet("every_elem");
    for (const auto entry : c.full.elems)
        elems.AddMember(entry.key);
    const int plainId = plain.id, pairedId = paired.id, elemsId = elems.id;
    ASSERT_GT(c.full.nodes.Count(), 48);
    c.Cut();

    // The reference part: the source's members the model holds, added one
    // after another in the source's walk order.
    const auto expected = [](const FemModel::Set& source, const auto& holds) {
        std::vector<std::pair<int, int>> part;
        ZTools::Dict<int, int> table;
        for (const auto entry : source.members)
            if (holds(entry.key))
                table.Set(entry.key, entry.value);
        for (const auto entry : table)
            part.push_back({entry.key, entry.value});
        return part;
    };
    const auto walked = [](const FemModel::Set& set) {
        std::vector<std::pair<int, int>> part;
        for (const auto entry : set.members)
            part.push_back({entry.key, entry.value});
        return part;
    };
    for (const FemModel* model : {&c.local, &c.global}) {
        const auto holdsNode = [model](int id) { return model->nodes.Contains(id); };
        const auto holdsElem = [model](int id) { return model->elems.Contains(id); };
        for (const int id : {plainId, pairedId}) {
            const FemModel::Set& source = c.full.nodeSets.Get(id);
            const FemModel::Set& part = model->nodeSets.Get(id);
            EXPECT_EQ(walked(part), expected(source, holdsNode)) << source.name.CStr();
            EXPECT_EQ(part.flags & FemModel::Set::WithValues, source.flags & FemModel::Set::WithValues);
        }
        EXPECT_EQ(walked(model->elemSets.Get(elemsId)), expected(c.full.elemSets.Get(elemsId), holdsElem));
    }
}

TEST(SubmodelCut, ShellSetsAndSectionsFollowTheirSets)
{
    BlockCut c;
    FemModel::Set& shell = c.full.AddSurfSet("shell");
    shell.AddMembers(List<int> {c.ElemAt(1, 1, 1) * 10, c.ElemAt(0, 0, 0) * 10}, false);
    shell.attrs.Ensure().SetInt("shell_surf_set", 1);
    FemModel::Surface& skin = c.full.AddSurface("skin", 2);
    skin.AddSetId(shell.id);
    skin.attrs.Ensure().SetInt("shell_surf", 1);
    // Section 1 on every element, section 2 on a set of global elements that
    // the selected elements name too.
    FemModel::Section& all = c.full.AddSection(1);
    all.elemSetId = c.full.AllElemsSet().id;
    FemModel::Set& outer = c.full.ElemSet("outer");
    outer.AddMember(c.ElemAt(0, 0, 0));
    c.full.AddSection(2).elemSetId = outer.id;
    for (int id : c.selected)
        c.full.elems.Get(id).propId = 2;
    c.Cut();
    EXPECT_FALSE(c.local.surfSetIds.Contains("shell"));
    EXPECT_EQ(c.global.surfSets.Get(shell.id).Size(), 2);
    EXPECT_FALSE(c.local.surfaceIds.Contains("skin"));
    EXPECT_EQ(SubmodelFixtures::Ids(c.global.surfaces.Get(skin.id).setIds), std::vector<int> {shell.id});
    EXPECT_TRUE(c.local.sections.Contains(1) && c.global.sections.Contains(1));
    EXPECT_TRUE(c.global.sections.Contains(2));
    EXPECT_TRUE(c.local.sections.Contains(2)); // the selected elements use it
}

TEST(SubmodelCut, SingleTargetConditionsGoWithTheirEntity)
{
    BlockCut c;
    struct TargetCase {
        const char* what;
        int kind;
        int target;
        bool local;
    };
    const TargetCase cases[] = {
        {"inner node", BoundCond::NodeTarget, c.NodeAt(2, 2, 2), true},
        {"cut-surface node", BoundCond::NodeTarget, c.NodeAt(1, 1, 1), false},
        {"outer node", BoundCond::NodeTarget, c.NodeAt(0, 0, 0), false},
        {"selected element", BoundCond::ElemTarget, c.ElemAt(1, 2, 1), true},
        {"face of a selected element", BoundCond::FaceTarget, c.ElemAt(2, 2, 2) * 10 + 3, true},
        {"face of another element", BoundCond::FaceTarget, c.ElemAt(3, 2, 2) * 10 + 3, false},
    };
    for (const auto& t : cases)
        c.AddLoad(1, 4, t.kind, t.target, 1.0);
    c.Cut();
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(cases[i].what);
        const FemModel::BoundCond& source = c.full.boundConds.Get(c.full.loadSteps[1].bcIds[i]);
        EXPECT_EQ(c.local.bcIds.Contains(source.name), cases[i].local);
        EXPECT_EQ(c.global.bcIds.Contains(source.name), !cases[i].local);
    }
    EXPECT_EQ(c.local.loadSteps[1].bcIds.Count(), 3);
    EXPECT_EQ(c.global.loadSteps[1].bcIds.Count(), 3);
    EXPECT_DOUBLE_EQ(c.local.loadSteps[1].factors[0], 2.0);
}

TEST(SubmodelCut, ConnectionsAcrossTheCutAreReported)
{
    BlockCut c;
    c.full.NodeSet("inner").AddMember(c.NodeAt(2, 2, 2));
    c.full.NodeSet("outer").AddMember(c.NodeAt(0, 0, 0));
    c.full.NodeSet("outer2").AddMember(c.NodeAt(4, 4, 4));
    FemModel::SurfPairDef tie;
    tie.name = "glue";
    tie.firstSurfaces = {"inner"};
    tie.secondSurfaces = {"outer"};
    c.full.AddTie(tie);
    tie.name = "outside";
    tie.firstSurfaces = {"outer"};
    tie.secondSurfaces = {"outer2"};
    c.full.AddTie(tie);
    c.full.AddContactPair("touch", "contact1", "target1");
    c.full.NodeSet("contact1").AddMember(c.NodeAt(2, 2, 2));
    c.full.NodeSet("target1").AddMember(c.NodeAt(0, 0, 0));
    LogCapture log;
    c.Cut();
    EXPECT_FALSE(c.local.ties.Contains("glue"));
    EXPECT_FALSE(c.global.ties.Contains("glue"));
    EXPECT_TRUE(c.global.ties.Contains("outside"));
    EXPECT_EQ(CountMessages(log.messages, "*Tie glue not copied to either local or global"), 1);
    EXPECT_EQ(CountMessages(log.messages, "Define a (extra) connection for inner and outer"), 1);
    ASSERT_TRUE(c.global.contactPairs.Contains("touch"));
    EXPECT_EQ(c.global.contactPairs.Get("touch").attrs->GetString("split_contact_surface"), "contact1_target1");
    EXPECT_FALSE(c.local.contactPairs.Contains("touch"));
}

TEST(SubmodelCut, NativeSurfaceElementsSplitIntoNodeSets)
{
    struct NativeCase {
        const char* what;
        int globalSet; // element-set number of the global native element
        int type;      // element type of the local ones
        const char* localSet;
        int localLeft;
    };
    const NativeCase cases[] = {
        {"shared real constants only", 7, 0, "local_contact_rcset_5", 1},
        {"shared element set of type 154", 3, 154, "local_surf154_nodes", 0},
    };
    for (const auto& n : cases) {
        SCOPED_TRACE(n.what);
        BlockCut c;
        const auto addNative = [&](int id, List<int> nodes, int set, int rc, int type) {
            FemModel::Elem& e = c.full.AddNativeElem(id, 0, nodes);
            e.attrs.Ensure().SetInt("native_element_eset", set);
            e.attrs->SetInt("native_element_rc", rc);
            if (type > 0)
                e.attrs->SetInt("native_element_et", type);
        };
        const int a = c.NodeAt(2, 2, 2), b = c.NodeAt(1, 2, 2), d = c.NodeAt(2, 1, 2), e = c.NodeAt(1, 1, 2);
        addNative(901, {a, b, d, d}, 3, 5, n.type); // a triangle: the fourth node repeats the third
        addNative(902, {a, b, e}, 4, 6, n.type);
        addNative(903, {c.NodeAt(0, 0, 0), c.NodeAt(0, 1, 0), c.NodeAt(1, 0, 0)}, n.globalSet, 5, 0);
        LogCapture log;
        c.Cut();
        EXPECT_EQ(CountMessages(log.messages, "Surface split between local and global"), 1);
        EXPECT_EQ(c.local.nativeElems.Count(), n.localLeft);
        EXPECT_EQ(c.global.nativeElems.Count(), 1);
        const std::set<int> corners = Members(c.local, n.localSet);
        EXPECT_TRUE(corners.count(a) && corners.count(b) && corners.count(d));
        if (n.localLeft == 1) {
            EXPECT_EQ(Members(c.global, "global_contact_rcset_5").size(), 3u);
        }
    }
}

TEST(SubmodelCut, ConstraintRecordsGoWhereTheirNodesAndSetsWent)
{
    BlockCut c;
    c.full.NodeSet("in_a").AddMember(c.NodeAt(2, 2, 2));
    c.full.NodeSet("in_b").AddMember(c.NodeAt(2, 2, 2));
    c.full.NodeSet("both").AddMember(c.NodeAt(1, 1, 1));
    c.full.AddCpSet(1, "in_a", "in_b");
    c.full.AddCpSet(2, "both");
    FemModel::Group equation;
    equation.ids = {c.NodeAt(2, 2, 2)};
    c.full.groups.Set(1, equation);
    equation.attrs.Ensure().SetStringList("group_list", {"g"});
    c.full.groups.Set(2, equation);
    c.full.AddMpc(1, 0).nodes = {c.NodeAt(2, 2, 2)};
    c.full.AddMpc(2, 0).nodes = {c.NodeAt(2, 2, 2), c.NodeAt(1, 1, 1)};
    c.full.AddAmplitude(1, "empty");
    c.full.AddAmplitude(2, "ramp").points.Append({0.0, 1.0});
    LogCapture log;
    c.Cut();
    EXPECT_TRUE(c.local.cpSets.Contains(1));
    EXPECT_TRUE(c.global.cpSets.Contains(2));
    EXPECT_FALSE(c.local.cpSets.Contains(2));
    EXPECT_EQ(CountMessages(log.messages, "CP data cannot be split between local and global"), 1);
    EXPECT_TRUE(c.local.groups.Contains(1));
    EXPECT_TRUE(c.global.groups.Contains(2));
    EXPECT_TRUE(c.local.mpcs.Contains(1));
    EXPECT_TRUE(c.global.mpcs.Contains(2));
    EXPECT_FALSE(c.local.amplitudes.Contains(1));
    EXPECT_TRUE(c.global.amplitudes.Contains(1));
    EXPECT_TRUE(c.local.amplitudes.Contains(2) && c.global.amplitudes.Contains(2));
}

// Positions of a node set's members.
std::multiset<Place> SetPlaces(const FemModel& model, const char* name)
{
    std::multiset<Place> places;
    const FemModel::Set& set = model.nodeSets.Get(model.nodeSetIds.Get(name));
    List<int> ids;
    set.GetData(ids, true);
    for (int id : ids)
        places.insert(PlaceOf(model.nodes.Get(id).position));
    return places;
}

Trivex Centroid(const FemModel& model, const FemModel::Elem& elem)
{
    Trivex sum;
    for (int i = 0; i < 8; ++i)
        sum = sum + model.nodes.Get(elem.nodes[i]).position;
    return sum * 0.125;
}

// (element centroid, face number) of a surface set's members.
std::multiset<std::pair<Place, int>> FacePlaces(const FemModel& model, const char* name)
{
    std::multiset<std::pair<Place, int>> places;
    const FemModel::Set& set = model.surfSets.Get(model.surfSetIds.Get(name));
    List<int> codes;
    set.GetData(codes, true);
    for (int code : codes)
        places.insert({PlaceOf(Centroid(model, model.elems.Get(code / 10))), code % 10});
    return places;
}

// (type, value × factor, target places) of the conditions of a load step on node sets.
std::multiset<std::pair<double, std::multiset<Place>>> StepLoads(const FemModel& model, int step)
{
    std::multiset<std::pair<double, std::multiset<Place>>> loads;
    const auto& s = model.loadSteps[step];
    for (int k = 0; k < s.bcIds.Count(); ++k) {
        const BoundCond& bc = model.boundConds.Get(s.bcIds[k]);
        const FemModel::Set& set = model.nodeSets.Get(bc.targetId);
        loads.insert({bc.type * 1000 + bc.value * s.factors[k], SetPlaces(model, set.name.CStr())});
    }
    return loads;
}

// An element table as walked: id, nodes and string attributes of each element.
std::vector<std::string> ElemRows(const FemModel& model)
{
    std::vector<std::string> rows;
    for (const auto entry : model.elems) {
        std::string row = std::to_string(entry.key) + ":";
        for (int node : entry.value.nodes)
            row += " " + std::to_string(node);
        if (entry.value.attrs)
            for (const auto attr : *entry.value.attrs)
                row += std::string(" ") + attr.key.CStr() + "=" + entry.value.attrs->GetString(attr.key).CStr();
        rows.push_back(row);
    }
    return rows;
}

// A node table as walked: id and place of each node.
std::vector<std::string> NodeRows(const FemModel& model)
{
    std::vector<std::string> rows;
    for (const auto entry : model.nodes) {
        const Place p = PlaceOf(entry.value.position);
        rows.push_back(std::to_string(entry.key) + ": " + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " +
                       std::to_string(p[2]));
    }
    return rows;
}

std::vector<std::string> Sorted(std::vector<std::string> rows)
{
    std::sort(rows.begin(), rows.end());
    return rows;
}

TEST(SubmodelCut, ALentCutMakesTheCopiedModelsAndGivesTheListsBack)
{
    BlockCut c;
    int n = 0;
    for (auto entry : c.full.elems)
        if (n++ % 3 == 0)
            entry.value.attrs.Ensure().SetString("element_type_name", String::Format("C3D20R_%d", entry.key));
    // Reference nodes: one that the node table holds as well, one it does not.
    c.full.AddNativeNode(c.NodeAt(4, 4, 4), Trivex(8, 8, 8));
    c.full.AddNativeNode(100000, Trivex(9, 9, 9));
    // The table's chains hold several nodes each: the nodes taken out of the
    // lent table must go back in their places within them.
    ASSERT_LT(c.full.nodes.BucketCount(), c.full.nodes.Count());
    const std::vector<std::string> fullRows = ElemRows(c.full);
    const std::vector<std::string> fullNodes = NodeRows(c.full);
    c.Cut();

    FemModel local;
    FemModel global;
    {
        SubmodelMerger::ElemLoan loan;
        SubmodelMerger merger;
        merger.CutSubmodel(c.full, c.selected, local, global, loan);
        EXPECT_TRUE(loan.Lent());
        EXPECT_EQ(ElemRows(local), ElemRows(c.local));
        EXPECT_EQ(ElemRows(global), ElemRows(c.global));
        EXPECT_EQ(c.full.elems.Get(c.ElemAt(1, 1, 1)).nodes.Count(), 0);
        // The global model holds the full model's node table, with the nodes
        // of the copied cut; the local model a copy of its nodes.
        EXPECT_EQ(c.full.nodes.Count(), 0);
        EXPECT_EQ(Sorted(NodeRows(global)), Sorted(NodeRows(c.global)));
        EXPECT_EQ(NodeRows(local), NodeRows(c.local));
        EXPECT_EQ(global.lastNodeId, c.global.lastNodeId);
        EXPECT_EQ(global.nativeNodes.Count(), c.global.nativeNodes.Count());

        // A loan cut again gives back what it held before it lends anew.
        FemModel local2;
        FemModel global2;
        merger.CutSubmodel(c.full, c.selected, local2, global2, loan);
        EXPECT_EQ(ElemRows(local2), ElemRows(c.local));
        EXPECT_EQ(local2.nodes.Count(), c.local.nodes.Count());
        EXPECT_EQ(local.elems.Get(c.ElemAt(1, 1, 1)).nodes.Count(), 0);
        EXPECT_EQ(global.nodes.Count(), 0);
        EXPECT_EQ(Sorted(NodeRows(global2)), Sorted(NodeRows(c.global)));
        loan.Return();
        EXPECT_FALSE(loan.Lent());
    }
    // The loan is over: the full model has its own again, the two models none.
    EXPECT_EQ(ElemRows(c.full), fullRows);
    EXPECT_EQ(NodeRows(c.full), fullNodes);
    EXPECT_EQ(local.elems.Get(c.ElemAt(1, 1, 1)).nodes.Count(), 0);
    EXPECT_FALSE(local.elems.Get(c.ElemAt(1, 1, 1)).attrs);
}

TEST(SubmodelCut, CutThenMergeGivesTheFullModelBack)
{
    // Each way once on one thread and once with the scans on two.
    const std::pair<bool, bool> runs[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& [separate, parts] : runs) {
        SCOPED_TRACE(std::to_string(separate) + (parts ? " in parts" : " on one thread"));
        BlockCut c;
        // A node set across the cut, one only inside, one only outside, with loads
        // in step 1; a surface set on faces of both parts.
        FemModel::Set& across = c.full.NodeSet("across");
        across.AddMembers(List<int> {c.NodeAt(2, 2, 2), c.NodeAt(1, 1, 1), c.NodeAt(0, 0, 0)}, false);
        c.full.NodeSet("inside").AddMember(c.NodeAt(2, 2, 2));
        c.full.NodeSet("outside").AddMember(c.NodeAt(4, 4, 4));
        c.full.AddSurfSet("faces").AddMembers(List<int> {c.ElemAt(1, 1, 1) * 10 + 2, c.ElemAt(0, 0, 0) * 10 + 5},
                                               false);
        for (const char* name : {"across", "inside", "outside"})
            c.AddLoad(1, 4, BoundCond::NodeSetTarget, c.full.nodeSetIds.Get(name), 3.0);
        c.Cut();
        FemModel merged;
        SubmodelMerger merger;
        if (parts)
            merger.scanPartsFrom = 0;
        merger.MergeModels(c.local, c.global, separate, merged);

        // One-to-one id maps over all local nodes and elements.
        std::set<int> nodeIds;
        for (const auto entry : merger.NodeMap())
            nodeIds.insert(entry.value);
        EXPECT_EQ(nodeIds.size(), static_cast<size_t>(c.local.nodes.Count()));
        std::set<int> elemIds;
        for (const auto entry : merger.ElemMap())
            elemIds.insert(entry.value);
        EXPECT_EQ(elemIds.size(), 8u);

        // Every place once (twice on the cut surface with separate nodes).
        std::map<Place, int> places;
        for (const auto entry : merged.nodes)
            ++places[PlaceOf(entry.value.position)];
        EXPECT_EQ(places.size(), static_cast<size_t>(c.full.nodes.Count()));
        int doubled = 0;
        for (const auto& [place, count] : places)
            doubled += count - 1;
        EXPECT_EQ(doubled, separate ? 26 : 0);
        EXPECT_EQ(merged.elems.Count(), c.full.elems.Count());

        // Each element's corners, in order, at the places of the full model's element there.
        std::map<Place, std::vector<Place>> fullCorners;
        for (const auto entry : c.full.elems) {
            std::vector<Place> corners;
            for (int node : entry.value.nodes)
                corners.push_back(PlaceOf(c.full.nodes.Get(node).position));
            fullCorners[PlaceOf(Centroid(c.full, entry.value))] = corners;
        }
        for (const auto entry : merged.elems) {
            std::vector<Place> corners;
            for (int node : entry.value.nodes)
                corners.push_back(PlaceOf(merged.nodes.Get(node).position));
            EXPECT_EQ(fullCorners[PlaceOf(Centroid(merged, entry.value))], corners) << entry.key;
        }

        if (separate)
            continue;
        for (const char* name : {"across", "inside", "outside"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(SetPlaces(merged, name), SetPlaces(c.full, name));
        }
        EXPECT_EQ(FacePlaces(merged, "faces"), FacePlaces(c.full, "faces"));
        EXPECT_EQ(StepLoads(merged, 1), StepLoads(c.full, 1));
        EXPECT_EQ(merged.CheckConsistency(), "");
    }
}

} // namespace
