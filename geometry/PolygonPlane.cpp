/*
 * Fits a least-squares plane to a loop of points and converts between space and a 2D frame in that
 * plane. The queries share cached fields: the first one runs Compute, which fits the plane,
 * orients it by the loop's turning sense and then builds the frame from the first two points.
 * Later queries reuse that result.
 */
#include "geometry/PolygonPlane.h"

#include "base/JacobiEigen3.h"

#include <algorithm>
#include <cmath>

namespace ZTools {

// Needs at least one point, because the centroid divides by the count; Compute returns early for
// an empty loop.
void PolygonPlane::FitPlane()
{
    const int count = points.Count();
    Trivex sum;
    for (const Trivex& p : points)
        sum += p;
    const Trivex centroid = sum / count;

    double scatter[3][3] = {};
    for (const Trivex& p : points) {
        const Trivex d = p - centroid;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                scatter[row][column] += d[row] * d[column];
    }
    double values[3], vectors[3][3];
    SymmetricEigen3(scatter, values, vectors);

    // Smallest eigenvalue, ties to the lower index.
    int smallest = values[0] > values[1] ? 1 : 0;
    if (std::min(values[0], values[1]) > values[2])
        smallest = 2;
    normal = Trivex(vectors[0][smallest], vectors[1][smallest], vectors[2][smallest]);
    offset = -centroid.Dot(normal);
}

void PolygonPlane::Compute()
{
    computed = true;
    if (points.Count() == 0) {
        // Nothing to fit: the plane callers fall back to without points.
        normal = Trivex(0.0, 0.0, 1.0);
        offset = 0.0;
        origin = axis1 = axis2 = Trivex();
        return;
    }
    FitPlane();

    const Trivex& first = points[0];
    // An eigenvector's sign is arbitrary, so the loop decides it. Normal and offset flip together,
    // which leaves the plane itself unchanged.
    if (Turning(points).Dot(normal) < 0.0) {
        normal = -normal;
        offset = -offset;
    }

    origin = first;
    axis1 = points.Count() > 1 ? (points[1] - first).Normalized() : Trivex();
    axis2 = normal.Cross(axis1);
}

// For the square (0,0), (1,0), (1,1), (0,1) both fan triangles add π/4 along +z, giving (0, 0,
// π/2). Fewer than three points give zero.
Trivex PolygonPlane::Turning(const List<Trivex>& loop)
{
    // The fan triangles' unit normals around the first point, weighted by their
    // angles there, so that the sum follows the direction in which the loop runs.
    Trivex turning;
    for (int i = 1; i + 1 < loop.Count(); ++i) {
        const Trivex e1 = (loop[i] - loop[0]).Normalized();
        const Trivex e2 = (loop[i + 1] - loop[0]).Normalized();
        const Trivex w = e1.Cross(e2);
        const double length = w.Length();
        if (!(length > 0.0))
            continue;
        // Rounding can carry the dot product of two unit vectors just past 1, where acos would
        // return NaN.
        const double angle = std::acos(std::clamp(e1.Dot(e2), -1.0, 1.0));
        turning += w * (angle / length);
    }
    return turning;
}

void PolygonPlane::Plane(Trivex& normalOut, double& offsetOut)
{
    if (!computed)
        Compute();
    normalOut = normal;
    offsetOut = offset;
}

Trivex PolygonPlane::ToGlobal(const Vec2D& uv)
{
    if (!computed)
        Compute();
    return origin + axis1 * uv.x + axis2 * uv.y;
}

Vec2D PolygonPlane::ToLocal(const Trivex& p)
{
    if (!computed)
        Compute();
    const Trivex d = p - origin;
    return {d.Dot(axis1), d.Dot(axis2)};
}

} // namespace ZTools
