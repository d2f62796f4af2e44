#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/Trivex.h"

namespace ZTools {

/// How a grow-and-merge step joins prior crack fronts into one new front. The
/// names are those of the command parameters the description is built from.
struct FrontMergeData {
    /// Points of the merged new front; first and last equal for a closed front.
    List<Trivex> merge_fit_points;
    /// The prior fronts merged, in joining order.
    List<int> front_merge_index;
    /// Per merged front, whether it is joined in its own direction.
    List<bool> front_merge_order;
    /// The prior fronts grown on their own.
    List<int> front_not_merged;
    /// The new front of the first front not merged.
    List<Trivex> not_merged_fit_points;
    /// The prior fronts kept unchanged.
    List<int> front_skipped;
    /// Prior front index to the front index in the grown flaw; every merged
    /// front maps to the index of the lowest-numbered one.
    Dict<int, int> frontIndexMap;
};

} // namespace ZTools
