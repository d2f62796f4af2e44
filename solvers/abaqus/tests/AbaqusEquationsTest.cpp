#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/tests/AbaqusTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZTools;
using AbaqusTest::AllLogged;
using AbaqusTest::Logged;
using AbaqusTest::Strings;

namespace {

// One tetrahedron with the nodes 7, 10, 20 and 21, the node sets GRP and
// OTHER; the block under test goes before the step.
std::string EquationDeck(const std::string& block)
{
    return "*Node\n7, 0, 0, 0\n10, 1, 0, 0\n20, 0, 1, 0\n21, 0, 0, 1\n"
           "*Element, type=C3D4, elset=T\n1, 7, 10, 20, 21\n"
           "*Nset, nset=GRP\n7, 10\n*Nset, nset=OTHER\n20\n" +
           block + "*Step\n*Static\n*End Step\n";
}

struct ReadDeck {
    TempDirectory dir;
    LogCapture log;
    FemModel model;
    bool read = false;

    explicit ReadDeck(const std::string& text)
    {
        WriteTextFile(dir / "eq.inp", text);
        read = TranslateAbaqusDeck(model, (dir / "eq.inp").c_str(), 0, 0);
    }
};

std::vector<int> Ints(const List<int>& ids)
{
    return std::vector<int>(ids.begin(), ids.end());
}

std::vector<double> Reals(const List<double>& values)
{
    return std::vector<double>(values.begin(), values.end());
}

// The lines of every *EQUATION block of a written deck, blocks one after the other.
std::vector<std::string> EquationLines(const std::string& deck)
{
    std::vector<std::string> lines;
    bool inside = false;
    for (const std::string& line : AbaqusTest::Lines(deck)) {
        if (!line.empty() && line[0] == '*')
            inside = line == "*EQUATION";
        if (inside)
            lines.push_back(line);
    }
    return lines;
}

std::string Attr(const FemModel::Equation& equation, const char* key)
{
    return equation.attrs && equation.attrs->Has(key) ? equation.attrs->GetString(key).CStr() : "-";
}

std::vector<std::string> Groups(const FemModel::Equation& equation)
{
    if (!equation.attrs || !equation.attrs->Has("group_list"))
        return {};
    return Strings(equation.attrs->GetStringList("group_list"));
}

} // namespace

