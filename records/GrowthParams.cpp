/*
 * Keeps the growth-parameter record consistent: its defaults, its deep copy, the translation
 * between option codes and names, the equivalent K and the set of growth-rate models. The set owns
 * the models, while the current model and the selection stack hold plain pointers into it, so code
 * that replaces or drops models has to mend those pointers as well. Models enter through
 * ReadGrowthRates or SetGrowthRate. SetCurrentGrowthRate chooses one outright; SelectGrowthRate
 * chooses one for a while and RestoreGrowthRate goes back.
 */
#include "records/GrowthParams.h"

#include "base/Logger.h"
#include "base/SettingsRegistry.h"
#include "base/TextCatalog.h"

#include <cmath>
#include <cstring>
#include <utility>

using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

namespace ZTools {

namespace {

// A name table of an enumeration: codes 0 .. count-1.
struct NameTable {
    const char* const* names;
    int count;
};

// The position of a name is its code, so a table must keep the order of the matching enumeration
// where the class has one. A name inserted in the middle would shift the code of each name behind
// it.
const char* const kGrowthTypeNames[] = {"UNSET", "SUBCRITICAL", "QUASI_STATIC", "USER_POINTS"};
const char* const kEquivTypeNames[] = {"EQUIV_KI", "EQUIV_SRR", "EQUIV_KRSS"};
const char* const kSignSourceNames[] = {"FROM_KI", "FROM_KII", "FROM_KIII", "ALWAYS_POS", "ALWAYS_NEG"};
const char* const kExtendTypeNames[] = {"DIST", "CYCLES", "TIME", "PASSES", "USER"};
const char* const kKinkAngleNames[] = {"UNSET", "MTS", "MSS", "GEN", "SERR", "PLANAR", "USER"};
const char* const kKinkParameterNames[] = {"DELTA_K", "KMAX"};
const char* const kPairingAlgorithmNames[] = {"TOTAL", "SIMPLIFIED"};
const char* const kPairingMetricNames[] = {"DELTA_K", "DADN"};
const char* const kPairingOrderNames[] = {"ORDER_NONE", "KMAX_ORDER", "MORE_DAMAGE_FIRST"};
const char* const kClosureModelNames[] = {"GLOBAL", "NEWMAN", "NOCLSR"};

// Takes the array by reference so that N comes from its declaration; a table can grow without a
// separate count to keep in step.
template <std::size_t N>
constexpr NameTable Table(const char* const (&names)[N])
{
    return {names, static_cast<int>(N)};
}

// The name of a code, or the fallback for a code outside the table.
const char* NameOf(NameTable table, int code, const char* fallback)
{
    return code >= 0 && code < table.count ? table.names[code] : fallback;
}

// The code of an exact name, or the fallback.
int CodeOfName(NameTable table, const char* name, int fallback)
{
    for (int code = 0; code < table.count; ++code) {
        if (std::strcmp(table.names[code], name) == 0)
            return code;
    }
    // An unknown name is not reported: the caller cannot tell it from the name whose code is the
    // fallback.
    return fallback;
}

// A missing table stays missing in the copy, so ModulusAt and YieldStrengthAt throw for the copy
// just as they do for the source.
std::unique_ptr<ZTools::InterpFunc> CopyTable(const std::unique_ptr<ZTools::InterpFunc>& table)
{
    if (!table)
        return nullptr;
    auto copy = std::make_unique<ZTools::InterpFunc>();
    copy->CopyFrom(*table);
    return copy;
}

// A component of exactly zero counts as positive: magnitude 5 stays 5 with component 0 and becomes
// -5 with component -3.
double SignedMagnitude(double magnitude, double signComponent)
{
    return signComponent < 0.0 ? -magnitude : magnitude;
}

} // namespace

bool GrowthModelKey::operator<(const GrowthModelKey& other) const
{
    if (first != other.first)
        return first < other.first;
    if (second != other.second)
        return second < other.second;
    return third < other.third;
}

// Adds in unsigned arithmetic because signed overflow is undefined; 2147483647 + 1 + 0 wraps to
// -2147483648. Keys with the same parts in another order collide, as (0, 0, 1) and (1, 0, 0) both
// give 1, so equal hashes do not mean equal keys.
std::int32_t DictHash(const GrowthModelKey& key)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(key.first) + static_cast<std::uint32_t>(key.second)
                                     + static_cast<std::uint32_t>(key.third));
}

