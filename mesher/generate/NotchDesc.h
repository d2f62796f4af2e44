#pragma once
#include "mesher/generate/FrontDesc.h"

namespace Msh3D {

/// The description of a notch front: a front description that also carries
/// the notch root radius along the front. Its direction smoothing always
/// bisects the faces of a straight segment.
class NotchDesc : public FrontDesc {
public:
    /// Root radius at the two ends of a segment.
    struct NotchSegData {
        double rootRadiusStart = 0.0;
        double rootRadiusEnd = 0.0;
    };

    /// A front description (without flagged faces) of the template radius,
    /// with the root radius on every segment.
    NotchDesc(double rootRadius, double templateRadius, bool closed, const ZTools::List<ZTools::List<int>>& chains,
              const ZTools::List<ZTools::List<ZTools::FrontGeomSegment>>* geometry, SolidModel& model);
    std::unique_ptr<FrontDesc> Clone() const override;

    /// Root radius at t, linear along the segment.
    double NotchRadius(double t);

    ZTools::List<NotchSegData> notchSegs; ///< one per segment, in segment order

protected:
    NotchDesc(const NotchDesc&) = default;
};

} // namespace Msh3D
