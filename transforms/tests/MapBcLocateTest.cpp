#include "transforms/MapBc.h"
#include "transforms/MapBcBoxes.h"
#include "transforms/tests/MeshFixtures.h"

#include "base/ExceptBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using MeshFixtures::MeshBuilder;
using ZTools::Dict;
using ZTools::FemModel;
using ZTools::FemModelTools;
using ZTools::List;
using ZTools::MapBc;
using ZTools::Trivex;

double LinearField(const Trivex& p)
{
    return 1.0 + 2.0 * p.x - p.y + 0.5 * p.z;
}

// A source block of 2 × 2 × 2 twenty-node cubes of size 1 and a target over
// the same block, remeshed as 3 × 3 × 3 ten-node tetrahedra cubes.
struct LocateFixture : testing::Test {
    LocateFixture()
    {
        MeshBuilder(source).AddBlock(7, 2, 2, 2, Trivex(), 1.0);
        MeshBuilder(target).AddBlock(1, 3, 3, 3, Trivex(), 2.0 / 3.0);
    }
    FemModel source;
    FemModel target;
};

TEST_F(LocateFixture, ContainingElemInsideOutsideAndFar)
{
    MapBc mapping(source, target);
    double smallest = 0.0;
    const auto tree = mapping.BuildElemTree(smallest);
    EXPECT_DOUBLE_EQ(smallest, 0.5);

    struct PointCase {
        const char* name;
        Trivex p;
        bool found;
        Trivex expected; // the point the natural coordinates give back
    };
    const PointCase cases[] = {
        {"inside", Trivex(0.3, 1.7, 0.9), true, Trivex(0.3, 1.7, 0.9)},
        {"on a shared face", Trivex(1.0, 0.5, 0.5), true, Trivex(1.0, 0.5, 0.5)},
        {"slightly outside", Trivex(2.05, 0.5, 0.5), true, Trivex(2.0, 0.5, 0.5)},
        {"far away", Trivex(5000.0, 0.0, 0.0), false, Trivex()},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.name);
        Trivex natural;
        const MapBc::ElemInfo* elem = mapping.ContainingElem(c.p, *tree, 0.01 * smallest, natural);
        ASSERT_EQ(elem != nullptr, c.found);
        if (!elem)
            continue;
        double shapes[27];
        const int count = elem->elemClass->ShapeFunctions(natural, shapes);
        Trivex x;
        for (int i = 0; i < count; ++i)
            x += shapes[i] * elem->pos[i];
        EXPECT_NEAR(x.Distance(c.expected), 0.0, 1e-6);
    }
}

TEST_F(LocateFixture, InterpolationReproducesLinearField)
{
    Dict<int, double> values;
    for (const auto& entry : source.nodes)
        values.Set(entry.key, LinearField(entry.value.position));

    MapBc mapping(source, target);
    Dict<int, double> field;
    mapping.InterpolateField(field, source.AllNodesSet(), target.AllNodesSet(), values);
    EXPECT_EQ(field.Count(), target.nodes.Count());
    for (const auto& entry : target.nodes)
        EXPECT_NEAR(field.Get(entry.key), LinearField(entry.value.position), 1e-8) << "node " << entry.key;

    // The same field as the value table of a temperature set.
    FemModel::Set& sourceSet = source.AddNodeSet(7, "TEMPS");
    for (const auto& entry : values)
        sourceSet.AddMember(entry.key);
    sourceSet.distributions.Append(values);
    FemModel::Set& targetSet = target.AddNodeSet(7, "TEMPS");
    for (const auto& entry : target.nodes)
        targetSet.AddMember(entry.key);
    MapBc second(source, target);
    second.interpSetNames.Append("TEMPS");
    second.InterpolateNodalValues();
    ASSERT_EQ(targetSet.distributions.Count(), 1);
    for (const auto& entry : target.nodes)
        EXPECT_NEAR(targetSet.distributions[0].Get(entry.key), LinearField(entry.value.position), 1e-8);
}

