// Whole-region meshing of closed shapes: every element positive, the volume
// that of the boundary, faces matched in pairs, the boundary kept.
#include "base/tests/TestFiles.h"
#include "femodel/FemModel.h"
#include "mesher/generate/VolumeMesh.h"
#include "mesher/generate/VolumeSmooth.h"
#include "mesher/tests/generate/VolumeMeshChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <filesystem>
#include <map>
#include <numbers>
#include <vector>

namespace {

using Msh3D::VolumeMesh;
using ZTools::FemModel;
using ZTools::List;
using ZTools::Trivex;

// A closed cylinder of radius 1.5 and height 3: 12 points round, three rings,
// a centre point on each cap.
FemModel ShapeCylinder()
{
    // Node ids run ring by ring as 1 + 12k + i: the rings start at 1, 13 and 25, and the cap
    // centres take 37 and 38.
    const int n = 12;
    FemModel model;
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < n; ++i) {
            const double angle = 2.0 * std::numbers::pi * i / n;
            model.AddNode(1 + k * n + i, Trivex(1.5 * std::cos(angle), 1.5 * std::sin(angle), 1.5 * k), 0);
        }
    const int bottom = 3 * n + 1;
    const int top = 3 * n + 2;
    model.AddNode(bottom, Trivex(0, 0, 0), 0);
    model.AddNode(top, Trivex(0, 0, 3), 0);
    int elem = 1;
    // The modulo closes the ring: id(0, 12) is id(0, 0), node 1, so the last side strip joins the
    // first without a second set of nodes.
    auto id = [n](int k, int i) { return 1 + k * n + (i % n); };
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 2; ++k) {
            // Corners run counterclockwise seen from outside, here and on the caps, so the normals
            // point out of the solid. ShapeBoundaryVolume and the side test in ExpectShapeMesh
            // both rely on that. With two strips of two triangles and one triangle on each cap, a
            // step round adds 6 elements, 72 in all.
            model.AddElem(elem++, 1, 8, List<int>{id(k, i), id(k, i + 1), id(k + 1, i + 1)});
            model.AddElem(elem++, 1, 8, List<int>{id(k, i), id(k + 1, i + 1), id(k + 1, i)});
        }
        model.AddElem(elem++, 1, 8, List<int>{bottom, id(0, i + 1), id(0, i)});
        model.AddElem(elem++, 1, 8, List<int>{top, id(2, i), id(2, i + 1)});
    }
    return model;
}

