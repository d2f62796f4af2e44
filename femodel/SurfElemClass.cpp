/*
 * Evaluates shape functions, their derivatives, domain tests and four-point integration on small
 * reference elements, then builds geometry and surface integrals from them. The base-class
 * integrals are written once: they call the virtual IntegrationPoints, ShapeFunctions and
 * ShapeDerivatives of the concrete class, and Tangents feeds AreaFactor, which weights each
 * integration point. Concrete classes supply formulas, node tables and edge tables. The tables are
 * the only shared state and are constant, so no call depends on an earlier one. Node order ties
 * everything together: shape functions, coordinates, edges and callers' nodal arrays all use the
 * same index, with corners before mid-side nodes.
 */
#include "femodel/SurfElemClass.h"

#include "base/Assert.h"
#include "femodel/ReferenceElement.h"
#include "femodel/NodalExtrapolation.h"

#include <algorithm>

namespace ZTools {

namespace {

// No surface class has more than eight nodes.
constexpr int kMaxSurfaceNodes = 8;

// The first four entries are the corners and the last four the mid-side nodes, so the four-node
// class uses the same table with a count of 4. The quadrilateral formulas also read their signs
// from here, so reordering entries changes the shape functions as well as the coordinates.
const Vec2D kQuadrilateralNodes[8] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}};
const Vec2D kTriangleNodes[6] = {{0, 0}, {1, 0}, {0, 1}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}};
const Vec2D kLineNodes[3] = {{-1, 0}, {1, 0}, {0, 0}};

// The line's "edges" are its two end points, so each row holds a single node and −1 in both other
// places.
const int kLineEdges[2][3] = {{0, -1, -1}, {1, -1, -1}};
const int kTriangle3Edges[3][3] = {{0, 1, -1}, {1, 2, -1}, {2, 0, -1}};
const int kTriangle6Edges[3][3] = {{0, 1, 3}, {1, 2, 4}, {2, 0, 5}};
const int kQuadrilateral4Edges[4][3] = {{0, 1, -1}, {1, 2, -1}, {2, 3, -1}, {3, 0, -1}};
const int kQuadrilateral8Edges[4][3] = {{0, 1, 4}, {1, 2, 5}, {2, 3, 6}, {3, 0, 7}};
// Identity list returned as both face nodes and face corners. Because corners come first, a reader
// takes NodeCount entries for the nodes and, on triangles and quadrilaterals, SideCount entries
// for the corners; the array itself carries no end mark.
const int kNodeOrder[8] = {0, 1, 2, 3, 4, 5, 6, 7};

// The four-point rules as the system has always stored them.
const double kLineGauss = 0.5773502691896258;
// 1/√3 with one digit fewer than kLineGauss. The two literals are different doubles, so merging
// them would shift results in the last bits.
const double kQuadrilateralGauss = 0.577350269189626;
const double kTriangleCentre = 0.333333333333333;
// The centre weight is negative. With the three outer weights it sums to −0.28125 + 3 · 0.260416…
// = 0.5, the area of the reference triangle.
const double kTriangleCentreWeight = -0.28125;
const double kTriangleWeight = 0.260416666666667;

// The count, not the table's length, sets the limit, which lets the smaller classes share the
// larger tables. A negative or too large index yields (0, 0), which is also a real node of the
// triangles and the line, so the result alone does not reveal a bad index.
Vec2D NodeOf(const Vec2D* table, int count, int node)
{
    return node >= 0 && node < count ? table[node] : Vec2D();
}

// Row k holds the corners of the side whose mid-side node is 3 + k; it must agree with
// kTriangle6Edges.
const int kTriangle6Ends[3][2] = {{0, 1}, {1, 2}, {2, 0}};
const int kQuadrilateral8Ends[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};

// Tests all three area coordinates, the third being l = 1 − x − y. The point (0.6, 0.6) passes the
// x and y bounds but gives l = −0.2 and fails for a tolerance of 0.1. The upper bound on l matters
// too: (−0.1, −0.1) gives l = 1.2, above 1.1.
bool InsideTriangle(const Trivex& p, double tolerance)
{
    const double low = -tolerance, high = 1.0 + tolerance;
    const double l = 1.0 - p.x - p.y;
    return p.x >= low && p.x <= high && p.y >= low && p.y <= high && l >= low && l <= high;
}

