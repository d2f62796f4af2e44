#pragma once
#include "base/ColTensor.h"
#include "base/FullTensor.h"
#include "base/List.h"
#include "base/Trivex.h"
#include "base/Vec2D.h"

namespace ZTools {

/// A two-dimensional reference element: a surface element, a face of a solid
/// element, a crack-face facet or a three-node line. Objects hold no data and
/// every operation is a constant function of its arguments. Natural points are
/// (ξ, η); the Trivex forms ignore ζ when reading and write 0 into it. Output
/// arrays must have room for the class's node count (at most eight); table
/// indices are not range-tested outside the test build.
class SurfElemClass {
public:
    virtual ~SurfElemClass() = default;

    /// Shape functions at a natural point; returns the node count.
    virtual int ShapeFunctions(const Trivex& point, double* values) const = 0;
    virtual int ShapeFunctions(const Vec2D& point, double* values) const;
    /// First-order functions of the corner nodes; returns their count.
    virtual int CornerShapeFunctions(const Trivex& point, double* values) const = 0;
    /// (∂N/∂ξ, ∂N/∂η) per node; the Trivex form leaves the third component as it was
    /// (the line writes 0 there). Returns the node count.
    virtual int ShapeDerivatives(const Trivex& point, Trivex* derivatives) const = 0;
    virtual int ShapeDerivatives(const Vec2D& point, Vec2D* derivatives) const;
    /// Three values per node: ∂²N/∂ξ², ∂²N/∂η², ∂²N/∂ξ∂η. Returns the node count.
    virtual int SecondDerivatives(const Trivex& point, double* values) const = 0;
    virtual int SecondDerivatives(const Vec2D& point, double* values) const;
    /// True when the point lies in the natural domain widened by the tolerance
    /// (bounds inclusive; a negative tolerance asks for a margin inside).
    virtual bool IsInside(const Trivex& point, double tolerance) const = 0;
    virtual bool IsInside(const Vec2D& point, double tolerance) const;
    /// A point of the natural domain near the given one (the point itself when inside).
    virtual Trivex ClampInside(const Trivex& point) const = 0;
    virtual Vec2D ClampInside(const Vec2D& point) const;
    /// Natural coordinates of a node; (0, 0) for an index the class does not have.
    virtual Vec2D NodeNaturalCoords(int node) const = 0;
    /// True when the point equals one node's natural coordinates exactly.
    virtual bool IsAtNode(const Vec2D& point) const;
    /// The reference interior point.
    virtual Vec2D Centroid() const = 0;
    /// The class's four-point integration rule (unused points carry weight 0).
    virtual void IntegrationPoints(Vec2D* points, double* weights) const = 0;

    /// Σ Nᵢ(p) Xᵢ: the point of the element at a natural point.
    virtual Trivex Position(const Vec2D& point, const Trivex* nodes) const;
    /// Σ Nᵢ(p) vᵢ.
    virtual double InterpolateScalar(const Vec2D& point, const double* values) const;
    /// Rows t_ξ, t_η and the unnormalised normal t_ξ × t_η at a natural point.
    virtual void Tangents(const Trivex* nodes, const Vec2D& point, FullTensor& tangents) const;
    /// |t_ξ × t_η| at a natural point.
    virtual double AreaFactor(const Trivex* nodes, const Vec2D& point) const;
    /// Consistent nodal values of a field given by its nodal values: ∫ v Nᵢ dA.
    virtual void ConsistentNodalScalars(const Trivex* nodes, const double* values, double* nodal) const;
    /// The same for a vector field.
    virtual void ConsistentNodalVectors(const Trivex* nodes, const Trivex* values, Trivex* nodal) const;
    /// ∫ v dA of a field given by its nodal values.
    virtual double IntegrateScalar(const Trivex* nodes, const double* values) const;
    /// Area of the element.
    virtual double Area(const Trivex* nodes) const;

    /// Sides of the element's face polygon; 0 for the line.
    virtual int SideCount() const { return 0; }
    /// Always 1: the element is its own face.
    virtual int FaceCount() const { return 1; }
    virtual int NodeCount() const = 0;
    virtual int EdgeCount() const = 0;
    /// (first end, second end, mid-side node or −1) of an edge below EdgeCount.
    virtual const int* EdgeNodes(int edge) const = 0;
    /// All node indices in order.
    virtual const int* FaceNodes() const = 0;
    /// The corner node indices.
    virtual const int* FaceCorners() const = 0;
    /// The two corners of the edge that carries a mid-side node; (node, node) otherwise.
    virtual void MidsideEnds(int node, int& first, int& second) const = 0;

