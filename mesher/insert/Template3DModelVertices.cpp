/*
 * Ties template vertices to model vertices and hands out the data that depends on that tie.
 * AssignModelVertices comes first: it reuses ids from the registry of existing vertices or draws
 * new ones, and the flags, crack-face pairs and front lists are then read through ModelVertexAt.
 * After meshing, the node runs turn sections and the edges between them into ordered node lists,
 * one list per connected stretch of front. A shared walker, NodeRuns, decides where such a stretch
 * begins, while the crack and notch templates supply what is written per section.
 */
#include "base/IdRoom.h"
#include "mesher/insert/CoincidentVertices.h"
#include "mesher/insert/NotchTemplate3D.h"
#include "mesher/insert/Template3D.h"

#include <set>

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;

namespace {

// Vertex flag bits handed to the insertion code.
constexpr int kFrontVertexFlag = 16;
// These flags combine two bits each: 258 is 256 + 2, 130 is 128 + 2 and 34 is 32 + 2. All three
// therefore share the bit 2, and a test for that bit alone cannot tell them apart.
constexpr int kFirstFaceFlag = 258;
constexpr int kLastFaceFlag = 130;
constexpr int kNotchSurfaceFlag = 34;

// Stores the pair in both directions so that either face finds its partner. A vertex paired with
// itself, as on the front, ends up as a single entry.
void PairModelVertices(ZTools::Dict<int, int>& pairs, int a, int b)
{
    pairs.Set(a, b);
    pairs.Set(b, a);
}

} // namespace

// Meaningful only once AssignModelVertices has filled in the ids.
int Template3D::ModelVertexAt(int p, int c, int r) const
{
    return vertices.Get(VertexAt(p, c, r)).modelVertex;
}

// Gives one template vertex its model id. If no model vertex lies at its position, it gets a new
// id; if one does and is still unclaimed, that id is reused. Say vertices 3 and 9 both lie on
// model vertex 40: 3 takes 40, then 9 gets a new id and the entry of 40 becomes {3, 9}.
void Template3D::AssignModelVertex(int vertex, CoincidentVertices& registry, int& nextId)
{
    TemplateVertex& v = vertices.Get(vertex);
    const CoincidentVertices::Vertex found = registry.FindRecord(v.position);
    if (found.id < 0) {
        v.modelVertex = ZTools::TakeNextId(nextId, "node");
        modelToTemplate.Set(v.modelVertex, {vertex, -1});
        return;
    }
    v.modelVertex = found.id;
    // Snaps to the registered position, so that template and model agree exactly even if the match
    // was only within a tolerance. This happens before the claim check, so a vertex that goes on
    // to get a new id is snapped as well.
    v.position = found.position;
    ZTools::UPair<int>* taken = modelToTemplate.Find(found.id);
    if (!taken) {
        modelToTemplate.Set(found.id, {vertex, -1});
        return;
    }
    // Coincident template vertices, such as the two crack faces, never share a model vertex.
    taken->second = vertex;
    v.modelVertex = ZTools::TakeNextId(nextId, "node");
    modelToTemplate.Set(v.modelVertex, {vertex, -1});
}

// Numbers the vertices position by position, then ring by ring, then by column. The index of a
// pair in ringIndices is the ring, and both of its column bounds are inclusive. Column and ring
// combinations without a vertex are skipped.
void Template3D::AssignModelVerticesOver(CoincidentVertices& registry, const List<ZTools::UPair<int>>& ringIndices)
{
    int nextId = registry.nextId;
    // On a closed front the closing section repeats section 0, so it draws no ids of its own here.
    const int last = closedFront ? positionCount - 2 : positionCount - 1;
    // Positions and kink sections share vertices between triples; each vertex is given one id.
    std::set<int> done;
    for (int p = 0; p <= last; ++p) {
        for (int r = 0; r < ringIndices.Count(); ++r) {
            for (int c = ringIndices[r].first; c <= ringIndices[r].second; ++c) {
                const int* vertex = vertexIndex.Find({p, c, r});
                if (vertex && done.insert(*vertex).second)
                    AssignModelVertex(*vertex, registry, nextId);
            }
        }
    }
    // The closing section takes over the ids of section 0, which welds the ring shut in the model.
    // This has to follow the loop above, since those ids do not exist earlier.
    if (closedFront && positionCount > 1) {
        const int closing = positionCount - 1;
        for (int r = 0; r < ringIndices.Count(); ++r) {
            for (int c = ringIndices[r].first; c <= ringIndices[r].second; ++c) {
                const int* vertex = vertexIndex.Find({closing, c, r});
                const int* first = vertexIndex.Find({0, c, r});
                if (vertex && first)
                    vertices.Get(*vertex).modelVertex = vertices.Get(*first).modelVertex;
            }
        }
    }
    // The counter is advanced in a local copy, so it must be written back or the next template
    // would hand out the same ids again.
    registry.nextId = nextId;
}

