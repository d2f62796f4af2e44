// Local/global node matching: boundary faces and edges of the two models, and
// the pairing of the local cut-surface nodes with global nodes by position, by
// id and through the midside nodes of paired edges.
#include "transforms/SubmodelMerger.h"

#include "base/Assert.h"
#include "base/ParallelParts.h"
#include "femodel/FemWarning.h"
#include "femodel/NodePositions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iostream>
#include <utility>
#include <vector>

namespace ZTools {

namespace {

struct ShapeTables {
    int faceCount;
    int faceCorners[6][4]; // -1 closes a triangle
    int edgeCount;
    int edges[12][3]; // corner, corner, midside position
};

// Faces and edges by element shape, as positions in the element's node list.
const ShapeTables kTetShape = {4,
                               {{0, 1, 2, -1}, {1, 3, 2, -1}, {3, 0, 2, -1}, {1, 0, 3, -1}},
                               6,
                               {{0, 1, 4}, {1, 2, 5}, {2, 0, 6}, {1, 3, 8}, {3, 2, 7}, {3, 0, 9}}};
const ShapeTables kPyramidShape = {
    5,
    {{0, 1, 2, 3}, {0, 4, 1, -1}, {1, 4, 2, -1}, {2, 4, 3, -1}, {3, 4, 0, -1}},
    8,
    {{0, 1, 5}, {1, 2, 6}, {2, 3, 7}, {3, 0, 8}, {0, 4, 9}, {1, 4, 10}, {2, 4, 11}, {3, 4, 12}}};
const ShapeTables kWedgeShape = {
    5,
    {{0, 3, 4, 1}, {2, 5, 3, 0}, {1, 4, 5, 2}, {0, 1, 2, -1}, {3, 5, 4, -1}},
    9,
    {{0, 1, 6}, {1, 2, 7}, {2, 0, 8}, {3, 4, 9}, {4, 5, 10}, {5, 3, 11}, {0, 3, 12}, {1, 4, 13}, {2, 5, 14}}};
const ShapeTables kBrickShape = {6,
                                 {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}},
                                 12,
                                 {{0, 1, 8},
                                  {1, 3, 13},
                                  {3, 2, 9},
                                  {2, 0, 12},
                                  {4, 5, 10},
                                  {5, 7, 15},
                                  {7, 6, 11},
                                  {6, 4, 14},
                                  {1, 5, 17},
                                  {3, 7, 19},
                                  {0, 4, 16},
                                  {2, 6, 18}}};

// The shape of a solid type code (0 to 7), or null.
const ShapeTables* ShapeOf(FemModel::ElemType type)
{
    switch (static_cast<int>(type)) {
    case 0:
    case 1:
        return &kTetShape;
    case 2:
    case 3:
        return &kPyramidShape;
    case 4:
    case 5:
        return &kWedgeShape;
    case 6:
    case 7:
        return &kBrickShape;
    default:
        return nullptr;
    }
}

bool IsQuadraticSolid(FemModel::ElemType type)
{
    const int code = static_cast<int>(type);
    return code >= 0 && code <= 7 && code % 2 == 1;
}

// The node id at a position of the element's list, -1 past its end.
int NodeAtPosition(const FemModel::Elem& elem, int position)
{
    return position < elem.nodes.Count() ? elem.nodes[position] : -1;
}

double MatchDistance(const Trivex& a, const Trivex& b) { return (a - b).Length(); }

const FemModel::Node* FindModelNode(const FemModel& model, int id) { return model.nodes.Find(id); }

} // namespace

SubmodelMerger::SubmodelMerger() = default;
SubmodelMerger::~SubmodelMerger() = default;

void SubmodelMerger::SetModels(const FemModel& local, const FemModel& global)
{
    localModel = &local;
    globalModel = &global;
    tolerance = localTolerance = 0.0;
    globalTolerancePending = false;
}

void SubmodelMerger::ComputeTolerance()
{
    ZASSERT(localModel && globalModel);
    localTolerance = 1e-6 * localModel->MinEdgeLength();
    tolerance = localTolerance;
    globalTolerancePending = true;
    globalHasEdge = -1;
}

double SubmodelMerger::Tolerance() const
{
    if (globalTolerancePending) {
        ZASSERT(globalModel);
        const double global = 1e-6 * globalModel->MinEdgeLength();
        if (global < tolerance)
            tolerance = global;
        globalTolerancePending = false;
    }
    return tolerance;
}

