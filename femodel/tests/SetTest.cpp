/*
 * Pins down how a FemModel set behaves in its different forms: plain, ordered, compressed into
 * ranges, nested over other sets, or standing for the whole model. The usual pattern is to fill a
 * set, read it back through the iterator (Walk) or through GetData (Listed), and compare with a
 * literal list. Where the order of a plain table is not part of the claim, the result goes through
 * Sorted first. The flags tell the forms apart, and the meaning of list changes with them: range
 * triples in a compressed set, ids of other sets in a nested one.
 */
#include "base/ExceptBase.h"
#include "base/tests/WarningCapture.h"
#include "femodel/FemModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <vector>

using namespace ZTools;
using Set = FemModel::Set;

namespace {

std::vector<int> Walk(FemModel::SetIter iter)
{
    std::vector<int> ids;
    for (iter.First(); iter.More(); iter.Advance())
        ids.push_back(iter.Current());
    return ids;
}

std::vector<int> Listed(const Set& set)
{
    List<int> ids;
    set.GetData(ids, true);
    return std::vector<int>(ids.begin(), ids.end());
}

// Sorts a copy, which takes order out of a comparison but keeps duplicates.
std::vector<int> Sorted(std::vector<int> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

TEST(Set, CompressedRanges)
{
    Set set;
    set.AddRange(1, 10, 1);
    set.AddRange(20, 30, 5);
    // The same range again must change nothing: list stays at two triples, 6 ints, and the size at
    // 10 + 3 = 13.
    set.AddRange(1, 10, 1);
    EXPECT_EQ(set.list.Count(), 6);
    EXPECT_EQ(set.Size(), 13);
    EXPECT_EQ(Walk(set.Begin()), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 25, 30}));
    EXPECT_EQ(Listed(set), Walk(set.Begin()));
    const struct {
        int id;
        bool member;
    } cases[] = {{25, true}, {26, false}, {10, true}, {0, false}, {31, false}, {20, true}};
    // 26 lies between 20 and 30 but off the step of 5, so the bounds alone do not decide
    // membership. ValueOf is -1 for members and others alike, as ranges were given no values.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(set.Contains(c.id), c.member);
        EXPECT_EQ(set.ValueOf(c.id), -1);
    }
    List<int> triples;
    set.GetDataCompressed(triples);
    EXPECT_EQ(std::vector<int>(triples.begin(), triples.end()), (std::vector<int>{1, 10, 1, 20, 30, 5}));
}

TEST(Set, BadRangesAreRejected)
{
    Set set;
    // A zero or negative step and a start past the end must throw without leaving a triple or a
    // flag behind.
    EXPECT_THROW(set.AddRange(1, 10, 0), ZTools::ArgumentError);
    EXPECT_THROW(set.AddRange(1, 10, -2), ZTools::ArgumentError);
    EXPECT_THROW(set.AddRange(10, 1, 1), ZTools::ArgumentError);
    EXPECT_EQ(set.list.Count(), 0);
    EXPECT_EQ(set.flags, 0u);
}

TEST(Set, RemovingFromACompressedSetMakesItPlain)
{
    Set set;
    set.AddRange(1, 3, 1);
    set.RemoveMember(2);
    EXPECT_FALSE(set.flags & Set::Compressed);
    EXPECT_EQ(set.Size(), 2);
    EXPECT_EQ(Sorted(Walk(set.Begin())), (std::vector<int>{1, 3}));
}

TEST(Set, AddingToACompressedSetKeepsItsMembers)
{
    Set set;
    set.AddRange(1, 3, 1);
    set.AddMember(7);
    EXPECT_FALSE(set.flags & Set::Compressed);
    EXPECT_EQ(Sorted(Listed(set)), (std::vector<int>{1, 2, 3, 7}));

    Set plain;
    plain.AddMember(50);
    plain.AddRange(1, 5, 2);
    EXPECT_EQ(Sorted(Listed(plain)), (std::vector<int>{1, 3, 5, 50}));
}

