/*
 * Builds step histories through Record, writes them as a text section and reads that section back,
 * checking the result field by field because the round trip is not lossless. Malformed sections
 * then show which exception belongs to the item, to the summary and to the line iterator. Time
 * stamps come from the clock, so the tests overwrite them wherever exact text is compared.
 */
#include "records/HistorySummary.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using ZTools::FileIterator;
using namespace ZTools;

namespace {

std::string Written(const HistorySummary& summary)
{
    std::ostringstream out;
    summary.Write(out);
    return out.str();
}

} // namespace

TEST(HistorySummary, RecordKeepsOneItemPerStep)
{
    HistorySummary summary;
    summary.Record(0, "a.zdb", HistoryItem::NONE, 0.0);
    summary.Record(1, "b.zdb", HistoryItem::MEDIAN, 0.5);
    // Index -1 addresses the last item, here step 1. The marker shows whether the next Record call
    // renews the time stamp.
    summary.items[-1].dateTime = "old";
    // Recording a step again replaces its item: steps 0, 1 and 1 leave two items, not three.
    summary.Record(1, "c.zdb", HistoryItem::CYCLES, 0.25);
    ASSERT_EQ(summary.items.Count(), 2);
    EXPECT_STREQ(summary.items[1].fileName.CStr(), "c.zdb");
    EXPECT_EQ(summary.items[1].kind, HistoryItem::CYCLES);
    EXPECT_NE(summary.items[1].dateTime, "old");
    // This is the ctime layout without its line break; the day is padded to two places, so the
    // length does not vary.
    EXPECT_EQ(summary.items[1].dateTime.Length(), 24);   // "Wed Jun 30 21:49:08 1993"
}

TEST(HistorySummary, WritesAndReadsTheSection)
{
    HistorySummary summary;
    // The two blanks in the name are written unchanged but come back as one, as the padded day in
    // the date does.
    summary.Record(0, "model  step0.zdb", HistoryItem::MEDIAN, 0.1);
    summary.Record(1, "s1.zdb", HistoryItem::CYCLES, 2.5);
    summary.Record(2, "s2.zdb", HistoryItem::USER, 9.0);
    summary.Record(3, "s3.zdb", HistoryItem::NONE, 0.0);
    for (int i = 0; i < 4; ++i)
        summary.items[i].dateTime = "Thu Jan  1 00:00:00 1970";
    const std::string text = Written(summary);
    EXPECT_EQ(text.substr(0, text.find("STEP_NUM: 1")),
              "HISTORY_SUMMARY\n(\nVERSION: 1\nNUM_STEPS: 4\nSTEP_NUM: 0\nFILE_NAME: model  step0.zdb\n"
              "DATE_TIME: Thu Jan  1 00:00:00 1970\nEXTENSION: Median_Extension 0.1\n");
    EXPECT_NE(text.find("EXTENSION: Cycles_Extension 2.5\n"), std::string::npos);
    // User steps are written without a value, so the 9.0 recorded above is read back as 0.0.
    EXPECT_NE(text.find("EXTENSION: User_Extension \n"), std::string::npos);
    EXPECT_NE(text.find("EXTENSION: No_Extension \n)\n"), std::string::npos);

    for (bool withName : {true, false}) {
        SCOPED_TRACE(withName);
        // The second pass cuts off the first line, so the section starts at its parenthesis. The
        // extra NEXT line shows where reading stops.
        std::istringstream in((withName ? text : text.substr(text.find('\n') + 1)) + "NEXT\n");
        HistorySummary back;
        // Read has to drop this item, or the count below would be five.
        back.Record(7, "stale", 0, 0.0);
        back.Read(in);
        ASSERT_EQ(back.items.Count(), 4);
        EXPECT_STREQ(back.items[0].fileName.CStr(), "model step0.zdb");
        EXPECT_STREQ(back.items[0].dateTime.CStr(), "Thu Jan 1 00:00:00 1970");
        EXPECT_EQ(back.items[1].kind, HistoryItem::CYCLES);
        EXPECT_EQ(back.items[1].value, 2.5);
        EXPECT_EQ(back.items[2].kind, HistoryItem::USER);
        EXPECT_EQ(back.items[2].value, 0.0);
        EXPECT_EQ(back.items[3].kind, HistoryItem::NONE);
        std::string rest;
        // Read consumes the closing parenthesis line and nothing after it, so another section can
        // follow in the same stream.
        std::getline(in, rest);
        EXPECT_EQ(rest, "NEXT");
    }
    // An empty history writes nothing at all, not even the section frame.
    EXPECT_EQ(Written(HistorySummary()), "");
}

TEST(HistorySummary, ReaderCases)
{
    // Ends just before the EXTENSION line, so each case supplies its own.
    const std::string head = "HISTORY_SUMMARY\n(\nVERSION: 1\nNUM_STEPS: 1\nSTEP_NUM: 4\nFILE_NAME: f\nDATE_TIME: t\n";
    HistorySummary summary;
    std::istringstream unknown(head + "EXTENSION: Sideways 3\n)\n");
    summary.Read(unknown);
    // An unknown extension word is read as NONE and its value 3 is dropped, without an exception.
    EXPECT_EQ(summary.items[0].kind, HistoryItem::NONE);
    EXPECT_EQ(summary.items[0].value, 0.0);

    std::istringstream version("HISTORY_SUMMARY\n(\nVERSION: 2\nNUM_STEPS: 0\n)\n");
    EXPECT_THROW(summary.Read(version), HistorySummary::VersionException);
    std::istringstream misplaced(head + "STEP_NUM: 1\n)\n");
    EXPECT_THROW(summary.Read(misplaced), HistoryItem::FormatException);
    // Two failed reads leave the summary with one item, neither emptied nor grown.
    EXPECT_EQ(summary.items.Count(), 1);
    // A median extension must carry a value, while No_Extension in the next case is complete
    // without one.
    std::istringstream bare(head + "EXTENSION: Median_Extension\n)\n");
    EXPECT_THROW(summary.Read(bare), FileIterator::NumValuesExc);
    std::istringstream unclosed(head + "EXTENSION: No_Extension\nEND\n");
    EXPECT_THROW(summary.Read(unclosed), HistorySummary::FormatException);
}
