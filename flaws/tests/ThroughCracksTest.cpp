#include "flaws/ThroughCracks.h"

#include "base/tests/WarningCapture.h"
#include "flaws/tests/FlawTestMeasures.h"

#include <gtest/gtest.h>

using namespace ZTools;

struct ThroughGridCase {
    double a, b, c, d;
    int columns, rows, vertices, patches;
};

TEST(ThroughCrack, GridFrontAndArea)
{
    const ThroughGridCase cases[] = {
        {1.0, 1.0, 1.0, 4.0, 8, 2, 27, 32},
        {3.0, 3.0, 3.0, 1.0, 2, 6, 21, 24},
        {1.0, 1.5, 0.5, 2.0, 4, 2, 15, 16}, // bowed front
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.c << " " << c.d);
        ThroughCrack crack({c.a, c.b, c.c, c.d}, TemplateParams());
        crack.refinementLevel = 3; // ignored
        crack.Build();
        EXPECT_EQ(crack.columnCount, c.columns);
        EXPECT_EQ(crack.rowCount, c.rows);
        EXPECT_EQ(crack.vertices.Count(), c.vertices);
        EXPECT_EQ(crack.patches.Count(), c.patches);
        ASSERT_EQ(crack.fronts.Count(), 1);
        EXPECT_EQ(crack.fronts[0].Count(), c.columns + 1);
        EXPECT_EQ(crack.fronts[0][0], (c.columns + 1) * (c.rows + 1) - 1);
        EXPECT_EQ(crack.fronts[0][-1], c.rows);
        EXPECT_EQ(crack.frontGeometry[0].Count(), c.columns);
        // Simpson's rule is exact for the quadratic front.
        EXPECT_NEAR(FlawArea(crack), c.d * (c.a + 4.0 * c.b + c.c) / 6.0, 1e-12);
        EXPECT_LT(EdgeGap(crack), 1e-12);
        const Trivex inside(c.d / 2.0, -1000.0, 0.0);
        ExpectTemplateFronts(crack, &inside);
        // The local x is the front's own direction at both faces too.
        EXPECT_LT(crack.frontGeometry[0][0].localX.Evaluate(0.0).Distance(crack.FrontLocalX(1.0)), 1e-12);
        EXPECT_LT(crack.frontGeometry[0][-1].localX.Evaluate(0.0).Distance(crack.FrontLocalX(1.0 / c.columns)),
                  1e-12);
    }
}

TEST(ThroughCrack, DefaultRadiusAndRefusedParameters)
{
    EXPECT_DOUBLE_EQ(ThroughCrack({0.0, 2.0, 1.0, 1.0}, TemplateParams()).DefaultTemplateRadius(), 0.1);
    EXPECT_DOUBLE_EQ(ThroughCrack({0.0, 0.0, 0.0, 1.0}, TemplateParams()).DefaultTemplateRadius(), 0.0);

    const List<double> refused[] = {{1.0, 1.0, 1.0, 0.0}, {0.0, 0.0, 0.0, 1.0}, {1.0, 1.0, 1.0, 1e-9}};
    for (const List<double>& shape : refused) {
        WarningCapture warnings;
        ThroughCrack crack(shape, TemplateParams());
        crack.Build();
        EXPECT_EQ(crack.patches.Count(), 0);
        EXPECT_EQ(crack.fronts.Count(), 0);
        ASSERT_EQ(warnings.Messages().size(), 1u);
        EXPECT_NE(warnings.Messages()[0].find("Through crack not built"), std::string::npos);
    }
}

TEST(CenterCrack, PatchesFrontsAndArea)
{
    const double a = 1.0, b = 1.2, c = 0.8, d = 0.5, e = 0.7, f = 0.6, g = 2.0;
    CenterCrack crack({a, b, c, d, e, f, g}, TemplateParams());
    crack.Build();
    EXPECT_EQ(crack.vertices.Count(), 9);
    EXPECT_EQ(crack.patches.Count(), 8);
    ASSERT_EQ(crack.fronts.Count(), 2);
    EXPECT_EQ(IdVector(crack.fronts[0]), (std::vector<int>{5, 4, 3}));
    EXPECT_EQ(IdVector(crack.fronts[1]), (std::vector<int>{6, 7, 8}));
    ASSERT_EQ(crack.frontGeometry.Count(), 2);
    EXPECT_EQ(crack.frontGeometry[0].Count(), 2);
    EXPECT_EQ(crack.frontGeometry[1].Count(), 2);
    EXPECT_NEAR(FlawArea(crack), g * (a + 4.0 * b + c) / 6.0 + g * (d + 4.0 * e + f) / 6.0, 1e-12);
    EXPECT_LT(EdgeGap(crack), 1e-12);
    for (const FlawGeometry::Patch& patch : crack.patches)
        EXPECT_GT(patch.surface.Normal(1.0 / 3.0, 1.0 / 3.0).z, 0.0);
    EXPECT_DOUBLE_EQ(crack.DefaultTemplateRadius(), 0.05);

    CenterCrack refined({a, b, c, d, e, f, g}, TemplateParams());
    refined.refinementLevel = 4;
    refined.Build();
    EXPECT_EQ(refined.patches.Count(), 8);
}
