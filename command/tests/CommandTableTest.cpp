/*
 * Checks who owns a command in the table and how a command's parameters carry over from one
 * statement to the next. The table test counts deletions through a shared integer, so ownership
 * shows as a number. The parameter test plays two statements through a GroupEngine, whose probe
 * command stores its members at each Execute, and then compares the two snapshots. The probe binds
 * its parameters to members in its constructor, so the effect of leaving one out can be read from
 * them.
 */
#include "command/ZclCommand.h"
#include "command/ZclCommandTable.h"
#include "command/tests/GroupEngine.h"

#include "base/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ZTools::List;
using ZTools::String;

/// Counts its own deletions.
class CountedCommand : public ZclCommand {
public:
    CountedCommand(const char* name, int& deleted) : ZclCommand(name, nullptr), deleted(deleted) {}
    ~CountedCommand() override { ++deleted; }
    void Execute() override {}
    void Print(std::ostream&) override {}

private:
    int& deleted;
};

TEST(ZclCommandTable, ASecondSetReplacesAndDeletesTheCommandUnderTheKey)
{
    // Declared outside the inner block because the commands still in the table write to it when
    // the table is destroyed.
    int deleted = 0;
    {
        ZclCommandTable table;
        auto first = std::make_unique<CountedCommand>("CloseModel", deleted);
        EXPECT_TRUE(table.Set("CloseModel", std::move(first)));
        EXPECT_EQ(first, nullptr);
        EXPECT_TRUE(table.Set("Include", std::make_unique<CountedCommand>("Include", deleted)));
        auto second = std::make_unique<CountedCommand>("CloseModel", deleted);
        // The raw pointer is taken before the move, since second is null afterwards and the test
        // needs the address to recognise the new command.
        ZclCommand* kept = second.get();
        EXPECT_FALSE(table.Set("CloseModel", std::move(second)));
        EXPECT_EQ(second, nullptr);
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(table.Count(), 2);
        EXPECT_EQ(table.Find("CloseModel")->get(), kept);
        EXPECT_EQ(table.Find("closemodel"), nullptr);
        EXPECT_EQ(table.Find("CLOSEMODEL"), nullptr);
    }
    // One deletion came from the replacement; the end of the table adds the second CloseModel and
    // Include, so 1 + 2 = 3.
    EXPECT_EQ(deleted, 3);
}

std::vector<std::string> ProbeWords(const List<String>& items)
{
    std::vector<std::string> words;
    for (const String& item : items)
        words.push_back(item.CStr());
    return words;
}

std::vector<int> ProbeNumbers(const List<int>& items)
{
    return std::vector<int>(items.begin(), items.end());
}

/// A command with a list its ResetParams clears, one it keeps, a text with
/// a default and a name declared twice.
class ProbeCommand : public ZclCommand {
public:
    ProbeCommand(ZCore::Z3DCore*, std::ostream* log) : ZclCommand("Probe", log)
    {
        Declare(ZclParamDesc::ListOf("kept", ZclNumberList, false, ZclMemberIntList, &kept));
        Declare(ZclParamDesc::ListOf("cleared", ZclStringList, false, ZclMemberTextList, &cleared));
        Declare(ZclParamDesc::Text("label", ZclString, false, ZclMemberText, "none"));
        Declare(ZclParamDesc::Int("twice", false, 1));
        Declare(ZclParamDesc::Int("other", false, 0));
        Declare(ZclParamDesc::Int("twice", false, 2));
        Bind("kept", kept);
        Bind("cleared", cleared);
        Bind("label", label);
        Bind("twice", twice);
        Bind("other", other);
        BuildParamIndex();
    }
    // Stores a snapshot, because the next statement writes to the same members.
    void Execute() override { seen.push_back({kept, cleared, label, twice}); }
    void Print(std::ostream&) override {}
    void ResetParams() override { cleared.Clear(); }

    struct Seen {
        List<int> kept;
        List<String> cleared;
        String label;
        int twice;
    };
    std::vector<Seen> seen;
    List<int> kept;
    List<String> cleared;
    String label;
    int twice = 0;
    int other = 0;
};

TEST(ZclCommand, OmittedListsKeepTheirContentUnlessResetAndOmittedTextsTakeTheDefault)
{
    TempDirectory dir;
    GroupEngine<ProbeCommand> engine(dir / "playback.log", "Probe");
    ProbeCommand& probe = *engine.command;
    // Counting from 0, twice is declared at 3 and again at 5. The index keeps the later place
    // while params holds both, so the omitted twice below becomes 2 and not 1.
    EXPECT_EQ(*probe.paramIndex.Find("twice"), 5);
    EXPECT_EQ(probe.params.Count(), 6);
    EXPECT_EQ(ZclParamDesc().valueType, ZclNoneValue);
    EXPECT_TRUE(ZclParamDesc().name.IsEmpty());

    engine.Play("Probe(kept=[1, 2], cleared=[a, b], label=\"x\", twice=7)\nProbe()\n");
    ASSERT_EQ(probe.seen.size(), 2u);
    EXPECT_EQ(ProbeNumbers(probe.seen[0].kept), (std::vector<int>{1, 2}));
    EXPECT_EQ(ProbeWords(probe.seen[0].cleared), (std::vector<std::string>{"a", "b"}));
    EXPECT_STREQ(probe.seen[0].label.CStr(), "x");
    EXPECT_EQ(probe.seen[0].twice, 7);
    EXPECT_EQ(ProbeNumbers(probe.seen[1].kept), (std::vector<int>{1, 2}));
    EXPECT_EQ(probe.seen[1].cleared.Count(), 0);
    EXPECT_STREQ(probe.seen[1].label.CStr(), "none");
    EXPECT_EQ(probe.seen[1].twice, 2);
}

} // namespace
