#include "femodel/FemModel.h"
#include "fracture/integrals/FractureParams.h"
#include "fracture/iterators/CrackIterators.h"
#include "fracture/iterators/NotchIterators.h"
#include "fracture/iterators/TemplateIterators.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/TemplateNodes.h"

namespace ZTools {

namespace {

constexpr int kSymmetricFront = 64;
constexpr int kLargeRotations = 1024;

template <bool Collapsed>
std::unique_ptr<LayerIterator> MakeCrackFamily(bool symmetric, LayerIteratorArgs args)
{
    if (symmetric)
        return std::make_unique<CrackFamilyLayerIterator<Collapsed, true>>(std::move(args));
    return std::make_unique<CrackFamilyLayerIterator<Collapsed, false>>(std::move(args));
}

/// Whether the counts that shape a template's planes make sense: a ring to walk
/// and elements around a crack front; for a notch, ring starts for every ring
/// that never fall from ring to ring, so that no plane count is negative.
bool CountsFit(bool notch, const LayerIteratorArgs& args)
{
    if (args.ringsUsed < 1 || args.ringsUsed > args.rings)
        return false;
    if (!notch)
        return args.elementsAround >= 1;
    const List<int>& starts = *args.ringStarts;
    if (starts.Count() < args.rings + 1 || starts[0] < 0)
        return false;
    for (int i = 0; i < args.rings; ++i)
        if (starts[i + 1] < starts[i])
            return false;
    return true;
}

/// Whether the planes a walk loads lie inside the node list and name nodes of
/// the model, so that no walk reads past the list or looks up a missing node.
bool FitsTemplate(const LayerIterator& layers, const LayerIteratorArgs& args)
{
    const int corner = layers.PlaneNodeCount(args.ringsUsed, true);
    const int mid = layers.PlaneNodeCount(args.ringsUsed, false);
    if (args.cornerStride < corner || args.midStride < mid)
        return false;
    const List<int>& nodes = *args.nodes;
    auto planeFits = [&](int offset, int count) {
        if (offset + count > nodes.Count())
            return false;
        for (int i = 0; i < count; ++i)
            if (!args.model->nodes.Contains(nodes[offset + i]))
                return false;
        return true;
    };
    if (!planeFits(0, corner))
        return false;
    // Every further plane pair: a mid plane and the next corner plane.
    for (int offset = args.cornerStride; offset < nodes.Count(); offset += args.midStride + args.cornerStride)
        if (!planeFits(offset, mid) || !planeFits(offset + args.midStride, corner))
            return false;
    return nodes.Count() > args.cornerStride;
}

} // namespace

std::unique_ptr<LayerIterator> MakeTemplateIterator(bool allRings, const TemplateParams& templateParams,
                                                    const TemplateNodesFront& front, const FemModel& model,
                                                    const FemResults& results,
                                                    const List<FractureParams::LoadStepData>& loadSteps,
                                                    const Dict<int, ColTensor>& tensors, int options,
                                                    bool geometryOnly)
{
    LayerIteratorArgs args;
    for (const FractureParams::LoadStepData& step : loadSteps) {
        const ResultsId id{step.loadStep, step.subStep};
        args.loadSteps.Append({id, !results.IsPendingSubStep(0, FemResults::Displacement, id)});
    }
    args.rings = front.num_rings;
    args.elementsAround = front.num_circ - 1;
    args.ringsUsed = allRings ? front.num_rings : 2;
    args.cornerStride = front.corner_stride;
    args.midStride = front.mid_stride;
    args.largeRotations = (options & kLargeRotations) != 0;
    args.geometryOnly = geometryOnly;
    args.notchRadius = templateParams.NotchRadius;
    args.ringStarts = &front.ring_starts;
    args.nodes = &front.nodes;
    args.model = &model;
    args.results = &results;
    args.tensors = &tensors;

    const bool symmetric = (options & kSymmetricFront) != 0;
    std::unique_ptr<LayerIterator> layers;
    if (templateParams.TemplateType == TemplateParams::CrackTemplate) {
        if (templateParams.FrontElemType == TemplateParams::WedgeFront)
            layers = MakeCrackFamily<false>(symmetric, args);
        else if (templateParams.FrontElemType == TemplateParams::CollapsedBrickFront)
            layers = MakeCrackFamily<true>(symmetric, args);
        else if (templateParams.FrontElemType == TemplateParams::TetFront && symmetric)
            layers = std::make_unique<SymCrackTetLayerIterator>(args);
        else if (templateParams.FrontElemType == TemplateParams::TetFront)
            layers = std::make_unique<CrackTetLayerIterator>(args);
    } else if (templateParams.TemplateType == TemplateParams::NotchTemplate) {
        // A notch template is never a half model.
        if (templateParams.TetElems)
            layers = std::make_unique<NotchTetLayerIterator>(args);
        else
            layers = std::make_unique<NotchBrickLayerIterator>(args);
    }
    const bool notch = templateParams.TemplateType == TemplateParams::NotchTemplate;
    if (!layers || !CountsFit(notch, args) || !FitsTemplate(*layers, args))
        return nullptr;
    return layers;
}

std::unique_ptr<LayerIterator> MakeGeometryLayerIterator(const TemplateParams& templateParams,
                                                         const TemplateNodesFront& front, const FemModel& model,
                                                         int options)
{
    // Read-only empty inputs that outlive every iterator made here.
    static const FemResults noResults;
    static const Dict<int, ColTensor> noTensors;
    return MakeTemplateIterator(false, templateParams, front, model, noResults, List<FractureParams::LoadStepData>(),
                                noTensors, options & kSymmetricFront, true);
}

} // namespace ZTools
