#include "base/ExceptBase.h"
#include "femodel/FemModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace ZTools;
using Set = FemModel::Set;
using BoundCond = FemModel::BoundCond;

namespace {

std::vector<int> Keys(const Dict<int, int>& table)
{
    std::vector<int> keys;
    for (auto entry : table)
        keys.push_back(entry.key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::vector<int> Listed(const List<int>& list)
{
    return std::vector<int>(list.begin(), list.end());
}

std::vector<std::string> Names(const List<String>& names)
{
    std::vector<std::string> out;
    for (const String& name : names)
        out.push_back(name.CStr());
    std::sort(out.begin(), out.end());
    return out;
}

template <class Record>
std::vector<int> TableOrder(const Dict<int, Record>& table)
{
    std::vector<int> ids;
    for (auto entry : table)
        ids.push_back(entry.key);
    return ids;
}

// The position of each old id in table order, from 1: the id condensing gives.
template <class Record>
Dict<int, int> ExpectedIds(const Dict<int, Record>& table)
{
    Dict<int, int> ids;
    int next = 0;
    for (auto entry : table)
        ids.Set(entry.key, ++next);
    return ids;
}

} // namespace

TEST(SetRemoval, DeleteByNameOrIdAndReuseTheName)
{
    FemModel model;
    model.AddElemSet(4, "web");
    model.DeleteElemSet("web");
    EXPECT_FALSE(model.elemSets.Contains(4));
    EXPECT_FALSE(model.elemSetIds.Contains("web"));
    EXPECT_EQ(7, model.AddElemSet(7, "web").id);
    EXPECT_EQ(7, model.elemSetIds.Get("web"));
    EXPECT_EQ(7, model.lastElemSetId) << "deleting leaves the counters alone";

    model.AddNodeSet(2, "a");
    model.AddSurfSet(3, "b");
    model.AddSurface(5, "c", 2);
    model.DeleteNodeSet(2);
    model.DeleteSurfSet(3);
    model.DeleteSurface(5);
    EXPECT_FALSE(model.nodeSets.Contains(2) || model.nodeSetIds.Contains("a"));
    EXPECT_FALSE(model.surfSets.Contains(3) || model.surfSetIds.Contains("b"));
    EXPECT_FALSE(model.surfaces.Contains(5) || model.surfaceIds.Contains("c"));
}

TEST(SetRemoval, FlatteningNestedSets)
{
    FemModel model;
    for (int id = 1; id <= 4; ++id)
        model.AddNode(id, Trivex(id, 0, 0), 0);
    model.AddNodeSet(1, "left").AddMembers(List<int>{1, 2}, false);
    model.AddNodeSet(2, "right").AddMembers(List<int>{2, 3}, false);
    model.AddNodeSet(3, "path").AddMembers(List<int>{4, 1}, true);
    const auto nested = [&model](const char* name, const List<int>& subSets) -> Set& {
        Set& set = model.NodeSet(name);
        set.flags |= Set::Nested;
        set.list = subSets;
        return set;
    };

    Set& plain = nested("plain", List<int>{1, 2, 99});
    EXPECT_EQ(4, plain.Size()) << "a sub-set the model lacks is passed over by walks";
    model.FlattenNodeSet("plain");
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Keys(plain.members));
    EXPECT_EQ(0, plain.list.Count());
    EXPECT_EQ(0u, plain.flags & (Set::Nested | Set::Ordered));

    Set& whole = nested("whole", List<int>{0, 2});
    model.FlattenNodeSet("whole");
    EXPECT_TRUE(whole.flags & Set::WholeModel);
    EXPECT_EQ(0, whole.members.Count() + whole.list.Count()) << "the walk stops at the whole-model set";

    Set& ordered = nested("ordered", List<int>{3, 2});
    ordered.members.Set(9, -1);
    model.FlattenNodeSet("ordered");
    EXPECT_TRUE(ordered.flags & Set::Ordered);
    const std::vector<int> members = Listed(ordered.list);
    ASSERT_GE(members.size(), 5u);
    EXPECT_EQ((std::vector<int>{4, 1}), std::vector<int>(members.begin(), members.begin() + 2));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 9}), Keys([&] {
                  Dict<int, int> all;
                  ordered.GetData(all, true);
                  return all;
              }()));
    EXPECT_THROW(model.FlattenElemSet("absent"), LookupError);
}

