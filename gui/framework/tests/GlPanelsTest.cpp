#include "gui/framework/GlPanels.h"
#include "core/tests/crop/StubDisplay.h"
#include "gui/framework/testing/GuiTest.h"

#include <map>
#include <string>
#include <vector>

using namespace FX;
using ZTools::String;

namespace {

// Stand-ins for the view library's display and side panel.
class TestDisplay : public CropFixtures::StubDisplay {
public:
    void SetCanvas(Z3DView::Canvas*) override {}
    void Draw() override { ++draws; }
    void ClearAll() override { visible.clear(); }
    void SetGroupVisible(const String& name, bool show) override { visible[name.CStr()] = show; }
    void SetDisplayMode(int newMode) override { mode = newMode; }
    int draws = 0;
    int mode = 0;
    std::map<std::string, bool> visible;
};

class TestViewPanel : public Z3DViewPanelBase {
public:
    TestViewPanel(FXComposite* parent, FXuint options) : Z3DViewPanelBase(parent, options, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4)
    {
    }
    // Keeps only the label; the observed value is not bound to anything here.
    void AddDisplayToggle(const FXString& label, ZTools::ObsValue<bool>&) override { toggles.push_back(label.text()); }
    void ResetView(bool keep) override { resets.push_back(keep); }
    void SetWindowSize(int, int, Z3DView::Canvas*) override {}
    void Redraw(Z3DView::Canvas*, FXSelector, void*) override {}
    void MousePress(int, unsigned, int, int, Z3DView::Canvas*) override {}
    void MouseRelease(int, unsigned, int, int, Z3DView::Canvas*) override {}
    void MouseMotion(int, unsigned, int, int, int, int, Z3DView::Canvas*) override {}
    void KeyPress(int, unsigned, Z3DView::Canvas*) override {}
    void SetViewState(const Z3DView::ViewState& newState) override { state = newState; }
    // Hands back whatever was last stored, so a test can play the user turning the view by writing
    // to state directly.
    Z3DView::ViewState GetViewState() const override { return state; }
    void AttachDisplay(Z3DView::DisplayManager*, bool) override {}

    Z3DView::ViewState state;
    std::vector<std::string> toggles;
    std::vector<bool> resets;
    FXuint madeWith = 0;
};

// The parameter list has to match the maker type that SetMaker takes. Canvas, display, handlers
// and geometry are ignored, but viewState is dereferenced, so a panel must pass a state.
Z3DViewPanelBase* MakeTestPanel(FXComposite* parent, Z3DCanvas*, const Z3DView::ViewState* viewState,
                               Z3DView::DisplayManager*,
                               MeshOnOffHandler*, NodeCoordHandler*, CrackFrontOnOffHandler*, FXuint options, FXint,
                               FXint, FXint, FXint, FXint, FXint, FXint, FXint, FXint, FXint)
{
    // The widget gets only the low 20 bits of the options, while madeWith below keeps the whole
    // value, which a test compares with kAllParts.
    auto* panel = new TestViewPanel(parent, options & 0xFFFFF);
    panel->state = *viewState;
    panel->madeWith = options;
    return panel;
}

std::unique_ptr<Z3DView::DisplayManager> MakeTestDisplay()
{
    return std::make_unique<TestDisplay>();
}

// Counts the calls of UpdateDisplay instead of filling a display, so a test can tell the first
// paint from later ones.
class CountingPanel : public Z3DGlDialogPanel {
    FXDECLARE(CountingPanel)
protected:
    // FXIMPLEMENT generates a member function that creates the class without arguments, so this
    // constructor has to exist, though it can stay protected.
    CountingPanel() = default;

public:
    using Z3DGlDialogPanel::Z3DGlDialogPanel;
    void UpdateDisplay() override { ++updates; }
    int updates = 0;
};
// Only paint is mapped here, to the inherited handler; other messages are looked up in the map of
// Z3DGlDialogPanel.
FXDEFMAP(CountingPanel) CountingPanelMap[] = {FXMAPFUNC(SEL_PAINT, 0, CountingPanel::onPaint)};
FXIMPLEMENT(CountingPanel, Z3DGlDialogPanel, CountingPanelMap, ARRAYNUMBER(CountingPanelMap))

class GlPanels : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        Z3DViewPanelBase::SetMaker(MakeTestPanel);
        SetDisplayObjectMaker(MakeTestDisplay);
    }
    void TearDown() override
    {
        // The base fixture goes down first, while both makers are still set.
        GuiFixture::TearDown();
        Z3DViewPanelBase::SetMaker(nullptr);
        SetDisplayObjectMaker(nullptr);
    }
};

} // namespace

