/*
 * Implements the six-node and fifteen-node wedges as a triangle in ξ and η swept along ζ. Both
 * give the triangle's corners the area coordinates L, η and ξ in that order, and share the
 * triangle part of the inside test, the clamp and the corner count per face. Along ζ the linear
 * wedge runs over [0, 1] and the quadratic one over [−1, 1], so the bounds, the clamp's lower
 * limit and the centroid differ. Nodes of the lower triangle are numbered before those of the
 * upper one.
 */
#include "femodel/ElemClass.h"
#include "femodel/NodalExtrapolation.h"
#include "femodel/ReferenceElement.h"

#include <algorithm>

namespace ZTools {

namespace {

const int kWedge6Edges[9][3] = {{0, 1, -1}, {1, 2, -1}, {2, 0, -1}, {3, 4, -1}, {4, 5, -1}, {5, 3, -1},
    {0, 3, -1}, {1, 4, -1}, {2, 5, -1}};
const int kWedge15Edges[9][3] = {{0, 1, 6}, {1, 2, 7}, {2, 0, 8}, {3, 4, 9}, {4, 5, 10}, {5, 3, 11},
    {0, 3, 12}, {1, 4, 13}, {2, 5, 14}};
// The quadrilateral faces come first, the two triangles last.
const int kWedge6Faces[5][4] = {{0, 3, 4, 1}, {2, 5, 3, 0}, {1, 4, 5, 2}, {0, 1, 2}, {3, 5, 4}};
// Corners first, then mid-side nodes in the same round: in the first row 12 lies between 0 and 3,
// 9 between 3 and 4, 13 between 4 and 1, 6 between 1 and 0. The two triangles fill six entries;
// the trailing zeros are padding, not node 0.
const int kWedge15Faces[5][8] = {{0, 3, 4, 1, 12, 9, 13, 6}, {2, 5, 3, 0, 14, 11, 12, 8},
    {1, 4, 5, 2, 13, 10, 14, 7}, {0, 1, 2, 6, 7, 8}, {3, 5, 4, 11, 10, 9}};
// Row 0 is node 6. Each pair must name the ends that the edge table gives for the same mid-side
// node; node 12 is row 6, the ends 0 and 3.
const int kWedge15Ends[9][2] = {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {3, 5}, {0, 3}, {1, 4}, {2, 5}};

int WedgeFaceCorners(int face)
{
    // Relies on the quadrilaterals being faces 0 to 2 in both face tables.
    return face < 3 ? 4 : 3;
}

bool InsideWedgeTriangle(const Trivex& p, double tolerance)
{
    // The third area coordinate is tested as well, otherwise the whole unit square would pass,
    // such as (0.8, 0.8).
    return WithinBounds(p.x, 0, 1, tolerance) && WithinBounds(p.y, 0, 1, tolerance)
        && WithinBounds(1 - p.x - p.y, 0, 1, tolerance);
}

// ξ and η into the triangle; ζ into [zetaLow, 1].
Trivex ClampWedge(const Trivex& p, double zetaLow)
{
    // The triangle and ζ are independent, so each can be limited alone. Clamping to the square
    // first still leaves points beyond the slanted side ξ + η = 1, which the next call handles.
    double c[2] = {std::clamp(p.x, 0.0, 1.0), std::clamp(p.y, 0.0, 1.0)};
    ProjectOntoSlantedFace(c, 2);
    return {c[0], c[1], std::clamp(p.z, zetaLow, 1.0)};
}

} // namespace

// ---- Six-node wedge, ζ in [0, 1] --------------------------------------------------------

int ECWedge6::ShapeFunctions(const Trivex& p, double* n) const
{
    // Corners 0 to 2 (and 3 to 5) at area coordinates L, η, ξ: the same way
    // round as the fifteen-node wedge, so that one node order is positive for
    // both.
    const double area[3] = {1 - p.x - p.y, p.y, p.x};
    const double bottom = 1 - p.z, top = p.z;
    for (int i = 0; i < 3; ++i) {
        // At (0.2, 0.3, 0.25) the area coordinates are 0.5, 0.3 and 0.2, so node 0 gets 0.5 * 0.75
        // = 0.375 and node 3 above it 0.125.
        n[i] = area[i] * bottom;
        n[i + 3] = area[i] * top;
    }
    return 6;
}

int ECWedge6::ShapeDerivatives(const Trivex& p, Trivex* d) const
{
    const double area[3] = {1 - p.x - p.y, p.y, p.x};
    // Slopes of the area coordinates in the order of the array above: L falls along both axes, η
    // and ξ each rise along their own. Changing that order means changing all three arrays.
    const double areaDx[3] = {-1, 0, 1};
    const double areaDy[3] = {-1, 1, 0};
    const double bottom = 1 - p.z, top = p.z;
    for (int i = 0; i < 3; ++i) {
        d[i] = {areaDx[i] * bottom, areaDy[i] * bottom, -area[i]};
        d[i + 3] = {areaDx[i] * top, areaDy[i] * top, area[i]};
    }
    return 6;
}

bool ECWedge6::IsInside(const Trivex& p, double tolerance) const
{
    return InsideWedgeTriangle(p, tolerance) && WithinBounds(p.z, 0, 1, tolerance);
}

Trivex ECWedge6::ClampInside(const Trivex& p) const { return ClampWedge(p, 0.0); }
Trivex ECWedge6::Centroid() const { return {0.333333333333, 0.333333333333, 0.5}; }
int ECWedge6::NodeCount() const { return 6; }
int ECWedge6::EdgeCount() const { return 9; }
int ECWedge6::FaceCount() const { return 5; }
int ECWedge6::FaceNodeCount(int face) const { return WedgeFaceCorners(face); }
int ECWedge6::FaceCornerCount(int face) const { return WedgeFaceCorners(face); }
const int* ECWedge6::EdgeNodes(int edge) const { return TableRow(kWedge6Edges, edge); }
const int* ECWedge6::FaceNodes(int face) const { return TableRow(kWedge6Faces, face); }
const int* ECWedge6::FaceCorners(int face) const { return TableRow(kWedge6Faces, face); }
int ECWedge6::OppositeNode(int) const { return -1; }

void ECWedge6::MidsideEnds(int node, int& first, int& second) const
{
    first = second = node;
}

ZTOOLS_DEFINE_EXTRAPOLATION(ECWedge6, ExtrapolationShape::Wedge6)

// ---- Fifteen-node wedge, ζ in [−1, 1] ------------------------------------------------------

int ECWedge15::ShapeFunctions(const Trivex& p, double* n) const
{
    const double x = p.x, y = p.y, z = p.z, l = 1 - x - y;
    const double bubble = 1 - z * z;
    // Area coordinate of corners 0 to 2 (and 3 to 5): L, η, ξ.
    const double area[3] = {l, y, x};
    for (int i = 0; i < 3; ++i) {
        const double a = area[i];
        // Subtracting the bubble makes the corner function vanish at the node halfway up its
        // vertical edge. For node 0 with a = 1: at z = −1 it is (2 − 0) / 2 = 1, at z = 0 it is (1
        // − 1) / 2 = 0.
        n[i] = a * ((2 * a - 1) * (1 - z) - bubble) / 2;
        n[i + 3] = a * ((2 * a - 1) * (1 + z) - bubble) / 2;
    }
    // The factor 2 is right because 1 − z is 2 at the lower triangle: with l = y = 1/2 and z = −1
    // the value is 2 * 1/4 * 2 = 1.
    n[6] = 2 * l * y * (1 - z);
    n[7] = 2 * y * x * (1 - z);
    n[8] = 2 * x * l * (1 - z);
    n[9] = 2 * l * y * (1 + z);
    n[10] = 2 * y * x * (1 + z);
    n[11] = 2 * x * l * (1 + z);
    n[12] = l * bubble;
    n[13] = y * bubble;
    n[14] = x * bubble;
    return 15;
}

int ECWedge15::ShapeDerivatives(const Trivex& p, Trivex* d) const
{
    const double x = p.x, y = p.y, z = p.z, l = 1 - x - y;
    const double bubble = 1 - z * z;
    const double area[3] = {l, y, x};
    // ∂(area coordinate)/∂(ξ, η).
    const double areaDx[3] = {-1, 0, 1};
    const double areaDy[3] = {-1, 1, 0};
    for (int i = 0; i < 3; ++i) {
        const double a = area[i];
        // Derivative of the corner function by its own area coordinate; the chain rule with areaDx
        // and areaDy turns it into the ξ and η parts.
        const double bottomDa = ((4 * a - 1) * (1 - z) - bubble) / 2;
        const double topDa = ((4 * a - 1) * (1 + z) - bubble) / 2;
        d[i] = {bottomDa * areaDx[i], bottomDa * areaDy[i], a * (2 * z - (2 * a - 1)) / 2};
        d[i + 3] = {topDa * areaDx[i], topDa * areaDy[i], a * (2 * z + (2 * a - 1)) / 2};
    }
    const double sides[2] = {1 - z, 1 + z};
    const double sideDz[2] = {-1, 1};
    // Level 0 covers nodes 6 to 8 on the lower triangle, level 1 nodes 9 to 11 on the upper one;
    // they differ just in the factor 1 − z or 1 + z and the sign of its slope.
    for (int level = 0; level < 2; ++level) {
        const double s = sides[level], ds = sideDz[level];
        d[6 + 3 * level] = {-2 * y * s, 2 * (l - y) * s, 2 * l * y * ds};
        d[7 + 3 * level] = {2 * y * s, 2 * x * s, 2 * y * x * ds};
        d[8 + 3 * level] = {2 * (l - x) * s, -2 * x * s, 2 * x * l * ds};
    }
    d[12] = {-bubble, -bubble, -2 * z * l};
    d[13] = {0, bubble, -2 * z * y};
    d[14] = {bubble, 0, -2 * z * x};
    return 15;
}

bool ECWedge15::IsInside(const Trivex& p, double tolerance) const
{
    return InsideWedgeTriangle(p, tolerance) && WithinBounds(p.z, -1, 1, tolerance);
}

Trivex ECWedge15::ClampInside(const Trivex& p) const { return ClampWedge(p, -1.0); }
Trivex ECWedge15::Centroid() const { return {0.333333333333, 0.333333333333, 0}; }
int ECWedge15::NodeCount() const { return 15; }
int ECWedge15::EdgeCount() const { return 9; }
int ECWedge15::FaceCount() const { return 5; }
// One mid-side node per side doubles the corner count: 8 on quadrilaterals, 6 on triangles.
int ECWedge15::FaceNodeCount(int face) const { return 2 * WedgeFaceCorners(face); }
int ECWedge15::FaceCornerCount(int face) const { return WedgeFaceCorners(face); }
const int* ECWedge15::EdgeNodes(int edge) const { return TableRow(kWedge15Edges, edge); }
const int* ECWedge15::FaceNodes(int face) const { return TableRow(kWedge15Faces, face); }
const int* ECWedge15::FaceCorners(int face) const { return TableRow(kWedge15Faces, face); }
int ECWedge15::OppositeNode(int) const { return -1; }

void ECWedge15::MidsideEnds(int node, int& first, int& second) const
{
    MidsideEndsFromTable(kWedge15Ends, 6, node, first, second);
}

ZTOOLS_DEFINE_NO_EXTRAPOLATION(ECWedge15)

} // namespace ZTools
