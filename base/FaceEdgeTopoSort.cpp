/*
 * Orders boundary curves into chains with the help of facet corners sorted around each vertex.
 * FaceEdgeAngleSort links corners into fans, and FaceEdgeTopoSort asks those fans, as a curve is
 * added, which curves adjoin it at its two ends. The answers are stored in the curve's record and
 * not asked again, so the corners have to be added before the first curve.
 */
#include "base/FaceEdgeTopoSort.h"

namespace ZTools {

void FaceEdgeAngleSort::Add(int vertex, int prevVertex, int nextVertex, int prevEnd, int nextEnd) {
    const Angle angle {vertex, prevVertex, nextVertex, prevEnd, nextEnd};
    List<List<Angle>>* vertexFans = fans.Find(vertex);
    if (vertexFans == nullptr) {
        fans.Set(vertex, List<List<Angle>>());
        vertexFans = fans.Find(vertex);
    }
    List<List<Angle>>& list = *vertexFans;
    int c = -1;
    int d = -1;
    for (int i = 0; i < list.Count(); ++i) {
        // Along a fan, each corner's prevVertex is the following corner's nextVertex, so the new
        // corner goes behind fan c or before fan d.
        if (list[i][-1].prevVertex == nextVertex) c = i;
        if (list[i][0].nextVertex == prevVertex) d = i;
    }
    if (c >= 0) {
        list[c].Append(angle);
        // With c equal to d the corner closes the fan into a ring, and no second fan is left to
        // join.
        if (d >= 0 && d != c) {
            list[c].AppendAll(list[d]);
            list.RemoveAt(d);
        }
        return;
    }
    if (d >= 0) {
        list[d].Insert(0, angle);
        return;
    }
    list.AppendDefault();
    list[-1].Append(angle);
}

int FaceEdgeAngleSort::NextAround(int u, int b) const {
    const List<List<Angle>>* vertexFans = fans.Find(u);
    if (vertexFans == nullptr) return -1;
    for (const List<Angle>& fan : *vertexFans) {
        const int n = fan.Count();
        for (int i = 0; i < n; ++i) {
            if (fan[i].nextEnd != b) continue;
            for (int k = 0; k < n; ++k) {
                // The search begins at the matching corner itself and wraps past the fan's end, so
                // a boundary that stands before the match in the list is still found.
                const Angle& corner = fan[(i + k) % n];
                if (corner.prevEnd >= 0) return corner.prevEnd;
            }
        }
    }
    return -1;
}

int FaceEdgeAngleSort::PrevAround(int u, int b) const {
    const List<List<Angle>>* vertexFans = fans.Find(u);
    if (vertexFans == nullptr) return -1;
    for (const List<Angle>& fan : *vertexFans) {
        const int n = fan.Count();
        for (int i = n - 1; i >= 0; --i) {
            if (fan[i].prevEnd != b) continue;
            for (int k = 0; k < n; ++k) {
                const Angle& corner = fan[(i - k + n) % n];
                if (corner.nextEnd >= 0) return corner.nextEnd;
            }
        }
    }
    return -1;
}

int FaceEdgeAngleSort::FanCount(int vertex) const {
    const List<List<Angle>>* vertexFans = fans.Find(vertex);
    return vertexFans == nullptr ? 0 : vertexFans->Count();
}

void FaceEdgeTopoSort::Add(int edgeId, int from, int to, int reversed) {
    const Edge edge {edgeId, from, to, angles->NextAround(from, to), angles->PrevAround(to, from), reversed};
    int g = -1;
    int h = -1;
    for (int i = 0; i < chains.Count(); ++i) {
        const Edge& last = chains[i].Last()->value;
        const Edge& first = chains[i].First()->value;
        // Records stand against the loop direction. If the fans agree, adding 1 to 2, 2 to 3 and 3
        // to 1 puts the second before the first; the third then fits both ends of that chain, so g
        // equals h and it is just pushed to the back.
        if (last.from == edge.to && last.to == edge.prev) g = i;
        if (first.to == edge.from && first.from == edge.next) h = i;
    }
    if (g >= 0) {
        chains[g].PushBack(edge);
        if (h >= 0 && h != g) {
            chains[g].AppendAll(chains[h]);
            chains.RemoveAt(h);
        }
        return;
    }
    if (h >= 0) {
        chains[h].PushFront(edge);
        return;
    }
    chains.AppendDefault();
    chains[-1].PushBack(edge);
}

List<FaceEdgeTopoSort::Edge> FaceEdgeTopoSort::Chain(int i) const {
    List<Edge> loop;
    for (const auto* node = chains[i].Last(); node != nullptr; node = node->prev) loop.Append(node->value);
    return loop;
}

List<int> FaceEdgeTopoSort::ChainEdgeIds(int i) const {
    List<int> ids;
    for (const auto* node = chains[i].First(); node != nullptr; node = node->next) ids.Append(node->value.edgeId);
    return ids;
}

} // namespace ZTools
