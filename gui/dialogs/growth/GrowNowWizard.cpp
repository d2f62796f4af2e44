/*
 * Joins two pages that each draw on their own display and geometry copy but share one growth
 * history and one front fitter, so both see the same computed step. The caller loads settings
 * through SetGrowthInput, gives the crack through SetFlawGeometry, runs the wizard and then reads
 * the choices with GetGrowthResult. The pages hold plain pointers into the wizard's members, so
 * the members must outlive the pages.
 */
#include "gui/dialogs/growth/GrowNowWizard.h"

#include "growth/step/FlawFront.h"
#include "gui/dialogs/growth/GrowthDisplayPanel.h"
#include "gui/dialogs/growth/GrowthWizardApplication.h"
#include "gui/dialogs/growth/TemplateDisplayPanel.h"
#include "gui/framework/NumericTables.h"
#include "gui/framework/UiText.h"
#include "gui/view/ViewMngr.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/GrowthVariables.h"
#include "topology/GeomRecon.h"

using namespace FX;
using ZTools::List;

FXIMPLEMENT(GrowNowWizard, Z3DWizard, nullptr, 0)

GrowNowWizard::GrowNowWizard(FXWindow* owner, const FXString& title, const Z3DView::ViewState& viewState,
                             const Z3DView::DisplayManager& modelDisplay, NodeCoordHandler* nodeHandler,
                             const ZTools::GeomRecon* geomRecon, const ZTools::FemModel* femModel,
                             const ZTools::FemResults* femResults, const ZTools::CrackGrowthData& growthData,
                             std::unique_ptr<ZTools::FlawFront> fitter, GrowthWizardApplication* app,
                             std::unique_ptr<GrowthDialogWriteCallback> writeCallback, int numLoadSteps,
                             bool appFlag)
    : Z3DGlWizard(owner, title, viewState, FXuint(DECOR_TITLE) | DECOR_BORDER | DECOR_RESIZE, 0, 0, 0, 0, 10, 10, 10,
                  10, 10, 10),
      firstDisplay(modelDisplay.Clone()),
      firstGeomRecon(geomRecon ? std::make_unique<ZTools::GeomRecon>(*geomRecon) : nullptr),
      secondDisplay(modelDisplay.Clone()),
      secondGeomRecon(geomRecon ? std::make_unique<ZTools::GeomRecon>(*geomRecon) : nullptr),
      growthData(growthData.Clone()), fitter(std::move(fitter))
{
    // The constructor parameter viewState hides the member of the same name, hence this-> below.
    // When no view is found the member keeps what the caller passed.
    Z3DView::Camera saved;
    if (ViewMngrBase::Instance().FindView(ZTools::String(UiText("(crack)")), saved))
        this->viewState.current = saved;

    // In this body the bare name fitter is the parameter, already moved from and null, and
    // growthData is the caller's object. The pages must get the members, so this-> is needed for
    // both.
    displayPage = new GrowthDisplayPanel(switcher, firstDisplay.get(), this, nodeHandler, firstGeomRecon.get(),
                                         this->growthData.get(), femModel, femResults, this->fitter.get(), app,
                                         std::move(writeCallback), numLoadSteps, appFlag);
    AddPanel(displayPage, "Disp", "Templ");
    templatePage = new TemplateDisplayPanel(switcher, this, secondDisplay.get(), nodeHandler, secondGeomRecon.get(),
                                            this->growthData.get(), this->fitter.get());
    AddPanel(templatePage, "Templ", "");
}

GrowNowWizard::~GrowNowWizard()
{
    // The pages show the copies below: they go first, and the displays must
    // not keep their canvases.
    firstDisplay->SetCanvas(nullptr);
    secondDisplay->SetCanvas(nullptr);
    // Member destructors run after this body and the base class after them, so leaving the pages
    // to the window tree would destroy them later than the copies they point to.
    delete displayPage;
    delete templatePage;
}

bool GrowNowWizard::SetGrowthInput(const List<FitData>& fits, const ZTools::GrowthParams& params,
                                   const ZTools::GrowthVariables& variables, const Msh3D::MeshParams& meshParams,
                                   const ZTools::TemplateParams& templateParams, int unitsWord,
                                   const List<bool>& closedFronts)
{
    // The variables must be stored before LoadGrowthParams, which fills its fields from them and
    // then computes the extensions.
    displayPage->LoadFitData(fits);
    displayPage->SetGrowthVariables(variables);
    const double firstRadius = templateParams.Radii.Count() > 0 ? templateParams.Radii[0] : 0.0;
    // On false the template page gets no settings and the closed fronts and factors are not
    // applied.
    if (!displayPage->LoadGrowthParams(params, unitsWord, templateParams.RadiusType, firstRadius))
        return false;
    displayPage->SetClosedFronts(closedFronts);
    // Comes after the first computation, which used the rows as they stood. SetGrowthFactors
    // computes again only if some factor differs from 1.
    displayPage->SetGrowthFactors(variables.frontMult);
    templatePage->SetTemplate(meshParams, templateParams, closedFronts);
    return true;
}

void GrowNowWizard::SetFlawGeometry(const ZTools::FlawGeometry* flaw)
{
    displayPage->SetFlaw(flaw);
    templatePage->SetFlaw(flaw);
}

void GrowNowWizard::GetGrowthResult(List<FitData>& fits, ZTools::GrowthParams& params,
                                    ZTools::GrowthVariables& variables, Msh3D::MeshParams& meshParams,
                                    ZTools::TemplateParams& templateParams, int& unitsWord)
{
    // A factor still in its cell editor counts as typed.
    if (displayPage->factorTable)
        displayPage->factorTable->core->acceptInput(FALSE);
    if (displayPage->apply_to.value == 0)
        displayPage->ApplyToAllFronts();
    displayPage->GetFitData(fits);
    // GetGrowthParams writes the extension field into distStep whatever the growth type, so the
    // caller's distance is kept aside first.
    const double passedDistance = variables.distStep;
    displayPage->GetGrowthParams(params, variables, unitsWord);
    // For user-point growth the page's field holds the extension scale factor.
    if (params.growthType == ZTools::GrowthParams::USER_POINTS) {
        // With 0.2 passed in and 1.5 in the field, userExtScale becomes 1.5 and distStep goes back
        // to 0.2.
        variables.userExtScale = variables.distStep;
        variables.distStep = passedDistance;
    }
    displayPage->GetFrontMultipliers(variables.frontMult);
    meshParams = templatePage->mesh_params;
    templatePage->GetParams(templateParams);
}
