#include "mesher/frontend/CrackRegion3D.h"
#include "mesher/frontend/FrontGeomSegment.h"
#include "mesher/frontend/TemplateParams.h"
#include "mesher/tests/frontend/GmshBlockFixture.h"

#include "femodel/ElemClass.h"
#include "femodel/ElemFaces.h"
#include "femodel/ElemType.h"
#include "geometry/PlanarMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Msh3D::CrackRegion3D;
using Msh3D::Flaw;
using ZTools::ElemClass;
using ZTools::List;
using ZTools::Trivex;
namespace Fem = ZTools::Fem;

constexpr double kPi = 3.14159265358979323846;
// The block from (10, 20, 30) in cubic cells of side one.
const Trivex kOrigin(10, 20, 30);

/// A block of cells x cells x cells and the polygonal crack about its
/// vertical axis: its height, the radius of its corners, their number and
/// the angle of the first, and whether the nodes on the block's surface are
/// retained.
struct Block {
    int cells = 2;
    double crackZ = 30.9;
    double radius = 0.5;
    bool retained = true;
    int vertices = 12;
    double phase = 0.0;
    /// The face y = 20 is the part's free surface: its inner nodes are not
    /// retained.
    bool freeFaceY0 = false;

    /// Grid point (i, j, k) of the doubled lattice (steps of half a cell).
    int GridNode(int i, int j, int k) const
    {
        const int n = 2 * cells + 1;
        return 1 + i + n * (j + n * k);
    }
    bool OnSurface(int i, int j, int k) const
    {
        const int n = 2 * cells;
        return i == 0 || j == 0 || k == 0 || i == n || j == n || k == n;
    }
    /// The crack's centre.
    Trivex Centre() const { return kOrigin + Trivex(cells * 0.5, cells * 0.5, crackZ - kOrigin.z); }
};
/// The penny crack between node layers of the 2 x 2 x 2 block.
const Block kPenny;

Trivex GridPosition(int i, int j, int k) { return kOrigin + Trivex(0.5 * i, 0.5 * j, 0.5 * k); }

/// The natural coordinates of every node of a class: the lattice point where
/// its shape function is one and every other zero.
std::vector<Trivex> NodeNaturals(const ElemClass& kind)
{
    std::vector<Trivex> naturals(kind.NodeCount());
    std::vector<bool> found(kind.NodeCount(), false);
    std::vector<double> values(kind.NodeCount());
    const double steps[] = { -1, -0.5, 0, 0.5, 1 };
    for (double x : steps) {
        for (double y : steps) {
            for (double z : steps) {
                kind.ShapeFunctions({ x, y, z }, values.data());
                for (int i = 0; i < kind.NodeCount(); ++i) {
                    if (found[i] || std::fabs(values[i] - 1) > 1e-12)
                        continue;
                    bool others = true;
                    for (int j = 0; j < kind.NodeCount(); ++j)
                        others = others && (j == i || std::fabs(values[j]) < 1e-12);
                    if (others) {
                        naturals[i] = { x, y, z };
                        found[i] = true;
                    }
                }
            }
        }
    }
    return naturals;
}

double Jacobian(const ElemClass& kind, const std::vector<Trivex>& nodes, const Trivex& at)
{
    std::vector<Trivex> derivatives(kind.NodeCount());
    kind.ShapeDerivatives(at, derivatives.data());
    Trivex columns[3];
    for (size_t i = 0; i < nodes.size(); ++i) {
        for (int k = 0; k < 3; ++k)
            columns[k] += derivatives[i][k] * nodes[i];
    }
    return columns[0].Dot(columns[1].Cross(columns[2]));
}

/// The Gauss-Legendre points and weights of n points on [0, 1].
void GaussOnUnit(int n, std::vector<double>& points, std::vector<double>& weights)
{
    points.assign(n, 0.0);
    weights.assign(n, 0.0);
    for (int i = 0; i < n; ++i) {
        double x = std::cos(kPi * (i + 0.75) / (n + 0.5));
        double derivative = 0.0;
        for (int step = 0; step < 100; ++step) {
            double p0 = 1.0, p1 = x;
            for (int k = 2; k <= n; ++k) {
                const double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
                p0 = p1;
                p1 = p2;
            }
            derivative = n * (x * p1 - p0) / (x * x - 1);
            const double dx = p1 / derivative;
            x -= dx;
            if (std::fabs(dx) < 1e-16)
                break;
        }
        points[i] = 0.5 * (1 - x);
        weights[i] = 1.0 / ((1 - x * x) * derivative * derivative);
    }
}

/// The volume of a quadratic element, its curved edges and faces included:
/// det J integrated over its natural domain by Gauss rules exact for its
/// polynomial det J. The brick's domain is the cube, and so is the pyramid's,
/// a brick with a face collapsed; the others' are cut into tetrahedra from
/// the centre over the faces, each integrated by a collapsed product rule.
double QuadraticVolume(const ElemClass& kind, const ElemClass& linear, const std::vector<Trivex>& nodes)
{
    static std::vector<double> g, w;
    if (g.empty())
        GaussOnUnit(6, g, w);
    if (kind.NodeCount() == 13 || kind.NodeCount() == 20) {
        double volume = 0.0;
        for (size_t i = 0; i < g.size(); ++i)
            for (size_t j = 0; j < g.size(); ++j)
                for (size_t k = 0; k < g.size(); ++k)
                    volume += 8 * w[i] * w[j] * w[k]
                        * Jacobian(kind, nodes, { 2 * g[i] - 1, 2 * g[j] - 1, 2 * g[k] - 1 });
        return volume;
    }
    // The corners come first, in the linear class's order.
    std::vector<Trivex> naturals = NodeNaturals(kind);
    naturals.resize(linear.NodeCount());
    Trivex centre;
    for (const Trivex& p : naturals)
        centre += p * (1.0 / naturals.size());
    double volume = 0.0;
    const auto tetrahedron = [&](const Trivex& q0, const Trivex& q1, const Trivex& q2, const Trivex& q3) {
        const double scale = std::fabs((q1 - q0).Dot((q2 - q0).Cross(q3 - q0)));
        for (size_t i = 0; i < g.size(); ++i) {
            for (size_t j = 0; j < g.size(); ++j) {
                for (size_t k = 0; k < g.size(); ++k) {
                    const double x = g[i];
                    const double y = g[j] * (1 - x);
                    const double z = g[k] * (1 - x) * (1 - g[j]);
                    const double weight = w[i] * w[j] * w[k] * (1 - x) * (1 - x) * (1 - g[j]);
                    const Trivex at = q0 + (q1 - q0) * x + (q2 - q0) * y + (q3 - q0) * z;
                    volume += weight * scale * Jacobian(kind, nodes, at);
                }
            }
        }
    };
    for (int f = 0; f < linear.FaceCount(); ++f) {
        const int* fc = linear.FaceCorners(f);
        const int count = linear.FaceCornerCount(f);
        Trivex faceMiddle;
        for (int k = 0; k < count; ++k)
            faceMiddle += naturals[fc[k]] * (1.0 / count);
        for (int k = 0; k < count; ++k)
            tetrahedron(centre, naturals[fc[k]], naturals[fc[(k + 1) % count]], faceMiddle);
    }
    return volume;
}

/// The quadratic solid of a node count of the region's output.
Fem::ElemType QuadraticType(int nodes)
{
    return nodes == 10 ? Fem::ElemTet10 : nodes == 13 ? Fem::ElemPyramid13 : nodes == 15 ? Fem::ElemWedge15 : Fem::ElemBrick20;
}

