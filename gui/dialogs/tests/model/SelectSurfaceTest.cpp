#include "gui/dialogs/model/SelectSurface.h"

#include "gui/dialogs/tests/analysis/AnalysisDialogTesting.h"
#include "gui/dialogs/tests/model/BrickModels.h"

#include "base/FaceCode.h"
#include "base/tests/WarningCapture.h"
#include "femodel/ElemClass.h"
#include "femodel/ElemFaces.h"
#include "femodel/Set.h"
#include "gui/framework/Canvas.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/view/DisplayObject.h"

#include <fxkeys.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace FX;
using namespace ZTools;
using BrickModels::NodeId;
using BrickModels::Sorted;
namespace adt = AnalysisTesting;

namespace {

std::vector<std::string> Names(const List<String>& names)
{
    std::vector<std::string> out;
    for (const String& name : names)
        out.emplace_back(name.CStr());
    return out;
}

void SendKey(FXWindow* window, FXSelector type, FXuint code)
{
    FXEvent event;
    event.type = type;
    event.code = static_cast<FXint>(code);
    event.text = "";
    window->handle(window, FXSEL(type, 0), &event);
}

/// Node set of the listed lattice points' ids.
Fem::Set& NodeSetOf(FemModel& model, const char* name, const std::vector<int>& ids)
{
    Fem::Set& set = model.NodeSet(String(name));
    for (int id : ids)
        set.AddMember(id);
    return set;
}

/// The ids of the four nodes of the end x = i.
std::vector<int> EndNodes(int i)
{
    return {NodeId(i, 0, 0), NodeId(i, 1, 0), NodeId(i, 0, 1), NodeId(i, 1, 1)};
}

class SelectSurfaceView : public GuiTest::GuiFixture {
protected:
    SelectSurface* Build(const FemModel* shown)
    {
        view = new SelectSurface(window, Z3DView::ViewState(), shown);
        Show(640, 420);
        return view;
    }
    /// The centre pixel of the canvas as the display last drew it.
    FXColor CentrePixel()
    {
        view->UpdateDisplay();
        Z3DView::PixelImage image;
        view->Display()->ReadPixels(image);
        if (image.width == 0)
            return 0;
        const std::uint32_t rgb = image.rows[image.height / 2][image.width / 2];
        return FXRGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
    void ClickCentre()
    {
        Z3DCanvas* canvas = view->Canvas();
        GuiTest::Click(canvas, canvas->getWidth() / 2, canvas->getHeight() / 2);
    }
    FemModel model;
    SelectSurface* view = nullptr;
};

bool Reddish(FXColor c)
{
    return FXREDVAL(c) > FXBLUEVAL(c) + 30;
}

bool Bluish(FXColor c)
{
    return FXBLUEVAL(c) > FXREDVAL(c) + 30;
}

} // namespace

TEST_F(SelectSurfaceView, SetListsAreSortedFilteredAndStartWithTheCutSurface)
{
    BrickModels::TwoBricks(model, 0.0);
    NodeSetOf(model, "b_end", EndNodes(2));
    NodeSetOf(model, "CUT_SURF", EndNodes(0));
    NodeSetOf(model, "A_end", EndNodes(1));
    // A node set that a kind-1 surface uses is offered through the surface only.
    Fem::Set& used = NodeSetOf(model, "used", EndNodes(2));
    Fem::Surface& surface = model.AddSurface(1, String("surf_nodes"), Fem::Surface::NodeBased);
    surface.setIds.Append(used.id);
    // A set carrying "from_surface" goes to the model-surface list; no surface has
    // its name, so ticking it selects nothing.
    Fem::Set& fromSurface = NodeSetOf(model, "fs", EndNodes(1));
    fromSurface.attrs = ClonePtr<Fem::AttrTable>(std::make_unique<Fem::AttrTable>());
    fromSurface.attrs->SetString(String("from_surface"), String("yes"));
    Build(&model);

    EXPECT_EQ(Names(view->ListOf(SelectSurface::LIST_NODE_SETS).names),
              (std::vector<std::string>{"A_end", "CUT_SURF", "b_end"}));
    EXPECT_EQ(Names(view->ListOf(SelectSurface::LIST_SURFACES).names),
              (std::vector<std::string>{"fs", "surf_nodes"}));
    EXPECT_FALSE(view->Button(SelectSurface::ID_SHOW_SURF_SETS)->isEnabled());
    EXPECT_FALSE(view->AutoCutSurf());

    adt::Press(view->Button(SelectSurface::ID_SHOW_NODE_SETS));
    EXPECT_EQ(view->ListMode(), SelectSurface::LIST_NODE_SETS);
    const SelectSurface::SetList& sets = view->ListOf(SelectSurface::LIST_NODE_SETS);
    ASSERT_EQ(sets.values->Count(), 3);
    EXPECT_EQ((std::vector<bool>{(*sets.values)[0], (*sets.values)[1], (*sets.values)[2]}),
              (std::vector<bool>{false, true, false}));
    List<int> nodes;
    view->Faces().SelectedNodes(nodes);
    EXPECT_EQ(Sorted(nodes), Sorted(List<int>(EndNodes(0).data(), 4)));

    // Tick "b_end", hide and show again: the ticks and the selection stay.
    sets.values->SetAt(2, true);
    adt::Press(view->Button(SelectSurface::ID_SHOW_NODE_SETS));
    EXPECT_EQ(view->ListMode(), SelectSurface::LIST_NONE);
    adt::Press(view->Button(SelectSurface::ID_SHOW_NODE_SETS));
    EXPECT_TRUE((*sets.values)[1] && (*sets.values)[2]);
    view->Faces().SelectedNodes(nodes);
    EXPECT_EQ(nodes.Count(), 8);

    // The model-surface item naming no surface selects nothing; the node-set surface
    // selects its nodes.
    adt::Press(view->Button(SelectSurface::ID_SHOW_SURFACES));
    const SelectSurface::SetList& surfaces = view->ListOf(SelectSurface::LIST_SURFACES);
    surfaces.values->SetAt(0, true);
    view->Faces().SelectedNodes(nodes);
    EXPECT_EQ(nodes.Count(), 8);

    // "Unselect all" unticks every list and clears the selection.
    adt::Press(view->Button(SelectSurface::ID_UNSELECT_ALL));
    EXPECT_FALSE((*sets.values)[1] || (*sets.values)[2] || (*surfaces.values)[0]);
    view->Faces().SelectedNodes(nodes);
    EXPECT_EQ(nodes.Count(), 0);

    // A model without sets disables every show button.
    FemModel bare;
    BrickModels::TwoBricks(bare, 0.0);
    view->SetModel(&bare);
    for (int id : {SelectSurface::ID_SHOW_NODE_SETS, SelectSurface::ID_SHOW_SURF_SETS, SelectSurface::ID_SHOW_SURFACES})
        EXPECT_FALSE(view->Button(id)->isEnabled()) << id;
}

TEST_F(SelectSurfaceView, ReadsRetainedFiles)
{
    BrickModels::TwoBricks(model, 0.0, 3);
    Build(&model);

    // A RETAINED_NODES section of 12 ids, through the button and the file dialog.
    std::string ids;
    std::vector<int> expected;
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k)
                expected.push_back(NodeId(i, j, k));
    std::sort(expected.begin(), expected.end());
    for (int n = 0; n < 12; ++n)
        ids += (n % 10 == 0 ? "\n " : " ") + std::to_string(expected[n]);
    const std::string section = adt::HomeFile("kept_RETAINED.txt", "RETAINED_NODES\n(\nVERSION: 1\nLEN: 12" + ids +
                                                                        "\n)\n");
    adt::AnswerFileDialog(section);
    adt::Press(view->Button(SelectSurface::ID_READ_RETAINED));
    EXPECT_TRUE(GuiTest::ModalAnswered());
    List<int> nodes;
    view->Faces().SelectedNodes(nodes);
    EXPECT_EQ(Sorted(nodes), expected);
    view->UnselectAll();

