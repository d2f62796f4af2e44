/*
 * Computes stress intensities, crack openings or bare layer geometry for a crack front and stores
 * them as front points on the last crack step. The two result drivers follow the same path: they
 * settle the reference temperature and options, list the load-step entries, check the results,
 * write the front header, run an evaluator that fills a list of records, and turn each record into
 * a point. Stress intensities of modal sets are combined into amplitudes just before they are
 * stored. The geometry functions read no results and walk the template's layers instead.
 */
#include "fracture/drivers/SifDrivers.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "fracture/drivers/SifFrame.h"
#include "fracture/integrals/TemplateRoutines.h"
#include "fracture/iterators/TemplateIterators.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/LoadStepMap.h"

#include <cmath>

namespace ZTools {

namespace {

namespace FP = FractureParams;

/// π/2 rounded to twelve decimals, as the modal combination has always used it.
constexpr double kModalQuarterTurn = 1.570796326795;

bool IsNotch(const TemplateParams& templateParams)
{
    return templateParams.TemplateType == TemplateParams::NotchTemplate;
}

/// Whether a point holds values of both sets of a modal pair (a set without
/// results holds the marker and is left as it is).
bool HasModalValues(const FrontPoint& point, int set)
{
    // A negative set stands for a missing partner and gives false.
    return set >= 0 && set < point.Ks.Count() && point.Ks[set].x != NO_DBL_VALUE;
}

// The marker must not enter the squares of CombineModalPair, so it counts as 0, as does a set past
// the end. A negative set is not caught here; CombineModalSets passes only indices that
// HasModalValues has accepted.
double ValueOr0(const List<double>& values, int set)
{
    return set < values.Count() && values[set] != NO_DBL_VALUE ? values[set] : 0.0;
}

/// Combines the modal pairs of the entries into amplitudes on every point; a
/// modal set without a partner is turned to a positive K_I.
void CombineModalSets(const List<FP::LoadStepData>& entries, List<FrontPoint>& points)
{
    for (int i = 0; i < entries.Count(); ++i) {
        // The second half of a pair is handled through the first. Taking it again would combine
        // amplitudes that are already written.
        if (!entries[i].modal || entries[i].modalSecond)
            continue;
        const int partner = entries[i].modalPartner;
        for (FrontPoint& point : points) {
            const bool hasT = (point.presence & FrontPoint::HAS_TS) != 0;
            if (!HasModalValues(point, i))
                continue;
            if (partner < 0) {
                // A mode shape has an arbitrary sign, so the whole triple is flipped when K_I is
                // negative: (-3, 1, 2) becomes (3, -1, -2), which keeps the signs of the modes
                // relative to each other.
                if (point.Ks[i].x >= 0.0)
                    continue;
                point.Ks[i] = point.Ks[i] * -1.0;
                if (hasT && i < point.Js.Count() && i < point.Ts.Count()) {
                    point.Js[i] = -point.Js[i];
                    point.Ts[i] = -point.Ts[i];
                }
                continue;
            }
            // When the partner has no values on this point, both sets stay as they are.
            if (!HasModalValues(point, partner))
                continue;
            Trivex K;
            double J = 0.0, T = 0.0;
            CombineModalPair(point.Ks[i], ValueOr0(point.Js, i), hasT ? ValueOr0(point.Ts, i) : 0.0, point.Ks[partner],
                             ValueOr0(point.Js, partner), hasT ? ValueOr0(point.Ts, partner) : 0.0, hasT, K, J, T);
            // Overwrites both sets, so it has to follow the call that reads them. The partner
            // takes the opposite triple, so the pair holds the two ends of the K_I swing.
            point.Ks[i] = K;
            point.Ks[partner] = K * -1.0;
            // On a point without T values, J keeps what was evaluated for each set.
            if (hasT && partner < point.Js.Count() && partner < point.Ts.Count()) {
                point.Js[i] = J;
                point.Ts[i] = T;
                point.Js[partner] = -J;
                point.Ts[partner] = -T;
            }
        }
    }
}

/// The points of a method that gives K (and J, T or G) per record.
List<FrontPoint> CrackPoints(const List<FP::CrackParams>& records, const Dict<int, double>& positions)
{
    List<FrontPoint> points;
    for (const FP::CrackParams& record : records) {
        AppendFrontPoint(points, record, positions);
        FrontPoint& point = points[-1];
        // A flag is raised only together with a non-empty list, so a reader can tell a quantity
        // the method does not give from one that is there.
        if (record.ks.Count() > 0) {
            point.Ks = record.ks;
            point.presence |= FrontPoint::HAS_KS;
        }
        if (record.js.Count() > 0) {
            point.Js = record.js;
            point.presence |= FrontPoint::HAS_JS;
        }
        if (record.ts.Count() > 0) {
            point.Ts = record.ts;
            point.presence |= FrontPoint::HAS_TS;
        }
        if (record.gs.Count() > 0) {
            point.Gs = record.gs;
            point.presence |= FrontPoint::HAS_GS;
        }
    }
    return points;
}

/// Logs that a method cannot integrate the template; the driver then reports 0.
int RefuseTemplate()
{
    Logger::Instance().Warning(
        "%s", TextCatalog::Instance().TranslateC("Cannot compute M-Integral and VCCT SIF's with tet-element template"));
    return SifNotApplicable;
}

} // namespace

void CombineModalPair(const Trivex& Ka, double Ja, double Ta, const Trivex& Kb, double Jb, double Tb, bool hasT,
                      Trivex& K, double& J, double& T)
{
    // The phase at which K_I peaks, applied to the other modes so that all three belong to the
    // same instant. Ka = (3, 1, 0) and Kb = (4, 0, 0) give phi = 0.6435, K_I = 5 and K_II =
    // sin(0.6435) = 0.6, less than its own peak of 1.
    const double phi = kModalQuarterTurn - std::atan2(Kb.x, Ka.x);
    K.x = std::sqrt(Ka.x * Ka.x + Kb.x * Kb.x);
    // The sign of the sine is kept, so K.y and K.z can be negative while K.x cannot.
    K.y = std::sin(std::atan2(Kb.y, Ka.y) + phi) * std::sqrt(Ka.y * Ka.y + Kb.y * Kb.y);
    K.z = std::sin(std::atan2(Kb.z, Ka.z) + phi) * std::sqrt(Ka.z * Ka.z + Kb.z * Kb.z);
    // J and T are combined without a phase: 3 and 4 give 5, and neither result is negative.
    J = std::sqrt(Ja * Ja + Jb * Jb);
    T = hasT ? std::sqrt(Ta * Ta + Tb * Tb) : 0.0;
}

int ComputeFrontSifs(bool symmetric, FemModel& model, const FemResults& results, const TemplateParams& templateParams,
                     const TemplateNodesFront& front, SifCompParams& params, CrackGrowthData& growth, int frontIndex,
                     const Dict<int, ColTensor>& initialFields)
{
    // Comes first because it may change params, from which the options, the entries and the
    // reference value are taken below.
    CompleteReferenceTemperature(model, params);
    const int options = SifOptionWord(model, templateParams, params, symmetric);
    LoadStepMap& map = growth.EnsureLoadStepMap(-1);
    const List<FP::LoadStepData> entries = LoadStepEntries(model, results, params, map, false);
    const int check = CheckFrontResults(model, results, front, params, -1, map);
    // A failed check returns before the front header or a point is written, though the last step
    // has its load-step map by then.
    if (check != SifStored)
        return check;
    const Dict<int, double> positions = NormalisedFrontPositions(model, front);
    WriteFrontHeader(growth, model, front, frontIndex);
    const double reference = params.refTemperature;

    List<FrontPoint> points;
    // Ring values take precedence over the method chosen. Their points are given no Ks, so the
    // modal combination passes over them.
    if (params.jRings) {
        List<FP::JOnlyParams> records;
        EvaluateJRings(records, model, results, templateParams, front, entries, initialFields, reference, options);
        for (const FP::JOnlyParams& record : records) {
            AppendFrontPoint(points, record, positions);
            points[-1].EPJs = record.ringJs;
            points[-1].presence |= FrontPoint::HAS_EPJS;
        }
    } else if (params.method == SifCompParams::M_INTEGRAL) {
        // The header is already written at this stage, so a refusal leaves it in place and stores
        // no points.
        if (!MIntegralFitsTemplate(templateParams))
            return RefuseTemplate();
        List<FP::CrackParams> records;
        EvaluateMIntegral(records, model, results, templateParams, front, entries, initialFields, reference, options);
        points = CrackPoints(records, positions);
    } else if (params.method == SifCompParams::DISP_CORR) {
        // Notch templates are turned down without a message here and under VCCT, unlike the
        // refusal through RefuseTemplate, which logs a warning.
        if (IsNotch(templateParams))
            return SifNotApplicable;
        List<FP::CrackParams> records;
        EvaluateDisplacementCorrelation(records, model, results, templateParams, front, entries, reference, options);
        points = CrackPoints(records, positions);
    } else if (params.method == SifCompParams::VCCT) {
        if (IsNotch(templateParams))
            return SifNotApplicable;
        if (!CrackClosureFitsTemplate(templateParams))
            return RefuseTemplate();
        List<FP::CrackParams> records;
        EvaluateCrackClosure(records, model, results, templateParams, front, entries, reference, options);
        points = CrackPoints(records, positions);
    }
    // Index i means the same set in the entries and in the points' lists, so these must be the
    // entries the evaluator received. A method that matches no branch arrives here with an empty
    // point list.
    CombineModalSets(entries, points);
    StoreFrontPoints(growth, frontIndex, points, true);
    return SifStored;
}

int ComputeFrontCods(bool symmetric, FemModel& model, const FemResults& results, const TemplateParams& templateParams,
                     const TemplateNodesFront& front, SifCompParams& params, CrackGrowthData& growth, int frontIndex)
{
    // Tested first, so that a notch leaves params and growth unchanged.
    if (IsNotch(templateParams))
        return SifNotApplicable;
    CompleteReferenceTemperature(model, params);
    // The same option word as for the stress intensities, reduced to the bits of CodMask.
    const int options = SifOptionWord(model, templateParams, params, symmetric) & SifOptions::CodMask;
    LoadStepMap& map = growth.EnsureLoadStepMap(-1);
    const List<FP::LoadStepData> entries = LoadStepEntries(model, results, params, map, true);
    const int check = CheckFrontResults(model, results, front, params, -1, map);
    if (check != SifStored)
        return check;
    const Dict<int, double> positions = NormalisedFrontPositions(model, front);
    WriteFrontHeader(growth, model, front, frontIndex);
    List<FP::CODParams> records;
    EvaluateCrackOpening(records, model, results, templateParams, front, entries, params.refTemperature, options);
    List<FrontPoint> points;
    // No modal combination follows, so the openings of every set are stored as evaluated.
    for (const FP::CODParams& record : records) {
        AppendFrontPoint(points, record, positions);
        points[-1].CODs = record.cods;
        points[-1].EditExtras().DcPoint = record.dcPoint;
        points[-1].presence |= FrontPoint::HAS_CODS | FrontPoint::HAS_DC_POINT;
    }
    StoreFrontPoints(growth, frontIndex, points, true);
    return SifStored;
}

// The three lists come back with equal length, one entry per layer, or all empty when no iterator
// is made for the template.
void FrontLayerGeometry(bool symmetric, const FemModel& model, const TemplateParams& templateParams,
                        const TemplateNodesFront& front, List<double>& normalised, List<Trivex>& positions,
                        List<FrontAxes>& axes)
{
    // Reset because the entries are appended; a caller may pass lists that are already in use.
    normalised = List<double>();
    positions = List<Trivex>();
    axes = List<FrontAxes>();
    int options = symmetric ? SifOptions::Symmetric : 0;
    if (templateParams.TetElems)
        options |= SifOptions::TetTemplate;
    std::unique_ptr<LayerIterator> layers = MakeGeometryLayerIterator(templateParams, front, model, options);
    if (!layers)
        return;
    // Running length at the end of each layer. The leading 0 makes layer k, counted from 1, lie
    // between lengths[k - 1] and lengths[k].
    List<double> lengths;
    lengths.Append(0.0);
    for (layers->First(); layers->More(); layers->Next()) {
        int id = -1;
        positions.AppendDefault();
        axes.AppendDefault();
        // Fills the slots just appended. The corner and mid nodes fetched next serve only to
        // measure the layer.
        layers->FrontNode(id, positions[-1], axes[-1].rows);
        int cornerId = -1, midId = -1;
        Trivex corner, mid;
        layers->CornerFrontNodes(cornerId, corner, midId, mid);
        lengths.Append(lengths[-1] + corner.Distance(mid));
    }
    const double total = lengths[-1];
    // Takes the middle of each layer over the total: layers of length 1 and 3 give lengths 0, 1, 4
    // and positions 0.125 and 0.625. A total of 0 gives 0 for every layer instead of a division by
    // 0.
    for (int k = 1; k < lengths.Count(); ++k)
        normalised.Append(total > 0.0 ? (lengths[k - 1] + lengths[k]) * 0.5 / total : 0.0);
}

void RecordFrontGeometry(bool symmetric, const FemModel& model, const TemplateParams& templateParams,
                         const TemplateNodesFront& front, CrackGrowthData& growth, int frontIndex)
{
    List<double> normalised;
    List<Trivex> positions;
    List<FrontAxes> axes;
    FrontLayerGeometry(symmetric, model, templateParams, front, normalised, positions, axes);
    // Clearing first keeps a second call from adding to the points of an earlier one. When there
    // are no layers, nothing is added afterwards.
    growth.ClearFrontPoints(-1, frontIndex);
    List<FrontPoint>& points = growth.steps[-1].fronts[frontIndex].points;
    for (int k = 0; k < normalised.Count(); ++k) {
        points.AppendDefault();
        FrontPoint& point = points[-1];
        point.NPos = normalised[k];
        point.Coord = positions[k];
        for (int i = 0; i < 3; ++i)
            point.Axes[i] = axes[k].rows[i];
        // Only geometry flags are set, so a reader sees that the point holds no K, J or T values.
        point.presence = FrontPoint::HAS_NPOS | FrontPoint::HAS_COORD | FrontPoint::HAS_AXES;
    }
    WriteFrontHeader(growth, model, front, frontIndex);
}

} // namespace ZTools