bool SubmodelMerger::WithinTolerance(double distance) const
{
    if (!globalTolerancePending)
        return distance <= tolerance;
    // The tolerance is the smaller of the two parts: beyond the local part a
    // distance is beyond the tolerance.
    if (!(distance <= localTolerance))
        return false;
    // The global part is negative only for a model without a measurable edge,
    // which the first element nearly always settles.
    if (distance == 0.0) {
        if (globalHasEdge < 0)
            globalHasEdge = HasMeasurableEdge(globalModel->elems, globalModel->nodes) ? 1 : 0;
        return globalHasEdge == 1;
    }
    return distance <= Tolerance();
}

void SubmodelMerger::ToggleFace(const FaceRecord& face, FaceTable& faces)
{
    int sorted[4] = {-1, -1, -1, -1};
    int count = 0;
    for (int corner : face.corners) {
        if (corner != -1)
            sorted[count++] = corner;
    }
    // Three or four ids: an insertion sort, which the optimiser sees through.
    for (int i = 1; i < count; ++i) {
        for (int j = i; j > 0 && sorted[j - 1] > sorted[j]; --j)
            std::swap(sorted[j - 1], sorted[j]);
    }
    // A face met before goes; a new one is added as Set would add it, the
    // chain walked once for both.
    const UTriple<int> key {sorted[0], sorted[1], sorted[2]};
    if (!faces.Remove(key))
        faces.Add(key, face);
}

void SubmodelMerger::AddElementFaces(const FemModel::Elem& elem, FaceTable& faces, EdgeTable& edges)
{
    AddFacesOf(elem, faces);
    AddEdgesOf(elem, edges);
}

void SubmodelMerger::AddFacesOf(const FemModel::Elem& elem, FaceTable& faces)
{
    const ShapeTables* shape = ShapeOf(elem.type);
    if (!shape)
        return;
    for (int f = 0; f < shape->faceCount; ++f) {
        FaceRecord face;
        for (int c = 0; c < 4; ++c) {
            const int position = shape->faceCorners[f][c];
            face.corners[c] = position < 0 ? -1 : NodeAtPosition(elem, position);
        }
        face.elemId = elem.id;
        face.faceNumber = f;
        ToggleFace(face, faces);
    }
}

void SubmodelMerger::AddEdgesOf(const FemModel::Elem& elem, EdgeTable& edges)
{
    const ShapeTables* shape = ShapeOf(elem.type);
    if (!shape)
        return;
    const bool quadratic = IsQuadraticSolid(elem.type);
    for (int e = 0; e < shape->edgeCount; ++e) {
        const int a = NodeAtPosition(elem, shape->edges[e][0]);
        const int b = NodeAtPosition(elem, shape->edges[e][1]);
        const int midside = quadratic ? NodeAtPosition(elem, shape->edges[e][2]) : -1;
        edges.Set(SortedPair(a, b), midside);
    }
}

namespace {

// The corners of every face left in the table.
void AddFaceCorners(const SubmodelMerger::FaceTable& faces, SubmodelMerger::IdSet& nodes)
{
    for (const auto entry : faces) {
        for (int corner : entry.value.corners) {
            if (corner != -1)
                nodes.Set(corner, 0);
        }
    }
}

} // namespace

void SubmodelMerger::ScanLocalModel()
{
    ScanLocalFaces();
    ScanLocalEdges();
}

void SubmodelMerger::ScanLocalFaces()
{
    ZASSERT(localModel);
    for (const auto entry : localModel->elems)
        AddFacesOf(entry.value, localFaces);
    AddFaceCorners(localFaces, localBoundary);
}

void SubmodelMerger::ScanLocalEdges()
{
    ZASSERT(localModel);
    for (const auto entry : localModel->elems)
        AddEdgesOf(entry.value, localEdges);

    for (const auto entry : localEdges) {
        const FemModel::Node* first = FindModelNode(*localModel, entry.key.first);
        const FemModel::Node* second = FindModelNode(*localModel, entry.key.second);
        if (!first || !second)
            continue;
        if (!hasLocalBox) {
            boxLow = first->position;
            boxHigh = first->position;
            hasLocalBox = true;
        }
        for (const Trivex& p : {first->position, second->position}) {
            for (int axis = 0; axis < 3; ++axis) {
                boxLow[axis] = std::min(boxLow[axis], p[axis]);
                boxHigh[axis] = std::max(boxHigh[axis], p[axis]);
            }
        }
        const double length = MatchDistance(first->position, second->position);
        if (shortestLocalEdge < 0.0 || length < shortestLocalEdge)
            shortestLocalEdge = length;
    }
}

