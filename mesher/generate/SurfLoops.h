#pragma once
#include "base/DLList.h"
#include "base/Dict.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/Trivex.h"
#include "geometry/PolygonPlane.h"
#include "mesher/generate/DLRing.h"

#include <memory>

namespace Msh3D {

/// Cuts one face of the solid model into pieces along cut edges and gives the
/// closed boundary loop of every piece. Calling order: AddEdge for every
/// boundary edge, CloseChains once, AddCut for every cut, then Loops. Vertex
/// ids are the solid model's; no vertex is created. Nothing reports an error:
/// a cut already present is ignored, and a slit into a vertex that occurs at
/// several corners, none of which holds it, is dropped.
class SurfLoops {
public:
    /// A directed edge of a chain or ring.
    struct Edge {
        int start = -1;
        int end = -1;
        ZTools::Trivex startPosition;
        ZTools::Trivex endPosition;
        bool boundary = true;  ///< false for the edges of a cut
    };

    using Ring = DLRing<Edge>;

    /// A position in ring `ring` of the ring list.
    struct RingRef {
        int ring = 0;
        Ring::Position position;
    };

    /// Adds the directed boundary edge a to b, joining it to the chains it meets.
    void AddEdge(int a, const ZTools::Trivex& pa, int b, const ZTools::Trivex& pb);
    /// Turns every chain into a ring (closed or not) and empties the chain list.
    void CloseChains();
    /// Inserts the cut edge pair a to b and b to a into the rings.
    void AddCut(int a, const ZTools::Trivex& pa, int b, const ZTools::Trivex& pb);
    /// Per ring, in ring-list order, the (start vertex, start position) of every edge from the ring's start.
    ZTools::List<ZTools::List<ZTools::Pair<int, ZTools::Trivex>>> Loops() const;
    /// Writes the rings' vertex pairs to the mesher's dump stream.
    void DumpRings() const;

    /// A loop of Loops(): (vertex, position) of each corner in order.
    using Loop = ZTools::List<ZTools::Pair<int, ZTools::Trivex>>;
    /// Splits a loop that passes one of its vertices twice, a bridge of cut
    /// edges from its outer boundary to a hole or a vertex it is pinched at,
    /// into loops that pass each vertex once: each split runs along the
    /// shortest chord that joins a corner before the repeated vertex to one
    /// after it inside the loop without meeting its sides. A face whose loop
    /// crosses a bridge lies on both of its sides, so that the edges and
    /// vertices of the bridge cannot be told apart by the faces around them.
    /// params: the loop's corners in the face's parameter plane. Spikes (out
    /// and straight back) stay; a loop without a repeated vertex or such a
    /// chord comes back whole.
    static ZTools::List<Loop> SplitAtBridges(const Loop& loop, const ZTools::List<ZTools::Vec2D>& params);

    /// cos(θ/2) of the counter-clockwise angle θ from unit vector u to v: larger means a smaller angle.
    static double AngleKey(const ZTools::Vec2D& u, const ZTools::Vec2D& v);
    /// Index of the first position whose corner at the vertex holds the direction to the target; -1 when none.
    int SelectCorner(int vertex, const ZTools::Trivex& target, const ZTools::List<RingRef>& refs);

    ZTools::List<std::unique_ptr<ZTools::DLList<Edge>>> chains;
    ZTools::List<std::unique_ptr<Ring>> rings;
    ZTools::Dict<int, ZTools::Trivex> vertexPositions;
    ZTools::PolygonPlane plane;

private:
    void SplitRing(int a, const ZTools::Trivex& pa, int b, const ZTools::Trivex& pb, const RingRef& atB,
                   const RingRef& atA);
    void MergeRings(int a, const ZTools::Trivex& pa, int b, const ZTools::Trivex& pb, const RingRef& atB,
                    const RingRef& atA);
    /// The position at a vertex: the only one of the list, else the corner choice, else (fallback) the last.
    int ChoosePosition(int vertex, const ZTools::Trivex& target, const ZTools::List<RingRef>& refs, bool fallback);
};

} // namespace Msh3D
