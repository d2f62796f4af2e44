#include "mesher/frontend/RmshRegion3D.h"

#include "base/DLList.h"
#include "geometry/SearchTreePoly.h"
#include "mesher/solid/SolidModel.h"
#include "mesher/solid/TrimmedFace.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace Msh3D {

using ZTools::Dict;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;

namespace {

// Weights of the ten points of a small triangle's refitted patch.
constexpr double kTwoThirds = 0.666666666666667;
constexpr double kOneThird = 0.333333333333333;
constexpr double kSubPatchWeights[10][3] = {
    {1, 0, 0},
    {kTwoThirds, kOneThird, 0},
    {kTwoThirds, 0, kOneThird},
    {kOneThird, kTwoThirds, 0},
    {kOneThird, kOneThird, kOneThird},
    {kOneThird, 0, kTwoThirds},
    {0, 1, 0},
    {0, kTwoThirds, kOneThird},
    {0, kOneThird, kTwoThirds},
    {0, 0, 1},
};

// Distance of a parameter point from the line of patch side j: u = 0, v = 0, u + v = 1.
double DistanceToPatchSide(int side, const ZTools::Vec2D& p)
{
    if (side == 0)
        return std::fabs(p.x);
    if (side == 1)
        return std::fabs(p.y);
    return std::fabs(p.x + p.y - 1.0) / std::sqrt(2.0);
}

// The outline of a crack surface: the facet sides used once, each with the
// facet's third corner.
Dict<UPair<int>, int> OutlineSides(const Msh3D::Flaw& flaw)
{
    Dict<UPair<int>, int> uses;
    Dict<UPair<int>, int> thirdCorner;
    for (const auto facet : flaw.Facets)
        for (int k = 0; k < 3; ++k) {
            const UPair<int> side = ZTools::SortedPair(facet.value.corners[k], facet.value.corners[(k + 1) % 3]);
            const int* count = uses.Find(side);
            uses.Set(side, count ? *count + 1 : 1);
            thirdCorner.Set(side, facet.value.corners[(k + 2) % 3]);
        }
    Dict<UPair<int>, int> outline;
    for (const auto entry : uses)
        if (entry.value == 1)
            outline.Set(entry.key, thirdCorner.Get(entry.key));
    return outline;
}

// The edges of the flaw's fronts.
Dict<UPair<int>, bool> FrontSides(const Msh3D::Flaw& flaw)
{
    Dict<UPair<int>, bool> sides;
    for (const auto front : flaw.Fronts)
        for (int k = 0; k + 1 < front.value.Count(); ++k)
            sides.Set(ZTools::SortedPair(front.value[k], front.value[k + 1]), true);
    return sides;
}

using Chain = ZTools::DLList<RmshRegion3D::FrontEdge>;

// The old fronts a chain holds edges of, in the order of the inserted flaw's table.
List<int> FrontsOfChain(const Chain& chain, const List<int>& frontOrder)
{
    Dict<int, int> held;
    for (const auto* node = chain.First(); node; node = node->next)
        held.Set(node->value.front, 0);
    List<int> fronts;
    for (const int front : frontOrder)
        if (held.Contains(front))
            fronts.Append(front);
    return fronts;
}

} // namespace

void RmshRegion3D::RecordFlawFacets(const Msh3D::Flaw& inserted)
{
    if (!inserted.UseTemplate)
        Flaw.UseTemplate = false;

    // Crack facets, refitted per small triangle of their subdivision.
    List<int> crackPatches;
    for (const auto entry : FlawPatches)
        if (entry.value == 1 && Solid->faceGeometry.Contains(entry.key))
            crackPatches.Append(entry.key);
    for (const int patchId : crackPatches) {
        const TrimmedFace& face = Solid->faceGeometry.Get(patchId);
        for (const ZTools::UTriple<int>& triangle : face.paramTriangles) {
            const int corners[3] = {triangle.first, triangle.second, triangle.third};
            std::array<Trivex, 10> points;
            for (int i = 0; i < 10; ++i) {
                ZTools::Vec2D uv;
                for (int k = 0; k < 3; ++k) {
                    uv.x += kSubPatchWeights[i][k] * face.paramPoints[corners[k]].x;
                    uv.y += kSubPatchWeights[i][k] * face.paramPoints[corners[k]].y;
                }
                points[i] = face.surface.Evaluate(uv.x, uv.y);
            }
            const int v0 = face.vertexIds[corners[0]];
            const int v1 = face.vertexIds[corners[1]];
            const int v2 = face.vertexIds[corners[2]];
            Flaw.AddFacet(v0, v1, v2, std::span<const Trivex, 10>(points));
            Flaw.Vertices.Set(v0, points[0]);
            Flaw.Vertices.Set(v1, points[6]);
            Flaw.Vertices.Set(v2, points[9]);
        }
    }

    // Old front edges: sorted vertex pair -> front id.
    Dict<UPair<int>, int> oldEdges;
    List<int> frontOrder;
    for (const auto entry : inserted.Fronts) {
        frontOrder.Append(entry.key);
        const List<int>& vertices = entry.value;
        for (int i = 0; i + 1 < vertices.Count(); ++i)
            oldEdges.Set(ZTools::SortedPair(vertices[i], vertices[i + 1]), entry.key);
    }

    // Front edges along the sides of the crack patches that lay on old fronts.
    List<FrontEdge> edges;
    for (const int patchId : crackPatches) {
        const TrimmedFace& face = Solid->faceGeometry.Get(patchId);
        for (int side = 0; side < 3; ++side) {
            const int* front =
                oldEdges.Find(ZTools::SortedPair(face.cornerVertices[side], face.cornerVertices[(side + 1) % 3]));
            if (!front)
                continue;
            for (const ZTools::UTriple<int>& triangle : face.paramTriangles) {
                const int corners[3] = {triangle.first, triangle.second, triangle.third};
                for (int k = 0; k < 3; ++k) {
                    const int from = corners[k];
                    const int to = corners[(k + 1) % 3];
                    if (DistanceToPatchSide(side, face.paramPoints[from]) <= 1e-12
                        && DistanceToPatchSide(side, face.paramPoints[to]) <= 1e-12)
                        edges.Append({face.vertexIds[from], face.vertexIds[to], *front});
                }
            }
        }
    }

    // With trim regions, the pieces of the old fronts that lie inside the body.
    if (TrimRegions.Count() > 0) {
        List<int> regions;
        List<RegionFaceTable> faceTables;
        RegionFaceTables(regions, faceTables);
        const RegionPolygons polygons = BoundaryPolygons(regions, faceTables);
        for (const auto entry : inserted.Fronts) {
            bool previousInside = false;
            int previous = -1;
            for (const int vertex : entry.value) {
                const Trivex* position = inserted.Vertices.Find(vertex);
                const bool inside = position && BodySolidAngle(*position, polygons) > 12.0;
                if (inside) {
                    Flaw.Vertices.Set(vertex, *position);
                    if (previousInside)
                        edges.Append({previous, vertex, entry.key});
                }
                previousInside = inside;
                previous = vertex;
            }
        }
    }

    AssignFrontIds(ChainFrontEdges(edges), inserted, Flaw);
}