// Ranges a deck gives can hold more ids than an int counts: the size stops
// at the largest int instead of running over.
TEST(Set, TheSizeOfRangesBeyondTheIntRangeIsTheLargestInt)
{
    Set set;
    set.AddRange(1, 2000000000, 1);
    // Sizes are summed per range, overlaps included: 2000000000 + 1999999999 passes the largest
    // int, 2147483647, while the distinct ids alone would not.
    set.AddRange(2, 2000000000, 1);
    EXPECT_EQ(set.Size(), std::numeric_limits<int>::max());
    // This range holds 2^32 ids, so even its end minus its start does not fit an int.
    set.AddRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 1);
    EXPECT_EQ(set.Size(), std::numeric_limits<int>::max());
}

TEST(Set, OrderedKeepsOrderAndDuplicates)
{
    Set set;
    set.AddMembers(List<int>{5, 3}, true);
    set.AddMember(5);
    EXPECT_EQ(set.Size(), 3);
    EXPECT_EQ(Walk(set.Begin()), (std::vector<int>{5, 3, 5}));
    EXPECT_EQ(Listed(set), (std::vector<int>{5, 3, 5}));
    EXPECT_TRUE(set.Contains(3));
    EXPECT_EQ(set.ValueOf(5), -1);
    // Only the first 5 goes, so {5, 3, 5} becomes {3, 5}.
    set.RemoveMember(5);
    EXPECT_EQ(Walk(set.Begin()), (std::vector<int>{3, 5}));
}

TEST(Set, PlainValues)
{
    Set set;
    set.AddMember(4, 40);
    set.AddMember(6);
    EXPECT_TRUE(set.flags & Set::WithValues);
    EXPECT_EQ(set.ValueOf(4), 40);
    EXPECT_EQ(set.ValueOf(6), -1);
    EXPECT_EQ(set.ValueOf(5), -1);
    Dict<int, int> table;
    table.Set(4, 1);
    table.Set(9, 1);
    // MergeInto leaves an entry the table already has, so 4 keeps 1. GetData below overwrites it
    // with 40, and its false argument lets the unrelated 9 stay.
    set.MergeInto(table, false);
    EXPECT_EQ(table.Get(4), 1);
    EXPECT_EQ(table.Get(6), 0);
    set.GetData(table, false);
    EXPECT_EQ(table.Get(4), 40);
    EXPECT_EQ(table.Get(9), 1);
}

TEST(Set, GetDataCompressedOnAPlainSetWarns)
{
    WarningCapture capture;
    Set set;
    set.AddMember(1);
    // Starts non-empty to show that the refused call leaves the output list as it was.
    List<int> out{7};
    set.GetDataCompressed(out);
    ASSERT_EQ(out.Count(), 1);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(capture.Messages(), std::vector<std::string>{"WARNING GetDataCompressed for an uncompressed set"});
}

TEST(Set, Ranges)
{
    Set set;
    set.AddMembers(List<int>{3, 1, 2, 7, 8}, false);
    const List<UPair<int>> runs = set.Ranges();
    ASSERT_EQ(runs.Count(), 2);
    EXPECT_EQ(runs[0], (UPair<int>{1, 3}));
    EXPECT_EQ(runs[1], (UPair<int>{7, 8}));
    EXPECT_EQ(Set().Ranges().Count(), 0);
}

