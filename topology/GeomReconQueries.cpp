/*
 * Answers questions about the model that a GeomRecon holds: its boundary facets, region ids and
 * materials, corner nodes, node normals and per-region patch copies. Volume mode reads the mesh
 * boundary, and otherwise the entered surface facets serve where there are any. NodeNormal walks
 * the facets through BoundaryFacets, so both share one lazily filled facet table. Sets of ids are
 * returned as dictionaries whose values are all 0.
 */
#include "topology/GeomRecon.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"

namespace ZTools {

GeomRecon::FacetCursor GeomRecon::BoundaryFacets()
{
    // The table is filled on the first call only; later calls put a new cursor on the same
    // entries.
    if (!facet_nodes) {
        facet_nodes = std::make_unique<Dict<int, List<int>>>();
        if (volume_mode) {
            for (MeshBoundary3D::FaceCursor face = boundary->Faces(); !face.AtEnd(); face.Next())
                facet_nodes->Set(face.Face(), face.Nodes());
        } else if (surface_facets) {
            for (const auto& entry : *surface_facets) {
                const int* c = entry.value.nodes;
                List<int> corners{c[0], c[1], c[2]};
                // A fourth node of -1 marks a triangle, so nodes {7, 8, 9, -1} give three corners.
                if (c[3] != -1)
                    corners.Append(c[3]);
                facet_nodes->Set(entry.key, corners);
            }
        }
    }
    return FacetCursor(*facet_nodes, nodes);
}

Dict<int, int> GeomRecon::RegionIds() const
{
    Dict<int, int> regions;
    if (volume_mode) {
        for (MeshBoundary3D::FaceCursor face = boundary->Faces(); !face.AtEnd(); face.Next()) {
            const Pair<int, int>* pair = face.Regions();
            // A face without a region pair counts as -1 on both sides, so -1 can be among the ids;
            // RegionMaterial answers -1 for it.
            regions.Set(pair ? pair->first : -1, 0);
            regions.Set(pair ? pair->second : -1, 0);
        }
    } else if (surface_facets) {
        for (const auto& entry : *surface_facets) {
            regions.Set(entry.value.region0, 0);
            regions.Set(entry.value.region1, 0);
        }
    }
    return regions;
}

int GeomRecon::RegionMaterial(int region) const
{
    if (region < 0)
        return -1;
    const int* material = nullptr;
    if (volume_mode)
        material = boundary->region_property.Find(region);
    else
        material = region_material ? region_material->Find(region) : nullptr;
    return material ? *material : -1;
}

// Empty while there is no reconstruction; a node shared by several vertices appears once.
Dict<int, int> GeomRecon::CornerNodes() const
{
    Dict<int, int> corners;
    if (recon)
        for (const auto& vertex : recon->vertices)
            for (const auto& node : *vertex)
                corners.Set(node.key, 0);
    return corners;
}

// Averages the facet normals at the node, weighted by area. On false, position and normal are left
// untouched.
bool GeomRecon::NodeNormal(int node, Trivex& position, Trivex& normal)
{
    double areaSum = 0.0;
    Trivex normalSum;
    int found = 0;
    for (FacetCursor facet = BoundaryFacets(); !facet.AtEnd(); facet.Next()) {
        const List<int>& corners = facet.Nodes();
        const int count = corners.Count();
        int j = 0;
        while (j < count && corners[j] != node)
            ++j;
        if (j == count)
            continue;
        const Trivex& at = Position(node);
        const Trivex toNext = Position(corners[(j + 1) % count]) - at;
        const Trivex toPrevious = Position(corners[(j + count - 1) % count]) - at;
        const Trivex cross = toNext.Cross(toPrevious);
        // This is the triangle at this corner, which for a quadrilateral is not the whole facet.
        const double area = 0.5 * cross.Length();
        areaSum += area;
        normalSum += cross.Normalized() * area;
        ++found;
    }
    if (found == 0) {
        if (surface_nodes.Contains(node))
            Logger::Instance().Warning(
                "%s", TextCatalog::Instance().TranslateC("Surface node exists, but is not a corner node"));
        return false;
    }
    // The average is not rescaled to unit length: areas 0.5 along z and 1.5 along x give (0.75, 0,
    // 0.25).
    position = Position(node);
    // Facets of no area leave no direction to average.
    normal = areaSum > 0.0 ? normalSum / areaSum : Trivex();
    return true;
}

RegionPatchSet MakeRegionPatchSet(int region, const TopoRecon3D& recon,
                                  const Dict<int, std::unique_ptr<CubicBezSurf>>& patches)
{
    RegionPatchSet set;
    int total = 0;
    for (const auto& entry : patches) {
        int region0 = -1, region1 = -1;
        recon.FacetRegions(entry.key, region0, region1);
        if (region0 == region || region1 == region)
            ++total;
    }
    // Counting first fixes the array's size, so the addresses stored in facet_patch stay valid
    // while it fills.
    set.patches = std::make_unique<CubicBezSurf[]>(total);
    for (const auto& entry : patches) {
        int region0 = -1, region1 = -1;
        recon.FacetRegions(entry.key, region0, region1);
        if (region1 != region && region0 != region)
            continue;
        CubicBezSurf& copy = set.patches[set.count];
        copy = *entry.value;
        // Copies keep their orientation when the region is on side 1 and are flipped when it is
        // only on side 0, so all face the same way relative to the region.
        if (region1 != region)
            copy.Flip();
        set.facet_patch.Set(entry.key, &copy);
        ++set.count;
    }
    return set;
}

} // namespace ZTools
