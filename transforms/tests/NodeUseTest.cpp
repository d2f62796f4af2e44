#include "transforms/NodeUse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ZTools {
namespace {

constexpr double kDegree = 3.141592653589793 / 180.0;

// A unit vector in the xy plane at the angle (degrees) from x.
Trivex InPlane(double degrees)
{
    return {std::cos(degrees * kDegree), std::sin(degrees * kDegree), 0.0};
}

NodeUse Use(int node, int kind, const Trivex& dir1, const Trivex& dir2 = NodeUse::NoDirection)
{
    NodeUse use;
    use.node = node;
    use.kind = kind;
    use.dir1 = dir1;
    use.dir2 = dir2;
    return use;
}

TEST(NodeUseMatches, KindsAndDirections)
{
    struct MatchCase {
        const char* name;
        NodeUse a;
        NodeUse b;
        bool match;
    };
    const Trivex x = InPlane(0.0);
    const Trivex y = InPlane(90.0);
    const MatchCase cases[] = {
        {"faces 29 degrees apart", Use(1, NodeUse::Face, x), Use(1, NodeUse::Face, InPlane(29.0)), true},
        {"faces 31 degrees apart", Use(1, NodeUse::Face, x), Use(1, NodeUse::Face, InPlane(31.0)), false},
        {"edges 2 degrees apart", Use(1, NodeUse::Edge, x), Use(1, NodeUse::Edge, InPlane(2.0)), true},
        {"edges 3 degrees apart", Use(1, NodeUse::Edge, x), Use(1, NodeUse::Edge, InPlane(3.0)), false},
        {"edge pairs straight", Use(1, NodeUse::Edge, x, y), Use(1, NodeUse::Edge, x, y), true},
        {"edge pairs crossed", Use(1, NodeUse::Edge, x, y), Use(1, NodeUse::Edge, y, x), true},
        {"one edge without a second direction", Use(1, NodeUse::Edge, x), Use(1, NodeUse::Edge, x, y), false},
        {"point uses of one node", Use(1, NodeUse::Point, x), Use(1, NodeUse::Point, y), true},
        {"point and extra node", Use(1, NodeUse::Point, x), Use(1, NodeUse::ExtraNode, x), false},
        {"other node", Use(1, NodeUse::Point, x), Use(2, NodeUse::Point, x), false},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NodeUse::Matches(c.a, c.b), c.match);
        EXPECT_EQ(NodeUse::Matches(c.b, c.a), c.match);
    }
}

TEST(NodeUseMatches, TableKeysCompareByMatching)
{
    Dict<NodeUse, int> table;
    EXPECT_TRUE(table.Set(Use(4, NodeUse::Face, InPlane(0.0)), 1));
    // Within 30 degrees the same key: its value is replaced.
    EXPECT_FALSE(table.Set(Use(4, NodeUse::Face, InPlane(20.0)), 2));
    EXPECT_TRUE(table.Set(Use(4, NodeUse::Face, InPlane(90.0)), 3));
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table.Get(Use(4, NodeUse::Face, InPlane(10.0))), 2);
}

TEST(NodeUseClusters, GroupsByPosition)
{
    std::unique_ptr<NodeUseClusters> clusters = NodeUseClusters::Create(nullptr, 0.1);
    EXPECT_EQ(clusters->Find({0, 0, 0}, 1.0), -1);
    NodeUse a = Use(1, NodeUse::Point, {});
    a.pos = {0, 0, 0};
    NodeUse face = Use(1, NodeUse::Face, InPlane(0.0));
    face.pos = {0.05, 0, 0};
    NodeUse again = a;
    NodeUse far = Use(2, NodeUse::Point, {});
    far.pos = {1, 0, 0};
    clusters->Add(a);
    clusters->Add(face);  // 0.05 from the first group's use: joins it
    clusters->Add(again); // matches a use of the group: not added twice
    clusters->Add(far);
    ASSERT_EQ(clusters->groups.Count(), 2);
    EXPECT_EQ(clusters->groups[0].Count(), 2);
    EXPECT_EQ(clusters->groups[1].Count(), 1);

    EXPECT_EQ(clusters->Find({0.9, 0, 0}, 0.2), 1);
    EXPECT_EQ(clusters->Find({0.5, 0, 0}, 0.2), -1);
    // The nearer of two groups in the box wins.
    EXPECT_EQ(clusters->Find({0.6, 0, 0}, 1.0), 1);
    // A group exactly at distance x is not found.
    EXPECT_EQ(clusters->Find({0.25, 0, 0}, 0.25), -1);
    const List<NodeUse>* group = clusters->FindGroup({0.01, 0, 0}, 0.1);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Count(), 2);
    EXPECT_EQ(clusters->FindGroup({3, 0, 0}, 0.1), nullptr);
}

} // namespace
} // namespace ZTools
