/*
 * Implements the reference geometry of the eight-node and twenty-node bricks: interpolation
 * functions with their gradients, inside test, clamping, and the node lists of edges and faces.
 * The linear brick computes its functions directly from the bits of the node number, while the
 * quadratic one calls Brick20Function per node. Both share one face table, because their corners
 * are numbered alike. Their reference cubes differ, [0, 1] against [−1, 1], so a reference point
 * of one class must not be handed to the other.
 */
#include "femodel/ElemClass.h"
#include "femodel/NodalExtrapolation.h"
#include "femodel/ReferenceElement.h"
#include "femodel/SerendipityBrick.h"

#include <algorithm>

namespace ZTools {

namespace {

// Each row holds the two end nodes and then the mid-side node, with -1 where the linear brick has
// none.
const int kBrick8Edges[12][3] = {{0, 1, -1}, {1, 3, -1}, {3, 2, -1}, {2, 0, -1}, {4, 5, -1}, {5, 7, -1},
    {7, 6, -1}, {6, 4, -1}, {1, 5, -1}, {3, 7, -1}, {0, 4, -1}, {2, 6, -1}};
const int kBrick20Edges[12][3] = {{0, 1, 8}, {1, 3, 13}, {3, 2, 9}, {2, 0, 12}, {4, 5, 10}, {5, 7, 15},
    {7, 6, 11}, {6, 4, 14}, {1, 5, 17}, {3, 7, 19}, {0, 4, 16}, {2, 6, 18}};
// Four corners come first, going round the face so that the normal points outward, then the
// mid-side nodes, each between its corner and the next. In the first row, 8 lies between 0 and 1,
// and 12 between 2 and 0. The eight-node brick reports a count of 4, so its callers must stop
// before the mid-side entries.
const int kBrickFaces[6][8] = {{0, 1, 3, 2, 8, 13, 9, 12}, {4, 6, 7, 5, 14, 11, 15, 10},
    {0, 4, 5, 1, 16, 10, 17, 8}, {2, 3, 7, 6, 9, 19, 11, 18}, {0, 2, 6, 4, 12, 18, 14, 16},
    {1, 5, 7, 3, 17, 15, 19, 13}};
// Indexed by node number minus 8, not by edge number: node 13 is row 5, the ends 1 and 3. The
// pairs must agree with the third column of the edge table.
const int kBrick20Ends[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7},
    {0, 4}, {1, 5}, {2, 6}, {3, 7}};

} // namespace

// ---- Eight-node brick over [0, 1]³ -------------------------------------------------------

int ECBrick8::ShapeFunctions(const Trivex& p, double* n) const
{
    // Unrolled, each node's choices are constants: no selects per node in
    // the point location's Newton steps.
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) {
        // The bits of the node number are its corner coordinates: 4 for x, 2 for y, 1 for z. Node
        // 5 sits at (1, 0, 1), so at p = (0.2, 0.5, 0.25) its value is 0.2 * 0.5 * 0.25 = 0.025.
        const double a = (i & 4) ? p.x : 1 - p.x;
        const double b = (i & 2) ? p.y : 1 - p.y;
        const double c = (i & 1) ? p.z : 1 - p.z;
        n[i] = a * b * c;
    }
    return 8;
}

int ECBrick8::ShapeDerivatives(const Trivex& p, Trivex* d) const
{
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) {
        const double a = (i & 4) ? p.x : 1 - p.x, da = (i & 4) ? 1 : -1;
        const double b = (i & 2) ? p.y : 1 - p.y, db = (i & 2) ? 1 : -1;
        const double c = (i & 1) ? p.z : 1 - p.z, dc = (i & 1) ? 1 : -1;
        // Each factor is linear in one coordinate, so a partial derivative just swaps that factor
        // for its slope of 1 or -1. At the centroid node 7 gets (0.25, 0.25, 0.25) and node 0 the
        // negative.
        d[i] = {da * b * c, a * db * c, a * b * dc};
    }
    return 8;
}

