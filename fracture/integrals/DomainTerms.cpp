/*
 * Sums the volume and crack-face contributions of single elements to J, to three interaction
 * integrals (one per fracture mode) and to one with a point-force field. Shape values of a rule
 * are tabulated once, turned into global derivatives and volume factors per element, then joined
 * with a nodal weight q whose gradient and value the volume terms read. The auxiliary fields come
 * from fields_, and KFromInteraction turns the three summed mode integrals into K. A cache keeps
 * the intermediate results per slot: Points has to run for a slot before Weights or Auxiliary, and
 * new geometry drops what those two had stored. A version counter tells the cache when fields_ has
 * been replaced.
 */
#include "base/Assert.h"
#include "base/Rotations.h"
#include "femodel/ElemClass.h"
#include "femodel/SurfElemClass.h"
#include "fracture/drivers/SifFrame.h"
#include "fracture/fields/IsoBiMatCTFields.h"
#include "fracture/integrals/ElementIntegration.h"
#include "fracture/integrals/FlawIntegral.h"
#include "transforms/ModelMaterials.h"

#include <cmath>

namespace ZTools {

namespace {

/// Just inside π, so that crack-face points keep the side of their face.
constexpr double kDomainFaceAngle = 3.141582653589793;
// Full π, for reads on the crack face itself: the point-force strain at a face point and the
// opening between the two faces.
constexpr double kDomainPi = 3.14159265358979323846;

/// Front point (0 and 1 the layer's ends, 2 its middle) and front-quad point
/// of every node of a 20-node brick and a 15-node wedge, for the auxiliary
/// displacements at the nodes.
constexpr int kBrickFrontPoint[20] = {0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 2, 2, 2, 2};
// The quad table must stay in step with the front table, entry by entry: quad points 0, 3 and 7 go
// with front point 0, points 1, 2 and 5 with front point 1, and points 4 and 6 with the middle, 2.
// The wedge tables keep the same pairing.
constexpr int kBrickQuadPoint[20] = {0, 0, 3, 3, 1, 1, 2, 2, 0, 3, 1, 2, 7, 7, 5, 5, 4, 4, 6, 6};
constexpr int kWedgeFrontPoint[15] = {1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 2, 2, 2};
constexpr int kWedgeQuadPoint[15] = {1, 2, 2, 0, 3, 3, 5, 2, 5, 7, 3, 7, 4, 6, 6};
/// Front point of every node of an 8-node crack-face element.
constexpr int kFaceFrontPoint[8] = {1, 0, 0, 1, 2, 0, 2, 1};

/// The engineering strain of a displacement gradient (H_ij = ∂u_j/∂x_i).
FieldStress StrainOf(const FieldMatrix& H)
{
    // The order is xx, yy, zz, xy, yz, zx, and each shear is the sum of both off-diagonal
    // gradients. H[1] = 0.002 and H[3] = 0.001 give 0.003, so Dot6 with a Voigt stress yields the
    // full double contraction without an extra factor of 2.
    return {H[0], H[4], H[8], H[1] + H[3], H[5] + H[7], H[6] + H[2]};
}

// With H_ij = ∂u_j/∂x_i the first row is ∂u/∂x, the displacement derivative that the J and
// interaction terms pair with a stress or a traction.
Trivex FirstRow(const FieldMatrix& H)
{
    return Trivex(H[0], H[1], H[2]);
}

double Dot6(const FieldStress& a, const FieldStress& b)
{
    double sum = 0.0;
    for (int i = 0; i < 6; ++i)
        sum += a[i] * b[i];
    return sum;
}

/// Shape functions, face derivatives, the unit normal and |A| of a face rule point.
double FacePoint(const SurfElemClass& shape, const CellData& face, const IntegrationRule& rule, int p, double (&N)[8],
                 Trivex (&dNdx)[8], Trivex& unitNormal)
{
    // The arrays hold eight nodes, so face.count must not exceed 8.
    Trivex dN[8];
    shape.ShapeFunctions(rule.points[p], N);
    shape.ShapeDerivatives(rule.points[p], dN);
    Trivex tangentXi, tangentEta, normal;
    double area = 0.0;
    FieldMatrix inverse;
    FaceJacobian(dN, face.positions, face.count, tangentXi, tangentEta, normal, area, inverse);
    FaceGlobalDerivatives(dN, inverse, face.count, dNdx);
    // A collapsed face gets a zero normal instead of a division by zero. Its area factor is zero
    // as well, so the point adds nothing to the integrals.
    unitNormal = area > 0.0 ? normal * (1.0 / area) : Trivex();
    return std::fabs(area);
}

double Interpolate(const double* N, const double* values, int count)
{
    double sum = 0.0;
    for (int k = 0; k < count; ++k)
        sum += N[k] * values[k];
    return sum;
}

/// Σ_k N_k e_k and Σ_k e_k ∂N_k/∂x of nodal Voigt strains.
void EigenAtPoint(const double (&eigen)[20][6], const double* N, const Trivex* dNdx, int count, FieldStress& value,
                  FieldStress& xDerivative)
{
    value = {};
    xDerivative = {};
    for (int k = 0; k < count; ++k)
        for (int i = 0; i < 6; ++i) {
            value[i] += N[k] * eigen[k][i];
            xDerivative[i] += dNdx[k].x * eigen[k][i];
        }
}

/// The strain of H less the interpolated eigenstrain (when `withEigen`),
/// and the eigenstrain's derivative along x.
FieldStress MechanicalStrain(const FieldMatrix& H, bool withEigen, const double (&eigen)[20][6], const double* N,
                             const Trivex* dNdx, int count, FieldStress& eigenDerivative)
{
    FieldStress e = StrainOf(H);
    // This return leaves eigenDerivative untouched. Callers start it at zero and test the same
    // flag before they use it.
    if (!withEigen)
        return e;
    FieldStress eigenValue = {};
    EigenAtPoint(eigen, N, dNdx, count, eigenValue, eigenDerivative);
    for (int i = 0; i < 6; ++i)
        e[i] -= eigenValue[i];
    return e;
}

/// The J integrand ((v_x − W) q,x + v_y q,y + v_z q,z) of a point vector v.
double DomainIntegrand(const Trivex& v, double W, const Trivex& gradientQ)
{
    // The energy density W is taken off the x component alone, because the virtual crack advance
    // is along x. For v = (3, 1, 0), W = 1 and ∇q = (0.5, 0, 0) the result is (3 − 1) · 0.5 = 1.
    return (v.x - W) * gradientQ.x + v.y * gradientQ.y + v.z * gradientQ.z;
}

/// The symmetric 3×3 tensor of a Voigt stress.
FieldMatrix StressTensor(const FieldStress& s)
{
    return {s[0], s[3], s[5], s[3], s[1], s[4], s[5], s[4], s[2]};
}

FieldMatrix Product(const FieldMatrix& a, const FieldMatrix& b)
{
    // The triple loop accumulates, so the result has to start from zero.
    FieldMatrix p = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                p[3 * i + j] += a[3 * i + k] * b[3 * k + j];
    return p;
}

FieldMatrix Transposed(const FieldMatrix& a)
{
    return {a[0], a[3], a[6], a[1], a[4], a[7], a[2], a[5], a[8]};
}

double Determinant(const FieldMatrix& a)
{
    return a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6])
           + a[2] * (a[3] * a[7] - a[4] * a[6]);
}

} // namespace

