#include "mesher/frontend/MesherStreams.h"

#include "base/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

// The streams are set up once per process, so the check runs in a fresh one
// whatever ran before it: the first set-up opens the plot file, a second one
// neither reopens nor empties it.
bool SecondInitKeepsThePlotFile()
{
    // The plot file goes to the working directory: the check's own, so that no
    // other test's plot file is read or written.
    const ScratchDirectory scratch;
    if (Msh3D::StreamsReady())
        return false;
    Msh3D::InitStreams();
    if (!Msh3D::StreamsReady())
        return false;
    std::ostream& plot = Msh3D::MesherStream(Msh3D::PlotStream);
    plot << "v 1 2 3\nf" << std::endl;
    Msh3D::InitStreams();
    Msh3D::MesherStream(Msh3D::MessageStream);
    return DebugPlotText().find("v 1 2 3\nf\n") != std::string::npos
        && &Msh3D::MesherStream(Msh3D::PlotStream) == &plot;
}

TEST(MesherStreams, SecondInitKeepsTheDebugPlotFile)
{
    // Earlier tests of this process may have set the streams up already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(SecondInitKeepsThePlotFile() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

} // namespace
