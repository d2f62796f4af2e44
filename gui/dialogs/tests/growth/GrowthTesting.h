#pragma once
// Answers to the message boxes and step dialogs of the growth page tests.
#include <fx.h>

#include <functional>
#include <string>

namespace growth_testing {

/// The first label text of the window's tree that is not empty and not a
/// button's: a message box's message.
inline std::string MessageText(FX::FXWindow* window)
{
    for (FX::FXWindow* child = window->getFirst(); child; child = child->getNext()) {
        auto* label = dynamic_cast<FX::FXLabel*>(child);
        if (label && !dynamic_cast<FX::FXButton*>(child) && !label->getText().empty())
            return label->getText().text();
        const std::string inner = MessageText(child);
        if (!inner.empty())
            return inner;
    }
    return std::string();
}

/// A message box's caption and message, kept when it is answered with OK.
struct Message {
    std::string caption;
    std::string text;
};

} // namespace growth_testing

#include "gui/framework/DialogBox.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/view/ViewMakers.h"
#include "mesher/frontend/TemplateParams.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace growth_testing {

/// A shown main window with the 3-D view makers registered; the wizard a
/// test made goes before the window does.
template <class Wizard>
class ShownWizardFixture : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        RegisterViewMakers();
        Show();
    }
    void TearDown() override
    {
        wizard.reset();
        GuiFixture::TearDown();
    }

    std::unique_ptr<Wizard> wizard;
};

/// Answers the next save-file dialog with the path and the file type of that index.
inline void AnswerSaveFile(const std::string& path, int type = 0)
{
    GuiTest::AnswerModal([path, type](FX::FXWindow* modal) {
        auto* box = dynamic_cast<Z3DDialogBox*>(modal);
        ASSERT_NE(box, nullptr);
        auto* browser = dynamic_cast<Z3DFilePanel*>(box->Panel());
        ASSERT_NE(browser, nullptr);
        browser->fileTypeBox->setCurrentItem(type, true);
        browser->fileName.Set(ZTools::String(path.substr(path.rfind('/') + 1).c_str()));
        browser->path.Set(ZTools::String(path.substr(0, path.rfind('/')).c_str()));
        box->handle(box->acceptButton, FXSEL(FX::SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
}

/// Answers the next open-file dialog with the file of that name in the
/// test's home directory (an empty name: the directory itself); `then`
/// runs before the answer, to answer the dialog that follows.
inline void AnswerOpenFile(const std::string& name, const std::function<void()>& then = {})
{
    GuiTest::AnswerModal([name, then](FX::FXWindow* modal) {
        auto* box = dynamic_cast<Z3DDialogBox*>(modal);
        ASSERT_NE(box, nullptr);
        auto* browser = dynamic_cast<Z3DFilePanel*>(box->Panel());
        ASSERT_NE(browser, nullptr);
        const std::string path = GuiTest::HomeDirectory() + (name.empty() ? "" : "/" + name);
        browser->path.Set(ZTools::String(path.c_str()));
        if (name.empty())   // a file name typed while the directory stays the choice
            browser->fileName.Set(ZTools::String("steps.txt"));
        if (then)
            then();
        box->handle(box->acceptButton, FXSEL(FX::SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
}

/// Answers the next message box with OK, keeping its caption and message.
inline void AnswerMessage(Message* seen)
{
    GuiTest::AnswerModal([seen](FX::FXWindow* modal) {
        seen->caption = static_cast<FX::FXTopWindow*>(modal)->getTitle().text();
        seen->text = MessageText(modal);
        modal->handle(modal, FXSEL(FX::SEL_COMMAND, FX::FXMessageBox::ID_CLICKED_OK), nullptr);
    });
}

/// Template parameters at their defaults with the given radii, one per front.
inline ZTools::TemplateParams WithRadii(const std::vector<double>& radii)
{
    ZTools::TemplateParams params;
    params.SetDefaults();
    params.Radii.Clear();
    for (double r : radii)
        params.Radii.Append(r);
    return params;
}

} // namespace growth_testing
