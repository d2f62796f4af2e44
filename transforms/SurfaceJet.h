#pragma once
#include "base/List.h"
#include "base/Trivex.h"
#include "base/Vec2D.h"

namespace ZTools {

class SurfElemClass;

/// A point of a surface element with its first and second derivatives by
/// the local coordinates (u, v).
struct SurfaceJet {
    Trivex x, xu, xv, xuu, xvv, xuv;
};

/// The surface element through the node positions evaluated at (u, v).
SurfaceJet EvaluateSurface(const SurfElemClass& surfClass, const Vec2D& local, const List<Trivex>& positions);

} // namespace ZTools
