/*
 * Checks how a list of load-step items is parsed, matched to result sets through a step map, and
 * summed into K, temperature or crystal vectors. The helpers build a two-step map and K values
 * that encode their own index, so an expected sum tells which result sets were read. Control runs
 * from item to map lookup to the pairs cached in resolved, and from there to the value lists. The
 * later tests hold that cache to account: it must not outlive the items it was made for.
 */
#include "records/LoadStepList.h"
#include "records/LoadStepMap.h"
#include "records/tests/LogCapture.h"

#include <gtest/gtest.h>

#include <sstream>

using ZTools::FileIterator;
using ZTools::List;
using ZTools::LoadStepList;
using ZTools::LoadStepMap;
using ZTools::PointLoadData;
using ZTools::PointStepData;
using ZTools::String;
using ZTools::Trivex;
using ZTools::Vec4D;

namespace {

using Item = LoadStepList::LoadStepItem;

// Step 1 has sub-steps 1..4 (result sets 0..3), step 2 sub-steps 1..3 (4..6).
LoadStepMap TwoStepMap()
{
    // Two calls per step are enough, because a step's range stretches to take in the new end:
    // sub-steps 2 and 3 of step 1 need no call of their own.
    LoadStepMap map;
    map.AddSubStep(1, 1);
    map.AddSubStep(1, 4);
    map.AddSubStep(2, 1);
    map.AddSubStep(2, 3);
    return map;
}

// K of result set i is (i + 1, 10 (i + 1), 100 (i + 1)).
List<Trivex> NumberedK(int count)
{
    List<Trivex> k;
    // Counting starts at 1 so that result set 0 has a nonzero K and can't be mistaken for a sum
    // that found nothing.
    for (int i = 1; i <= count; ++i)
        k.Append(Trivex(i, 10.0 * i, 100.0 * i));
    return k;
}

// Appends straight to items, so neither parsing nor its temperature resets come into play.
LoadStepList ListOf(std::initializer_list<Item> items)
{
    LoadStepList list;
    for (const Item& item : items)
        list.items.Append(item);
    return list;
}

List<String> Lines(std::initializer_list<const char*> texts)
{
    List<String> lines;
    for (const char* text : texts)
        lines.Append(text);
    return lines;
}

} // namespace

TEST(LoadStepListWords, SubStepAndSolverWords)
{
    struct Case {
        const char* word;
        int code;
        const char* back;
    };
    // The words are case-sensitive. An unknown word is taken as a number, so "final" gives 0 and
    // "7x" gives 7 from its leading digit, and the name written back is then that number.
    const Case subSteps[] = {{"NONE", -1, "NONE"}, {"FINAL", -2, "FINAL"}, {"ALL", -3, "ALL"},
                             {"MAX", -4, "MAX"},   {"final", 0, "0"},      {"7x", 7, "7"}};
    for (const Case& c : subSteps) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(LoadStepList::SubStepCode(c.word), c.code);
        EXPECT_STREQ(LoadStepList::SubStepName(c.code), c.back);
    }
    const Case solvers[] = {{"ANSYS", 2, "ANSYS"},     {"ABAQUS", 4, "ABAQUS"},   {"NASTRAN", 8, "NASTRAN"},
                            {"SIERRA", 16, "SIERRA"},  {"TARMEK", 32, "TARMEK"},  {"UNKNOWN", 0, "UNKNOWN"},
                            {"Abaqus", 0, "UNKNOWN"}};
    for (const Case& c : solvers) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(LoadStepList::SolverCode(c.word), c.code);
        EXPECT_STREQ(LoadStepList::SolverName(c.code), c.back);
    }
}

