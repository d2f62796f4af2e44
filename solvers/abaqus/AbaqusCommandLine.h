#pragma once
#include "base/String.h"
#include "records/AbaqusOutOptions.h"

namespace ZTools {

/// Composes the ABAQUS job command line of the deck into options.command: the
/// launcher (quoted), the job name (the deck's base name, with "_full" when an
/// ABAQUS global model is merged), processors, overwrite question and the
/// data-check or analysis switch. An empty deck name gives an empty line.
void ComposeAbaqusCommandLine(const String& globalModelFile, const String& deckFile, AbaqusOutOptions& options);
/// Replaces the job name after every "job=" of the command line by the deck's.
void SetAbaqusJobName(String& commandLine, const String& globalModelFile, const String& deckFile,
                      bool useGlobalModel);

} // namespace ZTools
