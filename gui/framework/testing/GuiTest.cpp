/*
 * Drives one FOX application from test code and judges what its windows show. The application is
 * opened at the first call of App and closed at exit, while a listener gives each test its own
 * home directory before the fixture is set up. Waiting is done by running the event loop until a
 * timer sent to the single Driver object sets its stop flag, and modal dialogs are answered by the
 * same object. Synthetic keys and clicks skip the X server and go straight to a widget's handler.
 * Pictures take the other way: the window is painted, copied on the server, read back and compared
 * with a golden file.
 */
#include "gui/framework/testing/GuiTest.h"

#include "base/SettingsRegistry.h"

#include <FXPNGImage.h>
#include <X11/Xlib.h>
#include <fontconfig/fontconfig.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace FX;

// The font, X and GL libraries keep caches for the life of the process and
// never free them, nor does the embedded Python interpreter of the user
// extensions (it is never finalised); leaks in the program's own code are
// still reported. Matching a leak against these names loads the debug
// information of the whole test program (about a second at every exit), so
// the test support reads the font configuration and opens the application
// with the leak check paused, and closes fontconfig after the application.
extern "C" const char* __lsan_default_suppressions()
{
    // Each entry is matched as a part of a module, function or source name in the leak's stack.
    // "libLLVM" has no ending, so it also covers library names with a version in them.
    return "leak:libfontconfig.so\n"
           "leak:libXft.so\n"
           "leak:libX11.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libpython3.11.so\n";
}

