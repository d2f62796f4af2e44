/*
 * Checks the unit conversions, the kinds that pair a stress unit with a length unit, the labels
 * and the bar-separated text form of Units. Expected factors are computed from the definitions of
 * the inch and the pound-force, so the tests do not repeat rounded constants. Tables of cases
 * drive most tests, each row calling one conversion or label method on values made by the two
 * helpers. Round trips and chained conversions then check the factors against each other, with no
 * reference value needed.
 */
#include "records/Units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace ZTools;

namespace {

// A pound-force per square inch in pascals.
const double kPsi = 4.4482216152605 / (0.0254 * 0.0254);

// Only the fields a test needs are given; the rest stay zero, which converts nothing.
Units Make(int length, int stress, int temperature = 0, int time = 0, int passes = 0)
{
    Units units;
    units.Set(Units::LengthField, length);
    units.Set(Units::StressField, stress);
    units.Set(Units::TemperatureField, temperature);
    units.Set(Units::TimeField, time);
    units.Set(Units::PassesField, passes);
    return units;
}

// Sets length and stress together through the kind number, as K and G conversions depend on both.
Units OfKind(int kind)
{
    Units units;
    units.SetKind(kind);
    return units;
}

} // namespace

TEST(Units, ConversionTable)
{
    struct Case {
        const char* what;
        double (*convert)(Units, double, Units);
        Units from;
        Units to;
        double value;
        double expected;
    };
    // These lambdas capture nothing, so they convert to the plain function pointer in Case and one
    // table can hold conversions of different quantities.
    auto k = [](Units a, double v, Units b) { return a.ConvertK(v, b); };
    auto temperature = [](Units a, double v, Units b) { return a.ConvertTemperature(v, b); };
    auto length = [](Units a, double v, Units b) { return a.ConvertLength(v, b); };
    auto stress = [](Units a, double v, Units b) { return a.ConvertStress(v, b); };
    auto time = [](Units a, double v, Units b) { return a.ConvertTime(v, b); };
    auto perTime = [](Units a, double v, Units b) { return a.ConvertPerTime(v, b); };
    auto g = [](Units a, double v, Units b) { return a.ConvertG(v, b); };
    // K goes with stress times the square root of length: 1 ksi sqrt(in) is 6.8948 MPa times
    // sqrt(0.0254), about 1.0988 MPa sqrt(m). G goes with stress times length, so the same units
    // give 6.8948 * 0.0254, about 0.1751 MPa m. Rates per time use the inverse of the time factor:
    // 1 per second is 60 per minute. When either side is unknown or other, the value passes
    // through unchanged.
    const Case cases[] = {
        {"K ksi.in to MPa.m", k, Make(Units::LEN_INCH, Units::STR_KSI), Make(Units::LEN_M, Units::STR_MPA), 1.0,
         kPsi * 1000.0 * std::sqrt(0.0254) / 1.0e6},
        {"K MPa.m to ksi.in", k, Make(Units::LEN_M, Units::STR_MPA), Make(Units::LEN_INCH, Units::STR_KSI), 1.0,
         1.0e6 / (kPsi * 1000.0 * std::sqrt(0.0254))},
        {"K Pa.mm to Pa.m", k, Make(Units::LEN_MM, Units::STR_PA), Make(Units::LEN_M, Units::STR_PA), 1.0,
         std::sqrt(0.001)},
        {"K MPa.mm to MPa.m", k, Make(Units::LEN_MM, Units::STR_MPA), Make(Units::LEN_M, Units::STR_MPA), 1.0,
         std::sqrt(0.001)},
        {"20 C to F", temperature, Make(0, 0, Units::TEMP_C), Make(0, 0, Units::TEMP_F), 20.0, 68.0},
        {"0 C to K", temperature, Make(0, 0, Units::TEMP_C), Make(0, 0, Units::TEMP_K), 0.0, 273.15},
        {"32 F to C", temperature, Make(0, 0, Units::TEMP_F), Make(0, 0, Units::TEMP_C), 32.0, 0.0},
        {"-40 F to C", temperature, Make(0, 0, Units::TEMP_F), Make(0, 0, Units::TEMP_C), -40.0, -40.0},
        {"C to unknown", temperature, Make(0, 0, Units::TEMP_C), Make(0, 0, Units::TEMP_UNKNOWN), 20.0, 20.0},
        {"mm to other", length, Make(Units::LEN_MM, 0), Make(Units::LEN_OTHER, 0), 5.0, 5.0},
        {"mm to unknown", length, Make(Units::LEN_MM, 0), Make(Units::LEN_UNKNOWN, 0), 5.0, 5.0},
        {"mm to in", length, Make(Units::LEN_MM, 0), Make(Units::LEN_INCH, 0), 1.0, 1.0 / 25.4},
        {"Pa to ksi", stress, Make(0, Units::STR_PA), Make(0, Units::STR_KSI), 1.0, 1.0 / (1000.0 * kPsi)},
        {"sec to day", time, Make(0, 0, 0, Units::TIME_SEC), Make(0, 0, 0, Units::TIME_DAY), 1.0, 1.0 / 86400.0},
        {"per sec to per min", perTime, Make(0, 0, 0, Units::TIME_SEC), Make(0, 0, 0, Units::TIME_MIN), 1.0,
         60.0},
        {"G ksi.in to MPa.m", g, OfKind(0), OfKind(2), 1.0, kPsi * 1000.0 * 0.0254 / 1.0e6},
        {"G MPa.m to Pa.m", g, OfKind(2), OfKind(3), 2.0, 2000000.0},
        {"G MPa.mm to MPa.m", g, OfKind(4), OfKind(2), 1.0, 0.001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The tolerance is relative above 1 and absolute below it. For 2000000 it allows 2e-7; for
        // an expected 0, as with 32 F, it is still 1e-13 and not zero.
        EXPECT_NEAR(c.convert(c.from, c.value, c.to), c.expected, 1e-13 * std::max(1.0, std::fabs(c.expected)));
    }
}

TEST(Units, OnlyTheConvertedFieldMatters)
{
    Units a = Make(Units::LEN_MM, Units::STR_MPA, Units::TEMP_C, Units::TIME_SEC);
    Units b = Make(Units::LEN_MM, Units::STR_MPA, Units::TEMP_C, Units::TIME_HOUR);
    // The two values differ in time alone, so comparing whole words would not find them equal.
    // Each conversion must look at its own fields and return 3.5 untouched, hence the exact
    // comparisons.
    EXPECT_EQ(a.ConvertStress(3.5, b), 3.5);
    EXPECT_EQ(a.ConvertLength(3.5, b), 3.5);
    EXPECT_EQ(a.ConvertK(3.5, b), 3.5);
    EXPECT_EQ(a.ConvertG(3.5, b), 3.5);
    EXPECT_DOUBLE_EQ(a.ConvertTime(7200.0, b), 2.0);
    const double ksiInch = kPsi * 1000.0 * std::sqrt(0.0254) / 1.0e6;
    const ZTools::Trivex k = OfKind(0).ConvertK(ZTools::Trivex(1, 2, 3), OfKind(2));
    EXPECT_DOUBLE_EQ(k.y, 2 * ksiInch);
    // A coefficient C in C * K^n changes against K. One ksi sqrt(in) is 1.0988 MPa sqrt(m), so
    // going from MPa to ksi multiplies C by 1.0988^n, here about 1.2075 for n = 2. K itself would
    // be divided by 1.0988.
    EXPECT_DOUBLE_EQ(OfKind(2).ConvertKCoefficient(1.0, OfKind(0), 2.0), ksiInch * ksiInch);
}

// Every factor is exact: a value converted to any unit of its field and back
// comes home to rounding, and hour, minute and the other derived units carry
// their exact ratios, not six-digit decimals.
TEST(Units, RoundTripsOfEveryUnitPairAreExact)
{
    // The make function puts the code into the field that its conversion reads. The range from
    // first to last is walked as plain integers, so the enumerators of a field must stay
    // consecutive, with the unknown and other codes outside the range.
    struct Field {
        const char* what;
        double (*convert)(Units, double, Units);
        Units (*make)(int);
        int first;
        int last;
    };
    const Field fields[] = {
        {"length", [](Units a, double v, Units b) { return a.ConvertLength(v, b); },
         [](int c) { return Make(c, 0); }, Units::LEN_INCH, Units::LEN_MM},
        {"stress", [](Units a, double v, Units b) { return a.ConvertStress(v, b); },
         [](int c) { return Make(0, c); }, Units::STR_PSI, Units::STR_PA},
        {"temperature", [](Units a, double v, Units b) { return a.ConvertTemperature(v, b); },
         [](int c) { return Make(0, 0, c); }, Units::TEMP_F, Units::TEMP_K},
        {"time", [](Units a, double v, Units b) { return a.ConvertTime(v, b); },
         [](int c) { return Make(0, 0, 0, c); }, Units::TIME_SEC, Units::TIME_YEAR},
        {"per time", [](Units a, double v, Units b) { return a.ConvertPerTime(v, b); },
         [](int c) { return Make(0, 0, 0, c); }, Units::TIME_SEC, Units::TIME_YEAR},
        {"K", [](Units a, double v, Units b) { return a.ConvertK(v, b); }, [](int c) { return OfKind(c); },
         Units::KIND_KSI_IN, Units::KIND_PA_MM},
        {"G", [](Units a, double v, Units b) { return a.ConvertG(v, b); }, [](int c) { return OfKind(c); },
         Units::KIND_KSI_IN, Units::KIND_PA_MM},
    };
    for (const Field& field : fields) {
        for (int a = field.first; a <= field.last; ++a) {
            for (int b = field.first; b <= field.last; ++b) {
                SCOPED_TRACE(std::string(field.what) + " " + std::to_string(a) + " <-> " + std::to_string(b));
                const double value = 123.456;
                // The inner call goes from a to b and the outer one back from b to a. Pairs with a
                // equal to b are included, as is each pair in both directions.
                const double back = field.convert(field.make(b), field.convert(field.make(a), value, field.make(b)),
                                                  field.make(a));
                EXPECT_NEAR(back, value, 1e-14 * value);
            }
        }
    }
    // Round trips alone would pass with a wrong factor if its inverse were wrong in the same way,
    // so one known ratio is checked exactly in both directions.
    EXPECT_EQ(Make(0, 0, 0, Units::TIME_SEC).ConvertTime(3600.0, Make(0, 0, 0, Units::TIME_HOUR)), 1.0);
    EXPECT_EQ(Make(0, 0, 0, Units::TIME_HOUR).ConvertTime(1.0, Make(0, 0, 0, Units::TIME_SEC)), 3600.0);
}

// Converting through any intermediate kind gives the direct result.
TEST(Units, EnergyReleaseRateFactorsAreConsistent)
{
    for (int a = 0; a < 6; ++a) {
        for (int b = 0; b < 6; ++b) {
            for (int c = 0; c < 6; ++c) {
                SCOPED_TRACE(std::to_string(a) + "->" + std::to_string(b) + "->" + std::to_string(c));
                const double chained = OfKind(b).ConvertG(OfKind(a).ConvertG(1.0, OfKind(b)), OfKind(c));
                const double direct = OfKind(a).ConvertG(1.0, OfKind(c));
                // The factors span many powers of ten, about 1.75e8 from kind 0 to kind 5, so the
                // ratio is compared with 1 rather than the difference with 0.
                EXPECT_NEAR(chained / direct, 1.0, 1e-14);
            }
        }
    }
}

TEST(Units, KindsAndSetKind)
{
    EXPECT_EQ(Make(Units::LEN_INCH, Units::STR_KSI).KKind(), 0);
    EXPECT_EQ(Make(Units::LEN_MM, Units::STR_PA).GKind(), 5);
    // Millimetres with ksi are not one of the six pairs, numbered 0 to 5, so the result is 6, the
    // number for no kind.
    EXPECT_EQ(Make(Units::LEN_MM, Units::STR_KSI).KKind(), 6);

    Units units = Make(0, 0, Units::TEMP_K, Units::TIME_HOUR, Units::FLIGHTS);
    // SetKind changes length and stress and touches temperature only when it does not suit the
    // kind. Kind 2 keeps kelvin, kind 0 turns it into Fahrenheit, and kind 4 then turns Fahrenheit
    // into Celsius. Time and passes keep their values throughout, and the steps build on each
    // other, so their order matters.
    units.SetKind(2);
    EXPECT_EQ(units.Length(), Units::LEN_M);
    EXPECT_EQ(units.Stress(), Units::STR_MPA);
    EXPECT_EQ(units.Temperature(), Units::TEMP_K);
    EXPECT_EQ(units.Time(), Units::TIME_HOUR);
    units.SetKind(0);
    EXPECT_EQ(units.Temperature(), Units::TEMP_F);
    units.SetKind(4);
    EXPECT_EQ(units.Temperature(), Units::TEMP_C);
    // Kind 6 does not clear the two fields to unknown but sets both to other.
    units.SetKind(6);
    EXPECT_EQ(units.Length(), Units::LEN_OTHER);
    EXPECT_EQ(units.Stress(), Units::STR_OTHER);
    EXPECT_EQ(units.Passes(), Units::FLIGHTS);
}

TEST(Units, Labels)
{
    // These three values have kinds 4, 0 and 6. The last has every unit field set to other, so it
    // stands for a value with no usable unit.
    const Units mmMpa = Make(Units::LEN_MM, Units::STR_MPA, Units::TEMP_C, Units::TIME_HOUR, Units::DUTY_CYCLES);
    const Units inch = Make(Units::LEN_INCH, Units::STR_KSI, 0, Units::TIME_HOUR);
    const Units other = Make(Units::LEN_OTHER, Units::STR_OTHER, Units::TEMP_OTHER, Units::TIME_OTHER);
    struct Case {
        const char* what;
        ZTools::String label;
        const char* expected;
    };
    // The Conv labels name the unit that a value has after conversion to the argument's units. A
    // usable target gives its own unit: mm towards inch gives (in). An unusable target is not
    // treated alike everywhere: the plain length label and the K label become empty, while the TeX
    // length, temperature and G labels keep the source's unit. A rate per time needs both a length
    // and a time unit, or it is empty.
    const Case cases[] = {
        {"K tex", OfKind(2).KLabelTex(), "\\left( {\\rm MPa \\sqrt{m}} \\right)"},
        {"K plain", OfKind(5).KLabel(), "(Pa*sqrt(mm))"},
        // MPa·mm and Pa·mm are kJ/m² and mJ/m².
        {"G plain MPa mm", OfKind(4).GLabel(), "(kJ/m^2)"},
        {"G plain Pa mm", OfKind(5).GLabel(), "(mJ/m^2)"},
        {"G tex MPa mm", OfKind(4).GLabelTex(), "{\\rm (kJ / m^2)}"},
        {"G tex Pa mm", OfKind(5).GLabelTex(), "{\\rm (mJ / m^2)}"},
        {"G tex", OfKind(0).GLabelTex(), "{\\rm (kip \\cdot in / in^2)}"},
        {"K of no kind", other.KLabel(), ""},
        {"length", mmMpa.LengthLabel(), "(mm)"},
        {"length tex", mmMpa.LengthLabelTex(), "{\\rm (mm)}"},
        {"unset length", other.LengthLabel(), ""},
        {"passes", mmMpa.PassesName(), "Duty Cycles"},
        {"passes tex", mmMpa.PassesLabelTex(), "{\\rm (duty cycles)}"},
        {"cycle rate", mmMpa.CycleRateLabel(), "(mm/cycle)"},
        {"time rate", inch.TimeRateLabel(), "(in/hour)"},
        {"time rate mm", mmMpa.TimeRateLabel(), "(mm/hour)"},
        {"time rate other", Make(Units::LEN_INCH, 0, 0, Units::TIME_OTHER).TimeRateLabel(), ""},
        {"conv plain to other", mmMpa.LengthConvLabel(other), ""},
        {"conv tex to other", mmMpa.LengthConvLabelTex(other), "{\\rm (mm)}"},
        {"conv to set", mmMpa.LengthConvLabel(inch), "(in)"},
        {"conv temperature to other", mmMpa.TemperatureConvLabel(other), "(C)"},
        {"conv from unset", other.TemperatureConvLabel(mmMpa), ""},
        {"conv K to none", mmMpa.KConvLabel(other), ""},
        {"conv G to none", mmMpa.GConvLabel(other), "(kJ/m^2)"},
        {"conv K to kind 0", mmMpa.KConvLabelTex(inch), "\\left( {\\rm ksi \\sqrt{in}} \\right)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // String converts to a C string here, so the text is compared and not the pointer.
        EXPECT_STREQ(c.label, c.expected);
    }
}

TEST(Units, TextForm)
{
    EXPECT_STREQ(Units().ToString(), "UNKNOWN|UNKNOWN|UNKNOWN|UNKNOWN|PASSES");
    const Units full = Make(Units::LEN_MM, Units::STR_MPA, Units::TEMP_C, Units::TIME_SEC, Units::PASSES);
    EXPECT_STREQ(full.ToString(), "MM|MPA|C|SEC|PASSES");

    struct Case {
        const char* text;
        std::uint32_t expected;
    };
    const std::uint32_t start = 0x00123321;   // every field set, DARWIN "US" included
    // The parser starts from a full word, so anything it fails to clear shows up. Two names set
    // two fields and zero all others, DARWIN included. Empty text changes nothing. Names are
    // case-sensitive, so mm|mpa recognises neither and ends at 0. An unknown name zeroes its own
    // field alone: FEET|KSI still sets the stress.
    const Case cases[] = {
        {"MM|MPA", Make(Units::LEN_MM, Units::STR_MPA).word},
        {"", start},
        {"mm|mpa", 0},
        {"INCH|KSI|F|HOUR|FLIGHTS", Make(Units::LEN_INCH, Units::STR_KSI, Units::TEMP_F, Units::TIME_HOUR,
                                         Units::FLIGHTS).word},
        {"FEET|KSI", Make(0, Units::STR_KSI).word},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Units units{start};
        units.FromString(c.text);
        EXPECT_EQ(units.word, c.expected);
    }
    Units back;
    // ToString leaves DARWIN out, so this round trip holds because that field is zero in full.
    back.FromString(full.ToString());
    EXPECT_EQ(back, full);
}
