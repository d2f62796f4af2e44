#pragma once

namespace ZTools {

/// Reports a broken internal invariant on standard error and aborts.
[[noreturn]] void AssertFailed(const char* condition, const char* file, int line);

/// The source file of a compiler-given path (__FILE__, a source location)
/// as messages name it: from the source tree's top folder on
/// ("mesher/solid/SolidModel.cpp"), else its last component. The compiler
/// gives the absolute path of the tree the file was built in, which says
/// nothing to a user and, through a shared compiler cache, may be another
/// tree's. Points into the given text.
const char* SourceFileName(const char* path);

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
