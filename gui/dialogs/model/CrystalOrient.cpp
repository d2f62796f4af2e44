/*
 * Draws a material's crystal axes into a copy of the model display, as a labelled cube and up to
 * four discs on octahedral planes. The controls write observed values, and a change runs
 * UpdateDisplay, which removes the old shapes, finds the centre from a point or a node and draws
 * again. Value changes draw nothing until the first paint has taken the size range from the
 * display's bounding sphere. Shapes are given in crystal coordinates, then turned by axes, scaled
 * by size and moved to centre.
 */
#include "gui/dialogs/model/CrystalOrient.h"

#include "base/ExceptBase.h"
#include "base/String.h"
#include "femodel/FemModel.h"
#include "gui/dialogs/analysis/GetNodeCoordClass.h"
#include "gui/dialogs/model/OctahedralPlanes.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"
#include "gui/plots/EquationWidgets.h"
#include "transforms/ModelMaterials.h"

#include <cmath>

using namespace FX;
using ZTools::String;
using ZTools::Trivex;

namespace {

// Label p belongs to the switch planes[p], which draws kOctahedralPlanes[p], so the three must
// keep the same order. An overline marks a negative index.
const char* const kPlaneLabels[4] = {
    "$\\left( 111 \\right)$",
    "$\\left( 1 \\overline1 \\overline1 \\right)$",
    "$\\left( \\overline1 1 \\overline1 \\right)$",
    "$\\left( \\overline1 \\overline1 1 \\right)$",
};

FXGroupBox* CrystalGroup(FXComposite* parent, const char* title)
{
    return new FXGroupBox(parent, UiLabel(title), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
}

} // namespace

FXDEFMAP(CrystalOrient) CrystalOrientMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, CrystalOrient::onPaint),
    FXMAPFUNC(SEL_COMMAND, CrystalOrient::ID_LARGER, CrystalOrient::onCmdLarger),
    FXMAPFUNC(SEL_COMMAND, CrystalOrient::ID_SMALLER, CrystalOrient::onCmdSmaller),
    FXMAPFUNC(SEL_COMMAND, CrystalOrient::ID_FINE_ADJUST, CrystalOrient::onCmdFineAdjust),
};
FXIMPLEMENT(CrystalOrient, Z3DGlDialogPanel, CrystalOrientMap, ARRAYNUMBER(CrystalOrientMap))

