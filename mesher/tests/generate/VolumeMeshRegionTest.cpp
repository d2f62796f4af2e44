/*
 * Checks how a region enters the mesher, either from a model or from a text file of nodes and
 * faces, and how bad input is refused. LoadRegion is the one entry in nearly all cases, and the
 * flags readRegionFile and writeRegionFile choose whether a file takes part. Good input must
 * arrive with its exact coordinates and with faces that look inward. Bad input must raise an
 * exception that names the culprit, and must leave no vertices or faces behind.
 */
#include "base/ExceptBase.h"
#include "base/FileIterator.h"
#include "base/tests/TestFiles.h"
#include "femodel/FemModel.h"
#include "mesher/generate/VolumeMesh.h"
#include "mesher/tests/generate/VolumeMeshChecks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using Msh3D::VolumeMesh;
using ZTools::Trivex;

// The open faces by key, each as its corner ids rotated to start at the smallest.
std::map<std::vector<int>, std::vector<int>> OrientedFaces(const VolumeMesh& mesh)
{
    std::map<std::vector<int>, std::vector<int>> result;
    for (const auto entry : mesh.faces) {
        const VolumeMesh::FaceKey key = VolumeMesh::KeyOf(entry.value);
        std::vector<int> corners;
        for (int i = 0; i < entry.value.CornerCount(); ++i)
            corners.push_back(entry.value.vertices[i]->id);
        // The key finds the same face in both meshes, while the corner list keeps its direction
        // and, for a quadrilateral, the fourth corner.
        result[{key.ids[0], key.ids[1], key.ids[2]}] = corners;
    }
    return result;
}

// The message of the region's refusal; the mesher is left empty.
std::string RegionRefusal(const ZTools::FemModel& region)
{
    VolumeMesh mesh;
    std::string message;
    try {
        mesh.LoadRegion(region);
        // This marks the test as failed but does not end it. The message then stays empty, so the
        // caller's search for its text fails as well.
        ADD_FAILURE() << "no exception";
    } catch (const ZTools::ArgumentError& error) {
        message = error.what();
    }
    EXPECT_EQ(mesh.vertices.Count(), 0);
    EXPECT_EQ(mesh.faces.Count(), 0);
    return message;
}

// Compares the stored bytes because == is too lenient for a round trip: it takes 0.0 and -0.0 for
// equal.
bool SameBits(const Trivex& a, const Trivex& b)
{
    return std::memcmp(&a.x, &b.x, sizeof(double)) == 0 && std::memcmp(&a.y, &b.y, sizeof(double)) == 0
        && std::memcmp(&a.z, &b.z, sizeof(double)) == 0;
}

TEST(VolumeMeshRegion, RegionFileRoundTripsBitForBit)
{
    TempDirectory directory;
    // Coordinates that 17 digits of decimal text would not all carry exactly.
    ZTools::FemModel model = VolumeMeshTesting::CubeRegion(0.1);
    model.AddElem(500, 1, 10, ZTools::List<int>{1, 17, 21, 5}); // a quadrilateral through the cube
    model.AddElem(501, 1, 0, ZTools::List<int>{1, 2, 3, 4});    // not a surface element: skipped

    VolumeMesh written;
    written.writeRegionFile = true;
    written.regionFileName = (directory / "region.rgn").c_str();
    written.LoadRegion(model);
    ASSERT_TRUE(std::filesystem::exists(directory / "region.rgn"));

    VolumeMesh read;
    read.readRegionFile = true;
    read.regionFileName = (directory / "region.rgn").c_str();
    // The model passed in is empty, so all that the second mesher holds must have come from the
    // file.
    read.LoadRegion(ZTools::FemModel());

    ASSERT_EQ(read.vertices.Count(), written.vertices.Count());
    for (const auto entry : written.vertices) {
        SCOPED_TRACE(::testing::Message() << "vertex " << entry.key);
        const VolumeMesh::Vertex* again = read.vertices.Find(entry.key);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(SameBits(again->position, entry.value.position));
    }
    // The cube's 108 triangles and the quadrilateral 500; element 501 must not be among them.
    EXPECT_EQ(read.faces.Count(), 109);
    EXPECT_EQ(OrientedFaces(read), OrientedFaces(written));
}

