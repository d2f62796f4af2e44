#pragma once
#include <utility>

namespace ZTools {

/// Runs read(copy) on a copy of target and moves the copy into target only when
/// read returns. A reader that throws on bad input, part way through, so leaves
/// the record it fills as it was: nothing lost and nothing half-written.
template <class Record, class Read>
void ReadAllOrNothing(Record& target, Read&& read)
{
    Record copy(target);
    std::forward<Read>(read)(copy);
    target = std::move(copy);
}

} // namespace ZTools