    // A version above 1 is a format error naming the file; nothing is selected.
    const std::string v2 = adt::HomeFile("v2.txt", "RETAINED_NODES\n(\nVERSION: 2\nLEN: 1\n 1\n)\n");
    std::string caption, text;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        caption = static_cast<FXTopWindow*>(modal)->getTitle().text();
        text = adt::LabelTexts(modal);
        adt::Cancel(modal);
    });
    EXPECT_FALSE(view->ReadRetainedFile(String(v2.c_str())));
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "File Format Error");
    EXPECT_NE(text.find("Format error in file (" + v2 + ")"), std::string::npos) << text;
    view->Faces().SelectedNodes(nodes);
    EXPECT_EQ(nodes.Count(), 0);

    // A list of face codes selects those faces of element 3 as one selected surface.
    const std::string codes = adt::HomeFile("codes.txt", "30\r\n31 extra\n\n");
    const int before = view->Faces().SurfaceCount();
    EXPECT_TRUE(view->ReadRetainedFile(String(codes.c_str())));
    List<int> selected;
    view->Faces().SelectedFaceCodes(selected);
    EXPECT_EQ(Sorted(selected), (std::vector<int>{30, 31}));
    EXPECT_EQ(view->Faces().SurfaceCount(), before + 1);
    EXPECT_TRUE(view->Faces().IsSurfaceSelected(-1));
}

