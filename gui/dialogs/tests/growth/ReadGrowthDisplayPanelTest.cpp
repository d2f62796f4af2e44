/*
 * Drives the read growth display page inside a wizard of its own and checks the values it derives
 * and the groups it draws. A test writes front files into the home directory, enters them in the
 * shared file table and then calls the fixture's Make, whose wizard creation enters the page and
 * so reads them. After that it sets the page's observable values directly, as widgets would, and
 * looks at the fit and template records handed back or at the named groups of the display object.
 * Warning captures and answers to modal boxes have to be in place before the call that raises
 * them.
 */
#include "gui/dialogs/growth/ReadGrowthDisplayPanel.h"

#include "gui/dialogs/analysis/TemplatePanels.h"
#include "gui/framework/DialogBox.h"

#include "base/tests/WarningCapture.h"
#include "flaws/FlawGeometry.h"
#include "growth/step/FlawFront.h"
#include "gui/dialogs/tests/growth/GrowthTesting.h"
#include "gui/dialogs/tests/growth/ReadGrowthTesting.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewMakers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace FX;
using namespace read_growth_testing;
using growth_testing::Message;
using growth_testing::WithRadii;
using ZTools::FitFrontParams;
using ZTools::List;
using ZTools::String;
using ZTools::TemplateParams;

namespace {

// Holds what the page works on (display, file table, fitter) beside the wizard that hosts it. The
// page gets bare pointers to these, so each of them has to outlive the wizard.
class ReadDisplay : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so the failure has to be
        // asked for here before a window is used.
        if (HasFatalFailure())
            return;
        RegisterViewMakers();
        Show();
    }
    void TearDown() override
    {
        // The wizard is built on the base fixture's window and therefore has to go before the base
        // tears down.
        Close();
        GuiFixture::TearDown();
    }
    // The page's canvas goes with the wizard: the display must not keep it.
    void Close()
    {
        wizard.reset();
        display->SetCanvas(nullptr);
    }
    // The page over the fitter in a wizard of its own, loaded as the read
    // command loads it; entered once the files are chosen.
    ReadGrowthDisplayPanel* Make(std::unique_ptr<ZTools::FlawFront> crack,
                                 const TemplateParams& templates = WithRadii({0.0}))
    {
        // The previous page still points to the display and the fitter that the next lines
        // replace, so its wizard is closed first. This also lets a test call Make once per table
        // row.
        Close();
        display = std::make_unique<DisplayObject>();
        fitter = std::move(crack);
        wizard = std::make_unique<Z3DGlWizard>(window, "Read Crack Growth", Z3DView::ViewState());
        panel = new ReadGrowthDisplayPanel(wizard->switcher, wizard.get(), display.get(), fitter.get(), &files);
        wizard->AddPanel(panel, "Display", "");
        // An empty list stands for a command without stored fits. Both setters run before
        // create(), because creation enters the page and the first reading already uses them.
        List<FitFrontParams::FitData> fits;
        panel->SetFitData(fits);
        panel->SetTemplateParams(templates);
        wizard->create();
        return panel;
    }
    void Choose(int front, const std::string& path) { files.Set(front, String(path.c_str())); }
    const DisplayObject::Group* Group(const char* name) const { return display->FindGroup(String(name)); }
    int Markers(const char* name) const
    {
        // A group that was never drawn, one without markers and one with an empty marker list all
        // count as 0, so tests can compare counts without looking for the group first.
        const DisplayObject::Group* group = Group(name);
        return group && group->markers ? group->markers->Count() : 0;
    }
    int Vectors(const char* name) const
    {
        const DisplayObject::Group* group = Group(name);
        return group && group->vectors ? group->vectors->Count() : 0;
    }

    // Filled from the start because Close() dereferences it even when no page was made. It is
    // declared before the wizard, as are the files and the fitter: members are destroyed in
    // reverse order, so the wizard goes first.
    std::unique_ptr<DisplayObject> display = std::make_unique<DisplayObject>();
    ZTools::Dict<int, String> files;
    std::unique_ptr<ZTools::FlawFront> fitter;
    std::unique_ptr<Z3DGlWizard> wizard;
    // Not owned here: the page is a child of the wizard's switcher and the pointer is good only
    // from Make until the next Close.
    ReadGrowthDisplayPanel* panel = nullptr;
};

// Old points on the current front, new points 0.2 beyond them: the average extension is 0.2.
std::string OneFrontFile()
{
    // The file name is fixed, so a later call or a direct write to "grown.frt" replaces the
    // content under the path already chosen.
    return WriteHomeFile("grown.frt", PropagationText({{Advanced(0, 0.0), Advanced(0, 0.2)}}));
}

