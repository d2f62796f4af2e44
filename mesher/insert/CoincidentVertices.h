#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/RangeSearchTree.h"
#include "base/Trivex.h"

#include <cstdint>
#include <memory>

namespace Msh3D {

/// The model vertices of one remesh, each under an int id with a position, a
/// tolerance radius, a kind and flag bits. A vertex added within tolerance of a
/// vertex of another kind joins it in a coincident group; one added within
/// tolerance of a vertex of the same kind stays apart (both tolerance regions
/// shrink). Position queries go through a box tree: one box per ungrouped
/// vertex (keyed by its id) and one per group (keyed by the group id, the id of
/// the group's representative member). No operation throws.
class CoincidentVertices {
public:
    /// The record stored per vertex id; copied by value into results.
    struct Vertex {
        std::int32_t id = -1;
        ZTools::Trivex position;
        double radius = 0.0;     ///< a point lies at the vertex when its distance is at most this
        std::int16_t kind = 0;   ///< the caller's vertex kind, 0 when none was given
        std::int16_t flags = 0;  ///< marks that callers set and test
        std::int32_t group = -1; ///< id of the vertex's group, -1 when alone
    };

    /// A coincident group; its id is the largest member id when it was formed.
    struct Group {
        Group() = default;  // not an aggregate: the member list is built by its own constructor
        ZTools::Trivex centre;
        double radius = -1.0;
        ZTools::List<int> members;
    };

    /// The id the registry gives to the next vertex it creates itself.
    std::int32_t nextId = 1;
    /// Default tolerance radius; -1.0 while unset (a negative radius holds no point).
    double tolerance = -1.0;
    ZTools::Dict<int, Vertex> vertices;
    ZTools::Dict<int, Group> groups;
    /// Absent until the first box is added.
    std::unique_ptr<ZTools::RangeSearchTree> tree;

    /// Registers a vertex under the caller's id: joins a vertex of another kind
    /// found at the position, or shrinks both tolerances when the one found has
    /// the same kind; an id already registered only has a zero kind and zero
    /// flags filled in.
    void AddVertex(int id, const ZTools::Trivex& position, int kind, int flags);
    /// Creates a vertex with a fresh id and radius r; a vertex or group found at
    /// the position first gets radius r, so that the new vertex is the one found there.
    Vertex NewVertexAt(const ZTools::Trivex& position, double r);
    /// The vertex found at the position, else a new one there with radius r
    /// (the default tolerance when r is not positive).
    Vertex FindOrAddVertex(const ZTools::Trivex& position, double r);
    /// Moves the vertex found at the position onto it (only when nearer than r
    /// if `withinRadiusOnly`) and returns it; else creates one with radius r.
    Vertex SnapOrAddVertex(const ZTools::Trivex& position, double r, bool withinRadiusOnly);

    /// The nearest vertex whose tolerance holds the position (a group is
    /// represented by its representative), the larger id on equal distances; -1 when none.
    int FindVertex(const ZTools::Trivex& position) const;
    /// As FindVertex, returning a copy of the record (id -1 when none).
    Vertex FindRecord(const ZTools::Trivex& position) const;
    /// A vertex at the position whose flags share a bit with the mask: an
    /// ungrouped one at once, else the nearest such group member; -1 when none.
    int FindVertexWithFlags(const ZTools::Trivex& position, int mask) const;
    /// Every vertex at the position, groups expanded, each id once.
    ZTools::List<int> VerticesWithin(const ZTools::Trivex& position) const;
    /// VerticesWithin ordered by ascending distance to the position.
    ZTools::List<int> VerticesWithinByDistance(const ZTools::Trivex& position) const;

    /// The members of the vertex's group, or the id alone.
    ZTools::List<int> GroupMembers(int id) const;
    /// The first member of the vertex's group other than the vertex; -1 when none.
    int OtherGroupMember(int id) const;
    /// The first group member (or the ungrouped vertex itself) whose flags share
    /// a bit with the mask; -1 when none.
    int GroupMemberWithFlags(int id, int mask) const;
    /// ORs bits into the vertex's flags; the stored record, or null for an unknown id.
    Vertex* AddFlags(int id, int bits);

    /// Moves the vertex, or its whole group (except kind-1 members when
    /// `keepKindOne`), to the position.
    void MoveVertex(int id, const ZTools::Trivex& position, bool keepKindOne);
    /// Changes the vertex's tolerance radius (every member's when `wholeGroup`
    /// and shrinking) and regroups: a growing radius joins every vertex and
    /// group whose representative lies nearer than r; a shrinking one may
    /// take the vertex out of its group.
    void SetRadius(int id, double r, bool wholeGroup);
    /// Dissolves the group of the first listed vertex; its members get radius r
    /// and boxes of their own.
    void DissolveGroup(const ZTools::List<int>& ids, double r);
    /// Joins the listed vertices into one group under the largest id, replacing
    /// their boxes and the groups they were in by the group's box.
    void MakeGroup(const ZTools::List<int>& ids);
    /// Returns `nextId` and advances it.
    int NextId();

private:
    void AddBox(int id, const ZTools::Trivex& centre, double halfWidth);
    void RemoveBox(int id);
    void AddVertexBox(const Vertex& vertex) { AddBox(vertex.id, vertex.position, vertex.radius); }
    void AddGroupBox(int groupId, const Group& group) { AddBox(groupId, group.centre, group.radius); }
    Vertex& StoreNew(int id, const ZTools::Trivex& position, double radius, int kind, int flags);
    Vertex CreateWithBox(const ZTools::Trivex& position, double radius);
    void GrowRadius(Vertex& vertex, double r);
    void ShrinkGroupedRadius(Vertex& vertex, double r, bool wholeGroup);
    void AppendWholeGroup(int id, int skip, ZTools::List<int>& list) const;
};

} // namespace Msh3D
