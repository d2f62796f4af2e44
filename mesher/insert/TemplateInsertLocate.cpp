/*
 * Finds what a template vertex touches on the body. LocateVertex tries the cache, then a body
 * vertex, a body edge and a body face, and otherwise reports the vertex as off the body. The order
 * matters: a point near a corner is also near its edges and faces, and the most specific hit must
 * win. Every fresh answer is cached by vertex id, so seams sharing a vertex get the same one until
 * InsertTemplate clears the cache between its passes.
 */
#include "mesher/insert/TemplateInsert.h"

#include "base/RangeSearchTree.h"
#include "mesher/insert/CoincidentVertices.h"
#include "mesher/solid/SolidModel.h"
#include "mesher/solid/TrimmedFace.h"

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;

namespace {

// Share of the seam edge's length that bounds the edge search radius.
constexpr double kEdgeRadiusShare = 0.05;
// Edge search radius in registry tolerances for a seam edge across the front.
constexpr double kAcrossFrontRadius = 8.0;
// Radius share that parts a located vertex from a registry vertex at its edge point.
constexpr double kPartingShare = 0.3;

// Seams along the two bounding surfaces only fit faces whose outer side faces them.
bool NeedsNormalTest(Template3D::SurfCode code)
{
    return code == Template3D::FirstBoundingSurface || code == Template3D::LastBoundingSurface;
}

// A normal at right angles to the reference gives 0 and is refused.
bool FacesAgainst(const Trivex& normal, const Trivex& refDirection)
{
    return normal.Dot(refDirection) < 0.0;
}

} // namespace

// The three tables must be written together, since a lookup tests only locatedEntity and then
// reads all three.
void TemplateInsert::CacheLocation(int vertex, int entity, int kind, const Trivex& position)
{
    locatedEntity.Set(vertex, entity);
    locatedKind.Set(vertex, kind);
    locatedPosition.Set(vertex, position);
}

// The first face with the candidate among its corners decides: if its normal is refused, the
// answer is -1 and later faces are not tried. The point is handed back unchanged.
ZTools::Pair<int, Trivex> TemplateInsert::VertexOnFaces(int candidate, const Trivex& point, const List<int>& faces,
                                                        Template3D::SurfCode code, const Trivex& refDirection) const
{
    for (int face : faces) {
        const List<int> corners = body->FaceVertices(face);
        bool corner = false;
        for (int v : corners)
            corner = corner || v == candidate;
        if (!corner)
            continue;
        if (NeedsNormalTest(code)) {
            const TrimmedFace* geometry = body->faceGeometry.Find(std::abs(face));
            if (geometry && !FacesAgainst(geometry->NormalAtVertex(candidate), refDirection))
                return {-1, point};
        }
        return {candidate, point};
    }
    return {-1, point};
}

// Keeps the closest side point within the radius; on a tie the earlier face stays. For a symmetric
// crack the normals are not tested.
ZTools::Pair<int, Trivex> TemplateInsert::NearestEdgePoint(const Trivex& point, double radius, const List<int>& faces,
                                                           Template3D::SurfCode code, const Trivex& refDirection)
{
    int bestEdge = -1;
    double bestDistance = 0.0;
    Trivex bestPoint;
    for (int face : faces) {
        TrimmedFace* geometry = body->faceGeometry.Find(std::abs(face));
        if (!geometry)
            continue;
        const TrimmedFace::SideNearest nearest = geometry->NearestSidePoint(point, radius);
        if (nearest.side < 0)
            continue;
        if (!symmetricCrack && NeedsNormalTest(code) &&
            !FacesAgainst(geometry->surface.Normal(nearest.u, nearest.v), refDirection))
            continue;
        const double d = point.Distance(nearest.point);
        if (d > radius || (bestEdge >= 0 && d >= bestDistance))
            continue;
        const List<int> corners = body->FaceVertices(face);
        const int n = corners.Count();
        // Side s joins corner s to the next one, and the modulo takes the last side back to corner
        // 0.
        bestEdge = n > 0 ? body->FindEdgeId(corners[nearest.side % n], corners[(nearest.side + 1) % n]) : -1;
        bestDistance = d;
        bestPoint = nearest.point;
    }
    return {bestEdge, bestPoint};
}

