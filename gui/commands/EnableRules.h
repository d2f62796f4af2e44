#pragma once
// When each menu command may be chosen: a pure reading of the core's state,
// shared by the application object's commands and the task commands.

#include "base/String.h"

namespace ZCore {
class Z3DCore;
}

/// Whether the command registered under the name may run now, by its rule
/// over the core's state; commands without a rule (and unknown names) are
/// always enabled. The rule's parts are tested left to right and the first
/// failing part ends the test; reading the crack-front template parameters
/// makes the core's defaults when it holds none, and nothing else is changed.
bool CommandEnabled(const char* name, ZCore::Z3DCore& core);

/// What a command that its rule disables waits for, in the user's words:
/// "Needs " and each unmet condition of the rule's last alternative (the one
/// of an open model) that has a text, with where to get it; empty when the
/// command is enabled or no unmet condition has a text.
ZTools::String CommandNeeds(const char* name, ZCore::Z3DCore& core);

/// The rule text of a registered name ("!unsaved mesh flaw ..."; "|" between
/// alternatives), or null for a command that is always enabled.
const char* CommandRule(const char* name);