// Tabulates shape functions and natural derivatives, which depend on the element type and the rule
// but not on the geometry, so that many elements can share one table. The table keeps pointers to
// both arguments, which must outlive it.
void EvaluateRuleValues(const ElemClass& shape, const IntegrationRule& rule, RuleValues& out)
{
    ZASSERT(rule.count <= kMaxVolumePoints);
    out.shape = &shape;
    out.rule = &rule;
    for (int p = 0; p < rule.count; ++p) {
        shape.ShapeFunctions(rule.points[p], out.N[p]);
        shape.ShapeDerivatives(rule.points[p], out.dN[p]);
    }
}

// Brings the natural table to one element's geometry. The result points back to the table and its
// rule, and later steps read N and the point count through those pointers, so the table must stay
// in place as long as the result is used.
void EvaluateElementPoints(const RuleValues& natural, const CellData& cell, ElementPoints& points)
{
    ZASSERT(cell.count <= 20);
    const IntegrationRule& rule = *natural.rule;
    points.count = cell.count;
    points.rule = &rule;
    points.natural = &natural;
    for (int p = 0; p < rule.count; ++p) {
        FieldMatrix J, inverse;
        double determinant = 0.0;
        VolumeJacobian(natural.dN[p], cell.positions, cell.count, J, determinant, inverse);
        GlobalDerivatives(natural.dN[p], inverse, cell.count, points.dNdx[p]);
        // The absolute value keeps the volume positive when the node order makes the Jacobian
        // negative. Rule weight and volume are folded into one factor here, so the volume terms
        // must not apply the weight again.
        points.factor[p] = std::fabs(determinant) * rule.weights[p];
    }
}

