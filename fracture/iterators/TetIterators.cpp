/*
 * Walks the ten-node tetrahedra and six-node crack-face triangles of a crack-front template, ring
 * by ring within a layer. A layer makes a ring iterator, which tracks where each row of nodes
 * starts in the corner and mid planes and which way the cells are split. It hands both to the
 * element and face iterators, which shift their own starts along the ring and pick node and weight
 * tables by ring kind, parity, side and position. First() must run before a walk; the methods that
 * make iterators have already called it.
 */
#include "femodel/FemModel.h"
#include "fracture/iterators/CrackIterators.h"
#include "fracture/iterators/TemplateNodeTables.h"

#include <algorithm>
#include <memory>

namespace ZTools {

using namespace TemplateTables;

// ---- layer ----

std::unique_ptr<RingIterator> CrackTetLayerIterator::MakeRingIterator() const
{
    return std::make_unique<CrackTetRingIterator>(DataBlock(), LayerIndex(), args_.ringsUsed, args_.elementsAround,
                                                  Parity(), IsHalfModel());
}

// Ring 0 has the front node, nc + 1 radial nodes and an arc of 2nc + 1. Each further ring adds two
// rows of 2nc + 1 to a corner plane, whose middle row also holds the split diagonals' nodes, but
// 3nc + 2 to a mid plane. With nc = 8 and two rings: 27 + 34 = 61 and 27 + 26 = 53.
int CrackTetLayerIterator::PlaneNodeCount(int rings, bool corner) const
{
    const int nc = args_.elementsAround;
    if (corner)
        return 3 * nc + 3 + (2 * rings - 2) * (2 * nc + 1);
    return 3 * nc + 3 + (rings - 1) * (3 * nc + 2);
}

int CrackTetLayerIterator::TipElementId() const
{
    // The first tetrahedron of ring 0, as the element walk names it: which way
    // ring 0's cells are split alternates from layer to layer, so no fixed set
    // of plane indices names a tip tetrahedron in every layer.
    LayerNode(0, 0);   // no layer before First(): an error, not a read of empty arrays
    const std::unique_ptr<RingIterator> rings = MakeRingIterator();
    rings->First();
    const std::unique_ptr<ElementIterator> elements = rings->MakeElementIterator();
    elements->First();
    return args_.model->ElementWithNodes(elements->NodeIds());
}

void CrackTetLayerIterator::FrontQuadDef(int& tipMid, int& tipCorner, PlaneIndex (&pairs)[8], Trivex& origin) const
{
    const int nc = args_.elementsAround;
    tipMid = tipCorner = 0;
    if (IsHalfModel()) {
        const PlaneIndex p[8] = {{0, 0}, {2, 0}, {2, nc + 2}, {0, nc + 2}, {1, 0}, {2, 1}, {1, nc + 2}, {0, 1}};
        std::copy(p, p + 8, pairs);
    } else {
        // A full model's arcs start and end on the crack faces, so the quad ahead of the front
        // takes the middle of each row. This relies on an even nc: nc = 8 gives radial node 5 and
        // arc node 18.
        const PlaneIndex p[8] = {{0, 0}, {2, 0}, {2, 2 * nc + 2}, {0, 2 * nc + 2},
                                 {1, 0}, {2, nc / 2 + 1}, {1, 2 * nc + 2}, {0, nc / 2 + 1}};
        std::copy(p, p + 8, pairs);
    }
    origin = GlobalPosition(pairs[4].plane, pairs[4].index);
}

// ---- ring ----

CrackTetRingIterator::CrackTetRingIterator(const LayerDataBlock& data, int layerIndex, int ringsUsed,
                                           int elementsAround, int layerParity, bool halfModel)
    : RingIterator(data, layerIndex, ringsUsed, elementsAround), layerParity_(layerParity), halfModel_(halfModel)
{
    First();
}

void CrackTetRingIterator::First()
{
    const int nc = elementsAround_;
    ringIndex_ = 0;
    computed_ = false;
    SetTetStarts(start_, 0, 1, nc + 2, 0, 1, nc + 2);
    parity_ = 1 - layerParity_;
}

void CrackTetRingIterator::Next()
{
    const int nc = elementsAround_;
    // The old outer arc becomes the new inner one, so its starts are read before SetTetStarts
    // overwrites them. With nc = 8, ring 1 starts at 10, 27, 44 in the corner planes and 10, 27,
    // 36 in the mid plane.
    const int outer = start_[0][2];
    const int midOuter = start_[1][2];
    const int midRadial = midOuter + 2 * nc + 1;
    SetTetStarts(start_, outer, outer + 2 * nc + 1, outer + 4 * nc + 2, midOuter, midRadial, midRadial + nc + 1);
    // The split orientation carries over from ring 0 and alternates beyond.
    if (ringIndex_ > 0)
        parity_ = 1 - parity_;
    // Raised after the parity test, which needs the ring being left: rings 0 and 1 share a parity
    // and ring 2 is the first to flip.
    ++ringIndex_;
    computed_ = false;
}

std::unique_ptr<ElementIterator> CrackTetRingIterator::MakeElementIterator() const
{
    auto elements = std::make_unique<TetElementIterator>(data_, start_, ringIndex_, elementsAround_, parity_);
    elements->First();
    return elements;
}

std::unique_ptr<SurfaceIterator> CrackTetRingIterator::MakeSurfaceIterator() const
{
    auto faces = std::make_unique<TetSurfaceIterator>(data_, start_, ringIndex_, elementsAround_, parity_, halfModel_);
    faces->First();
    return faces;
}

void CrackTetRingIterator::ComputeFrontQuad()
{
    const int nc = elementsAround_;
    const int I = start_[0][0], D = start_[0][1], O = start_[0][2], mI = start_[1][0], mO = start_[1][2];
    if (halfModel_) {
        quad_ = {Local(0, I), Local(2, I), Local(2, O), Local(0, O), Local(1, mI), Local(2, D), Local(1, mO), Local(0, D)};
        return;
    }
    if (ringIndex_ == 0) {
        quad_ = {Local(0, 0), Local(2, 0), Local(2, 2 * nc + 2), Local(0, 2 * nc + 2),
                 Local(1, 0), Local(2, nc / 2 + 1), Local(1, 2 * nc + 2), Local(0, nc / 2 + 1)};
        return;
    }
    // From ring 1 on, the corner planes' middle row is as long as an arc, so offset nc is its
    // midpoint too; ring 0's shorter row needs nc / 2.
    quad_ = {Local(0, I + nc), Local(2, I + nc), Local(2, O + nc), Local(0, O + nc),
             Local(1, mI + nc), Local(2, D + nc), Local(1, mO + nc), Local(0, D + nc)};
}

// ---- tetrahedra ----

void TetElementIterator::First()
{
    start_ = ringStart_;
    index_ = 0;
    tet_ = 1;
    cellParity_ = ringParity_;
}

void TetElementIterator::Next()
{
    // Counts tetrahedra, not cells, so it rises even when the cell stays the same.
    ++index_;
    if (tet_ < TetsPerCell()) {
        ++tet_;
        return;
    }
    // Ring 0's cells share the front node as their inner node.
    const bool ringZero = ringIndex_ == 0;
    AdvanceStarts(start_, ringZero ? 0 : 2, ringZero ? 1 : 2, 2, ringZero ? 0 : 2, 1, 2);
    tet_ = 1;
    cellParity_ = 1 - cellParity_;
}

const double* TetElementIterator::QWeights(bool plateau) const
{
    const int kind = ringIndex_ == 0 ? 0 : 1;
    return plateau ? kTetPlateau[kind][cellParity_][tet_ - 1] : kTetRamp[kind][cellParity_][tet_ - 1];
}

int TetElementIterator::NodeTable(const TemplateNodeRef*& table) const
{
    table = kTetTables[ringIndex_ == 0 ? 0 : 1][cellParity_][tet_ - 1];
    return 10;
}

// ---- crack-face triangles ----

void TetSurfaceIterator::MoveToArcEnd()
{
    // Shifts by all nc cells at once, relative to the current starts, so it may run only once
    // after First() resets them.
    const int nc = around_;
    const bool ringZero = ringIndex_ == 0;
    AdvanceStarts(start_, ringZero ? 0 : 2 * nc, ringZero ? nc : 2 * nc, 2 * nc, ringZero ? 0 : 2 * nc, nc, 2 * nc);
}

void TetSurfaceIterator::First()
{
    start_ = ringStart_;
    sideCounter_ = 0;
    triangle_ = 1;
    // A half model has only the crack face at the arc end, which uses the tables of side 1.
    side_ = halfModel_ ? 1 : 0;
    faceCode_ = 0;
    if (halfModel_)
        MoveToArcEnd();
}

void TetSurfaceIterator::Next()
{
    ++faceCode_;
    if (triangle_ == 1) {
        triangle_ = 2;
        return;
    }
    triangle_ = 1;
    ++sideCounter_;
    // The full model's next side is the other crack face, at the end of the arcs.
    if (!halfModel_ && side_ == 0) {
        MoveToArcEnd();
        side_ = 1;
    }
}

const double* TetSurfaceIterator::QWeights(bool plateau) const
{
    return plateau ? kTrianglePlateau[side_][Choice()][triangle_ - 1] : kTriangleRamp[side_][Choice()][triangle_ - 1];
}

int TetSurfaceIterator::NodeTable(const TemplateNodeRef*& table) const
{
    table = kTriangleTables[side_][Choice()][triangle_ - 1];
    return 6;
}

} // namespace ZTools
