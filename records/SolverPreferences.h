#pragma once
#include "base/SettingsRegistry.h"
#include "records/AbaqusOutOptions.h"
#include "records/AnsysOutOptions.h"
#include "records/NastranOutOptions.h"
#include "records/SierraOutOptions.h"
#include "records/TarmekOutOptions.h"

namespace ZTools {

// Fill a fresh option record from the user's solver preferences (the
// sections "z3d_ansys", "z3d_abaqus", "z3d_nastran", "z3d_sierra" and
// "z3d_tarmek"). A key that is missing, or a boolean no reader understands,
// leaves the field at its present value.

/// Reads the ANSYS preferences; a solver number other than 1, 2 or 3 gives 0.
void LoadSolverPreferences(AnsysOutOptions& options,
                           const SettingsRegistry& settings = SettingsRegistry::Instance());
/// Reads the ABAQUS preferences.
void LoadSolverPreferences(AbaqusOutOptions& options,
                           const SettingsRegistry& settings = SettingsRegistry::Instance());
/// Reads the NASTRAN preferences.
void LoadSolverPreferences(NastranOutOptions& options,
                           const SettingsRegistry& settings = SettingsRegistry::Instance());
/// Reads the Sierra preferences.
void LoadSolverPreferences(SierraOutOptions& options,
                           const SettingsRegistry& settings = SettingsRegistry::Instance());
/// Reads the Tarmek preferences.
void LoadSolverPreferences(TarmekOutOptions& options,
                           const SettingsRegistry& settings = SettingsRegistry::Instance());

} // namespace ZTools
