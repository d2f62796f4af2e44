#include "mesher/generate/VolumeMesh.h"
#include "mesher/tests/generate/VolumeMeshChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace {

using Msh3D::VolumeMesh;
using ZTools::Trivex;

const VolumeMesh::Face& FaceOfCorners(const VolumeMesh& mesh, int a, int b, int c)
{
    const std::array<int, 3> ids{a, b, c};
    return mesh.faces.Get(*mesh.faceIdByKey.Find(VolumeMesh::KeyOf(3, ids.data())));
}

// Face id and corner ids of each part PartsMeetingBox gives, sorted: the hit
// tests do not depend on the order.
std::vector<std::array<int, 4>> SortedParts(VolumeMesh& mesh, const Trivex& low, const Trivex& high)
{
    std::vector<std::array<int, 4>> found;
    for (const VolumeMesh::FrontPart* part : mesh.PartsMeetingBox(low, high))
        found.push_back({part->face->id, part->corners[0]->id, part->corners[1]->id, part->corners[2]->id});
    std::sort(found.begin(), found.end());
    return found;
}

// Two coincident squares of a slit, the upper (ids 1-4) looking up, the lower (5-8) down.
ZTools::FemModel SlitSquares()
{
    return VolumeMeshTesting::RegionModel(
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
        {{1, 4, 3}, {1, 3, 2}, {5, 6, 7}, {5, 7, 8}});
}

TEST(VolumeMeshClosing, ExistingVertexMustStandClearOfTheFacePlane)
{
    struct Case {
        double height;
        bool found;
    };
    // The face's length scale is sqrt(0.5): a vertex within 1 % of it counts as in the plane.
    const Case table[] = {{1.0, true}, {0.05, true}, {0.005, false}, {0.0, false}};
    for (const Case& row : table) {
        SCOPED_TRACE(::testing::Message() << "height " << row.height);
        VolumeMesh mesh;
        mesh.LoadRegion(VolumeMeshTesting::TetRegion(row.height));
        mesh.mode = 1;
        const VolumeMesh::Face& bottom = FaceOfCorners(mesh, 1, 2, 3);
        const VolumeMesh::IdealPointRecord ideal = mesh.IdealPoint(bottom);
        EXPECT_GT(ideal.height, 0.0);
        const VolumeMesh::Vertex* found = mesh.FindExistingVertex(bottom, ideal.point);
        if (row.found) {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->id, 4);
        } else {
            EXPECT_EQ(found, nullptr);
        }
    }
}

TEST(VolumeMeshClosing, TriangleTestsAgainstTheFront)
{
    VolumeMesh mesh;
    mesh.LoadRegion(VolumeMeshTesting::CubeRegion());
    ZTools::List<int> all;
    for (const auto entry : mesh.faces)
        all.Append(entry.key);
    auto at = [&mesh](const Trivex& p) { return mesh.AddVertex(p); };
    auto node = [&mesh](int i, int j, int k) { return &mesh.vertices.Get(1 + i + 4 * j + 16 * k); };

    struct Case {
        const char* why;
        const VolumeMesh::Vertex* corners[3];
        bool hits;
    };
    const Case table[] = {
        {"pierces the side x = 0", {at({-0.5, 1.2, 1.3}), at({0.5, 1.4, 1.3}), at({0.5, 1.2, 1.7})}, true},
        {"inside the cube", {at({1, 1, 1}), at({2, 1, 1}), at({1, 2, 1.5})}, false},
        {"shares a boundary edge, folded inward", {node(0, 0, 0), node(1, 0, 0), at({0.5, 1, 1})}, false},
        {"one shared corner, into the region", {node(0, 0, 0), at({1, 1.2, 0.8}), at({0.8, 1, 1.3})}, false},
        {"one shared corner, through the bottom", {node(1, 1, 0), at({1.7, 1.3, -0.5}), at({1.3, 1.5, 0.5})}, true},
        {"lies in the bottom over its faces", {at({0.5, 0.5, 0}), at({2.5, 0.6, 0}), at({0.6, 2.5, 0})}, true},
        {"lies in the bottom plane outside the cube", {at({4, 4, 0}), at({5, 4, 0}), at({4, 5, 0})}, false},
    };
    for (const Case& row : table) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(mesh.TriangleHitsFaces(0, row.corners, all), row.hits);
    }
}

