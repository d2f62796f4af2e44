#pragma once
#include "base/String.h"
#include "records/AnsysOutOptions.h"

namespace ZTools {

/// Composes the batch command line of an ANSYS run on the model file from the
/// run options and stores it in the options' command text: the quoted
/// executable, product, memory, processors, parallel mode, the user's own
/// arguments, the job name and the quoted input deck and output listing. An
/// empty file name, or one holding a double quote or a line break (it could
/// not stand inside the quoted arguments), stores an empty command; the
/// latter with a warning.
void AnsysJobCommand(const String& modelFileName, AnsysOutOptions& options);

/// Rewrites the "-i " and "-o " arguments of a command the user may have
/// edited for a new model file, keeping everything else; an old argument is
/// replaced up to its ".cdb" or ".out" and its closing quote, and a missing
/// output argument is appended. An empty command stays empty; a file name
/// that cannot be quoted empties the command with a warning.
void AnsysUpdateCommandFiles(String& command, bool includePath, const String& modelFileName);

} // namespace ZTools
