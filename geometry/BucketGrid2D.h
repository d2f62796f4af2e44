#pragma once
#include "base/Vec2D.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ZTools {

/// Items filed under the square cells of a fixed grid that their boxes meet, for the
/// local searches of an advancing front whose items are all of about one size. An
/// Item has an int `id`. A visit calls back every item of the cells a query box meets,
/// so an item whose box spans several cells may come more than once, and in no
/// particular order (a removal moves the last item of a cell into the gap). Items or
/// queries with a coordinate that is not finite are never lost: such items sit on a
/// list every query visits, and such queries visit every item.
template <class Item>
class BucketGrid2D {
public:
    /// A grid over the box from low to high with square cells about `cell` wide, widened
    /// as needed to stay within about maxCells cells. Items beyond the box go to the
    /// border cells.
    BucketGrid2D(const Vec2D& low, const Vec2D& high, double cell, long maxCells) : origin_(low)
    {
        const double width = std::isfinite(high.x - low.x) ? std::max(high.x - low.x, 0.0) : 0.0;
        const double height = std::isfinite(high.y - low.y) ? std::max(high.y - low.y, 0.0) : 0.0;
        if (!std::isfinite(origin_.x) || !std::isfinite(origin_.y))
            origin_ = Vec2D();
        double size = std::isfinite(cell) && cell > 0.0 ? cell : std::max({width, height, 1.0});
        const double cap = double(std::max(maxCells, 1L));
        if ((width / size + 1.0) * (height / size + 1.0) > cap)
            size = std::max(std::sqrt(width * height / cap), std::max(width, height) / cap);
        if (!(size > 0.0))
            size = 1.0;
        inverse_ = 1.0 / size;
        columns_ = int(std::min(width * inverse_, cap)) + 1;
        rows_ = int(std::min(height * inverse_, cap / columns_)) + 1;
        cells_.resize(std::size_t(columns_) * std::size_t(rows_));
    }

    /// Files the item under every cell its box (low to high) meets.
    void Insert(const Item& item, const Vec2D& low, const Vec2D& high)
    {
        if (!Finite(low, high)) {
            everywhere_.push_back(item);
            return;
        }
        ForCells(low, high, [&](std::vector<Item>& cell) { cell.push_back(item); });
    }

    /// Takes the item of the id out of every cell its box (as inserted) meets.
    void Remove(int id, const Vec2D& low, const Vec2D& high)
    {
        if (!Finite(low, high)) {
            Erase(everywhere_, id);
            return;
        }
        ForCells(low, high, [&](std::vector<Item>& cell) { Erase(cell, id); });
    }

    /// Calls visit(item) for every item of the cells the box meets until a call returns
    /// true; returns whether one did.
    template <class Visit>
    bool VisitBox(const Vec2D& low, const Vec2D& high, Visit visit) const
    {
        for (const Item& item : everywhere_)
            if (visit(item))
                return true;
        if (!Finite(low, high)) {
            for (const auto& cell : cells_)
                for (const Item& item : cell)
                    if (visit(item))
                        return true;
            return false;
        }
        const int x0 = Column(low.x), x1 = Column(high.x);
        const int y0 = Row(low.y), y1 = Row(high.y);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                for (const Item& item : cells_[std::size_t(y) * columns_ + x])
                    if (visit(item))
                        return true;
        return false;
    }

    /// Whether some item has a coordinate that is not finite.
    bool HasNonFinite() const { return !everywhere_.empty(); }

private:
    static bool Finite(const Vec2D& low, const Vec2D& high)
    {
        return std::isfinite(low.x) && std::isfinite(low.y) && std::isfinite(high.x) && std::isfinite(high.y);
    }

    // The cell index is monotone in the coordinate, so a box holding a point covers the
    // point's cell.
    int Column(double x) const { return Index((x - origin_.x) * inverse_, columns_); }
    int Row(double y) const { return Index((y - origin_.y) * inverse_, rows_); }
    static int Index(double scaled, int count)
    {
        if (!(scaled >= 1.0))
            return 0;
        if (scaled >= double(count - 1))
            return count - 1;
        return int(scaled);
    }

    template <class Apply>
    void ForCells(const Vec2D& low, const Vec2D& high, Apply apply)
    {
        const int x0 = Column(low.x), x1 = Column(high.x);
        const int y0 = Row(low.y), y1 = Row(high.y);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                apply(cells_[std::size_t(y) * columns_ + x]);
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

    Vec2D origin_;
    double inverse_ = 1.0;
    int columns_ = 1;
    int rows_ = 1;
    std::vector<std::vector<Item>> cells_;
    std::vector<Item> everywhere_;
};

} // namespace ZTools
