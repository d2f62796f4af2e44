/*
 * Draws, around a common origin, how a crack front and the material's slip planes lie relative to
 * each other. The list box and the check boxes write observed values; each change calls OnChange
 * and so Redraw, which rebuilds the groups "crack", "plane" and "cube" and then draws once. Crack
 * shapes are laid out in the axes of the chosen front point, and material shapes go through
 * Material into the same global frame.
 */
#include "gui/dialogs/sif/ViewOrient.h"

#include "gui/dialogs/model/OctahedralPlanes.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/UiText.h"
#include "records/CrackGrowthData.h"

#include <algorithm>

using namespace FX;
using ZTools::FrontPoint;
using ZTools::String;
using ZTools::Trivex;

namespace {

// Indexed like slipPlaneOn. DrawPlanes uses the same index for kOctahedralPlanes, so the three
// orders have to agree.
const char* const kSlipPlaneLabels[4] = {"Slip Plane 111", "Slip Plane 1-1-1", "Slip plane -11-1",
                                         "Slip plane -1-11"};

// Writes the indices without separators, a minus sign directly before its digit: {1, -1, 1} gives
// "1-11".
String MillerText(const int v[3])
{
    return String::Format("%d%d%d", v[0], v[1], v[2]);
}

Trivex Vec(const int v[3])
{
    return Trivex(v[0], v[1], v[2]);
}

} // namespace

FXIMPLEMENT(ViewOrient, Z3DGlDialogPanel, nullptr, 0)

ViewOrient::ViewOrient(FXComposite* parent, int crackStep, int front, const ZTools::CrackGrowthData* crackData,
                       const Z3DView::ViewState& viewState, const Trivex materialAxes[3])
    : Z3DGlDialogPanel(parent, nullptr, viewState, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4),
      crackData(crackData),
      crackStep(crackStep),
      front(front)
{
    // The three vectors are copied, so the caller's array may go away; crackData is kept as a
    // pointer and must stay valid while the panel redraws.
    for (int r = 0; r < 3; ++r)
        this->materialAxes[r] = materialAxes[r];

    auto* options = new FXGroupBox(this, UiLabel("Display options"),
                                   FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4);
    auto* row = new FXHorizontalFrame(options, LAYOUT_FILL_X);
    new FXLabel(row, UiLabel("Normalized front location:"), nullptr, LAYOUT_CENTER_Y);
    locationList = new Z3DIntListBoxObs(&frontLocation, row, nullptr, 0, FRAME_SUNKEN | FRAME_THICK);
    // Without growth data the count is 0, the loop below is skipped and the null pointer is not
    // followed.
    const int points = crackData ? crackData->NumFrontPoints(crackStep, front) : 0;
    for (int i = 0; i < points; ++i)
        locationList->appendItem(
            String::Format("%6.4f", crackData->steps[crackStep].fronts[front].points[i].NPos).CStr());
    // Shows between 1 and 15 rows: 0 points give 1, 8 give 8 and 40 give 15.
    locationList->setNumVisible(std::max(1, std::min(points, 15)));
    // Starts at the middle of the front, for example index 4 of 9 points. The items are already in
    // the list, and this panel does not observe the value yet, so no redraw is started.
    frontLocation.Set(points / 2);

    // Three rows filled column by column.
    auto* grid = new FXMatrix(options, 3, FXuint(MATRIX_BY_ROWS) | LAYOUT_FILL_X);
    // The order of the entries is the layout: crack axis, material axis and material cube form the
    // first column, two slip planes and the normal plane the second, the other two slip planes the
    // third.
    const struct {
        ZTools::ObsValue<bool>* value;
        const char* label;
    } checks[] = {
        {&crackAxisOn, "Crack axis"},          {&materialAxisOn, "Material axis"},
        {&materialCubeOn, "Material cube"},    {&slipPlaneOn[0], kSlipPlaneLabels[0]},
        {&slipPlaneOn[1], kSlipPlaneLabels[1]}, {&normalPlaneOn, "Normal plane"},
        {&slipPlaneOn[2], kSlipPlaneLabels[2]}, {&slipPlaneOn[3], kSlipPlaneLabels[3]},
    };
    for (const auto& check : checks) {
        new Z3DCheckButtonObs(check.value, grid, UiLabel(check.label));
        // The cast selects the observer base that matches the value's type, as the panel observes
        // both int and bool values.
        check.value->AddObserver(static_cast<ZTools::BoolObserver*>(this), 0);
    }
    frontLocation.AddObserver(static_cast<ZTools::IntObserver*>(this), 0);
}