const char* GrowthParams::GrowthTypeName(int code) { return NameOf(Table(kGrowthTypeNames), code, "UNSET"); }
int GrowthParams::GrowthTypeFromName(const char* name) { return CodeOfName(Table(kGrowthTypeNames), name, 0); }
const char* GrowthParams::EquivTypeName(int code) { return NameOf(Table(kEquivTypeNames), code, "EQUIV_KI"); }
int GrowthParams::EquivTypeFromName(const char* name) { return CodeOfName(Table(kEquivTypeNames), name, 0); }
const char* GrowthParams::SignSourceName(int code) { return NameOf(Table(kSignSourceNames), code, "FROM_KI"); }
int GrowthParams::SignSourceFromName(const char* name) { return CodeOfName(Table(kSignSourceNames), name, 0); }
// A code outside the table gives an empty text here, not a default name as in the three functions
// above.
const char* GrowthParams::ExtendTypeName(int code) { return NameOf(Table(kExtendTypeNames), code, ""); }
int GrowthParams::ExtendTypeFromName(const char* name) { return CodeOfName(Table(kExtendTypeNames), name, 0); }
// Code 0 is reported as MTS although the table calls it UNSET. Turning that name back gives 1, so
// the name alone does not preserve a 0; WriteOptions leaves the line out in that case.
const char* GrowthParams::KinkAngleName(int code)
{
    return code == 0 ? "MTS" : NameOf(Table(kKinkAngleNames), code, "");
}
// An unknown name becomes 1, MTS, and not 0, so it still counts as a chosen criterion in
// IsComplete.
int GrowthParams::KinkAngleFromName(const char* name) { return CodeOfName(Table(kKinkAngleNames), name, 1); }
const char* GrowthParams::KinkParameterName(int code) { return NameOf(Table(kKinkParameterNames), code, ""); }
int GrowthParams::KinkParameterFromName(const char* name)
{
    return CodeOfName(Table(kKinkParameterNames), name, 0);
}
const char* GrowthParams::PairingAlgorithmName(int code) { return NameOf(Table(kPairingAlgorithmNames), code, ""); }
int GrowthParams::PairingAlgorithmFromName(const char* name)
{
    return CodeOfName(Table(kPairingAlgorithmNames), name, 0);
}
const char* GrowthParams::PairingMetricName(int code) { return NameOf(Table(kPairingMetricNames), code, ""); }
int GrowthParams::PairingMetricFromName(const char* name)
{
    return CodeOfName(Table(kPairingMetricNames), name, 0);
}
const char* GrowthParams::PairingOrderName(int code) { return NameOf(Table(kPairingOrderNames), code, ""); }
int GrowthParams::PairingOrderFromName(const char* name) { return CodeOfName(Table(kPairingOrderNames), name, 0); }
const char* GrowthParams::ClosureModelName(int code) { return NameOf(Table(kClosureModelNames), code, ""); }
// The fallback is 2, NOCLSR, so an unknown name selects the last model of the table and not the
// first.
int GrowthParams::ClosureModelFromName(const char* name) { return CodeOfName(Table(kClosureModelNames), name, 2); }
const char* GrowthParams::EnergyOptionName(bool serr) { return serr ? "SERR" : "MODE_I"; }
// A bool leaves no room for a fallback code, so an unknown name throws instead of quietly becoming
// one of the two options.
bool GrowthParams::EnergyOptionFromName(const char* name)
{
    if (std::strcmp(name, "SERR") == 0)
        return true;
    if (std::strcmp(name, "MODE_I") == 0)
        return false;
    throw BadGrowthOption();
}
const char* GrowthParams::ToughnessTypeName(bool isotropic) { return isotropic ? "ISOTROPIC" : "ORTHOTROPIC"; }
bool GrowthParams::ToughnessTypeFromName(const char* name)
{
    if (std::strcmp(name, "ISOTROPIC") == 0)
        return true;
    if (std::strcmp(name, "ORTHOTROPIC") == 0)
        return false;
    throw BadGrowthOption();
}

