/*
 * Creates the template's vertices and registers each under its position along the front, angle
 * position and ring. Several keys may lead to one vertex, which is how front vertices are shared
 * and whole positions are reused. The section methods fill position `p` from the front outwards,
 * pair the two crack faces last and then advance `p`, so the caller passes the same counter from
 * one section to the next. Points are pulled onto the body through search trees, and where a tree
 * finds nothing the computed point stays.
 */
#include "mesher/insert/Template3D.h"

#include "geometry/GeoSearchTree.h"

#include <numbers>

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;

Trivex Template3D::NearestOn(ZTools::GeoSearchTree& tree, const Trivex& point, bool bounded)
{
    // An empty tree, or one with nothing near, leaves the template's own geometry.
    if (!tree.root)
        return point;
    // The flag stays set on the tree after this call, so later searches of the same tree are
    // bounded too.
    if (bounded)
        tree.flags |= ZTools::GeoSearchTree::ClosestBounded;
    Trivex closest = point;
    tree.ClosestPoint(point, closest);
    return tree.lastId < 0 ? point : closest;
}

Trivex Template3D::NearestOnSurface(ZTools::GeoSearchTree& tree, const Trivex& point)
{
    // The plain closest-point search of a face tree keeps to the faces' edges;
    // a vertex placed on a crack face must stay where it lies on the face.
    if (!tree.root)
        return point;
    Trivex closest = point;
    List<Trivex> normals;
    tree.ClosestFeature(point, closest, normals);
    return tree.lastId < 0 ? point : closest;
}

// Ids are handed out consecutively from `vertexCount`. The -1 stands until the vertex is tied to a
// model vertex, and the kind starts as interior until PairCrackFaces changes it.
int Template3D::NewVertex(const Trivex& position, double size)
{
    const int id = vertexCount;
    vertices.Set(id, TemplateVertex{id, -1, position, InteriorPosition, size});
    ++vertexCount;
    return id;
}

int Template3D::VertexAt(int p, int c, int r) const
{
    const int* id = vertexIndex.Find({p, c, r});
    // Throwing here makes a wrong build order show at once, for example pairing a ring before its
    // vertices are registered.
    if (!id)
        throw ZTools::LookupError("the template has no vertex at this position, angle and ring");
    return *id;
}

// Zero means that the front has no radius entry. Callers test for a value above zero, so a zero or
// negative entry counts as none too.
double Template3D::GivenRadius() const
{
    if (frontId < 0 || frontId >= params.Radii.Count())
        return 0.0;
    return params.Radii[frontId];
}

// Fills ring 0 in one of three ways. A wedge front has one vertex registered at angle 0 only; a
// constrained front has one vertex registered at all `k` angles; otherwise each angle gets its own
// vertex at the same point, nine of them for NumCirc 8. Code that reads ring 0 at other angles
// must allow for the wedge case.
void Template3D::AddFrontVertices(int p, int k, const Trivex& frontPoint)
{
    if (params.FrontElemType == ZTools::TemplateParams::WedgeFront) {
        const int id = NewVertex(frontPoint, -1.0);
        frontVertices.Set(id, 0);
        vertexIndex.Set({p, 0, 0}, id);
        return;
    }
    if (params.ConstrainedFront) {
        const int id = NewVertex(frontPoint, -1.0);
        frontVertices.Set(id, 0);
        for (int c = 0; c < k; ++c)
            vertexIndex.Set({p, c, 0}, id);
        return;
    }
    for (int c = 0; c < k; ++c) {
        const int id = NewVertex(frontPoint, -1.0);
        frontVertices.Set(id, c);
        vertexIndex.Set({p, c, 0}, id);
    }
}

// Links angle positions 0 and NumCirc, which on a full circle are the two faces of the crack:
// separate vertices that are each other's mate. Without a full circle they are only marked as
// bounding surfaces. The rings to be paired must already be registered.
void Template3D::PairCrackFaces(int p, bool fullCircle, bool pairInner)
{
    const int rings = params.NumRings;
    const int c = params.NumCirc;
    const auto pair = [&](int r) {
        const int first = VertexAt(p, 0, r);
        const int last = VertexAt(p, c, r);
        if (fullCircle) {
            secondFaceMate.Set(first, last);
            firstFaceMate.Set(last, first);
            vertices.Get(first).kind = FirstCrackFace;
            vertices.Get(last).kind = SecondCrackFace;
        } else {
            vertices.Get(first).kind = FirstBoundingSurface;
            vertices.Get(last).kind = LastBoundingSurface;
        }
    };
    pair(rings);
    if (fullCircle && pairInner) {
        // Ring 0 is left out, since front vertices may be shared between the angles.
        for (int r = 1; r < rings; ++r)
            pair(r);
    }
}

