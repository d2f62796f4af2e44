#pragma once
#include "base/FixedVector.h"
#include "base/Trivex.h"

#include <array>

namespace ZTools {

/// Unit quaternion (w, x, y, z), w the scalar part.
using Quaternion = std::array<double, 4>;
/// Rotation matrix in row-major order m00, m01, m02, m10, …, m22, acting on column vectors.
using RotationMatrix = std::array<double, 9>;
/// One small integer direction (h, k, l) per matrix row, in row order.
using DirectionTriples = std::array<std::array<int, 3>, 3>;

/// The rotation matrix of a unit quaternion.
RotationMatrix QuaternionToMatrix(const Quaternion& q);
/// The normalised quaternion of a rotation matrix.
Quaternion MatrixToQuaternion(const RotationMatrix& m);
/// The quaternion of Euler angles (e1, e2, e3) in degrees: Rz(e1) · Rx(e2) · Ry(e3).
Quaternion EulerToQuaternion(const Trivex& euler);
/// Euler angles in degrees reproducing the matrix to 1e-4; (0, 0, 0) when the matrix is no rotation.
Trivex MatrixToEuler(const RotationMatrix& m);
/// Euler angles in degrees of a unit quaternion.
Trivex QuaternionToEuler(const Quaternion& q);
/// Each matrix row scaled by 100, rounded and reduced by the common divisor; a row
/// that is zero or not finite gives (0, 0, 0).
DirectionTriples MatrixToDirectionTriples(const RotationMatrix& m);
/// Direction triples of a unit quaternion's matrix.
DirectionTriples QuaternionToDirectionTriples(const Quaternion& q);

/// A 6×6 matrix row by row in the component order xx, yy, zz, xy, yz, zx
/// (engineering shear strains). Default all zeros.
struct Matrix6x6 : FixedVector<36> {};

/// The matrix that turns a six-component stress (xx, yy, zz, xy, yz, zx) into
/// the frame whose axes are the three rows.
Matrix6x6 BondStressMatrix(const Trivex& r0, const Trivex& r1, const Trivex& r2);
/// The same for a six-component strain with engineering shear.
Matrix6x6 BondStrainMatrix(const Trivex& r0, const Trivex& r1, const Trivex& r2);
/// The compliance S in the frame whose axes are the rows: T S Tᵀ with T the
/// engineering-strain transformation. The rows need not be unit vectors (a
/// zero row gives zero rows and columns).
Matrix6x6 RotateCompliance(const Matrix6x6& S, const Trivex& r1, const Trivex& r2, const Trivex& r3);
/// B A Bᵀ.
Matrix6x6 CongruenceProduct(const Matrix6x6& B, const Matrix6x6& A);

} // namespace ZTools