GrowthParams::GrowthParams()
{
    SetDefaults();
}

// Delegates to the default constructor so that the numeric members, which have no initializers in
// the class, hold values before the assignment runs.
GrowthParams::GrowthParams(const GrowthParams& other) : GrowthParams()
{
    *this = other;
}

GrowthParams::~GrowthParams()
{
    selectionStack_.Clear();
    currentGrowthRate_ = nullptr;
}

void GrowthParams::ClearGrowthRates()
{
    // The stack and the current model point into the set: forget them first.
    selectionStack_.Clear();
    currentGrowthRate_ = nullptr;
    growthRates_.Clear();
}

// ReadInPlace starts from these values too, so a keyword that is absent from a section leaves its
// member as set here. Changing a default therefore changes what existing files without that
// keyword mean.
void GrowthParams::SetDefaults()
{
    growthType = UNSET;
    femUnits = Units();
    equivType = EQUIV_KI;
    signSource = FROM_KI;
    gammaII = 0.0;
    gammaIII = 0.0;
    closureFlag = false;
    accelerate = true;
    constantTimeK = false;
    extendType = DIST;
    loadSchedule.reset();
    loadStepMap.reset();
    ClearGrowthRates();
    kinkCache_.Clear();
    loadSchedLabel = "";
    growthRateLabel = "";
    etaII = 1.0;
    etaIII = 1.0;
    retardation = RET_NONE;
    genWillenborgParam = 2.0;
    modGenWillenborgParam = 1.0;
    // With criterion 0 IsComplete rejects a fresh record whatever its growth type; the
    // quasi-static N of -1 below fails its test for growth that is not subcritical.
    kinkAngle = 0;
    kinkParameter = 0;
    maxKinkAngleSet = false;
    maxKinkAngle = -1.0;
    quasiStaticN = -1.0;
    quasiStaticLoads.items.Clear();
    userPyFile = "";
    anisoToughSet = false;
    anisoTough.Clear();
    modulusTable.reset();
    yieldTable.reset();
    hcfThresholdOff = false;
    pairingAlgorithm = 0;
    pairingMetric = 0;
    pairingOrder = 0;
    trackFractionalSet = false;
    trackFractional = "";
    // The settings are consulted on each call, so records built at different times can start with
    // different MNPL constants. The last argument of each call is the built-in default.
    const ZTools::SettingsRegistry& settings = ZTools::SettingsRegistry::Instance();
    mnplMserr = settings.ReadBool("prog_defs", "mnpl_mserr", false);
    mnplKIcKIIc = settings.ReadReal("prog_defs", "mnpl_kIc_kIIc", 1.0);
    mnplKIcKIIIc = settings.ReadReal("prog_defs", "mnpl_kIc_kIIIc", 1.0);
    mnplSratio = settings.ReadReal("prog_defs", "mnpl_sratio", 0.3);
    mnplAlpha = settings.ReadReal("prog_defs", "mnpl_alpha", 3.0);
    mnplClosureF2 = settings.ReadReal("prog_defs", "mnpl_closure_f2", 1.0);
    mnplCof = settings.ReadReal("prog_defs", "mnpl_cof", 0.0);
    crystallographicKs = false;
    savedFileName = "";
    resolvedShearParamsSet = false;
}

