/*
 * Checks the table that turns load steps and their sub-steps into consecutive result set indices,
 * along with its labels, flags and external traction entries. Maps are built through the editing
 * calls or read from text, then queried or written out again and compared. Two text forms are
 * covered, a bracketed section read through a line iterator and a plain list of lines, and they
 * differ in how they treat spaces and report errors. Steps count from 1 and result sets from 0, so
 * many expected values look shifted by one.
 */
#include "records/LoadStepMap.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using ZTools::FileIterator;
using ZTools::List;
using ZTools::String;
using ZTools::UPair;
using namespace ZTools;

namespace {

// The map of three load steps with ranges (-1, -1), (1, 3) and (2, 1).
LoadStepMap ThreeStepMap()
{
    LoadStepMap map;
    // EnsureSteps fills up with steps that have the range (-1, -1), meaning no sub-steps.
    // AddSubStep creates step 2 itself, as the map has just one step at that point.
    map.EnsureSteps(1);
    map.AddSubStep(2, 1);
    map.AddSubStep(2, 3);
    map.EnsureSteps(3);
    return map;
}

std::string Written(const LoadStepMap& map, const char* prefix = "")
{
    std::ostringstream out;
    map.Write(out, prefix);
    return out.str();
}

// Reads a map from text; the iterator starts on a line before the section.
LoadStepMap ReadLoadStepMapText(const std::string& text)
{
    // Read advances before it looks for the section name, so a line is put in front for the
    // iterator to stand on. Line numbers in errors are one higher than in the text for that
    // reason.
    std::istringstream in("before\n" + text);
    FileIterator lines(in);
    lines.Next();
    LoadStepMap map;
    map.Read(lines);
    return map;
}

} // namespace

TEST(LoadStepMap, RebuildAndLookups)
{
    LoadStepMap map = ThreeStepMap();
    // Load step 3 gets the range (2, 1) by hand: no result set.
    std::string text = Written(map);
    // Step 1 has the same three values, but there a space follows the 8. The line break in the
    // search text picks the last step.
    text.replace(text.find("-1 -1 8\n"), 8, "2 1 8\n");
    map = ReadLoadStepMapText(text);
    // A step without sub-steps counts as one result set and a reversed range as none: 1 + 3 + 0 =
    // 4.
    EXPECT_EQ(map.NumResultSets(), 4);
    const List<UPair<int>> sets = map.ResultSets();
    // The pairs are load step and sub-step, with 0 standing in for a step that has no sub-steps.
    const UPair<int> expected[] = {{1, 0}, {2, 1}, {2, 2}, {2, 3}};
    ASSERT_EQ(sets.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sets[i], expected[i]);
        EXPECT_EQ(map.ResultIndex(expected[i].first, expected[i].second), i);
    }
    // A step without any result set answers 0 here, not -1, so the index alone doesn't prove that
    // the step has results.
    EXPECT_EQ(map.StepResultIndex(3), 0);
    EXPECT_EQ(map.StepResultIndex(2), 3);
    // A sub-step past the end, or -1, falls back to the last result set of the step. A step
    // without sub-steps gives its one set whatever sub-step is asked for.
    EXPECT_EQ(map.ResultIndex(2, 7), 3);
    EXPECT_EQ(map.ResultIndex(1, 5), 0);
    EXPECT_EQ(map.ResultIndex(2, -1), 3);
    EXPECT_EQ(map.ResultIndexRange(2), (UPair<int>{1, 3}));
    EXPECT_EQ(map.ResultIndexRange(1), (UPair<int>{0, 0}));
    EXPECT_EQ(map.ResultSetStep(2), (LoadStepMap::StepDesc{2, 2}));
    // Valid indices run from 0 to 3, so 4 is the first one without a step.
    EXPECT_EQ(map.ResultSetStep(4), (LoadStepMap::StepDesc{-1, -1}));
    EXPECT_EQ(map.NumSubSteps(2), 3);
    EXPECT_EQ(map.NumSubSteps(1), 1);
    EXPECT_EQ(map.SubStepRange(9), (UPair<int>{0, 0}));
    EXPECT_TRUE(map.HasSubSteps(2));
    EXPECT_FALSE(map.HasSubSteps(1));
}

