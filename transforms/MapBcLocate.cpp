#include "transforms/MapBc.h"
#include "transforms/MapBcBoxes.h"

#include "base/ParallelParts.h"
#include "femodel/ElemClass.h"
#include "femodel/ElemFaces.h"
#include "femodel/FemWarning.h"
#include "femodel/SurfElemClass.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace ZTools {

namespace {

constexpr int kMaxSearchQueries = 10;
/// The threads that read the boxes of a large list of faces.
constexpr std::size_t kFaceBoxParts = 4;
/// The parts a large face tree is built in side by side (the same tree): the
/// mapping waits for it once the node uses are made.
constexpr std::size_t kFaceTreeParts = 8;
constexpr int kMaxNodesPerElem = 27;

using MapBcDetail::GrowingBox;

RangeSearchTree::AABB BoxAround(const Trivex& p, const Trivex& halfWidths)
{
    RangeSearchTree::AABB box{};
    for (int axis = 0; axis < 3; ++axis) {
        box.min[axis] = p[axis] - halfWidths[axis];
        box.max[axis] = p[axis] + halfWidths[axis];
    }
    box.id = -1;
    return box;
}

// The coordinate system of a projection: the one all face nodes share, else
// none (-1). A system is its nodes': a point among nodes of several systems
// takes none of them (the node there keeps the one it was given, see
// MapBc::MapNodeSystems), as a node beside a transformed corner would
// otherwise join that corner's transform.
int ProjectionCsys(const FemModelTools::FaceInfo& face)
{
    for (int i = 1; i < face.csys.Count(); ++i)
        if (face.csys[i] != face.csys[0])
            return -1;
    return face.csys.Count() > 0 ? face.csys[0] : 0;
}

} // namespace

std::unique_ptr<MapBc::ElemLocator> MapBc::BuildElemTree(double& smallestSegment)
{
    smallestSegment = std::numeric_limits<double>::max();
    auto locator = std::make_unique<ElemLocator>();
    std::vector<RangeSearchTree::AABB> boxes;
    for (const auto& entry : sourceModel->elems) {
        // Only solid and planar elements can hold a point.
        if (!Fem::SolidElemClassOf(entry.value.type))
            continue;
        locator->infos.push_back(sourceTools.ElemInfoOf(entry.key));
        const ElemInfo& info = locator->infos.back();
        GrowingBox box;
        box.Add(info.boxMin);
        box.Add(info.boxMax);
        boxes.push_back(box.Grown(0.1, entry.key));
        smallestSegment = std::min(smallestSegment, FemModelTools::ElemMinEdgeLength(info));
    }
    // The records no longer move: the tree may point at them.
    std::vector<const ElemInfo*> records;
    records.reserve(locator->infos.size());
    for (const ElemInfo& info : locator->infos)
        records.push_back(&info);
    locator->tree.Build(static_cast<int>(boxes.size()), boxes.data(), records.data());
    return locator;
}

std::unique_ptr<RangeSearchTree> MapBc::BuildEdgeTree(const List<EdgeId>& edges)
{
    List<RangeSearchTree::AABB> boxes;
    for (const EdgeId& edge : edges) {
        const EdgeInfo info = sourceTools.EdgeInfoOf(edge);
        GrowingBox box;
        box.Add(info.firstPos);
        box.Add(info.secondPos);
        if (info.mid >= 0)
            box.Add(info.midPos);
        const int index = boxes.Count();
        boxes.Append(box.Grown(0.25, index));
        edgeBoxKeys.Set(index, edge);
    }
    return RangeSearchTree::Create(boxes);
}

