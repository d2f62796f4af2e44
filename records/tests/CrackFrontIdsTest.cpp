/*
 * Checks how front ids are handed out, saved as text, read back and carried over to the next step.
 * Ids come from the counter next_id, while splits and merges are kept in maps keyed by a front id.
 * The tests fill a record, write it to a string stream and search the text, or read it back and
 * compare the lists with ExpectIds.
 */
#include "records/CrackFrontIds.h"

#include <gtest/gtest.h>

#include <sstream>

using ZTools::List;
using namespace ZTools;

namespace {

List<int> Ids(std::initializer_list<int> values)
{
    List<int> ids;
    for (int v : values)
        ids.Append(v);
    return ids;
}

void ExpectIds(const List<int>& ids, std::initializer_list<int> expected)
{
    // A count mismatch leaves this helper at once, so the loop below cannot index past the end of
    // ids; the calling test still goes on.
    ASSERT_EQ(ids.Count(), static_cast<int>(expected.size()));
    int i = 0;
    for (int v : expected)
        EXPECT_EQ(ids[i++], v);
}

} // namespace

TEST(CrackFrontIds, NewRecordWritesEmptyLists)
{
    std::ostringstream out;
    CrackFrontIds().Write(out);
    EXPECT_EQ(out.str(), "CRACKFRONTIDS\n(\nVERSION: 1\nNEXT_ID: 0\nNUM_OLD_IDS: 0\nOLD_IDS:\nNUM_NEW_IDS: 0\n"
                         "NEW_IDS:\nNUM_TERM_IDS: 0\nTERM_IDS:\nNUM_SPLITS: 0\nNUM_MERGE: 0\n)\n");
}

TEST(CrackFrontIds, SplitAndMergeRoundTrip)
{
    CrackFrontIds ids;
    ids.next_id = 5;
    ids.old_ids = Ids({0, 1, 2});
    EXPECT_EQ(ids.AddSplit(2), 5);
    EXPECT_EQ(ids.AddSplit(2), 6);
    ids.merges.Set(3, Ids({1}));
    EXPECT_EQ(ids.new_ids.Count(), 0);
    std::ostringstream out;
    ids.Write(out);
    // Key, number of ids, then the ids: front 2 split into 5 and 6, both drawn from next_id, which
    // therefore ends at 7.
    EXPECT_NE(out.str().find("\nSPLIT: 2 2 5 6\n"), std::string::npos);
    EXPECT_NE(out.str().find("\nMERGE: 3 1 1\n"), std::string::npos);

    std::istringstream in(out.str());
    CrackFrontIds back;
    back.ReadCrackFrontIdsSection(in);
    EXPECT_EQ(back.next_id, 7);
    ExpectIds(back.old_ids, {0, 1, 2});
    ExpectIds(back.splits.Get(2), {5, 6});
    ExpectIds(back.merges.Get(3), {1});
}

TEST(CrackFrontIds, NextStepIds)
{
    CrackFrontIds ids;
    ids.old_ids = Ids({0, 1, 2});
    ids.term_ids = Ids({1});
    ids.next_id = 3;
    ids.AddSplit(2);
    ids.AddSplit(2);
    ids.next_id = 7;
    ids.NewId();
    const CrackFrontIds next = ids.NextStepIds();
    // Of {0, 1, 2}, the terminated 1 drops out, 2 gives way to its splits 3 and 4, and the new id
    // 7 joins at the end.
    ExpectIds(next.old_ids, {0, 3, 4, 7});
    EXPECT_EQ(next.next_id, 8);
    EXPECT_EQ(next.new_ids.Count() + next.term_ids.Count() + next.splits.Count() + next.merges.Count(), 0);
}

TEST(CrackFrontIds, ReadErrors)
{
    const std::string good = "CRACKFRONTIDS\n(\nVERSION: 1\nNEXT_ID: 0\nNUM_OLD_IDS: 0\nOLD_IDS:\nNUM_NEW_IDS: 0\n"
                             "NEW_IDS:\nNUM_TERM_IDS: 0\nTERM_IDS:\nNUM_SPLITS: 0\nNUM_MERGE: 0\n";
    {
        std::istringstream in("CRACKFRONTIDS\n(\nVERSION: 2\n");
        EXPECT_THROW(CrackFrontIds().ReadCrackFrontIdsSection(in), CrackFrontIds::VersionException);
    }
    {
        std::istringstream in(good + "}\n");
        EXPECT_THROW(CrackFrontIds().ReadCrackFrontIdsSection(in), CrackFrontIds::FormatException);
    }
    {
        // The input stops before the closing parenthesis, which counts as a format error just like
        // the wrong bracket above.
        std::istringstream in(good);
        EXPECT_THROW(CrackFrontIds().ReadCrackFrontIdsSection(in), CrackFrontIds::FormatException);
    }
    {
        // Two ids are announced but one follows, so the count check throws before the rest of the
        // section is missed.
        std::istringstream in("CRACKFRONTIDS\n(\nVERSION: 1\nNEXT_ID: 0\nNUM_OLD_IDS: 2\nOLD_IDS: 4\n");
        EXPECT_THROW(CrackFrontIds().ReadCrackFrontIdsSection(in), ZTools::FileIterator::NumValuesExc);
    }
}
