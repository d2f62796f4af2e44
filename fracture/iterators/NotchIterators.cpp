#include "fracture/iterators/NotchIterators.h"

#include "femodel/FemModel.h"
#include "fracture/iterators/TemplateNodeTables.h"

namespace ZTools {

using namespace TemplateTables;

namespace {

/// Tetrahedra of a notch ring's wedge cell per [parity][tetrahedron - 1]: the
/// inner arc of the cell is the one node at position 0.
constexpr TemplateNodeRef kNotchWedgeTets[2][3][10] = {
    {
        {{0, 2, 0}, {0, 0, 0}, {0, 2, 2}, {2, 2, 2}, {0, 1, 0}, {0, 1, 1}, {0, 2, 1}, {1, 2, 2}, {1, 1, 1}, {1, 2, 1}},
        {{2, 2, 0}, {2, 2, 2}, {2, 0, 0}, {0, 2, 0}, {2, 2, 1}, {2, 1, 1}, {2, 1, 0}, {1, 1, 0}, {1, 2, 1}, {1, 2, 0}},
        {{0, 2, 0}, {2, 0, 0}, {0, 0, 0}, {2, 2, 2}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}, {2, 1, 1}, {1, 2, 1}},
    },
    {
        {{0, 2, 0}, {0, 0, 0}, {0, 2, 2}, {2, 2, 0}, {0, 1, 0}, {0, 1, 1}, {0, 2, 1}, {1, 2, 1}, {1, 1, 0}, {1, 2, 0}},
        {{2, 2, 0}, {2, 2, 2}, {2, 0, 0}, {0, 2, 2}, {2, 2, 1}, {2, 1, 1}, {2, 1, 0}, {1, 1, 1}, {1, 2, 2}, {1, 2, 1}},
        {{2, 2, 0}, {2, 0, 0}, {0, 0, 0}, {0, 2, 2}, {2, 1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 2, 1}},
    },
};
constexpr double kNotchWedgePlateau[2][3][10] = {
    {
        {0, 0, 0, 0, 0, 0, 0, 1, 1, 1},
        {0, 0, 0, 0, 0, 0, 0, 1, 1, 1},
        {0, 0, 0, 0, 1, 1, 0, 1, 0, 1},
    },
    {
        {0, 0, 0, 0, 0, 0, 0, 1, 1, 1},
        {0, 0, 0, 0, 0, 0, 0, 1, 1, 1},
        {0, 0, 0, 0, 0, 1, 1, 0, 1, 1},
    },
};
constexpr double kNotchWedgeRamp[2][3][10] = {
    {
        {0, 0, 0, 0, 0, 0, 0, 0, 0.5, 0},
        {0, 0, 0, 0, 0, 0, 0, 0.5, 0, 0},
        {0, 0, 0, 0, 0.5, 1, 0, 0.5, 0, 0},
    },
    {
        {0, 0, 0, 0, 0, 0, 0, 0, 0.5, 0},
        {0, 0, 0, 0, 0, 0, 0, 0.5, 0, 0},
        {0, 0, 0, 0, 0, 1, 0.5, 0, 0.5, 0},
    },
};
/// Ramp weights of the triangles of an outer ring's end flank per [parity][triangle - 1]:
/// the inner nodes stand in the outer slots there.
constexpr double kNotchEndFlankRamp[2][2][6] = {
    {
        {0, 0, 0, 0, 0.5, 0},
        {0, 0, 0, 1, 0, 0.5},
    },
    {
        {0, 0, 0, 0, 1, 0.5},
        {0, 0, 0, 0.5, 0, 0},
    },
};

/// The start values of face `face` of a notch ring, from the ring's own start
/// values: the start flank, the root faces (ring 0 only; corner arc nodes
/// 2n+2, 2n+1, 2n for root face n) and the end flank, where the outer arc's
/// last node stands in the inner slot and the inner arc's last node in the
/// outer slot. Mid rows: [inner, outer] of vertex rows for bricks, [inner,
/// radial, outer] of full arcs for tetrahedra.
StartTable NotchFaceStarts(const StartTable& ring, bool tets, int face, int faceCount, int around, int transitions)
{
    StartTable start = ring;
    if (face == 0)
        return start;
    if (face < faceCount - 1) {
        const int n = face - 1;
        start[0] = start[2] = {2 * n + 2, 2 * n + 1, 2 * n};
        if (tets)
            start[1] = {2 * n + 2, 2 * n + 1, 2 * n};
        else
            start[1] = {n + 1, n, 0};
        return start;
    }
    const int innerEdges = around - transitions;
    const int inner = ring[0][0];
    const int outer = ring[0][2];
    start[0] = start[2] = {outer + 2 * around, outer - 1, inner + 2 * innerEdges};
    if (tets)
        start[1] = {ring[1][2] + 2 * around, ring[1][1] + around, ring[1][0] + 2 * innerEdges};
    else
        start[1] = {ring[1][1] + around, ring[1][0] + innerEdges, 0};
    return start;
}

} // namespace

