/*
 * Checks the Python scripts generated for Abaqus and the quick scan of a deck that runs ahead of
 * the full read. The script tests write a script into a temporary folder, then judge it by its
 * text, by running it, or by parsing its syntax tree, so escaping of awkward folder names is
 * tested on the real result. The scan tests feed small decks and look at the names, interactions
 * and element order that come back. A log capture is opened before the calls whose messages
 * matter, since failures are reported both by the return value and in the log.
 */
#include "solvers/abaqus/AbaqusSurfToVol.h"
#include "solvers/abaqus/tests/AbaqusTestSupport.h"

#include "base/FileIterator.h"
#include "base/Logger.h"
#include "femodel/FemModel.h"
#include "solvers/abaqus/AbaqusDeckTranslator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace ZTools;
using AbaqusTest::AllLogged;
using AbaqusTest::Logged;
using AbaqusTest::RunProgram;

TEST(AbaqusSurfToVol, ScriptMeshesTheDeckInItsDirectory)
{
    // The folder name holds a single quote, a backslash and a double quote, which are the
    // characters that could end or alter a Python string literal. Such a name needs a file system
    // that allows them, which Windows does not.
    TempDirectory dir;
    // Quotes and backslashes of the folder name stay inside the script's literals.
    const std::string folder = dir / "mesh 'a\\b\"";
    std::filesystem::create_directory(folder);
    WriteTextFile(folder + "/surface_mesh.inp", "*Heading\nsurface\n");
    String command;
    ASSERT_TRUE(RunAbaqusSurfToVol((folder + "/surface_mesh.inp").c_str(), "/opt/abq/abaqus", command));
    // The script is named without its folder, so the command finds it only when started from the
    // folder of the deck.
    EXPECT_STREQ(command, "/opt/abq/abaqus cae noGUI=surf_to_vol.py");
    const std::string script = folder + "/surf_to_vol.py";
    ASSERT_TRUE(std::filesystem::exists(script));
    // Running the script shows that its chdir literal is right: with a wrongly escaped folder the
    // result would not appear beside the deck. The result's name is the deck's name with
    // volume_mesh_from_ in front.
    ASSERT_EQ(RunProgram({"python3", script}), 0);
    EXPECT_EQ(ReadTextFile(folder + "/volume_mesh_from_surface_mesh.inp"), "** mesh TET\n*Heading\nsurface\n");
}

TEST(AbaqusSurfToVol, DeckWithoutDirectoryAndUnwritableScript)
{
    TempDirectory dir;
    {
        // The inner scope ends the stay in the temporary folder before that folder's own object is
        // destroyed. Inside it, the bare name plain.inp has no directory part, so the script must
        // change to '.' and not to an empty path.
        WorkingDirectory here(dir.path);
        String command;
        ASSERT_TRUE(RunAbaqusSurfToVol("plain.inp", "abaqus", command));
        const std::string script = ReadTextFile("surf_to_vol.py");
        EXPECT_NE(script.find("os.chdir('.')\n"), std::string::npos);
        EXPECT_NE(script.find("mdb.ModelFromInputFile(name='plain', inputFileName='plain.inp')\n"), std::string::npos);
    }
    LogCapture log;
    String command;
    // The folder missing/ does not exist, so the script file cannot be created. The call then
    // returns false and logs the name of the script.
    EXPECT_FALSE(RunAbaqusSurfToVol((dir / "missing/deck.inp").c_str(), "abaqus", command));
    EXPECT_TRUE(Logged(log, "surf_to_vol.py")) << AllLogged(log);
}

