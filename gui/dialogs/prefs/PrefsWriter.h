#pragma once
// Writes one settings section in the forms the preference panels store:
// each panel formats its own values, so that a key always gets the same
// text whichever panel writes it.
#include "base/ObsValue.h"
#include "base/SettingsRegistry.h"
#include "base/String.h"

#include <fx.h>

class PrefsSectionWriter {
public:
    explicit PrefsSectionWriter(const char* section) : section(section) {}

    void Text(const char* key, const FX::FXString& text) const { Store(key, text.text()); }
    void Text(const char* key, const ZTools::String& text) const { Store(key, text.CStr()); }
    /// "%d".
    void Integer(const char* key, int value) const { Store(key, ZTools::String::Format("%d", value).CStr()); }
    /// "%g": six significant digits.
    void Real(const char* key, double value) const { Store(key, ZTools::String::Format("%g", value).CStr()); }
    /// A switch as "1" or "0".
    void Digit(const char* key, bool value) const { Store(key, value ? "1" : "0"); }
    /// A switch as "true" or "false".
    void Word(const char* key, bool value) const { Store(key, value ? "true" : "false"); }
    /// A processor count: below 1 it becomes 1, on screen as well.
    void Processors(const char* key, ZTools::ObsValue<int>& count) const
    {
        if (count.value < 1)
            count.Set(1);
        Integer(key, count.value);
    }

private:
    void Store(const char* key, const char* value) const
    {
        ZTools::SettingsRegistry::Instance().WriteString(section, key, value);
    }

    const char* section;
};
