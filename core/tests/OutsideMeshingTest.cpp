// Crack insertion with ANSYS or ABAQUS as the volume mesher: stand-ins of
// both programs, first on PATH, fill every surface triangle they are given
// with a tetrahedron.
#include "core/Z3DCore.h"

#include "core/tests/CoreTestFixtures.h"
#include "records/CrackGrowthData.h"
#include "solvers/wrappers/tests/AbaqusStandIn.h"
#include "solvers/wrappers/tests/FakeSolvers.h"

#include "base/SettingsRegistry.h"
#include "base/tests/FileSizeLimit.h"
#include "femodel/FemModel.h"
#include "flaws/FlawFactories.h"
#include "flaws/FlawGeometry.h"
#include "mesher/frontend/TemplateParams.h"
#include "solvers/wrappers/CodeWrapper.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace {

using Msh3D::MeshParams;
using ZCore::Z3DCore;
using ZTools::FemModel;
using ZTools::List;

using CoreTest::PennyCrack;

int Tetrahedra(const FemModel& model)
{
    int count = 0;
    for (const auto entry : model.elems)
        count += entry.value.type < 2 ? 1 : 0;
    return count;
}

std::string TextOf(const std::string& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The block in a core, the stand-ins on PATH and the user's settings naming
/// them; the runs' files go to "job", the working directory of each test.
class OutsideMeshing : public WrapperTest::FakeSolverTest {
protected:
    void SetUp() override
    {
        FakeSolverTest::SetUp();
        abaqus = std::make_unique<WrapperTest::AbaqusStandIn>(At("bin"));
        WrapperTest::AbaqusStandIn::SetLog(At("abaqus.log"));
        ZTools::SettingsRegistry::Instance().WriteString("z3d_ansys", "executable", "ansys");
        ZTools::SettingsRegistry::Instance().WriteString("z3d_abaqus", "executable", "abaqus");
        inJob.emplace(At("job"));
        CoreTest::PutBlock(core);
        core.stateFlags = Z3DCore::Results;
    }
    void TearDown() override
    {
        inJob.reset();
        ZTools::SettingsRegistry::Instance().DeleteEntry("z3d_ansys", "executable");
        ZTools::SettingsRegistry::Instance().DeleteEntry("z3d_abaqus", "executable");
        abaqus.reset();
        FakeSolverTest::TearDown();
    }

    /// The log line that begins with the text, or empty.
    std::string LoggedStart(const std::string& text) const
    {
        for (const std::string& entry : log)
            if (entry.compare(0, text.size(), text) == 0)
                return entry;
        return std::string();
    }

    /// The core error InsertAndMesh ends with (0 when it returns false, -1
    /// when it succeeds); the core must be as it was unless it succeeded.
    int FailureOf(const ZTools::FlawGeometry& flaw, std::string* detail = nullptr)
    {
        const int nodes = core.femModel->nodes.Count();
        int code = 0;
        try {
            if (core.InsertAndMesh(flaw, nullptr))
                return -1;
        } catch (const ZCore::ExceptionBase& error) {
            code = error.code;
            if (detail)
                *detail = error.what();
        }
        EXPECT_EQ(core.stateFlags, Z3DCore::Results);
        EXPECT_FALSE(core.flawGeometry);
        EXPECT_FALSE(core.templateParams);
        EXPECT_FALSE(core.growthData);
        EXPECT_EQ(core.femModel->nodes.Count(), nodes);
        EXPECT_EQ(Tetrahedra(*core.femModel), 0);
        return code;
    }

    std::unique_ptr<WrapperTest::AbaqusStandIn> abaqus;
    std::optional<WorkingDirectory> inJob;
    Z3DCore core;
};

TEST_F(OutsideMeshing, EachMesherFillsTheRegionAndTheCrackedModelTakesItsTetrahedra)
{
    struct Case {
        const char* name;
        int mesher;
        int code;
        const char* volume;
        const char* runLog;
        const char* runCall;
    };
    const Case cases[] = {
        {"ABAQUS", MeshParams::AbaqusMesher, 4, "volume_mesh_from_surface_mesh.inp", "abaqus.log",
         "['cae', 'noGUI=surf_to_vol.py']"},
        {"ANSYS", MeshParams::AnsysMesher, 2, "volume_mesh_from_surface_mesh.cdb", "job/ansys.args",
         "'-i', 'surface_mesh.cdb'"},
    };
    const std::unique_ptr<ZTools::FlawGeometry> penny = PennyCrack(2.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoreTest::PutBlock(core);
        core.stateFlags = Z3DCore::Results;
        core.growthData.reset();
        log.clear();
        core.meshParams.VolumeMesher = c.mesher;
        ASSERT_TRUE(core.InsertAndMesh(*penny, nullptr));
        EXPECT_EQ(core.stateFlags & 0x5, 0x5);
        EXPECT_EQ(core.stateFlags & Z3DCore::Results, 0);
        EXPECT_NE(TextOf(At(c.runLog)).find(c.runCall), std::string::npos);
        EXPECT_EQ(LoggedStart(std::string("WARNING ") + c.name + " volume"), "");

        // Every tetrahedron the program returned is in the cracked model.
        std::ifstream deck(c.volume);
        const std::unique_ptr<FemModel> volume =
            ZCore::CodeWrapper::Create(c.code)->ReadMeshOnly(c.volume, deck);
        ASSERT_TRUE(volume);
        ASSERT_GT(volume->elems.Count(), 0);
        EXPECT_EQ(Tetrahedra(*core.femModel), volume->elems.Count());

        // The crack front comes from the program's own template around it.
        int frontSets = 0;
        for (const auto entry : core.femModel->nodeSets) {
            if (std::strncmp(entry.value.name.CStr(), "front_nodes_", 12) != 0)
                continue;
            ++frontSets;
            List<int> front;
            entry.value.GetData(front, true);
            ASSERT_GT(front.Count(), 8);
            for (const int id : front) {
                const FemModel::Node& node = core.femModel->nodes.Get(id);
                EXPECT_NEAR(std::hypot(node.position.x, node.position.y), 2.0, 0.01) << "node " << id;
                EXPECT_NEAR(node.position.z, 0.0, 1e-9) << "node " << id;
                ASSERT_TRUE(node.attrs && node.attrs->Has("Front_node")) << "node " << id;
            }
        }
        EXPECT_EQ(frontSets, 1);
        ASSERT_TRUE(core.growthData);
        EXPECT_EQ(core.currentCrackStep, 0);
        ASSERT_TRUE(core.flawGeometry);

        CoreTest::ExpectFixedFaceHeld(*core.femModel);
    }
}

// A failed or missing volume mesh ends the insertion with the core's error and
// leaves the core as it was; a volume deck an earlier run left is never read.
TEST_F(OutsideMeshing, AFailedRunIsACoreErrorAndChangesNothing)
{
    struct Case {
        const char* name;
        int mesher;
        const char* exitStatus;   // the ANSYS stand-in's
        const char* abaqusVolume; // the ABAQUS stand-in's
        bool symmetric;
        int code;
        const char* detail;
    };
    const Case cases[] = {
        {"ABAQUS ends with status 3", MeshParams::AbaqusMesher, "0", "fail:3", false, 101,
         "volume_mesh_from_surface_mesh.inp"},
        {"ANSYS ends with status 3", MeshParams::AnsysMesher, "3", "", false, 101,
         "volume_mesh_from_surface_mesh.cdb"},
        {"ABAQUS returns no elements", MeshParams::AbaqusMesher, "0", "empty", false, 174,
         "volume_mesh_from_surface_mesh.inp"},
        {"symmetry crack", MeshParams::AbaqusMesher, "0", "", true, 169, ""},
    };
    const std::unique_ptr<ZTools::FlawGeometry> penny = PennyCrack(2.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        std::filesystem::remove("surface_mesh.inp");
        setenv("FAKE_EXIT", c.exitStatus, 1);
        WrapperTest::AbaqusStandIn::SetVolume(c.abaqusVolume);
        // What an earlier, successful run left behind.
        WriteTextFile("volume_mesh_from_surface_mesh.inp",
                      "*Node\n1, 0, 0, 0\n2, 1, 0, 0\n3, 0, 1, 0\n4, 0, 0, 1\n*Element, type=C3D4\n1, 1, 2, 3, 4\n");
        core.meshParams.VolumeMesher = c.mesher;
        ZTools::FlawGeometry flaw = *penny;
        flaw.symmetryFlag = c.symmetric;
        std::string detail;
        EXPECT_EQ(FailureOf(flaw, &detail), c.code);
        EXPECT_NE(detail.find(c.detail), std::string::npos) << detail;
        if (c.code == 101) {
            EXPECT_NE(LoggedStart("WARNING Exit status 3 from: "), "");
        }
        if (c.symmetric) {
            EXPECT_TRUE(Logged("WARNING Cannot volume mesh symmetry cracks with ANSYS or ABAQUS"));
            EXPECT_FALSE(std::filesystem::exists("surface_mesh.inp"));
        }
    }

    // A surface deck that cannot be written ends the insertion with false.
    std::filesystem::remove("surface_mesh.inp");
    std::filesystem::create_directory("surface_mesh.inp");
    core.meshParams.VolumeMesher = MeshParams::AbaqusMesher;
    EXPECT_EQ(FailureOf(*penny), 0);
}

// The surface deck the outside mesher reads (or the user runs it on by hand)
// takes the place of the one before only once whole: a write that fails
// half-way (a full disk) ends the insertion with false and leaves the deck
// before whole, never a truncated one.
TEST_F(OutsideMeshing, ASurfaceDeckWriteCutShortLeavesTheOldDeckWhole)
{
    core.meshParams.VolumeMesher = MeshParams::AbaqusMesher;
    const std::unique_ptr<ZTools::FlawGeometry> penny = PennyCrack(2.0);
    CoreTest::PutBlock(core);
    core.stateFlags = Z3DCore::Results;
    ASSERT_TRUE(core.InsertAndMesh(*penny, nullptr));
    const std::string whole = TextOf("surface_mesh.inp");
    const std::string old = "** the surface deck before\n";
    ASSERT_GT(whole.size(), 2 * old.size());

    CoreTest::PutBlock(core);
    core.stateFlags = Z3DCore::Results;
    core.flawGeometry.reset();
    core.templateParams.reset();
    core.growthData.reset();
    WriteTextFile("surface_mesh.inp", old);
    {
        const ZTools::FileSizeLimit full(whole.size() / 2);
        EXPECT_EQ(FailureOf(*penny), 0);
    }
    EXPECT_EQ(TextOf("surface_mesh.inp"), old);
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

// With PROMPT_FOR_FILE the command is printed for the user to run, and the
// volume mesh is looked for once ENTER has been pressed.
TEST_F(OutsideMeshing, PromptForFilePrintsTheCommandAndWaitsForEnter)
{
    core.meshParams.VolumeMesher = MeshParams::AbaqusMesher;
    core.meshParams.WriteFilesOnly = true;
    std::istringstream enter("\n");
    std::ostringstream printed;
    std::streambuf* oldIn = std::cin.rdbuf(enter.rdbuf());
    std::streambuf* oldOut = std::cout.rdbuf(printed.rdbuf());
    const int code = FailureOf(*PennyCrack(2.0));
    std::cin.rdbuf(oldIn);
    std::cout.rdbuf(oldOut);
    EXPECT_EQ(code, 101);
    EXPECT_EQ(printed.str(), "run abaqus to generate the volume mesh\nabaqus cae noGUI=surf_to_vol.py\n"
                             "Press ENTER to continue when the volume mesh is created...");
    EXPECT_TRUE(enter.eof() || enter.peek() == EOF);
    EXPECT_FALSE(std::filesystem::exists(At("abaqus.log")));
    EXPECT_TRUE(std::filesystem::exists("surface_mesh.inp"));
    EXPECT_TRUE(std::filesystem::exists("surf_to_vol.py"));
}

} // namespace