namespace GuiTest {
namespace {

// The libraries' start-up caches (the font configuration, the display's own
// tables) are never freed: allocations made while they are set up are not
// leak-checked. No code of ours runs in there.
class LeakCheckPaused {
public:
#if defined(__SANITIZE_ADDRESS__)
    // Disable and enable must come in pairs on the same thread; the destructor sees to that on
    // every way out of the scope.
    LeakCheckPaused() { __lsan_disable(); }
    ~LeakCheckPaused() { __lsan_enable(); }
#else
    // The deleted copy constructor below suppresses the implicit default constructor, so builds
    // without the sanitizer need this one declared to make an object at all.
    LeakCheckPaused() = default;
#endif
    // A copy would enable the check twice for one disable.
    LeakCheckPaused(const LeakCheckPaused&) = delete;
    LeakCheckPaused& operator=(const LeakCheckPaused&) = delete;
};

// Reads the font configuration once, in the first test and so under its
// HOME, as the first font lookup of a test would: reading it leaks a few
// blocks inside fontconfig.
void LoadFontConfiguration()
{
    // The static's initialiser runs at the first call and later calls skip it, so fontconfig is
    // read once although every test start comes through here. The pause ends as the lambda
    // returns.
    static const bool loaded = [] {
        const LeakCheckPaused paused;
        return FcInit() == FcTrue;
    }();
    (void)loaded;
}

// Closes the test application at exit and then lets fontconfig free the
// font lists it matched against for the tests' own fonts.
struct AppCloser {
    // unique_ptr calls this just for a non-null pointer, so a run that never opened the
    // application skips FcFini too. The application goes first because its fonts still use
    // fontconfig's data.
    void operator()(FXApp* app) const
    {
        delete app;
        FcFini();
    }
};

// Every test gets a fresh profile directory and an empty settings store, as
// a test in a process of its own has, so settings written by one test (or by
// the developer's own session) never reach another, also when a run of the
// whole program shuffles or repeats the tests.
class HomePerTest : public ::testing::EmptyTestEventListener {
public:
    // googletest calls this before it constructs the test's fixture, so even a fixture's
    // constructor finds the new HOME and the empty settings.
    void OnTestStart(const ::testing::TestInfo& info) override
    {
        const char* root = std::getenv("ZORVA3D_TEST_HOMES");
        // A variable that is set but empty counts as unset; otherwise the homes would be made
        // relative to the working directory.
        std::filesystem::path base = root && *root ? std::filesystem::path(root)
                                                   : std::filesystem::temp_directory_path() / "zorva3d-test-homes";
        std::string name = std::string(info.test_suite_name()) + "." + info.name();
        // Parameterised tests have slashes in their names, which would make nested directories:
        // "Sizes/Grid.Fits/0" becomes "Sizes_Grid.Fits_0".
        for (char& c : name) {
            if (c == '/' || c == '\\')
                c = '_';
        }
        std::filesystem::path home = base / name;
        std::error_code error;
        // The directory is removed before it is made, so files of an earlier run or repeat do not
        // survive. The error_code overloads report a failure without throwing out of the listener.
        std::filesystem::remove_all(home, error);
        std::filesystem::create_directories(home, error);
        current = home.string();
        // setenv copies the text, so the next test may overwrite `current`.
        setenv("HOME", current.c_str(), 1);
        setenv("USERPROFILE", current.c_str(), 1);
        // The shared registry is overwritten with a default-constructed one, which drops all
        // settings at once.
        ZTools::SettingsRegistry::Instance() = ZTools::SettingsRegistry();
        // This must follow setenv, because fontconfig looks for the user's configuration under
        // HOME.
        LoadFontConfiguration();
    }
    std::string current;
};

// googletest owns the listener once it is appended. This pointer just lets HomeDirectory read the
// current path, and is null until the registration below has run.
HomePerTest* homeListener = nullptr;

// The GL driver, loaded by the first GL context, keeps caches that it frees
// only when it is unloaded as the display closes at exit. Unloaded, its
// caches look leaked from a module the leak check can no longer name (no
// suppression matches it); kept loaded, they stay reachable from its data.
class DriversStayLoaded : public ::testing::EmptyTestEventListener {
public:
    // Any test may be the one that loads a driver, so this runs after each of them; marking a
    // library again changes nothing.
    void OnTestEnd(const ::testing::TestInfo&) override { GuiTest::KeepGlDriversLoaded(); }
};

// The initialiser runs before main, so a test program gets both listeners without any code of its
// own. The bool exists to have something to initialise.
const bool homeListenerRegistered = [] {
    homeListener = new HomePerTest;
    ::testing::UnitTest::GetInstance()->listeners().Append(homeListener);
    ::testing::UnitTest::GetInstance()->listeners().Append(new DriversStayLoaded);
    return true;
}();

// Timer target of the pump and the modal answers.
class Driver : public FXObject {
    FXDECLARE(Driver)
public:
    // FOX tells timers apart by target and selector, so with separate IDs the time limit, the
    // polling and a waiting modal answer can run side by side.
    enum { ID_STOP = 1, ID_TICK, ID_MODAL };
    long onStop(FXObject*, FXSelector, void*)
    {
        // runUntil watches this variable and returns once it is not zero.
        stopped = 1;
        return 1;
    }
    long onTick(FXObject*, FXSelector, void*)
    {
        // A FOX timeout fires once, so polling goes on by adding the timer again every 5 ms until
        // the condition holds. Without a condition the tick just repeats until it is removed.
        if (condition && condition())
            stopped = 1;
        else
            App()->addTimeout(this, ID_TICK, 5);
        return 1;
    }
    // Polls until a modal window is up, then hands it to the answer. It runs as a timer because
    // the code that opened the dialog is blocked in the modal loop, where timers still fire.
    long onModal(FXObject*, FXSelector, void*)
    {
        FXWindow* modal = App()->getModalWindow();
        // A modal window that is not shown yet is left for the next poll.
        if (modal && modal->shown()) {
            // The answer is moved out and the slot cleared before the call, since the answer may
            // itself schedule one for a following dialog; clearing afterwards would wipe that one.
            // A moved-from function has no specified state, hence the explicit null.
            auto answer = std::move(pendingAnswer);
            pendingAnswer = nullptr;
            answer(modal);
            return 1;
        }
        // The deadline is looked at after the window, so a dialog found by a late poll is still
        // answered. Past it, the slot is emptied and the timer not renewed, which keeps this
        // answer from reaching a dialog of a later test.
        if (std::chrono::steady_clock::now() > modalDeadline) {
            pendingAnswer = nullptr;
            ADD_FAILURE() << "no modal dialog came up to answer";
            return 1;
        }
        App()->addTimeout(this, ID_MODAL, 5);
        return 1;
    }

