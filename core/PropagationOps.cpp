// Crack-front propagation: the flaw of the current model grown to the fitted
// fronts of the last crack step, and its re-meshing.
#include "core/Z3DCore.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "femodel/FemModel.h"
#include "flaws/FlawGeometry.h"
#include "flaws/FlawGrowth.h"
#include "flaws/FrontMergeData.h"
#include "geometry/SearchTreeSpline.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/AnalysisMeta.h"
#include "records/CrackFrontIds.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthPlan.h"
#include "records/GrowthVariables.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "topology/GeomRecon.h"

#include <algorithm>
#include <limits>
#include <sstream>
#include <utility>
#include <vector>

namespace ZCore {

namespace {

using ZTools::FlawGeometry;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;
namespace Growth = ZTools::FlawGrowth;

// Results of the growth calls, held as int so that the returned codes compare directly. Failed
// counts as a failure, while Outside only gives a warning. NoSurface leads to a simpler second
// attempt in PropagateFronts but is a failure in ReadGrowthFronts.
enum GrowthCode : int { Grown = 0, Outside = 1, NoSurface = 2, Failed = 3 };

// Stored as the step's stop reason just before PropagateFronts throws, together with the presence
// bit that marks the field as set.
constexpr int kStopFailedGrowth = 9;

// The translated text is passed as the argument of "%s", so a percent sign in a message is not
// read as a conversion.
void Warn(const char* text)
{
    ZTools::Logger::Instance().Warning("%s", ZTools::TextCatalog::Instance().TranslateC(text));
}

// Here the translated text is itself the format, so each translation has to keep exactly one %d.
// Callers pass the zero-based index plus one.
void WarnFront(const char* format, int front)
{
    ZTools::Logger::Instance().Warning(ZTools::TextCatalog::Instance().TranslateC(format), front);
}

List<Trivex> PointPositions(const ZTools::CrackFront& front)
{
    // Order and count of the front's points are kept, so the first and last positions can be
    // compared to tell a closed front from an open one.
    List<Trivex> positions;
    for (const ZTools::FrontPoint& point : front.points)
        positions.Append(point.Coord);
    return positions;
}

/// The shortest distance between consecutive points; infinity for fewer than two.
double ShortestStep(const List<Trivex>& points)
{
    double shortest = std::numeric_limits<double>::infinity();
    // Callers take a tenth of this as their tolerance for "no extension": points at 0, 0.5 and 0.8
    // on a line give 0.3, hence 0.03. A point repeated in succession gives 0.
    for (int i = 1; i < points.Count(); ++i)
        shortest = std::min(shortest, points[i].Distance(points[i - 1]));
    return shortest;
}

/// The largest and smallest extension; -infinity and infinity for none.
void ExtensionRange(const List<double>& extensions, double& largest, double& smallest)
{
    // With no extensions the largest stays at -infinity, which the callers' test !(largest > 0)
    // treats as a front without growth.
    largest = -std::numeric_limits<double>::infinity();
    smallest = std::numeric_limits<double>::infinity();
    for (const double extension : extensions) {
        largest = std::max(largest, extension);
        smallest = std::min(smallest, extension);
    }
}

/// A front is twisted when its kink angles (at growing points) vary too much
/// for a band of the old surface's shape.
bool IsTwisted(const ZTools::CrackFront& front, bool closed)
{
    List<double> angles;
    for (int i = 0; i < front.points.Count() && i < front.fitExt.Count(); ++i) {
        const ZTools::FrontPoint& point = front.points[i];
        // The kink angle counts only where the point carries one and the front really advances
        // there; at a resting point it says nothing about the new surface.
        if ((point.presence & ZTools::FrontPoint::HAS_KANG) && front.fitExt[i] > 0.0)
            angles.Append(point.KAng);
    }
    // One angle above 1.5 is enough for a twist, on closed fronts and on short ones too, so this
    // comes before the early return below.
    for (const double angle : angles)
        if (angle > 1.5)
            return true;
    // The spread is judged only on open fronts with at least six angles, which leaves enough
    // values once the extremes are dropped.
    if (closed || angles.Count() <= 5)
        return false;
    // Sorting puts the second smallest at index 1 and the second largest at -2. Angles -1.2, -1.0,
    // 0.1, 0.2, 1.1 and 1.3 give 1.1 - (-1.0) = 2.1, which is no twist although the full span is
    // 2.5.
    angles.Sort([](double a, double b) { return a < b ? -1 : (b < a ? 1 : 0); });
    // The extremes are set aside: one odd point does not make a twist.
    return angles[-2] - angles[1] > 2.2;
}

/// Whether the front advances only in part, and the tolerance below which an
/// extension counts as none.
bool IsPartial(const ZTools::CrackFront& front, double tolerance, double smallest, double& usedTolerance)
{
    // Both callers pass one variable as the tolerance and as the result. That works because the
    // tolerance comes in by value and is not affected by writes to usedTolerance.
    usedTolerance = tolerance;
    const ZTools::FitFrontParams::FitData& fit = front.fitParams;
    // A fit that was itself made as a partial one settles the question, and its own tolerance
    // replaces the one derived from the point spacing.
    if ((front.presence & ZTools::CrackFront::HAS_FIT_PARAMS) && fit.smoothingType == 3 && fit.partialFit) {
        usedTolerance = fit.partialExtTolerance;
        return true;
    }
    // If even the smallest extension reaches the tolerance, the whole front advances. With a
    // tolerance of 0.05, extensions 0.1 and 0.2 are a full advance, while 0, 0.2 and 0.3 are a
    // partial one.
    if (!(tolerance > smallest))
        return false;
    for (const double extension : front.fitExt)
        if (extension < tolerance)
            return true;
    return false;
}

/// The flaw with the id counter brought up to date and no fronts.
std::unique_ptr<FlawGeometry> EmptiedCopy(const FlawGeometry& flaw)
{
    // All else in the flaw is kept. Fronts are addressed by index afterwards, so callers add empty
    // slots with AppendEmptyFronts before they grow into the copy.
    auto copy = std::make_unique<FlawGeometry>(flaw);
    copy->UpdateNextVertexId();
    copy->fronts.Clear();
    copy->frontGeometry.Clear();
    return copy;
}

// Adds to both lists at once, since fronts and frontGeometry are parallel and one index has to be
// valid in both.
void AppendEmptyFronts(FlawGeometry& flaw, int count)
{
    for (int i = 0; i < count; ++i) {
        flaw.fronts.Append(List<int>());
        flaw.frontGeometry.Append(List<ZTools::FrontGeomSegment>());
    }
}

/// Puts front `from` of the flaw unchanged at index `to` of the new flaw.
void CopyFront(const FlawGeometry& flaw, int from, FlawGeometry& into, int to)
{
    // Slots are added until index `to` exists, so the copy does not depend on how many fronts the
    // new flaw already has.
    while (into.fronts.Count() <= to)
        AppendEmptyFronts(into, 1);
    into.fronts[to] = flaw.fronts[from];
    // A front without stored geometry gets an empty list, which also clears whatever the target
    // slot held before.
    into.frontGeometry[to] = from < flaw.frontGeometry.Count() ? flaw.frontGeometry[from]
                                                               : List<ZTools::FrontGeomSegment>();
}

void SetRadius(ZTools::TemplateParams& params, int index, double radius)
{
    // Gaps are filled with -1, a value no real radius has. Setting index 2 of an empty list gives
    // -1, -1, radius.
    while (params.Radii.Count() <= index)
        params.Radii.Append(-1.0);
    params.Radii[index] = radius;
}

/// A template radius taken relative to the step's extension follows the
/// step: a small step on a crack meshed with a larger template gives a finer
/// front and a much larger mesh, which the user should hear of.
void WarnShrinkingRadius(const FlawGeometry& flaw, int flawFront, int front, double radius, double percent,
                         double meanExtension)
{
    const List<double>& radii = flaw.templateParams.Radii;
    // Only a former radius that is a length can be compared with the new one; a share of an
    // extension cannot.
    if (radii.Count() == 0 || flaw.templateParams.RadiusType != ZTools::TemplateParams::AbsoluteRadius)
        return;
    // A front without its own entry is compared with the first radius. An unset one (-1) fails the
    // next test and gives no warning.
    const double before = flawFront >= 0 && flawFront < radii.Count() ? radii[flawFront] : radii[0];
    if (!(before > 0.0) || radius >= before)
        return;
    // For example, 75 % of a mean extension of 0.1 is 0.075; on a front meshed with 0.2 this is
    // reported as shrinking from 0.2 to 0.075.
    ZTools::Logger::Instance().Warning(
        ZTools::TextCatalog::Instance().TranslateC(
            "Template radius of front %d shrinks from %g to %g (%g %% of the mean extension %g)"),
        front + 1, before, radius, percent, meanExtension);
}

/// The flaw with its merged fronts open where the model's are. A surface
/// crack's template front is a loop that the body's surface cuts: its front
/// in the model, the part inside the body, is open, and the merge joins open
/// fronts. Such a loop is cut open where it leaves the body and oriented like
/// the model's front, as a growth of that front alone would take it; a front
/// that is closed in the model too stays closed (and is refused).
FlawGeometry WithMergedFrontsOpened(const FlawGeometry& flaw, const List<int>& merged, const ZTools::CrackStep& step,
                                    ZTools::GeoSearchTree& tree)
{
    // Changes go into the copy while the loops are read from the flaw passed in, so cutting one
    // front does not affect how the next is cut.
    FlawGeometry opened = flaw;
    for (const int index : merged) {
        const List<int>& loop = flaw.fronts[index];
        // Fronts whose first and last vertex ids differ are open already. An index beyond the
        // step's fronts has no model front to be cut by.
        if (loop.Count() < 2 || loop[0] != loop[-1] || index >= step.fronts.Count())
            continue;
        const List<Trivex> model = PointPositions(step.fronts[index]);
        // A model front that returns to its first point is a true loop and is left closed.
        if (model.Count() < 2 || model[0] == model[-1])
            continue;
        const List<Growth::FrontPoint> cut = Growth::OldFrontPoints(flaw, index, model, false, false, tree);
        // The cut is used only if it really yields an open front, one whose ends are different
        // vertices.
        if (cut.Count() < 2 || cut[0].id == cut[-1].id)
            continue;
        // The flaw stores its fronts as vertex ids, so only the ids of the cut points are taken
        // over, in the order of the cut.
        List<int> ids;
        for (const Growth::FrontPoint& point : cut)
            ids.Append(point.id);
        opened.fronts[index] = ids;
    }
    return opened;
}

/// One crack-step front to grow: its index, its flaw front and its index in
/// the new flaw.
struct FrontMatch {
    // In each field -1 stands for "not assigned". The three indices may differ once a crack has
    // split or lost a front, so they must not be used in place of each other.
    int stepFront = -1;
    int flawFront = -1;
    int newFront = -1;
};

/// The crack-face nodes that share their point with another (within a
/// billionth of the model's size: the two faces' copies of a node may differ
/// by rounding), each to the smallest id of its point.
ZTools::Dict<int, int> CoincidentCrackNodes(const ZTools::FemModel& model)
{
    // The box starts inside out, so the first node sets all of its bounds.
    ZTools::Trivex low(1e300, 1e300, 1e300), high(-1e300, -1e300, -1e300);
    for (const auto entry : model.nodes) {
        const ZTools::Trivex& p = entry.value.position;
        low = ZTools::Trivex(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = ZTools::Trivex(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    // Taken from the box diagonal: a model 100 units across has a tolerance of 1e-7.
    const double tolerance = 1e-9 * high.Distance(low);
    std::vector<std::pair<ZTools::Trivex, int>> nodes;
    // Only nodes on crack faces are candidates, so coincident nodes elsewhere in the model stay
    // separate.
    for (const auto entry : model.crackFacesOfNode)
        nodes.emplace_back(model.nodes.Get(entry.key).position, entry.key);
    // Sorting by x lets the inner loop below stop at the first node too far away in x, instead of
    // comparing every pair. Ids break ties to make the order definite.
    std::sort(nodes.begin(), nodes.end(), [](const auto& a, const auto& b) {
        return a.first.x < b.first.x || (a.first.x == b.first.x && a.second < b.second);
    });
    // Holds only the nodes to be replaced. A node missing from it keeps its own id.
    ZTools::Dict<int, int> merged;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (merged.Contains(nodes[i].second))
            continue;
        std::vector<int> point{nodes[i].second};
        for (size_t j = i + 1; j < nodes.size() && nodes[j].first.x - nodes[i].first.x <= tolerance; ++j)
            if (!merged.Contains(nodes[j].second) && nodes[j].first.Distance(nodes[i].first) <= tolerance)
                point.push_back(nodes[j].second);
        // Nodes 57, 12 and 80 at one point give the entries 57 to 12 and 80 to 12, with none for
        // 12 itself.
        const int kept = *std::min_element(point.begin(), point.end());
        for (const int id : point)
            if (id != kept)
                merged.Set(id, kept);
    }
    return merged;
}

} // namespace

// Builds the search tree that the growth calls use to find where a front leaves the body. Each
// propagation method builds its own, as the surface depends on the current model.
std::unique_ptr<ZTools::SearchTreeSpline> Z3DCore::GrowthSurfaceTree()
{
    // Without crack faces there is nothing to close, so the stored reconstruction serves and is
    // rebuilt only if it is absent.
    if (!femModel || femModel->crackFacesOfNode.Count() == 0) {
        if (!geomRecon || !geomRecon->recon)
            RebuildGeomRecon();
        return MakeEdgeSearchTree(*geomRecon);
    }
    // The surface of the model being grown, not of the uncracked deck (which
    // may be another mesh, or a cache of an earlier model), with its crack
    // closed: the crack faces border the outside too but are no surface a
    // grown front ends on, and the crack's cut through the outer surface
    // would leave a seam just where the front's ends cross it.
    ZTools::FemModel closed(*femModel);
    const ZTools::Dict<int, int> merged = CoincidentCrackNodes(*femModel);
    // Once elements on both sides of the crack name the same nodes, their faces coincide as
    // interior faces and drop out of the outer surface.
    for (auto entry : closed.elems)
        for (int& node : entry.value.nodes)
            if (const int* kept = merged.Find(node))
                node = *kept;
    // A local reconstruction leaves the geomRecon member as it was. Its edge settings are put in
    // before Reconstruct, which works from them.
    ZTools::GeomRecon recon;
    // Without analysis data the type is 0, and the flag passed below is false.
    const int code = analysisMeta ? analysisMeta->analysisType : 0;
    ZTools::ApplyGeomRecon(closed, recon, code == 2 || code == 16, false);
    recon.SetKinkAngle(edgeExtractParams.kinkAngle);
    recon.SetPlanarSeed(edgeExtractParams.doPlanarSeed, edgeExtractParams.planarAngle,
                        edgeExtractParams.minPlanarFacets);
    recon.Reconstruct(false);
    return MakeEdgeSearchTree(recon);
}

// Last step of all three propagation methods, giving the grown flaw template settings that the
// mesher can use as they stand.
void Z3DCore::PrepareFlawTemplateForGrowth(ZTools::FlawGeometry& flaw)
{
    // No front means nothing to place a template on: the settings go back to defaults, with
    // templates off and no radii.
    if (flaw.fronts.Count() == 0) {
        ZTools::TemplateParams params;
        params.SetDefaults();
        params.UseTemplates = false;
        params.Radii.Clear();
        flaw.templateParams = params;
        return;
    }
    // Only the type is switched; the values in Radii stay as they are.
    if (flaw.templateParams.UseTemplates && flaw.templateParams.RadiusType != ZTools::TemplateParams::AbsoluteRadius)
        flaw.templateParams.RadiusType = ZTools::TemplateParams::AbsoluteRadius;
}

// Grows each front of the last step from its flaw front to the fitted points, in a new flaw; the
// given one is not changed. Missing input or an unmatched front gives a warning and null, which
// GrowAndRemesh turns into an error. Growth that fails throws instead.
std::unique_ptr<ZTools::FlawGeometry> Z3DCore::PropagateFronts(const ZTools::FlawGeometry& flaw)
{
    if (!growthData || growthData->steps.Count() == 0 || growthData->steps[-1].fronts.Count() == 0) {
        Warn("No crack fronts to propagate");
        return nullptr;
    }
    // Not const, because the stop reason is written into this step when the growth is given up.
    ZTools::CrackStep& step = growthData->steps[-1];
    const int stepFronts = step.fronts.Count();
    std::unique_ptr<ZTools::SearchTreeSpline> tree = GrowthSurfaceTree();
    // More fronts in the step than in the flaw mean that a flaw front has come apart. The growth
    // calls are told, and the simple fallback is then not tried.
    const bool split = flaw.fronts.Count() < stepFronts;

    // The padding loop below repeats the last radius, so there has to be at least one.
    if (!templateParams || templateParams->Radii.Count() == 0) {
        Warn("Cannot propagate without a template radius");
        return nullptr;
    }
    // Radii 0.5 and 0.3 with four fronts become 0.5, 0.3, 0.3, 0.3. This extends the stored
    // parameters themselves, not a copy.
    while (templateParams->Radii.Count() < stepFronts)
        templateParams->Radii.Append(templateParams->Radii[-1]);

    List<FrontMatch> matches;
    // One front on each side can only belong together, so no geometric search is needed.
    if (stepFronts == 1 && flaw.fronts.Count() == 1) {
        matches.Append({0, 0, 0});
    } else {
        for (int i = 0; i < stepFronts; ++i) {
            const int k = Growth::MatchFront(flaw, PointPositions(step.fronts[i]));
            // With equal counts a front keeps its flaw index in the new flaw. A negative result of
            // the match is kept as -1 and dealt with below.
            matches.Append(k < 0 ? FrontMatch{i, -1, -1} : FrontMatch{i, k, k});
        }
        if (stepFronts != flaw.fronts.Count()) {
            // When the counts differ, new indices are dealt out in the order of the flaw fronts,
            // without gaps. If step fronts 0 and 1 lie on flaw fronts 2 and 0 of three, step front
            // 1 becomes new front 0 and step front 0 becomes new front 1.
            matches.Sort([](const FrontMatch& a, const FrontMatch& b) { return a.flawFront - b.flawFront; });
            // With fewer fronts in the step than in the flaw, unmatched ones are dropped here and
            // so do not end the growth in the check below.
            if (stepFronts < flaw.fronts.Count()) {
                List<FrontMatch> kept;
                for (const FrontMatch& match : matches)
                    if (match.flawFront >= 0)
                        kept.Append(match);
                matches = kept;
            }
            for (int n = 0; n < matches.Count(); ++n)
                matches[n].newFront = n;
            // Back to step order, in which the fronts are grown and reported.
            matches.Sort([](const FrontMatch& a, const FrontMatch& b) { return a.stepFront - b.stepFront; });
        }
    }
    // A crack-step front on no flaw front has nothing to grow from.
    for (const FrontMatch& match : matches) {
        if (match.flawFront < 0) {
            WarnFront("Front match not found for crack front %d", match.stepFront + 1);
            return nullptr;
        }
    }

    std::unique_ptr<FlawGeometry> grown = EmptiedCopy(flaw);
    // The new flaw takes the current template settings, not those it was last meshed with; the old
    // ones are still read from `flaw` for the radius warning.
    grown->templateParams = *templateParams;
    AppendEmptyFronts(*grown, stepFronts);
    const bool relative = templateParams->RadiusType == ZTools::TemplateParams::RelativeRadius;

    int failures = 0;
    for (const FrontMatch& match : matches) {
        const int i = match.stepFront;
        const ZTools::CrackFront& front = step.fronts[i];
        const List<Trivex>& fitFrt = front.fitFrt;
        // A single point would equal itself, hence the count test before the ends are compared.
        const bool closed = fitFrt.Count() > 1 && fitFrt[0] == fitFrt[-1];
        const bool twisted = IsTwisted(front, closed);
        double largest = 0.0;
        double smallest = 0.0;
        ExtensionRange(front.fitExt, largest, smallest);
        if (!(largest > 0.0)) {
            WarnFront("No crack growth for front %d", i + 1);
            // Standing still is a failure only if the growth variables ask for this front to move,
            // with a multiplier above zero. Either way its old shape is carried over.
            if (growthVariables && i < growthVariables->frontMult.Count() && growthVariables->frontMult[i] > 0.0)
                ++failures;
            CopyFront(flaw, match.flawFront, *grown, match.newFront);
            continue;
        }
        double tolerance = 0.1 * ShortestStep(front.fitOld);
        const bool partial = IsPartial(front, tolerance, smallest, tolerance);
        double sum = 0.0;
        int counted = 0;
        // Only advancing points enter the mean, so resting parts do not shrink the template.
        // Extensions 0, 0, 0.2 and 0.4 with a tolerance of 0.01 give 0.3, not 0.15.
        for (const double extension : front.fitExt) {
            if (extension > tolerance) {
                sum += extension;
                ++counted;
            }
        }
        const double meanExtension = counted > 0 ? sum / counted : 0.0;
        double radius = i < templateParams->Radii.Count() ? templateParams->Radii[i] : templateParams->Radii[0];
        if (relative) {
            const double percent = radius;
            // A share of 75 with a mean extension of 0.3 gives a radius of 0.225, stored as a
            // length in the new flaw only. The shared parameters keep the share for the next step.
            radius = percent / 100.0 * meanExtension;
            SetRadius(grown->templateParams, i, radius);
            WarnShrinkingRadius(flaw, match.flawFront, i, radius, percent, meanExtension);
        } else if (templateParams->RadiusType == ZTools::TemplateParams::VariableRadius) {
            Warn("Variable template radius not supported yet");
        }

        if (partial && twisted) {
            Warn("Not handling partial front advance with twisted crack surface");
            ++failures;
            break;
        }
        const List<Trivex> positions = PointPositions(front);
        // The simple growth is needed in two places: directly for twisted fronts, and as the
        // second attempt when no surface could be made. The target is a parameter because the flaw
        // may have been put back in between.
        const auto simple = [&](std::unique_ptr<FlawGeometry>& target) {
            return Growth::GrowFrontSimple(flaw, match.flawFront, match.newFront, positions, fitFrt, front.fitExt,
                                           *tree, target);
        };
        // The other methods would extend the old surface's shape, which does not suit a strongly
        // varying kink angle.
        if (twisted) {
            if (simple(grown) == Failed) {
                WarnFront("Failed to propagate crack front %d", i + 1);
                ++failures;
            }
            continue;
        }
        // What the new flaw was before this front, for the simple fallback.
        auto before = std::make_unique<FlawGeometry>(*grown);
        // A partial advance rebuilds the ring from the fitted old front; a full one grows the
        // whole front from the step's own points.
        const int code =
            partial ? Growth::RegrowFrontRing(flaw, match.flawFront, match.newFront, split, front.fitOld, fitFrt,
                                              front.fitExt, *tree, grown)
                    : Growth::GrowFront(flaw, match.flawFront, match.newFront, split, positions, fitFrt,
                                        front.fitExt, *tree, false, grown);
        if (code == Failed) {
            WarnFront("Failed to propagate crack front %d", i + 1);
            ++failures;
        } else if (code == Outside) {
            WarnFront("Crack front %d falls outside model", i + 1);
        } else if (code == NoSurface) {
            Warn("Failed to create new surface geometry");
            int fallback = Failed;
            if (!split) {
                Warn("Now attempting a simple surface geometry");
                // Whatever the first attempt left in the flaw is thrown away before the second
                // starts.
                grown = std::move(before);
                // With a split front this is not reached, so fallback keeps its starting value
                // Failed and the front is counted below.
                fallback = simple(grown);
            }
            if (fallback == Failed) {
                WarnFront(partial ? "Failed to create new surface geometry for crack front %d"
                                  : "Failed to propagate crack front %d",
                          i + 1);
                ++failures;
            } else if (fallback == Outside) {
                WarnFront("Crack front %d falls outside model", i + 1);
            }
        }
    }
    // The converted radii are lengths now; left as relative, they would be read as percentages
    // again.
    if (relative)
        grown->templateParams.RadiusType = ZTools::TemplateParams::AbsoluteRadius;
    PrepareFlawTemplateForGrowth(*grown);

    const bool failedGrowthStops =
        growthPlan && (growthPlan->stopCriteria & ZTools::GrowthPlan::FAILED_GROWTH) != 0;
    // One failure in three fronts is tolerated unless the growth plan stops on failed growth;
    // three in three stop in any case. The reason is recorded before the throw, so it stays in the
    // growth data while the new flaw is discarded.
    if (failures == stepFronts || (failures > 0 && failedGrowthStops)) {
        step.presence |= ZTools::CrackStep::HAS_STOP_REASON;
        step.stopReason = kStopFailedGrowth;
        throw ExceptionBase(181, "");
    }
    return grown;
}

// Grows the flaw from the fronts of the current model to the fitted points of the last step. The
// model's fronts may be numbered and directed differently from the step's, so the two are paired
// by distance first. Returns null if the input does not fit together.
std::unique_ptr<ZTools::FlawGeometry> Z3DCore::ReadGrowthFronts(const ZTools::FlawGeometry& flaw)
{
    List<List<int>> modelFronts;
    if (femModel)
        femModel->FrontNodeLists(modelFronts);
    if (modelFronts.Count() == 0) {
        Warn("No crack fronts to propagate");
        return nullptr;
    }
    // Fronts are paired one to one here, and each keeps its index, so a split or merged crack
    // cannot be handled.
    if (modelFronts.Count() != flaw.fronts.Count()) {
        Warn("Crack fronts split or merged; cannot do read growth");
        return nullptr;
    }
    if (!growthData || growthData->steps.Count() == 0 || growthData->steps[-1].fronts.Count() == 0) {
        Warn("No crack fronts to propagate");
        return nullptr;
    }
    const ZTools::CrackStep& step = growthData->steps[-1];

    // Holds copies of the step's lists, so they can be turned round to the model's direction
    // without touching the growth data.
    struct FrontPair {
        List<Trivex> fitOld;
        List<Trivex> fitFrt;
        List<double> fitExt;
        int stepFront = 0;
    };
    List<List<Trivex>> modelPoints;
    for (const List<int>& nodes : modelFronts) {
        List<Trivex> points;
        for (const int id : nodes)
            if (const ZTools::FemModel::Node* node = femModel->nodes.Find(id))
                points.Append(node->position);
        modelPoints.Append(points);
    }
    List<FrontPair> pairs;
    for (int m = 0; m < modelPoints.Count(); ++m) {
        // A front none of whose nodes is in the model has no position to match by, so nothing is
        // grown.
        if (modelPoints[m].Count() == 0)
            return nullptr;
        const Trivex& first = modelPoints[m][0];
        int owner = 0;
        int index = 0;
        bool reverse = false;
        if (modelPoints.Count() == 1) {
            const List<Trivex>& old = step.fronts[0].fitOld;
            // The front runs the other way if its first node is nearer to the old end. With an old
            // front from x = 0 to x = 10 and a first node at 9.8, the distances are 0.2 and 9.8,
            // so it is reversed.
            reverse = old.Count() > 0 && first.Distance(old[-1]) < first.Distance(old[0]);
        } else {
            // With several fronts the nearest old fitted point to the first node decides both
            // which step front belongs to it and, by its place in the list, the direction.
            double nearest = std::numeric_limits<double>::infinity();
            for (int f = 0; f < step.fronts.Count(); ++f) {
                const List<Trivex>& old = step.fronts[f].fitOld;
                for (int p = 0; p < old.Count(); ++p) {
                    const double distance = first.Distance(old[p]);
                    if (distance < nearest) {
                        nearest = distance;
                        owner = f;
                        index = p;
                    }
                }
            }
            // With nine old points the half is 4: a nearest point at index 4 keeps the direction,
            // one at index 5 reverses it.
            reverse = index > step.fronts[owner].fitOld.Count() / 2;
        }
        const ZTools::CrackFront& front = step.fronts[owner];
        FrontPair pair{front.fitOld, front.fitFrt, front.fitExt, owner};
        // All three lists are turned together, as an extension belongs to the point at the same
        // index.
        if (reverse) {
            pair.fitOld.Reverse();
            pair.fitFrt.Reverse();
            pair.fitExt.Reverse();
        }
        // Added in model order, so pairs[m] and modelPoints[m] describe the same front in the
        // growth loop.
        pairs.Append(pair);
    }

    // Starts from the full flaw, not an emptied one, so a front that does not grow simply keeps
    // its old shape.
    std::unique_ptr<FlawGeometry> grown = std::make_unique<FlawGeometry>(flaw);
    grown->UpdateNextVertexId();
    List<int> modelOfFlawFront;
    for (int l = 0; l < flaw.fronts.Count(); ++l)
        modelOfFlawFront.Append(-1);
    // The matches are stored by flaw front, since the growth loop runs over those. A model front
    // on no flaw front ends the whole growth.
    for (int m = 0; m < modelPoints.Count(); ++m) {
        const int l = Growth::MatchFront(flaw, modelPoints[m]);
        if (l < 0) {
            WarnFront("Front match not found for crack front %d", m + 1);
            return nullptr;
        }
        modelOfFlawFront[l] = m;
    }
    // Built only after every model front has found its match, as the reconstruction would be
    // wasted otherwise.
    std::unique_ptr<ZTools::SearchTreeSpline> tree = GrowthSurfaceTree();

    int failures = 0;
    for (int l = 0; l < flaw.fronts.Count(); ++l) {
        const int m = modelOfFlawFront[l];
        if (m < 0)
            continue;
        const FrontPair& pair = pairs[m];
        double largest = 0.0;
        double smallest = 0.0;
        ExtensionRange(pair.fitExt, largest, smallest);
        if (!(largest > 0.0)) {
            WarnFront("No crack growth for front %d", l + 1);
            continue;
        }
        const ZTools::CrackFront& stepFront = step.fronts[std::min(l, step.fronts.Count() - 1)];
        ZTools::CrackFront tested = stepFront;
        tested.fitExt = pair.fitExt;
        // The spacing is measured on the model's nodes here, not on the fitted old front as in
        // PropagateFronts.
        double tolerance = 0.1 * ShortestStep(modelPoints[m]);
        const bool partial = IsPartial(tested, tolerance, smallest, tolerance);
        const int code = partial ? Growth::RegrowFrontRing(flaw, l, l, false, pair.fitOld, pair.fitFrt, pair.fitExt,
                                                           *tree, grown)
                                 : Growth::GrowFront(flaw, l, l, false, modelPoints[m], pair.fitFrt, pair.fitExt,
                                                     *tree, false, grown);
        if (code == Failed) {
            WarnFront("Failed to propagate crack front %d", l + 1);
            ++failures;
        } else if (code == Outside) {
            WarnFront("Crack front %d falls outside model", l + 1);
        } else if (code == NoSurface) {
            // There is no second attempt with a simple surface in this method, so a missing
            // surface counts as a failure.
            Warn("Failed to create new surface geometry;");
            WarnFront("Failed to propagate crack front %d", l + 1);
            ++failures;
        }
    }
    PrepareFlawTemplateForGrowth(*grown);
    // Thrown only if every front failed; with some grown, the flaw is returned and the warnings
    // tell which did not.
    if (failures == modelPoints.Count())
        throw ExceptionBase(181, "");
    return grown;
}

// Joins the fronts listed in the description into one and grows the first unmerged one beside it.
// The renumbering from old to new fronts is written back into the description. No growth steps
// give null; a bad index or any failure throws.
std::unique_ptr<ZTools::FlawGeometry> Z3DCore::PropagateAndMergeFronts(const ZTools::FlawGeometry& flaw,
                                                                       FrontMergeDescription& merge,
                                                                       const ZTools::List<double>& radii)
{
    if (!growthData || growthData->steps.Count() == 0) {
        Warn("No crack fronts to propagate");
        return nullptr;
    }
    const int oldCount = flaw.fronts.Count();
    // Every index of the description is checked before the fronts are
    // renumbered by it: a bad one fails the way the merge itself would.
    bool valid = merge.mergeFronts.Count() > 0;
    for (const List<int>* indices : {&merge.mergeFronts, &merge.unmergedFronts, &merge.skippedFronts})
        for (const int front : *indices)
            valid = valid && front >= 0 && front < oldCount;
    if (!valid) {
        Warn("Invalid front index in the merge description");
        Warn("Failed to propagate and merge crack front");
        throw ExceptionBase(181, "");
    }
    std::unique_ptr<ZTools::SearchTreeSpline> tree = GrowthSurfaceTree();
    // Merged fronts share the index of the lowest of them; the others keep
    // their order.
    int lowestMerged = std::numeric_limits<int>::max();
    // The joined front takes this one's place in the order; the loop below passes over the other
    // merged fronts.
    for (const int front : merge.mergeFronts)
        lowestMerged = std::min(lowestMerged, front);
    merge.frontRenumbering.Clear();
    int next = 0;
    // Merging 1 and 3 of five fronts maps 0 to 0, 1 to 1, 2 to 2 and 4 to 3, which makes four new
    // fronts. The loop after it adds 3 to 1, so every old index has an entry.
    for (int old = 0; old < oldCount; ++old) {
        bool merged = false;
        for (const int front : merge.mergeFronts)
            merged = merged || front == old;
        if (merged && old != lowestMerged)
            continue;
        merge.frontRenumbering.Set(old, next++);
    }
    for (const int front : merge.mergeFronts)
        merge.frontRenumbering.Set(front, merge.frontRenumbering.Get(lowestMerged));
    const int newCount = next;

    std::unique_ptr<FlawGeometry> grown = EmptiedCopy(flaw);
    AppendEmptyFronts(*grown, newCount);
    // Skipped and unmerged fronts are first carried over as they are, so their slots are filled
    // before any growth.
    List<int> unchanged = merge.skippedFronts;
    unchanged.AppendAll(merge.unmergedFronts);
    for (const int old : unchanged)
        CopyFront(flaw, old, *grown, merge.frontRenumbering.Get(old));

    ZTools::TemplateParams params = flaw.templateParams;
    params.Radii.Clear();
    // -1 marks a radius as still unset, which the fill below tests for.
    for (int n = 0; n < newCount; ++n)
        params.Radii.Append(-1.0);
    // A relative radius is a share of a front's extension, which a merge to
    // the points of its new front does not have: taken as a length it would
    // give the merged front a template of 75 (the default share) in the
    // model's length unit. The fronts keep the radii they were meshed with.
    const bool givenLengths = !templateParams || templateParams->RadiusType != ZTools::TemplateParams::RelativeRadius;
    for (int old = 0; old < oldCount; ++old) {
        const int target = merge.frontRenumbering.Get(old);
        if (givenLengths && old < radii.Count())
            params.Radii[target] = radii[old];
        else if (params.Radii[target] < 0.0 && old < flaw.templateParams.Radii.Count())
            params.Radii[target] = flaw.templateParams.Radii[old];
    }
    grown->templateParams = params;

    ZTools::FrontMergeData data;
    data.merge_fit_points = merge.mergeFitPoints;
    data.front_merge_index = merge.mergeFronts;
    data.front_merge_order = merge.mergeOrder;
    data.front_not_merged = merge.unmergedFronts;
    data.not_merged_fit_points = merge.unmergedFitPoints;
    data.front_skipped = merge.skippedFronts;
    data.frontIndexMap = merge.frontRenumbering;

    int failures = 0;
    // Only the merge works on the opened fronts; the unmerged front below is grown from the flaw
    // as it was given.
    const FlawGeometry opened = WithMergedFrontsOpened(flaw, merge.mergeFronts, growthData->steps[-1], *tree);
    const int code = Growth::GrowMergeFronts(opened, data, *tree, grown);
    if (code == Failed) {
        Warn("Failed to propagate and merge crack front");
        ++failures;
    } else if (code == Outside) {
        Warn("Crack front falls outside model");
    }
    if (merge.unmergedFronts.Count() > 0) {
        const int old = merge.unmergedFronts[0];
        const ZTools::CrackStep& step = growthData->steps[-1];
        // The indices were checked against the flaw, but the step may hold fewer fronts, so its
        // own count is tested too.
        if (old >= 0 && old < step.fronts.Count() && old < oldCount) {
            const ZTools::CrackFront& front = step.fronts[old];
            const int unmerged = Growth::GrowFront(flaw, old, merge.frontRenumbering.Get(old), false,
                                                   PointPositions(front), merge.unmergedFitPoints, front.fitExt,
                                                   *tree, false, grown);
            if (unmerged == Failed) {
                Warn("Failed to propagate and merge crack front");
                ++failures;
            } else if (unmerged == Outside) {
                Warn("Crack front falls outside model");
            }
        }
    }
    PrepareFlawTemplateForGrowth(*grown);
    // One failure is enough here, unlike in the other two propagation methods: a flaw with only
    // part of the merge done is not passed on.
    if (failures > 0)
        throw ExceptionBase(181, "");
    return grown;
}

namespace {

/// Takes the model's crack-front ids away for a growth, which numbers the
/// grown fronts afresh, and gives them back unless the growth was done: a
/// failed growth leaves the model as it was, front ids included.
class FrontIdsOfTheGrowth {
public:
    // The parameter hides the member of the same name, and moving from it leaves the core's own
    // pointer null for the duration of the growth.
    FrontIdsOfTheGrowth(std::unique_ptr<ZTools::CrackFrontIds>& ids, const int& flags)
        : ids(ids), flags(flags), previous(std::move(ids))
    {
    }
    ~FrontIdsOfTheGrowth()
    {
        // Runs on a normal return and on an exception alike. The flag is read at that moment, so
        // it has to be cleared before the growth and set only once the remesh is done. Ids made by
        // an unfinished growth are replaced by the previous ones.
        if (!(flags & Z3DCore::GrowStepDone))
            ids = std::move(previous);
    }
    // A second object would also try to give the ids back.
    FrontIdsOfTheGrowth(const FrontIdsOfTheGrowth&) = delete;
    FrontIdsOfTheGrowth& operator=(const FrontIdsOfTheGrowth&) = delete;

private:
    std::unique_ptr<ZTools::CrackFrontIds>& ids;
    // A reference, because the value that matters is the one at the end of the scope, not at
    // construction.
    const int& flags;
    std::unique_ptr<ZTools::CrackFrontIds> previous;
};

} // namespace

// Grows the current flaw and remeshes the model with it. Callers tell success by GrowStepDone:
// errors throw, but a remesh that merely does not succeed returns with the flag clear.
void Z3DCore::GrowAndRemesh(bool readFromFile, Z3DCoreStatusHandler* statusHandler, const ZTools::String& flawFile)
{
    // Cleared first, since a flag left from an earlier growth would keep the guard below from
    // giving the ids back.
    stateFlags &= ~GrowStepDone;
    const FrontIdsOfTheGrowth frontIds(crackFrontIds, stateFlags);
    // Reading a growth reports its errors as 179, computing one as 178.
    if (!flawGeometry)
        throw ExceptionBase(readFromFile ? 179 : 178, "");
    std::unique_ptr<FlawGeometry> grown = readFromFile ? ReadGrowthFronts(*flawGeometry) : PropagateFronts(*flawGeometry);
    if (!grown)
        throw ExceptionBase(readFromFile ? 179 : 178, "");
    if (RemeshGrownFlaw(*grown, statusHandler, flawFile)) {
        // Done only after a successful remesh, so a failed attempt leaves the scaled radii in
        // place.
        if (templateParams && templateParams->AreRadiiScaled())
            templateParams->ResetRadii();
        // Set before the guard goes out of scope, so the old front ids are dropped and the new
        // state stays.
        stateFlags |= GrowStepDone;
    }
}

// The same sequence and success flag as GrowAndRemesh, but with the merging growth and radii given
// by the caller, and without the reset of scaled radii.
void Z3DCore::GrowMergeAndRemesh(Z3DCoreStatusHandler* statusHandler, FrontMergeDescription& merge,
                                 const ZTools::List<double>& radii, const ZTools::String& flawFile)
{
    stateFlags &= ~GrowStepDone;
    const FrontIdsOfTheGrowth frontIds(crackFrontIds, stateFlags);
    if (!flawGeometry)
        throw ExceptionBase(178, "");
    std::unique_ptr<FlawGeometry> grown = PropagateAndMergeFronts(*flawGeometry, merge, radii);
    if (!grown)
        throw ExceptionBase(178, "");
    if (RemeshGrownFlaw(*grown, statusHandler, flawFile))
        stateFlags |= GrowStepDone;
}

// Shared last part of both growths: saves the flaw if a file is named, then inserts it and meshes.
// False means that meshing ended without success or exception, and the callers then leave
// GrowStepDone clear.
bool Z3DCore::RemeshGrownFlaw(const ZTools::FlawGeometry& grown, Z3DCoreStatusHandler* statusHandler,
                              const ZTools::String& flawFile)
{
    // The grown flaw is kept before the remesh, which may fail; it replaces
    // an existing file whole, and a file that cannot be written is an error.
    if (!flawFile.IsEmpty()) {
        // The text is completed in memory first, so an error while writing it out does not touch
        // the file.
        std::ostringstream text;
        grown.Write(text);
        // The extension is replaced whatever it was: "run/step2.inp" is saved as "run/step2.crk".
        SaveFileWhole(flawFile.PathWithoutExtension() + ".crk", text.str());
    }
    // Tested after the save, so the grown flaw is on disk even when there is no original model to
    // mesh.
    if (!origModel)
        throw ExceptionBase(144, "GrowAndRemesh");
    TakeUncrackedMesh();
    bool meshed = false;
    try {
        meshed = InsertAndMesh(grown, statusHandler);
    } catch (const ExceptionBase&) {
        // The core's own exceptions keep their code; any other becomes 165, so callers have one
        // exception type to handle from the meshing.
        throw;
    } catch (...) {
        throw ExceptionBase(165, "");
    }
    if (!meshed)
        Warn("Error inserting and meshing; maybe reduce template radius");
    return meshed;
}

} // namespace ZCore