TEST(VolumeMeshRegion, RegionFileIsWrittenOnlyWhenAsked)
{
    TempDirectory directory;
    VolumeMesh mesh;
    // A file name alone must not cause any writing, as only writeRegionFile asks for it.
    mesh.regionFileName = (directory / "region.rgn").c_str();
    mesh.LoadRegion(VolumeMeshTesting::TetRegion(1.0));
    EXPECT_FALSE(std::filesystem::exists(directory / "region.rgn"));
    // A mesher that was given no name falls back on this one.
    EXPECT_STREQ(VolumeMesh().RegionFilePath().CStr(), "volume_rgn.rgn");
}

TEST(VolumeMeshRegion, PlainRegionFileReadsTheDecimals)
{
    TempDirectory directory;
    const std::string path = directory / "plain.rgn";
    WriteTextFile(path,
                  "# a comment line is ignored\n"
                  "NODE: 1 0 0 0\n"
                  "NODE: 2 1.5 0 0 !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n"
                  "NODE: 3 0 1.25 0\n"
                  "NODE: 4 0 0 0.1\n"
                  "FACE: 3 1 3 2\n"
                  "FACE: 3 1 2 4\n"
                  "FACE: 3 1 4 3\n"
                  "FACE: 3 2 3 4\n");
    VolumeMesh mesh;
    mesh.readRegionFile = true;
    mesh.regionFileName = path.c_str();
    mesh.LoadRegion(ZTools::FemModel());
    // No ENCODE: line stands at the top of this file, so the decimals count and the extra text
    // after node 2 is ignored: its x is still 1.5.
    ASSERT_EQ(mesh.vertices.Count(), 4);
    EXPECT_EQ(mesh.vertices.Get(2).position, Trivex(1.5, 0, 0));
    EXPECT_EQ(mesh.vertices.Get(3).position, Trivex(0, 1.25, 0));
    EXPECT_EQ(mesh.vertices.Get(4).position, Trivex(0, 0, 0.1));
    // The face 1 3 2 turns towards -z, away from the region above it, so reading must reverse it.
    // The probe point (0.2, 0.2, 0.02) lies inside, since 0.2 / 1.5 + 0.2 / 1.25 + 0.02 / 0.1 is
    // about 0.49 and so below 1.
    ASSERT_EQ(mesh.faces.Count(), 4);
    // The file's faces look out of the region; read in, they look in.
    for (const auto entry : mesh.faces)
        EXPECT_GT((Trivex(0.2, 0.2, 0.02) - entry.value.centroid).Dot(entry.value.normal), 0.0);
}

