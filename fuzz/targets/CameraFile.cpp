#include "fuzz/FuzzTarget.h"

#include "core/crop/SavedViews.h"

#include <sstream>

using namespace ZTools;

// A camera file as the 3-D view loads it: thirteen numbers, wherever the
// lines break. A refusal is a normal outcome; a camera read must be finite.
ZORVA_FUZZ_TARGET(CameraFile)
{
    std::istringstream in(Fuzz::Text(data, size));
    Z3DView::Camera camera;
    if (Z3DView::ReadCameraNumbers(in, camera)) {
        const double values[] = {camera.eye.x, camera.target.y, camera.up.z, camera.fieldOfView,
                                 camera.nearDistance, camera.farDistance};
        for (double value : values)
            if (!(value - value == 0.0))
                __builtin_trap();
    }
    return 0;
}
