#pragma once
#include "base/Pair.h"
#include "growth/rates/Nasgro3.h"
#include "growth/rates/Nasgro4.h"
#include "growth/rates/RateModels.h"

namespace ZTools {

/// A cycle-based rate model that handles the stress ratio itself. Queries take
/// the caller's units word and the caller's conditions (may be null) and answer
/// in the caller's units; 1e50 stands for unstable growth, 0 for none.
class GrowthRateModel {
public:
    explicit GrowthRateModel(Units units) : units(units) {}
    virtual ~GrowthRateModel() = default;

    /// da/dN at ΔK and R.
    virtual double Rate(double dK, double R, Units caller, const RateContext* conditions) const = 0;
    /// The threshold range at R.
    virtual double Threshold(double R, Units caller, const RateContext* conditions) const = 0;
    /// The toughness K.
    virtual double Toughness(Units caller, const RateContext* conditions) const = 0;
    /// A hook without effect, passed on to held models.
    virtual void Refresh() {}
    /// Appends the parameters of table entry `index`, then its ratio (tables only).
    virtual void GetEntryParams(List<double>&, int) const {}
    /// The wrapper's NASGRO record, still owned by the model; null for other models.
    virtual void GetParamRecord(Nasgro3*& record) const { record = nullptr; }
    virtual void GetParamRecord(Nasgro4*& record) const { record = nullptr; }
    /// The model's parameters as numbers.
    virtual void GetParams(List<double>& params) const = 0;
    /// Writes table entry `index`'s rate table to an editor table (tables only).
    virtual void FillEntryTable(ObsMixedTable&, int) const {}
    /// Writes the model's table to an editor table.
    virtual void FillTable(ObsMixedTable& table) const = 0;
    /// Sets the parameters of table entry `index`; the list's last value is its ratio.
    virtual void SetEntryParams(const List<double>&, int) {}
    /// Adopts a new NASGRO record (wrappers of that record only; others drop it).
    virtual void SetParamRecord(std::unique_ptr<Nasgro3>) {}
    virtual void SetParamRecord(std::unique_ptr<Nasgro4>) {}
    /// Sets the parameters from numbers; a list shorter than the form throws
    /// CrackGrowthRate::DataError and changes nothing.
    virtual void SetParams(const List<double>& params) = 0;
    /// Takes a rate table from an editor table (for table entry `index`).
    virtual void SetRateTable(const ObsMixedTable& table, int index) = 0;
    /// Sets the parameters of the stress-ratio correction.
    virtual void SetRatioProps(const List<double>& params) = 0;
    /// Resizes a table of entries; new entries are models of the rate kind.
    virtual void SetNumEntries(int, int) {}
    /// The number of table entries.
    virtual int NumEntries() const { return 0; }
    /// The two end points of the rate curve at R.
    virtual void PlotRange(double R, Units caller, const RateContext* conditions, RatePoint& lower,
                           RatePoint& upper) const = 0;
    /// The points of the rate curve at R.
    virtual void PlotCurve(double R, Units caller, const RateContext* conditions, RatePoint& lower,
                           RatePoint& upper, List<RatePoint>& points) const = 0;
    virtual std::unique_ptr<GrowthRateModel> Clone() const = 0;
    /// Writes the keyword block; reals read back exactly, the stream's format stays.
    virtual void Write(std::ostream& out) const = 0;

    /// A model with every parameter 0 for a rate kind (1 Paris, 2 bilinear, 3
    /// sigmoidal, 4 sinh, 8 crystallographic Paris, 9 table; 6 NASGRO 3 and 7
    /// NASGRO 4 whatever the ratio kind) and a ratio kind (0 none, 1 Walker,
    /// 2 closure, 3 table over R); an empty pointer when the codes name none.
    static std::unique_ptr<GrowthRateModel> CreateDefault(int rateKind, int ratioKind, Units units);

    Units UnitsWord() const { return units; }

protected:
    Units units;
};

/// da/dN = D·((ΔK − DKThresh)/√(1 − Kmax/KCrit))^P.
class ModHartmanSchijveModel : public GrowthRateModel {
public:
    ModHartmanSchijveModel(Units units, double D, double P, double DKThresh, double KCrit);
    /// Reads the keyword lines "D:", "P:", "DKThresh:", "KCrit:".
    static std::unique_ptr<ModHartmanSchijveModel> Read(FileIterator& in, Units units);

