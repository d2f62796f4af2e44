/*
 * Builds growth models from integer codes, writes them as text blocks and checks what comes back
 * when the text is read. A block has two forms, one written to a stream and one kept as a list of
 * lines, and most checks push the same model through both. A model is cloned into a one-entry
 * section, written, read, and compared with its source. Reading goes through a process-wide model
 * factory, so a test that reads installs it first and the test that removes it puts it back.
 */
#include "base/NumberText.h"
#include "growth/rates/GrowthCatalogue.h"
#include "growth/rates/GrowthModels.h"
#include "records/GrowthModelErrors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

using namespace ZTools;

namespace {

// Constructing one is the whole effect. There is no destructor to undo it, so the factory stays
// installed for the tests that run afterwards in the same process.
struct InstallModels {
    InstallModels() { InstallGrowthModels(); }
};

// Compared character by character with the stream form, so the blanks count: each keyword line is
// indented by four, the description text is not indented at all, and both value lines end in a
// blank. The 1 after CYCLES_DESCRIPTION is the number of description lines that follow.
const char* const kWorkedBlock = "    CYCLES_RATE_TYPE: PARIS\n"
                                 "    CYCLES_RATIO_TYPE: WALKER\n"
                                 "    CYCLES_TEMP_INTERP: TEMP_NONE\n"
                                 "    CYCLES_TITLE: Example alloy\n"
                                 "    CYCLES_DESCRIPTION: 1\n"
                                 "Room temperature data\n"
                                 "    CYCLES_PROP_UNITS: LEN: MM STR: MPA TEMP: C TIME: SEC PASSES: PASSES\n"
                                 "    C: 1e-10 n: 3 DKth: 2 Kc: 60 \n"
                                 "    m_pos: 0.5 m_neg: 0 \n";

// Holds only the four equation values that appear in the text. CompleteParams is not called here,
// so params has 4 entries before writing and 6 once a reader has derived the rest.
std::unique_ptr<GrowthModelData> WorkedModel()
{
    auto model = MakeGrowthModelData(0, 0, 1, 0, 0, 0);
    model->title = "Example alloy";
    model->description = {"Room temperature data"};
    model->units.FromString("MM|MPA|C|SEC|PASSES");
    GrowthModelData::PerTempParams set;
    set.ratioDataKind = 1;
    set.ratioParams = {0.5, 0};
    GrowthModelData::PerRParams rSet;
    rSet.kind = 1;
    rSet.params = {1e-10, 3, 2, 60};
    set.rSets.Append(rSet);
    model->temperatureSets.Append(set);
    return model;
}

std::string StreamBlock(const GrowthModelData& model)
{
    std::ostringstream out;
    model.WriteBlock(out, "    ");
    return out.str();
}

// A section of one entry holding the model as its cycles or time part.
CrackGrowthRate::ModelList Section(const GrowthModelData& model)
{
    CrackGrowthRate::ModelList list;
    // The conditional picks one of the two pointers as the target of the assignment, so the clone
    // fills a single slot. The other stays empty, which is what OnlyPart looks at to find the
    // model again.
    auto rate = std::make_unique<CrackGrowthRate>();
    (model.rateType == GrowthModelData::TIME ? rate->timePart : rate->cyclesPart) = model.Clone();
    list.Append(std::move(rate));
    return list;
}

// The reference points into the list, so callers keep the list in a named variable for as long as
// they use the model. Calling this on the temporary returned by ThroughStream or ThroughLines
// would leave it dangling after that statement.
const GrowthModelData& OnlyPart(const CrackGrowthRate::ModelList& list)
{
    EXPECT_EQ(list.Count(), 1);
    const CrackGrowthRate& rate = *list[0];
    return rate.cyclesPart ? *rate.cyclesPart : *rate.timePart;
}

// Only the text links the two halves: the source model is cloned and written, and the result is
// built from the characters alone.
CrackGrowthRate::ModelList ThroughStream(const GrowthModelData& model)
{
    std::ostringstream out;
    CrackGrowthRate::WriteList(Section(model), out, "");
    std::istringstream in(out.str());
    FileIterator lines(in);
    return CrackGrowthRate::ReadList(lines);
}

CrackGrowthRate::ModelList ThroughLines(const GrowthModelData& model)
{
    return CrackGrowthRate::ReadListFromLines(CrackGrowthRate::WriteListLines(Section(model)));
}

// Lists equal to the relative tolerance (0: exactly); NaN equals NaN.
bool Close(double a, double b, double tolerance)
{
    // NaN never equals itself, so without this branch two NaN values would count as different. A
    // NaN on one side only is a mismatch.
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    // The equality test comes first because the difference of two equal infinities is NaN and
    // would fail the second test. The tolerance is scaled by b, the written value, so a written
    // zero is matched by zero alone.
    return a == b || std::fabs(a - b) <= tolerance * std::fabs(b);
}

bool SameList(const List<double>& a, const List<double>& b, double tolerance)
{
    // Equal counts are settled first, since the loop indexes both lists by the length of a.
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i) {
        if (!Close(a[i], b[i], tolerance))
            return false;
    }
    return true;
}