TEST(LoadStepMap, StepBeyondTheMapWarnsAndAnswersForStepOne)
{
    LogCapture log;
    LoadStepMap map;
    map.AddSubStep(1, 1);
    map.AddSubStep(1, 2);
    map.EnsureSteps(3);
    EXPECT_EQ(map.StepResultIndex(5), map.StepResultIndex(1));
    // The sub-step is not carried over to step 1: the answer is the last set of that step, index
    // 1, and not index 0 of its sub-step 1.
    EXPECT_EQ(map.ResultIndex(5, 1), map.StepResultIndex(1));
    ASSERT_GE(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0], "Load step ID 5 exceeds number of load steps 3");

    LoadStepMap empty;
    EXPECT_EQ(empty.StepResultIndex(2), 0);
    EXPECT_EQ(log.messages.back(), "Load step ID 2 exceeds number of load steps 0");
}

// Steps count from 1: a step of 0 or below (a modal step attribute of 0, say)
// has no result set, for the step and for any of its sub-steps.
TEST(LoadStepMap, StepBelowOneHasNoResultSet)
{
    LoadStepMap map = ThreeStepMap();
    for (int step : {0, -1, -7}) {
        SCOPED_TRACE(step);
        // Unlike a step above the map, which answers for step 1, a step below 1 gives -1. Callers
        // must test for it before they use the result as an index.
        EXPECT_EQ(map.StepResultIndex(step), -1);
        EXPECT_EQ(map.ResultIndex(step, -1), -1);
        EXPECT_EQ(map.ResultIndex(step, 2), -1);
    }
}

TEST(LoadStepMap, EmptyMapSection)
{
    // An empty map still writes its version and a zero count, but leaves out the label and
    // traction blocks. The prefix goes in front of each line.
    EXPECT_EQ(Written(LoadStepMap(), "  "), "  LOAD_STEP_MAP\n"
                                           "  (\n"
                                           "      VERSION: 1\n"
                                           "      SUB_RANGE: 0\n"
                                           "  )\n");
    LoadStepMap map = ReadLoadStepMapText(Written(LoadStepMap()));
    EXPECT_EQ(map.NumLoadSteps(), 0);
    EXPECT_EQ(map.NumResultSets(), 0);
}

TEST(LoadStepMap, SectionRoundTrip)
{
    LoadStepMap map = ThreeStepMap();
    map.SetLabel(1, "Take off");
    map.SetLabel(2, "");   // an empty label is not written
    map.SetExternalCft(3, 2, "mesh dir/model.cdb", "", 4, 5, true, 7);
    const std::string text = Written(map);
    // The last flag value is 27: the 8 the step started with plus 19 from the external traction
    // call. Paths that hold a space or are empty are quoted, since a bare empty path would leave
    // the entry one field short.
    EXPECT_EQ(text, "LOAD_STEP_MAP\n"
                    "(\n"
                    "    VERSION: 1\n"
                    "    SUB_RANGE: 3\n"
                    "         -1 -1 8 1 3 8 -1 -1 27\n"
                    "    LABELS: 1\n"
                    "        1 Take off\n"
                    "    EXT_CFT: 1\n"
                    "        3 2 \"mesh dir/model.cdb\" \"\" 4 5 1 7\n"
                    ")\n");
    LoadStepMap back = ReadLoadStepMapText(text);
    EXPECT_EQ(Written(back), text);
    const List<LoadStepCFTInfo> steps = back.CftSteps();
    ASSERT_EQ(steps.Count(), 1);
    EXPECT_EQ(steps[0].loadStep, 3);
    EXPECT_STREQ(steps[0].meshFile, "mesh dir/model.cdb");
    EXPECT_STREQ(steps[0].stressFile, "");
    EXPECT_TRUE(steps[0].modal);
    EXPECT_EQ(steps[0].secondSubStep, 7);
    // An entry read from text keeps -1 as its own load step. CftSteps fills in the number from the
    // step it is stored under, so take the number from there.
    EXPECT_EQ(back.ExternalTractions().Get(3).loadStep, -1);
}

