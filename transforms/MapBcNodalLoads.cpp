#include "transforms/MapBc.h"

#include "base/PointSearchTree.h"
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

/// The corners' shares of a load at a point, from its corner weights: the
/// corners of no weight are left out and the rest sum to one, so that the
/// shares' mean place stays the point's.
List<Pair<int, double>> CornerShares(const int* nodes, const double* weights, int count)
{
    List<Pair<int, double>> shares;
    double sum = 0.0;
    for (int k = 0; k < count; ++k)
        if (std::abs(weights[k]) > kNoShare) {
            shares.Append({nodes[k], weights[k]});
            sum += weights[k];
        }
    for (Pair<int, double>& share : shares)
        share.second /= sum;
    return shares;
}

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

// The tetrahedra that fill a solid element, as corner positions in its node
// list: a brick's six about its diagonal 0-6, a pyramid's two about its
// base's diagonal 0-2, a wedge's three.
constexpr int kTetsOfTet[1][4] = {{0, 1, 2, 3}};
constexpr int kTetsOfPyramid[2][4] = {{0, 1, 2, 4}, {0, 2, 3, 4}};
constexpr int kTetsOfWedge[3][4] = {{0, 1, 2, 3}, {1, 2, 3, 4}, {2, 3, 4, 5}};
constexpr int kTetsOfBrick[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6},
                                    {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
struct TetSplit {
    const int (*tets)[4];
    int count;
    int corners;
};
// By shape: tetrahedron, pyramid, wedge, brick.
constexpr TetSplit kTetSplits[4] = {
    {kTetsOfTet, 1, 4}, {kTetsOfPyramid, 2, 5}, {kTetsOfWedge, 3, 6}, {kTetsOfBrick, 6, 8}};

// The weights of a tetrahedron's corners whose mean is the point; false for
// a tetrahedron without volume.
bool TetWeights(const Trivex (&c)[4], const Trivex& p, double w[4])
{
    const Trivex e1 = c[1] - c[0];
    const Trivex e2 = c[2] - c[0];
    const Trivex e3 = c[3] - c[0];
    const Trivex d = p - c[0];
    const double det = e1.Dot(e2.Cross(e3));
    if (!(std::abs(det) > 1e-12 * e1.Length() * e2.Length() * e3.Length()))
        return false;
    w[1] = d.Dot(e2.Cross(e3)) / det;
    w[2] = e1.Dot(d.Cross(e3)) / det;
    w[3] = e1.Dot(e2.Cross(d)) / det;
    w[0] = 1.0 - w[1] - w[2] - w[3];
    return true;
}

// For each point (by its id) that a solid element of the model holds, the
// corners of the tetrahedron of that element about it, with weights whose
// sum is 1 and whose mean place is the point's: a load shared so keeps its
// force and its moment. A point no element holds has no entry.
Dict<int, List<Pair<int, double>>> ContainingCornerShares(const FemModel& model, const List<Pair<Trivex, int>>& points)
{
    Dict<int, List<Pair<int, double>>> shares;
    if (points.Count() == 0)
        return shares;
    const std::unique_ptr<PointSearchTree> tree = PointSearchTree::Create(points);
    Dict<int, double> bestLeast;
    for (const auto& entry : model.elems) {
        const FemModel::Elem& elem = entry.value;
        // The element's shape is its type halved (its order the remainder).
        if (elem.type < FemModel::ElemTet4 || elem.type > FemModel::ElemBrick20)
            continue;
        const TetSplit& split = kTetSplits[elem.type / 2];
        const int corners = split.corners;
        if (elem.nodes.Count() < corners)
            continue;
        Trivex pos[8];
        bool complete = true;
        for (int k = 0; k < corners && complete; ++k) {
            const FemModel::Node* node = model.nodes.Find(elem.nodes[k]);
            complete = node != nullptr;
            if (node)
                pos[k] = node->position;
        }
        if (!complete)
            continue;
        Trivex low = pos[0];
        Trivex high = pos[0];
        for (int k = 1; k < corners; ++k)
            for (int axis = 0; axis < 3; ++axis) {
                low[axis] = std::min(low[axis], pos[k][axis]);
                high[axis] = std::max(high[axis], pos[k][axis]);
            }
        const double margin = 1e-6 * low.Distance(high);
        const Trivex grown(margin, margin, margin);
        for (const int id : tree->FindNear(low - grown, high + grown)) {
            const Trivex& p = points[id].first;
            for (int t = 0; t < split.count; ++t) {
                const int* corner = split.tets[t];
                const Trivex tet[4] = {pos[corner[0]], pos[corner[1]], pos[corner[2]], pos[corner[3]]};
                double w[4];
                if (!TetWeights(tet, p, w))
                    continue;
                const double least = std::min({w[0], w[1], w[2], w[3]});
                const double* known = bestLeast.Find(id);
                if (least < -1e-6 || (known && least <= *known))
                    continue;
                bestLeast.Set(id, least);
                const int nodes[4] = {elem.nodes[corner[0]], elem.nodes[corner[1]], elem.nodes[corner[2]],
                                      elem.nodes[corner[3]]};
                shares.Set(id, CornerShares(nodes, w, 4));
            }
        }
    }
    return shares;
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
            const int nodes[3] = {face.nodes[t[0]], face.nodes[t[1]], face.nodes[t[2]]};
            shares = CornerShares(nodes, w, 3);
        }
    }
    // Only a triangle that holds the point gives its place.
    if (!bestInside)
        shares.Clear();
    return shares;
}

