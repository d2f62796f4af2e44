/*
 * These tests pin down how the translator resolves abbreviated words and how keyword parameters
 * are split, matched and normalised. A fixture builds a translator over an empty deck, and the
 * tests reach into its reserved map and parameter parser directly, without translating anything.
 * The parser test feeds its own file stacks to that parser, whose declared names stay in force
 * from one line to the next.
 */
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/tests/AbaqusTestSupport.h"

#include <gtest/gtest.h>

using namespace ZTools;

namespace {

// The translator's reserved words, built over an empty deck.
class ReservedWords : public testing::Test {
protected:
    // The file has to exist before it is pushed, and the stack has to be filled before the
    // translator is built on it.
    ReservedWords()
    {
        WriteTextFile(dir / "deck.inp", "");
        stack.Push((dir / "deck.inp").c_str());
        translator = std::make_unique<AbaqusDeckTranslator>(model, stack, 0);
    }

    // Members are destroyed in reverse order, so the translator goes before the model and stack it
    // was given, and the directory goes last.
    TempDirectory dir;
    AbaqusFileStack stack;
    FemModel model;
    std::unique_ptr<AbaqusDeckTranslator> translator;
};

struct LookupCase {
    const char* word;
    const char* expected;   // nullptr: ambiguous
};

} // namespace

TEST_F(ReservedWords, KeywordsAndParametersMayBeAbbreviated)
{
    const ReservedMap& reserved = translator->reserved;
    // Adding or removing a reserved word means changing this number too.
    EXPECT_EQ(reserved.Count(), 187);
    // An exact match wins over longer words, blanks may be left out (*SOLIDSEC), and a word longer
    // than the reserved one, such as *NODEX, is returned as given.
    const LookupCase cases[] = {
        {"*NODE", "*NODE"},
        {"*SOLID SEC", "*SOLID SECTION"},
        {"*SOLIDSEC", "*SOLID SECTION"},
        {"*HEAD", "*HEADING"},
        {"*INCL", "*INCLUDE"},
        {"*ENDSTEP", "*ENDSTEP"},
        {"*END STEP", "*END STEP"},
        {"*PRE-TEN", "*PRE-TENSION SECTION"},
        {"GEN", "GENERATE"},
        {"NSET", "NSET"},
        {"*SHELL SECTION", "*SHELL SECTION"},   // not a reserved word: comes back unchanged
        {"*NODEX", "*NODEX"},
        {"*SOLID SECTIONS", "*SOLID SECTIONS"},
        {"1.5", "1.5"},
        {"", ""},
        {"*CONT", nullptr},
        {"*ELEM", nullptr},
        {"*ST", nullptr},
        {"N", nullptr},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.word);
        if (c.expected) {
            EXPECT_EQ(reserved.Lookup(c.word), c.expected);
        } else {
            // The exception is caught by hand because its word is checked as well; the failure
            // line is reached only if Lookup returns.
            try {
                reserved.Lookup(c.word);
                ADD_FAILURE() << "not ambiguous";
            } catch (const ReservedMap::Ambiguous& error) {
                EXPECT_EQ(error.word, c.word);
            }
        }
    }
}

TEST_F(ReservedWords, ValuesAreNormalisedOnlyInUpperCaseLetters)
{
    const ReservedMap& reserved = translator->reserved;
    // One lower-case letter, digit or blank is enough to keep a value unexpanded, and C comes back
    // unchanged where the keyword lookup throws for an ambiguous word.
    const LookupCase cases[] = {
        {"CYL", "CYLINDRICAL"}, {"cyl", "cyl"}, {"CYL1", "CYL1"}, {"C", "C"}, {"YES", "YES"}, {"", ""},
        {"Z RECT", "Z RECT"},   // a blank keeps the value as written
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(reserved.LookupValue(c.word), c.expected);
    }
}

TEST_F(ReservedWords, ParsesDeclaredAndUndeclaredParameters)
{
    WriteTextFile(dir / "params.inp", "*Element, TYPE=C3D8, elset = E 1 ,Extra, gen, ,=x, type=cyl\n"
                                      "*Orientation, system=CYL, name=a=b\n"
                                      "*Elem, NO\n");
    AbaqusFileStack lines;
    lines.Push((dir / "params.inp").c_str());
    KeywordParams& params = translator->params;
    static const char* const names[] = {"type", "ELSET", "GENERATE"};
    // Parallel to names: only the type value may be expanded.
    static const bool normalise[] = {true, false, false};
    params.Declare(names, normalise, 3);
    params.Parse(lines, true);
    EXPECT_EQ(params.values.Count(), 3);
    EXPECT_EQ(params.Value("TYPE"), "cyl");   // the later field wins; lower case stays
    EXPECT_EQ(params.Value("ELSET"), "E 1");
    EXPECT_TRUE(params.Has("GENERATE"));
    EXPECT_EQ(params.Value("GENERATE"), "");
    // Both type fields are kept here as written, although only the last one supplies the value.
    // The empty field and =x show up in neither text.
    EXPECT_EQ(params.knownText, "TYPE=C3D8,elset = E 1,gen,type=cyl");
    EXPECT_EQ(params.unknownText, "Extra");

    lines.Advance();
    static const char* const systemNames[] = {"SYSTEM", "NAME"};
    params.DeclareAll(systemNames, 2);
    params.Parse(lines, true);
    EXPECT_EQ(params.Value("SYSTEM"), "CYLINDRICAL");
    // Only the first equals sign separates name from value.
    EXPECT_EQ(params.Value("NAME"), "a=b");
    // The same line again: with false, values stay as written and no text is gathered.
    params.Parse(lines, false);
    EXPECT_EQ(params.Value("SYSTEM"), "CYL");
    EXPECT_EQ(params.knownText, "");

    lines.Advance();
    params.Parse(lines, true);
    EXPECT_EQ(params.unknownText, "NO");
    // N fits several reserved words, and that is enough to throw even though NAME is the only
    // declared name it could shorten.
    EXPECT_THROW(
        {
            WriteTextFile(dir / "bad.inp", "*Nset, N=1\n");
            AbaqusFileStack bad;
            bad.Push((dir / "bad.inp").c_str());
            params.Parse(bad, true);
        },
        ReservedMap::Ambiguous);
}
