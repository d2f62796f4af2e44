#include "flaws/UserMeshFlaws.h"

#include "base/Logger.h"
#include "base/PolyFit3D.h"
#include "base/TextCatalog.h"
#include "femodel/FemModel.h"
#include "geometry/ExteriorFaces.h"

#include <cfloat>
#include <cmath>

namespace ZTools {

namespace {

Dict<String, UserMeshReader>& ReaderTable()
{
    static Dict<String, UserMeshReader> table;
    return table;
}

String LowerCase(const String& text)
{
    String lower(text);
    lower.ToLower();
    return lower;
}

/// Reads the mesh file through the reader of its extension; false, with a
/// warning naming the file, when no reader knows the extension.
bool ReadUserMesh(const String& path, FemModel& model)
{
    const UserMeshReader* reader = UserMeshReaders::ForFile(path);
    if (reader == nullptr) {
        Logger::Instance().Warning(TextCatalog::Instance().TranslateC("No mesh reader for the file %s"),
                                   path.CStr());
        return false;
    }
    (*reader)(path, model);
    return true;
}

/// Corner count and whether edge j has its mid node at position corners + j,
/// for the facet types; 0 corners for an element that is no facet.
struct FacetShape {
    int corners = 0;
    bool quadratic = false;
    bool refused = false;
};

FacetShape ShapeOf(const Fem::Elem& elem)
{
    const int type = elem.type;
    const int count = elem.nodes.Count();
    FacetShape shape;
    switch (type) {
    case Fem::ElemTri3: case Fem::ElemSurfTri3: shape.corners = 3; break;
    case Fem::ElemTri6: case Fem::ElemSurfTri6: shape.corners = 3, shape.quadratic = true; break;
    case Fem::ElemQuad4: case Fem::ElemSurfQuad4: shape.corners = 4; break;
    case Fem::ElemQuad8: case Fem::ElemSurfQuad8: shape.corners = 4, shape.quadratic = true; break;
    case Fem::ElemNative:
        if (count == 3 || count == 4) shape.corners = count;
        if (count == 6 || count == 8) shape.corners = count / 2, shape.quadratic = true;
        break;
    default: shape.refused = true; break;
    }
    return shape;
}

/// The nodes the facet shape needs.
int NeededNodes(const FacetShape& shape)
{
    return shape.quadratic ? 2 * shape.corners : shape.corners;
}

void ScaleNodes(FemModel& model, double scaling)
{
    if (scaling == 1.0) return;
    for (auto entry : model.nodes)
        entry.value.position *= scaling;
}

/// Node positions of the model; false, with a warning, when an element names
/// a node the model does not have.
bool NodePositions(const FemModel& model, const Dict<int, Fem::Elem>& elems, Dict<int, Trivex>& positions)
{
    for (const auto& entry : model.nodes)
        positions.Set(entry.key, entry.value.position);
    for (const auto& entry : elems) {
        for (int node : entry.value.nodes) {
            if (positions.Contains(node)) continue;
            Logger::Instance().Warning(TextCatalog::Instance().TranslateC("Element %d refers to the missing node %d"),
                                       entry.key, node);
            return false;
        }
    }
    return true;
}

Trivex FacetNormal(const Trivex& p0, const Trivex& p1, const Trivex& p2)
{
    return (p1 - p0).Cross(p2 - p0).Normalized();
}

/// Whether the facet that entered a boundary edge ran from `from` to `to`.
bool RunsForward(const Dict<UPair<int>, bool>& edges, int from, int to)
{
    const bool smallerFirst = edges.Get(SortedPair(from, to));
    return smallerFirst == (from < to);
}

/// A walk ends up against its facets' direction when its last edge was run
/// the other way by the facet that entered it.
void OrientWalk(const Dict<UPair<int>, bool>& edges, List<int>& walk)
{
    if (walk.Count() >= 2 && !RunsForward(edges, walk[-2], walk[-1])) walk.Reverse();
}

/// The boundary edges in the order the table iterates them, and for every
/// node the positions of its edges in that order. Built once, it lets a front
/// walk find the next edge at a node without a scan of the whole table, so a
/// walk costs the length of the boundary rather than its square.
class BoundaryEdgeIndex {
public:
    explicit BoundaryEdgeIndex(const Dict<UPair<int>, bool>& edges) : order(edges.Count())
    {
        for (const auto& entry : edges) {
            const int position = order.Count();
            order.Append(entry.key);
            bool added = false;
            edgesAt.FindOrAdd(entry.key.first, List<int>(), added).Append(position);
            edgesAt.FindOrAdd(entry.key.second, List<int>(), added).Append(position);
        }
    }

