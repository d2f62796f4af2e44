// The plane definition record, its two panels and the plane it makes.
#include "gui/dialogs/sif/PlaneDefinition.h"

#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/testing/GuiTest.h"

#include <cmath>
#include <string>
#include <vector>

using namespace FX;
using ZTools::Trivex;

namespace {

// The tolerance is absolute and applies to x, y and z separately, so it suits the unit-sized
// normals and small coordinates used below.
void ExpectNearTrivex(const Trivex& got, const Trivex& expected, double tolerance = 1e-12)
{
    EXPECT_NEAR(got.x, expected.x, tolerance);
    EXPECT_NEAR(got.y, expected.y, tolerance);
    EXPECT_NEAR(got.z, expected.z, tolerance);
}

// Goes through Set on each coordinate, so widgets bound to a panel's record would be told of it as
// well. The three values change one after another, not as one step.
void SetTriple(ZTools::ObsValue<double> triple[3], const Trivex& value)
{
    for (int k = 0; k < 3; ++k)
        triple[k].Set(value[k]);
}

// Every row starts from a default record and sets just the method and the inclination, so the
// normal, point and three points come from the record's defaults. Rows with method 1 or 2 get p0
// and p1 too, which must have no effect there.
TEST(MakePlane, EachMethodGivesItsPlane)
{
    // Method 0 inclines from the crack normal (0, 0, 1) about the direction
    // from the start to the end point, here +x.
    const Trivex p0(1, 0, 0), p1(3, 0, 0), crackNormal(0, 0, 1);
    // The expected normal has to use the same rounded degree factor as the code under test. 90 ×
    // 0.017453 is 1.57077, about 2.6e-5 below π/2, so cos(angle) is about 2.6e-5. An expected
    // normal of exactly (0, 0, -1) would miss the 1e-12 tolerance.
    const double angle = 90 * 0.017453;
    const struct {
        const char* name;
        int method;
        double inclination;
        Trivex start, end;
        // The sign of the normal matters. For the three default points (b − a) × (c − a) is +z,
        // while the row expects −z, the product taken the other way round. For the front points,
        // crack normal × direction is (0, 0, 1) × (1, 0, 0) = (0, 1, 0). Equal points give no
        // direction, so the normal is zero, yet the call still succeeds.
        Trivex normal, through;
    } cases[] = {
        // The defaults' three points (0,0,0), (1,0,0), (0,1,0).
        {"three points", 2, 0, p0, p1, {0, 0, -1}, {1, 0, 0}},
        {"crack front points", 0, 0, p0, p1, {0, 1, 0}, p0},
        // Turned by 90 × 0.017453 rad, a hair short of a right angle, by −θ.
        {"inclined", 0, 90, p0, p1, {0, std::cos(angle), -std::sin(angle)}, p0},
        {"equal points", 0, 0, p0, p0, {0, 0, 0}, p0},
        {"normal and point", 1, 0, p0, p1, {1, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlaneDefinition definition;
        definition.plane_method.Set(c.method);
        definition.inclination.Set(c.inclination);
        DefinedPlane plane;
        ASSERT_TRUE(MakePlane(definition, c.start, c.end, crackNormal, plane));
        ExpectNearTrivex(plane.normal, c.normal);
        ExpectNearTrivex(plane.point, c.through);
        // Fixes the sign convention of the plane equation: normal · x + offset = 0 for points on
        // the plane.
        EXPECT_NEAR(plane.offset, -Dot(c.normal, c.through), 1e-12);
    }

    // A typed zero normal is accepted, unlike three points on a line. The offset stays 0 although
    // the point is (4, 5, 6), because the dot product with a zero normal vanishes.
    PlaneDefinition zero;
    zero.plane_method.Set(1);
    SetTriple(zero.normal, Trivex(0, 0, 0));
    SetTriple(zero.point, Trivex(4, 5, 6));
    DefinedPlane plane;
    ASSERT_TRUE(MakePlane(zero, p0, p1, crackNormal, plane));
    EXPECT_EQ(plane.normal, Trivex(0, 0, 0));
    EXPECT_EQ(plane.offset, 0.0);
}

// Method 2 is the one that can fail here, since the plane comes from the cross product of two
// edges and that is zero for collinear or repeated points. In the last row the edges from a are
// (1, 0, 0) and (2, 0.00011, 0), whose product has length 0.00011, and that is still enough for a
// plane.
TEST(MakePlane, ThreePointsOnALineAreRefused)
{
    const struct {
        const char* name;
        Trivex a, b, c;
        bool plane;
    } cases[] = {
        {"first equals second", {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, false},
        {"on one line", {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, false},
        {"just off the line", {-1, 0, 0}, {0, 0, 0}, {1, 0.00011, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlaneDefinition definition;
        definition.plane_method.Set(2);
        SetTriple(definition.point1, c.a);
        SetTriple(definition.point2, c.b);
        SetTriple(definition.point3, c.c);
        DefinedPlane plane;
        // A marker value no row could produce, so the check below can tell that a refused
        // definition leaves the caller's plane untouched.
        plane.normal = Trivex(7, 7, 7);
        EXPECT_EQ(MakePlane(definition, Trivex(), Trivex(), Trivex(0, 0, 1), plane), c.plane);
        if (!c.plane) {
            EXPECT_EQ(plane.normal, Trivex(7, 7, 7));
        }
    }
}

/// Notes the ids of the owner's observers in the order they are told.
struct PlaneNotes : ZTools::IntObserver, ZTools::BoolObserver, ZTools::DoubleObserver {
    // One overload per value type, because the record mixes integers, flags and doubles. The new
    // value is dropped; the test compares just who was told and in which order.
    void OnChange(int, int id) override { ids.push_back(id); }
    void OnChange(bool, int id) override { ids.push_back(id); }
    void OnChange(double, int id) override { ids.push_back(id); }
    std::vector<int> ids;
};

TEST(PlaneDefinitionRecord, AssignmentSetsEveryValueInRecordOrderAndKeepsTheObservers)
{
    PlaneDefinition source;
    source.plane_method.value = 2;
    source.point3[2].value = 9.0;
    PlaneDefinition owner;
    PlaneNotes notes;
    // The number given at registration comes back as the id in OnChange, so it serves here as the
    // value's place in the record.
    owner.plane_method.AddObserver(&notes, 0);
    owner.final_front.AddObserver(&notes, 8);
    owner.point3[2].AddObserver(&notes, 24);
    owner = source;
    // Id 8 appears although final_front has its default in both records, so assignment tells
    // observers even when the value stays equal. Registering an observer by itself tells nothing,
    // or ids would show up twice.
    EXPECT_EQ(notes.ids, (std::vector<int>{0, 8, 24}));
    EXPECT_EQ(owner.plane_method.value, 2);
    EXPECT_EQ(owner.point3[2].value, 9.0);
    EXPECT_TRUE(source.plane_method.observers.Count() == 0);

    const PlaneDefinition copy(owner);   // a copy takes the observers along
    EXPECT_EQ(copy.point3[2].observers.Count(), 1);
}

// Walks depth first and lists a parent before its children, in creation order. The top window
// itself is not tested.
template <class Widget>
std::vector<Widget*> FindPlaneWidgets(FXWindow* top)
{
    std::vector<Widget*> found;
    for (FXWindow* w = top->getFirst(); w; w = w->getNext()) {
        if (auto* widget = dynamic_cast<Widget*>(w))
            found.push_back(widget);
        const auto below = FindPlaneWidgets<Widget>(w);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

// The text must match exactly, including case and trailing spaces. On a miss it records a failure
// and returns null.
Z3DRadioButtonObs* PlaneRadio(FXWindow* panel, const std::string& text)
{
    for (Z3DRadioButtonObs* radio : FindPlaneWidgets<Z3DRadioButtonObs>(panel))
        if (radio->getText().text() == text)
            return radio;
    ADD_FAILURE() << "no radio " << text;
    return nullptr;
}

// Matches by the address of the observed value, so the caller must pass a member of the panel's
// own definition. The same member of a copied record finds nothing.
Z3DFloatFieldObs* PlaneFieldOf(FXWindow* panel, const ZTools::ObsValue<double>& value)
{
    for (Z3DFloatFieldObs* field : FindPlaneWidgets<Z3DFloatFieldObs>(panel))
        if (field->value == &value)
            return field;
    ADD_FAILURE() << "no field";
    return nullptr;
}

class PlanePanels : public GuiTest::GuiFixture {};

TEST_F(PlanePanels, WidgetsFollowTheAssignedRecordAndTheMethod)
{
    auto* panel = new DefPlanePanel(window);
    Show();
    PlaneDefinition owner;
    owner.plane_method.Set(1);
    owner.start_choice.Set(1);
    owner.first_position.Set(0.25);
    SetTriple(owner.normal, Trivex(0, 2, 0));
    // Assigning to the panel's record keeps the widgets registered with it and tells them of the
    // values, which is how they come to show the owner's record.
    panel->definition = owner;
    GuiTest::Settle();

    EXPECT_TRUE(PlaneRadio(panel, "Define Using Normal and Point")->getCheck());
    EXPECT_STREQ(PlaneFieldOf(panel, panel->definition.first_position)->getText().text(), "0.25");
    EXPECT_STREQ(PlaneFieldOf(panel, panel->definition.normal[1])->getText().text(), "2");
    EXPECT_TRUE(PlaneFieldOf(panel, panel->definition.normal[1])->isEnabled());
    EXPECT_FALSE(PlaneFieldOf(panel, panel->definition.first_position)->isEnabled());
    EXPECT_FALSE(PlaneFieldOf(panel, panel->definition.point1[0])->isEnabled());

    // Without a crack start point its button stays disabled under method 0,
    // though the record keeps it chosen.
    Z3DRadioButtonObs* defined = PlaneRadio(panel, "Use Defined Crack Start Point ");
    panel->definition.plane_method.Set(0);
    EXPECT_TRUE(PlaneFieldOf(panel, panel->definition.first_position)->isEnabled());
    EXPECT_FALSE(PlaneFieldOf(panel, panel->definition.normal[1])->isEnabled());
    EXPECT_FALSE(defined->isEnabled());
    EXPECT_TRUE(defined->getCheck());
    // The button needs both method 0 and a start point: setting the flag enables it at once, and
    // leaving method 0 below disables it again.
    panel->definition.has_start_point.Set(true);
    EXPECT_TRUE(defined->isEnabled());
    panel->definition.plane_method.Set(2);
    EXPECT_FALSE(defined->isEnabled());
    EXPECT_TRUE(PlaneFieldOf(panel, panel->definition.point3[1])->isEnabled());
}

// This panel gets no crack data, so its front list holds a single entry. The list is usable under
// the starting method and is disabled once the plane comes from a normal and a point.
TEST_F(PlanePanels, TheSentenceCaseTwinOffersOneFront)
{
    auto* panel = new DefinePlanePanel(window);
    Show();
    ASSERT_NE(panel->FrontList(), nullptr);
    ASSERT_EQ(panel->FrontList()->getNumItems(), 1);
    EXPECT_STREQ(panel->FrontList()->getItem(0).text(), "1");
    EXPECT_NE(PlaneRadio(panel, "Define using three points"), nullptr);
    EXPECT_TRUE(panel->FrontList()->isEnabled());
    panel->definition.plane_method.Set(1);
    EXPECT_FALSE(panel->FrontList()->isEnabled());
}

} // namespace
