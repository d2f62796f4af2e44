/*
 * Checks the dialog that collects several flaws: what it lists, when it can be accepted, how it
 * levels refinement and how it hands the flaws over. Flaws are added either through the real flaw
 * wizard, answered by Add while it is modal, or by filling the panel's lists directly. The logger
 * is redirected into the fixture, so a test can compare the logged warnings with the box the user
 * sees.
 */
#include "gui/dialogs/flaw/MultipleCrackDialog.h"

#include "base/Logger.h"
#include "flaws/FlawFactories.h"
#include "gui/dialogs/flaw/FlawWizard.h"
#include "gui/dialogs/flaw/FlawWizardData.h"
#include "gui/dialogs/tests/flaw/FlawTestSupport.h"
#include "gui/framework/ObsChoices.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace FX;
using ZTools::List;
using ZTools::Trivex;

namespace {

// Appends the text of each handled record to a vector it does not own, so the vector must outlive
// the handler; the fixture shuts the logger down before its members go.
class LogCapture : public ZTools::LogHandler {
public:
    explicit LogCapture(std::vector<std::string>& messages) : LogHandler(ZTools::LogDebug), messages(messages) {}
    void Handle(const ZTools::LogRecord& record) override { messages.push_back(record.message.CStr()); }
    void Close() override {}
    void Write(const ZTools::String&) override {}
    std::vector<std::string>& messages;
};

class SeveralFlaws : public FlawTesting::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        if (HasFatalFailure())
            return;
        box.Build(Trivex(0.0, 0.0, 0.0), Trivex(4.0, 2.0, 2.0), display);
        dialog = std::make_unique<MultipleCrackDialog>(window, "Multiple Flaws", Z3DView::ViewState(), &display,
                                                       nullptr, &box.tree, &box.nodes, nullptr);
        // Borrowed from the dialog and dangling once the dialog is reset.
        panel = dialog->panel;
        // Add is pressed while the dialog is up: the wizard needs its windows.
        dialog->create();
        // Shut down before adding: TearDown uses the same call to get rid of the capture, so the
        // reverse order would lose it.
        ZTools::Logger::Shutdown();
        ZTools::Logger::Instance().AddHandler(std::make_unique<LogCapture>(logged));
    }
    void TearDown() override
    {
        ZTools::Logger::Shutdown();
        // The dialog was built on the base fixture's window and therefore goes before the base
        // TearDown.
        dialog.reset();
        DialogTest::TearDown();
    }
    /// "Add", answering the flaw wizard with `define` on its kind page, then
    /// Next until its last page and Finish; `warnings` boxes answered after.
    void Add(const std::function<void(FlawWizardData&)>& define, std::string* warning = nullptr)
    {
        // The references stay good because Send below returns only after the modal wizard has
        // closed.
        GuiTest::AnswerModal([&, warning](FXWindow* modal) {
            auto* wizard = dynamic_cast<FlawWizard*>(modal);
            ASSERT_NE(wizard, nullptr);
            EXPECT_EQ(std::string(wizard->getTitle().text()), "Flaw definition");
            FlawWizardData& d = wizard->Record();
            define(d);
            // The last page is known by its empty successor name. The limit of eight ends the loop
            // even when a page refuses to go on.
            for (int k = 0; k < 8 && wizard->path[-1].successors[0].Length() > 0; ++k)
                wizard->handle(wizard->nextButton, FXSEL(SEL_COMMAND, Z3DWizard::ID_NEXT), nullptr);
            // Armed before Finish is pressed, since the warning box would otherwise open with
            // nothing to answer it.
            if (warning)
                GuiTest::AnswerModal([warning](FXWindow* box) {
                    *warning += static_cast<FXTopWindow*>(box)->getTitle().text();
                    box->handle(box, FXSEL(SEL_COMMAND, FXMessageBox::ID_CLICKED_OK), nullptr);
                });
            wizard->handle(wizard->finishButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
        });
        Send(panel, MultipleCrackPanel::ID_ADD);
        // Catches the case where Add opened no wizard and none of the checks in the answer ran.
        EXPECT_TRUE(GuiTest::ModalAnswered());
    }
    /// The kind page set for an ellipse crack, its semi-axes set as the wizard reaches them.
    static void Ellipse(FlawWizardData& d)
    {
        d.flaw_kind.Set(0);
        d.crack_type.Set(FlawWizardData::EllipseShape);
        d.e_a.Set(0.4);
        d.e_b.Set(0.2);
    }
    // Unlike the crack, the notch also gets a tip radius.
    static void Notch(FlawWizardData& d)
    {
        d.flaw_kind.Set(1);
        d.notch_type.Set(FlawWizardData::EllipseNotchShape);
        d.te_a.Set(0.4);
        d.te_b.Set(0.2);
        d.te_tip_radius.Set(0.02);
    }
    std::vector<std::string> Listed() const
    {
        std::vector<std::string> items;
        for (int i = 0; i < panel->list->getNumItems(); ++i)
            items.push_back(panel->list->getItemText(i).text());
        return items;
    }

    FlawTesting::RecordingDisplay display;
    FlawTesting::BoxModel box;
    std::unique_ptr<MultipleCrackDialog> dialog;
    MultipleCrackPanel* panel = nullptr;
    std::vector<std::string> logged;
};

