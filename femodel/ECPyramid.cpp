/*
 * Implements the five-node and thirteen-node pyramids as bricks over [−1, 1]³ with one face
 * collapsed into the apex. Base nodes use ordinary brick functions, and the apex takes the sum of
 * the functions belonging to the collapsed face, so the functions still add up to 1. The collapsed
 * face is ξ = −1 for five nodes but η = 1 for thirteen, so reference points are not
 * interchangeable between the classes. Both share the inside test, the clamp and the corner count
 * per face.
 */
#include "femodel/ElemClass.h"
#include "femodel/NodalExtrapolation.h"
#include "femodel/ReferenceElement.h"
#include "femodel/SerendipityBrick.h"

#include <algorithm>

namespace ZTools {

namespace {

// ECPyramid5: base corners of the brick [−1, 1]³ whose face ξ = −1 is the apex.
const Trivex kPyramid5Corners[4] = {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}};
const int kPyramid5Edges[8][3] = {{0, 1, -1}, {1, 2, -1}, {2, 3, -1}, {3, 0, -1}, {0, 4, -1}, {1, 4, -1},
    {2, 4, -1}, {3, 4, -1}};
// The base comes first, then the triangles. Triangle rows are padded with a 0 that looks like node
// 0, so callers must stop at the face's node count. The triangles stand in a different order from
// those of the thirteen-node table: face 2 is 0, 3, 4 here but 1, 4, 2 there.
const int kPyramid5Faces[5][4] = {{0, 1, 2, 3}, {0, 4, 1}, {0, 3, 4}, {1, 4, 2}, {2, 4, 3}};

// ECPyramid13: the 20-node brick whose face η = 1 is the apex (entry 4 is not used).
const Trivex kPyramid13Nodes[13] = {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}, {0, 1, 0},
    {0, -1, -1}, {1, -1, 0}, {0, -1, 1}, {-1, -1, 0}, {-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
// The four corners and four mid-side nodes of the brick face η = 1. Together with the twelve other
// nodes above they make up all twenty brick nodes, none counted twice.
const Trivex kPyramid13Apex[8] = {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}, {0, 1, -1}, {1, 1, 0},
    {0, 1, 1}, {-1, 1, 0}};
const int kPyramid13Edges[8][3] = {{0, 1, 5}, {1, 2, 6}, {2, 3, 7}, {3, 0, 8}, {0, 4, 9}, {1, 4, 10},
    {2, 4, 11}, {3, 4, 12}};
// Corners first, then the mid-side nodes in the same round: in {0, 4, 1, 9, 10, 5}, node 9 lies
// between 0 and 4, 10 between 4 and 1, 5 between 1 and 0. The last two entries of a triangle row
// are padding.
const int kPyramid13Faces[5][8] = {{0, 1, 2, 3, 5, 6, 7, 8}, {0, 4, 1, 9, 10, 5}, {1, 4, 2, 10, 11, 6},
    {2, 4, 3, 11, 12, 7}, {3, 4, 0, 12, 9, 8}};
// Row 0 belongs to node 5, the first mid-side node; node 9 is row 4, the ends 0 and 4.
const int kPyramid13Ends[8][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}};

bool InsidePyramid(const Trivex& p, double tolerance)
{
    return WithinBounds(p.x, -1, 1, tolerance) && WithinBounds(p.y, -1, 1, tolerance)
        && WithinBounds(p.z, -1, 1, tolerance);
}

Trivex ClampPyramid(const Trivex& p)
{
    return {std::clamp(p.x, -1.0, 1.0), std::clamp(p.y, -1.0, 1.0), std::clamp(p.z, -1.0, 1.0)};
}

// The base face has four nodes (corners), the triangles three.
int PyramidFaceCorners(int face)
{
    return face <= 0 ? 4 : 3;
}

} // namespace

// ---- Five-node pyramid ---------------------------------------------------------------

int ECPyramid5::ShapeFunctions(const Trivex& p, double* n) const
{
    for (int i = 0; i < 4; ++i) {
        const Trivex& c = kPyramid5Corners[i];
        n[i] = (1 + p.x * c.x) * (1 + p.y * c.y) * (1 + p.z * c.z) / 8;
    }
    // This is the sum of the four brick functions at ξ = −1. At the reference origin the base
    // nodes get 1/8 each and the apex 1/2; at ξ = −1 the apex gets 1 whatever η and ζ are, so the
    // whole face maps to one point.
    n[4] = (1 - p.x) / 2;
    return 5;
}

