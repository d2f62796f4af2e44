/*
 * Checks flat cracks whose fronts are quadratics across the plate thickness. The first tests build
 * through and centre cracks and compare grid sizes, vertex ids, front order and area with values
 * worked out from the parameters. Refused parameters must leave the crack empty and give a single
 * warning. The last test passes built cracks to WidenedPastPlateFaces, which returns a new crack
 * and a shift along x, and compares old and new fronts point by point after adding that shift.
 */
#include "flaws/ThroughCracks.h"

#include "base/tests/WarningCapture.h"
#include "flaws/tests/FlawTestMeasures.h"

#include <gtest/gtest.h>

using namespace ZTools;

// The last two numbers follow from the grid: (columns + 1) * (rows + 1) vertices and two triangles
// for each cell. For 8 columns and 2 rows that is 27 and 32.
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
        // Ids count up along a column first, and the front takes the last id of each column,
        // starting from the far one. With 8 columns and 2 rows it runs from 26 to 2.
        EXPECT_EQ(crack.fronts[0][0], (c.columns + 1) * (c.rows + 1) - 1);
        EXPECT_EQ(crack.fronts[0][-1], c.rows);
        EXPECT_EQ(crack.frontGeometry[0].Count(), c.columns);
        // Simpson's rule is exact for the quadratic front.
        EXPECT_NEAR(FlawArea(crack), c.d * (c.a + 4.0 * c.b + c.c) / 6.0, 1e-12);
        EXPECT_LT(EdgeGap(crack), 1e-12);
        // A point this far below the front lies all but straight along -y from anywhere on it.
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
    // The first depth is zero here, and the radius of 0.1 is a twentieth of the second one, 2.
    EXPECT_DOUBLE_EQ(ThroughCrack({0.0, 2.0, 1.0, 1.0}, TemplateParams()).DefaultTemplateRadius(), 0.1);
    EXPECT_DOUBLE_EQ(ThroughCrack({0.0, 0.0, 0.0, 1.0}, TemplateParams()).DefaultTemplateRadius(), 0.0);

    // A plate without thickness, a crack without any depth, and a thickness that is positive but
    // still too small to build on.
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
    // The fronts list their ids in opposite order, 5 down to 3 and 6 up to 8.
    EXPECT_EQ(IdVector(crack.fronts[0]), (std::vector<int>{5, 4, 3}));
    EXPECT_EQ(IdVector(crack.fronts[1]), (std::vector<int>{6, 7, 8}));
    ASSERT_EQ(crack.frontGeometry.Count(), 2);
    EXPECT_EQ(crack.frontGeometry[0].Count(), 2);
    EXPECT_EQ(crack.frontGeometry[1].Count(), 2);
    // Each side is integrated by itself: 2.2 above and 1.3 below, 3.5 together.
    EXPECT_NEAR(FlawArea(crack), g * (a + 4.0 * b + c) / 6.0 + g * (d + 4.0 * e + f) / 6.0, 1e-12);
    EXPECT_LT(EdgeGap(crack), 1e-12);
    for (const FlawGeometry::Patch& patch : crack.patches)
        EXPECT_GT(patch.surface.Normal(1.0 / 3.0, 1.0 / 3.0).z, 0.0);
    // This is a twentieth of a = 1, not of the largest depth, 1.2.
    EXPECT_DOUBLE_EQ(crack.DefaultTemplateRadius(), 0.05);

    CenterCrack refined({a, b, c, d, e, f, g}, TemplateParams());
    // The refinement level has no effect on this crack either, so the patch count stays at 8.
    refined.refinementLevel = 4;
    refined.Build();
    EXPECT_EQ(refined.patches.Count(), 8);
}

