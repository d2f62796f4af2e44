// Driver of the volume-mesher comparison (scripts/bench-volume.sh). It builds
// the closed test boundaries, meshes them with Msh3D::VolumeMesh, writes the
// same boundaries for the outside meshers and rates any tetrahedral mesh by
// the same measures:
//   zorva_volume_driver boundary <shape> <n> <stem>   writes <stem>.poly, <stem>.stl, <stem>.geo
//   zorva_volume_driver mesh <shape> <n>              meshes, prints one result line
//   zorva_volume_driver rate <file.ele | file.msh>    prints one result line
// Shapes: cube, sphere, slit (a cube with a square slit inside); n is the
// number of boundary edges along a cube side. A result line holds
// tets=, seconds= (mesh only), qmin=, qmean=, below01= (share of TetQuality
// below 0.1), dihedral= (smallest dihedral angle in degrees) and, for our
// mesh, digest= (a hash of the elements and their corners in output order).
#include "base/ExceptBase.h"
#include "base/Platform.h"
#include "base/Trivex.h"
#include "femodel/FemModel.h"
#include "mesher/generate/VolumeMesh.h"
#include "mesher/generate/VolumeSmooth.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <map>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ZTools::Trivex;

struct Boundary {
    std::vector<Trivex> points;                  // index + 1 is the node id
    std::vector<std::array<int, 3>> triangles;  // 0-based, outward (away from the material)
    std::vector<std::array<int, 3>> slit;       // the slit once, for the outside meshers
};

// The six sides of the unit cube, each an n x n grid of squares cut into two
// triangles; shared points once. `place` maps a cube point to its final place.
template <class Place>
void AddCubeSides(Boundary& b, int n, Place place)
{
    std::map<std::array<int, 3>, int> ids;
    auto point = [&](std::array<int, 3> g) {
        auto found = ids.find(g);
        if (found != ids.end())
            return found->second;
        b.points.push_back(place(Trivex(double(g[0]) / n, double(g[1]) / n, double(g[2]) / n)));
        return ids[g] = static_cast<int>(b.points.size()) - 1;
    };
    for (int axis = 0; axis < 3; ++axis)
        for (int level : {0, n}) {
            int u = (axis + 1) % 3;
            int v = (axis + 2) % 3;
            if (level == 0)
                std::swap(u, v);
            for (int a = 0; a < n; ++a)
                for (int c = 0; c < n; ++c) {
                    int corner[4];
                    const int du[4] = {0, 1, 1, 0};
                    const int dv[4] = {0, 0, 1, 1};
                    for (int k = 0; k < 4; ++k) {
                        std::array<int, 3> g{};
                        g[axis] = level;
                        g[u] = a + du[k];
                        g[v] = c + dv[k];
                        corner[k] = point(g);
                    }
                    // Alternate the diagonal so that no direction is favoured.
                    if ((a + c) % 2 == 0) {
                        b.triangles.push_back({corner[0], corner[1], corner[2]});
                        b.triangles.push_back({corner[0], corner[2], corner[3]});
                    } else {
                        b.triangles.push_back({corner[0], corner[1], corner[3]});
                        b.triangles.push_back({corner[1], corner[2], corner[3]});
                    }
                }
        }
}

Boundary Cube(int n)
{
    Boundary b;
    AddCubeSides(b, n, [](const Trivex& p) { return p; });
    return b;
}

// The cube's sides pushed onto the sphere of radius 0.6 about its centre by
// equal angles, which keeps the triangles of nearly one size.
Boundary Sphere(int n)
{
    Boundary b;
    AddCubeSides(b, n, [](const Trivex& p) {
        Trivex q(std::tan((p.x - 0.5) * std::numbers::pi / 2.0), std::tan((p.y - 0.5) * std::numbers::pi / 2.0),
                 std::tan((p.z - 0.5) * std::numbers::pi / 2.0));
        // On each side one coordinate is +-1 exactly; the others were tangents of the angles.
        const double big = std::max({std::abs(q.x), std::abs(q.y), std::abs(q.z)});
        q *= 1.0 / big;
        return Trivex(0.5, 0.5, 0.5) + q * (0.6 / q.Length());
    });
    return b;
}

