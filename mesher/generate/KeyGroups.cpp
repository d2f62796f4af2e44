#include "mesher/generate/KeyGroups.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace Msh3D {

namespace {

// Runs up to this length are sorted by insertion: a mesh vertex has a few dozen records.
constexpr int kInsertionRun = 32;
// Distinct rests of one run labelled at most; runs with more are sorted.
constexpr int kMaxLabels = 64;

} // namespace

void KeyGroups::SortByLead(const std::vector<int>& leads, std::vector<int>& runStarts)
{
    const int n = static_cast<int>(leads.size());
    const auto [low, high] = std::minmax_element(leads.begin(), leads.end());
    const std::int64_t range = std::int64_t{*high} - *low + 1;
    records.resize(n);
    // Ids far sparser than the records would make the count table the larger part.
    if (range > 2 * std::int64_t{n} + 1024) {
        std::iota(records.begin(), records.end(), 0);
        std::stable_sort(records.begin(), records.end(), [&leads](int a, int b) { return leads[a] < leads[b]; });
        for (int k = 0; k < n; ++k)
            if (k == 0 || leads[records[k]] != leads[records[k - 1]])
                runStarts.push_back(k);
        runStarts.push_back(n);
        return;
    }
    // The runs come from the count table: reading the ids in sorted order would
    // be one more miss per record.
    const int base = *low;
    std::vector<int> offsets(static_cast<std::size_t>(range) + 1, 0);
    for (int lead : leads)
        offsets[lead - base + 1] += 1;
    for (std::size_t i = 1; i < offsets.size(); ++i) {
        if (offsets[i] > 0)
            runStarts.push_back(offsets[i - 1]);
        offsets[i] += offsets[i - 1];
    }
    runStarts.push_back(n);
    for (int i = 0; i < n; ++i)
        records[offsets[leads[i] - base]++] = i;
}

void KeyGroups::SplitRun(int begin, int end, std::vector<std::uint64_t>& rests)
{
    // Records of the run ascend, so ordering by (rest, record) keeps record order within a group.
    const int count = end - begin;
    int* run = records.data() + begin;
    if (SplitByLabels(begin, count, rests))
        return;
    if (count <= kInsertionRun) {
        for (int i = 1; i < count; ++i) {
            const std::uint64_t rest = rests[i];
            const int record = run[i];
            int j = i;
            for (; j > 0 && rests[j - 1] > rest; --j) {
                rests[j] = rests[j - 1];
                run[j] = run[j - 1];
            }
            rests[j] = rest;
            run[j] = record;
        }
    } else {
        std::vector<std::pair<std::uint64_t, int>> pairs(count);
        for (int i = 0; i < count; ++i)
            pairs[i] = {rests[i], run[i]};
        std::sort(pairs.begin(), pairs.end());
        for (int i = 0; i < count; ++i) {
            rests[i] = pairs[i].first;
            run[i] = pairs[i].second;
        }
    }
    for (int i = 0; i < count; ++i)
        if (i == 0 || rests[i] != rests[i - 1])
            starts.push_back(begin + i);
}

bool KeyGroups::SplitByLabels(int begin, int count, const std::vector<std::uint64_t>& rests)
{
    // A run holds a few distinct rests (the edges or faces at one vertex), so
    // each record is labelled with its rest's place among those seen, the few
    // distinct rests are ordered, and the records are dealt out by label: the
    // order of the sorts, without moving records once per place they pass.
    // A run of one rest is one group as it stands.
    const std::uint64_t first = rests[0];
    int same = 1;
    while (same < count && rests[same] == first)
        ++same;
    if (same == count) {
        starts.push_back(begin);
        return true;
    }
    // The labels seen are found by hashing the rest into twice as many slots
    // as labels (slot = label + 1, 0 for none), not by a walk over them all.
    constexpr int kSlotBits = 7;
    static_assert((1 << kSlotBits) >= 2 * kMaxLabels);
    std::uint8_t slots[1 << kSlotBits] = {};
    std::uint64_t values[kMaxLabels];
    int sizes[kMaxLabels];
    int distinct = 0;
    labels.resize(count);
    for (int i = 0; i < count; ++i) {
        const std::uint64_t rest = rests[i];
        unsigned slot = static_cast<unsigned>((rest * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
        while (slots[slot] != 0 && values[slots[slot] - 1] != rest)
            slot = (slot + 1) & ((1u << kSlotBits) - 1);
        if (slots[slot] == 0) {
            if (distinct == kMaxLabels)
                return false;
            values[distinct] = rest;
            sizes[distinct] = 0;
            slots[slot] = static_cast<std::uint8_t>(++distinct);
        }
        const int label = slots[slot] - 1;
        sizes[label] += 1;
        labels[i] = static_cast<std::uint8_t>(label);
    }
    int byValue[kMaxLabels];
    for (int k = 0; k < distinct; ++k) {
        int j = k;
        for (; j > 0 && values[byValue[j - 1]] > values[k]; --j)
            byValue[j] = byValue[j - 1];
        byValue[j] = k;
    }
    int at[kMaxLabels];
    for (int k = 0, start = 0; k < distinct; ++k) {
        at[byValue[k]] = start;
        starts.push_back(begin + start);
        start += sizes[byValue[k]];
    }
    int* run = records.data() + begin;
    dealt.resize(count);
    for (int i = 0; i < count; ++i)
        dealt[at[labels[i]]++] = run[i];
    std::copy(dealt.begin(), dealt.begin() + count, run);
    return true;
}

void KeyGroups::OrderGroups(std::vector<int>& scratch)
{
    const int groupCount = static_cast<int>(starts.size()) - 1;
    std::fill(scratch.begin(), scratch.end(), -1);
    for (int group = 0; group < groupCount; ++group)
        scratch[records[starts[group]]] = group;
    groupOrder.reserve(groupCount);
    for (int group : scratch)
        if (group >= 0)
            groupOrder.push_back(group);
}

} // namespace Msh3D