    // The type is fixed by runUntil, which takes a reference to an FXuint.
    FXuint stopped = 0;
    // Set by PumpUntil for the length of one wait and empty otherwise.
    std::function<bool()> condition;
    // Non-empty exactly while an answer is waiting, which is what ModalAnswered reports.
    std::function<void(FXWindow*)> pendingAnswer;
    std::chrono::steady_clock::time_point modalDeadline;
};

FXDEFMAP(Driver) DriverMap[] = {
    FXMAPFUNC(SEL_TIMEOUT, Driver::ID_STOP, Driver::onStop),
    FXMAPFUNC(SEL_TIMEOUT, Driver::ID_TICK, Driver::onTick),
    FXMAPFUNC(SEL_TIMEOUT, Driver::ID_MODAL, Driver::onModal),
};
FXIMPLEMENT(Driver, FXObject, DriverMap, ARRAYNUMBER(DriverMap))

Driver& TheDriver()
{
    // One object serves all waits, so `stopped` and `condition` belong to one wait at a time: a
    // wait started inside a condition would overwrite both.
    static Driver driver;
    return driver;
}

// The click and last positions equal the current one, so a widget sees no movement since the press
// and does not take the click for a drag.
FXEvent MouseEvent(FXuint type, int x, int y, int button, FXuint state)
{
    FXEvent event;
    event.type = type;
    event.win_x = event.click_x = event.last_x = x;
    event.win_y = event.click_y = event.last_y = y;
    event.state = static_cast<FXint>(state);
    event.code = button;
    event.click_button = static_cast<FXuint>(button);
    event.click_count = 1;
    return event;
}

// Whether the server shows the window (mapped, and its parents too).
bool Viewable(FXWindow* window)
{
    // The id is zero until create() has made the window on the server, and there is nothing to ask
    // about before that.
    if (!window->id())
        return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(static_cast<Display*>(window->getApp()->getDisplay()), window->id(), &attributes))
        return false;
    return attributes.map_state == IsViewable;
}

// Marks the window and everything in it for a full repaint.
void Invalidate(FXWindow* window)
{
    // update() marks just the window's own area, and each child is an X window of its own, hence
    // the recursion.
    window->update();
    for (FXWindow* child = window->getFirst(); child; child = child->getNext())
        Invalidate(child);
}

// Any number other than 2 or 3 counts as the left button; ButtonMask makes the same choice, so
// selector and mask agree.
FXuint PressSelector(int button)
{
    return button == 2 ? SEL_MIDDLEBUTTONPRESS : button == 3 ? SEL_RIGHTBUTTONPRESS : SEL_LEFTBUTTONPRESS;
}

FXuint ButtonMask(int button)
{
    return button == 2 ? MIDDLEBUTTONMASK : button == 3 ? RIGHTBUTTONMASK : LEFTBUTTONMASK;
}

} // namespace

