#pragma once
#include "base/Trivex.h"

namespace Z3DView {

/// A camera position: a plain value record, copied by value and kept in
/// lists. Distances are from the eye, in model units.
struct Camera {
    ZTools::Trivex eye{0.0, 0.0, 1.0};
    /// The point looked at.
    ZTools::Trivex target{0.0, 0.0, 0.0};
    ZTools::Trivex up{0.0, 1.0, 0.0};
    /// Vertical field of view in degrees (perspective projection only).
    double fieldOfView = 35.0;
    double nearDistance = 0.2;
    double farDistance = 1.8;
    /// False: parallel projection.
    bool perspective = true;
};

} // namespace Z3DView