    int Count() const { return order.Count(); }
    const UPair<int>& Edge(int position) const { return order[position]; }

    /// The first position after `after` of an edge at `node` that `accept`
    /// takes (given the edge and its other node), or -1.
    template <class Accept>
    int NextAt(int node, int after, Accept&& accept) const
    {
        const List<int>* positions = edgesAt.Find(node);
        if (positions == nullptr) return -1;
        for (int position : *positions) {
            if (position <= after) continue;
            const UPair<int>& edge = order[position];
            if (accept(edge, edge.first == node ? edge.second : edge.first)) return position;
        }
        return -1;
    }

private:
    List<UPair<int>> order;
    /// Ascending positions, as they were appended in table order.
    Dict<int, List<int>> edgesAt;
};

/// Walks the boundary from `start` in passes through the edges in table
/// order: within a pass every edge at the node reached so far that `accept`
/// takes is stepped over at once, so one pass may take several steps; a pass
/// that takes none ends the walk. `step` is told each edge taken with the
/// nodes it runs from and to, and returns true to end the walk there;
/// `mayPass` is asked before every pass whether it may begin. The walk order
/// is therefore fixed by the table's iteration order alone.
template <class Accept, class Step, class MayPass>
void WalkBoundary(const BoundaryEdgeIndex& index, int start, Accept&& accept, Step&& step, MayPass&& mayPass)
{
    if (!mayPass()) return;
    int current = start, after = -1;
    bool taken = false;
    for (;;) {
        const int position = index.NextAt(current, after, accept);
        if (position < 0) {
            if (!taken || !mayPass()) return;
            after = -1;
            taken = false;
            continue;
        }
        const UPair<int>& edge = index.Edge(position);
        const int from = current;
        current = edge.first == from ? edge.second : edge.first;
        after = position;
        taken = true;
        if (step(edge, from, current)) return;
    }
}

} // namespace

// ---- reader table ----

void UserMeshReaders::Register(const String& extension, UserMeshReader reader)
{
    ReaderTable().Set(LowerCase(extension), std::move(reader));
}

void UserMeshReaders::Unregister(const String& extension)
{
    ReaderTable().Remove(LowerCase(extension));
}

const UserMeshReader* UserMeshReaders::ForFile(const String& path)
{
    return ReaderTable().Find(LowerCase(path.PathExtension()));
}

// ---- UserMeshCrack ----

UserMeshCrack::UserMeshCrack(const TemplateParams& params) : ParametricFlaw(UserMeshCrackType, List<double>(), params)
{
}

double UserMeshCrack::DefaultTemplateRadius() const
{
    return 0.1;
}

void UserMeshCrack::Build()
{
    ClearSurface();
    boundaryEdges.Clear();
    boundaryNodes.Clear();
    edgeMidNodes.Clear();
    if (meshFile.Length() == 0) return;
    FemModel model;
    if (!ReadUserMesh(meshFile, model)) return;
    BuildFromModel(model);
}

namespace {

/// Reverses the node order of every facet: corners backwards, each mid node
/// kept on its edge.
void ReverseFacets(FemModel& model)
{
    for (auto entry : model.elems) {
        List<int>& nodes = entry.value.nodes;
        const List<int> old = nodes;
        if (old.Count() == 6) {
            nodes = List<int>{old[2], old[1], old[0], old[4], old[3], old[5]};
        } else if (old.Count() == 8) {
            nodes = List<int>{old[3], old[2], old[1], old[0], old[6], old[5], old[4], old[7]};
        } else {
            nodes.Reverse();
        }
    }
    for (auto entry : model.nativeElems) {
        if (entry.value.nodes.Count() > 4) {
            Logger::Instance().Warning("%s",
                                       TextCatalog::Instance().TranslateC("Reversing element node order not supported"));
            return;
        }
        entry.value.nodes.Reverse();
    }
}

} // namespace

void UserMeshCrack::BuildFromModel(FemModel& model)
{
    ClearSurface();
    boundaryEdges.Clear();
    boundaryNodes.Clear();
    edgeMidNodes.Clear();
    if (doReverse) ReverseFacets(model);
    if (model.nodes.Count() == 0 || model.elems.Count() + model.nativeElems.Count() == 0) return;
    Dict<int, Fem::Elem> elems;
    for (const auto& entry : model.elems)
        elems.Set(entry.key, entry.value);
    for (const auto& entry : model.nativeElems)
        elems.Set(entry.key, entry.value);
    ScaleNodes(model, scaling);
    Dict<int, Trivex> positions;
    if (!NodePositions(model, elems, positions)) return;

    Dict<int, List<int>> nodeUses;
    for (const auto& entry : elems) {
        for (int node : entry.value.nodes) {
            bool added = false;
            List<int>& uses = nodeUses.FindOrAdd(node, List<int>(), added);
            if (uses.Count() == 0 || uses[-1] != entry.key) uses.Append(entry.key);
        }
    }

    // Boundary: edges met an odd number of times. Only how many facets meet
    // at an edge matters below, so the uses are counted, not listed.
    Dict<UPair<int>, int> edgeUses;
    Dict<int, int> midNodes;
    for (const auto& entry : elems) {
        const Fem::Elem& elem = entry.value;
        const FacetShape shape = ShapeOf(elem);
        if (shape.refused) {
            Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC("Only surface mesh facets allowed"));
            ClearSurface();
            boundaryEdges.Clear();
            edgeMidNodes.Clear();
            return;
        }
        if (shape.corners == 0) continue;
        if (elem.nodes.Count() < NeededNodes(shape)) {
            Logger::Instance().Warning(TextCatalog::Instance().TranslateC("Element %d has too few nodes for its type"),
                                       entry.key);
            boundaryEdges.Clear();
            edgeMidNodes.Clear();
            return;
        }
        for (int j = 0; j < shape.corners; ++j) {
            const int a = elem.nodes[j], b = elem.nodes[(j + 1) % shape.corners];
            if (a == b) continue;
            const UPair<int> key = SortedPair(a, b);
            bool added = false;
            ++edgeUses.FindOrAdd(key, 0, added);
            if (boundaryEdges.Contains(key)) {
                boundaryEdges.Remove(key);
                edgeMidNodes.Remove(key);
                continue;
            }
            boundaryEdges.Set(key, a < b);
            if (shape.quadratic) {
                const int mid = elem.nodes[shape.corners + j];
                edgeMidNodes.Set(key, mid);
                midNodes.Set(mid, 0);
            }
        }
    }

