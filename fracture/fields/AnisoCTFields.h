#pragma once
#include "fracture/fields/AnisoRoots.h"
#include "fracture/fields/CrackTipFields.h"

namespace ZTools {

/// The near-tip field of a general anisotropic material (Lekhnitskii): three
/// roots of the sextic of the plane-strain reduced compliance, modes I, II and
/// III coupled. Everything is computed in the constructor.
class AnisoCTFields : public CrackTipFields {
public:
    /// From the 6×6 compliance in the crack-front frame.
    explicit AnisoCTFields(const Matrix6x6& S);

    void DisplacementAt(double r, double theta, FieldMatrix& displacement) const override;
    void AngularStress(double r, double theta, AngularStressTable& table) const override;
    void InteractionToK(FieldMatrix& matrix) const override;
    void EnergyMatrix(FieldMatrix& matrix) const override;
    double PoissonRatio() const override { return nuEff_; }

    /// The roots μ1, μ2, μ3 with positive imaginary parts (0 where missing).
    const Complex (&Roots() const)[3] { return mu_; }

protected:
    double PlaneStrainZz(double theta, const FieldStress& stress) const override;

private:
    /// The 3×3 matrix W of opening, sliding and tearing per unit K.
    ComplexMatrix OpeningMatrix() const;

    Complex mu_[3] = {};
    Complex lambda_[3] = {};
    Complex p_[3] = {};
    Complex q_[3] = {};
    Complex t_[3] = {};
    ComplexMatrix inverseA_ = {};
    double zzRow_[6] = {};
    double nuEff_ = 0.0;
};

/// The effective Poisson's ratio −(S12/S11 + S13/S11 + S21/S22 + S23/S22 +
/// S31/S33 + S32/S33)/6 of a full compliance.
double EffectivePoissonRatio(const Matrix6x6& S);

} // namespace ZTools
