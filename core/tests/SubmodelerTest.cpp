#include "core/Z3DCore.h"

#include "base/tests/TestFiles.h"
#include "base/tests/WarningCapture.h"
#include "core/tests/CoreTestFixtures.h"
#include "femodel/FemModel.h"
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "transforms/SubmodelMerger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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

TEST(Submodeler, AnEmptySelectionIsRefusedNamingTheRangeAndWritesNothing)
{
    SubmodelerRun run;
    ZTools::WarningCapture warnings;
    try {
        run.Run(Flags{Flag(7)}, "", List<String>(), 20.0, 30.0);
        ADD_FAILURE() << "an empty cut taken";
    } catch (const ZTools::ExceptBase& error) {
        EXPECT_EQ(error.code, 144);
        EXPECT_NE(std::string(error.what()).find("x_range=[20, 30]"), std::string::npos) << error.what();
    }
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

/// A stand-in wrapper whose deck writer fails, after writing a line, for the
/// deck of the one name.
class FailingWriteWrapper : public CoreTest::StandInWrapper {
public:
    FailingWriteWrapper(int code, CoreTest::DeckStore& store, std::string failing)
        : StandInWrapper(code, store), failing(std::move(failing))
    {
    }
    void WriteModel(const String& fileName, std::ostream& out, FemModel* model, ZTools::FemResults* results,
                    ZCore::WrapperCore& core, int mode) override
    {
        StandInWrapper::WriteModel(fileName, out, model, results, core, mode);
        if (failing == fileName.CStr())
            throw ZCore::BadFilename(fileName);
    }

private:
    std::string failing;
};

/// The deck the ABAQUS writer writes of the model.
std::string AbaqusText(const FemModel& model, Z3DCore& core)
{
    FemModel copy(model);
    std::ostringstream out;
    ZCore::CodeWrapper::Create(4)->WriteModel("whole.inp", out, &copy, nullptr, core, 2);
    return out.str();
}

/// The model holds the elements of expected, each with the same nodes and
/// the same attributes (string ones are all the test sets).
void ExpectSameElements(const FemModel& model, const FemModel& expected)
{
    ASSERT_EQ(model.elems.Count(), expected.elems.Count());
    for (const auto entry : expected.elems) {
        SCOPED_TRACE(entry.key);
        const FemModel::Elem* elem = model.elems.Find(entry.key);
        ASSERT_TRUE(elem);
        EXPECT_EQ(std::vector<int>(elem->nodes.begin(), elem->nodes.end()),
                  std::vector<int>(entry.value.nodes.begin(), entry.value.nodes.end()));
        ASSERT_EQ(static_cast<bool>(elem->attrs), static_cast<bool>(entry.value.attrs));
        if (!entry.value.attrs)
            continue;
        ASSERT_EQ(elem->attrs->Count(), entry.value.attrs->Count());
        for (const auto attr : *entry.value.attrs)
            EXPECT_STREQ(elem->attrs->GetString(attr.key), entry.value.attrs->GetString(attr.key));
    }
}

/// The node ids of a table in its walk order.
std::vector<int> NodeWalk(const FemModel& model)
{
    std::vector<int> ids;
    for (const auto entry : model.nodes)
        ids.push_back(entry.key);
    return ids;
}

TEST(Submodeler, TheWholeModelIsAsBeforeWhenItStaysTheCurrentOne)
{
    struct Case {
        const char* what;
        Flags flags;
        const char* globalDeck;
        const char* failingDeck;
    };
    const Case cases[] = {
        {"submodel only", Flags{Flag(5), Flag(7)}, "rest.inp", ""},
        {"global only", Flags{Flag(4), Flag(7)}, "rest.inp", ""},
        {"the global deck cannot be opened", Flags{Flag(7)}, "missing/rest.inp", ""},
        {"the local deck's writer fails", Flags{Flag(7)}, "rest.inp", "local.inp"},
        {"the global deck's writer fails", Flags{Flag(7)}, "rest.inp", "rest.inp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SubmodelerRun run;
        FemModel& whole = run.store.decks["global.inp"];
        // Some elements with attributes, as a deck's reader gives them.
        int n = 0;
        for (auto entry : whole.elems)
            if (n++ % 3 == 0)
                entry.value.attrs.Ensure().SetString("element_type_name", String::Format("C3D20R_%d", entry.key));
        const std::string failing = c.failingDeck;
        run.core.wrapperFactory = [&run, failing](int code) -> std::unique_ptr<ZCore::CodeWrapper> {
            return std::make_unique<FailingWriteWrapper>(code, run.store, failing);
        };
        const bool fails = std::string(c.globalDeck) != "rest.inp" || !failing.empty();
        try {
            run.core.Submodeler(c.flags, 4, "global.inp", "", "local.inp", c.globalDeck, List<ZTools::FileName>(),
                                List<String>(), List<List<double>>{{-5.0, 0.0}, List<double>(), List<double>()},
                                nullptr, nullptr);
            EXPECT_FALSE(fails) << "no error";
        } catch (const ZCore::BadFilename&) {
            EXPECT_TRUE(fails);
        }
        ASSERT_TRUE(run.core.femModel);
        ExpectSameElements(*run.core.femModel, whole);
        EXPECT_EQ(NodeWalk(*run.core.femModel), NodeWalk(whole));
        EXPECT_EQ(AbaqusText(*run.core.femModel, run.core), AbaqusText(whole, run.core));
    }
}

// The cut lends the whole model's node table to the global model, whose table
// then walks in the whole model's order, not in that of a table filled afresh:
// the decks must be those of a cut that copies the nodes all the same.
TEST(Submodeler, BothDecksAreThoseOfACutThatCopiesTheNodes)
{
    SubmodelerRun run;
    FemModel& whole = run.store.decks["global.inp"];
    // Nodes in an order of their own, ids past the table's buckets among them,
    // and a reference node, as decks from elsewhere have them.
    FemModel shuffled = whole;
    shuffled.nodes.Clear();
    std::vector<int> ids = NodeWalk(whole);
    std::reverse(ids.begin(), ids.end());
    for (const int id : ids)
        shuffled.AddNode(id, whole.nodes.Get(id).position, 0);
    shuffled.AddNode(5000, ZTools::Trivex(20, 0, 0), 0);
    shuffled.AddNativeNode(5001, ZTools::Trivex(21, 0, 0));
    whole = shuffled;
    const FemModel before = whole;

    run.Run(Flags{Flag(7)}, "", List<String>(), -5.0, 0.0);
    ASSERT_EQ(run.store.decks.count("rest.inp"), 1u);
    const FemModel& written = run.store.decks["rest.inp"];
    List<int> selected;
    for (const auto entry : run.store.decks["local.inp"].elems)
        selected.Append(entry.key);
    FemModel local;
    FemModel global;
    ZTools::SubmodelMerger().CutSubmodel(before, selected, local, global);

    ASSERT_NE(NodeWalk(written), NodeWalk(global)) << "the tables walk alike: the case shows nothing";
    EXPECT_EQ(AbaqusText(written, run.core), AbaqusText(global, run.core));
    EXPECT_EQ(AbaqusText(run.store.decks["local.inp"], run.core), AbaqusText(local, run.core));
}

/// A stand-in whose read of a global deck can be made the merge's own read
/// (which marks the model) and whose merge is the global model it is given.
class MendableGlobalWrapper : public CoreTest::StandInWrapper {
public:
    using StandInWrapper::StandInWrapper;
    std::unique_ptr<FemModel> TranslateGlobalDeck(const String& fileName, std::istream& in,
                                                  List<ZTools::FileName>* extra,
                                                  std::function<void(FemModel&)>& toWholeDeck) override
    {
        toWholeDeck = [](FemModel& model) { model.attrs.SetString("made_whole", "yes"); };
        return TranslateLoadStepDeck(fileName, in, extra);
    }
    std::unique_ptr<FemModel> MergeModels(FemModel*, FemModel* global, ZTools::AnalysisOptions&,
                                          ZCore::WrapperCore&) override
    {
        return std::make_unique<FemModel>(std::move(*global));
    }
};

TEST(Submodeler, TheMergedSaveTakesTheGlobalModelOpenedWhileItsDeckIsUnchanged)
{
    SubmodelerRun run;
    run.Run(Flags{Flag(7)}, "", List<String>(), -5.0, 0.0);
    run.core.wrapperFactory = [&run](int code) -> std::unique_ptr<ZCore::CodeWrapper> {
        return std::make_unique<MendableGlobalWrapper>(code, run.store);
    };
    const auto open = [&run] {
        run.core.OpenMeshModel(4, "local.inp", "rest.inp", List<String>(), List<int>(), "", false, nullptr, nullptr,
                               true, false, 0);
    };
    // Whether the save read the global deck again, and whether its merge
    // had the model the open read, made the merge's own.
    const auto save = [&run] {
        const int reads = run.store.reads;
        run.core.SaveMeshModel("merged.inp", 4, List<Z3DCore::AnalysisFlags>());
        return std::make_pair(run.store.reads > reads, run.store.decks["merged.inp"].attrs.Has("made_whole"));
    };
    open();
    EXPECT_EQ(save(), std::make_pair(false, true));
    // The model is the first save's to take: the next one reads the deck.
    EXPECT_EQ(save(), std::make_pair(true, false));
    open();
    WriteTextFile("rest.inp", "a deck written after the open\n");
    EXPECT_EQ(save(), std::make_pair(true, false));

    // The window reads both decks itself and hands the models in, with the
    // global deck's stamp and its mend: the open takes the models over and
    // the save takes the global model as from the open's own read.
    const auto handIn = [&run](bool kept) {
        MendableGlobalWrapper reader(4, run.store);
        const std::optional<ZTools::Platform::FileStamp> stamp = ZTools::Platform::StampOfFile("rest.inp");
        ASSERT_TRUE(stamp);
        std::ifstream in("rest.inp");
        std::function<void(FemModel&)> toWholeDeck;
        List<ZTools::FileName> extra;
        std::unique_ptr<FemModel> global = reader.TranslateGlobalDeck("rest.inp", in, &extra, toWholeDeck);
        std::ifstream localIn("local.inp");
        std::unique_ptr<FemModel> local = reader.TranslateDeck("local.inp", localIn, &extra, 0, 0);
        ASSERT_TRUE(global && local);
        const int globalNodes = global->nodes.Count();
        run.core.OpenMeshModel(4, "local.inp", "rest.inp", List<String>(), List<int>(), "", false, local.get(),
                               global.get(), true, false, 0);
        EXPECT_EQ(global->nodes.Count() + local->nodes.Count(), 0);
        EXPECT_EQ(run.core.globalModel->nodes.Count(), globalNodes);
        if (kept)
            run.core.KeepGlobalDeckRead("rest.inp", *stamp, std::move(toWholeDeck));
    };
    handIn(true);
    EXPECT_EQ(save(), std::make_pair(false, true));
    // Without the note the save reads the deck, as for any model handed in.
    handIn(false);
    EXPECT_EQ(save(), std::make_pair(true, false));
}

// With the solver's own wrapper: the merged save that takes the global model
// the open read writes the deck of the next save, which reads the deck again.
TEST(Submodeler, TheMergedDeckOfTheOpenedGlobalModelIsThatOfTheDeckReadAgain)
{
    TempDirectory dir;
    const WorkingDirectory inside{dir.path};
    Z3DCore core;
    std::unique_ptr<FemModel> whole = GroupedBlock();
    whole->AddLoadStep();
    for (const auto entry : whole->boundConds) {
        whole->loadSteps[1].bcIds.Append(entry.key);
        whole->loadSteps[1].factors.Append(1.0);
    }
    WriteTextFile("whole.inp", AbaqusText(*whole, core));
    core.Submodeler(Flags{Flag(7)}, 4, "whole.inp", "", "local.inp", "rest.inp", List<ZTools::FileName>(),
                    List<String>(), List<List<double>>{{-5.0, 0.0}, List<double>(), List<double>()}, nullptr,
                    nullptr);
    const std::string rest = ReadTextFile("rest.inp");
    ASSERT_NE(rest.find("*Output, field"), std::string::npos) << rest;
    FemModel read;
    ZTools::ToWholeDeck toWholeDeck;
    ASSERT_TRUE(ZTools::TranslateAbaqusLoadStepDeck(read, "rest.inp", &toWholeDeck));
    ASSERT_TRUE(toWholeDeck) << "the open's read of the deck cannot be made the save's";

    core.OpenMeshModel(4, "local.inp", "rest.inp", List<String>(), List<int>(), "", false, nullptr, nullptr, true,
                       false, 0);
    core.SaveMeshModel("first.inp", 4, List<Z3DCore::AnalysisFlags>());
    core.SaveMeshModel("second.inp", 4, List<Z3DCore::AnalysisFlags>());
    EXPECT_EQ(ReadTextFile("first.inp"), ReadTextFile("second.inp"));
}

} // namespace
