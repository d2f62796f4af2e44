// The windows of the result viewers: a non-modal one outlives its opener and
// takes its viewer and callback with it when closed; the modal SIF viewer
// runs without the energy release rate tabs until its window is left.
#include "gui/dialogs/sif/ViewerWindows.h"

#include "gui/dialogs/sif/ESERRDialog.h"
#include "gui/dialogs/sif/KsDialog.h"
#include "gui/dialogs/tests/sif/SifDialogTesting.h"
#include "gui/framework/TopLevels.h"
#include "gui/view/ViewMakers.h"
#include "records/CrackGrowthData.h"
#include "records/SifCompParams.h"

#include <string>

using namespace FX;
using ZTools::CrackGrowthData;
using ZTools::FrontPoint;
using ZTools::String;
using ZTools::Units;

namespace {

/// A writer that says when it goes.
class WatchedWriter : public ESERRDialogWriteCallback {
public:
    // The flag is held by reference and set in the destructor, so it has to outlive the writer.
    // The tests declare it before they open the viewer that takes the writer over.
    explicit WatchedWriter(bool& gone) : gone(gone) {}
    ~WatchedWriter() override { gone = true; }
    void Write(const String&, int, int, int, int, const Units&, const Units&) override {}
    bool& gone;
};

// Does for the SIF viewer what WatchedWriter does for the energy release rate viewer. Write does
// nothing, since these tests check only how long the callback lives.
class SifKeeper : public KsDialogWriteCallback {
public:
    explicit SifKeeper(bool& gone) : gone(gone) {}
    ~SifKeeper() override { gone = true; }
    void Write(const String&, int, int, int, int, const ZTools::SifCompParams&, const Units&, const Units&) override
    {
    }
    bool& gone;
};

// Builds one step with one front whose last point index is 1, so two points. The argument is a set
// of presence flags, added to HAS_NPOS on both points.
CrackGrowthData OneFront(std::uint32_t data)
{
    CrackGrowthData growth;
    growth.EnsureStepFrontPoint(0, 0, 1);
    for (FrontPoint& point : growth.steps[0].fronts[0].points) {
        point.presence = FrontPoint::HAS_NPOS | data;
        // K, G and J values are stored whatever the flags say, so the fronts of the different
        // tests differ only in what they declare as present.
        point.Ks.Append(ZTools::Trivex(1, 2, 3));
        point.Gs.Append(ZTools::Trivex(1, 2, 3));
        point.Js.Append(4.0);
    }
    return growth;
}

/// The viewer's "Close" menu item, when its menu title and it can be chosen.
FXMenuCommand* UsableClose(PlotManager& menus)
{
    // titles and panes run in parallel: pane k is the menu under title k. The first item called
    // "Close" settles the result, so if it or its title is disabled the answer is null and no
    // later menu is searched.
    for (int k = 0; k < menus.titles.Count(); ++k)
        for (FXWindow* child = menus.panes[k]->getFirst(); child; child = child->getNext())
            if (auto* item = dynamic_cast<FXMenuCommand*>(child); item && item->getText() == "Close")
                return menus.titles[k]->isEnabled() && item->isEnabled() ? item : nullptr;
    return nullptr;
}

/// Chooses the item, as its keyboard accelerator does: only when it is enabled.
void Choose(FXMenuCommand* item)
{
    item->handle(item, FXSEL(SEL_COMMAND, FXWindow::ID_ACCEL), nullptr);
}

class ViewerWindows : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be asked for here before going on.
        if (HasFatalFailure())
            return;
        // Registered before any test opens a viewer. The model is a fixture member, so it lasts
        // through the whole test body.
        RegisterViewMakers();
        sif_test::AddViewerModel(model);
        Show(200, 100);
    }
    DisplayObject model;
};

TEST_F(ViewerWindows, ANonModalViewerOutlivesItsOpenerAndGoesWithItsWindow)
{
    bool gone = false;
    Z3DTopLevel* window = OpenESERRDialog(this->window, "Electrostatic energy release rate", Z3DView::ViewState(),
                                          OneFront(FrontPoint::HAS_JS), Units(), Units(), model,
                                          std::make_unique<WatchedWriter>(gone));
    GuiTest::Settle();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->shown());
    EXPECT_STREQ(window->getTitle().text(), "Electrostatic energy release rate");
    ASSERT_NE(dynamic_cast<ESERRDialog*>(window->content->getFirst()), nullptr);
    EXPECT_FALSE(gone);
    // Sends the window its own close command. The pointer is not used after this, because closing
    // may destroy the window; only the flag is read, once pending events have been handled.
    window->handle(window, FXSEL(SEL_COMMAND, FXTopWindow::ID_CLOSE), nullptr);
    GuiTest::Settle();
    EXPECT_TRUE(gone);
}

