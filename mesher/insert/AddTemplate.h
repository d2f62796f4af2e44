#pragma once
#include "base/Dict.h"
#include "base/ExceptBase.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/SmallSet.h"
#include "base/Trivex.h"
#include "mesher/insert/CoincidentVertices.h"
#include "mesher/frontend/CrackInsertRecord.h"
#include "mesher/frontend/CrackRegion3D.h"
#include "mesher/solid/SolidModel.h"
#include "mesher/insert/Template3D.h"
#include "mesher/insert/TemplateInsert.h"
#include "mesher/frontend/TemplateParams.h"

#include <memory>

namespace Msh3D {

/// Turns the cut solid model of a remesh region into the model the meshers
/// work on: with crack-front templates (fitted, merged with the cut model,
/// crack faces opened, template elements written into the region mesh) or
/// with the crack surfaces alone (crack faces opened, the fronts written as
/// node paths). Keeps no state: everything it changes lives in its arguments.
class AddTemplate {
public:
    /// The model has no face with a region on either side, before the
    /// insertion or after the region update.
    class WatertightLeakError : public ZTools::PlainError {
    public:
        WatertightLeakError() : PlainError("Internal solid modeling error, watertight leak") {}
    };
    /// A template's surface normals could not be set.
    class TemplateSurfaceError : public ZTools::PlainError {
    public:
        TemplateSurfaceError() : PlainError("a crack-front template could not be conformed to the surface") {}
    };

    /// The region mesh under construction.
    using RegionMesh = CrackRegion3D::OutputMesh;
    using TemplateList = TemplateInsert::TemplateList;
    /// The driver's copies of the templates, by front id.
    using FrontTemplates = ZTools::Dict<int, std::unique_ptr<Template3D>>;
    /// Face kind bit of a crack face and of its twin.
    static constexpr int CrackFaceBit = 4;
    static constexpr int TwinFaceBit = 8;
    /// Kind of the twin face made for each side of a crack face.
    static constexpr int TwinFaceKind = 10;

    /// Fits a template around every front of the record into a copy of the
    /// body, merges the template faces in, updates the regions, opens the
    /// crack faces (unless the crack is symmetric), writes the template
    /// elements into the mesh and stores a copy of every template under its
    /// front id. Returns the new model; nextFaceId receives the next free face
    /// id. Throws WatertightLeakError and TemplateSurfaceError; the template
    /// insertion's and the solid model's other errors pass unchanged.
    static std::unique_ptr<SolidModel> InsertWithTemplates(const SolidModel& body, int& nextFaceId,
                                                           ZTools::Dict<int, int>& regionMaterials,
                                                           const ZTools::TemplateParams& params,
                                                           CoincidentVertices& registry, TemplateList& templates,
                                                           CrackInsertRecord& record, RegionMesh& mesh,
                                                           TemplateInsert::TemplateEdges& edgeTable,
                                                           FrontTemplates& frontTemplates);
    /// InsertWithTemplates on the body itself instead of a copy, for a caller
    /// that replaces the body by the result: the templates split the body's
    /// faces and edges in place and its faces' geometry moves into the
    /// result, so that the body is fit for nothing but dropping afterwards,
    /// whether this returns or throws. Saves two copies of the whole surface.
    static std::unique_ptr<SolidModel> InsertWithTemplatesInto(SolidModel& body, int& nextFaceId,
                                                               ZTools::Dict<int, int>& regionMaterials,
                                                               const ZTools::TemplateParams& params,
                                                               CoincidentVertices& registry, TemplateList& templates,
                                                               CrackInsertRecord& record, RegionMesh& mesh,
                                                               TemplateInsert::TemplateEdges& edgeTable,
                                                               FrontTemplates& frontTemplates);
    /// Copies the body, updates the regions, opens the crack faces and writes
    /// the edges along which the two crack sides stay joined as node paths.
    /// Returns the new model; nextFaceId receives the next free face id.
    /// Throws WatertightLeakError.
    static std::unique_ptr<SolidModel> InsertCrackSurfaces(const SolidModel& body, int& nextFaceId,
                                                           ZTools::Dict<int, int>& regionMaterials,
                                                           CrackInsertRecord& record, CoincidentVertices& registry,
                                                           RegionMesh& mesh);

    // Assembly steps.

