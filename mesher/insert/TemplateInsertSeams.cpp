#include "mesher/insert/TemplateInsert.h"

#include "geometry/BSpline3D.h"
#include "geometry/CubicBezCurve.h"
#include "mesher/solid/SolidModel.h"
#include "mesher/solid/TrimmedFace.h"

#include <cstdlib>

namespace Msh3D {

using ZTools::CubicBezCurve;
using ZTools::Dict;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;
using ZTools::UTriple;

bool TemplateInsert::SeamVertexIds(int a, int b, List<int>& ids) const
{
    ids.Clear();
    const List<int>* trace = traceVertexLists.Find(ZTools::SortedPair(a, b));
    if (!trace)
        return false;
    ids = *trace;
    if (ids.Count() > 0 && ids[0] != a)
        ids.Reverse();
    return true;
}

namespace {

// Stores the curve under the unordered index pair, running from the smaller index.
void SpStore(Dict<UPair<int>, CubicBezCurve>& curves, int from, int to, CubicBezCurve curve)
{
    if (to < from)
        curve.Reverse();
    curves.Set(ZTools::SortedPair(from, to), curve);
}

} // namespace

bool TemplateInsert::BuildSeamPatchCurves(const List<UTriple<int>>& triangles, int a, int b, int c, int d,
                                          const List<Trivex>& points, SeamPatchThirds& thirds) const
{
    Dict<UPair<int>, CubicBezCurve> curves;

    // The side along the body edge follows the edge's curve on a face that
    // runs the edge from a to b. An edge whose last face was taken out keeps
    // its id for the pair but has no record, nor a face to follow.
    const int edge = body->FindEdgeId(a, b);
    if (edge >= 0 && body->edges.Contains(edge)) {
        const SolidModel::EdgeData& ends = body->edges.Get(edge);
        for (int use : body->FacesOfVertexPair(a, b)) {
            if ((a == ends.vertex0 ? use : -use) <= 0)
                continue;
            const ZTools::BSpline3D* side = body->FaceSideCurve(use, a, b);
            const TrimmedFace* face = body->faceGeometry.Find(std::abs(use));
            if (!side || !face)
                continue;
            Trivex on[4];
            for (int k = 0; k < 4; ++k) {
                const Trivex uv = side->Evaluate(k / 3.0);
                on[k] = face->surface.Evaluate(uv.x, uv.y);
            }
            SpStore(curves, c, d, CubicBezCurve(on[0], on[1], on[2], on[3], true));
            break;
        }
    }
    // Every other side starts straight.
    for (const UTriple<int>& triangle : triangles) {
        const int corner[3] = {triangle.first, triangle.second, triangle.third};
        for (int k = 0; k < 3; ++k) {
            const int from = corner[k];
            const int to = corner[(k + 1) % 3];
            if (curves.Contains(ZTools::SortedPair(from, to)))
                continue;
            const Trivex& p = points[from];
            const Trivex& q = points[to];
            SpStore(curves, from, to, CubicBezCurve(p, (2.0 * p + q) / 3.0, (p + 2.0 * q) / 3.0, q, true));
        }
    }
    // The curves' points at their thirds, from the smaller index.
    for (const auto entry : curves)
        thirds.Set(entry.key, {entry.value.Evaluate(1.0 / 3.0), entry.value.Evaluate(2.0 / 3.0)});
    return curves.Count() > 0;
}

} // namespace Msh3D
