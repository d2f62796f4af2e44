#include "geometry/GeoSearchTree.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewMatrices.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <utility>

using ZTools::GeoSearchTree;
using ZTools::String;
using ZTools::Trivex;

namespace {

// A display of the new camera in a 100 by 100 window, matrices made.
struct Window100 {
    explicit Window100(bool perspective = true)
    {
        Z3DView::Camera camera;
        camera.perspective = perspective;
        display.SetCamera(camera);
        display.SetWindowSize(100, 100);
        display.UpdateMatrices();
    }
    DisplayObject display;
};

void ExpectMatrix(const double actual[16], const double expected[16], double tolerance)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}

// One item whose every hit is a vertex hit of the given id at a fixed point.
class VertexTree : public GeoSearchTree {
public:
    VertexTree(const Trivex& point, int vertexId) : point(point), vertexId(vertexId)
    {
        Aabb box;
        box.min = point - Trivex(0.1, 0.1, 0.1);
        box.max = point + Trivex(0.1, 0.1, 0.1);
        box.size = box.min.Distance(box.max);
        box.id = 1;
        BuildFromBoxes(ZTools::List<Aabb>{box});
    }
    IntType SegmentHitsItem(const Trivex&, const Trivex&, double rA, double rB, double, int, Trivex& hit,
                            int& hitId) override
    {
        radii[0] = rA;
        radii[1] = rB;
        hit = point;
        hitId = vertexId;
        return VertexHit;
    }
    bool ClosestFeatureOnItem(const Trivex&, int, Trivex&, Trivex&, int&, int&) override { return false; }
    bool ClosestPointOnItem(const Trivex&, int, Trivex&) override { return false; }

    Trivex point;
    int vertexId;
    double radii[2] = {0.0, 0.0};
};

} // namespace

TEST(ViewMatrices, AgreeWithTheirFormulas)
{
    // Perspective: f = cot(fov / 2).
    double perspective[16];
    Z3DView::Perspective(perspective, 35.0, 2.0, 0.2, 1.8);
    // The half angle in radians is 0.008726646 per degree of the field of view.
    const double f = 1.0 / std::tan(35.0 * 0.008726646);
    const double expectedPerspective[16] = {f / 2, 0, 0, 0, 0, f, 0, 0, 0, 0, -2.0 / 1.6, -1, 0, 0, -0.72 / 1.6, 0};
    ExpectMatrix(perspective, expectedPerspective, 1e-15);

    double ortho[16];
    Z3DView::Ortho(ortho, -1, 3, -2, 2, 0.5, 4.5);
    const double expectedOrtho[16] = {0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, -0.5, 0, -0.5, 0, -1.25, 1};
    ExpectMatrix(ortho, expectedOrtho, 1e-15);

    // Looking down -x from (5, 0, 0) with z up: side = +y, up = +z, back = +x.
    double look[16];
    Z3DView::LookAt(look, {5, 0, 0}, {0, 0, 0}, {0, 0, 2});
    const double expectedLook[16] = {0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -5, 1};
    ExpectMatrix(look, expectedLook, 1e-15);

    double product[16], inverse[16], identity[16];
    Z3DView::MultMatrix(perspective, look, product);
    double column[4];
    Z3DView::TransformPoint(look, {1, 2, 3}, column);
    EXPECT_NEAR(column[0], 2, 1e-15);
    EXPECT_NEAR(column[1], 3, 1e-15);
    EXPECT_NEAR(column[2], -4, 1e-15);
    EXPECT_EQ(column[3], 1.0);
    ASSERT_TRUE(Z3DView::InvertMatrix(product, inverse));
    Z3DView::MultMatrix(product, inverse, identity);
    const double expectedIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ExpectMatrix(identity, expectedIdentity, 1e-12);

    const double singular[16] = {};
    EXPECT_FALSE(Z3DView::InvertMatrix(singular, inverse));
    EXPECT_TRUE(std::isnan(inverse[0]));

    double scale[16];
    Z3DView::ScaleAboutPoint(scale, {1, 2, 3}, 2.0);
    Z3DView::TransformPoint(scale, {1, 2, 3}, column);
    EXPECT_EQ(column[0], 1.0);
    EXPECT_EQ(column[2], 3.0);
    Z3DView::TransformPoint(scale, {2, 2, 3}, column);
    EXPECT_EQ(column[0], 3.0);
}

