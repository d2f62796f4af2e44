/*
 * Checks how a core ends a run, waits for the user and closes a model, judged from outside by
 * files, streams and public members. The status tests set statusFileName, call an exit and compare
 * the whole text of the file, with a WarningCapture counting the logged messages where they
 * matter. The pause test puts std::cin and std::cout on strings, so it needs no terminal. The last
 * test fills a core with state that differs from the defaults and expects CloseModel to reset it,
 * the status file name excepted.
 */
#include "core/Z3DCore.h"

#include "base/tests/TestFiles.h"
#include "base/tests/WarningCapture.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "geometry/PlanarMesh.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/GrowthVariables.h"
#include "records/CrackTraction.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using ZCore::Z3DCore;
using ZTools::List;
using ZTools::String;

TEST(StatusFile, NothingIsWrittenWithoutAName)
{
    TempDirectory dir;
    // Makes the empty directory the current one, so a file written under a relative name would
    // land where the check below sees it.
    const WorkingDirectory inside(dir.path);
    Z3DCore core;
    core.Exit();
    core.ExitWithStatus(3, List<String>{"line"});
    EXPECT_TRUE(fs::is_empty(dir.path));
}

TEST(StatusFile, ANormalEndWritesSuccessAndTheStopReasons)
{
    TempDirectory dir;
    Z3DCore core;
    core.statusFileName = (dir / "status.txt").c_str();
    // The old text is longer than the new one, so a write that did not replace the whole file
    // would leave a visible tail.
    WriteTextFile(dir / "status.txt", "OLD CONTENT THAT IS LONGER\nx\ny\n");
    // Each set bit adds its own line after SUCCESS: 0x4 | 0x40 is 0x44, two bits and so two lines.
    core.growthStopReasons = 0x4 | 0x40;
    core.Exit();
    EXPECT_EQ(ReadTextFile(dir / "status.txt"), "SUCCESS\nMAX_STEPS\nKCRIT\n");
    EXPECT_FALSE(fs::exists(dir / "ZORVA3D_TEMP_STATUS"));
}

