#include "femodel/RecordedFaces.h"
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/tests/AbaqusTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace ZTools;
using AbaqusTest::AllLogged;
using AbaqusTest::BlockAfter;
using AbaqusTest::LineIndex;
using AbaqusTest::Lines;
using AbaqusTest::Logged;
using AbaqusTest::Occurrences;

namespace {

const char* const kLoadDeck =
    "*Node\n1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n5, 0, 0, 1\n6, 1, 0, 1\n7, 1, 1, 1\n8, 0, 1, 1\n"
    "9, 0, 0, 2\n10, 1, 0, 2\n11, 1, 1, 2\n12, 0, 1, 2\n"
    "*Element, type=C3D8, elset=SOLID\n101, 1, 2, 3, 4, 5, 6, 7, 8\n102, 5, 6, 7, 8, 9, 10, 11, 12\n"
    "*Element, type=S4R, elset=SHELL\n17, 1, 2, 3, 4\n"
    "*Elset, elset=ELSET1\n101\n"
    "*Nset, nset=NS\n5, 6\n*Nset, nset=all_front_nodes\n1\n*Nset, nset=FRONTSET\n1, 2\n"
    "*Material, name=Steel\n*Density\n7850.\n*Elastic\n200000., 0.3\n"
    "*Solid Section, elset=SOLID, material=Steel\n"
    "*Surface, name=SURF1, type=ELEMENT\nELSET1, S1\n"
    "*Step\n*Static\n"
    "*Cload\n5, 2, 10.\n6, 2, 10.\n1, 1, 5.\nFRONTSET, 3, 2.\nNS, 3, 0.0\n"
    "*Cload, op=NEW\n*Cload, op=NEW\n"
    "*Dload\nELSET1, P2, 5.0\nELSET1, P4, 1.0\n17, P1, 2.0\n, GRAV, 9.81, 0, 0, -1\n"
    "ELSET1, CENTRIF, 100, 0, 0, 0, 0, 0, 1\nELSET1, CENT, 7850, 0, 0, 0, 0, 0, 1\n"
    "SOLID, GRAV, 1.0, 1, 0, 0\nELSET1, BX, 3.0\n"
    "*Dsload\nSURF1, P, 2.5\nSURF1, TRSHR, 3., 0., 1., 0.\n"
    "*Dsload, constant resultant=YES\nSURF1, TRVEC, 3., 0., 1., 0.\n"
    "*Dsload\nSURF1, PNU, 1.\nSURF1, P, 7.\n"
    "*Dsload, submodel\nSURF1\n"
    "*Dsecurrent\nSURF1, CS, 4.\n"
    "*End Step\n";

// The conditions of load step 1 of the type.
std::vector<const FemModel::BoundCond*> Conditions(const FemModel& model, int type)
{
    std::vector<const FemModel::BoundCond*> found;
    const FemModel::LoadStep& step = model.loadSteps[1];
    for (int i = 0; i < step.bcIds.Count(); ++i) {
        const FemModel::BoundCond& condition = model.boundConds.Get(step.bcIds[i]);
        if (condition.type == type)
            found.push_back(&condition);
    }
    return found;
}

std::string R(double value)
{
    return AbaqusDeckWriter::Real(value).CStr();
}

// Reads the deck text, as a file of a folder of its own, into the model.
bool ReadDeckText(const std::string& text, FemModel& model)
{
    TempDirectory dir;
    WriteTextFile(dir / "deck.inp", text);
    return TranslateAbaqusDeck(model, (dir / "deck.inp").c_str(), 0, 0);
}

} // namespace

