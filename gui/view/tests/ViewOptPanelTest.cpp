/*
 * Exercises the view panel together with its canvas and display: fitting, standard views, mouse
 * bindings, camera files, the zoom and measuring tools, switches, popups and overlay drawings.
 * Most tests build the panel and reset the view, which puts the eye at a known distance of
 * 6.55029, then send commands or pointer events and compare cameras, messages or pixels. The panel
 * also keeps a reset camera in the process-wide view registry. Canvas and panel share one parent,
 * and deleting that parent removes both. The last test runs each back-end in a child process.
 */
#include "ViewPanelSupport.h"

#include "base/SettingsRegistry.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/TopLevels.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/framework/MainWindow.h"
#include "gui/view/CameraBuilders.h"
#include "gui/view/DisplayDefaults.h"
#include "gui/view/ViewMngr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace FX;

// Named, apart from the other tests of the library's unity build.
namespace ViewPanelTests {

using ViewTest::AnswerFile;
using ViewTest::ExpectCamera;
using ViewTest::Height;
using ViewTest::IsGrey;
using ViewTest::IsRed;
using ViewTest::IsWhite;
using ViewTest::Move;
using ViewTest::PixelAt;
using ViewTest::Recorder;
using ViewTest::Texts;
using ViewTest::Wheel;
using ViewTest::Width;
using Z3DView::Camera;
using ZTools::String;
using ZTools::Trivex;

// The expected values are written with five decimals, so comparisons with them cannot be tighter
// than this.
constexpr double Tight = 1e-5;

// Gives the registry's reset camera for this panel as text. The string is empty when none is
// registered for it.
std::string RegistryResetCamera(Z3DViewOptPanel* panel)
{
    std::ostringstream out;
    ViewMngrBase::Instance().WriteCamera(0, out, panel);
    return out.str();
}

std::string ReadFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, so a missing file fails the
    // comparison in the caller.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

double Angle(const Trivex& a, const Trivex& b)
{
    // Gives radians. Rounding can push the cosine of two parallel vectors slightly above 1, where
    // acos would give NaN, hence the clamp. Neither vector may have length zero.
    return std::acos(std::clamp(a.Dot(b) / (a.Length() * b.Length()), -1.0, 1.0));
}

Z3DCheckButtonObs* SwitchButton(Z3DViewOptPanel* panel, const char* label)
{
    // Looks at direct children of the display group alone and compares the full label. The panel
    // must have that group, which one built without widgets does not.
    for (FXWindow* child = panel->displayGroup->getFirst(); child; child = child->getNext())
        if (auto* button = dynamic_cast<Z3DCheckButtonObs*>(child))
            if (button->getText() == label)
                return button;
    return nullptr;
}

using ViewPanel = ViewTest::ViewFixture;

TEST(CameraBuilders, SphereAndFrameCameras)
{
    const Camera sphere = Z3DView::MakeSphereCamera({1, 2, 3}, 2.0, false);
    // The eye stands off by 1.75 radii over the tangent of half of 35 degrees, plus one radius:
    // 3.5 / 0.3153 + 2, about 13.1 for a radius of 2. Near and far lie 1.75 radii before and
    // behind the centre, which makes 7 between them.
    EXPECT_NEAR(sphere.eye.z - 3.0, 3.5 / std::tan(0.30543261909900765) + 2.0, 1e-12);
    EXPECT_EQ(sphere.eye.x, 1.0);
    EXPECT_NEAR(sphere.farDistance - sphere.nearDistance, 7.0, 1e-12);
    EXPECT_FALSE(sphere.perspective);

    // Looking along x with y up puts the eye on z, framed by the larger of the x and y extents.
    const Camera frame = Z3DView::MakeFrameCamera({0, 0, 0}, {2, 1, 0.5}, {1, 0, 0}, {0, 1, 0}, 35.0, true);
    // The larger of 2 and 1 is widened by a tenth to 2.2, which gives about 6.978. The extent
    // along the sight, 0.5, is added for the eye, and near and far lie 1.75 times that extent,
    // 0.875, on either side of the centre.
    const double s = 2.2 / std::tan(35.0 * 3.14159265358979323846 / 360.0);
    EXPECT_NEAR(frame.eye.z, s + 0.5, 1e-12);
    EXPECT_EQ(frame.eye.x, 0.0);
    EXPECT_NEAR(frame.nearDistance, s + 0.5 - 0.875, 1e-12);
    EXPECT_NEAR(frame.farDistance, s + 0.5 + 0.875, 1e-12);
    EXPECT_EQ(frame.fieldOfView, 35.0);
    // Direction and up in line: no side to stand on, the eye stays at the centre.
    const Camera inLine = Z3DView::MakeFrameCamera({1, 1, 1}, {2, 1, 0.5}, {0, 1, 0}, {0, 1, 0}, 35.0, false);
    EXPECT_EQ(inLine.eye, Trivex(1, 1, 1));
}

TEST_F(ViewPanel, ResetFitsTheSquareAndMakesItTheHomeCamera)
{
    Build();
    panel->ResetView(true);
    const Camera camera = panel->GetCamera();
    // The sphere formula with radius 1 and centre at the origin: 1.75 / 0.3153 + 1 = 6.55029. Near
    // and far are that distance less and plus 1.75.
    EXPECT_NEAR(camera.eye.z, 6.55029, Tight);
    EXPECT_EQ(camera.eye.x, 0.0);
    EXPECT_EQ(camera.eye.y, 0.0);
    EXPECT_NEAR(camera.nearDistance, 4.80029, Tight);
    EXPECT_NEAR(camera.farDistance, 8.30029, Tight);
    ExpectCamera(panel->GetViewState().home, camera);
    EXPECT_EQ(RegistryResetCamera(panel), "0 0 6.55029\n0 0 0\n0 1 0\n35\n4.80029\n8.30029\n1\n");

    // The square's edges 46 pixels from the centre, white beyond.
    const Z3DView::PixelImage image = Picture();
    ASSERT_EQ(image.width, Width);
    ASSERT_EQ(image.height, Height);
    const int cx = Width / 2;
    const int cy = Height / 2;
    EXPECT_TRUE(IsGrey(PixelAt(image, cx, cy)));
    // At this distance the half height of the view spans about 2.065 units over 96 pixels, so one
    // unit is a little over 46 pixels. Samples at 44 and 48 stay clear of the blurred edge on
    // either side.
    for (int sign : {-1, 1}) {
        EXPECT_TRUE(IsGrey(PixelAt(image, cx + sign * 44, cy))) << sign;
        EXPECT_TRUE(IsWhite(PixelAt(image, cx + sign * 48, cy))) << sign;
        EXPECT_TRUE(IsGrey(PixelAt(image, cx, cy + sign * 44))) << sign;
        EXPECT_TRUE(IsWhite(PixelAt(image, cx, cy + sign * 48))) << sign;
    }

    // The registry's reset gives the home camera back.
    Camera elsewhere = camera;
    // Moves away first, since resetting a camera that is already at home would prove nothing.
    elsewhere.eye = {3, 0, 3};
    panel->SetCamera(elsewhere);
    ViewMngrBase::Instance().ResetView(panel);
    ExpectCamera(panel->GetCamera(), camera);

    // Without setReset neither the home camera nor the registry move.
    Camera home = camera;
    home.eye.z = 20.0;
    // Saving sets the home camera and the registry's copy without moving the view. The value 20
    // differs from what a fit gives, so an unwanted overwrite would be seen.
    panel->SaveCamera(home);
    // The larger square doubles the radius, so a new fit has to move the eye out to about 13.1.
    display->AddQuad({-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0});
    panel->ResetView(false);
    EXPECT_GT(panel->GetCamera().eye.z, 7.0);
    ExpectCamera(panel->GetViewState().home, home);
    EXPECT_EQ(RegistryResetCamera(panel), "0 0 20\n0 0 0\n0 1 0\n35\n4.80029\n8.30029\n1\n");
}

TEST_F(ViewPanel, FitResetSetsPerspectiveAndNothingVisibleKeepsTheCamera)
{
    Z3DView::ViewState state = NoAxes();
    state.current.perspective = false;
    Build(state);
    panel->ResetView(true);
    // An ordinary reset keeps the kind of projection; the fit command below also switches
    // perspective on, in the current and in the home camera.
    EXPECT_FALSE(panel->GetCamera().perspective);
    panel->handle(panel, FXSEL(SEL_COMMAND, Z3DViewOptPanel::ID_FIT_RESET), nullptr);
    EXPECT_TRUE(panel->GetCamera().perspective);
    EXPECT_TRUE(panel->GetViewState().home.perspective);
    EXPECT_NEAR(panel->GetCamera().eye.z, 6.55029, Tight);

    // Nothing visible has no bounding sphere (its radius is -inf): the camera stays.
    const Camera before = panel->GetCamera();
    // Hides the group that holds the square instead of removing it, so that the display still has
    // content but no visible extent.
    display->SetGroupVisible(String("default"), false);
    panel->ResetView(true);
    ExpectCamera(panel->GetCamera(), before);
    ExpectCamera(panel->GetViewState().home, before);
    panel->handle(panel, FXSEL(SEL_COMMAND, Z3DViewOptPanel::ID_FIT_RESET), nullptr);
    ExpectCamera(panel->GetCamera(), before);
}

TEST_F(ViewPanel, UncheckingMarkersHidesThemAndClearsTheSwitch)
{
    display->PushMarkerColor(Z3DView::Color{1.0F, 0.0F, 0.0F, 1.0F});
    display->PushMarkerType(0);
    // Lies slightly in front of the square, whose plane is z = 0, so the square does not cover it.
    // Colour and type are pushed before and popped after so that later drawing is not affected.
    display->AddMarker({0.5, 0.5, 0.01});
    display->PopMarkerType();
    display->PopMarkerColor();
    Build();
    panel->ResetView(true);
    // Projected once after the fit: the camera does not move in this test, so the pixel stays
    // valid for the later pictures.
    const Z3DView::WindowPoint at = display->Project({0.5, 0.5, 0.01});
    EXPECT_TRUE(IsRed(PixelAt(Picture(), at.x, at.y)));

    Z3DCheckButtonObs* markers = SwitchButton(panel, "Markers");
    ASSERT_NE(markers, nullptr);
    // Read just before the click: the rise checked below shows that the switch redraws by itself,
    // before a picture is taken.
    const int draws = display->draws;
    // The click lands near the left end, on the box and not on the text.
    GuiTest::Click(markers, 4, markers->getHeight() / 2);
    GuiTest::Settle();
    EXPECT_FALSE(markers->getCheck());
    EXPECT_FALSE(panel->GetViewState().markers);
    EXPECT_FALSE(display->GetShowMarkers());
    EXPECT_GT(display->draws, draws);
    EXPECT_TRUE(IsGrey(PixelAt(Picture(), at.x, at.y)));

    GuiTest::Click(markers, 4, markers->getHeight() / 2);
    EXPECT_TRUE(panel->GetViewState().markers);
    EXPECT_TRUE(IsRed(PixelAt(Picture(), at.x, at.y)));
}

TEST_F(ViewPanel, StandardViewsFromDistanceTen)
{
    Build();
    const double k = 0.5773502691896258;
    // The offsets are from the target, at distance 10. For the two corner views the components are
    // 10 / sqrt(3), which gives the same distance.
    struct Row {
        int kind;
        Trivex eye;
        Trivex up;
    };
    const Row rows[] = {
        {0, {-10, 0, 0}, {0, 1, 0}},          {1, {10, 0, 0}, {0, 1, 0}},
        {2, {0, 10, 0}, {0, 0, -1}},          {3, {0, -10, 0}, {0, 0, -1}},
        {4, {0, 0, 10}, {0, 1, 0}},           {5, {0, 0, -10}, {0, 1, 0}},
        {6, {10 * k, 10 * k, 10 * k}, {-k, k, -k}}, {7, {-10 * k, -10 * k, -10 * k}, {k, -k, k}},
    };
    Camera start;
    // The target is away from the origin, so a view that placed the eye around the origin would
    // fail. The eye starts 10 away along z.
    start.target = {1, 2, 3};
    start.eye = {1, 2, 13};
    start.fieldOfView = 20.0;
    start.nearDistance = 5.0;
    start.farDistance = 15.0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        // Starts anew for each row, so that a wrong distance or target cannot carry over into the
        // next one.
        panel->SetCamera(start);
        panel->SetStandardView(row.kind);
        Camera expected = start;
        // Eye and up are the two fields that may differ. Target, distances, field of view and
        // projection have to pass through unchanged.
        expected.eye = start.target + row.eye;
        expected.up = row.up;
        ExpectCamera(panel->GetCamera(), expected, 1e-12);
        ExpectCamera(display->GetCamera(), expected, 1e-12);
    }
    panel->SetCamera(start);
    const int draws = display->draws;
    // One past the last known kind: the camera stays as it is, but the view is still drawn once.
    panel->SetStandardView(8);
    ExpectCamera(panel->GetCamera(), start);
    EXPECT_EQ(display->draws, draws + 1);

