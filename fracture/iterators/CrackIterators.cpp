/*
 * Walks the node numbering of the wedge and brick crack templates: layer, then ring, then the
 * elements or crack faces of a ring. The ring iterator keeps the first node index of each arc and
 * radial row in start_ and hands it to the element and surface iterators, which shift their own
 * start values and pair them with a fixed node table. All indices are arithmetic on nc, the number
 * of elements around the front, so PlaneNodeCount, the ring starts and FrontQuadDef encode one
 * numbering and have to change together.
 */
#include "fracture/iterators/CrackIterators.h"

#include "femodel/FemModel.h"
#include "fracture/iterators/TemplateNodeTables.h"

namespace ZTools {

using namespace TemplateTables;

// ---- layer ----

template <bool Collapsed, bool Symmetric>
std::unique_ptr<RingIterator> CrackFamilyLayerIterator<Collapsed, Symmetric>::MakeRingIterator() const
{
    return std::make_unique<CrackFamilyRingIterator<Collapsed, Symmetric>>(DataBlock(), LayerIndex(),
                                                                          args_.ringsUsed, args_.elementsAround);
}

template <bool Collapsed, bool Symmetric>
int CrackFamilyLayerIterator<Collapsed, Symmetric>::PlaneNodeCount(int rings, bool corner) const
{
    // With nc = 8, two rings of the wedge template take 1 + 2 * 26 = 53 nodes on a corner plane
    // and 1 + 2 * 9 = 19 on a mid plane.
    const int nc = args_.elementsAround;
    if (corner)
        return (Collapsed ? 2 * nc + 1 : 1) + rings * (3 * nc + 2);
    return (Collapsed ? nc + 1 : 1) + rings * (nc + 1);
}

template <bool Collapsed, bool Symmetric>
int CrackFamilyLayerIterator<Collapsed, Symmetric>::TipElementId() const
{
    const int nc = args_.elementsAround;
    List<int> corners;
    // Corners of the first element of ring 0. Arc indices differ by 2 because a mid-side node lies
    // between two corners; the wedge has three corners per plane, as its inner edge is the front
    // node.
    const List<int> indices = Collapsed ? List<int>{0, 2, 3 * nc + 2, 3 * nc + 4} : List<int>{0, nc + 4, nc + 2};
    for (int plane : {0, 2})
        for (int index : indices)
            corners.Append(NodeId(plane, index));
    return args_.model->ElementWithNodes(corners);
}

template <bool Collapsed, bool Symmetric>
void CrackFamilyLayerIterator<Collapsed, Symmetric>::FrontQuadDef(int& tipMid, int& tipCorner, PlaneIndex (&pairs)[8],
                                                                   Trivex& origin) const
{
    const int nc = args_.elementsAround;
    const int half = nc / 2;
    // The pairs list four corners, then the mid-sides. Full models take the plane halfway round
    // the arc: with nc = 8 the outer arc starts at 10 and its middle is 18, while the radial row
    // starts at 1 and its middle is 5. The two line up only for even nc.
    if (!Collapsed && !Symmetric) {
        tipMid = tipCorner = 0;
        const PlaneIndex p[8] = {{0, 0}, {2, 0}, {2, 2 * nc + 2}, {0, 2 * nc + 2},
                                 {1, 0}, {2, half + 1}, {1, half + 1}, {0, half + 1}};
        std::copy(p, p + 8, pairs);
    } else if (!Collapsed) {
        // A half model's arc begins on the plane ahead of the crack, so the first node of each row
        // is taken, not the middle one.
        tipMid = tipCorner = 0;
        const PlaneIndex p[8] = {{0, 0}, {2, 0}, {2, nc + 2}, {0, nc + 2}, {1, 0}, {2, 1}, {1, 1}, {0, 1}};
        std::copy(p, p + 8, pairs);
    } else if (!Symmetric) {
        tipMid = half;
        tipCorner = nc;
        const PlaneIndex p[8] = {{0, nc}, {2, nc}, {2, 4 * nc + 2}, {0, 4 * nc + 2},
                                 {1, half}, {2, 2 * nc + half + 1}, {1, nc + half + 1}, {0, 2 * nc + half + 1}};
        std::copy(p, p + 8, pairs);
    } else {
        tipMid = tipCorner = 0;
        const PlaneIndex p[8] = {{0, 0}, {2, 0}, {2, 3 * nc + 2}, {0, 3 * nc + 2},
                                 {1, 0}, {2, 2 * nc + 1}, {1, nc + 1}, {0, 2 * nc + 1}};
        std::copy(p, p + 8, pairs);
    }
    // Every variant takes the mid-plane front node (pair 5) as the origin, so
    // that the large-rotation displacements, which add that node's
    // displacement to the origin, remove the rigid motion about it.
    origin = GlobalPosition(pairs[4].plane, pairs[4].index);
}

// ---- ring ----

template <bool Collapsed, bool Symmetric>
CrackFamilyRingIterator<Collapsed, Symmetric>::CrackFamilyRingIterator(const LayerDataBlock& data, int layerIndex,
                                                                        int ringsUsed, int elementsAround)
    : RingIterator(data, layerIndex, ringsUsed, elementsAround)
{
    First();
}

template <bool Collapsed, bool Symmetric>
void CrackFamilyRingIterator<Collapsed, Symmetric>::First()
{
    const int nc = elementsAround_;
    ringIndex_ = 0;
    computed_ = false;
    // Arguments are the first indices of the inner arc, radial row and outer arc on the corner
    // planes, then of the inner and outer rows on the mid plane.
    if (Collapsed)
        SetStarts(start_, 0, 2 * nc + 1, 3 * nc + 2, 0, nc + 1);
    else
        SetStarts(start_, 0, 1, nc + 2, 0, 1);
}

template <bool Collapsed, bool Symmetric>
void CrackFamilyRingIterator<Collapsed, Symmetric>::Next()
{
    const int nc = elementsAround_;
    // The finished ring's outer arc becomes the next one's inner arc, so neighbours share nodes.
    // With nc = 8 the wedge template's corner-plane starts go from 0, 1, 10 to 10, 27, 36.
    const int outer = start_[0][2];
    const int radial = outer + 2 * nc + 1;
    SetStarts(start_, outer, radial, radial + nc + 1, start_[1][1], start_[1][1] + nc + 1);
    ++ringIndex_;
    // quad_ is derived from start_, so it is stale once the ring moves.
    computed_ = false;
}

template <bool Collapsed, bool Symmetric>
std::unique_ptr<ElementIterator> CrackFamilyRingIterator<Collapsed, Symmetric>::MakeElementIterator() const
{
    auto elements = std::make_unique<CrackFamilyElementIterator<Collapsed, Symmetric>>(data_, start_, ringIndex_,
                                                                                       elementsAround_);
    elements->First();
    return elements;
}

template <bool Collapsed, bool Symmetric>
std::unique_ptr<SurfaceIterator> CrackFamilyRingIterator<Collapsed, Symmetric>::MakeSurfaceIterator() const
{
    auto faces = std::make_unique<CrackFamilySurfaceIterator<Collapsed, Symmetric>>(data_, start_, ringIndex_,
                                                                                    elementsAround_);
    faces->First();
    return faces;
}

template <bool Collapsed, bool Symmetric>
void CrackFamilyRingIterator<Collapsed, Symmetric>::ComputeFrontQuad()
{
    const int nc = elementsAround_;
    const int I = start_[0][0], D = start_[0][1], O = start_[0][2], mI = start_[1][0], mO = start_[1][1];
    if (Symmetric) {
        quad_ = {Local(0, I), Local(2, I), Local(2, O), Local(0, O), Local(1, mI), Local(2, D), Local(1, mO), Local(0, D)};
        return;
    }
    const int half = nc / 2;
    // The inner edge is the single front node here, so it takes no halfway offset; I + nc would
    // name a node of the radial row.
    if (!Collapsed && ringIndex_ == 0) {
        quad_ = {Local(0, 0), Local(2, 0), Local(2, 2 * nc + 2), Local(0, 2 * nc + 2),
                 Local(1, 0), Local(2, half + 1), Local(1, half + 1), Local(0, half + 1)};
        return;
    }
    quad_ = {Local(0, I + nc), Local(2, I + nc), Local(2, O + nc), Local(0, O + nc),
             Local(1, mI + half), Local(2, D + half), Local(1, mO + half), Local(0, D + half)};
}

// ---- elements ----

template <bool Collapsed, bool Symmetric>
void CrackFamilyElementIterator<Collapsed, Symmetric>::First()
{
    start_ = ringStart_;
    index_ = 0;
}

template <bool Collapsed, bool Symmetric>
void CrackFamilyElementIterator<Collapsed, Symmetric>::Next()
{
    ++index_;
    // The wedges of ring 0 share the front node as their inner node.
    const bool innerMoves = Collapsed || ringIndex_ != 0;
    // Arcs hold a corner and a mid-side node per element and advance by 2; radial rows and
    // mid-plane rows hold one and advance by 1.
    for (int plane : {0, 2}) {
        if (innerMoves)
            start_[plane][0] += 2;
        start_[plane][1] += 1;
        start_[plane][2] += 2;
    }
    if (innerMoves)
        start_[1][0] += 1;
    start_[1][1] += 1;
}

template <bool Collapsed, bool Symmetric>
const double* CrackFamilyElementIterator<Collapsed, Symmetric>::QWeights(bool plateau) const
{
    if (IsWedge())
        return plateau ? kWedgePlateau : kWedgeRamp;
    return plateau ? kBrickPlateau : kBrickRamp;
}

template <bool Collapsed, bool Symmetric>
int CrackFamilyElementIterator<Collapsed, Symmetric>::NodeTable(const TemplateNodeRef*& table) const
{
    if (IsWedge()) {
        table = kWedgeTable;
        return 15;
    }
    table = kBrickTable;
    return 20;
}

// ---- crack faces ----

template <bool Collapsed, bool Symmetric>
void CrackFamilySurfaceIterator<Collapsed, Symmetric>::MoveToArcEnd()
{
    // Shifts by nc elements, onto the last radial row: with nc = 8, ring 1 of the wedge template
    // goes from 10, 27, 36 to 26, 35, 52. The shift is relative, so it may run only once after
    // start_ is reset.
    const int nc = around_;
    const bool frontNode = !Collapsed && ringIndex_ == 0;
    for (int plane : {0, 2}) {
        if (!frontNode)
            start_[plane][0] += 2 * nc;
        start_[plane][1] += nc;
        start_[plane][2] += 2 * nc;
    }
    if (!frontNode)
        start_[1][0] += nc;
    start_[1][1] += nc;
}

template <bool Collapsed, bool Symmetric>
void CrackFamilySurfaceIterator<Collapsed, Symmetric>::First()
{
    start_ = ringStart_;
    face_ = 0;
    faceCode_ = 0;
    // The single face of a half model lies at the far end of the arc.
    if (Symmetric)
        MoveToArcEnd();
}

template <bool Collapsed, bool Symmetric>
void CrackFamilySurfaceIterator<Collapsed, Symmetric>::Next()
{
    // Only leaving the first face shifts start_; a further call just ends the walk.
    if (!Symmetric && face_ == 0)
        MoveToArcEnd();
    ++face_;
    faceCode_ = 10 * face_ + face_;
}

template <bool Collapsed, bool Symmetric>
const double* CrackFamilySurfaceIterator<Collapsed, Symmetric>::QWeights(bool plateau) const
{
    if (plateau)
        return kFacePlateau;
    return !Symmetric && face_ == 0 ? kFirstFaceRamp : kLastFaceRamp;
}

template <bool Collapsed, bool Symmetric>
int CrackFamilySurfaceIterator<Collapsed, Symmetric>::NodeTable(const TemplateNodeRef*& table) const
{
    // A half model's only face has index 0 but lies at the arc end, hence the last face's table.
    table = !Symmetric && face_ == 0 ? kFirstFaceTable : kLastFaceTable;
    return 8;
}

// The members are defined in this source file, so a variant used from another one links only if it
// is instantiated here.
template class CrackFamilyLayerIterator<false, false>;
template class CrackFamilyLayerIterator<false, true>;
template class CrackFamilyLayerIterator<true, false>;
template class CrackFamilyLayerIterator<true, true>;
template class CrackFamilyRingIterator<false, false>;
template class CrackFamilyRingIterator<false, true>;
template class CrackFamilyRingIterator<true, false>;
template class CrackFamilyRingIterator<true, true>;
template class CrackFamilyElementIterator<false, false>;
template class CrackFamilyElementIterator<false, true>;
template class CrackFamilyElementIterator<true, false>;
template class CrackFamilyElementIterator<true, true>;
template class CrackFamilySurfaceIterator<false, false>;
template class CrackFamilySurfaceIterator<false, true>;
template class CrackFamilySurfaceIterator<true, false>;
template class CrackFamilySurfaceIterator<true, true>;

} // namespace ZTools