List<List<RmshRegion3D::FrontEdge>> RmshRegion3D::ChainFrontEdges(const List<FrontEdge>& edges)
{
    List<std::unique_ptr<Chain>> chains;
    for (const FrontEdge& edge : edges) {
        int startsAtB = -1;
        int endsAtA = -1;
        for (int i = 0; i < chains.Count(); ++i) {
            if (chains[i]->First()->value.first == edge.second)
                startsAtB = i;
            if (chains[i]->Last()->value.second == edge.first)
                endsAtA = i;
        }
        if (endsAtA >= 0) {
            chains[endsAtA]->PushBack(edge);
            if (startsAtB >= 0 && startsAtB != endsAtA) {
                chains[endsAtA]->AppendAll(*chains[startsAtB]);
                chains.RemoveAt(startsAtB);
            }
        } else if (startsAtB >= 0) {
            chains[startsAtB]->PushFront(edge);
        } else {
            auto chain = std::make_unique<Chain>();
            chain->PushBack(edge);
            chains.Append(std::move(chain));
        }
    }
    List<List<FrontEdge>> result;
    for (const std::unique_ptr<Chain>& chain : chains) {
        List<FrontEdge> list;
        for (const auto* node = chain->First(); node; node = node->next)
            list.Append(node->value);
        result.Append(list);
    }
    return result;
}

void RmshRegion3D::AssignFrontIds(const List<List<FrontEdge>>& chainLists, const Msh3D::Flaw& inserted,
                                  Msh3D::Flaw& into)
{
    List<int> frontOrder;
    int largest = -1;
    for (const auto entry : inserted.Fronts) {
        frontOrder.Append(entry.key);
        largest = std::max(largest, entry.key);
    }
    List<Chain> chains;
    for (const List<FrontEdge>& list : chainLists) {
        Chain chain;
        for (const FrontEdge& edge : list)
            chain.PushBack(edge);
        chains.Append(std::move(chain));
    }

    Dict<int, int> chainIds;
    Dict<int, int> handled;
    for (const int front : frontOrder) {
        if (handled.Contains(front))
            continue;
        List<int> holding;
        for (int i = 0; i < chains.Count(); ++i)
            for (const auto* node = chains[i].First(); node; node = node->next)
                if (node->value.front == front) {
                    holding.Append(i);
                    break;
                }
        if (holding.Count() == 0) {
            into.Changes.DroppedFronts.Append(front);
            continue;
        }
        if (holding.Count() == 1) {
            const List<int> fronts = FrontsOfChain(chains[holding[0]], frontOrder);
            if (fronts.Count() > 1) {
                into.Changes.MergedFronts.Set(fronts[0], fronts);
                for (const int merged : fronts)
                    handled.Set(merged, 0);
                chainIds.Set(holding[0], fronts[0]);
            } else {
                chainIds.Set(holding[0], front);
            }
            continue;
        }
        List<int> split{front};
        chainIds.Set(holding[0], front);
        for (int k = 1; k < holding.Count(); ++k) {
            chainIds.Set(holding[k], ++largest);
            split.Append(largest);
        }
        into.Changes.SplitFronts.Set(front, split);
    }

    for (int i = 0; i < chains.Count(); ++i) {
        const int* id = chainIds.Find(i);
        if (!id) {
            // Every old front of this piece was handled with another chain (a
            // merge found there): the piece is a front of its own, recorded as
            // split off the first of its old fronts.
            const int old = FrontsOfChain(chains[i], frontOrder)[0];
            chainIds.Set(i, ++largest);
            List<int>* split = into.Changes.SplitFronts.Find(old);
            if (!split) {
                into.Changes.SplitFronts.Set(old, List<int>{old});
                split = into.Changes.SplitFronts.Find(old);
            }
            split->Append(largest);
            id = chainIds.Find(i);
        }
        List<int> vertices{chains[i].First()->value.first};
        for (const auto* node = chains[i].First(); node; node = node->next)
            vertices.Append(node->value.second);
        into.Fronts.Set(*id, vertices);
    }
}

void RmshRegion3D::RegionFaceTables(List<int>& regions, List<RegionFaceTable>& faceTables) const
{
    regions.Clear();
    faceTables.Clear();
    for (const auto entry : Solid->regionFaceGroups) {
        if (entry.key < 0)
            continue;
        RegionFaceTable table;
        for (const int face : entry.value)
            table.Set(face, Solid->faceGroups.Get(face).region0 == entry.key ? 1 : 0);
        regions.Append(entry.key);
        faceTables.Append(table);
    }
}

bool RmshRegion3D::InsideBody(const Trivex& point, const List<int>& regions,
                              const List<RegionFaceTable>& faceTables) const
{
    return BodySolidAngle(point, regions, faceTables) > 12.0;
}

