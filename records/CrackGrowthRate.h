#pragma once
#include "base/FileIterator.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "records/HouseFormat.h"
#include "records/Units.h"

#include <cfloat>
#include <cstdint>
#include <memory>
#include <ostream>

namespace ZTools {

/// The answer of a growth-rate query, in the caller's units. Values that do
/// not apply hold RateResult::Huge.
struct RateResult {
    /// The largest finite double: "no limit" or "unstable".
    static constexpr double Huge = DBL_MAX;
    enum Status { IN_RANGE = 0, ABOVE_TOUGHNESS = 1, BELOW_THRESHOLD = 2 };

    double rate = 0.0;
    double threshold = 0.0;       ///< threshold stress-intensity (range)
    double toughness = Huge;      ///< toughness stress-intensity (range)
    double thresholdRate = 0.0;   ///< rate at the threshold
    double toughnessRate = Huge;  ///< rate at the toughness
    std::int32_t status = IN_RANGE;
};

/// The conditions of one growth-rate query, in the caller's units. A value
/// counts only when its flag is set; callers leave the others zero.
struct RateContext {
    enum Flag : std::uint32_t {
        HAS_TEMPERATURE = 1,
        HAS_YIELD_STRESS = 2,
        HAS_CRACK_LENGTH = 4,
        HAS_CRACK_DEPTH = 8,
        HAS_POSITION = 16,
    };

    std::uint32_t flags = 0;
    std::int32_t integer = 0;     ///< an integer the life integration passes through
    double temperature = 0.0;
    double yieldStress = 0.0;     ///< yield stress at the front point
    double crackDepth = 0.0;
    double crackLength = 0.0;     ///< crack length (or extension) of the query point
    ZTools::Trivex position;
};

/// Resolved shear stress intensities and angles of the four octahedral slip
/// planes of a front point (planes 111, 1-1-1, -11-1, -1-11): plane i has the
/// intensities values[i] and values[4 + i] and the angle values[16 + i] (radians).
struct SlipPlaneData {
    double values[20] = {};
};

/// One growth equation (Paris, NASGRO, table ...). It holds no parameters: every
/// operation gets one parameter set as a list in the catalogue's order, followed
/// by the derived values that CompleteParams appended. K values and rates are in
/// the equation's own units word.
class GrowthBaseModel {
public:
    virtual ~GrowthBaseModel() = default;

    /// A new object of the same class with the same units word.
    virtual std::unique_ptr<GrowthBaseModel> Clone() const = 0;
    /// Whether the rate needs the slip-plane data.
    virtual bool UsesSlipPlanes() const { return false; }
    /// Appends the derived values of a freshly read parameter set.
    virtual void CompleteParams(double temperature, double R, ZTools::List<double>& params) const;
    /// The equation code 0 to 14.
    virtual int Kind() const = 0;
    /// Threshold point with slip-plane data; by default ThresholdPoint.
    virtual void ThresholdPointEx(double R, const SlipPlaneData* planes, const ZTools::List<double>& params,
                                  const RateContext* context, double& K, double& rate) const;
    /// The threshold stress intensity and the rate there.
    virtual void ThresholdPoint(double R, const ZTools::List<double>& params, const RateContext* context,
                                double& K, double& rate) const = 0;
    /// Toughness point with slip-plane data; by default ToughnessPoint.
    virtual void ToughnessPointEx(double R, const SlipPlaneData* planes, const ZTools::List<double>& params,
                                  const RateContext* context, double& K, double& rate) const;
    /// The toughness stress intensity and the rate there.
    virtual void ToughnessPoint(double R, const ZTools::List<double>& params, const RateContext* context,
                                double& K, double& rate) const = 0;
    /// Rate with slip-plane data; by default Rate.
    virtual double RateEx(double K, double R, const SlipPlaneData* planes, const ZTools::List<double>& params,
                          const Units* callerUnits, const RateContext* context) const;
    /// The rate at K; the context's values are in the caller's units.
    virtual double Rate(double K, double R, const ZTools::List<double>& params, const Units* callerUnits,
                        const RateContext* context) const = 0;
    /// Whether the rate depends on the context's temperature.
    virtual bool UsesTemperature() const { return false; }
    /// Whether the rate needs the context's yield stress.
    virtual bool UsesYieldStress() const { return false; }
    /// Whether the last parameter is a yield stress (negative: given as a table).
    virtual bool HasYieldStressParam() const { return false; }
    /// Whether the equation applies the stress ratio itself.
    virtual bool UsesStressRatio() const { return false; }
    virtual bool IsNasgro() const { return false; }
    /// Parameters between two sets (weight w of the upper one). The base writes an
    /// error text to standard error and returns an empty list.
    virtual ZTools::List<double> InterpolateParams(double R, double w, bool clamped,
                                                   const ZTools::List<double>& lower,
                                                   const ZTools::List<double>& upper) const;
    /// Parameters for dK scaled by U. The base reports an error and returns an empty list.
    virtual ZTools::List<double> RShiftParams(double U, double R, const ZTools::List<double>& params) const;
    /// A rate table for dK scaled by U. The base reports an error and returns an empty table.
    virtual ZTools::List<ZTools::UPair<double>> RShiftTable(double U, double R,
                                                             const ZTools::List<ZTools::UPair<double>>& table) const;
    /// A full evaluation between two temperature sets (dK in the caller's units).
    /// The base reports an error and returns a below-threshold result with rate 0.
    virtual RateResult InterpolateTemp(double dK, double R, const Units& callerUnits, double w,
                                       const ZTools::List<double>& lower, const ZTools::List<double>& upper) const;

