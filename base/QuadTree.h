#pragma once
#include "base/List.h"
#include "base/Vec2D.h"

#include <memory>

namespace ZTools {

/// Region quadtree of square cells, refined around points and everywhere down
/// to target sizes, balanced so that edge-neighbouring leaves differ by at most
/// one level, and read out as its leaf centres (candidate mesh vertices).
class QuadTree {
public:
    /// A cell's position in its parent (0 for the root) and the neighbour directions.
    enum QTreeDir {
        UpperLeft = 1,
        UpperRight = 2,
        LowerLeft = 4,
        LowerRight = 8,
        PlusY = 16,
        MinusY = 32,
        MinusX = 64,
        PlusX = 128,
    };

    struct Cell;
    /// The four children of a cell are one block, which the upper-left child's pointer
    /// frees: a subdivision is one allocation, and siblings lie side by side.
    struct SiblingsDeleter {
        void operator()(Cell* cell) const;
    };
    using ChildPointer = std::unique_ptr<Cell, SiblingsDeleter>;

    /// A square cell; a leaf has no children, any other cell all four.
    /// Upper means larger y, right larger x.
    struct Cell {
        ChildPointer upperLeft;
        ChildPointer upperRight;
        ChildPointer lowerLeft;
        ChildPointer lowerRight;
        Cell* parent = nullptr;
        Vec2D centre;
        double size = 0.0;
        /// Position code in the parent (0 for the root), set when the parent is subdivided.
        int position = 0;

        bool IsLeaf() const { return upperLeft == nullptr; }
        /// The child at a position code (1, 2, 4 or 8).
        Cell* Child(int position) const;
        /// This cell's position code in its parent, 0 for the root.
        int Position() const;
    };

    /// Callback of Visit: context, cell centre, cell size, first-call flag, leaf flag.
    using VisitFunction = void (*)(void* context, const Vec2D& centre, double size, bool first, bool leaf);

    /// A tree of one leaf cell.
    QuadTree(const Vec2D& centre, double size);

    Cell* Root() const { return root.get(); }

    /// Gives a leaf its four children of half its size.
    static void Subdivide(Cell* cell);
    /// The leaf containing p; points on a dividing line go right or up, points
    /// outside the root to the nearest border cell.
    Cell* LeafAt(const Vec2D& p) const;
    /// The size of the leaf containing p.
    double SizeAt(const Vec2D& p) const;
    /// Subdivides around p until the cells near p have size <= s; throws
    /// ExceptBase when s is not a positive number.
    void RefineAround(const Vec2D& p, double s, Cell* start);
    /// Subdivides until every leaf below `start` has size <= s; throws
    /// ExceptBase when s is not a positive number.
    void RefineAll(double s, Cell* start);
    /// Subdivides leaves until no leaf has an edge-neighbour leaf two or more
    /// levels larger (the least such refinement).
    void Balance();
    /// The edge neighbour of `cell` (at `level`, the root being level 1) in a
    /// direction 16, 32, 64 or 128: the cell of the same size or the larger leaf
    /// covering that side, with its level; null at the border of the root.
    Cell* Neighbour(const Cell* cell, int level, QTreeDir direction, int& neighbourLevel) const;
    /// The centres of all leaves, depth first, children upper-left,
    /// upper-right, lower-left, lower-right.
    List<Vec2D> LeafCentres() const;
    /// Calls `visit` once for the root with the first-call flag set, then (when
    /// the root has children) for every cell in pre-order with the flag clear.
    void Visit(void* context, VisitFunction visit) const;

private:
    std::unique_ptr<Cell> root;
};

} // namespace ZTools
