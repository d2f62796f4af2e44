#pragma once
#include "growth/rates/RateModels.h"

namespace ZTools {

/// A time-based (da/dt) rate model with fixed parameters in its own units
/// word. K comes in and goes out in the caller's units; a rate goes out in the
/// caller's length per the caller's time unit. Temperatures of the conditions
/// are taken to kelvin, the yield strength to the model's stress unit.
class TimeRateModel {
public:
    explicit TimeRateModel(Units units) : units(units) {}
    virtual ~TimeRateModel() = default;

    /// da/dt at K.
    virtual double Rate(double K, Units caller, const RateContext& context) const = 0;
    /// The threshold K in the caller's units.
    virtual double Threshold(Units caller) const = 0;
    /// The toughness K in the caller's units.
    virtual double Toughness(Units caller) const = 0;
    /// A hook without effect.
    virtual void Refresh() {}
    /// Appends the parameters in parameter order.
    virtual void GetParams(List<double>& params) const = 0;
    /// Writes the model's table to the editor table (table-holding models only).
    virtual void FillTable(ObsMixedTable& table) const = 0;
    /// Takes the parameters; CrackGrowthRate::DataError and no change for a short list.
    virtual void SetParams(const List<double>& params) = 0;
    /// Takes the model's table from the editor table (table-holding models only).
    virtual void ReadTable(const ObsMixedTable& table) = 0;
    /// The plot corners up to the toughness; returns the upper corner's y.
    virtual double PlotRange(Units caller, const RateContext& context, RatePoint& lower, RatePoint& upper) const = 0;
    /// The curve points; clears the list first.
    virtual void PlotCurve(Units caller, const RateContext& context, const RatePoint& lower, const RatePoint& upper,
                           List<RatePoint>& points) const = 0;
    virtual std::unique_ptr<TimeRateModel> Clone() const = 0;
    /// Writes the keyword block; reals read back exactly, the stream's format stays.
    virtual void Write(std::ostream& out) const = 0;

    /// A model of a kind with every parameter 0 and no table rows: 1 power law,
    /// 2 Terachi, 4 rate table; an empty pointer for any other kind.
    static std::unique_ptr<TimeRateModel> CreateDefault(int kind, Units units);

    Units UnitsWord() const { return units; }

protected:
    Units units;
    /// A rate in the model's units converted to the caller's length and time units.
    double RateOut(double rate, Units caller) const;
};

/// A da/dt model of fixed parameters given by a formula. A negative threshold
/// Kth means none (threshold 0), a negative toughness Kc none (toughness 1e50);
/// whether the formula cuts at the threshold is the model's own. A model states
/// its formula and its parameter list.
class FixedTimeModel : public TimeRateModel, protected FixedParamList {
public:
    double Rate(double K, Units caller, const RateContext& context) const override;
    double Threshold(Units caller) const override;
    double Toughness(Units caller) const override;
    void GetParams(List<double>& params) const override { AppendParams(params); }
    void FillTable(ObsMixedTable&) const override {}
    void SetParams(const List<double>& params) override { StoreParams(params); }
    void ReadTable(const ObsMixedTable&) override {}

    double Kth, Kc;

protected:
    FixedTimeModel(Units units, double Kth, double Kc) : TimeRateModel(units), Kth(Kth), Kc(Kc) {}

    /// da/dt in the model's units at K = k (model units); the conditions are in the caller's units.
    virtual double Formula(double k, Units caller, const RateContext& context) const = 0;
};

/// da/dt = A·K^m above Kth.
class PowerLawTimeModel : public FixedTimeModel {
public:
    PowerLawTimeModel(Units units, double A, double m, double Kth, double Kc);
    /// Reads "POWER: A: a m: m Kth: t Kc: k" from field `first` of the current line.
    static std::unique_ptr<PowerLawTimeModel> Read(FileIterator& in, Units units, int first);

    double PlotRange(Units caller, const RateContext& context, RatePoint& lower, RatePoint& upper) const override;
    void PlotCurve(Units caller, const RateContext& context, const RatePoint& lower, const RatePoint& upper,
                   List<RatePoint>& points) const override;
    std::unique_ptr<TimeRateModel> Clone() const override { return std::make_unique<PowerLawTimeModel>(*this); }
    void Write(std::ostream& out) const override;

