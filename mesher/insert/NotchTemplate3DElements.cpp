/*
 * Turns the meshed notch cross-section into swept elements along the front and finds the FE nodes
 * on them. GenerateElements sweeps each cell between neighbouring positions into a prism or a
 * brick, or splits it into tetrahedra and keeps the unsplit cell as a source, from which
 * MakeFemModel exports the bricks. The node functions go the other way: a cell and three offsets
 * lead through a corner table to template vertices, then to a vertex or midside node. Both
 * directions ask DiagonalParity about the same cell, so the looked-up diagonals follow the same
 * choice as the split.
 */
#include "mesher/frontend/MesherStreams.h"
#include "mesher/insert/NotchTemplate3D.h"

#include "femodel/FemModel.h"

#include <algorithm>
#include <ostream>

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;

namespace {

// FE element type of a brick in the stand-alone template model.
constexpr int kNotchBrickType = 6;

// Corners of a swept quadrilateral cell (0 .. 3 at position a, 4 .. 7 at
// a + 1) by the offsets (d, e, f) + 1: one corner, or the two corners of an
// edge or face diagonal; the second entry is -1 for a single corner. Variant
// A (true diagonal parity) first, then variant B.
struct NotchCorners {
    int first;
    int second;
};
// At d = -1, e = 0, f = 0 variant A gives corners 1 and 2 and variant B corners 0 and 3, the two
// diagonals of the same face. The middle entry of -1, -1 marks the cell's interior, which has no
// node.
constexpr NotchCorners kNotchQuadNodes[2][3][3][3] = {
    {
        {{{0, -1}, {0, 1}, {1, -1}}, {{0, 2}, {1, 2}, {1, 3}}, {{2, -1}, {2, 3}, {3, -1}}},
        {{{0, 4}, {1, 4}, {1, 5}}, {{2, 4}, {-1, -1}, {1, 7}}, {{2, 6}, {2, 7}, {3, 7}}},
        {{{4, -1}, {4, 5}, {5, -1}}, {{4, 6}, {4, 7}, {5, 7}}, {{6, -1}, {6, 7}, {7, -1}}},
    },
    {
        {{{0, -1}, {0, 1}, {1, -1}}, {{0, 2}, {0, 3}, {1, 3}}, {{2, -1}, {2, 3}, {3, -1}}},
        {{{0, 4}, {0, 5}, {1, 5}}, {{0, 6}, {-1, -1}, {3, 5}}, {{2, 6}, {3, 6}, {3, 7}}},
        {{{4, -1}, {4, 5}, {5, -1}}, {{4, 6}, {5, 6}, {5, 7}}, {{6, -1}, {6, 7}, {7, -1}}},
    },
};
// Cell list entry of the quadrilateral's corner k mod 4: inner, next inner, outer, next outer.
constexpr int kNotchQuadEntry[4] = {0, 3, 1, 2};

// Vertex pairs of a swept triangular cell (0 .. 2 at position a, 3 .. 5 at
// a + 1), read at t + 6 d + k + e (t = 7 for a true diagonal parity, 25
// otherwise; k = 0, 2, 3 for f = -1, 0, 1); second -1 for a single vertex.
constexpr NotchCorners kNotchPrismNodes[36] = {
    {0, -1}, {0, 1}, {1, -1}, {0, 2}, {1, 2}, {2, -1}, {0, 3}, {1, 3}, {1, 4}, {0, 5}, {1, 5}, {2, 5},
    {3, -1}, {3, 4}, {4, -1}, {3, 5}, {4, 5}, {5, -1}, {0, -1}, {0, 1}, {1, -1}, {0, 2}, {1, 2}, {2, -1},
    {0, 3}, {0, 4}, {1, 4}, {2, 3}, {2, 4}, {2, 5}, {3, -1}, {3, 4}, {4, -1}, {3, 5}, {4, 5}, {5, -1},
};

void CheckOffsets(int d, int e, int f)
{
    if (d < -1 || d > 1 || e < -1 || e > 1 || f < -1 || f > 1)
        throw ZTools::ArgumentError("notch cell offsets run from -1 to 1");
}

} // namespace