bool SameList(const List<UPair<double>>& a, const List<UPair<double>>& b, double tolerance)
{
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i) {
        if (!Close(a[i].first, b[i].first, tolerance) || !Close(a[i].second, b[i].second, tolerance))
            return false;
    }
    return true;
}

// The stream form keeps every digit; the lines form 15 significant digits.
void ExpectSameSets(const GrowthModelData& read, const GrowthModelData& written, double tolerance = 0.0)
{
    // An ASSERT returns from this helper only, so the calling test carries on with its next row or
    // form. It is fatal here because the loop indexes both lists by the count of the one read.
    ASSERT_EQ(read.temperatureSets.Count(), written.temperatureSets.Count());
    for (int i = 0; i < read.temperatureSets.Count(); ++i) {
        const auto& a = read.temperatureSets[i];
        const auto& b = written.temperatureSets[i];
        EXPECT_TRUE(Close(a.temperature, b.temperature, tolerance));
        EXPECT_EQ(a.ratioDataKind, b.ratioDataKind);
        EXPECT_TRUE(SameList(a.ratioParams, b.ratioParams, tolerance));
        ASSERT_EQ(a.rSets.Count(), b.rSets.Count());
        for (int j = 0; j < a.rSets.Count(); ++j) {
            SCOPED_TRACE(testing::Message() << "set " << i << ", " << j);
            EXPECT_TRUE(Close(a.rSets[j].R, b.rSets[j].R, tolerance));
            EXPECT_EQ(a.rSets[j].kind, b.rSets[j].kind);
            // Derived values follow the stored ones; with 15 digits only the stored are compared.
            const List<double>& readParams = a.rSets[j].params;
            const List<double>& writtenParams = b.rSets[j].params;
            if (tolerance == 0.0) {
                EXPECT_TRUE(SameList(readParams, writtenParams, 0.0));
            } else {
                ASSERT_EQ(readParams.Count(), writtenParams.Count());
                // The bound is the number of named parameters, not the length of the list. For
                // code 0 that compares the four named values and passes over the two derived ones
                // behind them.
                for (int k = 0; k < read.parameterNames.Count(); ++k)
                    EXPECT_TRUE(Close(readParams[k], writtenParams[k], tolerance)) << k;
            }
            EXPECT_TRUE(SameList(a.rSets[j].table, b.rSets[j].table, tolerance));
        }
    }
}

