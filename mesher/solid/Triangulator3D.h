#pragma once
#include "base/Trivex.h"
#include "mesher/solid/Triangulator.h"

namespace Msh3D {

/// Triangulator of a loop of points in space, counter-clockwise about its
/// reference normal.
class Triangulator3D : public Triangulator {
public:
    Triangulator3D() = default;

    /// Triangulates the loop about its own loop normal; an empty list when the run fails.
    ZTools::List<ZTools::UTriple<int>> Triangulate(const ZTools::List<ZTools::Trivex>& loop);
    using Triangulator::Triangulate;

    /// Unit sum of P_i × P_(i+1) over the closed loop; zero when the sum is zero.
    static ZTools::Trivex LoopNormal(const ZTools::List<ZTools::Trivex>& loop);

    /// True when (a, b, c) tilts more than about 49° from the normal or a new
    /// edge crosses a live front edge as seen along the normal.
    bool CrossesFront(int a, int b, int c) override;
    bool ClosingTriangleCrosses(int, int, int) override { return false; }
    bool SwappedTriangleCrosses(int, int, int) override { return false; }
    /// 4 sin A sin B sin C / (sin A + sin B + sin C) of a positive triangle
    /// (1 when equilateral), else -1.
    double TriangleQuality(const ZTools::UTriple<int>& triangle) override;
    /// |(Pb - Pa) × (Pc - Pa)|, negative unless its direction is within about
    /// 84° of the normal.
    double SignedArea(int a, int b, int c) override;
    double Angle(int a, int b, int c) override;
    double EdgeLength(int a, int b) override;
    /// Edges, vertex labels and triangle labels of the run so far.
    void DumpStep(const ZTools::String& note) override;

    ZTools::List<ZTools::Trivex> points;
    ZTools::Trivex normal;

protected:
    /// Unit normal (Pc - Pb) × (Pa - Pb) of a candidate triangle; zero when degenerate.
    ZTools::Trivex CandidateNormal(int a, int b, int c) const;
    /// The first frame of the dump: the loop's points, labels and edges.
    void DumpLoop();
};

} // namespace Msh3D
