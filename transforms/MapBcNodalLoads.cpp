#include "transforms/MapBc.h"

#include "femodel/FemWarning.h"
#include "femodel/SurfElemClass.h"
#include "transforms/SurfaceJet.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZTools {

namespace {

// Force and moment conditions whose values sit on nodes: per-node values
// (4, 7) or one value on every node (5, 8).
bool IsNodalLoad(int type)
{
    return type == 4 || type == 5 || type == 7 || type == 8;
}

bool IsTabledLoad(int type)
{
    return type == 4 || type == 7;
}

// Weights below this share of the whole are a point's rounding off the
// edge it lies on, not a load for the node across.
constexpr double kNoShare = 1e-9;

// The weights of a triangle's corners whose mean is the point's projection
// into the triangle's plane; false for a triangle without area.
bool TriangleWeights(const Trivex& a, const Trivex& b, const Trivex& c, const Trivex& p, double w[3])
{
    const Trivex v0 = b - a;
    const Trivex v1 = c - a;
    const Trivex v2 = p - a;
    const double d00 = v0.Dot(v0);
    const double d01 = v0.Dot(v1);
    const double d11 = v1.Dot(v1);
    const double d20 = v2.Dot(v0);
    const double d21 = v2.Dot(v1);
    const double den = d00 * d11 - d01 * d01;
    if (!(den > 0.0))
        return false;
    w[1] = (d11 * d20 - d01 * d21) / den;
    w[2] = (d00 * d21 - d01 * d20) / den;
    w[0] = 1.0 - w[1] - w[2];
    return true;
}

} // namespace

