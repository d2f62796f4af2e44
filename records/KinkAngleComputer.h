#pragma once

namespace ZTools {

/// A kink-angle criterion. The growth step builds one per material number of
/// the FE model and leaves it in the growth parameters' cache, which destroys
/// it through this destructor when the cache is emptied.
class KinkAngleComputer {
public:
    virtual ~KinkAngleComputer() = default;
};

} // namespace ZTools
