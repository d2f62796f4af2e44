#include "base/FaceEdgeTopoSort.h"
#include "mesher/solid/SolidModel.h"
#include "mesher/solid/TopoRecon.h"

#include <cstdlib>

namespace Msh3D {

using ZTools::FaceEdgeAngleSort;
using ZTools::FaceEdgeTopoSort;
using ZTools::List;

namespace {

// The far end of the curve through a side seen from one of its vertices, or -1.
int FarEnd(const SolidModel::EdgeCurveData* curve, int vertex)
{
    if (!curve)
        return -1;
    return curve->vStart == vertex ? curve->vEnd : curve->vStart;
}

} // namespace

void SolidModel::BuildFaceGroups(TopoRecon& recon, const ZTools::Dict<int, int>& edgeCurveOfEdge)
{
    for (const TopoRecon::Group* group = recon.faceGroupList.head; group; group = group->next) {
        FaceGroupData data;
        data.id = group->id;
        for (const auto entry : group->members)
            data.faces.Append(entry.key);
        if (data.faces.Count() == 1)
            data.faces[0] = std::abs(data.faces[0]);
        if (data.faces.Count() > 0) {
            if (const FaceData* first = faces.Find(std::abs(data.faces[0]))) {
                data.region0 = first->region0;
                data.region1 = first->region1;
            }
        }
        if (const int* mate = recon.faceGroupMates.Find(group->id))
            data.mate = *mate;

        // The curve of each side of each member face, or null.
        // The member facets come in hash order, scattered over the tables by facet: their
        // sides, which the passes already keep side by side, are asked a few facets ahead
        // in place of one look-up per side by vertex pair.
        List<List<const EdgeCurveData*>> sideCurves;
        List<const List<int>*> loops;
        constexpr int kAhead = 8;
        for (int k = 0; k < data.faces.Count(); ++k) {
            if (k + kAhead < data.faces.Count())
                recon.PrefetchFacetSides(std::abs(data.faces[k + kAhead]));
            const int facet = std::abs(data.faces[k]);
            const List<int>* loop = recon.FacetLoop(facet);
            loops.Append(loop);
            List<const EdgeCurveData*> curves;
            if (loop) {
                for (const int e : recon.FacetSides(facet)) {
                    const int* curve = edgeCurveOfEdge.Find(e);
                    curves.Append(curve ? edgeCurves.Find(*curve) : nullptr);
                }
            }
            sideCurves.Append(curves);
        }

        // The sorter asks the fans only at the ends of the curves it is given, and a
        // vertex's fans are made of its own corners alone: the corners at other vertices
        // are left out.
        ZTools::Set<int> curveEnds;
        for (const List<const EdgeCurveData*>& curves : sideCurves) {
            for (const EdgeCurveData* curve : curves) {
                if (curve) {
                    curveEnds.Add(curve->vStart);
                    curveEnds.Add(curve->vEnd);
                }
            }
        }
        FaceEdgeAngleSort corners;
        for (int k = 0; k < loops.Count(); ++k) {
            const List<int>* loop = loops[k];
            const int n = loop ? loop->Count() : 0;
            for (int u = 0; u < n; ++u) {
                const int vertex = (*loop)[u];
                if (!curveEnds.Contains(vertex))
                    continue;
                const int v = (u - 1 + n) % n;
                corners.Add(vertex, (*loop)[v], (*loop)[(u + 1) % n], FarEnd(sideCurves[k][v], vertex),
                            FarEnd(sideCurves[k][u], vertex));
            }
        }

        FaceEdgeTopoSort sorter(&corners);
        ZTools::Set<int> forwards;
        ZTools::Set<int> backwards;
        for (int k = 0; k < loops.Count(); ++k) {
            const List<int>* loop = loops[k];
            const int n = loop ? loop->Count() : 0;
            for (int i = 0; i < n; ++i) {
                const EdgeCurveData* curve = sideCurves[k][i];
                if (!curve)
                    continue;
                const int a0 = (*loop)[i];
                const int a1 = (*loop)[(i + 1) % n];
                const int l = curve->vStart;
                const int m = curve->vEnd;
                bool forward = false;
                bool backward = false;
                if (l != m) {
                    forward = a0 == l || (a0 != m && a1 == m);
                    backward = !forward && a0 == m;
                } else {
                    forward = (a0 == l && a1 == curve->vAfterStart) || (a0 == curve->vBeforeEnd && a1 == l);
                    backward = !forward
                               && ((a0 == l && a1 == curve->vBeforeEnd) || (a0 == curve->vAfterStart && a1 == l));
                }
                if (forward && !forwards.Contains(curve->id)) {
                    forwards.Add(curve->id);
                    sorter.Add(curve->id, l, m, 0);
                } else if (backward && !backwards.Contains(curve->id)) {
                    backwards.Add(curve->id);
                    sorter.Add(curve->id, m, l, 1);
                }
            }
        }
        for (int i = 0; i < sorter.ChainCount(); ++i) {
            List<int> cycle;
            for (const FaceEdgeTopoSort::Edge& edge : sorter.Chain(i))
                cycle.Append(edge.reversed ? -edge.edgeId : edge.edgeId);
            data.loops.Append(cycle);
        }
        faceGroups.Set(data.id, data);
    }
}

void SolidModel::CollectCurveEndVertices(const TopoRecon& recon)
{
    for (const TopoRecon::Group* group = recon.endGroupList.head; group; group = group->next) {
        for (const auto entry : group->members) {
            if (const VertexData* vertex = vertices.Find(entry.key))
                curveEndVertices.Set(entry.key, vertex->position);
        }
    }
}

} // namespace Msh3D
