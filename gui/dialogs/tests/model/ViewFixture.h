#pragma once
// The fixture of the model tools' window tests: the application on the test
// display with the view library's display and side-panel makers registered.
#include "gui/framework/testing/GuiTest.h"
#include "gui/view/ViewMakers.h"

namespace ModelTesting {

class ViewFixture : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        RegisterViewMakers();
    }
};

} // namespace ModelTesting
