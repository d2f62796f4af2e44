/*
 * Runs crack-front growth and merging in two wizard pages that share one copy of the crack data
 * and one fitter but draw into separate displays. The first page fills the merge lists, which the
 * template page fetches by name from the wizard, for instance "merge_fit_pts". The fitter's
 * extensions give the template page its mean increment, the scale for its radius. SetGrowthInput
 * loads both pages before the wizard is used, and GetGrowthResult reads them back afterwards.
 */
#include "gui/dialogs/growth/GrowMergeWizard.h"

#include "base/String.h"
#include "core/CoreRecords.h"
#include "flaws/DisplayTemplate.h"
#include "growth/step/FlawFront.h"
#include "gui/dialogs/flaw/FlawDrawing.h"
#include "gui/framework/NumericTables.h"
#include "gui/framework/UiText.h"
#include "gui/view/ViewMngr.h"
#include "records/CrackGrowthData.h"

#include <algorithm>

using namespace FX;
using ZTools::List;
using ZTools::String;
using ZTools::TemplateParams;
using ZTools::Trivex;

// FOX finds handlers through this map and not by virtual call, so without the entry paint messages
// would go to the base class's handler.
FXDEFMAP(MergeTemplateDisplayPanel) MergeTemplateDisplayPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, MergeTemplateDisplayPanel::onPaint),
};
FXIMPLEMENT(MergeTemplateDisplayPanel, TemplateDisplayPanel, MergeTemplateDisplayPanelMap,
            ARRAYNUMBER(MergeTemplateDisplayPanelMap))

MergeTemplateDisplayPanel::MergeTemplateDisplayPanel(FXComposite* parent, Z3DGlWizard* wizard,
                                                     Z3DView::DisplayManager* display, NodeCoordHandler* nodeHandler,
                                                     const ZTools::CrackGrowthData* crackData,
                                                     ZTools::FlawFront* fitter)
    : TemplateDisplayPanel(parent, wizard, display, nodeHandler, nullptr, crackData, fitter)
{
    guard = true;
    all_fronts.Set(true);
    guard = false;
}

void MergeTemplateDisplayPanel::OnEnter()
{
    // Calls the wizard panel's version directly and so bypasses TemplateDisplayPanel's own entry
    // code.
    Z3DGlWizardPanel::OnEnter();
    // Index -1 is the newest step. Without data or steps there are zero fronts, and the increment
    // below becomes 0.
    const int fronts = growthData && growthData->steps.Count() > 0 ? growthData->steps[-1].fronts.Count() : 0;
    double sum = 0.0;
    for (int i = 0; i < fronts; ++i) {
        double frontSum = 0.0;
        int count = 0;
        // Averages only the positive extensions of a front, then averages over the fronts.
        // Extensions {0.2, 0.4, 0} and {0.1} give 0.3 and 0.1, so the increment is 0.2. A front
        // without growth adds 0 but still counts in the divisor.
        if (fitter && i < fitter->extensions.Count()) {
            for (double e : fitter->extensions[i]) {
                if (e > 0.0) {
                    frontSum += e;
                    ++count;
                }
            }
        }
        sum += count > 0 ? frontSum / count : 0.0;
    }
    increment = fronts > 0 ? sum / fronts : 0.0;
    // Later entries keep the current radius even if the increment has changed. At an increment of
    // 0.2 both branches start from the same length: 0.2 / 5 = 0.04, or 20 % of 0.2.
    if (!initialised) {
        guard = true;
        if (radius_type.value == TemplateParams::AbsoluteRadius) {
            radius.Set(increment / 5.0);
        } else {
            if (radius_type.value != TemplateParams::RelativeRadius)
                radius_type.Set(TemplateParams::RelativeRadius);
            radius.Set(20.0);
        }
        guard = false;
        initialised = true;
    }
    // Rebuilt on every entry so that the list matches the number of fronts; radii set for single
    // fronts on an earlier visit are replaced by the current one.
    params.Radii.Clear();
    for (int i = 0; i < fronts; ++i)
        params.Radii.Append(radius.value);
    // Set before the update so that onPaint does not set the camera and build the preview a second
    // time.
    active = true;
    if (viewPanel)
        viewPanel->SetCamera(wizard->viewState.current);
    UpdatePreview();
}

double MergeTemplateDisplayPanel::RadiusLength(double value) const
{
    return radius_type.value == TemplateParams::RelativeRadius ? value / 100.0 * increment : value;
}

