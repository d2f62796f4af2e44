#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/Set.h"
#include "base/Trivex.h"
#include "mesher/frontend/Flaw.h"

#include <functional>
#include <memory>

namespace ZTools {
class BSpline3D;
}

namespace Msh3D {

class SolidModel;
class Template3D;
struct MeshParams;

/// Node spacing and node placement along the edges of the local solid model.
/// The remesh driver runs, in order: SetFlawNodeSizes (before the template
/// insertion), SetVertexSizes, BuildEdgeSegments, RefineEdges, PlaceEdgeNodes,
/// then, at the start of surface meshing, SetSurfaceSizes and, for cracks,
/// RefineNearCrackFront. Results: the vertex size map and each edge's ordered
/// node list. The driver's tables are passed in as the plain containers below;
/// nothing here throws.
class MeshEdgeNodes {
public:
    /// Bits of EdgeRecord::flags.
    enum EdgeFlag : int {
        OnPairedSurfaces = 1,  ///< the edge lies on the paired surfaces
        StartPaired = 2,       ///< the start vertex has partners
        EndPaired = 4,         ///< the end vertex has partners
        StartTemplate = 8,     ///< the start vertex is a template vertex
        EndTemplate = 16,      ///< the end vertex is a template vertex
    };

    /// A parameter interval of a model edge with a node spacing at each end,
    /// the spacing varying linearly in between.
    struct EdgeCelSegment {
        int edge = 0;
        int startVertex = 0;
        int endVertex = 0;
        int startNeighbour = -1;  ///< facet node next to the edge's start vertex; -1 after a split
        int endNeighbour = -1;    ///< facet node next to the edge's end vertex; -1 after a split
        double startParam = 0.0;
        double endParam = 1.0;
        double startSize = 0.0;
        double endSize = 0.0;
        bool keepWhole = false;   ///< the segment gets no interior nodes

        /// The spacing at parameter t, linear between the ends.
        double SizeAt(double t) const;
        /// Whether t lies in [startParam, endParam].
        bool Contains(double t) const { return startParam <= t && t <= endParam; }
    };

    /// One new FE node on a model edge.
    struct EdgeNode {
        int node = 0;
        double param = 0.0;
        ZTools::Trivex position;
    };

    struct EdgeRecord {
        int flags = 0;
        ZTools::List<EdgeCelSegment> segments{};  ///< in parameter order once placement starts
        ZTools::List<EdgeNode> nodes{};           ///< from parameter 0 to 1
    };

    /// Adjacency entry of the size computations.
    struct AdjEdge {
        int vertex = 0;
        double length = 0.0;
        bool fixed = false;  ///< the other end's size is not to be changed
    };

    using PositionMap = ZTools::Dict<int, ZTools::Trivex>;
    /// Vertex id -> the vertices the template insertion paired with it.
    using PairedVertices = ZTools::Dict<int, ZTools::List<int>>;
    using TemplateMap = ZTools::Dict<int, std::unique_ptr<Template3D>>;
    using VertexPairSet = ZTools::Set<ZTools::UPair<int>>;
    using Adjacency = ZTools::Dict<int, ZTools::List<AdjEdge>>;
    /// The optional size field of the region: whether it holds a size at the point, and which.
    using SizeField = std::function<bool(const ZTools::Trivex&, double&)>;

    explicit MeshEdgeNodes(SolidModel& model) : model(&model) {}

    /// Points the steps at the current solid model (the insertion replaces it).
    void SetModel(SolidModel& solid) { model = &solid; }

    // Shared rules.

    /// Inserts or overwrites the vertex's spacing.
    void SetVertexSize(int vertex, double size) { vertexSizes.Set(vertex, size); }
    /// The vertex's spacing, or null when it has none.
    const double* VertexSize(int vertex) const { return vertexSizes.Find(vertex); }
    /// The size allowed at distance d from a point of size s under growth ratio r.
    static double GradeSize(double s, double r, double d);
    /// Number of intervals for a segment of the given length with end sizes sa and sb.
    static int SegmentNodeCount(double length, double sa, double sb);
    /// Distance from the segment start to the end of interval j (0-based) of n
    /// intervals that grow linearly so that the last is 1/c times the first.
    static double GradedPosition(int j, double span, int n, double c);
    /// Length of interval k (1-based) of the same distribution.
    static double GradedInterval(int k, double span, int n, double c);
    /// Number of growing intervals from size s to distance d at ratio r.
    static double GrowthIntervals(double s, double r, double d);

    /// Model edge ids and model vertex ids, in the solid model's map order.
    ZTools::List<int> ModelEdgeIds() const;
    ZTools::List<int> ModelVertexIds() const;

    // Edge segments and nodes.

    /// One segment per model edge, sized from the vertex size map, with the
    /// edge's paired-surface flags.
    void BuildEdgeSegments(const VertexPairSet& templateEdges, const ZTools::Set<int>& templateVertices,
                           const PairedVertices& paired);
    /// Numbers the segment vertices and fills every edge's node list, linked
    /// edges sharing positions; writes the new node positions.
    void PlaceEdgeNodes(const PositionMap& positions, const ZTools::Set<int>& keptNodes, const SizeField& sizeField,
                        int& nextNode, ZTools::Dict<int, int>& nodeOfVertex, ZTools::Dict<int, int>& vertexOfNode,
                        ZTools::Dict<int, ZTools::Trivex>& newPositions);

