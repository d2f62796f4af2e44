/*
 * Checks a movie control that steps an observable frame index and greys its buttons to match, and
 * a display window whose closing ends the control's run. The tests send commands to the control or
 * click its buttons, then read the index, the title and the buttons. The fixture owns the index; a
 * recorder observing it notes the state of the Next button at each change, which reveals whether
 * observers or buttons are updated first.
 */
#include "gui/framework/MoviePlayer.h"

#include "core/tests/crop/StubDisplay.h"
#include "gui/framework/Canvas.h"
#include "gui/framework/testing/GuiTest.h"

#include <memory>
#include <string>
#include <vector>

using namespace FX;
using ZTools::ObsValue;

namespace {

// What an owner drawing the frames sees: each index and, at that moment,
// whether Next was enabled.
class FrameRecorder : public ZTools::IntObserver {
public:
    void OnChange(int value, int) override
    {
        indices.push_back(value);
        // The control pointer is null until the fixture has set it; a notice before that would
        // record false.
        nextEnabled.push_back(control && control->nextButton->isEnabled());
    }
    Z3DMovieCntrl* control = nullptr;
    std::vector<int> indices;
    std::vector<bool> nextEnabled;
};

// A display that only counts its draws.
class CountingDisplay : public CropFixtures::StubDisplay {
public:
    void Draw() override { ++draws; }
    int draws = 0;
};

class MoviePlayers : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        Show();
        frame.Set(0);
        control = std::make_unique<Z3DMovieCntrl>(app, ZTools::String("Growth"), &frame, 5);
        recorder.control = control.get();
        // Observed only from here on, so neither the Set(0) above nor the building of the control
        // leaves an entry in the record.
        frame.AddObserver(&recorder, 7);
    }
    void TearDown() override
    {
        // The recorder comes off the index first, then the control's window goes while the
        // application is still up; the base TearDown has to come last.
        frame.RemoveObserver(&recorder);
        control.reset();
        GuiFixture::TearDown();
    }
    void Command(FXSelector id) { control->handle(control.get(), FXSEL(SEL_COMMAND, id), nullptr); }
    // Prev, First, Last, Next enabled.
    std::vector<bool> Enabled() const
    {
        return {control->prevButton->isEnabled() != 0, control->firstButton->isEnabled() != 0,
                control->lastButton->isEnabled() != 0, control->nextButton->isEnabled() != 0};
    }
    std::string Title() const { return control->getTitle().text(); }

    ObsValue<int> frame;
    FrameRecorder recorder;
    std::unique_ptr<Z3DMovieCntrl> control;
};

using Flags = std::vector<bool>;

TEST_F(MoviePlayers, ButtonsFollowTheFrameAndReadLeftToRight)
{
    EXPECT_EQ(Z3DMovieCntrl::ID_PREV, 60);
    EXPECT_EQ(Title(), "Frame 1 of 5");
    EXPECT_EQ(Enabled(), (Flags{false, false, true, true}));
    // Button positions mean something only once the window is created, shown and laid out, so
    // Settle comes before they are read. The title and button states above need none of this.
    control->create();
    control->show(PLACEMENT_SCREEN);
    GuiTest::Settle();
    std::vector<std::string> order;
    for (FXWindow* child = control->buttonRow->getFirst(); child; child = child->getNext())
        order.push_back(static_cast<FXButton*>(child)->getText().text());
    // Packed from the right edge: the last made stands leftmost.
    EXPECT_EQ(order, (std::vector<std::string>{"Next", "Last", "Close", "First", "Prev"}));
    EXPECT_LT(control->prevButton->getX(), control->firstButton->getX());
    EXPECT_LT(control->closeButton->getX(), control->lastButton->getX());
    EXPECT_LT(control->lastButton->getX(), control->nextButton->getX());

    Command(Z3DMovieCntrl::ID_LAST_FRAME);
    EXPECT_EQ(Title(), "Frame 5 of 5");
    EXPECT_EQ(Enabled(), (Flags{true, true, false, false}));
    Command(Z3DMovieCntrl::ID_PREV);
    // The index counts from 0 and the title from 1, so index 3 reads as Frame 4 of 5.
    EXPECT_EQ(frame.value, 3);
    EXPECT_EQ(Title(), "Frame 4 of 5");
    EXPECT_EQ(Enabled(), (Flags{true, true, true, true}));
    Command(Z3DMovieCntrl::ID_FIRST);
    EXPECT_EQ(Enabled(), (Flags{false, false, true, true}));
    Command(Z3DMovieCntrl::ID_NEXT);
    EXPECT_EQ(frame.value, 1);

    // The owner hears each index before the buttons change: at the last
    // frame Next was still enabled when the index arrived.
    EXPECT_EQ(recorder.indices, (std::vector<int>{4, 3, 0, 1}));
    // The false belongs to the step from 4 to 3: Next was still greyed from the last frame when
    // index 3 arrived.
    EXPECT_EQ(recorder.nextEnabled, (std::vector<bool>{true, false, true, true}));
}

