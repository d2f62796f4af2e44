#pragma once
#include "base/Trivex.h"
#include "fracture/fields/CrackTipFields.h"

#include <cstring>

namespace ZTools {

/// A numerical integration rule in an element's natural coordinates (faces
/// use x and y). The point order is fixed: solver integration-point values
/// are paired with the points by index.
struct IntegrationRule {
    int count;
    const Trivex* points;
    const double* weights;
};

/// The element shapes that have rules.
enum RuleShape : int { BrickShape, TetShape, WedgeShape, QuadFaceShape, TriangleFaceShape };

/// The rule of a shape with that many points (bricks 8 or 27, tetrahedra 4
/// or 15, wedges 6, 8 or 28, quadrilateral faces 9, triangle faces 12); null
/// for any other count.
const IntegrationRule* FindRule(RuleShape shape, int count);

/// J_ij = Σ_k ∂N_k/∂ξ_i x_kj of a volume element, its determinant and inverse.
void VolumeJacobian(const Trivex* naturalDerivatives, const Trivex* positions, int count, FieldMatrix& J,
                    double& determinant, FieldMatrix& inverse);
/// ∂N_k/∂x = J⁻¹ (∂N_k/∂ξ, ∂N_k/∂η, ∂N_k/∂ζ) for every node.
void GlobalDerivatives(const Trivex* naturalDerivatives, const FieldMatrix& inverse, int count, Trivex* out);
/// The tangents t_ξ, t_η of a face, its normal n = t_ξ × t_η, the area factor |n|
/// and the inverse of the matrix with rows t_ξ, t_η, n.
void FaceJacobian(const Trivex* naturalDerivatives, const Trivex* positions, int count, Trivex& tangentXi,
                  Trivex& tangentEta, Trivex& normal, double& area, FieldMatrix& inverse);
/// ∂N_k/∂x_i = M_i0 ∂N_k/∂ξ + M_i1 ∂N_k/∂η on a face.
void FaceGlobalDerivatives(const Trivex* naturalDerivatives, const FieldMatrix& inverse, int count, Trivex* out);
/// H_ij = Σ_k u_kj ∂N_k/∂x_i − S_ij: row i is the derivative along x_i.
FieldMatrix DisplacementGradient(const Trivex* nodal, const Trivex* globalDerivatives, int count,
                                 const FieldMatrix& offset);
/// Σ_k q_k ∂N_k/∂x.
Trivex ScalarGradient(const double* nodal, const Trivex* globalDerivatives, int count);
/// σ · g for a Voigt stress (xx, yy, zz, xy, yz, xz).
Trivex StressTimesVector(const FieldStress& stress, const Trivex& g);
/// M s for a 6×6 matrix, row-major.
FieldStress RotateStress(const Matrix6x6& M, const FieldStress& stress);
/// A v for a 3×3 matrix, row-major.
Trivex MatrixTimesVector(const FieldMatrix& A, const Trivex& v);
/// The symmetric strain tensor of an engineering Voigt strain (shears halved).
FieldMatrix StrainTensor(const FieldStress& strain);

/// Whether two arrays hold the same bits, so that values derived from the
/// first stay exact for the second (unlike ==, which equates 0 and −0).
template <class T>
bool SameBits(const T* a, const T* b, int count)
{
    return std::memcmp(a, b, sizeof(T) * count) == 0;
}

/// Polar coordinates (r, θ) of X about the front point F, θ measured from the
/// front-quad direction Q − F towards y; points within about 0.04 of the crack
/// faces take π − 1e-5 with the sign of their element's centroid side, so the
/// two faces are never confused. r = 0 gives θ = 0.
void PolarCoordinates(const Trivex& X, double centroidX, double centroidY, const Trivex& F, const Trivex& Q,
                      double& r, double& theta);

} // namespace ZTools
