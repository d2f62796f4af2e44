#pragma once
#include "base/List.h"
#include "base/String.h"

namespace ZTools {

// Preparation of ANSYS inputs that ANSYS itself turns into a .cdb deck before
// the import: a database (.db) and a Workbench solver input (.dat).

/// Writes "dbconv.mac" beside the database (it resumes the database and
/// writes the .cdb of the same base name) and stores the command that runs
/// it. A base name outside [A-Za-z0-9_.-] or longer than 32 characters, or
/// a macro that cannot be written, leaves the command empty with a warning.
void AnsysDbToCdb(const String& dbFileName, const String& executable, const String& product, String& command);

/// Edits the Workbench input in place (a "_orig_" copy kept beside it) so
/// that ANSYS writes the .cdb at its first solve and one load-step file per
/// solve instead of solving, and stores the command that runs it. The
/// command stays empty when the file cannot be opened, copied or replaced,
/// or its base name cannot stand in the commands.
void AnsysPrepareWbDat(const String& datFileName, const String& executable, String& command);

/// Fills the list with the load-step files B.s01, B.s02, ... beside the .cdb
/// (up to the first missing one) and, when there is one, appends to the .cdb
/// (a "_orig_" copy kept beside it) the commands that read and solve them.
void AnsysAppendLoadStepInputs(const String& cdbFileName, List<String>& loadStepFiles);

} // namespace ZTools
