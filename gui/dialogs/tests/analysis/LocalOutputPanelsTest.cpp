#include "gui/dialogs/analysis/LocalOutputPanels.h"

#include "gui/dialogs/analysis/AnalysisOptsWizard.h"
#include "gui/dialogs/analysis/RunOptionsPanels.h"
#include "gui/dialogs/tests/analysis/AnalysisDialogTesting.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/Zorva3DObjectBase.h"

#include <memory>

using namespace FX;
namespace adt = AnalysisTesting;
using ZTools::String;

namespace {

// The run pages of a wizard whose records hold the given core options; the
// dialogs are opened from the pages' buttons.
class LocalOutput : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        Show();
    }
    void TearDown() override
    {
        wizard.reset();
        GuiFixture::TearDown();
    }
    AnalysisOptsWizard& Make()
    {
        wizard = std::make_unique<AnalysisOptsWizard>(window, "Crack growth analysis", false,
                                                      Zorva3DObjectBase::ANSYS | Zorva3DObjectBase::ABAQUS |
                                                          Zorva3DObjectBase::NASTRAN,
                                                      nullptr);
        wizard->LoadSolverOptions(0, core.ansys, core.abaqus, core.nastran, core.sierra, core.tarmek);
        wizard->SetBaseName("crack");
        wizard->create();
        return *wizard;
    }
    // Opens a page's dialog from the button with the message; the answer acts in it.
    template <class Panel>
    void OpenFrom(RunOptionsPanel* page, FXSelector message, std::function<void(Panel*, Z3DDialogBox*)> act)
    {
        GuiTest::AnswerModal([act](FXWindow* modal) {
            auto* panel = adt::PanelOf<Panel>(modal);
            ASSERT_NE(panel, nullptr);
            act(panel, static_cast<Z3DDialogBox*>(modal));
        });
        page->handle(page, FXSEL(SEL_COMMAND, message), nullptr);
        EXPECT_TRUE(GuiTest::ModalAnswered());
    }

    adt::CoreRecords core;
    std::unique_ptr<AnalysisOptsWizard> wizard;
};

} // namespace

TEST_F(LocalOutput, AbaqusContourIntegralTypes)
{
    core.abaqus.front_elem_type = 1;
    core.abaqus.quarter_point = false;
    core.abaqus.contour_integral = true;
    core.abaqus.contour_integral_types = 10;
    Make();
    AbaqusOptsData& record = wizard->abaqus;
    std::string title;
    OpenFrom<AbaqusLocalPanel>(wizard->abaqusPage, RunOptionsPanel::ID_EDIT_DEFAULTS,
                               [&title](AbaqusLocalPanel* panel, Z3DDialogBox* box) {
                                   title = box->getTitle().text();
                                   // J 2 and K 8 of 10.
                                   EXPECT_TRUE(panel->contour_types[0].value);
                                   EXPECT_FALSE(panel->contour_types[1].value);
                                   EXPECT_TRUE(panel->contour_types[2].value);
                                   EXPECT_FALSE(panel->contour_types[3].value);
                                   EXPECT_TRUE(panel->contourButton->isEnabled());
                                   // Contour integrals without a type are refused.
                                   for (auto& type : panel->contour_types)
                                       type.Set(false);
                                   EXPECT_FALSE(adt::AcceptEnabled(box));
                                   // Tick K, then switch the integrals off: accepted, K kept.
                                   panel->contour_types[2].Set(true);
                                   panel->contour_integral.Set(false);
                                   EXPECT_TRUE(adt::AcceptEnabled(box));
                                   adt::Accept(box);
                               });
    EXPECT_EQ(title, "ABAQUS Local Model Output");
    EXPECT_FALSE(record.contour_integral.value);
    EXPECT_EQ(record.contour_integral_types, 8);

    // adt::Cancel keeps the record, whatever was changed.
    OpenFrom<AbaqusLocalPanel>(wizard->abaqusPage, RunOptionsPanel::ID_EDIT_DEFAULTS,
                               [](AbaqusLocalPanel* panel, Z3DDialogBox* box) {
                                   panel->output_nset.Set(2);
                                   panel->contour_types[3].Set(true);
                                   adt::Cancel(box);
                               });
    EXPECT_EQ(record.output_nset.value, core.abaqus.output_nset);
    EXPECT_EQ(record.contour_integral_types, 8);
}

TEST_F(LocalOutput, AbaqusFrontElementsAndTemplateSection)
{
    core.abaqus.front_elem_type = 0;   // wedges
    core.abaqus.contour_integral = true;
    core.abaqus.contour_integral_types = 2;
    core.abaqus.use_template_material = false;
    core.abaqus.template_material = "mat.inp";
    Make();
    OpenFrom<AbaqusLocalPanel>(wizard->abaqusPage, RunOptionsPanel::ID_EDIT_DEFAULTS,
                               [](AbaqusLocalPanel* panel, Z3DDialogBox* box) {
                                   // Not for wedges, but the stored request stays editable.
                                   EXPECT_FALSE(panel->contourButton->isEnabled());
                                   EXPECT_TRUE(panel->contourButton->getCheck());
                                   auto* typeJ = dynamic_cast<FXCheckButton*>(
                                       panel->contourButton->getNext()->getNext());
                                   ASSERT_NE(typeJ, nullptr);
                                   EXPECT_TRUE(typeJ->isEnabled());
                                   EXPECT_FALSE(panel->browseButton->isEnabled());
                                   panel->template_section.Set(true);
                                   EXPECT_TRUE(panel->browseButton->isEnabled());
                                   panel->template_section.Set(false);
                                   adt::Accept(box);
                               });
    EXPECT_EQ(wizard->abaqus.template_material.value, String("mat.inp"));
}