// Interpolates the nodal weight q to the rule points. The gradient drives the domain integrand,
// while the value is needed just for the eigenstrain terms.
void EvaluateWeightPoints(const ElementPoints& points, const double* q, WeightPoints& out)
{
    for (int p = 0; p < points.rule->count; ++p) {
        out.gradient[p] = ScalarGradient(q, points.dNdx[p], points.count);
        out.value[p] = Interpolate(points.natural->N[p], q, points.count);
    }
}

FlawIntegral::MJTContrib& FlawIntegral::MJTContrib::operator+=(const MJTContrib& other)
{
    for (int i = 0; i < 3; ++i)
        m[i] += other.m[i];
    // Traction and area are added up separately, so that a mean taken from the totals is weighted
    // by area: 6 over area 2 and 2 over area 2 become 8 over area 4, a mean of 2.
    j += other.j;
    mT += other.mT;
    normalTraction += other.normalTraction;
    area += other.area;
    return *this;
}

// Gathers the strains that cause no stress, per node and in Voigt form. On false, eigen is left
// uninitialized, so callers must test the result before reading it. Thermal and initial strains
// add up when both options are set; withInitial = false leaves the initial part out whatever the
// options say.
bool FlawIntegral::NodalEigenstrains(const CellData& cell, int materialId, int options, bool withInitial,
                                     double (&eigen)[20][6])
{
    const bool thermal = (options & SifOptions::Thermal) != 0;
    const bool initial = withInitial && (options & SifOptions::InitialStrain) != 0;
    if (!thermal && !initial)
        return false;
    for (int k = 0; k < cell.count; ++k) {
        for (double& value : eigen[k])
            value = 0.0;
        if (thermal) {
            const FullTensor t = materials_.ThermalStrain(materialId, cell.positions[k],
                                                          cell.temperatures[k] - referenceTemperature_,
                                                          referenceTemperature_);
            // Both off-diagonals are summed to give engineering shears, matching StrainOf, from
            // whose result these values are subtracted.
            const double voigt[6] = {t[0], t[4], t[8], t[1] + t[3], t[5] + t[7], t[2] + t[6]};
            for (int i = 0; i < 6; ++i)
                eigen[k][i] += voigt[i];
        }
        // Initial strains are added as they stand, so they must already follow the same Voigt
        // order with engineering shears.
        if (initial)
            for (int i = 0; i < 6; ++i)
                eigen[k][i] += cell.initialTensors[k][i];
    }
    return true;
}

