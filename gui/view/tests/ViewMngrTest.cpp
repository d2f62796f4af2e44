/*
 * Checks the registry of named views: its names and default mark, removal, renaming, reset cameras
 * kept per controller, camera text and the saved section of a database. Entry 0 is the reset view,
 * which stays through removal and clearing, and named views follow from 1. A stub controller
 * records the cameras it is given, and a counting observer records the ids it is told, so the
 * tests can also show when nothing was sent. Most tests use a registry of their own; the last one
 * uses the shared instance and has to empty it before and after.
 */
#include "gui/view/ViewMngr.h"
#include "core/Z3DCore.h"
#include "records/AnalysisMeta.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using ZTools::String;
using Z3DView::Camera;

namespace {

// Keeps the view state it is given; the registry reads and sets only the camera.
class StubController : public Z3DView::ViewController {
public:
    void SetWindowSize(int, int, Z3DView::Canvas*) override {}
    void Redraw(Z3DView::Canvas*, FX::FXSelector, void*) override {}
    void MousePress(int, unsigned, int, int, Z3DView::Canvas*) override {}
    void MouseRelease(int, unsigned, int, int, Z3DView::Canvas*) override {}
    void MouseMotion(int, unsigned, int, int, int, int, Z3DView::Canvas*) override {}
    void KeyPress(int, unsigned, Z3DView::Canvas*) override {}
    void SetViewState(const Z3DView::ViewState& newState) override
    {
        // Counting the calls lets a test tell a controller that was left alone from one that was
        // given an equal state.
        state = newState;
        ++sets;
    }
    Z3DView::ViewState GetViewState() const override { return state; }
    void AttachDisplay(Z3DView::DisplayManager*, bool) override {}
    Z3DView::ViewState state;
    int sets = 0;
};

// The two overloads come from different bases: the one with the registry hears of changes to the
// list, the other of resets. Each logs the id passed at registration, which tells apart several
// registrations of one object.
class CountingObserver : public ViewObserver, public ViewResetObserver {
public:
    void OnChange(ViewMngrBase*, int id) override { changes.push_back(id); }
    void OnChange(int id) override { resets.push_back(id); }
    std::vector<int> changes;
    std::vector<int> resets;
};

Camera At(double x)
{
    // The remaining fields keep their defaults, so eye x alone identifies a camera in the tests.
    Camera camera;
    camera.eye = {x, 0.0, 0.0};
    return camera;
}

std::vector<std::string> Names(const ViewMngrBase& registry)
{
    // Copies into standard strings so that the lists compare and print directly in the
    // expectations.
    ZTools::List<String> names;
    registry.GetNames(names);
    return std::vector<std::string>(names.begin(), names.end());
}

struct ViewRegistry : ::testing::Test {
    void SetUp() override
    {
        // The names end up as entries 1 and 2, behind the reset entry at 0. Registering the
        // observer produces a report by itself, so the log is emptied before a test starts.
        registry.AddView("top", At(1.0));
        registry.AddView("side", At(2.0));
        registry.AddViewObserver(&observer, 7);
        observer.changes.clear();
    }
    ViewMngrBase registry;
    CountingObserver observer;
};

} // namespace

TEST_F(ViewRegistry, SetDefaultMovesTheSuffixAndANoChangeTellsNobody)
{
    registry.SetDefault(2);
    EXPECT_EQ(Names(registry), (std::vector<std::string>{"(reset)", "top", "side (d)"}));
    registry.SetDefault(2);
    // Choosing the entry that is already the default adds no report to the one before.
    EXPECT_EQ(observer.changes.size(), 1u);
    registry.SetDefault(0);
    EXPECT_EQ(Names(registry), (std::vector<std::string>{"(reset) (d)", "top", "side"}));
    EXPECT_EQ(registry.DefaultView(), 0);
    EXPECT_EQ(observer.changes, (std::vector<int>{7, 7}));
}

