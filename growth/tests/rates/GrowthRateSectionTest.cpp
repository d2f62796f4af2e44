/*
 * Checks how a list of crack growth rate models is written to text and read back: the bracketed
 * stream section, the plain list of lines, imported material data and a reference to an XML file.
 * Small helpers build entries from a cycles part and a time part, send them through a writer and a
 * reader, and compare a short text summary of each part. The readers for the last two forms are
 * shared hooks, so every test installs the models first, and the tests that remove the hooks
 * install them again at their end. The final test carries one model through the enclosing growth
 * parameters and evaluates it.
 */
#include "base/tests/TestFiles.h"
#include "growth/rates/GrowthCatalogue.h"
#include "growth/rates/GrowthModels.h"
#include "records/GrowthParams.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

using namespace ZTools;

namespace {

struct SectionModels {
    SectionModels() { InstallGrowthModels(); }
};

// Takes ownership of both parts. Either may be null, which stands for a slot written as NONE.
std::unique_ptr<CrackGrowthRate> Entry(std::unique_ptr<GrowthModelData> cycles, std::unique_ptr<GrowthModelData> time)
{
    auto entry = std::make_unique<CrackGrowthRate>();
    entry->cyclesPart = std::move(cycles);
    entry->timePart = std::move(time);
    return entry;
}

// The file name is only a label, as the text comes from the string stream. The same call serves
// the bracketed section and the material data form; ReadList tells them apart by content.
CrackGrowthRate::ModelList ReadSectionText(const std::string& text)
{
    std::istringstream stream(text);
    FileIterator in(stream, "rates.txt");
    return CrackGrowthRate::ReadList(in);
}

// Writes with a two-blank indent, so the trip back also shows that the reader accepts indented
// lines.
CrackGrowthRate::ModelList StreamRoundTrip(const CrackGrowthRate::ModelList& models)
{
    std::ostringstream out;
    CrackGrowthRate::WriteList(models, out, "  ");
    return ReadSectionText(out.str());
}

// One temperature set of the part's form, so that every class has data to write.
std::unique_ptr<GrowthModelData> WithOneSet(std::unique_ptr<GrowthModelData> part)
{
    List<double> params;
    // Distinct values by position: three parameter names give 1, 2 and 3.
    for (int i = 0; i < part->parameterNames.Count(); ++i)
        params.Append(1.0 + i);
    if (part->RatioForm() == 2)
        part->SetRList(0, List<double>{0.0});
    part->SetParams(0, 0, params);
    if (part->ModelForm() == 2)
        part->SetTable(0, 0, List<UPair<double>>{{1.0, 1e-8}, {10.0, 1e-6}});
    // The ratio data goes in after SetParams has filled set 0, with one value for each ratio
    // parameter name.
    if (part->RatioForm() == 1) {
        part->temperatureSets[0].ratioDataKind = 1;
        for (int i = 0; i < part->ratioParameterNames.Count(); ++i)
            part->temperatureSets[0].ratioParams.Append(0.5);
    }
    return part;
}

// The kind of a part as the section writes it.
std::string KindOf(const std::unique_ptr<GrowthModelData>& part)
{
    if (!part)
        return "NONE";
    // The fields are equation word, ratio code, temperature code, ratio cap and temperature cap,
    // so TABLE/3/1/1/0 is a table whose ratio is capped and whose temperature is not. Parameter
    // values are left out, so equal kinds do not mean equal numbers.
    return std::string(part->equationKeyword.CStr()) + "/" + std::to_string(part->RatioCode()) + "/" +
           std::to_string(part->temperatureCode) + "/" + std::to_string(part->ratioCapped) + "/" +
           std::to_string(part->temperatureCapped);
}

void ExpectSameKinds(const CrackGrowthRate::ModelList& a, const CrackGrowthRate::ModelList& b)
{
    // A fatal check leaves only this helper, not the calling test. It has to come first, because
    // the loop indexes both lists with the count of the first.
    ASSERT_EQ(a.Count(), b.Count());
    for (int i = 0; i < a.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(KindOf(a[i]->cyclesPart), KindOf(b[i]->cyclesPart));
        EXPECT_EQ(KindOf(a[i]->timePart), KindOf(b[i]->timePart));
    }
}

List<String> LinesOf(std::initializer_list<const char*> texts)
{
    List<String> lines;
    for (const char* text : texts)
        lines.Append(text);
    return lines;
}

// There is no CRACK_GROWTH_RATE line at the start, which sends this text to the material import.
// The last number of the data line, 20, comes back as the temperature of the set.
const char* const kMaterialStream = "! exported\n"
                                    "TITLE\nPlate\n"
                                    "UNITS METRIC\n"
                                    "DADN\nFCG_FORMAT PARIS\nSTRESS_RATIO_FORMAT WALKER_EQN\n"
                                    "1e-11 3 2 60 0.5 0 20\n";

} // namespace

