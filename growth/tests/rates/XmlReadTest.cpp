/*
 * Checks how material records in XML become XmlRead records and then a CrackGrowthRate model. The
 * helpers nest text from the inside out: XmlTempSet makes one temperature set, XmlRecord wraps
 * sets into a record, XmlFile adds the root, and the fixture writes the result to disk. The first
 * tests use XmlRead directly, where Read must come before CheckSifUnits and Records. The later
 * ones go through ReadCrackGrowthRateXml, which also picks the record, sets the temperature mode
 * and refuses incomplete input.
 */
#include "growth/rates/XmlRead.h"

#include "base/tests/TestFiles.h"
#include "base/tests/WarningCapture.h"

#include <gtest/gtest.h>

#include <string>

using namespace ZTools;

namespace {

// One temperature set; `extra` holds further elements.
std::string XmlTempSet(const char* temperature, const char* c, const std::string& extra = "")
{
    std::string text = "      <Temp_set>\n";
    if (temperature)
        text += std::string("        <Temp>") + temperature + "</Temp>\n";
    // The layout is varied on purpose of coverage: UTS stands on a line of its own and Yield has
    // blanks around it. Elements that share a line touch each other, because XmlPull reports a
    // blank between two tags as text and then throws at the second tag.
    text += "        <MatIDfull>Alloy " + std::string(temperature ? temperature : "?") + "</MatIDfull>\n"
            "        <MatIDtemp>RT</MatIDtemp>\n"
            "        <UTS>\n          80\n        </UTS>\n"
            "        <Yield>  70  </Yield>\n"
            "        <K1e>40</K1e><K1c>35</K1c>\n"
            "        <C>" + std::string(c) + "</C>\n"
            "        <n>3</n><p>0.5</p><q>1</q><DK1>2</DK1><Cthp>1.5</Cthp><Cthm>0.1</Cthm>\n"
            "        <SmaxRatio>0.3</SmaxRatio><DK1f>2.5</DK1f>\n"
            "        <Description4>fourth</Description4>\n"
            "        <DetailedDescription>details &amp; more</DetailedDescription>\n" + extra +
            "      </Temp_set>\n";
    return text;
}

// Writes Description0 up to the given count; the default of 4 ends at Description3, and
// Description4 comes from the temperature set. TempInterpolationType is written empty, so an
// ordinary record gives no warning about it.
std::string XmlRecord(const char* id, const std::string& units, const std::string& sets, int descriptions = 4)
{
    std::string text = "  <record>\n    <MatIDbase>" + std::string(id) + "</MatIDbase>\n";
    for (int i = 0; i < descriptions; ++i)
        text += "    <Description" + std::to_string(i) + ">" + id + " text " + std::to_string(i) + "</Description"
                + std::to_string(i) + ">\n";
    text += "    <Units>" + units + "</Units>\n    <TempInterpolationType></TempInterpolationType>\n" + sets +
            "  </record>\n";
    return text;
}

std::string XmlFile(const std::string& records)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<matfile version='1'>\n" + records + "</matfile>\n";
}

// The four parts are stress, length, stress intensity and temperature, in this order. Here the
// stress intensity unit agrees with the first two parts, so no value needs converting.
const std::string kUsUnits = "ksi, in, ksi*sqrt(in), deg F";
// Stress and length are ksi and inch, but stress intensity is in MPa and metres. This mismatch is
// what makes CheckSifUnits convert.
const std::string kMixedUnits = "ksi, in, MPa*sqrt(m), deg F";

// Gives each test its own directory. Write reuses one file name, so a second call replaces the
// earlier text; a test has to finish reading one document before it writes the next.
struct XmlFixture : ::testing::Test {
    std::string Write(const std::string& text)
    {
        const std::string path = dir / "library.xml";
        WriteTextFile(path, text);
        return path;
    }

    TempDirectory dir;
};

List<String> Lines(std::initializer_list<const char*> texts)
{
    List<String> lines;
    for (const char* text : texts)
        lines.Append(text);
    return lines;
}

using XmlRecordsTest = XmlFixture;

} // namespace

