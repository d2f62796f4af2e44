// Fretting: the contact model import and the refusals of the nucleation
// operations.
#include "core/tests/CoreTestFixtures.h"

#include "base/InterpFunc.h"
#include "base/tests/TestFiles.h"
#include "base/tests/WarningCapture.h"
#include "femodel/FemResults.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ZCore::Z3DCore;
using ZTools::List;
using ZTools::Pair;
using ZTools::String;

/// A core whose ABAQUS wrapper reads the block for "block.inp" in the directory.
struct FrettingCore {
    explicit FrettingCore(const TempDirectory& dir) : deck(dir / "block.inp")
    {
        WriteTextFile(deck, "deck\n");
        store.decks[deck] = *CoreTest::Block();
        CoreTest::UseStandInWrappers(core, store);
    }

    std::string deck;
    CoreTest::DeckStore store;
    Z3DCore core;
};

TEST(Fretting, NucleationNeedsAnImportedModel)
{
    Z3DCore core;
    const auto expect113 = [](const std::function<void()>& call) {
        try {
            call();
            FAIL() << "no error";
        } catch (const ZCore::ExceptionBase& error) {
            EXPECT_EQ(error.code, 113);
        }
    };
    int type = 1;
    expect113([&] {
        core.FretNucleationCycles(type, ZTools::FrettingParams(), 0, "", false, ZTools::InterpFunc(), "", {-1, -1},
                                  {-1, -1});
    });
    expect113([&] { core.FretNucleationDataImport("life.txt", 0, 1); });
}

TEST(Fretting, ImportWithoutResultsFilesTakesTheModelOnly)
{
    TempDirectory dir;
    FrettingCore f(dir);
    std::ostringstream* log = CoreTest::RecordInto(f.core);
    f.core.FretModelImport(4, f.deck.c_str(), List<String>(), List<Pair<int, int>>(), List<String>{"PAIR"}, 1);
    EXPECT_TRUE(f.core.femModel);
    EXPECT_TRUE(f.core.origModel);
    EXPECT_EQ(f.core.stateFlags & (Z3DCore::MeshData | Z3DCore::Results), Z3DCore::MeshData);
    ASSERT_TRUE(f.core.frettingParams);
    EXPECT_EQ(f.core.frettingParams->contactPairs.Count(), 1);
    EXPECT_STREQ(f.core.modelFileName, "block");
    EXPECT_NE(log->str().find("FretModelImport(\n    model_type=ABAQUS,"), std::string::npos) << log->str();
    EXPECT_NE(log->str().find("contact_pair=[PAIR],\n    results_option=1)"), std::string::npos) << log->str();
}

TEST(Fretting, ResultsFilesAreReadByTheirExtension)
{
    TempDirectory dir;
    {
        // An extension without a reader is refused with the file's name.
        FrettingCore f(dir);
        const std::string results = dir / "a.xyz";
        WriteTextFile(results, "\n");
        try {
            f.core.FretModelImport(4, f.deck.c_str(), List<String>{results.c_str()}, List<Pair<int, int>>{{1, -1}},
                                   List<String>(), 0);
            FAIL() << "no error";
        } catch (const ZCore::ExceptionBase& error) {
            EXPECT_EQ(error.code, 101);
            EXPECT_STREQ(error.detail, results.c_str());
        }
    }
    // ".rpt" files are no longer read: a warning each, and more than two load
    // cases are numbered on from 1.
    FrettingCore f(dir);
    List<String> files;
    for (const char* name : {"a.rpt", "b.rpt", "c.rpt"})
        files.Append((dir / name).c_str());
    ZTools::WarningCapture warnings;
    f.core.FretModelImport(4, f.deck.c_str(), files, List<Pair<int, int>>{{1, -1}, {2, -1}, {3, -1}}, List<String>(),
                           0);
    const std::vector<std::string> expected(3, "WARNING .rpt files no longer supported");
    std::vector<std::string> rpt;
    for (const std::string& message : warnings.Messages())
        if (message == expected[0])
            rpt.push_back(message);
    EXPECT_EQ(rpt, expected);
    const ZCore::FrettingState& state = *f.core.frettingParams;
    ASSERT_EQ(state.resultIds.Count(), 3);
    EXPECT_EQ(state.resultIds[2].first, 3);
    EXPECT_EQ(state.firstId.first, 1);
    EXPECT_EQ(state.lastId.first, 3);
    EXPECT_TRUE(state.moreThanTwo);
    EXPECT_TRUE(f.core.stateFlags & Z3DCore::Results);
}

} // namespace