    double Rate(double dK, double R, Units caller, const RateContext* conditions) const override;
    double Threshold(double R, Units caller, const RateContext* conditions) const override;
    double Toughness(Units caller, const RateContext* conditions) const override;
    void GetParams(List<double>& params) const override;
    void FillTable(ObsMixedTable&) const override {}
    void SetParams(const List<double>& params) override;
    void SetRateTable(const ObsMixedTable&, int) override;
    void SetRatioProps(const List<double>&) override;
    void PlotRange(double R, Units caller, const RateContext* conditions, RatePoint& lower,
                   RatePoint& upper) const override;
    void PlotCurve(double R, Units caller, const RateContext* conditions, RatePoint& lower, RatePoint& upper,
                   List<RatePoint>& points) const override;
    std::unique_ptr<GrowthRateModel> Clone() const override;
    void Write(std::ostream& out) const override;
    /// Nothing: the parameters stay.
    void Assign(const ModHartmanSchijveModel&) {}

    double D, P, DKThresh, KCrit;
};

/// One NASGRO 3 record in the model's units.
class Nasgro3Wrapper : public GrowthRateModel {
public:
    /// The default record.
    explicit Nasgro3Wrapper(Units units);
    Nasgro3Wrapper(const Nasgro3& record, Units units);

    double Rate(double dK, double R, Units caller, const RateContext* conditions) const override;
    double Threshold(double R, Units caller, const RateContext* conditions) const override;
    double Toughness(Units caller, const RateContext* conditions) const override;
    using GrowthRateModel::GetParamRecord;
    void GetParamRecord(Nasgro3*& record) const override { record = params.get(); }
    /// Clears the list, then the record's 17 values.
    void GetParams(List<double>& list) const override;
    void FillTable(ObsMixedTable&) const override {}
    using GrowthRateModel::SetParamRecord;
    void SetParamRecord(std::unique_ptr<Nasgro3> record) override;
    /// A new record from 17 values, empty label.
    void SetParams(const List<double>& list) override;
    void SetRateTable(const ObsMixedTable&, int) override {}
    void SetRatioProps(const List<double>&) override {}
    void PlotRange(double R, Units caller, const RateContext* conditions, RatePoint& lower,
                   RatePoint& upper) const override;
    void PlotCurve(double R, Units caller, const RateContext* conditions, RatePoint& lower, RatePoint& upper,
                   List<RatePoint>& points) const override;
    std::unique_ptr<GrowthRateModel> Clone() const override;
    /// The record's body.
    void Write(std::ostream& out) const override;

    const Nasgro3& Record() const { return *params; }

private:
    std::unique_ptr<Nasgro3> params;
};

/// One NASGRO 4 record in the model's units. Rate queries and plots update
/// the record's threshold-coefficient latch.
class Nasgro4Wrapper : public GrowthRateModel {
public:
    /// The default record, without Kc cut-off and with empty texts.
    explicit Nasgro4Wrapper(Units units);
    Nasgro4Wrapper(const Nasgro4& record, Units units);
    Nasgro4Wrapper(Units units, const Nasgro4& record) : Nasgro4Wrapper(record, units) {}

    double Rate(double dK, double R, Units caller, const RateContext* conditions) const override;
    double Threshold(double R, Units caller, const RateContext* conditions) const override;
    double Toughness(Units caller, const RateContext* conditions) const override;
    using GrowthRateModel::GetParamRecord;
    void GetParamRecord(Nasgro4*& record) const override { record = params.get(); }
    /// Clears the list, then the marker −8 and 28 values (all but Kcut).
    void GetParams(List<double>& list) const override;
    void FillTable(ObsMixedTable&) const override {}
    using GrowthRateModel::SetParamRecord;
    void SetParamRecord(std::unique_ptr<Nasgro4> record) override;
    /// A first value of −8 (truncated): the long form of 29 values; another
    /// negative first value: no change; else the short form of 19 values.
    void SetParams(const List<double>& list) override;
    void SetRateTable(const ObsMixedTable&, int) override;
    void SetRatioProps(const List<double>&) override;
    void PlotRange(double R, Units caller, const RateContext* conditions, RatePoint& lower,
                   RatePoint& upper) const override;
    void PlotCurve(double R, Units caller, const RateContext* conditions, RatePoint& lower, RatePoint& upper,
                   List<RatePoint>& points) const override;
    std::unique_ptr<GrowthRateModel> Clone() const override;
    /// The record's body.
    void Write(std::ostream& out) const override;
    /// A deep copy of the other's record; the units word stays.
    void Assign(const Nasgro4Wrapper& other);
    void Hook() {}

