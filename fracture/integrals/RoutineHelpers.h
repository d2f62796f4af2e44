#pragma once
#include "femodel/FemModel.h"
#include "fracture/integrals/FlawIntegral.h"
#include "fracture/integrals/FractureParams.h"
#include "fracture/iterators/TemplateIterators.h"

// Small steps the template routines share.

namespace ZTools::RoutineDetail {

/// The marker of a vector value that was not computed.
inline const Trivex kNoValueTriple(NO_DBL_VALUE, NO_DBL_VALUE, NO_DBL_VALUE);

/// The section of a model element, or the fallback when there is none.
inline int SectionOfElement(const FemModel& model, int elementId, int fallback)
{
    const FemModel::Elem* element = elementId > 0 ? model.elems.Find(elementId) : nullptr;
    return element ? element->propId : fallback;
}

/// Stores the layer's front points in the evaluator; returns the segment length.
inline double StoreFrontSegment(FlawIntegral& integral, const LayerIterator& layers)
{
    const std::array<Trivex, 3>& tips = layers.TipPointsLocal();
    return integral.SetFrontSegment(tips[0], tips[1], tips[2]);
}

/// The layer iterator of the first two rings, without initial-state tensors;
/// null for a template it cannot walk.
inline std::unique_ptr<LayerIterator> FirstRingsIterator(const TemplateParams& templateParams,
                                                         const TemplateNodesFront& front, const FemModel& model,
                                                         const FemResults& results,
                                                         const List<FractureParams::LoadStepData>& entries,
                                                         int options)
{
    static const Dict<int, ColTensor> noTensors;
    return MakeTemplateIterator(false, templateParams, front, model, results, entries, noTensors, options, false);
}

/// Fills the head of a new record from the layer's front node.
inline void FillHead(FractureParams::PointParams& record, const LayerIterator& layers)
{
    int id = -1;
    layers.FrontNode(id, record.position, record.axes);
    record.nodeId = id;
}

} // namespace ZTools::RoutineDetail
