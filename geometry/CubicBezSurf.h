#pragma once
#include "base/Trivex.h"
#include "geometry/CubicBezCurve.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>

namespace ZTools {

struct EdgeInnerPoints;

class FileIterator;

/// Cubic triangular Bezier patch over barycentric (u, v), w = 1 - u - v.
/// Corners: C0 = P0 at (0, 1), C1 = P6 at (0, 0), C2 = P9 at (1, 0). Edge 0
/// runs C0 to C1 (u = 0, t = 1 - v), edge 1 C1 to C2 (v = 0, t = u), edge 2
/// C2 to C0 (w = 0, t = v). Evaluation and derivatives never allocate.
class CubicBezSurf {
public:
    /// All control points 0, no samples, flags 0.
    CubicBezSurf() = default;
    /// Patch through the corners whose edges follow the corners' tangent planes.
    CubicBezSurf(const Trivex& c0, const Trivex& c1, const Trivex& c2,
                 const Trivex& n0, const Trivex& n1, const Trivex& n2);
    /// As above, but an edge whose flag is set passes through its two edge
    /// points (two per edge in edge order, at t = 1/3 and 2/3 of the edge).
    CubicBezSurf(const Trivex& c0, const Trivex& c1, const Trivex& c2,
                 const Trivex& n0, const Trivex& n1, const Trivex& n2,
                 std::span<const Trivex, 6> edgePoints, std::span<const bool, 3> edgeFlags);
    /// `complete` false: nine points (C0, C1, C2, then two per edge in edge
    /// order); `complete` true: ten points on the patch at the control point
    /// positions (`onSurface`) or the ten control points themselves.
    CubicBezSurf(bool complete, std::span<const Trivex> points, bool onSurface);
    /// Sets the two patches to those of two facets, each with one normal at
    /// all three corners: each patch the one of the constructor from corner
    /// normals with that normal at every corner, to the bit, the pair made
    /// side by side in paired lanes straight into the patches. Returns bit 0
    /// for the first patch, bit 1 for the second where the lanes made it;
    /// corners with a -0 coordinate, or a zero or not finite tangent, are left
    /// to the constructor from corner normals. The samples are dropped; the
    /// patches must not hold the corners.
    static int MakeFlatPair(const Trivex* const (&first)[3], const Trivex& firstNormal,
                            const Trivex* const (&second)[3], const Trivex& secondNormal, CubicBezSurf& firstPatch,
                            CubicBezSurf& secondPatch);
    /// MakeFlatPair for four facets side by side in the four lanes of a
    /// processor with AVX, which the caller must have checked
    /// (__builtin_cpu_supports("avx")); bit k of the result for patch k.
    static int MakeFlatQuad(const Trivex* const (&corners)[4][3], const Trivex (&normals)[4],
                            CubicBezSurf* const (&patches)[4]);
    /// Copies control points and flags, never the samples.
    CubicBezSurf(const CubicBezSurf& other);
    CubicBezSurf(CubicBezSurf&& other) noexcept = default;
    /// Copies control points and flags and drops the own samples.
    CubicBezSurf& operator=(const CubicBezSurf& other);
    CubicBezSurf& operator=(CubicBezSurf&& other) noexcept = default;
    ~CubicBezSurf() = default;