GrowthParams& GrowthParams::operator=(const GrowthParams& other)
{
    // Without this test a self-assignment would lose the models: ClearGrowthRates would empty the
    // very set that is copied afterwards.
    if (this == &other)
        return *this;
    growthType = other.growthType;
    femUnits = other.femUnits;
    equivType = other.equivType;
    signSource = other.signSource;
    gammaII = other.gammaII;
    gammaIII = other.gammaIII;
    closureFlag = other.closureFlag;
    accelerate = other.accelerate;
    constantTimeK = other.constantTimeK;
    extendType = other.extendType;
    // The schedule is held through its base class, so it has to clone itself; the load step map is
    // a concrete type and can be copy-constructed.
    loadSchedule = other.loadSchedule ? other.loadSchedule->Clone() : nullptr;
    loadStepMap = other.loadStepMap ? std::make_unique<LoadStepMap>(*other.loadStepMap) : nullptr;
    loadSchedLabel = other.loadSchedLabel;
    growthRateLabel = other.growthRateLabel;
    etaII = other.etaII;
    etaIII = other.etaIII;
    retardation = other.retardation;
    genWillenborgParam = other.genWillenborgParam;
    modGenWillenborgParam = other.modGenWillenborgParam;
    kinkAngle = other.kinkAngle;
    kinkParameter = other.kinkParameter;
    maxKinkAngleSet = other.maxKinkAngleSet;
    maxKinkAngle = other.maxKinkAngle;
    quasiStaticN = other.quasiStaticN;
    quasiStaticLoads.items = other.quasiStaticLoads.items;
    quasiStaticLoads.resolved.Clear();
    userPyFile = other.userPyFile;
    anisoToughSet = other.anisoToughSet;
    anisoTough = other.anisoTough;
    modulusTable = CopyTable(other.modulusTable);
    yieldTable = CopyTable(other.yieldTable);
    hcfThresholdOff = other.hcfThresholdOff;
    pairingAlgorithm = other.pairingAlgorithm;
    pairingMetric = other.pairingMetric;
    pairingOrder = other.pairingOrder;
    trackFractionalSet = other.trackFractionalSet;
    trackFractional = other.trackFractional;
    mnplMserr = other.mnplMserr;
    mnplKIcKIIc = other.mnplKIcKIIc;
    mnplKIcKIIIc = other.mnplKIcKIIIc;
    mnplSratio = other.mnplSratio;
    mnplAlpha = other.mnplAlpha;
    mnplClosureF2 = other.mnplClosureF2;
    mnplCof = other.mnplCof;
    crystallographicKs = other.crystallographicKs;
    savedFileName = other.savedFileName;
    resolvedShearParamsSet = other.resolvedShearParamsSet;
    resolvedShearParams = other.resolvedShearParams;

    // Models are copied key by key; the current model and the stack then refer
    // to the copies of what the other's refer to.
    ClearGrowthRates();
    // Pairs each source model with its copy, because the pointers of the other record lead to
    // models that the other record owns and may destroy.
    List<std::pair<const CrackGrowthRate*, CrackGrowthRate*>> copies;
    for (const auto& entry : other.growthRates_) {
        auto copy = std::make_unique<CrackGrowthRate>(*entry.value);
        // The address must be noted before the move below, which leaves the local pointer empty.
        copies.Append({entry.value.get(), copy.get()});
        growthRates_.Set(entry.key, std::move(copy));
    }
    // Null maps to null. The stack can hold a null entry when a selection was made while no model
    // was current, and the copy must keep that entry to have the same depth.
    auto copyOf = [&copies](const CrackGrowthRate* model) -> CrackGrowthRate* {
        for (int i = 0; i < copies.Count(); ++i) {
            if (model != nullptr && copies[i].first == model)
                return copies[i].second;
        }
        return nullptr;
    };
    currentGrowthRate_ = copyOf(other.currentGrowthRate_);
    for (int i = 0; i < other.selectionStack_.Count(); ++i)
        selectionStack_.Append(copyOf(other.selectionStack_[i]));
    return *this;
}