void MergeTemplateDisplayPanel::DrawFrontTemplate(const List<Trivex>& centres, const List<Trivex>& normals,
                                                  double value)
{
    // The template needs a normal per centre and at least one segment.
    if (centres.Count() < 2 || normals.Count() < centres.Count())
        return;
    // Cuts the normals down to one per centre, since the caller's list may be longer.
    List<Trivex> ownNormals;
    for (int k = 0; k < centres.Count(); ++k)
        ownNormals.Append(normals[k]);
    ZTools::DisplayTemplate shown(centres, ownNormals, &params, false);
    shown.Build(RadiusLength(value));
    DrawTemplate(shown, show_full_template.value, display, String("template"));
}

void MergeTemplateDisplayPanel::BuildPreview()
{
    // Without growth there is no scale for a template, so the radius and the wizard's value also
    // stay as they are.
    if (increment <= 0.0)
        return;
    double r = radius.value;
    // A radius of 0 stands for a fifth of the increment, in the units on show.
    if (r <= 0.0)
        r = radius_type.value == TemplateParams::RelativeRadius ? 20.0 : increment / 5.0;
    // The radius in use goes back into the field and into the selected front's entry, so a 0 is
    // replaced by the value actually drawn.
    guard = true;
    radius.Set(r);
    if (front.value >= 0 && front.value < params.Radii.Count())
        params.Radii[front.value] = r;
    guard = false;
    wizard->SetDouble(String("template_radius"), r);

    // The cast is unchecked: the entry under each of these names must exist and point to a list of
    // exactly this type.
    const List<Trivex> merged = *static_cast<List<Trivex>*>(wizard->Get(String("merge_fit_pts")).address);
    const List<Trivex> mergedNormals = *static_cast<List<Trivex>*>(wizard->Get(String("merge_frt_norm")).address);
    if (merged.Count() == 0)
        return;
    // A separate front is recognised only when exactly one is left unmerged; otherwise -1 matches
    // no front index.
    const List<int>& single = *static_cast<List<int>*>(wizard->Get(String("not_merged_frt_id")).address);
    const int unmergedFront = single.Count() == 1 ? single[0] : -1;
    double mergedRadius = r;
    double unmergedRadius = r;
    const List<double>& radii = params.Radii;
    // The edited radius belongs to the selected front, and the other curve takes its radius from
    // the list. With radii {0.04, 0.05, 0.06} and front 2 unmerged, selecting front 2 draws the
    // merged front with 0.04 and the unmerged one with 0.06.
    if (front.value == unmergedFront) {
        for (int i = 0; i < radii.Count(); ++i) {
            if (i != unmergedFront) {
                mergedRadius = radii[i];
                break;
            }
        }
    } else if (unmergedFront < radii.Count() && radii.Count() > 0) {
        unmergedRadius = radii[unmergedFront];
    }
    // Must precede the drawing, because the templates are built from a pointer to these
    // parameters.
    if (params.MaxAspect <= 0.0)
        params.MaxAspect = 0.25;
    DrawFrontTemplate(merged, mergedNormals, mergedRadius);

    const List<Trivex> unmerged = *static_cast<List<Trivex>*>(wizard->Get(String("not_merged_fit_pts")).address);
    const List<Trivex> unmergedNormals =
        *static_cast<List<Trivex>*>(wizard->Get(String("not_merged_norms")).address);
    if (unmerged.Count() > 0 && unmergedNormals.Count() > 0)
        DrawFrontTemplate(unmerged, unmergedNormals, unmergedRadius);
}

long MergeTemplateDisplayPanel::onPaint(FXObject* sender, FXSelector selector, void* event)
{
    FXHorizontalFrame::onPaint(sender, selector, event);
    if (wizard->CurrentPage() != pageIndex)
        return 0;
    // Covers a paint that arrives while the page is not yet active; later paints only redraw what
    // the display holds.
    if (!active) {
        active = true;
        if (viewPanel)
            viewPanel->SetCamera(wizard->viewState.current);
        BuildPreview();
    }
    display->Draw();
    return 1;
}

FXIMPLEMENT(GrowMergeWizard, Z3DWizard, nullptr, 0)

