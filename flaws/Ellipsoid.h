#pragma once
#include "flaws/ParametricFlaw.h"

namespace ZTools {

/// Closed ellipsoidal void with semi-axes a, b, c along x, y, z, centred at
/// the origin: 60 cubic patches over the 32 vertices of a pentakis
/// dodecahedron scaled onto the ellipsoid, normals into the cavity. No front.
class Ellipsoid : public ParametricFlaw {
public:
    explicit Ellipsoid(const List<double>& shape);

    /// Rebuilds the 60 patches; a semi-axis that is not positive logs a
    /// warning naming it and leaves the void empty.
    void Build() override;
};

} // namespace ZTools
