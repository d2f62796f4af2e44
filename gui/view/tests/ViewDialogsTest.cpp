/*
 * Drives the adjustable canvas, the clipping, set-centre and rotation-centre dialogs, the popups
 * for cuts and view options, and the main window's side panel. For a modal dialog the answer is
 * queued first; the command or click that opens it then blocks until the queued function has
 * worked the dialog and closed it, after which the result can be checked. Outcomes are read from
 * the panel's view state, the display's camera or the drawn pixels, which have to agree. The
 * dialog tests start from a panel already fitted to the square, so expected positions can be
 * worked out in pixels.
 */
#include "ViewPanelSupport.h"

#include "gui/framework/MainWindow.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/TopLevels.h"
#include "gui/view/AdjCanvas.h"
#include "gui/view/ClipCenterDialogs.h"
#include "gui/view/NamedViews.h"
#include "gui/view/ViewControlPanels.h"
#include "gui/view/ViewMakers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace FX;

namespace ViewDialogTests {

using ViewTest::AnswerInTurn;
using ViewTest::Caption;
using ViewTest::ExpectCamera;
using ViewTest::Height;
using ViewTest::IsGrey;
using ViewTest::IsWhite;
using ViewTest::Move;
using ViewTest::PixelAt;
using ViewTest::Width;
using Z3DView::Camera;
using ZTools::Trivex;

// ---------------------------------------------------------------- adjustable canvas

/// Every report of the canvas's handles, by handle.
struct MoveLog : Z3DAdjCanvasDragHandler {
    // Each override appends a letter and the reported position, so a test can check which handle
    // spoke, with what value and in what order. A drag the canvas refuses leaves no entry.
    void LeftHandleMoved(Z3DAdjCanvas*, int x) override { moves.push_back({'L', x}); }
    void RightHandleMoved(Z3DAdjCanvas*, int x) override { moves.push_back({'R', x}); }
    void MiddleHandleMoved(Z3DAdjCanvas*, int x) override { moves.push_back({'M', x}); }
    void SideHandleMoved(Z3DAdjCanvas*, int y) override { moves.push_back({'S', y}); }
    std::vector<std::pair<char, int>> moves;
};

/// A controller that only paints the canvas's display.
struct PaintOnly : Z3DView::SideViewController {
    // Holds a bare pointer, so the display has to live for as long as the canvas is sized or
    // painted through this controller.
    explicit PaintOnly(Z3DView::DisplayManager& display) : display(&display) {}
    void SetWindowSize(int w, int h, Z3DView::Canvas*) override { display->SetWindowSize(w, h); }
    void Redraw(Z3DView::Canvas*, FXSelector, void*) override { display->Draw(); }
    Z3DView::DisplayManager* display;
};

// A canvas of 100 by 80 pixels with its handles in strips outside the picture. A handle is 9
// pixels wide and its field holds the leading edge, so edge plus 4 is its centre: the right handle
// rests at edge 91 and covers 91 to 99. Reports give centres while the fields give edges, which is
// why the expectations differ by 4.
class AdjCanvas : public ViewTest::ViewFixture {
protected:
    static constexpr int W = 100;
    static constexpr int H = 80;
    // Takes the ADJ_ flags joined by a bitwise or. The controller is made first because the canvas
    // takes it by reference, and the window is shown and settled before returning because layout
    // places the handles and the tests read their positions at once.
    Z3DAdjCanvas* Make(int handles)
    {
        controller = std::make_unique<PaintOnly>(*display);
        auto* adj = new Z3DAdjCanvas(window, *display, *controller, nullptr, 0, handles, W, H);
        adj->dragHandler = &log;
        Show();
        GuiTest::Settle();
        return adj;
    }
    // Drags a handle grabbed at its centre to the pointer position.
    void Drag(Z3DAdjCanvas* adj, int fromX, int fromY, int toX, int toY)
    {
        // Press, motion and release together yield a single report when the move is accepted. The
        // start has to lie on the handle where it stands at that moment, so a second drag begins
        // where the first one ended.
        GuiTest::Press(adj, fromX, fromY);
        Move(adj, fromX, fromY, toX, toY, LEFTBUTTONMASK);
        GuiTest::Release(adj, toX, toY);
    }
    std::unique_ptr<PaintOnly> controller;
    MoveLog log;
};

TEST_F(AdjCanvas, HandlesStartAtTheirDefaultsAfterEveryLayout)
{
    Z3DAdjCanvas* adj = Make(Z3DAdjCanvas::ADJ_LEFT | Z3DAdjCanvas::ADJ_MIDDLE | Z3DAdjCanvas::ADJ_RIGHT |
                             Z3DAdjCanvas::ADJ_SIDE);
    // A strip adds 11 pixels: a gap of 2, then the 9 of the handle. With a height of 80 the strip
    // starts at 82 and its last row is 90, which makes 91 in all.
    EXPECT_EQ(adj->getDefaultWidth(), W + 11);
    EXPECT_EQ(adj->getDefaultHeight(), H + 11);
    // Worked out for 100 by 80: left 0, middle 46, right 91, side 36 and strip 82. Kept as a
    // lambda because the same values must hold before the drags and again after a new layout.
    auto expectDefaults = [adj] {
        EXPECT_EQ(adj->left, 0);
        EXPECT_EQ(adj->middle, W / 2 - 4);
        EXPECT_EQ(adj->right, W - 9);
        EXPECT_EQ(adj->side, H / 2 - 4);
        EXPECT_EQ(adj->strip, H + 2);
    };
    expectDefaults();
    // The middle row of the handles in the bottom strip, 82 + 4 = 86, so that a press there lands
    // on a handle and not on its rim.
    const int strip = adj->strip + 4;
    // The handle is held at its centre, so the pointer at 20 puts its edge at 16, and the report
    // gives the centre, 20.
    Drag(adj, 4, strip, 20, strip);
    // The side strip lies right of the picture, with its centre column at W + 6 = 106. The grab at
    // 40 is the default edge 36 plus 4.
    Drag(adj, W + 6, H / 2, W + 6, 10);
    ASSERT_EQ(log.moves.size(), 2u);
    EXPECT_EQ(log.moves[0], std::make_pair('L', 20));
    // Counted upwards from the bottom: H - 4 - the new top edge (10 - 4).
    EXPECT_EQ(log.moves[1], std::make_pair('S', H - 4 - 6));
    // The setter takes a centre and stores the edge: 70 becomes 66. The layout that follows must
    // throw this away together with both dragged positions.
    adj->SetMiddleHandle(70);
    EXPECT_EQ(adj->middle, 66);
    adj->layout();
    expectDefaults();
}

TEST_F(AdjCanvas, PressesBetweenHandlesGrabNothingAndHandlesKeepTheirOrder)
{
    Z3DAdjCanvas* adj = Make(Z3DAdjCanvas::ADJ_LEFT | Z3DAdjCanvas::ADJ_RIGHT);
    const int strip = adj->strip + 4;
    // Between the left (0..8) and the right handle (91..99).
    Drag(adj, 50, strip, 60, strip);
    EXPECT_TRUE(log.moves.empty());
    // Zero means that no handle is held. The press at 50 hit bare strip, so the motion after it
    // had nothing to move.
    EXPECT_EQ(adj->dragged, 0);
    // The left handle stops a pixel short of the right one: edge 81 at most.
    Drag(adj, 4, strip, 4 + 82, strip);
    // The pointer at 86 asks for edge 82, one more than allowed. The move is refused as a whole
    // instead of being cut back to 81, so nothing is reported and the handle can be grabbed at 4
    // again.
    EXPECT_TRUE(log.moves.empty());
    Drag(adj, 4, strip, 4 + 81, strip);
    ASSERT_EQ(log.moves.size(), 1u);
    // Edge 81 covers 81 to 89 and leaves pixel 90 free before the right handle at 91. The report
    // is the centre, 81 + 4.
    EXPECT_EQ(log.moves[0], std::make_pair('L', 85));
    // The right handle may touch it, not pass it.
    log.moves.clear();
    Drag(adj, 95, strip, 95 - 1, strip);
    // Edge 90 directly follows the left handle's last pixel, 89, and is accepted with centre 94.
    EXPECT_EQ(log.moves, (std::vector<std::pair<char, int>>{{'R', 94}}));
    Drag(adj, 94, strip, 94 - 1, strip);
    // Centre 93 would mean edge 89, on top of the left handle's last pixel. The count stays at one
    // and the right handle stays at 90.
    EXPECT_EQ(log.moves.size(), 1u);
    EXPECT_EQ(adj->right, 90);
}

TEST_F(AdjCanvas, ASideHandleAloneAddsOnlyItsStrip)
{
    Z3DAdjCanvas* adj = Make(Z3DAdjCanvas::ADJ_SIDE);
    // With no handle below the picture the height gains nothing; the 11 pixels are added in the
    // direction of the side strip alone.
    EXPECT_EQ(adj->getDefaultWidth(), W + 11);
    EXPECT_EQ(adj->getDefaultHeight(), H);
    // Down to the canvas's bottom (top edge H - 9), not a pixel further,
    // then up to its top; the reports count upwards from the bottom.
    Drag(adj, W + 6, H / 2, W + 6, H - 5);
    // Edge 72 would push the handle's last row past the picture, so this drag is refused and the
    // next one finds the handle still centred at H - 5.
    Drag(adj, W + 6, H - 5, W + 6, H - 4);
    Drag(adj, W + 6, H - 5, W + 6, 4);
    // The bottom position has edge 71 and reports 80 - 4 - 71 = 5; the top has edge 0 and reports
    // 76. The refused drag between them is absent.
    EXPECT_EQ(log.moves, (std::vector<std::pair<char, int>>{{'S', 5}, {'S', H - 4}}));
    // The setter takes the same upward count that the reports give, so 30 puts the edge at 80 - 4
    // - 30 = 46.
    adj->SetSideHandle(30);
    EXPECT_EQ(adj->side, H - 4 - 30);
}

// ---------------------------------------------------------------- clipping

TEST(ClippingOverview, SizeFollowsTheViewsAspect)
{
    // One aspect, width over height, with the size in whole pixels expected for it.
    struct Row {
        double aspect;
        int width;
        int height;
    };
    // Wide views get a height of 350 and tall ones a height of 400. 1.25 gives 437.5, cut to 437.
    // 1.1 would be only 385 wide at 350, so the width is held at 400 and the height becomes 400 /
    // 1.1, cut to 363. Zero and NaN fall back to a square, and extreme aspects stop at 20 to 1
    // either way: 7000 by 350 and 20 by 400.
    const Row rows[] = {{2.0, 700, 350},  {0.5, 200, 400}, {1.0, 400, 400},          {1.25, 437, 350},
                        {1.1, 400, 363},  {0.0, 400, 400}, {NAN, 400, 400},          {1e9, 7000, 350},
                        {1e-9, 20, 400}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.aspect);
        int width = 0;
        int height = 0;
        Z3DView::OverviewSize(row.aspect, width, height);
        EXPECT_EQ(width, row.width);
        EXPECT_EQ(height, row.height);
    }
}