TEST(LoadStepMap, LegacyMaxSubAndShortEntries)
{
    // MAX_SUB holds two values per step, the highest sub-step and the flags, and the range then
    // starts at 0: "4 0" becomes (0, 4) with flags 0. Traction entries of six fields leave modal
    // off and the second sub-step at -1. The two blocks may come in either order.
    LoadStepMap map = ReadLoadStepMapText("LOAD_STEP_MAP\n(\nVERSION: 1\nMAX_SUB: 2\n4 0 2 8\n"
                               "EXT_CFT: 1\n2 8 m.op2 s.op2 1 0\nLABELS: 1\n2 a   b\n)\n");
    ASSERT_EQ(map.NumLoadSteps(), 2);
    EXPECT_EQ(map.SubStepRange(1), (UPair<int>{0, 4}));
    EXPECT_EQ(map.SubStepRange(2), (UPair<int>{0, 2}));
    EXPECT_EQ(map.Flags(1), 0);
    EXPECT_EQ(map.Flags(2), 8);
    EXPECT_FALSE(map.ExternalTractions().Get(2).modal);
    EXPECT_EQ(map.ExternalTractions().Get(2).secondSubStep, -1);
    // The section form splits a label into words, so runs of spaces shrink to one. The line-list
    // form below keeps them.
    EXPECT_STREQ(map.Label(2), "a b");
}

