/*
 * Runs the surface mesher on tiny hand-made inputs and compares its diagnostic output with exact
 * text: a step log on disk, the progress and plot streams, and a dump of the input. A mesher is
 * fed its nodes, loops and patches before Mesh runs, and the point at which a switch is set
 * relative to that feeding decides what gets written. StreamCapture borrows the mesher's shared
 * streams, so it has to be alive while Mesh runs and gone before anything else uses them.
 */
#include "mesher/frontend/MesherStreams.h"
#include "mesher/generate/SurfaceMesher.h"
#include "mesher/tests/generate/SurfaceMesherFixtures.h"

#include "base/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

using Msh3D::SurfaceMesher;
using ZTools::List;
using ZTools::Trivex;
using namespace Msh3D::SurfaceTesting;

// Constant +z normal. With it, n × edge points into a counter-clockwise loop: the edge direction
// (1, 0, 0) gives (0, 1, 0).
Trivex DebugUp(const Trivex&)
{
    return Trivex(0, 0, 1);
}

// Redirects one of the mesher's streams into a string while alive.
struct StreamCapture {
    std::ostream& stream;
    std::ostringstream text;
    // Must stay declared after `text`: members initialise in declaration order, and the swap that
    // fills this one needs the buffer of `text` to exist.
    std::streambuf* old;

    explicit StreamCapture(Msh3D::MesherStreamId which)
        : stream(Msh3D::MesherStream(which)), old(stream.rdbuf(text.rdbuf())) {}
    // Without this the stream would keep a pointer to a buffer that dies with `text`.
    ~StreamCapture() { stream.rdbuf(old); }
};

// Uses 0, 1, 2 at (0, 0), (2, 0), (0, 1): the shortest edge, 2, comes first.
void FeedTriangle(SurfaceMesher& mesher)
{
    LoopBuilder loop;
    loop.Add(1, Trivex(0, 0, 0));
    loop.Add(2, Trivex(2, 0, 0));
    // The closing edge from 3 back to 1 has length 1, against 2 and about 2.24 for the others.
    loop.Add(3, Trivex(0, 1, 0));
    FeedLoops(mesher, {loop}, DebugUp);
    mesher.AddPatch(FlatPatch(Trivex(0, 3, 0), Trivex(0, 0, 0), Trivex(3, 0, 0)), Trivex(1, 1, 1));
}

// The unit square with two nodes per side, meshed with size 0.4.
void FeedSquare(SurfaceMesher& mesher)
{
    LoopBuilder loop;
    int id = 1;
    const Trivex corners[4] = {Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(1, 1, 0), Trivex(0, 1, 0)};
    // AddSide leaves out the end point and advances `id`, so no corner is added twice: ids 1 to 8,
    // spaced 0.5 apart.
    for (int i = 0; i < 4; ++i)
        AddSide(loop, id, corners[i], corners[(i + 1) % 4], 2);
    FeedLoops(mesher, {loop}, DebugUp);
    // The two patches share the diagonal from (1, 0) to (0, 1), and both have their normal along
    // +z, as DebugUp does.
    mesher.AddPatch(FlatPatch(Trivex(0, 1, 0), Trivex(0, 0, 0), Trivex(1, 0, 0)), Trivex(0.4, 0.4, 0.4));
    mesher.AddPatch(FlatPatch(Trivex(0, 1, 0), Trivex(1, 0, 0), Trivex(1, 1, 0)), Trivex(0.4, 0.4, 0.4));
}

TEST(SurfaceMeshDebug, SwitchesOffWriteNothing)
{
    const bool streamsWereReady = Msh3D::StreamsReady();
    const ScratchDirectory scratch;
    SurfaceMesher mesher;
    FeedSquare(mesher);
    FaceMesh mesh;
    mesher.Mesh(mesh.nodes, mesh.elements);
    EXPECT_FALSE(std::filesystem::exists(scratch / "debug_surf.log"));
    EXPECT_FALSE(std::filesystem::exists(scratch / "debug.svw"));
    // Compared before the captures below, which ask for the streams themselves.
    EXPECT_EQ(Msh3D::StreamsReady(), streamsWereReady);

    // Nor does anything reach the mesher's streams.
    StreamCapture plot(Msh3D::PlotStream);
    StreamCapture dump(Msh3D::DumpStream);
    StreamCapture progress(Msh3D::ProgressStream);
    StreamCapture message(Msh3D::MessageStream);
    SurfaceMesher again;
    FeedSquare(again);
    again.Mesh(mesh.nodes, mesh.elements);
    for (const StreamCapture* capture : {&plot, &dump, &progress, &message})
        EXPECT_EQ(capture->text.str(), "");
}

TEST(SurfaceMeshDebug, StepLogAndProgressOfAThreeNodeLoop)
{
    const ScratchDirectory scratch;
    SurfaceMesher mesher;
    FeedTriangle(mesher);
    mesher.debugLog = true;
    mesher.verbose = true;
    FaceMesh mesh;
    std::string progress;
    {
        StreamCapture capture(Msh3D::ProgressStream);
        mesher.Mesh(mesh.nodes, mesh.elements);
        progress = capture.text.str();
    }
    // The log counts from zero: edge 2 joins positions 2 and 0 and is closed by position 1, which
    // are the node ids 3, 1, 2 of the element below.
    EXPECT_EQ(ReadTextFile(scratch / "debug_surf.log"), "0 Tri : 2(2,0,1)\nSmoothing\n");
    EXPECT_EQ(progress, "0\nSmoothing\n");
    ASSERT_EQ(mesh.elements.Count(), 1);
    EXPECT_EQ(mesh.elements[0], (Msh3D::BaseSurfaceMesher::Element{{3, 1, 2}}));
}

