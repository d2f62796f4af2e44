/*
 * Lets the user define a local coordinate system in one of seven ways and turns the choice into an
 * origin and two axis directions. The widgets write into one data record owned by the dialog, and
 * the mode value in it selects the box in force. IsComplete tests the typed values alone;
 * CanAccept then looks up nodes and surface points and leaves the positions and normals in the
 * same record. GetCoordSys relies on those results, so it has to follow a CanAccept that returned
 * true. SetCoordSysDef goes the other way and fills the record from a stored definition.
 */
#include "gui/dialogs/analysis/DefineCoordSys.h"

#include "base/SettingsRegistry.h"
#include "base/String.h"
#include "femodel/FemModel.h"
#include "gui/dialogs/analysis/GetNodeCoordClass.h"
#include "gui/dialogs/analysis/PanelLayout.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/ToggleLists.h"
#include "gui/framework/UiText.h"
#include "gui/plots/EquationWidgets.h"
#include "transforms/ModelMaterials.h"

#include <cmath>

using namespace FX;
using namespace AnalysisLayout;
using ZTools::String;
using ZTools::Trivex;

namespace {

// The numbers serve as the radio value of each box, as the index into modeGroups and as the mode
// kept in a CoordSysDef. Renumbering would therefore change the meaning of definitions already
// made. The order of the boxes on screen is independent of it: the crystal boxes, 5 and 6, stand
// before those of 2 to 4.
enum Mode {
    AnchorNode = 0,
    AnchorPoint = 1,
    ThreeNodes = 2,
    ThreePoints = 3,
    Angles = 4,
    CrystalNode = 5,
    CrystalPoint = 6,
};

// The {111} plane normals in crystal axes, used as they stand.
const Trivex kPlaneNormals[4] = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
// Same order as kPlaneNormals. The index of a label is what its button stores and what
// CrystalPlaneAxes later uses to pick the normal, so both tables must be changed together. An
// overline marks a negative index: entry 1 stands for (1,-1,-1).
const char* const kPlaneLabels[4] = {
    "$\\left( 111 \\right)$",
    "$\\left( 1 \\overline1 \\overline1 \\right)$",
    "$\\left( \\overline1 1 \\overline1 \\right)$",
    "$\\left( \\overline1 \\overline1 1 \\right)$",
};

// Taking the array by reference fixes its length at three at compile time; a pointer parameter
// would accept an array of any length.
Trivex ValueOf(const ZTools::ObsValue<double> (&values)[3])
{
    return Trivex(values[0].value, values[1].value, values[2].value);
}

void SetValues(ZTools::ObsValue<double> (&values)[3], const Trivex& v)
{
    values[0].Set(v.x);
    values[1].Set(v.y);
    values[2].Set(v.z);
}

// The widgets of a mode's box take part in its enable group.
struct BoxBuilder {
    // Not owned: the panel's modeGroups holds the group, so ModeBox has to run for a mode before a
    // builder is made for it.
    Z3DEnableGroupObs* group;