std::unique_ptr<RangeSearchTree> MapBc::BuildFaceTree(const List<int>& faceKeys, const FemModelTools& tools,
                                                      const FaceBoxes* known)
{
    std::vector<RangeSearchTree::AABB> grown(static_cast<std::size_t>(faceKeys.Count()));
    std::vector<char> held(grown.size(), 0);
    // The faces whose boxes are not known are read in the order of their
    // keys, which keeps an element's faces together, instead of in the
    // list's order (a table's hash order, scattered over the model); the
    // boxes go into the tree in the list's order. A known box belongs to a
    // face that can be read, so the first face in key order that cannot be
    // read is still the first among those read.
    // The known boxes are looked up in parts side by side, each writing its
    // own faces' slots.
    std::vector<int> unknown;
    if (known) {
        const std::size_t count = grown.size();
        const std::size_t parts = count < 4096 ? 1 : kFaceBoxParts;
        RunParts(parts, [&](std::size_t part) {
            for (std::size_t i = count * part / parts; i < count * (part + 1) / parts; ++i)
                if (const RangeSearchTree::AABB* box = known->Find(faceKeys[static_cast<int>(i)])) {
                    grown[i] = *box;
                    held[i] = 1;
                }
        });
        for (std::size_t i = 0; i < count; ++i)
            if (!held[i])
                unknown.push_back(static_cast<int>(i));
    }
    const std::size_t toRead = known ? unknown.size() : grown.size();
    const auto placeOf = [&](std::size_t k) { return known ? static_cast<std::size_t>(unknown[k]) : k; };
    const std::vector<Pair<int, int>> byKey = MapBcDetail::PlacesByKey(
        toRead, [&](std::size_t k) { return faceKeys[static_cast<int>(placeOf(k))]; });
    // A face's box depends on the model alone, which is only read: a large
    // list is read in parts side by side, each a run of keys, so that the
    // first face in key order that cannot be read fails the call.
    const std::size_t parts = byKey.size() < 4096 ? 1 : kFaceBoxParts;
    RunPartsOrThrow(parts, [&](std::size_t part) {
        // One record read into face after face: its list keeps its storage.
        FemModelTools::FaceNodes face;
        MapBcDetail::ElemOfFaces elem(*tools.model);
        for (std::size_t k = byKey.size() * part / parts; k < byKey.size() * (part + 1) / parts; ++k) {
            const Pair<int, int>& entry = byKey[k];
            // Only the corner positions: the face's normals are not needed here.
            tools.ReadFaceNodes(elem.Of(entry.first), entry.first, face);
            const std::size_t at = placeOf(static_cast<std::size_t>(entry.second));
            held[at] = MapBcDetail::FaceSearchBox(
                entry.first, std::min(face.cornerCount, face.nodes.Count()),
                [&](int i) -> const Trivex& { return tools.model->nodes.Get(face.nodes[i]).position; }, grown[at]);
        }
    });
    // Every face held, as a rule: the tree is built from the boxes as they
    // are, else from those held, in order.
    if (std::find(held.begin(), held.end(), 0) == held.end()) {
        if (grown.empty())
            return nullptr;
        auto tree = std::make_unique<RangeSearchTree>();
        tree->BuildInParts(static_cast<int>(grown.size()), grown.data(), kFaceTreeParts);
        return tree;
    }
    List<RangeSearchTree::AABB> boxes(static_cast<int>(grown.size()));
    for (std::size_t i = 0; i < grown.size(); ++i)
        if (held[i])
            boxes.Append(grown[i]);
    if (boxes.Count() == 0)
        return nullptr;
    auto tree = std::make_unique<RangeSearchTree>();
    tree->BuildInParts(boxes.Count(), boxes.begin(), kFaceTreeParts);
    return tree;
}

const MapBc::ElemInfo* MapBc::ContainingElem(const Trivex& p, const ElemLocator& locator, double h,
                                             Trivex& natural)
{
    natural = Trivex();
    List<const ElemInfo*> candidates;
    double reach = h;
    for (int query = 0; query < kMaxSearchQueries && candidates.Count() == 0; ++query, reach *= 2.0)
        candidates = locator.tree.PayloadsMeetingBox(BoxAround(p, Trivex(reach, reach, reach)));
    if (candidates.Count() == 0) {
        FemWarning("MapBc::ContainingElem can't find any nearby elements");
        return nullptr;
    }

    // A linear element holds only points near the box of its nodes: at natural
    // coordinates within the inside tolerance 0.001 its shape functions are
    // no lower than -0.001 each (a tetrahedron's or wedge's a few times that),
    // which puts its points at most 0.003-0.006 of the box's extent beyond
    // it, and a converged solve is off its point by about 1e-5 of the size.
    // A twentieth of the diagonal is well beyond both, so the elements that
    // leave the point farther out are passed over without a solve; the
    // first element found is the one the full search finds.
    constexpr double kNodeBoxShare = 0.05;
    for (const ElemInfo* info : candidates) {
        if (Fem::WithinNodeBox(info->elemClass)) {
            const double margin = kNodeBoxShare * info->boxMin.Distance(info->boxMax);
            bool outside = false;
            for (int axis = 0; axis < 3; ++axis)
                outside = outside || p[axis] < info->boxMin[axis] - margin || p[axis] > info->boxMax[axis] + margin;
            if (outside)
                continue;
        }
        Trivex coords;
        if (FemModelTools::NaturalCoords(*info, p, coords) && info->elemClass->IsInside(coords, 0.001)) {
            natural = coords;
            return info;
        }
    }

    // No element holds the point: every candidate is solved for the nearest.
    List<Pair<const ElemInfo*, Trivex>> fallbacks;
    for (const ElemInfo* info : candidates) {
        Trivex coords;
        if (FemModelTools::NaturalCoords(*info, p, coords))
            fallbacks.Append({info, coords});
    }

    // Nothing holds the point: the candidate whose clamped point lies nearest.
    const ElemInfo* best = nullptr;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const auto& fallback : fallbacks) {
        const Trivex clamped = fallback.first->elemClass->ClampInside(fallback.second);
        double shapes[kMaxNodesPerElem];
        const int count = Shapes(*fallback.first, clamped, shapes);
        Trivex x;
        for (int i = 0; i < count; ++i)
            x += shapes[i] * fallback.first->pos[i];
        const double d = p.Distance(x);
        if (d < bestDistance) {
            bestDistance = d;
            best = fallback.first;
            natural = clamped;
        }
    }
    return best;
}

