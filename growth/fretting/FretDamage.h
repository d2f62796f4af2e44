#pragma once
#include "base/ColTensor.h"
#include "base/List.h"

namespace ZTools {

// Damage parameters of the fretting nucleation criteria and the life equation
// P = a·N^b + c·N^d that turns a parameter into cycles. Tensors are six
// components xx, yy, zz, xy, yz, zx in the local contact frame (x the slip
// direction, y the surface normal); strains carry engineering shear. The
// "max" tensors belong to the max load case, the "min" ones to the min load
// case (zero when there is none). Angles are radians. Every parameter that
// would be not a number is returned as 0.

/// Cycles standing for "no nucleation".
constexpr double kFretNoNucleation = 1e9;

/// Coefficients of the life equation P = a·N^b + c·N^d.
struct FretLifeCurve {
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    double d = 0.0;
};

/// The fretting-damage factor of the modified SWT criterion.
struct FretSlipFactor {
    double threshold = 0.0;   ///< τ·δ at which the factor vanishes (td_th)
    double scale = 0.0;       ///< td_C
    double m = 0.0;           ///< td_m
    double n = 0.0;           ///< td_n
};

/// P − (a·N^b + c·N^d).
double FretLifeResidual(double P, const FretLifeCurve& curve, double N);

/// N with P = a·N^b + c·N^d by Illinois false position on [lower, upper]:
/// `lower` when P lies above the curve at both ends, `upper` when below, 0
/// for a curve rising with N, else the estimate once the bracket is narrower
/// than `tolerance` relative to the sum of the bounds (at most `limit` steps).
double SolveCycles(double lower, double upper, double tolerance, int limit, const FretLifeCurve& curve, double P);

/// Cycles of a parameter with the standard bracket: 1e9 when P is not above 0
/// (or not a number), else SolveCycles (1, 1e9, 1e-6, 100).
double CyclesOfParameter(const FretLifeCurve& curve, double P);

/// Critical-shear-plane parameter: the plane (normal turned from x toward y
/// in steps of 5°) of the largest shear amplitude; there P = (|τ1| / G) ·
/// (1 − R)^m with R the signed ratio of min to max shear, 0 when R ≥ 1.
double GcritParameter(const ColTensor& maxStress, const ColTensor& minStress, double shearModulus, double m,
                      double& angle);
/// Smith-Watson-Topper parameter on the critical plane: the normal strain
/// amplitude times the larger maximum normal stress.
double SwtParameter(const ColTensor& maxStress, const ColTensor& minStress, const ColTensor& maxStrain,
                    const ColTensor& minStrain, double& angle);
/// The SWT parameter scaled by the fretting factor of contact shear τ and
/// slip δ; 0 (angle 0) when the factor is 0.
double ModifiedSwtParameter(const ColTensor& maxStress, const ColTensor& minStress, const ColTensor& maxStrain,
                            const ColTensor& minStrain, double shear, double slip, const FretSlipFactor& factor,
                            double& angle);
/// Ruiz parameter δ·τ·σxx of the max load case, δ·τ when σxx is not tensile.
double RuizParameter(const ColTensor& maxStress, double shear, double slip);
/// Effective equivalent stress 0.5 · Δσ^w · σmax^(1 − w) of the stress range
/// and the largest principal stress sum; 0 when σmax is negative.
double SeqParameter(const ColTensor& maxStress, const ColTensor& minStress, double w);
/// The area-corrected Seq parameters of one surface: (W / fs1)^(1/alpha) · s_i
/// with W = −Σ (s_i / s_max)^alpha · A_i (0 when no s_i is positive).
List<double> SeqAreaCorrection(const List<double>& values, const List<double>& areas, double alpha, double fs1);

} // namespace ZTools