// ---- layer ----

template <bool Tets>
NotchLayerIterator<Tets>::NotchLayerIterator(LayerIteratorArgs args) : LayerIterator(std::move(args))
{
    const List<int>& starts = *args_.ringStarts;
    for (int i = 0; i + 1 < starts.Count(); ++i) {
        around_.Append(2 * starts[i + 1]);
        transitions_.Append(2 * (starts[i + 1] - starts[i]));
    }
}

template <bool Tets>
std::unique_ptr<RingIterator> NotchLayerIterator<Tets>::MakeRingIterator() const
{
    return std::make_unique<NotchRingIterator<Tets>>(DataBlock(), LayerIndex(), args_.ringsUsed, around_,
                                                     transitions_, Parity());
}

template <bool Tets>
int NotchLayerIterator<Tets>::ElementsPerLayer() const
{
    int count = 0;
    for (int i = 0; i < args_.rings; ++i)
        count += Tets ? 5 * around_[i] - 2 * transitions_[i] : around_[i];
    return count;
}

template <bool Tets>
int NotchLayerIterator<Tets>::PlaneNodeCount(int rings, bool corner) const
{
    const int rootEdges = 2 * (*args_.ringStarts)[0];
    int count = (corner || Tets ? 2 * rootEdges : rootEdges) + 1;
    for (int i = 0; i < rings; ++i) {
        const int A = around_[i];
        if (!corner)
            count += Tets ? 3 * A + 2 : A + 1;
        else
            count += Tets ? 4 * A - transitions_[i] + 2 : 3 * A + 2;
    }
    return count;
}

template <bool Tets>
int NotchLayerIterator<Tets>::TipElementId() const
{
    const int rootEdges = around_[0] - transitions_[0];
    const int radial = 2 * rootEdges + 1;
    if (Tets) {
        const int outer = radial + 2 * around_[0] - transitions_[0] + 1;
        return args_.model->ElementWithNodes(
            List<int>{NodeId(0, outer), NodeId(0, 0), NodeId(0, radial), NodeId(2, 0)});
    }
    const int outer = radial + around_[0] + 1;
    List<int> corners;
    for (int plane : {0, 2})
        for (int index : {outer, 0, radial})
            corners.Append(NodeId(plane, index));
    return args_.model->ElementWithNodes(corners);
}

template <bool Tets>
void NotchLayerIterator<Tets>::FrontQuadDef(int& tipMid, int& tipCorner, PlaneIndex (&pairs)[8], Trivex& origin) const
{
    const int A = around_[0];
    const int B = transitions_[0];
    const int rootEdges = A - B;
    const int radial = 2 * rootEdges + 1;
    // The root's middle node, ring 0's outer arc middle, and the radial mid-side
    // node between them; in a tetrahedral radial row the brick cells before the
    // middle add their split diagonals.
    const int outerMiddle = radial + (Tets ? 2 * A - B + 1 : A + 1) + A;
    const int radialMiddle = radial + (Tets ? A - B / 2 : A / 2);
    tipCorner = rootEdges;
    tipMid = Tets ? rootEdges : rootEdges / 2;
    const int midOuterMiddle = Tets ? radial + A + 1 + A : rootEdges + 1 + A / 2;
    const PlaneIndex p[8] = {{0, rootEdges},   {2, rootEdges}, {2, outerMiddle},       {0, outerMiddle},
                             {1, tipMid},      {2, radialMiddle}, {1, midOuterMiddle}, {0, radialMiddle}};
    std::copy(p, p + 8, pairs);
    // The centre of the root circle: the notch radius behind the root's middle,
    // away from the rings.
    const Trivex& rootMiddle = GlobalPosition(1, tipMid);
    const Trivex ahead = (GlobalPosition(1, midOuterMiddle) - rootMiddle).Normalized();
    origin = rootMiddle - ahead * args_.notchRadius;
}

