/*
 * Checks material records, the sections that use them, and the merging of equal records in a
 * model. A material keeps its properties by kind and component, mostly as tables over temperature,
 * and SetValue and Value reach them through the same kind and component numbers. SameProperties
 * decides which materials count as equal, and CondenseProperties builds on such comparisons:
 * materials and coordinate systems are merged, then the sections that have become equal, and the
 * elements are pointed to the sections that remain.
 */
#include "base/ExceptBase.h"
#include "base/tests/WarningCapture.h"
#include "femodel/FemModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace ZTools;

namespace {

using MatProps = FemModel::MatProps;

/// An isotropic steel with two temperature points.
void FillSteel(MatProps& material)
{
    // The arguments are kind, component, value and temperature. The two modulus points span 400
    // degrees, so the middle at 220 gives 190e3.
    material.SetValue(MatProps::ElasticModulus, 0, 200e3, 20.0);
    material.SetValue(MatProps::ElasticModulus, 0, 180e3, 420.0);
    material.SetValue(MatProps::MajorPoisson, 0, 0.3, 20.0);
    material.SetValue(MatProps::Density, 0, 7.8e-9, 20.0);
}

} // namespace

// The level follows the latest component other than 0, not the highest one. Setting 1 or 2 makes
// it 1, setting 3 or 5 makes it 2, and 0 leaves it alone. So {5, 0} stays at 2, while {1, 4, 2}
// ends at 1.
TEST(MatProps, ComponentLevels)
{
    struct Case {
        std::vector<int> components;
        int level;
    };
    const Case cases[] = {
        {{0}, 0}, {{0, 1}, 1}, {{2}, 1}, {{0, 3}, 2}, {{1, 4, 2}, 1}, {{5, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.components));
        // The level depends on earlier calls, so each case needs a new material.
        MatProps material;
        for (int component : c.components)
            material.SetValue(MatProps::ThermalExpansion, component, 1e-5, 20.0);
        EXPECT_EQ(material.thermalExpansion.level, c.level);
    }
    MatProps material;
    material.SetValue(MatProps::ShearModulus, 2, 80e3, 20.0);
    // SetBaseValue writes component 0 and leaves the level that component 2 has set.
    material.SetBaseValue(MatProps::ShearModulus, 79e3, 20.0);
    EXPECT_EQ(material.shearModulus.level, 1);
    EXPECT_EQ(material.shearModulus.tables[0].Count(), 1);
}

