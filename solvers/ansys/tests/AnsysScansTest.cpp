/*
 * Checks the quick scans that pull component names and element types out of a deck stream without
 * translating it. Each scan starts over from the beginning of the stream, so several can run on
 * one stream in turn. Lines with too few fields throw instead of being skipped.
 */
#include "solvers/ansys/AnsysFileIterator.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace ZTools;

TEST(AnsysScans, ComponentsAndElementTypes)
{
    std::istringstream deck("cmblock,Front_Nodes,node,12\n(8i10)\n         1\n"
                            "CMBLOCK,ALL_ELEMS,ELEM,40\n(8i10)\n         1\nCMBLOCK,B,NODE,1\n");
    deck.get();   // scans start from the beginning whatever was read before
    List<String> names;
    AnsysFileIterator::ListComponents(deck, names);
    // Only node components are listed, in deck order and in upper case, which leaves ALL_ELEMS
    // out. B counts although no format or data follows its line.
    ASSERT_EQ(names.Count(), 2);
    EXPECT_EQ(names[0], "FRONT_NODES");
    EXPECT_EQ(names[1], "B");

    const struct {
        const char* deck;
        bool quadratic;
        bool valid;
    } rows[] = {
        {"ETBLOCK,2,2\n(3i9)\n        1      181        0\n        2      186        0\n       -1\n", true, false},
        {"ET,1,185\nET,2,186\n", true, false},
        {"ET,1,185\nET,2,45\n", false, false},
        {"et,1,181\n", false, true},
        {"ET,1,154\nET,2,187\n", true, true},
        {"", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.deck);
        std::istringstream text(row.deck);
        EXPECT_EQ(AnsysScanElementTypes(text), row.quadratic);
        // Runs on the stream the scan before it has already read.
        EXPECT_EQ(AnsysHasValidElementType(text), row.valid);
    }
    List<String> none;
    std::istringstream empty("");
    AnsysFileIterator::ListComponents(empty, none);
    EXPECT_EQ(none.Count(), 0);
}

TEST(AnsysScans, ShortLinesThrow)
{
    for (const char* deck : {"CMBLOCK,A\n", "ET,1\n", "ETBLOCK,1,1\n(2i9)\n        1\n"}) {
        SCOPED_TRACE(deck);
        std::istringstream text(deck);
        List<String> names;
        // The first letter picks the scan, so a new component row must start with a capital C and
        // an element-type row must not.
        if (deck[0] == 'C')
            EXPECT_THROW(AnsysFileIterator::ListComponents(text, names), FileIterator::NumValuesExc);
        else
            EXPECT_THROW(AnsysScanElementTypes(text), FileIterator::NumValuesExc);
    }
}
