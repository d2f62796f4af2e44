#pragma once
#include "base/Trivex.h"

// 4 × 4 matrices of doubles, column-major (row r, column c at index 4c + r),
// the order OpenGL loads them in. Results go into caller-supplied arrays,
// which may not alias the inputs.
namespace Z3DView {

/// The perspective projection of a vertical field of view in degrees.
void Perspective(double matrix[16], double fieldOfView, double aspect, double nearDistance, double farDistance);
/// The parallel projection of the box [left, right] × [bottom, top] × [near, far].
void Ortho(double matrix[16], double left, double right, double bottom, double top, double nearDistance,
           double farDistance);
/// The view from the eye towards the target with the up direction.
void LookAt(double matrix[16], const ZTools::Trivex& eye, const ZTools::Trivex& target, const ZTools::Trivex& up);
/// result = a × b.
void MultMatrix(const double a[16], const double b[16], double result[16]);
/// The inverse; false (result all NaN) for a singular matrix.
bool InvertMatrix(const double m[16], double result[16]);
/// m × (x, y, z, 1) as (x, y, z, w).
void TransformPoint(const double m[16], const ZTools::Trivex& point, double result[4]);
/// Scaling by s about the point.
void ScaleAboutPoint(double result[16], const ZTools::Trivex& point, double s);

} // namespace Z3DView
