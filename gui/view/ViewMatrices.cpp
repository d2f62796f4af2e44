/*
 * Computes the projection, view and scaling matrices of a 3-D view, together with the product,
 * inverse and point transform that combine and apply them. Every function writes its whole result
 * into the caller's array and keeps no state, so calls may come in any order.
 */
#include "gui/view/ViewMatrices.h"

#include <cmath>
#include <limits>
#include <utility>

using ZTools::Trivex;

namespace Z3DView {

namespace {

void Identity(double m[16])
{
    for (int i = 0; i < 16; ++i)
        m[i] = i % 5 == 0 ? 1.0 : 0.0;
}

} // namespace

void Perspective(double matrix[16], double fieldOfView, double aspect, double nearDistance, double farDistance)
{
    // Degrees become radians and are halved in one factor: 90 degrees gives tan(0.7854) = 1, so f
    // is 1.
    const double f = 1.0 / std::tan(fieldOfView * 0.008726646);
    for (int i = 0; i < 16; ++i)
        matrix[i] = 0.0;
    matrix[0] = f / aspect;
    matrix[5] = f;
    // With near 1 and far 3, entries 10 and 14 are -2 and -3: z = -1 gives depth -1, and z = -3
    // gives 3 / 3 = 1 after division by w, which entry 11 makes -z.
    matrix[10] = (farDistance + nearDistance) / (nearDistance - farDistance);
    matrix[11] = -1.0;
    matrix[14] = 2.0 * farDistance * nearDistance / (nearDistance - farDistance);
}

void Ortho(double matrix[16], double left, double right, double bottom, double top, double nearDistance,
           double farDistance)
{
    Identity(matrix);
    matrix[0] = 2.0 / (right - left);
    matrix[5] = 2.0 / (top - bottom);
    matrix[10] = -2.0 / (farDistance - nearDistance);
    matrix[12] = -(right + left) / (right - left);
    matrix[13] = -(top + bottom) / (top - bottom);
    matrix[14] = -(farDistance + nearDistance) / (farDistance - nearDistance);
}

void LookAt(double matrix[16], const Trivex& eye, const Trivex& target, const Trivex& up)
{
    // The eye must differ from the target and up must not be parallel to the line between them, or
    // no side direction exists. up need not be perpendicular to that line, as upward is computed
    // afresh.
    const Trivex forward = (target - eye).Normalized();
    const Trivex side = forward.Cross(up).Normalized();
    const Trivex upward = side.Cross(forward);
    Identity(matrix);
    const Trivex rows[3] = {side, upward, -forward};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            matrix[4 * c + r] = rows[r][c];
        matrix[12 + r] = -rows[r].Dot(eye);
    }
}

void MultMatrix(const double a[16], const double b[16], double result[16])
{
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += a[4 * k + r] * b[4 * c + k];
            result[4 * c + r] = sum;
        }
    }
}

bool InvertMatrix(const double m[16], double result[16])
{
    // Gauss-Jordan elimination with partial pivoting on [m | I].
    double work[4][8];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            work[r][c] = m[4 * c + r];
            work[r][4 + c] = r == c ? 1.0 : 0.0;
        }
    }
    for (int column = 0; column < 4; ++column) {
        int pivot = column;
        for (int r = column + 1; r < 4; ++r) {
            if (std::fabs(work[r][column]) > std::fabs(work[pivot][column]))
                pivot = r;
        }
        // The pivot is the largest entry left in the column, so a zero here means the rest are
        // zero too and no inverse exists.
        if (work[pivot][column] == 0.0 || !std::isfinite(work[pivot][column])) {
            for (int i = 0; i < 16; ++i)
                result[i] = std::numeric_limits<double>::quiet_NaN();
            return false;
        }
        if (pivot != column) {
            for (int c = 0; c < 8; ++c)
                std::swap(work[pivot][c], work[column][c]);
        }
        // Copied first, because the loop overwrites the pivot itself.
        const double scale = work[column][column];
        for (int c = 0; c < 8; ++c)
            work[column][c] /= scale;
        for (int r = 0; r < 4; ++r) {
            if (r == column)
                continue;
            const double factor = work[r][column];
            for (int c = 0; c < 8; ++c)
                work[r][c] -= factor * work[column][c];
        }
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            result[4 * c + r] = work[r][4 + c];
    }
    return true;
}

// Does not divide by w; after a perspective matrix the caller has to do it.
void TransformPoint(const double m[16], const Trivex& point, double result[4])
{
    for (int r = 0; r < 4; ++r)
        result[r] = m[r] * point.x + m[4 + r] * point.y + m[8 + r] * point.z + m[12 + r];
}

void ScaleAboutPoint(double result[16], const Trivex& point, double s)
{
    Identity(result);
    result[0] = result[5] = result[10] = s;
    // The offset keeps the point fixed: for x = 10 and s = 2 it is -10, so 10 stays 10 and 11
    // becomes 12.
    result[12] = point.x - s * point.x;
    result[13] = point.y - s * point.y;
    result[14] = point.z - s * point.z;
}

} // namespace Z3DView
