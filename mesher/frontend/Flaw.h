#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/Trivex.h"
#include "geometry/CubicBezSurf.h"
#include "mesher/frontend/FrontGeomSegment.h"

#include <span>

namespace Msh3D {

/// A flaw as it reaches the mesher: a triangulated surface over numbered
/// vertices, optionally with a cubic patch per facet, its fronts as vertex
/// chains with their geometry, and the size controls and flags the template
/// insertion and the meshers read. A plain record, copied deeply.
///
/// Expected (not tested): every vertex id a facet, front, VertexPartners or
/// VertexKinds uses is a key of Vertices; every facet id of FacetPartners is a
/// key of Facets; every front has at least two vertices.
class Flaw {
public:
    /// One triangle: its corner order gives the facet's orientation. The tag is
    /// 0 as added; 1 on a body whose inside stays empty, 2 on an inclusion.
    struct FlawFacet {
        int corners[3] = {0, 0, 0};
        int tag = 0;
    };

    /// A point with a mesh size.
    struct SizePoint {
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
        double size = 0.0;
    };

    /// How an insertion changed the fronts (filled while the inserted flaw is recorded).
    struct FrontChanges {
        int leading = 0;
        /// Old fronts with no segment left.
        ZTools::List<int> DroppedFronts;
        /// Old front id -> the fronts it was split into, the old id first.
        ZTools::Dict<int, ZTools::List<int>> SplitFronts;
        /// Kept front id -> the old fronts merged into it, the kept id first.
        ZTools::Dict<int, ZTools::List<int>> MergedFronts;
    };

    int NextFacetId = 0;
    /// Highest vertex id of a facet added with AddFacet, or the last id RenumberVertices gave.
    int MaxVertexId = -1;
    ZTools::Dict<int, ZTools::Trivex> Vertices;
    /// Vertex id -> mesh size at the vertex.
    ZTools::Dict<int, double> VertexSizes;
    ZTools::List<SizePoint> SizePoints;
    /// Mesh size of vertices without their own; not positive means none.
    double DefaultSize = -1.0;
    ZTools::Dict<int, FlawFacet> Facets;
    /// Front id -> its vertex ids in order.
    ZTools::Dict<int, ZTools::List<int>> Fronts;
    /// Front id -> the geometry segments of the front.
    ZTools::Dict<int, ZTools::List<ZTools::FrontGeomSegment>> FrontCurves;
    ZTools::Dict<int, int> FacetPartners;
    ZTools::Dict<int, int> VertexPartners;
    /// Facet id -> its cubic patch.
    ZTools::Dict<int, ZTools::CubicBezSurf> Patches;
    FrontChanges Changes;
    ZTools::Dict<int, int> VertexRemap;
    /// Facet ids in the order they were added.
    ZTools::List<int> FacetOrder;
    /// False: the fronts get no crack-front template.
    bool UseTemplate = true;
    /// The template insertion marks the front vertices in the solid model.
    bool MarkFrontVertices = false;
    ZTools::Dict<int, int> VertexKinds;
    bool CutFlag = false;
    int BimatIds[2] = {-1, -1};
    /// The flaw lies on a bi-material interface.
    bool Bimaterial = false;
    /// Model nodes the flaw is anchored at.
    ZTools::List<int> AnchorNodes;
    ZTools::List<ZTools::Trivex> ExtraPoints;
    ZTools::List<double> ExtraValues;
    /// The flaw is a closed body (set by the body insertions).
    bool IsClosedBody = false;
    /// Region given to an inclusion fill by the region surface set-up, -1 when none.
    int InclusionRegion = -1;
    ZTools::List<int> ListedFronts;
    /// Flaw vertices that mark corners of the body: a curve end near one
    /// reaches further, and a body corner listed here keeps its place.
    ZTools::List<int> Corners;

    /// Stores the facet (tag 0) under NextFacetId, which then advances; records
    /// its place in FacetOrder and raises MaxVertexId to its largest corner.
    void AddFacet(int a, int b, int c);
    /// The same, with the cubic patch of the ten control points stored under the facet's id.
    void AddFacet(int a, int b, int c, std::span<const ZTools::Trivex, 10> controlPoints);

    /// Gives the vertices the ids first, first + 1, ... in table order, in
    /// every table and facet and front that uses them; MaxVertexId becomes the
    /// last id given. Returns the next free id.
    int RenumberVertices(int first);
    /// Gives the facets the ids first, first + 1, ... in table order, in
    /// Facets, Patches, FacetPartners and FacetOrder; NextFacetId stays.
    /// Returns the next free id.
    int RenumberFacets(int first);
    /// Gives every facet without a patch a flat one through its corners, with
    /// the facet's unit normal (zero for a degenerate facet) at all three corners.
    void FillMissingPatches();

    /// The vertex's own size, else DefaultSize when above 0, else -1.
    double VertexSize(int vertex) const;
    /// All facet ids in table order.
    ZTools::List<int> FacetIds() const;
};

} // namespace Msh3D
