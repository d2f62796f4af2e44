/*
 * Reopens meshed volume around a face that could not be closed, removing elements until the
 * resulting cavity can be filled from one interior point. Each pass picks a face of the cavity,
 * deletes the element behind it, gathers the cluster again and looks for a kernel point. If the
 * passes run out, the faces of the last cluster are ranked anew for the ordinary advance.
 */
#include "mesher/generate/VolumeMesh.h"

#include <iostream>

namespace Msh3D {

using ZTools::List;

bool VolumeMesh::Backtrack(const Face& face, int maxPasses, bool debug)
{
    backtrackCount += 1;
    if (debug)
        PlotFront(std::cout);
    const Face* last = BacktrackRegion(face, maxPasses, debug);
    if (!last)
        return true;
    for (int id : FrontCluster(*last))
        if (Face* member = faces.Find(id)) {
            // A count of 1 makes the next attempt run in mode 2. It is part of the queue rank, so
            // Rerank has to follow the change.
            member->failCount = 1;
            Rerank(*member);
        }
    return false;
}

const VolumeMesh::Face* VolumeMesh::BacktrackRegion(const Face& face, int maxPasses, bool debug)
{
    ZTools::Dict<int, int> tried;
    ZTools::Dict<int, int> used;
    int current = face.id;
    List<int> cavity = FrontCluster(face);
    KernelPointResult kernel;
    // The kernel starts as not found, so at least one removal is tried before a point is sought.
    for (int pass = 0; !kernel.found; ++pass) {
        if (pass >= maxPasses)
            return faces.Find(current);
        backtrackSteps += 1;
        int chosen = ChooseRemovalFace(cavity, WeightedCentroid(cavity), tried);
        if (chosen < 0)
            chosen = ChooseRemovalFaceByAngle(cavity, used).faceId;
        if (debug)
            PlotBacktrack(std::cout, cavity, chosen, current);
        const int reopened = chosen > 0 ? DeleteElementBehind(chosen, -1) : -1;
        if (reopened > 0) {
            current = reopened;
            nextElementId += 1;
        } else {
            tried.Set(chosen, 0);
            const int other = ChooseRemovalFaceByAngle(cavity, used).faceId;
            const int again = other > 0 ? DeleteElementBehind(other, -1) : -1;
            if (again > 0) {
                current = again;
                nextElementId += 1;
            } else {
                // Neither removal worked, so the search goes on from the first cavity face still
                // open; tried and used keep what this pass attempted.
                current = -1;
                for (int id : cavity)
                    if (faces.Contains(id)) {
                        current = id;
                        break;
                    }
                if (current < 0)
                    return nullptr;
            }
        }
        cavity = FrontCluster(faces.Get(current));
        kernel = CavityKernelPoint(cavity);
    }
    mode = 2;
    RequireInsideRegion(kernel.point);
    const Vertex* apex = AddVertex(kernel.point);
    for (int id : cavity)
        if (const Face* open = faces.Find(id))
            CloseFaceWithVertex(*open, *apex);
    return nullptr;
}

} // namespace Msh3D
