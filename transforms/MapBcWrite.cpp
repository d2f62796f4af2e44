#include "transforms/MapBc.h"

#include "femodel/FemWarning.h"
#include "femodel/RecordedFaces.h"
#include "femodel/SurfElemClass.h"
#include "transforms/SurfaceJet.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZTools {

namespace {

// Set members as a table.
Dict<int, int> MemberTable(const FemModel::Set& set)
{
    Dict<int, int> members;
    set.GetData(members, true);
    return members;
}

void AddTo(Dict<int, double>& table, int id, double value)
{
    if (double* present = table.Find(id))
        *present += value;
    else
        table.Set(id, value);
}

// Matched node -> the values it carries (the last key in table order wins).
Dict<int, List<double>> CarriedValues(const MapBc::MatchUses& matched)
{
    Dict<int, List<double>> values;
    for (const auto& entry : matched)
        values.Set(entry.key.use.node, entry.key.values);
    return values;
}

// The unit face direction: the mean of the corner normals.
Trivex FaceDirection(const FemModelTools::FaceInfo& face)
{
    Trivex sum;
    for (int i = 0; i < face.cornerCount && i < face.normals.Count(); ++i)
        sum += face.normals[i];
    return sum.Normalized();
}

double Cross2D(const Vec2D& v, const Vec2D& w)
{
    return v.x * w.y - v.y * w.x;
}

double SignedArea(const List<Vec2D>& polygon)
{
    double sum = 0.0;
    for (int k = 0; k < polygon.Count(); ++k) {
        const Vec2D& previous = polygon[k == 0 ? polygon.Count() - 1 : k - 1];
        sum += previous.x * polygon[k].y - previous.y * polygon[k].x;
    }
    return 0.5 * sum;
}

// One Sutherland–Hodgman pass: the part of the polygon on the left of the
// clip edge (from to to); sides closer than eps count as on the edge.
List<Vec2D> ClipByEdge(const List<Vec2D>& polygon, const Vec2D& from, const Vec2D& to, double eps)
{
    List<Vec2D> output;
    const Vec2D edge(to.x - from.x, to.y - from.y);
    const auto side = [&](const Vec2D& c) {
        const double s = Cross2D(edge, Vec2D(c.x - from.x, c.y - from.y));
        return std::abs(s) < eps ? 0.0 : s;
    };
    for (int i = 0; i < polygon.Count(); ++i) {
        const Vec2D& c = polygon[i];
        const Vec2D& next = polygon[(i + 1) % polygon.Count()];
        const double s = side(c);
        const double sNext = side(next);
        if (s > 0.0 && sNext > 0.0) {
            output.Append(next);
        } else if (s > 0.0) {
            output.Append(MapBc::LineIntersection2D(c, next, from, to));
        } else if (s < 0.0 && sNext >= 0.0) {
            output.Append(MapBc::LineIntersection2D(c, next, from, to));
            if (sNext > 0.0)
                output.Append(next);
        } else if (s == 0.0 && sNext >= 0.0) {
            output.Append(next);
        }
    }
    return output;
}

// The consistent-load weights of a point load e on a face of k nodes.
double PointLoadWeight(int nodeCount, int position, int cornerCount, double e)
{
    const bool corner = position < cornerCount;
    switch (nodeCount) {
    case 3:
        return e / 3.0;
    case 4:
        return e / 4.0;
    case 6:
        return corner ? 0.0 : e / 3.0;
    case 8:
        return corner ? -e / 12.0 : e / 3.0;
    default:
        return e / nodeCount;
    }
}

// The covered share above which a surface set takes a target face.
constexpr double kTakenShare = 0.495;

// The share FaceOverlapRatio gives for a face covered whole: 1 for a
// triangle, its area over that of its first three corners' triangle else.
double WholeShare(const FemModelTools::FaceInfo& face)
{
    const auto twiceArea = [&face](int a, int b, int c) {
        return (face.pos[b] - face.pos[a]).Cross(face.pos[c] - face.pos[a]).Length();
    };
    const double first = twiceArea(0, 1, 2);
    if (face.cornerCount < 4 || first <= 0.0)
        return 1.0;
    return (first + twiceArea(0, 2, 3)) / first;
}

bool Disjoint(const List<int>& a, const List<int>& b)
{
    for (int x : a)
        for (int y : b)
            if (x == y)
                return false;
    return true;
}

bool IsForceOrMomentType(int type)
{
    return type >= 4 && type <= 9;
}

// A remeshed face lies on a recorded face when its centre lies within this
// share of its shortest edge from that face and both face the same way to
// within 30 degrees.
constexpr double kOnFaceShare = 0.25;
constexpr double kOnFaceCosine = 0.86602540378443865;
// The change of force past which the carried faces are reported, a share
// of the force's magnitude.
constexpr double kForceChange = 0.01;

// The area of a face: the sum of the consistent nodal shares of a unit value.
double FaceArea(const FemModelTools::FaceInfo& face)
{
    if (!face.faceClass || face.nodeCount > 8 || face.pos.Count() < face.nodeCount)
        return 0.0;
    const double ones[8] = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    double nodal[8] = {};
    face.faceClass->ConsistentNodalScalars(&face.pos[0], ones, nodal);
    double area = 0.0;
    for (int i = 0; i < face.nodeCount; ++i)
        area += nodal[i];
    return area;
}

// The box of a face's corners.
RangeSearchTree::AABB CornerBox(const FemModelTools::FaceInfo& face)
{
    RangeSearchTree::AABB box{};
    for (int axis = 0; axis < 3; ++axis) {
        box.min[axis] = box.max[axis] = face.pos[0][axis];
        for (int i = 1; i < face.cornerCount; ++i) {
            box.min[axis] = std::min(box.min[axis], face.pos[i][axis]);
            box.max[axis] = std::max(box.max[axis], face.pos[i][axis]);
        }
    }
    return box;
}

Trivex CornerCentre(const FemModelTools::FaceInfo& face)
{
    Trivex sum;
    for (int i = 0; i < face.cornerCount; ++i)
        sum += face.pos[i];
    return face.cornerCount > 0 ? sum / face.cornerCount : sum;
}

// Two unit axes of the plane normal to the unit normal; false for a zero normal.
bool PlaneAxes(const Trivex& normal, Trivex& u, Trivex& w)
{
    if (std::abs(normal.x) > std::abs(normal.y) && std::abs(normal.x) > std::abs(normal.z))
        u = Trivex(-normal.y / normal.x, 1.0, 0.0).Normalized();
    else if (std::abs(normal.y) > std::abs(normal.z))
        u = Trivex(0.0, -normal.z / normal.y, 1.0).Normalized();
    else if (normal.z != 0.0)
        u = Trivex(1.0, 0.0, -normal.x / normal.z).Normalized();
    else
        return false;
    w = normal.Cross(u).Normalized();
    return true;
}

List<Vec2D> ProjectedCorners(const FemModelTools::FaceInfo& face, const Trivex& u, const Trivex& w)
{
    List<Vec2D> polygon;
    for (int i = 0; i < face.cornerCount; ++i)
        polygon.Append(Vec2D(face.pos[i].Dot(u), face.pos[i].Dot(w)));
    return polygon;
}

// The part of the polygon inside the convex clip polygon (Sutherland–Hodgman).
List<Vec2D> ClipToConvex(List<Vec2D> polygon, List<Vec2D> clip)
{
    if (polygon.Count() < 3 || clip.Count() < 3)
        return List<Vec2D>();
    // The clip polygon must turn left for its inside to be on the left of its edges.
    if (SignedArea(clip) < 0.0)
        clip.Reverse();
    double perimeter = 0.0;
    for (int k = 0; k < clip.Count(); ++k)
        perimeter += clip[k].Distance(clip[(k + 1) % clip.Count()]);
    const double eps = perimeter * 1e-10 / clip.Count();
    for (int k = 0; k < clip.Count() && polygon.Count() > 0; ++k)
        polygon = ClipByEdge(polygon, clip[k], clip[(k + 1) % clip.Count()], eps);
    return polygon.Count() < 3 ? List<Vec2D>() : polygon;
}

// Shares below this are the rounding of faces that only touch, shares this
// close to 1 that of a face covered whole.
constexpr double kTouchingShare = 1e-9;

// The share of face a's corner polygon that face b's covers, both projected
// on the plane of the unit normal.
double CoveredShare(const FemModelTools::FaceInfo& a, const FemModelTools::FaceInfo& b, const Trivex& normal)
{
    Trivex u;
    Trivex w;
    if (!PlaneAxes(normal, u, w))
        return 0.0;
    const List<Vec2D> polygon = ProjectedCorners(a, u, w);
    const double whole = polygon.Count() < 3 ? 0.0 : std::abs(SignedArea(polygon));
    if (whole <= 0.0)
        return 0.0;
    return std::abs(SignedArea(ClipToConvex(polygon, ProjectedCorners(b, u, w)))) / whole;
}

double Sum(const List<double>& values)
{
    double sum = 0.0;
    for (double value : values)
        sum += value;
    return sum;
}

bool IsFacePressure(const FemModel::BoundCond& condition)
{
    return condition.type == 10 || condition.type == 11;
}

} // namespace

