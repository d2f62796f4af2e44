#pragma once

namespace ZTools {

/// Logs a warning of the FE model: the printf-style text is translated through
/// the UI-text catalogue, then formatted with the arguments and logged at the
/// warning level. The operation that warns goes on.
void FemWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace ZTools
