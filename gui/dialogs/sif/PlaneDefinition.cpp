/*
 * Turns the user's choice of a cutting plane into a normal, a point and an offset, and builds the
 * panels in which that choice is made. The widgets hold pointers into the panel's own record, so
 * an edit lands there directly and an assignment to the record shows in the widgets. Enable groups
 * watch the same record and decide which method's inputs can be used. MakePlane needs a record but
 * no panel; finding the start and end points on the crack fronts is left to its caller.
 */
#include "gui/dialogs/sif/PlaneDefinition.h"

#include "gui/framework/DialogBox.h"
#include "gui/framework/EnableGroup.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"

#include <cmath>

using namespace FX;
using ZTools::ObsValue;
using ZTools::Trivex;

PlaneDefinition& PlaneDefinition::operator=(const PlaneDefinition& other)
{
    if (this == &other)
        return *this;
    // The values go over one by one, so an observer that runs on an early Set still finds old
    // values further down the record.
    plane_method.Set(other.plane_method.value);
    has_start_point.Set(other.has_start_point.value);
    start_choice.Set(other.start_choice.value);
    first_position.Set(other.first_position.value);
    start_step.Set(other.start_step.value);
    start_front.Set(other.start_front.value);
    last_position.Set(other.last_position.value);
    final_step.Set(other.final_step.value);
    final_front.Set(other.final_front.value);
    inclination.Set(other.inclination.value);
    const struct {
        ObsValue<double>* to;
        const ObsValue<double>* from;
    } triples[] = {{normal, other.normal},
                   {point, other.point},
                   {point1, other.point1},
                   {point2, other.point2},
                   {point3, other.point3}};
    for (const auto& triple : triples)
        for (int k = 0; k < 3; ++k)
            triple.to[k].Set(triple.from[k].value);
    return *this;
}

void RotationAboutAxis(const Trivex& axis, double angle, double matrix[3][3])
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double t = 1.0 - c;
    const double x = axis.x, y = axis.y, z = axis.z;
    // With the axis (0, 0, 1) and 90 degrees, c = 0, s = 1 and t = 1, so the first column is (0,
    // -1, 0): the x axis turns to -y. The formula holds for a unit axis only.
    const double rows[3][3] = {{c + x * x * t, x * y * t + z * s, x * z * t - y * s},
                               {x * y * t - z * s, c + y * y * t, y * z * t + x * s},
                               {x * z * t + y * s, y * z * t - x * s, c + z * z * t}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            matrix[i][j] = rows[i][j];
}

namespace {

Trivex TripleOf(const ObsValue<double> values[3])
{
    return Trivex(values[0].value, values[1].value, values[2].value);
}

/// Degrees to radians as the stored planes were always made.
constexpr double kDegreesToRadians = 0.017453;

} // namespace

bool MakePlane(const PlaneDefinition& definition, const Trivex& startPoint, const Trivex& endPoint,
               const Trivex& crackNormal, DefinedPlane& plane)
{
    Trivex normal;
    Trivex through;
    switch (definition.plane_method.value) {
    case PlaneDefinition::NORMAL_AND_POINT:
        normal = TripleOf(definition.normal).Normalized();
        through = TripleOf(definition.point);
        break;
    case PlaneDefinition::THREE_POINTS: {
        // Both directions start at point2 and have unit length, so the length of their cross
        // product is the sine of the angle between them, whatever the distances between the
        // points.
        const Trivex u = (TripleOf(definition.point1) - TripleOf(definition.point2)).Normalized();
        const Trivex v = (TripleOf(definition.point3) - TripleOf(definition.point2)).Normalized();
        const Trivex c = Cross(u, v);
        // Leaves before anything is written to the plane. The limit of 0.0001 is a sine, about
        // 0.006 degrees from a straight line.
        if (c.Length() < 0.0001)
            return false;
        // The order of the points decides which way the normal looks. The default points (0,0,0),
        // (1,0,0), (0,1,0) give u = (-1,0,0), v = (-0.707,0.707,0) and the normal (0,0,-1).
        normal = c.Normalized();
        through = TripleOf(definition.point2);
        break;
    }
    // Takes the crack-front method and any value outside the enum.
    default: {
        const Trivex d = (endPoint - startPoint).Normalized();
        // Perpendicular to both the crack normal and the line from start to end, so without
        // inclination the plane contains both directions. A crack normal along z and a line along
        // x give the normal (0, 1, 0).
        normal = Cross(crackNormal, d).Normalized();
        // Turning about the line itself keeps the start and end points in the plane. In the
        // example above, 30 degrees turn the normal (0, 1, 0) into (0, 0.866, -0.5).
        if (definition.inclination.value != 0.0) {
            double r[3][3];
            RotationAboutAxis(d, definition.inclination.value * kDegreesToRadians, r);
            normal = Trivex(r[0][0] * normal.x + r[0][1] * normal.y + r[0][2] * normal.z,
                            r[1][0] * normal.x + r[1][1] * normal.y + r[1][2] * normal.z,
                            r[2][0] * normal.x + r[2][1] * normal.y + r[2][2] * normal.z)
                         .Normalized();
        }
        through = startPoint;
        break;
    }
    }
    plane.normal = normal;
    plane.point = through;
    // Follows from n·x + offset = 0 at the point: the normal (1, 0, 0) through (2, 0, 0) gives -2.
    plane.offset = -Dot(normal, through);
    return true;
}

