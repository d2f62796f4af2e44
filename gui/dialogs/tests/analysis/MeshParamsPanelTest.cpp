#include "gui/dialogs/analysis/MeshParamsPanel.h"

#include "base/SettingsRegistry.h"
#include "femodel/FemModel.h"
#include "gui/dialogs/tests/analysis/AnalysisDialogTesting.h"
#include "gui/dialogs/tests/loads/LoadsTestSupport.h"
#include "gui/dialogs/tests/materials/NasgroTestSupport.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/ObsFields.h"

#include <functional>
#include <string>

using namespace FX;
namespace adt = AnalysisTesting;
using ZTools::String;

namespace {

class MeshParamsDialog : public adt::ShownWindowTest {
protected:
    // Opens the dialog on the record; `look` sees the panel, then Accept or Cancel.
    bool Open(Msh3D::MeshParams& params, const ZTools::FemModel* model,
              const std::function<void(MeshParamsPanel*)>& look, bool accept = true)
    {
        GuiTest::AnswerModal([&](FXWindow* modal) {
            auto* panel = adt::PanelOf<MeshParamsPanel>(modal);
            ASSERT_NE(panel, nullptr);
            EXPECT_STREQ(static_cast<FXTopWindow*>(modal)->getTitle().text(), "Meshing parameters");
            look(panel);
            if (accept)
                adt::Accept(static_cast<Z3DDialogBox*>(modal));
            else
                adt::Cancel(modal);
        });
        return RunMeshParamsDialog(window, params, model);
    }
};

// The model's materials; their table order is what the list shows.
ZTools::FemModel ModelWithMaterials()
{
    ZTools::FemModel model;
    model.AddMatProps(String("steel"));
    model.AddMatProps(String("alloy"));
    model.AddMatProps(String("resin"));
    return model;
}

struct FillCase {
    const char* stored;   // INCLUSION_MAT_NAME handed in
    bool ticked;          // "Fill inclusions" shown ticked
    bool lastSelected;    // the last material selected (else the stored one)
    bool backUnchanged;   // Accept stores the same name (else the last material)
};
const FillCase kFillCases[] = {
    {"alloy", true, false, true},
    {"", false, true, true},
    {"copper", true, true, false},
};

} // namespace

// The fill row follows the stored material: a known one is selected, an
// empty one leaves the row greyed, an unknown one falls back to the last
// material, which Accept then stores.
TEST_F(MeshParamsDialog, FillMaterialOpensFromTheRecordAndComesBack)
{
    const ZTools::FemModel model = ModelWithMaterials();
    for (const FillCase& c : kFillCases) {
        SCOPED_TRACE(c.stored);
        Msh3D::MeshParams params;
        params.InclusionMatName = c.stored;
        std::string last;
        EXPECT_TRUE(Open(params, &model, [&](MeshParamsPanel* panel) {
            auto* check = nasgro_test::FindLabelled<FXCheckButton>(panel, "Fill inclusions");
            auto* list = loads_test::FindChild<Z3DIntListBoxObs>(panel);
            ASSERT_NE(check, nullptr);
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->getNumItems(), 3);
            last = list->getItemText(2).text();
            EXPECT_EQ(check->getCheck() == TRUE, c.ticked);
            EXPECT_EQ(list->isEnabled(), c.ticked);
            EXPECT_TRUE(check->isEnabled());
            const std::string selected = list->getItemText(list->getCurrentItem()).text();
            EXPECT_EQ(selected, c.lastSelected ? last : std::string(c.stored));
        }));
        EXPECT_STREQ(params.InclusionMatName.CStr(), c.backUnchanged ? c.stored : last.c_str());
    }
}

// Without a model there is no fill row and nothing to fill with: a name
// handed in (as from a growth wizard) is cleared on Accept.
TEST_F(MeshParamsDialog, WithoutModelStoresNoFillMaterial)
{
    Msh3D::MeshParams params;
    params.InclusionMatName = "alloy";
    EXPECT_TRUE(Open(params, nullptr, [](MeshParamsPanel* panel) {
        EXPECT_EQ(nasgro_test::FindLabelled<FXCheckButton>(panel, "Fill inclusions"), nullptr);
        EXPECT_EQ(loads_test::FindChild<Z3DIntListBoxObs>(panel), nullptr);
    }));
    EXPECT_STREQ(params.InclusionMatName.CStr(), "");

    // A model without materials: ticking "Fill inclusions" still stores no name.
    const ZTools::FemModel empty;
    params.InclusionMatName = "alloy";
    EXPECT_TRUE(Open(params, &empty, [](MeshParamsPanel* panel) { EXPECT_TRUE(panel->fillInclusions.value); }));
    EXPECT_STREQ(params.InclusionMatName.CStr(), "");
}

