/*
 * Turns the growth words of a script statement into a GrowthParams record. Declaring, binding,
 * printing and the test for written words all walk the same table, kEntries, so they agree on
 * names and types. Parse then converts the bound members and calls ApplyLoadModel,
 * ReadScheduleFile and BuildModelFromWords in that order, where a later step may overwrite what an
 * earlier one put into params. ParamsForResults chooses afterwards between this record and the one
 * the core holds. Since params outlives a single Parse, an omitted word can leave an earlier value
 * in force.
 */
#include "command/GrowthParamMixin.h"

#include "base/FileIterator.h"
#include "base/Logger.h"
#include "command/GrowthVariablesMixin.h"
#include "command/KeywordTables.h"
#include "command/ZclCommand.h"
#include "command/ZclPrint.h"
#include "core/Z3DCore.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEventKinds.h"

#include <fstream>
#include <memory>

namespace {

using ZTools::GrowthParams;
using ZTools::List;
using ZTools::String;

/// The value type of a parameter, which fixes its script type, storage,
/// binding kind and how its member is printed.
enum class Kind { Text, QuotedText, Number, Switch, TextList, NumberList };

/// Where an omitted parameter takes its value from.
enum class Default {
    // Read once, at declaration: a later change of the member does not move the declared default.
    Member,   ///< the member as it stands when the command declares
    Fixed,    ///< the table's number or text
};

using Access = void* (*)(GrowthParamMixin&);

// One row describes a parameter for all users of the table. The kind must match the real type of
// the member, because the address is passed as void* and cast back by kind: String for the two
// text kinds, double for Number, bool for Switch, and a List of String or double for the list
// kinds. A wrong kind compiles and then reads the wrong type.
struct Entry {
    const char* name;
    Kind kind;
    Default from;
    // Counts only for Number and Switch rows with a Fixed default; a switch is on for any value
    // but 0.
    double number;
    // Counts only for text rows with a Fixed default, such as MEDIAN_EXT for extension_type.
    const char* text;
    // Finds the member in a given object, so one constant table serves every command that has this
    // mixin.
    Access member;
    /// Place of the parameter's line in the printed block, from 1; 0 when not printed.
    int printAt;
    /// Printed only above -1, the value that means "no limit".
    bool onlyAboveUnset = false;
};

// The unary plus turns the captureless lambda into the plain function pointer that Access is. The
// field may be a path, such as params.gammaII.
#define MEMBER(field) +[](GrowthParamMixin& m) -> void* { return &m.field; }

// Every parameter of the group, in declaration order.
const Entry kEntries[] = {
    {"growth_type", Kind::Text, Default::Member, 0.0, "", MEMBER(growthType), 1},
    {"fem_units", Kind::Text, Default::Member, 0.0, "", MEMBER(femUnits), 2},
    {"equiv_type", Kind::Text, Default::Member, 0.0, "", MEMBER(equivType), 0},
    {"SERR_equiv_sign", Kind::Text, Default::Member, 0.0, "", MEMBER(serrEquivSign), 3},
    {"gamma_II", Kind::Number, Default::Member, 0.0, "", MEMBER(params.gammaII), 4},
    {"gamma_III", Kind::Number, Default::Member, 0.0, "", MEMBER(params.gammaIII), 5},
    {"closure_flag", Kind::Switch, Default::Fixed, 0.0, "", MEMBER(params.closureFlag), 6},
    {"accelerate", Kind::Switch, Default::Fixed, 1.0, "", MEMBER(params.accelerate), 7},
    {"constant_time_k", Kind::Switch, Default::Fixed, 0.0, "", MEMBER(params.constantTimeK), 8},
    {"extension_type", Kind::Text, Default::Fixed, 0.0, "MEDIAN_EXT", MEMBER(extensionType), 9},
    {"load_schedule_data", Kind::TextList, Default::Member, 0.0, "", MEMBER(loadScheduleData), 12},
    {"load_schedule_label", Kind::Text, Default::Member, 0.0, "", MEMBER(params.loadSchedLabel), 0},
    {"growth_model", Kind::TextList, Default::Member, 0.0, "", MEMBER(growthModel), 13},
    {"growth_model_label", Kind::Text, Default::Member, 0.0, "", MEMBER(params.growthRateLabel), 0},
    {"eta_II", Kind::Number, Default::Member, 0.0, "", MEMBER(params.etaII), 10},
    {"eta_III", Kind::Number, Default::Member, 0.0, "", MEMBER(params.etaIII), 11},
    {"load_sequence_alg", Kind::Text, Default::Member, 0.0, "", MEMBER(loadSequenceAlg), 15},
    {"willenborg_shutoff", Kind::Number, Default::Member, 0.0, "", MEMBER(params.genWillenborgParam), 0},
    {"willenborg_phi0", Kind::Number, Default::Member, 0.0, "", MEMBER(params.modGenWillenborgParam), 0},
    {"kink_angle_strategy", Kind::Text, Default::Member, 0.0, "", MEMBER(kinkAngleStrategy), 16},
    {"kink_angle_parameter", Kind::Text, Default::Member, 0.0, "", MEMBER(kinkAngleParameter), 17},
    {"max_kink_angle", Kind::Number, Default::Fixed, -1.0, "", MEMBER(params.maxKinkAngle), 18, true},
    {"quasi_static_n", Kind::Number, Default::Member, 0.0, "", MEMBER(params.quasiStaticN), 19},
    {"quasi_static_loads", Kind::TextList, Default::Member, 0.0, "", MEMBER(quasiStaticLoads), 20},
    {"user_py_file", Kind::QuotedText, Default::Member, 0.0, "", MEMBER(params.userPyFile), 21},
    {"aniso_tough_params", Kind::NumberList, Default::Member, 0.0, "", MEMBER(params.anisoTough), 22},
    {"hcf_threshold_off", Kind::Switch, Default::Fixed, 0.0, "", MEMBER(params.hcfThresholdOff), 0},
    {"saved_file_name", Kind::QuotedText, Default::Member, 0.0, "", MEMBER(params.savedFileName), 23},
    {"load_schedule", Kind::QuotedText, Default::Member, 0.0, "", MEMBER(loadSchedule), 0},
    {"load_step_map", Kind::TextList, Default::Member, 0.0, "", MEMBER(loadStepMap), 14},
    {"dyn_pairing_hcf_lcf", Kind::Text, Default::Member, 0.0, "", MEMBER(dynPairingHcfLcf), 0},
    {"dyn_pairing_metric", Kind::Text, Default::Member, 0.0, "", MEMBER(dynPairingMetric), 0},
    {"crystallographic_ks", Kind::Switch, Default::Fixed, 0.0, "", MEMBER(params.crystallographicKs), 0},
    {"SERR_equiv", Kind::Switch, Default::Fixed, 0.0, "", MEMBER(serrEquiv), 0},
    {"SERR_eff", Kind::Switch, Default::Fixed, 0.0, "", MEMBER(serrEff), 0},
    {"load_model", Kind::Text, Default::Fixed, 0.0, "", MEMBER(loadModel), 0},
    {"const_median_step", Kind::Number, Default::Fixed, -1.0, "", MEMBER(constMedianStep), 0},
    {"const_cycles_step", Kind::Number, Default::Fixed, -1.0, "", MEMBER(constCyclesStep), 0},
    {"units", Kind::Text, Default::Fixed, 0.0, "", MEMBER(units), 0},
    {"front_extension_mult", Kind::NumberList, Default::Member, 0.0, "", MEMBER(frontExtensionMult), 0},
    {"fcg_model_flags", Kind::TextList, Default::Member, 0.0, "", MEMBER(fcgModelFlags), 0},
    {"fcg_model_units", Kind::Text, Default::Member, 0.0, "", MEMBER(fcgModelUnits), 0},
    {"fcg_model_title", Kind::Text, Default::Member, 0.0, "", MEMBER(fcgModelTitle), 0},
    {"fcg_model_props", Kind::NumberList, Default::Member, 0.0, "", MEMBER(fcgModelProps), 0},
    {"constant_amp_R", Kind::Number, Default::Fixed, 0.0, "", MEMBER(constantAmpR), 0},
};

#undef MEMBER

/// Printed lines: the name in a column of this width after four blanks.
constexpr int kLabelWidth = 22;

// Builds the descriptor of one row, with the default taken either from the table or from the
// member as it is now. For example, extension_type gets the table's MEDIAN_EXT, while gamma_II
// gets whatever params.gammaII holds when the command is constructed. All rows are declared as not
// required.
ZclParamDesc Declaration(const Entry& entry, GrowthParamMixin& group)
{
    void* member = entry.member(group);
    const bool fromMember = entry.from == Default::Member;
    switch (entry.kind) {
    case Kind::Text:
    case Kind::QuotedText: {
        const bool quoted = entry.kind == Kind::QuotedText;
        return ZclParamDesc::Text(entry.name, quoted ? ZclSingleQuotedString : ZclString, false,
                                  quoted ? ZclMemberPath : ZclMemberText,
                                  fromMember ? *static_cast<String*>(member) : String(entry.text));
    }
    case Kind::Number:
        return ZclParamDesc::Double(entry.name, false, fromMember ? *static_cast<double*>(member) : entry.number);
    case Kind::Switch:
        return ZclParamDesc::Bool(entry.name, false, fromMember ? *static_cast<bool*>(member) : entry.number != 0.0);
    case Kind::TextList:
        // The two list kinds pass the member's address and no default value, so the row's default
        // source plays no part for them.
        return ZclParamDesc::ListOf(entry.name, ZclStringList, false, ZclMemberTextList, member);
    case Kind::NumberList:
        return ZclParamDesc::ListOf(entry.name, ZclNumberList, false, ZclMemberRealList, member);
    }
    // Reached only by a kind without a case. A new kind needs a case here, in BindingKind and in
    // PrintEntry.
    return ZclParamDesc();
}

// The code is stored in the binding beside the bare address, so it is all that tells the member's
// type there. Both text kinds share one code because both are held in a String.
int BindingKind(Kind kind)
{
    switch (kind) {
    case Kind::Text:
    case Kind::QuotedText:
        return 4;
    case Kind::Number:
        return 2;
    case Kind::Switch:
        return 3;
    case Kind::TextList:
        return 9;
    case Kind::NumberList:
        return 7;
    }
    return 0;
}

void PrintEntry(std::ostream& out, const Entry& entry, GrowthParamMixin& group)
{
    void* member = entry.member(group);
    // The maximum kink angle is a limit only when one was given.
    if (entry.onlyAboveUnset && !(*static_cast<double*>(member) > -1.0))
        return;
    // Pads the name to the common column: growth_type has 11 characters, so 11 blanks follow it
    // before the colon. A name longer than kLabelWidth would not be cut but would push its colon
    // to the right.
    String label = String("    ") + entry.name;
    while (label.Length() < 4 + kLabelWidth)
        label += " ";
    label += ": ";
    switch (entry.kind) {
    case Kind::Text:
    case Kind::QuotedText:
        PrintLine(out, label.CStr(), *static_cast<String*>(member));
        break;
    case Kind::Number:
        PrintLine(out, label.CStr(), *static_cast<double*>(member));
        break;
    case Kind::Switch:
        PrintLine(out, label.CStr(), *static_cast<bool*>(member));
        break;
    case Kind::TextList:
        PrintLine(out, label.CStr(), *static_cast<List<String>*>(member));
        break;
    case Kind::NumberList:
        PrintLine(out, label.CStr(), *static_cast<List<double>*>(member));
        break;
    }
}

// The group's own word tables; the others are the record's.
const ZclKeyword kSignRules[] = {
    {GrowthParams::FROM_KII, "FROM_KII"},
    {GrowthParams::FROM_KIII, "FROM_KIII"},
    {GrowthParams::ALWAYS_POS, "ALWAYS_POS"},
    {GrowthParams::ALWAYS_NEG, "ALWAYS_NEG"},
    {-1, nullptr},
};
// No retardation has no word here; Parse uses RET_NONE when the table gives no match.
const ZclKeyword kSequenceAlgorithms[] = {
    {GrowthParams::GEN_WILLENBORG, "GEN_WILLENBORG"},
    {GrowthParams::MOD_GEN_WILLENBORG, "MOD_GEN_WILLENBORG"},
    {-1, nullptr},
};

/// The growth-model words, one bit each, in the order the base model is chosen.
enum ModelWord {
    // Separate bits let BuildModelFromWords gather several words in one int: PARIS with WALKER
    // gives 0x41.
    PARIS = 0x1,
    BILINEAR_PARIS = 0x2,
    SIGMOIDAL = 0x4,
    SINH = 0x8,
    NASGROV3 = 0x10,
    NASGROV4 = 0x20,
    // This word and the next choose a ratio model that is added to a base model; neither has a row
    // in kBaseModels.
    WALKER = 0x40,
    CLOSURE = 0x80,
};
// DeclareParams takes the accepted words from this table and BuildModelFromWords their bits, so a
// new word needs its row here.
const ZclKeyword kModelWords[] = {
    {PARIS, "PARIS"},       {BILINEAR_PARIS, "BILINEAR_PARIS"}, {SIGMOIDAL, "SIGMOIDAL"}, {SINH, "SINH"},
    {NASGROV3, "NASGROV3"}, {NASGROV4, "NASGROV4"},             {WALKER, "WALKER"},       {CLOSURE, "CLOSURE"},
    {-1, nullptr},
};

/// The load models a word sets up.
const ZclKeyword kLoadModels[] = {{0, "QS_EXPONENTIAL"}, {1, "CONST_GIVEN_R"}, {-1, nullptr}};

/// A base model: its word, the catalogue's equation code and its value count.
struct BaseModel {
    int word;
    // A code, not the row's position: SINH has 3 and the next row, NASGROV3, has 5.
    int equation;
    // How many leading numbers of fcg_model_props belong to the equation.
    int values;
    // Where false, WALKER and CLOSURE have no effect and ask for no further values.
    bool takesRatioModel;
};
// Searched from the top and the first match wins, so PARIS given together with SINH yields PARIS.
// Reordering the rows would change which model such a statement gets.
const BaseModel kBaseModels[] = {
    {PARIS, 0, 4, true},    {BILINEAR_PARIS, 1, 6, true}, {SIGMOIDAL, 2, 6, true},
    {SINH, 3, 6, true},     {NASGROV3, 5, 17, false},     {NASGROV4, 6, 29, false},
};
/// Values the Walker and closure ratio models add.
constexpr int kRatioModelValues = 2;

/// Load step 1 at its final sub-step, unscaled.
ZTools::LoadStepList FinalStepOfFirstLoadStep()
{
    ZTools::LoadStepList list;
    list.items.Append(ZTools::LoadStepList::LoadStepItem(1, ZTools::LoadStepList::SUB_FINAL, 1.0, 1.0, 0.0));
    return list;
}

// Prints the framed message to the log, then leaves through ParamErrorExit with the code: 1 for a
// schedule file that cannot be read through, 2 for one that cannot be opened, 3 for too few model
// values. Callers rely on it not returning, as they have no fallback after the call.
[[noreturn]] void ParameterError(ZCore::Z3DCore& core, std::ostream* log, int code, const String& detail)
{
    const List<String> lines{"Parameter Error: ", detail};
    ZclCommand::PrintErrorFrame(lines, log);
    ParamErrorExit(core, code, lines);
}

} // namespace

