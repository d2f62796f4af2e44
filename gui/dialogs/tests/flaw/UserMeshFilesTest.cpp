/*
 * Checks the functions behind the user flaw pages directly, with no dialog: which mesh file types
 * are offered, whether a mesh can serve as a crack or a void, how a mesh file is read by its
 * extension, and how front points are parsed from text. Expected values stand as literals; two
 * small helpers flatten a type list into one string and put a deck on disk. The mesh readers have
 * to be installed before a mesh file is read, while the usability checks work on meshes built in
 * memory and need none.
 */
#include "femodel/FemModel.h"
#include "gui/dialogs/flaw/UserMeshFiles.h"
#include "gui/dialogs/flaw/UserPoints.h"
#include "solvers/wrappers/UserMeshReaders.h"

#include "gui/framework/testing/GuiTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using ZTools::List;
using ZTools::Trivex;

namespace {

// Puts name, pattern and order into one string, so a single comparison covers all three. Each
// entry ends in a blank, which is why the expected strings do too.
std::string Names(const List<ZTools::MeshFileType>& types)
{
    std::string names;
    for (const auto& type : types)
        names += std::string(type.name) + "(" + type.pattern + ") ";
    return names;
}

// The solver's own format moves to the front and the others keep the order Abaqus, Ansys, Nastran,
// with STL last. "ANSYS" thus gives Ansys, Abaqus, Nastran, STL. "SIERRA" has no format of its own
// in the list and starts with Abaqus; an empty solver name starts with Nastran.
TEST(UserMeshFileTypes, DefaultFormatComesFirst)
{
    struct Case {
        const char* feInput;
        bool crack;
        const char* names;
    };
    const Case cases[] = {
        {"ABAQUS", true, "Abaqus(inp) Ansys(cdb) Nastran(bdf,*.nas,*.dat) ASCII stl(stl) "},
        {"ANSYS", true, "Ansys(cdb) Abaqus(inp) Nastran(bdf,*.nas,*.dat) ASCII stl(stl) "},
        {"NASTRAN", true, "Nastran(bdf,*.nas,*.dat) Abaqus(inp) Ansys(cdb) ASCII stl(stl) "},
        {"SIERRA", true, "Abaqus(inp) Ansys(cdb) Nastran(bdf,*.nas,*.dat) ASCII stl(stl) "},
        {"ABAQUS", false, "Abaqus(inp) Ansys(cdb) Nastran(bdf,*.nas,*.dat) ASCII stl(stl) "},
        {"ANSYS", false, "Ansys(cdb) Abaqus(inp) Nastran(bdf,*.nas,*.dat) ASCII stl(stl) "},
        {"NASTRAN", false, "Nastran(bdf,*.nas,*.dat) Abaqus(inp) Ansys(cdb) ASCII stl(stl) "},
        {"", false, "Nastran(bdf,*.nas,*.dat) Abaqus(inp) Ansys(cdb) ASCII stl(stl) "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(ZTools::UserMeshFileTypes(c.feInput, c.crack)), c.names)
            << c.feInput << (c.crack ? " crack" : " void");
}

TEST(UserMeshCheck, CrackNeedsSurfaceElementsAndVoidSolids)
{
    using ZTools::FemModel;
    using ZTools::UserMeshUse;
    struct Case {
        const char* what;
        int type;   // negative: no element
        bool withNodes;
        UserMeshUse crack, voids;
    };
    // NoMesh means there is no element, even if nodes exist; Unusable means there are elements,
    // but of the wrong kind. A shell quad fails both ways: being flat is not enough for a crack,
    // it takes one of the surface element types.
    const Case cases[] = {
        {"empty", -1, false, UserMeshUse::NoMesh, UserMeshUse::NoMesh},
        {"nodes only", -1, true, UserMeshUse::NoMesh, UserMeshUse::NoMesh},
        {"surface triangle", FemModel::ElemSurfTri3, true, UserMeshUse::Usable, UserMeshUse::Unusable},
        {"quadratic surface quad", FemModel::ElemSurfQuad8, true, UserMeshUse::Usable, UserMeshUse::Unusable},
        {"shell quad", FemModel::ElemQuad4, true, UserMeshUse::Unusable, UserMeshUse::Unusable},
        {"tetrahedron", FemModel::ElemTet4, true, UserMeshUse::Unusable, UserMeshUse::Usable},
        {"quadratic brick", FemModel::ElemBrick20, true, UserMeshUse::Unusable, UserMeshUse::Usable},
        {"line", FemModel::ElemLine3, true, UserMeshUse::Unusable, UserMeshUse::Unusable},
    };
    for (const Case& c : cases) {
        FemModel mesh;
        // The points (1,1), (2,4), (3,9) and (4,16) lie on a parabola, so no three of them are on
        // one line.
        if (c.withNodes)
            for (int id = 1; id <= 4; ++id)
                mesh.AddNode(id, Trivex(id, id * id, 0), 0);
        // The same three node ids serve for a triangle, a brick or a line, so the expected answers
        // differ by element type and not by connectivity.
        if (c.type >= 0)
            mesh.AddElem(1, 1, c.type, List<int>{1, 2, 3});
        EXPECT_EQ(ZTools::CheckUserMesh(mesh, true), c.crack) << c.what;
        EXPECT_EQ(ZTools::CheckUserMesh(mesh, false), c.voids) << c.what;
    }
    // A deck's surface and contact elements alone make a crack, not a void.
    FemModel surfaces;
    for (int id = 1; id <= 3; ++id)
        surfaces.AddNode(id, Trivex(id, id * id, 0), 0);
    // AddElem is not called for this mesh, so a Usable answer for the crack has to come from the
    // native element alone.
    surfaces.AddNativeElem(1, 1, List<int>{1, 2, 3});
    EXPECT_EQ(ZTools::CheckUserMesh(surfaces, true), UserMeshUse::Usable);
    EXPECT_EQ(ZTools::CheckUserMesh(surfaces, false), UserMeshUse::Unusable);
}

std::string WriteFile(const std::string& name, const std::string& text)
{
    // In the test's own folder, not one that test runs at once share.
    const std::filesystem::path path = std::filesystem::path(GuiTest::HomeDirectory()) / name;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed to a reader. A file of the same name is overwritten.
    std::ofstream(path) << text;
    return path.string();
}

TEST(UserFlawMesh, ReadsByExtensionAndReportsWhatFailed)
{
    using ZTools::UserMeshRead;
    // Has to come before the first ReadUserFlawMesh, which depends on the installed readers for
    // the formats below.
    InstallUserMeshReaders();
    const std::string triangle = "solid t\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 1 0 0\n"
                                 "   vertex 0 1 0\n  endloop\n endfacet\nendsolid t\n";
    ZTools::FemModel mesh;
    // The upper-case extension is deliberate: it has to find the STL reader just as ".stl" does.
    ZTools::UserMeshReadResult read = ZTools::ReadUserFlawMesh(WriteFile("umf_crack.STL", triangle).c_str(), mesh);
    ASSERT_EQ(read.status, UserMeshRead::Read) << read.message.CStr();
    EXPECT_EQ(mesh.nodes.Count(), 3);
    EXPECT_EQ(ZTools::CheckUserMesh(mesh, true), ZTools::UserMeshUse::Usable);

    const std::string tetrahedron = "*NODE\n1, 0, 0, 0\n2, 1, 0, 0\n3, 0, 1, 0\n4, 0, 0, 1\n"
                                    "*ELEMENT, TYPE=C3D4, ELSET=VOID\n1, 1, 2, 3, 4\n";
    // The mesh still holds the triangle's three nodes here. A count of 4 afterwards, not 7, shows
    // that a read replaces the contents and does not add to them.
    read = ZTools::ReadUserFlawMesh(WriteFile("umf_void.inp", tetrahedron).c_str(), mesh);
    ASSERT_EQ(read.status, UserMeshRead::Read) << read.message.CStr();
    EXPECT_EQ(mesh.nodes.Count(), 4);
    EXPECT_EQ(ZTools::CheckUserMesh(mesh, false), ZTools::UserMeshUse::Usable);

    // A failed read leaves no mesh of the file before behind.
    const std::string cut = "solid t\n facet normal 0 0 1\n  outer loop\n   vertex 0 0\n";
    // The text stops after two of a vertex's three coordinates, so the reader fails midway. The
    // mesh must then be empty, neither the tetrahedron from before nor a part of this file.
    read = ZTools::ReadUserFlawMesh(WriteFile("umf_cut.stl", cut).c_str(), mesh);
    EXPECT_EQ(read.status, UserMeshRead::Failed);
    EXPECT_FALSE(read.message.IsEmpty());
    EXPECT_EQ(mesh.nodes.Count(), 0);

    // A cdb deck without a usable element type has its own status, apart from Failed, so a caller
    // can tell the two cases from each other.
    read = ZTools::ReadUserFlawMesh(WriteFile("umf_solid.cdb", "/PREP7\nET,1,187\n").c_str(), mesh);
    EXPECT_EQ(read.status, UserMeshRead::NoElementType);
    EXPECT_STREQ(read.message.CStr(), "No valid ET type defined in cdb file");

    // The extension decides, not the content: valid STL text under ".g" or with no extension is
    // NotRead. A known extension on a file that does not exist is Failed instead.
    EXPECT_EQ(ZTools::ReadUserFlawMesh(WriteFile("umf_mesh.g", triangle).c_str(), mesh).status, UserMeshRead::NotRead);
    EXPECT_EQ(ZTools::ReadUserFlawMesh(WriteFile("umf_none", triangle).c_str(), mesh).status, UserMeshRead::NotRead);
    EXPECT_EQ(ZTools::ReadUserFlawMesh((GuiTest::HomeDirectory() + "/umf_missing.inp").c_str(), mesh).status,
              UserMeshRead::Failed);
}

TEST(FrontPointsFile, ReadsThreeValuesPerLineAndIgnoresTheRest)
{
    // The blank line is skipped, blanks and tabs both separate fields, and whatever follows the
    // third value is dropped, the carriage return included. In the last line "4x" counts as 4 and
    // "-6e1" as -60.
    std::istringstream in("0 0 0\n\n  1.5\t2 3 9 extra\r\n4x 5 -6e1\n");
    List<Trivex> points;
    // A point left from earlier use; the count of 3 below, not 4, shows that the list is emptied
    // first.
    points.Append(Trivex(7, 7, 7));
    ASSERT_EQ(ZTools::ReadFrontPoints(in, "front.frt", points), 0);
    ASSERT_EQ(points.Count(), 3);
    EXPECT_EQ(points[0], Trivex(0, 0, 0));
    EXPECT_EQ(points[1], Trivex(1.5, 2, 3));
    EXPECT_EQ(points[2], Trivex(4, 5, -60));   // the leading number of a field
}

TEST(FrontPointsFile, AShortLineEndsTheFileKeepingThePointsBefore)
{
    std::istringstream in("0 0 0\n1 1 1\n\n2 2\n3 3 3\n");
    List<Trivex> points;
    EXPECT_EQ(ZTools::ReadFrontPoints(in, "front.frt", points), 4);
    ASSERT_EQ(points.Count(), 2);
    EXPECT_EQ(points[1], Trivex(1, 1, 1));

    // Empty input is no error: the result is 0, and the two points from the read before are
    // cleared.
    std::istringstream empty("");
    EXPECT_EQ(ZTools::ReadFrontPoints(empty, "front.frt", points), 0);
    EXPECT_EQ(points.Count(), 0);
}

} // namespace