/// The quadratic input elements of the block: hex20 cells or six tet10 per
/// cell. Its outer nodes are retained when the block says so (the block is
/// cut out of a larger model), but for the inner nodes of the face y = 20 when
/// that face is the part's free surface.
void AddBlock(CrackRegion3D& region, bool tets, const Block& block = kPenny)
{
    const int n = 2 * block.cells;
    for (int k = 0; k <= n; ++k) {
        for (int j = 0; j <= n; ++j) {
            for (int i = 0; i <= n; ++i) {
                const bool free = block.freeFaceY0 && j == 0 && i > 0 && i < n && k > 0 && k < n;
                region.AddNode(block.GridNode(i, j, k), GridPosition(i, j, k),
                               block.retained && block.OnSurface(i, j, k) && !free);
            }
        }
    }
    const ElemClass& kind = *Fem::SolidElemClassOf(tets ? Fem::ElemTet10 : Fem::ElemBrick20);
    const ElemClass& linear = *Fem::SolidElemClassOf(tets ? Fem::ElemTet4 : Fem::ElemBrick8);
    const std::vector<Trivex> naturals = NodeNaturals(linear);
    int id = 1;
    // A corner given on the doubled lattice as a cell-corner offset.
    const auto addElement = [&](const std::vector<std::array<int, 3>>& corners) {
        CrackRegion3D::RegionElem elem;
        elem.id = id++;
        elem.shape = tets ? CrackRegion3D::Tetrahedron : CrackRegion3D::Hexahedron;
        elem.order = 1;
        for (size_t c = 0; c < corners.size(); ++c)
            elem.nodes[c] = block.GridNode(corners[c][0], corners[c][1], corners[c][2]);
        for (int e = 0; e < kind.EdgeCount(); ++e) {
            const int* edge = kind.EdgeNodes(e);
            const auto& a = corners[edge[0]];
            const auto& b = corners[edge[1]];
            elem.nodes[edge[2]] = block.GridNode((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2);
        }
        region.AddElement(elem);
    };
    for (int ck = 0; ck < block.cells; ++ck) {
        for (int cj = 0; cj < block.cells; ++cj) {
            for (int ci = 0; ci < block.cells; ++ci) {
                const auto corner = [&](int bi, int bj, int bk) {
                    return std::array<int, 3> { 2 * (ci + bi), 2 * (cj + bj), 2 * (ck + bk) };
                };
                if (!tets) {
                    // In the FE model's orientation: the class's natural axes along x,
                    // y and z.
                    std::vector<std::array<int, 3>> corners;
                    for (const Trivex& p : naturals)
                        corners.push_back(corner(p.x > 0 ? 1 : 0, p.y > 0 ? 1 : 0, p.z > 0 ? 1 : 0));
                    addElement(corners);
                    continue;
                }
                // Six tetrahedra round the cell's main diagonal, matching on every cell
                // face.
                const int paths[6][3]
                    = { { 0, 1, 2 }, { 0, 2, 1 }, { 1, 0, 2 }, { 1, 2, 0 }, { 2, 0, 1 }, { 2, 1, 0 } };
                for (const auto& path : paths) {
                    std::array<int, 3> at { 0, 0, 0 };
                    std::vector<std::array<int, 3>> corners { corner(0, 0, 0) };
                    for (int axis : path) {
                        at[axis] = 1;
                        corners.push_back(corner(at[0], at[1], at[2]));
                    }
                    // In the FE model's orientation: det J > 0.
                    std::vector<Trivex> positions;
                    for (const auto& c : corners)
                        positions.push_back(GridPosition(c[0], c[1], c[2]));
                    if (Jacobian(linear, positions, { 0.25, 0.25, 0.25 }) < 0)
                        std::swap(corners[0], corners[1]);
                    addElement(corners);
                }
            }
        }
    }
    region.SetMaxNodeId(block.GridNode(n, n, n));
    region.SetMaxElemId(id - 1);
}

/// A plate of hex20 bricks from kOrigin, its corner nodes on the given
/// lines (offsets from kOrigin along x, y and z, ascending), the mid-side
/// nodes halfway between; no node retained, as when the whole model is the
/// region.
void AddBrickPlate(CrackRegion3D& region, const std::vector<double> (&lines)[3])
{
    int n[3];
    for (int axis = 0; axis < 3; ++axis)
        n[axis] = 2 * (static_cast<int>(lines[axis].size()) - 1);
    const auto node = [&](int i, int j, int k) { return 1 + i + (n[0] + 1) * (j + (n[1] + 1) * k); };
    const auto at = [&](int axis, int i) {
        const std::vector<double>& line = lines[axis];
        return i % 2 == 0 ? line[i / 2] : 0.5 * (line[i / 2] + line[i / 2 + 1]);
    };
    for (int k = 0; k <= n[2]; ++k)
        for (int j = 0; j <= n[1]; ++j)
            for (int i = 0; i <= n[0]; ++i)
                region.AddNode(node(i, j, k), kOrigin + Trivex(at(0, i), at(1, j), at(2, k)), false);
    const ElemClass& kind = *Fem::SolidElemClassOf(Fem::ElemBrick20);
    const std::vector<Trivex> naturals = NodeNaturals(*Fem::SolidElemClassOf(Fem::ElemBrick8));
    int id = 1;
    for (int ck = 0; ck < n[2] / 2; ++ck) {
        for (int cj = 0; cj < n[1] / 2; ++cj) {
            for (int ci = 0; ci < n[0] / 2; ++ci) {
                CrackRegion3D::RegionElem elem;
                elem.id = id++;
                elem.shape = CrackRegion3D::Hexahedron;
                elem.order = 1;
                std::vector<std::array<int, 3>> corners;
                for (const Trivex& p : naturals)
                    corners.push_back({ 2 * ci + (p.x > 0 ? 2 : 0), 2 * cj + (p.y > 0 ? 2 : 0),
                                        2 * ck + (p.z > 0 ? 2 : 0) });
                for (size_t c = 0; c < corners.size(); ++c)
                    elem.nodes[c] = node(corners[c][0], corners[c][1], corners[c][2]);
                for (int e = 0; e < kind.EdgeCount(); ++e) {
                    const int* edge = kind.EdgeNodes(e);
                    const auto& a = corners[edge[0]];
                    const auto& b = corners[edge[1]];
                    elem.nodes[edge[2]] = node((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2);
                }
                region.AddElement(elem);
            }
        }
    }
    region.SetMaxNodeId(node(n[0], n[1], n[2]));
    region.SetMaxElemId(id - 1);
}

/// A flat polygonal penny crack of the block's radius about the centre in the
/// plane z = centre.z, its front closed and starting at the corner in the +x
/// direction.
/// The Gmsh block as ten-node tetrahedra, none of its nodes retained: the
/// mid-side nodes at the middles of the edges, numbered after the corners.
void AddGmshBlock(CrackRegion3D& region)
{
    int next = 0;
    for (const GmshBlock::Node& node : GmshBlock::kNodes) {
        region.AddNode(node.id, Trivex(node.x, node.y, node.z), false);
        next = std::max(next, node.id + 1);
    }
    const auto position = [](int id) {
        for (const GmshBlock::Node& node : GmshBlock::kNodes)
            if (node.id == id)
                return Trivex(node.x, node.y, node.z);
        return Trivex();
    };
    const ElemClass& kind = *Fem::SolidElemClassOf(Fem::ElemTet10);
    const ElemClass& linear = *Fem::SolidElemClassOf(Fem::ElemTet4);
    std::map<std::pair<int, int>, int> middles;
    int id = 1;
    for (const auto& tet : GmshBlock::kTets) {
        int corners[4] = { tet[0], tet[1], tet[2], tet[3] };
        std::vector<Trivex> at;
        for (const int c : corners)
            at.push_back(position(c));
        if (Jacobian(linear, at, { 0.25, 0.25, 0.25 }) < 0)
            std::swap(corners[0], corners[1]);
        CrackRegion3D::RegionElem elem;
        elem.id = id++;
        elem.shape = CrackRegion3D::Tetrahedron;
        elem.order = 1;
        for (int c = 0; c < 4; ++c)
            elem.nodes[c] = corners[c];
        for (int e = 0; e < kind.EdgeCount(); ++e) {
            const int* edge = kind.EdgeNodes(e);
            const int a = corners[edge[0]];
            const int b = corners[edge[1]];
            const std::pair<int, int> key(std::min(a, b), std::max(a, b));
            auto found = middles.find(key);
            if (found == middles.end()) {
                found = middles.emplace(key, next).first;
                region.AddNode(next++, (position(a) + position(b)) * 0.5, false);
            }
            elem.nodes[edge[2]] = found->second;
        }
        region.AddElement(elem);
    }
    region.SetMaxNodeId(next - 1);
    region.SetMaxElemId(id - 1);
}

Flaw PennyCrackAt(const Trivex& centre, const Block& block = kPenny)
{
    Flaw flaw;
    flaw.Vertices.Set(1, centre);
    List<int> front;
    const int vertices = block.vertices;
    for (int i = 0; i < vertices; ++i) {
        const double a = block.phase + 2 * kPi * i / vertices;
        flaw.Vertices.Set(2 + i, centre + Trivex(block.radius * std::cos(a), block.radius * std::sin(a), 0));
        flaw.AddFacet(1, 2 + i, 2 + (i + 1) % vertices);
        front.Append(2 + i);
    }
    front.Append(2);
    flaw.Fronts.Set(0, front);
    flaw.UseTemplate = false;
    flaw.DefaultSize = 0.25;
    return flaw;
}

/// The penny crack in the middle of the block.
Flaw PennyCrack(const Block& block = kPenny) { return PennyCrackAt(block.Centre(), block); }

double PolygonArea(const std::vector<Trivex>& corners)
{
    Trivex sum;
    for (size_t i = 1; i + 1 < corners.size(); ++i)
        sum += (corners[i] - corners[0]).Cross(corners[i + 1] - corners[0]);
    return 0.5 * sum.Length();
}

class CrackInBlock : public ::testing::TestWithParam<bool>
{
};

// A penny crack cut into a block of quadratic elements whose outer faces stay:
// the new region is valid, fills the block, keeps the outer faces as they were,
// has two crack sides of equal area, near the crack's, on faces paired across it, and comes
// back in the caller's frame.
/// How the template's front runs: along the straight sides of the polygonal
/// crack, or round the circle through its corners.
enum class TemplateFront { Chords, Arcs };

/// Radius from the crack's axis, angle about it and height of a point.
Trivex Cylindrical(const Trivex& p, const Block& block)
{
    const Trivex d = p - block.Centre();
    return Trivex(std::hypot(d.x, d.y), std::atan2(d.y, d.x), d.z);
}

/// Whether every node lies on one face of the block of cells from kOrigin.
bool OnBlockFace(const CrackRegion3D& region, const std::vector<int>& nodes, int cells)
{
    for (int axis = 0; axis < 3; ++axis) {
        for (const double side : { 0.0, double(cells) }) {
            bool all = true;
            for (const int id : nodes)
                all = all && std::fabs(region.Output.Nodes.Get(id)[axis] - kOrigin[axis] - side) < 1e-9;
            if (all)
                return true;
        }
    }
    return false;
}

void InsertAndCheck(bool tets, const Flaw& flaw, const ZTools::TemplateParams* params,
    TemplateFront shape = TemplateFront::Chords, const Block& block = kPenny)
{
    const int cells = block.cells;
    const double crackZ = block.crackZ;
    const double radius = block.radius;
    const bool templated = params != nullptr;
    const bool arcs = templated && shape == TemplateFront::Arcs;
    CrackRegion3D region;
    AddBlock(region, tets, block);
    if (templated)
        region.SetTemplateParams(*params);
    // The input faces on the block's surface, by their sorted node ids.
    std::map<std::vector<int>, int> outerFaces;
    for (const auto entry : region.RegionElems) {
        const CrackRegion3D::RegionElem& elem = entry.value;
        const ElemClass& kind = *Fem::SolidElemClassOf(tets ? Fem::ElemTet10 : Fem::ElemBrick20);
        for (int f = 0; f < kind.FaceCount(); ++f) {
            std::vector<int> nodes;
            bool outer = true;
            for (int k = 0; k < kind.FaceNodeCount(f); ++k) {
                const int node = elem.nodes[kind.FaceNodes(f)[k]];
                nodes.push_back(node);
                const int n = 2 * cells + 1;
                const int g = node - 1;
                outer = outer && block.OnSurface(g % n, (g / n) % n, g / (n * n));
            }
            std::sort(nodes.begin(), nodes.end());
            if (outer)
                outerFaces[nodes] = 0;
        }
    }
    const std::map<int, Trivex> inputNodes = [&] {
        std::map<int, Trivex> nodes;
        for (const auto entry : region.RegionNodes)
            nodes[entry.key] = entry.value;
        return nodes;
    }();

    region.InsertCrack(flaw);

    // Every node of the new region in the caller's frame: inside the block.
    for (const auto entry : region.Output.Nodes) {
        const Trivex p = entry.value - kOrigin;
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(p[k], -1e-9) << "node " << entry.key;
            EXPECT_LE(p[k], cells + 1e-9) << "node " << entry.key;
        }
    }
    // Retained nodes keep their ids and positions.
    for (const auto& [id, position] : inputNodes) {
        if (region.NodeFlags.Contains(id) && region.Output.Nodes.Contains(id)) {
            EXPECT_LT(region.Output.Nodes.Get(id).Distance(position), 1e-12) << "node " << id;
        }
    }

    // The nodes of the front, and its corner nodes (even places of its list).
    ASSERT_EQ(region.Output.Fronts.Count(), 1);
    std::map<int, int> frontNodes;
    std::map<int, int> frontCorners;
    if (templated) {
        for (int k = 0; k < region.Output.Fronts[0].first.Count(); ++k) {
            frontNodes[region.Output.Fronts[0].first[k]] = 0;
            if (k % 2 == 0)
                frontCorners[region.Output.Fronts[0].first[k]] = 0;
        }
    }
    // The template's corner nodes by the cross-section (corner layer) they
    // lie in; the closing section of the closed front is the first again.
    std::map<int, std::vector<int>> sectionsOfNode;
    if (templated) {
        const CrackRegion3D::FrontTemplateInfo info = region.GetFrontTemplateInfo(0);
        ASSERT_EQ(info.LayerNodes.Count(), 1);
        const int step = info.CornerStride + info.MidStride;
        const List<int>& run = info.LayerNodes[0];
        for (int k = 0; k * step < run.Count(); ++k) {
            for (int i = 0; i < info.CornerStride; ++i)
                sectionsOfNode[run[k * step + i]].push_back(k);
        }
    }
    const auto betweenSections = [&](int a, int b) {
        if (!sectionsOfNode.count(a) || !sectionsOfNode.count(b))
            return false;
        for (const int ka : sectionsOfNode.at(a)) {
            for (const int kb : sectionsOfNode.at(b)) {
                if (std::abs(ka - kb) == 1)
                    return true;
            }
        }
        return false;
    };
    int quarterPoints = 0;
    int curvedEdges = 0;
    double volume = 0.0;
    double quadraticVolume = 0.0;
    std::map<std::vector<int>, int> faceUses;
    std::map<int, std::vector<int>> faceOfKey;
    std::map<int, std::vector<Trivex>> faceCorners;
    std::map<int, std::vector<Trivex>> faceNodesAt;
    ASSERT_GT(region.QuadraticElems.Count(), 0);
    for (const auto entry : region.QuadraticElems) {
        const List<int>& ids = entry.value.first;
        const Fem::ElemType type = QuadraticType(ids.Count());
        const ElemClass& kind = *Fem::SolidElemClassOf(type);
        const ElemClass& linear = *Fem::SolidElemClassOf(static_cast<Fem::ElemType>(type - 1));
        std::vector<Trivex> nodes;
        for (const int id : ids) {
            ASSERT_TRUE(region.Output.Nodes.Contains(id)) << "element " << entry.key << " node " << id;
            nodes.push_back(region.Output.Nodes.Get(id));
        }
        // Mid-side nodes at the middle of their edges, but a quarter of the way
        // out from the front on an edge with one end on it. Round a circular
        // front an edge from one template section to the next keeps to the
        // circle about the crack's axis: radius and height in proportion, the
        // angle part of the way round (as far as the cubic's parameter runs
        // evenly with the angle).
        for (int e = 0; e < kind.EdgeCount(); ++e) {
            const int* edge = kind.EdgeNodes(e);
            const bool atA = frontCorners.count(ids[edge[0]]) > 0;
            const bool atB = frontCorners.count(ids[edge[1]]) > 0;
            Trivex expected = (nodes[edge[0]] + nodes[edge[1]]) * 0.5;
            double s = 0.5;
            if (atA != atB) {
                const Trivex& f = atA ? nodes[edge[0]] : nodes[edge[1]];
                const Trivex& a = atA ? nodes[edge[1]] : nodes[edge[0]];
                expected = f + (a - f) * 0.25;
                s = atA ? 0.25 : 0.75;
                ++quarterPoints;
            }
            if (!arcs || !betweenSections(ids[edge[0]], ids[edge[1]])) {
                EXPECT_LT(nodes[edge[2]].Distance(expected), 1e-9) << "element " << entry.key << " edge " << e;
                continue;
            }
            ++curvedEdges;
            const Trivex a = Cylindrical(nodes[edge[0]], block);
            const Trivex b = Cylindrical(nodes[edge[1]], block);
            const Trivex m = Cylindrical(nodes[edge[2]], block);
            const double turn = std::remainder(b.y - a.y, 2 * kPi);
            EXPECT_NEAR(m.x, a.x + s * (b.x - a.x), 1e-6 * radius) << "element " << entry.key << " edge " << e;
            EXPECT_NEAR(std::remainder(m.y - a.y - s * turn, 2 * kPi), 0.0, 5e-3 * std::fabs(turn))
                << "element " << entry.key << " edge " << e;
            EXPECT_NEAR(m.z, a.z + s * (b.z - a.z), 1e-9) << "element " << entry.key << " edge " << e;
        }
        quadraticVolume += QuadraticVolume(kind, linear, nodes);
        const std::vector<Trivex> naturals = NodeNaturals(kind);
        Trivex centre;
        const int corners = linear.NodeCount();
        for (int i = 0; i < corners; ++i)
            centre += naturals[i] * (1.0 / corners);
        for (int i = 0; i < kind.NodeCount(); ++i) {
            // The pyramid's apex is a collapsed face of the brick it comes from;
            // the quarter points make the Jacobian vanish on the front.
            if (frontNodes.count(ids[i]) > 0) {
                EXPECT_NEAR(Jacobian(kind, nodes, naturals[i]), 0.0, 1e-12) << "element " << entry.key << " node " << i;
            } else if (!(type == Fem::ElemPyramid13 && i == 4)) {
                EXPECT_GT(Jacobian(kind, nodes, naturals[i]), 0.0) << "element " << entry.key << " node " << i;
            }
            EXPECT_GT(Jacobian(kind, nodes, (centre + naturals[i]) * 0.5), 0.0)
                << "element " << entry.key << " inside near node " << i;
        }
        // The element of its corners alone is positive too.
        const std::vector<Trivex> linearNaturals = NodeNaturals(linear);
        const std::vector<Trivex> cornerNodes(nodes.begin(), nodes.begin() + corners);
        for (int i = 0; i < corners; ++i) {
            if (!(type == Fem::ElemPyramid13 && i == 4)) {
                EXPECT_GT(Jacobian(linear, cornerNodes, linearNaturals[i]), 0.0)
                    << "element " << entry.key << " corner " << i;
            }
        }
        // Straight-edged: the linear element's volume by splitting into tetrahedra
        // from the centroid over the (planar or split) faces.
        Trivex middle;
        for (int i = 0; i < corners; ++i)
            middle += nodes[i] * (1.0 / corners);
        for (int f = 0; f < linear.FaceCount(); ++f) {
            const int* fc = linear.FaceCorners(f);
            const int count = linear.FaceCornerCount(f);
            Trivex faceMiddle;
            for (int k = 0; k < count; ++k)
                faceMiddle += nodes[fc[k]] * (1.0 / count);
            for (int k = 0; k < count; ++k) {
                const Trivex& a = nodes[fc[k]];
                const Trivex& b = nodes[fc[(k + 1) % count]];
                volume += std::fabs((a - middle).Dot((b - middle).Cross(faceMiddle - middle))) / 6.0;
            }
            std::vector<int> faceNodes;
            std::vector<Trivex> cornerPositions;
            for (int k = 0; k < kind.FaceNodeCount(f); ++k)
                faceNodes.push_back(ids[kind.FaceNodes(f)[k]]);
            for (int k = 0; k < count; ++k)
                cornerPositions.push_back(nodes[kind.FaceNodes(f)[k]]);
            faceCorners[entry.key * 10 + f] = cornerPositions;
            std::vector<Trivex> allPositions;
            for (int k = 0; k < kind.FaceNodeCount(f); ++k)
                allPositions.push_back(nodes[kind.FaceNodes(f)[k]]);
            faceNodesAt[entry.key * 10 + f] = allPositions;
            std::vector<int> sorted = faceNodes;
            std::sort(sorted.begin(), sorted.end());
            faceOfKey[entry.key * 10 + f] = sorted;
            ++faceUses[sorted];
        }
    }
    EXPECT_NEAR(volume, cells * cells * cells, 1e-9);
    // The quadratic elements, mid-side nodes and all, fill the block they
    // replace as exactly: no face between them gapes and none leaves the
    // block's faces or the crack's plane. A template round a curved front is
    // the exception: its mid-side nodes between cross-sections lie on the
    // front's curvature, not on their edges, and the tube's elements then hold
    // a little more or less (here 4e-5 of the block).
    const double blockVolume = cells * cells * cells;
    EXPECT_NEAR(quadraticVolume, blockVolume, (arcs ? 1e-4 : 1e-9) * blockVolume);
    EXPECT_EQ(quarterPoints > 0, templated);
    EXPECT_EQ(curvedEdges > 0, arcs);

    // Each face is inside (two elements), an outer face of the input (when
    // the block's surface is retained; else a face on the block's surface)
    // or a crack face.
    std::map<std::vector<int>, int> crackFaces;
    for (const auto entry : region.CrackFacePairs) {
        crackFaces[faceOfKey.at(entry.key)] = 0;
        ASSERT_GE(entry.value, 0);
        crackFaces[faceOfKey.at(entry.value)] = 0;
    }
    int outerSeen = 0;
    for (const auto& [nodes, uses] : faceUses) {
        EXPECT_LE(uses, 2);
        if (uses == 2)
            continue;
        if (outerFaces.count(nodes)) {
            ++outerSeen;
            continue;
        }
        if (!block.retained && OnBlockFace(region, nodes, cells))
            continue;
        EXPECT_TRUE(crackFaces.count(nodes) > 0) << "open face at node " << nodes[0];
    }
    if (block.retained) {
        EXPECT_EQ(outerSeen, static_cast<int>(outerFaces.size()));
    }

    // Paired crack faces coincide with opposite normals; each side has the
    // polygonal crack's area: its corners, though the front reads as one smooth
    // curve, stay nodes.
    const int vertices = block.vertices;
    const double crackArea = vertices * 0.5 * radius * radius * std::sin(2 * kPi / vertices);
    double area[2] = { 0.0, 0.0 };
    for (const auto entry : region.CrackFacePairs) {
        const std::vector<Trivex>& a = faceCorners.at(entry.key);
        const std::vector<Trivex>& b = faceCorners.at(entry.value);
        ASSERT_EQ(a.size(), b.size());
        Trivex na, nb;
        for (size_t i = 1; i + 1 < a.size(); ++i) {
            na += (a[i] - a[0]).Cross(a[i + 1] - a[0]);
            nb += (b[i] - b[0]).Cross(b[i + 1] - b[0]);
        }
        EXPECT_NEAR(na.Dot(nb), -na.Length() * nb.Length(), 1e-12);
        for (const Trivex& p : a) {
            double nearest = 1e9;
            for (const Trivex& q : b)
                nearest = std::min(nearest, p.Distance(q));
            EXPECT_LT(nearest, 1e-12);
        }
        // Mid-side nodes too: the two sides of the crack are one surface.
        for (const Trivex& p : faceNodesAt.at(entry.key)) {
            double nearest = 1e9;
            for (const Trivex& q : faceNodesAt.at(entry.value))
                nearest = std::min(nearest, p.Distance(q));
            EXPECT_LT(nearest, 1e-9);
        }
        area[0] += PolygonArea(a);
        area[1] += PolygonArea(b);
        for (const Trivex& p : a)
            EXPECT_NEAR(p.z, crackZ, 1e-9);
    }
    for (const double side : area) {
        if (arcs) {
            // A front round the circle reaches past the polygon's sides.
            EXPECT_GT(side, crackArea);
            EXPECT_LT(side, kPi * radius * radius);
        } else {
            EXPECT_NEAR(side, crackArea, 1e-9);
        }
    }

    // A template of the rings asked for round the front.
    EXPECT_EQ(region.Output.FrontNodes.Count() > 0, templated);
    if (templated) {
        EXPECT_EQ(region.GetFrontTemplateInfo(0).NumRings, params->NumRings);
    }

    // The closed front alternates corner and mid-side nodes round the crack,
    // every one a node of the mesh.
    std::map<int, int> nodeUses;
    for (const auto entry : region.QuadraticElems) {
        for (const int id : entry.value.first)
            ++nodeUses[id];
    }
    const List<int>& front = region.Output.Fronts[0].first;
    ASSERT_GT(front.Count(), 0);
    EXPECT_EQ(front.Count() % 2, 0);
    for (int k = 0; k < front.Count(); ++k) {
        EXPECT_GT(nodeUses[front[k]], 0) << "front place " << k;
        const Trivex p = region.Output.Nodes.Get(front[k]);
        EXPECT_NEAR(p.z, crackZ, 1e-9);
        const double distance = (p - block.Centre()).Length();
        if (arcs) {
            // Corners and mid-side nodes alike on the circle.
            EXPECT_NEAR(distance, radius, 1e-6 * radius) << "front place " << k;
        } else if (k % 2 == 0) {
            // Without a template the front's corners are the crack's own; a
            // template's lie along its straight sides.
            if (templated) {
                EXPECT_LE(distance, radius + 1e-9) << "front place " << k;
                EXPECT_GE(distance, radius * std::cos(kPi / vertices) - 1e-9) << "front place " << k;
            } else {
                EXPECT_NEAR(distance, radius, 1e-9) << "front place " << k;
            }
        } else {
            const Trivex a = region.Output.Nodes.Get(front[k - 1]);
            const Trivex b = region.Output.Nodes.Get(front[(k + 1) % front.Count()]);
            EXPECT_LT(p.Distance((a + b) * 0.5), 1e-9) << "front place " << k;
        }
    }
}

TEST_P(CrackInBlock, PennyCrackWithoutTemplates)
{
    InsertAndCheck(GetParam(), PennyCrack(), nullptr);
}

/// The penny crack with a template of two rings round its front, laid out
/// outwards in the crack plane; the front runs straight between the crack's
/// corners or round the circle through them.
/// The crack made templated: front curves along its sides or round the
/// circle through its corners about the centre.
void AddFrontCurves(Flaw& flaw, const Trivex& centre, TemplateFront shape)
{
    flaw.UseTemplate = true;
    // An arc as a cubic: control points on the end tangents, 4/3 tan(turn /
    // 4) of the radius out, off the circle by 4e-7 of the radius at most.
    const double turn = 2 * kPi / kPenny.vertices;
    const double reach = 4.0 / 3.0 * std::tan(turn / 4) * kPenny.radius;
    List<ZTools::FrontGeomSegment> segments;
    for (int i = 0; i < kPenny.vertices; ++i) {
        const Trivex a = flaw.Vertices.Get(2 + i);
        const Trivex b = flaw.Vertices.Get(2 + (i + 1) % kPenny.vertices);
        Trivex along[4];
        if (shape == TemplateFront::Arcs) {
            const Trivex tangentA(-std::sin(turn * i), std::cos(turn * i), 0);
            const Trivex tangentB(-std::sin(turn * (i + 1)), std::cos(turn * (i + 1)), 0);
            along[0] = a;
            along[1] = a + tangentA * reach;
            along[2] = b - tangentB * reach;
            along[3] = b;
        } else {
            for (int k = 0; k < 4; ++k)
                along[k] = a + (b - a) * (k / 3.0);
        }
        Trivex outwards[4];
        for (int k = 0; k < 4; ++k)
            outwards[k] = (along[k] - centre).Normalized();
        const double draft[4] = {};
        // Points along a chord are interpolated, an arc's are its control points.
        segments.Append(ZTools::FrontGeomSegment(along, outwards, draft, shape == TemplateFront::Chords));
    }
    flaw.FrontCurves.Set(0, segments);
}

/// Two rings of template round the front, 0.15 out.
ZTools::TemplateParams TwoRingTemplate()
{
    ZTools::TemplateParams params;
    params.SetDefaults();
    params.UseTemplates = true;
    params.Radii = List<double>{ 0.15 };
    params.NumRings = 2;
    return params;
}

void InsertTemplated(bool tets, TemplateFront shape)
{
    Flaw flaw = PennyCrack();
    AddFrontCurves(flaw, kPenny.Centre(), shape);
    const ZTools::TemplateParams params = TwoRingTemplate();
    InsertAndCheck(tets, flaw, &params, shape);
}

// The same crack with a template round its front: quarter points beside the
// front, a Jacobian that vanishes only there, the template's rings.
TEST_P(CrackInBlock, PennyCrackWithTemplates)
{
    InsertTemplated(GetParam(), TemplateFront::Chords);
}

// The template of a front given as the circle through the crack's corners:
// its sections, and the mid-side nodes between them, follow the circle.
TEST_P(CrackInBlock, PennyCrackWithTemplatesRoundACircularFront)
{
    InsertTemplated(GetParam(), TemplateFront::Arcs);
}

/// Every element of the region has positive volume at its corners (a
/// pyramid's apex apart).
void ExpectPositiveCorners(const CrackRegion3D& region)
{
    ASSERT_GT(region.QuadraticElems.Count(), 0);
    for (const auto entry : region.QuadraticElems) {
        const List<int>& ids = entry.value.first;
        const Fem::ElemType type = QuadraticType(ids.Count());
        const ElemClass& linear = *Fem::SolidElemClassOf(static_cast<Fem::ElemType>(type - 1));
        std::vector<Trivex> corners;
        for (int i = 0; i < linear.NodeCount(); ++i)
            corners.push_back(region.Output.Nodes.Get(ids[i]));
        const std::vector<Trivex> naturals = NodeNaturals(linear);
        for (int i = 0; i < linear.NodeCount(); ++i) {
            if (type == Fem::ElemPyramid13 && i == 4)
                continue;
            EXPECT_GT(Jacobian(linear, corners, naturals[i]), 0.0) << "element " << entry.key << " corner " << i;
        }
    }
}

// The penny crack moved onto the block's face y = 20, the part's free
// surface, so that it cuts the crack's outline: centre on the face (a corner
// of the outline and the centre on it) or just inside, the crack plane inside
// a layer of cells or on a layer of element faces. The crack goes in with its
// template: the front runs from the face into the block and back, ending on
// the face; no element is inverted; the crack faces are paired.
void InsertSurfaceCracks(bool tets)
{
    struct Row {
        const char* name;
        double y;
        double z;
        double templateRadius = 0.15;
    };
    // The crack plane inside the lower layer of cells, or on the layer of
    // element faces between the two. A thin template ending inside one
    // triangle of the free face (0.14 from its diagonal, 0.3 from its other
    // sides) turns the crack's mouth in that triangle into a bridge from the
    // triangle's side to the end section's ring.
    const Row rows[] = {
        { "centre on the face, plane in a layer", 20.0, kPenny.crackZ },
        { "centre on the face, plane on a face layer", 20.0, 31.0 },
        { "centre just inside, plane in a layer", 20.1, kPenny.crackZ },
        { "centre just inside, plane on a face layer", 20.1, 31.0 },
        { "centre on the face, the template's ends inside surface facets", 20.0, 30.7, 0.08 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Trivex centre(11.0, row.y, row.z);
        Flaw flaw = PennyCrackAt(centre);
        AddFrontCurves(flaw, centre, TemplateFront::Chords);
        Block block;
        block.freeFaceY0 = true;
        CrackRegion3D region;
        AddBlock(region, tets, block);
        ZTools::TemplateParams params = TwoRingTemplate();
        params.Radii = List<double>{ row.templateRadius };
        region.SetTemplateParams(params);
        region.InsertCrack(flaw);

        ASSERT_EQ(region.Output.Fronts.Count(), 1);
        const List<int>& front = region.Output.Fronts[0].first;
        ASSERT_GE(front.Count(), 3);
        EXPECT_NE(front[0], front[-1]);
        for (const int end : { front[0], front[-1] }) {
            const Trivex p = region.Output.Nodes.Get(end);
            EXPECT_NEAR(p.y, 20.0, 1e-6 * kPenny.cells) << "front end " << end;
            EXPECT_NEAR(p.z, row.z, 1e-9) << "front end " << end;
        }
        for (const int id : front)
            EXPECT_GE(region.Output.Nodes.Get(id).y, 20.0 - 1e-9) << "front node " << id;

        // Every element of positive volume away from the front.
        ExpectPositiveCorners(region);

        // The crack faces come in pairs.
        EXPECT_GT(region.CrackFacePairs.Count(), 0);
        for (const auto entry : region.CrackFacePairs)
            EXPECT_GE(entry.value, 0) << "crack face " << entry.key;
    }
}

/// The whole block remeshed (no node retained), brick-split or meshed by
/// Gmsh, with the two-ring template.
void AddFreeBlock(CrackRegion3D& region, bool tets, bool gmsh)
{
    if (gmsh) {
        AddGmshBlock(region);
    } else {
        Block block;
        block.retained = false;
        AddBlock(region, tets, block);
    }
    region.SetTemplateParams(TwoRingTemplate());
}

/// Inserts the crack; a refusal fails the test with its message.
bool Inserted(CrackRegion3D& region, const Flaw& flaw)
{
    try {
        region.InsertCrack(flaw);
        return true;
    } catch (const std::exception& error) {
        ADD_FAILURE() << "refused: " << error.what();
        return false;
    }
}

/// A through crack of the block: the rectangle from the face x = 10 (its
/// mouth, or at x = mouth) to the front at x = 10 + depth, across the whole
/// block from the face y = 20 to the face y = 22, its two sides lying in
/// those faces, in the plane z = z; the front runs in y through `steps` edges.
Flaw ThroughCrack(double z, double depth, double from = 20.0, double to = 22.0, int steps = 4, double mouth = 10.0)
{
    Flaw flaw;
    List<int> front;
    List<ZTools::FrontGeomSegment> segments;
    for (int j = 0; j <= steps; ++j) {
        const double y = from + (to - from) * j / steps;
        flaw.Vertices.Set(1 + 2 * j, Trivex(mouth, y, z));
        flaw.Vertices.Set(2 + 2 * j, Trivex(10.0 + depth, y, z));
        front.Append(2 + 2 * j);
        if (j == 0)
            continue;
        flaw.AddFacet(2 * j - 1, 2 * j, 2 + 2 * j);
        flaw.AddFacet(2 * j - 1, 2 + 2 * j, 1 + 2 * j);
        const Trivex a = flaw.Vertices.Get(2 * j);
        const Trivex b = flaw.Vertices.Get(2 + 2 * j);
        Trivex along[4];
        Trivex outwards[4];
        for (int k = 0; k < 4; ++k) {
            along[k] = a + (b - a) * (k / 3.0);
            outwards[k] = Trivex(1, 0, 0);
        }
        const double draft[4] = {};
        segments.Append(ZTools::FrontGeomSegment(along, outwards, draft, true));
    }
    flaw.Fronts.Set(0, front);
    flaw.FrontCurves.Set(0, segments);
    flaw.UseTemplate = true;
    flaw.DefaultSize = 0.25;
    return flaw;
}

// A through crack as thick as the block, its sides lying exactly in the two
// faces (or within a rounding of them, or past them), goes in with its
// template whether its plane lies inside a layer of cells, on the layer of
// mid-side nodes or on a layer of element faces: the front runs from one face
// to the other and ends on both, every element has positive volume, the crack
// faces are paired and cover the crack's rectangle, no more. The plates are
// the whole models engineers bring: an edge crack from the face x = 10, one
// or two bricks through the thickness, bricks graded away from the crack and
// long along the crack's normal, an even count of them (the plane on a layer
// of element faces) or an odd one (on the mid-side node layer).
void InsertThroughCracks(bool tets, bool gmsh)
{
    struct Row {
        const char* name;
        double z;
        double from = 20.0;
        double to = 22.0;
        double depth = 0.8;
        // The plate's corner lines from kOrigin; the 2 x 2 x 2 block of unit
        // cells when empty.
        std::vector<double> lines[3] = {};
        double mouth = 10.0;
    };
    const std::vector<double> graded = { 0, 1, 2, 3, 4.4, 6.36, 10 };
    const Row rows[] = {
        { "plane inside a layer of cells", 30.7 },
        { "plane on the mid-side node layer", 30.5 },
        { "plane on a face layer", 31.0 },
        { "sides a rounding off the faces", 30.7, 20.0 + 1e-6, 22.0 - 1e-6 },
        { "plate of four bricks along the normal", 40.0, 20.0, 22.0, 1.0, { graded, { 0, 2 }, { 0, 5, 10, 15, 20 } } },
        { "plate of four bricks, sides past the faces", 40.0, 19.9, 22.1, 1.0,
          { graded, { 0, 2 }, { 0, 5, 10, 15, 20 } } },
        { "plate of two bricks thick, front inside a brick", 40.0, 20.0, 24.0, 1.5,
          { graded, { 0, 2, 4 }, { 0, 5, 10, 15, 20 } } },
        { "plate of five bricks along the normal", 40.0, 20.0, 22.0, 1.0, { graded, { 0, 2 }, { 0, 4, 8, 12, 16, 20 } } },
        { "plate of four bricks, mouth a rounding inside the face", 40.0, 20.0, 22.0, 1.0,
          { graded, { 0, 2 }, { 0, 5, 10, 15, 20 } }, 10.0 + 1e-5 },
        { "plate of three bricks along the normal", 40.0, 20.0, 22.0, 1.0,
          { graded, { 0, 2 }, { 0, 20.0 / 3, 40.0 / 3, 20 } } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const bool plate = !row.lines[0].empty();
        // The Gmsh block and the split tetrahedra are the 2 x 2 x 2 block.
        if (plate && (gmsh || tets))
            continue;
        CrackRegion3D region;
        if (plate) {
            AddBrickPlate(region, row.lines);
            region.SetTemplateParams(TwoRingTemplate());
        } else {
            AddFreeBlock(region, tets, gmsh);
        }
        if (!Inserted(region, ThroughCrack(row.z, row.depth, row.from, row.to, 4, row.mouth)))
            continue;

        const double low = kOrigin.y;
        const double high = kOrigin.y + (plate ? row.lines[1].back() : 2.0);
        ASSERT_EQ(region.Output.Fronts.Count(), 1);
        const List<int>& front = region.Output.Fronts[0].first;
        ASSERT_GE(front.Count(), 3);
        double ends[2] = { region.Output.Nodes.Get(front[0]).y, region.Output.Nodes.Get(front[-1]).y };
        std::sort(ends, ends + 2);
        EXPECT_NEAR(ends[0], low, 1e-6);
        EXPECT_NEAR(ends[1], high, 1e-6);
        for (const int id : front) {
            const Trivex p = region.Output.Nodes.Get(id);
            EXPECT_NEAR(p.z, row.z, 1e-9) << "front node " << id;
            EXPECT_NEAR(p.x, kOrigin.x + row.depth, 1e-6) << "front node " << id;
            EXPECT_GE(p.y, low - 1e-6) << "front node " << id;
            EXPECT_LE(p.y, high + 1e-6) << "front node " << id;
        }

        ExpectPositiveCorners(region);
        for (const auto entry : region.QuadraticElems) {
            const List<int>& ids = entry.value.first;
            // No node left outside the block by the crack's overhang.
            for (const int id : ids) {
                const Trivex p = region.Output.Nodes.Get(id);
                EXPECT_GE(p.y, low - 1e-9) << "node " << id;
                EXPECT_LE(p.y, high + 1e-9) << "node " << id;
                EXPECT_GE(p.x, kOrigin.x - 1e-9) << "node " << id;
            }
        }
        EXPECT_GT(region.CrackFacePairs.Count(), 0);
        for (const auto entry : region.CrackFacePairs)
            EXPECT_GE(entry.value, 0) << "crack face " << entry.key;
    }
}

TEST_P(CrackInBlock, SurfaceCrackWithTemplates)
{
    InsertSurfaceCracks(GetParam());
}

TEST_P(CrackInBlock, ThroughCrackWithItsSidesInTheFaces)
{
    InsertThroughCracks(GetParam(), false);
}

// The planar triangulator's jitter generator is one state for the whole
// process, so an insertion meshes from wherever the earlier ones left it.
// The surface cracks with their mouth in a face and the through cracks as
// thick as the block insert into tet10 blocks from each of these states.
TEST(CrackInBlockOrder, CracksInsertWhateverRanBeforeThem)
{
    for (const int draws : { 507, 1829, 5587 }) {
        SCOPED_TRACE(testing::Message() << draws << " draws of the generator before");
        ZTools::PlanarMesh::RestoreJitterState(287);
        for (int i = 0; i < draws; ++i)
            ZTools::PlanarMesh::NextJitter();
        InsertSurfaceCracks(true);
        InsertThroughCracks(true, false);
    }
}

// The same through cracks in a block that Gmsh meshed with tetrahedra.
TEST(CrackInGmshBlock, ThroughCrackWithItsSidesInTheFaces)
{
    InsertThroughCracks(true, true);
}

/// A penny crack about the block's edge x = 10, y = 22 in the plane z = z, a
/// quarter of it inside the block: a polygon of `vertices` corners round the
/// edge, the first at -45 degrees (inside the block, on the diagonal), its
/// facets fanning out from a point `fan` off the edge in the plane. A fan
/// point on the diagonal outside the block puts the side from it to the first
/// corner across the block's edge.
Flaw CornerPenny(double z, double radius, int vertices, const Trivex& fan)
{
    Flaw flaw;
    const Trivex edge(10.0, 22.0, z);
    flaw.Vertices.Set(1, edge + fan);
    List<int> front;
    List<ZTools::FrontGeomSegment> segments;
    const auto at = [&](int j) {
        const double t = -0.25 * kPi + 2 * kPi * j / vertices;
        return edge + Trivex(radius * std::cos(t), radius * std::sin(t), 0);
    };
    for (int j = 0; j < vertices; ++j) {
        flaw.Vertices.Set(2 + j, at(j));
        flaw.AddFacet(1, 2 + j, 2 + (j + 1) % vertices);
        front.Append(2 + j);
        Trivex along[4];
        Trivex outwards[4];
        for (int k = 0; k < 4; ++k) {
            along[k] = at(j) + (at(j + 1) - at(j)) * (k / 3.0);
            outwards[k] = (along[k] - edge).Normalized();
        }
        const double draft[4] = {};
        segments.Append(ZTools::FrontGeomSegment(along, outwards, draft, true));
    }
    front.Append(2);
    flaw.Fronts.Set(0, front);
    flaw.FrontCurves.Set(0, segments);
    flaw.UseTemplate = true;
    flaw.DefaultSize = 0.25;
    return flaw;
}

// A corner crack cut from a penny about the block's edge goes in with its
// template however near the edge a side of its facets runs: the front ends on
// both faces, every node near the block's surface lies on it (the point where
// the edge meets the crack too), every open face lies on the block's surface or
// is a crack face paired with one on the other side.
TEST(CrackInGmshBlock, CornerCrackCutFromAPennyAboutTheEdge)
{
    struct Row {
        const char* name;
        bool gmsh;
        Trivex fan;
    };
    const Row rows[] = {
        // In the first three and the last the side from the fan point to the
        // first corner runs within the intersection's tolerance of the edge,
        // crossing one face just inside the block and the other just outside.
        { "Gmsh block, a facet side across the face x = 10 5e-5 inside the edge", true, Trivex(-0.12629, 0.12623, 0) },
        { "Gmsh block, a facet side across the face y = 22 2e-4 inside the edge", true, Trivex(-0.125, 0.1251, 0) },
        { "Gmsh block, a facet side across the face y = 22 8e-4 inside the edge", true, Trivex(-0.125, 0.126, 0) },
        { "Gmsh block, a facet side through the edge", true, Trivex(-0.125, 0.125, 0) },
        { "Gmsh block, the edge inside a facet", true, Trivex(-0.2, 0.05, 0) },
        { "tet10 block, a facet side across the face y = 22 2e-4 inside the edge", false, Trivex(-0.125, 0.1251, 0) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CrackRegion3D region;
        AddFreeBlock(region, true, row.gmsh);
        const double z = 30.7;
        if (!Inserted(region, CornerPenny(z, 0.8, 14, row.fan)))
            continue;
        ASSERT_EQ(region.Output.Fronts.Count(), 1);
        const List<int>& front = region.Output.Fronts[0].first;
        ASSERT_GE(front.Count(), 3);
        const Trivex first = region.Output.Nodes.Get(front[0]);
        const Trivex last = region.Output.Nodes.Get(front[-1]);
        EXPECT_NEAR(std::min(std::fabs(first.x - 10.0), std::fabs(last.x - 10.0)), 0.0, 1e-9);
        EXPECT_NEAR(std::min(std::fabs(first.y - 22.0), std::fabs(last.y - 22.0)), 0.0, 1e-9);
        ExpectPositiveCorners(region);

        // A node within a small share of an element of a face lies on it.
        int onEdge = 0;
        for (const auto entry : region.Output.Nodes) {
            const Trivex p = entry.value - kOrigin;
            for (int k = 0; k < 3; ++k) {
                for (const double side : { 0.0, 2.0 }) {
                    const double gap = std::fabs(p[k] - side);
                    EXPECT_FALSE(gap > 1e-9 && gap < 1e-3)
                        << "node " << entry.key << " at " << entry.value.x << ", " << entry.value.y << ", "
                        << entry.value.z << " is " << gap << " off a face";
                }
            }
            if (std::fabs(p.x) < 1e-9 && std::fabs(p.y - 2.0) < 1e-9 && std::fabs(p.z - (z - 30.0)) < 1e-9)
                ++onEdge;
        }
        // The crack's corner on the block's edge, once on each side.
        EXPECT_EQ(onEdge, 2);

        // Open faces: on the block's surface or paired crack faces.
        std::map<std::vector<int>, int> faceUses;
        std::map<int, std::vector<int>> faceOfKey;
        for (const auto entry : region.QuadraticElems) {
            const List<int>& ids = entry.value.first;
            const ElemClass& kind = *Fem::SolidElemClassOf(QuadraticType(ids.Count()));
            for (int f = 0; f < kind.FaceCount(); ++f) {
                std::vector<int> nodes;
                for (int k = 0; k < kind.FaceNodeCount(f); ++k)
                    nodes.push_back(ids[kind.FaceNodes(f)[k]]);
                std::sort(nodes.begin(), nodes.end());
                faceOfKey[entry.key * 10 + f] = nodes;
                ++faceUses[nodes];
            }
        }
        std::map<std::vector<int>, int> crackFaces;
        for (const auto entry : region.CrackFacePairs) {
            EXPECT_GE(entry.value, 0) << "crack face " << entry.key << " unpaired";
            crackFaces[faceOfKey[entry.key]] = 0;
            if (entry.value >= 0)
                crackFaces[faceOfKey[entry.value]] = 0;
        }
        for (const auto& [nodes, uses] : faceUses) {
            if (uses == 2 || OnBlockFace(region, nodes, 2) || crackFaces.count(nodes) > 0)
                continue;
            const Trivex p = region.Output.Nodes.Get(nodes[0]);
            ADD_FAILURE() << "open face off the surface at " << p.x << ", " << p.y << ", " << p.z;
        }
    }
}

// A material given to the elements' region number: the crack goes in as
// without it, and every element comes back with that material.
TEST(CrackInBlockMaterial, RegionMaterialOfElementRegions)
{
    CrackRegion3D region;
    AddBlock(region, false);
    region.SetRegionMaterial(0, 42);
    region.InsertCrack(PennyCrack());
    ASSERT_GT(region.QuadraticElems.Count(), 0);
    for (const auto entry : region.QuadraticElems)
        EXPECT_EQ(entry.value.second, 42) << "element " << entry.key;
}

// Cracks on a layer of element faces, the normal case in real meshes: the
// crack plane through the retained mid-side nodes of one brick's vertical
// edges (and, for comparison, just off them or with nothing retained),
// through a corner-node layer of tetrahedra and of bricks, and with the
// outline through nodes and along element edges. Each meshes like a crack
// between the layers.
struct CoincidentCase {
    const char* name;
    bool tets;
    Block block;
};
const CoincidentCase kCoincident[] = {
    { "brick, plane off the mid-side nodes", false, { 1, 30.45, 0.3, true } },
    { "brick, plane through mid-side nodes, none retained", false, { 1, 30.5, 0.3, false } },
    { "tetrahedra, plane through a node layer", true, { 2, 31.0, 0.5, true } },
    { "bricks, plane through a node layer, corners on mid-side nodes", false, { 2, 31.0, 0.5, true } },
    { "bricks, outline along element edges", false, { 3, 31.0, std::sqrt(0.5), true, 4, kPi / 4 } },
    { "tetrahedra, outline along element edges", true, { 3, 31.0, std::sqrt(0.5), true, 4, kPi / 4 } },
};
void InsertCoincident(const CoincidentCase& c)
{
    SCOPED_TRACE(c.name);
    try {
        InsertAndCheck(c.tets, PennyCrack(c.block), nullptr, TemplateFront::Chords, c.block);
    } catch (const std::exception& error) {
        ADD_FAILURE() << "refused: " << error.what();
    }
}
TEST(CrackInBlockCoincident, CrackOnAnElementFaceLayer)
{
    for (const CoincidentCase& c : kCoincident)
        InsertCoincident(c);
}
// The retained brick's six faces stay quadrilaterals, each closed with a
// pyramid; the crack through the brick's middle passes through the centre
// that pyramids on opposite faces would share as their apex, which would
// join the crack's two sides there.
TEST(CrackInBlockCoincident, CrackThroughTheRetainedMidSideNodesOfOneBrick)
{
    InsertCoincident({ "brick, plane through retained mid-side nodes", false, { 1, 30.5, 0.3, true } });
}

/// A penny crack of the 2 x 2 x 2 block moved by the offset, its first
/// vertex turned by the phase.
Flaw MovedPenny(const Trivex& offset, double phase = 0.0)
{
    Block block = kPenny;
    block.phase = phase;
    Flaw flaw = PennyCrack(block);
    for (auto vertex : flaw.Vertices)
        vertex.value = vertex.value + offset;
    return flaw;
}

// A crack the block cannot take is refused with its stage and geometric
// cause in the text, the same text as the journal's last record; nothing of
// the new region is handed back.
TEST(CrackInBlockRefusal, TheRefusalNamesItsStageAndCause)
{
    struct RefusalCase {
        const char* name;
        Trivex offset;
        const char* message;
        double phase = 0.0;
    };
    const RefusalCase cases[] = {
        { "wholly outside the body", Trivex(0, 0, 5),
            "the flaw does not appear to be in the body: model intersection: no part of the flaw lies inside the "
            "body; the flaw spans (10.5, 20.5, 35.9) to (11.5, 21.5, 35.9), the body (10, 20, 30) to (12, 22, 32)" },
        { "outline tangent to the surface", Trivex(-0.5, 0, 0),
            "the flaw does not appear to be in the body: model intersection: the crack's front touches the body's "
            "surface at (10, 21, 30.9) without crossing it" },
        // A sampled outline reaches the face it is tangent to only within a
        // rounding: its vertex a ten-thousandth inside still touches it.
        { "outline tangent to the surface at a vertex just inside", Trivex(-0.5 + 1e-4, 0, 0),
            "the flaw does not appear to be in the body: model intersection: the crack's front touches the body's "
            "surface at (10.0001, 21, 30.9) without crossing it" },
        // One edge of the outline lies on the face, the vertices around it inside.
        { "outline touching the surface along an edge", Trivex(-1 + 0.5 * std::cos(kPi / 12), 0, 0),
            "the flaw does not appear to be in the body: model intersection: the crack's front touches the body's "
            "surface at (10, 21.1294, 30.9) without crossing it", kPi / 12 },
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        CrackRegion3D region;
        std::ostringstream journal;
        region.Journal = &journal;
        region.JournalOn = true;
        AddBlock(region, false);
        try {
            region.InsertCrack(MovedPenny(c.offset, c.phase));
            ADD_FAILURE() << "no refusal";
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), c.message);
            const std::string text = journal.str();
            EXPECT_EQ(text.substr(text.rfind("FAIL: ")), std::string("FAIL: ") + c.message + "\n");
        }
        EXPECT_EQ(region.Output.LinearElems.Count(), 0);
        EXPECT_EQ(region.QuadraticElems.Count(), 0);
    }
}

// A crack that cuts a face of the block whose nodes are all retained (the
// region cut out of a larger model) is refused, naming the stage and a point
// of the cut on that face.
TEST(CrackInBlockRefusal, ACutThroughARetainedFaceNamesWhere)
{
    CrackRegion3D region;
    AddBlock(region, false);
    try {
        region.InsertCrack(MovedPenny(Trivex(-0.8, 0, 0)));
        ADD_FAILURE() << "no refusal";
    } catch (const std::exception& error) {
        const std::string text = error.what();
        const std::string start =
            "insert in retained face: model intersection: the flaw cuts a retained face of the body at (10, ";
        EXPECT_EQ(text.substr(0, start.size()), start) << text;
        EXPECT_NE(text.find(", 30.9)"), std::string::npos) << text;
    }
    EXPECT_EQ(region.QuadraticElems.Count(), 0);
}

// A template that cannot be laid round its front is refused by the template
// stage, which names itself, the front and where that front runs.
TEST(CrackInBlockRefusal, ATemplateThatCannotGoInNamesItsStageAndFront)
{
    CrackRegion3D region;
    AddBlock(region, false);
    Flaw flaw = PennyCrack();
    AddFrontCurves(flaw, kPenny.Centre(), TemplateFront::Chords);
    ZTools::TemplateParams params = TwoRingTemplate();
    params.Radii = List<double>{ 0.0 };
    region.SetTemplateParams(params);
    try {
        region.InsertCrack(flaw);
        ADD_FAILURE() << "no refusal";
    } catch (const std::exception& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("template insertion: "), std::string::npos) << text;
        // The user reads fronts numbered from 1: the flaw's front 0 is front 1.
        EXPECT_NE(text.find("front 1 "), std::string::npos) << text;
        EXPECT_NE(text.find("; the front runs over (10.5, 20.5, 30.9) to (11.5, 21.5, 30.9)"), std::string::npos)
            << text;
    }
    EXPECT_EQ(region.QuadraticElems.Count(), 0);
}

// A crack whose outline has a side inside the body that is not a front (a
// through crack started inside the plate) is refused naming that side; its
// region pass would otherwise flood round the side and leave no faces.
TEST(CrackInBlockRefusal, ASideInsideTheBodyThatIsNotAFrontIsRefused)
{
    Flaw flaw = MovedPenny(Trivex(0, 0, 0));
    List<int> front = flaw.Fronts.Get(0);
    front.RemoveAt(front.Count() - 1);
    flaw.Fronts.Set(0, front);
    const Trivex middle = 0.5 * (flaw.Vertices.Get(front[0]) + flaw.Vertices.Get(front[front.Count() - 1]));
    char expected[300];
    std::snprintf(expected, sizeof expected,
                  "the flaw does not appear to be in the body: model intersection: a side of the crack that is not a "
                  "front ends inside the body at (%.6g, %.6g, %.6g); the crack must reach the surface there",
                  middle.x, middle.y, middle.z);
    CrackRegion3D region;
    AddBlock(region, false);
    try {
        region.InsertCrack(flaw);
        ADD_FAILURE() << "no refusal";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), expected);
    }
    EXPECT_EQ(region.Output.LinearElems.Count(), 0);
}

