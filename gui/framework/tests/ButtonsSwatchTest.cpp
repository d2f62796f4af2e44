/*
 * Builds real check buttons, radio buttons, radio lists and colour swatches in the fixture's
 * window and checks their default sizes, drawn pixels and mouse handling. Tests that read pixels
 * or send mouse events call Show first. Doubling is settled once per process, so the size and
 * indicator tests use EXPECT_DOUBLING, which skips them when it was settled the other way. Pixel
 * comparisons mask with 0xFFFFFF to leave the alpha byte out.
 */
#include "gui/framework/ColorSwatch.h"
#include "gui/framework/Icons.h"
#include "gui/framework/RadioList.h"
#include "gui/framework/ScaledButtons.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/framework/tests/DoubleSize.h"

using namespace FX;
using ZTools::List;
using ZTools::ObsValue;
using ZTools::String;

namespace {

std::string Golden(const char* name)
{
    return std::string(ZORVA3D_TEST_DATA) + "/" + name;
}

class ScaledButtons : public GuiTest::GuiFixture {
protected:
    // A bare window: no padding, so a widget's capture is the widget alone.
    void SetUp() override
    {
        GuiFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so this check keeps
        // the padding calls from using a window that may not exist.
        if (HasFatalFailure())
            return;
        window->setPadLeft(0);
        window->setPadRight(0);
        window->setPadTop(0);
        window->setPadBottom(0);
    }
};

} // namespace

