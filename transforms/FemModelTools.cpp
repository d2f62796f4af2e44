#include "transforms/FemModelTools.h"

#include "base/ExceptBase.h"
#include "base/ParallelParts.h"
#include "femodel/ElemClass.h"
#include "femodel/ElemFaces.h"
#include "femodel/NodePositions.h"
#include "femodel/SurfElemClass.h"
#include "transforms/SurfaceJet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <utility>
#include <vector>

namespace ZTools {

namespace {

constexpr int kMaxElemNodes = 20;

// The class of a solid or planar element; the tools are asked only about
// such elements, so any other type is a caller's fault reported loudly.
const ElemClass& ClassOfElem(const Fem::Elem& elem)
{
    const ElemClass* elemClass = Fem::SolidElemClassOf(elem.type);
    if (!elemClass)
        throw LookupError(String::Format("element %d of type %d has no solid or planar class", elem.id, elem.type));
    return *elemClass;
}

// The element's node id at a local position; 0 (no node) past the list's end.
int NodeAt(const Fem::Elem& elem, int position)
{
    return position >= 0 && position < elem.nodes.Count() ? elem.nodes[position] : 0;
}

// The edges of a face as (first, second, mid or -1) positions in its node
// list: those of its surface class, or the one edge of a planar element's side.
int FaceEdges(const FemModelTools::FaceNodes& face, const int* edges[4])
{
    static const int kStraightSide[3] = {0, 1, -1};
    static const int kCurvedSide[3] = {0, 1, 2};
    if (!face.faceClass) {
        if (face.nodeCount < 2)
            return 0;
        edges[0] = face.nodeCount >= 3 ? kCurvedSide : kStraightSide;
        return 1;
    }
    const int count = std::min(face.cornerCount, 4);
    for (int e = 0; e < count; ++e)
        edges[e] = face.faceClass->EdgeNodes(e);
    return count;
}

// Length of one edge segment: the shorter half of a curved edge.
double SegmentLength(const Trivex& first, const Trivex& second, const Trivex* mid)
{
    if (!mid)
        return first.Distance(second);
    return std::min(mid->Distance(second), first.Distance(*mid));
}

double MinEdgeSegment(const List<Trivex>& pos, int edgeCount, const int* const* edges)
{
    double shortest = std::numeric_limits<double>::infinity();
    for (int e = 0; e < edgeCount; ++e) {
        const int* edge = edges[e];
        if (edge[0] >= pos.Count() || edge[1] >= pos.Count())
            continue;
        const Trivex* mid = edge[2] >= 0 && edge[2] < pos.Count() ? &pos[edge[2]] : nullptr;
        shortest = std::min(shortest, SegmentLength(pos[edge[0]], pos[edge[1]], mid));
    }
    return shortest;
}

FemModelTools::CornerKey MakeCornerKey(const Fem::Elem& elem, int count, const int* corners)
{
    FemModelTools::CornerKey key;
    count = std::min(count, 4);
    for (int c = 0; c < count; ++c)
        key.ids[c] = NodeAt(elem, corners[c]);
    // At most four ids: sorted by hand (std::sort on so short a range trips
    // a false array-bounds warning in optimised builds).
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && key.ids[j - 1] > key.ids[j]; --j)
            std::swap(key.ids[j - 1], key.ids[j]);
    return key;
}

// Lowers a size entry to the value, or creates it.
template <class Key>
void KeepSmaller(Dict<Key, double>& sizes, const Key& key, double size)
{
    bool added = false;
    double& present = sizes.FindOrAdd(key, size, added);
    if (!added)
        present = std::min(present, size);
}

/// The threads that read the exterior faces' records.
constexpr std::size_t kReadParts = 4;

} // namespace

std::int32_t DictHash(const FemModelTools::EdgeId& edge)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(edge.first) * 65536u
                                     + static_cast<std::uint32_t>(edge.second));
}