// Linear elastic J of one element, for two weight functions in a single pass: strain and stress
// are computed once per point and only the weight differs. Stress comes from D applied to the
// mechanical strain, so D must be expressed in the same axes as the positions and displacements.
void FlawIntegral::JVolumeTerm(const CellData& cell, int materialId, const ElementPoints& points,
                               const Matrix6x6& D, const WeightPoints& plateau, const WeightPoints& ramp, int options,
                               double (&values)[2])
{
    values[0] = values[1] = 0.0;
    const int n = cell.count;
    double eigen[20][6];
    const bool withEigen = NodalEigenstrains(cell, materialId, options, true, eigen);
    const WeightPoints* weights[2] = {&plateau, &ramp};
    for (int p = 0; p < points.rule->count; ++p) {
        const double* N = points.natural->N[p];
        const Trivex* dNdx = points.dNdx[p];
        const double f = points.factor[p];
        const FieldMatrix H = DisplacementGradient(cell.displacements, dNdx, n, FieldMatrix{});
        FieldStress eigenDerivative = {};
        const FieldStress e = MechanicalStrain(H, withEigen, eigen, N, dNdx, n, eigenDerivative);
        const FieldStress s = RotateStress(D, e);
        const Trivex P = StressTimesVector(s, FirstRow(H));
        // One half of σ:ε is the linear elastic energy density, and it uses the mechanical strain,
        // not the total one.
        const double W = 0.5 * Dot6(s, e);
        for (int w = 0; w < 2; ++w) {
            values[w] += DomainIntegrand(P, W, weights[w]->gradient[p]) * f;
            // An eigenstrain that varies along x changes the energy density without any crack
            // growth. This term, σ:∂ε/∂x times the value of q, makes up for it; without it J would
            // depend on the size of the domain.
            if (withEigen)
                values[w] += Dot6(s, eigenDerivative) * weights[w]->value[p] * f;
        }
    }
}

// Takes the stresses as given at the integration points instead of deriving them from strains,
// which keeps them right where the material has left its elastic law. pointStresses must hold one
// entry per rule point, in rule order. Initial strains are left out; just the thermal part is
// subtracted.
void FlawIntegral::JVolumeTermEpj(const CellData& cell, int materialId, const ElementPoints& points,
                                  const ColTensor* pointStresses, const Trivex (&axes)[3], const WeightPoints& plateau,
                                  const WeightPoints& ramp, int options, double (&values)[2])
{
    values[0] = values[1] = 0.0;
    const int n = cell.count;
    double eigen[20][6];
    const bool thermal = NodalEigenstrains(cell, materialId, options, false, eigen);
    const bool finite = (options & SifOptions::FiniteStrains) != 0;
    // The given stresses are turned with the three axes before use, so that they share a frame
    // with the displacement gradient.
    const Matrix6x6 turn = BondStressMatrix(axes[0], axes[1], axes[2]);
    const WeightPoints* weights[2] = {&plateau, &ramp};
    for (int p = 0; p < points.rule->count; ++p) {
        const double* N = points.natural->N[p];
        const Trivex* dNdx = points.dNdx[p];
        const double f = points.factor[p];
        const FieldMatrix H = DisplacementGradient(cell.displacements, dNdx, n, FieldMatrix{});
        FieldStress solver = {};
        for (int i = 0; i < 6; ++i)
            solver[i] = pointStresses[p][i];
        const FieldStress s = RotateStress(turn, solver);
        FieldStress thermalValue = {}, thermalDerivative = {};
        if (thermal)
            EigenAtPoint(eigen, N, dNdx, n, thermalValue, thermalDerivative);
        Trivex v;
        double W = 0.0;
        double eigenWork = 0.0;
        if (!finite) {
            FieldStress e = StrainOf(H);
            for (int i = 0; i < 6; ++i)
                e[i] -= thermalValue[i];
            v = StressTimesVector(s, FirstRow(H));
            W = 0.5 * Dot6(s, e);
            eigenWork = Dot6(s, thermalDerivative);
        } else {
            FieldMatrix F = H;
            F[0] += 1.0;
            F[4] += 1.0;
            F[8] += 1.0;
            FieldMatrix E = Product(Transposed(F), F);
            const FieldMatrix thermalTensor = StrainTensor(thermalValue);
            // Indices 0, 4 and 8 are the diagonal of the row-major matrix, hence i % 4 == 0 for
            // the identity.
            for (int i = 0; i < 9; ++i)
                E[i] = 0.5 * (E[i] - (i % 4 == 0 ? 1.0 : 0.0)) - thermalTensor[i];
            FieldMatrix P = Product(StressTensor(s), Transposed(Invert3x3(F)));
            const double volumeRatio = Determinant(F);
            for (double& value : P)
                value *= volumeRatio;
            const FieldMatrix derivative = StrainTensor(thermalDerivative);
            // These sums run over nine tensor components and so count each shear twice. That is
            // why the thermal strains go through StrainTensor, which halves the engineering
            // shears; the small-strain branch gets the same effect from Dot6.
            for (int i = 0; i < 9; ++i) {
                W += 0.5 * P[i] * E[i];
                eigenWork += P[i] * derivative[i];
            }
            v = MatrixTimesVector(P, FirstRow(H));
        }
        for (int w = 0; w < 2; ++w) {
            values[w] += DomainIntegrand(v, W, weights[w]->gradient[p]) * f;
            if (thermal)
                values[w] += eigenWork * weights[w]->value[p] * f;
        }
    }
}

