#include "base/IntQueue.h"

#include "base/ExceptBase.h"

#include <gtest/gtest.h>

using ZTools::IntQueue;

TEST(IntQueue, FirstInFirstOutAcrossBlocks)
{
    IntQueue queue;
    // More values than one block holds, with takes in between so nodes are reused.
    int expected = 0;
    for (int value = 0; value < 50; ++value) {
        queue.Push(value);
        if (value % 3 == 2) {
            EXPECT_EQ(queue.Pop(), expected++);
        }
    }
    EXPECT_EQ(queue.Count(), 50 - expected);
    while (queue.Count() > 0) {
        EXPECT_EQ(queue.Pop(), expected++);
    }
    EXPECT_EQ(expected, 50);
    EXPECT_THROW(queue.Pop(), ZTools::LookupError);
    queue.Push(7);
    EXPECT_EQ(queue.Pop(), 7);
}