// Works in two passes: first every row of kEntries is appended with its default and number limits,
// then the descriptors are found again by name and given their accepted words. Members must
// already hold the wanted defaults, since the rows marked Member are read here.
void GrowthParamMixin::DeclareParams(List<ZclParamDesc>& declared)
{
    for (const Entry& entry : kEntries) {
        const ZclParamDesc desc = Declaration(entry, *this);
        const String name(entry.name);
        // A load ratio Kmin/Kmax of 1 or more is no cycle; a written step is a step.
        if (name == "constant_amp_R")
            declared.Append(desc.Taking(ZclValueRule::Below(1.0)));
        else if (name == "const_median_step" || name == "const_cycles_step")
            declared.Append(desc.Taking(ZclValueRule::Above(0.0))
                                .NotGivenMeans(name == "const_median_step" ? kDistanceStepNotGiven
                                                                           : kCountStepNotGiven));
        else
            declared.Append(desc);
    }
    // Replaces descriptors in place, which is why it runs after the rows were appended. It
    // searches the whole list, including what other groups declared before, and a name that is not
    // found is passed over silently.
    const auto take = [&declared](const char* name, const List<String>& words, const char* whenEmpty) {
        for (ZclParamDesc& desc : declared)
            if (desc.name == name)
                desc = desc.Taking(words, whenEmpty);
    };
    // Swaps in the common units descriptor but carries over the default text read from the member.
    for (ZclParamDesc& desc : declared)
        if (desc.name == "fem_units")
            desc = UnitsTextParam("fem_units", desc.defaultValue.text);
    // The last argument tells the user what an omitted word leads to. It is only text, so when a
    // fallback in Parse changes, the matching text here has to change with it.
    take("growth_type", NamedCodeWords(GrowthParams::GrowthTypeName, GrowthParams::GrowthTypeFromName),
         "the type load_model or fcg_model_flags set, else UNSET");
    take("equiv_type", NamedCodeWords(GrowthParams::EquivTypeName, GrowthParams::EquivTypeFromName),
         "EQUIV_KI, or EQUIV_SRR with SERR_equiv or SERR_eff");
    // FROM_KI is added by hand because kSignRules has no row for it: Parse uses it as the fallback
    // when no row matches.
    take("SERR_equiv_sign", AllWords({{"FROM_KI"}, WordsOf(kSignRules)}), "FROM_KI");
    // MEDIAN_EXT, the default, extends by the median distance as DIST does.
    take("extension_type",
         AllWords({{"MEDIAN_EXT"}, NamedCodeWords(GrowthParams::ExtendTypeName, GrowthParams::ExtendTypeFromName)}), "");
    take("load_sequence_alg", WordsOf(kSequenceAlgorithms), "no retardation");
    // UNSET is the record's code 0, whose own name reads MTS.
    take("kink_angle_strategy",
         AllWords({{"UNSET"}, NamedCodeWords(GrowthParams::KinkAngleName, GrowthParams::KinkAngleFromName)}), "MTS");
    take("kink_angle_parameter", NamedCodeWords(GrowthParams::KinkParameterName, GrowthParams::KinkParameterFromName),
         "the parameter the record holds");
    take("dyn_pairing_hcf_lcf",
         NamedCodeWords(GrowthParams::PairingAlgorithmName, GrowthParams::PairingAlgorithmFromName),
         "the pairing the record holds");
    take("dyn_pairing_metric", NamedCodeWords(GrowthParams::PairingMetricName, GrowthParams::PairingMetricFromName),
         "the metric the record holds");
    take("load_model", WordsOf(kLoadModels), "growth_type and the load parameters decide");
    take("units", UnitSystemWords(), "the units fem_units gives");
    take("fcg_model_units", UnitSystemWords(), "unset units");
    take("fcg_model_flags", WordsOf(kModelWords), "");
}

