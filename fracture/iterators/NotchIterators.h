#pragma once
#include "fracture/iterators/CrackIterators.h"

namespace ZTools {

/// The templates around a notch root: rings wrap the root, and ring i has its
/// own number A_i of elements around it, B_i/2 of them at each end transition
/// elements (wedges, or wedge cells split into 3 tetrahedra) fanning out from
/// the inner arc's end node, so that ring i's inner arc has A_i - B_i element
/// edges. From the front record's ring starts RS: A_i = 2 RS[i+1] and
/// B_i = 2 (RS[i+1] - RS[i]); the root arc has 2 RS[0] element edges.
/// Bricks (Tets false): corner planes hold the root arc (2(A0-B0)+1 nodes) and
/// per ring a radial row (A_i+1) and an outer arc (2A_i+1); mid planes the root
/// row (A0-B0+1) and per ring a row of A_i+1. Tetrahedra (Tets true): corner
/// planes the root arc and per ring a radial row (2A_i-B_i+1, with the split
/// diagonals of the brick cells) and an outer arc; mid planes full arcs and
/// per ring a radial row of A_i+1. The layer frame's origin is the centre of
/// the root circle, the notch radius behind the root's middle node.
template <bool Tets>
class NotchLayerIterator : public LayerIterator {
public:
    explicit NotchLayerIterator(LayerIteratorArgs args);

    std::unique_ptr<RingIterator> MakeRingIterator() const override;
    int TipElementId() const override;
    int ElementsAround(int ring) const override { return around_[ring]; }
    int ElementsPerLayer() const override;
    int PlaneNodeCount(int rings, bool corner) const override;
    void FrontQuadDef(int& tipMid, int& tipCorner, PlaneIndex (&pairs)[8], Trivex& origin) const override;

private:
    /// Elements around each ring (A_i).
    List<int> around_;
    /// Transition elements of each ring (B_i), half at each end.
    List<int> transitions_;
};

/// The rings of a notch layer: ring 0 wraps the root.
template <bool Tets>
class NotchRingIterator : public RingIterator {
public:
    NotchRingIterator(const LayerDataBlock& data, int layerIndex, int ringsUsed, const List<int>& around,
                      const List<int>& transitions, int layerParity);

    void First() override;
    void Next() override;
    std::unique_ptr<ElementIterator> MakeElementIterator() const override;
    std::unique_ptr<SurfaceIterator> MakeSurfaceIterator() const override;
    /// A notch has no crack plane ahead of the front: the points stay zero.
    void ComputeFrontQuad() override {}

private:
    /// The split parity of the current ring's first cell.
    int FirstCellParity() const;

    const List<int>& around_;
    const List<int>& transitions_;
    int layerParity_;
    /// Per ring, the first cell's parity relative to the layer's (tetrahedra only).
    List<int> ringParity_;
};

/// The bricks and transition wedges of one notch ring.
class NotchBrickElementIterator : public ElementIterator {
public:
    NotchBrickElementIterator(const LayerDataBlock& data, const StartTable& start, int around, int transitions)
        : ElementIterator(data, start), around_(around), transitions_(transitions)
    {
    }

    void First() override;
    void Next() override;
    bool More() const override { return index_ < around_; }
    const double* QWeights(bool plateau) const override;
    int NodeTable(const TemplateNodeRef*& table) const override;

private:
    bool IsWedge() const { return 2 * index_ < transitions_ || 2 * index_ >= 2 * around_ - transitions_; }

    int around_;
    int transitions_;
};

/// The tetrahedra of one notch ring: wedge cells of 3 at both ends, brick cells of 5 between.
class NotchTetElementIterator : public TetElementIterator {
public:
    NotchTetElementIterator(const LayerDataBlock& data, const StartTable& start, int ringIndex, int around,
                            int transitions, int parity)
        : TetElementIterator(data, start, ringIndex, around, parity), transitions_(transitions)
    {
    }

    void First() override;
    void Next() override;
    bool More() const override { return index_ < 5 * cells_ - 2 * transitions_; }
    const double* QWeights(bool plateau) const override;
    int NodeTable(const TemplateNodeRef*& table) const override;

private:
    bool IsWedgeCell() const { return 2 * cell_ < transitions_ || 2 * cell_ >= 2 * cells_ - transitions_; }

    int transitions_;
    int cell_ = 0;
};

/// The faces of one notch ring on the notch surface: the start flank, in ring
/// 0 the root faces in order along the root, and the end flank. A face is
/// addressed through start values rewritten per face; at the end flank the
/// inner and outer slots are exchanged, which reverses the face.
class NotchBrickSurfaceIterator : public SurfaceIterator {
public:
    NotchBrickSurfaceIterator(const LayerDataBlock& data, const StartTable& start, int ringIndex, int around,
                              int transitions)
        : SurfaceIterator(data, start), ringIndex_(ringIndex), around_(around), transitions_(transitions)
    {
    }

    void First() override;
    void Next() override;
    bool More() const override { return face_ < FaceCount(); }
    const double* QWeights(bool plateau) const override;
    /// The face counter.
    int FaceIndex() const override { return face_; }
    int NodeTable(const TemplateNodeRef*& table) const override;

private:
    int FaceCount() const { return ringIndex_ == 0 ? around_ - transitions_ + 2 : 2; }

    int ringIndex_;
    int around_;
    int transitions_;
    int face_ = 0;
};

/// The faces of a tetrahedral notch ring, each split into two 6-node triangles
/// that are faces of the ring's tetrahedra.
class NotchTetSurfaceIterator : public TetSurfaceIterator {
public:
    NotchTetSurfaceIterator(const LayerDataBlock& data, const StartTable& start, int ringIndex, int around,
                            int transitions, int parity)
        : TetSurfaceIterator(data, start, ringIndex, around, parity, false), transitions_(transitions)
    {
    }

    void First() override;
    void Next() override;
    bool More() const override { return face_ < FaceCount(); }
    const double* QWeights(bool plateau) const override;
    /// The face counter.
    int FaceIndex() const override { return face_; }
    int NodeTable(const TemplateNodeRef*& table) const override;

private:
    int FaceCount() const { return ringIndex_ == 0 ? around_ - transitions_ + 2 : 2; }
    bool IsFlank() const { return face_ == 0 || face_ == FaceCount() - 1; }
    /// The split parity of the cell the current face belongs to.
    int FaceParity() const;

    int transitions_;
    int face_ = 0;
};

using NotchBrickLayerIterator = NotchLayerIterator<false>;
using NotchTetLayerIterator = NotchLayerIterator<true>;
using NotchBrickRingIterator = NotchRingIterator<false>;
using NotchTetRingIterator = NotchRingIterator<true>;

} // namespace ZTools
