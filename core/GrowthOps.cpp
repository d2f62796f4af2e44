// The core's automatic growth, growth status and crack growth.
// Their work is not part of this build yet: each throws until it is built.
#include "core/Z3DCore.h"

#include "solvers/wrappers/CoreExceptions.h"

namespace ZCore {

void Z3DCore::AutoGrowth(int, int, const ZTools::String&, const ZTools::SifCompParams&, const ZTools::GrowthPlan&,
    const ZTools::TemplateParams&, const ZTools::List<ZTools::FitFrontParams::FitData>&, ZTools::AnalysisOptions&,
    Z3DCoreStatusHandler*, Z3DCoreGrowthStatus*, bool)
{
    ThrowNotAvailable("AutoGrowth");
}


void Z3DCore::GrowCrack(ZTools::SifCompParams&, ZTools::GrowthVariables&, ZTools::TemplateParams&,
    ZTools::List<ZTools::FitFrontParams::FitData>&, const ZTools::String&, Z3DCoreStatusHandler*, bool)
{
    ThrowNotAvailable("GrowCrack");
}

void Z3DCore::GrowCrackFromFile(const ZTools::Dict<int, ZTools::String>&, ZTools::SifCompParams&,
    ZTools::TemplateParams&, ZTools::List<ZTools::FitFrontParams::FitData>&, const ZTools::String&,
    Z3DCoreStatusHandler*)
{
    ThrowNotAvailable("GrowCrackFromFile");
}

void Z3DCore::GrowMergeCrack(ZTools::SifCompParams&, ZTools::GrowthVariables&, ZTools::TemplateParams&,
    ZTools::List<ZTools::FitFrontParams::FitData>&, const ZTools::String&, FrontMergeDescription&,
    Z3DCoreStatusHandler*)
{
    ThrowNotAvailable("GrowMergeCrack");
}


} // namespace ZCore
