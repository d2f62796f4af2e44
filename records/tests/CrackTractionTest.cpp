/*
 * Checks the crack-face traction records: the treated surface with its depth query, the per-face
 * integral records, the nodal traction helper, the traction kinds and the list that stores them as
 * text. The evaluation tests place points whose radius, depth or axial position can be worked out
 * by hand and compare the looked-up value. The list tests write and read through string streams,
 * so no files are needed, and they compare both the text and the values read back. The two surface
 * and face builders are shared by the depth, integral and treated-surface tests.
 */
#include "records/CrackTraction.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

using ZTools::Dict;
using ZTools::List;
using ZTools::Trivex;
using namespace ZTools;

namespace {

// Depth returns this largest finite double when no face gives a depth, so the tests compare with
// it exactly instead of within a tolerance.
constexpr double kNoDepth = std::numeric_limits<double>::max();

// A unit square in the plane z = 0 as two triangles.
ResidSurf UnitSquareSurface()
{
    Dict<int, Trivex> nodes;
    // The ids are the keys that the face lists refer to. The corners run counter-clockwise seen
    // from +z, and AddFaces splits the one four-node face into two triangles.
    nodes.Set(1, Trivex(0, 0, 0));
    nodes.Set(2, Trivex(1, 0, 0));
    nodes.Set(3, Trivex(1, 1, 0));
    nodes.Set(4, Trivex(0, 1, 0));
    List<List<int>> faces;
    List<int> quad;
    for (int id : {1, 2, 3, 4})
        quad.Append(id);
    faces.Append(quad);
    ResidSurf surface;
    surface.AddFaces(faces, nodes);
    return surface;
}

// Builds a three-point record with one value at all corners, so its face integral is simply value
// times area. The three lists run in parallel, so each point also needs a value and a node id; -1
// fills the id.
ResidElemTract Triangle(const Trivex& a, const Trivex& b, const Trivex& c, double value)
{
    ResidElemTract record;
    for (const Trivex& p : {a, b, c}) {
        record.points.Append(p);
        record.values.Append(value);
        record.nodeIds.Append(-1);
    }
    return record;
}

// Exceptions from Read pass straight through to the caller, which the error test depends on.
CrackTractionList ReadList(const std::string& text)
{
    std::istringstream in(text);
    CrackTractionList list;
    list.Read(in);
    return list;
}

} // namespace

TEST(ResidSurf, FacesAndDepth)
{
    ResidSurf surface = UnitSquareSurface();
    EXPECT_EQ(surface.faces.Count(), 2);
    EXPECT_TRUE(surface.planeDistanceAccepted);
    // Starting from a face's centroid keeps the point over the inside of that triangle, so its
    // depth is exactly the height of 2 whether or not plane distances are accepted.
    const Trivex above = surface.faces[0].centroid + Trivex(0, 0, 2);
    EXPECT_DOUBLE_EQ(surface.Depth(above), 2.0);
    surface.planeDistanceAccepted = false;
    EXPECT_DOUBLE_EQ(surface.Depth(above), 2.0);
    // The point is only 0.01 from the plane z = 0 but far outside the square. With plane distances
    // refused, being near the plane is not enough and there is no depth.
    EXPECT_EQ(surface.Depth(Trivex(5, 5, 0.01)), kNoDepth);
    EXPECT_EQ(ResidSurf().Depth(Trivex()), kNoDepth);

    List<Trivex> box;
    surface.BoundingBox(box);
    // The box has exactly two corners, and the second holds the maxima. The count must be asserted
    // first because the next line indexes the list.
    ASSERT_EQ(box.Count(), 2);
    EXPECT_DOUBLE_EQ(box[1].y, 1.0);
}

TEST(ResidSurf, FaceNodeListsOfOtherLengthsAreSkipped)
{
    Dict<int, Trivex> nodes;
    // All ids used by the face below exist in this table, so the face can only be dropped for its
    // length. The integer arithmetic puts several nodes at the same place, such as 1 and 3 at (1,
    // 0, 0), which does not matter here.
    for (int i = 1; i <= 8; ++i)
        nodes.Set(i, Trivex(i % 2, i / 4, 0));
    List<List<int>> faces;
    List<int> five;
    for (int i = 1; i <= 5; ++i)
        five.Append(i);
    faces.Append(five);
    ResidSurf surface;
    surface.AddFaces(faces, nodes);
    EXPECT_EQ(surface.faces.Count(), 0);
}

