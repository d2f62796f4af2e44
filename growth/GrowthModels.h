#pragma once
#include "base/List.h"
#include "base/String.h"
#include "records/CrackGrowthRate.h"

#include <memory>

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
    std::unique_ptr<GrowthModelData> Clone() const override;
    RateResult RateEx(double dK, double R, const SlipPlaneData* planes, const Units& callerUnits,
                      const RateContext* context) const override;
    RateResult Rate(double dK, double R, const Units& callerUnits, const RateContext* context) const override;
    double Threshold(double R, const Units& callerUnits, const RateContext* context) const override;
    double Toughness(double R, const Units& callerUnits, const RateContext* context) const override;

protected:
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
    std::unique_ptr<GrowthModelData> Clone() const override;
    RateResult RateEx(double dK, double R, const SlipPlaneData* planes, const Units& callerUnits,
                      const RateContext* context) const override;
    RateResult Rate(double dK, double R, const Units& callerUnits, const RateContext* context) const override;
    double Threshold(double R, const Units& callerUnits, const RateContext* context) const override;
    double Toughness(double R, const Units& callerUnits, const RateContext* context) const override;

private:
    RateResult Interpolated(double dK, double R, const Units& callerUnits, const RateContext* context,
                            bool withPlanes, const SlipPlaneData* planes) const;
};

/// Equation parameters shifted by a stress-ratio model, one temperature set.
class GrowthParamParamNoTemp : public GrowthParamNoneNoTemp {
public:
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
    std::unique_ptr<GrowthModelData> Clone() const override;
    RateResult Rate(double dK, double R, const Units& callerUnits, const RateContext* context) const override;
    double Threshold(double R, const Units& callerUnits, const RateContext* context) const override;
    double Toughness(double R, const Units& callerUnits, const RateContext* context) const override;
};

/// Equation parameters at listed stress ratios, one temperature set.
class GrowthParamTableNoTemp : public GrowthParamNoneNoTemp {
public:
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
    std::unique_ptr<GrowthModelData> Clone() const override;
    RateResult Rate(double dK, double R, const Units& callerUnits, const RateContext* context) const override;
    double Threshold(double R, const Units& callerUnits, const RateContext* context) const override;
    double Toughness(double R, const Units& callerUnits, const RateContext* context) const override;

private:
    List<double> Interpolated(double R, const Units& callerUnits, const RateContext* context) const;
};

/// A rate table with the table equation's "Kc", one temperature set.
class GrowthTableNoneNoTemp : public GrowthModelData {
public:
    std::unique_ptr<GrowthModelData> Clone() const override;
    RateResult Rate(double dK, double R, const Units& callerUnits, const RateContext* context) const override;
    double Threshold(double R, const Units& callerUnits, const RateContext* context) const override;
    double Toughness(double R, const Units& callerUnits, const RateContext* context) const override;
    int ModelForm() const override { return 2; }

protected:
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
};

/// Rate tables by temperature.
class GrowthTableNoneTemp : public TableTemperatureSets<GrowthTableNoneNoTemp> {
public:
    std::unique_ptr<GrowthModelData> Clone() const override;
};

/// A rate table shifted by a stress-ratio model, one temperature set.
class GrowthTableParamNoTemp : public GrowthTableNoneNoTemp {
public:
    std::unique_ptr<GrowthModelData> Clone() const override;
    int RatioForm() const override { return 1; }

protected:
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
    std::unique_ptr<GrowthModelData> Clone() const override;
    int RatioCode() const override { return 3; }
    int RatioForm() const override { return 2; }

protected:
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
/// no toughness test.
class GrowthUserModel : public GrowthModelData {
public:
    /// A model naming the user's Python file.
    explicit GrowthUserModel(const String& file = String()) : userFile(file) {}

    std::unique_ptr<GrowthModelData> Clone() const override;
    RateResult Rate(double dK, double R, const Units& callerUnits, const RateContext* context) const override;
    double Threshold(double R, const Units& callerUnits, const RateContext* context) const override;
    double Toughness(double R, const Units& callerUnits, const RateContext* context) const override;
    int ModelForm() const override { return 3; }

    /// Path of the user's Python file.
    String userFile;
};

} // namespace ZTools
