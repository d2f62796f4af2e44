/*
 * Works out the spacing wanted at flaw nodes and model vertices and keeps it in the shared map
 * vertexSizes. Flaw nodes are sized from facet edges; model vertices then get theirs from
 * templates and face perimeters, where a vertex without partners keeps a size it already has. The
 * crack steps afterwards lower these values. GradeAlongEdges spreads small sizes along the edges
 * and then copies the map into the segments, so a size set after it does not reach them by itself.
 * While flaw nodes are sized, a negative value stands for no size.
 */
#include "mesher/generate/MeshEdgeNodes.h"

#include "mesher/solid/SolidModel.h"
#include "mesher/insert/Template3D.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Msh3D {

using ZTools::Dict;
using ZTools::List;
using ZTools::Pair;
using ZTools::Set;
using ZTools::Trivex;

namespace {

/// The driver's position of a vertex, else the fallback table's.
const Trivex& PositionIn(const MeshEdgeNodes::PositionMap& positions, const Dict<int, Trivex>& fallback, int vertex)
{
    if (const Trivex* position = positions.Find(vertex))
        return *position;
    return fallback.Get(vertex);
}

/// Shortest length of the adjacency list; -1 when it is empty.
double ShortestLength(const List<MeshEdgeNodes::AdjEdge>& list)
{
    // The -1 marks that no length has been seen; 0 is a real result and comes from coincident
    // points.
    double shortest = -1.0;
    for (const MeshEdgeNodes::AdjEdge& entry : list) {
        if (shortest < 0.0 || entry.length < shortest)
            shortest = entry.length;
    }
    return shortest;
}

} // namespace