// A crack whose plane is a face of the body's surface does not cross the
// body: it is refused before the intersection, naming the face and its
// plane, whether it lies wholly in the face or runs on past its edge.
TEST(CrackInBlockRefusal, ACrackLyingInAFaceOfTheSurfaceIsRefusedNamingTheFace)
{
    struct LyingCase {
        const char* name;
        Trivex offset;
        bool retained;
    };
    const LyingCase cases[] = {
        { "in the top face, its nodes retained", Trivex(0, 0, 32 - kPenny.crackZ), true },
        { "in the free top face and past its edge", Trivex(0.8, 0, 32 - kPenny.crackZ), false },
    };
    for (const LyingCase& c : cases) {
        SCOPED_TRACE(c.name);
        CrackRegion3D region;
        Block block;
        block.retained = c.retained;
        AddBlock(region, false, block);
        try {
            region.InsertCrack(MovedPenny(c.offset));
            ADD_FAILURE() << "no refusal";
        } catch (const std::exception& error) {
            const std::string text = error.what();
            const std::string start = "the flaw does not appear to be in the body: model intersection: the crack "
                                      "surface lies in the model's surface: in face ";
            const std::string end = ", in the plane z = 32; the crack must cross the body";
            EXPECT_EQ(text.substr(0, start.size()), start) << text;
            ASSERT_GT(text.size(), start.size() + end.size()) << text;
            EXPECT_EQ(text.substr(text.size() - end.size()), end) << text;
            const std::string face = text.substr(start.size(), text.size() - start.size() - end.size());
            EXPECT_EQ(face.find_first_not_of("0123456789"), std::string::npos) << text;
        }
        EXPECT_EQ(region.Output.LinearElems.Count(), 0);
    }
}

// An outline with a vertex on the face and the front running on out of the
// body there crosses the surface: it is a surface crack, not a touching one.
TEST(CrackInBlockRefusal, AnOutlineCrossingTheSurfaceAtAVertexIsNotRefusedAsTouching)
{
    CrackRegion3D region;
    AddBlock(region, false);
    try {
        region.InsertCrack(MovedPenny(Trivex(-1, 0, 0)));
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()).find("without crossing"), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, CrackInBlock, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tet10" : "Hex20"; });

} // namespace