bool InsideSquare(const Trivex& p, double tolerance)
{
    const double low = -1.0 - tolerance, high = 1.0 + tolerance;
    return p.x >= low && p.x <= high && p.y >= low && p.y <= high;
}

Trivex ClampTriangle(const Trivex& p)
{
    // Clamping to the unit square comes first and can still leave a point such as (1, 1) beyond
    // the side x + y = 1, so the slanted side is handled in a second step on the same pair.
    double c[2] = {std::clamp(p.x, 0.0, 1.0), std::clamp(p.y, 0.0, 1.0)};
    ProjectOntoSlantedFace(c, 2);
    return {c[0], c[1], 0};
}

Trivex ClampSquare(const Trivex& p)
{
    return {std::clamp(p.x, -1.0, 1.0), std::clamp(p.y, -1.0, 1.0), 0};
}

// Centre point plus three inner points, exact for cubic polynomials. AreaFactor is twice the area
// of a straight-sided triangle, and the weights' sum of 0.5 turns it into the area.
void TriangleRule(Vec2D* points, double* weights)
{
    points[0] = {kTriangleCentre, kTriangleCentre};
    points[1] = {0.6, 0.2};
    points[2] = {0.2, 0.6};
    points[3] = {0.2, 0.2};
    weights[0] = kTriangleCentreWeight;
    weights[1] = weights[2] = weights[3] = kTriangleWeight;
}

// Two-by-two Gauss rule with ξ running fastest. This is not the corner order: point 2 lies nearest
// node 3 and point 3 nearest node 2. The weights sum to 4, the area of the reference square.
void SquareRule(Vec2D* points, double* weights)
{
    const double q = kQuadrilateralGauss;
    points[0] = {-q, -q};
    points[1] = {q, -q};
    points[2] = {-q, q};
    points[3] = {q, q};
    weights[0] = weights[1] = weights[2] = weights[3] = 1.0;
}

int Quadrilateral4Functions(const Trivex& p, double* n)
{
    for (int i = 0; i < 4; ++i) {
        const Vec2D& c = kQuadrilateralNodes[i];
        // Each factor is 2 at the node's own coordinate and 0 at the opposite one, so the product
        // over 4 is 1 at its own node and 0 at the other corners. At the centre all four values
        // are 0.25.
        n[i] = (1 + p.x * c.x) * (1 + p.y * c.y) / 4;
    }
    return 4;
}

} // namespace

// ---- Base class ---------------------------------------------------------------------

int SurfElemClass::ShapeFunctions(const Vec2D& point, double* values) const
{
    return ShapeFunctions(Trivex(point.x, point.y, 0), values);
}

int SurfElemClass::ShapeDerivatives(const Vec2D& point, Vec2D* derivatives) const
{
    // Scratch space for the Trivex form. Some classes leave its third component unwritten, so only
    // x and y are passed on.
    Trivex full[kMaxSurfaceNodes];
    const int count = ShapeDerivatives(Trivex(point.x, point.y, 0), full);
    for (int i = 0; i < count; ++i)
        derivatives[i] = Vec2D(full[i].x, full[i].y);
    return count;
}

int SurfElemClass::SecondDerivatives(const Vec2D& point, double* values) const
{
    return SecondDerivatives(Trivex(point.x, point.y, 0), values);
}

bool SurfElemClass::IsInside(const Vec2D& point, double tolerance) const
{
    return IsInside(Trivex(point.x, point.y, 0), tolerance);
}

Vec2D SurfElemClass::ClampInside(const Vec2D& point) const
{
    const Trivex clamped = ClampInside(Trivex(point.x, point.y, 0));
    return {clamped.x, clamped.y};
}

// There is no tolerance: a computed point that misses a node by rounding is not a match.
bool SurfElemClass::IsAtNode(const Vec2D& point) const
{
    for (int i = 0; i < NodeCount(); ++i) {
        if (NodeNaturalCoords(i) == point)
            return true;
    }
    return false;
}