TEST(AbaqusLoads, ConcentratedElementAndSurfaceLoadsReadAndWritten)
{
    LogCapture log;
    FemModel model;
    ASSERT_TRUE(ReadDeckText(kLoadDeck, model)) << AllLogged(log);

    // Forces: crack nodes and sets holding them are left out.
    const auto forces = Conditions(model, 4);
    ASSERT_EQ(forces.size(), 2u) << AllLogged(log);
    EXPECT_TRUE(Logged(log, "*CLOAD on node set FRONTSET skipped"));
    EXPECT_STREQ(model.loadSteps[1].attrs->GetString("has_nonzero_force"), "yes");

    // Face loads: the deck's face numbers became local faces (S2 of a brick is 3).
    const auto pressures = Conditions(model, 10);
    ASSERT_EQ(pressures.size(), 4u);
    EXPECT_EQ(pressures[0]->value, -5.0);
    List<int> codes;
    model.surfSets.Get(pressures[0]->targetId).GetData(codes, true);
    EXPECT_EQ(std::vector<int>(codes.begin(), codes.end()), std::vector<int>{1013});
    // Another face of the same element set is a face set of its own.
    EXPECT_NE(pressures[1]->targetId, pressures[0]->targetId);
    EXPECT_STREQ(pressures[2]->attrs->GetString("NATIVE_ELEM"), "yes");
    EXPECT_TRUE(model.elemSetIds.Contains("fes_17"));

    const auto omegas = Conditions(model, 24);
    ASSERT_EQ(omegas.size(), 2u);
    EXPECT_DOUBLE_EQ(omegas[0]->value, 10.0);
    EXPECT_DOUBLE_EQ(omegas[1]->value, 1.0);   // CENT over the density 7850
    const auto accelerations = Conditions(model, 26);
    ASSERT_EQ(accelerations.size(), 2u);
    EXPECT_EQ(accelerations[1]->targetId, 0);
    EXPECT_STREQ(accelerations[1]->attrs->GetString("orig_set_name"), "SOLID");
    EXPECT_TRUE(Logged(log, "*DLOAD type BX passed through as is"));

    const std::string deck = AbaqusTest::WrittenDeck(model, 2);
    const std::vector<std::string> lines = Lines(deck);
    EXPECT_EQ(Occurrences(deck, ", 2, " + R(10.0) + "\n"), 2);
    EXPECT_EQ(deck.find("NS, 3, "), std::string::npos);
    EXPECT_EQ(Occurrences(deck, "*Cload, Op=new\n"), 1);
    for (const std::string& line :
         {"101, P2, " + R(5.0), "101, P4, " + R(1.0), "17, P1, " + R(2.0),
          " , GRAV, " + R(9.81) + ", " + R(0.0) + ", " + R(0.0) + ", " + R(-1.0),
          "ELSET1, CENTRIF, " + R(100.0) + ", " + R(0) + ", " + R(0) + ", " + R(0) + ", " + R(0) + ", " + R(0) +
              ", " + R(1.0),
          "ELSET1, CENTRIF, " + R(1.0) + ", " + R(0) + ", " + R(0) + ", " + R(0) + ", " + R(0) + ", " + R(0) + ", " +
              R(1.0),
          "all_elements, GRAV, " + R(1.0) + ", " + R(1.0) + ", " + R(0.0) + ", " + R(0.0),
          std::string("ELSET1, BX, 3.0"), "SURF1, P, " + R(2.5),
          "SURF1, TRSHR, " + R(3.0) + ", " + R(0.0) + ", " + R(1.0) + ", " + R(0.0),
          "SURF1, TRVEC, " + R(3.0) + ", " + R(0.0) + ", " + R(1.0) + ", " + R(0.0),
          std::string("*Dsload , constant resultant=YES"), std::string("SURF1, PNU, 1."), std::string("SURF1, P, 7."),
          "SURF1, CS, " + R(4.0)}) {
        SCOPED_TRACE(line);
        EXPECT_GE(LineIndex(lines, line), 0);
    }
    EXPECT_EQ(BlockAfter(deck, "*Dsload, submodel "), std::vector<std::string>{"SURF1"});
    EXPECT_EQ(lines[LineIndex(lines, "SURF1, CS, " + R(4.0)) - 1], "*Dsecurrent ");
}

// A surface load and a surface current density keep their amplitude, with
// the parameter written in full: a solver that takes only the full name
// drops "amp=" and applies the whole load at once. Read back, the written
// deck gives the same amplitude; the abbreviation is read as well.
TEST(AbaqusLoads, SurfaceLoadsWriteTheirAmplitudeInFull)
{
    const std::string deck = std::string(kLoadDeck).substr(0, std::string(kLoadDeck).find("*Step\n")) +
                             "*Amplitude, name=Ramp, time=TOTAL TIME\n0., 0., 2., 1.\n"
                             "*Step\n*Static\n*Dsload, amplitude=Ramp\nSURF1, P, 2.5\n"
                             "*Dsload, amp=Ramp\nSURF1, TRVEC, 3., 0., 1., 0.\n"
                             "*Dsecurrent, amp=Ramp\nSURF1, CS, 4.\n*End Step\n";
    std::string text = deck;
    for (const int round : {1, 2}) {
        SCOPED_TRACE(round == 1 ? "the deck read" : "the written deck read back");
        LogCapture log;
        FemModel model;
        ASSERT_TRUE(ReadDeckText(text, model)) << AllLogged(log);
        for (const int type : {10, 13, 33}) {
            SCOPED_TRACE(type);
            const auto conditions = Conditions(model, type);
            ASSERT_EQ(conditions.size(), 1u);
            ASSERT_TRUE(conditions[0]->attrs && conditions[0]->attrs->Has("AMPLITUDE"));
            EXPECT_STREQ(conditions[0]->attrs->GetString("AMPLITUDE"), "Ramp");
        }
        const std::string written = AbaqusTest::WrittenDeck(model, 2);
        EXPECT_EQ(Occurrences(written, "*Dsload , amplitude=Ramp\n"), 2) << written;
        EXPECT_EQ(Occurrences(written, "*Dsecurrent , amplitude=Ramp\n"), 1) << written;
        EXPECT_EQ(written.find("amp="), std::string::npos) << written;
        text = written;
    }
}

