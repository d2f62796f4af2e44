#pragma once
#include "command/ZclCommandTable.h"

#include <ostream>

/// What the reference page says of one command beside its parameters.
struct CommandDoc {
    const char* name;
    /// One or two sentences: what the command does.
    const char* summary;
    /// A statement that uses the command as a script would.
    const char* example;
};

/// The page text of every command, in the order of the reference page.
const CommandDoc* CommandDocs(int& count);

/// Writes the batch command reference (Markdown): every command of the table
/// in the order of `CommandDocs`, each with its summary, its parameters with
/// their value types, whether they are required and their defaults as the
/// table declares them, and its example. A command of the table without a
/// page text is listed last under "Commands without a description", so the
/// page never leaves one out.
void WriteCommandReference(const ZclCommandTable& table, std::ostream& out);