// The nodal array needs one entry per node of the class. Nothing here is specific to coordinates,
// and ConsistentNodalVectors passes a vector field through it.
Trivex SurfElemClass::Position(const Vec2D& point, const Trivex* nodes) const
{
    double n[kMaxSurfaceNodes];
    const int count = ShapeFunctions(point, n);
    Trivex sum;
    for (int i = 0; i < count; ++i)
        sum += nodes[i] * n[i];
    return sum;
}

double SurfElemClass::InterpolateScalar(const Vec2D& point, const double* values) const
{
    double n[kMaxSurfaceNodes];
    const int count = ShapeFunctions(point, n);
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += n[i] * values[i];
    return sum;
}

// Sums nodal positions times shape derivatives for the two tangents, then stores them row by row,
// so the normal occupies entries 6 to 8. Reversing the direction in which the nodes run flips the
// normal. On the line the η derivatives are 0, so t_η and the normal vanish.
void SurfElemClass::Tangents(const Trivex* nodes, const Vec2D& point, FullTensor& tangents) const
{
    Vec2D d[kMaxSurfaceNodes];
    const int count = ShapeDerivatives(point, d);
    Trivex alongXi, alongEta;
    for (int i = 0; i < count; ++i) {
        alongXi += nodes[i] * d[i].x;
        alongEta += nodes[i] * d[i].y;
    }
    const Trivex normal = Cross(alongXi, alongEta);
    tangents = FullTensor();
    const Trivex rows[3] = {alongXi, alongEta, normal};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            tangents[3 * row + col] = rows[row][col];
    }
}

// Reads the normal from the third row that Tangents fills. Being a length, it is the same for
// either node direction, and it is 0 where the tangents are parallel or one is zero.
double SurfElemClass::AreaFactor(const Trivex* nodes, const Vec2D& point) const
{
    FullTensor tangents;
    Tangents(nodes, point, tangents);
    return Trivex(tangents[6], tangents[7], tangents[8]).Length();
}

// All rules fill four slots, hence the fixed loop. For a flat square with corners at (±1, ±1, 0)
// the factor is 1 at each point and the weights add up to 4. The line gives 0 because its area
// factor is 0.
double SurfElemClass::Area(const Trivex* nodes) const
{
    Vec2D points[4];
    double weights[4];
    IntegrationPoints(points, weights);
    double area = 0.0;
    for (int k = 0; k < 4; ++k)
        area += weights[k] * AreaFactor(nodes, points[k]);
    return area;
}

double SurfElemClass::IntegrateScalar(const Trivex* nodes, const double* values) const
{
    Vec2D points[4];
    double weights[4];
    IntegrationPoints(points, weights);
    double integral = 0.0;
    for (int k = 0; k < 4; ++k)
        integral += weights[k] * AreaFactor(nodes, points[k]) * InterpolateScalar(points[k], values);
    return integral;
}

// The output is cleared before the input is read, so nodal must not overlap values. Since the
// shape functions sum to 1 at any point, the nodal results add up to what IntegrateScalar returns,
// apart from rounding.
void SurfElemClass::ConsistentNodalScalars(const Trivex* nodes, const double* values, double* nodal) const
{
    const int count = NodeCount();
    std::fill(nodal, nodal + count, 0.0);
    Vec2D points[4];
    double weights[4];
    IntegrationPoints(points, weights);
    for (int k = 0; k < 4; ++k) {
        double n[kMaxSurfaceNodes];
        ShapeFunctions(points[k], n);
        // Everything that does not depend on the node is computed once per point; the inner loop
        // only distributes it by shape function.
        const double weighted = weights[k] * AreaFactor(nodes, points[k]) * InterpolateScalar(points[k], values);
        for (int i = 0; i < count; ++i)
            nodal[i] += weighted * n[i];
    }
}

// Vector counterpart of the scalar version, with the same clearing step: nodal must overlap
// neither values nor nodes, as both are read after it.
void SurfElemClass::ConsistentNodalVectors(const Trivex* nodes, const Trivex* values, Trivex* nodal) const
{
    const int count = NodeCount();
    std::fill(nodal, nodal + count, Trivex());
    Vec2D points[4];
    double weights[4];
    IntegrationPoints(points, weights);
    for (int k = 0; k < 4; ++k) {
        double n[kMaxSurfaceNodes];
        ShapeFunctions(points[k], n);
        const double weight = weights[k] * AreaFactor(nodes, points[k]);
        const Trivex field = Position(points[k], values);
        for (int i = 0; i < count; ++i)
            nodal[i] += field * (weight * n[i]);
    }
}

