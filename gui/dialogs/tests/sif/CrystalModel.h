#pragma once
// A cubic crystal (C11 > C12, anisotropic shear) as section 1 of a model, for
// the tests of the resolved SIF viewers and of the commands that open them.
#include "base/Trivex.h"
#include "femodel/FemModel.h"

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

} // namespace sif_test
