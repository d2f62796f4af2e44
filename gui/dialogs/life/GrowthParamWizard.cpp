/*
 * Assembles the wizard's pages and translates between a GrowthParams record and the observable
 * data the pages edit. SetParams() fills the data and the pages, replacing choices that this model
 * or the loaded user extension cannot offer. GetParams() goes the other way, writing the branch
 * for the chosen growth type and then the kink and toughness settings shared by all types. A
 * complete file read on the type page bypasses this and is returned whole. Angles are degrees in
 * the pages and radians in the record.
 */
#include "gui/dialogs/life/GrowthParamWizard.h"

#include "gui/dialogs/life/GrowthParamPages.h"
#include "gui/dialogs/life/LifePanel.h"
#include "gui/dialogs/life/QuasiStaticPanel.h"
#include "gui/dialogs/loads/LoadStepDisplay.h"
#include "gui/framework/UiText.h"
#include "records/CrackGrowthData.h"
#include "records/UserAPI.h"

#include <cmath>

using ZTools::GrowthParams;
using ZTools::List;
using ZTools::String;

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;

// Checks that an extension is loaded before looking at its hook bits. Passing several bits at once
// would succeed if one of them is defined.
bool HookAvailable(int hook)
{
    const ZTools::UserAPI& api = ZTools::UserAPI::Instance();
    return api.IsLoaded() && (api.DefinedHooks() & hook) != 0;
}

List<String> Names(std::initializer_list<const char*> names)
{
    List<String> list;
    for (const char* name : names)
        list.Append(String(name));
    return list;
}

} // namespace

// The step map is copied, and a null pointer becomes an empty map, so the wizard does not depend
// on the caller's map afterwards.
GrowthParamWizard::GrowthParamWizard(FX::FXWindow* owner, int availableSolvers, int solverCode,
                                     ZTools::CrackGrowthData* crackData, const ZTools::LoadStepMap* stepMap,
                                     bool allowCftSteps, bool showTypePage)
    : Z3DVsWizard(owner), stepMap(stepMap ? *stepMap : ZTools::LoadStepMap()), solverCode(solverCode),
      crackData(crackData), allowCftSteps(allowCftSteps)
{
    // Needed before the pages are built, because KinkAnglePanel disables its widgets in its
    // constructor according to this value.
    allSymmetric = AllFrontsSymmetric(crackData);

    if (showTypePage) {
        auto* typePanel = new GrowthTypePanel(AddPage(), &data);
        // Capturing this is sound because the destructor deletes the page, and the callback with
        // it, while the wizard still exists.
        typePanel->loadParams = [this](const ZTools::GrowthParams& params) { SetParams(params); };
        AddPanel(typePanel, String(UiText("Growth Type")), String("type"), Names({"kink", ""}));
    }
    auto* kinkPanel = new KinkAnglePanel(AddPage(), &data, allSymmetric);
    AddPanel(kinkPanel, String(UiText("Kink angle model")), String("kink"), Names({"subcrit", "qs"}));

    // this-> is required here: the parameter stepMap hides the member and may be null, while the
    // member is a map that lives as long as the page.
    lifePanel = new LifePanel(AddPage(), availableSolvers, solverCode, crackData, &this->stepMap,
                              allowCftSteps ? 1 : 0, true);
    AddPanel(lifePanel, String(UiText("Subcritical growth parameters")), String("subcrit"), String(""));

    quasiStaticPanel = new QuasiStaticPanel(AddPage(), &data, allowCftSteps, availableSolvers);
    AddPanel(quasiStaticPanel, String(UiText("Quasi-static growth parameters")), String("qs"), String(""));
    data.readFromFile = false;
}

GrowthParamWizard::~GrowthParamWizard()
{
    // The pages' widgets and enable groups observe `data`, a member that goes
    // before the base class would delete the pages.
    for (Z3DWizardDBox* page : pages)
        delete page;
    // Empties the list so that the base class does not find the deleted pages and delete them
    // again.
    pages.Clear();
}

// Index -1 is the last step. A front counts as symmetric only if its presence bit is set and the
// flag is true, and a single front that fails this decides the result.
bool GrowthParamWizard::AllFrontsSymmetric(const ZTools::CrackGrowthData* crackData)
{
    if (!crackData || crackData->steps.Count() == 0)
        return true;
    for (const ZTools::CrackFront& front : crackData->steps[-1].fronts) {
        const bool marked = (front.presence & ZTools::CrackFront::HAS_SYMMETRY) != 0;
        if (!marked || !front.symmetry)
            return false;
    }
    return true;
}