const MapBc::FaceInfo& MapBc::TargetFace(int key)
{
    if (const FaceInfo* face = targetFaceCache.Find(key))
        return *face;
    targetFaceCache.Set(key, targetTools.FaceInfoOf(key));
    return targetFaceCache.Get(key);
}

bool MapBc::CornerBoxMeets(const FaceInfo& face, const Trivex& low, const Trivex& high, double margin)
{
    if (face.cornerCount < 1 || face.pos.Count() < face.cornerCount)
        return false;
    const RangeSearchTree::AABB box = CornerBox(face);
    for (int axis = 0; axis < 3; ++axis)
        if (box.min[axis] - margin > high[axis] || box.max[axis] + margin < low[axis])
            return false;
    return true;
}

Dict<int, List<int>> MapBc::NodeFaceMap() const
{
    Dict<int, List<int>> nodeFaces;
    for (const auto& entry : targetSurfFaces)
        for (int node : targetTools.FaceNodesOf(entry.key).nodes) {
            if (!nodeFaces.Contains(node))
                nodeFaces.Set(node, List<int>());
            nodeFaces.Get(node).AppendUnique(entry.key);
        }
    return nodeFaces;
}

Dict<String, List<int>> MapBc::ApplyMatches(const MatchTable& matches, double x, const RangeSearchTree* sourceFaceTree)
{
    Dict<String, List<int>> fallbackNames;
    Dict<int, List<int>> nodeFaces;
    for (const auto& entry : matches)
        if (entry.key.second == SetRef::SurfSetUse) {
            nodeFaces = NodeFaceMap();
            break;
        }
    Dict<int, List<SetShare>> shares;
    for (const auto& entry : matches) {
        const int id = entry.key.first;
        switch (entry.key.second) {
        case SetRef::NodeSetUse:
            if (FemModel::Set* set = targetModel->nodeSets.Find(id)) {
                const List<int> fallback = ApplyNodeSet(*set, entry.value, x);
                if (fallback.Count() > 0)
                    fallbackNames.Set(set->name, fallback);
            }
            break;
        case SetRef::SurfSetUse:
            if (FemModel::Set* set = targetModel->surfSets.Find(id))
                ApplySurface(*set, entry.value, nodeFaces, sourceFaceTree, &shares);
            break;
        case SetRef::EdgeSetUse:
            if (FemModel::Set* set = targetModel->nodeSets.Find(id))
                ApplyEdgeSet(*set, entry.value);
            break;
        case SetRef::SingleNode: {
            // The conditions point at the target node that took over the
            // source node (the same id for a retained node).
            const Dict<int, int>* conditions = nodeBcMap.Find(id);
            if (!conditions || entry.value.Count() == 0)
                break;
            const int node = (*entry.value.begin()).key.use.node;
            for (const auto& condition : *conditions) {
                const FemModel::BoundCond* source = sourceModel->boundConds.Find(condition.key);
                const int* targetId = source ? targetModel->bcIds.Find(source->name) : nullptr;
                if (!targetId)
                    continue;
                FemModel::BoundCond& target = targetModel->boundConds.Get(*targetId);
                target.targetKind = FemModel::BoundCond::NodeTarget;
                target.targetId = node;
            }
            break;
        }
        default:
            break;
        }
    }
    SettleSharedFaces(shares);
    return fallbackNames;
}

