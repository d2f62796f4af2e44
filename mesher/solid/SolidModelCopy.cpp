#include "mesher/solid/SolidModel.h"

#include <algorithm>
#include <cstdlib>

namespace Msh3D {

using ZTools::Dict;
using ZTools::List;

namespace {

void OrIntoVertexTags(Dict<int, int>& tags, int vertexId, int bits)
{
    if (int* present = tags.Find(vertexId))
        *present |= bits;
    else
        tags.Set(vertexId, bits);
}

// One more than the largest group id named by the map or holding a group.
int RetainedNextFreeGroupId(const Dict<int, int>& groupOfFace, const Dict<int, SolidModel::RetainedGroup>& groups)
{
    int largest = -1;
    for (const auto entry : groupOfFace)
        largest = std::max(largest, entry.value);
    for (const auto entry : groups)
        largest = std::max(largest, entry.key);
    return largest + 1;
}

} // namespace

void SolidModel::SetFaceRegions(int faceId, int newRegion0, int newRegion1)
{
    const ZTools::EditCheck<SolidModel> editCheck(*this);
    FaceData* face = faces.Find(std::abs(faceId));
    if (!face)
        throw TopoFaceError();
    const int old0 = face->region0;
    const int old1 = face->region1;
    if (TrimmedFace* geometry = faceGeometry.Find(std::abs(faceId))) {
        // Each copied region follows the face region it equalled, both at
        // once, so that exchanging the two regions exchanges the copies too.
        // Equal old regions cannot tell the sides apart: the copy then takes
        // the new pair as given.
        if (old0 == old1) {
            if (geometry->region0 == old0)
                geometry->region0 = newRegion0;
            if (geometry->region1 == old0)
                geometry->region1 = newRegion1;
        } else {
            for (int* cached : {&geometry->region0, &geometry->region1}) {
                if (*cached == old0)
                    *cached = newRegion0;
                else if (*cached == old1)
                    *cached = newRegion1;
            }
        }
    }
    face->region0 = newRegion0;
    face->region1 = newRegion1;
}

void SolidModel::SetFaceSurface(int faceId, const ZTools::CubicBezSurf& patch)
{
    const ZTools::EditCheck<SolidModel> editCheck(*this);
    if (TrimmedFace* geometry = faceGeometry.Find(std::abs(faceId)))
        geometry->surface = patch;
}

void SolidModel::SetVertexTag(int vertexId, bool second)
{
    OrIntoVertexTags(vertexTags, vertexId, second ? 2 : 1);
}

void SolidModel::SetVertexTag4(int vertexId)
{
    OrIntoVertexTags(vertexTags, vertexId, 4);
}

void SolidModel::MergeVertexTags(const Dict<int, int>& otherTags)
{
    const ZTools::EditCheck<SolidModel> editCheck(*this);
    for (const auto entry : otherTags)
        OrIntoVertexTags(vertexTags, entry.key, entry.value);
}

void SolidModel::AddRetainedGroup(const List<int>& faceIds, const List<int>& nodeIds)
{
    const ZTools::EditCheck<SolidModel> editCheck(*this);
    for (int f : faceIds) {
        const int* group = retainedGroupOfFace.Find(f);
        if (!group)
            continue;
        const RetainedGroup* old = retainedGroups.Find(*group);
        if (!old)
            continue;
        // The faces of a deleted group must not keep pointing at it: a later
        // group could receive its id.
        const int oldId = *group;
        for (int member : old->faces) {
            if (const int* mapped = retainedGroupOfFace.Find(member); mapped && *mapped == oldId)
                retainedGroupOfFace.Remove(member);
        }
        retainedGroups.Remove(oldId);
    }
    const int group = nextRetainedGroupId;
    retainedGroups.Set(group, RetainedGroup{faceIds, nodeIds});
    for (int f : faceIds)
        retainedGroupOfFace.Set(f, group);
    nextRetainedGroupId = group + 1;
}

void SolidModel::SetRetainedGroupOfFace(const Dict<int, int>& groupOfFace)
{
    const ZTools::EditCheck<SolidModel> editCheck(*this);
    retainedGroupOfFace = groupOfFace;
    int largest = -1;
    for (const auto entry : groupOfFace)
        largest = std::max(largest, entry.value);
    nextRetainedGroupId = largest + 1;
}

void SolidModel::ReplaceFaceInRetainedGroup(int faceId, const List<int>& newFaces)
{
    const ZTools::EditCheck<SolidModel> editCheck(*this);
    const int* mapped = retainedGroupOfFace.Find(faceId);
    if (!mapped)
        return;
    const int groupId = *mapped;
    RetainedGroup* group = retainedGroups.Find(groupId);
    retainedGroupOfFace.Remove(faceId);
    if (!group)
        return;
    for (int i = 0; i < group->faces.Count(); ++i) {
        if (group->faces[i] == faceId) {
            group->faces.RemoveAt(i);
            break;
        }
    }
    for (int f : newFaces) {
        group->faces.Append(f);
        retainedGroupOfFace.Set(f, groupId);
    }
    if (group->faces.Count() > 0)
        return;
    // A group without faces retains nothing; no face may keep pointing at it.
    List<int> mappedFaces;
    for (const auto entry : retainedGroupOfFace) {
        if (entry.value == groupId)
            mappedFaces.Append(entry.key);
    }
    for (int f : mappedFaces)
        retainedGroupOfFace.Remove(f);
    retainedGroups.Remove(groupId);
}

void SolidModel::MergeRetainedGroups(const Dict<int, int>& otherGroupOfFace,
                                     const Dict<int, RetainedGroup>& otherGroups)
{
    // Fresh ids lie above every id in use here, also that of a group whose
    // faces have all left the map.
    int nextId = RetainedNextFreeGroupId(retainedGroupOfFace, retainedGroups);
    // A face naming a group the other model does not have gets no entry.
    Dict<int, int> newIdOf;
    for (const auto entry : otherGroupOfFace) {
        if (!otherGroups.Contains(entry.value))
            continue;
        const int* renamed = newIdOf.Find(entry.value);
        if (!renamed) {
            newIdOf.Set(entry.value, nextId++);
            renamed = newIdOf.Find(entry.value);
        }
        retainedGroupOfFace.Set(entry.key, *renamed);
    }
    for (const auto entry : otherGroups) {
        if (const int* renamed = newIdOf.Find(entry.key))
            retainedGroups.Set(*renamed, entry.value);
    }
    // Groups made later must not overwrite the merged ones.
    nextRetainedGroupId = std::max(nextRetainedGroupId, nextId);
}

std::unique_ptr<SolidModel> SolidModel::NewEmptyLike(bool withBookkeeping) const
{
    auto model = std::make_unique<SolidModel>(0);
    model->reconParams = reconParams;
    if (!withBookkeeping)
        return model;
    model->vertexTags = vertexTags;
    model->retainedFaces = retainedFaces;
    model->SetRetainedGroupOfFace(retainedGroupOfFace);
    model->retainedGroups = retainedGroups;
    model->nextRetainedGroupId = std::max(model->nextRetainedGroupId,
                                          RetainedNextFreeGroupId(retainedGroupOfFace, retainedGroups));
    return model;
}

} // namespace Msh3D