void RmshRegion3D::WalkBoundaryPolygons(const List<int>& regions, const List<RegionFaceTable>& faceTables,
                                        const std::function<void(int, List<Trivex>&)>& visit) const
{
    List<Trivex> polygon;
    for (int i = 0; i < regions.Count(); ++i)
        for (const auto face : faceTables[i])
            for (const int facet : Solid->faceGroups.Get(face.key).faces) {
                polygon.Clear();
                for (const int vertex : Solid->FaceVerticesFrom(regions[i], facet)) {
                    const CrackRegion3D::VertexEntry* entry = VertexTable.Find(vertex);
                    polygon.Append(entry ? entry->position : Solid->vertices.Get(vertex).position);
                }
                if (polygon.Count() >= 3)
                    visit(i, polygon);
            }
}

RmshRegion3D::RegionPolygons RmshRegion3D::BoundaryPolygons(const List<int>& regions,
                                                            const List<RegionFaceTable>& faceTables) const
{
    RegionPolygons polygons;
    for (int i = 0; i < regions.Count(); ++i)
        polygons.AppendDefault();
    WalkBoundaryPolygons(regions, faceTables,
                         [&](int region, List<Trivex>& polygon) { polygons[region].Append(std::move(polygon)); });
    return polygons;
}

List<Trivex> RmshRegion3D::SurfaceTriangles(const List<int>& regions, const List<RegionFaceTable>& faceTables) const
{
    // Fanned from each polygon as it is met, without gathering the polygons.
    List<Trivex> triangles;
    WalkBoundaryPolygons(regions, faceTables, [&](int, List<Trivex>& polygon) {
        for (int k = 2; k < polygon.Count(); ++k) {
            triangles.Append(polygon[0]);
            triangles.Append(polygon[k - 1]);
            triangles.Append(polygon[k]);
        }
    });
    return triangles;
}

RmshRegion3D::RegionPolygons RmshRegion3D::BodyPolygons() const
{
    List<int> regions;
    List<RegionFaceTable> faceTables;
    RegionFaceTables(regions, faceTables);
    return BoundaryPolygons(regions, faceTables);
}

List<Trivex> RmshRegion3D::SurfaceTriangles(const RegionPolygons& polygons)
{
    List<Trivex> triangles;
    for (const List<List<Trivex>>& ofRegion : polygons)
        for (const List<Trivex>& polygon : ofRegion)
            for (int k = 2; k < polygon.Count(); ++k)
                triangles.AppendAll(List<Trivex>{polygon[0], polygon[k - 1], polygon[k]});
    return triangles;
}

namespace {

// Triangles a leaf of the distance hierarchy holds at most.
constexpr int kLeafTriangles = 8;

// Whether the triangle's box lies farther from the point than the nearest
// distance so far (by more than rounding), so that the triangle cannot be
// nearer and its projection is not needed.
bool TriangleBoxBeyond(const Trivex& a, const Trivex& b, const Trivex& c, const Trivex& point, double nearest)
{
    double gap = 0.0;
    double scale = nearest;
    for (int axis = 0; axis < 3; ++axis) {
        const double low = std::min({a[axis], b[axis], c[axis]});
        const double high = std::max({a[axis], b[axis], c[axis]});
        const double outside = std::max({low - point[axis], point[axis] - high, 0.0});
        gap += outside * outside;
        scale += std::fabs(point[axis]) + (high - low);
    }
    const double beyond = nearest + 1e-12 * scale;
    return gap > beyond * beyond;
}

} // namespace