// ---- Three-node line ---------------------------------------------------------------

int SECLine3::ShapeFunctions(const Trivex& p, double* n) const
{
    const double x = p.x;
    // Quadratic Lagrange functions. At ξ = 0.5 they give −0.125, 0.375 and 0.75, which sum to 1;
    // an end function is negative on the far half of the line.
    n[0] = (x * x - x) / 2;
    n[1] = (x * x + x) / 2;
    n[2] = 1 - x * x;
    return 3;
}

int SECLine3::CornerShapeFunctions(const Trivex& p, double* n) const
{
    n[0] = (1 - p.x) / 2;
    n[1] = (1 + p.x) / 2;
    return 2;
}

int SECLine3::ShapeDerivatives(const Trivex& p, Trivex* d) const
{
    d[0] = {p.x - 0.5, 0, 0};
    d[1] = {p.x + 0.5, 0, 0};
    d[2] = {-2 * p.x, 0, 0};
    return 3;
}

int SECLine3::SecondDerivatives(const Trivex&, double* v) const
{
    // Constant because the functions are quadratic in ξ: 1, 1 and −2 in the first slot of each
    // node's three, with the η and mixed slots 0.
    const double values[9] = {1, 0, 0, 1, 0, 0, -2, 0, 0};
    std::copy(values, values + 9, v);
    return 3;
}

bool SECLine3::IsInside(const Trivex& p, double tolerance) const
{
    return p.x >= -1.0 - tolerance && p.x <= 1.0 + tolerance;
}

Trivex SECLine3::ClampInside(const Trivex& p) const
{
    return {std::clamp(p.x, -1.0, 1.0), 0, 0};
}

Vec2D SECLine3::NodeNaturalCoords(int node) const
{
    return NodeOf(kLineNodes, 3, node);
}

// Overrides the base test so that η plays no part: (1, 0.3) counts as a node here.
bool SECLine3::IsAtNode(const Vec2D& point) const
{
    return point.x == -1.0 || point.x == 1.0 || point.x == 0.0;
}

Vec2D SECLine3::Centroid() const
{
    return {};
}

// Two-point Gauss rule padded to four. The spare points still need valid coordinates, because the
// integration loops evaluate shape functions there before multiplying by the zero weight.
void SECLine3::IntegrationPoints(Vec2D* points, double* weights) const
{
    points[0] = {-kLineGauss, 0};
    points[1] = {kLineGauss, 0};
    points[2] = points[3] = {0, 0};
    weights[0] = weights[1] = 1.0;
    weights[2] = weights[3] = 0.0;
}

int SECLine3::NodeCount() const { return 3; }
int SECLine3::EdgeCount() const { return 2; }

const int* SECLine3::EdgeNodes(int edge) const { return TableRow(kLineEdges, edge); }

const int* SECLine3::FaceNodes() const { return kNodeOrder; }
const int* SECLine3::FaceCorners() const { return FaceNodes(); }

// The index is not looked at: the line has a single mid-side node, and its ends are nodes 0 and 1.
void SECLine3::MidsideEnds(int, int& first, int& second) const
{
    first = 0;
    second = 1;
}

ZTOOLS_DEFINE_EXTRAPOLATION(SECLine3, ExtrapolationShape::Line3)

// ---- Three-node triangle -------------------------------------------------------------

int SECTriangle3::ShapeFunctions(const Trivex& p, double* n) const
{
    n[0] = 1 - p.x - p.y;
    n[1] = p.x;
    n[2] = p.y;
    return 3;
}

int SECTriangle3::CornerShapeFunctions(const Trivex& p, double* n) const
{
    return ShapeFunctions(p, n);
}

