#pragma once

namespace ZTools {

/// Asks for the cache line holding `address` ahead of its use; a hint only,
/// which never faults and changes no answer. An asm statement rather than
/// __builtin_prefetch: the optimiser counts the builtin as free of effects, so
/// a helper holding nothing else is taken for pure and its calls dropped.
inline void PrefetchLine(const void* address)
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 (%0)" : : "r"(address));
#else
    __builtin_prefetch(address);
#endif
}

} // namespace ZTools
