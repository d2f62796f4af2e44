#pragma once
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

} // namespace ZTools
