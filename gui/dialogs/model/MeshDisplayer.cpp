/*
 * Turns a copy of a finite element model into boundary faces, a reconstructed geometry and the
 * primitives that show them. BuildSurface collects the faces and groups the regions by material;
 * BuildGeometry feeds both to a reconstruction. The Draw methods add to one shared display and do
 * nothing until their data is built: the surface for faces, mesh lines and node ids, the geometry
 * for outline and solid. Where a method takes v, -2 selects the whole face list, another negative
 * value a region number, and zero or more a material.
 */
#include "gui/dialogs/model/MeshDisplayer.h"

#include "base/Pair.h"
#include "base/String.h"
#include "femodel/FemModel.h"
#include "femodel/Set.h"
#include "geometry/CubicBezSurf.h"
#include "gui/framework/SmallBoxes.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ModelDisplay.h"
#include "topology/GeomRecon.h"
#include "topology/MeshBoundary3D.h"

#include <cmath>
#include <numbers>

using ZTools::Dict;
using ZTools::FemModel;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

namespace {

// Above this many patches the smooth solid is drawn one flat triangle per patch.
constexpr int kCurvedPatchLimit = 15000;

bool Contains(const List<int>& list, int value)
{
    for (int item : list)
        if (item == value)
            return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------- surface faces

bool SurfaceFaces::SelectsSideA(const Face& face, int v) const
{
    if (v < 0)
        return face.regionA >= 0;
    // If both sides belong to the material, side A wins. An unknown material has no list, so the
    // answer is side B.
    const List<int>* regions = regionMaterials.Find(v);
    return regions && Contains(*regions, face.regionA);
}

// Returns indices into faces, in ascending order. A face between two regions of the same material
// appears once, and an unknown material gives an empty list.
List<int> SurfaceFaces::Selection(int v) const
{
    List<int> selected;
    const List<int>* regions = v >= 0 ? regionMaterials.Find(v) : nullptr;
    for (int f = 0; f < faces.Count(); ++f) {
        const Face& face = faces[f];
        bool take = false;
        if (v == -2)
            take = true;
        else if (v < 0)
            take = face.regionA == v || face.regionB == v;
        else
            take = regions && (Contains(*regions, face.regionA) || Contains(*regions, face.regionB));
        if (take)
            selected.Append(f);
    }
    return selected;
}

// Finds the region that a selected face is shown for. A face with regions -1 and 3 is selected by
// v = -1, but side A is negative, so the result is 3. For a material with regions 4 and 7, a face
// between 1 and 7 gives 7.
int SurfaceFaces::SideRegion(const Face& face, int v) const
{
    return SelectsSideA(face, v) ? face.regionA : face.regionB;
}

int SurfaceFaces::SideElement(const Face& face, int v) const
{
    return SelectsSideA(face, v) ? face.elementA : face.elementB;
}

// ---------------------------------------------------------------- displayer

MeshDisplayer::MeshDisplayer(const FemModel& source)
    : modelCopy(std::make_unique<FemModel>(source)), model(*modelCopy), display(std::make_unique<DisplayObject>())
{
}

// Defined where the types held by the unique_ptr members are complete, as deleting them requires.
MeshDisplayer::~MeshDisplayer() = default;

// Maps 0 to 100 percent onto the range first to last: with 10 and 90, 50 percent gives 10 + 80 *
// 50 / 100 = 50. Multiplying before dividing keeps the integer division from dropping the fraction
// early.
void ReadUpdater::Update(int percent)
{
    if (dialog)
        dialog->SetProgress(first + (last - first) * percent / 100);
}

void MeshDisplayer::BuildSurface()
{
    auto report = [this](int value) {
        if (progress)
            progress->SetProgress(value);
    };
    report(5);
    ReadUpdater updater(progress);
    const std::unique_ptr<ZTools::MeshBoundary3D> boundary = ZTools::BuildMeshBoundary(model, &updater);
    auto faces = std::make_unique<SurfaceFaces>();
    for (auto cursor = boundary->Faces(); !cursor.AtEnd(); cursor.Next()) {
        SurfaceFaces::Face face;
        face.faceId = cursor.Face();
        // A null pair leaves the face with its default regions; the elements below work the same
        // way.
        if (const ZTools::Pair<int, int>* regions = cursor.Regions()) {
            face.regionA = regions->first;
            face.regionB = regions->second;
        }
        if (const ZTools::Pair<int, int>* elements = cursor.Elements()) {
            face.elementA = elements->first;
            face.elementB = elements->second;
        }
        const List<int>& corners = cursor.Nodes();
        for (int c = 0; c < 4 && c < corners.Count(); ++c)
            face.corners[c] = corners[c];
        // The fourth slot of a triangle holds -1, not a node id.
        if (corners.Count() < 4)
            face.corners[3] = -1;
        faces->faces.Append(face);
    }
    report(93);
    report(97);
    // Inverts the map from region to property: regions 4 and 7 with property 2 become the entry 2
    // with the list 4, 7.
    for (const auto& entry : boundary->region_property) {
        List<int>* regions = faces->regionMaterials.Find(entry.value);
        if (!regions) {
            faces->regionMaterials.Set(entry.value, List<int>());
            regions = faces->regionMaterials.Find(entry.value);
        }
        if (!Contains(*regions, entry.key))
            regions->Append(entry.key);
    }
    report(100);
    // Replaced as the last step, so surface does not point at a half-filled list.
    surface = std::move(faces);
}

void MeshDisplayer::BuildGeometry()
{
    geometry = std::make_unique<ZTools::GeomRecon>();
    geometry->volume_mode = false;
    // Used as a set of node ids: the keys count, the values do not. Nodes come in through a set
    // with the Retain attribute or through their own.
    Dict<int, int> retained;
    for (const auto& entry : model.nodeSets) {
        if (!entry.value.attrs || !entry.value.attrs->Has(String("Retain")))
            continue;
        entry.value.GetData(retained, false);
    }
    for (const auto& entry : model.nodes)
        if (entry.value.attrs && entry.value.attrs->Has(String("Retain")))
            retained.Set(entry.key, 0);
    // Nodes go in before the facets that name them by id, and Reconstruct runs last, once facets
    // and region materials are in place.
    for (const auto& entry : model.nodes)
        geometry->AddNode({entry.key, entry.value.position, retained.Contains(entry.key)});
    // The facets come from the surface, so a caller need not run BuildSurface first.
    if (!surface)
        BuildSurface();
    for (const SurfaceFaces::Face& face : surface->faces)
        geometry->AddSurfaceFacet(face.faceId, face.CornerCount(), face.corners, face.regionA, face.regionB, false);
    for (const auto& entry : surface->regionMaterials)
        for (int region : entry.value)
            geometry->SetRegionMaterial(region, entry.key);
    geometry->Reconstruct(false);
}

List<Trivex> MeshDisplayer::FacePositions(const SurfaceFaces::Face& face) const
{
    List<Trivex> points;
    for (int c = 0; c < face.CornerCount(); ++c)
        points.Append(NodeCoord(face.corners[c]));
    return points;
}

void MeshDisplayer::DrawMesh(int v)
{
    if (!surface)
        return;
    // Keyed by the two ids, smaller first, so a shared edge is drawn once.
    Dict<ZTools::UPair<int>, int> edges;
    for (int f : surface->Selection(v)) {
        const SurfaceFaces::Face& face = surface->faces[f];
        const int count = face.CornerCount();
        for (int c = 0; c < count; ++c) {
            // The modulo closes the ring: in a quad, corner 3 pairs with corner 0. Edges 5-9 and
            // 9-5 of two neighbours share the key (5, 9).
            edges.Set(ZTools::SortedPair(face.corners[c], face.corners[(c + 1) % count]), 0);
        }
    }
    // For other values the lines take the colour already in force; push and pop have to stay
    // paired.
    const bool white = meshColor.value == 1;
    if (white)
        display->PushVectorColor(Z3DView::Color{1.0F, 1.0F, 1.0F, 1.0F});
    for (const auto& edge : edges)
        display->AddVector(NodeCoord(edge.key.first), NodeCoord(edge.key.second));
    if (white)
        display->PopVectorColor();
}

void MeshDisplayer::DrawNodeIds(int v)
{
    if (!surface)
        return;
    // Keeps a node shared by several faces from being labelled again for each of them.
    Dict<int, int> seen;
    for (int f : surface->Selection(v)) {
        const SurfaceFaces::Face& face = surface->faces[f];
        for (int c = 0; c < face.CornerCount(); ++c) {
            const int node = face.corners[c];
            if (seen.Set(node, 0))
                display->AddText(NodeCoord(node), String(node));
        }
    }
}

void MeshDisplayer::DrawSurface(int v)
{
    if (!surface)
        return;
    for (int f : surface->Selection(v))
        display->AddPolygon(FacePositions(surface->faces[f]));
}

void MeshDisplayer::DrawRegionFaces(int v)
{
    if (!surface)
        return;
    for (int f : surface->Selection(v)) {
        const SurfaceFaces::Face& face = surface->faces[f];
        // Pushed and popped around the single polygon, so the colour does not carry over to later
        // primitives.
        display->PushPolyColor(RegionColor(surface->SideRegion(face, v)));
        display->AddPolygon(FacePositions(face));
        display->PopPolyColor();
    }
}

void MeshDisplayer::DrawFaces(int v)
{
    if (!surface)
        return;
    for (int f : surface->Selection(v)) {
        const List<Trivex> points = FacePositions(surface->faces[f]);
        if (points.Count() == 3)
            display->AddTriangle(points[0], points[1], points[2]);
        else
            display->AddQuad(points[0], points[1], points[2], points[3]);
    }
}

void MeshDisplayer::DrawOutline()
{
    if (geometry)
        DrawEdgeCurves(*display, *geometry);
}

void MeshDisplayer::DrawOriginalSolid()
{
    if (!geometry)
        return;
    const bool curved = geometry->facet_patches.Count() <= kCurvedPatchLimit;
    for (const auto& entry : geometry->facet_patches)
        DrawBezierPatch(*display, *entry.value, curved);
}

// Spreads region numbers around the hue circle at full saturation and brightness 0.95. Region 0
// gives h = 0 and pure red (0.95, 0, 0). Region 1 gives x = 0.184 and h = 1.104, so sector 1 with
// f = 0.104 and the colour (0.852, 0.95, 0). The divisor is irrational, so in exact arithmetic two
// regions do not share a hue.
Z3DView::Color MeshDisplayer::RegionColor(int r)
{
    const double x = r / (2.0 * std::numbers::e);
    // Subtracting the floor keeps the fraction in range for negative r too: -1 gives x = -0.184,
    // fraction 0.816 and sector 4.
    const double h = 6.0 * (x - std::floor(x));
    const double s = std::floor(h);
    const double f = h - s;
    const float a = static_cast<float>(0.95 * f);
    const float b = static_cast<float>(0.95 * (1.0 - f));
    switch (static_cast<int>(s)) {
    case 0: return {0.95F, a, 0.0F, 1.0F};
    case 1: return {b, 0.95F, 0.0F, 1.0F};
    case 2: return {0.0F, 0.95F, a, 1.0F};
    case 3: return {0.0F, b, 0.95F, 1.0F};
    case 4: return {a, 0.0F, 0.95F, 1.0F};
    default: return {0.95F, 0.0F, b, 1.0F};
    }
}