    // Orientation check: only where every edge joins at most two facets.
    bool manifold = true;
    for (const auto& entry : edgeUses)
        manifold = manifold && entry.value < 3;
    if (manifold) {
        for (const auto& entry : nodeUses) {
            if (entry.value.Count() < 2) continue;
            Trivex first;
            bool haveFirst = false;
            for (int elemId : entry.value) {
                const List<int>& nodes = elems.Get(elemId).nodes;
                if (nodes.Count() < 3) continue;
                int k = 0;
                for (int i = 0; i < 3; ++i)
                    if (nodes[i] == entry.key) k = i;
                const Trivex normal = FacetNormal(positions.Get(nodes[k]), positions.Get(nodes[(k + 1) % 3]),
                                                  positions.Get(nodes[(k + 2) % 3]));
                if (!haveFirst) {
                    first = normal;
                    haveFirst = true;
                    continue;
                }
                if (normal.Dot(first) < -0.5) {
                    const Trivex& p = positions.Get(entry.key);
                    Logger::Instance().Warning(
                        TextCatalog::Instance().TranslateC("Surface normals at point (%f,%f,%f) differ significantly"),
                        p.x, p.y, p.z);
                    break;
                }
            }
        }
    }

    double shortest = DBL_MAX;
    for (const auto& entry : boundaryEdges) {
        boundaryNodes.Set(entry.key.first, 0);
        boundaryNodes.Set(entry.key.second, 0);
        const double length = positions.Get(entry.key.first).Distance(positions.Get(entry.key.second));
        if (length > 0.0 && length < shortest) shortest = length;
    }
    const double tolerance = shortest / 100.0;

