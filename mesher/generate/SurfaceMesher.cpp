#include "mesher/generate/SurfaceMesher.h"

#include "base/Assert.h"
#include "base/NumberText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;

namespace {

// The parameter tolerance of the patch projection; no distance bound.
constexpr double kPatchParameterTolerance = 1e-9;
// A foot this close to u = 0, v = 0 or w = 0 lies near a patch edge.
constexpr double kPatchEdgeBand = 0.01;

// The three coordinates as printf's "%23.17f" (fixed) or "%23.17g" would
// write them in the C locale, separated by blanks.
void DumpPoint(std::FILE* dump, const Trivex& p, bool fixed)
{
    const auto text = [fixed](double x) {
        return fixed ? ZTools::FixedText(x, 17, 23) : ZTools::GeneralText(x, 17, 23);
    };
    std::fprintf(dump, "%s %s %s", text(p.x).CStr(), text(p.y).CStr(), text(p.z).CStr());
}

} // namespace

void SurfaceMesher::AddNode(int id, const Trivex& position, int tag, int tag2)
{
    if (inputNodes.Contains(id))
        throw Exception("duplicate node id");
    inputNodes.Set(id, InputNode{id, position});
    if (id > maxNodeId)
        maxNodeId = id;
    if (dump) {
        std::fprintf(dump, "NODE: %d ", id);
        DumpPoint(dump, position, false);
        std::fprintf(dump, " %d %d\n", tag, tag2);
    }
}

void SurfaceMesher::SetLoops(const List<List<int>>& newLoops, const List<List<Trivex>>& directions)
{
    using ZTools::String;
    if (directions.Count() != newLoops.Count())
        throw Exception(String::Format("%d boundary loops but %d lists of directions", newLoops.Count(),
                                       directions.Count()));
    for (int i = 0; i < newLoops.Count(); ++i) {
        if (directions[i].Count() != newLoops[i].Count())
            throw Exception(String::Format("boundary loop %d has %d nodes but %d directions", i,
                                           newLoops[i].Count(), directions[i].Count()));
        if (newLoops[i].Count() < 3)
            throw Exception(String::Format("boundary loop %d has fewer than three nodes", i));
        for (int id : newLoops[i])
            if (!inputNodes.Contains(id))
                throw Exception(String::Format("boundary loop %d uses node %d, which was not added", i, id));
    }
    for (int i = 0; i < newLoops.Count(); ++i) {
        loops.Append(newLoops[i]);
        loopDirections.Append(directions[i]);
    }
    if (!dump)
        return;
    std::fprintf(dump, "NUM_LOOPS: %d\n", newLoops.Count());
    for (int i = 0; i < newLoops.Count(); ++i) {
        std::fprintf(dump, "LOOP_LEN: %d\n", newLoops[i].Count());
        for (int j = 0; j < newLoops[i].Count(); ++j) {
            std::fprintf(dump, "ID: %d ", newLoops[i][j]);
            DumpPoint(dump, directions[i][j], false);
            std::fprintf(dump, "\n");
        }
    }
}

void SurfaceMesher::AddPatch(const ZTools::CubicBezSurf& patch, const Trivex& sizes)
{
    patches.Set(patchCount, patch);
    cornerSizes.Set(patchCount, sizes);
    if (dump) {
        std::fprintf(dump, "NSURF: %d ", patchCount);
        DumpPoint(dump, sizes, true);
        std::fprintf(dump, "\n");
        for (const Trivex& p : patch.controlPoints) {
            std::fprintf(dump, "    ");
            DumpPoint(dump, p, true);
            std::fprintf(dump, "\n");
        }
    }
    ++patchCount;
}

bool SurfaceMesher::CacheHit(const Trivex& point) const
{
    return cachedPatch >= 0 && point == cachedPoint;
}

