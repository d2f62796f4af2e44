/*
 * Exercises a settings store from end to end: parsing INI text, typed reading, quoting, saving,
 * and finding the profile file. The fixture points the profile at a temporary directory through
 * environment variables, so loading and saving work on real files there. Text goes in through
 * Parsed or WriteString and comes out through the readers, Written or the saved file. The Modified
 * flag links the steps: parsing and writing raise it, a successful save clears it, and Save
 * consults it before touching the disk. The quoting tests call static functions and need no
 * fixture.
 */
#include "base/SettingsRegistry.h"

#include "base/Logger.h"

#include "FileSizeLimit.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace ZTools;

namespace {

// Points the profile variables at a directory of the test and puts them back afterwards.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            // The value is copied because the pointer from getenv may become stale once setenv
            // runs. An unset variable is stored as nullopt, which keeps it apart from one set to
            // an empty text.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        setenv("USERPROFILE", directory_.path.c_str(), 1);
        // The name becomes the file name of the profile, here zorva3d.ini in the temporary
        // directory.
        registry_.SetName("zorva3d");
    }
    void TearDown() override
    {
        // Runs before the members are destroyed, so the variables no longer point at the directory
        // when it is removed.
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
    }

    // Returns what Parse printed to stderr, so a test can compare the messages. Parse is expected
    // to return true even when it rejects single lines; false is for a file it cannot read.
    std::string Parsed(const std::string& text, const char* fileName = "in.ini")
    {
        std::string path = directory_ / fileName;
        WriteTextFile(path, text);
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(registry_.Parse(path.c_str()));
        return ::testing::internal::GetCapturedStderr();
    }

    std::string Written() const
    {
        std::ostringstream out;
        registry_.Write(out);
        return out.str();
    }

    // A test may set or unset these freely because they are restored afterwards. A test that
    // changes another variable must add it here, or the change leaks into later tests of the
    // process.
    static constexpr const char* kVariables[] = {"USERPROFILE", "HOME", "HOMEPATH", "HOMEDRIVE"};
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
    TempDirectory directory_;
    SettingsRegistry registry_;
};

} // namespace

TEST_F(SettingsTest, ReadsSectionsAndSkipsComments)
{
    // The second comment is indented and the last line has no line end; both forms must be handled
    // without a message.
    EXPECT_EQ(Parsed("[prog_defs]\nlanguage=chinese\n# note\n  ; other\n[SETTINGS]\nx=1"), "");
    EXPECT_EQ(registry_.Sections().Count(), 2);
    EXPECT_STREQ(registry_.ReadString("prog_defs", "language", "english"), "chinese");
    EXPECT_EQ(registry_.ReadInt("SETTINGS", "x", 7), 1);
    EXPECT_STREQ(registry_.ReadString("prog_defs", "missing", "english"), "english");
    EXPECT_TRUE(registry_.Modified());
}

TEST_F(SettingsTest, KeysAndValuesKeepTheirBlanks)
{
    // Nothing is trimmed around '=', so the key is "key " with its blank and the value is "
    // value". Looking up "key" therefore finds nothing.
    Parsed("[s]\nkey = value\n");
    EXPECT_STREQ(registry_.ReadString("s", "key ", "none"), " value");
    EXPECT_STREQ(registry_.ReadString("s", "key", "none"), "none");
}

TEST_F(SettingsTest, LineEndsOfEveryKind)
{
    // Mixes CR LF, a lone CR, a lone LF, an empty line and a last line without an end. If a lone
    // CR did not end a line, b would become part of the value of a.
    Parsed("[s]\r\na=1\rb=2\n\r\nc=3");
    EXPECT_STREQ(registry_.ReadString("s", "a", ""), "1");
    EXPECT_STREQ(registry_.ReadString("s", "b", ""), "2");
    EXPECT_STREQ(registry_.ReadString("s", "c", ""), "3");
}