TEST_F(SelectSurfaceView, ShiftClickTogglesTheFaceUnderThePointer)
{
    BrickModels::TwoBricks(model, 0.0);
    Build(&model);
    Dict<int, int> all;
    for (const auto& entry : model.nodes)
        all.Set(entry.key, 0);
    view->Faces().GroupFaces(all, true);
    ASSERT_TRUE(view->IsCreated());
    const FXColor selectable = CentrePixel();
    ASSERT_TRUE(Bluish(selectable)) << std::hex << selectable;

    // Without Shift a click changes nothing.
    ClickCentre();
    EXPECT_TRUE(Bluish(CentrePixel()));

    SendKey(view, SEL_KEYPRESS, KEY_Shift_L);
    ClickCentre();
    EXPECT_TRUE(Reddish(CentrePixel()));
    List<int> codes;
    view->Faces().SelectedFaceCodes(codes);
    EXPECT_GT(codes.Count(), 0);
    ClickCentre();
    EXPECT_TRUE(Bluish(CentrePixel()));
    SendKey(view, SEL_KEYRELEASE, KEY_Shift_L);
    ClickCentre();
    EXPECT_TRUE(Bluish(CentrePixel()));
}

// The second brick's id is one above the largest that face codes reach: its
// faces are shown and picked, and when the selection is read back as face
// codes the window says how many it leaves out, once.
TEST_F(SelectSurfaceView, SelectedFacesNoCodeNamesAreSaidWhenReadAsFaceCodes)
{
    BrickModels::TwoBricks(model, 0.0, Fem::kLargestFaceCodeElem);
    Build(&model);
    Dict<int, int> all;
    for (const auto& entry : model.nodes)
        all.Set(entry.key, 0);
    view->Faces().GroupFaces(all, true);
    adt::Press(view->Button(SelectSurface::ID_SELECT_ALL));

    ZTools::WarningCapture warnings;
    List<int> codes;
    view->Faces().SelectedFaceCodes(codes);
    // The first brick's five outer faces; the face between the two is inside.
    EXPECT_EQ(codes.Count(), 5);
    for (int code : codes)
        EXPECT_EQ(Fem::FaceCodeElem(code), Fem::kLargestFaceCodeElem);
    const std::vector<std::string> expected = {"WARNING 5 selected faces belong to elements with ids above 214748363, "
                                               "which no face code can name: they are left out"};
    EXPECT_EQ(warnings.Messages(), expected);

    // Nothing is said when every selected face has a code.
    adt::Press(view->Button(SelectSurface::ID_UNSELECT_ALL));
    view->Faces().SelectFaceCodes(codes);
    view->Faces().SelectedFaceCodes(codes);
    EXPECT_EQ(codes.Count(), 5);
    EXPECT_EQ(warnings.Messages(), expected);
}

// The small models' elements have a positive volume in their own corner
// order, so the faces the selection tests pick face out of the body.
TEST(BrickModelsTest, EveryElementHasAPositiveJacobian)
{
    const auto jacobian = [](const FemModel& model, const FemModel::Elem& elem, const Trivex& point) {
        const ElemClass* elemClass = SolidElemClassOf(elem.type);
        std::vector<Trivex> derivatives(elem.nodes.Count());
        elemClass->ShapeDerivatives(point, derivatives.data());
        Trivex dx, dy, dz;  // the rows of the Jacobian: d(x, y, z)/d(xi, eta, zeta)
        for (int n = 0; n < elem.nodes.Count(); ++n) {
            const Trivex& at = model.nodes.Get(elem.nodes[n]).position;
            dx = dx + derivatives[n] * at.x;
            dy = dy + derivatives[n] * at.y;
            dz = dz + derivatives[n] * at.z;
        }
        return dx.Dot(dy.Cross(dz));
    };
    for (const double degrees : {0.0, 30.0, -30.0}) {
        FemModel model;  // eight-node bricks: the natural domain is [0, 1] along each axis
        BrickModels::TwoBricks(model, degrees);
        for (const auto entry : model.elems)
            for (const Trivex point : {Trivex(0.5, 0.5, 0.5), Trivex(0, 0, 0), Trivex(1, 1, 1)})
                EXPECT_GT(jacobian(model, entry.value, point), 0.0) << degrees << " degrees, element " << entry.key;
    }
    FemModel quadratic;
    BrickModels::QuadraticBrick(quadratic);
    // The 20-node brick's natural domain is [-1, 1] along each axis: a unit cube has 1/8.
    EXPECT_NEAR(jacobian(quadratic, quadratic.elems.Get(1), Trivex(0, 0, 0)), 0.125, 1e-12);
}
