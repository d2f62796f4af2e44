#pragma once
#include "base/FindRoot.h"
#include "base/List.h"
#include "base/Trivex.h"

namespace ZTools {

class CrackTipFields;

/// The toughness of a crack growing in direction d with plane normal m, from
/// the eight parameters Kc_12, Kc_13, Kc_21, Kc_23, Kc_31, Kc_32, l, n.
double DirectionalToughness(const Trivex& d, const Trivex& m, const double* parameters);

/// The maximum of a criterion over the open interval (−π/2, π/2): Function is
/// the negated criterion; a coarse scan of 26 samples brackets the best one,
/// Brent's minimiser refines it.
class FindMaxAngleBase : public FindMinimum {
public:
    /// The coarse scan; true (with the bracket set) when the best sample is
    /// interior. Equal values keep the earlier, smaller angle.
    bool Bracket();
    /// The refined angle, or 0 when the scan finds no interior maximum.
    double FindAngle();

    double lo = 0.0;
    double mid = 0.0;
    double hi = 0.0;
    double tolerance = 0.0;
};

/// What every criterion search reads: the fields of the material, the point's
/// frame and the directional toughness (used when isotropicToughness is false).
struct KinkSearchContext {
    const CrackTipFields* fields = nullptr;
    bool isotropicToughness = true;
    Trivex axisX{1.0, 0.0, 0.0};
    Trivex axisY{0.0, 1.0, 0.0};
    /// The eight toughness parameters (not owned).
    const double* toughness = nullptr;

    /// The value divided by the toughness of the direction θ when the
    /// toughness depends on direction; the value itself otherwise.
    double Scaled(double value, double theta) const;
};

/// Maximum tensile (hoop) stress: the signed k_I on the ray θ.
class FindMaxTensileAngle : public FindMaxAngleBase {
public:
    FindMaxTensileAngle(const Trivex& K, const KinkSearchContext& context) : K_(K), context_(context) {}
    double Function(double theta) override { return -Value(theta); }
    double Value(double theta) const;

private:
    Trivex K_;
    KinkSearchContext context_;
};

/// The searches on √(w k_I² + η_II² k_II² + η_III² k_III²) on the ray θ.
class FindMaxWeightedAngle : public FindMaxAngleBase {
public:
    double Function(double theta) override { return -Value(theta); }
    double Value(double theta) const;

protected:
    FindMaxWeightedAngle(const Trivex& K, double tensileWeight, double etaII, double etaIII,
                         const KinkSearchContext& context)
        : K_(K), tensileWeight_(tensileWeight), etaII2_(etaII * etaII), etaIII2_(etaIII * etaIII),
          context_(context)
    {
    }

private:
    Trivex K_;
    double tensileWeight_;
    double etaII2_;
    double etaIII2_;
    KinkSearchContext context_;
};

/// Maximum shear stress √(η_II² k_II² + η_III² k_III²).
class FindMaxShearAngle : public FindMaxWeightedAngle {
public:
    FindMaxShearAngle(const Trivex& K, double etaII, double etaIII, const KinkSearchContext& context)
        : FindMaxWeightedAngle(K, 0.0, etaII, etaIII, context)
    {
    }
};

/// Strain energy release rate √(k_I² + η_II² k_II² + η_III² k_III²).
class FindMaxSERRAngle : public FindMaxWeightedAngle {
public:
    FindMaxSERRAngle(const Trivex& K, double etaII, double etaIII, const KinkSearchContext& context)
        : FindMaxWeightedAngle(K, 1.0, etaII, etaIII, context)
    {
    }
};

/// The closure and friction constants of the mixed non-proportional loading criterion.
struct MnplConstants {
    double alpha = 0.0;   ///< closure constraint factor
    double sRatio = 0.0;  ///< maximum stress over flow stress
    double f2 = 0.0;      ///< closure factor applied to negative ratios
    double mu = 0.0;      ///< crack-face friction coefficient
};

/// Mixed non-proportional loading: the effective SIF range of a cycle between
/// two SIF states, turned to the ray θ, with crack closure and face friction.
class FindMaxMNPLAngle : public FindMaxAngleBase {
public:
    /// Modes of ValueAt.
    enum Mode : int { Tensile = 0, Shear = 1, Energy = 2 };

    FindMaxMNPLAngle(const Trivex& state1, const Trivex& state2, int mode, double etaII, double etaIII,
                     const MnplConstants& constants, const KinkSearchContext& context)
        : state1_(state1), state2_(state2), mode_(mode), etaII2_(etaII * etaII), etaIII2_(etaIII * etaIII),
          constants_(constants), context_(context)
    {
    }
    double Function(double theta) override;

    /// (ΔK_I, ΔK_II, ΔK_III) at θ and the mode I ratio R.
    Trivex EffectiveRange(double theta, double& R) const;
    /// Newman's crack-opening function U(R); 1 at R ≥ 1.
    double ClosureFactor(double R) const;
    /// The friction factor of the shear ranges from the mean P and the
    /// amplitude Q at θ.
    double FrictionFactor(const Trivex& P, const Trivex& Q, double R, double U) const;
    /// The criterion value of the mode at θ (without directional toughness) and R.
    double ValueAt(double theta, double& R) const;
    /// The value with directional toughness, as searched.
    double ScaledValueAt(double theta) const;

    /// Changes the mode (tensile, shear, energy) of the search.
    void SetMode(int mode) { mode_ = mode; }

private:
    Trivex state1_;
    Trivex state2_;
    int mode_;
    double etaII2_;
    double etaIII2_;
    MnplConstants constants_;
    KinkSearchContext context_;
};

/// The first-order SIFs of a small kink at θ from those of the straight crack.
Trivex KinkedTipK(const Trivex& K, double theta);

} // namespace ZTools
