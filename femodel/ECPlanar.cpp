/*
 * Implements the planar element classes by forwarding almost everything to a constant
 * surface-class object of the same shape. What a planar class adds is its centroid, its face
 * counts and the reading of a side as a face: face queries go to the surface's edge rows. A change
 * to a surface class's functions or edge order therefore changes the planar class too.
 */
#include "femodel/ElemClass.h"
#include "femodel/NodalExtrapolation.h"
#include "femodel/SurfElemClass.h"

namespace ZTools {

namespace {

// A planar class shares shape functions, inside test, clamp, edges and mid-side
// rule with the surface class of its shape; its faces are its sides, so a face
// row is the side's edge entry (ends, then the mid-side node).
const SECTriangle3 kTriangle3Shape;
const SECTriangle6 kTriangle6Shape;
const SECQuadrilateral4 kQuadrilateral4Shape;
const SECQuadrilateral8 kQuadrilateral8Shape;

} // namespace

// FaceNodes and FaceCorners return the same row, and the counts tell callers how much of it to
// read. The two ends must therefore stand first in a surface edge row, with any mid-side node
// third. For a six-node triangle a face has three nodes, of which the first two are its corners.
#define ZTOOLS_DEFINE_PLANAR_CLASS(Class, surface, centroid, faceNodes)                                     \
    int Class::ShapeFunctions(const Trivex& p, double* n) const { return surface.ShapeFunctions(p, n); }     \
    int Class::ShapeDerivatives(const Trivex& p, Trivex* d) const { return surface.ShapeDerivatives(p, d); } \
    bool Class::IsInside(const Trivex& p, double tolerance) const { return surface.IsInside(p, tolerance); } \
    Trivex Class::ClampInside(const Trivex& p) const { return surface.ClampInside(p); }             \
    Trivex Class::Centroid() const { return centroid; }                                                      \
    int Class::NodeCount() const { return surface.NodeCount(); }                                             \
    int Class::EdgeCount() const { return surface.EdgeCount(); }                                             \
    int Class::FaceCount() const { return surface.EdgeCount(); }                                             \
    int Class::FaceNodeCount(int) const { return faceNodes; }                                                \
    int Class::FaceCornerCount(int) const { return 2; }                                                      \
    const int* Class::EdgeNodes(int edge) const { return surface.EdgeNodes(edge); }                          \
    const int* Class::FaceNodes(int face) const { return surface.EdgeNodes(face); }                          \
    const int* Class::FaceCorners(int face) const { return surface.EdgeNodes(face); }                        \
    int Class::OppositeNode(int) const { return -1; }                                                        \
    void Class::MidsideEnds(int node, int& first, int& second) const { surface.MidsideEnds(node, first, second); }

// The last argument is the number of nodes on a side: 2 for the linear shapes, 3 for those with
// mid-side nodes. It must match the filled entries of the surface's edge rows.
ZTOOLS_DEFINE_PLANAR_CLASS(ECTriangle3, kTriangle3Shape, Trivex(1.0 / 3.0, 1.0 / 3.0, 0), 2)
ZTOOLS_DEFINE_PLANAR_CLASS(ECTriangle6, kTriangle6Shape, Trivex(1.0 / 3.0, 1.0 / 3.0, 0), 3)
ZTOOLS_DEFINE_PLANAR_CLASS(ECQuadrilateral4, kQuadrilateral4Shape, Trivex(0, 0, 0), 2)
ZTOOLS_DEFINE_PLANAR_CLASS(ECQuadrilateral8, kQuadrilateral8Shape, Trivex(0, 0, 0), 3)

#undef ZTOOLS_DEFINE_PLANAR_CLASS

ZTOOLS_DEFINE_EXTRAPOLATION(ECTriangle3, ExtrapolationShape::Triangle3)
ZTOOLS_DEFINE_EXTRAPOLATION(ECTriangle6, ExtrapolationShape::Triangle6)
ZTOOLS_DEFINE_EXTRAPOLATION(ECQuadrilateral4, ExtrapolationShape::Quadrilateral4)
ZTOOLS_DEFINE_EXTRAPOLATION(ECQuadrilateral8, ExtrapolationShape::Quadrilateral8)

} // namespace ZTools
