#include "mesher/insert/IntersectModels.h"

#include "base/RangeSearchTree.h"
#include "mesher/intersect/IntersectionCurveBuilders.h"

#include <memory>

namespace Msh3D {

using ZTools::Dict;
using ZTools::List;
using ZTools::RangeSearchTree;
using ZTools::Trivex;

namespace {

RangeSearchTree::AABB ImPatchBox(const ZTools::CubicBezSurf& patch, int id)
{
    Trivex lo, hi;
    patch.BoundingBox(lo, hi);
    RangeSearchTree::AABB box {};
    for (int a = 0; a < 3; ++a) {
        box.min[a] = lo[a];
        box.max[a] = hi[a];
    }
    box.id = id;
    return box;
}

// Whether every loop vertex of the body face has a retained bit (1 or 2).
bool ImFaceIsRetained(const SolidModel& body, int face)
{
    for (int vertex : body.FaceVertices(face)) {
        const int* tags = body.vertexTags.Find(vertex);
        if (tags == nullptr || (*tags & 3) == 0)
            return false;
    }
    return true;
}

} // namespace

void IntersectModels::IntersectSurfaces(bool mapping, const Flaw& flaw, const PatchTable& bodyPatches,
                                        PatchTable& flawPatches, CoincidentVertices& registry)
{
    if (mapping)
        MapFlawOntoBody(flaw, bodyPatches, flawPatches, registry);
    Dict<int, std::unique_ptr<SurfacePatch>> flawSurfaces;
    List<RangeSearchTree::AABB> boxes;
    for (const auto entry : flawPatches) {
        auto patch = std::make_unique<SurfacePatch>(entry.value, entry.key);
        boxes.Append(ImPatchBox(patch->surface.patch, entry.key));
        flawSurfaces.Set(entry.key, std::move(patch));
    }
    const std::unique_ptr<RangeSearchTree> tree = RangeSearchTree::Create(boxes);
    int next = 0;
    for (const auto entry : bodyPatches) {
        const int body = entry.key;
        // Most body faces lie far from the flaw: their box meets no flaw
        // patch, and they need neither a patch record nor the retained test.
        const List<int> flawFaces = tree->QueryBox(ImPatchBox(entry.value, body));
        if (flawFaces.Count() == 0)
            continue;
        const bool retained = ImFaceIsRetained(*bodyModel, body);
        SurfacePatch bodySurface(entry.value, body);
        for (int flawFace : flawFaces) {
            const List<IntersectionCurve> found =
                IntersectPatchPair(bodySurface, **flawSurfaces.Find(flawFace), mapping, registry.tolerance);
            if (found.Count() == 0)
                continue;
            if (retained) {
                InsertInRetained refusal;
                refusal.placed = true;
                refusal.at = found[0].start;
                throw refusal;
            }
            for (const IntersectionCurve& curve : found)
                if (curve.kind == 1)
                    curves.Set(next++, curve);
        }
    }
    for (const auto entry : curves) {
        for (int face : {entry.value.patchA, entry.value.patchB}) {
            if (!faceCurves.Contains(face))
                faceCurves.Set(face, List<int>());
            faceCurves.Find(face)->Append(entry.key);
        }
    }
}

void IntersectModels::MergeStartPoints(SurfacePatch::StartPoints& points, double coincidence)
{
    for (int i = 0; i < points.Count() - 1; ++i) {
        int j = i + 1;
        while (j < points.Count()) {
            SurfacePatch::StartPoint& a = points[i];
            const SurfacePatch::StartPoint& b = points[j];
            const double d = Distance(a.point, b.point);
            // The search from the body's edge and the one from the flaw's
            // edge both find where the two edges cross. Where they run
            // nearly parallel (a crack's mouth a hair off the body's face),
            // the two copies drift apart along them by far more than the
            // points' tolerance. The registry takes them for one vertex, so
            // the curve builders must see one point too: a copy left over
            // starts a second curve over the first that runs on past its end.
            const bool sameCrossing = (int(a.flagsA) & int(b.flagsA) & 7) != 0
                                      && (int(a.flagsB) & int(b.flagsB) & 7) != 0 && d < coincidence;
            if (!(d < a.tolerance && d < b.tolerance) && !sameCrossing) {
                ++j;
                continue;
            }
            // The point with the far smaller tolerance knows better where the patch edges are.
            if (b.tolerance < a.tolerance * 0.001) {
                a.flagsA = b.flagsA;
                a.flagsB = b.flagsB;
            } else if (a.tolerance > b.tolerance * 0.001) {
                a.flagsA = int(a.flagsA) | int(b.flagsA);
                a.flagsB = int(a.flagsB) | int(b.flagsB);
            }
            a.onOverlap = a.onOverlap || b.onOverlap;
            points.RemoveAt(j);
        }
    }
}

List<IntersectionCurve> IntersectModels::IntersectPatchPair(SurfacePatch& body, SurfacePatch& flaw, bool mapping,
                                                           double coincidence)
{
    SurfacePatch::StartPoints points = mapping ? body.FindCoplanarStartPoints(flaw) : body.FindStartPoints(flaw);
    MergeStartPoints(points, coincidence);
    if (points.Count() <= 1)
        return List<IntersectionCurve>();
    if (mapping)
        return CoplanarCurves(body, flaw, points);
    if (points.Count() == 2) {
        if (points[0].onOverlap)
            return OverlapCurve(body, flaw, points);
        const bool sharedA = (int(points[0].flagsA) & int(points[1].flagsA) & 7) != 0;
        const bool sharedB = (int(points[0].flagsB) & int(points[1].flagsB) & 7) != 0;
        if (sharedA || sharedB)
            return CurvesAlongCommonEdge(body, flaw, points);
        return CurveBetweenTwoPoints(body, flaw, points);
    }
    return TracedCurves(body, flaw, points);
}

} // namespace Msh3D
