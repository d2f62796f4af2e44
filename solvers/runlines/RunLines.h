#pragma once
#include "base/String.h"
#include "records/SierraOutOptions.h"
#include "records/TarmekOutOptions.h"

namespace ZTools {

/// Sets the options' command to the Tarmek run line: the quoted executable,
/// " -i " and the model path without extension ("_full" appended when a
/// global model is connected and named). An empty model path, or a path or
/// executable holding a double quote or a line break (which the line could
/// not carry), gives an empty command; the latter is warned about.
void MakeTarmekCommand(const String& globalModel, const String& modelPath, TarmekOutOptions& options);

/// Sets the options' command to the Sierra run line: the quoted executable,
/// "  -j " and the processor count, " adagio -i " and the model's file name
/// without directory and extension, then ".i". With a connected global
/// model of extension "i" or "fi" the name gets "_full"; another extension
/// is warned about and the name stays. Empty and unsafe paths as for Tarmek.
void MakeSierraCommand(const String& globalModel, const String& modelPath, SierraOutOptions& options);

} // namespace ZTools
