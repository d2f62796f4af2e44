/*
 * Evaluates crack-front quantities from finite element data: polar coordinates about the front,
 * nodal forces of wedge elements, face integrals and stress intensity factors K. The front segment
 * has to be stored first, because the setup methods sample the material at its middle point and
 * the polar methods measure from its points. Each setup method then replaces the crack-tip fields,
 * which KFromEnergyRelease and FaceDisplacementInverse read. WedgeNodalForces and
 * FaceProductIntegral work from their arguments instead, the former asking the shared materials
 * object for properties at every integration point.
 */
#include "fracture/integrals/FlawIntegral.h"

#include "femodel/FemModel.h"
#include "fracture/fields/AnisoCTFields.h"
#include "fracture/fields/IsoBiMatCTFields.h"
#include "fracture/fields/ZSymCTFields.h"
#include "fracture/integrals/ElementIntegration.h"
#include "fracture/iterators/TemplateIterators.h"
#include "transforms/ModelMaterials.h"
#include "femodel/ElemClass.h"
#include "femodel/SurfElemClass.h"

#include <algorithm>
#include <cmath>

namespace ZTools {

namespace {

/// The 8-node serendipity functions at (s, t) for the points (−1,+1),
/// (+1,+1), (+1,−1), (−1,−1), (0,+1), (+1,0), (0,−1), (−1,0).
void FrontQuadShape(double s, double t, double (&N)[8])
{
    // Each corner function is 1 at its own point and 0 at the other seven. The factor a + b - 1
    // removes it from the neighbouring mid-side points: for corner (1, 1) at (0, 1), a = 0 and b =
    // 1 give 0.25 * 1 * 2 * 0 = 0.
    const double corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    for (int k = 0; k < 4; ++k) {
        const double a = s * corners[k][0], b = t * corners[k][1];
        N[k] = 0.25 * (1 + a) * (1 + b) * (a + b - 1);
    }
    N[4] = 0.5 * (1 - s * s) * (1 + t);
    N[5] = 0.5 * (1 + s) * (1 - t * t);
    N[6] = 0.5 * (1 - s * s) * (1 - t);
    N[7] = 0.5 * (1 - s) * (1 - t * t);
}

// Bits of the `options` mask, tested one by one, so that 25 = 1 + 8 + 16 switches on all three
// corrections.
constexpr int kThermalOption = 1;
constexpr int kInitialStressOption = 8;
constexpr int kInitialStrainOption = 16;
constexpr int kNewtonSteps = 30;

// Zero has sign 0 here, not 1; KFromEnergyRelease relies on this to give a mode without opening a
// K of 0.
double SignOf(double value)
{
    return value > 0.0 ? 1.0 : value < 0.0 ? -1.0 : 0.0;
}

// ElemClassOf answers through two pointers, one for volume and one for surface classes. A wedge is
// a volume element, so the solid pointer is the one to dereference.
const ElemClass& WedgeClass()
{
    const ElemClass* solid = nullptr;
    const SurfElemClass* surface = nullptr;
    FemModel::ElemClassOf(FemModel::ElemWedge15, solid, surface);
    return *solid;
}

const SurfElemClass& QuadFaceClass()
{
    const ElemClass* solid = nullptr;
    const SurfElemClass* surface = nullptr;
    FemModel::ElemClassOf(FemModel::ElemSurfQuad8, solid, surface);
    return *surface;
}

} // namespace

FlawIntegral::FlawIntegral(const FemModel& model, ModelMaterials& materials, double referenceTemperature)
    : model_(model), materials_(materials), referenceTemperature_(referenceTemperature)
{
}

double FlawIntegral::SetFrontSegment(const Trivex& first, const Trivex& second, const Trivex& middle)
{
    // The middle point goes last, at index 2, although it lies between the others; the
    // interpolation in PolarAtNatural and the material lookups depend on this order.
    segment_[0] = first;
    segment_[1] = second;
    segment_[2] = middle;
    // This is the straight chord between the ends; a curved front's middle point does not enter
    // it.
    segmentLength_ = first.Distance(second);
    return segmentLength_;
}

void FlawIntegral::PolarAtNatural(const Trivex& X, double centroidX, double centroidY, double s, double t,
                                  double& r, double& theta) const
{
    // Quadratic interpolation along the front. At s = 0.5 the weights are -0.125, 0.375 and 0.75,
    // which add up to 1; at s = -1, 1 and 0 the result is exactly the first, second and middle
    // point.
    const Trivex F = segment_[0] * (0.5 * (s * s - s)) + segment_[1] * (0.5 * (s + s * s)) + segment_[2] * (1 - s * s);
    double N[8];
    FrontQuadShape(s, t, N);
    Trivex Q;
    for (int k = 0; k < 8; ++k)
        Q += frontQuad_[k] * N[k];
    PolarCoordinates(X, centroidX, centroidY, F, Q, r, theta);
}

// Uses stored points directly, without interpolation. The indices are not checked: frontIndex must
// be 0 to 2 and quadIndex 0 to 7.
void FlawIntegral::PolarAtNodes(const Trivex& X, double centroidX, double centroidY, int frontIndex, int quadIndex,
                                double& r, double& theta) const
{
    PolarCoordinates(X, centroidX, centroidY, segment_[frontIndex], frontQuad_[quadIndex], r, theta);
}

Matrix6x6 FlawIntegral::SetupIsotropicMaterial(int materialId, double T)
{
    stiffness_ = materials_.Stiffness(materialId, segment_[2], T);
    compliance_ = materials_.Compliance(materialId, segment_[2], T);
    fields_ = std::make_unique<IsotropicCTFields>(compliance_);
    // Counts every setup, even one that repeats the same material and temperature, since the
    // previous fields object is gone and values derived from it have to be renewed.
    ++fieldsVersion_;
    return stiffness_;
}

Matrix6x6 FlawIntegral::SetupOrientedMaterial(int materialId, double T, const Trivex (&axes)[3])
{
    FullTensor orientation;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            orientation[3 * i + j] = axes[i][j];
    // The orientation has to be set before the two lookups below, so that stiffness and compliance
    // come out in the layer axes. It is kept in the materials object, which the caller shares.
    materials_.SetOrientation(orientation);
    stiffness_ = materials_.Stiffness(materialId, segment_[2], T);
    compliance_ = materials_.Compliance(materialId, segment_[2], T);
    // The kind is read from the rotated compliance, so it depends on the layer axes as well as on
    // the material, and it selects the field solution built next.
    kind_ = ClassifyCompliance(compliance_);
    if (kind_ == ZSymmetricKind)
        fields_ = std::make_unique<ZSymCTFields>(compliance_);
    else if (kind_ == AnisotropicKind)
        fields_ = std::make_unique<AnisoCTFields>(compliance_);
    else
        fields_ = std::make_unique<IsotropicCTFields>(compliance_);
    ++fieldsVersion_;
    return stiffness_;
}

Matrix6x6 FlawIntegral::SetupBimaterial(int firstId, int secondId, double T)
{
    double E1 = 0.0, nu1 = 0.0, E2 = 0.0, nu2 = 0.0;
    materials_.IsotropicConstants(firstId, T, E1, nu1);
    materials_.IsotropicConstants(secondId, T, E2, nu2);
    // The fields' material 1 lies above the crack: the pair's second material.
    fields_ = std::make_unique<IsoBiMatCTFields>(E2, E1, nu2, nu1);
    ++fieldsVersion_;
    stiffness_ = materials_.Stiffness(firstId, segment_[2], T);
    compliance_ = materials_.Compliance(firstId, segment_[2], T);
    return stiffness_;
}

// Only returns a value: the stored stiffness, compliance and fields stay those of the last setup.
Matrix6x6 FlawIntegral::SecondMaterialStiffness(int secondId, double T)
{
    return materials_.Stiffness(secondId, segment_[2], T);
}

bool FlawIntegral::SetupStepMaterial(int entry, const LayerIterator& layer, bool singleSection, bool anisotropic,
                                     bool bimaterial, int firstId, int secondId, int& currentId,
                                     double& lastTemperature, Matrix6x6& stiffness)
{
    // A layer without a temperature for this entry is evaluated at 0.
    const double T = layer.Temperatures().Count() > entry
                         ? layer.Temperatures()[entry][1][layer.TipIndexMid()]
                         : 0.0;
    // Anisotropic takes precedence when both flags are set. This branch and the bimaterial one set
    // the material up on every call and leave `lastTemperature` untouched.
    if (anisotropic) {
        stiffness = SetupOrientedMaterial(currentId, T, layer.Axes());
        return true;
    }
    if (bimaterial) {
        stiffness = SetupBimaterial(firstId, secondId, T);
        currentId = firstId;
        return true;
    }
    int id = currentId;
    if (!singleSection) {
        const int tip = layer.TipElementId();
        // Without a tip element the material stays as it was.
        if (const FemModel::Elem* element = tip > 0 ? model_.elems.Find(tip) : nullptr)
            id = element->propId;
    }
    // The comparison with the last temperature is exact. Testing `fields_` forces a setup on the
    // first call, even if the caller's starting values happen to match. On false, `stiffness` is
    // not written, so the caller must keep its earlier value.
    if (id == currentId && T == lastTemperature && fields_)
        return false;
    currentId = id;
    lastTemperature = T;
    stiffness = SetupIsotropicMaterial(id, T);
    return true;
}

void FlawIntegral::WedgeNodalForces(int materialId, const Trivex (&x)[15], const Trivex (&u)[15],
                                    const double (&temperatures)[15], const ColTensor (&initialStresses)[15],
                                    const IntegrationRule& rule, int options, Trivex (&forces)[15],
                                    const ColTensor* initialStrains)
{
    const ElemClass& wedge = WedgeClass();
    // The forces are an output: whatever the caller had in them is discarded, not added to.
    for (Trivex& f : forces)
        f = Trivex();
    for (int p = 0; p < rule.count; ++p) {
        double N[15];
        Trivex dN[15], dNdx[15];
        wedge.ShapeFunctions(rule.points[p], N);
        wedge.ShapeDerivatives(rule.points[p], dN);
        Trivex X;
        double T = 0.0;
        for (int k = 0; k < 15; ++k) {
            X += x[k] * N[k];
            T += temperatures[k] * N[k];
        }
        // Position and temperature are interpolated first because the stiffness may vary within
        // the element.
        const Matrix6x6 D = materials_.Stiffness(materialId, X, T);
        FieldMatrix J, inverse;
        double determinant = 0.0;
        VolumeJacobian(dN, x, 15, J, determinant, inverse);
        GlobalDerivatives(dN, inverse, 15, dNdx);
        FieldMatrix offset = {};
        if (options & kThermalOption) {
            const FullTensor thermal = materials_.ThermalStrain(materialId, X, T - referenceTemperature_,
                                                                referenceTemperature_);
            for (int i = 0; i < 9; ++i)
                offset[i] = thermal[i];
        }
        // The thermal strain leaves the gradient here, before the shears are summed. A tensor
        // shear of 0.001 in offset entries 1 and 3 therefore takes 0.002 off the engineering shear
        // strain[3].
        const FieldMatrix H = DisplacementGradient(u, dNdx, 15, offset);
        double strain[6] = {H[0], H[4], H[8], H[1] + H[3], H[5] + H[7], H[6] + H[2]};
        // Needs both the option bit and an array; with the default null pointer the bit has no
        // effect.
        if ((options & kInitialStrainOption) && initialStrains != nullptr)
            for (int k = 0; k < 15; ++k)
                for (int i = 0; i < 6; ++i)
                    strain[i] -= N[k] * initialStrains[k][i];
        FieldStress stress = {};
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                stress[i] += D[6 * i + j] * strain[j];
        // Initial stresses come off after the stiffness product, as they are already stresses;
        // initial strains had to come off before it.
        if (options & kInitialStressOption)
            for (int k = 0; k < 15; ++k)
                for (int i = 0; i < 6; ++i)
                    stress[i] -= N[k] * initialStresses[k][i];
        // The absolute value keeps the volume factor positive for a node order that gives a
        // negative determinant.
        const double c = std::fabs(determinant) * rule.weights[p];
        for (int k = 0; k < 15; ++k)
            forces[k] += StressTimesVector(stress, dNdx[k]) * c;
    }
}

Trivex FlawIntegral::FaceProductIntegral(const Trivex (&x)[8], const Trivex (&a)[8], const Trivex (&b)[8]) const
{
    const SurfElemClass& face = QuadFaceClass();
    const IntegrationRule& rule = *FindRule(QuadFaceShape, 9);
    Trivex sum;
    for (int p = 0; p < rule.count; ++p) {
        double N[8];
        Trivex dN[8];
        face.ShapeFunctions(rule.points[p], N);
        face.ShapeDerivatives(rule.points[p], dN);
        Trivex tXi, tEta, n, A, B;
        double area = 0.0;
        FieldMatrix inverse;
        FaceJacobian(dN, x, 8, tXi, tEta, n, area, inverse);
        // The two fields are interpolated separately and multiplied at the point, which differs
        // from interpolating the nodal products.
        for (int k = 0; k < 8; ++k) {
            A += a[k] * N[k];
            B += b[k] * N[k];
        }
        sum += Trivex(A.x * B.x, A.y * B.y, A.z * B.z) * (std::fabs(area) * rule.weights[p]);
    }
    return sum;
}

Trivex FlawIntegral::KFromEnergyRelease(const Trivex& G, bool isotropicOnly, int materialId, double T,
                                        const Trivex& d, double relativeTolerance, bool keepZeroStart)
{
    double E = 0.0, nu = 0.0;
    materials_.IsotropicConstants(materialId, T, E, nu);
    Trivex K(-SignOf(d.y) * std::sqrt(std::fabs(G.x) * E / (1.0 - nu * nu)),
             -SignOf(d.x) * std::sqrt(std::fabs(G.y) * E / (1.0 - nu * nu)),
             -SignOf(d.z) * std::sqrt(std::fabs(G.z) * E / (1.0 + nu)));
    // Without fields there is no energy matrix to refine with, so the isotropic closed form is the
    // result.
    if (isotropicOnly || !fields_ || (keepZeroStart && K == Trivex()))
        return K;
    // A mode with energy but no opening to give its sign has no start for the
    // Newton steps (its row of the step matrix vanishes with its K): the
    // closed form's answer stands.
    for (int j = 0; j < 3; ++j) {
        if (G[j] != 0.0 && K[j] == 0.0)
            return K;
    }
    const Trivex closedForm = K;
    FieldMatrix B;
    fields_->EnergyMatrix(B);
    // One tolerance, scaled by the largest G, serves all three modes, so a mode with little energy
    // is met less closely relative to its own size.
    const double tol = relativeTolerance * std::max({G.x, G.y, G.z});
    for (int step = 0; step < kNewtonSteps; ++step) {
        const Trivex BK = MatrixTimesVector(B, K);
        const Trivex R(K.x * BK.x - G.x, K.y * BK.y - G.y, K.z * BK.z - G.z);
        if (std::fabs(R.x) <= tol && std::fabs(R.y) <= tol && std::fabs(R.z) <= tol)
            break;
        FieldMatrix M;
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                M[3 * j + k] = j == k ? 2.0 * (BK[j] + K[j] * B[3 * j + j]) : K[j] * B[3 * j + k];
        // A mode without energy and without K stays at 0: its row of M would be
        // zero for a material whose modes decouple, and the step not finite.
        Trivex residual = R;
        for (int j = 0; j < 3; ++j) {
            if (K[j] != 0.0 || G[j] != 0.0)
                continue;
            // A unit row with a zero residual makes this mode's step exactly 0, and the cleared
            // column uncouples it from the other two.
            for (int k = 0; k < 3; ++k)
                M[3 * j + k] = M[3 * k + j] = j == k ? 1.0 : 0.0;
            residual[j] = 0.0;
        }
        K -= MatrixTimesVector(Invert3x3(M), residual);
    }
    // A singular step matrix can leave infinities or NaN in K, and then the closed form is
    // returned. If the steps merely run out, the last finite iterate is returned.
    if (!std::isfinite(K.x) || !std::isfinite(K.y) || !std::isfinite(K.z))
        return closedForm;
    return K;
}

// Requires an earlier setup call, as `fields_` is dereferenced unchecked. The angle π selects the
// upper crack face. r must be positive, because crack-tip displacements vanish at the front and
// leave a matrix without an inverse.
FieldMatrix FlawIntegral::FaceDisplacementInverse(double r) const
{
    FieldMatrix u;
    fields_->DisplacementAt(r, 3.14159265358979323846, u);
    return Invert3x3(u);
}

} // namespace ZTools
