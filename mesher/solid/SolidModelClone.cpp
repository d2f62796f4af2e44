/*
 * Makes an independent copy of a solid model by assigning its tables one by one, then rebuilding
 * the face-use chains that hang off the edges. A field added to the class has to be added here
 * too, or the copy keeps the constructor's value for it.
 */
#include "mesher/solid/SolidModel.h"

namespace Msh3D {

std::unique_ptr<SolidModel> SolidModel::Clone() const
{
    auto copy = std::make_unique<SolidModel>(maxVertexId);
    copy->vertices = vertices;
    copy->nextRetainedGroupId = nextRetainedGroupId;
    copy->edges = edges;
    copy->edgeIdByVertices = edgeIdByVertices;
    copy->faces = faces;
    copy->faceMates = faceMates;
    copy->regionFaceGroups = regionFaceGroups;
    copy->faceGroups = faceGroups;
    copy->edgeCurves = edgeCurves;
    copy->curveEndVertices = curveEndVertices;
    copy->reconAngle = reconAngle;
    copy->lastEdgeId = lastEdgeId;
    copy->maxFaceId = maxFaceId;
    copy->vertexFaces = vertexFaces;
    copy->reconParams = reconParams;
    copy->retainedGroups = retainedGroups;
    copy->retainedGroupOfFace = retainedGroupOfFace;
    copy->retainedFaces = retainedFaces;
    copy->vertexTags = vertexTags;
    copy->regionSeedFaces = regionSeedFaces;
    copy->facesByMinVertex = facesByMinVertex;
    copy->faceGeometry = faceGeometry;
    copy->coincidentSetOf = coincidentSetOf;
    copy->coincidentSets = coincidentSets;
    copy->unzippedEdges = unzippedEdges;

    // The copied edges still point into this model's use nodes: give each its
    // own chain from the copy's pool, in the same order.
    ZTools::List<int> uses;
    // This must follow the assignment of edges, since it rewrites the copied entries in place.
    for (const auto entry : copy->edges) {
        EdgeData& edge = entry.value;
        uses.Clear();
        for (const FaceRef* use = edge.faceRefs; use; use = use->next)
            uses.Append(use->face);
        FaceRef* chain = nullptr;
        // Take puts a node ahead of the chain it is given, so the uses go in from last to first:
        // for 3, -5, 8 it takes 8, then -5, then 3.
        for (int i = uses.Count() - 1; i >= 0; --i)
            chain = copy->faceRefPool.Take(uses[i], chain);
        edge.faceRefs = chain;
    }
    return copy;
}

} // namespace Msh3D
