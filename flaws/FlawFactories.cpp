#include "flaws/FlawFactories.h"

#include "flaws/EllipseCracks.h"
#include "flaws/EllipseNotch.h"
#include "flaws/Ellipsoid.h"
#include "flaws/LongCracks.h"
#include "flaws/PlateNotches.h"
#include "flaws/ThroughCracks.h"
#include "flaws/UserBdryCrack.h"
#include "flaws/UserMeshFlaws.h"

namespace ZTools {

namespace {

std::unique_ptr<FlawGeometry> Built(std::unique_ptr<FlawGeometry> flaw)
{
    if (flaw)
        flaw->Build();
    return flaw;
}

} // namespace

std::unique_ptr<FlawGeometry> createCrackFlaw(int code, const List<double>& shape, const TemplateParams& params)
{
    std::unique_ptr<FlawGeometry> flaw;
    switch (code) {
    case FlawGeometry::ThroughCrackType: flaw = std::make_unique<ThroughCrack>(shape, params); break;
    case FlawGeometry::CenterThroughCrackType: flaw = std::make_unique<CenterCrack>(shape, params); break;
    case FlawGeometry::EllipseCrackType: flaw = std::make_unique<EllipseCrack>(shape, params); break;
    case FlawGeometry::LongSurfaceCrackType: flaw = std::make_unique<LongCrack>(shape, params); break;
    case FlawGeometry::RingCrackType: flaw = std::make_unique<RingCrack>(shape, params); break;
    case FlawGeometry::LongInteriorCrackType: flaw = std::make_unique<ELongCrack>(shape, params); break;
    case FlawGeometry::CurvedEllipseCrackType: flaw = std::make_unique<CurvedEllipseCrack>(shape, params); break;
    case FlawGeometry::UserBoundaryCrackType: flaw = std::make_unique<UserBdryCrack>(params); break;
    case FlawGeometry::UserMeshCrackType: flaw = std::make_unique<UserMeshCrack>(params); break;
    default: break;
    }
    return Built(std::move(flaw));
}

std::unique_ptr<FlawGeometry> createNotchFlaw(int code, const List<double>& shape, const TemplateParams& params)
{
    std::unique_ptr<FlawGeometry> flaw;
    switch (code) {
    case FlawGeometry::EllipseNotchType: flaw = std::make_unique<EllipseNotch>(shape, params); break;
    case FlawGeometry::ThroughNotchType: flaw = std::make_unique<ThroughNotch>(shape, params); break;
    case FlawGeometry::CenterThroughNotchType: flaw = std::make_unique<CenterNotch>(shape, params); break;
    case FlawGeometry::LongSurfaceNotchType: flaw = std::make_unique<LongNotch>(shape, params); break;
    case FlawGeometry::CurvedEllipseNotchType: flaw = std::make_unique<CurvedEllipseNotch>(shape, params); break;
    default: break;
    }
    return Built(std::move(flaw));
}

std::unique_ptr<FlawGeometry> createVoidFlaw(int code, const List<double>& shape)
{
    std::unique_ptr<FlawGeometry> flaw;
    switch (code) {
    case FlawGeometry::EllipsoidVoidType: flaw = std::make_unique<Ellipsoid>(shape); break;
    case FlawGeometry::UserVoidType: flaw = std::make_unique<UserMeshVoid>(); break;
    default: break;
    }
    return Built(std::move(flaw));
}

} // namespace ZTools