    /// The patch point S(u, v); the polynomial is continued outside the triangle.
    Trivex Evaluate(double u, double v) const;
    /// S_u, S_v and the derivative towards C1 along the diagonal, -(S_u + S_v)/sqrt(2).
    void Derivatives(double u, double v, Trivex& su, Trivex& sv, Trivex& sDiagonal) const;
    /// S_uu, S_uv and S_vv.
    void SecondDerivatives(double u, double v, Trivex& suu, Trivex& suv, Trivex& svv) const;
    /// S_uuu, S_uuv, S_uvv and S_vvv (constant over the patch).
    void ThirdDerivatives(Trivex& suuu, Trivex& suuv, Trivex& suvv, Trivex& svvv) const;
    /// S_u × S_v, or an edge-built normal on the edges of a patch marked
    /// degenerate by `flags`. Not normalised: callers normalise.
    Trivex Normal(double u, double v) const;
    /// Length of Normal(u, v).
    double NormalLength(double u, double v) const;
    /// S_u, S_v and S_u × S_v.
    void Frame(double u, double v, Trivex& su, Trivex& sv, Trivex& normal) const;
    /// Row-by-row 3x3 matrix with columns (S_v × N)/n, (N × S_u)/n and N/n,
    /// N = S_u × S_v, n = |N|.
    std::array<double, 9> FrameMatrix(double u, double v) const;
    /// First (E, F, G) and second (L, M, N) fundamental forms at (u, v).
    void FundamentalForms(double u, double v, double& e, double& f, double& g,
                          double& l, double& m, double& n) const;
    /// Largest and smallest normal curvature at (u, v).
    void PrincipalCurvatures(double u, double v, double& largest, double& smallest) const;
    /// Edge 0, 1 or 2 as a curve.
    CubicBezCurve EdgeCurve(int edge) const;
    /// The edge joining two corners (compared exactly), oriented from a to b;
    /// the points must be the two ends of one edge.
    CubicBezCurve EdgeCurveBetween(const Trivex& a, const Trivex& b) const;
    /// A box holding the patch: the control points' box grown by 1% of its diagonal.
    void BoundingBox(Trivex& minimum, Trivex& maximum) const;
    /// S at the ten control point positions, in control point order.
    std::array<Trivex, 10> SamplePoints() const;
    /// Largest over smallest of six edge-midpoint-to-edge distances.
    double ShapeRatio() const;
    /// 0.99 × factor × the smaller of the corner triangle's edge C1-C2 and its height over it.
    double SizeBound(double factor) const;
    /// Reflects the patch to S'(u, v) = S(v, u), in place, with its flags.
    void Flip();

    // Projection and edge tests.

