#include "fracture/integrals/FlawIntegral.h"

#include "femodel/FemModel.h"
#include "fracture/fields/AnisoCTFields.h"
#include "fracture/fields/IsoBiMatCTFields.h"
#include "fracture/fields/ZSymCTFields.h"
#include "fracture/integrals/ElementIntegration.h"
#include "fracture/iterators/TemplateIterators.h"
#include "transforms/ModelMaterials.h"

namespace ZTools {

namespace {

/// The 8-node serendipity functions at (s, t) for the points (−1,+1),
/// (+1,+1), (+1,−1), (−1,−1), (0,+1), (+1,0), (0,−1), (−1,0).
void FrontQuadShape(double s, double t, double (&N)[8])
{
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

} // namespace

FlawIntegral::FlawIntegral(const FemModel& model, ModelMaterials& materials, double referenceTemperature)
    : model_(model), materials_(materials), referenceTemperature_(referenceTemperature)
{
}

double FlawIntegral::SetFrontSegment(const Trivex& first, const Trivex& second, const Trivex& middle)
{
    segment_[0] = first;
    segment_[1] = second;
    segment_[2] = middle;
    segmentLength_ = first.Distance(second);
    return segmentLength_;
}

void FlawIntegral::PolarAtNatural(const Trivex& X, double centroidX, double centroidY, double s, double t,
                                  double& r, double& theta) const
{
    const Trivex F = segment_[0] * (0.5 * (s * s - s)) + segment_[1] * (0.5 * (s + s * s)) + segment_[2] * (1 - s * s);
    double N[8];
    FrontQuadShape(s, t, N);
    Trivex Q;
    for (int k = 0; k < 8; ++k)
        Q += frontQuad_[k] * N[k];
    PolarCoordinates(X, centroidX, centroidY, F, Q, r, theta);
}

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
    return stiffness_;
}

Matrix6x6 FlawIntegral::SetupOrientedMaterial(int materialId, double T, const Trivex (&axes)[3])
{
    FullTensor orientation;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            orientation[3 * i + j] = axes[i][j];
    materials_.SetOrientation(orientation);
    stiffness_ = materials_.Stiffness(materialId, segment_[2], T);
    compliance_ = materials_.Compliance(materialId, segment_[2], T);
    kind_ = ClassifyCompliance(compliance_);
    if (kind_ == ZSymmetricKind)
        fields_ = std::make_unique<ZSymCTFields>(compliance_);
    else if (kind_ == AnisotropicKind)
        fields_ = std::make_unique<AnisoCTFields>(compliance_);
    else
        fields_ = std::make_unique<IsotropicCTFields>(compliance_);
    return stiffness_;
}

Matrix6x6 FlawIntegral::SetupBimaterial(int firstId, int secondId, double T)
{
    double E1 = 0.0, nu1 = 0.0, E2 = 0.0, nu2 = 0.0;
    materials_.IsotropicConstants(firstId, T, E1, nu1);
    materials_.IsotropicConstants(secondId, T, E2, nu2);
    // The fields' material 1 lies above the crack: the pair's second material.
    fields_ = std::make_unique<IsoBiMatCTFields>(E2, E1, nu2, nu1);
    stiffness_ = materials_.Stiffness(firstId, segment_[2], T);
    compliance_ = materials_.Compliance(firstId, segment_[2], T);
    return stiffness_;
}

Matrix6x6 FlawIntegral::SecondMaterialStiffness(int secondId, double T)
{
    return materials_.Stiffness(secondId, segment_[2], T);
}

bool FlawIntegral::SetupStepMaterial(int entry, const LayerIterator& layer, bool singleSection, bool anisotropic,
                                     bool bimaterial, int firstId, int secondId, int& currentId,
                                     double& lastTemperature, Matrix6x6& stiffness)
{
    const double T = layer.Temperatures().Count() > entry
                         ? layer.Temperatures()[entry][1][layer.TipIndexMid()]
                         : 0.0;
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
    if (id == currentId && T == lastTemperature && fields_)
        return false;
    currentId = id;
    lastTemperature = T;
    stiffness = SetupIsotropicMaterial(id, T);
    return true;
}

} // namespace ZTools