std::int32_t DictHash(const FemModelTools::CornerKey& key)
{
    std::uint32_t hash = 0;
    for (int id : key.ids)
        hash = hash * 31u + static_cast<std::uint32_t>(id);
    return static_cast<std::int32_t>(hash);
}

namespace {

// The faces of a walk of element faces by their corners, each with how
// often it was met, and the face code and the place in the walk of the last
// time it was met an even number of times before (an entry in a table of
// the faces met an odd number of times). Open addressing over the faces
// met, which a walk of a large model meets by the hundred thousand.
class FaceTally {
public:
    struct Face {
        FemModelTools::CornerKey key;
        int code = 0;
        int last = 0;
        int uses = 0;
    };

    /// Room for about `faces` distinct faces without growing.
    explicit FaceTally(std::int64_t faces)
    {
        const std::size_t expected = static_cast<std::size_t>(std::clamp<std::int64_t>(faces, 0, 1 << 28));
        std::size_t size = 1024;
        while (size < 2 * expected)
            size *= 2;
        slots_.assign(size, -1);
        faces_.reserve(expected);
    }

    /// The face with the corners, met no times when new. The reference holds
    /// until the next call.
    Face& Meet(const FemModelTools::CornerKey& key)
    {
        std::size_t at = SlotOf(key);
        if (slots_[at] >= 0)
            return faces_[static_cast<std::size_t>(slots_[at])];
        if (2 * (faces_.size() + 1) > slots_.size()) {
            Grow();
            at = SlotOf(key);
        }
        slots_[at] = static_cast<int>(faces_.size());
        faces_.push_back(Face{key});
        return faces_.back();
    }

    /// Enters the faces met an odd number of times into an empty table, with
    /// their codes, as the run of entries and removals made them: the run
    /// grew the table right after the entries at growthPlaces.
    void EnterOddInto(Dict<FemModelTools::CornerKey, int>& table, const std::vector<int>& growthPlaces) const
    {
        std::vector<const Face*> odd;
        for (const Face& face : faces_)
            if (face.uses % 2 != 0)
                odd.push_back(&face);
        // The places are distinct.
        std::sort(odd.begin(), odd.end(), [](const Face* a, const Face* b) { return a->last < b->last; });
        std::vector<Pair<FemModelTools::CornerKey, int>> entries;
        entries.reserve(odd.size());
        for (const Face* face : odd)
            entries.push_back({face->key, face->code});
        // A growth came once the survivors entered up to its place were in.
        std::vector<int> grownAfter;
        std::size_t entered = 0;
        for (const int place : growthPlaces) {
            while (entered < odd.size() && odd[entered]->last <= place)
                ++entered;
            grownAfter.push_back(static_cast<int>(entered));
        }
        table.AddAll(entries.data(), static_cast<int>(entries.size()), grownAfter.data(),
                     static_cast<int>(grownAfter.size()));
    }

private:
    std::size_t SlotOf(const FemModelTools::CornerKey& key) const
    {
        std::uint64_t h = 0;
        for (const int id : key.ids)
            h = (h ^ static_cast<std::uint32_t>(id)) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = static_cast<std::size_t>(h) & mask;
        while (slots_[at] >= 0 && !(faces_[static_cast<std::size_t>(slots_[at])].key == key))
            at = (at + 1) & mask;
        return at;
    }
    void Grow()
    {
        slots_.assign(2 * slots_.size(), -1);
        for (std::size_t i = 0; i < faces_.size(); ++i)
            slots_[SlotOf(faces_[i].key)] = static_cast<int>(i);
    }

    std::vector<int> slots_;
    std::vector<Face> faces_;
};

} // namespace

FemModelTools::FemModelTools(FemModel& boundModel) : model(&boundModel) {}