// Starts from the flaw's own sizes or the shortest facet edge, lets the flaw's vertex sizes and
// size points lower them, and grades the result. Nodes still without a positive size are then
// repaired and the grading runs once more.
void MeshEdgeNodes::SetFlawNodeSizes(const Flaw& flaw, const PositionMap& positions, bool useFlawSizes)
{
    List<Pair<int, const Flaw::FlawFacet*>> facets;
    for (const auto entry : flaw.Facets)
        facets.Append({entry.key, &entry.value});
    // Two facets sharing an edge give the same sorted pair, so the edge enters the adjacency once.
    VertexPairSet facetEdges;
    for (const auto& facet : facets) {
        const int* c = facet.second->corners;
        facetEdges.Add(ZTools::SortedPair(c[0], c[1]));
        facetEdges.Add(ZTools::SortedPair(c[1], c[2]));
        facetEdges.Add(ZTools::SortedPair(c[2], c[0]));
    }

    Adjacency adjacency;
    // Each flaw vertex gets a list, empty if it lies on no facet, so that the later Get calls find
    // one.
    for (const auto entry : flaw.Vertices)
        adjacency.Set(entry.key, List<AdjEdge>());
    double longest = 0.0;
    for (const ZTools::UPair<int>& pair : facetEdges) {
        const double length = PositionIn(positions, flaw.Vertices, pair.first)
                                  .Distance(PositionIn(positions, flaw.Vertices, pair.second));
        if (List<AdjEdge>* list = adjacency.Find(pair.first))
            list->Append({pair.second, length, false});
        if (List<AdjEdge>* list = adjacency.Find(pair.second))
            list->Append({pair.first, length, false});
        longest = std::max(longest, length);
    }

    for (const auto entry : flaw.Vertices) {
        const int node = entry.key;
        // With edge-based sizes a node on no facet gets -1 here, which the smoothing reads as no
        // size.
        SetVertexSize(node, useFlawSizes ? flaw.VertexSize(node) : ShortestLength(adjacency.Get(node)));
    }

    if (flaw.VertexSizes.Count() > 0) {
        for (const auto entry : flaw.VertexSizes) {
            const double* current = VertexSize(entry.key);
            // A given size can lower a node's size but not raise it.
            if (current && entry.value < *current)
                SetVertexSize(entry.key, entry.value);
        }
        // Without size points there is nothing to weigh.
        for (const auto entry : flaw.Vertices) {
            if (flaw.SizePoints.Count() == 0)
                break;
            double weightSum = 0.0;
            double weighted = 0.0;
            for (const Flaw::SizePoint& point : flaw.SizePoints) {
                const double t = entry.value.Distance(Trivex(point.x, point.y, point.z));
                // Inverse-square weights: size 1 at distance 1 and size 4 at distance 2 weigh 1
                // and 0.25, which gives 2 / 1.25 = 1.6. A node practically on a size point gets a
                // huge weight instead of a division by a distance near zero.
                const double w = t < longest * 1e-10 ? longest * 1e10 : 1.0 / (t * t);
                weightSum += w;
                weighted += w * point.size;
            }
            const double candidate = weighted / weightSum;
            const double* current = VertexSize(entry.key);
            if (weightSum > 0.0 && candidate > 0.0 && current && candidate < *current)
                SetVertexSize(entry.key, candidate);
        }
    }

    SmoothFlawNodeSizes(flaw, adjacency);

    // The negated comparison catches 0, -1 and NaN alike.
    bool unsized = false;
    for (const auto entry : flaw.Vertices)
        unsized = unsized || !(*VertexSize(entry.key) > 0.0);
    if (!unsized)
        return;
    // A node on no facet, or only at zero distance from its neighbours, has
    // no length of its own; node counts divide by sizes, so it takes the
    // default size, else the smallest size another node has.
    double fallback = flaw.DefaultSize;
    if (!(fallback > 0.0)) {
        // Infinity marks that no node has a positive size; the longest facet edge is then the last
        // resort.
        fallback = std::numeric_limits<double>::infinity();
        for (const auto entry : flaw.Vertices) {
            const double size = *VertexSize(entry.key);
            if (size > 0.0)
                fallback = std::min(fallback, size);
        }
        if (fallback == std::numeric_limits<double>::infinity())
            fallback = longest;
    }
    for (const auto entry : flaw.Vertices) {
        if (*VertexSize(entry.key) > 0.0)
            continue;
        // A node's own shortest edge goes before the fallback, which matters when the flaw's own
        // sizes were asked for and gave the node none.
        const double shortest = ShortestLength(adjacency.Get(entry.key));
        SetVertexSize(entry.key, shortest > 0.0 ? shortest : fallback);
    }
    // The repaired sizes have not been graded yet and can be too coarse beside their neighbours,
    // or fine enough to lower them.
    SmoothFlawNodeSizes(flaw, adjacency);
}

// Lowers the sizes in place, so a pass already uses values changed earlier in the same pass. Each
// pass carries a size across at least one edge, so as many passes as there are vertices cover the
// longest possible chain.
void MeshEdgeNodes::SmoothFlawNodeSizes(const Flaw& flaw, const Adjacency& adjacency)
{
    const int passes = flaw.Vertices.Count();
    for (int pass = 0; pass < passes; ++pass) {
        bool changed = false;
        for (const auto entry : flaw.Vertices) {
            const int p = entry.key;
            const List<AdjEdge>* list = adjacency.Find(p);
            if (!list)
                continue;
            for (const AdjEdge& edge : *list) {
                // A neighbour without a size has nothing to pass on, while a node without one
                // takes the first graded value it meets.
                const double* other = VertexSize(edge.vertex);
                if (!other || *other < 0.0)
                    continue;
                const double d = GradeSize(*other, 1.5, edge.length);
                const double* own = VertexSize(p);
                const double old = own ? *own : -1.0;
                if (old < 0.0 || d < old) {
                    SetVertexSize(p, d);
                    // Changes of up to one percent are stored but do not call for another pass: 1
                    // to 0.995 lets the loop end if nothing else moved, 1 to 0.9 does not.
                    if (old < 0.0 || (old - d) / old > 0.01)
                        changed = true;
                }
            }
        }
        if (!changed)
            break;
    }
}