// Entries 0 to 2 lie at position p, entries 3 to 5 at q in the same order, and the region comes
// last as entry 6.
List<int> NotchTemplate3D::NotchPrismNodes(int p, int q, int r, int inner, int outer, int region) const
{
    // Outer, inner, next outer: the wedge classes' corner order, turned like
    // the front wedges.
    List<int> nodes(7);
    for (int position : {p, q}) {
        nodes.Append(VertexAt(position, outer, r + 1));
        nodes.Append(VertexAt(position, inner, r));
        nodes.Append(VertexAt(position, outer + 1, r + 1));
    }
    nodes.Append(region);
    return nodes;
}

void NotchTemplate3D::GenerateElements()
{
    elementCount = 0;
    const bool tets = params.TetElems;
    const int rings = std::min(params.NotchNumRings, xcMesh.layers.Count());
    int source = 0;
    for (const ZTools::UPair<int>& range : segmentRanges) {
        for (int r = 0; r < rings; ++r) {
            const List<List<int>>& cells = xcMesh.layers[r];
            // range.second is exclusive: a range of 0 to 4 sweeps the pairs 0-1, 1-2 and 2-3, and
            // a pair never leaves its range.
            for (int p = range.first; p + 1 < range.second; ++p) {
                const int q = p + 1;
                const double mid = (positionParam.Get(q) + positionParam.Get(p)) * 0.5;
                const int region = front->Region(mid, 0);
                // Both indices start at the first flank. With half-widths 1 and 2, the cells
                // triangle, quadrilateral, quadrilateral, triangle see inner at -1, -1, 0, 1 and
                // outer at -2, -1, 0, 1, ending at 1 and 2 on the other flank.
                int inner = -HalfWidth(r);
                int outer = -HalfWidth(r + 1);
                for (int cell = 0; cell < cells.Count(); ++cell) {
                    const bool triangle = cells[cell].Count() == 3;
                    const List<int> nodes = triangle ? NotchPrismNodes(p, q, r, inner, outer, region)
                                                     : BrickNodesBetween(p, q, inner, r, region);
                    inner += triangle ? 0 : 1;
                    ++outer;
                    if (!tets) {
                        elements.Set(elementCount++, nodes);
                        continue;
                    }
                    const bool parity = DiagonalParity(p, r, cell);
                    if (triangle) {
                        // Prisms and bricks draw keys from one counter, so a key names one source
                        // cell across both maps: a triangle followed by a quadrilateral gives
                        // prism 0 and brick 1.
                        tetSourcePrisms.Set(source++, nodes);
                        SplitPrism(nodes, region, parity, false);
                    } else {
                        tetSourceBricks.Set(source++, nodes);
                        SplitBrick(nodes, region, parity);
                    }
                }
            }
        }
    }
}

List<int> NotchTemplate3D::RegionIds(double param, bool /*wraps*/)
{
    List<int> ids;
    if (front->FaceCount(param, 0) != 2) {
        MesherStream(MessageStream) << "interface notch fronts not handled yet" << '\n';
        return ids;
    }
    const int region = front->Region(param, 0);
    for (int k = 0; k < params.NumCirc + 2 * params.NotchNumRings; ++k)
        ids.Append(region);
    return ids;
}

ZTools::FemModel& NotchTemplate3D::MakeFemModel(ZTools::FemModel& out, const Trivex& shift)
{
    // GenerateElements stores source bricks only when it splits cells; without them the generated
    // elements are exported.
    if (tetSourceBricks.Count() == 0)
        return ElementsFemModel(out, shift);
    // Built apart and moved in at the end, so a throw on the way leaves out unchanged.
    ZTools::FemModel model;
    model.AddSection(0).elemSetId = 0;
    ZTools::FemModel::Set& set = model.ElemSet("elems");
    for (const auto entry : tetSourceBricks) {
        for (int i = 0; i < 8; ++i) {
            const int node = FemNodeId(entry.value[i]);
            if (!model.nodes.Contains(node))
                model.AddNode(node, FemNodePosition(entry.value[i]) + shift, 0);
        }
    }
    for (const auto entry : tetSourceBricks) {
        List<int> nodes(8);
        for (int i = 0; i < 8; ++i)
            nodes.Append(FemNodeId(entry.value[i]));
        // Element ids start at 1, as the model's element numbering does.
        model.AddElem(entry.key + 1, 0, kNotchBrickType, nodes);
        // Ids have gaps where prisms took a key: after prism 0, brick 1 becomes element 2.
        set.AddMember(entry.key + 1);
    }
    ZTools::FemModel::Set& frontNodes = model.NodeSet("template_front_nodes");
    for (const ZTools::UPair<int>& range : segmentRanges) {
        for (int p = range.first; p < range.second; ++p)
            frontNodes.AddMember(FemNodeId(VertexAt(p, 0, 0)));
    }
    // No front faces are recorded for a notch template: the surface set stays empty.
    model.AddSurfSet("template_front_surface");
    out = std::move(model);
    return out;
}

