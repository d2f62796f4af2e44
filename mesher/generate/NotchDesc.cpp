/*
 * Gives each segment of a front a root radius at both ends and interpolates between them on
 * request.
 */
#include "mesher/generate/NotchDesc.h"

namespace Msh3D {

NotchDesc::NotchDesc(double rootRadius, double templateRadius, bool closedFront,
                     const ZTools::List<ZTools::List<int>>& chains,
                     const ZTools::List<ZTools::List<ZTools::FrontGeomSegment>>* geometry, SolidModel& model)
    : FrontDesc(templateRadius, closedFront, chains, geometry, model, false), notchSegs(segs.Count())
{
    // NotchRadius indexes notchSegs by segment number, so each segment needs an entry.
    for (int i = 0; i < segs.Count(); ++i)
        notchSegs.Append({rootRadius, rootRadius});
    isNotch = true;
}

std::unique_ptr<FrontDesc> NotchDesc::Clone() const
{
    return std::unique_ptr<FrontDesc>(new NotchDesc(*this));
}

double NotchDesc::NotchRadius(double t)
{
    const int seg = SegmentAt(t);
    const double u = LocalParam(seg, t);
    const NotchSegData& data = notchSegs[seg];
    // With end radii 1.0 and 2.0, u = 0.25 gives 1.25.
    return data.rootRadiusStart + (data.rootRadiusEnd - data.rootRadiusStart) * u;
}

} // namespace Msh3D
