#pragma once
#include "base/FileIterator.h"
#include "base/InterpFunc.h"
#include "base/List.h"
#include "base/Pair.h"
#include "growth/rates/ObsMixedTable.h"
#include "records/CrackGrowthRate.h"
#include "records/Units.h"

#include <memory>
#include <ostream>

namespace ZTools {

/// A plot corner or curve point: x = stress-intensity (range), y = rate.
using RatePoint = UPair<double>;

/// Decade roundings of a positive rate for plot ranges: the integer part of
/// log10 is truncated toward zero, so for 0.1 < y < 1 the decade below is 1.
double DecadeBelow(double y);
double DecadeAbove(double y);

/// A cycle-based (da/dN) rate model with fixed parameters in its own units
/// word. Every query converts ΔK in from the caller's units and the answer
/// back. A negative threshold means none (no cut, threshold 0); a negative
/// toughness means none (toughness 1e50). The conditions are not read.
class FCGModel {
public:
    explicit FCGModel(Units units) : units(units) {}
    virtual ~FCGModel() = default;

    /// da/dN at ΔK, in the caller's length units per cycle.
    virtual double Rate(double dK, Units caller, const RateContext& context) const = 0;
    /// The threshold ΔK in the caller's units.
    virtual double Threshold(Units caller, const RateContext& context) const = 0;
    /// The toughness K in the caller's units.
    virtual double Toughness(Units caller, const RateContext& context) const = 0;
    /// A hook without effect.
    virtual void Refresh() {}
    /// Appends the parameters in parameter order.
    virtual void GetParams(List<double>& params) const = 0;
    /// Writes the rate table to the editor table (table models only).
    virtual void FillTable(ObsMixedTable& table) const = 0;
    /// Takes the parameters in parameter order. Throws CrackGrowthRate::DataError
    /// and changes nothing when the list is too short.
    virtual void SetParams(const List<double>& params) = 0;
    /// Takes the rate table from the editor table (table models only).
    virtual void ReadTable(const ObsMixedTable& table) = 0;
    /// The plot corners up to xmax (caller's units); returns the upper corner's y.
    virtual double PlotRange(double xmax, Units caller, const RateContext& context, RatePoint& lower,
                             RatePoint& upper) const = 0;
    /// The curve points up to xmax; clears the list first and uses only the corners' y.
    virtual void PlotCurve(double xmax, Units caller, const RateContext& context, const RatePoint& lower,
                           const RatePoint& upper, List<RatePoint>& points) const = 0;
    /// An independent copy.
    virtual std::unique_ptr<FCGModel> Clone() const = 0;
    /// Writes the keyword block; reals read back exactly, the stream's format stays.
    virtual void Write(std::ostream& out) const = 0;

    Units UnitsWord() const { return units; }

protected:
    Units units;
};

/// The parameter list of a formula model (da/dN or da/dt): the model names its
/// parameter members once, in parameter order, and gets and sets them by that list.
class FixedParamList {
public:
    virtual ~FixedParamList() = default;

protected:
    /// The parameter members in parameter order.
    virtual List<double*> ParamSlots() = 0;
    /// Brings values derived from the parameters up to date after StoreParams.
    virtual void ParamsChanged() {}
    /// Appends the parameters in parameter order.
    void AppendParams(List<double>& params) const;
    /// Takes the parameters in parameter order; CrackGrowthRate::DataError and
    /// no change for a list shorter than the parameters.
    void StoreParams(const List<double>& params);
};

/// A da/dN model of fixed parameters given by a formula: da/dN is 0 below the
/// threshold DKth and the formula at and above it. A negative DKth means no
/// threshold (no cut, threshold 0), a negative toughness Kc none (toughness
/// 1e50). The keyword-line forms write them as "DKThresh:" and "KCrit:". A
/// model states its formula and its parameter list.
class FixedParamModel : public FCGModel, protected FixedParamList {
public:
    double Rate(double dK, Units caller, const RateContext& context) const override;
    double Threshold(Units caller, const RateContext& context) const override;
    double Toughness(Units caller, const RateContext& context) const override;
    void GetParams(List<double>& params) const override { AppendParams(params); }
    void FillTable(ObsMixedTable&) const override {}
    void SetParams(const List<double>& params) override { StoreParams(params); }
    void ReadTable(const ObsMixedTable&) override {}

    double DKth, Kc;

protected:
    FixedParamModel(Units units, double DKth, double Kc) : FCGModel(units), DKth(DKth), Kc(Kc) {}

    /// da/dN in the model's units at ΔK = k (model units), k at or above the threshold.
    virtual double Formula(double k) const = 0;
};

/// da/dN = C·ΔK^n above DKth.
class ParisModel : public FixedParamModel {
public:
    ParisModel(Units units, double C, double n, double DKth, double Kc);
    /// Reads "PARIS: C: c n: n DKth: t Kc: k", or the keyword lines "C:", "n:",
    /// "DKThresh:", "KCrit:", from the next line. Throws CrackGrowthRate::FormatError.
    static std::unique_ptr<ParisModel> Read(FileIterator& in, Units units);

