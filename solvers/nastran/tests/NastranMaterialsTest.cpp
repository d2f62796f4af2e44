/*
 * Reads short NASTRAN decks into a FemModel and checks the material values, temperature tables,
 * sections, warnings and rewritten cards that result. ReadBulk wraps bulk cards into a deck and
 * translates it, Written turns a model back into deck text, and BulkOf cuts the bulk cards out of
 * that text. Chained in that order and fed to ReadBulk again, they make the round trip that tests
 * the generated cards. Points flattens a property's table into pairs, so that a test compares
 * temperatures and values at once.
 */
#include "base/tests/WarningCapture.h"
#include "solvers/nastran/NastranDeckTranslator.h"
#include "solvers/nastran/NastranDeckWriter.h"
#include "solvers/nastran/tests/NastranDeckFixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace ZTools {
namespace MaterialsTest {

using MatProps = FemModel::MatProps;

// A linear tetrahedron of property 1.
const std::string kTetra = "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,0.,1.,0.\nGRID,4,,0.,0.,1.\n"
                           "CTETRA,1,1,1,2,3,4\n";

// The bulk text must end in a newline, because ENDDATA is appended straight after it. A failed
// translation is only recorded, so the caller still gets the model and its later checks run too.
FemModel ReadBulk(const DeckFiles& files, const std::string& bulk, const char* name = "deck.bdf")
{
    FemModel model;
    EXPECT_TRUE(TranslateNastranDeck(model, files.Write(name, "BEGIN BULK\n" + bulk + "ENDDATA\n"), 0, 0));
    return model;
}

std::string Written(FemModel& model)
{
    std::ostringstream out;
    EXPECT_TRUE(WriteNastranDeck(out, model, NastranOutOptions(), 1));
    return out.str();
}

// The bulk data of a written deck, to be read again.
std::string BulkOf(const std::string& deck)
{
    // Both markers must be in the deck, as the results of find are used unchecked. The 11 is the
    // length of "BEGIN BULK" with its newline, so the cut starts at the first card and stops just
    // before ENDDATA.
    const std::size_t begin = deck.find("BEGIN BULK\n");
    const std::size_t end = deck.find("ENDDATA");
    return deck.substr(begin + 11, end - begin - 11);
}

// Gives (temperature, value) pairs in the table's own order. A property without a table gives an
// empty list, so a comparison with expected points fails plainly instead of following a null
// pointer.
std::vector<std::pair<double, double>> Points(const MatProps& material, int kind, int component)
{
    std::vector<std::pair<double, double>> points;
    if (const InterpFunc* table = material.Table(kind, component)) {
        for (const UPair<double>& point : table->Points())
            points.emplace_back(point.first, point.second);
    }
    return points;
}

// The three constants are tied by E = 2 G (1 + NU). With G 80 and NU 0.25, E is 2 x 80 x 1.25 =
// 200; with E 200 and G 80, NU is 200 / 160 - 1 = 0.25. When all three are given they are kept
// even if they disagree: the fifth row expects NU 0.3, though G 80 would then give E 208.
TEST(NastranMaterials, Mat1ValuesFollowFromTheGivenTwo)
{
    struct Row {
        const char* card;
        double e;
        double nu;
        // The density expected where the card leaves RHO blank is -1, not 0.
        double rho;
    };
    // The same card comes in free form with commas, in 8-column fields and in 16-column fields
    // marked by the asterisk. A real may drop its exponent letter, so 7.8-9 means 7.8e-9.
    const Row rows[] = {
        {"MAT1,1,200.,,0.3\n", 200.0, 0.3, -1.0},
        {"MAT1,1,,80.,0.25,7.8-9\n", 200.0, 0.25, 7.8e-9},
        {"MAT1,1,200.,80.\n", 200.0, 0.25, -1.0},
        // E alone: NU is 0, never the placeholder of the blank fields.
        {"MAT1,1,200.\n", 200.0, 0.0, -1.0},
        {"MAT1    1       200.    80.     0.3     7.8e-9\n", 200.0, 0.3, 7.8e-9},
        {"MAT1*                  1            200.                             0.3\n*                   7.-9\n", 200.0, 0.3,
         7e-9},
        // G alone: E and NU are 0, as the solver takes them.
        {"MAT1,1,,80.\n", 0.0, 0.0, -1.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.card);
        DeckFiles files;
        FemModel model = ReadBulk(files, kTetra + "PSOLID,1,1\n" + row.card);
        MatProps& material = model.materials.Get(1);
        EXPECT_EQ(material.name, "mat_props_1");
        // E and NU may be computed from the other two constants, so they get a tolerance; the
        // density is only read and is compared to within rounding.
        EXPECT_NEAR(material.Value(MatProps::ElasticModulus, 0, 0.0), row.e, 1e-9);
        EXPECT_NEAR(material.Value(MatProps::MajorPoisson, 0, 0.0), row.nu, 1e-12);
        EXPECT_DOUBLE_EQ(material.Value(MatProps::Density, 0, 0.0), row.rho);
        EXPECT_EQ(material.elasticModulus.level, 0);
        // None of these cards has a reference temperature, so the first step must not gain one.
        // The attributes may be null, hence the test before Has.
        EXPECT_FALSE(model.loadSteps[0].attrs && model.loadSteps[0].attrs->Has("ref_temp"));
    }
}

TEST(NastranMaterials, Mat1ReferenceTemperatureAndBlankModuli)
{
    DeckFiles files;
    FemModel model = ReadBulk(files, kTetra + "PSOLID,1,1\nMAT1,1,200.,,0.3,,1.2-5,20.\n");
    MatProps& material = model.materials.Get(1);
    // The last field, 20, is the reference temperature. It becomes the temperature of the single
    // modulus point and also the step's "ref_temp".
    EXPECT_EQ(Points(material, MatProps::ElasticModulus, 0), (std::vector<std::pair<double, double>>{{20.0, 200.0}}));
    EXPECT_DOUBLE_EQ(material.Value(MatProps::ThermalExpansion, 0, 20.0), 1.2e-5);
    EXPECT_DOUBLE_EQ(model.loadSteps[0].attrs->GetFloat("ref_temp"), 20.0);

    // E and G both blank leave nothing to derive a modulus from.
    FemModel bad;
    try {
        TranslateNastranDeck(bad, files.Write("bad.bdf", "BEGIN BULK\n" + kTetra + "MAT1,1,,,0.3\nENDDATA\n"), 0, 0);
        FAIL() << "a MAT1 without E and G was read";
    } catch (const FileIterator::NumValuesExc& error) {
        EXPECT_NE(std::string(error.what()).find("bad.bdf, line 7: E and G are both blank"), std::string::npos)
            << error.what();
    }
}

TEST(NastranMaterials, Mat9CoefficientsComeBackInCardOrder)
{
    DeckFiles files;
    // G11 ... G66 are 1 ... 21, RHO 22, A1 ... A6 31 ... 36.
    const std::string card = "MAT9,7,1.,2.,3.,4.,5.,6.,7.,+\n+,8.,9.,10.,11.,12.,13.,14.,15.,+\n"
                             "+,16.,17.,18.,19.,20.,21.,22.,31.,+\n+,32.,33.,34.,35.,36.\n";
    FemModel model = ReadBulk(files, kTetra + "PSOLID,1,7\n" + card);
    // Entry k is the model's component for the card's k-th coefficient. The card runs along the
    // rows of the upper triangle, so G22 comes seventh (k = 6), yet the model keeps it as
    // component 2.
    const List<int>& order = NastranMat9Order();
    auto check = [&order](MatProps& material) {
        // Each coefficient has a value of its own, so two swapped components cannot go unnoticed.
        // As this loop relies on the order list itself, the two fixed components tested after it
        // pin down that list.
        for (int k = 0; k < 21; ++k)
            EXPECT_DOUBLE_EQ(material.Value(MatProps::Anisotropic, order[k], 0.0), k + 1.0) << k;
        EXPECT_DOUBLE_EQ(material.Value(MatProps::Density, 0, 0.0), 22.0);
        for (int c = 0; c < 6; ++c)
            EXPECT_DOUBLE_EQ(material.Value(MatProps::ThermalExpansion, c, 0.0), 31.0 + c) << c;
    };
    check(model.materials.Get(7));
    // The G12 of the card is the stiffness's (1, 2) entry, G22 its (2, 2) entry.
    EXPECT_DOUBLE_EQ(model.materials.Get(7).Value(MatProps::Anisotropic, 1, 0.0), 2.0);
    EXPECT_DOUBLE_EQ(model.materials.Get(7).Value(MatProps::Anisotropic, 2, 0.0), 7.0);

    // Without the kept text the card is generated from the material.
    model.attrs.Remove("nastran_mat_props_7");
    const std::string deck = Written(model);
    EXPECT_NE(deck.find("MAT9*                  7             1.0             2.0             3.0*\n"), std::string::npos)
        << deck;
    // Reading the generated card back shows that writer and reader agree on the order of the
    // coefficients, since the same check runs on both models.
    FemModel back = ReadBulk(files, BulkOf(deck), "back.bdf");
    check(back.materials.Get(7));
}

TEST(NastranMaterials, Mat11ComponentsInTheModelsOrder)
{
    DeckFiles files;
    FemModel model = ReadBulk(files, kTetra + "PSOLID,1,3\n"
                                              "MAT11,3,1.,2.,3.,.1,.2,.3,4.,+\n+,5.,6.,7.,11.,12.,13.,50.\n");
    MatProps& material = model.materials.Get(3);
    const struct {
        int kind;
        int component;
        // The card gives Poisson's ratios and shear moduli as 12, 13, 23, while the model keeps
        // them as 12, 23, 13. The second value on the card therefore lands in component 2 and the
        // third in component 1: shear moduli 4, 5, 6 are stored as 4, 6, 5.
        double value;
    } expected[] = {
        {MatProps::ElasticModulus, 0, 1.0}, {MatProps::ElasticModulus, 1, 2.0}, {MatProps::ElasticModulus, 2, 3.0},
        {MatProps::MajorPoisson, 0, 0.1},   {MatProps::MajorPoisson, 2, 0.2},   {MatProps::MajorPoisson, 1, 0.3},
        {MatProps::ShearModulus, 0, 4.0},   {MatProps::ShearModulus, 2, 5.0},   {MatProps::ShearModulus, 1, 6.0},
        {MatProps::Density, 0, 7.0},        {MatProps::ThermalExpansion, 0, 11.0}, {MatProps::ThermalExpansion, 1, 12.0},
        {MatProps::ThermalExpansion, 2, 13.0},
    };
    for (const auto& entry : expected) {
        SCOPED_TRACE(testing::Message() << entry.kind << "/" << entry.component);
        // The card's last field, 50, is the temperature of each point, the density's included.
        EXPECT_EQ(Points(material, entry.kind, entry.component),
                  (std::vector<std::pair<double, double>>{{50.0, entry.value}}));
    }
    EXPECT_EQ(material.elasticModulus.level, 1);
    // Unlike the reference temperature of the MAT1 card above, that of a MAT11 stays with the
    // material and sets no "ref_temp" on the step.
    EXPECT_FALSE(model.loadSteps[0].attrs && model.loadSteps[0].attrs->Has("ref_temp"));
}

TEST(NastranMaterials, TemperatureTablesReplaceCardValues)
{
    DeckFiles files;
    // Must exist before the deck is read, as the warning is raised during translation.
    WarningCapture warnings;
    // Material 1: G and NU tables derive E at the G temperatures. Material 2:
    // a TABLEM3 factor table on E, a SKIP pair and points after ENDT.
    // Material 3: its MATT1 names a table that no card defines.
    FemModel model = ReadBulk(files, kTetra +
                                         "PSOLID,1,1\nMAT1,1,,80.,0.3\nMATT1,1,,10,20\n"
                                         "TABLEM1,10\n,0.,80.,100.,70.,ENDT\n"
                                         "TABLEM1 20\n        0.      0.3     SKIP    SKIP    100.    0.25    ENDT\n"
                                         "MAT1,2,200.,,0.3\nMATT1,2,30\n"
                                         "TABLEM3,30,10.,2.\n,5.,0.9,ENDT,,7.,0.5\n"
                                         "MAT1,3,100.,,0.3\nMATT1,3,40\n");
    using Points2 = std::vector<std::pair<double, double>>;
    MatProps& first = model.materials.Get(1);
    // E is derived point by point: 2 x 80 x 1.3 = 208 at 0 and 2 x 70 x 1.25 = 175 at 100. Had the
    // SKIP pair counted as a point, or the card's NU of 0.3 been used throughout, these pairs
    // would differ.
    EXPECT_EQ(Points(first, MatProps::ElasticModulus, 0), (Points2{{0.0, 2.0 * 80.0 * 1.3}, {100.0, 2.0 * 70.0 * 1.25}}));
    EXPECT_EQ(Points(first, MatProps::MajorPoisson, 0), (Points2{{0.0, 0.3}, {100.0, 0.25}}));
    // TABLEM3 point (5, 0.9) lies at 5 x 2 + 10 = 20; its value is a factor on E.
    EXPECT_EQ(Points(model.materials.Get(2), MatProps::ElasticModulus, 0), (Points2{{20.0, 180.0}}));
    // With its table undefined, the material keeps the card's E of 100 as one point. This MAT1 has
    // no reference temperature, and the point then stands at -99999.
    EXPECT_EQ(Points(model.materials.Get(3), MatProps::ElasticModulus, 0), (Points2{{-99999.0, 100.0}}));
    EXPECT_TRUE(Warned(warnings, "Material 3: table 40 is not defined; the card value is kept"));
}

TEST(NastranMaterials, ShortMattCardsAndOrphans)
{
    DeckFiles files;
    WarningCapture warnings;
    // MATT9 and MATT11 whose later slots are left off; a MATT1 of no material;
    // MATT4 goes back with its heat-transfer material.
    FemModel model = ReadBulk(files, kTetra +
                                         "PSOLID,1,7\n"
                                         "MAT9,7,1.,2.,3.,4.,5.,6.,7.\nMATT9,7,10,,,,,,11\n"
                                         "MAT11,3,1.,2.,3.,.1,.2,.3,4.\nMATT11,3,,10\n"
                                         "MATT1,8,10\nTABLEM1,10\n,0.,5.,100.,6.,ENDT\n"
                                         "TABLEM2,11,0.\n,0.,1.,100.,0.5,ENDT\n"
                                         "MAT4,2,50.\nMATT4,2,10\n");
    using Points2 = std::vector<std::pair<double, double>>;
    MatProps& anisotropic = model.materials.Get(7);
    const List<int>& order = NastranMat9Order();
    // TABLEM1 values are taken as they are: the card's G11 of 1 gives way to 5 and 6.
    EXPECT_EQ(Points(anisotropic, MatProps::Anisotropic, order[0]), (Points2{{0.0, 5.0}, {100.0, 6.0}}));
    // G22, the seventh coefficient, is 7 on the card; TABLEM2 values are factors on it.
    EXPECT_EQ(Points(anisotropic, MatProps::Anisotropic, order[6]), (Points2{{0.0, 7.0}, {100.0, 3.5}}));
    // The table number sits in the second slot of the MATT11 card, so only E2 follows table 10.
    // E1, whose slot is blank, keeps its card value.
    EXPECT_EQ(Points(model.materials.Get(3), MatProps::ElasticModulus, 1), (Points2{{0.0, 5.0}, {100.0, 6.0}}));
    EXPECT_EQ(Points(model.materials.Get(3), MatProps::ElasticModulus, 0), (Points2{{0.0, 1.0}}));
    // A MATT card alone must not create a material.
    EXPECT_FALSE(model.materials.Contains(8));
    EXPECT_TRUE(Warned(warnings, "MATT card of material 8: no MAT1, MAT9 or MAT11 card defines it"));
    EXPECT_EQ(model.attrs.GetStringList("nastran_mat_props_7").Count(), 2);
    const std::string deck = Written(model);
    EXPECT_NE(deck.find("MAT4,2,50.\nMATT4,2,10\n"), std::string::npos) << deck;
}

TEST(NastranMaterials, KeptCardsAreWrittenBackAsRead)
{
    DeckFiles files;
    const std::string cards = "MAT1,1,200.,,0.3\nMATT1,1,10\nTABLEM1,10\n,0.,1.,100.,0.9,ENDT\n";
    FemModel model = ReadBulk(files, kTetra + "PSOLID,1,1\n" + cards + "UNKNOWN,1,2\nMAT4,2,50.\n");
    const std::string deck = Written(model);
    EXPECT_NE(deck.find("MAT1,1,200.,,0.3\nMATT1,1,10\nTABLEM1,10\n,0.,1.,100.,0.9,ENDT\nUNKNOWN,1,2\n"),
              std::string::npos)
        << deck;
    EXPECT_NE(deck.find("UNKNOWN,1,2\nMAT4,2,50.\n"), std::string::npos) << deck;
    // The asterisk form is what the writer generates, so its absence shows that the kept text was
    // used instead.
    EXPECT_EQ(deck.find("MAT1*"), std::string::npos) << deck;
}

TEST(NastranMaterials, GeneratedTablesAreNumberedAcrossMaterials)
{
    FemModel model;
    for (int id : {4, 9}) {
        MatProps& material = model.AddMatProps(id);
        material.SetValue(MatProps::ElasticModulus, 0, 200.0 + id, 0.0);
        // A second temperature makes the modulus a table, while the density, with one point, stays
        // on the MAT1 card.
        material.SetValue(MatProps::ElasticModulus, 0, 150.0 + id, 500.0);
        material.SetValue(MatProps::Density, 0, 8.0, 0.0);
    }
    // A material with no Poisson's ratio writes the empty form in its place.
    const std::string deck = Written(model);
    // The card carries a modulus of 1.0 because TABLEM2 values are factors on the card value: 1.0
    // x 204 and 1.0 x 154 restore the moduli at 0 and 500.
    EXPECT_NE(deck.find("MAT1*                  4             1.0                             0.0*\n"
                        "*                    8.0             0.0             0.0\n"
                        "$       MID     E       G       NU      RHO     CTE \n"
                        "MATT1          4       1                                \n"
                        "TABLEM2*               1             0.0\n*       \n"
                        "*                    0.0           204.0           500.0           154.0*\n"
                        "*       ENDT\n"),
              std::string::npos)
        << deck;
    // Table numbers run on from one material to the next. If they restarted at 1, both materials
    // would name the same table.
    EXPECT_NE(deck.find("MATT1          9       2"), std::string::npos) << deck;
    EXPECT_NE(deck.find("TABLEM2*               2"), std::string::npos) << deck;

    DeckFiles files;
    FemModel back = ReadBulk(files, BulkOf(deck));
    using Points2 = std::vector<std::pair<double, double>>;
    EXPECT_EQ(Points(back.materials.Get(9), MatProps::ElasticModulus, 0), (Points2{{0.0, 209.0}, {500.0, 159.0}}));
}

TEST(NastranMaterials, SectionsTakeTheElementsOfTheirProperty)
{
    DeckFiles files;
    FemModel model = ReadBulk(files, kTetra + "GRID,5,,1.,1.,1.\nCTETRA,2,1,2,3,4,5\n"
                                              "PSOLID,1,1\nPSOLID,2,1\nMAT1,1,200.,,0.3\n");
    // Fatal on failure, because the lines below fetch section 1 and follow its set id.
    ASSERT_TRUE(model.sections.Contains(1));
    EXPECT_FALSE(model.sections.Contains(2)) << "a PSOLID without elements stays";
    const int setId = model.sections.Get(1).elemSetId;
    const FemModel::Set& set = model.elemSets.Get(setId);
    EXPECT_EQ(set.name, "section_elem_set_1");
    // Both solids name property 1, the second one with a separate CTETRA card, so one set must
    // hold the two.
    EXPECT_TRUE(set.Contains(1) && set.Contains(2));
}

TEST(NastranMaterials, OneMaterialWithoutPropertyCards)
{
    struct Row {
        const char* extra;
        bool section;
    };
    // GRAV loads the whole model and so makes "all_elements".
    const Row rows[] = {{"GRAV,5,,9.81,0.,0.,-1.\n", true}, {"", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.extra);
        DeckFiles files;
        WarningCapture warnings;
        FemModel model = ReadBulk(files, kTetra + "MAT1,3,200.,,0.3\n" + row.extra);
        EXPECT_EQ(model.sections.Count(), row.section ? 1 : 0);
        // The warning and the section exclude each other: the material is either assigned to the
        // whole model or reported as unassigned.
        EXPECT_EQ(Warned(warnings, "Potential problem with section/material data"), !row.section);
        for (const auto entry : model.sections) {
            // The solid names property 1, which no card defines, so the id 3 can only come from
            // the deck's single material. Without a section this loop does not run, and the count
            // above is what covers that row.
            EXPECT_EQ(entry.value.matId, 3);
            EXPECT_EQ(model.elemSets.Get(entry.value.elemSetId).name, "all_elements");
            EXPECT_EQ(entry.value.intValue, 5);
        }
    }
}

} // namespace MaterialsTest
} // namespace ZTools
