/*
 * Checks how the section keywords of a deck become section records of a FemModel and how those
 * records are written out again. The SectionDeck tests read text built on TwoBricks, follow an
 * element's property id to its section record, and compare values or the deck written back. The
 * AbaqusSectionWriter tests build small models by hand and look at the lines the writer gives.
 * SectionDeck holds one model and one log, so a test that reads another deck resets both first or
 * reads into a model of its own.
 */
#include "solvers/abaqus/tests/AbaqusStepDeck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace ZTools;
using namespace AbaqusTest;

namespace {

using TextLines = std::vector<std::string>;

// Two bricks on shared nodes, in the element sets A and B.
const char* const TwoBricks = "*Heading\nt\n*Node\n"
                              "1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n"
                              "5, 0, 0, 1\n6, 1, 0, 1\n7, 1, 1, 1\n8, 0, 1, 1\n"
                              "9, 0, 0, 2\n10, 1, 0, 2\n11, 1, 1, 2\n12, 0, 1, 2\n"
                              "*Element, type=C3D8, elset=A\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
                              "*Element, type=C3D8R, elset=B\n2, 5, 6, 7, 8, 9, 10, 11, 12\n"
                              "*Material, name=Steel\n*Elastic\n200000., 0.3\n";

class SectionDeck : public StepDeck {
protected:
    int SectionOf(int elem) { return model.elems.Get(elem).propId; }
    const FemModel::Section& Section(int id) { return model.sections.Get(id); }
};

} // namespace

TEST_F(SectionDeck, IdenticalSolidSectionsAreMerged)
{
    // The first section's data line is a lone comma and the second has no data line at all. Both
    // therefore get the defaults checked below, 1.0 and 5, and nothing but their element sets
    // keeps them apart.
    ASSERT_TRUE(Read(std::string(TwoBricks) + "*Solid Section, elset=A, material=Steel\n,\n"
                                              "*Solid Section, elset=B, material=Steel\n"
                                              "*Elastic\n5., 0.\n"))
        << AllLogged(log);
    // The section closed the material: the *Elastic after it is kept text.
    EXPECT_EQ(model.materials.Get(model.matIds.Get("Steel")).Table(FemModel::MatProps::ElasticModulus, 0)->Count(), 1);
    EXPECT_EQ(model.attrs.GetStringList("HEADING").Count(), 2);
    EXPECT_TRUE(Logged(log, "Condensing ABAQUS Solid sections"));
    ASSERT_EQ(model.sections.Count(), 1);
    EXPECT_EQ(SectionOf(1), SectionOf(2));
    EXPECT_EQ(Section(SectionOf(1)).elemSetId, 0);
    EXPECT_EQ(Section(SectionOf(1)).realValue, 1.0);
    EXPECT_EQ(Section(SectionOf(1)).intValue, 5);
}

// ABAQUS names are not case-sensitive: a section names its material in any
// case, before or after the *Material; a material no *Material defines is
// told with the section's file and line.
TEST_F(SectionDeck, SectionsNameTheirMaterialInAnyCase)
{
    const std::string bricks = std::string(TwoBricks).substr(0, std::string(TwoBricks).find("*Material"));
    const std::string material = "*Material, name=steel\n*Elastic\n200000., 0.3\n";
    const std::string sections = "*Solid Section, elset=A, material=STEEL\n,\n*Solid Section, elset=B, material=Steel\n,\n";
    for (const bool materialFirst : {true, false}) {
        SCOPED_TRACE(materialFirst ? "material first" : "sections first");
        // Both turns use the fixture's model and log. Without this reset, the material count and
        // the messages of the second turn could include those of the first.
        model = FemModel();
        log.messages.clear();
        ASSERT_TRUE(Read(bricks + (materialFirst ? material + sections : sections + material))) << AllLogged(log);
        ASSERT_EQ(model.materials.Count(), 1) << AllLogged(log);
        EXPECT_TRUE(model.MaterialsComplete());
        EXPECT_FALSE(Logged(log, "no *MATERIAL")) << AllLogged(log);
        EXPECT_EQ(model.materials.Get(model.sections.Get(SectionOf(1)).matId).name,
                  model.materials.Get(model.sections.Get(SectionOf(2)).matId).name);
        // Written back under one spelling, and read again alike.
        const std::string deck = Write();
        FemModel again;
        WriteTextFile(dir / "again.inp", deck);
        ASSERT_TRUE(TranslateAbaqusDeck(again, (dir / "again.inp").c_str(), 0, 0)) << AllLogged(log);
        EXPECT_EQ(again.materials.Count(), 1) << deck;
        EXPECT_TRUE(again.MaterialsComplete()) << deck;
    }

    model = FemModel();
    log.messages.clear();
    ASSERT_TRUE(Read(bricks + material + "*Solid Section, elset=A, material=Steel\n,\n"
                                         "*Solid Section, elset=B, material=Iron\n,\n"))
        << AllLogged(log);
    // The expected line is counted in the deck file: 19 lines of bricks and 3 of material put
    // section A on 23 and 24, so section B starts on 25. The message gives Iron in capitals.
    EXPECT_TRUE(Logged(log, "*SOLID SECTION (" + path() + ", line 25) names material IRON, which no *MATERIAL of "
                            "the deck defines"))
        << AllLogged(log);
    EXPECT_FALSE(model.MaterialsComplete());

    // Defined, but without its elastic constants.
    model = FemModel();
    log.messages.clear();
    ASSERT_TRUE(Read(bricks + "*Solid Section, elset=A, material=LEAD\n,\n*Solid Section, elset=B, material=Steel\n,\n" +
                     material + "*Material, name=lead\n*Density\n1.1e-8\n"))
        << AllLogged(log);
    EXPECT_TRUE(Logged(log, "*MATERIAL LEAD (" + path() + ", line 27) gives no elastic modulus or Poisson ratio"))
        << AllLogged(log);
    EXPECT_FALSE(Logged(log, "Steel (")) << AllLogged(log);
    EXPECT_FALSE(model.MaterialsComplete());
}

