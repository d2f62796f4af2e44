#include "mesher/generate/MeshEdgeNodes.h"

#include "geometry/BSpline3D.h"
#include "mesher/frontend/MeshParams.h"
#include "mesher/solid/SolidModel.h"

#include <algorithm>
#include <cstdlib>

namespace Msh3D {

using ZTools::BSpline3D;
using ZTools::Dict;
using ZTools::List;
using ZTools::Set;
using ZTools::Trivex;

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

    for (const auto group : model->faceGroups) {
        Adjacency adjacency;
        Dict<int, double> faceEdgeSizes;
        double largest = 0.0;
        for (const int facet : group.value.faces) {
            const List<int> loop = model->FaceVertices(facet);
            for (int i = 0; i < loop.Count(); ++i) {
                const int u = loop[i];
                const int w = loop[(i + 1) % loop.Count()];
                if (const double* size = edgeSizes.Find(u)) {
                    faceEdgeSizes.Set(u, *size);
                    largest = std::max(largest, *size);
                }
                if (!adjacency.Contains(u))
                    adjacency.Set(u, List<AdjEdge>());
                adjacency.Get(u).Append({w, ModelPosition(u).Distance(ModelPosition(w)), edgeSizes.Contains(w)});
            }
        }

        const bool freeSpaced = group.value.mate >= 0
                                || (group.value.faces.Count() > 0
                                    && insertedFacets.Contains(std::abs(group.value.faces[0])));
        Dict<int, double> faceSizes;
        for (const auto entry : adjacency) {
            if (const double* size = edgeSizes.Find(entry.key)) {
                faceSizes.Set(entry.key, *size);
                continue;
            }
            if (freeSpaced) {
                faceSizes.Set(entry.key, largest * params.SurfMaxInternalCELRatio);
                continue;
            }
            double sum = 0.0;
            for (const AdjEdge& edge : entry.value)
                sum += edge.length;
            faceSizes.Set(entry.key, sum / entry.value.Count() * params.SurfPatchVertexFactor);
        }

        for (const auto seed : faceEdgeSizes) {
            List<int> stack;
            Set<int> visited;
            stack.Append(seed.key);
            visited.Add(seed.key);
            while (stack.Count() > 0) {
                const int i = stack[-1];
                stack.RemoveLast();
                const double size = faceSizes.Get(i);
                for (const AdjEdge& edge : adjacency.Get(i)) {
                    if (edge.fixed || visited.Contains(edge.vertex))
                        continue;
                    const double graded = GradeSize(size, params.SurfMeshDensityDeayRatio, edge.length);
                    double* other = faceSizes.Find(edge.vertex);
                    if (other && graded < *other) {
                        *other = graded;
                        stack.Append(edge.vertex);
                        visited.Add(edge.vertex);
                    }
                }
            }
        }
        for (const auto entry : faceSizes)
            SetVertexSize(entry.key, entry.value);
    }
}

void MeshEdgeNodes::RefineNearCrackFront(double decayRatio, TemplateMap& templates)
{
    List<BSpline3D> curves;
    List<double> sizes;
    FrontCurves(decayRatio, 0.85, templates, curves, sizes);
    if (curves.Count() == 0)
        return;
    Set<int> seen;
    for (const auto group : model->faceGroups) {
        if (group.value.mate >= 0 || group.value.faces.Count() == 0)
            continue;
        const int* retained = model->retainedGroupOfFace.Find(std::abs(group.value.faces[0]));
        if (retained && *retained >= 0)
            continue;
        for (const int facet : group.value.faces) {
            for (const int b : model->FaceVertices(facet)) {
                if (!seen.Add(b))
                    continue;
                const Trivex& x = ModelPosition(b);
                for (int k = 0; k < curves.Count(); ++k) {
                    double t = 0.5;
                    curves[k].ClosestPoint(x, t, false, 1e-7);
                    const double graded = GradeSize(sizes[k], decayRatio, x.Distance(curves[k].Evaluate(t)));
                    const double* size = VertexSize(b);
                    if (size && graded < *size)
                        SetVertexSize(b, graded);
                }
            }
        }
    }
}

} // namespace Msh3D