TEST(VolumeMeshClosing, OneSharedCornerAndNearlyFlatSides)
{
    // A triangle from a corner of the bottom with its other corners a little
    // above it: both on the region's side of the bottom's plane, so only a
    // side lying nearly in that plane (normal mode) makes it cut the faces
    // around the corner, and no side does in the other modes.
    struct Case {
        const char* why;
        double height;
        int mode;
        bool hits;
    };
    const Case table[] = {
        {"steep sides", 0.3, 1, false},
        {"nearly flat sides", 0.03, 1, true},
        {"one side in the plane", 0.0, 1, true},
        {"nearly flat sides, pyramid mode", 0.03, 0, false},
        {"steep sides, pyramid mode", 0.3, 0, false},
        {"nearly flat sides, retry mode", 0.03, 2, false},
    };
    for (const Case& row : table) {
        SCOPED_TRACE(row.why);
        VolumeMesh mesh;
        mesh.LoadRegion(VolumeMeshTesting::CubeRegion());
        mesh.mode = row.mode;
        ZTools::List<int> all;
        for (const auto entry : mesh.faces)
            all.Append(entry.key);
        // The second corner rises a little even where the row's height is 0.
        const double second = row.height > 0.0 ? row.height : 0.1;
        const VolumeMesh::Vertex* bottomCorner = &mesh.vertices.Get(1 + 1 + 4 * 1);  // (1, 1, 0)
        const VolumeMesh::Vertex* corners[3] = {bottomCorner, mesh.AddVertex({1.7, 1.3, row.height}),
                                                mesh.AddVertex({1.3, 1.6, second})};
        EXPECT_EQ(mesh.TriangleHitsFaces(0, corners, all), row.hits);
    }
}

TEST(VolumeMeshClosing, CrackPartnersCountAsSharedCorners)
{
    // Two coincident squares of a slit, the upper (ids 1-4) looking up, the
    // lower (5-8) down. A triangle on a corner of the slit shares it with the
    // faces of both sides whichever of the two coincident vertices it takes;
    // taken for a corner of its own, that vertex would lie inside the
    // triangle's wide angle there and count as a cut.
    const ZTools::FemModel model = SlitSquares();
    struct Case {
        const char* why;
        int corner;  ///< the slit vertex, the triangle's middle corner
        Trivex first;
        Trivex last;
        bool hits;
    };
    const Case table[] = {
        {"up from the upper corner, wide angle", 1, {0.5, 0.2, 0.3}, {-0.4, 0.3, 0.2}, false},
        {"up from the lower corner, wide angle", 5, {0.5, 0.2, 0.3}, {-0.4, 0.3, 0.2}, false},
        {"down from the upper corner, wide angle", 1, {0.5, 0.2, -0.3}, {-0.4, 0.3, -0.2}, false},
        {"down from the lower corner, wide angle", 5, {0.5, 0.2, -0.3}, {-0.4, 0.3, -0.2}, false},
        {"through the slit from the upper corner", 1, {0.7, 0.4, 0.5}, {0.4, 0.7, -0.5}, true},
        {"through the slit from the lower corner", 5, {0.7, 0.4, 0.5}, {0.4, 0.7, -0.5}, true},
    };
    for (const Case& row : table) {
        SCOPED_TRACE(row.why);
        VolumeMesh mesh;
        mesh.LoadRegion(model);
        ASSERT_TRUE(mesh.vertices.Get(row.corner).hasPartners);
        ZTools::List<int> all;
        for (const auto entry : mesh.faces)
            all.Append(entry.key);
        const VolumeMesh::Vertex* corners[3] = {mesh.AddVertex(row.first), &mesh.vertices.Get(row.corner),
                                                mesh.AddVertex(row.last)};
        EXPECT_EQ(mesh.TriangleHitsFaces(0, corners, all), row.hits);
    }
}