TEST(MatProps, KindsAndValues)
{
    MatProps material;
    FillSteel(material);
    // Halfway between 20 and 420 the result is halfway between 200e3 and 180e3. Outside the points
    // the nearest end value holds, without extrapolation.
    EXPECT_EQ(material.Value(MatProps::ElasticModulus, 0, 220.0), 190e3);
    EXPECT_EQ(material.Value(MatProps::ElasticModulus, 0, -100.0), 200e3);
    EXPECT_EQ(material.Value(MatProps::ElasticModulus, 0, 1000.0), 180e3);
    EXPECT_EQ(material.Table(MatProps::ElasticModulus, 0)->Count(), 2);

    // The reference temperature is one value, not a table.
    EXPECT_EQ(material.Value(MatProps::ExpansionRefTemp, 0, 0.0), -1000.0);
    // The temperature argument has no effect for this kind: the value replaces the single number,
    // which starts at -1000. ClearTable brings that start value back.
    material.SetBaseValue(MatProps::ExpansionRefTemp, 20.0, 0.0);
    EXPECT_EQ(material.Value(MatProps::ExpansionRefTemp, 0, 0.0), 20.0);
    EXPECT_EQ(material.Table(MatProps::ExpansionRefTemp, 0), nullptr);
    material.ClearTable(MatProps::ExpansionRefTemp, 0);
    EXPECT_EQ(material.expansionRefTemp, -1000.0);

    // The stiffness array appears on its first value.
    EXPECT_EQ(material.Value(MatProps::Anisotropic, 7, 20.0), 0.0);
    EXPECT_EQ(material.Table(MatProps::Anisotropic, 7), nullptr);
    // A base value alone does not create the stiffness array; SetValue does. Reading a component
    // before that gives 0.0, and Table gives null.
    material.SetBaseValue(MatProps::Anisotropic, 5.0, 20.0);
    EXPECT_FALSE(material.anisotropicStiffness);
    material.SetValue(MatProps::Anisotropic, 20, 5.0, 20.0);
    ASSERT_TRUE(material.anisotropicStiffness);
    EXPECT_EQ(material.Value(MatProps::Anisotropic, 20, 20.0), 5.0);
    // The array is created whole, so a component without values now has an empty table instead of
    // a null pointer.
    EXPECT_EQ(material.Table(MatProps::Anisotropic, 0)->Count(), 0);

    // One-table kinds ignore the component.
    material.SetValue(MatProps::Conductivity, 4, 3.0, 20.0);
    // Written through component 4 and read through 0: both reach the same table.
    EXPECT_EQ(material.Value(MatProps::Conductivity, 0, 20.0), 3.0);
    material.ClearTable(MatProps::Density, 0);
    EXPECT_EQ(material.density.Count(), 0);

    const double block[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    material.SetSecondBlock(block);
    // The flag is masked out so that other bits in flags cannot disturb the check.
    EXPECT_EQ(material.flags & MatProps::SecondBlockSet, MatProps::SecondBlockSet);
    EXPECT_EQ(material.secondBlock[8], 9.0);

    // Kind 3 is not listed, component 6 is one past the last of six, and stiffness component 21 is
    // one past the last of 21. Each of them throws instead of touching a neighbouring table.
    EXPECT_THROW(material.SetValue(3, 0, 1.0, 20.0), LookupError);
    EXPECT_THROW(material.SetValue(MatProps::ElasticModulus, 6, 1.0, 20.0), LookupError);
    EXPECT_THROW(material.Value(MatProps::Anisotropic, 21, 20.0), LookupError);
    material.SetBaseValue(3, 1.0, 20.0); // an unlisted kind does nothing here
}

// Fixes which fields take part in the comparison. This matters beyond the call itself, because
// materials that compare equal are merged into one and the differences left out here are lost.
TEST(MatProps, SameProperties)
{
    struct Case {
        const char* change;
        std::function<void(MatProps&)> apply;
        bool same;
    };
    // The first five changes are ignored by the comparison; each of the others must be noticed. A
    // new field in MatProps needs a decision and a case here.
    const Case cases[] = {
        {"name", [](MatProps& m) { m.name = "other"; }, true},
        {"reference temperature", [](MatProps& m) { m.SetBaseValue(MatProps::ExpansionRefTemp, 50, 0); }, true},
        {"six-component group", [](MatProps& m) { m.SetValue(MatProps::SixComponent, 3, 1, 0); }, true},
        {"extra table", [](MatProps& m) { m.SetBaseValue(MatProps::ExtraScalar, 1, 0); }, true},
        {"first block", [](MatProps& m) { m.firstBlock[0] = 1; }, true},
        {"label", [](MatProps& m) { m.label = "x"; }, false},
        {"flags", [](MatProps& m) { m.flags = 4; }, false},
        {"modulus point", [](MatProps& m) { m.SetValue(MatProps::ElasticModulus, 0, 1, 500); }, false},
        {"level", [](MatProps& m) { m.SetValue(MatProps::MinorPoisson, 1, 0.3, 20); }, false},
        {"log scale", [](MatProps& m) { m.density.SetLogX(true); }, false},
        {"stiffness", [](MatProps& m) { m.SetValue(MatProps::Anisotropic, 0, 1, 0); }, false},
        {"conductivity", [](MatProps& m) { m.SetValue(MatProps::Conductivity, 0, 1, 0); }, false},
        {"plastic", [](MatProps& m) { m.attrs.Ensure().SetInt("has_plastic", 1); }, false},
        {"thermal strain", [](MatProps& m) { m.thermalStrain.tables[0].AppendPoint(20, 1e-4); }, false},
        {"permittivity", [](MatProps& m) { m.permittivity.AppendPoint(20, 8.85e-12); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        MatProps base;
        FillSteel(base);
        // The change is made to a copy, so this also needs copies that share no tables or
        // attributes with the base; otherwise both sides would change and compare equal.
        MatProps changed = base;
        c.apply(changed);
        EXPECT_EQ(changed.SameProperties(base), c.same);
        // Asked from both sides, because a stiffness array or attributes present on just one side
        // could be missed in one direction.
        EXPECT_EQ(base.SameProperties(changed), c.same);
    }
    // Components beyond the level do not count.
    MatProps a;
    MatProps b;
    // The level is still 0 because the table is filled directly, past SetValue, so component 4 is
    // not compared.
    a.majorPoisson.tables[4].AppendPoint(0, 1);
    EXPECT_TRUE(a.SameProperties(b));
}

TEST(MatProps, ModelTable)
{
    FemModel model;
    MatProps& steel = model.AddMatProps("steel");
    EXPECT_EQ(steel.id, 1);
    FillSteel(steel);
    // The copy below does not take this table over. SameProperties still holds, since it leaves
    // the extra table out.
    steel.SetBaseValue(MatProps::ExtraScalar, 1.0, 0.0);
    EXPECT_STREQ(model.AddMatProps(4).name, "mat_props_4");
    EXPECT_EQ(model.matIds.Get("mat_props_4"), 4);
    EXPECT_EQ(model.AddMatProps(2, "alu").id, 2);
    // Id 2 was added after 4, and the last id stays the highest one, so the next free id is 5.
    EXPECT_EQ(model.lastMatId, 4);

    // The text "1" is a name here, not an id: the new record gets id 5, and material 1 is the
    // source.
    MatProps& copy = model.AddMatProps("1", model.materials.Get(1));
    EXPECT_EQ(copy.id, 5);
    EXPECT_STREQ(copy.name, "1");
    EXPECT_EQ(model.matIds.Get("1"), 5);
    EXPECT_TRUE(copy.SameProperties(model.materials.Get(1)));
    EXPECT_EQ(copy.extraTable.Count(), 0);

    model.DeleteMatProps("alu");
    EXPECT_FALSE(model.materials.Contains(2));
    // Deletion by id must also drop the name from the index; a name left behind would lead to a
    // missing record.
    model.DeleteMatProps(4);
    EXPECT_FALSE(model.matIds.Contains("mat_props_4"));
    EXPECT_EQ(model.materials.Count(), 2);
}

TEST(Sections, AddAndFind)
{
    FemModel model;
    model.AddMatProps(3, "steel");
    model.AddCoordSys(2, "local");
    model.ElemSet("body");
    // With two numbers the arguments are material id and coordinate system id, and the section id
    // is given by the model. Id 0 is the base system.
    FemModel::Section& plain = model.AddSection(3, 0);
    plain.elemSetId = model.elemSetIds.Get("body");
    FemModel::Section& turned = model.AddSection(3, 2);
    turned.elemSetId = plain.elemSetId;
    turned.kind = FemModel::Section::Shell;
    EXPECT_EQ(plain.id, 1);
    EXPECT_EQ(turned.id, 2);
    // Here the first argument is the id of the new section. The copy takes over material, system,
    // set and kind, and the last section id rises to 9.
    FemModel::Section& copy = model.AddSection(9, turned);
    EXPECT_EQ(copy.id, 9);
    EXPECT_EQ(copy.coordSysId, 2);
    EXPECT_EQ(model.lastSectionId, 9);

    int id = -1;
    EXPECT_TRUE(model.FindSection(FemModel::Section::Solid, "steel", "body", "", id));
    EXPECT_EQ(id, 1);
    EXPECT_TRUE(model.FindSection(FemModel::Section::Shell, "steel", "body", "local", id));
    // Sections 2 and 9 are equal in all that is searched for, so the test accepts either of them.
    EXPECT_TRUE(id == 2 || id == 9);
    EXPECT_FALSE(model.FindSection(FemModel::Section::Solid, "steel", "body", "local", id));
    // A material name the model does not know gives false, not an exception.
    EXPECT_FALSE(model.FindSection(FemModel::Section::Solid, "alu", "body", "", id));
}

// Among equal records the lowest id stays, and the references to the others are rewritten.
TEST(Sections, CondensePropertiesMergesEqualRecords)
{
    WarningCapture capture;
    FemModel model;
    // Added out of order, so that the lowest id and the first one added are different records: 2
    // must stay, not 4.
    for (int id : {4, 2, 7})
        FillSteel(model.AddMatProps(id));
    FillSteel(model.AddMatProps(5));
    model.materials.Get(5).attrs.Ensure().SetInt("has_plastic", 1);
    FillSteel(model.AddMatProps(6));
    // The reference temperature is not compared, so material 6 merges into 2 in spite of its 99.0.
    model.materials.Get(6).SetBaseValue(MatProps::ExpansionRefTemp, 99.0, 0.0);

    model.AddCoordSys(3, Trivex(30, 0, 0));
    model.AddCoordSys(8, Trivex(30, 0, 0));
    // These two are equal to each other and, apart from the flag, to 3 and 8. The flag keeps them
    // out of the merging, as nodes may refer to them.
    model.AddCoordSys(10, Trivex(30, 0, 0)).flags = FemModel::CoordSys::NodalRotation;
    model.AddCoordSys(11, Trivex(30, 0, 0)).flags = FemModel::CoordSys::NodalRotation;

    const auto addSection = [&model](int id, int matId, int coordSysId) {
        FemModel::Section& section = model.AddSection(id);
        section.matId = matId;
        section.coordSysId = coordSysId;
    };
    // Material 4 becomes 2 and system 8 becomes 3. Section 2 goes from 7 and 3 to the same pair,
    // so the two sections are equal only after those replacements.
    addSection(1, 4, 8);
    addSection(2, 7, 3);  // equal to section 1 once materials and systems merged
    addSection(3, 5, 3);  // plastic material
    addSection(4, 9, 3);  // undefined material
    addSection(5, 2, 10); // nodal system
    model.AddElem(100, 1, FemModel::ElemTet4, List<int>{1, 2, 3, 4});
    model.AddElem(101, 2, FemModel::ElemTet4, List<int>{1, 2, 3, 4});
    // Property id -1 names no section and must come through unchanged.
    model.AddElem(102, -1, FemModel::ElemTet4, List<int>{1, 2, 3, 4});
    model.AddNativeElem(103, 2, List<int>{1});

    model.CondenseProperties();

    // Materials 2, 4, 6 and 7 are equal (the reference temperature does not count).
    EXPECT_EQ(model.materials.Count(), 2);
    EXPECT_TRUE(model.materials.Contains(2));
    EXPECT_TRUE(model.materials.Contains(5));
    // Systems 3 and 8 merge; the nodal ones stay apart.
    EXPECT_TRUE(model.coordSystems.Contains(3));
    EXPECT_FALSE(model.coordSystems.Contains(8));
    EXPECT_TRUE(model.coordSystems.Contains(10));
    EXPECT_TRUE(model.coordSystems.Contains(11));
    EXPECT_TRUE(model.coordSystems.Contains(0));
    // Sections 1 and 2 merge into 1, which names the representatives.
    EXPECT_FALSE(model.sections.Contains(2));
    EXPECT_EQ(model.sections.Get(1).matId, 2);
    EXPECT_EQ(model.sections.Get(1).coordSysId, 3);
    EXPECT_EQ(model.sections.Get(3).matId, 5);
    // An id without a record is reported and left as it is, not replaced by another material.
    EXPECT_EQ(model.sections.Get(4).matId, 9);
    // System 10 exists, but as a nodal one it is not among the systems a section can use. The
    // section keeps the id, and the warning calls it not defined.
    EXPECT_EQ(model.sections.Get(5).coordSysId, 10);
    EXPECT_EQ(model.elems.Get(100).propId, 1);
    EXPECT_EQ(model.elems.Get(101).propId, 1);
    EXPECT_EQ(model.elems.Get(102).propId, -1);
    // Native elements are in a table of their own and need the same rewriting, or they would point
    // to the removed section 2.
    EXPECT_EQ(model.nativeElems.Get(103).propId, 1);

    std::vector<std::string> messages = capture.Messages();
    // Sorted, so the test does not depend on the order in which the problems are reported.
    std::sort(messages.begin(), messages.end());
    EXPECT_EQ(messages, (std::vector<std::string>{"WARNING Section coordinate system  ID 10 is not defined",
                                                  "WARNING Section material ID 9 is not defined"}));
}