void Template3D::AssignModelVertices(CoincidentVertices& registry)
{
    // Ring 0 holds the front vertices the sections made: one, or one per angle.
    List<ZTools::UPair<int>> ringIndices;
    // Each ring is offered the full column range. Where ring 0 has a single vertex, the lookup
    // finds no other columns and passes over them.
    for (int r = 0; r <= params.NumRings; ++r)
        ringIndices.Append({0, params.NumCirc});
    AssignModelVerticesOver(registry, ringIndices);
}

// Notch rings are centred on column 0 and may differ in width, so the range of each ring comes
// from its own half width.
void NotchTemplate3D::AssignModelVertices(CoincidentVertices& registry)
{
    List<ZTools::UPair<int>> ringIndices;
    for (int w : ArcCounts())
        ringIndices.Append({-w, w});
    AssignModelVerticesOver(registry, ringIndices);
}

// Marks the model vertices on the front and on both crack faces, lists the front in position
// order, and pairs each vertex of the last column with its partner in column 0. The flags and
// pairs are added to what the caller passes in; only frontList is cleared. On a closed front the
// list ends with the id it began with.
void Template3D::FrontVertexFlags(ZTools::Dict<int, int>& flags, ZTools::Dict<int, int>& pairs, List<int>& frontList,
                                  bool& closed)
{
    closed = closedFront;
    frontList.Clear();
    const int rings = params.NumRings;
    const int circ = params.NumCirc;
    const bool freeCollapsed = CollapsedFrontCount() > 0;
    const auto flag = [&](int p, int c, int r, int bits) { AddVertexFlags(flags, ModelVertexAt(p, c, r), bits); };
    // A half template has its front vertex in column 0 and a crack face in the last column alone.
    // There is no opposite face, so nothing is paired.
    if (halfTemplate) {
        for (int p = 0; p < positionCount; ++p) {
            flag(p, 0, 0, kFrontVertexFlag);
            frontList.Append(ModelVertexAt(p, 0, 0));
            if (freeCollapsed) {
                for (int j = 1; j <= circ; ++j)
                    flag(p, j, 0, kLastFaceFlag);
            }
            for (int r = 1; r <= rings; ++r)
                flag(p, circ, r, kLastFaceFlag);
        }
        return;
    }
    // With a collapsed front ring 0 has a vertex per column, and the middle one acts as the front
    // vertex. The others belong to the crack faces and pair up across it: with 8 columns, 8-0,
    // 7-1, 6-2 and 5-3, while 4 is paired with itself. The column count must be even for the pairs
    // to cover the ring.
    const int h = freeCollapsed ? circ / 2 : 0;
    for (int p = 0; p < positionCount; ++p) {
        flag(p, h, 0, kFrontVertexFlag);
        frontList.Append(ModelVertexAt(p, h, 0));
        PairModelVertices(pairs, ModelVertexAt(p, h, 0), ModelVertexAt(p, h, 0));
        if (freeCollapsed) {
            for (int k = 0; k < h; ++k) {
                flag(p, circ - k, 0, kLastFaceFlag);
                flag(p, k, 0, kFirstFaceFlag);
                PairModelVertices(pairs, ModelVertexAt(p, circ - k, 0), ModelVertexAt(p, k, 0));
            }
        }
        for (int r = 1; r <= rings; ++r) {
            flag(p, circ, r, kLastFaceFlag);
            flag(p, 0, r, kFirstFaceFlag);
            PairModelVertices(pairs, ModelVertexAt(p, circ, r), ModelVertexAt(p, 0, r));
        }
    }
}

