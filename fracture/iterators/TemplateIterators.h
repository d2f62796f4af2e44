#pragma once
#include "base/ColTensor.h"
#include "base/Dict.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/Trivex.h"
#include "femodel/FemResults.h"

#include <array>
#include <memory>

namespace ZTools {

class FemModel;
class TemplateParams;
struct TemplateNodesFront;
namespace FractureParams {
struct LoadStepData;
}

/// One nodal quantity of a template layer: Pc values for each corner plane
/// (planes 0 and 2) and Pm for the mid plane (plane 1).
template <class T>
class LayerList {
public:
    /// Value-initialised arrays of (cornerCount, midCount, cornerCount).
    void Resize(int cornerCount, int midCount)
    {
        cornerCount_ = cornerCount;
        midCount_ = midCount;
        for (int plane = 0; plane < 3; ++plane)
            planes_[plane] = std::make_unique<T[]>(plane == 1 ? midCount : cornerCount);
    }
    T* operator[](int plane) { return planes_[plane].get(); }
    const T* operator[](int plane) const { return planes_[plane].get(); }
    int Count(int plane) const { return plane == 1 ? midCount_ : cornerCount_; }
    /// Plane 0 takes plane 2's values (the next layer shares that corner plane).
    void ShiftCornerPlane()
    {
        for (int i = 0; i < cornerCount_; ++i)
            planes_[0][i] = planes_[2][i];
    }

private:
    int cornerCount_ = 0;
    int midCount_ = 0;
    std::unique_ptr<T[]> planes_[3];
};

/// A node of an element or face: its plane (0, 1, 2), the start-table
/// position (0, 1, 2) and an offset from that start.
struct TemplateNodeRef {
    int plane;
    int position;
    int offset;
};

/// A node of a layer by plane and index within the plane.
struct PlaneIndex {
    int plane;
    int index;
};

/// Start indices of the current element: [plane][position].
using StartTable = std::array<std::array<int, 3>, 3>;

/// The current layer's arrays, read in place by the ring, element and face iterators.
struct LayerDataBlock {
    const LayerList<int>* ids = nullptr;
    const LayerList<Trivex>* positions = nullptr;
    const List<LayerList<Trivex>>* displacements = nullptr;
    const List<LayerList<double>>* temperatures = nullptr;
    const LayerList<ColTensor>* tensors = nullptr;
};

/// Construction values of every layer iterator.
struct LayerIteratorArgs {
    int rings = 0;
    int elementsAround = 0;
    int ringsUsed = 0;
    int cornerStride = 0;
    int midStride = 0;
    bool largeRotations = false;
    bool geometryOnly = false;
    double notchRadius = 0.0;
    const List<int>* ringStarts = nullptr;
    const List<int>* nodes = nullptr;
    const FemModel* model = nullptr;
    const FemResults* results = nullptr;
    /// Per load step: its results id and whether the results hold displacements for it.
    List<Pair<ResultsId, bool>> loadSteps;
    const Dict<int, ColTensor>* tensors = nullptr;
};

/// What the element and face iterators share: the current start table and
/// the reads of the layer's arrays through a node table.
class TemplateCellIterator {
public:
    virtual ~TemplateCellIterator() = default;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool More() const = 0;
    /// Local positions in NodeTable order; returns the node count.
    int NodeCoords(Trivex* out) const;
    /// Local displacements of a load step.
    int NodeDisplacements(int step, Trivex* out) const;
    int NodeTemperatures(int step, double* out) const;
    List<int> NodeIds() const;
    /// Virtual crack extension weights: plateau (1 at every mid-plane node) or ramp.
    virtual const double* QWeights(bool plateau) const = 0;
    /// The node count and the (plane, position, offset) table of the current
    /// element or face (faces: offsets 0).
    virtual int NodeTable(const TemplateNodeRef*& table) const = 0;

protected:
    TemplateCellIterator(const LayerDataBlock& data, const StartTable& start) : data_(data), ringStart_(start) {}
    /// The plane index of a table row for the current start values.
    int NodeIndex(const TemplateNodeRef& node) const { return start_[node.plane][node.position] + node.offset; }
    /// One array of the layer read through the node table.
    template <class T>
    int ReadNodes(const LayerList<T>& values, T* out) const;

