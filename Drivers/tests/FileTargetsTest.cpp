// Batch statements that would write over a file of the open model or over
// their own input, and a database open the model's global model cannot take:
// each ends the run with its error, naming the files, and every file the
// run was given is as it was.
#include "Drivers/tests/ProgramSandbox.h"

#include "core/Z3DCore.h"
#include "core/tests/CoreTestFixtures.h"
#include "femodel/FemModel.h"
#include "records/AbaqusOutOptions.h"
#include "records/AnalysisMeta.h"
#include "solvers/abaqus/AbaqusDeckWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using testing::HasSubstr;
using ZCore::Z3DCore;

/// Every file of the directory with its bytes.
std::map<std::string, std::string> FilesIn(const std::string& directory)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = ReadTextFile(entry.path().string());
    return files;
}

/// The files the scripts start from: the uncracked block deck and a copy of
/// it, a database of it with its mesh, and a submodel's database without
/// its node map with the global deck it names.
void WriteModelFiles(const std::string& work)
{
    {
        std::unique_ptr<ZTools::FemModel> block = CoreTest::Block(2, 2, 2, 5.0);
        std::ofstream deck(work + "/block.inp");
        ASSERT_TRUE(ZTools::WriteAbaqusDeck(deck, *block, ZTools::AbaqusOutOptions(), 2));
    }
    std::filesystem::copy_file(work + "/block.inp", work + "/part.inp");
    std::filesystem::copy_file(work + "/block.inp", work + "/g.inp");
    Z3DCore core;
    core.OpenMeshMemModel(CoreTest::Block(2, 2, 2, 5.0), "block.inp", 4, ZTools::List<int>());
    core.analysisMeta = std::make_unique<ZTools::AnalysisMeta>();
    core.analysisMeta->analysisType = 4;
    const ZTools::List<Z3DCore::AnalysisFlags> noFlags;
    core.SaveZdbModel((work + "/grown.zdb").c_str(), (work + "/grown.inp").c_str(), "", "", 4, noFlags);
    core.femModel->AddLoadStep();
    core.SaveZdbModel((work + "/bare.zdb").c_str(), (work + "/bare.inp").c_str(), "", (work + "/g.inp").c_str(), 4,
                      noFlags);
}

} // namespace

TEST(FileTargetsDeathTest, AStatementOverAFileOfTheOpenModelEndsTheRunNamingBothAndEveryFileStays)
{
    const std::string openDeck = "OpenMeshModel(model_type=ABAQUS, file_name='block.inp')";
    const std::string openDatabase = "OpenZdbModel(file_name='grown.zdb', orig_mesh_file='block.inp', "
                                     "mesh_file='grown.inp')";
    const struct Row {
        const char* name;
        std::string open;        // line 2
        std::string statement;   // line 3
        std::vector<std::string> named;
    } rows[] = {
        {"an analysis over the deck the model was read from", openDeck,
         "RunAnalysis(model_type=ABAQUS, file_name='block.inp', command='\"abaqus\" job=block -interactive')",
         {"file_name 'block.inp' would write over block.inp, the uncracked deck the open model was read from"}},
        {"a save whose deck is the uncracked deck under another name", openDeck,
         "SaveZdbModel(file_name='new.zdb', mesh_file_name='./block.inp', rslt_file_name='', analysis_code=ABAQUS)",
         {"mesh_file_name './block.inp' would write over block.inp"}},
        {"a cut whose submodel is its own input", openDeck,
         "Submodeler(model_type=ABAQUS, orig_file_name='part.inp', submodel_file_name='part.inp', "
         "global_file_name='rest.inp', x_range=[0, 5])",
         {"submodel_file_name 'part.inp' would write over part.inp", "orig_file_name 'part.inp'"}},
        {"a database saved to a folder beside the model's mesh", openDatabase,
         "SaveZdbModel(file_name='.', mesh_file_name='grown.inp', rslt_file_name='', analysis_code=ABAQUS)",
         {"file_name '.' is a folder"}},
        {"a submodel's database opened with its global model but without its node map", openDatabase,
         "OpenZdbModel(file_name='bare.zdb', mesh_file='bare.inp', global_file='g.inp')",
         {"No SUBMODEL_NODE_MAP in zdb file", "bare.zdb: ", "The model was not opened"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ProgramSandbox box;
        WriteModelFiles(box.work);
        WriteTextFile(box.work + "/s.txt",
                      "SetStatusFile(file_name='status.txt')\n" + row.open + "\n" + row.statement + "\n");
        const std::map<std::string, std::string> given = FilesIn(box.work);
        EXPECT_EXIT(box.Run({"-batch", "s.txt"}), testing::ExitedWithCode(5), "");
        const std::string errors = box.Errors();
        for (const std::string& text : row.named)
            EXPECT_THAT(errors, HasSubstr(text));
        std::map<std::string, std::string> now = FilesIn(box.work);
        EXPECT_THAT(now["status.txt"], testing::StartsWith("ERROR_STATUS"));
        now.erase("status.txt");
        now.erase("playback.log");
        EXPECT_EQ(now, given);
    }
}
