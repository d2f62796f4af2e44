/*
 * Computes energy release rates and stress intensity factors along a crack front by virtual crack
 * closure, multiplying nodal forces at the front by openings of the crack-face nodes behind it.
 * EvaluateCrackClosure walks the layers and appends one record per layer; for an entry it sets up
 * the material in the shared FlawIntegral, reads openings and forces, and joins them in
 * ClosureWork. The work of crack-face loads then corrects the sum, which is divided by the closure
 * area and converted to K. Forces and openings travel in fixed slot orders, so the gathering code,
 * weight table and node tables must change together.
 */
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "fracture/drivers/SifFrame.h"
#include "fracture/integrals/ClosureWork.h"
#include "fracture/integrals/ElementIntegration.h"
#include "fracture/integrals/FlawIntegral.h"
#include "fracture/integrals/FrontLoads.h"
#include "fracture/integrals/RoutineHelpers.h"
#include "fracture/integrals/TemplateRoutines.h"
#include "fracture/iterators/TemplateIterators.h"
#include "mesher/frontend/TemplateParams.h"
#include "transforms/ModelMaterials.h"

#include <cmath>

namespace ZTools {

namespace {

using ForceSlots = ClosureForces;
using Openings = ClosureOpenings;

/// The opening vectors of a layer for one set: one material, one face of an
/// interface crack (`face` 0 or 1), or the symmetric front.
void LayerOpenings(const LayerList<Trivex>& u, int n, bool symmetric, bool bimaterial, int face, Openings& o)
{
    // In the corner planes 0 and 2, index 0 is the front node, 1 to n + 1 are the mid-side nodes
    // on rays 0 to n, and n + 2 to 3n + 2 run round the outer circle. Plane 1 has no mid-side
    // nodes along the rays, so its 1 to n + 1 are already the outer nodes. The row order defines
    // o[0] to o[4]: mid-side and outer node of plane 0, outer node of plane 1, outer and mid-side
    // node of plane 2.
    const int pairs[5][2] = {{0, 1}, {0, n + 2}, {1, 1}, {2, n + 2}, {2, 1}};   // plane, index on ray 0
    for (int v = 0; v < 5; ++v) {
        const int plane = pairs[v][0];
        const int first = pairs[v][1];
        // With n = 8, index 1 on ray 0 pairs with 9 on ray 8, and index 10 pairs with 26.
        const int last = first == 1 ? n + 1 : 3 * n + 2;   // the same node on ray n
        // A symmetric model holds one face, so the other is its mirror image: a node that moved by
        // -0.01 in y opens by 0.02. On an interface crack each face is measured from the front
        // node of its own plane, which lets the caller sum the work of both faces.
        if (symmetric)
            o[v] = u[plane][last] * -2.0;
        else if (!bimaterial)
            o[v] = u[plane][first] - u[plane][last];
        else
            o[v] = (face == 0 ? u[plane][first] : u[plane][last]) - u[plane][0];
    }
}

/// Minus the nodal forces of the first ring's elements [begin, end) into the
/// slots; the ligament element gives its ligament nodes (those of its first
/// ray, or of its second when `secondRay`).
void GatherForces(ElementIterator& elements, int begin, int end, int ligament, bool secondRay, int material,
                  int entry, int options, FlawIntegral& integral, ForceSlots& slots, double* frontTemperature)
{
    static const ColTensor noInitial[15];
    const IntegrationRule& rule = *FindRule(WedgeShape, 28);
    // AddWedgeClosureForces subtracts into the front slots, so forces left from the other half or
    // the previous entry would be counted again.
    for (Trivex& slot : slots)
        slot = Trivex();
    // Restarting and stepping forward to `begin` lets one iterator serve both halves and each
    // entry in turn.
    elements.First();
    for (int j = 0; j < begin; ++j)
        elements.Next();
    Trivex x[15], u[15], forces[15];
    double temperatures[15];
    for (int j = begin; j < end && elements.More(); ++j, elements.Next()) {
        elements.NodeCoords(x);
        elements.NodeDisplacements(entry, u);
        elements.NodeTemperatures(entry, temperatures);
        // Node 12 is the middle node of the wedge's front edge. With an empty range nothing is
        // written, so the caller presets the value.
        if (j == begin && frontTemperature)
            *frontTemperature = temperatures[12];
        integral.WedgeNodalForces(material, x, u, temperatures, noInitial, rule, options, forces);
        AddWedgeClosureForces(forces, j == ligament, secondRay, slots);
    }
}

// The sign is dropped per component, so the two halves of the ring cannot cancel each other when
// their work is added.
Trivex Absolute(const Trivex& v)
{
    return Trivex(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}

/// The crack-face area of the first-ring element face of the layer.
double ClosureArea(const LayerList<Trivex>& x, int n)
{
    const Trivex& P0 = x[2][0];
    const Trivex& Pk = x[2][n + 2];
    const Trivex& Qk = x[0][n + 2];
    const Trivex& Q0 = x[0][0];
    // The quadrilateral is split along the diagonal from P0 to Qk, and each triangle's area is
    // half the length of the sum of its edge cross products, wherever the origin lies. A unit
    // square gives 0.5 + 0.5 = 1. Only corner nodes enter, so curved edges count as straight.
    return 0.5 * (Pk.Cross(P0) + P0.Cross(Qk) + Qk.Cross(Pk)).Length()
           + 0.5 * (P0.Cross(Q0) + Q0.Cross(Qk) + Qk.Cross(P0)).Length();
}

/// The work of the crack-face loads of one set over the layer's crack-face
/// quadrilateral; false when the face has no loads.
bool CrackFaceWork(const LayerIterator& layers, const FractureParams::LoadStepData& entry, int n, bool symmetric,
                   const Openings& o, FemModel& model, const FemResults& results, FlawIntegral& integral, Trivex& work)
{
    const LayerList<int>& ids = layers.Ids();
    const LayerList<Trivex>& x = layers.LocalPositions();
    // Corners come first, then mid-side nodes, and the opening tables below follow the same order.
    // `full` takes the face on ray 0 and `half` the face on ray n, walked the other way round.
    // Front nodes have no opening and point to `zero`.
    const int full[8][2] = {{2, 0}, {0, 0}, {0, n + 2}, {2, n + 2}, {1, 0}, {0, 1}, {1, 1}, {2, 1}};
    const int half[8][2] = {{0, 0}, {2, 0}, {2, 3 * n + 2}, {0, 3 * n + 2}, {1, 0}, {2, n + 1}, {1, n + 1}, {0, n + 1}};
    const Trivex zero;
    const Trivex* fullOpenings[8] = {&zero, &zero, &o[1], &o[3], &zero, &o[0], &o[2], &o[4]};
    const Trivex* halfOpenings[8] = {&zero, &zero, &o[3], &o[1], &zero, &o[4], &o[2], &o[0]};
    List<int> faceIds;
    Trivex positions[8], openings[8];
    for (int k = 0; k < 8; ++k) {
        const int* node = symmetric ? half[k] : full[k];
        faceIds.Append(ids[node[0]][node[1]]);
        positions[k] = x[node[0]][node[1]];
        openings[k] = *(symmetric ? halfOpenings[k] : fullOpenings[k]);
    }
    CrackFaceLoadSets sets;
    sets.pressure = !(entry.tractionFactor == 0.0);
    sets.pressureSet = ResultsId{entry.loadStep, entry.subStep};
    sets.loadFactor = entry.tractionFactor;
    sets.contact = entry.contact;
    sets.contactSet = sets.pressureSet;
    return CrackFaceLoadWork(faceIds, positions, openings, sets, layers.Axes(), model, results, integral, work);
}

} // namespace

using namespace RoutineDetail;

namespace {

/// The quarter-point weights of the closure work: row = force slot s1..s8,
/// column = opening o1..o5.
struct ClosureWeights {
    double w[8][5];
    ClosureWeights()
    {
        const double w1 = -0.16372121577, w2 = 1.10177128979, w3 = -0.12168197169, w4 = 0.98672286269,
                     w5 = -0.18583972983, w6 = 0.59291986491, w7 = 0.50663856865, w8 = 0.01050981102,
                     w9 = 1.0199106819, w10 = -0.2771012086, w11 = 0.30752170152;
        // Swapping planes 0 and 2 must not change the work, so the table is mirrored: rows s1 and
        // s4, s2 and s3, s5 and s7 are each other's reverse, and s6 and s8 read the same both
        // ways. A changed weight has to change in its mirror place too.
        const double table[8][5] = {
            {w1, w2, w3, -w3 / 2, 0},        {w4, w5, w3, -w3 / 2, 0},          {0, -w3 / 2, w3, w5, w4},
            {0, -w3 / 2, w3, w2, w1},        {0, w3 / 4, -w3 / 2, w6, w7},     {w1 / 2, w8, w9, w8, w1 / 2},
            {w7, w6, -w3 / 2, w3 / 4, 0},    {w4 / 2, w10, w11, w10, w4 / 2}};
        for (int k = 0; k < 8; ++k)
            for (int l = 0; l < 5; ++l)
                w[k][l] = table[k][l];
    }
};

const ClosureWeights& QuarterPointWeights()
{
    static const ClosureWeights weights;
    return weights;
}

} // namespace

// Front nodes 3, 0 and 12 belong to each wedge of the half, so their forces add up over the calls.
// The ligament nodes are assigned, not summed, because one element per half delivers them. The
// caller clears the slots before the first element.
void AddWedgeClosureForces(const Trivex (&forces)[15], bool ligament, bool secondLine, ClosureForces& slots)
{
    slots[0] -= forces[3];
    slots[3] -= forces[0];
    slots[5] -= forces[12];
    if (!ligament)
        return;
    const int nodes[5] = {secondLine ? 5 : 4, secondLine ? 2 : 1, secondLine ? 8 : 6, secondLine ? 11 : 9,
                          secondLine ? 14 : 13};
    // Slots 1 and 2 are the far corners of the ligament edge, 4 and 6 its mid-side nodes along the
    // ray, and 7 the middle of the far edge.
    const int slotOf[5] = {1, 2, 4, 6, 7};
    for (int k = 0; k < 5; ++k)
        slots[slotOf[k]] = forces[nodes[k]] * -1.0;
}

/// The closure work of one half per component.
Trivex ClosureWork(const ClosureForces& F, const ClosureOpenings& o, bool quarterPoint)
{
    Trivex V;
    for (int c = 0; c < 3; ++c) {
        // Without quarter points a force pairs with the opening at the same distance and plane:
        // front forces with outer openings, mid-side forces with mid-side openings. Slots 1, 2 and
        // 7 stay unused here, while the weighted form below couples all eight forces with all five
        // openings.
        if (!quarterPoint) {
            V[c] = F[6][c] * o[0][c] + F[0][c] * o[1][c] + F[5][c] * o[2][c] + F[3][c] * o[3][c] + F[4][c] * o[4][c];
            continue;
        }
        const ClosureWeights& W = QuarterPointWeights();
        for (int k = 0; k < 8; ++k)
            for (int l = 0; l < 5; ++l)
                V[c] += F[k][c] * W.w[k][l] * o[l][c];
    }
    return V;
}

// `work` is written only when a load was found, so callers test the result before using it.
// Pressure loads arrive in global axes and are turned into the layer frame, the frame of the
// openings they are multiplied with.
bool CrackFaceLoadWork(const List<int>& faceIds, const Trivex (&positions)[8], const Trivex (&openings)[8],
                       const CrackFaceLoadSets& sets, const Trivex (&axes)[3], FemModel& model,
                       const FemResults& results, const FlawIntegral& integral, Trivex& work)
{
    Trivex loads[8];
    bool found = false;
    if (sets.pressure) {
        Trivex global[8];
        if (CrackFaceLoads(faceIds, sets.pressureSet.step, sets.pressureSet.subStep, model, sets.loadFactor,
                           global)) {
            found = true;
            for (int k = 0; k < 8; ++k)
                loads[k] += Trivex(axes[0].Dot(global[k]), axes[1].Dot(global[k]), axes[2].Dot(global[k]));
        }
    }
    if (sets.contact
        && ContactPressureLoads(faceIds, sets.contactSet.step, sets.contactSet.subStep, results, true, loads))
        found = true;
    if (found)
        work = integral.FaceProductIntegral(positions, loads, openings);
    return found;
}


// GatherForces reads into arrays of 15 nodes and picks forces by wedge node number, so the first
// ring has to consist of 15-node wedges.
bool CrackClosureFitsTemplate(const TemplateParams& templateParams)
{
    return templateParams.TemplateType == TemplateParams::CrackTemplate
           && templateParams.FrontElemType == TemplateParams::WedgeFront && !templateParams.TetElems;
}

List<FractureParams::CrackParams>& EvaluateCrackClosure(List<FractureParams::CrackParams>& out, FemModel& model,
                                                        const FemResults& results,
                                                        const TemplateParams& templateParams,
                                                        const TemplateNodesFront& front,
                                                        const List<FractureParams::LoadStepData>& entries,
                                                        double referenceTemperature, int options)
{
    if (!CrackClosureFitsTemplate(templateParams))
        return out;
    std::unique_ptr<LayerIterator> layers
        = FirstRingsIterator(templateParams, front, model, results, entries, options);
    if (!layers)
        return out;
    ModelMaterials materials(model);
    FlawIntegral integral(model, materials, referenceTemperature);
    const int n = front.num_circ - 1;
    const bool symmetric = (options & SifOptions::Symmetric) != 0;
    const bool quarterPoint = templateParams.UseQrtrPoints;
    layers->First();
    double lastTemperature = entries.Count() > 0 ? layers->Temperatures()[0][1][layers->TipIndexMid()] : 0.0;
    StoreFrontSegment(integral, *layers);
    MaterialPair pair = FrontMaterialPair(*layers, model, n);
    // The material search is handed the iterator itself, hence the restart before the real walk.
    layers->First();
    if (pair.first < 0)
        return out;
    if (pair.second < 0)
        pair.second = pair.first;
    int material = pair.first;
    const bool bimaterial = pair.first != pair.second;
    const bool isotropic = !bimaterial && materials.IsIsotropic(material);
    const bool anisotropic = !bimaterial && !isotropic;
    if (isotropic) {
        material = SectionOfElement(model, layers->TipElementId(), material);
        integral.SetupIsotropicMaterial(material, lastTemperature);
    }
    // With nine rays n is 8: elements 0 to 3 form the first half and 4 to 7 the second, and both
    // touch the ligament on ray 4. A symmetric model has its ligament on ray 0 and forms a single
    // half.
    const int firstHalf = symmetric ? n : n / 2;
    FiniteResults guard;
    for (; layers->More(); layers->Next()) {
        StoreFrontSegment(integral, *layers);
        std::unique_ptr<RingIterator> ring = layers->MakeRingIterator();
        ring->First();
        std::unique_ptr<ElementIterator> elements = ring->MakeElementIterator();
        const bool perElement = isotropic && !(options & SifOptions::SingleSection);
        const int pointMaterial = perElement ? SectionOfElement(model, layers->TipElementId(), material) : material;
        out.AppendDefault();
        FractureParams::CrackParams& record = out[-1];
        FillHead(record, *layers);
        record.sectionIds[0] = pointMaterial;
        record.sectionIds[1] = pair.second;
        const double area = ClosureArea(layers->LocalPositions(), n);
        for (int i = 0; i < entries.Count(); ++i) {
            // Markers keep `ks` and `gs` aligned with the entries, so index i means the same entry
            // in both.
            if (entries[i].noResults) {
                record.ks.Append(kNoValueTriple);
                record.gs.Append(kNoValueTriple);
                continue;
            }
            const double T = layers->Temperatures()[i][1][layers->TipIndexMid()];
            // An oriented material depends on the layer's axes and is set up anew for each entry.
            // The isotropic setup is repeated only when the section or the front temperature
            // changes.
            if (anisotropic) {
                integral.SetupOrientedMaterial(material, T, layers->Axes());
            } else if (bimaterial) {
                integral.SetupBimaterial(pair.first, pair.second, T);
            } else if (pointMaterial != material || T != lastTemperature) {
                material = pointMaterial;
                lastTemperature = T;
                integral.SetupIsotropicMaterial(material, T);
            }
            const LayerList<Trivex>& u = layers->Displacements()[i];
            Openings first, second;
            LayerOpenings(u, n, symmetric, bimaterial, 0, first);
            LayerOpenings(u, n, symmetric, bimaterial, 1, second);
            ForceSlots slots;
            double frontTemperature = T;
            GatherForces(*elements, 0, firstHalf, symmetric ? 0 : firstHalf - 1, !symmetric, material, i, options,
                         integral, slots, &frontTemperature);
            Trivex H;
            const Trivex firstWork = Absolute(ClosureWork(slots, first, quarterPoint));
            if (symmetric) {
                H.y = firstWork.y;
            } else {
                GatherForces(*elements, firstHalf, n, firstHalf, false, bimaterial ? pair.second : material, i,
                             options, integral, slots, nullptr);
                const Trivex secondWork = Absolute(ClosureWork(slots, bimaterial ? second : first, quarterPoint));
                // In a homogeneous body each half was multiplied by the full opening and estimates
                // the whole work, so the mean is taken. On an interface each half used its own
                // face's movement and holds one share, so the shares are summed.
                H = bimaterial ? firstWork + secondWork : (firstWork + secondWork) * 0.5;
            }
            Trivex faceWork;
            // The symmetric table takes the face on ray n, the full one the face on ray 0.
            // Pressure pushes these two in opposite directions while the opening keeps its sense,
            // which is why the sign differs.
            if ((!(entries[i].tractionFactor == 0.0) || entries[i].contact)
                && CrackFaceWork(*layers, entries[i], n, symmetric, first, model, results, integral, faceWork))
                H = symmetric ? H + faceWork : H - faceWork;
            const Trivex G(H.y / (2.0 * area), H.x / (2.0 * area), H.z / (2.0 * area));
            const Trivex K = bimaterial
                                 ? integral.KFromEnergyReleaseBimaterial(G, pair.first, pair.second, frontTemperature)
                                 : integral.KFromEnergyRelease(G, isotropic, material, frontTemperature, first[2]);
            record.ks.Append(guard.Check(K, record.nodeId));
            record.gs.Append(guard.Check(G, record.nodeId));
        }
    }
    return out;
}

} // namespace ZTools
