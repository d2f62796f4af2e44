/*
 * Turns a reconstruction, and optionally a crack growth history, into a DisplayObject whose named
 * groups can be shown or hidden separately. The three Make functions only choose the flags for
 * BuildModelDisplay, which opens one group at a time and lets a Draw helper add primitives to it.
 * Drawing the mesh also fills the polygon search tree, so that tree can be built only after the
 * mesh pass. The caller's unique_ptrs own both search trees, while the display receives plain
 * pointers to them.
 */
#include "gui/view/ModelDisplay.h"

#include "base/Dict.h"
#include "base/Pair.h"
#include "core/Z3DCore.h"
#include "geometry/SearchTreePoly.h"
#include "geometry/SearchTreeSpline.h"
#include "gui/view/DisplayObject.h"
#include "records/CrackGrowthData.h"
#include "topology/GeomRecon.h"

using ZTools::CubicBezSurf;
using ZTools::Dict;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

const Z3DView::Color kModelRegionColors[14] = {
    {0.0F, 0.0F, 1.0F, 1.0F}, {0.0F, 1.0F, 0.0F, 1.0F}, {1.0F, 0.0F, 0.0F, 1.0F}, {1.0F, 1.0F, 0.0F, 1.0F},
    {1.0F, 0.0F, 1.0F, 1.0F}, {0.0F, 1.0F, 1.0F, 1.0F}, {1.0F, 0.5F, 0.0F, 1.0F}, {1.0F, 0.5F, 0.5F, 1.0F},
    {0.5F, 1.0F, 0.5F, 1.0F}, {0.5F, 0.0F, 1.0F, 1.0F}, {0.0F, 0.5F, 0.5F, 1.0F}, {0.0F, 0.5F, 1.0F, 1.0F},
    {0.0F, 1.0F, 0.5F, 1.0F}, {0.0F, 1.0F, 0.5F, 1.0F},
};