// A face is coded as element id × 10 + face: the faces of an element whose id
// is above 214748363 cannot be named. A pressure or a surface on a set holding
// such elements keeps the faces of the others and says how many it left out,
// where before the load lost them without a word; so does a face on an
// element the deck does not define.
TEST(AbaqusLoads, FacesTheModelCannotNameAreLeftOutAndSaidSo)
{
    LogCapture log;
    FemModel model;
    ASSERT_TRUE(ReadDeckText(
        "*Node\n1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n5, 0, 0, 1\n6, 1, 0, 1\n7, 1, 1, 1\n"
        "8, 0, 1, 1\n9, 0, 0, 2\n10, 1, 0, 2\n11, 1, 1, 2\n12, 0, 1, 2\n"
        "*Element, type=C3D8, elset=BOTH\n214748363, 1, 2, 3, 4, 5, 6, 7, 8\n"
        "300000000, 5, 6, 7, 8, 9, 10, 11, 12\n"
        "*Material, name=Steel\n*Elastic\n200000., 0.3\n*Solid Section, elset=BOTH, material=Steel\n"
        "*Surface, name=SIDES, type=ELEMENT\nBOTH, S3\n*Surface, name=GHOST, type=ELEMENT\n999, S1\n"
        "*Step\n*Static\n*Dload\nBOTH, P2, 5.0\n998, P1, 1.0\n*End Step\n",
        model))
        << AllLogged(log);
    const auto pressures = Conditions(model, 10);
    ASSERT_EQ(pressures.size(), 2u);
    List<int> codes;
    model.surfSets.Get(pressures[0]->targetId).GetData(codes, true);
    EXPECT_EQ(std::vector<int>(codes.begin(), codes.end()), std::vector<int>{2147483633});   // S2 of a brick is 3
    EXPECT_TRUE(Logged(log, "*DLOAD P2: 1 elements of set BOTH have ids above 214748363, which name no face; their "
                            "faces ignored"))
        << AllLogged(log);
    EXPECT_TRUE(Logged(log, "Surface SIDES: 1 elements of set BOTH have ids above 214748363, which name no face; "
                            "their faces ignored"))
        << AllLogged(log);
    EXPECT_EQ(model.surfSets.Get(pressures[1]->targetId).Size(), 0);
    for (const char* element : {"998", "999"}) {
        SCOPED_TRACE(element);
        EXPECT_TRUE(Logged(log, std::string("1 faces on elements the model lacks (the first element ") + element +
                                    "); dropped"))
            << AllLogged(log);
    }
}

