#include "flaws/LongCracks.h"

#include "base/tests/WarningCapture.h"
#include "flaws/tests/FlawTestMeasures.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace ZTools;

struct LongCountCase {
    double a, b, r;
    int level;
    List<int> counts;
};

TEST(LongCrack, ChainCounts)
{
    const LongCountCase cases[] = {
        {10.0, 2.0, 0.5, 1, {2, 5, 40, 5, 2, 40}}, // a / r = 20 doubles deep edge and mouth twice
        {2.0, 4.0, 0.4, 1, {32, 5, 10, 5, 32, 10}}, // b / r = 10 and b / a = 2 double the sides four times
        {4.0, 1.0, 0.5, 2, {4, 10, 20, 10, 4, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.r);
        LongCrack crack({c.a, c.b, c.r}, TemplateParams());
        crack.refinementLevel = c.level;
        crack.Build();
        ASSERT_EQ(crack.segmentCounts.Count(), 6);
        int sum = 0;
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(crack.segmentCounts[i], c.counts[i]) << i;
            sum += c.counts[i];
        }
        EXPECT_EQ(crack.outlineCount, sum);
        ASSERT_EQ(crack.fronts.Count(), 1);
        EXPECT_EQ(crack.fronts[0].Count(), sum - c.counts[5] + 1);
        EXPECT_EQ(crack.fronts[0][-1], sum - c.counts[5]);
        EXPECT_DOUBLE_EQ(crack.templateParams.Radii[0], 0.1 * c.r);
        const Trivex inside(0.0, -c.b, 0.0);
        ExpectTemplateFronts(crack, &inside);
    }
}

TEST(LongCrack, AreaAndShape)
{
    const double a = 10.0, b = 2.0, r = 0.5;
    LongCrack crack({a, b, r}, TemplateParams());
    crack.Build();
    EXPECT_NEAR(FlawArea(crack), a * b - (2.0 - std::numbers::pi / 2.0) * r * r, 1e-5);
    EXPECT_LT(EdgeGap(crack), 1e-12);
    // The front starts and ends on the mouth line y = -(b - r).
    const Trivex first = crack.vertices.Get(crack.fronts[0][0]);
    const Trivex last = crack.vertices.Get(crack.fronts[0][-1]);
    EXPECT_DOUBLE_EQ(first.x, a / 2.0);
    EXPECT_DOUBLE_EQ(first.y, -(b - r));
    EXPECT_DOUBLE_EQ(last.x, -a / 2.0);
    EXPECT_DOUBLE_EQ(last.y, -(b - r));
}

TEST(ELongCrack, CountsAndArea)
{
    const double a = 10.0, r = 1.0;
    ELongCrack crack({a, r}, TemplateParams());
    crack.refinementLevel = 2;
    crack.Build();
    ASSERT_EQ(crack.segmentCounts.Count(), 4);
    EXPECT_EQ(crack.segmentCounts[0], 20);
    EXPECT_EQ(crack.segmentCounts[1], 40);
    EXPECT_EQ(crack.outlineCount, 120);
    ASSERT_EQ(crack.fronts.Count(), 1);
    EXPECT_EQ(crack.fronts[0].Count(), 121);
    EXPECT_EQ(crack.fronts[0][-1], 0);
    EXPECT_NEAR(FlawArea(crack), (a - 2.0 * r) * 2.0 * r + std::numbers::pi * r * r, 1e-6);
    EXPECT_DOUBLE_EQ(crack.DefaultTemplateRadius(), 0.1);
    const Trivex inside(0.0, 0.0, 0.0);
    ExpectTemplateFronts(crack, &inside);
}

TEST(LongCrack, NonPositiveParametersBuildNothing)
{
    WarningCapture warnings;
    LongCrack noRadius({10.0, 2.0, 0.0}, TemplateParams());
    noRadius.Build();
    ELongCrack noLength({0.0, 1.0}, TemplateParams());
    noLength.Build();
    EXPECT_EQ(noRadius.patches.Count() + noLength.patches.Count(), 0);
    EXPECT_EQ(noRadius.fronts.Count() + noLength.fronts.Count(), 0);
    EXPECT_TRUE(warnings.Messages().empty());
}

