/*
 * Feeds small material data files, held as strings, to ImportMaterialDataFile and checks the model
 * that comes out: its class, keywords, units, temperature sets and ratio values. ImportText runs
 * the import, Block writes the format lines that open a block, and ParamsOf reaches into one ratio
 * set of the result. The tests go from whole files and header lines through the block and format
 * rules to the readers of rows and tables, and end with a refused file that must leave the model
 * alone. Refusals are told apart by exception type and, for DataError, by line number, so the line
 * layout of each input text matters.
 */
#include "growth/rates/MaterialData.h"

#include "growth/rates/GrowthCatalogue.h"
#include "growth/rates/GrowthModels.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

using namespace ZTools;

namespace {

// Imports a text under the fixed name "material.dat", which the tests then look for in error
// objects and messages. An exception from the import passes straight through to the caller, which
// then gets no model.
std::unique_ptr<CrackGrowthRate> ImportText(const std::string& text)
{
    std::istringstream stream(text);
    FileIterator in(stream, "material.dat");
    auto model = std::make_unique<CrackGrowthRate>();
    ImportMaterialDataFile(*model, in);
    return model;
}

// The data lines of one block after its format lines.
std::string Block(const char* equation, const char* ratio, const std::string& data, const char* temperature = nullptr)
{
    std::string text = "DADN\nFCG_FORMAT " + std::string(equation) + "\nSTRESS_RATIO_FORMAT " + ratio + "\n";
    if (temperature)
        text += std::string("TEMPERATURE_INTERPOLATION_FORMAT ") + temperature + "\n";
    return text + data;
}

const char* const kWorkedFile = "! Material data exported for a test\n"
                                "FILE example.dat\n"
                                "TITLE\n"
                                "  Alloy 7075-T6 plate, L-T\n"
                                "DESCRIPTION\n"
                                "Constant amplitude tests\n"
                                "! two laboratories\n"
                                "UNITS US\n"
                                "DADN\n"
                                "FCG_FORMAT PARIS\n"
                                "STRESS_RATIO_FORMAT WALKER_EQN\n"
                                "TEMPERATURE_INTERPOLATION_FORMAT INTERPOLATE\n"
                                "MEDIAN\n"
                                "1.0e-9 3.2 2.5 60 0.5 0 70\n"
                                "2.0e-9 3.1 2.3 55 0.5 0 400\n"
                                "HCF_THRESHOLD_DATA\n"
                                "ALWAYS_USE yes\n";

// Indexes without a check, so a test should assert the counts first. The result refers into the
// model and is good only while that part of the model exists.
const List<double>& ParamsOf(const GrowthModelData& part, int i, int j = 0)
{
    return part.temperatureSets[i].rSets[j].params;
}

} // namespace