RmshRegion3D::SurfaceTriangleTree::SurfaceTriangleTree(const List<Trivex>& triangles) : triangles(triangles)
{
    const int count = triangles.Count() / 3;
    order.resize(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
        order[k] = k;
    if (count > 0)
        Build(0, count);
}

int RmshRegion3D::SurfaceTriangleTree::Build(int first, int count)
{
    const int index = static_cast<int>(nodes.size());
    nodes.emplace_back();
    Node node;
    for (int axis = 0; axis < 3; ++axis) {
        node.low[axis] = triangles[3 * order[first]][axis];
        node.high[axis] = node.low[axis];
    }
    for (int k = first; k < first + count; ++k)
        for (int corner = 0; corner < 3; ++corner) {
            const Trivex& p = triangles[3 * order[k] + corner];
            for (int axis = 0; axis < 3; ++axis) {
                node.low[axis] = std::min(node.low[axis], p[axis]);
                node.high[axis] = std::max(node.high[axis], p[axis]);
            }
        }
    if (count <= kLeafTriangles) {
        node.first = first;
        node.count = count;
        nodes[index] = node;
        return index;
    }
    // Halves at the median of the triangles' first corners along the box's
    // longest side.
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (node.high[k] - node.low[k] > node.high[axis] - node.low[axis])
            axis = k;
    const int half = count / 2;
    std::nth_element(order.begin() + first, order.begin() + first + half, order.begin() + first + count,
                     [&](int a, int b) {
                         const double ka = triangles[3 * a][axis];
                         const double kb = triangles[3 * b][axis];
                         return ka < kb || (ka == kb && a < b);
                     });
    node.lower = Build(first, half);
    node.upper = Build(first + half, count - half);
    nodes[index] = node;
    return index;
}

double RmshRegion3D::SurfaceTriangleTree::Distance(const Trivex& point, Trivex* nearestPoint) const
{
    if (nodes.empty())
        return -1.0;
    const ZTools::SearchTreePoly closestOn;
    // Squared distance of the point to a node's box, and whether a box that
    // far cannot hold a nearer triangle: the margin is wider than the one a
    // triangle's own box is tested with, so that a node is passed over only
    // when every triangle in it would be.
    const auto boxGap = [&point](const Node& node, double& scale) {
        double gap = 0.0;
        scale = 0.0;
        for (int axis = 0; axis < 3; ++axis) {
            const double outside = std::max({node.low[axis] - point[axis], point[axis] - node.high[axis], 0.0});
            gap += outside * outside;
            scale += std::fabs(point[axis]) + (node.high[axis] - node.low[axis]);
        }
        return gap;
    };
    double nearest = -1.0;
    std::vector<int> pending{0};
    while (!pending.empty()) {
        const Node& node = nodes[pending.back()];
        pending.pop_back();
        if (nearest >= 0.0) {
            double scale = 0.0;
            const double gap = boxGap(node, scale);
            const double beyond = nearest + 1e-9 * (nearest + scale);
            if (gap > beyond * beyond)
                continue;
        }
        if (node.count == 0) {
            // The nearer child is taken first, so that the nearest distance
            // falls early and passes over most of the other boxes.
            double scale = 0.0;
            const bool lowerFirst = boxGap(nodes[node.lower], scale) <= boxGap(nodes[node.upper], scale);
            pending.push_back(lowerFirst ? node.upper : node.lower);
            pending.push_back(lowerFirst ? node.lower : node.upper);
            continue;
        }
        for (int k = node.first; k < node.first + node.count; ++k) {
            const Trivex& a = triangles[3 * order[k]];
            const Trivex& b = triangles[3 * order[k] + 1];
            const Trivex& c = triangles[3 * order[k] + 2];
            if (nearest >= 0.0 && TriangleBoxBeyond(a, b, c, point, nearest))
                continue;
            Trivex closest, normal;
            int index = 0;
            closestOn.ClosestPointOnTriangle(point, a, b, c, closest, normal, index);
            const double d = closest.Distance(point);
            if (nearest < 0.0 || d < nearest) {
                nearest = d;
                if (nearestPoint != nullptr)
                    *nearestPoint = closest;
            }
        }
    }
    return nearest;
}

namespace {

// A point of a plane along two directions in it.
using PlanePoint = std::array<double, 2>;

// Whether two convex polygons of a plane overlap by more than the tolerance
// across: on no normal of a side of either do their extents overlap less.
bool ConvexPolygonsOverlap(const std::vector<PlanePoint>& a, const std::vector<PlanePoint>& b, double tolerance)
{
    const auto extent = [](const std::vector<PlanePoint>& polygon, double nx, double ny) {
        double low = polygon[0][0] * nx + polygon[0][1] * ny;
        double high = low;
        for (const PlanePoint& p : polygon) {
            low = std::min(low, p[0] * nx + p[1] * ny);
            high = std::max(high, p[0] * nx + p[1] * ny);
        }
        return std::array<double, 2>{low, high};
    };
    for (const std::vector<PlanePoint>* sides : {&a, &b}) {
        const std::size_t n = sides->size();
        for (std::size_t i = 0; i < n; ++i) {
            const PlanePoint& p = (*sides)[i];
            const PlanePoint& q = (*sides)[(i + 1) % n];
            const double length = std::hypot(q[0] - p[0], q[1] - p[1]);
            if (length == 0.0)
                continue;
            const double nx = (p[1] - q[1]) / length;
            const double ny = (q[0] - p[0]) / length;
            const std::array<double, 2> onA = extent(a, nx, ny);
            const std::array<double, 2> onB = extent(b, nx, ny);
            if (std::min(onA[1], onB[1]) - std::max(onA[0], onB[0]) <= tolerance)
                return false;
        }
    }
    return true;
}

// The plane of a face as a user reads it: "the plane z = 10" for a face
// normal to an axis, else a point of it and its normal.
ZTools::String PlaneText(const Trivex& point, const Trivex& normal)
{
    static const char kAxes[3] = {'x', 'y', 'z'};
    for (int axis = 0; axis < 3; ++axis)
        if (std::fabs(normal[axis]) > 1.0 - 1e-9)
            return ZTools::String::Format("the plane %c = %.6g", kAxes[axis], point[axis]);
    return ZTools::String::Format("the plane through (%.6g, %.6g, %.6g) normal to (%.6g, %.6g, %.6g)", point.x,
                                  point.y, point.z, normal.x, normal.y, normal.z);
}

} // namespace

void RmshRegion3D::RefuseCrackInSurfaceFace(const Msh3D::Flaw& flaw) const
{
    if (flaw.IsClosedBody || InsertState.symmetricCrack)
        return;
    // The intersection merges points this share of the crack's facet sides,
    // or of the face's sides, apart.
    constexpr double kFacetShare = 0.0025;
    constexpr double kFaceShare = 0.0075;
    struct Facet {
        Trivex corners[3];
        double meanSide = 0.0;
    };
    std::vector<Facet> facets;
    for (const auto entry : flaw.Facets) {
        Facet facet;
        bool placed = true;
        for (int k = 0; k < 3 && placed; ++k) {
            const Trivex* p = flaw.Vertices.Find(entry.value.corners[k]);
            placed = p != nullptr;
            if (placed)
                facet.corners[k] = *p;
        }
        if (!placed)
            continue;
        const Trivex* c = facet.corners;
        facet.meanSide = (c[0].Distance(c[1]) + c[1].Distance(c[2]) + c[2].Distance(c[0])) / 3.0;
        facets.push_back(facet);
    }
    if (facets.empty())
        return;
    // The crack's box, widened by the largest tolerance: a face outside it
    // holds no facet.
    Trivex low = facets[0].corners[0];
    Trivex high = low;
    double margin = 0.0;
    for (const Facet& facet : facets) {
        margin = std::max(margin, kFacetShare * facet.meanSide);
        for (const Trivex& p : facet.corners)
            for (int axis = 0; axis < 3; ++axis) {
                low[axis] = std::min(low[axis], p[axis]);
                high[axis] = std::max(high[axis], p[axis]);
            }
    }
    const auto positionOf = [this](int vertex) {
        const CrackRegion3D::VertexEntry* entry = VertexTable.Find(vertex);
        return entry ? entry->position : Solid->vertices.Get(vertex).position;
    };
    for (const int face : Solid->FaceIds()) {
        const SolidModel::FaceData& data = Solid->faces.Get(face);
        const bool surface = (data.region0 == SolidModel::NoRegion) != (data.region1 == SolidModel::NoRegion);
        if (!surface)
            continue;
        std::vector<Trivex> corners;
        for (const int vertex : Solid->FaceVertices(face))
            corners.push_back(positionOf(vertex));
        const std::size_t n = corners.size();
        bool apart = n < 3;
        for (int axis = 0; axis < 3 && !apart; ++axis) {
            const auto [least, most] = std::minmax_element(corners.begin(), corners.end(),
                [axis](const Trivex& a, const Trivex& b) { return a[axis] < b[axis]; });
            apart = (*least)[axis] > high[axis] + margin || (*most)[axis] < low[axis] - margin;
        }
        if (apart)
            continue;
        Trivex normal;
        double meanSide = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            normal += (corners[i] - corners[0]).Cross(corners[(i + 1) % n] - corners[0]);
            meanSide += corners[i].Distance(corners[(i + 1) % n]);
        }
        meanSide /= double(n);
        if (normal.Length() == 0.0)
            continue;
        normal = normal.Normalized();
        const Trivex& origin = corners[0];
        // How far the face leaves its plane: its corners and, once fitted, its patch.
        double bend = 0.0;
        for (const Trivex& p : corners)
            bend = std::max(bend, std::fabs((p - origin).Dot(normal)));
        if (const TrimmedFace* geometry = Solid->faceGeometry.Find(face))
            for (const Trivex& p : geometry->surface.controlPoints)
                bend = std::max(bend, std::fabs((p - origin).Dot(normal)));
        const Trivex along = (corners[1] - origin).Normalized();
        const Trivex across = normal.Cross(along);
        const auto inPlane = [&](const Trivex& p) {
            return PlanePoint{(p - origin).Dot(along), (p - origin).Dot(across)};
        };
        std::vector<PlanePoint> facePolygon;
        for (const Trivex& p : corners)
            facePolygon.push_back(inPlane(p));
        for (const Facet& facet : facets) {
            const double tolerance = std::min(kFacetShare * facet.meanSide, kFaceShare * meanSide);
            if (bend > tolerance)
                continue;
            bool lies = true;
            for (const Trivex& p : facet.corners)
                lies = lies && std::fabs((p - origin).Dot(normal)) <= tolerance;
            if (!lies)
                continue;
            const std::vector<PlanePoint> facetPolygon{inPlane(facet.corners[0]), inPlane(facet.corners[1]),
                                                       inPlane(facet.corners[2])};
            if (!ConvexPolygonsOverlap(facePolygon, facetPolygon, tolerance))
                continue;
            throw FlawNotInsideError("model intersection: the crack surface lies in the model's surface: in face "
                                     + ZTools::String::Format("%d", face) + ", in "
                                     + PlaneText(origin + ReportOffset, normal)
                                     + "; the crack must cross the body");
        }
    }
}

