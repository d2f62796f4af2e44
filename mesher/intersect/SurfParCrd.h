#pragma once

namespace Msh3D {

/// Barycentric parameters (u, v, w) of a point of a cubic triangular patch,
/// w = 1 - u - v; the default is the corner w = 1.
struct SurfParCrd {
    double u = 0.0;
    double v = 0.0;
    double w = 1.0;

    bool operator==(const SurfParCrd&) const = default;
};

} // namespace Msh3D
