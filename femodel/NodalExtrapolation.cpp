/*
 * Builds, for each element shape, the matrices that carry values from integration points to nodes.
 * BuildRules pairs the shape's node positions with several point sets and a polynomial basis for
 * each, and FitTable turns every pair into one table with a row per node and a column per point.
 * ExtrapolationRulesOf fits all shapes on its first call and then hands out references to the
 * shared result, in which Find picks a table by its number of points. The order of the points in
 * each list is part of the result, since it fixes which column belongs to which value.
 */
#include "femodel/NodalExtrapolation.h"

#include "base/Assert.h"
#include "base/LuSystem.h"
#include "femodel/SerendipityBrick.h"
#include "femodel/SurfElemClass.h"

#include <cmath>
#include <vector>

namespace ZTools {

// The count alone selects the table, so two rules of one shape must not have equally many points:
// the first would hide the second. Null means that the shape has no rule for that count. The
// pointer refers into this object's list and is valid only as long as that list is unchanged.
const ExtrapolationTable* ExtrapolationRules::Find(int pointCount) const
{
    for (const ExtrapolationTable& table : tables) {
        if (table.PointCount() == pointCount)
            return &table;
    }
    return nullptr;
}

ExtrapolationTable::ExtrapolationTable(int nodes, int points) : nodeCount(nodes), pointCount(points),
    coefficients(nodes * points)
{
    // Gives every entry a place before FitTable writes them column by column.
    for (int i = 0; i < nodes * points; ++i)
        coefficients.Append(0.0);
}

namespace {

// Every rule is a least-squares fit of a polynomial basis to the values at the
// points, evaluated at the nodes; the tables are computed here rather than
// stored, so that polynomial fields of the basis come back exactly.
constexpr int kMaxBasisTerms = 20;
using Basis = int (*)(const Trivex& point, double* terms);

// Like the other basis functions, writes its terms at p and returns their number, which FitTable
// takes as the size of its system. The order of the terms is free, since the same function is
// evaluated at points and nodes.
int LineLinear(const Trivex& p, double* t)
{
    t[0] = 1; t[1] = p.x;
    return 2;
}
int LineQuadratic(const Trivex& p, double* t)
{
    t[0] = 1; t[1] = p.x; t[2] = p.x * p.x;
    return 3;
}
int PlaneLinear(const Trivex& p, double* t)
{
    t[0] = 1; t[1] = p.x; t[2] = p.y;
    return 3;
}
int PlaneQuadratic(const Trivex& p, double* t)
{
    t[0] = 1; t[1] = p.x; t[2] = p.y; t[3] = p.x * p.x; t[4] = p.x * p.y; t[5] = p.y * p.y;
    return 6;
}
int PlaneBilinear(const Trivex& p, double* t)
{
    t[0] = 1; t[1] = p.x; t[2] = p.y; t[3] = p.x * p.y;
    return 4;
}
// The full quadratic plus x²y and xy². Without x²y² there are 8 terms, so the 9 points of the 3 ×
// 3 rule are fitted rather than interpolated.
int PlaneSerendipity(const Trivex& p, double* t)
{
    const double x = p.x, y = p.y;
    t[0] = 1; t[1] = x; t[2] = y; t[3] = x * y; t[4] = x * x; t[5] = y * y; t[6] = x * x * y; t[7] = x * y * y;
    return 8;
}
int SpaceLinear(const Trivex& p, double* t)
{
    t[0] = 1; t[1] = p.x; t[2] = p.y; t[3] = p.z;
    return 4;
}
int SpaceQuadratic(const Trivex& p, double* t)
{
    const double x = p.x, y = p.y, z = p.z;
    t[0] = 1; t[1] = x; t[2] = y; t[3] = z; t[4] = x * x; t[5] = y * y; t[6] = z * z;
    t[7] = x * y; t[8] = y * z; t[9] = x * z;
    return 10;
}
// Products of the triangle terms 1, x, y with 1, z: linear over the triangle and linear along the
// axis.
int WedgeBasis(const Trivex& p, double* t)
{
    t[0] = 1; t[1] = p.x; t[2] = p.y; t[3] = p.z; t[4] = p.x * p.z; t[5] = p.y * p.z;
    return 6;
}
int SpaceTrilinear(const Trivex& p, double* t)
{
    const double x = p.x, y = p.y, z = p.z;
    t[0] = 1; t[1] = x; t[2] = y; t[3] = z; t[4] = x * y; t[5] = y * z; t[6] = x * z; t[7] = x * y * z;
    return 8;
}
int SpaceSerendipity(const Trivex& p, double* t)
{
    const double x = p.x, y = p.y, z = p.z;
    // Fills terms 0 to 7. The 12 that follow are the square of one coordinate times 1, either
    // other coordinate or both, 3 × 4 in all. The total of 20 is the size of FitTable's buffer, so
    // a larger basis needs a larger kMaxBasisTerms.
    SpaceTrilinear(p, t);
    t[8] = x * x; t[9] = y * y; t[10] = z * z;
    t[11] = x * x * y; t[12] = x * x * z; t[13] = y * y * x; t[14] = y * y * z; t[15] = z * z * x; t[16] = z * z * y;
    t[17] = x * x * y * z; t[18] = y * y * x * z; t[19] = z * z * x * y;
    return 20;
}

// Row i of the table is φ(nodeᵢ)ᵀ (ΦᵀΦ)⁻¹ Φᵀ with Φ the basis at the points.
ExtrapolationTable FitTable(const List<Trivex>& points, const List<Trivex>& nodes, Basis basis)
{
    const int m = points.Count();
    double terms[kMaxBasisTerms];
    // The first call is made for the number of terms; the points list must therefore not be empty.
    const int k = basis(points[0], terms);
    // With fewer points than terms ΦᵀΦ is singular. With k equal to m the fit passes through the
    // point values exactly; with more points it smooths them.
    ZASSERT(k <= m);
    std::vector<double> phi(static_cast<size_t>(m) * k);
    for (int j = 0; j < m; ++j) {
        basis(points[j], terms);
        for (int t = 0; t < k; ++t)
            phi[j * k + t] = terms[t];
    }
    DenseMatrix normal(k, k);
    for (int r = 0; r < k; ++r) {
        for (int c = 0; c < k; ++c) {
            for (int j = 0; j < m; ++j)
                normal[r][c] += phi[j * k + r] * phi[j * k + c];
        }
    }
    List<int> pivots;
    // Replaces the matrix by its factors, so one factorisation serves the m solves below. It fails
    // when the points cannot tell the terms apart, for example three points on one line with a
    // plane linear basis.
    const bool regular = normal.Factor(pivots);
    ZASSERT(regular);
    // Keeps the variable used in builds where the assertion expands to nothing.
    static_cast<void>(regular);

    // Column j of (ΦᵀΦ)⁻¹Φᵀ, evaluated at every node.
    ExtrapolationTable table(nodes.Count(), m);
    List<double> column, solution;
    for (int j = 0; j < m; ++j) {
        column.Clear();
        for (int t = 0; t < k; ++t)
            column.Append(phi[j * k + t]);
        normal.Solve(pivots, column, solution);
        for (int i = 0; i < nodes.Count(); ++i) {
            basis(nodes[i], terms);
            double sum = 0.0;
            for (int t = 0; t < k; ++t)
                sum += terms[t] * solution[t];
            // Weight of point j in the value at node i. For points at ±0.5774 and the basis 1, x,
            // a node at x = 1 gets 0.5 + 0.866 = 1.366 from the right point and −0.366 from the
            // left. Each row sums to 1, up to rounding, because every basis contains the constant.
            table.At(i, j) = sum;
        }
    }
    return table;
}

// One point set with the basis to fit on it; the basis may have at most as many terms as there are
// points.
struct RuleSpec {
    List<Trivex> points;
    Basis basis;
};

ExtrapolationRules MakeRules(const List<Trivex>& nodes, std::initializer_list<RuleSpec> rules)
{
    ExtrapolationRules result;
    result.nodeCount = nodes.Count();
    for (const RuleSpec& rule : rules)
        result.tables.Append(FitTable(rule.points, nodes, rule.basis));
    return result;
}

// ---- Integration points -------------------------------------------------------

const double kGauss2[] = {-0.577350269189625764, 0.577350269189625764};
// The values ascend in each array, and the point lists below take their order from that.
const double kGauss3[] = {-0.774596669241483377, 0.0, 0.774596669241483377};
const double kGauss4[] = {-0.861136311594052575, -0.339981043584856265, 0.339981043584856265, 0.861136311594052575};

const double* GaussPoints(int n)
{
    ZASSERT(n >= 2 && n <= 4);
    return n == 2 ? kGauss2 : (n == 3 ? kGauss3 : kGauss4);
}

// Gauss value g on [−1, 1], or (1 + g)/2 for the classes whose natural domain is [0, 1].
double GaussAt(int n, int index, bool unitInterval)
{
    const double g = GaussPoints(n)[index];
    return unitInterval ? (1.0 + g) / 2.0 : g;
}

List<Trivex> LinePoints(int n)
{
    List<Trivex> points;
    for (int i = 0; i < n; ++i)
        points.Append(Trivex(GaussAt(n, i, false), 0, 0));
    return points;
}

// n × n Gauss points, ξ varying fastest.
List<Trivex> SquarePoints(int n)
{
    List<Trivex> points;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i)
            points.Append(Trivex(GaussAt(n, i, false), GaussAt(n, j, false), 0));
    }
    return points;
}