TEST_F(SectionDeck, DifferentSectionsAssignTheirElements)
{
    // The second section calls its set b, which must still find B. Its values and its controls
    // differ from the first section's, so the two may not be merged as they are in the test above.
    ASSERT_TRUE(Read(std::string(TwoBricks) + "*Solid Section, elset=A, material=Steel\n1.\n"
                                              "*Solid Section, elset=b, material=Steel, controls=EC-1\n2.5, 3\n"
                                              "*Section Controls, name=EC-1, hourglass=ENHANCED\n"
                                              "*Material, name=Unused\n*Elastic\n1., 0.\n"))
        << AllLogged(log);
    EXPECT_FALSE(Logged(log, "Condensing"));
    ASSERT_EQ(model.sections.Count(), 2);
    EXPECT_NE(SectionOf(1), SectionOf(2));
    const FemModel::Section& second = Section(SectionOf(2));
    EXPECT_EQ(second.realValue, 2.5);
    EXPECT_EQ(second.intValue, 3);
    EXPECT_EQ(second.attrs->GetString("section_controls"), "EC-1");
    EXPECT_EQ(second.attrs->GetString("section_attributes"), "yes");
    EXPECT_EQ(model.attrs.GetStringList("PRESTEP")[0], "*Section Controls, name=EC-1, hourglass=ENHANCED");
    EXPECT_FALSE(model.matIds.Contains("Unused"));

    const std::string deck = Write();
    EXPECT_NE(deck.find("*Solid Section, Elset=B, Material=Steel, controls=EC-1\n2.50000000000e+00,\n"),
              std::string::npos)
        << deck;
    EXPECT_NE(deck.find("*Solid Section, Elset=A, Material=Steel\n1.00000000000e+00,\n"), std::string::npos);

    // A load-step deck keeps the unused material.
    FemModel steps;
    ASSERT_TRUE(TranslateAbaqusLoadStepDeck(steps, path().c_str())) << AllLogged(log);
    EXPECT_TRUE(steps.matIds.Contains("Unused"));
}