CrystalOrient::CrystalOrient(FXComposite* parent, const Z3DView::ViewState& viewState,
                             const Z3DView::DisplayManager& mainDisplay, GetNodeCoordClass* lookup)
    : Z3DGlDialogPanel(parent, nullptr, viewState), nodes(lookup)
{
    // The lookup may be null; the panel then has no model, keeps its initial axes and can find a
    // centre only from typed coordinates.
    const ZTools::FemModel* model = nodes ? nodes->GetModel() : nullptr;
    if (model) {
        try {
            ZTools::ModelMaterials materials(*model);
            // The axes are copied only after this call has returned and a nonzero entry was seen,
            // so an exception leaves the earlier axes whole.
            const ZTools::FullTensor m = materials.MaterialAxes(1);
            bool any = false;
            for (int k = 0; k < 9; ++k)
                any = any || m[k] != 0.0;
            // A material without axes keeps the global ones rather than a cube of no size.
            if (any)
                for (int k = 0; k < 9; ++k)
                    axes[k] = m[k];
        } catch (const ZTools::ExceptBase&) {
        }
    }
    // The panel draws into its own clone. ownDisplay holds it, and the plain pointer given to the
    // view stays good because moving the owner does not move the object.
    std::unique_ptr<Z3DView::DisplayManager> copy = mainDisplay.Clone();
    copy->SetCanvas(canvas);
    viewPanel->AttachDisplay(copy.get(), true);
    ownDisplay = std::move(copy);
    display = ownDisplay.get();

    AddViewToggle(UiLabel("Node Num\tTurn On/Off Node Numbers\tTurn On/Off the Display of Node Numbers."),
                  &nodeNumbers);
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    FXGroupBox* options = CrystalGroup(column, "Display Options");
    new Z3DCheckButtonObs(&materialCube, options, UiLabel("Material cube"));
    auto* planeGrid = new FXMatrix(options, 2, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);
    for (int p = 0; p < 4; ++p)
        new Z3DEqnCheckButtonObs(&planes[p], planeGrid, kPlaneLabels[p]);

    // Both radio buttons write the same value: 1 anchors at the typed point, 0 at a node. Each
    // enable group is tied to one of these values, so only the fields of the chosen anchor are
    // active.
    FXGroupBox* centreGroup = CrystalGroup(column, "Center");
    new Z3DRadioButtonObs(&anchor, 1, centreGroup, UiLabel("Anchor at point"));
    auto* pointGrid = new FXMatrix(centreGroup, 2, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);
    Z3DEnableGroupBase* pointGroup = AddEnableGroup(&anchor, 1);
    const char* coordLabels[3] = {"X coord:", "Y coord:", "Z coord:"};
    ZTools::ObsValue<double>* coords[3] = {&pointX, &pointY, &pointZ};
    for (int c = 0; c < 3; ++c) {
        pointGroup->AddWidget(new FXLabel(pointGrid, UiLabel(coordLabels[c])));
        pointGroup->AddWidget(new Z3DFloatFieldObs(coords[c], pointGrid, 10, nullptr, 0, JUSTIFY_RIGHT));
    }
    new Z3DRadioButtonObs(&anchor, 0, centreGroup, UiLabel("Anchor at node"));
    auto* nodeRow = new FXHorizontalFrame(centreGroup, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    Z3DEnableGroupBase* nodeGroup = AddEnableGroup(&anchor, 0);
    nodeGroup->AddWidget(new FXLabel(nodeRow, UiLabel("Node: ")));
    nodeGroup->AddWidget(new Z3DIntFieldObs(&anchorNode, nodeRow, 10, nullptr, 0, JUSTIFY_RIGHT));

    FXGroupBox* sizeGroup = CrystalGroup(column, "Size");
    auto* sizeRow = new FXHorizontalFrame(sizeGroup, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXButton(sizeRow, UiLabel("Larger"), nullptr, this, ID_LARGER);
    new FXButton(sizeRow, UiLabel("Smaller"), nullptr, this, ID_SMALLER);
    new FXLabel(sizeRow, UiLabel("Fine adjust"));
    slider = new FXSlider(sizeRow, this, ID_FINE_ADJUST, FXuint(SLIDER_HORIZONTAL) | LAYOUT_FILL_X);
    // Positions are read as hundredths, so 100 gives the full sizeMax and 1 a size just above
    // sizeMin.
    slider->setRange(1, 100);

    nodeNumbers.AddObserver(static_cast<ZTools::BoolObserver*>(this), 1);
    materialCube.AddObserver(static_cast<ZTools::BoolObserver*>(this), 3);
    for (int p = 0; p < 4; ++p)
        planes[p].AddObserver(static_cast<ZTools::BoolObserver*>(this), 4 + p);
    anchor.AddObserver(static_cast<ZTools::IntObserver*>(this), 0);
    anchorNode.AddObserver(static_cast<ZTools::IntObserver*>(this), 1);
    for (ZTools::ObsValue<double>* value : coords)
        value->AddObserver(static_cast<ZTools::DoubleObserver*>(this), 2);
    // The enable groups take their first state from the anchor.
    anchor.Set(1);
}

// The widgets hold pointers to the observed members, so they are deleted here, while those members
// still exist. The enable groups refer to widgets and are cleared before them.
CrystalOrient::~CrystalOrient()
{
    nodeNumbers.RemoveObserver(this);
    materialCube.RemoveObserver(this);
    for (ZTools::ObsValue<bool>& plane : planes)
        plane.RemoveObserver(this);
    anchor.RemoveObserver(this);
    anchorNode.RemoveObserver(this);
    pointX.RemoveObserver(this);
    pointY.RemoveObserver(this);
    pointZ.RemoveObserver(this);
    enableGroups.Clear();
    DeleteChildren(this);
}

// The three overloads ignore the value and the id, since UpdateDisplay reads the current members
// itself. Before the first paint there is no size to draw with, so early changes, such as the
// constructor's anchor.Set, are only stored.
void CrystalOrient::OnChange(double, int)
{
    if (paintedOnce)
        UpdateDisplay();
}

void CrystalOrient::OnChange(int, int)
{
    if (paintedOnce)
        UpdateDisplay();
}

void CrystalOrient::OnChange(bool, int)
{
    if (paintedOnce)
        UpdateDisplay();
}

// The nine entries are a matrix stored row by row, so crystal axis 1 maps to (axes[0], axes[3],
// axes[6]).
Trivex CrystalOrient::Rotate(const Trivex& x) const
{
    return Trivex(axes[0] * x.x + axes[1] * x.y + axes[2] * x.z, axes[3] * x.x + axes[4] * x.y + axes[5] * x.z,
                  axes[6] * x.x + axes[7] * x.y + axes[8] * x.z);
}

// The crystal origin lands on the centre. With unturned axes, size 2 and centre (1, 0, 0), the
// point (0, 1, 0) goes to (1, 2, 0).
Trivex CrystalOrient::MapPoint(const Trivex& x) const
{
    return centre + size * Rotate(x);
}

// Only the sign of each entry counts: (1, -1, 0) gives "$ 1 \overline 1 0 $".
String CrystalOrient::DirectionText(const int direction[3])
{
    String text("$");
    for (int c = 0; c < 3; ++c)
        text += direction[c] < 0 ? " \\overline 1" : direction[c] == 0 ? " 0" : " 1";
    text += " $";
    return text;
}

// Stores the result in centreFound as well as returning it, because onPaint relies on it later. On
// failure centre keeps its old position, so it must not be used without checking the flag.
bool CrystalOrient::FindCentre()
{
    Trivex position;
    if (anchor.value == 1)
        centre = Trivex(pointX.value, pointY.value, pointZ.value);
    else if (nodes && nodes->GetNodeCoord(anchorNode.value, position))
        centre = position;
    else
        return centreFound = false;
    return centreFound = true;
}

void CrystalOrient::UpdateDisplay()
{
    // The old shapes go before the centre is looked up, so an unknown node leaves an empty view
    // and not shapes at the previous place.
    display->DeleteGroup(String("cube"));
    display->DeleteGroup(String("plane"));
    if (FindCentre())
        DrawShapes();
    display->Draw();
}

void CrystalOrient::DrawShapes()
{
    if (materialCube.value)
        DrawCube();
    bool anyPlane = false;
    for (const ZTools::ObsValue<bool>& plane : planes)
        anyPlane = anyPlane || plane.value;
    if (anyPlane)
        DrawPlanes();
}

// The map places unit-cube coordinates in the model, which leaves position, turn and size to the
// caller. Group and labels are the caller's as well.
void AddMaterialCube(Z3DView::DisplayManager& display, const std::function<Trivex(const Trivex&)>& map)
{
    Trivex c[2][2][2];
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k)
                c[i][j][k] = map(Trivex(i, j, k));
    // The axis lines run from the anchor corner past the cube, to 1.4 edge lengths, and so also
    // cover its three edges there.
    const Trivex tips[3] = {map(Trivex(1.4, 0, 0)), map(Trivex(0, 1.4, 0)), map(Trivex(0, 0, 1.4))};
    // The nine edges away from the anchor corner; the axis lines cover the other three.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) {
                // Each of the three tests handles the edges along one direction, starting from the
                // corner where that index is 0, and skips the edge that starts at the anchor
                // corner.
                if (i == 0 && (j == 1 || k == 1))
                    display.AddVector(c[0][j][k], c[1][j][k]);
                if (j == 0 && (i == 1 || k == 1))
                    display.AddVector(c[i][0][k], c[i][1][k]);
                if (k == 0 && (i == 1 || j == 1))
                    display.AddVector(c[i][j][0], c[i][j][1]);
            }
    for (const Trivex& tip : tips)
        display.AddVector(c[0][0][0], tip);
    display.PushPolyColor(Z3DView::Color{0.9F, 0.9F, 0.9F, 1.0F});
    display.AddQuad(c[0][0][0], c[0][0][1], c[0][1][1], c[0][1][0]);
    display.AddQuad(c[0][0][1], c[1][0][1], c[1][1][1], c[0][1][1]);
    display.AddQuad(c[1][0][1], c[1][0][0], c[1][1][0], c[1][1][1]);
    display.AddQuad(c[1][0][0], c[0][0][0], c[0][1][0], c[1][1][0]);
    display.AddQuad(c[0][1][0], c[0][1][1], c[1][1][1], c[1][1][0]);
    display.AddQuad(c[0][0][0], c[1][0][0], c[1][0][1], c[0][0][1]);
    display.PopPolyColor();
}