TEST_F(SettingsTest, RejectedLinesAreReportedWithPathAndLineAndTheRestIsRead)
{
    std::string path = directory_ / "in.ini";
    std::string err = Parsed("orphan=1\n[s]\n[a\nabc\nk=v\n[b\x01]\n[]\nj=w\n");
    EXPECT_EQ(err, path + " 1 settings entry should follow a section.\n" + path + " 3 illegal section name.\n" + path
            + " 4 expected '=' to follow key.\n" + path + " 6 illegal section name.\n");
    EXPECT_STREQ(registry_.ReadString("s", "k", ""), "v");
    EXPECT_STREQ(registry_.ReadString("s", "j", ""), "w");
}

TEST_F(SettingsTest, RepeatedSectionStartsAfresh)
{
    // The second header discards what the first one collected instead of merging with it, so k is
    // gone.
    Parsed("[s]\nk=1\n[s]\nj=2\n");
    EXPECT_FALSE(registry_.Sections().Get("s").Contains("k"));
    EXPECT_STREQ(registry_.ReadString("s", "j", ""), "2");
}

TEST_F(SettingsTest, ValueEndsAtTabAndQuotedValuesAreUnescaped)
{
    // An unquoted value stops at the first tab, so "a\tb" gives "a". In a quoted value the escape
    // \t becomes a real tab, and what follows the closing quote is dropped.
    Parsed("[s]\ntab=a\tb\nq=\"x\\ty\" ignored\n");
    EXPECT_STREQ(registry_.ReadString("s", "tab", ""), "a");
    EXPECT_STREQ(registry_.ReadString("s", "q", ""), "x\ty");
}

TEST(SettingsQuoting, ValuesWrittenAndReadBack)
{
    struct Case {
        const char* value;
        const char* written;
    };
    // Quotes are added only when the plain form would not survive reading: blanks at either end,
    // tabs and other control characters, quotes, backslashes and bytes past ASCII. A blank inside
    // the text needs none. Bytes without a short escape are written as \x and two upper-case
    // digits.
    const Case cases[] = {
        {"a b", "a b"},
        {"", ""},
        {"a\tb", "\"a\\tb\""},
        {" lead", "\" lead\""},
        {"trail ", "\"trail \""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"it's", "\"it\\'s\""},
        {"c:\\dir", "\"c:\\\\dir\""},
        {"\a\b\v\f\n\r", "\"\\a\\b\\v\\f\\n\\r\""},
        {"\x01\x7f\xe9", "\"\\x01\\x7F\\xE9\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_STREQ(SettingsRegistry::QuoteValue(c.value), c.written);
        EXPECT_STREQ(SettingsRegistry::UnquoteValue(SettingsRegistry::QuoteValue(c.value)), c.value);
    }
}

TEST(SettingsQuoting, EscapesOnReading)
{
    // Octal escapes take up to three digits and keep the low byte: \501 is 321, and 321 - 256 =
    // 65, which is 'A'. Hexadecimal escapes take one or two digits. An unknown escape, or \x
    // without a digit, yields the letter itself. A missing closing quote is accepted and a lone
    // backslash at the end is dropped.
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},
        {"\"\\101\\7\"", "A\a"},
        {"\"\\501\"", "A"},
        {"\"\\x4a\\x4B\\x4\"", "JK\x04"},
        {"\"\\xg\"", "xg"},
        {"\"\\q\"", "q"},
        {"\"ab\"cd", "ab"},
        {"\"open", "open"},
        {"\"end\\", "end"},
    };
    for (const auto& [raw, value] : cases) {
        SCOPED_TRACE(raw);
        EXPECT_STREQ(SettingsRegistry::UnquoteValue(raw), value);
    }
}