    // The patch list is sized once: grown by doubling, its copies of the
    // large patch records took a quarter of the build of a big mesh.
    int patchCount = 0;
    for (const auto& entry : elems) {
        const Fem::Elem& elem = entry.value;
        if (elem.nodes.Count() < 3) continue;
        patchCount += ShapeOf(elem).corners == 4 && elem.nodes[2] != elem.nodes[3] ? 2 : 1;
    }
    patches = List<Patch>(patchCount);
    for (const auto& entry : elems) {
        const Fem::Elem& elem = entry.value;
        const FacetShape shape = ShapeOf(elem);
        if (elem.nodes.Count() < 3) continue;
        int triangles[2][3] = {{elem.nodes[0], elem.nodes[1], elem.nodes[2]}, {0, 0, 0}};
        int count = 1;
        if (shape.corners == 4 && elem.nodes[2] != elem.nodes[3]) {
            triangles[1][0] = elem.nodes[0], triangles[1][1] = elem.nodes[2], triangles[1][2] = elem.nodes[3];
            count = 2;
        }
        for (int t = 0; t < count; ++t) {
            const int(&ids)[3] = triangles[t];
            const Trivex p0 = positions.Get(ids[0]), p1 = positions.Get(ids[1]), p2 = positions.Get(ids[2]);
            const Trivex normal = FacetNormal(p0, p1, p2);
            bool flags[3];
            Trivex points[6];
            CurvedEdgePoints(ids, tolerance, positions, flags, points);
            Patch patch;
            for (int k = 0; k < 3; ++k)
                patch.vertexIds[k] = ids[k];
            patch.surface = CubicBezSurf(p0, p1, p2, normal, normal, normal, std::span<const Trivex, 6>(points),
                                         std::span<const bool, 3>(flags));
            patches.Append(patch);
        }
    }

    // Front groups: captured front points, named sets, or the crack_front set.
    List<List<int>> groups;
    if (frontPoints.Count() > 0) {
        double closest = 1e32;
        for (int i = 1; i < frontPoints.Count(); ++i)
            closest = std::min(closest, frontPoints[i].Distance(frontPoints[i - 1]));
        const double capture = closest / 100.0;
        List<int> group;
        for (const Trivex& point : frontPoints) {
            for (const auto& entry : model.nodes) {
                if (entry.value.position.Distance(point) < capture) {
                    group.Append(entry.key);
                    break;
                }
            }
        }
        groups.Append(group);
    } else {
        List<String> names = frontGroups;
        if (names.Count() == 0) names.Append(model.nodeSetIds.Contains("crack_front") ? "crack_front" : "CRACK_FRONT");
        for (const String& name : names) {
            const int* id = model.nodeSetIds.Find(name);
            const Fem::Set* set = id != nullptr ? model.nodeSets.Find(*id) : nullptr;
            if (set == nullptr) continue;
            List<int> group;
            set->GetData(group, true);
            groups.Append(group);
        }
    }
    for (List<int>& group : groups)
        for (int i = group.Count() - 1; i >= 0; --i)
            if (midNodes.Contains(group[i])) group.RemoveAt(i);

    List<List<int>> walks;
    bool singleNode = false;
    const BoundaryEdgeIndex index(boundaryEdges);
    if (groups.Count() > 0) {
        for (const List<int>& group : groups) {
            if (group.Count() == 0 || boundaryEdges.Count() == 0) continue;
            Dict<int, int> members;
            for (int node : group)
                members.Set(node, 0);
            // Start at an end of an open front; a closed front starts on its
            // own boundary loop.
            int start = -1;
            for (const auto& entry : boundaryEdges) {
                const bool inFirst = members.Contains(entry.key.first), inSecond = members.Contains(entry.key.second);
                if (inFirst != inSecond) {
                    start = inFirst ? entry.key.first : entry.key.second;
                    break;
                }
            }
            if (start < 0) {
                for (const auto& entry : boundaryEdges) {
                    if (members.Contains(entry.key.first) && members.Contains(entry.key.second)) {
                        start = std::min(entry.key.first, entry.key.second);
                        break;
                    }
                }
            }
            if (start < 0) start = (*boundaryEdges.begin()).key.first;
            List<int> walk{start};
            int previous = -1;
            WalkBoundary(
                index, start,
                [&](const UPair<int>&, int next) { return next >= 0 && next != previous && members.Contains(next); },
                [&](const UPair<int>&, int from, int to) {
                    walk.Append(to);
                    previous = from;
                    return to == start || walk.Count() >= group.Count();
                },
                [] { return true; });
            OrientWalk(boundaryEdges, walk);
            walks.Append(walk);
        }
    } else {
        Dict<int, int> candidates = boundaryNodes;
        while (candidates.Count() > 0) {
            if (candidates.Count() == 1) {
                singleNode = true;
                break;
            }
            const int start = (*candidates.begin()).key;
            List<int> walk{start};
            UPair<int> lastEdge{-1, -1};
            // On a boundary where more than two edges meet at a node the walk
            // may circle without coming back; no closed walk is longer than
            // the boundary.
            WalkBoundary(
                index, start, [&](const UPair<int>& edge, int) { return edge != lastEdge; },
                [&](const UPair<int>& edge, int, int to) {
                    lastEdge = edge;
                    walk.Append(to);
                    candidates.Remove(to);
                    return to == start;
                },
                [&] { return walk.Count() <= index.Count(); });
            candidates.Remove(start);
            OrientWalk(boundaryEdges, walk);
            walks.Append(walk);
        }
    }
    if (singleNode) {
        Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC("Error: single node on crack boundary"));
        walks.Clear();
    }
    for (const List<int>& walk : walks)
        fronts.Append(walk);
    RebuildVertices();
    CollectFrontEdges();
}