    /// Units of the parameter values; kept equal to the owning model's.
    Units units;
};

/// A stress-ratio model: turns dK at R into the effective range U(R)·dK. The
/// parameter values come with every call.
class GrowthRatioModel {
public:
    virtual ~GrowthRatioModel() = default;
    virtual std::unique_ptr<GrowthRatioModel> Clone() const = 0;
    /// 1 Walker, 2 closure.
    virtual int Kind() const = 0;
    /// The effective range.
    virtual double GetEffectiveDK(double dK, double R, const ZTools::List<double>& params) const = 0;
    /// The factor U; the base writes an error text to standard error and returns 0.
    virtual double GetShiftFactor(double R, const ZTools::List<double>& params) const;
};

/// One editable growth model (the da/dN or the da/dt part of a material): the
/// numbers of one equation by temperature and stress ratio in the model's own
/// units, the equation object and an optional stress-ratio model. The concrete
/// classes (growth library) decide how the sets are combined; the catalogue's
/// factory makes them.
class GrowthModelData {
public:
    enum RateType { CYCLES = 0, TIME = 1 };
    enum TemperatureCode { TEMP_NONE = 0, INTERPOLATE = 1, CLOSEST = 2, NEXT_HIGHEST = 3 };

    /// A block or body line that is not what its place asks for.
    class FormatError : public HouseFormat::SectionError {};

    /// One stress-ratio set: equation parameters or a rate table at R.
    struct PerRParams {
        enum Kind { PARAMETERS = 1, TABLE = 2 };
        double R = 0.0;
        std::int32_t kind = 0;
        ZTools::List<double> params;
        ZTools::List<ZTools::UPair<double>> table;   ///< (K, rate), ascending K
    };

    /// One temperature set.
    struct PerTempParams {
        double temperature = 0.0;
        std::int32_t ratioDataKind = 0;              ///< 0 none, 1 ratio-model values, 2 stress-ratio sets
        ZTools::List<double> ratioParams;            ///< values of the ratio model's parameters
        ZTools::List<PerRParams> rSets;              ///< ascending R
    };

    /// A threshold or toughness point of a parameter set in the caller's units,
    /// once it has been asked for.
    struct LimitPoint {
        double K = 0.0;
        double rate = 0.0;
        bool set = false;
    };

    /// The threshold and toughness points of one parameter set.
    struct LimitPoints {
        LimitPoint threshold;
        LimitPoint toughness;
    };

    /// Two sets to combine: weight w of set hi (1 − w of set lo); lo == hi when
    /// only one set exists.
    struct Bracket {
        int lo = 0;
        int hi = 0;
        double w = 0.0;
        bool clamped = false;
    };

    /// The catalogue's factory (rate type, equation, ratio and temperature codes,
    /// ratio-table and temperature capped flags), installed by the growth library.
    using Factory = std::unique_ptr<GrowthModelData> (*)(int, int, int, int, int, int);
    /// The ratio keyword of a ratio code ("NONE", "WALKER", "CLOSURE", "TABLE"); "" for another code.
    static const char* RatioKeywordOf(int ratioCode);
    /// Installs the factory; null removes it.
    static void InstallFactory(Factory factory);
    /// A new model from the installed factory; throws LookupError when none is
    /// installed (InstallGrowthModels() was not called at start-up).
    static std::unique_ptr<GrowthModelData> Make(int rateType, int equationCode, int ratioCode,
                                                 int temperatureCode, int ratioCapped, int temperatureCapped);

