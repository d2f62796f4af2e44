#pragma once
#include <cstdint>
#include <cstring>

/// A running hash of 64-bit words (a multiply per word, FNV style), doubles
/// taken by their bits: for tests that pin a mesh to the bit.
class WordDigest {
public:
    void Add(std::uint64_t word)
    {
        value_ ^= word;
        value_ *= 1099511628211ull;
    }
    void AddBits(double value)
    {
        std::uint64_t word;
        std::memcpy(&word, &value, sizeof word);
        Add(word);
    }
    std::uint64_t Value() const { return value_; }

private:
    std::uint64_t value_ = 1469598103934665603ull;
};