TEST(GrowthRateSection, EveryEquationWordInBothForms)
{
    SectionModels install;
    // USER and TUSER blocks load the user's Python file when read, which needs
    // the program's Python modules; this test program has none.
    const int cyclesCodes[] = {0, 1, 2, 3, 4, 5, 6, 9, 10, 11};
    const int timeCodes[] = {7, 8, 9, 12};
    CrackGrowthRate::ModelList models;
    int n = 0;
    for (int code : cyclesCodes) {
        const int ratio = n % 4;
        // Adding n / 4 shifts the pairing after every four codes. With n % 4 alone the ratio and
        // temperature codes would always be equal; here n = 4 gives ratio 0 with temperature 1,
        // and the ten pairs are all different.
        const int temperature = (n + n / 4) % 4;
        // The caps are set only with ratio code 3 and temperature code 1, the codes whose CAPPED
        // marker is kept on reading. A cap on Walker or CLOSEST would not survive the round trip.
        models.Append(Entry(WithOneSet(MakeGrowthModelData(0, code, ratio, temperature, ratio == 3 ? 1 : 0,
                                                           temperature == 1 ? 1 : 0)),
                            WithOneSet(MakeGrowthModelData(1, timeCodes[n % 4], 0, (n + 1) % 4, 0,
                                                           (n + 1) % 4 == 1 ? 1 : 0))));
        ++n;
    }
    for (int code : timeCodes)
        models.Append(Entry(nullptr, WithOneSet(MakeGrowthModelData(1, code, 0, 2, 0, 0))));
    // The empty entry must stay last, since the checks on the final two lines below expect its
    // NONE words.
    models.Append(Entry(nullptr, nullptr));

    const auto byStream = StreamRoundTrip(models);
    ExpectSameKinds(models, byStream);
    const auto byLines = CrackGrowthRate::ReadListFromLines(CrackGrowthRate::WriteListLines(models));
    ExpectSameKinds(models, byLines);

    const List<String> lines = CrackGrowthRate::WriteListLines(models);
    EXPECT_STREQ(lines[0], "VERSION: 2");
    // Negative indexes count from the end of the list.
    EXPECT_STREQ(lines[-2], "CYCLES_RATE_TYPE: NONE");
    EXPECT_STREQ(lines[-1], "TIME_RATE_TYPE: NONE");
}