List<FemModelTools::EdgeId> FemModelTools::EdgesAtNode(int nodeId)
{
    if (!model->nodeElemMapValid)
        model->BuildNodeElemMap();
    Dict<EdgeId, int> found;
    List<EdgeId> edges;
    const auto* elemIds = model->nodeElemMap.Find(nodeId);
    if (!elemIds || !*elemIds)
        return edges;
    for (int elemId : **elemIds) {
        const Fem::Elem& elem = model->elems.Get(elemId);
        const ElemClass& elemClass = ClassOfElem(elem);
        for (int e = 0; e < elemClass.EdgeCount(); ++e) {
            const int* ends = elemClass.EdgeNodes(e);
            const int a = NodeAt(elem, ends[0]);
            const int b = NodeAt(elem, ends[1]);
            if (a != nodeId && b != nodeId)
                continue;
            const EdgeId edge{std::min(a, b), std::max(a, b)};
            if (!found.Contains(edge)) {
                found.Set(edge, 0);
                edges.Append(edge);
            }
        }
    }
    return edges;
}

FemModelTools::EdgeInfo FemModelTools::EdgeInfoOf(const EdgeId& edge)
{
    if (const EdgeInfo* cached = edgeCache.Find(edge))
        return *cached;

    EdgeInfo info;
    info.first = edge.first;
    info.second = edge.second;
    if (!model->nodeElemMapValid)
        model->BuildNodeElemMap();
    const auto* elemIds = model->nodeElemMap.Find(edge.first);
    bool edgeFound = false;
    if (elemIds && *elemIds) {
        for (int elemId : **elemIds) {
            const Fem::Elem& elem = model->elems.Get(elemId);
            const ElemClass& elemClass = ClassOfElem(elem);
            for (int e = 0; e < elemClass.EdgeCount() && !edgeFound; ++e) {
                const int* ends = elemClass.EdgeNodes(e);
                const int a = NodeAt(elem, ends[0]);
                const int b = NodeAt(elem, ends[1]);
                if (!((a == edge.first && b == edge.second) || (a == edge.second && b == edge.first)))
                    continue;
                edgeFound = true;
                // An empty mid-side place (id 0) leaves the edge straight.
                const int mid = ends[2] >= 0 ? NodeAt(elem, ends[2]) : 0;
                info.mid = mid > 0 ? mid : -1;
            }
            if (edgeFound)
                break;
        }
    }

    const auto fill = [this](int id, int& csys, Trivex& pos) {
        if (id < 0)
            return;
        if (const Fem::Node* node = model->nodes.Find(id)) {
            csys = node->coordSys;
            pos = node->position;
        }
    };
    fill(info.first, info.firstCsys, info.firstPos);
    fill(info.second, info.secondCsys, info.secondPos);
    fill(info.mid, info.midCsys, info.midPos);
    const Trivex span = info.secondPos - info.firstPos;
    const double length = span.Length();
    info.dir = length > 0.0 ? span / length : Trivex();
    edgeCache.Set(edge, info);
    return info;
}

const Fem::Elem& FemModelTools::FillFaceNodes(int faceKey, FaceNodes& face) const
{
    return FillFaceNodes(model->elems.Get(Fem::FaceCodeElem(faceKey)), faceKey, face);
}

const Fem::Elem& FemModelTools::FillFaceNodes(const Fem::Elem& elem, int faceKey, FaceNodes& face) const
{
    face.elem = Fem::FaceCodeElem(faceKey);
    face.face = Fem::FaceCodeFace(faceKey);
    const ElemClass& elemClass = ClassOfElem(elem);
    face.nodeCount = elemClass.FaceNodeCount(face.face);
    face.cornerCount = elemClass.FaceCornerCount(face.face);
    face.faceClass = Fem::SurfClassOfFaceNodeCount(face.nodeCount);
    const int* localNodes = elemClass.FaceNodes(face.face);
    face.nodes.Clear();
    for (int i = 0; i < face.nodeCount; ++i)
        face.nodes.Append(NodeAt(elem, localNodes[i]));
    return elem;
}

FemModelTools::FaceNodes FemModelTools::FaceNodesOf(int faceKey) const
{
    FaceNodes face;
    FillFaceNodes(faceKey, face);
    return face;
}

void FemModelTools::ReadFaceNodes(int faceKey, FaceNodes& face) const
{
    FillFaceNodes(faceKey, face);
}