// n × n × n Gauss points; ξ varies fastest, or ζ fastest when zetaFastest.
List<Trivex> CubePoints(int n, bool unitInterval, bool zetaFastest)
{
    List<Trivex> points;
    for (int outer = 0; outer < n; ++outer) {
        for (int middle = 0; middle < n; ++middle) {
            for (int inner = 0; inner < n; ++inner) {
                const double a = GaussAt(n, inner, unitInterval);
                const double b = GaussAt(n, middle, unitInterval);
                const double c = GaussAt(n, outer, unitInterval);
                // With n = 2 the second point is (g, −g, −g) normally and (−g, −g, g) when
                // zetaFastest. The set of points is the same, but the columns of the table change
                // places.
                points.Append(zetaFastest ? Trivex(c, b, a) : Trivex(a, b, c));
            }
        }
    }
    return points;
}

// Triangle points from area coordinates (L0, L1, L2): ξ = L1, η = L2.
List<Trivex> TrianglePoints(std::initializer_list<Trivex> areaCoordinates)
{
    List<Trivex> points;
    // L0 is dropped because it equals 1 − ξ − η: (0.6, 0.2, 0.2) becomes the point (0.2, 0.2).
    for (const Trivex& l : areaCoordinates)
        points.Append(Trivex(l.y, l.z, 0));
    return points;
}