namespace {

// Above this many patches in one set each is drawn as one flat triangle
// instead of nine, which keeps large models quick to draw.
constexpr int kCurvedPatchLimit = 10000;

// The patch parameters of the subdivision; the triangles follow the flat
// triangle's orientation, (0, 1), (0, 0), (1, 0).
constexpr double kThird = 0.3333;
// Together with kThird this adds up to 1, so the points (kThird, kTwoThirds) and (kTwoThirds,
// kThird) stay on the patch's slanted edge, where the two parameters sum to 1.
constexpr double kTwoThirds = 0.6667;
// Six triangles point the same way as the whole patch and three are turned round to fill the gaps
// between them. All nine list their corners in the same sense of rotation; swapping two corners of
// one would turn its facing against the others.
constexpr double kSubTriangles[9][3][2] = {
    {{0, 1}, {0, kTwoThirds}, {kThird, kTwoThirds}},
    {{0, kTwoThirds}, {0, kThird}, {kThird, kThird}},
    {{kThird, kThird}, {kThird, kTwoThirds}, {0, kTwoThirds}},
    {{kThird, kTwoThirds}, {kThird, kThird}, {kTwoThirds, kThird}},
    {{0, kThird}, {0, 0}, {kThird, 0}},
    {{kThird, 0}, {kThird, kThird}, {0, kThird}},
    {{kThird, kThird}, {kThird, 0}, {kTwoThirds, 0}},
    {{kTwoThirds, 0}, {kTwoThirds, kThird}, {kThird, kThird}},
    {{kTwoThirds, kThird}, {kTwoThirds, 0}, {1, 0}},
};

// Dereferences recon.recon without a test, so the caller must have checked it, as DrawSolid does.
// The limit applies to this region's own count: regions of 6000 and 12000 patches give 54000 and
// 12000 triangles.
void DrawRegion(DisplayObject& display, const ZTools::GeomRecon& recon, int region)
{
    const ZTools::RegionPatchSet set = ZTools::MakeRegionPatchSet(region, *recon.recon, recon.facet_patches);
    const bool curved = set.count <= kCurvedPatchLimit;
    for (int i = 0; i < set.count; ++i)
        DrawBezierPatch(display, set.patches[i], curved);
}

const Z3DView::Color& RegionColor(int material)
{
    // A negative material takes the first colour, because % would keep the sign and index before
    // the array. Material 16 gives 16 % 14 = 2, the third colour.
    return kModelRegionColors[material < 0 ? 0 : material % 14];
}

// Edge curves and corner markers are added in every mode; only the patches depend on the flags.
// Without byRegion the flags have no effect, since that branch returns before they are read.
void DrawSolid(DisplayObject& display, ZTools::GeomRecon& recon, bool byRegion, bool useFaceFlags,
               const List<bool>& faceFlags)
{
    DrawEdgeCurves(display, recon);

    for (const auto& corner : recon.CornerNodes())
        if (const Trivex* position = recon.nodes.Find(corner.key))
            display.AddMarker(*position);

    if (!byRegion) {
        // Here the limit is tested against the whole model: 10000 patches still become 90000
        // triangles, while 10001 become just 10001.
        const bool curved = recon.facet_patches.Count() <= kCurvedPatchLimit;
        for (const auto& entry : recon.facet_patches)
            DrawBezierPatch(display, *entry.value, curved);
        return;
    }
    if (!recon.recon)
        return;

    // The regions in the order of the region table, which the flags follow.
    List<ZTools::Pair<int, int>> materials;
    // Serves as a set of materials: only its number of keys is used, not the stored 0.
    Dict<int, int> distinct;
    for (const auto& region : recon.RegionIds()) {
        // Skipping the outside before the append keeps the list in step with the flags: region ids
        // -1, 4, 7 put region 4 at index 0 and region 7 at index 1.
        if (region.key == -1)
            continue;
        const int material = recon.RegionMaterial(region.key);
        materials.Append({region.key, material});
        distinct.Set(material, 0);
    }
    for (int index = 0; index < materials.Count(); ++index) {
        // With a single material the regions keep the current polygon colour, unless the flags
        // below ask for colour.
        bool coloured = distinct.Count() >= 2;
        if (useFaceFlags) {
            // Regions beyond the end of a short flag list count as unset, so an empty list draws
            // no patches. The continue comes before the colour is pushed, which keeps push and pop
            // paired.
            if (index >= faceFlags.Count() || !faceFlags[index])
                continue;
            coloured = true;
        }
        if (coloured)
            display.PushPolyColor(RegionColor(materials[index].second));
        DrawRegion(display, recon, materials[index].first);
        if (coloured)
            display.PopPolyColor();
    }
}

// Draws the facets and fills the tree's nodes and polygons in one pass, then draws the collected
// edges. It leaves calling BuildTree to the caller.
void DrawMesh(DisplayObject& display, ZTools::GeomRecon& recon, ZTools::SearchTreePoly& polygonTree)
{
    // An edge shared by two facets is drawn once.
    Dict<ZTools::UPair<int>, int> edges;
    int polygon = 0;
    for (ZTools::GeomRecon::FacetCursor facet = recon.BoundaryFacets(); !facet.AtEnd(); facet.Next()) {
        const List<int>& ids = facet.Nodes();
        List<Trivex> corners;
        for (int id : ids)
            if (const Trivex* position = recon.nodes.Find(id))
                corners.Append(*position);
        // A facet with a node that has no position is left out of the drawing, the edges and the
        // tree alike. Past this test corners[i] is the position of ids[i], which the code below
        // relies on.
        if (corners.Count() != ids.Count() || corners.Count() < 3)
            continue;
        if (corners.Count() == 4)
            display.AddQuad(corners[0], corners[1], corners[2], corners[3]);
        else
            display.AddTriangle(corners[0], corners[1], corners[2]);
        // The modulo closes the outline from the last node back to the first. Sorting gives both
        // directions one key, so an edge met as 5 to 9 and later as 9 to 5 is stored once.
        for (int i = 0; i < ids.Count(); ++i)
            edges.Set(ZTools::SortedPair(ids[i], ids[(i + 1) % ids.Count()]), 0);

        for (int i = 0; i < ids.Count(); ++i)
            polygonTree.nodes.Set(ids[i], corners[i]);
        // The number advances only for facets that were kept, so polygon numbers have no gaps but
        // can differ from the facet's position in the cursor.
        polygonTree.AddPolygon(polygon++, ids);
    }
    for (const auto& edge : edges)
        display.AddVector(recon.nodes.Get(edge.key.first), recon.nodes.Get(edge.key.second));
}

void DrawFronts(DisplayObject& display, const ZTools::CrackGrowthData& growth)
{
    for (const ZTools::CrackStep& step : growth.steps)
        for (const ZTools::CrackFront& front : step.fronts) {
            // A front without points still shows where it runs.
            Trivex previous = front.start;
            // Two points give three segments: start to first, first to second, and second to stop.
            for (const ZTools::FrontPoint& point : front.points) {
                display.AddVector(previous, point.Coord);
                previous = point.Coord;
            }
            display.AddVector(previous, front.stop);
        }
}

} // namespace