    double A, m;

private:
    double Formula(double k, Units caller, const RateContext& context) const override;
    List<double*> ParamSlots() override { return {&A, &m, &Kth, &Kc}; }
};

/// da/dt = A·σ^m·K^n·exp(−Q/(R·T)) with σ the yield strength of the conditions;
/// the threshold is reported but not applied. A negative YS means the yield
/// strength comes from the table, which the caller evaluates.
class TerachiTimeModel : public FixedTimeModel {
public:
    TerachiTimeModel(Units units, double A, double m, double n, double Q, double Kth, double Kc, double YS);
    /// With a yield-strength table (YS becomes −1).
    TerachiTimeModel(Units units, double A, double m, double n, double Q, double Kth, double Kc,
                     const List<double>& abscissae, const List<double>& yieldStrengths);
    TerachiTimeModel(const TerachiTimeModel& other);
    /// Reads the "TERACHI:" line from field `first`, then the "NUMYS:" table when YS < 0.
    static std::unique_ptr<TerachiTimeModel> Read(FileIterator& in, Units units, int first);

    void FillTable(ObsMixedTable& table) const override;
    void ReadTable(const ObsMixedTable& table) override;
    double PlotRange(Units caller, const RateContext& context, RatePoint& lower, RatePoint& upper) const override;
    void PlotCurve(Units caller, const RateContext& context, const RatePoint& lower, const RatePoint& upper,
                   List<RatePoint>& points) const override;
    std::unique_ptr<TimeRateModel> Clone() const override { return std::make_unique<TerachiTimeModel>(*this); }
    void Write(std::ostream& out) const override;

    const InterpFunc& YieldTable() const { return yieldTable; }

    double A, m, n, Q, YS;

private:
    double Formula(double k, Units caller, const RateContext& context) const override;
    List<double*> ParamSlots() override { return {&A, &m, &n, &Q, &Kth, &Kc, &YS}; }

    InterpFunc yieldTable;
};

/// da/dt = D(T)·K^n; D is 0 below Tth, E·(T − Tth)^F in the blend range of
/// width Tb and A·exp(−B/T) above it. Temperatures in kelvin; E and F are
/// derived so that both branches meet with equal value and slope. No threshold.
class CometTimeModel : public FixedTimeModel {
public:
    CometTimeModel(Units units, double n, double A, double B, double Tth, double Tb, double Kc);
    /// Reads "COMET: n: n A: a B: b Tth: t Tb: t Kc: k" from field `first`.
    static std::unique_ptr<CometTimeModel> Read(FileIterator& in, Units units, int first);

    double PlotRange(Units caller, const RateContext& context, RatePoint& lower, RatePoint& upper) const override;
    void PlotCurve(Units caller, const RateContext& context, const RatePoint& lower, const RatePoint& upper,
                   List<RatePoint>& points) const override;
    std::unique_ptr<TimeRateModel> Clone() const override { return std::make_unique<CometTimeModel>(*this); }
    void Write(std::ostream& out) const override;

    /// The coefficient D at a temperature in kelvin.
    double Coefficient(double T) const;

    double n, A, B, Tth, Tb, E = 0.0, F = 1.0;

private:
    void DeriveBlend();
    double Formula(double k, Units caller, const RateContext& context) const override;
    List<double*> ParamSlots() override { return {&n, &A, &B, &Tth, &Tb, &Kc}; }
    void ParamsChanged() override { DeriveBlend(); }
};

/// A (K, da/dt) table interpolated in log-log: 0 below its first row, 1e50
/// above its last. Queries on a table without rows throw GrowthModel::GrowthModelError.
class TimeTableModel : public TimeRateModel {
public:
    TimeTableModel(Units units, double Kc, const List<double>& K, const List<double>& rates);
    TimeTableModel(const TimeTableModel& other);
    /// Reads "T_TABLE: Kc: k num: c" from field `first`, then rows in pairs on the following lines.
    static std::unique_ptr<TimeTableModel> Read(FileIterator& in, Units units, int first);

    double Rate(double K, Units caller, const RateContext& context) const override;
    double Threshold(Units caller) const override;
    double Toughness(Units caller) const override;
    void GetParams(List<double>& params) const override;
    void FillTable(ObsMixedTable& table) const override;
    void SetParams(const List<double>& params) override;
    void ReadTable(const ObsMixedTable& table) override;
    double PlotRange(Units caller, const RateContext& context, RatePoint& lower, RatePoint& upper) const override;
    void PlotCurve(Units caller, const RateContext& context, const RatePoint& lower, const RatePoint& upper,
                   List<RatePoint>& points) const override;
    std::unique_ptr<TimeRateModel> Clone() const override { return std::make_unique<TimeTableModel>(*this); }
    void Write(std::ostream& out) const override;

    const InterpFunc& Table() const { return table; }

    double Kc;

private:
    InterpFunc table;
    void RequireRows() const;
};

} // namespace ZTools
