#include "gui/dialogs/analysis/DefineCoordSys.h"

#include "base/SettingsRegistry.h"
#include "femodel/FemModel.h"
#include "gui/dialogs/analysis/GetNodeCoordClass.h"
#include "gui/dialogs/tests/analysis/AnalysisDialogTesting.h"
#include "gui/dialogs/tests/materials/NasgroTestSupport.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ToggleLists.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>

using namespace FX;
namespace adt = AnalysisTesting;
using ZTools::Trivex;

namespace {

// A model of a few nodes: positions by id, surface normals of some, and
// one answer for every surface-point look-up.
class NodeTable : public GetNodeCoordClass {
public:
    bool GetNodeCoord(int id, Trivex& position) override
    {
        const auto found = positions.find(id);
        if (found == positions.end())
            return false;
        position = found->second;
        return true;
    }
    bool GetNodeCoordAndNormal(int id, Trivex& position, Trivex& normal) override
    {
        const auto found = normals.find(id);
        if (found == normals.end() || !GetNodeCoord(id, position))
            return false;
        normal = found->second;
        return true;
    }
    bool ClosestSurfacePoint(const Trivex&, Trivex& point, Trivex& normal) override
    {
        if (!surface)
            return false;
        point = surfacePoint;
        normal = surfaceNormal;
        return true;
    }
    ZTools::List<ZTools::Pair<int, Trivex>> NodeCoordList() override { return ZTools::List<ZTools::Pair<int, Trivex>>(); }
    ZTools::FemModel* GetModel() override { return model; }

    std::map<int, Trivex> positions;
    std::map<int, Trivex> normals;
    bool surface = true;
    Trivex surfacePoint{0.0, 0.0, 0.0};
    Trivex surfaceNormal{0.0, 0.0, 1.0};
    ZTools::FemModel* model = nullptr;
};

void ExpectNear(const Trivex& actual, const Trivex& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-12);
    EXPECT_NEAR(actual.y, expected.y, 1e-12);
    EXPECT_NEAR(actual.z, expected.z, 1e-12);
}

void SetPoint(ZTools::ObsValue<double> (&values)[3], const Trivex& p)
{
    values[0].Set(p.x);
    values[1].Set(p.y);
    values[2].Set(p.z);
}

class CoordSysDialog : public adt::ShownWindowTest {
protected:
    CoordSysDialog()
    {
        nodes.positions = {{5, Trivex(1, 2, 3)}, {6, Trivex(2, 2, 3)}, {8, Trivex(1, 3, 3)}};
        nodes.normals = {{5, Trivex(0, 0, 2)}};
    }
    NodeTable nodes;
};

const double kHalf = std::sqrt(0.5);

struct AxesCase {
    const char* name;
    std::function<void(DefineCoordSysData&)> input;
    Trivex origin;
    Trivex x;
    Trivex y;
};

} // namespace

