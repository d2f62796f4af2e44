#pragma once
// A cubic crystal (C11 > C12, anisotropic shear) as section 1 of a model, for
// the tests of the resolved SIF viewers and of the commands that open them.
#include "base/Trivex.h"
#include "femodel/FemModel.h"
#include "records/CrackGrowthData.h"

#include <cmath>

namespace sif_test {

/// The crystal's axes are turned off the model's by a section system when asked.
inline void AddCrystal(ZTools::FemModel& model, bool turned)
{
    ZTools::Fem::MatProps& crystal = model.AddMatProps("crystal");
    for (int i = 0; i < 3; ++i) {
        crystal.SetValue(ZTools::Fem::MatProps::ElasticModulus, i, 130000.0, 0.0);
        crystal.SetValue(ZTools::Fem::MatProps::MajorPoisson, i, 0.38, 0.0);
        crystal.SetValue(ZTools::Fem::MatProps::ShearModulus, i, 120000.0, 0.0);
    }
    ZTools::Fem::Section& section = model.AddSection(1);
    section.matId = crystal.id;
    if (turned) {
        ZTools::Fem::CoordSys& system = model.AddCoordSys(3, "crystal");
        system.firstVector = ZTools::Trivex(1.0, 2.0, 0.5).Normalized();
        system.secondVector = ZTools::Trivex(-2.0, 1.0, 0.0).Normalized();
        section.coordSysId = 3;
    }
}

/// One front of three points along x with differing SIFs and an oblique
/// crack frame; with two load steps the second holds 2 K + (0, 3, 0).
inline ZTools::CrackGrowthData CrystalFront(int loadSteps)
{
    ZTools::CrackGrowthData growth;
    growth.EnsureStepFrontPoint(0, 0, 2);
    const ZTools::Trivex Ks[3] = {{30.0, 5.0, -3.0}, {10.0, -12.0, 4.0}, {-2.0, 1.0, 9.0}};
    for (int i = 0; i < 3; ++i) {
        ZTools::FrontPoint& point = growth.steps[0].fronts[0].points[i];
        point.presence = ZTools::FrontPoint::HAS_KS | ZTools::FrontPoint::HAS_NPOS | ZTools::FrontPoint::HAS_COORD |
                         ZTools::FrontPoint::HAS_AXES;
        point.NPos = 0.5 * i;
        point.Ks.Append(Ks[i]);
        if (loadSteps > 1)
            point.Ks.Append(2.0 * Ks[i] + ZTools::Trivex(0, 3, 0));
        const double a = 0.4, b = 0.9;
        point.Axes[0] = ZTools::Trivex(std::cos(a), std::sin(a), 0.0);
        point.Axes[1] = ZTools::Trivex(-std::sin(a) * std::cos(b), std::cos(a) * std::cos(b), std::sin(b));
        point.Axes[2] = point.Axes[0].Cross(point.Axes[1]);
        point.Coord = ZTools::Trivex(i, 0.0, 0.0);
    }
    ZTools::LoadStepMap map;
    map.EnsureSteps(loadSteps > 1 ? 2 : 1);
    growth.SetLoadStepMap(0, map);
    return growth;
}

} // namespace sif_test