    double PlotRange(double xmax, Units caller, const RateContext& context, RatePoint& lower,
                     RatePoint& upper) const override;
    void PlotCurve(double xmax, Units caller, const RateContext& context, const RatePoint& lower,
                   const RatePoint& upper, List<RatePoint>& points) const override;
    std::unique_ptr<FCGModel> Clone() const override { return std::make_unique<ParisModel>(*this); }
    void Write(std::ostream& out) const override;

    double C, n;

private:
    double Formula(double k) const override;
    List<double*> ParamSlots() override { return {&C, &n, &DKth, &Kc}; }
};

/// The Paris law of the crystallographic accelerated equation; CSX and nSX
/// (the resolved-shear law) are carried as parameters only.
class SxAccParisModel : public FixedParamModel {
public:
    SxAccParisModel(Units units, double C, double n, double CSX, double nSX, double DKth, double Kc);
    /// Reads the one-line "PARIS:" form with CSX and nSX, or the keyword lines.
    static std::unique_ptr<SxAccParisModel> Read(FileIterator& in, Units units);

    double PlotRange(double xmax, Units caller, const RateContext& context, RatePoint& lower,
                     RatePoint& upper) const override;
    void PlotCurve(double xmax, Units caller, const RateContext& context, const RatePoint& lower,
                   const RatePoint& upper, List<RatePoint>& points) const override;
    std::unique_ptr<FCGModel> Clone() const override { return std::make_unique<SxAccParisModel>(*this); }
    void Write(std::ostream& out) const override;

    double C, n, CSX, nSX;

private:
    double Formula(double k) const override;
    List<double*> ParamSlots() override { return {&C, &n, &CSX, &nSX, &DKth, &Kc}; }
};

/// Two Paris segments meeting at DKStar (derived from the segments).
class BilinearParisModel : public FixedParamModel {
public:
    BilinearParisModel(Units units, double C1, double n1, double C2, double n2, double DKth, double Kc);
    /// Reads the keyword lines "C1:" … "KCrit:"; the "DKStar:" value is derived again.
    static std::unique_ptr<BilinearParisModel> Read(FileIterator& in, Units units);

    double PlotRange(double xmax, Units caller, const RateContext& context, RatePoint& lower,
                     RatePoint& upper) const override;
    void PlotCurve(double xmax, Units caller, const RateContext& context, const RatePoint& lower,
                   const RatePoint& upper, List<RatePoint>& points) const override;
    std::unique_ptr<FCGModel> Clone() const override { return std::make_unique<BilinearParisModel>(*this); }
    void Write(std::ostream& out) const override;

    double C1, C2, n1, n2, DKStar;

private:
    void DeriveDKStar();
    double Formula(double k) const override;
    List<double*> ParamSlots() override { return {&C1, &n1, &C2, &n2, &DKth, &Kc}; }
    void ParamsChanged() override { DeriveDKStar(); }
};

/// da/dN = e^B·r^P·(ln r)^Q·(ln c)^D with r = ΔK/DKth and c = Kc/ΔK.
class SigmoidalModel : public FixedParamModel {
public:
    SigmoidalModel(Units units, double B, double P, double Q, double D, double DKth, double Kc);
    /// Reads the keyword lines "B:", "D:", "P:", "Q:", "DKThresh:", "KCrit:".
    static std::unique_ptr<SigmoidalModel> Read(FileIterator& in, Units units);

    double PlotRange(double xmax, Units caller, const RateContext& context, RatePoint& lower,
                     RatePoint& upper) const override;
    void PlotCurve(double xmax, Units caller, const RateContext& context, const RatePoint& lower,
                   const RatePoint& upper, List<RatePoint>& points) const override;
    std::unique_ptr<FCGModel> Clone() const override { return std::make_unique<SigmoidalModel>(*this); }
    void Write(std::ostream& out) const override;

    double B, P, Q, D;

private:
    double Formula(double k) const override;
    List<double*> ParamSlots() override { return {&B, &P, &Q, &D, &DKth, &Kc}; }
};

/// da/dN = 10^(C1·sinh(C2·(log10 ΔK + C3)) + C4).
class SinhModel : public FixedParamModel {
public:
    SinhModel(Units units, double C1, double C2, double C3, double C4, double DKth, double Kc);
    /// Reads the keyword lines "C1:" … "C4:", "DKThresh:", "KCrit:".
    static std::unique_ptr<SinhModel> Read(FileIterator& in, Units units);

    double PlotRange(double xmax, Units caller, const RateContext& context, RatePoint& lower,
                     RatePoint& upper) const override;
    void PlotCurve(double xmax, Units caller, const RateContext& context, const RatePoint& lower,
                   const RatePoint& upper, List<RatePoint>& points) const override;
    std::unique_ptr<FCGModel> Clone() const override { return std::make_unique<SinhModel>(*this); }
    void Write(std::ostream& out) const override;

