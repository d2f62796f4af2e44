/*
 * Lets the user type the dimensions of a crack, void or notch and shows the shape as it is edited.
 * The fields write straight into the shared FlawWizardData record, whose values notify the page,
 * and the page redraws its preview from the record. Surface pages draw refined geometry, outline
 * pages draw generated boundary points, and notch pages also fill in the template parameters.
 * Going forward turns the record into `shape_flaw`; going back drops it. Concrete pages zero their
 * values on construction, and `building` is cleared once that is done.
 */
#include "gui/dialogs/flaw/ShapePages.h"

#include "gui/dialogs/flaw/FlawAdvGeomDialog.h"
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
#include <functional>

using namespace FX;
using ZTools::List;
using ZTools::ObsValue;
using ZTools::Trivex;
using ZTools::Vec2D;

namespace {

// Centre of the preview camera spheres and the point handed to Refine.
const Trivex kOrigin(0.0, 0.0, 0.0);

/// p is far from q by the factor when either is at least that many times the other.
bool FarBy(double p, double q, double factor)
{
    // The test works in both directions, so the order of p and q does not matter: with factor 2,
    // both (6, 3) and (3, 6) are far. Both bounds are inclusive, so a ratio of exactly 2 already
    // counts.
    return p >= factor * q || p <= q / factor;
}

/// The outline point count of the elliptical pages: the base, doubled,
/// tripled or quadrupled as the semi-axes are 2, 5 or 10 times apart.
int ScaledBase(int base, const std::function<bool(double)>& far)
{
    // Stays at the base when the axes are less than twice apart.
    int chosen = base;
    // Must stay in ascending order, because a later match overwrites an earlier one. For a = 6 and
    // b = 1 with base 50, factor 2 gives 100, factor 5 gives 150, and factor 10 does not match, so
    // the result is 150.
    const double factors[3] = {2.0, 5.0, 10.0};
    for (int k = 0; k < 3; ++k)
        if (far(factors[k]))
            chosen = base * (k + 2);
    return chosen;
}

/// The plane points as crack-plane points, the first `count` of them.
List<Trivex> InPlane(const List<Vec2D>& points, int count)
{
    // A count larger than the list is cut to the list's length, and a zero or negative count gives
    // an empty result. The z of 0 puts the points in the flaw's own plane.
    List<Trivex> result;
    for (int k = 0; k < std::min(count, points.Count()); ++k)
        result.Append(Trivex(points[k].x, points[k].y, 0.0));
    return result;
}

double Largest(std::initializer_list<double> values)
{
    // The list must not be empty, since std::max over an empty list is undefined.
    return std::max(values);
}

} // namespace

// ---------------------------------------------------------------- family pattern

FXDEFMAP(FlawShapePanel) FlawShapePanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, FlawShapePanel::onPaint),
    FXMAPFUNC(SEL_COMMAND, FlawShapePanel::ID_ADVANCED_GEOMETRY, FlawShapePanel::onCmdAdvancedGeometry),
};
// The families below pass no map of their own, so FOX looks further up the class chain and finds
// the paint and button handlers in this one. A page that needs another message must bring its own
// map.
FXIMPLEMENT_ABSTRACT(FlawShapePanel, Z3DGlWizardPanel, FlawShapePanelMap, ARRAYNUMBER(FlawShapePanelMap))
FXIMPLEMENT_ABSTRACT(SurfaceShapePanel, FlawShapePanel, nullptr, 0)
FXIMPLEMENT_ABSTRACT(OutlineShapePanel, FlawShapePanel, nullptr, 0)