    // Perspective that is already on neither changes nor draws.
    panel->SetPerspective();
    EXPECT_EQ(display->draws, draws + 1);
    panel->SetOrthographic();
    EXPECT_FALSE(display->IsPerspective());
    EXPECT_EQ(display->draws, draws + 2);
}

// One motion of each default binding, and the settings that change them;
// every step tells the target with the view state.
TEST_F(ViewPanel, EachMotionMovesTheCameraAndTellsTheTarget)
{
    // One case: the stored bindings, the input to send and the check on the cameras before and
    // after it.
    struct Row {
        const char* what;
        const char* zoomSetting;   // null: the default
        const char* rotateSetting; // null: the default
        std::function<void(FXWindow*)> send;
        std::function<void(const Camera& before, const Camera& after)> check;
    };
    const int cx = Width / 2;
    const int cy = Height / 2;
    const double d = 6.55029;
    // Zooming changes this length while turning keeps it, so most checks come down to it.
    auto distance = [](const Camera& c) { return (c.eye - c.target).Length(); };
    // Without settings, left turns, right zooms or spins, middle pans and the wheel zooms. A
    // stored 8 binds to the wheel. The two reversed values lie 128 above a button's number: 132
    // still answers the right button and 129 the left one.
    const Row rows[] = {
        {"left turns the eye", nullptr, nullptr, [&](FXWindow* c) { Move(c, cx, cy, cx + 10, cy, LEFTBUTTONMASK); },
         [&](const Camera& b, const Camera& a) {
             // Ten pixels turn by 0.08377 radians, and the distance to the target must not change.
             EXPECT_NEAR(Angle(b.eye - b.target, a.eye - a.target), 0.08377, 1e-9);
             EXPECT_NEAR(distance(a), distance(b), 1e-9);
         }},
        {"right up zooms in by at most a tenth", nullptr, nullptr,
         [&](FXWindow* c) { Move(c, cx, cy, cx, cy - 40, RIGHTBUTTONMASK); },
         [&](const Camera& b, const Camera& a) {
             // A drag of 40 pixels meets the limit of a tenth per motion: 6.55029 becomes 5.89526.
             // Near and far shrink by the same 0.655 as the eye's distance, so the clipped range
             // stays in place around the scene.
             EXPECT_NEAR(distance(a), 0.9 * distance(b), 1e-9);
             EXPECT_NEAR(a.nearDistance, b.nearDistance - 0.1 * d, 1e-5);
             EXPECT_NEAR(a.farDistance, b.farDistance - 0.1 * d, 1e-5);
         }},
        {"right sideways spins", nullptr, nullptr, [&](FXWindow* c) { Move(c, cx, cy, cx + 3, cy + 1, RIGHTBUTTONMASK); },
         [&](const Camera& b, const Camera& a) {
             // The motion is 3 across and 1 up; the larger component decides, so it spins by three
             // steps and does not zoom. The eye must not move.
             EXPECT_NEAR(Angle(b.up, a.up), 0.041885 * 3, 1e-6);
             EXPECT_NEAR((a.eye - b.eye).Length(), 0.0, 1e-9);
         }},
        {"middle pans", nullptr, nullptr, [&](FXWindow* c) { Move(c, cx, cy, cx + 7, cy, MIDDLEBUTTONMASK); },
         [&](const Camera& b, const Camera& a) {
             EXPECT_NEAR(a.target.x - b.target.x, -d * 4.0 / Height, 1e-5);
             // The offset from target to eye is unchanged, so the view slides without turning or
             // zooming.
             EXPECT_NEAR((a.eye - a.target - (b.eye - b.target)).Length(), 0.0, 1e-9);
         }},
        {"Zoom on the wheel", "8", nullptr, [&](FXWindow* c) { Wheel(c, cx, cy, true); },
         [&](const Camera& b, const Camera& a) { EXPECT_NEAR(distance(a), 0.9 * distance(b), 1e-9); }},
        {"the wheel zooms when nothing is bound to it", nullptr, nullptr,
         [&](FXWindow* c) { Wheel(c, cx, cy, true); },
         [&](const Camera& b, const Camera& a) { EXPECT_NEAR(distance(a), 0.9 * distance(b), 1e-9); }},
        {"a stored binding of the wheel wins", nullptr, "8", [&](FXWindow* c) { Wheel(c, cx, cy, true); },
         [&](const Camera& b, const Camera& a) {
             // Rotate took the wheel, so the default zoom must not act as well: the angle changes
             // and the distance does not.
             EXPECT_GT(Angle(b.eye - b.target, a.eye - a.target), 0.01);
             EXPECT_NEAR(distance(a), distance(b), 1e-9);
         }},
        {"Reverse Sense zooms out", "132", nullptr,
         [&](FXWindow* c) { Move(c, cx, cy, cx, cy - 40, RIGHTBUTTONMASK); },
         [&](const Camera& b, const Camera& a) { EXPECT_NEAR(distance(a), 1.1 * distance(b), 1e-9); }},
        {"a reverse bit on Rotate is dropped", nullptr, "129",
         [&](FXWindow* c) { Move(c, cx, cy, cx + 10, cy, LEFTBUTTONMASK); },
         [&](const Camera& b, const Camera& a) {
             EXPECT_NEAR(Angle(b.eye - b.target, a.eye - a.target), 0.08377, 1e-9);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto& settings = ZTools::SettingsRegistry::Instance();
        // The settings outlast a panel, so both entries are removed before a row writes its own.
        settings.DeleteEntry("z3d_3d_view_func", "Zoom");
        settings.DeleteEntry("z3d_3d_view_func", "Rotate");
        if (row.zoomSetting)
            settings.WriteString("z3d_3d_view_func", "Zoom", row.zoomSetting);
        if (row.rotateSetting)
            settings.WriteString("z3d_3d_view_func", "Rotate", row.rotateSetting);
        // A fresh panel is built for each row after the settings have been written, so it meets
        // the stored bindings. Deleting the shared parent removes canvas and panel together; the
        // pointer is cleared since it would dangle.
        if (panel) {
            delete canvas->getParent();
            panel = nullptr;
        }
        Build();
        Recorder recorder;
        panel->setTarget(&recorder);
        panel->setSelector(7);
        panel->ResetView(true);
        const Camera before = panel->GetCamera();
        row.send(canvas);
        row.check(before, panel->GetCamera());
        ExpectCamera(display->GetCamera(), panel->GetCamera());
        // The target was set before the reset, so a single message means that the reset sent none
        // and the motion sent one.
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0].type, FXuint(SEL_CHANGED));
        EXPECT_EQ(recorder.messages[0].id, 7u);
        // The message carries the address of the panel's own state, not of a copy.
        EXPECT_EQ(recorder.messages[0].data, &panel->state);
        // The recorder ends with this round while the panel lives on into the next, so the panel
        // must let go of it first.
        panel->setTarget(nullptr);
    }
}

