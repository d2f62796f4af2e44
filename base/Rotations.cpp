/*
 * Converts rotations between quaternions, 3 by 3 matrices, Euler angles in degrees and small
 * integer direction triples, and builds the 6 by 6 matrices that carry stress, strain and
 * compliance into rotated axes. The 3 by 3 matrix is the hub: angles and triples are read from a
 * quaternion by way of it. Matrices are stored row by row, quaternions put the scalar part first,
 * and Euler triples hold the angles about z, x and y of the product Rz · Rx · Ry. The functions
 * share no state, so calls need no order.
 */
#include "base/Rotations.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace ZTools {

namespace {

constexpr double kRotationPi = 3.14159265359;
constexpr double kHalfPi = 1.570796326795;
constexpr double kDegree = 0.0174532925199433;
// Rounding of a computed matrix moves |m21| slightly off 1 in gimbal lock; within this
// distance the angle about x is taken as exactly ±90°.
constexpr double kGimbalLockTolerance = 1e-12;
constexpr double kMatchTolerance = 1e-4;

/// Whether Rz(b) · Rx(a) · Ry(c) reproduces every entry of m to the match tolerance.
bool EulerMatches(const RotationMatrix& m, double a, double b, double c)
{
    const double ca = std::cos(a), sa = std::sin(a);
    const double cb = std::cos(b), sb = std::sin(b);
    const double cc = std::cos(c), sc = std::sin(c);
    const double r[9] = {
        cb * cc - sa * sb * sc, -sb * ca, cb * sc + sa * sb * cc,
        sa * cb * sc + sb * cc, ca * cb,  sb * sc - sa * cb * cc,
        -ca * sc,               sa,       ca * cc,
    };
    // The negated comparison also rejects NaN, which a plain greater-than test would let through.
    for (int i = 0; i < 9; ++i)
        if (!(std::fabs(r[i] - m[i]) <= kMatchTolerance))
            return false;
    return true;
}

// Rounding can push a cosine just past 1, where acos would return NaN and spoil the candidates
// built from it.
double ClampedAcos(double value)
{
    return std::acos(std::clamp(value, -1.0, 1.0));
}

/// 100 · value rounded half away from zero, or false when that is no int.
bool ScaledRound(double value, int& result)
{
    const double scaled = 100.0 * value;
    // This must come before the cast, because converting a double outside the int range is
    // undefined; on failure result stays unset.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= static_cast<double>(INT_MAX))
        return false;
    // The cast truncates towards zero, so the half is added away from zero: 57.7 becomes 58.2,
    // then 58, and -57.7 becomes -58.
    result = static_cast<int>(scaled > 0.0 ? scaled + 0.5 : (scaled < 0.0 ? scaled - 0.5 : 0.0));
    return true;
}

// Euclid's algorithm for non-negative inputs. One zero yields the other argument; two zeros yield
// 0, which a caller must not divide by.
int GreatestCommonDivisor(int a, int b)
{
    while (b != 0) {
        const int rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

} // namespace

// Expects a unit quaternion, as nothing is normalised here. The entries are products of two
// components, so q and -q give the same matrix.
RotationMatrix QuaternionToMatrix(const Quaternion& q)
{
    const double w = q[0], x = q[1], y = q[2], z = q[3];
    return {
        1.0 - 2.0 * (y * y + z * z), 2.0 * (x * y - w * z),       2.0 * (w * y + x * z),
        2.0 * (w * z + x * y),       1.0 - 2.0 * (x * x + z * z), 2.0 * (y * z - w * x),
        2.0 * (x * z - w * y),       2.0 * (w * x + y * z),       1.0 - 2.0 * (x * x + y * y),
    };
}

Quaternion MatrixToQuaternion(const RotationMatrix& m)
{
    const double m00 = m[0], m01 = m[1], m02 = m[2];
    const double m10 = m[3], m11 = m[4], m12 = m[5];
    const double m20 = m[6], m21 = m[7], m22 = m[8];
    const double trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by four times a component that is at least one half in size for a
    // rotation, so s stays at 2 or more. A half turn about x has diagonal 1, -1, -1 and trace -1:
    // the first formula would divide by zero, while the second gives s = 4 and q = (0, 1, 0, 0).
    if (trace > 0.0) {
        const double s = 2.0 * std::sqrt(trace + 1.0);
        q = {s / 4.0, (m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s};
    } else if (m00 > m11 && m00 > m22) {
        const double s = 2.0 * std::sqrt(1.0 + m00 - m11 - m22);
        q = {(m21 - m12) / s, s / 4.0, (m10 + m01) / s, (m20 + m02) / s};
    } else if (m11 > m22) {
        const double s = 2.0 * std::sqrt(1.0 + m11 - m00 - m22);
        q = {(m02 - m20) / s, (m01 + m10) / s, s / 4.0, (m12 + m21) / s};
    } else {
        const double s = 2.0 * std::sqrt(1.0 + m22 - m00 - m11);
        q = {(m10 - m01) / s, (m20 + m02) / s, (m12 + m21) / s, s / 4.0};
    }
    // Takes out the rounding left in the matrix, since QuaternionToMatrix relies on unit length.
    const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (double& component : q)
        component /= length;
    return q;
}

// Multiplies out the half-angle quaternions about z, x and y in that order, matching the angle
// order MatrixToEuler returns.
Quaternion EulerToQuaternion(const Trivex& euler)
{
    const double a = euler.x * kDegree / 2.0;
    const double b = euler.y * kDegree / 2.0;
    const double c = euler.z * kDegree / 2.0;
    const double ca = std::cos(a), sa = std::sin(a);
    const double cb = std::cos(b), sb = std::sin(b);
    const double cc = std::cos(c), sc = std::sin(c);
    return {
        ca * cb * cc - sa * sb * sc,
        ca * sb * cc - sa * cb * sc,
        ca * cb * sc + sa * sb * cc,
        sa * cb * cc + ca * sb * sc,
    };
}

// Lists candidate angles from single entries, then keeps the first combination that rebuilds the
// whole matrix.
Trivex MatrixToEuler(const RotationMatrix& m)
{
    const double m00 = m[0], m01 = m[1], m10 = m[3], m11 = m[4], m20 = m[6], m21 = m[7], m22 = m[8];
    const bool gimbalLock = std::fabs(m21) >= 1.0 - kGimbalLockTolerance;
    double alpha[2];
    double beta[4];
    double gamma[4] = {0.0, 0.0, 0.0, 0.0};
    if (gimbalLock) {
        // Gimbal lock: only the sum (or difference) of the z and y angles is fixed,
        // so the y angle is taken as 0.
        alpha[0] = alpha[1] = m21 > 0.0 ? kHalfPi : -kHalfPi;
        const double b = ClampedAcos(m00);
        beta[0] = b; beta[1] = -b; beta[2] = b; beta[3] = -b;
    } else {
        alpha[0] = std::asin(std::clamp(m21, -1.0, 1.0));
        // The sine is the same for an angle and its supplement, so both are tried: 30° also gives
        // 150°, and -30° gives -150°.
        alpha[1] = (alpha[0] > 0.0 ? kRotationPi : -kRotationPi) - alpha[0];
        for (int i = 0; i < 2; ++i) {
            const double cosAlpha = std::cos(alpha[i]);
            // m11 is cos(a)·cos(b) and m22 is cos(a)·cos(c). The gimbal test keeps cos(a) above
            // roughly 1.4e-6, so the quotients stay finite; acos loses the sign, hence both signs
            // are stored.
            const double b = ClampedAcos(m11 / cosAlpha);
            const double c = ClampedAcos(m22 / cosAlpha);
            beta[2 * i] = b; beta[2 * i + 1] = -b;
            gamma[2 * i] = c; gamma[2 * i + 1] = -c;
        }
    }
    // Pairs an angle with quotients of the other alpha too; EulerMatches weeds out the wrong
    // mixes.
    for (double b : beta)
        for (double a : alpha)
            for (double c : gamma)
                if (EulerMatches(m, a, b, c))
                    return {b * 180.0 / kRotationPi, a * 180.0 / kRotationPi, c * 180.0 / kRotationPi};
    // Close to gimbal lock the cosine quotients above lose too many digits to pass;
    // the arc tangents of the matrix entries keep them.
    const double a = alpha[0];
    // alpha[0] lies within ±90°, so its cosine is not negative and atan2 finds the right quadrant
    // without dividing by it.
    const double b = gimbalLock ? std::atan2(m10, m00) : std::atan2(-m01, m11);
    const double c = gimbalLock ? 0.0 : std::atan2(-m20, m22);
    if (EulerMatches(m, a, b, c))
        return {b * 180.0 / kRotationPi, a * 180.0 / kRotationPi, c * 180.0 / kRotationPi};
    // Reached when no candidate fits, as for a matrix with NaN entries or one far from a rotation.
    return {};
}

Trivex QuaternionToEuler(const Quaternion& q)
{
    return MatrixToEuler(QuaternionToMatrix(q));
}

// Scales each row to hundredths and divides out the common factor: 0.8165, 0.4082, 0.4082 becomes
// 82, 41, 41 and then 2, 1, 1. A row that cannot be converted keeps its initial value.
DirectionTriples MatrixToDirectionTriples(const RotationMatrix& m)
{
    DirectionTriples triples{};
    for (int row = 0; row < 3; ++row) {
        int hkl[3];
        bool finite = true;
        for (int col = 0; col < 3; ++col)
            finite = ScaledRound(m[3 * row + col], hkl[col]) && finite;
        if (!finite)
            continue;
        // Absolute values keep the divisor positive, so the signs of the direction survive.
        const int divisor = GreatestCommonDivisor(std::abs(hkl[0]),
                                                  GreatestCommonDivisor(std::abs(hkl[1]), std::abs(hkl[2])));
        // Happens when all three entries round to 0, each being smaller than 0.005 in size.
        if (divisor == 0)
            continue;
        for (int col = 0; col < 3; ++col)
            triples[row][col] = hkl[col] / divisor;
    }
    return triples;
}

DirectionTriples QuaternionToDirectionTriples(const Quaternion& q)
{
    return MatrixToDirectionTriples(QuaternionToMatrix(q));
}

namespace {

/// The Bond matrix of the rows for stresses (strains = false) or engineering strains.
Matrix6x6 BondMatrix(const Trivex (&r)[3], bool strains)
{
    // Components run xx, yy, zz, xy, yz, zx. A stress shear enters a normal component twice, hence
    // the 2 there; an engineering shear strain already holds that 2, so the factor moves to the
    // shear rows.
    const double normalFactor = strains ? 1.0 : 2.0;
    const double shearFactor = strains ? 2.0 : 1.0;
    Matrix6x6 m;
    for (int i = 0; i < 3; ++i) {
        m[6 * i + 0] = r[i].x * r[i].x;
        m[6 * i + 1] = r[i].y * r[i].y;
        m[6 * i + 2] = r[i].z * r[i].z;
        m[6 * i + 3] = normalFactor * r[i].x * r[i].y;
        m[6 * i + 4] = normalFactor * r[i].y * r[i].z;
        m[6 * i + 5] = normalFactor * r[i].z * r[i].x;
    }
    // Same shear order as the columns above; changing one without the other would mix up the
    // components.
    const int pairs[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    for (int p = 0; p < 3; ++p) {
        const Trivex& a = r[pairs[p][0]];
        const Trivex& b = r[pairs[p][1]];
        const int row = 3 + p;
        m[6 * row + 0] = shearFactor * a.x * b.x;
        m[6 * row + 1] = shearFactor * a.y * b.y;
        m[6 * row + 2] = shearFactor * a.z * b.z;
        m[6 * row + 3] = a.x * b.y + a.y * b.x;
        m[6 * row + 4] = a.y * b.z + a.z * b.y;
        m[6 * row + 5] = a.z * b.x + a.x * b.z;
    }
    return m;
}

} // namespace

Matrix6x6 BondStressMatrix(const Trivex& r0, const Trivex& r1, const Trivex& r2)
{
    const Trivex rows[3] = {r0, r1, r2};
    return BondMatrix(rows, false);
}

Matrix6x6 BondStrainMatrix(const Trivex& r0, const Trivex& r1, const Trivex& r2)
{
    const Trivex rows[3] = {r0, r1, r2};
    return BondMatrix(rows, true);
}

// Strains turn with the strain matrix, and for orthonormal rows its transpose turns the new
// stresses back, so the compliance becomes B · S · Bᵀ. S must use the component order and
// engineering shears of BondMatrix.
Matrix6x6 RotateCompliance(const Matrix6x6& S, const Trivex& r1, const Trivex& r2, const Trivex& r3)
{
    const Trivex rows[3] = {r1, r2, r3};
    return CongruenceProduct(BondMatrix(rows, true), S);
}

Matrix6x6 CongruenceProduct(const Matrix6x6& B, const Matrix6x6& A)
{
    // Both products add onto a default-constructed Matrix6x6, so that type has to start out
    // zeroed.
    Matrix6x6 BA;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            for (int k = 0; k < 6; ++k)
                BA[6 * i + j] += B[6 * i + k] * A[6 * k + j];
    // Reading B as [6 * j + k] multiplies by its transpose without building one.
    Matrix6x6 result;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            for (int k = 0; k < 6; ++k)
                result[6 * i + j] += BA[6 * i + k] * B[6 * j + k];
    return result;
}

} // namespace ZTools
