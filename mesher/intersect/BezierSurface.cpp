/*
 * Cuts cubic triangular patches into smaller ones for a search that keeps its pieces on a stack,
 * and adds small helpers for triangle coordinates and axes. The root item spans the whole patch,
 * and splitting replaces the top item with four children fitted through points sampled on it. Each
 * item also carries its corners in the root's parameters, so a position on a piece can be traced
 * back. Sample positions and corner parameters must keep the same order, P0, P6, P9, or the two
 * disagree.
 */
#include "mesher/intersect/BezierSurface.h"

#include "base/Assert.h"

#include <cmath>
#include <span>

namespace Msh3D {

using ZTools::CubicBezSurf;
using ZTools::List;
using ZTools::Trivex;

namespace {

// Lattice weights of control point k on the corners (X for P0, Y for P6, Z for P9),
// in thirds.
constexpr int kLattice[10][3] = {{3, 0, 0}, {2, 1, 0}, {2, 0, 1}, {1, 2, 0}, {1, 1, 1},
                                 {1, 0, 2}, {0, 3, 0}, {0, 2, 1}, {0, 1, 2}, {0, 0, 3}};

SurfParCrd Midpoint(const SurfParCrd& a, const SurfParCrd& b)
{
    const double u = (a.u + b.u) / 2.0;
    const double v = (a.v + b.v) / 2.0;
    // w is recomputed rather than averaged, so the three coordinates keep adding up to one.
    return {u, v, 1.0 - u - v};
}

CubicBezSurf Interpolating(const Trivex (&values)[10])
{
    return CubicBezSurf(true, std::span<const Trivex>(values, 10), true);
}

// Sixths grid of a parent triangle: (i, j) stands for (u, v) = (i/6, j/6).
struct SixthsGrid {
    // Child corners sit at halves of the parent and their samples at thirds of a child's edge,
    // hence sixths. Entries with i + j > 6 lie outside the triangle and are not filled.
    Trivex points[7][7];

    explicit SixthsGrid(const CubicBezSurf& parent)
    {
        for (int i = 0; i <= 6; ++i)
            for (int j = 0; i + j <= 6; ++j)
                points[i][j] = parent.Evaluate(i / 6.0, j / 6.0);
        // The corners are the parent's own corner control points.
        points[0][6] = parent.controlPoints[0];
        points[0][0] = parent.controlPoints[6];
        points[6][0] = parent.controlPoints[9];
    }

