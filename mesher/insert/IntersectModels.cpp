/*
 * Drives the whole cut: Run gathers the body's patches, has BuildFlawModel turn the flaw's facets
 * into a solid model, intersects the two patch sets, and assembles trimmed and uncut faces into
 * one cut model whose regions it then classifies. The steps communicate through the members
 * bodyModel, flawModel and nextFaceId and through the registry, which holds the current vertex
 * positions. Their order matters, since each step reads what an earlier one stored. The caller's
 * vertex table is read at the start and rewritten from the registry after assembly.
 */
#include "mesher/insert/IntersectModels.h"

#include "mesher/frontend/MesherStreams.h"

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <vector>

namespace Msh3D {

using ZTools::CubicBezSurf;
using ZTools::Dict;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;

namespace {

// A vertex of kind 2 within this share of the template radius of a body patch
// is left unmarked: the template will reach it from the body surface.
constexpr double kImNearBodyShare = 0.01;

} // namespace

UPair<int> IntersectModels::RegionPairOf(const SolidModel& model, int face)
{
    const SolidModel::FaceData* data = model.faces.Find(std::abs(face));
    // The sentinels are equal and negative, so a missing face can never pass for one between two
    // regions.
    if (data == nullptr)
        return {-1000, -1000};
    return {data->region0, data->region1};
}

const CubicBezSurf& IntersectModels::PatchOf(const SolidModel& model, int face)
{
    return model.faceGeometry.Get(std::abs(face)).surface;
}

std::unique_ptr<SolidModel> IntersectModels::Run(SolidModel* body, int firstFaceId, int nextVertexId,
                                                 const Flaw& flaw, double templateRadius,
                                                 const Dict<int, int>& regionMap, UPair<int> regionPair,
                                                 CrackInsertRecord& cutFrontRecord, VertexTable& vertexTable,
                                                 CoincidentVertices& registry, PatchTable& bodyPatches,
                                                 PatchTable& flawPatches, Dict<int, UPair<int>>& interRegionFaces,
                                                 Dict<int, int>& regionMaterials)
{
    // The body is borrowed, not owned, and must outlive the run; BuildFlawModel already reads it
    // through this member.
    bodyModel = body;
    nextFaceId = firstFaceId;
    for (int face : bodyModel->FaceIds()) {
        bodyPatches.Set(face, PatchOf(*bodyModel, face));
        const UPair<int> regions = RegionPairOf(*bodyModel, face);
        if (!bodyModel->faces.Contains(std::abs(face)) || regions.first == regions.second || regions.first < 0
            || regions.second < 0)
            continue;
        // A negative first region switches the filter off. Otherwise the order of the pair is
        // ignored: a request for (3, 5) also accepts a face stored as (5, 3).
        const bool wanted = regionPair.first < 0
                            || (regions.first == regionPair.first && regions.second == regionPair.second)
                            || (regions.first == regionPair.second && regions.second == regionPair.first);
        if (wanted)
            interRegionFaces.Set(face, regions);
    }
    flawModel = std::make_unique<SolidModel>(0);
    // The tolerance has to be in place before the first AddVertex, because an unset one is
    // negative and holds no point. The body patches must be filled by now too, as the kind-2 test
    // measures against them.
    registry.tolerance = BuildFlawModel(flaw, templateRadius, vertexTable, bodyPatches);
    for (const auto entry : vertexTable)
        registry.AddVertex(entry.key, entry.value.position, entry.value.kind, entry.value.flags);
    // Only ever raises the counter: with nextId at 1, a caller's 500 gives 500, while a smaller
    // value than the current one is ignored.
    if (nextVertexId >= registry.nextId)
        registry.nextId = nextVertexId;
    for (int face : flawModel->FaceIds())
        flawPatches.Set(face, PatchOf(*flawModel, face));

    const bool mapping = flaw.CutFlag || cutFrontRecord.symmetricCrack;
    IntersectSurfaces(mapping, flaw, bodyPatches, flawPatches, registry);

    std::unique_ptr<SolidModel> cut = bodyModel->NewEmptyLike(true);
    // AssembleCutModel records the ids of the trimmed pieces here, and AddUncutFaces skips those
    // ids. Swapping the two calls would add cut faces whole as well, and would leave the merged
    // vertex ids unknown to the uncut faces.
    Dict<int, bool> trimmed;
    AssembleCutModel(trimmed, flaw, registry, *cut, cutFrontRecord);
    AddUncutFaces(flaw, regionMap, trimmed, registry, *cut);

    // Copies back moved and newly created vertices. This precedes the region pass, so the table is
    // already rewritten if that pass throws.
    for (const auto entry : registry.vertices)
        vertexTable.Set(entry.key, {entry.value.position, entry.value.kind, entry.value.flags});

    List<UPair<int>> pairs;
    try {
        pairs = cut->AssignRegions();
    } catch (const SolidModel::NotInsideError&) {
        throw FlawNotInside();
    }
    // The first of each pair is the region to fill in, the second the one it came from. With
    // material 4 known for region 2, the pair (7, 2) gives region 7 material 4; an origin without
    // a known material adds no entry.
    for (const UPair<int>& pair : pairs) {
        if (pair.second == SolidModel::NewRegion) {
            regionMaterials.Set(pair.first, cutFrontRecord.inclusionMaterial);
            continue;
        }
        if (const int* material = regionMaterials.Find(pair.second))
            regionMaterials.Set(pair.first, *material);
    }
    if (cut->faces.Count() == 0) {
        MesherStream(MessageStream) << "Internal solid modeling error, watertight leak" << '\n';
        throw WatertightLeak();
    }
    return cut;
}

double IntersectModels::BuildFlawModel(const Flaw& flaw, double templateRadius, const VertexTable& vertexTable,
                                       const PatchTable& bodyPatches)
{
    const List<int> facets = flaw.FacetIds();
    double tolerance = 0.0;
    bool first = true;
    for (int id : facets) {
        const Flaw::FlawFacet& facet = flaw.Facets.Get(id);
        const Trivex& p0 = flaw.Vertices.Get(facet.corners[0]);
        const Trivex& p1 = flaw.Vertices.Get(facet.corners[1]);
        const Trivex& p2 = flaw.Vertices.Get(facet.corners[2]);
        const double mean = (Distance(p0, p1) + Distance(p1, p2) + Distance(p2, p0)) / 3.0;
        // Without the flag the initial 0.0 would beat every mean.
        if (first || mean < tolerance)
            tolerance = mean;
        first = false;
    }
    // Facet sides 3, 4 and 5 have mean 4 and give 0.01. A body face with mean side 1 then lowers
    // this to 0.0075. With no facets the result stays 0.
    tolerance *= 0.0025;
    for (int face : bodyModel->FaceIds()) {
        const List<int> loop = bodyModel->FaceVertices(face);
        const int n = loop.Count();
        if (n == 0)
            continue;
        double sum = 0.0;
        for (int i = 0; i < n; ++i) {
            // The caller's table takes precedence over the position stored in the body model.
            const VertexEntry* a = vertexTable.Find(loop[i]);
            const VertexEntry* b = vertexTable.Find(loop[(i + 1) % n]);
            const Trivex pa = a ? a->position : bodyModel->vertices.Get(loop[i]).position;
            const Trivex pb = b ? b->position : bodyModel->vertices.Get(loop[(i + 1) % n]).position;
            sum += Distance(pa, pb);
        }
        tolerance = std::min(tolerance, 0.0075 * sum / n);
    }

    flawModel = std::make_unique<SolidModel>(0);
    const int kind = flaw.IsClosedBody ? kClosedFlawKind : kOpenFlawKind;
    const int second = flaw.IsClosedBody ? SolidModel::EnclosedFlawRegionOther : SolidModel::EnclosedFlawRegion;
    for (int id : facets) {
        const Flaw::FlawFacet& facet = flaw.Facets.Get(id);
        const List<int> loop {facet.corners[0], facet.corners[1], facet.corners[2]};
        // The face keeps the facet's id; FlawFaceRegions later relies on that to find the facet's
        // tag.
        flawModel->AddTriangleFace(id, kind, SolidModel::NoRegion, second, loop, flaw.Patches.Get(id));
    }
    if (flaw.MarkFrontVertices) {
        for (const auto front : flaw.Fronts)
            for (int vertex : front.value)
                flawModel->SetVertexTag(vertex, false);
    }
    // A vertex is left unmarked when some patch holds it within the share of
    // the template radius: only a patch whose box comes that close can, so
    // the projection onto every other is left out. The box is grown by a
    // tenth of its diagonal more, for a foot a little past the patch's edges.
    struct PatchBox {
        Trivex low;
        Trivex high;
        double grown;
        const CubicBezSurf* patch;
    };
    std::vector<PatchBox> boxes;
    // Built on first use, so a flaw with no kind-2 vertex to measure costs no bounding boxes.
    const auto patchBoxes = [&]() -> const std::vector<PatchBox>& {
        if (boxes.empty()) {
            boxes.reserve(static_cast<std::size_t>(bodyPatches.Count()));
            for (const auto patch : bodyPatches) {
                PatchBox box{{}, {}, 0.0, &patch.value};
                patch.value.BoundingBox(box.low, box.high);
                box.grown = 0.1 * box.low.Distance(box.high);
                boxes.push_back(box);
            }
        }
        return boxes;
    };
    const double reach = kImNearBodyShare * templateRadius;
    const auto beyondReach = [&](const PatchBox& box, const Trivex& point) {
        double squared = 0.0;
        for (int axis = 0; axis < 3; ++axis) {
            // The gap is zero on an axis where the point lies between the box's bounds. Gaps of 3,
            // 4 and 0 give a squared distance of 25, compared with the squared limit to spare a
            // root.
            const double gap = std::max({box.low[axis] - point[axis], 0.0, point[axis] - box.high[axis]});
            squared += gap * gap;
        }
        const double limit = reach * (1.0 + 1e-9) + box.grown;
        return squared > limit * limit;
    };
    for (const auto entry : flaw.VertexKinds) {
        if (entry.value != 2)
            continue;
        // With a negative radius or no body patches there is nothing to measure against, so every
        // kind-2 vertex is marked.
        if (templateRadius < 0.0 || bodyPatches.Count() == 0) {
            flawModel->SetVertexTag4(entry.key);
            continue;
        }
        const Trivex& point = flaw.Vertices.Get(entry.key);
        bool counted = false;
        double nearest = 0.0;
        for (const PatchBox& box : patchBoxes()) {
            if (beyondReach(box, point))
                continue;
            const CubicBezSurf& patch = *box.patch;
            Trivex foot;
            double u = 0.0, v = 0.0, distance = 0.0;
            patch.ProjectPoint(point, foot, u, v, distance, false, 1e-9, 0.0);
            // The three patch coordinates sum to 1, and a foot outside the triangle by more than
            // 0.001 does not count: u 0.6 and v 0.5 leave -0.1.
            if (u < -0.001 || v < -0.001 || 1.0 - u - v < -0.001)
                continue;
            if (!counted || distance < nearest)
                nearest = distance;
            counted = true;
        }
        // For a template radius of 2, a nearest distance of 0.01 (share 0.005) leaves the vertex
        // unmarked and 0.03 (share 0.015) marks it. A vertex with no counted foot is marked.
        if (!counted || nearest / templateRadius > kImNearBodyShare)
            flawModel->SetVertexTag4(entry.key);
    }
    return tolerance;
}

} // namespace Msh3D
