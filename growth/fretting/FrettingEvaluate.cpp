#include "growth/fretting/FrettingNucleationLife.h"

#include <cmath>

namespace ZTools {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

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

bool AllNodesAreKeys(const FacetNode& facet, const Dict<int, Trivex>& nodes)
{
    for (int id : facet.nodeIds)
        if (!nodes.Contains(id))
            return false;
    return true;
}

} // namespace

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
    return 0.0;
}

double& FrettingNucleationLife::RunningMax()
{
    return unusedMax;
}

Basis FrettingNucleationLife::NodeFrame(int nodeId) const
{
    const Basis* own = localBases.Find(nodeId);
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
    AddResidualAt(contactNodes.Get(nodeId), averaging == UserDefined, input);
}

void FrettingNucleationLife::SamplePair(const PairRecord& pair, const Basis& frame, bool strains,
                                        LocationInput& input) const
{
    LocalPointStress(pair, frame, input.maxStress, input.minStress);
    if (strains)
        LocalPointStrain(pair, frame, input.maxStrain, input.minStrain);
    AddResidualAt(pair.contactPoint, averaging == UserDefined, input);
}

void FrettingNucleationLife::AddResidualAt(const Trivex& point, bool averaged, LocationInput& input) const
{
    if (!addResidual)
        return;
    const double r = averaged ? ResidualAveraged(point, scale) : ResidualAt(point);
    AddResidual(input.maxStress, r);
    AddResidual(input.minStress, r);
}

void FrettingNucleationLife::KeepTensors(const LocationInput& input, bool strains)
{
    maxStress = input.maxStress;
    minStress = input.minStress;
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
        if (criticalId < 0 || criticalId >= facets.Count())
            return;
        const FacetNode& facet = facets[criticalId];
        if (facet.isNode) {
            nodeId = facet.nodeId;
        } else {
            if (facet.nodeIds.Count() == 0)
                return;
            nodeId = facet.nodeIds[0];
        }
    }
    int region = 0;
    if (NodeRegion(nodeId, region))
        criticalProperty = region;
}

bool FrettingNucleationLife::EvaluatePlanes()
{
    firstCycles.Clear();
    secondCycles.Clear();
    firstParams.Clear();
    secondParams.Clear();
    if (!basesReady)
        ComputeLocalBases();
    if (averaging == ElementCentroid)
        return EvaluateFacets();

    double& running = RunningMax();
    running = 0.0;
    bool recorded = false;
    const bool strains = UsesStrain();
    const auto visit = [&](int criticalIdOf, bool onFirst, const Trivex& point, const Basis& frame,
                           const LocationInput& input, int tableId, Dict<FacetNode, double>& cyclesTable,
                           Dict<FacetNode, double>& paramsTable) {
        double planeAngle = 0.0;
        const double P = Parameter(input, planeAngle);
        if (P > running) {
            running = P;
            RecordCritical(criticalIdOf, true, onFirst, point, frame, ReportsAngle() ? planeAngle : 0.0);
            KeepTensors(input, strains);
            recorded = true;
        }
        const FacetNode location = NodeLocation(tableId, point);
        cyclesTable.Set(location, CyclesOfParameter(curve, P));
        paramsTable.Set(location, P);
    };

    for (const auto& entry : contactNodes) {
        const int nodeId = entry.key;
        if (!nodePairs.Contains(nodeId))
            continue;
        const Basis frame = NodeFrame(nodeId);
        LocationInput input;
        SampleNode(nodeId, frame, strains, input);
        if (UsesSlip())
            SlipAndShear(nodeId, input.slip, input.shear);
        visit(nodeId, true, entry.value, frame, input, nodeId, firstCycles, firstParams);
    }
    for (const auto& entry : nodePairs) {
        const int nodeId = entry.key;
        if (!contactNodes.Contains(nodeId))
            continue;
        const PairRecord& pair = entry.value;
        const Basis frame = NodeFrame(nodeId);
        LocationInput input;
        SamplePair(pair, frame, strains, input);
        if (UsesSlip())
            SlipAndShear(nodeId, input.slip, input.shear);
        visit(CriticalIdIsPaired() ? pair.pairedNode : nodeId, false, pair.contactPoint, frame, input,
              pair.pairedNode, secondCycles, secondParams);
    }
    if (recorded && ReportsAngle())
        angle *= kDegreesPerRadian;
    if (running > 0.0) {
        cycles = CyclesOfParameter(curve, running);
        SetCriticalProperty();
        maxParam = running;
    }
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
            if (onFirst ? !AllNodesAreKeys(facet, contactNodes) : !facet.AllNodesIn(pairedNodes))
                continue;
            Basis frame;
            LocationInput input;
            LocalFacetStress(facet, frame, SlipRotation(), input.maxStress, input.minStress);
            if (strains)
                LocalFacetStrain(facet, frame, SlipRotation(), input.maxStrain, input.minStrain);
            AddResidualAt(facet.centroid, false, input);
            if (UsesSlip())
                FacetSlipAndShear(facet, input.slip, input.shear);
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
    visit(firstFacets, true, firstCycles, firstParams);
    visit(secondFacets, false, secondCycles, secondParams);
    if (recorded && ReportsAngle())
        angle *= kDegreesPerRadian;
    if (running > 0.0) {
        cycles = CyclesOfParameter(curve, running);
        maxParam = running;
        SetCriticalProperty();
    }
    return true;
}

} // namespace ZTools