SurfaceMesher::PatchBounds SurfaceMesher::BoundsOf(const ZTools::CubicBezSurf& patch)
{
    PatchBounds bounds;
    bounds.limits = patch.ProjectionLimitsFor(Trivex(), kPatchParameterTolerance, 0.0);
    bounds.start = patch.ProjectionStartTerms();
    const auto& p = patch.controlPoints;
    for (const Trivex& q : p)
        bounds.scale = std::max({bounds.scale, std::fabs(q.x), std::fabs(q.y), std::fabs(q.z)});
    // The planes through the corner edges upright to the corners' plane, and that plane
    // from both sides; each pushed out to the farthest control point. A foot lies on the
    // patch over its triangle, inside the control points' hull.
    const Trivex corners[3] = {p[0], p[6], p[9]};
    const Trivex normal = (corners[1] - corners[0]).Cross(corners[2] - corners[0]);
    Trivex directions[5] = {normal, normal * -1.0};
    for (int k = 0; k < 3; ++k) {
        const Trivex& a = corners[k];
        const Trivex& b = corners[(k + 1) % 3];
        const Trivex& c = corners[(k + 2) % 3];
        Trivex out = (b - a).Cross(normal);
        if (out.Dot(c - a) > 0.0)
            out = out * -1.0;
        directions[2 + k] = out;
    }
    for (const Trivex& direction : directions) {
        const double length = direction.Length();
        if (!(length > 0.0) || !std::isfinite(length))
            continue;
        const Trivex unit = direction / length;
        double offset = -std::numeric_limits<double>::infinity();
        for (const Trivex& q : p)
            offset = std::max(offset, unit.Dot(q));
        if (!std::isfinite(offset))
            continue;
        bounds.planes.Add(unit, offset);
    }
    return bounds;
}

SurfaceMesher::Projection SurfaceMesher::NearestPatchOfAll(const Trivex& point,
                                                           std::span<const PatchRef> candidates) const
{
    Projection best;
    double bestDistance = 0.0;
    for (const PatchRef& candidate : candidates) {
        const ZTools::CubicBezSurf* patch = candidate.patch;
        if (!patch)
            continue;
        Projection here;
        double distance = 0.0;
        if (const PatchBounds* kept = candidate.bounds) {
            patch->ProjectPointWithin(point, here.foot, here.u, here.v, distance, false, kept->limits, kept->start);
        } else {
            patch->ProjectPointWithin(point, here.foot, here.u, here.v, distance, false,
                                      patch->ProjectionLimitsFor(point, kPatchParameterTolerance, 0.0));
        }
        if (best.patch < 0 || distance < bestDistance) {
            here.patch = candidate.index;
            best = here;
            bestDistance = distance;
        }
    }
    return best;
}

SurfaceMesher::Projection SurfaceMesher::NearestPatch(const Trivex& point, const List<int>& candidates) const
{
    constexpr int kOnStack = 16;
    PatchRef onStack[kOnStack];
    std::vector<PatchRef> onHeap;
    if (candidates.Count() > kOnStack)
        onHeap.resize(std::size_t(candidates.Count()));
    const std::span<PatchRef> refs(onHeap.empty() ? onStack : onHeap.data(), std::size_t(candidates.Count()));
    for (int i = 0; i < candidates.Count(); ++i)
        refs[std::size_t(i)] = PatchRef{candidates[i], patches.Find(candidates[i]), patchBounds.Find(candidates[i])};
    return NearestPatchOf(point, refs);
}