// Work of the loads on a crack face, again for two weights at once. The traction is interpolated
// from nodal loads and paired with ∂u/∂x on the face, so an unloaded face contributes zero.
void FlawIntegral::JFaceTerm(const CellData& face, const IntegrationRule& rule, const SurfElemClass& shape,
                             const double* plateau, const double* ramp, double (&values)[2]) const
{
    values[0] = values[1] = 0.0;
    const int n = face.count;
    for (int p = 0; p < rule.count; ++p) {
        double N[8];
        Trivex dNdx[8], unitNormal;
        const double area = FacePoint(shape, face, rule, p, N, dNdx, unitNormal);
        Trivex t;
        for (int k = 0; k < n; ++k)
            t += face.loads[k] * N[k];
        const FieldMatrix H = DisplacementGradient(face.displacements, dNdx, n, FieldMatrix{});
        const double work = t.Dot(FirstRow(H)) * area * rule.weights[p];
        values[0] += work * Interpolate(N, plateau, n);
        values[1] += work * Interpolate(N, ramp, n);
    }
}

// Samples the auxiliary fields at the rule points of one element: stresses directly, displacement
// gradients by way of nodal values. The second route gives them the same interpolation as the
// element's own displacements. Nothing here depends on the loading, which is why the cache can
// reuse the result.
void FlawIntegral::EvaluateAuxiliaryPoints(const CellData& cell, const ElementPoints& points,
                                           AuxiliaryPoints& out) const
{
    const int n = cell.count;
    // Whatever does not have 20 nodes is read with the wedge tables, so the cell must be a 20-node
    // brick or a 15-node wedge.
    const bool brick = n == 20;
    double centroidX = 0.0, centroidY = 0.0;
    for (int k = 0; k < n; ++k) {
        centroidX += cell.positions[k].x / n;
        centroidY += cell.positions[k].y / n;
    }
    // The auxiliary fields' displacements at the nodes, differentiated with
    // the element's own shape functions.
    Trivex auxiliary[3][20];
    for (int k = 0; k < n; ++k) {
        double r = 0.0, theta = 0.0;
        PolarAtNodes(cell.positions[k], centroidX, centroidY, brick ? kBrickFrontPoint[k] : kWedgeFrontPoint[k],
                     brick ? kBrickQuadPoint[k] : kWedgeQuadPoint[k], r, theta);
        // Columns of u are the modes and rows the displacement components, so mode m is picked
        // from entries m, 3 + m and 6 + m.
        FieldMatrix u;
        fields_->DisplacementAt(r, theta, u);
        for (int m = 0; m < 3; ++m)
            auxiliary[m][k] = Trivex(u[m], u[3 + m], u[6 + m]);
    }
    const Trivex unitK[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const IntegrationRule& rule = *points.rule;
    for (int p = 0; p < rule.count; ++p) {
        const double* N = points.natural->N[p];
        const Trivex* dNdx = points.dNdx[p];
        Trivex X;
        for (int k = 0; k < n; ++k)
            X += cell.positions[k] * N[k];
        const Trivex& natural = rule.points[p];
        // Maps both element types to the same pair of coordinates from −1 to 1. For a wedge, t
        // follows the third triangle coordinate: natural x = y = 0.25 leaves 0.5, so t = 0, while
        // x + y = 1 gives t = −1.
        const double s = brick ? natural.x : -natural.z;
        const double t = brick ? -natural.y : 2.0 * (1.0 - natural.x - natural.y) - 1.0;
        double r = 0.0, theta = 0.0;
        PolarAtNatural(X, centroidX, centroidY, s, t, r, theta);
        for (int m = 0; m < 3; ++m) {
            // One unit K at a time yields the stress of a single mode.
            fields_->StressAt(r, theta, unitK[m], out.stress[p][m]);
            out.gradient[p][m] = FirstRow(DisplacementGradient(auxiliary[m], dNdx, n, FieldMatrix{}));
        }
        FieldMatrix forceGradient;
        // The point-force field is evaluated for a force of 1.0, so mT is an integral per unit
        // force.
        fields_->PointForceStress(r, theta, 1.0, out.forceStress[p]);
        fields_->PointForceStrain(r, theta, 1.0, forceGradient);
        out.forceGradient[p] = FirstRow(forceGradient);
    }
}

// Interaction integrals of one element: the actual field is crossed with each mode's auxiliary
// field and with the point-force field, and J is formed from the actual field alone. auxiliary and
// q must belong to the same element and rule as points, since they are read by the same point
// index.
FlawIntegral::MJTContrib FlawIntegral::MVolumeTerm(const CellData& cell, const ElementPoints& points,
                                                   const WeightPoints& q, const AuxiliaryPoints& auxiliary,
                                                   const Matrix6x6& D, int materialId, int options)
{
    MJTContrib sums;
    const int n = cell.count;
    double eigen[20][6];
    const bool withEigen = NodalEigenstrains(cell, materialId, options, true, eigen);
    for (int p = 0; p < points.rule->count; ++p) {
        const double* N = points.natural->N[p];
        const Trivex* dNdx = points.dNdx[p];
        const double f = points.factor[p];
        const FieldMatrix H = DisplacementGradient(cell.displacements, dNdx, n, FieldMatrix{});
        const Trivex& gradientQ = q.gradient[p];
        FieldStress eigenDerivative = {};
        const FieldStress e = MechanicalStrain(H, withEigen, eigen, N, dNdx, n, eigenDerivative);
        const FieldStress stress = RotateStress(D, e);
        const Trivex h = FirstRow(H);
        const double Q = withEigen ? q.value[p] * f : 0.0;
        for (int m = 0; m < 3; ++m) {
            const FieldStress& auxStress = auxiliary.stress[p][m];
            const Trivex v = StressTimesVector(stress, auxiliary.gradient[p][m]) + StressTimesVector(auxStress, h);
            // The mixed energy has no factor one half, because the two cross terms of the combined
            // field are equal and add up to one full σ_aux:ε. J below pairs the field with itself
            // and keeps the half.
            sums.m[m] += DomainIntegrand(v, Dot6(auxStress, e), gradientQ) * f;
            if (withEigen)
                sums.m[m] += Dot6(auxStress, eigenDerivative) * Q;
        }
        const FieldStress& forceStress = auxiliary.forceStress[p];
        const Trivex v = StressTimesVector(stress, auxiliary.forceGradient[p]) + StressTimesVector(forceStress, h);
        sums.mT += DomainIntegrand(v, Dot6(forceStress, e), gradientQ) * f;
        sums.j += DomainIntegrand(StressTimesVector(stress, h), 0.5 * Dot6(stress, e), gradientQ) * f;
        if (withEigen)
            sums.j += Dot6(stress, eigenDerivative) * Q;
    }
    return sums;
}

// Crack-face counterpart of MVolumeTerm. The auxiliary displacements are taken at the nodes and
// differentiated on the face, as in the volume, while the point-force gradient is read directly at
// each point.
FlawIntegral::MJTContrib FlawIntegral::MFaceTerm(const CellData& face, const double* q, const IntegrationRule& rule,
                                                 const SurfElemClass& shape) const
{
    MJTContrib sums;
    const int n = face.count;
    Trivex auxiliary[3][8];
    for (int k = 0; k < n; ++k) {
        FieldMatrix u;
        // The radius is the distance to the front point matched to this node, and the angle just
        // inside −π picks the first crack face.
        fields_->DisplacementAt(face.positions[k].Distance(segment_[kFaceFrontPoint[k]]), -kDomainFaceAngle, u);
        for (int m = 0; m < 3; ++m)
            auxiliary[m][k] = Trivex(u[m], u[3 + m], u[6 + m]);
    }
    for (int p = 0; p < rule.count; ++p) {
        double N[8];
        Trivex dNdx[8], unitNormal;
        const double area = FacePoint(shape, face, rule, p, N, dNdx, unitNormal);
        Trivex t;
        double x = 0.0;
        for (int k = 0; k < n; ++k) {
            t += face.loads[k] * N[k];
            x += face.positions[k].x * N[k];
        }
        const double F = area * rule.weights[p] * Interpolate(N, q, n);
        // J pairs the face's own traction with its own displacements.
        sums.j += t.Dot(FirstRow(DisplacementGradient(face.displacements, dNdx, n, FieldMatrix{}))) * F;
        // The auxiliary fields are those of the first crack face: a face
        // facing the other way takes the traction the first face would carry.
        if (unitNormal.y < 0.0)
            t = t * -1.0;
        for (int m = 0; m < 3; ++m)
            sums.m[m] += t.Dot(FirstRow(DisplacementGradient(auxiliary[m], dNdx, n, FieldMatrix{}))) * F;
        FieldMatrix forceGradient;
        // The face lies behind the front at negative x, so −x is the distance to it: x = −0.2
        // gives r = 0.2.
        fields_->PointForceStrain(-x, kDomainPi, 1.0, forceGradient);
        sums.mT += t.Dot(FirstRow(forceGradient)) * F;
        // Traction and area are summed without the weight q, unlike the integrals. The traction
        // has already been flipped, so both faces count in the sense of the first one.
        sums.normalTraction += t.y * area * rule.weights[p];
        sums.area += area * rule.weights[p];
    }
    return sums;
}

// Applies the full 3×3 matrix of the current fields, so in general each K may draw on more than
// one of the three integrals.
Trivex FlawIntegral::KFromInteraction(const double (&m)[3]) const
{
    FieldMatrix toK;
    fields_->InteractionToK(toK);
    return MatrixTimesVector(toK, Trivex(m[0], m[1], m[2]));
}

// Subtracts the lower face's displacements from the upper's, mode by mode, and inverts. The result
// turns an opening vector measured at distance r into the three mode amplitudes.
FieldMatrix FlawIntegral::OpeningDisplacementInverse(double r) const
{
    FieldMatrix upper, lower;
    fields_->DisplacementAt(r, kDomainPi, upper);
    fields_->DisplacementAt(r, -kDomainPi, lower);
    for (int i = 0; i < 9; ++i)
        upper[i] -= lower[i];
    return Invert3x3(upper);
}

// Replaces the auxiliary fields with those of the two isotropic materials at temperature T, and
// they stay in place after the call. Each K then comes from its own G through the diagonal of the
// energy matrix, K = √(G/B): G = 8 with B = 2 gives 2. A negative quotient gives NaN.
Trivex FlawIntegral::KFromEnergyReleaseBimaterial(const Trivex& G, int firstId, int secondId, double T)
{
    double E1 = 0.0, nu1 = 0.0, E2 = 0.0, nu2 = 0.0;
    materials_.IsotropicConstants(firstId, T, E1, nu1);
    materials_.IsotropicConstants(secondId, T, E2, nu2);
    fields_ = std::make_unique<IsoBiMatCTFields>(E1, E2, nu1, nu2);
    // Must accompany the replacement of fields_, or the cache would keep serving auxiliary values
    // of the former fields.
    ++fieldsVersion_;
    FieldMatrix B;
    fields_->EnergyMatrix(B);
    return Trivex(std::sqrt(G.x / B[0]), std::sqrt(G.y / B[4]), std::sqrt(G.z / B[8]));
}

} // namespace ZTools