// Stores addresses of members of this very object, so the bindings hold only as long as the object
// lives and is not moved.
void GrowthParamMixin::BindParams(ZTools::Dict<String, ZCore::ZclBinding>& bindings)
{
    for (const Entry& entry : kEntries)
        bindings.Set(entry.name, {BindingKind(entry.kind), entry.member(*this)});
}

void GrowthParamMixin::Print(std::ostream& out) const
{
    // Printing reads the members only; the table's access is shared with binding.
    auto& group = const_cast<GrowthParamMixin&>(*this);
    // Looks up place 1, 2, 3 and so on, since the printed order differs from the declared one:
    // eta_II stands after growth_model in the table but prints at 10, before it at 13. The first
    // place without a row ends the block, so a gap in the numbers would hide all later lines. If
    // two rows shared a place, only the later one would print.
    for (int place = 1;; ++place) {
        const Entry* found = nullptr;
        for (const Entry& entry : kEntries) {
            if (entry.printAt == place)
                found = &entry;
        }
        if (!found)
            return;
        PrintEntry(out, *found, group);
    }
}

// Any row of the table counts, even units alone; words of other groups, such as the growth
// variables, do not.
bool GrowthParamMixin::AnyWritten(const ZclCommand& statement)
{
    for (const Entry& entry : kEntries) {
        if (statement.Wrote(entry.name))
            return true;
    }
    return false;
}

