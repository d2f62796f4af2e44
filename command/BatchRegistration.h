#pragma once
#include "command/ZclCommandTable.h"

#include <ostream>

namespace ZCore {
class Z3DCore;
}

/// Builds every batch command on the core and the log stream (both kept by
/// the commands, not owned) and enters each under its key into the table.
/// The argument count and vector are accepted for callers that pass them;
/// no command reads them.
void RegisterBatchCommands(ZCore::Z3DCore* core, std::ostream* log, ZclCommandTable& table, int argc = 0,
                           char** argv = nullptr);

/// Builds the batch commands again in the place of those of the table (only
/// of the names it has), as a fresh run holds them: nothing a statement left
/// in a command (a template record, a kept list) stays. The commands built
/// before are kept alive in the table, since one of them may be running.
void RenewBatchCommands(ZCore::Z3DCore* core, ZclCommandTable& table);

/// The two halves of RenewBatchCommands, for a statement that is bound to
/// its fresh command before the table takes the fresh commands: builds into
/// `fresh` the batch commands of the names the table has, on the table's log.
void BuildFreshCommands(ZCore::Z3DCore* core, const ZclCommandTable& table, ZclCommandTable& fresh);
/// Puts the commands of `fresh` in the place of the table's; the replaced
/// ones are kept alive in the table.
void PutFreshCommands(ZclCommandTable& table, ZclCommandTable& fresh);
