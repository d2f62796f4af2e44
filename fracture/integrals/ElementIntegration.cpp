/*
 * Supplies the numerical integration rules and the small tensor kernels on which the element
 * integrals are built. FindRule hands out pointers into one table that is filled on first use and
 * never changes afterwards. The Jacobian functions turn natural shape derivatives into global
 * ones, from which DisplacementGradient and ScalarGradient form the field gradients. Matrices are
 * row-major, and Voigt vectors run xx, yy, zz, xy, yz, zx. PolarCoordinates places a point
 * relative to the crack front and settles which face it belongs to.
 */
#include "fracture/integrals/ElementIntegration.h"

#include <cmath>

namespace ZTools {

namespace {

constexpr double kFaceAngle = 3.141582653589793;   // π − 1e-5
// Beyond this angle, about 0.04 rad short of π, a point counts as lying on a crack face.
constexpr double kNearFace = 3.1;

// Owns the points and weights of nine rules. The entries of rules point into the arrays of the
// same object, so a copied table would still refer to the original.
struct RuleTables {
    Trivex brick8[8];
    double brick8Weights[8];
    Trivex brick27[27];
    double brick27Weights[27];
    Trivex tet4[4];
    double tet4Weights[4];
    Trivex tet15[15];
    double tet15Weights[15];
    Trivex wedge6[6];
    double wedge6Weights[6];
    Trivex wedge8[8];
    double wedge8Weights[8];
    Trivex wedge28[28];
    double wedge28Weights[28];
    Trivex quad9[9];
    double quad9Weights[9];
    Trivex triangle12[12];
    double triangle12Weights[12];
    IntegrationRule rules[9];