// A radius of zero or a missing one is replaced by a proposal taken from the extension just read,
// while a given radius stays as it is in either unit.
TEST_F(ReadDisplay, RadiusFollowsTheAverageExtensionOfTheFilesRead)
{
    struct Case {
        const char* name;
        int radiusType;
        std::vector<double> radii;
        double shown;
    };
    // The proposal is 55 % of the average extension: 0.55 * 0.2 = 0.11 as a length, or plainly 55
    // when the radius is relative. The last two rows keep their 0.3 and 20.
    const Case cases[] = {
        {"absolute 0", TemplateParams::AbsoluteRadius, {0.0}, 0.11},
        {"relative 0", TemplateParams::RelativeRadius, {0.0}, 55.0},
        {"no radius", TemplateParams::AbsoluteRadius, {}, 0.11},
        {"given absolute", TemplateParams::AbsoluteRadius, {0.3}, 0.3},
        {"given relative", TemplateParams::RelativeRadius, {20.0}, 20.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files.Clear();
        Choose(0, OneFrontFile());
        TemplateParams templates = WithRadii(c.radii);
        templates.RadiusType = c.radiusType;
        Make(read_growth_testing::StraightCrack(1), templates);
        // The new points are the old ones shifted by 0.2 along -y, so each distance is 0.2 and so
        // is their mean.
        EXPECT_NEAR(panel->avg_extension, 0.2, 1e-12);
        EXPECT_NEAR(panel->template_radius.value, c.shown, 1e-12);
        EXPECT_EQ(panel->new_points.Count(), 1);
    }
    // Half the average extension, handed on as an absolute radius.
    panel->radius_type.Set(1);
    panel->template_radius.Set(50.0);
    // The page shows 50 %, but the record leaves with the percentage already applied: 0.5 * 0.2 =
    // 0.1, type absolute. Whoever receives it needs no extension to use it.
    const TemplateParams& out = panel->GetTemplateParams();
    EXPECT_EQ(out.RadiusType, TemplateParams::AbsoluteRadius);
    ASSERT_EQ(out.Radii.Count(), 1);
    EXPECT_NEAR(out.Radii[0], 0.1, 1e-12);
}

TEST_F(ReadDisplay, PreviewDrawsTheFittedPointsAndATemplateOnlyForAUsableRadius)
{
    Choose(0, OneFrontFile());
    Make(read_growth_testing::StraightCrack(1), WithRadii({0.05}));
    EXPECT_GT(Markers("point"), 0);
    const DisplayObject::Group* point = Group("point");
    ASSERT_TRUE(point && point->markers);
    // The first marker stands for the group: fitted points are pure green.
    const auto& marker = (*point->markers)[0];
    EXPECT_EQ(marker.color.red, 0.0F);
    EXPECT_EQ(marker.color.green, 1.0F);
    EXPECT_EQ(marker.color.blue, 0.0F);
    EXPECT_GT(Vectors("template"), 0);

    struct Case {
        const char* name;
        int radiusType;
        double radius;
        bool drawn;
    };
    // The limits depend on the extension of 0.2. A relative radius needs at least 5 %, so 4 draws
    // nothing. An absolute one is held against 0.2 / 5000 = 4e-5, and 0.2 / 6000 is about 3.3e-5,
    // just below it.
    const Case cases[] = {
        {"relative below 5 %", 1, 4.0, false},
        {"relative 50 %", 1, 50.0, true},
        {"absolute below a 5000th of the extension", 0, 0.2 / 6000.0, false},
        {"absolute negative", 0, -1.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Type and radius are set one after the other, so the page passes through a mixed state;
        // the tube is judged only once both are in place.
        panel->radius_type.Set(c.radiusType);
        panel->template_radius.Set(c.radius);
        EXPECT_EQ(Vectors("template") > 0, c.drawn);
    }
    // Without the template switch no tube is drawn.
    panel->template_radius.Set(50.0);
    // The radius of 50 lies far above the lower limits tried before, so the missing tube is the
    // switch's doing. The fitted points do not depend on it.
    panel->use_template.Set(false);
    EXPECT_EQ(Vectors("template"), 0);
    EXPECT_GT(Markers("point"), 0);
}

TEST_F(ReadDisplay, ClosedNewFrontsOfferOnlyTheClosedFitTypes)
{
    // The ring file has 17 points, the last repeating the first, and lies 0.2 outside the current
    // ring of radius 2.
    Choose(0, WriteHomeFile("ring.txt", FrontBlocksText({Ring(2.2, 16)})));
    Make(RingCrack());
    ASSERT_EQ(panel->closed_fronts.Count(), 1);
    struct Expect {
        const char* name;
        FXWindow* widget;
        bool closedState;
    };
    // The flag is the state expected for a closed front: a closed front has no ends, so the
    // extrapolate and ignore fields for start and end are off, as are two of the fit types.
    const std::vector<Expect> widgets = {
        {"fixed order", panel->fixedOrderButton, false},
        {"multiple poly", panel->multiplePolyButton, false},
        {"hermitian", panel->hermitianButton, true},
        {"cubic spline", panel->cubicSplineButton, true},
        {"moving poly", panel->movingPolyButton, true},
        {"no smoothing", panel->noSmoothingButton, true},
        {"extrapolate start", panel->extrapolateFields[0], false},
        {"extrapolate end", panel->extrapolateFields[1], false},
        {"ignore start", panel->ignoreFields[0], false},
        {"ignore end", panel->ignoreFields[1], false},
    };
    for (const Expect& w : widgets) {
        SCOPED_TRACE(w.name);
        EXPECT_EQ(w.widget->isEnabled() != 0, w.closedState);
    }
    // An open front reverses every one of them.
    List<ZTools::Trivex> open = Ring(2.2, 16);
    // Without the repeated point the 16 remaining ones leave a gap between last and first, which
    // makes the front open.
    open.RemoveLast();
    files.Set(0, String(WriteHomeFile("open.txt", FrontBlocksText({open})).c_str()));
    // Entering the page again reads the newly chosen file and sets the widgets' states anew,
    // without another wizard.
    panel->OnEnter();
    for (const Expect& w : widgets) {
        SCOPED_TRACE(w.name);
        // For the open front just the hermitian button is off. Cubic spline, moving poly and no
        // smoothing stay enabled as they were for the closed one, and the remaining widgets become
        // enabled.
        const bool hermitianOrClosedOnly = w.widget == panel->hermitianButton;
        EXPECT_EQ(w.widget->isEnabled() != 0, !hermitianOrClosedOnly);
    }
}

// A closed new front's template tube is a ring without a gap, also when the
// fitter's points do not repeat the first at their end: some edge of the tube
// crosses the half plane midway between the last point and the first.
TEST_F(ReadDisplay, AClosedFrontsTemplateTubeHasNoGap)
{
    Choose(0, WriteHomeFile("ring.txt", FrontBlocksText({Ring(2.2, 16)})));
    Make(RingCrack(), WithRadii({0.05}));
    ASSERT_EQ(fitter->newPoints.Count(), 1);
    // The four lists run in parallel, one entry per point, so the repeated end point has to leave
    // them together. When the fitter has not repeated it there is nothing to take off.
    if (fitter->newPoints[0].Count() > 2 && fitter->newPoints[0][-1] == fitter->newPoints[0][0]) {
        fitter->newPoints[0].RemoveLast();
        fitter->extensions[0].RemoveLast();
        fitter->oldPoints[0].RemoveLast();
        fitter->pointBases[0].RemoveLast();
    }
    const List<ZTools::Trivex> ring = fitter->newPoints[0];
    ASSERT_GT(ring.Count(), 2);
    // The half plane through the ring's axis, midway between the last point and the first.
    const ZTools::Trivex mid = (ring[-1] + ring[0]) * 0.5;
    // For a ring of 16 distinct points the last lies at 337.5 degrees and the first at 0, so this
    // direction points to 348.75 degrees. The next vector is the same one turned by 90 degrees in
    // the ring's plane.
    const ZTools::Trivex along(mid.x, mid.y, 0.0);
    const ZTools::Trivex across(-mid.y, mid.x, 0.0);
    // An edge bridges the gap when its ends lie on different sides of the plane, seen in the
    // opposite signs of a and b. The plane also cuts the ring on its far side, so both ends must
    // have a positive part along the gap's direction.
    auto bridged = [&] {
        const DisplayObject::Group* tube = Group("template");
        if (!tube || !tube->vectors)
            return false;
        return std::any_of(tube->vectors->begin(), tube->vectors->end(), [&](const DisplayObject::Vector& v) {
            const double a = v.start.Dot(across);
            const double b = v.end.Dot(across);
            return a * b < 0.0 && v.start.Dot(along) > 0.0 && v.end.Dot(along) > 0.0;
        });
    };
    // The points no longer tell that the front is closed, so the flag is set by hand and the tube
    // redrawn directly from the shortened lists; reading the files again would fill them anew.
    panel->closed_fronts.Set(0, true);
    panel->DrawTemplate();
    ASSERT_GT(Vectors("template"), 0);
    EXPECT_TRUE(bridged());
}

TEST_F(ReadDisplay, IndividualFrontsKeepTheirOwnOptions)
{
    Choose(0, WriteHomeFile("two.frt", PropagationText({{Advanced(0, 0.0), Advanced(0, 0.2)},
                                                       {Advanced(1, 0.0), Advanced(1, 0.3)}})));
    Make(read_growth_testing::StraightCrack(2));
    // Unsmoothed fronts: the fit keeps the order it is given.
    panel->auto_adjust.Set(false);
    panel->fit_type.Set(FitFrontParams::NOFIT_EXTRAP);
    // With 1 each front has options of its own and fit_front picks the one being shown and edited;
    // with 0, used further down, one set serves them together.
    panel->apply_to.Set(1);
    panel->fit_front.Set(0);
    panel->poly_order.Set(4);
    panel->fit_front.Set(1);
    panel->poly_order.Set(1);
    // Going back and forth shows that a change of front stores nothing wrong: order 4 returns for
    // the first front and 1 for the second.
    panel->fit_front.Set(0);
    EXPECT_EQ(panel->poly_order.value, 4);
    panel->fit_front.Set(1);
    EXPECT_EQ(panel->poly_order.value, 1);

    List<FitFrontParams::FitData> fits = panel->GetFitData();
    ASSERT_EQ(fits.Count(), 2);
    EXPECT_EQ(fits[0].polyOrder, 4);
    EXPECT_EQ(fits[1].polyOrder, 1);
    EXPECT_FALSE(fits[0].autoAdjustFit);

    // "all" copies what is on show to every front; a tick that no observer
    // sees reaches every front too.
    panel->apply_to.Set(0);
    // Writing the value member goes past Set and its observers, so GetFitData has to collect the
    // widget values itself.
    panel->retain_all_nodes.value = true;
    fits = panel->GetFitData();
    ASSERT_EQ(fits.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fits[i].polyOrder, 1);
        EXPECT_TRUE(fits[i].retainAllNodes);
    }
}

TEST_F(ReadDisplay, OneFrontHasNoFrontChoiceAndGivesOneEntry)
{
    Choose(0, OneFrontFile());
    Make(read_growth_testing::StraightCrack(1));
    // The list of selectable fronts holds the single front, and the edit below reaches its entry
    // without fit_front being touched.
    EXPECT_EQ(panel->front_values.Count(), 1);
    panel->poly_order.Set(2);
    const List<FitFrontParams::FitData>& fits = panel->GetFitData();
    ASSERT_EQ(fits.Count(), 1);
    EXPECT_EQ(fits[0].polyOrder, 2);
}

TEST_F(ReadDisplay, FewerNewFrontsThanTheCrackHasAreWarnedAndFinishStays)
{
    // The capture starts before Make because the warning already comes while the wizard is
    // created.
    ZTools::WarningCapture warnings;
    Choose(0, OneFrontFile());
    // The crack has two fronts and the file one. That is allowed: the page warns, still counts as
    // complete and draws what it has.
    Make(read_growth_testing::StraightCrack(2));
    const std::vector<std::string> messages = warnings.Messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "WARNING Not growing all crack fronts"), messages.end());
    EXPECT_TRUE(panel->IsComplete());
    EXPECT_GT(Markers("point"), 0);
}

