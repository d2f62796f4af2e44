#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "femodel/AttrTable.h"
#include "femodel/ClonePtr.h"

#include <cstdint>
#include <memory>

namespace ZTools {

class FemModel;

namespace Fem {

class SetIter;

/// A node, element or surface (face-code) set of a model. Its members are kept
/// in one of four forms, chosen by the flags: ordered in `list`; compressed as
/// (start, end, step) triples in `list`; nested over the sub-sets whose ids are
/// in `list` plus its own `members`; or plain in `members` with an int value
/// each. A set carrying several form bits takes the first of ordered,
/// compressed, nested. A whole-model set stands for every node or element of
/// its owner and stores nothing.
class Set {
public:
    Set() = default;

    /// Bits of `flags`.
    enum Flag : std::uint32_t {
        Ordered = 1,
        WithValues = 2,
        Compressed = 4,
        WholeModel = 8,
        Nested = 16,
        NodeSetKind = 64,
        ElemSetKind = 128,
        SurfSetKind = 256,
    };

    int id = 0;
    String name;
    /// Null until an attribute is stored.
    ClonePtr<AttrTable> attrs;
    std::uint32_t flags = 0;
    /// Member id to its value (-1 for none): the members of a plain set and the
    /// own members of a nested set.
    Dict<int, int> members;
    /// Ordered members, range triples or sub-set ids, by the form.
    List<int> list;
    /// Columns of real values over the members.
    List<Dict<int, double>> distributions;
    /// The model holding the set (not owned).
    FemModel* owner = nullptr;

    // Adding. A compressed or nested set is first expanded into plain members
    // (its triples or sub-sets become own members), so nothing it held is lost;
    // then the add clears the compressed and nested bits.

    /// Appends to `list` when ordered, else stores the id with value -1.
    void AddMember(int id);
    /// Stores the id with the value (overwriting) and sets WithValues.
    void AddMember(int id, int value);
    /// Appends every id to `list` and sets Ordered, or stores each with -1.
    void AddMembers(const List<int>& ids, bool ordered);
    /// Stores every key with its value (setting WithValues) or with -1
    /// (clearing WithValues).
    void AddMembers(const Dict<int, int>& table, bool withValues);
    /// Stores every key with -1; WithValues is left alone.
    void AddMembers(const Dict<int, int>& table);
    /// On an empty or compressed set: appends the triple (unless one with the
    /// same start and end is there) and sets Compressed. On a set that holds
    /// members in another form the range is added as single members. Throws
    /// std::invalid_argument for a step below 1 or a start above the end.
    void AddRange(int start, int end, int step);
    /// Removes the id: the first occurrence of an ordered set; from a compressed
    /// set, which becomes plain; from a nested set and all its sub-sets.
    void RemoveMember(int id);
    /// Empties `list`, `members` and every distribution column; flags stay.
    void Clear();
    /// Clear, then drops the distribution columns and the flags.
    void Reset();

    // Queries. Walks into sub-sets pass over sub-set ids the owner's table no
    // longer holds; they throw LookupError when the set has no owner or the
    // nesting runs in a circle.

    /// Whether the id is a member (a whole-model set answers from its empty `members`).
    bool Contains(int id) const;
    /// The member's value, found through the nesting; -1 for an ordered or
    /// compressed set and for an absent id.
    int ValueOf(int id) const;
    /// Number of members as held (a member held by two sub-sets counts twice),
    /// at most the largest int; a whole-model set counts only what is listed
    /// in it, nothing unless a deck listed members under its name.
    int Size() const;
    /// The range triples of a compressed set into out; any other set logs a
    /// warning and leaves out unchanged.
    void GetDataCompressed(List<int>& out) const;
    /// Names of the sub-sets of a nested set, in `list` order.
    List<String> SubSetNames() const;
    /// A copy of a nested set's sub-set ids; empty for any other set.
    List<int> SubSetIds() const;
    /// All members sorted and cut into runs of consecutive ids (first, last).
    List<UPair<int>> Ranges() const;
    /// Stores the members with their values (-1 where the form has none) into
    /// the table, overwriting entries; sub-set entries overwrite own ones.
    void GetData(Dict<int, int>& table, bool clearFirst) const;
    /// Appends the members: ordered with duplicates, ranges expanded, plain in
    /// table order, nested without duplicates, whole-model in the owner's order.
    void GetData(List<int>& ids, bool clearFirst) const;
    /// The first member GetData(ids) gives, into id; false for a set without
    /// members. A set holding its members in order, or plain, answers
    /// without collecting the rest.
    bool FirstMember(int& id) const;
    /// As GetData into a table, but present entries stay and new ones get 0.
    void MergeInto(Dict<int, int>& table, bool clearFirst) const;
    /// The node ids (value 0) of the member elements of an element set.
    Dict<int, int> CollectElemNodes() const;

