/*
 * Builds a second model in which each face is replaced by flat-indexed triangles, while the vertex
 * ids stay those of the source. A face that is already a plain triangle is copied directly;
 * another is triangulated, has its side points matched with its neighbours' and is then split into
 * facets. The table of shared sides lives for the whole pass, so the first face to reach a side
 * settles its points for later ones.
 */
#include "mesher/solid/SolidModel.h"

namespace Msh3D {

using ZTools::List;
using ZTools::Pair;
using ZTools::Trivex;
using ZTools::Vec2D;

namespace {

bool CopyIsPlainTriangle(const TrimmedFace& face)
{
    // The order counts too: corners 4, 5, 6 with ids 5, 6, 4 do not match, and such a face is
    // triangulated like a larger one.
    const List<int>& ids = face.vertexIds;
    return ids.Count() == 3 && ids[0] == face.cornerVertices[0] && ids[1] == face.cornerVertices[1]
           && ids[2] == face.cornerVertices[2];
}

// A triangle face keeps its patch and side curves; only its triangulation
// data is reset to the one triangle.
TrimmedFace CopyOfPlainTriangle(const TrimmedFace& source, int id, const SolidModel::FaceData& data)
{
    TrimmedFace face;
    face.id = id;
    face.surface = source.surface;
    for (int j = 0; j < 3; ++j) {
        face.cornerVertices[j] = source.cornerVertices[j];
        face.edgeTags.Append(-1);
    }
    face.vertexIds = source.vertexIds;
    face.paramCurves = source.paramCurves;
    face.paramPoints = {Vec2D(0.0, 1.0), Vec2D(0.0, 0.0), Vec2D(1.0, 0.0)};
    face.paramTriangles.Append({0, 1, 2});
    face.region0 = data.region0;
    face.region1 = data.region1;
    return face;
}

// A loop of n entries (a bridged hole included) is covered by exactly n - 2
// triangles over its vertices; anything else would leave a hole in the copy.
void CopyRequireTriangulation(const TrimmedFace& face)
{
    const int triangles = face.paramTriangles.Count();
    // The test for zero is needed as well, since a loop of two entries would otherwise pass with 0
    // = 2 - 2.
    if (triangles == 0 || triangles != face.vertexIds.Count() - 2)
        throw TrimmedFace::WatertightMeshError(face);
}

} // namespace

std::unique_ptr<SolidModel> SolidModel::TriangulatedCopy()
{
    std::unique_ptr<SolidModel> copy = NewEmptyLike(false);
    int nextId = maxFaceId + 1;
    SharedSides shared;

    for (const auto entry : faces) {
        const int f = entry.key;
        const FaceData& data = entry.value;
        TrimmedFace* geometry = faceGeometry.Find(f);
        if (!geometry)
            throw TopoFaceError();
        if (CopyIsPlainTriangle(*geometry)) {
            // The retained tables are copied over with their face ids unchanged, so a face in a
            // group keeps its id. Others are numbered past the source's maximum: with a maximum of
            // 40 the first gets 41.
            const int id = retainedGroupOfFace.Contains(f) ? f : nextId++;
            copy->AddFace(id, data.flags, CopyOfPlainTriangle(*geometry, id, data));
            copy->faces.Get(id).flags |= data.flags;
            continue;
        }
        List<Trivex> positions(geometry->vertexIds.Count());
        for (int v : geometry->vertexIds)
            positions.Append(vertices.Get(v).position);
        SidePoints sides;
        ShareSideCurves(sides, *geometry, geometry->TriangulateCurved(positions, false, false), shared);
        CopyRequireTriangulation(*geometry);
        if (SplitIntoFacets(true, f, data, *geometry, sides, nextId, *copy))
            continue;
        // Folded curved edges: once more with the careful triangulation, keeping
        // the points other faces already use along shared sides.
        SidePoints carefulSides;
        // The first attempt has already entered this face's sides in the shared table, so those
        // points are reused here and the inner edges are what can change.
        ShareSideCurves(carefulSides, *geometry, geometry->TriangulateCurved(positions, true, false), shared);
        CopyRequireTriangulation(*geometry);
        SplitIntoFacets(false, f, data, *geometry, carefulSides, nextId, *copy);
    }

    copy->vertexTags = vertexTags;
    copy->retainedFaces = retainedFaces;
    copy->SetRetainedGroupOfFace(retainedGroupOfFace);
    copy->retainedGroups = retainedGroups;

    for (const auto entry : vertices) {
        if (entry.value.flags == 0)
            continue;
        if (VertexData* target = copy->vertices.Find(entry.key))
            target->flags |= entry.value.flags;
    }
    // This raises the source model's own counter, so faces it numbers from there later do not
    // reuse ids given out in the copy.
    maxFaceId = nextId - 1;
    copy->AssertConsistent();
    return copy;
}

void SolidModel::ShareSideCurves(SidePoints& out, const TrimmedFace& face, const SidePoints& sidePoints,
                                 SharedSides& shared)
{
    const int n = face.vertexIds.Count();
    for (const auto entry : sidePoints) {
        const int low = entry.key.low;
        const int high = entry.key.high;
        const Pair<Trivex, Trivex>& points = entry.value;
        // Neighbouring loop positions, or the first and last, form a side; other pairs are inner
        // edges that no other face shares. With n = 6, 2-3 and 0-5 are sides and 1-4 is not.
        if (high - low != 1 && high - low != n - 1) {
            out.Set(entry.key, points);
            continue;
        }
        const int a = face.vertexIds[low];
        const int b = face.vertexIds[high];
        const EdgeKey key = EdgeKey::Of(a, b);
        if (const Pair<Trivex, Trivex>* taken = shared.Find(key)) {
            out.Set(entry.key, a < b ? *taken : Pair<Trivex, Trivex>{taken->second, taken->first});
            continue;
        }
        // Shared points are kept in the direction from the smaller to the larger vertex id. A side
        // from vertex 9 to 4 with points P, Q is stored as Q, P, which a neighbour running from 4
        // to 9 takes as it stands.
        shared.Set(key, a < b ? points : Pair<Trivex, Trivex>{points.second, points.first});
        out.Set(entry.key, points);
    }
}

} // namespace Msh3D
