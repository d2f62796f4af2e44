#include "geometry/PolygonPlane.h"

#include <algorithm>
#include <cmath>

namespace ZTools {

void SymmetricEigen3(const double matrix[3][3], double values[3], double vectors[3][3])
{
    double a[3][3];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            a[row][column] = matrix[row][column];
            vectors[row][column] = row == column ? 1.0 : 0.0;
        }
    double d[3], b[3], z[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < 3; ++i)
        d[i] = b[i] = a[i][i];

    // Rotates the pair (x, y) by the current rotation.
    auto rotate = [](double& x, double& y, double s, double tau) {
        const double g = x, h = y;
        x = g - s * (h + g * tau);
        y = h + s * (g - h * tau);
    };
    // Element of the upper triangle of a for any index pair.
    auto upper = [&a](int i, int j) -> double& { return i < j ? a[i][j] : a[j][i]; };

    static const int kPairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (int sweep = 0; sweep < 50; ++sweep) {
        const double sm = std::fabs(a[0][1]) + std::fabs(a[0][2]) + std::fabs(a[1][2]);
        if (sm == 0.0)
            break;
        const double threshold = sweep < 4 ? 0.2 * sm / 9.0 : 0.0;
        for (const auto& pair : kPairs) {
            const int p = pair[0], q = pair[1], r = 3 - p - q;
            const double g = 100.0 * std::fabs(a[p][q]);
            if (sweep >= 4 && std::fabs(d[p]) + g == std::fabs(d[p]) && std::fabs(d[q]) + g == std::fabs(d[q])) {
                a[p][q] = 0.0;
                continue;
            }
            if (!(std::fabs(a[p][q]) > threshold))
                continue;
            double h = d[q] - d[p];
            double t;
            if (std::fabs(h) + g == std::fabs(h)) {
                t = a[p][q] / h;
            } else {
                const double theta = 0.5 * h / a[p][q];
                t = 1.0 / (std::fabs(theta) + std::sqrt(1.0 + theta * theta));
                if (theta < 0.0)
                    t = -t;
            }
            const double c = 1.0 / std::sqrt(1.0 + t * t);
            const double s = t * c;
            const double tau = s / (1.0 + c);
            h = t * a[p][q];
            z[p] -= h;
            z[q] += h;
            d[p] -= h;
            d[q] += h;
            a[p][q] = 0.0;
            rotate(upper(r, p), upper(r, q), s, tau);
            for (int row = 0; row < 3; ++row)
                rotate(vectors[row][p], vectors[row][q], s, tau);
        }
        for (int i = 0; i < 3; ++i) {
            b[i] += z[i];
            d[i] = b[i];
            z[i] = 0.0;
        }
    }
    for (int i = 0; i < 3; ++i)
        values[i] = d[i];
}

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

    // Turning sense: the fan triangles' unit normals around the first point, weighted by
    // their angles there, so that the sum follows the direction in which the loop runs.
    const Trivex& first = points[0];
    Trivex turning;
    for (int i = 1; i + 1 < points.Count(); ++i) {
        const Trivex e1 = (points[i] - first).Normalized();
        const Trivex e2 = (points[i + 1] - first).Normalized();
        const Trivex w = e1.Cross(e2);
        const double length = w.Length();
        if (!(length > 0.0))
            continue;
        const double angle = std::acos(std::clamp(e1.Dot(e2), -1.0, 1.0));
        turning += w * (angle / length);
    }
    if (turning.Dot(normal) < 0.0) {
        normal = -normal;
        offset = -offset;
    }

    origin = first;
    axis1 = points.Count() > 1 ? (points[1] - first).Normalized() : Trivex();
    axis2 = normal.Cross(axis1);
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
