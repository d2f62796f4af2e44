#pragma once
#include "flaws/ParametricFlaw.h"

namespace ZTools {

/// Embedded elliptical crack: shape parameters a (semi-axis along x) and b
/// (along y); one closed front over the whole ellipse.
class EllipseCrack : public MeshBasedParamFlaw {
public:
    EllipseCrack(const List<double>& shape, const TemplateParams& params);

    double DefaultTemplateRadius() const override;
    List<Vec2D> OutlinePoints() override;
    void MeshingFactors(PlanarMesh& mesh) const override;
    Dict<UPair<int>, List<Trivex>> OutlineEdgePoints(int n) override;
    double TemplateRadius() const override;
    List<int> FrontIndices() override;
    List<List<FrontGeomSegment>> FrontGeometry(int n) const override;
};

/// An ellipse laid along a circle in the crack plane: a is the half-length
/// along the circle, b the half-width across it, R the circle's radius. Its
/// front is the whole outline, or only its outer half where the outline is not
/// convex. R <= 0 builds nothing.
class CurvedEllipseCrack : public MeshBasedParamFlaw {
public:
    CurvedEllipseCrack(const List<double>& shape, const TemplateParams& params);

    double DefaultTemplateRadius() const override;
    List<Vec2D> OutlinePoints() override;
    void MeshingFactors(PlanarMesh& mesh) const override;
    Dict<UPair<int>, List<Trivex>> OutlineEdgePoints(int n) override;
    double TemplateRadius() const override;
    List<int> FrontIndices() override;
    List<List<FrontGeomSegment>> FrontGeometry(int n) const override;

    /// The outline point at ellipse angle t.
    Trivex CurvePoint(double t) const;
    /// The outward unit normal of the outline at t.
    Trivex CurveNormal(double t) const;
    /// x' y'' - y' x'' of the outline at t (negative where it turns clockwise).
    double Convexity(double t) const;

    /// The outline is not convex somewhere: only its outer half is front.
    bool partialFront = false;
};

/// The annulus between the ellipses (a, b) and (c, d), with the outer ellipse
/// (outer flag > 0), the inner one (inner flag > 0) or both as fronts.
class RingCrack : public MeshBasedParamFlaw {
public:
    RingCrack(const List<double>& shape, const TemplateParams& params);

    /// Triangulates the ring, its inner and outer rim following their ellipses.
    void Build() override;
    double DefaultTemplateRadius() const override;
    List<Vec2D> OutlinePoints() override;
    void MeshingFactors(PlanarMesh& mesh) const override;
    Dict<UPair<int>, List<Trivex>> OutlineEdgePoints(int n) override;
    /// A tenth of the inner semi-axis c, at most a tenth of the ring width.
    double TemplateRadius() const override;
    List<int> FrontIndices() override;
    List<List<FrontGeomSegment>> FrontGeometry(int n) const override;

    /// The closed inner ellipse of the last OutlinePoints.
    List<Vec2D> innerOutline;
    /// Third points of the hole's boundary edges, keyed by the hole edge
    /// (n + (j + 1) mod n, n + j) in that edge's direction.
    Dict<UPair<int>, List<Trivex>> innerEdgePoints;
};

/// The point at ellipse angle t of an ellipse with semi-axes a (along the
/// circle) and b (across it) wrapped on the circle of the radius through the
/// origin, centred at (0, -radius).
Trivex CurvedEllipsePoint(double a, double b, double radius, double t);
/// The outward unit normal of that curve at t.
Trivex CurvedEllipseNormal(double a, double b, double radius, double t);

/// The outline edge count of an elliptical outline for one refinement level:
/// base, doubled, tripled or quadrupled when the axis ratio reaches 2, 5, 10.
int EllipseSegmentCount(int base, double a, double b);

} // namespace ZTools
