#pragma once
#include "fracture/iterators/TemplateIterators.h"

namespace ZTools {

/// The crack templates whose front elements are 15-node wedges collapsed onto
/// one front node (Collapsed false) or 20-node bricks whose inner face is
/// collapsed onto the front with coincident nodes (Collapsed true); full models
/// (both crack faces) or half models on a symmetry plane (Symmetric true).
/// Corner planes hold, from the front outward, the front node (or the collapsed
/// front arc of 2nc+1 nodes) and per ring a radial row of nc+1 and an outer arc
/// of 2nc+1 nodes; mid planes the front node (or nc+1 collapsed nodes) and per
/// ring nc+1 nodes.
template <bool Collapsed, bool Symmetric>
class CrackFamilyLayerIterator : public LayerIterator {
public:
    using LayerIterator::LayerIterator;

    std::unique_ptr<RingIterator> MakeRingIterator() const override;
    int TipElementId() const override;
    int ElementsAround(int) const override { return args_.elementsAround; }
    int ElementsPerLayer() const override { return args_.elementsAround * args_.rings; }
    int PlaneNodeCount(int rings, bool corner) const override;
    void FrontQuadDef(int& tipMid, int& tipCorner, PlaneIndex (&pairs)[8], Trivex& origin) const override;
};

template <bool Collapsed, bool Symmetric>
class CrackFamilyRingIterator : public RingIterator {
public:
    CrackFamilyRingIterator(const LayerDataBlock& data, int layerIndex, int ringsUsed, int elementsAround);

    void First() override;
    void Next() override;
    std::unique_ptr<ElementIterator> MakeElementIterator() const override;
    std::unique_ptr<SurfaceIterator> MakeSurfaceIterator() const override;
    void ComputeFrontQuad() override;
};

template <bool Collapsed, bool Symmetric>
class CrackFamilyElementIterator : public ElementIterator {
public:
    CrackFamilyElementIterator(const LayerDataBlock& data, const StartTable& start, int ringIndex, int count)
        : ElementIterator(data, start), ringIndex_(ringIndex), count_(count)
    {
    }

    void First() override;
    void Next() override;
    bool More() const override { return index_ < count_; }
    const double* QWeights(bool plateau) const override;
    int NodeTable(const TemplateNodeRef*& table) const override;

private:
    /// Ring 0 of the wedge templates holds wedges, every other ring bricks.
    bool IsWedge() const { return !Collapsed && ringIndex_ == 0; }

    int ringIndex_;
    int count_;
};

template <bool Collapsed, bool Symmetric>
class CrackFamilySurfaceIterator : public SurfaceIterator {
public:
    CrackFamilySurfaceIterator(const LayerDataBlock& data, const StartTable& start, int ringIndex, int around)
        : SurfaceIterator(data, start), ringIndex_(ringIndex), around_(around)
    {
    }

    void First() override;
    void Next() override;
    bool More() const override { return face_ < (Symmetric ? 1 : 2); }
    const double* QWeights(bool plateau) const override;
    int FaceIndex() const override { return face_; }
    int NodeTable(const TemplateNodeRef*& table) const override;

private:
    /// Moves the start values from the first to the last element of the arcs.
    void MoveToArcEnd();

    int ringIndex_;
    int around_;
    int face_ = 0;
};

using CrackLayerIterator = CrackFamilyLayerIterator<false, false>;
using SymCrackLayerIterator = CrackFamilyLayerIterator<false, true>;
using CollapseLayerIterator = CrackFamilyLayerIterator<true, false>;
using SymCollapseLayerIterator = CrackFamilyLayerIterator<true, true>;
using CrackRingIterator = CrackFamilyRingIterator<false, false>;
using SymCrackRingIterator = CrackFamilyRingIterator<false, true>;
using CollapseRingIterator = CrackFamilyRingIterator<true, false>;
using SymCollapseRingIterator = CrackFamilyRingIterator<true, true>;
using CrackElementIterator = CrackFamilyElementIterator<false, false>;
using SymCrackElementIterator = CrackFamilyElementIterator<false, true>;
using CollapseElementIterator = CrackFamilyElementIterator<true, false>;
using SymCollapseElementIterator = CrackFamilyElementIterator<true, true>;
using CrackSurfaceIterator = CrackFamilySurfaceIterator<false, false>;
using SymCrackSurfaceIterator = CrackFamilySurfaceIterator<false, true>;
using CollapseSurfaceIterator = CrackFamilySurfaceIterator<true, false>;
using SymCollapseSurfaceIterator = CrackFamilySurfaceIterator<true, true>;

} // namespace ZTools