    const Nasgro4& Record() const { return *params; }

private:
    std::unique_ptr<Nasgro4> params;
};

/// One da/dN model with one stress-ratio correction.
class PairedModel : public GrowthRateModel {
public:
    /// Takes both models; the units word is the rate model's.
    PairedModel(std::unique_ptr<FCGModel> rateModel, std::unique_ptr<SRModel> ratioModel);
    ~PairedModel() override;

    double Rate(double dK, double R, Units caller, const RateContext* conditions) const override;
    double Threshold(double R, Units caller, const RateContext* conditions) const override;
    double Toughness(Units caller, const RateContext* conditions) const override;
    void Refresh() override { rateModel->Refresh(); }
    void GetParams(List<double>& params) const override;
    void FillTable(ObsMixedTable& table) const override { rateModel->FillTable(table); }
    void SetParams(const List<double>& params) override { rateModel->SetParams(params); }
    void SetRateTable(const ObsMixedTable& table, int) override { rateModel->ReadTable(table); }
    void SetRatioProps(const List<double>& params) override { ratioModel->SetParams(params); }
    void PlotRange(double R, Units caller, const RateContext* conditions, RatePoint& lower,
                   RatePoint& upper) const override;
    void PlotCurve(double R, Units caller, const RateContext* conditions, RatePoint& lower, RatePoint& upper,
                   List<RatePoint>& points) const override;
    std::unique_ptr<GrowthRateModel> Clone() const override;
    /// The rate model's block, then the ratio model's.
    void Write(std::ostream& out) const override;
    /// Nothing: both models stay.
    void Assign(const PairedModel&) {}
    void Hook() {}

    const FCGModel& RateModel() const { return *rateModel; }
    const SRModel& RatioModel() const { return *ratioModel; }

private:
    std::unique_ptr<FCGModel> rateModel;
    std::unique_ptr<SRModel> ratioModel;
};

/// da/dN models by stress ratio, blended linearly between the two entries that
/// bracket R. Entries are expected in ascending R. Queries on a table without
/// entries, or reaching an entry without a model, throw GrowthModel::GrowthModelError.
class RTableModel : public GrowthRateModel {
public:
    using Entry = Pair<double, std::unique_ptr<FCGModel>>;
    using EntryList = List<Entry>;

    explicit RTableModel(Units units) : GrowthRateModel(units) {}
    RTableModel(Units units, EntryList entries);
    /// Reads "NUM_R:", then per entry "R:" and a table-model block.
    static std::unique_ptr<RTableModel> Read(FileIterator& in, Units units);

    double Rate(double dK, double R, Units caller, const RateContext* conditions) const override;
    double Threshold(double R, Units caller, const RateContext* conditions) const override;
    /// The first entry's toughness, whatever R.
    double Toughness(Units caller, const RateContext* conditions) const override;
    void Refresh() override;
    void GetEntryParams(List<double>& params, int index) const override;
    /// Appends one 0.
    void GetParams(List<double>& params) const override { params.Append(0.0); }
    void FillEntryTable(ObsMixedTable& table, int index) const override;
    /// One row per entry: R, the entry's rate table when it has rows, its parameters.
    void FillTable(ObsMixedTable& table) const override;
    void SetEntryParams(const List<double>& params, int index) override;
    void SetParams(const List<double>&) override {}
    void SetRateTable(const ObsMixedTable& table, int index) override;
    void SetRatioProps(const List<double>&) override {}
    /// Removes entries from the end or appends entries at R = 1 with a model
    /// of the rate kind, every parameter 0 (none for another kind).
    void SetNumEntries(int count, int rateKind) override;
    int NumEntries() const override { return entries.Count(); }
    void PlotRange(double R, Units caller, const RateContext* conditions, RatePoint& lower,
                   RatePoint& upper) const override;
    void PlotCurve(double R, Units caller, const RateContext* conditions, RatePoint& lower, RatePoint& upper,
                   List<RatePoint>& points) const override;
    std::unique_ptr<GrowthRateModel> Clone() const override;
    void Write(std::ostream& out) const override;
    /// Deep copies of the other's entries; the units word stays.
    void Assign(const RTableModel& other);

    const EntryList& Entries() const { return entries; }

private:
    struct Bracket {
        int lo = 0;
        int hi = -1;   // -1: entry lo alone
        double w = 0.0;
    };
    Bracket Find(double R) const;
    const FCGModel& Model(int index) const;
    FCGModel& Model(int index);

    EntryList entries;
};

} // namespace ZTools