FXIMPLEMENT(DefPlanePanel, FXVerticalFrame, nullptr, 0)
FXIMPLEMENT(DefinePlanePanel, DefPlanePanel, nullptr, 0)

namespace {

/// An empty 20-pixel frame, then the row the indented widgets go into.
FXComposite* IndentedRow(FXComposite* parent)
{
    auto* row = new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // Without LAYOUT_FIX_WIDTH the layout would take the empty frame's default width and ignore
    // the 20.
    new FXFrame(row, LAYOUT_FIX_WIDTH, 0, 0, 20, 1);
    return row;
}

Z3DFloatFieldObs* PlaneField(ObsValue<double>* value, FXComposite* parent, int columns)
{
    return new Z3DFloatFieldObs(value, parent, columns, nullptr, 0,
                                FXuint(JUSTIFY_RIGHT) | TEXTFIELD_REAL | FRAME_SUNKEN | FRAME_THICK);
}

/// The titleless box of a method's coordinates: "X", "Y", "Z" over one row
/// of three fields per labelled triple; all but the corner join the group.
void CoordinateGrid(FXComposite* parent, Z3DEnableGroupBase* group,
                    std::initializer_list<std::pair<const char*, ObsValue<double>*>> rows)
{
    auto* box = new FXGroupBox(IndentedRow(parent), FXString(), FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X);
    // The matrix fills row by row in the order the children are made, four to a row. The blank
    // corner label and the one label before each three fields keep X, Y and Z above their columns.
    auto* grid = new FXMatrix(box, 4, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);
    new FXLabel(grid, UiLabel(" "));
    for (const char* axis : {"X", "Y", "Z"})
        group->AddWidget(new FXLabel(grid, UiLabel(axis), nullptr, FXuint(JUSTIFY_CENTER_X) | LAYOUT_FILL_COLUMN));
    for (const auto& row : rows) {
        group->AddWidget(new FXLabel(grid, UiLabel(row.first)));
        // The field keeps the address of the element, so each row must point to at least three
        // values that outlive the widgets.
        for (int k = 0; k < 3; ++k)
            group->AddWidget(PlaneField(&row.second[k], grid, 10));
    }
}

} // namespace

DefPlanePanel::DefPlanePanel(FXComposite* parent) : DefPlanePanel(parent, false) {}