TEST(Projection, DisplayMatricesFollowTheCamera)
{
    Window100 perspectiveView;
    double projection[16], view[16], combined[16];
    Z3DView::Perspective(projection, 35.0, 1.0, 0.2, 1.8);
    Z3DView::LookAt(view, {0, 0, 1}, {0, 0, 0}, {0, 1, 0});
    Z3DView::MultMatrix(projection, view, combined);
    ExpectMatrix(perspectiveView.display.projection, projection, 0.0);
    ExpectMatrix(perspectiveView.display.view, view, 0.0);
    ExpectMatrix(perspectiveView.display.combined, combined, 0.0);

    DisplayObject parallel;
    Z3DView::Camera camera;
    camera.perspective = false;
    camera.eye = {0, 0, 4};
    parallel.SetCamera(camera);
    parallel.SetWindowSize(200, 100);
    parallel.UpdateMatrices();
    EXPECT_EQ(parallel.aspect, 2.0);
    // Half height 0.32 × the eye distance 4.
    Z3DView::Ortho(projection, -2.56, 2.56, -1.28, 1.28, 0.2, 1.8);
    ExpectMatrix(parallel.projection, projection, 1e-15);
}

TEST(Projection, ProjectAndPixelToRay)
{
    Window100 perspective;
    const Z3DView::WindowPoint centre = perspective.display.Project({0, 0, 0});
    // The centre lies on the corner the pixel (50, 49) casts its ray through.
    EXPECT_EQ(centre.x, 50);
    EXPECT_EQ(centre.y, 49);

    Window100 parallel(false);
    EXPECT_EQ(parallel.display.Project({0.32, 0, 0}).x, 100);
    // The top edge, like the right one, lies just outside the window.
    EXPECT_EQ(parallel.display.Project({0, 0.32, 0}).y, -1);

    const Z3DView::PickRay ray = perspective.display.PixelToRay(50, 49, 1);
    EXPECT_NEAR(ray.nearPoint.x, 0.0, 1e-12);
    EXPECT_NEAR(ray.nearPoint.y, 0.0, 1e-12);
    EXPECT_NEAR(ray.farPoint.x, 0.0, 1e-12);
    EXPECT_NEAR(ray.farPoint.y, 0.0, 1e-12);
    EXPECT_NEAR(ray.nearPoint.z, 0.8, 1e-12);
    EXPECT_NEAR(ray.farPoint.z, -0.8, 1e-12);
    // One pixel of 100 across the view's width at each plane.
    const double halfWidth = std::tan(17.5 * M_PI / 180.0);
    EXPECT_NEAR(ray.nearWidth, 0.2 * halfWidth / 50, 1e-9);
    EXPECT_NEAR(ray.farWidth, 1.8 * halfWidth / 50, 1e-9);

    // A pixel's middle projects back into that pixel: the rays of (x, y)
    // and (x + 1, y - 1) pass through its lower left and upper right corners.
    for (const auto& [x, y] : {std::pair{10, 80}, std::pair{50, 50}, std::pair{0, 99}, std::pair{99, 1}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        const Z3DView::PickRay low = perspective.display.PixelToRay(x, y, 1);
        const Z3DView::PickRay high = perspective.display.PixelToRay(x + 1, y - 1, 1);
        const Z3DView::WindowPoint back = perspective.display.Project((low.nearPoint + high.nearPoint) * 0.5);
        EXPECT_EQ(back.x, x);
        EXPECT_EQ(back.y, y);
    }
}

TEST(Projection, DegenerateWindowsAndPointsStaySafe)
{
    DisplayObject display;
    display.SetWindowSize(0, 0);
    display.UpdateMatrices();
    EXPECT_EQ(display.aspect, 1.0);
    const Z3DView::PickRay ray = display.PixelToRay(0, 0, 1);
    EXPECT_TRUE(std::isfinite(ray.nearPoint.z));

    Window100 view;
    const double infinity = std::numeric_limits<double>::infinity();
    // On the eye plane the homogeneous w is 0.
    const Z3DView::WindowPoint atEye = view.display.Project({1, 0, 1});
    EXPECT_EQ(atEye.x, INT_MAX);
    const Z3DView::WindowPoint far = view.display.Project({infinity, 0, 0});
    EXPECT_EQ(far.x, INT_MIN);
    const Z3DView::WindowPoint huge = view.display.Project({1e300, 0, 0});
    EXPECT_EQ(huge.x, INT_MAX);
}

TEST(Picking, OwnPrimitives)
{
    Window100 view;
    const Z3DView::PickRay ray = view.display.PixelToRay(50, 49, 1);
    Trivex hit(7, 7, 7);
    int id = 5;

    // Nothing there: false, id -1, hit untouched.
    EXPECT_FALSE(view.display.Pick(ray, hit, id));
    EXPECT_EQ(id, -1);
    EXPECT_EQ(hit, Trivex(7, 7, 7));

    // A triangle straddling the ray is hit where the ray crosses its plane.
    view.display.AddTriangle({-0.1, -0.1, -0.2}, {0.1, -0.1, 0.2}, {0.0, 0.1, 0.0});
    EXPECT_TRUE(view.display.Pick(ray, hit, id));
    EXPECT_NEAR(hit.x, 0.0, 1e-9);
    EXPECT_NEAR(hit.y, 0.0, 1e-9);
    EXPECT_NEAR(hit.z, 0.0, 1e-9);
    EXPECT_EQ(id, -1);

    // Of two triangles on the ray the nearer one is reported.
    view.display.AddTriangle({-0.1, -0.1, 0.3}, {0.1, -0.1, 0.3}, {0.0, 0.1, 0.3});
    EXPECT_TRUE(view.display.Pick(ray, hit, id));
    EXPECT_NEAR(hit.z, 0.3, 1e-9);

    // Transparent triangles, markers and hidden groups are never picked.
    DisplayObject& display = view.display;
    display.ClearAll();
    display.PushOpacity(0.5);
    display.AddTriangle({-0.1, -0.1, 0.0}, {0.1, -0.1, 0.0}, {0.0, 0.1, 0.0});
    display.PopOpacity();
    display.AddMarker({0, 0, 0});
    display.PushGroup(String("hidden"));
    display.AddTriangle({-0.1, -0.1, 0.1}, {0.1, -0.1, 0.1}, {0.0, 0.1, 0.1});
    display.PopGroup();
    display.SetGroupVisible(String("hidden"), false);
    EXPECT_FALSE(display.Pick(ray, hit, id));
}

TEST(Picking, TrianglesInsideAndOutside)
{
    Window100 view;
    const Z3DView::PickRay ray = view.display.PixelToRay(50, 49, 1);
    // The ray crosses z = 0 at about the origin; each triangle lies in that
    // plane, the origin inside, on a corner or beyond one of its edges. The
    // points beyond an edge but near the others' corners are the ones whose
    // sub-triangle areas, taken without their signs, still sum to 1 or less.
    struct TriangleCase {
        const char* name;
        Trivex a, b, c;
        bool picked;
    };
    const TriangleCase cases[] = {
        {"inside", {-0.1, -0.1, 0}, {0.1, -0.1, 0}, {0, 0.1, 0}, true},
        {"inside, clockwise", {-0.1, -0.1, 0}, {0, 0.1, 0}, {0.1, -0.1, 0}, true},
        {"beyond the long edge", {-0.6, -0.6, 0}, {0.4, -0.6, 0}, {-0.6, 0.4, 0}, false},
        {"beyond the long edge, clockwise", {-0.6, -0.6, 0}, {-0.6, 0.4, 0}, {0.4, -0.6, 0}, false},
        {"beyond a short edge", {0.05, -0.5, 0}, {1.05, -0.5, 0}, {0.05, 0.5, 0}, false},
        {"beyond the other short edge", {-0.5, 0.05, 0}, {0.5, 0.05, 0}, {-0.5, 1.05, 0}, false},
        {"far off to the side", {5, 5, 0}, {6, 5, 0}, {5, 6, 0}, false},
    };
    for (const TriangleCase& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayObject display(view.display);
        display.AddTriangle(c.a, c.b, c.c);
        Trivex hit;
        int id = 3;
        ASSERT_EQ(display.Pick(ray, hit, id), c.picked);
        if (c.picked) {
            EXPECT_NEAR(hit.x, 0.0, 1e-3);
            EXPECT_NEAR(hit.y, 0.0, 1e-3);
            EXPECT_NEAR(hit.z, 0.0, 1e-12);
        }
    }
}

TEST(Picking, SegmentsWithinTheTolerance)
{
    Window100 view;
    const Z3DView::PickRay ray = view.display.PixelToRay(50, 49, 1);
    // At z = 0 the tolerance reaches about 0.0032.
    const double reach = 0.5 * (ray.nearWidth + ray.farWidth);
    struct SegmentCase {
        const char* name;
        Trivex a, b;
        bool picked;
        Trivex hit;
    };
    const SegmentCase cases[] = {
        {"end just beside the ray", {0.3 * reach, 0, 0}, {1, 0, 0}, true, {0.3 * reach, 0, 0}},
        {"across the ray, ends far", {-1, 0.2 * reach, 0}, {1, 0.2 * reach, 0}, true, {0, 0.2 * reach, 0}},
        {"past its end, end near", {-1, 0, 0}, {-0.4 * reach, 0, 0}, true, {-0.4 * reach, 0, 0}},
        {"past its end, end far", {-1, 0, 0}, {-3 * reach, 0, 0}, false, {}},
        {"beside the ray", {-1, 3 * reach, 0}, {1, 3 * reach, 0}, false, {}},
        {"behind the far plane", {-1, 0, -2}, {1, 0, -2}, false, {}},
    };
    for (const SegmentCase& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayObject display(view.display);
        display.AddVector(c.a, c.b);
        Trivex hit;
        int id = 3;
        ASSERT_EQ(display.Pick(ray, hit, id), c.picked);
        EXPECT_EQ(id, -1);
        if (c.picked) {
            EXPECT_NEAR(hit.x, c.hit.x, 1e-12);
            EXPECT_NEAR(hit.y, c.hit.y, 1e-12);
            EXPECT_NEAR(hit.z, c.hit.z, 1e-12);
        }
    }
}

TEST(Picking, SearchTreesOfTheDisplayMode)
{
    Window100 view;
    const Z3DView::PickRay ray = view.display.PixelToRay(50, 49, 1);
    VertexTree mesh({0, 0, 0}, 42);
    VertexTree solid({0, 0, 0.1}, 43);
    view.display.SetMeshSearchTree(&mesh);
    view.display.SetSolidSearchTree(&solid);

    struct ModeCase {
        int mode;
        int id;
        Trivex hit;
    };
    const ModeCase modes[] = {{1, 42, {0, 0, 0}}, {2, -1, {0, 0, 0.1}}};
    for (const ModeCase& c : modes) {
        SCOPED_TRACE(c.mode);
        view.display.SetDisplayMode(c.mode);
        Trivex hit;
        int id = 0;
        EXPECT_TRUE(view.display.Pick(ray, hit, id));
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(hit, c.hit);
    }
    EXPECT_GT(mesh.radii[1], mesh.radii[0]);

    // A miss of the tree: false, id -1, hit at the far point.
    view.display.SetDisplayMode(1);
    const Z3DView::PickRay aside = view.display.PixelToRay(5, 5, 1);
    Trivex hit;
    int id = 0;
    EXPECT_FALSE(view.display.Pick(aside, hit, id));
    EXPECT_EQ(id, -1);
    EXPECT_EQ(hit, aside.farPoint);

    // Without the mode's tree the display's own primitives are searched.
    view.display.SetMeshSearchTree(nullptr);
    EXPECT_FALSE(view.display.Pick(ray, hit, id));
}
