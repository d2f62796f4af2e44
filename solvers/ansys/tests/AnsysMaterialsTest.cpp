/*
 * Follows material data from deck text into the model and back out to text. The reader turns MP,
 * MPTEMP, MPDATA and TB lines into property tables and also keeps the lines themselves in the
 * ANSYS_mat_props attribute. The writer repeats those kept lines when there are any, and otherwise
 * composes lines from the tables. The remaining tests cover the check that fills in missing
 * materials and merges equal ones, and the blocks that zero the thermal expansion and restore it.
 */
#include "solvers/ansys/AnsysDeckWriter.h"
#include "solvers/ansys/tests/AnsysTestSupport.h"

#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

using namespace ZTools;
using namespace ZTools::AnsysTest;

namespace {

using Kind = FemModel::MatProps;

// The (temperature, value) points of a material's property table.
std::vector<std::pair<double, double>> Points(FemModel& model, int material, int kind, int component)
{
    std::vector<std::pair<double, double>> points;
    const InterpFunc* table = model.materials.Get(material).Table(kind, component);
    // A property without a table gives an empty list, so a comparison with expected points fails
    // cleanly and no null pointer is followed.
    if (!table)
        return points;
    for (const UPair<double>& point : table->Points())
        points.emplace_back(point.first, point.second);
    return points;
}

using PointList = std::vector<std::pair<double, double>>;

} // namespace

TEST(AnsysMaterials, MpAndTemperatureTables)
{
    DeckDirectory directory;
    DeckRead read;
    LogCapture log;
    // The second MPTEMP starts at location 3 and so extends the table to 20, 100, 200. The ALPX
    // line that starts at 3 therefore puts 1.3e-5 at 200, while the DENS line starts at 4, one
    // past the end. The later MPTEMP,1 begins a new table of 0 and 50 for material 5.
    read.Read(directory,
              "MP,EX,3,2.0e5\n"
              "MP,PRXY,3,0.3,0.001\n"
              "MP,MU,3,0.2\n"
              "MPTEMP,R5.0, 2, 1, 20.0, 100.0,\n"
              "MPTEMP,R5.0, 1, 3, 200.0,\n"
              "MPDATA,R5.0, 2,ALPX, 4, 1, 1.1e-5, 1.2e-5,\n"
              "MPDATA,R5.0, 1,ALPX, 4, 3, 1.3e-5,\n"
              "MPDATA,R5.0, 1,DENS, 4, 4, 7.8e-9,\n"
              "MPTEMP,1,0.0,50.0\n"
              "MPDATA,EY,5,1,1.0,2.0\n"
              "mpdata,EY,5,2,3.0\n");
    FemModel& model = read.model;
    // An MP line carries no temperature, so its constant is stored at 0. Only the first
    // coefficient counts: the 0.001 after PRXY leaves no trace in the table.
    EXPECT_EQ(Points(model, 3, Kind::ElasticModulus, 0), (PointList{{0.0, 2.0e5}}));
    EXPECT_EQ(Points(model, 3, Kind::MajorPoisson, 0), (PointList{{0.0, 0.3}}));
    EXPECT_EQ(Points(model, 4, Kind::ThermalExpansion, 0), (PointList{{20.0, 1.1e-5}, {100.0, 1.2e-5}, {200.0, 1.3e-5}}));
    // A start past the table: the value at temperature 0, with one warning per value.
    EXPECT_EQ(Points(model, 4, Kind::Density, 0), (PointList{{0.0, 7.8e-9}}));
    EXPECT_EQ(log.Count("No temperature for DENS for material 4"), 1);
    // A lower-case MPDATA is no continuation: it runs as a table of its own.
    EXPECT_EQ(Points(model, 5, Kind::ElasticModulus, 1), (PointList{{0.0, 1.0}, {50.0, 2.0}, {50.0, 3.0}}));
    EXPECT_EQ(log.Count("No temperature"), 1);

    const List<String>& lines = model.attrs.GetStringList("ANSYS_mat_props");
    // Every line of the deck is kept in its original spelling, with trailing commas and lower
    // case, because the writer repeats this list unchanged.
    ASSERT_EQ(lines.Count(), 11);
    EXPECT_EQ(lines[2], "MP,MU,3,0.2");
    EXPECT_EQ(lines[4], "MPTEMP,R5.0, 1, 3, 200.0,");
    EXPECT_EQ(lines[10], "mpdata,EY,5,2,3.0");
    const List<int>& ids = model.attrs.GetIntList("ANSYS_mat_ids");
    // Only materials filled by MPDATA are listed. Material 3, known from MP lines alone, is
    // absent, and for that reason it does not count as written further down.
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.end()), (std::vector<int>{4, 5}));
    EXPECT_EQ(read.translator->category, "PRE_SOLU");

    // Written back line for line; the materials the deck defines count as written.
    AnsysOutOptions options;
    std::ostringstream text;
    AnsysDeckWriter writer(text, model, options, AnsysDeckWriter::Analysis);
    writer.WriteMaterials();
    std::string expected;
    for (const String& line : lines)
        expected += std::string(line.CStr()) + "\n";
    EXPECT_EQ(text.str(), expected);
    EXPECT_TRUE(writer.writtenMaterials.Contains(4));
    EXPECT_TRUE(writer.writtenMaterials.Contains(5));
    EXPECT_FALSE(writer.writtenMaterials.Contains(3));
}

