#include "mesher/solid/SolidModel.h"

#include "base/ParallelParts.h"
#include "geometry/SearchTreeBezCurve.h"
#include "geometry/SearchTreeSpline.h"

#include <cstddef>
#include <cstdlib>
#include <utility>
#include <vector>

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
    // Each edge is judged on its own, so a large table is judged in parts
    // side by side; the curves go in in the table's order all the same.
    const auto creased = [this](int, const EdgeData& edge) {
        const FaceRef* head = edge.faceRefs;
        if (!head)
            return false;
        const FaceRef* second = head->next;
        if (second && !second->next) {
            // Two faces that continue across the edge with a bend of at most
            // about 45 degrees make no crease.
            const Trivex a = AcrossAtEdgeMiddle(GeometryOf(head->face), edge, head->face);
            const Trivex b = AcrossAtEdgeMiddle(GeometryOf(second->face), edge, second->face);
            if (a.Dot(b) <= -0.7071)
                return false;
        }
        return true;
    };
    const auto curveOf = [this](int id, const EdgeData& edge) {
        return std::make_pair(id, GeometryOf(edge.faceRefs->face).PatchEdgeCurve(edge.vertex0, edge.vertex1));
    };
    const std::vector<std::pair<int, ZTools::CubicBezCurve>> kept =
        ZTools::CollectInParts<std::pair<int, ZTools::CubicBezCurve>>(
            edges, ZTools::PartsFor(static_cast<std::size_t>(edges.Count())), [](int, const EdgeData&) {},
            creased, curveOf);
    auto tree = std::make_unique<ZTools::SearchTreeBezCurve>();
    for (const auto& [id, curve] : kept) {
        tree->ids.Append(id);
        tree->curves.Set(id, curve);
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
