#pragma once
// What the flaw dialog tests share: a display that keeps what was drawn into
// it and counts its draws, and the sizes of its groups and stacks.
#include "gui/dialogs/tests/analysis/AnalysisDialogTesting.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewMakers.h"

#include <string>

namespace FlawTesting {

/// A real display that counts draws and camera changes.
class RecordingDisplay : public DisplayObject {
public:
    void Draw() override
    {
        ++draws;
        DisplayObject::Draw();
    }
    void SetCamera(const Z3DView::Camera& newCamera) override
    {
        ++cameraSets;
        DisplayObject::SetCamera(newCamera);
    }
    int draws = 0;
    int cameraSets = 0;
};

template <class List>
int SizeOf(const List& list)
{
    return list ? list->Count() : 0;
}

inline int Vectors(const DisplayObject& display, const char* group)
{
    const auto* found = display.FindGroup(ZTools::String(group));
    return found ? SizeOf(found->vectors) : 0;
}
inline int Triangles(const DisplayObject& display, const char* group)
{
    const auto* found = display.FindGroup(ZTools::String(group));
    return found ? SizeOf(found->triangles) + SizeOf(found->transparent) : 0;
}
inline int Texts(const DisplayObject& display, const char* group)
{
    const auto* found = display.FindGroup(ZTools::String(group));
    return found ? SizeOf(found->texts) : 0;
}
inline int Markers(const DisplayObject& display, const char* group)
{
    const auto* found = display.FindGroup(ZTools::String(group));
    return found ? SizeOf(found->markers) : 0;
}

/// The depth of every attribute stack, to see a routine leave them as found.
inline std::string Stacks(const DisplayObject& display)
{
    return std::to_string(display.groupStack.Count()) + " " + std::to_string(display.polyColors.Count()) + " " +
           std::to_string(display.vectorColors.Count()) + " " + std::to_string(display.markerColors.Count()) + " " +
           std::to_string(display.lineWidths.Count()) + " " + std::to_string(display.markerTypes.Count()) + " " +
           std::to_string(display.opacities.Count());
}

/// A test whose dialogs open over the shown main window, with the view makers.
class DialogTest : public AnalysisTesting::ShownWindowTest {
protected:
    void SetUp() override
    {
        ShownWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        RegisterViewMakers();
    }
    /// A command to the window itself, as its buttons send it.
    static void Send(FX::FXWindow* window, FX::FXSelector id)
    {
        window->handle(window, FXSEL(FX::SEL_COMMAND, id), nullptr);
    }
};

} // namespace FlawTesting