    /// One model of the cut model a and the template model b: a's faces,
    /// then b's, a face of b replacing a face of a with the same loop. Faces
    /// are numbered anew; the face partners given (face of a -> partner face
    /// of a, signed, -1 none) are renamed to the combined model's ids, and an
    /// entry whose face did not survive is dropped.
    static std::unique_ptr<SolidModel> CombineModels(const SolidModel& a, const SolidModel& b, int& nextFaceId,
                                                     ZTools::Dict<int, int>* facePartners = nullptr);
    /// CombineModels of a cut model that is dropped after: its faces'
    /// geometry goes into the combined model where it lies instead of being
    /// copied, and a is left without face geometry.
    static std::unique_ptr<SolidModel> CombineModels(SolidModel&& a, const SolidModel& b, int& nextFaceId,
                                                     ZTools::Dict<int, int>* facePartners = nullptr);
    /// Copies every face of the source into the target (side 1: the
    /// template's side, whose faces replace faces with the same loop). A face
    /// keeps its id when the source groups it, else takes nextFaceId; newIds
    /// (when given) gets source id -> target id. With spentGeometry (the
    /// source's own geometry table, the source dropped after) the target
    /// takes that table's storage over and a face's geometry changes tables
    /// where it lies rather than being copied; the table is left empty.
    static void CopyFaces(const SolidModel& source, int side, SolidModel& target, int& nextFaceId,
                          ZTools::Dict<int, int>* newIds = nullptr,
                          ZTools::Dict<int, TrimmedFace>* spentGeometry = nullptr);
    /// Region pass over the model, materials of the new regions, removal of
    /// the faces without a region on either side (and of their partner
    /// entries). Throws WatertightLeakError when no face is left.
    static void UpdateRegions(SolidModel& model, int inclusionMaterial, ZTools::Dict<int, int>& regionMaterials,
                              ZTools::Dict<int, int>& facePartners);

    // Crack face opening.

    /// Doubles every crack face with a region on both sides and splits the
    /// crack vertices the two sides no longer share. Returns the (face, twin)
    /// pairs; keptEdges receives the loop edges along which the sides stay
    /// joined. insert may be null (no templates).
    static ZTools::List<ZTools::UPair<int>> OpenCrackFaces(SolidModel& model, const TemplateInsert* insert,
                                                          int& nextFaceId, CoincidentVertices& registry,
                                                          CrackInsertRecord& record,
                                                          ZTools::List<ZTools::UPair<int>>& keptEdges);
    /// Gives each crack face with a region on both sides a reversed twin:
    /// the face keeps its second side, the twin (id from nextFaceId) takes
    /// the first. twins (cleared first) receives the (face, twin) pairs.
    static void DuplicateCrackFaces(int& nextFaceId, SolidModel& model, ZTools::List<ZTools::UPair<int>>& twins,
                                    ZTools::Dict<int, int>& facePartners);
    /// Separates each twin from its face and splits the vertices the two no
    /// longer share; new vertices are registered at the split vertex's place.
    static void SplitCrackVertices(SolidModel& model, const TemplateInsert* insert, CoincidentVertices& registry,
                                   const ZTools::List<ZTools::UPair<int>>& twins,
                                   ZTools::Dict<int, ZTools::SmallSet<int, 2>>& splitVertexSets,
                                   ZTools::List<ZTools::UPair<int>>& keptEdges);
    /// Chains of the directed edges (start, end): each chain its start vertex
    /// and then the end vertex of every edge; a closed chain ends on its start.
    static ZTools::List<ZTools::List<int>> ChainEdges(const ZTools::List<ZTools::UPair<int>>& keptEdges);
    /// One node path per chain (index = chain index), nodes made for vertices
    /// without one at their registry position.
    static void AddNodePaths(const ZTools::List<ZTools::List<int>>& chains, const CoincidentVertices& registry,
                             RegionMesh& mesh);

    /// The node of a model vertex in the mesh; a vertex without one gets the
    /// next node id, entered both ways, at the position.
    static int MeshNode(int vertex, const ZTools::Trivex& position, RegionMesh& mesh);

    // Template element output.

    /// Writes every template's elements, their nodes, front flags, node
    /// pairs, front path and seam node set into the mesh; sets each
    /// template's first element id.
    static void AddTemplateElements(TemplateList& templates, const ZTools::TemplateParams& params,
                                    RegionMesh& mesh, const ZTools::Dict<int, int>& regionMaterials);
};

} // namespace Msh3D