// A sphere of radius 1.5: the icosahedron with every triangle cut into four, twice.
FemModel ShapeSphere()
{
    // The golden ratio makes the twelve points below the corners of a regular icosahedron centred
    // on the origin.
    const double t = (1.0 + std::sqrt(5.0)) / 2.0;
    std::vector<Trivex> points = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                  {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::array<int, 3>> triangles = {
        {0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
        {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
        {3, 8, 9},  {4, 9, 5},  {2, 4, 11},  {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    // A round turns one triangle into four: 20 become 80, then 320, while the points grow from 12
    // to 42 to 162. Midpoints stay on the flat faces during both rounds; only the scaling when the
    // nodes are added puts them on the sphere.
    for (int round = 0; round < 2; ++round) {
        std::map<std::pair<int, int>, int> middles;
        auto middle = [&](int a, int b) {
            // Two neighbouring triangles meet an edge in opposite directions. Ordering the pair
            // gives both the same key, (0, 5) for 5-0 as well as 0-5, and so the same midpoint.
            // Otherwise the edge would get two separate points and the surface would not be
            // closed.
            const std::pair<int, int> key{std::min(a, b), std::max(a, b)};
            auto found = middles.find(key);
            if (found != middles.end())
                return found->second;
            points.push_back((points[a] + points[b]) * 0.5);
            return middles[key] = static_cast<int>(points.size()) - 1;
        };
        std::vector<std::array<int, 3>> finer;
        for (const auto& tri : triangles) {
            const int ab = middle(tri[0], tri[1]);
            const int bc = middle(tri[1], tri[2]);
            const int ca = middle(tri[2], tri[0]);
            // Three corner triangles and the middle one, all turning the same way as the triangle
            // they replace.
            finer.push_back({tri[0], ab, ca});
            finer.push_back({tri[1], bc, ab});
            finer.push_back({tri[2], ca, bc});
            finer.push_back({ab, bc, ca});
        }
        triangles = finer;
    }
    FemModel model;
    for (int i = 0; i < static_cast<int>(points.size()); ++i)
        model.AddNode(i + 1, points[i] * (1.5 / points[i].Length()), 0);
    int elem = 1;
    for (const auto& tri : triangles) {
        const Trivex& a = model.nodes.Get(tri[0] + 1).position;
        const Trivex& b = model.nodes.Get(tri[1] + 1).position;
        const Trivex& c = model.nodes.Get(tri[2] + 1).position;
        // The centre is the origin, so the corner a also serves as an outward direction. A
        // positive product means the normal already points out; otherwise the last two corners are
        // swapped. The starting list therefore needs no uniform orientation.
        if ((b - a).Cross(c - a).Dot(a) > 0.0)
            model.AddElem(elem++, 1, 8, List<int>{tri[0] + 1, tri[1] + 1, tri[2] + 1});
        else
            model.AddElem(elem++, 1, 8, List<int>{tri[0] + 1, tri[2] + 1, tri[1] + 1});
    }
    return model;
}

// The 3 x 3 x 3 cube with a square slit [1, 2]^2 at z = 1.5 inside: the slit's
// rim is shared by both sides, its centre is two coincident vertices, one per side.
FemModel ShapeSlitCube()
{
    FemModel model = VolumeMeshTesting::CubeRegion();
    // Half-unit steps round the square, counterclockwise seen from above: {2, 1} becomes (2, 1.5,
    // 1.5). The index modulo 8 below closes the fan.
    const int rim[8][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
    for (int i = 0; i < 8; ++i)
        model.AddNode(100 + i, Trivex(1 + 0.5 * rim[i][0], 1 + 0.5 * rim[i][1], 1.5), 0);
    // The two centres coincide in space but need separate ids. With a single one, the upper and
    // lower triangle on a rim side would have the same three corners, and a check keyed by corner
    // ids could not tell them apart.
    model.AddNode(110, Trivex(1.5, 1.5, 1.5), 0); // upper side
    model.AddNode(111, Trivex(1.5, 1.5, 1.5), 0); // lower side
    int elem = 1000;
    for (int i = 0; i < 8; ++i) {
        const int a = 100 + i;
        const int b = 100 + (i + 1) % 8;
        // The material above the slit faces down into it, the material below faces up.
        model.AddElem(elem++, 1, 8, List<int>{110, b, a});
        model.AddElem(elem++, 1, 8, List<int>{111, a, b});
    }
    return model;
}

// Volume enclosed by the outward faces of the region (divergence theorem).
double ShapeBoundaryVolume(const FemModel& region)
{
    // A triangle adds p0 . (p1 x p2) / 6, the signed volume of the tetrahedron it forms with the
    // origin. Over a closed surface the parts outside cancel, wherever the origin lies. The two
    // sides of the slit cancel too, so the slit cube keeps the volume of the plain cube.
    double volume = 0.0;
    for (const auto entry : region.elems) {
        const List<int>& n = entry.value.nodes;
        const int corners = entry.value.type == 10 ? 4 : 3;
        const Trivex& p0 = region.nodes.Get(n[0]).position;
        // Fans the face from its first corner: a triangle gives (0, 1, 2), a quadrilateral (0, 1,
        // 2) and (0, 2, 3). Types other than 10 are read as triangles, which lets the surface from
        // MeshPyramidsOnly be measured here as well.
        for (int i = 1; i + 1 < corners; ++i)
            volume += p0.Dot(region.nodes.Get(n[i]).position.Cross(region.nodes.Get(n[i + 1]).position)) / 6.0;
    }
    return volume;
}

// Gathered for one set of corner ids while the elements are walked. For a face with a single
// element, the direction is that element's own.
struct ShapeFaceUse {
    int count = 0;
    Trivex outward; // away from the (last) element that has the face
};

// Sorting makes the key independent of the starting corner and of the turn: {7, 3, 5} and {5, 3,
// 7} both give {3, 5, 7}. The ids are taken by value, so the caller keeps its order, which the
// normal of an input face is later computed from.
std::vector<int> ShapeKey(std::vector<int> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Checks the mesh of a region; failures name the element or face.
void ExpectShapeMesh(const FemModel& region, const FemModel& model)
{
    const auto at = [&](int id) { return model.nodes.Get(id).position; };
    const auto tetVolume = [&](int a, int b, int c, int d) {
        return (at(b) - at(a)).Cross(at(c) - at(a)).Dot(at(d) - at(a)) / 6.0;
    };
    // Corner positions within the element's node list. Only the set of corners and their mean are
    // used below, so the turn of a face here has no effect.
    static const std::vector<std::vector<int>> kTetFaces = {{0, 1, 2}, {1, 3, 2}, {3, 0, 2}, {1, 0, 3}};
    static const std::vector<std::vector<int>> kPyramidFaces = {{0, 1, 2, 3}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}};
    double volume = 0.0;
    std::map<std::vector<int>, ShapeFaceUse> faces;
    ZTools::Dict<int, int> used;
    std::map<std::vector<int>, int> pyramidBases;
    for (const auto entry : model.elems) {
        SCOPED_TRACE(::testing::Message() << "element " << entry.key);
        const List<int>& n = entry.value.nodes;
        Trivex centre;
        for (int id : n) {
            used.Set(id, 0);
            centre += at(id);
        }
        // The mean of the corners lies inside a convex element, so the vector from it to the
        // middle of a face leads out through that face.
        centre *= 1.0 / n.Count();
        const bool pyramid = entry.value.type == 2;
        if (pyramid) {
            const double v1 = tetVolume(n[0], n[1], n[2], n[4]);
            const double v2 = tetVolume(n[0], n[2], n[3], n[4]);
            EXPECT_GT(v1, 0.0);
            EXPECT_GT(v2, 0.0);
            volume += v1 + v2;
            pyramidBases[ShapeKey({n[0], n[1], n[2], n[3]})] += 1;
        } else {
            // A failed ASSERT returns from this helper only; the calling loop still goes on to the
            // next shape.
            ASSERT_EQ(entry.value.type, 0);
            const double v = tetVolume(n[0], n[1], n[2], n[3]);
            EXPECT_GT(v, 0.0);
            volume += v;
        }
        for (const auto& face : pyramid ? kPyramidFaces : kTetFaces) {
            std::vector<int> ids;
            Trivex middle;
            for (int c : face) {
                ids.push_back(n[c]);
                middle += at(n[c]);
            }
            middle *= 1.0 / face.size();
            // Base keys have four ids and triangle keys three, so a quadrilateral can never be
            // matched with the two triangles that would cover it. Such a mismatch shows up as a
            // face with the wrong count.
            ShapeFaceUse& use = faces[ShapeKey(ids)];
            use.count += 1;
            use.outward = middle - centre;
        }
    }
    const double expected = ShapeBoundaryVolume(region);
    // The tolerance is relative. Together with the positive volumes above, a matching sum rules
    // out gaps and overlaps that do not offset each other; the face counts below cover the rest.
    EXPECT_NEAR(volume, expected, 1e-9 * expected);

    // Input faces: one element each, on the inner side; every other face: two elements.
    std::map<std::vector<int>, bool> inputFaces;
    for (const auto entry : region.elems) {
        const List<int>& n = entry.value.nodes;
        const int corners = entry.value.type == 10 ? 4 : 3;
        std::vector<int> ids(n.begin(), n.begin() + corners);
        inputFaces[ShapeKey(ids)] = true;
        const auto found = faces.find(ShapeKey(ids));
        ASSERT_NE(found, faces.end()) << "input face " << entry.key << " is on no element";
        EXPECT_EQ(found->second.count, 1) << "input face " << entry.key;
        // The normal follows the input's corner order and points out of the material. If the
        // element lies on the inner side, its own outward direction agrees with it and the product
        // is positive. On the slit this shows that each side is held by the element on its own
        // side.
        const Trivex normal = (at(ids[1]) - at(ids[0])).Cross(at(ids[2]) - at(ids[0]));
        EXPECT_GT(normal.Dot(found->second.outward), 0.0) << "input face " << entry.key << " element outside";
        // The face count does not say which kind of element holds the face, so the base table
        // confirms that it is exactly one pyramid.
        if (corners == 4) {
            EXPECT_EQ(pyramidBases[ShapeKey(ids)], 1) << "quadrilateral " << entry.key;
        }
    }
    for (const auto& [key, use] : faces)
        if (!inputFaces.count(key)) {
            EXPECT_EQ(use.count, 2) << "interior face " << key[0] << " " << key[1] << " " << key[2];
        }

    for (const auto entry : region.nodes) {
        const ZTools::Fem::Node* node = model.nodes.Find(entry.key);
        ASSERT_NE(node, nullptr) << "boundary node " << entry.key;
        EXPECT_EQ(node->position, entry.value.position) << "boundary node " << entry.key;
    }
    // The node checks above find missing boundary nodes; equal counts also exclude nodes that no
    // element refers to.
    EXPECT_EQ(used.Count(), model.nodes.Count()) << "only used vertices are nodes";
}

// A plain function pointer is enough because the lambdas in the table capture nothing. The region
// is built when a test asks for it.
struct ShapeCase {
    const char* name;
    FemModel (*build)();
};

FemModel ShapeQuadBlock() { return VolumeMeshTesting::CubeRegion(0.0, 5); }

// MeshesStayAsRecorded pairs this table with its recorded values by index. Adding, removing or
// moving a shape means doing the same there; the static_assert notices a different length but not
// a different order.
const ShapeCase kShapes[] = {
    {"cube", [] { return VolumeMeshTesting::CubeRegion(); }},
    {"block with quadrilaterals", ShapeQuadBlock},
    {"cylinder", ShapeCylinder},
    {"sphere", ShapeSphere},
    {"slit cube", ShapeSlitCube},
};

TEST(VolumeMeshShapes, MeshFillsEveryShape)
{
    for (const ShapeCase& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        const FemModel region = shape.build();
        VolumeMesh mesh;
        std::unique_ptr<FemModel> model;
        ASSERT_NO_THROW(model = mesh.Mesh(1000000, 4, region));
        ExpectShapeMesh(region, *model);
    }
}

// FNV-1a over the elements in the model's order: id, type, corner ids and the
// corners' coordinates bit for bit.
std::uint64_t ShapeMeshDigest(const FemModel& model)
{
    // Unsigned arithmetic wraps modulo 2^64, which the hash depends on. A byte is mixed in by xor
    // first and multiplication second; the other order would be a different hash and change all
    // recorded values.
    std::uint64_t digest = 14695981039346656037ull;
    const auto mix = [&digest](const void* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            digest ^= static_cast<const unsigned char*>(data)[i];
            digest *= 1099511628211ull;
        }
    };
    for (const auto entry : model.elems) {
        mix(&entry.key, sizeof entry.key);
        mix(&entry.value.type, sizeof entry.value.type);
        for (int id : entry.value.nodes) {
            // Coordinates are mixed one by one from their bytes in memory, so a difference in the
            // last bit changes the digest, and even 0.0 and -0.0 count as different.
            const Trivex& p = model.nodes.Get(id).position;
            mix(&id, sizeof id);
            mix(&p.x, sizeof p.x);
            mix(&p.y, sizeof p.y);
            mix(&p.z, sizeof p.z);
        }
    }
    return digest;
}

// The meshes as they came out when these values were taken. Element ids,
// their order, their corners and the node positions all follow from the order
// in which faces are closed and the tables are walked: a change of any of them
// is a different mesh, not only a faster way to the same one.
TEST(VolumeMeshShapes, MeshesStayAsRecorded)
{
    const struct {
        int elements;
        std::uint64_t digest;
    } kRecorded[] = {
        {118, 0xf5f740dc9b97b702ull},
        {218, 0x29c9d41524b101bfull},
        {60, 0x1d203e0dc84fca55ull},
        {441, 0x631e08336aba4400ull},
        {187, 0x55eb3b591856cdffull},
    };
    static_assert(std::size(kRecorded) == std::size(kShapes));
    for (std::size_t i = 0; i < std::size(kShapes); ++i) {
        SCOPED_TRACE(kShapes[i].name);
        VolumeMesh mesh;
        const std::unique_ptr<FemModel> model = mesh.Mesh(1000000, 4, kShapes[i].build());
        EXPECT_EQ(model->elems.Count(), kRecorded[i].elements);
        // On failure the message shows the digest in hexadecimal, the notation used in the table
        // above.
        EXPECT_EQ(ShapeMeshDigest(*model), kRecorded[i].digest)
            << std::hex << "digest 0x" << ShapeMeshDigest(*model);
    }
}

TEST(VolumeMeshShapes, SmoothingNeverLowersTheWorstTetrahedron)
{
    for (const ShapeCase& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        const FemModel region = shape.build();
        // The same first attempt without smoothing.
        VolumeMesh raw;
        // These steps build on each other: the region is loaded, pyramids are set on its
        // quadrilaterals, and the front that remains is then filled with tetrahedra.
        raw.LoadRegion(region);
        raw.GeneratePyramids();
        raw.AdvanceFront(0, 0);
        // A regular tetrahedron rates 1, so 100 is above any real quality and the first
        // tetrahedron replaces it.
        double rawWorst = 100.0;
        for (const auto entry : raw.tetNodes) {
            const auto& t = entry.value;
            rawWorst = std::min(rawWorst, Msh3D::VolumeSmooth::TetQuality(
                                              raw.vertices.Get(t[0]).position, raw.vertices.Get(t[1]).position,
                                              raw.vertices.Get(t[2]).position, raw.vertices.Get(t[3]).position));
        }
        VolumeMesh mesh;
        // One attempt only, so that the result stems from the same attempt as the unsmoothed mesh;
        // after a restart the two would not be comparable.
        const std::unique_ptr<FemModel> model = mesh.Mesh(1000000, 1, region);
        double worst = 100.0;
        for (const auto entry : model->elems) {
            // Pyramids have no tetrahedron quality and are absent from the raw table as well, so
            // both minimums cover the same kind of element.
            if (entry.value.type != 0)
                continue;
            const List<int>& n = entry.value.nodes;
            const auto at = [&](int k) { return model->nodes.Get(n[k]).position; };
            worst = std::min(worst, Msh3D::VolumeSmooth::TetQuality(at(0), at(1), at(2), at(3)));
        }
        EXPECT_GE(worst, rawWorst);
        // The unsmoothed sphere and slit cube hold slivers below 0.1.
        EXPECT_GT(worst, 0.3);
    }
}

TEST(VolumeMeshShapes, PyramidsAndTheTriangleFrontEncloseTheRegion)
{
    const FemModel region = ShapeQuadBlock();
    VolumeMesh mesh;
    std::unique_ptr<FemModel> pyramids;
    std::unique_ptr<FemModel> surface;
    mesh.MeshPyramidsOnly(region, pyramids, surface);
    ASSERT_NE(pyramids, nullptr);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(pyramids->elems.Count(), 36) << "one pyramid per quadrilateral";
    double pyramidVolume = 0.0;
    for (const auto entry : pyramids->elems) {
        const List<int>& n = entry.value.nodes;
        const auto at = [&](int k) { return pyramids->nodes.Get(n[k]).position; };
        pyramidVolume += ((at(1) - at(0)).Cross(at(2) - at(0)).Dot(at(4) - at(0))
                          + (at(2) - at(0)).Cross(at(3) - at(0)).Dot(at(4) - at(0)))
            / 6.0;
    }
    const double expected = ShapeBoundaryVolume(region);
    // The triangle front is closed and bounds what the pyramids leave free, so the two volumes
    // must add up to that of the region. A pyramid reaching outside or a front face turned the
    // wrong way would upset the sum.
    EXPECT_NEAR(pyramidVolume + ShapeBoundaryVolume(*surface), expected, 1e-9 * expected);

    // Every input triangle is on the front as it was given (up to rotation).
    std::map<std::vector<int>, std::vector<int>> front;
    for (const auto entry : surface->elems) {
        std::vector<int> ids(entry.value.nodes.begin(), entry.value.nodes.end());
        // Rotating the smallest id to the front removes the choice of starting corner but keeps
        // the turn: {7, 3, 5} becomes {3, 5, 7}, while {7, 5, 3} becomes {3, 7, 5}. The sorted key
        // finds the triangle, and comparing the rotated ids then shows whether it was flipped.
        std::rotate(ids.begin(), std::min_element(ids.begin(), ids.end()), ids.end());
        front[ShapeKey(ids)] = ids;
    }
    for (const auto entry : region.elems) {
        // Only triangles are expected to stay on the front; a quadrilateral is covered by its
        // pyramid.
        if (entry.value.type != 8)
            continue;
        std::vector<int> ids(entry.value.nodes.begin(), entry.value.nodes.end());
        std::rotate(ids.begin(), std::min_element(ids.begin(), ids.end()), ids.end());
        const auto found = front.find(ShapeKey(ids));
        ASSERT_NE(found, front.end()) << "input triangle " << entry.key;
        EXPECT_EQ(found->second, ids) << "input triangle " << entry.key;
    }
}

TEST(VolumeMeshShapes, RegionFileGivesTheSameMesh)
{
    TempDirectory directory;
    // Kept in a named string because the pointer from c_str() is valid only while that string
    // lives, and both runs use it.
    const std::string path = directory / "shape.rgn";
    const FemModel region = ShapeCylinder();
    VolumeMesh written;
    written.writeRegionFile = true;
    written.regionFileName = path.c_str();
    const std::unique_ptr<FemModel> first = written.Mesh(1000000, 4, region);

    VolumeMesh read;
    read.readRegionFile = true;
    read.regionFileName = path.c_str();
    // The region passed in is empty, so the mesh can come only from the file the first run wrote.
    const std::unique_ptr<FemModel> second = read.Mesh(1000000, 4, FemModel());
    ASSERT_EQ(second->elems.Count(), first->elems.Count());
    ASSERT_EQ(second->nodes.Count(), first->nodes.Count());
    // With equal counts checked first, finding each id of the first mesh in the second proves that
    // the id sets are the same.
    for (const auto entry : first->elems) {
        const ZTools::Fem::Elem* again = second->elems.Find(entry.key);
        ASSERT_NE(again, nullptr) << "element " << entry.key;
        EXPECT_EQ(again->type, entry.value.type);
        EXPECT_EQ(std::vector<int>(again->nodes.begin(), again->nodes.end()),
                  std::vector<int>(entry.value.nodes.begin(), entry.value.nodes.end()))
            << "element " << entry.key;
    }
    for (const auto entry : first->nodes) {
        const ZTools::Fem::Node* again = second->nodes.Find(entry.key);
        ASSERT_NE(again, nullptr) << "node " << entry.key;
        // Positions are compared without tolerance, so the file has to preserve coordinates such
        // as 1.5 * cos(30 degrees), about 1.299, to the last bit.
        EXPECT_EQ(again->position, entry.value.position) << "node " << entry.key;
    }
}

} // namespace