SurfaceMesher::Projection SurfaceMesher::NearestPatchOf(const Trivex& point, std::span<const PatchRef> candidates) const
{
    // The first nearest candidate. A patch whose planes put the point clearly farther away
    // than a foot found already cannot be nearer, nor as near, so it is left out; the
    // candidates with the lowest such bounds go first. Without kept bounds (outside Mesh),
    // or when a distance is not a number (whose comparisons depend on the order), every
    // candidate is projected in order.
    if (candidates.size() < 2 || patchBounds.Count() == 0)
        return NearestPatchOfAll(point, candidates);
    const double reach = std::max({std::fabs(point.x), std::fabs(point.y), std::fabs(point.z)});
    if (candidates.size() == 2)
        return NearestOfTwo(point, candidates, reach);
    struct Candidate {
        double bound;
        int order;
        const PatchRef* ref;
    };
    // Mostly a handful of candidates, a few dozen around a box: kept on the stack then, and
    // sorted by insertion, which keeps equal bounds in their order as the stable sort does.
    constexpr std::size_t kOnStack = 32;
    Candidate onStack[kOnStack];
    std::vector<Candidate> onHeap;
    if (candidates.size() > kOnStack)
        onHeap.resize(candidates.size());
    const std::span<Candidate> ordered(onHeap.empty() ? onStack : onHeap.data(), candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const PatchBounds* bounds = candidates[i].bounds;
        if (!bounds)
            return NearestPatchOfAll(point, candidates);
        const double bound = bounds->planes.Beyond(point);
        if (!std::isfinite(bound) || !std::isfinite(reach))
            return NearestPatchOfAll(point, candidates);
        ordered[i] = Candidate{bound, int(i), &candidates[i]};
    }
    const auto lower = [](const Candidate& a, const Candidate& b) { return a.bound < b.bound; };
    if (onHeap.empty()) {
        for (std::size_t i = 1; i < ordered.size(); ++i)
            for (std::size_t k = i; k > 0 && lower(ordered[k], ordered[k - 1]); --k)
                std::swap(ordered[k], ordered[k - 1]);
    } else {
        std::stable_sort(ordered.begin(), ordered.end(), lower);
    }
    Projection best;
    double bestDistance = 0.0;
    int bestOrder = -1;
    for (const Candidate& candidate : ordered) {
        const PatchBounds& bounds = *candidate.ref->bounds;
        // Rounding in the feet and the planes is some 1e-16 of the coordinates.
        const double slack = 1e-9 * (reach + bounds.scale);
        if (bestOrder >= 0 && candidate.bound > bestDistance * (1.0 + 1e-9) + slack)
            continue;
        double distance = 0.0;
        const Projection here = ProjectOnto(*candidate.ref, point, distance);
        if (std::isnan(distance))
            return NearestPatchOfAll(point, candidates);
        if (bestOrder < 0 || distance < bestDistance || (distance == bestDistance && candidate.order < bestOrder)) {
            best = here;
            bestDistance = distance;
            bestOrder = candidate.order;
        }
    }
    return best;
}

SurfaceMesher::Projection SurfaceMesher::ProjectOnto(const PatchRef& candidate, const Trivex& point,
                                                     double& distance)
{
    Projection here;
    candidate.patch->ProjectPointWithin(point, here.foot, here.u, here.v, distance, false, candidate.bounds->limits,
                                        candidate.bounds->start);
    here.patch = candidate.index;
    return here;
}

SurfaceMesher::Projection SurfaceMesher::NearestOfTwo(const Trivex& point, std::span<const PatchRef> candidates,
                                                      double reach) const
{
    // NearestPatchOf's steps for two candidates, without its lists: most points of a face
    // lie in the boxes of two patches.
    const PatchBounds* bounds[2] = {candidates[0].bounds, candidates[1].bounds};
    if (!bounds[0] || !bounds[1] || !std::isfinite(reach))
        return NearestPatchOfAll(point, candidates);
    const double lowest[2] = {bounds[0]->planes.Beyond(point), bounds[1]->planes.Beyond(point)};
    if (!std::isfinite(lowest[0]) || !std::isfinite(lowest[1]))
        return NearestPatchOfAll(point, candidates);
    // The lower bound first; equal bounds in their order.
    const int first = lowest[1] < lowest[0] ? 1 : 0;
    const int second = 1 - first;
    double bestDistance = 0.0;
    const Projection best = ProjectOnto(candidates[first], point, bestDistance);
    if (std::isnan(bestDistance))
        return NearestPatchOfAll(point, candidates);
    const double slack = 1e-9 * (reach + bounds[second]->scale);
    if (lowest[second] > bestDistance * (1.0 + 1e-9) + slack)
        return best;
    double distance = 0.0;
    const Projection here = ProjectOnto(candidates[second], point, distance);
    if (std::isnan(distance))
        return NearestPatchOfAll(point, candidates);
    return distance < bestDistance || (distance == bestDistance && second < first) ? here : best;
}