// Searches the ring's vertices in order; with half-width 2, list places 0 to 4 become indices -2
// to 2.
ZTools::UPair<int> NotchTemplate3D::MeshVertexIndex(int meshVertex) const
{
    const int ring = xcMesh.nodes.Get(meshVertex).ring;
    const List<int> ringVertices = NotchRingVertices(ring);
    for (int j = 0; j < ringVertices.Count(); ++j) {
        if (ringVertices[j] == meshVertex)
            return {ring, j - HalfWidth(ring)};
    }
    throw ZTools::LookupError("the cross-section mesh vertex lies on no ring of the notch template");
}

int NotchTemplate3D::MeshVertexNode(int p, int meshVertex, const VertexNodes& vertexToNode) const
{
    const ZTools::UPair<int> index = MeshVertexIndex(meshVertex);
    // The pair holds the ring first, while NodeAt takes the circumferential index first.
    return NodeAt(p, index.second, index.first, vertexToNode);
}

int NotchTemplate3D::NotchNodeAt(int a, int ring, int element, int d, int e, int f, const VertexNodes& vertexToNode,
                                 const EdgeNodes& edgeToNode)
{
    CheckOffsets(d, e, f);
    const List<int>& cell = xcMesh.layers[ring][element];
    const NotchCorners corners = kNotchQuadNodes[DiagonalParity(a, ring, element) ? 0 : 1][d + 1][e + 1][f + 1];
    if (corners.first < 0)
        return -1;
    const auto node = [&](int corner) {
        // The cell list runs inner, outer, next outer, next inner: corner 5 reduces to corner 1,
        // which is entry 3, taken at position a + 1.
        const int entry = kNotchQuadEntry[corner % 4];
        // Corner 1 needs entry 3, so a triangular cell can serve only lookups that avoid that
        // corner.
        if (entry >= cell.Count())
            throw ZTools::LookupError("a triangular notch cell has no fourth corner");
        return MeshVertexNode(a + (corner >= 4 ? 1 : 0), cell[entry], vertexToNode);
    };
    const int first = node(corners.first);
    return corners.second < 0 ? first : MidNode(first, node(corners.second), edgeToNode);
}

int NotchTemplate3D::NotchPrismNodeAt(int a, int ring, int cell, int d, int e, int f,
                                      const VertexNodes& vertexToNode, const EdgeNodes& edgeToNode)
{
    CheckOffsets(d, e, f);
    const List<int>& entries = xcMesh.layers[ring][cell];
    const int k = f < 0 ? 0 : f == 0 ? 2 : 3;
    // Each parity owns 18 entries, six per sweep layer: 0 to 17 for true, 18 to 35 for false. At d
    // = 0, e = 1, f = 0 the indices are 10 and 28, giving the opposite diagonals 1-5 and 2-4 of
    // the outer side.
    const int t = DiagonalParity(a, ring, cell) ? 7 : 25;
    const NotchCorners pair = kNotchPrismNodes[t + 6 * d + k + e];
    const auto node = [&](int local) {
        return MeshVertexNode(a + (local > 2 ? 1 : 0), entries[local % 3], vertexToNode);
    };
    const int first = node(pair.first);
    return pair.second < 0 ? first : MidNode(first, node(pair.second), edgeToNode);
}

int NotchTemplate3D::CellNode(int a, int ring, int cell, int d, int e, int f, const VertexNodes& vertexToNode,
                              const EdgeNodes& edgeToNode)
{
    if (xcMesh.layers[ring][cell].Count() == 3)
        return NotchPrismNodeAt(a, ring, cell, d, e, f, vertexToNode, edgeToNode);
    return NotchNodeAt(a, ring, cell, d, e, f, vertexToNode, edgeToNode);
}

