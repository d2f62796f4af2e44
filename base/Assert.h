#pragma once

namespace ZTools {

/// Reports a broken internal invariant on standard error and aborts.
[[noreturn]] void AssertFailed(const char* condition, const char* file, int line);

} // namespace ZTools

/// Checks an internal invariant (an index the caller guarantees, a state the
/// code itself maintains). Active in the test build only; outside input is
/// always checked with the subsystem's own exceptions instead.
#if defined(ZORVA3D_CHECKS) && ZORVA3D_CHECKS
#define ZASSERT(condition) \
    ((condition) ? static_cast<void>(0) : ::ZTools::AssertFailed(#condition, __FILE__, __LINE__))
#else
#define ZASSERT(condition) static_cast<void>(0)
#endif