std::optional<Trivex> RmshRegion3D::SideEdgeInsideBody(const Msh3D::Flaw& flaw) const
{
    // A flaw without fronts is a cut that may end anywhere (the surface-only
    // insertion takes such sheets); only a crack's outline must be front or surface.
    if (flaw.IsClosedBody || flaw.Fronts.Count() == 0)
        return std::nullopt;
    // The outline of the crack surface: the facet sides used once.
    const Dict<UPair<int>, int> outline = OutlineSides(flaw);
    const Dict<UPair<int>, bool> frontSides = FrontSides(flaw);
    // The body's surface is gathered at the first side to test: a crack
    // whose outline is all front (a penny inside) needs none of it.
    RegionPolygons polygons;
    List<Trivex> triangles;
    std::optional<SurfaceTriangleTree> surface;
    for (const auto entry : outline) {
        if (frontSides.Contains(entry.key))
            continue;
        const Trivex* a = flaw.Vertices.Find(entry.key.first);
        const Trivex* b = flaw.Vertices.Find(entry.key.second);
        if (!a || !b)
            continue;
        if (!surface) {
            List<int> regions;
            List<RegionFaceTable> faceTables;
            RegionFaceTables(regions, faceTables);
            polygons = BoundaryPolygons(regions, faceTables);
            triangles = SurfaceTriangles(polygons);
            surface.emplace(triangles);
        }
        // A chord of a mouth on a curved surface dips below it by a small
        // share of its length; a side edge left inside lies well within.
        const Trivex middle = 0.5 * (*a + *b);
        if (surface->Distance(middle) > 0.1 * a->Distance(*b) && BodySolidAngle(middle, polygons) > 12.0)
            return middle;
    }
    return std::nullopt;
}

