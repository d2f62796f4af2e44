#pragma once
#include "base/Trivex.h"
#include "base/Vec2D.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ZTools {

/// Items filed under the cubic cells of a fixed grid in Dim dimensions that their boxes
/// meet, for the local searches of an advancing front whose items are all of about one
/// size. An Item has an int `id`; a Point has `operator[](axis)`. A visit calls back
/// every item of the cells a query box meets, so an item whose box spans several cells
/// may come more than once, and in no particular order (a removal moves the last item
/// of a cell into the gap). Items or queries with a coordinate that is not finite are
/// never lost: such items sit on a list every query visits, and such queries visit
/// every item.
template <int Dim, class Point, class Item>
class BucketGrid {
public:
    /// A grid over the box from low to high with cells about `cell` wide, widened as
    /// needed to stay within about maxCells cells. Items beyond the box go to the border
    /// cells.
    BucketGrid(const Point& low, const Point& high, double cell, long maxCells)
    {
        double extent[Dim];
        double largest = 0.0;
        for (int a = 0; a < Dim; ++a) {
            origin_[a] = std::isfinite(low[a]) ? low[a] : 0.0;
            const double width = high[a] - low[a];
            extent[a] = std::isfinite(width) ? std::max(width, 0.0) : 0.0;
            largest = std::max(largest, extent[a]);
        }
        const double cap = double(std::max(maxCells, 1L));
        double size = std::isfinite(cell) && cell > 0.0 ? cell : std::max(largest, 1.0);
        // Widen until the cell count fits: each doubling at least halves it.
        for (int round = 0; round < 64 && CellCount(extent, size) > cap; ++round)
            size *= 2.0;
        if (!(size > 0.0) || !std::isfinite(size))
            size = std::max(largest, 1.0);
        inverse_ = 1.0 / size;
        std::size_t total = 1;
        for (int a = 0; a < Dim; ++a) {
            counts_[a] = int(std::min(extent[a] * inverse_, cap)) + 1;
            stride_[a] = total;
            total *= std::size_t(counts_[a]);
        }
        cells_.resize(total);
    }

    /// Files the item under every cell its box (low to high) meets.
    void Insert(const Item& item, const Point& low, const Point& high)
    {
        if (!Finite(low) || !Finite(high)) {
            everywhere_.push_back(item);
            return;
        }
        ForCells(*this, low, high, [&](Cell& cell) {
            Append(cell, item);
            return false;
        });
    }

    /// Takes the item of the id out of every cell its box (as inserted) meets.
    void Remove(int id, const Point& low, const Point& high)
    {
        if (!Finite(low) || !Finite(high)) {
            Erase(everywhere_, id);
            return;
        }
        ForCells(*this, low, high, [&](Cell& cell) {
            Erase(cell, id);
            return false;
        });
    }

    /// Calls visit(item) for every item of the cells the box meets until a call returns
    /// true; returns whether one did.
    template <class Visit>
    bool VisitBox(const Point& low, const Point& high, Visit visit) const
    {
        for (const Item& item : everywhere_)
            if (visit(item))
                return true;
        if (!Finite(low) || !Finite(high)) {
            for (const Cell& cell : cells_)
                for (const Item& item : ItemsOf(cell))
                    if (visit(item))
                        return true;
            return false;
        }
        return ForCells(*this, low, high, [&](const Cell& cell) {
            for (const Item& item : ItemsOf(cell))
                if (visit(item))
                    return true;
            return false;
        });
    }

    /// Calls visit(items) with the items of each cell the box meets, the items VisitBox
    /// names in the order it names them, until a call returns true; returns whether one did.
    /// (VisitBox keeps its own walk: through this one its callers are not taken in whole.)
    template <class Visit>
    bool VisitCells(const Point& low, const Point& high, Visit visit) const
    {
        if (!everywhere_.empty() && visit(std::span<const Item>(everywhere_)))
            return true;
        if (!Finite(low) || !Finite(high)) {
            for (const Cell& cell : cells_)
                if (cell.size > 0 && visit(ItemsOf(cell)))
                    return true;
            return false;
        }
        return ForCells(*this, low, high, [&](const Cell& cell) {
            return cell.size > 0 && visit(ItemsOf(cell));
        });
    }

    /// The items VisitBox names for the box for which keep(item) holds, in its order, into
    /// found from the start (found only grows); returns their count. The pointers are
    /// valid until the grid changes.
    template <class Keep>
    std::size_t Gather(const Point& low, const Point& high, Keep keep, std::vector<const Item*>& found) const
    {
        // Which items are kept is mostly not foreseeable: every item is written down and
        // only the count moves on for one kept, without a branch, in room made per cell.
        std::size_t count = 0;
        VisitCells(low, high, [&](std::span<const Item> cell) {
            if (found.size() < count + cell.size())
                found.resize(std::max<std::size_t>(64, 2 * (count + cell.size())));
            const Item** out = found.data();
            for (const Item& item : cell) {
                out[count] = &item;
                count += std::size_t(bool(keep(item)));
            }
            return false;
        });
        return count;
    }

