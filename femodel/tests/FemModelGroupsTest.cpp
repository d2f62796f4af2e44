/*
 * Puts whole models through copy, assignment, Clear, const queries and element-class lookup, then
 * through the consistency check and the edits it guards. The group tests treat the counters as one
 * block of ints and the name maps as a list of member pointers, so one loop covers them. The later
 * tests build a small mesh or a few records, change something and read the text of
 * CheckConsistency, where an empty string means nothing to report.
 */
#include "femodel/ElemClass.h"
#include "femodel/FemModel.h"
#include "femodel/tests/MeshFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <type_traits>

using namespace ZTools;

namespace {

// Writes a distinct value into every counter, whatever counters there are.
void FillCounters(FemModelCounters& counters)
{
    // The counters are overwritten as raw bytes, which is defined only for a trivially copyable
    // type. A member that owns storage stops the build here instead of being trampled.
    static_assert(std::is_trivially_copyable_v<FemModelCounters> && sizeof(FemModelCounters) % sizeof(int) == 0,
                  "the counters are ints only");
    int values[sizeof(FemModelCounters) / sizeof(int)];
    // Counter i gets 1000 + 7i, that is 1000, 1007, 1014 and so on. No two are equal, so a skipped
    // or swapped counter shows in the comparison.
    for (int i = 0; i < static_cast<int>(std::size(values)); ++i)
        values[i] = 1000 + 7 * i;
    std::memcpy(&counters, values, sizeof(values));
}

// Callers pass whole models, which bind as their counter part. Comparing bytes is exact because
// the block holds ints only.
bool SameCounters(const FemModelCounters& a, const FemModelCounters& b)
{
    return std::memcmp(&a, &b, sizeof(FemModelCounters)) == 0;
}

using NameMap = Dict<String, int> FemModelNameMaps::*;
// The list is kept by hand: a name map left out of it is not covered by the tests below.
const NameMap kNameMaps[] = {
    &FemModelNameMaps::nodeSetIds, &FemModelNameMaps::elemSetIds,   &FemModelNameMaps::surfSetIds,
    &FemModelNameMaps::surfaceIds, &FemModelNameMaps::coordSysIds,  &FemModelNameMaps::amplitudeIds,
    &FemModelNameMaps::bcIds,      &FemModelNameMaps::matIds,       &FemModelNameMaps::couplingIds,
};

} // namespace

// Copy, assignment and Clear work on whole groups: a counter or name map added
// to a group later is copied and reset without touching those operations.
TEST(FemModelGroups, CopyAndAssignmentCarryEveryCounterAndNameMap)
{
    FemModel model;
    FillCounters(model);
    // Each map gets its own key and value, for example "name2" with 3 in map 2, so a copy that
    // mixed up two maps fails on both.
    for (int i = 0; i < static_cast<int>(std::size(kNameMaps)); ++i)
        (model.*kNameMaps[i]).Set(String::Format("name%d", i), i + 1);

    const FemModel copy(model);
    FemModel assigned;
    assigned = model;
    for (const FemModel* target : std::initializer_list<const FemModel*>{&copy, &assigned}) {
        EXPECT_TRUE(SameCounters(*target, model));
        for (int i = 0; i < static_cast<int>(std::size(kNameMaps)); ++i) {
            SCOPED_TRACE(i);
            const Dict<String, int>& names = target->*kNameMaps[i];
            ASSERT_EQ(names.Count(), 1);
            EXPECT_EQ(names.Get(String::Format("name%d", i)), i + 1);
        }
    }
}

TEST(FemModelGroups, ClearResetsTheGroupsAndKeepsTheDocumentedCounters)
{
    FemModel model;
    FillCounters(model);
    // Read before Clear, since these two counters are expected to survive it with their filled
    // values.
    const int rigidBodies = model.lastRigidBodyId;
    const int couplings = model.lastCouplingId;
    for (NameMap names : kNameMaps)
        (model.*names).Set("x", 1);
    model.Clear();

    // A default block gives the reset values. The surface set counter differs: Clear leaves it at
    // 0, so the next surface set gets the id 1.
    FemModelCounters expected;
    expected.lastSurfSetId = 0;
    expected.lastRigidBodyId = rigidBodies;
    expected.lastCouplingId = couplings;
    EXPECT_TRUE(SameCounters(model, expected));
    for (NameMap names : kNameMaps)
        EXPECT_EQ((model.*names).Count(), 0);
}

// The adjacency queries are read-only: they rebuild the caches of a const
// model themselves.
TEST(FemModelGroups, AdjacencyQueriesWorkOnAConstModel)
{
    FemModel model;
    MeshTest::BrickGrid grid;
    grid.nx = 2;
    grid.Build(model);
    const FemModel& view = model;
    // The map has to start out invalid, or the flag check after the first query would prove
    // nothing.
    ASSERT_FALSE(view.nodeElemMapValid);
    // One brick spans two grid steps, so index 2 along x lies on the face between the two bricks
    // and its node belongs to both.
    const int shared = grid.GridId(2, 0, 0);
    EXPECT_EQ(view.ElemsOfNode(shared).Count(), 2);
    EXPECT_TRUE(view.nodeElemMapValid);
    const List<int> corner{grid.GridId(0, 0, 0), grid.GridId(0, 2, 0)};
    EXPECT_EQ(view.CommonElem(corner), 1);
    EXPECT_FALSE(view.HasLinearTetOnQuadTet());
}