// ---- ring ----

template <bool Tets>
NotchRingIterator<Tets>::NotchRingIterator(const LayerDataBlock& data, int layerIndex, int ringsUsed,
                                           const List<int>& around, const List<int>& transitions, int layerParity)
    : RingIterator(data, layerIndex, ringsUsed, 0), around_(around), transitions_(transitions),
      layerParity_(layerParity)
{
    if (Tets) {
        // Ring i's first cell keeps ring i-1's split orientation after one
        // transition cell at each end, else the orientation flips.
        for (int i = 0; i < around_.Count(); ++i) {
            if (i == 0)
                ringParity_.Append(0);
            else
                ringParity_.Append(transitions_[i] == 1 || transitions_[i] == 2 ? ringParity_[i - 1]
                                                                                : 1 - ringParity_[i - 1]);
        }
    }
    First();
}

template <bool Tets>
int NotchRingIterator<Tets>::FirstCellParity() const
{
    return (layerParity_ + ringParity_[ringIndex_]) % 2;
}

template <bool Tets>
void NotchRingIterator<Tets>::First()
{
    const int A = around_[0];
    const int B = transitions_[0];
    const int radial = 2 * (A - B) + 1;
    ringIndex_ = 0;
    computed_ = false;
    if (Tets) {
        const int outer = radial + 2 * A - B + 1;
        start_[0] = start_[2] = {0, radial, outer};
        start_[1] = {0, radial, radial + A + 1};
        return;
    }
    SetStarts(start_, 0, radial, radial + A + 1, 0, A - B + 1);
}

template <bool Tets>
void NotchRingIterator<Tets>::Next()
{
    const int A = around_[ringIndex_];
    const bool nextExists = ringIndex_ + 1 < around_.Count();
    const int nextA = nextExists ? around_[ringIndex_ + 1] : 0;
    const int nextB = nextExists ? transitions_[ringIndex_ + 1] : 0;
    const int inner = start_[0][2];
    const int radial = inner + 2 * A + 1;
    const int outer = nextExists ? radial + (Tets ? 2 * nextA - nextB : nextA) + 1 : inner;
    start_[0] = start_[2] = {inner, radial, outer};
    if (Tets) {
        const int midInner = start_[1][2];
        const int midRadial = midInner + 2 * A + 1;
        start_[1] = {midInner, midRadial, nextExists ? midRadial + nextA + 1 : midInner};
    } else {
        start_[1] = {start_[1][1], start_[1][1] + A + 1, 0};
    }
    ++ringIndex_;
    computed_ = false;
}

template <bool Tets>
std::unique_ptr<ElementIterator> NotchRingIterator<Tets>::MakeElementIterator() const
{
    std::unique_ptr<ElementIterator> elements;
    if (Tets)
        elements = std::make_unique<NotchTetElementIterator>(data_, start_, ringIndex_, around_[ringIndex_],
                                                             transitions_[ringIndex_], FirstCellParity());
    else
        elements = std::make_unique<NotchBrickElementIterator>(data_, start_, around_[ringIndex_],
                                                               transitions_[ringIndex_]);
    elements->First();
    return elements;
}

template <bool Tets>
std::unique_ptr<SurfaceIterator> NotchRingIterator<Tets>::MakeSurfaceIterator() const
{
    std::unique_ptr<SurfaceIterator> faces;
    if (Tets)
        faces = std::make_unique<NotchTetSurfaceIterator>(data_, start_, ringIndex_, around_[ringIndex_],
                                                          transitions_[ringIndex_], FirstCellParity());
    else
        faces = std::make_unique<NotchBrickSurfaceIterator>(data_, start_, ringIndex_, around_[ringIndex_],
                                                            transitions_[ringIndex_]);
    faces->First();
    return faces;
}

template class NotchLayerIterator<false>;
template class NotchLayerIterator<true>;
template class NotchRingIterator<false>;
template class NotchRingIterator<true>;

// ---- bricks and wedges ----

void NotchBrickElementIterator::First()
{
    start_ = ringStart_;
    index_ = 0;
}