// Starts the dialog tests from a registered set of view makers and a panel whose camera has been
// fitted, so that a dialog has a usable depth and centre to begin with.
class ViewDialogs : public ViewTest::ViewFixture {
protected:
    void SetUp() override
    {
        // The base set-up goes first because building the panel needs the window and display it
        // provides.
        ViewFixture::SetUp();
        RegisterViewMakers();
        Build();
        panel->ResetView(true);
    }
    // Sends a command to the panel and answers the modal windows it opens, one function per window
    // in order. The answers must be queued before the command is handled, since that call does not
    // return until the dialog has closed. The functions may therefore capture the caller's locals
    // by reference.
    void Command(int id, std::vector<std::function<void(FXWindow*)>> answers)
    {
        AnswerInTurn(std::move(answers));
        panel->handle(panel, FXSEL(SEL_COMMAND, id), nullptr);
        EXPECT_TRUE(GuiTest::ModalAnswered());
    }
};

TEST_F(ViewDialogs, TheClippingDialogsLeftHandleSetsTheNearDistance)
{
    // Cancelling goes first: it has to leave the camera as it was, so the accepting round still
    // starts from the same fitted view.
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        const Camera before = panel->GetCamera();
        double depth = 0.0;
        Command(Z3DViewOptPanel::ID_CLIPPING, {[&](FXWindow* modal) {
                    auto* dialog = dynamic_cast<Z3DClippingDialog*>(modal);
                    // An assertion that fails in here leaves the lambda and not the test, so the
                    // test has to notice by itself that the dialog was not worked through.
                    ASSERT_NE(dialog, nullptr);
                    // The view is 256 by 192: aspect 4/3.
                    EXPECT_EQ(dialog->overviewCanvas->canvas->getWidth(), 466);
                    EXPECT_EQ(dialog->overviewCanvas->canvas->getHeight(), 350);
                    Z3DAdjCanvas* adj = dialog->overviewCanvas;
                    depth = dialog->depth;
                    // The left handle stands where the near distance falls on the overview, so the
                    // grab point is taken from its present edge and not from zero.
                    const int grab = adj->left + 4;
                    const int strip = adj->strip + 4;
                    // The overview is 466 pixels wide, so the middle is exactly 233 and the near
                    // distance has to come out as half the depth without rounding.
                    const int middle = static_cast<int>(dialog->viewWidth) / 2;
                    GuiTest::Press(adj, grab, strip);
                    Move(adj, grab, strip, middle, strip, LEFTBUTTONMASK);
                    GuiTest::Release(adj, middle, strip);
                    // Pixels map linearly onto the depth: 233 / 466 of it. The preview camera
                    // carries the new distance before anything is accepted.
                    EXPECT_NEAR(dialog->PreviewCamera().nearDistance, depth / 2, 1e-9);
                    EXPECT_EQ(adj->left, middle - 4);
                    dialog->handle(dialog, FXSEL(SEL_COMMAND, accept ? FXDialogBox::ID_ACCEPT : FXDialogBox::ID_CANCEL),
                                   nullptr);
                }});
        // Depth is still zero if the lambda stopped early, and the comparisons below would then be
        // about a dialog that was not used.
        ASSERT_GT(depth, 0.0);
        Camera expected = before;
        if (accept)
            expected.nearDistance = depth / 2;
        ExpectCamera(panel->GetCamera(), expected);
        // The display keeps a camera of its own, so a change that reached the panel alone would
        // show up here.
        ExpectCamera(display->GetCamera(), expected);
    }
}

