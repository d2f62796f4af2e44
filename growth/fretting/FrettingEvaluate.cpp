/*
 * Walks over the contact locations, samples their tensors, and records a parameter and a life for
 * each along with the worst location. EvaluatePlanes takes either the node route through
 * VisitNodeLocations or, for ElementCentroid, the facet route in EvaluateFacets. Both ask the
 * criterion for its value through virtual calls, track the maximum through RunningMax, and end in
 * FinishEvaluation. StartEvaluation has to run first, because it clears the tables and prepares
 * the local bases from which the node frames are taken. Locations that cannot be sampled get NaN
 * entries and do not compete for the maximum.
 */
#include "growth/fretting/FrettingNucleationLife.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"

#include <cmath>

namespace ZTools {

namespace {

// 180 / π.
constexpr double kDegreesPerRadian = 57.29577951308232;

/// Whether a tensor holds a value that is not a number: what a location
/// whose stress could not be sampled gets.
bool HasNan(const ColTensor& tensor)
{
    for (int i = 0; i < 6; ++i) {
        if (std::isnan(tensor[i]))
            return true;
    }
    return false;
}

/// Whether the location's tensors could be sampled (strains only when used).
template <class LocationInput>
bool Sampled(const LocationInput& input, bool strains)
{
    if (HasNan(input.maxStress) || HasNan(input.minStress))
        return false;
    return !strains || !(HasNan(input.maxStrain) || HasNan(input.minStrain));
}

/// Warns that a location's stress could not be sampled; its row is kept in the
/// report, marked so, instead of passing for an undamaged location.
void WarnNotSampled(const char* what, int id, const Trivex& point)
{
    Logger::Instance().Warning(TextCatalog::Instance().TranslateC(
                                   "Fretting: the stress at %s %d, point (%g, %g, %g), could not be sampled; "
                                   "its row is marked not sampled"),
                               what, id, point.x, point.y, point.z);
}

// Wraps a node as a FacetNode so that node results and facet results can share the same table
// type. The area is 0 because the plane criteria do not use it.
FacetNode NodeLocation(int nodeId, const Trivex& point)
{
    FacetNode location;
    location.isNode = true;
    location.nodeId = nodeId;
    location.point = point;
    location.centroid = point;
    location.area = 0.0;
    return location;
}

// A facet with an empty node list passes, since no node fails the test.
bool AllNodesAreKeys(const FacetNode& facet, const Dict<int, Trivex>& nodes)
{
    for (int id : facet.nodeIds)
        if (!nodes.Contains(id))
            return false;
    return true;
}

} // namespace

// For a node location id is the node number; for a facet it is the index in that surface's facet
// list. The angle is stored in radians and stays so until FinishEvaluation.
void FrettingNucleationLife::RecordCritical(int id, bool isNode, bool onFirst, const Trivex& point,
                                            const Basis& frame, double criticalAngle)
{
    criticalId = id;
    criticalIsNode = isNode;
    criticalOnFirst = onFirst;
    criticalPoint = point;
    criticalBasis = frame;
    angle = criticalAngle;
}

double FrettingNucleationLife::Parameter(const LocationInput&, double& planeAngle) const
{
    planeAngle = 0.0;
    // A value of 0 never exceeds the running maximum, so a criterion without its own Parameter
    // records no critical location.
    return 0.0;
}

double& FrettingNucleationLife::RunningMax()
{
    // Returned by reference so the loops can write through it; a criterion with its own maximum
    // overrides this to expose that field.
    return unusedMax;
}

Basis FrettingNucleationLife::NodeFrame(int nodeId) const
{
    const Basis* own = localBases.Find(nodeId);
    // Works on a copy: turning the stored basis itself would add the rotation again on each
    // evaluation. A node without a basis gets the default one.
    Basis frame = own ? *own : Basis();
    const double rotation = SlipRotation();
    if (rotation != 0.0 || std::isnan(rotation))
        RotateSlipDirection(frame, rotation);
    return frame;
}

void FrettingNucleationLife::SampleNode(int nodeId, const Basis& frame, bool strains, LocationInput& input) const
{
    LocalNodeStress(nodeId, frame, input.maxStress, input.minStress);
    if (strains)
        LocalNodeStrain(nodeId, frame, input.maxStrain, input.minStrain);
    // Get needs a node that is in contactNodes, which holds for the callers here because they take
    // their ids from that table or check against it. The residual goes into the stresses only, not
    // the strains.
    AddResidualAt(contactNodes.Get(nodeId), averaging == UserDefined, input);
}

void FrettingNucleationLife::SamplePair(const PairRecord& pair, const Basis& frame, bool strains,
                                        LocationInput& input) const
{
    LocalPointStress(pair, frame, input.maxStress, input.minStress);
    if (strains)
        LocalPointStrain(pair, frame, input.maxStrain, input.minStrain);
    // The second surface is sampled at the contact point, so its residual stress is taken there
    // too.
    AddResidualAt(pair.contactPoint, averaging == UserDefined, input);
}

void FrettingNucleationLife::AddResidualAt(const Trivex& point, bool averaged, LocationInput& input) const
{
    if (!addResidual)
        return;
    const double r = averaged ? ResidualAveraged(point, scale) : ResidualAt(point);
    // Both load cases get the same r, so the residual stress counts as constant over the load
    // cycle.
    AddResidual(input.maxStress, r);
    AddResidual(input.minStress, r);
}

void FrettingNucleationLife::KeepTensors(const LocationInput& input, bool strains)
{
    maxStress = input.maxStress;
    minStress = input.minStress;
    // Without strains the input holds none that were sampled, so the stored ones are left
    // unchanged.
    if (strains) {
        maxStrain = input.maxStrain;
        minStrain = input.minStrain;
    }
}

void FrettingNucleationLife::SetCriticalProperty()
{
    int nodeId = criticalId;
    if (!criticalIsNode) {
        const List<FacetNode>& facets = criticalOnFirst ? firstFacets : secondFacets;
        // Guards the list access; criticalProperty then keeps its value.
        if (criticalId < 0 || criticalId >= facets.Count())
            return;
        const FacetNode& facet = facets[criticalId];
        if (facet.isNode) {
            nodeId = facet.nodeId;
        } else {
            if (facet.nodeIds.Count() == 0)
                return;
            // A facet is represented by its first node when looking up the region.
            nodeId = facet.nodeIds[0];
        }
    }
    int region = 0;
    if (NodeRegion(nodeId, region))
        criticalProperty = region;
}

void FrettingNucleationLife::VisitNodeLocations(const std::function<void(const NodeVisit&)>& visit) const
{
    const bool strains = UsesStrain();
    for (const auto& entry : contactNodes) {
        const PairRecord* pair = nodePairs.Find(entry.key);
        // A contact node without a pair is skipped here, and the second loop skips pairs that are
        // not contact nodes, so both surfaces cover the same set.
        if (!pair)
            continue;
        // Built afresh for each location so nothing carries over from the previous one. The
        // visitor gets a reference to this local object and must copy whatever it keeps.
        NodeVisit at;
        at.onFirst = true;
        at.nodeId = entry.key;
        at.pairedNode = pair->pairedNode;
        at.point = entry.value;
        at.frame = NodeFrame(entry.key);
        SampleNode(entry.key, at.frame, strains, at.input);
        if (UsesSlip())
            SlipAndShear(entry.key, at.input.slip, at.input.shear);
        visit(at);
    }
    // The second surface comes after the first is complete; EvaluateSeqNodes depends on that order
    // for its areas.
    for (const auto& entry : nodePairs) {
        if (!contactNodes.Contains(entry.key))
            continue;
        NodeVisit at;
        at.onFirst = false;
        at.nodeId = entry.key;
        at.pairedNode = entry.value.pairedNode;
        at.point = entry.value.contactPoint;
        // The frame, slip and shear are those of the first surface's node, so both sides of a pair
        // are judged in the same axes.
        at.frame = NodeFrame(entry.key);
        SamplePair(entry.value, at.frame, strains, at.input);
        if (UsesSlip())
            SlipAndShear(entry.key, at.input.slip, at.input.shear);
        visit(at);
    }
}

void FrettingNucleationLife::FinishEvaluation(bool recorded, double running)
{
    // Only an angle stored by this evaluation is still in radians.
    if (recorded && ReportsAngle())
        angle *= kDegreesPerRadian;
    if (running > 0.0) {
        cycles = CyclesOfParameter(curve, running);
        SetCriticalProperty();
        maxParam = running;
    }
}

void FrettingNucleationLife::StartEvaluation()
{
    firstCycles.Clear();
    secondCycles.Clear();
    firstParams.Clear();
    secondParams.Clear();
    // Bases that are already there are reused by later evaluations.
    if (!basesReady)
        ComputeLocalBases();
}

bool FrettingNucleationLife::EvaluatePlanes()
{
    StartEvaluation();
    if (averaging == ElementCentroid)
        return EvaluateFacets();

    // Bound to the criterion's own field, so each assignment below updates the maximum that the
    // criterion exposes.
    double& running = RunningMax();
    running = 0.0;
    bool recorded = false;
    const bool strains = UsesStrain();
    VisitNodeLocations([&](const NodeVisit& at) {
        // The second surface's entry is keyed by the paired node but placed at the contact point,
        // unlike in EvaluateSeqNodes, which uses the paired node's own position.
        const FacetNode location = NodeLocation(at.onFirst ? at.nodeId : at.pairedNode, at.point);
        // Must be tested before Parameter is called: the damage functions turn NaN into 0, which
        // would then read as 1e9 cycles.
        if (!Sampled(at.input, strains)) {
            WarnNotSampled(at.onFirst ? "contact node" : "the contact point of node", at.nodeId, at.point);
            (at.onFirst ? firstCycles : secondCycles).Set(location, std::nan(""));
            (at.onFirst ? firstParams : secondParams).Set(location, std::nan(""));
            return;
        }
        double planeAngle = 0.0;
        const double P = Parameter(at.input, planeAngle);
        // Strictly larger, so among equal values the first visited wins, and the first surface
        // goes before the second.
        if (P > running) {
            running = P;
            // Only second-surface locations can be reported under the paired node, and only if the
            // criterion asks for it; otherwise the contact node's number is kept.
            const int id = !at.onFirst && CriticalIdIsPaired() ? at.pairedNode : at.nodeId;
            RecordCritical(id, true, at.onFirst, at.point, at.frame, ReportsAngle() ? planeAngle : 0.0);
            KeepTensors(at.input, strains);
            recorded = true;
        }
        (at.onFirst ? firstCycles : secondCycles).Set(location, CyclesOfParameter(curve, P));
        (at.onFirst ? firstParams : secondParams).Set(location, P);
    });
    FinishEvaluation(recorded, running);
    return true;
}

bool FrettingNucleationLife::EvaluateFacets()
{
    double& running = RunningMax();
    running = 0.0;
    bool recorded = false;
    const bool strains = UsesStrain();
    const auto visit = [&](const List<FacetNode>& facets, bool onFirst, Dict<FacetNode, double>& cyclesTable,
                           Dict<FacetNode, double>& paramsTable) {
        for (int i = 0; i < facets.Count(); ++i) {
            const FacetNode& facet = facets[i];
            // A facet that fails is left out of the tables altogether, whereas EvaluateSeqFacets
            // lists it with the value 0.
            if (onFirst ? !AllNodesAreKeys(facet, contactNodes) : !facet.AllNodesIn(pairedNodes))
                continue;
            Basis frame;
            LocationInput input;
            LocalFacetStress(facet, frame, SlipRotation(), input.maxStress, input.minStress);
            if (strains)
                LocalFacetStrain(facet, frame, SlipRotation(), input.maxStrain, input.minStrain);
            // Facets use the residual stress at the centroid itself, whatever averaging radius was
            // read.
            AddResidualAt(facet.centroid, false, input);
            if (UsesSlip())
                FacetSlipAndShear(facet, input.slip, input.shear);
            if (!Sampled(input, strains)) {
                // The message names the facet by its facetId, while RecordCritical below takes the
                // list index i that SetCriticalProperty needs.
                WarnNotSampled("element", facet.facetId, facet.centroid);
                cyclesTable.Set(facet, std::nan(""));
                paramsTable.Set(facet, std::nan(""));
                continue;
            }
            double planeAngle = 0.0;
            const double P = Parameter(input, planeAngle);
            if (P > running) {
                running = P;
                RecordCritical(i, false, onFirst, facet.centroid, frame, ReportsAngle() ? planeAngle : 0.0);
                KeepTensors(input, strains);
                recorded = true;
            }
            cyclesTable.Set(facet, CyclesOfParameter(curve, P));
            paramsTable.Set(facet, P);
        }
    };
    // Both calls share running and recorded, so the maximum and the critical location cover the
    // two surfaces together.
    visit(firstFacets, true, firstCycles, firstParams);
    visit(secondFacets, false, secondCycles, secondParams);
    FinishEvaluation(recorded, running);
    return true;
}

} // namespace ZTools
