/*
 * Places the vertices of a notch tube one cross-section at a time. The notch angle at a front
 * parameter gives a planar profile, the profile gives 2D ring coordinates, and these reach 3D
 * through a section's tilted plane or, at an end in the body's surface, by a move to the nearest
 * surface or edge point. SampleSection lays out such an end as its outer ring followed by the
 * notch centre, the order SurfaceEndSection and AddEndSection rely on. Vertices are filed by
 * position, signed index around the ring and ring number, and the caller's counter p advances with
 * each added section.
 */
#include "mesher/insert/NotchTemplate3D.h"

#include "base/ExceptBase.h"

#include <algorithm>
#include <cmath>

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;
using ZTools::Vec2D;

namespace {

const NotchXSection& AsNotchSection(const TempXSection& section)
{
    const auto* notchSection = dynamic_cast<const NotchXSection*>(&section);
    if (!notchSection)
        throw ZTools::ArgumentError("a notch template places its vertices on notch sections");
    return *notchSection;
}

// The unit normal and offset of the plane through three points.
void AppendOutlinePlane(const Trivex& a, const Trivex& b, const Trivex& c, List<Trivex>& normals,
                        List<double>& offsets)
{
    // The order of the points decides which side counts as positive. For a = (0,0,2), b = (1,0,2),
    // c = (0,1,2) the normal is (0,0,1) and the offset -2; swapping b and c flips both signs.
    const Trivex normal = (b - a).Cross(c - a).Normalized();
    normals.Append(normal);
    offsets.Append(-normal.Dot(a));
}

} // namespace

// The shift from a list index j to the signed index j - w used as key in vertexIndex. A ring of
// seven with w = 3 runs from -3 to 3, and code that stores or looks up vertices has to apply the
// same shift.
int NotchTemplate3D::HalfWidth(int ring) const
{
    return xcMesh.RingStartOffset(ring);
}

// The notch angle is read from the front at each parameter, so profiles are not interchangeable
// between positions; the remaining cross-section values come from the shared xcParams.
NotchTempXCGeometry NotchTemplate3D::ProfileAt(double param)
{
    return NotchTempXCGeometry::WithNotchAngle(xcParams, front->NotchAngle(param));
}

List<Vec2D> NotchTemplate3D::RingCoordinates(int ring, const NotchTempXCGeometry& profile) const
{
    List<Vec2D> coordinates;
    // The order of the ring's vertex ids is kept, because callers take the first and last entries
    // for the flanks and derive the signed index from the place in the list.
    for (int id : NotchRingVertices(ring))
        coordinates.Append(xcMesh.NodePositionById(id, profile));
    return coordinates;
}

List<Template3D::AnglePosition> NotchTemplate3D::GetAngles(double param, int /*side*/, bool /*fullCircle*/)
{
    List<AnglePosition> angles;
    for (const Vec2D& point : RingCoordinates(params.NotchNumRings, ProfileAt(param)))
        angles.Append({std::atan2(point.y, point.x), InteriorPosition});
    if (angles.Count() > 0) {
        // The two ends of the outer ring replace the interior mark set in the loop; index -1
        // counts from the back.
        angles[0].second = FirstBoundingSurface;
        angles[-1].second = LastBoundingSurface;
    }
    return angles;
}

std::unique_ptr<TempXSection> NotchTemplate3D::FullSection(double param, int side, double /*radius*/,
                                                           TempXSection::Tilt tilt)
{
    const Trivex centre = front->Point(param);
    const Trivex x = front->Direction(param, side).Normalized();
    const Trivex tangent = front->Tangent(param, side);
    // Removing the part along x makes the hint perpendicular to x even where the front's tangent
    // leans: with x = (1,0,0) and tangent (0.6,0.8,0) the result is (0,1,0).
    const Trivex across = (tangent - tangent.Dot(x) * x).Normalized();
    // The notch centre lies one root radius behind the front point, against x, so the root arc
    // about it passes through the front point.
    return std::make_unique<NotchXSection>(param, centre, x, across, xcParams.totalRadius, tilt,
                                           centre - xcParams.rootRadius * x);
}