bool ECBrick8::IsInside(const Trivex& p, double tolerance) const
{
    return WithinBounds(p.x, 0, 1, tolerance) && WithinBounds(p.y, 0, 1, tolerance)
        && WithinBounds(p.z, 0, 1, tolerance);
}

Trivex ECBrick8::ClampInside(const Trivex& p) const
{
    return {std::clamp(p.x, 0.0, 1.0), std::clamp(p.y, 0.0, 1.0), std::clamp(p.z, 0.0, 1.0)};
}

Trivex ECBrick8::Centroid() const { return {0.5, 0.5, 0.5}; }
int ECBrick8::NodeCount() const { return 8; }
int ECBrick8::EdgeCount() const { return 12; }
int ECBrick8::FaceCount() const { return 6; }
int ECBrick8::FaceNodeCount(int) const { return 4; }
int ECBrick8::FaceCornerCount(int) const { return 4; }
const int* ECBrick8::EdgeNodes(int edge) const { return TableRow(kBrick8Edges, edge); }
const int* ECBrick8::FaceNodes(int face) const { return TableRow(kBrickFaces, face); }
const int* ECBrick8::FaceCorners(int face) const { return TableRow(kBrickFaces, face); }
int ECBrick8::OppositeNode(int) const { return -1; }

void ECBrick8::MidsideEnds(int node, int& first, int& second) const
{
    // There are no mid-side nodes, so a node is reported as both of its own ends.
    first = second = node;
}

ZTOOLS_DEFINE_EXTRAPOLATION(ECBrick8, ExtrapolationShape::Brick8)

// ---- Twenty-node brick over [−1, 1]³ -------------------------------------------------------

int ECBrick20::ShapeFunctions(const Trivex& p, double* n) const
{
    // Brick20Function delivers value and gradient together; the gradient is overwritten on each
    // pass and dropped.
    Trivex gradient;
    for (int i = 0; i < 20; ++i)
        Brick20Function(kBrick20NodePositions[i], p, n[i], gradient);
    return 20;
}

int ECBrick20::ShapeDerivatives(const Trivex& p, Trivex* d) const
{
    double value;
    for (int i = 0; i < 20; ++i)
        Brick20Function(kBrick20NodePositions[i], p, value, d[i]);
    return 20;
}

bool ECBrick20::IsInside(const Trivex& p, double tolerance) const
{
    return WithinBounds(p.x, -1, 1, tolerance) && WithinBounds(p.y, -1, 1, tolerance)
        && WithinBounds(p.z, -1, 1, tolerance);
}

Trivex ECBrick20::ClampInside(const Trivex& p) const
{
    return {std::clamp(p.x, -1.0, 1.0), std::clamp(p.y, -1.0, 1.0), std::clamp(p.z, -1.0, 1.0)};
}

Trivex ECBrick20::Centroid() const { return {0, 0, 0}; }
int ECBrick20::NodeCount() const { return 20; }
int ECBrick20::EdgeCount() const { return 12; }
int ECBrick20::FaceCount() const { return 6; }
int ECBrick20::FaceNodeCount(int) const { return 8; }
int ECBrick20::FaceCornerCount(int) const { return 4; }
const int* ECBrick20::EdgeNodes(int edge) const { return TableRow(kBrick20Edges, edge); }
const int* ECBrick20::FaceNodes(int face) const { return TableRow(kBrickFaces, face); }
const int* ECBrick20::FaceCorners(int face) const { return TableRow(kBrickFaces, face); }
int ECBrick20::OppositeNode(int) const { return -1; }

void ECBrick20::MidsideEnds(int node, int& first, int& second) const
{
    MidsideEndsFromTable(kBrick20Ends, 8, node, first, second);
}

ZTOOLS_DEFINE_EXTRAPOLATION(ECBrick20, ExtrapolationShape::Brick20)

} // namespace ZTools