TEST(SetRemoval, NestedWalksSkipDeletedSubSets)
{
    FemModel model;
    model.AddNodeSet(1, "a").AddMembers(List<int>{1, 2}, false);
    model.AddNodeSet(2, "b").AddMembers(List<int>{3}, false);
    Set& nest = model.AddNodeSet(3, "n");
    nest.flags |= Set::Nested;
    nest.list = List<int>{1, 2};
    model.DeleteNodeSet("a");
    EXPECT_EQ(1, nest.Size());
    EXPECT_FALSE(nest.Contains(1));
    EXPECT_TRUE(nest.Contains(3));
    EXPECT_EQ((std::vector<int>{1, 2}), Listed(nest.SubSetIds()));
    List<int> ids;
    nest.GetData(ids, true);
    EXPECT_EQ((std::vector<int>{3}), Listed(ids));
    EXPECT_EQ(0, model.nodeSets.Get(2).SubSetIds().Count()) << "not nested";
}

TEST(ModelQueries, MaterialQuestions)
{
    struct Case {
        const char* what;
        double secondDensity;   // NaN: no density table
        double secondModulus;
        bool secondUsed;
        bool densities, elastic;
    };
    const double none = std::nan("");
    const Case cases[] = {
        {"equal", 7.8e-9, 2e5, true, false, false},
        {"other density", 2.7e-9, 2e5, true, true, false},
        {"no density table", none, 2e5, true, false, false},
        {"other modulus", 7.8e-9, 7e4, true, false, true},
        {"one material in use", 2.7e-9, 7e4, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FemModel model;
        FemModel::MatProps& steel = model.AddMatProps("steel");
        steel.SetValue(FemModel::MatProps::Density, 0, 7.8e-9, 20);
        steel.SetValue(FemModel::MatProps::ElasticModulus, 0, 2e5, 20);
        steel.SetValue(FemModel::MatProps::MajorPoisson, 0, 0.3, 20);
        FemModel::MatProps& other = model.AddMatProps("other");
        if (!std::isnan(c.secondDensity))
            other.SetValue(FemModel::MatProps::Density, 0, c.secondDensity, 20);
        other.SetValue(FemModel::MatProps::ElasticModulus, 0, c.secondModulus, 20);
        other.SetValue(FemModel::MatProps::MajorPoisson, 0, 0.3, 20);
        other.SetValue(FemModel::MatProps::MinorPoisson, 0, 0.1, 20);
        const int first = model.AddSection(steel.id, 0).id;
        const int second = model.AddSection(other.id, 0).id;
        model.AddElem(1, first, 0, List<int>{1, 2, 3, 4});
        model.AddElem(2, c.secondUsed ? second : first, 0, List<int>{1, 2, 3, 4});
        EXPECT_EQ(c.densities, model.HasMultipleDensities());
        EXPECT_EQ(c.elastic, model.HasMultipleElasticProps()) << "the minor ratio is not looked at beside a major one";
        EXPECT_TRUE(model.AllSectionMaterialsDefined());
        model.AddSection(77, 0);
        EXPECT_FALSE(model.AllSectionMaterialsDefined());
    }
}

TEST(ModelQueries, SetNamesAndReferenceNodes)
{
    FemModel model;
    for (const char* name : {"ALL_NODES", "Front_Nodes_2", "all_void_nodes", "skin", "main_side_1", "fix"})
        model.NodeSet(name);
    model.AddSurface(1, "skin", 2);
    model.AddSurface(2, "outer", 2);
    List<String> names;
    model.UserSetNames(names);
    EXPECT_EQ((std::vector<std::string>{"all_void_nodes", "fix", "outer", "skin"}), Names(names));
    List<String> nodeSetNames;
    nodeSetNames.Append("kept");
    model.NodeSetNames(nodeSetNames);
    EXPECT_EQ(8, nodeSetNames.Count()) << "appended, with the whole-model set";

    model.AddMpc(1, 0).refNodes = List<int>{5, 6};
    FemModel::Group group;
    group.attrs = std::make_unique<FemModel::AttrTable>();
    group.attrs->SetInt("ref_node", 9);
    model.groups.Set(1, group);
    model.groups.Set(2, FemModel::Group());
    Dict<int, int> refNodes;
    refNodes.Set(1, 0);
    model.MpcAndGroupRefNodes(refNodes);
    EXPECT_EQ((std::vector<int>{1, 5, 6, 9}), Keys(refNodes));

    FemModel::SurfPairDef pair;
    pair.firstSurfaces.Append("a");
    pair.secondSurfaces.Append("b");
    List<String> first, second;
    first.Append("old");
    pair.Sides(first, second);
    EXPECT_EQ((std::vector<std::string>{"a"}), Names(first));
    EXPECT_EQ((std::vector<std::string>{"b"}), Names(second));
}

TEST(CondenseIds, RenumbersInTableOrderAndCarriesIdsAlong)
{
    FemModel model;
    for (int id : {10, 20, 30})
        model.AddNode(id, Trivex(id, 0, 0), 0);
    model.AddElem(5, 1, 0, List<int>{10, 30, 20, 10});
    model.AddElem(9, 1, 0, List<int>{30, 20, 10, 30});
    const Dict<int, int> nodeIds = ExpectedIds(model.nodes);
    const Dict<int, int> elemIds = ExpectedIds(model.elems);
    model.AddNodeSet(1, "plain").AddMember(20);
    Set& valued = model.AddNodeSet(2, "pairs");
    valued.AddMember(10, 30);
    valued.AddMember(20, -1);
    model.AddNodeSet(3, "range").AddRange(10, 30, 10);
    Set& nest = model.AddNodeSet(4, "nest");
    nest.flags |= Set::Nested;
    nest.list = List<int>{1, 3};
    nest.members.Set(30, -1);
    model.AddNodeSet(1, "plain").distributions.Append(Dict<int, double>());
    model.nodeSets.Get(1).AddMember(20);
    model.nodeSets.Get(1).distributions[0].Set(20, 2.5);
    model.AddSurfSet(1, "all_crack_faces").AddMember(57, 93);
    const int nodeBc = model.MakeBcName(2, BoundCond::NodeTarget, 30).id;
    const int faceBc = model.MakeBcName(10, BoundCond::FaceTarget, 92).id;

    model.CondenseIds();

    EXPECT_EQ(3, model.lastNodeId);
    EXPECT_EQ(2, model.lastElemId);
    std::vector<int> order = TableOrder(model.nodes);
    std::sort(order.begin(), order.end());
    EXPECT_EQ((std::vector<int>{1, 2, 3}), order);
    for (int old : {10, 20, 30})
        EXPECT_EQ(Trivex(old, 0, 0), model.nodes.Get(nodeIds.Get(old)).position) << old;
    const FemModel::Elem& first = model.elems.Get(elemIds.Get(5));
    EXPECT_EQ(elemIds.Get(5), first.id);
    EXPECT_EQ((std::vector<int>{nodeIds.Get(10), nodeIds.Get(30), nodeIds.Get(20), nodeIds.Get(10)}),
              Listed(first.nodes));

    const Set& plain = model.nodeSets.Get(1);
    EXPECT_EQ((std::vector<int>{nodeIds.Get(20)}), Keys(plain.members));
    EXPECT_EQ((std::vector<int>{nodeIds.Get(20)}), Listed(plain.list));
    EXPECT_EQ(2.5, plain.distributions[0].Get(nodeIds.Get(20)));
    EXPECT_EQ(nodeIds.Get(30), valued.members.Get(nodeIds.Get(10)));
    EXPECT_EQ(-1, valued.members.Get(nodeIds.Get(20)));
    const Set& range = model.nodeSets.Get(3);
    EXPECT_EQ(0u, range.flags & Set::Compressed);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Keys(range.members));
    EXPECT_TRUE(nest.flags & Set::Nested);
    EXPECT_EQ((std::vector<int>{1, 3}), Listed(nest.list)) << "sub-set ids stay";
    EXPECT_EQ((std::vector<int>{nodeIds.Get(30)}), Keys(nest.members));
    const Set& faces = model.surfSets.Get(1);
    const int newCode = 10 * elemIds.Get(5) + 7, mateCode = 10 * elemIds.Get(9) + 3;
    EXPECT_EQ((std::vector<int>{newCode}), Keys(faces.members));
    EXPECT_EQ(mateCode, faces.members.Get(newCode)) << "values stay face codes";
    EXPECT_EQ(nodeIds.Get(30), model.boundConds.Get(nodeBc).targetId);
    EXPECT_EQ(10 * elemIds.Get(9) + 2, model.boundConds.Get(faceBc).targetId);
}