TEST(VolumeMeshRegion, BadRegionLinesThrowAndLeaveTheMesherEmpty)
{
    // Each refusal names the file, the line's number and text, and what is
    // wrong with the line: a bad value is not reported as a field missing.
    struct BadFile {
        const char* why;
        const char* text;
        // Counted from 1 over all lines of the file, the ENCODE: line included.
        int lineNumber;
        const char* line;
        const char* problem;
    };
    const char* const kTooFar = "a coordinate beyond 1e+300 or not a number";
    // Several rows break more than one rule, which fixes the order of the checks. FACE: 5 1 1 1 1
    // 1 also repeats a corner, yet the count must be reported, and FACE: 4 1 1 1 must be reported
    // as too short rather than as a repetition.
    const BadFile table[] = {
        {"five corners", "NODE: 1 0 0 0\nFACE: 5 1 1 1 1 1\n", 2, "FACE: 5 1 1 1 1 1", "a face has 3 or 4 corners"},
        {"two corners", "NODE: 1 0 0 0\nFACE: 2 1 1\n", 2, "FACE: 2 1 1", "a face has 3 or 4 corners"},
        {"ids missing", "NODE: 1 0 0 0\nFACE: 4 1 1 1\n", 2, "FACE: 4 1 1 1", "a line lacks a field"},
        {"bad corner id", "NODE: 1 0 0 0\nFACE: 3 1 b 1\n", 2, "FACE: 3 1 b 1", "a corner's id is not a whole number"},
        {"unknown node", "NODE: 1 0 0 0\nNODE: 2 1 0 0\nFACE: 3 1 2 7\n", 3, "FACE: 3 1 2 7",
         "corner 7 is no node of the file"},
        {"a face on both sides", "NODE: 1 0 0 0\nNODE: 2 1 0 0\nNODE: 3 0 1 0\nFACE: 3 1 2 3\nFACE: 3 3 2 1\n", 5,
         "FACE: 3 3 2 1", "the corners of line 4 again"},
        {"a corner twice", "NODE: 1 0 0 0\nNODE: 2 1 0 0\nNODE: 3 0 1 0\nFACE: 3 1 2 3\nFACE: 3 1 3 3\n", 5,
         "FACE: 3 1 3 3", "corner 3 given twice"},
        {"a quadrilateral's corner twice", "NODE: 1 0 0 0\nNODE: 2 1 0 0\nNODE: 3 0 1 0\nFACE: 4 1 2 3 1\n", 4,
         "FACE: 4 1 2 3 1", "corner 1 given twice"},
        {"no id", "NODE:\n", 1, "NODE:", "a line lacks a field"},
        {"bad id", "NODE: x 0 0 0\n", 1, "NODE: x 0 0 0", "the node's id is not a whole number"},
        {"missing coordinate", "NODE: 1 0 0\n", 1, "NODE: 1 0 0", "a line lacks a field"},
        {"bad coordinate", "NODE: 1 0 zero 0\n", 1, "NODE: 1 0 zero 0", "a coordinate is not a number"},
        {"infinite coordinate", "NODE: 1 0 0 inf\n", 1, "NODE: 1 0 0 inf", kTooFar},
        {"coordinate not a number", "NODE: 1 0 nan 0\n", 1, "NODE: 1 0 nan 0", kTooFar},
        {"coordinate past the largest", "NODE: 1 1e300 0 -1e300\nNODE: 2 -1e308 0 0\n", 2, "NODE: 2 -1e308 0 0",
         kTooFar},
        {"missing code", "ENCODE:\nNODE: 1 0 0 0\n", 2, "NODE: 1 0 0 0", "a line lacks a field"},
        {"short code", "ENCODE:\nNODE: 1 0 0 0 zzzzz\n", 2, "NODE: 1 0 0 0 zzzzz",
         "the node's coded position cannot be read"},
        {"bad code digit", "ENCODE:\nNODE: 1 0 0 0 zzzzz~!!!!\n", 2, "NODE: 1 0 0 0 zzzzz~!!!!",
         "the node's coded position cannot be read"},
        {"code of an infinity", "ENCODE:\nNODE: 1 0 0 0 zzzzzJ+*F<\n", 2, "NODE: 1 0 0 0 zzzzzJ+*F<", kTooFar},
        {"code of a NaN", "ENCODE:\nNODE: 1 0 0 0 zJ+s!Dzzzz\n", 2, "NODE: 1 0 0 0 zJ+s!Dzzzz", kTooFar},
    };
    TempDirectory directory;
    for (const BadFile& row : table) {
        SCOPED_TRACE(row.why);
        const std::string path = directory / "bad.rgn";
        WriteTextFile(path, row.text);
        VolumeMesh mesh;
        mesh.readRegionFile = true;
        mesh.regionFileName = path.c_str();
        try {
            mesh.LoadRegion(ZTools::FemModel());
            ADD_FAILURE() << "no exception";
        } catch (const ZTools::FileIterator::NumValuesExc& error) {
            // The whole text is compared, so the order of path, line number, problem and line is
            // part of what callers can rely on. The line and its number must also be there as
            // separate members.
            EXPECT_EQ(std::string(error.what()),
                      path + ", line " + std::to_string(row.lineNumber) + ": " + row.problem + ": " + row.line);
            EXPECT_STREQ(error.line.CStr(), row.line);
            EXPECT_EQ(error.lineNumber, row.lineNumber);
        }
        EXPECT_EQ(mesh.vertices.Count(), 0);
        EXPECT_EQ(mesh.faces.Count(), 0);
    }
}