    /// One value per node from values at the integration points (the count of
    /// the input selects the rule; a count without a rule gives zeros).
    virtual void ExtrapolateFullTensors(const List<FullTensor>& atPoints, List<FullTensor>& atNodes) const = 0;
    virtual void ExtrapolateColTensors(const List<ColTensor>& atPoints, List<ColTensor>& atNodes) const = 0;
    virtual void ExtrapolateVectors(const List<Trivex>& atPoints, List<Trivex>& atNodes) const = 0;
    virtual void ExtrapolateScalars(const List<double>& atPoints, List<double>& atNodes) const = 0;
};

// The Vec2D forms of the base class serve every class; the using-declarations
// keep them visible on a local object of a class.
#define ZTOOLS_SURF_ELEM_CLASS_OVERRIDES                                                                   \
    using SurfElemClass::ShapeFunctions;                                                                   \
    using SurfElemClass::ShapeDerivatives;                                                                 \
    using SurfElemClass::SecondDerivatives;                                                                \
    using SurfElemClass::IsInside;                                                                         \
    using SurfElemClass::ClampInside;                                                                      \
    int ShapeFunctions(const Trivex& point, double* values) const override;                                \
    int CornerShapeFunctions(const Trivex& point, double* values) const override;                          \
    int ShapeDerivatives(const Trivex& point, Trivex* derivatives) const override;                         \
    int SecondDerivatives(const Trivex& point, double* values) const override;                             \
    bool IsInside(const Trivex& point, double tolerance) const override;                                   \
    Trivex ClampInside(const Trivex& point) const override;                                                \
    Vec2D NodeNaturalCoords(int node) const override;                                                      \
    Vec2D Centroid() const override;                                                                       \
    void IntegrationPoints(Vec2D* points, double* weights) const override;                                 \
    int NodeCount() const override;                                                                        \
    int EdgeCount() const override;                                                                        \
    const int* EdgeNodes(int edge) const override;                                                         \
    const int* FaceNodes() const override;                                                                 \
    const int* FaceCorners() const override;                                                               \
    void MidsideEnds(int node, int& first, int& second) const override;                                    \
    void ExtrapolateFullTensors(const List<FullTensor>& atPoints, List<FullTensor>& atNodes) const override; \
    void ExtrapolateColTensors(const List<ColTensor>& atPoints, List<ColTensor>& atNodes) const override;  \
    void ExtrapolateVectors(const List<Trivex>& atPoints, List<Trivex>& atNodes) const override;           \
    void ExtrapolateScalars(const List<double>& atPoints, List<double>& atNodes) const override;

/// Three-node line: nodes at ξ = −1, 1 and 0 (the middle node last).
class SECLine3 : public SurfElemClass {
public:
    ZTOOLS_SURF_ELEM_CLASS_OVERRIDES
    /// Compares ξ only.
    bool IsAtNode(const Vec2D& point) const override;
    int SideCount() const override { return 0; }
};

/// Three-node triangle: (0, 0), (1, 0), (0, 1).
class SECTriangle3 : public SurfElemClass {
public:
    ZTOOLS_SURF_ELEM_CLASS_OVERRIDES
    int SideCount() const override { return 3; }
};

/// Six-node triangle: the corners, then the mid-points of the sides 0–1, 1–2, 2–0.
class SECTriangle6 : public SurfElemClass {
public:
    ZTOOLS_SURF_ELEM_CLASS_OVERRIDES
    int SideCount() const override { return 3; }
};

/// Four-node quadrilateral over [−1, 1]²: (−1, −1), (1, −1), (1, 1), (−1, 1).
class SECQuadrilateral4 : public SurfElemClass {
public:
    ZTOOLS_SURF_ELEM_CLASS_OVERRIDES
    int SideCount() const override { return 4; }
};

/// Eight-node serendipity quadrilateral: the corners, then the mid-points of the sides 0–1, 1–2, 2–3, 3–0.
class SECQuadrilateral8 : public SurfElemClass {
public:
    ZTOOLS_SURF_ELEM_CLASS_OVERRIDES
    int SideCount() const override { return 4; }
};

#undef ZTOOLS_SURF_ELEM_CLASS_OVERRIDES

} // namespace ZTools
