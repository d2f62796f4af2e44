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

/// The width a button needs to show its whole label: the widest line of
/// the label, the icon beside it, the padding and the border.
inline int LabelWidth(FX::FXButton* button)
{
    const FX::FXString text = button->getText();
    int widest = 0;
    for (int line = 0; line <= text.contains('\n'); ++line) {
        const FX::FXString part = text.section('\n', line);
        widest = std::max(widest, button->getFont()->getTextWidth(part.text(), part.length()));
    }
    if (button->getIcon())
        widest += button->getIcon()->getWidth() + (text.empty() ? 0 : 2);
    return widest + button->getPadLeft() + button->getPadRight() + 2 * button->getBorderWidth();
}

/// The height a button needs to show its whole label.
inline int LabelHeight(FX::FXButton* button)
{
    const int lines = button->getText().contains('\n') + 1;
    int height = lines * button->getFont()->getFontHeight();
    if (button->getIcon())
        height = std::max(height, button->getIcon()->getHeight());
    // The vertical padding may go: a table's corner button has the header's height.
    return height + 2 * button->getBorderWidth();
}

/// The part of the window that its parents leave visible up to the top
/// window: (width, height).
inline std::pair<int, int> VisibleSize(FX::FXWindow* window)
{
    int left = 0, top = 0, right = window->getWidth(), bottom = window->getHeight();
    for (FX::FXWindow* w = window; w->getParent() && !w->isMemberOf(FXMETACLASS(FX::FXTopWindow));
         w = w->getParent()) {
        left += w->getX();
        right += w->getX();
        top += w->getY();
        bottom += w->getY();
        FX::FXWindow* parent = w->getParent();
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min(right, parent->getWidth());
        bottom = std::min(bottom, parent->getHeight());
    }
    return {std::max(0, right - left), std::max(0, bottom - top)};
}

/// The window laid out at its default size: each push button under the root
/// that is shown has as much room as its label needs, within its parents;
/// the failures name them.
inline void ExpectButtonsShowTheirLabels(FX::FXTopWindow* window, FX::FXWindow* root)
{
    window->resize(window->getDefaultWidth(), window->getDefaultHeight());
    window->layout();
    GuiTest::Settle();
    std::function<void(FX::FXWindow*)> walk = [&walk](FX::FXWindow* parent) {
        for (FX::FXWindow* child = parent->getFirst(); child; child = child->getNext()) {
            if (!child->shown())
                continue;
            if (auto* button = dynamic_cast<FX::FXButton*>(child)) {
                const auto [width, height] = VisibleSize(button);
                EXPECT_GE(width, LabelWidth(button)) << "button \"" << button->getText().text() << "\"";
                EXPECT_GE(height, LabelHeight(button)) << "button \"" << button->getText().text() << "\"";
            }
            walk(child);
        }
    };
    walk(root);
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
