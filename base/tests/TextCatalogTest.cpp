/*
 * Tests the loading of binary GNU message catalogues and the lookup of translations in them.
 * CatalogBytes builds a catalogue in memory, WriteCatalog stores it in a temporary directory, and
 * Load reads it back, so no prepared files are needed. Damaged variants are made by cutting or
 * patching those bytes. A failed load must leave the catalogue disabled, and a text without a
 * translation comes back unchanged. Messages are checked by capturing stderr around the call.
 */
#include "base/TextCatalog.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using namespace ZTools;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Overwrites four bytes in place, so the string must already reach at + 4. The value 28 becomes 1c
// 00 00 00 in little endian and 00 00 00 1c in big endian.
void PutWord(std::string& bytes, std::size_t at, uint32_t value, bool bigEndian)
{
    for (int i = 0; i < 4; ++i) {
        int shift = bigEndian ? 8 * (3 - i) : 8 * i;
        bytes[at + i] = static_cast<char>((value >> shift) & 0xff);
    }
}

// The bytes of a GNU message catalogue holding a header entry and the given
// messages, laid out as the GNU tools lay it out.
std::string CatalogBytes(const Entries& messages, bool bigEndian = false)
{
    // The entry with the empty key comes first and holds the header. It is part of the count in
    // the file, so two messages give a count of 3.
    Entries entries = {{"", "Content-Type: text/plain; charset=UTF-8\n"}};
    entries.insert(entries.end(), messages.begin(), messages.end());
    const uint32_t count = static_cast<uint32_t>(entries.size());
    // A header of 28 bytes, then two tables with 8 bytes per entry, one for originals and one for
    // translations. Three entries take 28 + 48 = 76 bytes, with the tables at 28 and 52. Header
    // words not set below stay zero.
    std::string bytes(28 + 16 * count, '\0');
    PutWord(bytes, 0, 0x950412de, bigEndian);
    PutWord(bytes, 8, count, bigEndian);
    PutWord(bytes, 12, 28, bigEndian);
    PutWord(bytes, 16, 28 + 8 * count, bigEndian);
    for (uint32_t i = 0; i < count; ++i) {
        for (int table = 0; table < 2; ++table) {
            const std::string& text = table == 0 ? entries[i].first : entries[i].second;
            // Each slot holds a length and an offset. The translation of entry 1 among three is at
            // 28 + 24 + 8 = 60.
            std::size_t slot = 28 + 8 * count * table + 8 * i;
            // The length leaves out the terminating zero that is appended after the text.
            PutWord(bytes, slot, static_cast<uint32_t>(text.size()), bigEndian);
            // The offset is the present end of the bytes, so it must be written before the text is
            // appended.
            PutWord(bytes, slot + 4, static_cast<uint32_t>(bytes.size()), bigEndian);
            bytes += text;
            bytes += '\0';
        }
    }
    return bytes;
}

// Writes the bytes as "<base>.mo" and returns the base name for Load.
std::string WriteCatalog(const TempDirectory& directory, const std::string& bytes)
{
    // The name is fixed, so a second catalogue in the same directory replaces the first.
    std::string name = directory / "catalog";
    WriteTextFile(name + ".mo", bytes);
    return name;
}

const Entries kGerman = {{"Open File", "Datei öffnen"}, {"Save", "Sichern"}};

} // namespace

TEST(TextCatalog, WithoutCatalogTextsComeBackAsWritten)
{
    TextCatalog catalog;
    EXPECT_FALSE(catalog.Enabled());
    EXPECT_STREQ(catalog.TranslateC("Open File"), "Open File");
}

TEST(TextCatalog, TranslatesWhatItHolds)
{
    TempDirectory directory;
    TextCatalog catalog;
    ASSERT_TRUE(catalog.Load(WriteCatalog(directory, CatalogBytes(kGerman)).c_str()));
    EXPECT_TRUE(catalog.Enabled());
    // The header entry is not counted, although the file holds three entries.
    EXPECT_EQ(catalog.Count(), 2);
    EXPECT_STREQ(catalog.Translate(String("Open File")), "Datei öffnen");
    EXPECT_STREQ(catalog.TranslateC("Close"), "Close");
}

TEST(TextCatalog, AtMostTwoResultsAreHeld)
{
    TempDirectory directory;
    TextCatalog catalog;
    ASSERT_TRUE(catalog.Load(WriteCatalog(directory, CatalogBytes(kGerman)).c_str()));
    const char* first = catalog.TranslateC("Open File");
    const char* second = catalog.TranslateC("Save");
    EXPECT_STREQ(first, "Datei öffnen");
    EXPECT_STREQ(second, "Sichern");
    // Results alternate between two buffers, so a third call overwrites the first result while the
    // second stays. A returned pointer is good for one further call; a text needed longer must be
    // copied.
    catalog.TranslateC("Quit");
    EXPECT_STREQ(first, "Quit");
    EXPECT_STREQ(second, "Sichern");
    // A result handed back in is read before its buffer is reused.
    EXPECT_STREQ(catalog.TranslateC(catalog.TranslateC("Save")), "Sichern");
}