int RmshRegion3D::ExtendSidesInSurface(Msh3D::Flaw& flaw) const
{
    if (flaw.IsClosedBody || flaw.Fronts.Count() == 0)
        return 0;
    // A side lies in the surface when its ends and middle are this share of
    // its length off it; the sides are carried out by this share of the
    // shortest edge they or the fronts at their ends have.
    constexpr double kOnSurfaceShare = 0.0025;
    constexpr double kOverhangShare = 0.05;
    // A run of sides in the surface breaks where it turns by more than this
    // (its cosine): at a corner of the body, between two of its faces.
    constexpr double kStraightCosine = 0.866;

    const Dict<UPair<int>, int> outline = OutlineSides(flaw);
    const Dict<UPair<int>, bool> frontSides = FrontSides(flaw);
    Dict<int, int> frontEnds;  // vertex -> the open front it ends
    Dict<int, double> frontEdgeAt;  // front end -> length of the front edge there
    for (const auto front : flaw.Fronts) {
        const List<int>& vertices = front.value;
        if (vertices.Count() < 2 || vertices[0] == vertices[-1])
            continue;
        const int ends[2][2] = {{vertices[0], vertices[1]}, {vertices[-1], vertices[-2]}};
        for (const auto& end : ends) {
            const Trivex* p = flaw.Vertices.Find(end[0]);
            const Trivex* q = flaw.Vertices.Find(end[1]);
            if (!p || !q)
                return 0;
            frontEnds.Set(end[0], front.key);
            frontEdgeAt.Set(end[0], p->Distance(*q));
        }
    }
    if (frontEnds.Count() == 0)
        return 0;

    const List<Trivex> triangles = SurfaceTriangles(BodyPolygons());
    const SurfaceTriangleTree surface(triangles);

    // The outline's sides in the surface, with their outward normals in the
    // crack surface (away from the facet they bound).
    struct Side {
        int a = 0;
        int b = 0;
        Trivex outward;
        double length = 0.0;
    };
    std::vector<Side> sides;
    std::map<int, std::vector<int>> sidesAt;
    for (const auto entry : outline) {
        if (frontSides.Contains(entry.key))
            continue;
        const Trivex* a = flaw.Vertices.Find(entry.key.first);
        const Trivex* b = flaw.Vertices.Find(entry.key.second);
        const Trivex* c = flaw.Vertices.Find(entry.value);
        if (!a || !b || !c)
            return 0;
        const double length = a->Distance(*b);
        if (length <= 0.0)
            continue;
        const double tolerance = kOnSurfaceShare * length;
        const auto near = [&](const Trivex& p) {
            const double d = surface.Distance(p);
            return d >= 0.0 && d <= tolerance;
        };
        if (!near(*a) || !near(*b) || !near(0.5 * (*a + *b)))
            continue;
        const Trivex along = (*b - *a) * (1.0 / length);
        Trivex away = *a - *c;
        away -= along * away.Dot(along);
        if (away.Length() <= 1e-12 * length)
            continue;
        sidesAt[entry.key.first].push_back(int(sides.size()));
        sidesAt[entry.key.second].push_back(int(sides.size()));
        sides.push_back({entry.key.first, entry.key.second, away.Normalized(), length});
    }
    if (sides.empty())
        return 0;

    // Runs of sides between breaks: a front end, a vertex with other than
    // two sides in the surface, a sharp turn.
    const auto direction = [&](int s, int from) {
        const Side& side = sides[size_t(s)];
        const Trivex& p = flaw.Vertices.Get(from);
        const Trivex& q = flaw.Vertices.Get(side.a == from ? side.b : side.a);
        return (q - p).Normalized();
    };
    const auto isBreak = [&](int vertex) {
        const std::vector<int>& at = sidesAt[vertex];
        if (frontEnds.Contains(vertex) || at.size() != 2)
            return true;
        return -direction(at[0], vertex).Dot(direction(at[1], vertex)) < kStraightCosine;
    };
    std::vector<bool> walked(sides.size(), false);
    std::vector<bool> extended(sides.size(), false);
    for (size_t start = 0; start < sides.size(); ++start) {
        if (walked[start])
            continue;
        // Walk both ways from the side to the breaks that end its run.
        std::vector<int> run{int(start)};
        walked[start] = true;
        int ends[2] = {sides[start].a, sides[start].b};
        for (int& end : ends) {
            int from = int(start);
            while (!isBreak(end)) {
                const std::vector<int>& at = sidesAt[end];
                const int next = at[0] == from ? at[1] : at[0];
                if (walked[size_t(next)])
                    break;
                walked[size_t(next)] = true;
                run.push_back(next);
                end = sides[size_t(next)].a == end ? sides[size_t(next)].b : sides[size_t(next)].a;
                from = next;
            }
        }
        const int* first = frontEnds.Find(ends[0]);
        const int* second = frontEnds.Find(ends[1]);
        if (!first && !second)
            continue;
        if (first && second && *first == *second)
            continue;  // the mouth of a surface crack
        for (const int s : run)
            extended[size_t(s)] = true;
    }

    // The vertices of the sides left in the surface (the mouth of a surface
    // or edge crack) that lie within the tolerance of it, not on it, go onto
    // it: a mouth a rounding inside the face would leave a sliver of no
    // thickness between the crack and the face that no element fills.
    Dict<int, Trivex> snaps;
    for (size_t s = 0; s < sides.size(); ++s) {
        if (extended[s])
            continue;
        for (const int vertex : {sides[s].a, sides[s].b}) {
            const Trivex& p = flaw.Vertices.Get(vertex);
            Trivex onSurface = p;
            const double d = surface.Distance(p, &onSurface);
            if (d > 1e-12 * sides[s].length && d <= kOnSurfaceShare * sides[s].length)
                snaps.Set(vertex, onSurface - p);
        }
    }

    // One overhang for the whole flaw, a small share of the shortest edge involved.
    double shortest = -1.0;
    const auto shorter = [&shortest](double length) {
        if (shortest < 0.0 || length < shortest)
            shortest = length;
    };
    for (size_t s = 0; s < sides.size(); ++s) {
        if (!extended[s])
            continue;
        shorter(sides[s].length);
        for (const int vertex : {sides[s].a, sides[s].b})
            if (const double* edge = frontEdgeAt.Find(vertex))
                shorter(*edge);
    }
    const double overhang = kOverhangShare * std::max(shortest, 0.0);

    // Each vertex moves so that every extended side through it moves out by
    // the overhang: along its normal for one side, along the blend of two
    // that meets both for two.
    Dict<int, Trivex> moves;
    for (const auto& entry : sidesAt) {
        List<Trivex> normals;
        for (const int s : entry.second)
            if (extended[size_t(s)])
                normals.Append(sides[size_t(s)].outward);
        if (normals.Count() == 0)
            continue;
        Trivex move = normals[0] * overhang;
        if (normals.Count() >= 2) {
            const double cosine = normals[0].Dot(normals[1]);
            if (cosine > -0.5)
                move = (normals[0] + normals[1]) * (overhang / (1.0 + cosine));
        }
        moves.Set(entry.first, move);
    }
    for (const auto entry : snaps)
        if (!moves.Contains(entry.key))
            moves.Set(entry.key, entry.value);
    if (moves.Count() == 0)
        return 0;

    // The patches follow their corners by the linear blend of their moves,
    // which keeps a flat facet flat and a curved one as it bends. A patch
    // corner goes with the facet corner nearest it.
    constexpr int kPatchCorners[3] = {0, 6, 9};
    for (const auto facet : flaw.Facets) {
        ZTools::CubicBezSurf* patch = flaw.Patches.Find(facet.key);
        if (!patch)
            continue;
        Trivex cornerMoves[3];
        bool moved = false;
        for (int j = 0; j < 3; ++j) {
            const Trivex& corner = patch->controlPoints[kPatchCorners[j]];
            int nearest = facet.value.corners[0];
            for (int k = 1; k < 3; ++k) {
                const int vertex = facet.value.corners[k];
                if (flaw.Vertices.Get(vertex).Distance(corner) < flaw.Vertices.Get(nearest).Distance(corner))
                    nearest = vertex;
            }
            if (const Trivex* move = moves.Find(nearest)) {
                cornerMoves[j] = *move;
                moved = true;
            }
        }
        if (!moved)
            continue;
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 3; ++j)
                patch->controlPoints[i] += cornerMoves[j] * kSubPatchWeights[i][j];
    }
    for (const auto entry : moves)
        flaw.Vertices.Get(entry.key) += entry.value;
    // The front curves follow their end vertices the same way.
    for (const auto front : flaw.Fronts) {
        List<ZTools::FrontGeomSegment>* curves = flaw.FrontCurves.Find(front.key);
        if (!curves)
            continue;
        const List<int>& vertices = front.value;
        for (int k = 0; k + 1 < vertices.Count() && k < curves->Count(); ++k) {
            const Trivex* from = moves.Find(vertices[k]);
            const Trivex* to = moves.Find(vertices[k + 1]);
            if (!from && !to)
                continue;
            const Trivex start = from ? *from : Trivex();
            const Trivex end = to ? *to : Trivex();
            for (int i = 0; i < 4; ++i)
                (*curves)[k].curve.controlPoints[i] += start * (1.0 - i / 3.0) + end * (i / 3.0);
        }
    }
    return moves.Count();
}