TEST_F(ViewPanel, ControlLeftRecentresOnThePointAndTheSamePointRestores)
{
    Build();
    Recorder recorder;
    panel->setTarget(&recorder);
    panel->ResetView(true);
    const Camera home = panel->GetCamera();
    const int cx = Width / 2;
    // The press is 30 pixels right of and 36 above the middle, about 0.65 and 0.77 units, which is
    // still on the square.
    GuiTest::Press(canvas, cx + 30, 60, 1, CONTROLMASK);
    GuiTest::Release(canvas, cx + 30, 60, 1, CONTROLMASK);
    const Camera centred = panel->GetCamera();
    EXPECT_TRUE(panel->GetViewState().centred);
    EXPECT_NEAR(centred.target.z, 0.0, 1e-9);
    EXPECT_GT(centred.target.x, 0.5);
    EXPECT_GT(centred.target.y, 0.5);
    // A pure translation of the camera.
    EXPECT_NEAR((centred.eye - centred.target - (home.eye - home.target)).Length(), 0.0, 1e-9);
    // The camera from before the pick is stored in the state; this is what a second pick on the
    // same point goes back to.
    ExpectCamera(panel->GetViewState().saved, home);
    EXPECT_TRUE(IsRed(PixelAt(Picture(), cx, Height / 2)));
    // Two messages for one pick: first the point, then the changed state. The release adds none.
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[0].type, Z3DView::SEL_CENTER_PICKED);
    // The data pointer is read after the event has been handled, so it has to point at storage
    // that lasts, and it is read before the next pick.
    EXPECT_EQ(*static_cast<Trivex*>(recorder.messages[0].data), centred.target);
    EXPECT_EQ(recorder.messages[1].type, FXuint(SEL_CHANGED));

    // The picked point now sits under the centre pixel; picking it again restores.
    GuiTest::Press(canvas, cx, Height / 2 - 1, 1, CONTROLMASK);
    EXPECT_FALSE(panel->GetViewState().centred);
    ExpectCamera(panel->GetCamera(), home);
    EXPECT_TRUE(IsGrey(PixelAt(Picture(), cx, Height / 2)));
    EXPECT_EQ(recorder.messages[2].type, Z3DView::SEL_CENTER_PICKED);

    // Empty space with no centre set leaves the camera alone.
    GuiTest::Press(canvas, 2, 2, 1, CONTROLMASK);
    ExpectCamera(panel->GetCamera(), home);
    panel->setTarget(nullptr);
}