    double C1, C2, C3, C4;

private:
    double Exponent(double k) const;
    double Formula(double k) const override;
    List<double*> ParamSlots() override { return {&C1, &C2, &C3, &C4, &DKth, &Kc}; }
};

/// A (ΔK, da/dN) table interpolated in log-log: 0 below its first row, 1e50
/// above its last. Queries on a table without rows throw GrowthModel::GrowthModelError.
class TableModel : public FCGModel {
public:
    /// Rows (dK[i], rate[i]) enter by sorted insertion (lists of equal length).
    TableModel(Units units, double KCrit, const List<double>& dK, const List<double>& rates);
    TableModel(const TableModel& other);
    /// Reads "KCrit:", "NUM:" and that many rows of two fields.
    static std::unique_ptr<TableModel> Read(FileIterator& in, Units units);

    double Rate(double dK, Units caller, const RateContext& context) const override;
    double Threshold(Units caller, const RateContext& context) const override;
    double Toughness(Units caller, const RateContext& context) const override;
    void GetParams(List<double>& params) const override;
    void FillTable(ObsMixedTable& table) const override;
    void SetParams(const List<double>& params) override;
    void ReadTable(const ObsMixedTable& table) override;
    double PlotRange(double xmax, Units caller, const RateContext& context, RatePoint& lower,
                     RatePoint& upper) const override;
    void PlotCurve(double xmax, Units caller, const RateContext& context, const RatePoint& lower,
                   const RatePoint& upper, List<RatePoint>& points) const override;
    std::unique_ptr<FCGModel> Clone() const override { return std::make_unique<TableModel>(*this); }
    void Write(std::ostream& out) const override;

    const InterpFunc& Table() const { return table; }

    double KCrit;

private:
    InterpFunc table;
    void RequireRows() const;
};

/// A stress-ratio correction; this base class is the identity.
class SRModel {
public:
    virtual ~SRModel() = default;
    /// Appends the parameters.
    virtual void GetParams(List<double>&) const {}
    /// Takes the parameters.
    virtual void SetParams(const List<double>&) {}
    /// The effective ΔK at ratio R.
    virtual double EffectiveDK(double dK, double R) const { return dK * EffectiveFactor(R); }
    /// The factor that turns ΔK into the effective ΔK.
    virtual double EffectiveFactor(double) const { return 1.0; }
    virtual std::unique_ptr<SRModel> Clone() const { return std::make_unique<SRModel>(); }
    /// Writes the keyword block (nothing for the identity).
    virtual void Write(std::ostream&) const {}
};

/// The crack-closure correction with constraint factor Alpha and flow ratio S.
class Closure : public SRModel {
public:
    Closure(double Alpha, double FlowRatio) : Alpha(Alpha), FlowRatio(FlowRatio) {}
    /// Reads the keyword lines "Alpha:", "FlowRatio:".
    static std::unique_ptr<Closure> Read(FileIterator& in);

    void GetParams(List<double>& params) const override;
    /// Needs two values, else CrackGrowthRate::DataError.
    void SetParams(const List<double>& params) override;
    double EffectiveFactor(double R) const override;
    std::unique_ptr<SRModel> Clone() const override { return std::make_unique<Closure>(*this); }
    void Write(std::ostream& out) const override;

    /// The closure level f(R); never below R for R ≥ 0.
    double ClosureLevel(double R) const;

    double Alpha, FlowRatio;
};

/// The Walker correction (1 − R)^(m − 1), m = m_pos for R ≥ 0, m_neg below.
class WalkerEquation : public SRModel {
public:
    WalkerEquation(double m_pos, double m_neg) : m_pos(m_pos), m_neg(m_neg) {}
    /// Reads "WALKER: m_pos: p m_neg: q", or the keyword lines "m_pos:", "m_neg:".
    static std::unique_ptr<WalkerEquation> Read(FileIterator& in);

    void GetParams(List<double>& params) const override;
    /// Takes m_pos from a first value and m_neg from a second, when present.
    void SetParams(const List<double>& params) override;
    double EffectiveFactor(double R) const override;
    std::unique_ptr<SRModel> Clone() const override { return std::make_unique<WalkerEquation>(*this); }
    void Write(std::ostream& out) const override;

    double m_pos, m_neg;
};

/// Throws CrackGrowthRate::DataError unless the list holds at least `needed` values.
void RequireParams(const List<double>& params, int needed);
/// Editor-table exchange of a two-column table: (x, y) per row.
void FillRows(const InterpFunc& rows, ObsMixedTable& target);
/// Empties the rows, then inserts every row of the editor table by sorted insertion.
void ReadRows(const ObsMixedTable& source, InterpFunc& rows);
/// Writes every row as four blanks, x, a blank, y and a line end.
void WriteRows(std::ostream& out, const InterpFunc& rows);
/// Writes the keyword, a blank, the value (text that reads back exactly) and a line end.
void WriteKeyLine(std::ostream& out, const char* keyword, double value);

} // namespace ZTools