// Ids added to an empty plain set at once make the table that storing each
// in turn makes, iteration order included: repeated ids, ids spread too wide
// for the quick way, negative ids, and a table emptied after it had grown.
TEST(Set, AddMembersIsSetOfEachInTurn)
{
    std::vector<int> scrambled;
    // 2963 shares no factor with 5000, so this gives each id from 1 to 5000 exactly once,
    // scattered. The largest product, 4999 × 2963 = 14812037, fits an int.
    for (int i = 0; i < 5000; ++i)
        scrambled.push_back(1 + (i * 2963) % 5000);
    std::vector<int> repeated = scrambled;
    repeated.insert(repeated.end(), scrambled.begin(), scrambled.begin() + 700);
    struct Case {
        const char* name;
        std::vector<int> ids;
        int filledBefore;   // members added and removed again first
    };
    const Case cases[] = {
        {"scrambled", scrambled, 0},
        {"repeated", repeated, 0},
        {"wide", {7, 2000000000, 7, -2000000000, 12, 3}, 0},
        {"negative", {-5, 3, -1, 0, 3, -5, 2}, 0},
        {"after growth", scrambled, 900},
        {"none", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set set;
        Dict<int, int> expected;
        // Both tables go through the same adds and removes, because iteration order may depend on
        // how far a table once grew, even when it is empty again.
        for (int id = 1; id <= c.filledBefore; ++id) {
            set.AddMember(id);
            expected.Set(id, -1);
        }
        for (int id = 1; id <= c.filledBefore; ++id) {
            set.RemoveMember(id);
            expected.Remove(id);
        }
        set.AddMembers(List<int>(c.ids.data(), static_cast<int>(c.ids.size())), false);
        for (const int id : c.ids)
            expected.Set(id, -1);
        // The counts must agree before the walk: want advances once per member and could otherwise
        // run past the end of expected.
        ASSERT_EQ(set.members.Count(), expected.Count());
        auto want = expected.begin();
        for (const auto entry : set.members) {
            ASSERT_EQ(entry.key, (*want).key);
            EXPECT_EQ(entry.value, -1);
            ++want;
        }
    }
}

TEST(Set, ClearAndReset)
{
    Set set;
    set.AddMembers(List<int>{1, 2}, true);
    set.distributions.AppendDefault();
    set.distributions[0].Set(1, 0.5);
    set.Clear();
    EXPECT_EQ(set.Size(), 0);
    // Clear empties the distribution but keeps its slot and the Ordered flag, so the set can be
    // refilled in the same form; Reset drops both.
    EXPECT_EQ(set.distributions.Count(), 1);
    EXPECT_EQ(set.distributions[0].Count(), 0);
    EXPECT_EQ(set.flags, static_cast<std::uint32_t>(Set::Ordered));
    set.Reset();
    EXPECT_EQ(set.distributions.Count(), 0);
    EXPECT_EQ(set.flags, 0u);
}

// A nested set over three sub-sets, built to hit the edge cases: two of them share id 2, one is
// empty, and values sit both on an own member (9 has 90) and on a sub-set member (3 has 30).
class NestedSet : public ::testing::Test {
protected:
    void SetUp() override
    {
        Set& first = model.NodeSet("first");
        first.AddMembers(List<int>{1, 2}, false);
        model.NodeSet("empty");
        Set& second = model.NodeSet("second");
        second.AddMember(2);
        second.AddMember(3, 30);
        model.NodeSet("nested").AddMember(9, 90);
        model.NodeSetFromNames("nested", List<String>{"first", "empty", "second"});
    }

    Set& Nested() { return model.NodeSet("nested"); }
    FemModel model;
};

TEST_F(NestedSet, WalksOwnMembersThenEachSubSet)
{
    // The order inside each sub-set is taken from walking it alone, so the test fixes just the
    // order between the parts.
    std::vector<int> expected{9};
    for (const char* name : {"first", "second"}) {
        const std::vector<int> members = Walk(model.NodeSet(name).Begin());
        expected.insert(expected.end(), members.begin(), members.end());
    }
    EXPECT_EQ(Walk(Nested().Begin()), expected);
    EXPECT_EQ(Walk(Nested().BeginFlat()), expected);
    // Size adds up the parts, 1 + 2 + 0 + 2 = 5, counting id 2 twice; GetData merges it and lists
    // four ids.
    EXPECT_EQ(Nested().Size(), 5);
    EXPECT_EQ(Sorted(Listed(Nested())), (std::vector<int>{1, 2, 3, 9}));
    EXPECT_TRUE(Nested().Contains(3));
    EXPECT_FALSE(Nested().Contains(4));
    EXPECT_EQ(Nested().ValueOf(9), 90);
    EXPECT_EQ(Nested().ValueOf(3), 30);
    const List<String> names = Nested().SubSetNames();
    ASSERT_EQ(names.Count(), 3);
    EXPECT_STREQ(names[1], "empty");
}

TEST_F(NestedSet, EmptySubSetsAndNoOwnMembersArePassedOver)
{
    Set& nested = Nested();
    // With no own members the walk must start inside the sub-sets, and passing over an empty one
    // has to work at the front and at the back of the list.
    nested.members.Clear();
    nested.list = List<int>{model.NodeSet("empty").id, model.NodeSet("second").id, model.NodeSet("empty").id};
    EXPECT_EQ(Sorted(Walk(nested.Begin())), (std::vector<int>{2, 3}));
    nested.list = List<int>{model.NodeSet("empty").id};
    EXPECT_TRUE(Walk(nested.Begin()).empty());
}

TEST_F(NestedSet, RemoveReachesSubSets)
{
    // The sub-sets themselves change. Both hold 2, so the size falls by two, from 5 to 3.
    Nested().RemoveMember(2);
    EXPECT_FALSE(model.NodeSet("first").Contains(2));
    EXPECT_FALSE(model.NodeSet("second").Contains(2));
    EXPECT_EQ(Nested().Size(), 3);
}

TEST_F(NestedSet, AddingExpandsIntoOwnMembers)
{
    // Adding turns the nested set plain: the members of the sub-sets move into its own table with
    // their values, so 3 keeps 30.
    Nested().AddMember(11);
    EXPECT_FALSE(Nested().flags & Set::Nested);
    EXPECT_EQ(Sorted(Listed(Nested())), (std::vector<int>{1, 2, 3, 9, 11}));
    EXPECT_EQ(Nested().ValueOf(3), 30);
}

TEST_F(NestedSet, ACircleFailsInsteadOfHanging)
{
    Set& first = model.NodeSet("first");
    first.flags |= Set::Nested;
    first.list = List<int>{Nested().id};
    EXPECT_THROW(Nested().Size(), LookupError);
    // 77 belongs to none of the sets, so the search cannot stop early at a hit and has to run into
    // the circle.
    EXPECT_THROW(Nested().Contains(77), LookupError);
    EXPECT_THROW(Walk(Nested().Begin()), LookupError);
}

TEST(Set, WholeModelNodeSet)
{
    FemModel model;
    for (int id : {4, 8, 15})
        model.AddNode(id, Trivex(), 0);
    Set& all = model.NodeSet("all_nodes");
    // Size is 0 here although a walk gives each node, so it does not tell whether a whole-model
    // set is empty.
    EXPECT_EQ(all.Size(), 0);
    EXPECT_EQ(Sorted(Walk(all.Begin())), (std::vector<int>{4, 8, 15}));
    Dict<int, int> table;
    table.Set(99, 1);
    all.GetData(table, true);
    EXPECT_EQ(table.Count(), 3);
    EXPECT_TRUE(table.Contains(4) && table.Contains(8) && table.Contains(15));
    model.AddNode(16, Trivex(), 0);
    EXPECT_EQ(Walk(all.Begin()).size(), 4u);
}

TEST(Set, CollectElemNodes)
{
    FemModel model;
    model.AddElem(1, 0, FemModel::ElemTet4, List<int>{1, 2, 3, 4});
    model.AddElem(2, 0, FemModel::ElemTet4, List<int>{3, 4, 5, 0});
    Set& set = model.ElemSet("both");
    // Element 3 is not in the model and adds nothing, and the 0 in element 2 does not count as a
    // node. Nodes 3 and 4 are shared, which leaves 1 to 5.
    set.AddMembers(List<int>{1, 2, 3}, false);
    const Dict<int, int> nodes = set.CollectElemNodes();
    EXPECT_EQ(nodes.Count(), 5);
    EXPECT_FALSE(nodes.Contains(0));
    EXPECT_EQ(nodes.Get(5), 0);
}

// The first member FirstMember gives is the first GetData lists, in every
// form a set holds its members in; an empty set has none.
TEST_F(NestedSet, FirstMemberIsTheFirstListed)
{
    Set& ordered = model.NodeSet("ordered");
    ordered.AddMembers(List<int>{7, 3, 7}, true);
    Set& plain = model.NodeSet("plain");
    for (const int id : {40, 12, 33, 5})
        plain.AddMember(id);
    Set& ranges = model.NodeSet("ranges");
    ranges.AddRange(20, 30, 5);
    ranges.AddRange(2, 4, 1);
    for (int id = 100; id < 104; ++id)
        model.AddNode(id, Trivex(id, 0, 0), 0);
    model.NodeSet("emptyOrdered").AddMembers(List<int>(), true);
    for (const char* name : {"ordered", "plain", "ranges", "nested", "empty", "emptyOrdered", "all_nodes"}) {
        SCOPED_TRACE(name);
        const Set& set = model.NodeSet(name);
        const std::vector<int> listed = Listed(set);
        int first = -1;
        ASSERT_EQ(set.FirstMember(first), !listed.empty());
        if (!listed.empty()) {
            EXPECT_EQ(first, listed.front());
        }
    }
    EXPECT_TRUE(model.NodeSet("all_nodes").flags & Set::WholeModel);
}