List<Trivex> RmshRegion3D::TrianglesNearPoints(const List<Trivex>& triangles, const List<Trivex>& points,
                                                 double reach)
{
    List<Trivex> near;
    if (points.Count() == 0)
        return near;
    Trivex low = points[0];
    Trivex high = low;
    for (const Trivex& p : points)
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], p[axis]);
            high[axis] = std::max(high[axis], p[axis]);
        }
    // Widened a little past the reach, for the rounding of the distances.
    double scale = 0.0;
    for (int axis = 0; axis < 3; ++axis)
        scale += std::fabs(low[axis]) + std::fabs(high[axis]);
    const double margin = std::max(reach, 0.0) + 1e-9 * scale;
    for (int t = 0; t + 2 < triangles.Count(); t += 3) {
        bool apart = false;
        for (int axis = 0; axis < 3 && !apart; ++axis) {
            const double least = std::min({triangles[t][axis], triangles[t + 1][axis], triangles[t + 2][axis]});
            const double most = std::max({triangles[t][axis], triangles[t + 1][axis], triangles[t + 2][axis]});
            apart = least > high[axis] + margin || most < low[axis] - margin;
        }
        if (apart)
            continue;
        near.Append(triangles[t]);
        near.Append(triangles[t + 1]);
        near.Append(triangles[t + 2]);
    }
    return near;
}