    LayerDataBlock data_;
    StartTable ringStart_;
    StartTable start_ = {};
};

/// Walks the elements of one ring and hands out their nodes in the order of
/// the FE element kind.
class ElementIterator : public TemplateCellIterator {
public:
    /// Initial-state tensors (in the layer frame unless large rotations are on).
    int NodeInitialTensors(ColTensor* out) const;
    /// The split orientation of a tetrahedral cell; 0 for bricks and wedges.
    virtual int SplitParity() const { return 0; }
    /// The element index within the ring.
    int Index() const { return index_; }

protected:
    using TemplateCellIterator::TemplateCellIterator;

    int index_ = 0;
};

/// Walks the faces of one ring that lie on the crack faces (or on a notch's
/// root and flanks).
class SurfaceIterator : public TemplateCellIterator {
public:
    /// A running element count times ten plus a local face number.
    int FaceCode() const { return faceCode_; }
    /// Which crack face (0 or 1) the current face lies on; for a notch the face counter.
    virtual int FaceIndex() const = 0;

protected:
    using TemplateCellIterator::TemplateCellIterator;

    int faceCode_ = 0;
};

/// Walks the rings of one layer from the front outward.
class RingIterator {
public:
    virtual ~RingIterator() = default;
    virtual void First() = 0;
    virtual void Next() = 0;
    bool More() const { return ringIndex_ < ringsUsed_; }
    virtual std::unique_ptr<ElementIterator> MakeElementIterator() const = 0;
    virtual std::unique_ptr<SurfaceIterator> MakeSurfaceIterator() const = 0;
    /// The part of the crack plane ahead of the front that the ring covers, as
    /// an 8-node quadrilateral in local coordinates.
    const std::array<Trivex, 8>& FrontQuad();
    virtual void ComputeFrontQuad() = 0;
    int RingIndex() const { return ringIndex_; }

protected:
    RingIterator(const LayerDataBlock& data, int layerIndex, int ringsUsed, int elementsAround)
        : data_(data), layerIndex_(layerIndex), ringsUsed_(ringsUsed), elementsAround_(elementsAround)
    {
    }
    /// The local position of a node by plane and index.
    const Trivex& Local(int plane, int index) const { return (*data_.positions)[plane][index]; }

    LayerDataBlock data_;
    int layerIndex_;
    int ringsUsed_;
    int elementsAround_;
    int ringIndex_ = 0;
    StartTable start_ = {};
    bool computed_ = false;
    std::array<Trivex, 8> quad_ = {};
};

/// Walks the layers of one front's template in order along the front and
/// holds the current layer: node ids, positions, the layer frame, local
/// positions and displacements per load step, temperatures and initial-state
/// tensors.
class LayerIterator {
public:
    explicit LayerIterator(LayerIteratorArgs args);
    virtual ~LayerIterator() = default;

    /// Loads layer 0.
    virtual void First();
    /// Loads the next layer, or ends the walk when the node list is used up.
    virtual void Next();
    virtual bool More() const { return valid_; }
    virtual std::unique_ptr<RingIterator> MakeRingIterator() const = 0;
    /// The FE element of ring 0 that touches the front first in this layer; -1 when none.
    virtual int TipElementId() const = 0;
    virtual int ElementsAround(int ring) const = 0;
    virtual int ElementsPerLayer() const = 0;
    /// Nodes of a corner (or mid) plane covering that many rings.
    virtual int PlaneNodeCount(int rings, bool corner) const = 0;
    /// The front node indices, the eight front-quad nodes and the frame origin.
    virtual void FrontQuadDef(int& tipMid, int& tipCorner, PlaneIndex (&pairs)[8], Trivex& origin) const = 0;