// Does not remove an earlier cube, so callers must delete the "cube" group first, as UpdateDisplay
// and onPaint do.
void CrystalOrient::DrawCube()
{
    display->PushGroup(String("cube"));
    AddMaterialCube(*display, [this](const Trivex& v) { return MapPoint(v); });
    const char* labels[3] = {"a1", "a2", "a3"};
    // The labels sit at the ends of the axis lines, so 1.4 must match the tips in AddMaterialCube.
    for (int a = 0; a < 3; ++a)
        display->AddText(MapPoint(Trivex(a == 0 ? 1.4 : 0, a == 1 ? 1.4 : 0, a == 2 ? 1.4 : 0)), String(labels[a]));
    display->PopGroup();
}

void CrystalOrient::DrawPlanes()
{
    display->DeleteGroup(String("plane"));
    display->PushGroup(String("plane"));
    for (int p = 0; p < 4; ++p)
        if (planes[p].value)
            DrawPlane(p);
    display->PopGroup();
    display->Draw();
}

// Draws a filled disc with its outline around the centre, at right angles to the turned normal,
// and then the plane's labelled directions.
void CrystalOrient::DrawPlane(int p)
{
    const OctahedralPlane& info = kOctahedralPlanes[p];
    const Trivex n = Rotate(Trivex(info.normal[0], info.normal[1], info.normal[2]));
    // The axis of the smallest component; on ties x, then z, then y.
    const double components[3] = {std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)};
    int axis = 0;
    if (components[2] < components[axis])
        axis = 2;
    if (components[1] < components[axis])
        axis = 1;
    // Crossing the normal with the axis it leans on least keeps the product away from zero, so it
    // can be normalised. A turned normal (1, 1, 1) is a tie and takes x, giving u = (0, 0.707,
    // -0.707).
    Trivex e;
    e[axis] = 1.0;
    const Trivex u = n.Cross(e).Normalized();
    const Trivex v = n.Cross(u).Normalized();
    const double radius = size;
    display->PushPolyColor(info.colour);
    Trivex previous = centre + radius * u;
    for (int i = 1; i <= 36; ++i) {
        // The step is 10 degrees in radians, so 36 steps close the circle.
        const double theta = i * 0.174532925;
        const Trivex next = centre + radius * (u * std::cos(theta) + v * std::sin(theta));
        display->AddVector(previous, next);
        display->AddTriangle(previous, next, centre);
        previous = next;
    }
    for (const auto& direction : info.directions) {
        // Directions are not normalised: with axes of unit length at right angles, (1, -1, 0) ends
        // at about 1.41 times the radius, outside the disc.
        const Trivex tip = centre + radius * Rotate(Trivex(direction[0], direction[1], direction[2]));
        display->AddVector(centre, tip);
        display->AddText(tip, DirectionText(direction));
    }
    display->PopPolyColor();
}

