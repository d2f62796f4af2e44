// The crack front orientation view: the position list, the wedge with the
// crack axes at the chosen point, the normal plane, and the slip planes,
// cube and axes mapped through the material axes.
#include "gui/dialogs/sif/ViewOrient.h"

#include "gui/dialogs/tests/sif/SifDialogTesting.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewMakers.h"
#include "records/CrackGrowthData.h"

#include <string>
#include <vector>

using namespace FX;
using ZTools::CrackGrowthData;
using ZTools::FrontPoint;
using ZTools::String;
using ZTools::Trivex;

namespace {

/// One front of seven points; point i has its crack x axis along global
/// x + i y (normalized), y axis along global y, z axis their cross product.
CrackGrowthData SevenPoints()
{
    CrackGrowthData data;
    data.EnsureStepFrontPoint(0, 0, 6);
    for (int i = 0; i < 7; ++i) {
        FrontPoint& point = data.steps[0].fronts[0].points[i];
        point.presence = FrontPoint::HAS_NPOS | FrontPoint::HAS_AXES;
        point.NPos = i / 6.0;
        point.Axes[0] = Trivex(1, 0, 0);
        point.Axes[1] = Trivex(0, 0, 1);
        point.Axes[2] = Trivex(0, -1, 0);
    }
    data.steps[0].fronts[0].points[4].Axes[0] = Trivex(0, 1, 0);
    data.steps[0].fronts[0].points[4].Axes[1] = Trivex(-1, 0, 0);
    data.steps[0].fronts[0].points[4].Axes[2] = Trivex(0, 0, 1);
    return data;
}

int Count(const DisplayObject& display, const char* group, int what)
{
    const DisplayObject::Group* found = display.FindGroup(String(group));
    if (!found)
        return -1;
    switch (what) {
    case 0:
        return found->vectors ? found->vectors->Count() : 0;
    case 1:
        return found->texts ? found->texts->Count() : 0;
    default:
        return found->triangles ? found->triangles->Count() : 0;
    }
}

std::vector<std::string> Texts(const DisplayObject& display, const char* group)
{
    std::vector<std::string> texts;
    const DisplayObject::Group* found = display.FindGroup(String(group));
    if (found && found->texts)
        for (const DisplayObject::Text& text : *found->texts)
            texts.emplace_back(text.text.CStr());
    return texts;
}

bool Near(const Trivex& a, const Trivex& b)
{
    return (a - b).Length() < 1e-12;
}

class OrientationView : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        RegisterViewMakers();
    }
    ViewOrient* Open(const CrackGrowthData& data, const Trivex axes[3])
    {
        this->data = data;
        view = new ViewOrient(window, 0, 0, &this->data, Z3DView::ViewState(), axes);
        Show(700, 500);
        return view;
    }
    const DisplayObject& Shown() const { return *static_cast<const DisplayObject*>(view->display); }

    CrackGrowthData data;
    ViewOrient* view = nullptr;
};

const Trivex kGlobal[3] = {Trivex(1, 0, 0), Trivex(0, 1, 0), Trivex(0, 0, 1)};

TEST_F(OrientationView, SevenPointsStartInTheMiddleWithTheWedgeAndTheCrackAxes)
{
    ViewOrient* shown = Open(SevenPoints(), kGlobal);
    EXPECT_EQ(shown->frontLocation.value, 3);
    EXPECT_EQ(sif_test::ListItems(shown->locationList),
              (std::vector<std::string>{"0.0000", "0.1667", "0.3333", "0.5000", "0.6667", "0.8333", "1.0000"}));
    // The wedge (seven edges, two faces) and the three axes with their names.
    EXPECT_EQ(Count(Shown(), "crack", 0), 10);
    EXPECT_EQ(Count(Shown(), "crack", 2), 4);
    EXPECT_EQ(Texts(Shown(), "crack"), (std::vector<std::string>{"Xc", "Yc", "Zc"}));
    EXPECT_TRUE(Near(Shown().FindGroup(String("crack"))->texts->At(0).position, Trivex(1.5, 0, 0)));
    EXPECT_EQ(Count(Shown(), "plane", 0), 0);
    EXPECT_EQ(Count(Shown(), "cube", 0), 0);

    // Another point: its own axes.
    shown->frontLocation.Set(4);
    EXPECT_TRUE(Near(Shown().FindGroup(String("crack"))->texts->At(0).position, Trivex(0, 1.5, 0)));

    // Only the wedge; the normal plane adds a square ahead of the front,
    // normal to the front direction (crack z).
    shown->frontLocation.Set(3);
    shown->crackAxisOn.Set(false);
    EXPECT_EQ(Count(Shown(), "crack", 0), 7);
    EXPECT_EQ(Count(Shown(), "crack", 1), 0);
    shown->normalPlaneOn.Set(true);
    EXPECT_EQ(Count(Shown(), "crack", 0), 11);
    const auto& triangles = *Shown().FindGroup(String("crack"))->triangles;
    ASSERT_EQ(triangles.Count(), 6);
    for (const Trivex& corner : triangles[-1].corners)
        EXPECT_NEAR(corner.Dot(Trivex(0, -1, 0)), 0.0, 1e-12);
    EXPECT_NEAR(triangles[-1].color.red, 0.85F, 1e-6);
}

