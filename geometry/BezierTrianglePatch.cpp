/*
 * Builds a ten-point cubic triangle patch and measures how distorted or folded its corners are.
 * Both Build overloads get the boundary control points from the rules in BezierEdgeRules.h, then
 * hand them with the matching boundary points to FitInterior, which ranks the edges by length and
 * picks one of two constructions for the centre. The corner measures work from the boundary
 * control points alone and fit no centre.
 */
#include "geometry/BezierTrianglePatch.h"

#include "geometry/BezierEdgeRules.h"
#include "geometry/CubicBezCurve.h"

#include <algorithm>
#include <cmath>

namespace ZTools {

namespace {

// Edge i as a curve: corner i, its two inner control points, corner i + 1.
CubicBezCurve BoundaryEdge(std::span<const Trivex, 9> control, int edge)
{
    return CubicBezCurve(control[edge], control[3 + 2 * edge], control[4 + 2 * edge],
                         control[(edge + 1) % 3], false);
}

// Sums 99 chords, so the result can fall slightly short of the true length; FitInterior only ranks
// edges and tests proportions with it.
double PolylineLength(const CubicBezCurve& curve)
{
    double length = 0.0;
    Trivex previous = curve.Evaluate(0.0);
    for (int j = 1; j <= 99; ++j) {
        Trivex next = curve.Evaluate(j / 99.0);
        length += (next - previous).Length();
        previous = next;
    }
    return length;
}

Trivex ClosestOnCurve(const CubicBezCurve& curve, const Trivex& x, double& t)
{
    Trivex foot;
    curve.ClosestPoint(x, t, foot);
    return foot;
}

// Case A (one very short edge, or no very obtuse angle): at the parameter
// point weighing the corner opposite the shortest edge with 1/2, the patch
// passes through G, the mean of the feet on the two longer edges of the
// average of their midpoints.
Trivex CentreForShortEdge(std::span<const Trivex, 9> q, const CubicBezCurve (&edges)[3],
                          int longest, int third, int shortest)
{
    Trivex s = (edges[longest].Evaluate(0.5) + edges[third].Evaluate(0.5)) / 2.0;
    double t;
    Trivex g = (ClosestOnCurve(edges[third], s, t) + ClosestOnCurve(edges[longest], s, t)) / 2.0;
    int h = shortest;
    int next = (h + 1) % 3;
    int previous = (h + 2) % 3;
    const Trivex& ca = q[h];
    const Trivex& cb = q[next];
    const Trivex& co = q[previous];
    // The patch equation at weights (1/4, 1/4, 1/2) solved for the centre, whose own weight there
    // is 6/32 = 3/16, hence g times 16/3. It is written in edge points, not control points, so q
    // must lie on the curves at 1/3 and 2/3. With shortest = 0, co is C2 and q[6] and q[7] count,
    // while q[5] and q[8] cancel out.
    return (ca + cb) * 0.125 - (q[3 + 2 * h] + q[4 + 2 * h]) * 0.375
           - (q[3 + 2 * previous] + q[4 + 2 * next]) * 2.25 + co * (2.0 / 3.0) + g * (16.0 / 3.0);
}

// Case B (a very obtuse triangle): an affine combination of edge points
// targets the interior, pulled onto a segment between edge feet.
Trivex CentreForObtuse(std::span<const Trivex, 9> k, const CubicBezCurve (&edges)[3], int longest)
{
    static constexpr int kSampleEdge[9] = {0, 1, 2, 2, 1, 0, 2, 1, 0};
    static constexpr double kSampleT[3][9] = {
        {0.75, 0.5, 0.5, 0.25, 0.75, 0.25, 0, 0, 0},
        {0.5, 0.25, 0.75, 0.5, 0.75, 0.25, 0, 0, 0},
        {0.75, 0.25, 0.75, 0.25, 0.5, 0.5, 0, 0, 0}};
    // Each row sums to 2 (3 from the six inner samples, -1 from the corners), so after the halving
    // below the weights sum to 1 and the target moves with the triangle. The corner opposite the
    // longest edge gets -1/2.
    static constexpr double kSampleWeight[3][9] = {
        {1.0 / 3, 1.0 / 2, 1.0 / 2, 2.0 / 3, 2.0 / 3, 1.0 / 3, -1.0 / 2, -1.0 / 4, -1.0 / 4},
        {1.0 / 2, 1.0 / 3, 2.0 / 3, 1.0 / 2, 1.0 / 3, 2.0 / 3, -1.0 / 4, -1.0 / 4, -1.0 / 2},
        {2.0 / 3, 2.0 / 3, 1.0 / 3, 1.0 / 3, 1.0 / 2, 1.0 / 2, -1.0 / 4, -1.0 / 2, -1.0 / 4}};
    Trivex target;
    for (int s = 0; s < 9; ++s)
        target += edges[kSampleEdge[s]].Evaluate(kSampleT[longest][s]) * kSampleWeight[longest][s];
    target = target * 0.5;

    Trivex feet[3];
    int outside = -1;
    for (int edge = 0; edge < 3; ++edge) {
        double t;
        feet[edge] = ClosestOnCurve(edges[edge], target, t);
        // If several feet lie beyond their edge's ends, the last such edge wins, and the segment
        // joins the other two feet.
        if (t < 0.0 || t > 1.0)
            outside = edge;
    }
    static constexpr int kSegmentFor[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    static constexpr int kSegmentForLongest[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    const int* ends = outside >= 0 ? kSegmentFor[outside] : kSegmentForLongest[longest];
    const Trivex& base = feet[ends[0]];
    Trivex d = feet[ends[1]] - base;
    // Projects onto the whole line through the feet, so the result may lie beyond either; a target
    // farther off than 1.75 times their distance takes the midpoint instead.
    Trivex onLine = base + d * (Dot(target - base, d) / Dot(d, d));
    if ((target - onLine).Length() > 1.75 * d.Length())
        onLine = base + d * 0.5;

    int next = (longest + 1) % 3;
    int previous = (longest + 2) % 3;
    const Trivex& ca = k[longest];
    const Trivex& cb = k[next];
    const Trivex& co = k[previous];
    Trivex nearOpposite = k[4 + 2 * next] + k[3 + 2 * previous];
    Trivex nearEnds = k[3 + 2 * next] + k[4 + 2 * previous];
    Trivex onLongest = k[3 + 2 * longest] + k[4 + 2 * longest];
    // The Bernstein weights at (1/4, 1/4, 1/2), times 64, with the centre's 12 as divisor. Here k
    // holds control points, unlike q in CentreForShortEdge.
    return (onLine * 64.0 - co * 8.0 - (ca + cb) - nearOpposite * 12.0 - nearEnds * 6.0
            - onLongest * 3.0)
           / 12.0;
}

// Ratio of the singular values of the corner's two derivative vectors.
double CornerRatio(const Trivex& a, const Trivex& b)
{
    // The squared singular values are the eigenvalues of the matrix of dot products. Perpendicular
    // vectors of lengths 2 and 1 give root = 3, eigenvalues 4 and 1, ratio 2.
    double aa = Dot(a, a), bb = Dot(b, b), ab = Dot(a, b);
    double root = std::sqrt((aa - bb) * (aa - bb) + 4.0 * ab * ab);
    double larger = (aa + bb + root) / 2.0;
    double smaller = (aa + bb - root) / 2.0;
    return std::sqrt(larger / smaller);
}

} // namespace

CubicBezSurf BezierTrianglePatch::Build(Corners corners, Corners normals, EdgePairs edgePairs,
                                        EdgeFlags edgeFlags)
{
    Trivex control[9];
    BoundaryFromNormals(corners, normals, edgePairs, edgeFlags, control);
    Trivex points[9];
    // FitInterior needs points that lie on the boundary curves: a flagged edge already passes
    // through its pair, the others are evaluated. Pairs of unflagged edges are not read.
    for (int edge = 0; edge < 3; ++edge) {
        points[edge] = corners[edge];
        if (edgeFlags[edge]) {
            points[3 + 2 * edge] = edgePairs[2 * edge];
            points[4 + 2 * edge] = edgePairs[2 * edge + 1];
            continue;
        }
        CubicBezCurve curve = BoundaryEdge(control, edge);
        points[3 + 2 * edge] = curve.Evaluate(1.0 / 3.0);
        points[4 + 2 * edge] = curve.Evaluate(2.0 / 3.0);
    }
    CubicBezSurf patch;
    FitInterior(patch, points, control);
    return patch;
}

CubicBezSurf BezierTrianglePatch::Build(Boundary points)
{
    Trivex control[9];
    BoundaryFromPoints(points, control);
    CubicBezSurf patch;
    FitInterior(patch, points, control);
    return patch;
}

void BezierTrianglePatch::BoundaryFromNormals(Corners corners, Corners normals,
                                              EdgePairs edgePairs, EdgeFlags edgeFlags,
                                              std::span<Trivex, 9> control)
{
    BoundaryFromCornerNormals(corners.data(), normals.data(), edgePairs.data(),
                              edgeFlags.data(), control.data());
}

void BezierTrianglePatch::BoundaryFromPoints(Boundary points, std::span<Trivex, 9> control)
{
    // The two arrays must not overlap: an edge's first inner point is written before the second is
    // computed from the same inputs.
    BoundaryFromEdgePoints(points.data(), control.data());
}

void BezierTrianglePatch::FitInterior(CubicBezSurf& patch, Boundary points, Boundary control)
{
    const CubicBezCurve edges[3] = {BoundaryEdge(control, 0), BoundaryEdge(control, 1),
                                    BoundaryEdge(control, 2)};
    const double l0 = PolylineLength(edges[0]);
    const double l1 = PolylineLength(edges[1]);
    const double l2 = PolylineLength(edges[2]);
    const double lengths[3] = {l0, l1, l2};

    // Longest, third and shortest edge; ties resolved in this fixed order.
    int longest, third, shortest;
    if (l0 > l1 && l0 > l2) {
        longest = 0;
        third = l1 > l2 ? 1 : 2;
        shortest = l1 > l2 ? 2 : 1;
    } else if (l0 > l1) {
        longest = 2, third = 0, shortest = 1;
    } else if (l1 > l2) {
        longest = 1;
        third = l0 > l2 ? 0 : 2;
        shortest = l0 > l2 ? 2 : 0;
    } else {
        longest = 2, third = 1, shortest = 0;
    }
    const double m = lengths[shortest];
    const double l = lengths[third];
    const double u = lengths[longest];

    uint32_t flags = 0;
    Trivex centre;
    bool oneShortEdge = m < 0.11 * l && m < 0.11 * u;
    // The quotient is the cosine of the angle facing the longest edge, with the limit near 135
    // degrees. Lengths 1, 1, 1.8 give -0.62 and the first case; 1, 1, 1.9 give -0.805 and the
    // obtuse one.
    if (oneShortEdge || (m * m + l * l - u * u) / (2.0 * m * l) > -0.7071) {
        if (m / u < 2e-4)
            flags |= 64;
        flags |= 1u << shortest;
        centre = CentreForShortEdge(points, edges, longest, third, shortest);
    } else {
        // Gives 72, 80 or 96; the other case sets 1, 2 or 4, with 64 added for an extremely short
        // edge.
        flags = 64 + (8u << longest);
        centre = CentreForObtuse(control, edges, longest);
    }

    for (int k = 0; k < 9; ++k)
        patch.controlPoints[kBoundaryPlacement[k]] = control[k];
    patch.controlPoints[4] = centre;
    patch.flags = flags;
    patch.samples.reset();
}

double BezierTrianglePatch::CornerDistortionOfControl(Boundary control)
{
    const Trivex* k = control.data();
    // The parameters are the weights of C0 and C2, with C1 taking the rest, so the derivatives are
    // differences from the control point on the C1 side: K3 at C0, K1 itself, K6 at C2.
    double c0 = CornerRatio((k[0] - k[3]) * 3.0, (k[8] - k[3]) * 3.0);
    double c1 = CornerRatio((k[5] - k[1]) * 3.0, (k[4] - k[1]) * 3.0);
    double c2 = CornerRatio((k[2] - k[6]) * 3.0, (k[7] - k[6]) * 3.0);
    return std::max({c0, c1, c2});
}

double BezierTrianglePatch::CornerDistortion(Corners corners, Corners normals,
                                             EdgePairs edgePairs, EdgeFlags edgeFlags)
{
    Trivex control[9];
    BoundaryFromNormals(corners, normals, edgePairs, edgeFlags, control);
    return CornerDistortionOfControl(control);
}

double BezierTrianglePatch::CornerDistortion(Boundary points)
{
    Trivex control[9];
    BoundaryFromPoints(points, control);
    return CornerDistortionOfControl(control);
}

void BezierTrianglePatch::CornerNormals(Boundary control, std::span<Trivex, 3> normals)
{
    const Trivex* k = control.data();
    // The 9 is the two derivatives' factors of 3. All three products take the C2 direction first,
    // so their signs can be compared; flat corners (0,0), (1,0), (0,1) give z = 1.
    normals[0] = Cross(k[8] - k[3], k[0] - k[3]) * 9.0;
    normals[1] = Cross(k[5] - k[1], k[4] - k[1]) * 9.0;
    normals[2] = Cross(k[2] - k[6], k[7] - k[6]) * 9.0;
}

bool BezierTrianglePatch::IsFolded(Boundary points)
{
    Trivex control[9];
    BoundaryFromPoints(points, control);
    Trivex normals[3];
    CornerNormals(control, normals);
    // A zero normal or a right angle also counts as folded; C0 and C2 are not compared directly.
    return Dot(normals[0], normals[1]) <= 0.0 || Dot(normals[2], normals[1]) <= 0.0;
}

} // namespace ZTools