DefPlanePanel::DefPlanePanel(FXComposite* parent, bool sentenceCase)
    : FXVerticalFrame(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4)
{
    auto text = [sentenceCase](const char* title, const char* sentence) {
        return UiLabel(sentenceCase ? sentence : title);
    };
    startPointGroup = std::make_unique<Z3DEnableGroupObs>(&definition.has_start_point);
    for (int method = 0; method < 3; ++method)
        methodGroups[method] = MakeIntRangeGroup(&definition.plane_method, method);
    // Picking the defined start point needs two things, a start point from the owner and the
    // crack-front method, so this group takes both other groups as its inputs.
    definedStartGroup = std::make_unique<Z3DEnableAndGroupObs>();
    startPointGroup->AddToGroup(definedStartGroup.get());
    methodGroups[0]->AddToGroup(definedStartGroup.get());

    // The three method buttons stay out of the groups; otherwise the buttons of the methods not
    // chosen would be disabled and the user could not switch.
    new Z3DRadioButtonObs(&definition.plane_method, 0, this,
                          text("Define Using Crack Front Points", "Define using crack front points"));
    auto* frontBox = new FXGroupBox(IndentedRow(this), FXString(), FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X);
    Z3DEnableGroupBase* method0 = methodGroups[0].get();
    method0->AddWidget(new FXLabel(frontBox, text("Starting Point:", "Starting point:")));
    FXComposite* first = IndentedRow(frontBox);
    method0->AddWidget(new Z3DRadioButtonObs(&definition.start_choice, 0, first,
                                             text("First Front Position (0-1): ", "First front position (0-1): ")));
    method0->AddWidget(PlaneField(&definition.first_position, first, 6));
    // Kept out of method 0's group, which knows nothing of whether a start point exists.
    definedStartGroup->AddWidget(
        new Z3DRadioButtonObs(&definition.start_choice, 1, IndentedRow(frontBox),
                              text("Use Defined Crack Start Point ", "Use defined crack start point ")));
    method0->AddWidget(new FXLabel(frontBox, text("Ending Point:", "Ending point:")));
    FXComposite* last = IndentedRow(frontBox);
    method0->AddWidget(new FXLabel(last, text("Last Front Position (0-1): ", "Last front position (0-1): ")));
    method0->AddWidget(PlaneField(&definition.last_position, last, 6));
    // In the other panel frontList stays null.
    if (sentenceCase) {
        new FXFrame(last, LAYOUT_FIX_WIDTH, 0, 0, 10, 1);
        method0->AddWidget(new FXLabel(last, UiLabel("Front : ")));
        auto* sunken = new FXHorizontalFrame(last, FRAME_SUNKEN | FRAME_THICK, 0, 0, 0, 0, 0, 0, 0, 0);
        frontList = new Z3DIntListBoxObs(&definition.final_front, sunken);
        // Gives the default final_front of 0 an entry to show; the labels count from 1, the index
        // from 0.
        frontList->appendItem("1");
        frontList->setNumVisible(1);
        method0->AddWidget(frontList);
    }
    auto* inclined = new FXHorizontalFrame(frontBox, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    method0->AddWidget(new FXLabel(
        inclined, text("Plane Inclination From Crack Normal (deg): ", "Plane inclination from crack normal (deg): ")));
    method0->AddWidget(PlaneField(&definition.inclination, inclined, 6));

    new Z3DRadioButtonObs(&definition.plane_method, 1, this,
                          text("Define Using Normal and Point", "Define using normal and point"));
    CoordinateGrid(this, methodGroups[1].get(), {{"Normal", definition.normal}, {"Point", definition.point}});
    new Z3DRadioButtonObs(&definition.plane_method, 2, this,
                          text("Define Using Three Points", "Define using three points"));
    CoordinateGrid(this, methodGroups[2].get(),
                   {{"Point 1", definition.point1}, {"Point 2", definition.point2}, {"Point 3", definition.point3}});

    // The groups change no widget until told: give them the record's state.
    startPointGroup->SetEnabled(startPointGroup->AllTrue());
    // Has to come after the last AddWidget, so that every widget made above gets its state. The
    // group for the defined start is not set here, only the two groups it depends on.
    for (auto& group : methodGroups)
        group->SetEnabled(group->AllTrue());
}

// Left to the FOX base class, the children would be deleted only after the members of this class,
// the record and the groups among them, had been destroyed.
DefPlanePanel::~DefPlanePanel()
{
    // The widgets observe the record, a member: they go first.
    DeleteChildren(this);
}

DefinePlanePanel::DefinePlanePanel(FXComposite* parent) : DefPlanePanel(parent, true) {}
