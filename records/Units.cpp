#include "records/Units.h"

#include <cmath>
#include <cstring>

using ZTools::String;
using ZTools::Trivex;

namespace ZTools {

namespace {

// Names of the codes of each field, in code order.
const char* const kLengthNames[] = {"UNKNOWN", "INCH", "M", "MM", "OTHER"};
const char* const kStressNames[] = {"UNKNOWN", "PSI", "KSI", "MPA", "PA", "OTHER"};
const char* const kTemperatureNames[] = {"UNKNOWN", "F", "C", "K", "OTHER"};
const char* const kTimeNames[] = {"UNKNOWN", "SEC", "MIN", "HOUR", "DAY", "YEAR", "OTHER"};
const char* const kPassesNames[] = {"PASSES", "MISSIONS", "FLIGHTS", "DUTY_CYCLES"};
const char* const kDarwinNames[] = {"UNKNOWN", "US", "SI"};

struct FieldNames {
    const char* const* names;
    int count;
    int firstSet;   // first code that is a real unit
    int lastSet;    // last code that is a real unit
};

const FieldNames kFieldNames[] = {
    {kLengthNames, 5, 1, 3},
    {kStressNames, 6, 1, 4},
    {kTemperatureNames, 5, 1, 3},
    {kTimeNames, 7, 1, 5},
    {kPassesNames, 4, 0, 3},
    {kDarwinNames, 3, 1, 2},
};

// Factor tables between the set codes (row: from, column: to; index = code - 1).
// These are the stored decimal values, not values recomputed from the unit
// definitions, so results agree with earlier tables and files.
const double kLengthFactors[3][3] = {
    {1.0, 0.0254, 25.4},
    {39.37008, 1.0, 1000.0},
    {0.03937, 0.001, 1.0},
};

const double kStressFactors[4][4] = {
    {1.0, 0.001, 0.00689476, 6894.757},
    {1000.0, 1.0, 6.89476, 6894757.0},
    {145.038, 0.145038, 1.0, 1000000.0},
    {0.000145038, 1.45e-07, 1e-06, 1.0},
};

struct TemperatureFactor {
    double scale;
    double offset;
};

const TemperatureFactor kTemperatureFactors[3][3] = {
    {{1.0, 0.0}, {0.555556, -17.77778}, {0.555556, 255.372}},
    {{1.8, 32.0}, {1.0, 0.0}, {1.0, 273.15}},
    {{1.8, -459.67}, {1.0, -273.15}, {1.0, 0.0}},
};

// A year is 365 days.
const double kTimeFactors[5][5] = {
    {1.0, 0.0166667, 0.000277778, 1.1574e-05, 3.170979e-08},
    {60.0, 1.0, 0.016666667, 0.000694444, 1.902588e-06},
    {3600.0, 60.0, 1.0, 0.041666667, 0.0001141553},
    {86400.0, 1440.0, 24.0, 1.0, 0.00273973},
    {31536000.0, 525600.0, 8760.0, 365.0, 1.0},
};

// Stress intensity by kind 0-5 (ksi·√in, psi·√in, MPa·√m, Pa·√m, MPa·√mm, Pa·√mm).
const double kKFactors[6][6] = {
    {1.0, 1000.0, 1.098841, 1098841.0, 34.74841, 34748410.0},
    {0.001, 1.0, 0.001098841, 1098.841, 0.03474841, 34748.41},
    {0.9100498, 910.0498, 1.0, 1000000.0, 31.622777, 31622777.0},
    {9.100498e-07, 0.0009100498, 1e-06, 1.0, 3.1622777e-05, 31.622777},
    {0.0287783, 28.77829, 0.03162278, 31622.78, 1.0, 1000000.0},
    {2.87783e-08, 2.877829e-05, 3.162278e-08, 0.03162278, 1e-06, 1.0},
};

// Energy release rate by kind. An energy release rate is a stress times a
// length, so the millimetre kinds are the metre kinds scaled by 1000
// (MPa·mm = 0.001 MPa·m); this keeps every chain of conversions consistent
// (kind 2 to 5 to 3 equals kind 2 to 3).
const double kGFactors[6][6] = {
    {1.0, 1000.0, 0.1751221, 175122.1, 175.1221, 175122100.0},
    {0.001, 1.0, 0.0001751221, 175.1221, 0.1751221, 175122.1},
    {5.710302, 5710.302, 1.0, 1000000.0, 1000.0, 1000000000.0},
    {5.710302e-06, 0.005710302, 1e-06, 1.0, 0.001, 1000.0},
    {0.005710302, 5.710302, 0.001, 1000.0, 1.0, 1000000.0},
    {5.710302e-09, 5.710302e-06, 1e-09, 0.001, 1e-06, 1.0},
};

const char* const kLengthLabels[] = {"(in)", "(m)", "(mm)"};
const char* const kLengthLabelsTex[] = {"{\\rm (in)}", "{\\rm (m)}", "{\\rm (mm)}"};
const char* const kStressLabels[] = {"(psi)", "(ksi)", "(MPa)", "(Pa)"};
const char* const kStressLabelsTex[] = {"{\\rm (psi)}", "{\\rm (ksi)}", "{\\rm (MPa)}", "{\\rm (Pa)}"};
const char* const kTemperatureLabels[] = {"(F)", "(C)", "(K)"};
const char* const kTemperatureLabelsTex[] = {"{\\rm (F)}", "{\\rm (C)}", "{\\rm (K)}"};
const char* const kTimeLabels[] = {"(sec)", "(min)", "(hour)", "(day)", "(year)"};
const char* const kTimeLabelsTex[] = {"{\\rm (sec)}", "{\\rm (min)}", "{\\rm (hour)}", "{\\rm (day)}",
                                      "{\\rm (year)}"};
const char* const kPassesLabels[] = {"Passes", "Missions", "Flights", "Duty Cycles"};
const char* const kPassesLabelsTex[] = {"{\\rm (passes)}", "{\\rm (missions)}", "{\\rm (flights)}",
                                        "{\\rm (duty cycles)}"};
const char* const kKLabels[] = {"(ksi*sqrt(in))", "(psi*sqrt(in))", "(MPa*sqrt(m))",
                                "(Pa*sqrt(m))",   "(MPa*sqrt(mm))", "(Pa*sqrt(mm))"};
const char* const kKLabelsTex[] = {
    "\\left( {\\rm ksi \\sqrt{in}} \\right)", "\\left( {\\rm psi \\sqrt{in}} \\right)",
    "\\left( {\\rm MPa \\sqrt{m}} \\right)",  "\\left( {\\rm Pa \\sqrt{m}} \\right)",
    "\\left( {\\rm MPa \\sqrt{mm}} \\right)", "\\left( {\\rm Pa \\sqrt{mm}} \\right)"};
const char* const kGLabels[] = {"(kip*in/in^2)", "(in*lb/in^2)", "(MJ/m^2)", "(J/m^2)", "(MJ/mm^2)", "(J/mm^2)"};
const char* const kGLabelsTex[] = {"{\\rm (kip \\cdot in / in^2)}", "{\\rm (in \\cdot lb / in^2)}",
                                   "{\\rm (MJ / m^2)}", "{\\rm (J / m^2)}", "{\\rm (MJ / mm^2)}",
                                   "{\\rm (J / mm^2)}"};
const char* const kCycleRateLabels[] = {"(in/cycle)", "(m/cycle)", "(mm/cycle)"};

// The (length, stress) pair of each kind.
const int kKindPairs[6][2] = {
    {Units::LEN_INCH, Units::STR_KSI}, {Units::LEN_INCH, Units::STR_PSI}, {Units::LEN_M, Units::STR_MPA},
    {Units::LEN_M, Units::STR_PA},     {Units::LEN_MM, Units::STR_MPA},   {Units::LEN_MM, Units::STR_PA},
};

// The label of a set field from its table (indexed from code 1), else empty.
String SetLabel(const Units& units, Units::Field field, const char* const* labels)
{
    return units.IsSet(field) ? String(labels[units.Get(field) - 1]) : String();
}

String KindLabel(int kind, const char* const* labels)
{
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
    return label.Length() >= 2 ? label.Substring(1, label.Length() - 1) : label;
}

} // namespace

void Units::Set(Field field, int code)
{
    const int shift = 4 * field;
    word = (word & ~(0xFu << shift)) | ((static_cast<std::uint32_t>(code) & 0xFu) << shift);
}

const char* Units::CodeName(Field field, int code)
{
    const FieldNames& names = kFieldNames[field];
    return code >= 0 && code < names.count ? names.names[code] : nullptr;
}

int Units::CodeOf(Field field, const char* name)
{
    const FieldNames& names = kFieldNames[field];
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
    if (Length() == target.Length() || !IsSet(LengthField) || !target.IsSet(LengthField))
        return value;
    return value * kLengthFactors[Length() - 1][target.Length() - 1];
}

Trivex Units::ConvertLength(const Trivex& value, Units target) const
{
    if (Length() == target.Length() || !IsSet(LengthField) || !target.IsSet(LengthField))
        return value;
    return value * kLengthFactors[Length() - 1][target.Length() - 1];
}

double Units::ConvertStress(double value, Units target) const
{
    if (Stress() == target.Stress() || !IsSet(StressField) || !target.IsSet(StressField))
        return value;
    return value * kStressFactors[Stress() - 1][target.Stress() - 1];
}

double Units::ConvertTemperature(double value, Units target) const
{
    if (Temperature() == target.Temperature() || !IsSet(TemperatureField) || !target.IsSet(TemperatureField))
        return value;
    const TemperatureFactor& factor = kTemperatureFactors[Temperature() - 1][target.Temperature() - 1];
    return value * factor.scale + factor.offset;
}

double Units::ConvertTime(double value, Units target) const
{
    if (Time() == target.Time() || !IsSet(TimeField) || !target.IsSet(TimeField))
        return value;
    return value * kTimeFactors[Time() - 1][target.Time() - 1];
}

double Units::ConvertPerTime(double value, Units target) const
{
    if (Time() == target.Time() || !IsSet(TimeField) || !target.IsSet(TimeField))
        return value;
    return value / kTimeFactors[Time() - 1][target.Time() - 1];
}

int Units::KKind() const
{
    for (int kind = 0; kind < KIND_NONE; ++kind) {
        if (Length() == kKindPairs[kind][0] && Stress() == kKindPairs[kind][1])
            return kind;
    }
    return KIND_NONE;
}

namespace {

// Factor of a kind table; 1 for kind 6 rows and columns.
double KindFactor(const double (&table)[6][6], int from, int to)
{
    if (from == Units::KIND_NONE || to == Units::KIND_NONE)
        return 1.0;
    return table[from][to];
}

bool SameKindByte(const Units& a, const Units& b)
{
    return (a.word & 0xFFu) == (b.word & 0xFFu);
}

} // namespace

double Units::ConvertK(double value, Units target) const
{
    if (SameKindByte(*this, target))
        return value;
    return value * KindFactor(kKFactors, KKind(), target.KKind());
}

Trivex Units::ConvertK(const Trivex& value, Units target) const
{
    if (SameKindByte(*this, target))
        return value;
    return value * KindFactor(kKFactors, KKind(), target.KKind());
}

double Units::ConvertKCoefficient(double value, Units target, double p) const
{
    if (SameKindByte(*this, target))
        return value;
    return value / std::pow(KindFactor(kKFactors, KKind(), target.KKind()), p);
}

double Units::ConvertG(double value, Units target) const
{
    if (SameKindByte(*this, target))
        return value;
    return value * KindFactor(kGFactors, KKind(), target.KKind());
}

Trivex Units::ConvertG(const Trivex& value, Units target) const
{
    if (SameKindByte(*this, target))
        return value;
    return value * KindFactor(kGFactors, KKind(), target.KKind());
}

String Units::LengthLabel() const { return SetLabel(*this, LengthField, kLengthLabels); }
String Units::StressLabel() const { return SetLabel(*this, StressField, kStressLabels); }
String Units::TemperatureLabel() const { return SetLabel(*this, TemperatureField, kTemperatureLabels); }
String Units::TimeLabel() const { return SetLabel(*this, TimeField, kTimeLabels); }
String Units::KLabel() const { return KindLabel(KKind(), kKLabels); }
String Units::GLabel() const { return KindLabel(KKind(), kGLabels); }
String Units::LengthLabelTex() const { return SetLabel(*this, LengthField, kLengthLabelsTex); }
String Units::StressLabelTex() const { return SetLabel(*this, StressField, kStressLabelsTex); }
String Units::TemperatureLabelTex() const { return SetLabel(*this, TemperatureField, kTemperatureLabelsTex); }
String Units::TimeLabelTex() const { return SetLabel(*this, TimeField, kTimeLabelsTex); }
String Units::KLabelTex() const { return KindLabel(KKind(), kKLabelsTex); }
String Units::GLabelTex() const { return KindLabel(KKind(), kGLabelsTex); }

String Units::PassesName() const
{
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
    if (!IsSet(LengthField) || !IsSet(TimeField))
        return String();
    return String::Format("(%s/%s)", WithoutParentheses(LengthLabel()).CStr(),
                          WithoutParentheses(TimeLabel()).CStr());
}

String Units::LengthConvLabel(Units target) const
{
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
    if (text == nullptr || text[0] == '\0')
        return;
    const ZTools::List<String> parts = String(text).Split('|');
    Units parsed;
    for (int field = LengthField; field <= PassesField && field < parts.Count(); ++field) {
        const int code = CodeOf(static_cast<Field>(field), parts[field]);
        parsed.Set(static_cast<Field>(field), code < 0 ? 0 : code);
    }
    *this = parsed;
}

void Units::SetKind(int kind)
{
    if (kind < 0 || kind >= KIND_NONE) {
        Set(LengthField, LEN_OTHER);
        Set(StressField, STR_OTHER);
        return;
    }
    Set(LengthField, kKindPairs[kind][0]);
    Set(StressField, kKindPairs[kind][1]);
    if (kind <= KIND_PSI_IN)
        Set(TemperatureField, TEMP_F);
    else if (Temperature() != TEMP_K)
        Set(TemperatureField, TEMP_C);
}

} // namespace ZTools
