#pragma once
// A 256 by 192 view with a side panel of every option over a grey square
// (-1..1)² at z = 0, and the events and answers the tests send it.
#include "gui/framework/Canvas.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewOptPanel.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ViewTest {

constexpr int Width = 256;
constexpr int Height = 192;

/// Counts the draws of a real display.
class CountingDisplay : public DisplayObject {
public:
    void Draw() override
    {
        ++draws;
        DisplayObject::Draw();
    }
    void AddVector2D(int x1, int y1, int x2, int y2) override
    {
        ++overlayLines;
        DisplayObject::AddVector2D(x1, y1, x2, y2);
    }
    using DisplayObject::AddVector2D;
    void ClearSecondLists() override
    {
        overlayLines = 0;
        DisplayObject::ClearSecondLists();
    }
    int draws = 0;
    /// Overlay lines of one pixel since the overlay was last cleared.
    int overlayLines = 0;
};

/// Keeps every message its sender sends it.
class Recorder : public FX::FXObject {
public:
    long handle(FX::FXObject*, FX::FXSelector selector, void* data) override
    {
        messages.push_back({FXSELTYPE(selector), FXSELID(selector), data});
        return 1;
    }
    struct Message {
        FX::FXuint type;
        FX::FXuint id;
        void* data;
    };
    std::vector<Message> messages;
};

struct Rgb {
    int r, g, b;
};

/// The pixel at (x, y), y counted from the top as the toolkit does.
Rgb PixelAt(const Z3DView::PixelImage& image, int x, int y);
bool IsWhite(const Rgb& c);
/// A lit grey: equal channels, darker than the background.
bool IsGrey(const Rgb& c);
bool IsRed(const Rgb& c);

/// A motion from (fromX, fromY) to (toX, toY) with the state's buttons held.
void Move(FX::FXWindow* canvas, int fromX, int fromY, int toX, int toY, FX::FXuint state);
/// One wheel step forward (positive) or back.
void Wheel(FX::FXWindow* canvas, int x, int y, bool forward);
/// Every label text of a window and its children, one per line.
std::string Texts(FX::FXWindow* window);
/// Every field of the camera within the tolerance.
void ExpectCamera(const Z3DView::Camera& actual, const Z3DView::Camera& expected, double tolerance = 1e-9);
/// Answers the next modal dialogs in turn, one answer each.
void AnswerInTurn(std::vector<std::function<void(FX::FXWindow*)>> answers);
/// The caption of a modal window and all its label texts.
std::string Caption(FX::FXWindow* modal);
/// The answer to a file dialog that picks the name in the home directory.
std::function<void(FX::FXWindow*)> FileAnswer(const std::string& name);
/// Answers the next file dialog with the name in the home directory, all
/// files shown (so no extension is added).
void AnswerFile(const std::string& name);

class ViewFixture : public GuiTest::GuiFixture {
public:
    /// A view state with the axes triad off, so that it hides nothing.
    static Z3DView::ViewState NoAxes();

protected:
    void SetUp() override;
    void TearDown() override;
    /// The view over the square, with the state (axes off unless the test
    /// wants them), shown and sized.
    Z3DViewOptPanel* Build(const Z3DView::ViewState& state = NoAxes(), FX::FXuint options = AllOptions);
    /// Draws and reads back the view.
    Z3DView::PixelImage Picture();
    static constexpr FX::FXuint AllOptions = 0x3FF00000;
    Z3DCanvas* canvas = nullptr;
    Z3DViewOptPanel* panel = nullptr;
    std::unique_ptr<CountingDisplay> display;
    std::string home;
};

} // namespace ViewTest