// Returns a reference to this object's params or to the core's record, so a caller that goes on to
// replace the core's record must copy the result first. The core's record is chosen only when it
// exists and the statement wrote no growth word. Parse must have run, or params would lack the
// converted words.
const GrowthParams& GrowthParamMixin::ParamsForResults(const ZclCommand& statement, const ZCore::Z3DCore& core) const
{
    // A statement without growth words would otherwise integrate with the
    // record's defaults, which hold neither a load schedule nor a growth
    // model: the life the user set up before is the one meant.
    if (!core.growthParams)
        return params;
    if (AnyWritten(statement)) {
        // Its words replace the whole set, the growth model included.
        ZTools::Logger::Instance().Warning("%s: the statement's growth parameters are used, not those set before",
                                           statement.name.CStr());
        return params;
    }
    ZTools::Logger::Instance().Info("%s: no growth parameters given, those set before are used", statement.name.CStr());
    return *core.growthParams;
}

// Converts the bound members into params. The steps depend on their order: the plain words come
// first, then the load model, which looks at the growth type, then the schedule file, and last the
// model built from words. It returns true whenever it returns; errors found by its helpers leave
// through ParameterError.
bool GrowthParamMixin::Parse(ZCore::Z3DCore& core, std::ostream* log)
{
    params.growthType = GrowthParams::GrowthTypeFromName(growthType.CStr());
    // A word guarded by such a test leaves the record's value alone when empty, whereas
    // growth_type and extension_type are converted in any case.
    if (!femUnits.IsEmpty())
        params.femUnits.FromString(femUnits.CStr());
    params.extendType = GrowthParams::ExtendTypeFromName(extensionType.CStr());
    if (loadScheduleData.Count() > 0) {
        // The schedule is filled before it is moved into params, so if ReadLines throws, the
        // previous schedule is still in place. The load step map below is handled the same way.
        auto schedule = std::make_unique<ZTools::FatigueLoadSchedule>();
        schedule->ReadLines(loadScheduleData);
        params.loadSchedule = std::move(schedule);
    }
    if (growthModel.Count() > 0)
        params.ReadGrowthRates(growthModel);
    if (loadStepMap.Count() > 0) {
        auto map = std::make_unique<ZTools::LoadStepMap>();
        map->ReadLines(loadStepMap);
        params.loadStepMap = std::move(map);
    }
    // A written equiv_type wins over both switches. Without it, SERR_eff alone is enough for
    // EQUIV_SRR, and with neither switch the result is EQUIV_KI.
    if (equivType.IsEmpty())
        params.equivType = serrEquiv || serrEff ? GrowthParams::EQUIV_SRR : GrowthParams::EQUIV_KI;
    else
        params.equivType = GrowthParams::EquivTypeFromName(equivType.CStr());
    // The last argument is the code used when the word has no row in the table, as for an omitted
    // word or FROM_KI itself.
    params.signSource = KeywordCodeOr(kSignRules, serrEquivSign, GrowthParams::FROM_KI);
    params.retardation = KeywordCodeOr(kSequenceAlgorithms, loadSequenceAlg, GrowthParams::RET_NONE);
    params.kinkAngle = GrowthParams::KinkAngleFromName(kinkAngleStrategy.CStr());
    if (!kinkAngleParameter.IsEmpty())
        params.kinkParameter = GrowthParams::KinkParameterFromName(kinkAngleParameter.CStr());
    // Any negative angle means no limit and is brought to -1. Other values are turned from degrees
    // into radians, so 30 becomes about 0.5236. Zero counts as a given limit, which is why the
    // flag is kept beside the value.
    if (params.maxKinkAngle < 0.0) {
        params.maxKinkAngle = -1.0;
        params.maxKinkAngleSet = false;
    } else {
        params.maxKinkAngle *= 0.017453292519943295;
        params.maxKinkAngleSet = true;
    }
    if (quasiStaticLoads.Count() > 0) {
        int first = 0;
        // Cleared first so that the list holds the loads of this statement only.
        params.quasiStaticLoads.Clear();
        params.quasiStaticLoads.ReadLines(quasiStaticLoads, first);
    }
    // Derived from the list on each call, so an empty list also takes the mark away again.
    params.anisoToughSet = params.anisoTough.Count() > 0;
    if (!dynPairingHcfLcf.IsEmpty())
        params.pairingAlgorithm = GrowthParams::PairingAlgorithmFromName(dynPairingHcfLcf.CStr());
    if (!dynPairingMetric.IsEmpty())
        params.pairingMetric = GrowthParams::PairingMetricFromName(dynPairingMetric.CStr());

    // Needs the growth type converted above, and comes before the file is read so that a schedule
    // from load_schedule replaces the one made here.
    ApplyLoadModel();
    // units is only a substitute: with both words given, fem_units decides.
    if (femUnits.IsEmpty() && !units.IsEmpty())
        params.femUnits.word = static_cast<std::uint32_t>(UnitSystemFromName(units));
    // Runs after load_schedule_data and load_step_map were stored, and replaces both the schedule
    // and the map in params.
    if (!loadSchedule.IsEmpty())
        ReadScheduleFile(core, log);
    // Model lines of this statement win over the words; the words rebuild
    // the model even when an earlier statement left one.
    if (growthModel.Count() == 0 && fcgModelFlags.Count() > 0)
        BuildModelFromWords(core, log);
    return true;
}

