/*
 * Keeps a registry of vertices that can be looked up by position, in which vertices at nearly the
 * same place may be tied into a group. A search tree of boxes gives the candidates and the stored
 * records decide. An ungrouped vertex has a box under its own id; a grouped one has none, and its
 * group has a single box under the group id. That id is the highest member id, so an id coming out
 * of the tree also names a vertex, the group's representative. Code that changes a position,
 * radius or membership must replace the matching box too.
 */
#include "mesher/insert/CoincidentVertices.h"

#include "base/Assert.h"
#include "base/IdRoom.h"
#include "base/Pair.h"

#include <algorithm>

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;

namespace {

// One common bit is enough: mask 48 accepts flags 16 as well as flags 32.
bool SharesBit(int flags, int mask) { return (flags & mask) != 0; }

bool Holds(const List<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

} // namespace

int CoincidentVertices::NextId() { return ZTools::TakeNextId(nextId, "node"); }

void CoincidentVertices::AddBox(int id, const Trivex& centre, double halfWidth) {
    ZTools::RangeSearchTree::AABB box {};
    for (int axis = 0; axis < 3; ++axis) {
        box.min[axis] = centre[axis] - halfWidth;
        box.max[axis] = centre[axis] + halfWidth;
    }
    box.id = id;
    // The tree is built from its first box, so until then it is null and the queries return early.
    if (!tree) {
        List<ZTools::RangeSearchTree::AABB> first;
        first.Append(box);
        tree = ZTools::RangeSearchTree::Create(first);
        return;
    }
    tree->Insert(box);
}

void CoincidentVertices::RemoveBox(int id) {
    // Does nothing when there is no tree or no box with this id, so callers need not check first.
    if (tree) tree->RemoveIfPresent(id);
}

// Writes the record only, ungrouped and without a box; the caller must add a box or put the vertex
// in a group, or position lookups will not find it.
CoincidentVertices::Vertex& CoincidentVertices::StoreNew(int id, const Trivex& position, double radius, int kind,
                                                         int flags) {
    Vertex vertex;
    vertex.id = id;
    vertex.position = position;
    vertex.radius = radius;
    vertex.kind = static_cast<std::int16_t>(kind);
    vertex.flags = static_cast<std::int16_t>(flags);
    vertex.group = -1;
    vertices.Set(id, vertex);
    // Keeps nextId above every stored id, including ids chosen by the caller: storing 50 while
    // nextId is 20 moves it to 51.
    if (id >= nextId) nextId = id + 1;
    return vertices.Get(id);
}

CoincidentVertices::Vertex CoincidentVertices::CreateWithBox(const Trivex& position, double radius) {
    const Vertex& vertex = StoreNew(NextId(), position, radius, 0, 0);
    AddVertexBox(vertex);
    return vertex;
}

// ---- queries ----

int CoincidentVertices::FindVertex(const Trivex& position) const {
    if (!tree) return -1;
    int best = -1;
    double bestDistance = 0.0;
    // The tree works with cubes, so its hits are only candidates. With radius 1, a point offset by
    // (0.9, 0.9, 0) lies in the cube but about 1.27 away, and is rejected. For a group box, the
    // representative's own position and radius are tested.
    for (int id : tree->Query(position)) {
        const Vertex* vertex = vertices.Find(id);
        if (vertex == nullptr) continue;
        const double d = Distance(vertex->position, position);
        if (!(d <= vertex->radius)) continue;
        // The nearest vertex wins, and at equal distance the higher id, so the answer does not
        // depend on the order in which the tree reports its hits.
        if (best < 0 || d < bestDistance || (d == bestDistance && id > best)) {
            best = id;
            bestDistance = d;
        }
    }
    return best;
}

CoincidentVertices::Vertex CoincidentVertices::FindRecord(const Trivex& position) const {
    const int found = FindVertex(position);
    // No match gives a default Vertex; otherwise the caller gets a copy, and changing it leaves
    // the registry as it was.
    if (found < 0) return Vertex {};
    return vertices.Get(found);
}

List<int> CoincidentVertices::VerticesWithin(const Trivex& position) const {
    List<int> within;
    if (!tree) return within;
    for (int id : tree->Query(position)) {
        const Vertex* vertex = vertices.Find(id);
        if (vertex == nullptr || !(Distance(vertex->position, position) <= vertex->radius)) continue;
        const Group* group = vertex->group < 0 ? nullptr : groups.Find(vertex->group);
        if (group == nullptr) {
            within.AppendUnique(id);
            continue;
        }
        // One hit brings in the whole group, so the result can hold members whose own radius does
        // not reach the position.
        for (int member : group->members) within.AppendUnique(member);
    }
    return within;
}

List<int> CoincidentVertices::VerticesWithinByDistance(const Trivex& position) const {
    List<int> within = VerticesWithin(position);
    if (within.Count() < 2) return within;
    List<ZTools::Pair<double, int>> byDistance;
    for (int id : within) byDistance.Append({Distance(vertices.Get(id).position, position), id});
    byDistance.Sort([](const ZTools::Pair<double, int>& a, const ZTools::Pair<double, int>& b) {
        return a.first < b.first ? -1 : (a.first > b.first ? 1 : 0);
    });
    within.Clear();
    for (const auto& entry : byDistance) within.Append(entry.second);
    return within;
}

int CoincidentVertices::FindVertexWithFlags(const Trivex& position, int mask) const {
    List<int> candidates;
    for (int id : VerticesWithin(position)) {
        const Vertex& vertex = vertices.Get(id);
        const Group* group = vertex.group < 0 ? nullptr : groups.Find(vertex.group);
        if (group == nullptr) {
            // An ungrouped match ends the search at once, even if a group member seen earlier is
            // nearer. Distance is compared only among group members, where the first of equals is
            // kept.
            if (SharesBit(vertex.flags, mask)) return id;
            continue;
        }
        for (int member : group->members)
            if (SharesBit(vertices.Get(member).flags, mask)) candidates.Append(member);
    }
    int best = -1;
    double bestDistance = 0.0;
    for (int id : candidates) {
        const double d = Distance(vertices.Get(id).position, position);
        if (best < 0 || d < bestDistance) {
            best = id;
            bestDistance = d;
        }
    }
    return best;
}

List<int> CoincidentVertices::GroupMembers(int id) const {
    const Vertex* vertex = vertices.Find(id);
    const Group* group = (vertex == nullptr || vertex->group < 0) ? nullptr : groups.Find(vertex->group);
    if (group != nullptr) return group->members;
    // An ungrouped id, and even an unregistered one, comes back as a list of itself, so the result
    // is not empty for a vertex without a group.
    List<int> alone;
    alone.Append(id);
    return alone;
}

int CoincidentVertices::OtherGroupMember(int id) const {
    const Vertex* vertex = vertices.Find(id);
    const Group* group = (vertex == nullptr || vertex->group < 0) ? nullptr : groups.Find(vertex->group);
    if (group == nullptr) return -1;
    for (int member : group->members)
        if (member != id) return member;
    return -1;
}

int CoincidentVertices::GroupMemberWithFlags(int id, int mask) const {
    const Vertex* vertex = vertices.Find(id);
    if (vertex == nullptr) return -1;
    const Group* group = vertex->group < 0 ? nullptr : groups.Find(vertex->group);
    // Without a group the vertex can only answer for itself. In a group the first match in member
    // order is returned, which may be the id passed in.
    if (group == nullptr) return SharesBit(vertex->flags, mask) ? id : -1;
    for (int member : group->members)
        if (SharesBit(vertices.Get(member).flags, mask)) return member;
    return -1;
}

// ---- changes ----

CoincidentVertices::Vertex* CoincidentVertices::AddFlags(int id, int bits) {
    Vertex* vertex = vertices.Find(id);
    // Bits are only added, and an unknown id gives null without being registered.
    if (vertex != nullptr) vertex->flags = static_cast<std::int16_t>(vertex->flags | bits);
    return vertex;
}

void CoincidentVertices::AddVertex(int id, const Trivex& position, int kind, int flags) {
    // A registered id keeps its place: only a missing kind and missing flags are filled in.
    if (Vertex* known = vertices.Find(id)) {
        if (known->kind == 0) known->kind = static_cast<std::int16_t>(kind);
        if (known->flags == 0) known->flags = static_cast<std::int16_t>(flags);
        return;
    }
    // What already lies at the position decides the outcome. Nothing there: the vertex gets its
    // own box with the default tolerance. A vertex of another kind: the two are grouped. One of
    // the same kind: they stay separate with reduced boxes.
    const int found = FindVertex(position);
    if (found < 0) {
        AddVertexBox(StoreNew(id, position, tolerance, kind, flags));
        return;
    }
    Vertex& other = vertices.Get(found);
    if (other.kind != kind) {
        List<int> ids;
        if (other.group < 0) {
            ids.Append(id);
            ids.Append(found);
        } else {
            ids = groups.Get(other.group).members;
            ids.Append(id);
        }
        // Stored before grouping because MakeGroup drops ids that have no record. The id list is
        // complete by now, so the other record is no longer needed once the table grows.
        StoreNew(id, position, tolerance, kind, flags);
        MakeGroup(ids);
        return;
    }
    // Same kind: both stay apart, each holding less than half the gap.
    const double halfWidth = 0.49 * Distance(other.position, position);
    // An id from FindVertex is the id of the box that was hit, so this removes the right box for a
    // grouped vertex as well.
    RemoveBox(found);
    if (other.group < 0) {
        AddBox(found, other.position, halfWidth);
    } else {
        Group& group = groups.Get(other.group);
        group.radius = halfWidth;
        AddGroupBox(other.group, group);
    }
    other.radius = tolerance;
    AddVertexBox(StoreNew(id, position, halfWidth, kind, flags));
}

// Always makes a new vertex, even where one is found. The one found, or its group, first has its
// radius set to r and its box replaced.
CoincidentVertices::Vertex CoincidentVertices::NewVertexAt(const Trivex& position, double r) {
    const int found = FindVertex(position);
    if (found >= 0) {
        Vertex& vertex = vertices.Get(found);
        RemoveBox(found);
        if (vertex.group < 0) {
            vertex.radius = r;
            AddVertexBox(vertex);
        } else {
            Group& group = groups.Get(vertex.group);
            group.radius = r;
            AddGroupBox(vertex.group, group);
        }
    }
    return CreateWithBox(position, r);
}

CoincidentVertices::Vertex CoincidentVertices::FindOrAddVertex(const Trivex& position, double r) {
    const int found = FindVertex(position);
    if (found >= 0) return vertices.Get(found);
    // The radius matters only when a vertex is created; zero or a negative value selects the
    // default tolerance.
    return CreateWithBox(position, r > 0.0 ? r : tolerance);
}

CoincidentVertices::Vertex CoincidentVertices::SnapOrAddVertex(const Trivex& position, double r,
                                                               bool withinRadiusOnly) {
    const int found = FindVertex(position);
    // A vertex that is found is moved to the position, together with its group, rather than
    // returned where it stood. With withinRadiusOnly it must also be nearer than r, otherwise a
    // new vertex is made beside it.
    if (found >= 0 && (!withinRadiusOnly || Distance(vertices.Get(found).position, position) < r)) {
        MoveVertex(found, position, false);
        return vertices.Get(found);
    }
    return CreateWithBox(position, r);
}

void CoincidentVertices::MoveVertex(int id, const Trivex& position, bool keepKindOne) {
    Vertex* vertex = vertices.Find(id);
    if (vertex == nullptr) return;
    if (vertex->group < 0) {
        if (vertex->position == position) return;
        // The old box goes before the new one is added under the same id, otherwise the tree would
        // go on finding the vertex at its former place.
        RemoveBox(id);
        vertex->position = position;
        AddVertexBox(*vertex);
        return;
    }
    const int groupId = vertex->group;
    Group& group = groups.Get(groupId);
    for (int member : group.members) {
        Vertex& memberVertex = vertices.Get(member);
        if (keepKindOne && memberVertex.kind == 1) continue;
        memberVertex.position = position;
    }
    // Members are written before this test, since they may stand off the centre even when the
    // centre is already right; only the box can be left alone.
    if (group.centre == position) return;
    RemoveBox(groupId);
    group.centre = position;
    AddGroupBox(groupId, group);
}

// Unknown ids and duplicates are dropped, and an empty list changes nothing. Any group a listed
// vertex belongs to is broken up first.
void CoincidentVertices::MakeGroup(const List<int>& ids) {
    List<int> members;
    for (int id : ids)
        if (vertices.Contains(id)) members.AppendUnique(id);
    if (members.Count() == 0) return;

    int groupId = -1;
    Trivex centre;
    for (int id : members) {
        groupId = std::max(groupId, id);
        centre += vertices.Get(id).position;
    }
    centre /= static_cast<double>(members.Count());
    double radius = -1.0;
    for (int id : members) {
        const Vertex& vertex = vertices.Get(id);
        // The group's radius reaches around each member's own sphere. Members at x = 0 and x = 2
        // with radii 0.5 and 1 have centre 1 and give max(1.5, 2) = 2.
        radius = std::max(radius, Distance(centre, vertex.position) + vertex.radius);
    }

    for (int id : members) {
        Vertex& vertex = vertices.Get(id);
        if (vertex.group < 0) {
            RemoveBox(id);
        } else if (const Group* old = groups.Find(vertex.group)) {
            // Members of the old group that are not joining keep a box of their own,
            // so that no vertex names a group that no longer exists.
            const int oldId = vertex.group;
            // A copy, because the group that owns the list is removed before the loop runs. Later
            // members of the same old group find it gone and simply take the new id.
            const List<int> oldMembers = old->members;
            RemoveBox(oldId);
            groups.Remove(oldId);
            for (int oldMember : oldMembers) {
                Vertex& left = vertices.Get(oldMember);
                if (Holds(members, oldMember) || left.group != oldId) continue;
                left.group = -1;
                AddVertexBox(left);
            }
        }
        vertex.group = groupId;
    }

    Group group;
    group.centre = centre;
    group.radius = radius;
    group.members = members;
    groups.Set(groupId, group);
    AddGroupBox(groupId, groups.Get(groupId));
}

void CoincidentVertices::SetRadius(int id, double r, bool wholeGroup) {
    Vertex* vertex = vertices.Find(id);
    if (vertex == nullptr || r == vertex->radius) return;
    const double old = vertex->radius;
    // Stored before branching, as the box and group code reads the radius from the record. Growing
    // may pull in neighbours, while shrinking a grouped vertex concerns the group's box and not
    // one of its own.
    vertex->radius = r;
    if (r > old) {
        GrowRadius(*vertex, r);
        return;
    }
    if (vertex->group >= 0) {
        ShrinkGroupedRadius(*vertex, r, wholeGroup);
        return;
    }
    RemoveBox(id);
    AddVertexBox(*vertex);
}

void CoincidentVertices::AppendWholeGroup(int id, int skip, List<int>& list) const {
    const Vertex& vertex = vertices.Get(id);
    const Group* group = vertex.group < 0 ? nullptr : groups.Find(vertex.group);
    if (group == nullptr) {
        if (id != skip) list.AppendUnique(id);
        return;
    }
    for (int member : group->members)
        if (member != skip) list.AppendUnique(member);
}

void CoincidentVertices::GrowRadius(Vertex& vertex, double r) {
    // Every box that can hold a vertex nearer than r overlaps the cube of half-width r.
    List<int> joining;
    if (tree) {
        ZTools::RangeSearchTree::AABB reach {};
        for (int axis = 0; axis < 3; ++axis) {
            reach.min[axis] = vertex.position[axis] - r;
            reach.max[axis] = vertex.position[axis] + r;
        }
        for (int id : tree->QueryBox(reach)) {
            const Vertex* other = vertices.Find(id);
            if (id == vertex.id || other == nullptr) continue;
            // A group reached through its representative joins whole.
            if (Distance(other->position, vertex.position) < r) AppendWholeGroup(id, vertex.id, joining);
        }
    }
    // With nobody new in reach the grouping stays as it is. A group's box grows only if this
    // member now sticks out: at 0.5 from the centre with r = 2 it needs 2.5, so a group radius of
    // 2 is raised and one of 3 is kept.
    if (joining.Count() == 0) {
        if (vertex.group < 0) {
            RemoveBox(vertex.id);
            AddVertexBox(vertex);
            return;
        }
        Group& group = groups.Get(vertex.group);
        const double reachOfMember = Distance(group.centre, vertex.position) + r;
        if (!(reachOfMember > group.radius)) return;
        RemoveBox(vertex.group);
        group.radius = reachOfMember;
        AddGroupBox(vertex.group, group);
        return;
    }
    // The vertex brings its present group along, so a merge does not leave its old partners
    // behind.
    if (vertex.group >= 0) AppendWholeGroup(vertex.id, vertex.id, joining);
    joining.Append(vertex.id);
    MakeGroup(joining);
}

void CoincidentVertices::ShrinkGroupedRadius(Vertex& vertex, double r, bool wholeGroup) {
    const int groupId = vertex.group;
    // Copied because MakeGroup removes the group from the table while the list is still in use.
    const List<int> members = groups.Get(groupId).members;
    if (wholeGroup)
        for (int member : members) vertices.Get(member).radius = r;
    for (int member : members) {
        const Vertex& other = vertices.Get(member);
        const double d = Distance(vertex.position, other.position);
        if (r > d || other.radius > d) {
            MakeGroup(members);
            return;
        }
    }
    // The vertex leaves; the others stay together.
    List<int> rest;
    for (int member : members)
        if (member != vertex.id) rest.Append(member);
    // Cleared before MakeGroup, which would otherwise treat the vertex as a member left behind and
    // give it a box itself. Its own box comes last: if its id was also the group id, removing the
    // group's box would take that new box out again.
    vertex.group = -1;
    // MakeGroup ignores an empty list and would leave the old group in place, so the last member's
    // group is removed by hand.
    if (rest.Count() == 0) {
        RemoveBox(groupId);
        groups.Remove(groupId);
    } else {
        MakeGroup(rest);
    }
    AddVertexBox(vertex);
}

// Only the first id is looked at: its whole group is dissolved, including members not listed, and
// each gets radius r. An unknown or ungrouped first id changes nothing.
void CoincidentVertices::DissolveGroup(const List<int>& ids, double r) {
    if (ids.Count() == 0) return;
    const Vertex* first = vertices.Find(ids[0]);
    if (first == nullptr || first->group < 0) return;
    const int groupId = first->group;
    const List<int> members = groups.Get(groupId).members;
    for (int member : members) {
        Vertex& vertex = vertices.Get(member);
        vertex.radius = r;
        vertex.group = -1;
    }
    // The group's box must go before the members get theirs, since the group id is also the id of
    // one member and a later removal would delete that member's new box.
    RemoveBox(groupId);
    for (int member : members) AddVertexBox(vertices.Get(member));
    groups.Remove(groupId);
}

} // namespace Msh3D
