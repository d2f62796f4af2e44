#pragma once
// Watches the solver's status box of an analysis the test runs: the box is
// looked at at each of its polls until it shows the solver's line and a
// second of elapsed time, then its Cancel is pressed.
#include "gui/framework/MessageBox.h"
#include "gui/framework/testing/GuiTest.h"

#include <fx.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ShellTest {

struct SolverBoxWatch {
    /// The solver's line the box must show before the Cancel.
    std::string readyLine;
    /// Runs on the box just before its Cancel.
    std::function<void(Z3DStatusMessage&)> beforeCancel;
    /// Answers the window that follows the Cancel.
    std::function<void(FXWindow*)> next;

    std::string title;
    std::vector<std::string> lines;
    int looks = 0;

    /// The answer to arm for the box's first poll; the watch must outlive the run.
    std::function<void(FX::FXWindow*)> Answer()
    {
        return [this](FX::FXWindow* modal) { Look(modal); };
    }

private:
    void Look(FX::FXWindow* modal)
    {
        auto* box = dynamic_cast<Z3DStatusMessage*>(modal);
        if (!box) {
            ADD_FAILURE() << "not the status box";
            modal->handle(nullptr, FXSEL(FX::SEL_COMMAND, FX::FXDialogBox::ID_CANCEL), nullptr);
            return;
        }
        title = box->getTitle().text();
        lines.clear();
        for (FX::FXLabel* line : box->lines)
            lines.push_back(line->getText().text());
        const bool ready = lines.size() == 3 && lines[2] == readyLine && lines[1] != "Elapsed time: 0:00";
        if (!ready && ++looks < 400) {
            GuiTest::AnswerModal(Answer());
            return;
        }
        if (beforeCancel)
            beforeCancel(*box);
        if (next)
            GuiTest::AnswerModal(next);
        box->handle(box->cancelButton, FXSEL(FX::SEL_COMMAND, Z3DStatusMessage::ID_STATUS_CANCEL), nullptr);
    }
};

} // namespace ShellTest