// Each mode's inputs give the origin and axes the mode defines.
TEST_F(CoordSysDialog, ModesGiveTheirAxes)
{
    const Trivex k6 = Trivex(-2, 1, 1) / std::sqrt(6.0);
    const AxesCase cases[] = {
        {"node, surface normal (0,0,1)",
         [](DefineCoordSysData& d) {
             d.mode.Set(0);
             d.anchorNode.Set(5);
             d.normalToSurface.Set(true);
         },
         {1, 2, 3}, {1, 0, 0}, {0, 0, -1}},
        {"node, typed axes",
         [](DefineCoordSysData& d) {
             d.mode.Set(0);
             d.anchorNode.Set(6);
             d.normalToSurface.Set(false);
             SetPoint(d.xAxis, {2, 0, 0});
             SetPoint(d.yAxis, {1, 1, 0});
         },
         {2, 2, 3}, {1, 0, 0}, {kHalf, kHalf, 0}},
        {"surface point",
         [](DefineCoordSysData& d) {
             d.mode.Set(1);
             SetPoint(d.anchorPoint, {0, 0, 5});
         },
         {0, 0, 0}, {1, 0, 0}, {0, 0, -1}},
        {"three nodes",
         [](DefineCoordSysData& d) {
             d.mode.Set(2);
             d.originNode.Set(5);
             d.xAxisNode.Set(6);
             d.planeNode.Set(8);
         },
         {1, 2, 3}, {1, 0, 0}, {0, 1, 0}},
        {"three points",
         [](DefineCoordSysData& d) {
             d.mode.Set(3);
             SetPoint(d.originPoint, {0, 0, 0});
             SetPoint(d.xAxisPoint, {1, 0, 0});
             SetPoint(d.planePoint, {0, 1, 1});
         },
         {0, 0, 0}, {1, 0, 0}, {0, kHalf, kHalf}},
        {"Z 90",
         [](DefineCoordSysData& d) {
             d.mode.Set(4);
             SetPoint(d.angleOrigin, {4, 5, 6});
             d.rotationAxes[0].Set(2);
             d.rotationAngles[0].Set(90.0);
             d.rotationAxes[1].Set(0);
         },
         {4, 5, 6}, {0, 1, 0}, {-1, 0, 0}},
        {"Z 90 then X 90",
         [](DefineCoordSysData& d) {
             d.mode.Set(4);
             d.rotationAxes[0].Set(2);
             d.rotationAngles[0].Set(90.0);
             d.rotationAxes[1].Set(0);
             d.rotationAngles[1].Set(90.0);
         },
         {0, 0, 0}, {0, 0, 1}, {-1, 0, 0}},
        {"crystal node, plane 0",
         [](DefineCoordSysData& d) {
             d.mode.Set(5);
             d.crystalNode.Set(5);
             d.crystalNodePlane.Set(0);
         },
         {1, 2, 3}, {0, kHalf, -kHalf}, k6},
        {"crystal point, plane 0",
         [](DefineCoordSysData& d) {
             d.mode.Set(6);
             SetPoint(d.crystalPoint, {7, 0, 0});
         },
         {7, 0, 0}, {0, kHalf, -kHalf}, k6},
    };
    for (const AxesCase& c : cases) {
        SCOPED_TRACE(c.name);
        DefineCoordSys dialog(window, "Define Local Coordinate System", &nodes);
        dialog.create();
        c.input(dialog.data);
        ASSERT_TRUE(dialog.panel->IsComplete());
        ASSERT_TRUE(dialog.panel->CanAccept());
        CoordSysDef def;
        Trivex origin, x, y;
        dialog.GetCoordSys(def, origin, x, y);
        EXPECT_EQ(def.mode, dialog.data.mode.value);
        ExpectNear(origin, c.origin);
        ExpectNear(x, c.x);
        ExpectNear(y, c.y);
        if (def.mode == 0 && def.surfaceFlag) {
            // The surface axes are not kept: they are found again.
            EXPECT_EQ(def.xAxis, Trivex(0, 0, 0));
            EXPECT_EQ(def.yAxis, Trivex(0, 0, 0));
        }
    }
}