TEST_F(ViewerWindows, TheModalSifViewerHasNoEnergyTabsAndReturnsWhenLeft)
{
    bool gone = false;
    bool seen = false;
    // The answer is set up before ShowKsDialog, which does not return until the modal window is
    // left. An ASSERT in the lambda leaves only the lambda, so seen is set after the last of them
    // and proves that they all passed.
    GuiTest::AnswerModal([&seen, &gone](FXWindow* modal) {
        auto* top = dynamic_cast<Z3DModalTopLevel*>(modal);
        ASSERT_NE(top, nullptr);
        EXPECT_STREQ(top->getTitle().text(), "Stress intensity factors");
        auto* viewer = dynamic_cast<KsDialog*>(top->content->getFirst());
        ASSERT_NE(viewer, nullptr);
        // The front passed below is flagged HAS_GS, so the missing energy frame cannot be put down
        // to a front without G values.
        EXPECT_EQ(viewer->giFrame, nullptr);
        EXPECT_NE(viewer->kiFrame, nullptr);
        EXPECT_FALSE(gone);
        seen = true;
        // Ends the modal loop, which lets ShowKsDialog return to the test.
        top->handle(top, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    ZTools::SifCompParams params;
    params.method = ZTools::SifCompParams::VCCT;
    ShowKsDialog(window, "Stress intensity factors", Z3DView::ViewState(),
                 OneFront(FrontPoint::HAS_KS | FrontPoint::HAS_GS), params, Units(), Units(), model,
                 std::make_unique<SifKeeper>(gone), 0);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_TRUE(seen);
    // Checked without a Settle in between: the callback must already be destroyed when
    // ShowKsDialog returns.
    EXPECT_TRUE(gone);
}

// On every page of the SIF viewer, the plots' and the table's and export's
// alike, its File menu's Close can be chosen and closes the viewer; so in
// the modal viewer, from its table.
TEST_F(ViewerWindows, TheSifViewersCloseWorksFromEveryTab)
{
    const CrackGrowthData data = OneFront(FrontPoint::HAS_KS | FrontPoint::HAS_JS);
    // Starts at 1 only to let the loop run once; the first viewer then supplies the real count.
    // With five tabs, pass 0 sets it to 5 and passes 1 to 4 follow.
    int tabs = 1;
    for (int tab = 0; tab < tabs; ++tab) {
        SCOPED_TRACE(tab);
        // Each pass needs its own flag and its own viewer, since choosing Close ends the viewer.
        bool gone = false;
        Z3DTopLevel* window = OpenKsDialog(this->window, "Stress intensity factors", Z3DView::ViewState(), data,
                                           ZTools::SifCompParams(), Units(), Units(), model,
                                           std::make_unique<SifKeeper>(gone), 0, false);
        GuiTest::Settle();
        auto* viewer = dynamic_cast<KsDialog*>(window->content->getFirst());
        ASSERT_NE(viewer, nullptr);
        tabs = viewer->tabKinds.Count();
        // TRUE makes the tab book notify its target, as a user's click on the tab would.
        viewer->tabBook->setCurrent(tab, TRUE);
        GuiTest::Settle();
        FXMenuCommand* close = UsableClose(viewer->plotManager);
        ASSERT_NE(close, nullptr) << "kind " << viewer->tabKinds[tab];
        Choose(close);
        GuiTest::Settle();
        // The streamed text is evaluated only when the check fails, so a viewer that has closed is
        // not read here.
        EXPECT_TRUE(gone) << "kind " << viewer->tabKinds[tab];
        // Closes a viewer that ignored its menu item. Its writer refers to this pass's flag and
        // must not outlive it.
        if (!gone)
            window->handle(window, FXSEL(SEL_COMMAND, FXTopWindow::ID_CLOSE), nullptr);
        GuiTest::Settle();
    }
    // Guards against a loop that ended early: the starting value of 1 or a viewer with only two
    // tabs would fail here.
    EXPECT_GT(tabs, 2);

    bool closedFromTable = false;
    GuiTest::AnswerModal([&closedFromTable](FXWindow* modal) {
        auto* top = dynamic_cast<Z3DModalTopLevel*>(modal);
        auto* viewer = top ? dynamic_cast<KsDialog*>(top->content->getFirst()) : nullptr;
        ASSERT_NE(viewer, nullptr);
        // Finds the table page by its kind rather than by a fixed position; tabKinds has the same
        // order as the tabs.
        for (int i = 0; i < viewer->tabKinds.Count(); ++i)
            if (viewer->tabKinds[i] == KsDialog::KIND_TABLE)
                viewer->tabBook->setCurrent(i, TRUE);
        FXMenuCommand* close = UsableClose(viewer->plotManager);
        if (close) {
            closedFromTable = true;
            Choose(close);
        } else {
            // Without a usable Close the dialog is cancelled instead, as the modal loop would
            // otherwise keep the test waiting. closedFromTable then stays false and the test
            // fails.
            top->handle(top, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        }
    });
    bool gone = false;
    ShowKsDialog(window, "Stress intensity factors", Z3DView::ViewState(), data, ZTools::SifCompParams(), Units(),
                 Units(), model, std::make_unique<SifKeeper>(gone), 0);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_TRUE(closedFromTable);
    EXPECT_TRUE(gone);
}

} // namespace