TEST_F(LocateFixture, InterpolationWithMissingSourceValues)
{
    // One source node without a value: the nodes near it lose its term, the
    // others keep the exact value; the set is still filled.
    FemModel::Set& sourceSet = source.AddNodeSet(7, "TEMPS");
    Dict<int, double> values;
    int dropped = -1;
    for (const auto& entry : source.nodes) {
        sourceSet.AddMember(entry.key);
        if (entry.value.position.Distance(Trivex(0, 0, 0)) < 1e-9)
            dropped = entry.key;
        else
            values.Set(entry.key, LinearField(entry.value.position));
    }
    ASSERT_GT(dropped, 0);
    sourceSet.distributions.Append(values);
    FemModel::Set& targetSet = target.AddNodeSet(7, "TEMPS");
    for (const auto& entry : target.nodes)
        targetSet.AddMember(entry.key);
    MapBc mapping(source, target);
    mapping.interpSetNames.Append("TEMPS");
    mapping.InterpolateNodalValues();
    ASSERT_EQ(targetSet.distributions.Count(), 1);
    EXPECT_EQ(targetSet.distributions[0].Count(), target.nodes.Count());
    for (const auto& entry : target.nodes) {
        if (entry.value.position.x > 1.0 + 1e-9) {
            EXPECT_NEAR(targetSet.distributions[0].Get(entry.key), LinearField(entry.value.position), 1e-8);
        }
    }
}

TEST_F(LocateFixture, NearestEdgePointWithinItsParameterRange)
{
    MapBc mapping(source, target);
    // The block's bottom edge along x from (0, 0, 0) to (1, 0, 0).
    int a = -1, b = -1;
    source.FindNodeAt(Trivex(0, 0, 0), 1e-9, a);
    source.FindNodeAt(Trivex(1, 0, 0), 1e-9, b);
    const auto tree = mapping.BuildEdgeTree({FemModelTools::EdgeId{a, b}});
    struct EdgeCase {
        double x;
        bool found;
    };
    for (const EdgeCase c : {EdgeCase{0.5, true}, EdgeCase{1.04, true}, EdgeCase{1.06, false}}) {
        SCOPED_TRACE(c.x);
        const MapBc::EdgePoint hit = mapping.NearestEdgePoint(Trivex(c.x, -0.01, 0.0), *tree, 0.2, 0.1);
        EXPECT_EQ(hit.box >= 0, c.found);
        if (c.found) {
            EXPECT_NEAR(hit.t, c.x, 1e-6);
            EXPECT_NEAR(hit.point.Distance(Trivex(c.x, 0, 0)), 0.0, 1e-6);
        }
    }
    // Farther than dMax from the edge.
    EXPECT_EQ(mapping.NearestEdgePoint(Trivex(0.5, -0.15, 0.0), *tree, 0.2, 0.1).box, -1);
}

