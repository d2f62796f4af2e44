/*
 * Shows a crack path and its cutting plane in a 3-D view beside the settings that define them.
 * SifPathSettings passes each RecomputePath call to the panel's DrawPath, which reads the settings
 * into a fresh parameter record, computes the points and replaces the drawn groups. Nothing is
 * computed until create has realised the windows and set the created flag. The display is divided
 * into named groups, so fronts, boundaries, path and plane can be replaced one by one.
 */
#include "gui/dialogs/sif/SifPathPanel.h"

#include "growth/step/SifPathPointCalc.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/GlPanels.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/UiText.h"

using namespace FX;
using ZTools::CrackGrowthData;
using ZTools::FrontPoint;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

namespace {

/// The sentence-case path settings of the panel: the path is only the points,
/// drawn in the panel's view, and the plane's front points come from the
/// first and the last crack step.
class SifPathSettings : public PathBase {
public:
    SifPathSettings(FXComposite* parent, CrackGrowthData& data, SifPathPanel* owner)
        : PathBase(parent, data, nullptr, LAYOUT_FILL_X | LAYOUT_FILL_Y, true), owner(owner)
    {
        plane_normal = Trivex(1, 0, 0);
    }
    // This can be called while the panel is still being filled; DrawPath ignores such calls until
    // create has run.
    void RecomputePath() override { owner->DrawPath(); }
    void DefinePlane() override;

