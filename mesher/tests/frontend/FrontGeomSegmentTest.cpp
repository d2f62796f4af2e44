#include "mesher/frontend/FrontGeomSegment.h"

#include <gtest/gtest.h>

using ZTools::FrontGeomSegment;
using ZTools::Trivex;

namespace {

Trivex FgsFront(double t) { return {t, t * t, 1.0 - t * t * t}; }
Trivex FgsLocalX(double t) { return {0.0, 1.0 - t, t}; }

} // namespace

// Interpolated segments pass through their sample points and values; four
// zero values leave the draft angle unset.
TEST(FrontGeomSegment, InterpolatingConstructorReproducesTheSamples) {
    struct Case { const char* name; double values[4]; bool hasDraft; };
    const Case cases[] = {
        {"cubic draft", {0.1, -0.2, 0.4, 0.3}, true},
        {"constant draft", {0.5, 0.5, 0.5, 0.5}, true},
        {"one nonzero value", {0.0, 0.0, 0.2, 0.0}, true},
        {"no draft", {0.0, 0.0, 0.0, 0.0}, false},
    };
    const double ts[4] = {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0};
    const Trivex front[4] = {FgsFront(ts[0]), FgsFront(ts[1]), FgsFront(ts[2]), FgsFront(ts[3])};
    const Trivex localX[4] = {FgsLocalX(ts[0]), FgsLocalX(ts[1]), FgsLocalX(ts[2]), FgsLocalX(ts[3])};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FrontGeomSegment segment(front, localX, c.values, true);
        EXPECT_EQ(segment.hasDraftAngle, c.hasDraft);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(segment.FrontValue(ts[i]), c.values[i], 1e-14);
            EXPECT_NEAR(Distance(segment.curve.Evaluate(ts[i]), front[i]), 0.0, 1e-14);
            EXPECT_NEAR(Distance(segment.localX.Evaluate(ts[i]), localX[i]), 0.0, 1e-14);
        }
        // The front is a cubic: the interpolant is the curve itself between the samples too.
        EXPECT_NEAR(Distance(segment.curve.Evaluate(0.8), FgsFront(0.8)), 0.0, 1e-14);
        if (!c.hasDraft) {
            for (double coefficient : segment.draftAngle) EXPECT_EQ(coefficient, 0.0);
        }
    }
}

TEST(FrontGeomSegment, ControlPointConstructorStoresItsInputUnchanged) {
    const Trivex front[4] = {{0, 0, 0}, {1, 2, 0}, {2, 2, 0}, {3, 0, 0}};
    const Trivex localX[4] = {{0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 0}};
    const double coefficients[4] = {0.1, 0.2, 0.3, 0.4};
    const FrontGeomSegment segment(front, localX, coefficients, false);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(segment.curve.controlPoints[i], front[i]);
        EXPECT_EQ(segment.localX.controlPoints[i], localX[i]);
        EXPECT_EQ(segment.draftAngle[i], coefficients[i]);
    }
    EXPECT_FALSE(segment.hasDraftAngle);
    EXPECT_EQ(segment.FrontValue(0.5), 0.0);
    const FrontGeomSegment copy = segment;
    EXPECT_EQ(copy.curve.controlPoints[1], front[1]);
    EXPECT_EQ(copy.draftAngle[3], 0.4);
}