int ECPyramid5::ShapeDerivatives(const Trivex& p, Trivex* d) const
{
    for (int i = 0; i < 4; ++i) {
        const Trivex& c = kPyramid5Corners[i];
        const double a = 1 + p.x * c.x, b = 1 + p.y * c.y, e = 1 + p.z * c.z;
        // At ξ = −1 the factor a is 0, so the derivatives along η and ζ vanish for every node and
        // a Jacobian built from them is singular at the apex.
        d[i] = {c.x * b * e / 8, a * c.y * e / 8, a * b * c.z / 8};
    }
    d[4] = {-0.5, 0, 0};
    return 5;
}

bool ECPyramid5::IsInside(const Trivex& p, double tolerance) const { return InsidePyramid(p, tolerance); }
Trivex ECPyramid5::ClampInside(const Trivex& p) const { return ClampPyramid(p); }
Trivex ECPyramid5::Centroid() const { return {0.5, 0.5, 0.5}; }
int ECPyramid5::NodeCount() const { return 5; }
int ECPyramid5::EdgeCount() const { return 8; }
int ECPyramid5::FaceCount() const { return 5; }
int ECPyramid5::FaceNodeCount(int face) const { return PyramidFaceCorners(face); }
int ECPyramid5::FaceCornerCount(int face) const { return PyramidFaceCorners(face); }
const int* ECPyramid5::EdgeNodes(int edge) const { return TableRow(kPyramid5Edges, edge); }
const int* ECPyramid5::FaceNodes(int face) const { return TableRow(kPyramid5Faces, face); }
const int* ECPyramid5::FaceCorners(int face) const { return TableRow(kPyramid5Faces, face); }
int ECPyramid5::OppositeNode(int) const { return -1; }

void ECPyramid5::MidsideEnds(int node, int& first, int& second) const
{
    first = second = node;
}

ZTOOLS_DEFINE_NO_EXTRAPOLATION(ECPyramid5)

// ---- Thirteen-node pyramid -------------------------------------------------------------

int ECPyramid13::ShapeFunctions(const Trivex& p, double* n) const
{
    Trivex gradient;
    for (int i = 0; i < 13; ++i) {
        if (i != 4)
            Brick20Function(kPyramid13Nodes[i], p, n[i], gradient);
    }
    // The apex carries the functions of every brick node of the collapsed face.
    n[4] = 0;
    // The sum starts from zero because n is the caller's array and the loop above leaves entry 4
    // untouched.
    for (const Trivex& node : kPyramid13Apex) {
        double value;
        Brick20Function(node, p, value, gradient);
        n[4] += value;
    }
    return 13;
}

int ECPyramid13::ShapeDerivatives(const Trivex& p, Trivex* d) const
{
    double value;
    for (int i = 0; i < 13; ++i) {
        if (i != 4)
            Brick20Function(kPyramid13Nodes[i], p, value, d[i]);
    }
    d[4] = Trivex();
    for (const Trivex& node : kPyramid13Apex) {
        Trivex gradient;
        Brick20Function(node, p, value, gradient);
        d[4] += gradient;
    }
    return 13;
}

bool ECPyramid13::IsInside(const Trivex& p, double tolerance) const { return InsidePyramid(p, tolerance); }
Trivex ECPyramid13::ClampInside(const Trivex& p) const { return ClampPyramid(p); }
Trivex ECPyramid13::Centroid() const { return {0.5, 0.5, 0.5}; }
int ECPyramid13::NodeCount() const { return 13; }
int ECPyramid13::EdgeCount() const { return 8; }
int ECPyramid13::FaceCount() const { return 5; }
// A quadratic face has one mid-side node per side, hence twice its corners: 8 on the base, 6 on a
// triangle.
int ECPyramid13::FaceNodeCount(int face) const { return 2 * PyramidFaceCorners(face); }
int ECPyramid13::FaceCornerCount(int face) const { return PyramidFaceCorners(face); }
const int* ECPyramid13::EdgeNodes(int edge) const { return TableRow(kPyramid13Edges, edge); }
const int* ECPyramid13::FaceNodes(int face) const { return TableRow(kPyramid13Faces, face); }
const int* ECPyramid13::FaceCorners(int face) const { return TableRow(kPyramid13Faces, face); }
int ECPyramid13::OppositeNode(int) const { return -1; }

void ECPyramid13::MidsideEnds(int node, int& first, int& second) const
{
    MidsideEndsFromTable(kPyramid13Ends, 5, node, first, second);
}

ZTOOLS_DEFINE_NO_EXTRAPOLATION(ECPyramid13)

} // namespace ZTools
