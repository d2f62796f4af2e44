/*
 * Evaluates a surface element's map and its first and second derivatives at one local point, as
 * sums over the nodes of a shape value times the node's position.
 */
#include "transforms/SurfaceJet.h"

#include "femodel/SurfElemClass.h"

#include <algorithm>

namespace ZTools {

SurfaceJet EvaluateSurface(const SurfElemClass& surfClass, const Vec2D& local, const List<Trivex>& positions)
{
    constexpr int kMaxNodes = 8;
    double shapes[kMaxNodes];
    Vec2D derivatives[kMaxNodes];
    double seconds[3 * kMaxNodes];
    // The smaller count bounds the sum, so a short position list is not read past its end.
    const int count = std::min(surfClass.ShapeFunctions(local, shapes), positions.Count());
    surfClass.ShapeDerivatives(local, derivatives);
    surfClass.SecondDerivatives(local, seconds);
    SurfaceJet jet;
    for (int i = 0; i < count; ++i) {
        const Trivex& p = positions[i];
        jet.x += shapes[i] * p;
        jet.xu += derivatives[i].x * p;
        jet.xv += derivatives[i].y * p;
        // Three values per node, in the order uu, vv, uv.
        jet.xuu += seconds[3 * i] * p;
        jet.xvv += seconds[3 * i + 1] * p;
        jet.xuv += seconds[3 * i + 2] * p;
    }
    return jet;
}

} // namespace ZTools
