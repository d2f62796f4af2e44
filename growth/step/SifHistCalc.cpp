/*
 * Traces how K values change along a path through the successive crack fronts of a growth history.
 * A front graph first gives the nodes, pairs of step and front. LayPath then picks one point per
 * front it can use: at a fixed normalized position, nearest to the previous point, or where a
 * plane cuts the front. Each entry is interpolated between two neighbouring front points.
 * LeastSquaresPath can afterwards pull the entries towards a fitted curve while keeping them on
 * their fronts. ComputeHistory and ComputeSifPath run this sequence, and both set the distance
 * limits before laying the path because the path methods read them from the object.
 */
#include "growth/step/SifHistCalc.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "growth/step/FrontPolyline.h"

#include <cfloat>
#include <cmath>

namespace ZTools {

namespace {

/// Path flag bits of the point data kinds.
constexpr int kPathKFlags = SifPath::K_I | SifPath::K_II | SifPath::K_III;

// The translated text goes in as an argument of "%s", so a percent sign in a translation is
// printed and not read as a format.
void WarnSifHist(const char* text)
{
    Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC(text));
}

/// (1 − t)·a + t·b.
Trivex Lerp(const Trivex& a, const Trivex& b, double t) { return a * (1.0 - t) + b * t; }
double Lerp(double a, double b, double t) { return a * (1.0 - t) + b * t; }

/// Interpolates per-result-set values; a value missing at the second point counts as zero.
template <class T, ZTools::ListSlots Slots>
void LerpList(const List<T, Slots>& first, const List<T, Slots>& second, double t, List<T>& out)
{
    // ReplaceLastEntry passes lists that are already filled, so old values must go first. The
    // result is as long as the first list: with t = 0.25, a value 8 that has no partner becomes
    // 0.75 · 8 = 6, while surplus values of the second list are dropped.
    out.Clear();
    for (int k = 0; k < first.Count(); ++k) out.Append(Lerp(first[k], k < second.Count() ? second[k] : T {}, t));
}

/// The whole graph: a copy of the caller's, else one built over the history.
std::unique_ptr<FrontGraph> GraphFor(const FrontGraph* graph, const CrackGrowthData& data)
{
    // Both branches hand over a graph that the caller of this function owns, so the given graph is
    // neither kept nor freed here.
    return graph ? std::make_unique<FrontGraph>(*graph) : FrontGraph::Build(data);
}

/// The steps (all, or all but the last) whose every point carries the bit.
bool StepComplete(const CrackStep& step, std::uint32_t bit)
{
    for (const CrackFront& front : step.fronts)
        for (const FrontPoint& point : front.points)
            if (!(point.presence & bit)) return false;
    // A step without fronts or points also ends here and counts as complete.
    return true;
}

// Looks at the value lists themselves, where StepComplete looks at the presence bits; DataFlags
// asks for both before it reports K data. As there, a step without points passes.
bool StepHasKValues(const CrackStep& step)
{
    for (const CrackFront& front : step.fronts)
        for (const FrontPoint& point : front.points)
            if (point.Ks.Count() == 0) return false;
    return true;
}

} // namespace

// Keeps only the pointer, so the history must outlive this object or be handed to its ownedData.
// The limits set here are defaults that ComputeHistory and ComputeSifPath overwrite from their
// parameters.
SifHistCalc::SifHistCalc(CrackGrowthData* history)
    : data(history), max_n_dist(0.9), min_n_dist(0.1), max_smooth_n_dist(0.85), min_smooth_n_dist(0.15)
{
}

// Gives a pointer into the history, or null when there is no history or an index is out of range.
// Negative indices are caught too, so callers can pass node values on unchecked as long as they
// test the result.
const CrackFront* SifHistCalc::Front(int step, int front) const
{
    if (!data || step < 0 || step >= data->steps.Count()) return nullptr;
    const CrackStep& crackStep = data->steps[step];
    if (front < 0 || front >= crackStep.fronts.Count()) return nullptr;
    return &crackStep.fronts[front];
}

// Two points are the least that form a segment to interpolate on. Only the first point is asked
// for K values; it stands for the whole front here.
bool SifHistCalc::Usable(int step, int front) const
{
    const CrackFront* f = Front(step, front);
    return f && f->points.Count() >= 2 && (f->points[0].presence & FrontPoint::HAS_KS);
}