// Opens the application on the first call and returns the same one afterwards. Without a display
// nothing is stored, so each later call tries again and reports another failure; callers must
// handle null.
FXApp* App()
{
    static std::unique_ptr<FXApp, AppCloser> app;
    if (app)
        return app.get();
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        ADD_FAILURE() << "DISPLAY is not set: run the GUI tests through ctest, which starts Xvfb";
        return nullptr;
    }
    // A server shared by many test processes may refuse a connection for a
    // moment under load: wait for it a bounded time, then let FOX report.
    for (int attempt = 0; attempt < 50; ++attempt) {
        // The probe connection is closed at once, as init opens its own. At most 50 waits of 100
        // ms are made, about 5 seconds, after which init is tried regardless.
        if (Display* probe = XOpenDisplay(display)) {
            XCloseDisplay(probe);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    app.reset(new FXApp("Zorva3DTests", "Zorva3D"));
    // The arguments are static so that they stay valid for as long as the application may refer to
    // them. The name is an array because argv needs writable characters.
    static int argc = 1;
    static char name[] = "gui_tests";
    static char* argv[] = {name, nullptr};
    // The pause lasts until the function returns and so covers init and create, but not the
    // allocation of the FXApp object above.
    const LeakCheckPaused paused;
    // init connects to the display, and create needs that connection to make the server-side
    // resources.
    app->init(argc, argv);
    app->create();
    return app.get();
}

std::string HomeDirectory()
{
    return homeListener ? homeListener->current : std::string();
}

void GuiFixture::SetUp()
{
    app = App();
    // A fatal failure here skips the test body, yet googletest still calls TearDown, which
    // therefore has to cope with null pointers.
    ASSERT_NE(app, nullptr);
    // The window is built without create(), so a test can add its children first and test them
    // without showing anything.
    window = new FXMainWindow(app, "test", nullptr, nullptr, DECOR_TITLE | DECOR_BORDER, 0, 0, 400, 300);
}

void GuiFixture::TearDown()
{
    // Deleting the window deletes its child widgets as well. Settle then uses up events left over
    // from them, so the next test starts with an empty queue. It is skipped without an
    // application, where it would just report the missing display again.
    delete window;
    window = nullptr;
    if (app)
        Settle();
}

void GuiFixture::Show(int width, int height)
{
    // create() also creates the children that exist by now; widgets added after Show need a
    // create() of their own.
    window->create();
    // Both sizes must be positive to count: Show(300, 0) keeps the default size.
    if (width > 0 && height > 0)
        window->resize(width, height);
    window->show(PLACEMENT_DEFAULT);
    app->forceRefresh();
    // Mapping happens in the server and arrives as an event, so it has to be waited for. The
    // failure is not fatal and the test goes on.
    EXPECT_TRUE(PumpUntil([this] { return Viewable(window); }, 5000)) << "the window was never shown";
    Settle();
}

void Pump(int milliseconds)
{
    FXApp* app = App();
    if (!app)
        return;
    Driver& driver = TheDriver();
    driver.stopped = 0;
    // The only way out of this wait is the ID_STOP timer, so the full time passes even when no
    // event arrives.
    app->addTimeout(&driver, Driver::ID_STOP, static_cast<FXuint>(milliseconds));
    app->runUntil(driver.stopped);
    app->removeTimeout(&driver, Driver::ID_STOP);
}

bool PumpUntil(const std::function<bool()>& done, int limitMilliseconds)
{
    FXApp* app = App();
    if (!app)
        return false;
    // A condition that holds already returns without running the loop, so no events are handled in
    // that case.
    if (done())
        return true;
    Driver& driver = TheDriver();
    driver.stopped = 0;
    driver.condition = done;
    // ID_STOP is the limit and ID_TICK polls the condition; both end the wait through the same
    // flag.
    app->addTimeout(&driver, Driver::ID_STOP, static_cast<FXuint>(limitMilliseconds));
    app->addTimeout(&driver, Driver::ID_TICK, 5);
    app->runUntil(driver.stopped);
    // One of the timers may still be waiting. A leftover ID_STOP would end the next wait too
    // early.
    app->removeTimeout(&driver, Driver::ID_STOP);
    app->removeTimeout(&driver, Driver::ID_TICK);
    // The condition usually refers to the caller's local variables, so it must not be kept after
    // the wait.
    driver.condition = nullptr;
    // Asked again because the flag does not tell a met condition from the limit. `done` must
    // therefore bear repeated calls and stay true once it is.
    return done();
}

void Settle()
{
    FXApp* app = App();
    if (!app)
        return;
    // The synchronous flush waits until the server has carried out the requests so far, so the
    // events they cause are there to be handled. Handling them may bring layout and updates, hence
    // the second round after refresh. repaint then draws what is still marked, and the last flush
    // waits for that drawing.
    app->flush(true);
    app->runWhileEvents();
    app->refresh();
    app->runWhileEvents();
    app->repaint();
    app->flush(true);
}

void PressKey(FXWindow* window, FXuint code, const char* text, FXuint state)
{
    FXEvent event;
    event.type = SEL_KEYPRESS;
    event.code = static_cast<FXint>(code);
    event.text = text;
    event.state = static_cast<FXint>(state);
    // The event goes directly to the widget, so it needs no keyboard focus and has been handled
    // when the call returns. An ID of 0 marks a raw window event.
    window->handle(window, FXSEL(SEL_KEYPRESS, 0), &event);
    event.type = SEL_KEYRELEASE;
    window->handle(window, FXSEL(SEL_KEYRELEASE, 0), &event);
}

void Type(FXWindow* window, const char* text)
{
    for (const char* c = text; *c; ++c) {
        const char one[2] = {*c, 0};
        // For ASCII characters the FOX key code equals the character code. The cast keeps bytes
        // from 0x80 up from turning into negative codes.
        PressKey(window, static_cast<unsigned char>(*c), one);
    }
}

long Press(FXWindow* window, int x, int y, int button, FXuint state)
{
    FXEvent event = MouseEvent(PressSelector(button), x, y, button, state | ButtonMask(button));
    return window->handle(window, FXSEL(event.type, 0), &event);
}

long Release(FXWindow* window, int x, int y, int button, FXuint state)
{
    // In FOX's list of selectors each button's release directly follows its press, so adding 1
    // gives the matching release.
    FXEvent event = MouseEvent(PressSelector(button) + 1, x, y, button, state | ButtonMask(button));
    return window->handle(window, FXSEL(event.type, 0), &event);
}

void Click(FXWindow* window, int x, int y, int button)
{
    // The widget must outlive its own press handler, since the release goes to the same pointer.
    Press(window, x, y, button);
    Release(window, x, y, button);
}

void AnswerModal(std::function<void(FXWindow*)> answer, int limitMilliseconds)
{
    FXApp* app = App();
    if (!app)
        return;
    Driver& driver = TheDriver();
    // Call this before the code that opens the dialog, which does not return until the dialog is
    // closed. There is a single slot: a new answer replaces one still waiting, and the limit
    // counts from this call.
    driver.pendingAnswer = std::move(answer);
    driver.modalDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMilliseconds);
    app->addTimeout(&driver, Driver::ID_MODAL, 5);
}