TEST_F(LocalOutput, AnsysNeedsExactlyOneIntegralType)
{
    core.ansys.front_elem_type = 1;
    core.ansys.quarter_point = false;
    core.ansys.contour_integral = true;
    core.ansys.contour_integral_types = 6;   // JINT and MFOR
    Make();
    std::string title;
    OpenFrom<AnsysLocalPanel>(wizard->ansysPage, RunOptionsPanel::ID_EDIT_DEFAULTS,
                              [&title](AnsysLocalPanel* panel, Z3DDialogBox* box) {
                                  title = box->getTitle().text();
                                  EXPECT_FALSE(adt::AcceptEnabled(box));
                                  panel->contour_types[0].Set(false);
                                  EXPECT_TRUE(adt::AcceptEnabled(box));
                                  panel->contour_types[1].Set(false);
                                  EXPECT_FALSE(adt::AcceptEnabled(box));
                                  panel->contour_types[0].Set(true);
                                  panel->drop_all_constraints.Set(true);
                                  adt::Accept(box);
                              });
    EXPECT_EQ(title, "ANSYS Options");
    EXPECT_EQ(wizard->ansys.contour_integral_types, 2);
    EXPECT_TRUE(wizard->ansys.drop_all_constraints.value);
}

TEST_F(LocalOutput, NastranContourSwitchOnlyShows)
{
    core.nastran.front_elem_type = 1;
    core.nastran.quarter_point = false;
    core.nastran.contour_integral = true;
    Make();
    OpenFrom<NastranLocalPanel>(wizard->nastranPage, RunOptionsPanel::ID_EDIT_DEFAULTS,
                                [](NastranLocalPanel* panel, Z3DDialogBox* box) {
                                    EXPECT_FALSE(panel->contourButton->isEnabled());
                                    EXPECT_TRUE(panel->contourButton->getCheck());
                                    panel->geomcheck_off.Set(true);
                                    adt::Accept(box);
                                });
    EXPECT_TRUE(wizard->nastran.geomcheck_off.value);
    EXPECT_TRUE(wizard->nastran.contour_integral.value);
}

// Typed texts reach the record only on Accept; a file that cannot be opened
// leaves the entry as it was.
TEST_F(LocalOutput, InitialStrainTextsStoredOnAcceptOnly)
{
    core.ansys.initial_strain = true;
    core.ansys.initial_strain_files.xyz_file = "old_nodes.txt";
    Make();
    AnsysInStrain& record = wizard->ansys.in_strain;
    auto type = [](Z3DStringFieldObs* field, const char* text) {
        field->setFocus();
        field->setText("");
        GuiTest::Type(field, text);
    };
    std::string title;
    OpenFrom<AnsysInStrainPanel>(wizard->ansysPage, RunOptionsPanel::ID_INITIAL_STRAIN,
                                 [&](AnsysInStrainPanel* panel, Z3DDialogBox* box) {
                                     title = box->getTitle().text();
                                     EXPECT_STREQ(panel->xyzField->getText().text(), "old_nodes.txt");
                                     EXPECT_STREQ(panel->strainFormatField->getText().text(), "6E23.14");
                                     type(panel->strainField, "strain.txt");
                                     adt::Cancel(box);
                                 });
    EXPECT_EQ(title, "ANSYS Initial Strain");
    EXPECT_TRUE(record.initial_strain_strain.value.IsEmpty());

    const std::string nodes = adt::HomeFile("nodes.txt", "1 0 0 0\n");
    OpenFrom<AnsysInStrainPanel>(
        wizard->ansysPage, RunOptionsPanel::ID_INITIAL_STRAIN, [&](AnsysInStrainPanel* panel, Z3DDialogBox* box) {
            type(panel->strainField, "strain.txt");
            type(panel->xyzFormatField, "3E20.10");
            // A file that cannot be opened is reported and changes nothing.
            adt::AnswerFileDialog(GuiTest::HomeDirectory() + "/absent.txt", [] { adt::AnswerCancel(); });
            panel->handle(panel, FXSEL(SEL_COMMAND, AnsysInStrainPanel::ID_BROWSE_STRAIN), nullptr);
            EXPECT_EQ(panel->values.initial_strain_strain.value, String("strain.txt"));
            adt::AnswerFileDialog(nodes);
            panel->handle(panel, FXSEL(SEL_COMMAND, AnsysInStrainPanel::ID_BROWSE_COORDS), nullptr);
            EXPECT_STREQ(panel->xyzField->getText().text(), nodes.c_str());
            adt::Accept(box);
        });
    EXPECT_EQ(record.initial_strain_strain.value, String("strain.txt"));
    EXPECT_EQ(record.initial_strain_xyz.value, String(nodes.c_str()));
    EXPECT_EQ(record.initial_strain_xyz_format.value, String("3E20.10"));
    EXPECT_EQ(record.initial_strain_format.value, String("6E23.14"));
    // Both files named: the page may go on.
    EXPECT_TRUE(wizard->ansysPage->IsComplete());
}
