#pragma once
#include "base/ColTensor.h"
#include "base/FullTensor.h"
#include "base/List.h"
#include "base/Trivex.h"

namespace ZTools {

/// A solid or planar reference element. Objects hold no data and every
/// operation is a constant function of its arguments. Natural points are
/// (ξ, η, ζ); the planar classes read ξ and η only and write 0 into ζ.
/// Output arrays must have room for the node count. Edge and face indices
/// must lie within the class's counts (checked in the test build only).
class ElemClass {
public:
    virtual ~ElemClass() = default;

    /// Shape functions at a natural point (extrapolated outside the domain); returns the node count.
    virtual int ShapeFunctions(const Trivex& point, double* values) const = 0;
    /// (∂N/∂ξ, ∂N/∂η, ∂N/∂ζ) per node; planar classes leave the third component as it was.
    /// Returns the node count.
    virtual int ShapeDerivatives(const Trivex& point, Trivex* derivatives) const = 0;
    /// True when the point lies in the natural domain widened by the tolerance
    /// (bounds inclusive; a negative tolerance asks for a margin inside).
    virtual bool IsInside(const Trivex& point, double tolerance) const = 0;
    /// A point of the natural domain near the given one (the point itself when inside).
    virtual Trivex ClampInside(const Trivex& point) const = 0;
    /// The reference interior point where point searches start.
    virtual Trivex Centroid() const = 0;
    virtual int NodeCount() const = 0;
    virtual int EdgeCount() const = 0;
    /// Faces of a solid; sides of a planar class.
    virtual int FaceCount() const = 0;
    /// Nodes of a face, corners and mid-side nodes.
    virtual int FaceNodeCount(int face) const = 0;
    virtual int FaceCornerCount(int face) const = 0;
    /// (first end, second end, mid-side node or −1) of an edge.
    virtual const int* EdgeNodes(int edge) const = 0;
    /// A face's nodes: its corners in rotational order, then the mid-side nodes
    /// of the sides in the same order.
    virtual const int* FaceNodes(int face) const = 0;
    /// A face's corners in rotational order.
    virtual const int* FaceCorners(int face) const = 0;
    /// The node opposite a face; −1 where there is none (any class but the tetrahedra, any other index).
    virtual int OppositeNode(int face) const = 0;
    /// The two corners of the edge that carries a mid-side node; (node, node) for any other index.
    virtual void MidsideEnds(int node, int& first, int& second) const = 0;

    /// One value per node from values at the integration points (the count of
    /// the input selects the rule; a count without a rule gives zeros).
    virtual void ExtrapolateFullTensors(const List<FullTensor>& atPoints, List<FullTensor>& atNodes) const = 0;
    virtual void ExtrapolateColTensors(const List<ColTensor>& atPoints, List<ColTensor>& atNodes) const = 0;
    virtual void ExtrapolateVectors(const List<Trivex>& atPoints, List<Trivex>& atNodes) const = 0;
    virtual void ExtrapolateScalars(const List<double>& atPoints, List<double>& atNodes) const = 0;
};

#define ZTOOLS_ELEM_CLASS_OVERRIDES                                                                          \
    int ShapeFunctions(const Trivex& point, double* values) const override;                                  \
    int ShapeDerivatives(const Trivex& point, Trivex* derivatives) const override;                           \
    bool IsInside(const Trivex& point, double tolerance) const override;                                     \
    Trivex ClampInside(const Trivex& point) const override;                                                  \
    Trivex Centroid() const override;                                                                        \
    int NodeCount() const override;                                                                          \
    int EdgeCount() const override;                                                                          \
    int FaceCount() const override;                                                                          \
    int FaceNodeCount(int face) const override;                                                              \
    int FaceCornerCount(int face) const override;                                                            \
    const int* EdgeNodes(int edge) const override;                                                           \
    const int* FaceNodes(int face) const override;                                                           \
    const int* FaceCorners(int face) const override;                                                         \
    int OppositeNode(int face) const override;                                                               \
    void MidsideEnds(int node, int& first, int& second) const override;                                      \
    void ExtrapolateFullTensors(const List<FullTensor>& atPoints, List<FullTensor>& atNodes) const override;   \
    void ExtrapolateColTensors(const List<ColTensor>& atPoints, List<ColTensor>& atNodes) const override;    \
    void ExtrapolateVectors(const List<Trivex>& atPoints, List<Trivex>& atNodes) const override;             \
    void ExtrapolateScalars(const List<double>& atPoints, List<double>& atNodes) const override;

/// Four-node tetrahedron: nodes (1, 0, 0), (0, 1, 0), (0, 0, 1), (0, 0, 0).
class ECTetrahedral4 : public ElemClass { public: ZTOOLS_ELEM_CLASS_OVERRIDES };
/// Ten-node tetrahedron: the corners of ECTetrahedral4, then the mid-points of 0–1, 1–2, 0–2, 2–3, 1–3, 0–3.
class ECTetrahedral10 : public ElemClass { public: ZTOOLS_ELEM_CLASS_OVERRIDES };
/// Five-node pyramid: the brick [−1, 1]³ with its face ξ = −1 collapsed into the apex, node 4.
class ECPyramid5 : public ElemClass { public: ZTOOLS_ELEM_CLASS_OVERRIDES };
/// Thirteen-node pyramid: the 20-node brick with its face η = 1 collapsed into the apex, node 4.
class ECPyramid13 : public ElemClass { public: ZTOOLS_ELEM_CLASS_OVERRIDES };
/// Six-node wedge: triangle (ξ, η) times ζ in [0, 1].
class ECWedge6 : public ElemClass { public: ZTOOLS_ELEM_CLASS_OVERRIDES };
/// Fifteen-node wedge: triangle (ξ, η) times ζ in [−1, 1].
class ECWedge15 : public ElemClass { public: ZTOOLS_ELEM_CLASS_OVERRIDES };
/// Eight-node brick over [0, 1]³: node i at (bit 2, bit 1, bit 0 of i).
class ECBrick8 : public ElemClass { public: ZTOOLS_ELEM_CLASS_OVERRIDES };
/// Twenty-node serendipity brick over [−1, 1]³, corners in the order of ECBrick8.
class ECBrick20 : public ElemClass { public: ZTOOLS_ELEM_CLASS_OVERRIDES };
/// Planar three-node triangle; shapes, tests and edges as SECTriangle3.
class ECTriangle3 : public ElemClass { public: ZTOOLS_ELEM_CLASS_OVERRIDES };
/// Planar six-node triangle; shapes, tests and edges as SECTriangle6.
class ECTriangle6 : public ElemClass { public: ZTOOLS_ELEM_CLASS_OVERRIDES };
/// Planar four-node quadrilateral; shapes, tests and edges as SECQuadrilateral4.
class ECQuadrilateral4 : public ElemClass { public: ZTOOLS_ELEM_CLASS_OVERRIDES };
/// Planar eight-node quadrilateral; shapes, tests and edges as SECQuadrilateral8.
class ECQuadrilateral8 : public ElemClass { public: ZTOOLS_ELEM_CLASS_OVERRIDES };

#undef ZTOOLS_ELEM_CLASS_OVERRIDES

} // namespace ZTools