TEST_F(ViewPanel, CameraFilesWriteSevenLinesAndReadBack)
{
    Build();
    panel->ResetView(true);
    const Camera fitted = panel->GetCamera();
    AnswerFile("view.cam");
    panel->handle(panel, FXSEL(SEL_COMMAND, Z3DViewOptPanel::ID_SAVE_CAMERA), nullptr);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(ReadFile(home + "/view.cam"), "0 0 6.55029\n0 0 0\n0 1 0\n35\n4.80029\n8.30029\n1\n");

    // Differs in position and in projection, so the load has to bring back both.
    Camera other;
    other.eye = {5, 5, 5};
    other.perspective = false;
    panel->SetCamera(other);
    AnswerFile("view.cam");
    panel->handle(panel, FXSEL(SEL_COMMAND, Z3DViewOptPanel::ID_LOAD_CAMERA), nullptr);
    // The file holds six significant digits, so the camera read back matches the fitted one to
    // 1e-5 and not exactly.
    ExpectCamera(panel->GetCamera(), fitted, 1e-5);
    ExpectCamera(display->GetCamera(), fitted, 1e-5);

    // One line holding all values is the same camera: line ends are not checked.
    std::ofstream(home + "/flat.cam") << "1 2 3 0 0 0 0 1 0 30 1 9 0";
    AnswerFile("flat.cam");
    panel->handle(panel, FXSEL(SEL_COMMAND, Z3DViewOptPanel::ID_LOAD_CAMERA), nullptr);
    EXPECT_EQ(panel->GetCamera().eye, Trivex(1, 2, 3));
    EXPECT_FALSE(panel->GetCamera().perspective);
}