TEST(CondenseIds, GapFreeModelIsUntouchedAndReportsGoToStandardError)
{
    FemModel model;
    for (int id = 1; id <= 3; ++id)
        model.AddNode(id, Trivex(id, 0, 0), 0);
    model.AddElem(1, 1, 0, List<int>{1, 2, 3, 1});
    model.AddElemSet(1, "web").distributions.Append(Dict<int, double>());
    const std::vector<int> before = TableOrder(model.nodes);
    model.CondenseIds();
    EXPECT_EQ(before, TableOrder(model.nodes));

    model.RemoveNode(2);
    model.elems.Get(1).nodes = List<int>{1, 3, 3, 1};
    testing::internal::CaptureStderr();
    model.CondenseIds();
    const std::string reports = testing::internal::GetCapturedStderr();
    EXPECT_EQ(2, model.lastNodeId);
    EXPECT_TRUE(model.nodes.Contains(1) && model.nodes.Contains(2));
    EXPECT_NE(std::string::npos, reports.find("element set distribution not condensed\n"));
    EXPECT_FALSE(model.nodeElemMapValid);
}

namespace {

// A square of four nodes in the plane x = 5, tilted about the y axis by the angle.
FemModel SymmetryModel(double tiltDegrees, std::uint32_t components, int coordSys = 0)
{
    FemModel model;
    const double angle = tiltDegrees * std::acos(-1.0) / 180.0;
    const Trivex corners[] = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, 1}};
    Set& set = model.AddNodeSet(1, "symm");
    int id = 0;
    for (const Trivex& corner : corners) {
        model.AddNode(++id, Trivex(5 + corner.z * std::sin(angle), corner.y, corner.z * std::cos(angle)), coordSys);
        set.AddMember(id);
    }
    model.MakeBcName(2, BoundCond::NodeSetTarget, 1, components, "");
    return model;
}

