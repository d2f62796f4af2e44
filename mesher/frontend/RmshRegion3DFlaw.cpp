#include "mesher/frontend/RmshRegion3D.h"

#include "base/Timers.h"
#include "geometry/PolygonPlane.h"
#include "mesher/insert/AddTemplate.h"
#include "mesher/insert/CoincidentVertices.h"
#include "mesher/insert/IntersectModels.h"
#include "mesher/solid/SolidModel.h"
#include "mesher/insert/Template3D.h"
#include "mesher/insert/TemplateInsert.h"
#include "mesher/insert/TemplateRadiusFit.h"
#include "mesher/solid/TrimmedFace.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

namespace Msh3D {

using ZTools::Dict;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;

namespace {

/// The box of the points as "(x, y, z) to (x, y, z)", moved by the offset.
template <class Points, class PositionOf>
ZTools::String BoxText(const Points& points, PositionOf positionOf, const Trivex& offset)
{
    bool first = true;
    Trivex low;
    Trivex high;
    for (const auto entry : points) {
        const Trivex p = positionOf(entry.value) + offset;
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = first ? p[axis] : std::min(low[axis], p[axis]);
            high[axis] = first ? p[axis] : std::max(high[axis], p[axis]);
        }
        first = false;
    }
    return ZTools::String::Format("(%.6g, %.6g, %.6g) to (%.6g, %.6g, %.6g)", low.x, low.y, low.z, high.x, high.y,
                                  high.z);
}

// Where a face that could not be triangulated lies: its id and the box of
// its loop, after the solid model's own text.
ZTools::String UntriangulatedFaceText(const TrimmedFace::WatertightMeshError& error, const Trivex& offset)
{
    if (!error.placed)
        return ZTools::String(error.what());
    const Trivex low = error.low + offset;
    const Trivex high = error.high + offset;
    return ZTools::String::Format("%s: face %d, its loop from (%.6g, %.6g, %.6g) to (%.6g, %.6g, %.6g)",
                                  error.what(), error.face, low.x, low.y, low.z, high.x, high.y, high.z);
}

} // namespace

void RmshRegion3D::AddFlawVertices(const Msh3D::Flaw& flaw)
{
    for (const auto entry : flaw.Vertices)
        VertexTable.Set(entry.key, {entry.value, 2});
    EdgeNodes.SetModel(*Solid);
    EdgeNodes.SetFlawNodeSizes(flaw, VertexPositions(), true);
}

void RmshRegion3D::BuildFaceSearchTree()
{
    List<ZTools::RangeSearchTree::AABB> boxes;
    for (const auto entry : Solid->faces) {
        ZTools::RangeSearchTree::AABB box{};
        box.id = entry.key;
        bool first = true;
        for (const int vertex : Solid->FaceVertices(entry.key)) {
            const CrackRegion3D::VertexEntry* known = VertexTable.Find(vertex);
            const Trivex& p = known ? known->position : Solid->vertices.Get(vertex).position;
            const double coords[3] = {p.x, p.y, p.z};
            for (int a = 0; a < 3; ++a) {
                box.min[a] = first ? coords[a] : std::min(box.min[a], coords[a]);
                box.max[a] = first ? coords[a] : std::max(box.max[a], coords[a]);
            }
            first = false;
        }
        boxes.Append(box);
    }
    FaceSearchTree = ZTools::RangeSearchTree::Create(boxes);
}

void RmshRegion3D::FlattenSymmetryFaces()
{
    ZTools::PolygonPlane plane;
    List<int> facets;
    for (const int signedFacet : SymmetryPatches) {
        const TrimmedFace* face = Solid->faceGeometry.Find(std::abs(signedFacet));
        if (!face)
            continue;
        facets.Append(std::abs(signedFacet));
        for (const Trivex& p : face->surface.controlPoints)
            plane.points.Append(p);
    }
    if (facets.Count() == 0)
        return;
    Trivex normal;
    double offset = 0.0;
    plane.Plane(normal, offset);
    const double nn = normal.Dot(normal);
    if (nn <= 0.0)
        return;
    for (const int facet : facets) {
        ZTools::CubicBezSurf patch = Solid->faceGeometry.Get(facet).surface;
        Trivex moved[10];
        for (int i = 0; i < 10; ++i) {
            const Trivex& p = patch.controlPoints[i];
            moved[i] = p - normal * ((normal.Dot(p) + offset) / nn);
        }
        Solid->SetFaceSurface(facet, ZTools::CubicBezSurf(true, std::span<const Trivex>(moved, 10), false));
    }
}