TEST(VolumeMeshRegion, FaceOnBothSidesOfACrackIsRefused)
{
    // A slit triangle whose corners all lie on the crack front: both sides
    // would be one face under one key, and the front came apart (a face lost
    // its neighbour, the front grew out of the region without end).
    ZTools::FemModel region = VolumeMeshTesting::CubeRegion();
    region.AddNode(100, Trivex(1, 1, 1.5), 0);
    region.AddNode(101, Trivex(2, 1, 1.5), 0);
    region.AddNode(102, Trivex(1, 2, 1.5), 0);
    // The two elements have the same corners in opposite order. Keys ignore the order, so the two
    // would collide; a slit whose sides have vertices of their own does not have this problem.
    region.AddElem(1000, 1, 8, ZTools::List<int>{100, 101, 102});
    region.AddElem(1001, 1, 8, ZTools::List<int>{100, 102, 101});
    const std::string message = RegionRefusal(region);
    // Both elements must be named, since either of them may be the one to correct in the model.
    EXPECT_NE(message.find("1000 and 1001"), std::string::npos) << message;
    // Mesh, which takes the region directly, must pass the same refusal on to its caller.
    EXPECT_THROW(VolumeMesh().Mesh(100000, 4, region), ZTools::ArgumentError);
}

TEST(VolumeMeshRegion, ModelNodeOutOfReachIsRefused)
{
    // A deck's node at infinity, at NaN or past the largest coordinate gave
    // the octree's cube no finite edge: its cells refined without end.
    for (const double far : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                             -1e301}) {
        SCOPED_TRACE(far);
        ZTools::FemModel region = VolumeMeshTesting::CubeRegion();
        // One coordinate is enough to spoil a node. The value -1e301 is finite but too large in
        // size, so the sign must not matter, and NaN needs care because it compares false with any
        // limit.
        region.nodes.Get(1).position.y = far;
        const std::string message = RegionRefusal(region);
        EXPECT_NE(message.find("region node 1 lies at"), std::string::npos) << message;
    }
}

TEST(VolumeMeshRegion, ElementNamingAMissingNodeIsRefused)
{
    // The cube's node ids run 1..64 with the inner ones (22, 23, 26, 27, 38,
    // 39, 42, 43) missing; one far node makes the ids sparse.
    struct MissingCase {
        int missing;
        bool sparseIds;
    };
    // The ids cover a gap within the range (22), values below it (0 and -5), the first one past
    // the end (65) and one far beyond (1000).
    const MissingCase cases[] = {{22, false}, {0, false}, {-5, false}, {65, false}, {1000, false},
                                 {22, true},  {-5, true}, {1000, true}};
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "node " << c.missing << (c.sparseIds ? ", sparse ids" : ""));
        ZTools::FemModel region = VolumeMeshTesting::CubeRegion();
        // No element uses this node. It only stretches the range of ids to 5000000, so that the
        // look-up is also tried where the ids are few and far apart.
        if (c.sparseIds)
            region.AddNode(5000000, Trivex(9, 9, 9), 0);
        region.AddElem(1000, 1, 8, ZTools::List<int>{1, 2, c.missing});
        VolumeMesh mesh;
        try {
            mesh.LoadRegion(region);
            ADD_FAILURE() << "no exception";
        } catch (const ZTools::LookupError& error) {
            // A missing node raises LookupError and not the ArgumentError of the other refusals,
            // so RegionRefusal cannot be used here.
            const std::string message = error.what();
            // The message has to give the element as well as the node, because the node's id alone
            // would not show where the model refers to it.
            EXPECT_NE(message.find("element 1000 names node " + std::to_string(c.missing)), std::string::npos)
                << message;
        }
        EXPECT_EQ(mesh.vertices.Count(), 0);
        EXPECT_EQ(mesh.faces.Count(), 0);
    }
}

} // namespace
