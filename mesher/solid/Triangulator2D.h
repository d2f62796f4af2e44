#pragma once
#include "base/Vec2D.h"
#include "mesher/solid/Triangulator.h"

namespace Msh3D {

/// Triangulator of a loop of (u, v) parameter points, counter-clockwise.
class Triangulator2D : public Triangulator {
public:
    Triangulator2D() = default;

    /// Triangulates the loop; an empty list when the run fails.
    ZTools::List<ZTools::UTriple<int>> Triangulate(const ZTools::List<ZTools::Vec2D>& loop);
    using Triangulator::Triangulate;

    /// True when a new edge of (a, b, c) crosses a live front edge.
    bool CrossesFront(int a, int b, int c) override;
    bool ClosingTriangleCrosses(int, int, int) override { return false; }
    bool SwappedTriangleCrosses(int, int, int) override { return false; }
    /// sin A + sin B + sin C of a positive triangle (3 sin 60° when equilateral), else -1.
    double TriangleQuality(const ZTools::UTriple<int>& triangle) override;
    double SignedArea(int a, int b, int c) override;
    double Angle(int a, int b, int c) override;
    double EdgeLength(int a, int b) override;

    /// Whether p + s dp and q + t dq cross with s and t strictly inside
    /// (paramMin, paramMax); only a pair with dp × dq > 0 can cross.
    bool SegmentsCrossInPlane(const ZTools::Vec2D& p, const ZTools::Vec2D& dp, const ZTools::Vec2D& q,
                              const ZTools::Vec2D& dq) const;

    ZTools::List<ZTools::Vec2D> points;
};

} // namespace Msh3D