TEST_F(ViewRegistry, RemoveViewKeepsTheSuffixOnItsViewAndNeverTheResetEntry)
{
    // A start with the given default, the index to remove, where -1 stands for the last entry, and
    // the names and default expected afterwards.
    struct Case {
        int defaultView;
        int removed;
        std::vector<std::string> names;
        int defaultAfter;
    };
    // When the default itself is removed the reset entry takes over. When an earlier view goes,
    // the default slides down with its view: side was 2 and becomes 1.
    const Case cases[] = {
        {2, 2, {"(reset) (d)", "top"}, 0},          // the default goes
        {2, 1, {"(reset)", "side (d)"}, 1},         // a view before the default goes
        {2, -1, {"(reset) (d)", "top"}, 0},         // the last, the default
        {1, -1, {"(reset)", "top (d)"}, 1},         // the last, not the default
        {1, 0, {"(reset)", "top (d)", "side"}, 1},  // the reset entry stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        ViewMngrBase views;
        views.AddView("top", At(1.0));
        views.AddView("side", At(2.0));
        views.SetDefault(c.defaultView);
        CountingObserver told;
        views.AddViewObserver(&told, 3);
        views.RemoveView(c.removed);
        EXPECT_EQ(Names(views), c.names);
        EXPECT_EQ(views.DefaultView(), c.defaultAfter);
        // One report comes from registering and one from the removal, also in the row where the
        // reset entry is asked for and stays.
        EXPECT_EQ(told.changes.size(), 2u);
    }

    ViewMngrBase lone;
    // With no named view, the last entry is the reset entry, which has to survive repeated calls.
    lone.RemoveView(-1);
    lone.RemoveView(-1);
    EXPECT_EQ(Names(lone), (std::vector<std::string>{"(reset) (d)"}));
}

TEST_F(ViewRegistry, RenameFindAndReplaceWorkOnExactNames)
{
    StubController controller;
    controller.state.current = At(9.0);
    // Names are compared with their case, so this finds nothing and top is still there for the
    // next call. Both calls send a report.
    registry.RenameView("Top", "front");
    registry.RenameView("top", "front");
    EXPECT_EQ(observer.changes.size(), 2u);
    Camera found;
    EXPECT_FALSE(registry.FindView("top", found));
    ASSERT_TRUE(registry.FindView("front", found));
    EXPECT_EQ(found.eye.x, 1.0);
    registry.ReplaceView(1, &controller);
    // Replacing takes the controller's current camera, here x = 9, for a named view. On the reset
    // entry it changes nothing, and neither call sends a report.
    registry.ReplaceView(0, &controller);
    EXPECT_EQ(registry.Cameras()[1].eye.x, 9.0);
    EXPECT_EQ(registry.Cameras()[0].eye.x, 0.0);
    EXPECT_EQ(observer.changes.size(), 2u);
}

TEST_F(ViewRegistry, ResettingAppliesTheFirstRegisteredResetCameraToAStranger)
{
    StubController stranger, first, second;
    registry.AddViewResetObserver(&observer, 0);
    // No reset camera is registered yet, so the reset observers are told but the controller gets
    // no state.
    registry.ApplyView(0, &stranger);
    EXPECT_EQ(observer.resets, std::vector<int>{0});
    EXPECT_EQ(stranger.sets, 0);

    registry.SetResetCamera(&first, At(4.0));
    registry.SetResetCamera(&second, At(5.0));
    // A second camera for a known controller replaces the first one without losing its place, so a
    // stranger gets 6 and not 5.
    registry.SetResetCamera(&first, At(6.0));
    registry.ApplyView(0, &stranger);
    EXPECT_EQ(stranger.state.current.eye.x, 6.0);
    registry.ApplyView(0, &second);
    EXPECT_EQ(second.state.current.eye.x, 5.0);
    registry.ApplyView(2, &second);
    EXPECT_EQ(second.state.current.eye.x, 2.0);
    registry.SetDefault(1);
    registry.ApplyDefaultView(&second);
    EXPECT_EQ(second.state.current.eye.x, 1.0);

    std::ostringstream reset, none;
    registry.WriteCamera(0, reset, &second);
    // Writing does not fall back on another controller's reset camera as applying does: for a
    // stranger the output stays empty.
    registry.WriteCamera(0, none, &stranger);
    EXPECT_EQ(reset.str(), "5 0 0\n0 0 0\n0 1 0\n35\n0.2\n1.8\n1\n");
    EXPECT_EQ(none.str(), "");
    // With the first controller gone the second moves up, so the stranger now gets 5.
    registry.RemoveController(&first);
    registry.ApplyView(0, &stranger);
    EXPECT_EQ(stranger.state.current.eye.x, 5.0);
}