GrowMergeWizard::GrowMergeWizard(FXWindow* owner, const FXString& title, const Z3DView::DisplayManager* display,
                                 const Z3DView::ViewState& viewState, NodeCoordHandler* nodeHandler,
                                 const ZTools::FemModel* model, const ZTools::CrackGrowthData* crackData,
                                 std::unique_ptr<ZTools::FlawFront> frontFitter, int loadSteps)
    : Z3DGlWizard(owner, title, viewState, FXuint(DECOR_TITLE) | DECOR_BORDER | DECOR_RESIZE, 0, 0, 0, 0, 10, 10,
                  10, 10, 10, 10),
      crack_data(crackData ? crackData->Clone() : std::make_unique<ZTools::CrackGrowthData>()),
      fitter(std::move(frontFitter)), load_steps(loadSteps)
{
    // Both pages receive a raw pointer to the fitter, so a missing one is replaced by a fitter
    // without fronts.
    if (!fitter) {
        const List<List<Trivex>> none;
        fitter = std::make_unique<ZTools::FlawFront>(none, none, List<List<ZTools::FrontGeomSegment>>(), *crack_data);
    }
    display_disp = display ? display->Clone() : MakeDisplayObject();
    Z3DView::Camera crack;
    // A stored view of this name overrides the caller's. The member needs "this->" because the
    // parameter has the same name.
    if (ViewMngrBase::Instance().FindView(String(UiText("(crack)")), crack))
        this->viewState.current = crack;
    display_page = new GrowMergeDisplayPanel(switcher, this, display_disp.get(), nodeHandler, crack_data.get(), model,
                                             fitter.get());
    AddPanel(display_page, "Disp", "Templ");
    display_templ = display ? display->Clone() : MakeDisplayObject();
    template_page = new MergeTemplateDisplayPanel(switcher, this, display_templ.get(), nodeHandler, crack_data.get(),
                                                  fitter.get());
    AddPanel(template_page, "Templ", "");
    // Registers the member's address, through which the template page's BuildPreview publishes its
    // radius by name.
    Set(String("template_radius"), {Z3DDataMixin::TYPE_DOUBLE, &template_radius});
}

// Members are destroyed before the base class destructor runs, so pages left for the base to
// delete would outlive the objects they point to.
GrowMergeWizard::~GrowMergeWizard()
{
    // The pages draw into the wizard's displays and read its crack data and
    // fitter: they go first.
    DeleteChildren(switcher);
    display_page = nullptr;
    template_page = nullptr;
}

void GrowMergeWizard::SetGrowthInput(const List<ZTools::FitFrontParams::FitData>&,
                                     const ZTools::GrowthParams& params, const ZTools::GrowthVariables& variables,
                                     const Msh3D::MeshParams& meshParams, const TemplateParams& templates,
                                     const ZTools::Units& units, const List<bool>& closedFronts)
{
    // A relative radius is a percentage and cannot serve as a length, hence the fallback of 0.01.
    // The first page starts its median extension at 1.5 times this base: 0.015 for the fallback,
    // 0.06 for a radius of 0.04.
    const double base = templates.RadiusType == TemplateParams::RelativeRadius || templates.Radii.Count() == 0
                            ? 0.01
                            : templates.Radii[0];
    // The grow factors go in before the first growth, which follows them.
    display_page->SetClosedFronts(closedFronts);
    display_page->SetGrowthFactors(variables.frontMult);
    template_page->mesh_params = meshParams;
    template_page->guard = true;
    template_page->SetParams(templates);
    template_page->guard = false;
    // Comes last because it computes the growth and may throw; by then both pages already hold
    // their other inputs.
    display_page->LoadGrowthParams(params, units, base);
}

void GrowMergeWizard::SetFlawGeometry(const ZTools::FlawGeometry* flaw)
{
    display_page->SetFlawGeometry(flaw);
}

void GrowMergeWizard::GetGrowthResult(List<ZTools::FitFrontParams::FitData>&, ZTools::GrowthParams& params,
                                      ZTools::GrowthVariables& variables, Msh3D::MeshParams& meshParams,
                                      TemplateParams& templates, ZTools::Units& units,
                                      ZCore::FrontMergeDescription& merge)
{
    // A factor still in its cell editor counts as typed.
    if (display_page->grow_factor_table)
        display_page->grow_factor_table->core->acceptInput(FALSE);
    // The merge order is appended, so the caller should pass a record that does not already hold
    // one.
    display_page->GetMergeData(merge);
    display_page->GetGrowthParams(params, variables, units);
    // Follows the step values so that the multipliers left in the variables are those of the rows,
    // with 0 for a front that does not grow.
    display_page->GetFrontMultipliers(variables.frontMult);
    meshParams = template_page->mesh_params;
    template_page->GetParams(templates);
}
