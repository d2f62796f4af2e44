#include "transforms/NodeUse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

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
    const List<const NodeUse*>* group = clusters->FindGroup({0.01, 0, 0}, 0.1);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Count(), 2);
    EXPECT_EQ(clusters->FindGroup({3, 0, 0}, 0.1), nullptr);
}

// Skipping the searches that cannot find a group changes no group: the same
// uses go into the same groups, in the same order, for places on and across
// cell borders, repeated, outside the announced box and not finite.
TEST(NodeUseClusters, ExpectedBoxLeavesTheGroupsAsTheyAre)
{
    const double tolerance = 0.1;
    List<Trivex> places;
    std::uint32_t state = 12345u;
    const auto next = [&state]() {
        state = state * 1103515245u + 12345u;
        return static_cast<double>(state >> 8) / 16777216.0;
    };
    for (int i = 0; i < 400; ++i) {
        const Trivex p(std::floor(8.0 * next()) * 0.2, std::floor(8.0 * next()) * 0.2, next() * 2.0);
        places.Append(p);
        // A neighbour just inside or just outside the grouping distance.
        places.Append(p + Trivex(i % 2 == 0 ? 0.0999 : 0.1001, 0.0, 0.0));
    }
    places.Append({0.4, 0.4, 0.4});
    places.Append({-5.0, 0.4, 9.0}); // outside the announced box
    places.Append({std::nan(""), 0.0, 0.0});
    places.Append({0.4, 0.4, 0.4});
    const auto grouped = [&places, tolerance](bool expect) {
        std::unique_ptr<NodeUseClusters> clusters = NodeUseClusters::Create(nullptr, tolerance);
        if (expect)
            clusters->ExpectWithin({0.0, 0.0, 0.0}, {1.6, 1.6, 2.0});
        // The registry keeps the uses' addresses: they stay put while it lives.
        std::vector<NodeUse> uses;
        uses.reserve(static_cast<std::size_t>(places.Count()));
        for (int i = 0; i < places.Count(); ++i) {
            uses.push_back(Use(i % 97, NodeUse::Point, {}));
            uses.back().pos = places[i];
            clusters->Add(uses.back());
        }
        std::vector<std::vector<int>> nodes;
        for (const List<const NodeUse*>& group : clusters->groups) {
            nodes.emplace_back();
            for (const NodeUse* use : group)
                nodes.back().push_back(use->node);
        }
        return nodes;
    };
    const auto plain = grouped(false);
    EXPECT_LT(plain.size(), static_cast<std::size_t>(places.Count()));
    EXPECT_EQ(grouped(true), plain);
}

// The grouping and the searches as a search tree over the groups' first
// places gives them: groups opened in order, a use joining the nearest group
// nearer than the distance, and of groups at the same distance the one the
// tree's walk meets first.
struct TreeClusters {
    std::unique_ptr<PointSearchTree> tree;
    std::vector<Trivex> firsts;
    std::vector<std::vector<int>> members;

    int Find(const Trivex& p, double x) const
    {
        if (!tree)
            return -1;
        const List<int> ids = tree->FindNear(p - Trivex(x, x, x), p + Trivex(x, x, x));
        int candidate = -1;
        double nearest = 0.0;
        for (int id : ids) {
            const double d = firsts[static_cast<std::size_t>(id)].Distance(p);
            if (candidate < 0 || d < nearest) {
                candidate = id;
                nearest = d;
            }
        }
        return candidate >= 0 && nearest < x ? candidate : -1;
    }
    void Add(int node, const Trivex& p, double tolerance)
    {
        const int g = Find(p, tolerance);
        if (g >= 0) {
            members[static_cast<std::size_t>(g)].push_back(node);
            return;
        }
        const int id = static_cast<int>(firsts.size());
        if (tree) {
            tree->Insert(p, id);
        } else {
            List<Pair<Trivex, int>> first;
            first.Append({p, id});
            tree = PointSearchTree::Create(first);
        }
        firsts.push_back(p);
        members.push_back({node});
    }
};

TEST(NodeUseClusters, GroupsAndFindsAsTheTreeDoes)
{
    struct TreeCase {
        const char* name;
        double tolerance;
        List<Trivex> places;
        List<Trivex> queries;
        double reach; ///< distance of the searches; also 0.5 and 40 times it
    };
    std::uint32_t state = 2024u;
    const auto next = [&state]() {
        state = state * 1103515245u + 12345u;
        return static_cast<double>(state >> 8) / 16777216.0;
    };
    // Places on a lattice of half units, some moved by less than the
    // grouping distance, and queries anywhere in the lattice's box.
    const auto scattered = [&next](int count, double jitter) {
        List<Trivex> places;
        for (int i = 0; i < count; ++i)
            places.Append(Trivex(0.5 * std::floor(8.0 * next()) + jitter * next(),
                                 0.5 * std::floor(8.0 * next()) + jitter * next(), 0.5 * std::floor(4.0 * next())));
        return places;
    };
    List<Trivex> lattice;
    List<Trivex> midpoints;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            lattice.Append(Trivex(0.5 * i, 0.5 * j, 1.0));
            // Exactly halfway between two lattice places.
            midpoints.Append(Trivex(0.5 * i + 0.25, 0.5 * j, 1.0));
        }
    List<Trivex> both = lattice;
    both.AppendAll(midpoints);
    List<Trivex> queries = scattered(200, 0.5);
    const TreeCase cases[] = {
        {"scattered places", 0.1, scattered(300, 0.15), queries, 0.3},
        {"searches halfway between two groups", 0.1, lattice, midpoints, 0.3},
        {"uses halfway between two groups", 0.3, both, midpoints, 0.3},
        {"a place far out", 0.1, List<Trivex>{Trivex(0.0, 0.0, 0.0), Trivex(1e9, 0.0, 0.0), Trivex(0.05, 0.0, 0.0)},
         List<Trivex>{Trivex(0.01, 0.0, 0.0), Trivex(1e9, 0.01, 0.0)}, 0.3},
    };
    for (const TreeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<NodeUseClusters> clusters = NodeUseClusters::Create(nullptr, c.tolerance);
        TreeClusters expected;
        std::vector<NodeUse> uses;
        uses.reserve(static_cast<std::size_t>(c.places.Count()));
        for (int i = 0; i < c.places.Count(); ++i) {
            uses.push_back(Use(i, NodeUse::Point, {}));
            uses.back().pos = c.places[i];
            clusters->Add(uses.back());
            expected.Add(i, c.places[i], c.tolerance);
        }
        ASSERT_EQ(clusters->groups.Count(), static_cast<int>(expected.members.size()));
        for (int g = 0; g < clusters->groups.Count(); ++g) {
            std::vector<int> nodes;
            for (const NodeUse* use : clusters->groups[g])
                nodes.push_back(use->node);
            EXPECT_EQ(nodes, expected.members[static_cast<std::size_t>(g)]) << "group " << g;
        }
        for (const double reach : {c.reach, 0.5 * c.reach, 40.0 * c.reach})
            for (const Trivex& q : c.queries)
                EXPECT_EQ(clusters->Find(q, reach), expected.Find(q, reach))
                    << "at " << q.x << " " << q.y << " " << q.z << " within " << reach;
    }
}

} // namespace
} // namespace ZTools
