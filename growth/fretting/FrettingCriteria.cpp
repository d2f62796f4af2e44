/*
 * Holds what differs between the fretting criteria: the coefficients each reads, and how each
 * turns a location's tensors into a parameter. Four of them only supply Parameter and leave the
 * walk over locations to EvaluatePlanes in the base class. The Seq criterion runs its own two
 * stages, because its correction needs the largest value and the areas of a whole surface: it
 * first collects raw values, then corrects each surface and fills the tables. Both routes begin
 * with StartEvaluation and leave their results in the inherited cycles, parameter and
 * critical-location fields.
 */
#include "growth/fretting/FrettingCriteria.h"

#include <cmath>

namespace ZTools {

// ---------------------------------------------------------------------------
// Construction

void FretSwtMaterial::Read(const Dict<String, double>& params)
{
    elasticModulus = params.Get("E");
    sf = params.Get("sf");
    ef = params.Get("ef");
    bp = params.Get("B");
    cp = params.Get("C");
}

FrettingNucleationGCrit::FrettingNucleationGCrit(const Dict<String, double>& params, int averagingOption)
    : FrettingNucleationLife(averagingOption)
{
    ReadCurve(params);
    shearModulus = Param(params, "G");
    m = Param(params, "m");
    // AddResidualAt hands this to ResidualAveraged when the averaging option is UserDefined and
    // residual stress is added.
    scale = Param(params, "scale");
}

FrettingNucleationMSwt::FrettingNucleationMSwt(const Dict<String, double>& params, int averagingOption)
    : FrettingNucleationLife(averagingOption)
{
    ReadCurve(params);
    material.Read(params);
    // Divides the product of shear and slip, so a threshold of 0 makes the parameter 0 at each
    // location.
    slipFactor.threshold = Param(params, "td_th");
    slipFactor.scale = Param(params, "td_C");
    slipFactor.m = Param(params, "td_m");
    slipFactor.n = Param(params, "td_n");
    scale = Param(params, "scale");
}

FrettingNucleationRuiz::FrettingNucleationRuiz(const Dict<String, double>& params, int averagingOption)
    : FrettingNucleationLife(averagingOption)
{
    ReadCurve(params);
    scale = Param(params, "scale");
    // In degrees. The base class gets it through SlipRotation, both for node frames and for facet
    // sampling.
    rotate = Param(params, "rotate");
}

FrettingNucleationSWT::FrettingNucleationSWT(const Dict<String, double>& params, int averagingOption)
    : FrettingNucleationLife(averagingOption)
{
    ReadCurve(params);
    material.Read(params);
    scale = Param(params, "scale");
}

FrettingNucleationSeq::FrettingNucleationSeq(const Dict<String, double>& params, int averagingOption)
    : FrettingNucleationLife(averagingOption)
{
    ReadCurve(params);
    w = Param(params, "w");
    // Used as an exponent and as 1 / alpha, so it must not be 0. fs1 is a divisor and must be
    // negative for the correction factor to be a real number with any alpha.
    alpha = Param(params, "alpha");
    fs1 = Param(params, "fs1");
    scale = Param(params, "scale");
}

std::unique_ptr<FrettingNucleationLife> CreateFrettingCriterion(int code, const Dict<String, double>& params,
                                                                int averaging)
{
    // The caller owns the result. An unknown code does not read params, so missing keys go
    // unnoticed in that case.
    switch (code) {
    case 0: return std::make_unique<FrettingNucleationSeq>(params, averaging);
    case 1: return std::make_unique<FrettingNucleationGCrit>(params, averaging);
    case 2: return std::make_unique<FrettingNucleationSWT>(params, averaging);
    case 3: return std::make_unique<FrettingNucleationRuiz>(params, averaging);
    case 4: return std::make_unique<FrettingNucleationMSwt>(params, averaging);
    default: return std::make_unique<FrettingNucleationLife>(averaging);
    }
}

// ---------------------------------------------------------------------------
// Parameters of the plane criteria

double FrettingNucleationGCrit::Parameter(const LocationInput& input, double& planeAngle) const
{
    // The angle comes back in radians here and in the other plane criteria; FinishEvaluation
    // converts it once, after all locations are done.
    return GcritParameter(input.maxStress, input.minStress, shearModulus, m, planeAngle);
}

double FrettingNucleationMSwt::Parameter(const LocationInput& input, double& planeAngle) const
{
    // Strains, slip and shear are filled in only because UsesStrain and UsesSlip return true for
    // this class; the overrides and this call must be changed together.
    return ModifiedSwtParameter(input.maxStress, input.minStress, input.maxStrain, input.minStrain, input.shear,
                                input.slip, slipFactor, planeAngle);
}

double FrettingNucleationRuiz::Parameter(const LocationInput& input, double& planeAngle) const
{
    // The value belongs to no plane, so the angle is just given a defined value; ReportsAngle is
    // false for this class.
    planeAngle = 0.0;
    return RuizParameter(input.maxStress, input.shear, input.slip);
}

double FrettingNucleationSWT::Parameter(const LocationInput& input, double& planeAngle) const
{
    return SwtParameter(input.maxStress, input.minStress, input.maxStrain, input.minStrain, planeAngle);
}

bool FrettingNucleationGCrit::Evaluate()
{
    // The base loop calls back into Parameter for each sampled location and writes the largest
    // value through RunningMax into this class's own field.
    return EvaluatePlanes();
}

bool FrettingNucleationMSwt::Evaluate()
{
    return EvaluatePlanes();
}

bool FrettingNucleationRuiz::Evaluate()
{
    return EvaluatePlanes();
}

bool FrettingNucleationSWT::Evaluate()
{
    return EvaluatePlanes();
}

// ---------------------------------------------------------------------------
// Equivalent stress with area correction

bool FrettingNucleationSeq::Evaluate()
{
    // Must come first: it empties the result tables and makes sure the local bases exist before
    // any location is visited.
    StartEvaluation();
    seqMax = 0.0;
    areaCorrectedSeqMax = 0.0;
    // Raw values are gathered completely before any table entry is written, since one location's
    // corrected value depends on all the others of its surface.
    List<SeqValue> first;
    List<SeqValue> second;
    if (averaging == ElementCentroid)
        EvaluateSeqFacets(first, second);
    else
        EvaluateSeqNodes(first, second);
    // Each surface gets its own correction factor, while areaCorrectedSeqMax runs on over both
    // calls.
    CorrectSurface(first, firstCycles, firstParams);
    CorrectSurface(second, secondCycles, secondParams);
    angle = 0.0;
    if (areaCorrectedSeqMax > 0.0) {
        cycles = CyclesOfParameter(curve, areaCorrectedSeqMax);
        // The critical location is the one with the largest value before correction, as stored by
        // RecordSeq; the cycles and maxParam use the largest corrected value.
        SetCriticalProperty();
        maxParam = areaCorrectedSeqMax;
    }
    return true;
}

void FrettingNucleationSeq::RecordSeq(double s, int id, bool isNode, bool onFirst, const Trivex& point,
                                      const Basis& frame, const LocationInput& input)
{
    // NaN fails this test as well, and a tie keeps the location found first.
    if (!(s > seqMax))
        return;
    seqMax = s;
    RecordCritical(id, isNode, onFirst, point, frame, 0.0);
    // No strains are sampled for this criterion, so the stored strain tensors are left alone.
    KeepTensors(input, false);
}

void FrettingNucleationSeq::EvaluateSeqNodes(List<SeqValue>& first, List<SeqValue>& second)
{
    // Per contact node: its area, used by both surfaces.
    Dict<int, double> areas;
    // VisitNodeLocations finishes the first surface before starting the second, so areas is filled
    // by the time the second surface looks nodes up.
    VisitNodeLocations([&](const NodeVisit& at) {
        const double s = SeqParameter(at.input.maxStress, at.input.minStress, w);
        RecordSeq(s, at.nodeId, true, at.onFirst, at.point, at.frame, at.input);
        FacetNode location;
        location.isNode = true;
        if (at.onFirst) {
            const double area = NodeFaceArea(at.nodeId);
            areas.Set(at.nodeId, area);
            location.nodeId = at.nodeId;
            location.point = location.centroid = at.point;
            first.Append(SeqValue{location, s, area});
            return;
        }
        // The second surface's location is the paired node at its own place.
        location.nodeId = at.pairedNode;
        // Without a model, or when the paired node is not in it, the contact point stands in for
        // the node's position.
        const FemModel::Node* node = model ? model->nodes.Find(at.pairedNode) : nullptr;
        location.point = location.centroid = node ? node->position : at.point;
        const double* area = areas.Find(at.nodeId);
        // Both passes cover the same contact nodes, so the lookup saves computing each area twice.
        second.Append(SeqValue{location, s, area ? *area : NodeFaceArea(at.nodeId)});
    });
}

void FrettingNucleationSeq::EvaluateSeqFacets(List<SeqValue>& first, List<SeqValue>& second)
{
    const auto visit = [&](const List<FacetNode>& facets, bool onFirst, List<SeqValue>& values) {
        for (int i = 0; i < facets.Count(); ++i) {
            const FacetNode& facet = facets[i];
            // A rejected facet stays in the list with the value 0.
            const bool accepted = onFirst ? facet.AnyNodeIn(contactNodes) : facet.AllNodesIn(pairedNodes);
            double s = 0.0;
            if (accepted) {
                Basis frame;
                LocationInput input;
                LocalFacetStress(facet, frame, 0.0, input.maxStress, input.minStress);
                AddResidualAt(facet.centroid, false, input);
                s = SeqParameter(input.maxStress, input.minStress, w);
                // The id is the index in the facet list, not the facet's own number, because
                // SetCriticalProperty indexes firstFacets or secondFacets with it.
                RecordSeq(s, i, false, onFirst, facet.centroid, frame, input);
            }
            values.Append(SeqValue{facet, s, facet.area});
        }
    };
    visit(firstFacets, true, first);
    visit(secondFacets, false, second);
}

void FrettingNucleationSeq::CorrectSurface(const List<SeqValue>& values, Dict<FacetNode, double>& cyclesTable,
                                           Dict<FacetNode, double>& paramsTable)
{
    List<double> raw;
    List<double> areas;
    for (const SeqValue& value : values) {
        raw.Append(value.value);
        areas.Append(value.area);
    }
    // The two lists are built in step, so corrected[i] belongs to values[i].
    const List<double> corrected = SeqAreaCorrection(raw, areas, alpha, fs1);
    for (int i = 0; i < values.Count(); ++i) {
        const double g = corrected[i];
        // Not reset here, so that the maximum covers both surfaces; Evaluate clears it beforehand.
        if (g > areaCorrectedSeqMax)
            areaCorrectedSeqMax = g;
        cyclesTable.Set(values[i].location, CyclesOfParameter(curve, g));
        paramsTable.Set(values[i].location, g);
    }
}

} // namespace ZTools
