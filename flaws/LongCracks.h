#pragma once
#include "flaws/ParametricFlaw.h"

#include <functional>
#include <memory>

namespace ZTools {

/// An outline made of straight chains and circular arcs, each chain cut into
/// its own number of edges; shared by the long crack templates.
class ChainOutlineFlaw : public MeshBasedParamFlaw {
public:
    using MeshBasedParamFlaw::MeshBasedParamFlaw;

    void MeshingFactors(PlanarMesh& mesh) const override;
    /// Edge k to k + 1 for k = 0 to n - 2: chord thirds on straight chains,
    /// angle thirds on arcs; the closing edge stays straight.
    Dict<UPair<int>, List<Trivex>> OutlineEdgePoints(int n) override;

    /// The number of edges of each outline chain.
    List<int> segmentCounts;

protected:
    /// One outline edge: straight with the chain's outward direction, or an
    /// arc about a centre between two angles.
    struct ChainEdge {
        bool arc = false;
        Trivex start, end, outward;
        Trivex centre;
        double radius = 0.0, angle0 = 0.0, angle1 = 0.0;
        /// The point at fraction f of the edge and the local x there.
        Trivex Point(double f) const;
        Trivex LocalX(double f) const;
    };
    /// Appends count straight edges from a to b.
    void AddStraightChain(const Trivex& a, const Trivex& b, const Trivex& outward, int count);
    /// Appends count arc edges about centre from angle0 to angle1.
    void AddArcChain(const Trivex& centre, double radius, double angle0, double angle1, int count);
    /// The outline from the edges (their start points, then the first again).
    List<Vec2D> ChainOutline() const;
    /// One front over the first `count` edges.
    List<List<FrontGeomSegment>> ChainFront(int count) const;

    /// The outline's edges in order, rebuilt by OutlinePoints.
    List<ChainEdge> edges;
};

/// Long shallow surface crack: a (mouth length along x), b (depth along y),
/// r (radius of the two deep corners); the front runs along every edge but the
/// mouth.
class LongCrack : public ChainOutlineFlaw {
public:
    LongCrack(const List<double>& shape, const TemplateParams& params);

    double DefaultTemplateRadius() const override;
    List<Vec2D> OutlinePoints() override;
    double TemplateRadius() const override;
    List<int> FrontIndices() override;
    List<List<FrontGeomSegment>> FrontGeometry(int n) const override;
};

/// A long crack whose mouth runs on past the part's face, along the straight
/// sides of its front, when the test finds an end of its front on the face
/// (the ends given in the crack's own frame): by a fifth of the depth, or
/// twice the largest template radius when that is more. A front that ends
/// exactly on a face leaves its end there as a vertex of both the crack and
/// the face, and the template closes it off inside the part instead of
/// running out through the face; a mouth past the face is trimmed by it like
/// any crack sticking out of the part. The deep side stays where it was.
/// Null for other flaws, for a depth that is not positive and when no end is
/// on a face.
std::unique_ptr<ParametricFlaw> MouthPastFace(const FlawGeometry& flaw,
                                              const std::function<bool(const Trivex&)>& endOnFace);

/// Embedded stadium-shaped crack: a (overall length along x), r (radius of the
/// half-circle ends); one closed front.
class ELongCrack : public ChainOutlineFlaw {
public:
    ELongCrack(const List<double>& shape, const TemplateParams& params);

    double DefaultTemplateRadius() const override;
    List<Vec2D> OutlinePoints() override;
    double TemplateRadius() const override;
    List<int> FrontIndices() override;
    List<List<FrontGeomSegment>> FrontGeometry(int n) const override;
};

} // namespace ZTools