FlawShapePanel::FlawShapePanel(FXComposite* parent, Z3DGlWizard* wizard, Z3DView::DisplayManager* display,
                               FlawWizardData* record, const char* title, FXIcon* picture,
                               const std::vector<Parameter>& shapeParameters, bool withAdvanced)
    : Z3DGlWizardPanel(parent, display, wizard, nullptr), data(record), building(true), parameters(shapeParameters)
{
    auto* group = new FXGroupBox(this, UiLabel(title), FXuint(GROUPBOX_NORMAL) | FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_X,
                                 0, 0, 0, 0, 4, 4, 4, 4);
    group->setVSpacing(withAdvanced ? 0 : 4);
    auto* row = new FXHorizontalFrame(group, FXuint(FRAME_NONE) | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    // Two columns, label and field, so children must be added in pairs to keep the rows aligned.
    // It is kept as a member because the ring page adds its check buttons to it later.
    parameterMatrix = new FXMatrix(row, 2, FXuint(MATRIX_BY_COLUMNS), 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    for (const auto& [label, value] : parameters) {
        new FXLabel(parameterMatrix, label, nullptr, LABEL_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
        // The field is bound to the value inside the record, so the pointers in `parameters` must
        // stay valid for as long as the page lives.
        new Z3DFloatFieldObs(value, parameterMatrix, 10, nullptr, 0,
                             FXuint(TEXTFIELD_REAL) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK, 0, 0, 0, 0, 2, 2, 2,
                             2);
        // After the field, so that the field shows a value before the preview follows it.
        value->AddObserver(static_cast<DoubleObserver*>(this), -1);
    }
    auto* sketch = new FXVerticalFrame(row, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    new FXLabel(sketch, "", picture, LABEL_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
    if (withAdvanced) {
        advanced_button = new FXButton(group, UiLabel("Advanced Geometry"), nullptr, this, ID_ADVANCED_GEOMETRY,
                                       FXuint(BUTTON_NORMAL) | LAYOUT_CENTER_X, 0, 0, 0, 0, 2, 2, 2, 2);
        // Greyed out until a redraw gets past its check, so the advanced dialogs start from
        // dimensions that could be previewed. Pages built without the button must not touch
        // `advanced_button`; the void page has its own redraw for that reason.
        advanced_button->disable();
    }
}

// The record outlives the pages in the wizard; a page still leaves nobody
// holding a pointer to it.
FlawShapePanel::~FlawShapePanel()
{
    // The cast must name the same base as in the AddObserver call, because a page has several
    // observer bases and each has its own pointer value. Observers a derived page adds beyond
    // `parameters` are its own to remove.
    for (const auto& parameter : parameters)
        parameter.second->RemoveObserver(static_cast<DoubleObserver*>(this));
}

// Builds the flaw afresh from the record, not from the preview's copy, so the Refine passes of the
// preview are not in it. Void and notch pages override this to call their own builders.
void FlawShapePanel::OnNext()
{
    data->shape_flaw = data->makeCrackGeometry();
}

// Drops the flaw built by OnNext, so that a stale shape does not survive a change of dimensions.
void FlawShapePanel::OnBack()
{
    data->shape_flaw.reset();
}

// Index 0 is the successor without symmetry and 1 the one with it. The ellipse pages return 2 when
// the user turns down a high aspect ratio, and otherwise fall back to this choice.
int FlawShapePanel::SuccessorIndex()
{
    return data->symmetry_flag.value ? 1 : 0;
}

// Asks only when one axis reaches `limit` times the other, whichever is longer. With a limit of
// 10.01, axes 10 and 1 pass silently, while 11 and 1 bring up the question. Both axes should be
// positive, as the ratio is taken both ways.
bool FlawShapePanel::AspectAccepted(double a, double b, double limit)
{
    if (a / b < limit && b / a < limit)
        return true;
    // Reached when the ratio is at or over the limit. Anything but an explicit No counts as
    // consent.
    const FXuint answer = Z3DMessages::Question(
        this, MBOX_YES_NO, UiText("Flaw Geometry Warning"), "%s",
        UiText("High aspect ratio elliptical flaws are unlikely to insert\nproperly.  Consider using the long shallow "
               "flaw type.\n\nDo you want to ignore this and continue?"));
    return answer != MBOX_CLICKED_NO;
}

// The new value and the id are ignored, because the redraw reads everything it needs from the
// record. The int and bool overloads work the same way, so a page can observe a value of another
// type just by registering for it.
void FlawShapePanel::OnChange(double, int)
{
    if (PreviewOpen())
        RedrawPreview();
}

void FlawShapePanel::OnChange(int, int)
{
    if (PreviewOpen())
        RedrawPreview();
}

// Used by the ring page, whose front check buttons change the line widths in the preview.
void FlawShapePanel::OnChange(bool, int)
{
    if (PreviewOpen())
        RedrawPreview();
}

// Painting also drives the setup of the 3D view. Pages that are not current stop after the plain
// frame paint, so they leave the shared display alone. `view_ready` is the flag that
// NotchShapePanel::OnEnter tests later.
long FlawShapePanel::onPaint(FXObject* sender, FXSelector selector, void* event)
{
    FXHorizontalFrame::onPaint(sender, selector, event);
    if (wizard->CurrentPage() != pageIndex)
        return 0;
    return InitPreviewView(view_ready, viewPanel, display);
}

long FlawShapePanel::onCmdAdvancedGeometry(FXObject*, FXSelector, void*)
{
    // Dispatches to the concrete page through a virtual call, so one button id serves all the
    // pages. The 1 returned tells FOX that the message was handled.
    OpenAdvancedGeometry();
    return 1;
}

// ---------------------------------------------------------------- surface form

void SurfaceShapePanel::RedrawPreview()
{
    // With incomplete dimensions the last picture stays on screen and the record's `flaw_size`
    // keeps its value.
    if (!IsComplete())
        return;
    advanced_button->enable();
    display->ClearAll();
    // The old group goes before a new one of the same name is opened, so repeated edits do not
    // pile shapes on top of each other. What is drawn up to PopGroup belongs to the group; the
    // axes are drawn after it and stay outside.
    display->DeleteGroup(ZTools::String("crack"));
    display->PushGroup(ZTools::String("crack"));
    // A throwaway copy: it is refined `bdry_refine_level` times for display, twice for level 2,
    // and released at the end of the redraw.
    auto flaw = data->makeCrackGeometry();
    for (int pass = 0; pass < data->bdry_refine_level; ++pass)
        flaw->Refine(false, kOrigin);
    DrawFlawBoundary(*flaw, display);
    display->PopGroup();
    const double size = PreviewSize();
    DrawFlawAxes(size, display);
    data->show_local_axes.Set(true);
    // The record carries the size on beyond this page, so it has to be updated with each new
    // shape.
    data->flaw_size = size;
    // The radius grows with the shape, so the flaw fills a similar part of the view at any scale.
    viewPanel->SetCamera(Z3DView::MakeSphereCamera(kOrigin, 1.5 * size, false));
}

void SurfaceShapePanel::OpenAdvancedGeometry()
{
    // Refined to the current level first, so that the dialog opens on the density now in force.
    // The dialog borrows the raw pointer, so the flaw must be declared before it and thus be
    // destroyed after it.
    auto flaw = data->makeCrackGeometry();
    for (int pass = 0; pass < data->bdry_refine_level; ++pass)
        flaw->Refine(false, kOrigin);
    FlawAdvGeomDialog dialog(this, flaw.get(), data->bdry_refine_level);
    // Cancelling leaves the record's level as it was.
    if (dialog.execute(PLACEMENT_CURSOR))
        data->bdry_refine_level = dialog.patch_level;
}

// ---------------------------------------------------------------- outline form

void OutlineShapePanel::RedrawPreview()
{
    // PreviewCheck, not IsComplete, decides here, so a page may show an outline for dimensions it
    // does not yet accept as final.
    if (!PreviewCheck())
        return;
    advanced_button->enable();
    // Must run before DrawOutlines, which draws the stored points, and it also sets the
    // `outline_base_count` that MakeGenerator uses for the advanced dialog.
    MakeOutline();
    display->ClearAll();
    display->DeleteGroup(ZTools::String("crack"));
    display->PushGroup(ZTools::String("crack"));
    DrawOutlines();
    display->PopGroup();
    const double size = PreviewSize();
    DrawFlawAxes(size, display);
    data->show_local_axes.Set(true);
    data->flaw_size = size;
    viewPanel->ResetView(true);
    display->Draw();
}

void OutlineShapePanel::DrawOutlines()
{
    // MakeOutline leaves the list empty when it turns the dimensions down; the group then simply
    // stays empty.
    if (outline.Count() > 0)
        DrawClosedPolyline(outline, display);
}

void OutlineShapePanel::OpenAdvancedGeometry()
{
    // Built with the base count left by the last MakeOutline. The dialog borrows the generator, so
    // the owning pointer has to outlive it.
    const auto generator = MakeGenerator();
    BdryRefineDialog dialog(this, data->bdry_refine_level, generator.get());
    if (!dialog.execute(PLACEMENT_CURSOR))
        return;
    data->bdry_refine_level = dialog.refine_level;
    // The level changes the number of outline points but has no observer here, so the redraw must
    // be asked for.
    if (PreviewOpen())
        RedrawPreview();
}

// ---------------------------------------------------------------- "EParams"

FXIMPLEMENT(EParamsPanel, OutlineShapePanel, nullptr, 0)

EParamsPanel::EParamsPanel(FXComposite* parent, Z3DGlWizard* wizard, void*, Z3DView::DisplayManager* display,
                           FlawWizardData* record)
    : OutlineShapePanel(parent, wizard, display, record, "Ellipse Crack Parameters", record->crack_icons[0].get(),
                        {{"a:", &record->e_a}, {"b:", &record->e_b}}, true)
{
    // Zero fails IsComplete, so the page cannot be finished before the user has entered both axes.
    record->e_a.Set(0.0);
    record->e_b.Set(0.0);
    // The level is a multiplier for the point count on this page, so it has to start at 1: a level
    // of 0 would ask for no points.
    record->bdry_refine_level = 1;
    // Comes last, so that the starting values above are set while the page still counts as under
    // construction.
    building = false;
}

bool EParamsPanel::IsComplete()
{
    return data->e_a.value > 0.0 && data->e_b.value > 0.0;
}

int EParamsPanel::SuccessorIndex()
{
    // The slightly raised limit lets an exact 10 to 1 ellipse through without a question, even
    // with rounding in the division.
    if (!AspectAccepted(data->e_a.value, data->e_b.value, 10.01))
        return 2;
    return FlawShapePanel::SuccessorIndex();
}

std::unique_ptr<BdryRefineDialog::BdryGen> EParamsPanel::MakeGenerator() const
{
    // Gets the count without the refinement factor, since the dialog is given the level
    // separately. MakeOutline instead multiplies the two itself.
    return std::make_unique<EllipseBdryGen>(outline_base_count, data->e_a.value, data->e_b.value);
}

void EParamsPanel::MakeOutline()
{
    outline.Clear();
    const double a = data->e_a.value, b = data->e_b.value;
    // Written as a negated test so that NaN is turned down along with zero and negative values.
    if (!(a > 0.0 && b > 0.0))
        return;
    // More elongated ellipses get more points, since their ends curve more sharply. For a = 6 and
    // b = 1 the base is 150, and at level 2 the outline asks for 300 points.
    outline_base_count = ScaledBase(50, [&](double k) { return FarBy(a, b, k); });
    const int count = outline_base_count * data->bdry_refine_level;
    List<List<Vec2D>> outlines;
    // Level 1, because the refinement is already contained in `count`; passing the level here as
    // well would apply it twice.
    EllipseBdryGen(count, a, b).Generate(outlines, 1);
    outline = InPlane(outlines[0], count);
    outline[-1] = outline[0];
}

double EParamsPanel::PreviewSize() const
{
    return Largest({data->e_a.value, data->e_b.value});
}

// ---------------------------------------------------------------- "TParams", "CParams"

FXIMPLEMENT(TParamsPanel, SurfaceShapePanel, nullptr, 0)

TParamsPanel::TParamsPanel(FXComposite* parent, Z3DGlWizard* wizard, void*, Z3DView::DisplayManager* display,
                           FlawWizardData* record)
    : SurfaceShapePanel(parent, wizard, display, record, "Through Crack Parameters", record->crack_icons[1].get(),
                        {{"a:", &record->t_a}, {"b:", &record->t_b}, {"c:", &record->t_c}, {"d:", &record->t_d}},
                        true)
{
    for (const auto& parameter : parameters)
        parameter.second->Set(0.0);
    building = false;
}

bool TParamsPanel::IsComplete()
{
    return data->t_a.value > 0.0 && data->t_b.value > 0.0 && data->t_c.value > 0.0 && data->t_d.value > 0.0;
}

double TParamsPanel::PreviewSize() const
{
    return Largest({data->t_a.value, data->t_b.value, data->t_c.value, data->t_d.value});
}

FXIMPLEMENT(CParamsPanel, SurfaceShapePanel, nullptr, 0)

CParamsPanel::CParamsPanel(FXComposite* parent, Z3DGlWizard* wizard, void*, Z3DView::DisplayManager* display,
                           FlawWizardData* record)
    : SurfaceShapePanel(parent, wizard, display, record, "Center Crack Parameters", record->crack_icons[2].get(),
                        {{"a:", &record->c_a},
                         {"b:", &record->c_b},
                         {"c:", &record->c_c},
                         {"d:", &record->c_d},
                         {"e:", &record->c_e},
                         {"f:", &record->c_f},
                         {"g:", &record->c_g}},
                        true)
{
    for (const auto& parameter : parameters)
        parameter.second->Set(0.0);
    building = false;
}

bool CParamsPanel::IsComplete()
{
    // Runs over the parameter list, so a dimension added in the constructor is checked without a
    // change here.
    return std::all_of(parameters.begin(), parameters.end(), [](const Parameter& p) { return p.second->value > 0.0; });
}

double CParamsPanel::PreviewSize() const
{
    // Only a, b, c and g decide the axis length and the camera distance; d, e and f have no
    // influence on either.
    return Largest({data->c_a.value, data->c_b.value, data->c_c.value, data->c_g.value});
}

// ---------------------------------------------------------------- "LParams"

FXIMPLEMENT(LParamsPanel, OutlineShapePanel, nullptr, 0)

LParamsPanel::LParamsPanel(FXComposite* parent, Z3DGlWizard* wizard, void*, Z3DView::DisplayManager* display,
                           FlawWizardData* record)
    : OutlineShapePanel(parent, wizard, display, record, "Long Shallow Crack Parameters",
                        record->crack_icons[3].get(), {{"a:", &record->l_a}, {"b:", &record->l_b}, {"r:", &record->l_r}},
                        true)
{
    for (const auto& parameter : parameters)
        parameter.second->Set(0.0);
    building = false;
}

// r may equal b but not exceed it: with b = 2, r = 2 is accepted and r = 2.1 is not.
bool LParamsPanel::IsComplete()
{
    const double a = data->l_a.value, b = data->l_b.value, r = data->l_r.value;
    return a > 0.0 && b > 0.0 && r > 0.0 && r <= b;
}

std::unique_ptr<BdryRefineDialog::BdryGen> LParamsPanel::MakeGenerator() const
{
    return std::make_unique<LongBdryGen>(outline_base_count, data->l_a.value, data->l_b.value, data->l_r.value);
}

namespace {

/// Every generated point but the last, which repeats the first.
List<Trivex> OpenOutline(const BdryRefineDialog::BdryGen& generator, int level, int& baseCount)
{
    // `baseCount` is purely an output: the generator chooses its own number of points and the
    // closing one is subtracted, so 81 generated points give 80. The generator must deliver at
    // least one outline, because the first is read unconditionally.
    List<List<Vec2D>> outlines;
    generator.Generate(outlines, level);
    baseCount = outlines[0].Count() - 1;
    return InPlane(outlines[0], baseCount);
}

} // namespace

void LParamsPanel::MakeOutline()
{
    outline.Clear();
    const double a = data->l_a.value, b = data->l_b.value, r = data->l_r.value;
    // The generator is called only for an r well below both lengths. With a = 10 and b = 2, the
    // bound 0.95 * 2 = 1.9 is the tighter one, as 0.45 * 10 = 4.5. Otherwise the outline stays
    // empty and the base count keeps its previous value.
    if (!(a > 0.0 && b > 0.0 && r > 0.0 && r / a < 0.45 && r / b < 0.95))
        return;
    // The level goes to Generate here, unlike on the ellipse pages, because the count is not known
    // until the points exist.
    outline = OpenOutline(LongBdryGen(0, a, b, r), data->bdry_refine_level, outline_base_count);
}

double LParamsPanel::PreviewSize() const
{
    return Largest({data->l_a.value, data->l_b.value});
}

// ---------------------------------------------------------------- "RParams"

FXIMPLEMENT(RParamsPanel, OutlineShapePanel, nullptr, 0)

RParamsPanel::RParamsPanel(FXComposite* parent, Z3DGlWizard* wizard, void*, Z3DView::DisplayManager* display,
                           FlawWizardData* record)
    : OutlineShapePanel(parent, wizard, display, record, "Ring Crack Parameters", record->crack_icons[4].get(),
                        {{"a:", &record->r_a}, {"b:", &record->r_b}, {"c:", &record->r_c}, {"d:", &record->r_d}},
                        true)
{
    // The two buttons fill one further row of the two-column matrix, below the four labelled
    // fields.
    new Z3DCheckButtonObs(&record->r_outer_front, parameterMatrix, UiLabel("Outer front"));
    // Registered separately because the base constructor observes only the double values; the
    // destructor below has to undo exactly these two.
    record->r_outer_front.AddObserver(static_cast<BoolObserver*>(this), -1);
    new Z3DCheckButtonObs(&record->r_inner_front, parameterMatrix, UiLabel("Inner front"));
    record->r_inner_front.AddObserver(static_cast<BoolObserver*>(this), -1);
    for (const auto& parameter : parameters)
        parameter.second->Set(0.0);
    record->r_outer_front.Set(true);
    record->r_inner_front.Set(true);
    building = false;
}

RParamsPanel::~RParamsPanel()
{
    // Runs before the base destructor, which then removes the observers of the four dimensions.
    data->r_outer_front.RemoveObserver(static_cast<BoolObserver*>(this));
    data->r_inner_front.RemoveObserver(static_cast<BoolObserver*>(this));
}

bool RParamsPanel::IsComplete()
{
    const double a = data->r_a.value, b = data->r_b.value, c = data->r_c.value, d = data->r_d.value;
    if (!(a > 0.0 && b > 0.0 && c > 0.0 && d > 0.0))
        return false;
    // The inner ellipse, with semi-axes c and d, must lie strictly inside the outer one, with a
    // and b.
    if (!(c < a && d < b))
        return false;
    // Both ellipses must be less than 5 to 1 in either direction. The last test measures the gap
    // relative to the inner axis: a = 1.02 with c = 1 gives 0.02 and is refused, while a = 1.03
    // gives 0.03 and passes.
    if (!(b / 5.0 < a && a < 5.0 * b && d / 5.0 < c && c < 5.0 * d))
        return false;
    // Too thin a ring leaves no room for the mesh between the fronts.
    return (a - c) / c >= 0.025 && (b - d) / d >= 0.025;
}

std::unique_ptr<BdryRefineDialog::BdryGen> RParamsPanel::MakeGenerator() const
{
    return std::make_unique<RingBdryGen>(outline_base_count, data->r_a.value, data->r_b.value, data->r_c.value,
                                         data->r_d.value);
}

void RParamsPanel::MakeOutline()
{
    outline.Clear();
    inner_outline.Clear();
    const double a = data->r_a.value, b = data->r_b.value, c = data->r_c.value, d = data->r_d.value;
    // Tests only what the drawing needs, positive axes and proper nesting; the ratio and thickness
    // limits are left to IsComplete.
    if (!(a > 0.0 && b > 0.0 && c > 0.0 && d > 0.0 && a > c && b > d))
        return;
    // The more elongated of the two ellipses decides for both. With a = 4, b = 3, c = 2 and d = 1
    // the outer ratio is about 1.3 but the inner one is 2, so both get 100 points at level 1.
    outline_base_count = ScaledBase(50, [&](double k) { return FarBy(a, b, k) || FarBy(c, d, k); });
    const int count = outline_base_count * data->bdry_refine_level;
    List<List<Vec2D>> outlines;
    RingBdryGen(count, a, b, c, d).Generate(outlines, 1);
    // The generator delivers the outer ellipse first and the inner one second, and DrawOutlines
    // depends on that order for the line widths.
    outline = InPlane(outlines[0], count);
    inner_outline = InPlane(outlines[1], count);
}

void RParamsPanel::DrawOutlines()
{
    if (outline.Count() == 0 || inner_outline.Count() == 0)
        return;
    // A boundary marked as a crack front is drawn twice as thick as an unmarked one. Each push
    // needs its pop, or the width would carry over to what is drawn next.
    display->PushLineWidth(data->r_outer_front.value ? 2.0 : 1.0);
    DrawClosedPolyline(outline, display);
    display->PopLineWidth();
    display->PushLineWidth(data->r_inner_front.value ? 2.0 : 1.0);
    DrawClosedPolyline(inner_outline, display);
    display->PopLineWidth();
}

double RParamsPanel::PreviewSize() const
{
    return Largest({data->r_a.value, data->r_c.value});
}

// ---------------------------------------------------------------- "LeParams"

FXIMPLEMENT(ELParamsPanel, OutlineShapePanel, nullptr, 0)

ELParamsPanel::ELParamsPanel(FXComposite* parent, Z3DGlWizard* wizard, void*, Z3DView::DisplayManager* display,
                             FlawWizardData* record)
    : OutlineShapePanel(parent, wizard, display, record, "Pseudo-Ellipse Crack Parameters",
                        record->crack_icons[5].get(), {{"a:", &record->le_a}, {"r:", &record->le_r}}, true)
{
    for (const auto& parameter : parameters)
        parameter.second->Set(0.0);
    building = false;
}

bool ELParamsPanel::IsComplete()
{
    return data->le_a.value > 0.0 && data->le_r.value > 0.0;
}

std::unique_ptr<BdryRefineDialog::BdryGen> ELParamsPanel::MakeGenerator() const
{
    return std::make_unique<ELongBdryGen>(outline_base_count, data->le_a.value, data->le_r.value);
}

void ELParamsPanel::MakeOutline()
{
    outline.Clear();
    const double a = data->le_a.value, r = data->le_r.value;
    // The radius must stay below 0.45 of a: with a = 10, an r of 4 is drawn and an r of 5 leaves
    // the outline empty.
    if (!(a > 0.0 && r > 0.0 && r / a < 0.45))
        return;
    outline = OpenOutline(ELongBdryGen(0, a, r), data->bdry_refine_level, outline_base_count);
}

double ELParamsPanel::PreviewSize() const
{
    return Largest({data->le_a.value, data->le_r.value});
}

// ---------------------------------------------------------------- "CeParams"

FXIMPLEMENT(CeParamsPanel, OutlineShapePanel, nullptr, 0)

CeParamsPanel::CeParamsPanel(FXComposite* parent, Z3DGlWizard* wizard, void*, Z3DView::DisplayManager* display,
                             FlawWizardData* record)
    : OutlineShapePanel(parent, wizard, display, record, "Curved Ellipse Crack Parameters",
                        record->crack_icons[6].get(),
                        {{"a:", &record->ce_a}, {"b:", &record->ce_b}, {"r:", &record->ce_r}}, true)
{
    for (const auto& parameter : parameters)
        parameter.second->Set(0.0);
    // As on the plain ellipse page, the level multiplies the point count and so must start at 1.
    record->bdry_refine_level = 1;
    building = false;
}

// Looser than IsComplete, so the user sees the outline while a and b are still out of proportion
// to r.
bool CeParamsPanel::PreviewCheck()
{
    return data->ce_a.value > 0.0 && data->ce_b.value > 0.0 && data->ce_r.value > 0.0;
}

bool CeParamsPanel::IsComplete()
{
    const double a = data->ce_a.value, b = data->ce_b.value, r = data->ce_r.value;
    // With r = 10, a = 30 passes thanks to the small margin in the factor, a = 31 fails, and b
    // must stay strictly below 10.
    return PreviewCheck() && a < 3.01 * r && b < r;
}

int CeParamsPanel::SuccessorIndex()
{
    // Tolerates twice the ratio of the flat ellipse page, up to and including 20 to 1.
    if (!AspectAccepted(data->ce_a.value, data->ce_b.value, 20.01))
        return 2;
    return FlawShapePanel::SuccessorIndex();
}

std::unique_ptr<BdryRefineDialog::BdryGen> CeParamsPanel::MakeGenerator() const
{
    return std::make_unique<CEllipseBdryGen>(outline_base_count, data->ce_a.value, data->ce_b.value,
                                             data->ce_r.value);
}

void CeParamsPanel::MakeOutline()
{
    outline.Clear();
    const double a = data->ce_a.value, b = data->ce_b.value;
    // Does not look at r, which PreviewCheck has already found positive by the time the redraw
    // calls this.
    if (!(a > 0.0 && b > 0.0))
        return;
    // Gives 48, 96, 144 or 192 points before the level is applied.
    outline_base_count = ScaledBase(48, [&](double k) { return FarBy(a, b, k); });
    const int count = outline_base_count * data->bdry_refine_level;
    List<List<Vec2D>> outlines;
    CEllipseBdryGen(count, a, b, data->ce_r.value).Generate(outlines, 1);
    outline = InPlane(outlines[0], count);
}

double CeParamsPanel::PreviewSize() const
{
    return Largest({data->ce_a.value, data->ce_b.value});
}

// ---------------------------------------------------------------- "SParams"

FXIMPLEMENT(SParamsPanel, FlawShapePanel, nullptr, 0)

SParamsPanel::SParamsPanel(FXComposite* parent, Z3DGlWizard* wizard, void*, Z3DView::DisplayManager* display,
                           FlawWizardData* record)
    : FlawShapePanel(parent, wizard, display, record, "Ellipsoidal Void Parameters", record->ellipsoid_icon.get(),
                     {{"a:", &record->s_a}, {"b:", &record->s_b}, {"c:", &record->s_c}}, false)
{
    for (const auto& parameter : parameters)
        parameter.second->Set(0.0);
    building = false;
}

// The ellipsoid is built only for positive semi-axes: anything else would
// hand an empty void on to the orientation page.
bool SParamsPanel::IsComplete()
{
    return data->s_a.value > 0.0 && data->s_b.value > 0.0 && data->s_c.value > 0.0;
}

void SParamsPanel::OnNext()
{
    // Uses the void builder in place of the crack builder of the base class; the result travels in
    // the same `shape_flaw`.
    data->shape_flaw = data->makeVoidGeometry();
}

// Draws three ellipses, one in each coordinate plane, straight from the semi-axes without building
// the void. There is no completeness check, so an axis that is still zero merely flattens the
// ellipses it takes part in.
void SParamsPanel::RedrawPreview()
{
    const double a = data->s_a.value, b = data->s_b.value, c = data->s_c.value;
    display->ClearAll();
    display->DeleteGroup(ZTools::String("crack"));
    display->PushGroup(ZTools::String("crack"));
    const double pi = 3.14159265359;
    // The lambdas hold a, b and c by reference, which is fine as long as they are used only within
    // this call.
    const std::function<Trivex(double)> ellipses[3] = {
        [&](double t) { return Trivex(a * std::cos(t), b * std::sin(t), 0.0); },
        [&](double t) { return Trivex(0.0, b * std::cos(t), c * std::sin(t)); },
        [&](double t) { return Trivex(a * std::cos(t), 0.0, c * std::sin(t)); },
    };
    // Twenty chords of pi / 10 each make a full turn: the last runs from 19 * pi / 10 to 2 * pi
    // and so meets the start of the first.
    for (const auto& ellipse : ellipses)
        for (int k = 0; k < 20; ++k)
            display->AddVector(ellipse(k * pi / 10.0), ellipse((k + 1) * pi / 10.0));
    display->PopGroup();
    const double size = Largest({a, b, c});
    DrawFlawAxes(size, display);
    data->show_local_axes.Set(true);
    data->flaw_size = size;
    viewPanel->SetCamera(Z3DView::MakeSphereCamera(kOrigin, 1.5 * size, false));
}

// ---------------------------------------------------------------- notch pages

FXIMPLEMENT_ABSTRACT(NotchShapePanel, FlawShapePanel, nullptr, 0)
FXIMPLEMENT(TEParamsPanel, NotchShapePanel, nullptr, 0)
FXIMPLEMENT(TTParamsPanel, NotchShapePanel, nullptr, 0)
FXIMPLEMENT(TCParamsPanel, NotchShapePanel, nullptr, 0)
FXIMPLEMENT(TLParamsPanel, NotchShapePanel, nullptr, 0)
FXIMPLEMENT(TCeParamsPanel, NotchShapePanel, nullptr, 0)

NotchShapePanel::NotchShapePanel(FXComposite* parent, Z3DGlWizard* wizard, Z3DView::DisplayManager* display,
                                 FlawWizardData* record, const char* title, FXIcon* picture,
                                 const std::vector<Parameter>& shapeParameters, double cameraFactor)
    : FlawShapePanel(parent, wizard, display, record, title, picture, shapeParameters, true),
      camera_factor(cameraFactor)
{
    // Done here for all notch pages, so their own constructors need only add a starting level
    // where they want one. That level is a plain assignment after `building` is cleared and
    // notifies nobody.
    for (const auto& parameter : parameters)
        parameter.second->Set(0.0);
    building = false;
}

void NotchShapePanel::OnEnter()
{
    // The template parameters are shared through the record and may have been changed since the
    // page was last shown, so they are put back. Before the view exists this is skipped, and the
    // first successful redraw sets them.
    if (view_ready)
        ApplyNotchTemplate();
}

void NotchShapePanel::OnNext()
{
    data->shape_flaw = data->makeNotchGeometry();
}

// Overrides must call this version too, as TEParamsPanel does, or the template type and tip radius
// are not set.
void NotchShapePanel::ApplyNotchTemplate()
{
    data->template_params.TemplateType = ZTools::TemplateParams::NotchTemplate;
    data->template_params.NotchRadius = TipRadius();
}

void NotchShapePanel::RedrawPreview()
{
    if (!PreviewCheck())
        return;
    advanced_button->enable();
    ApplyNotchTemplate();
    // Leaves the point count that the advanced dialog's generator will be built with, so it has to
    // follow every change of the axes.
    SetBaseCount();
    display->ClearAll();
    display->DeleteGroup(ZTools::String("crack"));
    display->PushGroup(ZTools::String("crack"));
    // The builder can return nothing; the group is then closed empty and the axes and camera are
    // still updated.
    if (auto notch = data->makeNotchGeometry())
        DrawNotchPreview(*notch, TipRadius(), display);
    display->PopGroup();
    const double size = PreviewSize();
    DrawFlawAxes(size, display);
    data->show_local_axes.Set(true);
    data->flaw_size = size;
    // The factor comes from the page's constructor: 0.75 for the elliptical and long shapes, 1.5
    // for the through and center ones.
    viewPanel->SetCamera(Z3DView::MakeSphereCamera(kOrigin, camera_factor * size, false));
}

TEParamsPanel::TEParamsPanel(FXComposite* parent, Z3DGlWizard* wizard, void*, Z3DView::DisplayManager* display,
                             FlawWizardData* record)
    : NotchShapePanel(parent, wizard, display, record, "Thick Ellipse Crack Parameters", record->crack_icons[0].get(),
                      {{"a:", &record->te_a}, {"b:", &record->te_b}, {UiText("tip radius:"), &record->te_tip_radius}},
                      0.75)
{
    record->bdry_refine_level = 1;
}

bool TEParamsPanel::IsComplete()
{
    return data->te_a.value > 0.0 && data->te_b.value > 0.0 && data->te_tip_radius.value > 0.0;
}

void TEParamsPanel::ApplyNotchTemplate()
{
    // The base call sets the type and radius first; the draft settings are then added on top.
    NotchShapePanel::ApplyNotchTemplate();
    const double a = data->te_a.value;
    const double b = data->te_b.value;
    const bool shortChosen = static_cast<int>(data->te_draft_location.value) == 1;
    // Equal semi-axes count b as the short one.
    const bool shortIsB = !(b > a);
    data->template_params.NotchDraftAngle = data->te_draft_angle.value;
    // The user chooses the short or the long axis, but the template needs a fixed position: 0.25
    // stands for b and 0.0 for a. With a = 3 and b = 1, short gives 0.25 and long gives 0.0; with
    // a = 1 and b = 3 it is the other way round.
    data->template_params.NotchDraftLocation = shortChosen == shortIsB ? 0.25 : 0.0;
}

void TEParamsPanel::SetBaseCount()
{
    const double a = data->te_a.value;
    const double b = data->te_b.value;
    outline_base_count = ScaledBase(50, [&](double k) { return FarBy(a, b, k); });
}

double TEParamsPanel::PreviewSize() const
{
    return Largest({data->te_a.value, data->te_b.value});
}

void TEParamsPanel::OpenAdvancedGeometry()
{
    // Lives on the stack and is lent to the panel, so it must be declared before the box.
    EllipseBdryGen generator(outline_base_count, data->te_a.value, data->te_b.value);
    Z3DDialogBox box(this, UiLabel("Draft Angle"));
    // Owned by the box, as FOX windows delete their children, so it must not be deleted here. It
    // can still be read after execute returns, because the box lives to the end of the method.
    auto* panel = new DraftAnglePanel(box.container, &box);
    // The exact comparison works because this method stores nothing but 1.0 or 0.0 as the
    // location.
    panel->SetValues(data->te_draft_location.value == 1.0, data->te_draft_angle.value, data->bdry_refine_level,
                     &generator);
    if (!box.execute(PLACEMENT_CURSOR))
        return;
    bool shortAxis = true;
    double angle = 0.0;
    int level = 1;
    panel->GetValues(shortAxis, angle, level);
    // Treats the two assignments like starting values; the redraw at the end then shows location,
    // angle and level together.
    building = true;
    data->te_draft_location.Set(shortAxis ? 1.0 : 0.0);
    data->te_draft_angle.Set(angle);
    building = false;
    data->bdry_refine_level = level;
    RedrawPreview();
}

TTParamsPanel::TTParamsPanel(FXComposite* parent, Z3DGlWizard* wizard, void*, Z3DView::DisplayManager* display,
                             FlawWizardData* record)
    : NotchShapePanel(parent, wizard, display, record, "Through Crack Parameters", record->crack_icons[1].get(),
                      {{"a:", &record->tt_a},
                       {"b:", &record->tt_b},
                       {"c:", &record->tt_c},
                       {"d:", &record->tt_d},
                       {UiText("tip radius:"), &record->tt_tip_radius}},
                      1.5)
{
}

bool TTParamsPanel::IsComplete()
{
    return std::all_of(parameters.begin(), parameters.end(), [](const Parameter& p) { return p.second->value > 0.0; });
}

double TTParamsPanel::PreviewSize() const
{
    // The tip radius is left out, so it affects neither the axes nor the camera.
    return Largest({data->tt_a.value, data->tt_b.value, data->tt_c.value, data->tt_d.value});
}

/// The patch density dialog of the surface notches.
static void OpenNotchPatchDensity(FXWindow* owner, FlawWizardData* data)
{
    // Works on a temporary notch refined to the current level, and gives up quietly when none can
    // be built. Only an accepted dialog changes the level in the record.
    auto notch = data->makeNotchGeometry();
    if (!notch)
        return;
    for (int pass = 0; pass < data->bdry_refine_level; ++pass)
        notch->Refine(false, kOrigin);
    FlawAdvGeomDialog dialog(owner, notch.get(), data->bdry_refine_level);
    if (dialog.execute(PLACEMENT_CURSOR))
        data->bdry_refine_level = dialog.patch_level;
}

void TTParamsPanel::OpenAdvancedGeometry()
{
    OpenNotchPatchDensity(this, data);
}

TCParamsPanel::TCParamsPanel(FXComposite* parent, Z3DGlWizard* wizard, void*, Z3DView::DisplayManager* display,
                             FlawWizardData* record)
    : NotchShapePanel(parent, wizard, display, record, "Center Crack Parameters", record->crack_icons[2].get(),
                      {{"a:", &record->tc_a},
                       {"b:", &record->tc_b},
                       {"c:", &record->tc_c},
                       {"d:", &record->tc_d},
                       {"e:", &record->tc_e},
                       {"f:", &record->tc_f},
                       {"g:", &record->tc_g},
                       {UiText("tip radius:"), &record->tc_tip_radius}},
                      1.5)
{
}

bool TCParamsPanel::IsComplete()
{
    return std::all_of(parameters.begin(), parameters.end(), [](const Parameter& p) { return p.second->value > 0.0; });
}

double TCParamsPanel::PreviewSize() const
{
    return Largest({data->tc_a.value, data->tc_b.value, data->tc_c.value, data->tc_g.value});
}

void TCParamsPanel::OpenAdvancedGeometry()
{
    OpenNotchPatchDensity(this, data);
}

TLParamsPanel::TLParamsPanel(FXComposite* parent, Z3DGlWizard* wizard, void*, Z3DView::DisplayManager* display,
                             FlawWizardData* record)
    : NotchShapePanel(parent, wizard, display, record, "Long Shallow Crack Parameters",
                      record->crack_icons[3].get(),
                      {{"a:", &record->tl_a},
                       {"b:", &record->tl_b},
                       {"r:", &record->tl_r},
                       {UiText("tip radius:"), &record->tl_tip_radius}},
                      0.75)
{
}

bool TLParamsPanel::IsComplete()
{
    const bool positive =
        std::all_of(parameters.begin(), parameters.end(), [](const Parameter& p) { return p.second->value > 0.0; });
    // Applies the same bound on r as the long shallow crack page, with the tip radius also
    // required to be positive.
    return positive && data->tl_r.value <= data->tl_b.value;
}

double TLParamsPanel::PreviewSize() const
{
    return Largest({data->tl_a.value, data->tl_b.value});
}

void TLParamsPanel::OpenAdvancedGeometry()
{
    LongBdryGen generator(outline_base_count, data->tl_a.value, data->tl_b.value, data->tl_r.value);
    BdryRefineDialog dialog(this, data->bdry_refine_level, &generator);
    if (!dialog.execute(PLACEMENT_CURSOR))
        return;
    data->bdry_refine_level = dialog.refine_level;
    // Needed because changing the level notifies no observer.
    RedrawPreview();
}

TCeParamsPanel::TCeParamsPanel(FXComposite* parent, Z3DGlWizard* wizard, void*, Z3DView::DisplayManager* display,
                               FlawWizardData* record)
    : NotchShapePanel(parent, wizard, display, record, "Curved Ellipse Crack Parameters",
                      record->crack_icons[6].get(),
                      {{"a:", &record->tce_a},
                       {"b:", &record->tce_b},
                       {"r:", &record->tce_r},
                       {UiText("tip radius:"), &record->tce_tip_radius}},
                      0.75)
{
    record->bdry_refine_level = 1;
}

// Stricter than the preview check of the crack page with the same shape: b < r is required here
// already, so the redraw does not ask for a notch with b at or above r.
bool TCeParamsPanel::PreviewCheck()
{
    const bool positive =
        std::all_of(parameters.begin(), parameters.end(), [](const Parameter& p) { return p.second->value > 0.0; });
    return positive && data->tce_b.value < data->tce_r.value;
}

bool TCeParamsPanel::IsComplete()
{
    // Adds the upper bound on a: with r = 10, a = 31 is still previewed but not accepted.
    return PreviewCheck() && data->tce_a.value < 3.01 * data->tce_r.value;
}

void TCeParamsPanel::SetBaseCount()
{
    const double a = data->tce_a.value;
    const double b = data->tce_b.value;
    // Uses the same base of 48 as the curved ellipse crack. With a = 20 and b = 4 the axes are 5
    // times apart, which gives 144.
    outline_base_count = ScaledBase(48, [&](double k) { return FarBy(a, b, k); });
}

double TCeParamsPanel::PreviewSize() const
{
    return Largest({data->tce_a.value, data->tce_b.value});
}

void TCeParamsPanel::OpenAdvancedGeometry()
{
    // Takes the count from the last SetBaseCount and must outlive the dialog that borrows it.
    CEllipseBdryGen generator(outline_base_count, data->tce_a.value, data->tce_b.value, data->tce_r.value);
    BdryRefineDialog dialog(this, data->bdry_refine_level, &generator);
    if (!dialog.execute(PLACEMENT_CURSOR))
        return;
    data->bdry_refine_level = dialog.refine_level;
    RedrawPreview();
}