void SubmodelMerger::ScanInParts(const std::function<void()>& alongside)
{
    // The face and the edge tables are apart, and each is filled in the
    // elements' order as before; the global scan needs only the box of the
    // edges. Nothing is logged in the parts: the global nodes found missing
    // are reported here, after them, in their order.
    List<int> missing;
    const auto run = [&](std::size_t part) {
        if (part == 0) {
            ScanLocalFaces();
            alongside();
            return;
        }
        ScanLocalEdges();
        ScanGlobalNear(missing);
    };
    // A small scan is not worth a thread.
    if (localModel->elems.Count() + globalModel->elems.Count() < scanPartsFrom) {
        run(0);
        run(1);
    } else {
        RunPartsOrThrow(2, run);
    }
    ReportMissingGlobalNodes(missing);
}

void SubmodelMerger::ScanGlobalNearRegion()
{
    List<int> missing;
    ScanGlobalNear(missing);
    ReportMissingGlobalNodes(missing);
}

void SubmodelMerger::ScanGlobalNear(List<int>& missing)
{
    ZASSERT(globalModel);
    // An empty local model has no box and so no near region.
    if (!hasLocalBox)
        return;
    const auto inBox = [this](const Trivex& p) {
        for (int axis = 0; axis < 3; ++axis) {
            if (p[axis] < boxLow[axis] || p[axis] > boxHigh[axis])
                return false;
        }
        return true;
    };
    // The nodes inside the box first, one pass over the positions; the test
    // of every element then reads only its node ids.
    const NodesWhere inside(globalModel->nodes, inBox);
    if (!inside.Empty()) {
        // The near elements are found in parts side by side and then enter
        // their faces in the table's order, on which the face table's order
        // rests.
        const std::vector<const FemModel::Elem*> near = CollectInParts<const FemModel::Elem*>(
            globalModel->elems, PartsFor(static_cast<std::size_t>(globalModel->elems.Count())),
            [](int, const FemModel::Elem& soon) { PrefetchNodeList(soon); },
            [&inside](int, const FemModel::Elem& elem) {
                const int count = elem.nodes.Count();
                // The corners lead the node list; the first half of a
                // quadratic element's list holds them.
                const int tested = count <= 8 ? count : count / 2;
                for (int i = 0; i < tested; ++i) {
                    if (inside.Contains(elem.nodes[i]))
                        return true;
                }
                return false;
            },
            [](int, const FemModel::Elem& elem) { return &elem; });
        for (const FemModel::Elem* elem : near)
            AddElementFaces(*elem, globalFaces, globalEdges);
    }
    AddFaceCorners(globalFaces, globalBoundary);
    if (globalBoundary.Count() == 0)
        return;

    List<int> ids;
    for (const auto entry : globalBoundary) {
        if (globalModel->nodes.Contains(entry.key))
            ids.Append(entry.key);
        else
            missing.Append(entry.key);
    }
    BuildSearchTree(ids);
}

void SubmodelMerger::ReportMissingGlobalNodes(const List<int>& missing) const
{
    for (int id : missing) {
        FemWarning("Global model is missing node: %d", id);
        if (localModel && localModel->nodes.Contains(id))
            FemWarning("Local model has node: %d", id);
    }
}

void SubmodelMerger::BuildSearchTree(const List<int>& globalIds)
{
    std::vector<Trivex> points;
    std::vector<int> ids;
    points.reserve(static_cast<std::size_t>(globalIds.Count()));
    ids.reserve(static_cast<std::size_t>(globalIds.Count()));
    for (int id : globalIds) {
        const FemModel::Node* node = FindModelNode(*globalModel, id);
        if (!node)
            continue;
        points.push_back(node->position);
        ids.push_back(id);
    }
    searchTree = std::make_unique<KdTree3D>(static_cast<int>(points.size()), points.data(), ids.data());
}

void SubmodelMerger::AddPair(int localId, int globalId)
{
    matchedNodes.Set(localId, globalId);
    globalToLocal.Set(globalId, localId);
}

