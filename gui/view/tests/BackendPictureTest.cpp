/*
 * Draws small scenes through a real window and canvas and checks the pixels read back, for
 * back-end requests 1 and 2. A test hands a scene function to InOwnProcess, whose child process
 * runs DrawInOwnWindow: it sets the font and back-end request, opens the window, aims the camera,
 * and runs the scene on a fresh display. The scene's result becomes the child's exit status, the
 * only thing the parent judges, except for the silhouette masks, which travel back through files.
 * Failed pixel checks go to standard error with their coordinates.
 */
#include "gui/framework/Canvas.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/view/DisplayBackend.h"
#include "gui/view/DisplayDefaults.h"
#include "gui/view/DisplayObject.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace FX;
using Z3DView::Color;
using ZTools::String;
using ZTools::Trivex;

namespace {

constexpr int kSize = 256;
const char* const kPictureFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Rgb {
    int r, g, b;
};

// Unpacks red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7: 0xff8000 gives (255,
// 128, 0). Row 0 is the bottom of the picture, and x and y must lie inside the image, since
// nothing is checked here.
Rgb PixelAt(const Z3DView::PixelImage& image, int x, int y)
{
    const std::uint32_t value = image.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
    return {static_cast<int>(value >> 16 & 0xff), static_cast<int>(value >> 8 & 0xff), static_cast<int>(value & 0xff)};
}

bool IsWhite(const Rgb& c)
{
    return c.r == 255 && c.g == 255 && c.b == 255;
}

// The limit of 100 keeps the lit greys (187 and 207) out, so a dark count sees lines, markers and
// the triad but not the quad.
bool IsDark(const Rgb& c)
{
    return c.r < 100 && c.g < 100 && c.b < 100;
}

/// Within one level of the expected colour: the last bit of a blend is the driver's.
bool Near(const Z3DView::PixelImage& image, int x, int y, Rgb expected, const char* what)
{
    const Rgb c = PixelAt(image, x, y);
    if (std::abs(c.r - expected.r) <= 1 && std::abs(c.g - expected.g) <= 1 && std::abs(c.b - expected.b) <= 1)
        return true;
    std::cerr << what << " at (" << x << ", " << y << "): (" << c.r << ", " << c.g << ", " << c.b << ") where ("
              << expected.r << ", " << expected.g << ", " << expected.b << ") was expected" << std::endl;
    return false;
}

bool Check(bool condition, const std::string& what)
{
    if (!condition)
        std::cerr << what << std::endl;
    return condition;
}

/// The grey a facing polygon of the default colour is lit to.
int LitGrey(int backend)
{
    // The two back-ends light the same polygon to different greys, so expected values have to be
    // asked for by back-end.
    return backend == 1 ? 187 : 207;
}

using Scene = std::function<bool(DisplayObject&, int backend)>;

// The back-end is chosen once per process: every picture is drawn in a
// process of its own (the test binary started again for this test alone).
bool DrawInOwnWindow(int request, const Scene& scene)
{
    // The font path and the request are set before the display exists, because the defaults and
    // the back-end choice are settled once and then kept.
    Z3DView::TextFacePath() = String(kPictureFont);
    Z3DView::BackendRequest() = request;
    FXApp* app = GuiTest::App();
    if (!app)
        return false;
    auto* window = new FXMainWindow(app, "picture", nullptr, nullptr, DECOR_ALL, 0, 0, kSize, kSize);
    auto* canvas = new Z3DCanvas(window, app, nullptr, 0, LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, kSize, kSize);
    window->create();
    window->show(PLACEMENT_SCREEN);
    GuiTest::Settle();
    bool ok = true;
    {
        // The inner block ends the display's life before the window is deleted, as the display has
        // been given that window's canvas.
        DisplayObject display;
        display.SetCanvas(canvas);
        display.SetWindowSize(kSize, kSize);
        Z3DView::Camera camera;
        // The eye is 5 away from the plane z = 0, between the near distance 1 and the far distance
        // 10; TransparentScene relies on this when it moves the eye to z = -5.
        camera.eye = Trivex(0, 0, 5);
        camera.target = Trivex(0, 0, 0);
        camera.up = Trivex(0, 1, 0);
        camera.nearDistance = 1.0;
        camera.farDistance = 10.0;
        display.SetCamera(camera);
        ok = scene(display, request);
        // Asked after the scene because the choice is made while drawing. The &= still evaluates
        // the check when the scene has failed, so both messages are printed.
        ok &= Check(DisplayBackendInUse() == request, "back-end " + std::to_string(DisplayBackendInUse()));
    }
    delete window;
    GuiTest::KeepGlDriversLoaded();
    return ok;
}

void InOwnProcess(int request, const Scene& scene)
{
    // The threadsafe style starts the binary again instead of only forking, so the child begins
    // without any window, context or settled default of the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(DrawInOwnWindow(request, scene) ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// Draws anew at each call, so changes made to the display or camera since the last picture are in
// the image returned.
Z3DView::PixelImage Picture(DisplayObject& display)
{
    display.Draw();
    Z3DView::PixelImage image;
    display.ReadPixels(image);
    return image;
}

// The corners run counter-clockwise as seen from +z, where the eye stands; the side is twice half.
void AddSquare(DisplayObject& display, double half, double z)
{
    display.AddQuad({-half, -half, z}, {half, -half, z}, {half, half, z}, {-half, half, z});
}

// The triad's box is the lower-left 100 by 100 pixels. The scene must hold nothing else dark, or
// the outside count fails; with expected false both counts have to be zero.
bool TriadOnlyInItsCorner(const Z3DView::PixelImage& image, bool expected)
{
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (IsDark(PixelAt(image, x, y)))
                (x < 100 && y < 100 ? inside : outside) += 1;
    return Check(outside == 0, "dark pixels outside the triad's corner: " + std::to_string(outside)) &&
           Check((inside > 0) == expected, "dark pixels in the triad's corner: " + std::to_string(inside));
}

// Changes one display step by step and takes a new picture after each step, so it also shows that
// switches and cuts reach a display that has already been drawn.
bool QuadScene(DisplayObject& display, int backend)
{
    AddSquare(display, 1.0, 0.0);
    Z3DView::PixelImage image = Picture(display);
    // The scene stops on a wrong size because the pixel checks below index rows and columns up to
    // kSize - 1.
    bool ok = Check(image.width == kSize && image.height == kSize && image.rows.size() == kSize, "image size");
    if (!ok)
        return false;
    const int grey = LitGrey(backend);
    for (int corner : {0, kSize - 1})
        ok &= Near(image, corner, kSize - 1, {255, 255, 255}, "top corner");
    ok &= Near(image, kSize - 1, 0, {255, 255, 255}, "lower-right corner");
    ok &= Near(image, 128, 128, {grey, grey, grey}, "quad centre");
    // The quad spans ±1 at distance 5 under a 35° field: about 81 pixels each side.
    ok &= Near(image, 128 + 75, 128 + 75, {grey, grey, grey}, "inside the quad");
    // Half the quad is 1 / 5 = 0.2 of the distance; over tan(17.5°) = 0.315 and times 128 that is
    // about 81 pixels, so an offset of 75 is inside and 90 is outside.
    ok &= Near(image, 128 + 90, 128, {255, 255, 255}, "right of the quad");
    ok &= TriadOnlyInItsCorner(image, true);

    display.SetShowAxes(false);
    image = Picture(display);
    ok &= TriadOnlyInItsCorner(image, false);

    // Plane 0 cuts along x. Unflipped at 0 it keeps the positive side, flipped the negative one;
    // offsets of 40 pixels lie well inside the quad on either side.
    display.SetClipPlane(0, false, 0.0);
    image = Picture(display);
    ok &= Near(image, 128 + 40, 128, {grey, grey, grey}, "kept half");
    ok &= Near(image, 128 - 40, 128, {255, 255, 255}, "clipped half");
    display.SetClipPlane(0, true, 0.0);
    image = Picture(display);
    ok &= Near(image, 128 - 40, 128, {grey, grey, grey}, "kept half, flipped");
    ok &= Near(image, 128 + 40, 128, {255, 255, 255}, "clipped half, flipped");
    return ok;
}

/// A square of its own group at half opacity.
void AddHalfOpaqueSquare(DisplayObject& display, const char* group, const Color& color, double z)
{
    // Group, opacity and colour are taken when the square is added, so they can be popped straight
    // afterwards, in reverse order, leaving the stacks as they were.
    display.PushGroup(String(group));
    display.PushOpacity(0.5);
    display.PushPolyColor(color);
    AddSquare(display, 0.5, z);
    display.PopPolyColor();
    display.PopOpacity();
    display.PopGroup();
}

bool TransparentScene(DisplayObject& display, int)
{
    display.SetShowAxes(false);
    AddHalfOpaqueSquare(display, "red", {1.0F, 0.0F, 0.0F, 1.0F}, 0.5);
    AddHalfOpaqueSquare(display, "blue", {0.0F, 0.0F, 1.0F, 1.0F}, 0.0);
    Z3DView::PixelImage image = Picture(display);
    // Blue at half over white is (127.5, 127.5, 255); red at half over that is (191.25, 63.75,
    // 127.5). Blending in the other order would swap the red and blue values.
    bool ok = Near(image, 128, 128, {191, 63, 127}, "red in front of blue");

    // Only the camera moves, to the far side where blue is nearer. The primitives stay as they
    // were, so the right colour shows that the depth order is worked out again for this draw.
    Z3DView::Camera behind = display.GetCamera();
    behind.eye = Trivex(0, 0, -5);
    display.SetCamera(behind);
    image = Picture(display);
    ok &= Near(image, 128, 128, {127, 63, 191}, "blue in front of red");

    display.SetGroupVisible(String("red"), false);
    image = Picture(display);
    ok &= Near(image, 128, 128, {127, 127, 255}, "blue alone");
    display.SetGroupVisible(String("red"), true);
    // With red shown again and blue emptied, red over white gives (255, 127.5, 127.5).
    display.DeleteGroup(String("blue"));
    image = Picture(display);
    ok &= Near(image, 128, 128, {255, 127, 127}, "red alone over white");
    return ok;
}

// Checks a dark block centred on (50, 40) with a one-pixel white ring round it, so a marker that
// is too large fails as well. A half of 0 means one pixel, 3 means 7 by 7; callers must put their
// marker at that centre.
bool BlockOfMarker(const Z3DView::PixelImage& image, int half, const char* what)
{
    bool ok = true;
    for (int y = 40 - half - 1; y <= 40 + half + 1; ++y) {
        for (int x = 50 - half - 1; x <= 50 + half + 1; ++x) {
            const bool inside = std::abs(x - 50) <= half && std::abs(y - 40) <= half;
            const Rgb c = PixelAt(image, x, y);
            if (inside ? !IsDark(c) : !IsWhite(c)) {
                std::cerr << what << ": pixel (" << x << ", " << y << ") is (" << c.r << ", " << c.g << ", " << c.b
                          << ")" << std::endl;
                ok = false;
            }
        }
    }
    return ok;
}

bool OverlayScene(DisplayObject& display, int)
{
    display.SetShowAxes(false);
    display.PushMarkerType(3);
    display.AddMarker2D({50, 40});
    display.PopMarkerType();
    Z3DView::PixelImage image = Picture(display);
    bool ok = BlockOfMarker(image, 0, "dot marker");
    // Cuts of the model leave the window overlay alone, whatever they keep.
    for (int axis = 0; axis < 3; ++axis)
        display.SetClipPlane(axis, axis == 1, axis == 1 ? -1e6 : 1e6);
    // The cuts on x and z keep only what lies beyond 1e6 and the flipped one on y only what lies
    // below -1e6, so a marker treated as part of the model would vanish.
    ok &= BlockOfMarker(Picture(display), 0, "dot marker under cuts");
    for (int axis = 0; axis < 3; ++axis)
        display.ClearClipPlane(axis);

    // Removes the dot, so that the square marker is alone at the same position.
    display.ClearSecondLists();
    display.PushMarkerType(0);
    display.AddMarker2D({50, 40});
    display.PopMarkerType();
    // An overlay line, a red text and a red sphere, each in its own box.
    display.AddVector2D(150, 200, 230, 200);
    const unsigned char red[4] = {255, 0, 0, 255};
    display.PushTextColor(red);
    display.AddText2D({150, 100}, String("Text"));
    display.PopTextColor();
    display.PushMarkerColor(red);
    display.AddFixed({-1.0, 1.0, 0.0}, 0.1);
    display.PopMarkerColor();
    image = Picture(display);
    ok &= BlockOfMarker(image, 3, "square marker");
    // Counts over a half-open box: x1 and y1 are not included.
    auto countIn = [&image](int x0, int y0, int x1, int y1, const std::function<bool(const Rgb&)>& test) {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                count += test(PixelAt(image, x, y));
        return count;
    };
    auto reddish = [](const Rgb& c) { return c.r > 150 && c.g < 120 && c.b < 120; };
    // The box takes in 70 of the line's columns, leaving out its ends, so 60 dark pixels allow for
    // a few that miss.
    ok &= Check(countIn(155, 198, 225, 203, IsDark) >= 60, "the overlay line");
    ok &= Check(countIn(145, 95, 215, 130, reddish) > 20, "the red text");
    // The sphere's centre projects to about (47, 209).
    ok &= Check(countIn(30, 190, 65, 228, reddish) > 100, "the red sphere");
    // The two boxes do not overlap, so their counts may be added; any red pixel elsewhere makes
    // the total larger.
    ok &= Check(countIn(0, 0, kSize, kSize, reddish) == countIn(145, 95, 215, 130, reddish) +
                                                                countIn(30, 190, 65, 228, reddish),
                "red pixels outside the text and sphere boxes");
    return ok;
}

/// The file of a backend's mask, named after the test process: the scenes are
/// drawn in child processes of it, and test runs at once share the folder.
std::filesystem::path MaskFile(int backend, int testProcess)
{
    return std::filesystem::path(testing::TempDir()) /
           ("mask" + std::to_string(backend) + "-" + std::to_string(testProcess));
}

/// A scene of every kind, its mask of non-background pixels written to a file.
bool MaskScene(DisplayObject& display, int backend)
{
    AddSquare(display, 1.0, 0.0);
    display.AddVector({-1.5, -1.2, 0}, {1.5, 1.2, 0});
    display.PushMarkerType(0);
    display.AddMarker({1.2, -0.5, 0.0});
    display.PopMarkerType();
    display.AddFixed({-1.2, 1.2, 0.0}, 0.05);
    const Z3DView::PixelImage image = Picture(display);
    // The parent of this child is the test process, so getppid here and getpid in SilhouettesAgree
    // build the same name.
    std::ofstream out(MaskFile(backend, static_cast<int>(getppid())));
    // One character a pixel and no line breaks, so the reader gets the whole mask with a single
    // getline. Any value other than pure white counts as drawn.
    for (const auto& row : image.rows)
        for (std::uint32_t pixel : row)
            out << (pixel == 0xffffff ? '0' : '1');
    return static_cast<bool>(out);
}

// The parameter is the back-end request, which the scenes receive as their backend argument.
class Backends : public testing::TestWithParam<int> {};

} // namespace

TEST_P(Backends, LitQuadTriadAndClipPlanes)
{
    InOwnProcess(GetParam(), QuadScene);
}


TEST_P(Backends, OverlaysMarkersTextAndSpheres)
{
    InOwnProcess(GetParam(), OverlayScene);
}

INSTANTIATE_TEST_SUITE_P(OpenGl, Backends, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) { return info.param == 1 ? "V11" : "V45"; });