std::unique_ptr<TempXSection> NotchTemplate3D::SurfaceEndSection(const SegmentEnd& end, TempXSection::Tilt tilt)
{
    // The sampled end carries the notch centre point after its outer-ring points.
    const Trivex notchCentre = end.surfacePoints.Count() > 0 ? end.surfacePoints[-1] : end.point;
    // This constructor leaves frame and radius at zero, so the section cannot produce points of
    // its own; neighbours are measured against the planes added next.
    auto section = std::make_unique<NotchXSection>(end.param, front->Point(end.param), tilt, notchCentre);
    // The reduced count keeps the trailing notch centre out of the outline.
    AddSurfacePlanes(*section, notchCentre, end, end.surfacePoints.Count() - 1);
    return section;
}

void NotchTemplate3D::AddSection(const TempXSection& section, bool /*fullCircle*/,
                                 const List<double>& /*ringFractions*/, bool /*pairInner*/,
                                 ZTools::GeoSearchTree& /*surfaceTree*/, int& p)
{
    const NotchXSection& notchSection = AsNotchSection(section);
    positionParam.Set(p, section.param);
    const NotchTempXCGeometry profile = ProfileAt(section.param);
    const int rings = params.NotchNumRings;
    for (int ring = 0; ring <= rings; ++ring) {
        const List<Vec2D> coordinates = RingCoordinates(ring, profile);
        const int w = HalfWidth(ring);
        for (int j = 0; j < coordinates.Count(); ++j) {
            // The local coordinates are laid into the tilted plane about the notch centre, which
            // throws when the plane is tilted a right angle.
            const Trivex point = notchSection.PointAtLocal(coordinates[j].x, coordinates[j].y);
            vertexIndex.Set({p, j - w, ring}, NewVertex(point, -1.0));
        }
    }
    const int first = -HalfWidth(rings);
    const int last = first + NotchRingVertices(rings).Count() - 1;
    // NewVertex runs first for the whole section; only then can the two outer flank vertices be
    // looked up and marked as bounding the notch.
    vertices.Get(VertexAt(p, first, rings)).kind = FirstBoundingSurface;
    vertices.Get(VertexAt(p, last, rings)).kind = LastBoundingSurface;
    ++p;
}

void NotchTemplate3D::AddEndSection(int /*side*/, bool /*fullCircle*/, const List<double>& /*ringFractions*/,
                                    const SegmentEnd& end, ZTools::GeoSearchTree& surfaceTree,
                                    ZTools::GeoSearchTree& edgeTree, int& p)
{
    // The parameter is stored before the sampling check, so an end without samples still takes up
    // a position, one that has a parameter but no vertices.
    positionParam.Set(p, end.param);
    const int rings = params.NotchNumRings;
    const int outer = NotchRingVertices(rings).Count();
    // Only a sampled end (its outer ring and the notch centre point) can place the section.
    if (end.surfacePoints.Count() != outer + 1) {
        ++p;
        return;
    }
    const Trivex origin = end.surfacePoints[-1];
    const Trivex u = front->Direction(end.param, 0).Normalized();
    const Trivex v = front->Binormal(end.param, 0).Normalized();
    const NotchTempXCGeometry profile = ProfileAt(end.param);
    // The outer ring is left out here because its points were already found by sampling; only the
    // inner rings still have to be brought onto the surface.
    for (int ring = 0; ring < rings; ++ring) {
        const List<Vec2D> coordinates = RingCoordinates(ring, profile);
        const int w = HalfWidth(ring);
        for (int j = 0; j < coordinates.Count(); ++j) {
            const Trivex point = origin + coordinates[j].x * u + coordinates[j].y * v;
            // The flank vertices lie on the body's edges, the others in its surface.
            const bool flank = j == 0 || j + 1 == coordinates.Count();
            const Trivex placed =
                flank ? NearestEdgeOnSurface(surfaceTree, edgeTree, point) : NearestOnSurface(surfaceTree, point);
            vertexIndex.Set({p, j - w, ring}, NewVertex(placed, -1.0));
        }
    }
    // The samples are used unchanged, so the outer ring keeps exactly the points the end was
    // sampled with. Their order must match the ring's: sample 0 goes to -h, and with h = 4 the
    // ninth goes to 4.
    const int h = HalfWidth(rings);
    for (int c = 0; c < outer; ++c)
        vertexIndex.Set({p, c - h, rings}, NewVertex(end.surfacePoints[c], -1.0));
    // The flank corners bound the notch on the body's surface as in every
    // other section: the surface-end seams take their codes from them.
    vertices.Get(VertexAt(p, -h, rings)).kind = FirstBoundingSurface;
    vertices.Get(VertexAt(p, h, rings)).kind = LastBoundingSurface;
    ++p;
}

