#pragma once
// The application object of the shell's tests: built over a core of the
// test's own, with a side panel that only keeps its view state, and the
// helpers that answer the boxes the commands show.
#include "base/SettingsRegistry.h"
#include "base/tests/SettingsReset.h"
#include "core/Z3DCore.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/shell/Zorva3DObject.h"
#include "gui/view/DisplayObject.h"

#include <fx.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ShellTest {

using namespace FX;
using ZTools::String;

// The side panel is not built here: a panel that keeps the view state it is given.
class StandInPanel : public Z3DViewPanelBase {
public:
    explicit StandInPanel(FXComposite* parent) : Z3DViewPanelBase(parent, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4) {}
    void AddDisplayToggle(const FXString&, ZTools::ObsValue<bool>&) override {}
    void SetWindowSize(int, int, Z3DView::Canvas*) override {}
    void Redraw(Z3DView::Canvas*, FXSelector, void*) override {}
    void MousePress(int, unsigned, int, int, Z3DView::Canvas*) override {}
    void MouseRelease(int, unsigned, int, int, Z3DView::Canvas*) override {}
    void MouseMotion(int, unsigned, int, int, int, int, Z3DView::Canvas*) override {}
    void KeyPress(int, unsigned, Z3DView::Canvas*) override {}
    void SetViewState(const Z3DView::ViewState& newState) override { state = newState; }
    Z3DView::ViewState GetViewState() const override { return state; }
    void AttachDisplay(Z3DView::DisplayManager* display, bool) override { attached = display; }
    void ResetView(bool updateRegistry) override
    {
        ++resets;
        resetUpdatesRegistry = updateRegistry;
    }
    Z3DView::ViewState state;
    Z3DView::DisplayManager* attached = nullptr;
    int resets = 0;
    bool resetUpdatesRegistry = false;
};

inline Z3DViewPanelBase* MakeStandInPanel(FXComposite* parent, Z3DCanvas*, const Z3DView::ViewState*,
                                  Z3DView::DisplayManager*, MeshOnOffHandler*, NodeCoordHandler*,
                                  CrackFrontOnOffHandler*, FXuint, FXint, FXint, FXint, FXint, FXint, FXint, FXint,
                                  FXint, FXint, FXint)
{
    return new StandInPanel(parent);
}

inline std::unique_ptr<Z3DView::DisplayManager> MakeDisplay()
{
    return std::make_unique<DisplayObject>();
}

class ApplicationObject : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        ClearAllSettings();
        Z3DViewPanelBase::SetMaker(MakeStandInPanel);
        SetDisplayObjectMaker(MakeDisplay);
    }
    void TearDown() override
    {
        if (object) {
            delete object->mainWindow;
            object.reset();
        }
        GuiFixture::TearDown();
        Z3DViewPanelBase::SetMaker(nullptr);
        SetDisplayObjectMaker(nullptr);
        ClearAllSettings();
    }
    /// The application over the fixture's core, or over the test's own
    /// (which must outlive the test's end).
    Zorva3DObject& Build(ZCore::Z3DCore* ownCore = nullptr)
    {
        object = std::make_unique<Zorva3DObject>(ownCore ? ownCore : &core, app, 0, nullptr, "1.2.3");
        return *object;
    }
    std::vector<std::string> MenuTitles()
    {
        std::vector<std::string> titles;
        for (FXWindow* child = object->mainWindow->menuBar->getFirst(); child; child = child->getNext())
            if (auto* title = dynamic_cast<FXMenuTitle*>(child))
                titles.push_back(title->getText().text());
        return titles;
    }
    ZCore::Z3DCore core;
    std::unique_ptr<Zorva3DObject> object;
};

} // namespace ShellTest

