#include "mesher/insert/AddTemplate.h"

#include "geometry/SearchTreeBezCurve.h"
#include "geometry/SearchTreeSpline.h"
#include "mesher/frontend/MesherStreams.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <utility>

namespace Msh3D {

using ZTools::Dict;
using ZTools::List;
using ZTools::UPair;

namespace {

[[noreturn]] void AddTemplateLeak()
{
    MesherStream(MessageStream) << "Internal solid modeling error, watertight leak" << '\n';
    throw AddTemplate::WatertightLeakError();
}

// The largest face id the model has used.
int AddTemplateLargestFaceId(const SolidModel& model)
{
    int largest = model.maxFaceId;
    for (int face : model.FaceIds())
        largest = std::max(largest, face);
    return largest;
}

} // namespace

std::unique_ptr<SolidModel> AddTemplate::InsertWithTemplates(const SolidModel& body, int& nextFaceId,
                                                             Dict<int, int>& regionMaterials,
                                                             const ZTools::TemplateParams& params,
                                                             CoincidentVertices& registry, TemplateList& templates,
                                                             CrackInsertRecord& record, RegionMesh& mesh,
                                                             TemplateInsert::TemplateEdges& edgeTable,
                                                             FrontTemplates& frontTemplates)
{
    const std::unique_ptr<SolidModel> fitted = body.Clone();
    return InsertWithTemplatesInto(*fitted, nextFaceId, regionMaterials, params, registry, templates, record, mesh,
                                   edgeTable, frontTemplates);
}

std::unique_ptr<SolidModel> AddTemplate::InsertWithTemplatesInto(SolidModel& body, int& nextFaceId,
                                                                 Dict<int, int>& regionMaterials,
                                                                 const ZTools::TemplateParams& params,
                                                                 CoincidentVertices& registry,
                                                                 TemplateList& templates, CrackInsertRecord& record,
                                                                 RegionMesh& mesh,
                                                                 TemplateInsert::TemplateEdges& edgeTable,
                                                                 FrontTemplates& frontTemplates)
{
    SolidModel* const fitted = &body;
    const std::unique_ptr<ZTools::SearchTreeSpline> faceTree = fitted->BuildFaceSurfaceTree();
    if (!faceTree)
        AddTemplateLeak();
    std::unique_ptr<ZTools::SearchTreeBezCurve> edgeTree = fitted->BuildEdgeCurveTree();
    nextFaceId = AddTemplateLargestFaceId(*fitted) + 1;

    TemplateInsert insert(fitted, &registry, record.symmetricCrack, &templates);
    try {
        nextFaceId = insert.InsertTemplates(record.fronts, record.frontSurfaces, params, *faceTree, *edgeTree,
                                            nextFaceId);
    } catch (const TemplateInsert::TemplateSurfaceError&) {
        throw TemplateSurfaceError();
    }
    edgeTree.reset();

    std::unique_ptr<SolidModel> model;
    {
        // Adding the template faces reads the fitted model but leaves it as it
        // is, so it is combined as it stands rather than through a copy of
        // the whole surface.
        const std::unique_ptr<SolidModel> templateFaces = fitted->NewEmptyLike(false);
        nextFaceId = insert.AddTemplateFaces(AddTemplateLargestFaceId(*fitted) + 1, *templateFaces, edgeTable,
                                             *faceTree);
        // The body is dropped once combined: its faces' geometry moves over.
        model = CombineModels(std::move(*fitted), *templateFaces, nextFaceId, &record.facePartners);
    }
    UpdateRegions(*model, record.inclusionMaterial, regionMaterials, record.facePartners);

    if (!record.symmetricCrack) {
        List<UPair<int>> keptEdges;
        OpenCrackFaces(*model, &insert, nextFaceId, registry, record, keptEdges);
    } else {
        // The crack lies in a symmetry plane: its faces bound the half model
        // and are not doubled.
        for (int face : model->FaceIds()) {
            if ((model->faces.Get(face).flags & CrackFaceBit) != 0)
                record.facePartners.Set(face, -1);
        }
    }

    AddTemplateElements(templates, params, mesh, regionMaterials);
    for (const std::unique_ptr<Template3D>& templ : templates)
        frontTemplates.Set(templ->frontId, templ->Clone());
    return model;
}

std::unique_ptr<SolidModel> AddTemplate::InsertCrackSurfaces(const SolidModel& body, int& nextFaceId,
                                                             Dict<int, int>& regionMaterials,
                                                             CrackInsertRecord& record, CoincidentVertices& registry,
                                                             RegionMesh& mesh)
{
    std::unique_ptr<SolidModel> model = body.Clone();
    nextFaceId = AddTemplateLargestFaceId(*model) + 1;
    UpdateRegions(*model, record.inclusionMaterial, regionMaterials, record.facePartners);
    List<UPair<int>> keptEdges;
    OpenCrackFaces(*model, nullptr, nextFaceId, registry, record, keptEdges);
    AddNodePaths(ChainEdges(keptEdges), registry, mesh);
    return model;
}

namespace {

std::unique_ptr<SolidModel> AddTemplateCombine(const SolidModel& a, Dict<int, TrimmedFace>* spentGeometry,
                                               const SolidModel& b, int& nextFaceId, Dict<int, int>* facePartners);

} // namespace

std::unique_ptr<SolidModel> AddTemplate::CombineModels(const SolidModel& a, const SolidModel& b, int& nextFaceId,
                                                       Dict<int, int>* facePartners)
{
    return AddTemplateCombine(a, nullptr, b, nextFaceId, facePartners);
}

std::unique_ptr<SolidModel> AddTemplate::CombineModels(SolidModel&& a, const SolidModel& b, int& nextFaceId,
                                                       Dict<int, int>* facePartners)
{
    return AddTemplateCombine(a, &a.faceGeometry, b, nextFaceId, facePartners);
}

namespace {

std::unique_ptr<SolidModel> AddTemplateCombine(const SolidModel& a, Dict<int, TrimmedFace>* spentGeometry,
                                               const SolidModel& b, int& nextFaceId, Dict<int, int>* facePartners)
{
    std::unique_ptr<SolidModel> combined = a.NewEmptyLike(true);
    combined->MergeVertexTags(b.vertexTags);
    combined->MergeRetainedGroups(b.retainedGroupOfFace, b.retainedGroups);
    nextFaceId = std::max(a.MaxRetainedFaceId() + 1, b.MaxRetainedFaceId() + 1);
    // The ids a's faces take are kept only for partners to rename: with none
    // (a first crack's insertion), no table of every face is made.
    Dict<int, int> newIds;
    const bool renaming = facePartners && facePartners->Count() > 0;
    AddTemplate::CopyFaces(a, 0, *combined, nextFaceId, renaming ? &newIds : nullptr, spentGeometry);
    AddTemplate::CopyFaces(b, 1, *combined, nextFaceId);
    if (facePartners) {
        // The partners name faces of a: they follow the renumbering, and a face
        // that a template face replaced takes no partner along.
        const auto combinedId = [&](int face) {
            const int* id = newIds.Find(face);
            return id && combined->faces.Contains(*id) ? *id : -1;
        };
        Dict<int, int> renamed;
        for (const auto entry : *facePartners) {
            const int face = combinedId(entry.key);
            if (face < 0)
                continue;
            int partner = entry.value;
            if (partner != -1) {
                const int other = combinedId(std::abs(partner));
                partner = other < 0 ? -1 : (partner < 0 ? -other : other);
            }
            renamed.Set(face, partner);
        }
        *facePartners = renamed;
    }
    return combined;
}

} // namespace

void AddTemplate::CopyFaces(const SolidModel& source, int side, SolidModel& target, int& nextFaceId,
                            Dict<int, int>* newIds, Dict<int, TrimmedFace>* spentGeometry)
{
    // A spent source's face geometry changes tables node and all: moving
    // every face into fresh nodes touched as much new memory as the whole
    // surface's geometry takes, a page fault every few faces.
    Dict<int, TrimmedFace>::Adopted spent;
    if (spentGeometry)
        target.faceGeometry.Adopt(*spentGeometry, spent);
    // Into a target without vertices, where no face is replaced, the source
    // vertices' flags go over once a vertex after the faces, instead of once
    // for every face around it: the target's vertices are then those of the
    // copied loops, and flags are only ever added. A face with geometry then
    // needs no loop gathered from its edges, a look-up of each: its geometry
    // brings its own.
    const bool flagsPerVertex = side == 0 && target.vertices.Count() == 0;
    for (int face : source.FaceIds()) {
        const SolidModel::FaceData& data = source.faces.Get(face);
        TrimmedFace* const spentFace = spentGeometry ? target.faceGeometry.FindAdopted(spent, face) : nullptr;
        const TrimmedFace* geometry = spentGeometry ? spentFace : source.faceGeometry.Find(face);
        const List<int> loop = flagsPerVertex && geometry ? List<int>() : source.FaceVertices(face);
        if (side == 1) {
            // The template's face replaces the body's face on the same loop.
            const int same = target.FindFaceByVertices(loop);
            if (same >= 0)
                target.RemoveFace(same);
        }
        int id = face;
        if (!source.retainedGroupOfFace.Contains(face))
            id = nextFaceId++;
        if (newIds)
            newIds->Set(face, id);
        if (spentFace) {
            spentFace->id = id;
            spentFace->region0 = data.region0;
            spentFace->region1 = data.region1;
            target.AddAdoptedFace(id, data.flags, spent, face);
        } else if (geometry) {
            TrimmedFace copy = *geometry;
            copy.id = id;
            copy.region0 = data.region0;
            copy.region1 = data.region1;
            target.AddFace(id, data.flags, std::move(copy));
        } else {
            target.AddFaceTopology(id, data.flags, data.region0, data.region1, loop);
        }
        if (flagsPerVertex)
            continue;
        for (int vertex : loop) {
            const SolidModel::VertexData* from = source.vertices.Find(vertex);
            SolidModel::VertexData* to = target.vertices.Find(vertex);
            if (from && to && from->flags != 0)
                to->flags |= from->flags;
        }
    }
    if (!flagsPerVertex)
        return;
    for (const auto entry : source.vertices) {
        if (entry.value.flags == 0)
            continue;
        if (SolidModel::VertexData* to = target.vertices.Find(entry.key))
            to->flags |= entry.value.flags;
    }
}

void AddTemplate::UpdateRegions(SolidModel& model, int inclusionMaterial, Dict<int, int>& regionMaterials,
                                Dict<int, int>& facePartners)
{
    // The region pass of this model makes no merged regions: new regions come
    // from -6 spaces and from spaces split off a region.
    const List<UPair<int>> made = model.AssignRegions();
    for (const UPair<int>& pair : made) {
        if (pair.second == SolidModel::NewRegion) {
            regionMaterials.Set(pair.first, inclusionMaterial);
            continue;
        }
        if (const int* material = regionMaterials.Find(pair.second)) {
            const int value = *material;
            regionMaterials.Set(pair.first, value);
        }
    }

    for (int face : model.FaceIds()) {
        const SolidModel::FaceData& data = model.faces.Get(face);
        if (data.region0 != SolidModel::NoRegion || data.region1 != SolidModel::NoRegion)
            continue;
        model.RemoveFace(face);
        if (const int* partner = facePartners.Find(face)) {
            const int other = std::abs(*partner);
            facePartners.Remove(other);
            facePartners.Remove(face);
        }
    }
    if (model.faces.Count() == 0)
        AddTemplateLeak();
}

} // namespace Msh3D
