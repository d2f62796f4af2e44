#include "base/SettingsRegistry.h"

#include "base/Logger.h"
#include "base/Platform.h"
#include "base/TextCatalog.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace ZTools {

namespace {

const char* const kRuntimeSection = "runtime_only";

bool IsSettingsPrintable(char c)
{
    return c >= 0x20 && c <= 0x7e;
}

bool IsOctalEscapeDigit(char c)
{
    return c >= '0' && c <= '7';
}

int HexEscapeValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The escape letters of the control characters 7 to 13.
const char kControlEscapes[] = "abtnvfr";

} // namespace

SettingsRegistry& SettingsRegistry::Instance()
{
    static SettingsRegistry registry;
    return registry;
}

void SettingsRegistry::SetName(const char* name)
{
    name_ = String(name);
}

String SettingsRegistry::ProfileDirectory()
{
    if (const char* profile = std::getenv("USERPROFILE"))
        return String(profile);
    if (const char* home = std::getenv("HOME"))
        return String(home);
    return Platform::UserHomeDirectory();
}

String SettingsRegistry::HomeDirectory()
{
    if (const char* profile = std::getenv("USERPROFILE"))
        return String(profile);
    if (const char* home = std::getenv("HOME"))
        return String(home);
    if (const char* homePath = std::getenv("HOMEPATH")) {
        const char* drive = std::getenv("HOMEDRIVE");
        return String(drive != nullptr ? drive : "c:") + homePath;
    }
    return Platform::UserHomeDirectory();
}

String SettingsRegistry::ProfilePath() const
{
    return String::Format("%s/%s.ini", static_cast<const char*>(ProfileDirectory()),
        static_cast<const char*>(name_));
}

String SettingsRegistry::LegacyPath(const char* vendor, const char* application) const
{
    return String::Format("%s/foxrc/%s/%s.ini", static_cast<const char*>(ProfileDirectory()), vendor,
        application);
}

String SettingsRegistry::UnquoteValue(const char* raw)
{
    if (raw[0] != '"')
        return String(raw);
    std::string value;
    const char* p = raw + 1;
    while (*p != '\0' && *p != '"') {
        if (*p != '\\') {
            value += *p++;
            continue;
        }
        ++p; // the backslash
        if (*p == '\0')
            break;
        if (const char* letter = std::strchr(kControlEscapes, *p)) {
            value += static_cast<char>(7 + (letter - kControlEscapes));
            ++p;
        } else if (IsOctalEscapeDigit(*p)) {
            int byte = 0;
            for (int digits = 0; digits < 3 && IsOctalEscapeDigit(*p); ++digits)
                byte = byte * 8 + (*p++ - '0');
            value += static_cast<char>(byte & 0xff);
        } else if (*p == 'x' && HexEscapeValue(p[1]) >= 0) {
            ++p;
            int byte = 0;
            for (int digits = 0; digits < 2 && HexEscapeValue(*p) >= 0; ++digits)
                byte = byte * 16 + HexEscapeValue(*p++);
            value += static_cast<char>(byte);
        } else {
            value += *p++; // quotes, a backslash, a lone "x" and any other character stand for themselves
        }
    }
    return String(value.c_str());
}

String SettingsRegistry::QuoteValue(const char* value, bool always)
{
    std::size_t length = std::strlen(value);
    bool needsQuotes = always || (length > 0 && (value[0] == ' ' || value[length - 1] == ' '));
    for (const char* p = value; *p != '\0' && !needsQuotes; ++p)
        needsQuotes = !IsSettingsPrintable(*p) || *p == '"' || *p == '\'' || *p == '\\';
    if (!needsQuotes)
        return String(value);
    std::string quoted = "\"";
    for (const char* p = value; *p != '\0'; ++p) {
        unsigned char byte = static_cast<unsigned char>(*p);
        if (byte >= 7 && byte <= 13) {
            quoted += '\\';
            quoted += kControlEscapes[byte - 7];
        } else if (*p == '"' || *p == '\'' || *p == '\\') {
            quoted += '\\';
            quoted += *p;
        } else if (!IsSettingsPrintable(*p)) {
            static const char kHex[] = "0123456789ABCDEF";
            quoted += "\\x";
            quoted += kHex[byte >> 4];
            quoted += kHex[byte & 15];
        } else {
            quoted += *p;
        }
    }
    quoted += '"';
    return String(quoted.c_str());
}