// The term layouts: node terms, the reference set with node terms, set terms,
// and sets and nodes mixed in any order; each read into the table and written
// back in the same order.
TEST(AbaqusEquations, ReadAndWrittenInEachForm)
{
    struct Case {
        const char* name;
        const char* block;
        std::vector<int> nodes;
        std::vector<std::string> dofs;
        std::vector<double> coefficients;
        std::vector<std::string> groups;
        std::string refGroup;
        std::vector<std::string> written;
    };
    const Case cases[] = {
        {"node terms, the second node the reference", "*Equation\n2\n10, 1, 1.0, 20, 1, -1.0\n", {10, 20},
         {"UX", "UX"}, {1.0, -1.0}, {}, "-",
         {"*EQUATION", "2", "10, 1, 1.00000000000e+00, 20, 1, -1.00000000000e+00"}},
        {"node terms over two lines", "*EQUATION, UNUSED=1\n3\n10, 4, 2.5, 20, 6, -0.5\n21, 3, 1.\n",
         {10, 20, 21}, {"RX", "RZ", "UZ"}, {2.5, -0.5, 1.0}, {}, "-",
         {"*EQUATION", "3", "10, 4, 2.50000000000e+00, 20, 6, -5.00000000000e-01, ", "21, 3, 1.00000000000e+00"}},
        {"reference set first", "*Equation\n2\nGRP, 2, -1.0, 7, 2, 1.0\n", {7}, {"UY", "UY"}, {-1.0, 1.0},
         {"GRP"}, "GRP", {"*EQUATION", "2", "GRP, 2, -1.00000000000e+00, 7, 2, 1.00000000000e+00"}},
        {"reference set and three nodes", "*Equation\n4\nGRP, 1, -1.0, 7, 1, 0.5\n10, 1, 0.25, 20, 1, 0.25\n",
         {7, 10, 20}, {"UX", "UX", "UX", "UX"}, {-1.0, 0.5, 0.25, 0.25}, {"GRP"}, "GRP",
         {"*EQUATION", "4", "GRP, 1, -1.00000000000e+00, 7, 1, 5.00000000000e-01,",
          "10, 1, 2.50000000000e-01, 20, 1, 2.50000000000e-01"}},
        {"set then its reference node", "*Equation\n3\nGRP, 1, 1.0, 10, 1, -1.0\nOTHER, 1, 0.5\n", {10},
         {"UX", "UX", "UX"}, {1.0, -1.0, 0.5}, {"GRP", "OTHER"}, "-",
         {"*EQUATION", "3", "GRP, 1, 1.00000000000e+00, 10, 1, -1.00000000000e+00, ", "OTHER, 1, 5.00000000000e-01"}},
        {"two sets without -1", "*Equation\n2\nGRP, 3, 1.0\nOTHER, 3, 0.5\n", {}, {"UZ", "UZ"}, {1.0, 0.5},
         {"GRP", "OTHER"}, "-", {"*EQUATION", "2", "GRP, 3, 1.00000000000e+00, OTHER, 3, 5.00000000000e-01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadDeck deck(EquationDeck(c.block));
        ASSERT_TRUE(deck.read) << AllLogged(deck.log);
        EXPECT_EQ(deck.log.messages.size(), 0u) << AllLogged(deck.log);
        ASSERT_EQ(deck.model.equations.Count(), 1);
        const FemModel::Equation& equation = deck.model.equations.Get(1);
        EXPECT_EQ(equation.id, 1);
        EXPECT_EQ(Ints(equation.nodes), c.nodes);
        EXPECT_EQ(Strings(equation.dofs), c.dofs);
        EXPECT_EQ(Reals(equation.coefficients), c.coefficients);
        EXPECT_EQ(Groups(equation), c.groups);
        EXPECT_EQ(Attr(equation, "ref_group"), c.refGroup);
        const std::string written = AbaqusTest::WrittenDeck(deck.model, 2);
        EXPECT_EQ(EquationLines(written), c.written) << written;
        // Equations stand between the surfaces and the materials.
        EXPECT_LT(written.find("*EQUATION"), written.find("*Material")) << written;
    }
}

// Several equations of a block count their ids up, the next keyword is read
// as usual, and a deck read from the written one holds the same equations.
TEST(AbaqusEquations, BlockOfThreeRoundTrips)
{
    ReadDeck deck(EquationDeck("*Equation\n2\n10, 1, 1., 20, 1, -1.\n"
                               "3\n10, 2, 1., 20, 2, 1.\n21, 2, -1.\n"
                               "2\nGRP, 3, -1., 21, 3, 1.\n"
                               "*Nset, nset=AFTER\n21\n"));
    ASSERT_TRUE(deck.read) << AllLogged(deck.log);
    ASSERT_EQ(deck.model.equations.Count(), 3);
    EXPECT_EQ(Ints(deck.model.equations.Get(2).nodes), (std::vector<int>{10, 20, 21}));
    EXPECT_EQ(Groups(deck.model.equations.Get(3)), std::vector<std::string>{"GRP"});
    EXPECT_TRUE(deck.model.nodeSetIds.Contains("AFTER"));

    ReadDeck again(AbaqusTest::WrittenDeck(deck.model, 2));
    ASSERT_TRUE(again.read) << AllLogged(again.log);
    ASSERT_EQ(again.model.equations.Count(), 3);
    for (int id = 1; id <= 3; ++id) {
        SCOPED_TRACE(id);
        const FemModel::Equation& before = deck.model.equations.Get(id);
        const FemModel::Equation& after = again.model.equations.Get(id);
        EXPECT_EQ(Ints(after.nodes), Ints(before.nodes));
        EXPECT_EQ(Strings(after.dofs), Strings(before.dofs));
        EXPECT_EQ(Reals(after.coefficients), Reals(before.coefficients));
        EXPECT_EQ(Groups(after), Groups(before));
        EXPECT_EQ(Attr(after, "ref_group"), Attr(before, "ref_group"));
    }
}

// Bad terms are reported; an equation whose terms do not match its count is
// dropped with a message and the rest of its block goes to the main pass,
// which reports every line it skips.
TEST(AbaqusEquations, BadTermsAndCountsAreReported)
{
    struct Case {
        const char* name;
        const char* block;
        int stored;
        const char* logged;
    };
    const Case cases[] = {
        {"missing node kept", "*Equation\n2\n99, 1, 1., 10, 1, -1.\n", 1,
         "*EQUATION uses node 99, but node does not exist"},
        {"nameless reference set", "*Equation\n2\n, 1, -1., 10, 1, 1.\n", 0, "Error processing *EQUATION"},
        {"more terms than the count", "*Equation\n2\n10, 1, 1., 20, 1, -1.\n1\n10, 1, 1., 20, 1, 1., 21, 1, 1.\n"
                                      "2\n10, 2, 1., 20, 2, -1.\n",
         1, "*EQUATION of 1 terms not stored"},
        {"cut short by a keyword", "*Equation\n3\n10, 1, 1., 20, 1, -1.\n", 0, "*EQUATION of 3 terms not stored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadDeck deck(EquationDeck(c.block));
        ASSERT_TRUE(deck.read) << AllLogged(deck.log);
        EXPECT_EQ(deck.model.equations.Count(), c.stored);
        EXPECT_TRUE(Logged(deck.log, c.logged)) << AllLogged(deck.log);
    }
    ReadDeck dropped(EquationDeck("*Equation\n1\n10, 1, 1., 20, 1, 1.\n2\n10, 2, 1., 20, 2, -1.\n"));
    EXPECT_TRUE(Logged(dropped.log, "eq.inp, line 15): 2")) << AllLogged(dropped.log);
    EXPECT_TRUE(Logged(dropped.log, "eq.inp, line 16): 10, 2, 1., 20, 2, -1.")) << AllLogged(dropped.log);
}

// A term whose degree of freedom has no number here (11, the temperature)
// cannot be written back: the equation is left out with a message rather than
// written with another meaning.
TEST(AbaqusEquations, TermWithoutNumberIsNotWritten)
{
    ReadDeck deck(EquationDeck("*Equation\n2\n10, 11, 1., 20, 11, -1.\n*Equation\n2\n10, 1, 1., 20, 1, -1.\n"));
    ASSERT_TRUE(deck.read) << AllLogged(deck.log);
    ASSERT_EQ(deck.model.equations.Count(), 2);
    EXPECT_EQ(Strings(deck.model.equations.Get(1).dofs), (std::vector<std::string>{"NOBC", "NOBC"}));
    LogCapture log;
    const std::string written = AbaqusTest::WrittenDeck(deck.model, 2);
    EXPECT_EQ(EquationLines(written),
              (std::vector<std::string>{"*EQUATION", "2", "10, 1, 1.00000000000e+00, 20, 1, -1.00000000000e+00"}));
    EXPECT_TRUE(Logged(log, "Equation 1 not written")) << AllLogged(log);

    FemModel empty;
    FemModel::Equation none;
    none.id = 1;
    empty.AddEquation(none);
    EXPECT_TRUE(EquationLines(AbaqusTest::WrittenDeck(empty, 2)).empty());
}
