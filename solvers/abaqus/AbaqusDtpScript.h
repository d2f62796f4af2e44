#pragma once
#include "base/String.h"
#include "records/AbaqusOutOptions.h"

namespace ZTools {

/// Writes "writeDtpFile.py" beside the job's deck (jobPath: the deck's path
/// without extension; in "." when the options include no path), the script
/// ABAQUS's Python runs to copy the job's output database into a ".dtp"
/// results file, and sets command to the line that runs it. python3 1 writes
/// the syntax of release 2024 on, 0 the older one; a release named in the
/// executable overrides it. False when the script could not be written.
bool WriteAbaqusDtpScript(const String& jobPath, const AbaqusOutOptions& options, String& command, int python3);
/// The Python function ScalarData(data) of the results scripts: the value of
/// a scalar output, which comes bare or as a sequence of one component (by
/// release); None for a vector or tensor. Lines without a last end of line.
extern const char* const PythonScalarData;
/// "True" or "False".
const char* PythonBool(bool value);
/// The text as a single-quoted Python string literal: quote, backslash and
/// control characters escaped.
String PythonLiteral(const String& text);

} // namespace ZTools