void NotchTemplate3D::AliasPosition(double /*param*/, int /*side*/, bool /*fullCircle*/, int from, int to)
{
    // The new position refers to the vertices of the old one instead of creating its own, so a
    // closed front joins without duplicate vertices. The position from must be filled already, and
    // the caller counts the new position itself.
    positionParam.Set(to, positionParam.Get(from));
    for (int ring = 0; ring <= params.NotchNumRings; ++ring) {
        const int w = HalfWidth(ring);
        const int count = NotchRingVertices(ring).Count();
        for (int j = 0; j < count; ++j)
            vertexIndex.Set({to, j - w, ring}, VertexAt(from, j - w, ring));
    }
}

void NotchTemplate3D::OutlinePlanes(const Trivex& centre, const List<Trivex>& outline, List<Trivex>& normals,
                                    List<double>& offsets)
{
    const int n = outline.Count();
    if (n < 4)
        throw ZTools::ArgumentError("a notch outline needs at least four points");
    // Points 0, 1, 3, 2 form a four-sided patch at one end of the outline, split along the
    // diagonal 1-2 into two triangles, since four points need not share a plane. Both triangles
    // run the same way round, so their normals agree in side.
    AppendOutlinePlane(outline[2], outline[0], outline[1], normals, offsets);
    AppendOutlinePlane(outline[2], outline[1], outline[3], normals, offsets);
    // The patch at the other end uses the last four points, split along the diagonal from n - 4 to
    // n - 1.
    AppendOutlinePlane(outline[n - 4], outline[n - 3], outline[n - 1], normals, offsets);
    AppendOutlinePlane(outline[n - 4], outline[n - 1], outline[n - 2], normals, offsets);
    // Between the end patches, odd-numbered outline points are joined to the centre. For n = 10
    // this adds the triangles 5-7 and 7-9, six planes in all.
    for (int b = 5; b + 2 < n; b += 2)
        AppendOutlinePlane(centre, outline[b], outline[b + 2], normals, offsets);
}

bool NotchTemplate3D::SampleSection(double param, double sign, int /*side*/, const Trivex& direction,
                                    bool /*fullCircle*/, ZTools::GeoSearchTree& faceTree,
                                    ZTools::GeoSearchTree& edgeTree, Trivex& centre, double& sampledParam,
                                    List<Trivex>& points, List<double>& angles)
{
    points.Clear();
    angles.Clear();
    sampledParam = param;
    centre = front->Point(param);
    const Trivex a = front->Direction(param, 0).Normalized();
    const Trivex b = front->Binormal(param, 0).Normalized();
    const Trivex t = front->Tangent(param, 0);
    const double rootRadius = xcParams.rootRadius;
    // Where the end leans, the notch root reaches the surface before or after
    // the front point; the section moves along the front by that much.
    const double k = std::clamp(t.Dot(direction), -1.0, 1.0);
    // The shift is the root radius times the tangent of the lean angle: for k = 0.6 and radius 3
    // it is 0.8 * 3 / 0.6 = 4. The clamp keeps rounding from making the root's argument negative,
    // and k = 0 is skipped as it would divide by zero.
    if (k != 0.0)
        centre = centre - (sign * std::sqrt(1.0 - k * k) * rootRadius / k) * t;
    // The moved centre needs its own parameter, since the notch angle there may differ. On failure
    // the lists stay empty and sampledParam keeps the requested value, though centre has already
    // moved.
    const double h = front->ParamOf(centre);
    // A section moved off the front cannot be sampled.
    if (h < 0.0)
        return false;
    sampledParam = h;
    const Trivex notchCentre = centre - rootRadius * a;
    const List<Vec2D> coordinates = RingCoordinates(params.NotchNumRings, ProfileAt(h));
    for (int j = 0; j < coordinates.Count(); ++j) {
        const Trivex p = notchCentre + coordinates[j].x * a + coordinates[j].y * b;
        const bool flank = j == 0 || j + 1 == coordinates.Count();
        points.Append(flank ? NearestEdgeOnSurface(faceTree, edgeTree, p) : NearestOnSurface(faceTree, p));
        // The angle comes from the flat profile, not from the point after its move to the surface.
        angles.Append(std::atan2(coordinates[j].y, coordinates[j].x));
    }
    // The centre goes last and gets no angle, so points holds one entry more than angles;
    // AddEndSection checks for exactly that extra point.
    points.Append(notchCentre);
    return true;
}

} // namespace Msh3D