// The default definition opens "Define by three points" with the default
// points; a definition reopens with what was accepted, the crystal plane
// and point included.
TEST_F(CoordSysDialog, DefinitionsReopenAsAccepted)
{
    {
        DefineCoordSys dialog(window, "Define Local Coordinate System", &nodes);
        dialog.SetCoordSysDef(CoordSysDef());
        auto* box = nasgro_test::FindLabelled<FXRadioButton>(&dialog, "Define by three points");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getCheck(), TRUE);
        EXPECT_TRUE(dialog.data.normalToSurface.value);
        auto* originLabel = nasgro_test::FindLabelled<FXLabel>(&dialog, "origin");
        ASSERT_NE(originLabel, nullptr);
        EXPECT_TRUE(originLabel->isEnabled());
        std::string shown;
        for (auto* values : {&dialog.data.originPoint, &dialog.data.xAxisPoint, &dialog.data.planePoint})
            for (auto& v : *values)
                shown += std::to_string(int(v.value));
        EXPECT_EQ(shown, "100010001");
        EXPECT_FALSE(nasgro_test::FindLabelled<FXLabel>(&dialog, "Node Number: ")->isEnabled());
    }

    struct Reopen {
        const char* name;
        std::function<void(DefineCoordSysData&)> input;
        std::function<void(const DefineCoordSysData&)> check;
    };
    const Reopen cases[] = {
        {"angles",
         [](DefineCoordSysData& d) {
             d.mode.Set(4);
             SetPoint(d.angleOrigin, {1, 2, 3});
             d.rotationAxes[0].Set(1);
             d.rotationAngles[0].Set(30.0);
             d.rotationAxes[2].Set(0);
             d.rotationAngles[2].Set(-45.0);
         },
         [](const DefineCoordSysData& d) {
             EXPECT_EQ(d.angleOrigin[2].value, 3.0);
             EXPECT_EQ(d.rotationAxes[0].value, 1);
             EXPECT_EQ(d.rotationAngles[0].value, 30.0);
             EXPECT_EQ(d.rotationAxes[1].value, 1);
             EXPECT_EQ(d.rotationAxes[2].value, 0);
             EXPECT_EQ(d.rotationAngles[2].value, -45.0);
         }},
        {"typed axes come back normalised",
         [](DefineCoordSysData& d) {
             d.mode.Set(0);
             d.anchorNode.Set(6);
             d.normalToSurface.Set(false);
             SetPoint(d.xAxis, {2, 0, 0});
             SetPoint(d.yAxis, {0, 0, 3});
         },
         [](const DefineCoordSysData& d) {
             EXPECT_EQ(d.anchorNode.value, 6);
             EXPECT_FALSE(d.normalToSurface.value);
             EXPECT_EQ(d.xAxis[0].value, 1.0);
             EXPECT_EQ(d.yAxis[2].value, 1.0);
         }},
        {"crystal node plane",
         [](DefineCoordSysData& d) {
             d.mode.Set(5);
             d.crystalNode.Set(8);
             d.crystalNodePlane.Set(2);
         },
         [](const DefineCoordSysData& d) {
             EXPECT_EQ(d.crystalNode.value, 8);
             EXPECT_EQ(d.crystalNodePlane.value, 2);
         }},
        {"crystal point and plane",
         [](DefineCoordSysData& d) {
             d.mode.Set(6);
             SetPoint(d.crystalPoint, {0, 4, 0});
             d.crystalPointPlane.Set(3);
         },
         [](const DefineCoordSysData& d) {
             EXPECT_EQ(d.crystalPoint[1].value, 4.0);
             EXPECT_EQ(d.crystalPointPlane.value, 3);
         }},
    };
    for (const Reopen& c : cases) {
        SCOPED_TRACE(c.name);
        CoordSysDef def;
        Trivex origin, x, y;
        {
            DefineCoordSys first(window, "Define Local Coordinate System", &nodes);
            first.SetCoordSysDef(CoordSysDef());
            c.input(first.data);
            ASSERT_TRUE(first.panel->CanAccept());
            first.GetCoordSys(def, origin, x, y);
        }
        DefineCoordSys again(window, "Define Local Coordinate System", &nodes);
        again.SetCoordSysDef(def);
        EXPECT_EQ(again.data.mode.value, def.mode);
        c.check(again.data);
    }
}

