#pragma once
#include "base/Rotations.h"
#include "base/Trivex.h"

#include <array>

namespace ZTools {

/// Which near-tip solution a material needs in the crack-front frame.
enum MaterialKind : int {
    IsotropicKind = 0,     ///< isotropic material
    ZSymmetricKind = 1,    ///< in-plane and anti-plane deformation decouple
    AnisotropicKind = 2,   ///< normal stresses couple with the out-of-plane shears
    BimaterialKind = 3,    ///< crack on the interface of two isotropic materials
};

/// Six stresses xx, yy, zz, xy, yz, xz.
using FieldStress = std::array<double, 6>;
/// A 3×3 matrix, row-major.
using FieldMatrix = std::array<double, 9>;
/// Stresses per unit K: rows σxx, σyy, τxy, τyz, τxz; columns modes I, II, III.
using AngularStressTable = std::array<double, 15>;

/// The analytic plane-strain near-tip field of one material around a straight
/// crack front, in the crack-front frame (x the growth direction, y the
/// crack-plane normal, z the front tangent; θ from x towards y, ±π the crack
/// faces). K vectors are (K_I, K_II, K_III). Nothing is checked: degenerate
/// input gives non-finite numbers. Evaluations allocate nothing.
class CrackTipFields {
public:
    virtual ~CrackTipFields() = default;

    /// The stresses at (r, θ) of the field with the given K: AngularStress
    /// times K, σzz from plane strain.
    virtual void StressAt(double r, double theta, const Trivex& K, FieldStress& stress) const;
    /// The stresses of a point force f at the tip along x; six values of 1.0
    /// for materials without that field (all but the isotropic one).
    virtual void PointForceStress(double r, double theta, double force, FieldStress& stress) const;
    /// Displacements per unit K: row (ux, uy, uz), column mode (I, II, III).
    virtual void DisplacementAt(double r, double theta, FieldMatrix& displacement) const = 0;
    /// Displacement gradient of the point-force field, row j column i = ∂u_i/∂x_j;
    /// the identity for materials without that field.
    virtual void PointForceStrain(double r, double theta, double force, FieldMatrix& gradient) const;
    /// Stresses per unit K at (r, θ).
    virtual void AngularStress(double r, double theta, AngularStressTable& table) const = 0;
    /// (B + Bᵀ)⁻¹ with B the energy matrix: turns interaction integrals into K.
    virtual void InteractionToK(FieldMatrix& matrix) const = 0;
    /// B with G = Kᵀ B K; row j splits off G_j = K_j · (row j of B · K).
    virtual void EnergyMatrix(FieldMatrix& matrix) const = 0;
    /// The effective Poisson's ratio of the material.
    virtual double PoissonRatio() const = 0;

    /// The local stress-intensity factors (k_θθ, k_rθ, k_θz) on the ray θ.
    Trivex PolarStressK(double theta, const Trivex& K) const;
    MaterialKind Kind() const { return kind_; }

protected:
    explicit CrackTipFields(MaterialKind kind) : kind_(kind) {}
    /// σzz of plane strain from the other five stresses on the ray θ.
    virtual double PlaneStrainZz(double theta, const FieldStress& stress) const = 0;

private:
    MaterialKind kind_;
};

/// σzz = −(S31 σxx + S32 σyy + S34 τxy + S35 τyz + S36 τxz)/S33 from the
/// third row of a full compliance (ε_zz = 0).
double ComplianceZz(const double (&zzRow)[6], const FieldStress& stress);

/// A⁻¹ by the adjugate over the determinant (no test of the determinant).
FieldMatrix Invert3x3(const FieldMatrix& a);

/// The kind of near-tip field a compliance (crack-front frame, engineering
/// shears) needs: isotropic, z-symmetric or anisotropic, never bimaterial.
MaterialKind ClassifyCompliance(const Matrix6x6& S);

/// The Williams field of an isotropic material.
class IsotropicCTFields : public CrackTipFields {
public:
    /// From a compliance: E = 1/S11, ν = −S12/S11.
    explicit IsotropicCTFields(const Matrix6x6& S);
    IsotropicCTFields(double E, double nu);

    void PointForceStress(double r, double theta, double force, FieldStress& stress) const override;
    void DisplacementAt(double r, double theta, FieldMatrix& displacement) const override;
    void PointForceStrain(double r, double theta, double force, FieldMatrix& gradient) const override;
    void AngularStress(double r, double theta, AngularStressTable& table) const override;
    void InteractionToK(FieldMatrix& matrix) const override;
    void EnergyMatrix(FieldMatrix& matrix) const override;
    double PoissonRatio() const override { return nu_; }

    double YoungsModulus() const { return E_; }
    double ShearModulus() const { return G_; }

protected:
    double PlaneStrainZz(double theta, const FieldStress& stress) const override;

private:
    double E_;
    double nu_;
    double G_;
};

} // namespace ZTools