TEST(MaterialDataImport, WorkedFile)
{
    // Handed over in the middle of the file: the import starts from the first byte.
    std::istringstream stream(kWorkedFile);
    FileIterator in(stream);
    // Two reads and one push-back leave the iterator with both a moved position and a line handed
    // back, and the import has to get rid of both.
    in.Next();
    in.Next();
    in.PushBackLine();
    CrackGrowthRate model;
    ImportMaterialDataFile(model, in);
    // The import reads to the end of the file, not just to the line that closes the block.
    EXPECT_FALSE(in.More());
    // An ASSERT, because the lines below dereference the pointer and a mere EXPECT would go on
    // into a null one.
    ASSERT_TRUE(model.cyclesPart);
    EXPECT_FALSE(model.timePart);
    const GrowthModelData& part = *model.cyclesPart;
    // The class records three choices: parameters or a table for the rate, the kind of ratio data
    // (None, Param or Table), and whether the open block named a temperature format.
    EXPECT_NE(dynamic_cast<const GrowthParamParamTemp*>(&part), nullptr);
    EXPECT_STREQ(part.equationKeyword, "PARIS");
    // The model stores its own keyword, not the word of the file: WALKER_EQN becomes WALKER, as
    // STABLE becomes TABLE and HYPERBOLIC_SINE becomes SINH in later tests.
    EXPECT_STREQ(part.ratioKeyword, "WALKER");
    EXPECT_EQ(part.RatioCode(), 1);
    // The title is the raw line, with its two leading blanks.
    EXPECT_STREQ(part.title, "  Alloy 7075-T6 plate, L-T");
    ASSERT_EQ(part.description.Count(), 2);
    // Inside a description a line with an exclamation mark is text; elsewhere, as on the first
    // line of the file, it is a comment.
    EXPECT_STREQ(part.description[1], "! two laboratories");
    EXPECT_EQ(part.units.ToString(), String("INCH|KSI|F|SEC|PASSES"));
    EXPECT_EQ(part.equation->units, part.units);
    EXPECT_EQ(part.temperatureCode, GrowthModelData::INTERPOLATE);
    // INTERPOLATE sets the cap flag as well as the mode; an unknown word sets neither, as
    // BlocksAndFormats shows.
    EXPECT_EQ(part.temperatureCapped, 1);
    ASSERT_EQ(part.temperatureSets.Count(), 2);
    // Six columns for rows of seven numbers: the second walker value is 0 in both rows and is
    // checked on its own below.
    const double expected[2][6] = {{1.0e-9, 3.2, 2.5, 60, 0.5, 70}, {2.0e-9, 3.1, 2.3, 55, 0.5, 400}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const GrowthModelData::PerTempParams& set = part.temperatureSets[i];
        EXPECT_EQ(set.temperature, expected[i][5]);
        ASSERT_EQ(set.rSets.Count(), 1);
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(ParamsOf(part, i)[p], expected[i][p]);
        // The kind is 1 when ratio values stand in the row. Other tests expect 0 for NONE and for
        // NASGRO rows, and 2 when the data is split by R.
        EXPECT_EQ(set.ratioDataKind, 1);
        ASSERT_EQ(set.ratioParams.Count(), 2);
        EXPECT_EQ(set.ratioParams[0], expected[i][4]);
        EXPECT_EQ(set.ratioParams[1], 0.0);
    }
}

TEST(MaterialDataImport, KeywordsInAnyCaseValuesExact)
{
    // With ratio format NONE a PARIS row is four values and the temperature, with no ratio columns
    // between them.
    const std::string data = "1e-9 3 2 60 70\n";
    auto model = ImportText("units METRIC\nDadn\nfcg_format PARIS\nStress_Ratio_Format NONE\n" + data);
    ASSERT_TRUE(model->cyclesPart);
    EXPECT_EQ(model->cyclesPart->units.ToString(), String("M|MPA|C|SEC|PASSES"));
    EXPECT_NE(dynamic_cast<const GrowthParamNoneNoTemp*>(model->cyclesPart.get()), nullptr);

    const char* refused[] = {"UNITS us\n", "FCG_FORMAT paris\n", "STRESS_RATIO_FORMAT walker_eqn\n",
                             "UNITS SI\n"};
    for (const char* line : refused) {
        SCOPED_TRACE(line);
        // Caught by hand rather than with EXPECT_THROW so that the fields of the error can be
        // checked; ADD_FAILURE covers an import that goes through.
        try {
            ImportText(std::string("FCG_FORMAT PARIS\n") + line + "DADN\n" + data);
            ADD_FAILURE() << "read";
        } catch (const CrackGrowthRate::DataError& error) {
            EXPECT_EQ(error.lineNumber, 2);
            EXPECT_STREQ(error.fileName, "material.dat");
        }
    }
    // A keyword with no value at all is a NumValuesExc from the iterator, not the DataError that a
    // wrong value gives.
    EXPECT_THROW(ImportText("FCG_FORMAT\n"), FileIterator::NumValuesExc);
    EXPECT_THROW(ImportText("FCG_FORMAT PARIS\nUNITS\n"), FileIterator::NumValuesExc);
}

TEST(MaterialDataImport, FormatLineRequired)
{
    // The last text has an open block and a good row, so the lack of an FCG_FORMAT line is what
    // makes it fail.
    const char* files[] = {"", "! only\n! comments\n", "DADN\nSTRESS_RATIO_FORMAT NONE\n1e-9 3 2 60 70\n"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        EXPECT_THROW(ImportText(file), CrackGrowthRate::FormatError);
    }
    // Formats without a data line in an open block import nothing: that is a
    // failure naming the file, not a success that leaves the model as it was.
    const char* empty[] = {"FCG_FORMAT TABLE\nTEMP 70\nTOUGHNESS 60\n1e-8 5\n",
                           "DADN\nFCG_FORMAT PARIS\nSTRESS_RATIO_FORMAT NONE\n"};
    // The first text has table lines but no DADN line before them, so no block is open when they
    // come. The second opens a block and ends before any data.
    for (const char* file : empty) {
        SCOPED_TRACE(file);
        try {
            ImportText(file);
            ADD_FAILURE() << "imported";
        } catch (const CrackGrowthRate::FormatError& error) {
            EXPECT_NE(std::string(error.what()).find("material.dat"), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find("no da/dN data line"), std::string::npos) << error.what();
        }
    }
}

