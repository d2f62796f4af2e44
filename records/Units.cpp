/*
 * Keeps a choice of units as four-bit codes packed into one word, and uses the codes as indices
 * into tables of names, sizes and labels. Conversions go from this object's units to the target's
 * and hand the value back unchanged when either side has no real unit, so a caller gets no sign
 * that nothing was converted. Stress intensities and energy release rates depend on length and
 * stress together, so they go through a kind number found from that pair. The text form joins the
 * code names with bars, and parsing looks the same names up again.
 */
#include "records/Units.h"

#include <cmath>
#include <cstring>

using ZTools::String;
using ZTools::Trivex;

namespace ZTools {

namespace {

// Names of the codes of each field, in code order.
const char* const kLengthNames[] = {"UNKNOWN", "INCH", "M", "MM", "OTHER"};
// ToString writes these strings and CodeOf compares them exactly, so renaming one makes previously
// written text unreadable for that field.
const char* const kStressNames[] = {"UNKNOWN", "PSI", "KSI", "MPA", "PA", "OTHER"};
const char* const kTemperatureNames[] = {"UNKNOWN", "F", "C", "K", "OTHER"};
const char* const kTimeNames[] = {"UNKNOWN", "SEC", "MIN", "HOUR", "DAY", "YEAR", "OTHER"};
// This table has no UNKNOWN entry: code 0 is already a real choice, so a zeroed field means
// PASSES.
const char* const kPassesNames[] = {"PASSES", "MISSIONS", "FLIGHTS", "DUTY_CYCLES"};
const char* const kDarwinNames[] = {"UNKNOWN", "US", "SI"};

// The names of one field and its range of real units. A code can have a name and still not count
// as set: length codes 0 (UNKNOWN) and 4 (OTHER) are named, but only 1 to 3 have a size and a
// label.
struct FieldNames {
    const char* const* names;
    int count;
    int firstSet;   // first code that is a real unit
    int lastSet;    // last code that is a real unit
};

// Rows are indexed by Field, so their order must follow that enumeration, and each count must
// equal the length of its name table.
const FieldNames kFieldNames[] = {
    {kLengthNames, 5, 1, 3},
    {kStressNames, 6, 1, 4},
    {kTemperatureNames, 5, 1, 3},
    {kTimeNames, 7, 1, 5},
    {kPassesNames, 4, 0, 3},
    {kDarwinNames, 3, 1, 2},
};

// Each unit's size in SI units (index = code - 1); a factor between two units
// is the ratio of their sizes, so conversions there and back return the value
// to rounding. A pound-force is 4.4482216152605 N, an inch 0.0254 m exactly.
const double kUnitsPsiSize = 4.4482216152605 / (0.0254 * 0.0254);
const double kLengthSizes[3] = {0.0254, 1.0, 0.001};
// One psi comes to about 6894.76 Pa, so ksi to MPa is a factor of about 6.89476.
const double kStressSizes[4] = {kUnitsPsiSize, 1000.0 * kUnitsPsiSize, 1.0e6, 1.0};
// A year is 365 days.
const double kTimeSizes[5] = {1.0, 60.0, 3600.0, 86400.0, 365.0 * 86400.0};
// Temperatures: kelvin = (value + zero) * scale.
const double kTemperatureZeros[3] = {459.67, 273.15, 0.0};
// For Fahrenheit, 32 gives (32 + 459.67) * 5 / 9 = 273.15 K.
const double kTemperatureScales[3] = {5.0 / 9.0, 1.0, 1.0};

// The length, stress, temperature and time labels start at code 1, so their index is the code
// minus 1. UNKNOWN and OTHER have no entry and must be ruled out before the lookup.
const char* const kLengthLabels[] = {"(in)", "(m)", "(mm)"};
const char* const kLengthLabelsTex[] = {"{\\rm (in)}", "{\\rm (m)}", "{\\rm (mm)}"};
const char* const kStressLabels[] = {"(psi)", "(ksi)", "(MPa)", "(Pa)"};
const char* const kStressLabelsTex[] = {"{\\rm (psi)}", "{\\rm (ksi)}", "{\\rm (MPa)}", "{\\rm (Pa)}"};
const char* const kTemperatureLabels[] = {"(F)", "(C)", "(K)"};
const char* const kTemperatureLabelsTex[] = {"{\\rm (F)}", "{\\rm (C)}", "{\\rm (K)}"};
const char* const kTimeLabels[] = {"(sec)", "(min)", "(hour)", "(day)", "(year)"};
const char* const kTimeLabelsTex[] = {"{\\rm (sec)}", "{\\rm (min)}", "{\\rm (hour)}", "{\\rm (day)}",
                                      "{\\rm (year)}"};
// Indexed by the code itself, unlike the label tables above, because code 0 is a real choice here.
const char* const kPassesLabels[] = {"Passes", "Missions", "Flights", "Duty Cycles"};
const char* const kPassesLabelsTex[] = {"{\\rm (passes)}", "{\\rm (missions)}", "{\\rm (flights)}",
                                        "{\\rm (duty cycles)}"};
// The K and G label tables are indexed by kind and must keep the order of kKindPairs.
const char* const kKLabels[] = {"(ksi*sqrt(in))", "(psi*sqrt(in))", "(MPa*sqrt(m))",
                                "(Pa*sqrt(m))",   "(MPa*sqrt(mm))", "(Pa*sqrt(mm))"};
const char* const kKLabelsTex[] = {
    "\\left( {\\rm ksi \\sqrt{in}} \\right)", "\\left( {\\rm psi \\sqrt{in}} \\right)",
    "\\left( {\\rm MPa \\sqrt{m}} \\right)",  "\\left( {\\rm Pa \\sqrt{m}} \\right)",
    "\\left( {\\rm MPa \\sqrt{mm}} \\right)", "\\left( {\\rm Pa \\sqrt{mm}} \\right)"};
// MPa·mm is kJ/m² and Pa·mm is mJ/m²: the millimetre kinds are labelled by
// what their numbers are.
const char* const kGLabels[] = {"(kip*in/in^2)", "(in*lb/in^2)", "(MJ/m^2)", "(J/m^2)", "(kJ/m^2)", "(mJ/m^2)"};
const char* const kGLabelsTex[] = {"{\\rm (kip \\cdot in / in^2)}", "{\\rm (in \\cdot lb / in^2)}",
                                   "{\\rm (MJ / m^2)}", "{\\rm (J / m^2)}", "{\\rm (kJ / m^2)}",
                                   "{\\rm (mJ / m^2)}"};
const char* const kCycleRateLabels[] = {"(in/cycle)", "(m/cycle)", "(mm/cycle)"};

// The (length, stress) pair of each kind.
const int kKindPairs[6][2] = {
    {Units::LEN_INCH, Units::STR_KSI}, {Units::LEN_INCH, Units::STR_PSI}, {Units::LEN_M, Units::STR_MPA},
    {Units::LEN_M, Units::STR_PA},     {Units::LEN_MM, Units::STR_MPA},   {Units::LEN_MM, Units::STR_PA},
};

// The label of a set field from its table (indexed from code 1), else empty.
String SetLabel(const Units& units, Units::Field field, const char* const* labels)
{
    // The test guards the index: code 0 would read entry -1, and OTHER would read past the end.
    // This works only for fields whose first real code is 1, so the passes labels do their own
    // lookup.
    return units.IsSet(field) ? String(labels[units.Get(field) - 1]) : String();
}

String KindLabel(int kind, const char* const* labels)
{
    // KIND_NONE is one past the last label, so a pair without a kind gives an empty string.
    return kind >= 0 && kind < Units::KIND_NONE ? String(labels[kind]) : String();
}

// The label of a value converted to the target: empty when the source is not
// set, the target's label when the target is set, else the source's label when
// the value keeps the source units visibly (keepSource) or empty.
String ConversionLabel(bool sourceSet, bool targetSet, const String& sourceLabel, const String& targetLabel,
                       bool keepSource)
{
    if (!sourceSet)
        return String();
    if (targetSet)
        return targetLabel;
    return keepSource ? sourceLabel : String();
}

// Strips the surrounding parentheses of a plain label.
String WithoutParentheses(const String& label)
{
    // "(in)" has length 4 and yields "in". Anything shorter than two characters cannot hold both
    // parentheses and is returned as it is.
    return label.Length() >= 2 ? label.Substring(1, label.Length() - 1) : label;
}

} // namespace

void Units::Set(Field field, int code)
{
    // Each field owns four bits. Setting field 1 to code 3 clears bits 4 to 7 and stores 0x30,
    // leaving the other fields alone. The code is cut to its low four bits, so 16 would be stored
    // as 0 and -1 as 15.
    const int shift = 4 * field;
    word = (word & ~(0xFu << shift)) | ((static_cast<std::uint32_t>(code) & 0xFu) << shift);
}

const char* Units::CodeName(Field field, int code)
{
    const FieldNames& names = kFieldNames[field];
    // Four bits can hold codes that have no name, so callers must be ready for a null result.
    return code >= 0 && code < names.count ? names.names[code] : nullptr;
}

int Units::CodeOf(Field field, const char* name)
{
    const FieldNames& names = kFieldNames[field];
    // The comparison is case-sensitive, and name must not be null. The result -1 is no code and
    // must be replaced before it reaches Set.
    for (int code = 0; code < names.count; ++code) {
        if (std::strcmp(names.names[code], name) == 0)
            return code;
    }
    return -1;
}

bool Units::IsSet(Field field) const
{
    const int code = Get(field);
    return code >= kFieldNames[field].firstSet && code <= kFieldNames[field].lastSet;
}

double Units::ConvertLength(double value, Units target) const
{
    // Equal codes return the value untouched, free of rounding. The two IsSet tests also keep the
    // indices below within the three sizes.
    if (Length() == target.Length() || !IsSet(LengthField) || !target.IsSet(LengthField))
        return value;
    // From inches to millimetres the factor is 0.0254 / 0.001 = 25.4, so 2 becomes 50.8.
    return value * (kLengthSizes[Length() - 1] / kLengthSizes[target.Length() - 1]);
}

Trivex Units::ConvertLength(const Trivex& value, Units target) const
{
    if (Length() == target.Length() || !IsSet(LengthField) || !target.IsSet(LengthField))
        return value;
    // One factor scales the whole vector, so its direction is kept.
    return value * (kLengthSizes[Length() - 1] / kLengthSizes[target.Length() - 1]);
}

double Units::ConvertStress(double value, Units target) const
{
    if (Stress() == target.Stress() || !IsSet(StressField) || !target.IsSet(StressField))
        return value;
    return value * (kStressSizes[Stress() - 1] / kStressSizes[target.Stress() - 1]);
}

double Units::ConvertTemperature(double value, Units target) const
{
    if (Temperature() == target.Temperature() || !IsSet(TemperatureField) || !target.IsSet(TemperatureField))
        return value;
    const int from = Temperature() - 1;
    const int to = target.Temperature() - 1;
    // The value goes through kelvin: 212 F gives (212 + 459.67) * 5 / 9 = 373.15 K, then 373.15 -
    // 273.15 = 100 C. The zero offsets make this right for temperature readings but not for
    // temperature differences.
    const double kelvin = (value + kTemperatureZeros[from]) * kTemperatureScales[from];
    return kelvin / kTemperatureScales[to] - kTemperatureZeros[to];
}

double Units::ConvertTime(double value, Units target) const
{
    if (Time() == target.Time() || !IsSet(TimeField) || !target.IsSet(TimeField))
        return value;
    // From hours to minutes the factor is 3600 / 60, so 2 becomes 120.
    return value * (kTimeSizes[Time() - 1] / kTimeSizes[target.Time() - 1]);
}

double Units::ConvertPerTime(double value, Units target) const
{
    if (Time() == target.Time() || !IsSet(TimeField) || !target.IsSet(TimeField))
        return value;
    // The ratio is the inverse of ConvertTime's, as time stands in the denominator: 120 per minute
    // becomes 120 * (3600 / 60) = 7200 per hour.
    return value * (kTimeSizes[target.Time() - 1] / kTimeSizes[Time() - 1]);
}

int Units::KKind() const
{
    // Only the six listed pairs have a kind. Inches with MPa match none, although both fields are
    // set.
    for (int kind = 0; kind < KIND_NONE; ++kind) {
        if (Length() == kKindPairs[kind][0] && Stress() == kKindPairs[kind][1])
            return kind;
    }
    return KIND_NONE;
}

namespace {

// Size in SI units of a stress intensity (stress · √length) or an energy
// release rate (stress · length) of a kind.
double UnitsKSize(int kind)
{
    // The pairs hold only real units, so subtracting 1 is valid for kinds 0 to 5. For ksi and
    // inches the size is about 1.0988e6, so 10 ksi*sqrt(in) is about 10.99 MPa*sqrt(m).
    return kStressSizes[kKindPairs[kind][1] - 1] * std::sqrt(kLengthSizes[kKindPairs[kind][0] - 1]);
}

double UnitsGSize(int kind)
{
    // For ksi and inches this is about 175127 J/m^2, so 1 kip*in/in^2 is about 0.175 MJ/m^2.
    return kStressSizes[kKindPairs[kind][1] - 1] * kLengthSizes[kKindPairs[kind][0] - 1];
}

// Factor between two kinds; 1 when either is kind 6.
double KindFactor(double (*size)(int), int from, int to)
{
    // This must come before the size calls, because KIND_NONE would index past the last pair.
    if (from == Units::KIND_NONE || to == Units::KIND_NONE)
        return 1.0;
    return size(from) / size(to);
}

bool SameKindByte(const Units& a, const Units& b)
{
    // The low byte holds the length and stress codes, the two that determine a kind. Differences
    // in temperature, time or passes therefore do not matter.
    return (a.word & 0xFFu) == (b.word & 0xFFu);
}

} // namespace

double Units::ConvertK(double value, Units target) const
{
    // When the bytes differ but either side has no kind, the factor is 1 and the value still comes
    // back unchanged.
    if (SameKindByte(*this, target))
        return value;
    return value * KindFactor(UnitsKSize, KKind(), target.KKind());
}

Trivex Units::ConvertK(const Trivex& value, Units target) const
{
    if (SameKindByte(*this, target))
        return value;
    return value * KindFactor(UnitsKSize, KKind(), target.KKind());
}

double Units::ConvertKCoefficient(double value, Units target, double p) const
{
    if (SameKindByte(*this, target))
        return value;
    // Keeps C * K^p the same when K is multiplied by the factor f, so C is divided by f^p. From
    // MPa*sqrt(mm) to MPa*sqrt(m), f is sqrt(0.001); with p = 2, C grows 1000 times. The length
    // unit of the rate itself is not converted here.
    return value / std::pow(KindFactor(UnitsKSize, KKind(), target.KKind()), p);
}

double Units::ConvertG(double value, Units target) const
{
    if (SameKindByte(*this, target))
        return value;
    return value * KindFactor(UnitsGSize, KKind(), target.KKind());
}

Trivex Units::ConvertG(const Trivex& value, Units target) const
{
    if (SameKindByte(*this, target))
        return value;
    return value * KindFactor(UnitsGSize, KKind(), target.KKind());
}

String Units::LengthLabel() const { return SetLabel(*this, LengthField, kLengthLabels); }
String Units::StressLabel() const { return SetLabel(*this, StressField, kStressLabels); }
String Units::TemperatureLabel() const { return SetLabel(*this, TemperatureField, kTemperatureLabels); }
String Units::TimeLabel() const { return SetLabel(*this, TimeField, kTimeLabels); }
String Units::KLabel() const { return KindLabel(KKind(), kKLabels); }
// K and G share one kind number, since both follow from the same length and stress pair; only the
// table differs.
String Units::GLabel() const { return KindLabel(KKind(), kGLabels); }
String Units::LengthLabelTex() const { return SetLabel(*this, LengthField, kLengthLabelsTex); }
String Units::StressLabelTex() const { return SetLabel(*this, StressField, kStressLabelsTex); }
String Units::TemperatureLabelTex() const { return SetLabel(*this, TemperatureField, kTemperatureLabelsTex); }
String Units::TimeLabelTex() const { return SetLabel(*this, TimeField, kTimeLabelsTex); }
String Units::KLabelTex() const { return KindLabel(KKind(), kKLabelsTex); }
String Units::GLabelTex() const { return KindLabel(KKind(), kGLabelsTex); }

String Units::PassesName() const
{
    // The bound is needed because the four bits can also hold codes 4 to 15, which have no label.
    return Passes() <= DUTY_CYCLES ? String(kPassesLabels[Passes()]) : String();
}

String Units::PassesLabelTex() const
{
    return Passes() <= DUTY_CYCLES ? String(kPassesLabelsTex[Passes()]) : String();
}

String Units::CycleRateLabel() const
{
    return SetLabel(*this, LengthField, kCycleRateLabels);
}

String Units::TimeRateLabel() const
{
    // Both parts are required, as a missing one would leave a label such as "(/sec)". Inches and
    // seconds give "(in/sec)".
    if (!IsSet(LengthField) || !IsSet(TimeField))
        return String();
    return String::Format("(%s/%s)", WithoutParentheses(LengthLabel()).CStr(),
                          WithoutParentheses(TimeLabel()).CStr());
}

String Units::LengthConvLabel(Units target) const
{
    // The last argument is false for the plain length, stress and K labels and true for the other
    // plain labels and all TeX ones. With an inch source and no target unit, this returns an empty
    // string while the TeX form returns the inch label.
    return ConversionLabel(IsSet(LengthField), target.IsSet(LengthField), LengthLabel(), target.LengthLabel(), false);
}

String Units::StressConvLabel(Units target) const
{
    return ConversionLabel(IsSet(StressField), target.IsSet(StressField), StressLabel(), target.StressLabel(), false);
}

String Units::TemperatureConvLabel(Units target) const
{
    return ConversionLabel(IsSet(TemperatureField), target.IsSet(TemperatureField), TemperatureLabel(),
                           target.TemperatureLabel(), true);
}

String Units::TimeConvLabel(Units target) const
{
    return ConversionLabel(IsSet(TimeField), target.IsSet(TimeField), TimeLabel(), target.TimeLabel(), true);
}

String Units::KConvLabel(Units target) const
{
    // Here a side counts as set only if its length and stress form a kind, so inches with MPa give
    // no label.
    return ConversionLabel(KKind() != KIND_NONE, target.KKind() != KIND_NONE, KLabel(), target.KLabel(), false);
}

String Units::GConvLabel(Units target) const
{
    return ConversionLabel(GKind() != KIND_NONE, target.GKind() != KIND_NONE, GLabel(), target.GLabel(), true);
}

String Units::LengthConvLabelTex(Units target) const
{
    return ConversionLabel(IsSet(LengthField), target.IsSet(LengthField), LengthLabelTex(), target.LengthLabelTex(),
                           true);
}

String Units::StressConvLabelTex(Units target) const
{
    return ConversionLabel(IsSet(StressField), target.IsSet(StressField), StressLabelTex(), target.StressLabelTex(),
                           true);
}

String Units::TemperatureConvLabelTex(Units target) const
{
    return ConversionLabel(IsSet(TemperatureField), target.IsSet(TemperatureField), TemperatureLabelTex(),
                           target.TemperatureLabelTex(), true);
}

String Units::TimeConvLabelTex(Units target) const
{
    return ConversionLabel(IsSet(TimeField), target.IsSet(TimeField), TimeLabelTex(), target.TimeLabelTex(), true);
}

String Units::KConvLabelTex(Units target) const
{
    return ConversionLabel(KKind() != KIND_NONE, target.KKind() != KIND_NONE, KLabelTex(), target.KLabelTex(), true);
}

String Units::GConvLabelTex(Units target) const
{
    return ConversionLabel(GKind() != KIND_NONE, target.GKind() != KIND_NONE, GLabelTex(), target.GLabelTex(), true);
}

String Units::ToString() const
{
    String text;
    // A typical result is "INCH|KSI|F|SEC|PASSES". The bar is written even when a code has no
    // name, so later fields keep their position for FromString. The loop ends at the passes field,
    // so the Darwin names do not appear.
    for (int field = LengthField; field <= PassesField; ++field) {
        if (field != LengthField)
            text += "|";
        if (const char* name = CodeName(static_cast<Field>(field), Get(static_cast<Field>(field))))
            text += name;
    }
    return text;
}

void Units::FromString(const char* text)
{
    // Null or empty text leaves the current units as they are.
    if (text == nullptr || text[0] == '\0')
        return;
    const ZTools::List<String> parts = String(text).Split('|');
    // Parsing starts from a default object, so fields absent from a shorter text take their
    // default and not the current setting.
    Units parsed;
    for (int field = LengthField; field <= PassesField && field < parts.Count(); ++field) {
        const int code = CodeOf(static_cast<Field>(field), parts[field]);
        // An unknown name becomes code 0, which is UNKNOWN for the first four fields but PASSES
        // for the last. Without this, Set would store -1 as 15.
        parsed.Set(static_cast<Field>(field), code < 0 ? 0 : code);
    }
    *this = parsed;
}

void Units::SetKind(int kind)
{
    // OTHER for both fields matches no pair, so KKind then returns KIND_NONE. Temperature is left
    // alone.
    if (kind < 0 || kind >= KIND_NONE) {
        Set(LengthField, LEN_OTHER);
        Set(StressField, STR_OTHER);
        return;
    }
    Set(LengthField, kKindPairs[kind][0]);
    Set(StressField, kKindPairs[kind][1]);
    // The inch kinds select Fahrenheit. The metric kinds keep kelvin if it is already chosen and
    // otherwise select Celsius, even when the temperature was unknown.
    if (kind <= KIND_PSI_IN)
        Set(TemperatureField, TEMP_F);
    else if (Temperature() != TEMP_K)
        Set(TemperatureField, TEMP_C);
}

} // namespace ZTools