TEST(VolumeMeshClosing, CrackPartnersSharedFromEveryCorner)
{
    // The slit of CrackPartnersCountAsSharedCorners, with the slit vertex taken
    // as each corner of the triangle in turn: a part's corner is matched with
    // the partners of every corner it meets, not only with the first one's.
    const ZTools::FemModel model = SlitSquares();
    struct Case {
        const char* why;
        int corner;  ///< the slit vertex
        Trivex first;
        Trivex last;
        bool hits;
    };
    const Case table[] = {
        {"up from the upper corner", 1, {0.5, 0.2, 0.3}, {-0.4, 0.3, 0.2}, false},
        {"down from the lower corner", 5, {0.5, 0.2, -0.3}, {-0.4, 0.3, -0.2}, false},
        {"through the slit from the upper corner", 1, {0.7, 0.4, 0.5}, {0.4, 0.7, -0.5}, true},
        {"through the slit from the lower corner", 5, {0.7, 0.4, 0.5}, {0.4, 0.7, -0.5}, true},
    };
    for (const Case& row : table) {
        VolumeMesh mesh;
        mesh.LoadRegion(model);
        ZTools::List<int> all;
        for (const auto entry : mesh.faces)
            all.Append(entry.key);
        const VolumeMesh::Vertex* ring[3] = {mesh.AddVertex(row.first), &mesh.vertices.Get(row.corner),
                                             mesh.AddVertex(row.last)};
        for (int turn = 0; turn < 3; ++turn) {
            SCOPED_TRACE(::testing::Message() << row.why << ", slit vertex at corner " << (1 + 3 - turn) % 3);
            const VolumeMesh::Vertex* corners[3] = {ring[turn], ring[(turn + 1) % 3], ring[(turn + 2) % 3]};
            EXPECT_EQ(mesh.TriangleHitsFaces(0, corners, all), row.hits);
        }
    }
}

TEST(VolumeMeshClosing, SharedCornersFoundByIdAsByVertex)
{
    // Parts without crack partners find their shared corners by id; marked as
    // partnered, the same parts compare the vertices one pair at a time. Over
    // triangles on the cube's corner nodes and two inner points, in every
    // order, so that each corner of a part is shared from each corner of a
    // triangle, both ways must give the same answers.
    VolumeMesh mesh;
    mesh.LoadRegion(VolumeMeshTesting::CubeRegion());
    mesh.mode = 1;
    ZTools::List<const VolumeMesh::Face*> listed;
    for (const auto entry : mesh.faces)
        listed.Append(&entry.value);
    std::vector<VolumeMesh::FrontPart> byId;
    mesh.FrontParts(listed, byId);
    std::vector<VolumeMesh::FrontPart> byVertex;
    mesh.FrontParts(listed, byVertex);
    for (VolumeMesh::FrontPart& part : byVertex) {
        ASSERT_FALSE(part.partnered);
        part.partnered = true;
    }
    auto node = [&mesh](int i, int j, int k) { return &mesh.vertices.Get(1 + i + 4 * j + 16 * k); };
    const VolumeMesh::Vertex* pool[] = {node(0, 0, 0), node(1, 0, 0), node(0, 1, 0), node(1, 1, 0),
                                        node(0, 0, 1), node(1, 0, 1), mesh.AddVertex({0.6, 0.7, 0.8}),
                                        mesh.AddVertex({1.2, -0.4, 0.5})};
    int hits = 0;
    int misses = 0;
    for (const VolumeMesh::Vertex* a : pool)
        for (const VolumeMesh::Vertex* b : pool)
            for (const VolumeMesh::Vertex* c : pool) {
                if (a == b || b == c || c == a)
                    continue;
                SCOPED_TRACE(::testing::Message() << a->id << " " << b->id << " " << c->id);
                const VolumeMesh::Vertex* corners[3] = {a, b, c};
                const bool hit = mesh.TriangleHitsParts(0, corners, byId);
                EXPECT_EQ(hit, mesh.TriangleHitsParts(0, corners, byVertex));
                ++(hit ? hits : misses);
            }
    EXPECT_GT(hits, 0);
    EXPECT_GT(misses, 0);
}

