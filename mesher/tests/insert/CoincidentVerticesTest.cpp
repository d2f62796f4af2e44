/*
 * Exercises a registry that gives vertices tolerance regions, joins close vertices of different
 * kinds into groups and answers point queries through a tree of boxes. The helpers read the active
 * boxes out of the tree, recompute the query answers by a plain scan of them, and check that
 * vertices, groups and boxes agree. Small hand-built cases pin down single rules with exact
 * numbers; a seeded random sequence then mixes the operations and applies both checks after each
 * step. The scan takes its boxes from the tree itself, so it proves the search right for those
 * boxes, while the consistency check covers which boxes exist and where they lie.
 */
#include "mesher/insert/CoincidentVertices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <vector>

using Msh3D::CoincidentVertices;
using ZTools::List;
using ZTools::Trivex;

namespace {

// Closed axis-aligned box: the helpers below count points on its faces as inside.
struct CvBox {
    Trivex lo;
    Trivex hi;
};

// Keeps the list's own order, for expectations in which that order is part of the result; CvSorted
// is for those in which it is not.
std::vector<int> CvInOrder(const List<int>& ids) { return {ids.begin(), ids.end()}; }

std::vector<int> CvSorted(const List<int>& ids) {
    std::vector<int> sorted(ids.begin(), ids.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

/// The active boxes of the registry's tree, found by walking every node.
std::map<int, CvBox> CvActiveBoxes(const CoincidentVertices& registry) {
    std::map<int, CvBox> boxes;
    // The tree stays null until the first box is added, so an empty registry yields an empty map.
    if (!registry.tree) return boxes;
    std::vector<const ZTools::RangeSearchTree::TreeNode*> stack;
    if (registry.tree->Root() != nullptr) stack.push_back(registry.tree->Root());
    while (!stack.empty()) {
        const auto* node = stack.back();
        stack.pop_back();
        // An inactive node contributes no box, but its children are still visited, since active
        // boxes can lie below it.
        if (node->active) {
            const auto& item = node->record;
            // A non-fatal check, because gtest's ASSERT macros need a function returning void. On
            // a duplicate the later box replaces the earlier one and the walk goes on.
            EXPECT_EQ(boxes.count(item.id), 0u) << "two active boxes for id " << item.id;
            boxes[item.id] = {{item.min[0], item.min[1], item.min[2]}, {item.max[0], item.max[1], item.max[2]}};
        }
        if (node->lower != nullptr) stack.push_back(node->lower);
        if (node->upper != nullptr) stack.push_back(node->upper);
    }
    return boxes;
}

bool CvInBox(const CvBox& box, const Trivex& p) {
    for (int axis = 0; axis < 3; ++axis)
        if (p[axis] < box.lo[axis] || p[axis] > box.hi[axis]) return false;
    return true;
}

// Closed box against closed cube, so touching counts as overlap: a box ending at 1 meets a cube
// centred at 1.5 with half 0.5.
bool CvOverlapsCube(const CvBox& box, const Trivex& centre, double half) {
    for (int axis = 0; axis < 3; ++axis)
        if (box.lo[axis] > centre[axis] + half || centre[axis] - half > box.hi[axis]) return false;
    return true;
}

/// Every vertex names an existing group that lists it; every group lists only
/// vertices naming it, and its id is one of them; the tree holds exactly one
/// box per ungrouped vertex and per group, centred where it should be.
void CvExpectConsistent(const CoincidentVertices& registry) {
    for (auto [id, vertex] : registry.vertices) {
        EXPECT_EQ(vertex.id, id);
        // A negative group marks a vertex that stands alone.
        if (vertex.group < 0) continue;
        const CoincidentVertices::Group* group = registry.groups.Find(vertex.group);
        // Fatal because the pointer is dereferenced next. It leaves only this helper; the calling
        // test carries on.
        ASSERT_NE(group, nullptr) << "vertex " << id << " names missing group " << vertex.group;
        EXPECT_NE(std::find(group->members.begin(), group->members.end(), id), group->members.end())
            << "group " << vertex.group << " does not list vertex " << id;
    }
    for (auto [groupId, group] : registry.groups) {
        // The set catches a member listed twice, and afterwards shows whether the group's id is
        // one of its own members.
        std::set<int> seen;
        for (int member : group.members) {
            EXPECT_TRUE(seen.insert(member).second) << "member " << member << " twice in group " << groupId;
            const CoincidentVertices::Vertex* vertex = registry.vertices.Find(member);
            ASSERT_NE(vertex, nullptr);
            EXPECT_EQ(vertex->group, groupId) << "member " << member;
        }
        EXPECT_TRUE(seen.count(groupId)) << "group " << groupId << " is not one of its members";
    }
    std::map<int, CvBox> boxes = CvActiveBoxes(registry);
    std::set<int> expected;
    for (auto [id, vertex] : registry.vertices)
        if (vertex.group < 0) expected.insert(id);
    for (auto [groupId, group] : registry.groups) {
        expected.insert(groupId);
        auto box = boxes.find(groupId);
        // A missing box is not reported here; the comparison of actual with expected ids below
        // does that.
        if (box == boxes.end()) continue;
        for (int axis = 0; axis < 3; ++axis) {
            // Compared exactly, so the box must follow each change of the group's centre or
            // radius; a stale box fails here.
            EXPECT_EQ(box->second.lo[axis], group.centre[axis] - group.radius) << "group " << groupId;
            EXPECT_EQ(box->second.hi[axis], group.centre[axis] + group.radius) << "group " << groupId;
        }
    }
    std::set<int> actual;
    for (const auto& entry : boxes) actual.insert(entry.first);
    EXPECT_EQ(actual, expected);
    for (auto [id, vertex] : registry.vertices) {
        // For a lone vertex only the middle of the box is checked, not its width: a neighbour of
        // the same kind can make the box narrower than the stored radius. The small slack absorbs
        // rounding in the halved sum.
        if (vertex.group >= 0 || !boxes.count(id)) continue;
        const CvBox& box = boxes[id];
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR((box.lo[axis] + box.hi[axis]) * 0.5, vertex.position[axis], 1e-12) << "vertex " << id;
    }
}

/// The nearest holder by a scan of every box (larger id on ties).
int CvBruteFind(const CoincidentVertices& registry, const std::map<int, CvBox>& boxes, const Trivex& p) {
    int best = -1;
    double bestDistance = 0.0;
    for (const auto& [id, box] : boxes) {
        // A group's box carries the id of its representative, so this finds a vertex for lone
        // boxes and group boxes alike.
        const CoincidentVertices::Vertex* vertex = registry.vertices.Find(id);
        if (vertex == nullptr || !CvInBox(box, p)) continue;
        // Measured from the representative's position, not from the group's centre, although the
        // box lies around the centre. A point must pass both tests.
        const double d = Distance(vertex->position, p);
        // Written as a negated <= so that a NaN distance is rejected too. Radius 0 still holds the
        // vertex's own position; a negative radius holds nothing.
        if (!(d <= vertex->radius)) continue;
        if (best < 0 || d < bestDistance || (d == bestDistance && id > best)) {
            best = id;
            bestDistance = d;
        }
    }
    return best;
}

// Picks holders by the same box and radius test as CvBruteFind, but keeps them all and adds every
// member of each holder's group, even members whose own radius does not reach p. The set removes
// repeats and sorts, to match CvSorted.
std::vector<int> CvBruteWithin(const CoincidentVertices& registry, const std::map<int, CvBox>& boxes, const Trivex& p) {
    std::set<int> within;
    for (const auto& [id, box] : boxes) {
        const CoincidentVertices::Vertex* vertex = registry.vertices.Find(id);
        if (vertex == nullptr || !CvInBox(box, p) || !(Distance(vertex->position, p) <= vertex->radius)) continue;
        for (int member : registry.GroupMembers(id)) within.insert(member);
    }
    return {within.begin(), within.end()};
}

void CvExpectQueriesMatch(const CoincidentVertices& registry, const std::vector<Trivex>& points) {
    // Collected once for all points, since the queries take a const registry and leave the boxes
    // as they are.
    const std::map<int, CvBox> boxes = CvActiveBoxes(registry);
    for (const Trivex& p : points) {
        SCOPED_TRACE(testing::Message() << "at " << p.x << " " << p.y << " " << p.z);
        const int found = registry.FindVertex(p);
        EXPECT_EQ(found, CvBruteFind(registry, boxes, p));
        EXPECT_EQ(registry.FindRecord(p).id, found);
        EXPECT_EQ(CvSorted(registry.VerticesWithin(p)), CvBruteWithin(registry, boxes, p));
    }
}

// The tolerance has to be set before the first AddVertex, which takes it as the radius of the new
// vertex.
CoincidentVertices CvRegistry(double tolerance) {
    CoincidentVertices registry;
    registry.tolerance = tolerance;
    return registry;
}

} // namespace

TEST(CoincidentVertices, EmptyRegistryFindsNothingAndFirstBoxMakesTheTree) {
    CoincidentVertices registry;
    EXPECT_EQ(registry.FindVertex({0, 0, 0}), -1);
    EXPECT_EQ(registry.FindRecord({0, 0, 0}).id, -1);
    EXPECT_EQ(registry.VerticesWithin({0, 0, 0}).Count(), 0);
    EXPECT_EQ(registry.nextId, 1);
    EXPECT_EQ(registry.tree, nullptr);
    registry.tolerance = 0.1;
    registry.AddVertex(4, {1, 2, 3}, 0, 0);
    ASSERT_NE(registry.tree, nullptr);
    // 0.05 from the vertex is within the tolerance of 0.1; the next probe, 0.2 away, is not.
    EXPECT_EQ(registry.FindVertex({1, 2, 3.05}), 4);
    EXPECT_EQ(registry.FindVertex({1, 2, 3.2}), -1);
    EXPECT_EQ(registry.nextId, 5);
}

TEST(CoincidentVertices, UnsetToleranceHoldsNoPoint) {
    CoincidentVertices registry;
    registry.AddVertex(1, {0, 0, 0}, 0, 0);
    // Even distance 0 is a miss here, yet the consistency check still expects a box for the lone
    // vertex.
    EXPECT_EQ(registry.FindVertex({0, 0, 0}), -1);
    CvExpectConsistent(registry);
}

TEST(CoincidentVertices, DifferentKindsJoinOneGroupUnderTheLargerId) {
    CoincidentVertices registry = CvRegistry(0.1);
    registry.AddVertex(9, {0, 0, 0}, 1, 0);
    registry.AddVertex(3, {0.02, 0, 0}, 2, 0);
    registry.AddVertex(12, {0, 0.03, 0}, 3, 0);
    // Vertex 9 lies exactly at the probe, but the answer is the group's representative, the
    // largest member id.
    EXPECT_EQ(registry.FindVertex({0, 0, 0}), 12);
    EXPECT_EQ(CvInOrder(registry.GroupMembers(9)), (std::vector<int> {3, 9, 12}));
    // The first member in ascending id order other than the one asked about: 3 for 12, but 9 for
    // 3.
    EXPECT_EQ(registry.OtherGroupMember(12), 3);
    EXPECT_EQ(registry.OtherGroupMember(3), 9);
    EXPECT_EQ(CvSorted(registry.VerticesWithin({0, 0.03, 0})), (std::vector<int> {3, 9, 12}));
    const CoincidentVertices::Group& group = registry.groups.Get(12);
    // The centre is the mean of the member positions: x = (0 + 0.02 + 0) / 3 and y = (0 + 0.03 +
    // 0) / 3.
    EXPECT_NEAR(group.centre.x, 0.02 / 3, 1e-15);
    EXPECT_NEAR(group.centre.y, 0.01, 1e-15);
    CvExpectConsistent(registry);
}

TEST(CoincidentVertices, SameKindStaysApartWithShrunkenRegions) {
    CoincidentVertices registry = CvRegistry(1.0);
    registry.AddVertex(1, {0, 0, 0}, 5, 0);
    registry.AddVertex(2, {0.5, 0, 0}, 5, 0);
    EXPECT_EQ(registry.vertices.Get(1).group, -1);
    EXPECT_EQ(registry.vertices.Get(2).group, -1);
    // 0.49 times the distance of 0.5, a little under half, so the two regions cannot meet: one
    // ends at 0.245, the other starts at 0.255.
    EXPECT_DOUBLE_EQ(registry.vertices.Get(2).radius, 0.245);
    EXPECT_DOUBLE_EQ(registry.vertices.Get(1).radius, 1.0);  // the default, while its box shrank
    struct Probe { double x; int found; };
    // Probe -0.3 is within vertex 1's radius of 1.0 but outside its shrunken box, so it misses:
    // the box limits the search as well as the radius. On the far side vertex 2 reaches 0.5 +
    // 0.245 = 0.745, which separates 0.74 from 0.76.
    const Probe probes[] = {{-0.24, 1}, {-0.3, -1}, {0.2, 1}, {0.3, 2}, {0.74, 2}, {0.76, -1}};
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.x);
        EXPECT_EQ(registry.FindVertex({probe.x, 0, 0}), probe.found);
    }
    CvExpectConsistent(registry);
}

