#pragma once
#include "fracture/fields/CrackTipFields.h"

namespace ZTools {

/// The oscillatory near-tip field of a crack on the interface of two
/// isotropic materials: material 1 above (θ ≥ 0), material 2 below (θ < 0).
class IsoBiMatCTFields : public CrackTipFields {
public:
    /// Both Young's moduli first, then both Poisson's ratios.
    IsoBiMatCTFields(double E1, double E2, double nu1, double nu2);

    void DisplacementAt(double r, double theta, FieldMatrix& displacement) const override;
    void AngularStress(double r, double theta, AngularStressTable& table) const override;
    void InteractionToK(FieldMatrix& matrix) const override;
    void EnergyMatrix(FieldMatrix& matrix) const override;
    double PoissonRatio() const override { return 0.5 * (nu1_ + nu2_); }

    /// The oscillation index ε (plane strain).
    double OscillationIndex() const { return epsilon_; }

protected:
    double PlaneStrainZz(double theta, const FieldStress& stress) const override;

private:
    double E1_, E2_, nu1_, nu2_;
    double mu1_, mu2_;
    double epsilon_;
};

} // namespace ZTools