ViewOrient::~ViewOrient()
{
    // Undoes the constructor's registrations, so no value can call into a panel that is being
    // destroyed. A value observed there has to be listed here as well.
    frontLocation.RemoveObserver(this);
    for (ZTools::ObsValue<bool>* value : {&crackAxisOn, &materialAxisOn, &materialCubeOn, &normalPlaneOn,
                                          &slipPlaneOn[0], &slipPlaneOn[1], &slipPlaneOn[2], &slipPlaneOn[3]})
        value->RemoveObserver(this);
    // The widgets observe the values, which are members.
    DeleteChildren(this);
}

void ViewOrient::create()
{
    Z3DGlDialogPanel::create();
    Redraw();
}

void ViewOrient::OnChange(int, int)
{
    Redraw();
}

void ViewOrient::OnChange(bool, int)
{
    Redraw();
}

// Multiplies v by the matrix whose rows are the three materialAxes. With rows (0, 1, 0), (-1, 0,
// 0) and (0, 0, 1), the material direction (1, 0, 0) becomes (0, -1, 0). Lengths are kept when the
// rows are orthonormal.
Trivex ViewOrient::Material(const Trivex& v) const
{
    return Trivex(materialAxes[0].Dot(v), materialAxes[1].Dot(v), materialAxes[2].Dot(v));
}

void ViewOrient::Redraw()
{
    // A value may change while there is no display yet; create draws the current state later.
    if (!display)
        return;
    DrawCrack();
    DrawPlanes();
    DrawCube();
    display->Draw();
}

void ViewOrient::DrawCrack()
{
    const String group("crack");
    display->DeleteGroup(group);
    display->PushGroup(group);
    const int points = crackData ? crackData->NumFrontPoints(crackStep, front) : 0;
    if (points > 0) {
        // Keeps the index inside the front whatever the list reports; the test for points above
        // ensures that the upper limit is not below 0.
        const int at = std::clamp(frontLocation.value, 0, points - 1);
        const Trivex* axes = crackData->steps[crackStep].fronts[front].points[at].Axes;
        auto local = [axes](double x, double y, double z) { return x * axes[0] + y * axes[1] + z * axes[2]; };
        // A thin wedge in the front point's axes. Points 0 and 1 are the ends of the crack front,
        // 2.5 long and centred on the origin; the other four lie 0.75 behind it, 0.05 above and
        // below. Only the point's axes are used, not its position.
        const Trivex p[6] = {local(0, 0, 1.25),         local(0, 0, -1.25),         local(-0.75, 0.05, -1.25),
                             local(-0.75, 0.05, 1.25),  local(-0.75, -0.05, -1.25), local(-0.75, -0.05, 1.25)};
        // Both faces share edge 0-1, which is listed once; the remaining six edges complete the
        // outlines of the upper and lower face.
        const int edges[7][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {1, 4}, {4, 5}, {5, 0}};
        for (const auto& edge : edges)
            display->AddVector(p[edge[0]], p[edge[1]]);
        display->AddQuad(p[0], p[1], p[2], p[3]);
        display->AddQuad(p[0], p[5], p[4], p[1]);
        if (crackAxisOn.value) {
            const Trivex origin;
            const Trivex ends[3] = {local(1.5, 0, 0), local(0, 1.5, 0), local(0, 0, 1.5)};
            const char* const names[3] = {"Xc", "Yc", "Zc"};
            for (int a = 0; a < 3; ++a) {
                display->AddVector(origin, ends[a]);
                display->AddText(ends[a], String(names[a]));
            }
        }
        if (normalPlaneOn.value) {
            // A rectangle at local z = 0, hence perpendicular to the crack front, reaching 1.25
            // ahead of it and 1.25 to either side.
            const Trivex q[4] = {local(0, 1.25, 0), local(1.25, 1.25, 0), local(1.25, -1.25, 0),
                                 local(0, -1.25, 0)};
            for (int i = 0; i < 4; ++i)
                display->AddVector(q[i], q[(i + 1) % 4]);
            display->PushPolyColor(Z3DView::Color{0.85F, 0.85F, 0.85F, 1.0F});
            display->AddQuad(q[0], q[1], q[2], q[3]);
            display->PopPolyColor();
        }
    }
    display->PopGroup();
}