    /// Newton projection of x (double-double finish, fallbacks); with
    /// `findStart` the start comes from the coarse search instead of (u, v).
    /// True when converged; (u, v) and foot always hold usable values.
    bool ClosestPoint(const Trivex& x, double& u, double& v, Trivex& foot, bool findStart) const;
    /// Tolerance-driven projection that also gives the distance; unless
    /// `unclamped` the parameters are kept inside the triangle. A negative
    /// `parameterTolerance` selects the defaults; a positive
    /// `distanceTolerance` overrides both tolerances. True when converged.
    bool ProjectPoint(const Trivex& x, Trivex& foot, double& u, double& v, double& distance,
                      bool unclamped, double parameterTolerance, double distanceTolerance) const;
    /// The limits ProjectPoint stops at: a distance per coordinate and a parameter step.
    struct ProjectionLimits {
        double space = 0.0;
        double parameter = 0.0;
    };
    /// ProjectPoint's limits for its tolerance arguments; they depend on x only for a
    /// negative parameterTolerance without a distanceTolerance.
    ProjectionLimits ProjectionLimitsFor(const Trivex& x, double parameterTolerance,
                                         double distanceTolerance) const;
    /// ProjectPoint with its limits worked out before, for many projections onto one patch.
    bool ProjectPointWithin(const Trivex& x, Trivex& foot, double& u, double& v, double& distance,
                            bool unclamped, const ProjectionLimits& limits) const;
    /// What every projection evaluates first: the patch point and its derivatives at the
    /// start parameters, which do not depend on the point projected.
    struct ProjectionStart {
        Trivex point;
        Trivex su, sv, suu, suv, svv;
        double e = 0.0, f = 0.0, g = 0.0; ///< su·su, su·sv and sv·sv
        bool finite = false;              ///< every control point finite (see FinitePatchDerivatives)
    };
    /// The start terms of this patch; valid while its control points stay as they are.
    ProjectionStart ProjectionStartTerms() const;
    /// ProjectPointWithin with this patch's start terms kept from ProjectionStartTerms:
    /// the same results without evaluating them again.
    bool ProjectPointWithin(const Trivex& x, Trivex& foot, double& u, double& v, double& distance,
                            bool unclamped, const ProjectionLimits& limits, const ProjectionStart& start) const;
    /// (u, v) from the cached flat approximation of the patch.
    void CoarseParameters(const Trivex& x, double& u, double& v) const;
    /// (u, v) from a search inside the parameter triangle c0, c1, c2 (each a
    /// (u, v) pair), refined into sub-triangles down to `depth` levels.
    void CoarseParametersIn(const Trivex& x, const double (&c0)[2], const double (&c1)[2],
                            const double (&c2)[2], int depth, double& u, double& v) const;
    /// Double-double projection from a coarse start; true when it converged.
    bool RefinePoint(const Trivex& x, double& u, double& v, Trivex& foot) const;
    /// Foot of x on edge 0, 1 or 2 (clamped to the edge unless `unclamped`);
    /// another edge index leaves the outputs untouched.
    void EdgeClosestPoint(const Trivex& x, int edge, Trivex& foot, double& t, double& distance,
                          bool unclamped) const;
    /// Edges within `tolerance` of x as bits (1 edge 0, 2 edge 1, 4 edge 2);
    /// t0..t2 receive the edge parameters of x.
    int EdgesNear(const Trivex& x, double tolerance, double& t0, double& t1, double& t2,
                  bool resolveCorners, bool twoNearest) const;
    /// (u, v, w) of x's projection onto the plane of the corners.
    void CornerParameters(const Trivex& x, double& u, double& v, double& w) const;
    /// Whether x lies inside the control hull seen in the corner plane; (u, v)
    /// receive the corner-plane parameters.
    bool InsideControlHull(const Trivex& x, double& u, double& v) const;

    // Text block and debug drawing.

    /// Writes the "BEZ_SURF (" block of the patch.
    void Write(std::ostream& out) const;
    /// Replaces the control points by those of the next "BEZ_SURF (" block.
    /// False, with a message on standard error and the patch unchanged, when
    /// the next line starts another block; throws FileIterator::NumValuesExc
    /// for a control point line without three numbers, the patch unchanged.
    bool Read(FileIterator& in);
    /// n segments of each edge as "e " lines.
    void WriteSamples(std::ostream& out, int n) const;
    /// The triangles of an n-row sample grid as "p 3 " lines.
    void WriteTriangles(std::ostream& out, int n, const Trivex& colour, bool withColour) const;
    /// A "t " line with the text at the patch centre.
    void WriteLabel(std::ostream& out, const char* text) const;

    Trivex controlPoints[10];
    /// Points of the patch at the coarse search positions; built on the first
    /// coarse search and dropped whenever the control points change.
    mutable std::unique_ptr<Trivex[]> samples;
    /// Bits 0 to 5 select the degenerate-normal rules; bit 6 marks patches of
    /// the curved-triangle builder.
    uint32_t flags = 0;

private:
    /// Corners and the inner points of edges 0, 1, 2; the interior point from them.
    CubicBezSurf(const Trivex& c0, const Trivex& c1, const Trivex& c2, const std::array<EdgeInnerPoints, 3>& edges);
    Trivex EdgePairNormal(int edge, int other, double t) const;
    Trivex SingleEdgeNormal(int edge, double t) const;
    bool FlaggedNormal(double u, double v, Trivex& normal) const;
    void FillSamples() const;
    bool ProjectFrom(const Trivex& x, Trivex& foot, double& u, double& v, double& distance, bool unclamped,
                     const ProjectionLimits& limits, const ProjectionStart* start) const;
};

} // namespace ZTools
