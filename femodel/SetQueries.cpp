/*
 * Answers the set queries that need the elements of the owner model: nodes of member faces,
 * element faces lying on a node set, and mean normals at nodes. FacesOnSet does the search for
 * both face queries. NodeNormals passes its result to AddFaceNormals, while SurfaceNodeNormals
 * passes the set's own face codes. These queries throw LookupError for a set without an owner.
 * CurrentValue, the iterator's value lookup, stands at the end.
 */
#include "base/ExceptBase.h"
#include "base/IdSlots.h"
#include "femodel/ElemFaces.h"
#include "femodel/FemModel.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace ZTools {
namespace Fem {

namespace {

FemModel& OwnerOf(const Set& set)
{
    if (!set.owner)
        throw LookupError(String::FormatUnbounded("set \"%s\" belongs to no model", set.name.CStr()));
    return *set.owner;
}

// The members of a plain set as bits over the span of their ids, so that a
// walk asking about every node of many elements reads a bit where it would
// look up the member table. Unused (Ready false) when the span is much wider
// than the set.
class MemberBits {
public:
    explicit MemberBits(const Dict<int, int>& members)
    {
        if (members.Count() == 0)
            return;
        // The limits start crossed over, so the first entry sets both.
        std::int64_t low = std::numeric_limits<int>::max();
        std::int64_t high = std::numeric_limits<int>::min();
        for (const auto& entry : members) {
            low = std::min<std::int64_t>(low, entry.key);
            high = std::max<std::int64_t>(high, entry.key);
        }
        const std::int64_t span = high - low + 1;
        // The limit allows one 64-bit word per member: 10 members may span 640 ids, and at 641
        // bits_ stays empty and Ready stays false.
        if (span > 64 * static_cast<std::int64_t>(members.Count()))
            return;
        low_ = low;
        span_ = span;
        // The word count is rounded up, so a span of 65 takes two words.
        bits_.assign(static_cast<std::size_t>((span + 63) / 64), 0);
        for (const auto& entry : members) {
            const std::int64_t at = entry.key - low_;
            bits_[static_cast<std::size_t>(at / 64)] |= std::uint64_t{1} << (at % 64);
        }
    }
    bool Ready() const { return !bits_.empty(); }
    // Ask Ready first: without the bits this answers false for any id. With low_ at 100, id 165 is
    // offset 65, which is bit 1 of word 1.
    bool Holds(int id) const
    {
        const std::int64_t at = id - low_;
        return at >= 0 && at < span_ && (bits_[static_cast<std::size_t>(at / 64)] >> (at % 64) & 1) != 0;
    }

private:
    std::int64_t low_ = 0;
    std::int64_t span_ = 0;
    std::vector<std::uint64_t> bits_;
};

} // namespace

Dict<int, int> Set::CollectFaceNodes() const
{
    const FemModel& model = OwnerOf(*this);
    Dict<int, int> nodeIds;
    SetIter member = Begin();
    for (member.First(); member.More(); member.Advance()) {
        const int code = member.Current();
        const FemModel::Elem& elem = model.elems.Get(FaceCodeElem(code));
        const int* positions = nullptr;
        const int count = LocalFaceNodes(elem.type, FaceCodeFace(code), positions);
        // The positions index the element's own node list. A node shared by several faces ends up
        // as one key.
        for (int k = 0; k < count; ++k)
            nodeIds.Set(elem.nodes[positions[k]], 0);
    }
    return nodeIds;
}

Dict<int, int> Set::FacesOnNodes() const
{
    return FacesOnSet(false);
}

Dict<int, int> Set::FacesOnCorners() const
{
    return FacesOnSet(true);
}

Dict<int, int> Set::FacesOnSet(bool corners) const
{
    FemModel& model = OwnerOf(*this);
    // The search below goes from nodes to elements, so the map must be up to date before the first
    // lookup.
    if (!model.nodeElemMapValid)
        model.BuildNodeElemMap();
    Dict<int, int> faceCodes;
    IdSlots visited;
    // Whether each node of the element is a member, asked once per node
    // rather than once per face that holds it.
    constexpr int kMaxNodes = 64;
    bool inSetAt[kMaxNodes];
    // A plain set's membership is its member table's; other forms ask Contains.
    const MemberBits bits = Layout() == Form::Plain ? MemberBits(members) : MemberBits(Dict<int, int>());
    // A plain set whose ids spread too wide has no bits and falls back to Contains, as the other
    // forms do.
    const auto isMember = [this, &bits](int id) { return bits.Ready() ? bits.Holds(id) : Contains(id); };
    SetIter member = Begin();
    // Looking at the elements around the members is enough, since a face whose nodes all belong to
    // the set has a member among them.
    for (member.First(); member.More(); member.Advance()) {
        const ClonePtr<List<int>>* elemIds = model.nodeElemMap.Find(member.Current());
        if (!elemIds)
            continue;
        for (int elemId : **elemIds) {
            const int seen = visited.Count();
            // A slot below the earlier count means the element was already reached through another
            // member node; a new one takes the next slot.
            if (visited.FindOrAdd(elemId) < seen)
                continue;
            const FemModel::Elem& elem = model.elems.Get(elemId);
            const ElemClass* elemClass = SolidElemClassOf(elem.type);
            if (!elemClass)
                continue;
            const int nodeCount = std::min(elem.nodes.Count(), kMaxNodes);
            for (int n = 0; n < nodeCount; ++n)
                inSetAt[n] = isMember(elem.nodes[n]);
            for (int face = 0; face < elemClass->FaceCount(); ++face) {
                const int* positions = corners ? elemClass->FaceCorners(face) : elemClass->FaceNodes(face);
                const int count = corners ? elemClass->FaceCornerCount(face) : elemClass->FaceNodeCount(face);
                bool inSet = true;
                for (int k = 0; k < count && inSet; ++k) {
                    const int at = positions[k];
                    // Positions past the first 64 nodes have no stored answer and are asked
                    // directly, so a larger element gets the same result. The loop stops at the
                    // first node outside the set.
                    inSet = at < nodeCount ? inSetAt[at] : isMember(elem.nodes[at]);
                }
                // Each element is visited once, so its faces are new keys.
                if (inSet)
                    faceCodes.Add(FaceCode(elemId, face), 0);
            }
        }
    }
    return faceCodes;
}

void Set::NodeNormals(Dict<int, Trivex>& out) const
{
    AddFaceNormals(FacesOnNodes(), out);
}

void Set::SurfaceNodeNormals(Dict<int, Trivex>& out) const
{
    Dict<int, int> faceCodes;
    GetData(faceCodes, true);
    AddFaceNormals(faceCodes, out);
}

// Sums the normals per node, then divides by their number. Normals (1, 0, 0) and (0, 1, 0) at one
// node give (0.5, 0.5, 0), which is shorter than a unit vector.
void Set::AddFaceNormals(const Dict<int, int>& faceCodes, Dict<int, Trivex>& out) const
{
    const FemModel& model = OwnerOf(*this);
    Dict<int, Trivex> sums;
    Dict<int, int> counts;
    for (auto entry : faceCodes) {
        const FemModel::Elem& elem = model.elems.Get(FaceCodeElem(entry.key));
        const int face = FaceCodeFace(entry.key);
        const List<Trivex> normals = model.FaceNormal(elem, face);
        if (normals.Count() == 0)
            continue;
        const int* positions = nullptr;
        LocalFaceNodes(elem.type, face, positions);
        // The normal at k belongs to the node at positions[k], so both must follow the same node
        // order of the face.
        for (int k = 0; k < normals.Count(); ++k) {
            const int nodeId = elem.nodes[positions[k]];
            if (Trivex* sum = sums.Find(nodeId)) {
                *sum += normals[k];
                counts.Get(nodeId) += 1;
            } else {
                sums.Set(nodeId, normals[k]);
                // Sums and counts gain their keys together, which the Get calls on counts rely on.
                counts.Set(nodeId, 1);
            }
        }
    }
    // The table out is not cleared: nodes met here are overwritten and other entries stay.
    for (auto entry : sums)
        out.Set(entry.key, entry.value / counts.Get(entry.key));
}

int SetIter::CurrentValue() const
{
    if (set->flags & (Set::Ordered | Set::Compressed))
        return -1;
    switch (mode) {
    case WalkNodeIds:
    case WalkElemIds:
        return -1;
    case WalkFlatIds:
        // A flat walk collected just the ids, so the value is searched for again through the
        // nesting.
        return set->ValueOf(Current());
    default:
        break;
    }
    // From position 0 on the walk is inside a sub-set, whose own iterator answers by that
    // sub-set's form. Below that, cursor stands on an own member.
    if (set->Layout() == Set::Form::Nested && position >= 0)
        return nested->CurrentValue();
    // This reads the entry under cursor, so it may be called just while More is true.
    return (*cursor).value;
}

} // namespace Fem
} // namespace ZTools