bool MapBc::KeptNode(int node)
{
    // A mesh node or an extra one (a reference node of a rigid element).
    const auto find = [node](const FemModel& model) {
        const FemModel::Node* found = model.nodes.Find(node);
        return found ? found : model.nativeNodes.Find(node);
    };
    const FemModel::Node* source = find(*sourceModel);
    const FemModel::Node* target = find(*targetModel);
    // The same tolerance as every other test of a kept node: a node whose
    // place came back through a deck's rounding keeps its load whole.
    return source && target && source->position.Distance(target->position) <= PlaceTolerance();
}

namespace {

bool IsMomentType(int type)
{
    return type == 7 || type == 8;
}

// The unit directions of the system at the point as matrix columns; the
// basic axes without a system. A system of cylindrical input (a NASTRAN
// CORD2C, kept by its axes) gives a load's components along its radius,
// angle and axis at the point.
RotationMatrix AxesAt(const FemModel& model, int system, const Trivex& point)
{
    const FemModel::CoordSys* found = system != 0 ? model.coordSystems.Find(system) : nullptr;
    if (!found)
        return RotationMatrix{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
    if ((found->flags & FemModel::CoordSys::CylindricalInput) && !(found->flags & FemModel::CoordSys::Cylindrical)) {
        const Trivex x = found->firstVector.Normalized();
        const Trivex k = x.Cross(found->secondVector.Normalized()).Normalized();
        const Trivex d = point - found->origin;
        const Trivex radial = d - k * d.Dot(k);
        const Trivex er = radial.Length() > 0.0 ? radial.Normalized() : x;
        const Trivex et = k.Cross(er);
        return RotationMatrix{er.x, et.x, k.x, er.y, et.y, k.y, er.z, et.z, k.z};
    }
    return found->RotationAt(point);
}

// Whether the system's directions change from place to place.
bool Varies(const FemModel& model, int system)
{
    const FemModel::CoordSys* found = system != 0 ? model.coordSystems.Find(system) : nullptr;
    return found && (found->flags & (FemModel::CoordSys::Cylindrical | FemModel::CoordSys::Spherical |
                                     FemModel::CoordSys::CylindricalInput));
}

// The system a load's components are in at a node: the load's own (a
// NASTRAN card's), else the node's.
int LoadSystem(const FemModel::BoundCond& load, const FemModel& model, int node)
{
    if (load.attrs && load.attrs->Has("nas_cid") && load.attrs->GetInt("nas_cid") != 0)
        return load.attrs->GetInt("nas_cid");
    const FemModel::Node* found = model.nodes.Find(node);
    return found ? found->coordSys : 0;
}

Trivex Times(const RotationMatrix& r, const Trivex& v)
{
    return Trivex(r[0] * v.x + r[1] * v.y + r[2] * v.z, r[3] * v.x + r[4] * v.y + r[5] * v.z,
                  r[6] * v.x + r[7] * v.y + r[8] * v.z);
}

Trivex TransposeTimes(const RotationMatrix& r, const Trivex& v)
{
    return Trivex(r[0] * v.x + r[3] * v.y + r[6] * v.z, r[1] * v.x + r[4] * v.y + r[7] * v.z,
                  r[2] * v.x + r[5] * v.y + r[8] * v.z);
}

// The first of the three component bits the condition holds (0 to 2); -1 for none.
int ComponentOf(std::uint32_t components, bool moment)
{
    for (int c = 0; c < 3; ++c)
        if (components & ((moment ? 16u : 1u) << c))
            return c;
    return -1;
}

} // namespace

bool MapBc::InVaryingSystem(const List<int>& indices, const List<NodalLoad>& loads) const
{
    for (int index : indices)
        for (const auto& value : loads[index].values)
            if (Varies(*sourceModel, LoadSystem(*loads[index].source, *sourceModel, value.key)))
                return true;
    return false;
}

void MapBc::SpreadInNodeSystems(List<int>& indices, List<NodalLoad>& loads,
                                const Dict<int, List<Pair<int, double>>>& sharesOf, List<Dict<int, double>>& tables,
                                Dict<int, int>& members)
{
    // The group's forces and moments apart: at each source node the vector
    // of its components in the node's system, turned into the basic system,
    // shared out, and turned into each taking node's system. A component the
    // group had no condition for gets one, in the same load steps.
    Dict<int, Dict<int, double>> byIndex;
    for (const bool moment : {false, true}) {
        int conditionOf[3] = {-1, -1, -1};
        Dict<int, Trivex> local;
        for (int index : indices) {
            const NodalLoad& load = loads[index];
            if (IsMomentType(load.source->type) != moment)
                continue;
            const int c = ComponentOf(load.source->components, moment);
            if (c < 0)
                continue;
            if (conditionOf[c] < 0)
                conditionOf[c] = index;
            for (const auto& value : load.values) {
                bool added = false;
                local.FindOrAdd(value.key, Trivex(), added)[c] += value.value;
            }
        }
        if (local.Count() == 0)
            continue;
        Dict<int, Trivex> taken;
        for (const auto& entry : local) {
            const List<Pair<int, double>>* shares = sharesOf.Find(entry.key);
            if (!shares) {
                if (KeptNode(entry.key)) {
                    bool added = false;
                    taken.FindOrAdd(entry.key, Trivex(), added) += entry.value;
                }
                continue;
            }
            const FemModel::Node& from = sourceModel->nodes.Get(entry.key);
            const FemModel::BoundCond& like = *loads[indices[0]].source;
            const Trivex basic =
                Times(AxesAt(*sourceModel, LoadSystem(like, *sourceModel, entry.key), from.position), entry.value);
            for (const Pair<int, double>& share : *shares) {
                const FemModel::Node& to = targetModel->nodes.Get(share.first);
                bool added = false;
                taken.FindOrAdd(share.first, Trivex(), added) += TransposeTimes(
                    AxesAt(*targetModel, LoadSystem(like, *targetModel, share.first), to.position),
                    share.second * basic);
            }
        }
        for (int c = 0; c < 3; ++c) {
            if (conditionOf[c] >= 0)
                continue;
            bool needed = false;
            for (const auto& entry : taken)
                needed = needed || entry.value[c] != 0.0;
            if (!needed)
                continue;
            int model = -1;
            for (int k = 0; k < 3 && model < 0; ++k)
                model = conditionOf[k];
            const FemModel::BoundCond& like = targetModel->boundConds.Get(loads[model].target);
            const int likeId = like.id;
            const std::uint32_t bit = (moment ? 16u : 1u) << c;
            FemModel::BoundCond& made = targetModel->MakeBcName(like.type, like.targetKind, like.targetId, bit, String());
            const int madeId = made.id;
            const FemModel::BoundCond& source = *targetModel->boundConds.Find(likeId);
            made.components = bit;
            made.attrs = source.attrs;
            made.tableName = source.tableName;
            for (FemModel::LoadStep& step : targetModel->loadSteps)
                for (int k = 0; k < step.bcIds.Count(); ++k)
                    if (step.bcIds[k] == likeId) {
                        step.bcIds.Append(madeId);
                        step.factors.Append(k < step.factors.Count() ? step.factors[k] : 1.0);
                        break;
                    }
            NodalLoad load;
            load.source = loads[model].source;
            load.target = madeId;
            loads.Append(std::move(load));
            indices.Append(loads.Count() - 1);
            conditionOf[c] = loads.Count() - 1;
        }
        for (int c = 0; c < 3; ++c) {
            if (conditionOf[c] < 0)
                continue;
            Dict<int, double> table;
            for (const auto& entry : taken) {
                table.Set(entry.key, entry.value[c]);
                members.Set(entry.key, 0);
            }
            byIndex.Set(conditionOf[c], std::move(table));
        }
    }
    for (int index : indices) {
        Dict<int, double>* table = byIndex.Find(index);
        tables.Append(table ? *table : Dict<int, double>());
    }
}

void MapBc::KeepNodalLoads()
{
    // The mapped force and moment conditions on nodes, by the source target
    // they shared: one target set serves all of them.
    using Load = NodalLoad;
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
        load.target = *targetId;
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
    const auto kept = [this](int node) { return KeptNode(node); };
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
        const FaceInfo& face = TargetFace(entry.key);
        if (face.faceClass && CornerBoxMeets(face, low, high, 0.25 * entry.value)) {
            faces.Append(entry.key);
            smallest = std::min(smallest, entry.value);
        }
    }
    const std::unique_ptr<RangeSearchTree> faceTree = faces.Count() > 0 ? BuildFaceTree(faces, targetTools) : nullptr;
    const double h = faces.Count() > 0 ? 1e-6 * smallest : 0.0;