// The element-class lookup speaks in the named codes.
TEST(FemModelGroups, ElemClassOfTakesAndGivesNamedCodes)
{
    // Both outputs start null, so the check below proves that the lookup set the solid class. The
    // returned kind tells which output applies.
    const ElemClass* solid = nullptr;
    const SurfElemClass* surface = nullptr;
    const Fem::ElemKind kind = FemModel::ElemClassOf(Fem::ElemWedge15, solid, surface);
    EXPECT_EQ(kind, Fem::KindSolid);
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->NodeCount(), 15);
    EXPECT_EQ(FemModel::ElemClassOf(Fem::ElemSurfQuad8, solid, surface), Fem::KindSurface);
    EXPECT_EQ(FemModel::ElemClassOf(Fem::ElemNative, solid, surface), Fem::KindNone);
}

// The model checks its own tables: a consistent model reports nothing, and
// each broken table is named.
TEST(FemModelGroups, CheckConsistencyNamesTheBrokenTable)
{
    struct Case {
        const char* name;
        void (*breakIt)(FemModel&);
        const char* reported;
    };
    // The equation rows change the record through the returned reference after it is stored, so
    // the key stays 0 while the id or one of the parallel lists no longer fits.
    const Case cases[] = {
        {"node counter", [](FemModel& m) { m.lastNodeId = 1; }, "node counter 1"},
        {"set name map", [](FemModel& m) { m.nodeSetIds.Set("ghost", 77); }, "\"ghost\" maps to the missing id 77"},
        {"set counter", [](FemModel& m) { m.lastNodeSetId = 0; }, "node set counter 0 is below the id 1"},
        {"stale adjacency", [](FemModel& m) { m.nodeElemMap.Remove(1); }, "nodeElemMap"},
        {"equation key", [](FemModel& m) { m.AddEquation(FemModel::Equation()).id = 3; },
         "equation 0 carries the id 3"},
        {"equation terms", [](FemModel& m) { m.AddEquation(FemModel::Equation()).dofs.Append("UX"); },
         "equation 0: 1 degrees of freedom, 0 coefficients"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        MeshTest::BrickGrid grid;
        grid.nx = 2;
        grid.Build(model);
        // all_nodes takes the id 0 and this set the id 1, which gives the "set counter" row a
        // counter to lower below a used id.
        model.NodeSet("left");
        model.BuildNodeElemMap();
        EXPECT_EQ(model.CheckConsistency(), "");
        c.breakIt(model);
        const std::string report = model.CheckConsistency();
        EXPECT_NE(report.find(c.reported), std::string::npos) << report;
    }
}

// A public edit that finds the tables broken stops the test build at once,
// so a fault shows where it is made, not where it is noticed later.
TEST(FemModelGroupsDeathTest, AnEditStopsOnBrokenTables)
{
    // The threadsafe style runs the test binary anew for the dying statement instead of going on
    // from a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    FemModel model;
    model.nodeSetIds.Set("ghost", 77);
    EXPECT_DEATH(model.AddNode(1, Trivex(), 0), "\"ghost\" maps to the missing id 77");
}

// Faults the edit checks found, each left behind by a public edit.
TEST(FemModelGroups, EditsLeaveTheTablesConsistent)
{
    {
        SCOPED_TRACE("deleting a copied condition drops the name it was made under");
        FemModel source;
        // The name map files the condition under its generated name, DISP_ELEM8_Y. Writing the
        // name field afterwards changes the record only.
        FemModel::BoundCond& original = source.MakeBcName(2, FemModel::BoundCond::ElemTarget, 8,
                                                          FemModel::BoundCond::Y, "");
        original.name = "my_disp";
        FemModel target;
        target.AddBoundCondCopy(original);
        target.DeleteBoundCond("my_disp");
        EXPECT_FALSE(target.bcIds.Contains("DISP_ELEM8_Y"));
        EXPECT_EQ(target.CheckConsistency(), "");
    }
    {
        SCOPED_TRACE("a linear tetrahedron taking shared mid-side nodes is found from them");
        FemModel model = MeshTest::UnitTet();
        model.MakeQuadratic();
        const int midside = model.elems.Get(1).nodes[4];
        model.AddNode(20, Trivex(1, 1, 1), 0);
        model.AddElem(2, 1, FemModel::ElemTet4, List<int>{1, 3, 2, 20});
        // The map is built while element 2 still has four nodes, so the mid-side nodes it gains
        // next must reach the adjacency too.
        model.BuildNodeElemMap();
        model.FillAllSharedMidsideNodes();
        ASSERT_EQ(model.elems.Get(2).type, FemModel::ElemTet10);
        EXPECT_EQ(model.ElemsOfNode(midside).Count(), 2);
        EXPECT_EQ(model.CheckConsistency(), "");
    }
    {
        SCOPED_TRACE("definitions moved to a new mesh raise its counters");
        FemModel source;
        source.AddMatProps(3);
        source.AddSection(2);
        FemModel target;
        source.TransferDefinitionsTo(target);
        // The target had no materials of its own. Without a raised counter the new one could take
        // an id at or below 3 and meet a transferred record.
        EXPECT_GT(target.AddMatProps("steel").id, 3);
        EXPECT_EQ(target.CheckConsistency(), "");
    }
}