TEST_F(LocateFixture, ProjectionTakesTheSystemItsFaceShares)
{
    MapBc mapping(source, target);
    EXPECT_EQ(MapBc::BuildFaceTree(List<int>(), mapping.sourceTools), nullptr);

    // The bottom face (z = 0) of the first element; one corner in system 3.
    const int elemId = 1; // the cube at the origin
    int faceKey = -1;
    for (int f = 0; f < 6 && faceKey < 0; ++f) {
        const FemModelTools::FaceInfo face = mapping.sourceTools.FaceInfoOf(elemId * 10 + f);
        bool bottom = true;
        for (const Trivex& p : face.pos)
            bottom = bottom && std::abs(p.z) < 1e-12;
        if (bottom)
            faceKey = elemId * 10 + f;
    }
    ASSERT_GE(faceKey, 0);
    const FemModelTools::FaceInfo face = mapping.sourceTools.FaceInfoOf(faceKey);
    source.nodes.Get(face.nodes[0]).coordSys = 3;

    const auto tree = MapBc::BuildFaceTree({faceKey}, mapping.sourceTools);
    ASSERT_NE(tree, nullptr);
    Dict<int, FemModelTools::FaceInfo> cache;
    const Trivex nearFirst = face.pos[0] * 0.9 + face.pos[2] * 0.1 + Trivex(0, 0, 0.01);
    const Trivex nearThird = face.pos[0] * 0.1 + face.pos[2] * 0.9 + Trivex(0, 0, 0.01);
    const List<MapBc::SurfRef> first = MapBc::ProjectOnFaces(nearFirst, *tree, 0.1, mapping.sourceTools, cache);
    const List<MapBc::SurfRef> third = MapBc::ProjectOnFaces(nearThird, *tree, 0.1, mapping.sourceTools, cache);
    ASSERT_EQ(first.Count(), 1);
    ASSERT_EQ(third.Count(), 1);
    // A face of nodes in two systems gives neither, even beside the corner
    // in system 3: a point there is not that corner.
    EXPECT_EQ(first[0].csys, -1);
    EXPECT_EQ(third[0].csys, -1);
    EXPECT_NEAR(first[0].normal.Distance(Trivex(0, 0, -1)), 0.0, 1e-9);
    // A face whose nodes share a system gives it anywhere on it.
    for (const int node : face.nodes)
        source.nodes.Get(node).coordSys = 3;
    Dict<int, FemModelTools::FaceInfo> reread;
    EXPECT_EQ(MapBc::ProjectOnFaces(nearThird, *tree, 0.1, mapping.sourceTools, reread)[0].csys, 3);
    // Outside the face by more than the inside tolerance: nothing.
    EXPECT_EQ(MapBc::ProjectOnFaces(Trivex(-0.2, 0.5, 0.0), *tree, 0.5, mapping.sourceTools, cache).Count(), 0);
}

TEST_F(LocateFixture, NearestNodesKeepTheGrownSearch)
{
    MapBc mapping(source, target);
    for (const auto& entry : target.nodes)
        mapping.targetSurfNodes.Set(entry.key, 0.5);
    int corner = -1;
    target.FindNodeAt(Trivex(2, 2, 2), 1e-9, corner);
    const List<int> found = mapping.NearestNodes({Trivex(2.5, 2.5, 2.5), Trivex(2.01, 2.0, 2.0), Trivex(1e9, 0, 0)},
                                                 0.01);
    ASSERT_EQ(found.Count(), 3);
    EXPECT_EQ(found[0], corner);
    EXPECT_EQ(found[1], corner);
    EXPECT_EQ(found[2], -1);
}

// Linear elements are passed over when the point lies well outside their
// node box; a point just beyond the box but within the inside tolerance must
// still be solved in its element, not handed to the nearest-element fallback
// (which would clamp it back onto the face).
TEST(MapBcLocate, LinearElementsHoldPointsJustBeyondTheirNodes)
{
    struct ModelCase {
        const char* name;
        int type; // 6 eight-node bricks, 0 four-node tetrahedra
        Trivex pulled; // the far corner node is moved by this
    };
    const ModelCase models[] = {
        {"bricks", 6, Trivex()},
        {"tetrahedra", 0, Trivex()},
        {"bricks with a corner pulled out", 6, Trivex(0.3, 0.2, 0.25)},
    };
    // Beyond the block's faces by less than the inside tolerance allows, and
    // well inside it.
    const Trivex points[] = {Trivex(2.0004, 0.5, 0.5), Trivex(0.7, -0.0003, 1.2), Trivex(1.5, 1.5, 2.0002),
                             Trivex(0.5, 1.5, 0.5), Trivex(1.9, 1.9, 1.9)};
    for (const ModelCase& m : models) {
        SCOPED_TRACE(m.name);
        FemModel source;
        FemModel target;
        MeshBuilder(source).AddBlock(m.type, 2, 2, 2, Trivex(), 1.0);
        MeshBuilder(target).AddBlock(6, 1, 1, 1, Trivex(), 2.0);
        for (auto entry : source.nodes)
            if (entry.value.position == Trivex(2, 2, 2))
                entry.value.position += m.pulled;
        MapBc mapping(source, target);
        double smallest = 0.0;
        const auto tree = mapping.BuildElemTree(smallest);
        for (const Trivex& p : points) {
            SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
            Trivex natural;
            const MapBc::ElemInfo* elem = mapping.ContainingElem(p, *tree, smallest, natural);
            ASSERT_NE(elem, nullptr);
            EXPECT_TRUE(elem->elemClass->IsInside(natural, 0.001));
            double shapes[27];
            const int count = elem->elemClass->ShapeFunctions(natural, shapes);
            Trivex x;
            for (int i = 0; i < count; ++i)
                x += shapes[i] * elem->pos[i];
            EXPECT_NEAR(x.Distance(p), 0.0, 1e-9);
        }
    }
}