TEST(VolumeMeshClosing, FrontPartsCarryTheirFacesCorners)
{
    // Vertex 5 lies on vertex 1 (crack partners); each comes first, second
    // or last in one face. A part is marked partnered when any of its corners
    // has partners, and carries its corners' ids and positions in their order.
    ZTools::FemModel model = VolumeMeshTesting::RegionModel(
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {0.5, -1, 0}, {2, 0.5, 0}},
        {{1, 2, 3}, {5, 2, 6}, {5, 4, 3}, {2, 7, 3}});
    VolumeMesh mesh;
    mesh.LoadRegion(model);
    ZTools::List<const VolumeMesh::Face*> listed;
    for (const auto entry : mesh.faces)
        listed.Append(&entry.value);
    std::vector<VolumeMesh::FrontPart> parts;
    mesh.FrontParts(listed, parts);
    ASSERT_EQ(parts.size(), 4u);
    bool partneredAt[3] = {false, false, false};
    int unpartnered = 0;
    for (const VolumeMesh::FrontPart& part : parts) {
        SCOPED_TRACE(::testing::Message() << "face " << part.faceId);
        EXPECT_EQ(part.face->id, part.faceId);
        bool anyPartners = false;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(part.corners[k], part.face->vertices[k]);
            EXPECT_EQ(part.cornerIds[k], part.corners[k]->id);
            EXPECT_EQ(part.triangle.corners[k], part.corners[k]->position);
            if (part.corners[k]->hasPartners)
                partneredAt[k] = anyPartners = true;
        }
        EXPECT_EQ(part.partnered, anyPartners);
        unpartnered += anyPartners ? 0 : 1;
    }
    EXPECT_TRUE(partneredAt[0] && partneredAt[1] && partneredAt[2]);
    EXPECT_EQ(unpartnered, 1);
}

TEST(VolumeMeshClosing, SharedPartsPickTheFacesOfAQueryOfTheirOwn)
{
    VolumeMesh mesh;
    mesh.LoadRegion(VolumeMeshTesting::CubeRegion(0.1, 1));
    auto partsOf = [&mesh](const Trivex& low, const Trivex& high) { return SortedParts(mesh, low, high); };
    struct Case {
        const char* why;
        Trivex low;
        Trivex high;
        bool shared;  ///< lies inside the shared box
        bool meets;   ///< meets a face's box
    };
    const Case table[] = {
        {"a corner of the cube", {-0.2, -0.2, -0.2}, {0.9, 0.8, 0.7}, true, true},
        {"a slab across the bottom", {0.5, 0.3, -0.1}, {1.9, 1.2, 0.2}, true, true},
        {"inside, clear of every face", {1.4, 1.4, 1.4}, {1.6, 1.6, 1.6}, true, false},
        {"the shared box itself", {-0.5, -0.5, -0.5}, {2.0, 2.2, 1.8}, true, true},
        {"reaching out of the shared box", {1.5, 1.5, 1.5}, {3.5, 3.5, 3.5}, false, true},
    };
    mesh.ShareParts(Trivex(-0.5, -0.5, -0.5), Trivex(2.0, 2.2, 1.8));
    ASSERT_FALSE(mesh.sharedParts.parts.empty());
    for (const Case& row : table) {
        SCOPED_TRACE(row.why);
        mesh.sharedParts.active = false;
        const auto queried = partsOf(row.low, row.high);
        mesh.sharedParts.active = true;
        const auto shared = partsOf(row.low, row.high);
        EXPECT_EQ(shared, queried);
        EXPECT_EQ(!queried.empty(), row.meets);
        // Picked from the shared parts exactly when the box lies inside theirs.
        const VolumeMesh::FrontPart* first = mesh.partPicks.empty() ? nullptr : mesh.partPicks.front();
        const bool fromShared = first && first >= mesh.sharedParts.parts.data()
            && first < mesh.sharedParts.parts.data() + mesh.sharedParts.parts.size();
        EXPECT_EQ(fromShared, row.shared && !queried.empty());
    }
}