List<int> MapBc::ApplyNodeSet(FemModel::Set& set, const MatchUses& matched, double x)
{
    List<int> fallback;
    for (const auto& entry : matched)
        set.AddMember(entry.key.use.node);
    const FemModel::Set* source = SourceNodeSet(set.name);
    for (int n = 0; n < set.distributions.Count(); ++n) {
        const SetTableKey key{set.id, n};
        if (!densityTables.Contains(key)) {
            for (const auto& entry : matched)
                if (n < entry.key.values.Count())
                    set.distributions[n].Set(entry.key.use.node, entry.key.values[n]);
            continue;
        }
        const Dict<int, double> reintegrated = ReintegrateDensity(set, matched, n, densityTotals.Get(key));
        bool complete = true;
        for (const auto& entry : matched)
            complete = complete && reintegrated.Contains(entry.key.use.node);
        if (complete) {
            for (const auto& entry : matched) {
                const int node = entry.key.use.node;
                const double* original =
                    source && n < source->distributions.Count() ? source->distributions[n].Find(node) : nullptr;
                set.distributions[n].Set(node, original ? *original : reintegrated.Get(node));
            }
            continue;
        }

        // A matched node off the set's faces: the source forces go to the
        // nearest exterior nodes instead, and the set is rebuilt from them.
        fallback.Append(n);
        if (!source)
            continue;
        List<int> members;
        source->GetData(members, true);
        List<Trivex> positions;
        List<int> placed;
        for (int member : members)
            if (const FemModel::Node* node = sourceModel->nodes.Find(member)) {
                positions.Append(node->position);
                placed.Append(member);
            }
        const List<int> nearest = NearestNodes(positions, 4.0 * x);
        set.Clear();
        for (int i = 0; i < placed.Count(); ++i) {
            const double* value =
                n < source->distributions.Count() ? source->distributions[n].Find(placed[i]) : nullptr;
            if (nearest[i] < 0 || !value)
                continue;
            set.AddMember(nearest[i]);
            AddTo(set.distributions[n], nearest[i], *value);
        }
    }
    return fallback;
}

