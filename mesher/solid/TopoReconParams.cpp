/*
 * Turns angles in degrees into the cosine thresholds, writing each angle together with its
 * cosines.
 */
#include "mesher/solid/TopoReconParams.h"

#include <cmath>

namespace Msh3D {

double TopoReconParams::SupplementCos(double degrees)
{
    const double pi = 3.14159265359;
    return std::cos(pi - degrees * pi / 180.0);
}

void TopoReconParams::SetFeatureAngle(double degrees)
{
    featureAngle = degrees;
    featureCos = SupplementCos(degrees);
    // Uses relaxAngle as it stands: 150 less 10 gives cos(40°), about 0.766, below featureCos at
    // about 0.866.
    relaxedCos = SupplementCos(degrees - relaxAngle);
}

void TopoReconParams::SetPlanarSeed(double degrees, int minFacets)
{
    planarPass = true;
    planarAngle = degrees;
    planarCos = SupplementCos(degrees);
    planarMinFacets = minFacets;
}

} // namespace Msh3D
