/*
 * Flattens the cross-section at one position of the template into ordered lists of mesh node ids.
 * A position, angle and ring lead to a template vertex, its model vertex and then its node;
 * midside nodes come from a map keyed by the two end nodes. Each run method appends to the last
 * list in `runs`, so the caller must have added that list beforehand. The order of appending is
 * the result: a missing midside node is written as -1 and still takes its place.
 */
#include "mesher/insert/Template3D.h"

#include <algorithm>

namespace Msh3D {

using ZTools::List;

int Template3D::NodeAt(int p, int c, int r, const VertexNodes& vertexToNode) const
{
    return vertexToNode.Get(vertices.Get(VertexAt(p, c, r)).modelVertex);
}

int Template3D::MidNode(int a, int b, const EdgeNodes& edgeToNode)
{
    // Angle positions that share one front vertex give the same node twice. Returning that node
    // keeps the run at its full length.
    if (a == b)
        return a;
    // Edges are keyed with the lower node first, so nodes 7 and 3 are looked up as {3, 7}.
    const int* mid = edgeToNode.Find({std::min(a, b), std::max(a, b)});
    return mid ? *mid : -1;
}

void Template3D::SectionNodes(int p, const VertexNodes& vertexToNode, const EdgeNodes& edgeToNode,
                              List<List<int>>& runs)
{
    List<int>& run = runs[-1];
    const int circ = params.NumCirc;
    const int rings = params.NumRings;
    const auto n = [&](int c, int r) { return NodeAt(p, c, r, vertexToNode); };
    const auto mid = [&](int a, int b) { return MidNode(a, b, edgeToNode); };
    // One ring: its vertices with the midside nodes between them.
    const auto appendRing = [&](int r) {
        run.Append(n(0, r));
        for (int c = 1; c <= circ; ++c) {
            run.Append(mid(n(c - 1, r), n(c, r)));
            run.Append(n(c, r));
        }
    };

    // With NumCirc 4 and NumRings 2 this branch writes 1 front node, 5 midside nodes, a ring of 9,
    // 9 nodes between the rings and a ring of 9, 33 in total.
    if (params.TetElems) {
        const int front = n(0, 0);
        run.Append(front);
        for (int c = 0; c <= circ; ++c)
            run.Append(mid(front, n(c, 1)));
        for (int w = 1; w <= rings; ++w) {
            appendRing(w);
            if (w == rings)
                break;
            run.Append(mid(n(0, w), n(0, w + 1)));
            for (int c = 1; c <= circ; ++c) {
                const int diagonal = DiagonalParity(p, w, c) ? mid(n(c - 1, w), n(c, w + 1))
                                                             : mid(n(c - 1, w + 1), n(c, w));
                run.Append(diagonal);
                run.Append(mid(n(c, w), n(c, w + 1)));
            }
        }
        return;
    }
    // Here ring 0 is written as a full ring, even where its angle positions share a node. NumCirc
    // 4 and NumRings 2 give three rings of 9 and two rows of 5, 37 entries.
    if (params.FrontElemType == ZTools::TemplateParams::CollapsedBrickFront) {
        for (int r = 0; r <= rings; ++r) {
            appendRing(r);
            if (r == rings)
                break;
            for (int c = 0; c <= circ; ++c)
                run.Append(mid(n(c, r), n(c, r + 1)));
        }
        return;
    }
    const int front = n(0, 0);
    run.Append(front);
    for (int ring = 1; ring <= rings; ++ring) {
        // Ring 1 connects to the single front node because a wedge front registers ring 0 at angle
        // 0 only; looking up another angle there would throw.
        for (int c = 0; c <= circ; ++c)
            run.Append(mid(ring == 1 ? front : n(c, ring - 1), n(c, ring)));
        appendRing(ring);
    }
}

void Template3D::AheadLineNodes(int p, const VertexNodes& vertexToNode, const EdgeNodes& edgeToNode,
                                List<List<int>>& runs)
{
    List<int>& run = runs[-1];
    // A half template starts at angle 0, straight ahead. A full circle starts at -pi, so with
    // NumCirc 8 position 4 is the one at angle 0.
    const int ahead = halfTemplate ? 0 : params.NumCirc / 2;
    const bool wedge = !params.TetElems && params.FrontElemType == ZTools::TemplateParams::WedgeFront;
    int previous = NodeAt(p, wedge ? 0 : ahead, 0, vertexToNode);
    run.Append(previous);
    for (int r = 1; r <= params.NumRings; ++r) {
        const int node = NodeAt(p, ahead, r, vertexToNode);
        run.Append(MidNode(previous, node, edgeToNode));
        run.Append(node);
        previous = node;
    }
}

void Template3D::OuterRingNodes(int p, const VertexNodes& vertexToNode, const EdgeNodes& edgeToNode,
                                List<List<int>>& runs)
{
    List<int>& run = runs[-1];
    const int rings = params.NumRings;
    run.Append(NodeAt(p, 0, rings, vertexToNode));
    for (int c = 1; c <= params.NumCirc; ++c) {
        const int node = NodeAt(p, c, rings, vertexToNode);
        run.Append(MidNode(NodeAt(p, c - 1, rings, vertexToNode), node, edgeToNode));
        run.Append(node);
    }
}

} // namespace Msh3D