TEST(LongCrack, CrossingOutlineReportsOnce)
{
    // Corners deeper than the crack make the outline cross itself.
    WarningCapture warnings;
    TemplateParams params;
    params.Radii = List<double>{0.7};
    LongCrack crack({10.0, 1.0, 3.0}, params);
    crack.Build();
    EXPECT_EQ(crack.patches.Count(), 0);
    EXPECT_EQ(crack.fronts.Count(), 0);
    ASSERT_EQ(crack.templateParams.Radii.Count(), 1);
    EXPECT_EQ(crack.templateParams.Radii[0], 0.7);
    int reports = 0;
    for (const std::string& message : warnings.Messages())
        reports += message.find("Error defining new flaw") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

// A long crack whose front ends on a face of the part gets its mouth moved past
// the face along the straight sides, by a fifth of the depth or twice the
// template radius, whichever is more, and keeps the caller's template radii;
// the deep side keeps its place. A crack with no end on a face, another flaw
// and one without depth are left as they are.
TEST(LongCrack, MouthOnAFaceRunsOnPastIt)
{
    const double a = 10.0, b = 2.0, r = 0.5;
    struct Case {
        const char* name;
        bool onFace;
        double radius, margin;
    };
    const Case cases[] = {
        {"no end on a face", false, 0.1, 0.0},
        {"mouth on a face, small template", true, 0.1, 0.2 * b},
        {"mouth on a face, template wider than a fifth of the depth", true, 0.3, 0.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LongCrack crack({a, b, r}, TemplateParams());
        crack.Build();
        crack.templateParams.Radii = List<double>{c.radius};
        const auto onFace = [&](const Trivex& end) { return c.onFace && end.y == -(b - r); };
        const std::unique_ptr<ParametricFlaw> wide = MouthPastFace(crack, onFace);
        if (!c.onFace) {
            EXPECT_FALSE(wide);
            continue;
        }
        auto* longer = dynamic_cast<LongCrack*>(wide.get());
        ASSERT_TRUE(longer);
        EXPECT_DOUBLE_EQ(longer->Param(0), a);
        EXPECT_DOUBLE_EQ(longer->Param(1), b + c.margin);
        EXPECT_DOUBLE_EQ(longer->Param(2), r);
        ASSERT_EQ(longer->templateParams.Radii.Count(), 1);
        EXPECT_EQ(longer->templateParams.Radii[0], c.radius);
        ASSERT_EQ(longer->fronts.Count(), 1);
        const Trivex first = longer->vertices.Get(longer->fronts[0][0]);
        const Trivex last = longer->vertices.Get(longer->fronts[0][-1]);
        EXPECT_DOUBLE_EQ(first.x, a / 2.0);
        EXPECT_DOUBLE_EQ(last.x, -a / 2.0);
        EXPECT_NEAR(first.y, -(b - r) - c.margin, 1e-12);
        EXPECT_NEAR(last.y, -(b - r) - c.margin, 1e-12);
        // The deep side, y = r, is where it was.
        double deepest = -1e9;
        for (const int id : longer->fronts[0])
            deepest = std::max(deepest, longer->vertices.Get(id).y);
        EXPECT_NEAR(deepest, r, 1e-12);
        EXPECT_NEAR(FlawArea(*longer), FlawArea(crack) + a * c.margin, 1e-5);
    }
    const auto always = [](const Trivex&) { return true; };
    EXPECT_FALSE(MouthPastFace(FlawGeometry(), always));
    ELongCrack embedded({a, r}, TemplateParams());
    embedded.Build();
    EXPECT_FALSE(MouthPastFace(embedded, always));
    LongCrack flat({a, 0.0, r}, TemplateParams());
    EXPECT_FALSE(MouthPastFace(flat, always));
}
