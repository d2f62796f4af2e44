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
    static_assert(std::is_trivially_copyable_v<FemModelCounters> && sizeof(FemModelCounters) % sizeof(int) == 0,
                  "the counters are ints only");
    int values[sizeof(FemModelCounters) / sizeof(int)];
    for (int i = 0; i < static_cast<int>(std::size(values)); ++i)
        values[i] = 1000 + 7 * i;
    std::memcpy(&counters, values, sizeof(values));
}

bool SameCounters(const FemModelCounters& a, const FemModelCounters& b)
{
    return std::memcmp(&a, &b, sizeof(FemModelCounters)) == 0;
}

using NameMap = Dict<String, int> FemModelNameMaps::*;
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
    const int rigidBodies = model.lastRigidBodyId;
    const int couplings = model.lastCouplingId;
    for (NameMap names : kNameMaps)
        (model.*names).Set("x", 1);
    model.Clear();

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
    ASSERT_FALSE(view.nodeElemMapValid);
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
    const Case cases[] = {
        {"node counter", [](FemModel& m) { m.lastNodeId = 1; }, "node counter 1"},
        {"set name map", [](FemModel& m) { m.nodeSetIds.Set("ghost", 77); }, "\"ghost\" maps to the missing id 77"},
        {"renamed set", [](FemModel& m) { m.NodeSet("left").name = "right"; }, "named \"right\""},
        {"stale adjacency", [](FemModel& m) { m.nodeElemMap.Remove(1); }, "nodeElemMap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        MeshTest::BrickGrid grid;
        grid.nx = 2;
        grid.Build(model);
        model.NodeSet("left");
        model.BuildNodeElemMap();
        EXPECT_EQ(model.CheckConsistency(), "");
        c.breakIt(model);
        const std::string report = model.CheckConsistency();
        EXPECT_NE(report.find(c.reported), std::string::npos) << report;
    }
}