// Works out which kinds of data a path over this history can carry and, as a side effect, rebuilds
// the record of steps that lack them. The last step is left out of that record. Example with three
// steps: coordinates complete at step 0 but not at step 1 give the CARTESIAN_COORD flag and an
// entry for step 1.
int SifHistCalc::DataFlags()
{
    if (!data) return 0;
    // Each path method calls this function anew, so the record starts empty to keep results of an
    // earlier call out.
    missing.Clear();
    const int stepCount = data->steps.Count();
    int flags = 0;
    // Bits are merged into an existing entry because one step can lack several kinds of data.
    const auto markMissing = [&](int step, int bits) {
        if (int* present = missing.Find(step))
            *present |= bits;
        else
            missing.Set(step, bits);
    };
    // A kind joins the path when one step before the last has it at every point;
    // the steps without it are remembered.
    const struct {
        std::uint32_t pointBit;
        int pathBits;
    } kinds[] = {{FrontPoint::HAS_NPOS, SifPath::NORMALIZED_COORD},
                 {FrontPoint::HAS_COORD, SifPath::CARTESIAN_COORD},
                 {FrontPoint::HAS_AXES, SifPath::FRONT_FRAME}};
    for (const auto& kind : kinds) {
        bool anyComplete = false;
        for (int s = 0; s + 1 < stepCount; ++s) anyComplete = anyComplete || StepComplete(data->steps[s], kind.pointBit);
        if (!anyComplete) continue;
        flags |= kind.pathBits;
        for (int s = 0; s + 1 < stepCount; ++s)
            if (!StepComplete(data->steps[s], kind.pointBit)) markMissing(s, kind.pathBits);
    }
    // The presence bit may come from any step, the last included, but actual K values must exist
    // throughout at least one earlier step. A last step with K values alone therefore does not set
    // the K flags.
    bool anyFlagged = false;
    for (int s = 0; s < stepCount; ++s) anyFlagged = anyFlagged || StepComplete(data->steps[s], FrontPoint::HAS_KS);
    bool anyValues = false;
    for (int s = 0; s + 1 < stepCount; ++s) anyValues = anyValues || StepHasKValues(data->steps[s]);
    if (anyFlagged && anyValues) {
        flags |= kPathKFlags;
        for (int s = 0; s + 1 < stepCount; ++s)
            if (!StepHasKValues(data->steps[s])) markMissing(s, kPathKFlags);
    }
    return flags;
}

int SifHistCalc::SegmentAtNormDist(double nDist, int step, int front) const
{
    const CrackFront* f = Front(step, front);
    return f ? FrontPolyline::SegmentAtNormDist(f->points, nDist) : 0;
}

// Falls back to segment 0 with a warning when the front does not exist or no segment is found, so
// callers get an index they can use as a starting guess but cannot tell a fallback from a real
// hit.
int SifHistCalc::NearestSegment(const Trivex& point, int step, int front) const
{
    const CrackFront* f = Front(step, front);
    const int best = f ? FrontPolyline::NearestProjectedSegment(f->points, point) : -1;
    if (best >= 0) return best;
    WarnSifHist("Error finding point on front");
    return 0;
}