void SubmodelMerger::MatchNodesByPosition()
{
    if (!searchTree)
        return;
    // The cut surface as recorded when the model was cut, when it still fits
    // the model; else the boundary found by the scan.
    List<int> candidates;
    bool recorded = false;
    if (const int* setId = localModel->nodeSetIds.Find("AUTO_CUT_SURF")) {
        if (const FemModel::Set* set = localModel->nodeSets.Find(*setId)) {
            set->GetData(candidates, true);
            recorded = candidates.Count() > 0;
            for (int id : candidates)
                recorded = recorded && localModel->nodes.Contains(id);
        }
    }
    if (!recorded) {
        candidates.Clear();
        for (const auto entry : localBoundary)
            candidates.Append(entry.key);
    }

    if (const int* setId = globalModel->nodeSetIds.Find("GLOBAL_CONNECT_SURF")) {
        const FemModel::Set* set = globalModel->nodeSets.Find(*setId);
        List<int> members;
        if (set)
            set->GetData(members, true);
        if (members.Count() > 0)
            BuildSearchTree(members);
    }

    const double h = 0.05 * shortestLocalEdge;
    const Trivex half(h, h, h);
    for (int localId : candidates) {
        const FemModel::Node* node = FindModelNode(*localModel, localId);
        if (!node)
            continue;
        const List<int> found = searchTree->FindNear(node->position - half, node->position + half);
        int best = -1;
        double bestDistance = 0.0;
        for (int globalId : found) {
            const double distance = MatchDistance(globalModel->nodes.Get(globalId).position, node->position);
            if (best == -1 || distance < bestDistance) {
                best = globalId;
                bestDistance = distance;
            }
        }
        if (best != -1)
            AddPair(localId, best);
    }
}

SubmodelMerger::IdSet SubmodelMerger::TiedNodes(const IdSet& retainedNodes) const
{
    IdSet tied;
    for (const auto entry : localModel->ties) {
        for (const List<String>* names : {&entry.value.firstSurfaces, &entry.value.secondSurfaces}) {
            for (const String& name : *names) {
                const int* setId = localModel->nodeSetIds.Find(name);
                const FemModel::Set* set = setId ? localModel->nodeSets.Find(*setId) : nullptr;
                if (!set)
                    continue;
                List<int> members;
                set->GetData(members, true); // a whole-model set gives every node
                for (int id : members) {
                    if (!retainedNodes.Contains(id))
                        tied.Set(id, 0);
                }
            }
        }
    }
    return tied;
}

void SubmodelMerger::MatchNodesById(const IdSet& retainedNodes)
{
    if (!searchTree)
        return;
    const IdSet excluded = TiedNodes(retainedNodes);
    bool reported = false;
    for (const auto entry : localBoundary) {
        const int id = entry.key;
        if (excluded.Contains(id))
            continue;
        const FemModel::Node* global = FindModelNode(*globalModel, id);
        const FemModel::Node* local = FindModelNode(*localModel, id);
        if (!global || !local)
            continue;
        if (WithinTolerance(MatchDistance(global->position, local->position))) {
            AddPair(id, id);
            continue;
        }
        if (!reported) {
            std::cout << "Matching local and global nodes ids, " << "but coordinates differ; "
                      << "node not retained for cut surface: " << id << std::endl;
            reported = true;
        }
    }
}

void SubmodelMerger::MatchMidsideNodes(bool shortReport)
{
    bool reported = false;
    for (const auto entry : localEdges) {
        const int* first = matchedNodes.Find(entry.key.first);
        const int* second = matchedNodes.Find(entry.key.second);
        if (!first || !second)
            continue;
        const int* stored = globalEdges.Find(SortedPair(*first, *second));
        const int globalMidside = (!stored || *stored == 0) ? -1 : *stored;
        const int localMidside = entry.value;
        if (localMidside < 0 || globalMidside < 0)
            continue;
        if (localMidside == globalMidside) {
            AddPair(localMidside, globalMidside);
            continue;
        }
        if (reported)
            continue;
        reported = true;
        std::cout << "Local and global midside node ids differ";
        const FemModel::Node* local = FindModelNode(*localModel, localMidside);
        const FemModel::Node* global = FindModelNode(*globalModel, globalMidside);
        if (!shortReport && local && global && WithinTolerance(MatchDistance(local->position, global->position)))
            std::cout << ", but have the same coordinates; " << "node not retained for cut surface.";
        std::cout << std::endl;
    }
}

void SubmodelMerger::FindCutSurfaceNodes(const FemModel& local, const FemModel& global, const IdSet& retainedNodes,
                                         List<int>& cutNodes)
{
    SetModels(local, global);
    // The local model's tolerance is measured beside the local faces' scan.
    ScanInParts([this] { ComputeTolerance(); });
    MatchNodesById(retainedNodes);
    if (globalEdges.Count() > 0)
        MatchMidsideNodes(false);
    cutNodes.Clear();
    for (const auto entry : matchedNodes)
        cutNodes.Append(entry.key);
}

} // namespace ZTools