// The unit cube with the square slit [1/4, 3/4]^2 at z = 1/2 inside: the rim is
// shared by both sides, the inner points are doubled, one per side.
Boundary Slit(int n)
{
    Boundary b = Cube(n);
    const int m = std::max(2, n / 2);
    std::vector<int> upper((m + 1) * (m + 1));
    std::vector<int> lower((m + 1) * (m + 1));
    for (int j = 0; j <= m; ++j)
        for (int i = 0; i <= m; ++i) {
            b.points.push_back(Trivex(0.25 + 0.5 * i / m, 0.25 + 0.5 * j / m, 0.5));
            upper[j * (m + 1) + i] = lower[j * (m + 1) + i] = static_cast<int>(b.points.size()) - 1;
            if (i > 0 && i < m && j > 0 && j < m) {
                b.points.push_back(b.points.back());
                lower[j * (m + 1) + i] = static_cast<int>(b.points.size()) - 1;
            }
        }
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < m; ++i) {
            const int k[4] = {j * (m + 1) + i, j * (m + 1) + i + 1, (j + 1) * (m + 1) + i + 1, (j + 1) * (m + 1) + i};
            // Every triangle gets a doubled inner point: one with all three
            // corners on the rim would be one and the same face on both sides
            // (the slit closed there), which the mesher refuses. A square at a
            // corner of the slit has one inner point only, so its diagonal runs
            // from that point.
            const bool inner0 = upper[k[0]] != lower[k[0]];
            const bool inner2 = upper[k[2]] != lower[k[2]];
            // Counter-clockwise seen from above: the lower material faces up,
            // the upper material faces down.
            const std::array<int, 3> tris[2] = {{k[0], k[1], k[2]}, {k[0], k[2], k[3]}};
            const std::array<int, 3> turned[2] = {{k[0], k[1], k[3]}, {k[1], k[2], k[3]}};
            for (const auto& t : inner0 || inner2 ? tris : turned) {
                b.triangles.push_back({lower[t[0]], lower[t[1]], lower[t[2]]});
                b.triangles.push_back({upper[t[0]], upper[t[2]], upper[t[1]]});
                b.slit.push_back({upper[t[0]], upper[t[1]], upper[t[2]]});
            }
        }
    return b;
}

Boundary Shape(const std::string& name, int n)
{
    if (n < 2 || n > 1000)
        throw std::runtime_error("the number of edges along a side must lie in 2..1000, not " + std::to_string(n));
    if (name == "cube")
        return Cube(n);
    if (name == "sphere")
        return Sphere(n);
    if (name == "slit")
        return Slit(n);
    throw std::runtime_error("unknown shape '" + name + "' (cube, sphere or slit)");
}

ZTools::FemModel RegionOf(const Boundary& b)
{
    ZTools::FemModel model;
    for (std::size_t i = 0; i < b.points.size(); ++i)
        model.AddNode(static_cast<int>(i) + 1, b.points[i], 0);
    int elem = 1;
    for (const auto& t : b.triangles)
        model.AddElem(elem++, 1, 8, ZTools::List<int>{t[0] + 1, t[1] + 1, t[2] + 1});
    return model;
}

// The outside meshers get the slit once, as a face inside the volume.
void WriteBoundary(const Boundary& b, const std::string& stem)
{
    std::vector<std::array<int, 3>> outer;
    for (const auto& t : b.triangles)
        outer.push_back(t);
    // Drop the slit's two sides (the triangles after the cube's sides) from the outer surface.
    outer.resize(b.triangles.size() - 2 * b.slit.size());
    std::ofstream poly(stem + ".poly");
    poly.precision(17);
    poly << b.points.size() << " 3 0 0\n";
    for (std::size_t i = 0; i < b.points.size(); ++i)
        poly << i + 1 << ' ' << b.points[i].x << ' ' << b.points[i].y << ' ' << b.points[i].z << '\n';
    poly << outer.size() + b.slit.size() << " 0\n";
    for (const std::vector<std::array<int, 3>>* list : {static_cast<const std::vector<std::array<int, 3>>*>(&outer), &b.slit})
        for (const auto& t : *list)
            poly << "1\n3 " << t[0] + 1 << ' ' << t[1] + 1 << ' ' << t[2] + 1 << '\n';
    poly << "0\n0\n";

    std::ofstream stl(stem + ".stl");
    stl.precision(17);
    auto solid = [&](const char* name, const std::vector<std::array<int, 3>>& tris) {
        stl << "solid " << name << '\n';
        for (const auto& t : tris) {
            const Trivex& p = b.points[t[0]];
            const Trivex& q = b.points[t[1]];
            const Trivex& r = b.points[t[2]];
            Trivex normal = (q - p).Cross(r - p);
            normal *= 1.0 / normal.Length();
            stl << "facet normal " << normal.x << ' ' << normal.y << ' ' << normal.z << "\nouter loop\n";
            for (const Trivex* v : {&p, &q, &r})
                stl << "vertex " << v->x << ' ' << v->y << ' ' << v->z << '\n';
            stl << "endloop\nendfacet\n";
        }
        stl << "endsolid " << name << '\n';
    };
    solid("outer", outer);
    if (!b.slit.empty())
        solid("slit", b.slit);

    const std::string stlName = stem.substr(stem.find_last_of('/') + 1) + ".stl";
    std::ofstream geo(stem + ".geo");
    geo << "Merge \"" << stlName << "\";\nSurface Loop(1) = {1};\nVolume(1) = {1};\n";
    if (!b.slit.empty())
        geo << "Surface{2} In Volume{1};\n";
}