    // Source node -> the target nodes that take its load, with their shares:
    // a node on the surface shares it among the corners of the new face it
    // lies on, one inside among the corners of the new element about it.
    Dict<int, List<Pair<int, double>>> onFaces;
    List<Pair<Trivex, int>> inside;
    Dict<int, int> insideIndex;
    for (const auto& entry : moved) {
        const Trivex& p = sourceModel->nodes.Get(entry.key).position;
        List<Pair<int, double>> shares = NodalLoadShares(p, faceTree.get(), h);
        if (shares.Count() > 0) {
            onFaces.Set(entry.key, std::move(shares));
        } else {
            insideIndex.Set(entry.key, inside.Count());
            inside.Append({p, inside.Count()});
        }
    }
    const Dict<int, List<Pair<int, double>>> inElements = ContainingCornerShares(*targetModel, inside);
    Dict<int, List<Pair<int, double>>> sharesOf;
    for (const auto& entry : moved) {
        const Trivex& p = sourceModel->nodes.Get(entry.key).position;
        List<Pair<int, double>> shares;
        if (const List<Pair<int, double>>* found = onFaces.Find(entry.key)) {
            shares = *found;
        } else if (const List<Pair<int, double>>* held = inElements.Find(insideIndex.Get(entry.key))) {
            shares = *held;
        }
        if (shares.Count() == 0) {
            const List<int> nearest = NearestNodes(List<Trivex>{p}, h > 0.0 ? 1e3 * h : 1.0);
            if (nearest[0] < 0) {
                FemWarning("MapBc: the load on node %d has no node of the remeshed model near it; it is not "
                           "carried over",
                           entry.key);
                continue;
            }
            FemWarning("MapBc: node %d of a load lies on no face and in no element of the remeshed model; its "
                       "load goes to the nearest node %d",
                       entry.key, nearest[0]);
            shares.Append({nearest[0], 1.0});
        }
        // A load in its node's system stays in it: a new node that takes
        // part of it and has no system of its own takes that one.
        const int system = sourceModel->nodes.Get(entry.key).coordSys;
        for (const Pair<int, double>& share : shares) {
            FemModel::Node* node = targetModel->nodes.Find(share.first);
            if (!node || system == 0 || node->coordSys == system || kept(share.first))
                continue;
            if (node->coordSys == 0)
                node->coordSys = system;
            else
                FemWarning("MapBc: node %d takes part of the load on node %d in system %d but has system %d",
                           share.first, entry.key, system, node->coordSys);
        }
        sharesOf.Set(entry.key, std::move(shares));
    }

