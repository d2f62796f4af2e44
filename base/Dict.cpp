#include "base/Dict.h"

#include "base/ExceptBase.h"

#include <cmath>

namespace ZTools {

std::int32_t DictHash(double key)
{
    // Truncate as the processor's conversion does: out of range and NaN give INT32_MIN.
    if (!(key > -2147483649.0 && key < 2147483648.0))
        return INT32_MIN;
    return static_cast<std::int32_t>(key);
}

std::int32_t DictHash(const String& key)
{
    std::uint32_t h = 0;
    for (const char* p = key; *p; ++p) {
        const auto byte = static_cast<std::int8_t>(*p);
        h = (h << 4) + static_cast<std::uint32_t>(static_cast<std::int32_t>(byte));
        const std::uint32_t g = h & 0xF0000000u;
        if (g != 0)
            h ^= g >> 24;
        h &= ~g;
    }
    // The top four bits are clear after every step, so the value is never negative.
    return static_cast<std::int32_t>(h);
}

void ThrowDictKeyError(const String& key, const SourceLocation& where)
{
    throw LookupError(String::FormatUnbounded("key %s not present in the dictionary", key.CStr()), where);
}

} // namespace ZTools
