/*
 * Sets up the crack-front mesh template and previews it on the placed flaw. OnEnter derives a
 * starting radius from the kind and type of the flaw, and later edits reach template_params
 * through OnChange or the configure dialog. UpdateTemplate then adjusts the refinement of the
 * shape flaw, warns about doubtful values and redraws. The flags drawn and updates_enabled hold
 * back the updates started by OnChange. OnNext settles the template type and hands the parameters
 * to the placed flaw, and GetParams gives them to the caller.
 */
#include "gui/dialogs/flaw/FlawTemplatePage.h"

#include "flaws/DisplayTemplate.h"
#include "flaws/FlawGeometry.h"
#include "flaws/ParametricFlaw.h"
#include "gui/dialogs/analysis/MeshParamsPanel.h"
#include "gui/dialogs/analysis/TemplatePanels.h"
#include "gui/dialogs/flaw/FlawDrawing.h"
#include "gui/dialogs/flaw/FlawWizardData.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"
#include "gui/view/CameraBuilders.h"

#include <algorithm>
#include <cmath>

using namespace FX;
using ZTools::List;
using ZTools::String;
using ZTools::TemplateParams;
using ZTools::Trivex;

// Messages without an entry here go on to the map of Z3DGlWizardPanel.
FXDEFMAP(FlawTemplatePanel) FlawTemplatePanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, FlawTemplatePanel::onPaint),
    FXMAPFUNC(SEL_COMMAND, FlawTemplatePanel::ID_MESH_PARAMS, FlawTemplatePanel::onCmdMeshParams),
    FXMAPFUNC(SEL_COMMAND, FlawTemplatePanel::ID_CONFIGURE, FlawTemplatePanel::onCmdConfigure),
};
FXIMPLEMENT(FlawTemplatePanel, Z3DGlWizardPanel, FlawTemplatePanelMap, ARRAYNUMBER(FlawTemplatePanelMap))

namespace {

/// The text an unused radius field shows.
const char* const kNoRadius = "--";

// The list must not be empty: a sum of 0 divided by a count of 0 gives no number, and comparisons
// with it would be false.
double MeanOf(std::initializer_list<double> values)
{
    double sum = 0.0;
    for (double v : values)
        sum += v;
    return sum / static_cast<double>(values.size());
}

} // namespace