// A model of the codes with two temperature sets (one for NoTemp classes), each
// holding two stress-ratio sets for the stress-ratio classes; values that need
// all seventeen digits.
std::unique_ptr<GrowthModelData> FilledModel(int rateType, int equation, int ratio, int temperature)
{
    // The fifth argument is the ratio cap. It is set for tabulated ratios and clear otherwise, so
    // the round trip sees the flag in both states.
    auto model = MakeGrowthModelData(rateType, equation, ratio, temperature, ratio == 3 ? 1 : 0, 0);
    model->title = "filled";
    model->units.SetKind(Units::KIND_MPA_M);
    // The equation carries units of its own, so they are given the same value here, before
    // CompleteParams is called on it further down.
    model->equation->units = model->units;
    const int temperatures = temperature == 0 ? 1 : 2;
    const int ratios = ratio == 3 ? 2 : 1;
    const bool table = equation == 9;
    for (int t = 0; t < temperatures; ++t) {
        GrowthModelData::PerTempParams set;
        // Two sets lie at 20 and 300; a model without temperatures gets one set at 0.
        set.temperature = temperature == 0 ? 0.0 : 20.0 + 280.0 * t;
        // Kind 0 means no ratio data, 1 a list of ratio parameters, 2 one set per stress ratio.
        // Ratio codes 1 and 2 both give kind 1.
        set.ratioDataKind = ratio == 0 ? 0 : ratio == 3 ? 2 : 1;
        for (int k = 0; k < model->ratioParameterNames.Count(); ++k)
            set.ratioParams.Append(0.5 + k / 3.0);
        for (int r = 0; r < ratios; ++r) {
            GrowthModelData::PerRParams rSet;
            rSet.R = ratio == 3 ? 0.1 + 0.4 * r : 0.0;
            rSet.kind = table ? 2 : 1;
            // Dividing by 3 gives values with no short decimal form, which shows up lost digits.
            // The second value changes with t and the fourth with r (60, then 59), so sets read
            // back in the wrong order would not match.
            const List<double> paris = {1e-10 / 3.0, 3.1 + t, 2.0 / 3.0, 60.0 - r};
            for (int k = 0; k < model->parameterNames.Count(); ++k)
                rSet.params.Append(k < 4 ? paris[k] : 1.0 + k / 7.0);
            if (table) {
                // Replaces what the loop above appended: a table keeps a single value, 60 for the
                // first temperature and about 60.33 for the second. The twelve pairs then run from
                // 3.0 to 15.1.
                rSet.params = {60.0 + t / 3.0};
                for (int p = 0; p < 12; ++p)
                    rSet.table.Append(UPair<double>{3.0 + p * 1.1, 1e-9 * (p + 1) / 3.0});
            } else {
                // Appends the derived values just as a reader does. Without this the exact
                // comparison in ExpectSameSets, which covers the whole list, would fail on the
                // count.
                model->equation->CompleteParams(set.temperature, rSet.R, rSet.params);
            }
            set.rSets.Append(rSet);
        }
        model->temperatureSets.Append(set);
    }
    return model;
}

} // namespace