// Sets up growth type and loads from the single word load_model. An omitted word gives -1, which
// matches neither model, and nothing changes. QS_EXPONENTIAL fills the quasi-static loads;
// CONST_GIVEN_R builds a schedule with one cyclic event.
void GrowthParamMixin::ApplyLoadModel()
{
    const int model = KeywordCodeOr(kLoadModels, loadModel, -1);
    const bool quasiStatic = model == 0;
    const bool constantR = model == 1;
    if (!quasiStatic && !constantR)
        return;
    const int type = quasiStatic ? GrowthParams::QUASI_STATIC : GrowthParams::SUBCRITICAL;
    // A growth type that agrees with the load model still wants its loads:
    // without them the run would stop at its first step for want of a load
    // schedule (or of quasi-static loads). Loads given by their own words win.
    const bool ownLoads = quasiStatic ? quasiStaticLoads.Count() > 0
                                      : loadScheduleData.Count() > 0 || !loadSchedule.IsEmpty();
    // With a growth type already set, the load model is dropped with a warning if the types differ
    // or the loads are given. CONST_GIVEN_R with growth_type QUASI_STATIC is dropped, for
    // instance, while with SUBCRITICAL and no loads it goes on to build its schedule.
    if (params.growthType != GrowthParams::UNSET && (params.growthType != type || ownLoads)) {
        if (params.growthType != type)
            ZTools::Logger::Instance().Warning("load_model=%s is not used with growth_type=%s", loadModel.CStr(),
                                               GrowthParams::GrowthTypeName(params.growthType));
        else
            ZTools::Logger::Instance().Warning("load_model=%s is not used: %s gives the loads", loadModel.CStr(),
                                               quasiStatic              ? "quasi_static_loads"
                                               : loadSchedule.IsEmpty() ? "load_schedule_data"
                                                                        : "load_schedule");
        return;
    }
    params.growthType = type;
    if (quasiStatic) {
        params.quasiStaticLoads = FinalStepOfFirstLoadStep();
        return;
    }
    // The event is filled in completely before AddEvent, because the move hands over ownership and
    // leaves this pointer null. Its maximum is load step 1 and its ratio is constant_amp_R: with
    // 0.1, the minimum K is a tenth of the maximum.
    auto event = std::make_unique<ZTools::SimpleCyclic>();
    event->kmax = FinalStepOfFirstLoadStep();
    event->r = constantAmpR;
    event->repeatCount = -1;
    auto schedule = std::make_unique<ZTools::FatigueLoadSchedule>();
    schedule->AddEvent(std::move(event));
    params.loadSchedule = std::move(schedule);
}

