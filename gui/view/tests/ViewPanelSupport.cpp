/*
 * Drives a 3D view in GUI tests without a user: synthetic mouse events go straight to a window's
 * handler, scripted answers fill in modal dialogs, and pixels read back from the display are
 * classed by colour. The fixture owns a display holding one square and lends it to the panel it
 * builds beside a canvas. A test builds the panel first, then sends events and takes a picture to
 * check.
 */
#include "ViewPanelSupport.h"

#include "gui/framework/DialogBox.h"
#include "gui/framework/FilePanel.h"

#include <gtest/gtest.h>

using namespace FX;

namespace ViewTest {

// Counts y from the top although rows are stored bottom up: with height 100, y 0 reads row 99.
// Keep y below height, or the index turns negative and wraps in the cast.
Rgb PixelAt(const Z3DView::PixelImage& image, int x, int y)
{
    const std::uint32_t value =
        image.rows[static_cast<std::size_t>(image.height - 1 - y)][static_cast<std::size_t>(x)];
    // Red sits in bits 16 to 23, so 0xff8000 gives 255, 128, 0; higher bits are dropped.
    return {static_cast<int>(value >> 16 & 0xff), static_cast<int>(value >> 8 & 0xff), static_cast<int>(value & 0xff)};
}

bool IsWhite(const Rgb& c)
{
    return c.r == 255 && c.g == 255 && c.b == 255;
}

// Both bounds are exclusive, and the upper one keeps white from counting as grey.
bool IsGrey(const Rgb& c)
{
    return c.r == c.g && c.g == c.b && c.r > 100 && c.r < 240;
}

bool IsRed(const Rgb& c)
{
    return c.r > 150 && c.g < 80 && c.b < 80;
}

// Calls the handler directly, so the motion is handled before this returns; the state carries any
// held buttons or modifiers.
void Move(FXWindow* canvas, int fromX, int fromY, int toX, int toY, FXuint state)
{
    FXEvent event;
    event.type = SEL_MOTION;
    event.win_x = toX;
    event.win_y = toY;
    event.last_x = fromX;
    event.last_y = fromY;
    event.state = static_cast<FXint>(state);
    canvas->handle(canvas, FXSEL(SEL_MOTION, 0), &event);
}

void Wheel(FXWindow* canvas, int x, int y, bool forward)
{
    FXEvent event;
    event.type = SEL_MOUSEWHEEL;
    event.win_x = event.last_x = x;
    event.win_y = event.last_y = y;
    event.state = 0;
    event.code = forward ? 120 : -120;
    canvas->handle(canvas, FXSEL(SEL_MOUSEWHEEL, 0), &event);
}

// Walks the tree depth first, one line per label. Buttons count too, since FXButton derives from
// FXLabel.
std::string Texts(FXWindow* window)
{
    std::string all;
    if (auto* label = dynamic_cast<FXLabel*>(window))
        all += std::string(label->getText().text()) + "\n";
    for (FXWindow* child = window->getFirst(); child; child = child->getNext())
        all += Texts(child);
    return all;
}

void ExpectCamera(const Z3DView::Camera& actual, const Z3DView::Camera& expected, double tolerance)
{
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(actual.eye[i], expected.eye[i], tolerance) << "eye " << i;
        EXPECT_NEAR(actual.target[i], expected.target[i], tolerance) << "centre " << i;
        EXPECT_NEAR(actual.up[i], expected.up[i], tolerance) << "up " << i;
    }
    EXPECT_NEAR(actual.fieldOfView, expected.fieldOfView, tolerance);
    EXPECT_NEAR(actual.nearDistance, expected.nearDistance, tolerance);
    EXPECT_NEAR(actual.farDistance, expected.farDistance, tolerance);
    EXPECT_EQ(actual.perspective, expected.perspective);
}

// For answers a, b, c, the first modal loop registers b with c behind it, then runs a. An empty
// list ends the chain.
void AnswerInTurn(std::vector<std::function<void(FXWindow*)>> answers)
{
    if (answers.empty())
        return;
    auto first = answers.front();
    answers.erase(answers.begin());
    // The next answer waits for the next modal loop, which starts only once
    // this answer has ended the present one.
    GuiTest::AnswerModal([first, rest = std::move(answers)](FXWindow* modal) {
        AnswerInTurn(rest);
        first(modal);
    });
}

std::string Caption(FXWindow* modal)
{
    std::string caption;
    if (auto* top = dynamic_cast<FXTopWindow*>(modal))
        caption = top->getTitle().text();
    return caption + "\n" + Texts(modal);
}

// The casts are unchecked: the modal window must be a Z3DDialogBox holding a Z3DFilePanel.
std::function<void(FXWindow*)> FileAnswer(const std::string& name)
{
    const std::string home = GuiTest::HomeDirectory();
    return [home, name](FXWindow* modal) {
        auto* box = static_cast<Z3DDialogBox*>(modal);
        auto* browser = static_cast<Z3DFilePanel*>(box->Panel());
        browser->fileList->setPattern("*");
        browser->fileName.Set(ZTools::String(name.c_str()));
        // Opening takes the whole path, saving the folder and the name.
        const bool opening = browser->mode == Z3DFilePanel::OPEN_FILE;
        // With home /h and name a.txt, opening sets /h/a.txt and saving sets /h.
        browser->path.Set(ZTools::String((opening ? home + "/" + name : home).c_str()));
        box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    };
}

void AnswerFile(const std::string& name)
{
    GuiTest::AnswerModal(FileAnswer(name));
}

void ViewFixture::SetUp()
{
    GuiFixture::SetUp();
    home = GuiTest::HomeDirectory();
    display = std::make_unique<CountingDisplay>();
    display->AddQuad({-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0});
}

void ViewFixture::TearDown()
{
    GuiFixture::TearDown();
    // The panel holds a raw pointer to the display, so this comes after the base teardown.
    display.reset();
}

Z3DView::ViewState ViewFixture::NoAxes()
{
    Z3DView::ViewState state;
    state.axes = false;
    return state;
}

Z3DViewOptPanel* ViewFixture::Build(const Z3DView::ViewState& state, FXuint options)
{
    // The parent window owns the row and its children, so nothing here is deleted by hand.
    auto* row = new FXHorizontalFrame(window, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    canvas = new Z3DCanvas(row, app, nullptr, 0, LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, Width, Height);
    panel = new Z3DViewOptPanel(row, canvas, state, display.get(), nullptr, nullptr, nullptr, options);
    Show();
    GuiTest::Settle();
    return panel;
}

Z3DView::PixelImage ViewFixture::Picture()
{
    // Draws afresh so the pixels show the current state.
    display->Draw();
    Z3DView::PixelImage image;
    display->ReadPixels(image);
    return image;
}

} // namespace ViewTest
