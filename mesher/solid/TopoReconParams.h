#pragma once

namespace Msh3D {

/// Angles and switches of the topology reconstruction. Angles are in degrees
/// and each is kept beside the cosine of its supplement, cos(pi - angle), which
/// is what the passes compare dot products with.
struct TopoReconParams {
    bool planarPass = false;     ///< run the planar face-group pass
    bool recordCreases = false;  ///< the smooth face-group pass records crease edges
    bool fromModel = false;      ///< set by the solid model before it hands the record over
    double planarAngle = 0.0;
    double planarCos = 0.0;
    int planarMinFacets = 0;     ///< planar clusters with fewer facets are dropped
    double featureAngle = 150.0;
    double flaggedAngle = 120.0;
    double featureCos = SupplementCos(150.0);
    double flaggedCos = SupplementCos(120.0);
    double relaxAngle = 10.0;
    double relaxedCos = SupplementCos(150.0 - 10.0);

    /// cos(pi - degrees), with pi taken to eleven decimals as the stored
    /// thresholds always were.
    static double SupplementCos(double degrees);

    /// Back to the defaults above.
    void Reset() { *this = TopoReconParams(); }
    /// Sets featureAngle with featureCos and relaxedCos.
    void SetFeatureAngle(double degrees);
    /// Switches the planar pass on with its angle and minimum cluster size.
    void SetPlanarSeed(double degrees, int minFacets);
};

} // namespace Msh3D