// Fronts that end on a plate face run on past it along the same quadratic,
// by a twentieth of the thickness, and only past the faces where they end.
TEST(WidenedPastPlateFaces, OnlyFacesWithAFrontEndAreCrossed)
{
    struct Case {
        const char* name;
        bool low, high;
        double shift, thickness;
    };
    // The margin is 0.2 for a thickness of 4. Crossing the low face also moves the origin, hence
    // the shift of -0.2; crossing the far face only adds thickness.
    const double d = 4.0, m = 0.05 * d;
    const Case cases[] = {
        {"no end on a face", false, false, 0.0, d},
        {"ends on the face x = 0", true, false, -m, d + m},
        {"ends on the far face", false, true, 0.0, d + m},
        {"ends on both faces", true, true, -m, d + 2.0 * m},
    };
    ThroughCrack through({1.0, 1.5, 0.5, d}, TemplateParams());
    through.Build();
    CenterCrack center({1.0, 1.5, 0.5, 0.5, 0.75, 1.25, d}, TemplateParams());
    center.Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Front ends lie at x = 0 or x = 4, so comparing with the middle, 2, tells which face an
        // end is on.
        const auto onFace = [&](const Trivex& end) { return end.x < 0.5 * d ? c.low : c.high; };
        // No case expects 1, so a shift that was never written would be noticed.
        double shift = 1.0;
        std::unique_ptr<ParametricFlaw> wide = WidenedPastPlateFaces(through, onFace, shift);
        if (!c.low && !c.high) {
            EXPECT_FALSE(wide);
            EXPECT_FALSE(WidenedPastPlateFaces(center, onFace, shift));
            continue;
        }
        ASSERT_TRUE(wide);
        EXPECT_DOUBLE_EQ(shift, c.shift);
        auto* widened = dynamic_cast<ThroughCrack*>(wide.get());
        ASSERT_TRUE(widened);
        EXPECT_DOUBLE_EQ(widened->Param(3), c.thickness);
        // The same front, moved by the shift, over the wider range.
        for (const double s : {0.0, 0.3, 0.5, 1.0}) {
            const double x = s * d;
            // The widened crack measures x from its own low face. With both faces crossed, x = 1.2
            // becomes (1.2 + 0.2) / 4.4 = 0.318 of its range, and adding the shift to the point
            // found there gives 1.2 back.
            const Trivex p = widened->FrontPoint((x - shift) / c.thickness);
            EXPECT_NEAR(p.x + shift, x, 1e-12);
            // Equal depths at equal places show that the shape values were recomputed for the
            // longer range, not just stretched over it.
            EXPECT_NEAR(p.y, through.FrontPoint(s).y, 1e-12);
        }
        const Trivex first = widened->FrontPoint(0.0), last = widened->FrontPoint(1.0);
        EXPECT_NEAR(first.x + shift, c.low ? -m : 0.0, 1e-12);
        EXPECT_NEAR(last.x + shift, c.high ? d + m : d, 1e-12);

        std::unique_ptr<ParametricFlaw> wideCenter = WidenedPastPlateFaces(center, onFace, shift);
        auto* centered = dynamic_cast<CenterCrack*>(wideCenter.get());
        ASSERT_TRUE(centered);
        EXPECT_DOUBLE_EQ(centered->Param(6), c.thickness);
        for (const double s : {0.0, 0.3, 1.0}) {
            const double t = (s * d - shift) / c.thickness;
            EXPECT_NEAR(centered->UpperPoint(t).y, center.UpperPoint(s).y, 1e-12);
            EXPECT_NEAR(centered->LowerPoint(t).y, center.LowerPoint(s).y, 1e-12);
        }
        // The fronts are there without a call of Build in this test: the widened crack comes back
        // already built.
        EXPECT_EQ(centered->fronts.Count(), 2);
    }
    // Other flaws and a plate without thickness are left to the caller.
    const auto always = [](const Trivex&) { return true; };
    double shift = 0.0;
    EXPECT_FALSE(WidenedPastPlateFaces(FlawGeometry(), always, shift));
    ThroughCrack flat({1.0, 1.0, 1.0, 0.0}, TemplateParams());
    EXPECT_FALSE(WidenedPastPlateFaces(flat, always, shift));
}