SurfaceMesher::Projection SurfaceMesher::NearestPatchAround(const Trivex& point, double radius) const
{
    ZTools::RangeSearchTree::AABB box {};
    if (radius > 0.0) {
        for (int a = 0; a < 3; ++a) {
            box.min[a] = point[a] - radius;
            box.max[a] = point[a] + radius;
        }
    }
    if (!orderedPatches.empty()) {
        // The tree's own tests: a box holds the point, or meets the query box (closed boxes).
        PatchRef found[kMaxOrderedPatches];
        std::size_t count = 0;
        if (radius > 0.0) {
            for (const OrderedPatch& entry : orderedPatches) {
                const auto& held = entry.box;
                if (!(held.min[0] > box.max[0] || box.min[0] > held.max[0] || held.min[1] > box.max[1]
                      || box.min[1] > held.max[1] || held.min[2] > box.max[2] || box.min[2] > held.max[2]))
                    found[count++] = entry.patch;
            }
        } else {
            for (const OrderedPatch& entry : orderedPatches) {
                const auto& held = entry.box;
                if (!(point.x < held.min[0] || point.x > held.max[0] || point.y < held.min[1]
                      || point.y > held.max[1] || point.z < held.min[2] || point.z > held.max[2]))
                    found[count++] = entry.patch;
            }
        }
        return NearestPatchOf(point, std::span<const PatchRef>(found, count));
    }
    Projection nearest;
    if (patchGrid && NearestPatchInGrid(point, radius, box, nearest))
        return nearest;
    List<int> candidates;
    if (patchTree)
        candidates = radius > 0.0 ? patchTree->QueryBox(box) : patchTree->Query(point);
    return NearestPatch(point, candidates);
}

SurfaceMesher::Projection SurfaceMesher::NearestPatchAt(const Trivex& point)
{
    // Every front edge asks for the sizes at its two ends, each time it comes up, and a
    // good share of the other points come up again soon after: while Mesh runs the patches
    // stand still, and the answer at a point is kept in a slot chosen by its hash until
    // another point takes the slot. A small table of fixed size stays in the cache, where one
    // that kept every point would not.
    if (keptProjections.empty())
        return NearestPatchAround(point, -1.0);
    ProjectionKey key;
    const double values[3] = {point.x, point.y, point.z};
    std::memcpy(key.bits, values, sizeof key.bits);
    KeptProjection& slot =
        keptProjections[static_cast<std::uint32_t>(DictHash(key)) & (keptProjections.size() - 1)];
    if (slot.used && slot.key == key)
        return slot.projection;
    slot.projection = NearestPatchAround(point, -1.0);
    slot.key = key;
    slot.used = true;
    return slot.projection;
}

double SurfaceMesher::TargetSize(const Trivex& point)
{
    if (!CacheHit(point)) {
        Projection nearest = NearestPatchAt(point);
        cachedWithoutPatch = nearest.patch < 0;
        if (cachedWithoutPatch)
            nearest = Projection{0, 0.0, 0.0, Trivex()};
        cachedPatch = nearest.patch;
        cachedU = nearest.u;
        cachedV = nearest.v;
        cachedPoint = point;
    }
    // A face without patches has no size to give.
    const Trivex* sizes = cornerSizes.Find(cachedPatch);
    if (!sizes)
        return 0.0;
    const double w = 1.0 - cachedU - cachedV;
    return w * sizes->y + cachedV * sizes->x + cachedU * sizes->z;
}

int SurfaceMesher::ProjectToSurface(const Trivex& point, Trivex& foot, Trivex& normal, bool& nearPatchEdge,
                                    double radius)
{
    return Project(point, foot, &normal, nearPatchEdge, radius);
}

int SurfaceMesher::ProjectFoot(const Trivex& point, Trivex& foot)
{
    bool nearPatchEdge = false;
    return Project(point, foot, nullptr, nearPatchEdge, -1.0);
}