    GrowthModelData() = default;
    /// Copies every field; the equation and the ratio model are cloned.
    GrowthModelData(const GrowthModelData& other);
    GrowthModelData& operator=(const GrowthModelData&) = delete;
    virtual ~GrowthModelData();

    /// A deep copy of the same class.
    virtual std::unique_ptr<GrowthModelData> Clone() const = 0;
    /// Rate with slip-plane data (caller's units).
    virtual RateResult RateEx(double dK, double R, const SlipPlaneData* planes, const Units& callerUnits,
                              const RateContext* context) const;
    /// Rate, threshold, toughness and status at dK (caller's units).
    virtual RateResult Rate(double dK, double R, const Units& callerUnits, const RateContext* context) const;
    /// Threshold stress-intensity (range) at R, caller's units.
    virtual double Threshold(double R, const Units& callerUnits, const RateContext* context) const;
    /// Toughness stress-intensity (range) at R, caller's units.
    virtual double Toughness(double R, const Units& callerUnits, const RateContext* context) const;
    /// Does nothing in every model class.
    virtual void Refresh() {}
    /// The equation's UsesSlipPlanes (false without an equation).
    virtual bool UsesSlipPlanes() const;
    /// The one parameter set that every Rate query of this model evaluates as
    /// it stands (EvaluateParams with EquationR and no planes), when the model
    /// is of such a class and holds the set and the equation; null for a model
    /// whose queries pick, shift or combine sets, or would fail.
    virtual const ZTools::List<double>* SingleParams() const { return nullptr; }
    /// 0 none, 1 Walker, 2 closure, 3 stress-ratio sets.
    virtual int RatioCode() const;
    /// 1 parametric, 2 rate table, 3 user model.
    virtual int ModelForm() const;
    /// 0 none, 1 ratio model, 2 stress-ratio sets.
    virtual int RatioForm() const;
    /// Lower and upper corners of the model's curve at R (caller's units).
    virtual void PlotRange(const Units& callerUnits, const RateContext* context, double R,
                           ZTools::UPair<double>& lower, ZTools::UPair<double>& upper) const;
    /// The model's curve at R between the plot's corners (caller's units).
    virtual void PlotCurve(const Units& callerUnits, const RateContext* context, double R,
                           const ZTools::UPair<double>& lower, const ZTools::UPair<double>& upper,
                           ZTools::List<ZTools::UPair<double>>& curve) const;
    /// Reads the body of the block (stream form).
    virtual void ReadBody(ZTools::FileIterator& in);
    /// Writes the body of the block (stream form).
    virtual void WriteBody(std::ostream& out, const ZTools::String& indent) const;
    /// Reads the body of the block (lines form) after line `index`; leaves `index` on its last line.
    virtual void ReadBodyLines(int& index, const ZTools::List<ZTools::String>& lines);
    /// Appends the body of the block (lines form).
    virtual void WriteBodyLines(ZTools::List<ZTools::String>& lines) const;

    /// Reads title, description, units and body of a block whose kind lines
    /// (ending with the temperature line, the iterator's current line) were read.
    /// Throws FormatError, Units::FormatException and the body's exceptions.
    void ReadBlock(ZTools::FileIterator& in, int rateKind, int equationCode, int ratioCode, int temperatureCode);
    /// The same from the lines form; `index` is the temperature line's index and
    /// ends on the block's last line.
    void ReadBlockLines(int& index, const ZTools::List<ZTools::String>& lines, int rateKind, int equationCode,
                        int ratioCode, int temperatureCode);
    /// Writes the whole block (kind lines, header, body), every line behind the prefix.
    virtual void WriteBlock(std::ostream& out, const ZTools::String& prefix) const;
    /// Appends the whole block as text lines.
    virtual void WriteBlockLines(ZTools::List<ZTools::String>& lines) const;