// A condition on nodes the deck does not define named, in the deck written, a
// node set that was left out for holding no node, or a node the solver does
// not know: the solver refused the deck. Such a condition is not written, and
// said so; the nodes of the model keep theirs.
TEST(AbaqusLoads, ConditionsOnNodesTheModelLacksAreNotWritten)
{
    LogCapture log;
    FemModel model;
    ASSERT_TRUE(ReadDeckText(
        "*Node\n1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n5, 0, 0, 1\n6, 1, 0, 1\n7, 1, 1, 1\n"
        "8, 0, 1, 1\n*Element, type=C3D8, elset=E\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
        "*Material, name=S\n*Elastic\n200000., 0.3\n*Solid Section, elset=E, material=S\n"
        "*Step\n*Static\n*Boundary\n99, 1, 3\n1, 1, 1\n*Boundary\n2, 2, 2, 0.5\n97, 2, 2, 0.25\n"
        "*Cload\n98, 2, 10.\n7, 3, 5.\n*End Step\n",
        model))
        << AllLogged(log);
    const std::string deck = AbaqusTest::WrittenDeck(model, 2);
    const std::vector<std::string> lines = Lines(deck);
    for (const std::string& line : {std::string("98, 2, "), std::string("97, 2, 2, ")})
        EXPECT_EQ(deck.find("\n" + line), std::string::npos) << deck;
    EXPECT_GE(LineIndex(lines, "7, 3, " + R(5.0)), 0) << deck;
    EXPECT_GE(LineIndex(lines, "2, 2, 2, " + R(0.5)), 0) << deck;
    // Every node set a *Boundary line names is defined in the deck.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("disp_", 0) != 0)
            continue;
        const std::string name = lines[i].substr(0, lines[i].find(','));
        EXPECT_NE(deck.find("*Nset,Nset=" + name + "\n"), std::string::npos) << name << "\n" << deck;
    }
    EXPECT_TRUE(Logged(log, "not written: its node set")) << AllLogged(log);

    // A load on faces of elements the deck lacks (a restart deck of steps
    // only) leaves no keyword line without data.
    FemModel steps;
    ASSERT_TRUE(ReadDeckText("*Node\n1, 0, 0, 0\n*Step\n*Static\n*Dload, amplitude=A1\n96, P2, 1.\n*End Step\n",
                             steps))
        << AllLogged(log);
    const std::string stepsDeck = AbaqusTest::WrittenDeck(steps, 2);
    EXPECT_EQ(stepsDeck.find("*Dload"), std::string::npos) << stepsDeck;

    // A body load on an element set left empty (its elements replaced) named
    // a set the written deck leaves out.
    FemModel body;
    ASSERT_TRUE(ReadDeckText(
        "*Node\n1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n5, 0, 0, 1\n6, 1, 0, 1\n7, 1, 1, 1\n"
        "8, 0, 1, 1\n9, 0, 0, 2\n10, 1, 0, 2\n11, 1, 1, 2\n12, 0, 1, 2\n"
        "*Element, type=C3D8, elset=E\n1, 1, 2, 3, 4, 5, 6, 7, 8\n2, 5, 6, 7, 8, 9, 10, 11, 12\n"
        "*Elset, elset=ESUB\n2\n*Elset, elset=LOW\n1\n"
        "*Material, name=S\n*Elastic\n200000., 0.3\n*Density\n7.8e-9\n*Solid Section, elset=E, material=S\n"
        "*Step\n*Static\n*Dload\nESUB, GRAV, 9810., 0., 0., -1.\nLOW, GRAV, 9810., 1., 0., 0.\n*End Step\n",
        body))
        << AllLogged(log);
    body.elemSets.Get(body.elemSetIds.Get("ESUB")).Clear();
    const std::string bodyDeck = AbaqusTest::WrittenDeck(body, 2);
    EXPECT_EQ(bodyDeck.find("ESUB"), std::string::npos) << bodyDeck;
    EXPECT_NE(bodyDeck.find("\nLOW, GRAV, "), std::string::npos) << bodyDeck;
    EXPECT_TRUE(Logged(log, "not written: its element set ESUB holds no element")) << AllLogged(log);
}

