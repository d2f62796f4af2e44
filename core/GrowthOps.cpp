// Automatic growth, the front-fit check of every growth step and the crack
// growth operations of one step.
#include "core/Z3DCore.h"

#include "core/CoreTiming.h"
#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "flaws/FlawGeometry.h"
#include "geometry/SearchTreeSpline.h"
#include "growth/step/CrackPropagationData.h"
#include "growth/step/FlawFront.h"
#include "mesher/frontend/MeshParams.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/AnalysisOptions.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/GrowthPlan.h"
#include "records/GrowthVariables.h"
#include "records/SifCompParams.h"
#include "solvers/wrappers/CodeWrapper.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <vector>

namespace ZCore {

namespace {

using ZTools::FitFrontParams;
using ZTools::FlawFront;
using ZTools::List;
using ZTools::Trivex;

// The translated text is passed as an argument to "%s" and not as the format itself, so a percent
// sign in a message or its translation is printed as it stands.
void GrowWarn(const char* text)
{
    ZTools::Logger::Instance().Warning("%s", ZTools::TextCatalog::Instance().TranslateC(text));
}

void GrowInfo(const char* text)
{
    ZTools::Logger::Instance().Info("%s", ZTools::TextCatalog::Instance().TranslateC(text));
}

/// Templates off or a first radius of 0 or less: 188 after the warning.
void CheckGrowthTemplate(const ZTools::TemplateParams& params)
{
    // Both refusals use the same code, 188, so the warning is what tells them apart. The growth
    // operations call this before they write their record and before they replace any of the
    // core's parameters.
    if (!params.UseTemplates) {
        GrowWarn("Cracks without templates no longer supported.");
        throw ExceptionBase(188, ZTools::String());
    }
    // The count is tested first, so Radii[0] is not read from an empty list. Later radii are not
    // checked here.
    if (params.Radii.Count() == 0 || params.Radii[0] <= 0.0) {
        GrowWarn("Crack template radius must be > 0");
        throw ExceptionBase(188, ZTools::String());
    }
}

/// The fitter's size measure, which decides which extensions count as
/// small: a hundredth of the flaw's patch size. Left to the fitter, it
/// follows the front's point spacing, and on a front of long segments every
/// extension of a step shorter than about a segment counts as small, so the
/// whole front is taken as stalled and nothing grows.
double FitSizeTolerance(const ZTools::FlawGeometry& flaw)
{
    // The root turns an area into a length: a mean patch area of 4 gives a patch size of 2 and a
    // tolerance of 0.02. CheckFit and GrowCrackFromFile set it before fitting, and
    // ClassifyFrontFits also uses it to leave out movements too short to have a direction.
    return std::sqrt(flaw.MeanPatchArea()) / 100.0;
}

/// A closed front's fitted lists end where they start, so that the growth
/// takes the front as a loop: the Hermite fit, the default of closed fronts,
/// gives one point per front node without repeating the first at the end.
void CloseFittedLoops(const List<bool>& closed, List<List<Trivex>>& newPoints, List<List<Trivex>>& basePoints,
                      List<List<double>>& extensions)
{
    for (int j = 0; j < closed.Count() && j < newPoints.Count(); ++j) {
        List<Trivex>& points = newPoints[j];
        // Open fronts, lists of fewer than three points and lists that already repeat their first
        // point stay as they are, so a second call would not add another point.
        if (!closed[j] || points.Count() < 3 || points[0] == points[-1])
            continue;
        // The three lists run in parallel, one entry per point. Unless all of them have the same
        // length none is extended, since closing only some would pair points with the wrong
        // extensions.
        if (j >= basePoints.Count() || j >= extensions.Count() || basePoints[j].Count() != points.Count() ||
            extensions[j].Count() != points.Count())
            continue;
        // A temporary copy is appended, not a reference to the list's own first element, which
        // could be left dangling when the list grows.
        points.Append(Trivex(points[0]));
        basePoints[j].Append(Trivex(basePoints[j][0]));
        extensions[j].Append(double(extensions[j][0]));
    }
}

FitFrontParams::FitData DefaultFitRecord()
{
    return FitFrontParams::FitData();
}

} // namespace

// Runs the whole automatic growth as one recorded operation. The order is the point of it: record
// the call, refuse what cannot run, and only then replace the core's parameters and let
// RunGrowthSteps do the stepping. A refusal throws before the plan, the templates or the fit
// records of the core have changed.
void Z3DCore::AutoGrowth(int modelType, int curStep, const ZTools::String& fileName,
                         const ZTools::SifCompParams& sifParams, const ZTools::GrowthPlan& plan,
                         const ZTools::TemplateParams& templates,
                         const List<FitFrontParams::FitData>& fitData, ZTools::AnalysisOptions& options,
                         Z3DCoreStatusHandler* statusHandler, Z3DCoreGrowthStatus* growthStatusHandler,
                         bool checkFit)
{
    const Recorder::Operation recorded(recorder);
    Timed("Total crack growth", 0, [&] {
        ZTools::Logger::Instance().Info("AutoGrowth (%s)", fileName.CStr());
        // The wrapper may be null for a model type without one. The call is still recorded,
        // without analysis options, and refused with 141 further down.
        const std::unique_ptr<CodeWrapper> wrapper = MakeWrapper(modelType);
        if (recording) {
            recorder.Begin("AutoGrowth");
            RecordModelType(modelType);
            recorder.AddInt("cur_step", curStep);
            recorder.AddString("file_name", fileName);
            RecordSifCompParams(sifParams);
            RecordGrowthPlan(plan);
            RecordTemplateParams(templates);
            RecordFitFrontParams(fitData);
            if (wrapper)
                wrapper->RecordAnalysisOptions(options, recorder);
            recorder.Write();
        }
        if (!growthParams) {
            GrowWarn("Set growth parameters before using AutoGrowth");
            throw ExceptionBase(182, ZTools::String());
        }
        RequireQuasiStaticLoads(*growthParams);
        if (!wrapper)
            throw ExceptionBase(141, ZTools::String());
        // A refused run leaves the core's records as they were: its checks
        // come before the plan and the records replace the core's own.
        const std::unique_ptr<ZTools::AnalysisOptions> clone = options.Clone();
        // The run works on the clone because RunGrowthSteps may switch on cface_tract in the
        // options it is given; the caller's options keep their values.
        const ZTools::String globalFile = clone->global_model;
        // With curStep 2 and numSteps 5 this checks the files of steps 2 to 7. A limit of 0 or
        // less counts as 1, and the files of steps beyond the checked ones are looked at by
        // RunGrowthSteps just before each step writes.
        RefuseGrowthRun(fileName, globalFile, wrapper->SolverCode(), clone->command, curStep, plan.numSteps);
        // The plan and the records are copied before the core's own are replaced.
        const ZTools::GrowthParams params = *growthParams;
        const int steps = SetAutoGrowthParams(sifParams, params, plan, templates, fitData);
        // The result is 0 if no flaw is inserted and 0x40 if the step limit ended the run. When a
        // step throws, growthStopReasons keeps its earlier value and the reconstruction below is
        // not reached.
        growthStopReasons = RunGrowthSteps(fileName, globalFile, *wrapper, *clone, curStep, steps, statusHandler,
                                           growthStatusHandler, checkFit);
        RebuildGeomRecon();
    });
}

// Fits smooth new fronts through the computed extensions and stores them in the last step of
// growthData, from where the growth goes on. Returns false only when no front grows; failures of
// the computation or the fit throw. fitData is both input and output: records are added and
// adjusted, so RunGrowthSteps passes a local copy while GrowCrack passes the core's own list.
bool Z3DCore::CheckFit(ZTools::FemModel& model, const ZTools::FemResults& results, ZTools::SifCompParams& sifParams,
                       ZTools::GrowthParams& params, ZTools::GrowthVariables& variables,
                       List<FitFrontParams::FitData>& fitData, int step, bool checkFit)
{
    const double scaleNode = variables.scaleNode;
    const int flawFronts = flawGeometry ? flawGeometry->fronts.Count() : 0;
    // Kept as a function because the count is asked for twice, before and after ComputeGrowthStep,
    // and the second answer has to reflect the data as they are by then.
    auto lastFronts = [this] {
        return growthData && growthData->steps.Count() > 0 ? growthData->steps[-1].fronts.Count() : 0;
    };
    // The lower factor applies only while this check runs; the value saved above is put back once
    // the fitted fronts are stored.
    if (checkFit && scaleNode >= 1.0 && lastFronts() > flawFronts) {
        GrowInfo("Decreasing scale node for crack front that just split");
        variables.scaleNode = 0.95;
    }
    // The growth step is computed only if something is missing. Data that already hold SIFs, and
    // whose points all carry these three flags, are fitted as they are. The null test comes first
    // and guards the calls after it.
    const bool complete = growthData && growthData->HasSifData() &&
                          growthData->AllPointsHaveFlag(ZTools::FrontPoint::HAS_EXT, false) &&
                          growthData->AllPointsHaveFlag(ZTools::FrontPoint::HAS_KANG, false) &&
                          growthData->AllPointsHaveFlag(ZTools::FrontPoint::HAS_AXES, false);
    if (!complete) {
        // Only the results 1 and 2 stop the check; any other value goes on to the fit.
        const int result = ComputeGrowthStep(model, results, sifParams, params, variables, step);
        if (result == 1)
            throw ExceptionBase(183, ZTools::String());
        if (result == 2)
            throw ExceptionBase(181, ZTools::String());
    }

    std::unique_ptr<FlawFront> fitter = MakeFrontFitter();
    std::unique_ptr<ZTools::SearchTreeSpline> surface = GrowthSurfaceTree();
    // The fitter gets a plain pointer while the tree stays owned here, so the tree has to stay in
    // scope for every fitter call below.
    fitter->SetModelSurface(surface.get());
    if (flawGeometry)
        fitter->sizeTol = FitSizeTolerance(*flawGeometry);
    // Only a radius of type 0 is handed over; for another type the fitter keeps the value it was
    // made with. AdjustFits falls back on this radius when the core has no template radii.
    if (templateParams && templateParams->RadiusType == 0 && templateParams->Radii.Count() > 0)
        fitter->templateRadius = templateParams->Radii[0];

    List<bool> closed;
    GetFrontClosedFlags(closed);
    // A single record that declines automatic adjustment switches it off for all fronts, as
    // FitFronts takes one flag for the whole call. An empty list leaves it on.
    bool autoAdjust = true;
    for (const auto& fit : fitData)
        autoAdjust = autoAdjust && fit.autoAdjustFit;
    // The planar case has two effects: the flattening further down, and the tight limit of 0.01
    // radians in the kink check of ClassifyFrontFits.
    const bool planar = params.kinkAngle == 5;

    const int fronts = lastFronts();
    // A split shows as more fronts in the last step than in the flaw geometry, for instance 2
    // against 1. The geometry still describes the crack before this growth.
    const bool split = fronts > flawFronts;
    // Later code indexes the records by front. A caller may give one record for the whole crack:
    // with one record and three fronts, the first is copied twice. With no record at all the
    // default one is used for every front.
    if (fitData.Count() < fronts) {
        if (fitData.Count() == 0)
            fitData.Append(DefaultFitRecord());
        while (fitData.Count() < fronts)
            fitData.Append(fitData[0]);
    }
    // A front without a flag is treated as open, so it is not closed into a loop below.
    while (closed.Count() < fronts)
        closed.Append(false);
    const bool symmetric = flawGeometry && flawGeometry->symmetryFlag;
    // For fronts that have just split, the number of points to drop at each end is taken from the
    // fitter and not from the caller's records. If nothing is to be dropped at either end, the
    // extrapolation is doubled instead, for example from 3.0 to 6.0. This has to precede
    // FitFronts, which reads these records.
    if (checkFit && split && !symmetric) {
        List<ZTools::Pair<int, int>> discards;
        fitter->EndsOutsideCounts(fitter->newPoints, templateParams ? templateParams->Radii : List<double>(),
                                  discards);
        for (int j = 0; j < fitData.Count() && j < discards.Count(); ++j) {
            fitData[j].discardFirst = discards[j].first;
            fitData[j].discardLast = discards[j].second;
            if (discards[j].first == 0 && discards[j].second == 0) {
                fitData[j].extrapFirst *= 2.0;
                fitData[j].extrapLast *= 2.0;
            }
        }
    }

    List<List<Trivex>> newPoints;
    List<List<Trivex>> basePoints;
    List<List<double>> extensions;
    // A true result means that the fit failed, and the output lists are then not used.
    if (fitter->FitFronts(fitData, closed, newPoints, basePoints, extensions, autoAdjust))
        throw ExceptionBase(180, ZTools::String());

    // Split fronts had their records changed before the fit and are left out here. The test of
    // flawGeometry is also a precondition of the call: ClassifyFrontFits uses it without checking
    // again.
    if (checkFit && !split && flawGeometry && flawGeometry->templateParams.UseTemplates && !symmetric)
        AdjustFits(*fitter, fitData, closed, planar, params, newPoints, basePoints, extensions);

    // Checked after AdjustFits, because refitting, scaling and extrapolation can move the points.
    // Flattening changes the new points only, not the base points or the extensions.
    if (planar && !fitter->CheckPlanarKinks()) {
        GrowInfo("Fit points do not satisfy planar check; trying to flatten!");
        fitter->FlattenToFrontPlanes(newPoints);
    }

    // Closing comes last, so the classification and the adjustments see the lists as the fitter
    // made them. A closed front fitted with 40 points is stored with 41.
    CloseFittedLoops(closed, newPoints, basePoints, extensions);
    // Index -1 is the last step, the one being grown. The stored records are the adjusted ones, so
    // growthData shows the fit that was really used.
    for (int j = 0; j < fronts && j < newPoints.Count(); ++j) {
        growthData->SetFitFrt(-1, j, newPoints[j]);
        growthData->SetFitOld(-1, j, basePoints[j]);
        growthData->SetFitExt(-1, j, extensions[j]);
        growthData->SetFitParams(-1, j, fitData.Count() == 1 ? fitData[0] : fitData[j]);
    }
    // Filling up with 1.0 gives each front a multiplier, which the loop below reads and writes by
    // front number.
    while (variables.frontMult.Count() < fronts)
        variables.frontMult.Append(1.0);
    if (checkFit)
        variables.scaleNode = scaleNode;

    int notGrowing = 0;
    for (int j = 0; j < fronts; ++j) {
        const List<double> empty;
        const List<double>& ext = j < extensions.Count() ? extensions[j] : empty;
        bool none = ext.Count() == 0;
        if (!none) {
            // One positive extension is enough to keep a front growing: the values -0.1, 0 and
            // 0.02 do not count as stalled.
            bool allNonPositive = true;
            for (const double e : ext)
                allNonPositive = allNonPositive && e <= 0.0;
            none = allNonPositive && variables.frontMult[j] != 0.0;
        }
        if (none) {
            ++notGrowing;
            // The zero stays in the growth variables after this step. ResetFitForChangedFronts
            // sets the multipliers back to 1.0 when the number of fronts changes.
            variables.frontMult[j] = 0.0;
            ZTools::Logger::Instance().Warning(
                ZTools::TextCatalog::Instance().TranslateC("Negative or null growth for front %d; growth of front will stop."),
                j + 1);
        }
    }
    // Both callers shown answer false with exception 180. Without any front the test does not hold
    // and the check passes.
    if (fronts > 0 && notGrowing == fronts) {
        GrowWarn("Negative or null growth for all fronts; auto growth will stop.");
        return false;
    }
    return true;
}

namespace {

/// Logs the lines of a fit status's message.
void LogFitStatus(int status)
{
    // The position in the table is the status code, so the order must match the codes that
    // ClassifyFrontFits gives and AdjustFits handles. The empty first entry keeps status 0 silent.
    static const std::vector<std::vector<const char*>> kMessages = {
        {},
        {"CheckFit: front ends inside model; increasing extrapolation."},
        {"CheckFit: front/template spans model surface;", "increasing median extension, decreasing template radius,",
         "and modifying surface meshing parameter.", "Might need to reduce extension instead."},
        {"CheckFit: front/template is close to model surface; ", "decreasing median extension and template radius,",
         "and modifying surface meshing parameter."},
        {"CheckFit: front/template end spans model surface; ",
         "modifying template radius; might need to modify extension."},
        {"CheckFit: front/template end is near model surface;", "decreasing template radius and increasing extrapolation."},
        {"CheckFit: front/template partly outside model;", "increasing extension and extrapolation."},
        {"CheckFit: nothing modified."},
    };
    if (status < 0 || status >= static_cast<int>(kMessages.size()))
        return;
    for (const char* line : kMessages[status])
        GrowInfo(line);
}

/// 2 (spanning) or 4 (an end spanning) for a point strictly inside the
/// middle three fifths of the front, else the end form.
int ByPosition(int index, int count, int middle, int end)
{
    // Integer division sets the bounds: with 10 points they are 2 and 8, so indices 3 to 7 get the
    // middle form and 0 to 2 as well as 8 and 9 the end form.
    return index > count / 5 && index < 4 * count / 5 ? middle : end;
}

} // namespace

// Tries out a scaled extension without changing anything. Each new point is moved along the line
// from its base point, and the share of trial points inside the model gives the status: with 20
// points, 1 inside gives 6 (outside), 19 inside give 3 (inside) and 10 give 2 (spanning).
int Z3DCore::ClassifySpanning(const ZTools::FlawFront& fitter, const FitFrontParams::FitData& fit,
                              const List<Trivex>& basePoints, const List<Trivex>& newPoints, double factor) const
{
    int inside = 0;
    int tested = 0;
    // The points that the record discards at the ends are not tested, as they have no part in the
    // fit. The second bound covers a new list that is shorter than the base list.
    for (int i = fit.discardFirst; i < basePoints.Count() - fit.discardLast && i < newPoints.Count(); ++i) {
        const Trivex trial = basePoints[i] + factor * (newPoints[i] - basePoints[i]);
        ++tested;
        if (fitter.PointClass(trial, 1e-8) == 1)
            ++inside;
    }
    // With nothing to test the answer is 2, which makes AdjustFits keep the factor it was trying.
    // It also avoids a division by zero.
    if (tested == 0)
        return 2;
    const double share = static_cast<double>(inside) / tested;
    return share <= 0.1 ? 6 : share >= 0.9 ? 3 : 2;
}

// Gives each fitted front one status, 0 meaning that nothing needs to change. It reads the points,
// bases and kink angles the fitter kept from its last FitFronts call, so it must run after one.
// The surface tests come first, and the kink check fills in only where they found nothing.
List<int> Z3DCore::ClassifyFrontFits(const ZTools::FlawFront& fitter, const List<FitFrontParams::FitData>& fits,
                                     const List<bool>& closed, bool planar, const ZTools::GrowthParams& params) const
{
    // A front whose record holds its fit gets neither status 1 from the end probes nor status 7
    // from the kink check. The surface tests still apply to it.
    const auto held = [&fits](int front) { return front < fits.Count() && fits[front].holdFit; };
    List<int> statuses;
    const int fronts = fitter.fitNewPoints.Count();
    for (int i = 0; i < fronts; ++i)
        statuses.Append(0);
    // These are the template settings of the flaw geometry, while AdjustFits takes its radii from
    // the core's own templateParams.
    const ZTools::TemplateParams& flawTemplate = flawGeometry->templateParams;
    for (int i = 0; i < fronts; ++i) {
        const List<Trivex>& points = fitter.fitNewPoints[i];
        const double multiplier =
            growthData && i < growthData->steps[-1].fronts.Count() ? growthData->steps[-1].fronts[i].extMult : 1.0;
        // A front of a single point, or one whose multiplier has stopped it, keeps status 0 and so
        // causes no adjustment.
        if (points.Count() <= 1 || multiplier == 0.0)
            continue;
        // Fronts beyond the end of the radius list use the first radius. With the single radius
        // 0.2, the third front also gets r = 0.2 and D = 0.4, the reach of the surface search. An
        // empty list gives 0.001.
        const double r = flawTemplate.Radii.Count() == 0 ? 0.001
                         : i < flawTemplate.Radii.Count() ? flawTemplate.Radii[i]
                                                          : flawTemplate.Radii[0];
        const double D = 2.0 * r;
        const bool isClosed = i < closed.Count() && closed[i];
        const List<ZTools::Basis> noBases;
        const List<ZTools::Basis>& bases = i < fitter.fitBases.Count() ? fitter.fitBases[i] : noBases;
        // Status 1 is provisional: the surface tests below may replace it, and the sampling branch
        // turns it into 5.
        if (!isClosed && !flawTemplate.SimpleIntersect && !held(i) && fitter.EndProbesInside(points, bases, r))
            statuses[i] = 1;

        List<ZTools::GeoSearchTree::PointType> kinds;
        List<double> distances;
        List<int> indices;
        fitter.SurfaceProximity(points, D, kinds, distances, indices, isClosed);
        if (kinds.Count() > 0) {
            bool relevant = false;
            // Points that are inside and farther from the surface than r (half of D) do not
            // matter. If all points found are like that, the front keeps the status it has.
            for (int h = 0; h < kinds.Count(); ++h)
                relevant = relevant || kinds[h] != ZTools::GeoSearchTree::Inside || distances[h] <= D / 2.0;
            if (!relevant)
                continue;
            bool wentOutside = false;
            bool cameBack = false;
            FlawFront::ScanPointTypes(kinds, wentOutside, cameBack);
            // v is the front point to examine more closely. It stays -1 if neither search below
            // finds one, and the front then keeps its status.
            int v = -1;
            if (!wentOutside && !cameBack) {
                FlawFront::NearestSurfacePoint(distances, indices, D, v);
            } else if (wentOutside != cameBack) {
                // Only one of the two flags is set, so no single point is examined: the front is
                // either mostly outside or taken as fine. This also clears a status 1 set above.
                statuses[i] = fitter.MostlyOutside(points) ? 6 : 0;
                continue;
            } else {
                // Three or more points lying outside by more than r end the test, and the status
                // stays as it is.
                if (FlawFront::CountOutsideBeyond(kinds, distances, D / 2.0) >= 3)
                    continue;
                FlawFront::FarthestNonInside(kinds, distances, indices, v);
            }
            if (v < 0 || v >= points.Count())
                continue;
            bool probeInside = false;
            bool probeOutside = false;
            if (v < bases.Count()) {
                // Four probes at distance r around the point, along plus and minus the first two
                // basis directions, stand for the template's cross-section there.
                for (const Trivex& direction : {bases[v].rows[0], bases[v].rows[1]})
                    for (const double sign : {1.0, -1.0}) {
                        const int kind = fitter.PointClass(points[v] + sign * r * direction, D);
                        probeInside = probeInside || kind == 1;
                        probeOutside = probeOutside || kind != 1;
                    }
            }
            // Probes on both sides mean that the template cuts the model surface at this point,
            // which is the spanning case unless most of the front lies outside.
            if (probeInside && probeOutside) {
                statuses[i] = fitter.MostlyOutside(points) ? 6 : ByPosition(v, points.Count(), 2, 4);
            } else if (distances.Count() > 1) {
                // All probes lie on one side, so the smallest distance decides. With r = 0.2,
                // anything below 0.25 counts as spanning and the rest as merely close. A single
                // distance is not enough and leaves the status unchanged.
                const double smallest = *std::min_element(distances.begin(), distances.end());
                if (smallest < 1.25 * r) {
                    GrowInfo("Front close enough to surface; classify as spanning");
                    statuses[i] = ByPosition(v, points.Count(), 2, 4);
                } else {
                    statuses[i] = ByPosition(v, points.Count(), 3, 5);
                }
            }
        } else {
            // Nothing was found near the surface, so the middle third is sampled one radius ahead
            // along the first basis direction. With 30 points the samples are 10 and 15, and both
            // must be off the inside class, since more than one is required. Fronts of over 100
            // points are sampled more closely.
            const int count = points.Count();
            const int stride = count > 100 ? 3 : 5;
            int outside = 0;
            for (int j = count / 3; j < 2 * count / 3; j += stride) {
                if (j >= bases.Count())
                    break;
                if (fitter.PointClass(points[j] + r * bases[j].rows[0], 1.25 * D) != 1)
                    ++outside;
            }
            // A front that already has status 1 gets 5, which adds extrapolation to the smaller
            // radius; otherwise it gets 3.
            if (outside > 1)
                statuses[i] = statuses[i] != 0 ? 5 : 3;
        }
    }

    // Kink check: the fit should not turn the growth direction more than
    // the limit.
    double limit = 0.0;
    // The limit is in radians. A set maximum gets five percent of slack, 0.5 becoming 0.525, while
    // a planar crack or a maximum of 0 gets 0.01 to absorb rounding. Without either there is no
    // kink check and the statuses are returned as they are.
    if (planar)
        limit = 0.01;
    else if (params.maxKinkAngleSet)
        limit = params.maxKinkAngle > 0.0 ? 1.05 * params.maxKinkAngle : 0.01;
    else
        return statuses;
    // These are the kinks computed before fitting. They are only logged; the statuses depend on
    // the fitted points in the next loop.
    for (const List<double>& angles : fitter.kinkAngles)
        for (int k = 0; k < angles.Count(); ++k)
            if (std::fabs(angles[k]) > limit)
                ZTools::Logger::Instance().Info(
                    ZTools::TextCatalog::Instance().TranslateC(
                        "Computed kink at %d is %f; exceeds specifed max kink angle"),
                    k, angles[k] * 180.0 / 3.14);
    for (int i = 0; i < fronts && i < fitter.fitNewPoints.Count(); ++i) {
        if (held(i))
            continue;
        const List<Trivex>& fitted = fitter.fitNewPoints[i];
        const List<Trivex>& base = fitter.fitOldPoints[i];
        const List<ZTools::Basis>& bases = fitter.fitBases[i];
        int exceeding = 0;
        double largest = 0.0;
        for (int l = 0; l < fitted.Count() && l < base.Count() && l < bases.Count(); ++l) {
            Trivex direction = fitted[l] - base[l];
            // A movement shorter than the size tolerance has no reliable direction, so it cannot
            // count as a kink.
            if (direction.Length() < fitter.sizeTol)
                continue;
            // The part along the third basis direction is removed, so the angle is measured in the
            // plane of the other two. A movement wholly along that direction leaves nothing and is
            // skipped.
            const Trivex& e3 = bases[l].rows[2];
            direction = direction - direction.Dot(e3) * e3;
            const double length = direction.Length();
            if (length <= 0.0)
                continue;
            // The absolute value keeps the angle between 0 and 90 degrees, whichever way the first
            // basis direction points. The cap at 1.0 matters because rounding can push the product
            // just above it, where acos gives no number.
            const double angle = std::acos(std::min(1.0, std::fabs(bases[l].rows[0].Dot(direction / length))));
            if (angle > limit) {
                ++exceeding;
                largest = std::max(largest, angle);
            }
        }
        if (largest > limit)
            ZTools::Logger::Instance().Info(
                ZTools::TextCatalog::Instance().TranslateC("Fit point max kink angle is %f; exceeds specified kink angle %f"),
                largest * 180.0 / 3.14, limit == 0.01 ? 0.0 : limit * 180.0 / 3.14);
        // More than a third of the points must exceed the limit: of 10 points, 4 are enough and 3
        // are not. A status from the surface tests takes precedence over the kink.
        if (3 * exceeding > fitted.Count() && statuses[i] == 0)
            statuses[i] = 7;
    }
    return statuses;
}

// Turns the statuses into changes, in two stages. Kinked fronts are refitted first, as that
// replaces all the point lists. Then each front's status adds to the changes of extension, radius
// and extrapolation, which are applied together after the loop. The statuses are not worked out
// again after the refit.
void Z3DCore::AdjustFits(ZTools::FlawFront& fitter, List<FitFrontParams::FitData>& fits, const List<bool>& closed,
                         bool planar, const ZTools::GrowthParams& params, List<List<Trivex>>& newPoints,
                         List<List<Trivex>>& basePoints, List<List<double>>& extensions)
{
    List<int> statuses = ClassifyFrontFits(fitter, fits, closed, planar, params);
    bool kinked = false;
    for (int j = 0; j < statuses.Count() && j < fits.Count(); ++j) {
        if (statuses[j] != 7)
            continue;
        fits[j].smoothingType = FitFrontParams::MOVING_POLY;
        fits[j].polyOrder = 2;
        fits[j].extrapFirst = fits[j].extrapLast = 3.0;
        kinked = true;
    }
    if (kinked) {
        GrowInfo("Refitting; switching curve fit due to excessive kink");
        // One refit covers all fronts, since the fitter writes complete lists. Automatic
        // adjustment is on here whatever the records say.
        if (fitter.FitFronts(fits, closed, newPoints, basePoints, extensions, true))
            throw ExceptionBase(180, ZTools::String());
    }

    // The extension and radius factors are shared by all fronts, while extrapolation is held per
    // front. The radius factor is assigned, not multiplied, so two fronts that both ask for 0.75
    // still give 0.75.
    double extensionFactor = 1.0;
    double radiusFactor = 1.0;
    List<double> extrapolation;
    bool proximity = false;
    const ZTools::TemplateParams* templates = templateParams.get();
    for (int j = 0; j < statuses.Count(); ++j) {
        extrapolation.Append(1.0);
        const int status = statuses[j];
        LogFitStatus(status);
        // Twice the front's template radius, used as the search distance for the end points.
        // Without radii in the core the fitter's own radius serves.
        const double K = templates && templates->Radii.Count() > 0
                             ? 2.0 * (j < templates->Radii.Count() ? templates->Radii[j] : templates->Radii[0])
                             : 2.0 * fitter.templateRadius;
        const List<Trivex> none;
        const List<Trivex>& fitted = j < newPoints.Count() ? newPoints[j] : none;
        // An end still inside the model means that the fitted front stops short of the surface, so
        // statuses 2 and 4 also lengthen it.
        const bool endInside = fitted.Count() > 0 && (fitter.PointClass(fitted[0], K) == 1 ||
                                                      fitter.PointClass(fitted[-1], K) == 1);
        const FitFrontParams::FitData& fit = j < fits.Count() ? fits[j] : fits[0];
        switch (status) {
        case 0:
            break;
        case 1:
            extrapolation[j] = 1.75;
            break;
        case 2: {
            // A larger factor set by an earlier front is kept, while 1.0 or the 0.5 of a front
            // close to the surface is raised to 1.75. The factor is then tried out: if the points
            // end up outside, it becomes 2.0, and if they stay inside, it drops to 0.5, so that
            // the front keeps clear of the surface.
            if (extensionFactor <= 1.0)
                extensionFactor = 1.75;
            const int spanning = j < basePoints.Count() ? ClassifySpanning(fitter, fit, basePoints[j], fitted,
                                                                            extensionFactor)
                                                        : 2;
            if (spanning == 6)
                extensionFactor = 2.0;
            else if (spanning == 3)
                extensionFactor = 0.5;
            radiusFactor = 0.75;
            if (endInside)
                extrapolation[j] = 1.25;
            proximity = true;
            break;
        }
        case 3:
            // Applies only if no earlier front has changed the factor, so a spanning front's
            // larger extension is not undone by a front that is merely close.
            if (extensionFactor == 1.0)
                extensionFactor = 0.5;
            radiusFactor = 0.75;
            proximity = true;
            break;
        case 4:
            // With simple intersection set in the flaw's template, the radius is left alone and
            // only the extrapolation can change.
            if (!(flawGeometry && flawGeometry->templateParams.SimpleIntersect))
                radiusFactor = 0.85;
            if (endInside)
                extrapolation[j] = 1.25;
            break;
        case 5:
            radiusFactor = 0.75;
            extrapolation[j] = 1.5;
            break;
        case 6: {
            const int spanning =
                j < basePoints.Count() ? ClassifySpanning(fitter, fit, basePoints[j], fitted, 2.0) : 6;
            // The trial serves the message only; the extension is doubled whatever it shows.
            if (spanning != 6)
                GrowInfo("CheckFit: potential error, front/template spanning surface.");
            extensionFactor = 2.0;
            extrapolation[j] = 2.5;
            proximity = true;
            break;
        }
        default:
            break;
        }
    }
    // Applied once, after all fronts have had their say. Points and extensions are scaled in the
    // same call so that they keep describing the same growth.
    if (extensionFactor != 1.0)
        fitter.ScaleExtensions(extensionFactor, newPoints, extensions);
    // This changes the core's templateParams, not only local values, so the smaller radius is the
    // one the following re-meshing finds there.
    if (radiusFactor != 1.0)
        ShrinkTemplateRadius(radiusFactor, "the front or its template is near the model surface");
    bool extrapolated = false;
    for (int j = 0; j < extrapolation.Count() && j < fits.Count(); ++j) {
        if (extrapolation[j] == 1.0)
            continue;
        // The factors go into the records, so a value of 3.0 with factor 1.75 is kept as 5.25. The
        // ends are extended after the scaling because they continue the points in their final
        // place.
        fits[j].extrapFirst *= extrapolation[j];
        fits[j].extrapLast *= extrapolation[j];
        extrapolated = true;
    }
    if (extrapolated)
        fitter.ExtrapolateFitEnds(fits, newPoints);
    // The flag is only ever switched on here; a later step without proximity does not clear it.
    if (proximity)
        meshParams.DoCrackProximityRefine = true;
}

// Gives the step size held from an earlier call for this kind of extension. The value 0 means that
// there is none: it is returned without growth variables, for an unknown kind and for a negative
// size.
double Z3DCore::EarlierStep(int extendType) const
{
    if (!growthVariables)
        return 0.0;
    const ZTools::GrowthVariables& held = *growthVariables;
    switch (extendType) {
    case ZTools::GrowthParams::DIST: return std::max(held.distStep, 0.0);
    case ZTools::GrowthParams::CYCLES: return std::max(held.cyclesStep, 0.0);
    case ZTools::GrowthParams::TIME: return std::max(held.timeStep, 0.0);
    case ZTools::GrowthParams::PASSES: return std::max(held.passesStep, 0.0);
    default: return 0.0;
    }
}

// A size of 0 from the caller means "not given" and takes the held value; any other value is kept.
// It has to run while the core still has its old growthVariables, since EarlierStep reads them.
// The callers therefore fill a new record first and move it into place afterwards.
void Z3DCore::KeepEarlierSteps(ZTools::GrowthVariables& variables) const
{
    const auto keep = [this](double& value, int extendType) {
        if (value == 0.0)
            value = EarlierStep(extendType);
    };
    keep(variables.distStep, ZTools::GrowthParams::DIST);
    keep(variables.cyclesStep, ZTools::GrowthParams::CYCLES);
    keep(variables.timeStep, ZTools::GrowthParams::TIME);
    keep(variables.passesStep, ZTools::GrowthParams::PASSES);
}

void Z3DCore::RequireGrowthState(const char* operation) const
{
    // The checks run from the model to the results to the parameters, so the first thing missing
    // decides the code: 151, 152, then 182. Nothing has been replaced at this point.
    if (!(stateFlags & MeshData))
        throw ExceptionBase(151, ZTools::String());
    // The results themselves are needed where the SIFs are computed.
    RequireCurrentResults(152, Results, false);
    if (!growthParams) {
        ZTools::Logger::Instance().Warning(
            ZTools::TextCatalog::Instance().TranslateC("Set growth parameters before using %s"), operation);
        throw ExceptionBase(182, ZTools::String());
    }
    RequireQuasiStaticLoads(*growthParams);
}

void Z3DCore::RequireQuasiStaticLoads(const ZTools::GrowthParams& params)
{
    // Other growth types need no load list and pass at once. AutoGrowth, GrowCrack and
    // GrowMergeCrack all come through here, so none of them starts quasi-static growth with an
    // empty list.
    if (params.growthType != ZTools::GrowthParams::QUASI_STATIC || params.quasiStaticLoads.items.Count() > 0)
        return;
    GrowWarn("Quasi-static growth needs its load list (quasi_static_loads): no load step is given");
    throw ExceptionBase(208, ZTools::String());
}

void Z3DCore::RecordGrowthCall(const char* name, const ZTools::SifCompParams& sifParams,
                               const ZTools::GrowthVariables& variables, const ZTools::TemplateParams& templates,
                               const List<FitFrontParams::FitData>& fitData, const ZTools::String& fileName)
{
    // Begins the record but does not write it. The caller adds its own entries and then calls
    // Write, so an entry added after that would miss the record.
    recorder.Begin(name);
    RecordSifCompParams(sifParams);
    RecordGrowthVariables(variables);
    RecordTemplateParams(templates);
    RecordFitFrontParams(fitData);
    // The path without its extension: the operation adds its own.
    if (!fileName.IsEmpty())
        recorder.AddString("file_name", fileName.PathWithoutExtension());
}

// Grows the crack by one step from the current results: compute SIFs, fit the new front, write the
// propagation file if a name is given, then grow and re-mesh. The arguments are copied into the
// core, and the later stages work on those copies. Unlike AutoGrowth it runs no analysis
// afterwards.
void Z3DCore::GrowCrack(ZTools::SifCompParams& sifParams, ZTools::GrowthVariables& variables,
                        ZTools::TemplateParams& templates, List<FitFrontParams::FitData>& fitData,
                        const ZTools::String& fileName, Z3DCoreStatusHandler* statusHandler, bool checkFit)
{
    const Recorder::Operation recorded(recorder);
    RefuseGrowthStepFiles("file_name", fileName);
    Timed("Grow Crack", 0, [&] {
        ZTools::Logger::Instance().Info("Grow Crack");
        CheckGrowthTemplate(templates);
        if (recording) {
            RecordGrowthCall("GrowCrack", sifParams, variables, templates, fitData, fileName);
            // Recorded only when it is false, so a record without the entry stands for a checked
            // fit.
            if (!checkFit)
                recorder.AddBool("check_fit", false);
            recorder.Write();
        }
        RequireGrowthState("GrowCrack");
        sifCompParams = std::make_unique<ZTools::SifCompParams>(sifParams);
        // The new record is completed from the old one before it takes its place; moving it in
        // first would lose the sizes that KeepEarlierSteps looks up.
        auto newVariables = std::make_unique<ZTools::GrowthVariables>(variables);
        KeepEarlierSteps(*newVariables);
        growthVariables = std::move(newVariables);
        stateFlags |= GrowthParamsSet;
        // Also guards the dereferences below: without a model or current results it throws before
        // CheckFit is given either.
        ComputeCurrentSifs();
        if (!growthPlan)
            growthPlan = std::make_unique<ZTools::GrowthPlan>();
        growthPlan->stepType = ZTools::GrowthPlan::CONST_STEPS;
        const int extend = growthParams->extendType;
        growthPlan->constStepSize = extend == 1   ? growthVariables->cyclesStep
                                    : extend == 2 ? growthVariables->timeStep
                                                  : growthVariables->distStep;
        // CheckFit changes the core's copy, so the adjusted records stay with the core while the
        // caller's list is untouched.
        fitFrontData = std::make_unique<List<FitFrontParams::FitData>>(fitData);
        templateParams = std::make_unique<ZTools::TemplateParams>(templates);
        if (!CheckFit(*femModel, *femResults, *sifCompParams, *growthParams, *growthVariables, *fitFrontData, 0,
                      checkFit))
            throw ExceptionBase(180, ZTools::String());
        // Written after CheckFit, which stores the fitted front in growthData, and before the
        // growth itself. The extension of the given name is replaced, so "crack.crk" gives
        // "crack.frt".
        if (!fileName.IsEmpty() && !growthData->WritePropagation(fileName.PathWithoutExtension() + ".frt"))
            throw BadFilename(fileName.PathWithoutExtension() + ".frt");
        GrowAndRemesh(false, statusHandler, fileName);
        RecordStepExtensionType();
        RebuildGeomRecon();
    });
}

// Grows the crack to front points read from files instead of computed extensions. readFiles maps
// front numbers, counted from 1, to files; fronts without a file stay where they are. Missing
// results or growth data end the call with a warning and no exception, so returning does not prove
// that the crack grew.
void Z3DCore::GrowCrackFromFile(const ZTools::Dict<int, ZTools::String>& readFiles, ZTools::SifCompParams& sifParams,
                                ZTools::TemplateParams& templates, List<FitFrontParams::FitData>& fitData,
                                const ZTools::String& saveFile, Z3DCoreStatusHandler* statusHandler)
{
    const Recorder::Operation recorded(recorder);
    RefuseGrowthStepFiles("save_file", saveFile);
    ZTools::Logger::Instance().Info("Grow Crack From File");
    CheckGrowthTemplate(templates);
    if (recording) {
        recorder.Begin("GrowCrackFromFile");
        RecordSifCompParams(sifParams);
        RecordTemplateParams(templates);
        RecordFitFrontParams(fitData);
        List<ZTools::String> files;
        List<int> fronts;
        // Both lists are filled in the same pass, so entries at the same position belong together
        // in the record.
        for (const auto entry : readFiles) {
            files.Append(entry.value);
            fronts.Append(entry.key);
        }
        recorder.AddFileNameList("read_files", files);
        recorder.AddIntList("front_indices", fronts);
        if (!saveFile.IsEmpty())
            recorder.AddString("save_file", saveFile);
        recorder.Write();
    }
    if (!(stateFlags & MeshData))
        throw ExceptionBase(151, ZTools::String());
    if (!(stateFlags & Results)) {
        GrowWarn("No SIFs for crack front; ReadCrackGrowth requires SIFs");
        return;
    }
    sifCompParams = std::make_unique<ZTools::SifCompParams>(sifParams);
    ComputeCurrentSifs();
    for (const auto entry : readFiles) {
        std::ifstream in;
        OpenInputFile(in, entry.value);
    }
    ZTools::CrackPropagationData read;
    read.ReadFiles(readFiles);
    ZTools::Dict<int, List<Trivex>> oldMap;
    ZTools::Dict<int, List<Trivex>> newMap;
    ZTools::Dict<int, bool> closedMap;
    read.SplitMaps(oldMap, newMap, closedMap);
    if (!growthData || growthData->steps.Count() == 0) {
        GrowWarn("No current crack growth data");
        return;
    }

    const ZTools::CrackStep& last = growthData->steps[-1];
    // Fronts are numbered from 1 here: a file given to a number that names
    // no front would leave every front where it was without a word.
    for (const auto entry : readFiles)
        if (entry.key < 1 || entry.key > last.fronts.Count())
            throw ExceptionBase(179, ZTools::String::Format("front_indices names front %d for %s; the crack's fronts "
                                                            "are numbered 1 to %d",
                                                            entry.key, entry.value.CStr(), last.fronts.Count()));
    // These lists hold one entry per front in the order of the last step. An old list is added
    // only if the files give one, so oldLists may end up shorter than the others.
    List<List<Trivex>> newLists;
    List<List<Trivex>> oldLists;
    List<bool> closed;
    List<bool> kept;
    for (int k = 0; k < last.fronts.Count(); ++k) {
        const int number = k + 1;
        List<Trivex> points;
        const List<Trivex>* readPoints = newMap.Find(number);
        if (readPoints) {
            points = *readPoints;
        } else {
            for (const ZTools::FrontPoint& point : last.fronts[k].points)
                points.Append(point.Coord);
        }
        // True for a front without a file. The flag exempts it from fitting and later sets its
        // extensions to zero.
        kept.Append(readPoints == nullptr);
        if (const List<Trivex>* old = oldMap.Find(number))
            oldLists.Append(*old);
        const bool* flag = closedMap.Find(number);
        // Without a flag from the file, a front counts as closed if it has more than one point and
        // ends where it starts.
        closed.Append(flag ? *flag : points.Count() > 1 && points[0] == points[-1]);
        newLists.Append(points);
    }

    std::unique_ptr<FlawFront> fitter = MakeFrontFitter();
    std::unique_ptr<ZTools::SearchTreeSpline> surface = GrowthSurfaceTree();
    fitter->SetModelSurface(surface.get());
    if (flawGeometry)
        fitter->sizeTol = FitSizeTolerance(*flawGeometry);
    // Old points can be paired with fronts by position only if every front has them. With even one
    // missing, just the new points are given.
    if (oldLists.Count() == newLists.Count())
        fitter->SetFronts(oldLists, newLists);
    else
        fitter->SetNewFronts(newLists);
    fitter->noFitFlags = kept;
    fitFrontData = std::make_unique<List<FitFrontParams::FitData>>(fitData);
    templateParams = std::make_unique<ZTools::TemplateParams>(templates);
    if (templateParams->RadiusType == 0 && templateParams->Radii.Count() > 0)
        fitter->templateRadius = templateParams->Radii[0];

    // A local copy is filled up to one record per front, while the core keeps the list as the
    // caller gave it.
    List<FitFrontParams::FitData> fits = fitData;
    while (fits.Count() < newLists.Count())
        fits.Append(fits.Count() > 0 ? fits[0] : FitFrontParams::FitData());
    List<List<Trivex>> fittedNew;
    List<List<Trivex>> fittedOld;
    List<List<double>> values;
    fitter->FitFronts(fits, closed, fittedNew, fittedOld, values, fitter->autoAdjust);
    // Zero extensions mark the kept fronts as not advancing, whatever values the fitter returned
    // for them.
    for (int k = 0; k < kept.Count() && k < values.Count(); ++k)
        if (kept[k])
            for (double& value : values[k])
                value = 0.0;

    if (growthData->steps.Count() == 0)
        growthData->AppendStep(ZTools::String());
    if (growthData->steps[-1].fronts.Count() == 0)
        growthData->steps[-1].fronts.AppendDefault();
    // The fitted fronts go into the last step, as CheckFit does for computed growth, so the
    // re-meshing finds them in the same place.
    for (int k = 0; k < growthData->steps[-1].fronts.Count() && k < fittedNew.Count(); ++k) {
        growthData->SetFitFrt(-1, k, fittedNew[k]);
        growthData->SetFitOld(-1, k, fittedOld[k]);
        growthData->SetFitExt(-1, k, values[k]);
        growthData->SetFitParams(-1, k, fitData.Count() == 0 ? FitFrontParams::FitData() : fits[k]);
    }
    GrowAndRemesh(true, statusHandler, saveFile);
    RebuildGeomRecon();
}

// Grows several fronts into one whose points the caller supplies, so no front is fitted here and
// CheckFit is not called. The merge description is also an output: its frontRenumbering is rebuilt
// to tell which new front each old one becomes.
void Z3DCore::GrowMergeCrack(ZTools::SifCompParams& sifParams, ZTools::GrowthVariables& variables,
                             ZTools::TemplateParams& templates, List<FitFrontParams::FitData>& fitData,
                             const ZTools::String& fileName, FrontMergeDescription& merge,
                             Z3DCoreStatusHandler* statusHandler)
{
    const Recorder::Operation recorded(recorder);
    RefuseGrowthStepFiles("file_name", fileName);
    ZTools::Logger::Instance().Info("Grow and Merge Cracks");
    CheckGrowthTemplate(templates);
    if (recording) {
        RecordGrowthCall("GrowMergeCrack", sifParams, variables, templates, fitData, fileName);
        if (merge.mergeFitPoints.Count() > 0)
            recorder.AddPointList("merge_fit_points", merge.mergeFitPoints);
        if (merge.mergeFronts.Count() > 0)
            recorder.AddIntList("front_merge_index", merge.mergeFronts);
        if (merge.mergeOrder.Count() > 0)
            recorder.AddBoolList("front_merge_order", merge.mergeOrder);
        if (merge.unmergedFronts.Count() > 0)
            recorder.AddIntList("front_not_merged", merge.unmergedFronts);
        if (merge.unmergedFitPoints.Count() > 0)
            recorder.AddPointList("not_merged_fit_points", merge.unmergedFitPoints);
        if (merge.skippedFronts.Count() > 0)
            recorder.AddIntList("front_skipped", merge.skippedFronts);
        recorder.Write();
    }
    RequireGrowthState("GrowMergeCrack");
    // Both refusals come before the core's parameters are replaced. The first also ensures that
    // the search for the smallest front number below has a list with entries.
    if (merge.mergeFronts.Count() == 0)
        throw ExceptionBase(178, "no fronts to merge: front_merge_index names the fronts that grow into one");
    if (merge.mergeFitPoints.Count() < 2)
        throw ExceptionBase(178, "no merged front: merge_fit_points gives the points of the front that the merged "
                                 "fronts grow into");
    sifCompParams = std::make_unique<ZTools::SifCompParams>(sifParams);
    auto newVariables = std::make_unique<ZTools::GrowthVariables>(variables);
    KeepEarlierSteps(*newVariables);
    growthVariables = std::move(newVariables);
    stateFlags |= GrowthParamsSet;
    ComputeCurrentSifs();
    if (!growthPlan)
        growthPlan = std::make_unique<ZTools::GrowthPlan>();
    const int extend = growthParams->extendType;
    // EarlierStep now reads the record just moved into place, so this is the caller's size, or the
    // held one where the caller gave 0. For other extension types the plan stays as it was.
    if (extend >= 0 && extend <= 3) {
        growthPlan->stepType = ZTools::GrowthPlan::CONST_STEPS;
        growthPlan->constStepSize = EarlierStep(extend);
    }
    fitFrontData = std::make_unique<List<FitFrontParams::FitData>>(fitData);
    templateParams = std::make_unique<ZTools::TemplateParams>(templates);

    if (!fileName.IsEmpty()) {
        // The text is put together in memory and saved in one call, so the file is not touched
        // until its contents are complete.
        std::ostringstream out;
        auto writePoints = [&out](const List<Trivex>& points) {
            for (int i = 0; i < points.Count(); ++i) {
                out << "    " << std::setprecision(15);
                for (const double v : {points[i].x, points[i].y, points[i].z})
                    out << std::setw(22) << v << ' ';
                // The last column marks the ends of the front with 0 and the points between with
                // 1; three points give 0, 1, 0.
                out << (i == 0 || i == points.Count() - 1 ? " 0" : " 1") << '\n';
            }
        };
        out << "CRACK_MERGE_PROPAGATION\n{\nVERSION: 2\n";
        out << "MERGE_FIT_POINTS: " << merge.mergeFitPoints.Count() << '\n';
        writePoints(merge.mergeFitPoints);
        // The second block is written only if exactly one front stays unmerged; with none or
        // several, the file holds just the merged points.
        if (merge.unmergedFronts.Count() == 1) {
            out << "NOT_MERGED_FIT_POINTS: " << merge.unmergedFitPoints.Count() << '\n';
            writePoints(merge.unmergedFitPoints);
        }
        out << "}\n";
        SaveFileWhole(fileName.PathWithoutExtension() + ".frt", out.str());
    }

    const int flawFronts = flawGeometry ? flawGeometry->fronts.Count() : 0;
    // The merged front takes over the smallest of the merged numbers. These numbers count from 0,
    // unlike those of GrowCrackFromFile.
    int kept = *std::min_element(merge.mergeFronts.begin(), merge.mergeFronts.end());
    merge.frontRenumbering.Clear();
    int next = 0;
    // Fronts that survive are numbered anew without gaps. With four fronts and 0 and 2 merging, 0
    // stays 0, 1 stays 1 and 3 becomes 2; the next loop then maps 2 to 0.
    for (int front = 0; front < flawFronts; ++front) {
        bool merged = false;
        for (const int m : merge.mergeFronts)
            merged = merged || (m == front && front != kept);
        if (!merged)
            merge.frontRenumbering.Set(front, next++);
    }
    // A second pass is needed because the kept front's new number is known only once the first is
    // done.
    for (const int m : merge.mergeFronts)
        if (m != kept)
            merge.frontRenumbering.Set(m, merge.frontRenumbering.Get(kept));
    GrowMergeAndRemesh(statusHandler, merge, templateParams->Radii, fileName);
    RecordStepExtensionType();
    RebuildGeomRecon();
}

} // namespace ZCore
