#pragma once
// Faceted test shapes for the topology reconstruction and a stand-in for the
// model's hand-over of its faces to a reconstruction.
#include "mesher/solid/SolidModel.h"
#include "mesher/solid/SplineTopoRecon3D.h"

#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Msh3D::Testing {

/// Vertices by id and triangles of vertex ids, entered into a model in order.
struct FacetMesh {
    std::map<int, ZTools::Trivex> points;
    struct Triangle {
        int a, b, c;
        int region0 = 0;
        int region1 = -1;
    };
    std::vector<Triangle> triangles;

    void Quad(int a, int b, int c, int d, int region0 = 0, int region1 = -1)
    {
        triangles.push_back({a, b, c, region0, region1});
        triangles.push_back({a, c, d, region0, region1});
    }
    /// Enters the triangles as faces 1, 2, ... (or from firstFace).
    void AddTo(SolidModel& model, int firstFace = 1) const
    {
        int face = firstFace;
        for (const Triangle& t : triangles) {
            model.AddFacet(face++, 1, t.region0, t.region1, t.a, t.b, t.c, points.at(t.a), points.at(t.b),
                           points.at(t.c), false);
        }
    }
};

/// The unit cube, vertex id 1 + x + 2y + 4z, faces outward, region 0 inside.
inline FacetMesh CubeMesh()
{
    FacetMesh mesh;
    for (int z = 0; z < 2; ++z)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                mesh.points[1 + x + 2 * y + 4 * z] = ZTools::Trivex(x, y, z);
    mesh.Quad(1, 3, 4, 2);
    mesh.Quad(5, 6, 8, 7);
    mesh.Quad(1, 2, 6, 5);
    mesh.Quad(3, 7, 8, 4);
    mesh.Quad(1, 5, 7, 3);
    mesh.Quad(2, 4, 8, 6);
    return mesh;
}

/// A closed cylinder of n side segments: rings 1..n (bottom) and n+1..2n
/// (top), cap centres 2n+1 and 2n+2.
inline FacetMesh CylinderMesh(int n)
{
    FacetMesh mesh;
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < n; ++i) {
        const double angle = 2.0 * pi * i / n;
        mesh.points[1 + i] = ZTools::Trivex(std::cos(angle), std::sin(angle), 0.0);
        mesh.points[1 + n + i] = ZTools::Trivex(std::cos(angle), std::sin(angle), 1.0);
    }
    mesh.points[2 * n + 1] = ZTools::Trivex(0.0, 0.0, 0.0);
    mesh.points[2 * n + 2] = ZTools::Trivex(0.0, 0.0, 1.0);
    for (int i = 0; i < n; ++i) {
        const int b0 = 1 + i, b1 = 1 + (i + 1) % n;
        const int t0 = b0 + n, t1 = b1 + n;
        mesh.Quad(b0, b1, t1, t0);
        mesh.triangles.push_back({2 * n + 1, b1, b0});
        mesh.triangles.push_back({2 * n + 2, t0, t1});
    }
    return mesh;
}