std::optional<RmshRegion3D::FrontSurfaceFault> RmshRegion3D::FrontTouchingSurface(const Msh3D::Flaw& flaw) const
{
    // A front that leaves the body this close to its surface (the sine of 3
    // degrees, from the surface point to the first point inside) has no room
    // for elements between them.
    constexpr double kGrazingSine = 0.0523;
    List<int> regions;
    List<RegionFaceTable> faceTables;
    RegionFaceTables(regions, faceTables);
    // The body's boundary as triangles, for the distance of front points to
    // it; its polygons only once a point next to the surface needs them.
    const List<Trivex> triangles = SurfaceTriangles(regions, faceTables);
    // Whether a point lies on the surface asks only the triangles near the
    // front; the whole surface's hierarchy is made once a distance farther
    // out counts (how steeply a front leaves it).
    std::optional<SurfaceTriangleTree> whole;
    const auto surfaceDistance = [&](const Trivex& point) {
        if (!whole)
            whole.emplace(triangles);
        return whole->Distance(point);
    };
    std::optional<RegionPolygons> polygons;

    // A sampled front only comes within a tolerance of the surface it is
    // tangent to, at a vertex or along the curve between two: a point that
    // near counts as on the surface. The tolerance follows the front's
    // shortest edge, as the intersection's merge tolerance does.
    enum Place { Inside, On, Outside, Unknown };
    for (const auto front : flaw.Fronts) {
        const List<int>& vertices = front.value;
        if (vertices.Count() < 3)
            continue;
        const bool closed = vertices[0] == vertices[vertices.Count() - 1];
        const List<ZTools::FrontGeomSegment>* curves = flaw.FrontCurves.Find(front.key);
        List<Trivex> points;
        double shortest = -1.0;
        for (int k = 0; k < vertices.Count(); ++k) {
            const Trivex* point = flaw.Vertices.Find(vertices[k]);
            if (!point)
                return std::nullopt;
            if (k > 0) {
                const Trivex& before = *flaw.Vertices.Find(vertices[k - 1]);
                const double length = before.Distance(*point);
                if (shortest < 0.0 || length < shortest)
                    shortest = length;
                // Points of the front's curve between its vertices, where a
                // tangent curve touches the surface its chords stay below.
                if (curves && k - 1 < curves->Count())
                    for (int j = 1; j < 8; ++j)
                        points.Append((*curves)[k - 1].curve.Evaluate(j / 8.0));
            }
            if (!closed || k + 1 < vertices.Count())
                points.Append(*point);
        }
        const double tolerance = 0.0025 * shortest;
        // A triangle within the tolerance of a point has its box within the
        // tolerance of the points' box: those triangles give every distance
        // up to the tolerance as the whole surface does, a farther one (or
        // none) only that the point is off the surface.
        const List<Trivex> nearTriangles = TrianglesNearPoints(triangles, points, 2.0 * tolerance);
        const SurfaceTriangleTree near(nearTriangles);
        const auto nearDistance = [&](const Trivex& point) {
            const double d = near.Distance(point);
            if (d < 0.0 && triangles.Count() > 0)
                return std::numeric_limits<double>::infinity();
            return d;
        };
        // Whether a point off the surface lies inside is only asked next to
        // a run of points on it, and the solid angle costs a pass over every
        // boundary polygon: it is worked out for those points alone.
        List<double> distances;
        List<Place> places;
        for (const Trivex& point : points) {
            distances.Append(nearDistance(point));
            places.Append(distances[-1] <= tolerance ? On : Unknown);
        }
        const auto placeAt = [&](int i) {
            if (places[i] == Unknown) {
                if (!polygons)
                    polygons = BoundaryPolygons(regions, faceTables);
                places[i] = BodySolidAngle(points[i], *polygons) > 12.0 ? Inside : Outside;
            }
            return places[i];
        };
        // A run of points on the surface with the body's inside on both of
        // its ends touches it without crossing.
        const int n = places.Count();
        int first = 0;
        if (closed) {
            while (first < n && places[first] == On)
                ++first;
            if (first == n)
                continue;
        }
        // The run of points on the surface from the k-th: the index after it
        // in the walk from `first` (the walk's length when the run reaches an
        // open front's end) and its point nearest the surface.
        const auto runFrom = [&](int k, int& touch) {
            const int limit = closed ? k + n : n;
            int end = k;
            double nearest = -1.0;
            touch = (first + k) % n;
            while (end < limit && places[(first + end) % n] == On) {
                const double d = distances[(first + end) % n];
                if (nearest < 0.0 || d < nearest) {
                    nearest = d;
                    touch = (first + end) % n;
                }
                ++end;
            }
            return end < limit ? (first + end) % n : -1;
        };
        for (int k = closed ? 0 : 1; k < n; ++k) {
            const int at = (first + k) % n;
            if (places[at] != On || placeAt((at + n - 1) % n) != Inside)
                continue;
            int touch = at;
            const int after = runFrom(k, touch);
            if (after >= 0 && placeAt(after) == Inside)
                return FrontSurfaceFault{points[touch], false};
        }
        // A run on the surface between a point inside and one outside is a
        // crossing; the point inside tells how steeply the front leaves.
        for (int k = closed ? 0 : 1; k < n; ++k) {
            const int at = (first + k) % n, before = (at + n - 1) % n;
            if (places[at] != On || places[before] == On)
                continue;
            int touch = at;
            const int after = runFrom(k, touch);
            if (after < 0)
                continue;
            const Place from = placeAt(before), to = placeAt(after);
            if (from == to)
                continue;
            const int inside = from == Inside ? before : after;
            const double along = points[inside].Distance(points[touch]);
            if (along > 0.0 && surfaceDistance(points[inside]) < kGrazingSine * along)
                return FrontSurfaceFault{points[touch], true};
        }
    }
    return std::nullopt;
}

double RmshRegion3D::BodySolidAngle(const Trivex& point, const List<int>& regions,
                                    const List<RegionFaceTable>& faceTables) const
{
    return BodySolidAngle(point, BoundaryPolygons(regions, faceTables));
}

double RmshRegion3D::BodySolidAngle(const Trivex& point, const RegionPolygons& polygons)
{
    double largest = 0.0;
    for (const List<List<Trivex>>& ofRegion : polygons) {
        double sum = 0.0;
        for (const List<Trivex>& polygon : ofRegion)
            sum += PolygonSolidAngle(point, polygon);
        largest = std::max(largest, std::fabs(sum));
    }
    return largest;
}

double RmshRegion3D::PolygonSolidAngle(const Trivex& point, const List<Trivex>& polygon)
{
    constexpr double kPi = 3.14159265359;
    const int n = polygon.Count();
    Trivex normal;
    for (int i = 2; i < n; ++i)
        normal = normal + (polygon[i - 1] - polygon[0]).Cross(polygon[i] - polygon[0]);
    normal = normal.Normalized();
    const double tolerance = 1e-13 * (polygon[0] - point).Length();
    // A point in the polygon's plane sees it edge on: no solid angle. Without
    // this a point on a flat piece (a crack's centre at the centre of the
    // region around it) would read the piece's faces as wrapping it.
    if (std::fabs(normal.Dot(polygon[0] - point)) <= 1e-12 * (polygon[0] - point).Length())
        return 0.0;
    double angleSum = 0.0;
    for (int j = 0; j < n; ++j) {
        const Trivex& q = polygon[j == 0 ? n - 1 : j - 1];
        const Trivex& c = polygon[j];
        const Trivex& r = polygon[j == n - 1 ? 0 : j + 1];
        Trivex a = (q - c).Cross(c - point);
        Trivex b = (c - point).Cross(r - c);
        if (a.Length() < tolerance || b.Length() < tolerance)
            return 0.0;
        a = a.Normalized();
        b = b.Normalized();
        const double s = std::clamp(a.Dot(b), -1.0, 1.0);
        const double theta = std::acos(s);
        angleSum += (r - c).Cross(q - c).Dot(normal) > 0.0 ? kPi - theta : kPi + theta;
    }
    const double omega = angleSum - (n - 2) * kPi;
    return normal.Dot(polygon[n - 1] - point) > 0.0 ? -omega : omega;
}

} // namespace Msh3D