Dict<int, double> MapBc::ReintegrateDensity(const FemModel::Set& set, const MatchUses& matched, int table,
                                            double total)
{
    Dict<int, double> density;
    for (const auto& entry : matched)
        if (table < entry.key.values.Count())
            density.Set(entry.key.use.node, entry.key.values[table]);

    Dict<int, double> result;
    double sum = 0.0;
    for (const auto& entry : set.FacesOnNodes()) {
        const FaceInfo face = targetTools.FaceInfoOf(entry.key);
        if (!face.faceClass)
            continue;
        double values[8] = {};
        double nodal[8] = {};
        const int corners = face.cornerCount;
        for (int i = 0; i < corners; ++i) {
            const double* value = density.Find(face.nodes[i]);
            values[i] = value ? *value : 0.0;
        }
        // The density runs linearly along each edge.
        for (int j = 0; corners + j < face.nodeCount; ++j)
            values[corners + j] = (values[j] + values[(j + 1) % corners]) / 2.0;
        face.faceClass->ConsistentNodalScalars(&face.pos[0], values, nodal);
        for (int i = 0; i < face.nodeCount; ++i) {
            AddTo(result, face.nodes[i], nodal[i]);
            sum += std::abs(nodal[i]);
        }
    }
    // Scaled back to the source: to its net force when it has one, since the
    // sums of absolute values differ between face kinds (a traction on
    // eight-node faces pulls the corners back, on six-node faces it does
    // not); to its total of absolute values for a self-balanced load; not at
    // all when the re-integrated values are all zero.
    const double sourceNet = SourceNetForce(set, table);
    double net = 0.0;
    for (const auto& entry : result)
        net += entry.value;
    double scale = sum > 0.0 ? total / sum : 1.0;
    if (std::abs(sourceNet) > 1e-9 * total && std::abs(net) > 1e-9 * sum)
        scale = sourceNet / net;
    for (auto entry : result)
        entry.value *= scale;
    return result;
}

double MapBc::SourceNetForce(const FemModel::Set& set, int table) const
{
    // The nodes that took part in the densities are those of the density table.
    const FemModel::Set* source = SourceNodeSet(set.name);
    const Dict<int, double>* densities = densityTables.Find({set.id, table});
    if (!source || !densities || table >= source->distributions.Count())
        return 0.0;
    double net = 0.0;
    for (const auto& entry : *densities)
        if (const double* force = source->distributions[table].Find(entry.key))
            net += *force;
    return net;
}

void MapBc::ApplyEdgeSet(FemModel::Set& set, const MatchUses& matched)
{
    const Dict<int, List<double>> values = CarriedValues(matched);
    Dict<EdgeId, int> seen;
    List<EdgeInfo> kept;
    for (const auto& entry : values) {
        for (const EdgeId& edge : targetTools.EdgesAtNode(entry.key)) {
            if (seen.Contains(edge))
                continue;
            seen.Set(edge, 0);
            const EdgeInfo info = targetTools.EdgeInfoOf(edge);
            if (values.Contains(info.first) && values.Contains(info.second)
                && (info.mid < 0 || values.Contains(info.mid)))
                kept.Append(info);
        }
    }
    const auto place = [&](int node, int count) {
        set.AddMember(node);
        const List<double>& carried = values.Get(node);
        for (int j = 0; j < count && j < set.distributions.Count(); ++j)
            set.distributions[j].Set(node, carried[j]);
    };
    for (const EdgeInfo& edge : kept) {
        const int shared = std::min(values.Get(edge.first).Count(), values.Get(edge.second).Count());
        place(edge.first, shared);
        place(edge.second, shared);
        if (edge.mid >= 0)
            place(edge.mid, std::min(shared, values.Get(edge.mid).Count()));
    }
}

