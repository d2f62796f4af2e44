#include "geometry/BucketGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <span>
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

// 400 random items and two that are not finite, filed in the grid; every third leaves
// again. Returns the items that stay.
std::vector<Boxed> FillGrid(BucketGrid3D<Boxed>& grid, Coordinates& random)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    std::vector<Boxed> items;
    for (int id = 0; id < 400; ++id)
        items.push_back(RandomBox(id, random));
    items.push_back(Boxed{400, Trivex(0.5, nan, 0.5), Trivex(0.6, 0.6, 0.6)});
    items.push_back(Boxed{401, Trivex(-infinity, 0.2, 0.2), Trivex(0.3, 0.3, 0.3)});
    for (const Boxed& item : items)
        grid.Insert(item, item.low, item.high);
    std::vector<Boxed> live;
    for (const Boxed& item : items) {
        if (item.id % 3 == 0)
            grid.Remove(item.id, item.low, item.high);
        else
            live.push_back(item);
    }
    return live;
}

// Calls check(grid, live items, generator) for grids of several cell sizes (the last one
// capped by the cell limit), each filled by FillGrid.
template <class Check>
void ForFilledGrids(Check check)
{
    for (const double cell : {0.05, 0.3, 2.0, 1e-9}) {
        SCOPED_TRACE(cell);
        BucketGrid3D<Boxed> grid(Trivex(0, 0, 0), Trivex(1, 1, 1), cell, 4096);
        Coordinates random;
        const std::vector<Boxed> live = FillGrid(grid, random);
        check(grid, live, random);
    }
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
    ForFilledGrids([&](const BucketGrid3D<Boxed>& grid, const std::vector<Boxed>& live, Coordinates& random) {
        EXPECT_TRUE(grid.HasNonFinite());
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
    });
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

// The ids a visit names, in its order, with each item that keep holds.
template <class Keep>
std::vector<int> NamedInOrder(const BucketGrid3D<Boxed>& grid, const Trivex& low, const Trivex& high, Keep keep)
{
    std::vector<int> ids;
    grid.VisitBox(low, high, [&](const Boxed& item) {
        if (keep(item))
            ids.push_back(item.id);
        return false;
    });
    return ids;
}

TEST(BucketGrid, CellsAndGatherFollowTheVisit)
{
    // The cells' items in turn are the visit's items in its order, and a gather keeps the
    // ones its test holds, in that order: for queries inside and beyond the grid, queries
    // that only touch an item, queries that are not finite, and a cell size the cell limit
    // widens.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ForFilledGrids([&](const BucketGrid3D<Boxed>& grid, const std::vector<Boxed>& live, Coordinates& random) {
        std::vector<Boxed> queries;
        for (int q = 0; q < 100; ++q)
            queries.push_back(RandomBox(-1, random));
        // Touching on one side, then the other.
        queries.push_back(Boxed{-1, live[7].high, live[7].high + Trivex(0.1, 0.1, 0.1)});
        queries.push_back(Boxed{-1, live[8].low - Trivex(0.1, 0.1, 0.1), live[8].low});
        queries.push_back(Boxed{-1, Trivex(3, 3, 3), Trivex(4, 4, 4)});
        queries.push_back(Boxed{-1, Trivex(-4, -4, -4), Trivex(-3, -3, -3)});
        queries.push_back(Boxed{-1, Trivex(nan, 0.2, 0.2), Trivex(0.4, 0.4, 0.4)});
        std::vector<const Boxed*> found(1, nullptr);
        for (std::size_t q = 0; q < queries.size(); ++q) {
            SCOPED_TRACE(q);
            const Trivex& low = queries[q].low;
            const Trivex& high = queries[q].high;
            auto meets = [&](const Boxed& item) { return Overlap(item, low, high); };
            std::vector<int> byCells;
            grid.VisitCells(low, high, [&](std::span<const Boxed> cellItems) {
                for (const Boxed& item : cellItems)
                    byCells.push_back(item.id);
                return false;
            });
            EXPECT_EQ(byCells, NamedInOrder(grid, low, high, [](const Boxed&) { return true; }));
            const std::size_t count = grid.Gather(low, high, meets, found);
            std::vector<int> gathered;
            for (std::size_t i = 0; i < count; ++i)
                gathered.push_back(found[i]->id);
            EXPECT_EQ(gathered, NamedInOrder(grid, low, high, meets));
            // Against a plain scan of the live items: the same ids, an item in several
            // cells named again.
            std::set<int> scanned;
            for (const Boxed& item : live)
                if (meets(item))
                    scanned.insert(item.id);
            EXPECT_EQ(std::set<int>(gathered.begin(), gathered.end()), scanned);
        }
        EXPECT_EQ(grid.Gather(Trivex(3, 3, 3), Trivex(4, 4, 4), [](const Boxed&) { return false; }, found), 0u);
    });
}

} // namespace
