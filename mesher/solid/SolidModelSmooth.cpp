#include "mesher/solid/SolidModel.h"

#include <cmath>
#include <cstdlib>

namespace Msh3D {

using ZTools::BSpline3D;
using ZTools::List;
using ZTools::Trivex;

namespace {

// More points per span than this add nothing to the fit but time.
constexpr int FeatureMaxPointsPerSpan = 10000;
// A span shorter than this share of a neighbouring span is dropped from the resampling.
constexpr double FeatureTinySpanShare = 0.005;
// Allowance in curve parameter within which an end vertex leaves the curve's end alone.
constexpr double FeatureTrimAllowance = 0.002;

// Four points of the span's side on the first face that has the side in
// either direction, in the span's direction; false when no face has it.
bool FeatureSidePoints(const SolidModel& model, int vertex0, int vertex1, List<Trivex>& points)
{
    for (int use : model.FacesOfVertexPair(vertex0, vertex1)) {
        const TrimmedFace* face = model.faceGeometry.Find(std::abs(use));
        if (!face)
            continue;
        const BSpline3D* side = face->SideParamCurve(vertex0, vertex1);
        bool backwards = false;
        if (!side) {
            side = face->SideParamCurve(vertex1, vertex0);
            backwards = true;
        }
        if (!side)
            continue;
        for (double t : {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0}) {
            const Trivex uv = side->Evaluate(backwards ? 1.0 - t : t);
            points.Append(face->surface.Evaluate(uv.x, uv.y));
        }
        return true;
    }
    return false;
}

} // namespace

void SolidModel::FitSmoothGeometry(EdgeCurveFits fits)
{
    const ZTools::EditCheck<SolidModel> editCheck(*this);
    RebuildTopology(fits);
    ZTools::Dict<int, BSpline3D> fittedCurves;
    FitFeatureCurves(fittedCurves);
    ZTools::Dict<int, ZTools::CubicBezSurf> patches;
    FitFacePatches(fittedCurves, patches);
    // Every patched face must have its geometry: look them all up before the first one changes.
    List<TrimmedFace*> targets(patches.Count());
    for (const auto entry : patches)
        targets.Append(&faceGeometry.Get(entry.key));
    int i = 0;
    for (const auto entry : patches)
        targets[i++]->surface = entry.value;
}

void SolidModel::FitFeatureCurves(ZTools::Dict<int, BSpline3D>& fittedCurves)
{
    for (const auto entry : edgeCurves) {
        EdgeCurveData& curveData = entry.value;
        List<EdgeSegData>& spans = curveData.spans;
        const int n = spans.Count();
        if (n == 0)
            continue;
        bool verticesKnown = true;
        for (const EdgeSegData& span : spans)
            verticesKnown = verticesKnown && vertices.Contains(span.vertex0) && vertices.Contains(span.vertex1);
        if (!verticesKnown)
            continue;
        const auto at = [this](int vertex) { return vertices.Get(vertex).position; };

        List<Trivex> points;
        if (n == 1) {
            const Trivex from = at(spans[0].vertex0);
            const Trivex to = at(spans[0].vertex1);
            // Without a face that has the side the span is its own chord.
            if (!FeatureSidePoints(*this, spans[0].vertex0, spans[0].vertex1, points)) {
                points.Append(from);
                points.Append(to);
            } else if (points[0].Distance(from) > 0.01 * from.Distance(to)) {
                points.Reverse();
            }
        } else {
            List<double> lengths(n);
            int shortest = 0;
            double unit = 0.0;
            for (int i = 0; i < n; ++i) {
                const double length = at(spans[i].vertex0).Distance(at(spans[i].vertex1));
                lengths.Append(length);
                if (i == 0 || length < unit) {
                    shortest = i;
                    unit = length;
                }
            }
            const bool tiny = (shortest > 0 && unit < FeatureTinySpanShare * lengths[shortest - 1])
                              || (shortest < n - 1 && unit < FeatureTinySpanShare * lengths[shortest + 1]);
            if (tiny) {
                bool any = false;
                for (int i = 0; i < n; ++i) {
                    if (i != shortest && (!any || lengths[i] < unit)) {
                        unit = lengths[i];
                        any = true;
                    }
                }
            }
            points.Append(at(spans[0].vertex0));
            for (int i = 0; i < n; ++i) {
                const Trivex from = at(spans[i].vertex0);
                const Trivex to = at(spans[i].vertex1);
                if (tiny && i == shortest) {
                    if (i == n - 1)
                        points[-1] = to;
                    continue;
                }
                // A zero unit length would divide by zero: one step per span then.
                const double steps = unit > 0.0 ? std::floor(lengths[i] / unit + 0.5) : 1.0;
                const int k = steps < 1.0 ? 1 : steps > FeatureMaxPointsPerSpan ? FeatureMaxPointsPerSpan
                                                                                  : static_cast<int>(steps);
                for (int j = 1; j <= k; ++j)
                    points.Append(from + (to - from) * (static_cast<double>(j) / k));
            }
        }

        fittedCurves.Set(entry.key, curveFits.Fitted(points));
        BSpline3D& curve = fittedCurves.Get(entry.key);
        const bool closed = curveData.vStart == curveData.vEnd;
        if (!closed) {
            curve.TrimStart(at(curveData.vStart), FeatureTrimAllowance);
            curve.TrimEnd(at(curveData.vEnd), FeatureTrimAllowance);
        }
        for (EdgeSegData& span : spans) {
            double t = 0.0;
            curve.ClosestPoint(at(span.vertex0), t, false, 1e-7);
            span.t0 = t;
            t = 0.0;
            curve.ClosestPoint(at(span.vertex1), t, false, 1e-7);
            span.t1 = t;
        }
        if (closed) {
            spans[0].t0 = 0.0;
            spans[n - 1].t1 = 1.0;
        }
    }
}

} // namespace Msh3D