TEST_F(ReadDisplay, AnUnreadableFileIsReportedAndTheOthersStillShow)
{
    Choose(1, WriteHomeFile("front1.txt", PointLines(Advanced(0, 0.2))));
    const std::string malformed = WriteHomeFile("front2.txt", MalformedBlockText());
    Choose(2, malformed);
    Choose(3, GuiTest::HomeDirectory() + "/missing.txt");
    // One element per expected box: the malformed file and the missing one. The answers are queued
    // before Make, since a modal box would otherwise hold up the wizard's creation.
    std::vector<Message> seen(2);
    AnswerMessages(&seen);
    Make(read_growth_testing::StraightCrack(3));
    EXPECT_TRUE(GuiTest::ModalAnswered());
    std::vector<std::string> texts;
    for (const Message& m : seen) {
        EXPECT_EQ(m.caption, "File read Error");
        texts.push_back(m.text);
    }
    // Sorting makes the comparison independent of the order in which the files are read.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string> {"Cannot open file (" + GuiTest::HomeDirectory() + "/missing.txt)",
                                                "Format error while reading file (" + malformed + ")"}));
    ASSERT_EQ(panel->new_points.Count(), 1);
    // The points are kept under the key of their file, here 1, not renumbered from 0.
    EXPECT_NE(panel->new_points.Find(1), nullptr);
    // The points lie at z = 0, 0.2 from the crack's first front; measured against the second front
    // at z = 5 the mean would be about 5. The failed files add nothing to it.
    EXPECT_NEAR(panel->avg_extension, 0.2, 1e-12);
    EXPECT_GT(Markers("point"), 0);
}