const double kThird = 1.0 / 3.0;
// Must stay above the four constants that use it, as variables of one file are initialised in
// order of definition.
const double kSqrt15 = std::sqrt(15.0);
// The symmetric seven-point rule of degree 5.
const double kA7 = (9.0 - 2.0 * kSqrt15) / 21.0;
// kA7 + 2·kB7 = 1 (0.0597 + 2 · 0.4701), as area coordinates require; kC7 + 2·kD7 = 1 likewise.
const double kB7 = (6.0 + kSqrt15) / 21.0;
const double kC7 = (9.0 + 2.0 * kSqrt15) / 21.0;
const double kD7 = (6.0 - kSqrt15) / 21.0;

List<Trivex> TrianglePoints3()
{
    // The midpoints of the three edges, in (ξ, η): (0.5, 0), (0.5, 0.5), (0, 0.5).
    return TrianglePoints({{0.5, 0.5, 0}, {0, 0.5, 0.5}, {0.5, 0, 0.5}});
}
List<Trivex> TrianglePoints4()
{
    return TrianglePoints({{kThird, kThird, kThird}, {0.6, 0.2, 0.2}, {0.2, 0.6, 0.2}, {0.2, 0.2, 0.6}});
}
List<Trivex> TrianglePoints7()
{
    return TrianglePoints({{kThird, kThird, kThird},
        {kA7, kB7, kB7}, {kB7, kA7, kB7}, {kB7, kB7, kA7},
        {kC7, kD7, kD7}, {kD7, kC7, kD7}, {kD7, kD7, kC7}});
}
List<Trivex> TrianglePoints13()
{
    const double e = 0.479308067841920, f = 0.260345966079040;
    const double g = 0.869739794195568, h = 0.065130102902216;
    const double p = 0.638444188569810, q = 0.312865496004874, r = 0.048690315425316;
    // The centroid, two groups of three, and the six orders of p, q, r: 1 + 3 + 3 + 6 = 13 points.
    return TrianglePoints({{kThird, kThird, kThird},
        {e, f, f}, {f, e, f}, {f, f, e},
        {g, h, h}, {h, g, h}, {h, h, g},
        {p, q, r}, {q, r, p}, {r, p, q}, {q, p, r}, {p, r, q}, {r, q, p}});
}

