#include "solvers/ansys/tests/AnsysTestSupport.h"

#include <string>
#include <vector>

using namespace ZTools;
using namespace ZTools::AnsysTest;

namespace {

// Every line the stack makes current, as its first field, to the end.
std::vector<std::string> FirstFields(AnsysFileStack& stack)
{
    std::vector<std::string> out;
    for (; !stack.Empty(); stack.Advance())
        out.emplace_back(stack.Field(0).CStr());
    return out;
}

} // namespace

TEST(AnsysFileStack, IncludesUnwindInOrder)
{
    DeckDirectory directory;
    directory.Write("sub/level3.inp", "L3A\nL3B\n");
    directory.Write("sub/level2", "L2A\n/input,level3,inp\nL2B\n");
    // The include names its file in any letter case, with and without extension.
    const std::string main = directory.Write("main.cdb", "M1\n/INPUT,sub/level2\nM2\n/Input,empty,txt\nM3");
    directory.Write("empty.txt", "");
    AnsysFileStack stack;
    stack.PushFile(main.c_str());
    EXPECT_EQ(stack.Depth(), 1);
    std::vector<int> depths;
    std::vector<std::string> lines;
    for (; !stack.Empty(); stack.Advance()) {
        lines.emplace_back(stack.Field(0).CStr());
        depths.push_back(stack.Depth());
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"M1", "L2A", "L3A", "L3B", "L2B", "M2", "M3"}));
    EXPECT_EQ(depths, (std::vector<int>{1, 2, 3, 3, 2, 1, 1}));
    stack.Advance();   // past the end: nothing happens
    EXPECT_TRUE(stack.Empty());
    EXPECT_EQ(stack.FieldCount(), 0);
}

TEST(AnsysFileStack, RelativeNamesAreFoundBesideTheIncludingFile)
{
    DeckDirectory directory;
    // Each level looks beside itself: level2 names "level3" although the main
    // deck lies one directory up; Windows separators turn into '/'.
    directory.Write("a/b/level3.dat", "L3\n");
    directory.Write("a/level2.dat", "/INPUT,b\\level3,dat\nL2\n");
    const std::string main = directory.Write("a/main.cdb", "/INPUT,level2,dat\n/INPUT,C:\\models\\level2,dat\nM\n");
    AnsysFileStack stack;
    stack.PushFile(main.c_str());   // an include as the first line opens too
    EXPECT_EQ(FirstFields(stack), (std::vector<std::string>{"L3", "L2", "L3", "L2", "M"}));
}

TEST(AnsysFileStack, PushedBackLinesComeAgain)
{
    DeckDirectory directory;
    directory.Write("inc.inp", "I1\n");
    const std::string main = directory.Write("main.cdb", "M1\n/INPUT,inc,inp\nM2\n");
    AnsysFileStack stack;
    stack.PushFile(main.c_str());
    stack.Advance();
    EXPECT_EQ(stack.Field(0), "I1");
    stack.Advance();
    EXPECT_EQ(stack.Field(0), "M2");
    stack.PushBack();
    stack.Advance();
    EXPECT_EQ(stack.Field(0), "M2");
    EXPECT_EQ(stack.Top().LineNumber(), 3);
}

TEST(AnsysFileStack, MissingLoopingOrTooDeepIncludesFail)
{
    DeckDirectory directory;
    {
        AnsysFileStack stack;
        EXPECT_THROW(stack.PushFile((directory.path / "absent.cdb").c_str()), AnsysFileStack::FileOpenError);
        EXPECT_TRUE(stack.Empty());
        EXPECT_THROW(stack.PushFile(directory.path.c_str()), AnsysFileStack::FileOpenError);   // a directory
    }
    {
        const std::string main = directory.Write("missing.cdb", "M1\n/INPUT,nowhere,inp\nM2\n");
        AnsysFileStack stack;
        stack.PushFile(main.c_str());
        try {
            stack.Advance();
            FAIL() << "the missing include opened";
        } catch (const AnsysFileStack::FileOpenError& error) {
            EXPECT_EQ(error.name, "nowhere.inp");
        }
        EXPECT_EQ(stack.Depth(), 1);
    }
    {
        // A file that includes itself, directly or through another file.
        directory.Write("self.inp", "S\n/INPUT,other,inp\n");
        directory.Write("other.inp", "O\n/INPUT,self,inp\n");
        AnsysFileStack stack;
        stack.PushFile(directory.Write("loop.cdb", "/INPUT,self,inp\n").c_str());
        EXPECT_EQ(stack.Field(0), "S");
        stack.Advance();
        EXPECT_EQ(stack.Field(0), "O");
        EXPECT_THROW(stack.Advance(), AnsysFileStack::FileOpenError);
        EXPECT_EQ(stack.Depth(), 3);
    }
    {
        // A chain deeper than the stack allows.
        for (int level = 0; level < AnsysFileStack::MaxDepth; ++level)
            directory.Write("deep" + std::to_string(level) + ".inp",
                            "/INPUT,deep" + std::to_string(level + 1) + ",inp\n");
        AnsysFileStack stack;
        EXPECT_THROW(stack.PushFile((directory.path / "deep0.inp").c_str()), AnsysFileStack::FileOpenError);
        EXPECT_EQ(stack.Depth(), AnsysFileStack::MaxDepth);
    }
}