// Reads a mission file into params.loadSchedule, together with the load step map its steps are
// numbered by. A file that does not open is reported before the try block, which keeps its code 2
// apart from the format error's code 1.
void GrowthParamMixin::ReadScheduleFile(ZCore::Z3DCore& core, std::ostream* log)
{
    std::ifstream file(loadSchedule.CStr());
    if (!file)
        ParameterError(core, log, 2, String::Format("    Cannot open load schedule file (%s)", loadSchedule.CStr()));
    try {
        // Built only when the core has none yet, and then kept in the core, where it stays even if
        // reading the file fails.
        if (!core.loadStepMap && core.femModel)
            core.loadStepMap = ZCore::Z3DCore::MakeLoadStepMap(*core.femModel, core.femResults.get());
        // Without a model there is no map to keep; the file's outside steps
        // still number from an empty one.
        ZTools::LoadStepMap map = core.loadStepMap ? *core.loadStepMap : ZTools::LoadStepMap();
        ZTools::FileIterator lines(file, loadSchedule);
        // ReadMission works on a local copy of the map, so steps it adds reach params through the
        // copy made below and leave the core's own map as it was. Both members of params are
        // assigned only after the read has succeeded.
        std::unique_ptr<ZTools::FatigueLoadSchedule> schedule = ZTools::FatigueLoadSchedule::ReadMission(lines, map);
        params.loadSchedule = std::move(schedule);
        params.loadStepMap = std::make_unique<ZTools::LoadStepMap>(map);
    } catch (...) {
        // Every exception from the block ends up here, so a failure while the load step map is
        // being made is also reported as a format error. The original exception text is not passed
        // on.
        file.close();
        ParameterError(core, log, 1,
                       String::Format("    File format error in load sequence file (%s)", loadSchedule.CStr()));
    }
}

