#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/Trivex.h"
#include "base/Vec2D.h"
#include "geometry/CubicBezCurve.h"
#include "geometry/CubicBezSurf.h"
#include "mesher/solid/TriangleCorners.h"


namespace Msh3D {

/// Repair of folded corners in a triangulation whose edges are cubic curves:
/// near a corner the two curved edges of a triangle may cross although their
/// chords do not. A fold is opened by turning the control leg of one of the
/// corner's two curves through the other's direction and a little beyond.
/// Vertices 0 .. boundaryCount - 1 are the boundary loop in order.
class FixOverlap {
public:
    /// A vertex pair, smaller index first.
    struct EdgeKey {
        int low = 0;
        int high = 0;
        static EdgeKey Of(int a, int b) { return a < b ? EdgeKey{a, b} : EdgeKey{b, a}; }
        bool operator==(const EdgeKey&) const = default;
    };

    /// One folded corner.
    struct Overlap {
        int triangle = -1;
        int corner = -1;             ///< 0, 1 or 2
        bool inEdgeOnLoop = false;   ///< previous corner -> this corner is a loop edge run forwards
        bool outEdgeOnLoop = false;  ///< this corner -> next corner is a loop edge run forwards
    };

    using Triangles = ZTools::List<ZTools::UTriple<int>>;
    /// Edge to its curve's points at t = 1/3 and 2/3 (from the smaller vertex).
    using ThirdPoints = ZTools::Dict<EdgeKey, ZTools::Pair<ZTools::Trivex, ZTools::Trivex>>;
    /// Curves changed by one attempt, with the curve each had before.
    using SavedCurves = ZTools::List<ZTools::Pair<EdgeKey, ZTools::CubicBezCurve>>;

    /// Loop curve i runs from vertex i to i + 1; every other triangle edge gets
    /// the cubic through the patch points at the thirds of its (u, v) chord.
    void Init(const ZTools::List<ZTools::CubicBezCurve>& loopCurves, const ZTools::List<ZTools::Vec2D>& uv,
              const ZTools::List<ZTools::Trivex>& positions, const Triangles& triangles,
              const ZTools::CubicBezSurf& surface);
    /// Opens the folded corners (up to ten attempts with a halving overshoot)
    /// and fills `result` with the third points of every edge, or leaves it
    /// empty when no fold was found. False when folds remain: the curves are
    /// then the ones before the repair.
    bool Repair(const Triangles& triangles, ThirdPoints& result);
    /// The folded corners, one per triangle whose corner normals disagree.
    ZTools::List<Overlap> FindOverlaps(const Triangles& triangles) const;
    /// Whether any triangle folds at a corner or its patch turns against its corners.
    bool HasOverlap(const Triangles& triangles) const;
    /// One attempt (number from 0) at turning one leg per overlap; the saved curves.
    SavedCurves TurnTangents(const ZTools::List<Overlap>& overlaps, const Triangles& triangles, int attempt);
    /// Triangle corners and edge chords on standard output.
    void Dump(const Triangles& triangles) const;

    /// atan2((u × v) · axis, u · v).
    static double SignedAngle(const ZTools::Trivex& u, const ZTools::Trivex& v, const ZTools::Trivex& axis);
    /// v turned about the unit axis by the angle, right-handed.
    static ZTools::Trivex Rotate(const ZTools::Trivex& v, const ZTools::Trivex& axis, double angle);

    int boundaryCount = 0;
    ZTools::Dict<EdgeKey, ZTools::CubicBezCurve> curves;  ///< stored from the smaller vertex to the larger
    ZTools::List<ZTools::Trivex> points;
    bool dumpEnabled = false;

private:
    ZTools::Trivex CornerTangent(int vertex, int other) const;
    ZTools::Trivex CornerNormal(const ZTools::UTriple<int>& triangle, int corner) const;
    /// The edge's curve running from vertex `from`.
    ZTools::CubicBezCurve CurveFrom(int from, int to) const;
    bool PatchTurnsOver(const ZTools::UTriple<int>& triangle, const ZTools::Trivex& cornerNormal) const;
};

inline std::int32_t DictHash(const FixOverlap::EdgeKey& key) { return PairKeyHash(key.low, key.high); }

} // namespace Msh3D