    SifPathPanel* owner;
};

// Lets the user define the cutting plane in a modal box and turns the answer into a normal and an
// offset. The box works on a copy of the definition, so a cancelled box leaves the previous plane
// in force.
void SifPathSettings::DefinePlane()
{
    Z3DDialogBox box(this, UiLabel("Define plane"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    auto* panel = new DefinePlanePanel(box.container);
    // Has to be set before the copy below, because the box gets its knowledge of the start point
    // from the definition.
    plane_definition.has_start_point.Set(start_type.value == ZTools::SifPathStartType::POINT);
    panel->definition = plane_definition;
    if (!box.execute(PLACEMENT_CURSOR))
        return;
    // Cleared before the new plane is tried, so that after the error box no plane counts as
    // defined. The accepted definition is kept even then, and the next box opens with the entries
    // that need adjusting.
    plane_defined = false;
    plane_definition = panel->definition;
    // Start choice 1 takes the typed start point; any other choice takes the front point at the
    // first position on step 0. The other end comes from step -1, which stands for the last step.
    const Trivex from = plane_definition.start_choice.value == 1
                            ? Trivex(start_x.value, start_y.value, start_z.value)
                            : ZTools::FrontPointAtPosition(plane_definition.first_position.value, 0, 0, *crack_data);
    const Trivex to = ZTools::FrontPointAtPosition(plane_definition.last_position.value, -1, 0, *crack_data);
    DefinedPlane plane;
    if (!MakePlane(plane_definition, from, to, crack_normal, plane)) {
        ShowErrorBox(this, String(UiText("Colinear Points")),
                     String(UiText("Input points are colinear, they must be adjusted")));
        return;
    }
    // Normal, offset and flag are complete before RecomputePath, since the redraw reads the normal
    // and the flag straight away.
    plane_normal = plane.normal;
    plane_D = plane.offset;
    plane_defined = true;
    RecomputePath();
}

/// The plane's trace from a to b: 10 % longer at each end and a third of
/// the length wide, a translucent dark blue quadrilateral with its outline.
void AddPlaneTrace(Z3DView::DisplayManager& display, const Trivex& a, const Trivex& b, const Trivex& normal)
{
    Trivex corners[4];
    PlaneTraceCorners(a, b, normal, corners);
    // Colour and opacity are stacks: each push needs its pop, in reverse order, or the settings
    // would leak into whatever is drawn next.
    display.PushPolyColor(Z3DView::Color{0.0F, 0.0F, 0.5F, 1.0F});
    display.PushOpacity(0.2);
    display.AddQuad(corners[0], corners[1], corners[2], corners[3]);
    // The modulo closes the outline: for k = 3 the edge runs from corner 3 back to corner 0.
    for (int k = 0; k < 4; ++k)
        display.AddVector(corners[k], corners[(k + 1) % 4]);
    display.PopOpacity();
    display.PopPolyColor();
}

} // namespace

FXIMPLEMENT(SifPathPanel, FXHorizontalFrame, nullptr, 0)

SifPathPanel::SifPathPanel(FXComposite* parent, CrackGrowthData& growthData, const Z3DView::ViewState& viewState,
                           const List<List<Trivex>>& boundaries, FXuint options, FXint x, FXint y, FXint width,
                           FXint height, FXint horizontalSpacing, FXint verticalSpacing)
    : FXHorizontalFrame(parent, options, x, y, width, height, 0, 0, 0, 0, horizontalSpacing, verticalSpacing),
      growth_data(&growthData),
      boundaries(&boundaries),
      view_state(viewState),
      display(MakeDisplayObject())
{
    auto* sunken = new FXPacker(this, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0,
                                0, 0, 0, 0);
    canvas = new Z3DCanvas(sunken, getApp(), nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y, 400, 400);
    // The view works on the panel's own view_state copy and display through raw pointers. Both are
    // members, which is why the destructor deletes the child windows first.
    view_panel = Z3DViewPanelBase::Make(this, canvas, &view_state, display.get(), nullptr, nullptr, nullptr,
                                        Z3DViewPanelBase::kAllParts);
    auto* column = new FXVerticalFrame(this, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0,
                                       0, 0, 4, 4, 4, 4, 4, 4);
    settings = new SifPathSettings(column, growthData, this);
    // Called after settings has been assigned, because drawing reaches the settings through that
    // pointer.
    settings->FillStepLists();
}

SifPathPanel::~SifPathPanel()
{
    // The settings call back into the panel: they go before its members.
    DeleteChildren(this);
}

void SifPathPanel::SetParams(const ZTools::SifPathParams& params)
{
    PathBase& s = *settings;
    s.path_type.Set(params.path_type);
    s.const_n_dist.Set(params.const_n_dist);
    s.near_n_dist.Set(params.near_n_dist);
    s.min_n_dist.Set(params.min_n_dist);
    s.max_n_dist.Set(params.max_n_dist);
    s.do_smooth.Set(params.do_smooth);
    s.poly_order.Set(params.poly_order);
    s.min_smooth_n_dist.Set(params.min_smooth_n_dist);
    s.max_smooth_n_dist.Set(params.max_smooth_n_dist);
    s.start_type.Set(params.start_type);
    s.start_x.Set(params.start_point.x);
    s.start_y.Set(params.start_point.y);
    s.start_z.Set(params.start_point.z);
    s.start_length.Set(params.start_length);
    // The normal and offset are loaded without touching plane_defined, so loading a record does
    // not by itself make the plane's trace appear.
    s.plane_normal = params.plane_normal;
    s.plane_D = params.plane_D;
}

void SifPathPanel::GetParams(ZTools::SifPathParams& params) const
{
    // Copied before the call, as GetPathParams fills the same record and may overwrite the point.
    const Trivex kept = params.plane_point;
    settings->GetPathParams(params);
    params.plane_point = kept;
}

// The order matters: the base class realises the windows first, and the view is reset while the
// display holds the fronts, start point and boundaries but not yet the path. The created flag is
// raised just before DrawPath, which would otherwise return at once.
void SifPathPanel::create()
{
    FXHorizontalFrame::create();
    settings->FitCrackNormal();
    DrawFronts();
    view_panel->ResetView(false);
    display->Draw();
    created = true;
    DrawPath();
}

void SifPathPanel::DrawFronts()
{
    // Deleting the group before pushing it again makes a repeated call replace the old lines
    // instead of adding to them.
    display->DeleteGroup("front");
    display->PushGroup("front");
    AddCrackFrontSegments(*display, *growth_data);
    if (growth_data->presence & CrackGrowthData::HAS_START_POINT)
        display->AddMarker(growth_data->startPoint);
    display->PopGroup();
    display->DeleteGroup("bound");
    display->PushGroup("bound");
    // A polyline of n points gives n - 1 segments: four points give three, and an empty line or a
    // single point gives none.
    for (const List<Trivex>& line : *boundaries)
        for (int i = 0; i + 1 < line.Count(); ++i)
            display->AddVector(line[i], line[i + 1]);
    display->PopGroup();
    display->DeleteGroup("plane");
    display->Draw();
}

void SifPathPanel::DrawPath()
{
    if (!created)
        return;
    ZTools::SifPathParams params;
    // Defaults go in first because GetParams leaves the record's plane point alone; without them
    // that field would not have a set value.
    params.SetDefaults();
    GetParams(params);
    ZTools::SifPathPointCalc calc;
    path_points = ZTools::ComputeSifPathPoints(calc, params, *growth_data, settings->front_graph.get());
    const bool fromStart = settings->start_type.value == ZTools::SifPathStartType::POINT;
    const Trivex start(settings->start_x.value, settings->start_y.value, settings->start_z.value);
    // Removed before the count is tested, so a computation without points also wipes the previous
    // path from the view.
    display->DeleteGroup("path");
    if (path_points.Count() > 0) {
        display->PushGroup("path");
        display->PushVectorColor(Z3DView::Color{1.0F, 0.0F, 0.0F, 1.0F});
        // Three points give three markers and two segments. A chosen start point adds one more
        // marker and a segment to the first point.
        for (int i = 0; i < path_points.Count(); ++i) {
            if (i + 1 < path_points.Count())
                display->AddVector(path_points[i], path_points[i + 1]);
            display->AddMarker(path_points[i]);
        }
        if (fromStart) {
            display->AddMarker(start);
            display->AddVector(start, path_points[0]);
        }
        display->PopVectorColor();
        display->PopGroup();
    }
    display->DeleteGroup("plane");
    // The point count is tested as well as the flag, because the trace needs both ends:
    // path_points[-1] for the far one and, without a start point, path_points[0] for the near one.
    if (settings->plane_defined && path_points.Count() > 0) {
        display->PushGroup("plane");
        AddPlaneTrace(*display, fromStart ? start : path_points[0], path_points[-1], settings->plane_normal);
        display->PopGroup();
    }
    display->Draw();
}