TEST_F(ScaledButtons, NormalSizes)
{
    EXPECT_DOUBLING(Z3DCheckButton::Doubled(), false);
    EXPECT_DOUBLING(Z3DRadioButton::Doubled(), false);
    EXPECT_DOUBLING(Z3DSolidIcon::Doubled(), false);  // the radio button's image below
    auto* bare = new Z3DCheckButton(window, "", nullptr, 0, CHECKBUTTON_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(bare->getDefaultWidth(), 13);
    EXPECT_EQ(bare->getDefaultHeight(), 13);
    auto* text = new Z3DCheckButton(window, "Label", nullptr, 0, CHECKBUTTON_NORMAL, 0, 0, 0, 0, 1, 2, 3, 4);
    const int b = text->getBorderWidth();
    // The constructor's last four arguments are left, right, top and bottom padding: 1, 2, 3, 4.
    // Width uses 1 and 2; the 4 here is the gap between indicator and label and only happens to
    // equal the bottom padding.
    EXPECT_EQ(text->getDefaultWidth(), 2 * b + 1 + 2 + 13 + 4 + text->getFont()->getTextWidth("Label"));
    auto* above = new Z3DCheckButton(window, "L", nullptr, 0, ICON_ABOVE_TEXT, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(above->getDefaultHeight(), 2 * b + 13 + above->getFont()->getFontHeight());

    Z3DSolidIcon image(app, FXRGB(0, 0, 0), 0, 17, 5);
    auto* radio = new Z3DRadioButton(window, &image, nullptr, 0, RADIOBUTTON_NORMAL, 0, 0, 0, 0, 1, 2, 3, 4);
    EXPECT_EQ(radio->getDefaultWidth(), 2 * radio->getBorderWidth() + 1 + 2 + 13 + 4 + 17);
    // Height takes the taller of indicator and image: 13 beats 5, plus 3 and 4 of padding.
    EXPECT_EQ(radio->getDefaultHeight(), 2 * radio->getBorderWidth() + 3 + 4 + 13);
    // The image lives on this stack frame while the window lives on, so the button that points to
    // it has to go first.
    delete radio;
}

TEST_F(ScaledButtons, DoubledSizes)
{
    // Has to come before the first Doubled() call, which fixes the answer for that class for the
    // rest of the process.
    TurnDoublingOn();
    EXPECT_DOUBLING(Z3DCheckButton::Doubled(), true);
    EXPECT_DOUBLING(Z3DRadioButton::Doubled(), true);
    auto* bare = new Z3DCheckButton(window, "", nullptr, 0, CHECKBUTTON_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(bare->getDefaultWidth(), 26);
    EXPECT_EQ(bare->getDefaultHeight(), 26);
    auto* radio = new Z3DRadioButton(window, "", nullptr, 0, RADIOBUTTON_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(radio->getDefaultWidth(), 26);
    bare->setCheck(TRUE);
    Show(26, 26);
    EXPECT_TRUE(GuiTest::MatchesGolden(GuiTest::Capture(bare), Golden("check-doubled.png"), 8));
}

TEST_F(ScaledButtons, CheckAndRadioIndicatorsLookRight)
{
    EXPECT_DOUBLING(Z3DCheckButton::Doubled(), false);
    // Zero padding and spacing set the five indicators edge to edge, so they start at x = 0, 13,
    // 26, 39 and 52; the checks below read 13 + 5 for the second and 26 + 5 for the third.
    auto* row = new FXHorizontalFrame(window, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* off = new Z3DCheckButton(row, "", nullptr, 0, CHECKBUTTON_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* on = new Z3DCheckButton(row, "", nullptr, 0, CHECKBUTTON_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* greyed = new Z3DCheckButton(row, "", nullptr, 0, CHECKBUTTON_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* plus = new Z3DCheckButton(row, "", nullptr, 0, CHECKBUTTON_NORMAL | CHECKBUTTON_PLUS, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* radio = new Z3DRadioButton(row, "", nullptr, 0, RADIOBUTTON_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0);
    (void)off;
    on->setCheck(TRUE);
    greyed->setCheck(TRUE);
    greyed->disable();
    radio->setCheck(TRUE);
    (void)plus;
    Show(5 * 13, 13);
    const GuiTest::Picture picture = GuiTest::Capture(row);
    ASSERT_EQ(picture.width, 65);
    ASSERT_EQ(picture.height, 13);
    // The box field is white; the check sign black; a greyed sign is the shadow colour.
    EXPECT_EQ(picture.At(3, 3) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(picture.At(13 + 5, 7) & 0xFFFFFF, 0u);
    EXPECT_EQ(picture.At(26 + 5, 7) & 0xFFFFFF, greyed->getShadowColor() & 0xFFFFFF);
    EXPECT_TRUE(GuiTest::MatchesGolden(picture, Golden("indicators.png"), 8));
}

TEST_F(ScaledButtons, RadioListPressAndReleaseOnOneItemSelectsIt)
{
    ObsValue<int> value(7);
    List<String> labels{String("one"), String("two"), String("three"), String("four")};
    // Narrow, as panels use it: one item per row.
    auto* list = new Z3DRadioList(&value, labels, window, LAYOUT_FIX_WIDTH, 0, 0, 60, 120);
    EXPECT_EQ(value.value, 0); // construction sets 0
    Show(60, 120);
    auto itemCentre = [list](int index, int& x, int& y) {
        x = 6; // on the item's image
        // Holds for one column only: with an item height of 20, item 2 gets y = 2 * 20 + 10 = 50.
        y = index * list->getItemHeight() + list->getItemHeight() / 2;
    };
    int x2, y2, x3, y3;
    itemCentre(2, x2, y2);
    itemCentre(3, x3, y3);
    ASSERT_EQ(list->getItemAt(x2, y2), 2);
    ASSERT_EQ(list->getItemAt(x3, y3), 3);

    // Press on item 2 and release on item 3: the selection stays at 0, so a user can slide off an
    // item to back out.
    GuiTest::Press(list, x2, y2);
    GuiTest::Release(list, x3, y3);
    EXPECT_EQ(value.value, 0);
    EXPECT_EQ(list->getItemMiniIcon(0), list->selectedImage.get());

    GuiTest::Press(list, x3, y3);
    GuiTest::Release(list, x3, y3);
    EXPECT_EQ(value.value, 3);
    EXPECT_EQ(list->current, 3);
    EXPECT_EQ(list->getItemMiniIcon(0), list->unselectedImage.get());
    EXPECT_EQ(list->getItemMiniIcon(3), list->selectedImage.get());

    // The list observes the value, so a change from outside moves the icon too; 9 matches none of
    // the items 0 to 3 and leaves all four unselected.
    value.Set(1);
    EXPECT_EQ(list->getItemMiniIcon(3), list->unselectedImage.get());
    EXPECT_EQ(list->getItemMiniIcon(1), list->selectedImage.get());
    value.Set(9);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list->getItemMiniIcon(i), list->unselectedImage.get()) << i;
    // Deleted while value is still alive, so that the list can take its observer off and the count
    // can be read.
    delete list;
    EXPECT_EQ(value.observers.Count(), 0);
}

namespace {

class ColorTarget : public FXObject {
    FXDECLARE(ColorTarget)
public:
    // data points to the sender's FXColor, so the colour is copied out during the call; returning
    // 1 tells the toolkit the message was handled.
    long onChanged(FXObject*, FXSelector, void* data)
    {
        colors.push_back(*static_cast<FXColor*>(data));
        return 1;
    }
    std::vector<FXColor> colors;
};
FXDEFMAP(ColorTarget) ColorTargetMap[] = {FXMAPFUNC(SEL_CHANGED, 0, ColorTarget::onChanged)};
FXIMPLEMENT(ColorTarget, FXObject, ColorTargetMap, ARRAYNUMBER(ColorTargetMap))

} // namespace

TEST_F(ScaledButtons, SwatchShowsItsColourInABlackBorderAndAsksForANewOne)
{
    ColorTarget target;
    auto* swatch = new Z3DColorSwatch(window, &target, FXRGB(200, 40, 90), 20, 12);
    EXPECT_EQ(swatch->getDefaultWidth(), 20);
    EXPECT_EQ(swatch->getDefaultHeight(), 12);
    Show(20, 12);
    GuiTest::Picture picture = GuiTest::Capture(swatch);
    EXPECT_TRUE(GuiTest::MatchesGolden(picture, Golden("swatch.png"), 8));
    EXPECT_EQ(picture.At(0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(picture.At(19, 11) & 0xFFFFFF, 0u);
    EXPECT_EQ(picture.At(10, 6) & 0xFFFFFF, FXRGB(200, 40, 90) & 0xFFFFFF);

    swatch->SetColor(FXRGB(0, 0, 255));
    EXPECT_EQ(GuiTest::Capture(swatch).At(10, 6) & 0xFFFFFF, FXRGB(0, 0, 255) & 0xFFFFFF);

    // Cancelling the colour dialog changes nothing and tells nobody.
    GuiTest::AnswerModal([](FXWindow* modal) {
        EXPECT_STREQ(static_cast<FXTopWindow*>(modal)->getTitle().text(), "New Color");
        modal->handle(modal, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    // The click runs the dialog's modal loop, so the answer must be registered before it.
    GuiTest::Click(swatch, 5, 5);
    // Without this check the two below would also pass if no dialog had come up.
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(swatch->color, FXRGB(0, 0, 255));
    EXPECT_TRUE(target.colors.empty());

    // Accepting a new colour tells the target; the swatch waits to be told.
    GuiTest::AnswerModal([](FXWindow* modal) {
        static_cast<FXColorDialog*>(modal)->setRGBA(FXRGB(10, 20, 30));
        modal->handle(modal, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    GuiTest::Click(swatch, 5, 5);
    ASSERT_EQ(target.colors.size(), 1u);
    EXPECT_EQ(target.colors[0], FXRGB(10, 20, 30));
    EXPECT_EQ(swatch->color, FXRGB(10, 20, 30));
}
