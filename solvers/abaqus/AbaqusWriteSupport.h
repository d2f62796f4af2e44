#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "femodel/FemModel.h"

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>

namespace ZTools {
namespace AbaqusSupport {

/// A text attribute of the condition; "" when it has none.
inline String ConditionText(const FemModel::BoundCond& condition, const char* key)
{
    return condition.attrs && condition.attrs->Has(key) ? condition.attrs->GetString(key) : String();
}

/// An int attribute of the condition; fallback when it has none.
inline int ConditionInt(const FemModel::BoundCond& condition, const char* key, int fallback)
{
    return condition.attrs && condition.attrs->Has(key) ? condition.attrs->GetInt(key) : fallback;
}

/// Whether the condition has the attribute.
inline bool ConditionHas(const FemModel::BoundCond& condition, const char* key)
{
    return condition.attrs && condition.attrs->Has(key);
}

/// Lines of a block gathered and handed to the stream in large pieces.
class LineBuffer {
public:
    explicit LineBuffer(std::ostream& out) : out_(out) { text_.resize(kSize); }
    ~LineBuffer() { Flush(); }
    LineBuffer(const LineBuffer&) = delete;
    LineBuffer& operator=(const LineBuffer&) = delete;

    /// Room for one line of at most `need` characters.
    char* Room(size_t need)
    {
        if (kSize - used_ < need)
            Flush();
        return text_.data() + used_;
    }
    /// Takes the text written into the room up to end.
    void Done(const char* end) { used_ = static_cast<size_t>(end - text_.data()); }
    /// Hands the lines gathered to the stream.
    void Flush()
    {
        out_.write(text_.data(), static_cast<std::streamsize>(used_));
        used_ = 0;
    }

private:
    static constexpr size_t kSize = 1 << 16;
    std::ostream& out_;
    std::string text_;
    size_t used_ = 0;
};

/// The keys of a table in ascending order: the same model always gives the same deck.
template <class Value>
List<int> SortedKeys(const Dict<int, Value>& table)
{
    List<int> keys;
    for (auto entry : table)
        keys.Append(entry.key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace AbaqusSupport
} // namespace ZTools
