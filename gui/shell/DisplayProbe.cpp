// Kept out of the unity build: Xlib's macros (None, Status, Bool, ...) would
// leak into the sources that follow it.
#include "gui/shell/StartGui.h"

#include <X11/Xlib.h>

bool DisplayReachable()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XCloseDisplay(display);
    return true;
}