// Builds a growth rate from fcg_model_flags and fcg_model_props: gather the words as bits, pick a
// base model and perhaps a ratio model, check the number of values, then fill the model and store
// it as the current one. The check comes before the model is made, so on a mismatch the rates in
// params are unchanged.
void GrowthParamMixin::BuildModelFromWords(ZCore::Z3DCore& core, std::ostream* log)
{
    int words = 0;
    for (const String& word : fcgModelFlags)
        words |= KeywordCodeOr(kModelWords, word, 0);
    // Stays at zero values when no base word was given; then no numbers are required and the
    // SetParams block is skipped.
    BaseModel base{0, 0, 0, false};
    for (const BaseModel& candidate : kBaseModels) {
        if (words & candidate.word) {
            base = candidate;
            break;
        }
    }
    int ratio = 0;
    // WALKER wins over CLOSURE when both are given, and a base model that takes no ratio model
    // keeps 0.
    if (base.takesRatioModel)
        ratio = (words & WALKER) ? 1 : (words & CLOSURE) ? 2 : 0;
    const int ratioValues = ratio != 0 ? kRatioModelValues : 0;
    // PARIS with CLOSURE needs 4 + 2 = 6 numbers, while NASGROV4 needs 29 with or without CLOSURE.
    // Surplus numbers are accepted and not used.
    if (fcgModelProps.Count() < base.values + ratioValues)
        ParameterError(core, log, 3, "    Growth model and parameters missmatch");

    ZTools::Units modelUnits;
    if (!fcgModelUnits.IsEmpty())
        modelUnits.word = static_cast<std::uint32_t>(UnitSystemFromName(fcgModelUnits));
    std::unique_ptr<ZTools::GrowthModelData> model =
        ZTools::GrowthModelData::Make(ZTools::GrowthModelData::CYCLES, base.equation, ratio, 0, 0, 0);
    if (!fcgModelTitle.IsEmpty())
        model->title = fcgModelTitle;
    // The units go to the model and to its equation, which keeps its own copy, so the two must be
    // set alike.
    model->units = modelUnits;
    if (model->equation)
        model->equation->units = modelUnits;
    // The equation's values first, then the ratio model's.
    if (base.values > 0) {
        List<double> values;
        for (int i = 0; i < base.values; ++i)
            values.Append(fcgModelProps[i]);
        // Comes before the ratio values, which are put into the first temperature set.
        model->SetParams(0, 0, values);
        if (ratioValues > 0) {
            ZTools::GrowthModelData::PerTempParams& set = model->temperatureSets[0];
            set.ratioParams.Clear();
            // Continues where the equation's values ended: for PARIS with WALKER, numbers 0 to 3
            // went to the equation and 4 and 5 go here.
            for (int i = 0; i < ratioValues; ++i)
                set.ratioParams.Append(fcgModelProps[base.values + i]);
            set.ratioDataKind = 1;
        }
    }
    auto rate = std::make_unique<ZTools::CrackGrowthRate>();
    rate->cyclesPart = std::move(model);
    // Stored and then selected under the same key; a change to one key needs the same change to
    // the other.
    params.SetGrowthRate(ZTools::GrowthModelKey{0, 0, 0}, std::move(rate));
    params.SetCurrentGrowthRate(ZTools::GrowthModelKey{0, 0, 0});
    // Overrides the type that growth_type or load_model set earlier in Parse.
    params.growthType = GrowthParams::SUBCRITICAL;
}

// Puts the record back to its defaults and empties the script-side words with it. Resetting params
// alone would not be enough, since the next Parse would write left-over words and lists into it
// again.
void GrowthParamMixin::ResetParams()
{
    params.SetDefaults();
    growthType = String();
    femUnits = String();
    equivType = String();
    serrEquivSign = String();
    loadSequenceAlg = String();
    kinkAngleStrategy = String();
    kinkAngleParameter = String();
    loadSchedule = String();
    loadScheduleData.Clear();
    growthModel.Clear();
    quasiStaticLoads.Clear();
    loadStepMap.Clear();
    serrEquiv = false;
    serrEff = false;
    loadModel = String();
    units = String();
    constMedianStep = 0.0;
    constCyclesStep = 0.0;
    frontExtensionMult.Clear();
    fcgModelFlags.Clear();
    fcgModelUnits = String();
    fcgModelTitle = String();
    fcgModelProps.Clear();
    constantAmpR = 0.0;
}
