#include "mesher/generate/MeshEdgeNodes.h"

#include "base/ParallelParts.h"
#include "geometry/BSpline3D.h"
#include "mesher/frontend/MeshParams.h"
#include "mesher/solid/SolidModel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <utility>
#include <vector>

namespace Msh3D {

using ZTools::BSpline3D;
using ZTools::Dict;
using ZTools::List;
using ZTools::Set;
using ZTools::Trivex;

namespace {

// Asks for what FaceVertices reads of the facets some places ahead of facet f: the
// face's record (its bucket, then its entry) and its edges' records. The facets of a
// large face are misses in large tables, one after another otherwise.
void PrefetchFacetsAhead(const SolidModel& model, const List<int>& facets, int f)
{
    const int n = facets.Count();
    if (f + 24 < n)
        model.faces.Prefetch(std::abs(facets[f + 24]));
    if (f + 16 < n)
        model.faces.PrefetchFirst(std::abs(facets[f + 16]));
    if (f + 8 < n)
        if (const SolidModel::FaceData* face = model.faces.Find(std::abs(facets[f + 8])))
            for (const int e : face->edgeLoop)
                model.edges.Prefetch(std::abs(e));
    if (f + 4 < n)
        if (const SolidModel::FaceData* face = model.faces.Find(std::abs(facets[f + 4])))
            for (const int e : face->edgeLoop)
                model.edges.PrefetchFirst(std::abs(e));
}

// Facets a thread of the passes over the faces takes at the least.
constexpr std::size_t kFacetsPerPart = 2048;

// Calls visit(k, scratch) for every face k of those with the given facet counts, on
// threads side by side when they have facets enough, the faces of most facets first, so
// that no large face is left to the end alone; each thread has a Scratch of its own.
// What visit throws for face k is kept in failed[k].
template <class Scratch, class Visit>
void VisitFacesSideBySide(const std::vector<int>& facetCounts, std::vector<std::exception_ptr>& failed,
                          const Visit& visit)
{
    std::size_t facets = 0;
    for (const int count : facetCounts)
        facets += static_cast<std::size_t>(count);
    std::vector<std::size_t> byFacets(facetCounts.size());
    for (std::size_t k = 0; k < byFacets.size(); ++k)
        byFacets[k] = k;
    std::stable_sort(byFacets.begin(), byFacets.end(),
                     [&](std::size_t a, std::size_t b) { return facetCounts[a] > facetCounts[b]; });
    failed.assign(facetCounts.size(), nullptr);
    std::atomic<std::size_t> next {0};
    const std::size_t parts =
        std::min(ZTools::PartsFor(facets, kFacetsPerPart), std::max<std::size_t>(facetCounts.size(), 1));
    ZTools::RunParts(parts, [&](std::size_t) {
        Scratch scratch;
        for (std::size_t at = next.fetch_add(1); at < byFacets.size(); at = next.fetch_add(1)) {
            const std::size_t k = byFacets[at];
            try {
                visit(k, scratch);
            } catch (...) {
                failed[k] = std::current_exception();
            }
        }
    });
}

} // namespace

void MeshEdgeNodes::SetSurfaceSizes(const MeshParams& params, const Set<int>& insertedFacets)
{
    Dict<int, double> edgeSizes;
    for (const int edgeId : ModelEdgeIds()) {
        const List<SolidModel::EdgeSegData>& pieces = model->edgeCurves.Get(edgeId).spans;
        const EdgeRecord* record = edges.Find(edgeId);
        if (pieces.Count() == 0 || !record)
            continue;
        const auto sizeAt = [this, record, &edgeSizes](int node, double t) {
            for (const EdgeCelSegment& segment : record->segments) {
                if (segment.Contains(t)) {
                    SetVertexSize(node, segment.SizeAt(t));
                    edgeSizes.Set(node, segment.SizeAt(t));
                    return;
                }
            }
        };
        sizeAt(pieces[0].vertex0, 0.0);
        for (int k = 1; k < pieces.Count(); ++k)
            sizeAt(pieces[k].vertex0, pieces[k].t0);
        sizeAt(pieces[-1].vertex1, 1.0);
    }

    // One face at a time, its vertices numbered in the order they first start a side:
    // the grading walks the sides again and again, by number rather than by table. A
    // face's sizes depend only on the edge sizes and the model, which nothing changes
    // here, so the faces are graded side by side, each into a list of its own, and the
    // lists enter the size table face after face in the table's order, as one face after
    // another did.
    struct Scratch {
        Dict<int, int> localOf;
        std::vector<int> vertexOf;
        std::vector<const Trivex*> loopPoints;
        std::vector<std::pair<int, AdjEdge>> sides;  // (local start, side) in the order met
        std::vector<int> sideStarts;
        std::vector<AdjEdge> sidesOf;
        std::vector<int> endOf;  // the local end of each side of sidesOf
        std::vector<double> faceSizes;
        std::vector<std::uint32_t> visitedBy;
        std::vector<int> stack;
    };
    const auto gradeFace = [&](const SolidModel::FaceGroupData& group, Scratch& scratch,
                               std::vector<std::pair<int, double>>& graded) {
        Dict<int, int>& localOf = scratch.localOf;
        std::vector<int>& vertexOf = scratch.vertexOf;
        std::vector<const Trivex*>& loopPoints = scratch.loopPoints;
        std::vector<std::pair<int, AdjEdge>>& sides = scratch.sides;
        std::vector<int>& sideStarts = scratch.sideStarts;
        std::vector<AdjEdge>& sidesOf = scratch.sidesOf;
        std::vector<int>& endOf = scratch.endOf;
        std::vector<double>& faceSizes = scratch.faceSizes;
        std::vector<std::uint32_t>& visitedBy = scratch.visitedBy;
        std::vector<int>& stack = scratch.stack;
        localOf.Clear();
        vertexOf.clear();
        sides.clear();
        Dict<int, double> faceEdgeSizes;
        double largest = 0.0;
        const List<int>& facets = group.faces;
        for (int f = 0; f < facets.Count(); ++f) {
            PrefetchFacetsAhead(*model, facets, f);
            const List<int> loop = model->FaceVertices(facets[f]);
            loopPoints.clear();
            for (const int u : loop)
                loopPoints.push_back(&ModelPosition(u));
            for (int i = 0; i < loop.Count(); ++i) {
                const int u = loop[i];
                const int next = (i + 1) % loop.Count();
                const int w = loop[next];
                if (const double* size = edgeSizes.Find(u)) {
                    faceEdgeSizes.Set(u, *size);
                    largest = std::max(largest, *size);
                }
                bool added = false;
                const int local = localOf.FindOrAdd(u, static_cast<int>(vertexOf.size()), added);
                if (added)
                    vertexOf.push_back(u);
                const double length = loopPoints[i]->Distance(*loopPoints[next]);
                sides.emplace_back(local, AdjEdge{w, length, edgeSizes.Contains(w)});
            }
        }
        // The sides of each vertex together, in the order met; every side's end starts
        // a side of its loop, so it has a number.
        const std::size_t count = vertexOf.size();
        sideStarts.assign(count + 1, 0);
        for (const auto& side : sides)
            ++sideStarts[static_cast<std::size_t>(side.first) + 1];
        for (std::size_t v = 0; v < count; ++v)
            sideStarts[v + 1] += sideStarts[v];
        sidesOf.resize(sides.size());
        endOf.resize(sides.size());
        {
            std::vector<int> at(sideStarts.begin(), sideStarts.end() - 1);
            for (const auto& side : sides) {
                const int slot = at[static_cast<std::size_t>(side.first)]++;
                sidesOf[static_cast<std::size_t>(slot)] = side.second;
                endOf[static_cast<std::size_t>(slot)] = localOf.Get(side.second.vertex);
            }
        }

        const bool freeSpaced = group.mate >= 0
                                || (group.faces.Count() > 0 && insertedFacets.Contains(std::abs(group.faces[0])));
        faceSizes.assign(count, 0.0);
        for (std::size_t v = 0; v < count; ++v) {
            if (const double* size = edgeSizes.Find(vertexOf[v])) {
                faceSizes[v] = *size;
                continue;
            }
            if (freeSpaced) {
                faceSizes[v] = largest * params.SurfMaxInternalCELRatio;
                continue;
            }
            double sum = 0.0;
            for (int k = sideStarts[v]; k < sideStarts[v + 1]; ++k)
                sum += sidesOf[static_cast<std::size_t>(k)].length;
            faceSizes[v] = sum / (sideStarts[v + 1] - sideStarts[v]) * params.SurfPatchVertexFactor;
        }

        // Each seed's walk marks what it reached with its own number.
        visitedBy.assign(count, 0);
        std::uint32_t walk = 0;
        for (const auto seed : faceEdgeSizes) {
            ++walk;
            const int first = localOf.Get(seed.key);
            stack.assign(1, first);
            visitedBy[static_cast<std::size_t>(first)] = walk;
            while (!stack.empty()) {
                const int i = stack.back();
                stack.pop_back();
                const double size = faceSizes[static_cast<std::size_t>(i)];
                for (int k = sideStarts[static_cast<std::size_t>(i)]; k < sideStarts[static_cast<std::size_t>(i) + 1];
                     ++k) {
                    const AdjEdge& edge = sidesOf[static_cast<std::size_t>(k)];
                    const int other = endOf[static_cast<std::size_t>(k)];
                    if (edge.fixed || visitedBy[static_cast<std::size_t>(other)] == walk)
                        continue;
                    const double step = GradeSize(size, params.SurfMeshDensityDeayRatio, edge.length);
                    if (step < faceSizes[static_cast<std::size_t>(other)]) {
                        faceSizes[static_cast<std::size_t>(other)] = step;
                        stack.push_back(other);
                        visitedBy[static_cast<std::size_t>(other)] = walk;
                    }
                }
            }
        }
        // New vertices enter the size table in the order of a table of the face's sizes
        // filled in the order a table of its vertices, filled as they were met, lists them.
        Dict<int, int> sizeOrder;
        for (const auto entry : localOf)
            sizeOrder.Set(entry.key, entry.value);
        graded.clear();
        graded.reserve(count);
        for (const auto entry : sizeOrder)
            graded.emplace_back(entry.key, faceSizes[static_cast<std::size_t>(entry.value)]);
    };

    std::vector<const SolidModel::FaceGroupData*> groups;
    std::vector<int> facetCounts;
    for (const auto group : model->faceGroups) {
        groups.push_back(&group.value);
        facetCounts.push_back(group.value.faces.Count());
    }
    std::vector<std::vector<std::pair<int, double>>> gradedOf(groups.size());
    std::vector<std::exception_ptr> failed;
    VisitFacesSideBySide<Scratch>(facetCounts, failed, [&](std::size_t k, Scratch& scratch) {
        gradeFace(*groups[k], scratch, gradedOf[k]);
    });
    // A face that could not be graded stops the sizes where the faces before it left them.
    for (std::size_t k = 0; k < groups.size(); ++k) {
        if (failed[k])
            std::rethrow_exception(failed[k]);
        for (const auto& [vertex, size] : gradedOf[k])
            SetVertexSize(vertex, size);
        std::vector<std::pair<int, double>>().swap(gradedOf[k]);
    }
}

namespace {

// The box of a curve's control points, and its largest coordinate magnitude.
struct CurveBox {
    Trivex low;
    Trivex high;
    double scale = 0.0;
};

CurveBox CurveBoxOf(const BSpline3D& curve)
{
    CurveBox box;
    box.low = box.high = curve.controlPoints[0];
    for (const Trivex& p : curve.controlPoints) {
        for (int a = 0; a < 3; ++a) {
            box.low[a] = std::min(box.low[a], p[a]);
            box.high[a] = std::max(box.high[a], p[a]);
            box.scale = std::max(box.scale, std::fabs(p[a]));
        }
    }
    return box;
}

// Whether the size graded from the curve of that box to x cannot fall below the vertex's
// size (or the vertex has none): every step of the grading keeps the order of distances
// beyond the front's size, so a distance no smaller than the box's, less a margin for the
// rounding of the curve's points and of the distance, grades to no smaller a size. Only
// finite points and boxes are judged.
bool GradedBeyond(const CurveBox& box, const Trivex& x, double frontSize, double ratio, const double* size)
{
    double squared = 0.0;
    double reach = box.scale;
    for (int a = 0; a < 3; ++a) {
        const double gap = std::max({box.low[a] - x[a], x[a] - box.high[a], 0.0});
        squared += gap * gap;
        reach = std::max(reach, std::fabs(x[a]));
    }
    const double nearest = std::sqrt(squared) - 1e-9 * (1.0 + reach);
    if (!std::isfinite(nearest) || !std::isfinite(reach))
        return false;
    if (!size)
        return true;
    if (!(ratio > 1.0) || !(frontSize > 0.0) || !(nearest > frontSize))
        return false;
    return MeshEdgeNodes::GradeSize(frontSize, ratio, nearest) >= *size;
}

} // namespace

void MeshEdgeNodes::RefineNearCrackFront(double decayRatio, TemplateMap& templates)
{
    List<BSpline3D> curves;
    List<double> sizes;
    FrontCurves(decayRatio, 0.85, templates, curves, sizes);
    if (curves.Count() == 0)
        return;
    // A curve lies in the box of its control points, so no point of it is nearer to a
    // vertex than that box: where the size graded from the box is no smaller than the
    // vertex's size, the size graded from the curve's nearest point is not either, and
    // the vertex, mostly far from the front, needs no search of the curve.
    std::vector<CurveBox> boxes;
    for (const BSpline3D& curve : curves)
        boxes.push_back(CurveBoxOf(curve));
    //
    // A vertex's lowered size depends only on its place and its size before, which the
    // search leaves alone until the end: the faces are searched side by side, each vertex
    // once in each face, and the lowered sizes are set face after face in the table's
    // order. A vertex that two faces share is lowered the same in both.
    std::vector<const List<int>*> faces;
    std::vector<int> facetCounts;
    for (const auto group : model->faceGroups) {
        if (group.value.mate >= 0 || group.value.faces.Count() == 0)
            continue;
        const int* retained = model->retainedGroupOfFace.Find(std::abs(group.value.faces[0]));
        if (retained && *retained >= 0)
            continue;
        faces.push_back(&group.value.faces);
        facetCounts.push_back(group.value.faces.Count());
    }
    std::vector<std::vector<std::pair<int, double>>> loweredOf(faces.size());
    const auto searchFace = [&](const List<int>& facets, Set<int>& seen, std::vector<std::pair<int, double>>& lowered) {
        seen.Clear();
        for (int f = 0; f < facets.Count(); ++f) {
            PrefetchFacetsAhead(*model, facets, f);
            for (const int b : model->FaceVertices(facets[f])) {
                if (!seen.Add(b))
                    continue;
                const Trivex& x = ModelPosition(b);
                const double* before = VertexSize(b);
                double size = before ? *before : 0.0;
                bool changed = false;
                for (int k = 0; k < curves.Count(); ++k) {
                    if (GradedBeyond(boxes[std::size_t(k)], x, sizes[k], decayRatio, before ? &size : nullptr))
                        continue;
                    double t = 0.5;
                    curves[k].ClosestPoint(x, t, false, 1e-7);
                    const double graded = GradeSize(sizes[k], decayRatio, x.Distance(curves[k].Evaluate(t)));
                    if (before && graded < size) {
                        size = graded;
                        changed = true;
                    }
                }
                if (changed)
                    lowered.emplace_back(b, size);
            }
        }
    };
    std::vector<std::exception_ptr> failed;
    VisitFacesSideBySide<Set<int>>(facetCounts, failed, [&](std::size_t k, Set<int>& seen) {
        searchFace(*faces[k], seen, loweredOf[k]);
    });
    // A face whose search failed stops the sizes where the search of one face after
    // another left them: what it lowered before it failed stands.
    for (std::size_t k = 0; k < faces.size(); ++k) {
        for (const auto& [vertex, size] : loweredOf[k])
            SetVertexSize(vertex, size);
        if (failed[k])
            std::rethrow_exception(failed[k]);
    }
}

} // namespace Msh3D