void GrowthParamWizard::SetParams(const GrowthParams& params)
{
    // Availability is set first because the switch below reads it. A record asking for user points
    // without the hook falls back to 1, quasi-static, while an unset one falls back to 0,
    // subcritical.
    data.userGrowthAvailable.Set(HookAvailable(ZTools::UserAPI::ON_NEW_POINT));
    switch (params.growthType) {
    case GrowthParams::UNSET:
        data.growthType.Set(data.userGrowthAvailable.value ? 2 : 0);
        break;
    case GrowthParams::SUBCRITICAL:
        data.growthType.Set(0);
        break;
    case GrowthParams::USER_POINTS:
        data.growthType.Set(data.userGrowthAvailable.value ? 2 : 1);
        break;
    default:
        data.growthType.Set(1);
        break;
    }
    lifePanel->SetParams(params);

    data.userKinkAvailable.Set(HookAvailable(ZTools::UserAPI::ON_KINK_ANGLE));
    // With symmetric fronts the record's criterion is ignored and planar (5) is forced. The limit
    // is switched off further down for the same reason.
    if (allSymmetric) {
        data.kinkCriterion.Set(5);
        data.userKinkAvailable.Set(false);
    } else {
        // Replaces only what cannot be shown: 0 becomes 6 with the hook and 1 without it, and 6
        // without the hook becomes 1. Criteria 1 to 5 pass through unchanged.
        int criterion = params.kinkAngle;
        if (criterion == 0)
            criterion = data.userKinkAvailable.value ? 6 : 1;
        else if (criterion == 6 && !data.userKinkAvailable.value)
            criterion = 1;
        data.kinkCriterion.Set(criterion);
    }
    data.kinkParameter.Set(params.kinkParameter);
    if (allSymmetric) {
        data.kinkLimit.Set(false);
    } else {
        data.kinkLimit.Set(params.maxKinkAngleSet);
        // A stored limit of 0.5236 radians shows as about 30 degrees; without a limit the field
        // shows 0.
        data.maxKinkAngle.Set(params.maxKinkAngleSet ? params.maxKinkAngle * kDegreesPerRadian : 0.0);
    }
    data.etaII.Set(params.etaII);
    data.etaIII.Set(params.etaIII);
    // The values go in before the flag, because setting the flag can run
    // KinkAnglePanel::OnChange(), which shows a warning when the list is empty.
    if (params.anisoToughSet)
        data.anisoValues = params.anisoTough;
    data.anisoTough.Set(params.anisoToughSet);

    // A negative exponent is treated as not given and becomes 2.0; zero is kept.
    data.quasiStaticN.Set(params.quasiStaticN >= 0.0 ? params.quasiStaticN : 2.0);
    data.quasiStaticLoads = params.quasiStaticLoads;
    // A record read from a file may have no map: the quasi-static steps then
    // refer to an empty one.
    data.quasiStaticStepMap = params.loadStepMap ? *params.loadStepMap : ZTools::LoadStepMap();
    data.equivType.Set(params.equivType);
    data.equivSign.Set(params.signSource);
    data.gammaII.Set(params.gammaII);
    data.gammaIII.Set(params.gammaIII);
    // From here on the pages hold the truth, so GetParams() must collect from them and not return
    // fileParams.
    data.readFromFile = false;
    quasiStaticPanel->loadSteps->SetSteps(data.quasiStaticLoads, data.quasiStaticStepMap, solverCode);
}

void GrowthParamWizard::GetParams(GrowthParams& params)
{
    if (data.readFromFile) {
        params = data.fileParams;
        return;
    }
    switch (data.growthType.value) {
    case 2:
        params.growthType = GrowthParams::USER_POINTS;
        break;
    case 1:
        // The step chooser holds its own list and map, so the user's edits have to be fetched from
        // it before the record is filled.
        data.quasiStaticLoads = quasiStaticPanel->loadSteps->Steps();
        data.quasiStaticLoads.resolved.Clear();
        data.quasiStaticStepMap = quasiStaticPanel->loadSteps->StepMap();
        params.growthType = GrowthParams::QUASI_STATIC;
        params.quasiStaticN = data.quasiStaticN.value;
        params.quasiStaticLoads = data.quasiStaticLoads;
        params.quasiStaticLoads.resolved.Clear();
        params.equivType = data.equivType.value;
        params.signSource = data.equivSign.value;
        params.gammaII = data.gammaII.value;
        params.gammaIII = data.gammaIII.value;
        // The record gets its own copy of the map, so later changes in the wizard do not reach it.
        params.loadStepMap = std::make_unique<ZTools::LoadStepMap>(data.quasiStaticStepMap);
        break;
    default: {
        // Without a map on the life page the record keeps the one it has.
        std::unique_ptr<ZTools::LoadStepMap> keptMap =
            params.loadStepMap ? std::make_unique<ZTools::LoadStepMap>(*params.loadStepMap) : nullptr;
        // Can overwrite the record's map, which is why keptMap was copied beforehand. The growth
        // type is set after this call so that it has the last word.
        lifePanel->GetParams(params);
        params.growthType = GrowthParams::SUBCRITICAL;
        const ZTools::LoadStepMap* pageMap = lifePanel->data.stepMap.get();
        params.loadStepMap = pageMap ? std::make_unique<ZTools::LoadStepMap>(*pageMap) : std::move(keptMap);
        break;
    }
    }
    // Runs for all three growth types, unlike the branches above.
    params.kinkAngle = data.kinkCriterion.value;
    params.kinkParameter = data.kinkParameter.value;
    params.maxKinkAngleSet = data.kinkLimit.value;
    // The sign is dropped: both 30 and -30 degrees are stored as about 0.5236 radians. Without a
    // limit 0 is stored.
    params.maxKinkAngle = data.kinkLimit.value ? std::fabs(data.maxKinkAngle.value * kRadiansPerDegree) : 0.0;
    params.etaII = data.etaII.value;
    params.etaIII = data.etaIII.value;
    params.anisoToughSet = data.anisoTough.value;
    // When the option is off, the list already in the record stays and only anisoToughSet tells
    // that it does not apply.
    if (data.anisoTough.value)
        params.anisoTough = data.anisoValues;
}