int SurfaceMesher::Project(const Trivex& point, Trivex& foot, Trivex* normal, bool& nearPatchEdge, double radius)
{
    if (CacheHit(point) && !cachedWithoutPatch) {
        if (const ZTools::CubicBezSurf* patch = patches.Find(cachedPatch)) {
            foot = patch->Evaluate(cachedU, cachedV);
            if (normal)
                *normal = patch->Normal(cachedU, cachedV).Normalized();
            return cachedPatch;
        }
    }
    const Projection nearest = radius > 0.0 ? NearestPatchAround(point, radius) : NearestPatchAt(point);
    if (nearest.patch >= 0) {
        foot = nearest.foot;
        if (normal)
            *normal = patches.Get(nearest.patch).Normal(nearest.u, nearest.v).Normalized();
        if (radius <= 0.0) {
            nearPatchEdge = std::fabs(nearest.u) < kPatchEdgeBand || std::fabs(nearest.v) < kPatchEdgeBand
                || std::fabs(1.0 - nearest.u - nearest.v) < kPatchEdgeBand;
        }
    }
    cachedPatch = nearest.patch;
    cachedWithoutPatch = false;
    cachedPoint = point;
    cachedU = nearest.u;
    cachedV = nearest.v;
    return nearest.patch;
}

int SurfaceMesher::Mesh(ZTools::Dict<int, Trivex>& nodesOut, List<Element>& elementsOut)
{
    Advance();
    return Finish(nodesOut, elementsOut);
}

void SurfaceMesher::KeepSizes()
{
    // A power of two of slots, some 80 kB: small enough to stay in the second-level cache
    // beside the front's own tables (four times as many slots kept only a few more answers,
    // and their look-ups waited on memory), and to make and drop at every Mesh without cost.
    keptProjections.assign(std::size_t(1) << 10, KeptProjection{});
    for (const auto entry : patches)
        patchBounds.Set(entry.key, BoundsOf(entry.value));
    OrderPatches();
    GridPatches();
}

void SurfaceMesher::DropSizes()
{
    std::vector<KeptProjection>().swap(keptProjections);
    orderedPatches.clear();
    patchGrid.reset();
    std::vector<PatchRef>().swap(gridPatches);
    patchBounds.Clear();
}

bool SurfaceMesher::Advance()
{
    cachedPatch = -1;
    if (dump) {
        std::fprintf(dump, "DOIT: \n");
        std::fflush(dump);
    }
    BuildPatchTree();
    // The patches stand still until Finish: the point projections may be kept till then.
    KeepSizes();
    try {
        ZTools::Dict<int, MeshNode> fixedNodes;
        for (const auto entry : inputNodes)
            fixedNodes.Set(entry.key, MeshNode{entry.value.position, true});
        closed = false;
        highestNextNodeId = 0;
        for (int attempt = 0; attempt < 5 && !closed; ++attempt) {
            try {
                closed = AdvanceFront(fixedNodes, loops, loopDirections, attempt, newNodeBase + 1);
                highestNextNodeId = std::max(highestNextNodeId, nextNodeId);
            } catch (const ReUsedEdgeError&) {
                highestNextNodeId = std::max(highestNextNodeId, nextNodeId);
                if (attempt == 4)
                    break;
            }
        }
    } catch (...) {
        DropSizes();
        throw;
    }
    return closed;
}

bool SurfaceMesher::MayMoveNewNodes(int base) const
{
    // The advance numbered from one above newNodeBase on only when no boundary node lay
    // there or above; and every id an attempt handed out, moved up, must still be an int.
    const long long shift = static_cast<long long>(base) - newNodeBase;
    return newNodeBase >= 0 && base >= newNodeBase && maxNodeId <= newNodeBase
        && static_cast<long long>(highestNextNodeId) + shift <= INT_MAX;
}

void SurfaceMesher::MoveNewNodes(int base)
{
    ZASSERT(MayMoveNewNodes(base));
    ShiftNewNodeIds(loops, newNodeBase + 1, base - newNodeBase);
    newNodeBase = base;
}

int SurfaceMesher::Finish(ZTools::Dict<int, Trivex>& nodesOut, List<Element>& elementsOut)
{
    try {
        if (closed)
            CleanUp();
        FillOutputs(nodesOut, elementsOut);
    } catch (...) {
        DropSizes();
        throw;
    }
    DropSizes();
    if (!closed)
        throw MaxElementsExceeded();
    return maxNodeId;
}

