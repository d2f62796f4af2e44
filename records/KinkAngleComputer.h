#pragma once
#include "base/Trivex.h"

namespace ZTools {

class CrackGrowthData;

/// A kink-angle criterion: the angle (radians, about the front tangent, from
/// the local x axis towards y) by which a crack-front point turns out of its
/// plane in the next step. The growth step builds one per material number of
/// the FE model and leaves it in the growth parameters' cache, which destroys
/// it through this destructor when the cache is emptied.
class KinkAngleComputer {
public:
    virtual ~KinkAngleComputer() = default;

    /// The kink angle for the stress-intensity factors (K_I, K_II, K_III).
    virtual double Compute(const Trivex& K) const = 0;
    /// Names the crack-front point of the next Compute; only a criterion that
    /// looks at the growth history uses it.
    virtual void Update(const CrackGrowthData* /*growth*/, int /*step*/, int /*front*/, int /*point*/) {}
    /// Sets the point's local x axis (growth direction) and y axis (crack-plane
    /// normal), in the frame of the material's compliance.
    virtual void SetFrontFrame(const Trivex& x, const Trivex& y) = 0;
};

} // namespace ZTools
