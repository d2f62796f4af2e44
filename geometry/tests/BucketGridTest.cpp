#include "geometry/BucketGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

namespace {

using ZTools::BucketGrid3D;
using ZTools::Trivex;

struct Boxed {
    int id = -1;
    Trivex low;
    Trivex high;
};

bool Overlap(const Boxed& item, const Trivex& low, const Trivex& high)
{
    for (int a = 0; a < 3; ++a)
        if (item.low[a] > high[a] || low[a] > item.high[a])
            return false;
    return true;
}

/// A seeded generator of coordinates in [-0.5, 1.5]: items and queries also lie
/// beyond the grid's box [0, 1]³, which sends them to the border cells.
struct Coordinates {
    std::uint32_t state = 12345;
    double Next()
    {
        state = state * 1664525u + 1013904223u;
        return -0.5 + 2.0 * (state >> 8) / double(1u << 24);
    }
};

Boxed RandomBox(int id, Coordinates& random)
{
    Boxed item;
    item.id = id;
    for (int a = 0; a < 3; ++a) {
        const double start = random.Next();
        const double width = 0.1 * (random.Next() + 0.5);
        item.low[a] = start;
        item.high[a] = start + width;
    }
    return item;
}

std::set<int> Visited(const BucketGrid3D<Boxed>& grid, const Trivex& low, const Trivex& high)
{
    std::set<int> ids;
    grid.VisitBox(low, high, [&](const Boxed& item) {
        ids.insert(item.id);
        return false;
    });
    return ids;
}

TEST(BucketGrid, VisitsEveryItemWhoseBoxMeetsTheQuery)
{
    // Whatever the cell size (the last one is capped by the cell limit), a visit names
    // every live item whose box meets the query box, touching included.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    for (const double cell : {0.05, 0.3, 2.0, 1e-9}) {
        SCOPED_TRACE(cell);
        BucketGrid3D<Boxed> grid(Trivex(0, 0, 0), Trivex(1, 1, 1), cell, 4096);
        Coordinates random;
        std::vector<Boxed> items;
        for (int id = 0; id < 400; ++id)
            items.push_back(RandomBox(id, random));
        items.push_back(Boxed{400, Trivex(0.5, nan, 0.5), Trivex(0.6, 0.6, 0.6)});
        items.push_back(Boxed{401, Trivex(-infinity, 0.2, 0.2), Trivex(0.3, 0.3, 0.3)});
        for (const Boxed& item : items)
            grid.Insert(item, item.low, item.high);
        EXPECT_TRUE(grid.HasNonFinite());
        // Every third item leaves again.
        std::vector<Boxed> live;
        for (const Boxed& item : items) {
            if (item.id % 3 == 0)
                grid.Remove(item.id, item.low, item.high);
            else
                live.push_back(item);
        }
        for (int q = 0; q < 200; ++q) {
            const Boxed query = RandomBox(-1, random);
            const std::set<int> visited = Visited(grid, query.low, query.high);
            for (const Boxed& item : live) {
                if (!Overlap(item, query.low, query.high))
                    continue;
                EXPECT_TRUE(visited.count(item.id)) << "item " << item.id << " query " << q;
            }
            for (int id : visited)
                EXPECT_NE(id % 3, 0) << "removed item " << id << " visited";
            // Items whose boxes are not finite come with every query.
            EXPECT_TRUE(visited.count(400) && visited.count(401)) << "query " << q;
        }
        // A query that is not finite visits every live item.
        EXPECT_EQ(Visited(grid, Trivex(nan, 0, 0), Trivex(1, 1, 1)).size(), live.size());
    }
}

TEST(BucketGrid, VisitStopsWhenAsked)
{
    BucketGrid3D<Boxed> grid(Trivex(0, 0, 0), Trivex(1, 1, 1), 0.25, 1000);
    for (int id = 0; id < 10; ++id)
        grid.Insert(Boxed{id, Trivex(0.5, 0.5, 0.5), Trivex(0.5, 0.5, 0.5)}, Trivex(0.5, 0.5, 0.5),
                    Trivex(0.5, 0.5, 0.5));
    int calls = 0;
    EXPECT_TRUE(grid.VisitBox(Trivex(0, 0, 0), Trivex(1, 1, 1), [&](const Boxed&) { return ++calls == 3; }));
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(grid.VisitBox(Trivex(0, 0, 0), Trivex(0.1, 0.1, 0.1), [](const Boxed&) { return true; }));
    EXPECT_FALSE(grid.HasNonFinite());
}

} // namespace
