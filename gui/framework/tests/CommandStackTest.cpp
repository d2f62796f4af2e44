/*
 * Runs, undoes and redoes test commands on a command stack and checks its position, its stored
 * commands and tokens, and which tokens were destroyed. TokenCommand numbers its runs and returns
 * a RunToken with that number, so undone and destroyed tell exactly which run was reversed or
 * dropped. The undo and redo commands point at the same stack and take their enabled state from
 * it.
 */
#include "gui/framework/ZuiCommand.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using ZTools::String;

namespace {

// Every token says which run made it and counts itself out when destroyed.
struct RunToken : Zui::ZuiStateToken {
    RunToken(int run, std::vector<int>* destroyed) : run(run), destroyed(destroyed) {}
    ~RunToken() override { destroyed->push_back(run); }
    int run;
    std::vector<int>* destroyed;
};

class TokenCommand : public Zui::ZuiCommand {
public:
    TokenCommand(const char* name, bool undoable, std::vector<int>* destroyed)
        : ZuiCommand(String(name), undoable), destroyed(destroyed)
    {
    }
    std::unique_ptr<Zui::ZuiStateToken> Execute() override
    {
        // Throws before runs is counted up, so a failed run uses no number and makes no token.
        if (fail)
            throw std::runtime_error("the model is locked");
        return std::make_unique<RunToken>(++runs, destroyed);
    }
    // Numbers start at 1, so 0 stands for a null token.
    void Undo(Zui::ZuiStateToken* token) override { undone.push_back(token ? static_cast<RunToken*>(token)->run : 0); }
    bool IsEnabled() override { return enabledNow; }
    int runs = 0;
    bool fail = false;
    bool enabledNow = true;
    std::vector<int> undone;
    std::vector<int>* destroyed;
};

class RecordingInvoker : public Zui::ZuiInvoker {
public:
    RecordingInvoker(std::string tag, std::vector<std::string>* calls) : tag(std::move(tag)), calls(calls) {}
    void SetEnabled(bool on) override { calls->push_back(tag + (on ? "+" : "-")); }
    std::string tag;
    std::vector<std::string>* calls;
};

struct CommandStack : ::testing::Test {
    // Declared before stack so that it is destroyed after it: tokens still in the stack write
    // their number here from their destructors.
    std::vector<int> destroyed;
    Zui::ZuiCommandStack stack;
    Zui::ZuiUndo undo{&stack};
    Zui::ZuiRedo redo{&stack};
    TokenCommand quit{"CmdQuit", true, &destroyed};
    TokenCommand open{"CmdOpenFile", false, &destroyed};
};

} // namespace

TEST_F(CommandStack, BuiltInsAreUndoableAndNamedByTheirKeys)
{
    EXPECT_STREQ(undo.name.CStr(), "ZuiUndo");
    EXPECT_STREQ(redo.name.CStr(), "ZuiRedo");
    EXPECT_TRUE(undo.undoable);
    EXPECT_TRUE(redo.undoable);
    EXPECT_FALSE(undo.IsEnabled());
    EXPECT_FALSE(redo.IsEnabled());
}

TEST_F(CommandStack, TwoUndoableRunsThenUndoAndRedoWalkTheHistory)
{
    stack.Execute(&quit);
    stack.Execute(&quit);
    EXPECT_EQ(stack.position, 2);
    EXPECT_EQ(stack.commands.Count(), 2);
    EXPECT_TRUE(undo.IsEnabled());
    EXPECT_FALSE(redo.IsEnabled());

    stack.Undo();
    EXPECT_EQ(stack.position, 1);
    EXPECT_EQ(quit.undone, std::vector<int>{2}); // the second run's own token
    EXPECT_TRUE(destroyed.empty());
    EXPECT_TRUE(undo.IsEnabled());
    EXPECT_TRUE(redo.IsEnabled());

    stack.Redo();
    EXPECT_EQ(stack.position, 2);
    // Redo calls Execute again instead of bringing back the old token, so this is run 3, stored in
    // slot 1 where run 2 was.
    EXPECT_EQ(quit.runs, 3);
    EXPECT_EQ(destroyed, std::vector<int>{2}); // replaced by the re-run's token
    ASSERT_NE(stack.tokens[1], nullptr);
    EXPECT_EQ(static_cast<RunToken*>(stack.tokens[1].get())->run, 3);
    EXPECT_FALSE(redo.IsEnabled());
}

TEST_F(CommandStack, UndoAtTheStartAndRedoAtTheEndChangeNothing)
{
    stack.Undo();
    stack.Redo();
    EXPECT_EQ(stack.position, 0);
    stack.Execute(&quit);
    stack.Redo();
    EXPECT_EQ(stack.position, 1);
    // A redo that did run something would make this 2.
    EXPECT_EQ(quit.runs, 1);
    stack.Undo();
    stack.Undo();
    EXPECT_EQ(stack.position, 0);
    EXPECT_EQ(quit.undone, std::vector<int>{1});
}

TEST_F(CommandStack, ANewRunAfterAnUndoKeepsTheUndoneEntryInFront)
{
    stack.Execute(&quit);
    stack.Execute(&quit);
    stack.Undo();
    stack.Execute(&quit);
    // After the undo, position is 1 with 2 entries. The new run is appended behind the undone one,
    // giving 3 entries, and position goes to 3, not 2.
    EXPECT_EQ(stack.commands.Count(), 3);
    EXPECT_EQ(stack.position, 3);
}

TEST_F(CommandStack, ANonUndoableRunDestroysEveryTokenItsOwnIncluded)
{
    stack.Execute(&quit);
    stack.Execute(&quit);
    stack.Execute(&open);
    EXPECT_EQ(stack.position, 0);
    EXPECT_EQ(stack.commands.Count(), 0);
    EXPECT_EQ(stack.tokens.Count(), 0);
    // Two tokens from quit and the one open returned itself.
    EXPECT_EQ(destroyed.size(), 3u);
    EXPECT_FALSE(undo.IsEnabled());
    EXPECT_FALSE(redo.IsEnabled());
}

TEST_F(CommandStack, AThrowingExecuteLeavesTheHistoryAsItWas)
{
    stack.Execute(&quit);
    open.fail = true;
    // A successful open would have emptied the history; the throw comes before that happens.
    EXPECT_THROW(stack.Execute(&open), std::runtime_error);
    quit.fail = true;
    EXPECT_THROW(stack.Execute(&quit), std::runtime_error);
    EXPECT_EQ(stack.position, 1);
    EXPECT_EQ(stack.commands.Count(), 1);
    EXPECT_TRUE(destroyed.empty());
}

TEST_F(CommandStack, UpdateEnabledTellsTheInvokersOnlyOnAChangeInTheirOrder)
{
    std::vector<std::string> calls;
    quit.invokers.Append(std::make_unique<RecordingInvoker>("menu", &calls));
    quit.invokers.Append(std::make_unique<RecordingInvoker>("button", &calls));
    stack.UpdateEnabled(&quit);
    EXPECT_TRUE(calls.empty());
    quit.enabledNow = false;
    stack.UpdateEnabled(&quit);
    stack.UpdateEnabled(&quit);
    quit.enabledNow = true;
    stack.UpdateEnabled(&quit);
    // Two changes times two invokers give four calls; the repeated update while disabled adds
    // none. The inner parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(calls, (std::vector<std::string>{"menu-", "button-", "menu+", "button+"}));
    EXPECT_TRUE(quit.enabled);
}
