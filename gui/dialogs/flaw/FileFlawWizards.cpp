/*
 * Sets up a wizard that places a flaw read from a file and then chooses its template. The shared
 * constructor copies the flaw, display and reconstruction into objects the wizard owns, and the
 * derived constructors then add an orientation page and, last, the template page. The pages
 * receive raw pointers to those objects, which ties them to the wizard's lifetime. SetMeshParams
 * primes the template page; GetResult takes the placement from the record and the mesh and
 * template parameters from that page.
 */
#include "gui/dialogs/flaw/FileFlawWizards.h"

#include "flaws/FlawGeometry.h"
#include "flaws/ParametricFlaw.h"
#include "gui/dialogs/flaw/FlawOrientPage.h"
#include "gui/dialogs/flaw/FlawTemplatePage.h"
#include "gui/dialogs/flaw/FlawWizardData.h"
#include "gui/dialogs/flaw/SymFlawPages.h"
#include "gui/framework/DialogBox.h"
#include "topology/GeomRecon.h"

using namespace FX;
using ZTools::FlawGeometry;

namespace {

/// The type codes the pages read as "a flaw read from a file".
constexpr int kFileCrack = 100;
constexpr int kFileNotch = 101;
constexpr int kFileVoid = 102;

std::unique_ptr<Z3DView::DisplayManager> CopyOrNew(const Z3DView::DisplayManager* display)
{
    // A page needs a display to draw on even when the caller has none, so null yields a new one.
    return display ? display->Clone() : MakeDisplayObject();
}

} // namespace

FXIMPLEMENT(FileFlawWizard, Z3DGlWizard, nullptr, 0)
FXIMPLEMENT(FlawOrientWizard, FileFlawWizard, nullptr, 0)
FXIMPLEMENT(SymFlawOrientWizard, FileFlawWizard, nullptr, 0)

FileFlawWizard::FileFlawWizard(FXWindow* owner, const FXString& title, const Z3DView::ViewState& viewState,
                               const Z3DView::DisplayManager* display, const ZTools::GeomRecon* reconstruction,
                               const FlawGeometry& fileFlaw)
    : Z3DGlWizard(owner, title, viewState, DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE, 0, 0, 0, 0, 10, 10, 10, 10, 10,
                  10)
{
    // The derived constructors pass record.get() to their pages, so the record has to be filled
    // here, before either of them adds one.
    record = std::make_unique<FlawWizardData>();
    FlawWizardData& d = *record;
    // A plain parametric flaw holding what the file gave, refined once as
    // every shape page's flaw is.
    auto copy = std::make_unique<ZTools::ParametricFlaw>();
    // The cast selects the base-class assignment: only the FlawGeometry part is overwritten, and
    // whatever ParametricFlaw adds keeps its constructed state.
    static_cast<FlawGeometry&>(*copy) = fileFlaw;
    copy->refinementLevel = 1;
    d.shape_flaw = std::move(copy);
    // Each branch sets flaw_kind and the one type code that goes with it: a notch gives flaw_kind
    // 1 and notch_type 101, and leaves crack_type and void_type alone. A kind that is neither
    // Crack nor Notch ends in the last branch as a void.
    if (fileFlaw.flawKind == FlawGeometry::Crack) {
        d.flaw_kind.Set(0);
        d.crack_type.Set(kFileCrack);
    } else if (fileFlaw.flawKind == FlawGeometry::Notch) {
        d.flaw_kind.Set(1);
        d.notch_type.Set(kFileNotch);
    } else {
        d.flaw_kind.Set(2);
        d.void_type.Set(kFileVoid);
    }
    orientDisplay = CopyOrNew(display);
    this->reconstruction = reconstruction ? std::make_unique<ZTools::GeomRecon>(*reconstruction)
                                          : std::make_unique<ZTools::GeomRecon>();
}

// The pages observe the record: they go before it.
FileFlawWizard::~FileFlawWizard()
{
    // Members are destroyed after this body but before the base class, so pages left for the base
    // to delete would outlive the record and the displays.
    DeleteChildren(switcher);
}

