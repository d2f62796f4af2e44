/*
 * Groups mesh elements into regions connected through shared faces, then numbers the faces where a
 * region meets the outside or another group. AddElement gathers one region per group, Run splits
 * these by a breadth-first walk over the topology and then records the boundary faces. Both phases
 * read neighbours from the two sides of the topology's face records, and region indices are
 * positions in the shared region list. All elements must be entered, here and in the topology,
 * before Run.
 */
#include "geometry/MeshBoundary.h"

namespace ZTools {

MeshBoundary::MeshBoundary(MeshTopo3D* topologyValue, Dict<int, int>* nodeSetValue)
    : topology(topologyValue), nodeSet(nodeSetValue)
{
}

void MeshBoundary::AddElement(int element, int group)
{
    elementGroups.Set(element, group);
    const int* region = groupRegions.Find(group);
    if (!region) {
        // This counter does not follow the regions that splitting appends, so a group first
        // entered after a split would get an index already in use.
        ++lastRegion;
        groupRegions.Set(group, lastRegion);
        regionGroups.Set(lastRegion, group);
        while (regions.Count() <= lastRegion)
            regions.Append(std::make_unique<Dict<int, int>>());
        region = groupRegions.Find(group);
    }
    regions[*region]->Set(element, 0);
}

void MeshBoundary::Run()
{
    if (handler) {
        elementTotal = 0;
        for (int i = 0; i < regions.Count(); ++i)
            elementTotal += regions[i]->Count();
        progressStep = ProgressSpacing(handler, elementTotal);
    }
    // Splitting comes first because the boundary faces store region indices, which are final only
    // once no region is divided any more.
    SplitRegions();
    FindBoundaryFaces();
}

void MeshBoundary::Progress(int done, int& threshold, int base)
{
    ReportPhaseProgress(handler, done, elementTotal, progressStep, threshold, base);
}

void MeshBoundary::SplitRegions()
{
    Dict<int, int> shellFaces, shellNodes;
    int visitedTotal = 0;
    int threshold = progressStep;
    // The count is read anew on each pass, so a remainder appended below is itself split later. A
    // group of three separate parts thus ends as three regions after two appends.
    for (int i = 0; i < regions.Count(); ++i) {
        Dict<int, int>& region = *regions[i];
        if (region.Count() == 0)
            continue;
        Dict<int, int> visited;
        for (const auto& entry : region)
            visited.Set(entry.key, 0);
        List<int> queue;
        queue.Append((*region.begin()).key);
        for (int head = 0; head < queue.Count(); ++head) {
            const int element = queue[head];
            int& flag = visited.Get(element);
            // An element can be queued by several neighbours before its turn; later copies are
            // dropped here, which keeps the progress count at one per element.
            if (flag)
                continue;
            flag = 1;
            ++visitedTotal;
            topology->ElementShell(element, shellFaces, shellNodes);
            for (const auto& face : shellFaces) {
                const MeshTopo3D::FaceRec& record = topology->Face(face.key);
                const int other = record.side0 == element ? record.side1 : record.side0;
                // The lookup fails for the outside and for elements of other regions, so the walk
                // stays within this region.
                if (const int* otherFlag = visited.Find(other); otherFlag && !*otherFlag)
                    queue.Append(other);
            }
            Progress(visitedTotal, threshold, 0);
        }

        // Collected before anything is moved, so the region is not changed while it is being
        // iterated.
        List<int> unvisited;
        for (const auto& entry : region)
            if (!visited.Get(entry.key))
                unvisited.Append(entry.key);
        if (unvisited.Count() == 0)
            continue;
        auto split = std::make_unique<Dict<int, int>>();
        for (int k = 0; k < unvisited.Count(); ++k) {
            split->Set(unvisited[k], region.Get(unvisited[k]));
            region.Remove(unvisited[k]);
        }
        // The count before the append is the index the new region is about to get.
        regionGroups.Set(regions.Count(), elementGroups.Get(unvisited[0]));
        regions.Append(std::move(split));
    }
}

void MeshBoundary::FindBoundaryFaces()
{
    Dict<int, int> boundaryIndex; // topology face id -> boundary face index
    Dict<int, int> shellFaces, shellNodes;
    int done = 0;
    int threshold = progressStep;
    for (int i = 0; i < regions.Count(); ++i) {
        for (const auto& member : *regions[i]) {
            const int element = member.key;
            const int group = elementGroups.Get(element);
            topology->ElementShell(element, shellFaces, shellNodes);
            for (const auto& face : shellFaces) {
                const MeshTopo3D::FaceRec& record = topology->Face(face.key);
                const int side = record.side0 == element ? 0 : 1;
                const int other = side == 0 ? record.side1 : record.side0;
                if (other >= 0) {
                    // Every element of the topology must have been entered with a group.
                    const int* otherGroup = elementGroups.Find(other);
                    ZASSERT(otherGroup);
                    if (otherGroup && *otherGroup == group)
                        continue;
                }
                int index;
                // A face between two groups is met twice, once from each element, and must keep
                // the number of its first visit. With region 0 on side 0 and region 2 on side 1,
                // the visits together leave the pair (0, 2) and two tags; an outside face keeps -1
                // on its empty side and has one tag.
                if (const int* known = boundaryIndex.Find(face.key)) {
                    index = *known;
                } else {
                    index = faceCounter++;
                    boundaryIndex.Set(face.key, index);
                }
                List<int> nodes;
                bool allMarked = true;
                for (int k = 0; k < record.count; ++k) {
                    nodes.Append(record.nodes[k]);
                    if (!nodeSet || !nodeSet->Contains(record.nodes[k]))
                        allMarked = false;
                }
                faceNodes.Set(index, nodes);
                UPair<int>* regionsOfFace = faceRegions.Find(index);
                if (!regionsOfFace) {
                    faceRegions.Set(index, UPair<int>{-1, -1});
                    regionsOfFace = faceRegions.Find(index);
                }
                (side == 0 ? regionsOfFace->first : regionsOfFace->second) = i;
                // One visit is enough here, since the record already names both sides; an empty
                // side keeps the topology's negative marker.
                if (!faceElements.Contains(index))
                    faceElements.Set(index, side == 0 ? UPair<int>{element, other} : UPair<int>{other, element});
                List<int>* tags = faceTags.Find(index);
                if (!tags) {
                    faceTags.Set(index, List<int>());
                    tags = faceTags.Find(index);
                }
                tags->Append(record.tag);
                if (allMarked)
                    markedFaces.Set(index, 1);
            }
            ++done;
            Progress(done, threshold, 50);
        }
    }
    ReportProgressDone(handler);
}

} // namespace ZTools