void FemModelTools::ReadFaceNodes(const Fem::Elem& elem, int faceKey, FaceNodes& face) const
{
    FillFaceNodes(elem, faceKey, face);
}

FemModelTools::FaceInfo FemModelTools::FaceInfoOf(int faceKey) const
{
    FaceInfo face;
    ReadFaceInfo(faceKey, face);
    return face;
}

void FemModelTools::ReadFaceInfo(int faceKey, FaceInfo& face) const
{
    ReadFaceInfo(model->elems.Get(Fem::FaceCodeElem(faceKey)), faceKey, face);
}

void FemModelTools::ReadFaceInfo(const Fem::Elem& elem, int faceKey, FaceInfo& face) const
{
    FillFaceNodes(elem, faceKey, face);
    face.pos.Clear();
    face.csys.Clear();
    for (int id : face.nodes) {
        const Fem::Node& node = model->nodes.Get(id);
        face.pos.Append(node.position);
        face.csys.Append(node.coordSys);
    }
    // A planar element's side has no surface class and no face normal.
    if (face.faceClass)
        model->FaceNormalInto(elem, face.face, face.normals);
    else
        face.normals.Clear();
}

FemModelTools::ElemInfo FemModelTools::ElemInfoOf(int elemId) const
{
    const Fem::Elem& elem = model->elems.Get(elemId);
    ElemInfo info;
    info.elemClass = &ClassOfElem(elem);
    info.nodeCount = elem.nodes.Count();
    for (int id : elem.nodes) {
        const Trivex position = model->nodes.Get(id).position;
        info.nodes.Append(id);
        info.pos.Append(position);
        if (info.pos.Count() == 1) {
            info.boxMin = info.boxMax = position;
            continue;
        }
        for (int axis = 0; axis < 3; ++axis) {
            info.boxMin[axis] = std::min(info.boxMin[axis], position[axis]);
            info.boxMax[axis] = std::max(info.boxMax[axis], position[axis]);
        }
    }
    return info;
}

void FemModelTools::ExteriorFaceSizes(Dict<int, double>& nodeSizes, Dict<int, double>& faceSizes,
                                      Dict<EdgeId, double>& edgeSizes, Dict<int, FaceInfo>* records) const
{
    ExteriorSizes(nodeSizes, faceSizes, &edgeSizes, records);
}

void FemModelTools::ExteriorFaceSizes(Dict<int, double>& nodeSizes, Dict<int, double>& faceSizes,
                                      Dict<int, FaceInfo>* records) const
{
    ExteriorSizes(nodeSizes, faceSizes, nullptr, records);
}

