#pragma once
// What the flaw dialog tests share: a display that keeps what was drawn into
// it and counts its draws, and the sizes of its groups and stacks.
#include "gui/view/DisplayObject.h"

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

} // namespace FlawTesting