List<Pair<int, double>> MapBc::NodalLoadShares(const Trivex& p, const RangeSearchTree* faceTree, double h)
{
    List<Pair<int, double>> shares;
    if (!faceTree)
        return shares;
    bool have = false;
    bool bestInside = false;
    double bestDistance = 0.0;
    double bestLeast = 0.0;
    for (const SurfRef& ref : ProjectOnFaces(p, *faceTree, h, targetTools, targetFaceCache)) {
        const FaceInfo& face = targetFaceCache.Get(ref.face);
        // A node of the face at the point takes the whole load.
        for (int k = 0; k < face.nodeCount && k < face.pos.Count(); ++k)
            if (face.pos[k].Distance(p) <= h) {
                shares.Clear();
                shares.Append({face.nodes[k], 1.0});
                return shares;
            }
        const Trivex x = EvaluateSurface(*face.faceClass, ref.local, face.pos).x;
        // The corners' weights of the triangle (of a quadrilateral's two
        // halves, the one the point lies in) that holds the point: their
        // mean place is the point's, so that the load keeps its moment.
        const int halves[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (int half = 0; half < (face.cornerCount == 4 ? 2 : 1); ++half) {
            const int* t = halves[half];
            double w[3];
            if (!TriangleWeights(face.pos[t[0]], face.pos[t[1]], face.pos[t[2]], x, w))
                continue;
            const double least = std::min({w[0], w[1], w[2]});
            const double distance = x.Distance(p);
            const bool inside = least >= -1e-6;
            const bool better = !have || (inside && !bestInside) || (inside && bestInside && distance < bestDistance) ||
                                (!inside && !bestInside && least > bestLeast);
            if (!better)
                continue;
            have = true;
            bestInside = inside;
            bestDistance = distance;
            bestLeast = least;
            shares.Clear();
            double sum = 0.0;
            for (int k = 0; k < 3; ++k)
                if (std::abs(w[k]) > kNoShare) {
                    shares.Append({face.nodes[t[k]], w[k]});
                    sum += w[k];
                }
            for (Pair<int, double>& share : shares)
                share.second /= sum;
        }
    }
    // Only a triangle that holds the point gives its place.
    if (!bestInside)
        shares.Clear();
    return shares;
}

void MapBc::KeepNodalLoads()
{
    // The mapped force and moment conditions on nodes, by the source target
    // they shared: one target set serves all of them.
    struct Load {
        const FemModel::BoundCond* source = nullptr;
        FemModel::BoundCond* target = nullptr;
        /// Source node -> value.
        Dict<int, double> values;
    };
    Dict<Pair<int, int>, List<int>> groups;
    List<Load> loads;
    for (const auto& entry : sourceModel->boundConds) {
        const FemModel::BoundCond& source = entry.value;
        if (entry.key < 1 || !IsNodalLoad(source.type))
            continue;
        const bool onSet = source.targetKind == FemModel::BoundCond::NodeSetTarget && source.targetId != 0;
        if (!onSet && source.targetKind != FemModel::BoundCond::NodeTarget)
            continue;
        const int* targetId = targetModel->bcIds.Find(source.name);
        if (!targetId)
            continue;
        Load load;
        load.source = &source;
        load.target = &targetModel->boundConds.Get(*targetId);
        if (onSet) {
            const FemModel::Set* set = sourceModel->nodeSets.Find(source.targetId);
            if (!set)
                continue;
            const Dict<int, double>* table =
                IsTabledLoad(source.type) && source.fromSetValues && source.setValueList >= 0 &&
                        source.setValueList < set->distributions.Count()
                    ? &set->distributions[source.setValueList]
                    : nullptr;
            if (IsTabledLoad(source.type) && !table)
                continue;
            List<int> members;
            set->GetData(members, true);
            for (int node : members)
                if (const double* value = table ? table->Find(node) : &source.value)
                    load.values.Set(node, *value);
        } else {
            load.values.Set(source.targetId, source.value);
        }
        bool added = false;
        groups.FindOrAdd({source.targetKind, source.targetId}, List<int>(), added).Append(loads.Count());
        loads.Append(std::move(load));
    }
    if (loads.Count() == 0)
        return;

    // The source nodes the target lacks at their place: their loads are
    // spread over the target nodes about it.
    const auto kept = [this](int node) {
        const FemModel::Node* source = sourceModel->nodes.Find(node);
        const FemModel::Node* target = targetModel->nodes.Find(node);
        return source && target &&
               source->position.Distance(target->position) <= 1e-12 * (1.0 + source->position.Length());
    };
    Dict<int, int> moved;
    Trivex low(std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
               std::numeric_limits<double>::max());
    Trivex high = -low;
    for (const Load& load : loads)
        for (const auto& value : load.values) {
            const FemModel::Node* node = sourceModel->nodes.Find(value.key);
            if (!node || kept(value.key) || moved.Contains(value.key))
                continue;
            moved.Set(value.key, 0);
            for (int axis = 0; axis < 3; ++axis) {
                low[axis] = std::min(low[axis], node->position[axis]);
                high[axis] = std::max(high[axis], node->position[axis]);
            }
        }
    // Every load on nodes the target keeps stays as the geometric mapping left it.
    if (moved.Count() == 0)
        return;

    // The target's exterior faces whose corners' box meets the box of the
    // moved nodes: those that may hold one.
    double smallest = std::numeric_limits<double>::max();
    List<int> faces;
    for (const auto& entry : targetSurfFaces) {
        if (!targetFaceCache.Contains(entry.key))
            targetFaceCache.Set(entry.key, targetTools.FaceInfoOf(entry.key));
        const FaceInfo& face = targetFaceCache.Get(entry.key);
        if (!face.faceClass)
            continue;
        bool meets = true;
        for (int axis = 0; axis < 3 && meets; ++axis) {
            double least = face.pos[0][axis];
            double most = least;
            for (int k = 1; k < face.cornerCount; ++k) {
                least = std::min(least, face.pos[k][axis]);
                most = std::max(most, face.pos[k][axis]);
            }
            const double margin = 0.25 * entry.value;
            meets = least - margin <= high[axis] && most + margin >= low[axis];
        }
        if (meets) {
            faces.Append(entry.key);
            smallest = std::min(smallest, entry.value);
        }
    }
    const std::unique_ptr<RangeSearchTree> faceTree = faces.Count() > 0 ? BuildFaceTree(faces, targetTools) : nullptr;
    const double h = faces.Count() > 0 ? 1e-6 * smallest : 0.0;

    // Source node -> the target nodes that take its load, with their shares.
    Dict<int, List<Pair<int, double>>> sharesOf;
    for (const auto& entry : moved) {
        const Trivex& p = sourceModel->nodes.Get(entry.key).position;
        List<Pair<int, double>> shares = NodalLoadShares(p, faceTree.get(), h);
        if (shares.Count() == 0) {
            const List<int> nearest = NearestNodes(List<Trivex>{p}, h > 0.0 ? 1e3 * h : 1.0);
            if (nearest[0] < 0) {
                FemWarning("MapBc: the load on node %d has no node of the remeshed model near it; it is not "
                           "carried over",
                           entry.key);
                continue;
            }
            FemWarning("MapBc: node %d of a load lies on no face of the remeshed model; its load goes to the "
                       "nearest node %d",
                       entry.key, nearest[0]);
            shares.Append({nearest[0], 1.0});
        }
        sharesOf.Set(entry.key, std::move(shares));
    }

    for (const auto& group : groups) {
        bool anyMoved = false;
        for (int index : group.value)
            for (const auto& value : loads[index].values)
                anyMoved = anyMoved || moved.Contains(value.key);
        if (!anyMoved)
            continue;
        // The conditions' values on the target nodes.
        List<Dict<int, double>> tables;
        Dict<int, int> members;
        for (int index : group.value) {
            Dict<int, double> table;
            for (const auto& value : loads[index].values) {
                const List<Pair<int, double>>* shares = sharesOf.Find(value.key);
                if (!shares) {
                    if (!moved.Contains(value.key) && kept(value.key)) {
                        bool added = false;
                        table.FindOrAdd(value.key, 0.0, added) += value.value;
                        members.Set(value.key, 0);
                    }
                    continue;
                }
                for (const Pair<int, double>& share : *shares) {
                    bool added = false;
                    table.FindOrAdd(share.first, 0.0, added) += share.second * value.value;
                    members.Set(share.first, 0);
                }
            }
            tables.Append(std::move(table));
        }

        // The set that carries them: the one they were mapped onto, unless a
        // condition of another kind names it too, or they were on a single
        // node; then one of their own.
        const FemModel::BoundCond& first = *loads[group.value[0]].target;
        FemModel::Set* set = nullptr;
        if (group.key.first == FemModel::BoundCond::NodeSetTarget &&
            first.targetKind == FemModel::BoundCond::NodeSetTarget) {
            set = targetModel->nodeSets.Find(first.targetId);
            for (const auto& entry : targetModel->boundConds) {
                if (!set)
                    break;
                if (entry.value.targetKind != FemModel::BoundCond::NodeSetTarget || entry.value.targetId != set->id)
                    continue;
                bool ours = false;
                for (int index : group.value)
                    ours = ours || loads[index].target == &entry.value;
                if (!ours)
                    set = nullptr;
            }
        }
        if (!set && group.key.first == FemModel::BoundCond::NodeTarget && members.Count() == 1) {
            const int node = (*members.begin()).key;
            for (int k = 0; k < group.value.Count(); ++k) {
                FemModel::BoundCond& target = *loads[group.value[k]].target;
                target.targetKind = FemModel::BoundCond::NodeTarget;
                target.targetId = node;
                target.value = tables[k].Get(node);
            }
            continue;
        }
        if (!set) {
            const String base = first.name + "_nodes";
            String name = base;
            for (int n = 2; targetModel->nodeSetIds.Contains(name); ++n)
                name = base + "_" + String(n);
            set = &targetModel->AddNodeSet(NextNodeSetId(), name);
        }
        set->Clear();
        set->distributions.Clear();
        List<int> ids;
        for (const auto& member : members)
            ids.Append(member.key);
        set->AddMembers(ids, false);
        for (int k = 0; k < group.value.Count(); ++k) {
            FemModel::BoundCond& target = *loads[group.value[k]].target;
            set->distributions.Append(tables[k]);
            target.targetKind = FemModel::BoundCond::NodeSetTarget;
            target.targetId = set->id;
            target.type = target.type == 5 ? 4 : target.type == 8 ? 7 : target.type;
            target.fromSetValues = 1;
            target.setValueList = set->distributions.Count() - 1;
            target.value = 0.0;
        }
    }
}

} // namespace ZTools
