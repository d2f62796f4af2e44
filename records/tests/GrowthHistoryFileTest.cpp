/*
 * Reads and writes a crack growth history, which is a body of steps optionally followed by a
 * parameter section, and swaps steps and fronts within it. The tests build their input from one
 * short body, read it through a line iterator over a string, and then inspect the data or write it
 * out again. Comparing written text lets a single check cover a whole history.
 */
#include "records/GrowthHistoryFile.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace ZTools;

namespace {

// Two crack steps, named so that their order shows; the first point of the
// last step carries Ks.
const char* const kBody = "StepData: 2\n"
                          "Name: A\n"
                          "FrtData: 1\n"
                          "FrtPts: 2\n"
                          "Ks: 1 2 3\n"
                          "ENDFP\n"
                          "ENDFP\n"
                          "ENDCF\n"
                          "ENDCS\n"
                          "Name: B\n"
                          "FrtData: 1\n"
                          "FrtPts: 1\n"
                          "Ks: 4 5 6\n"
                          "ENDFP\n"
                          "ENDCF\n"
                          "ENDCS\n"
                          "LoadCaseMaps: 0\n"
                          "ENDFCGD\n";

// The file name only labels the iterator; nothing is opened. Reader errors pass through to the
// caller.
GrowthHistory ReadText(const std::string& text)
{
    std::istringstream in(text);
    FileIterator lines(in, "history.fcg");
    return ReadGrowthHistory(lines);
}

// A null params pointer writes the body without a parameter section.
std::string Written(const CrackGrowthData& data, const GrowthParams* params)
{
    std::ostringstream out;
    WriteGrowthHistory(out, data, params);
    return out.str();
}

// Joins the step names in order, so one string comparison checks both the number of steps and
// their sequence.
std::string Names(const CrackGrowthData& data)
{
    std::string names;
    for (const CrackStep& step : data.steps)
        names += std::string(step.name.CStr()) + ";";
    return names;
}

TEST(GrowthHistoryFile, HeadedBodyWithoutParametersReadsStepsAndWritesTheBodyAlone)
{
    // The heading is optional on input and is not written back, so both variants must read alike
    // and save as the bare body.
    for (const std::string head : {"", "CRACK_GROWTH_DATA\n(\n"}) {
        SCOPED_TRACE(head);
        GrowthHistory history = ReadText(head + kBody + "trailing words are ignored\n");
        EXPECT_EQ(Names(history.data), "A;B;");
        EXPECT_EQ(history.data.steps[0].fronts[0].points.Count(), 2);
        EXPECT_TRUE(history.data.HasSifData());
        EXPECT_EQ(history.params, nullptr);

        const std::string saved = Written(history.data, history.params.get());
        EXPECT_EQ(saved.find("CRACK_GROWTH_DATA"), std::string::npos);
        EXPECT_EQ(saved.find("GROWTH_PARAMS"), std::string::npos);
        // The closing line with its newline is eight characters. A shorter text would make the
        // unsigned subtraction below wrap around and substr throw, so the size is asserted first.
        ASSERT_GE(saved.size(), 8u);
        EXPECT_EQ(saved.substr(saved.size() - 8), "ENDFCGD\n");
        EXPECT_EQ(Names(ReadText(saved).data), "A;B;");
    }
}

TEST(GrowthHistoryFile, ParametersAfterTheBodyRoundTrip)
{
    GrowthParams params;
    params.femUnits.Set(Units::StressField, Units::STR_KSI);
    GrowthHistory first = ReadText(kBody);
    const std::string saved = Written(first.data, &params);
    EXPECT_NE(saved.find("ENDFCGD\nGROWTH_PARAMS"), std::string::npos);

    GrowthHistory again = ReadText(saved);
    EXPECT_EQ(Names(again.data), "A;B;");
    ASSERT_NE(again.params, nullptr);
    EXPECT_EQ(again.params->femUnits.Stress(), Units::STR_KSI);
    // Writing what was read must reproduce the text exactly, which catches any field lost in
    // either section.
    EXPECT_EQ(Written(again.data, again.params.get()), saved);
}

TEST(GrowthHistoryFile, MalformedFilesThrowTheReadersErrors)
{
    const std::string body(kBody);
    // Ends the text just before the line that closes step A, so the step is left open.
    const std::string cut = body.substr(0, body.find("ENDCS\nName: B"));
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"empty file", ""},
        {"cut short in a step", cut},
        {"no closing line", body.substr(0, body.find("ENDFCGD"))},
        {"bad parameter section", body + "GROWTH_PARAMS\n(\nVERSION: 99\n)\n"},
        {"parameter section cut short", body + "GROWTH_PARAMS\n(\nVERSION: 4\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Failures in the parameter section must surface as the same exception type as those in
        // the body.
        EXPECT_THROW(ReadText(c.text), HouseFormat::SectionError);
    }
}

TEST(CrackGrowthData, SwapStepsAndFrontsExchangeWholeContents)
{
    CrackGrowthData data = ReadText(kBody).data;
    // Step A has only front 0, so this call adds front 1, which carries a start point but no
    // result points. The two fronts then differ in every respect checked after the swaps.
    data.SetStart(0, 1, Trivex(7, 8, 9));
    data.steps[0].fronts[0].id = 11;

    ASSERT_TRUE(data.SwapSteps(0, 1));
    EXPECT_EQ(Names(data), "B;A;");
    ASSERT_EQ(data.steps[1].fronts.Count(), 2);
    EXPECT_EQ(data.steps[0].fronts[0].points.Count(), 1);

    ASSERT_TRUE(data.SwapFronts(1, 0, 1));
    const CrackFront& moved = data.steps[1].fronts[0];
    EXPECT_TRUE(moved.presence & CrackFront::HAS_START);
    EXPECT_EQ(moved.start.x, 7.0);
    EXPECT_EQ(moved.points.Count(), 0);
    EXPECT_EQ(data.steps[1].fronts[1].id, 11);
    EXPECT_EQ(data.steps[1].fronts[1].points.Count(), 2);

    // Indices that do not exist change nothing.
    const std::string before = Written(data, nullptr);
    // Steps 0 and 1 exist, so 2 is out of range, and -1 is refused rather than taken as the last
    // step. Step 0 is now B, whose single front leaves no front 1 to swap.
    EXPECT_FALSE(data.SwapSteps(0, 2));
    EXPECT_FALSE(data.SwapSteps(-1, 0));
    EXPECT_FALSE(data.SwapFronts(0, 0, 1));
    EXPECT_FALSE(data.SwapFronts(2, 0, 0));
    EXPECT_EQ(Written(data, nullptr), before);
}

} // namespace
