/*
 * Checks where a display's starting colours, widths and font come from, and which OpenGL back-end
 * is picked for a context. Defaults and back-end choice are process-wide and settled once, so
 * checks that depend on them run as bool functions in child processes, where settings, requests
 * and environment are written before the first display or draw. The text parsers and the font
 * search are called directly in the test process. The view maker registration is also
 * process-wide, and its test resets it at the end.
 */
#include "base/SettingsRegistry.h"
#include "gui/framework/Canvas.h"
#include "gui/framework/GlPanels.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/view/DisplayDefaults.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewMakers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

using namespace FX;
using Z3DView::Color;
using ZTools::String;

namespace {

const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The defaults and the back-end choice are settled once per process: each
// check runs in a process of its own (the test binary started again for this
// test alone), which says on standard error what went wrong.
void InOwnProcess(const std::function<bool()>& check)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(check() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// Compares exactly, without a tolerance, so expected colours must come out as the very same
// floats.
bool SameColor(const Color& actual, const Color& expected, const char* what)
{
    if (actual.red == expected.red && actual.green == expected.green && actual.blue == expected.blue &&
        actual.alpha == expected.alpha)
        return true;
    std::cerr << what << ": (" << actual.red << ", " << actual.green << ", " << actual.blue << ", " << actual.alpha
              << ")" << std::endl;
    return false;
}

bool Same(double actual, double expected, const char* what)
{
    if (actual == expected)
        return true;
    std::cerr << what << ": " << actual << " where " << expected << " was expected" << std::endl;
    return false;
}

const Color kWhite{1.0F, 1.0F, 1.0F, 1.0F};
const Color kBlack{0.0F, 0.0F, 0.0F, 1.0F};
// 178 is 0xb2, so this is also the colour that the text #b2b2b2 must give in ColorTexts.
const Color kGrey{178 / 255.0F, 178 / 255.0F, 178 / 255.0F, 1.0F};
const Color kOrange{1.0F, 128 / 255.0F, 0.0F, 1.0F};

bool DefaultsWithoutSettings()
{
    // Nothing is written to the settings before this display, so every value below is a built-in
    // default. Index 0 of each stack is its base entry, the one in force when nothing has been
    // pushed.
    DisplayObject display;
    display.AddVector({0, 0, 0}, {1, 0, 0});
    const Z3DView::DisplayDefaults& defaults = Z3DView::Defaults();
    bool ok = defaults.loaded;
    ok &= SameColor(defaults.background, kWhite, "background");
    ok &= SameColor(display.vectorColors[0], kBlack, "vectors");
    ok &= SameColor(display.textColors[0], kBlack, "texts");
    ok &= SameColor(display.markerColors[0], kBlack, "markers");
    ok &= SameColor(display.polyColors[0], kGrey, "polygons");
    ok &= Same(display.lineWidths[0], 1.0, "line width");
    // Index -1 is the last entry of the stack, the current group; the vector took its width from
    // the base entry when it was added.
    ok &= Same((*display.groupStack[-1]->vectors)[0].width, 1.0, "vector width");
    // Without a text-face path the system's fallback face is the first face of the process.
    ok &= Same(defaults.textFaceIndex, 0, "face index");
    return ok;
}

bool DefaultsReadOnceFromTheSettings()
{
    // The settings and the font path have to be in place before the first display is made, since
    // that is when the defaults are read.
    ZTools::SettingsRegistry& settings = ZTools::SettingsRegistry::Instance();
    settings.WriteString("z3d_3d_color", "Polygon Color", "#ff8000");
    settings.WriteString("z3d_3d_color", "Background Color", "#0000ff");
    // Not a colour text: the key's default.
    settings.WriteString("z3d_3d_color", "Vector Color", "red");
    // Only five digits follow the sign, so this is rejected too and the markers stay black.
    settings.WriteString("z3d_3d_color", "Marker Color", "#00ff0");
    settings.WriteString("z3d_linewidth", "linewidth", "2.5");
    Z3DView::TextFacePath() = String(kDejaVuSans);

    DisplayObject first;
    bool ok = SameColor(first.polyColors[0], kOrange, "polygons");
    ok &= SameColor(Z3DView::Defaults().background, {0.0F, 0.0F, 1.0F, 1.0F}, "background");
    ok &= SameColor(first.vectorColors[0], kBlack, "vectors");
    ok &= SameColor(first.markerColors[0], kBlack, "markers");
    ok &= Same(first.lineWidths[0], 2.5, "line width");
    if (!(Z3DView::Defaults().textFaceFile == String(kDejaVuSans))) {
        std::cerr << "face file " << Z3DView::Defaults().textFaceFile.CStr() << std::endl;
        ok = false;
    }

    // These come after the defaults were read: the second display must still start with orange and
    // 2.5, not green and 4.
    settings.WriteString("z3d_3d_color", "Polygon Color", "#00ff00");
    settings.WriteString("z3d_linewidth", "linewidth", "4");
    DisplayObject second;
    ok &= SameColor(second.polyColors[0], kOrange, "second display's polygons");
    ok &= Same(second.lineWidths[0], 2.5, "second display's line width");
    // ClearAll puts the base entries back from the same stored defaults and does not read the
    // settings again.
    second.ClearAll();
    ok &= SameColor(second.polyColors[0], kOrange, "polygons after ClearAll");
    return ok;
}

// Draws a display on a real canvas (with the GL version the override gives)
// and checks the back-end choice and what it wrote to standard error.
bool BackendOfContext(const char* versionOverride, int request, int expected, bool note)
{
    // Mesa looks at this variable when a context is made, so it is set before the window is
    // created. Without an override it is removed, so that a value inherited from the caller's
    // environment cannot decide the result.
    if (versionOverride)
        setenv("MESA_GL_VERSION_OVERRIDE", versionOverride, 1);
    else
        unsetenv("MESA_GL_VERSION_OVERRIDE");
    Z3DView::BackendRequest() = request;
    FXApp* app = GuiTest::App();
    if (!app)
        return false;
    auto* window = new FXMainWindow(app, "back-end", nullptr, nullptr, DECOR_ALL, 0, 0, 120, 100);
    auto* canvas = new Z3DCanvas(window, app, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y, 100, 80);
    window->create();
    window->show(PLACEMENT_SCREEN);
    GuiTest::Settle();

    DisplayObject display;
    display.SetCanvas(canvas);
    display.Draw();
    // A display with nothing to rebuild draws without choosing; 0 stands for no choice yet.
    bool ok = Same(DisplayBackendInUse(), 0, "choice after drawing an unchanged display");

    // Adding a marker marks the display as changed, so the next draw has to choose. The capture
    // covers that draw alone.
    display.AddMarker({0, 0, 0});
    testing::internal::CaptureStderr();
    display.Draw();
    // Ends the capture before the checks below, whose own messages would otherwise land in the
    // captured text and not be seen.
    const std::string written = testing::internal::GetCapturedStderr();
    ok &= Same(DisplayBackendInUse(), expected, "choice");
    // Compared to the letter, line breaks included. It is expected only when request 2 falls back
    // to back-end 1.
    const std::string expectedNote =
        note ? "OpenGL version 4.5 not available on\nthis hardware, using OpenGL version 1.1\n" : "";
    if (written != expectedNote) {
        std::cerr << "written: \"" << written << "\"" << std::endl;
        ok = false;
    }
    // glGetString needs a current context; the version is printed only to help read a failure.
    if (canvas->MakeCurrent()) {
        std::cerr << "GL_VERSION " << reinterpret_cast<const char*>(glGetString(GL_VERSION)) << std::endl;
        canvas->MakeNonCurrent();
    }
    // Later draws keep the choice and say nothing more.
    testing::internal::CaptureStderr();
    DisplayObject other;
    other.SetCanvas(canvas);
    other.AddMarker({0, 0, 0});
    other.Draw();
    ok &= testing::internal::GetCapturedStderr().empty();
    ok &= Same(DisplayBackendInUse(), expected, "choice of a later display");
    delete window;
    GuiTest::KeepGlDriversLoaded();
    return ok;
}

} // namespace

TEST(DisplayDefaults, WithoutSettings)
{
    InOwnProcess(DefaultsWithoutSettings);
}

TEST(DisplayDefaults, ReadOnceFromTheSettings)
{
    InOwnProcess(DefaultsReadOnceFromTheSettings);
}

TEST(DisplayDefaults, ColorTexts)
{
    struct ColorCase {
        const char* text;
        bool valid;
        Color color;
    };
    // The valid form is a # and exactly six hexadecimal digits in either case. The text with a
    // space has the right length, but must not pass as a number with leading blanks.
    const ColorCase cases[] = {
        {"#ff8000", true, kOrange},
        {"#b2b2b2", true, kGrey},
        {"#FFFFFF", true, kWhite},
        {"#000000", true, kBlack},
        {"ff8000", false, {}},
        {"#ff80", false, {}},
        {"#ff8000ff", false, {}},
        {"#gg0000", false, {}},
        {"# ff800", false, {}},
        {"", false, {}},
    };
    for (const ColorCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts from a value that no case yields, so a rejected text can be seen to leave the
        // colour alone and an accepted one to set all four parts, alpha included.
        Color color{0.5F, 0.5F, 0.5F, 0.5F};
        ASSERT_EQ(Z3DView::ParseColorText(c.text, color), c.valid);
        const Color expected = c.valid ? c.color : Color{0.5F, 0.5F, 0.5F, 0.5F};
        EXPECT_EQ(color.red, expected.red);
        EXPECT_EQ(color.green, expected.green);
        EXPECT_EQ(color.blue, expected.blue);
        EXPECT_EQ(color.alpha, expected.alpha);
    }
    Color untouched;
    EXPECT_FALSE(Z3DView::ParseColorText(nullptr, untouched));
}

TEST(BackendChoice, ByVersionText)
{
    struct VersionCase {
        const char* text;
        int backend;
    };
    // The major number is compared first, then the minor one as a whole number: 4.10 counts as
    // minor 10 and passes the 4.5 limit, and 5.0 passes although its minor is 0. A text that does
    // not start with a number, or has no minor part, gets back-end 1.
    const VersionCase cases[] = {
        {"4.5 (Compatibility Profile) Mesa 22.3.6", 2},
        {"4.6.0 NVIDIA 535.54", 2},
        {"4.10", 2},
        {"5.0", 2},
        {"4.1 (Compatibility Profile) Mesa 22.3.6", 1},
        {"3.3", 1},
        {"1.4", 1},
        {"OpenGL ES 3.2", 1},
        {"4", 1},
        {"", 1},
        {nullptr, 1},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(none)");
        EXPECT_EQ(Z3DView::BackendForVersion(c.text), c.backend);
    }
}

// With no override the driver itself must offer 4.5 or later for this to pass.
TEST(BackendChoice, LlvmpipeOffersTheShaderBackEnd)
{
    InOwnProcess([] { return BackendOfContext(nullptr, 2, 2, false); });
}

TEST(BackendChoice, VersionsOfTheContext)
{
    struct ContextCase {
        const char* override;
        int backend;
        bool note;
    };
    // Back-end 2 is requested in all cases; a context older than 4.5 gives back-end 1 and the
    // note.
    const ContextCase cases[] = {
        {"4.6COMPAT", 2, false},
        {"5.0COMPAT", 2, false},
        {"4.1COMPAT", 1, true},
        {"3.3COMPAT", 1, true},
    };
    for (const ContextCase& c : cases) {
        SCOPED_TRACE(c.override);
        // As each case has a process of its own, its environment variable and settled choice do
        // not reach the next one.
        InOwnProcess([&c] { return BackendOfContext(c.override, 2, c.backend, c.note); });
    }
}

// Asking for back-end 1 is not a fallback, so no note is expected even if the context could do
// more.
TEST(BackendChoice, AskedForOpenGl11)
{
    InOwnProcess([] { return BackendOfContext(nullptr, 1, 1, false); });
}

TEST(TextFace, FontFiles)
{
    // The font must be installed on the machine; this says so directly instead of letting the
    // look-ups below fail.
    ASSERT_TRUE(std::filesystem::is_regular_file(kDejaVuSans));
    EXPECT_EQ(Z3DView::FontFileFor(String(kDejaVuSans)), String(kDejaVuSans));
    // Windows font paths and unknown names end at a font file of this system.
    for (const char* path : {"C:\\Windows\\Fonts\\arial.ttf", "C:\\Windows\\Fonts\\nosuchface.ttf", ""}) {
        SCOPED_TRACE(path);
        const String file = Z3DView::FontFileFor(String(path));
        EXPECT_TRUE(std::filesystem::is_regular_file(file.CStr())) << file.CStr();
    }
    EXPECT_EQ(Z3DView::FontFileFor(String("")), Z3DView::FontFileFor(String("/no/such/DejaVuSans.ttf")));
}

TEST(ViewMakers, FrameworkWindowsGetDisplayObjects)
{
    RegisterViewMakers();
    std::unique_ptr<Z3DView::DisplayManager> display = MakeDisplayObject();
    EXPECT_NE(dynamic_cast<DisplayObject*>(display.get()), nullptr);
    // The maker is shared by the whole process and this test has no child of its own, so it is
    // taken out again for the tests that follow.
    SetDisplayObjectMaker(nullptr);
}