bool ModalAnswered()
{
    // Also true when nothing was ever scheduled.
    return !TheDriver().pendingAnswer;
}

std::vector<std::string> Texts(const ZTools::List<ZTools::String>& list)
{
    std::vector<std::string> texts;
    for (const ZTools::String& text : list)
        texts.emplace_back(text.CStr());
    return texts;
}

Picture Capture(FXWindow* window)
{
    // Without an application or a created window the picture stays empty, 0 by 0, and At must not
    // be called on it.
    Picture picture;
    FXApp* app = App();
    if (!app || !window->id())
        return picture;
    Settle();
    // Paint everything now: expose events of a new window may still be on
    // their way, and drawing before the map would be lost.
    PumpUntil([window] { return Viewable(window); }, 5000);
    // All windows are repainted whatever was drawn before, and the flush waits for the server, so
    // the copy below cannot run ahead of the drawing.
    Invalidate(window);
    app->repaint();
    app->flush(true);
    picture.width = window->getWidth();
    picture.height = window->getHeight();
    // IMAGE_KEEP keeps the pixel buffer on the client side, which restore() fills and getData()
    // returns.
    FXImage image(app, nullptr, IMAGE_KEEP, picture.width, picture.height);
    image.create();
    {
        // The inner block ends the drawing context, and with it the drawing into the image, before
        // the pixels are read back.
        FXDCWindow dc(&image);
        // Without this the areas covered by child windows would be left out of the copy.
        dc.clipChildren(FALSE);
        // X copies what is on the screen, so parts of the window that are covered or beyond the
        // screen's edge have no pixels to give.
        dc.drawArea(window, 0, 0, picture.width, picture.height, 0, 0);
    }
    image.restore();
    const FXColor* data = image.getData();
    // The buffer belongs to the image and goes with it, so the pixels are copied. The cast makes
    // the product a size_t before it can overflow an int.
    picture.pixels.assign(data, data + static_cast<size_t>(picture.width) * picture.height);
    return picture;
}

Picture Crop(const Picture& picture, int x, int y, int width, int height)
{
    Picture part;
    part.width = width;
    part.height = height;
    part.pixels.reserve(static_cast<size_t>(width) * height);
    // The rectangle must lie inside the picture, as At does not check: in a picture 10 wide, (10,
    // 0) is index 10, which is the pixel (0, 1).
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column)
            part.pixels.push_back(picture.At(column, row));
    }
    return part;
}

bool SavePng(const Picture& picture, const std::string& path)
{
    std::error_code error;
    // An error here needs no check of its own, because opening the file then fails and gives
    // false.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    FXFileStream stream;
    if (!stream.open(path.c_str(), FXStreamSave))
        return false;
    bool written = fxsavePNG(stream, picture.pixels.data(), picture.width, picture.height);
    // close() comes first so that it runs even after a failed write; it also writes out buffered
    // data, so a full disk may show up only here.
    return stream.close() && written;
}