TEST(ResidElemTract, IntegralsAndRescale)
{
    // The triangle has legs of 2, so its area is 2 and the integral is 2 · 3 = 6. Rescaling to 12
    // multiplies each value by 12 / 6 = 2, which turns 3 into 6.
    ResidElemTract record = Triangle(Trivex(0, 0, 0), Trivex(2, 0, 0), Trivex(0, 2, 0), 3.0);
    EXPECT_NEAR(record.FaceIntegral(), 6.0, 1e-12);
    record.Rescale(12.0);
    EXPECT_NEAR(record.values[0], 6.0, 1e-12);

    // The integral is 0.5 · 2e-7 = 1e-7. Rescale takes that as too small to divide by and leaves
    // the values as they were, hence the exact comparison.
    ResidElemTract tiny = Triangle(Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(0, 1, 0), 2e-7);
    tiny.Rescale(5.0);
    EXPECT_EQ(tiny.values[0], 2e-7);

    ZTools::InterpFunc table;
    table.AddPoint(0.0, 100.0);
    table.AddPoint(1.0, 0.0);
    const ResidSurf surface = UnitSquareSurface();
    // This face lies in the treated surface, where the table gives 100 at depth 0. The result is
    // still exactly 0 because all values of the record are zero.
    ResidElemTract zero = Triangle(Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(0, 1, 0), 0.0);
    EXPECT_EQ(zero.Integrate(surface, table), 0.0);

    // A face in the plane x = 0.5, reaching 1 below the treated surface z = 0:
    // the refined integral approaches the exact one, 100 · (1 − z) over the face.
    ResidElemTract vertical;
    for (const Trivex& p : {Trivex(0.5, 0.2, 0), Trivex(0.5, 0.8, 0), Trivex(0.5, 0.8, -1), Trivex(0.5, 0.2, -1)}) {
        vertical.points.Append(p);
        vertical.values.Append(100.0 + 100.0 * p.z);
        vertical.nodeIds.Append(-1);
    }
    // The face is 0.6 wide and 1 deep, and the value falls linearly from 100 to 0 with a mean of
    // 50, so the exact integral is 0.6 · 50 = 30. The tolerance of 1.5 allows the refinement to
    // stop within 5 percent.
    EXPECT_NEAR(vertical.Integrate(surface, table), 30.0, 1.5);
}

TEST(ResidElemTract, RefinementStopsOnNaN)
{
    // Comparisons with NaN are false, so a loop that waits for the change to drop below a limit
    // would never end. The values of the record are 1 rather than 0 so that the table really is
    // consulted.
    ZTools::InterpFunc table;
    table.AddPoint(0.0, std::numeric_limits<double>::quiet_NaN());
    table.AddPoint(2.0, std::numeric_limits<double>::quiet_NaN());
    const ResidSurf surface = UnitSquareSurface();
    const ResidElemTract record = Triangle(Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(0, 1, 0), 1.0);
    EXPECT_TRUE(std::isnan(record.Integrate(surface, table)));
}

TEST(FaceNodeTraction, NormalAndTraction)
{
    List<Trivex> points;
    for (const Trivex& p : {Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(1, 1, 0), Trivex(0, 1, 0)})
        points.Append(p);
    // The six stresses are all different, so each traction component shows which entry it came
    // from. For a normal along z, x takes the sixth entry, y the fifth and z the third.
    const double stress[6] = {1, 2, 3, 4, 5, 6};
    Trivex normal;
    Trivex traction;
    ASSERT_TRUE(FaceNodeTraction(points, 2, stress, normal, traction));
    EXPECT_NEAR(normal.z, 1.0, 1e-12);
    EXPECT_NEAR(traction.x, 6.0, 1e-12);
    EXPECT_NEAR(traction.y, 5.0, 1e-12);
    EXPECT_NEAR(traction.z, 3.0, 1e-12);
    // A fifth point makes a face the function refuses. It must then return false without writing
    // to its outputs, which the 9 left in x shows.
    points.Append(Trivex());
    Trivex untouched(9, 9, 9);
    EXPECT_FALSE(FaceNodeTraction(points, 0, stress, untouched, untouched));
    EXPECT_EQ(untouched.x, 9.0);
}

