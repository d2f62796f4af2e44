#pragma once
#include "base/ColTensor.h"
#include "fracture/drivers/TemplateLayerGeometry.h"
#include "fracture/integrals/ClosureWork.h"

namespace ZTools {

class FemModel;
class FlawIntegral;

/// The nodal values of one layer's three planes for one result set.
struct LayerNodalValues {
    List<Trivex> displacements[3];       ///< model axes
    List<double> temperatures[3];
    List<ColTensor> initialStresses[3];  ///< zeros for nodes without one
    List<ColTensor> initialStrains[3];
};

/// The crack-closure set-up of a layer: G_I, G_II, G_III from the closure
/// work of the ring-1 wedges' nodal forces over the openings behind the front,
/// and K from G.
class VcctLayer : public TemplateLayerGeometry {
public:
    /// Option bits of a layer (its own word).
    enum Option : int { Thermal = 1, InitialStress = 4, InitialStrain = 8, Interface = 128 };

    VcctLayer(FemModel& model, const FemResults& results, int nc, int rings, ModelMaterials& materials);

    /// Whether ring 1's radial mid-side nodes sit near the quarter points
    /// (their distance from the front below 0.3 of the ring's), from the first
    /// corner plane; set by SetUp.
    bool QuarterPoint() const { return quarterPoint_; }
    /// Crack-face loads taken off the closure work of a homogeneous layer.
    CrackFaceLoadSets faceLoads;

    /// G (I, II, III) of the layer for one set of nodal values and, when
    /// `wantK`, K; an interface layer (option 128) is handed to
    /// InterfaceCrackClosure.
    void CrackClosure(const LayerNodalValues& values, int options, const List<int>& wedgeMaterials,
                      const LayerPlanes& planes, bool wantK, Trivex& G, Trivex& K);
    /// The closure of a layer whose crack lies on the interface of two
    /// materials: each half with its own material, openings against the front
    /// node of their plane, no crack-face loads, K without signs.
    void InterfaceCrackClosure(const LayerNodalValues& values, int options, const List<int>& wedgeMaterials,
                               const LayerPlanes& planes, bool wantK, Trivex& G, Trivex& K);
    /// Orthonormal rows x = a/|a|, y ∥ a × b, z ∥ a × (a × b) with a and b the
    /// derivatives along ξ and η of the 8-node quadrilateral at (ξ, η).
    static void ClosureAxes(const Trivex (&points)[8], double xi, double eta, Trivex (&axes)[3]);
    /// The materials of the two halves of an interface layer: those of the
    /// ring-2 bricks next to the two crack faces (of the ring-1 wedges there
    /// when the template has one ring or no element holds a brick's nodes).
    void InterfaceMaterials(const LayerPlanes& planes, const List<int>& wedgeMaterials);
    int LowerMaterial() const { return lowerMaterial_; }
    int UpperMaterial() const { return upperMaterial_; }
    /// K from G: the isotropic closed form signed by the opening, refined on
    /// the energy matrix of the material's own kind; interface layers
    /// (option 128) by the bimaterial energy matrix.
    Trivex KFromG(FlawIntegral& integral, const Trivex& G, const Trivex& opening, int materialId, int options,
                  const Trivex& tipPosition, double tipTemperature);

protected:
    void BeforeLocal() override;

private:
    /// Minus the nodal forces of the half's wedges [begin, end) into the slots.
    void HalfForces(FlawIntegral& integral, const LayerNodalValues& values, int options, const List<int>& wedgeMaterials,
                    int begin, int end, bool lowerHalf, int halfMaterial, const Trivex (&axes)[3], bool shiftOrigin,
                    ClosureForces& slots) const;

    FemModel& editableModel_;
    bool quarterPoint_ = false;
    int lowerMaterial_ = -1;
    int upperMaterial_ = -1;
};

} // namespace ZTools