TEST(SurfaceMeshDebug, PlotFramesOnlyAfterTheFirstPlottedStep)
{
    const ScratchDirectory scratch;
    std::string late;
    std::string early;
    // The second threshold lies far beyond the steps this small square takes, so that run must
    // plot nothing.
    for (int from : {1, 100000}) {
        SurfaceMesher mesher;
        FeedSquare(mesher);
        mesher.plot = true;
        mesher.plotFromStep = from;
        FaceMesh mesh;
        StreamCapture capture(Msh3D::PlotStream);
        mesher.Mesh(mesh.nodes, mesh.elements);
        (from == 1 ? early : late) = capture.text.str();
    }
    EXPECT_EQ(late, "");
    ASSERT_NE(early, "");
    std::istringstream lines(early);
    std::string line;
    int frames = 0;
    while (std::getline(lines, line)) {
        SCOPED_TRACE(line);
        // Two characters keep the space after the letter, so "e 1" gives "e ", while a bare "f"
        // stays "f".
        const std::string command = line.substr(0, 2);
        EXPECT_TRUE(command == "e " || command == "v " || command == "t " || command == "p " || command == "a "
                    || line == "f");
        frames += line == "f" ? 1 : 0;
        if (command == "a ") {
            EXPECT_GT(std::stoi(line.substr(2)), 1);
        }
    }
    EXPECT_GT(frames, 0);
    // getline hides whether the last line was terminated, so that is checked here; back() relies
    // on the assertion above that `early` is not empty.
    EXPECT_EQ(early.back(), '\n');
}

std::string ReadDump(std::FILE* file)
{
    // Writing leaves the position at the end, and C requires a repositioning call between writing
    // to a stream and reading from it.
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
        text.push_back(static_cast<char>(c));
    return text;
}

TEST(SurfaceMeshDebug, DumpOfTheInput)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    SurfaceMesher mesher;
    // Set before any input is fed, so that each call below is recorded.
    mesher.dump = file;
    mesher.AddNode(7, Trivex(1, 0.5, -2), 0, 1);
    mesher.AddNode(8, Trivex(0.1, 0, 0), 0, 1);
    mesher.AddNode(9, Trivex(0, 3, 0), 0, 1);
    mesher.SetLoops({List<int>{7, 8, 9}}, {List<Trivex>{Trivex(0, 1, 0), Trivex(-0.6, 0.8, 0), Trivex(1, 0, 0)}});
    const auto patch = FlatPatch(Trivex(0, 1, 0), Trivex(0, 0, 0), Trivex(1, 0, 0));
    mesher.AddPatch(patch, Trivex(0.25, 0.5, 1));
    const std::string text = ReadDump(file);
    std::fclose(file);

    char expected[4096];
    // `n` is the length so far; each later call overwrites the terminating zero and gets only the
    // space left. Seventeen significant digits identify a double exactly, so 0.1 appears as
    // 0.10000000000000001.
    int n = std::snprintf(expected, sizeof expected, "NODE: 7 %23.17g %23.17g %23.17g 0 1\n", 1.0, 0.5, -2.0);
    n += std::snprintf(expected + n, sizeof expected - n, "NODE: 8 %23.17g %23.17g %23.17g 0 1\n", 0.1, 0.0, 0.0);
    n += std::snprintf(expected + n, sizeof expected - n, "NODE: 9 %23.17g %23.17g %23.17g 0 1\n", 0.0, 3.0, 0.0);
    n += std::snprintf(expected + n, sizeof expected - n, "NUM_LOOPS: 1\nLOOP_LEN: 3\n");
    n += std::snprintf(expected + n, sizeof expected - n, "ID: 7 %23.17g %23.17g %23.17g\n", 0.0, 1.0, 0.0);
    n += std::snprintf(expected + n, sizeof expected - n, "ID: 8 %23.17g %23.17g %23.17g\n", -0.6, 0.8, 0.0);
    n += std::snprintf(expected + n, sizeof expected - n, "ID: 9 %23.17g %23.17g %23.17g\n", 1.0, 0.0, 0.0);
    n += std::snprintf(expected + n, sizeof expected - n, "NSURF: 0 %23.17f %23.17f %23.17f\n", 0.25, 0.5, 1.0);
    for (const Trivex& p : patch.controlPoints)
        n += std::snprintf(expected + n, sizeof expected - n, "    %23.17f %23.17f %23.17f\n", p.x, p.y, p.z);
    EXPECT_EQ(text, std::string(expected));
}

TEST(SurfaceMeshDebug, MeshMarksTheDumpBeforeMeshing)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    SurfaceMesher mesher;
    FeedTriangle(mesher);
    // Set only after feeding, so the input lines are absent and the mark stands alone.
    mesher.dump = file;
    FaceMesh mesh;
    mesher.Mesh(mesh.nodes, mesh.elements);
    EXPECT_EQ(ReadDump(file), "DOIT: \n");
    std::fclose(file);
}

} // namespace