void MapBc::ApplySurface(FemModel::Set& set, const MatchUses& matched, const Dict<int, List<int>>& nodeFaces,
                         const RangeSearchTree* sourceFaceTree, Dict<int, List<SetShare>>* shares)
{
    const Dict<int, List<double>> values = CarriedValues(matched);
    Dict<int, List<int>> faceLists;
    Dict<int, int> sourceFaces;
    bool valued = false;
    for (const auto& entry : matched) {
        faceLists.Set(entry.key.use.node, entry.value);
        for (int face : entry.value)
            sourceFaces.Set(face, 0);
        valued = valued || entry.key.values.Count() > 0;
    }

    Dict<int, int> visited;
    for (const auto& entry : values) {
        const List<int>* faces = nodeFaces.Find(entry.key);
        if (!faces)
            continue;
        for (int face : *faces) {
            if (visited.Contains(face))
                continue;
            visited.Set(face, 0);
            if (valued) {
                const List<int> nodes = targetTools.FaceNodesOf(face).nodes;
                bool all = true;
                for (int node : nodes)
                    all = all && values.Contains(node);
                if (!all)
                    continue;
                set.AddMember(face);
                for (int m = 0; m < set.distributions.Count(); ++m) {
                    double sum = 0.0;
                    for (int node : nodes) {
                        const List<double>& carried = values.Get(node);
                        sum += m < carried.Count() ? carried[m] : 0.0;
                    }
                    set.distributions[m].Set(face, sum / nodes.Count());
                }
                continue;
            }
            if (!sourceFaceTree)
                continue;
            RangeSearchTree::AABB box = CornerBox(TargetFace(face));
            const double margin =
                0.25 * Trivex(box.min[0], box.min[1], box.min[2]).Distance(Trivex(box.max[0], box.max[1], box.max[2]));
            for (int axis = 0; axis < 3; ++axis) {
                box.min[axis] -= margin;
                box.max[axis] += margin;
            }
            double covered = 0.0;
            List<int> counted;
            for (int source : sourceFaceTree->QueryBox(box))
                if (sourceFaces.Contains(source)) {
                    covered += FaceOverlapRatio(face, source);
                    counted.Append(source);
                }
            const bool taken = covered > kTakenShare;
            if (taken)
                set.AddMember(face);
            if (!shares || covered <= 0.0)
                continue;
            bool added = false;
            SetShare share;
            share.set = set.id;
            share.share = covered;
            share.taken = taken;
            share.sources = counted;
            shares->FindOrAdd(face, List<SetShare>(), added).Append(share);
        }
    }
}

void MapBc::SettleSharedFaces(const Dict<int, List<SetShare>>& shares)
{
    for (const auto& entry : shares) {
        const List<SetShare>& sets = entry.value;
        if (sets.Count() == 0)
            continue;
        const FaceInfo& info = TargetFace(entry.key);
        const double whole = WholeShare(info);
        const Trivex direction = FaceDirection(info);

        // Two sets that took the face from source faces apart, between them
        // covering no more than the face: the smaller share gives it up (the
        // first set keeps it of two equal ones).
        bool taken = false;
        for (int i = 0; i < sets.Count(); ++i) {
            const SetShare& share = sets[i];
            if (!share.taken)
                continue;
            bool yields = false;
            for (int j = 0; j < sets.Count() && !yields; ++j) {
                const SetShare& other = sets[j];
                yields = j != i && other.taken
                         && (other.share > share.share || (other.share == share.share && j < i))
                         && share.share + other.share <= 1.02 * whole && Disjoint(share.sources, other.sources);
            }
            if (!yields) {
                taken = true;
                continue;
            }
            if (FemModel::Set* set = targetModel->surfSets.Find(share.set))
                set->RemoveMember(entry.key);
        }
        if (taken)
            continue;

        // None took it: the source faces of every set together, each once and
        // only where it faces the same way (the faces of a thin wall's other
        // side do not make up for a share missing on this one).
        Dict<int, int> sources;
        for (const SetShare& share : sets)
            for (int source : share.sources)
                sources.Set(source, 0);
        double covered = 0.0;
        for (const auto& source : sources) {
            const double ratio = FaceOverlapRatio(entry.key, source.key);
            if (ratio > 0.0 && FaceDirection(SourceFace(source.key)).Dot(direction) > 0.0)
                covered += ratio;
        }
        if (covered <= kTakenShare)
            continue;
        const SetShare* largest = &sets[0];
        for (const SetShare& share : sets)
            if (share.share > largest->share)
                largest = &share;
        if (FemModel::Set* set = targetModel->surfSets.Find(largest->set))
            set->AddMember(entry.key);
    }
}

