/*
 * Checks a table of named, typed values through its public calls. The tests store through the
 * typed setters or Set, then read back through the getters, Find and iteration. Three promises
 * matter to callers: a name holds one entry whose class is that of the latest store, copies share
 * no storage with their source, and a copy iterates in a predictable order. Each test builds its
 * own tables, so they can run in any order.
 */
#include "base/ExceptBase.h"
#include "femodel/AttrTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZTools;
using namespace ZTools::Fem;

// Stores one value through each typed setter and reads it back, so a setter that built the wrong
// value class shows up in the type code before any getter is tried.
TEST(AttrTable, EachSetterStoresItsClass)
{
    AttrTable table;
    table.SetInt("i", 7);
    table.SetFloat("f", 2.5);
    table.SetString("s", "text");
    table.SetIntList("il", List<int>{1, 2});
    table.SetFloatList("fl", List<double>{0.5});
    table.SetDict("d", AttrTable());
    Dict<int, int> map;
    map.Set(3, 4);
    table.SetIntMap("m", map);
    table.SetIFPairList("ifp", List<IFPair>{{1, 0.5}});
    table.SetIVPairList("ivp", List<IVPair>{{2, Trivex(1, 2, 3)}});
    table.SetStringList("sl", List<String>{"a", "b"});
    table.SetTrivex("t", Trivex(1, 2, 3));
    table.SetTrivexList("tl", List<Trivex>{Trivex(4, 5, 6)});
    table.SetColTensor("c", ColTensor(1, 2, 3, 4, 5, 6));

    // The type codes are written as plain numbers, not taken from the TypeCode constants, so
    // renumbering a class fails here instead of passing unnoticed.
    const struct {
        const char* name;
        int type;
    } expected[] = {{"i", 0},   {"f", 1},   {"s", 2},  {"il", 3}, {"fl", 4},  {"d", 5},  {"m", 6},
                    {"ifp", 7}, {"ivp", 8}, {"sl", 9}, {"t", 10}, {"tl", 11}, {"c", 12}};
    for (const auto& row : expected) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(table.Has(row.name));
        EXPECT_EQ((*table.Find(row.name))->type, row.type);
    }
    // The count shows that no setter overwrote another's entry: thirteen names went in and
    // thirteen remain.
    EXPECT_EQ(table.Count(), 13);
    EXPECT_EQ(table.GetInt("i"), 7);
    EXPECT_EQ(table.GetFloat("f"), 2.5);
    EXPECT_STREQ(table.GetString("s"), "text");
    EXPECT_EQ(table.GetIntList("il")[1], 2);
    EXPECT_EQ(table.GetIntMap("m").Get(3), 4);
    EXPECT_EQ(table.GetIFPairList("ifp")[0].second, 0.5);
    EXPECT_EQ(table.GetIVPairList("ivp")[0].second, Trivex(1, 2, 3));
    EXPECT_STREQ(table.GetStringList("sl")[1], "b");
    EXPECT_EQ(table.GetTrivex("t"), Trivex(1, 2, 3));
    EXPECT_EQ(table.GetTrivexList("tl")[0], Trivex(4, 5, 6));
    // Yz reads the fifth constructor argument, which pins the component order as well as the
    // stored value.
    EXPECT_EQ(table.GetColTensor("c").Yz(), 5.0);
}

TEST(AttrTable, ReplacingKeepsOneEntryAndTakesTheNewClass)
{
    AttrTable table;
    // Set reports whether the name was new: true for the first store, false when an entry is
    // replaced. The table takes over the value through the unique_ptr in both cases.
    EXPECT_TRUE(table.Set("x", std::make_unique<ValueStringList>(List<String>{"a"})));
    EXPECT_FALSE(table.Set("x", std::make_unique<ValueInt>(3)));
    table.SetInt("x", 4);
    EXPECT_EQ(table.Count(), 1);
    // The entry started as a string list and must now be an int. Replacing swaps the whole value
    // object rather than writing into the old one.
    EXPECT_EQ((*table.Find("x"))->type, ValueInt::TypeCode);
    EXPECT_EQ(table.GetInt("x"), 4);
    table.SetInt("y", 1);
    EXPECT_EQ(table.Count(), 2);
}

TEST(AttrTable, NamesAreCaseSensitive)
{
    AttrTable table;
    table.SetInt("Closed", 1);
    table.SetInt("closed", 0);
    table.SetInt("", 5);
    EXPECT_EQ(table.Count(), 3);
    EXPECT_EQ(table.GetInt("Closed"), 1);
    EXPECT_EQ(table.GetInt("closed"), 0);
    EXPECT_EQ(table.GetInt(""), 5);
    EXPECT_FALSE(table.Has("CLOSED"));
}

TEST(AttrTable, GettersFailLoudlyOnMissingNameOrOtherClass)
{
    AttrTable table;
    table.SetString("name", "x");
    // A missing name and a value of another class raise the same LookupError. A getter neither
    // converts nor falls back to a default, so code that is unsure of a name has to ask Has or
    // Find first.
    EXPECT_THROW(table.GetInt("absent"), LookupError);
    EXPECT_THROW(table.GetInt("name"), LookupError);
    EXPECT_THROW(table.GetIntList("name"), LookupError);
    EXPECT_THROW(table.GetTrivex("name"), LookupError);
}

