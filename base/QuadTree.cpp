#include "base/QuadTree.h"

#include "base/ExceptBase.h"
#include "base/String.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace ZTools {

namespace {

void RequirePositiveSize(double s) {
    // A size of zero, below zero or NaN would subdivide without end.
    if (!(s > 0.0)) throw ExceptBase(0, String::Format("quadtree: target cell size %g is not positive", s));
}

bool InStopSet(int position, int direction) {
    switch (direction) {
    case QuadTree::PlusY: return position == QuadTree::LowerLeft || position == QuadTree::LowerRight;
    case QuadTree::MinusY: return position == QuadTree::UpperLeft || position == QuadTree::UpperRight;
    case QuadTree::MinusX: return position == QuadTree::UpperRight || position == QuadTree::LowerRight;
    default: return position == QuadTree::UpperLeft || position == QuadTree::LowerLeft;
    }
}

int Mirror(int position, int direction) {
    const bool vertical = direction == QuadTree::PlusY || direction == QuadTree::MinusY;
    switch (position) {
    case QuadTree::UpperLeft: return vertical ? QuadTree::LowerLeft : QuadTree::UpperRight;
    case QuadTree::UpperRight: return vertical ? QuadTree::LowerRight : QuadTree::UpperLeft;
    case QuadTree::LowerLeft: return vertical ? QuadTree::UpperLeft : QuadTree::LowerRight;
    default: return vertical ? QuadTree::UpperRight : QuadTree::LowerLeft;
    }
}

} // namespace

QuadTree::Cell* QuadTree::Cell::Child(int position) const {
    switch (position) {
    case UpperLeft: return upperLeft.get();
    case UpperRight: return upperRight.get();
    case LowerLeft: return lowerLeft.get();
    default: return lowerRight.get();
    }
}

int QuadTree::Cell::Position() const {
    if (parent == nullptr) return 0;
    if (parent->upperLeft.get() == this) return UpperLeft;
    if (parent->upperRight.get() == this) return UpperRight;
    if (parent->lowerLeft.get() == this) return LowerLeft;
    return LowerRight;
}

QuadTree::QuadTree(const Vec2D& centre, double size) : root(std::make_unique<Cell>()) {
    root->centre = centre;
    root->size = size;
}

void QuadTree::Subdivide(Cell* cell) {
    if (!cell->IsLeaf()) return;
    const double h = cell->size * 0.5;
    const double q = h * 0.5;
    const double cx = cell->centre.x;
    const double cy = cell->centre.y;
    auto make = [cell, h](double x, double y) {
        auto child = std::make_unique<Cell>();
        child->parent = cell;
        child->centre = Vec2D(x, y);
        child->size = h;
        return child;
    };
    cell->upperLeft = make(cx - q, cy + q);
    cell->upperRight = make(cx + q, cy + q);
    cell->lowerLeft = make(cx - q, cy - q);
    cell->lowerRight = make(cx + q, cy - q);
}

QuadTree::Cell* QuadTree::LeafAt(const Vec2D& p) const {
    Cell* cell = root.get();
    while (!cell->IsLeaf()) {
        const bool right = p.x >= cell->centre.x;
        const bool upper = p.y >= cell->centre.y;
        cell = upper ? (right ? cell->upperRight.get() : cell->upperLeft.get())
                     : (right ? cell->lowerRight.get() : cell->lowerLeft.get());
    }
    return cell;
}

double QuadTree::SizeAt(const Vec2D& p) const { return LeafAt(p)->size; }

void QuadTree::RefineAround(const Vec2D& p, double s, Cell* start) {
    RequirePositiveSize(s);
    Cell* cell = start;
    while (cell->size > s) {
        const double m = std::min(s, 0.05 * cell->size);
        Subdivide(cell);
        const double cx = cell->centre.x;
        const double cy = cell->centre.y;
        const bool left = p.x < cx + m;
        const bool right = p.x > cx - m;
        const bool upper = p.y > cy - m;
        const bool lower = p.y < cy + m;
        // Recursion depth is the number of halvings from the cell's size to s.
        if (upper && left) RefineAround(p, s, cell->upperLeft.get());
        if (upper && right) RefineAround(p, s, cell->upperRight.get());
        if (lower && left) RefineAround(p, s, cell->lowerLeft.get());
        if (!(lower && right)) return;
        cell = cell->lowerRight.get();
    }
}