    // Vertex sizes.

    /// Sizes at the flaw's nodes from its facet edges (or its own sizes), graded.
    void SetFlawNodeSizes(const Flaw& flaw, const PositionMap& positions, bool useFlawSizes);
    /// Sizes at all model vertices from the templates and the facets, equal across paired vertices.
    void SetVertexSizes(const PositionMap& positions, const PairedVertices& paired, TemplateMap& templates);
    /// Grades the sizes of the edges' end vertices against each other and refreshes the segment sizes.
    void GradeAlongEdges(bool skipPaired, double ratio, const PositionMap& positions, const PairedVertices& paired);
    /// Sizes of crack-end vertices from their adjacent edge lengths.
    void SetCrackEndSizes(const ZTools::Set<int>& endVertices, const Adjacency& adjacency);
    /// Equal (smallest) sizes across partners, then grading from flaw nodes and size points.
    void ApplyPairedAndFlawSizes(const PairedVertices& paired, const ZTools::Set<int>& endVertices, const Flaw& flaw,
                                 const PositionMap& positions, int& nextVertexId);
    /// Grades the flaw node sizes along the adjacency until they settle.
    void SmoothFlawNodeSizes(const Flaw& flaw, const Adjacency& adjacency);

    // Edge refinement near the crack.

    /// Adapts the edge segments to the crack: end and paired sizes, splits near
    /// the fronts, facet spacing, crack-mouth coarsening.
    void RefineEdges(const Flaw& flaw, const ZTools::Set<int>& insertedFacets, const PairedVertices& paired,
                     bool coarsenCrackMouth, const PositionMap& positions, const ZTools::Set<int>& excludedVertices,
                     TemplateMap& templates, int& nextVertexId);
    void RefineNearFronts(const ZTools::Set<int>& insertedFacets, const PairedVertices& paired,
                          const PositionMap& positions, TemplateMap& templates,
                          const ZTools::Set<int>& excludedVertices, int& nextVertexId);
    /// One curve per template front over the middle spanFraction of it, with its front size.
    void FrontCurves(double sizeFactor, double spanFraction, TemplateMap& templates,
                     ZTools::List<ZTools::BSpline3D>& curves, ZTools::List<double>& sizes) const;
    /// Per qualifying edge, the parameters where front points ask for a finer size, and the ratios.
    void CollectFrontPoints(TemplateMap& templates, const ZTools::Set<int>& excludedVertices,
                            ZTools::List<int>& edgeIds, ZTools::List<ZTools::List<double>>& paramLists,
                            ZTools::List<ZTools::List<double>>& ratioLists) const;
    /// Records the parameter and ratio of front point x on the edge when it asks for a finer size.
    static void FrontPointSize(const ZTools::Trivex& x, double frontSize, double ratio, const EdgeRecord& edge,
                               const ZTools::BSpline3D& curve, ZTools::List<double>& params,
                               ZTools::List<double>& ratios);
    void SplitAtFrontPoints(const ZTools::List<int>& edgeIds, ZTools::List<ZTools::List<double>>& paramLists,
                            ZTools::List<ZTools::List<double>>& ratioLists, int& nextVertexId);
    /// Splits edges at facet nodes where the facets are finer than the segment size.
    void RefineToFacets(const ZTools::Set<int>& insertedFacets);
    /// Gives every front edge of the set (a sorted vertex pair along a model
    /// edge) a segment of its own without interior nodes. A front that the
    /// reconstruction joined into one smooth curve would otherwise lose its
    /// corners, and the front lists name exactly these vertices.
    void KeepFrontEdges(const VertexPairSet& frontEdges);
    /// Coarsens the middle of crack-mouth edges and grades crossing edges to it.
    void CoarsenCrackMouth(const PositionMap& positions, const ZTools::Set<int>& excludedVertices,
                           int& nextVertexId);

    // Sizes over the faces.

    /// Spreads the edge spacing to every facet vertex of every model face.
    void SetSurfaceSizes(const MeshParams& params, const ZTools::Set<int>& insertedFacets);
    /// Lowers facet vertex sizes near the crack fronts.
    void RefineNearCrackFront(double decayRatio, TemplateMap& templates);

    SolidModel* model;  ///< borrowed
    ZTools::Dict<int, double> vertexSizes;
    ZTools::Dict<int, EdgeRecord> edges;

private:
    /// The solid model's position of a vertex.
    const ZTools::Trivex& ModelPosition(int vertex) const;
    /// The driver's position of a vertex, else the solid model's.
    const ZTools::Trivex& PositionOf(const PositionMap& positions, int vertex) const;
    const ZTools::BSpline3D& CurveOf(int edgeId) const;
    ZTools::List<double> SegmentParams(const EdgeCelSegment& segment, double length, const SizeField& sizeField,
                                       const ZTools::BSpline3D& curve) const;
    void AverageLinkedSizes(int edgeId, const ZTools::List<int>& links);
    void CopyToLinkedEdge(int edgeId, int link, int& nextNode, const ZTools::Dict<int, int>& nodeOfVertex,
                          ZTools::Dict<int, ZTools::Trivex>& newPositions);
    bool CopyLinkedSegments(int edgeId, const ZTools::Set<int>& handled, int& nextVertexId);
    void SplitEdgeAtPoints(int edgeId, ZTools::List<double>& params, ZTools::List<double>& ratios,
                           int& nextVertexId);
};

} // namespace Msh3D