TEST(TextCatalog, RejectedFilesLeaveTheCatalogDisabled)
{
    const std::string good = CatalogBytes(kGerman);
    std::string hugeCount = good;
    // At 16 bytes per entry this count makes tables of 2^32 bytes, which is 0 in 32-bit
    // arithmetic. The size check must not be fooled by that wrap.
    PutWord(hugeCount, 8, 0x10000000, false);
    std::string badOffset = good;
    // Patches the offset word of the first message's original text: table at 28, slot 1, second
    // word, thus byte 40.
    PutWord(badOffset, 28 + 8 * 1 + 4, 0xfffffff0, false);
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    TempDirectory directory;
    // A complete file of the other byte order is refused by its first word, with a message of its
    // own. The others fail as read errors: 48 bytes end within the first table, and dropping three
    // bytes cuts the last translation.
    const Case cases[] = {
        {"big endian", CatalogBytes(kGerman, true), " does not appear to be a translation file\n"},
        {"cut inside the tables", good.substr(0, 28 + 20), "error reading translation file: "},
        {"cut inside the strings", good.substr(0, good.size() - 3), "error reading translation file: "},
        {"shorter than the magic", good.substr(0, 3), "error reading translation file: "},
        {"count beyond the file", hugeCount, "error reading translation file: "},
        {"offset beyond the file", badOffset, "error reading translation file: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new catalogue for each case, so the disabled state below belongs to this load and not
        // to an earlier one.
        TextCatalog catalog;
        std::string name = WriteCatalog(directory, c.bytes);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(catalog.Load(name.c_str()));
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_NE(err.find(name + ".mo"), std::string::npos) << err;
        EXPECT_FALSE(catalog.Enabled());
        EXPECT_STREQ(catalog.TranslateC("Open File"), "Open File");
    }
}

TEST(TextCatalog, MissingFileIsReported)
{
    TempDirectory directory;
    TextCatalog catalog;
    std::string name = directory / "missing";
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(catalog.Load(name.c_str()));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "cannot open translation file (" + name + ".mo)\n");
}

TEST(TextCatalog, HeaderOnlyCatalogLoadsAndTranslatesNothing)
{
    TempDirectory directory;
    TextCatalog catalog;
    ASSERT_TRUE(catalog.Load(WriteCatalog(directory, CatalogBytes({})).c_str()));
    // A valid file without messages still counts as loaded; Enabled tells of the load, not of the
    // number of texts.
    EXPECT_TRUE(catalog.Enabled());
    EXPECT_EQ(catalog.Count(), 0);
    // The empty key belongs to the header entry, whose text must not come out as a translation.
    EXPECT_STREQ(catalog.TranslateC(""), "");
}

TEST(TextCatalog, TranslationWithOtherPrintfConversionsIsDropped)
{
    // A translation is used as a format with the original's arguments, so its conversions must
    // match. %s for %d would read a number as a pointer, and an added %n has no argument. "%%"
    // consumes none, so it may be left out.
    const Entries entries = {
        {"%d files", "%s Dateien"},
        {"%d of %d", "%d von %d"},
        {"100%% done", "fertig"},
        {"%5.2f mm", "%5.2f mm!"},
        {"%s", "%s %n"},
    };
    TempDirectory directory;
    TextCatalog catalog;
    ::testing::internal::CaptureStderr();
    // One bad entry does not fail the load; it is reported and dropped, and its original text is
    // used.
    ASSERT_TRUE(catalog.Load(WriteCatalog(directory, CatalogBytes(entries)).c_str()));
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("\"%d files\""), std::string::npos) << err;
    EXPECT_STREQ(catalog.TranslateC("%d files"), "%d files");
    EXPECT_STREQ(catalog.TranslateC("%s"), "%s");
    EXPECT_STREQ(catalog.TranslateC("%d of %d"), "%d von %d");
    EXPECT_STREQ(catalog.TranslateC("100%% done"), "fertig");
    EXPECT_STREQ(catalog.TranslateC("%5.2f mm"), "%5.2f mm!");
}

TEST(TextCatalog, PluralEntriesKeepTheirFirstForm)
{
    // The explicit lengths keep the embedded zero: 4 + 1 + 5 = 10 and 5 + 1 + 7 = 13. Without them
    // each string would end at the zero and the plural would be lost.
    const Entries entries = {{std::string("file\0files", 10), std::string("Datei\0Dateien", 13)}};
    TempDirectory directory;
    TextCatalog catalog;
    ASSERT_TRUE(catalog.Load(WriteCatalog(directory, CatalogBytes(entries)).c_str()));
    EXPECT_STREQ(catalog.TranslateC("file"), "Datei");
}

TEST(TextCatalog, DumpWritesOneLinePerEntry)
{
    TempDirectory directory;
    TextCatalog catalog;
    ASSERT_TRUE(catalog.Load(WriteCatalog(directory, CatalogBytes(kGerman)).c_str()));
    ::testing::internal::CaptureStdout();
    catalog.Dump();
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Open File | Datei öffnen\n"), std::string::npos);
    EXPECT_NE(out.find("Save | Sichern\n"), std::string::npos);
    // Two lines for two messages: the header entry is not dumped.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2);
}

TEST(TextCatalog, LanguageNamesAreLettersAndUnderscores)
{
    const std::pair<const char*, bool> cases[] = {
        {"chinese", true}, {"pt_BR", true}, {"", false}, {"../etc/x", false}, {"de.mo", false}, {"a/b", false},
    };
    for (const auto& [name, valid] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(TextCatalog::IsLanguageName(name), valid);
    }
    TempDirectory directory;
    WriteTextFile(directory / "german.mo", CatalogBytes(kGerman));
    TextCatalog catalog;
    EXPECT_TRUE(catalog.LoadLanguage(directory.path.c_str(), "german"));
    ::testing::internal::CaptureStderr();
    // The name is refused before a file is opened, as the message shows: it speaks of the name,
    // not of a file that cannot be opened.
    EXPECT_FALSE(catalog.LoadLanguage(directory.path.c_str(), "../german"));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("invalid language name"), std::string::npos);
}