bool SettingsRegistry::Parse(const char* path)
{
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        return false;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return false;
    file.close();

    String current;
    bool haveSection = false;
    auto reject = [path](int lineNumber, const char* message) {
        std::fprintf(stderr, "%s %d %s\n", path, lineNumber, message);
    };
    std::size_t start = 0;
    int lineNumber = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end;
        if (start < text.size() && text[start] == '\r' && start + 1 < text.size() && text[start + 1] == '\n')
            start += 2;
        else if (start < text.size())
            start += 1;
        ++lineNumber;

        std::size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos || line[at] == '#' || line[at] == ';')
            continue;

        if (line[at] == '[') {
            std::size_t nameStart = at + 1;
            std::size_t close = nameStart;
            while (close < line.size() && IsSettingsPrintable(line[close]) && line[close] != ']')
                ++close;
            if (close >= line.size() || line[close] != ']') {
                reject(lineNumber, "illegal section name.");
                continue;
            }
            if (close == nameStart)
                continue; // "[]" leaves the current section as it is
            current = String(line.substr(nameStart, close - nameStart).c_str());
            sections_.Set(current, Section());
            haveSection = true;
            continue;
        }

        if (!haveSection) {
            reject(lineNumber, "settings entry should follow a section.");
            continue;
        }
        // The key is the first character and everything after it up to '='.
        std::size_t equals = at + 1;
        while (equals < line.size() && IsSettingsPrintable(line[equals]) && line[equals] != '=')
            ++equals;
        if (equals >= line.size() || line[equals] != '=') {
            reject(lineNumber, "expected '=' to follow key.");
            continue;
        }
        std::size_t valueEnd = equals + 1;
        while (valueEnd < line.size() && IsSettingsPrintable(line[valueEnd]))
            ++valueEnd;
        String key(line.substr(at, equals - at).c_str());
        String raw(line.substr(equals + 1, valueEnd - equals - 1).c_str());
        sections_.Get(current).Set(key, UnquoteValue(raw));
    }
    modified_ = true;
    return true;
}

bool SettingsRegistry::LoadFrom(const char* directory)
{
    return Parse(String::Format("%s/%s.ini", directory, static_cast<const char*>(name_)));
}

bool SettingsRegistry::Load()
{
    return LoadFrom(ProfileDirectory());
}

bool SettingsRegistry::LoadProfile(const char* vendor, const char* application)
{
    String path = ProfilePath();
    if (Parse(path))
        return true;
    String legacy = LegacyPath(vendor, application);
    if (!Parse(legacy))
        return false;
    Logger::Instance().Warning(TextCatalog::Instance().TranslateC("Preference file moved from %s to %s"),
        static_cast<const char*>(legacy), static_cast<const char*>(path));
    Save();
    WriteString(kRuntimeSection, "new_registry_file", "true");
    return true;
}

const String* SettingsRegistry::FindValue(const char* section, const char* key) const
{
    const Section* entries = sections_.Find(String(section));
    return entries != nullptr ? entries->Find(String(key)) : nullptr;
}

String SettingsRegistry::ReadString(const char* section, const char* key, const char* defaultValue) const
{
    const String* value = FindValue(section, key);
    return value != nullptr ? *value : String(defaultValue);
}

int SettingsRegistry::ReadInt(const char* section, const char* key, int defaultValue) const
{
    const String* value = FindValue(section, key);
    return value != nullptr ? std::atoi(*value) : defaultValue;
}

double SettingsRegistry::ReadReal(const char* section, const char* key, double defaultValue) const
{
    const String* value = FindValue(section, key);
    return value != nullptr ? std::atof(*value) : defaultValue;
}

bool SettingsRegistry::ReadBool(const char* section, const char* key, bool defaultValue) const
{
    const String* value = FindValue(section, key);
    if (value == nullptr)
        return defaultValue;
    String word = value->Lower();
    for (const char* yes : {"true", "yes", "on", "1"}) {
        if (std::strcmp(word, yes) == 0)
            return true;
    }
    for (const char* no : {"false", "no", "off", "0"}) {
        if (std::strcmp(word, no) == 0)
            return false;
    }
    return defaultValue;
}

void SettingsRegistry::WriteString(const char* section, const char* key, const char* value)
{
    String name(section);
    if (!sections_.Contains(name))
        sections_.Set(name, Section());
    sections_.Get(name).Set(String(key), String(value));
    modified_ = true;
}

void SettingsRegistry::DeleteEntry(const char* section, const char* key)
{
    Section* entries = sections_.Find(String(section));
    if (entries == nullptr || !entries->Contains(String(key)))
        return;
    entries->Remove(String(key));
    modified_ = true;
}

void SettingsRegistry::Write(std::ostream& out) const
{
    for (auto section : sections_) {
        if (std::strcmp(section.key, kRuntimeSection) == 0)
            continue;
        out << '[' << static_cast<const char*>(section.key) << "]\n";
        for (auto entry : section.value)
            out << static_cast<const char*>(entry.key) << '=' << static_cast<const char*>(QuoteValue(entry.value))
                << '\n';
        out << '\n';
    }
}

void SettingsRegistry::Print(std::ostream& out) const
{
    Write(out);
}

bool SettingsRegistry::Save()
{
    if (!modified_)
        return true;
    return SaveTo(ProfilePath());
}

bool SettingsRegistry::SaveAs(const char* path)
{
    return SaveTo(String(path));
}

bool SettingsRegistry::SaveTo(const String& path)
{
    // A failed save never leaves a half-written settings file behind.
    std::ostringstream text;
    Write(text);
    const std::string bytes = text.str();
    if (!Platform::SaveFileWhole(path, bytes.data(), bytes.size())) {
        std::fprintf(stderr, "Unable to save registry.\n");
        return false;
    }
    modified_ = false;
    return true;
}

} // namespace ZTools
