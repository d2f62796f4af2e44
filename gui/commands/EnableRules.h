#pragma once
// When each menu command may be chosen: a pure reading of the core's state,
// shared by the application object's commands and the task commands.

namespace ZCore {
class Z3DCore;
}

/// Whether the command registered under the name may run now, by its rule
/// over the core's state; commands without a rule (and unknown names) are
/// always enabled. The rule's parts are tested left to right and the first
/// failing part ends the test; reading the crack-front template parameters
/// makes the core's defaults when it holds none, and nothing else is changed.
bool CommandEnabled(const char* name, ZCore::Z3DCore& core);

/// The rule text of a registered name ("!unsaved mesh flaw ..."; "|" between
/// alternatives), or null for a command that is always enabled.
const char* CommandRule(const char* name);
