#pragma once
#include "base/Dict.h"
#include "base/ExceptBase.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/Set.h"
#include "base/Trivex.h"
#include "geometry/CubicBezSurf.h"
#include "mesher/insert/CoincidentVertices.h"
#include "mesher/frontend/CrackInsertRecord.h"
#include "mesher/frontend/Flaw.h"
#include "mesher/intersect/IntersectionCurve.h"
#include "mesher/solid/SolidModel.h"
#include "mesher/intersect/SurfacePatch.h"
#include "mesher/solid/TrimmedFace.h"

#include <memory>

namespace Msh3D {

class IntsctEdgeTopo;

/// Puts a flaw into the solid model of the local remesh region: builds a solid
/// model of the flaw's patches, intersects its patches with the body's, moves
/// the vertices where curves end, trims every cut face of both models along its
/// curves and assembles the pieces and the uncut faces into one cut model whose
/// regions it classifies. One object per remesh, one Run. The region pass
/// takes every face's first region to lie on its normal side: the body's
/// faces must be turned that way.
class IntersectModels {
public:
    /// The region pass found the flaw outside the body.
    class FlawNotInside : public ZTools::PlainError {
    public:
        FlawNotInside() : PlainError("the flaw does not lie inside the body") {}
    };
    /// The cut model came out without faces, or (face set) the intersection
    /// curves of that face could not be joined into its loops; low and high
    /// bound the face's patch triangle then.
    class WatertightLeak : public ZTools::PlainError {
    public:
        WatertightLeak() : PlainError("Internal solid modeling error, watertight leak") {}
        int face = -1;
        const char* cause = "";
        ZTools::Trivex low;
        ZTools::Trivex high;
    };
    /// A flaw patch cuts a body face whose vertices are all retained.
    class InsertInRetained : public ZTools::PlainError {
    public:
        InsertInRetained() : PlainError("the flaw cuts a retained face of the body") {}
        /// A point of the cut, when known.
        bool placed = false;
        ZTools::Trivex at;
    };

    /// A vertex of the caller's table: position, kind and flag bits.
    struct VertexEntry {
        ZTools::Trivex position;
        int kind = 0;
        int flags = 0;
    };

    /// One intersection curve in a chain of curves ending inside a face.
    struct TopoSortItem {
        int fromVertex = 0;
        int toVertex = 0;
        int curve = 0;
        double fromU = 0.0;
        double fromV = 0.0;
        double toU = 0.0;
        double toV = 0.0;
        bool forward = false;  ///< the chain runs the curve from its start to its end
    };

    using PatchTable = ZTools::Dict<int, ZTools::CubicBezSurf>;
    using VertexTable = ZTools::Dict<int, VertexEntry>;

    /// Face kind bits of body faces and of faces of an open or a closed flaw.
    static constexpr int kBodyFaceKind = 1;
    static constexpr int kOpenFlawKind = 6;
    static constexpr int kClosedFlawKind = 34;
    /// Bounds of the walks that the curve data could otherwise keep going.
    static constexpr int kMaxQueuePasses = 4;

    /// The whole intersection; the cut model for the caller. bodyPatches,
    /// flawPatches and interRegionFaces are filled, vertexTable is rewritten
    /// from the registry and regionMaterials gains the new regions. Throws
    /// FlawNotInside, WatertightLeak, InsertInRetained; the cut model made so
    /// far is dropped then.
    std::unique_ptr<SolidModel> Run(SolidModel* body, int firstFaceId, int nextVertexId, const Flaw& flaw,
                                    double templateRadius, const ZTools::Dict<int, int>& regionMap,
                                    ZTools::UPair<int> regionPair, CrackInsertRecord& cutFrontRecord,
                                    VertexTable& vertexTable, CoincidentVertices& registry, PatchTable& bodyPatches,
                                    PatchTable& flawPatches, ZTools::Dict<int, ZTools::UPair<int>>& interRegionFaces,
                                    ZTools::Dict<int, int>& regionMaterials);

    /// Fills the flaw model from the flaw's facets and marks its front and
    /// kind-2 vertices; the registry's merge tolerance.
    double BuildFlawModel(const Flaw& flaw, double templateRadius, const VertexTable& vertexTable,
                          const PatchTable& bodyPatches);

    /// Every valid curve of every overlapping pair of body and flaw patches,
    /// numbered from 0, and the curves of each face. Throws InsertInRetained.
    void IntersectSurfaces(bool mapping, const Flaw& flaw, const PatchTable& bodyPatches, PatchTable& flawPatches,
                           CoincidentVertices& registry);
    /// The curves of one pair of patches (body first), possibly none;
    /// `coincidence` is the registry's merge tolerance.
    static ZTools::List<IntersectionCurve> IntersectPatchPair(SurfacePatch& body, SurfacePatch& flaw, bool mapping,
                                                              double coincidence);
    /// Merges the start points that lie within each other's tolerance, and
    /// the copies of one crossing of a body edge with a flaw edge that lie
    /// within `coincidence` of each other.
    static void MergeStartPoints(SurfacePatch::StartPoints& points, double coincidence = 0.0);

    /// Rebuilds every flaw patch through ten points projected onto the nearest
    /// nearly parallel body patch; moves the flaw's corners in the registry.
    void MapFlawOntoBody(const Flaw& flaw, const PatchTable& bodyPatches, PatchTable& flawPatches,
                         CoincidentVertices& registry);
    /// The flaw patch point at (u, v) on the nearest candidate body patch that
    /// runs nearly parallel to it; the point itself when there is none.
    static ZTools::Trivex ProjectOntoBody(double u, double v, const ZTools::CubicBezSurf& flawPatch,
                                          const ZTools::List<int>& candidates, const PatchTable& bodyPatches,
                                          double eps);