TEST_F(SettingsTest, TypedReading)
{
    // An expected value of -1 marks a text that is not a boolean, for which the caller's default
    // must come back.
    const std::pair<const char*, int> bools[] = {
        {"Yes", 1}, {"OFF", 0}, {"true", 1}, {"no", 0}, {"1", 1}, {"0", 0}, {"on", 1}, {"False", 0}, {"2", -1}, {"", -1},
    };
    for (const auto& [text, expected] : bools) {
        SCOPED_TRACE(text);
        registry_.WriteString("s", "b", text);
        if (expected < 0) {
            EXPECT_TRUE(registry_.ReadBool("s", "b", true));
            EXPECT_FALSE(registry_.ReadBool("s", "b", false));
        } else {
            // The default passed is the opposite of the expected result, so a text that was not
            // recognised cannot pass by luck.
            EXPECT_EQ(registry_.ReadBool("s", "b", expected == 0), expected == 1);
        }
    }
    EXPECT_TRUE(registry_.ReadBool("s", "missing", true));
    registry_.WriteString("s", "i", "12abc");
    registry_.WriteString("s", "n", "abc");
    registry_.WriteString("s", "r", "2.5e3x");
    // Reading stops at the first character that is not part of the number. A present entry without
    // digits gives 0, not the default; the default is for a missing key or section.
    EXPECT_EQ(registry_.ReadInt("s", "i", 5), 12);
    EXPECT_EQ(registry_.ReadInt("s", "n", 5), 0);
    EXPECT_EQ(registry_.ReadInt("t", "i", 5), 5);
    EXPECT_DOUBLE_EQ(registry_.ReadReal("s", "r", 1.0), 2500.0);
    EXPECT_DOUBLE_EQ(registry_.ReadReal("s", "none", 1.5), 1.5);
}

TEST_F(SettingsTest, DeleteEntryOnlyChangesWhatExists)
{
    registry_.WriteString("s", "k", "v");
    // Saving clears the modified flag that WriteString raised, so the checks below see the effect
    // of DeleteEntry alone.
    ASSERT_TRUE(registry_.SaveAs((directory_ / "x.ini").c_str()));
    registry_.DeleteEntry("s", "missing");
    registry_.DeleteEntry("none", "k");
    EXPECT_FALSE(registry_.Modified());
    registry_.DeleteEntry("s", "k");
    EXPECT_TRUE(registry_.Modified());
    EXPECT_STREQ(registry_.ReadString("s", "k", "gone"), "gone");
}

TEST_F(SettingsTest, RuntimeSectionIsNeverWritten)
{
    registry_.WriteString("runtime_only", "new_registry_file", "true");
    registry_.WriteString("prog_defs", "note", "a\tb");
    // Each section is followed by an empty line, which is the second line end here.
    EXPECT_EQ(Written(), "[prog_defs]\nnote=\"a\\tb\"\n\n");
    ASSERT_TRUE(registry_.Save());
    // A second registry reads the file back, so the result cannot come from values still in
    // memory.
    SettingsRegistry again;
    again.SetName("zorva3d");
    ASSERT_TRUE(again.Load());
    EXPECT_FALSE(again.Sections().Contains("runtime_only"));
    EXPECT_STREQ(again.ReadString("prog_defs", "note", ""), "a\tb");
}

TEST_F(SettingsTest, SaveWritesOnlyChangesAndSaveAsAlways)
{
    const std::string profile = directory_ / "zorva3d.ini";
    EXPECT_STREQ(registry_.ProfilePath(), profile.c_str());
    registry_.WriteString("s", "k", "v");
    ASSERT_TRUE(registry_.Save());
    EXPECT_EQ(ReadTextFile(profile), "[s]\nk=v\n\n");
    EXPECT_FALSE(registry_.Modified());

    std::filesystem::remove(profile);
    // With no pending change Save reports success without writing, so the removed profile is not
    // created again.
    EXPECT_TRUE(registry_.Save());
    EXPECT_FALSE(std::filesystem::exists(profile));

    const std::string copy = directory_ / "copy.ini";
    EXPECT_TRUE(registry_.SaveAs(copy.c_str()));
    EXPECT_EQ(ReadTextFile(copy), "[s]\nk=v\n\n");
    // Nothing but the two files: no temporary is left behind.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory_.path))
        ++files;
    // The profile was removed above, which leaves copy.ini as the single entry.
    EXPECT_EQ(files, 1);
}

TEST_F(SettingsTest, FailedSaveKeepsTheOldFileAndTheChanges)
{
    const std::string profile = directory_ / "zorva3d.ini";
    WriteTextFile(profile, "[old]\nk=1\n");
    registry_.WriteString("s", "k", "v");
    {
        // A disk too full for the new text makes the write fail.
        const FileSizeLimit fullDisk(4);
        EXPECT_FALSE(registry_.Save());
    }
    EXPECT_TRUE(registry_.Modified());
    EXPECT_EQ(ReadTextFile(profile), "[old]\nk=1\n");
    // No half-written temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory_.path), std::filesystem::directory_iterator()), 1);

    // The path is worked out from the environment at each call, so the same registry now aims at a
    // directory that does not exist.
    setenv("USERPROFILE", (directory_ / "missing").c_str(), 1);
    EXPECT_FALSE(registry_.Save());
    EXPECT_TRUE(registry_.Modified());
}