void UserMeshCrack::CurvedEdgePoints(const int (&nodeIds)[3], double tolerance, const Dict<int, Trivex>& positions,
                                     bool (&flags)[3], Trivex (&points)[6]) const
{
    for (int i = 0; i < 3; ++i) {
        flags[i] = false;
        const int a = nodeIds[i], b = nodeIds[(i + 1) % 3];
        const int* mid = edgeMidNodes.Find(SortedPair(a, b));
        if (mid == nullptr || !positions.Contains(*mid)) continue;
        const Trivex pa = positions.Get(a), pm = positions.Get(*mid), pb = positions.Get(b);
        if (pm.Distance(0.5 * (pa + pb)) <= tolerance) continue;
        const double first = pa.Distance(pm), total = first + pm.Distance(pb);
        const PolyFit3D fit(2, List<double>{0.0, first / total, 1.0}, List<Trivex>{pa, pm, pb});
        if (!fit.Fitted()) continue;
        flags[i] = true;
        points[2 * i] = fit.Evaluate(0.33333333);
        points[2 * i + 1] = fit.Evaluate(0.66666667);
    }
}

// ---- UserMeshVoid ----

UserMeshVoid::UserMeshVoid() : ParametricFlaw(UserVoidType, List<double>())
{
}

void UserMeshVoid::Build()
{
    ClearSurface();
    if (meshFile.Length() == 0) return;
    FemModel model;
    if (!ReadUserMesh(meshFile, model)) return;
    BuildFromModel(model);
}

void UserMeshVoid::BuildFromModel(FemModel& model)
{
    ClearSurface();
    if (model.nodes.Count() == 0 || model.elems.Count() + model.nativeElems.Count() == 0) return;
    // The collector walks every face so that its right-hand normal points into
    // an element of its own positive orientation. The model's wedges have that
    // orientation; its tetrahedra, pyramids and bricks are mirror images of it,
    // so their corners go in mirrored (two of them swapped, or the pyramid's
    // base walked the other way), and every face then faces into its element,
    // that is into the cavity. Bricks are numbered by the bits of the corner
    // index in both, so mirroring swaps the roles of bits 0 and 1.
    ExteriorFaces faces;
    for (const auto& entry : model.elems) {
        const Fem::Elem& elem = entry.value;
        const List<int>& n = elem.nodes;
        const int count = n.Count();
        switch (elem.type) {
        case Fem::ElemTet4: case Fem::ElemTet10:
            if (count >= 4) faces.AddTet(entry.key, List<int>{n[0], n[2], n[1], n[3]});
            break;
        case Fem::ElemPyramid5: case Fem::ElemPyramid13:
            if (count >= 5) faces.AddPyramid(entry.key, List<int>{n[0], n[3], n[2], n[1], n[4]});
            break;
        case Fem::ElemWedge6: case Fem::ElemWedge15:
            if (count >= 6) faces.AddWedge(entry.key, n);
            break;
        case Fem::ElemBrick8: case Fem::ElemBrick20:
            if (count >= 8) faces.AddBrick(entry.key, List<int>{n[0], n[2], n[1], n[3], n[4], n[6], n[5], n[7]});
            break;
        default: break;
        }
    }
    ScaleNodes(model, scaling);
    Dict<int, Trivex> positions;
    if (!NodePositions(model, model.elems, positions)) return;

    for (const auto& entry : faces.faceNodes) {
        const ExteriorFaces::FaceRecord& face = entry.value;
        const int count = face.Count();
        const int* corners = face.nodes;
        auto addFlat = [&](int i0, int i1, int i2) {
            const Trivex p0 = positions.Get(i0), p1 = positions.Get(i1), p2 = positions.Get(i2);
            const Trivex normal = FacetNormal(p0, p1, p2);
            AddPatch(i0, i1, i2, CubicBezSurf(p0, p1, p2, normal, normal, normal));
        };
        addFlat(corners[0], corners[1], corners[2]);
        if (count == 4) addFlat(corners[0], corners[2], corners[3]);
    }
    RebuildVertices();
}

} // namespace ZTools