TEST(CrackTraction, Radial1DLooksUpInsideItsTableOnly)
{
    Radial1DCrackTraction traction;
    // The axis runs along z through (1, 0, 0), so z plays no part. The point (3, 0, 7) has radius
    // 2, halfway between 1 and 3, and gives 20. Both table ends count as inside, but a radius of
    // 3.000001 already gives 0 instead of the end value.
    traction.axis = 2;
    traction.offset = Trivex(1, 0, 0);
    traction.table.AddPoint(1.0, 10.0);
    traction.table.AddPoint(3.0, 30.0);
    struct Case { Trivex p; double value; };
    const Case cases[] = {{Trivex(3, 0, 7), 20.0}, {Trivex(2, 0, 0), 10.0}, {Trivex(4, 0, 0), 30.0},
                          {Trivex(4.000001, 0, 0), 0.0}, {Trivex(1.5, 0, 0), 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p.x);
        EXPECT_DOUBLE_EQ(traction.Evaluate(c.p), c.value);
    }
    EXPECT_EQ(Radial1DCrackTraction().Evaluate(Trivex(1, 1, 1)), 0.0);
}

TEST(CrackTraction, Radial2DLooksUpByDistanceAndAxialPosition)
{
    Radial2DCrackTraction traction;
    traction.axis = 0;
    traction.table.xValues.Append(0.0);
    traction.table.xValues.Append(10.0);
    traction.table.yValues.Append(0.0);
    traction.table.yValues.Append(10.0);
    // Keys are {x index, y index}, and the values follow x + 2y. Since the two directions have
    // different slopes, swapping radial and axial position would change a result such as the 20
    // expected at axial 10.05 and radial 0.
    traction.table.zValues.Set({0, 0}, 0.0);
    traction.table.zValues.Set({1, 0}, 10.0);
    traction.table.zValues.Set({0, 1}, 20.0);
    traction.table.zValues.Set({1, 1}, 30.0);
    // Radial 5 (from y = 3, z = 4) and axial 5: the axis passes through the origin.
    EXPECT_DOUBLE_EQ(traction.Evaluate(Trivex(5, 3, 4)), 15.0);
    EXPECT_DOUBLE_EQ(traction.Evaluate(Trivex(10.05, 0, 0)), 20.0);   // within the tolerance: clamped
    EXPECT_EQ(traction.Evaluate(Trivex(10.2, 0, 0)), 0.0);
}

TEST(CrackTraction, OtherKindsEvaluate)
{
    ConstantCrackTraction constant;
    constant.pressure = -3.5;
    EXPECT_EQ(constant.Evaluate(Trivex(1, 2, 3)), -3.5);
    // A polynomial without coefficients and an external traction both evaluate to 1 everywhere,
    // not to 0.
    EXPECT_EQ(Polynomial1DCrackTraction().Evaluate(Trivex(1, 2, 3)), 1.0);
    EXPECT_EQ(ExternalCrackTraction().Evaluate(Trivex(1, 2, 3)), 1.0);
    SurfTreatCrackTraction treated;
    treated.table.AddPoint(0.0, 50.0);
    treated.table.AddPoint(4.0, 10.0);
    // Without a surface there is no depth to look up, so the result is 0 although the table is
    // filled. With the square set, the point at z = -2 has depth 2 and gives 50 - 40 · 2 / 4 = 30;
    // depth does not depend on the side.
    EXPECT_EQ(treated.Evaluate(Trivex(0.3, 0.3, 1)), 0.0);
    treated.surface = UnitSquareSurface();
    EXPECT_DOUBLE_EQ(treated.Evaluate(Trivex(0.3, 0.3, -2)), 30.0);
}

