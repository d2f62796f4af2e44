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
