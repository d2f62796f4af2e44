/*
 * Writes small STL files into a temporary directory, reads them back and checks the nodes and
 * elements that come out. CubeTriangles supplies a closed surface, and Ascii and Binary turn
 * triangles into the bytes of either form. The fixture's Write and Read go through real files,
 * because detection and the binary reader both work from a path. EulerCharacteristic shows in one
 * number whether neighbouring facets share their corners, and the last test compares whole error
 * messages for broken input.
 */
#include "base/FileIterator.h"
#include "solvers/stl/StlSurfaceReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace ZTools {
namespace {

using Triangle = std::vector<Trivex>;

// The twelve outward triangles of the cube [0, 1]^3.
std::vector<Triangle> CubeTriangles()
{
    const Trivex c[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    // Indices into c, each face counterclockwise as seen from outside. The cut from first to third
    // corner keeps that turn: 0 3 2 1 becomes 0 3 2 and 0 2 1.
    const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    std::vector<Triangle> out;
    for (const auto& q : quads) {
        out.push_back({c[q[0]], c[q[1]], c[q[2]]});
        out.push_back({c[q[0]], c[q[2]], c[q[3]]});
    }
    return out;
}

std::string Ascii(const std::vector<Triangle>& triangles, const char* name = "cube")
{
    std::ostringstream out;
    out << "solid " << name << "\n";
    for (const Triangle& t : triangles) {
        // The reader does not use the normal, so zeros will do.
        out << "  facet normal 0 0 0\n    outer loop\n";
        for (const Trivex& p : t)
            out << "      vertex " << p.x << " " << p.y << " " << p.z << "\n";
        out << "    endloop\n  endfacet\n";
    }
    out << "endsolid " << name << "\n";
    return out.str();
}

// The header text must fit the 80 bytes it is copied into.
std::string Binary(const std::vector<Triangle>& triangles, const char* header = "binary cube")
{
    std::string bytes(80, '\0');
    std::memcpy(bytes.data(), header, std::strlen(header));
    auto put32 = [&bytes](std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    auto putFloat = [&put32](double value) {
        const float f = static_cast<float>(value);
        std::uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        put32(bits);
    };
    put32(static_cast<std::uint32_t>(triangles.size()));
    for (const Triangle& t : triangles) {
        // Three floats of normal, nine of corners and two closing bytes make 50 bytes a triangle,
        // so the cube takes 84 + 12 x 50 = 684 bytes, the exact size DetectStlFormat looks for.
        for (int i = 0; i < 3; ++i)
            putFloat(0.0);
        for (const Trivex& p : t) {
            putFloat(p.x);
            putFloat(p.y);
            putFloat(p.z);
        }
        bytes.push_back('\0');
        bytes.push_back('\0');
    }
    return bytes;
}

class StlFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Test name and process id give tests running at the same time separate directories, so
        // one TearDown cannot delete another's files.
        directory = std::filesystem::temp_directory_path() /
                    ("stl_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                     std::to_string(::getpid()));
        std::filesystem::create_directories(directory);
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    String Write(const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path path = directory / name;
        // The stream is a temporary, closed at the end of the statement, so the bytes are written
        // out before the path is read.
        std::ofstream(path, std::ios::binary) << bytes;
        return String(path.string().c_str());
    }

    // Reads the file as its detected form, as the callers do.
    FemModel Read(const String& path)
    {
        FemModel model;
        if (DetectStlFormat(path)) {
            std::ifstream in(path.CStr());
            ReadStlFile(in, model, path);
        } else {
            std::ifstream in(path.CStr(), std::ios::binary);
            ReadStlBinaryFile(in, model, path);
        }
        return model;
    }

    std::filesystem::path directory;
};

// V - E + F of the model's surface elements.
int EulerCharacteristic(const FemModel& model)
{
    Dict<Pair<int, int>, int> edges;
    for (const auto entry : model.elems) {
        const List<int>& n = entry.value.nodes;
        for (int i = 0; i < n.Count(); ++i) {
            // Putting the smaller id first gives an edge the same key from both facets that share
            // it, so it counts once.
            const int a = std::min(n[i], n[(i + 1) % n.Count()]);
            const int b = std::max(n[i], n[(i + 1) % n.Count()]);
            edges.Set(Pair<int, int>{a, b}, 0);
        }
    }
    return model.nodes.Count() - edges.Count() + model.elems.Count();
}

// The 36 corners read must weld to 8. With 12 cube edges and 6 face diagonals that makes 8 - 18 +
// 12 = 2, as for a sphere; without welding it would be 36 - 36 + 12 = 12.
TEST_F(StlFiles, ClosedCubeInBothForms)
{
    const String ascii = Write("cube.stl", Ascii(CubeTriangles()));
    // This binary header begins with "solid", so only the size tells the form.
    const String binary = Write("cube_bin.stl", Binary(CubeTriangles(), "solid cube, but binary"));
    EXPECT_TRUE(DetectStlFormat(ascii));
    EXPECT_FALSE(DetectStlFormat(binary));
    for (const String& path : {ascii, binary}) {
        SCOPED_TRACE(path.CStr());
        const FemModel model = Read(path);
        EXPECT_EQ(model.nodes.Count(), 8);
        EXPECT_EQ(model.elems.Count(), 12);
        EXPECT_EQ(EulerCharacteristic(model), 2);
        for (const auto entry : model.elems)
            EXPECT_EQ(entry.value.type, FemModel::ElemSurfTri3);
        // Welded corners keep the smallest id of their group: the first corner read.
        EXPECT_TRUE(model.nodes.Contains(1));
        EXPECT_EQ(model.elems.Get(1).nodes[0], 1);
    }
}

TEST_F(StlFiles, WeldingAtAHundredthOfTheShortestEdge)
{
    // Shortest edge 10: corners 0.09 apart weld, corners 0.11 apart stay apart.
    const std::vector<Triangle> triangles = {
        {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}},
        {{10.09, 0, 0}, {10, 10, 0}, {0, 10.11, 0}},
    };
    // The tolerance is 0.1. Corner 4 at x = 10.09 joins corner 2, corner 6 at y = 10.11 stays
    // apart from corner 3, and corner 5 is new, which leaves nodes 1, 2, 3, 5 and 6.
    const FemModel model = Read(Write("weld.stl", Ascii(triangles)));
    EXPECT_EQ(model.nodes.Count(), 5);
    EXPECT_EQ(model.elems.Get(2).nodes[0], 2);
    EXPECT_EQ(model.elems.Get(2).nodes[2], 6);
}

TEST_F(StlFiles, RepeatsDroppedSolidsJoinedQuadsKept)
{
    const std::vector<Triangle> first = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}};
    const std::vector<Triangle> second = {{{0, 1, 0}, {1, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}};
    std::string text = Ascii(first, "one") + Ascii(second, "two");
    text += "solid quad\nfacet normal 0 0 1\nouter loop\nvertex 5 5 5\nvertex 6 5 5\nvertex 6 6 5\n"
            "vertex 5 6 5\nendloop\nendfacet\nendsolid quad\n";
    // Facet 3, in the second solid, is facet 1 in reverse order and is dropped, its id left
    // unused. Of the 16 corners read, 1, 2, 3, 5, 11 and the quad's 13 to 16 remain: nine nodes.
    const FemModel model = Read(Write("two.stl", text));
    EXPECT_EQ(model.elems.Count(), 4);
    EXPECT_FALSE(model.elems.Contains(3));
    EXPECT_EQ(model.elems.Get(5).type, FemModel::ElemSurfQuad4);
    EXPECT_EQ(model.nodes.Count(), 9);
}

TEST_F(StlFiles, BrokenFilesAddNothing)
{
    // The default header does not begin with "solid", so the shortened file, 654 bytes instead of
    // 684, still goes to the binary reader.
    const std::string cube = Binary(CubeTriangles());
    struct Case {
        const char* title;
        std::string bytes;
        const char* message;   // what follows the path
    };
    // A fault on a line quotes that line after the message; the end of the input has none to quote
    // and gives just the last line's number.
    const Case cases[] = {
        {"binary cut short", cube.substr(0, cube.size() - 30), ": shorter than its 12 facets need"},
        {"ends inside a facet", "solid x\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\n",
         ", line 4: the input ends inside a facet"},
        {"two corners", "solid x\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nendloop\nendfacet\n",
         ", line 6: a facet of 2 corners: endloop"},
        {"short vertex line", "solid x\nfacet normal 0 0 1\nouter loop\nvertex 0 0\n",
         ", line 4: a line lacks a field: vertex 0 0"},
        {"text for a coordinate", "solid x\nfacet normal 0 0 1\nouter loop\nvertex 0 a 0\n",
         ", line 4: a corner coordinate is not a number: vertex 0 a 0"},
        {"no loop", "solid x\nfacet normal 0 0 1\nvertex 0 0 0\nendfacet\n",
         ", line 4: a facet without a closed loop of corners: endfacet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const String path = Write("broken.stl", c.bytes);
        FemModel model;
        try {
            model = Read(path);
            ADD_FAILURE() << "no error";
        } catch (const FileIterator::NumValuesExc& error) {
            EXPECT_EQ(std::string(path.CStr()) + c.message, error.what());
        }
        EXPECT_EQ(model.nodes.Count(), 0);
    }
    const String missing = String(directory.string().c_str()) + "/missing.stl";
    FemModel model;
    // Left unopened, as the binary reader opens the path itself.
    std::ifstream none;
    try {
        ReadStlBinaryFile(none, model, missing);
        ADD_FAILURE() << "no error";
    } catch (const FileIterator::NumValuesExc& error) {
        EXPECT_EQ(std::string(missing.CStr()) + ": cannot be opened", error.what());
    }
    // A file that cannot be opened counts as not ASCII, so Read would pass it to the binary
    // reader, which reports it.
    EXPECT_FALSE(DetectStlFormat(missing));
}

} // namespace
} // namespace ZTools
