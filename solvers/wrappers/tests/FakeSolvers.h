#pragma once
// Stand-in solver programs and a fixture that puts them first on PATH: the
// outside solvers are not installed where the tests run.
#include "base/Logger.h"
#include "base/tests/TestFiles.h"
#include "solvers/wrappers/Recorder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace WrapperTest {

/// Every stand-in appends its arguments (one Python list per run) to
/// "<program>.args" in its working directory, touches the files named in
/// FAKE_TOUCH (colon-separated) and ends with the status in FAKE_EXIT.
/// The ANSYS stand-in also writes a small neutral results file beside the
/// ".cdb" deck it is given with -i; given "surface_mesh.cdb" and ending with
/// status 0 it writes "volume_mesh_from_surface_mesh.cdb" beside it: every
/// surface triangle made a ten-node tetrahedron with a fourth corner inside.
/// The NASTRAN stand-in takes the deck as
/// its first argument, prints a line to its standard output, writes the
/// text of FAKE_LOG (when set) as the deck's ".log" and a punch file with
/// the displacement of node 1 as its ".pch".
inline const char* kFakeSolver = R"PY(#!/usr/bin/env python3
import math, os, sys
args = sys.argv[1:]
with open(os.path.basename(sys.argv[0]) + ".args", "a") as f:
    f.write(repr(args) + "\n")

def fill_surface_deck(deck):
    nodes, triangles, block = {}, [], None
    for line in open(deck):
        fields = line.split()
        head = line.split(",")[0].strip().upper()
        if head in ("NBLOCK", "EBLOCK"):
            block = head
        elif line.startswith("(") or not fields:
            pass
        elif fields[0] == "-1" or head == "N":
            block = None
        elif block == "NBLOCK" and len(fields) >= 6:
            nodes[int(fields[0])] = [float(v) for v in fields[3:6]]
        elif block == "EBLOCK" and len(fields) >= 11:
            corners = []
            for v in fields[11:11 + int(fields[8])]:
                if int(v) not in corners:
                    corners.append(int(v))
            if len(corners) == 3:
                triangles.append(corners)
    sub = lambda a, b: [a[i] - b[i] for i in range(3)]
    dot = lambda a, b: sum(a[i] * b[i] for i in range(3))
    cross = lambda a, b: [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]
    outward = sum(dot(nodes[a], cross(nodes[b], nodes[c])) for a, b, c in triangles) > 0
    next_id = max(nodes) + 1
    solids, midsides = [], {}
    def midside(a, b):
        nonlocal next_id
        key = (min(a, b), max(a, b))
        if key not in midsides:
            midsides[key] = next_id
            nodes[next_id] = [(nodes[a][i] + nodes[b][i]) / 2.0 for i in range(3)]
            next_id += 1
        return midsides[key]
    for a, b, c in triangles:
        normal = cross(sub(nodes[b], nodes[a]), sub(nodes[c], nodes[a]))
        length = math.sqrt(dot(normal, normal))
        depth = 0.3 * math.sqrt(length / 2.0) * (-1.0 if outward else 1.0) / length
        apex = next_id
        nodes[apex] = [(nodes[a][i] + nodes[b][i] + nodes[c][i]) / 3.0 + depth * normal[i] for i in range(3)]
        next_id += 1
        if dot(normal, sub(nodes[apex], nodes[a])) < 0:
            b, c = c, b
        edges = [(a, b), (b, c), (c, a), (a, apex), (b, apex), (c, apex)]
        solids.append([a, b, c, apex] + [midside(p, q) for p, q in edges])
    volume = os.path.join(os.path.dirname(deck), "volume_mesh_from_surface_mesh.cdb")
    with open(volume, "w") as out:
        out.write("/PREP7\nET,3,92\nNBLOCK,6,SOLID\n(3i8,6e22.15)\n")
        for node in sorted(nodes):
            out.write("%8d%8d%8d " % (node, 1, 0) + "".join("%21.12E " % v for v in nodes[node]) + "\n")
        out.write("N,R5.3,LOC,     -1,\nEBLOCK,19,SOLID\n(19i8)\n")
        for number, solid in enumerate(solids, 1):
            head = [1, 3, 1, 0, 0, 0, 0, 0, 10, 0, number]
            out.write("".join("%8d" % v for v in head + solid[:8]) + "\n")
            out.write("".join("%8d" % v for v in solid[8:]) + "\n")
        out.write("      -1\nFINISH\n")

