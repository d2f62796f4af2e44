#pragma once
// What the analysis dialog tests share: pressing a dialog box's buttons as a
// user would, answering the file dialog, reading a message box's text, and
// small files written in the test's HOME.
#include "gui/framework/DialogBox.h"
#include "records/AbaqusOutOptions.h"
#include "records/AnsysOutOptions.h"
#include "records/NastranOutOptions.h"
#include "records/SierraOutOptions.h"
#include "records/TarmekOutOptions.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/testing/GuiTest.h"

#include <fx.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

namespace AnalysisTesting {

/// A test whose dialogs open over the shown main window.
class ShownWindowTest : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        Show();
    }
};

/// Whether the box's Accept is enabled, as the next refresh shows it.
inline bool AcceptEnabled(Z3DDialogBox* box)
{
    box->handle(box->acceptButton, FXSEL(FX::SEL_UPDATE, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    return box->acceptButton->isEnabled();
}

/// Presses Accept; it acts only while enabled, as a click would.
inline void Accept(Z3DDialogBox* box)
{
    if (AcceptEnabled(box))
        box->handle(box->acceptButton, FXSEL(FX::SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
}

inline void Cancel(FX::FXWindow* modal)
{
    modal->handle(modal, FXSEL(FX::SEL_COMMAND, FX::FXDialogBox::ID_CANCEL), nullptr);
}

/// Presses a push button (its command to its target).
inline void Press(FX::FXButton* button)
{
    button->getTarget()->handle(button, FXSEL(FX::SEL_COMMAND, button->getSelector()), nullptr);
}

/// The panel of a modal dialog box, of the expected class (null otherwise).
template <class Panel>
Panel* PanelOf(FX::FXWindow* modal)
{
    auto* box = dynamic_cast<Z3DDialogBox*>(modal);
    return box ? dynamic_cast<Panel*>(box->Panel()) : nullptr;
}

/// The texts of every label, button and group title under the window, one per line.
inline std::string LabelTexts(FX::FXWindow* window)
{
    std::string text;
    for (FX::FXWindow* child = window->getFirst(); child; child = child->getNext()) {
        if (auto* label = dynamic_cast<FX::FXLabel*>(child))
            text += std::string(label->getText().text()) + "\n";
        else if (auto* group = dynamic_cast<FX::FXGroupBox*>(child))
            text += std::string(group->getText().text()) + "\n";
        text += LabelTexts(child);
    }
    return text;
}

/// Answers the next file dialog with the path; `then` runs first when the
/// choice will bring up a message (e.g. a file that cannot be opened).
inline void AnswerFileDialog(const std::string& path, std::function<void()> then = nullptr,
                             std::string* patterns = nullptr, std::string* title = nullptr)
{
    GuiTest::AnswerModal([path, then, patterns, title](FX::FXWindow* modal) {
        auto* box = dynamic_cast<Z3DDialogBox*>(modal);
        ASSERT_NE(box, nullptr);
        auto* browser = dynamic_cast<Z3DFilePanel*>(box->Panel());
        ASSERT_NE(browser, nullptr);
        if (patterns) {
            patterns->clear();
            for (int i = 0; i < browser->fileTypeBox->getNumItems(); ++i)
                *patterns += std::string(browser->fileTypeBox->getItemText(i).text()) + "\n";
        }
        if (title)
            *title = box->getTitle().text();
        if (then)
            then();
        browser->path.Set(ZTools::String(path.c_str()));
        box->handle(box->acceptButton, FXSEL(FX::SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
}

/// Answers the next modal window with Cancel, keeping its title and label texts.
inline void AnswerCancel(std::string* title = nullptr, std::string* labels = nullptr)
{
    GuiTest::AnswerModal([title, labels](FX::FXWindow* modal) {
        if (title)
            *title = static_cast<FX::FXTopWindow*>(modal)->getTitle().text();
        if (labels)
            *labels = LabelTexts(modal);
        Cancel(modal);
    });
}

/// The core records a task hands in: solver programs, no global model.
struct CoreRecords {
    CoreRecords()
    {
        abaqus.executable = "abaqus";
        ansys.executable = "ansys";
        nastran.executable = "nastran";
        sierra.executable = "sierra";
        tarmek.executable = "tarmek";
        abaqus.connect_global = ansys.connect_global = nastran.connect_global = false;
        sierra.connect_global = tarmek.connect_global = false;
    }
    ZTools::AnsysOutOptions ansys;
    ZTools::AbaqusOutOptions abaqus;
    ZTools::NastranOutOptions nastran;
    ZTools::SierraOutOptions sierra;
    ZTools::TarmekOutOptions tarmek;
};

/// Writes a file in the test's HOME and returns its path.
inline std::string HomeFile(const std::string& name, const std::string& content)
{
    const std::string path = GuiTest::HomeDirectory() + "/" + name;
    std::ofstream(path) << content;
    return path;
}

} // namespace AnalysisTesting