void TemplateInsert::LocateVertex(int vertex, Template3D::SurfCode code, bool edgeFlag, double edgeLength,
                                  const Trivex& refDirection, Template3D& templ, ZTools::RangeSearchTree& faceTree,
                                  double tolerance, bool force, int& entity, int& kind, Trivex& position,
                                  bool& fixed, bool& computed)
{
    if (!force && locatedEntity.Contains(vertex)) {
        entity = locatedEntity.Get(vertex);
        kind = locatedKind.Get(vertex);
        position = locatedPosition.Get(vertex);
        computed = false;
        return;
    }
    computed = true;
    // The search starts from the template's stored position, which earlier moves have kept up to
    // date.
    const Trivex at = templ.vertices.Get(templ.modelToTemplate.Get(vertex).first).position;
    const List<int> faces = faceTree.Query(at);

    for (int candidate : registry->VerticesWithin(at)) {
        const int found = VertexOnFaces(candidate, at, faces, code, refDirection).first;
        if (found < 0)
            continue;
        // The position stays at the template's point and does not jump to the body vertex;
        // LocateSeamEnd brings the body vertex here instead.
        entity = found;
        kind = AtVertex;
        position = at;
        CacheLocation(vertex, entity, kind, position);
        return;
    }

    // With an edge length of 10 and a tolerance of 0.01, the limits are 0.5 and 0.08, so the
    // radius is 0.08, or 0.01 with edgeFlag set. Short seam edges are bound by the first limit.
    const double radius =
        std::min(kEdgeRadiusShare * edgeLength, edgeFlag ? tolerance : kAcrossFrontRadius * tolerance);
    const ZTools::Pair<int, Trivex> edge = NearestEdgePoint(at, radius, faces, code, refDirection);
    if (edge.first >= 0) {
        // Another registered vertex near the edge point could be taken for this one. Each gets 0.3
        // of the distance as its radius, and as 0.6 is less than 1 the two do not overlap: 0.01
        // apart gives 0.003 each.
        const CoincidentVertices::Vertex there = registry->FindRecord(edge.second);
        if (there.id >= 0 && there.id != vertex) {
            const double parted = kPartingShare * edge.second.Distance(there.position);
            registry->SetRadius(there.id, parted, false);
            registry->SetRadius(vertex, parted, false);
        }
        entity = edge.first;
        kind = OnEdge;
        position = edge.second;
        CacheLocation(vertex, entity, kind, position);
        return;
    }

    int bestFace = -1;
    double bestDistance = 0.0;
    Trivex bestPoint;
    bool bestTrimmed = false;
    for (int face : faces) {
        const TrimmedFace* geometry = body->faceGeometry.Find(std::abs(face));
        if (!geometry)
            continue;
        Trivex foot;
        // Each projection starts from the middle of the patch, not from the result of the face
        // before.
        double u = 1.0 / 3.0;
        double v = 1.0 / 3.0;
        double d = 0.0;
        geometry->surface.ProjectPoint(at, foot, u, v, d, true, 1e-12, -1.0);
        if (!geometry->ContainsParam(u, v))
            continue;
        // Only a face with a negative region on one side has to pass the normal test; a face
        // between two regions is accepted either way round.
        const bool openSide = geometry->region0 < 0 || geometry->region1 < 0;
        if (NeedsNormalTest(code) && openSide &&
            !FacesAgainst(geometry->surface.Normal(u, v).Normalized(), refDirection))
            continue;
        // Unlike the edge search, this one has no distance limit: the nearest face that the tree
        // returned wins.
        if (bestFace >= 0 && d >= bestDistance)
            continue;
        bestFace = face;
        bestDistance = d;
        bestPoint = foot;
        bestTrimmed = geometry->trimmed;
    }
    if (bestFace >= 0) {
        entity = bestFace;
        kind = OnFace;
        position = bestPoint;
        fixed = bestTrimmed;
        CacheLocation(vertex, entity, kind, position);
        return;
    }
    // A miss is cached too, so the search is not repeated for this vertex in the same pass.
    entity = -1;
    kind = OffBody;
    position = at;
    CacheLocation(vertex, entity, kind, position);
}

} // namespace Msh3D
