#include "core/Z3DCore.h"

#include "base/tests/TestFiles.h"
#include "base/tests/WarningCapture.h"
#include "core/tests/CoreTestFixtures.h"
#include "femodel/FemModel.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using ZCore::Z3DCore;
using ZTools::FemModel;
using ZTools::List;
using ZTools::String;
using Flags = List<Z3DCore::SubmodelerFlags>;

Z3DCore::SubmodelerFlags Flag(int value)
{
    return static_cast<Z3DCore::SubmodelerFlags>(value);
}

/// The block with its elements of x < 0 in the element set "LEFT".
std::unique_ptr<FemModel> GroupedBlock()
{
    std::unique_ptr<FemModel> model = CoreTest::Block();
    FemModel::Set& left = model->ElemSet("LEFT");
    for (const auto entry : model->elems) {
        bool inside = true;
        for (const int node : entry.value.nodes)
            inside = inside && model->nodes.Get(node).position.x < 1e-9;
        if (inside)
            left.AddMember(entry.key);
    }
    return model;
}

/// Every element of the model lies within [low, high] in x.
void ExpectElementsInX(const FemModel& model, double low, double high)
{
    for (const auto entry : model.elems)
        for (const int node : entry.value.nodes) {
            const double x = model.nodes.Get(node).position.x;
            EXPECT_TRUE(x >= low - 1e-9 && x <= high + 1e-9) << "element " << entry.key;
        }
}

struct SubmodelerRun {
    TempDirectory dir;
    Z3DCore core;
    CoreTest::DeckStore store;
    const WorkingDirectory inside{dir.path};

    SubmodelerRun()
    {
        CoreTest::UseStandInWrappers(core, store);
        WriteTextFile("global.inp", "deck\n");
        store.decks["global.inp"] = *GroupedBlock();
    }

    void Run(const Flags& flags, const String& elemFile, const List<String>& groups, double xLow, double xHigh)
    {
        core.Submodeler(flags, 4, "global.inp", elemFile, "local.inp", "rest.inp", List<ZTools::FileName>(), groups,
                        List<List<double>>{{xLow, xHigh}, List<double>(), List<double>()}, nullptr, nullptr);
    }
};

TEST(Submodeler, AnXRangeAloneCutsTheLocalModel)
{
    SubmodelerRun run;
    run.Run(Flags{Flag(4), Flag(7)}, "", List<String>(), -5.0, 0.0);
    // Only the global deck is written; the core keeps the model it read.
    EXPECT_TRUE(std::filesystem::exists("rest.inp"));
    EXPECT_FALSE(std::filesystem::exists("local.inp"));
    ASSERT_EQ(run.store.decks.count("rest.inp"), 1u);
    ExpectElementsInX(run.store.decks["rest.inp"], 0.0, 5.0);
    EXPECT_EQ(run.store.decks["rest.inp"].elems.Count(), 8);
    EXPECT_EQ(run.core.femModel->elems.Count(), 16);
    EXPECT_EQ(run.core.stateFlags, 0);

    // Both decks: the submodel read back becomes the current model.
    run.Run(Flags{Flag(7)}, "", List<String>(), -5.0, 0.0);
    ASSERT_TRUE(run.core.femModel);
    ExpectElementsInX(*run.core.femModel, -5.0, 0.0);
    EXPECT_EQ(run.core.femModel->elems.Count(), 8);
    EXPECT_STREQ(run.core.modelFileName, "local");
    EXPECT_STREQ(run.core.origModelName, "local.inp");
    EXPECT_EQ(run.core.stateFlags, Z3DCore::MeshData);
    EXPECT_TRUE(run.core.origModel);
}

TEST(Submodeler, GroupsWriteTheElementFileThatTheNextRunReads)
{
    SubmodelerRun run;
    run.Run(Flags{Flag(5)}, "selection.txt", List<String>{"LEFT"}, 0.0, 0.0);
    ASSERT_TRUE(std::filesystem::exists("selection.txt"));
    EXPECT_EQ(run.store.decks["local.inp"].elems.Count(), 8);
    ExpectElementsInX(run.store.decks["local.inp"], -5.0, 0.0);

    // The file now selects: the groups are ignored.
    run.store.decks.erase("local.inp");
    run.Run(Flags{Flag(5)}, "selection.txt", List<String>{"NO_SUCH_GROUP"}, 0.0, 0.0);
    EXPECT_EQ(run.store.decks["local.inp"].elems.Count(), 8);
}

TEST(Submodeler, AnEmptySelectionWarnsAndWritesNothing)
{
    SubmodelerRun run;
    ZTools::WarningCapture warnings;
    run.Run(Flags{Flag(7)}, "", List<String>(), 20.0, 30.0);
    EXPECT_EQ(warnings.Messages(), std::vector<std::string>{"WARNING No elems in local selection"});
    EXPECT_FALSE(std::filesystem::exists("rest.inp"));
    EXPECT_FALSE(std::filesystem::exists("local.inp"));
}

TEST(Submodeler, UnknownModelTypesAndUnreadableDecksNameTheFile)
{
    SubmodelerRun run;
    struct Case {
        int modelType;
        const char* deck;
        int code;
    };
    const Case cases[] = {{1024, "global.inp", 141}, {4, "empty.inp", 140}};
    WriteTextFile("empty.inp", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        try {
            run.core.Submodeler(Flags{Flag(7)}, c.modelType, c.deck, "", "local.inp", "rest.inp",
                                List<ZTools::FileName>(), List<String>(), List<List<double>>{{-5.0, 0.0}, List<double>(), List<double>()},
                                nullptr, nullptr);
            ADD_FAILURE() << "no error";
        } catch (const ZCore::ExceptionBase& e) {
            EXPECT_EQ(e.code, c.code);
            EXPECT_STREQ(e.detail, c.deck);
        }
    }
}

TEST(Submodeler, ACutThatCannotWriteBothDecksLeavesTheOldPairWhole)
{
    SubmodelerRun run;
    run.Run(Flags{Flag(7)}, "", List<String>(), -5.0, 0.0);
    const std::string local = ReadTextFile("local.inp");
    const std::string rest = ReadTextFile("rest.inp");
    ASSERT_FALSE(local.empty());

    // The global deck's folder is missing: the local deck, which is opened
    // first, must not be left emptied or replaced without its global one.
    try {
        run.core.Submodeler(Flags{Flag(7)}, 4, "global.inp", "", "local.inp", "missing/rest.inp",
                            List<ZTools::FileName>(), List<String>(),
                            List<List<double>>{{0.0, 5.0}, List<double>(), List<double>()}, nullptr, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const ZCore::BadFilename& e) {
        EXPECT_STREQ(e.detail, "missing/rest.inp");
    }
    EXPECT_EQ(ReadTextFile("local.inp"), local);
    EXPECT_EQ(ReadTextFile("rest.inp"), rest);
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

} // namespace
