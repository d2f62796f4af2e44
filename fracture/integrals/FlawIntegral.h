#pragma once
#include "base/ColTensor.h"
#include "base/Rotations.h"
#include "base/Trivex.h"
#include "fracture/fields/CrackTipFields.h"

#include <array>
#include <memory>

namespace ZTools {

class FemModel;
class LayerIterator;
class ModelMaterials;
struct IntegrationRule;

/// The evaluator of the template integrals of one routine call: the layer's
/// front segment and the ring's front quad for polar coordinates, and the
/// material state at the front (stiffness, compliance and crack-tip fields),
/// re-evaluated only when the material or the temperature changes. All in the
/// layer frame.
class FlawIntegral {
public:
    /// An evaluator over the model's materials (neither owned).
    FlawIntegral(const FemModel& model, ModelMaterials& materials, double referenceTemperature);

    /// Stores the layer's front points (ends at s = −1 and +1, middle at s = 0);
    /// returns the distance between the ends.
    double SetFrontSegment(const Trivex& first, const Trivex& second, const Trivex& middle);
    /// Stores the current ring's front quad.
    void SetFrontQuad(const std::array<Trivex, 8>& quad) { frontQuad_ = quad; }

    /// Polar coordinates of X about the front point at s, measured from the
    /// front-quad point at (s, t).
    void PolarAtNatural(const Trivex& X, double centroidX, double centroidY, double s, double t, double& r,
                        double& theta) const;
    /// The same about stored front point `frontIndex` (0, 1, 2) towards front-quad point `quadIndex`.
    void PolarAtNodes(const Trivex& X, double centroidX, double centroidY, int frontIndex, int quadIndex, double& r,
                      double& theta) const;

    /// Isotropic material state of a section at T; returns the stiffness.
    Matrix6x6 SetupIsotropicMaterial(int materialId, double T);
    /// The material in the layer axes (rows x, y, z) with the fields of its
    /// kind; returns the stiffness.
    Matrix6x6 SetupOrientedMaterial(int materialId, double T, const Trivex (&axes)[3]);
    /// An interface between two isotropic materials: the second lies above
    /// the crack (material 1 of the fields), the first below; returns the
    /// first material's stiffness.
    Matrix6x6 SetupBimaterial(int firstId, int secondId, double T);
    /// The stiffness of the pair's second material at T.
    Matrix6x6 SecondMaterialStiffness(int secondId, double T);
    /// Sets the material state for load-step entry `entry` of the layer at its
    /// front temperature; false (nothing evaluated) when neither the material
    /// nor the temperature changed. `currentId` and `lastTemperature` carry the
    /// state between calls.
    bool SetupStepMaterial(int entry, const LayerIterator& layer, bool singleSection, bool anisotropic,
                           bool bimaterial, int firstId, int secondId, int& currentId, double& lastTemperature,
                           Matrix6x6& stiffness);

    /// The nodal forces Σ_p Bᵀ σ |det J| w_p of a 15-node wedge over the rule,
    /// the stiffness taken at every point's own position and temperature;
    /// thermal strains (option bit 1) and initial stresses (bit 8) are taken off.
    void WedgeNodalForces(int materialId, const Trivex (&positions)[15], const Trivex (&displacements)[15],
                          const double (&temperatures)[15], const ColTensor (&initialStresses)[15],
                          const IntegrationRule& rule, int options, Trivex (&forces)[15]);
    /// ∫ (a_x b_x, a_y b_y, a_z b_z) over an 8-node quadrilateral face (9-point rule).
    Trivex FaceProductIntegral(const Trivex (&positions)[8], const Trivex (&a)[8], const Trivex (&b)[8]) const;
    /// K from the energy release rates: the isotropic closed form, signed by
    /// the node-pair opening d (0 for a mode without opening), refined by
    /// Newton steps on G_j = K_j (B K)_j with the current fields' energy matrix
    /// unless `isotropicOnly`.
    Trivex KFromEnergyRelease(const Trivex& G, bool isotropicOnly, int materialId, double T, const Trivex& d);
    /// The inverse of the current fields' crack-face displacements per unit K at distance r.
    FieldMatrix FaceDisplacementInverse(double r) const;

    MaterialKind Kind() const { return kind_; }
    const Matrix6x6& Stiffness() const { return stiffness_; }
    const Matrix6x6& Compliance() const { return compliance_; }
    const CrackTipFields* Fields() const { return fields_.get(); }
    double ReferenceTemperature() const { return referenceTemperature_; }
    double SegmentLength() const { return segmentLength_; }

private:
    const FemModel& model_;
    ModelMaterials& materials_;
    double referenceTemperature_;
    MaterialKind kind_ = IsotropicKind;
    Trivex segment_[3];
    double segmentLength_ = 0.0;
    std::array<Trivex, 8> frontQuad_ = {};
    Matrix6x6 stiffness_;
    Matrix6x6 compliance_;
    std::unique_ptr<CrackTipFields> fields_;
};

} // namespace ZTools