    /// Registers the curve ends that lie on an edge of a body face before
    /// the others, so that a coincident group takes the body's position.
    void RegisterBodyEdgeEnds(CoincidentVertices& registry) const;
    /// Re-places the corner vertices of model a's cut faces at which curves end.
    void ReconstructVertices(SolidModel& a, const ZTools::List<int>& flawCorners, bool isBody,
                             CoincidentVertices& registry);
    /// The corners of face d that an end of its curves reaches: vertex -> listed.
    void CurveEndCorners(int face, const ZTools::List<int>& curveNumbers, const ZTools::CubicBezSurf& patch,
                         const bool (&cornerFlags)[3], const SolidModel& a, double tol,
                         ZTools::Dict<int, bool>& found) const;

    /// The pieces into which the face's curves divide it (the first keeps the
    /// face id, the others take ids from nextFaceId).
    ZTools::List<TrimmedFace> TrimFace(SolidModel& model, int face, const ZTools::List<int>* curveNumbers,
                                       IntsctEdgeTopo& topo, CoincidentVertices& registry);
    /// The whole face with its curves, all ending inside it, as an inner loop,
    /// cut into two faces along two bridges to the outer loop (the first keeps
    /// the face id, the second takes one from nextFaceId); one face bridged
    /// there and back when no two bridges can be found.
    ZTools::List<TrimmedFace> TrimFaceByInnerChain(const SolidModel& model, int face,
                                                   const ZTools::List<int>& curveNumbers);
    /// The record of a whole triangular patch face.
    static TrimmedFace UncutTrimmedFace(int face, const ZTools::List<int>& loop, const ZTools::CubicBezSurf& patch,
                                        ZTools::UPair<int> regions);
    /// The record of a face of the model that no intersection curve cuts, over
    /// its loop with vertices renamed (loop in the order of the model's face
    /// vertices): the whole patch triangle for three vertices, else the
    /// model's own trimmed face, whose sides carry the vertices of split
    /// neighbours.
    static TrimmedFace UncutFace(const SolidModel& model, int face, const ZTools::List<int>& loop,
                                 ZTools::UPair<int> regions);
    /// UncutFace with the face's record given (null: none), for a record
    /// that no longer lies in the model's own table.
    static TrimmedFace UncutFaceOf(const SolidModel& model, const TrimmedFace* own, int face,
                                   const ZTools::List<int>& loop, ZTools::UPair<int> regions);
    /// Rewrites a triangle's record, where it lies, into what UncutFace makes
    /// of it (the whole patch triangle over the loop): the same face without
    /// the memory of a new one.
    static void MakeUncutTriangle(TrimmedFace& record, int face, const ZTools::List<int>& loop,
                                  ZTools::UPair<int> regions);

    /// Throws WatertightLeak for the first face of the model that a curve
    /// cuts and whose loop does not have three vertices.
    void CheckCutFacesAreTriangles(const SolidModel& model) const;
    /// Re-places curve-end vertices, splits edges, trims the cut faces of both
    /// models into the cut model and records the cut fronts.
    void AssembleCutModel(ZTools::Dict<int, bool>& trimmed, const Flaw& flaw, CoincidentVertices& registry,
                          SolidModel& cut, CrackInsertRecord& cutFrontRecord);
    /// Adds the faces of both models that no curve cut.
    void AddUncutFaces(const Flaw& flaw, const ZTools::Dict<int, int>& regionMap,
                       const ZTools::Dict<int, bool>& trimmed, CoincidentVertices& registry, SolidModel& cut);
    /// Adds the face, first removing a face of the model with the same loop in either direction.
    static void AddFaceReplacing(int face, int kind, const TrimmedFace& trimmedFace, SolidModel& model);
    /// Region pair of a flaw face by its facet tag: void (-1, -3), inclusion (-6, -3), else (-2, -2).
    static ZTools::UPair<int> FlawFaceRegions(const Flaw& flaw, int face);

    SolidModel* bodyModel = nullptr;
    /// The caller drops the body once Run returns (or throws): the faces that
    /// no curve cut then take the body's own records instead of copies.
    bool bodyGivesUpFaces = false;
    std::unique_ptr<SolidModel> flawModel;
    int nextFaceId = 0;
    ZTools::Dict<int, IntersectionCurve> curves;
    ZTools::Dict<int, ZTools::List<int>> faceCurves;
    /// The vertices the assembly merged into others (a body vertex and a flaw
    /// vertex on one point: the smaller id to the larger), to the vertex
    /// kept, and the kept ones. The trimmed faces use the kept id, and so
    /// must the faces no curve cut, or the point has two ids and the region
    /// pass floods through the open edges between them.
    ZTools::Dict<int, int> mergedVertices;
    ZTools::Set<int> keptVertices;
    /// The id a face that no curve cut uses for the vertex: the kept one of a
    /// merged pair (also when the face holds it already), else the other
    /// member of its coincident group, else the vertex itself.
    int KeptVertex(int vertex, const CoincidentVertices& registry) const;

private:
    /// The region pair of a face; (-1000, -1000) when the model has no such face.
    static ZTools::UPair<int> RegionPairOf(const SolidModel& model, int face);
    /// The patch of a face (by its absolute id).
    static const ZTools::CubicBezSurf& PatchOf(const SolidModel& model, int face);
};

} // namespace Msh3D
