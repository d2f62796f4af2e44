#pragma once
#include "base/List.h"

namespace ZTools {

/// Removes the elements at the given ascending indices (indices past the end
/// are passed over), last first, so that the earlier indices stay valid.
template <class T>
void RemoveIndices(List<T>& list, const List<int>& ascending)
{
    for (int k = ascending.Count() - 1; k >= 0; --k)
        if (ascending[k] < list.Count())
            list.RemoveAt(ascending[k]);
}

} // namespace ZTools