TEST(CoincidentVertices, SameKindNextToAGroupShrinksTheGroupBox) {
    CoincidentVertices registry = CvRegistry(1.0);
    registry.AddVertex(1, {0, 0, 0}, 1, 0);
    registry.AddVertex(2, {0, 0, 0}, 2, 0);
    registry.AddVertex(3, {0.5, 0, 0}, 2, 0);  // same kind as the representative
    EXPECT_EQ(registry.vertices.Get(3).group, -1);
    EXPECT_DOUBLE_EQ(registry.groups.Get(2).radius, 0.245);
    // 0.3 is past the group's new limit of 0.245 and only 0.2 from vertex 3. With the old radius
    // of 1.0 the group's box would still cover it.
    EXPECT_EQ(registry.FindVertex({0.3, 0, 0}), 3);
    CvExpectConsistent(registry);
}

TEST(CoincidentVertices, ReAddingARegisteredIdOnlyFillsMissingKindAndFlags) {
    struct Case { int kind0, flags0, kind1, flags1, kindAfter, flagsAfter; };
    // Zero counts as missing, for kind and flags separately. A value already present is kept, not
    // merged: flags 32 followed by 16 stay 32, not 48.
    const Case cases[] = {{0, 0, 4, 16, 4, 16}, {3, 0, 4, 16, 3, 16}, {0, 32, 4, 16, 4, 32}, {3, 32, 4, 16, 3, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind0 << " " << c.flags0);
        CoincidentVertices registry = CvRegistry(0.1);
        registry.AddVertex(5, {1, 1, 1}, c.kind0, c.flags0);
        registry.AddVertex(5, {1, 1, 1}, c.kind1, c.flags1);
        // By this third call kind and flags are nonzero in all four cases, so 9 and 1 must change
        // neither.
        registry.AddVertex(5, {7, 7, 7}, 9, 1);  // a registered id elsewhere does not move or regroup
        const CoincidentVertices::Vertex& vertex = registry.vertices.Get(5);
        EXPECT_EQ(vertex.kind, c.kindAfter);
        EXPECT_EQ(vertex.flags, c.flagsAfter);
        EXPECT_EQ(vertex.position, Trivex(1, 1, 1));
        EXPECT_EQ(registry.vertices.Count(), 1);
        CvExpectConsistent(registry);
    }
}