TEST(AnsysMaterials, AStartLocationNearTheLastIntHasNoTemperature)
{
    // Its later values' places lie beyond the largest int: none may wrap
    // round into the table of temperatures.
    DeckDirectory directory;
    DeckRead read;
    LogCapture log;
    read.Read(directory, "MPTEMP,1,20.0,100.0\nMPDATA,EX,6,2147483647,1.0,2.0,3.0\n");
    // The first value sits at location 2147483647 and the next would be at 2147483648. With only
    // two temperatures known, all three values fall back to temperature 0, each with its own
    // warning.
    EXPECT_EQ(Points(read.model, 6, Kind::ElasticModulus, 0), (PointList{{0.0, 1.0}, {0.0, 2.0}, {0.0, 3.0}}));
    EXPECT_EQ(log.Count("No temperature for EX for material 6"), 3);
}

TEST(AnsysMaterials, SolutionAndZeroExpansionBlocks)
{
    DeckDirectory directory;
    DeckRead read;
    read.Open(directory, "MP,EX,3,2.0e5\n");
    // The deck is opened without being read so that the stage can be set before MainPass runs. In
    // this stage an MP line is kept as text and creates no material.
    read.translator->stage = 2;
    read.translator->MainPass(AnsysDeckTranslator::Import);
    EXPECT_EQ(read.model.materials.Count(), 0);
    EXPECT_FALSE(read.model.attrs.Has("ANSYS_mat_props"));
    // Filed as solution text (ahead of the load steps, as the deck has none yet).
    EXPECT_EQ(read.translator->category, "PRE_BCDATA");
    ASSERT_TRUE(read.model.attrs.Has("PRE_BCDATA"));
    EXPECT_EQ(read.model.attrs.GetStringList("PRE_BCDATA")[0], "MP,EX,3,2.0e5");

    // The program's own zero-expansion lines leave the expansion as read.
    DeckDirectory again;
    DeckRead reread;
    // The first three lines belong to the zero-expansion block, including the lower-case mptemp;
    // the MP line ends it.
    reread.Open(again, "MPTEMP,1,0.0\nMPDATA,ALPX,1,1,0.0\nmptemp,1,0.0\nMP,EX,1,1.0\n");
    // The value that must survive. The block in the deck would otherwise put 0.0 at the same
    // temperature.
    reread.model.AddMatProps(1).SetValue(Kind::ThermalExpansion, 0, 1.0e-5, 0.0);
    for (const char* comment : {"/COM, zero CTE for CFT", "/COM, reset CTE after CFT"}) {
        SCOPED_TRACE(comment);
        // Stands in for a comment line read just before the block, since the translator recognises
        // the block by the last comment it saw.
        reread.translator->lastComment = comment;
        reread.translator->MainPass(AnsysDeckTranslator::Import);
        EXPECT_EQ(Points(reread.model, 1, Kind::ThermalExpansion, 0), (PointList{{0.0, 1.0e-5}}));
        // The line after the block is read normally.
        EXPECT_EQ(Points(reread.model, 1, Kind::ElasticModulus, 0), (PointList{{0.0, 1.0}}));
        // Only the MP line is kept. The block's own lines are dropped, so they are not repeated
        // when the materials are written again.
        EXPECT_EQ(reread.model.attrs.GetStringList("ANSYS_mat_props").Count(), 1);
        // Queues the same deck again and removes what the first round stored, so that the second
        // comment is tested from the same start. The expansion is left in place because it should
        // never have changed.
        reread.input.PushFile((again.path / "deck.cdb").c_str());
        reread.model.attrs.Remove("ANSYS_mat_props");
        reread.model.materials.Get(1).ClearTable(Kind::ElasticModulus, 0);
    }
    // An MPDATA after the comment without its MPTEMP keeps the expansion too.
    DeckDirectory third;
    DeckRead data;
    data.Open(third, "MPDATA,ALPX,1,1,0.0\n");
    data.model.AddMatProps(1).SetValue(Kind::ThermalExpansion, 0, 1.0e-5, 0.0);
    data.translator->lastComment = "/COM, zero CTE for CFT";
    data.translator->MainPass(AnsysDeckTranslator::Import);
    EXPECT_EQ(Points(data.model, 1, Kind::ThermalExpansion, 0), (PointList{{0.0, 1.0e-5}}));
}