struct Rating {
    long tets = 0;
    double qmin = 1e300;
    double qsum = 0.0;
    long below = 0;
    double dihedral = 180.0;

    void Add(Trivex p0, Trivex p1, Trivex p2, Trivex p3)
    {
        // Rated in positive orientation whatever the writer's convention.
        if ((p1 - p0).Cross(p2 - p0).Dot(p3 - p0) < 0.0)
            std::swap(p2, p3);
        const double q = Msh3D::VolumeSmooth::TetQuality(p0, p1, p2, p3);
        ++tets;
        qmin = std::min(qmin, q);
        qsum += q;
        below += q < 0.1;
        dihedral = std::min(dihedral, Msh3D::VolumeSmooth::MinDihedralDegrees(p0, p1, p2, p3));
    }

    /// A digest of 0 (the outside meshers' files) is not printed.
    void Print(double seconds, std::uint64_t digest = 0) const
    {
        std::printf("tets=%ld seconds=%.3f qmin=%.4f qmean=%.4f below01=%.5f dihedral=%.2f", tets, seconds,
                    tets ? qmin : 0.0, tets ? qsum / tets : 0.0, tets ? double(below) / tets : 0.0, dihedral);
        if (digest != 0)
            std::printf(" digest=%016llx", static_cast<unsigned long long>(digest));
        std::printf("\n");
    }
};

