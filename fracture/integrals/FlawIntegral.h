#pragma once
#include "base/ColTensor.h"
#include "base/Rotations.h"
#include "base/Trivex.h"
#include "fracture/fields/CrackTipFields.h"

#include <array>
#include <memory>
#include <vector>

namespace ZTools {

class ElemClass;
class FemModel;
class LayerIterator;
class ModelMaterials;
class SurfElemClass;
struct IntegrationRule;

/// The nodal data of one template element or crack-face element in its own
/// node order, in the layer frame; fixed arrays, so that the element loops
/// allocate nothing.
struct CellData {
    int count = 0;
    Trivex positions[20];
    Trivex displacements[20];
    double temperatures[20] = {};
    /// Nodal initial-state tensors (read only with the initial-strain option).
    ColTensor initialTensors[20];
    /// Crack-face elements: the nodal loads.
    Trivex loads[8];
};

/// The most points of a volume rule (the 28-point wedge rule).
constexpr int kMaxVolumePoints = 28;

/// The shape functions of an element class and their natural derivatives at
/// the points of a rule: the same for every element of that class.
struct RuleValues {
    const ElemClass* shape = nullptr;
    const IntegrationRule* rule = nullptr;
    double N[kMaxVolumePoints][20];
    Trivex dN[kMaxVolumePoints][20];
};

/// Fills the values of the class at the points of a rule of at most
/// kMaxVolumePoints points.
void EvaluateRuleValues(const ElemClass& shape, const IntegrationRule& rule, RuleValues& out);

/// The values of one volume element at the points of its rule that depend
/// only on its node positions: the global derivatives and the volume factor
/// |det J| w, with the rule's shape functions. The same for every load step
/// of a layer, so a walk evaluates them once per element and layer.
struct ElementPoints {
    int count = 0;
    const IntegrationRule* rule = nullptr;
    const RuleValues* natural = nullptr;
    Trivex dNdx[kMaxVolumePoints][20];
    double factor[kMaxVolumePoints];
};

/// Fills the point values of a cell (its count and positions) over the rule
/// of the shape values, which the points refer to.
void EvaluateElementPoints(const RuleValues& natural, const CellData& cell, ElementPoints& points);

/// A nodal weight (the virtual crack extension q) at the points of an
/// element: Σ_k q_k ∂N_k/∂x and Σ_k q_k N_k.
struct WeightPoints {
    Trivex gradient[kMaxVolumePoints];
    double value[kMaxVolumePoints];
};

/// Fills the weight's values at the element's points.
void EvaluateWeightPoints(const ElementPoints& points, const double* q, WeightPoints& out);

/// The auxiliary fields of the interaction integral at the points of one
/// element: the stresses of the unit modes I, II, III and the first rows of
/// their displacement gradients (from the nodal displacements and the
/// element's shape functions), and the same of the unit point force.
struct AuxiliaryPoints {
    FieldStress stress[kMaxVolumePoints][3];
    Trivex gradient[kMaxVolumePoints][3];
    FieldStress forceStress[kMaxVolumePoints];
    Trivex forceGradient[kMaxVolumePoints];
};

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
    const std::array<Trivex, 8>& FrontQuad() const { return frontQuad_; }
    /// The stored front points (ends, middle).
    const Trivex (&FrontSegment() const)[3] { return segment_; }
    /// A number that changes whenever the crack-tip fields are set up again,
    /// so that values derived from them can be kept until then.
    unsigned FieldsVersion() const { return fieldsVersion_; }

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
    /// thermal strains (option bit 1) and initial stresses (bit 8) are taken
    /// off, and with bit 16 the interpolated nodal initial strains (engineering
    /// shears) are taken off the strain before the stiffness product.
    void WedgeNodalForces(int materialId, const Trivex (&positions)[15], const Trivex (&displacements)[15],
                          const double (&temperatures)[15], const ColTensor (&initialStresses)[15],
                          const IntegrationRule& rule, int options, Trivex (&forces)[15],
                          const ColTensor* initialStrains = nullptr);
    /// ∫ (a_x b_x, a_y b_y, a_z b_z) over an 8-node quadrilateral face (9-point rule).
    Trivex FaceProductIntegral(const Trivex (&positions)[8], const Trivex (&a)[8], const Trivex (&b)[8]) const;
    /// K from the energy release rates: the isotropic closed form, signed by
    /// the node-pair opening d (0 for a mode without opening), refined by
    /// Newton steps on G_j = K_j (B K)_j with the current fields' energy matrix
    /// unless `isotropicOnly`, to `relativeTolerance` times the largest G;
    /// with `keepZeroStart` a start of three zeros is not refined.
    Trivex KFromEnergyRelease(const Trivex& G, bool isotropicOnly, int materialId, double T, const Trivex& d,
                              double relativeTolerance = 1e-6, bool keepZeroStart = false);
    /// The inverse of the current fields' crack-face displacements per unit K at distance r.
    FieldMatrix FaceDisplacementInverse(double r) const;
    /// The inverse of the opening of the two crack faces per unit K at distance r.
    FieldMatrix OpeningDisplacementInverse(double r) const;
    /// K of an interface crack from its energy release rates: K_j = √(G_j / B_jj)
    /// with the energy matrix of the pair's bimaterial fields at T (which
    /// become the current fields).
    Trivex KFromEnergyReleaseBimaterial(const Trivex& G, int firstId, int secondId, double T);