TEST_F(ViewDialogs, AnUntouchedSetCentreDialogGivesTheCurrentCentre)
{
    const Camera camera = panel->GetCamera();
    // Built directly instead of through a command, so its methods can be called one by one without
    // a modal loop. It takes the view's aspect, 256 / 192.
    Z3DSetcenterDialog dialog(window, display.get(), panel->GetViewState(), double(Width) / Height);
    dialog.create();
    Camera chosen;
    dialog.ComputeCenter(chosen);
    // Within a pixel of the view, at the centre's distance.
    const double distance = (camera.target - camera.eye).Length();
    // The height of the visible area at the centre's distance is 2 d tan(fov / 2); dividing by the
    // picture's rows gives the size of one pixel. The angle is in degrees, hence 360 for the half
    // angle.
    const double pixel = 2.0 * distance * std::tan(camera.fieldOfView * M_PI / 360.0) / dialog.viewHeight;
    // The crosshair sits on whole pixels, so the centre cannot be reproduced exactly; one and a
    // half pixels leave room for rounding across and up.
    EXPECT_LT((chosen.target - camera.target).Length(), 1.5 * pixel);
    EXPECT_NEAR(chosen.target.x, dialog.centre[0], 1e-12);
    // The up vector has to stay at right angles to the line of sight after the new target has been
    // computed.
    EXPECT_NEAR(chosen.up.Dot((chosen.target - chosen.eye).Normalized()), 0.0, 1e-12);

    // The side view's centre line marks the depth: at a quarter of the side
    // view the centre lies a quarter of its depth ahead of the eye.
    const int quarter = static_cast<int>(dialog.viewWidth) / 4;
    dialog.MiddleHandleMoved(dialog.sideCanvas, quarter);
    // The handler is called with a centre position, and the handle's edge follows 4 pixels to the
    // left of it.
    EXPECT_EQ(dialog.sideCanvas->middle, quarter - 4);
    dialog.ComputeCenter(chosen);
    const Trivex sight = (camera.target - camera.eye).Normalized();
    // The projection onto the line of sight measures depth alone, so an offset of the crosshair
    // across the view does not disturb the check.
    EXPECT_NEAR((chosen.target - camera.eye).Dot(sight), quarter * dialog.depth / dialog.viewWidth, 1e-9);
    // The main view's handles move the crosshair, and the centre off the axis.
    dialog.SideHandleMoved(dialog.mainCanvas, static_cast<int>(dialog.viewHeight) - 10);
    EXPECT_EQ(dialog.crossY, static_cast<int>(dialog.viewHeight) - 10);
    dialog.ComputeCenter(chosen);
    EXPECT_GT((chosen.target - camera.eye).Dot(camera.up), 0.0);
}