TEST(CoincidentVertices, CallerIdsRaiseNextId) {
    struct Case { int id; int nextAfter; };
    // The counter becomes the larger of its old value and id + 1. Id 6 is the edge, as 6 + 1
    // equals the present 7; id 7 is the first to raise it.
    const Case cases[] = {{100, 101}, {3, 7}, {7, 8}, {6, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CoincidentVertices registry = CvRegistry(0.1);
        registry.nextId = 7;
        registry.AddVertex(c.id, {0, 0, 0}, 0, 0);
        EXPECT_EQ(registry.nextId, c.nextAfter);
    }
}

TEST(CoincidentVertices, FindVertexTakesTheNearestThenTheLargerId) {
    CoincidentVertices registry = CvRegistry(1.0);
    registry.FindOrAddVertex({0, 0, 0}, 2.0);        // id 1
    registry.FindOrAddVertex({5, 0, 0}, 2.0);        // id 2
    // NewVertexAt creates a vertex without looking for one first: this point is already within
    // vertex 1's radius of 2.
    registry.NewVertexAt({1.0, 0, 0}, 2.0);          // id 3, gives id 1 radius 2 again
    registry.NewVertexAt({-1.0, 0, 0}, 2.0);         // id 4
    struct Probe { double x; int found; };
    // At 0.9 vertices 1, 3 and 4 all hold the point, and 3 wins at distance 0.1. At 3.5 vertex 3
    // is 2.5 away and out of reach, which leaves vertex 2 at 1.5.
    const Probe probes[] = {{0.0, 1}, {0.9, 3}, {-0.6, 4}, {3.5, 2}, {3.0, 3} /* 2 and 3 both at 2: the larger id */, {7.5, -1}};
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.x);
        EXPECT_EQ(registry.FindVertex({probe.x, 0, 0}), probe.found);
    }
    CvExpectConsistent(registry);
}

