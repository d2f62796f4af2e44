/*
 * Turns a table of values over depth into loads on crack-face elements lying below a triangulated
 * surface. AddFaces builds the triangles, and CheckExtent may then withdraw the plane flag, so it
 * has to run after the last AddFaces, which sets the flag again. Depth measures a point against
 * one face, and TableValueAtDepth turns that depth into a value, or 0.0 where there is none. The
 * refined integral joins the two at the corners of ever smaller triangles. FaceNodeTraction works
 * apart from the surface, from a stress and the face's own corners.
 */
#include "records/ResidSurf.h"

#include "base/Vec2D.h"
#include "femodel/SurfElemClass.h"

#include <cmath>
#include <limits>

using ZTools::Dict;
using ZTools::InterpFunc;
using ZTools::List;
using ZTools::Trivex;

namespace ZTools {

namespace {

// A marker that is compared with ==, so it must be passed on unchanged; any arithmetic on it would
// make it look like a real depth.
constexpr double kNoDepth = std::numeric_limits<double>::max();
// Sub-triangle levels of the refined integral; a steep or broken table stops here.
constexpr int kMaxRefineDepth = 10;

ResidSurf::Face MakeResidFace(const Trivex& a, const Trivex& b, const Trivex& c)
{
    ResidSurf::Face face;
    face.a = a;
    face.b = b;
    face.c = c;
    // The corner order decides which way the normal points. Corners on one line give a zero
    // length, which Depth checks before dividing by it.
    face.normal = (b - a).Cross(c - a);
    face.centroid = (a + b + c) * (1.0 / 3.0);
    face.normalLength = face.normal.Length();
    return face;
}

void ExpandBox(Trivex& low, Trivex& high, const Trivex& p)
{
    low = Trivex(std::fmin(low.x, p.x), std::fmin(low.y, p.y), std::fmin(low.z, p.z));
    high = Trivex(std::fmax(high.x, p.x), std::fmax(high.y, p.y), std::fmax(high.z, p.z));
}

bool AllAtOrBelow(const Trivex& p, const Trivex& q)
{
    return p.x <= q.x && p.y <= q.y && p.z <= q.z;
}

// The surface's smallest extent, or its middle one when the smallest is 0.
double GoverningExtent(double ex, double ey, double ez)
{
    double smallest = ez;
    if (ex <= ey && ex <= ez)
        smallest = ex;
    else if (ex >= ey && ey <= ez)
        smallest = ey;
    // A flat surface parallel to a coordinate plane has one zero extent, which says nothing about
    // its width. Extents (4, 0, 3) have smallest 0 and largest 4, so the result is 4 + 0 + 3 - 0 -
    // 4 = 3.
    if (smallest > 0.0)
        return smallest;
    double largest = ez;
    if (ex >= ey && ex >= ez)
        largest = ex;
    else if (ex <= ey && ey >= ez)
        largest = ey;
    // The middle extent is the sum less the two ends.
    return ex + ey + ez - smallest - largest;
}

ResidElemTract SubTriangle(const Trivex& p0, const Trivex& p1, const Trivex& p2, const ResidSurf& surface,
                           const InterpFunc& table)
{
    ResidElemTract part;
    const Trivex corners[3] = {p0, p1, p2};
    for (const Trivex& corner : corners) {
        // Id -1 marks a corner made by subdivision. Its value is looked up in the table at its own
        // depth rather than interpolated from the parent, which is how refinement picks up detail
        // between the original nodes.
        part.nodeIds.Append(-1);
        part.points.Append(corner);
        part.values.Append(TableValueAtDepth(table, surface.Depth(corner)));
    }
    return part;
}

} // namespace

double TableValueAtDepth(const InterpFunc& table, double depth)
{
    if (depth == kNoDepth || table.Count() == 0)
        return 0.0;
    // Both ends of the table are inclusive. The test takes the first and last points as the range,
    // so the points must ascend by depth.
    if (depth < table.Points()[0].first || depth > table.Points()[-1].first)
        return 0.0;
    return table.Value(depth);
}

double ResidSurf::AddFaces(const List<List<int>>& faceNodes, const Dict<int, Trivex>& nodes)
{
    for (int f = 0; f < faceNodes.Count(); ++f) {
        const List<int>& ids = faceNodes[f];
        const int count = ids.Count();
        // Only corner nodes are used below: a 6-node face is treated as its 3 corners and an
        // 8-node face as its 4, so midside nodes do not bend the surface.
        if (count != 3 && count != 4 && count != 6 && count != 8)
            continue;
        const Trivex p0 = nodes.Get(ids[0]);
        const Trivex p1 = nodes.Get(ids[1]);
        const Trivex p2 = nodes.Get(ids[2]);
        faces.Append(MakeResidFace(p0, p1, p2));
        if (count == 4 || count == 8)
            faces.Append(MakeResidFace(p0, p2, nodes.Get(ids[3])));
    }
    double sum = 0.0;
    for (int i = 0; i < faces.Count(); ++i)
        sum += faces[i].normalLength;
    // The mean runs over all faces held, including those of earlier calls. Right triangles with
    // legs of 1 have a normal length of 1, which gives a size of 0.1. Depth uses it as the limit
    // for counting a point as close to the plane.
    size = faces.Count() > 0 ? std::sqrt(sum / faces.Count()) / 10.0 : 0.0;
    planeDistanceAccepted = true;
    return size;
}

void ResidSurf::BoundingBox(List<Trivex>& box) const
{
    if (faces.Count() == 0)
        return;
    Trivex low = faces[0].a;
    Trivex high = faces[0].a;
    for (int i = 0; i < faces.Count(); ++i) {
        ExpandBox(low, high, faces[i].a);
        ExpandBox(low, high, faces[i].b);
        ExpandBox(low, high, faces[i].c);
    }
    box.Append(low);
    box.Append(high);
}

void ResidSurf::CheckExtent(const Dict<int, Trivex>& nodes)
{
    if (nodes.Count() == 0 || faces.Count() == 0)
        return;
    List<Trivex> box;
    BoundingBox(box);
    const Trivex extent = box[1] - box[0];
    const double governing = GoverningExtent(extent.x, extent.y, extent.z);
    Trivex low = (*nodes.begin()).value;
    Trivex high = low;
    for (auto entry : nodes)
        ExpandBox(low, high, entry.value);
    // The flag survives only if the nodes' box reaches past neither corner of the surface in all
    // three axes and its diagonal is no longer than the governing extent. For a surface from (0,
    // 0, 0) to (10, 8, 0) and nodes from (3, 3, -1) to (5, 5, 0), the diagonal 3 is within the
    // extent 8, so plane distances stay accepted.
    const bool coversLow = AllAtOrBelow(low, box[0]);
    const bool coversHigh = AllAtOrBelow(box[1], high);
    if (coversLow || coversHigh || governing < (high - low).Length())
        planeDistanceAccepted = false;
}

double ResidSurf::Depth(const Trivex& point) const
{
    if (faces.Count() == 0)
        return kNoDepth;
    // The nearest face is chosen by its centroid, and a tie keeps the earlier one. The tests below
    // look at this face alone.
    int nearest = 0;
    double best = (faces[0].centroid - point).Length();
    for (int i = 1; i < faces.Count(); ++i) {
        const double distance = (faces[i].centroid - point).Length();
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    const Face& face = faces[nearest];
    if (face.normalLength == 0.0)
        return kNoDepth;
    // The sign tells the side of the plane. It is needed to find the foot, but the returned depth
    // is absolute, so the winding of the faces does not matter.
    const double signedHeight = (point - face.a).Dot(face.normal) / face.normalLength;
    const double height = std::fabs(signedHeight);
    if (planeDistanceAccepted)
        return height;

    const double longest =
        std::fmax((face.b - face.a).Length(), std::fmax((face.c - face.b).Length(), (face.a - face.c).Length()));
    // The foot of the point on the face's plane along the normal.
    const Trivex unit = face.normal * (1.0 / face.normalLength);
    const Trivex foot = point - unit * signedHeight;
    // Barycentric weights of the foot for a and c.
    const double area2 = face.normalLength * face.normalLength;
    const double weightA = (face.c - face.b).Cross(foot - face.b).Dot(face.normal) / area2;
    const double weightC = (face.b - face.a).Cross(foot - face.a).Dot(face.normal) / area2;
    // The comparisons are strict: a foot exactly on edge ab or bc has a zero weight and goes on to
    // the spot test below.
    if (weightA > 0.0 && weightA < 1.0 && weightC > 0.0 && weightC < 1.0)
        return height;
    // A point close to the plane is tested itself, so its height counts in the distance; a farther
    // one is tested by its foot, so that depth alone cannot rule it out.
    const Trivex probe = height < size ? point : foot;
    const Trivex near[7] = {face.centroid, face.a, (face.a + face.b) * 0.5, face.b,
                            (face.b + face.c) * 0.5, face.c, (face.c + face.a) * 0.5};
    // Accepts a point slightly outside the face if it is near the centroid, a corner or an edge
    // midpoint. With a longest edge of 4 the radius is 1.1, and spots along that edge are 2 apart,
    // so the circles overlap and leave no gap on it.
    for (const Trivex& spot : near) {
        if ((probe - spot).Length() < 0.275 * longest)
            return height;
    }
    return kNoDepth;
}

double ResidElemTract::FaceIntegral() const
{
    static const ZTools::SECTriangle3 triangle;
    static const ZTools::SECQuadrilateral4 quadrilateral;
    const int count = points.Count();
    if ((count != 3 && count != 4) || values.Count() < count)
        return 0.0;
    Trivex corners[4];
    double nodal[4];
    for (int i = 0; i < count; ++i) {
        corners[i] = points[i];
        nodal[i] = values[i];
    }
    return count == 3 ? triangle.IntegrateScalar(corners, nodal) : quadrilateral.IntegrateScalar(corners, nodal);
}

double ResidElemTract::Integrate(const ResidSurf& surface, const InterpFunc& table) const
{
    // The stored nodal values feed the first coarse integral; the table comes in with the first
    // subdivision.
    return IntegrateAtDepth(surface, table, 0);
}

double ResidElemTract::IntegrateAtDepth(const ResidSurf& surface, const InterpFunc& table, int depth) const
{
    // A quadrilateral is cut along the diagonal from corner 0 to corner 2. The depth is passed on
    // unchanged, so the cut uses up no refinement level; missing values count as 0.0.
    if (points.Count() == 4) {
        ResidElemTract first;
        ResidElemTract second;
        const int split[2][3] = {{0, 1, 2}, {0, 2, 3}};
        ResidElemTract* halves[2] = {&first, &second};
        for (int h = 0; h < 2; ++h) {
            for (int k : split[h]) {
                halves[h]->points.Append(points[k]);
                halves[h]->nodeIds.Append(k < nodeIds.Count() ? nodeIds[k] : -1);
                halves[h]->values.Append(k < values.Count() ? values[k] : 0.0);
            }
        }
        return first.IntegrateAtDepth(surface, table, depth) + second.IntegrateAtDepth(surface, table, depth);
    }
    const double coarse = FaceIntegral();
    // A coarse integral of practically zero ends the work here, which also keeps the ratio below
    // from dividing by zero.
    if (std::fabs(coarse) <= 1e-8 || points.Count() != 3)
        return coarse;
    const Trivex& p0 = points[0];
    const Trivex& p1 = points[1];
    const Trivex& p2 = points[2];
    const Trivex m01 = (p0 + p1) * 0.5;
    const Trivex m12 = (p1 + p2) * 0.5;
    const Trivex m20 = (p2 + p0) * 0.5;
    // Three corner triangles and the middle one, each a quarter of the area and wound like the
    // parent.
    const ResidElemTract parts[4] = {SubTriangle(p0, m01, m20, surface, table), SubTriangle(m01, p1, m12, surface, table),
                                     SubTriangle(m20, m12, p2, surface, table),
                                     SubTriangle(m01, m12, m20, surface, table)};
    double fine = 0.0;
    for (const ResidElemTract& part : parts)
        fine += part.FaceIntegral();
    if (std::fabs(fine) <= 1e-8)
        return fine;
    const double ratio = fine / coarse;
    // With a coarse value of 10, a fine value of 10.3 returns 10, a fine value of 11.5 returns
    // 11.5 as it is within a fifth, and a fine value of 13 refines further.
    if (ratio > 0.95 && ratio < 1.05)
        return coarse;
    if (std::fabs(coarse - fine) <= std::fabs(coarse) / 5.0)
        return fine;
    // A NaN value never settles the tests above; neither does a table that
    // keeps changing at every level: both stop refining here.
    if (std::isnan(fine) || depth + 1 >= kMaxRefineDepth)
        return fine;
    // Each part is judged against its own coarse value, so only the parts where the table still
    // changes strongly are split again.
    double sum = 0.0;
    for (const ResidElemTract& part : parts)
        sum += part.IntegrateAtDepth(surface, table, depth + 1);
    return sum;
}

void ResidElemTract::Rescale(double x)
{
    const double integral = FaceIntegral();
    if (std::fabs(integral) <= 1e-6)
        return;
    // The integral is linear in the nodal values, so one common factor is enough: an integral of 4
    // and a target of 10 scale each value by 2.5.
    const double factor = x / integral;
    for (int i = 0; i < values.Count(); ++i)
        values[i] *= factor;
}

bool FaceNodeTraction(const List<Trivex>& points, int node, const double* stress, Trivex& normal, Trivex& traction)
{
    static const ZTools::SECTriangle3 triangle;
    static const ZTools::SECQuadrilateral4 quadrilateral;
    const int count = points.Count();
    if (count != 3 && count != 4 && count != 6 && count != 8)
        return false;
    if (node < 0 || node >= count)
        return false;
    const bool isTriangle = count == 3 || count == 6;
    // Faces with midside nodes use the linear shape functions too, so only the corner points shape
    // the normal.
    const ZTools::SurfElemClass& linear = isTriangle ? static_cast<const ZTools::SurfElemClass&>(triangle)
                                                     : static_cast<const ZTools::SurfElemClass&>(quadrilateral);
    const int corners = isTriangle ? 3 : 4;
    ZTools::Vec2D natural;
    if (node < corners) {
        natural = linear.NodeNaturalCoords(node);
    } else {
        // Midside node k lies between corners k and k + 1, wrapping at the end: node 7 of an
        // 8-node face has k = 3 and lies between corners 3 and 0.
        const int k = node - corners;
        const ZTools::Vec2D first = linear.NodeNaturalCoords((k + 1) % corners);
        const ZTools::Vec2D second = linear.NodeNaturalCoords(k % corners);
        natural = (first + second) * 0.5;
    }
    ZTools::Vec2D derivatives[4];
    linear.ShapeDerivatives(natural, derivatives);
    Trivex tangent1;
    Trivex tangent2;
    for (int i = 0; i < corners; ++i) {
        tangent1 = tangent1 + points[i] * derivatives[i].x;
        tangent2 = tangent2 + points[i] * derivatives[i].y;
    }
    // Reversing the corner order flips both the normal and the traction.
    const Trivex n = tangent1.Cross(tangent2).Normalized();
    const double xx = stress[0], yy = stress[1], zz = stress[2], xy = stress[3], yz = stress[4], xz = stress[5];
    normal = n;
    // The stress tensor is symmetric, so each shear appears in two rows. For the normal (1, 0, 0)
    // the traction is (xx, xy, xz).
    traction = Trivex(xx * n.x + xy * n.y + xz * n.z, xy * n.x + yy * n.y + yz * n.z, xz * n.x + yz * n.y + zz * n.z);
    return true;
}

} // namespace ZTools