// A vertex is sized from a template if one knows it, else from the mean over the faces around it.
// Partners are averaged into one common size. Both outer loops follow the model's vertex order, so
// a later vertex sees the sizes its partners got before it.
void MeshEdgeNodes::SetVertexSizes(const PositionMap& positions, const PairedVertices& paired,
                                   TemplateMap& templates)
{
    const List<int> vertices = ModelVertexIds();
    // Vertex -> (count, sum) of the size contributions.
    Dict<int, Pair<int, double>> contributions;
    Dict<int, double> templateSizes;
    for (const int v : vertices) {
        for (const auto entry : templates) {
            const Template3D& tmpl = *entry.value;
            const ZTools::UPair<int>* nodes = tmpl.modelToTemplate.Find(v);
            if (!nodes)
                continue;
            double size = -1.0;
            // A model vertex can map to two template nodes, and a negative number is not looked
            // up. The first node with a positive size is taken, and the first template that yields
            // one ends the search.
            for (const int node : {nodes->first, nodes->second}) {
                const Template3D::TemplateVertex* vertex = node >= 0 ? tmpl.vertices.Find(node) : nullptr;
                if (vertex && vertex->size > 0.0 && size <= 0.0)
                    size = vertex->size;
            }
            if (size > 0.0) {
                templateSizes.Set(v, size);
                break;
            }
        }
        // Vertices sized by a template stay out of the face sums. They enter afterwards with a
        // count of 1, so that their mean is the template size itself.
        if (!templateSizes.Contains(v))
            contributions.Set(v, {0, 0.0});
    }

    for (const auto entry : model->faces) {
        const List<int> loop = model->FaceVertices(entry.key);
        bool any = false;
        for (const int v : loop)
            any = any || contributions.Contains(v);
        if (!any || loop.Count() == 0)
            continue;
        double perimeter = 0.0;
        for (int i = 0; i < loop.Count(); ++i) {
            perimeter += PositionOf(positions, loop[i]).Distance(PositionOf(positions, loop[(i + 1) % loop.Count()]));
        }
        for (const int v : loop) {
            if (Pair<int, double>* contribution = contributions.Find(v)) {
                // Adds 0.9 of the face's mean edge length: a triangle with sides 3, 4 and 5 gives
                // 0.9 * 12 / 3 = 3.6.
                contribution->second += 0.9 * perimeter / loop.Count();
                contribution->first += 1;
            }
        }
    }
    for (const auto entry : templateSizes)
        contributions.Set(entry.key, {1, entry.value});

    for (const int v : vertices) {
        const Pair<int, double>* contribution = contributions.Find(v);
        if (!contribution || contribution->first <= 0)
            continue;
        const double own = contribution->second / contribution->first;
        const List<int>* partners = paired.Find(v);
        if (partners && partners->Count() > 0) {
            // Own size 2 and one partner at 4 put 3 on both. Partners without a size do not count
            // in the mean but still receive the result.
            double sum = own;
            int count = 1;
            for (const int partner : *partners) {
                if (const double* size = VertexSize(partner)) {
                    sum += *size;
                    ++count;
                }
            }
            SetVertexSize(v, sum / count);
            for (const int partner : *partners)
                SetVertexSize(partner, sum / count);
        } else if (!VertexSize(v)) {
            // Reached when no size was set earlier; one from the flaw sizing, for example, is
            // kept.
            SetVertexSize(v, own);
        }
    }
    // Vertices that no face or template counted take the size of the first partner that has one. A
    // second loop does this so that the partners have had their turn.
    for (const int v : vertices) {
        const Pair<int, double>* contribution = contributions.Find(v);
        const List<int>* partners = paired.Find(v);
        if (!contribution || contribution->first != 0 || !partners)
            continue;
        for (const int partner : *partners) {
            if (const double* size = VertexSize(partner)) {
                SetVertexSize(v, *size);
                break;
            }
        }
    }
}

