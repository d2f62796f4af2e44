#pragma once
#include "base/Trivex.h"
#include "geometry/BSpline3D.h"
#include "mesher/intersect/EdgeCode.h"

namespace Msh3D {

/// One intersection curve of a face patch of each of two models (A and B): the
/// curve in space, its (u, v, 0) curves on both patches, its ends with their
/// parameters, vertex ids and edge codes on each patch.
struct IntersectionCurve {
    /// Root functor of the curve tracer's boundary crossing (mesher/intersect/CurveTracing.h).
    struct CrossingRoot;

    int kind = 1;       ///< 1 valid; 0 dropped
    int patchA = -1;
    int patchB = -1;
    ZTools::BSpline3D curve;
    ZTools::BSpline3D paramCurveA;  ///< points (u, v, 0) on A
    ZTools::BSpline3D paramCurveB;  ///< points (u, v, 0) on B
    ZTools::Trivex start;
    ZTools::Trivex end;
    ZTools::Trivex startA;
    ZTools::Trivex endA;
    ZTools::Trivex startB;
    ZTools::Trivex endB;
    int startId = -1;
    int endId = -1;
    EdgeCode startFlagsA;
    EdgeCode startFlagsB;
    EdgeCode endFlagsA;
    EdgeCode endFlagsB;
    bool alongEdge = false;

    IntersectionCurve() = default;
    /// A valid curve (kind 1) without end ids, edge codes or along-edge mark.
    IntersectionCurve(int patchA, int patchB, const ZTools::BSpline3D& curve, const ZTools::BSpline3D& paramCurveA,
                      const ZTools::BSpline3D& paramCurveB, const ZTools::Trivex& start, const ZTools::Trivex& end,
                      const ZTools::Trivex& startA, const ZTools::Trivex& endA, const ZTools::Trivex& startB,
                      const ZTools::Trivex& endB);

    // Access by end index (0 start, 1 end) and side index (0 A, 1 B).
    ZTools::Trivex& EndPoint(int e) { return e == 0 ? start : end; }
    const ZTools::Trivex& EndPoint(int e) const { return e == 0 ? start : end; }
    int& EndId(int e) { return e == 0 ? startId : endId; }
    int EndId(int e) const { return e == 0 ? startId : endId; }
    EdgeCode& EndFlags(int e, int side) {
        return e == 0 ? (side == 0 ? startFlagsA : startFlagsB) : (side == 0 ? endFlagsA : endFlagsB);
    }
    EdgeCode EndFlags(int e, int side) const {
        return e == 0 ? (side == 0 ? startFlagsA : startFlagsB) : (side == 0 ? endFlagsA : endFlagsB);
    }
    ZTools::Trivex& EndParams(int e, int side) {
        return e == 0 ? (side == 0 ? startA : startB) : (side == 0 ? endA : endB);
    }
    const ZTools::Trivex& EndParams(int e, int side) const {
        return e == 0 ? (side == 0 ? startA : startB) : (side == 0 ? endA : endB);
    }
    ZTools::BSpline3D& ParamCurve(int side) { return side == 0 ? paramCurveA : paramCurveB; }
    const ZTools::BSpline3D& ParamCurve(int side) const { return side == 0 ? paramCurveA : paramCurveB; }
    int Patch(int side) const { return side == 0 ? patchA : patchB; }
    /// The side of a face in this curve: 0 when it is patchA, else 1.
    int SideOf(int face) const { return face == patchA ? 0 : 1; }
    /// The patch on the other side from the given face.
    int OtherPatch(int face) const { return face == patchA ? patchB : patchA; }
};

} // namespace Msh3D