List<Trivex> TetrahedronPoints4()
{
    // A point holds three of its four volume coordinates; the fourth is 1 − x − y − z. As a + 3b =
    // 1, the last point (b, b, b) is the one whose fourth coordinate is a.
    const double a = (5.0 + 3.0 * std::sqrt(5.0)) / 20.0, b = (5.0 - std::sqrt(5.0)) / 20.0;
    return {{a, b, b}, {b, a, b}, {b, b, a}, {b, b, b}};
}
List<Trivex> TetrahedronPoints5()
{
    const double q = 0.25, h = 0.5, s = 1.0 / 6.0;
    return {{q, q, q}, {h, s, s}, {s, h, s}, {s, s, h}, {s, s, s}};
}
List<Trivex> TetrahedronPoints11()
{
    const double q = 0.25, a = 1.0 / 14.0, b = 11.0 / 14.0;
    // c + d = 0.5, so the six points built from them have two coordinates c and two d, counting
    // the fourth: (c, c, d) leaves d.
    const double c = (1.0 + std::sqrt(5.0 / 14.0)) / 4.0, d = (1.0 - std::sqrt(5.0 / 14.0)) / 4.0;
    return {{q, q, q}, {a, a, a}, {b, a, a}, {a, b, a}, {a, a, b},
        {c, c, d}, {d, c, c}, {d, d, c}, {c, d, d}, {c, d, c}, {d, c, d}};
}
List<Trivex> TetrahedronPoints15()
{
    const double q = 0.25, t = kThird, a = 1.0 / 11.0, b = 8.0 / 11.0;
    const double e = 0.0665501535736642813, f = 0.5 - e;
    // The points with t lie on the four faces: (t, t, t) has a fourth coordinate of 0, and the
    // next three have a 0 among the listed ones.
    return {{q, q, q}, {t, t, t}, {0, t, t}, {t, 0, t}, {t, t, 0},
        {a, a, a}, {b, a, a}, {a, b, a}, {a, a, b},
        {e, e, f}, {f, e, e}, {f, f, e}, {e, f, f}, {e, f, e}, {f, e, f}};
}
List<Trivex> TetrahedronPoints24()
{
    const double p = 0.214602871259151684, q = 1.0 - 3.0 * p;
    const double r = 0.0406739585346113397, s = 1.0 - 3.0 * r;
    const double t = 0.322337890142275646, u = 1.0 - 3.0 * t;
    // x is what v, v and w leave of 1. The last twelve points are the twelve orders of v, v, w, x
    // over the four volume coordinates.
    const double v = 0.0636610018750175299, w = 0.269672331458315867, x = 1.0 - 2.0 * v - w;
    return {{p, p, p}, {q, p, p}, {p, q, p}, {p, p, q},
        {r, r, r}, {s, r, r}, {r, s, r}, {r, r, s},
        {t, t, t}, {u, t, t}, {t, u, t}, {t, t, u},
        {v, v, w}, {x, v, v}, {w, x, v}, {v, w, x}, {v, w, v}, {x, v, w},
        {v, x, v}, {w, v, x}, {v, x, w}, {v, v, x}, {w, v, v}, {x, w, v}};
}