TEST(LoadStepListLines, ReadLinesForms)
{
    LoadStepList list;
    int index = 0;
    // The index goes in at the header line and comes out at the last line used, not one past it. A
    // header without items therefore leaves it unchanged.
    list.ReadLines(Lines({"NO_LOAD_STEPS:"}), index);
    EXPECT_EQ(list.items.Count(), 0);
    EXPECT_EQ(index, 0);

    index = 1;
    list.ReadLines(Lines({"x", "ONE_STEP: 3 ALL 2.5 1 0 ANSYS m.cdb r.rst 1 -1"}), index);
    ASSERT_EQ(list.items.Count(), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(list.items[0].subStep, LoadStepList::SUB_ALL);
    EXPECT_EQ(list.items[0].scale, 2.5);
    EXPECT_EQ(list.items[0].solver, 2);
    EXPECT_STREQ(list.items[0].resultsFile, "r.rst");

    // Only the last item's temperature adjustment is reset in the lines form.
    LogCapture log;
    index = 0;
    list.ReadLines(Lines({"NUM_STEPS: 2", "1 NONE 1 2 0", "2 FINAL 1 1 3", "tail"}), index);
    ASSERT_EQ(list.items.Count(), 2);
    // The two item lines sit at 1 and 2, so the index stops at 2 and "tail" is left for the
    // caller.
    EXPECT_EQ(index, 2);
    EXPECT_EQ(list.items[0].tempMult, 2.0);
    EXPECT_EQ(list.items[1].tempOffset, 0.0);
    EXPECT_EQ(log.messages.size(), 1u);

    // The same text from a file resets both items.
    std::istringstream text("QUASI_STATIC_LOADS:\nNUM_STEPS: 2\n1 NONE 1 2 0\n2 FINAL 1 1 3\n");
    FileIterator in(text);
    // Read moves on to the next line before it parses, so the iterator has to stand on the header
    // line first.
    in.Next();
    LoadStepList fromFile;
    fromFile.Read(in);
    EXPECT_EQ(fromFile.items[0].tempMult, 1.0);
    // The log still holds the one message from the lines form; the file form adds one for each of
    // its two items, 1 + 2 = 3.
    EXPECT_EQ(log.messages.size(), 3u);
}

TEST(LoadStepListLines, ReadLinesErrorsNameTheLine)
{
    struct Case {
        List<String> lines;
        int line;
    };
    const Case cases[] = {
        {Lines({"STEPS: 1"}), 1},
        {Lines({"NUM_STEPS:"}), 1},
        {Lines({"ONE_STEP: 1 NONE 1 1"}), 1},
        {Lines({"ONE_STEP: 1 NONE 1 1 0 ANSYS m r 1"}), 1},
        {Lines({"NUM_STEPS: 3", "1 NONE 1 1 0", "2 NONE 1 1 0"}), 4},
        {Lines({"NUM_STEPS: 2", "1 NONE 1 1 0", "2  NONE 1 1 0 ANSYS m r"}), 3},
        {Lines({}), 1},
    };
    for (const Case& c : cases) {
        // The last case has no first line to show in the trace, hence the check on the count.
        SCOPED_TRACE(c.lines.Count() > 0 ? c.lines[0].CStr() : "(none)");
        LoadStepList list;
        int index = 0;
        try {
            list.ReadLines(c.lines, index);
            ADD_FAILURE() << "no error";
        } catch (const LoadStepList::FormatError& error) {
            EXPECT_EQ(error.lineNumber, c.line);
        }
    }
}

TEST(LoadStepListSums, AllSubStepsAndMissingSets)
{
    LoadStepMap map = TwoStepMap();
    const List<Trivex> k = NumberedK(7);

    // ALL over step 2 sums result sets 4, 5, 6.
    LoadStepList all = ListOf({Item(2, LoadStepList::SUB_ALL, 2.0, 1.0, 0.0)});
    EXPECT_EQ(all.SumKAt(k, map), Trivex(2.0 * (5 + 6 + 7), 20.0 * 18, 200.0 * 18));
    // One ALL item becomes one cached pair per sub-step, and first is the result set index.
    ASSERT_EQ(all.resolved.Count(), 3);
    EXPECT_EQ(all.resolved[0].first, 4);
    EXPECT_EQ(all.resolved[2].first, 6);

    // A result set past the K list adds nothing; NONE and FINAL take the last sub-step.
    LoadStepList mixed = ListOf({Item(2, LoadStepList::SUB_NONE, 1.0, 1.0, 0.0),
                                 Item(1, LoadStepList::SUB_FINAL, 1.0, 1.0, 0.0), Item(1, 2, -1.0, 1.0, 0.0)});
    // Step 2 NONE leads to result set 6, past the five K values. Step 1 FINAL reads set 3, x = 4,
    // and the last item subtracts set 1, x = 2, which leaves 2.
    EXPECT_EQ(mixed.SumKAt(NumberedK(5), map), Trivex(4 - 2, 40 - 20, 400 - 200));

    // An empty list sums to zero and has no temperature.
    LoadStepList empty;
    EXPECT_EQ(empty.SumKAt(k, map), Trivex());
    EXPECT_EQ(empty.Temperature(List<double>{20, 30}, map), -1000.0);
}

TEST(LoadStepListSums, PointDataInterpolatesAndKeepsSentinel)
{
    LoadStepMap map = TwoStepMap();
    LoadStepMap nextMap = TwoStepMap();
    const List<Trivex> k0 = NumberedK(7);
    List<Trivex> k1 = NumberedK(7);
    for (int i = 0; i < k1.Count(); ++i)
        k1[i] = k1[i] * 3.0;
    PointLoadData point;
    // The point holds pointers to the K lists and maps, so these locals must outlive it, and a
    // later change to k1 is seen without setting the point up again.
    point.kValues = &k0;
    point.stepMap = &map;
    point.interpolate = true;
    point.next.kValues = &k1;
    point.next.stepMap = &nextMap;
    point.crystalA.Append(Vec4D(1, 2, 3, 4));
    point.next.crystalA.Append(Vec4D(3, 2, 1, 0));

    LoadStepList list = ListOf({Item(1, 1, 1.0, 1.0, 0.0)});
    EXPECT_EQ(list.SumK(0.0, point), k0[0]);
    EXPECT_EQ(list.SumK(1.0, point), k1[0]);
    // Halfway between K and 3 K lies 2 K: for x, 1 and 3 give 2.
    EXPECT_EQ(point.K(1, 1, 0.5), k0[0] * 2.0);
    EXPECT_EQ(point.KFinal(2, 1.0), k1[6]);
    EXPECT_EQ(list.SumCrystalA(0.5, point), Vec4D(2, 2, 2, 2));
    EXPECT_EQ(point.CrystalA(1, 1, 1.0), Vec4D(3, 2, 1, 0));

    // One missing component on the next side makes the whole K missing, even at position 0 where
    // that side would have no weight. Blending the marker instead would give a number that looks
    // real.
    k1[0].x = PointStepData::MissingK;
    const Trivex missing(PointStepData::MissingK, PointStepData::MissingK, PointStepData::MissingK);
    EXPECT_EQ(point.K(1, 1, 0.0), missing);
    EXPECT_EQ(list.SumK(0.0, point).y, PointStepData::MissingK);
}

TEST(LoadStepListSums, TemperatureMeanOfSetValues)
{
    LoadStepMap map = TwoStepMap();
    LoadStepList list = ListOf({Item(2, LoadStepList::SUB_ALL, 1.0, 2.0, 5.0)});
    // Result set 5 has no temperature; 6 lies past the list.
    const List<double> temperatures{0, 0, 0, 0, 10, -1000, };
    // Only result set 4 counts, so the mean is that of one value: 10 * 2 + 5 = 25.
    EXPECT_EQ(list.Temperature(temperatures, map), 25.0);
    LoadStepList none = ListOf({Item(2, 2, 1.0, 1.0, 0.0)});
    EXPECT_EQ(none.Temperature(temperatures, map), -1000.0);
}

// Pairs cached for one set of items must not survive a change of the items,
// or the sums would read the new items through the old result sets.
TEST(LoadStepListSums, CopiesAndRereadsResolveAfresh)
{
    LoadStepMap map = TwoStepMap();
    const List<Trivex> k = NumberedK(7);
    LoadStepList list = ListOf({Item(2, LoadStepList::SUB_ALL, 1.0, 1.0, 0.0)});
    list.SumKAt(k, map);
    ASSERT_EQ(list.resolved.Count(), 3);

    LoadStepList copy(list);
    EXPECT_EQ(copy.resolved.Count(), 0);
    copy = list;
    EXPECT_EQ(copy.resolved.Count(), 0);
    // Equality compares the items and not the cache: list still holds three pairs here and copy
    // has none.
    EXPECT_TRUE(copy == list);

    int index = 0;
    list.ReadLines(Lines({"ONE_STEP: 1 1 1 1 0"}), index);
    // The new item is step 1, sub-step 1, which is result set 0; the old pairs pointed at sets 4
    // to 6.
    EXPECT_EQ(list.SumKAt(k, map), k[0]);

    std::istringstream text("QUASI_STATIC_LOADS:\nONE_STEP: 2 1 1 1 0\n");
    FileIterator in(text);
    in.Next();
    list.Read(in);
    EXPECT_EQ(list.SumKAt(k, map), k[4]);
}

// An outside step keeps its negative number until it is numbered: it has no
// result set, so it adds nothing instead of tripping the map.
TEST(LoadStepListSums, OutsideStepAddsNothing)
{
    LoadStepMap map = TwoStepMap();
    LoadStepList list = ListOf({Item(-1, LoadStepList::SUB_NONE, 1.0, 1.0, 0.0), Item(1, 1, 1.0, 1.0, 0.0)});
    EXPECT_EQ(list.SumKAt(NumberedK(7), map), Trivex(1, 10, 100));
    PointLoadData point;
    point.stepMap = &map;
    // Only the map is set on this point, and a step below 1 still has to answer with a zero K.
    EXPECT_EQ(point.K(-1, -1, 0.0), Trivex());
}