TEST_F(MoviePlayers, TheIndexStaysWithinTheFrames)
{
    // Commands arrive also when a button is greyed (keys, a late click).
    Command(Z3DMovieCntrl::ID_PREV);
    EXPECT_EQ(frame.value, 0);
    // From 0 the first four steps reach 4, and the other three change nothing.
    for (int i = 0; i < 7; ++i)
        Command(Z3DMovieCntrl::ID_NEXT);
    EXPECT_EQ(frame.value, 4);
    EXPECT_EQ(Title(), "Frame 5 of 5");

    // A single frame: nothing to move to.
    ObsValue<int> single(0);
    Z3DMovieCntrl one(app, ZTools::String("One"), &single, 1);
    EXPECT_FALSE(one.nextButton->isEnabled());
    EXPECT_FALSE(one.lastButton->isEnabled());
    one.handle(&one, FXSEL(SEL_COMMAND, Z3DMovieCntrl::ID_LAST_FRAME), nullptr);
    EXPECT_EQ(single.value, 0);
}

TEST_F(MoviePlayers, CloseEndsTheRunWithOne)
{
    GuiTest::AnswerModal([this](FXWindow* modal) {
        // The control is itself the modal window. It still takes commands while Run blocks, and
        // the index set then is kept after closing.
        EXPECT_EQ(modal, control.get());
        Command(Z3DMovieCntrl::ID_NEXT);
        GuiTest::Click(control->closeButton, 3, 3);
    });
    EXPECT_EQ(control->Run(PLACEMENT_SCREEN), 1);
    EXPECT_FALSE(control->shown());
    EXPECT_EQ(frame.value, 1);
}

TEST_F(MoviePlayers, ClosingTheDisplayEndsTheRunAndLeavesItToTheOwner)
{
    CountingDisplay drawn;
    Z3DView::Camera camera;
    camera.fieldOfView = 20.0;
    auto display = std::make_unique<Z3DMovieDisplay>(app, ZTools::String("Movie"), &drawn, camera, DECOR_ALL, 5, 5,
                                                     50, 50, 9, 9, 9, 9);
    EXPECT_EQ(display->camera.fieldOfView, 20.0);
    EXPECT_EQ(display->getPadLeft(), 0);
    EXPECT_EQ(display->canvas->getDefaultWidth(), 400);
    EXPECT_EQ(display->canvas->getDefaultHeight(), 400);
    display->create();
    display->show(PLACEMENT_SCREEN);
    GuiTest::Settle();

    FXEvent paint;
    paint.type = SEL_PAINT;
    paint.rect = FXRectangle(0, 0, 10, 10);
    // Showing the window may already have painted it, so only the difference is checked.
    const int before = drawn.draws;
    display->handle(display.get(), FXSEL(SEL_PAINT, 0), &paint);
    EXPECT_EQ(drawn.draws, before + 1);

    GuiTest::AnswerModal([&display](FXWindow*) {
        display->handle(display.get(), FXSEL(SEL_CLOSE, 0), nullptr);
    });
    // Closing the display ends the control's run with 1, as its own Close button does, and both
    // windows are hidden.
    EXPECT_EQ(control->Run(PLACEMENT_SCREEN), 1);
    EXPECT_FALSE(display->shown());
    EXPECT_FALSE(control->shown());
    // The close only hid the display, so its owner deletes it here. Settle then runs the events
    // still waiting, with the window already gone.
    display.reset();
    GuiTest::Settle();
}

} // namespace
