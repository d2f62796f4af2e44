#include "mesher/solid/SolidModel.h"

#include "geometry/SearchTreeBezCurve.h"
#include "geometry/SearchTreeSpline.h"

#include <cstdlib>

namespace Msh3D {

using ZTools::Trivex;

namespace {

// The across direction at the middle of the edge, on the face's side taken in
// the face's own direction along the edge.
Trivex AcrossAtEdgeMiddle(const TrimmedFace& face, const SolidModel::EdgeData& edge, int use)
{
    return use > 0 ? face.SideMidFrame(edge.vertex0, edge.vertex1).second
                   : face.SideMidFrame(edge.vertex1, edge.vertex0).second;
}

} // namespace

std::unique_ptr<ZTools::SearchTreeBezCurve> SolidModel::BuildEdgeCurveTree() const
{
    auto tree = std::make_unique<ZTools::SearchTreeBezCurve>();
    for (const auto entry : edges) {
        const EdgeData& edge = entry.value;
        const FaceRef* head = edge.faceRefs;
        if (!head)
            continue;
        const FaceRef* second = head->next;
        if (second && !second->next) {
            // Two faces that continue across the edge with a bend of at most
            // about 45 degrees make no crease.
            const Trivex a = AcrossAtEdgeMiddle(GeometryOf(head->face), edge, head->face);
            const Trivex b = AcrossAtEdgeMiddle(GeometryOf(second->face), edge, second->face);
            if (a.Dot(b) <= -0.7071)
                continue;
        }
        tree->ids.Append(entry.key);
        tree->curves.Set(entry.key, GeometryOf(head->face).PatchEdgeCurve(edge.vertex0, edge.vertex1));
    }
    tree->BuildTree();
    return tree;
}

std::unique_ptr<ZTools::SearchTreeSpline> SolidModel::BuildFaceSurfaceTree() const
{
    auto tree = std::make_unique<ZTools::SearchTreeSpline>();
    for (const auto entry : faces) {
        if (entry.value.region0 == NoRegion && entry.value.region1 == NoRegion)
            continue;
        tree->ids.Append(entry.key);
        tree->patches.Set(entry.key, GeometryOf(entry.key).surface);
    }
    if (tree->ids.Count() == 0)
        return nullptr;
    tree->BuildTree();
    return tree;
}

} // namespace Msh3D