double GrowthParams::EquivalentK(const Trivex& k) const
{
    // A zero load ends here, before the rule is examined: EQUIV_KRSS logs no warning for it, and
    // ALWAYS_NEG yields 0.0 instead of -0.0.
    if (k.x == 0.0 && k.y == 0.0 && k.z == 0.0)
        return 0.0;
    switch (equivType) {
    case EQUIV_SRR: {
        // The weights are applied before squaring. With gammaII 0.5, gammaIII 0 and k = (3, 8, 0)
        // this is sqrt(9 + 16) = 5; for K_I = -3 and FROM_KI the result is then -5.
        const double c = std::sqrt(k.x * k.x + (gammaII * k.y) * (gammaII * k.y) + (gammaIII * k.z) * (gammaIII * k.z));
        switch (signSource) {
        case FROM_KI:
            return SignedMagnitude(c, k.x);
        case FROM_KII:
            return SignedMagnitude(c, k.y);
        case FROM_KIII:
            return SignedMagnitude(c, k.z);
        case ALWAYS_NEG:
            return -c;
        // Covers ALWAYS_POS and also a code outside the enumeration.
        default:
            return c;
        }
    }
    case EQUIV_KRSS: {
        const ResolvedShearParams::Intensity intensity = resolvedShearParams.resolvedShearStressIntensity;
        // The flag alone is not enough, since the function pointer may still be null. Either lack
        // falls back to plain K_I, with a warning on each such call.
        if (!resolvedShearParamsSet || intensity == nullptr) {
            ZTools::Logger::Instance().Warning(
                "%s", ZTools::TextCatalog::Instance().TranslateC("Parameters not set for K_eq=K_rss; using KI"));
            return k.x;
        }
        // The function receives the x and y unit vectors and the whole K triple. Only the y and z
        // parts of its result count, so parts 3 and 4 give 5; the root is not negative and
        // signSource plays no role.
        const Trivex resolved = intensity(Trivex(1.0, 0.0, 0.0), Trivex(0.0, 1.0, 0.0), resolvedShearParams, k);
        return std::sqrt(resolved.y * resolved.y + resolved.z * resolved.z);
    }
    default:
        return k.x;
    }
}

double GrowthParams::ModulusAt(double temperature) const
{
    if (!modulusTable)
        throw MissingEData();
    return modulusTable->ValueFrom(temperature, -1);
}

double GrowthParams::YieldStrengthAt(double temperature) const
{
    if (!yieldTable)
        throw MissingYSData();
    return yieldTable->ValueFrom(temperature, -1);
}

CrackGrowthRate* GrowthParams::FindGrowthRate(int first, int third) const
{
    for (const auto& entry : growthRates_) {
        // The second part of a key is never compared. First 0 and third 2 would match both (0, 0,
        // 2) and (0, 5, 2), and the one met first in the set wins.
        if ((first == -1 || entry.key.first == first) && (third == -1 || entry.key.third == third))
            return entry.value.get();
    }
    return nullptr;
}

void GrowthParams::SelectGrowthRate(int first, int third)
{
    CrackGrowthRate* match = FindGrowthRate(first, third);
    // Nothing is pushed without a match, so a RestoreGrowthRate after a failed selection would
    // undo an earlier one. Callers have to check HasGrowthRate or SelectionDepth before they pair
    // the two calls.
    if (match == nullptr)
        return;
    // The previous model is pushed even when it is null, so that restoring brings back the state
    // of having no current model.
    selectionStack_.Append(currentGrowthRate_);
    currentGrowthRate_ = match;
}

void GrowthParams::RestoreGrowthRate()
{
    if (selectionStack_.Count() == 0)
        return;
    // Index -1 is the last entry, the one pushed most recently, so nested selections unwind in
    // reverse order.
    currentGrowthRate_ = selectionStack_[-1];
    selectionStack_.RemoveLast();
}