TEST(LoadStepMap, ReadErrors)
{
    struct Case {
        const char* what;
        const char* text;
        int error;   // 0 format, 1 version, 2 too few values
    };
    // A traction entry may have six or eight fields, but not seven. The huge count would need
    // 6,000,000,000 values, more than a 32-bit int can hold, and must end as a format error like a
    // small count that isn't met.
    const Case cases[] = {
        {"wrong name", "OTHER\n(\nVERSION: 1\nSUB_RANGE: 0\n)\n", 0},
        {"newer version", "LOAD_STEP_MAP\n(\nVERSION: 2\nSUB_RANGE: 0\n)\n", 1},
        {"no sub range", "LOAD_STEP_MAP\n(\nVERSION: 1\nRANGE: 0\n)\n", 0},
        {"short values", "LOAD_STEP_MAP\n(\nVERSION: 1\nSUB_RANGE: 2\n1 2 0 1\n)\n", 0},
        {"unknown block", "LOAD_STEP_MAP\n(\nVERSION: 1\nSUB_RANGE: 0\nOTHER: 1\n)\n", 0},
        {"missing close", "LOAD_STEP_MAP\n(\nVERSION: 1\nSUB_RANGE: 0\n", 0},
        {"missing label", "LOAD_STEP_MAP\n(\nVERSION: 1\nSUB_RANGE: 0\nLABELS: 2\n1 a\n)\n", 0},
        {"bare label", "LOAD_STEP_MAP\n(\nVERSION: 1\nSUB_RANGE: 0\nLABELS: 1\n1\n)\n", 0},
        {"seven fields", "LOAD_STEP_MAP\n(\nVERSION: 1\nSUB_RANGE: 0\nEXT_CFT: 1\n1 2 m s 1 0 1\n)\n", 2},
        {"huge count", "LOAD_STEP_MAP\n(\nVERSION: 1\nSUB_RANGE: 2000000000\n1 2 3\n)\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stays at -1 when nothing is thrown, which matches none of the expected codes.
        int caught = -1;
        try {
            ReadLoadStepMapText(c.text);
        } catch (const LoadStepMap::FormatError&) {
            caught = 0;
        } catch (const LoadStepMap::VersionError&) {
            caught = 1;
        } catch (const FileIterator::NumValuesExc& error) {
            caught = 2;
            EXPECT_NE(std::string(error.what()).find("line 7: "), std::string::npos) << error.what();
        }
        EXPECT_EQ(caught, c.error);
    }
}

TEST(LoadStepMap, LineListForm)
{
    LoadStepMap map = ThreeStepMap();
    map.SetLabel(2, "  two  words");
    map.AddCftLoadStep(4, "a b.odb", "c.odb", 1, 2, false, -1);
    const List<String> lines = map.WriteLines();
    // This form has no section name or brackets and gives each step range its own line. One space
    // follows the step number in a label line; the others belong to the label and must survive the
    // way back.
    const char* const expected[] = {"VERSION: 1",    "SUB_RANGE: 4",        "-1 -1 8",
                                    "1 3 8",         "-1 -1 8",             "-1 -1 3",
                                    "LABELS: 1",     "2   two  words",      "EXT_CFT: 1",
                                    "4 4 \"a b.odb\" c.odb 1 2 0 -1"};
    ASSERT_EQ(lines.Count(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_STREQ(lines[i], expected[i]);
    LoadStepMap back;
    back.ReadLines(lines);
    EXPECT_EQ(back.WriteLines().Count(), 10);
    EXPECT_STREQ(back.Label(2), "  two  words");
    EXPECT_STREQ(back.ExternalTractions().Get(4).meshFile, "a b.odb");

    // The line-list form reads an empty label and a legacy range; 7 fields fail.
    LoadStepMap legacy;
    // "1 " has an empty label after the separator and is accepted, whereas the section form
    // refuses a bare "1".
    legacy.ReadLines({"VERSION: 1", "MAX_SUB: 1", "3 0", "LABELS: 1", "1 "});
    EXPECT_EQ(legacy.SubStepRange(1), (UPair<int>{0, 3}));
    EXPECT_TRUE(legacy.Labels().Contains(1));
    // The same seven fields raise FormatError here, not the iterator's NumValuesExc, because no
    // iterator is involved.
    EXPECT_THROW(legacy.ReadLines({"VERSION: 1", "SUB_RANGE: 0", "EXT_CFT: 1", "1 2 m s 1 0 1"}),
                 LoadStepMap::FormatError);
    EXPECT_THROW(legacy.ReadLines({"VERSION: 1", "SUB_RANGE: 2", "1 1 0"}), LoadStepMap::FormatError);
}

TEST(LoadStepMap, TractionSteps)
{
    LoadStepMap map;
    map.EnsureSteps(2);
    EXPECT_EQ(map.AddTractionLoadStep(), 3);
    map.SetPending(3);
    EXPECT_TRUE(map.IsPending(3));
    EXPECT_EQ(map.AddCftLoadStep(1, "m.zdb", "s.dtp", 1, 0, true, -1), 3);   // takes the pending step over
    // Compared as a whole and not flag by flag, so nothing else may stay set on the step that was
    // taken over.
    EXPECT_EQ(map.Flags(3), LoadStepMap::CFT_STEP | LoadStepMap::EXTERNAL_CFT | LoadStepMap::MODAL);
    // The number 4 shows that the call before reused step 3 and appended nothing.
    EXPECT_EQ(map.AddTractionLoadStep(), 4);
    EXPECT_TRUE(map.HasCft(4));
    EXPECT_FALSE(map.HasCft(1));
    map.SetPending(9);   // outside the map: nothing
    map.FlagCftStep(1);
    EXPECT_TRUE(map.HasCft(1));
    // Steps 1 and 4 answer HasCft too, but without an external entry they are not listed.
    EXPECT_EQ(map.CftSteps().Count(), 1);
}

TEST(LoadStepMap, RemoveStepRenumbersLaterSteps)
{
    LoadStepMap map;
    map.EnsureSteps(2);
    map.AddCftLoadStep(2, "m", "s", 1, 0, false, -1);   // step 3
    map.SetLabel(1, "one");
    map.SetLabel(2, "two");
    map.SetLabel(3, "three");
    // Labels, flags and traction entries are all kept by step number, so they have to move down
    // together: what belonged to step 3 must be found under 2, with nothing left under 3.
    map.RemoveStep(2);
    EXPECT_EQ(map.NumLoadSteps(), 2);
    EXPECT_STREQ(map.Label(1), "one");
    EXPECT_STREQ(map.Label(2), "three");
    EXPECT_FALSE(map.Labels().Contains(3));
    EXPECT_TRUE(map.HasCft(2));
    const List<LoadStepCFTInfo> steps = map.CftSteps();
    ASSERT_EQ(steps.Count(), 1);
    EXPECT_EQ(steps[0].loadStep, 2);
    // The number stored inside the entry has to follow the new key as well, from 3 to 2.
    EXPECT_EQ(map.ExternalTractions().Get(2).loadStep, 2);
    EXPECT_EQ(map.NumResultSets(), 2);
}

TEST(LoadStepMap, CopyKeepsEverything)
{
    LoadStepMap map = ThreeStepMap();
    // One set each for steps 1 and 3, and three for step 2.
    EXPECT_EQ(map.NumResultSets(), 5);
    map.SetLabel(1, "x");
    LoadStepMap copy = map;
    // The copy is ready for lookups at once, and the label set after the count has not made the
    // result sets stale.
    EXPECT_FALSE(copy.IsStale());
    EXPECT_EQ(copy.NumResultSets(), 5);
    EXPECT_EQ(Written(copy), Written(map));
}