void FileFlawWizard::AddTemplatePage(const Z3DView::DisplayManager* display)
{
    FlawWizardData& d = *record;
    templateDisplay = CopyOrNew(display);
    templatePage = new FlawTemplatePanel(switcher, this, templateDisplay.get(), record.get(), nullptr);
    AddPanel(templatePage, "Templates", "");
    const FlawGeometry& flaw = *d.shape_flaw;
    // A void has no radius to take over: it gets 0 and returns before the radii below are read.
    if (flaw.flawKind != FlawGeometry::Crack && flaw.flawKind != FlawGeometry::Notch) {
        templatePage->SetFileTemplate(false, flaw.templateParams);
        d.template_radius = 0.0;
        return;
    }
    // The file's own template and radii stand: the page proposes none of its own.
    templatePage->SetFileTemplate(true, flaw.templateParams);
    const ZTools::TemplateParams& t = flaw.templateParams;
    // A crack takes the first entry of Radii, or 0 when the list is empty, so radii of 0.2 and 0.1
    // give 0.2. A notch takes NotchRadius.
    if (flaw.flawKind == FlawGeometry::Crack)
        d.template_radius = t.Radii.Count() > 0 ? t.Radii[0] : 0.0;
    else
        d.template_radius = t.NotchRadius;
}

void FileFlawWizard::SetMeshParams(const Msh3D::MeshParams& meshParams)
{
    // Needs the page made by AddTemplatePage, which both derived constructors have called by the
    // time they return.
    templatePage->SetParams(meshParams, record->shape_flaw->templateParams, nullptr);
}

void FileFlawWizard::GetResult(ZTools::FlawOrient& placement, Msh3D::MeshParams& meshParams,
                               ZTools::TemplateParams& templateParams)
{
    placement = record->MakeFlawOrient();
    templatePage->GetParams(meshParams, templateParams);
}

FlawOrientWizard::FlawOrientWizard(FXWindow* owner, const FXString& title, const Z3DView::ViewState& viewState,
                                   const Z3DView::DisplayManager* display, const ZTools::GeomRecon* reconstruction,
                                   ZTools::GeoSearchTree* surfaceTree, const FlawGeometry& fileFlaw,
                                   GetNodeCoordClass* nodes)
    : FileFlawWizard(owner, title, viewState, display, reconstruction, fileFlaw)
{
    // Here the bare name reconstruction is the constructor's parameter, which may be null; this->
    // hands the page the wizard's own copy, which is always set by the base constructor.
    auto* orient = new FlawOrientPanel(switcher, this, orientDisplay.get(), this->reconstruction.get(), surfaceTree,
                                       nodes, record.get(), true);
    AddPanel(orient, "FlawOrient", "Templates");
    record->show_local_axes.Set(false);
    AddTemplatePage(display);
}

SymFlawOrientWizard::SymFlawOrientWizard(FXWindow* owner, const FXString& title, const Z3DView::ViewState& viewState,
                                         const Z3DView::DisplayManager* display,
                                         const ZTools::GeomRecon* reconstruction, ZTools::GeoSearchTree* surfaceTree,
                                         const FlawGeometry& fileFlaw, GetNodeCoordClass* nodes,
                                         ZTools::FemModel* model, const ZTools::List<int>& surfaceNodes,
                                         const ZTools::String& surfaceName, int surfaceType,
                                         const ZTools::Trivex& normal, double planeOffset)
    : FileFlawWizard(owner, title, viewState, display, reconstruction, fileFlaw)
{
    // The symmetry data goes in before the page is built, because the page is handed this record
    // and InitFromSymmetryPlane runs right after.
    FlawWizardData& d = *record;
    d.symmetry_flag.Set(true);
    d.anchor_candidates = surfaceNodes;
    d.symmetry_surf_name = surfaceName;
    d.symmetry_surf_type = surfaceType;
    // Normal and offset belong together as n . x + d = 0: normal (0, 1, 0) with offset -2 is the
    // plane y = 2.
    d.sym_normal = normal;
    d.sym_plane_offset = planeOffset;
    // The plane is chosen: entering the page must not place the flaw anew.
    d.sym_orient_ready = true;
    orientPage = new SymFlawOrientPanel(switcher, this, orientDisplay.get(), this->reconstruction.get(), surfaceTree,
                                        nodes, record.get(), model, true);
    orientPage->InitFromSymmetryPlane();
    AddPanel(orientPage, "FlawOrient", "Templates");
    AddTemplatePage(display);
    d.show_local_axes.Set(false);
}
