#include "base/ExceptBase.h"
#include "base/IdSlots.h"
#include "femodel/ElemFaces.h"
#include "femodel/FemModel.h"

#include <algorithm>

namespace ZTools {
namespace Fem {

namespace {

FemModel& OwnerOf(const Set& set)
{
    if (!set.owner)
        throw LookupError(String::FormatUnbounded("set \"%s\" belongs to no model", set.name.CStr()));
    return *set.owner;
}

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
    if (!model.nodeElemMapValid)
        model.BuildNodeElemMap();
    Dict<int, int> faceCodes;
    IdSlots visited;
    // Whether each node of the element is a member, asked once per node
    // rather than once per face that holds it.
    constexpr int kMaxNodes = 64;
    bool members[kMaxNodes];
    SetIter member = Begin();
    for (member.First(); member.More(); member.Advance()) {
        const ClonePtr<List<int>>* elemIds = model.nodeElemMap.Find(member.Current());
        if (!elemIds)
            continue;
        for (int elemId : **elemIds) {
            const int seen = visited.Count();
            if (visited.FindOrAdd(elemId) < seen)
                continue;
            const FemModel::Elem& elem = model.elems.Get(elemId);
            const ElemClass* elemClass = SolidElemClassOf(elem.type);
            if (!elemClass)
                continue;
            const int nodeCount = std::min(elem.nodes.Count(), kMaxNodes);
            for (int n = 0; n < nodeCount; ++n)
                members[n] = Contains(elem.nodes[n]);
            for (int face = 0; face < elemClass->FaceCount(); ++face) {
                const int* positions = corners ? elemClass->FaceCorners(face) : elemClass->FaceNodes(face);
                const int count = corners ? elemClass->FaceCornerCount(face) : elemClass->FaceNodeCount(face);
                bool inSet = true;
                for (int k = 0; k < count && inSet; ++k) {
                    const int at = positions[k];
                    inSet = at < nodeCount ? members[at] : Contains(elem.nodes[at]);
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
        for (int k = 0; k < normals.Count(); ++k) {
            const int nodeId = elem.nodes[positions[k]];
            if (Trivex* sum = sums.Find(nodeId)) {
                *sum += normals[k];
                counts.Get(nodeId) += 1;
            } else {
                sums.Set(nodeId, normals[k]);
                counts.Set(nodeId, 1);
            }
        }
    }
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
        return set->ValueOf(Current());
    default:
        break;
    }
    if (set->Layout() == Set::Form::Nested && position >= 0)
        return nested->CurrentValue();
    return (*cursor).value;
}

} // namespace Fem
} // namespace ZTools