// Product of a triangle rule in (ξ, η) with a Gauss rule in ζ on [0, 1]:
// the ζ levels ascend, and each level lists the triangle points in order.
List<Trivex> WedgePoints(const List<Trivex>& triangle, int gaussCount)
{
    List<Trivex> points;
    for (int level = 0; level < gaussCount; ++level) {
        // Two levels lie at about 0.2113 and 0.7887. The z given with the triangle points is not
        // used.
        const double zeta = GaussAt(gaussCount, level, true);
        for (const Trivex& p : triangle)
            points.Append(Trivex(p.x, p.y, zeta));
    }
    return points;
}

List<Trivex> WedgePoints6()
{
    // The same three midpoints as TrianglePoints3 but in another order, so that list cannot stand
    // in for this one. The larger wedge rules also put the point near (0, 1) before the one near
    // (1, 0), as the wedge's nodes do.
    return WedgePoints({{0, 0.5, 0}, {0.5, 0.5, 0}, {0.5, 0, 0}}, 2);
}
List<Trivex> WedgePoints12()
{
    return WedgePoints({{kThird, kThird, 0}, {0.2, 0.2, 0}, {0.2, 0.6, 0}, {0.6, 0.2, 0}}, 3);
}
List<Trivex> WedgePoints28()
{
    return WedgePoints({{kThird, kThird, 0}, {kB7, kB7, 0}, {kB7, kA7, 0}, {kA7, kB7, 0},
        {kD7, kD7, 0}, {kD7, kC7, 0}, {kC7, kD7, 0}}, 4);
}
List<Trivex> WedgePoints48()
{
    const double f = 0.063089014491502228, e = 1.0 - 2.0 * f;
    const double h = 0.249286745170910421, g = 1.0 - 2.0 * h;
    const double q = 0.310352451033784405, r = 0.053145049844816947, p = 1.0 - q - r;
    // Two groups of three and one of six give 12 points per level, 48 over the four levels.
    return WedgePoints({{f, f, 0}, {e, f, 0}, {f, e, 0}, {h, h, 0}, {g, h, 0}, {h, g, 0},
        {r, q, 0}, {q, r, 0}, {p, r, 0}, {r, p, 0}, {q, p, 0}, {p, q, 0}}, 4);
}

// ---- Node positions ---------------------------------------------------------------

List<Trivex> NodesOf(const SurfElemClass& surface)
{
    List<Trivex> nodes;
    for (int i = 0; i < surface.NodeCount(); ++i) {
        const Vec2D p = surface.NodeNaturalCoords(i);
        nodes.Append(Trivex(p.x, p.y, 0));
    }
    return nodes;
}

// The first four are the corners, in the order of the volume coordinates, and the rest are edge
// midpoints. A count of 4 therefore gives the linear element and 10 the quadratic one.
List<Trivex> TetrahedronNodes(int count)
{
    const double h = 0.5;
    const List<Trivex> all = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0},
        {h, h, 0}, {0, h, h}, {h, 0, h}, {0, 0, h}, {0, h, 0}, {h, 0, 0}};
    return List<Trivex>(all.begin(), count);
}

List<Trivex> BrickNodes(int count)
{
    List<Trivex> nodes;
    for (int i = 0; i < count; ++i) {
        const Trivex& p = kBrick20NodePositions[i];
        // The 8-node brick's natural domain is [0, 1]³.
        nodes.Append(count == 8 ? Trivex((1 + p.x) / 2, (1 + p.y) / 2, (1 + p.z) / 2) : p);
    }
    return nodes;
}

