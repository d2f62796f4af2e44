/*
 * Checks that new ids are refused with an ArgumentError before they could reach INT_MAX, whether
 * they are counted, moved or drawn from a counter. The highest id allowed is INT_MAX - 1, because
 * a counter holds the id after the last one and must itself fit an int. Cases sit on both sides of
 * that bound, and the messages are checked since they tell the user what to renumber.
 */
#include "base/ExceptBase.h"
#include "base/IdRoom.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace ZTools;

namespace {

struct RoomCase {
    const char* what;
    int largest;
    // Wider than int, so that a case can ask for more ids than an int can count.
    long long count;
    bool fits;
};

TEST(IdRoom, RefusesWhenTooFewIdsAreLeftAboveTheLargest)
{
    const RoomCase cases[] = {
        {"room left", 1000, 1200, true},
        {"nothing wanted at INT_MAX", INT_MAX, 0, true},
        {"exactly enough", INT_MAX - 1 - 1200, 1200, true},
        {"one short", INT_MAX - 1200, 1200, false},
        {"at INT_MAX", INT_MAX, 2, false},
        {"more than the ints hold", 0, 3LL * INT_MAX, false},
    };
    for (const RoomCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fits) {
            EXPECT_NO_THROW(RequireIdRoom(c.largest, c.count, "node"));
            continue;
        }
        try {
            RequireIdRoom(c.largest, c.count, "node");
            // Records a failure without throwing, so the handler below cannot swallow it; an
            // exception of another type fails the test too.
            ADD_FAILURE() << "no refusal";
        } catch (const ArgumentError& error) {
            const std::string text = error.what();
            EXPECT_NE(text.find("node ids reach " + std::to_string(c.largest)), std::string::npos) << text;
            EXPECT_NE(text.find("for the " + std::to_string(c.count) + " new nodes"), std::string::npos) << text;
            EXPECT_NE(text.find("renumber the model's nodes"), std::string::npos) << text;
        }
    }
}

TEST(IdRoom, MovedIdsFitWhenTheHighestDoes)
{
    // Each moved id goes to largest + 1 + id.
    const struct {
        const char* what;
        int largest;
        int highest;
        bool fits;
    } cases[] = {
        {"room left", 1000, 1000, true},
        {"highest lands on INT_MAX - 1", INT_MAX - 2 - 500, 500, true},
        {"highest lands on INT_MAX", INT_MAX - 1 - 500, 500, false},
        {"sum past the ints", INT_MAX - 10, INT_MAX - 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fits) {
            EXPECT_NO_THROW(RequireMovedIdRoom(c.largest, c.highest, 3, "element"));
            continue;
        }
        try {
            RequireMovedIdRoom(c.largest, c.highest, 3, "element");
            ADD_FAILURE() << "no refusal";
        } catch (const ArgumentError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "the model's element ids reach " + std::to_string(c.largest) +
                          ": too few ids are left above it for the 3 new elements; renumber the model's elements");
        }
    }
    // With no ids to move there is nothing to refuse, even at INT_MAX.
    EXPECT_NO_THROW(RequireMovedIdRoom(INT_MAX, INT_MAX, 0, "element"));
}

TEST(IdRoom, FlawVerticesAreNamedAsTheFlaws)
{
    try {
        // The noun picks the owner and the plural in the message: a vertex belongs to the flaw, a
        // node or an element to the model. Here 2147483645 + 2 would land on INT_MAX.
        RequireIdRoom(INT_MAX - 2, 2, "vertex");
        ADD_FAILURE() << "no refusal";
    } catch (const ArgumentError& error) {
        EXPECT_STREQ(error.what(), "the flaw's vertex ids reach 2147483645: too few ids are left above it for "
                                   "the 2 new vertices; renumber the flaw's vertices");
    }
}

TEST(IdRoom, CountersStopBeforeTheLastInt)
{
    int next = INT_MAX - 1;
    // Returns the counter's value and then advances it, so INT_MAX - 1 is the last id handed out.
    EXPECT_EQ(TakeNextId(next, "element"), INT_MAX - 1);
    EXPECT_EQ(next, INT_MAX);
    try {
        TakeNextId(next, "element");
        ADD_FAILURE() << "no refusal";
    } catch (const ArgumentError& error) {
        // The id reported is the last one taken, one below the counter.
        EXPECT_STREQ(error.what(), "the model's element ids reach 2147483646: too few ids are left above it for "
                                   "new elements; renumber the model's elements");
    }
    // A refused call leaves the counter as it was.
    EXPECT_EQ(next, INT_MAX);
    EXPECT_THROW(RequireIdRoom(INT_MAX - 1, 1, "element"), ArgumentError);

    int raised = 10;
    // Moves the counter past an id in use, never back: 5 leaves 10 alone, while INT_MAX - 1 raises
    // it to INT_MAX. For INT_MAX itself no next value exists, so it throws.
    RaiseNextId(raised, 5, "node");
    EXPECT_EQ(raised, 10);
    RaiseNextId(raised, INT_MAX - 1, "node");
    EXPECT_EQ(raised, INT_MAX);
    EXPECT_THROW(RaiseNextId(raised, INT_MAX, "node"), ArgumentError);
}

} // namespace
