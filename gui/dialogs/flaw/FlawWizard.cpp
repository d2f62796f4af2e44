/*
 * Assembles the flaw wizard around one shared record and turns that record into a finished flaw.
 * Construction creates the pages, the displays they draw in and the named links between them. Init
 * then hands in the caller's parameters and existing flaws, and the pages edit the record as the
 * user moves along. GetFlawDefinition comes last: it builds the geometry for the chosen kind and
 * adds templates, symmetry or bi-material data, anchor and placement. Pages hold raw pointers to
 * objects owned here, which fixes the order of both set-up and teardown.
 */
#include "gui/dialogs/flaw/FlawWizard.h"

#include "base/SettingsRegistry.h"
#include "femodel/FemModel.h"
#include "flaws/ParametricFlaw.h"
#include "gui/dialogs/flaw/FlawOrientPage.h"
#include "gui/dialogs/flaw/FlawTemplatePage.h"
#include "gui/dialogs/flaw/FlawTypePages.h"
#include "gui/dialogs/flaw/FlawWizardData.h"
#include "gui/dialogs/flaw/ShapePages.h"
#include "gui/dialogs/flaw/SymFlawPages.h"
#include "gui/dialogs/flaw/UserMeshPages.h"
#include "gui/dialogs/flaw/UserPointsPage.h"
#include "topology/GeomRecon.h"

#include <algorithm>

using namespace FX;
using ZTools::List;
using ZTools::String;

namespace {

// Order matters: a page's SuccessorIndex is a position in the list made here.
List<String> Names(std::initializer_list<const char*> names)
{
    List<String> list;
    for (const char* name : names)
        list.Append(String(name));
    return list;
}

} // namespace

FXIMPLEMENT(FlawWizard, Z3DWizard, nullptr, 0)

FlawWizard::FlawWizard(FXWindow* owner, const FXString& title, const Z3DView::ViewState& viewState,
                       const Z3DView::DisplayManager* display, const ZTools::GeomRecon* reconstruction,
                       ZTools::GeoSearchTree* surfaceTree, GetNodeCoordClass* nodes, ZTools::FemModel* model,
                       bool showFileOption)
    : Z3DGlWizard(owner, title, viewState, DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE, 0, 0, 0, 0, 10, 10, 10, 10, 10,
                  10),
      model(model)
{
    // The initializer list has already set model, which BuildPages passes on to the symmetry and
    // template pages.
    BuildPages(display, reconstruction, surfaceTree, nodes, showFileOption);
}

// The pages observe the record: they go before it.
FlawWizard::~FlawWizard()
{
    // Members are destroyed before the base class destructor runs, so leaving the child windows to
    // the base would let them outlive the record, icons and displays they point to.
    DeleteChildren(switcher);
}