// Chooses a basis that both the point count and the nodes can support. The lists must keep the
// order in which callers supply their point values.
ExtrapolationRules BuildRules(ExtrapolationShape shape)
{
    switch (shape) {
    case ExtrapolationShape::Line3:
        return MakeRules(NodesOf(SECLine3()), {{LinePoints(2), LineLinear}, {LinePoints(3), LineQuadratic}});
    case ExtrapolationShape::Triangle3:
        return MakeRules(NodesOf(SECTriangle3()), {{TrianglePoints3(), PlaneLinear}, {TrianglePoints4(), PlaneLinear},
            {TrianglePoints7(), PlaneLinear}, {TrianglePoints13(), PlaneLinear}});
    // Three or four points cannot fix the 6 quadratic terms, so those rules stay linear; 7 and 13
    // points can.
    case ExtrapolationShape::Triangle6:
        return MakeRules(NodesOf(SECTriangle6()), {{TrianglePoints3(), PlaneLinear}, {TrianglePoints4(), PlaneLinear},
            {TrianglePoints7(), PlaneQuadratic}, {TrianglePoints13(), PlaneQuadratic}});
    case ExtrapolationShape::Quadrilateral4:
        return MakeRules(NodesOf(SECQuadrilateral4()), {{SquarePoints(2), PlaneBilinear}, {SquarePoints(3), PlaneBilinear}});
    case ExtrapolationShape::Quadrilateral8:
        return MakeRules(NodesOf(SECQuadrilateral8()),
            {{SquarePoints(2), PlaneBilinear}, {SquarePoints(3), PlaneSerendipity}});
    case ExtrapolationShape::Tetrahedral4:
        return MakeRules(TetrahedronNodes(4), {{TetrahedronPoints4(), SpaceLinear}, {TetrahedronPoints5(), SpaceLinear},
            {TetrahedronPoints11(), SpaceLinear}, {TetrahedronPoints15(), SpaceLinear},
            {TetrahedronPoints24(), SpaceLinear}});
    // The quadratic basis has 10 terms, so it starts with the rule of 11 points.
    case ExtrapolationShape::Tetrahedral10:
        return MakeRules(TetrahedronNodes(10), {{TetrahedronPoints4(), SpaceLinear},
            {TetrahedronPoints5(), SpaceLinear}, {TetrahedronPoints11(), SpaceQuadratic},
            {TetrahedronPoints15(), SpaceQuadratic}, {TetrahedronPoints24(), SpaceQuadratic}});
    case ExtrapolationShape::Wedge6:
        return MakeRules({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 0, 1}},
            {{WedgePoints6(), WedgeBasis}, {WedgePoints12(), WedgeBasis}, {WedgePoints28(), WedgeBasis},
                {WedgePoints48(), WedgeBasis}});
    case ExtrapolationShape::Brick8:
    case ExtrapolationShape::Brick20: {
        // Nodes and points must share one domain: this flag puts the points on [0, 1], and the
        // count of 8 does the same for the nodes. Changing only one would give wrong weights
        // without any assertion failing.
        const bool unit = shape == ExtrapolationShape::Brick8;
        return MakeRules(BrickNodes(unit ? 8 : 20), {{CubePoints(2, unit, false), SpaceTrilinear},
            {CubePoints(3, unit, false), SpaceSerendipity}, {CubePoints(4, unit, true), SpaceSerendipity}});
    }
    }
    // Reached only for a value that has no case above.
    ZASSERT(false);
    return ExtrapolationRules();
}

} // namespace

const ExtrapolationRules& ExtrapolationRulesOf(ExtrapolationShape shape)
{
    // Fitted once, on first use; a local static is initialised thread-safely.
    static const List<ExtrapolationRules> all = [] {
        List<ExtrapolationRules> rules;
        // The lambda captures nothing: this shape is its own loop variable, and the first call
        // fits every shape whichever was asked for. The list is indexed by the enumerator's value,
        // so Brick20 must stay last, and a shape added before it needs a case in BuildRules.
        for (int shape = 0; shape <= static_cast<int>(ExtrapolationShape::Brick20); ++shape)
            rules.Append(BuildRules(static_cast<ExtrapolationShape>(shape)));
        return rules;
    }();
    return all[static_cast<int>(shape)];
}

} // namespace ZTools
