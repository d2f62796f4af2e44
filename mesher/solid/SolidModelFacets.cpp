#include "mesher/solid/SolidModel.h"

#include "geometry/BezierTrianglePatch.h"
#include "geometry/PlanarGeometry.h"

#include <array>
#include <cstdlib>
#include <span>
#include <utility>

namespace Msh3D {

using ZTools::CubicBezSurf;
using ZTools::List;
using ZTools::Pair;
using ZTools::Trivex;
using ZTools::UTriple;
using ZTools::Vec2D;

namespace {

// Above this corner distortion the plain cubic through the boundary points
// bends badly near a corner; the curved-triangle construction keeps it even.
constexpr double kFacetDistortionLimit = 25.0;

// The nine boundary points of a triangle of the face: corners, then the two
// side points of each side in the side's running direction.
void FacetBoundaryPoints(const UTriple<int>& triangle, const Trivex (&corners)[3],
                         const SolidModel::SidePoints& sidePoints, Trivex (&boundary)[9])
{
    const int index[3] = {triangle.first, triangle.second, triangle.third};
    for (int j = 0; j < 3; ++j) {
        boundary[j] = corners[j];
        const int from = index[j];
        const int to = index[(j + 1) % 3];
        const Pair<Trivex, Trivex>* thirds = sidePoints.Find(Triangulator::EdgeKey::Of(from, to));
        if (!thirds)
            throw SolidModel::TopoFaceError();
        const bool forward = from < to;
        boundary[3 + 2 * j] = forward ? thirds->first : thirds->second;
        boundary[4 + 2 * j] = forward ? thirds->second : thirds->first;
    }
}

// The triangle's own patch: through its boundary points, its middle drawn onto
// the source surface.
CubicBezSurf FacetPatch(const Trivex (&boundary)[9], const CubicBezSurf& sourceSurface)
{
    const std::span<const Trivex, 9> points(boundary, 9);
    if (ZTools::BezierTrianglePatch::CornerDistortion(points) > kFacetDistortionLimit)
        return ZTools::BezierTrianglePatch::Build(points);
    const CubicBezSurf throughBoundary(false, std::span<const Trivex>(boundary, 9), false);
    std::array<Trivex, 10> samples = throughBoundary.SamplePoints();
    // Sample 4 is the patch point at (1/3, 1/3), the middle of the triangle.
    double u = 1.0 / 3.0;
    double v = 1.0 / 3.0;
    Trivex foot;
    sourceSurface.ClosestPoint(samples[4], u, v, foot, true);
    samples[4] = foot;
    return CubicBezSurf(true, std::span<const Trivex>(samples.data(), 10), true);
}

TrimmedFace FacetFace(const CubicBezSurf& patch, const int (&vertexIds)[3], int region0, int region1)
{
    TrimmedFace face;
    face.surface = patch;
    for (int j = 0; j < 3; ++j) {
        face.cornerVertices[j] = vertexIds[j];
        face.vertexIds.Append(vertexIds[j]);
        face.cartEdges.Append(CartEdge(patch.EdgeCurve(j)));
        face.edgeTags.Append(-1);
    }
    face.paramCurves = TrimmedFace::WholeTriangleSides();
    face.paramPoints = {Vec2D(0.0, 1.0), Vec2D(0.0, 0.0), Vec2D(1.0, 0.0)};
    face.paramTriangles.Append({0, 1, 2});
    face.region0 = region0;
    face.region1 = region1;
    return face;
}

} // namespace

bool SolidModel::SplitIntoFacets(bool checkFolds, int /*sourceFaceId*/, const FaceData& sourceFace,
                                 const TrimmedFace& source, const SidePoints& sidePoints, int& nextFaceId,
                                 SolidModel& target) const
{
    // All triangles are made before any is entered, so a fold leaves the target untouched.
    List<TrimmedFace> made;
    for (const UTriple<int>& triangle : source.paramTriangles) {
        const int ids[3] = {source.vertexIds[triangle.first], source.vertexIds[triangle.second],
                            source.vertexIds[triangle.third]};
        const Trivex corners[3] = {vertices.Get(ids[0]).position, vertices.Get(ids[1]).position,
                                   vertices.Get(ids[2]).position};
        Trivex boundary[9];
        FacetBoundaryPoints(triangle, corners, sidePoints, boundary);
        if (checkFolds && ZTools::BezierTrianglePatch::IsFolded(std::span<const Trivex, 9>(boundary, 9)))
            return false;
        made.Append(FacetFace(FacetPatch(boundary, source.surface), ids, sourceFace.region0, sourceFace.region1));
    }
    for (TrimmedFace& face : made) {
        const int id = nextFaceId;
        face.id = id;
        target.AddFace(id, sourceFace.flags, std::move(face));
        target.faces.Get(id).flags |= sourceFace.flags;
        ++nextFaceId;
    }
    return true;
}

// The face no longer passes the spike's tip: later walks over the tip's faces
// must not meet it there.
void SolidModel::DropStalePassages(int faceId, int vertexId)
{
    List<int>* list = vertexFaces.Find(vertexId);
    if (!list)
        return;
    int passages = 0;
    for (int v : FaceVertices(faceId))
        passages += v == vertexId ? 1 : 0;
    int listed = 0;
    for (int i = 0; i < list->Count(); ++i) {
        if ((*list)[i] != faceId)
            continue;
        if (++listed > passages) {
            list->RemoveAt(i);
            --i;
        }
    }
}

void SolidModel::RemoveLoopSpikes()
{
    const ZTools::EditCheck<SolidModel> editCheck(*this);
    List<int> doomed;
    for (const auto entry : faceGeometry) {
        const int faceId = entry.key;
        TrimmedFace& face = entry.value;
        const int n = face.vertexIds.Count();
        // A loop of fewer than four vertices cannot run out and back and still be a face.
        if (n < 4 || !faces.Contains(faceId))
            continue;
        for (int b = 0; b < n; ++b) {
            if (face.vertexIds[(b + 2) % n] != face.vertexIds[b])
                continue;
            if (n == 4) {
                doomed.Append(faceId);
                break;
            }
            const int tip = (b + 1) % n;
            List<Vec2D> rest(n - 2);
            for (int k = 2; k < n; ++k)
                rest.Append(face.paramPoints[(b + k) % n]);
            if (ZTools::PlanarGeometry::PointInPolygon(face.paramPoints[tip], rest.Count(), rest.begin(), 1e-6))
                continue;
            const int tipVertex = face.vertexIds[tip];
            const int baseVertex = face.vertexIds[b];
            // The topology first: a failing re-triangulation of the shortened
            // loop then leaves face and geometry with the same loop.
            RemoveSpikeVertex(faceId, tipVertex);
            DropStalePassages(faceId, tipVertex);
            face.RemoveSlitTip(tip);
            face.cartEdges.Clear();
            ReseatVertex(faceId, baseVertex);
            break;
        }
    }
    for (int faceId : doomed)
        RemoveFace(faceId);
    AssertConsistent();
}

} // namespace Msh3D