TEST_F(ViewPanel, AFaultyCameraFileIsReportedAndChangesNothing)
{
    Build();
    panel->ResetView(true);
    const Camera fitted = panel->GetCamera();
    struct Row {
        const char* name;
        const char* text;
    };
    // Three ways to fail: the text ends within the second vector, a word stands where the field of
    // view belongs, and a number is too large for a double.
    const Row rows[] = {
        {"cut.cam", "0 0 6.55029\n0 0\n"},
        {"word.cam", "0 0 6.55029\n0 0 0\n0 1 0\nwide\n4.8\n8.3\n1\n"},
        {"huge.cam", "0 0 1e999\n0 0 0\n0 1 0\n35\n4.8\n8.3\n1\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = home + "/" + row.name;
        std::ofstream(path) << row.text;
        std::string caption;
        std::string texts;
        const std::string home = this->home;
        // Two windows are nested here: accepting the file dialog raises the error box before that
        // call returns. The inner answer therefore has to be in place before the accept is sent.
        GuiTest::AnswerModal([&, path](FXWindow* modal) {
            GuiTest::AnswerModal([&](FXWindow* box) {
                caption = static_cast<FXTopWindow*>(box)->getTitle().text();
                texts = Texts(box);
                box->handle(box, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
            });
            auto* dialog = static_cast<Z3DDialogBox*>(modal);
            auto* browser = static_cast<Z3DFilePanel*>(dialog->Panel());
            browser->path.Set(String(path.c_str()));
            dialog->handle(dialog->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
        });
        panel->handle(panel, FXSEL(SEL_COMMAND, Z3DViewOptPanel::ID_LOAD_CAMERA), nullptr);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(caption, "File Error");
        EXPECT_NE(texts.find("Cannot read camera file: " + path), std::string::npos) << texts;
        // Some values in the files are readable before the fault. None of them may have reached
        // the camera.
        ExpectCamera(panel->GetCamera(), fitted);
    }
}

TEST_F(ViewPanel, ZoomButtonTwiceRestoresTheCursorAndTheMeasurementReports)
{
    Build();
    panel->ResetView(true);
    // Kept as the reference for the whole test: whichever way a tool ends, the canvas has to get
    // this cursor back.
    FXCursor* before = canvas->getDefaultCursor();
    // The button handles its own command first, as in a click, before the panel receives it as the
    // sender.
    panel->zoomButton->handle(panel->zoomButton, FXSEL(SEL_COMMAND, 0), nullptr);
    panel->handle(panel->zoomButton, FXSEL(SEL_COMMAND, Z3DViewOptPanel::ID_ZOOM_BOX), nullptr);
    EXPECT_EQ(panel->toolMode, Z3DViewOptPanel::TOOL_ZOOM_ARMED);
    EXPECT_EQ(panel->zoomButton->getState(), STATE_DOWN);
    EXPECT_NE(canvas->getDefaultCursor(), before);
    // The measurement replaces the armed zoom; the cursor at the end is the first one.
    panel->handle(panel->measureButton, FXSEL(SEL_COMMAND, Z3DViewOptPanel::ID_MEASURE), nullptr);
    EXPECT_EQ(panel->zoomButton->getState(), STATE_UP);
    EXPECT_EQ(panel->toolMode, Z3DViewOptPanel::TOOL_MEASURE_ARMED);
    panel->handle(panel->measureButton, FXSEL(SEL_COMMAND, Z3DViewOptPanel::ID_MEASURE), nullptr);
    EXPECT_EQ(panel->toolMode, Z3DViewOptPanel::TOOL_NONE);
    EXPECT_EQ(canvas->getDefaultCursor(), before);
    // Arming and disarming the same tool, this time without a change of tools in between.
    panel->handle(panel->zoomButton, FXSEL(SEL_COMMAND, Z3DViewOptPanel::ID_ZOOM_BOX), nullptr);
    panel->handle(panel->zoomButton, FXSEL(SEL_COMMAND, Z3DViewOptPanel::ID_ZOOM_BOX), nullptr);
    EXPECT_EQ(panel->toolMode, Z3DViewOptPanel::TOOL_NONE);
    EXPECT_EQ(canvas->getDefaultCursor(), before);
    EXPECT_EQ(panel->zoomButton->getState(), STATE_UP);

    struct Row {
        int x, y;
        const char* caption;
        const char* text;
    };
    const Row rows[] = {
        {Width / 2, Height / 2 - 1, "Measurement", "Selected Point: (0, 0, 0)"},
        {3, 3, "Measurement", "Selected point is not on a surface."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // A finished measurement leaves no tool active, so it is armed again for each row.
        panel->handle(panel->measureButton, FXSEL(SEL_COMMAND, Z3DViewOptPanel::ID_MEASURE), nullptr);
        std::string caption, texts;
        // Set up before the pointer events, because the report box is modal and holds up the event
        // that opens it.
        GuiTest::AnswerModal([&](FXWindow* box) {
            caption = static_cast<FXTopWindow*>(box)->getTitle().text();
            texts = Texts(box);
            box->handle(box, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
        });
        GuiTest::Press(canvas, row.x, row.y);
        GuiTest::Release(canvas, row.x, row.y);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(caption, row.caption);
        EXPECT_NE(texts.find(row.text), std::string::npos) << texts;
        EXPECT_EQ(panel->toolMode, Z3DViewOptPanel::TOOL_NONE);
        EXPECT_EQ(canvas->getDefaultCursor(), before);
    }

    // A drag across the square reports the length, both points and the direction.
    panel->handle(panel->measureButton, FXSEL(SEL_COMMAND, Z3DViewOptPanel::ID_MEASURE), nullptr);
    std::string texts;
    GuiTest::AnswerModal([&](FXWindow* box) {
        texts = Texts(box);
        box->handle(box, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    const int y = Height / 2 - 1;
    // Forty pixels to the right along one row. The direction runs from the first point to the
    // second, so it has to be (1, 0, 0) and not its opposite.
    GuiTest::Press(canvas, Width / 2 - 20, y);
    Move(canvas, Width / 2 - 20, y, Width / 2 + 20, y, LEFTBUTTONMASK);
    GuiTest::Release(canvas, Width / 2 + 20, y);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    for (const char* part : {"Length: ", "First Point: (", "Second Point: (", "Direction: (1, 0, 0)"})
        EXPECT_NE(texts.find(part), std::string::npos) << part << " in " << texts;
    EXPECT_EQ(texts.find("Node ID"), std::string::npos) << texts;
}

TEST_F(ViewPanel, BoxZoomFitsTheBoxAndRefusesWhatHasNoZoom)
{
    Build();
    panel->ResetView(true);
    const Camera fitted = panel->GetCamera();
    // Arms the tool anew for each box, as a finished or refused zoom puts it away.
    auto dragBox = [this](int x1, int y1, int x2, int y2) {
        panel->handle(panel->zoomButton, FXSEL(SEL_COMMAND, Z3DViewOptPanel::ID_ZOOM_BOX), nullptr);
        GuiTest::Press(canvas, x1, y1);
        Move(canvas, x1, y1, x2, y2, LEFTBUTTONMASK);
        GuiTest::Release(canvas, x2, y2);
    };
    // A box of a quarter of the height about the centre brings the eye four times nearer.
    dragBox(Width / 2 - 10, Height / 2 - 24, Width / 2 + 10, Height / 2 + 24);
    const Camera zoomed = panel->GetCamera();
    EXPECT_EQ(panel->toolMode, Z3DViewOptPanel::TOOL_NONE);
    EXPECT_NEAR((zoomed.eye - zoomed.target).Length(), 6.55029 / 4.0, 0.1);
    EXPECT_LT((zoomed.target - Trivex(0, 0, 0)).Length(), 0.05);

    // Released outside the window: no zoom.
    panel->SetCamera(fitted);
    // The start lies inside the canvas and the end at (286, 222), beyond its 256 by 192.
    dragBox(20, 20, Width + 30, Height + 30);
    ExpectCamera(panel->GetCamera(), fitted);

    // No field of view, or a box of no size: the camera stays.
    Camera flat = fitted;
    // With an angle of zero no distance can be worked out from the box size. The second case is a
    // press and release on the same pixel, which spans nothing.
    flat.fieldOfView = 0.0;
    panel->SetCamera(flat);
    dragBox(40, 40, 80, 60);
    ExpectCamera(panel->GetCamera(), flat);
    panel->SetCamera(fitted);
    dragBox(40, 40, 40, 40);
    ExpectCamera(panel->GetCamera(), fitted);
}

TEST_F(ViewPanel, ViewStateKeepsTheCutsAndSwitchesAndCallsHandlersOnlyOnChange)
{
    // Logs both flags of a call, so that the number of calls and their arguments can be checked.
    struct MeshCounter : MeshOnOffHandler {
        void SetMeshDisplay(bool show, bool redraw) override { calls.push_back({show, redraw}); }
        std::vector<std::pair<bool, bool>> calls;
    } meshHandler;
    auto* row = new FXHorizontalFrame(window, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    canvas = new Z3DCanvas(row, app, nullptr, 0, LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, Width, Height);
    // Put together by hand because this panel needs a mesh handler of its own.
    panel = new Z3DViewOptPanel(row, canvas, NoAxes(), display.get(), &meshHandler, nullptr, nullptr, 0);
    Show();
    // Drops what building and showing the panel may have reported, so that the log holds the later
    // changes alone.
    meshHandler.calls.clear();

    Z3DView::ViewState state = NoAxes();
    // The second plane is switched on with side 0 at 0.25. This state differs from the panel's in
    // the plane and the markers but not in the mesh, so the mesh handler must stay silent.
    state.clipPlanes[1] = {true, 0, 0.25};
    state.markers = false;
    panel->SetViewState(state);
    EXPECT_TRUE(meshHandler.calls.empty());
    const Z3DView::ViewState kept = panel->GetViewState();
    EXPECT_TRUE(kept.clipPlanes[1].on);
    EXPECT_EQ(kept.clipPlanes[1].side, 0);
    EXPECT_EQ(kept.clipPlanes[1].position, 0.25);
    EXPECT_FALSE(kept.markers);
    EXPECT_FALSE(display->GetShowMarkers());
    // The plane keeps y at most 0.25: the square's top half is gone.
    panel->ResetView(true);
    // The cut lies about 12 pixels above the centre. The samples are 30 away, one beyond the cut
    // and one well inside the part that stays.
    const Z3DView::PixelImage image = Picture();
    EXPECT_TRUE(IsWhite(PixelAt(image, Width / 2, Height / 2 - 30)));
    EXPECT_TRUE(IsGrey(PixelAt(image, Width / 2, Height / 2 + 30)));

    state.mesh = true;
    panel->SetViewState(state);
    ASSERT_EQ(meshHandler.calls.size(), 1u);
    // The first flag turns the mesh on, the second asks for a redraw.
    EXPECT_EQ(meshHandler.calls[0], std::make_pair(true, true));
    // The value behind the mesh switch follows a state set from outside, so the button and the
    // state agree.
    EXPECT_TRUE(panel->mesh.value);
    // Removes canvas and panel while the local mesh handler, which the panel points to, still
    // exists.
    delete row;
}

// A panel that goes leaves nothing of itself in the named-view registry: no
// reset camera is kept under its address, and a reset of the views tells
// only the panels that live.
TEST_F(ViewPanel, ADestroyedPanelLeavesNoCameraInTheViewRegistry)
{
    auto* row = new FXHorizontalFrame(window, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    canvas = new Z3DCanvas(row, app, nullptr, 0, LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, Width, Height);
    auto* gone = new Z3DViewOptPanel(row, canvas, NoAxes(), display.get(), nullptr, nullptr, nullptr, 0);
    Show();
    ViewMngrBase& views = ViewMngrBase::Instance();
    std::ostringstream before;
    views.WriteCamera(0, before, gone);
    ASSERT_FALSE(before.str().empty()) << "a live panel registers its reset camera";
    // Converted to the base type while the panel still exists. After the deletion the test does no
    // more than pass the address back to the registry.
    Z3DView::ViewController* address = gone;
    delete row;
    panel = nullptr;
    std::ostringstream after;
    views.WriteCamera(0, after, address);
    EXPECT_EQ(after.str(), "");
    // A reset walks the registry's observers: none of them may be the panel that went.
    auto* second = new FXHorizontalFrame(window, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    canvas = new Z3DCanvas(second, app, nullptr, 0, LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, Width, Height);
    auto* live = new Z3DViewOptPanel(second, canvas, NoAxes(), display.get(), nullptr, nullptr, nullptr, 0);
    // The window is already on the screen, so widgets added to it later have to be created
    // explicitly.
    second->create();
    // This would call into freed memory if the registry still held an observer from the deleted
    // panel.
    views.ResetView(live);
    delete second;
}

TEST_F(ViewPanel, OneViewOptionsPopupAndCutPopupsGoWithThePanel)
{
    Build();
    // Counts non-modal popups by title among the top-level windows, so it sees what is really open
    // and not just what the panel has listed.
    auto popups = [this](const char* title) {
        int count = 0;
        for (FXWindow* top = app->getRootWindow()->getFirst(); top; top = top->getNext())
            if (auto* window = dynamic_cast<Z3DPopupNonModal*>(top))
                count += window->getTitle() == title;
        return count;
    };
    panel->handle(panel, FXSEL(SEL_COMMAND, Z3DViewOptPanel::ID_VIEW_CUTS), nullptr);
    panel->handle(panel, FXSEL(SEL_COMMAND, Z3DViewOptPanel::ID_VIEW_CUTS), nullptr);
    // Cut managers may be open side by side, whereas a second request for the view options adds no
    // window.
    EXPECT_EQ(popups("View cut manager"), 2);
    panel->handle(panel, FXSEL(SEL_COMMAND, Z3DViewOptPanel::ID_VIEW_OPTIONS), nullptr);
    panel->handle(panel, FXSEL(SEL_COMMAND, Z3DViewOptPanel::ID_VIEW_OPTIONS), nullptr);
    EXPECT_EQ(popups("View Options"), 1);
    // While it is open no cut popup opens.
    panel->handle(panel, FXSEL(SEL_COMMAND, Z3DViewOptPanel::ID_VIEW_CUTS), nullptr);
    EXPECT_EQ(popups("View cut manager"), 2);
    // Dismissed, it can open again.
    panel->optionsPopup->handle(panel->optionsPopup->dismissButton,
                                FXSEL(SEL_COMMAND, Z3DPopupNonModal::ID_DISMISS), nullptr);
    // The panel's pointer has to be cleared on dismissal; otherwise the next request would take
    // the popup as still open.
    EXPECT_EQ(panel->optionsPopup, nullptr);
    EXPECT_EQ(popups("View Options"), 0);
    panel->cutPopups[0]->handle(panel->cutPopups[0], FXSEL(SEL_COMMAND, Z3DPopupNonModal::ID_DISMISS), nullptr);
    // Dismissing one takes it out of the panel's list and leaves the other.
    EXPECT_EQ(panel->cutPopups.size(), 1u);
    panel->handle(panel, FXSEL(SEL_COMMAND, Z3DViewOptPanel::ID_VIEW_OPTIONS), nullptr);
    EXPECT_EQ(popups("View Options"), 1);
    // One popup of each kind is still open. They are top-level windows and not children of the
    // deleted frame, so the panel has to remove them itself.
    delete canvas->getParent();
    panel = nullptr;
    EXPECT_EQ(popups("View cut manager"), 0);
    EXPECT_EQ(popups("View Options"), 0);
}

TEST_F(ViewPanel, RubberDrawingsClearTheOverlayFirst)
{
    Build();
    // A drawing and the number of overlay lines that should be left after it.
    struct Row {
        const char* what;
        std::function<void()> draw;
        int lines;
    };
    // The number of segments in a circle grows with the radius: 10 for radius 1 and 100 for radius
    // 100. A radius of 0 draws no line but still has to clear what was there.
    const Row rows[] = {
        {"box", [this] { panel->DrawRubberBox(10, 10, 50, 40); }, 4},
        {"arrow", [this] { panel->DrawRubberArrow(10, 10, 50, 40); }, 5},
        {"circle of radius 1", [this] { panel->DrawRubberCircle(60, 60, 1); }, 10},
        {"circle of radius 100", [this] { panel->DrawRubberCircle(60, 60, 100); }, 100},
        {"circle of radius 0", [this] { panel->DrawRubberCircle(60, 60, 0); }, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Leaves four lines in the overlay. If they were not cleared first, the box would count 8
        // and the arrow 9.
        panel->DrawRubberBox(0, 0, 5, 5);
        const int draws = display->draws;
        row.draw();
        EXPECT_EQ(display->overlayLines, row.lines);
        // Clearing and drawing must reach the screen in one step, not as two paints.
        EXPECT_EQ(display->draws, draws + 1);
    }
    panel->ClearRubber();
    EXPECT_EQ(display->overlayLines, 0);
}

TEST_F(ViewPanel, APanelWithoutWidgetsStillControlsItsView)
{
    // Zero asks for none of the panel's widget groups, so the pointers to them stay null and the
    // panel has to work without them.
    Build(NoAxes(), 0);
    EXPECT_EQ(panel->displayGroup, nullptr);
    EXPECT_EQ(panel->zoomButton, nullptr);
    panel->ResetView(true);
    const Camera fitted = panel->GetCamera();
    Move(canvas, 100, 100, 110, 100, LEFTBUTTONMASK);
    EXPECT_GT((panel->GetCamera().eye - fitted.eye).Length(), 0.1);
    // The command still toggles the tool, although there is no button whose state could be changed
    // with it.
    panel->handle(panel, FXSEL(SEL_COMMAND, Z3DViewOptPanel::ID_ZOOM_BOX), nullptr);
    EXPECT_EQ(panel->toolMode, Z3DViewOptPanel::TOOL_ZOOM_ARMED);
    panel->handle(panel, FXSEL(SEL_COMMAND, Z3DViewOptPanel::ID_ZOOM_BOX), nullptr);
    EXPECT_EQ(panel->toolMode, Z3DViewOptPanel::TOOL_NONE);
    ZTools::ObsValue<bool> extra(true);
    // The display group is made on demand when the first switch is added.
    panel->AddDisplayToggle("Nodes", extra);
    ASSERT_NE(panel->displayGroup, nullptr);
    // The owner's value outlives the switch bound to it.
    delete canvas->getParent();
    panel = nullptr;
}

} // namespace ViewPanelTests

namespace ViewPanelTests {

// The fitted square on each back-end, each in a process of its own (the
// back-end is chosen once per process): its edges sit 46 pixels from the centre.
bool FittedSquareEdges(int request)
{
    // Set before the application and the canvas exist, because the choice cannot be changed once a
    // back-end is in use. The function returns whether size, back-end and edge pixels are as
    // expected.
    Z3DView::BackendRequest() = request;
    FXApp* app = GuiTest::App();
    if (!app)
        return false;
    auto* window = new FXMainWindow(app, "view", nullptr, nullptr, DECOR_ALL, 0, 0, Width + 200, Height);
    // The zeros take away padding and spacing, so the canvas gets its exact size within the row.
    auto* row = new FXHorizontalFrame(window, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* canvas = new Z3DCanvas(row, app, nullptr, 0, LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, Width, Height);
    bool ok = true;
    {
        // The panel and canvas refer to this local display, so the block deletes the window before
        // the display goes out of scope.
        DisplayObject display;
        display.AddQuad({-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0});
        auto* panel = new Z3DViewOptPanel(row, canvas, ViewTest::ViewFixture::NoAxes(), &display, nullptr, nullptr,
                                          nullptr, 0x3FF00000);
        window->create();
        window->show(PLACEMENT_SCREEN);
        GuiTest::Settle();
        panel->ResetView(true);
        display.Draw();
        Z3DView::PixelImage image;
        display.ReadPixels(image);
        // Comparing the back-end in use with the request matters: a fallback to the other one
        // would draw the same square and pass unnoticed.
        ok = image.width == Width && image.height == Height && DisplayBackendInUse() == request;
        for (int sign : {-1, 1}) {
            ok = ok && IsGrey(PixelAt(image, Width / 2 + sign * 44, Height / 2)) &&
                 IsWhite(PixelAt(image, Width / 2 + sign * 48, Height / 2)) &&
                 IsGrey(PixelAt(image, Width / 2, Height / 2 + sign * 44)) &&
                 IsWhite(PixelAt(image, Width / 2, Height / 2 + sign * 48));
        }
        delete window;
    }
    GuiTest::KeepGlDriversLoaded();
    return ok;
}

TEST(ViewPanelBackends, TheFittedSquareOnBothBackends)
{
    // In this style the child process runs the test program afresh instead of going on from a copy
    // of the parent, in which a back-end may already have been chosen.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int request : {1, 2}) {
        SCOPED_TRACE(request);
        // The child's result comes back as its exit code, 0 for success. A crash there counts as a
        // failure here and does not end the parent's run.
        EXPECT_EXIT(std::exit(FittedSquareEdges(request) ? 0 : 1), ::testing::ExitedWithCode(0), "");
    }
}

} // namespace ViewPanelTests