    /// Whether some item has a coordinate that is not finite.
    bool HasNonFinite() const { return !everywhere_.empty(); }

private:
    /// A cell's items: `size` of them from `begin` in the pool, room for `capacity`.
    /// All cells share one pool: a cell that fills up moves to the pool's end with
    /// twice the room, leaving its old slots unused. The cells of a front fill and empty
    /// again and again; a vector per cell cost an allocation at every growth and a
    /// release per cell at the end.
    struct Cell {
        std::size_t begin = 0;
        std::uint32_t size = 0;
        std::uint32_t capacity = 0;
    };
    static constexpr std::uint32_t kFirstCapacity = 4;

    std::span<const Item> ItemsOf(const Cell& cell) const { return {pool_.data() + cell.begin, cell.size}; }

    void Append(Cell& cell, const Item& item)
    {
        if (cell.size == cell.capacity) {
            const std::uint32_t capacity = cell.capacity == 0 ? kFirstCapacity : 2 * cell.capacity;
            const std::size_t begin = pool_.size();
            pool_.resize(begin + capacity);
            std::copy(pool_.begin() + std::ptrdiff_t(cell.begin), pool_.begin() + std::ptrdiff_t(cell.begin + cell.size),
                      pool_.begin() + std::ptrdiff_t(begin));
            cell.begin = begin;
            cell.capacity = capacity;
        }
        pool_[cell.begin + cell.size++] = item;
    }

    static bool Finite(const Point& p)
    {
        for (int a = 0; a < Dim; ++a)
            if (!std::isfinite(p[a]))
                return false;
        return true;
    }

    static double CellCount(const double (&extent)[Dim], double size)
    {
        double count = 1.0;
        for (int a = 0; a < Dim; ++a)
            count *= extent[a] / size + 1.0;
        return count;
    }

    // The cell index is monotone in the coordinate, so a box holding a point covers the
    // point's cell.
    int Index(double coordinate, int axis) const
    {
        const double scaled = (coordinate - origin_[axis]) * inverse_;
        if (!(scaled >= 1.0))
            return 0;
        if (scaled >= double(counts_[axis] - 1))
            return counts_[axis] - 1;
        return int(scaled);
    }

    // Calls apply(cell) for the cells of the grid (const or not) that the finite box
    // meets, until a call returns true.
    template <class Grid, class Apply>
    static bool ForCells(Grid& grid, const Point& low, const Point& high, Apply apply)
    {
        int first[Dim];
        int last[Dim];
        int at[Dim];
        for (int a = 0; a < Dim; ++a) {
            first[a] = grid.Index(low[a], a);
            last[a] = grid.Index(high[a], a);
            if (first[a] > last[a])
                return false;
            at[a] = first[a];
        }
        // Rows along the first axis, whose cells lie side by side.
        for (;;) {
            std::size_t row = 0;
            for (int a = 1; a < Dim; ++a)
                row += grid.stride_[a] * std::size_t(at[a]);
            for (int x = first[0]; x <= last[0]; ++x)
                if (apply(grid.cells_[row + std::size_t(x)]))
                    return true;
            int a = 1;
            while (a < Dim && at[a] == last[a]) {
                at[a] = first[a];
                ++a;
            }
            if (a >= Dim)
                return false;
            ++at[a];
        }
    }

    static void Erase(std::vector<Item>& items, int id)
    {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].id == id) {
                items[i] = items.back();
                items.pop_back();
                return;
            }
        }
    }

    void Erase(Cell& cell, int id)
    {
        Item* items = pool_.data() + cell.begin;
        for (std::uint32_t i = 0; i < cell.size; ++i) {
            if (items[i].id == id) {
                items[i] = items[cell.size - 1];
                --cell.size;
                return;
            }
        }
    }

    double origin_[Dim] = {};
    double inverse_ = 1.0;
    int counts_[Dim] = {};
    std::size_t stride_[Dim] = {};
    std::vector<Cell> cells_;
    std::vector<Item> pool_;
    std::vector<Item> everywhere_;
};

/// A grid in the plane.
template <class Item>
using BucketGrid2D = BucketGrid<2, Vec2D, Item>;
/// A grid in space.
template <class Item>
using BucketGrid3D = BucketGrid<3, Trivex, Item>;

} // namespace ZTools