TEST(CrackTractionList, FullRoundTrip)
{
    // Holds one record of each kind, filled with values chosen to expose losses in the text form:
    // names with spaces, negative numbers, a number that has no short decimal form and a list
    // longer than one output row.
    CrackTractionList list;
    list.nextId = 9;
    auto constant = std::make_unique<ConstantCrackTraction>();
    constant->id = 0;
    constant->name = "inner pressure";
    constant->pressure = 0.1;
    constant->newCase = false;
    constant->amplitude = "ramp";
    constant->temperatureSource = 1;
    constant->constantTemperature = 250.5;
    list.tractions.Append(std::move(constant));

    auto radial = std::make_unique<Radial1DCrackTraction>();
    radial->id = 1;
    radial->axis = 1;
    radial->offset = Trivex(1, 2, 3);
    radial->table.AddPoint(0.5, 7.0);
    radial->table.AddPoint(1.5, 9.0);
    radial->temperatureSource = 4;
    radial->temperatureFile = "temps.dtp";
    radial->temperatureStep = 3;
    list.tractions.Append(std::move(radial));

    auto grid = std::make_unique<Radial2DCrackTraction>();
    grid->id = 2;
    grid->axis = 2;
    grid->table.logX = 1;
    grid->table.xValues.Append(1.0);
    grid->table.xValues.Append(2.0);
    grid->table.yValues.Append(0.1);
    // One third is written with twelve decimals, so the value read back is 0.333333333333 and not
    // the original double. The check further down therefore compares with the shortened number.
    grid->table.zValues.Set({0, 0}, 1.0 / 3.0);
    grid->table.zValues.Set({1, 0}, 2.0);
    list.tractions.Append(std::move(grid));

    auto poly = std::make_unique<Polynomial1DCrackTraction>();
    poly->id = 3;
    poly->forceDirection = Trivex(0, 0, 1);
    poly->variationDirection = Trivex(1, 0, 0);
    poly->coefficients.Append(1.0);
    poly->coefficients.Append(-0.25);
    list.tractions.Append(std::move(poly));

    auto treated = std::make_unique<SurfTreatCrackTraction>();
    treated->id = 4;
    treated->table.AddPoint(0.0, -400.0);
    // Face ids are written ten to a row, so 23 ids give two full rows and a last row of three,
    // 1020 to 1022.
    for (int i = 0; i < 23; ++i)
        treated->faces.Append(1000 + i);
    list.tractions.Append(std::move(treated));

    auto external = std::make_unique<ExternalCrackTraction>();
    external->id = 5;
    external->meshFile = "run dir/mesh.cdb";
    external->stressFile = "stress.rst";
    external->loadStep = 2;
    external->substep = 1;
    external->stressScale = 0.5;
    external->solverCode = 2;
    external->modal = true;
    list.tractions.Append(std::move(external));

    std::ostringstream out;
    list.Write(out);
    const std::string text = out.str();
    EXPECT_NE(text.find("ELEM_FACE: 23\n 1000 1001 1002 1003 1004 1005 1006 1007 1008 1009\n"), std::string::npos);
    EXPECT_NE(text.find("\n 1020 1021 1022\n"), std::string::npos);
    EXPECT_NE(text.find("      0.333333333333 "), std::string::npos);

    const CrackTractionList back = ReadList(text);
    EXPECT_EQ(back.nextId, 9);
    ASSERT_EQ(back.tractions.Count(), 6);
    // static_cast does no check at run time. These casts hold only because the reader keeps the
    // written order, so a record added above must shift the indices here too.
    const auto& c = static_cast<const ConstantCrackTraction&>(*back.tractions[0]);
    EXPECT_EQ(c.name, "inner pressure");
    EXPECT_EQ(c.pressure, 0.1);
    EXPECT_FALSE(c.newCase);
    EXPECT_EQ(c.amplitude, "ramp");
    EXPECT_EQ(c.temperatureSource, 1);
    EXPECT_EQ(c.constantTemperature, 250.5);
    EXPECT_TRUE(c.thermalExpansion);
    const auto& r = static_cast<const Radial1DCrackTraction&>(*back.tractions[1]);
    EXPECT_EQ(r.axis, 1);
    EXPECT_EQ(r.offset.z, 3.0);
    EXPECT_EQ(r.table.Count(), 2);
    EXPECT_EQ(r.temperatureFile, "temps.dtp");
    EXPECT_EQ(r.temperatureStep, 3);
    const auto& g = static_cast<const Radial2DCrackTraction&>(*back.tractions[2]);
    EXPECT_EQ(g.table.logX, 1);
    EXPECT_EQ(g.table.logY, 0);
    EXPECT_DOUBLE_EQ(g.table.zValues.Get({0, 0}), 0.333333333333);
    const auto& p = static_cast<const Polynomial1DCrackTraction&>(*back.tractions[3]);
    ASSERT_EQ(p.coefficients.Count(), 2);
    EXPECT_EQ(p.coefficients[1], -0.25);
    const auto& s = static_cast<const SurfTreatCrackTraction&>(*back.tractions[4]);
    ASSERT_EQ(s.faces.Count(), 23);
    EXPECT_EQ(s.faces[22], 1022);
    EXPECT_EQ(s.temperatureSource, 0);
    // No record above sets this flag. It comes back false for the record with temperature source 0
    // and true for the one with source 1.
    EXPECT_FALSE(s.thermalExpansion);
    const auto& e = static_cast<const ExternalCrackTraction&>(*back.tractions[5]);
    EXPECT_EQ(e.meshFile, "run dir/mesh.cdb");
    EXPECT_EQ(e.substep, 1);
    EXPECT_EQ(e.stressScale, 0.5);
    EXPECT_EQ(e.solverCode, 2);
    EXPECT_TRUE(e.modal);
}