TEST_F(XmlRecordsTest, RecordsAndTemperatureSetsInDocumentOrder)
{
    const std::string path = Write(XmlFile(
        XmlRecord("A", kUsUnits, XmlTempSet("70", "1e-8") + XmlTempSet("300", "2e-8") + XmlTempSet("600", "3e-8"))
        + XmlRecord("B", kUsUnits, XmlTempSet("70", "4e-8", "<Ak>0.7</Ak><Alpha>2</Alpha><Unknown>1</Unknown>\n"))));
    XmlRead reader(path.c_str());
    const List<XmlRead::Nas4Mat> records = reader.Read();
    ASSERT_EQ(records.Count(), 2);
    // Each record keeps its temperature sets as pairs of temperature and parameters, in file
    // order. The checks on record B below also show that an element with an unknown name is passed
    // over without an error.
    EXPECT_STREQ(records[0].MatIDbase, "A");
    ASSERT_EQ(records[0].descriptions.Count(), 4);
    EXPECT_STREQ(records[0].descriptions[3], "A text 3");
    ASSERT_EQ(records[0].temperatureSets.Count(), 3);
    EXPECT_EQ(records[0].temperatureSets[2].first, 600.0);
    const Nasgro4& a = records[0].temperatureSets[0].second;
    EXPECT_EQ(a.UTS, 80.0);
    EXPECT_EQ(a.Yield, 70.0);   // blanks around the number
    // Two members differ in name from their elements: Cthp fills Cth and Cthm fills Cth_m.
    EXPECT_EQ(a.Cth, 1.5);
    EXPECT_EQ(a.Cth_m, 0.1);
    EXPECT_EQ(a.Ak, -1.0);      // absent elements keep their defaults
    EXPECT_EQ(a.a0, -1.0);
    EXPECT_EQ(a.alpha, 0.0);
    EXPECT_EQ(a.Kc_opt, Nasgro4::USE_KIc);
    EXPECT_EQ(a.Cth_opt, Nasgro4::Cth_INPUT);
    EXPECT_EQ(a.Kcut, -1.0);
    // With the default USE_KIc the limit is K1c, 35, and not the K1e of 40.
    EXPECT_EQ(a.KcLimit(), 35.0);
    // XmlPull hands entities on as they stand, so "&amp;" is still five characters here.
    EXPECT_STREQ(a.DetailedDescription, "details &amp; more");
    const Nasgro4& b = records[1].temperatureSets[0].second;
    EXPECT_EQ(b.Ak, 0.7);
    EXPECT_EQ(b.alpha, 2.0);
}

TEST_F(XmlRecordsTest, SifUnitConversion)
{
    const std::string sets = XmlTempSet("70", "1e-8") + XmlTempSet("300", "2e-8");
    {
        SCOPED_TRACE("same units");
        XmlRead reader(Write(XmlFile(XmlRecord("A", kUsUnits, sets))).c_str());
        reader.Read();
        EXPECT_TRUE(reader.CheckSifUnits());
        // The unit text is kept in upper case, whatever the case in the file.
        EXPECT_STREQ(reader.SifUnitText(), "KSI*SQRT(IN)");
        EXPECT_EQ(reader.Records()[0].temperatureSets[1].second.K1c, 35.0);
        EXPECT_STREQ(reader.TemperatureUnitName(), "F");
    }
    XmlRead reader(Write(XmlFile(XmlRecord("A", kMixedUnits, sets) + XmlRecord("B", kMixedUnits, sets))).c_str());
    // The list returned by Read serves as the values before conversion. CheckSifUnits changes the
    // reader's own records, which Records() then shows.
    const List<XmlRead::Nas4Mat> raw = reader.Read();
    ASSERT_TRUE(reader.CheckSifUnits());
    // A second check finds the values converted and leaves them.
    ASSERT_TRUE(reader.CheckSifUnits());
    EXPECT_STREQ(reader.SifUnitText(), "");
    // The two unit sets give the expected values independently of the reader. For example, a K1c
    // of 35 MPa*sqrt(m) is about 31.85 ksi*sqrt(in), since 1 ksi*sqrt(in) is about 1.0988
    // MPa*sqrt(m).
    Units metric;
    metric.Set(Units::LengthField, Units::LEN_M);
    metric.Set(Units::StressField, Units::STR_MPA);
    Units us;
    us.Set(Units::LengthField, Units::LEN_INCH);
    us.Set(Units::StressField, Units::STR_KSI);
    for (int r = 0; r < 2; ++r) {
        for (int i = 0; i < 2; ++i) {
            const Nasgro4& before = raw[r].temperatureSets[i].second;
            const Nasgro4& after = reader.Records()[r].temperatureSets[i].second;
            EXPECT_DOUBLE_EQ(after.K1e, metric.ConvertK(before.K1e, us));
            EXPECT_DOUBLE_EQ(after.K1c, metric.ConvertK(before.K1c, us));
            EXPECT_DOUBLE_EQ(after.DK1, metric.ConvertK(before.DK1, us));
            EXPECT_DOUBLE_EQ(after.DK1f, metric.ConvertK(before.DK1f, us));
            // C belongs to a power law in K, so its conversion needs the exponent n as well. n
            // itself has no unit and stays 3.
            EXPECT_DOUBLE_EQ(after.C, metric.ConvertKCoefficient(before.C, us, before.n));
            // Guards against a conversion that does nothing in both the reader and the expected
            // value.
            EXPECT_NE(after.K1c, before.K1c);
            // UTS and Yield are stresses already given in ksi; only the values that depend on the
            // stress intensity unit may change.
            EXPECT_EQ(after.UTS, before.UTS);
            EXPECT_EQ(after.Yield, before.Yield);
            EXPECT_EQ(after.n, before.n);
            EXPECT_EQ(after.Cth, before.Cth);
            EXPECT_EQ(after.SmaxRatio, before.SmaxRatio);
        }
    }
}