TEST(VolumeMeshClosing, KeptQueriesServeTheBoxesInsideThem)
{
    // In order: each box is tested against the one kept before it; `queried`
    // when it does not lie inside, so that its own query is kept in its place.
    struct Step {
        Trivex low;
        Trivex high;
        bool queried;
        const char* why;
    };
    const Step steps[] = {
        {{-0.2, -0.2, -0.2}, {1.9, 1.8, 1.7}, true, "the first box"},
        {{0.5, 0.3, -0.1}, {1.6, 1.2, 0.2}, false, "a slab across the bottom inside it"},
        {{1.4, 1.4, 1.4}, {1.6, 1.6, 1.6}, false, "inside, clear of every face"},
        {{-0.2, -0.2, -0.2}, {1.9, 1.8, 1.7}, false, "the kept box itself"},
        {{1.5, 1.5, 1.5}, {3.5, 3.5, 3.5}, true, "reaching out of it"},
        {{2.0, 2.0, 2.8}, {3.2, 3.2, 3.2}, false, "a corner inside the new one"},
        {{0.5, 0.3, -0.1}, {1.6, 1.2, 0.2}, true, "the slab again, now outside"},
    };
    VolumeMesh mesh;
    mesh.LoadRegion(VolumeMeshTesting::CubeRegion(0.1, 1));
    VolumeMesh::SharedParts& shared = mesh.sharedParts;
    shared.keepQueries = true;
    Trivex keptLow;
    Trivex keptHigh;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.why);
        // A query of its own, leaving the kept parts as they are.
        shared.keepQueries = false;
        const bool active = std::exchange(shared.active, false);
        const auto queried = SortedParts(mesh, step.low, step.high);
        shared.active = active;
        shared.keepQueries = true;
        EXPECT_EQ(SortedParts(mesh, step.low, step.high), queried);
        if (step.queried) {
            keptLow = step.low;
            keptHigh = step.high;
        }
        EXPECT_TRUE(shared.active);
        EXPECT_TRUE(shared.low == keptLow && shared.high == keptHigh);
        for (const VolumeMesh::FrontPart* part : mesh.partPicks)
            EXPECT_TRUE(part >= shared.parts.data() && part < shared.parts.data() + shared.parts.size());
    }
}

TEST(VolumeMeshClosing, ExistingVertexSearchLeavesNoPartsShared)
{
    // The front changes once the face is closed: parts kept past the search would be stale.
    for (const double height : {1.0, 0.005}) {
        SCOPED_TRACE(::testing::Message() << "height " << height);
        VolumeMesh mesh;
        mesh.LoadRegion(VolumeMeshTesting::TetRegion(height));
        mesh.mode = 1;
        const VolumeMesh::Face& bottom = FaceOfCorners(mesh, 1, 2, 3);
        mesh.FindExistingVertex(bottom, mesh.IdealPoint(bottom).point);
        EXPECT_FALSE(mesh.sharedParts.active);
        EXPECT_FALSE(mesh.sharedParts.keepQueries);
    }
}

