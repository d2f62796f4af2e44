#pragma once
#include "base/Dict.h"
#include "base/FileIterator.h"
#include "base/InterpFunc.h"
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "records/CrackGrowthRate.h"
#include "records/FatigueLoadScheduleBase.h"
#include "records/HouseFormat.h"
#include "records/KinkAngleComputer.h"
#include "records/LoadStepList.h"
#include "records/LoadStepMap.h"
#include "records/ResolvedShearParams.h"
#include "records/Units.h"

#include <cstdint>
#include <memory>
#include <ostream>

namespace ZTools {

class FemModel;

/// The key of a growth-rate model in the growth parameters. Models read from a
/// file or a command get (0, 0, i) for the i-th model.
struct GrowthModelKey {
    std::int32_t first = 0;
    std::int32_t second = 0;
    std::int32_t third = 0;

    bool operator==(const GrowthModelKey&) const = default;
    /// Orders by first, then second, then third.
    bool operator<(const GrowthModelKey& other) const;
};

/// first + second + third, wrapping.
std::int32_t DictHash(const GrowthModelKey& key);

/// The record that steers a crack-growth analysis: growth type, FE-model units,
/// the equivalent-K rule, the kink-angle criterion, retardation, the load
/// schedule and load step map, the growth-rate models with the one in use, the
/// quasi-static parameters, temperature tables, HCF/LCF pairing and the MNPL
/// constants. A value type with deep copy.
class GrowthParams {
public:
    /// A bad section, or growth-rate models that could not be read.
    class FormatException : public HouseFormat::SectionError {};
    /// A section version above 4.
    class VersionException : public HouseFormat::SectionError {};
    /// A modulus was asked for without a modulus table.
    class MissingEData : public ZTools::PlainError {
    public:
        MissingEData() : PlainError("growth parameters: no modulus table") {}
    };
    /// A yield strength was asked for without a yield table.
    class MissingYSData : public ZTools::PlainError {
    public:
        MissingYSData() : PlainError("growth parameters: no yield strength table") {}
    };
    /// A name that is neither energy-option nor toughness-type name.
    class BadGrowthOption : public ZTools::PlainError {
    public:
        BadGrowthOption() : PlainError("growth parameters: unknown growth option") {}
    };

    enum GrowthType : std::int32_t { UNSET = 0, SUBCRITICAL = 1, QUASI_STATIC = 2, USER_POINTS = 3 };
    enum EquivType : std::int32_t { EQUIV_KI = 0, EQUIV_SRR = 1, EQUIV_KRSS = 2 };
    enum SignSource : std::int32_t { FROM_KI = 0, FROM_KII = 1, FROM_KIII = 2, ALWAYS_POS = 3, ALWAYS_NEG = 4 };
    enum ExtendType : std::int32_t { DIST = 0, CYCLES = 1, TIME = 2, PASSES = 3, USER = 4 };
    enum Retardation : std::int32_t { RET_NONE = 0, GEN_WILLENBORG = 1, MOD_GEN_WILLENBORG = 2 };

    using ModelDict = ZTools::Dict<GrowthModelKey, std::unique_ptr<CrackGrowthRate>>;

    /// The defaults (with the MNPL settings of this moment).
    GrowthParams();
    GrowthParams(const GrowthParams& other);
    /// Deep copy; the kink-computer cache and its model are not copied.
    GrowthParams& operator=(const GrowthParams& other);
    ~GrowthParams();

    /// Resets every member to its default; the MNPL constants are read afresh
    /// from the settings section "prog_defs".
    void SetDefaults();
    /// Whether the parameters suffice for a growth step: a kink-angle
    /// criterion and, for subcritical growth, the length, stress, temperature
    /// and time units, a load schedule, a current growth-rate model and (when
    /// needLoadStepMap is set) a load-step map; for any other growth type a
    /// quasi-static N of 0 or more.
    static bool IsComplete(const GrowthParams& params, bool needLoadStepMap);

    /// The equivalent K of (K_I, K_II, K_III) by the K-equivalence rule.
    double EquivalentK(const ZTools::Trivex& k) const;
    /// Young's modulus at the temperature; throws MissingEData without a table.
    double ModulusAt(double temperature) const;
    /// Yield strength at the temperature; throws MissingYSData without a table.
    double YieldStrengthAt(double temperature) const;

    /// The first model (in the set's order) whose key has the first and third
    /// values (-1: any); null when none matches.
    CrackGrowthRate* FindGrowthRate(int first, int third) const;
    bool HasGrowthRate(int first, int third) const { return FindGrowthRate(first, third) != nullptr; }
    /// Makes a matching model current, keeping the previous one on the stack;
    /// nothing when none matches.
    void SelectGrowthRate(int first, int third);
    /// Makes the previously current model current again; nothing on an empty stack.
    void RestoreGrowthRate();
    /// Replaces the models with key (0, 0, i) by those read from the lines form;
    /// logs "Error reading CRACK_GROWTH_RATE" and throws FormatException on failure.
    void ReadGrowthRates(const ZTools::List<ZTools::String>& lines);
    /// Copies of all models in ascending key order.
    ZTools::List<std::unique_ptr<CrackGrowthRate>> SortedGrowthRateCopies() const;
    /// Sets the crystallographic-Ks flag when a model needs crystallographic Ks.
    void UpdateCrystallographicFlag();