void SurfaceMesher::FillOutputs(ZTools::Dict<int, Trivex>& nodesOut, List<Element>& elementsOut) const
{
    nodesOut.Clear();
    // The ids come from a table, so none repeats: no id need be looked for first.
    for (const auto entry : nodes)
        nodesOut.Add(entry.key, entry.value.position);
    // A triangle made an even number of times over the same nodes cancels out.
    ZTools::Dict<TriangleKey, Element> triangles;
    for (const Element& element : elements) {
        TriangleKey key {{element.nodes[0], element.nodes[1], element.nodes[2]}};
        std::sort(key.ids, key.ids + 3);
        if (triangles.Contains(key))
            triangles.Remove(key);
        else
            triangles.Set(key, element);
    }
    elementsOut.Clear();
    for (const auto entry : triangles)
        elementsOut.Append(entry.value);
}

ZTools::RangeSearchTree::AABB SurfaceMesher::PatchBox(const ZTools::CubicBezSurf& patch, int id)
{
    Trivex low = patch.controlPoints[0];
    Trivex high = low;
    for (const Trivex& p : patch.controlPoints) {
        for (int a = 0; a < 3; ++a) {
            low[a] = std::fmin(low[a], p[a]);
            high[a] = std::fmax(high[a], p[a]);
        }
    }
    const double grow = (high - low).Length() / 4.0;
    ZTools::RangeSearchTree::AABB box {};
    for (int a = 0; a < 3; ++a) {
        box.min[a] = low[a] - grow;
        box.max[a] = high[a] + grow;
    }
    box.id = id;
    return box;
}

void SurfaceMesher::BuildPatchTree()
{
    List<ZTools::RangeSearchTree::AABB> boxes;
    for (const auto entry : patches)
        boxes.Append(PatchBox(entry.value, entry.key));
    patchTree = ZTools::RangeSearchTree::Create(boxes);
}

void SurfaceMesher::OrderPatches()
{
    orderedPatches.clear();
    if (!patchTree || patches.Count() > kMaxOrderedPatches)
        return;
    // The tree reports every box that meets an unbounded query, in its order. Its walk
    // leaves out only subtrees whose box, the union of their boxes, misses the query: with
    // finite boxes no box that meets the query is left out, and the scan repeats the answer.
    constexpr double infinity = std::numeric_limits<double>::infinity();
    ZTools::RangeSearchTree::AABB everything {{-infinity, -infinity, -infinity}, {infinity, infinity, infinity}, -1};
    for (int id : patchTree->QueryBox(everything)) {
        const ZTools::CubicBezSurf* patch = patches.Find(id);
        if (!patch) {
            orderedPatches.clear();
            return;
        }
        const ZTools::RangeSearchTree::AABB box = PatchBox(*patch, id);
        for (int a = 0; a < 3; ++a) {
            if (!std::isfinite(box.min[a]) || !std::isfinite(box.max[a])) {
                orderedPatches.clear();
                return;
            }
        }
        orderedPatches.push_back(OrderedPatch{box, PatchRef{id, patch, patchBounds.Find(id)}});
    }
    if (orderedPatches.size() != std::size_t(patches.Count()))
        orderedPatches.clear();
}

void SurfaceMesher::GridPatches()
{
    patchGrid.reset();
    gridPatches.clear();
    if (!patchTree || !orderedPatches.empty() || patches.Count() <= kMaxOrderedPatches)
        return;
    auto grid = std::make_unique<PatchBoxGrid>(*patchTree);
    if (!grid->Filled())
        return;
    for (const ZTools::RangeSearchTree::AABB& box : grid->Boxes()) {
        const ZTools::CubicBezSurf* patch = patches.Find(box.id);
        if (!patch) {
            gridPatches.clear();
            return;
        }
        gridPatches.push_back(PatchRef{box.id, patch, patchBounds.Find(box.id)});
    }
    patchGrid = std::move(grid);
}

bool SurfaceMesher::NearestPatchInGrid(const Trivex& point, double radius, const ZTools::RangeSearchTree::AABB& box,
                                       Projection& nearest) const
{
    if (!(radius > 0.0 ? patchGrid->Meeting(box, gridPlaces) : patchGrid->Holding(point, gridPlaces)))
        return false;
    gridFound.clear();
    for (int place : gridPlaces)
        gridFound.push_back(gridPatches[std::size_t(place)]);
    nearest = NearestPatchOf(point, gridFound);
    return true;
}

} // namespace Msh3D
