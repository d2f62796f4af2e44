/*
 * Declares a family of crack growth laws behind the common GrowthBaseModel interface, so that code
 * can hold an equation without knowing which one it has. The classes add no data members and their
 * methods are const: the coefficients arrive with each call as a positional list, next to the
 * stress ratio and a context. Rate gives the growth rate at one K, while the threshold and
 * toughness methods hand back a K and its rate through references. CompleteParams edits a list in
 * place; the body readers run it on a parameter set before they store that set. The other
 * overrides appear where a law departs from the base behaviour.
 */
#pragma once
#include "base/List.h"
#include "records/CrackGrowthRate.h"

#include <memory>

namespace ZTools {

// The fifteen growth equations of the catalogue, one class per equation code.
// Every value is in the equation's own units word.

/// Paris: da/dN = C·dK^n.
class ParisBaseModel : public GrowthBaseModel {
public:
    // Gives the caller sole ownership of a separate object through the base type. A class derived
    // from this one would need its own override, because this one cannot know the further derived
    // type.
    std::unique_ptr<GrowthBaseModel> Clone() const override;
    // The codes in this header run from 0 to 14 and each is used once. A new class needs an unused
    // number, or the two could not be told apart by their code.
    int Kind() const override { return 0; }
    // K and rate are results, not inputs: the caller supplies two variables and reads the point
    // from them after the call. The ToughnessPoint methods follow the same convention.
    void ThresholdPoint(double R, const List<double>& params, const RateContext* context, double& K,
                        double& rate) const override;
    void ToughnessPoint(double R, const List<double>& params, const RateContext* context, double& K,
                        double& rate) const override;
    // With C = 1e-10, n = 3 and dK = 10 the law gives 1e-10 · 1000 = 1e-7, in the equation's own
    // units. The caller's units come as a pointer here, whereas InterpolateTemp of the NASGRO
    // classes takes them by reference and so has no null case.
    double Rate(double K, double R, const List<double>& params, const Units* callerUnits,
                const RateContext* context) const override;
    // Works on the caller's list directly. The body readers pass the temperature and R of the set,
    // or temperature 0 for a body without temperature groups. The writers emit one value per
    // parameter name, so values appended beyond the named ones would not reach a written body.
    void CompleteParams(double temperature, double R, List<double>& params) const override;
    // Builds a new list from two neighbouring sets, both const, so the stored sets remain as they
    // were and can serve later queries with another weight w.
    List<double> InterpolateParams(double R, double w, bool clamped, const List<double>& lower,
                                   const List<double>& upper) const override;
    // Returns a changed copy. Since the given list stays unshifted, a shift for another R must
    // start again from the stored list and not from an earlier result, or the shifts would add up.
    List<double> RShiftParams(double U, double R, const List<double>& params) const override;
};

/// Bilinear Paris: two power laws meeting at a transition range.
class BiParisBaseModel : public GrowthBaseModel {
public:
    std::unique_ptr<GrowthBaseModel> Clone() const override;
    int Kind() const override { return 1; }
    void ThresholdPoint(double R, const List<double>& params, const RateContext* context, double& K,
                        double& rate) const override;
    void ToughnessPoint(double R, const List<double>& params, const RateContext* context, double& K,
                        double& rate) const override;
    // The two power laws give the same rate at the transition. With C1 = 1e-10, n1 = 4, C2 = 1e-8,
    // n2 = 2 and both weights 1, x² = C2 / C1 = 100, so x = 10 and either side gives 1e-6. Equal
    // exponents would leave no single crossing.
    double Rate(double K, double R, const List<double>& params, const Units* callerUnits,
                const RateContext* context) const override;
    // The set's own R and temperature come in with the list, so the completed values may depend on
    // them. After a change to either, complete the list again before using it.
    void CompleteParams(double temperature, double R, List<double>& params) const override;
    List<double> InterpolateParams(double R, double w, bool clamped, const List<double>& lower,
                                   const List<double>& upper) const override;
    List<double> RShiftParams(double U, double R, const List<double>& params) const override;
};

/// Sigmoidal: a product of a power and two logarithmic factors.
class SigmoidalBaseModel : public GrowthBaseModel {
public:
    std::unique_ptr<GrowthBaseModel> Clone() const override;
    int Kind() const override { return 2; }
    void ThresholdPoint(double R, const List<double>& params, const RateContext* context, double& K,
                        double& rate) const override;
    void ToughnessPoint(double R, const List<double>& params, const RateContext* context, double& K,
                        double& rate) const override;
    // A logarithm is zero where its argument is 1 and changes sign there, so the product describes
    // a growth rate only between the ends that its logarithmic factors set.
    double Rate(double K, double R, const List<double>& params, const Units* callerUnits,
                const RateContext* context) const override;
    // Unlike the two Paris classes, this one has no CompleteParams of its own; the base behaviour
    // applies when a body is read.
    List<double> InterpolateParams(double R, double w, bool clamped, const List<double>& lower,
                                   const List<double>& upper) const override;
    List<double> RShiftParams(double U, double R, const List<double>& params) const override;
};

/// Hyperbolic sine law in log-log coordinates.
class SinhBaseModel : public GrowthBaseModel {
public:
    std::unique_ptr<GrowthBaseModel> Clone() const override;
    int Kind() const override { return 3; }
    void ThresholdPoint(double R, const List<double>& params, const RateContext* context, double& K,
                        double& rate) const override;
    void ToughnessPoint(double R, const List<double>& params, const RateContext* context, double& K,
                        double& rate) const override;
    // In log-log coordinates the law yields the logarithm of the rate from the logarithm of K. K
    // therefore has to be positive, and the rate, being an antilogarithm, is positive too.
    double Rate(double K, double R, const List<double>& params, const Units* callerUnits,
                const RateContext* context) const override;
    List<double> InterpolateParams(double R, double w, bool clamped, const List<double>& lower,
                                   const List<double>& upper) const override;
    List<double> RShiftParams(double U, double R, const List<double>& params) const override;
};

/// Crystallographic accelerated Paris: the larger of the Paris rate and the slip-plane rates.
class SxAccParisBaseModel : public GrowthBaseModel {
public:
    std::unique_ptr<GrowthBaseModel> Clone() const override;
    int Kind() const override { return 4; }
    void ThresholdPoint(double R, const List<double>& params, const RateContext* context, double& K,
                        double& rate) const override;
    void ToughnessPoint(double R, const List<double>& params, const RateContext* context, double& K,
                        double& rate) const override;
    // This signature has no slip-plane argument; RateEx is the variant that receives the planes.
    double Rate(double K, double R, const List<double>& params, const Units* callerUnits,
                const RateContext* context) const override;
    // The one class in this header that answers true. The flag goes with the three Ex methods
    // below, which take the planes as an extra argument.
    bool UsesSlipPlanes() const override { return true; }
    void CompleteParams(double temperature, double R, List<double>& params) const override;
    List<double> InterpolateParams(double R, double w, bool clamped, const List<double>& lower,
                                   const List<double>& upper) const override;
    List<double> RShiftParams(double U, double R, const List<double>& params) const override;
    // The planes are passed as a const pointer for the length of the call, and the point comes
    // back through K and rate as in ThresholdPoint.
    void ThresholdPointEx(double R, const SlipPlaneData* planes, const List<double>& params,
                          const RateContext* context, double& K, double& rate) const override;
    void ToughnessPointEx(double R, const SlipPlaneData* planes, const List<double>& params,
                          const RateContext* context, double& K, double& rate) const override;
    // Taking the larger rate means that the planes can raise the result but not lower it below the
    // Paris rate: 2e-8 from Paris with 1e-8 and 5e-8 from two planes gives 5e-8.
    double RateEx(double K, double R, const SlipPlaneData* planes, const List<double>& params,
                  const Units* callerUnits, const RateContext* context) const override;
};

/// NASGRO version 3, evaluated through a Nasgro3 record built per query.
class NasgroV3BaseModel : public GrowthBaseModel {
public:
    std::unique_ptr<GrowthBaseModel> Clone() const override;
    int Kind() const override { return 5; }
    void ThresholdPoint(double R, const List<double>& params, const RateContext* context, double& K,
                        double& rate) const override;
    void ToughnessPoint(double R, const List<double>& params, const RateContext* context, double& K,
                        double& rate) const override;
    // As the record is built per query, no coefficients carry over from one call to the next, and
    // a changed list takes effect at once. The price is the construction on each call.
    double Rate(double K, double R, const List<double>& params, const Units* callerUnits,
                const RateContext* context) const override;
    // NASGRO needs R itself, because the peak follows from the range as Kmax = dK / (1 - R): a
    // range of 20 at R = 0.5 has a peak of 40.
    bool UsesStressRatio() const override { return true; }
    bool IsNasgro() const override { return true; }
    // Takes both temperature neighbours' lists with the query and returns a finished RateResult,
    // where InterpolateParams of other classes returns a list still to be evaluated. The two
    // NASGRO classes override this one and leave InterpolateParams to the base.
    RateResult InterpolateTemp(double dK, double R, const Units& callerUnits, double w, const List<double>& lower,
                               const List<double>& upper) const override;
};

/// NASGRO version 4, evaluated through a Nasgro4 record built per query.
class NasgroV4BaseModel : public GrowthBaseModel {
public:
    std::unique_ptr<GrowthBaseModel> Clone() const override;
    int Kind() const override { return 6; }
    void ThresholdPoint(double R, const List<double>& params, const RateContext* context, double& K,
                        double& rate) const override;
    void ToughnessPoint(double R, const List<double>& params, const RateContext* context, double& K,
                        double& rate) const override;
    double Rate(double K, double R, const List<double>& params, const Units* callerUnits,
                const RateContext* context) const override;
    bool UsesStressRatio() const override { return true; }
    // Both versions answer true, so this flag alone does not say which parameter layout a list
    // has; Kind does, with 5 for version 3 and 6 for version 4.
    bool IsNasgro() const override { return true; }
    RateResult InterpolateTemp(double dK, double R, const Units& callerUnits, double w, const List<double>& lower,
                               const List<double>& upper) const override;
};

/// Power law in time: da/dt = A·K^m.
class PowerLawBaseModel : public GrowthBaseModel {
public:
    std::unique_ptr<GrowthBaseModel> Clone() const override;
    int Kind() const override { return 7; }
    void ThresholdPoint(double R, const List<double>& params, const RateContext* context, double& K,
                        double& rate) const override;
    void ToughnessPoint(double R, const List<double>& params, const RateContext* context, double& K,
                        double& rate) const override;
    // The result is growth per time, not per cycle, so it must not be added to a da/dN value
    // without a cycle duration. With A = 1e-12, m = 2 and K = 30 it is 9e-10.
    double Rate(double K, double R, const List<double>& params, const Units* callerUnits,
                const RateContext* context) const override;
    void CompleteParams(double temperature, double R, List<double>& params) const override;
    // The law has no stress-ratio term, and the class accordingly overrides interpolation but not
    // RShiftParams.
    List<double> InterpolateParams(double R, double w, bool clamped, const List<double>& lower,
                                   const List<double>& upper) const override;
};

/// Terachi stress-corrosion law: da/dt with yield stress and Arrhenius temperature term.
class TerachiBaseModel : public GrowthBaseModel {
public:
    std::unique_ptr<GrowthBaseModel> Clone() const override;
    int Kind() const override { return 8; }
    void ThresholdPoint(double R, const List<double>& params, const RateContext* context, double& K,
                        double& rate) const override;
    void ToughnessPoint(double R, const List<double>& params, const RateContext* context, double& K,
                        double& rate) const override;
    // Neither temperature nor yield stress is an argument, so both have to arrive through params
    // or context. An Arrhenius term divides by the absolute temperature, which must therefore be
    // above zero.
    double Rate(double K, double R, const List<double>& params, const Units* callerUnits,
                const RateContext* context) const override;
    bool UsesTemperature() const override { return true; }
    bool UsesYieldStress() const override { return true; }
    // Separate from UsesYieldStress above; in this header the Terachi class alone answers true to
    // either.
    bool HasYieldStressParam() const override { return true; }
};

/// Rate table: the rates come from the model's tables; the equation gives the toughness.
class TableBaseModel : public GrowthBaseModel {
public:
    std::unique_ptr<GrowthBaseModel> Clone() const override;
    int Kind() const override { return 9; }
    void ThresholdPoint(double R, const List<double>& params, const RateContext* context, double& K,
                        double& rate) const override;
    // The toughness depends on the parameter list, which is why a table body still carries named
    // values ahead of its pairs.
    void ToughnessPoint(double R, const List<double>& params, const RateContext* context, double& K,
                        double& rate) const override;
    double Rate(double K, double R, const List<double>& params, const Units* callerUnits,
                const RateContext* context) const override;
    // The counterpart of RShiftParams for a law whose rates sit in pairs: the whole table is
    // shifted into a new list and the stored one is left alone.
    List<UPair<double>> RShiftTable(double U, double R, const List<UPair<double>>& table) const override;
};

/// Weighted temperature K-rate law (bilinear with a stress-ratio factor).
class WTKRBaseModel : public GrowthBaseModel {
public:
    std::unique_ptr<GrowthBaseModel> Clone() const override;
    int Kind() const override { return 10; }
    void ThresholdPoint(double R, const List<double>& params, const RateContext* context, double& K,
                        double& rate) const override;
    void ToughnessPoint(double R, const List<double>& params, const RateContext* context, double& K,
                        double& rate) const override;
    double Rate(double K, double R, const List<double>& params, const Units* callerUnits,
                const RateContext* context) const override;
    // The stress-ratio factor makes the rate depend on R at equal K, so a result for one R cannot
    // be reused for another.
    bool UsesStressRatio() const override { return true; }
};

/// Modified Hartman-Schijve law.
class ModHartmanSchijveBaseModel : public GrowthBaseModel {
public:
    std::unique_ptr<GrowthBaseModel> Clone() const override;
    int Kind() const override { return 11; }
    void ThresholdPoint(double R, const List<double>& params, const RateContext* context, double& K,
                        double& rate) const override;
    void ToughnessPoint(double R, const List<double>& params, const RateContext* context, double& K,
                        double& rate) const override;
    double Rate(double K, double R, const List<double>& params, const Units* callerUnits,
                const RateContext* context) const override;
    bool UsesStressRatio() const override { return true; }
};

/// COMET law in time with a blended low-temperature branch.
class CometBaseModel : public GrowthBaseModel {
public:
    std::unique_ptr<GrowthBaseModel> Clone() const override;
    int Kind() const override { return 12; }
    void ThresholdPoint(double R, const List<double>& params, const RateContext* context, double& K,
                        double& rate) const override;
    void ToughnessPoint(double R, const List<double>& params, const RateContext* context, double& K,
                        double& rate) const override;
    double Rate(double K, double R, const List<double>& params, const Units* callerUnits,
                const RateContext* context) const override;
    bool UsesTemperature() const override { return true; }
    // A body without temperature groups reaches this with temperature 0, the value its reader
    // passes for the single set.
    void CompleteParams(double temperature, double R, List<double>& params) const override;
    List<double> InterpolateParams(double R, double w, bool clamped, const List<double>& lower,
                                   const List<double>& upper) const override;
};

/// User-defined da/dN through the Python hook "on_cycles_growth_rate".
class UserBaseModel : public GrowthBaseModel {
public:
    std::unique_ptr<GrowthBaseModel> Clone() const override;
    int Kind() const override { return 13; }
    void ThresholdPoint(double R, const List<double>& params, const RateContext* context, double& K,
                        double& rate) const override;
    void ToughnessPoint(double R, const List<double>& params, const RateContext* context, double& K,
                        double& rate) const override;
    // The hook must be in place before the first query. GrowthUserModel loads its file while
    // reading the FILE line, and loads nothing when that line names no file.
    double Rate(double K, double R, const List<double>& params, const Units* callerUnits,
                const RateContext* context) const override;
};

/// User-defined da/dt through the Python hook "on_time_growth_rate".
class UserTimeBaseModel : public GrowthBaseModel {
public:
    std::unique_ptr<GrowthBaseModel> Clone() const override;
    int Kind() const override { return 14; }
    void ThresholdPoint(double R, const List<double>& params, const RateContext* context, double& K,
                        double& rate) const override;
    void ToughnessPoint(double R, const List<double>& params, const RateContext* context, double& K,
                        double& rate) const override;
    // Uses a hook of its own, so one Python file can define both the cycle and the time law.
    double Rate(double K, double R, const List<double>& params, const Units* callerUnits,
                const RateContext* context) const override;
};

/// The transition range x* of the bilinear law with stress-ratio weights:
/// C1·(w1·x)^n1 = C2·(w2·x)^n2 by Newton's method from `start`, at most 50
/// steps; the last iterate whether or not it converged.
double SolveBilinearTransition(double C1, double n1, double C2, double n2, double w1, double w2, double start);

} // namespace ZTools
