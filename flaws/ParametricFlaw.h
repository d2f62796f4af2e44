#pragma once
#include "base/Vec2D.h"
#include "flaws/FlawGeometry.h"
#include "geometry/PlanarMesh.h"

#include <functional>

namespace ZTools {

/// A flaw made from a template: its kind code and shape parameters. Every
/// template flaw is built in its own frame (a crack in z = 0, facing +z) and
/// placed later; Build may be called again after the parameters change.
class ParametricFlaw : public FlawGeometry {
public:
    /// Unknown kind and types, no shape parameters.
    ParametricFlaw();
    /// A crack of the type with copies of the shape and template parameters.
    ParametricFlaw(CrackType type, const List<double>& shape, const TemplateParams& params);
    /// A notch of the type with copies of the shape and template parameters.
    ParametricFlaw(NotchType type, const List<double>& shape, const TemplateParams& params);
    /// A void of the type with a copy of the shape parameters.
    ParametricFlaw(VoidType type, const List<double>& shape);
    ~ParametricFlaw() override;

    /// Shape parameter i; 0 when the list is shorter, so a short list reads as
    /// parameters out of range instead of reading past its end.
    double Param(int i) const;

    /// Multiplies the outline segment counts of the outline-meshed cracks.
    int refinementLevel = 1;
    /// The shape parameters in the order the kind defines.
    List<double> shapeParams;
};

/// A crack template whose flat surface is the triangulation of a planar outline
/// (counterclockwise, first point repeated last). A kind supplies the outline,
/// the meshing factors, the exact third points of the outline edges, the
/// template radius, the front ids and the front geometry.
class MeshBasedParamFlaw : public ParametricFlaw {
public:
    using ParametricFlaw::ParametricFlaw;

    /// Triangulates the outline into flat patches (outline edges follow the
    /// exact outline), makes the front, its geometry and the template radius.
    /// Parameters out of range leave the flaw empty; a failed triangulation
    /// logs "Error defining new flaw" and leaves it empty.
    void Build() override;

    /// The closed outline, or an empty list for parameters out of range; also
    /// sets the kind's own members the later operations read.
    virtual List<Vec2D> OutlinePoints() = 0;
    /// Sets the triangulator's clearance and spacing factors.
    virtual void MeshingFactors(PlanarMesh& mesh) const = 0;
    /// The two exact third points of outline edges, keyed (i, next).
    virtual Dict<UPair<int>, List<Trivex>> OutlineEdgePoints(int n) = 0;
    /// The template radius Build stores.
    virtual double TemplateRadius() const = 0;
    /// The outline ids along the front; a closed front repeats its first id.
    virtual List<int> FrontIndices() = 0;
    /// One segment list per front, one segment per front edge.
    virtual List<List<FrontGeomSegment>> FrontGeometry(int n) const = 0;

    /// Number of distinct outline vertices of the last build.
    int outlineCount = 0;

protected:
    /// Appends one flat patch per triangle; a triangle edge whose ordered ids
    /// are a key of one of the maps passes through its two points.
    void AddOutlinePatches(const List<PlanarMesh::Triangle>& triangles, const Dict<int, Vec2D>& positions,
                           const Dict<UPair<int>, List<Trivex>>& edgePoints,
                           const Dict<UPair<int>, List<Trivex>>* moreEdgePoints);
    /// Replaces the template radii by the kind's TemplateRadius.
    void SetTemplateRadius();
};

/// A plane curve by its parameter (an angle, mostly).
using TemplateCurve = std::function<Trivex(double)>;

/// The parameters at one and two thirds of the length of curve between t0 and
/// t1, from 100 chords with linear interpolation in the normalised length.
void ArcLengthThirds(const TemplateCurve& curve, double t0, double t1, double& first, double& second);

/// A front segment through four front points and four local x directions at
/// parameters 0, 1/3, 2/3 and 1, without draft angle.
FrontGeomSegment TemplateSegment(const Trivex (&points)[4], const Trivex (&localX)[4]);

/// The quadratic taking p0, p1, p2 at s = 0, 1/2, 1, and its derivative by s.
double QuadraticFront(double s, double p0, double p1, double p2);
double QuadraticFrontSlope(double s, double p0, double p1, double p2);

/// Logs the translated message as a warning.
void TemplateWarning(const char* message);

} // namespace ZTools