TEST_F(SettingsTest, FailedMoveIsReported)
{
    const std::string target = directory_ / "target";
    // A directory with something in it cannot be replaced by a file, so the final move onto the
    // target fails.
    std::filesystem::create_directories(target + "/occupied");
    registry_.WriteString("s", "k", "v");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(registry_.SaveAs(target.c_str()));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Unable to save registry.\n");
    EXPECT_TRUE(registry_.Modified());
}

TEST_F(SettingsTest, MissingFileIsNotParsed)
{
    EXPECT_FALSE(registry_.Parse((directory_ / "none.ini").c_str()));
    EXPECT_FALSE(registry_.Modified());
    EXPECT_FALSE(registry_.Load());
}

TEST_F(SettingsTest, ProfileAndHomeDirectories)
{
    EXPECT_STREQ(registry_.LegacyPath("Orbek", "Zorva3D"), (directory_ / "foxrc/Orbek/Zorva3D.ini").c_str());
    // The sources are taken away one after another so that the next one is reached: USERPROFILE,
    // HOME, then HOMEDRIVE with HOMEPATH, where a missing drive counts as "c:".
    unsetenv("USERPROFILE");
    setenv("HOME", "/home/someone", 1);
    EXPECT_STREQ(registry_.ProfilePath(), "/home/someone/zorva3d.ini");
    EXPECT_STREQ(SettingsRegistry::HomeDirectory(), "/home/someone");

    unsetenv("HOME");
    unsetenv("HOMEDRIVE");
    setenv("HOMEPATH", "\\Users\\x", 1);
    EXPECT_STREQ(SettingsRegistry::HomeDirectory(), "c:\\Users\\x");
    setenv("HOMEDRIVE", "d:", 1);
    EXPECT_STREQ(SettingsRegistry::HomeDirectory(), "d:\\Users\\x");

    unsetenv("HOMEPATH");
    const String home = SettingsRegistry::HomeDirectory();
    // With all four variables unset an absolute path is still found; its text depends on the
    // machine, so only the first character is checked.
    EXPECT_EQ(static_cast<const char*>(home)[0], '/');
    EXPECT_STREQ(registry_.ProfilePath(), (std::string(home) + "/zorva3d.ini").c_str());
}

TEST_F(SettingsTest, FormerSettingsFileIsMovedToTheProfile)
{
    std::filesystem::create_directories(directory_ / "foxrc/Orbek");
    WriteTextFile(directory_ / "foxrc/Orbek/Zorva3D.ini", "[prog_defs]\nlanguage=chinese\n");
    Logger::Shutdown();
    Logger::Instance().AddStdErrHandler(LogWarning);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(registry_.LoadProfile("Orbek", "Zorva3D"));
    std::string err = ::testing::internal::GetCapturedStderr();
    Logger::Shutdown();
    EXPECT_NE(err.find("Preference file moved from " + (directory_ / "foxrc/Orbek/Zorva3D.ini") + " to "
                  + (directory_ / "zorva3d.ini")),
        std::string::npos)
        << err;
    // The extra empty line at the end shows that the registry wrote the file anew rather than
    // moving its bytes.
    EXPECT_EQ(ReadTextFile(directory_ / "zorva3d.ini"), "[prog_defs]\nlanguage=chinese\n\n");
    EXPECT_STREQ(registry_.ReadString("runtime_only", "new_registry_file", ""), "true");

    SettingsRegistry next;
    next.SetName("zorva3d");
    EXPECT_TRUE(next.LoadProfile("Orbek", "Zorva3D"));
    // The first load marked the move under runtime_only, which is not saved. The second finds the
    // profile in place and sets no mark.
    EXPECT_FALSE(next.Sections().Contains("runtime_only"));
}
