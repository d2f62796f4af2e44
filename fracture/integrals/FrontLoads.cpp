/*
 * Collects the loads on a crack-face quadrilateral as values at its eight nodes, and finds the
 * materials on the two sides of a front. CrackFaceLoads reads pressures and tractions prescribed
 * in the model and gives global vectors; ContactPressureLoads reads contact pressures from the
 * results and gives local ones, so their sums must not be mixed without a rotation. Both add to
 * the caller's array and leave it untouched when they return false.
 */
#include "fracture/integrals/FrontLoads.h"

#include "base/FaceCode.h"

#include "femodel/ElemClass.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "fracture/iterators/TemplateIterators.h"

#include <cmath>

namespace ZTools {

namespace {

constexpr int kFacePressure = 28;
constexpr int kCrackFaceTraction = 29;

/// The material (section) of the model element holding every node of the
/// current template element; -1 when none does.
int ElementMaterial(const ElementIterator& elements, const FemModel& model)
{
    const int id = model.ElementWithNodes(elements.NodeIds());
    if (id < 0)
        return -1;
    return model.elems.Get(id).propId;
}

/// Whether a traction condition applies to the sub-step.
bool TractionApplies(const FemModel::BoundCond& condition, int subStep)
{
    // A condition without the attribute holds for every sub-step of its load step.
    if (!condition.attrs || !condition.attrs->Has("cft_timestep"))
        return true;
    return condition.attrs->GetInt("cft_timestep") == subStep;
}

} // namespace

MaterialPair FrontMaterialPair(LayerIterator& layers, const FemModel& model, int elementsAround)
{
    MaterialPair pair;
    layers.First();
    std::unique_ptr<RingIterator> ring = layers.MakeRingIterator();
    ring->First();
    std::unique_ptr<ElementIterator> elements = ring->MakeElementIterator();
    elements->First();
    pair.first = ElementMaterial(*elements, model);
    if (pair.first < 0)
        return MaterialPair();
    // With elementsAround = 8 this takes four steps, from element 0 to element 4 in the iterator's
    // order.
    for (int i = 0; i < elementsAround / 2; ++i)
        elements->Next();
    // When the walk runs out, second stays -1 although first is valid.
    if (elements->More())
        pair.second = ElementMaterial(*elements, model);
    return pair;
}

Trivex TriangleNormal(const FemModel& model, const List<int>& nodeIds)
{
    const Trivex& p0 = model.nodes.Get(nodeIds[0]).position;
    const Trivex& p1 = model.nodes.Get(nodeIds[1]).position;
    const Trivex& p2 = model.nodes.Get(nodeIds[2]).position;
    // Node order sets the sign: swapping the last two nodes flips the normal, and with it the
    // pressure direction in CrackFaceLoads.
    return (p1 - p0).Cross(p2 - p0).Normalized();
}

bool CrackFaceLoads(const List<int>& faceNodes, int loadStep, int subStep, FemModel& model, double loadFactor,
                    Trivex (&loads)[8])
{
    const FemModel::CrackFace* face = model.FindCrackFace(faceNodes);
    if (!face || loadStep < 0 || loadStep >= model.loadSteps.Count())
        return false;
    const int faceCode = Fem::FaceCode(face->elemId, face->localFace);
    const FemModel::LoadStep& step = model.loadSteps[loadStep];
    // Loads gather here first, because the return for an element kind without face tables can come
    // after a pressure was already added.
    Trivex sum[8];
    bool found = false;
    for (int i = 0; i < step.bcIds.Count(); ++i) {
        const FemModel::BoundCond& condition = step.BoundCondAt(i);
        if (condition.type == kFacePressure) {
            const List<double>* pressure = condition.memberValues.Find(faceCode);
            if (!pressure || pressure->Count() == 0)
                continue;
            // Only the first stored value is used, as a uniform pressure acting against the
            // normal: 5 on a face with normal (0, 1, 0) gives (0, -5, 0) at all eight nodes.
            const Trivex push = TriangleNormal(model, faceNodes) * (*pressure)[0];
            for (Trivex& v : sum)
                v -= push;
            found = true;
            continue;
        }
        if (condition.type != kCrackFaceTraction || !TractionApplies(condition, subStep))
            continue;
        const List<Trivex>* tractions = condition.memberVectors.Find(faceCode);
        if (!tractions)
            continue;
        const FemModel::Elem& element = model.elems.Get(face->elemId);
        const ElemClass* solid = nullptr;
        const SurfElemClass* surface = nullptr;
        const int type = element.type;
        if (type != 1 && type != 3 && type != 5 && type != 7)
            return false;
        FemModel::ElemClassOf(static_cast<Fem::ElemType>(type), solid, surface);
        const int* local = solid->FaceNodes(face->localFace);
        const int count = solid->FaceNodeCount(face->localFace);
        // Tractions follow the element's own face order, which may differ from that of faceNodes,
        // so each is placed by node id. A list shorter than the face leaves the remaining nodes
        // without traction.
        for (int k = 0; k < count && k < tractions->Count(); ++k) {
            const int nodeId = element.nodes[local[k]];
            for (int j = 0; j < 8; ++j) {
                if (faceNodes[j] == nodeId) {
                    sum[j] -= (*tractions)[k];
                    break;
                }
            }
        }
        found = true;
    }
    if (!found)
        return false;
    if (!(loadFactor == 1.0))
        for (Trivex& v : sum)
            v *= loadFactor;
    for (int j = 0; j < 8; ++j)
        loads[j] += sum[j];
    return true;
}

bool ContactPressureLoads(const List<int>& faceNodes, int loadStep, int subStep, const FemResults& results,
                          bool quarterPoint, Trivex (&loads)[8])
{
    const ResultsId set{loadStep, subStep};
    double p[4];
    bool any = false;
    // A corner without a value counts as zero once another corner has one.
    for (int k = 0; k < 4; ++k) {
        p[k] = 0.0;
        if (results.HasValue(faceNodes[k], 0, FemResults::ContactPressure, set)) {
            p[k] = results.ScalarValue(faceNodes[k], 0, FemResults::ContactPressure, set);
            any = true;
        }
    }
    if (!any)
        return false;
    // The mid-sides running away from the front lean towards the front corners
    // on quarter-point elements.
    const double w = quarterPoint ? 0.75 : 0.5;
    // Corners 0 and 1 lie on the front. With p[1] = 8 and p[2] = 0, node 5 gets 6 on a
    // quarter-point element and 4 otherwise.
    const double y[8] = {p[0], p[1], p[2], p[3], 0.5 * (p[0] + p[1]), w * p[1] + (1 - w) * p[2],
                         0.5 * (p[2] + p[3]), w * p[0] + (1 - w) * p[3]};
    for (int j = 0; j < 8; ++j)
        loads[j] += Trivex(0.0, y[j], 0.0);
    return true;
}

} // namespace ZTools