TEST(CrackTractionList, DefaultsAndOldVersions)
{
    const CrackTractionList list = ReadList("CRACK_TRACT_LIST\n(\nVERSION: 1\nNEXT_ID: 3\nNUM_CRACK_TRACT: 3\n"
                                            "CRACK_TRACT_TYPE: NONE\n"
                                            "CRACK_TRACT_TYPE: EXTERNAL_DIST\nCRACK_TRACT_ID: 1\nCRACK_TRACT_NAME:\n"
                                            "CRACK_TRACT_LOADCASE:\nMESH_FILE: a.inp\nSTRESS_FILE: b\n"
                                            "CRACK_TRACT_TYPE: CONSTANT\nCRACK_TRACT_ID: 2\nPRESSURE: 4\n)\n");
    // The count in the text is 3, but the NONE entry yields no record, so two remain and the
    // external one is first.
    ASSERT_EQ(list.tractions.Count(), 2);
    const auto& e = static_cast<const ExternalCrackTraction&>(*list.tractions[0]);
    EXPECT_EQ(e.name, "crack_face_traction");
    // An empty load case line gives 0, while a record without the line, such as the constant one
    // below, gets 1. An empty name is replaced by the default name.
    EXPECT_EQ(e.loadCase, 0);
    EXPECT_EQ(e.loadStep, 0);
    EXPECT_EQ(e.substep, -1);
    EXPECT_EQ(e.solverCode, 0);
    EXPECT_EQ(list.tractions[1]->loadCase, 1);

    const CrackTractionList empty = ReadList("CRACK_TRACT_LIST\n(\nVERSION: 4\nNEXT_ID: 12\nNUM_CRACK_TRACT: 0\n)\n");
    EXPECT_EQ(empty.tractions.Count(), 0);
    EXPECT_EQ(empty.nextId, 12);
}

TEST(CrackTractionList, GridPrecisionDoesNotLeak)
{
    CrackTractionList list;
    auto grid = std::make_unique<Radial2DCrackTraction>();
    grid->table.xValues.Append(1.0);
    grid->table.yValues.Append(1.0);
    grid->table.zValues.Set({0, 0}, 2.0);
    list.tractions.Append(std::move(grid));
    std::ostringstream out;
    list.Write(out);
    // The grid is written with twelve decimals. If that setting stayed on the caller's stream,
    // this number would show more than the six digits a stream prints by default; the two searches
    // require six digits and rule out a seventh.
    out << 1.0 / 3.0;
    EXPECT_NE(out.str().find(")\n0.333333"), std::string::npos);
    EXPECT_EQ(out.str().find(")\n0.3333333"), std::string::npos);
}

TEST(CrackTractionList, ReadErrors)
{
    const std::string head = "CRACK_TRACT_LIST\n(\nVERSION: 4\nNEXT_ID: 0\nNUM_CRACK_TRACT: 1\n";
    // The kind selects the exception type: 0 for the list's format error, 1 for its version error,
    // 2 for the format error of a single traction and 3 for too few numbers on a line. An unknown
    // type or a wrong closing line belongs to the list, a bad key or axis inside a record to the
    // traction.
    struct Case { std::string text; int kind; };
    const Case cases[] = {
        {"CRACK_TRACT_LIST\n(\nVERSION: 5\n", 1},
        {"CRACK_TRACT_LIST\n(\nVERSION: 4\nNEXT: 0\n", 0},
        {head + "CRACK_TRACT_TYPE: SPRING\n", 0},
        {head + "CRACK_TRACT_TYPE: CONSTANT\nCRACK_TRACT_ID: 1\nPRESS: 1\n)\n", 2},
        {head + "CRACK_TRACT_TYPE: RAD_1D_DIST\nCRACK_TRACT_ID: 1\nAXIS: W\n", 2},
        {head + "CRACK_TRACT_TYPE: CONSTANT\nCRACK_TRACT_ID: 1\nPRESSURE: 1\n}\n", 0},
        {head + "CRACK_TRACT_TYPE: RAD_1D_DIST\nCRACK_TRACT_ID: 1\nAXIS: X\nNDATA: 1\n2\n)\n", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.kind == 0)
            EXPECT_THROW(ReadList(c.text), CrackTractionList::FormatException);
        else if (c.kind == 1)
            EXPECT_THROW(ReadList(c.text), CrackTractionList::VersionException);
        else if (c.kind == 2)
            EXPECT_THROW(ReadList(c.text), CrackTraction::FormatException);
        else
            EXPECT_THROW(ReadList(c.text), ZTools::FileIterator::NumValuesExc);
    }
}
