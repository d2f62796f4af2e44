#pragma once
#include "base/Rotations.h"
#include "base/Trivex.h"

namespace ZTools {

/// The parameter record of the resolved-shear stress-intensity computation,
/// filled by the stress-intensity extraction for the point in hand. The growth
/// parameters hold one, copy it whole and pass it on.
struct ResolvedShearParams {
    /// The resolved-shear stress intensities of K on the plane given by the two
    /// directions: (normal value, shear along the first direction, shear across it).
    using Intensity = ZTools::Trivex (*)(const ZTools::Trivex& first, const ZTools::Trivex& second,
                                         const ResolvedShearParams& params, const ZTools::Trivex& k);
    /// The computation that goes with these parameters; the stress-intensity
    /// extraction, which owns it, sets it together with the parameters.
    Intensity resolvedShearStressIntensity = nullptr;
    /// The crystal's 6×6 compliance in the point's crack-front frame
    /// (engineering shears); all zeros until set.
    Matrix6x6 elasticMatrix;
};

} // namespace ZTools