std::unique_ptr<DisplayObject> BuildModelDisplay(ZTools::GeomRecon& recon, const ZTools::CrackGrowthData* growth,
                                                 std::unique_ptr<ZTools::SearchTreeSpline>& patchTree,
                                                 std::unique_ptr<ZTools::SearchTreePoly>& polygonTree, bool byRegion,
                                                 bool useFaceFlags, const List<bool>& faceFlags)
{
    const String solid("solid");
    const String mesh("mesh");
    const String fronts("fronts");

    auto display = std::make_unique<DisplayObject>();
    display->PushGroup(solid);
    DrawSolid(*display, recon, byRegion, useFaceFlags, faceFlags);
    display->PopGroup();

    // Picking on the solid asks the outer surface, each patch under its facet.
    patchTree = ZCore::Z3DCore::MakeEdgeSearchTree(recon);
    display->SetSolidSearchTree(patchTree.get());
    display->SetDisplayMode(2);

    polygonTree = std::make_unique<ZTools::SearchTreePoly>();
    display->PushGroup(mesh);
    DrawMesh(*display, recon, *polygonTree);
    display->PopGroup();
    polygonTree->BuildTree();
    display->SetMeshSearchTree(polygonTree.get());

    if (growth) {
        display->PushGroup(fronts);
        DrawFronts(*display, *growth);
        display->PopGroup();
    }

    display->SetGroupVisible(solid, true);
    display->SetGroupVisible(mesh, false);
    display->SetGroupVisible(fronts, false);
    return display;
}

std::unique_ptr<DisplayObject> MakeModelDisplay(ZTools::GeomRecon& recon, const ZTools::CrackGrowthData* growth,
                                                std::unique_ptr<ZTools::SearchTreeSpline>& patchTree,
                                                std::unique_ptr<ZTools::SearchTreePoly>& polygonTree)
{
    // With byRegion false the flag list is not read, so an empty one will do.
    return BuildModelDisplay(recon, growth, patchTree, polygonTree, false, false, List<bool>());
}

std::unique_ptr<DisplayObject> MakeRegionModelDisplay(ZTools::GeomRecon& recon,
                                                      const ZTools::CrackGrowthData* growth,
                                                      std::unique_ptr<ZTools::SearchTreeSpline>& patchTree,
                                                      std::unique_ptr<ZTools::SearchTreePoly>& polygonTree,
                                                      bool byRegion)
{
    return BuildModelDisplay(recon, growth, patchTree, polygonTree, byRegion, false, List<bool>());
}

std::unique_ptr<DisplayObject> MakeFilteredModelDisplay(ZTools::GeomRecon& recon,
                                                        const ZTools::CrackGrowthData* growth,
                                                        std::unique_ptr<ZTools::SearchTreeSpline>& patchTree,
                                                        std::unique_ptr<ZTools::SearchTreePoly>& polygonTree,
                                                        const List<bool>& faceFlags)
{
    // byRegion has to be true as well, or DrawSolid would take the plain branch and ignore the
    // flags.
    return BuildModelDisplay(recon, growth, patchTree, polygonTree, true, true, faceFlags);
}

void DrawBezierPatch(Z3DView::DisplayManager& display, const CubicBezSurf& patch, bool curved)
{
    if (!curved) {
        display.AddTriangle(patch.Evaluate(0, 1), patch.Evaluate(0, 0), patch.Evaluate(1, 0));
        return;
    }
    for (const auto& triangle : kSubTriangles)
        display.AddTriangle(patch.Evaluate(triangle[0][0], triangle[0][1]),
                            patch.Evaluate(triangle[1][0], triangle[1][1]),
                            patch.Evaluate(triangle[2][0], triangle[2][1]));
}

void DrawEdgeCurves(Z3DView::DisplayManager& display, const ZTools::GeomRecon& recon)
{
    for (const auto& edge : recon.edge_records) {
        const ZTools::BSpline3D* curve = edge.value.curve.get();
        if (!curve)
            continue;
        // A curve of 3 segments is drawn in 6 steps, at parameters 0, 1/6 and so on up to 1. With
        // 0 segments the loop is empty and nothing is divided by steps. The casts prevent an
        // integer division, which would give 0 for each j below steps.
        const int steps = 2 * curve->segmentCount;
        for (int j = 0; j < steps; ++j)
            display.AddVector(curve->Evaluate(static_cast<double>(j) / steps),
                              curve->Evaluate(static_cast<double>(j + 1) / steps));
    }
}
