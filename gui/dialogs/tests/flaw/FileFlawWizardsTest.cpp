/*
 * Runs the wizards that place a ready-made flaw in a model, first with a plain flaw and then with
 * one on a symmetry plane. FileFlaw builds the input, and the fixture supplies the box model and
 * the recording display. Finish plays the user: it queues the clicks, starts the modal loop and
 * reports whether the wizard was accepted. Results are read after the run, while the symmetry test
 * checks a wizard that is created but not run.
 */
#include "gui/dialogs/flaw/FileFlawWizards.h"

#include "femodel/FemModel.h"
#include "flaws/FlawGeometry.h"
#include "flaws/tests/EditCrackTestModels.h"
#include "gui/dialogs/flaw/FlawTemplatePage.h"
#include "gui/dialogs/flaw/FlawWizardData.h"
#include "gui/dialogs/flaw/SymFlawPages.h"
#include "gui/dialogs/tests/flaw/FlawTestSupport.h"

#include <vector>

using namespace FX;
using ZTools::FlawGeometry;
using ZTools::List;
using ZTools::Trivex;

namespace {

/// A flaw as a flaw file gives it: a flat 2 x 2 crack, or its kind changed.
FlawGeometry FileFlaw(int kind, const List<double>& radii)
{
    FlawGeometry flaw = ZTools::GridCrack(2, 2);
    flaw.flawKind = kind;
    // Set whatever the kind, so the void test starts from true and has to see the wizard turn it
    // off.
    flaw.templateParams.UseTemplates = true;
    flaw.templateParams.Radii = radii;
    flaw.templateParams.NotchRadius = 0.05;
    return flaw;
}

class FileFlawWizards : public FlawTesting::WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is tested here
        // before the box is built.
        if (HasFatalFailure())
            return;
        box.Build(Trivex(-2.0, -2.0, -2.0), Trivex(2.0, 2.0, 2.0), display);
    }
    /// Runs the wizard through its two pages to Finish; true when it finished.
    bool Finish(FileFlawWizard& fileWizard, std::vector<double>* shownRadius = nullptr)
    {
        // Borrowed for the run: the wizard lives on the test's stack, so the pointer is cleared
        // again before that object goes away.
        wizard = &fileWizard;
        // execute() blocks in its modal loop, so the answers must be queued first. The radius is
        // read after Next(), once the template page is current.
        GuiTest::AnswerModal([&](FXWindow*) {
            Next();
            if (shownRadius)
                shownRadius->push_back(fileWizard.templatePage->radius_value.value);
            wizard->handle(wizard->finishButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
        });
        const bool finished = wizard->execute(PLACEMENT_CURSOR) != 0;
        wizard = nullptr;
        return finished;
    }
    FlawTesting::RecordingDisplay display;
    FlawTesting::BoxModel box;
};

TEST_F(FileFlawWizards, AFileCrackKeepsItsOwnRadiiAndAVoidHasNoTemplate)
{
    FlawOrientWizard crack(window, "Orient user flaw", Z3DView::ViewState(), &display, nullptr, &box.tree,
                           FileFlaw(FlawGeometry::Crack, List<double>{0.2, 0.3}), &box.nodes);
    EXPECT_EQ(crack.Record().crack_type.value, 100);
    crack.SetMeshParams(Msh3D::MeshParams());
    std::vector<double> shown;
    ASSERT_TRUE(Finish(crack, &shown));
    ASSERT_EQ(shown.size(), 1U);
    // The page shows the first radius of the list, yet the result below still carries both.
    EXPECT_DOUBLE_EQ(shown[0], 0.2);
    ZTools::FlawOrient placement;
    Msh3D::MeshParams meshing;
    ZTools::TemplateParams templates;
    crack.GetResult(placement, meshing, templates);
    EXPECT_EQ(std::vector<double>(templates.Radii.begin(), templates.Radii.end()), (std::vector<double>{0.2, 0.3}));
    EXPECT_TRUE(templates.UseTemplates);

    FlawOrientWizard hole(window, "Orient user flaw", Z3DView::ViewState(), &display, nullptr, &box.tree,
                          FileFlaw(FlawGeometry::Void, List<double>()), &box.nodes);
    EXPECT_EQ(hole.Record().void_type.value, 102);
    hole.SetMeshParams(Msh3D::MeshParams());
    ASSERT_TRUE(Finish(hole));
    // The templates object still holds true and {0.2, 0.3} from the crack, so these checks also
    // show that GetResult overwrites old contents.
    hole.GetResult(placement, meshing, templates);
    EXPECT_FALSE(templates.UseTemplates);
    EXPECT_EQ(templates.Radii.Count(), 0);
}

TEST_F(FileFlawWizards, TheSymmetryPlaneFixesTheCoordinateItDecides)
{
    // A normal within rounding of an axis is snapped: (0, 0.00001, -0.99999) becomes (0, 0, -1),
    // and field 2 is disabled. With two non-zero components no field is disabled; with three, the
    // group is shown and field 0 is disabled.
    const struct {
        Trivex normal;
        int planeCode;
        Trivex snapped;
        bool groupShown;
        int disabledField; // -1: none
    } cases[] = {
        {Trivex(0.0, 0.00001, -0.99999), 6, Trivex(0.0, 0.0, -1.0), false, 2},
        {Trivex(0.6, 0.8, 0.0), 3, Trivex(0.6, 0.8, 0.0), false, -1},
        {Trivex(0.48, 0.6, 0.64), 3, Trivex(0.48, 0.6, 0.64), true, 0},
    };
    for (const auto& c : cases) {
        ZTools::FemModel model;
        FlawGeometry flaw = FileFlaw(FlawGeometry::Crack, List<double>{0.1});
        flaw.symmetryFlag = true;
        SymFlawOrientWizard sym(window, "Orient file flaw", Z3DView::ViewState(), &display, nullptr, &box.tree, flaw,
                                &box.nodes, &model, List<int>{1, 2}, ZTools::String("SYM"), 1, c.normal, 0.5);
        sym.create();
        const FlawWizardData& d = sym.Record();
        EXPECT_EQ(d.sym_plane_code, c.planeCode);
        FlawTesting::ExpectPoint(d.sym_normal, c.snapped);
        EXPECT_TRUE(d.symmetry_flag.value);
        EXPECT_TRUE(d.sym_orient_ready);
        EXPECT_EQ(d.symmetry_surf_name, ZTools::String("SYM"));
        EXPECT_EQ(sym.orientPage->fixedGroup->shown() != 0, c.groupShown);
        // Checks the enabled fields too: with -1 no axis matches, so all three must be enabled.
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(sym.orientPage->globalFields[axis]->isEnabled() == 0, axis == c.disabledField) << axis;
    }
}

} // namespace
