#pragma once
#include "base/List.h"
#include "base/Rotations.h"
#include "fracture/drivers/KinkAngleSearch.h"
#include "fracture/fields/CrackTipFields.h"
#include "records/KinkAngleComputer.h"

#include <memory>

namespace ZTools {

/// Criterion codes of MakeKinkAngleComputer.
enum KinkCriterion : int {
    PlanarKink = 0,
    MtsKink = 1,
    MssKink = 2,
    GenKink = 3,
    SerrKink = 4,
    UserKink = 5,
    MnplKink = 6,
};

/// A kink-angle computer that holds the crack-tip fields of its material and,
/// optionally, a direction-dependent toughness. The compliance is kept in the
/// model frame so that the fields can be rebuilt for every front frame.
class FieldKinkAngleComputer : public KinkAngleComputer {
public:
    /// Stores the axes; for a non-isotropic material rebuilds the fields from
    /// the compliance turned into the frame (x, y, x × y).
    void SetFrontFrame(const Trivex& x, const Trivex& y) override;

    bool HasIsotropicFields() const { return isotropicFields_; }
    bool HasIsotropicToughness() const { return isotropicToughness_; }
    const CrackTipFields& Fields() const { return *fields_; }

protected:
    /// What a search of this computer reads.
    KinkSearchContext SearchContext() const;

    double etaII_ = 1.0;
    double etaIII_ = 1.0;

private:
    friend std::unique_ptr<KinkAngleComputer> MakeKinkAngleComputer(int code, double etaII, double etaIII,
                                                                     const Matrix6x6& compliance, const Trivex& a,
                                                                     const Trivex& b, bool isotropicToughness,
                                                                     const List<double>& toughness);

    bool isotropicFields_ = true;
    bool isotropicToughness_ = true;
    Trivex axisX_{1.0, 0.0, 0.0};
    Trivex axisY_{0.0, 1.0, 0.0};
    List<double> toughness_;
    std::unique_ptr<CrackTipFields> fields_;
    Matrix6x6 compliance_;
};

/// No kink: the crack grows in its plane.
class PlanarKinkAngleComputer : public FieldKinkAngleComputer {
public:
    double Compute(const Trivex& K) const override;
};

/// Maximum tensile stress: the closed form for isotropic fields and toughness,
/// otherwise a search for the largest hoop stress.
class MtsKinkAngleComputer : public FieldKinkAngleComputer {
public:
    double Compute(const Trivex& K) const override;
};

/// Maximum shear stress.
class MssKinkAngleComputer : public FieldKinkAngleComputer {
public:
    double Compute(const Trivex& K) const override;
};

/// Generalised stress: the tensile or the shear angle, whichever criterion
/// value is larger (the shear angle on a tie).
class GenKinkAngleComputer : public FieldKinkAngleComputer {
public:
    double Compute(const Trivex& K) const override;
};

/// Maximum strain energy release rate.
class SerrKinkAngleComputer : public FieldKinkAngleComputer {
public:
    double Compute(const Trivex& K) const override;
};

/// The angle of the user's Python hook "on_kink_angle" for the point named by Update.
class UserKinkAngleComputer : public FieldKinkAngleComputer {
public:
    /// Throws GrowthModel::UserModelError when the hook cannot deliver an angle
    /// (no user file, a file loaded without the hook's flag word, no hook, a
    /// failing hook, or no point named yet); a hook
    /// raising the critical-K signal gives 0 with a warning.
    double Compute(const Trivex& K) const override;
    void Update(const CrackGrowthData* growth, int step, int front, int point) override;

private:
    const CrackGrowthData* growth_ = nullptr;
    int step_ = 0;
    int front_ = 0;
    int point_ = 0;
};

/// Mixed non-proportional loading: the angle of the largest effective SIF
/// range of a cycle between two SIF states. The caller sets the states and the
/// constants before Compute; K is not used.
class MNPLKinkAngleComputer : public FieldKinkAngleComputer {
public:
    double Compute(const Trivex& K) const override;
    /// The effective SIF range at θ (the larger of the tensile and shear ranges
    /// with twoCriteria, else the energy-type range) and the mode I ratio R;
    /// the directional toughness is left out.
    double EvaluateAt(double theta, double& R) const;

    /// True: the larger of the tensile and the shear criterion; false: the energy-type one.
    bool twoCriteria = true;
    Trivex state1;
    Trivex state2;
    MnplConstants constants;

private:
    FindMaxMNPLAngle MakeSearch(int mode, const KinkSearchContext& context) const;
};

/// A computer of the criterion code (0 planar … 6 MNPL) for a material of
/// compliance S (model frame): the fields follow from S turned into the frame
/// (a, b, a × b). Null, with a warning, for an unknown code or a directional
/// toughness of fewer than eight parameters.
std::unique_ptr<KinkAngleComputer> MakeKinkAngleComputer(int code, double etaII, double etaIII,
                                                         const Matrix6x6& compliance, const Trivex& a,
                                                         const Trivex& b, bool isotropicToughness,
                                                         const List<double>& toughness);

/// The maximum-tensile-stress angle of an isotropic material: θ with cos θ =
/// (3K_II² + √(K_I⁴ + 8K_I²K_II²)) / (K_I² + 9K_II²), negative for K_II > 0;
/// 0 without K_I and K_II.
double MtsClosedFormAngle(const Trivex& K);

} // namespace ZTools
