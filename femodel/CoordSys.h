#pragma once
#include "base/String.h"
#include "base/Trivex.h"
#include "femodel/AttrTable.h"
#include "femodel/ClonePtr.h"

#include <cstdint>

namespace ZTools {
namespace Fem {

/// A local coordinate system: two axis directions (or, for cylindrical and
/// spherical systems, two definition points) and an origin. Systems built from
/// rotation angles keep them as the attribute "angles". Copies clone the
/// attribute table.
struct CoordSys {
    CoordSys() = default;

    /// Bits of `flags`.
    enum Flag : std::uint32_t {
        Cylindrical = 1,
        Spherical = 2,
        CylindricalInput = 4,
        NodalTransform = 8,
        NodalRotation = 16,
    };

    int id = 0;
    String name;
    ClonePtr<AttrTable> attrs;
    std::uint32_t flags = 0;
    /// x-axis direction; for cylindrical and spherical systems the first definition point.
    Trivex firstVector{1.0, 0.0, 0.0};
    /// y-axis direction; for cylindrical and spherical systems the second definition point.
    Trivex secondVector{0.0, 1.0, 0.0};
    /// Origin in global coordinates.
    Trivex origin;
};

} // namespace Fem
} // namespace ZTools