TEST(MaterialDataImport, HeaderLines)
{
    // A complete block behind every header, so that each case imports and only the header decides
    // the outcome.
    const std::string tail = Block("PARIS", "NONE", "1e-9 3 2 60 70\n");
    struct Case {
        const char* title;
        std::string text;
        const char* expectedTitle;
        int descriptionLines;
    };
    // In the first case FILE swallows the TITLE line, so T1 is an unknown line that is passed over
    // and the title stays empty. In the second T1 is lost the same way, but the next TITLE is seen
    // and takes T2. In the description case "dadn in lower case" counts as text, although keywords
    // outside a description match in any case; that gives two lines before UNITS ends it.
    const Case cases[] = {
        {"FILE alone skips the next line", "FILE\nTITLE\nT1\n" + tail, "", 0},
        {"FILE with two names skips the next line", "FILE a b\nTITLE\nT1\nTITLE\nT2\n" + tail, "T2", 0},
        {"FILE with one name", "FILE a.dat\nTITLE\nT1\n" + tail, "T1", 0},
        {"TITLE takes the next line whatever it is", "TITLE\nDESCRIPTION\nline\n" + tail, "DESCRIPTION", 0},
        {"description ends at a keyword as written", "DESCRIPTION\nfirst\ndadn in lower case\n  UNITS US\n" + tail, "", 2},
        {"later TITLE lines replace", "TITLE\nA\nTITLE\nB\n" + tail, "B", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto model = ImportText(c.text);
        ASSERT_TRUE(model->cyclesPart);
        EXPECT_STREQ(model->cyclesPart->title, c.expectedTitle);
        EXPECT_EQ(model->cyclesPart->description.Count(), c.descriptionLines);
    }
    // A keyword as written ends the description even indented; its units apply.
    auto model = ImportText("DESCRIPTION\nfirst\ndadn in lower case\n  UNITS US\n" + tail);
    // The block itself names no units, so inches can come only from the indented UNITS line.
    EXPECT_EQ(model->cyclesPart->units.Length(), Units::LEN_INCH);
}

TEST(MaterialDataImport, BlocksAndFormats)
{
    // Temperature format before the block: ignored, a NoTemp class.
    auto early = ImportText("TEMPERATURE_INTERPOLATION_FORMAT CLOSEST\n" + Block("PARIS", "NONE", "1e-9 3 2 60 70\n"));
    EXPECT_NE(dynamic_cast<const GrowthParamNoneNoTemp*>(early->cyclesPart.get()), nullptr);
    // A dynamic_cast also succeeds for a derived class, so this second cast is needed to rule out
    // the class with temperature handling.
    EXPECT_EQ(dynamic_cast<const GrowthParamNoneTemp*>(early->cyclesPart.get()), nullptr);
    EXPECT_EQ(early->cyclesPart->temperatureCode, 0);

    // An unknown temperature word inside the block leaves the mode.
    auto unknown = ImportText(Block("PARIS", "NONE", "1e-9 3 2 60 70\n", "LINEAR"));
    // Unlike an unknown UNITS word, which is refused, this one lets the import go through.
    EXPECT_EQ(unknown->cyclesPart->temperatureCode, 0);
    EXPECT_EQ(unknown->cyclesPart->temperatureCapped, 0);

    // Two blocks: the second decides; the formats it does not name come from the first.
    auto twice = ImportText(Block("PARIS", "CLOSURE", "1e-9 3 2 60 2.0 70\n", "CLOSEST") + "STRESS_STRAIN_CYCLIC\n"
                            + "DADN_DATA\nFCG_FORMAT SIGMOIDAL\nAIR\n1 2 3 4 5 60 2.5 300\n");
    const GrowthModelData& part = *twice->cyclesPart;
    EXPECT_NE(dynamic_cast<const GrowthParamParamTemp*>(&part), nullptr);
    EXPECT_STREQ(part.equationKeyword, "SIGMOIDAL");
    EXPECT_STREQ(part.ratioKeyword, "CLOSURE");
    EXPECT_EQ(part.temperatureCode, GrowthModelData::CLOSEST);
    // A count of 2 would mean that the set at 70 from the first block had been kept.
    ASSERT_EQ(part.temperatureSets.Count(), 1);
    EXPECT_EQ(part.temperatureSets[0].temperature, 300.0);
    EXPECT_EQ(part.temperatureSets[0].ratioParams[0], 2.5);

    // Data after the block closed, and ALWAYS_USE between runs, start no read.
    auto closed = ImportText(Block("PARIS", "NONE", "1e-9 3 2 60 70\nALWAYS_USE\nHCF_THRESHOLD_DATA\n5 6 7 8 9\n"));
    ASSERT_EQ(closed->cyclesPart->temperatureSets.Count(), 1);
    EXPECT_EQ(closed->cyclesPart->temperatureSets[0].temperature, 70.0);

    // A second run of data in the block replaces the first.
    auto runs = ImportText(Block("HYPERBOLIC_SINE", "NONE", "MEDIAN\n1 2 3 4 5 60 70\n1 2 3 4 5 60 80\nCOV\n9 9 9 9 9 60 90\n"));
    EXPECT_STREQ(runs->cyclesPart->equationKeyword, "SINH");
    ASSERT_EQ(runs->cyclesPart->temperatureSets.Count(), 1);
    EXPECT_EQ(runs->cyclesPart->temperatureSets[0].temperature, 90.0);
}

TEST(MaterialDataReaders, ParamRows)
{
    // The comment line must not end the run. If it did, the rows for 80 and 90 would form a second
    // run, replace the first and leave two sets.
    auto model = ImportText(Block("PARIS", "NONE", "1e-9 3 2 60 70\n! between rows\n2e-9 3 2 60 80\n3e-9 3 2 60 90\n"));
    const GrowthModelData& part = *model->cyclesPart;
    ASSERT_EQ(part.temperatureSets.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(part.temperatureSets[i].temperature, 70.0 + 10 * i);
        ASSERT_EQ(part.temperatureSets[i].rSets.Count(), 1);
        // Rows without a ratio column go into a single ratio set filed under R = 0.
        EXPECT_EQ(part.temperatureSets[i].rSets[0].R, 0.0);
        // The product (i + 1) * 1e-9 is rounded and may differ in its last bit from the parsed
        // number, hence the comparison with a small tolerance.
        EXPECT_DOUBLE_EQ(ParamsOf(part, i)[0], (i + 1) * 1e-9);
        EXPECT_EQ(part.temperatureSets[i].ratioDataKind, 0);
    }
    // A walker row needs 4 + 2 + 1 = 7 numbers and this one has six. It is refused rather than
    // read with the last number as temperature.
    EXPECT_THROW(ImportText(Block("PARIS", "WALKER_EQN", "1e-9 3 2 60 0.5 0\n")), FileIterator::NumValuesExc);
    auto longer = ImportText(Block("PARIS", "WALKER_EQN", "1e-9 3 2 60 0.5 0.1 70 99\n"));
    // The temperature is taken by position, as the seventh number, not as the last one on the
    // line; the 99 behind it is ignored.
    EXPECT_EQ(longer->cyclesPart->temperatureSets[0].temperature, 70.0);
    EXPECT_EQ(longer->cyclesPart->temperatureSets[0].ratioParams[1], 0.1);
    EXPECT_THROW(ImportText(Block("BILINEAR_PARIS", "CLOSURE", "1 2 3 4 5 6 7\n")), FileIterator::NumValuesExc);
}

TEST(MaterialDataReaders, NasgroRows)
{
    // C n p q alpha ratio C2 DK1 Cth Cthm alphath ratioth a0 K1c YS Ak Bk Kcut T
    const char* row = "1e-8 3 0.5 1 2 0.3 1.1 2.9 1.5 0.1 2.5 0.35 0.0015 40 70 1 0.5 45 75\n";
    // A NASGRO row has no walker columns even when the block names WALKER_EQN, so the ratio kind
    // checked below is 0.
    auto model = ImportText(Block("NASGRO_EQN", "WALKER_EQN", row));
    const GrowthModelData& part = *model->cyclesPart;
    EXPECT_STREQ(part.equationKeyword, "NASGROV4");
    ASSERT_EQ(part.temperatureSets.Count(), 1);
    EXPECT_EQ(part.temperatureSets[0].temperature, 75.0);
    EXPECT_EQ(part.temperatureSets[0].ratioDataKind, 0);
    // The list order is not the row order. YS, the 15th number of the row, lands at index 1, and
    // K1c 40 fills both index 2 and index 3. DK1 2.9, Cth 1.5 and Cthm 0.1 stand at 12 to 14 and
    // again, in another order, at 19 to 21. C2 1.1 and Kcut 45 take the last two places.
    const double expected[29] = {1.0, 70, 40, 40, 1, 0.5, 0.0015, 1.0, 1e-8, 3,   0.5, 1,   2.9, 1.5, 0.1,
                                 2,   0.3, 2.5, 0.35, 1.5, 0.1, 2.9, 1.0, 2.0, 0.0, 0.0, 1.0, 1.1, 45};
    const List<double>& params = ParamsOf(part, 0);
    ASSERT_GE(params.Count(), 29);
    for (int i = 0; i < 29; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(params[i], expected[i]);
    }
    // The same row without its temperature. Its 18 numbers must be refused, or Kcut 45 would pass
    // for the temperature.
    const std::string shortRow = "1e-8 3 0.5 1 2 0.3 1.1 2.9 1.5 0.1 2.5 0.35 0.0015 40 70 1 0.5 45\n";
    EXPECT_THROW(ImportText(Block("NASGRO_EQN", "NONE", shortRow)), FileIterator::NumValuesExc);
}

TEST(MaterialDataReaders, RatioParamTables)
{
    // Rows split by ratio carry three PARIS values and then R. The temperature and the fourth
    // value, Kc, come from the TEMPERATURE and TOUGHNESS lines above them.
    auto model = ImportText(Block("PARIS", "STABLE",
                                  "TEMPERATURE 70\nTOUGHNESS 60\n1e-9 3 2 0.1\n! comment\n2e-9 3 2 0.5\n"
                                  "TEMPERATURE 400\n3e-9 3 2 0.1\nHCF_THRESHOLD_DATA\n",
                                  "CLOSEST"));
    const GrowthModelData& part = *model->cyclesPart;
    EXPECT_NE(dynamic_cast<const GrowthParamTableTemp*>(&part), nullptr);
    EXPECT_STREQ(part.ratioKeyword, "TABLE");
    ASSERT_EQ(part.temperatureSets.Count(), 2);
    EXPECT_EQ(part.temperatureSets[0].temperature, 70.0);
    EXPECT_EQ(part.temperatureSets[0].ratioDataKind, 2);
    ASSERT_EQ(part.temperatureSets[0].rSets.Count(), 2);
    EXPECT_EQ(part.temperatureSets[0].rSets[1].R, 0.5);
    EXPECT_EQ(ParamsOf(part, 0, 1)[0], 2e-9);
    EXPECT_EQ(part.temperatureSets[1].temperature, 400.0);
    ASSERT_EQ(part.temperatureSets[1].rSets.Count(), 1);
    EXPECT_EQ(ParamsOf(part, 1)[3], 60.0);   // Kc from the earlier temperature's toughness
}

TEST(MaterialDataReaders, RateTables)
{
    // The example of a NONE block: two temperatures, one table each.
    auto model = ImportText(Block("TABLE", "NONE",
                                  "TEMP 70\nTOUGHNESS 60\nDADN DELTA_K\n1.0e-8 5.0\n1.0e-6 20.0\n"
                                  "TEMP 400\nTOUGHNESS 55\nDADN DELTA_K\n2.0e-8 5.0\n2.0e-6 20.0\n"
                                  "HCF_THRESHOLD_DATA\n",
                                  "INTERPOLATE"));
    const GrowthModelData& part = *model->cyclesPart;
    EXPECT_NE(dynamic_cast<const GrowthTableNoneTemp*>(&part), nullptr);
    ASSERT_EQ(part.temperatureSets.Count(), 2);
    const double kc[2] = {60, 55};
    const double scale[2] = {1, 2};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const GrowthModelData::PerRParams& set = part.temperatureSets[i].rSets[0];
        EXPECT_EQ(set.kind, GrowthModelData::PerRParams::TABLE);
        EXPECT_EQ(set.params[0], kc[i]);
        ASSERT_EQ(set.table.Count(), 2);
        // Exact equality holds for the second table too, since doubling a binary floating-point
        // number does not round.
        EXPECT_EQ(set.table[0], (UPair<double>{5.0, scale[i] * 1.0e-8}));
        EXPECT_EQ(set.table[1], (UPair<double>{20.0, scale[i] * 1.0e-6}));
    }
    EXPECT_EQ(part.temperatureSets[1].temperature, 400.0);

    // Header and temperature word forms; a walker table takes M+ and M-.
    const char* temperatureWords[] = {"TEMP", "temp", "Temperature", "TERMPERATURE"};
    for (const char* word : temperatureWords) {
        SCOPED_TRACE(word);
        // Before the header an unknown line is skipped, and M+ and M- are found in either case.
        // DADN alone is enough as a header.
        auto walker = ImportText(Block("TABLE", "WALKER_EQN",
                                       std::string(word) + " 70\nTOUGHNESS 60\nM+ 0.5\nm- 0.2\nignored line\n"
                                           "DADN\n1e-8 5\ntoughness 50\n"));
        const GrowthModelData& table = *walker->cyclesPart;
        ASSERT_EQ(table.temperatureSets.Count(), 1);
        EXPECT_EQ(table.temperatureSets[0].temperature, 70.0);
        ASSERT_EQ(table.temperatureSets[0].ratioParams.Count(), 2);
        EXPECT_EQ(table.temperatureSets[0].ratioParams[0], 0.5);
        EXPECT_EQ(table.temperatureSets[0].ratioParams[1], 0.2);
        // After the header, "toughness 50" is a row: delta K 50, no rate.
        EXPECT_EQ(table.temperatureSets[0].rSets[0].table[1], (UPair<double>{50.0, 0.0}));
    }
    auto lower = ImportText(Block("TABLE", "CLOSURE", "TEMP 70\nTOUGHNESS 60\nALPHA 2\nDADN delta_k\n1e-8 5\n"));
    // A closure table takes one ratio value, ALPHA, where a walker table takes two.
    ASSERT_EQ(lower->cyclesPart->temperatureSets[0].ratioParams.Count(), 1);
    EXPECT_EQ(lower->cyclesPart->temperatureSets[0].ratioParams[0], 2.0);
    // "DADN" with another word ends the reading; the import goes on at that line.
    auto other = ImportText(Block("TABLE", "NONE", "TEMP 70\nTOUGHNESS 60\nDADN\n1e-8 5\nDADN DA\n"));
    // The table read up to that line is kept, although nothing but that line is left in the file.
    EXPECT_EQ(other->cyclesPart->temperatureSets.Count(), 1);
}