TEST_F(ViewDialogs, DialogsOverAnEmptyDisplayStillOpen)
{
    // Nothing visible has no bounding sphere; a camera with far 0 has no depth.
    DisplayObject empty;
    // The state is a copy, so zeroing its distances does not touch the panel.
    Z3DView::ViewState state = panel->GetViewState();
    state.current.farDistance = 0.0;
    state.current.nearDistance = 0.0;
    {
        // An aspect of zero falls back to the 400 by 400 overview. The inner block destroys this
        // dialog before the next one is opened over the same display.
        Z3DClippingDialog clipping(window, &empty, state, 0.0);
        clipping.create();
        EXPECT_GT(clipping.depth, 0.0);
        EXPECT_EQ(clipping.viewWidth, 400.0);
        // A near distance of zero belongs at pixel 0, so the handle's edge lies at -4, half
        // outside the picture. The positive depth above is what makes that mapping possible.
        EXPECT_EQ(clipping.overviewCanvas->left, -4);
    }
    Z3DSetcenterDialog centre(window, &empty, state, 1.0);
    centre.create();
    Camera chosen;
    centre.ComputeCenter(chosen);
    // Dividing by a depth or size of zero would surface here as an infinity or NaN in the centre.
    EXPECT_TRUE(std::isfinite(chosen.target.x) && std::isfinite(chosen.target.y) && std::isfinite(chosen.target.z));
}

