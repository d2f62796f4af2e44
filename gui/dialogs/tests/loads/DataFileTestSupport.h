#pragma once
// A data file read into a value table through the text data wizard, as the
// user would: the file picked on the first page, Next on every page.
#include "gui/dialogs/tests/loads/LoadsTestSupport.h"
#include "gui/dialogs/tests/materials/LoadingTestSupport.h"
#include "gui/framework/TextDataWizard.h"
#include "gui/framework/testing/GuiTest.h"

#include <string>

namespace loads_test {

/// Answers the wizard that the next modal loop runs; the first page's title
/// is checked when one is given.
inline void FinishDataWizard(const std::string& path, const char* title = nullptr)
{
    GuiTest::AnswerModal([path, title](FX::FXWindow* first) {
        if (title) {
            EXPECT_STREQ(static_cast<FX::FXTopWindow*>(first)->getTitle().text(), title);
        }
        auto* open = FindChild<TextFileOpenPanel>(first);
        ASSERT_NE(open, nullptr);
        loading_test::ChooseFile(open->filePanel, path);
        GuiTest::AnswerModal([](FX::FXWindow* second) {
            GuiTest::AnswerModal(
                [](FX::FXWindow* third) { loading_test::Press(static_cast<Z3DWizardDBox*>(third)->nextButton); });
            loading_test::Press(static_cast<Z3DWizardDBox*>(second)->nextButton);
        });
        loading_test::Press(static_cast<Z3DWizardDBox*>(first)->nextButton);
    });
}

} // namespace loads_test
