#pragma once
// Test support for every GUI library's tests: the application on the test X
// server, event pumping, synthetic keys and clicks, answers to modal dialogs,
// screenshots and their comparison with small golden PNG files. Linked through
// zorva_library(... GUI_TESTS) (cmake/ZorvaGuiTest.cmake), which also gives
// every test its own HOME and USERPROFILE directory.
#include "base/List.h"
#include "base/String.h"

#include <fx.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace GuiTest {

/// The process's application, opened on $DISPLAY and created at first use;
/// null, with a test failure, when there is no display to open.
FX::FXApp* App();

/// The HOME (and USERPROFILE) directory of the running test: fresh and empty
/// at the start of every test.
std::string HomeDirectory();

/// A test with a main window: SetUp opens the application and makes `window`
/// (not yet created); TearDown destroys it with all its children.
class GuiFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    /// Creates and shows the window at the given size (0: its default size)
    /// and waits until the server has mapped and painted it.
    void Show(int width = 0, int height = 0);

    FX::FXApp* app = nullptr;
    FX::FXMainWindow* window = nullptr;
};

/// Runs the event loop, timers included, for the given time.
void Pump(int milliseconds);
/// Runs the event loop until done() holds or the limit passes; returns done().
bool PumpUntil(const std::function<bool()>& done, int limitMilliseconds);
/// Handles every pending event, layout and repaint, without waiting.
void Settle();
/// Keeps the loaded GL drivers loaded until the process ends, so that their
/// caches stay reachable for the leak check; every test end does it, and a
/// check that draws in a child process of its own before it exits.
void KeepGlDriversLoaded();

/// Sends a key press and release for every character of the text.
void Type(FX::FXWindow* window, const char* text);
/// Sends a press and release of one key (a FOX key code such as KEY_BackSpace).
void PressKey(FX::FXWindow* window, FX::FXuint code, const char* text = "", FX::FXuint state = 0);
/// Mouse button 1 (left), 2 (middle) or 3 (right) pressed at (x, y), in window coordinates.
long Press(FX::FXWindow* window, int x, int y, int button = 1, FX::FXuint state = 0);
/// The release matching Press.
long Release(FX::FXWindow* window, int x, int y, int button = 1, FX::FXuint state = 0);
/// Press and release at (x, y).
void Click(FX::FXWindow* window, int x, int y, int button = 1);

/// Answers the next modal dialog: once the application runs a modal loop,
/// answer is called with the modal window from inside that loop (it ends the
/// loop, e.g. by sending the dialog ID_ACCEPT or ID_CANCEL). A test failure
/// when no modal loop starts within the limit.
void AnswerModal(std::function<void(FX::FXWindow* modal)> answer, int limitMilliseconds = 5000);
/// Whether every answer scheduled by AnswerModal has been given.
bool ModalAnswered();

/// The texts of a list of strings, to compare with an expected vector.
std::vector<std::string> Texts(const ZTools::List<ZTools::String>& list);

/// A screenshot: colours (FXColor, red in the low byte) row by row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<FX::FXColor> pixels;
    FX::FXColor At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

/// The window's pixels as the server shows them, children included.
Picture Capture(FX::FXWindow* window);
/// The part (x, y, width, height) of a capture.
Picture Crop(const Picture& picture, int x, int y, int width, int height);
/// Writes a PNG file; false when it cannot be written.
bool SavePng(const Picture& picture, const std::string& path);
/// Reads a PNG file; false when it cannot be read.
bool LoadPng(const std::string& path, Picture& picture);
/// Compares a capture with a golden PNG: the sizes agree and every colour
/// channel differs by at most `tolerance` at all but `maxBadPixels` pixels.
/// A failing capture is written to the test output folder as <golden name>
/// for a look; with ZORVA3D_UPDATE_GOLDENS=1 the golden is written instead.
::testing::AssertionResult MatchesGolden(const Picture& picture, const std::string& goldenPath,
                                         int tolerance, int maxBadPixels = 0);

// ---------------------------------------------------------------- layout checks shared by the windows' tests

/// The part of the window that its parents leave visible up to the top
/// window: (width, height).
std::pair<int, int> VisibleSize(FX::FXWindow* window);
/// The width a button needs to show its whole label: the widest line of
/// the label, the icon beside it, the padding and the border.
int LabelWidth(FX::FXButton* button);
/// The height a button needs to show its whole label.
int LabelHeight(FX::FXButton* button);
/// The window laid out at its default size: each push button under the root
/// that is shown has as much room as its label needs, within its parents;
/// the failures name them.
void ExpectButtonsShowTheirLabels(FX::FXTopWindow* window, FX::FXWindow* root);
/// The shown window as it stands: each shown label under it (buttons apart)
/// has the room its text needs, within its parents; the failures name them.
void ExpectLabelsShowTheirText(FX::FXWindow* root);
/// The window's frame lies inside the screen's edges.
::testing::AssertionResult LiesOnTheScreen(FX::FXWindow* window);

} // namespace GuiTest