void QuadTree::RefineAll(double s, Cell* start) {
    RequirePositiveSize(s);
    Cell* cell = start;
    while (cell->size > s) {
        Subdivide(cell);
        RefineAll(s, cell->upperLeft.get());
        RefineAll(s, cell->upperRight.get());
        RefineAll(s, cell->lowerLeft.get());
        cell = cell->lowerRight.get();
    }
}

QuadTree::Cell* QuadTree::Neighbour(const Cell* cell, int level, QTreeDir direction, int& neighbourLevel) const {
    if (cell->parent == nullptr) return nullptr;
    List<QTreeDir> path;
    const Cell* climb = cell;
    path.Append(static_cast<QTreeDir>(climb->Position()));
    while (!InStopSet(path[-1], direction)) {
        if (climb->parent->parent == nullptr) return nullptr;
        climb = climb->parent;
        path.Append(static_cast<QTreeDir>(climb->Position()));
    }
    Cell* result = climb->parent;
    while (!result->IsLeaf() && path.Count() > 0) {
        result = result->Child(Mirror(path[-1], direction));
        path.RemoveLast();
    }
    neighbourLevel = level - path.Count();
    return result;
}

void QuadTree::Balance() {
    // Work list of leaves with their levels. A leaf that is two or more levels
    // finer than an edge neighbour leaf splits that neighbour until it is not;
    // the new leaves join the list. Every split is one any balanced refinement
    // needs, so the result is the least balanced refinement, the same tree as
    // repeated balancing passes over the whole tree give.
    std::vector<std::pair<Cell*, int>> work;
    std::vector<std::pair<Cell*, int>> walk {{root.get(), 1}};
    while (!walk.empty()) {
        auto [cell, level] = walk.back();
        walk.pop_back();
        if (cell->IsLeaf()) {
            work.push_back({cell, level});
            continue;
        }
        for (Cell* child : {cell->lowerRight.get(), cell->lowerLeft.get(), cell->upperRight.get(), cell->upperLeft.get()})
            walk.push_back({child, level + 1});
    }
    std::reverse(work.begin(), work.end());
    while (!work.empty()) {
        auto [cell, level] = work.back();
        work.pop_back();
        if (!cell->IsLeaf()) continue;
        for (QTreeDir direction : {PlusY, MinusY, MinusX, PlusX}) {
            int neighbourLevel = 0;
            Cell* neighbour = Neighbour(cell, level, direction, neighbourLevel);
            while (neighbour != nullptr && neighbour->IsLeaf() && level - neighbourLevel >= 2) {
                Subdivide(neighbour);
                for (Cell* child : {neighbour->lowerRight.get(), neighbour->lowerLeft.get(), neighbour->upperRight.get(),
                                    neighbour->upperLeft.get()})
                    work.push_back({child, neighbourLevel + 1});
                neighbour = Neighbour(cell, level, direction, neighbourLevel);
            }
        }
    }
}

List<Vec2D> QuadTree::LeafCentres() const {
    List<Vec2D> centres;
    std::vector<const Cell*> stack {root.get()};
    while (!stack.empty()) {
        const Cell* cell = stack.back();
        stack.pop_back();
        if (cell->IsLeaf()) {
            centres.Append(cell->centre);
            continue;
        }
        for (const Cell* child : {cell->lowerRight.get(), cell->lowerLeft.get(), cell->upperRight.get(), cell->upperLeft.get()})
            stack.push_back(child);
    }
    return centres;
}

void QuadTree::Visit(void* context, VisitFunction visit) const {
    visit(context, root->centre, root->size, true, root->IsLeaf());
    if (root->IsLeaf()) return;
    std::vector<const Cell*> stack {root.get()};
    while (!stack.empty()) {
        const Cell* cell = stack.back();
        stack.pop_back();
        visit(context, cell->centre, cell->size, false, cell->IsLeaf());
        if (cell->IsLeaf()) continue;
        for (const Cell* child : {cell->lowerRight.get(), cell->lowerLeft.get(), cell->upperRight.get(), cell->upperLeft.get()})
            stack.push_back(child);
    }
}

} // namespace ZTools
