/*
 * Turns the elements of each crack template into numbered mesh elements and nodes, then records
 * side flags, crack pairs, front and seam lists on those nodes. Model vertices become nodes
 * through the mesh's NodeIdMap, which all templates share, so two templates using one model vertex
 * meet at one node. Within a template the elements go first, because the steps after them only
 * look nodes up and do not make any.
 */
#include "mesher/insert/AddTemplate.h"

#include "base/IdRoom.h"

namespace Msh3D {

using ZTools::Dict;
using ZTools::List;

void AddTemplate::AddTemplateElements(TemplateList& templates, const ZTools::TemplateParams& params,
                                      RegionMesh& mesh, const Dict<int, int>& regionMaterials)
{
    // TemplateElemFirst and TemplateElemEnd bracket the ids taken here as a half-open range:
    // starting at 500 with 30 elements written, it runs from 500 up to but not including 530.
    mesh.TemplateElemFirst = mesh.NextElemId;
    const bool collapsed = params.FrontElemType == ZTools::TemplateParams::CollapsedBrickFront;
    // A front wedge written as a collapsed brick: the front vertex of each end
    // doubled, in the node order of the template's own constrained collapsed
    // bricks (front, front, angle k, angle k + 1). The front wedge lists each
    // end as (front, angle k + 1, angle k), so the two angles swap.
    static constexpr int collapsedOrder[8] = {0, 0, 2, 1, 3, 3, 5, 4};

    for (const std::unique_ptr<Template3D>& owned : templates) {
        Template3D& templ = *owned;
        templ.elementIdBase = mesh.NextElemId;
        const auto nodeOf = [&](int templateVertex) {
            const int vertex = templ.vertices.Get(templateVertex).modelVertex;
            if (const int* node = mesh.NodeIdMap.Find(vertex))
                return *node;
            // Several template vertices can stand for one model vertex. The first of them supplies
            // the position and the front test, whichever one the element names.
            const int first = templ.modelToTemplate.Get(vertex).first;
            const int node = MeshNode(vertex, templ.vertices.Get(first).position, mesh);
            if (templ.frontVertices.Contains(first) && !mesh.FrontNodes.Contains(node))
                mesh.FrontNodes.Set(node, 0);
            return node;
        };

        for (const auto entry : templ.elements) {
            const List<int>& element = entry.value;
            // An entry lists its corner vertices and then its region, so a count of 7 means a
            // six-node wedge.
            const int k = element.Count();
            if (k < 2)
                continue;
            const bool asBrick = collapsed && k == 7;
            const int count = asBrick ? 8 : k - 1;
            // Nodes are made even for an element that is not written.
            int nodes[8] = {};
            for (int i = 0; i < count; ++i) {
                const int node = nodeOf(element[asBrick ? collapsedOrder[i] : i]);
                // Longer entries still get all their nodes made, but only eight fit the array;
                // such entries are skipped below.
                if (i < 8)
                    nodes[i] = node;
            }
            const int region = element[-1];
            if (region < 0 || (count != 4 && count != 5 && count != 6 && count != 8))
                continue;
            CrackRegion3D::LinearElem written;
            written.id = ZTools::TakeNextId(mesh.NextElemId, "element");
            written.cornerCount = count;
            written.material = regionMaterials.Get(region);
            for (int i = 0; i < count; ++i)
                written.nodes[i] = nodes[i];
            mesh.LinearElems.Set(written.id, written);
        }

        Dict<int, int> flags;
        Dict<int, int> pairs;
        List<int> frontList;
        bool closed = false;
        templ.FrontVertexFlags(flags, pairs, frontList, closed);
        for (const auto entry : flags) {
            const int node = mesh.NodeIdMap.Get(entry.key);
            if (int* bits = mesh.NodeSides.Find(node))
                *bits |= entry.value;
            else
                mesh.NodeSides.Set(node, entry.value);
        }
        for (const auto entry : pairs)
            mesh.CrackNodePairs.Set(mesh.NodeIdMap.Get(entry.key), {mesh.NodeIdMap.Get(entry.value), -1});
        List<int> frontNodes;
        for (int vertex : frontList)
            frontNodes.Append(mesh.NodeIdMap.Get(vertex));
        mesh.Fronts.Append({std::move(frontNodes), templ.frontId, closed});
        List<int> seamNodes;
        for (const auto entry : flags) {
            if ((entry.value & (CrackRegion3D::SeamFirst | CrackRegion3D::SeamSecond)) != 0)
                seamNodes.Append(mesh.NodeIdMap.Get(entry.key));
        }
        // Appended even when no vertex carries a seam bit, so each template adds one entry here
        // and one to Fronts.
        mesh.SeamLines.Append({std::move(seamNodes), templ.frontId});
    }
    mesh.TemplateElemEnd = mesh.NextElemId;
}

} // namespace Msh3D
