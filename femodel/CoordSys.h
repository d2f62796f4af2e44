#pragma once
#include "base/Rotations.h"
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

    /// A system built from rotation angles in degrees, kept as the attribute "angles": the
    /// axes are the first two columns of Rz(X)·Rx(Y)·Ry(Z) (X about the global z
    /// axis, then Y about the rotated x axis, then Z about the rotated y axis).
    static CoordSys FromAngles(const Trivex& angles);

    /// Whether the system keeps its rotation angles.
    bool HasAngles() const;
    /// The rotation angles (X, Y, Z) in degrees: the kept ones, else angles that
    /// rebuild the axes within 1e-4 ((0, 0, 0) when none do).
    Trivex Angles() const;
    /// The matrix whose columns are the local unit directions at a global point
    /// (row-major, acting on column vectors).
    RotationMatrix RotationAt(const Trivex& point) const;
    /// The global position of a local point; with CylindricalInput the point is
    /// (radius, angle in degrees, axial).
    Trivex ToGlobal(const Trivex& local) const;
    /// Equal flags, axes and origin (exactly); id, name and attributes aside.
    bool SameSystem(const CoordSys& other) const;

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