int PlaneCount(FemModel& model, int* kind = nullptr, Trivex* normal = nullptr)
{
    List<Dict<int, int>> nodes;
    List<int> kinds, setKinds;
    List<Trivex> normals;
    List<String> names;
    model.SymmetryPlanes(nodes, kinds, normals, names, setKinds);
    if (kinds.Count() > 0) {
        if (kind)
            *kind = kinds[0];
        if (normal)
            *normal = normals[0];
        EXPECT_STREQ("symm", names[0].CStr());
        EXPECT_EQ(0, setKinds[0]);
        EXPECT_EQ(4, nodes[0].Count());
    }
    return kinds.Count();
}

} // namespace

TEST(SymmetryPlanes, AcceptedAndRejectedConditions)
{
    struct Case {
        const char* what;
        double tilt;
        std::uint32_t components;
        int planes;
    };
    const Case cases[] = {
        {"flat fixed X", 0.0, BoundCond::X, 1},
        {"tilted 0.5 degrees", 0.5, BoundCond::X, 1},
        {"tilted 2 degrees", 2.0, BoundCond::X, 0},
        {"X and Y fixed", 0.0, BoundCond::X | BoundCond::Y, 0},
        {"Y fixed on an X plane", 0.0, BoundCond::Y, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FemModel model = SymmetryModel(c.tilt, c.components);
        int kind = -1;
        Trivex normal;
        ASSERT_EQ(c.planes, PlaneCount(model, &kind, &normal));
        if (c.planes) {
            EXPECT_EQ(0, kind);
            EXPECT_EQ(Trivex(1, 0, 0), normal);
        }
    }

    FemModel nonZero = SymmetryModel(0, BoundCond::X);
    nonZero.boundConds.Get(1).value = 0.5;
    EXPECT_EQ(0, PlaneCount(nonZero));
    FemModel offPlane = SymmetryModel(0, BoundCond::X);
    offPlane.nodes.Get(4).position.x += 10 * 0.001 * std::sqrt(2.0);
    EXPECT_EQ(0, PlaneCount(offPlane));
    FemModel collinear = SymmetryModel(0, BoundCond::X);
    collinear.nodes.Get(3).position = Trivex(5, 2, 0);
    collinear.nodes.Get(4).position = Trivex(5, 3, 0);
    EXPECT_EQ(0, PlaneCount(collinear));
}

TEST(SymmetryPlanes, LocalSystems)
{
    // Four nodes on the plane y = 0, which holds the global z axis.
    struct Case {
        const char* what;
        std::uint32_t flags, components;
        int planes;
    };
    const Case cases[] = {
        {"cylindrical, circumferential fixed on a meridian plane", 1, BoundCond::Y, 1},
        {"cylindrical, radial fixed", 1, BoundCond::X, 0},
        {"spherical", 2, BoundCond::Y, 0},
        {"Cartesian with its x axis along global y", 0, BoundCond::X, 1},
        {"Cartesian, its z fixed", 0, BoundCond::Z, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FemModel model;
        FemModel::CoordSys& system = model.AddCoordSys("local");
        system.flags = c.flags;
        system.firstVector = c.flags ? Trivex(0, 0, 0) : Trivex(0, 1, 0);
        system.secondVector = c.flags ? Trivex(0, 0, 1) : Trivex(-1, 0, 0);
        Set& set = model.AddNodeSet(1, "symm");
        const Trivex points[] = {{1, 0, 0}, {2, 0, 0}, {1, 0, 1}, {2, 0, 1}};
        int id = 0;
        for (const Trivex& point : points) {
            model.AddNode(++id, point, system.id);
            set.AddMember(id);
        }
        model.MakeBcName(2, BoundCond::NodeSetTarget, 1, c.components, "");
        int kind = -1;
        ASSERT_EQ(c.planes, PlaneCount(model, &kind));
        if (c.planes) {
            EXPECT_EQ(3, kind);
        }
    }
}