int MapBc::Shapes(const ElemInfo& elem, const Trivex& natural, double* shapes)
{
    return std::min(elem.elemClass->ShapeFunctions(natural, shapes), elem.pos.Count());
}

MapBc::EdgePoint MapBc::NearestEdgePoint(const Trivex& p, const RangeSearchTree& tree, double h, double dMax)
{
    EdgePoint result;
    const List<int> boxes = tree.QueryBox(BoxAround(p, Trivex(h, h, h)));
    double best = std::numeric_limits<double>::infinity();
    for (int box : boxes) {
        const EdgeInfo edge = sourceTools.EdgeInfoOf(edgeBoxKeys.Get(box));
        Trivex closest;
        double t = 0.0;
        if (!FemModelTools::ClosestPointOnEdge(edge, p, closest, t))
            continue;
        const double d = p.Distance(closest);
        if (!(t > -0.05 && t < 1.05) || d >= dMax || d >= best)
            continue;
        best = d;
        result.box = box;
        result.csys = edge.firstCsys == edge.secondCsys ? edge.firstCsys : -1;
        result.t = t;
        result.point = closest;
    }
    return result;
}

List<MapBc::SurfRef> MapBc::ProjectOnFaces(const Trivex& p, const RangeSearchTree& tree, double h,
                                            const FemModelTools& tools, Dict<int, FaceInfo>& cache)
{
    return ProjectOnFaces(p, tree, h, [&tools, &cache](int key) -> const FaceInfo& {
        if (const FaceInfo* face = cache.Find(key))
            return *face;
        cache.Set(key, tools.FaceInfoOf(key));
        return cache.Get(key);
    });
}

List<MapBc::SurfRef> MapBc::ProjectOnFaces(const Trivex& p, const RangeSearchTree& tree, double h,
                                            const std::function<const FaceInfo&(int)>& faceOf)
{
    List<SurfRef> result;
    const List<int> keys = tree.QueryBox(BoxAround(p, Trivex(h, h, h)));
    for (int key : keys) {
        const FaceInfo* face = &faceOf(key);
        Vec2D local;
        Trivex closest;
        if (!FemModelTools::ClosestPointOnFace(*face, p, local, closest)
            || !face->faceClass->IsInside(local, 0.05))
            continue;
        double shapes[8] = {};
        const int count = std::min(face->faceClass->ShapeFunctions(local, shapes), face->normals.Count());
        Trivex normal;
        for (int i = 0; i < count; ++i)
            normal += shapes[i] * face->normals[i];
        SurfRef ref;
        ref.face = key;
        ref.local = local;
        ref.normal = normal.Normalized();
        ref.csys = ProjectionCsys(*face);
        result.Append(ref);
    }
    return result;
}

List<int> MapBc::NearestNodes(const List<Trivex>& points, double h)
{
    if (!targetNodeTree) {
        List<Pair<Trivex, int>> nodes;
        for (const auto& entry : targetSurfNodes)
            if (const FemModel::Node* node = targetModel->nodes.Find(entry.key))
                nodes.Append({node->position, entry.key});
        targetNodeTree = PointSearchTree::Create(nodes);
    }
    List<int> result;
    // The widths carry over from point to point: a search that had to grow
    // for one point starts the next one as wide.
    Trivex widths(h, h, h);
    for (const Trivex& point : points) {
        int found = -1;
        for (int query = 0; query < kMaxSearchQueries && found < 0; ++query) {
            const List<int> ids = targetNodeTree->FindNear(point - widths, point + widths);
            if (ids.Count() == 0) {
                widths = 2.0 * widths;
                continue;
            }
            double best = std::numeric_limits<double>::infinity();
            for (int id : ids) {
                const double d = targetModel->nodes.Get(id).position.Distance(point);
                if (d < best) {
                    best = d;
                    found = id;
                }
            }
        }
        result.Append(found);
    }
    return result;
}

std::unique_ptr<NodeUseClusters> MapBc::BuildNodeUseClusters(const UseTable& uses, double tolerance,
                                                             double /*angle*/, PointUseTable* points) const
{
    std::unique_ptr<NodeUseClusters> clusters = NodeUseClusters::Create(this, tolerance);
    // The uses lie at source nodes; a use outside their box would only be
    // searched for more often.
    GrowingBox nodeBox;
    for (const auto* table : {&sourceModel->nodes, &sourceModel->nativeNodes})
        for (const auto& entry : *table)
            nodeBox.Add(entry.value.position);
    if (!nodeBox.empty)
        clusters->ExpectWithin(nodeBox.low, nodeBox.high);
    clusters->ExpectUses(uses.Count());
    for (const auto& entry : uses) {
        clusters->Add(entry.key);
        if (points && entry.key.kind == NodeUse::Point)
            points->Set(entry.key, PointRecordOf(entry.value));
    }
    return clusters;
}

} // namespace ZTools