    for (const auto& group : groups) {
        List<int> indices = group.value;
        bool anyMoved = false;
        for (int index : indices)
            for (const auto& value : loads[index].values)
                anyMoved = anyMoved || moved.Contains(value.key);
        if (!anyMoved)
            continue;
        // The conditions' values on the target nodes.
        List<Dict<int, double>> tables;
        Dict<int, int> members;
        if (InVaryingSystem(indices, loads))
            SpreadInNodeSystems(indices, loads, sharesOf, tables, members);
        else
            for (int index : indices) {
                Dict<int, double> table;
                for (const auto& value : loads[index].values) {
                    const List<Pair<int, double>>* shares = sharesOf.Find(value.key);
                    if (!shares) {
                        if (!moved.Contains(value.key) && kept(value.key)) {
                            bool added = false;
                            table.FindOrAdd(value.key, 0.0, added) += value.value;
                            members.Set(value.key, 0);
                        } else if (!moved.Contains(value.key)) {
                            FemWarning("MapBc: node %d of load %s is not in the remeshed model; its load is not "
                                       "carried over",
                                       value.key, loads[index].source->name.CStr());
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
        const FemModel::BoundCond& first = targetModel->boundConds.Get(loads[indices[0]].target);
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
                for (int index : indices)
                    ours = ours || loads[index].target == entry.key;
                if (!ours)
                    set = nullptr;
            }
        }
        if (!set && group.key.first == FemModel::BoundCond::NodeTarget && members.Count() == 1) {
            const int node = (*members.begin()).key;
            for (int k = 0; k < indices.Count(); ++k) {
                FemModel::BoundCond& target = targetModel->boundConds.Get(loads[indices[k]].target);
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
        for (int k = 0; k < indices.Count(); ++k) {
            FemModel::BoundCond& target = targetModel->boundConds.Get(loads[indices[k]].target);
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
