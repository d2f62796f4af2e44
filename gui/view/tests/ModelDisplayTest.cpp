/*
 * Builds small models, has the display builders turn them into groups of triangles, vectors and
 * markers, and compares these with counts worked out by hand and with the patches and curves they
 * come from. The builders also fill two search trees passed by reference, which the display then
 * points to, so a test keeps all three in one holder. Triangles, chords and front vectors are
 * expected in the order of their source records, so the tests walk both with a running index. The
 * later tests cover region colours, the flags that choose regions and the patch count above which
 * a surface is drawn flat.
 */
#include "gui/view/ModelDisplay.h"

#include "geometry/SearchTreePoly.h"
#include "geometry/SearchTreeSpline.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/tests/HexBlock.h"
#include "records/CrackGrowthData.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using ZTools::GeomRecon;
using ZTools::List;
using ZTools::SearchTreePoly;
using ZTools::SearchTreeSpline;
using ZTools::String;
using ZTools::Trivex;

namespace ModelDisplayTest {

// Keeps the trees alive as long as the display, which holds plain pointers to them. Members are
// destroyed in reverse order, so the display goes before the trees; keep it declared last.
struct Built {
    std::unique_ptr<SearchTreeSpline> patchTree;
    std::unique_ptr<SearchTreePoly> polygonTree;
    std::unique_ptr<DisplayObject> display;
};

const DisplayObject::Group& ModelGroup(const DisplayObject& display, const char* name)
{
    const DisplayObject::Group* group = display.FindGroup(String(name));
    EXPECT_NE(group, nullptr) << name;
    static const DisplayObject::Group none;
    return group ? *group : none;
}

// A group without triangles may have no list at all, so null counts as zero.
int CountOf(const std::unique_ptr<List<DisplayObject::Triangle>>& list)
{
    return list ? list->Count() : 0;
}

// Compares exactly, which works because the expected colours are taken over as they are and not
// computed.
bool SameColor(const Z3DView::Color& a, const Z3DView::Color& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

// Left at its full length: the direction gives the side the triangle faces, and half the length is
// its area. Corners (0,1), (0,0), (1,0) in the xy plane give (0, 0, 1), hence an area of 0.5.
Trivex Normal(const Trivex& a, const Trivex& b, const Trivex& c)
{
    return (b - a).Cross(c - a);
}

// The start and stop are kept apart from the points, so a front with an empty point list still has
// two ends.
ZTools::CrackFront Front(const Trivex& start, const Trivex& stop, std::initializer_list<Trivex> points)
{
    ZTools::CrackFront front;
    front.start = start;
    front.stop = stop;
    for (const Trivex& position : points) {
        ZTools::FrontPoint point;
        point.Coord = position;
        front.points.Append(point);
    }
    return front;
}

} // namespace ModelDisplayTest

using namespace ModelDisplayTest;

TEST(ModelDisplay, BlockShowsTheCurvedSolidAndKeepsTheMeshHidden)
{
    GeomRecon recon;
    // Two bricks of one property make a single 2 x 1 x 1 region, and the side between them is not
    // on the surface.
    HexBlock::Fill(recon, {0, 0});
    Built built;
    built.display = MakeModelDisplay(recon, nullptr, built.patchTree, built.polygonTree);
    const DisplayObject& display = *built.display;

    EXPECT_TRUE(display.IsGroupVisible("solid"));
    EXPECT_FALSE(display.IsGroupVisible("mesh"));
    EXPECT_EQ(display.FindGroup("fronts"), nullptr);

    // Every patch in nine triangles that tile its flat triangle and face its way.
    const DisplayObject::Group& solid = ModelGroup(display, "solid");
    // Two bricks have 12 sides; without the shared one on each, 10 squares remain, with two
    // patches to a square.
    ASSERT_EQ(recon.facet_patches.Count(), 20);
    ASSERT_EQ(CountOf(solid.triangles), 9 * 20);
    int t = 0;
    for (const auto& entry : recon.facet_patches) {
        const ZTools::CubicBezSurf& patch = *entry.value;
        // The corner order (0, 1), (0, 0), (1, 0) fixes the direction that the nine triangles are
        // compared with. Swapping two corners would turn it round.
        const Trivex flat = Normal(patch.Evaluate(0, 1), patch.Evaluate(0, 0), patch.Evaluate(1, 0));
        EXPECT_EQ((*solid.triangles)[t].corners[0], patch.Evaluate(0, 1));
        double area = 0.0;
        // t runs on across patches while k counts within one, so the triangles must be stored in
        // the order of facet_patches.
        for (int k = 0; k < 9; ++k, ++t) {
            const Trivex* c = (*solid.triangles)[t].corners;
            const Trivex normal = Normal(c[0], c[1], c[2]);
            EXPECT_GT(normal.Dot(flat), 0.0) << "patch " << entry.key << " triangle " << k;
            area += normal.Length() / 2;
        }
        // With all nine normals on the right side, a matching total area leaves no room for
        // overlaps or gaps. The tolerance is wider than rounding needs because the patch is a
        // curved one.
        EXPECT_NEAR(area, flat.Length() / 2, 1e-3) << "patch " << entry.key;
    }

    // Two chords per span of every feature edge, chained end to end.
    int chords = 0;
    for (const auto& edge : recon.edge_records)
        chords += edge.value.curve ? 2 * edge.value.curve->segmentCount : 0;
    ASSERT_TRUE(solid.vectors);
    ASSERT_EQ(solid.vectors->Count(), chords);
    // The box has 12 edges, and each needs at least one span, hence two chords.
    EXPECT_GE(chords, 2 * 12);
    int v = 0;
    for (const auto& edge : recon.edge_records) {
        // v is the first chord of the current edge, so the vectors must follow the order of
        // edge_records.
        const ZTools::BSpline3D& curve = *edge.value.curve;
        EXPECT_EQ((*solid.vectors)[v].start, curve.Evaluate(0.0));
        for (int j = 1; j < 2 * curve.segmentCount; ++j)
            EXPECT_EQ((*solid.vectors)[v + j].start, (*solid.vectors)[v + j - 1].end);
        if (curve.segmentCount == 1) {
            // A straight edge: two collinear halves.
            const DisplayObject::Vector& first = (*solid.vectors)[v];
            const DisplayObject::Vector& second = (*solid.vectors)[v + 1];
            EXPECT_NEAR((first.end - first.start).Cross(second.end - second.start).Length(), 0.0, 1e-12);
        }
        v += 2 * curve.segmentCount;
        // v has already moved to the next edge, so v - 1 is this edge's last chord.
        EXPECT_EQ((*solid.vectors)[v - 1].end, curve.Evaluate(1.0));
    }

    // The part's eight corners.
    ASSERT_TRUE(solid.markers);
    // The four nodes at x = 1 lie in the middle of straight edges and must get no marker.
    ASSERT_EQ(solid.markers->Count(), 8);
    for (const auto& marker : *solid.markers) {
        const Trivex& p = marker.position;
        EXPECT_TRUE((p.x == 0 || p.x == 2) && (p.y == 0 || p.y == 1) && (p.z == 0 || p.z == 1)) << p.x << p.y << p.z;
    }

    // Ten quadrilateral facets, two triangles each; twenty distinct mesh edges.
    const DisplayObject::Group& mesh = ModelGroup(display, "mesh");
    EXPECT_EQ(CountOf(mesh.triangles), 2 * 10);
    ASSERT_TRUE(mesh.vectors);
    // Agrees with Euler's formula for a closed surface: 12 nodes - 20 edges + 10 facets = 2. An
    // edge shared by two facets is therefore drawn once.
    EXPECT_EQ(mesh.vectors->Count(), 20);

    // Picking: the outer patches on the solid, the facets on the mesh.
    EXPECT_EQ(display.solidTree, built.patchTree.get());
    EXPECT_EQ(display.meshTree, built.polygonTree.get());
    EXPECT_EQ(display.displayMode, 2);
    EXPECT_EQ(built.patchTree->ids.Count(), 20);
    EXPECT_EQ(built.polygonTree->polygons.Count(), 10);
    // Three lattice planes along x with four nodes each.
    EXPECT_EQ(built.polygonTree->nodes.Count(), 12);
    Trivex hit;
    int hitId = -1;
    // The segment runs down through the first brick and crosses the surface at z = 1 and again at
    // z = 0. The hit nearest to its start is the upper one.
    EXPECT_NE(built.polygonTree->NearestHit(Trivex(0.5, 0.5, 5), Trivex(0.5, 0.5, -5), 0, 0, hit, hitId),
              ZTools::GeoSearchTree::NoHit);
    EXPECT_NEAR(hit.z, 1.0, 1e-9);
}

TEST(ModelDisplay, EveryFrontRunsFromItsStartThroughItsPointsToItsStop)
{
    GeomRecon recon;
    HexBlock::Fill(recon, {0});
    const Trivex a(0, 0, 0), b(1, 0, 0), p(0.5, 0.2, 0), q(0.7, 0.3, 0);
    ZTools::CrackGrowthData growth;
    // Two steps, so that the expected list also shows the vectors going step by step and, within a
    // step, front by front.
    growth.steps.Append(ZTools::CrackStep());
    growth.steps.Append(ZTools::CrackStep());
    growth.steps[0].fronts.Append(Front(a, b, {p}));
    growth.steps[1].fronts.Append(Front(a, b, {p, q}));
    // A front without points still shows where it runs.
    growth.steps[1].fronts.Append(Front(b, a, {}));
    // A front with n points gives n + 1 vectors: 2 for the first, 3 for the second and 1 for the
    // one without points, six in all.
    const std::vector<std::pair<Trivex, Trivex>> expected = {{a, p}, {p, b}, {a, p}, {p, q}, {q, b}, {b, a}};

    Built built;
    built.display = MakeModelDisplay(recon, &growth, built.patchTree, built.polygonTree);
    const DisplayObject::Group& fronts = ModelGroup(*built.display, "fronts");
    // The group exists once growth data is passed, but starts hidden.
    EXPECT_FALSE(built.display->IsGroupVisible("fronts"));
    ASSERT_TRUE(fronts.vectors);
    ASSERT_EQ(fronts.vectors->Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < fronts.vectors->Count(); ++i) {
        EXPECT_EQ((*fronts.vectors)[i].start, expected[i].first) << i;
        EXPECT_EQ((*fronts.vectors)[i].end, expected[i].second) << i;
    }
}

TEST(ModelDisplay, RegionsTakeTheirMaterialsColours)
{
    const Z3DView::Color blue{0, 0, 1, 1}, red{1, 0, 0, 1}, yellow{1, 1, 0, 1};
    // Read from a default display, so the test follows the display's own colour if that changes.
    const Z3DView::Color plain = DisplayObject().polyColors[0];
    struct Case {
        // The list refers to an array held elsewhere. Because the cases are initialised directly
        // with braces, that array lives as long as they do; assigning a list later would leave it
        // dangling.
        std::initializer_list<int> properties;
        // Triangles of each colour; "plain" counts those in the display's own colour.
        int blue, red, yellow, plain;
    };
    // Each brick of a two-property block borders its region with six sides
    // (twelve patches), the shared side included.
    const Case cases[] = {
        {{0, 14}, 9 * 24, 0, 0, 0}, // 14 wraps round to the first colour
        {{2, 3}, 0, 9 * 12, 9 * 12, 0},
        {{5, 5}, 0, 0, 0, 9 * 20}, // one material: no colour of its own
    };
    // For {2, 3} each brick is its own region: 6 sides x 2 patches x 9 triangles = 108 in each
    // colour. For {5, 5} the shared side disappears and 20 patches remain.
    for (const Case& c : cases) {
        GeomRecon recon;
        HexBlock::Fill(recon, c.properties);
        Built built;
        built.display = MakeRegionModelDisplay(recon, nullptr, built.patchTree, built.polygonTree, true);
        const DisplayObject::Group& solid = ModelGroup(*built.display, "solid");
        ASSERT_TRUE(solid.triangles);
        int counts[4] = {0, 0, 0, 0};
        const Z3DView::Color* colors[4] = {&blue, &red, &yellow, &plain};
        for (const auto& triangle : *solid.triangles)
            for (int k = 0; k < 4; ++k)
                if (SameColor(triangle.color, *colors[k])) {
                    // Counted under the first colour that matches. A triangle in none of the four
                    // is not counted, and the comparison of the total below then fails.
                    ++counts[k];
                    break;
                }
        SCOPED_TRACE(testing::Message() << "properties " << *c.properties.begin() << ", "
                                        << *(c.properties.end() - 1));
        EXPECT_EQ(counts[0], c.blue);
        EXPECT_EQ(counts[1], c.red);
        EXPECT_EQ(counts[2], c.yellow);
        EXPECT_EQ(counts[3], c.plain);
        EXPECT_EQ(solid.triangles->Count(), c.blue + c.red + c.yellow + c.plain);
    }
}

TEST(ModelDisplay, FaceFlagsPickTheRegionsInTheirOrder)
{
    struct Case {
        std::initializer_list<int> properties;
        std::initializer_list<bool> flags;
        // Used as an index into the region list built below, from which the expected colour is
        // taken.
        int shown; // the position of the one region drawn, among the regions bordering the surface
        int triangles;
    };
    const Case cases[] = {
        {{2, 3}, {false, true}, 1, 9 * 12},
        {{2, 3}, {true}, 0, 9 * 12}, // a region without a flag is left out
        {{5, 5}, {true}, 0, 9 * 20}, // flagged: in its colour even as the only material
    };
    for (const Case& c : cases) {
        GeomRecon recon;
        HexBlock::Fill(recon, c.properties);
        List<int> regions;
        // The key -1 is skipped here because the flags count the remaining regions only: flag 0
        // belongs to the first region whose key is not -1.
        for (const auto& region : recon.RegionIds())
            if (region.key != -1)
                regions.Append(region.key);
        // Must stop the test, since the next line indexes the list with this position.
        ASSERT_GT(regions.Count(), c.shown);
        // The material indexes the table directly, without wrapping round, which is enough for the
        // small properties in these cases.
        const Z3DView::Color& color = kModelRegionColors[recon.RegionMaterial(regions[c.shown])];
        List<bool> flags;
        for (bool flag : c.flags)
            flags.Append(flag);

        Built built;
        built.display = MakeFilteredModelDisplay(recon, nullptr, built.patchTree, built.polygonTree, flags);
        const DisplayObject::Group& solid = ModelGroup(*built.display, "solid");
        SCOPED_TRACE(testing::Message() << "properties " << *c.properties.begin() << ", "
                                        << *(c.properties.end() - 1) << ", " << c.flags.size() << " flags");
        // In the {2, 3} cases one region is drawn alone and still has all of its 12 patches, the
        // side shared with the other brick included.
        ASSERT_EQ(CountOf(solid.triangles), c.triangles);
        for (const auto& triangle : *solid.triangles)
            ASSERT_TRUE(SameColor(triangle.color, color));
    }
    // Fewer flags than regions, none at all: nothing drawn, nothing read past the list.
    GeomRecon recon;
    HexBlock::Fill(recon, {2, 3});
    Built built;
    built.display = MakeFilteredModelDisplay(recon, nullptr, built.patchTree, built.polygonTree, List<bool>());
    EXPECT_EQ(CountOf(ModelGroup(*built.display, "solid").triangles), 0);
}

TEST(ModelDisplay, LargeSurfacesAreDrawnFlat)
{
    // The two counts lie on either side of the limit: 10000 patches are still drawn with nine
    // triangles each, 10001 with one.
    for (const int count : {10000, 10001}) {
        GeomRecon recon;
        for (int i = 0; i < count; ++i) {
            const Trivex origin(i, 0, 0);
            const Trivex up(0, 0, 1);
            // The patches go straight into the map without elements or a call to Reconstruct; the
            // solid's triangles need nothing else. Each patch lies one unit further along x.
            recon.facet_patches.Set(i, std::make_unique<ZTools::CubicBezSurf>(origin + Trivex(0, 1, 0), origin,
                                                                             origin + Trivex(1, 0, 0), up, up, up));
        }
        Built built;
        built.display = MakeModelDisplay(recon, nullptr, built.patchTree, built.polygonTree);
        const DisplayObject::Group& solid = ModelGroup(*built.display, "solid");
        SCOPED_TRACE(count);
        if (count == 10000) {
            EXPECT_EQ(CountOf(solid.triangles), 9 * count);
            continue;
        }
        ASSERT_EQ(CountOf(solid.triangles), count);
        // Each patch's flat triangle: corners (0, 1), (0, 0), (1, 0).
        for (const auto& triangle : *solid.triangles) {
            // The origin is read from the triangle itself, so this checks the shape and the corner
            // order whichever patch the triangle belongs to.
            const Trivex& origin = triangle.corners[1];
            EXPECT_EQ(triangle.corners[0], origin + Trivex(0, 1, 0));
            EXPECT_EQ(triangle.corners[2], origin + Trivex(1, 0, 0));
        }
    }
}
