/*
 * Starts the application object over a plain core and checks that its main window carries the full
 * option panel and not just a base panel. The fixture clears the settings and registers the view
 * makers before a test, and undoes both afterwards. The test walks the widget tree for label
 * texts, then clicks the clipping button and reads the title of the dialog that opens.
 */
#include "gui/shell/Zorva3DObject.h"

#include "base/tests/SettingsReset.h"
#include "core/Z3DCore.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/view/ViewMakers.h"
#include "gui/view/ViewOptPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace FX;

// Named, apart from the other tests of the library's unity build.
namespace MainViewPanelTests {

// Collects label texts depth first, one per line, so a search for a caption finds it at any
// nesting level; other widgets add nothing themselves.
std::string AllTexts(FXWindow* window)
{
    std::string all;
    if (auto* label = dynamic_cast<FXLabel*>(window))
        all += std::string(label->getText().text()) + "\n";
    for (FXWindow* child = window->getFirst(); child; child = child->getNext())
        all += AllTexts(child);
    return all;
}

class MainView : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        ClearAllSettings();
        RegisterViewMakers();
    }
    void TearDown() override
    {
        // A test that stops before building the object leaves it null. The window goes first,
        // while the object and the base fixture's application still exist.
        if (object) {
            delete object->mainWindow;
            object.reset();
        }
        GuiFixture::TearDown();
        Z3DViewPanelBase::SetMaker(nullptr);
        SetDisplayObjectMaker(nullptr);
        ClearAllSettings();
    }
    ZCore::Z3DCore core;
    std::unique_ptr<Zorva3DObject> object;
};

// The real start-up builds the main view's side panel with every option, and
// its clipping button opens the clipping dialog.
TEST_F(MainView, TheMainWindowsViewHasTheWholeSidePanel)
{
    object = std::make_unique<Zorva3DObject>(&core, app, 0, nullptr, "1.2.3");
    auto* panel = dynamic_cast<Z3DViewOptPanel*>(object->mainWindow->viewPanel);
    ASSERT_NE(panel, nullptr);
    object->mainWindow->create();
    GuiTest::Settle();
    ASSERT_NE(panel->displayGroup, nullptr);
    const std::string texts = AllTexts(panel);
    for (const char* label : {"Markers", "Vectors", "Polygons", "Text", "Mesh", "Fronts", "View options",
                              "Recenter", "Capture image"})
        EXPECT_NE(texts.find(label), std::string::npos) << label;
    EXPECT_NE(panel->zoomButton, nullptr);
    EXPECT_NE(panel->measureButton, nullptr);
    EXPECT_NE(panel->clipButton, nullptr);
    EXPECT_NE(panel->namedViews, nullptr);
    EXPECT_EQ(object->mainWindow->canvas->controller, panel);

    std::string answer;
    // Queued before the click, because the dialog's modal loop runs inside the click and returns
    // only once the dialog is answered.
    GuiTest::AnswerModal([&answer](FXWindow* box) {
        answer = static_cast<FXTopWindow*>(box)->getTitle().text();
        box->handle(box, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    GuiTest::Click(panel->clipButton, 4, 4);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(answer, "Clipping view");
}

} // namespace MainViewPanelTests