double MapBc::FaceOverlapRatio(int targetFace, int sourceFace)
{
    const FaceInfo& a = TargetFace(targetFace);
    const FaceInfo& b = SourceFace(sourceFace);
    const Trivex directionA = FaceDirection(a);
    const Trivex directionB = FaceDirection(b);
    if (std::abs(directionA.Dot(directionB)) < NodeUse::FaceCosine)
        return 0.0;

    // Faces facing opposite ways have no mean direction: project on the target's plane.
    Trivex normal = ((directionA + directionB) / 2.0).Normalized();
    if (normal.Length() == 0.0)
        normal = directionA;
    Trivex u;
    Trivex w;
    if (!PlaneAxes(normal, u, w))
        return 0.0;
    const List<Vec2D> corners = ProjectedCorners(a, u, w);
    const List<Vec2D> clipped = ClipToConvex(corners, ProjectedCorners(b, u, w));
    if (clipped.Count() < 3)
        return 0.0;
    const double divisor = 0.5 * Cross2D(Vec2D(corners[1].x - corners[0].x, corners[1].y - corners[0].y),
                                         Vec2D(corners[2].x - corners[0].x, corners[2].y - corners[0].y));
    return divisor == 0.0 ? 0.0 : SignedArea(clipped) / divisor;
}

Vec2D MapBc::LineIntersection2D(const Vec2D& p1, const Vec2D& p2, const Vec2D& q1, const Vec2D& q2)
{
    Vec2D d1(p2.x - p1.x, p2.y - p1.y);
    Vec2D d2(q2.x - q1.x, q2.y - q1.y);
    if (d1.Length() > 0.0)
        d1 *= 1.0 / d1.Length();
    if (d2.Length() > 0.0)
        d2 *= 1.0 / d2.Length();
    const double cross = Cross2D(d1, d2);
    if (cross == 0.0)
        return Vec2D(0.0, 0.0);
    const double t = Cross2D(Vec2D(q1.x - p1.x, q1.y - p1.y), d2) / cross;
    return Vec2D(p1.x + t * d1.x, p1.y + t * d1.y);
}

void MapBc::SpreadPointLoads(const PointUseTable& pointUseTable, const Dict<String, List<int>>& fallbackNames)
{
    for (const auto& entry : pointUseTable) {
        const PointRec& record = entry.value;
        const int sourceNode = entry.key.node;
        // A value prescribed on one node (a support, a displacement, a
        // temperature) stays on one node: spread over the face beneath it, a
        // point support would become a face support and stiffen the model.
        // The node is the target's at the source node's place, else the
        // nearest node of the face beneath, which a warning names.
        int heldNode = -2;
        double heldOff = 0.0;
        const auto holdingNode = [&]() {
            if (heldNode != -2)
                return heldNode;
            heldNode = TargetNodeAtPlace(sourceNode);
            const FemModel::Node* place = sourceModel->nodes.Find(sourceNode);
            if (!place)
                place = sourceModel->nativeNodes.Find(sourceNode);
            if (heldNode >= 0 || record.face < 0 || !place)
                return heldNode;
            const FemModelTools::FaceNodes face = targetTools.FaceNodesOf(record.face);
            heldOff = std::numeric_limits<double>::max();
            for (int k = 0; k < face.nodeCount; ++k)
                if (const FemModel::Node* node = targetModel->nodes.Find(face.nodes[k])) {
                    const double d = node->position.Distance(place->position);
                    if (d < heldOff) {
                        heldOff = d;
                        heldNode = face.nodes[k];
                    }
                }
            return heldNode;
        };
        for (int i = 0; i < record.setIds.Count(); ++i) {
            FemModel::Set* set = targetModel->nodeSets.Find(record.setIds[i]);
            if (!set || fallbackNames.Contains(set->name))
                continue;
            for (int bc : record.bcIds[i]) {
                if (bc <= 0)
                    continue;
                // The users are source ids; the copy carries the same name.
                const FemModel::BoundCond* source = sourceModel->boundConds.Find(bc);
                const int* targetId = source ? targetModel->bcIds.Find(source->name) : nullptr;
                if (!targetId)
                    continue;
                FemModel::BoundCond& condition = targetModel->boundConds.Get(*targetId);
                const bool forceOrMoment = IsForceOrMomentType(condition.type);
                if (record.face < 0 && (forceOrMoment || holdingNode() < 0)) {
                    FemWarning("MapBc: condition %s: the cracked model has no node at the place of node %d nor a "
                               "face beneath it; the condition is not carried there",
                               condition.name.CStr(), sourceNode);
                    continue;
                }
                const bool tabled = condition.fromSetValues && condition.setValueList >= 0;
                const List<double>& carried = record.values[i];
                const double e = !tabled ? condition.value
                                 : condition.setValueList < carried.Count() ? carried[condition.setValueList]
                                                                             : 0.0;
                // A condition may name a table the set does not have yet.
                if (tabled)
                    while (set->distributions.Count() <= condition.setValueList)
                        set->distributions.AppendDefault();
                if (forceOrMoment) {
                    if (!tabled) {
                        Dict<int, double> constant;
                        for (const auto& member : MemberTable(*set))
                            constant.Set(member.key, condition.value);
                        set->distributions.Append(constant);
                        condition.fromSetValues = 1;
                        condition.setValueList = set->distributions.Count() - 1;
                    }
                    const FemModelTools::FaceNodes face = targetTools.FaceNodesOf(record.face);
                    for (int k = 0; k < face.nodeCount; ++k) {
                        const double weight = PointLoadWeight(face.nodeCount, k, face.cornerCount, e);
                        if (weight == 0.0)
                            continue;
                        set->AddMember(face.nodes[k]);
                        AddTo(set->distributions[condition.setValueList], face.nodes[k], weight);
                    }
                    continue;
                }
                const int node = holdingNode();
                if (node < 0)
                    continue;
                if (heldOff > 0.0)
                    FemWarning("MapBc: condition %s: the cracked model has no node at the place of node %d; node "
                               "%d, the nearest of the face beneath it, %.3g away, holds it",
                               condition.name.CStr(), sourceNode, node, heldOff);
                if (tabled)
                    set->distributions[condition.setValueList].Set(node, e);
                set->AddMember(node);
            }
        }
    }
}