bool LoadPng(const std::string& path, Picture& picture)
{
    FXFileStream stream;
    if (!stream.open(path.c_str(), FXStreamLoad))
        return false;
    FXColor* data = nullptr;
    FXint width = 0;
    FXint height = 0;
    if (!fxloadPNG(stream, data, width, height))
        return false;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(data, data + static_cast<size_t>(width) * height);
    // fxloadPNG allocates the buffer and leaves it to the caller to free. The picture is not
    // touched unless loading succeeded.
    FXFREE(&data);
    return true;
}

::testing::AssertionResult MatchesGolden(const Picture& picture, const std::string& goldenPath,
                                         int tolerance, int maxBadPixels)
{
    const std::string name = std::filesystem::path(goldenPath).filename().string();
    const char* update = std::getenv("ZORVA3D_UPDATE_GOLDENS");
    // Only the exact value "1" switches to writing. Nothing is compared then, so the check passes
    // whenever the file can be written.
    if (update && std::string(update) == "1") {
        if (!SavePng(picture, goldenPath))
            return ::testing::AssertionFailure() << "cannot write golden " << goldenPath;
        return ::testing::AssertionSuccess();
    }
    const char* output = std::getenv("ZORVA3D_TEST_OUTPUT");
    const std::string actualPath =
        ((output && *output) ? std::filesystem::path(output) : std::filesystem::temp_directory_path() / "zorva3d-test-output")
        / name;
    Picture golden;
    if (!LoadPng(goldenPath, golden)) {
        SavePng(picture, actualPath);
        return ::testing::AssertionFailure() << "cannot read golden " << goldenPath << "; capture written to "
                                             << actualPath;
    }
    // The sizes are compared first because the loop below reads both pictures at the same
    // positions.
    if (golden.width != picture.width || golden.height != picture.height) {
        SavePng(picture, actualPath);
        return ::testing::AssertionFailure() << "capture is " << picture.width << " by " << picture.height
                                             << ", golden " << golden.width << " by " << golden.height
                                             << "; capture written to " << actualPath;
    }
    int bad = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            FXColor a = picture.At(x, y);
            FXColor b = golden.At(x, y);
            // The channels are converted to int before subtracting, as an unsigned 10 - 20 would
            // wrap to a huge number.
            int dr = std::abs(int(FXREDVAL(a)) - int(FXREDVAL(b)));
            int dg = std::abs(int(FXGREENVAL(a)) - int(FXGREENVAL(b)));
            int db = std::abs(int(FXBLUEVAL(a)) - int(FXBLUEVAL(b)));
            // The tolerance is inclusive: with 8, a channel of 100 against 108 passes and 109 does
            // not. A pixel counts once however many channels differ, and alpha is not compared.
            if (dr > tolerance || dg > tolerance || db > tolerance) {
                if (bad++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
    }
    // Exactly maxBadPixels differing pixels still pass.
    if (bad > maxBadPixels) {
        SavePng(picture, actualPath);
        return ::testing::AssertionFailure() << bad << " pixels differ from " << goldenPath << " by more than "
                                             << tolerance << " (first at " << firstX << ", " << firstY
                                             << "); capture written to " << actualPath;
    }
    return ::testing::AssertionSuccess();
}

void KeepGlDriversLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            // The main program is listed with an empty name and is skipped. RTLD_NOLOAD finds the
            // library without loading anything new, and RTLD_NODELETE makes it stay after its last
            // dlclose.
            if (name && *name && (std::strstr(name, "_dri.so") || std::strstr(name, "libLLVM")))
                dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            // Zero tells dl_iterate_phdr to go on to the next module.
            return 0;
        },
        nullptr);
}

// ---------------------------------------------------------------- layout checks

std::pair<int, int> VisibleSize(FXWindow* window)
{
    // The rectangle starts in the window's own coordinates; each step moves it into the parent's
    // and clips it there. A window 100 wide at x 50 in a parent 120 wide becomes 50 to 150, is cut
    // to 50 to 120, and has 70 visible.
    int left = 0, top = 0, right = window->getWidth(), bottom = window->getHeight();
    // The walk ends at the top window, whose position is relative to the screen and not to a
    // layout.
    for (FXWindow* w = window; w->getParent() && !w->isMemberOf(FXMETACLASS(FXTopWindow)); w = w->getParent()) {
        left += w->getX();
        right += w->getX();
        top += w->getY();
        bottom += w->getY();
        FXWindow* parent = w->getParent();
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min(right, parent->getWidth());
        bottom = std::min(bottom, parent->getHeight());
    }
    // A window wholly outside a parent ends with right before left, which counts as 0.
    return {std::max(0, right - left), std::max(0, bottom - top)};
}

