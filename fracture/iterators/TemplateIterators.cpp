/*
 * Loads the node values of a crack-front template one layer at a time and hands them to the cell
 * iterators in element node order. A layer has three node planes: First() reads them all, while
 * Next() reuses the last corner plane as the new first one and reads the other two. After each
 * load, positions and displacements are turned into an axis system built from the layer's own
 * front nodes. Cell iterators hold pointers to the layer's arrays, so what they read follows the
 * current layer, and First() has to run before they read.
 */
#include "fracture/iterators/TemplateIterators.h"

#include "base/ExceptBase.h"
#include "base/Rotations.h"
#include "femodel/FemModel.h"
#include "records/CrackGrowthData.h"

namespace ZTools {

namespace {

Trivex Rotate(const Trivex (&rows)[3], const Trivex& v)
{
    return Trivex(rows[0].Dot(v), rows[1].Dot(v), rows[2].Dot(v));
}

} // namespace

// ---- element and surface iterators: the same reads for every variant ----

template <class T>
int TemplateCellIterator::ReadNodes(const LayerList<T>& values, T* out) const
{
    // A table row names plane, start row and offset: with start_[0][1] = 12, the row {0, 1, 1}
    // reads values[0][13]. The buffer needs room for as many entries as NodeTable() returns, 20
    // for the brick table.
    const TemplateNodeRef* table = nullptr;
    const int count = NodeTable(table);
    for (int i = 0; i < count; ++i)
        out[i] = values[table[i].plane][NodeIndex(table[i])];
    return count;
}

int TemplateCellIterator::NodeCoords(Trivex* out) const
{
    return ReadNodes(*data_.positions, out);
}

int TemplateCellIterator::NodeDisplacements(int step, Trivex* out) const
{
    // A geometry-only walk keeps no load-step entries, so no step index is valid there.
    return ReadNodes((*data_.displacements)[step], out);
}

int TemplateCellIterator::NodeTemperatures(int step, double* out) const
{
    return ReadNodes((*data_.temperatures)[step], out);
}

List<int> TemplateCellIterator::NodeIds() const
{
    const TemplateNodeRef* table = nullptr;
    const int count = NodeTable(table);
    List<int> ids;
    for (int i = 0; i < count; ++i)
        ids.Append((*data_.ids)[table[i].plane][NodeIndex(table[i])]);
    return ids;
}

int ElementIterator::NodeInitialTensors(ColTensor* out) const
{
    return ReadNodes(*data_.tensors, out);
}

const std::array<Trivex, 8>& RingIterator::FrontQuad()
{
    // The quad is worked out on first request and then kept. A ring change has to clear computed_,
    // or the previous ring's quad comes back.
    if (!computed_) {
        ComputeFrontQuad();
        computed_ = true;
    }
    return quad_;
}

// ---- layer iterator ----

LayerIterator::LayerIterator(LayerIteratorArgs args) : args_(std::move(args)) {}

LayerDataBlock LayerIterator::DataBlock() const
{
    // The block points at this object's own members, so it follows First() and Next() but must not
    // outlive the iterator.
    LayerDataBlock block;
    block.ids = &ids_;
    block.positions = &localPositions_;
    block.displacements = &localDisplacements_;
    block.temperatures = &temperatures_;
    block.tensors = &tensors_;
    return block;
}

void LayerIterator::SizeArrays()
{
    ids_.Resize(cornerCount_, midCount_);
    globalPositions_.Resize(cornerCount_, midCount_);
    localPositions_.Resize(cornerCount_, midCount_);
    globalDisplacements_.Clear();
    localDisplacements_.Clear();
    temperatures_.Clear();
    hasTemperatures_ = false;
    // Results and tensors are dereferenced only past this point, so a geometry-only walk may leave
    // both null. Its step lists stay empty, which makes the per-step loops in Next() and
    // ComputeFrame() do nothing.
    if (args_.geometryOnly)
        return;
    for (int step = 0; step < args_.loadSteps.Count(); ++step) {
        globalDisplacements_.AppendDefault();
        globalDisplacements_[-1].Resize(cornerCount_, midCount_);
        localDisplacements_.AppendDefault();
        localDisplacements_[-1].Resize(cornerCount_, midCount_);
        temperatures_.AppendDefault();
        temperatures_[-1].Resize(cornerCount_, midCount_);
    }
    if (args_.tensors->Count() > 0)
        tensors_.Resize(cornerCount_, midCount_);
    hasTemperatures_ = args_.results->HasType(FemResults::Temperature, 0);
}

int LayerIterator::LayerNode(int plane, int index) const
{
    // The plane is tested first because Count() takes every value other than 1 for a corner plane.
    // Before First() the counts are 0, so every index is refused.
    if (plane < 0 || plane > 2 || index < 0 || index >= ids_.Count(plane))
        throw ZTools::LookupError(ZTools::String::Format(
            "template layer %d: no node %d in plane %d (%s)", layerIndex_, index, plane,
            ids_.Count(0) == 0 ? "no layer loaded: First() not called" : "outside the layer"));
    return index;
}

void LayerIterator::First()
{
    elementCounter_ = 0;
    layerIndex_ = 0;
    elementsPerLayer_ = ElementsPerLayer();
    cornerCount_ = PlaneNodeCount(args_.ringsUsed, true);
    midCount_ = PlaneNodeCount(args_.ringsUsed, false);
    // This needs both counts, and it sets hasTemperatures_, which LoadPlane() reads, so it comes
    // before the first load.
    SizeArrays();
    nodeOffset_ = 0;
    LoadPlane(0, cornerCount_, nodeOffset_);
    // The offset moves by the stride, not the count, so a walk over fewer rings skips the rest of
    // each plane. With strides 10 and 6 the planes start at 0, 10 and 16, and the next layer at
    // 26.
    nodeOffset_ += args_.cornerStride;
    LoadPlane(1, midCount_, nodeOffset_);
    nodeOffset_ += args_.midStride;
    LoadPlane(2, cornerCount_, nodeOffset_);
    nodeOffset_ += args_.cornerStride;
    LoadTensors();
    ComputeFrame();
    valid_ = true;
    parity_ = 0;
}

void LayerIterator::Next()
{
    if (nodeOffset_ >= args_.nodes->Count()) {
        valid_ = false;
        return;
    }
    elementCounter_ += elementsPerLayer_;
    ++layerIndex_;
    // Plane 2 has to be copied to plane 0 before LoadPlane() overwrites it. The tensors are not
    // shifted, because ComputeFrame() may have turned them in place into the old frame;
    // LoadTensors() reads all three planes afresh.
    ids_.ShiftCornerPlane();
    globalPositions_.ShiftCornerPlane();
    for (int step = 0; step < globalDisplacements_.Count(); ++step) {
        globalDisplacements_[step].ShiftCornerPlane();
        temperatures_[step].ShiftCornerPlane();
    }
    LoadPlane(1, midCount_, nodeOffset_);
    nodeOffset_ += args_.midStride;
    LoadPlane(2, cornerCount_, nodeOffset_);
    nodeOffset_ += args_.cornerStride;
    LoadTensors();
    ComputeFrame();
    parity_ = 1 - parity_;
}

void LayerIterator::LoadPlane(int plane, int count, int offset)
{
    const List<int>& nodes = *args_.nodes;
    for (int i = 0; i < count; ++i) {
        const int id = nodes[offset + i];
        ids_[plane][i] = id;
        globalPositions_[plane][i] = args_.model->nodes.Get(id).position;
        if (args_.geometryOnly)
            continue;
        for (int step = 0; step < args_.loadSteps.Count(); ++step) {
            const Pair<ResultsId, bool>& loadStep = args_.loadSteps[step];
            // A step without results gets the NO_DBL_VALUE marker, whereas a step with results but
            // no temperature field gets 0.0.
            if (!loadStep.second) {
                globalDisplacements_[step][plane][i] = Trivex(NO_DBL_VALUE, NO_DBL_VALUE, NO_DBL_VALUE);
                temperatures_[step][plane][i] = NO_DBL_VALUE;
                continue;
            }
            globalDisplacements_[step][plane][i]
                = args_.results->VectorValue(id, 0, FemResults::Displacement, loadStep.first);
            temperatures_[step][plane][i]
                = hasTemperatures_ ? args_.results->ScalarValue(id, 0, FemResults::Temperature, loadStep.first) : 0.0;
        }
    }
}

void LayerIterator::LoadTensors()
{
    if (args_.geometryOnly || args_.tensors->Count() == 0)
        return;
    for (int plane = 0; plane < 3; ++plane)
        for (int i = 0; i < tensors_.Count(plane); ++i)
            tensors_[plane][i] = args_.tensors->Get(ids_[plane][i]);
}

void LayerIterator::FrameOf(const Trivex (&q)[8], Trivex (&axes)[3])
{
    const Trivex x0 = (q[6] - q[4]).Normalized();
    const Trivex z = (q[1] - q[0]).Normalized();
    // x0 may lean towards z, so it only fixes the plane of x and z. With z = (0, 0, 1) and x0 =
    // (0.6, 0, 0.8), y becomes (0, 1, 0) and the final x is (1, 0, 0). The two must not be
    // parallel, or the cross product has no direction.
    const Trivex y = z.Cross(x0).Normalized();
    axes[0] = y.Cross(z).Normalized();
    axes[1] = y;
    axes[2] = z;
}

void LayerIterator::ComputeFrame()
{
    PlaneIndex pairs[8];
    FrontQuadDef(tipMid_, tipCorner_, pairs, origin_);
    Trivex q[8];
    for (int k = 0; k < 8; ++k)
        q[k] = globalPositions_[pairs[k].plane][pairs[k].index];
    FrameOf(q, axes_);

    for (int plane = 0; plane < 3; ++plane)
        for (int i = 0; i < ids_.Count(plane); ++i)
            localPositions_[plane][i] = Rotate(axes_, globalPositions_[plane][i] - origin_);

    for (int step = 0; step < globalDisplacements_.Count(); ++step) {
        const LayerList<Trivex>& global = globalDisplacements_[step];
        LayerList<Trivex>& local = localDisplacements_[step];
        if (!args_.largeRotations) {
            for (int plane = 0; plane < 3; ++plane)
                for (int i = 0; i < ids_.Count(plane); ++i)
                    local[plane][i] = Rotate(axes_, global[plane][i]);
            continue;
        }
        // The deformed front segment's own frame and origin take out its rigid
        // translation and rotation.
        Trivex deformed[8];
        for (int k = 0; k < 8; ++k)
            deformed[k] = q[k] + global[pairs[k].plane][pairs[k].index];
        Trivex deformedAxes[3];
        FrameOf(deformed, deformedAxes);
        // If every node moves by (5, 0, 0), the axes stay the same and this origin moves along, so
        // the difference below is zero.
        const Trivex deformedOrigin = origin_ + global[pairs[4].plane][pairs[4].index];
        for (int plane = 0; plane < 3; ++plane)
            for (int i = 0; i < ids_.Count(plane); ++i)
                local[plane][i] = Rotate(deformedAxes, globalPositions_[plane][i] + global[plane][i] - deformedOrigin)
                                  - localPositions_[plane][i];
    }

    if (!args_.geometryOnly && args_.tensors->Count() > 0 && !args_.largeRotations) {
        const Matrix6x6 M = BondStressMatrix(axes_[0], axes_[1], axes_[2]);
        for (int plane = 0; plane < 3; ++plane)
            for (int i = 0; i < tensors_.Count(plane); ++i) {
                // Every turned component sums over all six old ones, so the result is collected
                // apart and stored only when complete.
                const ColTensor t = tensors_[plane][i];
                ColTensor turned;
                for (int r = 0; r < 6; ++r)
                    for (int c = 0; c < 6; ++c)
                        turned[r] += M[6 * r + c] * t[c];
                tensors_[plane][i] = turned;
            }
    }

    // Quad and tip points come from the undeformed positions even with large rotations, so
    // LayerWeight() does not depend on the load step.
    for (int k = 0; k < 8; ++k)
        frontQuad_[k] = Rotate(axes_, q[k] - origin_);
    tipPoints_ = {frontQuad_[0], frontQuad_[1], frontQuad_[4]};
}

void LayerIterator::FrontNode(int& id, Trivex& position, Trivex (&axes)[3]) const
{
    id = ids_[1][tipMid_];
    position = globalPositions_[1][tipMid_];
    for (int i = 0; i < 3; ++i)
        axes[i] = axes_[i];
}

void LayerIterator::CornerFrontNodes(int& id0, Trivex& position0, int& id1, Trivex& position1) const
{
    id0 = ids_[0][tipCorner_];
    position0 = globalPositions_[0][tipCorner_];
    id1 = ids_[1][tipMid_];
    position1 = globalPositions_[1][tipMid_];
}

double LayerIterator::LayerWeight() const
{
    // A parabola that is 0 at both ends and 1 in the middle covers 2/3 of its length, in line with
    // weights of 1 on the mid plane and 0 on the corner planes. Tip points 3 apart give 2.
    return 2.0 / 3.0 * tipPoints_[0].Distance(tipPoints_[1]);
}

} // namespace ZTools