Dict<int, List<double>> MapBc::OverlapPressures(const Dict<int, List<double>>& loaded, const String& name)
{
    Dict<int, List<double>> carried;
    List<int> codes;
    for (const auto entry : loaded)
        codes.Append(entry.key);
    const std::unique_ptr<RangeSearchTree> tree = BuildFaceTree(codes, sourceTools);
    if (!tree)
        return carried;
    double force = 0.0;
    double scale = 0.0;
    Trivex low(std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
               std::numeric_limits<double>::max());
    Trivex high = -low;
    for (const auto entry : loaded) {
        const FaceInfo& face = SourceFace(entry.key);
        const double area = FaceArea(face);
        force += Sum(entry.value) * area;
        for (double value : entry.value)
            scale += std::abs(value) * area;
        for (const Trivex& p : face.pos)
            for (int axis = 0; axis < 3; ++axis) {
                low[axis] = std::min(low[axis], p[axis]);
                high[axis] = std::max(high[axis], p[axis]);
            }
    }
    // Every exterior face of the target that a loaded face covers in part
    // carries that part, whichever nodes the set was mapped onto: a face
    // whose centre lies off the loaded faces still holds a share of the
    // load, one whose centre lies on them may reach past their border.
    double carriedForce = 0.0;
    for (const auto entry : targetSurfFaces) {
        const double reach = kOnFaceShare * entry.value;
        const FaceInfo& face = TargetFace(entry.key);
        if (!face.faceClass || !CornerBoxMeets(face, low, high, reach))
            continue;
        const Trivex direction = FaceDirection(face);
        const Trivex centre = CornerCentre(face);
        // The share covered by each pressure: a face that faces of one
        // pressure cover whole takes that pressure as it is.
        List<Pair<double, double>> shares;
        for (int code : tree->QueryBox(CornerBox(face))) {
            const FaceInfo& on = SourceFace(code);
            const Trivex normal = FaceDirection(on);
            // Facing the same way and in the same plane: not a face of a
            // thin wall's other side, nor of a step beside the loaded one.
            if (normal.Dot(direction) < kOnFaceCosine || std::abs((centre - CornerCentre(on)).Dot(normal)) > reach)
                continue;
            const double share = CoveredShare(face, on, normal);
            if (share <= kTouchingShare)
                continue;
            const double value = Sum(loaded.Get(code));
            int k = 0;
            while (k < shares.Count() && shares[k].first != value)
                ++k;
            if (k == shares.Count())
                shares.Append({value, 0.0});
            shares[k].second += share;
        }
        if (shares.Count() == 0)
            continue;
        double pressure = 0.0;
        for (const Pair<double, double>& share : shares)
            pressure += share.first * (std::abs(share.second - 1.0) < kTouchingShare ? 1.0 : share.second);
        carried.Set(entry.key, List<double>({pressure}));
        carriedForce += pressure * FaceArea(face);
    }
    if (std::abs(carriedForce - force) > kForceChange * std::max(scale, std::numeric_limits<double>::min()))
        FemWarning("MapBc: the remeshed faces of pressure %s carry a force of %g where the faces it was read on "
                   "carry %g",
                   name.CStr(), carriedForce, force);
    return carried;
}