// Flags the whole notch surface: the full arc of ring 0 and, on the rings beyond, the two
// outermost columns that form the flanks. The middle vertex of ring 0 stands for the front. Pairs
// and the closed state are left as the caller set them.
void NotchTemplate3D::FrontVertexFlags(ZTools::Dict<int, int>& flags, ZTools::Dict<int, int>& /*pairs*/,
                                       List<int>& frontList, bool& /*closed*/)
{
    frontList.Clear();
    const List<int> widths = ArcCounts();
    for (const ZTools::UPair<int>& range : segmentRanges) {
        for (int p = range.first; p < range.second; ++p) {
            for (int j = -widths[0]; j <= widths[0]; ++j)
                AddVertexFlags(flags, ModelVertexAt(p, j, 0), kNotchSurfaceFlag);
            frontList.Append(ModelVertexAt(p, 0, 0));
            for (int k = 1; k < widths.Count(); ++k) {
                AddVertexFlags(flags, ModelVertexAt(p, -widths[k], k), kNotchSurfaceFlag);
                AddVertexFlags(flags, ModelVertexAt(p, widths[k], k), kNotchSurfaceFlag);
            }
        }
    }
}

// Walks the segments and groups them into runs. A run opens with its first section through start,
// and step then adds what lies between a and a + 1 together with section a + 1. The new list is
// appended before start is called, so both callbacks can write to the last run.
List<List<int>> Template3D::NodeRuns(const std::function<void(int, List<List<int>>&)>& start,
                                     const std::function<void(int, List<List<int>>&)>& step) const
{
    List<List<int>> runs;
    for (int s = 0; s < segmentRanges.Count(); ++s) {
        const ZTools::UPair<int>& range = segmentRanges[s];
        // A segment that continues a run does not call start, so its first section, where it joins
        // the previous segment, is not repeated. With ranges 0-3 and 3-6 in one run, sections 0,
        // 1, 2, 4 and 5 are written. The very first segment opens a run whatever its flag says.
        if (segmentStartsRun[s] || runs.Count() == 0) {
            runs.AppendDefault();
            start(range.first, runs);
        }
        for (int a = range.first; a + 1 < range.second; ++a)
            step(a, runs);
    }
    return runs;
}

// Lists the nodes of whole sections, alternating with the mid nodes of the edges that join two
// sections. The entries carry no keys, so their order is the only thing that identifies a node and
// must stay fixed.
List<List<int>> Template3D::SectionNodeRuns(const VertexNodes& vertexToNode, const EdgeNodes& edgeToNode)
{
    const int rings = params.NumRings;
    const int circ = params.NumCirc;
    const auto section = [&](int p, List<List<int>>& runs) { SectionNodes(p, vertexToNode, edgeToNode, runs); };
    const auto midSection = [&](int a, List<int>& run) {
        const int b = a + 1;
        const auto n = [&](int p, int c, int r) { return NodeAt(p, c, r, vertexToNode); };
        const auto mid = [&](int u, int v) { return MidNode(u, v, edgeToNode); };
        if (params.TetElems) {
            // Tetrahedra also have diagonal edges between the sections, so their mid nodes are
            // listed too, band by band: first the diagonals across the band, then the straight and
            // diagonal edges on its outer ring. With 2 rings and 8 columns that is 1 + 2 * (9 +
            // 17) = 53 nodes.
            run.Append(mid(n(a, 0, 0), n(b, 0, 0)));
            for (int band = 0; band < rings; ++band) {
                for (int j = 0; j <= circ; ++j) {
                    // In the first band the inner end is the single front vertex, so these
                    // diagonals start from it in each column.
                    if (band == 0)
                        run.Append(mid(n(a, 0, 0), n(b, j, 1)));
                    else if (DiagonalParity(a, band, j))
                        run.Append(mid(n(b, j, band), n(a, j, band + 1)));
                    else
                        run.Append(mid(n(a, j, band), n(b, j, band + 1)));
                }
                const int ring = band + 1;
                run.Append(mid(n(a, 0, ring), n(b, 0, ring)));
                for (int j = 1; j <= circ; ++j) {
                    // The ring faces of the front band split the other way round.
                    const bool parity = DiagonalParity(a, band, j) != (band == 0);
                    run.Append(parity ? mid(n(b, j - 1, ring), n(a, j, ring)) : mid(n(a, j - 1, ring), n(b, j, ring)));
                    run.Append(mid(n(a, j, ring), n(b, j, ring)));
                }
            }
            return;
        }
        // A collapsed brick front has a vertex per column, so ring 0 is treated like any other
        // ring. Otherwise the front gives one mid node. With 2 rings and 8 columns this makes 27
        // or 19 nodes.
        const bool collapsed = params.FrontElemType == ZTools::TemplateParams::CollapsedBrickFront;
        if (!collapsed)
            run.Append(mid(n(a, 0, 0), n(b, 0, 0)));
        for (int r = collapsed ? 0 : 1; r <= rings; ++r) {
            for (int j = 0; j <= circ; ++j)
                run.Append(mid(n(a, j, r), n(b, j, r)));
        }
    };
    return NodeRuns(section, [&](int a, List<List<int>>& runs) {
        midSection(a, runs[-1]);
        section(a + 1, runs);
    });
}