// Finds the segment whose ends lie on opposite sides of the plane normal · x + D = 0. A front can
// cross the plane several times, so the segment whose midpoint is nearest to the reference wins,
// and the earlier one on a tie. Returns −1 when nothing crosses.
int SifHistCalc::PlaneCrossing(const Trivex& normal, double D, int step, int front, const Trivex& reference) const
{
    const CrackFront* f = Front(step, front);
    int best = -1;
    double bestDistance = 0.0;
    for (int i = 0; f && i + 1 < f->points.Count(); ++i) {
        const Trivex& a = f->points[i].Coord;
        const Trivex& b = f->points[i + 1].Coord;
        // Equal signs mean no crossing. A product of zero is kept, so an end lying exactly on the
        // plane counts as a hit.
        if ((Dot(normal, a) + D) * (Dot(normal, b) + D) > 0.0) continue;
        const double distance = ((a + b) * 0.5 - reference).Length();
        if (best < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// Overwrites only those fields for which both points carry the data; the others keep what the
// entry held before. That lets the same code fill a new entry and update an existing one. Both
// indices must be valid points of an existing front.
void SifHistCalc::InterpolateEntry(double t, int step, int front, int i, int j, SifPath::SifEntry& entry) const
{
    const CrackFront* f = Front(step, front);
    ZASSERT(f && i >= 0 && j >= 0 && i < f->points.Count() && j < f->points.Count());
    const FrontPoint& a = f->points[i];
    const FrontPoint& b = f->points[j];
    const auto both = [&](std::uint32_t bit) { return (a.presence & bit) && (b.presence & bit); };
    if (both(FrontPoint::HAS_NPOS)) entry.coord = Lerp(a.NPos, b.NPos, t);
    if (both(FrontPoint::HAS_COORD)) entry.point = Lerp(a.Coord, b.Coord, t);
    if (both(FrontPoint::HAS_AXES)) {
        entry.frame[0] = Lerp(a.Axes[0], b.Axes[0], t).Normalized();
        entry.frame[1] = Lerp(a.Axes[1], b.Axes[1], t).Normalized();
        // Blending two unit vectors shortens them, hence the normalizing above. The third axis is
        // derived from the first two instead of being blended, which keeps it at right angles to
        // both.
        entry.frame[2] = Cross(entry.frame[0], entry.frame[1]);
    }
    if (both(FrontPoint::HAS_KS)) LerpList(a.Ks, b.Ks, t, entry.k_values);
    if (both(FrontPoint::HAS_JS)) LerpList(a.Js, b.Js, t, entry.j_values);
    if (both(FrontPoint::HAS_TS)) LerpList(a.Ts, b.Ts, t, entry.t_values);
    if (both(FrontPoint::HAS_TEMP)) LerpList(a.Temp, b.Temp, t, entry.temps);
    entry.front_index = front;
}

void SifHistCalc::AppendEntry(double t, int step, int front, int i, int j, SifPath& path) const
{
    SifPath::SifEntry entry;
    // A new entry's frame is the identity until both points give one.
    entry.frame[0] = Trivex {1, 0, 0};
    entry.frame[1] = Trivex {0, 1, 0};
    entry.frame[2] = Trivex {0, 0, 1};
    InterpolateEntry(t, step, front, i, j, entry);
    path.entries.Append(entry);
}

// Needs a path with at least one entry, since it writes to the last one. Data missing at either
// point stays as the previous interpolation left it.
void SifHistCalc::ReplaceLastEntry(double t, int step, int front, int i, int j, SifPath& path) const
{
    InterpolateEntry(t, step, front, i, j, path.entries[-1]);
}

// The front must exist, as the pointer is not tested here; callers check with Usable or Front
// beforehand.
void SifHistCalc::AppendAtNormDist(double nDist, int step, int front, SifPath& path) const
{
    const FrontPolyline::SegmentPoint place = FrontPolyline::AtNormDist(Front(step, front)->points, nDist);
    AppendEntry(place.t, step, front, place.segment, place.segment + 1, path);
}

void SifHistCalc::ReplaceLastAtNormDist(double nDist, int step, int front, SifPath& path) const
{
    const FrontPolyline::SegmentPoint place = FrontPolyline::AtNormDist(Front(step, front)->points, nDist);
    ReplaceLastEntry(place.t, step, front, place.segment, place.segment + 1, path);
}

// Fronts that are not usable are passed over, so the path can have fewer entries than there are
// nodes.
std::unique_ptr<SifPath> SifHistCalc::ConstNPath(double nDist, const List<FrontGraph::PathNode>& nodes)
{
    auto path = std::make_unique<SifPath>();
    path->flags = DataFlags();
    for (const FrontGraph::PathNode& node : nodes)
        if (Usable(node.step, node.front)) AppendAtNormDist(nDist, node.step, node.front, *path);
    return path;
}

// Follows the crack from front to front: each new point is the one closest to the point chosen
// before it. The given position therefore matters only on the first front.
std::unique_ptr<SifPath> SifHistCalc::ClosestPath(double nDist, const List<FrontGraph::PathNode>& nodes)
{
    auto path = std::make_unique<SifPath>();
    path->flags = DataFlags();
    int k = 0;
    // The path starts on the first front that has a segment; K values are not needed there.
    for (; k < nodes.Count(); ++k) {
        const CrackFront* first = Front(nodes[k].step, nodes[k].front);
        if (first && first->points.Count() >= 2) break;
    }
    if (k == nodes.Count()) return path;
    AppendAtNormDist(nDist, nodes[k].step, nodes[k].front, *path);
    Trivex reference = path->entries[-1].point;
    for (++k; k < nodes.Count(); ++k) {
        const int step = nodes[k].step;
        const int front = nodes[k].front;
        if (!Usable(step, front)) continue;
        // The search is over the whole front; the limits are applied to its result afterwards.
        const FrontPolyline::SegmentPoint place = FrontPolyline::Closest(Front(step, front)->points, reference);
        AppendEntry(place.t, step, front, place.segment, place.segment + 1, *path);
        // The normalized position is known only once the entry has been interpolated, so the entry
        // is appended first and replaced if it lies too near a front end. With limits 0.1 and 0.9,
        // a point at 0.96 is moved to 0.9.
        const double reached = path->entries[-1].coord;
        if (reached > max_n_dist)
            ReplaceLastAtNormDist(max_n_dist, step, front, *path);
        else if (reached < min_n_dist)
            ReplaceLastAtNormDist(min_n_dist, step, front, *path);
        // Taken after the limits were applied, so the next front is searched from the point that
        // is really in the path.
        reference = path->entries[-1].point;
    }
    return path;
}

std::unique_ptr<SifPath> SifHistCalc::PlanePath(const Trivex& normal, const Trivex& point,
                                                const List<FrontGraph::PathNode>& nodes)
{
    auto path = std::make_unique<SifPath>();
    path->flags = DataFlags();
    // With this offset, normal · x + D is zero at the given point. The normal need not have unit
    // length, because its scale cancels in the ratio a / (a − b) below.
    const double D = -Dot(normal, point);
    Trivex reference = point;
    for (const FrontGraph::PathNode& node : nodes) {
        if (!Usable(node.step, node.front)) continue;
        const int i = PlaneCrossing(normal, D, node.step, node.front, reference);
        if (i < 0) continue;
        const List<FrontPoint>& points = Front(node.step, node.front)->points;
        const double a = Dot(normal, points[i].Coord) + D;
        const double b = Dot(normal, points[i + 1].Coord) + D;
        // The signed distances change linearly along the segment: a = 2 and b = −6 give t = 2 / 8
        // = 0.25. As PlaneCrossing rules out equal signs, a equals b only if both are zero; the
        // segment then lies in the plane and its first end is taken.
        AppendEntry(a != b ? a / (a - b) : 0.0, node.step, node.front, i, i + 1, *path);
        reference = path->entries[-1].point;
    }
    return path;
}

// An unknown path type gives null, which both callers return as their own result.
std::unique_ptr<SifPath> SifHistCalc::LayPath(int pathType, double constN, double nearN, const Trivex& normal,
                                              const Trivex& planePoint, const List<FrontGraph::PathNode>& nodes)
{
    switch (pathType) {
    case SifPathType::CONST_N: return ConstNPath(constN, nodes);
    case SifPathType::CLOSEST: return ClosestPath(nearN, nodes);
    case SifPathType::PLANE: return PlanePath(normal, planePoint, nodes);
    default: return nullptr;
    }
}

// Distance from the curve point at t to the straight line through point along direction, measured
// to the foot of the perpendicular. For the line through the origin along (2, 0, 0), the curve
// point (3, 4, 0) gives s = 6 / 4 = 1.5, foot (3, 0, 0) and distance 4. A zero direction leaves
// the distance to the point itself.
double FindLinePolyMin::Function(double t)
{
    const Trivex c = curve.Evaluate(t);
    const double lengthSquared = Dot(direction, direction);
    const double s = lengthSquared > 0.0 ? Dot(c - point, direction) / lengthSquared : 0.0;
    return (c - (point + direction * s)).Length();
}

// Fits one curve through all path points, then looks on each front for the place nearest to that
// curve. Entries are interpolated afresh there, so K values and frames belong to the moved point.
// Entry e is paired with node e, so path and nodes must run in the same direction.
std::unique_ptr<SifPath> SifHistCalc::LeastSquaresPath(int order, const List<FrontGraph::PathNode>& nodes,
                                                       const SifPath& path)
{
    const int n = path.entries.Count();
    if (n == 0) {
        WarnSifHist("No points for path; no smoothing done");
        return std::make_unique<SifPath>();
    }
    // One point has no curve to move onto (its start parameter e/(n − 1) has no value).
    if (n == 1) return std::make_unique<SifPath>(path);

    auto smoothedPath = std::make_unique<SifPath>();
    smoothedPath->flags = DataFlags();
    List<Trivex> positions;
    for (const SifPath::SifEntry& entry : path.entries) positions.Append(entry.point);
    const PolyFit3D curve(order, positions);

    for (int e = 0; e < n; ++e) {
        const bool hasNode = e < nodes.Count();
        const CrackFront* f = hasNode ? Front(nodes[e].step, nodes[e].front) : nullptr;
        const int m = f ? f->points.Count() : 0;
        if (m < 2) {
            // No front to move the point onto: it stays where it was.
            smoothedPath->entries.Append(path.entries[e]);
            continue;
        }
        const int step = nodes[e].step;
        const int front = nodes[e].front;
        const List<FrontPoint>& points = f->points;
        // The search starts from the segment nearest to the old point and from an evenly spaced
        // curve parameter: entry 2 of 5 starts at 2 / 4 = 0.5.
        const FrontPolyline::SegmentPoint near = FrontPolyline::NearestToCurve(
            points, curve, NearestSegment(positions[e], step, front), static_cast<double>(e) / (n - 1));
        int l = near.segment;
        double u = near.t;
        const FrontPoint& a = points[l];
        const FrontPoint& b = points[l + 1];
        if ((a.presence & FrontPoint::HAS_NPOS) && (b.presence & FrontPoint::HAS_NPOS)) {
            const double v = Lerp(a.NPos, b.NPos, u);
            const auto moveTo = [&](double nDist) {
                const FrontPolyline::SegmentPoint place = FrontPolyline::AtNormDist(points, nDist);
                l = place.segment;
                u = place.t;
            };
            // Both tests use the position found before any move, so with the lower limit below the
            // upper one at most one of them applies.
            if (min_smooth_n_dist >= v) moveTo(min_smooth_n_dist);
            if (v >= max_smooth_n_dist) moveTo(max_smooth_n_dist);
        }
        AppendEntry(u, step, front, l, l + 1, *smoothedPath);
    }
    return smoothedPath;
}

// Works on a clone, so the history itself keeps its raw K values. Each front and load step gets
// its own polynomial over normalized position.
std::unique_ptr<CrackGrowthData> SifHistCalc::SmoothKs(int order)
{
    std::unique_ptr<CrackGrowthData> copy = data->Clone();
    for (int i = 0; i < copy->steps.Count(); ++i) {
        CrackStep& step = copy->steps[i];
        if (step.fronts.Count() == 0 || step.fronts[0].points.Count() == 0) continue;
        if (!(step.fronts[0].points[0].presence & FrontPoint::HAS_KS)) continue;
        if (copy->loadCaseMaps.Count() == 0) continue;   // no load steps to smooth
        LoadStepMap& map = *copy->GetLoadStepMap(i);
        for (CrackFront& front : step.fronts) {
            // Load steps are numbered from 1; the map turns each number into an index into the
            // points' K lists.
            for (int loadStep = 1; loadStep <= map.NumLoadSteps(); ++loadStep) {
                const int r = map.StepResultIndex(loadStep);
                List<double> parameters;
                List<Trivex> values;
                for (const FrontPoint& point : front.points) {
                    // Points near the front ends do not shape the polynomial but still receive its
                    // values below. With limits 0.15 and 0.85, a point at 0.05 is left out of the
                    // fit, yet its K becomes the fit evaluated at 0.05.
                    if (point.NPos < min_smooth_n_dist || point.NPos > max_smooth_n_dist) continue;
                    parameters.Append(point.NPos);
                    values.Append(r >= 0 && r < point.Ks.Count() ? point.Ks[r] : Trivex {});
                }
                const PolyFit3D fit(order, parameters, values);
                // Too few points in the range give no polynomial: the values stay
                // rather than being replaced by zeros.
                if (!fit.Fitted()) continue;
                for (FrontPoint& point : front.points) {
                    point.presence |= FrontPoint::HAS_KS;
                    if (r >= 0 && r < point.Ks.Count()) point.Ks[r] = fit.Evaluate(point.NPos);
                }
            }
        }
    }
    return copy;
}

// Returns null for a history of fewer than two steps or an unknown path type. A negative final
// step stands for the last one.
std::unique_ptr<SifPath> SifHistCalc::ComputeHistory(const SifHistParams& p, const FrontGraph* givenGraph)
{
    if (!data || data->steps.Count() < 2) return nullptr;
    const std::unique_ptr<FrontGraph> graph = GraphFor(givenGraph, *data);
    const int lastStep = p.final_step < 0 ? data->steps.Count() - 1 : p.final_step;
    List<FrontGraph::PathNode> nodes;
    if (p.reverse_dir) {
        nodes = graph->PathBack(lastStep, p.final_front, p.start_step, p.start_front);
        startStep = lastStep;
        startFront = p.final_front;
    } else {
        nodes = graph->PathForward(p.start_step, p.start_front, lastStep, p.final_front);
        startStep = p.start_step;
        startFront = p.start_front;
    }
    max_n_dist = p.max_n_dist;
    min_n_dist = p.min_n_dist;
    max_smooth_n_dist = p.max_smooth_n_dist;
    min_smooth_n_dist = p.min_smooth_n_dist;

    SifHistCalc* calc = this;
    if (p.do_smooth_Ks) {
        if (!smoothed) {
            std::unique_ptr<CrackGrowthData> copy = SmoothKs(p.Ks_poly_order);
            // The new calculator stores just the raw pointer, so it must also take over the copy,
            // or the data would be freed at the end of this block. Moving the owner does not move
            // the data.
            smoothed = std::make_unique<SifHistCalc>(copy.get());
            smoothed->ownedData = std::move(copy);
        }
        calc = smoothed.get();
    }
    std::unique_ptr<SifPath> path =
        calc->LayPath(p.path_type, p.const_n_dist, p.near_n_dist, p.plane_normal, p.plane_point, nodes);
    if (!path) return nullptr;
    // Must come before the reversal, because smoothing matches entries to nodes by index.
    if (p.do_least_squares) path = calc->LeastSquaresPath(p.poly_order, nodes, *path);
    if (p.reverse_dir) path->Reverse();
    path->has_start_point = p.start_type == SifHistStartType::POINT;
    path->has_start_length = p.start_type == SifHistStartType::LENGTH;
    if (path->has_start_point) path->start_point = p.start_point;
    if (path->has_start_length) path->start_length = p.start_length;
    return path;
}

// Does its work with a calculator local to the call, so no state is carried from one call to the
// next. The returned path belongs to the caller.
std::unique_ptr<SifPath> ComputeSifPath(CrackGrowthData& data, const SifPathParams& p, const FrontGraph* givenGraph)
{
    const std::unique_ptr<FrontGraph> graph = GraphFor(givenGraph, data);
    const int lastStep = p.final_step < 0 ? data.steps.Count() - 1 : p.final_step;
    SifHistCalc calc(&data);
    List<FrontGraph::PathNode> nodes;
    // Only a CLOSEST path depends on where it starts; the others are laid forward
    // and reversed when finished.
    if (p.path_type == SifPathType::CLOSEST && p.reverse_dir) {
        nodes = graph->PathBack(lastStep, p.final_front, p.start_step, p.start_front);
        calc.startStep = lastStep;
        calc.startFront = p.final_front;
        calc.finalStep = p.start_step;
        calc.finalFront = p.start_front;
    } else {
        nodes = graph->PathForward(p.start_step, p.start_front, lastStep, p.final_front);
        calc.startStep = p.start_step;
        calc.startFront = p.start_front;
        calc.finalStep = lastStep;
        calc.finalFront = p.final_front;
    }
    calc.reverse = p.reverse_dir;
    calc.max_n_dist = p.max_n_dist;
    calc.min_n_dist = p.min_n_dist;
    calc.max_smooth_n_dist = p.max_smooth_n_dist;
    calc.min_smooth_n_dist = p.min_smooth_n_dist;

    std::unique_ptr<SifPath> path =
        calc.LayPath(p.path_type, p.const_n_dist, p.near_n_dist, p.plane_normal, p.plane_point, nodes);
    if (!path) return nullptr;
    if (p.do_smooth) path = calc.LeastSquaresPath(p.poly_order, nodes, *path);
    if (p.reverse_dir) path->Reverse();
    if (p.start_type == SifPathStartType::POINT) {
        path->has_start_point = true;
        path->start_point = p.start_point;
    } else if (p.start_type == SifPathStartType::LENGTH) {
        path->has_start_length = true;
        // A given start length applies only to a path that begins at the first step: 2.5 stays 2.5
        // for start step 0 and becomes 0 for start step 3.
        path->start_length = calc.startStep <= 0 ? p.start_length : 0.0;
    }
    return path;
}

} // namespace ZTools