Dict<int, List<double>> MapBc::FacesOnRecordedFaces(const FemModel::BoundCond& source, FemModel::Set& targetSet)
{
    const Dict<int, List<double>> carried = OverlapPressures(source.memberValues, source.name);
    for (const auto entry : carried)
        for (int node : TargetFace(entry.key).nodes)
            targetSet.AddMember(node);
    return carried;
}

void MapBc::CarryFacePressures()
{
    for (const auto& entry : sourceModel->boundConds) {
        const FemModel::BoundCond& source = entry.value;
        if (entry.key < 1 || !IsFacePressure(source))
            continue;
        // The faces of the set, or of every set of the surface.
        List<int> setIds;
        if (source.targetKind == FemModel::BoundCond::SurfSetTarget) {
            setIds.Append(source.targetId);
        } else if (source.targetKind == FemModel::BoundCond::SurfaceTarget) {
            const FemModel::Surface* surface = sourceModel->surfaces.Find(source.targetId);
            if (!surface || surface->type != FemModel::Surface::FaceBased)
                continue;
            setIds = surface->setIds;
        } else {
            continue;
        }
        const int* targetId = targetModel->bcIds.Find(source.name);
        if (!targetId)
            continue;
        // A condition mapped before holds its faces' own pressures; a table
        // of the set's faces is not read here.
        Dict<int, List<double>> loaded;
        if (source.memberValues.Count() > 0) {
            loaded = source.memberValues;
        } else if (!source.fromSetValues) {
            for (int setId : setIds)
                if (const FemModel::Set* set = sourceModel->surfSets.Find(setId)) {
                    List<int> members;
                    set->GetData(members, true);
                    for (int code : members)
                        loaded.Set(code, List<double>({source.value}));
                }
        }
        if (loaded.Count() == 0)
            continue;
        targetModel->boundConds.Get(*targetId).memberValues = OverlapPressures(loaded, source.name);
    }
}

void MapBc::CarryRecordedFaces()
{
    RecordedFaces sourceFaces(*sourceModel);
    const RecordedFaces targetFaces(*targetModel);
    for (const auto& entry : sourceModel->boundConds) {
        const FemModel::BoundCond& source = entry.value;
        if (entry.key < 1 || source.targetKind != FemModel::BoundCond::NodeSetTarget ||
            source.memberValues.Count() == 0)
            continue;
        const FemModel::Set* sourceSet = sourceModel->nodeSets.Find(source.targetId);
        const int* targetId = targetModel->bcIds.Find(source.name);
        if (!sourceSet || !targetId)
            continue;
        FemModel::BoundCond& target = targetModel->boundConds.Get(*targetId);
        FemModel::Set* targetSet = target.targetKind == FemModel::BoundCond::NodeSetTarget
                                       ? targetModel->nodeSets.Find(target.targetId)
                                       : nullptr;
        // Faces whose table was changed since reading no longer stand for the
        // load: the table mapped is the target's load, as it is the source's.
        if (!targetSet || !sourceFaces.Hold(source, *sourceSet))
            continue;
        target.memberValues = FacesOnRecordedFaces(source, *targetSet);
        // A single pressure becomes a table where the faces on its border
        // carry a part of it.
        bool uniform = true;
        for (const auto face : target.memberValues)
            uniform = uniform && std::abs(Sum(face.value) - target.value) <= 1e-12 * std::abs(target.value);
        if (!target.fromSetValues && !uniform) {
            targetSet->distributions.AppendDefault();
            target.type = 10;
            target.fromSetValues = 1;
            target.setValueList = targetSet->distributions.Count() - 1;
        }
        // The table the faces give, as reading them would make it: the
        // mapped one holds values interpolated between faces of other
        // pressures.
        if (target.memberValues.Count() > 0 && target.fromSetValues && target.setValueList >= 0 &&
            target.setValueList < targetSet->distributions.Count())
            targetFaces.FillTable(target, targetSet->distributions[target.setValueList]);
    }
    CarryFacePressures();
}

} // namespace ZTools
