/*
 * Implements the four-node and ten-node tetrahedra in volume coordinates: x, y and z belong to
 * nodes 0, 1 and 2, and the remainder l = 1 − x − y − z to node 3, which sits at the reference
 * origin. The two classes share the inside test, the clamp, the face table and the opposite-node
 * table. The linear class reads the leading corner entries of a face row, the quadratic one all
 * six.
 */
#include "femodel/ElemClass.h"
#include "femodel/ReferenceElement.h"
#include "femodel/NodalExtrapolation.h"

#include <algorithm>

namespace ZTools {

namespace {

// Mid-side numbers do not follow the edge order: edge 3 carries node 8 and edge 4 carries node 7.
const int kTetrahedronEdges[6][3] = {{0, 1, 4}, {1, 2, 5}, {2, 0, 6}, {1, 3, 8}, {3, 2, 7}, {3, 0, 9}};
// Corners go round with the normal pointing away from the remaining node, then come the mid-side
// nodes in the same round: face {1, 3, 2} has 8 between 1 and 3, 7 between 3 and 2, 5 between 2
// and 1.
const int kTetrahedronFaces[4][6] = {{0, 1, 2, 4, 5, 6}, {1, 3, 2, 8, 7, 5}, {2, 3, 0, 7, 9, 6}, {0, 3, 1, 9, 8, 4}};
// For each face, the one corner missing from its row above; reordering the faces means reordering
// this too.
const int kTetrahedronOpposite[4] = {3, 0, 1, 2};
// Indexed by node number minus 4, so rows 3 and 4 are swapped against the edge table: node 7 joins
// 2 and 3, node 8 joins 1 and 3.
const int kTetrahedron10Ends[6][2] = {{0, 1}, {1, 2}, {0, 2}, {2, 3}, {1, 3}, {0, 3}};
// The linear edges are the quadratic ones without their mid-side nodes.
const int kTetrahedron4Edges[6][3] = {{0, 1, -1}, {1, 2, -1}, {2, 0, -1}, {1, 3, -1}, {3, 2, -1}, {3, 0, -1}};

bool InsideTetrahedron(const Trivex& p, double tolerance)
{
    const double low = -tolerance, high = 1.0 + tolerance;
    const double l = 1.0 - p.x - p.y - p.z;
    // The four coordinates add up to 1, yet the upper bound still matters once the tolerance is
    // positive. With tolerance 0.1 the point (1.2, −0.08, −0.08) passes all lower bounds, since l
    // = −0.04, but fails on x > 1.1.
    for (double c : {p.x, p.y, p.z, l}) {
        if (c < low || c > high)
            return false;
    }
    return true;
}

Trivex ClampTetrahedron(const Trivex& p)
{
    double c[3] = {std::clamp(p.x, 0.0, 1.0), std::clamp(p.y, 0.0, 1.0), std::clamp(p.z, 0.0, 1.0)};
    // Clamping each coordinate alone can leave the sum above 1: (0.8, 0.8, 0) passes unchanged
    // with l = −0.6. This step deals with that remaining bound.
    ProjectOntoSlantedFace(c, 3);
    return {c[0], c[1], c[2]};
}

int TetrahedronOpposite(int face)
{
    return face >= 0 && face < 4 ? kTetrahedronOpposite[face] : -1;
}

const int* TetrahedronFace(int face)
{
    return TableRow(kTetrahedronFaces, face);
}

} // namespace

// ---- Four-node tetrahedron ------------------------------------------------------------

int ECTetrahedral4::ShapeFunctions(const Trivex& p, double* n) const
{
    n[0] = p.x;
    n[1] = p.y;
    n[2] = p.z;
    n[3] = 1 - p.x - p.y - p.z;
    return 4;
}

int ECTetrahedral4::ShapeDerivatives(const Trivex&, Trivex* d) const
{
    d[0] = {1, 0, 0};
    d[1] = {0, 1, 0};
    d[2] = {0, 0, 1};
    // The gradients are constant over the element and add up to zero, as they must when the
    // functions add up to 1.
    d[3] = {-1, -1, -1};
    return 4;
}

bool ECTetrahedral4::IsInside(const Trivex& p, double tolerance) const { return InsideTetrahedron(p, tolerance); }
Trivex ECTetrahedral4::ClampInside(const Trivex& p) const { return ClampTetrahedron(p); }
Trivex ECTetrahedral4::Centroid() const { return {0.25, 0.25, 0.25}; }
int ECTetrahedral4::NodeCount() const { return 4; }
int ECTetrahedral4::EdgeCount() const { return 6; }
int ECTetrahedral4::FaceCount() const { return 4; }
int ECTetrahedral4::FaceNodeCount(int) const { return 3; }
int ECTetrahedral4::FaceCornerCount(int) const { return 3; }

const int* ECTetrahedral4::EdgeNodes(int edge) const { return TableRow(kTetrahedron4Edges, edge); }

const int* ECTetrahedral4::FaceNodes(int face) const { return TetrahedronFace(face); }
const int* ECTetrahedral4::FaceCorners(int face) const { return TetrahedronFace(face); }
int ECTetrahedral4::OppositeNode(int face) const { return TetrahedronOpposite(face); }

void ECTetrahedral4::MidsideEnds(int node, int& first, int& second) const
{
    first = second = node;
}

ZTOOLS_DEFINE_EXTRAPOLATION(ECTetrahedral4, ExtrapolationShape::Tetrahedral4)

// ---- Ten-node tetrahedron ---------------------------------------------------------------

int ECTetrahedral10::ShapeFunctions(const Trivex& p, double* n) const
{
    const double x = p.x, y = p.y, z = p.z, l = 1 - x - y - z;
    // A corner function is 1 at its own corner and 0 where its coordinate is 0 or 1/2, which
    // covers all other nodes. A mid-side function is 4 times the product of its two end
    // coordinates, so it reaches 1 at 1/2 and 1/2.
    n[0] = x * (2 * x - 1);
    n[1] = y * (2 * y - 1);
    n[2] = z * (2 * z - 1);
    n[3] = l * (2 * l - 1);
    n[4] = 4 * x * y;
    n[5] = 4 * y * z;
    n[6] = 4 * x * z;
    n[7] = 4 * z * l;
    n[8] = 4 * y * l;
    n[9] = 4 * x * l;
    return 10;
}

int ECTetrahedral10::ShapeDerivatives(const Trivex& p, Trivex* d) const
{
    const double x = p.x, y = p.y, z = p.z, l = 1 - x - y - z;
    // The derivative of l(2l − 1) along each axis: 4l − 1 with its sign turned, because l falls by
    // 1 as x, y or z grows by 1. The functions of nodes 7 to 9 pick up their negative terms in the
    // same way.
    const double corner = 1 - 4 * l;
    d[0] = {4 * x - 1, 0, 0};
    d[1] = {0, 4 * y - 1, 0};
    d[2] = {0, 0, 4 * z - 1};
    d[3] = {corner, corner, corner};
    d[4] = {4 * y, 4 * x, 0};
    d[5] = {0, 4 * z, 4 * y};
    d[6] = {4 * z, 0, 4 * x};
    d[7] = {-4 * z, -4 * z, 4 * (l - z)};
    d[8] = {-4 * y, 4 * (l - y), -4 * y};
    d[9] = {4 * (l - x), -4 * x, -4 * x};
    return 10;
}

bool ECTetrahedral10::IsInside(const Trivex& p, double tolerance) const { return InsideTetrahedron(p, tolerance); }
Trivex ECTetrahedral10::ClampInside(const Trivex& p) const { return ClampTetrahedron(p); }
Trivex ECTetrahedral10::Centroid() const { return {0.25, 0.25, 0.25}; }
int ECTetrahedral10::NodeCount() const { return 10; }
int ECTetrahedral10::EdgeCount() const { return 6; }
int ECTetrahedral10::FaceCount() const { return 4; }
int ECTetrahedral10::FaceNodeCount(int) const { return 6; }
int ECTetrahedral10::FaceCornerCount(int) const { return 3; }

const int* ECTetrahedral10::EdgeNodes(int edge) const { return TableRow(kTetrahedronEdges, edge); }

const int* ECTetrahedral10::FaceNodes(int face) const { return TetrahedronFace(face); }
const int* ECTetrahedral10::FaceCorners(int face) const { return TetrahedronFace(face); }
int ECTetrahedral10::OppositeNode(int face) const { return TetrahedronOpposite(face); }

void ECTetrahedral10::MidsideEnds(int node, int& first, int& second) const
{
    MidsideEndsFromTable(kTetrahedron10Ends, 4, node, first, second);
}

ZTOOLS_DEFINE_EXTRAPOLATION(ECTetrahedral10, ExtrapolationShape::Tetrahedral10)

} // namespace ZTools