void NotchTemplate3D::NotchSectionNodes(int a, int layer, bool tet, const VertexNodes& vertexToNode,
                                        const EdgeNodes& edgeToNode, List<int>& list)
{
    // Between two sections, bricks have nodes only on the edges along the sweep, while tetrahedra
    // also have them on the diagonals of the swept faces.
    const bool inPlane = layer != 0 || tet;
    const auto node = [&](int ring, int cell, int e, int f) {
        return CellNode(a, ring, cell, layer, e, f, vertexToNode, edgeToNode);
    };
    const List<List<int>>& first = xcMesh.layers[0];
    list.Append(NotchNodeAt(a, 0, 1, layer, -1, -1, vertexToNode, edgeToNode));
    // s counts the leading cells that touch the root ring in a single vertex; cell 0 is taken as
    // one of them.
    int s = 1;
    if (first[1].Count() == 3) {
        while (s < first.Count() && first[s].Count() == 3)
            ++s;
    }
    // The same number of cells is left off at both ends: with 6 cells and s = 1, k runs from 1 to
    // 4.
    for (int k = s; k <= first.Count() - s - 1; ++k) {
        if (inPlane)
            list.Append(node(0, k, -1, 0));
        list.Append(node(0, k, -1, 1));
    }
    const int rings = std::min(params.NotchNumRings, xcMesh.layers.Count());
    for (int j = 0; j < rings; ++j) {
        const List<List<int>>& cells = xcMesh.layers[j];
        const int n = cells.Count();
        if (inPlane) {
            list.Append(node(j, 0, 0, -1));
            int k = 0;
            for (; k < n && cells[k].Count() == 3; ++k)
                list.Append(node(j, k, 0, 0));
            for (; k < n && cells[k].Count() != 3; ++k) {
                // The middle of a quadrilateral has a node only as a diagonal of a split section
                // face; in layer 0 the table has -1 there, which must not enter the list.
                if (layer != 0 && tet)
                    list.Append(node(j, k, 0, 0));
                list.Append(node(j, k, 0, 1));
            }
            for (; k < n; ++k)
                list.Append(node(j, k, 0, 0));
        }
        list.Append(node(j, 0, 1, -1));
        for (int k = 0; k < n; ++k) {
            if (inPlane)
                list.Append(node(j, k, 1, 0));
            list.Append(node(j, k, 1, 1));
        }
    }
}

void NotchTemplate3D::NotchAheadLineNodes(int a, int layer, bool tet, const VertexNodes& vertexToNode,
                                          const EdgeNodes& edgeToNode, List<int>& list)
{
    const bool inPlane = layer != 0 || tet;
    // This asks the quadrilateral lookup for the next inner corner, so the middle cell of ring 0
    // must have four corners; a triangle would throw.
    list.Append(NotchNodeAt(a, 0, xcMesh.layers[0].Count() / 2 - 1, layer, -1, 1, vertexToNode, edgeToNode));
    const int rings = std::min(params.NotchNumRings, xcMesh.layers.Count());
    for (int i = 0; i < rings; ++i) {
        // The far side of this cell is the centre line: of 8 cells, cell 3 ends at outer index -4
        // + 4 = 0.
        const int middle = xcMesh.layers[i].Count() / 2 - 1;
        if (inPlane)
            list.Append(NotchNodeAt(a, i, middle, layer, 0, 1, vertexToNode, edgeToNode));
        list.Append(NotchNodeAt(a, i, middle, layer, 1, 1, vertexToNode, edgeToNode));
    }
}

void NotchTemplate3D::NotchOuterRingNodes(int a, int layer, bool tet, const VertexNodes& vertexToNode,
                                          const EdgeNodes& edgeToNode, List<int>& list)
{
    const bool inPlane = layer != 0 || tet;
    const int last = std::min(params.NotchNumRings, xcMesh.layers.Count()) - 1;
    const int n = xcMesh.layers[last].Count();
    list.Append(CellNode(a, last, 0, layer, 1, -1, vertexToNode, edgeToNode));
    // Consecutive cells share an outer vertex, so only the far one is added: 8 cells give 9 nodes,
    // or 17 with the nodes between them.
    for (int k = 0; k < n; ++k) {
        if (inPlane)
            list.Append(CellNode(a, last, k, layer, 1, 0, vertexToNode, edgeToNode));
        list.Append(CellNode(a, last, k, layer, 1, 1, vertexToNode, edgeToNode));
    }
}

} // namespace Msh3D