void ViewOrient::DrawPlanes()
{
    const String group("plane");
    display->DeleteGroup(group);
    display->PushGroup(group);
    const Trivex origin;
    for (int p = 0; p < 4; ++p) {
        if (!slipPlaneOn[p].value)
            continue;
        const OctahedralPlane& plane = kOctahedralPlanes[p];
        // Left at its full length for the arrow and its label: 111 is about 1.73 long with
        // orthonormal axes. The unit vector n serves to build the rectangle.
        const Trivex normal = Material(Vec(plane.normal));
        const Trivex n = normal.Normalized();
        // In the plane and normal to global x; none when the normal lies along x.
        const Trivex across(0.0, n.z, -n.y);
        // For n = (0.577, 0.577, 0.577), across is (0, 0.577, -0.577), u is (0, 0.707, -0.707) and
        // w is (0.816, -0.408, -0.408). The zero vector avoids dividing by a zero length; the
        // rectangle then shrinks to the origin, while the arrows are still drawn.
        const Trivex u = across.Length() > 0.0 ? across.Normalized() : Trivex();
        const Trivex w = u.Cross(n);
        // The rectangle is 2.5 along u and 1.25 along w, with one long edge through the origin, so
        // it extends to one side of it.
        const Trivex c[4] = {1.25 * u, -1.25 * u, -1.25 * u + 1.25 * w, 1.25 * u + 1.25 * w};
        display->PushVectorColor(Z3DView::Color{1.0F, 0.0F, 0.0F, 1.0F});
        for (int i = 0; i < 4; ++i)
            display->AddVector(c[i], c[(i + 1) % 4]);
        display->PopVectorColor();
        display->PushPolyColor(plane.colour);
        display->AddQuad(c[0], c[1], c[2], c[3]);
        display->PopPolyColor();
        display->AddVector(origin, normal);
        display->AddText(normal, MillerText(plane.normal));
        for (const auto& direction : plane.directions) {
            const Trivex tip = Material(Vec(direction));
            display->AddVector(origin, tip);
            display->AddText(tip, MillerText(direction));
        }
    }
    display->PopGroup();
}

void ViewOrient::DrawCube()
{
    const String group("cube");
    display->DeleteGroup(group);
    display->PushGroup(group);
    // Wraps the member function so that the cube is turned in the same way as the axes below and
    // the slip planes.
    auto map = [this](const Trivex& v) { return Material(v); };
    if (materialCubeOn.value)
        AddMaterialCube(*display, map);
    if (materialAxisOn.value) {
        const char* const names[3] = {"a1", "a2", "a3"};
        for (int a = 0; a < 3; ++a) {
            Trivex axis;
            // One component is set per axis, so a = 1 gives (0, 1.4, 0) in material coordinates
            // before the mapping.
            axis[a] = 1.4;
            display->AddVector(Trivex(), map(axis));
            display->AddText(map(axis), String(names[a]));
        }
    }
    display->PopGroup();
}
