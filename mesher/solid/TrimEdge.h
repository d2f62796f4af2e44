#pragma once
#include "base/Trivex.h"
#include "geometry/BSpline3D.h"
#include "mesher/solid/CartEdge.h"

namespace Msh3D {

/// One edge of a face's trimming graph: a piece of the face boundary or an
/// intersection curve, with its end vertices, its curve in the face's (u, v)
/// parameters and its curve in space.
struct TrimEdge {
    int from = -1;
    int to = -1;
    double t0 = 0.0;  ///< parameter range of the edge on its curves
    double t1 = 1.0;
    ZTools::BSpline3D paramCurve;  ///< points (u, v, 0) on the face's patch
    ZTools::Trivex startParams;
    ZTools::Trivex endParams;
    CartEdge spaceEdge;
};

} // namespace Msh3D
