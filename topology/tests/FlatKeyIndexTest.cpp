/*
 * Puts FlatKeyIndex and a std::map through the same random sets, removals and lookups and requires
 * them to agree at each step and in a full sweep at the end. The seeds are fixed, so a failing
 * step number comes up again on the next run. One hasher crowds the keys and the other spreads
 * them, so the same churn meets both long and short runs. A second test covers growth past a
 * reservation and use after Clear.
 */
#include "topology/FlatKeyIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>

namespace {

using ZTools::FlatKeyIndex;

// Every key to one of a few homes, so that runs are long and wrap round the
// end of the array: the removal's shifting back is what this drives.
struct CrowdedHash {
    // The factor's low bits are ones, so the product's low bits equal minus key % 5. Keys 7 and 12
    // hash alike, and under a power-of-two mask both would start two slots before the end.
    std::uint64_t operator()(std::uint64_t key) const { return (key % 5) * 0x3fffffffffffull; }
};
struct MixedHash {
    std::uint64_t operator()(std::uint64_t key) const { return ZTools::MixBits(key); }
};

template <class Hasher>
void AgreesWithMap(unsigned seed, std::uint64_t keyRange)
{
    FlatKeyIndex<std::uint64_t, Hasher> index;
    std::map<std::uint64_t, int> expected;
    std::mt19937 random(seed);
    for (int step = 0; step < 20000; ++step) {
        const std::uint64_t key = random() % keyRange;
        switch (random() % 3) {
        case 0:
            if (step % 2 == 0) {
                index.Set(key, step);
                expected[key] = step;
            } else {
                bool added = false;
                int& value = index.FindOrAdd(key, step, added);
                // The count has to be read before expected[key] is touched, since operator[] would
                // insert the key.
                EXPECT_EQ(added, expected.count(key) == 0);
                EXPECT_EQ(value, added ? step : expected[key]);
                value = step;
                expected[key] = step;
            }
            break;
        case 1:
            EXPECT_EQ(index.Remove(key), expected.erase(key) == 1) << "step " << step;
            break;
        default: {
            const int* found = index.Find(key);
            const auto it = expected.find(key);
            ASSERT_EQ(found != nullptr, it != expected.end()) << "step " << step << " key " << key;
            if (found) {
                EXPECT_EQ(*found, it->second);
            }
        }
        }
        ASSERT_EQ(index.Count(), expected.size());
    }
    // Every key held is found with its value, and nothing else is.
    std::size_t visited = 0;
    index.ForEach([&](std::uint64_t key, int value) {
        ++visited;
        EXPECT_EQ(expected.at(key), value);
    });
    EXPECT_EQ(visited, expected.size());
    for (std::uint64_t key = 0; key < keyRange; ++key)
        EXPECT_EQ(index.Find(key) != nullptr, expected.count(key) == 1);
}

TEST(TopoFlatKeyIndex, AgreesWithAMapUnderChurn)
{
    AgreesWithMap<CrowdedHash>(7, 40);
    AgreesWithMap<CrowdedHash>(8, 300);
    AgreesWithMap<MixedHash>(9, 5000);
}

TEST(TopoFlatKeyIndex, ReserveAndClearKeepEntriesRight)
{
    FlatKeyIndex<std::uint64_t, MixedHash> index;
    index.Reserve(1000);
    // Three times the reserved number, so the index must also grow correctly beyond its
    // reservation.
    for (std::uint64_t key = 0; key < 3000; ++key)
        index.Set(key * 7919, static_cast<int>(key));
    for (std::uint64_t key = 0; key < 3000; ++key) {
        const int* found = index.Find(key * 7919);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(*found, static_cast<int>(key));
    }
    EXPECT_EQ(index.Find(1), nullptr);
    index.Clear();
    EXPECT_EQ(index.Count(), 0u);
    EXPECT_EQ(index.Find(0), nullptr);
    EXPECT_FALSE(index.Remove(0));
    // A stored 0 must still be found as an entry, not taken for an empty slot.
    index.Set(5, 0);
    EXPECT_EQ(*index.Find(5), 0);
}

} // namespace