    FXLabel* Text(FXComposite* parent, const FXString& text) const
    {
        FXLabel* label = Label(parent, text);
        group->AddWidget(label);
        return label;
    }
    void Int(FXComposite* parent, ZTools::ObsValue<int>* value) const { group->AddWidget(IntField(value, parent, 10)); }
    void Real(FXComposite* parent, ZTools::ObsValue<double>* value) const
    {
        group->AddWidget(RealField(value, parent, 10));
    }
    void Check(FXComposite* parent, ZTools::ObsValue<bool>* value, const FXString& text) const
    {
        // The qualifier is needed, because inside this struct the plain name finds the member
        // function and not the layout helper. Radio below has the same need.
        group->AddWidget(AnalysisLayout::Check(value, parent, text));
    }
    void Radio(FXComposite* parent, ZTools::ObsValue<int>* value, int own, const FXString& text) const
    {
        group->AddWidget(AnalysisLayout::Radio(value, own, parent, text));
    }
    // "X:", "Y:", "Z:" with a field each in a two-column grid.
    void AxisGrid(FXComposite* parent, ZTools::ObsValue<double> (&values)[3], bool translated) const
    {
        auto* grid = new FXMatrix(parent, 2, MATRIX_BY_COLUMNS, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
        const char* names[3] = {"X:", "Y:", "Z:"};
        for (int i = 0; i < 3; ++i) {
            Text(grid, translated ? UiLabel(names[i]) : FXString(names[i]));
            Real(grid, &values[i]);
        }
    }
    // A heading above an axis grid, in a column of its own.
    void HeadedGrid(FXComposite* row, const char* heading, ZTools::ObsValue<double> (&values)[3],
                    bool translated) const
    {
        auto* column = new FXVerticalFrame(row, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
        Text(column, UiLabel(heading));
        AxisGrid(column, values, translated);
    }
    // "X coord:", " Y coord:", " Z coord:" with their fields in one row.
    void CoordRow(FXComposite* parent, ZTools::ObsValue<double> (&values)[3]) const
    {
        FXHorizontalFrame* row = Row(parent);
        const char* names[3] = {"X coord:", " Y coord:", " Z coord:"};
        for (int i = 0; i < 3; ++i) {
            Text(row, UiLabel(names[i]));
            Real(row, &values[i]);
        }
    }
    void PlaneButtons(FXComposite* row, ZTools::ObsValue<int>* plane) const
    {
        // Button i stores i, the index into kPlaneNormals.
        for (int i = 0; i < 4; ++i)
            group->AddWidget(new Z3DEqnRadioButtonObs(plane, i, row, kPlaneLabels[i]));
    }
};

// M = R · M for a rotation about a global axis (0 X, 1 Y, 2 Z).
void Rotate(double (&m)[3][3], int axis, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    double r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    if (axis == 0) {
        r[1][1] = c, r[1][2] = -s, r[2][1] = s, r[2][2] = c;
    } else if (axis == 1) {
        r[0][0] = c, r[0][2] = s, r[2][0] = -s, r[2][2] = c;
    } else {
        r[0][0] = c, r[0][1] = -s, r[1][0] = s, r[1][1] = c;
    }
    // The product needs its own storage, since each new row still reads all three old rows of m.
    double product[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            product[i][j] = r[i][0] * m[0][j] + r[i][1] * m[1][j] + r[i][2] * m[2][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = product[i][j];
}

// Origin first, then a point on the x axis and one in the x-y plane.
void AxesFromThreePoints(const Trivex& p1, const Trivex& p2, const Trivex& p3, Trivex& x, Trivex& y)
{
    // The third point only tells on which side of the x axis y lies; it need not be square to it.
    // With (0,0,0), (2,0,0) and (1,1,0), x is (1,0,0), z comes out as (0,0,1) and y as (0,1,0).
    // Colinear points would give a zero cross product and no z axis, so callers have to rule them
    // out with PointsColinear first.
    x = (p2 - p1).Normalized();
    const Trivex z = x.Cross((p3 - p1).Normalized()).Normalized();
    y = z.Cross(x).Normalized();
}

} // namespace

// The cross product is twice the triangle's area, and it is compared with the squared perimeter so
// that the verdict does not depend on the model's length unit. For (0,0,0), (1,0,0) and (2,0,h)
// with a small h, the perimeter is about 4 and the limit about 1.6e-5, so an h below that counts
// as colinear.
bool PointsColinear(const Trivex& p1, const Trivex& p2, const Trivex& p3)
{
    const double perimeter = (p2 - p1).Length() + (p3 - p2).Length() + (p3 - p1).Length();
    const double area = (p2 - p1).Cross(p3 - p1).Length();
    // A zero area also catches coincident points, whose perimeter is 0 too.
    return 1e-6 * perimeter * perimeter > area || area == 0.0;
}

// ---------------------------------------------------------------- panel

FXIMPLEMENT(DefineCoordSysPanel, Z3DDialogPanel, nullptr, 0)

DefineCoordSysPanel::DefineCoordSysPanel(FXComposite* parent, DefineCoordSys* dialog, DefineCoordSysData* data,
                                         GetNodeCoordClass* nodes)
    : Z3DDialogPanel(parent, dialog), data(data), nodes(nodes)
{
    auto* stack = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    // Read once while the panel is built. Without the setting the two crystal boxes are not made
    // and their entries in modeGroups stay null.
    const bool crystal = ZTools::SettingsRegistry::Instance().ReadBool("prog_defs", "single_crystal", false);

    {
        FXComposite* box = ModeBox(stack, AnchorNode, "Anchor at node");
        const BoxBuilder b{modeGroups[AnchorNode].get()};
        FXHorizontalFrame* row = Row(box);
        auto* first = new FXVerticalFrame(row, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
        FXHorizontalFrame* nodeRow = Row(first);
        b.Text(nodeRow, UiLabel("Node Number: "));
        b.Int(nodeRow, &data->anchorNode);
        b.Check(first, &data->normalToSurface, UiLabel("Normal to Surface"));
        b.HeadedGrid(row, "Local x-axis:", data->xAxis, true);
        b.HeadedGrid(row, "Local y-axis:", data->yAxis, true);
    }
    {
        FXComposite* box = ModeBox(stack, AnchorPoint, "Anchor at point normal to surface");
        BoxBuilder{modeGroups[AnchorPoint].get()}.CoordRow(box, data->anchorPoint);
    }
    if (crystal) {
        FXComposite* nodeBox = ModeBox(stack, CrystalNode, "FCC crystallographic anchor at node");
        const BoxBuilder b{modeGroups[CrystalNode].get()};
        FXHorizontalFrame* row = Row(nodeBox);
        b.Text(row, UiLabel("Node Number: "));
        b.Int(row, &data->crystalNode);
        new FXFrame(row, LAYOUT_FIX_WIDTH, 0, 0, 30, 0);
        b.PlaneButtons(row, &data->crystalNodePlane);

        FXComposite* pointBox = ModeBox(stack, CrystalPoint, "FCC crystallographic anchor at point");
        const BoxBuilder p{modeGroups[CrystalPoint].get()};
        p.CoordRow(pointBox, data->crystalPoint);
        p.PlaneButtons(Row(pointBox), &data->crystalPointPlane);
    }
    {
        FXComposite* box = ModeBox(stack, ThreeNodes, "Define by three nodes");
        const BoxBuilder b{modeGroups[ThreeNodes].get()};
        auto* grid = new FXMatrix(box, 2, MATRIX_BY_COLUMNS, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
        b.Text(grid, UiLabel("node at origin:"));
        b.Int(grid, &data->originNode);
        b.Text(grid, UiLabel("node on X axis:"));
        b.Int(grid, &data->xAxisNode);
        b.Text(grid, UiLabel("node in XY plane:"));
        b.Int(grid, &data->planeNode);
    }
    {
        FXComposite* box = ModeBox(stack, ThreePoints, "Define by three points");
        const BoxBuilder b{modeGroups[ThreePoints].get()};
        FXHorizontalFrame* row = Row(box);
        b.HeadedGrid(row, "origin", data->originPoint, false);
        b.HeadedGrid(row, "X axis point", data->xAxisPoint, false);
        b.HeadedGrid(row, "X-Y plane point", data->planePoint, false);
    }
    {
        FXComposite* box = ModeBox(stack, Angles, "Define by angles");
        const BoxBuilder b{modeGroups[Angles].get()};
        FXHorizontalFrame* row = Row(box);
        b.HeadedGrid(row, "origin", data->angleOrigin, false);
        const char* headings[3] = {"1st rotation", "2nd rotation", "3rd rotation"};
        for (int i = 0; i < 3; ++i) {
            auto* column = new FXVerticalFrame(row, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
            b.Text(column, UiLabel(headings[i]));
            auto* grid = new FXMatrix(column, 2, MATRIX_BY_COLUMNS, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
            b.Text(grid, UiLabel("Axis:"));
            FXHorizontalFrame* axes = Row(grid);
            // The stored numbers 0, 1 and 2 are the axis codes that Rotate expects.
            b.Radio(axes, &data->rotationAxes[i], 0, "X");
            b.Radio(axes, &data->rotationAxes[i], 1, "Y");
            b.Radio(axes, &data->rotationAxes[i], 2, "Z");
            b.Text(grid, UiLabel("Angle:"));
            b.Real(grid, &data->rotationAngles[i]);
        }
    }
}

DefineCoordSysPanel::~DefineCoordSysPanel()
{
    // The widgets observe the dialog's data, which outlives the panel; the
    // groups go last first.
    DeleteChildren(this);
    // Resetting an entry that is null, as the crystal ones may be, does nothing.
    for (int mode = 6; mode >= 0; --mode)
        modeGroups[mode].reset();
}

// Ties a box to its mode twice: the box itself acts as a radio button that stands for the mode
// number, and the enable group watches the same value for the widgets inside. The group starts
// empty, and the constructor adds the widgets through a BoxBuilder. The panel owns the group,
// while the returned box is a child of the given parent.
FXComposite* DefineCoordSysPanel::ModeBox(FXComposite* parent, int mode, const char* title)
{
    auto* box = new Z3DRadioGroupBox(&data->mode, mode, parent, UiLabel(title),
                                     FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4,
                                     4, 4, 4, 4);
    modeGroups[mode] = std::make_unique<Z3DEnableGroupObs>(&data->mode, mode, -1);
    return box;
}

// Judges only what can be seen from the typed values, without looking anything up and without a
// message. Checks that need the mesh, and the colinearity test with its warning, are left to
// CanAccept; that is why three points pass here whatever they are.
bool DefineCoordSysPanel::IsComplete()
{
    switch (data->mode.value) {
    case AnchorNode: {
        if (data->anchorNode.value < 1)
            return false;
        // The typed axes are not used in this case, so they may hold anything.
        if (data->normalToSurface.value)
            return true;
        // Parallel (or zero) typed axes leave no local z axis.
        const Trivex x = ValueOf(data->xAxis);
        const Trivex y = ValueOf(data->yAxis);
        return x.Length() > 0.0 && y.Length() > 0.0 && x.Cross(y).Length() > 0.0;
    }
    case AnchorPoint:
        // A point at exactly (0,0,0), the value SetCoordSysDef resets to, counts as not filled in.
        return ValueOf(data->anchorPoint).Length() > 0.0;
    case ThreeNodes:
        return data->originNode.value >= 1 && data->xAxisNode.value >= 1 && data->planeNode.value >= 1;
    case ThreePoints:
    case Angles:
    case CrystalPoint:
        return true;
    case CrystalNode:
        return data->crystalNode.value >= 1;
    default:
        return false;
    }
}

// The result is false every time, so that a check can warn and fail in one return statement. The
// caption is looked up through UiText here, whereas the text must arrive ready for display,
// because callers may have formatted numbers into it.
bool DefineCoordSysPanel::Refuse(const char* caption, const String& text)
{
    ShowWarningBox(this, String(UiText(caption)), text);
    return false;
}

bool DefineCoordSysPanel::RefuseNode(int node)
{
    return Refuse("Node Number", String::Format(UiText("No node number %d found in uncracked mesh."), node));
}

// More than a check: it stores what GetCoordSys will read, namely the positions and normals found
// for the current mode. Each failing branch shows its own warning and returns false. Only the
// fields of the current mode are refreshed, so the results of other modes may be out of date.
bool DefineCoordSysPanel::CanAccept()
{
    DefineCoordSysData& d = *data;
    switch (d.mode.value) {
    case AnchorNode:
        // With typed axes the position is enough. RefuseNode runs only if the lookup fails, and
        // its false becomes the result.
        if (!d.normalToSurface.value)
            return nodes->GetNodeCoord(d.anchorNode.value, d.anchorPosition) || RefuseNode(d.anchorNode.value);
        if (nodes->GetNodeCoordAndNormal(d.anchorNode.value, d.anchorPosition, d.anchorNormal))
            return true;
        // Second attempt for a node that yields no normal of its own: the closest surface point to
        // the node supplies one. Both results are copied to the anchor fields, because GetCoordSys
        // reads those in this mode. The origin is then the surface point, not the node's own
        // position.
        if (nodes->GetNodeCoord(d.anchorNode.value, d.surfacePosition) &&
            nodes->ClosestSurfacePoint(d.surfacePosition, d.surfacePosition, d.surfaceNormal)) {
            d.anchorPosition = d.surfacePosition;
            d.anchorNormal = d.surfaceNormal;
            return true;
        }
        return RefuseNode(d.anchorNode.value);
    case AnchorPoint: {
        const Trivex point = ValueOf(d.anchorPoint);
        if (nodes->ClosestSurfacePoint(point, d.surfacePosition, d.surfaceNormal))
            return true;
        return Refuse("Surface Point",
                      String::Format(UiText("No surface point found near (%g,%g,%g)."), point.x, point.y, point.z));
    }
    case ThreeNodes: {
        const int ids[3] = {d.originNode.value, d.xAxisNode.value, d.planeNode.value};
        // Stops at the first id that is not found, so the warning names that node and the user
        // sees one message at a time.
        for (int i = 0; i < 3; ++i)
            if (!nodes->GetNodeCoord(ids[i], d.nodePositions[i]))
                return RefuseNode(ids[i]);
        if (PointsColinear(d.nodePositions[0], d.nodePositions[1], d.nodePositions[2]))
            return Refuse("Colinear Nodes", String(UiText("Specified nodes are colinear or nearly colinear.")));
        return true;
    }
    case ThreePoints:
        if (PointsColinear(ValueOf(d.originPoint), ValueOf(d.xAxisPoint), ValueOf(d.planePoint)))
            return Refuse("Colinear Points", String(UiText("Specified points are colinear or nearly colinear.")));
        return true;
    case CrystalNode:
        return nodes->GetNodeCoord(d.crystalNode.value, d.crystalNodePosition) || RefuseNode(d.crystalNode.value);
    case CrystalPoint:
        // No lookup is needed, but the copy is: GetCoordSys takes the origin from this field.
        d.crystalPointPosition = ValueOf(d.crystalPoint);
        return true;
    default:
        return true;
    }
}

// ---------------------------------------------------------------- dialog

FXIMPLEMENT(DefineCoordSys, Z3DDialogBox, nullptr, 0)

DefineCoordSys::DefineCoordSys(FXWindow* owner, const FXString& title, GetNodeCoordClass* nodes)
    : Z3DDialogBox(owner, title, DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10),
      nodes(nodes)
{
    panel = new DefineCoordSysPanel(container, this, &data, nodes);
    // Set after the panel is built, when its widgets already observe these values. The three
    // rotations start about X, Y and Z in turn.
    data.mode.Set(AnchorNode);
    for (int i = 0; i < 3; ++i)
        data.rotationAxes[i].Set(i);
}

DefineCoordSys::~DefineCoordSys()
{
    // The panel has to go before the data member its widgets observe. Members are destroyed only
    // after this body has run, so deleting it here keeps that order.
    delete panel;
}

// Node ids, points, planes and angles are cleared first, so that the boxes of the other modes do
// not show entries from an earlier definition. Only the fields that belong to the definition's
// mode are then filled. Positions and normals are not restored, as a definition holds none for
// nodes; CanAccept finds them again.
void DefineCoordSys::SetCoordSysDef(const CoordSysDef& def)
{
    DefineCoordSysData& d = data;
    d.anchorNode.Set(0);
    d.normalToSurface.Set(true);
    d.originNode.Set(0);
    d.xAxisNode.Set(0);
    d.planeNode.Set(0);
    d.crystalNode.Set(0);
    d.crystalNodePlane.Set(0);
    d.crystalPointPlane.Set(0);
    const Trivex zero(0.0, 0.0, 0.0);
    SetValues(d.anchorPoint, zero);
    SetValues(d.originPoint, zero);
    SetValues(d.xAxisPoint, zero);
    SetValues(d.planePoint, zero);
    SetValues(d.angleOrigin, zero);
    SetValues(d.crystalPoint, zero);
    for (int i = 0; i < 3; ++i) {
        d.rotationAxes[i].Set(i);
        d.rotationAngles[i].Set(0.0);
    }
    d.mode.Set(def.mode);
    switch (def.mode) {
    case AnchorNode:
        d.anchorNode.Set(def.node1);
        d.normalToSurface.Set(def.surfaceFlag);
        SetValues(d.xAxis, def.xAxis);
        SetValues(d.yAxis, def.yAxis);
        break;
    case AnchorPoint:
        SetValues(d.anchorPoint, def.point1);
        break;
    case ThreeNodes:
        d.originNode.Set(def.node1);
        d.xAxisNode.Set(def.node2);
        d.planeNode.Set(def.node3);
        break;
    case ThreePoints:
        SetValues(d.originPoint, def.point1);
        SetValues(d.xAxisPoint, def.point2);
        SetValues(d.planePoint, def.point3);
        break;
    case Angles:
        SetValues(d.angleOrigin, def.point1);
        for (int i = 0; i < 3; ++i) {
            d.rotationAxes[i].Set(def.rotationAxes[i]);
            d.rotationAngles[i].Set(def.rotationAngles[i]);
        }
        break;
    case CrystalNode:
        d.crystalNode.Set(def.node1);
        d.crystalNodePlane.Set(def.crystalPlane);
        break;
    case CrystalPoint:
        // The point and plane are kept too, so the mode reopens as accepted.
        SetValues(d.crystalPoint, def.point1);
        d.crystalPointPlane.Set(def.crystalPlane);
        break;
    default:
        break;
    }
}

// Returns the axes for immediate use and, in def, the input needed to reopen the dialog in the
// same state. The fields written to def for each mode have to match those SetCoordSysDef reads.
// Starting from a fresh CoordSysDef leaves the fields of other modes at their defaults.
void DefineCoordSys::GetCoordSys(CoordSysDef& def, Trivex& origin, Trivex& x, Trivex& y)
{
    const DefineCoordSysData& d = data;
    def = CoordSysDef();
    def.mode = d.mode.value;
    switch (d.mode.value) {
    case AnchorNode:
        origin = d.anchorPosition;
        if (d.normalToSurface.value) {
            SurfaceNormalAxes(d.anchorNormal, x, y);
        } else {
            // The typed axes are kept as typed apart from their length.
            x = ValueOf(d.xAxis).Normalized();
            y = ValueOf(d.yAxis).Normalized();
            def.xAxis = x;
            def.yAxis = y;
        }
        def.node1 = d.anchorNode.value;
        def.surfaceFlag = d.normalToSurface.value;
        break;
    case AnchorPoint:
        origin = d.surfacePosition;
        SurfaceNormalAxes(d.surfaceNormal, x, y);
        // The point is kept as typed, while the origin is the surface point found for it.
        // Reopening thus shows the user's own numbers, and CanAccept searches the surface again.
        def.point1 = ValueOf(d.anchorPoint);
        break;
    case ThreeNodes:
        origin = d.nodePositions[0];
        AxesFromThreePoints(d.nodePositions[0], d.nodePositions[1], d.nodePositions[2], x, y);
        def.node1 = d.originNode.value;
        def.node2 = d.xAxisNode.value;
        def.node3 = d.planeNode.value;
        break;
    case ThreePoints:
        def.point1 = ValueOf(d.originPoint);
        def.point2 = ValueOf(d.xAxisPoint);
        def.point3 = ValueOf(d.planePoint);
        origin = def.point1;
        AxesFromThreePoints(def.point1, def.point2, def.point3, x, y);
        break;
    case Angles: {
        origin = ValueOf(d.angleOrigin);
        double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (int i = 0; i < 3; ++i) {
            // The angles are typed in degrees and converted to radians here, 90 becoming about
            // 1.5708. The order of the three rotations matters, and a zero angle is skipped since
            // it would change nothing.
            if (d.rotationAngles[i].value != 0.0)
                Rotate(m, d.rotationAxes[i].value, d.rotationAngles[i].value * 0.0174532925199433);
        }
        // The columns of the matrix are the turned global axes: the first is the local x axis, the
        // second the local y axis. With all angles zero they are the global X and Y.
        x = Trivex(m[0][0], m[1][0], m[2][0]).Normalized();
        y = Trivex(m[0][1], m[1][1], m[2][1]).Normalized();
        def.point1 = origin;
        for (int i = 0; i < 3; ++i) {
            def.rotationAxes[i] = d.rotationAxes[i].value;
            def.rotationAngles[i] = d.rotationAngles[i].value;
        }
        break;
    }
    case CrystalNode:
        origin = d.crystalNodePosition;
        CrystalPlaneAxes(d.crystalNodePlane.value, x, y);
        def.node1 = d.crystalNode.value;
        def.crystalPlane = d.crystalNodePlane.value;
        break;
    case CrystalPoint:
        origin = d.crystalPointPosition;
        CrystalPlaneAxes(d.crystalPointPlane.value, x, y);
        def.point1 = ValueOf(d.crystalPoint);
        def.crystalPlane = d.crystalPointPlane.value;
        break;
    default:
        break;
    }
}

// The local y axis points against the normal, and x is a global axis projected into the surface.
// The global axis with the smallest absolute component in the normal is chosen, being furthest
// from parallel to it, so the cross product cannot vanish for a nonzero normal. For the normal
// (0,0,1), X and Y tie and X wins: t is (0,1,0), x is (1,0,0) and y is (0,0,-1).
void DefineCoordSys::SurfaceNormalAxes(const Trivex& normal, Trivex& x, Trivex& y)
{
    const Trivex n = normal.Normalized();
    const double ax = std::fabs(n.x);
    const double ay = std::fabs(n.y);
    const double az = std::fabs(n.z);
    Trivex axis(0.0, 0.0, 1.0);
    if (ay >= ax) {
        if (az >= ax)
            axis = Trivex(1.0, 0.0, 0.0);
    } else if (az >= ay) {
        axis = Trivex(0.0, 1.0, 0.0);
    }
    const Trivex m = -n;
    const Trivex t = axis.Cross(m).Normalized();
    x = m.Cross(t).Normalized();
    y = m;
}

// Both axes lie in the chosen crystal plane and x cross y gives its normal, unlike
// SurfaceNormalAxes, where y runs along the normal. With the identity as material axes and plane
// 0, the normal is (1,1,1) and X is picked; x becomes (0,1,-1) and y (-2,1,1), each scaled to unit
// length.
void DefineCoordSys::CrystalPlaneAxes(int plane, Trivex& x, Trivex& y)
{
    // Material-to-global axes, row by row; the global axes when the model or
    // its material has no coordinate system (the evaluator answers zeros then).
    double a[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (ZTools::FemModel* model = nodes ? nodes->GetModel() : nullptr) {
        ZTools::ModelMaterials materials(*model);
        const ZTools::FullTensor axes = materials.MaterialAxes(1);
        bool zero = true;
        for (int i = 0; i < 9; ++i)
            zero = zero && axes[i] == 0.0;
        // Copied only if some entry is nonzero; an all-zero matrix would replace the identity and
        // turn every plane normal into a zero vector.
        if (!zero)
            for (int i = 0; i < 9; ++i)
                a[i] = axes[i];
    }
    // An index outside 0 to 3 falls back to the first plane, so the table is not read past its
    // end.
    const Trivex p = kPlaneNormals[plane >= 0 && plane < 4 ? plane : 0];
    const Trivex n(a[0] * p.x + a[1] * p.y + a[2] * p.z, a[3] * p.x + a[4] * p.y + a[5] * p.z,
                   a[6] * p.x + a[7] * p.y + a[8] * p.z);
    // The global axis of the smallest signed component.
    Trivex axis(0.0, 0.0, 1.0);
    if (n.x > n.y) {
        if (n.z > n.y)
            axis = Trivex(0.0, 1.0, 0.0);
    } else if (n.x <= n.z) {
        axis = Trivex(1.0, 0.0, 0.0);
    }
    x = n.Cross(axis).Normalized();
    y = n.Cross(x).Normalized();
}