// A mesher kind the radio buttons cannot show opens with none selected and
// comes back as it was, with every carried option; Cancel after edits
// changes nothing.
TEST_F(MeshParamsDialog, UnknownMesherAndCarriedOptionsComeBack)
{
    Msh3D::MeshParams params;
    params.VolumeMesher = 7;
    params.SurfRefineBdryFactor = 1.7;
    params.SurfNearBdryFactor = 0.45;
    params.VolOptimalSphereFactor = 0.6;
    params.VolOptimalSizeFactor = 1.9;
    params.VolOctreeRefineFactor = 3.1;
    params.DoAllPlanarSurfMesh = true;
    params.Do3DSurfaceSmoothing = true;
    params.MaxGenElems = -5;
    const Msh3D::MeshParams original = params;
    EXPECT_TRUE(Open(params, nullptr, [](MeshParamsPanel* panel) {
        for (const char* name : {"ZORVA3D", "ANSYS", "ABAQUS"}) {
            SCOPED_TRACE(name);
            auto* radio = nasgro_test::FindLabelled<FXRadioButton>(panel, name);
            ASSERT_NE(radio, nullptr);
            EXPECT_NE(radio->getCheck(), TRUE);
        }
    }));
    EXPECT_TRUE(params == original);
    EXPECT_EQ(params.VolumeMesher, 7);

    EXPECT_FALSE(Open(
        params, nullptr,
        [](MeshParamsPanel* panel) {
            panel->volumeMesher.Set(1);
            panel->maxElements.Set(12);
            panel->ansysExecutable.Set(String("other"));
        },
        false));
    EXPECT_TRUE(params == original);
}

// The executable rows follow the mesher choice; "write files only" stays
// usable. Browse fills the field and leaves the start directory alone.
TEST_F(MeshParamsDialog, ProgramRowsFollowTheMesherChoice)
{
    ZTools::SettingsRegistry::Instance().WriteString("SETTINGS", "directory", "/models");
    const std::string program = adt::HomeFile("ansys_local", "#!/bin/sh\n");
    Msh3D::MeshParams params;
    EXPECT_TRUE(Open(params, nullptr, [&](MeshParamsPanel* panel) {
        auto* ansys = nasgro_test::FindLabelled<FXLabel>(panel, "ANSYS executable:");
        auto* license = nasgro_test::FindLabelled<FXLabel>(panel, "ANSYS license:");
        auto* abaqus = nasgro_test::FindLabelled<FXLabel>(panel, "ABAQUS executable:");
        auto* write = nasgro_test::FindLabelled<FXCheckButton>(panel, "write files only");
        ASSERT_TRUE(ansys && license && abaqus && write);
        struct Row {
            int mesher;
            bool ansys;
            bool abaqus;
        };
        for (const Row& row : {Row{1, true, false}, Row{2, false, true}, Row{0, false, false}}) {
            SCOPED_TRACE(row.mesher);
            panel->volumeMesher.Set(row.mesher);
            EXPECT_EQ(ansys->isEnabled(), row.ansys);
            EXPECT_EQ(license->isEnabled(), row.ansys);
            EXPECT_EQ(ansys->getNext()->isEnabled(), row.ansys);
            EXPECT_EQ(abaqus->isEnabled(), row.abaqus);
            EXPECT_TRUE(write->isEnabled());
        }
        panel->volumeMesher.Set(1);
        std::string title;
        adt::AnswerFileDialog(program, nullptr, nullptr, &title);
        panel->handle(panel, FXSEL(SEL_COMMAND, MeshParamsPanel::ID_BROWSE_ANSYS), nullptr);
        EXPECT_EQ(title, "Locate the ANSYS executable");
        EXPECT_STREQ(panel->ansysExecutable.value.CStr(), program.c_str());
    }));
    EXPECT_EQ(params.VolumeMesher, 1);
    EXPECT_STREQ(params.AnsysExecutable.CStr(), program.c_str());
    EXPECT_STREQ(ZTools::SettingsRegistry::Instance().ReadString("SETTINGS", "directory", "").CStr(), "/models");
}
