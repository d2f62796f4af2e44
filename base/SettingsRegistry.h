#pragma once
#include "base/Dict.h"
#include "base/String.h"

#include <ostream>

namespace ZTools {

/// The user's settings: sections of key and value texts, read from one
/// settings file and written back on request. The section "runtime_only"
/// holds values of the present run and is never written.
class SettingsRegistry {
public:
    using Section = Dict<String, String>;
    using SectionTable = Dict<String, Section>;

    /// The single store, created empty on first call.
    static SettingsRegistry& Instance();

    SettingsRegistry() = default;

    /// Sets the base name of the settings file.
    void SetName(const char* name);
    /// The base name of the settings file.
    const String& Name() const { return name_; }

    /// The settings file: the profile directory, the name and ".ini".
    String ProfilePath() const;
    /// The former settings file: "foxrc/<vendor>/<application>.ini" in the profile directory.
    String LegacyPath(const char* vendor, const char* application) const;
    /// The profile directory: $USERPROFILE, else $HOME, else the account's home directory.
    static String ProfileDirectory();
    /// The user's home directory: $USERPROFILE, $HOME, $HOMEDRIVE$HOMEPATH, the account's home, "/".
    static String HomeDirectory();

    /// Reads a settings file into the store; false when it cannot be opened.
    /// Rejected lines are reported on standard error with path and line number.
    bool Parse(const char* path);
    /// Parses "<directory>/<name>.ini".
    bool LoadFrom(const char* directory);
    /// Parses the settings file in the profile directory.
    bool Load();
    /// Start-up loading: the settings file, or else the former one, which is
    /// then saved at the new place (a warning tells the user); true when one was read.
    bool LoadProfile(const char* vendor, const char* application);

    /// The stored text, or the default when the section or the key is missing.
    String ReadString(const char* section, const char* key, const char* defaultValue) const;
    /// The stored text as atoi reads it, or the default.
    int ReadInt(const char* section, const char* key, int defaultValue) const;
    /// The stored text as atof reads it, or the default.
    double ReadReal(const char* section, const char* key, double defaultValue) const;
    /// true/yes/on/1 and false/no/off/0 in any case; anything else gives the default.
    bool ReadBool(const char* section, const char* key, bool defaultValue) const;

    /// Sets a value, creating the section when needed.
    void WriteString(const char* section, const char* key, const char* value);
    /// Removes a key; a missing key changes nothing.
    void DeleteEntry(const char* section, const char* key);
    /// All sections, for tests of existence and walks over entries.
    const SectionTable& Sections() const { return sections_; }
    /// Whether something changed since the last load or save.
    bool Modified() const { return modified_; }

    /// Writes the settings file format (without "runtime_only").
    void Write(std::ostream& out) const;
    /// The same as Write.
    void Print(std::ostream& out) const;
    /// Saves to the profile path when something changed; true on success or when nothing changed.
    bool Save();
    /// Saves to the given path even when nothing changed.
    bool SaveAs(const char* path);

    /// The file form of a value: unchanged, or quoted with escapes (always
    /// quoted when `always` is set).
    static String QuoteValue(const char* value, bool always = false);
    /// The value of a raw file text: quoted texts lose their quotes and escapes.
    static String UnquoteValue(const char* raw);

private:
    const String* FindValue(const char* section, const char* key) const;
    bool SaveTo(const String& path);

    String name_;
    bool modified_ = false;
    SectionTable sections_;
};

} // namespace ZTools