    /// The layer's front node (mid plane), its model position and the local front axes.
    void FrontNode(int& id, Trivex& position, Trivex (&axes)[3]) const;
    /// The corner-plane-0 and the mid-plane front nodes with their positions.
    void CornerFrontNodes(int& id0, Trivex& position0, int& id1, Trivex& position1) const;
    /// 2/3 of the distance between the plane-0 and plane-2 tip points.
    double LayerWeight() const;

    int LayerIndex() const { return layerIndex_; }
    bool HasTemperatures() const { return hasTemperatures_; }
    int TipIndexMid() const { return tipMid_; }
    const Trivex (&Axes() const)[3] { return axes_; }
    const Trivex& Origin() const { return origin_; }
    const std::array<Trivex, 8>& FrontQuadLocal() const { return frontQuad_; }
    const std::array<Trivex, 3>& TipPointsLocal() const { return tipPoints_; }
    const List<LayerList<Trivex>>& Displacements() const { return localDisplacements_; }
    /// The model displacements per load step, before the turn into the layer
    /// frame; a step without results carries NO_DBL_VALUE in every component.
    const List<LayerList<Trivex>>& GlobalDisplacements() const { return globalDisplacements_; }
    const List<LayerList<double>>& Temperatures() const { return temperatures_; }
    const LayerList<int>& Ids() const { return ids_; }
    const LayerList<Trivex>& LocalPositions() const { return localPositions_; }
    int Parity() const { return parity_; }

protected:
    /// The arrays the lower iterators read.
    LayerDataBlock DataBlock() const;
    /// The model position of a node of the current layer.
    const Trivex& GlobalPosition(int plane, int index) const { return globalPositions_[plane][LayerNode(plane, index)]; }
    /// The FE node id of a node of the current layer.
    int NodeId(int plane, int index) const { return ids_[plane][LayerNode(plane, index)]; }
    /// The index, or ZTools::LookupError when the current layer has no such
    /// node (before First() it has none).
    int LayerNode(int plane, int index) const;

    LayerIteratorArgs args_;
    int elementCounter_ = 0;

private:
    void SizeArrays();
    void LoadPlane(int plane, int count, int offset);
    void LoadTensors();
    void ComputeFrame();
    /// The rows x, y, z of the frame of a front quad.
    static void FrameOf(const Trivex (&q)[8], Trivex (&axes)[3]);

    bool valid_ = false;
    int layerIndex_ = 0;
    int elementsPerLayer_ = 0;
    int cornerCount_ = 0;
    int midCount_ = 0;
    int nodeOffset_ = 0;
    bool hasTemperatures_ = false;
    int tipMid_ = 0;
    int tipCorner_ = 0;
    int parity_ = 0;
    LayerList<int> ids_;
    LayerList<Trivex> globalPositions_;
    LayerList<Trivex> localPositions_;
    List<LayerList<Trivex>> globalDisplacements_;
    List<LayerList<Trivex>> localDisplacements_;
    List<LayerList<double>> temperatures_;
    LayerList<ColTensor> tensors_;
    Trivex origin_;
    Trivex axes_[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    std::array<Trivex, 8> frontQuad_ = {};
    std::array<Trivex, 3> tipPoints_ = {};
};

/// The layer iterator of a front's template, chosen by the template kind, its
/// front element kind and the symmetric-front bit (64) of the options word;
/// null for a kind without iterators or a front record that does not fit its
/// kind (too short a node list, strides below the plane sizes, a node the
/// model lacks, no ring to walk, a notch's ring starts missing for a ring or
/// falling outward). `allRings` walks every ring, else the first two.
std::unique_ptr<LayerIterator> MakeTemplateIterator(bool allRings, const TemplateParams& templateParams,
                                                    const TemplateNodesFront& front, const FemModel& model,
                                                    const FemResults& results,
                                                    const List<FractureParams::LoadStepData>& loadSteps,
                                                    const Dict<int, ColTensor>& tensors, int options,
                                                    bool geometryOnly);

/// The same without results: the front geometry of every layer.
std::unique_ptr<LayerIterator> MakeGeometryLayerIterator(const TemplateParams& templateParams,
                                                         const TemplateNodesFront& front, const FemModel& model,
                                                         int options);

} // namespace ZTools
