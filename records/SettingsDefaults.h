#pragma once
#include "base/SettingsRegistry.h"

#include <span>

namespace ZTools {

/// One built-in setting: its section, its key and the value it has when the
/// settings file lacks it.
struct SettingsDefault {
    const char* section;
    const char* key;
    const char* value;
};

/// The built-in defaults, section by section in the order they are applied.
std::span<const SettingsDefault> SettingsDefaults();

/// Fills the store from the built-in defaults: a missing key gets its table
/// value, a stored one stays (also one no reader understands). An empty GUI
/// font gets the standard font, and the former yellow third highlight colour
/// becomes green. Every table key is written, so the store counts as changed.
void ApplySettingsDefaults(SettingsRegistry& settings);

} // namespace ZTools