TEST(MaterialDataReaders, RateTablesByRatio)
{
    // Each R_RATIO line starts a further table under the current temperature, and each TEMP line a
    // further temperature. Temperature 70 gets tables of two rows and one row, temperature 300 a
    // single table at R = 0.
    auto model = ImportText(Block("TABLE", "WALKER_INTERPOLATE",
                                  "TEMP 70\nR_RATIO 0.1\nDADN\n1e-8 5\n2e-8 10\nR_RATIO 0.5\nTOUGHNESS 60\nDADN\n"
                                  "3e-8 5\nTEMP 300\nR_RATIO 0\nDADN\n4e-8 5\n"));
    const GrowthModelData& part = *model->cyclesPart;
    // The class has no temperature handling because no temperature format was named; both
    // temperatures are stored all the same.
    EXPECT_NE(dynamic_cast<const GrowthTableTableNoTemp*>(&part), nullptr);
    ASSERT_EQ(part.temperatureSets.Count(), 2);
    const GrowthModelData::PerTempParams& first = part.temperatureSets[0];
    EXPECT_EQ(first.ratioDataKind, 2);
    ASSERT_EQ(first.rSets.Count(), 2);
    EXPECT_EQ(first.rSets[0].R, 0.1);
    EXPECT_EQ(first.rSets[1].R, 0.5);
    EXPECT_EQ(first.rSets[0].table.Count(), 2);
    EXPECT_EQ(first.rSets[1].table.Count(), 1);
    // The toughness given late in a temperature applies to all its tables.
    EXPECT_EQ(first.rSets[0].params[0], 60.0);
    EXPECT_EQ(first.rSets[1].kind, GrowthModelData::PerRParams::TABLE);
    // No TOUGHNESS line follows TEMP 300. It is accepted after the one given under 70, whereas a
    // block with no toughness at all is refused in the next test.
    EXPECT_EQ(part.temperatureSets[1].temperature, 300.0);
    EXPECT_EQ(part.temperatureSets[1].rSets[0].table[0], (UPair<double>{5.0, 4e-8}));
}

