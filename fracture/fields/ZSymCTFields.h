#pragma once
#include "fracture/fields/AnisoRoots.h"
#include "fracture/fields/CrackTipFields.h"

namespace ZTools {

/// The near-tip field of a material whose in-plane (xx, yy, zz, xy) and
/// anti-plane (yz, xz) deformation decouple in the crack-front frame: modes I
/// and II from two roots of a quartic, mode III from one root of a quadratic.
class ZSymCTFields : public CrackTipFields {
public:
    /// From the 6×6 compliance in the crack-front frame.
    explicit ZSymCTFields(const Matrix6x6& S);

    void DisplacementAt(double r, double theta, FieldMatrix& displacement) const override;
    void AngularStress(double r, double theta, AngularStressTable& table) const override;
    void InteractionToK(FieldMatrix& matrix) const override;
    void EnergyMatrix(FieldMatrix& matrix) const override;
    double PoissonRatio() const override { return nuEff_; }

    /// μ1, μ2 (in-plane) and μ3 (anti-plane).
    const Complex (&Roots() const)[3] { return mu_; }

protected:
    double PlaneStrainZz(double theta, const FieldStress& stress) const override;

private:
    double Reduced(int i, int j) const { return reduced_[6 * (i - 1) + (j - 1)]; }
    /// S′55 S′66 − S′56².
    double AntiPlaneDeterminant() const;

    double zzRow_[6] = {};
    Matrix6x6 reduced_;
    Complex mu_[3] = {};
    double nuEff_ = 0.0;
};

/// The in-plane roots μ1, μ2 of the reduced compliance's quartic and the
/// anti-plane root μ3 of its quadratic (each with positive imaginary part, 0
/// where none qualifies).
void SolveZSymRoots(const Matrix6x6& reduced, Complex (&mu)[3]);

} // namespace ZTools