// The same walk limited to the outermost ring, with one mid node for each of the NumCirc + 1
// columns.
List<List<int>> Template3D::OuterRingNodeRuns(const VertexNodes& vertexToNode, const EdgeNodes& edgeToNode)
{
    const int rings = params.NumRings;
    const auto section = [&](int p, List<List<int>>& runs) { OuterRingNodes(p, vertexToNode, edgeToNode, runs); };
    const auto midSection = [&](int a, List<int>& run) {
        for (int j = 0; j <= params.NumCirc; ++j)
            run.Append(MidNode(NodeAt(a, j, rings, vertexToNode), NodeAt(a + 1, j, rings, vertexToNode), edgeToNode));
    };
    return NodeRuns(section, [&](int a, List<List<int>>& runs) {
        midSection(a, runs[-1]);
        section(a + 1, runs);
    });
}

// Follows the line that runs from the front straight ahead of the crack. With crack faces in
// columns 0 and 8 that is column 4; a half template begins on this line, so it uses column 0.
List<List<int>> Template3D::AheadLineNodeRuns(const VertexNodes& vertexToNode, const EdgeNodes& edgeToNode)
{
    const int ahead = halfTemplate ? 0 : params.NumCirc / 2;
    const bool wedge = !params.TetElems && params.FrontElemType == ZTools::TemplateParams::WedgeFront;
    const auto section = [&](int p, List<List<int>>& runs) { AheadLineNodes(p, vertexToNode, edgeToNode, runs); };
    const auto midSection = [&](int a, List<int>& run) {
        // Wedge elements share one front vertex stored under column 0, so ring 0 has to be read
        // there even when the line ahead is another column.
        const int front = wedge ? 0 : ahead;
        run.Append(MidNode(NodeAt(a, front, 0, vertexToNode), NodeAt(a + 1, front, 0, vertexToNode), edgeToNode));
        for (int r = 1; r <= params.NumRings; ++r)
            run.Append(MidNode(NodeAt(a, ahead, r, vertexToNode), NodeAt(a + 1, ahead, r, vertexToNode), edgeToNode));
    };
    return NodeRuns(section, [&](int a, List<List<int>>& runs) {
        midSection(a, runs[-1]);
        section(a + 1, runs);
    });
}

// Lets the three notch lists share one walk; they differ only in the member function passed as
// builder. The second argument picks the part relative to the position given: -1 for the opening
// section, 0 for the mid-section and 1 for the section that follows.
List<List<int>> NotchTemplate3D::NotchRuns(NotchListBuilder builder, const VertexNodes& vertexToNode,
                                           const EdgeNodes& edgeToNode)
{
    const bool tet = params.TetElems;
    // A run starts with its first section and continues, position by
    // position, with the mid-section and the next section, like the crack
    // template's runs.
    const auto section = [&](int p, List<List<int>>& runs) {
        (this->*builder)(p, -1, tet, vertexToNode, edgeToNode, runs[-1]);
    };
    const auto step = [&](int a, List<List<int>>& runs) {
        (this->*builder)(a, 0, tet, vertexToNode, edgeToNode, runs[-1]);
        (this->*builder)(a, 1, tet, vertexToNode, edgeToNode, runs[-1]);
    };
    return NodeRuns(section, step);
}

List<List<int>> NotchTemplate3D::SectionNodeRuns(const VertexNodes& vertexToNode, const EdgeNodes& edgeToNode)
{
    return NotchRuns(&NotchTemplate3D::NotchSectionNodes, vertexToNode, edgeToNode);
}

List<List<int>> NotchTemplate3D::OuterRingNodeRuns(const VertexNodes& vertexToNode, const EdgeNodes& edgeToNode)
{
    return NotchRuns(&NotchTemplate3D::NotchOuterRingNodes, vertexToNode, edgeToNode);
}