TEST(MaterialDataReaders, DataWithoutItsContextIsRefused)
{
    struct Case {
        const char* title;
        std::string text;
        // Where the import must stop, counted from 1, with the three lines written by Block
        // included.
        int line;
    };
    const Case cases[] = {
        {"row before TEMPERATURE", Block("PARIS", "STABLE", "TOUGHNESS 60\n1e-9 3 2 0.1\n"), 5},
        {"row before TOUGHNESS", Block("PARIS", "STABLE", "TEMPERATURE 70\n1e-9 3 2 0.1\n"), 5},
        {"row with a plus sign", Block("PARIS", "STABLE", "TEMPERATURE 70\nTOUGHNESS 60\n1e-9 3 2 0.1\n+2e-9 3 2 0.5\n"), 7},
        {"lower-case temperature line", Block("PARIS", "STABLE", "TEMPERATURE 70\nTOUGHNESS 60\n1e-9 3 2 0.1\ntemperature 80\n"), 7},
        {"table before TEMP", Block("TABLE", "NONE", "TOUGHNESS 60\nDADN\n1e-8 5\n"), 5},
        {"table before TOUGHNESS", Block("TABLE", "NONE", "TEMP 70\nDADN\n1e-8 5\n"), 5},
        {"walker table without M-", Block("TABLE", "WALKER_EQN", "TEMP 70\nTOUGHNESS 60\nM+ 0.5\nDADN\n1e-8 5\n"), 7},
        {"closure table without ALPHA", Block("TABLE", "CLOSURE", "TEMP 70\nTOUGHNESS 60\nDADN\n1e-8 5\n"), 6},
        {"ratio table before TEMP", Block("TABLE", "STABLE", "R_RATIO 0.1\nTOUGHNESS 60\nDADN\n1e-8 5\n"), 6},
        {"ratio table before R_RATIO", Block("TABLE", "STABLE", "TEMP 70\nTOUGHNESS 60\nDADN\n1e-8 5\n"), 6},
        {"ratio tables without TOUGHNESS", Block("TABLE", "STABLE", "TEMP 70\nR_RATIO 0\nDADN\n1e-8 5\nTEMP 80\n"), 8},
        {"unknown line among ratio tables", Block("TABLE", "STABLE", "TEMP 70\nTOUGHNESS 6\nR_RATIO 0\nDADN\n1e-8 5\nTEMPERATURE 80\n"), 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        try {
            ImportText(c.text);
            ADD_FAILURE() << "read";
        } catch (const CrackGrowthRate::DataError& error) {
            EXPECT_EQ(error.lineNumber, c.line);
        }
    }
    // Lines with too few values fail as NumValuesExc, both for a keyword without its number and
    // for a table row without its delta K.
    EXPECT_THROW(ImportText(Block("TABLE", "NONE", "TEMP 70\nTOUGHNESS\n")), FileIterator::NumValuesExc);
    EXPECT_THROW(ImportText(Block("TABLE", "NONE", "TEMP 70\nTOUGHNESS 60\nDADN\n1e-8\n")), FileIterator::NumValuesExc);
}

TEST(MaterialDataImport, RefusedFileLeavesTheModel)
{
    auto model = ImportText(kWorkedFile);
    // A list object of its own rather than a reference, so that the comparison below does not read
    // from the model it is checking.
    const List<double> first = ParamsOf(*model->cyclesPart, 0);
    // A second block replaces the cycles part; its short data line then fails the import.
    std::istringstream stream(std::string(kWorkedFile) + Block("PARIS", "NONE", "1e-9 3 2 60 70\n1e-9 3\n"));
    // The failure comes on the very last line, after a complete block and one good row of the
    // next. There is finished work by then, and none of it may reach the model.
    FileIterator in(stream, "material.dat");
    EXPECT_THROW(ImportMaterialDataFile(*model, in), FileIterator::NumValuesExc);
    ASSERT_TRUE(model->cyclesPart);
    EXPECT_EQ(model->cyclesPart->temperatureSets.Count(), 2);
    const List<double>& kept = ParamsOf(*model->cyclesPart, 0);
    ASSERT_EQ(kept.Count(), first.Count());
    for (int i = 0; i < first.Count(); ++i)
        EXPECT_EQ(kept[i], first[i]);
}