int SECTriangle3::ShapeDerivatives(const Trivex&, Trivex* d) const
{
    // The functions are linear, so the derivatives are the same everywhere. Component z is not
    // touched and keeps whatever the caller had in it.
    d[0].x = -1; d[0].y = -1;
    d[1].x = 1; d[1].y = 0;
    d[2].x = 0; d[2].y = 1;
    return 3;
}

int SECTriangle3::SecondDerivatives(const Trivex&, double* v) const
{
    std::fill(v, v + 9, 0.0);
    return 3;
}

bool SECTriangle3::IsInside(const Trivex& p, double tolerance) const { return InsideTriangle(p, tolerance); }
Trivex SECTriangle3::ClampInside(const Trivex& p) const { return ClampTriangle(p); }
Vec2D SECTriangle3::NodeNaturalCoords(int node) const { return NodeOf(kTriangleNodes, 3, node); }
Vec2D SECTriangle3::Centroid() const { return {1.0 / 3.0, 1.0 / 3.0}; }
void SECTriangle3::IntegrationPoints(Vec2D* points, double* weights) const { TriangleRule(points, weights); }
int SECTriangle3::NodeCount() const { return 3; }
int SECTriangle3::EdgeCount() const { return 3; }

const int* SECTriangle3::EdgeNodes(int edge) const { return TableRow(kTriangle3Edges, edge); }

const int* SECTriangle3::FaceNodes() const { return kNodeOrder; }
const int* SECTriangle3::FaceCorners() const { return FaceNodes(); }

void SECTriangle3::MidsideEnds(int node, int& first, int& second) const
{
    first = second = node;
}

ZTOOLS_DEFINE_EXTRAPOLATION(SECTriangle3, ExtrapolationShape::Triangle3)

// ---- Six-node triangle ----------------------------------------------------------------

int SECTriangle6::ShapeFunctions(const Trivex& p, double* n) const
{
    const double x = p.x, y = p.y, l = 1 - x - y;
    // Written in area coordinates, with l belonging to node 0. A corner function vanishes where
    // its coordinate is 0 or 1/2, which covers the other five nodes. At the centroid the corners
    // give −1/9 each and the mid-side nodes 4/9 each, summing to 1.
    n[0] = l * (2 * l - 1);
    n[1] = x * (2 * x - 1);
    n[2] = y * (2 * y - 1);
    n[3] = 4 * x * l;
    n[4] = 4 * x * y;
    n[5] = 4 * y * l;
    return 6;
}

int SECTriangle6::CornerShapeFunctions(const Trivex& p, double* n) const
{
    // A temporary three-node triangle costs nothing to create, as the classes hold no data.
    return SECTriangle3().ShapeFunctions(p, n);
}

int SECTriangle6::ShapeDerivatives(const Trivex& p, Trivex* d) const
{
    const double x = p.x, y = p.y, l = 1 - x - y;
    // Follows from ∂l/∂x = ∂l/∂y = −1. Each of the two arrays sums to 0, as it must for functions
    // that sum to 1; this is a quick check after an edit.
    const double dx[6] = {1 - 4 * l, 4 * x - 1, 0, 4 * (l - x), 4 * y, -4 * y};
    const double dy[6] = {1 - 4 * l, 0, 4 * y - 1, -4 * x, 4 * x, 4 * (l - y)};
    for (int i = 0; i < 6; ++i) {
        d[i].x = dx[i];
        d[i].y = dy[i];
    }
    return 6;
}

int SECTriangle6::SecondDerivatives(const Trivex&, double* v) const
{
    // Six groups of three in node order. Node 3, for example, has N = 4x(1 − x − y), which gives
    // −8, 0 and −4.
    const double values[18] = {4, 4, 4, 4, 0, 0, 0, 4, 0, -8, 0, -4, 0, 0, 4, 0, -8, -4};
    std::copy(values, values + 18, v);
    return 6;
}

bool SECTriangle6::IsInside(const Trivex& p, double tolerance) const { return InsideTriangle(p, tolerance); }
Trivex SECTriangle6::ClampInside(const Trivex& p) const { return ClampTriangle(p); }
Vec2D SECTriangle6::NodeNaturalCoords(int node) const { return NodeOf(kTriangleNodes, 6, node); }
Vec2D SECTriangle6::Centroid() const { return {1.0 / 3.0, 1.0 / 3.0}; }
void SECTriangle6::IntegrationPoints(Vec2D* points, double* weights) const { TriangleRule(points, weights); }
int SECTriangle6::NodeCount() const { return 6; }
int SECTriangle6::EdgeCount() const { return 3; }

