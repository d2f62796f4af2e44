#include "mesher/frontend/MesherStreams.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

namespace {

std::string DebugPlotText()
{
    std::ifstream in("debug.svw");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(MesherStreams, SecondInitKeepsTheDebugPlotFile)
{
    // The streams are set up once per process; an earlier test that wrote a
    // mesher message opened the plot file elsewhere (ctest runs this test alone).
    if (Msh3D::StreamsReady())
        GTEST_SKIP() << "the mesher streams were set up by an earlier test in this process";
    // The plot file goes to the working directory; keep it out of the source tree.
    const std::filesystem::path oldDir = std::filesystem::current_path();
    std::filesystem::current_path(::testing::TempDir());
    Msh3D::InitStreams();
    EXPECT_TRUE(Msh3D::StreamsReady());
    std::ostream& plot = Msh3D::MesherStream(Msh3D::PlotStream);
    plot << "v 1 2 3\nf" << std::endl;
    Msh3D::InitStreams();
    Msh3D::MesherStream(Msh3D::MessageStream);
    EXPECT_NE(DebugPlotText().find("v 1 2 3\nf\n"), std::string::npos);
    EXPECT_EQ(&Msh3D::MesherStream(Msh3D::PlotStream), &plot);
    std::filesystem::current_path(oldDir);
}

} // namespace