void FemModelTools::ExteriorSizes(Dict<int, double>& nodeSizes, Dict<int, double>& faceSizes,
                                  Dict<EdgeId, double>* edgeSizes, Dict<int, FaceInfo>* records) const
{
    // A face met a second time is shared by two elements, so it is interior:
    // the exterior is the table a walk of the faces leaves when it enters a
    // face met for the first (third, ...) time and removes one met again.
    // The faces are tallied in a flat table instead, with the growths that
    // run would cause, and the faces met an odd number of times go into the
    // table at once, which then holds them in the run's order. The faces'
    // corners are read first, in parts of the walk side by side (the element
    // records and their node lists asked for ahead, as the walk meets them
    // scattered in the table's order), and tallied in the walk's order.
    Dict<CornerKey, int> exterior;
    {
        struct Met {
            CornerKey key;
            int code;
        };
        const std::size_t parts = PartsFor(static_cast<std::size_t>(model->elems.Count()));
        std::vector<std::vector<Met>> met(parts);
        WalkInParts(model->elems, parts, [](int, const Fem::Elem& soon) { PrefetchNodeList(soon); },
                    [&](std::size_t part, int, const Fem::Elem& elem) {
                        const ElemClass& elemClass = ClassOfElem(elem);
                        for (int f = 0; f < elemClass.FaceCount(); ++f)
                            met[part].push_back(
                                {MakeCornerKey(elem, elemClass.FaceCornerCount(f), elemClass.FaceCorners(f)),
                                 Fem::FaceCode(elem.id, f)});
                    });
        // Most faces are shared by two elements of four to six faces.
        FaceTally tally(3 * static_cast<std::int64_t>(model->elems.Count()));
        Dict<CornerKey, int>::GrowthCount growth(exterior);
        std::vector<int> growthPlaces;
        int place = 0;
        for (std::vector<Met>& faces : met) {
            for (const Met& each : faces) {
                FaceTally::Face& face = tally.Meet(each.key);
                if (face.uses % 2 != 0) {
                    growth.Remove();
                } else {
                    face.code = each.code;
                    face.last = place;
                    if (growth.Add())
                        growthPlaces.push_back(place);
                }
                ++face.uses;
                ++place;
            }
            std::vector<Met>().swap(faces);
        }
        tally.EnterOddInto(exterior, growthPlaces);
    }

    // The faces' records only read the model: they are read in parts side
    // by side, then taken in the table's order, where the first face that
    // could not be read fails the call as it would have there.
    std::vector<int> faceKeys;
    faceKeys.reserve(static_cast<std::size_t>(exterior.Count()));
    for (const auto& entry : exterior)
        faceKeys.push_back(entry.value);
    std::vector<FaceInfo> read(faceKeys.size());
    std::vector<std::exception_ptr> failed(faceKeys.size());
    const std::size_t parts = faceKeys.size() < 2048 ? 1 : kReadParts;
    RunParts(parts, [&](std::size_t part) {
        for (std::size_t i = faceKeys.size() * part / parts; i < faceKeys.size() * (part + 1) / parts; ++i) {
            try {
                ReadFaceInfo(faceKeys[i], read[i]);
            } catch (...) {
                failed[i] = std::current_exception();
            }
        }
    });
    for (std::size_t i = 0; i < faceKeys.size(); ++i) {
        if (failed[i])
            std::rethrow_exception(failed[i]);
        const int faceKey = faceKeys[i];
        FaceInfo& face = read[i];
        const double size = FaceMinEdgeLength(face);
        faceSizes.Set(faceKey, size);
        for (int id : face.nodes)
            KeepSmaller(nodeSizes, id, size);
        const int* edges[4];
        const int edgeCount = edgeSizes ? FaceEdges(face, edges) : 0;
        for (int e = 0; e < edgeCount; ++e) {
            const int a = face.nodes[edges[e][0]];
            const int b = face.nodes[edges[e][1]];
            KeepSmaller(*edgeSizes, EdgeId{std::min(a, b), std::max(a, b)}, size);
        }
        if (records && !records->Contains(faceKey))
            records->Set(faceKey, std::move(face));
    }
}

bool FemModelTools::ClosestPointOnEdge(const EdgeInfo& edge, const Trivex& point, Trivex& closest, double& t)
{
    const Trivex& a = edge.firstPos;
    const Trivex& b = edge.secondPos;
    if (edge.mid < 0) {
        const Trivex span = b - a;
        const double lengthSquared = span.LengthSquared();
        if (lengthSquared == 0.0) {
            // Both ends at one place: no line to project onto.
            t = 0.0;
            closest = a;
            return false;
        }
        t = (point - a).Dot(span) / lengthSquared;
        closest = a + t * span;
        return true;
    }

    const Trivex& m = edge.midPos;
    const Trivex second = 4.0 * a + 4.0 * b - 8.0 * m;
    t = 0.5;
    double tolerance = 0.0;
    for (int iteration = 0; iteration < 20; ++iteration) {
        const Trivex x = (1.0 - 3.0 * t + 2.0 * t * t) * a + (2.0 * t * t - t) * b + (4.0 * t - 4.0 * t * t) * m;
        const Trivex first = (4.0 * t - 3.0) * a + (4.0 * t - 1.0) * b + (4.0 - 8.0 * t) * m;
        if (iteration == 0)
            tolerance = 1e-5 * first.Length();
        closest = x;
        const Trivex offset = x - point;
        if (offset.Length() < tolerance)
            return true;
        const double g = offset.Dot(second) + first.LengthSquared();
        if (g == 0.0)
            return false;
        const double step = offset.Dot(first) / g;
        t -= step;
        if (std::fabs(step) < 1e-5)
            return true;
    }
    return false;
}