TEST(GrowthBlock, WorkedBlockInBothForms)
{
    auto model = WorkedModel();
    EXPECT_EQ(StreamBlock(*model), kWorkedBlock);
    List<String> lines;
    model->WriteBlockLines(lines);
    // The lines form has no indent and writes the units as one bar-separated word, where the
    // stream form labels each unit. The other lines hold the same text in both.
    const char* const expected[] = {"CYCLES_RATE_TYPE: PARIS", "CYCLES_RATIO_TYPE: WALKER",
                                    "CYCLES_TEMP_INTERP: TEMP_NONE", "CYCLES_TITLE: Example alloy",
                                    "CYCLES_DESCRIPTION: 1", "Room temperature data",
                                    "CYCLES_PROP_UNITS: MM|MPA|C|SEC|PASSES", "C: 1e-10 n: 3 DKth: 2 Kc: 60 ",
                                    "m_pos: 0.5 m_neg: 0 "};
    ASSERT_EQ(lines.Count(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_STREQ(lines[i], expected[i]);

    InstallModels install;
    const auto byStream = ThroughStream(*model);
    const auto byLines = ThroughLines(*model);
    for (const auto* list : {&byStream, &byLines}) {
        const GrowthModelData& read = OnlyPart(*list);
        // Through a reference typeid gives the dynamic type, so this checks that the reader chose
        // the class from the keywords in the text.
        EXPECT_EQ(typeid(read), typeid(GrowthParamParamNoTemp));
        EXPECT_STREQ(read.title, "Example alloy");
        EXPECT_EQ(read.units, model->units);
        EXPECT_EQ(read.equation->units, model->units);
        ASSERT_EQ(read.temperatureSets.Count(), 1);
        // The reader derives the completed values anew.
        EXPECT_EQ(read.temperatureSets[0].rSets[0].params.Count(), 6);
        // Writing the read model again must give the same text, although it now holds six values:
        // the two derived ones are not printed.
        EXPECT_EQ(StreamBlock(read), kWorkedBlock);
    }
}

TEST(GrowthBlock, EveryClassReadsBackInBothForms)
{
    InstallModels install;
    struct Row { int rateType; int equation; int ratio; int temperature; };
    // The first twelve rows each lead to a different class, covering every pairing of parameters
    // or table, kind of ratio data, and with or without temperatures. User models are not among
    // them. The time rows all use ratio code 0.
    const Row rows[] = {
        {0, 0, 0, 0}, {0, 0, 0, 1}, {0, 1, 1, 0}, {0, 4, 2, 2}, {0, 6, 3, 0}, {0, 5, 3, 3},
        {0, 9, 0, 0}, {1, 9, 0, 1}, {0, 9, 1, 0}, {0, 9, 2, 1}, {0, 9, 3, 0}, {0, 9, 3, 1},
        {1, 7, 0, 0}, {1, 12, 0, 1}, {0, 10, 0, 0}, {1, 8, 0, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.rateType << " " << row.equation << " " << row.ratio << " "
                                        << row.temperature);
        auto model = FilledModel(row.rateType, row.equation, row.ratio, row.temperature);
        const auto stream = ThroughStream(*model);
        const auto lines = ThroughLines(*model);
        for (const auto* list : {&stream, &lines}) {
            const GrowthModelData& read = OnlyPart(*list);
            EXPECT_EQ(typeid(read), typeid(*model));
            EXPECT_EQ(read.ratioCapped, model->ratioCapped);
            EXPECT_EQ(read.rateType, model->rateType);
            // Rounding to 15 significant digits can move a value by up to 5e-15 of its size, so
            // 1e-14 leaves room for that and little else. The stream form must match exactly.
            ExpectSameSets(read, *model, list == &stream ? 0.0 : 1e-14);
        }
    }
}

TEST(GrowthBlock, TabulatedYieldStress)
{
    InstallModels install;
    auto model = MakeGrowthModelData(1, 8, 0, 0, 0, 0);
    GrowthModelData::PerTempParams set;
    GrowthModelData::PerRParams rSet;
    rSet.kind = 1;
    // The seventh value is the yield stress. With a table and no temperature sets, the text shows
    // T in its place, drops the bar from the name, and lists the three pairs under a NUM count.
    rSet.params = {1e-8, 0.5, 2, 5000, 1, 60, -1};
    rSet.table = {{0, 400}, {0.5, 380.25}, {1, 350}};
    set.rSets.Append(rSet);
    model->temperatureSets.Append(set);
    std::ostringstream out;
    model->WriteBody(out, "");
    EXPECT_EQ(out.str(), "A: 1e-08 m: 0.5 n: 2 Q: 5000 Kth: 1 Kc: 60 YS: T \nNUM: 3\n0 400\n0.5 380.25\n1 350\n");
    const auto streamList = ThroughStream(*model);
    const auto linesList = ThroughLines(*model);
    for (const auto* list : {&streamList, &linesList}) {
        const GrowthModelData& read = OnlyPart(*list);
        // Both forms are compared exactly here, which works because these values need few digits.
        ExpectSameSets(read, *model);
        EXPECT_EQ(read.YieldStressProfile().Count(), 3);
    }
    // With temperature sets the name keeps its bar and the value is plain.
    auto byTemperature = MakeGrowthModelData(1, 8, 0, 1, 0, 0);
    // The set still carries its three pairs, but the body is only three lines long and ends with
    // the parameter line, so the pairs are not written in this case.
    set.temperature = 300;
    byTemperature->temperatureSets.Append(set);
    List<String> lines;
    byTemperature->WriteBodyLines(lines);
    ASSERT_EQ(lines.Count(), 3);
    EXPECT_STREQ(lines[2], "A: 1e-08 m: 0.5 n: 2 Q: 5000 Kth: 1 Kc: 60 |YS: -1 ");
}

TEST(GrowthBlock, PairLinesAndCounts)
{
    auto model = FilledModel(0, 9, 0, 0);
    std::ostringstream out;
    model->WriteBody(out, "  ");
    std::istringstream in(out.str());
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "  TABLE: Kc: 60 num: 12");
    int pairLines = 0;
    while (std::getline(in, line))
        ++pairLines;
    EXPECT_EQ(pairLines, 3);
    List<String> lines;
    model->WriteBodyLines(lines);
    ASSERT_EQ(lines.Count(), 4);
    // Ten words are five pairs. The twelve pairs are split 5, 5 and 2 after the header line, so
    // the last line has four words.
    EXPECT_EQ(lines[1].SplitWhitespace().Count(), 10);
    EXPECT_EQ(lines[3].SplitWhitespace().Count(), 4);

    // Pairs spread over any lines read the same; a last line may hold more than the count.
    InstallModels install;
    // The header announces 3 pairs. The first line gives one, so the reader goes on, and the
    // second line gives three more, all of which are kept: 1 + 3 = 4. The TIME_RATE_TYPE line must
    // still be found after them.
    const std::string body = "CRACK_GROWTH_RATE\n(\nVERSION: 2\nNUM_MODELS: 1\nCYCLES_RATE_TYPE: TABLE\n"
                             "CYCLES_RATIO_TYPE: NONE\nCYCLES_TEMP_INTERP: TEMP_NONE\nCYCLES_TITLE:\n"
                             "CYCLES_DESCRIPTION: 0\nCYCLES_PROP_UNITS: LEN: MM\nTABLE: Kc: 60 num: 3\n"
                             "3 1e-9\n5 4e-9 10 3e-8 20 1e-7\nTIME_RATE_TYPE: NONE\n)\n";
    std::istringstream text(body);
    FileIterator iterator(text);
    const auto list = CrackGrowthRate::ReadList(iterator);
    EXPECT_EQ(OnlyPart(list).temperatureSets[0].rSets[0].table.Count(), 4);

    // NUM_TEMPS 0: no set and nothing more.
    auto empty = MakeGrowthModelData(0, 0, 0, 1, 0, 0);
    List<String> emptyLines;
    empty->WriteBlockLines(emptyLines);
    // Index -1 is the last line, so this also shows that nothing follows the zero count.
    EXPECT_STREQ(emptyLines[-1], "NUM_TEMPS: 0");
    const auto emptyByLines = ThroughLines(*empty);
    const auto emptyByStream = ThroughStream(*empty);
    EXPECT_EQ(OnlyPart(emptyByLines).temperatureSets.Count(), 0);
    EXPECT_EQ(OnlyPart(emptyByStream).temperatureSets.Count(), 0);
}

TEST(GrowthBlock, DescriptionLines)
{
    InstallModels install;
    auto model = WorkedModel();
    // The stream form turns both the empty line and the blank one into "...", but keeps leading
    // blanks before text. The lines form leaves an empty line empty.
    model->description = {"first", "", "   ", "  indented"};
    const auto streamList = ThroughStream(*model);
    const GrowthModelData& stream = OnlyPart(streamList);
    ASSERT_EQ(stream.description.Count(), 4);
    EXPECT_STREQ(stream.description[1], "...");
    EXPECT_STREQ(stream.description[2], "...");
    EXPECT_STREQ(stream.description[3], "  indented");
    const auto linesList = ThroughLines(*model);
    const GrowthModelData& lines = OnlyPart(linesList);
    ASSERT_EQ(lines.description.Count(), 4);
    EXPECT_STREQ(lines.description[1], "");

    // One description line of the lines form is split at ";".
    model->description = {"one; two;; three"};
    const auto splitList = ThroughLines(*model);
    const GrowthModelData& split = OnlyPart(splitList);
    // The empty piece between the two semicolons is dropped, giving 3 entries and not 4, and the
    // blank after each semicolon is trimmed.
    ASSERT_EQ(split.description.Count(), 3);
    EXPECT_STREQ(split.description[1], "two");
    model->title = "  spaced   title ";
    const auto titled = ThroughStream(*model);
    EXPECT_STREQ(OnlyPart(titled).title, "spaced title");
}

TEST(GrowthBlock, FormatErrors)
{
    InstallModels install;
    auto model = WorkedModel();
    List<String> lines = CrackGrowthRate::WriteListLines(Section(*model));
    struct Row { const char* name; int line; const char* text; };
    const Row rows[] = {
        {"title keyword", 5, "CYCLES_TITEL: x"},
        {"description count missing", 6, "CYCLES_DESCRIPTION:"},
        {"parameter line too short", 9, "C: 1e-10 n: 3"},
        {"ratio line too short", 10, "m_pos: 0.5"},
        {"time word in the cycles slot", 2, "CYCLES_RATE_TYPE: POWER_LAW"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from a fresh copy, so a row tests its own broken line and no earlier
        // one.
        List<String> broken = lines;
        broken[row.line] = row.text;
        try {
            CrackGrowthRate::ReadListFromLines(broken);
            // Reached only when the broken text was accepted. Either of the two format errors
            // passes; an exception of another type escapes the loop and fails the test.
            ADD_FAILURE() << "read";
        } catch (const GrowthModelData::FormatError&) {
        } catch (const CrackGrowthRate::FormatError&) {
        }
    }
    List<String> cut = lines;
    cut.RemoveLast();
    cut.RemoveLast();
    EXPECT_THROW(CrackGrowthRate::ReadListFromLines(cut), GrowthModelData::FormatError);

    // Without the start-up call there is no catalogue to read from: the
    // error names the missing call rather than blaming the file.
    GrowthModelData::InstallFactory(nullptr);
    EXPECT_THROW(ThroughLines(*model), LookupError);
    // The factory is shared by the whole process, so it goes back in before the next test runs.
    InstallGrowthModels();
}
