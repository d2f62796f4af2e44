/*
 * Checks what the view preference panels load, show and write back. Where a starting value
 * matters, a test puts it into the settings store before making the panel, since the panel reads
 * it from there. The test then changes fields, choices or colours, calls Save and compares the
 * stored strings. The store is one shared instance, so what one panel saves is seen by the next
 * panel in the same test.
 */
#include "base/SettingsRegistry.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/view/ViewBindings.h"
#include "gui/view/ViewPrefPanels.h"

#include <gtest/gtest.h>

#include <fxkeys.h>

#include <optional>
#include <string>

using namespace FX;

namespace ViewPrefTests {

ZTools::SettingsRegistry& Settings()
{
    return ZTools::SettingsRegistry::Instance();
}

// An absent entry reads as "(missing)", which tells an entry that was not written from one written
// as empty.
std::string Stored(const char* section, const char* key)
{
    return Settings().ReadString(section, key, "(missing)").CStr();
}

class ViewPrefs : public GuiTest::GuiFixture {
protected:
    // The window is the panel's parent, so a test holds a plain pointer. Tests that make several
    // panels in turn drop each one before making the next.
    template <class Panel, class... Args>
    Panel* Make(Args... args)
    {
        auto* panel = new Panel(window, args...);
        Show();
        GuiTest::Settle();
        return panel;
    }
    void Drop(FXWindow* panel)
    {
        delete panel;
    }
};

TEST_F(ViewPrefs, TheEquationFactorIsAtLeastTen)
{
    struct Row {
        const char* typed;
        const char* saved;
    };
    // Ten is the lower bound: 5 is raised to it, text without a number falls back to it, and 10
    // itself passes unchanged like 250.
    const Row rows[] = {{"5", "10"}, {"250", "250"}, {"abc", "10"}, {"10", "10"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        auto* panel = Make<Z3DSetGuiColorPanel>(800, 600);
        panel->scaleField->setText(row.typed);
        panel->Save();
        EXPECT_EQ(Stored("SETTINGS", "eqn_scale_fact"), row.saved);
        EXPECT_EQ(std::string(app->reg().readStringEntry("SETTINGS", "eqn_scale_fact", "")), row.saved);
        Drop(panel);
    }
}

TEST_F(ViewPrefs, TheOpenGlChoiceIsWrittenOnlyWhenItChanges)
{
    struct Row {
        std::optional<const char*> stored;
        bool checked;
        const char* after;
    };
    // A checked box is saved as 1 whatever was stored. An unchecked box turns only a stored 1 into
    // 4; a stored 4 stays, and a missing entry stays missing.
    const Row rows[] = {
        {std::nullopt, true, "1"}, {"0", true, "1"}, {"1", false, "4"}, {"4", false, "4"},
        {"1", true, "1"},          {"4", true, "1"}, {std::nullopt, false, "(missing)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.stored ? *row.stored : "missing") << " " << row.checked);
        if (row.stored)
            Settings().WriteString("open_gl", "version", *row.stored);
        else
            Settings().DeleteEntry("open_gl", "version");
        auto* panel = Make<Z3DSetGuiColorPanel>(800, 600);
        EXPECT_EQ(panel->openGl11Check->getCheck() != FALSE, row.stored && std::string(*row.stored) == "1");
        panel->openGl11Check->setCheck(row.checked);
        panel->Save();
        EXPECT_EQ(Stored("open_gl", "version"), row.after);
        Drop(panel);
    }
}

TEST_F(ViewPrefs, HighlightAndShadowFollowTheBaseColour)
{
    struct Row {
        FXColor base;
        const char* hilite;
        const char* shadow;
    };
    // Shadow channels are 66 percent of the base, rounded down: 0xd4 is 212, and 212 * 0.66 =
    // 139.92 gives 139, which is 8b. Black keeps a black shadow but still gets a highlight of 29
    // per channel.
    const Row rows[] = {{FXRGB(0xd4, 0xd0, 0xc8), "#ffffff", "#8b8984"}, {FXRGB(0, 0, 0), "#292929", "#000000"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hilite);
        auto* panel = Make<Z3DSetGuiColorPanel>(800, 600);
        panel->colors[1] = row.base;
        panel->Save();
        EXPECT_EQ(Stored("SETTINGS", "hilitecolor"), row.hilite);
        EXPECT_EQ(Stored("SETTINGS", "shadowcolor"), row.shadow);
        EXPECT_EQ(std::string(app->reg().readStringEntry("SETTINGS", "shadowcolor", "")), row.shadow);
        Drop(panel);
    }
    // The window size fields are saved as typed, the defaults as read.
    Settings().WriteString("z3d_startup_size", "def_width", "1000");
    auto* panel = Make<Z3DSetGuiColorPanel>(800, 600);
    // The command puts the constructor's 800 into the width field. The height is typed over
    // afterwards, and its 5 shows that no lower limit is applied.
    panel->handle(panel, FXSEL(SEL_COMMAND, Z3DSetGuiColorPanel::ID_CURRENT_SIZE), nullptr);
    EXPECT_EQ(std::string(panel->widthField->getText().text()), "800");
    panel->heightField->setText("5");
    panel->Save();
    EXPECT_EQ(Stored("z3d_startup_size", "width"), "800");
    EXPECT_EQ(Stored("z3d_startup_size", "height"), "5");
    EXPECT_EQ(Stored("z3d_startup_size", "def_width"), "1000");
    // The base colour the last panel saved is read back.
    EXPECT_EQ(panel->colors[1], FXRGB(0, 0, 0));
}

TEST_F(ViewPrefs, MouseCodesKeepOneButtonAndOnlyReversibleRowsReverse)
{
    struct Row {
        const char* function;
        int stored;
        int button;
        int saved;
    };
    // Rotate's code has no button bit and a reverse bit its row cannot show.
    const Row rows[] = {{"Rotate", 0x10 | 0x80, 0, 0x11}, {"Pan", 0x05, 0, 0x01}, {"Zoom", 0x84 | 0x40, 2, 0xC4},
                        {"Spin", 0x08, 3, 0x08}};
    // Bit n stands for button n and the lowest one wins: Pan's 0x05 has bits 0 and 2, so button 0
    // is shown and 0x01 saved. Rotate's 0x90 loses 0x80 and gains the bit of button 0, giving
    // 0x11, while Zoom may reverse and keeps its 0xC4 whole.
    for (const Row& row : rows)
        Settings().WriteString("z3d_3d_view_func", row.function, std::to_string(row.stored).c_str());
    auto* panel = Make<Z3DSetViewPanel>();
    panel->Save();
    for (int f = 0; f < 4; ++f) {
        const Row& row = rows[f];
        SCOPED_TRACE(row.function);
        // Panel rows are matched to the table by index, so the table must keep the order of
        // ViewFunctions; a mismatch stops the test before wrong rows are compared.
        ASSERT_EQ(std::string(Z3DView::ViewFunctions[f].name), row.function);
        EXPECT_EQ(panel->rows[f].button.value, row.button);
        EXPECT_EQ(Stored("z3d_3d_view_func", row.function), std::to_string(row.saved));
    }
    // Untouched rows keep their defaults.
    EXPECT_EQ(Stored("z3d_3d_view_func", "Group Select"), "49");
    EXPECT_EQ(Stored("z3d_3d_view_func", "ortho_view"), "false");
}

TEST_F(ViewPrefs, DefaultsGivePerspectiveAndALineWidthOfOne)
{
    Settings().WriteString("z3d_3d_view_func", "ortho_view", "true");
    Settings().WriteString("z3d_3d_view_func", "Zoom", "36");
    auto* view = Make<Z3DSetViewPanel>();
    EXPECT_EQ(view->projection.value, 1);
    view->handle(view, FXSEL(SEL_COMMAND, Z3DSetViewPanel::ID_DEFAULTS), nullptr);
    EXPECT_EQ(view->projection.value, 0);
    view->Save();
    EXPECT_EQ(Stored("z3d_3d_view_func", "ortho_view"), "false");
    EXPECT_EQ(Stored("z3d_3d_view_func", "Zoom"), "4");
    Drop(view);

    Settings().WriteString("z3d_linewidth", "linewidth", "2.5");
    Settings().WriteString("z3d_3d_color", "Polygon Color", "#102030");
    auto* colours = Make<Z3DSet3DColorPanel>();
    EXPECT_EQ(std::string(colours->lineWidthField->getText().text()), "2.5");
    EXPECT_EQ(colours->colors[3], FXRGB(0x10, 0x20, 0x30));
    // A typed width reaches the value.
    colours->lineWidthField->setText("");
    GuiTest::Type(colours->lineWidthField, "3");
    // Return commits the typed text to the value. The field was emptied first so that the 3 does
    // not join the 2.5 already there.
    GuiTest::PressKey(colours->lineWidthField, FX::KEY_Return);
    EXPECT_EQ(colours->lineWidth, 3.0F);
    colours->handle(colours, FXSEL(SEL_COMMAND, Z3DSet3DColorPanel::ID_DEFAULTS), nullptr);
    EXPECT_EQ(std::string(colours->lineWidthField->getText().text()), "1");
    colours->Save();
    EXPECT_EQ(Stored("z3d_linewidth", "linewidth"), "1");
    EXPECT_EQ(Stored("z3d_3d_color", "Polygon Color"), "#b2b2b2");
}

} // namespace ViewPrefTests