    /// The temperature of every set, in set order (model units).
    ZTools::List<double> Temperatures() const;
    /// (distance, yield stress) pairs when the equation takes a yield-stress
    /// parameter: one pair for a value, the table of set (0, 0) for a negative one.
    ZTools::List<ZTools::UPair<double>> YieldStressProfile() const;
    /// The equation's code; -1 without an equation.
    int EquationKind() const;
    /// Copies every data field of the other model; the equation and ratio model stay.
    void CopyFrom(const GrowthModelData& other);
    /// The R of every stress-ratio set of temperature set i (empty when there is no set i).
    ZTools::List<double> RValues(int i) const;
    /// Whether set (i, j) exists, holds parameters (kind 1) and its list is not empty.
    bool HasParams(int i, int j) const;
    /// Whether set (i, j) exists, holds a table (kind 2) and its table is not empty.
    bool HasTable(int i, int j) const;
    /// The rate table of set (i, j) for changing in place; stress-ratio sets of kind 2
    /// are appended to set i until (i, j) exists. Throws GrowthModel::GrowthModelError
    /// when set i does not exist.
    ZTools::List<ZTools::UPair<double>>& TableAt(int i, int j);
    /// Removes temperature sets from the end or appends new ones until there are n.
    void SetTempCount(int n);
    /// Appends temperature sets (kind 2) until set i exists, then sizes its
    /// stress-ratio sets to n (new ones of kind 1).
    void SetRCount(int i, int n);
    /// Sizes the rate table of set (i, j) to n pairs (new pairs (0, 0)); throws
    /// GrowthModel::GrowthModelError when the set does not exist.
    void SetTableLength(int i, int j, int n);
    /// Puts a copy of the parameters into set (i, j) (i = −1: a new last temperature
    /// set), appending the sets needed, and completes them through the equation.
    void SetParams(int i, int j, const ZTools::List<double>& params);
    /// Puts a copy of the table into set (i, j) as SetParams does, without completing.
    void SetTable(int i, int j, const ZTools::List<ZTools::UPair<double>>& table);
    /// Replaces the stress-ratio sets of set i by empty ones (kind 1) at the given R values.
    void SetRList(int i, const ZTools::List<double>& values);
    /// Sets the R of the first stress-ratio sets of set i; throws
    /// GrowthModel::GrowthModelError when set i holds fewer sets than values.
    void SetRValues(int i, const ZTools::List<double>& values);
    /// Replaces every set by one temperature set per value, each with one empty stress-ratio set.
    void ResetTemperatures(const ZTools::List<double>& temperatures);
    /// Sets the temperature of the first sets; throws GrowthModel::GrowthModelError
    /// when there are fewer sets than values.
    void SetTemperatures(const ZTools::List<double>& temperatures);
    /// Empties the texts, names, title, description, units and sets; codes, flags,
    /// equation and ratio model stay.
    void Clear();

    /// The temperature sets to combine for a temperature in the caller's units.
    /// Throws GrowthModel::GrowthModelError when the model holds no set.
    Bracket BracketTemperature(double temperature, bool capped, const Units& callerUnits) const;
    /// The stress-ratio sets of temperature set i to combine at R. Throws
    /// GrowthModel::GrowthModelError when the set or its stress-ratio sets are missing.
    Bracket BracketR(double R, int i, bool capped) const;
    /// Log-log lookup in a rate table (model units); throws GrowthModel::GrowthModelError
    /// for an empty table.
    static double TableValue(double x, const ZTools::List<ZTools::UPair<double>>& table);

    std::int32_t rateType = CYCLES;
    ZTools::String equationKeyword;
    ZTools::String ratioKeyword;
    ZTools::String equationName;
    ZTools::String equationFormula;
    ZTools::String ratioModelName;
    ZTools::String ratioModelFormula;
    ZTools::List<ZTools::String> parameterNames;
    ZTools::List<ZTools::String> ratioParameterNames;
    ZTools::String title;
    ZTools::List<ZTools::String> description;
    Units units;
    std::int32_t temperatureCode = TEMP_NONE;
    std::int32_t temperatureCapped = 0;
    std::int32_t ratioCapped = 0;
    ZTools::List<PerTempParams> temperatureSets;
    std::unique_ptr<GrowthBaseModel> equation;
    std::unique_ptr<GrowthRatioModel> ratioModel;
    /// Further formula lines shown under the main formula.
    ZTools::List<ZTools::String> formulaLines;

protected:
    // A run of queries on the one set evaluates it as EvaluateParams does,
    // with points of its own.
    friend class CyclesRateRun;

