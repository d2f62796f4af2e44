#pragma once
// Shared steps of the load schedule dialogs' tests: files in the test's
// home, a file picked in a wizard's browser, a button pressed.
#include "gui/framework/FilePanel.h"
#include "gui/framework/Wizard.h"
#include "gui/framework/testing/GuiTest.h"

#include <fstream>
#include <string>

namespace loading_test {

/// Writes the file into the test's home and returns its path.
inline std::string WriteFile(const std::string& name, const std::string& text)
{
    const std::string path = GuiTest::HomeDirectory() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

/// The user picks the file in the browser.
inline void ChooseFile(Z3DFilePanel* files, const std::string& path)
{
    files->fileName.Set(ZTools::String(path.substr(path.rfind('/') + 1).c_str()));
    files->path.Set(ZTools::String(path.c_str()));
}

/// A click on the button.
inline void Press(FX::FXButton* button)
{
    button->getTarget()->handle(button, FXSEL(FX::SEL_COMMAND, button->getSelector()), nullptr);
}

/// Runs a three-page wizard: picks the file on page 1, calls `second` and
/// `third` on their pages (each may press Back or Cancel itself and return
/// false), pressing Next after each that returns true. The wizard's result.
template <class Second, class Third>
bool RunWizard(Z3DVsWizard& wizard, Z3DFilePanel* files, const std::string& path, Second second, Third third)
{
    GuiTest::AnswerModal([&wizard, files, path, second, third](FX::FXWindow* first) {
        EXPECT_EQ(first, wizard.pages[0]);
        ChooseFile(files, path);
        GuiTest::AnswerModal([&wizard, second, third](FX::FXWindow* page) {
            EXPECT_EQ(page, wizard.pages[1]);
            if (!second())
                return;
            GuiTest::AnswerModal([&wizard, third](FX::FXWindow* last) {
                EXPECT_EQ(last, wizard.pages[2]);
                if (third())
                    Press(wizard.pages[2]->nextButton);
            });
            Press(wizard.pages[1]->nextButton);
        });
        Press(wizard.pages[0]->nextButton);
    });
    const bool finished = wizard.Execute();
    EXPECT_TRUE(GuiTest::ModalAnswered());
    return finished;
}

} // namespace loading_test
