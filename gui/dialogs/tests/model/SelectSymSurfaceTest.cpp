#include "gui/dialogs/model/SelectSymSurface.h"

#include "gui/dialogs/tests/model/BrickModels.h"

#include "gui/framework/Canvas.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/view/DisplayObject.h"

#include <fxkeys.h>
#include <gtest/gtest.h>

using namespace FX;
using namespace ZTools;
using BrickModels::NodeId;
using BrickModels::Sorted;

namespace {

class SymSurfaceView : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        BrickModels::TwoBricks(model, 0.0);
        view = new SelectSymSurface(window, Z3DView::ViewState());
        Show(520, 400);
        view->SetModel(&model);
        AddCandidates();
    }
    /// "tops": the top faces of both bricks (a node set); "left_top": brick 1's
    /// top face (a face code), added later, so it takes that face.
    void AddCandidates()
    {
        Dict<int, int> tops;
        for (int i = 0; i <= 2; ++i)
            for (int j = 0; j < 2; ++j)
                tops.Set(NodeId(i, j, 1), 0);
        view->AddNodeSurface(tops, String("tops"));
        Dict<int, int> codes;
        codes.Set(11, 0);
        view->AddFaceCodeSurface(codes, String("left_top"));
    }
    /// Shift+click at a model point's pixel.
    void ShiftClickAt(const Trivex& point, bool shift = true)
    {
        view->UpdateDisplay();
        const Z3DView::WindowPoint pixel = view->Display()->Project(point);
        FXEvent key;
        key.code = KEY_Shift_R;
        key.text = "";
        if (shift)
            view->handle(view, FXSEL(SEL_KEYPRESS, 0), &key);
        GuiTest::Click(view->Canvas(), pixel.x, pixel.y);
        if (shift)
            view->handle(view, FXSEL(SEL_KEYRELEASE, 0), &key);
    }
    String Chosen(int* kind = nullptr, Trivex* normal = nullptr, List<int>* nodes = nullptr)
    {
        String name("unset");
        int k = 99;
        Trivex n(9, 9, 9);
        List<int> ids{-5};
        view->GetSelected(name, k, n, ids);
        if (kind)
            *kind = k;
        if (normal)
            *normal = n;
        if (nodes)
            *nodes = ids;
        return name;
    }
    FemModel model;
    SelectSymSurface* view = nullptr;
};

} // namespace

TEST_F(SymSurfaceView, ShiftClickChoosesOneSurfaceAtATime)
{
    int kind = 0;
    Trivex normal;
    List<int> nodes;
    EXPECT_FALSE(view->HasSelection());
    EXPECT_EQ(std::string(Chosen(&kind, &normal, &nodes).CStr()), "");
    EXPECT_EQ(kind, -1);
    EXPECT_EQ(normal.x, 9.0); // left as it was
    EXPECT_EQ(nodes.Count(), 1);

    // Without Shift nothing is chosen.
    ShiftClickAt({0.5, 0.5, 1.0}, false);
    EXPECT_FALSE(view->HasSelection());

    // Brick 1's top lies in both candidates: the later one has it.
    ShiftClickAt({0.5, 0.5, 1.0});
    ASSERT_TRUE(view->HasSelection());
    EXPECT_EQ(std::string(Chosen(&kind, &normal, &nodes).CStr()), "left_top");
    EXPECT_EQ(kind, 1);
    EXPECT_NEAR(std::fabs(normal.z), 1.0, 1e-12);
    EXPECT_NEAR(normal.x * normal.x + normal.y * normal.y, 0.0, 1e-12);
    EXPECT_EQ(Sorted(nodes), (std::vector<int>{NodeId(0, 0, 1), NodeId(1, 0, 1), NodeId(0, 1, 1), NodeId(1, 1, 1)}));

    // Brick 2's top moves the choice to "tops", which reports the corners of
    // both its faces, also the one that "left_top" took for picking.
    ShiftClickAt({1.5, 0.5, 1.0});
    EXPECT_EQ(std::string(Chosen(&kind, nullptr, &nodes).CStr()), "tops");
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(nodes.Count(), 6);
    // Again on it: nothing is chosen.
    ShiftClickAt({1.5, 0.5, 1.0});
    EXPECT_FALSE(view->HasSelection());
    EXPECT_EQ(std::string(Chosen(&kind).CStr()), "");
    EXPECT_EQ(kind, -1);
}

TEST_F(SymSurfaceView, EnteringThePageAgainKeepsTheChoice)
{
    // Back and Next run SetModel and add the candidates again: the chosen one
    // stays chosen, and no candidate of the earlier table is left behind.
    ShiftClickAt({0.5, 0.5, 1.0});
    ASSERT_EQ(std::string(Chosen().CStr()), "left_top");
    view->SetModel(&model);
    EXPECT_EQ(view->Surfaces().Count(), 0);
    AddCandidates();
    EXPECT_EQ(view->Surfaces().Count(), 2);
    EXPECT_EQ(std::string(Chosen().CStr()), "left_top");

    // Another model: no candidate of the earlier table indexes the new one.
    FemModel other;
    BrickModels::QuadraticBrick(other);
    view->SetModel(&other);
    for (const SelectSymSurface::Face& face : view->Faces())
        EXPECT_EQ(face.surface, -1);
    EXPECT_FALSE(view->HasSelection());
}

TEST(SymSurfaceNormal, FirstFaceCornersGiveTheNormal)
{
    // Corners (0,0,0), (1,0,0), (0,1,0) in this order give (0, 0, 1).
    Dict<int, Trivex> positions;
    positions.Set(1, Trivex(0, 0, 0));
    positions.Set(2, Trivex(1, 0, 0));
    positions.Set(3, Trivex(0, 1, 0));
    const Trivex n = FaceCornerPlaneNormal(List<int>{1, 2, 3}, positions);
    EXPECT_EQ(n.x, 0.0);
    EXPECT_EQ(n.y, 0.0);
    EXPECT_EQ(n.z, 1.0);
    positions.Set(3, Trivex(2, 0, 0));
    EXPECT_EQ(FaceCornerPlaneNormal(List<int>{1, 2, 3}, positions).Length(), 0.0);
}