TEST(CoincidentVertices, CreationRadii) {
    struct Case { const char* name; int op; double r; double radius; };
    // op chooses the call: 0 FindOrAddVertex, 1 SnapOrAddVertex, 2 NewVertexAt. Only the first
    // replaces a zero or negative radius by the tolerance; SnapOrAddVertex stores it as given,
    // even -2.0.
    const Case cases[] = {
        {"find-or-add positive", 0, 0.3, 0.3},   {"find-or-add zero", 0, 0.0, 0.1},
        {"find-or-add negative", 0, -2.0, 0.1},  {"snap-or-add zero", 1, 0.0, 0.0},
        {"snap-or-add negative", 1, -2.0, -2.0}, {"new vertex", 2, 0.4, 0.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoincidentVertices registry = CvRegistry(0.1);
        // An unusual start value, so that id 40 shows the new vertex took its id from the counter.
        registry.nextId = 40;
        const CoincidentVertices::Vertex made = c.op == 0   ? registry.FindOrAddVertex({1, 0, 0}, c.r)
                                              : c.op == 1 ? registry.SnapOrAddVertex({1, 0, 0}, c.r, true)
                                                          : registry.NewVertexAt({1, 0, 0}, c.r);
        EXPECT_EQ(made.id, 40);
        EXPECT_EQ(made.radius, c.radius);
        EXPECT_EQ(made.kind, 0);
        EXPECT_EQ(registry.nextId, 41);
        EXPECT_EQ(registry.vertices.Get(40).radius, c.radius);
    }
}

TEST(CoincidentVertices, FindOrAddAndSnapReuseTheVertexFound) {
    CoincidentVertices registry = CvRegistry(0.5);
    registry.AddVertex(1, {0, 0, 0}, 0, 0);
    // A vertex that is found comes back where it was; only SnapOrAddVertex moves it to the
    // requested point.
    EXPECT_EQ(registry.FindOrAddVertex({0.1, 0, 0}, 0.2).id, 1);
    EXPECT_EQ(registry.vertices.Get(1).position, Trivex(0, 0, 0));
    // Within the vertex's tolerance but not nearer than r: a new vertex.
    EXPECT_EQ(registry.SnapOrAddVertex({0.3, 0, 0}, 0.2, true).id, 2);
    EXPECT_EQ(registry.vertices.Get(1).position, Trivex(0, 0, 0));
    // 0.1 from vertex 1 is nearer than r = 0.2, so the vertex is reused and moved.
    const CoincidentVertices::Vertex snapped = registry.SnapOrAddVertex({-0.1, 0, 0}, 0.2, true);
    EXPECT_EQ(snapped.id, 1);
    EXPECT_EQ(snapped.position, Trivex(-0.1, 0, 0));
    // With false, r does not limit the reuse: vertex 1 is 0.4 away, far more than 0.01, but its
    // own tolerance of 0.5 still reaches the point.
    EXPECT_EQ(registry.SnapOrAddVertex({-0.5, 0, 0}, 0.01, false).id, 1);
    EXPECT_EQ(registry.vertices.Get(1).position, Trivex(-0.5, 0, 0));
    // 0.4 from the new position but 0.8 from the previous one, so the hit shows that the box moved
    // with the vertex.
    EXPECT_EQ(registry.FindVertex({-0.9, 0, 0}), 1);
    CvExpectConsistent(registry);
}

TEST(CoincidentVertices, NewVertexInsideAGroupNarrowsTheGroup) {
    CoincidentVertices registry = CvRegistry(0.2);
    registry.AddVertex(1, {0, 0, 0}, 1, 0);
    registry.AddVertex(2, {0.01, 0, 0}, 2, 0);
    const CoincidentVertices::Vertex made = registry.NewVertexAt({0.02, 0, 0}, 0.05);
    EXPECT_EQ(made.id, 3);
    EXPECT_EQ(made.group, -1);
    EXPECT_EQ(registry.groups.Get(2).radius, 0.05);
    EXPECT_EQ(registry.vertices.Get(1).radius, 0.2);  // members keep theirs
    // The group's box, centred at 0.005 with radius 0.05, still covers this point, but vertex 3 at
    // distance 0 beats the representative at 0.01.
    EXPECT_EQ(registry.FindVertex({0.02, 0, 0}), 3);
    // 0.055 from the group's centre, just outside its radius of 0.05, so only vertex 3 is left.
    EXPECT_EQ(registry.FindVertex({0.06, 0, 0}), 3);
    CvExpectConsistent(registry);
}

TEST(CoincidentVertices, FlagQueries) {
    CoincidentVertices registry = CvRegistry(0.1);
    registry.AddVertex(1, {0, 0, 0}, 1, 16);
    registry.AddVertex(2, {0.02, 0, 0}, 2, 32);
    // 48 is 16 + 32, so this member answers to both masks. It also has the largest id and
    // represents the group.
    registry.AddVertex(3, {0.01, 0, 0}, 3, 48);
    registry.AddVertex(10, {5, 0, 0}, 0, 0);
    struct Case { Trivex at; int mask; int found; };
    // The nearest member carrying the mask is returned, not the representative. The misses differ:
    // no member carries 64, vertex 10 has no flags yet, and nothing lies near x = 9.
    const Case cases[] = {
        {{0.02, 0, 0}, 16, 3},  // members 1 and 3 carry 16: 3 is nearer
        {{0.0, 0, 0}, 16, 1},   {{0.0, 0, 0}, 32, 3}, {{0.02, 0, 0}, 32, 2},
        {{0.0, 0, 0}, 64, -1},  {{5, 0, 0}, 16, -1},  {{9, 0, 0}, 16, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << " mask " << c.mask);
        EXPECT_EQ(registry.FindVertexWithFlags(c.at, c.mask), c.found);
    }
    EXPECT_EQ(registry.GroupMemberWithFlags(2, 16), 1);
    EXPECT_EQ(registry.GroupMemberWithFlags(1, 32), 2);
    EXPECT_EQ(registry.GroupMemberWithFlags(10, 16), -1);
    EXPECT_EQ(registry.AddFlags(10, 16)->flags, 16);
    EXPECT_EQ(registry.AddFlags(77, 16), nullptr);
    // The vertex asked about counts as well, so a lone vertex can be its own answer once it has
    // the flag.
    EXPECT_EQ(registry.GroupMemberWithFlags(10, 16), 10);
    EXPECT_EQ(registry.FindVertexWithFlags({5, 0, 0}, 16), 10);
    // An unregistered id yields a list of just itself, whereas OtherGroupMember answers -1.
    EXPECT_EQ(CvInOrder(registry.GroupMembers(77)), (std::vector<int> {77}));
    EXPECT_EQ(registry.OtherGroupMember(10), -1);
    EXPECT_EQ(registry.OtherGroupMember(77), -1);
    // Ordered by distance, not id: 0.001 to vertex 2, 0.011 to vertex 3 and 0.021 to vertex 1.
    EXPECT_EQ(CvInOrder(registry.VerticesWithinByDistance({0.021, 0, 0})), (std::vector<int> {2, 3, 1}));
}

TEST(CoincidentVertices, MovingAGroupCanLeaveKindOneMembersBehind) {
    for (bool keepKindOne : {false, true}) {
        SCOPED_TRACE(keepKindOne);
        CoincidentVertices registry = CvRegistry(0.1);
        registry.AddVertex(1, {0, 0, 0}, 1, 0);
        registry.AddVertex(2, {0, 0, 0}, 2, 0);
        // Naming any member moves the group. With keepKindOne the named vertex is itself of kind
        // 1, so it stays in place while vertex 2 moves.
        registry.MoveVertex(1, {1, 0, 0}, keepKindOne);
        EXPECT_EQ(registry.vertices.Get(1).position, keepKindOne ? Trivex(0, 0, 0) : Trivex(1, 0, 0));
        EXPECT_EQ(registry.vertices.Get(2).position, Trivex(1, 0, 0));
        // The centre becomes the target rather than a new mean, which would be x = 0.5 when vertex
        // 1 stays behind.
        EXPECT_EQ(registry.groups.Get(2).centre, Trivex(1, 0, 0));
        EXPECT_EQ(registry.FindVertex({1, 0, 0}), 2);
        // Also a miss when vertex 1 still sits at the origin: it remains in the group, whose only
        // box is now around x = 1.
        EXPECT_EQ(registry.FindVertex({0, 0, 0}), -1);
        // An unknown id is ignored; the consistency check that follows would show a stray vertex
        // or box.
        registry.MoveVertex(99, {0, 0, 0}, false);
        CvExpectConsistent(registry);
    }
}

TEST(CoincidentVertices, ShrinkingRadiusKeepsOrReleasesTheVertex) {
    CoincidentVertices registry = CvRegistry(0.3);
    registry.AddVertex(1, {0, 0, 0}, 1, 0);
    registry.AddVertex(2, {0.2, 0, 0}, 2, 0);
    registry.SetRadius(1, 0.3, false);  // the present value: nothing
    // The centre is at x = 0.1, and the group's radius is the largest member distance plus that
    // member's radius: 0.1 + 0.3.
    EXPECT_DOUBLE_EQ(registry.groups.Get(2).radius, 0.4);
    registry.SetRadius(1, 0.05, false);
    // Vertex 1 no longer reaches the other at 0.2, but vertex 2 with radius 0.3 still reaches it,
    // so the group holds.
    EXPECT_EQ(registry.vertices.Get(1).group, 2);
    EXPECT_DOUBLE_EQ(registry.groups.Get(2).radius, 0.4);  // member 2 still reaches 0.1 + 0.3
    registry.SetRadius(1, 0.05, true);  // same radius again: nothing, even for the whole group
    EXPECT_EQ(registry.vertices.Get(2).radius, 0.3);
    // The last argument applies the radius to the whole group, so both members get 0.04 and the
    // group's radius falls to 0.1 + 0.04.
    registry.SetRadius(1, 0.04, true);
    EXPECT_DOUBLE_EQ(registry.groups.Get(2).radius, 0.14);
    registry.SetRadius(2, 0.0, true);  // nobody reaches another: vertex 2 leaves
    EXPECT_EQ(registry.vertices.Get(2).group, -1);
    // The group loses the member it was named after and takes the id of the one left. A group of
    // one is allowed and keeps its box.
    EXPECT_EQ(registry.vertices.Get(1).group, 1);
    EXPECT_EQ(CvInOrder(registry.GroupMembers(1)), (std::vector<int> {1}));
    // Its radius is 0 now, but the limit is inclusive, so it still holds its own position.
    EXPECT_EQ(registry.FindVertex({0.2, 0, 0}), 2);
    CvExpectConsistent(registry);
    registry.SetRadius(1, -1.0, false);  // the last member leaves its group
    EXPECT_EQ(registry.groups.Count(), 0);
    EXPECT_EQ(registry.vertices.Get(1).group, -1);
    CvExpectConsistent(registry);
}

TEST(CoincidentVertices, DissolvingAGroupGivesEveryMemberItsOwnBox) {
    CoincidentVertices registry = CvRegistry(0.1);
    registry.AddVertex(1, {0, 0, 0}, 1, 0);
    registry.AddVertex(2, {0.05, 0, 0}, 2, 0);
    registry.AddVertex(3, {3, 0, 0}, 2, 0);
    // Vertex 3 belongs to no group, so nothing is dissolved although 1, also listed, does have
    // one.
    registry.DissolveGroup(List<int> {3, 1}, 0.02);  // only the first listed id counts
    EXPECT_EQ(registry.groups.Count(), 1);
    registry.DissolveGroup(List<int>(), 0.02);
    registry.DissolveGroup(List<int> {1}, 0.02);
    EXPECT_EQ(registry.groups.Count(), 0);
    EXPECT_EQ(registry.vertices.Get(1).radius, 0.02);
    // Each member now has its own radius of 0.02. The last probe, 0.025, lies midway between 0 and
    // 0.05 and is out of reach of both.
    EXPECT_EQ(registry.FindVertex({0.01, 0, 0}), 1);
    EXPECT_EQ(registry.FindVertex({0.04, 0, 0}), 2);
    EXPECT_EQ(registry.FindVertex({0.025, 0, 0}), -1);
    CvExpectConsistent(registry);
}

TEST(CoincidentVertices, GrowingRadiusJoinsWholeGroups) {
    // members lists the whole group of the grown vertex afterwards, in ascending order to match
    // CvSorted.
    struct Case { const char* name; int grow; double r; std::vector<int> members; };
    // 1 (kind 1) and 2 (kind 2) form group 2 at the origin, 4 and 5 group 5 at x = 3;
    // 3 stands alone at x = 1, 6 at x = 2.1, 7 at y = 0.8.
    const Case cases[] = {
        {"a lone vertex reaches a group through its representative", 3, 1.05, {1, 2, 3}},
        {"a lone vertex reaches a group and a vertex", 6, 1.2, {3, 4, 5, 6}},
        {"a member reaches lone vertices: its whole group follows", 1, 1.05, {1, 2, 3, 7}},
        {"a member reaches nothing new", 1, 0.5, {1, 2}},
        {"a non-representative reaches the other group", 4, 3.05, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoincidentVertices registry = CvRegistry(0.1);
        registry.AddVertex(1, {0, 0, 0}, 1, 0);
        registry.AddVertex(2, {0, 0, 0}, 2, 0);
        registry.AddVertex(3, {1, 0, 0}, 1, 0);
        registry.AddVertex(4, {3, 0, 0}, 1, 0);
        registry.AddVertex(5, {3, 0, 0}, 2, 0);
        registry.AddVertex(6, {2.1, 0, 0}, 1, 0);
        registry.AddVertex(7, {0, 0.8, 0}, 1, 0);
        // Growth joins by distance whatever the kind: 1, 3 and 7 are all of kind 1, yet they end
        // up together. Growing 4 to 3.05 takes in the group at distance 3 but not vertex 7, at
        // sqrt(9 + 0.64), about 3.10.
        registry.SetRadius(c.grow, c.r, false);
        CvExpectConsistent(registry);
        EXPECT_EQ(CvSorted(registry.GroupMembers(c.grow)), c.members);
        EXPECT_EQ(registry.vertices.Get(c.grow).radius, c.r);
    }
}

// Adds, creations, moves, radius changes and dissolutions in a seeded random
// order; after every step the tree's answers equal a scan of its boxes, groups
// and members agree, and a growing radius has joined every holder in reach.
TEST(CoincidentVertices, RandomSequenceMatchesBruteForce) {
    // A seed repeats its sequence with the same standard library; the C++ standard does not fix
    // the algorithms of the distributions, so step numbers can differ elsewhere.
    for (unsigned seed : {1u, 17u, 2024u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        auto uniform = [&random](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
        // Gives 0 to n - 1, so n must be at least 1; anyId checks for an empty list before calling
        // it.
        auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        std::vector<Trivex> clusters;
        for (int i = 0; i < 6; ++i) clusters.push_back({uniform(0, 2), uniform(0, 2), uniform(0, 2)});
        // Offsets of up to 0.08 around six centres are comparable to the tolerance of 0.06, so
        // points often fall close enough to join, shrink or compete.
        auto near = [&]() {
            Trivex p = clusters[pick(6)];
            p += Trivex(uniform(-0.08, 0.08), uniform(-0.08, 0.08), uniform(-0.08, 0.08));
            return p;
        };
        CoincidentVertices registry = CvRegistry(0.06);
        std::vector<int> ids;
        // While nothing has been added this gives 1, an id not yet registered, so the operations
        // meet unknown ids too.
        auto anyId = [&]() { return ids.empty() ? 1 : ids[pick(static_cast<int>(ids.size()))]; };
        int callerId = 500;
        for (int step = 0; step < 350; ++step) {
            const int op = pick(9);
            SCOPED_TRACE(testing::Message() << "step " << step << " op " << op);
            switch (op) {
            case 0:
            case 1: {
                // One add in four repeats a listed id. A fresh callerId can be taken as well:
                // adding 500 raises nextId to 501, and a created vertex may get 501 before
                // callerId arrives there.
                const int id = pick(4) == 0 ? anyId() : callerId++;
                const CoincidentVertices::Vertex* known = registry.vertices.Find(id);
                registry.AddVertex(id, known ? known->position : near(), pick(3), pick(3) * 16);
                ids.push_back(id);
                break;
            }
            case 2: ids.push_back(registry.NewVertexAt(near(), uniform(0.0, 0.1)).id); break;
            // The range goes below zero, to reach the fallback to the tolerance; the next case
            // stores such radii unchanged.
            case 3: ids.push_back(registry.FindOrAddVertex(near(), uniform(-0.05, 0.1)).id); break;
            case 4: ids.push_back(registry.SnapOrAddVertex(near(), uniform(-0.02, 0.1), pick(2) == 0).id); break;
            case 5: registry.MoveVertex(anyId(), near(), pick(2) == 0); break;
            case 6:
            case 7: {
                const int id = anyId();
                const double r = uniform(-0.05, 0.25);
                const CoincidentVertices::Vertex* vertex = registry.vertices.Find(id);
                // Has to be gathered before SetRadius, which changes the very boxes and groups
                // that decide who is in reach. It stays empty for an unknown id or a radius that
                // does not grow, and then no join is demanded.
                std::set<int> reached;
                if (vertex != nullptr && r > vertex->radius)
                    for (const auto& [boxId, box] : CvActiveBoxes(registry)) {
                        const CoincidentVertices::Vertex* holder = registry.vertices.Find(boxId);
                        // A holder has to pass both tests: its box meets the cube of half-width r
                        // around the vertex, and its position is strictly nearer than r. One at
                        // exactly r is not required to join.
                        if (boxId != id && holder != nullptr && CvOverlapsCube(box, vertex->position, r) &&
                            Distance(holder->position, vertex->position) < r)
                            for (int member : registry.GroupMembers(boxId)) reached.insert(member);
                    }
                registry.SetRadius(id, r, pick(2) == 0);
                // Looks the vertices up again by id, as joining may have changed their groups. All
                // reached members must now share the grown vertex's group, not merely belong to
                // some group.
                for (int member : reached) {
                    EXPECT_GE(registry.vertices.Get(id).group, 0);
                    EXPECT_EQ(registry.vertices.Get(member).group, registry.vertices.Get(id).group) << member;
                }
                break;
            }
            case 8: registry.DissolveGroup({anyId()}, uniform(0.0, 0.08)); break;
            }
            CvExpectConsistent(registry);
            std::vector<Trivex> probes;
            for (int i = 0; i < 12; ++i) probes.push_back(near());
            // Registered positions add exact hits at distance 0, which random points would hardly
            // ever give.
            for (int i = 0; i < 6 && !ids.empty(); ++i)
                if (const auto* vertex = registry.vertices.Find(anyId())) probes.push_back(vertex->position);
            CvExpectQueriesMatch(registry, probes);
            // Stops at the first bad step, non-fatal failures included, because later steps would
            // only repeat its effects. The remaining seeds are skipped too.
            if (HasFailure()) return;
        }
        // Guards against a run that passes without a group left at its end.
        EXPECT_GT(registry.groups.Count(), 0);
    }
}