// ---------------------------------------------------------------- rotation centre

struct Nodes : NodeCoordHandler {
    // Knows node 5 at (1, 2, 3) and nothing else. For another id it returns false and leaves the
    // output as it was.
    bool GetNodeCoord(int id, Trivex& out) override
    {
        if (id != 5)
            return false;
        out = {1.0, 2.0, 3.0};
        return true;
    }
};

TEST_F(ViewDialogs, RecenterKeepsTheCameraUntilACentreIsGiven)
{
    const Camera before = panel->GetCamera();
    // Lives outside the lambda because it is brought up to date while the dialog is open and
    // compared with the panel after the dialog has closed.
    Camera moved = before;
    Command(Z3DViewOptPanel::ID_RECENTER, {[&](FXWindow* modal) {
                auto* dialog = dynamic_cast<ViewCenterDialog*>(modal);
                ASSERT_NE(dialog, nullptr);
                ViewCenterPanel* centre = dialog->panel;
                // The dialog in the next test is given a node handler and does offer this row.
                EXPECT_EQ(ViewTest::Texts(dialog).find("By node:"), std::string::npos);
                EXPECT_NE(ViewTest::Texts(dialog).find("By coordinates:"), std::string::npos);
                auto recenter = [centre] {
                    centre->handle(centre->recenterButton, FXSEL(SEL_COMMAND, ViewCenterPanel::ID_RECENTER_VIEW),
                                   nullptr);
                };
                // Interactive, with its dialog cancelled: nothing moves.
                EXPECT_EQ(centre->method.value, ViewCenterPanel::CENTER_INTERACTIVE);
                // The outer dialog is still open here. The answer for the inner one is queued from
                // within it, just before the button that opens it is worked.
                AnswerInTurn({[](FXWindow* inner) {
                    ASSERT_NE(dynamic_cast<Z3DSetcenterDialog*>(inner), nullptr);
                    inner->handle(inner, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
                }});
                recenter();
                EXPECT_TRUE(GuiTest::ModalAnswered());
                ExpectCamera(dialog->Camera(), before);
                // By coordinates, untouched: the camera's own centre.
                centre->method.Set(ViewCenterPanel::CENTER_BY_COORDINATES);
                recenter();
                // The coordinate fields start out with the camera's target, so applying them
                // untouched is a move by nothing.
                ExpectCamera(dialog->Camera(), before);
                // (2, 0, 0): eye and centre move alike.
                centre->x.Set(2.0);
                centre->y.Set(0.0);
                centre->z.Set(0.0);
                recenter();
                // The eye shifts by the difference between new and old target, which keeps the
                // direction and distance of the view. The target is overwritten afterwards.
                moved.eye += Trivex(2.0, 0.0, 0.0) - before.target;
                moved.target = {2.0, 0.0, 0.0};
                ExpectCamera(dialog->Camera(), moved);
                dialog->handle(dialog->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
            }});
    // The changes were made to the dialog's own camera; accepting it hands that camera to the
    // panel.
    ExpectCamera(panel->GetCamera(), moved);
}

TEST_F(ViewDialogs, AnUnknownNodeIsReportedAndKeepsTheCentre)
{
    Nodes nodes;
    const Camera before = panel->GetCamera();
    // The handler is passed by pointer and stays a local of the test, so it is declared before the
    // dialog and outlives it.
    ViewCenterDialog dialog(window, panel->GetViewState(), display.get(), &nodes);
    dialog.create();
    ViewCenterPanel* centre = dialog.panel;
    EXPECT_NE(ViewTest::Texts(&dialog).find("By node:"), std::string::npos);
    centre->method.Set(ViewCenterPanel::CENTER_BY_NODE);
    centre->nodeId.Set(99);
    AnswerInTurn({[](FXWindow* modal) {
        const std::string shown = Caption(modal);
        // The line break belongs to the search: it matches a line ending in these words and not
        // the longer sentence that also begins with them.
        EXPECT_NE(shown.find("No node\n"), std::string::npos) << shown;
        EXPECT_NE(shown.find("No node ID (99) in the current model"), std::string::npos) << shown;
        modal->handle(modal, FXSEL(SEL_COMMAND, Z3DMessageBox::ID_CLICKED_OK), nullptr);
    }});
    centre->handle(centre, FXSEL(SEL_COMMAND, ViewCenterPanel::ID_RECENTER_VIEW), nullptr);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    ExpectCamera(dialog.Camera(), before);
    centre->nodeId.Set(5);
    centre->handle(centre, FXSEL(SEL_COMMAND, ViewCenterPanel::ID_RECENTER_VIEW), nullptr);
    // Finding the node also writes its position into the coordinate fields, so both methods show
    // the same centre afterwards.
    EXPECT_EQ(Trivex(centre->x.value, centre->y.value, centre->z.value), Trivex(1.0, 2.0, 3.0));
    EXPECT_NEAR((dialog.Camera().target - Trivex(1.0, 2.0, 3.0)).Length(), 0.0, 1e-12);
}

// ---------------------------------------------------------------- popups

template <class Panel>
Panel* FindChild(FXWindow* window)
{
    // Searches depth first, starting with the window itself, and returns the first match in child
    // order or null if the tree holds none.
    if (auto* found = dynamic_cast<Panel*>(window))
        return found;
    for (FXWindow* child = window->getFirst(); child; child = child->getNext())
        if (Panel* found = FindChild<Panel>(child))
            return found;
    return nullptr;
}

TEST_F(ViewDialogs, ACutKeepsTheChosenSideOfItsPlane)
{
    // The popup is not modal, so the command returns at once and no answer is queued.
    panel->handle(panel, FXSEL(SEL_COMMAND, Z3DViewOptPanel::ID_VIEW_CUTS), nullptr);
    ASSERT_EQ(panel->cutPopups.size(), 1u);
    auto* cuts = FindChild<ViewCutsPanel>(panel->cutPopups[0]);
    ASSERT_NE(cuts, nullptr);
    // The square spans 46 pixels either side of the centre.
    auto halves = [this] {
        // Samples one pixel on each half of a fresh picture, 30 from the centre and so well within
        // the square. The pair reads left, then right, and grey means that the square is still
        // there.
        const Z3DView::PixelImage image = Picture();
        return std::make_pair(IsGrey(PixelAt(image, Width / 2 - 30, Height / 2)),
                              IsGrey(PixelAt(image, Width / 2 + 30, Height / 2)));
    };
    EXPECT_EQ(halves(), std::make_pair(true, true));
    cuts->enabled[0].Set(true);
    EXPECT_TRUE(panel->GetViewState().clipPlanes[0].on);
    // With side 0 the first plane keeps what lies left of it; the plane runs through the centre,
    // so the right half goes.
    EXPECT_EQ(halves(), std::make_pair(true, false));
    cuts->side[0].Set(1);
    EXPECT_EQ(panel->GetViewState().clipPlanes[0].side, 1);
    EXPECT_EQ(halves(), std::make_pair(false, true));
    cuts->enabled[0].Set(false);
    EXPECT_EQ(halves(), std::make_pair(true, true));
    // A plane that is off only keeps its new place.
    const int draws = display->draws;
    // The place 0.5 is about 23 pixels right of the centre. Were the plane on, with side 1 it
    // would remove the left sample, so two grey samples show that it has no effect yet.
    cuts->position[0].Set(0.5);
    EXPECT_EQ(panel->GetViewState().clipPlanes[0].position, 0.5);
    EXPECT_GT(display->draws, draws);
    EXPECT_EQ(halves(), std::make_pair(true, true));
}

TEST_F(ViewDialogs, ViewOptionsApplyTheSwitchesAndResetOneGain)
{
    // The display disagrees with the stored switches until the popup opens.
    display->SetShowAxes(true);
    display->SetDiffFaceSides(true);
    panel->handle(panel, FXSEL(SEL_COMMAND, Z3DViewOptPanel::ID_VIEW_OPTIONS), nullptr);
    ASSERT_NE(panel->optionsPopup, nullptr);
    EXPECT_FALSE(display->GetShowAxes());
    EXPECT_FALSE(display->GetDiffFaceSides());
    auto* options = FindChild<ViewExtraOptionsPanel>(panel->optionsPopup);
    ASSERT_NE(options, nullptr);
    // Setting the observed value is enough: the change has to arrive in the view state and in the
    // display.
    options->axes.Set(true);
    EXPECT_TRUE(panel->GetViewState().axes);
    EXPECT_TRUE(display->GetShowAxes());

    ViewGainPanel* gains = options->gainPanel;
    // A common value other than zero makes it visible which gain the reset command touches.
    for (auto& gain : gains->gains)
        gain.Set(0.3);
    const Z3DView::ViewState set = panel->GetViewState();
    EXPECT_EQ(set.rotateGain, 0.3);
    EXPECT_EQ(set.spinGain, 0.3);
    gains->handle(gains, FXSEL(SEL_COMMAND, ViewGainPanel::ID_RESET_ZOOM), nullptr);
    const Z3DView::ViewState reset = panel->GetViewState();
    EXPECT_EQ(reset.zoomGain, 0.0);
    EXPECT_EQ(reset.rotateGain, 0.3);
    EXPECT_EQ(reset.panGain, 0.3);
    EXPECT_EQ(reset.spinGain, 0.3);
    std::vector<double> sliders;
    // Starts at the first slider found and walks on through its siblings, so it relies on the
    // sliders sharing one parent. The zoom slider comes third in that order, and its zero shows
    // that the widgets follow the reset too.
    for (FXWindow* w = FindChild<Z3DRealSliderObs>(gains); w; w = w->getNext())
        if (auto* slider = dynamic_cast<Z3DRealSliderObs*>(w))
            sliders.push_back(slider->getValue());
    EXPECT_EQ(sliders, (std::vector<double>{0.3, 0.3, 0.0, 0.3}));
}

// ---------------------------------------------------------------- the main window

FXButton* ButtonLabelled(FXWindow* window, const char* text)
{
    // Compares the whole label, so a longer label containing the text does not match. The search
    // is depth first and gives null when nothing fits, which the caller has to check.
    if (auto* button = dynamic_cast<FXButton*>(window))
        if (button->getText() == text)
            return button;
    for (FXWindow* child = window->getFirst(); child; child = child->getNext())
        if (FXButton* found = ButtonLabelled(child, text))
            return found;
    return nullptr;
}

using MainWindowTools = ViewTest::ViewFixture;

TEST_F(MainWindowTools, TheMainViewsSidePanelOpensEveryTool)
{
    RegisterViewMakers();
    const Zui::ZuiMenu noMenus[] = {{nullptr, nullptr}};
    // The panel under test is the one the main window makes for itself, so here the wiring between
    // the layout, the registered makers and the display is tested as well.
    auto* main = new Z3DMainWindow(app, "ZORVA3D", nullptr, nullptr, nullptr, 900, 700);
    main->BuildLayout(noMenus, nullptr);
    main->SetDisplay(display.get());
    main->create();
    GuiTest::Settle();
    auto* side = dynamic_cast<Z3DViewOptPanel*>(main->viewPanel);
    ASSERT_NE(side, nullptr);
    side->ResetView(true);
    ASSERT_NE(side->namedViews, nullptr);
    ASSERT_NE(side->clipButton, nullptr);
    // Queues the answers, clicks the middle of the button and checks that they were used. An empty
    // list is for buttons that open no modal window. A missing button ends this lambda, not the
    // test.
    auto click = [](FXButton* button, std::vector<std::function<void(FXWindow*)>> answers) {
        ASSERT_NE(button, nullptr);
        AnswerInTurn(std::move(answers));
        GuiTest::Click(button, button->getWidth() / 2, button->getHeight() / 2);
        GuiTest::Settle();
        EXPECT_TRUE(GuiTest::ModalAnswered());
    };
    auto cancel = [](FXWindow* modal) { modal->handle(modal, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr); };
    click(side->clipButton, {[&](FXWindow* modal) {
              EXPECT_NE(dynamic_cast<Z3DClippingDialog*>(modal), nullptr);
              cancel(modal);
          }});
    click(ButtonLabelled(side, "Recenter"), {[&](FXWindow* modal) {
              auto* dialog = dynamic_cast<ViewCenterDialog*>(modal);
              ASSERT_NE(dialog, nullptr);
              // Its own Recenter, in Interactive mode, opens the set-centre view.
              AnswerInTurn({[&](FXWindow* inner) {
                  EXPECT_NE(dynamic_cast<Z3DSetcenterDialog*>(inner), nullptr);
                  cancel(inner);
              }});
              GuiTest::Click(dialog->panel->recenterButton, 5, 5);
              GuiTest::Settle();
              EXPECT_TRUE(GuiTest::ModalAnswered());
              cancel(modal);
          }});
    click(side->namedViews->saveButton, {[&](FXWindow* modal) {
              EXPECT_NE(dynamic_cast<Z3DViewNamePanel*>(static_cast<Z3DDialogBox*>(modal)->Panel()), nullptr);
              // This dialog is closed through its panel's cancel command, unlike the two before
              // it, which take the plain dialog cancel.
              modal->handle(modal, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_CANCEL), nullptr);
          }});
    click(ButtonLabelled(side, "View options"), {});
    ASSERT_NE(side->optionsPopup, nullptr);
    EXPECT_NE(FindChild<ViewExtraOptionsPanel>(side->optionsPopup), nullptr);
    // The window was only lent the fixture's display, so it is deleted here while that display
    // still exists.
    delete main;
}

} // namespace ViewDialogTests
