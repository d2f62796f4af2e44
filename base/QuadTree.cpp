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

// The positions (a bit each) whose neighbour in the direction lies in the same parent.
int StopSet(int direction) {
    switch (direction) {
    case QuadTree::PlusY: return QuadTree::LowerLeft | QuadTree::LowerRight;
    case QuadTree::MinusY: return QuadTree::UpperLeft | QuadTree::UpperRight;
    case QuadTree::MinusX: return QuadTree::UpperRight | QuadTree::LowerRight;
    default: return QuadTree::UpperLeft | QuadTree::LowerLeft;
    }
}

// The position mirrored across the parent's dividing line crossed in the direction:
// upper and lower trade places (a factor of four in the codes), or left and right (two).
int Mirror(int position, bool vertical) {
    if (vertical) return position < QuadTree::LowerLeft ? position << 2 : position >> 2;
    return position & (QuadTree::UpperLeft | QuadTree::LowerLeft) ? position << 1 : position >> 1;
}

} // namespace

void QuadTree::SiblingsDeleter::operator()(Cell* cell) const {
    // The upper-left child heads its block, and the other three go with it; a cell's
    // pointers are destroyed lower-right first, so theirs are gone before the block is.
    if (cell->position == UpperLeft) delete[] cell;
}

QuadTree::Cell* QuadTree::Cell::Child(int position) const {
    switch (position) {
    case UpperLeft: return upperLeft.get();
    case UpperRight: return upperRight.get();
    case LowerLeft: return lowerLeft.get();
    default: return lowerRight.get();
    }
}

int QuadTree::Cell::Position() const { return position; }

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
    Cell* block = new Cell[4];
    auto make = [cell, h, block](int k, double x, double y, int position) {
        Cell* child = block + k;
        child->parent = cell;
        child->centre = Vec2D(x, y);
        child->size = h;
        child->position = position;
        return ChildPointer(child);
    };
    cell->upperLeft = make(0, cx - q, cy + q, UpperLeft);
    cell->upperRight = make(1, cx + q, cy + q, UpperRight);
    cell->lowerLeft = make(2, cx - q, cy - q, LowerLeft);
    cell->lowerRight = make(3, cx + q, cy - q, LowerRight);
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
    // Up to the first cell whose position has the neighbour inside the same parent:
    // the path climbed is the cell and its ancestors below that parent.
    const int stop = StopSet(direction);
    const bool vertical = direction == PlusY || direction == MinusY;
    const Cell* climb = cell;
    int path = 1;
    while (!(climb->position & stop)) {
        if (climb->parent->parent == nullptr) return nullptr;
        climb = climb->parent;
        ++path;
    }
    // The positions along the path, outermost first: mostly a step or two, so they sit
    // on the stack unless the climb is long.
    constexpr int kOnStack = 64;
    int onStack[kOnStack];
    std::vector<int> onHeap;
    int* positions = onStack;
    if (path > kOnStack) {
        onHeap.resize(path);
        positions = onHeap.data();
    }
    const Cell* step = cell;
    for (int k = path - 1; k >= 0; --k, step = step->parent) positions[k] = step->position;
    // Down again along the mirrored path.
    Cell* result = climb->parent;
    int taken = 0;
    while (!result->IsLeaf() && taken < path) result = result->Child(Mirror(positions[taken++], vertical));
    neighbourLevel = level - (path - taken);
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