TEST_F(GlPanels, FirstPaintFillsAndFitsLaterPaintsRedraw)
{
    Z3DView::ViewState state;
    state.current.fieldOfView = 20.0;
    // This constructor takes no display, so the panel makes its own through the registered maker
    // and keeps it in ownDisplay.
    auto* panel = new CountingPanel(window, nullptr, state);
    auto* display = static_cast<TestDisplay*>(panel->display);
    auto* view = static_cast<TestViewPanel*>(panel->viewPanel);
    EXPECT_EQ(panel->ownDisplay.get(), display);
    EXPECT_EQ(view->madeWith, Z3DViewPanelBase::kAllParts);
    EXPECT_EQ(view->state.current.fieldOfView, 20.0);
    EXPECT_EQ(panel->getSelector(), 55u);
    EXPECT_EQ(panel->baseValue, 0);
    Show(300, 200);
    // The view covers the panel, so the server may send it no expose: paint
    // it the way the toolkit does for a dirty region.
    auto paint = [panel] {
        panel->update();
        panel->repaint();
    };
    paint();
    EXPECT_EQ(panel->updates, 1);
    ASSERT_EQ(view->resets.size(), 1u);
    EXPECT_TRUE(view->resets[0]);
    // Taken as a baseline because the first paint may draw as well; only the one extra draw of the
    // second paint is checked.
    const int draws = display->draws;
    paint();
    EXPECT_EQ(panel->updates, 1);
    EXPECT_EQ(view->resets.size(), 1u);
    EXPECT_EQ(display->draws, draws + 1);
    ZTools::ObsValue<bool> showNodes(false);
    panel->AddViewToggle("Show nodes", &showNodes);
    EXPECT_EQ(view->toggles, (std::vector<std::string>{"Show nodes"}));
}

TEST_F(GlPanels, MeshAndFrontSwitches)
{
    TestDisplay shared;
    // A display passed in is borrowed: ownDisplay stays null and the caller keeps ownership.
    auto* panel = new Z3DGlDialogPanel(window, nullptr, &shared, Z3DView::ViewState());
    EXPECT_EQ(panel->ownDisplay, nullptr);
    // The first argument shows or hides the mesh and the second asks for a redraw. The solid stays
    // visible either way, and with false as second argument the draw count stays at 0.
    panel->SetMeshDisplay(false, false);
    EXPECT_FALSE(shared.visible["mesh"]);
    EXPECT_TRUE(shared.visible["solid"]);
    EXPECT_EQ(shared.draws, 0);
    panel->SetMeshDisplay(true, true);
    EXPECT_TRUE(shared.visible["mesh"]);
    EXPECT_EQ(shared.draws, 1);
    panel->SetFrontDisplay(true, false);
    EXPECT_TRUE(shared.visible["fronts"]);

    // The cast selects the constructor that takes a display. A null given there leaves the panel
    // with none, unlike the constructor without that parameter, which makes one.
    auto* bare = new Z3DGlDialogPanel(window, nullptr, static_cast<Z3DView::DisplayManager*>(nullptr), Z3DView::ViewState());
    bare->SetMeshDisplay(true, true); // no display: nothing happens
    bare->SetFrontDisplay(true, true);
    // The panel points to shared, a local that ends with this test, so it goes first; the other
    // panel has no display and can stay with the window.
    delete panel;
}

TEST_F(GlPanels, WizardPagesKeepTheCamera)
{
    Show();
    TestDisplay display;
    Z3DView::ViewState start;
    start.current.eye = ZTools::Trivex(1.0, 2.0, 3.0);
    // The wizard holds one view state for all its pages, and each page's view starts from it: the
    // first one reads eye x 1.0.
    auto* wizard = new Z3DGlWizard(window, "View wizard", start);
    auto* first = new Z3DGlWizardPanel(wizard->switcher, &display, wizard, nullptr);
    wizard->AddPanel(first, "first", "second");
    auto* second = new Z3DGlWizardPanel(wizard->switcher, &display, wizard, nullptr);
    wizard->AddPanel(second, "second", "");
    wizard->create();
    auto* firstView = static_cast<TestViewPanel*>(first->viewPanel);
    auto* secondView = static_cast<TestViewPanel*>(second->viewPanel);
    EXPECT_EQ(firstView->state.current.eye.x, 1.0);

    firstView->state.current.eye = ZTools::Trivex(7.0, 8.0, 9.0); // the user turns the view
    // Turning the page copies the leaving view's state into the wizard and from there to the next
    // view, so 7, 8, 9 arrives in both places.
    wizard->handle(wizard, FXSEL(SEL_COMMAND, Z3DWizard::ID_NEXT), nullptr);
    EXPECT_EQ(wizard->viewState.current.eye.x, 7.0);
    EXPECT_EQ(secondView->state.current.eye.y, 8.0);

    // On a wizard page the mesh switch goes through the display mode, and hiding the mesh gives
    // mode 2. The single draw counted below also means that turning the page drew nothing.
    second->SetMeshDisplay(false, true);
    EXPECT_EQ(display.mode, 2);
    EXPECT_EQ(display.draws, 1);
    // The pages refer to the local display, so the wizard has to go before it does.
    delete wizard;
}

TEST_F(GlPanels, WithoutTheViewLibraryPanelsCannotBeMade)
{
    Z3DViewPanelBase::SetMaker(nullptr);
    // The constructor throws, so the new expression frees the memory itself and no half-built
    // panel is left to delete.
    EXPECT_THROW(new Z3DGlDialogPanel(window, nullptr, static_cast<Z3DView::DisplayManager*>(nullptr), Z3DView::ViewState()),
                 std::logic_error);
    SetDisplayObjectMaker(nullptr);
    EXPECT_THROW(MakeDisplayObject(), std::logic_error);
}