TEST_F(SectionDeck, DefaultSectionTemplateCompositeAndBeams)
{
    // TwoBricks defines no set named template_elements. The section on it leaves no record of its
    // own, and the bricks stay on a section whose elemSetId is 0.
    ASSERT_TRUE(Read(std::string(TwoBricks) + "*Solid Section, elset=template_elements, material=Steel\n1.\n"))
        << AllLogged(log);
    ASSERT_EQ(model.sections.Count(), 1);   // the default one only
    EXPECT_EQ(Section(SectionOf(2)).elemSetId, 0);

    FemModel other;
    // Steel is the only material this deck defines: the keyword line names X and the first ply
    // names A. The composite section must still reach Steel, which its second ply names.
    WriteTextFile(path(), std::string(TwoBricks) +
                              "*Solid Section, elset=PART-1.A, material=X, composite, layup=L\n"
                              "1., 3, A, 0., L1\n2., 3, Steel, 0., L2\n"
                              "*Beam General Section, elset=B, section=RECT\n1., 2.\n0., 0., -1.\n");
    ASSERT_TRUE(TranslateAbaqusDeck(other, path().c_str(), 0, 0)) << AllLogged(log);
    ASSERT_EQ(other.sections.Count(), 2);
    const FemModel::Section* composite = nullptr;
    const FemModel::Section* beam = nullptr;
    // The sections are told apart by kind, so their order does not matter. With a count of two,
    // both pointers being set proves that there is one beam and one other section.
    for (auto entry : other.sections)
        (entry.value.kind == FemModel::Section::Beam ? beam : composite) = &entry.value;
    ASSERT_TRUE(composite && beam);
    EXPECT_EQ(other.materials.Get(composite->matId).name, "Steel");
    EXPECT_EQ(other.elemSets.Get(composite->elemSetId).name, "PART-1_A");
    EXPECT_EQ(composite->attrs->GetStringList("solid_data").Count(), 3);
    EXPECT_EQ(beam->matId, -1);
    EXPECT_EQ(beam->attrs->GetString("beam_general_section"), "yes");
    EXPECT_EQ(beam->attrs->GetString("section_type"), "RECT");
    EXPECT_EQ(beam->attrs->GetStringList("beam_data").Count(), 2);
    std::ostringstream out;
    WriteAbaqusDeck(out, other, options, 2);
    // In the kept keyword line only the set name changes, from PART-1.A to PART-1_A. The material
    // stays X although the record refers to Steel.
    EXPECT_NE(out.str().find("*Solid Section, Elset=PART-1_A, material=X, composite, layup=L\n1., 3, A, 0., L1\n"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("*Beam General Section, Elset=B, Section=RECT\n1., 2.\n0., 0., -1.\n"),
              std::string::npos)
        << out.str();
}

TEST(AbaqusSectionWriter, ElementListsWithoutSetWrapAtSixteen)
{
    for (int count : {3, 15, 16, 17}) {
        SCOPED_TRACE(count);
        FemModel model;
        model.AddNode(1, Trivex(0, 0, 0), 0);
        model.AddMatProps("M");
        FemModel::Section& section = model.AddSection(model.matIds.Get("M"), 0);
        // Without an element set to name, the writer has to list the section's elements itself, in
        // a set named after the section id.
        section.elemSetId = -1;
        const int id = section.id;
        for (int e = 1; e <= count; ++e)
            model.AddElem(100 + e, id, 8, List<int>({1, 1, 1}));
        const std::string deck = WrittenDeck(model, 2);
        const TextLines lines = Between(deck, "*Elset, elset=section_" + std::to_string(id), "*Solid Section, Elset=section_" + std::to_string(id) + ", Material=M");
        // Rounding up gives 1, 1, 1 and 2 lines for 3, 15, 16 and 17 elements. Commas stand only
        // between ids, so the last line has 2, 14, 15 and 0 of them: the seventeenth id stands
        // alone, with no comma after it.
        ASSERT_EQ(static_cast<int>(lines.size()), (count + 15) / 16);
        EXPECT_EQ(std::count(lines.back().begin(), lines.back().end(), ','), (count - 1) % 16);
    }
}

// A model without sections gets one on all its solid elements, when it has
// the material that section names.
TEST(AbaqusSectionWriter, DefaultSectionOnlyWithElementsAndItsMaterial)
{
    struct Case {
        const char* what;
        bool element;
        const char* material;
        TextLines expected;
    };
    const Case cases[] = {
        {"element and material", true, "material", {"*Solid Section, Elset=all_elements, Material=material"}},
        {"no element", false, "material", {}},
        {"another material", true, "steel", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FemModel model;
        model.AddNode(1, Trivex(0, 0, 0), 0);
        model.AddMatProps(c.material);
        // The element has property id 0 and the test adds no section, so a section line in the
        // output can only be the writer's default.
        if (c.element)
            model.AddElem(7, 0, 0, List<int>({1, 1, 1, 1}));
        std::ostringstream out;
        const AbaqusOutOptions options;
        AbaqusDeckWriter writer(out, model, options, 2);
        writer.WriteSections();
        EXPECT_EQ(SplitLines(out.str()), c.expected);
    }
}

TEST(AbaqusSectionWriter, TemplateSectionFromTheMaterialFile)
{
    TempDirectory dir;
    WriteTextFile(dir / "tmat.inp", "*Material, name=TMAT\n*Elastic\n1., 0.3\n");
    FemModel model;
    AbaqusOutOptions options;
    options.use_template_material = true;
    options.template_material = (dir / "tmat.inp").c_str();
    std::ostringstream out;
    AbaqusDeckWriter real(out, model, options, 2);
    real.templateElems.Set(1, 0);
    real.WriteSections();
    // The name TMAT is read from the material file. The file's own lines are not copied into the
    // deck; an *Include after the section brings them in.
    EXPECT_EQ(SplitLines(out.str()),
              (TextLines{"*Solid Section, Elset=template_elements, Material=TMAT",
                     "*Include, input=" + dir / "tmat.inp"}));
    // A line without the parameter comes back unchanged. Where it is found, in any case, it takes
    // the spelling passed in and the new value, and the other parameters stay.
    EXPECT_EQ(AbaqusDeckWriter::ReplaceParameter("*Shell Section, material=S", "Elset", "E"), "*Shell Section, material=S");
    EXPECT_EQ(AbaqusDeckWriter::ReplaceParameter("*Shell Section, ELSET=a.b, material=S", "Elset", "a_b"),
              "*Shell Section, Elset=a_b, material=S");
}
