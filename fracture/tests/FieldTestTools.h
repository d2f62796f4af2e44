#pragma once
#include "base/Rotations.h"
#include "fracture/fields/CrackTipFields.h"

#include <cmath>

namespace FieldTest {

using ZTools::FieldMatrix;
using ZTools::FieldStress;
using ZTools::Matrix6x6;
using ZTools::Trivex;

constexpr double kPi = 3.14159265358979323846;

/// Compliance of an isotropic material, engineering shears.
inline Matrix6x6 IsotropicCompliance(double E, double nu)
{
    Matrix6x6 S;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            S[6 * i + j] = i == j ? 1.0 / E : -nu / E;
    for (int i = 3; i < 6; ++i)
        S[6 * i + i] = 2.0 * (1.0 + nu) / E;
    return S;
}

/// Compliance of an orthotropic material in its own axes (shears xy, yz, xz).
inline Matrix6x6 OrthotropicCompliance(double E1, double E2, double E3, double nu12, double nu13, double nu23,
                                       double G12, double G23, double G13)
{
    Matrix6x6 S;
    S[0] = 1.0 / E1;
    S[7] = 1.0 / E2;
    S[14] = 1.0 / E3;
    S[1] = S[6] = -nu12 / E1;
    S[2] = S[12] = -nu13 / E1;
    S[8] = S[13] = -nu23 / E2;
    S[21] = 1.0 / G12;
    S[28] = 1.0 / G23;
    S[35] = 1.0 / G13;
    return S;
}

/// A fibre composite in its own axes.
inline Matrix6x6 Composite()
{
    return OrthotropicCompliance(150.0, 10.0, 12.0, 0.3, 0.28, 0.4, 5.0, 3.6, 4.4);
}

/// The compliance seen from a frame turned by the angle (radians) about one
/// axis (0 x, 1 y, 2 z) of the material.
inline Matrix6x6 Turned(const Matrix6x6& S, int axis, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    Trivex rows[3];
    const int a = (axis + 1) % 3;
    const int b = (axis + 2) % 3;
    rows[axis][axis] = 1.0;
    rows[a][a] = c;
    rows[a][b] = s;
    rows[b][a] = -s;
    rows[b][b] = c;
    return ZTools::RotateCompliance(S, rows[0], rows[1], rows[2]);
}

/// S · σ: engineering strains.
inline void Strain(const Matrix6x6& S, const FieldStress& stress, double (&strain)[6])
{
    for (int i = 0; i < 6; ++i) {
        strain[i] = 0.0;
        for (int j = 0; j < 6; ++j)
            strain[i] += S[6 * i + j] * stress[j];
    }
}

/// The stresses of the field at a Cartesian point of the x-y plane.
inline FieldStress StressAtPoint(const ZTools::CrackTipFields& fields, double x, double y, const Trivex& K)
{
    FieldStress stress;
    fields.StressAt(std::hypot(x, y), std::atan2(y, x), K, stress);
    return stress;
}

/// The displacement of the field with K at a Cartesian point.
inline Trivex DisplacementAtPoint(const ZTools::CrackTipFields& fields, double x, double y, const Trivex& K)
{
    FieldMatrix u;
    fields.DisplacementAt(std::hypot(x, y), std::atan2(y, x), u);
    Trivex d;
    for (int i = 0; i < 3; ++i)
        d[i] = u[3 * i] * K.x + u[3 * i + 1] * K.y + u[3 * i + 2] * K.z;
    return d;
}

/// Product of two 3×3 matrices.
inline FieldMatrix Multiply(const FieldMatrix& a, const FieldMatrix& b)
{
    FieldMatrix p = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                p[3 * i + j] += a[3 * i + k] * b[3 * k + j];
    return p;
}

} // namespace FieldTest