void FlawWizard::BuildPages(const Z3DView::DisplayManager* display, const ZTools::GeomRecon* reconstruction,
                            ZTools::GeoSearchTree* surfaceTree, GetNodeCoordClass* nodes, bool showFileOption)
{
    shapeViewState = viewState;
    record = std::make_unique<FlawWizardData>();
    record->wizard = this;
    FlawWizardData* d = record.get();
    // ABAQUS applies when the setting is absent; the value goes to the two user mesh pages.
    feInput = ZTools::SettingsRegistry::Instance().ReadString("prog_defs", "fe_input", "ABAQUS");

    // Each call yields a separate display, so the two orientation pages and the template page do
    // not share one. Without a caller's display they start from a new one.
    auto modelDisplay = [display]() { return display ? display->Clone() : MakeDisplayObject(); };
    auto modelReconstruction = [reconstruction]() {
        return reconstruction ? std::make_unique<ZTools::GeomRecon>(*reconstruction)
                              : std::make_unique<ZTools::GeomRecon>();
    };
    int shape = 0;
    // Every call fills the next slot and lends out its raw pointer. The nine crack, five notch and
    // two void pages use slots 0 to 15, so a further shape page needs room for one more.
    auto shapeDisplay = [this, &shape]() {
        shapeDisplays[shape] = MakeDisplayObject();
        return shapeDisplays[shape++].get();
    };
    const List<String> placement = Names({"FlawOrient", "SymOrient"});
    // The third entry names the page itself, so a successor index of 2 shows EParams again; 0 and
    // 1 lead to the two orientation pages.
    const List<String> placementOrAgain = [](const char* self) {
        List<String> list = Names({"FlawOrient", "SymOrient"});
        list.Append(String(self));
        return list;
    }("EParams");

    auto* kind = new FlawTypePanel(switcher, d, showFileOption);
    AddPanel(kind, "FlawType", Names({"CrackType", "NotchType", "VoidType", "SymSurf"}));
    auto* surfaces = new SymSurfPanel(switcher, d, this, viewState, model);
    // The symmetry route rejoins the normal one at the crack page and so bypasses the notch and
    // void choices.
    AddPanel(surfaces, "SymSurf", "CrackType");
    auto* cracks = new CrackTypePanel(switcher, d);
    // The names stand in the order of crack codes 0 to 8; a new code needs its name at the
    // matching position.
    AddPanel(cracks, "CrackType", Names({"EParams", "TParams", "CParams", "LParams", "RParams", "LeParams",
                                          "CeParams", "UParams", "UmParams"}));

    AddPanel(new EParamsPanel(switcher, this, nullptr, shapeDisplay(), d), "EParams", placementOrAgain);
    AddPanel(new TParamsPanel(switcher, this, nullptr, shapeDisplay(), d), "TParams", placement);
    AddPanel(new CParamsPanel(switcher, this, nullptr, shapeDisplay(), d), "CParams", placement);
    AddPanel(new LParamsPanel(switcher, this, nullptr, shapeDisplay(), d), "LParams", placement);
    AddPanel(new RParamsPanel(switcher, this, nullptr, shapeDisplay(), d), "RParams", placement);
    AddPanel(new ELParamsPanel(switcher, this, nullptr, shapeDisplay(), d), "LeParams", placement);
    List<String> curvedOrAgain = Names({"FlawOrient", "SymOrient", "CeParams"});
    AddPanel(new CeParamsPanel(switcher, this, nullptr, shapeDisplay(), d), "CeParams", curvedOrAgain);
    AddPanel(new UParamsPanel(switcher, this, shapeDisplay(), d), "UParams", placement);
    AddPanel(new UmParamsPanel(switcher, this, d, shapeDisplay(), feInput), "UmParams", placement);

    auto* notches = new NotchTypePanel(switcher, d);
    AddPanel(notches, "NotchType", Names({"TEParams", "TTParams", "TCParams", "TLParams", "TCeParams"}));
    // Notch pages, like the void pages below, have no SymOrient successor because the first page
    // accepts symmetry only for cracks.
    AddPanel(new TEParamsPanel(switcher, this, nullptr, shapeDisplay(), d), "TEParams", "FlawOrient");
    AddPanel(new TTParamsPanel(switcher, this, nullptr, shapeDisplay(), d), "TTParams", "FlawOrient");
    AddPanel(new TCParamsPanel(switcher, this, nullptr, shapeDisplay(), d), "TCParams", "FlawOrient");
    AddPanel(new TLParamsPanel(switcher, this, nullptr, shapeDisplay(), d), "TLParams", "FlawOrient");
    AddPanel(new TCeParamsPanel(switcher, this, nullptr, shapeDisplay(), d), "TCeParams", "FlawOrient");

    auto* voids = new VoidTypePanel(switcher, d);
    AddPanel(voids, "VoidType", Names({"SParams", "UVParams"}));
    AddPanel(new SParamsPanel(switcher, this, nullptr, shapeDisplay(), d), "SParams", "FlawOrient");
    AddPanel(new UvParamsPanel(switcher, this, d, shapeDisplay(), feInput), "UVParams", "FlawOrient");

    // Display and reconstruction are created first because the page receives raw pointers to them;
    // the wizard keeps ownership.
    orientDisplay = modelDisplay();
    orientReconstruction = modelReconstruction();
    orientPage = new FlawOrientPanel(switcher, this, orientDisplay.get(), orientReconstruction.get(), surfaceTree,
                                     nodes, d, false);
    AddPanel(orientPage, "FlawOrient", Names({"Templates", ""}));
    symOrientDisplay = modelDisplay();
    symOrientReconstruction = modelReconstruction();
    symOrientPage = new SymFlawOrientPanel(switcher, this, symOrientDisplay.get(), symOrientReconstruction.get(),
                                           surfaceTree, nodes, d, model, false);
    AddPanel(symOrientPage, "SymOrient", "Templates");
    templateDisplay = modelDisplay();
    templatePage = new FlawTemplatePanel(switcher, this, templateDisplay.get(), d, model);
    AddPanel(templatePage, "Templates", "");

    // Starting values only: Init overwrites the bi-material flag, and the first page clears
    // sym_orient_ready again whenever it takes the symmetry route.
    d->bi_material_flag.Set(false);
    d->sym_orient_ready = false;
}

