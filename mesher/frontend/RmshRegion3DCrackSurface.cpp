/*
 * Fills the crack surface record in two passes that share it. The first takes the triangles meshed
 * on the flaw's face groups, the second the quadrilaterals that the front templates leave on the
 * crack faces. Both add packed facets, node positions and node pairs. The side tables, face
 * elements, node mates and node id map are only read here, so they must be filled before the
 * export runs.
 */
#include "mesher/frontend/RmshRegion3D.h"

#include "mesher/solid/SolidModel.h"
#include "mesher/insert/Template3D.h"

#include <cstdlib>

namespace Msh3D {

using ZTools::Dict;
using ZTools::List;
using ZTools::Trivex;

namespace {

// A packed facet of the record: its signed corner count, then its corners.
void AppendCrackFacet(CrackRegion3D::CrackSurfaceRecord& record, int code, const int* nodes)
{
    record.Facets.Append(code);
    for (int i = 0; i < std::abs(code); ++i)
        record.Facets.Append(nodes[i]);
}

void AppendCrackNode(CrackRegion3D::CrackSurfaceRecord& record, int node, const Trivex& position, bool marked)
{
    // A node shared by several facets is set again each time and the last position stays, so the
    // template pass overrides the element pass.
    record.NodePositions.Set(node, position);
    if (marked)
        record.MarkedNodes.Set(node, 1);
}

void PairCrackNodes(CrackRegion3D::CrackSurfaceRecord& record, int a, int b)
{
    record.CoincidentPairs.Set(a, b);
    record.CoincidentPairs.Set(b, a);
}

// The template's position of the template vertex on a model vertex.
const Trivex* TemplatePosition(const Template3D& templ, int modelVertex)
{
    // Either lookup may fail; the caller then falls back to the node's own position.
    const ZTools::UPair<int>* onModel = templ.modelToTemplate.Find(modelVertex);
    if (!onModel)
        return nullptr;
    const Template3D::TemplateVertex* vertex = templ.vertices.Find(onModel->first);
    return vertex ? &vertex->position : nullptr;
}

} // namespace

void RmshRegion3D::ExportCrackSurfaces(CrackRegion3D::CrackSurfaceRecord& record)
{
    for (const auto entry : Solid->faceGroups) {
        const SolidModel::FaceGroupData& face = entry.value;
        if (face.faces.Count() == 0)
            continue;
        // The first face decides for the whole group, so a group must not mix sides. Its id may be
        // signed, while the table is keyed by the plain id.
        const int* side = FlawPatches.Find(std::abs(face.faces[0]));
        if (!side)
            continue;
        // Sides 1 and 0 give 3; side -1 gives -3, or 3 for a symmetric crack.
        const int code = *side >= 0 || InsertState.symmetricCrack ? 3 : -3;
        const List<Element>* elements = FaceElements.Find(entry.key);
        if (!elements)
            continue;
        for (const Element& element : *elements) {
            AppendCrackFacet(record, code, element.nodes);
            for (int i = 0; i < 3; ++i) {
                const int node = element.nodes[i];
                AppendCrackNode(record, node, NodePosition(node), false);
                if (const int* mate = MatedNodes.Find(node))
                    PairCrackNodes(record, node, *mate);
            }
        }
    }

    for (auto entry : Templates) {
        Template3D& templ = *entry.value;
        List<List<int>> quads;
        List<List<int>> partners;
        Dict<int, int> frontVertices;
        templ.CrackFaceQuads(quads, partners, frontVertices);
        Dict<int, int> flagged;
        // Front vertices are keyed by template vertex, but the quadrilaterals hold model vertices,
        // so the flags are rekeyed.
        for (const auto front : frontVertices) {
            if (const Template3D::TemplateVertex* vertex = templ.vertices.Find(front.key))
                flagged.Set(vertex->modelVertex, 0);
        }
        // The quadrilateral's four vertices as node ids; false when one has none.
        const auto mapQuad = [&](const List<int>& quad, int* nodes) {
            for (int k = 0; k < 4; ++k) {
                const int* node = Output.NodeIdMap.Find(quad[k]);
                if (!node)
                    return false;
                nodes[k] = *node;
            }
            return true;
        };
        const auto addNodes = [&](const List<int>& quad, const int* nodes) {
            for (int k = 0; k < 4; ++k) {
                const Trivex* position = TemplatePosition(templ, quad[k]);
                AppendCrackNode(record, nodes[k], position ? *position : NodePosition(nodes[k]),
                                flagged.Contains(quad[k]));
            }
        };
        for (int i = 0; i < quads.Count(); ++i) {
            int nodes[4];
            if (!mapQuad(quads[i], nodes))
                continue;
            AppendCrackFacet(record, 4, nodes);
            addNodes(quads[i], nodes);
            if (partners.Count() == 0)
                continue;
            const List<int>& partner = partners[i];
            // Here -2 is a marker, not a vertex, so it is tested before the node lookup; no -4
            // facet is written.
            if (partner[0] == -2) {
                for (const int node : nodes)
                    PairCrackNodes(record, node, -2);
                continue;
            }
            int partnerNodes[4];
            if (!mapQuad(partner, partnerNodes))
                continue;
            AppendCrackFacet(record, -4, partnerNodes);
            addNodes(partner, partnerNodes);
            // Corners match by index. With nodes 5, 6, 7, 8 and partner nodes 5, 6, 17, 18, nodes
            // 5 and 6 are shared and get -1, while 7 pairs with 17 and 8 with 18.
            for (int k = 0; k < 4; ++k) {
                if (nodes[k] == partnerNodes[k])
                    PairCrackNodes(record, nodes[k], -1);
                else
                    PairCrackNodes(record, nodes[k], partnerNodes[k]);
            }
        }
    }
}

} // namespace Msh3D
