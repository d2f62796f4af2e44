/*
 * Pins down the behaviour of the string class: its storage, assignment, number formatting,
 * splitting, searching, comparison and path functions, with a short check of the exception type
 * that carries a string. Short texts live in an inline buffer and longer ones in a heap block, and
 * several tests compare addresses and capacities to prove which is in use. Many tests run a table
 * of cases, with SCOPED_TRACE naming the one that fails. Comparisons with EXPECT_STREQ rely on the
 * conversion to const char*.
 */
#include "base/ExceptBase.h"
#include "base/String.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using ZTools::ExceptBase;
using ZTools::FileName;
using ZTools::List;
using ZTools::String;

namespace {

// Copies the list into standard strings, which the test library can compare as a whole and print
// on failure.
std::vector<std::string> Texts(const List<String>& list)
{
    std::vector<std::string> texts;
    for (const String& s : list)
        texts.emplace_back(s.CStr());
    return texts;
}

} // namespace

TEST(String, ThirteenCharactersStayInlineFourteenGoToHeap)
{
    const String thirteen("abcdefghijklm");
    // Capacity counts the terminating zero, so 14 means room for 13 characters.
    EXPECT_EQ(thirteen.Capacity(), 14);
    const String fourteen("abcdefghijklmn");
    EXPECT_EQ(fourteen.Capacity(), 15);
    EXPECT_STREQ(fourteen, "abcdefghijklmn");
    EXPECT_EQ(String().Capacity(), 14);

    String grown(thirteen);
    grown += "b";
    EXPECT_EQ(grown.Capacity(), 15);
    EXPECT_STREQ(grown, "abcdefghijklmb");
    // The source is the string's own text, which must still be readable while the storage grows.
    // The result needs 14 + 14 characters and the zero, hence 29.
    grown += grown;
    EXPECT_STREQ(grown, "abcdefghijklmbabcdefghijklmb");
    EXPECT_EQ(grown.Capacity(), 29);
}

// Assign moves texts of every length into the present storage, from another
// text or from a part of its own.
TEST(String, AssignMovesTextsOfEveryLengthInPlace)
{
    std::string digits;
    for (int i = 0; i < 80; ++i)
        digits += static_cast<char>('0' + i % 10);
    for (std::size_t length = 0; length <= 70; ++length) {
        SCOPED_TRACE(length);
        // With 75 characters the target has room for the longest text tried, 70, so its block must
        // stay the same at each length.
        String target(std::string(75, 'x').c_str());
        const char* block = target;
        target.Assign(digits.data() + 3, length);
        EXPECT_EQ(static_cast<const char*>(target), block);
        EXPECT_EQ(std::string(target.CStr()), digits.substr(3, length));
        for (std::size_t offset : {std::size_t(1), std::size_t(5)}) {
            String own(digits.c_str());
            // Source and destination overlap, so a plain forward copy of blocks could read bytes
            // it has already overwritten. The text has 80 characters, and the furthest read ends
            // at 5 + 70 = 75.
            own.Assign(own.CStr() + offset, length);
            EXPECT_EQ(std::string(own.CStr()), digits.substr(offset, length)) << "from " << offset;
        }
    }
}

TEST(String, CopyAssignReusesHeapBlockAndMoveEmptiesSource)
{
    String heap("a text longer than the inline buffer");
    const char* block = heap;
    const String shortText("short");
    heap = shortText;
    // A short text goes into the heap block already owned instead of returning to the inline
    // buffer, so the address does not change.
    EXPECT_EQ(static_cast<const char*>(heap), block);
    EXPECT_STREQ(heap, "short");

    String source("another text on the heap");
    const char* sourceBlock = source;
    String target(std::move(source));
    // Moving a heap text hands over the block itself. The source must then be a valid empty string
    // on its inline buffer, or both would own the same block.
    EXPECT_EQ(static_cast<const char*>(target), sourceBlock);
    EXPECT_STREQ(source, "");
    EXPECT_EQ(source.Capacity(), 14);

    String inlineSource("tiny");
    String inlineTarget("to be replaced by a tiny text");
    // An inline text has no block to hand over, so its characters are copied. The target gives up
    // its former heap block, as its capacity of 14 shows.
    inlineTarget = std::move(inlineSource);
    EXPECT_STREQ(inlineTarget, "tiny");
    EXPECT_EQ(inlineTarget.Capacity(), 14);
    EXPECT_STREQ(inlineSource, "");
}