void FlawWizard::Init(const Msh3D::MeshParams& meshParams, const ZTools::TemplateParams& templateParams,
                      bool symmetryFlag, bool biMaterialFlag, double, const FlawList* otherFlaws)
{
    // The views are plain pointers into the caller's list, which must stay alive while the pages
    // use them. Clearing first keeps a repeated Init from adding flaws twice.
    otherFlawViews.Clear();
    if (otherFlaws)
        for (const auto& flaw : *otherFlaws)
            otherFlawViews.Append(flaw.get());
    // Without a list the pages get null, not a pointer to an empty list.
    orientPage->otherFlaws = otherFlaws ? &otherFlawViews : nullptr;
    symOrientPage->otherFlaws = otherFlaws ? &otherFlawViews : nullptr;
    templatePage->SetParams(meshParams, templateParams, otherFlaws);
    // The record takes its own copy, in which the first page later sets the template use and type
    // that go with the flaw kind.
    record->template_params = templateParams;
    record->symmetry_flag.Set(symmetryFlag);
    record->bi_material_flag.Set(biMaterialFlag);
}

std::unique_ptr<ZTools::FlawGeometry> FlawWizard::GetFlawDefinition(ZTools::FlawOrient& placement,
                                                                    Msh3D::MeshParams& meshParams,
                                                                    int& refinementLevel)
{
    FlawWizardData& d = *record;
    // The result is the largest of 1, the record's level and the level of a parametric shape: a
    // record level of 1 and a shape level of 3 give 3. With no shape, or one of another class, the
    // cast yields null and the shape has no say.
    refinementLevel = std::max(1, d.refinement_level);
    if (const auto* shaped = dynamic_cast<const ZTools::ParametricFlaw*>(d.shape_flaw.get()))
        refinementLevel = std::max(refinementLevel, shaped->refinementLevel);

    std::unique_ptr<ZTools::FlawGeometry> flaw;
    switch (d.flaw_kind.value) {
    case 0:
        flaw = d.makeCrackGeometry();
        break;
    case 1:
        flaw = d.makeNotchGeometry();
        break;
    default:
        flaw = d.makeVoidGeometry();
        break;
    }
    // An empty geometry stands in when the maker returns nothing, so the code below can
    // dereference flaw and the caller never gets null.
    if (!flaw)
        flaw = std::make_unique<ZTools::FlawGeometry>();
    flaw->templateParams = d.template_params;
    // Symmetry takes precedence: when both flags are set, the bi-material data is not written.
    if (d.symmetry_flag.value) {
        flaw->symmetryFlag = true;
        flaw->symmetrySurfName = d.symmetry_surf_name;
        // Any nonzero type is folded to 1.
        flaw->symmetrySurfType = d.symmetry_surf_type != 0 ? 1 : 0;
    } else if (d.bi_material_flag.value) {
        flaw->biMaterialFlag = true;
        flaw->biMaterialAngle = 0.0;
    }
    // An anchor needs a positive node id, a model and a node of that id in it; otherwise the three
    // anchor lists are left as the maker filled them.
    const ZTools::FemModel::Node* anchor =
        d.anchor_node > 0 && model ? model->nodes.Find(d.anchor_node) : nullptr;
    if (anchor) {
        // Id, position and normal are appended together so that the same index in the three lists
        // means the same anchor.
        flaw->anchorNodes.Append(d.anchor_node);
        flaw->anchorPoints.Append(anchor->position);
        flaw->anchorNormals.Append(d.anchor_normal);
    }
    // Every front gets the first radius.
    ZTools::List<double>& radii = flaw->templateParams.Radii;
    if (flaw->fronts.Count() > 1 && radii.Count() > 0) {
        // The value is copied before Clear empties the list. Three fronts with radii 0.2 and 0.1
        // end up with 0.2, 0.2, 0.2; a single front or an empty list is left unchanged.
        const double first = radii[0];
        radii.Clear();
        for (int f = 0; f < flaw->fronts.Count(); ++f)
            radii.Append(first);
    }
    placement = d.MakeFlawOrient();
    // The meshing parameters live on the template page, where Init put them, and not in the
    // record.
    meshParams = templatePage->mesh_params;
    return flaw;
}
