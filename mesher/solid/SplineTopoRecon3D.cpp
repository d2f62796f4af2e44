/*
 * Answers the geometric questions of the topology passes, such as side frames, end directions,
 * vertex positions and normals, from the trimmed faces and vertices of a solid model. Each query
 * looks up the facet's face and gives zero values if there is none. The plain queries go through
 * Geometry, which fills a cache by facet id; the const Shared versions go through FoundGeometry,
 * which only reads that cache and the geometry table.
 */
#include "mesher/solid/SplineTopoRecon3D.h"

#include "mesher/solid/SolidModel.h"
#include "mesher/solid/TrimmedFace.h"

#include "base/Prefetch.h"

using ZTools::Trivex;

namespace Msh3D {

SplineTopoRecon3D::SplineTopoRecon3D(const SolidModel& model, const ZTools::Dict<int, TrimmedFace>& faceGeometry,
                                     double featureAngle, int firstEdgeId)
    : TopoRecon(featureAngle, firstEdgeId), model(&model), faceGeometry(&faceGeometry)
{
    geometryOfFacet.Expect(faceGeometry.Count());
}

std::unique_ptr<SplineTopoRecon3D> SplineTopoRecon3D::Create(const SolidModel& model,
                                                             const ZTools::Dict<int, TrimmedFace>& faceGeometry,
                                                             double featureAngle, int firstEdgeId)
{
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<SplineTopoRecon3D>(new SplineTopoRecon3D(model, faceGeometry, featureAngle, firstEdgeId));
}

const TrimmedFace* SplineTopoRecon3D::Geometry(int facet)
{
    if (const TrimmedFace* const* known = geometryOfFacet.Find(facet))
        return *known;
    const TrimmedFace* face = faceGeometry->Find(facet);
    // A missing face is stored as null too, so a facet without geometry is searched for only once.
    // The cache holds pointers into the geometry table and does not notice later changes there.
    geometryOfFacet.Set(facet, face);
    return face;
}

const TrimmedFace* SplineTopoRecon3D::FoundGeometry(int facet) const
{
    if (const TrimmedFace* const* known = geometryOfFacet.Find(facet))
        return *known;
    return faceGeometry->Find(facet);
}

namespace {

ZTools::UPair<Trivex> SrFrame(const TrimmedFace* face, int a, int b)
{
    if (!face)
        return {};
    // A negative side means that a and b are no side of this face; the frame is then zero, as for
    // a missing face. The parameter 0.5 is the middle of the side.
    const int side = face->SideFrom(a, b);
    return side < 0 ? ZTools::UPair<Trivex>{} : face->FrameOfSide(side, 0.5);
}

void SrPrefetch(const TrimmedFace* face)
{
    if (!face)
        return;
    // A frame reads the face's loop, its patch and one side curve; on a large model each
    // is a cache miss of its own. The lines are asked for by address before anything of
    // the face is read, the side curves (in a block of their own) last: their span count
    // and first control points lie in a curve's first two lines.
    const auto ask = [](const void* address, std::size_t bytes) {
        // Steps in units of 64 bytes: a request for 128 bytes touches offsets 0 and 64.
        const char* start = static_cast<const char*>(address);
        for (std::size_t offset = 0; offset < bytes; offset += 64)
            ZTools::PrefetchLine(start + offset);
    };
    ask(&face->vertexIds, sizeof(face->vertexIds));
    ask(&face->surface, sizeof(face->surface.controlPoints));
    ZTools::PrefetchLine(&face->surface.flags);
    ask(&face->paramCurves, sizeof(face->paramCurves));
    // Walking the curves reads the list object itself, which is why its own lines are asked for
    // just before.
    for (const ZTools::BSpline3D& curve : face->paramCurves)
        ask(&curve, 128);
}

} // namespace

ZTools::UPair<Trivex> SplineTopoRecon3D::EdgeFrame(int a, int b, int facet)
{
    return SrFrame(Geometry(facet), a, b);
}

void SplineTopoRecon3D::PrefetchEdgeFrame(int facet)
{
    SrPrefetch(Geometry(facet));
}

ZTools::UPair<Trivex> SplineTopoRecon3D::SharedEdgeFrame(int a, int b, int facet) const
{
    return SrFrame(FoundGeometry(facet), a, b);
}

void SplineTopoRecon3D::SharedPrefetchEdgeFrame(int facet) const
{
    SrPrefetch(FoundGeometry(facet));
}

ZTools::Pair<Trivex, int> SplineTopoRecon3D::EdgeEndDirection(int a, int b, bool atStart, int facet)
{
    const TrimmedFace* face = Geometry(facet);
    if (!face)
        return {};
    // The end points come from the model's vertices, not from the face. A vertex the model does
    // not know enters as a default Trivex.
    const TrimmedFace::SideDirection side = face->SideTangent(a, b, VertexPosition(a), VertexPosition(b), atStart);
    return {side.direction, side.spanCount};
}

Trivex SplineTopoRecon3D::VertexPosition(int vertex)
{
    const SolidModel::VertexData* data = model->vertices.Find(vertex);
    return data ? data->position : Trivex();
}

Trivex SplineTopoRecon3D::FacetNormal(int, int, int facet)
{
    // The normal belongs to the whole facet, so the two vertex arguments play no part.
    const TrimmedFace* face = Geometry(facet);
    return face ? face->CornerPlaneNormal() : Trivex();
}

} // namespace Msh3D