TEST(AttrTable, RemoveDropsTheEntry)
{
    AttrTable table;
    table.SetInt("a", 1);
    table.Remove("a");
    // Removing a name that was never stored does nothing and does not throw.
    table.Remove("never there");
    EXPECT_FALSE(table.Has("a"));
    EXPECT_EQ(table.Count(), 0);
    table.SetInt("a", 2);
    EXPECT_EQ(table.GetInt("a"), 2);
}

TEST(AttrTable, AssignmentCopiesValues)
{
    AttrTable a;
    a.SetIntList("ids", List<int>{1, 2, 3});
    AttrTable b;
    b.SetInt("stale", 1);
    // Assignment replaces the whole contents: "stale" must go, unlike with CopyFrom, which merges.
    b = a;
    // The getter returns a reference into the table, so these two lines change a's own list to 9,
    // 2, 3, 4. The list in b must still be 1, 2, 3.
    a.GetIntList("ids").Append(4);
    a.GetIntList("ids")[0] = 9;
    EXPECT_FALSE(b.Has("stale"));
    ASSERT_EQ(b.GetIntList("ids").Count(), 3);
    EXPECT_EQ(b.GetIntList("ids")[0], 1);

    // Taken after the append, so this copy has four ids while b keeps three. The name added to a
    // afterwards must not appear in it.
    const AttrTable c(a);
    a.SetInt("later", 1);
    EXPECT_EQ(c.GetIntList("ids").Count(), 4);
    EXPECT_FALSE(c.Has("later"));

    b = AttrTable();
    EXPECT_EQ(b.Count(), 0);
}

TEST(AttrTable, CopyFromMerges)
{
    AttrTable target;
    target.SetInt("x", 1);
    target.SetInt("y", 2);
    AttrTable source;
    source.SetString("y", "from source");
    source.SetInt("z", 3);
    // x exists only in the target and stays 1, y changes from the int 2 to the source's string,
    // and z is added, which gives three names.
    target.CopyFrom(source);
    EXPECT_EQ(target.Count(), 3);
    EXPECT_EQ(target.GetInt("x"), 1);
    EXPECT_STREQ(target.GetString("y"), "from source");
    EXPECT_EQ(target.GetInt("z"), 3);
    // Changing the source after the merge must not reach the target, so CopyFrom has to copy
    // values and not share them.
    source.SetInt("z", 4);
    EXPECT_EQ(target.GetInt("z"), 3);
}

TEST(AttrTable, DictValueIsASnapshotAndClonesDeeply)
{
    AttrTable inner;
    inner.SetInt("a", 1);
    AttrTable outer;
    // SetDict takes a copy at the time of the call. The later changes to inner, a raised to 2 and
    // b added, must not show in outer.
    outer.SetDict("inner", inner);
    inner.SetInt("a", 2);
    inner.SetInt("b", 3);
    EXPECT_EQ(outer.GetDict("inner").GetInt("a"), 1);
    EXPECT_FALSE(outer.GetDict("inner").Has("b"));

    AttrTable copy = outer;
    copy.GetDict("inner").SetInt("a", 5);
    EXPECT_EQ(outer.GetDict("inner").GetInt("a"), 1);

    // Clones through the base class pointer, the path that has no static knowledge of the nested
    // table. The clone belongs to the caller, and writing 6 into it must leave outer at 1.
    std::unique_ptr<Value> clone = (*outer.Find("inner"))->Clone();
    EXPECT_EQ(clone->type, ValueDict::TypeCode);
    static_cast<ValueDict&>(*clone).value.SetInt("a", 6);
    EXPECT_EQ(outer.GetDict("inner").GetInt("a"), 1);
}

namespace {

// Copies the keys out as std::string, so that comparing two results checks the names and their
// iteration order in one step.
std::vector<std::string> NamesInOrder(const AttrTable& table)
{
    std::vector<std::string> names;
    for (const auto entry : table)
        names.emplace_back(entry.key.CStr());
    return names;
}

} // namespace

TEST(AttrTable, CopyIteratesAsSettingEachEntryInOrder)
{
    // A copy iterates as Set of each entry, in the source's order, into an
    // empty table would: whether the source's names fall in buckets of their
    // own, share a chain, filled the table past a growth or lost entries.
    struct Case {
        const char* what;
        int count;
        int removed;   // the first this many names taken out again
    };
    // The last case removes names 0 to 24 of 30 and leaves five in a table that had grown for
    // thirty.
    const Case cases[] = {{"one name", 1, 0}, {"a few", 3, 0}, {"past a growth", 30, 0}, {"after removals", 30, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AttrTable source;
        for (int i = 0; i < c.count; ++i)
            source.SetInt(String::Format("attribute_name_%d", i), i);
        for (int i = 0; i < c.removed; ++i)
            source.Remove(String::Format("attribute_name_%d", i));
        // The reference table is filled in the source's iteration order, not in the order of i,
        // because that is the order a copy walks.
        AttrTable bySet;
        for (const auto entry : source)
            bySet.SetInt(entry.key, static_cast<const ValueInt&>(*entry.value).value);
        const AttrTable copy(source);
        EXPECT_EQ(NamesInOrder(copy), NamesInOrder(bySet));
        AttrTable assigned;
        // An entry already in the target makes the assignment discard old contents; if it
        // survived, the name lists would differ.
        assigned.SetInt("stale", 0);
        assigned = source;
        EXPECT_EQ(NamesInOrder(assigned), NamesInOrder(bySet));
        for (const auto entry : copy)
            EXPECT_EQ(copy.GetInt(entry.key), source.GetInt(entry.key));
    }
}