    /// The seven sums of the interaction integral over elements.
    struct MJTContrib {
        double m[3] = {0.0, 0.0, 0.0};   ///< with the unit mode I, II, III fields
        double j = 0.0;
        double mT = 0.0;                 ///< with the unit point-force field
        double normalTraction = 0.0;     ///< crack-face ∫ t_y
        double area = 0.0;               ///< crack-face area

        MJTContrib& operator+=(const MJTContrib& other);
    };

    /// Small-strain J of one volume element, with the plateau (values[0]) and
    /// the ramp (values[1]) weights; thermal strains (option bit 1) and
    /// initial strains (bit 16) are taken off the strain and add their
    /// gradient term.
    void JVolumeTerm(const CellData& cell, int materialId, const ElementPoints& points, const Matrix6x6& D,
                     const WeightPoints& plateau, const WeightPoints& ramp, int options, double (&values)[2]);
    /// Elastic-plastic J of one volume element from the solver's stresses at
    /// the rule's points (model axes, turned into the layer axes); Green-Lagrange
    /// strain and first Piola-Kirchhoff stress with the finite-strain bit (8192).
    void JVolumeTermEpj(const CellData& cell, int materialId, const ElementPoints& points,
                        const ColTensor* pointStresses, const Trivex (&axes)[3], const WeightPoints& plateau,
                        const WeightPoints& ramp, int options, double (&values)[2]);
    /// The crack-face load term of J over one face element (nodal loads in the cell).
    void JFaceTerm(const CellData& face, const IntegrationRule& rule, const SurfElemClass& shape,
                   const double* plateau, const double* ramp, double (&values)[2]) const;
    /// The auxiliary fields at the points of one volume element (20-node
    /// brick or 15-node wedge); needs the front segment and the ring's front quad.
    void EvaluateAuxiliaryPoints(const CellData& cell, const ElementPoints& points, AuxiliaryPoints& out) const;
    /// Interaction integrals and J of one volume element (20-node brick or
    /// 15-node wedge) with the weights q and the element's auxiliary fields.
    MJTContrib MVolumeTerm(const CellData& cell, const ElementPoints& points, const WeightPoints& q,
                           const AuxiliaryPoints& auxiliary, const Matrix6x6& D, int materialId, int options);
    /// The crack-face load terms of one 8-node face element on the crack face.
    MJTContrib MFaceTerm(const CellData& face, const double* q, const IntegrationRule& rule,
                         const SurfElemClass& shape) const;
    /// K = InteractionToK of the current fields times (M_I, M_II, M_III).
    Trivex KFromInteraction(const double (&m)[3]) const;

    MaterialKind Kind() const { return kind_; }
    const Matrix6x6& Stiffness() const { return stiffness_; }
    const Matrix6x6& Compliance() const { return compliance_; }
    const CrackTipFields* Fields() const { return fields_.get(); }
    double ReferenceTemperature() const { return referenceTemperature_; }
    double SegmentLength() const { return segmentLength_; }

private:
    /// The nodal thermal strains (option bit 1, when `withThermal`) plus the
    /// initial-state strains (bit 16, when `withInitial`) in Voigt order with
    /// engineering shears; false when neither applies.
    bool NodalEigenstrains(const CellData& cell, int materialId, int options, bool withInitial,
                           double (&eigen)[20][6]);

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
    unsigned fieldsVersion_ = 0;
};

/// The point values of the volume elements a walk visits, kept between the
/// load steps of a layer by the element's place in the walk (its slot). A
/// slot is evaluated again when the element's node count, positions or rule
/// differ from the stored ones, its weights when their nodal values differ,
/// its auxiliary fields when the evaluator's crack-tip fields, front segment
/// or front quad differ.
class ElementPointCache {
public:
    ElementPointCache();
    ~ElementPointCache();

    /// The point values of the cell's element over the rule.
    const ElementPoints& Points(int slot, const ElemClass& shape, const CellData& cell, const IntegrationRule& rule);
    /// Nodal weight `which` (0 or 1) at the points of the slot's element; after Points.
    const WeightPoints& Weights(int slot, int which, const double* q);
    /// The auxiliary fields at the points of the slot's element; after Points.
    const AuxiliaryPoints& Auxiliary(int slot, const FlawIntegral& integral, const CellData& cell);

private:
    struct Slot;
    /// The shape values of a class over a rule, evaluated on first use.
    const RuleValues& Natural(const ElemClass& shape, const IntegrationRule& rule);

    std::vector<std::unique_ptr<Slot>> slots_;
    std::vector<std::unique_ptr<RuleValues>> naturals_;
};

} // namespace ZTools
