// Recording of the parameter groups that the core's operations take: each
// adds its arguments to the call being recorded, mostly only the values that
// differ from the group's defaults, so that a recorded call plays back
// through the batch command of the same name.
#include "core/Z3DCore.h"

#include "flaws/FlawGeometry.h"
#include "flaws/FlawPlacement.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/CrackGrowthRate.h"
#include "records/FatigueLoadScheduleBase.h"
#include "growth/step/SifHistParams.h"
#include "records/GrowthParams.h"
#include "records/GrowthPlan.h"
#include "records/SifCompParams.h"
#include "records/GrowthVariables.h"
#include "records/LoadStepMap.h"

#include <sstream>
#include <string>
#include <vector>

namespace ZCore {

namespace {

/// The word of a code in a table; the empty text for a code outside it.
const char* WordOf(const char* const* words, int count, int code)
{
    // The range test runs before the index, so a negative code or one equal to count can't read
    // outside the table. With the three radius types, code 2 gives "VARIABLE" and code 3 gives the
    // empty text. The array arrives as a bare pointer, so each caller passes the length by hand
    // and must change it when a table gains a word.
    return code >= 0 && code < count ? words[code] : "";
}

// The unit class may answer a code with a null pointer. It is turned into empty text here, so
// RecordUnits can pass the result straight to the recorder.
const char* UnitWord(ZTools::Units::Field field, int code)
{
    const char* word = ZTools::Units::CodeName(field, code);
    return word ? word : "";
}

// The comparison is exact, with no tolerance: a translation of 1e-12 counts as moved and gets
// recorded. Negative zero counts as zero, and a coordinate that is not a number makes the result
// false.
bool IsZero(const ZTools::Trivex& v)
{
    return v.x == 0.0 && v.y == 0.0 && v.z == 0.0;
}

/// Points compare unequal also when a coordinate is not a number.
bool Same(const ZTools::Trivex& a, const ZTools::Trivex& b)
{
    return !Differs(a.x, b.x) && !Differs(a.y, b.y) && !Differs(a.z, b.z);
}

// Exact comparison, used to tell whether a local axis is still the unit vector it starts from. An
// axis that rounding has turned into (0.9999999, 0, 0) is therefore recorded.
bool Equal(const ZTools::Trivex& v, double x, double y, double z)
{
    return v.x == x && v.y == y && v.z == z;
}

/// The rotations of a placement whose magnitude is not 0: axes (from 1) and magnitudes.
void Rotations(const ZTools::FlawOrient& placement, ZTools::List<int>& axes, ZTools::List<double>& magnitudes)
{
    // Both lists grow in the same pass and keep the slot order, so entry i of one belongs to entry
    // i of the other. Stored axes 2, 0, 1 with magnitudes 30, 0, 45 give axes 3, 2 and magnitudes
    // 30, 45: the middle slot is dropped and the stored axes, counted from 0, become counted from
    // 1.
    for (int slot = 0; slot < 3; ++slot) {
        if (placement.rotationMags[slot] == 0.0)
            continue;
        axes.Append(placement.rotationAxes[slot] + 1);
        magnitudes.Append(placement.rotationMags[slot]);
    }
}

// Shared by the single, multiple and user flaw options. Without symmetry nothing is written, so a
// surface name still held by an unsymmetric flaw doesn't reach the record.
void RecordSymmetry(Recorder& recorder, bool symmetric, const ZTools::String& surfaceName, int surfaceType)
{
    if (!symmetric)
        return;
    recorder.AddBool("symmetry_flag", true);
    recorder.AddText("symmetry_surf_name", surfaceName);
    // Only type 1 means a surface set; every other value is written as a node set, so this
    // argument has a word for any code.
    recorder.AddText("symmetry_surf_type", surfaceType == 1 ? "SURF_SET" : "NODE_SET");
}

// The flag and the angle are separate decisions. An angle of 0, a negative one or one that is not
// a number is left out, while the flag is still written.
void RecordBiMaterial(Recorder& recorder, bool biMaterial, double angle)
{
    if (!biMaterial)
        return;
    recorder.AddBool("bi_material_flag", true);
    if (angle > 0.0)
        recorder.AddDouble("bi_material_angle", angle);
}

/// The body of the schedule's section as lines without the section's own
/// indentation: its version line and its events.
ZTools::List<ZTools::String> ScheduleLines(const ZTools::FatigueLoadScheduleBase& schedule)
{
    // The schedule writes itself to a stream as one text, so it is written to memory and split
    // again. A newline at the very end of the text adds no empty last line, which matters below,
    // where the last line is taken to be the closing bracket.
    std::ostringstream text;
    schedule.Write(text, "");
    std::istringstream in(text.str());
    std::vector<std::string> raw;
    for (std::string line; std::getline(in, line);)
        raw.push_back(line);
    // For a text of six lines (name, opening bracket, version, two events, closing bracket) the
    // loop takes indexes 2 to 4. Its bound is written as i + 1 < size because size - 1 would wrap
    // round to a huge number for an empty text. Three lines or fewer give an empty list.
    ZTools::List<ZTools::String> lines;
    // The name line, "(" and the closing ")" frame the body. The lines form
    // has no indentation at any depth: its reader splits at single blanks, so
    // the indent of a nested event would become empty leading fields.
    for (std::size_t i = 2; i + 1 < raw.size(); ++i) {
        const std::string& line = raw[i];
        const std::size_t first = line.find_first_not_of(' ');
        // A line that is empty or all blanks has no first character to start from, and substr
        // would throw on that position, so it becomes an empty string. The temporary made by
        // substr lives until the end of the statement, long enough for the list's string to be
        // built from it. Only blanks are stripped; a tab would stay.
        lines.Append(ZTools::String(first == std::string::npos ? "" : line.substr(first).c_str()));
    }
    return lines;
}

} // namespace

// Unlike the other methods here, this one begins the call itself. The others add to a call that
// their caller has begun.
void Z3DCore::RecordUnits(const ZTools::Units& units)
{
    using Units = ZTools::Units;
    recorder.Begin("SetUnits");
    recorder.AddText("model_length", UnitWord(Units::LengthField, units.Length()));
    recorder.AddText("model_stress", UnitWord(Units::StressField, units.Stress()));
    recorder.AddText("temperature", UnitWord(Units::TemperatureField, units.Temperature()));
    // Length, stress and temperature are written even at their defaults. This fourth unit is
    // optional, and its code 0 leaves the argument out.
    if (units.Darwin() != 0)
        recorder.AddText("DARWIN_units", UnitWord(Units::DarwinField, units.Darwin()));
}

// The source is written in every case, "NONE" included; what follows depends on it.
void Z3DCore::RecordCftTemp(const ZTools::CftTemperature& temperature)
{
    static const char* const kSources[] = {"NONE", "CONSTANT", "PRIOR_LS", "DTP_LS", "MESH_FILE"};
    // A source outside 1 to 4 is folded to 0 before it is used. A stored 7 is thus recorded as
    // "NONE", and since the tests below read the folded value, neither a constant temperature nor
    // a file follows it.
    const int source = temperature.source >= 1 && temperature.source <= 4 ? temperature.source : 0;
    recorder.AddText("temperature_source", kSources[source]);
    if (source == 1)
        recorder.AddDouble("constant_temperature", temperature.constantTemperature);
    if (source == 4) {
        recorder.AddString("temperature_file", temperature.fileName);
        // Load step 1 is what a left-out argument stands for, so only higher steps are written,
        // and only with a mesh file as the source.
        if (temperature.loadStep > 1)
            recorder.AddInt("external_temp_loadstep", temperature.loadStep);
    }
    // Tested for every source, "NONE" included. Only the switched-off state is written.
    if (!temperature.allowThermalExpansion)
        recorder.AddBool("do_thermal_expansion", false);
}

// Writes the meshing template settings by comparing them with a freshly built set. Which keys can
// appear depends on whether templates are used at all and on whether the template is of the notch
// kind.
void Z3DCore::RecordTemplateParams(const ZTools::TemplateParams& params)
{
    using TP = ZTools::TemplateParams;
    // With templates off this single argument is the whole record, and any other setting the group
    // holds is dropped. With templates on, the flag itself is not written.
    if (!params.UseTemplates) {
        recorder.AddBool("do_template", false);
        return;
    }
    // The defaults come from the type's own constructor, so a changed default there changes what
    // is recorded with no edit here. Leaving a value out loses nothing only as long as playback
    // starts from the same defaults.
    const TP base;
    static const char* const kRadiusTypes[] = {"ABSOLUTE", "RELATIVE", "VARIABLE"};
    static const char* const kFrontElems[] = {"WEDGE", "COLLAPSED_BRICK", "TET"};
    static const char* const kNotchParams[] = {"RADIUS_AND_NARC", "NRING_AND_NARC", "NRING_AND_RADIUS"};
    static const char* const kOutputs[] = {"WITH_TEMPLATE", "WITHOUT_TEMPLATE", "TEMPLATE_ONLY"};
    const bool notch = params.TemplateType == TP::NotchTemplate;
    // The radii belong to templates other than the notch kind, which has its own radius keys
    // further down. The radii are written without comparison to a default.
    if (!notch) {
        // One radius goes out as a plain number under temp_radius. Any other count, zero included,
        // goes out as a list under temp_radii, so the two keys don't appear together.
        if (params.Radii.Count() == 1)
            recorder.AddDouble("temp_radius", params.Radii[0]);
        else
            recorder.AddDoubleList("temp_radii", params.Radii);
    }
    // The word tables are indexed by the stored code, so the order of their words must follow the
    // numbering of the type. A code beyond the table that differs from the default is written as
    // empty text.
    if (params.RadiusType != base.RadiusType)
        recorder.AddText("temp_radius_type", WordOf(kRadiusTypes, 3, params.RadiusType));
    if (Differs(params.ProgRatio, base.ProgRatio))
        recorder.AddDouble("progression_ratio", params.ProgRatio);
    if (params.NumRings != base.NumRings)
        recorder.AddInt("num_rings", params.NumRings);
    if (params.NumCirc != base.NumCirc)
        recorder.AddInt("num_circ", params.NumCirc);
    if (Differs(params.MaxAspect, base.MaxAspect))
        recorder.AddDouble("max_aspect_ratio", params.MaxAspect);
    if (params.SimpleIntersect != base.SimpleIntersect)
        recorder.AddBool("simple_ints_only", params.SimpleIntersect);
    if (params.FrontElemType != base.FrontElemType)
        recorder.AddText("front_elem_type", WordOf(kFrontElems, 3, params.FrontElemType));
    if (params.UseQrtrPoints != base.UseQrtrPoints)
        recorder.AddBool("use_qrtr_points", params.UseQrtrPoints);
    if (params.ConstrainedFront != base.ConstrainedFront)
        recorder.AddBool("constrained_front", params.ConstrainedFront);
    // Notch values are looked at only for a notch template. Values left in the group from an
    // earlier choice of template would otherwise end up in the record.
    if (notch) {
        if (params.TetElems != base.TetElems)
            recorder.AddBool("tet_elements", params.TetElems);
        if (params.NotchParamType != base.NotchParamType)
            recorder.AddText("notch_temp_param_type", WordOf(kNotchParams, 3, params.NotchParamType));
        if (Differs(params.NotchRadius, base.NotchRadius))
            recorder.AddDouble("notch_radius", params.NotchRadius);
        if (Differs(params.NotchTotalRadius, base.NotchTotalRadius))
            recorder.AddDouble("notch_total_radius", params.NotchTotalRadius);
        if (params.NotchNumOnArc != base.NotchNumOnArc)
            recorder.AddInt("notch_num_on_arc", params.NotchNumOnArc);
        if (params.NotchNumRings != base.NotchNumRings)
            recorder.AddInt("notch_num_rings", params.NotchNumRings);
        if (Differs(params.NotchDraftAngle, base.NotchDraftAngle))
            recorder.AddDouble("notch_draft_angle", params.NotchDraftAngle);
        if (Differs(params.NotchDraftLocation, base.NotchDraftLocation))
            recorder.AddDouble("notch_draft_location", params.NotchDraftLocation);
    }
    // This applies to both kinds of template, so it stands outside the notch branch.
    if (params.ModelOutputType != base.ModelOutputType)
        recorder.AddText("model_output_type", WordOf(kOutputs, 3, params.ModelOutputType));
}

// A placement that turns and moves nothing adds no argument at all: each part is written only when
// it departs from no rotation, no translation or the unit x and y axes.
void Z3DCore::RecordFlawPlacement(const ZTools::FlawOrient& placement)
{
    ZTools::List<int> axes;
    ZTools::List<double> magnitudes;
    Rotations(placement, axes, magnitudes);
    // Axes and magnitudes go out together, since either list means nothing without the other. One
    // axis list suffices for the test because both have the same length.
    if (axes.Count() > 0) {
        recorder.AddIntList("rotation_axes", axes);
        recorder.AddDoubleList("rotation_mag", magnitudes);
    }
    if (!IsZero(placement.translation))
        recorder.AddPoint("translation", placement.translation);
    // The two axes are tested one by one, so a placement whose y axis alone is turned records just
    // local_y_axis.
    if (!Equal(placement.xAxis, 1.0, 0.0, 0.0))
        recorder.AddPoint("local_x_axis", placement.xAxis);
    if (!Equal(placement.yAxis, 0.0, 1.0, 0.0))
        recorder.AddPoint("local_y_axis", placement.yAxis);
}

// The counterpart of RecordFlawPlacement for several flaws at once. Every list gets one entry per
// flaw, and a key is written whole as soon as one flaw needs it. Two flaws of which only the
// second is moved by (1, 0, 0) record the translations (0, 0, 0) and (1, 0, 0) and no rotation or
// axis.
void Z3DCore::RecordMultFlawPlacement(const ZTools::List<ZTools::FlawOrient>& placements)
{
    ZTools::List<ZTools::List<int>> axes;
    ZTools::List<ZTools::List<double>> magnitudes;
    ZTools::List<ZTools::Trivex> translations;
    ZTools::List<ZTools::Trivex> xAxes;
    ZTools::List<ZTools::Trivex> yAxes;
    bool rotated = false;
    bool translated = false;
    bool xTurned = false;
    bool yTurned = false;
    for (const ZTools::FlawOrient& placement : placements) {
        // The empty inner lists are added first and then filled in place through index -1, the
        // last entry. A flaw without rotations keeps its empty inner lists; without them the
        // entries of later flaws would shift to the wrong flaw.
        axes.AppendDefault();
        magnitudes.AppendDefault();
        Rotations(placement, axes[-1], magnitudes[-1]);
        rotated = rotated || axes[-1].Count() > 0;
        translations.Append(placement.translation);
        xAxes.Append(placement.xAxis);
        yAxes.Append(placement.yAxis);
        translated = translated || !IsZero(placement.translation);
        xTurned = xTurned || !Equal(placement.xAxis, 1.0, 0.0, 0.0);
        yTurned = yTurned || !Equal(placement.yAxis, 0.0, 1.0, 0.0);
    }
    // The flags gathered in the loop decide here, after all flaws have been seen. An earlier
    // decision would miss a later flaw that needs the key.
    if (rotated) {
        recorder.AddDoubleListList("rotation_mag", magnitudes);
        recorder.AddIntListList("rotation_axes", axes);
    }
    if (translated)
        recorder.AddPointList("translation", translations);
    if (xTurned)
        recorder.AddPointList("local_x_axis", xAxes);
    if (yTurned)
        recorder.AddPointList("local_y_axis", yAxes);
}

// Writes what a flaw carries besides its shape and placement. The caller decides through
// withAnchor whether its command takes an anchor at all.
void Z3DCore::RecordFlawOptions(const ZTools::FlawGeometry& flaw, bool withAnchor)
{
    RecordSymmetry(recorder, flaw.symmetryFlag, flaw.symmetrySurfName, flaw.symmetrySurfType);
    RecordBiMaterial(recorder, flaw.biMaterialFlag, flaw.biMaterialAngle);
    if (!withAnchor || flaw.anchorNodes.Count() == 0)
        return;
    // Only the first anchor node is recorded, whatever the length of the list.
    recorder.AddInt("anchor_node", flaw.anchorNodes[0]);
    // The count is tested before the first entry is read, so a flaw with an anchor node but no
    // list of normals records false.
    recorder.AddBool("anchor_normal", flaw.anchorNormals.Count() > 0 && flaw.anchorNormals[0]);
}

// Produces the same keys in the same order as RecordFlawOptions, but from the options of a user
// flaw, where the anchor is a single number and 0 or less means there is none.
void Z3DCore::RecordUserFlawOptions(const UserFlawOptions& options)
{
    RecordSymmetry(recorder, options.symmetric, options.symmetrySurfaceName, options.symmetrySurfaceType);
    RecordBiMaterial(recorder, options.biMaterial, options.biMaterialAngle);
    if (options.anchorNode <= 0)
        return;
    recorder.AddInt("anchor_node", options.anchorNode);
    recorder.AddBool("anchor_normal", options.anchorNormal);
}

// Takes no anchor, and writes the bi-material arguments before the symmetry ones, the reverse of
// RecordFlawOptions. Sharing one method would change the order of the recorded arguments.
void Z3DCore::RecordMultFlawOptions(const ZTools::FlawGeometry& flaw)
{
    RecordBiMaterial(recorder, flaw.biMaterialFlag, flaw.biMaterialAngle);
    RecordSymmetry(recorder, flaw.symmetryFlag, flaw.symmetrySurfName, flaw.symmetrySurfType);
}

void Z3DCore::RecordGrowthVariables(const ZTools::GrowthVariables& variables)
{
    const ZTools::GrowthVariables base;
    if (Differs(variables.distStep, base.distStep))
        recorder.AddDouble("dist_step", variables.distStep);
    // The one value in this group that is written without a test, so the record holds it even at
    // its default.
    recorder.AddDouble("scale_node", variables.scaleNode);
    if (Differs(variables.cyclesStep, base.cyclesStep))
        recorder.AddDouble("cycles_step", variables.cyclesStep);
    if (Differs(variables.timeStep, base.timeStep))
        recorder.AddDouble("time_step", variables.timeStep);
    if (Differs(variables.startCycle, base.startCycle))
        recorder.AddDouble("start_cycle", variables.startCycle);
    if (Differs(variables.startTime, base.startTime))
        recorder.AddDouble("start_time", variables.startTime);
    // Tested for being empty and not against the default set: any multipliers present are written
    // in full.
    if (variables.frontMult.Count() > 0)
        recorder.AddDoubleList("front_mult", variables.frontMult);
}

// Writes the growth settings in stages: the growth type first, then the values that only some
// types or choices use, then those common to all types. Values that belong to a choice not in
// force are left out even when they differ from their defaults.
void Z3DCore::RecordGrowthParams(const ZTools::GrowthParams& params)
{
    using GP = ZTools::GrowthParams;
    const GP base;
    static const char* const kGrowthTypes[] = {"UNSET", "SUBCRITICAL", "QUASI_STATIC", "USER_POINTS"};
    static const char* const kEquivTypes[] = {"EQUIV_KI", "EQUIV_SRR", "EQUIV_KRSS"};
    static const char* const kSignSources[] = {"FROM_KI", "FROM_KII", "FROM_KIII", "ALWAYS_POS", "ALWAYS_NEG"};
    static const char* const kExtendTypes[] = {"DIST", "CYCLES", "TIME", "PASSES", "USER"};
    static const char* const kKinkAngles[] = {"", "MTS", "MSS", "GEN", "SERR", "PLANAR", "USER"};
    static const char* const kPairingMetrics[] = {"DELTA_K", "DADN"};
    static const char* const kPairingOrders[] = {"TOTAL", "SIMPLIFIED"};

    // The code is folded to 0 here and not passed through WordOf, so an unknown type is recorded
    // as "UNSET" and not as empty text. A stored 9 gives "UNSET", a stored 2 gives "QUASI_STATIC".
    const int growthType = params.growthType >= 1 && params.growthType <= 3 ? params.growthType : 0;
    recorder.AddText("growth_type", kGrowthTypes[growthType]);
    // The units are compared by their packed word but written as text.
    if (params.femUnits.word != base.femUnits.word)
        recorder.AddText("fem_units", params.femUnits.ToString());
    // The comparison uses the stored code and the word uses the folded one, so a code of 5 is
    // written as "EQUIV_KI".
    if (params.equivType != base.equivType) {
        const int equiv = params.equivType == 1 || params.equivType == 2 ? params.equivType : 0;
        recorder.AddText("equiv_type", kEquivTypes[equiv]);
    }
    // The sign source and the two factors matter only to this equivalent, so they are not looked
    // at for the others.
    if (params.equivType == GP::EQUIV_SRR) {
        if (params.signSource != base.signSource) {
            const int sign = params.signSource >= 1 && params.signSource <= 4 ? params.signSource : 0;
            recorder.AddText("SERR_equiv_sign", kSignSources[sign]);
        }
        if (Differs(params.gammaII, base.gammaII))
            recorder.AddDouble("gamma_II", params.gammaII);
        if (Differs(params.gammaIII, base.gammaIII))
            recorder.AddDouble("gamma_III", params.gammaIII);
    }
    if (params.growthType == GP::SUBCRITICAL) {
        if (params.closureFlag != base.closureFlag)
            recorder.AddBool("closure_flag", params.closureFlag);
        if (params.accelerate != base.accelerate)
            recorder.AddBool("accelerate", params.accelerate);
        if (params.constantTimeK != base.constantTimeK)
            recorder.AddBool("constant_time_k", params.constantTimeK);
        // The schedule is held through a pointer that may be null. When there is one, its whole
        // body goes into the call as quoted lines, independently of the label below.
        if (params.loadSchedule)
            recorder.AddQuotedStringList("load_schedule_data", ScheduleLines(*params.loadSchedule));
        if (!params.loadSchedLabel.IsEmpty())
            recorder.AddText("load_schedule_label", params.loadSchedLabel);
        // The count of the stored rates only decides whether the key is written. The lines
        // themselves come from the copies that SortedGrowthRateCopies returns, so their order is
        // the one of that list.
        if (params.GrowthRates().Count() > 0)
            recorder.AddQuotedStringList("growth_model",
                                         ZTools::CrackGrowthRate::WriteListLines(params.SortedGrowthRateCopies()));
        if (!params.growthRateLabel.IsEmpty())
            recorder.AddText("growth_model_label", params.growthRateLabel);
        if (params.extendType != base.extendType)
            recorder.AddText("extension_type", WordOf(kExtendTypes, 5, params.extendType));
    }
    if (params.loadStepMap) {
        // The map's own lines begin with its "VERSION: 1".
        recorder.AddQuotedStringList("load_step_map", params.loadStepMap->WriteLines());
    }
    // From here on most values apply to every growth type again; the quasi-static pair below is
    // the exception.
    if (Differs(params.etaII, base.etaII))
        recorder.AddDouble("eta_II", params.etaII);
    if (Differs(params.etaIII, base.etaIII))
        recorder.AddDouble("eta_III", params.etaIII);
    // Each of the two algorithms brings its own parameter under its own key, written even at its
    // default. Any other retardation value adds nothing.
    if (params.retardation == GP::GEN_WILLENBORG) {
        recorder.AddText("load_sequence_alg", "GEN_WILLENBORG");
        recorder.AddDouble("willenborg_shutoff", params.genWillenborgParam);
    } else if (params.retardation == GP::MOD_GEN_WILLENBORG) {
        recorder.AddText("load_sequence_alg", "MOD_GEN_WILLENBORG");
        recorder.AddDouble("willenborg_phi0", params.modGenWillenborgParam);
    }
    // Code 0 has no word and means that no strategy was chosen, so the key is left out. The empty
    // first entry keeps the other words at their codes, for example 5 for "PLANAR".
    if (params.kinkAngle != 0)
        recorder.AddText("kink_angle_strategy", WordOf(kKinkAngles, 7, params.kinkAngle));
    if (params.kinkParameter != 0)
        recorder.AddText("kink_angle_parameter", params.kinkParameter == 1 ? "KMAX" : "");
    // The angle is held in radians and recorded in degrees; the factor is 180 divided by pi, so
    // 0.5236 becomes about 30. The separate flag decides, not the value, so an angle of 0 that was
    // set is recorded too.
    if (params.maxKinkAngleSet)
        recorder.AddDouble("max_kink_angle", params.maxKinkAngle * 57.29577951308232);
    // Both values are written without comparison to the defaults, so a quasi-static record states
    // its exponent and loads in full.
    if (params.growthType == GP::QUASI_STATIC) {
        recorder.AddDouble("quasi_static_n", params.quasiStaticN);
        recorder.AddQuotedStringList("quasi_static_loads", params.quasiStaticLoads.FormatLines());
    }
    if (!params.userPyFile.IsEmpty())
        recorder.AddString("user_py_file", params.userPyFile);
    // As with the kink angle, a flag and not the content of the list says whether these were
    // given.
    if (params.anisoToughSet)
        recorder.AddDoubleList("aniso_tough_params", params.anisoTough);
    if (params.pairingMetric != base.pairingMetric)
        recorder.AddText("dyn_pairing_metric", WordOf(kPairingMetrics, 2, params.pairingMetric));
    if (params.pairingOrder != base.pairingOrder)
        recorder.AddText("dyn_pairing_hcf_lcf", WordOf(kPairingOrders, 2, params.pairingOrder));
    if (params.crystallographicKs)
        recorder.AddBool("crystallographic_ks", true);
    if (!params.savedFileName.IsEmpty())
        recorder.AddString("saved_file_name", params.savedFileName);
}

// Turns a list with one fit per front into one list per setting. A setting is written for all
// fronts as soon as one front departs from the default. With a default order of 3, fits of order 3
// and 4 record the orders 3, 4.
void Z3DCore::RecordFitFrontParams(const ZTools::List<ZTools::FitFrontParams::FitData>& fits)
{
    if (fits.Count() == 0)
        return;
    static const char* const kMethods[] = {"KINK_EXTEN_POLY", "FIXED_ORDER_POLY", "MULTIPLE_POLY", "MOVING_POLY",
                                           "CUBIC_SPLINE",    "NOFIT_EXTRAP",     "NOFIT_NOEXTRAP", "HERMITIAN"};
    // Here the defaults come from the core's own table and not from a freshly built record. The
    // table gives back an untyped pointer, so every key used below must exist there and be cast to
    // exactly the type it was registered with.
    auto fitDefault = [this](const char* key) -> const void* {
        return parameterDefaults.Get(ZTools::String("FitFrontParameters.") + key).target;
    };
    const int smoothType = *static_cast<const int*>(fitDefault("smooth_type"));
    const int polyOrder = *static_cast<const int*>(fitDefault("poly_order"));
    const int discard = *static_cast<const int*>(fitDefault("discard"));
    const double extrapolate = *static_cast<const double*>(fitDefault("extrapolate"));
    const int multPolyRatio = *static_cast<const int*>(fitDefault("mult_poly_ratio"));
    const int mvPolyRange = *static_cast<const int*>(fitDefault("mv_poly_range"));

    // All lists are filled for every fit, even if they are dropped later, because a departure may
    // first show up at the last fit and the earlier entries are then needed to keep the positions.
    ZTools::List<ZTools::String> methods;
    ZTools::List<int> orders;
    ZTools::List<ZTools::List<int>> discards;
    ZTools::List<ZTools::List<double>> extrapolations;
    ZTools::List<int> ratios;
    ZTools::List<int> ranges;
    ZTools::List<bool> retains;
    bool methodDiffers = false;
    bool orderDiffers = false;
    bool discardDiffers = false;
    bool extrapolateDiffers = false;
    bool ratioDiffers = false;
    bool rangeDiffers = false;
    bool anyRetained = false;
    bool adjustOff = false;
    for (const ZTools::FitFrontParams::FitData& fit : fits) {
        methods.Append(WordOf(kMethods, 8, fit.smoothingType));
        orders.Append(fit.polyOrder);
        // The default is one number, but each front has a value for either end. Both are compared
        // with that number and recorded as a pair, first end before last.
        discards.Append(ZTools::List<int>{fit.discardFirst, fit.discardLast});
        extrapolations.Append(ZTools::List<double>{fit.extrapFirst, fit.extrapLast});
        ratios.Append(fit.multiPolyRatio);
        ranges.Append(fit.movingPolyRange);
        retains.Append(fit.retainAllNodes);
        methodDiffers = methodDiffers || fit.smoothingType != smoothType;
        orderDiffers = orderDiffers || fit.polyOrder != polyOrder;
        discardDiffers = discardDiffers || fit.discardFirst != discard || fit.discardLast != discard;
        extrapolateDiffers =
            extrapolateDiffers || Differs(fit.extrapFirst, extrapolate) || Differs(fit.extrapLast, extrapolate);
        ratioDiffers = ratioDiffers || fit.multiPolyRatio != multPolyRatio;
        rangeDiffers = rangeDiffers || fit.movingPolyRange != mvPolyRange;
        anyRetained = anyRetained || fit.retainAllNodes;
        // This setting is recorded as one flag for the whole call: a single front with the
        // adjustment off switches it off in the record for all of them.
        adjustOff = adjustOff || !fit.autoAdjustFit;
    }
    if (methodDiffers)
        recorder.AddStringList("smoothing_method", methods);
    if (orderDiffers)
        recorder.AddIntList("polynomial_order", orders);
    if (discardDiffers)
        recorder.AddIntListList("discard", discards);
    if (extrapolateDiffers)
        recorder.AddDoubleListList("extrapolate", extrapolations);
    if (ratioDiffers)
        recorder.AddIntList("mult_poly_ratio", ratios);
    if (rangeDiffers)
        recorder.AddIntList("mv_poly_range", ranges);
    // No default is looked up for this one. All fronts at false means the key is left out; one at
    // true writes the full list.
    if (anyRetained)
        recorder.AddBoolList("retain_all_nodes", retains);
    if (adjustOff)
        recorder.AddBool("auto_adjust_fit", false);
}

// Names and values are filled in one pass, so the same position in both lists belongs to one
// parameter. There is no comparison with defaults: both keys are written even when there are no
// parameters.
void Z3DCore::RecordFrettingParams(const ZTools::FrettingParams& params)
{
    ZTools::List<ZTools::String> names;
    ZTools::List<double> values;
    for (const auto& entry : params) {
        names.Append(entry.key);
        values.Append(entry.value);
    }
    recorder.AddStringList("fretting_param_names", names);
    recorder.AddDoubleList("fretting_param_vals", values);
}

// Writes the steps of a plan and then its stop conditions. A plan can hold sizes for several step
// types and limits for several conditions, but only those in force are recorded.
void Z3DCore::RecordGrowthPlan(const ZTools::GrowthPlan& plan)
{
    using GP = ZTools::GrowthPlan;
    const GP base;
    static const char* const kStepTypes[] = {"SCONST", "LINEAR", "SUSER", "COMPUTED"};
    if (plan.numSteps != base.numSteps)
        recorder.AddInt("num_steps", plan.numSteps);
    if (plan.stepType != base.stepType)
        recorder.AddText("step_type", WordOf(kStepTypes, 4, plan.stepType));
    // The sizes that belong to the other step types are skipped, since they have no effect on a
    // plan of this type.
    switch (plan.stepType) {
    case GP::CONST_STEPS:
    case GP::COMPUTED_STEPS:
        // The command's const_step_size left out is 0, the default step:
        // every step size the plan holds is written.
        if (plan.constStepSize > 0.0)
            recorder.AddDouble("const_step_size", plan.constStepSize);
        break;
    case GP::LINEAR_STEPS:
        if (Differs(plan.linStepStart, base.linStepStart))
            recorder.AddDouble("lin_step_start", plan.linStepStart);
        if (Differs(plan.linStepInc, base.linStepInc))
            recorder.AddDouble("lin_step_inc", plan.linStepInc);
        break;
    case GP::USER_STEPS: {
        // Counts are compared first. The loop runs only while no difference has been found, so the
        // default list is indexed only when it is as long as the plan's, and the first differing
        // step ends the search.
        bool differs = plan.userSteps.Count() != base.userSteps.Count();
        for (int i = 0; !differs && i < plan.userSteps.Count(); ++i)
            differs = Differs(plan.userSteps[i], base.userSteps[i]);
        if (differs)
            recorder.AddDoubleList("user_step", plan.userSteps);
        break;
    }
    default:
        break;
    }
    // The stop conditions are bits of one number, so several can be active and each is tested
    // separately. A limit such as maxSteps is recorded only when its bit is set, and then without
    // comparison to a default.
    const int criteria = plan.stopCriteria;
    if (criteria & GP::FAILED_GROWTH)
        recorder.AddBool("check_growth_fail", true);
    if (criteria & GP::KCRIT)
        recorder.AddBool("check_Kc", true);
    if (criteria & GP::THRESH)
        recorder.AddBool("check_DKth", true);
    if (criteria & GP::MAX_STEPS)
        recorder.AddInt("maximum_steps", plan.maxSteps);
    if (criteria & GP::MAX_CYCLES)
        recorder.AddDouble("maximum_cycles", plan.maxCycles);
    if (criteria & GP::MAX_TIME)
        recorder.AddDouble("maximum_time", plan.maxTime);
    if (criteria & GP::MAX_DEPTH)
        recorder.AddDouble("maximum_depth", plan.maxDepth);
    // The command reads one high-cycle load case; without it a recorded run
    // would play back without its threshold check.
    if ((criteria & GP::HCF_THRESH) && plan.hcfLoadCases.Count() > 0)
        recorder.AddInt("check_HCF_threshold", plan.hcfLoadCases[0]);
}

// Most settings are written when they differ from a freshly built set. The initial stress field is
// the exception: it is written as a block when present.
void Z3DCore::RecordSifCompParams(const ZTools::SifCompParams& params)
{
    const ZTools::SifCompParams base;
    static const char* const kMethods[] = {"M_INTEGRAL", "DISP_CORR", "VCCT", "VCE", "EDI-J"};
    if (params.method != base.method)
        recorder.AddText("sif_method", WordOf(kMethods, 5, params.method));
    if (params.correctMidside != base.correctMidside)
        recorder.AddBool("correct_mid_side", params.correctMidside);
    if (params.thermalTerms != base.thermalTerms)
        recorder.AddBool("do_therm_terms", params.thermalTerms);
    if (Differs(params.refTemperature, base.refTemperature))
        recorder.AddDouble("ref_temp", params.refTemperature);
    if (params.pressureTerms != base.pressureTerms)
        recorder.AddBool("do_press_terms", params.pressureTerms);
    if (params.crackFaceContact != base.crackFaceContact)
        recorder.AddBool("do_crack_face_contact", params.crackFaceContact);
    if (params.largeRotations != base.largeRotations)
        recorder.AddBool("large_rotations", params.largeRotations);
    const ZTools::SifCompParams::InitialField& stress = params.initStress;
    if (stress.present) {
        // The word for the model type can be null, which becomes empty text. The type and both
        // files are written together whenever the field is present.
        const char* word = ModelTypeWord(stress.modelType);
        recorder.AddText("initial_model_type", word ? word : "");
        recorder.AddText("initial_mesh_file", stress.meshFile);
        recorder.AddText("initial_stress_file", stress.resultsFile);
        // The two numbers start at different values: steps at 1 and substeps at 0. A substep of 0
        // is therefore recorded, while a step of 0 counts as not given.
        if (stress.step >= 1)
            recorder.AddInt("initial_stress_step", stress.step);
        if (stress.subStep >= 0)
            recorder.AddInt("initial_stress_substep", stress.subStep);
        // Compared with 1, the factor that changes nothing, and not with the default set.
        if (Differs(stress.scale, 1.0))
            recorder.AddDouble("initial_stress_scale", stress.scale);
    }
    // The last three switches are written only when on; off is what their absence stands for.
    if (params.doEpj)
        recorder.AddBool("do_epj", true);
    if (params.finiteStrains)
        recorder.AddBool("finite_strains", true);
    if (params.initStrain.present)
        recorder.AddBool("do_initial_strain", true);
}

// Every value is compared on its own, without regard to the path or start type, so a distance that
// the chosen path doesn't use is still recorded when it differs from its default.
void Z3DCore::RecordSifHistParams(const ZTools::SifHistParams& params)
{
    const ZTools::SifHistParams base;
    static const char* const kPaths[] = {"CONST_N", "CLOSEST", "PLANE"};
    static const char* const kStarts[] = {"NONE", "LENGTH", "POINT"};
    if (params.path_type != base.path_type)
        recorder.AddText("path_type", WordOf(kPaths, 3, params.path_type));
    if (Differs(params.const_n_dist, base.const_n_dist))
        recorder.AddDouble("const_n_dist", params.const_n_dist);
    if (Differs(params.near_n_dist, base.near_n_dist))
        recorder.AddDouble("near_n_dist", params.near_n_dist);
    if (params.do_smooth_Ks != base.do_smooth_Ks)
        recorder.AddBool("do_smooth_Ks", params.do_smooth_Ks);
    // This group has two polynomial orders under separate keys, one next to the smoothing switch
    // and poly_order next to the least squares switch. They must not be merged.
    if (params.Ks_poly_order != base.Ks_poly_order)
        recorder.AddInt("Ks_poly_order", params.Ks_poly_order);
    if (params.do_least_squares != base.do_least_squares)
        recorder.AddBool("do_least_squares", params.do_least_squares);
    if (params.poly_order != base.poly_order)
        recorder.AddInt("poly_order", params.poly_order);
    if (Differs(params.min_n_dist, base.min_n_dist))
        recorder.AddDouble("min_n_dist", params.min_n_dist);
    if (Differs(params.max_n_dist, base.max_n_dist))
        recorder.AddDouble("max_n_dist", params.max_n_dist);
    if (Differs(params.min_smooth_n_dist, base.min_smooth_n_dist))
        recorder.AddDouble("min_smooth_n_dist", params.min_smooth_n_dist);
    if (Differs(params.max_smooth_n_dist, base.max_smooth_n_dist))
        recorder.AddDouble("max_smooth_n_dist", params.max_smooth_n_dist);
    if (!Same(params.plane_normal, base.plane_normal))
        recorder.AddPoint("plane_normal", params.plane_normal);
    if (!Same(params.plane_point, base.plane_point))
        recorder.AddPoint("plane_point", params.plane_point);
    // Start type 1 is "LENGTH" and 2 is "POINT" in this group.
    if (params.start_type != base.start_type)
        recorder.AddText("start_type", WordOf(kStarts, 3, params.start_type));
    if (!Same(params.start_point, base.start_point))
        recorder.AddPoint("start_point", params.start_point);
    if (Differs(params.start_length, base.start_length))
        recorder.AddDouble("start_length", params.start_length);
    if (params.start_step != base.start_step)
        recorder.AddInt("start_step", params.start_step);
    if (params.start_front != base.start_front)
        recorder.AddInt("start_front", params.start_front);
}

// Much like RecordSifHistParams, but for a path with a final step and front as well as a first
// one, and with a direction. Again each value is compared independently of the others.
void Z3DCore::RecordSifPathParams(const ZTools::SifPathParams& params)
{
    const ZTools::SifPathParams base;
    static const char* const kPaths[] = {"CONST_N", "CLOSEST", "PLANE"};
    // This record numbers its two start types the other way round.
    static const char* const kStarts[] = {"NONE", "POINT", "LENGTH"};
    if (params.start_step != base.start_step)
        recorder.AddInt("start_step", params.start_step);
    if (params.start_front != base.start_front)
        recorder.AddInt("start_front", params.start_front);
    if (params.final_step != base.final_step)
        recorder.AddInt("final_step", params.final_step);
    if (params.final_front != base.final_front)
        recorder.AddInt("final_front", params.final_front);
    if (params.reverse_dir != base.reverse_dir)
        recorder.AddBool("reverse_dir", params.reverse_dir);
    if (params.path_type != base.path_type)
        recorder.AddText("path_type", WordOf(kPaths, 3, params.path_type));
    if (Differs(params.const_n_dist, base.const_n_dist))
        recorder.AddDouble("const_n_dist", params.const_n_dist);
    if (Differs(params.near_n_dist, base.near_n_dist))
        recorder.AddDouble("near_n_dist", params.near_n_dist);
    if (Differs(params.min_n_dist, base.min_n_dist))
        recorder.AddDouble("min_n_dist", params.min_n_dist);
    if (Differs(params.max_n_dist, base.max_n_dist))
        recorder.AddDouble("max_n_dist", params.max_n_dist);
    // The smoothing switch and its order are named do_smooth and poly_order here, while the
    // history group uses do_smooth_Ks and Ks_poly_order. The keys have to match the command being
    // recorded, so the two methods can't share this part.
    if (params.do_smooth != base.do_smooth)
        recorder.AddBool("do_smooth", params.do_smooth);
    if (params.poly_order != base.poly_order)
        recorder.AddInt("poly_order", params.poly_order);
    if (Differs(params.min_smooth_n_dist, base.min_smooth_n_dist))
        recorder.AddDouble("min_smooth_n_dist", params.min_smooth_n_dist);
    if (Differs(params.max_smooth_n_dist, base.max_smooth_n_dist))
        recorder.AddDouble("max_smooth_n_dist", params.max_smooth_n_dist);
    if (!Same(params.plane_normal, base.plane_normal))
        recorder.AddPoint("plane_normal", params.plane_normal);
    // The plane's constant is recorded independently of its normal and its point, so all three can
    // appear in one call.
    if (Differs(params.plane_D, base.plane_D))
        recorder.AddDouble("plane_D", params.plane_D);
    if (!Same(params.plane_point, base.plane_point))
        recorder.AddPoint("plane_point", params.plane_point);
    // Code 1 gives "POINT" here but "LENGTH" in RecordSifHistParams. Using one table for both
    // would swap the two start types in one of the records.
    if (params.start_type != base.start_type)
        recorder.AddText("start_type", WordOf(kStarts, 3, params.start_type));
    if (!Same(params.start_point, base.start_point))
        recorder.AddPoint("start_point", params.start_point);
    if (Differs(params.start_length, base.start_length))
        recorder.AddDouble("start_length", params.start_length);
}

} // namespace ZCore
