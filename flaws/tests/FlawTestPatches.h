#pragma once
#include "flaws/FlawGeometry.h"

namespace ZTools {

/// A flat patch through three corners (normal of their plane at each corner).
inline CubicBezSurf FlatFlawPatch(const Trivex& a, const Trivex& b, const Trivex& c)
{
    const Trivex n = (b - a).Cross(c - a).Normalized();
    return CubicBezSurf(a, b, c, n, n, n);
}

/// A crack of two flat patches over the unit square in z = 0, normals +z,
/// vertices 1 (0,0), 2 (1,0), 3 (1,1), 4 (0,1); no fronts.
inline FlawGeometry SquareFlaw(const Trivex& shift = Trivex())
{
    FlawGeometry flaw(FlawGeometry::GenericCrack, TemplateParams());
    const Trivex p1 = Trivex(0, 0, 0) + shift, p2 = Trivex(1, 0, 0) + shift;
    const Trivex p3 = Trivex(1, 1, 0) + shift, p4 = Trivex(0, 1, 0) + shift;
    flaw.AddPatch(1, 2, 3, FlatFlawPatch(p1, p2, p3));
    flaw.AddPatch(1, 3, 4, FlatFlawPatch(p1, p3, p4));
    flaw.RebuildVertices();
    return flaw;
}

} // namespace ZTools