List<List<int>> NotchTemplate3D::AheadLineNodeRuns(const VertexNodes& vertexToNode, const EdgeNodes& edgeToNode)
{
    return NotchRuns(&NotchTemplate3D::NotchAheadLineNodes, vertexToNode, edgeToNode);
}

// Returns the front points of each run, split the same way as in NodeRuns.
List<List<Trivex>> Template3D::FrontPolylines()
{
    List<List<Trivex>> lines;
    for (int s = 0; s < segmentRanges.Count(); ++s) {
        const ZTools::UPair<int>& range = segmentRanges[s];
        const bool starts = segmentStartsRun[s] || lines.Count() == 0;
        if (starts)
            lines.AppendDefault();
        // A continuing segment leaves out its first position so that the joint does not appear
        // twice in the line.
        for (int p = starts ? range.first : range.first + 1; p < range.second; ++p)
            lines[-1].Append(vertices.Get(VertexAt(p, 0, 0)).position);
    }
    return lines;
}

// Gives, per run, the number of positions it covers, with joints counted once. Ranges 0-3 and 3-6
// in one run give 3 + 2 = 5, which equals the number of points FrontPolylines returns for it.
List<int> Template3D::FrontRunEdgeCounts() const
{
    List<int> counts;
    for (int s = 0; s < segmentRanges.Count(); ++s) {
        const ZTools::UPair<int>& range = segmentRanges[s];
        const bool starts = segmentStartsRun[s] || counts.Count() == 0;
        if (starts)
            counts.Append(0);
        counts[-1] += range.second - range.first - (starts ? 0 : 1);
    }
    return counts;
}

// Ring 0 is not included in this count, so valid ring indices run from 0 up to and including it.
int Template3D::RingCount() const
{
    return params.NumRings;
}

// Columns run from 0 to NumCirc inclusive, hence the extra one.
int Template3D::CircCount() const
{
    return params.NumCirc + 1;
}

// The crack template has the same column range on all rings and so returns an empty list here.
List<int> Template3D::ArcCounts() const
{
    return List<int>();
}

int NotchTemplate3D::RingCount() const
{
    return params.NotchNumRings;
}

int NotchTemplate3D::CircCount() const
{
    return params.NumCirc;
}

// Entry r is the half width of ring r, starting with the notch surface at ring 0, so there is one
// entry more than there are rings. A half width of 3 stands for 7 columns, -3 to 3.
List<int> NotchTemplate3D::ArcCounts() const
{
    List<int> widths;
    for (int r = 0; r <= params.NotchNumRings; ++r)
        widths.Append(HalfWidth(r));
    return widths;
}

// Computes the outermost arc from the front curve at any parameter, without needing a section
// there. Points are one sector angle apart and centred on angle 0.
List<Trivex> NotchTemplate3D::ArcPoints(double param, int side)
{
    List<Trivex> points;
    const int w = HalfWidth(params.NotchNumRings);
    for (int i = -w; i <= w; ++i)
        points.Append(front->RingPointInNormalPlane(param, side, i * xcParams.sectorAngle));
    return points;
}

// Reads the outermost arc of an existing section in the same column order as ArcPoints, so the two
// lists match index by index.
List<Trivex> NotchTemplate3D::RingPoints(int position) const
{
    List<Trivex> points;
    const int w = HalfWidth(params.NotchNumRings);
    for (int i = -w; i <= w; ++i)
        points.Append(vertices.Get(VertexAt(position, i, params.NotchNumRings)).position);
    return points;
}

// Ends come before starts in the result, so the order does not follow the front.
List<int> Template3D::FreeEndFrontVertices() const
{
    List<int> ids;
    for (int p : freeEndPositions)
        ids.Append(ModelVertexAt(p, 0, 0));
    for (int p : freeStartPositions)
        ids.Append(ModelVertexAt(p, 0, 0));
    return ids;
}

// Moves are given by template vertex index, while the registry is addressed by model id. Both must
// be updated together, or later lookups by position would miss the vertex. Only the named template
// vertex moves; another with the same model id, as in a closing section, keeps its old position
// unless it is listed too.
void Template3D::MoveVertices(const List<ZTools::Pair<int, Trivex>>& moves, CoincidentVertices& registry)
{
    for (const ZTools::Pair<int, Trivex>& move : moves) {
        TemplateVertex& vertex = vertices.Get(move.first);
        vertex.position = move.second;
        registry.MoveVertex(vertex.modelVertex, move.second, false);
    }
}

} // namespace Msh3D
