#pragma once
// The settings store lives for the process: a test that reads it starts from
// an empty one, as a test in a process of its own does.
#include "base/SettingsRegistry.h"

#include <string>
#include <utility>
#include <vector>

/// Removes every key of every section of the process's settings store.
inline void ClearAllSettings()
{
    ZTools::SettingsRegistry& settings = ZTools::SettingsRegistry::Instance();
    std::vector<std::pair<std::string, std::string>> keys;
    for (auto section : settings.Sections())
        for (auto entry : section.value)
            keys.emplace_back(section.key.CStr(), entry.key.CStr());
    for (const auto& [section, key] : keys)
        settings.DeleteEntry(section.c_str(), key.c_str());
}
