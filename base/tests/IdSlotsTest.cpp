#include "base/IdSlots.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using ZTools::IdSlots;

// Slots follow the order ids are first met, whichever way an id is held: in
// the array (small non-negative ids) or the hash table (negative, huge, or
// far above the rest when met), and an id met again keeps its slot even after
// the array has grown past it.
TEST(IdSlots, SlotsInOrderOfFirstMeetingWhateverTheId)
{
    struct Case {
        const char* name;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"dense", {1, 2, 3, 0, 7, 5}},
        {"negative and extreme", {-1, INT_MIN, INT_MAX, 0, -5}},
        {"far, then the array grows past it", {20000, 1, 2, 3}},
        {"mixed", {5, 2000000000, -7, 6, 4096, 50000, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IdSlots slots;
        for (std::size_t k = 0; k < c.ids.size(); ++k) {
            EXPECT_EQ(slots.Find(c.ids[k]), IdSlots::kNone);
            EXPECT_EQ(slots.FindOrAdd(c.ids[k]), static_cast<int>(k));
        }
        // Enough small ids that the array reaches past every id held.
        for (int id = 0; id < 30000; ++id)
            slots.FindOrAdd(id);
        for (std::size_t k = 0; k < c.ids.size(); ++k) {
            EXPECT_EQ(slots.Find(c.ids[k]), static_cast<int>(k));
            EXPECT_EQ(slots.FindOrAdd(c.ids[k]), static_cast<int>(k));
        }
        EXPECT_EQ(slots.Find(-123456), IdSlots::kNone);
        EXPECT_EQ(slots.Count(), 30000 + static_cast<int>(c.ids.size()) - [&] {
            int small = 0;
            for (const int id : c.ids)
                small += id >= 0 && id < 30000 ? 1 : 0;
            return small;
        }());
    }
}