TEST(GrowthRateSection, CountsVersionsAndTheSkippedLine)
{
    SectionModels install;
    struct Case {
        const char* title;
        const char* text;
        int count;   // -1: FormatError, -2: VersionException
    };
    // The second line may hold anything, hence the bracket case, while the closing line is
    // required even when there are no models. The stream form accepts version 3 and rejects 4. An
    // equation word is valid only in its own slot.
    const Case cases[] = {
        {"no models", "CRACK_GROWTH_RATE\n(\nVERSION: 2\nNUM_MODELS: 0\n)\n", 0},
        {"negative count", "CRACK_GROWTH_RATE\n(\n  VERSION: 2\n  NUM_MODELS: -3\n)\n", 0},
        {"second line unread", "CRACK_GROWTH_RATE\n[\nVERSION: 3\nNUM_MODELS: 0\n)\n", 0},
        {"NONE and NONE", "CRACK_GROWTH_RATE\n(\nVERSION: 1\nNUM_MODELS: 1\nCYCLES_RATE_TYPE: NONE\n"
                          "TIME_RATE_TYPE: NONE\n)\n", 1},
        {"closing line missing", "CRACK_GROWTH_RATE\n(\nVERSION: 2\nNUM_MODELS: 0\n", -1},
        {"empty stream", "", -1},
        {"count keyword wrong", "CRACK_GROWTH_RATE\n(\nVERSION: 2\nNUM_MODEL: 0\n)\n", -1},
        {"version 4", "CRACK_GROWTH_RATE\n(\nVERSION: 4\nNUM_MODELS: 0\n)\n", -2},
        {"cycles word in the time slot", "CRACK_GROWTH_RATE\n(\nVERSION: 2\nNUM_MODELS: 1\nCYCLES_RATE_TYPE: NONE\n"
                                         "TIME_RATE_TYPE: PARIS\nTIME_TEMP_INTERP: TEMP_NONE\n)\n", -1},
        {"time word in the cycles slot", "CRACK_GROWTH_RATE\n(\nVERSION: 2\nNUM_MODELS: 1\n"
                                         "CYCLES_RATE_TYPE: POWER_LAW\nCYCLES_RATIO_TYPE: NONE\n"
                                         "CYCLES_TEMP_INTERP: TEMP_NONE\n)\n", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        if (c.count == -1) {
            EXPECT_THROW(ReadSectionText(c.text), CrackGrowthRate::FormatError);
        } else if (c.count == -2) {
            EXPECT_THROW(ReadSectionText(c.text), CrackGrowthRate::VersionException);
        } else {
            const auto list = ReadSectionText(c.text);
            ASSERT_EQ(list.Count(), c.count);
            // The only case with one model is NONE and NONE. A new case with a real part and a
            // count of 1 would fail these two checks.
            if (c.count == 1) {
                EXPECT_FALSE(list[0]->cyclesPart);
                EXPECT_FALSE(list[0]->timePart);
            }
        }
    }
    // The lines form takes versions up to 2 only; its count may be 0 or negative too.
    EXPECT_THROW(CrackGrowthRate::ReadListFromLines(LinesOf({"VERSION: 3", "NUM_MODELS: 0"})),
                 CrackGrowthRate::VersionException);
    EXPECT_EQ(CrackGrowthRate::ReadListFromLines(LinesOf({"VERSION: 2", "NUM_MODELS: -1"})).Count(), 0);
    // Two blanks give an empty field: version 0 reads, an empty equation word does not.
    EXPECT_EQ(CrackGrowthRate::ReadListFromLines(LinesOf({"VERSION:  2", "NUM_MODELS: 0"})).Count(), 0);
    EXPECT_THROW(CrackGrowthRate::ReadListFromLines(
                     LinesOf({"VERSION: 2", "NUM_MODELS: 1", "CYCLES_RATE_TYPE:  PARIS"})),
                 CrackGrowthRate::FormatError);
    // In turn: a version without a value, a missing count line, and a promised model that never
    // follows. A null second element means the list has one line only.
    const char* const shortForms[][2] = {{"VERSION:", nullptr}, {"VERSION: 2", nullptr}, {"VERSION: 2", "NUM_MODELS: 1"}};
    for (const auto& form : shortForms) {
        List<String> lines;
        lines.Append(form[0]);
        if (form[1])
            lines.Append(form[1]);
        EXPECT_THROW(CrackGrowthRate::ReadListFromLines(lines), CrackGrowthRate::FormatError);
    }
    EXPECT_THROW(CrackGrowthRate::ReadListFromLines(List<String>()), CrackGrowthRate::FormatError);

    // The keyword readers take the leading number of the value, as atoi and atof do.
    std::istringstream text("RATE: 2.5e-3x\nCOUNT: 12.7\nRATE:\nRATE 1\n");
    // All the reads share this iterator, so their order has to follow the lines of the text. After
    // the two good values come a keyword without a value, one without its colon, and then the end.
    FileIterator in(text);
    EXPECT_EQ(CrackGrowthRate::ReadKeyReal(in, "RATE:"), 2.5e-3);
    EXPECT_EQ(CrackGrowthRate::ReadKeyInt(in, "COUNT:"), 12);
    EXPECT_THROW(CrackGrowthRate::ReadKeyReal(in, "RATE:"), CrackGrowthRate::FormatError);
    EXPECT_THROW(CrackGrowthRate::ReadKeyInt(in, "RATE:"), CrackGrowthRate::FormatError);
    EXPECT_THROW(CrackGrowthRate::ReadKeyInt(in, "RATE:"), CrackGrowthRate::FormatError);
}

TEST(GrowthRateSection, TableWordInBothSlotsAndCappedMarkers)
{
    SectionModels install;
    CrackGrowthRate::ModelList models;
    // Parts without any parameters are enough here, because only the keyword lines are compared.
    models.Append(Entry(MakeGrowthModelData(0, 9, 3, 1, 0, 0), MakeGrowthModelData(1, 9, 0, 1, 0, 0)));
    models.Append(Entry(MakeGrowthModelData(0, 0, 1, 2, 0, 0), nullptr));
    const List<String> written = CrackGrowthRate::WriteListLines(models);
    struct Case {
        const char* from;
        const char* to;
        const char* kind;   // the first entry's cycles kind, or the second's for WALKER and CLOSEST
    };
    // The marker counts only as a whole word directly after the type: CAPPED-NOT is ignored, while
    // a further word after CAPPED does no harm. Types that cannot be capped read normally and drop
    // the marker.
    const Case cases[] = {
        {"CYCLES_RATIO_TYPE: TABLE", "CYCLES_RATIO_TYPE: TABLE CAPPED", "TABLE/3/1/1/0"},
        {"CYCLES_RATIO_TYPE: TABLE", "CYCLES_RATIO_TYPE: TABLE CAPPED-NOT", "TABLE/3/1/0/0"},
        {"CYCLES_TEMP_INTERP: INTERPOLATE", "CYCLES_TEMP_INTERP: INTERPOLATE CAPPED extra", "TABLE/3/1/0/1"},
        {"CYCLES_RATIO_TYPE: WALKER", "CYCLES_RATIO_TYPE: WALKER CAPPED", "PARIS/1/2/0/0"},
        {"CYCLES_TEMP_INTERP: CLOSEST", "CYCLES_TEMP_INTERP: CLOSEST CAPPED", "PARIS/1/2/0/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        List<String> lines = written;
        for (int i = 0; i < lines.Count(); ++i) {
            // The line must match in full, without indent. Only the first match is replaced, and
            // without a match the list is read unchanged.
            if (lines[i] == c.from) {
                lines[i] = c.to;
                break;
            }
        }
        const auto list = CrackGrowthRate::ReadListFromLines(lines);
        ASSERT_EQ(list.Count(), 2);
        // WALKER and CLOSEST occur only in the second entry, so those cases are judged there.
        const bool second = std::string(c.from).find("WALKER") != std::string::npos
                            || std::string(c.from).find("CLOSEST") != std::string::npos;
        EXPECT_EQ(KindOf(list[second ? 1 : 0]->cyclesPart), c.kind);
        EXPECT_STREQ(list[0]->timePart->equationKeyword, "TABLE");
    }
}

TEST(GrowthRateSection, MaterialDataStream)
{
    SectionModels install;
    const auto list = ReadSectionText(kMaterialStream);
    ASSERT_EQ(list.Count(), 1);
    const GrowthModelData& part = *list[0]->cyclesPart;
    EXPECT_STREQ(part.title, "Plate");
    EXPECT_EQ(part.RatioCode(), 1);
    EXPECT_EQ(part.temperatureSets[0].temperature, 20.0);
    EXPECT_FALSE(list[0]->timePart);
    // The import's failures reach the caller; nothing is returned.
    EXPECT_THROW(ReadSectionText("UNITS IMPERIAL\n"), CrackGrowthRate::DataError);
    EXPECT_THROW(ReadSectionText("TITLE\nno format\n"), CrackGrowthRate::FormatError);

    // With the hooks removed, the text that was read above becomes a format error. The check in
    // between is non-fatal, so the reinstall below is reached even if it fails.
    CrackGrowthRate::InstallReaders(nullptr, nullptr);
    EXPECT_THROW(ReadSectionText(kMaterialStream), CrackGrowthRate::FormatError);
    InstallGrowthModels();
}

TEST(GrowthRateSection, XmlForm)
{
    SectionModels install;
    TempDirectory dir;
    const std::string path = dir / "lib.xml";
    std::string records;
    for (const char* name : {"First", "Second"}) {
        // The base and full names differ so that the title checks show which one is used: the
        // title comes from MatIDfull.
        records += std::string("<record><MatIDbase>") + name + "</MatIDbase>\n<Description0>a</Description0>\n"
                   "<Description1>b</Description1><Description2>c</Description2><Description3>d</Description3>\n"
                   "<Units>ksi,in,ksi*sqrt(in),F</Units>\n<Temp_set><Temp>70</Temp><MatIDfull>" + name +
                   " full</MatIDfull><K1c>30</K1c><C>1e-8</C><n>3</n></Temp_set></record>\n";
    }
    WriteTextFile(path, "<matfile>\n" + records + "</matfile>\n");

    List<String> lines;
    // Keywords match in any letter case. The path must hold no blank, or the line is not taken as
    // the XML form, so this also applies to the temporary directory.
    lines.Append(String::FormatUnbounded("xml_File: %s", path.c_str()));
    // Records count from one: 1 selects First.
    lines.Append("Xml_Record: 1");
    lines.Append("CYCLES_TEMP_INTERP: CLOSEST");
    auto list = CrackGrowthRate::ReadListFromLines(lines);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_STREQ(list[0]->cyclesPart->title, "First full");
    EXPECT_EQ(list[0]->cyclesPart->temperatureCode, GrowthModelData::CLOSEST);

    // Without a record line the last record is read.
    lines.RemoveLast();
    // Two removals are needed, as the interpolation line sits after the record line. Only the file
    // line remains, and the later reads in this test use it too.
    lines.RemoveLast();
    list = CrackGrowthRate::ReadListFromLines(lines);
    EXPECT_STREQ(list[0]->cyclesPart->title, "Second full");

    // A path with a blank is not the XML form.
    List<String> blank;
    blank.Append("XML_FILE: my lib.xml");
    EXPECT_THROW(CrackGrowthRate::ReadListFromLines(blank), CrackGrowthRate::FormatError);

    // The XML form round-trips as a lines form of its model.
    list = CrackGrowthRate::ReadListFromLines(lines);
    const auto again = CrackGrowthRate::ReadListFromLines(CrackGrowthRate::WriteListLines(list));
    ExpectSameKinds(list, again);

    CrackGrowthRate::InstallReaders(nullptr, nullptr);
    EXPECT_THROW(CrackGrowthRate::ReadListFromLines(lines), CrackGrowthRate::FormatError);
    InstallGrowthModels();
}

TEST(GrowthRateSection, GrowthParamsCarryRealModels)
{
    SectionModels install;
    auto model = MakeGrowthModelData(0, 0, 1, 0, 0, 0);
    model->title = "Paris with Walker";
    model->units.FromString("MM|MPA|C|SEC|PASSES");
    model->SetParams(0, 0, List<double>{1e-10, 3.0, 2.0, 60.0});
    model->temperatureSets[0].ratioDataKind = 1;
    model->temperatureSets[0].ratioParams = {0.5, 0.0};
    GrowthParams params;
    params.growthType = GrowthParams::SUBCRITICAL;
    // The model is handed over here, so everything set on it must come before this line.
    params.SetGrowthRate(GrowthModelKey{0, 0, 0}, Entry(std::move(model), nullptr));
    params.SetCurrentGrowthRate(GrowthModelKey{0, 0, 0});
    std::ostringstream out;
    params.Write(out, "");
    // The eight blanks show that the section is nested inside the parameters' own output, even
    // with an empty outer indent.
    EXPECT_NE(out.str().find("        CYCLES_RATIO_TYPE: WALKER"), std::string::npos);

    std::istringstream in(out.str());
    FileIterator lines(in);
    GrowthParams back;
    back.Read(lines);
    const CrackGrowthRate* read = back.FindGrowthRate(0, 0);
    ASSERT_NE(read, nullptr);
    ASSERT_TRUE(read->cyclesPart);
    const GrowthModelData& part = *read->cyclesPart;
    // Reading must rebuild the concrete class, not just the data, since the rate calls below
    // depend on it.
    EXPECT_NE(dynamic_cast<const GrowthParamParamNoTemp*>(&part), nullptr);
    EXPECT_STREQ(part.title, "Paris with Walker");
    // The model answers: Walker's shift at R = 0.5 raises the rate above the R = 0 one.
    Units units;
    // The same unit string as the model's, so the expected rate can be worked out directly from
    // its parameters.
    units.FromString("MM|MPA|C|SEC|PASSES");
    const RateResult atZero = read->CyclesRate(10.0, 0.0, units, nullptr);
    const RateResult atHalf = read->CyclesRate(10.0, 0.5, units, nullptr);
    // At R = 0 the ratio has no effect: 1e-10 times 10 cubed gives 1e-7.
    EXPECT_DOUBLE_EQ(atZero.rate, 1e-10 * 1000.0);
    EXPECT_GT(atHalf.rate, atZero.rate);
}
