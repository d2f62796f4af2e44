#pragma once
#include "base/Dict.h"
#include "base/String.h"

namespace ZTools {

/// Translates user-visible texts through a GNU message catalogue (".mo").
/// Without a loaded catalogue, and for texts it does not hold, a text comes
/// back as written.
class TextCatalog {
public:
    /// The single catalogue, created empty and disabled on first call.
    static TextCatalog& Instance();

    TextCatalog() = default;

    /// Loads `name` + ".mo"; true when the whole file was read, which enables
    /// the catalogue. Failures are reported on standard error.
    bool Load(const char* name);
    /// Loads the catalogue of a language from a directory; a language name
    /// other than letters and '_' is refused, so it cannot lead elsewhere.
    bool LoadLanguage(const char* directory, const char* language);
    /// Whether a language name is made of letters and '_' only (and not empty).
    static bool IsLanguageName(const char* language);

    /// The translation of the text, or the text itself. The pointer stays
    /// valid until the second following call, so two results can be held.
    const char* Translate(const String& text);
    /// The same for a C text.
    const char* TranslateC(const char* text);

    /// Writes every entry as "source | translation" to standard output.
    void Dump() const;

    /// Whether a catalogue was loaded completely.
    bool Enabled() const { return enabled_; }
    /// Number of translations held.
    int Count() const { return messages_.Count(); }

private:
    bool enabled_ = false;
    Dict<String, String> messages_;
    String results_[2];
    bool nextResult_ = false;
};

/// Whether two printf formats take the same arguments in the same order:
/// their conversion specifiers agree one by one ("%%" is no conversion).
bool SamePrintfConversions(const char* first, const char* second);

} // namespace ZTools
