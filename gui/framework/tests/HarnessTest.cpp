// The GUI test harness itself: display, fresh home, pumping, capture.
#include "gui/framework/testing/GuiTest.h"

#include <cstdlib>
#include <filesystem>

using namespace FX;
using namespace GuiTest;

class Harness : public GuiFixture {};

TEST_F(Harness, EachTestHasItsOwnEmptyHome)
{
    const std::string home = HomeDirectory();
    ASSERT_FALSE(home.empty());
    // Unix programs look for the home directory in HOME and Windows ones in USERPROFILE; both have
    // to name the same fresh directory.
    EXPECT_EQ(std::string(std::getenv("HOME")), home);
    EXPECT_EQ(std::string(std::getenv("USERPROFILE")), home);
    EXPECT_TRUE(std::filesystem::is_empty(home));
}

TEST_F(Harness, CapturesWhatTheServerShows)
{
    auto* frame = new FXHorizontalFrame(window, LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, 0, 0, 40, 30, 0, 0, 0, 0);
    frame->setBackColor(FXRGB(10, 200, 30));
    // Without padding the 40 by 30 frame covers the whole window, so even the last pixel, (39,
    // 29), has its colour.
    window->setPadLeft(0);
    window->setPadRight(0);
    window->setPadTop(0);
    window->setPadBottom(0);
    Show(40, 30);
    Picture picture = Capture(window);
    ASSERT_EQ(picture.width, 40);
    ASSERT_EQ(picture.height, 30);
    // The mask drops the alpha byte and compares only the three colours.
    EXPECT_EQ(picture.At(5, 5) & 0xFFFFFF, FXRGB(10, 200, 30) & 0xFFFFFF);
    EXPECT_EQ(picture.At(39, 29) & 0xFFFFFF, FXRGB(10, 200, 30) & 0xFFFFFF);
}

TEST_F(Harness, PumpRunsTimers)
{
    Show();
    bool fired = false;
    // A condition that stays false has to end at the limit and return false.
    EXPECT_FALSE(PumpUntil([&] { return fired; }, 20));
    fired = true;
    EXPECT_TRUE(PumpUntil([&] { return fired; }, 20));
}