// A refusal names what was wrong and keeps the dialog open with its inputs;
// inputs that cannot define axes keep Accept disabled.
TEST_F(CoordSysDialog, RefusalsKeepTheDialogOpen)
{
    struct Refusal {
        const char* name;
        std::function<void(DefineCoordSysData&)> input;
        const char* caption;
        const char* text;
    };
    const Refusal cases[] = {
        {"colinear points",
         [](DefineCoordSysData& d) {
             d.mode.Set(3);
             SetPoint(d.originPoint, {0, 0, 0});
             SetPoint(d.xAxisPoint, {1, 0, 0});
             SetPoint(d.planePoint, {2, 0, 0});
         },
         "Colinear Points", "Specified points are colinear or nearly colinear."},
        {"coincident points",
         [](DefineCoordSysData& d) {
             d.mode.Set(3);
             SetPoint(d.originPoint, {1, 1, 1});
             SetPoint(d.xAxisPoint, {1, 1, 1});
             SetPoint(d.planePoint, {1, 1, 1});
         },
         "Colinear Points", "Specified points are colinear or nearly colinear."},
        {"missing anchor node",
         [](DefineCoordSysData& d) {
             d.mode.Set(0);
             d.anchorNode.Set(7);
             d.normalToSurface.Set(true);
         },
         "Node Number", "No node number 7 found in uncracked mesh."},
        {"missing x-axis node",
         [](DefineCoordSysData& d) {
             d.mode.Set(2);
             d.originNode.Set(5);
             d.xAxisNode.Set(9);
             d.planeNode.Set(11);
         },
         "Node Number", "No node number 9 found in uncracked mesh."},
        {"colinear nodes",
         [](DefineCoordSysData& d) {
             d.mode.Set(2);
             d.originNode.Set(5);
             d.xAxisNode.Set(6);
             d.planeNode.Set(5);
         },
         "Colinear Nodes", "Specified nodes are colinear or nearly colinear."},
        {"no surface point",
         [](DefineCoordSysData& d) {
             d.mode.Set(1);
             SetPoint(d.anchorPoint, {1.5, 0, -2});
         },
         "Surface Point", "No surface point found near (1.5,0,-2)."},
    };
    nodes.surface = false;
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        DefineCoordSys dialog(window, "Define Local Coordinate System", &nodes);
        std::string caption, text;
        bool stillOpen = false;
        GuiTest::AnswerModal([&](FXWindow* modal) {
            c.input(dialog.data);
            GuiTest::AnswerModal([&](FXWindow* message) {
                caption = static_cast<FXTopWindow*>(message)->getTitle().text();
                text = adt::LabelTexts(message);
                message->handle(message, FXSEL(SEL_COMMAND, Z3DMessageBox::ID_CLICKED_OK), nullptr);
            });
            adt::Accept(&dialog);
            stillOpen = modal->shown();
            adt::Cancel(modal);
        });
        EXPECT_FALSE(dialog.execute(PLACEMENT_OWNER));
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(caption, c.caption);
        EXPECT_NE(text.find(c.text), std::string::npos) << text;
    }

    DefineCoordSys dialog(window, "Define Local Coordinate System", &nodes);
    DefineCoordSysData& d = dialog.data;
    d.mode.Set(1);
    EXPECT_FALSE(dialog.panel->IsComplete());   // a point at the origin counts as not entered
    d.mode.Set(2);
    d.originNode.Set(5);
    d.xAxisNode.Set(0);
    d.planeNode.Set(8);
    EXPECT_FALSE(dialog.panel->IsComplete());
    d.mode.Set(0);
    d.anchorNode.Set(5);
    d.normalToSurface.Set(false);
    SetPoint(d.xAxis, {1, 1, 0});
    SetPoint(d.yAxis, {-2, -2, 0});
    EXPECT_FALSE(dialog.panel->IsComplete());   // parallel typed axes
    SetPoint(d.yAxis, {0, 0, 1});
    EXPECT_TRUE(dialog.panel->IsComplete());
    EXPECT_TRUE(adt::AcceptEnabled(&dialog));
}

// The crystal modes are offered only where single crystals are enabled.
TEST_F(CoordSysDialog, CrystalModesNeedTheSetting)
{
    for (bool crystal : {false, true}) {
        SCOPED_TRACE(crystal);
        ZTools::SettingsRegistry::Instance().WriteString("prog_defs", "single_crystal", crystal ? "true" : "false");
        DefineCoordSys dialog(window, "Define Local Coordinate System", &nodes);
        int boxes = 0;
        std::function<void(FXWindow*)> count = [&](FXWindow* w) {
            for (FXWindow* child = w->getFirst(); child; child = child->getNext()) {
                boxes += dynamic_cast<Z3DRadioGroupBox*>(child) != nullptr;
                count(child);
            }
        };
        count(dialog.panel);
        EXPECT_EQ(boxes, crystal ? 7 : 5);
        EXPECT_EQ(nasgro_test::FindLabelled<FXRadioButton>(&dialog, "FCC crystallographic anchor at node") != nullptr,
                  crystal);
    }
    ZTools::SettingsRegistry::Instance().WriteString("prog_defs", "single_crystal", "false");
}

// The crystal plane normal is taken in the material's axes where the
// material has a coordinate system.
TEST_F(CoordSysDialog, CrystalPlaneFollowsTheMaterialAxes)
{
    ZTools::FemModel model;
    auto& material = model.AddMatProps(ZTools::String("crystal"));
    // Material axes turned 90 degrees about global z: material x is global y.
    auto& system = model.AddCoordSys(ZTools::String("grain"), Trivex(0, 1, 0), Trivex(-1, 0, 0));
    model.AddSection(material.id, system.id);
    nodes.model = &model;
    DefineCoordSys dialog(window, "Define Local Coordinate System", &nodes);
    Trivex x, y;
    // Plane 1, (1,-1,-1) in material axes, is (1, 1, -1) in global ones.
    dialog.CrystalPlaneAxes(1, x, y);
    const Trivex n = x.Cross(y);
    ExpectNear(n, Trivex(1, 1, -1) / std::sqrt(3.0));
    EXPECT_NEAR(x.Dot(y), 0.0, 1e-12);
}