// A condition line on a node the deck does not define is said once the deck
// is read, once per keyword block, with the count, the first missing node and
// its own file and line: the writer leaves such nodes out, and the user heard
// of it only then. The nodes are looked for in the whole deck, whatever comes
// first: a condition before the *NODE block, or before the *INCLUDE holding
// its nodes, names nodes the model has. Node sets that list missing nodes, and
// conditions on such sets, are not warned of here.
TEST(AbaqusLoads, ConditionLinesOnNodesTheModelLacksAreSaidWhenRead)
{
    const std::string mesh =
        "*Node\n1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n5, 0, 0, 1\n6, 1, 0, 1\n7, 1, 1, 1\n"
        "8, 0, 1, 1\n*Element, type=C3D8, elset=E\n1, 1, 2, 3, 4, 5, 6, 7, 8\n*Nset, nset=GHOSTS\n50, 51\n"
        "*Material, name=S\n*Elastic\n200000., 0.3\n*Solid Section, elset=E, material=S\n*Step\n*Static\n";
    // The entry points that read condition blocks, each with the deck's own
    // nodes, and the mesh-only read, which reads no condition.
    enum class Reader { Model, Global, LoadStep, MeshOnly };
    struct Case {
        const char* name;
        const char* ahead;   // model data before the mesh
        const char* step;
        const char* included;   // more.inp, which the deck may include; null for none
        Reader reader;
        const char* firstLine;   // the line of the first missing node; null when none is
        const char* file;        // the file holding it
        const char* warning;
    };
    const Case cases[] = {
        {"boundary", "", "*Boundary\n1, 1, 1\n99, 1, 3\n98, 2\n99, 4\n", nullptr, Reader::Model, "99, 1, 3",
         "deck.inp", "*BOUNDARY (%s): 2 nodes the model lacks (the first node 99); not written to a deck"},
        {"concentrated load", "", "*Cload\n7, 3, 5.\n98, 2, 10.\n", nullptr, Reader::Model, "98, 2, 10.",
         "deck.inp", "*CLOAD (%s): 1 nodes the model lacks (the first node 98); not written to a deck"},
        {"temperature", "", "*Temperature\n1, 20.\n96, 30.\n95, 30.\n96, 40.\n", nullptr, Reader::Model,
         "96, 30.", "deck.inp",
         "*TEMPERATURE (%s): 2 nodes the model lacks (the first node 96); not written to a deck"},
        {"nodes of the model", "", "*Boundary\n1, ENCASTRE\n*Cload\n2, 1, 5.\n*Temperature\n3, 20.\n", nullptr,
         Reader::Model, nullptr, "", ""},
        {"a set of missing nodes", "", "*Boundary\nGHOSTS, 1, 3\n*Cload\nGHOSTS, 1, 5.\n*Temperature\nGHOSTS, 9.\n",
         nullptr, Reader::Model, nullptr, "", ""},
        {"before the node block", "*Boundary\n3, 1, 3\n8, 2\n*Temperature\n5, 20.\n", "*Cload\n7, 3, 5.\n",
         nullptr, Reader::Model, nullptr, "", ""},
        {"before the node block, a node nobody defines", "*Boundary\n3, 1, 3\n94, 2\n3, 4\n", "", nullptr,
         Reader::Model, "94, 2", "deck.inp",
         "*BOUNDARY (%s): 1 nodes the model lacks (the first node 94); not written to a deck"},
        {"before the include holding the node", "*Boundary\n60, 1, 3\n*Include, input=more.inp\n",
         "*Cload\n60, 1, 5.\n", "*Node\n60, 2, 2, 2\n", Reader::Model, nullptr, "", ""},
        {"lines of an include", "", "*Boundary\n*Include, input=more.inp\n", "2, 1, 3\n93, 2\n", Reader::Model,
         "93, 2", "more.inp",
         "*BOUNDARY (%s): 1 nodes the model lacks (the first node 93); not written to a deck"},
        {"global model, before the node block", "*Boundary\n3, 1, 3\n", "*Cload\n4, 2, 1.\n92, 2, 1.\n", nullptr,
         Reader::Global, "92, 2, 1.", "deck.inp",
         "*CLOAD (%s): 1 nodes the model lacks (the first node 92); not written to a deck"},
        {"load-step read, before the node block", "*Boundary\n3, 1, 3\n91, 2\n", "*Cload\n4, 2, 1.\n", nullptr,
         Reader::LoadStep, "91, 2", "deck.inp",
         "*BOUNDARY (%s): 1 nodes the model lacks (the first node 91); not written to a deck"},
        {"mesh-only read", "*Boundary\n90, 2\n", "*Cload\n90, 2, 1.\n", nullptr, Reader::MeshOnly, nullptr, "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string deck = std::string(c.ahead) + mesh + c.step + "*End Step\n";
        TempDirectory dir;
        WriteTextFile(dir / "deck.inp", deck);
        if (c.included)
            WriteTextFile(dir / "more.inp", c.included);
        const String path((dir / "deck.inp").c_str());
        LogCapture log;
        FemModel model;
        bool read = false;
        switch (c.reader) {
        case Reader::Model: read = TranslateAbaqusDeck(model, path, 0, 0); break;
        case Reader::Global: read = TranslateAbaqusDeck(model, path, 4, 0); break;
        case Reader::LoadStep: read = TranslateAbaqusLoadStepDeck(model, path); break;
        case Reader::MeshOnly: read = ReadAbaqusMesh(model, path); break;
        }
        ASSERT_TRUE(read) << AllLogged(log);
        EXPECT_EQ(Occurrences(AllLogged(log), "the model lacks"), c.firstLine ? 1 : 0) << AllLogged(log);
        if (!c.firstLine)
            continue;
        // Said once the deck is read, after every other message of the read.
        EXPECT_NE(log.messages.back().find("the model lacks"), std::string::npos) << AllLogged(log);
        const std::string text = c.included && std::string(c.file) == "more.inp" ? c.included : deck;
        const std::size_t at = ("\n" + text).find(std::string("\n") + c.firstLine + "\n");
        ASSERT_NE(at, std::string::npos);
        // The file is named by its path: the message holds the text before
        // it and, after it, its name, the line and the rest.
        const std::string warning = c.warning;
        const std::string opening = warning.substr(0, warning.find("%s"));
        const long long line = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1;
        const std::string rest = std::string("/") + c.file + ", line " + std::to_string(line) +
                                 warning.substr(warning.find("%s") + 2);
        EXPECT_TRUE(std::any_of(log.messages.begin(), log.messages.end(), [&](const std::string& message) {
            return message.rfind(opening, 0) == 0 && message.find(rest) != std::string::npos;
        })) << opening << "..." << rest << "\n" << AllLogged(log);
    }
}

// A body load on an element number names the element again when written: the
// set the reader keeps it on is not part of the written deck.
TEST(AbaqusLoads, BodyLoadsOnElementNumbersAreWrittenOnTheElements)
{
    LogCapture log;
    FemModel model;
    ASSERT_TRUE(ReadDeckText(
        "*Node\n1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n5, 0, 0, 1\n6, 1, 0, 1\n7, 1, 1, 1\n"
        "8, 0, 1, 1\n9, 0, 0, 2\n10, 1, 0, 2\n11, 1, 1, 2\n12, 0, 1, 2\n"
        "*Element, type=C3D8, elset=SOLID\n101, 1, 2, 3, 4, 5, 6, 7, 8\n102, 5, 6, 7, 8, 9, 10, 11, 12\n"
        "*Material, name=Steel\n*Density\n7850.\n*Elastic\n200000., 0.3\n"
        "*Solid Section, elset=SOLID, material=Steel\n"
        "*Step\n*Static\n*Dload\n101, GRAV, 9.81, 0, 0, -1\n102, CENTRIF, 4., 0, 0, 0, 0, 0, 1\n*End Step\n",
        model))
        << AllLogged(log);
    const std::string deck = AbaqusTest::WrittenDeck(model, 2);
    const std::vector<std::string> lines = Lines(deck);
    EXPECT_GE(LineIndex(lines, "101, GRAV, " + R(9.81) + ", " + R(0.0) + ", " + R(0.0) + ", " + R(-1.0)), 0) << deck;
    EXPECT_GE(LineIndex(lines, "102, CENTRIF, " + R(4.0) + ", " + R(0) + ", " + R(0) + ", " + R(0) + ", " + R(0) +
                                   ", " + R(0) + ", " + R(1.0)),
              0)
        << deck;
    EXPECT_EQ(deck.find("fes_"), std::string::npos) << deck;
}

TEST(AbaqusLoads, NodePressureBecomesFacePressuresWithoutChangingTheModel)
{
    FemModel model;
    for (int id = 1; id <= 8; ++id)
        model.AddNode(id, Trivex(id % 2, (id / 2) % 2, id / 5), 0);
    model.AddElem(1, 1, 6, AbaqusTest::IdRange(1, 8));
    Dict<int, double> values;
    double value = 1.0;
    for (auto node : model.FaceNodeIds(1, 0)) {
        values.Set(node.key, value);
        value += 1.0;
    }
    FemModel::Set& set = model.NodeSet("PRESSED");
    for (auto entry : values)
        set.AddMember(entry.key);
    set.distributions.Append(values);
    const int setId = set.id;
    FemModel::BoundCond& condition = model.MakeBcName(10, FemModel::BoundCond::NodeSetTarget, setId);
    condition.fromSetValues = 1;
    condition.setValueList = 0;
    FemModel::LoadStep& step = model.AddLoadStep();
    step.bcIds.Append(condition.id);
    step.factors.Append(1.0);
    const int surfSets = model.surfSets.Count();

    const std::string deck = AbaqusTest::WrittenDeck(model, 2);
    const std::vector<std::string> lines = Lines(deck);
    const int at = LineIndex(lines, "** node press converted");
    ASSERT_GE(at, 0);
    EXPECT_EQ(lines[at + 1], "*Dload");
    EXPECT_EQ(lines[at + 2], "1, P6, " + R(-2.5));
    EXPECT_EQ(model.surfSets.Count(), surfSets);
}

namespace {

// Every force and moment of the step as "node dof value", in node order.
std::vector<std::string> StepForces(const FemModel& model, int step)
{
    std::vector<std::string> forces;
    const FemModel::LoadStep& loadStep = model.loadSteps[step];
    for (int i = 0; i < loadStep.bcIds.Count(); ++i) {
        const FemModel::BoundCond& condition = model.boundConds.Get(loadStep.bcIds[i]);
        if (condition.type != 4)
            continue;
        const FemModel::Set& set = model.nodeSets.Get(condition.targetId);
        for (const int node : AbaqusSupport::SortedKeys(set.distributions[condition.setValueList]))
            forces.push_back(std::to_string(node) + " " + std::to_string(condition.components) + " " +
                             std::to_string(set.distributions[condition.setValueList].Get(node)));
    }
    std::sort(forces.begin(), forces.end());
    return forces;
}

} // namespace

// A load that a later step sets to 0 is written as 0 in that step: left out,
// the solver kept the earlier load (a tip displacement of -0.0142 where it
// must be 0). A load that is 0 in every step from its first may be left out.
TEST(AbaqusLoads, ALoadSetTo0InALaterStepIsWrittenAs0)
{
    const std::string deck =
        "*Node\n1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n5, 0, 0, 1\n6, 1, 0, 1\n7, 1, 1, 1\n8, 0, 1, 1\n"
        "*Element, type=C3D8, elset=E\n1, 1, 2, 3, 4, 5, 6, 7, 8\n*Nset, nset=HOT\n5, 6\n*Nset, nset=LEFT\n1, 2, 3, 4\n"
        "*Surface, name=S, type=ELEMENT\nE, S2\n"
        "*Material, name=Steel\n*Elastic\n200000., 0.3\n*Solid Section, elset=E, material=Steel\n"
        "*Boundary\nLEFT, ENCASTRE\n"
        "*Step\n*Static\n*Cload\n7, 2, 10.\nHOT, 3, 1.\n8, 1, 0.\n*Cload\n8, 5, 2.\n"
        "*Dload\nE, P2, 5.\n*Dsload\nS, P, 2.5\n*Boundary\n8, 3, 3, 0.5\n*End Step\n"
        "*Step\n*Static\n*Cload\n7, 2, 0.\nHOT, 3, 0.\n8, 1, 0.\n8, 5, 0.\n"
        "*Dload\nE, P2, 0.\n*Dsload\nS, P, 0.\n*Boundary\n8, 3, 3, 0.\n*End Step\n"
        "*Step\n*Static\n*Cload\n7, 2, 0.\n*End Step\n";
    LogCapture log;
    FemModel model;
    ASSERT_TRUE(ReadDeckText(deck, model)) << AllLogged(log);
    const std::string written = AbaqusTest::WrittenDeck(model, 2);
    const std::vector<std::string> lines = Lines(written);
    const int second = LineIndex(lines, "** for load case 2");
    const int third = LineIndex(lines, "** for load case 3");
    ASSERT_GT(second, 0) << written;
    ASSERT_GT(third, second) << written;
    const std::vector<std::string> stepTwo(lines.begin() + second, lines.begin() + third);
    for (const std::string& line : {"7, 2, " + R(0.0), "5, 3, " + R(0.0), "6, 3, " + R(0.0), "8, 5, " + R(0.0),
                                    "1, P2, " + R(0.0), "S, P, " + R(0.0)}) {
        SCOPED_TRACE(line);
        EXPECT_GE(LineIndex(stepTwo, line), 0) << written;
    }
    // Node 8 had no force in direction 1 in any step.
    EXPECT_EQ(written.find("8, 1, "), std::string::npos) << written;

    // Read again, each step holds the same forces (the 0 of node 8 in
    // direction 1 is no load either way).
    FemModel again;
    ASSERT_TRUE(ReadDeckText(written, again)) << AllLogged(log);
    ASSERT_EQ(again.loadSteps.Count(), model.loadSteps.Count());
    for (int step = 1; step < model.loadSteps.Count(); ++step) {
        SCOPED_TRACE(step);
        std::vector<std::string> expected = StepForces(model, step);
        expected.erase(std::remove(expected.begin(), expected.end(), "8 1 0.000000"), expected.end());
        EXPECT_EQ(StepForces(again, step), expected);
    }
}

// Lines of one *Cload on the same node (or node set) and direction add, as
// in the solver: the written deck carries their sum, a later step's line
// replaces it as before, and repeated *Dload lines stay line by line.
TEST(AbaqusLoads, RepeatedConcentratedLoadLinesOfAStepAreWrittenAsTheirSum)
{
    const std::string deck =
        "*Node\n1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n5, 0, 0, 1\n6, 1, 0, 1\n7, 1, 1, 1\n8, 0, 1, 1\n"
        "*Element, type=C3D8, elset=E\n1, 1, 2, 3, 4, 5, 6, 7, 8\n*Nset, nset=HOT\n5, 6\n*Nset, nset=LEFT\n1, 2, 3, 4\n"
        "*Material, name=Steel\n*Elastic\n200000., 0.3\n*Solid Section, elset=E, material=Steel\n"
        "*Boundary\nLEFT, ENCASTRE\n"
        "*Step\n*Static\n*Cload\n7, 3, 10.\n7, 3, 10.\n7, 2, 1.\nHOT, 3, 1.\n8, 1, 4.\nHOT, 3, 2.\n7, 3, 2.5\n"
        "*Dload\nE, P2, 5.\nE, P2, 5.\n*End Step\n"
        "*Step\n*Static\n*Cload\n7, 3, 4.\n*End Step\n";
    LogCapture log;
    FemModel model;
    ASSERT_TRUE(ReadDeckText(deck, model)) << AllLogged(log);
    const std::vector<std::string> stepOne = {"5 4 3.000000", "6 4 3.000000", "7 2 1.000000", "7 4 22.500000",
                                              "8 1 4.000000"};
    EXPECT_EQ(StepForces(model, 1), stepOne);
    EXPECT_EQ(StepForces(model, 2), std::vector<std::string>{"7 4 4.000000"});

    const std::string written = AbaqusTest::WrittenDeck(model, 2);
    EXPECT_EQ(Occurrences(written, "7, 3, "), 2) << written;
    EXPECT_EQ(Occurrences(written, "7, 3, " + R(22.5) + "\n"), 1) << written;
    EXPECT_EQ(Occurrences(written, "1, P2, " + R(5.0) + "\n"), 2) << written;
    FemModel again;
    ASSERT_TRUE(ReadDeckText(written, again)) << AllLogged(log);
    EXPECT_EQ(StepForces(again, 1), stepOne);
    EXPECT_EQ(StepForces(again, 2), std::vector<std::string>{"7 4 4.000000"});
}

// A unit cube of two wedges split along the diagonal from (1, 0) to (0, 1);
// a pressure on the nodes of its sides x = 1 and y = 1, which meet at an edge,
// of 300 at every node, its faces chosen from the nodes. The wedge at the
// edge has every node in the set: its faces on the unloaded sides z = 0 and
// z = 1 and the inside face lie in it too. Only exterior faces are loaded;
// where the faces read (one on each loaded side) are known, only those on a
// loaded side: each loaded side carries 300 over its area of 1, the unloaded
// sides nothing. Nodes added to the table since load the faces they complete.
TEST(AbaqusLoads, NodePressureLoadsOnlyTheExteriorFacesOfItsLoadedSides)
{
    // Element 2, written with its nodes 2, 3, 4, 6, 7, 8: P5 its side x = 1,
    // P4 its side y = 1, P1 and P2 its ends on z = 0 and z = 1, P3 the inside
    // face. Element 1, written with its nodes 1, 3, 2, 5, 7, 6: P3 its side
    // x = 0, P5 its side y = 0, P1 and P2 its ends, P4 the inside face.
    // Where the table is still what the faces read give, each face keeps
    // its own pressure rather than the mean of the nodes it shares.
    struct Case {
        const char* name;
        bool facesRead;
        std::vector<int> added;
        std::vector<std::string> faces;
        bool tableAsRead = false;
        std::vector<double> written = {};
    };
    const Case cases[] = {
        {"no faces read", false, {}, {"2, P1", "2, P2", "2, P4", "2, P5"}},
        {"faces read", true, {}, {"2, P4", "2, P5"}},
        {"faces read, nodes added since", true, {1, 5}, {"1, P1", "1, P2", "1, P3", "1, P5", "2, P4", "2, P5"}},
        {"faces read, table as they give it", true, {}, {"2, P4", "2, P5"}, true, {100.0, 150.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        for (int id = 1; id <= 8; ++id)
            model.AddNode(id, Trivex((id - 1) % 2, ((id - 1) / 2) % 2, (id - 1) / 4), 0);
        model.AddElem(1, 1, FemModel::ElemWedge6, List<int>({1, 2, 3, 5, 6, 7}));
        model.AddElem(2, 1, FemModel::ElemWedge6, List<int>({2, 4, 3, 6, 8, 7}));
        FemModel::Set& set = model.NodeSet("PRESSED");
        Dict<int, double> values;
        std::vector<int> members = {2, 3, 4, 6, 7, 8};
        members.insert(members.end(), c.added.begin(), c.added.end());
        for (const int node : members) {
            set.AddMember(node);
            values.Set(node, -300.0);
        }
        set.distributions.Append(values);
        FemModel::BoundCond& condition = model.MakeBcName(10, FemModel::BoundCond::NodeSetTarget, set.id);
        condition.fromSetValues = 1;
        condition.setValueList = 0;
        if (c.facesRead) {
            // Read as 150 on x = 1 (face 0 of element 2) and 100 on y = 1
            // (face 2); the table was edited since.
            condition.memberValues.Set(20, List<double>({-150.0}));
            condition.memberValues.Set(22, List<double>({-100.0}));
            if (c.tableAsRead)
                RecordedFaces(model).FillTable(condition, set.distributions[0]);
        }
        FemModel::LoadStep& step = model.AddLoadStep();
        step.bcIds.Append(condition.id);
        step.factors.Append(1.0);

        const std::string deck = AbaqusTest::WrittenDeck(model, 2);
        std::vector<std::string> faces = BlockAfter(deck, "*Dload");
        std::sort(faces.begin(), faces.end());
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < c.faces.size(); ++i)
            expected.push_back(c.faces[i] + ", " + R(c.written.empty() ? 300.0 : c.written[i]));
        EXPECT_EQ(faces, expected) << deck;
    }
}