    RuleTables()
    {
        const double g = 0.57735026918962595;
        for (int k = 0; k < 8; ++k) {
            // The three low bits of k choose the signs of x, y and z: k = 5 gives (g, −g, g).
            brick8[k] = Trivex(k & 1 ? g : -g, k & 2 ? g : -g, k & 4 ? g : -g);
            brick8Weights[k] = 1.0;
        }
        const double a = 0.77459666924148296;
        const double gauss3[3] = {-a, 0.0, a};
        const double gauss3Weights[3] = {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};
        for (int k = 0; k < 27; ++k) {
            // Reads k as a base-3 number with x running fastest: k = 14 gives i = 2, j = 1, l = 1,
            // which is the point (a, 0, 0) with weight 5/9 · 8/9 · 8/9.
            const int i = k % 3, j = (k / 3) % 3, l = k / 9;
            brick27[k] = Trivex(gauss3[i], gauss3[j], gauss3[l]);
            brick27Weights[k] = gauss3Weights[i] * gauss3Weights[j] * gauss3Weights[l];
        }
        const double ta = 0.1381966011250105, tb = 0.58541019662496852;
        const Trivex tet4Points[4] = {{ta, ta, ta}, {tb, ta, ta}, {ta, tb, ta}, {ta, ta, tb}};
        for (int k = 0; k < 4; ++k) {
            tet4[k] = tet4Points[k];
            tet4Weights[k] = 0.041666666666666664;
        }
        const double c = 0.333333333333333, d = 0.09090909090909, e = 0.727272727272727;
        const double f = 0.066550153573664, h = 0.433449846426335;
        const Trivex tet15Points[15] = {{0.25, 0.25, 0.25}, {c, c, c}, {0, c, c}, {c, 0, c}, {c, c, 0},
                                        {d, d, d},          {e, d, d}, {d, e, d}, {d, d, e}, {f, f, h},
                                        {h, f, f},          {h, h, f}, {f, h, h}, {f, h, f}, {h, f, h}};
        for (int k = 0; k < 15; ++k) {
            tet15[k] = tet15Points[k];
            // One weight for each group of symmetric points: the centroid, then four, four and six
            // points. They add up to 1/6, the volume of the unit tetrahedron, so the order of the
            // points must match these ranges.
            tet15Weights[k] = k == 0 ? 0.030283678097089
                              : k < 5 ? 0.006026785714285
                              : k < 9 ? 0.011645249086028
                                      : 0.010949141561386;
        }
        const double wg = 0.5773502691896258;
        const double wedge6Triangle[3][2] = {{0.5, 0.5}, {0.0, 0.5}, {0.5, 0.0}};
        for (int k = 0; k < 6; ++k) {
            wedge6[k] = Trivex(wedge6Triangle[k % 3][0], wedge6Triangle[k % 3][1], k < 3 ? -wg : wg);
            wedge6Weights[k] = 0.16666666666666666;
        }
        const double wg8 = 0.577350269189626;
        const double wedge8Triangle[4][2] = {{0.333333333333333, 0.333333333333333}, {0.6, 0.2}, {0.2, 0.6}, {0.2, 0.2}};
        for (int k = 0; k < 8; ++k) {
            wedge8[k] = Trivex(wedge8Triangle[k % 4][0], wedge8Triangle[k % 4][1], k < 4 ? -wg8 : wg8);
            // The centroid weight is negative. Each layer still sums to −0.28125 + 3 · 0.2604167 =
            // 0.5, the area of the unit triangle, and two layers give the wedge volume of 1.
            wedge8Weights[k] = k % 4 == 0 ? -0.28125 : 0.2604166666666667;
        }
        const double seven[7][2] = {{0.333333333333333, 0.333333333333333}, {0.05971587178977, 0.470142064105115},
                                    {0.470142064105115, 0.05971587178977}, {0.470142064105115, 0.470142064105115},
                                    {0.797426985353087, 0.101286507323456}, {0.101286507323456, 0.797426985353087},
                                    {0.101286507323456, 0.101286507323456}};
        const double zetas[4] = {-0.861136311594053, -0.339981043584856, 0.339981043584856, 0.861136311594053};
        const double outerWeights[3] = {0.039133670077964, 0.023026973757675, 0.021904277072579};
        const double innerWeights[3] = {0.073366329922036, 0.043170102636578, 0.041065313199834};
        for (int layer = 0; layer < 4; ++layer) {
            // These weights already contain both the triangle and the thickness factor; the 28 of
            // them sum to 1.
            const double* w = layer == 0 || layer == 3 ? outerWeights : innerWeights;
            for (int k = 0; k < 7; ++k) {
                wedge28[7 * layer + k] = Trivex(seven[k][0], seven[k][1], zetas[layer]);
                wedge28Weights[7 * layer + k] = k == 0 ? w[0] : k < 4 ? w[1] : w[2];
            }
        }
        const double qa = 0.774596669241483;
        const double quadPoints[9][2] = {{-qa, qa}, {-qa, 0}, {-qa, -qa}, {0, qa}, {0, 0},
                                         {0, -qa},  {qa, qa}, {qa, 0},    {qa, -qa}};
        const double quadWeights[9] = {0.308641975308642, 0.49382716049382713, 0.308641975308642,
                                       0.49382716049382713, 0.7901234567901234, 0.49382716049382713,
                                       0.308641975308642, 0.49382716049382713, 0.308641975308642};
        for (int k = 0; k < 9; ++k) {
            quad9[k] = Trivex(quadPoints[k][0], quadPoints[k][1], 0.0);
            quad9Weights[k] = quadWeights[k];
        }
        const double tri[12][2] = {{0.873821971016996, 0.063089014491502}, {0.063089014491502, 0.063089014491502},
                                   {0.063089014491502, 0.873821971016996}, {0.501426509658179, 0.24928674517091},
                                   {0.24928674517091, 0.24928674517091},   {0.24928674517091, 0.501426509658179},
                                   {0.636502499121399, 0.310352451033784}, {0.636502499121399, 0.053145049844817},
                                   {0.310352451033784, 0.053145049844817}, {0.310352451033784, 0.636502499121399},
                                   {0.053145049844817, 0.636502499121399}, {0.053145049844817, 0.310352451033784}};
        for (int k = 0; k < 12; ++k) {
            triangle12[k] = Trivex(tri[k][0], tri[k][1], 0.0);
            triangle12Weights[k] = k < 3 ? 0.025422453185103 : k < 6 ? 0.058393137863189 : 0.041425537809187;
        }
        // The order is fixed by FindRule, which expects the rules of one shape next to each other.
        rules[0] = {8, brick8, brick8Weights};
        rules[1] = {27, brick27, brick27Weights};
        rules[2] = {4, tet4, tet4Weights};
        rules[3] = {15, tet15, tet15Weights};
        rules[4] = {6, wedge6, wedge6Weights};
        rules[5] = {8, wedge8, wedge8Weights};
        rules[6] = {28, wedge28, wedge28Weights};
        rules[7] = {9, quad9, quad9Weights};
        rules[8] = {12, triangle12, triangle12Weights};
    }
};

// Built on the first call, so code that runs during static initialization can use it too. The
// pointers given out stay valid until the program ends.
const RuleTables& Rules()
{
    static const RuleTables tables;
    return tables;
}

} // namespace

// Looks up a rule by shape and exact point count and returns null when there is none, with no
// fallback to a nearby count. Since the same request yields the same address, callers can compare
// rules by pointer.
const IntegrationRule* FindRule(RuleShape shape, int count)
{
    const RuleTables& t = Rules();
    // Index ranges into rules, one pair per shape value; shape 2, for example, covers entries 4 to
    // 6 with 6, 8 and 28 points.
    const int first[5] = {0, 2, 4, 7, 8};
    const int last[5] = {1, 3, 6, 7, 8};
    for (int k = first[shape]; k <= last[shape]; ++k)
        if (t.rules[k].count == count)
            return &t.rules[k];
    return nullptr;
}

namespace {

/// Σ_k a_k b_kᵀ (row i from a's component i, column j from b's), each of the
/// nine sums added up in node order from +0. Written out by component so
/// that the sums stay in registers.
FieldMatrix OuterProductSum(const Trivex* a, const Trivex* b, int count)
{
    double m0 = 0.0, m1 = 0.0, m2 = 0.0, m3 = 0.0, m4 = 0.0, m5 = 0.0, m6 = 0.0, m7 = 0.0, m8 = 0.0;
    for (int k = 0; k < count; ++k) {
        const Trivex& r = a[k];
        const Trivex& c = b[k];
        m0 += r.x * c.x;
        m1 += r.x * c.y;
        m2 += r.x * c.z;
        m3 += r.y * c.x;
        m4 += r.y * c.y;
        m5 += r.y * c.z;
        m6 += r.z * c.x;
        m7 += r.z * c.y;
        m8 += r.z * c.z;
    }
    return {m0, m1, m2, m3, m4, m5, m6, m7, m8};
}

} // namespace

// Rows of J belong to the natural directions and columns to x, y, z, so its inverse takes natural
// derivatives to global ones. The determinant keeps its sign, and it is up to the caller to take
// the absolute value.
void VolumeJacobian(const Trivex* dN, const Trivex* x, int count, FieldMatrix& J, double& determinant,
                    FieldMatrix& inverse)
{
    J = OuterProductSum(dN, x, count);
    determinant = J[0] * J[4] * J[8] + J[1] * J[5] * J[6] + J[2] * J[3] * J[7] - J[4] * J[6] * J[2]
                  - J[7] * J[5] * J[0] - J[3] * J[8] * J[1];
    inverse = Invert3x3(J);
}

void GlobalDerivatives(const Trivex* dN, const FieldMatrix& inverse, int count, Trivex* out)
{
    for (int k = 0; k < count; ++k)
        out[k] = MatrixTimesVector(inverse, dN[k]);
}

// A surface has just two natural directions, so the normal is added as a third row to make the
// matrix invertible. Tangents (2, 0, 0) and (0, 3, 0) give the normal (0, 0, 6), the area factor 6
// and the inverse diag(1/2, 1/3, 1/6).
void FaceJacobian(const Trivex* dN, const Trivex* x, int count, Trivex& tangentXi, Trivex& tangentEta,
                  Trivex& normal, double& area, FieldMatrix& inverse)
{
    tangentXi = Trivex();
    tangentEta = Trivex();
    for (int k = 0; k < count; ++k) {
        tangentXi += x[k] * dN[k].x;
        tangentEta += x[k] * dN[k].y;
    }
    normal = tangentXi.Cross(tangentEta);
    area = normal.Length();
    const FieldMatrix rows = {tangentXi.x, tangentXi.y, tangentXi.z, tangentEta.x, tangentEta.y,
                              tangentEta.z, normal.x,     normal.y,     normal.z};
    inverse = Invert3x3(rows);
}

void FaceGlobalDerivatives(const Trivex* dN, const FieldMatrix& M, int count, Trivex* out)
{
    // The third column of M is left out because shape functions do not vary along the normal. The
    // results are therefore derivatives within the surface.
    for (int k = 0; k < count; ++k)
        for (int i = 0; i < 3; ++i)
            out[k][i] = M[3 * i] * dN[k].x + M[3 * i + 1] * dN[k].y;
}

// Row i holds the derivatives along x_i and column j the displacement component. offset is
// subtracted entry by entry; a zero matrix leaves the plain gradient.
FieldMatrix DisplacementGradient(const Trivex* u, const Trivex* dNdx, int count, const FieldMatrix& offset)
{
    FieldMatrix H = OuterProductSum(dNdx, u, count);
    for (int i = 0; i < 9; ++i)
        H[i] -= offset[i];
    return H;
}

Trivex ScalarGradient(const double* q, const Trivex* dNdx, int count)
{
    Trivex g;
    for (int k = 0; k < count; ++k)
        g += dNdx[k] * q[k];
    return g;
}

Trivex StressTimesVector(const FieldStress& s, const Trivex& g)
{
    return Trivex(s[0] * g.x + s[3] * g.y + s[5] * g.z, s[3] * g.x + s[1] * g.y + s[4] * g.z,
                  s[5] * g.x + s[4] * g.y + s[2] * g.z);
}

// A plain 6×6 product, so it serves equally to turn a stress into another frame and to get stress
// from strain through an elasticity matrix.
FieldStress RotateStress(const Matrix6x6& M, const FieldStress& s)
{
    FieldStress out = {};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            out[i] += M[6 * i + j] * s[j];
    return out;
}

Trivex MatrixTimesVector(const FieldMatrix& A, const Trivex& v)
{
    return Trivex(A[0] * v.x + A[1] * v.y + A[2] * v.z, A[3] * v.x + A[4] * v.y + A[5] * v.z,
                  A[6] * v.x + A[7] * v.y + A[8] * v.z);
}

// Halves the engineering shears: e[3] = 0.004 becomes 0.002 in both xy and yx, so a sum over nine
// components gives the same work as the Voigt product.
FieldMatrix StrainTensor(const FieldStress& e)
{
    return {e[0], 0.5 * e[3], 0.5 * e[5], 0.5 * e[3], e[1], 0.5 * e[4], 0.5 * e[5], 0.5 * e[4], e[2]};
}

// Distance from the front point F and angle from the direction F→Q to F→X. The distance is taken
// in 3D, while the sign of the angle comes from the x-y plane.
void PolarCoordinates(const Trivex& X, double centroidX, double centroidY, const Trivex& F, const Trivex& Q,
                      double& r, double& theta)
{
    const Trivex toPoint = X - F;
    const Trivex toQuad = Q - F;
    r = toPoint.Length();
    const double quadLength = toQuad.Length();
    theta = 0.0;
    // A point on the front, or a Q that coincides with F, has no defined angle; theta stays 0 and
    // the division below is avoided.
    if (r == 0.0 || quadLength == 0.0)
        return;
    const double cosine = toPoint.Dot(toQuad) / (r * quadLength);
    // Rounding can push the cosine slightly past ±1, where acos would return NaN.
    theta = cosine > 1.0 ? 0.0 : cosine < -1.0 ? 3.14159265358979323846 : std::acos(cosine);
    // The sign is that of the z component of toQuad × toPoint: toQuad = (1, 0) and toPoint = (0,
    // 1) give +π/2, and toPoint = (0, −1) gives −π/2.
    if (toPoint.y * toQuad.x - toQuad.y * toPoint.x < 0.0)
        theta = -theta;
    // Near ±π rounding could put a point on the wrong face, where the displacements jump. The
    // element centroid decides instead, so points of an element above the crack plane get the
    // positive angle and those of one below it the negative.
    if (std::fabs(theta) > kNearFace)
        theta = std::atan2(centroidY, centroidX) > 0.0 ? kFaceAngle : -kFaceAngle;
}

} // namespace ZTools
