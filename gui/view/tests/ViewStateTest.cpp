/*
 * Pins the values a view state starts with and shows that a copy shares nothing with its source.
 * The cameras of a new state go through one helper, so current, home and saved must all start the
 * same.
 */
#include "gui/framework/ViewInterfaces.h"

#include <gtest/gtest.h>

using ZTools::Trivex;

namespace {

void ExpectNewCamera(const Z3DView::Camera& camera)
{
    EXPECT_EQ(camera.eye, Trivex(0, 0, 1));
    EXPECT_EQ(camera.target, Trivex(0, 0, 0));
    EXPECT_EQ(camera.up, Trivex(0, 1, 0));
    EXPECT_EQ(camera.fieldOfView, 35.0);
    // The eye is 1 away from the target, so the near and far distances 0.2 and 1.8 lie 0.8 on
    // either side of it.
    EXPECT_EQ(camera.nearDistance, 0.2);
    EXPECT_EQ(camera.farDistance, 1.8);
    EXPECT_TRUE(camera.perspective);
}

} // namespace

TEST(ViewState, DefaultRecord)
{
    const Z3DView::ViewState state;
    for (const Z3DView::Camera* camera : {&state.current, &state.home, &state.saved})
        ExpectNewCamera(*camera);
    EXPECT_EQ(state.rotateGain, 0.0);
    EXPECT_EQ(state.panGain, 0.0);
    EXPECT_EQ(state.zoomGain, 0.0);
    EXPECT_EQ(state.spinGain, 0.0);
    EXPECT_TRUE(state.markers && state.vectors && state.polygons && state.text && state.axes);
    EXPECT_FALSE(state.mesh || state.crackFronts || state.differentFaceSides);
    for (const Z3DView::ClipPlane& plane : state.clipPlanes) {
        EXPECT_FALSE(plane.on);
        EXPECT_EQ(plane.side, 0);
        EXPECT_EQ(plane.position, 0.0);
    }
    EXPECT_FALSE(state.centred);
    EXPECT_EQ(state.pickedCentre, Trivex(0, 0, 0));
}

TEST(ViewState, CopiesAreIndependentValues)
{
    Z3DView::ViewState main;
    main.current.target = {1, 2, 3};
    main.clipPlanes[1] = {true, 0, 2.5};
    main.centred = true;
    Z3DView::ViewState dialog = main;
    dialog.current.target = {0, 0, 0};
    dialog.clipPlanes[1].on = false;
    // Changes to the copy must not show in main, while fields left alone in the copy keep main's
    // values, such as the position 2.5.
    EXPECT_EQ(main.current.target, Trivex(1, 2, 3));
    EXPECT_TRUE(main.clipPlanes[1].on);
    EXPECT_EQ(dialog.clipPlanes[1].position, 2.5);
    EXPECT_TRUE(dialog.centred);
}
