/*
 * Sets up a notch template: the base class takes the front description and parameters,
 * CrossSectionParams derives the section from them, and the section mesh is built from that. The
 * derivation also completes the stored parameters, so later readers find the derived value beside
 * the two given ones.
 */
#include "mesher/insert/NotchTemplate3D.h"

#include <cmath>
#include <utility>

namespace Msh3D {

// xcMesh is initialised from xcParams, so xcParams must stay declared before it.
NotchTemplate3D::NotchTemplate3D(int frontIdValue, std::unique_ptr<NotchDesc> notchValue,
                                 const ZTools::TemplateParams& paramsValue, bool closedFrontValue,
                                 bool halfTemplateValue, SolidModel* bodyValue)
    : Template3D(frontIdValue, std::move(notchValue), paramsValue, closedFrontValue, halfTemplateValue, bodyValue),
      xcParams(CrossSectionParams(Notch(), params)),
      xcMesh(xcParams)
{
}

std::unique_ptr<Template3D> NotchTemplate3D::Clone() const
{
    // make_unique could not reach the protected copy constructor, hence the plain new.
    return std::unique_ptr<Template3D>(new NotchTemplate3D(*this));
}

NotchTempXCGeometry NotchTemplate3D::CrossSectionParams(NotchDesc& notch, ZTools::TemplateParams& params)
{
    const double radius = notch.NotchRadius(0.5);
    // The draft location is a fraction of the front past its reference
    // parameter; a negative location counts back from the front's end.
    double location = std::fmod(notch.paramOffset + params.NotchDraftLocation, 1.0);
    // fmod keeps the sign: an offset of 0.1 with a draft location of -0.35 gives -0.25, which
    // becomes 0.75.
    if (location < 0.0)
        location += 1.0;
    const double angle = notch.NotchAngle(location);
    constexpr double aspect = 1.0;
    switch (params.NotchParamType) {
    case ZTools::TemplateParams::NringAndRadius: {
        NotchTempXCGeometry section = NotchTempXCGeometry::FromRingsAndRadius(
            radius, angle, aspect, params.NotchNumRings, params.NotchTotalRadius);
        params.NotchNumOnArc = section.arcCount;
        return section;
    }
    case ZTools::TemplateParams::RadiusAndNarc: {
        NotchTempXCGeometry section = NotchTempXCGeometry::FromRadiusAndArcCount(
            radius, angle, aspect, params.NotchTotalRadius, params.NotchNumOnArc);
        // GenerateElements and RegionIds read the ring count from params, so the derived one must
        // be stored there.
        params.NotchNumRings = section.ringCount;
        return section;
    }
    default: {
        NotchTempXCGeometry section = NotchTempXCGeometry::FromRingsAndArcCount(
            radius, angle, aspect, params.NotchNumRings, params.NotchNumOnArc);
        params.NotchTotalRadius = section.totalRadius;
        return section;
    }
    }
}

} // namespace Msh3D