TEST(AnsysMaterials, CheckAfterReading)
{
    DeckDirectory directory;
    DeckRead read;
    {
        LogCapture log;
        read.Read(directory, "ET,1,185\n");   // the end of the read checks the materials
        EXPECT_EQ(log.Count("No material data found"), 1);
    }
    FemModel& model = read.model;
    // Section 1 points to a material that does not exist, which the check has to supply.
    model.AddSection(1).matId = 6;
    model.AddSection(2).matId = 2;
    model.AddMatProps(2).SetValue(Kind::ElasticModulus, 0, 1.0, 0.0);
    model.AddMatProps(4).SetValue(Kind::ElasticModulus, 0, 2.0, 0.0);
    model.AddMatProps(3).SetValue(Kind::ElasticModulus, 0, 1.0, 0.0);
    // Section 2 is moved to material 3, the duplicate that is about to disappear. The merge must
    // therefore also redirect the section to 2, or it would be left with a dangling id. Material 4
    // differs in its modulus and has to stay.
    model.sections.Get(2).matId = 3;
    LogCapture log;
    read.translator->CheckMaterials();
    EXPECT_EQ(log.Count("No material data found"), 0);
    // Material 6 is made empty; 3 equals 2 and merges into it.
    EXPECT_TRUE(model.materials.Contains(6));
    EXPECT_TRUE(model.materials.Contains(2));
    EXPECT_TRUE(model.materials.Contains(4));
    EXPECT_FALSE(model.materials.Contains(3));
    EXPECT_EQ(model.sections.Get(2).matId, 2);
    EXPECT_EQ(model.sections.Get(1).matId, 6);
}

TEST(AnsysMaterials, IsotropicLinesOfAModelWithoutDeckLines)
{
    FemModel model;
    model.AddMatProps(7).SetValue(Kind::ElasticModulus, 0, 2.0e5, 0.0);
    model.materials.Get(7).SetValue(Kind::MajorPoisson, 0, 0.3, 0.0);
    // A modulus in component 1 without one in component 0 is not isotropic. It and the anisotropic
    // material 9 each get a comment line that says the translation is not complete.
    model.AddMatProps(8).SetValue(Kind::ElasticModulus, 1, 1.0, 0.0);
    model.AddMatProps(9).SetValue(Kind::Anisotropic, 0, 1.0, 0.0);
    AnsysOutOptions options;
    std::ostringstream text;
    // The number format is taken from the caller's stream: the expected text has twelve decimals
    // only because they are set here.
    text << std::scientific << std::setprecision(12);
    AnsysDeckWriter writer(text, model, options, AnsysDeckWriter::Analysis);
    writer.WriteMaterials();
    const std::string written = text.str();
    EXPECT_NE(written.find("/com, Elastic, TYPE=ISOTROPIC (translate reference temperature material)\n"
                           "MPTEMP,R5.0, 1, 1, 0.000000000000e+00\n"
                           "MPDATA,R5.0, 1, EX, 7, 1, 2.000000000000e+05\n"
                           "MPTEMP,R5.0, 1, 1, 0.000000000000e+00\n"
                           "MPDATA,R5.0, 1, PRXY, 7, 1, 3.000000000000e-01\n"),
              std::string::npos);
    EXPECT_NE(written.find("/com, Elastic, TYPE=ENGINEERING CONSTANTS (translation not completed)\n"), std::string::npos);
    EXPECT_NE(written.find("/com, Elastic, TYPE=ANISOTROPIC (translation not completed)\n"), std::string::npos);
    // Unlike materials repeated from deck lines, those composed from tables are not entered as
    // written.
    EXPECT_EQ(writer.writtenMaterials.Count(), 0);
}