    // Queries over the owner's element faces (face codes: element id × 10 +
    // local face). They build the owner's adjacency maps when stale.

    /// Surface set: the node ids (value 0) of all member faces.
    Dict<int, int> CollectFaceNodes() const;
    /// Node set: the codes (value 0) of the faces of elements on the members
    /// whose nodes all belong to the set.
    Dict<int, int> FacesOnNodes() const;
    /// Node set: the same, asking only the faces' corners to belong to the set.
    Dict<int, int> FacesOnCorners() const;
    /// Node set: stores at each node of the faces lying on the set (all their
    /// nodes members) the mean of the faces' unit normals there, not
    /// normalised again.
    void NodeNormals(Dict<int, Trivex>& out) const;
    /// Surface set: the same over the member faces.
    void SurfaceNodeNormals(Dict<int, Trivex>& out) const;

    /// Iterator over the members (whole-model sets: the owner's ids, collected now).
    SetIter Begin() const;
    /// As Begin, but a nested set's members are collected at once, duplicates included.
    SetIter BeginFlat() const;

private:
    friend class SetIter;
    friend class ZTools::FemModel;
    enum class Form { Ordered, Compressed, Nested, Plain };

    Form Layout() const;
    bool IsWholeModel() const;
    /// The sub-set listed at index of `list`, or null when the model no longer
    /// holds it; depth guards against circles.
    Set* SubSet(int index, int depth) const;
    /// Calls visit(id, value) for every member in GetData order.
    template <class Visitor>
    void Visit(Visitor&& visit, int depth) const;
    bool ContainsAt(int id, int depth) const;
    int SizeAt(int depth) const;
    void RemoveAt(int id, int depth);
    SetIter BeginAt(int depth) const;
    /// Turns a compressed or nested set into a plain one holding the same members.
    void ExpandForAdd();
    /// FacesOnNodes (corners false) or FacesOnCorners (corners true).
    Dict<int, int> FacesOnSet(bool corners) const;
    /// Adds every face's normals into sums at its nodes and counts them.
    void AddFaceNormals(const Dict<int, int>& faceCodes, Dict<int, Trivex>& out) const;
};

/// Walks one set: First, then while More: Current, Advance. It reads the set's
/// storage and the owner's tables, which must outlive it and not change while
/// it walks (whole-model and flat walks use ids collected at Begin).
class SetIter {
public:
    /// A copy made before the walk starts; it has no sub-set iterator.
    SetIter(const SetIter& other);
    SetIter(SetIter&& other) noexcept = default;
    SetIter& operator=(const SetIter&) = delete;
    SetIter& operator=(SetIter&&) = delete;

    void First();
    bool More() const;
    int Current() const;
    void Advance();
    /// The value stored with the current member; -1 for ordered and
    /// compressed sets, whole-model walks and members added without a value.
    int CurrentValue() const;

private:
    friend class Set;
    enum Mode { WalkSet = 0, WalkNodeIds = 1, WalkElemIds = 2, WalkFlatIds = 3 };

    SetIter(const Set& set, int mode, int depth);
    /// Moves to the first member of the first triple from index on, or ends.
    void EnterTriple(int index);
    /// Moves to the first sub-set from index on that has a member, or ends.
    void EnterSubSet(int index);

    const Set* set;
    Dict<int, int>::const_iterator cursor;
    const List<int>* ordered;
    int position = 0;
    int end = 0;
    int triple = 0;
    int mode = WalkSet;
    List<int> ids;
    std::unique_ptr<SetIter> nested;
    int depth = 0;
};

} // namespace Fem
} // namespace ZTools