namespace ZTools {

// Stored results of one element, next to the inputs they were computed from, so that a lookup can
// tell whether they still hold. weights and auxiliary derive from points and are meaningless once
// points changes.
struct ElementPointCache::Slot {
    Trivex positions[20];
    ElementPoints points;
    double weightNodes[2][20];
    bool weightsValid[2] = {false, false};
    WeightPoints weights[2];
    bool auxiliaryValid = false;
    unsigned fieldsVersion = 0;
    Trivex segment[3];
    std::array<Trivex, 8> frontQuad;
    AuxiliaryPoints auxiliary;
};

// Constructor and destructor are defined here, after Slot, because destroying the owned slots
// needs the complete type.
ElementPointCache::ElementPointCache() = default;

ElementPointCache::~ElementPointCache() = default;

// Returns the stored points when node count, natural table and positions match, and recomputes
// them otherwise. Displacements and temperatures are not compared, since the points do not depend
// on them. Slots are held by pointer, so growing the vector leaves earlier references in place,
// but a recomputation overwrites what they refer to.
const ElementPoints& ElementPointCache::Points(int slot, const ElemClass& shape, const CellData& cell,
                                               const IntegrationRule& rule)
{
    ZASSERT(slot >= 0);
    if (slot >= static_cast<int>(slots_.size()))
        slots_.resize(slot + 1);
    std::unique_ptr<Slot>& kept = slots_[slot];
    const RuleValues& natural = Natural(shape, rule);
    if (kept && kept->points.count == cell.count && kept->points.natural == &natural
        && SameBits(kept->positions, cell.positions, cell.count))
        return kept->points;
    if (!kept)
        kept = std::make_unique<Slot>();
    for (int k = 0; k < cell.count; ++k)
        kept->positions[k] = cell.positions[k];
    EvaluateElementPoints(natural, cell, kept->points);
    // Weights and auxiliary fields were built on the old points, so both are marked stale.
    kept->weightsValid[0] = kept->weightsValid[1] = false;
    kept->auxiliaryValid = false;
    return kept->points;
}

// Finds tables by the addresses of shape and rule, so both must stay at a fixed address. The
// tables are held by pointer because ElementPoints refers to them and push_back may move the
// vector's contents.
const RuleValues& ElementPointCache::Natural(const ElemClass& shape, const IntegrationRule& rule)
{
    for (const std::unique_ptr<RuleValues>& values : naturals_)
        if (values->shape == &shape && values->rule == &rule)
            return *values;
    naturals_.push_back(std::make_unique<RuleValues>());
    EvaluateRuleValues(shape, rule, *naturals_.back());
    return *naturals_.back();
}

// which is 0 or 1, so two weight functions can be kept side by side for one element without
// evicting each other.
const WeightPoints& ElementPointCache::Weights(int slot, int which, const double* q)
{
    Slot& kept = *slots_[slot];
    const int count = kept.points.count;
    if (kept.weightsValid[which] && SameBits(kept.weightNodes[which], q, count))
        return kept.weights[which];
    for (int k = 0; k < count; ++k)
        kept.weightNodes[which][k] = q[k];
    EvaluateWeightPoints(kept.points, q, kept.weights[which]);
    kept.weightsValid[which] = true;
    return kept.weights[which];
}

// Valid while the geometry, the field version, the front segment and the front quad are unchanged.
// cell must be the one last passed to Points for this slot, as its own positions are not compared
// here.
const AuxiliaryPoints& ElementPointCache::Auxiliary(int slot, const FlawIntegral& integral, const CellData& cell)
{
    Slot& kept = *slots_[slot];
    if (kept.auxiliaryValid && kept.fieldsVersion == integral.FieldsVersion()
        && SameBits(kept.segment, integral.FrontSegment(), 3)
        && SameBits(kept.frontQuad.data(), integral.FrontQuad().data(), 8))
        return kept.auxiliary;
    integral.EvaluateAuxiliaryPoints(cell, kept.points, kept.auxiliary);
    kept.fieldsVersion = integral.FieldsVersion();
    for (int k = 0; k < 3; ++k)
        kept.segment[k] = integral.FrontSegment()[k];
    kept.frontQuad = integral.FrontQuad();
    kept.auxiliaryValid = true;
    return kept.auxiliary;
}

} // namespace ZTools