TEST_F(OrientationView, SlipPlanesCubeAndAxesFollowTheMaterialAxes)
{
    // Material x along global y, y along -x: rows of the material-to-global map.
    const Trivex turned[3] = {Trivex(0, -1, 0), Trivex(1, 0, 0), Trivex(0, 0, 1)};
    ViewOrient* shown = Open(SevenPoints(), turned);
    shown->slipPlaneOn[0].Set(true);
    // Four red edges, the normal and three directions.
    EXPECT_EQ(Count(Shown(), "plane", 0), 8);
    EXPECT_EQ(Count(Shown(), "plane", 2), 2);
    EXPECT_EQ(Texts(Shown(), "plane"), (std::vector<std::string>{"111", "01-1", "-101", "1-10"}));
    const auto& vectors = *Shown().FindGroup(String("plane"))->vectors;
    EXPECT_TRUE(Near(vectors[4].end, Trivex(-1, 1, 1)));   // M (1, 1, 1)
    EXPECT_NEAR(vectors[0].color.red, 1.0F, 1e-6);
    EXPECT_NEAR(vectors[0].color.green, 0.0F, 1e-6);
    // The rectangle lies in the plane.
    const Trivex normal = Trivex(-1, 1, 1).Normalized();
    for (int e = 0; e < 4; ++e)
        EXPECT_NEAR(vectors[e].start.Dot(normal), 0.0, 1e-12);
    shown->slipPlaneOn[3].Set(true);
    EXPECT_EQ(Texts(Shown(), "plane").size(), 8u);
    EXPECT_EQ(Texts(Shown(), "plane")[4], "-1-11");

    shown->materialCubeOn.Set(true);
    EXPECT_EQ(Count(Shown(), "cube", 0), 12);
    EXPECT_EQ(Count(Shown(), "cube", 2), 12);
    EXPECT_EQ(Count(Shown(), "cube", 1), 0);
    shown->materialAxisOn.Set(true);
    EXPECT_EQ(Texts(Shown(), "cube"), (std::vector<std::string>{"a1", "a2", "a3"}));
    EXPECT_TRUE(Near(Shown().FindGroup(String("cube"))->texts->At(0).position, Trivex(0, 1.4, 0)));
}

TEST_F(OrientationView, ANormalAlongXCollapsesTheRectangleButKeepsTheDirections)
{
    // Material (1, 1, 1) turned onto global x.
    const Trivex n = Trivex(1, 1, 1).Normalized();
    const Trivex a = Trivex(1, -1, 0).Normalized();
    const Trivex b = n.Cross(a);
    const Trivex rows[3] = {n, a, b};
    ViewOrient* shown = Open(SevenPoints(), rows);
    shown->slipPlaneOn[0].Set(true);
    const auto& vectors = *Shown().FindGroup(String("plane"))->vectors;
    ASSERT_EQ(vectors.Count(), 8);
    for (int e = 0; e < 4; ++e)
        EXPECT_TRUE(Near(vectors[e].start, Trivex()));
    EXPECT_NEAR(vectors[4].end.x, std::sqrt(3.0), 1e-12);
    EXPECT_EQ(Texts(Shown(), "plane").size(), 4u);
}

TEST_F(OrientationView, AFrontWithoutPointsDrawsNothingAndListsNothing)
{
    CrackGrowthData data;
    data.EnsureStepFrontPoint(0, 0, 0);
    data.steps[0].fronts[0].points.Clear();
    ViewOrient* shown = Open(data, kGlobal);
    EXPECT_EQ(shown->locationList->getNumItems(), 0);
    EXPECT_EQ(Count(Shown(), "crack", 0), 0);
    shown->frontLocation.Set(2);
    EXPECT_EQ(Count(Shown(), "crack", 0), 0);
}

} // namespace