// Grades over the straight distance between the two end vertices of each edge. Inner vertices of a
// cut edge take no part, and sizes can only go down.
void MeshEdgeNodes::GradeAlongEdges(bool skipPaired, double ratio, const PositionMap& positions,
                                    const PairedVertices& paired)
{
    List<int> vertices;
    Adjacency adjacency;
    for (const auto entry : edges) {
        const List<EdgeCelSegment>& segments = entry.value.segments;
        if (segments.Count() == 0)
            continue;
        const int t = segments[0].startVertex;
        const int u = segments[-1].endVertex;
        for (const int v : {t, u}) {
            if (!adjacency.Contains(v)) {
                adjacency.Set(v, List<AdjEdge>());
                vertices.Append(v);
            }
        }
        // An edge between two partners passes no size along, though its ends still take part
        // through their other edges.
        if (skipPaired) {
            const List<int>* partners = paired.Find(t);
            if (partners && std::find(partners->begin(), partners->end(), u) != partners->end())
                continue;
        }
        const double c = PositionOf(positions, t).Distance(PositionOf(positions, u));
        adjacency.Get(t).Append({u, c, false});
        adjacency.Get(u).Append({t, c, false});
    }

    for (int pass = 0; pass < vertices.Count(); ++pass) {
        bool changed = false;
        for (const int f : vertices) {
            for (const AdjEdge& edge : adjacency.Get(f)) {
                const double* other = VertexSize(edge.vertex);
                const double* own = VertexSize(f);
                // A closed edge lists its vertex as its own neighbour at distance 0, which must
                // not grade the vertex against itself.
                if (edge.vertex == f || !other || !own)
                    continue;
                const double o = GradeSize(*other, ratio, edge.length);
                // Copied by value, because own points at the map entry that SetVertexSize is about
                // to change.
                const double old = *own;
                if (o < old) {
                    SetVertexSize(f, o);
                    if ((old - o) / old > 0.01)
                        changed = true;
                }
            }
        }
        if (!changed)
            break;
    }

    // A vertex missing from the map, such as one from a front cut, leaves the segment's size as it
    // was.
    for (auto entry : edges) {
        for (EdgeCelSegment& segment : entry.value.segments) {
            if (const double* size = VertexSize(segment.startVertex))
                segment.startSize = *size;
            if (const double* size = VertexSize(segment.endVertex))
                segment.endSize = *size;
        }
    }
}

void MeshEdgeNodes::SetCrackEndSizes(const Set<int>& endVertices, const Adjacency& adjacency)
{
    for (const int a : endVertices) {
        const List<AdjEdge>* list = adjacency.Find(a);
        if (!list)
            continue;
        double shortest = -1.0;
        double longest = -1.0;
        for (const AdjEdge& edge : *list) {
            if (edge.vertex == a)
                continue;
            if (shortest < 0.0 || edge.length < shortest)
                shortest = edge.length;
            longest = std::max(longest, edge.length);
        }
        if (shortest < 0.0)
            continue;
        // The shortest edge counts unless the lengths spread tenfold or more: 1 and 4 give 1, but
        // 0.1 and 4 give 2.05, so that one tiny edge does not force its size on the vertex.
        const double candidate = longest < 10.0 * shortest ? shortest : (shortest + longest) / 2.0;
        const double* current = VertexSize(a);
        // A zero candidate (coincident ends) would leave a size nodes cannot be counted from.
        if (candidate > 0.0 && (!current || candidate < *current))
            SetVertexSize(a, candidate);
    }
}