    /// The equation; throws GrowthModel::GrowthModelError when there is none.
    const GrowthBaseModel& Equation() const;
    /// The ratio model; throws GrowthModel::GrowthModelError when there is none.
    const GrowthRatioModel& RatioModel() const;
    /// Stress-ratio set (i, j); throws GrowthModel::GrowthModelError when missing.
    const PerRParams& RSet(int i, int j) const;
    /// Parameters of set (i, j), checked against the equation's parameter count.
    const ZTools::List<double>& Params(int i, int j) const;
    /// The rate table of set (i, j); throws when missing or empty.
    const ZTools::List<ZTools::UPair<double>>& Table(int i, int j) const;
    /// Throws GrowthModel::GrowthModelError when a computed parameter list is
    /// shorter than the equation's names.
    const ZTools::List<double>& Checked(const ZTools::List<double>& params) const;
    /// The ratio model's shift factor at R with the values of temperature set i.
    double ShiftFactor(double R, int i) const;

    double KIn(double K, const Units& callerUnits) const;
    double KOut(double K, const Units& callerUnits) const;
    double RateOut(double rate, const Units& callerUnits) const;
    double TemperatureIn(const RateContext* context, const Units& callerUnits) const;
    /// The stress ratio handed to the equation's rate: R when it applies R itself.
    double EquationR(double R) const;

    /// Evaluates one parameter set; planes selects the slip-plane forms.
    RateResult EvaluateParams(const ZTools::List<double>& params, double dK, double R, double equationR,
                              const Units& callerUnits, const RateContext* context, bool withPlanes,
                              const SlipPlaneData* planes) const;
    /// EvaluateParams past its checks, with the points of the set at R.
    RateResult EvaluateWithPoints(LimitPoints& points, const GrowthBaseModel& model,
                                  const ZTools::List<double>& params, double dK, double R, double equationR,
                                  const Units& callerUnits, const RateContext* context, bool withPlanes,
                                  const SlipPlaneData* planes) const;
    /// Evaluates one rate table with the toughness parameters.
    RateResult EvaluateTable(const ZTools::List<ZTools::UPair<double>>& table, const ZTools::List<double>& params,
                             double dK, double R, const Units& callerUnits, const RateContext* context) const;
};

/// The crack growth-rate object of one material: an optional cycles part
/// (da/dN) and an optional time part (da/dt). Every query forwards to the part
/// that answers it. Lists of them are stored as the section "CRACK_GROWTH_RATE".
class CrackGrowthRate {
public:
    /// A line that is not the keyword expected at its place, or a part this
    /// program cannot read.
    class FormatError : public HouseFormat::SectionError {};
    /// A version above 3 (section) or above 2 (lines).
    class VersionException : public HouseFormat::SectionError {};
    /// A material data file holds a value or a line its place cannot take.
    class DataError : public HouseFormat::SectionError {};

    using ModelList = ZTools::List<std::unique_ptr<CrackGrowthRate>>;

    /// Reads a whole material data file (from its first byte) into the model's cycles part.
    using MaterialImport = void (*)(CrackGrowthRate& model, ZTools::FileIterator& in);
    /// Fills the model from a record of an XML material file, given the lines of the XML form.
    using XmlImport = void (*)(CrackGrowthRate& model, const ZTools::String& path, int recordNumber,
                               const ZTools::List<ZTools::String>& lines);
    /// Installs the readers of material data files and XML material files,
    /// which live with the growth models; null removes one. Without them the
    /// section readers refuse those forms with FormatError.
    static void InstallReaders(MaterialImport materialImport, XmlImport xmlImport);

    /// No parts, threshold switch on.
    CrackGrowthRate() = default;
    /// A deep copy: the parts are cloned.
    CrackGrowthRate(const CrackGrowthRate& other);
    CrackGrowthRate& operator=(const CrackGrowthRate& other);
    virtual ~CrackGrowthRate();