void GrowthParams::SetGrowthRate(const GrowthModelKey& key, std::unique_ptr<CrackGrowthRate> model)
{
    // The old address is taken before Set, because storing the new model destroys the old one and
    // only its address is needed afterwards, for comparison.
    const std::unique_ptr<CrackGrowthRate>* old = growthRates_.Find(key);
    CrackGrowthRate* replaced = old != nullptr ? old->get() : nullptr;
    CrackGrowthRate* added = model.get();
    growthRates_.Set(key, std::move(model));
    if (replaced == nullptr)
        return;
    if (currentGrowthRate_ == replaced)
        currentGrowthRate_ = added;
    // The same model can stand on the stack several times after nested selections, so the search
    // does not stop at the first hit.
    for (int i = 0; i < selectionStack_.Count(); ++i) {
        if (selectionStack_[i] == replaced)
            selectionStack_[i] = added;
    }
}

// Leaves the selection stack alone, so a later RestoreGrowthRate still returns to the model saved
// there and drops this choice.
void GrowthParams::SetCurrentGrowthRate(const GrowthModelKey& key)
{
    const std::unique_ptr<CrackGrowthRate>* found = growthRates_.Find(key);
    currentGrowthRate_ = found != nullptr ? found->get() : nullptr;
}

void GrowthParams::ReadGrowthRates(const List<String>& lines)
{
    CrackGrowthRate::ModelList models;
    try {
        // The lines are parsed into a separate list and stored only after success, so a failure
        // reported here leaves the existing models untouched.
        models = CrackGrowthRate::ReadListFromLines(lines);
    } catch (const HouseFormat::SectionError&) {
        ZTools::Logger::Instance().Error("Error reading CRACK_GROWTH_RATE");
        throw FormatException();
    } catch (const FileIterator::NumValuesExc&) {
        ZTools::Logger::Instance().Error("Error reading CRACK_GROWTH_RATE");
        throw FormatException();
    }
    StoreReadModels(models);
}

void GrowthParams::StoreReadModels(CrackGrowthRate::ModelList& models)
{
    // The stack may point at models about to be replaced.
    selectionStack_.Clear();
    // The list position becomes the third part of the key: three models get (0, 0, 0), (0, 0, 1)
    // and (0, 0, 2). Models under other keys stay in the set.
    for (int i = 0; i < models.Count(); ++i)
        SetGrowthRate(GrowthModelKey{0, 0, i}, std::move(models[i]));
    // The first model read becomes current. If the list was empty, this picks whatever is already
    // stored under that key, or null.
    SetCurrentGrowthRate(GrowthModelKey{0, 0, 0});
}

// WriteSubcritical uses this order for the file. The keys themselves are not returned, so models
// read back are numbered by position.
List<std::unique_ptr<CrackGrowthRate>> GrowthParams::SortedGrowthRateCopies() const
{
    List<GrowthModelKey> keys;
    List<std::unique_ptr<CrackGrowthRate>> copies;
    for (const auto& entry : growthRates_) {
        keys.Append(entry.key);
        copies.Append(std::make_unique<CrackGrowthRate>(*entry.value));
    }
    // Exchange sort: each later position whose key is smaller is swapped into j.
    for (int j = 0; j < keys.Count(); ++j) {
        for (int k = j + 1; k < keys.Count(); ++k) {
            // Third parts 2, 0, 1 become 0, 2, 1 in the first pass and 0, 1, 2 in the second.
            if (keys[k] < keys[j]) {
                // Keys and copies are parallel lists and must be swapped together, or a model
                // would end up at the place of another key.
                std::swap(keys[j], keys[k]);
                std::swap(copies[j], copies[k]);
            }
        }
    }
    return copies;
}

// Only ever raises the flag: a flag that was read from a file or set earlier stays on even if no
// present model uses slip planes.
void GrowthParams::UpdateCrystallographicFlag()
{
    for (const auto& entry : growthRates_) {
        if (entry.value->UsesSlipPlanes())
            crystallographicKs = true;
    }
}

} // namespace ZTools
