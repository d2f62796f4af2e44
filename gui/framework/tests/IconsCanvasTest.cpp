/*
 * Checks the decoding of run-length images, the icons made from them at normal and doubled size,
 * and the way a GL canvas passes events on. The decoder tests need no display; the icon and canvas
 * tests run in the GUI fixture. For the canvas, a RecordingController stands where the real view
 * would be and stores each call it records as a Call, which the tests compare with a list. Events
 * are handed directly to the canvas's handle, so no real pointer is involved.
 */
#include "gui/framework/Canvas.h"
#include "gui/framework/Icons.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/framework/tests/DoubleSize.h"

#include <vector>

using namespace FX;

namespace {

// The colour each decoded pixel of the image below must have; the decoder tests and the icon tests
// share it.
constexpr FXColor kRunColor = FXRGBA(0x10, 0x20, 0x30, 0xFF);
// 2 by 1, one run of two pixels.
const unsigned char kTwoByOne[] = {0, 2, 1, 2, 0x10, 0x20, 0x30, 0xFF};

} // namespace

TEST(RleDecoding, RunsFillRowsAndDoublingMakesBlocks)
{
    Z3DPixels plain = DecodeRle(kTwoByOne, sizeof kTwoByOne);
    ASSERT_EQ(plain.width, 2);
    ASSERT_EQ(plain.height, 1);
    EXPECT_EQ(plain.colors[0], kRunColor);
    EXPECT_EQ(plain.colors[1], kRunColor);

    // Each source pixel becomes a block of two by two, so 2 by 1 turns into 4 by 2 with 8 colours.
    Z3DPixels doubled = DecodeRleDoubled(kTwoByOne, sizeof kTwoByOne);
    ASSERT_EQ(doubled.width, 4);
    ASSERT_EQ(doubled.height, 2);
    ASSERT_EQ(doubled.colors.Count(), 8);
    for (FXColor color : doubled.colors)
        EXPECT_EQ(color, kRunColor);

    // A 3 by 2 image: runs cross rows; doubling keeps each pixel's block.
    const unsigned char mixed[] = {0, 3, 2, 2, 255, 0, 0, 255, 3, 0, 255, 0, 255, 1, 0, 0, 255, 0};
    Z3DPixels m = DecodeRle(mixed, sizeof mixed);
    // Blue has alpha 0 on purpose: the decoder must keep the colour bytes of a fully transparent
    // pixel and not turn it into plain 0.
    const FXColor red = FXRGBA(255, 0, 0, 255), green = FXRGBA(0, 255, 0, 255), blue = FXRGBA(0, 0, 255, 0);
    // Row by row: red, red, green and then green, green, blue. The green run starts at the end of
    // row 0 and goes on into row 1.
    const FXColor expected[] = {red, red, green, green, green, blue};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(m.colors[k], expected[k]) << k;
    // The doubled image is 6 wide, so the index is y * 6 + x, and halving both coordinates gives
    // the source pixel: (5, 3) comes from (2, 1).
    Z3DPixels md = DecodeRleDoubled(mixed, sizeof mixed);
    EXPECT_EQ(md.colors[0 * 6 + 4], green); // (4, 0) belongs to pixel (2, 0)
    EXPECT_EQ(md.colors[3 * 6 + 5], blue);  // (5, 3) belongs to pixel (2, 1)
}