    /// Stores a model under a key, replacing one stored there; the current model
    /// and the stack never point at a replaced model.
    void SetGrowthRate(const GrowthModelKey& key, std::unique_ptr<CrackGrowthRate> model);
    /// The models by key.
    const ModelDict& GrowthRates() const { return growthRates_; }
    /// The current model, or null.
    CrackGrowthRate* CurrentGrowthRate() const { return currentGrowthRate_; }
    /// Makes the model under the key current (null when there is none).
    void SetCurrentGrowthRate(const GrowthModelKey& key);
    /// Depth of the temporary-selection stack.
    int SelectionDepth() const { return selectionStack_.Count(); }

    /// The kink-angle criteria of the growth step, by material number.
    ZTools::Dict<int, std::unique_ptr<KinkAngleComputer>>& KinkComputerCache() { return kinkCache_; }

    /// Reads the "GROWTH_PARAMS" section; the iterator stands before its name
    /// line and ends on its ")" line. Throws FormatException, VersionException,
    /// Units::FormatException or FileIterator::NumValuesExc.
    void Read(ZTools::FileIterator& in);
    /// Writes the section (version 4), every line behind the prefix.
    void Write(std::ostream& out, const ZTools::String& prefix) const;

    /// Name functions: code to name and name to code (exact, case-sensitive).
    static const char* GrowthTypeName(int code);
    static int GrowthTypeFromName(const char* name);
    static const char* EquivTypeName(int code);
    static int EquivTypeFromName(const char* name);
    static const char* SignSourceName(int code);
    static int SignSourceFromName(const char* name);
    static const char* ExtendTypeName(int code);
    static int ExtendTypeFromName(const char* name);
    static const char* KinkAngleName(int code);
    static int KinkAngleFromName(const char* name);
    static const char* KinkParameterName(int code);
    static int KinkParameterFromName(const char* name);
    static const char* PairingAlgorithmName(int code);
    static int PairingAlgorithmFromName(const char* name);
    static const char* PairingMetricName(int code);
    static int PairingMetricFromName(const char* name);
    static const char* PairingOrderName(int code);
    static int PairingOrderFromName(const char* name);
    static const char* ClosureModelName(int code);
    static int ClosureModelFromName(const char* name);
    static const char* EnergyOptionName(bool serr);
    static bool EnergyOptionFromName(const char* name);
    static const char* ToughnessTypeName(bool isotropic);
    static bool ToughnessTypeFromName(const char* name);

    std::int32_t growthType;
    Units femUnits;
    std::int32_t equivType;
    std::int32_t signSource;
    double gammaII;
    double gammaIII;
    bool closureFlag;
    bool accelerate;
    bool constantTimeK;
    std::int32_t extendType;
    std::unique_ptr<FatigueLoadScheduleBase> loadSchedule;
    std::unique_ptr<LoadStepMap> loadStepMap;
    const ZTools::FemModel* cacheModel = nullptr;   ///< the FE model the kink cache was built for
    ZTools::String loadSchedLabel;
    ZTools::String growthRateLabel;
    double etaII;
    double etaIII;
    std::int32_t retardation;
    double genWillenborgParam;
    double modGenWillenborgParam;
    std::int32_t kinkAngle;
    std::int32_t kinkParameter;
    bool maxKinkAngleSet;
    double maxKinkAngle;
    double quasiStaticN;
    LoadStepList quasiStaticLoads;
    ZTools::String userPyFile;
    bool anisoToughSet;
    ZTools::List<double> anisoTough;
    std::unique_ptr<ZTools::InterpFunc> modulusTable;
    std::unique_ptr<ZTools::InterpFunc> yieldTable;
    bool hcfThresholdOff;
    std::int32_t pairingAlgorithm;
    std::int32_t pairingMetric;
    std::int32_t pairingOrder;
    bool trackFractionalSet;
    ZTools::String trackFractional;
    bool mnplMserr;
    double mnplKIcKIIc;
    double mnplKIcKIIIc;
    double mnplSratio;
    double mnplAlpha;
    double mnplClosureF2;
    double mnplCof;
    bool crystallographicKs;
    ZTools::String savedFileName;
    bool resolvedShearParamsSet;
    ResolvedShearParams resolvedShearParams;

private:
    /// Read's body, straight into this record (a failure leaves it half-read).
    void ReadInPlace(ZTools::FileIterator& in);
    void ClearGrowthRates();
    void StoreReadModels(CrackGrowthRate::ModelList& models);
    void ReadKeywordForm(ZTools::FileIterator& in);
    void ReadKeywordLine(ZTools::FileIterator& in);
    void ReadNested(ZTools::FileIterator& in, const ZTools::String& keyword);
    [[noreturn]] static void FailNested(const ZTools::FileIterator& in, const char* section,
                                        const ZTools::String& file, int line, const char* reason);
    void ReadLegacy(ZTools::FileIterator& in);
    void WriteSubcritical(std::ostream& out, const ZTools::String& prefix) const;
    void WriteOptions(std::ostream& out, const ZTools::String& prefix) const;

    ZTools::Dict<int, std::unique_ptr<KinkAngleComputer>> kinkCache_;
    CrackGrowthRate* currentGrowthRate_ = nullptr;
    ModelDict growthRates_;
    ZTools::List<CrackGrowthRate*> selectionStack_;
};

} // namespace ZTools