TEST(String, NumberConstructors)
{
    struct Case { double value; const char* text; };
    // Magnitudes from 1e6 up, and nonzero ones too small for six decimals such as 5e-7, use the
    // exponent form. The others are fixed with six decimals, padded on the left to 12 characters:
    // 0.0 gets four blanks. 999999.0 needs 13 and is not cut.
    const Case cases[] = {
        {1234567.0, "1.234567e+06"}, {999999.0, "999999.000000"}, {0.0, "    0.000000"},
        {-3.5, "   -3.500000"},      {5e-7, "5.000000e-07"},      {2e-6, "    0.000002"},
        {1e6, "1.000000e+06"},       {-2.5e10, "-2.500000e+10"},
        {std::numeric_limits<double>::infinity(), "         inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(String(c.value), c.text);
    }
    EXPECT_STREQ(String(-42), "-42");
    // This value is above the largest 32-bit signed int, so it would come out negative if it
    // passed through int.
    EXPECT_STREQ(String(4000000000u), "4000000000");
    EXPECT_STREQ(String('x'), "x");
}

TEST(String, FormatCutsAtFormatLengthPlus1022)
{
    const String cut = String::Format("%2000d....", 7);   // a 10-character format
    // The limit is 10 + 1022 = 1032 characters. The unbounded form keeps the 2000 of the padded
    // number and the four dots.
    EXPECT_EQ(cut.Length(), 1032);
    const String full = String::FormatUnbounded("%2000d....", 7);
    EXPECT_EQ(full.Length(), 2004);
    EXPECT_STREQ(String::Format("%s-%d", "x", 3), "x-3");
}

TEST(String, SplitAndJoin)
{
    struct Case { const char* text; std::vector<std::string> fields; };
    // An empty text has no fields at all, while a separator always has a field on both sides, even
    // an empty one: "," gives two. Joining the fields restores the text in each case.
    const Case cases[] = {
        {"", {}}, {"a", {"a"}}, {"a,b,", {"a", "b", ""}}, {"a,,b", {"a", "", "b"}},
        {",", {"", ""}}, {",a", {"", "a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const List<String> fields = String(c.text).Split(',');
        EXPECT_EQ(Texts(fields), c.fields);
        EXPECT_STREQ(String::Join(fields, ','), c.text);
    }
    // Blank, tab and line feed separate words here but carriage return does not, so "\r" remains
    // as a word.
    EXPECT_EQ(Texts(String(" a\t b \r\n").SplitWhitespace()),
              (std::vector<std::string>{"a", "b", "\r"}));
    EXPECT_TRUE(String(" \t\n").SplitWhitespace().Count() == 0);
}

TEST(String, FindSubstringAndCase)
{
    const String text("Model.DAT");
    EXPECT_EQ(text.Find("Model"), 0);
    EXPECT_EQ(text.Find("xyz"), -1);
    EXPECT_EQ(text.Find('.'), 5);
    EXPECT_EQ(text.Find('q'), -1);
    EXPECT_STREQ(text.Substring(0, 5), "Model");
    EXPECT_STREQ(text.Substring(6), "DAT");
    EXPECT_STREQ(text.Substring(6, 100), "DAT");   // shortened to the text
    // A start beyond the end gives an empty text rather than an error.
    EXPECT_STREQ(text.Substring(50, 100), "");
    EXPECT_STREQ(text.Lower(), "model.dat");
    EXPECT_STREQ(text.Upper(), "MODEL.DAT");
    // Lower and Upper return new strings and leave the original alone; Replace and ToLower below
    // work in place.
    EXPECT_STREQ(text, "Model.DAT");
    String changed(text);
    changed.Replace('.', '_');
    changed.ToLower();
    EXPECT_STREQ(changed, "model_dat");
}

TEST(String, PrefixTests)
{
    // StartsWithUpper raises the text to upper case but takes the prefix as given, so a caller
    // must pass the prefix in upper case already.
    struct PrefixCase {
        const char* text;
        const char* prefix;
        bool exact;  // StartsWith
        bool upper;  // StartsWithUpper
    };
    const PrefixCase cases[] = {
        {"front_nodes_3", "front_nodes_", true, false},
        {"Front_Nodes_3", "FRONT_NODES_", false, true},
        {"FRONT_NODES_3", "FRONT_NODES_", true, true},
        {"c3d8r", "C3D8", false, true},
        {"front", "front_nodes_", false, false},  // text shorter than the prefix
        {"", "a", false, false},
        {"", "", true, true},                     // an empty prefix begins every text
        {"abc", "", true, true},
        {"abc", "Abc", false, false},             // a mixed-case prefix never matches upper-cased text
        {"x\xe9y", "X\xe9", false, true},        // bytes past ASCII compare as they are
    };
    for (const PrefixCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.prefix);
        const String text(c.text);
        EXPECT_EQ(text.StartsWith(c.prefix), c.exact);
        EXPECT_EQ(text.StartsWithUpper(c.prefix), c.upper);
    }
}

TEST(String, ComparesTextsNotPointers)
{
    const String a("abc");
    // Built from a separate buffer, so equality cannot come from two equal literals sharing one
    // address.
    const String b(std::string("abc").c_str());
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == "abc");
    EXPECT_TRUE("abc" == a);
    EXPECT_FALSE(a == "ABC");
    EXPECT_TRUE(a < String("abd"));
    EXPECT_STREQ(String("x") + "y" + String("z"), "xyz");
    EXPECT_STREQ("w" + String("v"), "wv");
}

TEST(String, PathOperations)
{
    struct Case { const char* path; const char* file; const char* dir; const char* ext;
                  const char* base; const char* noExt; };
    // Both kinds of slash and a drive colon end the directory part. A root keeps its separator
    // ("C:\\", "/"), other directories lose it. The extension is sought in the file name alone, so
    // the dot in "dir.old" does not count, nor does a leading dot as in ".ini". Only the last dot
    // splits: "a.b.c" has the extension "c".
    const Case cases[] = {
        {"C:\\dir\\model.ext", "model.ext", "C:\\dir", "ext", "model", "C:\\dir\\model"},
        {"/home/u/model.ext", "model.ext", "/home/u", "ext", "model", "/home/u/model"},
        {"C:model", "model", "C:", "", "model", "C:model"},
        {"C:\\model", "model", "C:\\", "", "model", "C:\\model"},
        {"C:\\", "", "C:\\", "", "", "C:\\"},
        {"/model", "model", "/", "", "model", "/model"},
        {"dir/sub/", "", "dir/sub", "", "", "dir/sub/"},
        {"model.ext", "model.ext", "", "ext", "model", "model"},
        {".ini", ".ini", "", "", ".ini", ".ini"},
        {"a.b.c", "a.b.c", "", "c", "a.b", "a.b"},
        {"name.", "name.", "", "", "name", "name"},
        {"dir.old\\file", "file", "dir.old", "", "file", "dir.old\\file"},
        {"dir/.hidden", ".hidden", "dir", "", ".hidden", "dir/.hidden"},
        {"", "", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const String path(c.path);
        EXPECT_STREQ(path.PathFileName(), c.file);
        EXPECT_STREQ(path.PathDirectory(), c.dir);
        EXPECT_STREQ(path.PathExtension(), c.ext);
        EXPECT_STREQ(path.PathBaseName(), c.base);
        EXPECT_STREQ(path.PathWithoutExtension(), c.noExt);
    }
    EXPECT_EQ(String::PathSeparator, '/');
    String slashes("a/b/c");
    slashes.ToBackslashes();
    EXPECT_STREQ(slashes, "a\\b\\c");
}

TEST(String, FileNameBehavesAsString)
{
    FileName name("results/model.dtp");
    FileName copy = name;
    EXPECT_STREQ(copy.PathExtension(), "dtp");
    List<FileName> names;
    names.Append(copy);
    EXPECT_TRUE(names[0] == "results/model.dtp");
}

TEST(ExceptBase, CarriesCodeAndOwnDetail)
{
    try {
        throw ExceptBase(101, "a.dat");
    } catch (const ExceptBase& e) {
        EXPECT_EQ(e.code, 101);
        EXPECT_STREQ(e.detail, "a.dat");
    }
    // The detail is too long for the inline buffer, so it lives on the heap.
    auto first = std::make_unique<ExceptBase>(140, "a detail longer than fourteen bytes");
    const ExceptBase copy(*first);
    // Destroys the original first; the copy must have its own text, or the checks below would read
    // freed memory.
    first.reset();
    EXPECT_EQ(copy.code, 140);
    EXPECT_STREQ(copy.detail, "a detail longer than fourteen bytes");
}