long CrystalOrient::onPaint(FXObject* sender, FXSelector selector, void* data)
{
    Z3DGlDialogPanel::onPaint(sender, selector, data);
    if (!paintedOnce) {
        paintedOnce = true;
        // The first paint fixes the view and the sizes but adds no shapes. A bounding radius of 20
        // gives a range of 2 to 20 and a size of 10.
        viewPanel->ResetView(false);
        Trivex sphereCentre;
        double radius = 0.0;
        display->GetBoundingSphere(sphereCentre, radius);
        sizeMin = 0.1 * radius;
        sizeMax = radius;
        size = 0.5 * radius;
    } else {
        // The centre as last found: an unknown anchor node left no drawing.
        display->DeleteGroup(String("cube"));
        display->DeleteGroup(String("plane"));
        if (centreFound)
            DrawShapes();
    }
    display->Draw();
    return 1;
}

// Scales the range and keeps the size at the same fraction of it, so the size changes by the same
// factor. With 2 to 20 and size 10, a factor of 10 gives 20 to 200 and size 100. An empty range
// counts as fraction 0, which avoids a division by zero.
void CrystalOrient::Rescale(double factor)
{
    const double range = sizeMax - sizeMin;
    const double e = range != 0.0 ? (size - sizeMin) / range : 0.0;
    sizeMin *= factor;
    sizeMax *= factor;
    size = (1.0 - e) * sizeMin + e * sizeMax;
    UpdateDisplay();
}

long CrystalOrient::onCmdLarger(FXObject*, FXSelector, void*)
{
    Rescale(10.0);
    return 1;
}

long CrystalOrient::onCmdSmaller(FXObject*, FXSelector, void*)
{
    Rescale(0.1);
    return 1;
}

long CrystalOrient::onCmdFineAdjust(FXObject*, FXSelector, void* data)
{
    // The slider passes its position in the data pointer itself, as an integer and not an address.
    // Position 50 in a range of 2 to 20 gives a size of 11.
    const double v = static_cast<double>(reinterpret_cast<FXival>(data)) / 100.0;
    size = (1.0 - v) * sizeMin + v * sizeMax;
    UpdateDisplay();
    return 1;
}
