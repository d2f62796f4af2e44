/*
 * Settles the vertices near which intersection curves end, either with a merge radius or through
 * VertexReconstruct. ReconstructVertices first walks the faces that have curves and lets
 * CurveEndCorners gather the corners reached by curve ends into a map from vertex to listed flag.
 * It then works through that map and passes each result to the CoincidentVertices registry, whose
 * tolerance scales the distances used here. The curves and the per-face curve lists must be filled
 * beforehand, since both passes only read them.
 */
#include "mesher/insert/IntersectModels.h"

#include "mesher/intersect/VertexReconstruct.h"

#include <cmath>

namespace Msh3D {

using ZTools::CubicBezSurf;
using ZTools::Dict;
using ZTools::List;
using ZTools::Trivex;

namespace {

// Reach of a curve end around a face corner, in merge tolerances: wider at the flaw's listed corners.
constexpr double kImCornerReach = 2.0;
constexpr double kImListedCornerReach = 6.0;
// Merge radius of a listed body corner that a curve reaches, in merge tolerances.
constexpr double kImListedCornerRadius = 2.5 * 6.0;

} // namespace

// Tests both ends of each curve against the patch corners; a curve contributes at most one corner
// of the face, the first in reach.
void IntersectModels::CurveEndCorners(int face, const List<int>& curveNumbers, const CubicBezSurf& patch,
                                      const bool (&cornerFlags)[3], const SolidModel& a, double tol,
                                      Dict<int, bool>& found) const
{
    const Trivex corners[3] = {patch.controlPoints[0], patch.controlPoints[6], patch.controlPoints[9]};
    const List<int> loop = a.FaceVertices(face);
    for (int k : curveNumbers) {
        const IntersectionCurve* curve = curves.Find(k);
        if (curve == nullptr)
            continue;
        const Trivex s = curve->curve.Evaluate(0.0);
        const Trivex e = curve->curve.Evaluate(1.0);
        for (int j = 0; j < 3 && j < loop.Count(); ++j) {
            // With a tolerance of 0.01, a listed corner is reached from 0.06 away and another from
            // 0.02.
            const double reach = (cornerFlags[j] ? kImListedCornerReach : kImCornerReach) * tol;
            if (Distance(corners[j], s) <= reach || Distance(corners[j], e) <= reach) {
                // Neighbouring faces may find the same vertex again; the flag depends on the
                // vertex alone, so a repeated Set stores the same value.
                found.Set(loop[j], cornerFlags[j]);
                break;
            }
        }
    }
}

void IntersectModels::ReconstructVertices(SolidModel& a, const List<int>& flawCorners, bool isBody,
                                          CoincidentVertices& registry)
{
    const double tol = registry.tolerance;
    auto listed = [&flawCorners](int vertex) {
        for (int corner : flawCorners)
            if (corner == vertex)
                return true;
        return false;
    };
    Dict<int, bool> found;
    const List<int> faceIds = a.FaceIds();
    for (int d : faceIds) {
        const List<int>* numbers = faceCurves.Find(d);
        if (numbers == nullptr)
            continue;
        const List<int> loop = a.FaceVertices(d);
        bool cornerFlags[3] = {false, false, false};
        for (int j = 0; j < 3 && j < loop.Count(); ++j)
            cornerFlags[j] = listed(loop[j]);
        CurveEndCorners(d, *numbers, PatchOf(a, d), cornerFlags, a, tol, found);
    }
    for (const auto entry : found) {
        const int vertex = entry.key;
        // Listed body corners get only the wide radius of 15 tolerances; with isBody false, listed
        // corners are reconstructed like the others.
        if (isBody && entry.value) {
            registry.SetRadius(vertex, kImListedCornerRadius * tol, false);
            continue;
        }
        VertexReconstruct reconstruct(vertex, tol);
        for (int m : faceIds) {
            const List<int>* numbers = faceCurves.Find(m);
            if (numbers == nullptr)
                continue;
            const List<int> loop = a.FaceVertices(m);
            int corner = -1;
            for (int i = 0; i < 3 && i < loop.Count() && corner < 0; ++i)
                if (loop[i] == vertex)
                    corner = i;
            if (corner < 0)
                continue;
            const std::int32_t corners[3] = {loop[0], loop[1], loop[2]};
            reconstruct.AddFace(m, corners, corner, &PatchOf(a, m));
            for (int k : *numbers) {
                const IntersectionCurve& curve = curves.Get(k);
                const int side = curve.SideOf(m);
                // End flags 1 and 3 share bit 1, so a curve marked as along an edge is left out;
                // flags 1 and 2 share nothing and the curve is kept.
                const int sharedEdges = int(curve.EndFlags(0, side)) & int(curve.EndFlags(1, side)) & 7;
                if (!curve.alongEdge || sharedEdges == 0)
                    reconstruct.AddCurve(m, &curve.curve, k);
            }
        }
        reconstruct.Reconstruct(registry);
    }
}

} // namespace Msh3D
