/*
 * Checks the two text forms of Units: the full section with one keyword to a line between
 * parentheses, and the compact form on a single line. The helpers build a value from its fields or
 * parse one from text, and most tests compare whole Units values, so a stray field shows up as
 * well. The two forms do not carry the same data, as DARWIN exists in the full one alone.
 */
#include "records/Units.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using ZTools::FileIterator;
using namespace ZTools;

namespace {

// Zero stands for a field that is not set, so a test can pass 0 for whatever its text leaves out.
Units MakeUnits(int length, int stress, int temperature, int time, int passes, int darwin = 0)
{
    Units units;
    units.Set(Units::LengthField, length);
    units.Set(Units::StressField, stress);
    units.Set(Units::TemperatureField, temperature);
    units.Set(Units::TimeField, time);
    units.Set(Units::PassesField, passes);
    units.Set(Units::DarwinField, darwin);
    return units;
}

Units ReadFull(const std::string& text)
{
    // Read takes the heading line itself, so the iterator is handed over before its first line is
    // fetched.
    std::istringstream in(text);
    FileIterator lines(in);
    Units units;
    units.Read(lines);
    return units;
}

Units ReadCompactLine(const std::string& line)
{
    std::istringstream in(line);
    FileIterator lines(in);
    // Unlike Read, ReadCompact works on the line the iterator already holds, so that line has to
    // be fetched first. The 1 skips the leading FEM_UNITS: word.
    lines.Next();
    Units units;
    units.ReadCompact(lines, 1);
    return units;
}

} // namespace

TEST(UnitsSection, FullFormWritesNineLinesAndReadsBack)
{
    const Units units = MakeUnits(Units::LEN_MM, Units::STR_MPA, Units::TEMP_C, Units::TIME_SEC, Units::PASSES);
    std::ostringstream out;
    units.Write(out, "FEM_UNITS");
    EXPECT_EQ(out.str(), "FEM_UNITS\n(\nVERSION: 1\nLENGTH: MM\nSTRESS: MPA\nTEMPERATURE: C\nTIME: SEC\n"
                         "PASSES: PASSES\n)\n");
    EXPECT_EQ(ReadFull(out.str()), units);
}

TEST(UnitsSection, FullAndCompactFormsRoundTrip)
{
    const Units cases[] = {
        MakeUnits(Units::LEN_INCH, Units::STR_KSI, Units::TEMP_F, Units::TIME_HOUR, Units::DUTY_CYCLES),
        MakeUnits(Units::LEN_M, Units::STR_PA, Units::TEMP_K, Units::TIME_YEAR, Units::FLIGHTS, Units::DARWIN_SI),
        MakeUnits(Units::LEN_OTHER, Units::STR_OTHER, Units::TEMP_OTHER, Units::TIME_OTHER, Units::MISSIONS),
        Units(),
    };
    for (const Units& units : cases) {
        SCOPED_TRACE(units.ToString().CStr());
        std::ostringstream full;
        units.Write(full, "DISPLAY_UNITS");
        EXPECT_EQ(ReadFull(full.str()), units);
        // The DARWIN line is written exactly when the field is set; a zero leaves it out, which
        // keeps the plain section at nine lines.
        EXPECT_EQ(full.str().find("DARWIN:") != std::string::npos, units.Darwin() != 0);

        std::ostringstream compact;
        compact << "FEM_UNITS: ";
        units.WriteCompact(compact);
        // The compact form drops DARWIN, so the value read back equals the original with that
        // field cleared.
        Units withoutDarwin = units;
        withoutDarwin.Set(Units::DarwinField, 0);
        EXPECT_EQ(ReadCompactLine(compact.str()), withoutDarwin);
    }
}

TEST(UnitsSection, CompactFormText)
{
    std::ostringstream out;
    MakeUnits(Units::LEN_MM, Units::STR_MPA, 0, Units::TIME_SEC, Units::DUTY_CYCLES).WriteCompact(out);
    // An unset temperature is written as UNKNOWN and not skipped.
    EXPECT_EQ(out.str(), "LEN: MM STR: MPA TEMP: UNKNOWN TIME: SEC PASSES: DUTY_CYCLES\n");
}

TEST(UnitsSection, FullFormKeywordsInAnyOrderAndMissingOnesZero)
{
    EXPECT_EQ(ReadFull("UNITS\n(\nVERSION: 1\nTIME: HOUR\n)\n"), MakeUnits(0, 0, 0, Units::TIME_HOUR, 0));
    // A repeated keyword is no error and the last one wins: INCH, then M, gives M.
    EXPECT_EQ(ReadFull("UNITS\n(\nVERSION: 1\nSTRESS: KSI\nLENGTH: INCH\nLENGTH: M\n)\n"),
              MakeUnits(Units::LEN_M, Units::STR_KSI, 0, 0, 0));
}

TEST(UnitsSection, BadFullSectionsThrowAndLeaveTheWord)
{
    struct BadCase {
        const char* text;
        bool version;
    };
    // In order: an unsupported version, no version at all, a keyword without a value, an unknown
    // unit, an unknown keyword and a missing closing parenthesis. Only the first counts as a
    // version error; leaving VERSION out is a format error.
    const BadCase cases[] = {
        {"UNITS\n(\nVERSION: 2\n)\n", true},
        {"UNITS\n(\nLENGTH: MM\n)\n", false},
        {"UNITS\n(\nVERSION: 1\nLENGTH:\n)\n", false},
        {"UNITS\n(\nVERSION: 1\nLENGTH: FEET\n)\n", false},
        {"UNITS\n(\nVERSION: 1\nWIDTH: MM\n)\n", false},
        {"UNITS\n(\nVERSION: 1\nLENGTH: MM\n", false},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        FileIterator lines(in);
        Units units = MakeUnits(Units::LEN_INCH, 0, 0, 0, 0);
        if (c.version)
            EXPECT_THROW(units.Read(lines), Units::VersionException);
        else
            EXPECT_THROW(units.Read(lines), Units::FormatException);
        // The old value must survive a failed read. In the last case LENGTH: MM was already parsed
        // when the text ended, so Read may store its result only once the whole section is
        // accepted.
        EXPECT_EQ(units.Length(), Units::LEN_INCH);
    }
}

TEST(UnitsSection, CompactReader)
{
    EXPECT_EQ(ReadCompactLine("FEM_UNITS: STR: KSI LEN: INCH"), MakeUnits(Units::LEN_INCH, Units::STR_KSI, 0, 0, 0));
    EXPECT_EQ(ReadCompactLine("FEM_UNITS:"), Units());
    // DARWIN is refused here although the full form accepts it. A line with no pairs at all is
    // valid and gives the default units.
    for (const char* bad : {"FEM_UNITS: LEN:", "FEM_UNITS: LEN: FEET", "FEM_UNITS: DARWIN: SI"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ReadCompactLine(bad), Units::FormatException);
    }
}
