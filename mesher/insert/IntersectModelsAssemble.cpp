#include "mesher/insert/IntersectModels.h"

#include "mesher/intersect/IntsctEdgeTopo.h"

#include <utility>

namespace Msh3D {

using ZTools::Dict;
using ZTools::FrontGeomSegment;
using ZTools::List;
using ZTools::UPair;

namespace {

// Replaces the renamed vertices in the face's loop and corners.
void ImRenameVertices(TrimmedFace& face, const Dict<int, int>& rename)
{
    for (int& vertex : face.vertexIds) {
        const int* renamed = rename.Find(vertex);
        if (renamed == nullptr)
            continue;
        for (int& corner : face.cornerVertices)
            if (corner == vertex)
                corner = *renamed;
        vertex = *renamed;
    }
}

bool ImBetweenTwoRegions(int a, int b) { return a >= 0 && b >= 0 && a != b; }

} // namespace

UPair<int> IntersectModels::FlawFaceRegions(const Flaw& flaw, int face)
{
    const Flaw::FlawFacet* facet = flaw.Facets.Find(std::abs(face));
    const int tag = facet ? facet->tag : 0;
    if (tag == 1)
        return {SolidModel::NoRegion, SolidModel::EnclosedFlawRegionOther};
    if (tag == 2)
        return {SolidModel::NewRegion, SolidModel::EnclosedFlawRegionOther};
    return {SolidModel::EnclosedFlawRegion, SolidModel::EnclosedFlawRegion};
}

void IntersectModels::AddFaceReplacing(int face, int kind, const TrimmedFace& trimmedFace, SolidModel& model)
{
    int found = model.FindFaceByVertices(trimmedFace.vertexIds);
    if (found == -1) {
        List<int> reversed = trimmedFace.vertexIds;
        reversed.Reverse();
        found = model.FindFaceByVertices(reversed);
    }
    if (found != -1)
        model.RemoveFace(found);
    model.AddFace(face, kind, trimmedFace);
}

void IntersectModels::RegisterBodyEdgeEnds(CoincidentVertices& registry) const
{
    // A curve end where an edge of the body crosses the inside of a flaw patch
    // lies on two body faces. Registered first, it is the vertex that the ends
    // found near it join: where a flaw edge crosses a body face within the
    // tolerance of the body's edge, the flaw bends by that little, while a
    // vertex at the flaw's crossing would pull the body's edge off its line.
    // Such an end lies on the side of its body patch to a rounding. An end on
    // a side of both patches (an edge along the other model's edge or in its
    // plane) is no such crossing and keeps its turn.
    const double onSide = 1e-3 * registry.tolerance;
    for (const auto entry : curves) {
        const IntersectionCurve& curve = entry.value;
        if (curve.kind != 1 || curve.alongEdge || !bodyModel->faces.Contains(std::abs(curve.patchA))
            || !flawModel->faces.Contains(std::abs(curve.patchB)))
            continue;
        // Side A of every curve is the body's patch, B the flaw's (IntersectPatchPair).
        const ZTools::CubicBezSurf bodyPatch = PatchOf(*bodyModel, curve.patchA);
        const ZTools::CubicBezSurf flawPatch = PatchOf(*flawModel, curve.patchB);
        for (int e = 0; e < 2; ++e) {
            const Trivex& end = curve.EndPoint(e);
            if (IntsctEdgeTopo::ClassifyPoint(end, bodyPatch, onSide, 0.0).AnyOn()
                && !IntsctEdgeTopo::ClassifyPoint(end, flawPatch, onSide, 0.0).AnyOn())
                registry.FindOrAddVertex(end, -1.0);
        }
    }
}

void IntersectModels::AssembleCutModel(Dict<int, bool>& trimmed, const Flaw& flaw, CoincidentVertices& registry,
                                       SolidModel& cut, CrackInsertRecord& cutFrontRecord)
{
    ReconstructVertices(*bodyModel, flaw.Corners, true, registry);
    ReconstructVertices(*flawModel, flaw.Corners, false, registry);
    RegisterBodyEdgeEnds(registry);
    CheckCutFacesAreTriangles(*bodyModel);
    CheckCutFacesAreTriangles(*flawModel);

    IntsctEdgeTopo::IdLists vertexCurves;
    IntsctEdgeTopo::EdgeLists verticesOnEdges;
    IntsctEdgeTopo bodyTopo(bodyModel, flawModel.get(), &curves, &faceCurves, &registry, &vertexCurves,
                            &verticesOnEdges);
    IntsctEdgeTopo flawTopo(flawModel.get(), bodyModel, &curves, &faceCurves, &registry, &vertexCurves,
                            &verticesOnEdges);
    bodyTopo.ClassifyCurveEnds();
    flawTopo.ClassifyCurveEnds();
    bodyTopo.MergeVertexMaps(flawTopo.vertexMap);
    bodyTopo.AddEdgeCurves();
    flawTopo.AddEdgeCurves();
    bodyTopo.SplitEdges();
    flawTopo.SplitEdges();

    // The trimmed faces below and the uncut faces after them name a merged
    // point by the same id.
    Dict<int, int>& rename = mergedVertices;
    rename.Clear();
    keptVertices.Clear();
    for (const auto entry : bodyTopo.vertexMap)
        rename.Set(entry.key, entry.value);
    for (const auto entry : flawTopo.vertexMap)
        rename.Set(entry.key, entry.value);
    for (const auto entry : rename)
        keptVertices.Add(entry.value);

    for (const auto entry : bodyTopo.touchedFaces) {
        const int face = entry.key;
        for (TrimmedFace& piece : TrimFace(*bodyModel, face, faceCurves.Find(face), bodyTopo, registry)) {
            trimmed.Set(piece.id, true);
            // The template's seam location fixes a vertex found on a trimmed face.
            piece.trimmed = true;
            ImRenameVertices(piece, rename);
            if (ImBetweenTwoRegions(piece.region0, piece.region1))
                piece.kind = 1;
            cut.AddFace(piece.id, kBodyFaceKind, piece);
        }
    }
    const int flawKind = flaw.IsClosedBody ? kClosedFlawKind : kOpenFlawKind;
    for (const auto entry : flawTopo.touchedFaces) {
        const int face = entry.key;
        const int* group = flawModel->retainedGroupOfFace.Find(face);
        for (TrimmedFace& piece : TrimFace(*flawModel, face, faceCurves.Find(face), flawTopo, registry)) {
            trimmed.Set(piece.id, true);
            piece.trimmed = true;
            ImRenameVertices(piece, rename);
            if (piece.vertexIds.Count() <= 2)
                continue;
            const UPair<int> regions = FlawFaceRegions(flaw, face);
            piece.region0 = regions.first;
            piece.region1 = regions.second;
            piece.kind = 2;
            AddFaceReplacing(piece.id, flawKind, piece, cut);
            if (group != nullptr)
                cut.AddFaceToRetainedGroup(*group, piece.id);
        }
    }

    for (const auto front : flaw.Fronts) {
        const List<int>& vertices = front.value;
        const List<FrontGeomSegment>* geometry = flaw.FrontCurves.Find(front.key);
        List<List<int>> chains;
        List<List<FrontGeomSegment>> segments;
        for (int k = 0; k + 1 < vertices.Count(); ++k) {
            const FrontGeomSegment* segment =
                geometry != nullptr && k < geometry->Count() ? &(*geometry)[k] : nullptr;
            List<int> chain;
            List<FrontGeomSegment> pieces;
            flawTopo.SplitFrontSegment(vertices[k], vertices[k + 1], chain, segment, pieces, true);
            if (chain.Count() == 0) {
                chains.Append(List<int> {vertices[k], vertices[k + 1]});
                if (segment != nullptr)
                    segments.Append(List<FrontGeomSegment> {*segment});
                continue;
            }
            chains.Append(chain);
            if (pieces.Count() > 0)
                segments.Append(pieces);
        }
        cutFrontRecord.fronts.Set(front.key, chains);
        if (segments.Count() > 0)
            cutFrontRecord.frontSurfaces.Set(front.key, segments);
    }

    if (cutFrontRecord.symmetricCrack) {
        for (const auto front : flaw.Fronts) {
            const List<int>& vertices = front.value;
            if (vertices.Count() == 0)
                continue;
            cut.SetVertexTag4(vertices[0]);
            for (int k = 0; k + 1 < vertices.Count(); ++k) {
                const List<int> chain = flawTopo.EdgeVertexChain(vertices[k], vertices[k + 1]);
                for (int l = 1; l < chain.Count(); ++l)
                    cut.SetVertexTag4(chain[l]);
            }
        }
    }
}

int IntersectModels::KeptVertex(int vertex, const CoincidentVertices& registry) const
{
    if (const int* merged = mergedVertices.Find(vertex))
        return *merged;
    if (keptVertices.Contains(vertex))
        return vertex;
    const int other = registry.OtherGroupMember(vertex);
    if (other == -1)
        return vertex;
    const int* merged = mergedVertices.Find(other);
    return merged != nullptr ? *merged : other;
}

void IntersectModels::AddUncutFaces(const Flaw& flaw, const Dict<int, int>& regionMap, const Dict<int, bool>& trimmed,
                                    CoincidentVertices& registry, SolidModel& cut)
{
    // A body that gives up its faces hands its face geometry over, storage
    // and all: an uncut triangle's record is rewritten where it lies and goes
    // into the cut model without being moved or copied.
    Dict<int, TrimmedFace>::Adopted bodyFaces;
    if (bodyGivesUpFaces)
        cut.faceGeometry.Adopt(bodyModel->faceGeometry, bodyFaces);
    for (int m : bodyModel->FaceIds()) {
        if (trimmed.Contains(m))
            continue;
        const UPair<int> regions = RegionPairOf(*bodyModel, m);
        List<int> loop = bodyModel->FaceVertices(m);
        for (int& vertex : loop)
            vertex = KeptVertex(vertex, registry);
        const int kind = ImBetweenTwoRegions(regions.first, regions.second) ? 1 : 0;
        TrimmedFace* own = bodyGivesUpFaces ? cut.faceGeometry.FindAdopted(bodyFaces, std::abs(m))
                                            : bodyModel->faceGeometry.Find(std::abs(m));
        if (bodyGivesUpFaces && own != nullptr && loop.Count() == 3) {
            MakeUncutTriangle(*own, m, loop, regions);
            own->kind = kind;
            cut.AddAdoptedFace(m, kBodyFaceKind, bodyFaces, std::abs(m));
            continue;
        }
        TrimmedFace face = UncutFaceOf(*bodyModel, own, m, loop, regions);
        if (kind != 0)
            face.kind = kind;
        cut.AddFace(m, kBodyFaceKind, std::move(face));
    }
    const int flawKind = flaw.IsClosedBody ? kClosedFlawKind : kOpenFlawKind;
    for (int u : flawModel->FaceIds()) {
        if (trimmed.Contains(u))
            continue;
        const UPair<int> regions = RegionPairOf(*flawModel, u);
        if (regionMap.Contains(regions.first) || regionMap.Contains(regions.second))
            continue;
        // A flaw vertex the assembly merged with a body vertex (a crack
        // mouth vertex on a node of the surface) goes by the kept id here as
        // in the trimmed flaw faces; else the facet around it keeps the old
        // id, its edges to the vertex open into slits that both crack sides
        // share, and the sides meet across them.
        List<int> loop = flawModel->FaceVertices(u);
        for (int& vertex : loop)
            if (const int* merged = mergedVertices.Find(vertex))
                vertex = *merged;
        for (int i = 0; i < loop.Count(); ++i)
            if (loop.Count() > 1 && loop[(i + 1) % loop.Count()] == loop[i])
                loop.RemoveAt(i);
        if (loop.Count() <= 2)
            continue;
        TrimmedFace face = UncutTrimmedFace(u, loop, PatchOf(*flawModel, u), FlawFaceRegions(flaw, u));
        face.kind = 2;
        AddFaceReplacing(u, flawKind, face, cut);
        for (int vertex : loop) {
            const int* tags = flawModel->vertexTags.Find(vertex);
            if (tags != nullptr && (*tags & 4) != 0)
                cut.SetVertexTag4(vertex);
        }
    }
}

} // namespace Msh3D