void RmshRegion3D::SplitQuadPair(const CrackRegion3D::QuadPair& pair, List<int>& mids)
{
    const auto positionOf = [&](int vertex) -> Trivex {
        const CrackRegion3D::VertexEntry* entry = VertexTable.Find(vertex);
        return entry ? entry->position : Solid->vertices.Get(vertex).position;
    };
    int quad[4] = {pair.nodes[0], pair.nodes[1], pair.nodes[2], pair.nodes[3]};
    const double side01 = positionOf(quad[1]).Distance(positionOf(quad[0]));
    const double side12 = positionOf(quad[2]).Distance(positionOf(quad[1]));
    if (!(side01 > side12))
        std::rotate(quad, quad + 1, quad + 4);
    // A side whose two ends are old nodes is not divided.
    if ((NodeFlags.Contains(quad[0]) && NodeFlags.Contains(quad[1]))
        || (NodeFlags.Contains(quad[2]) && NodeFlags.Contains(quad[3])))
        return;
    int made[2] = {0, 0};
    List<int> newFaces;
    Solid->SplitQuadSides(quad, made, newFaces);
    for (const int mid : made) {
        if (!VertexTable.Contains(mid))
            VertexTable.Set(mid, {Solid->vertices.Get(mid).position, 1});
        mids.AppendUnique(mid);
    }
}

void RmshRegion3D::SplitQuadPairs(int& nextFaceId)
{
    Solid->maxFaceId = nextFaceId - 1;
    List<int> mids;
    for (const CrackRegion3D::QuadPair& pair : QuadPairs)
        SplitQuadPair(pair, mids);
    // A middle on a side that a face not split shares (a long side along a
    // body edge, the face across it well shaped) leaves that face a loop of
    // four vertices on a patch triangle, which the model intersection cannot
    // classify a cut against; it is cut into triangles at the middle. Only
    // after every pair, since a pair's own triangle may hold the middle of
    // another pair's side.
    List<int> newFaces;
    for (const int mid : mids)
        Solid->SplitFacesAtSideVertex(mid, newFaces);
    Solid->RebuildTopology();
    nextFaceId = Solid->maxFaceId + 1;
}

namespace {

// Face kind of the template's boundary faces in the solid model.
constexpr int kFlawStageTemplateFaceKind = 64;

// The model a stage hands on is checked once in every build (the test build
// checks it after every edit as well): a broken loop or index would otherwise
// come out only as a mesh with a hole far later, or not at all.
void CheckStageModel(const SolidModel& model, const char* stage)
{
    ZTools::Timers& timers = ZTools::Timers::Instance();
    const int token = timers.Start("Model_check:", 1);
    const std::string broken = model.CheckConsistency(false);
    timers.Stop(token);
    if (broken.empty())
        return;
    const std::string first = broken.substr(0, broken.find('\n'));
    throw RmshRegion3D::WatertightLeakError(ZTools::String(stage) + ": the solid model came out inconsistent ("
                                            + ZTools::String(first.c_str()) + ")");
}

// The template radius the intersection keeps free around the fronts.
double InsertTemplateRadius(const ZTools::TemplateParams& params)
{
    if (params.TemplateType == ZTools::TemplateParams::CrackTemplate) {
        double radius = -1.0;
        for (const double r : params.Radii)
            radius = std::max(radius, r);
        return radius;
    }
    if (params.TemplateType == ZTools::TemplateParams::NotchTemplate)
        return params.NotchTotalRadius;
    return -1.0;
}

} // namespace

