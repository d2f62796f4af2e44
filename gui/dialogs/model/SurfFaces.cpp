/*
 * Turns the solid elements of a model into a table of exterior faces, gathers those faces into
 * surfaces, and counts what is selected. BuildFaces comes first, because surfaces and pick boxes
 * refer to faces by index and it clears them. GroupFaces and AddSurfaceFromNodes then add
 * surfaces, SetSurfaceSelected raises or lowers the counts of their faces and nodes, and
 * SelectedFaceCodes and SelectedNodes read out what has a count above 0. PickSurface leads from a
 * ray to a surface through PickNearestFace, which SelectSymSurface also calls with its own faces.
 */
#include "gui/dialogs/model/SurfFaces.h"

#include "base/FaceCode.h"
#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "femodel/FemModel.h"
#include "femodel/ElemFaces.h"
#include "geometry/ExteriorFaces.h"
#include "geometry/PlanarGeometry.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>
#include <vector>

namespace ZTools {

namespace {

Pair<int, int> OrderedPair(int a, int b)
{
    return a <= b ? Pair<int, int>{a, b} : Pair<int, int>{b, a};
}

Trivex Min3(const Trivex& a, const Trivex& b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

Trivex Max3(const Trivex& a, const Trivex& b)
{
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

/// Drops the axis in which the normal is largest, keeping the other two in order.
Vec2D Project(const Trivex& p, const Trivex& n)
{
    // Dropping the largest axis keeps the outline from collapsing: a face in the plane x = 5 has
    // the normal (1, 0, 0), and without y or z all its points would fall on one line.
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    if (ax >= ay) {
        if (ax > az)
            return {p.y, p.z};
        return {p.x, p.y};
    }
    if (ay > az)
        return {p.x, p.z};
    return {p.x, p.y};
}

} // namespace

// Uses the first three corners and follows the right-hand rule: (0,0,0), (1,0,0), (1,1,0) give the
// factors (0,1,0) and (-1,0,0), hence the normal (0,0,1).
Trivex FaceCornerPlaneNormal(const List<int>& corners, const Dict<int, Trivex>& positions)
{
    if (corners.Count() < 3)
        return {};
    const Trivex* p0 = positions.Find(corners[0]);
    const Trivex* p1 = positions.Find(corners[1]);
    const Trivex* p2 = positions.Find(corners[2]);
    if (!p0 || !p1 || !p2)
        return {};
    return (*p2 - *p1).Cross(*p0 - *p1).Normalized();
}

// Tests each face against the segment from the near to the far point, first by its box and then
// exactly, and returns the index of the nearest hit or -1. Boxes are filled on first use and kept
// by face index, so the caller must drop both dictionaries when faces or positions change.
int PickNearestFace(int faceCount, const std::function<const List<int>&(int)>& corners,
                    const Dict<int, Trivex>& positions, const Z3DView::PickRay& ray, Dict<int, Trivex>& boxMax,
                    Dict<int, Trivex>& boxMin)
{
    const Trivex p0 = ray.nearPoint, p1 = ray.farPoint;
    const Trivex r0(ray.nearWidth, ray.nearWidth, ray.nearWidth), r1(ray.farWidth, ray.farWidth, ray.farWidth);
    const Trivex rayMin = Min3(p0 - r0, p1 - r1), rayMax = Max3(p0 + r0, p1 + r1);
    const Trivex direction = p1 - p0;
    // Lies above the accepted range of 0 to 1, so the first hit is taken; on equal t the lower
    // face index stays.
    double bestT = 2.0;
    int best = -1;
    std::vector<Vec2D> polygon;
    for (int f = 0; f < faceCount; ++f) {
        const List<int>& ids = corners(f);
        if (ids.Count() < 3)
            continue;
        const Trivex* lo = boxMin.Find(f);
        const Trivex* hi = boxMax.Find(f);
        if (!lo || !hi) {
            // Inverted limits: a face with no positioned corner keeps them and is rejected below,
            // its minimum lying above any finite ray box.
            Trivex fmin(HUGE_VAL, HUGE_VAL, HUGE_VAL), fmax(-HUGE_VAL, -HUGE_VAL, -HUGE_VAL);
            for (int id : ids)
                if (const Trivex* p = positions.Find(id)) {
                    fmin = Min3(fmin, *p);
                    fmax = Max3(fmax, *p);
                }
            boxMin.Set(f, fmin);
            boxMax.Set(f, fmax);
            lo = boxMin.Find(f);
            hi = boxMax.Find(f);
        }
        if (lo->x > rayMax.x || lo->y > rayMax.y || lo->z > rayMax.z || rayMin.x > hi->x || rayMin.y > hi->y ||
            rayMin.z > hi->z)
            continue;
        const Trivex n = FaceCornerPlaneNormal(ids, positions);
        const double denominator = n.Dot(direction);
        // Skips faces parallel to the ray, and also those whose normal is zero because one of the
        // first three corners has no position. The dereference of c0 depends on this, and so on a
        // default Trivex being zero.
        if (denominator == 0.0)
            continue;
        const Trivex* c0 = positions.Find(ids[0]);
        // The fraction of the way from near to far: with the near point at z = 10, the far one at
        // z = -10 and a face at z = 5, t = (5 - 10) / -20 = 0.25.
        const double t = (n.Dot(*c0) - n.Dot(p0)) / denominator;
        if (t < 0.0 || t > 1.0)
            continue;
        const Trivex hit = p0 + Trivex(direction.x * t, direction.y * t, direction.z * t);
        polygon.clear();
        for (int id : ids)
            if (const Trivex* p = positions.Find(id))
                polygon.push_back(Project(*p, n));
        if (polygon.size() != static_cast<size_t>(ids.Count()))
            continue;
        if (!PlanarGeometry::PointInPolygon(Project(hit, n), static_cast<int>(polygon.size()), polygon.data(), 0.0))
            continue;
        if (t < bestT) {
            bestT = t;
            best = f;
        }
    }
    return best;
}

// Finds the element and its local face from the code and lists the face's node ids in the order of
// the element class. An unknown element, a type without a solid class or a face number out of
// range yields an empty list; so does an element with too few nodes, rather than part of a face.
List<int> FaceCodeNodes(const FemModel& model, int code)
{
    List<int> out;
    const Fem::Elem* elem = model.elems.Find(Fem::FaceCodeElem(code));
    const int localFace = Fem::FaceCodeFace(code);
    const ElemClass* elemClass = elem ? Fem::SolidElemClassOf(elem->type) : nullptr;
    if (!elemClass || localFace < 0 || localFace >= elemClass->FaceCount())
        return out;
    const int* positions = elemClass->FaceNodes(localFace);
    const int count = elemClass->FaceNodeCount(localFace);
    for (int k = 0; k < count; ++k) {
        if (positions[k] >= elem->nodes.Count())
            return List<int>();
        out.Append(elem->nodes[positions[k]]);
    }
    return out;
}

void SurfFaces::SetModel(const FemModel* newModel)
{
    model = newModel;
}

void SurfFaces::BuildFaces(const FemModel& source)
{
    faces.Clear();
    nodePositions.Clear();
    surfaces.Clear();
    surfaceNodes.Clear();
    surfaceFlags.Clear();
    nodeCounts.Clear();
    boxMax.reset();
    boxMin.reset();

    // Elements in ascending id order, so that the face table does not depend
    // on the hash order of the element table.
    std::vector<int> elemIds;
    for (const auto& entry : source.elems)
        if (entry.value.type >= Fem::ElemTet4 && entry.value.type <= Fem::ElemBrick20)
            elemIds.push_back(entry.key);
    std::sort(elemIds.begin(), elemIds.end());
    ExteriorFaces collector;
    for (int elemId : elemIds) {
        const Fem::Elem& elem = source.elems.Get(elemId);
        const ElemClass* elemClass = Fem::SolidElemClassOf(elem.type);
        if (!elemClass)
            continue;
        for (int face = 0; face < elemClass->FaceCount(); ++face) {
            const int count = elemClass->FaceCornerCount(face);
            const int* row = elemClass->FaceCorners(face);
            bool complete = true;
            // Must precede AddFace, since row holds positions in the element's node list. An
            // element with too few nodes loses only the faces that reach past its end.
            for (int k = 0; k < count; ++k)
                complete = complete && row[k] < elem.nodes.Count();
            if (complete)
                collector.AddFace(elemId, elem.nodes, row, count, face);
        }
    }
    for (int index = 0; index < collector.nextFaceIndex; ++index) {
        const ExteriorFaces::FaceRecord* record = collector.faceNodes.Find(index);
        // Collector indexes may have gaps, so a face can get a lower index in the table; its code
        // has to be fetched by the collector's index.
        if (!record)
            continue;
        Face face;
        for (int k = 0; k < record->Count(); ++k)
            face.corners.Append(record->nodes[k]);
        face.faceCode = collector.faceCodes.Get(index);
        for (int id : face.corners)
            if (const Fem::Node* node = source.nodes.Find(id))
                nodePositions.Set(id, node->position);
        faces.Append(std::move(face));
    }
}

// Counts the corners found in the set: a four-cornered face with three of them is left out when
// allCorners is true and taken when it is false.
List<int> SurfFaces::CandidateFaces(const Dict<int, int>& nodes, bool allCorners) const
{
    List<int> out;
    for (int f = 0; f < faces.Count(); ++f) {
        const List<int>& corners = faces[f].corners;
        int inSet = 0;
        for (int id : corners)
            inSet += nodes.Contains(id) ? 1 : 0;
        if (allCorners ? inSet == corners.Count() : inSet > 0)
            out.Append(f);
    }
    return out;
}

// Points opposite to FaceCornerPlaneNormal, as the factors are swapped. GroupFaces only compares
// these normals with each other, and two reversed signs cancel in the dot product.
Trivex SurfFaces::GroupingNormal(const Face& face) const
{
    if (face.corners.Count() < 3)
        return {};
    const Trivex* p0 = nodePositions.Find(face.corners[0]);
    const Trivex* p1 = nodePositions.Find(face.corners[1]);
    const Trivex* p2 = nodePositions.Find(face.corners[2]);
    if (!p0 || !p1 || !p2)
        return {};
    return (*p0 - *p1).Normalized().Cross((*p2 - *p1).Normalized()).Normalized();
}

int SurfFaces::AppendSurface(bool selected)
{
    surfaces.Append(Dict<int, int>());
    surfaceNodes.Append(Dict<int, int>());
    surfaceFlags.Append(selected);
    return surfaces.Count() - 1;
}

// Splits the candidate faces into smooth patches and appends each as an unselected surface. It
// records which faces meet at each edge, rates the shared edges by the angle between the normals,
// then floods from a seed across the smooth ones. The result is a half-open range: {2, 5} means
// that surfaces 2, 3 and 4 are new, and equal ends mean that none is.
std::pair<int, int> SurfFaces::GroupFaces(const Dict<int, int>& nodes, bool allCorners)
{
    const int before = surfaces.Count();
    const List<int> candidates = CandidateFaces(nodes, allCorners);
    struct EdgeFaces {
        int first = -1;
        int second = -1;
        int state = 0; // 0 boundary, 1 shared, 2 smooth, 3 feature
    };
    Dict<Pair<int, int>, EdgeFaces> edges;
    for (int f : candidates) {
        const List<int>& c = faces[f].corners;
        for (int k = 0; k < c.Count(); ++k) {
            const Pair<int, int> key = OrderedPair(c[k], c[(k + 1) % c.Count()]);
            if (EdgeFaces* edge = edges.Find(key)) {
                edge->second = f;
                edge->state = 1;
            } else {
                edges.Set(key, EdgeFaces{f, -1, 0});
            }
        }
    }
    Dict<int, Trivex> normals;
    for (int f : candidates)
        normals.Set(f, GroupingNormal(faces[f]));
    // The angle is measured between the faces, 180 being flat. At 150 the limit is cos(30) =
    // 0.866: normals 20 degrees apart give 0.94 and join, normals 40 degrees apart give 0.77 and
    // do not.
    const double limit = std::cos((180.0 - groupingAngle) * std::numbers::pi / 180.0);
    for (auto entry : edges) {
        EdgeFaces& edge = entry.value;
        if (edge.state != 1)
            continue;
        edge.state = normals.Get(edge.first).Dot(normals.Get(edge.second)) > limit ? 2 : 3;
    }
    // Candidates in face order stand for the ungrouped set, so that the seeds
    // of the groups do not depend on hash order.
    Dict<int, int> ungrouped;
    for (int f : candidates)
        ungrouped.Set(f, 0);
    List<List<int>> groups;
    for (int seed : candidates) {
        if (!ungrouped.Contains(seed))
            continue;
        List<int> group;
        std::deque<int> queue;
        group.Append(seed);
        // Removed when queued, not when visited, so that a face reached over two edges enters the
        // group once.
        ungrouped.Remove(seed);
        queue.push_back(seed);
        while (!queue.empty()) {
            const int f = queue.front();
            queue.pop_front();
            const List<int>& c = faces[f].corners;
            for (int k = 0; k < c.Count(); ++k) {
                const EdgeFaces& edge = edges.Get(OrderedPair(c[k], c[(k + 1) % c.Count()]));
                if (edge.state != 2)
                    continue;
                const int other = edge.first == f ? edge.second : edge.first;
                if (other >= 0 && ungrouped.Contains(other)) {
                    group.Append(other);
                    ungrouped.Remove(other);
                    queue.push_back(other);
                }
            }
        }
        groups.Append(std::move(group));
    }
    for (const List<int>& group : groups) {
        const int s = AppendSurface(false);
        for (int f : group) {
            surfaces[s].Set(f, 0);
            faces[f].inSurface = true;
        }
    }
    return {before, surfaces.Count()};
}

// Appends a single surface without splitting it, holding the matching faces and the nodes
// themselves. With takeFaces false the faces are listed but not marked, so SetSurfaceSelected
// passes over those that no other surface has marked.
int SurfFaces::AddSurfaceFromNodes(const Dict<int, int>& nodes, bool allCorners, bool takeFaces)
{
    const List<int> candidates = CandidateFaces(nodes, allCorners);
    const int s = AppendSurface(false);
    for (int f : candidates) {
        surfaces[s].Set(f, 0);
        if (takeFaces)
            faces[f].inSurface = true;
    }
    for (const auto& entry : nodes) {
        const int id = entry.key;
        if (!nodePositions.Contains(id)) {
            // BuildFaces stores positions for face corners only; other nodes get theirs from the
            // model here, and an id the model lacks is left out.
            const Fem::Node* node = model ? model->nodes.Find(id) : nullptr;
            if (!node)
                continue;
            nodePositions.Set(id, node->position);
        }
        surfaceNodes[s].Set(id, 0);
    }
    return s;
}

// Counts let surfaces overlap: a face in two selected surfaces has the count 2, and unselecting
// one leaves 1, so it stays selected. Selecting the same surface twice also adds two, so callers
// should change a surface only when its state differs.
void SurfFaces::SetSurfaceSelected(int surface, bool on)
{
    if (surfaces.Count() == 0)
        return;
    for (const auto& entry : surfaces[surface]) {
        Face& face = faces[entry.key];
        if (!face.inSurface)
            continue;
        face.count = on ? face.count + 1 : std::max(0, face.count - 1);
    }
    for (const auto& entry : surfaceNodes[surface]) {
        if (int* count = nodeCounts.Find(entry.key))
            *count = on ? *count + 1 : std::max(0, *count - 1);
        else
            nodeCounts.Set(entry.key, on ? 1 : 0);
    }
    surfaceFlags[surface] = on;
}

void SurfFaces::SelectAll()
{
    for (Face& face : faces)
        if (face.inSurface)
            face.count = 1;
    for (bool& flag : surfaceFlags)
        flag = true;
}

void SurfFaces::ClearSelection()
{
    for (Face& face : faces)
        if (face.inSurface)
            face.count = 0;
    for (auto entry : nodeCounts)
        entry.value = 0;
    for (bool& flag : surfaceFlags)
        flag = false;
}

void SurfFaces::SelectNode(int node)
{
    nodeCounts.Set(node, 1);
}

void SurfFaces::SelectNodes(const List<int>& nodes)
{
    for (int id : nodes)
        SelectNode(id);
}

// Puts the faces found into a new surface flagged as selected, so that SetSurfaceSelected can
// later take the raised counts back. Codes without a face in the table are passed over.
void SurfFaces::SelectFaceCodes(const List<int>& codes)
{
    Dict<int, int> byCode;
    for (int f = 0; f < faces.Count(); ++f)
        if (faces[f].faceCode >= 0)
            byCode.Set(faces[f].faceCode, f);
    List<int> noted;
    for (int code : codes)
        if (const int* f = byCode.Find(code)) {
            ++faces[*f].count;
            noted.Append(*f);
        }
    const int s = AppendSurface(true);
    for (int f : noted) {
        surfaces[s].Set(f, 0);
        faces[f].inSurface = true;
    }
}

void SurfFaces::SelectedFaceCodes(List<int>& out) const
{
    out.Clear();
    int uncoded = 0;
    for (const Face& face : faces) {
        if (face.count <= 0)
            continue;
        if (face.faceCode >= 0)
            out.Append(face.faceCode);
        else
            ++uncoded;
    }
    // Such faces are shown and picked like any other; what the caller gets
    // back must not be less without a word.
    if (uncoded > 0)
        Logger::Instance().Warning(TextCatalog::Instance().TranslateC("%d selected faces belong to elements with ids "
                                                                      "above %d, which no face code can name: they "
                                                                      "are left out"),
                                   uncoded, Fem::kLargestFaceCodeElem);
}

// Corners of selected faces come first, in face order, then the nodes counted on their own; the
// shared dictionary keeps an id found both ways from appearing twice.
void SurfFaces::SelectedNodes(List<int>& out) const
{
    out.Clear();
    Dict<int, int> seen;
    for (const Face& face : faces)
        if (face.count > 0)
            for (int id : face.corners)
                if (!seen.Contains(id)) {
                    seen.Set(id, 0);
                    out.Append(id);
                }
    for (const auto& entry : nodeCounts)
        if (entry.value > 0 && !seen.Contains(entry.key)) {
            seen.Set(entry.key, 0);
            out.Append(entry.key);
        }
}

// Looks up the nearest face alone: if no surface holds it the result is -1, even with a surface
// behind it. If several hold it, the one added first wins.
int SurfFaces::PickSurface(const Z3DView::PickRay& ray)
{
    if (!boxMax) {
        boxMax = std::make_unique<Dict<int, Trivex>>();
        boxMin = std::make_unique<Dict<int, Trivex>>();
    }
    const int nearest = PickNearestFace(
        faces.Count(), [this](int f) -> const List<int>& { return faces[f].corners; }, nodePositions, ray, *boxMax,
        *boxMin);
    if (nearest < 0)
        return -1;
    for (int s = 0; s < surfaces.Count(); ++s)
        if (surfaces[s].Contains(nearest))
            return s;
    return -1;
}

bool SurfFaces::IsSurfaceSelected(int surface) const
{
    return surfaceFlags[surface];
}

void SurfFaces::CollectEdges(Dict<Pair<int, int>, int>& edges) const
{
    for (const Face& face : faces) {
        const List<int>& c = face.corners;
        for (int k = 0; k < c.Count(); ++k)
            edges.Set(OrderedPair(c[k], c[(k + 1) % c.Count()]), 0);
    }
}

// Takes each edge of a triangle as base and compares height over base, as thinness shows on the
// longest edge: base 10 and height 0.5 give 0.05, a sliver at ratio 0.1. Each sliver adds its
// three ids, so ids can repeat in nodes.
bool SurfFaces::FindSliverFaces(double ratio, List<int>& nodes) const
{
    nodes.Clear();
    auto isSliver = [&](int a, int b, int c) {
        const int ids[3] = {a, b, c};
        for (int e = 0; e < 3; ++e) {
            const Trivex* p = nodePositions.Find(ids[e]);
            const Trivex* q = nodePositions.Find(ids[(e + 1) % 3]);
            const Trivex* o = nodePositions.Find(ids[(e + 2) % 3]);
            if (!p || !q || !o)
                return false;
            const double length = p->Distance(*q);
            // An edge of length 0 cannot serve as base. The other two then have height 0 and mark
            // the triangle at any ratio above 0, unless all three corners coincide.
            if (length == 0.0)
                continue;
            const double height = (*q - *p).Cross(*o - *p).Length() / length;
            if (height / length < ratio)
                return true;
        }
        return false;
    };
    for (const Face& face : faces) {
        const List<int>& c = face.corners;
        const int triangles = c.Count() == 4 ? 2 : (c.Count() == 3 ? 1 : 0);
        for (int t = 0; t < triangles; ++t) {
            // Fans out from corner 0: a quad gives the triangles 0-1-2 and 0-2-3.
            const int a = c[0], b = c[t + 1], d = c[t + 2];
            if (isSliver(a, b, d)) {
                nodes.Append(a);
                nodes.Append(b);
                nodes.Append(d);
            }
        }
    }
    return nodes.Count() > 0;
}

} // namespace ZTools