// A tree of many faces, whose boxes are read in parts side by side, finds
// for a query box exactly the faces whose grown corner boxes meet it; a key
// of no element fails the build.
TEST(MapBcLocate, FaceTreeOfManyFacesFindsTheirBoxes)
{
    FemModel model;
    MeshBuilder(model).AddBlock(6, 10, 10, 10, Trivex(), 1.0);
    FemModelTools tools(model);
    List<int> keys;
    for (const auto& entry : model.elems)
        for (int f = 0; f < 6; ++f)
            keys.Append(entry.key * 10 + f);
    ASSERT_GT(keys.Count(), 4096);
    const auto tree = MapBc::BuildFaceTree(keys, tools);
    ASSERT_NE(tree, nullptr);
    for (const Trivex& p : {Trivex(0.3, 0.3, 0.0), Trivex(5.0, 5.5, 9.9), Trivex(9.7, 0.2, 4.4)}) {
        SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
        const double h = 0.1;
        ZTools::RangeSearchTree::AABB query{};
        for (int a = 0; a < 3; ++a) {
            query.min[a] = p[a] - h;
            query.max[a] = p[a] + h;
        }
        const List<int> found = tree->QueryBox(query);
        std::vector<int> expected;
        for (int i = 0; i < keys.Count(); ++i) {
            const FemModelTools::FaceInfo face = tools.FaceInfoOf(keys[i]);
            Trivex low = face.pos[0], high = face.pos[0];
            for (int c = 1; c < face.cornerCount; ++c)
                for (int a = 0; a < 3; ++a) {
                    low[a] = std::min(low[a], face.pos[c][a]);
                    high[a] = std::max(high[a], face.pos[c][a]);
                }
            const double margin = 0.25 * low.Distance(high);
            bool meets = true;
            for (int a = 0; a < 3; ++a)
                meets = meets && low[a] - margin <= query.max[a] && high[a] + margin >= query.min[a];
            if (meets)
                expected.push_back(keys[i]);
        }
        // A face's box carries its key.
        std::vector<int> got(found.begin(), found.begin() + found.Count());
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(got, expected);
    }
    List<int> broken = keys;
    broken[broken.Count() / 2] = 99999990;
    EXPECT_THROW(MapBc::BuildFaceTree(broken, tools), ZTools::LookupError);
}

// The places of a list of keys by key, whether the keys lie close together
// (walked over their span), repeat or spread wide (sorted).
TEST(MapBcLocate, PlacesByKey)
{
    const std::vector<std::vector<int>> lists = {
        {}, {7}, {35, 12, 13, 40, 11, 20}, {5, 3, 5, 1}, {2000000000, -7, 3, 1000000}, {-4, -9, -2}};
    for (const std::vector<int>& keys : lists) {
        SCOPED_TRACE(testing::Message() << keys.size() << " keys");
        const std::vector<ZTools::Pair<int, int>> byKey =
            ZTools::MapBcDetail::PlacesByKey(keys.size(), [&keys](std::size_t i) { return keys[i]; });
        ASSERT_EQ(byKey.size(), keys.size());
        std::vector<int> places;
        for (std::size_t k = 0; k < byKey.size(); ++k) {
            EXPECT_EQ(byKey[k].first, keys[static_cast<std::size_t>(byKey[k].second)]);
            if (k > 0) {
                EXPECT_LE(byKey[k - 1].first, byKey[k].first);
            }
            places.push_back(byKey[k].second);
        }
        std::sort(places.begin(), places.end());
        for (std::size_t i = 0; i < places.size(); ++i)
            EXPECT_EQ(places[i], static_cast<int>(i));
    }
}

} // namespace