int LabelWidth(FXButton* button)
{
    const FXString text = button->getText();
    int widest = 0;
    for (int line = 0; line <= text.contains('\n'); ++line) {
        const FXString part = text.section('\n', line);
        widest = std::max(widest, button->getFont()->getTextWidth(part.text(), part.length()));
    }
    // The icon stands beside the text with a gap of 2, which falls away when there is no text.
    if (button->getIcon())
        widest += button->getIcon()->getWidth() + (text.empty() ? 0 : 2);
    return widest + button->getPadLeft() + button->getPadRight() + 2 * button->getBorderWidth();
}

int LabelHeight(FXButton* button)
{
    const int lines = button->getText().contains('\n') + 1;
    int height = lines * button->getFont()->getFontHeight();
    // Icon and text stand side by side, so the taller of them decides.
    if (button->getIcon())
        height = std::max(height, button->getIcon()->getHeight());
    // The vertical padding may go: a table's corner button has the header's height.
    return height + 2 * button->getBorderWidth();
}

void ExpectButtonsShowTheirLabels(FXTopWindow* window, FXWindow* root)
{
    // The resize gives the window the size its contents ask for, and layout places the children at
    // once, so the sizes read below are final.
    window->resize(window->getDefaultWidth(), window->getDefaultHeight());
    window->layout();
    Settle();
    // The lambda calls itself through the std::function, which has to be captured by reference
    // because it is not yet filled when the capture is made.
    std::function<void(FXWindow*)> walk = [&walk](FXWindow* parent) {
        for (FXWindow* child = parent->getFirst(); child; child = child->getNext()) {
            // A hidden widget is skipped with everything inside it.
            if (!child->shown())
                continue;
            if (auto* button = dynamic_cast<FXButton*>(child)) {
                const auto [width, height] = VisibleSize(button);
                EXPECT_GE(width, LabelWidth(button)) << "button \"" << button->getText().text() << "\"";
                EXPECT_GE(height, LabelHeight(button)) << "button \"" << button->getText().text() << "\"";
            }
            walk(child);
        }
    };
    walk(root);
}

void ExpectLabelsShowTheirText(FXWindow* root)
{
    std::function<void(FXWindow*)> walk = [&walk](FXWindow* parent) {
        for (FXWindow* child = parent->getFirst(); child; child = child->getNext()) {
            if (!child->shown())
                continue;
            auto* label = dynamic_cast<FXLabel*>(child);
            // FXButton derives from FXLabel, so buttons pass the first cast and have to be sorted
            // out by the second.
            if (label != nullptr && dynamic_cast<FXButton*>(child) == nullptr) {
                const auto [width, height] = VisibleSize(label);
                // Long texts are cut to 60 characters to keep the failure readable.
                const std::string text(label->getText().text(), std::min(label->getText().length(), 60));
                EXPECT_GE(width, label->getDefaultWidth()) << "label \"" << text << "...\"";
                EXPECT_GE(height, label->getDefaultHeight()) << "label \"" << text << "...\"";
            }
            walk(child);
        }
    };
    walk(root);
}

::testing::AssertionResult LiesOnTheScreen(FXWindow* window)
{
    const FXWindow* root = window->getApp()->getRootWindow();
    FXint x = 0;
    FXint y = 0;
    // Turns the window's corner (0, 0) into screen coordinates, whatever its parents are.
    window->translateCoordinatesTo(x, y, window->getApp()->getRootWindow(), 0, 0);
    // Touching an edge is allowed: on a screen 1280 wide, a window 400 wide fits at x 880 but not
    // at 881.
    if (x >= 0 && y >= 0 && x + window->getWidth() <= root->getWidth() && y + window->getHeight() <= root->getHeight())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << window->getWidth() << " x " << window->getHeight() << " at (" << x << ", "
                                         << y << ") on the " << root->getWidth() << " x " << root->getHeight()
                                         << " screen";
}

} // namespace GuiTest