TEST(Backends, TransparencySortedEveryFrameV11)
{
    InOwnProcess(1, TransparentScene);
}

TEST(Backends, TransparencySortedEveryFrameV45)
{
    InOwnProcess(2, TransparentScene);
}

TEST(Backends, SilhouettesAgree)
{
    // Each call waits for its child to end, so both masks are written before the loop below reads
    // them.
    InOwnProcess(1, MaskScene);
    InOwnProcess(2, MaskScene);
    std::string masks[2];
    for (int backend : {1, 2}) {
        const std::filesystem::path file = MaskFile(backend, static_cast<int>(getpid()));
        std::ifstream in(file);
        std::getline(in, masks[backend - 1]);
        in.close();
        std::filesystem::remove(file);
    }
    // A file that could not be read leaves an empty mask and stops the test here; equal sizes are
    // also what lets the loop index both masks together.
    ASSERT_EQ(masks[0].size(), static_cast<std::size_t>(kSize * kSize));
    ASSERT_EQ(masks[1].size(), masks[0].size());
    int differing = 0;
    for (std::size_t i = 0; i < masks[0].size(); ++i)
        differing += masks[0][i] != masks[1][i];
    // 65536 / 50 is 1310 in integers, so fewer than 1310 pixels, about 2 %, may differ along the
    // edges.
    EXPECT_LT(differing, kSize * kSize / 50);
}