bool FemModelTools::ClosestPointOnFace(const FaceInfo& face, const Trivex& point, Vec2D& local, Trivex& closest)
{
    if (!face.faceClass)
        return false;
    local = face.faceClass->Centroid();
    double tolerance = 0.0;
    for (int iteration = 0; iteration < 20; ++iteration) {
        const SurfaceJet jet = EvaluateSurface(*face.faceClass, local, face.pos);
        const Trivex &x = jet.x, &xs = jet.xu, &xt = jet.xv, &xss = jet.xuu, &xtt = jet.xvv, &xst = jet.xuv;
        closest = x;
        if (iteration == 0)
            tolerance = 1e-5 * std::max(xs.Length(), xt.Length());
        const Trivex d = x - point;
        if (d.Length() < tolerance)
            return true;
        const double hss = xs.Dot(xs) + d.Dot(xss);
        const double hst = xs.Dot(xt) + d.Dot(xst);
        const double htt = xt.Dot(xt) + d.Dot(xtt);
        const double det = hss * htt - hst * hst;
        if (det == 0.0)
            return false;
        const double gs = d.Dot(xs);
        const double gt = d.Dot(xt);
        const Vec2D step((htt * gs - hst * gt) / det, (hss * gt - hst * gs) / det);
        local -= step;
        if (step.Length() < 1e-5)
            return true;
    }
    return false;
}

bool FemModelTools::NaturalCoords(const ElemInfo& elem, const Trivex& point, Trivex& natural)
{
    const ElemClass& elemClass = *elem.elemClass;
    double shapes[kMaxElemNodes];
    Trivex derivatives[kMaxElemNodes];
    natural = elemClass.Centroid();
    for (int correction = 0; correction < 20; ++correction) {
        const int count = std::min(elemClass.ShapeFunctions(natural, shapes), elem.pos.Count());
        for (Trivex& derivative : derivatives)
            derivative = Trivex();
        elemClass.ShapeDerivatives(natural, derivatives);
        Trivex x;
        Trivex column[3];
        for (int i = 0; i < count; ++i) {
            x += shapes[i] * elem.pos[i];
            for (int k = 0; k < 3; ++k)
                column[k] += derivatives[i][k] * elem.pos[i];
        }
        // J Δ = x - p by Cramer's rule; a singular J gives a step that is not
        // finite, which never converges.
        const Trivex residual = x - point;
        const double det = column[0].Dot(column[1].Cross(column[2]));
        const Trivex step(residual.Dot(column[1].Cross(column[2])) / det,
                          column[0].Dot(residual.Cross(column[2])) / det,
                          column[0].Dot(column[1].Cross(residual)) / det);
        natural -= step;
        if (step.Length() < 1e-5)
            return true;
    }
    return false;
}

double FemModelTools::EdgeLength(const EdgeInfo& edge)
{
    return SegmentLength(edge.firstPos, edge.secondPos, edge.mid >= 0 ? &edge.midPos : nullptr);
}

double FemModelTools::FaceMinEdgeLength(const FaceInfo& face)
{
    const int* edges[4];
    const int edgeCount = FaceEdges(face, edges);
    return MinEdgeSegment(face.pos, edgeCount, edges);
}

double FemModelTools::ElemMinEdgeLength(const ElemInfo& elem)
{
    const ElemClass& elemClass = *elem.elemClass;
    const int edgeCount = std::min(elemClass.EdgeCount(), 12);
    const int* edges[12];
    for (int e = 0; e < edgeCount; ++e)
        edges[e] = elemClass.EdgeNodes(e);
    return MinEdgeSegment(elem.pos, edgeCount, edges);
}

} // namespace ZTools
