#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/AbaqusDeckWriter.h"
#include "solvers/abaqus/tests/AbaqusTestSupport.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <string>

using namespace ZTools;

namespace {

std::string Write(FemModel& model, int mode)
{
    std::ostringstream out;
    AbaqusOutOptions options;
    EXPECT_TRUE(WriteAbaqusDeck(out, model, options, mode));
    return out.str();
}

void Keep(FemModel& model, const char* block, std::initializer_list<const char*> lines)
{
    List<String> list;
    for (const char* line : lines)
        list.Append(String(line));
    model.attrs.SetStringList(block, list);
}

} // namespace

TEST(AbaqusDeckWriter, HeadingAndMaximumIds)
{
    FemModel model;
    EXPECT_EQ(Write(model, 2), "*Heading\n"
                               "model from ZORVA3D\n"
                               "** Maximum node id: 0\n"
                               "** Maximum element id: 0\n"
                               "**\n");
    for (int id : {1, 5, 1000})
        model.AddNode(id, Trivex(id, 0, 0), 0);
    model.AddElem(7, 0, 0, List<int>({1, 5, 1000, 1}));
    model.attrs.SetString("title", "bracket, load case 2");
    EXPECT_EQ(Write(model, 2), "*Heading\n"
                               "bracket, load case 2\n"
                               "** Maximum node id: 1000\n"
                               "** Maximum element id: 7\n"
                               "**\n");
}

TEST(AbaqusDeckWriter, KeptBlocksByWriteMode)
{
    FemModel model;
    Keep(model, "HEADING", {"*Preprint, echo=NO"});
    Keep(model, "UNKNOWN", {"*Physical Constants, absolute zero=0", "*NMAP,NSET=PART,TYPE=SCALE"});
    Keep(model, "PRESTEP", {"*Nmap,Nset=PART", "*NMAP, NSET=PART", "1, 2"});
    Keep(model, "CONTACT", {"*Contact"});
    const std::string head = "*Heading\nmodel from ZORVA3D\n*Preprint, echo=NO\n"
                             "** Maximum node id: 0\n** Maximum element id: 0\n**\n";
    const std::string kept = "*Physical Constants, absolute zero=0\n"
                             "*NMAP, NSET=all_nodes, TYPE=SCALE\n"
                             "*Nmap, Nset=all_nodes\n"
                             "*NMAP, NSET=all_nodes\n"
                             "1, 2\n";
    for (int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        const bool writesKept = mode == 1 || mode == 2;
        EXPECT_EQ(Write(model, mode), head + (writesKept ? kept : "") + "*Contact\n");
    }
}

TEST(AbaqusDeckWriter, ReadDeckWrittenAgain)
{
    TempDirectory dir;
    WriteTextFile(dir / "deck.inp", "*HEADING\n"
                                    "Plate\n"
                                    "*Preprint, echo=NO\n"
                                    "*Frequency\n"
                                    "10\n");
    FemModel model;
    ASSERT_TRUE(TranslateAbaqusDeck(model, (dir / "deck.inp").c_str(), 0, 0));
    EXPECT_EQ(Write(model, 1), "*Heading\nPlate\n*Preprint, echo=NO\n*Frequency\n10\n"
                               "** Maximum node id: 0\n** Maximum element id: 0\n**\n");
}

TEST(AbaqusDeckWriter, RealsAndStreamState)
{
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.5, "5.00000000000e-01"},
        {-1.0 / 3.0, "-3.33333333333e-01"},
        {0.0, "0.00000000000e+00"},
        {-1.7976931348623157e308, "-1.79769313486e+308"},
        {4.9e-324, "4.94065645841e-324"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AbaqusDeckWriter::Real(c.value), c.text);
        EXPECT_LE(AbaqusDeckWriter::Real(c.value).Length(), 19);
    }

    FemModel model;
    std::ostringstream out;
    out << std::fixed << std::setprecision(3);
    const std::ios::fmtflags flags = out.flags();
    ASSERT_TRUE(WriteAbaqusDeck(out, model, AbaqusOutOptions(), 2));
    EXPECT_EQ(out.flags(), flags);
    EXPECT_EQ(out.precision(), 3);
}

TEST(AbaqusDeckWriter, FailedStreamIsReported)
{
    FemModel model;
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    EXPECT_FALSE(WriteAbaqusDeck(out, model, AbaqusOutOptions(), 2));
}
