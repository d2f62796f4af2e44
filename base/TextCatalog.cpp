/*
 * Reads GNU ".mo" files into a dictionary and answers text lookups from it. LoadLanguage checks
 * the language name and builds a path, and Load parses that file into a temporary dictionary,
 * merging it into messages_ only once every entry has been read. A failed load therefore leaves
 * earlier translations and enabled_ as they were. Lookups go through TranslateC, which copies its
 * answer into one of two buffers shared by all callers of the object.
 */
#include "base/TextCatalog.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace ZTools {

namespace {

constexpr uint32_t kCatalogMagic = 0x950412de;
constexpr std::size_t kCatalogHeaderSize = 28;

// Assembles a little-endian word byte by byte, so neither host byte order nor alignment matters:
// de 12 04 95 gives 0x950412de. The unsigned view stops bytes above 0x7f from being sign-extended
// into the higher bits. The caller must ensure that at + 4 does not pass the end.
uint32_t CatalogWord(const std::vector<char>& bytes, std::size_t at)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

// The conversion specifiers of a format, each followed by a separator.
std::string PrintfConversions(const char* format)
{
    std::string conversions;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%')
            continue;
        // Skip both characters, or the second '%' would start a conversion: "100%%d" has none.
        if (p[1] == '%') {
            ++p;
            continue;
        }
        const char* start = p++;
        // Flags, width, precision and length modifiers are kept as text, so "%5d" and "%d" count
        // as different. The NUL test is needed because strchr also finds the terminator.
        while (*p != '\0' && std::strchr("0123456789$#-+ '.*hlLqjzt", *p) != nullptr)
            ++p;
        conversions.append(start, *p == '\0' ? p : p + 1);
        conversions += '\x01';
        // The loop's own ++p would otherwise step past the terminator of a format ending inside a
        // conversion.
        if (*p == '\0')
            break;
    }
    return conversions;
}

} // namespace

bool SamePrintfConversions(const char* first, const char* second)
{
    return PrintfConversions(first) == PrintfConversions(second);
}

TextCatalog& TextCatalog::Instance()
{
    static TextCatalog catalog;
    return catalog;
}

bool TextCatalog::Load(const char* name)
{
    String path = String(name) + ".mo";
    std::ifstream file(static_cast<const char*>(path), std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "cannot open translation file (%s)\n", static_cast<const char*>(path));
        return false;
    }
    // Catalogues are small: read the whole file, then check every count and
    // offset against its size before using it.
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    bool readFailed = file.bad();
    file.close();
    auto readError = [&path]() {
        std::fprintf(stderr, "error reading translation file: %s\n", static_cast<const char*>(path));
        return false;
    };
    // Checked before the magic is read, so an empty or tiny file never reaches CatalogWord.
    if (readFailed || bytes.size() < 8)
        return readError();
    if (CatalogWord(bytes, 0) != kCatalogMagic) {
        std::fprintf(stderr, "%s does not appear to be a translation file\n", static_cast<const char*>(path));
        return false;
    }
    if (bytes.size() < kCatalogHeaderSize)
        return readError();
    const uint64_t count = CatalogWord(bytes, 8);
    const uint64_t size = bytes.size();
    // Each entry takes 8 bytes, a length and an offset, in both tables: 3 entries need 28 + 48 =
    // 76 bytes. The 64-bit count keeps the product from wrapping.
    if (kCatalogHeaderSize + 16 * count > size)
        return readError();

    // The two tables follow the header, where the GNU tools put them.
    const std::size_t sources = kCatalogHeaderSize;
    const std::size_t translations = kCatalogHeaderSize + 8 * static_cast<std::size_t>(count);
    auto entryText = [&](std::size_t table, uint64_t index, String& text) {
        uint64_t length = CatalogWord(bytes, table + 8 * index);
        uint64_t offset = CatalogWord(bytes, table + 8 * index + 4);
        // The extra byte is the terminating NUL, which the stored length leaves out. Both values
        // come from 32-bit words, so the 64-bit sum cannot wrap.
        if (offset + length + 1 > size)
            return false;
        // Up to the first NUL, so only the first form of a plural entry counts.
        text = String(bytes.data() + offset, static_cast<int>(strnlen(bytes.data() + offset, length)));
        return true;
    };

    Dict<String, String> loaded;
    // Entry 0 is skipped: GNU catalogues sort their sources, so the empty one, which carries the
    // metadata, comes first. A count of 0 or 1 still loads successfully, with nothing added.
    for (uint64_t i = 1; i < count; ++i) {
        String source;
        String translation;
        if (!entryText(sources, i, source) || !entryText(translations, i, translation))
            return readError();
        // A translation that takes other printf arguments than its source
        // would make formatting read arguments that were never passed.
        if (!SamePrintfConversions(source, translation)) {
            std::fprintf(stderr, "%s: translation of \"%s\" ignored: its printf conversions differ\n",
                static_cast<const char*>(path), static_cast<const char*>(source));
            // A mismatch drops just this entry; the rest of the file still loads.
            continue;
        }
        loaded.Set(source, translation);
    }
    for (auto entry : loaded)
        messages_.Set(entry.key, entry.value);
    enabled_ = true;
    return true;
}

bool TextCatalog::IsLanguageName(const char* language)
{
    if (language == nullptr || *language == '\0')
        return false;
    for (const char* p = language; *p != '\0'; ++p) {
        // Explicit ASCII ranges keep the result independent of the locale: "de_DE" passes, "../de"
        // does not.
        bool letter = (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z');
        if (!letter && *p != '_')
            return false;
    }
    return true;
}

bool TextCatalog::LoadLanguage(const char* directory, const char* language)
{
    if (!IsLanguageName(language)) {
        std::fprintf(stderr, "invalid language name (%s)\n", language == nullptr ? "" : language);
        return false;
    }
    String name(directory);
    const char* text = name;
    // An empty directory gets no slash, so the path stays relative; the first test also keeps the
    // index from going below zero. "lang" and "de" give "lang/de".
    if (text[0] != '\0' && text[std::strlen(text) - 1] != '/')
        name += "/";
    name += language;
    return Load(name);
}

const char* TextCatalog::Translate(const String& text)
{
    return TranslateC(text);
}

const char* TextCatalog::TranslateC(const char* text)
{
    const char* result = text;
    if (enabled_) {
        if (const String* found = messages_.Find(String(text)))
            result = *found;
    }
    // Copy first: the text may be the very buffer this call overwrites.
    String value(result);
    // The slots alternate, so a third call overwrites the first result.
    String& buffer = results_[nextResult_ ? 1 : 0];
    buffer = std::move(value);
    nextResult_ = !nextResult_;
    return buffer;
}

void TextCatalog::Dump() const
{
    for (auto entry : messages_)
        std::printf("%s | %s\n", static_cast<const char*>(entry.key), static_cast<const char*>(entry.value));
}

} // namespace ZTools
