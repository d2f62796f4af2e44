#pragma once
#include "base/String.h"

#include <cstddef>
#include <cstdint>

// The few operating-system services the base library needs, kept in one place
// so that the rest of the code stays portable.
namespace ZTools::Platform {

/// A moment in UTC: whole seconds since 1970-01-01 00:00 and milliseconds.
struct UtcTime {
    int64_t seconds = 0;
    int milliseconds = 0;
};

/// The system clock in UTC with millisecond resolution.
UtcTime CurrentUtcTime();

/// The id of the running process.
int ProcessId();

/// The user's home directory from the account database; "/" when it is unknown.
String UserHomeDirectory();

/// Creates or truncates `path`, writes `size` bytes of `data`, checks every
/// write and flushes them to the disk. A file that could not be written
/// completely is removed again. False on any failure (errno tells why).
bool WriteFileSynced(const char* path, const char* data, std::size_t size);

/// Moves `source` onto `target` in one step, replacing an existing target, and
/// makes the change durable. False when the move failed; then both stay.
bool ReplaceFile(const char* source, const char* target);

} // namespace ZTools::Platform