TEST(RleDecoding, BadRunsStopAtTheBufferAndShortImagesStayTransparent)
{
    struct Case {
        const char* what;
        std::vector<unsigned char> data;
        int width, height;
        std::vector<FXColor> colors;
    };
    // A run longer than the image is cut at its end and what follows is ignored. Pixels that no
    // run reaches stay 0, a run whose own bytes are incomplete writes nothing, and data too short
    // for a size gives an empty image.
    const Case cases[] = {
        {"runs beyond the image", {0, 2, 1, 200, 1, 2, 3, 4, 9, 9, 9, 9, 9}, 2, 1,
         {FXRGBA(1, 2, 3, 4), FXRGBA(1, 2, 3, 4)}},
        {"too few runs", {0, 3, 1, 1, 1, 2, 3, 4}, 3, 1, {FXRGBA(1, 2, 3, 4), 0, 0}},
        {"truncated run", {0, 2, 1, 1, 1, 2}, 2, 1, {0, 0}},
        {"no size", {0, 2}, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Z3DPixels pixels = DecodeRle(c.data.data(), c.data.size());
        ASSERT_EQ(pixels.width, c.width);
        ASSERT_EQ(pixels.height, c.height);
        ASSERT_EQ(pixels.colors.Count(), static_cast<int>(c.colors.size()));
        for (size_t k = 0; k < c.colors.size(); ++k)
            EXPECT_EQ(pixels.colors[static_cast<int>(k)], c.colors[k]) << k;
    }
}

class Icons : public GuiTest::GuiFixture {};

TEST_F(Icons, NormalSize)
{
    EXPECT_DOUBLING(Z3DSolidIcon::Doubled(), false);
    EXPECT_DOUBLING(Z3DRleIcon::Doubled(), false);
    Z3DSolidIcon solid(app, FXRGB(1, 2, 3), 0, 10, 12);
    EXPECT_EQ(solid.getWidth(), 10);
    EXPECT_EQ(solid.getHeight(), 12);
    // The last pixel of a 10 by 12 icon, so the fill is known to reach the far corner.
    EXPECT_EQ(solid.getPixel(9, 11), FXRGB(1, 2, 3));
    Z3DRleIcon rle(app, kTwoByOne);
    EXPECT_EQ(rle.getWidth(), 2);
    EXPECT_EQ(rle.getHeight(), 1);
    EXPECT_EQ(rle.getPixel(1, 0), kRunColor);
    EXPECT_EQ(rle.getTransparentColor(), FXRGB(192, 192, 192));
}

TEST_F(Icons, DoubledWhenTheSettingIsOn)
{
    // Has to come before the icons are made, since they are expected to have their doubled size
    // straight after construction.
    TurnDoublingOn();
    EXPECT_DOUBLING(Z3DSolidIcon::Doubled(), true);
    EXPECT_DOUBLING(Z3DRleIcon::Doubled(), true);
    EXPECT_DOUBLING(Z3DGIFIcon::Doubled(), true);
    Z3DSolidIcon solid(app, FXRGB(1, 2, 3), 0, 10, 12);
    EXPECT_EQ(solid.getWidth(), 20);
    EXPECT_EQ(solid.getHeight(), 24);
    Z3DRleIcon rle(app, kTwoByOne);
    EXPECT_EQ(rle.getWidth(), 4);
    EXPECT_EQ(rle.getHeight(), 2);
    EXPECT_EQ(rle.getPixel(3, 1), kRunColor);
    // A GIF made from the toolkit's own encoder of a 2 by 1 image.
    FXColor source[2] = {FXRGB(255, 0, 0), FXRGB(0, 0, 255)};
    // Encoding in memory gives the GIF icon real input without a file on disk.
    FXMemoryStream stream;
    stream.open(FXStreamSave, nullptr);
    ASSERT_TRUE(fxsaveGIF(stream, source, 2, 1, false));
    FXuchar* gif = nullptr;
    FXuval size = 0;
    // The stream gives up its buffer here, so the test owns it and has to free it.
    stream.takeBuffer(gif, size);
    Z3DGIFIcon icon(app, gif, FXRGB(192, 192, 192));
    // Freed before the icon is looked at, so the checks below need the icon to have decoded the
    // bytes in its constructor.
    FXFREE(&gif);
    EXPECT_EQ(icon.getWidth(), 4);
    EXPECT_EQ(icon.getHeight(), 2);
    // Pixel (1, 1) is the last corner of the red block and (2, 0) the first of the blue one, so
    // the border between the blocks is checked from both sides.
    EXPECT_EQ(icon.getPixel(1, 1) & 0xFFFFFF, FXRGB(255, 0, 0) & 0xFFFFFF);
    EXPECT_EQ(icon.getPixel(2, 0) & 0xFFFFFF, FXRGB(0, 0, 255) & 0xFFFFFF);
}

namespace {

// One record for every kind of call. For a size, a and b are width and height; for a press or
// release, button and state; for a key, a is its code. Fields that a kind does not use stay 0.
struct Call {
    std::string what;
    int a = 0, b = 0, x = 0, y = 0, dx = 0, dy = 0;
};

class RecordingController : public Z3DView::ViewController {
public:
    void SetWindowSize(int width, int height, Z3DView::Canvas*) override { calls.push_back({"size", width, height}); }
    void Redraw(Z3DView::Canvas* canvas, FXSelector, void*) override
    {
        // Recorded before the context is asked for, so a redraw counts even where GL is not
        // available.
        calls.push_back({"redraw"});
        if (!canvas->MakeCurrent())
            return;
        glClearColor(0.0f, 0.5f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // The swap has to happen while the context is still current; MakeNonCurrent comes last.
        canvas->SwapBuffers();
        canvas->MakeNonCurrent();
    }
    void MousePress(int button, unsigned state, int x, int y, Z3DView::Canvas*) override
    {
        calls.push_back({"press", button, int(state), x, y});
    }
    void MouseRelease(int button, unsigned state, int x, int y, Z3DView::Canvas*) override
    {
        calls.push_back({"release", button, int(state), x, y});
    }
    void MouseMotion(int buttons, unsigned, int x, int y, int dx, int dy, Z3DView::Canvas*) override
    {
        calls.push_back({"motion", buttons, 0, x, y, dx, dy});
    }
    void KeyPress(int key, unsigned, Z3DView::Canvas*) override { calls.push_back({"key", key}); }
    void SetViewState(const Z3DView::ViewState&) override {}
    Z3DView::ViewState GetViewState() const override { return {}; }
    void AttachDisplay(Z3DView::DisplayManager*, bool) override {}
    std::vector<Call> calls;
};

// Fills in the position, the previous position and the button state. The previous position matters
// only for motion, so other events leave it at 0.
FXEvent PointerEvent(int x, int y, FXuint state, int lastX = 0, int lastY = 0)
{
    FXEvent event;
    event.win_x = x;
    event.win_y = y;
    event.last_x = lastX;
    event.last_y = lastY;
    event.state = static_cast<FXint>(state);
    return event;
}

} // namespace

class Canvases : public GuiTest::GuiFixture {};

TEST_F(Canvases, DefaultSizeIsTheGivenOneOr400By400)
{
    struct Row {
        int width, height, expectedWidth, expectedHeight;
    };
    // The given size counts only when both sides are greater than 1: 300 by 1 gives 400 by 400,
    // not 300 by 400.
    const Row rows[] = {{1, 1, 400, 400}, {300, 1, 400, 400}, {1, 50, 400, 400}, {300, 200, 300, 200}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.width << " by " << row.height);
        auto* canvas = new Z3DCanvas(window, app, nullptr, 0, 0, row.width, row.height);
        EXPECT_EQ(canvas->getDefaultWidth(), row.expectedWidth);
        EXPECT_EQ(canvas->getDefaultHeight(), row.expectedHeight);
        delete canvas;
    }
    auto* first = new Z3DCanvas(window, app);
    auto* second = new Z3DCanvas(window, app);
    // Compares pointers: canvases made one after the other share a single visual.
    EXPECT_EQ(first->getVisual(), second->getVisual());
}

TEST_F(Canvases, ForwardsEventsToItsController)
{
    auto* canvas = new Z3DCanvas(window, app, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y, 64, 48);
    RecordingController controller;
    canvas->SetController(&controller);
    Show();
    ASSERT_FALSE(controller.calls.empty());
    // Showing the canvas has already produced calls; they are dropped so that the list holds only
    // what the events below cause.
    controller.calls.clear();

    FXEvent wheel = PointerEvent(5, 6, MIDDLEBUTTONMASK);
    // The wheel reaches the controller as a motion of 9 in both directions, negative when turned
    // back. Its button value is 8 plus that of a held button: with the middle one, 8 + 2 = 10.
    wheel.code = 120;
    canvas->handle(nullptr, FXSEL(SEL_MOUSEWHEEL, 0), &wheel);
    wheel.code = -120;
    wheel.state = 0;
    canvas->handle(nullptr, FXSEL(SEL_MOUSEWHEEL, 0), &wheel);
    // Motion without a button is not passed on, so eight events give only the seven expected
    // calls.
    FXEvent bare = PointerEvent(7, 8, 0, 1, 1);
    canvas->handle(nullptr, FXSEL(SEL_MOTION, 0), &bare);
    // The pointer goes from (4, 25) to (10, 20): dx is 10 - 4 = 6 and dy is 25 - 20 = 5, because
    // window y grows downwards.
    FXEvent drag = PointerEvent(10, 20, LEFTBUTTONMASK | RIGHTBUTTONMASK, 4, 25);
    canvas->handle(nullptr, FXSEL(SEL_MOTION, 0), &drag);
    FXEvent rightDrag = PointerEvent(10, 20, RIGHTBUTTONMASK, 10, 20);
    canvas->handle(nullptr, FXSEL(SEL_MOTION, 0), &rightDrag);
    // The message says right button, but the canvas reads the button from the state mask, where
    // middle is tested before right; hence the expected 2. The release below has an empty mask and
    // gives 0.
    FXEvent press = PointerEvent(3, 4, MIDDLEBUTTONMASK | RIGHTBUTTONMASK);
    canvas->handle(nullptr, FXSEL(SEL_RIGHTBUTTONPRESS, 0), &press);
    FXEvent release = PointerEvent(3, 4, 0);
    canvas->handle(nullptr, FXSEL(SEL_LEFTBUTTONRELEASE, 0), &release);
    FXEvent key = PointerEvent(0, 0, 0);
    key.code = 'r';
    canvas->handle(nullptr, FXSEL(SEL_KEYPRESS, 0), &key);

    struct Expected {
        const char* what;
        int a, x, y, dx, dy;
    };
    const Expected expected[] = {
        {"motion", 10, 5, 6, 9, 9},   // wheel forward with the middle button
        {"motion", 8, 5, 6, -9, -9},  // wheel back, no button
        {"motion", 1, 10, 20, 6, 5},  // left wins; dy counts upwards
        {"motion", 4, 10, 20, 0, 0},  // right alone
        {"press", 2, 3, 4, 0, 0},     // middle before right
        {"release", 0, 3, 4, 0, 0},   // no button held
        {"key", 'r', 0, 0, 0, 0},
    };
    ASSERT_EQ(controller.calls.size(), std::size(expected));
    for (size_t k = 0; k < std::size(expected); ++k) {
        SCOPED_TRACE(k);
        const Call& call = controller.calls[k];
        EXPECT_EQ(call.what, expected[k].what);
        EXPECT_EQ(call.a, expected[k].a);
        if (call.what == "key")
            continue;
        EXPECT_EQ(call.x, expected[k].x);
        EXPECT_EQ(call.y, expected[k].y);
        EXPECT_EQ(call.dx, expected[k].dx);
        EXPECT_EQ(call.dy, expected[k].dy);
    }
    // The controller is a local, while the canvas lives until the fixture is torn down; detaching
    // it keeps the canvas from calling a destroyed object.
    canvas->SetController(nullptr);
}

TEST_F(Canvases, WithoutControllerItOnlyRemembersItsSize)
{
    auto* canvas = new Z3DCanvas(window, app, nullptr, 0, LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, 120, 90);
    Show();
    // With no controller set, the press and the motion have to pass without a call through the
    // null pointer.
    FXEvent event = PointerEvent(1, 2, LEFTBUTTONMASK);
    canvas->handle(nullptr, FXSEL(SEL_LEFTBUTTONPRESS, 0), &event);
    canvas->handle(nullptr, FXSEL(SEL_MOTION, 0), &event);
    EXPECT_EQ(canvas->width, 120);
    EXPECT_EQ(canvas->height, 90);
    // The new size must be stored by the time resize returns, as no events are pumped before the
    // checks.
    canvas->resize(150, 70);
    EXPECT_EQ(canvas->width, 150);
    EXPECT_EQ(canvas->height, 70);
}

TEST_F(Canvases, ControllerDrawsWithSoftwareGl)
{
    auto* canvas = new Z3DCanvas(window, app, nullptr, 0, LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, 32, 24);
    RecordingController controller;
    canvas->SetController(&controller);
    Show();
    ASSERT_TRUE(canvas->MakeCurrent()) << "no GL context: is Mesa's software GL installed?";
    // Gives the context back, so that the controller can take it in its own Redraw.
    canvas->MakeNonCurrent();
    // The size has to come before any drawing, so the controller knows its area at the first
    // redraw.
    EXPECT_EQ(controller.calls.front().what, "size");
    EXPECT_EQ(controller.calls.front().a, 32);
    // The capture repaints the canvas, which has the controller draw; the
    // software renderer's pixels may reach the window a little later.
    GuiTest::Picture picture;
    // The result is not checked here: if the limit passes, the checks below fail and show the
    // pixel that was found.
    GuiTest::PumpUntil(
        [&] {
            picture = GuiTest::Capture(canvas);
            // The width is tested first, so no pixel is read from a picture of another size.
            return picture.width == 32 && FXBLUEVAL(picture.At(16, 12)) >= 253;
        },
        5000);
    EXPECT_EQ(controller.calls.back().what, "redraw");
    ASSERT_EQ(picture.width, 32);
    const FXColor middle = picture.At(16, 12);
    EXPECT_LE(FXREDVAL(middle), 2);
    // Green was cleared to 0.5, which is 127.5 of 255 and may round either way; the tolerance of 2
    // covers that.
    EXPECT_NEAR(FXGREENVAL(middle), 128, 2);
    EXPECT_GE(FXBLUEVAL(middle), 253);
    canvas->SetController(nullptr);
}