    // The child whose corners P0, P6, P9 sit at grid points x, y, z (multiples of 3).
    CubicBezSurf Child(const int (&x)[2], const int (&y)[2], const int (&z)[2]) const
    {
        Trivex values[10];
        for (int k = 0; k < 10; ++k) {
            const int* w = kLattice[k];
            // The division is exact because corner indices are multiples of 3. For weights (2, 1,
            // 0) with x = (0, 6) and y = (0, 3), i is 0 and j is (12 + 3) / 3 = 5.
            const int i = (w[0] * x[0] + w[1] * y[0] + w[2] * z[0]) / 3;
            const int j = (w[0] * x[1] + w[1] * y[1] + w[2] * z[1]) / 3;
            values[k] = points[i][j];
        }
        return Interpolating(values);
    }
};

} // namespace

BezierSurface::StackItem BezierSurface::RootItem(const CubicBezSurf& surface)
{
    StackItem item;
    item.patch = surface;
    item.flag = 1;
    item.corners[0] = {0.0, 1.0, 0.0};
    item.corners[1] = {0.0, 0.0, 1.0};
    item.corners[2] = {1.0, 0.0, 0.0};
    return item;
}

// A cubic restricted to a smaller triangle is still a cubic, and its ten lattice values determine
// it, so sampling the parent is enough to rebuild that part.
CubicBezSurf BezierSurface::SubPatch(const CubicBezSurf& parent, const SurfParCrd (&corners)[3])
{
    Trivex values[10];
    for (int k = 0; k < 10; ++k) {
        const int* w = kLattice[k];
        const double u = (w[0] * corners[0].u + w[1] * corners[1].u + w[2] * corners[2].u) / 3.0;
        const double v = (w[0] * corners[0].v + w[1] * corners[1].v + w[2] * corners[2].v) / 3.0;
        values[k] = parent.Evaluate(u, v);
    }
    return Interpolating(values);
}

void BezierSurface::SplitTop(List<StackItem>& stack, int& labelCounter)
{
    ZASSERT(stack.Count() > 0);
    // This has to be a copy: the item leaves the stack next, while its patch, corners and segment
    // are still read below.
    const StackItem parent = stack[stack.Count() - 1];
    stack.RemoveLast();
    const SixthsGrid grid(parent.patch);
    const SurfParCrd& a = parent.corners[0];
    const SurfParCrd& b = parent.corners[1];
    const SurfParCrd& c = parent.corners[2];
    const SurfParCrd ab = Midpoint(a, b);
    const SurfParCrd ac = Midpoint(a, c);
    const SurfParCrd bc = Midpoint(b, c);

    // Grid points of the parent's corners and edge midpoints.
    const int gA[2] = {0, 6}, gB[2] = {0, 0}, gC[2] = {6, 0};
    const int gAB[2] = {0, 3}, gAC[2] = {3, 3}, gBC[2] = {3, 0};
    struct Child {
        const int (&x)[2];
        const int (&y)[2];
        const int (&z)[2];
        SurfParCrd corners[3];
    };
    // Grid points and corner parameters must list the same corners in the same order. Neighbouring
    // children take their shared edge from the same grid points, so their samples there agree.
    const Child children[4] = {
        {gA, gAB, gAC, {a, ab, ac}},
        {gAB, gB, gBC, {ab, b, bc}},
        {gAC, gBC, gC, {ac, bc, c}},
        {gBC, gAC, gAB, {bc, ac, ab}},
    };
    // The middle child is appended last and so becomes the new top of the stack. The counter
    // advances by four per split.
    for (int n = 0; n < 4; ++n) {
        const Child& child = children[n];
        StackItem item;
        item.label = labelCounter++;
        item.flag = n == 3 ? 1 : 0;
        item.patch = grid.Child(child.x, child.y, child.z);
        item.segmentStart = parent.segmentStart;
        item.segmentEnd = parent.segmentEnd;
        for (int k = 0; k < 3; ++k)
            item.corners[k] = child.corners[k];
        stack.Append(std::move(item));
    }
}

// A negative coordinate times the length of its derivative estimates the distance outside the
// patch. With u = -0.001, a rate of 5 and tol = 0.01, that is 0.005 and passes. Each negative
// coordinate is tested separately.
bool BezierSurface::InsideWithin(double u, double v, double w, double tol) const
{
    if (u >= 0.0 && v >= 0.0 && w >= 0.0)
        return true;
    Trivex du, dv, dw;
    patch.Derivatives(u, v, du, dv, dw);
    const double coordinates[3] = {u, v, w};
    const double rates[3] = {du.Length(), dv.Length(), dw.Length()};
    for (int k = 0; k < 3; ++k) {
        // |k| > tol / rate, written without dividing by a vanishing rate.
        if (coordinates[k] < 0.0 && -coordinates[k] * rates[k] > tol)
            return false;
    }
    return true;
}

// Solves p - t2 = x (t3 - t2) + y (t1 - t2), so t2 maps to (0, 0), t3 to (1, 0) and t1 to (0, 1).
// For t1 = (0, 4), t2 = (0, 0), t3 = (2, 0) and p = (1, 1) the result is (0.5, 0.25). A triangle
// with zero determinant yields a default Vec2D.
ZTools::Vec2D TriangleCoords2D(const ZTools::Vec2D& t1, const ZTools::Vec2D& t2,
                               const ZTools::Vec2D& t3, const ZTools::Vec2D& p)
{
    const double ax = t3.x - t2.x, ay = t3.y - t2.y;
    const double bx = t1.x - t2.x, by = t1.y - t2.y;
    const double px = p.x - t2.x, py = p.y - t2.y;
    const double aa = ax * ax + ay * ay, bb = bx * bx + by * by, ab = ax * bx + ay * by;
    const double pa = px * ax + py * ay, pb = px * bx + py * by;
    const double det = aa * bb - ab * ab;
    if (det == 0.0)
        return {};
    return {(pa * bb - pb * ab) / det, (pb * aa - pa * ab) / det};
}

// Picks the axis of d's smallest absolute component, so a cross product with a nonzero d cannot
// vanish. For (0, 0, 5) it is the y axis.
Trivex LeastParallelAxis(const Trivex& d)
{
    const double x = std::abs(d.x), y = std::abs(d.y), z = std::abs(d.z);
    if (y > x)
        return x < z ? Trivex(1, 0, 0) : Trivex(0, 0, 1);
    return y < z ? Trivex(0, 1, 0) : Trivex(0, 0, 1);
}

} // namespace Msh3D