// The next line that is neither empty nor a comment.
bool DataLine(std::istream& in, std::istringstream& line)
{
    std::string text;
    while (std::getline(in, text)) {
        const auto hash = text.find('#');
        if (hash != std::string::npos)
            text.erase(hash);
        if (text.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        line.clear();
        line.str(text);
        return true;
    }
    return false;
}

[[noreturn]] void Bad(const std::string& file, const std::string& what)
{
    throw std::runtime_error(file + ": " + what);
}

Rating RateTetgen(const std::string& elePath)
{
    const std::string nodePath = elePath.substr(0, elePath.size() - 4) + ".node";
    std::ifstream nodeFile(nodePath);
    std::ifstream eleFile(elePath);
    if (!nodeFile || !eleFile)
        Bad(elePath, "cannot open it or its .node file");
    std::istringstream line;
    long count = 0;
    if (!DataLine(nodeFile, line) || !(line >> count))
        Bad(nodePath, "no node count");
    std::map<long, Trivex> nodes;
    for (long i = 0; i < count; ++i) {
        long id = 0;
        Trivex p;
        if (!DataLine(nodeFile, line) || !(line >> id >> p.x >> p.y >> p.z))
            Bad(nodePath, "node " + std::to_string(i + 1) + " is unreadable");
        nodes[id] = p;
    }
    int corners = 0;
    if (!DataLine(eleFile, line) || !(line >> count >> corners) || corners < 4)
        Bad(elePath, "no element count");
    Rating rating;
    for (long i = 0; i < count; ++i) {
        long id = 0;
        long n[4];
        if (!DataLine(eleFile, line) || !(line >> id >> n[0] >> n[1] >> n[2] >> n[3]))
            Bad(elePath, "element " + std::to_string(i + 1) + " is unreadable");
        Trivex p[4];
        for (int k = 0; k < 4; ++k) {
            auto found = nodes.find(n[k]);
            if (found == nodes.end())
                Bad(elePath, "element " + std::to_string(id) + " names the unknown node " + std::to_string(n[k]));
            p[k] = found->second;
        }
        rating.Add(p[0], p[1], p[2], p[3]);
    }
    return rating;
}

// Version 2 ASCII .msh: the four-node tetrahedra (type 4).
Rating RateGmsh(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        Bad(path, "cannot open it");
    std::map<long, Trivex> nodes;
    Rating rating;
    std::string word;
    while (in >> word) {
        if (word == "$Nodes") {
            long count = 0;
            in >> count;
            for (long i = 0; i < count; ++i) {
                long id = 0;
                Trivex p;
                if (!(in >> id >> p.x >> p.y >> p.z))
                    Bad(path, "node " + std::to_string(i + 1) + " is unreadable");
                nodes[id] = p;
            }
        } else if (word == "$Elements") {
            long count = 0;
            in >> count;
            std::string text;
            std::getline(in, text);
            for (long i = 0; i < count; ++i) {
                if (!std::getline(in, text))
                    Bad(path, "element " + std::to_string(i + 1) + " is missing");
                std::istringstream line(text);
                long id = 0;
                int type = 0;
                int tags = 0;
                line >> id >> type >> tags;
                for (int t = 0; t < tags; ++t)
                    line >> id;
                if (type != 4)
                    continue;
                Trivex p[4];
                for (auto& point : p) {
                    long n = 0;
                    line >> n;
                    auto found = nodes.find(n);
                    if (!line || found == nodes.end())
                        Bad(path, "tetrahedron " + std::to_string(i + 1) + " names an unknown node");
                    point = found->second;
                }
                rating.Add(p[0], p[1], p[2], p[3]);
            }
        }
    }
    return rating;
}

int Run(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "boundary" && argc == 5) {
        WriteBoundary(Shape(argv[2], std::stoi(argv[3])), argv[4]);
        return 0;
    }
    if (command == "mesh" && argc == 4) {
        const ZTools::FemModel region = RegionOf(Shape(argv[2], std::stoi(argv[3])));
        Msh3D::VolumeMesh mesher;
        const auto start = std::chrono::steady_clock::now();
        const std::unique_ptr<ZTools::FemModel> model = mesher.Mesh(50000000, 4, region);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        Rating rating;
        // FNV-1a over the elements in output order (id, type, corner ids and
        // the corners' coordinates bit for bit): a faster path must give the same.
        std::uint64_t digest = 14695981039346656037ull;
        const auto mix = [&digest](const void* data, std::size_t size) {
            for (std::size_t i = 0; i < size; ++i) {
                digest ^= static_cast<const unsigned char*>(data)[i];
                digest *= 1099511628211ull;
            }
        };
        for (const auto entry : model->elems) {
            const ZTools::List<int>& n = entry.value.nodes;
            mix(&entry.key, sizeof entry.key);
            mix(&entry.value.type, sizeof entry.value.type);
            for (int id : n) {
                const Trivex& p = model->nodes.Get(id).position;
                mix(&id, sizeof id);
                mix(&p.x, sizeof p.x);
                mix(&p.y, sizeof p.y);
                mix(&p.z, sizeof p.z);
            }
            if (entry.value.type != 0)
                continue;
            const auto at = [&](int k) { return model->nodes.Get(n[k]).position; };
            rating.Add(at(0), at(1), at(2), at(3));
        }
        rating.Print(seconds, digest);
        return 0;
    }
    if (command == "rate" && argc == 3) {
        const std::string path = argv[2];
        const bool ele = path.size() > 4 && path.compare(path.size() - 4, 4, ".ele") == 0;
        const bool msh = path.size() > 4 && path.compare(path.size() - 4, 4, ".msh") == 0;
        if (!ele && !msh)
            Bad(path, "neither a .ele nor a .msh file");
        (ele ? RateTetgen(path) : RateGmsh(path)).Print(0.0);
        return 0;
    }
    std::cerr << "usage: zorva_volume_driver boundary <shape> <n> <stem> | mesh <shape> <n> | rate <file.ele|file.msh>\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Meshes the way the program does, memory pages included.
    ZTools::Platform::RestartWithLargePages(argv);
    try {
        return Run(argc, argv);
    } catch (const ZTools::ExceptBase& error) {
        std::cerr << "zorva_volume_driver: meshing failed: " << error.what() << '\n';
    } catch (const std::exception& error) {
        std::cerr << "zorva_volume_driver: " << error.what() << '\n';
    }
    return 1;
}