TEST_F(ReadDisplay, NothingReadLeavesNoEarlierFrontsInThePreview)
{
    Choose(0, OneFrontFile());
    Make(read_growth_testing::StraightCrack(1), WithRadii({0.05}));
    // Makes sure there was a tube to remove, or the zero counts at the end would prove nothing.
    ASSERT_GT(Vectors("template"), 0);
    files.Set(0, String(WriteHomeFile("empty.frt", "no points\n").c_str()));
    // Reads again on the same page, so points, average and drawing of the first reading have to be
    // cleared by the reading itself.
    panel->ReadFiles();
    EXPECT_EQ(panel->new_points.Count(), 0);
    EXPECT_EQ(panel->avg_extension, 0.0);
    EXPECT_EQ(Markers("point"), 0);
    EXPECT_EQ(Vectors("template"), 0);
}

TEST_F(ReadDisplay, CrackGeometryToggleDrawsFiveSegmentsPerPatchEdge)
{
    Choose(0, OneFrontFile());
    Make(read_growth_testing::StraightCrack(1));
    panel->crack_geom_on.Set(true);
    EXPECT_EQ(Vectors("crackgeom"), 0);   // no flaw

    ZTools::FlawGeometry flaw;
    flaw.patches.Append(ZTools::FlawGeometry::Patch());
    flaw.patches.Append(ZTools::FlawGeometry::Patch());
    // The page keeps the pointer. The toggle goes off and on again afterwards, and the segments
    // are counted once it is on.
    panel->SetFlaw(&flaw);
    panel->crack_geom_on.Set(false);
    EXPECT_EQ(Vectors("crackgeom"), 0);
    panel->crack_geom_on.Set(true);
    // Two patches with three edges each, five segments per edge: 30. Edges are counted per patch,
    // so a shared one would count twice.
    EXPECT_EQ(Vectors("crackgeom"), 2 * 3 * 5);
    // The flaw is local to the test and dies before TearDown closes the page, so the page has to
    // let go of it here.
    panel->SetFlaw(nullptr);
}