FlawTemplatePanel::FlawTemplatePanel(FXComposite* parent, Z3DGlWizard* wizard, Z3DView::DisplayManager* display,
                                     FlawWizardData* record, const ZTools::FemModel* femModel)
    : Z3DGlWizardPanel(parent, display, wizard, nullptr), data(record), model(femModel)
{
    // The stored preferences are only a start; SetParams replaces them with the caller's values.
    mesh_params.LoadPrefs();
    auto* group = new FXGroupBox(this, UiLabel("Crack front mesh template"),
                                 FXuint(GROUPBOX_NORMAL) | FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_X, 0, 0, 0, 0, 4,
                                 4, 4, 4);
    group->setVSpacing(4);
    auto* column = new FXVerticalFrame(group, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    auto* row = new FXHorizontalFrame(column, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(row, UiLabel("Template radius:"));
    radius_field = new Z3DFloatFieldObs(&radius_value, row, 9, nullptr, 0,
                                        FXuint(TEXTFIELD_REAL) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK);
    new Z3DCheckButtonObs(&data->show_full_template, column, UiLabel("Display full template"));
    auto* buttons = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    mesh_button = new FXButton(buttons, UiLabel("Meshing parameters"), nullptr, this, ID_MESH_PARAMS);
    configure_button = new FXButton(buttons, UiLabel("Configure template"), nullptr, this, ID_CONFIGURE,
                                    FXuint(BUTTON_NORMAL) | LAYOUT_RIGHT);
    // Typing in the field changes radius_value, and OnChange(double) copies it into the first
    // entry of Radii. The id is -1 because neither OnChange method reads it.
    radius_value.AddObserver(static_cast<DoubleObserver*>(this), -1);
    data->show_full_template.AddObserver(static_cast<BoolObserver*>(this), -1);

    // Building the page overwrites the template parameters in the record, so SetParams or
    // SetFileTemplate has to be called after construction to have an effect.
    TemplateParams& t = data->template_params;
    t.UseTemplates = true;
    t.TemplateType = TemplateParams::CrackTemplate;
    t.RadiusType = TemplateParams::AbsoluteRadius;
    t.Radii = List<double>{0.1};
    t.ProgRatio = 1.0;
    t.NumRings = 3;
    t.NumCirc = 8;
    t.MaxAspect = 2.0;
    t.SimpleIntersect = false;
    t.FrontElemType = TemplateParams::WedgeFront;
    t.UseQrtrPoints = true;
    t.ConstrainedFront = true;
    t.TetElems = false;
    t.NotchRadius = 0.0;
    data->show_full_template.Set(false);
}

// The record may outlive the page; a page still leaves nobody holding a pointer to it.
FlawTemplatePanel::~FlawTemplatePanel()
{
    data->show_full_template.RemoveObserver(static_cast<BoolObserver*>(this));
}

// The parameters are copied, but the list of other flaws is kept by pointer and read at each
// redraw, so it has to stay alive while the page draws.
void FlawTemplatePanel::SetParams(const Msh3D::MeshParams& meshing, const TemplateParams& templates,
                                  const FlawList* otherFlaws)
{
    mesh_params = meshing;
    data->template_params = templates;
    other_flaws = otherFlaws;
}

// After this call OnEnter no longer replaces the radius list of a crack, and OnNext leaves the
// template type, notch radius and draft alone. When the values are not from a file, templates are
// switched on and the radius list starts empty.
void FlawTemplatePanel::SetFileTemplate(bool fromFile, const TemplateParams& templates)
{
    data->template_params = templates;
    if (!fromFile) {
        data->template_params.UseTemplates = true;
        data->template_params.Radii = List<double>();
    }
    use_file_template = true;
}

void FlawTemplatePanel::GetParams(Msh3D::MeshParams& meshing, TemplateParams& templates)
{
    meshing = mesh_params;
    // The output type is written into the record's parameters before the copy, so the caller and
    // the record hold the same value.
    data->template_params.ModelOutputType = data->output_type.value;
    templates = data->template_params;
}

void FlawTemplatePanel::OnEnter()
{
    Z3DGlWizardPanel::OnEnter();
    FlawWizardData& d = *data;
    TemplateParams& t = d.template_params;
    const int kind = d.flaw_kind.value;
    // A crack after a notch or a void gets its radius and template back; a
    // notch's radius is its tip radius.
    radius_field->enable();
    configure_button->enable();
    if (kind != 0)
        radius_field->disable();

    if (kind == 0) {
        // Without a shape flaw the radius starts at -1, which the check further down turns into 0.
        double radius = d.shape_flaw ? d.shape_flaw->DefaultTemplateRadius() : -1.0;
        bool coarsenOff = false;
        // Types 1 and 2 cap the default radius at a tenth of one dimension: a default of 0.3 with
        // t_d at 2 becomes 0.2. Types without a case keep the default.
        switch (d.crack_type.value) {
        case 1:
            radius = std::min(radius, d.t_d.value / 10.0);
            // Long, thin shapes turn the coarsening off. With t_a, t_b and t_c at 1, 2 and 3 the
            // mean is 2, so t_d has to exceed 29.
            coarsenOff = d.t_d.value > 14.5 * MeanOf({d.t_a.value, d.t_b.value, d.t_c.value});
            break;
        case 2:
            radius = std::min(radius, d.c_g.value / 10.0);
            coarsenOff = d.c_g.value >
                         14.5 * MeanOf({d.c_a.value, d.c_b.value, d.c_c.value, d.c_d.value, d.c_e.value, d.c_f.value});
            break;
        case 3:
            coarsenOff = d.l_a.value > 14.5 * d.l_b.value;
            break;
        case 4:
            coarsenOff = true;
            break;
        case 5:
            coarsenOff = d.le_a.value > 14.5 * d.le_r.value;
            break;
        case 7:
            radius = d.template_radius;
            break;
        case 8:
            radius = 0.1;
            break;
        case 100:
            if (use_file_template)
                radius = d.template_radius;
            break;
        default:
            break;
        }
        // OnEnter only clears this flag. Going back to a compact shape does not set it again;
        // SetParams or the meshing dialog can.
        if (coarsenOff)
            mesh_params.DoCoarsenCrackMouth = false;
        // The list is filled before radius_value is set, because OnChange stores a value only if
        // Radii already has a first entry.
        if (!use_file_template)
            t.Radii = List<double>{radius};
        radius_value.Set(radius);
        // A radius of 0 means no template: DrawTemplates skips the front, while IsComplete still
        // accepts the page for a crack template.
        if (t.Radii.Count() > 0 && t.Radii[0] <= 0.0) {
            t.Radii[0] = 0.0;
            radius_value.Set(0.0);
        }
    } else if (kind == 1) {
        t.Radii = List<double>();
        if (use_file_template) {
            t.Radii.Append(d.template_radius);
        } else {
            t.UseTemplates = true;
            const double tip = d.NotchTipRadius();
            // The notch types from EllipseNotchShape to CurvedEllipseNotchShape take their tip
            // radius as the template radius. Others leave the list empty, and the field then shows
            // 0.
            if (d.notch_type.value >= FlawWizardData::EllipseNotchShape &&
                d.notch_type.value <= FlawWizardData::CurvedEllipseNotchShape)
                t.Radii.Append(tip);
        }
        radius_value.Set(t.Radii.Count() > 0 ? t.Radii[0] : 0.0);
    } else {
        t.UseTemplates = false;
        t.Radii = List<double>();
        radius_field->disable();
        configure_button->disable();
    }
    // The value shown is the notch's radius; only a void shows none.
    if (kind != 0 && kind != 1)
        radius_field->setText(kNoRadius);
    // UpdateTemplate compares later radii with these to find a sharp drop, so they are taken once
    // the starting radius is settled.
    radii_on_enter = t.Radii;
    // The view must be saved before the camera is turned to the flaw below, since OnBack restores
    // it.
    saved_camera = viewPanel ? viewPanel->GetCamera() : Z3DView::Camera();
    if (viewPanel && d.placed_flaw) {
        Trivex centre, extents, first, second, third;
        d.placed_flaw->PrincipalBox(centre, extents, first, second, third);
        // The camera is fitted to the principal box of the placed flaw and keeps the current
        // perspective setting.
        viewPanel->SetCamera(
            Z3DView::MakeFrameCamera(centre, extents, first, second, 35.0, viewPanel->GetCamera().perspective));
    }
}

// A void needs no radius. A crack template needs an entry, which may be 0, while a notch template
// needs a first radius above 0. Other template types pass without a check.
bool FlawTemplatePanel::IsComplete()
{
    if (data->flaw_kind.value == 2)
        return true;
    const TemplateParams& t = data->template_params;
    if (t.TemplateType == TemplateParams::CrackTemplate)
        return t.Radii.Count() > 0;
    if (t.TemplateType == TemplateParams::NotchTemplate)
        return t.Radii.Count() > 0 && t.Radii[0] > 0.0;
    return true;
}

void FlawTemplatePanel::OnNext()
{
    Z3DGlWizardPanel::OnNext();
    FlawWizardData& d = *data;
    TemplateParams& t = d.template_params;
    if (!use_file_template) {
        const int notch = d.notch_type.value;
        const ZTools::ObsValue<double>* tips[5] = {&d.te_tip_radius, &d.tt_tip_radius, &d.tc_tip_radius,
                                                   &d.tl_tip_radius, &d.tce_tip_radius};
        // The table follows the order of the notch types from EllipseNotchShape on: the third type
        // gives k = 2 and so tc_tip_radius. A type outside the table gives a radius of 0 and with
        // it a crack template.
        const int k = notch - FlawWizardData::EllipseNotchShape;
        t.NotchRadius = k >= 0 && k < 5 ? tips[k]->value : 0.0;
        t.TemplateType = t.NotchRadius != 0.0 ? TemplateParams::NotchTemplate : TemplateParams::CrackTemplate;
        // A file notch keeps the draft it was read with.
        if (t.TemplateType == TemplateParams::NotchTemplate)
            d.NotchDraft(t.NotchDraftAngle, t.NotchDraftLocation);
    }
    // The placed flaw gets its copy only now, after the template type and notch values have been
    // settled.
    if (d.placed_flaw)
        d.placed_flaw->templateParams = t;
    const bool throughOrCenter = d.flaw_kind.value == 0 && (d.crack_type.value == 1 || d.crack_type.value == 2);
    const int passes = throughOrCenter ? 3 : 5;
    // One refinement level is added for each halving that still leaves at least 8 segments, up to
    // the limit. With 40 segments the values 40, 20 and 10 pass and 5 stops the loop, so three
    // levels are added. With 100 segments it is four, or three for crack types 1 and 2.
    for (int i = 0; i < passes; ++i) {
        if (max_template_segments / std::ldexp(1.0, i) < 8.0)
            break;
        ++d.refinement_level;
    }
}

void FlawTemplatePanel::OnBack()
{
    // Undoes the camera change of OnEnter, so the page before shows the view the user had there.
    if (viewPanel)
        viewPanel->SetCamera(saved_camera);
    Z3DGlWizardPanel::OnBack();
}

void FlawTemplatePanel::OnChange(double value, int)
{
    // The value is stored even while redraws are held back; only the drawing waits. The other
    // radii in the list are not touched.
    if (data->template_params.Radii.Count() > 0)
        data->template_params.Radii[0] = value;
    if (drawn && updates_enabled)
        UpdateTemplate();
}

void FlawTemplatePanel::OnChange(bool, int)
{
    if (drawn && updates_enabled)
        UpdateTemplate();
}

void FlawTemplatePanel::UpdateTemplate()
{
    display->DeleteGroup(String("flaw"));
    display->DeleteGroup(String("template"));
    const List<double>& radii = data->template_params.Radii;
    // Refinement depends on the radius in force, so it is brought up to date before the flaw is
    // drawn again.
    RefineForTemplate();
    // Radii added since OnEnter have no earlier value, so their present one becomes the reference.
    // This keeps the index below in range and raises no warning for them.
    while (radii_on_enter.Count() < radii.Count())
        radii_on_enter.Append(radii[radii_on_enter.Count()]);
    for (int i = 0; i < radii.Count(); ++i) {
        const double before = radii_on_enter[i];
        // Warns when a radius falls to a two-hundredth of its reference or less: from 0.1 that is
        // 0.0005. Zero is left out, as it stands for no template, and the break keeps it to one
        // message per update.
        if (before > 0.0 && radii[i] > 0.0 && radii[i] <= before / 200.0) {
            Z3DMessages::Warning(this, MBOX_OK, UiText("Template Radius"), "%s",
                                  UiText("A very small template radius can lead to innaccurate SIFs"));
            break;
        }
    }
    // A warning box above lets the page paint, which draws the groups too.
    Redraw();
    // This goes to the unplaced flaw; OnNext does the same for the placed one.
    if (data->shape_flaw)
        data->shape_flaw->templateParams = data->template_params;
    // A count of 7 warns and 8 does not. The flag keeps the message from coming back at each later
    // change.
    if (!odd_circ_warned && data->template_params.NumCirc % 2 != 0) {
        Z3DMessages::Warning(this, MBOX_OK, UiText("M-Integral Warning"), "%s",
                              UiText("M-Integral cannot be computed with odd number of circumferential elements."));
        odd_circ_warned = true;
    }
}

void FlawTemplatePanel::RefineForTemplate()
{
    FlawWizardData& d = *data;
    // The cast gives null both for a flaw of another class and for a missing one, so the test
    // below covers the two cases.
    auto* shaped = dynamic_cast<ZTools::ParametricFlaw*>(d.shape_flaw.get());
    const List<double>& radii = d.template_params.Radii;
    if (!shaped || d.flaw_kind.value != 0 || radii.Count() == 0)
        return;
    // Patches much larger than the template would leave it too few surface
    // points to follow: one more subdivision pass at insertion. The pass
    // follows the radius in force: an earlier radius's pass is taken back
    // first (while the count is still the one left here), so that a run of
    // small radii typed in turn does not stack passes, each of which
    // quarters the patches.
    int level = shaped->refinementLevel;
    // If a pass raised level 2 to 3, the next call finds 3 and starts from 2 again. A level
    // changed elsewhere, or another flaw, no longer matches and is taken as the new base.
    if (shaped == template_pass_flaw && level == template_pass_level)
        level = template_pass_base;
    template_pass_flaw = shaped;
    template_pass_base = level;
    // The lower bound of 1 keeps a level of 0 from dividing by zero.
    const double perLevel = shaped->MeanPatchArea() / std::max(1, level);
    const int type = d.crack_type.value;
    // With type 1 and a radius of 0.1 the limit is 2.5; a mean patch area of 6 at level 2 gives 3,
    // so the level rises to 3. Types above 7 get a negative limit and thus no extra pass.
    const double limit = type <= 6 ? 25.0 * radii[0] : type == 7 ? radii[0] : -1.0;
    if (radii[0] > 0.0 && limit > 0.0 && perLevel > limit)
        ++level;
    shaped->refinementLevel = level;
    template_pass_level = level;
}

void FlawTemplatePanel::DrawFlaws()
{
    if (data->placed_flaw)
        DrawFlawSurface(*data->placed_flaw, display, String("flaw"), true);
    if (other_flaws)
        for (const auto& other : *other_flaws)
            DrawFlawSurface(*other, display, String("flaw"), false);
}

void FlawTemplatePanel::DrawTemplates()
{
    const ZTools::FlawGeometry* flaw = data->placed_flaw.get();
    if (!flaw || flaw->flawKind >= ZTools::FlawGeometry::Void)
        return;
    const List<double>& radii = data->template_params.Radii;
    for (int i = 0; i < flaw->frontGeometry.Count(); ++i) {
        if (radii.Count() == 0)
            continue;
        // Fronts beyond the end of the list use the first radius: with radii 0.1 and 0.2, a third
        // front gets 0.1.
        const double radius = i < radii.Count() ? radii[i] : radii[0];
        if (radius <= 0.0 || flaw->frontGeometry[i].Count() == 0 || !flaw->IsTemplateFront(i))
            continue;
        ZTools::DisplayTemplate shown(flaw->frontGeometry[i], &data->template_params, data->symmetry_flag.value);
        // Build comes before the segment count is read. OnNext uses that count to choose the
        // number of refinement levels.
        shown.Build(radius);
        max_template_segments = shown.maxIntervalsPerSegment;
        DrawTemplate(shown, data->show_full_template.value, display, String("template"));
    }
}

long FlawTemplatePanel::onPaint(FXObject* sender, FXSelector selector, void* event)
{
    FXHorizontalFrame::onPaint(sender, selector, event);
    if (wizard->CurrentPage() != pageIndex)
        return 0;
    // From here on OnChange may redraw; before the first paint it only stores values.
    drawn = true;
    Redraw();
    return 1;
}

void FlawTemplatePanel::Redraw()
{
    display->DeleteGroup(String("flaw"));
    display->DeleteGroup(String("template"));
    DrawFlaws();
    DrawTemplates();
    display->Draw();
}

long FlawTemplatePanel::onCmdMeshParams(FXObject*, FXSelector, void*)
{
    Z3DDialogBox box(this, UiLabel("Meshing parameters"));
    auto* panel = new MeshParamsPanel(box.container, &box, mesh_params, model);
    // The panel is a child of the box, so its values are read while the box still exists.
    // Cancelling leaves mesh_params unchanged.
    if (box.execute(PLACEMENT_CURSOR))
        panel->StoreParams(mesh_params);
    return 1;
}

long FlawTemplatePanel::onCmdConfigure(FXObject*, FXSelector, void*)
{
    // The preview display outlives the dialog whose panel draws into it.
    std::unique_ptr<Z3DView::DisplayManager> preview = MakeDisplayObject();
    const Z3DView::ViewState viewState;
    Z3DDialogBox box(this, UiLabel("Configure template"));
    TemplateParams& t = data->template_params;
    NotchTemplateConfigure* notch = nullptr;
    CrackTemplateConfigure* crack = nullptr;
    // Exactly one of the two panels is created, and the same pointer decides below where the
    // parameters are read from.
    if (t.TemplateType == TemplateParams::NotchTemplate) {
        double radius = data->NotchTipRadius();
        // A negative tip radius means the record has none to offer, so the one stored in the
        // parameters is used.
        if (radius < 0.0)
            radius = t.NotchRadius;
        double angle = 0.0;
        double location = t.NotchDraftLocation;
        data->NotchDraft(angle, location);
        // The draft angle is in degrees and the panel takes radians: 30 becomes about 0.5236.
        notch = new NotchTemplateConfigure(box.container, viewState, preview.get(), radius, angle * M_PI / 180.0);
        notch->SetParams(t);
    } else {
        crack = new CrackTemplateConfigure(box.container, viewState, preview.get());
        crack->SetParams(t, data->symmetry_flag.value);
    }
    if (!box.execute(PLACEMENT_CURSOR))
        return 1;
    // Changes reported while the parameters are replaced do not redraw; the single UpdateTemplate
    // call afterwards refines, warns and draws with the complete set.
    updates_enabled = false;
    t = notch ? notch->GetParams() : crack->GetParams();
    updates_enabled = true;
    UpdateTemplate();
    return 1;
}