void Template3D::AddSection(const TempXSection& section, bool fullCircle, const List<double>& ringFractions,
                            bool pairInner, ZTools::GeoSearchTree& surfaceTree, int& p)
{
    const List<AnglePosition> angles = GetAngles(section.param, 0, fullCircle);
    const int k = angles.Count();
    const int rings = params.NumRings;
    const int circ = params.NumCirc;
    const Trivex frontPoint = front->Point(section.param);
    AddFrontVertices(p, k, frontPoint);
    positionParam.Set(p, section.param);

    // The angle positions turn so that the first crack-face position points at the crack surface.
    double offset = 0.0;
    // Same turn as in SampleSection, here towards the nearest surface point. For a surface point
    // at angle -3.0 the offset is -3.0 + pi = 0.14, which moves a first position of -pi to -3.0.
    if (!halfTemplate && GivenRadius() > 0.0 && k > 0) {
        const Trivex onSurface = NearestOnSurface(surfaceTree, section.PointAt(angles[0].first));
        offset = section.AngleOf(onSurface);
        offset = offset > 0.0 ? offset - std::numbers::pi : offset + std::numbers::pi;
    }
    for (int c = 0; c < k; ++c) {
        const Trivex q = section.PointAt(offset + angles[c].first);
        // Inner rings lie on the straight line from the front to the unprojected point: a fraction
        // of 0.25 at radius 2 puts a vertex 0.5 from the front.
        for (int r = 1; r < rings; ++r)
            vertexIndex.Set({p, c, r}, NewVertex(frontPoint + ringFractions[r] * (q - frontPoint), -1.0));
        // Only the two crack-face positions are pulled onto the surface; the others lie inside the
        // body and keep the section's shape.
        const Trivex outer = c == 0 || c == circ ? NearestOnSurface(surfaceTree, q) : q;
        vertexIndex.Set({p, c, rings}, NewVertex(outer, -1.0));
    }
    PairCrackFaces(p, fullCircle, pairInner);
    ++p;
}

void Template3D::AddEndSection(int /*side*/, bool fullCircle, const List<double>& ringFractions,
                               const SegmentEnd& end, ZTools::GeoSearchTree& surfaceTree,
                               ZTools::GeoSearchTree& edgeTree, int& p)
{
    // Uses the end's own point, which was projected onto the surface, and not the front's point at
    // this parameter.
    const Trivex frontPoint = end.point;
    const int k = end.surfacePoints.Count();
    const int rings = params.NumRings;
    const int circ = params.NumCirc;
    AddFrontVertices(p, k, frontPoint);
    positionParam.Set(p, end.param);
    // Share of the radius taken by the outermost ring; it needs at least two fractions. With
    // fractions 0.6 and 1.0 and a distance of 2, the outer vertices get a size of 0.8.
    const double outerWidth = ringFractions[-1] - ringFractions[-2];
    for (int c = 0; c < k; ++c) {
        const Trivex& q = end.surfacePoints[c];
        for (int r = 1; r < rings; ++r) {
            // On a curved surface the straight line between two surface points leaves the surface,
            // so each inner vertex is projected again.
            const Trivex inner = NearestOnSurface(surfaceTree, frontPoint + ringFractions[r] * (q - frontPoint));
            vertexIndex.Set({p, c, r}, NewVertex(inner, -1.0));
        }
        // The crack-face positions must end on an edge of the surface, the rest anywhere on its
        // faces.
        const Trivex outer = c == 0 || c == circ ? NearestOn(edgeTree, q, false) : NearestOnSurface(surfaceTree, q);
        vertexIndex.Set({p, c, rings}, NewVertex(outer, (q - frontPoint).Length() * outerWidth));
    }
    // An end without surface points has front vertices only and nothing to pair.
    if (k > circ)
        PairCrackFaces(p, fullCircle, false);
    ++p;
}

void Template3D::KinkSection(const TempXSection& section, bool fullCircle, const List<double>& ringFractions,
                             const SegmentEnd& end, ZTools::GeoSearchTree& surfaceTree, int& p)
{
    const int rings = params.NumRings;
    const int circ = params.NumCirc;
    const Trivex frontPoint = front->Point(end.param);
    // A kink has one front vertex whatever the front element type, so AddFrontVertices is not used
    // here.
    const int frontVertex = NewVertex(frontPoint, -1.0);
    frontVertices.Set(frontVertex, 1);
    vertexIndex.Set({p, 0, 0}, frontVertex);
    positionParam.Set(p, end.param);
    const List<AnglePosition> angles = GetAngles(section.param, 3, fullCircle);
    for (int c = 0; c < angles.Count(); ++c) {
        // Every angle position of a kink section meets the one front vertex.
        if (c > 0)
            vertexIndex.Set({p, c, 0}, frontVertex);
        const Trivex q = section.PointAt(angles[c].first);
        for (int r = 1; r < rings; ++r)
            vertexIndex.Set({p, c, r}, NewVertex(frontPoint + ringFractions[r] * (q - frontPoint), -1.0));
        const Trivex outer = c == 0 || c == circ ? NearestOnSurface(surfaceTree, q) : q;
        vertexIndex.Set({p, c, rings}, NewVertex(outer, -1.0));
    }
    PairCrackFaces(p, fullCircle, false);
    ++p;
}

// Makes position `to` use the vertices of `from` without creating new ones, so `from` must be
// complete. `param` and `side` only serve to count the angle positions; the stored parameter is
// that of `from`. Unlike the section methods, this one leaves advancing the position to the
// caller.
void Template3D::AliasPosition(double param, int side, bool fullCircle, int from, int to)
{
    const int k = GetAngles(param, side, fullCircle).Count();
    // A wedge front has no ring 0 entry beyond angle 0, and copying one would throw.
    if (params.FrontElemType == ZTools::TemplateParams::WedgeFront) {
        vertexIndex.Set({to, 0, 0}, VertexAt(from, 0, 0));
    } else {
        for (int c = 0; c < k; ++c)
            vertexIndex.Set({to, c, 0}, VertexAt(from, c, 0));
    }
    positionParam.Set(to, positionParam.Get(from));
    for (int c = 0; c < k; ++c) {
        for (int r = 1; r <= params.NumRings; ++r)
            vertexIndex.Set({to, c, r}, VertexAt(from, c, r));
    }
}

} // namespace Msh3D
