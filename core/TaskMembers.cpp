// The members of the core that the GUI's growth and analysis commands call:
// records made on first use and reset, the restore after a failed insertion,
// and the solver records kept from one analysis to the next.
#include "core/Z3DCore.h"

#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "flaws/DisplayTemplate.h"
#include "flaws/FlawGeometry.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/AbaqusOutOptions.h"
#include "records/AnsysOutOptions.h"
#include "records/CrackFrontIds.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthPlan.h"
#include "records/GrowthVariables.h"
#include "records/LoadStepMap.h"
#include "records/NastranOutOptions.h"
#include "records/SierraOutOptions.h"
#include "records/TarmekOutOptions.h"
#include "topology/GeomRecon.h"

namespace ZCore {

namespace {

// Replaces the stored record by a copy of the argument.
template <class Record>
void StoreCopy(std::unique_ptr<Record>& stored, const Record& record)
{
    stored = std::make_unique<Record>(record);
}

} // namespace

ZTools::GrowthVariables& Z3DCore::GetGrowthVariables()
{
    if (!growthVariables)
        growthVariables = std::make_unique<ZTools::GrowthVariables>();
    return *growthVariables;
}

ZTools::List<ZTools::FitFrontParams::FitData>& Z3DCore::GetFrontFitList()
{
    if (!fitFrontData)
        fitFrontData = std::make_unique<ZTools::List<ZTools::FitFrontParams::FitData>>();
    return *fitFrontData;
}

ZTools::GrowthPlan& Z3DCore::GetGrowthPlan()
{
    if (!growthPlan)
        growthPlan = std::make_unique<ZTools::GrowthPlan>();
    return *growthPlan;
}

ZTools::TemplateParams& Z3DCore::GetTemplateParams()
{
    if (!templateParams) {
        templateParams = std::make_unique<ZTools::TemplateParams>();
        templateParams->SetDefaults();
    }
    return *templateParams;
}

void Z3DCore::ResetFrontFitList()
{
    fitFrontData = std::make_unique<ZTools::List<ZTools::FitFrontParams::FitData>>();
}

void Z3DCore::ResetGrowthPlan()
{
    growthPlan = std::make_unique<ZTools::GrowthPlan>();
}

ZTools::LoadStepMap& Z3DCore::RebuildLoadStepMap()
{
    loadStepMap = femModel ? MakeLoadStepMap(*femModel, femResults.get()) : std::make_unique<ZTools::LoadStepMap>();
    loadStepMap->NumResultSets();
    return *loadStepMap;
}

void Z3DCore::SetFemModel(const ZTools::FemModel& model)
{
    StoreCopy(femModel, model);
}

void Z3DCore::SetFemResults(const ZTools::FemResults& results)
{
    StoreCopy(femResults, results);
}

void Z3DCore::SetFlawGeometry(const ZTools::FlawGeometry& flaw)
{
    StoreCopy(flawGeometry, flaw);
}

void Z3DCore::ClearLastStepResults()
{
    if (!growthData || growthData->steps.Count() == 0)
        return;
    for (ZTools::CrackFront& front : growthData->steps[-1].fronts)
        for (ZTools::FrontPoint& point : front.points)
            point.ClearSifData();
}

void Z3DCore::RestoreUncrackedModel()
{
    if (!origModel)
        return;
    femModel = std::make_unique<ZTools::FemModel>(*origModel);
    stateFlags &= ~(InsertedFlaw | FlawFronts | GrowStepDone);
    flawGeometry.reset();
    displayTemplate.reset();
    crackFrontIds = std::make_unique<ZTools::CrackFrontIds>();
    // Results of the cracked mesh do not belong to the uncracked one.
    ClearResults();
    RebuildGeomRecon();
}

void Z3DCore::SetAnsysOptions(const ZTools::AnsysOutOptions& options)
{
    StoreCopy(ansysOptions, options);
}

void Z3DCore::SetAnsysCrackContact(const ZTools::AnsysContactOpts& contact)
{
    StoreCopy(ansysCfcParams, contact);
}

void Z3DCore::SetAnsysInitialStrain(const ZTools::AnsysInitialStrainFiles& files)
{
    StoreCopy(ansysInitialStrain,
              ZTools::AnsysInitialStrain{files.xyz_file, files.strain_file, files.xyz_format, files.strain_format});
}

void Z3DCore::SetAbaqusOptions(const ZTools::AbaqusOutOptions& options)
{
    StoreCopy(abaqusOptions, options);
}

void Z3DCore::SetAbaqusCrackContact(const ZTools::AbaqusContactOpts& contact)
{
    StoreCopy(abaqusCfcParams, contact);
}

void Z3DCore::SetNastranOptions(const ZTools::NastranOutOptions& options)
{
    StoreCopy(nastranOptions, options);
}

void Z3DCore::SetNastranCrackContact(const ZTools::NastranContactOpts& contact)
{
    StoreCopy(nastranCfcParams, contact);
}

void Z3DCore::SetSierraOptions(const ZTools::SierraOutOptions& options)
{
    StoreCopy(sierraOptions, options);
}

void Z3DCore::SetTarmekOptions(const ZTools::TarmekOutOptions& options)
{
    StoreCopy(tarmekOptions, options);
}

} // namespace ZCore