bool RmshRegion3D::InsertFlaw(const Msh3D::Flaw& given, const ZTools::TemplateParams& templateParams,
                              List<std::unique_ptr<Template3D>>& frontTemplates, int& nextFaceId)
{
    Report(1, 0);

    UPair<int> interfaceRegions{-1, -1};
    if (given.CutFlag && given.BimatIds[0] >= 0) {
        for (const auto entry : RegionMaterials) {
            if (entry.value == given.BimatIds[0])
                interfaceRegions.first = entry.key;
            if (entry.value == given.BimatIds[1])
                interfaceRegions.second = entry.key;
        }
    }

    // Every path below rebuilds the topology before the edge curves are read
    // (the edge nodes are placed on the model of the last rebuild), and the
    // patches replace the surfaces the first rebuild's curves would follow:
    // those fits would go unused.
    Solid->FitSmoothGeometry(SolidModel::EdgeCurveFits::Unfitted);
    if (InsertState.symmetricCrack)
        FlattenSymmetryFaces();
    if (QuadPairs.Count() > 0 && !InsertState.symmetricCrack)
        SplitQuadPairs(nextFaceId);

    const double templateRadius = InsertTemplateRadius(templateParams);
    CoincidentVertices registry;
    InsertState.inclusionMaterial = Params.InclusionMatId;

    // The region passes of the intersection and of the template stage walk
    // across edges by geometry and take a face's first region to lie on its
    // normal side. The region's boundary faces carry their own region second
    // on that side (the element's side): turned so for the passes, they
    // would put the outside of the body on the far side of every crack piece
    // that meets the body surface along an edge. They are turned back with
    // the flaw's faces once the templates are in.
    for (const int face : Solid->FaceIds()) {
        const SolidModel::FaceData& data = Solid->faces.Get(face);
        Solid->SetFaceRegions(face, data.region1, data.region0);
    }

    RefuseCrackInSurfaceFace(given);

    // The sides of the crack that lie in the surface and end at a front are
    // carried a little past it, so that the intersection cuts the surface
    // across the crack rather than along it.
    Msh3D::Flaw carried = given;
    const bool extended = ExtendSidesInSurface(carried) > 0;
    const Msh3D::Flaw& flaw = extended ? carried : given;
    if (extended)
        for (const auto entry : carried.Vertices)
            if (entry.value != given.Vertices.Get(entry.key))
                VertexTable.Set(entry.key, {entry.value, 2});

    // A front that touches the body's surface at a point, without crossing
    // it, leaves elements of no thickness between the crack and the surface.
    if (const std::optional<FrontSurfaceFault> touch = FrontTouchingSurface(flaw)) {
        const Trivex p = touch->point + ReportOffset;
        if (touch->grazing)
            throw FlawNotInsideError(ZTools::String::Format(
                "model intersection: the crack's front leaves the body at (%.6g, %.6g, %.6g) running along its "
                "surface (within 3 degrees of it), which leaves no room for elements between them; the front must "
                "cross the surface more steeply there",
                p.x, p.y, p.z));
        throw FlawNotInsideError(ZTools::String::Format("model intersection: the crack's front touches the body's "
                                                        "surface at (%.6g, %.6g, %.6g) without crossing it",
                                                        p.x, p.y, p.z));
    }
    if (const std::optional<Trivex> side = SideEdgeInsideBody(flaw)) {
        const Trivex p = *side + ReportOffset;
        throw FlawNotInsideError(ZTools::String::Format("model intersection: a side of the crack that is not a front "
                                                        "ends inside the body at (%.6g, %.6g, %.6g); the crack must "
                                                        "reach the surface there",
                                                        p.x, p.y, p.z));
    }
    // The body's extent before the cut, for a refusal that names it.
    const ZTools::String bodyBox =
        BoxText(Solid->vertices, [](const auto& vertex) { return vertex.position; }, ReportOffset);
    IntersectModels::VertexTable cutVertices;
    for (const auto entry : VertexTable)
        cutVertices.Set(entry.key, {entry.value.position, entry.value.tag, 0});
    IntersectModels::PatchTable bodyPatches;
    IntersectModels::PatchTable flawPatches;
    Dict<int, UPair<int>> interRegionFaces;
    {
        IntersectModels intersect;
        // The cut model replaces the body, and a refusal leaves the region
        // unused: the faces no curve cuts take the body's records.
        intersect.bodyGivesUpFaces = true;
        std::unique_ptr<SolidModel> cut;
        try {
            cut = intersect.Run(Solid.get(), nextFaceId, 0, flaw, templateRadius, TrimRegions, interfaceRegions,
                                InsertState, cutVertices, registry, bodyPatches, flawPatches, interRegionFaces,
                                RegionMaterials);
        } catch (const IntersectModels::InsertInRetained& error) {
            if (error.placed) {
                const Trivex p = error.at + ReportOffset;
                throw InsertInRetained(ZTools::String::Format("model intersection: %s at (%.6g, %.6g, %.6g)",
                                                              error.what(), p.x, p.y, p.z));
            }
            throw InsertInRetained(ZTools::String("model intersection: ") + error.what());
        } catch (const IntersectModels::WatertightLeak& error) {
            if (error.face >= 0) {
                const Trivex low = error.low + ReportOffset;
                const Trivex high = error.high + ReportOffset;
                throw WatertightLeakError(ZTools::String::Format(
                    "model intersection: the intersection curves of face %d %s; the face spans (%.6g, %.6g, %.6g) "
                    "to (%.6g, %.6g, %.6g)",
                    error.face, error.cause, low.x, low.y, low.z, high.x, high.y, high.z));
            }
            throw WatertightLeakError("model intersection: the region pass reached the outside of the body from "
                                      "every face of the model cut by the flaw, so the crack's surfaces leave a gap "
                                      "in the body's boundary; the flaw spans "
                                      + BoxText(flaw.Vertices, [](const Trivex& p) { return p; }, ReportOffset)
                                      + ", the body " + bodyBox);
        } catch (const IntersectModels::FlawNotInside&) {
            throw FlawNotInsideError("model intersection: no part of the flaw lies inside the body; the flaw spans "
                                      + BoxText(flaw.Vertices, [](const Trivex& p) { return p; }, ReportOffset)
                                      + ", the body " + bodyBox);
        } catch (const TrimmedFace::WatertightMeshError& error) {
            throw WatertightLeakError("model intersection: " + UntriangulatedFaceText(error, ReportOffset));
        }
        // The cut model keeps most of the body's edges as they were.
        cut->TakeCurveFits(*Solid);
        Solid = std::move(cut);
        CheckStageModel(*Solid, "model intersection");
        nextFaceId = std::max(nextFaceId, Solid->maxFaceId + 1);
    }
    NextVertexId = registry.nextId;

    // The template is laid along the surfaces and sharp edges of the cut
    // model, which the intersection hands back without them.
    if (flaw.UseTemplate && flaw.Fronts.Count() > 0)
        Solid->RebuildTopology();
    InsertTemplates(flaw, templateParams, frontTemplates, registry, nextFaceId);
    // The template stage registers vertices of its own (split crack vertices).
    NextVertexId = std::max(NextVertexId, registry.nextId);

    for (const auto entry : registry.vertices)
        VertexTable.Set(entry.key, {entry.value.position, entry.value.kind});
    RecordFlawFacets(flaw);
    Solid->RebuildTopology();
    EdgeNodes.SetModel(*Solid);
    return true;
}