namespace ShellTest {

// Every label text under a window, depth first.
inline void CollectLabels(FXWindow* window, std::vector<std::string>& texts)
{
    for (FXWindow* child = window->getFirst(); child; child = child->getNext()) {
        if (auto* label = dynamic_cast<FXLabel*>(child))
            texts.push_back(label->getText().text());
        CollectLabels(child, texts);
    }
}

// Whether the text is among the texts.
inline bool Contains(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Cancels the next modal box, keeping its caption and texts.
inline void CancelNextBox(std::string& caption, std::vector<std::string>& texts)
{
    GuiTest::AnswerModal([&caption, &texts](FXWindow* modal) {
        caption = static_cast<FXTopWindow*>(modal)->getTitle().text();
        CollectLabels(modal, texts);
        modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
}

} // namespace ShellTest

using ShellTest::ApplicationObject;
using ShellTest::CancelNextBox;
using ShellTest::CollectLabels;
using ShellTest::Contains;
using ShellTest::StandInPanel;

namespace ShellTest {

// Chooses the main window's menu item of that label, as a click on it does.
inline void ChooseMenuItem(Zorva3DObject& application, const char* label)
{
    for (FXMenuPane* pane : application.mainWindow->menuPanes)
        for (FXWindow* child = pane->getFirst(); child; child = child->getNext())
            if (auto* item = dynamic_cast<FXMenuCommand*>(child); item && item->getText() == label) {
                item->getTarget()->handle(item, FXSEL(SEL_COMMAND, item->getSelector()), nullptr);
                return;
            }
    ADD_FAILURE() << "no menu item " << label;
}

} // namespace ShellTest

using ShellTest::ChooseMenuItem;

namespace ShellTest {

/// The answer that picks the file in a file dialog (or cancels it with an
/// empty path), noting the dialog's title.
inline std::function<void(FXWindow*)> FileDialogAnswer(const std::string& path, std::string* title = nullptr,
                                                       const std::function<void()>& next = {})
{
    return [path, title, next](FXWindow* modal) {
        auto* box = static_cast<Z3DDialogBox*>(modal);
        if (title)
            *title = box->getTitle().text();
        if (next)
            next();
        if (path.empty()) {
            box->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
            return;
        }
        auto* browser = static_cast<Z3DFilePanel*>(box->Panel());
        const std::filesystem::path file(path);
        browser->fileName.Set(String(file.filename().c_str()));
        const bool saving = browser->mode == Z3DFilePanel::SAVE_FILE;
        browser->path.Set(String(saving ? file.parent_path().c_str() : file.c_str()));
        box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    };
}

/// The user picks the file in the next file dialog (or cancels it with an
/// empty path), noting the dialog's title.
inline void AnswerFileDialog(const std::string& path, std::string* title = nullptr,
                             const std::function<void()>& next = {})
{
    GuiTest::AnswerModal(FileDialogAnswer(path, title, next));
}

/// Answers the coming modal windows in turn, one answer each.
inline void AnswerInTurn(std::vector<std::function<void(FXWindow*)>> answers)
{
    if (answers.empty())
        return;
    std::function<void(FXWindow*)> first = answers.front();
    answers.erase(answers.begin());
    GuiTest::AnswerModal([first, answers](FXWindow* modal) {
        AnswerInTurn(answers);
        first(modal);
    });
}

/// Notes a box's caption and texts, then presses the given button.
inline std::function<void(FXWindow*)> BoxAnswer(std::string& caption, std::vector<std::string>& texts,
                                                FXSelector button = FXDialogBox::ID_CANCEL)
{
    return [&caption, &texts, button](FXWindow* modal) {
        caption = static_cast<FXTopWindow*>(modal)->getTitle().text();
        texts.clear();
        CollectLabels(modal, texts);
        modal->handle(nullptr, FXSEL(SEL_COMMAND, button), nullptr);
    };
}

} // namespace ShellTest

using ShellTest::AnswerFileDialog;
using ShellTest::BoxAnswer;
using ShellTest::AnswerInTurn;
using ShellTest::FileDialogAnswer;
