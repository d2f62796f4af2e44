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
    explicit WatchedWriter(bool& gone) : gone(gone) {}
    ~WatchedWriter() override { gone = true; }
    void Write(const String&, int, int, int, int, const Units&, const Units&) override {}
    bool& gone;
};

class SifKeeper : public KsDialogWriteCallback {
public:
    explicit SifKeeper(bool& gone) : gone(gone) {}
    ~SifKeeper() override { gone = true; }
    void Write(const String&, int, int, int, int, const ZTools::SifCompParams&, const Units&, const Units&) override
    {
    }
    bool& gone;
};

CrackGrowthData OneFront(std::uint32_t data)
{
    CrackGrowthData growth;
    growth.EnsureStepFrontPoint(0, 0, 1);
    for (FrontPoint& point : growth.steps[0].fronts[0].points) {
        point.presence = FrontPoint::HAS_NPOS | data;
        point.Ks.Append(ZTools::Trivex(1, 2, 3));
        point.Gs.Append(ZTools::Trivex(1, 2, 3));
        point.Js.Append(4.0);
    }
    return growth;
}

class ViewerWindows : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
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
    window->handle(window, FXSEL(SEL_COMMAND, FXTopWindow::ID_CLOSE), nullptr);
    GuiTest::Settle();
    EXPECT_TRUE(gone);
}

TEST_F(ViewerWindows, TheModalSifViewerHasNoEnergyTabsAndReturnsWhenLeft)
{
    bool gone = false;
    bool seen = false;
    GuiTest::AnswerModal([&seen, &gone](FXWindow* modal) {
        auto* top = dynamic_cast<Z3DModalTopLevel*>(modal);
        ASSERT_NE(top, nullptr);
        EXPECT_STREQ(top->getTitle().text(), "Stress intensity factors");
        auto* viewer = dynamic_cast<KsDialog*>(top->content->getFirst());
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(viewer->giFrame, nullptr);
        EXPECT_NE(viewer->kiFrame, nullptr);
        EXPECT_FALSE(gone);
        seen = true;
        top->handle(top, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    ZTools::SifCompParams params;
    params.method = ZTools::SifCompParams::VCCT;
    ShowKsDialog(window, "Stress intensity factors", Z3DView::ViewState(),
                 OneFront(FrontPoint::HAS_KS | FrontPoint::HAS_GS), params, Units(), Units(), model,
                 std::make_unique<SifKeeper>(gone), 0);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_TRUE(seen);
    EXPECT_TRUE(gone);
}

} // namespace