TEST(StatusFile, ErrorExitsWriteTheirWordAndLines)
{
    // Code 9 has no word of its own: its file opens with a blank line, and the lines handed in
    // still follow.
    const struct {
        int code;
        const char* word;
    } cases[] = {{0, "SUCCESS"},        {1, "ERROR_FILE_FORMAT"}, {2, "ERROR_FILE_NAME"}, {3, "ERROR_PARAMETER"},
                 {4, "ERROR_PARSE"},    {5, "ERROR_STATUS"},      {9, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        TempDirectory dir;
        ZTools::WarningCapture errors;
        Z3DCore core;
        core.statusFileName = (dir / "status.txt").c_str();
        core.ExitWithStatus(c.code, List<String>{"Error: bad value", "at line 3"});
        EXPECT_EQ(ReadTextFile(dir / "status.txt"), std::string(c.word) + "\nError: bad value\nat line 3\n");
        // Code 0 logs nothing, while every other code here logs one message, 9 included. The
        // capture is new in each pass, so the count starts afresh.
        EXPECT_EQ(errors.Messages().size(), c.code == 0 ? 0u : 1u);
        // The message holds the word alone; the lines handed in go to the status file.
        if (c.code == 3) {
            EXPECT_EQ(errors.Messages()[0], "ERROR Error: ERROR_PARAMETER");
        }
        EXPECT_FALSE(fs::exists(dir / "ZORVA3D_TEMP_STATUS"));
    }
}

// Runs whose status files share a directory each write their own temporary
// file: one left there by another run (here under the fixed name the
// status files once shared) is not in the way.
TEST(StatusFile, RunsSharingADirectoryShareNoTemporaryFile)
{
    TempDirectory dir;
    // A directory cannot be opened as a file for writing, so an exit that still used this name
    // would fail here instead of quietly overwriting it.
    fs::create_directory(dir / "ZORVA3D_TEMP_STATUS");
    ZTools::WarningCapture errors;
    Z3DCore core;
    core.statusFileName = (dir / "status.txt").c_str();
    core.Exit();
    EXPECT_EQ(ReadTextFile(dir / "status.txt"), "SUCCESS\n");
    EXPECT_TRUE(errors.Messages().empty());
}

TEST(StatusFile, AStatusFileThatCannotBeWrittenIsLoggedNotThrown)
{
    TempDirectory dir;
    ZTools::WarningCapture errors;
    Z3DCore core;
    core.statusFileName = (dir / "missing_dir/status.txt").c_str();
    // Code 0 logs nothing by itself, as the table above shows, so the one message counted below
    // comes from the failed write.
    EXPECT_NO_THROW(core.ExitWithStatus(0, List<String>()));
    EXPECT_EQ(errors.Messages().size(), 1u);
    EXPECT_FALSE(fs::exists(dir / "missing_dir"));
}

TEST(StatusFile, MoveFileReplacingPutsTheSourceInPlace)
{
    TempDirectory dir;
    WriteTextFile(dir / "new.txt", "new");
    WriteTextFile(dir / "target.txt", "old old old");
    Z3DCore::MoveFileReplacing((dir / "new.txt").c_str(), (dir / "target.txt").c_str());
    EXPECT_EQ(ReadTextFile(dir / "target.txt"), "new");
    EXPECT_FALSE(fs::exists(dir / "new.txt"));
    ZTools::WarningCapture errors;
    // With no source to move, the target must keep its content: it may not be removed before the
    // move is known to work.
    EXPECT_THROW(Z3DCore::MoveFileReplacing((dir / "absent.txt").c_str(), (dir / "target.txt").c_str()),
                 ZCore::BadFilename);
    EXPECT_EQ(ReadTextFile(dir / "target.txt"), "new");
}

/// Puts the standard streams on strings for one test and back afterwards.
class ConsoleCapture {
public:
    explicit ConsoleCapture(const std::string& input)
        : input_(input), oldIn_(std::cin.rdbuf(input_.rdbuf())), oldOut_(std::cout.rdbuf(output_.rdbuf()))
    {
    }
    ~ConsoleCapture()
    {
        // The old buffers go back while the string streams still exist; otherwise the standard
        // streams would be left pointing at destroyed buffers.
        std::cin.rdbuf(oldIn_);
        std::cin.clear();
        std::cout.rdbuf(oldOut_);
    }
    std::string Output() const { return output_.str(); }
    std::string RestOfInput()
    {
        std::string rest;
        // The inputs hold no null character, so this delimiter makes getline read across line ends
        // up to the end of the input.
        std::getline(std::cin, rest, '\0');
        return rest;
    }

private:
    // Members are initialized in this order. Both string streams must come before the saved
    // pointers, whose initializers already use the streams' buffers.
    std::istringstream input_;
    std::ostringstream output_;
    std::streambuf* oldIn_;
    std::streambuf* oldOut_;
};

TEST(VolumeMeshPause, PromptsWithoutLineEndAndConsumesOneLine)
{
    const struct {
        const char* input;
        bool failedBefore;
        const char* rest;
    } cases[] = {
        {"\nnext line\n", false, "next line\n"},
        {"typed something\nnext\n", false, "next\n"},
        // A failed earlier read must not make the pause pass at once.
        {"x\ny\n", true, "y\n"},
        // Input ending without a line end: the pause ends, it does not hang.
        {"no line end", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // Exchanging the buffer also clears the state of std::cin, so a failed earlier read can be
        // staged only after this.
        ConsoleCapture console(c.input);
        if (c.failedBefore)
            std::cin.setstate(std::ios::failbit);
        Z3DCore::WaitForVolumeMesh();
        EXPECT_EQ(console.Output(), "Press ENTER to continue when the volume mesh is created...");
        // With a fail or end state left over, the next read would return nothing and hide what the
        // pause really consumed.
        std::cin.clear();
        EXPECT_EQ(console.RestOfInput(), c.rest);
    }
}

TEST(CoreClose, CloseModelRecordsItselfAndClearsTheModelState)
{
    Z3DCore core;
    auto log = std::make_unique<std::ostringstream>();
    // The recorder takes ownership of the stream; this pointer is good only as long as the
    // recorder keeps it, which must include the close.
    std::ostringstream* text = log.get();
    core.recorder.AttachSessionLog(std::move(log));
    core.recording = true;
    core.stateFlags = 0x2 | 0x400;
    core.currentCrackStep = 3;
    core.edgeExtractParams.kinkAngle = 120.0;
    core.noCrackRegions.Append(4);
    core.statusFileName = "kept.txt";
    core.femModel = std::make_unique<ZTools::FemModel>();
    core.crackTractions->tractions.Append(std::make_unique<ZTools::ConstantCrackTraction>());
    core.crackTractions->nextId = 2;
    // What the closed model's run computed or set stays out of the next run.
    core.templateParams = std::make_unique<ZTools::TemplateParams>();
    core.growthVariables = std::make_unique<ZTools::GrowthVariables>();
    core.femResults = std::make_unique<ZTools::FemResults>();
    core.defStepSize = 0.5;
    core.growthStopReasons = 4;
    // Moves the jitter on from its start. It is static state, not a member of the core, so the
    // close has to reset it separately.
    ZTools::PlanarMesh::NextJitter();
    core.CloseModel();
    EXPECT_FALSE(core.templateParams);
    EXPECT_FALSE(core.growthVariables);
    EXPECT_FALSE(core.femResults);
    EXPECT_FALSE(core.defStepSize);
    EXPECT_EQ(core.growthStopReasons, 0);
    EXPECT_EQ(ZTools::PlanarMesh::JitterState(), ZTools::PlanarMesh::kJitterStart);
    EXPECT_EQ(text->str(), "\nCloseModel()\n");
    EXPECT_EQ(core.stateFlags, 0);
    EXPECT_EQ(core.currentCrackStep, -1);
    EXPECT_DOUBLE_EQ(core.edgeExtractParams.kinkAngle, 150.0);
    EXPECT_EQ(core.noCrackRegions.Count(), 0);
    EXPECT_FALSE(core.femModel);
    EXPECT_EQ(core.crackTractions->tractions.Count(), 0);
    EXPECT_EQ(core.crackTractions->nextId, 1);
    EXPECT_STREQ(core.statusFileName, "kept.txt");
}

} // namespace