namespace ZTools {

/// The crack template of 10-node tetrahedra: every wedge cell of ring 0 split
/// into 3, every brick cell of the outer rings into 5, the split orientation
/// alternating from cell to cell, ring to ring and layer to layer. Corner
/// planes: the front node, ring 0's radial row (nc+1) and outer arc (2nc+1),
/// every further ring a radial row (2nc+1) and an outer arc (2nc+1); mid
/// planes: the front node and per ring a radial row (nc+1) and an outer arc (2nc+1).
class CrackTetLayerIterator : public LayerIterator {
public:
    using LayerIterator::LayerIterator;

    std::unique_ptr<RingIterator> MakeRingIterator() const override;
    int TipElementId() const override;
    int ElementsAround(int) const override { return args_.elementsAround; }
    int ElementsPerLayer() const override { return (5 * args_.rings - 2) * args_.elementsAround; }
    int PlaneNodeCount(int rings, bool corner) const override;
    void FrontQuadDef(int& tipMid, int& tipCorner, PlaneIndex (&pairs)[8], Trivex& origin) const override;

protected:
    virtual bool IsHalfModel() const { return false; }
};

/// The half model of the tetrahedral template.
class SymCrackTetLayerIterator : public CrackTetLayerIterator {
public:
    using CrackTetLayerIterator::CrackTetLayerIterator;

protected:
    bool IsHalfModel() const override { return true; }
};

class CrackTetRingIterator : public RingIterator {
public:
    CrackTetRingIterator(const LayerDataBlock& data, int layerIndex, int ringsUsed, int elementsAround,
                         int layerParity, bool halfModel);

    void First() override;
    void Next() override;
    std::unique_ptr<ElementIterator> MakeElementIterator() const override;
    std::unique_ptr<SurfaceIterator> MakeSurfaceIterator() const override;
    void ComputeFrontQuad() override;

private:
    int layerParity_;
    int parity_ = 0;
    bool halfModel_;
};

/// The tetrahedra of one ring, cell by cell.
class TetElementIterator : public ElementIterator {
public:
    TetElementIterator(const LayerDataBlock& data, const StartTable& start, int ringIndex, int cells, int parity)
        : ElementIterator(data, start), ringIndex_(ringIndex), cells_(cells), ringParity_(parity)
    {
    }

    void First() override;
    void Next() override;
    bool More() const override { return index_ < cells_ * TetsPerCell(); }
    const double* QWeights(bool plateau) const override;
    int SplitParity() const override { return cellParity_; }
    int NodeTable(const TemplateNodeRef*& table) const override;

protected:
    int TetsPerCell() const { return ringIndex_ == 0 ? 3 : 5; }

    int ringIndex_;
    int cells_;
    int ringParity_;
    int cellParity_ = 0;
    int tet_ = 1;
};

using CrackTetElementIterator = TetElementIterator;

/// The two 6-node triangles of a ring's crack face, one side after the other.
class TetSurfaceIterator : public SurfaceIterator {
public:
    TetSurfaceIterator(const LayerDataBlock& data, const StartTable& start, int ringIndex, int around, int parity,
                       bool halfModel)
        : SurfaceIterator(data, start), ringIndex_(ringIndex), around_(around), ringParity_(parity),
          halfModel_(halfModel)
    {
    }

    void First() override;
    void Next() override;
    bool More() const override { return sideCounter_ == 0; }
    const double* QWeights(bool plateau) const override;
    int FaceIndex() const override { return 2 * sideCounter_ + triangle_ - 1; }
    int NodeTable(const TemplateNodeRef*& table) const override;

protected:
    /// Moves the start values from the first to the last cell of the arcs.
    void MoveToArcEnd();
    int Choice() const { return ringIndex_ == 0 ? 1 : ringParity_; }

    int ringIndex_;
    int around_;
    int ringParity_;
    bool halfModel_;
    int sideCounter_ = 0;
    int side_ = 0;
    int triangle_ = 1;
};

using CrackTetSurfaceIterator = TetSurfaceIterator;

} // namespace ZTools