TEST_F(XmlRecordsTest, SifTextsThatAreNotConverted)
{
    struct Case {
        const char* units;
        // What CheckSifUnits returns. The furlong row leaves the loop before this is compared,
        // because its call throws.
        bool result;
    };
    const Case cases[] = {
        {"ksi, in, ksi sqrt in, F", true},      // no "*": nothing to compare
        {"ksi, in, MPa*sqrt m, C", true},       // no parentheses
        {"ksi, in, furlong*sqrt(m), F", false}, // unknown names throw, see below
        {"ksi, in, unknown*sqrt(m), F", false},
        {"unknown, in, mpa*sqrt(m), F", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        XmlRead reader(Write(XmlFile(XmlRecord("A", c.units, XmlTempSet("70", "1e-8")))).c_str());
        reader.Read();
        // A unit name that is not in the table throws with the name in upper case, while the word
        // "unknown" is a recognised name that makes the check return false.
        if (std::string(c.units).find("furlong") != std::string::npos) {
            try {
                reader.CheckSifUnits();
                FAIL() << "no error";
            } catch (const ExceptBase& error) {
                EXPECT_EQ(error.code, 137);
                EXPECT_STREQ(error.detail, "FURLONG");
            }
            continue;
        }
        EXPECT_EQ(reader.CheckSifUnits(), c.result);
        // K1c is still the 35 from the file, both where nothing was compared and where the check
        // returned false.
        EXPECT_EQ(reader.Records()[0].temperatureSets[0].second.K1c, 35.0);
    }
}

TEST_F(XmlRecordsTest, ModelFromARecord)
{
    const std::string path = Write(XmlFile(
        XmlRecord("A", kMixedUnits, XmlTempSet("70", "1e-8"))
        + XmlRecord("B", kMixedUnits, XmlTempSet("-40", "2e-8") + XmlTempSet("70", "3e-8") + XmlTempSet("400", "4e-8"))
        + XmlRecord("C", kMixedUnits, XmlTempSet("20", "5e-8"))));
    struct Case {
        int record;
        const char* title;
        int sets;
    };
    // Records count from 1, and 0 or less counts back from the end. With three records, 0 is the
    // last one, C, just like 3; -1 is B and -2 is A. The title comes from the first temperature
    // set of the record, hence "Alloy -40" for B.
    const Case cases[] = {{0, "Alloy 20", 1}, {3, "Alloy 20", 1}, {2, "Alloy -40", 3}, {1, "Alloy 70", 1},
                          {-1, "Alloy -40", 3}, {-2, "Alloy 70", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        CrackGrowthRate model;
        ReadCrackGrowthRateXml(model, path.c_str(), c.record, List<String>());
        ASSERT_TRUE(model.cyclesPart);
        const GrowthModelData& part = *model.cyclesPart;
        EXPECT_STREQ(part.title, c.title);
        EXPECT_EQ(part.EquationKind(), 6);
        EXPECT_EQ(part.temperatureCode, GrowthModelData::INTERPOLATE);
        EXPECT_EQ(part.temperatureSets.Count(), c.sets);
        // The file fills the part for growth per cycle; the part for growth over time stays empty.
        EXPECT_FALSE(model.timePart);
    }

    CrackGrowthRate model;
    ReadCrackGrowthRateXml(model, path.c_str(), 2, List<String>());
    const GrowthModelData& part = *model.cyclesPart;
    const List<double> temperatures = part.Temperatures();
    ASSERT_EQ(temperatures.Count(), 3);
    EXPECT_EQ(temperatures[0], -40.0);
    EXPECT_EQ(temperatures[2], 400.0);
    // Parameters in the record's units: C converted from MPa and metres.
    const List<double>& params = part.temperatureSets[1].rSets[0].params;
    // The parameters are a flat list, so its length is checked before indexing. Index 0 is UTS and
    // index 8 is C, here the 3e-8 of the set at 70 degrees.
    ASSERT_GE(params.Count(), Nasgro4::ParamCount);
    Units metric;
    metric.Set(Units::LengthField, Units::LEN_M);
    metric.Set(Units::StressField, Units::STR_MPA);
    Units inch;
    inch.Set(Units::LengthField, Units::LEN_INCH);
    inch.Set(Units::StressField, Units::STR_KSI);
    EXPECT_DOUBLE_EQ(params[8], metric.ConvertKCoefficient(3e-8, inch, 3.0));
    EXPECT_EQ(params[0], 80.0);
    // "IN" is inch: the model knows its length unit.
    EXPECT_EQ(part.units.Length(), Units::LEN_INCH);
    EXPECT_EQ(part.units.Stress(), Units::STR_KSI);
    EXPECT_EQ(part.units.Temperature(), Units::TEMP_F);
    // The units text names no time unit; the model takes seconds.
    EXPECT_EQ(part.units.Time(), Units::TIME_SEC);
    // The equation holds units of its own, which must agree with those of the part around it.
    EXPECT_EQ(part.equation->units, part.units);
    // The description starts at Description1: "B text 0" is left out. Description4 and
    // DetailedDescription follow from the temperature set.
    const char* description[] = {"B text 1", "B text 2", "B text 3", "fourth", "details &amp; more"};
    ASSERT_EQ(part.description.Count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(part.description[i], description[i]);
}

TEST_F(XmlRecordsTest, TemperatureModeFromTheLines)
{
    const std::string path = Write(XmlFile(XmlRecord("A", kUsUnits, XmlTempSet("70", "1e-8"))));
    struct Case {
        List<String> lines;
        int mode;
        int capped;
    };
    // Lines are applied in order, and without a CYCLES_TEMP_INTERP line the mode is INTERPOLATE,
    // not capped. A later CLOSEST replaces the mode but keeps the cap set before it. An unknown
    // word leaves the earlier mode, and so does TEMP_NONE after two blanks, though that line
    // clears the cap.
    const Case cases[] = {
        {Lines({"XML_FILE: x", "XML_RECORD: 1"}), GrowthModelData::INTERPOLATE, 0},
        {Lines({"CYCLES_TEMP_INTERP: INTERPOLATE CAPPED", "CYCLES_TEMP_INTERP: CLOSEST"}), GrowthModelData::CLOSEST, 1},
        {Lines({"CYCLES_TEMP_INTERP: NEXT_HIGHEST", "CYCLES_TEMP_INTERP: BOGUS"}), GrowthModelData::NEXT_HIGHEST, 0},
        {Lines({"CYCLES_TEMP_INTERP: CLOSEST CAPPED", "CYCLES_TEMP_INTERP:  TEMP_NONE"}), GrowthModelData::CLOSEST, 0},
        {Lines({"cycles_temp_interp: TEMP_NONE"}), GrowthModelData::INTERPOLATE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CrackGrowthRate model;
        ReadCrackGrowthRateXml(model, path.c_str(), 1, c.lines);
        EXPECT_EQ(model.cyclesPart->temperatureCode, c.mode);
        EXPECT_EQ(model.cyclesPart->temperatureCapped, c.capped);
    }
}

TEST_F(XmlRecordsTest, IncompleteFilesAndRecordsAreRefused)
{
    const std::string good = XmlTempSet("70", "1e-8");
    struct Case {
        const char* title;
        std::string xml;
        int record;
    };
    // These files are well formed, but no usable model comes out of the chosen record. With one
    // record, 1 and 0 both select it, so 2 lies beyond the end and -1 before the start; with no
    // records even 0 finds nothing.
    const Case formatErrors[] = {
        {"record one above the count", XmlFile(XmlRecord("A", kUsUnits, good)), 2},
        {"before the first record", XmlFile(XmlRecord("A", kUsUnits, good)), -1},
        {"no records", XmlFile(""), 0},
        {"no temperature sets", XmlFile(XmlRecord("A", kUsUnits, "")), 1},
        {"three descriptions", XmlFile(XmlRecord("A", kUsUnits, good, 3)), 1},
        {"units not convertible", XmlFile(XmlRecord("A", "ksi, in, unknown*sqrt(in), F", good)), 1},
    };
    for (const Case& c : formatErrors) {
        SCOPED_TRACE(c.title);
        CrackGrowthRate model;
        EXPECT_THROW(ReadCrackGrowthRateXml(model, Write(c.xml).c_str(), c.record, List<String>()),
                     CrackGrowthRate::FormatError);
        // The refusal must come before the model is touched, so a caller that catches the error
        // still holds an empty model.
        EXPECT_FALSE(model.cyclesPart);
    }
    // Here the reader itself gives up, because elements or unit parts are not where it needs them.
    // That is XmlParseError, a separate case from the XmlPull::ParseError that text the pull
    // parser cannot read gives below.
    const Case parseErrors[] = {
        {"short units", XmlFile(XmlRecord("A", "ksi, in, ksi*sqrt(in)", good)), 1},
        {"empty temperature unit", XmlFile(XmlRecord("A", "ksi, in, ksi*sqrt(in), ", good)), 1},
        {"set without Temp", XmlFile(XmlRecord("A", kUsUnits, XmlTempSet(nullptr, "1e-8"))), 1},
        {"element inside a value", XmlFile(XmlRecord("A", kUsUnits, "<Temp_set><Temp><b/></Temp></Temp_set>")), 1},
        {"root is not matfile", "<library><record></record></library>", 1},
    };
    for (const Case& c : parseErrors) {
        SCOPED_TRACE(c.title);
        CrackGrowthRate model;
        EXPECT_THROW(ReadCrackGrowthRateXml(model, Write(c.xml).c_str(), c.record, List<String>()), XmlParseError);
    }
    CrackGrowthRate model;
    EXPECT_THROW(ReadCrackGrowthRateXml(model, Write("<matfile><record>").c_str(), 1, List<String>()),
                 XmlPull::ParseError);
    // Byte 255 ends the input while the root is still open. This has to be an error and not a file
    // with zero records.
    EXPECT_THROW(ReadCrackGrowthRateXml(model, Write("<matfile>\xff").c_str(), 1, List<String>()),
                 XmlPull::ParseError);
    // An unreadable path surfaces as FormatError here, not as the FileOpenError of XmlPull's
    // constructor.
    EXPECT_THROW(ReadCrackGrowthRateXml(model, (dir / "none.xml").c_str(), 1, List<String>()),
                 CrackGrowthRate::FormatError);
}

TEST_F(XmlRecordsTest, UnsupportedElementsWarnOnlyWithText)
{
    // The capture must exist before the first Read, or warnings given by it would be missed.
    WarningCapture warnings;
    XmlRead quiet(Write(XmlFile(XmlRecord("A", kUsUnits, XmlTempSet("70", "1e-8", "<MatIDprodform></MatIDprodform>"))))
                      .c_str());
    quiet.Read();
    EXPECT_TRUE(warnings.Messages().empty());
    // This record has no MatIDbase, Units or descriptions, yet Read returns it. Refusing
    // incomplete records is left to the step that builds the model.
    const std::string loud = "  <record><TempInterpolationType>LINEAR</TempInterpolationType>\n"
                             "<Temp_set><Temp>1</Temp><MatIDprodform>plate</MatIDprodform></Temp_set></record>\n";
    XmlRead reader(Write(XmlFile(loud)).c_str());
    EXPECT_EQ(reader.Read().Count(), 1);
    const auto messages = warnings.Messages();
    // The count is asserted first because the next lines index the list. The warnings come in
    // document order.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("XML TempInterpolationType not supported yet"), std::string::npos);
    EXPECT_NE(messages[1].find("XML MatIDprodform not supported yet"), std::string::npos);
}