/// The icosahedron with every triangle split in four and projected on the
/// unit sphere: 80 facets, 120 sides, 42 vertices, faces outward.
inline FacetMesh IcosphereMesh()
{
    const double g = (1.0 + std::sqrt(5.0)) / 2.0;
    const double base[12][3] = {{-1, g, 0}, {1, g, 0}, {-1, -g, 0}, {1, -g, 0}, {0, -1, g}, {0, 1, g},
                                {0, -1, -g}, {0, 1, -g}, {g, 0, -1}, {g, 0, 1}, {-g, 0, -1}, {-g, 0, 1}};
    const int faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                              {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                              {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    FacetMesh mesh;
    for (int i = 0; i < 12; ++i)
        mesh.points[i + 1] = ZTools::Trivex(base[i][0], base[i][1], base[i][2]).Normalized();
    std::map<std::pair<int, int>, int> middle;
    auto midpoint = [&](int a, int b) {
        const std::pair<int, int> key(std::min(a, b), std::max(a, b));
        auto found = middle.find(key);
        if (found != middle.end())
            return found->second;
        const int id = static_cast<int>(mesh.points.size()) + 1;
        mesh.points[id] = (mesh.points[a] + mesh.points[b]).Normalized();
        middle[key] = id;
        return id;
    };
    for (const auto& f : faces) {
        const int a = f[0] + 1, b = f[1] + 1, c = f[2] + 1;
        const int ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
        mesh.triangles.push_back({a, ab, ca});
        mesh.triangles.push_back({b, bc, ab});
        mesh.triangles.push_back({c, ca, bc});
        mesh.triangles.push_back({ab, bc, ca});
    }
    return mesh;
}

/// Two flat crack faces of two quads each on [0,2]x[0,1], the upper one on
/// vertices 1..6 (10 at (1,0)), the lower one on 21..26 (11 at (1,0)) running
/// the other way; the vertices at one place are coincident, facets mated.
inline void BuildCrack(SolidModel& model)
{
    FacetMesh mesh;
    const int upper[6] = {1, 10, 3, 4, 5, 6};
    const int lower[6] = {21, 11, 23, 24, 25, 26};
    const ZTools::Trivex at[6] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
    for (int i = 0; i < 6; ++i) {
        mesh.points[upper[i]] = at[i];
        mesh.points[lower[i]] = at[i];
    }
    auto sheet = [&mesh](const int* v, bool flip) {
        const int quads[2][4] = {{v[0], v[1], v[4], v[3]}, {v[1], v[2], v[5], v[4]}};
        for (const auto& q : quads) {
            if (flip)
                mesh.Quad(q[0], q[3], q[2], q[1]);
            else
                mesh.Quad(q[0], q[1], q[2], q[3]);
        }
    };
    sheet(upper, false);
    sheet(lower, true);
    mesh.AddTo(model);
    for (int face = 1; face <= 4; ++face)
        model.faceMates.Set(face, face + 4);
    for (int i = 0; i < 6; ++i) {
        ZTools::SmallSet<int, 2> set;
        set.Append(upper[i]);
        set.Append(lower[i]);
        model.coincidentSetOf.Set(upper[i], model.coincidentSets.Count());
        model.coincidentSetOf.Set(lower[i], model.coincidentSets.Count());
        model.coincidentSets.Append(set);
    }
}

/// A reconstruction whose groups a test fills by hand; its geometry answers
/// are zero.
class HandMadeRecon : public TopoRecon {
public:
    HandMadeRecon() : TopoRecon(170.0, 1) {}
    ZTools::UPair<ZTools::Trivex> EdgeFrame(int, int, int) override { return {}; }
    ZTools::Pair<ZTools::Trivex, int> EdgeEndDirection(int, int, bool, int) override { return {ZTools::Trivex(), 0}; }
    ZTools::Trivex VertexPosition(int) override { return {}; }
    ZTools::Trivex FacetNormal(int, int, int) override { return {}; }
};

/// Hands the model's faces, mates, coincident sets, tags and retained groups
/// to a new reconstruction, as the model's own driver does.
inline std::unique_ptr<SplineTopoRecon3D> FillRecon(SolidModel& model, double featureAngle = 150.0)
{
    auto recon = SplineTopoRecon3D::Create(model, model.faceGeometry, featureAngle, 1);
    for (const auto entry : model.faces) {
        recon->AddFacet(entry.key, model.FaceVertices(entry.key), entry.value.region0, entry.value.region1);
        if (entry.value.flags & 2)
            recon->flaggedFacets.Set(entry.key, 1);
    }
    for (const auto entry : model.faceMates) {
        recon->facetMates.Set(entry.key, entry.value);
        recon->facetMates.Set(entry.value, entry.key);
    }
    recon->coincidentSetOf = model.coincidentSetOf;
    recon->coincidentSets = model.coincidentSets;
    for (const auto entry : model.vertexTags) {
        recon->AddVertexFlag(entry.key, (entry.value & 2) != 0);
        if (entry.value & 4)
            recon->AddVertexFlag4(entry.key);
    }
    recon->retainedGroupOfFacet = model.retainedGroupOfFace;
    for (const auto entry : model.retainedGroups) {
        TopoRecon::RetainedFacets retained;
        retained.facets = entry.value.faces;
        retained.corners = entry.value.nodes;
        recon->retainedGroups.Set(entry.key, retained);
    }
    return recon;
}

/// Every group of a list as "id:[members]" in list and member order.
inline std::string DumpGroups(const TopoRecon::GroupList& list)
{
    std::ostringstream out;
    for (const TopoRecon::Group* group = list.head; group; group = group->next) {
        out << group->id << (group->retained ? "r" : "") << ":[";
        for (const auto entry : group->members)
            out << entry.key << "=" << entry.value << " ";
        out << "] ";
    }
    return out.str();
}

/// Member keys of a group, in member order.
inline std::vector<int> Members(const TopoRecon::Group& group)
{
    std::vector<int> keys;
    for (const auto entry : group.members)
        keys.push_back(entry.key);
    return keys;
}

} // namespace Msh3D::Testing
