#include "gui/framework/ToggleLists.h"
#include "gui/framework/testing/GuiTest.h"

#include <vector>

using namespace FX;
using ZTools::List;
using ZTools::ObsList;
using ZTools::ObsValue;
using ZTools::String;

namespace {

struct KindLog : ZTools::ListObserver<bool> {
    void OnListChange(ObsList<bool>*, int kind, int, const bool*) override { kinds.push_back(kind); }
    std::vector<int> kinds;
};

List<String> Labels(int n)
{
    List<String> labels;
    for (int i = 0; i < n; ++i)
        labels.Append(String("item ") + String(std::to_string(i).c_str()));
    return labels;
}

std::vector<bool> Values(const ObsList<bool>& list)
{
    std::vector<bool> values;
    for (int i = 0; i < list.Count(); ++i)
        values.push_back(list.At(i));
    return values;
}

/// A point over the item, found by asking the widget; (-1, -1) when none.
template <class Widget>
FXPoint ItemPoint(Widget* widget, int item)
{
    for (int y = 1; y < widget->getHeight(); y += 2) {
        for (int x = 1; x < widget->getWidth(); x += 4) {
            if (widget->getItemAt(x, y) == item)
                return FXPoint(static_cast<FXshort>(x), static_cast<FXshort>(y));
        }
    }
    ADD_FAILURE() << "no point over item " << item;
    return FXPoint(-1, -1);
}

/// Press on one item and release on another.
template <class Widget>
void PressRelease(Widget* widget, int pressItem, int releaseItem)
{
    const FXPoint press = ItemPoint(widget, pressItem);
    GuiTest::Press(widget, press.x, press.y);
    const FXPoint release = ItemPoint(widget, releaseItem);
    GuiTest::Release(widget, release.x, release.y);
}

// The observed lists and values outlive the widgets, which the fixture
// destroys with the window after the test.
class ToggleLists : public GuiTest::GuiFixture {
protected:
    ObsList<bool> flags;
    ObsList<bool> many;
    ObsList<bool> few;
    ObsValue<bool> on;
    ObsValue<int> mode;
};

TEST_F(ToggleLists, ListIsRebuiltToItsLabels)
{
    flags.Append(true);
    flags.Append(true);
    flags.Append(true);
    KindLog log;
    flags.AddObserver(&log);
    auto* list = new Z3DToggleList(&flags, Labels(2), window);
    EXPECT_EQ(Values(flags), (std::vector<bool>{false, false}));
    EXPECT_EQ(log.kinds, (std::vector<int>{5, 0, 2, 2, 6}));
    EXPECT_EQ(list->getNumItems(), 2);

    log.kinds.clear();
    list->SetChecked(0, true);
    EXPECT_EQ(log.kinds, (std::vector<int>{5, 6}));
    EXPECT_TRUE(flags.At(0));
    flags.RemoveObserver(&log);
}

TEST_F(ToggleLists, ClicksFlipItems)
{
    auto* list = new Z3DToggleList(&flags, Labels(3), window);
    Show(300, 200);
    PressRelease(list, 1, 1);
    EXPECT_EQ(Values(flags), (std::vector<bool>{false, true, false}));
    PressRelease(list, 1, 1);
    EXPECT_EQ(Values(flags), (std::vector<bool>{false, false, false}));
}

TEST_F(ToggleLists, ExclusiveListKeepsOnlyTheClickedItem)
{
    auto* list = new Z3DToggleList(&flags, Labels(4), window, 0, 0, 0, 0, 0, 0, true);
    Show(300, 200);
    PressRelease(list, 1, 1);
    PressRelease(list, 2, 2);
    EXPECT_EQ(Values(flags), (std::vector<bool>{false, false, true, false}));
    PressRelease(list, 2, 3);
    EXPECT_EQ(Values(flags), (std::vector<bool>{false, false, false, false}));
}

TEST_F(ToggleLists, ScrollListShowsItsRows)
{
    for (int i = 0; i < 12; ++i)
        many.Append(i % 2 == 0);
    for (int i = 0; i < 5; ++i)
        few.Append(false);
    auto* row = new FXHorizontalFrame(window, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* scrolled = new Z3DScrollToggleList(&many, Labels(12), 8, row);
    auto* plain = new Z3DScrollToggleList(&few, Labels(5), 8, row);
    EXPECT_EQ(scrolled->RowsShown(), 8);
    EXPECT_EQ(scrolled->getNumVisible(), 8);
    EXPECT_EQ(scrolled->getScrollStyle() & (HSCROLLING_OFF | VSCROLLER_ALWAYS), FXuint(HSCROLLING_OFF | VSCROLLER_ALWAYS));
    EXPECT_EQ(plain->RowsShown(), 5);
    EXPECT_EQ(plain->getScrollStyle() & (HSCROLLING_OFF | VSCROLLING_OFF), FXuint(HSCROLLING_OFF | VSCROLLING_OFF));
    Show(300, 400);
    EXPECT_EQ(scrolled->getDefaultHeight(), scrolled->getItemHeight(0) * 8);
    EXPECT_EQ(plain->getDefaultHeight(), plain->getItemHeight(0) * 5);
    EXPECT_TRUE(scrolled->verticalScrollBar()->shown());
    EXPECT_FALSE(plain->verticalScrollBar()->shown());

    // A click flips the element; a change made elsewhere shows.
    PressRelease(plain, 3, 3);
    EXPECT_TRUE(few.At(3));
    many.SetAt(1, true);
    EXPECT_TRUE(many.At(1));
}

TEST_F(ToggleLists, GroupBoxTitlesAreBoundButtons)
{
    on.value = false;
    mode.value = 0;
    auto* box = new Z3DCheckGroupBox(&on, window, "Time dependent crack growth");
    new FXLabel(box, "inside");
    auto* radio = new Z3DRadioGroupBox(&mode, 2, window, "Second mode");
    Show(300, 200);
    EXPECT_EQ(box->title->getCheck(), FALSE);
    GuiTest::Click(box->title, 4, 4);
    EXPECT_TRUE(on.value);
    on.Set(false);
    EXPECT_EQ(box->title->getCheck(), FALSE);
    GuiTest::Click(radio->title, 4, 4);
    EXPECT_EQ(mode.value, 2);
    mode.Set(1);
    EXPECT_EQ(radio->title->getCheck(), FALSE);

    box->DisableTitle();
    EXPECT_FALSE(box->title->isEnabled());
    EXPECT_TRUE(box->isEnabled());
    box->EnableTitle();
    box->disable();
    EXPECT_FALSE(box->title->isEnabled());
}

TEST_F(ToggleLists, SliderDefaultSize)
{
    auto* horizontal = new Z3DSlider(window, nullptr, 0, SLIDER_NORMAL, 0, 0, 0, 0, 1, 2, 3, 4);
    auto* vertical = new Z3DSlider(window, nullptr, 0, SLIDER_VERTICAL);
    const int head = Z3DSlider::Doubled() ? 40 : 20;
    const int extra = Z3DSlider::Doubled() ? 8 : 4;
    EXPECT_EQ(horizontal->getHeadSize(), head);
    EXPECT_EQ(horizontal->getDefaultHeight(), head / 2 + extra + 2 * horizontal->getBorderWidth() + 3 + 4);
    EXPECT_EQ(horizontal->getDefaultWidth(), head + extra + 2 * horizontal->getBorderWidth() + 1 + 2);
    EXPECT_EQ(vertical->getDefaultWidth(), head / 2 + extra + 2 * vertical->getBorderWidth());
    Show(200, 100);
}

} // namespace
