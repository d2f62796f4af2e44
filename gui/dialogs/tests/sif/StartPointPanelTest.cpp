/*
 * Checks that a start point and a start length exclude each other for editing while the panel
 * keeps both values. SetUp opens the panel in a dialog and collects its number fields and radio
 * buttons by walking the window tree. The tests then address them by index, so they depend on the
 * order in which the panel creates its widgets.
 */
#include "gui/dialogs/sif/StartPointPanel.h"

#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/testing/GuiTest.h"

#include <vector>

using namespace FX;
using namespace ZTools;

namespace {

// Visits children in creation order and goes down into each before its next sibling, which gives
// the indices used below their meaning.
template <class Widget>
std::vector<Widget*> Find(FXWindow* top)
{
    std::vector<Widget*> found;
    for (FXWindow* w = top->getFirst(); w; w = w->getNext()) {
        if (auto* widget = dynamic_cast<Widget*>(w))
            found.push_back(widget);
        const auto below = Find<Widget>(w);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

class StartPointPanelTest : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // A fatal failure in the base SetUp returns here without stopping this function, so it has
        // to be tested before the window is used.
        if (HasFatalFailure())
            return;
        box = new Z3DDialogBox(window, "Crack start conditions");
        panel = new StartPointPanel(box->container, box);
        Show();
        box->create();
        box->show();
        GuiTest::Settle();
        fields = Find<Z3DFloatFieldObs>(panel);
        radios = Find<Z3DRadioButtonObs>(panel);
    }
    // Which of the x, y, z and length fields can be edited.
    std::vector<bool> Editable() const
    {
        std::vector<bool> on;
        for (Z3DFloatFieldObs* field : fields)
            on.push_back(field->isEnabled());
        return on;
    }

    Z3DDialogBox* box = nullptr;
    StartPointPanel* panel = nullptr;
    std::vector<Z3DFloatFieldObs*> fields;
    std::vector<Z3DRadioButtonObs*> radios;
};

TEST_F(StartPointPanelTest, OnlyTheChosenConditionCanBeEdited)
{
    ASSERT_EQ(fields.size(), 4u);
    ASSERT_EQ(radios.size(), 2u);
    EXPECT_EQ(panel->choice.value, 0);
    EXPECT_EQ(Editable(), (std::vector<bool>{true, true, true, false}));

    // A history without a start point opens on the length.
    panel->SetValues(false, Trivex(1, 2, 3), 0.25);
    EXPECT_FALSE(radios[0]->getCheck());
    EXPECT_TRUE(radios[1]->getCheck());
    EXPECT_EQ(Editable(), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(fields[0]->getText(), "1");
    EXPECT_EQ(fields[3]->getText(), "0.25");

    // Choosing the point by its radio button; both values come back.
    GuiTest::Click(radios[0], 5, 5);
    GuiTest::Settle();
    EXPECT_EQ(panel->choice.value, 0);
    bool pointChosen = false;
    Trivex point;
    double length = 0.0;
    // Returns the point and the length regardless of the choice, so switching between them loses
    // neither.
    panel->GetValues(pointChosen, point, length);
    EXPECT_TRUE(pointChosen);
    EXPECT_EQ(point.y, 2.0);
    EXPECT_EQ(length, 0.25);
    EXPECT_EQ(Editable(), (std::vector<bool>{true, true, true, false}));
}

} // namespace
