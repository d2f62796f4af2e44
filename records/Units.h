#pragma once
#include "base/FileIterator.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "records/HouseFormat.h"

#include <cstdint>
#include <ostream>

namespace ZTools {

/// The units of a set of numbers, packed into one 32-bit word of six 4-bit
/// fields (from the lowest bits up): length, stress, temperature, time, load
/// passes and the unit system of side files exported for DARWIN. Zero means
/// every field at its first code. Stress intensities and energy release rates
/// take their unit from the (length, stress) pair, the word's "kind".
/// Conversions are called on the source word with the target word as argument.
struct Units {
    std::uint32_t word = 0;

    enum Field { LengthField = 0, StressField, TemperatureField, TimeField, PassesField, DarwinField };
    enum LengthCode { LEN_UNKNOWN = 0, LEN_INCH, LEN_M, LEN_MM, LEN_OTHER };
    enum StressCode { STR_UNKNOWN = 0, STR_PSI, STR_KSI, STR_MPA, STR_PA, STR_OTHER };
    enum TemperatureCode { TEMP_UNKNOWN = 0, TEMP_F, TEMP_C, TEMP_K, TEMP_OTHER };
    enum TimeCode { TIME_UNKNOWN = 0, TIME_SEC, TIME_MIN, TIME_HOUR, TIME_DAY, TIME_YEAR, TIME_OTHER };
    enum PassesCode { PASSES = 0, MISSIONS, FLIGHTS, DUTY_CYCLES };
    enum DarwinCode { DARWIN_UNKNOWN = 0, DARWIN_US, DARWIN_SI };
    /// Kind of a (length, stress) pair; KIND_NONE for any pair not listed.
    enum Kind { KIND_KSI_IN = 0, KIND_PSI_IN, KIND_MPA_M, KIND_PA_M, KIND_MPA_MM, KIND_PA_MM, KIND_NONE };

    /// The code of a field.
    int Get(Field field) const { return static_cast<int>((word >> (4 * field)) & 0xFu); }
    /// Sets the code of a field (its low four bits).
    void Set(Field field, int code);
    int Length() const { return Get(LengthField); }
    int Stress() const { return Get(StressField); }
    int Temperature() const { return Get(TemperatureField); }
    int Time() const { return Get(TimeField); }
    int Passes() const { return Get(PassesField); }
    int Darwin() const { return Get(DarwinField); }

    /// The name of a code of a field ("INCH", "MPA", "DUTY_CYCLES", ...), or null
    /// for a code outside the field's list.
    static const char* CodeName(Field field, int code);
    /// The code of an exact (case-sensitive) name of a field, or -1.
    static int CodeOf(Field field, const char* name);
    /// Whether the field holds a real unit (not "UNKNOWN", not "OTHER").
    bool IsSet(Field field) const;

    double ConvertLength(double value, Units target) const;
    ZTools::Trivex ConvertLength(const ZTools::Trivex& value, Units target) const;
    double ConvertStress(double value, Units target) const;
    double ConvertTemperature(double value, Units target) const;
    /// A time: multiplies by the time factor.
    double ConvertTime(double value, Units target) const;
    /// A rate per unit time: divides by the time factor.
    double ConvertPerTime(double value, Units target) const;
    /// A stress intensity, by the kinds of both words.
    double ConvertK(double value, Units target) const;
    ZTools::Trivex ConvertK(const ZTools::Trivex& value, Units target) const;
    /// A coefficient multiplying K to the power p: value / factor^p.
    double ConvertKCoefficient(double value, Units target, double p) const;
    /// An energy release rate, by the kinds of both words.
    double ConvertG(double value, Units target) const;
    ZTools::Trivex ConvertG(const ZTools::Trivex& value, Units target) const;

    /// Kind 0-6 of the (length, stress) pair.
    int KKind() const;
    /// The same as KKind.
    int GKind() const { return KKind(); }

    /// Plain labels of this word's units, empty for a field that is not set.
    ZTools::String LengthLabel() const;
    ZTools::String StressLabel() const;
    ZTools::String TemperatureLabel() const;
    ZTools::String TimeLabel() const;
    ZTools::String KLabel() const;
    ZTools::String GLabel() const;
    /// TeX-like labels for the plot renderer, empty for a field that is not set.
    ZTools::String LengthLabelTex() const;
    ZTools::String StressLabelTex() const;
    ZTools::String TemperatureLabelTex() const;
    ZTools::String TimeLabelTex() const;
    ZTools::String KLabelTex() const;
    ZTools::String GLabelTex() const;
    /// Name of the load-pass unit ("Passes", "Missions", "Flights", "Duty Cycles").
    ZTools::String PassesName() const;
    ZTools::String PassesLabelTex() const;
    /// "(in/cycle)", "(m/cycle)", "(mm/cycle)", else empty.
    ZTools::String CycleRateLabel() const;
    /// "(length/time)" when both are set, else empty.
    ZTools::String TimeRateLabel() const;

    /// Labels of a value converted from this word to the target.
    ZTools::String LengthConvLabel(Units target) const;
    ZTools::String StressConvLabel(Units target) const;
    ZTools::String TemperatureConvLabel(Units target) const;
    ZTools::String TimeConvLabel(Units target) const;
    ZTools::String KConvLabel(Units target) const;
    ZTools::String GConvLabel(Units target) const;
    ZTools::String LengthConvLabelTex(Units target) const;
    ZTools::String StressConvLabelTex(Units target) const;
    ZTools::String TemperatureConvLabelTex(Units target) const;
    ZTools::String TimeConvLabelTex(Units target) const;
    ZTools::String KConvLabelTex(Units target) const;
    ZTools::String GConvLabelTex(Units target) const;

    /// Length, stress, temperature, time and load-pass names joined by "|".
    ZTools::String ToString() const;
    /// Parses the text form, replacing the whole word; an empty text changes nothing.
    void FromString(const char* text);
    /// Sets length and stress to the kind's pair and the temperature to F
    /// (kinds 0 and 1) or C (kinds 2 to 5, unless K).
    void SetKind(int kind);

    /// A units section or compact form has a bad keyword or name.
    class FormatException : public HouseFormat::SectionError {};
    /// A units section has a version other than 1.
    class VersionException : public HouseFormat::SectionError {};

    /// Writes the full section under the given name ("FEM_UNITS", "DISPLAY_UNITS").
    void Write(std::ostream& out, const char* sectionName) const;
    /// Reads a full section; the iterator stands before its name line and ends on
    /// its ")" line. Replaces the whole word; on an exception the word is unchanged.
    void Read(ZTools::FileIterator& in);
    /// Writes the compact form ("LEN: MM STR: MPA ...") and ends the line.
    void WriteCompact(std::ostream& out) const;
    /// Reads the compact form from the current line, starting at the field index;
    /// the iterator stays on the line. Throws FormatException; the word is then unchanged.
    void ReadCompact(ZTools::FileIterator& in, int firstField);

    bool operator==(const Units&) const = default;
};

} // namespace ZTools