    /// da/dN of the cycles part. Throws GrowthModel::GrowthModelError without one.
    RateResult CyclesRate(double dK, double R, Units units, const RateContext* context) const;
    /// da/dN with slip-plane data when the cycles part uses them, else CyclesRate.
    RateResult Rate(double dK, double R, const SlipPlaneData* planes, Units units, const RateContext* context) const;
    /// da/dt of the time part at R = 0. Throws GrowthModel::GrowthModelError without one.
    RateResult TimeRate(double K, Units units, const RateContext* context) const;
    /// Threshold range of the cycles part; 0 without one or with the threshold switch off.
    double CyclesThreshold(double R, Units units, const RateContext* context) const;
    /// Toughness range of the cycles part; 0 without one.
    double CyclesToughness(double R, Units units, const RateContext* context) const;
    /// Threshold of the time part at R = 0; 0 without one.
    double TimeThreshold(Units units, const RateContext* context) const;
    /// Toughness of the time part at R = 0; 0 without one.
    double TimeToughness(Units units, const RateContext* context) const;
    /// True when the cycles part exists and works with slip-plane stress intensities.
    bool UsesSlipPlanes() const;
    /// True when a part's equation uses the temperature or the part holds several temperature sets.
    bool IsTemperatureDependent() const;
    /// True when a part's equation needs the yield stress of the front point.
    bool UsesYieldStress() const;
    /// The yield-stress profile of the part whose equation needs it (cycles first); empty otherwise.
    ZTools::List<ZTools::UPair<double>> YieldStressProfile() const;
    /// The cycles part's temperatures in the given units. Throws without a cycles part.
    void CyclesTemperatures(Units units, ZTools::List<double>& temperatures) const;
    /// The time part's temperatures in the given units. Throws without a time part.
    void TimeTemperatures(Units units, ZTools::List<double>& temperatures) const;
    /// Refreshes both parts.
    void Refresh();

    /// Reads the section from the iterator's next line; leaves it on ")". A
    /// stream whose first line is not the section name is read whole as a
    /// material data file into a list of one model.
    static ModelList ReadList(ZTools::FileIterator& in);
    /// Reads the lines form (no name, parentheses or indentation), or the XML
    /// form ("XML_FILE: path", optionally "XML_RECORD: n") into a list of one model.
    static ModelList ReadListFromLines(const ZTools::List<ZTools::String>& lines);
    /// Steps one line; field 0 must be the keyword, with a value after it, else
    /// FormatError. The value as atoi reads it.
    static int ReadKeyInt(ZTools::FileIterator& in, const char* keyword);
    /// The same with the value as atof reads it.
    static double ReadKeyReal(ZTools::FileIterator& in, const char* keyword);
    /// Writes the section, every line behind the prefix.
    static void WriteList(const ModelList& models, std::ostream& out, const ZTools::String& prefix);
    /// The lines form.
    static ZTools::List<ZTools::String> WriteListLines(const ModelList& models);

    std::unique_ptr<GrowthModelData> cyclesPart;
    std::unique_ptr<GrowthModelData> timePart;
    bool thresholdSwitch = true;
};

/// A run of cycles-rate queries of one rate object in one set of units,
/// during which the object does not change: the queries of a walk over the
/// cycles of an event. Each answer is the object's own, bit for bit. What
/// every query would look up again with the same answer (the part, the
/// slip-plane question, the one parameter set of a simple model, the
/// equation's use of R) is looked up once, and the set's limit points are
/// kept while R and the conditions repeat. A model whose queries pick or
/// combine sets is asked as CrackGrowthRate::CyclesRate asks it.
class CyclesRateRun {
public:
    /// The rate is borrowed and is not read before the first query.
    CyclesRateRun(const CrackGrowthRate* rate, Units units) : rate(rate), units(units) {}

    /// CrackGrowthRate::UsesSlipPlanes.
    bool UsesSlipPlanes()
    {
        if (slipPlanes < 0)
            slipPlanes = rate->UsesSlipPlanes() ? 1 : 0;
        return slipPlanes == 1;
    }
    /// CrackGrowthRate::CyclesRate.
    RateResult CyclesRate(double dK, double R, const RateContext* context);
    /// CrackGrowthRate::Rate with slip-plane data.
    RateResult Rate(double dK, double R, const SlipPlaneData* planes, const RateContext* context) const
    {
        return rate->Rate(dK, R, planes, units, context);
    }

private:
    const CrackGrowthRate* rate;
    Units units;
    std::int8_t slipPlanes = -1;                         ///< -1 until asked
    bool resolved = false;
    const GrowthModelData* part = nullptr;
    const ZTools::List<double>* params = nullptr;        ///< the part's one set, or null
    bool equationUsesR = false;
    bool kept = false;                                   ///< points hold the set's at keptR and keptContext
    double keptR = 0.0;
    bool keptHasContext = false;
    RateContext keptContext;
    GrowthModelData::LimitPoints points;
};

} // namespace ZTools