const int* SECTriangle6::EdgeNodes(int edge) const { return TableRow(kTriangle6Edges, edge); }

const int* SECTriangle6::FaceNodes() const { return kNodeOrder; }
const int* SECTriangle6::FaceCorners() const { return kNodeOrder; }

void SECTriangle6::MidsideEnds(int node, int& first, int& second) const
{
    MidsideEndsFromTable(kTriangle6Ends, 3, node, first, second);
}

ZTOOLS_DEFINE_EXTRAPOLATION(SECTriangle6, ExtrapolationShape::Triangle6)

// ---- Four-node quadrilateral -------------------------------------------------------------

int SECQuadrilateral4::ShapeFunctions(const Trivex& p, double* n) const
{
    return Quadrilateral4Functions(p, n);
}

int SECQuadrilateral4::CornerShapeFunctions(const Trivex& p, double* n) const
{
    return Quadrilateral4Functions(p, n);
}

int SECQuadrilateral4::ShapeDerivatives(const Trivex& p, Trivex* d) const
{
    for (int i = 0; i < 4; ++i) {
        const Vec2D& c = kQuadrilateralNodes[i];
        d[i].x = c.x * (1 + p.y * c.y) / 4;
        d[i].y = c.y * (1 + p.x * c.x) / 4;
    }
    return 4;
}

int SECQuadrilateral4::SecondDerivatives(const Trivex&, double* v) const
{
    for (int i = 0; i < 4; ++i) {
        const Vec2D& c = kQuadrilateralNodes[i];
        // Each function is linear in ξ and in η separately, so only the mixed derivative remains:
        // 0.25, −0.25, 0.25, −0.25 for nodes 0 to 3.
        v[3 * i] = 0;
        v[3 * i + 1] = 0;
        v[3 * i + 2] = c.x * c.y / 4;
    }
    return 4;
}

bool SECQuadrilateral4::IsInside(const Trivex& p, double tolerance) const { return InsideSquare(p, tolerance); }
Trivex SECQuadrilateral4::ClampInside(const Trivex& p) const { return ClampSquare(p); }
Vec2D SECQuadrilateral4::NodeNaturalCoords(int node) const { return NodeOf(kQuadrilateralNodes, 4, node); }
Vec2D SECQuadrilateral4::Centroid() const { return {}; }
void SECQuadrilateral4::IntegrationPoints(Vec2D* points, double* weights) const { SquareRule(points, weights); }
int SECQuadrilateral4::NodeCount() const { return 4; }
int SECQuadrilateral4::EdgeCount() const { return 4; }

const int* SECQuadrilateral4::EdgeNodes(int edge) const { return TableRow(kQuadrilateral4Edges, edge); }

const int* SECQuadrilateral4::FaceNodes() const { return kNodeOrder; }
const int* SECQuadrilateral4::FaceCorners() const { return kNodeOrder; }

void SECQuadrilateral4::MidsideEnds(int node, int& first, int& second) const
{
    first = second = node;
}

ZTOOLS_DEFINE_EXTRAPOLATION(SECQuadrilateral4, ExtrapolationShape::Quadrilateral4)

// ---- Eight-node quadrilateral ------------------------------------------------------------

int SECQuadrilateral8::ShapeFunctions(const Trivex& p, double* n) const
{
    const double x = p.x, y = p.y;
    for (int i = 0; i < 4; ++i) {
        const Vec2D& c = kQuadrilateralNodes[i];
        // The last factor removes the bilinear function's value at the two neighbouring mid-side
        // nodes: for node 0 at (0, −1) it is 0 + 1 − 1 = 0. At the element centre each corner
        // gives −0.25 and each mid-side node 0.5.
        n[i] = (1 + x * c.x) * (1 + y * c.y) * (x * c.x + y * c.y - 1) / 4;
    }
    for (int i = 4; i < 8; ++i) {
        const Vec2D& c = kQuadrilateralNodes[i];
        // A zero ξ coordinate marks nodes 4 and 6, on the sides that run along ξ; nodes 5 and 7
        // take the other form. Exact comparison works because the coordinates are table literals.
        n[i] = c.x == 0 ? (1 - x * x) * (1 + y * c.y) / 2 : (1 + x * c.x) * (1 - y * y) / 2;
    }
    return 8;
}