TEST(VolumeMeshClosing, PlaneAndAnglePredicates)
{
    struct Dihedral {
        Trivex na, nb, e;
        double angle;
    };
    const Dihedral dihedrals[] = {
        {{0, 0, 1}, {0, 0, 1}, {1, 0, 0}, std::numbers::pi},
        {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, 0.0},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 1.5 * std::numbers::pi},
        {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}, 0.5 * std::numbers::pi},
    };
    for (const Dihedral& row : dihedrals) {
        SCOPED_TRACE(row.angle);
        EXPECT_NEAR(VolumeMesh::DihedralAngle(row.na, row.nb, row.e), row.angle, 1e-12);
    }

    struct Pseudo {
        double phi;
        double value;
    };
    const Pseudo pseudos[] = {{0.0, 1.0}, {0.5 * std::numbers::pi, std::sqrt(0.5)}, {std::numbers::pi, 0.0},
                              {1.5 * std::numbers::pi, -std::sqrt(0.5)}, {1.99 * std::numbers::pi, -0.99987663}};
    for (const Pseudo& row : pseudos) {
        SCOPED_TRACE(row.phi);
        EXPECT_NEAR(VolumeMesh::PseudoAngle({1, 0, 0}, {std::cos(row.phi), std::sin(row.phi), 0}), row.value, 1e-8);
    }

    VolumeMesh mesh;
    mesh.LoadRegion(VolumeMeshTesting::TetRegion(1.0));
    const VolumeMesh::Face& bottom = FaceOfCorners(mesh, 1, 2, 3);
    struct Segment {
        Trivex p0, p1;
        bool hit;
        double s;
    };
    const Segment segments[] = {
        {{0.2, 0.2, -1}, {0.2, 0.2, 1}, true, 0.5},
        {{0.8, 0.8, -1}, {0.8, 0.8, 3}, false, 0.25},
        {{0.2, 0.2, 1}, {0.3, 0.2, 1}, false, 0.0},
    };
    for (const Segment& row : segments) {
        const VolumeMesh::SegmentHit hit = mesh.SegmentHitsFace(row.p0, row.p1, bottom);
        EXPECT_EQ(hit.hit, row.hit);
        EXPECT_NEAR(hit.s, row.s, 1e-12);
    }

    // One face alone: its centroid moved along the normal by 0.8 of the ideal height.
    const double height = mesh.IdealPoint(bottom).height;
    const Trivex single = mesh.ClusterPoint(ZTools::List<int>{bottom.id});
    const Trivex expected = bottom.centroid + bottom.normal * (0.8 * height);
    EXPECT_NEAR((single - expected).Length(), 0.0, 1e-12);
}

TEST(VolumeMeshClosing, CandidatesAreOrderedBySolidAngle)
{
    VolumeMesh mesh;
    mesh.LoadRegion(VolumeMeshTesting::TetRegion(1.0));
    const VolumeMesh::Face& bottom = FaceOfCorners(mesh, 1, 2, 3);
    const int near = mesh.AddVertex({0.3, 0.3, 0.01})->id;
    const int far = mesh.AddVertex({0.3, 0.3, 100.0})->id;
    const int behind = mesh.AddVertex({0.3, 0.3, -1.0})->id;
    VolumeMesh::VertexPriorityQueue queue(bottom, mesh.vertices, 10);
    EXPECT_GT(queue.Key(near), 6.0) << "close over the face: nearly a half-space";
    EXPECT_GT(queue.Key(far), 0.0);
    EXPECT_LT(queue.Key(far), 1e-3);
    EXPECT_LT(queue.Key(behind), 0.0);
    for (int id : {behind, far, near})
        queue.Push(id);
    EXPECT_EQ(*queue.Pop(), near);
    EXPECT_EQ(*queue.Pop(), far);
    EXPECT_EQ(*queue.Pop(), behind);
    EXPECT_EQ(queue.Pop(), nullptr);

    // A vertex found nearby and again across an edge is queued twice; each
    // entry keeps its own vertex's key.
    VolumeMesh::VertexPriorityQueue twice(bottom, mesh.vertices, 10);
    for (int id : {far, near, far, behind, near})
        twice.Push(id);
    for (int id : {near, near, far, far, behind})
        EXPECT_EQ(*twice.Pop(), id);
    EXPECT_EQ(twice.Pop(), nullptr);
}

TEST(VolumeMeshClosing, PyramidFacesStartANewGeneration)
{
    VolumeMesh mesh;
    const int corners[5] = {1, 2, 3, 4, 9};
    int faceIds[5];
    int faceCorners[5][3];
    EXPECT_EQ(mesh.PyramidFaces(corners, faceIds, faceCorners), -1);
    EXPECT_EQ(mesh.nextVertexId, 10);
    for (int id : faceIds)
        EXPECT_EQ(id, 0);
    const int expected[5][3] = {{1, 2, 3}, {2, 1, 9}, {3, 2, 9}, {4, 3, 9}, {1, 4, 9}};
    for (int f = 0; f < 5; ++f)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(faceCorners[f][j], expected[f][j]);
}

} // namespace