TEST(AbaqusDeckScan, NamesInteractionsAndElementOrder)
{
    TempDirectory dir;
    const std::string mesh = "*Node\n1, 0, 0, 0\n2, 1, 0, 0\n3, 0, 1, 0\n4, 0, 0, 1\n"
                             "*Nset, nset=Fixed\n1\n*Nset, nset=Both\n2\n"
                             "*Surface, name=Both, type=NODE\nBoth\n"
                             "*Surface, name=Pressed, type=NODE\nFixed\n"
                             "*Surface Interaction, name=IP1\n*Friction\n0.1\n*Surface Interaction, name=IP2\n";
    struct Case {
        const char* elements;
        int order;
    };
    // The highest order found counts: a C3D8R after C3D10 does not lower the 2. The type is
    // matched without regard to case, as c3d4h shows, and a deck with only the shell S4R gives 0.
    const Case cases[] = {
        {"*Element, elset=E, type=C3D10\n1, 1, 2, 3, 4\n*Element, type=C3D10\n2, 1, 2, 3, 4\n"
         "*Element, type=C3D8R\n3, 1, 2, 3, 4\n",
         2},
        {"*Element, type=C3D8I\n1, 1, 2, 3, 4\n*Element, type=c3d4h\n2, 1, 2, 3, 4\n", 1},
        {"*Element, type=S4R\n1, 1, 2, 3, 4\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elements);
        WriteTextFile(dir / "deck.inp", mesh + c.elements);
        List<String> names({"Given"});
        List<String> interactions({"old"});
        EXPECT_EQ(ScanAbaqusDeck(names, interactions, (dir / "deck.inp").c_str()), c.order);
        // The two lists are treated differently. Interactions are replaced, so "old" is gone,
        // while names are added behind those already there and "Given" stays first.
        EXPECT_EQ(AbaqusTest::Strings(interactions), (std::vector<std::string>{"IP1", "IP2"}));
        int both = 0;
        bool fixed = false;
        bool pressed = false;
        for (int i = 0; i < names.Count(); ++i) {
            both += names[i] == "Both" ? 1 : 0;
            fixed = fixed || names[i] == "Fixed";
            pressed = pressed || names[i] == "Pressed";
        }
        EXPECT_STREQ(names[0], "Given");
        // Both is a node set and also a surface, yet it may be listed only once.
        EXPECT_EQ(both, 1);
        EXPECT_TRUE(fixed && pressed);
    }
    WriteTextFile(dir / "bad.inp", "*Node\n1, 0, 0, 0\n*Element\n");
    List<String> names;
    List<String> interactions({"kept"});
    EXPECT_THROW(ScanAbaqusDeck(names, interactions, (dir / "bad.inp").c_str()), FileIterator::NumValuesExc);
}

// The scan looks at the deck for the set-up's names; the analysis reads the
// deck again and says its warnings then. Each line's warning is said once.
TEST(AbaqusDeckScan, WarningsOfTheDeckAreSaidOnce)
{
    TempDirectory dir;
    const std::string deck = dir / "deck.inp";
    WriteTextFile(deck, "*Node\n1, 0, 0, 0\n2, 1, 0, 0\n3, 0, 1, 0\n4, 0, 0, 1\n"
                        "*Element, type=C3D4, elset=E\n1, 1, 2, 3, 4\n"
                        "*Step\n*Static\n*Cload\n77, 1, 1.\n*End Step\n"
                        "*Step\n*Static\n*Boundary\n88, 1, 3\n*End Step\n");
    LogCapture log;
    List<String> names;
    List<String> interactions;
    EXPECT_EQ(ScanAbaqusDeck(names, interactions, deck.c_str()), 1);
    FemModel model;
    ASSERT_TRUE(TranslateAbaqusDeck(model, deck.c_str(), 4, 0));
    for (const char* line : {"line 11)", "line 16)"}) {
        SCOPED_TRACE(line);
        int said = 0;
        for (const std::string& message : log.messages)
            said += message.find(line) != std::string::npos ? 1 : 0;
        EXPECT_EQ(said, 1) << AllLogged(log);
    }
    // The logger passes warnings on again after the scan.
    EXPECT_EQ(Logger::Instance().Level(), LogInfo);
}

TEST(AbaqusRptScript, ScriptReportsContactPressuresOfTheDatabaseInItsDirectory)
{
    TempDirectory dir;
    const std::string folder = dir / "odb 'a\\b\"";
    std::filesystem::create_directory(folder);
    String command;
    ASSERT_TRUE(WriteAbaqusRptScript((folder + "/job_full.odb").c_str(), "\"/opt/abq/abaqus\"", command));
    // The program comes with its own double quotes and must go into the command unchanged, without
    // a second pair.
    EXPECT_STREQ(command, "\"/opt/abq/abaqus\" cae noGUI=writeRptFile.py");
    const std::string script = folder + "/writeRptFile.py";
    const std::string text = ReadTextFile(script);
    EXPECT_NE(text.find("o1 = session.openOdb(name='job_full.odb')\n"), std::string::npos) << text;
    EXPECT_NE(text.find("odb = session.odbs['job_full.odb']\n"), std::string::npos) << text;
    // The call is compared as one text, including the blanks before its line breaks, so a change
    // of layout in the generated script fails here too.
    EXPECT_NE(text.find("session.writeFieldReport(fileName='job_full.rpt', append=ON, \n"
                        "    sortItem='Element Label', odb=odb, step=0, frame=1, \n"
                        "    outputPosition=ELEMENT_NODAL, variable=(('CPRESS', ELEMENT_NODAL), ))\n"),
              std::string::npos)
        << text;
    // The directory literal reads back as the folder itself.
    const std::string check = "import ast,sys\n"
                              "tree = ast.parse(open(sys.argv[1]).read())\n"
                              "calls = [n for n in ast.walk(tree) if isinstance(n, ast.Call) and "
                              "getattr(n.func, 'attr', '') == 'chdir']\n"
                              "sys.exit(0 if ast.literal_eval(calls[0].args[0]) == sys.argv[2] else 1)\n";
    // The script is parsed and not run, so no Abaqus session is needed. With -c, argv[1] is the
    // script and argv[2] the folder. A script without a chdir call also fails, because calls[0]
    // raises an error and Python exits with a nonzero code.
    EXPECT_EQ(RunProgram({"python3", "-c", check, script, folder}), 0);

    LogCapture log;
    EXPECT_FALSE(WriteAbaqusRptScript((dir / "missing/job.odb").c_str(), "abaqus", command));
    EXPECT_TRUE(Logged(log, "writeRptFile.py")) << AllLogged(log);
}