int SECQuadrilateral8::CornerShapeFunctions(const Trivex& p, double* n) const
{
    return Quadrilateral4Functions(p, n);
}

int SECQuadrilateral8::ShapeDerivatives(const Trivex& p, Trivex* d) const
{
    const double x = p.x, y = p.y;
    for (int i = 0; i < 4; ++i) {
        const Vec2D& c = kQuadrilateralNodes[i];
        d[i].x = c.x * (1 + y * c.y) * (2 * x * c.x + y * c.y) / 4;
        d[i].y = c.y * (1 + x * c.x) * (x * c.x + 2 * y * c.y) / 4;
    }
    for (int i = 4; i < 8; ++i) {
        const Vec2D& c = kQuadrilateralNodes[i];
        if (c.x == 0) {
            d[i].x = -x * (1 + y * c.y);
            d[i].y = c.y * (1 - x * x) / 2;
        } else {
            d[i].x = c.x * (1 - y * y) / 2;
            d[i].y = -y * (1 + x * c.x);
        }
    }
    return 8;
}

int SECQuadrilateral8::SecondDerivatives(const Trivex& p, double* v) const
{
    const double x = p.x, y = p.y;
    for (int i = 0; i < 4; ++i) {
        const Vec2D& c = kQuadrilateralNodes[i];
        // These shortened forms rely on corner coordinates being ±1, so that c.x² and c.y² drop
        // out as 1.
        v[3 * i] = (1 + y * c.y) / 2;
        v[3 * i + 1] = (1 + x * c.x) / 2;
        v[3 * i + 2] = c.x * c.y * (2 * x * c.x + 2 * y * c.y + 1) / 4;
    }
    for (int i = 4; i < 8; ++i) {
        const Vec2D& c = kQuadrilateralNodes[i];
        double* s = v + 3 * i;
        if (c.x == 0) {
            s[0] = -(1 + y * c.y);
            s[1] = 0;
            s[2] = -x * c.y;
        } else {
            s[0] = 0;
            s[1] = -(1 + x * c.x);
            s[2] = -y * c.x;
        }
    }
    return 8;
}

bool SECQuadrilateral8::IsInside(const Trivex& p, double tolerance) const { return InsideSquare(p, tolerance); }
Trivex SECQuadrilateral8::ClampInside(const Trivex& p) const { return ClampSquare(p); }
Vec2D SECQuadrilateral8::NodeNaturalCoords(int node) const { return NodeOf(kQuadrilateralNodes, 8, node); }
Vec2D SECQuadrilateral8::Centroid() const { return {}; }
// Uses the four-node class's rule, exact up to cubic terms in each direction. For a unit field on
// a flat 2 by 2 square, ConsistentNodalScalars gives −1/3 at each corner and 4/3 at each mid-side
// node, 4 in total, so negative corner values are normal.
void SECQuadrilateral8::IntegrationPoints(Vec2D* points, double* weights) const { SquareRule(points, weights); }
int SECQuadrilateral8::NodeCount() const { return 8; }
int SECQuadrilateral8::EdgeCount() const { return 4; }

const int* SECQuadrilateral8::EdgeNodes(int edge) const { return TableRow(kQuadrilateral8Edges, edge); }

const int* SECQuadrilateral8::FaceNodes() const { return kNodeOrder; }
const int* SECQuadrilateral8::FaceCorners() const { return kNodeOrder; }

void SECQuadrilateral8::MidsideEnds(int node, int& first, int& second) const
{
    // Node 7 lies on the closing side and gives 3 and 0, in that order; a corner gives itself
    // twice.
    MidsideEndsFromTable(kQuadrilateral8Ends, 4, node, first, second);
}

ZTOOLS_DEFINE_EXTRAPOLATION(SECQuadrilateral8, ExtrapolationShape::Quadrilateral8)

} // namespace ZTools
