#pragma once
#include "base/List.h"

namespace ZTools {

/// Values with one check flag each, for check-list widgets.
template <class T>
class CheckList {
public:
    virtual ~CheckList() = default;

    /// Number of values.
    int Count() const { return values.Count(); }
    /// Adds a value with its flag.
    void Append(const T& value, bool checked)
    {
        checks.Append(checked);
        values.Append(value);
    }

    List<bool> checks;   ///< one flag per value
    List<T> values;
};

} // namespace ZTools