TEST_F(ReadDisplay, AcceptedAdvancedOptionsTakeTheTemplateAndReadTheFilesAgain)
{
    Choose(0, OneFrontFile());
    Make(read_growth_testing::StraightCrack(1), WithRadii({0.05}));
    panel->template_params.NumRings = 3;
    // The file changes behind the page: only an accepted dialog reads it again.
    WriteHomeFile("grown.frt", PropagationText({{Advanced(0, 0.0), Advanced(0, 0.4)}}));
    // Cancel comes first: the average of 0.2 it expects is gone once an accepted round has read
    // the changed file.
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        std::string title;
        GuiTest::AnswerModal([accept, &title](FXWindow* modal) {
            auto* dialog = static_cast<Z3DDialogBox*>(modal);
            title = dialog->getTitle().text();
            auto* configure = dynamic_cast<CrackTemplateConfigure*>(dialog->Panel());
            ASSERT_NE(configure, nullptr);
            // The ring count is edited in both rounds, so the cancelled one shows that the edit is
            // dropped and 3 stays.
            configure->ringCount.Set(5);
            const FXSelector button = accept ? Z3DDialogBox::ID_PANEL_ACCEPT : Z3DDialogBox::ID_PANEL_CANCEL;
            dialog->handle(dialog, FXSEL(SEL_COMMAND, button), nullptr);
        });
        panel->handle(panel, FXSEL(SEL_COMMAND, ReadGrowthDisplayPanel::ID_ADVANCED_OPTIONS), nullptr);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(title, "Advanced options");
        EXPECT_EQ(panel->template_params.NumRings, accept ? 5 : 3);
        EXPECT_NEAR(panel->avg_extension, accept ? 0.4 : 0.2, 1e-12);
        // The second reading doubles the average extension, yet a radius that was given is not
        // replaced by a new proposal.
        EXPECT_EQ(panel->template_radius.value, 0.05);
    }
}

} // namespace