if os.path.basename(sys.argv[0]) == "ansys" and "-i" in args:
    deck = args[args.index("-i") + 1]
    if deck.lower().endswith(".cdb"):
        with open(deck[:-4] + ".dtp", "w") as f:
            f.write("LOADSTEP 1\nDISPLACEMENT\n1 0.1 0.2 0.3\n")
    if os.path.basename(deck) == "surface_mesh.cdb" and os.environ.get("FAKE_EXIT", "0") == "0":
        fill_surface_deck(deck)
if os.path.basename(sys.argv[0]) == "nastran" and args:
    base = os.path.splitext(args[0])[0]
    print("nastran ran " + args[0])
    if "FAKE_LOG" in os.environ:
        with open(base + ".log", "w") as f:
            f.write(os.environ["FAKE_LOG"])
    lines = ["$TITLE   = BLOCK", "$LABEL   = LOADS", "$DISPLACEMENTS", "$REAL OUTPUT",
             "$SUBCASE ID =%12d" % 1, ("%10d%8s" % (1, "G")).ljust(18) + "%18.6E%18.6E%18.6E" % (0.1, 0.2, 0.3),
             "-CONT-".ljust(18) + "%18.6E%18.6E%18.6E" % (0.0, 0.0, 0.0)]
    with open(base + ".pch", "w") as f:
        for number, line in enumerate(lines, 1):
            f.write(line.ljust(72) + "%8d\n" % number)
for name in os.environ.get("FAKE_TOUCH", "").split(":"):
    if name:
        open(name, "w").close()
sys.exit(int(os.environ.get("FAKE_EXIT", "0")))
)PY";

/// Log lines of INFO and above: "WARNING text" or "INFO text".
class LogLines : public ZTools::LogHandler {
public:
    explicit LogLines(std::vector<std::string>& lines) : LogHandler(ZTools::LogInfo), lines_(lines) {}
    void Handle(const ZTools::LogRecord& record) override
    {
        lines_.push_back(std::string(record.level >= ZTools::LogWarning ? "WARNING " : "INFO ") +
                         record.message.CStr());
    }
    void Close() override {}
    void Write(const ZTools::String&) override {}

private:
    std::vector<std::string>& lines_;
};

/// A temporary directory with "bin" (the stand-ins, first on PATH) and
/// "job" (where the runs' files go), and the log captured.
class FakeSolverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZTools::Logger::Shutdown();
        ZTools::Logger::Instance().AddHandler(std::make_unique<LogLines>(log));
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        root = std::filesystem::weakly_canonical(dir.path).string();
        std::filesystem::create_directories(At("bin"));
        std::filesystem::create_directories(At("job"));
        for (const char* name : {"ansys", "nastran", "sierra", "tarmek", "python"}) {
            WriteTextFile(At(std::string("bin/") + name), kFakeSolver);
            chmod(At(std::string("bin/") + name).c_str(), 0755);
        }
        setenv("PATH", (At("bin") + ":" + oldPath).c_str(), 1);
        unsetenv("FAKE_TOUCH");
        unsetenv("FAKE_EXIT");
        unsetenv("FAKE_LOG");
    }
    void TearDown() override
    {
        setenv("PATH", oldPath.c_str(), 1);
        unsetenv("FAKE_TOUCH");
        unsetenv("FAKE_EXIT");
        unsetenv("FAKE_LOG");
        ZTools::Logger::Shutdown();
    }

    /// A path in the test's directory.
    std::string At(const std::string& name) const { return root + "/" + name; }
    bool Exists(const std::string& name) const { return std::filesystem::exists(At(name)); }
    void Touch(const std::string& name) const { WriteTextFile(At(name), ""); }
    bool Logged(const std::string& line) const
    {
        for (const std::string& entry : log)
            if (entry == line)
                return true;
        return false;
    }

    TempDirectory dir;
    std::string root;
    std::string oldPath;
    std::vector<std::string> log;
};

/// The text of a recorded call holding the wrapper's run options.
inline std::string Recorded(ZCore::CodeWrapper& wrapper, const ZTools::AnalysisOptions& options)
{
    ZCore::Recorder recorder;
    auto log = std::make_unique<std::ostringstream>();
    std::ostringstream* text = log.get();
    recorder.AttachSessionLog(std::move(log));
    recorder.Begin("run_analysis");
    wrapper.RecordAnalysisOptions(options, recorder);
    recorder.Write();
    return text->str();
}

} // namespace WrapperTest
