#pragma once
// The main window the task commands run under in their tests.
#include "base/String.h"
#include "base/tests/SettingsReset.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/testing/GuiTest.h"

#include <fx.h>

namespace CommandsTest {

/// A created main window with a status bar showing "Ready", the settings
/// store empty at the start and the end of the test.
class CommandWindowFixture : public GuiTest::GuiFixture {
protected:
    /// The test's own set-up, once the window is there.
    virtual void Prepare() {}

    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        ClearAllSettings();
        mainWindow = new Z3DMainWindow(app, "ZORVA3D", nullptr, nullptr, nullptr, 400, 300);
        mainWindow->statusBar = new FX::FXStatusBar(mainWindow, FX::LAYOUT_SIDE_BOTTOM | FX::LAYOUT_FILL_X);
        mainWindow->create();
        mainWindow->SetStatus(ZTools::String("Ready"));
        GuiTest::Settle();
        Prepare();
    }
    void TearDown() override
    {
        delete mainWindow;
        ClearAllSettings();
        GuiFixture::TearDown();
    }

    Z3DMainWindow* mainWindow = nullptr;
};

} // namespace CommandsTest