TEST(AnsysMaterials, MaterialTables)
{
    LogCapture log;
    DeckDirectory directory;
    DeckRead read;
    // TB,MISO,1,2,3 announces two temperatures with three points each: two TBTEMP and six TBPT
    // lines, eight in all. The MP line behind a table shows whether the reader stopped at the
    // right place, since reading one line too many would swallow it. GASKET comes last, so there
    // the input ends directly after the header.
    read.Open(directory, "TB,MISO,1,2,3\nTBTEMP,20\nTBPT,,0.001,200\nTBPT,,0.01,250\nTBPT,,0.1,300\n"
                         "TBTEMP,100\nTBPT,,0.001,180\nTBPT,,0.01,230\nTBPT,,0.1,280\nMP,EX,1,2e5\n"
                         "TB,MISO,2,1,1\nTBTEMP,20\nTBPT,,0.001,200\n"
                         "TB,FRIC,5\nTBFIELD,TIME,1\nTBDATA,1,0.2\nTBFIELD,TIME,2\nTBDATA,1,0.3\nMP,EX,5,1e5\n"
                         "TB,CGCR,1\nTBDATA,1,2\nTBIN,x\nMP,EX,7,3e5\n"
                         "TB,GASKET,1\n");
    read.model.AddMatProps(1);
    read.translator->MainPass(AnsysDeckTranslator::Import);
    const FemModel& model = read.model;
    ASSERT_TRUE(model.attrs.Has("ANSYS_mat_props"));
    // Eight lines after TB,MISO,1,2,3, two after TB,MISO,2,1,1, four after TB,FRIC (the MP lines join too).
    int tableLines = 0;
    // Counts the lines that begin with T, which leaves out the MP lines stored in the same list.
    for (const String& line : model.attrs.GetStringList("ANSYS_mat_props"))
        tableLines += line.CStr()[0] == 'T';
    // Each kept table adds its header to its data lines: 1 + 8, 1 + 2 and 1 + 4. The CGCR and
    // GASKET lines must not appear in the list at all.
    EXPECT_EQ(tableLines, 9 + 3 + 5);
    EXPECT_EQ(model.materials.Get(1).attrs->GetString("has_plastic"), "yes");
    // The lines for material 2 are kept, yet it gets no plastic mark. Each step is tested before
    // the next because the material or its attributes may not exist.
    EXPECT_FALSE(model.materials.Contains(2) && model.materials.Get(2).attrs && model.materials.Get(2).attrs->Has("has_plastic"));
    ASSERT_TRUE(model.materials.Contains(5));
    EXPECT_EQ(model.materials.Get(5).attrs->GetString("has_tb_fric"), "yes");
    // Each TBFIELD time pairs with the TBDATA value after it, so the two lists must keep equal
    // length and order: 0.2 at time 1, 0.3 at time 2.
    EXPECT_EQ(std::vector<double>(read.translator->frictionTimes.begin(), read.translator->frictionTimes.end()),
              (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(std::vector<double>(read.translator->frictionValues.begin(), read.translator->frictionValues.end()),
              (std::vector<double>{0.2, 0.3}));
    // The MP lines after each table are read as usual.
    EXPECT_TRUE(model.materials.Contains(7));
    EXPECT_EQ(log.Count("CGCR TB data skipped"), 1);
    EXPECT_EQ(log.Count("TB data for GASKET not handled yet"), 1);
}

TEST(AnsysMaterials, ExpansionZeroedAndRestored)
{
    FemModel model;
    FemModel::MatProps& material = model.AddMatProps(1);
    // Five temperatures from 10 to 50 force a split into lines of three and two, the second
    // starting at location 4.
    for (int k = 1; k <= 5; ++k)
        material.SetValue(Kind::ThermalExpansion, 0, k * 1e-6, 10.0 * k);
    material.SetValue(Kind::ThermalExpansion, 2, 2e-6, 20.0);
    AnsysOutOptions options;
    std::ostringstream text;
    AnsysDeckWriter writer(text, model, options, AnsysDeckWriter::Analysis);
    writer.ZeroExpansion();
    writer.RestoreExpansion();
    // Calling ZeroExpansion directly leaves the flag alone; it becomes true when a load step
    // opening writes the zeros.
    EXPECT_FALSE(writer.zeroCteWritten);
    // Each component gets its own comment, temperatures and data. The restoring half repeats the
    // same temperatures with the original values. The reader recognises these blocks by the two
    // comment texts, so a change of wording here has to be made there too.
    EXPECT_EQ(text.str(), "/COM, zero CTE for CFT\n"
                          "MPTEMP,R5.0,5, 1, 10, 20, 30\nMPTEMP,R5.0,5, 4, 40, 50\n"
                          "MPDATA,R5.0,5,ALPX, 1, 1, 0, 0, 0\nMPDATA,R5.0,5,ALPX, 1, 4, 0, 0\n"
                          "/COM, zero CTE for CFT\nMPTEMP,R5.0,1, 1, 20\nMPDATA,R5.0,1,ALPZ, 1, 1, 0\n"
                          "/COM, reset CTE after CFT\n"
                          "MPTEMP,R5.0,5, 1, 10, 20, 30\nMPTEMP,R5.0,5, 4, 40, 50\n"
                          "MPDATA,R5.0,5,ALPX, 1, 1, 1e-06, 2e-06, 3e-06\nMPDATA,R5.0,5,ALPX, 1, 4, 4e-06, 5e-06\n"
                          "/COM, reset CTE after CFT\nMPTEMP,R5.0,1, 1, 20\nMPDATA,R5.0,1,ALPZ, 1, 1, 2e-06\n");
}
