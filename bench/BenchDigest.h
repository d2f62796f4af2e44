// The digest a case shows as a counter, so that a change to the code measured
// can be checked to leave its results as they were.
#pragma once

#include <cstdint>
#include <cstring>

namespace ZBench {

/// FNV-1a over the bytes of the values given, in the order given.
struct Hash {
    std::uint64_t value = 1469598103934665603ull;

    template <typename T>
    void Add(const T& item)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &item, sizeof(T));
        for (const unsigned char byte : bytes) {
            value ^= byte;
            value *= 1099511628211ull;
        }
    }

    /// The low 48 bits, which a counter's double holds exactly.
    double Counter() const { return static_cast<double>(value & ((std::uint64_t(1) << 48) - 1)); }
};

} // namespace ZBench