void RmshRegion3D::InsertTemplates(const Msh3D::Flaw& flaw, const ZTools::TemplateParams& templateParams,
                                   List<std::unique_ptr<Template3D>>& frontTemplates, CoincidentVertices& registry,
                                   int& nextFaceId)
{
    const auto flawBox = [&] { return BoxText(flaw.Vertices, [](const Trivex& p) { return p; }, ReportOffset); };
    // The templates go into the model itself, which the result replaces; a
    // refusal names the body as it was before they split it.
    const ZTools::String bodyBox =
        BoxText(Solid->vertices, [](const auto& vertex) { return vertex.position; }, ReportOffset);
    std::unique_ptr<SolidModel> next;
    try {
        if (flaw.UseTemplate && flaw.Fronts.Count() > 0) {
            TemplateInsert::TemplateEdges edgeTable;
            next = AddTemplate::InsertWithTemplatesInto(*Solid, nextFaceId, RegionMaterials, templateParams,
                                                        registry, frontTemplates, InsertState, Output, edgeTable,
                                                        Templates);
            for (const auto entry : edgeTable.edges)
                TemplateEdges.Add(entry.key);
            for (const auto entry : edgeTable.neighbours)
                TemplateVertices.Add(entry.key);
        } else {
            next = AddTemplate::InsertCrackSurfaces(*Solid, nextFaceId, RegionMaterials, InsertState, registry,
                                                    Output);
        }
    } catch (const AddTemplate::WatertightLeakError&) {
        throw WatertightLeakError(
            "template insertion: the region pass reached the outside of the body from every face of the model with "
            "the crack surfaces and front templates, so they leave a gap in the body's boundary"
            + SurfaceEndRadiiText(frontTemplates, ReportOffset) + "; the flaw spans " + flawBox() + ", the body "
            + bodyBox);
    } catch (const AddTemplate::TemplateSurfaceError& error) {
        throw TemplateSurfaceError(ZTools::String("template insertion: ") + error.what() + "; the flaw spans "
                                   + flawBox());
    } catch (const TemplateInsert::TemplateSurfaceError& error) {
        throw TemplateSurfaceError(ZTools::String("template insertion: ") + error.what() + "; the flaw spans "
                                   + flawBox());
    } catch (const Template3D::SurfaceNormalError& error) {
        throw TemplateSurfaceError(ZTools::String("template insertion: ") + error.what() + "; the flaw spans "
                                   + flawBox());
    } catch (const TrimmedFace::WatertightMeshError& error) {
        throw WatertightLeakError("template insertion: " + UntriangulatedFaceText(error, ReportOffset));
    } catch (const TemplateInsert::TemplateInsertError& error) {
        // A template that does not fit where it lies says so at that point:
        // a smaller template radius is the cure.
        if (error.placed) {
            const Trivex at = error.at + ReportOffset;
            throw TemplateSurfaceError(ZTools::String("template insertion: ") + error.what()
                                       + ZTools::String::Format(" (%.6g, %.6g, %.6g)", at.x, at.y, at.z));
        }
        // The front's own extent says where.
        Dict<int, Trivex> points;
        if (const List<int>* front = error.front >= 0 ? flaw.Fronts.Find(error.front) : nullptr)
            for (const int id : *front)
                if (const Trivex* p = flaw.Vertices.Find(id))
                    points.Set(id, *p);
        if (points.Count() == 0)
            throw WatertightLeakError(ZTools::String("template insertion: ") + error.what() + "; the flaw spans "
                                      + flawBox());
        throw WatertightLeakError(ZTools::String("template insertion: ") + error.what() + "; the front runs over "
                                  + BoxText(points, [](const Trivex& p) { return p; }, ReportOffset));
    } catch (const Template3D::TemplateError& error) {
        throw WatertightLeakError(ZTools::String("template insertion: ") + error.what() + "; the flaw spans "
                                  + flawBox());
    }
    // Away from the crack the model with the templates has the edges of the one before.
    next->TakeCurveFits(*Solid);
    Solid = std::move(next);
    CheckStageModel(*Solid, "template insertion");

    // The region pass labels the crack and template faces with the region on
    // their normal side first, as the body's faces were turned for it; the
    // region's own boundary faces, and the region models made from them for
    // the volume mesher, have it second. Relabel so that the whole boundary
    // of a region is turned one way.
    List<int> relabelled;
    for (const auto entry : Solid->faces) {
        const int flags = entry.value.flags;
        if ((flags & (kFlawStageTemplateFaceKind | AddTemplate::CrackFaceBit | AddTemplate::TwinFaceBit))
            || (flags & IntersectModels::kBodyFaceKind))
            relabelled.Append(entry.key);
    }
    for (const int face : relabelled) {
        const SolidModel::FaceData& data = Solid->faces.Get(face);
        Solid->SetFaceRegions(face, data.region1, data.region0);
    }

    // The flaw's faces with their side codes: crack faces on side A, their
    // twins on side B, the faces of a closed flaw 0.
    FlawPatches.Clear();
    for (const auto entry : Solid->faces) {
        const int flags = entry.value.flags;
        if (flags & AddTemplate::TwinFaceBit)
            FlawPatches.Set(entry.key, -1);
        else if (flags & AddTemplate::CrackFaceBit)
            FlawPatches.Set(entry.key, 1);
        else if ((flags & IntersectModels::kClosedFlawKind) == IntersectModels::kClosedFlawKind)
            FlawPatches.Set(entry.key, 0);
    }
    PairedVertices.Clear();
    for (const auto entry : InsertState.splitVertexSets) {
        List<int> partners;
        for (const int vertex : entry.value)
            partners.Append(vertex);
        PairedVertices.Set(entry.key, partners);
    }
}

} // namespace Msh3D