// First makes partners equal, then lowers model vertices near sized flaw vertices, then near the
// flaw's size points. A model vertex without a size gains none in the last two steps.
void MeshEdgeNodes::ApplyPairedAndFlawSizes(const PairedVertices& paired, const Set<int>& endVertices,
                                            const Flaw& flaw, const PositionMap& positions, int& nextVertexId)
{
    for (const int a : endVertices) {
        const List<int>* partners = paired.Find(a);
        if (!partners || partners->Count() == 0)
            continue;
        double smallest = -1.0;
        for (const int v : *partners) {
            const double* size = VertexSize(v);
            if (size && (smallest < 0.0 || *size < smallest))
                smallest = *size;
        }
        // The vertex itself takes part: own size 2.5 with partners at 2 and 3 sets 2 on all three.
        if (const double* size = VertexSize(a); size && (smallest < 0.0 || *size < smallest))
            smallest = *size;
        if (!(smallest > 0.0))
            continue;
        SetVertexSize(a, smallest);
        for (const int v : *partners)
            SetVertexSize(v, smallest);
    }

    // The flaw's sized vertices with their positions, looked up once for the
    // whole surface. Only vertices that have a size get a new one below, so
    // no vertex gains a size and each size changes in place: the pointers
    // stay good and show every change as the walk makes it.
    struct SizedVertex {
        int id;
        Trivex position;
        const double* size;
    };
    List<SizedVertex> sized;
    for (const auto entry : flaw.Vertices)
        if (const double* s = VertexSize(entry.key))
            sized.Append({entry.key, PositionIn(positions, flaw.Vertices, entry.key), s});
    // With every size positive a graded size is at least 0.6 of the distance
    // (GradeSize at ratio 2.5): a vertex whose own size is below that for
    // the nearest point of the sized vertices' box takes no size from them,
    // and the walk over them is left out (a little short of 0.6, for the
    // rounding of the distances).
    bool allPositive = true;
    Trivex low;
    Trivex high;
    for (int i = 0; i < sized.Count(); ++i) {
        const Trivex& p = sized[i].position;
        allPositive = allPositive && *sized[i].size > 0.0;
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = i == 0 ? p[axis] : std::min(low[axis], p[axis]);
            high[axis] = i == 0 ? p[axis] : std::max(high[axis], p[axis]);
        }
    }
    const auto outOfReach = [&](const Trivex& at, double own) {
        // A size of zero or less voids the 0.6 bound, and an empty list leaves the box unset; both
        // cases go to the plain walk.
        if (!allPositive || sized.Count() == 0)
            return false;
        double squared = 0.0;
        for (int axis = 0; axis < 3; ++axis) {
            // The distance beyond the box on this axis, 0 between its sides. Gaps of 3, 4 and 0
            // give 5 and a bound just under 3, so a vertex of size 2.5 skips the walk and one of
            // size 3.5 takes it.
            const double gap = std::max({low[axis] - at[axis], 0.0, at[axis] - high[axis]});
            squared += gap * gap;
        }
        return 0.6 * (1.0 - 1e-9) * std::sqrt(squared) >= own;
    };
    const List<int> vertices = ModelVertexIds();
    for (const int v : vertices) {
        // Done before the skip below so that vertices without a size count as well. Ids handed out
        // afterwards then cannot clash with a model vertex.
        nextVertexId = std::max(nextVertexId, v + 1);
        const Trivex& at = PositionOf(positions, v);
        const double* own = VertexSize(v);
        if (!own || outOfReach(at, *own))
            continue;
        for (const SizedVertex& q : sized) {
            if (q.id == v)
                continue;
            const double graded = GradeSize(*q.size, 2.5, q.position.Distance(at));
            // Each comparison sees the size as lowered by the points before it. A vertex that is
            // itself in the list passes its new size on to the vertices visited later.
            if (graded < *own)
                SetVertexSize(v, graded);
        }
    }
    // Follows the walk above, so a size lowered here is not spread by it; the grading at the start
    // of RefineNearFronts carries it along the edges.
    for (const int v : vertices) {
        const Trivex& at = PositionOf(positions, v);
        for (const Flaw::SizePoint& point : flaw.SizePoints) {
            const double* own = VertexSize(v);
            if (!own)
                continue;
            const double d = at.Distance(Trivex(point.x, point.y, point.z));
            // On the size point itself its size applies as given, with no grading over a zero
            // distance.
            const double candidate = d == 0.0 ? point.size : GradeSize(point.size, 0.6667, d);
            if (candidate < *own)
                SetVertexSize(v, candidate);
        }
    }
}

} // namespace Msh3D
