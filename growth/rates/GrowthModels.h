#pragma once
#include "base/FileIterator.h"
#include "base/List.h"
#include "base/String.h"
#include "records/CrackGrowthRate.h"

#include <memory>
#include <ostream>

namespace ZTools {

// The thirteen classes of editable growth models. The name says the form
// (Param: equation parameters, Table: rate tables), the stress-ratio treatment
// (None, Param: a ratio model shifts the data, Table: sets at listed R values)
// and the temperature treatment (NoTemp: one set, Temp: sets combined by the
// temperature code). A Temp class with one temperature set behaves as its NoTemp
// base. Evaluations check that the sets their class uses exist and raise
// GrowthModel::GrowthModelError when they do not.

/// Equation parameters, no stress-ratio data, one temperature set.
class GrowthParamNoneNoTemp : public GrowthModelData {
public:
    void PlotRange(const Units& callerUnits, const RateContext* context, double R, UPair<double>& lower,
                   UPair<double>& upper) const override;
    void PlotCurve(const Units& callerUnits, const RateContext* context, double R, const UPair<double>& lower,
                   const UPair<double>& upper, List<UPair<double>>& curve) const override;
    std::unique_ptr<GrowthModelData> Clone() const override;
    RateResult RateEx(double dK, double R, const SlipPlaneData* planes, const Units& callerUnits,
                      const RateContext* context) const override;
    RateResult Rate(double dK, double R, const Units& callerUnits, const RateContext* context) const override;
    double Threshold(double R, const Units& callerUnits, const RateContext* context) const override;
    double Toughness(double R, const Units& callerUnits, const RateContext* context) const override;
    const List<double>* SingleParams() const override;
    void ReadBody(FileIterator& in) override;
    void WriteBody(std::ostream& out, const String& indent) const override;
    void ReadBodyLines(int& index, const List<String>& lines) override;
    void WriteBodyLines(List<String>& lines) const override;

protected:
    /// Whether the body lists temperature sets (the Temp classes).
    virtual bool ByTemperature() const { return false; }
    /// The corners of the curve of one parameter set at R (caller's units), rates
    /// rounded to decades.
    void ParamRange(const List<double>& params, double R, const Units& callerUnits, const RateContext* context,
                    UPair<double>& lower, UPair<double>& upper) const;
    /// The curve of one parameter set; the equation's rate takes equationR.
    void ParamCurve(const List<double>& params, double R, double equationR, const Units& callerUnits,
                    const RateContext* context, const UPair<double>& lower, const UPair<double>& upper,
                    List<UPair<double>>& curve) const;
    /// The rate of temperature set i evaluated as this class evaluates its one set.
    virtual RateResult RateInSet(int i, double dK, double R, const Units& callerUnits,
                                 const RateContext* context) const;
    /// The threshold (or toughness) of temperature set i, caller's units.
    virtual double LimitInSet(int i, bool toughness, double R, const Units& callerUnits,
                              const RateContext* context) const;
    /// The threshold or toughness point K of a parameter set, caller's units.
    double PointK(const List<double>& params, bool toughness, double R, const Units& callerUnits,
                  const RateContext* context) const;
    /// The temperature bracket of the query.
    Bracket TemperatureBracket(const Units& callerUnits, const RateContext* context) const;
};

/// Equation parameters by temperature.
class GrowthParamNoneTemp : public GrowthParamNoneNoTemp {
public:
    void PlotRange(const Units& callerUnits, const RateContext* context, double R, UPair<double>& lower,
                   UPair<double>& upper) const override;
    void PlotCurve(const Units& callerUnits, const RateContext* context, double R, const UPair<double>& lower,
                   const UPair<double>& upper, List<UPair<double>>& curve) const override;
    std::unique_ptr<GrowthModelData> Clone() const override;
    RateResult RateEx(double dK, double R, const SlipPlaneData* planes, const Units& callerUnits,
                      const RateContext* context) const override;
    RateResult Rate(double dK, double R, const Units& callerUnits, const RateContext* context) const override;
    double Threshold(double R, const Units& callerUnits, const RateContext* context) const override;
    double Toughness(double R, const Units& callerUnits, const RateContext* context) const override;

protected:
    bool ByTemperature() const override { return true; }

private:
    RateResult Interpolated(double dK, double R, const Units& callerUnits, const RateContext* context,
                            bool withPlanes, const SlipPlaneData* planes) const;
};

/// Equation parameters shifted by a stress-ratio model, one temperature set.
class GrowthParamParamNoTemp : public GrowthParamNoneNoTemp {
public:
    void PlotRange(const Units& callerUnits, const RateContext* context, double R, UPair<double>& lower,
                   UPair<double>& upper) const override;
    void PlotCurve(const Units& callerUnits, const RateContext* context, double R, const UPair<double>& lower,
                   const UPair<double>& upper, List<UPair<double>>& curve) const override;
    std::unique_ptr<GrowthModelData> Clone() const override;
    int RatioForm() const override { return 1; }

protected:
    RateResult RateInSet(int i, double dK, double R, const Units& callerUnits,
                         const RateContext* context) const override;
    double LimitInSet(int i, bool toughness, double R, const Units& callerUnits,
                      const RateContext* context) const override;
    /// The parameters of set (i, 0) shifted by the ratio model at R.
    List<double> Shifted(int i, double R) const;
};

/// Shifted equation parameters by temperature.
class GrowthParamParamTemp : public GrowthParamParamNoTemp {
public:
    void PlotRange(const Units& callerUnits, const RateContext* context, double R, UPair<double>& lower,
                   UPair<double>& upper) const override;
    void PlotCurve(const Units& callerUnits, const RateContext* context, double R, const UPair<double>& lower,
                   const UPair<double>& upper, List<UPair<double>>& curve) const override;
    std::unique_ptr<GrowthModelData> Clone() const override;
    RateResult Rate(double dK, double R, const Units& callerUnits, const RateContext* context) const override;
    double Threshold(double R, const Units& callerUnits, const RateContext* context) const override;
    double Toughness(double R, const Units& callerUnits, const RateContext* context) const override;

protected:
    bool ByTemperature() const override { return true; }
};

/// Equation parameters at listed stress ratios, one temperature set.
class GrowthParamTableNoTemp : public GrowthParamNoneNoTemp {
public:
    void PlotRange(const Units& callerUnits, const RateContext* context, double R, UPair<double>& lower,
                   UPair<double>& upper) const override;
    void PlotCurve(const Units& callerUnits, const RateContext* context, double R, const UPair<double>& lower,
                   const UPair<double>& upper, List<UPair<double>>& curve) const override;
    std::unique_ptr<GrowthModelData> Clone() const override;
    int RatioCode() const override { return 3; }
    int RatioForm() const override { return 2; }

protected:
    RateResult RateInSet(int i, double dK, double R, const Units& callerUnits,
                         const RateContext* context) const override;
    double LimitInSet(int i, bool toughness, double R, const Units& callerUnits,
                      const RateContext* context) const override;
    /// The parameters of temperature set i interpolated between its stress-ratio sets.
    List<double> RInterpolated(int i, double R) const;
};

/// Equation parameters at listed stress ratios, by temperature.
class GrowthParamTableTemp : public GrowthParamTableNoTemp {
public:
    void PlotRange(const Units& callerUnits, const RateContext* context, double R, UPair<double>& lower,
                   UPair<double>& upper) const override;
    void PlotCurve(const Units& callerUnits, const RateContext* context, double R, const UPair<double>& lower,
                   const UPair<double>& upper, List<UPair<double>>& curve) const override;
    std::unique_ptr<GrowthModelData> Clone() const override;
    RateResult Rate(double dK, double R, const Units& callerUnits, const RateContext* context) const override;
    double Threshold(double R, const Units& callerUnits, const RateContext* context) const override;
    double Toughness(double R, const Units& callerUnits, const RateContext* context) const override;

protected:
    bool ByTemperature() const override { return true; }

private:
    List<double> Interpolated(double R, const Units& callerUnits, const RateContext* context) const;
};

/// A rate table with the table equation's "Kc", one temperature set.
class GrowthTableNoneNoTemp : public GrowthModelData {
public:
    void PlotRange(const Units& callerUnits, const RateContext* context, double R, UPair<double>& lower,
                   UPair<double>& upper) const override;
    void PlotCurve(const Units& callerUnits, const RateContext* context, double R, const UPair<double>& lower,
                   const UPair<double>& upper, List<UPair<double>>& curve) const override;
    std::unique_ptr<GrowthModelData> Clone() const override;
    RateResult Rate(double dK, double R, const Units& callerUnits, const RateContext* context) const override;
    double Threshold(double R, const Units& callerUnits, const RateContext* context) const override;
    double Toughness(double R, const Units& callerUnits, const RateContext* context) const override;
    int ModelForm() const override { return 2; }
    void ReadBody(FileIterator& in) override;
    void WriteBody(std::ostream& out, const String& indent) const override;
    void ReadBodyLines(int& index, const List<String>& lines) override;
    void WriteBodyLines(List<String>& lines) const override;

protected:
    /// Whether the body lists temperature sets (the Temp classes).
    virtual bool ByTemperature() const { return false; }
    /// The plot range (unrounded when `round` is false) and curve of temperature
    /// set i as this class draws its one set.
    virtual void RangeInSet(int i, double R, const Units& callerUnits, const RateContext* context, bool round,
                            UPair<double>& lower, UPair<double>& upper) const;
    virtual void CurveInSet(int i, double R, const Units& callerUnits, const RateContext* context,
                            const UPair<double>& lower, const UPair<double>& upper,
                            List<UPair<double>>& curve) const;
    /// Range and curve of one rate table with its toughness parameters.
    void TableRange(const List<double>& params, const List<UPair<double>>& table, double R,
                    const Units& callerUnits, const RateContext* context, UPair<double>& lower,
                    UPair<double>& upper) const;
    void TableCurve(const List<double>& params, const List<UPair<double>>& table, double R,
                    const Units& callerUnits, const RateContext* context, const UPair<double>& lower,
                    const UPair<double>& upper, List<UPair<double>>& curve) const;
    virtual RateResult RateInSet(int i, double dK, double R, const Units& callerUnits,
                                 const RateContext* context) const;
    virtual double LimitInSet(int i, bool toughness, double R, const Units& callerUnits,
                              const RateContext* context) const;
    /// The toughness K of a parameter set, caller's units.
    double ToughnessK(const List<double>& params, double R, const Units& callerUnits,
                      const RateContext* context) const;
    Bracket TemperatureBracket(const Units& callerUnits, const RateContext* context) const;
    /// Rate blended between temperature sets lo and hi (or set 0 alone).
    RateResult BlendedRate(double dK, double R, const Units& callerUnits, const RateContext* context) const;
    /// Plot range and curve combined linearly between temperature sets.
    void BlendedRange(const Units& callerUnits, const RateContext* context, double R, UPair<double>& lower,
                      UPair<double>& upper) const;
    void BlendedCurve(const Units& callerUnits, const RateContext* context, double R, const UPair<double>& lower,
                      const UPair<double>& upper, List<UPair<double>>& curve) const;
    /// Threshold or toughness combined linearly between temperature sets.
    double BlendedLimit(bool toughness, double R, const Units& callerUnits, const RateContext* context) const;
};

/// The temperature-dependent form of a table class: the rates of the two
/// temperature sets around the query blended, their limits combined linearly.
template <class NoTemp>
class TableTemperatureSets : public NoTemp {
public:
    RateResult Rate(double dK, double R, const Units& callerUnits, const RateContext* context) const override
    {
        return this->BlendedRate(dK, R, callerUnits, context);
    }
    double Threshold(double R, const Units& callerUnits, const RateContext* context) const override
    {
        return this->BlendedLimit(false, R, callerUnits, context);
    }
    double Toughness(double R, const Units& callerUnits, const RateContext* context) const override
    {
        return this->BlendedLimit(true, R, callerUnits, context);
    }
    void PlotRange(const Units& callerUnits, const RateContext* context, double R, UPair<double>& lower,
                   UPair<double>& upper) const override
    {
        this->BlendedRange(callerUnits, context, R, lower, upper);
    }
    void PlotCurve(const Units& callerUnits, const RateContext* context, double R, const UPair<double>& lower,
                   const UPair<double>& upper, List<UPair<double>>& curve) const override
    {
        this->BlendedCurve(callerUnits, context, R, lower, upper, curve);
    }

protected:
    bool ByTemperature() const override { return true; }
};

/// Rate tables by temperature.
class GrowthTableNoneTemp : public TableTemperatureSets<GrowthTableNoneNoTemp> {
public:
    std::unique_ptr<GrowthModelData> Clone() const override;
};

/// A rate table shifted by a stress-ratio model, one temperature set.
class GrowthTableParamNoTemp : public GrowthTableNoneNoTemp {
public:
    void PlotRange(const Units& callerUnits, const RateContext* context, double R, UPair<double>& lower,
                   UPair<double>& upper) const override;
    void PlotCurve(const Units& callerUnits, const RateContext* context, double R, const UPair<double>& lower,
                   const UPair<double>& upper, List<UPair<double>>& curve) const override;
    std::unique_ptr<GrowthModelData> Clone() const override;
    int RatioForm() const override { return 1; }

protected:
    void RangeInSet(int i, double R, const Units& callerUnits, const RateContext* context, bool round,
                    UPair<double>& lower, UPair<double>& upper) const override;
    void CurveInSet(int i, double R, const Units& callerUnits, const RateContext* context,
                    const UPair<double>& lower, const UPair<double>& upper,
                    List<UPair<double>>& curve) const override;
    RateResult RateInSet(int i, double dK, double R, const Units& callerUnits,
                         const RateContext* context) const override;
    double LimitInSet(int i, bool toughness, double R, const Units& callerUnits,
                      const RateContext* context) const override;
};

/// Shifted rate tables by temperature.
class GrowthTableParamTemp : public TableTemperatureSets<GrowthTableParamNoTemp> {
public:
    std::unique_ptr<GrowthModelData> Clone() const override;
};

/// Rate tables at listed stress ratios, one temperature set.
class GrowthTableTableNoTemp : public GrowthTableNoneNoTemp {
public:
    void PlotRange(const Units& callerUnits, const RateContext* context, double R, UPair<double>& lower,
                   UPair<double>& upper) const override;
    void PlotCurve(const Units& callerUnits, const RateContext* context, double R, const UPair<double>& lower,
                   const UPair<double>& upper, List<UPair<double>>& curve) const override;
    std::unique_ptr<GrowthModelData> Clone() const override;
    int RatioCode() const override { return 3; }
    int RatioForm() const override { return 2; }

protected:
    void RangeInSet(int i, double R, const Units& callerUnits, const RateContext* context, bool round,
                    UPair<double>& lower, UPair<double>& upper) const override;
    void CurveInSet(int i, double R, const Units& callerUnits, const RateContext* context,
                    const UPair<double>& lower, const UPair<double>& upper,
                    List<UPair<double>>& curve) const override;
    RateResult RateInSet(int i, double dK, double R, const Units& callerUnits,
                         const RateContext* context) const override;
    double LimitInSet(int i, bool toughness, double R, const Units& callerUnits,
                      const RateContext* context) const override;
};

/// Rate tables at listed stress ratios, by temperature.
class GrowthTableTableTemp : public TableTemperatureSets<GrowthTableTableNoTemp> {
public:
    std::unique_ptr<GrowthModelData> Clone() const override;
};

/// A user Python model: the user equation alone, in the caller's units, with
/// no toughness test of its own: a rate hook that raises KCritical makes the
/// query unstable (ABOVE_TOUGHNESS at that K).
class GrowthUserModel : public GrowthModelData {
public:
    void PlotRange(const Units& callerUnits, const RateContext* context, double R, UPair<double>& lower,
                   UPair<double>& upper) const override;
    void PlotCurve(const Units& callerUnits, const RateContext* context, double R, const UPair<double>& lower,
                   const UPair<double>& upper, List<UPair<double>>& curve) const override;
    /// A model naming the user's Python file.
    explicit GrowthUserModel(const String& file = String()) : userFile(file) {}

    std::unique_ptr<GrowthModelData> Clone() const override;
    RateResult Rate(double dK, double R, const Units& callerUnits, const RateContext* context) const override;
    double Threshold(double R, const Units& callerUnits, const RateContext* context) const override;
    double Toughness(double R, const Units& callerUnits, const RateContext* context) const override;
    int ModelForm() const override { return 3; }
    void ReadBody(FileIterator& in) override;
    void WriteBody(std::ostream& out, const String& indent) const override;
    void ReadBodyLines(int& index, const List<String>& lines) override;
    void WriteBodyLines(List<String>& lines) const override;
    /// Makes the model's file the one loaded in the Python bridge (unless it
    /// already is); throws GrowthModel::UserModelError when it cannot be loaded.
    void LoadUserFile() const;

    /// Path of the user's Python file.
    String userFile;
};

/// Why the rate hooks of the rate model's user parts will not be called (no
/// user extensions file, or one loaded without the hook's flag word), one text
/// per such part; such a part's rate is 0. The time part counts only with
/// `holdTimes` (a schedule without hold times never asks for its rate).
/// Empty when every hook that is asked runs.
List<String> UncalledUserRateHooks(const CrackGrowthRate& rate, bool holdTimes);

} // namespace ZTools