void NotchBrickElementIterator::Next()
{
    // Consecutive wedges share their inner node: they fan out from the end of the inner arc.
    const bool innerMoves = !IsWedge();
    ++index_;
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

const double* NotchBrickElementIterator::QWeights(bool plateau) const
{
    if (IsWedge())
        return plateau ? kWedgePlateau : kWedgeRamp;
    return plateau ? kBrickPlateau : kBrickRamp;
}

int NotchBrickElementIterator::NodeTable(const TemplateNodeRef*& table) const
{
    if (IsWedge()) {
        table = kWedgeTable;
        return 15;
    }
    table = kBrickTable;
    return 20;
}

// ---- tetrahedra ----

void NotchTetElementIterator::First()
{
    TetElementIterator::First();
    cell_ = 0;
}

void NotchTetElementIterator::Next()
{
    ++index_;
    const bool wedgeCell = IsWedgeCell();
    if (tet_ < (wedgeCell ? 3 : 5)) {
        ++tet_;
        return;
    }
    AdvanceStarts(start_, wedgeCell ? 0 : 2, wedgeCell ? 1 : 2, 2, wedgeCell ? 0 : 2, 1, 2);
    ++cell_;
    tet_ = 1;
    cellParity_ = 1 - cellParity_;
}

const double* NotchTetElementIterator::QWeights(bool plateau) const
{
    if (IsWedgeCell())
        return plateau ? kNotchWedgePlateau[cellParity_][tet_ - 1] : kNotchWedgeRamp[cellParity_][tet_ - 1];
    return plateau ? kTetPlateau[1][cellParity_][tet_ - 1] : kTetRamp[1][cellParity_][tet_ - 1];
}

int NotchTetElementIterator::NodeTable(const TemplateNodeRef*& table) const
{
    table = IsWedgeCell() ? kNotchWedgeTets[cellParity_][tet_ - 1] : kTetTables[1][cellParity_][tet_ - 1];
    return 10;
}

// ---- notch faces ----

void NotchBrickSurfaceIterator::First()
{
    start_ = ringStart_;
    face_ = 0;
    faceCode_ = 0;
}

void NotchBrickSurfaceIterator::Next()
{
    ++face_;
    faceCode_ = 10 * face_;
    if (More())
        start_ = NotchFaceStarts(ringStart_, false, face_, FaceCount(), around_, transitions_);
}

const double* NotchBrickSurfaceIterator::QWeights(bool plateau) const
{
    if (plateau)
        return kFacePlateau;
    return face_ == 0 ? kFirstFaceRamp : kLastFaceRamp;
}

int NotchBrickSurfaceIterator::NodeTable(const TemplateNodeRef*& table) const
{
    table = kFirstFaceTable;
    return 8;
}

void NotchTetSurfaceIterator::First()
{
    start_ = ringStart_;
    face_ = 0;
    triangle_ = 1;
    faceCode_ = 0;
}

void NotchTetSurfaceIterator::Next()
{
    ++faceCode_;
    if (triangle_ == 1) {
        triangle_ = 2;
        return;
    }
    triangle_ = 1;
    ++face_;
    if (More())
        start_ = NotchFaceStarts(ringStart_, true, face_, FaceCount(), around_, transitions_);
}

int NotchTetSurfaceIterator::FaceParity() const
{
    // The cell under the face: the first, a root face's brick cell after the
    // transition cells, or the last.
    const int cell = face_ == 0 ? 0 : face_ == FaceCount() - 1 ? around_ - 1 : transitions_ / 2 + face_ - 1;
    return (ringParity_ + cell) % 2;
}

const double* NotchTetSurfaceIterator::QWeights(bool plateau) const
{
    const int parity = FaceParity();
    // The plateau weights do not depend on the triangulation.
    if (plateau)
        return kTrianglePlateau[0][parity][triangle_ - 1];
    if (ringIndex_ > 0 && face_ == 1)
        return kNotchEndFlankRamp[parity][triangle_ - 1];
    return kTriangleRamp[0][parity][triangle_ - 1];
}

int NotchTetSurfaceIterator::NodeTable(const TemplateNodeRef*& table) const
{
    // The triangles are faces of the cell's tetrahedra: a flank is split along
    // the diagonal of the cell's parity, a root face (an inner arc face) along
    // the other one.
    const int parity = FaceParity();
    table = kTriangleTables[0][IsFlank() ? parity : 1 - parity][triangle_ - 1];
    return 6;
}

} // namespace ZTools