TEST_F(SeveralFlaws, TwoEllipseCracksAreListedAndCanBeAccepted)
{
    // An empty dialog still lists one placeholder item, so the number of items is not the number
    // of flaws.
    EXPECT_EQ(Listed(), std::vector<std::string>{"<none defined>"});
    EXPECT_FALSE(panel->IsComplete());
    EXPECT_FALSE(panel->delete_button->isEnabled());
    EXPECT_FALSE(panel->display_button->isEnabled());
    Add(Ellipse);
    Add(Ellipse);
    // Each item is the position counted from 1, then the name of the flaw type.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"1 crack_ellipse", "2 crack_ellipse"}));
    EXPECT_TRUE(panel->IsComplete());
    EXPECT_TRUE(logged.empty());
    EXPECT_TRUE(panel->display_button->isEnabled());
}

TEST_F(SeveralFlaws, ACrackThenANotchWarnOnceAndBlockAcceptUntilTheNotchIsDeleted)
{
    Add(Ellipse);
    std::string warning;
    Add(Notch, &warning);
    EXPECT_EQ(warning, "Crack warning");
    // Two rules are broken and logged, yet the user gets a single box. Its title is appended to
    // the string, so a second answer would show up as a doubled caption.
    EXPECT_EQ(logged, (std::vector<std::string>{"Cannot mix voids, notches and cracks", "Cannot add multiple notches"}));
    EXPECT_EQ(Listed().size(), 2U);
    EXPECT_FALSE(panel->IsComplete());
    // The selection counts from 0, so 1 is the notch, listed second.
    panel->selected_flaw.Set(1);
    EXPECT_TRUE(panel->delete_button->isEnabled());
    Send(panel, MultipleCrackPanel::ID_DELETE);
    EXPECT_EQ(Listed(), std::vector<std::string>{"1 crack_ellipse"});
    // Completeness is judged again from what remains: one crack alone is acceptable.
    EXPECT_TRUE(panel->IsComplete());
}

TEST_F(SeveralFlaws, CoarserFlawsGetMoreRefinementAndEveryFrontItsFirstRadius)
{
    // Mean patch areas in the ratios 1, 20 and 200.
    for (double scale : {1.0, std::sqrt(20.0), std::sqrt(200.0)}) {
        // Area grows with the square of the semi-axes, so a scale of sqrt(20), about 4.47, gives
        // patches 20 times as large.
        ZTools::TemplateParams templates;
        templates.Radii = List<double>{0.1 * scale, 0.7};
        panel->flaws.Append(ZTools::createCrackFlaw(ZTools::FlawGeometry::EllipseCrackType, List<double>{scale, scale},
                                                    templates));
        // The four lists run in parallel: entry i of each belongs to flaw i, so they are filled
        // together.
        panel->placements.Append(ZTools::FlawOrient());
        panel->refinement_levels.Append(1);
        panel->first_radii.Append(0.1 * scale);
    }
    // The levels rest on comparing areas, which needs a finest flaw with an area above zero.
    ASSERT_GT(panel->flaws[0]->MeanPatchArea(), 0.0);
    // All three start at level 1. The finest keeps it, while 20 times the area gives level 2 and
    // 200 times gives level 3.
    panel->OnNext();
    EXPECT_EQ(std::vector<int>(panel->refinement_levels.begin(), panel->refinement_levels.end()),
              (std::vector<int>{1, 2, 3}));

    // A two-front crack gets its first radius twice.
    panel->flaws[1] = ZTools::createCrackFlaw(ZTools::FlawGeometry::CenterThroughCrackType,
                                              List<double>{0.5, 1, 1, 1, 1, 1, 1}, ZTools::TemplateParams());
    ASSERT_EQ(panel->flaws[1]->fronts.Count(), 2);
    MultipleCrackPanel::FlawList flaws;
    List<ZTools::FlawOrient> placements;
    List<int> levels;
    Msh3D::MeshParams meshing;
    // Read before GetFlaws hands the contents over. It is 0.1 times sqrt(20), about 0.447, and the
    // replaced flaw carries no such radius itself, so it can only come from first_radii.
    const double secondRadius = panel->first_radii[1];
    panel->GetFlaws(flaws, placements, levels, meshing);
    ASSERT_EQ(flaws.Count(), 3);
    EXPECT_EQ(std::vector<double>(flaws[1]->templateParams.Radii.begin(), flaws[1]->templateParams.Radii.end()),
              (std::vector<double>{secondRadius, secondRadius}));
    // This flaw went in with the radii 0.1 and 0.7 but has one front, so the second radius is
    // dropped.
    EXPECT_EQ(flaws[0]->templateParams.Radii.Count(), 1);
    // The dialog stays up while the caller inserts what it handed over; its
    // Accept button is still updated then and must not touch the moved flaws.
    EXPECT_FALSE(panel->IsComplete());
}

} // namespace