TEST_F(ViewRegistry, CameraFilesReadIntoANewViewAndAMalformedOneAddsNothing)
{
    StubController controller;
    // Thirteen numbers on seven lines: eye, target, up, field of view, near, far and the
    // perspective flag. Reading adds the view at the end of the list and applies it to the
    // controller once.
    std::istringstream good("0 0 1\n0 0 0\n0 1 0\n35\n0.2\n1.8\n1\n");
    registry.ReadCameraFile("%%tmp%%", good, &controller);
    EXPECT_EQ(Names(registry).back(), "%%tmp%%");
    EXPECT_EQ(controller.sets, 1);
    std::ostringstream written;
    registry.WriteCamera(-1, written, &controller);
    EXPECT_EQ(written.str(), "0 0 1\n0 0 0\n0 1 0\n35\n0.2\n1.8\n1\n");
    EXPECT_EQ(observer.changes.size(), 1u);

    // The eye lacks a coordinate, which leaves twelve numbers. The exception has to come before a
    // view is added or the controller is touched, so the list stays at four and the count at one.
    std::istringstream bad("0 0\n0 0 0\n0 1 0\n35\n0.2\n1.8\n1\n");
    EXPECT_THROW(registry.ReadCameraFile("%%tmp%%", bad, &controller), ViewMngrBase::FormatException);
    EXPECT_EQ(Names(registry).size(), 4u);
    EXPECT_EQ(controller.sets, 1);
}

TEST_F(ViewRegistry, AnObserverIsToldOnRegistrationAndClearLeavesTheResetEntry)
{
    CountingObserver late;
    registry.AddViewObserver(&late, 4);
    EXPECT_EQ(late.changes, std::vector<int>{4});
    registry.RemoveViewObserver(&late);
    registry.SetDefault(1);
    registry.Clear();
    EXPECT_EQ(Names(registry), (std::vector<std::string>{"(reset) (d)"}));
    // The observer removed earlier keeps just its registration report, while the fixture's one
    // hears of the new default and of the clearing.
    EXPECT_EQ(late.changes.size(), 1u);
    EXPECT_EQ(observer.changes.size(), 2u);
}

TEST_F(ViewRegistry, AMalformedArchiveKeepsTheViewsAndTellsNobody)
{
    // The version is rejected before the rest of the section is needed, and the list must not have
    // been emptied by then.
    std::istringstream archive("SAVED_VIEWS\n{\nVERSION: 2\nNUM_VIEWS: 1\n");
    ZTools::FileIterator in(archive);
    EXPECT_THROW(registry.LoadViews(in), ViewMngrBase::VersionException);
    EXPECT_EQ(Names(registry), (std::vector<std::string>{"(reset) (d)", "top", "side"}));
    EXPECT_TRUE(observer.changes.empty());
}

TEST(ViewWrapper, ADatabaseSavedWithTheRegistryViewsReopensWithThem)
{
    // The registry is the program's one: start from only the reset view,
    // whatever an earlier test of the process left in it.
    ViewMngrBase& registry = ViewMngrBase::Instance();
    registry.Clear();
    // Two blanks go in and one comes back: the text form does not keep runs of blanks in a name.
    registry.AddView("a  b", At(3.0));
    registry.SetDefault(1);
    ZCore::Z3DCore core;
    core.viewWrapper = std::make_unique<ViewMngrWrapper>();
    std::ostringstream out;
    core.WriteZdbSections(out, "model.zdb", ZTools::AnalysisMeta());
    const std::string text = out.str();
    const std::size_t section = text.find("SAVED_VIEWS\n{\n");
    ASSERT_NE(section, std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 2), "}\n");
    EXPECT_EQ(text.find("\n(\n", section), std::string::npos); // no section after it

    // Emptying the registry first makes sure that the views found later come from the text and not
    // from memory.
    registry.Clear();
    CountingObserver observer;
    registry.AddViewObserver(&observer, 1);
    std::istringstream in(text);
    core.ReadZdbSections(in, "model.zdb");
    EXPECT_EQ(Names(registry), (std::vector<std::string>{"(reset)", "a b (d)"}));
    EXPECT_EQ(registry.DefaultView(), 1);
    // One report from registering and one for the whole section read, not one per step.
    EXPECT_EQ(observer.changes.size(), 2u);
    // The registry outlives this local observer, so it must not keep a pointer to it. Clearing
    // then leaves the shared instance with its reset entry alone.
    registry.RemoveViewObserver(&observer);
    registry.Clear();
}
