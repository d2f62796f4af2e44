#include "gui/view/DisplayBackend.h"

std::unique_ptr<DisplayBackend> MakeDisplayBackend(int, DisplayObject&)
{
    // No OpenGL back-end is built into this library yet: a display keeps its
    // contents, camera and matrices, and its draws render nothing.
    return nullptr;
}
