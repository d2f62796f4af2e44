#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <future>
#include <thread>
#include <vector>

namespace ZTools {

/// Calls run(0) .. run(parts - 1), part 0 on this thread and the others on
/// threads of their own, and returns when all are done. A part that cannot
/// be given a thread runs here. The parts must not throw: each keeps what
/// went wrong for the caller to judge in part order.
template <class Run>
void RunParts(std::size_t parts, const Run& run)
{
    std::vector<std::future<void>> jobs;
    for (std::size_t part = 1; part < parts; ++part)
        jobs.push_back(std::async(std::launch::async | std::launch::deferred, [&run, part] { run(part); }));
    run(0);
    for (std::future<void>& job : jobs)
        job.get();
}

/// RunParts of parts that may throw: once all are done, what the first part
/// in part order to fail threw passes on.
template <class Run>
void RunPartsOrThrow(std::size_t parts, const Run& run)
{
    std::vector<std::exception_ptr> failed(parts);
    RunParts(parts, [&](std::size_t part) {
        try {
            run(part);
        } catch (...) {
            failed[part] = std::current_exception();
        }
    });
    for (const std::exception_ptr& failure : failed)
        if (failure)
            std::rethrow_exception(failure);
}

/// Entries of a table a part of a pass takes at the least: below that, a
/// thread of its own costs more than it saves.
inline constexpr std::size_t kEntriesPerPart = 8192;

/// How many parts a pass over `items` things is cut into: one for each
/// `perPart` of them, at most one for each core and at most 8. A pass over a
/// large table waits mostly on memory, which several cores wait on at once.
inline std::size_t PartsFor(std::size_t items, std::size_t perPart = kEntriesPerPart)
{
    const std::size_t cores = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
    return std::clamp<std::size_t>(items / std::max<std::size_t>(perPart, 1), 1, cores);
}

/// A table's WalkAhead cut into `parts` ranges of its buckets, walked side by
/// side: visit(part, key, value) sees the entries of each part in the walk's
/// order, and the parts in part order hold the walk's order. What the first
/// part in part order to fail threw passes on once all are done.
template <class Table, class Ahead, class Visit>
void WalkInParts(const Table& table, std::size_t parts, const Ahead& ahead, const Visit& visit)
{
    parts = std::max<std::size_t>(parts, 1);
    const std::int64_t buckets = table.BucketCount();
    const auto bound = [&](std::size_t part) {
        return static_cast<int>(buckets * static_cast<std::int64_t>(part) / static_cast<std::int64_t>(parts));
    };
    RunPartsOrThrow(parts, [&](std::size_t part) {
        table.WalkAheadIn(bound(part), bound(part + 1), ahead,
                          [&](const auto& key, const auto& value) { visit(part, key, value); });
    });
}

/// The entries of a table for which keep(key, value) holds, as `make(key,
/// value)` in the walk's order, found in parts side by side.
template <class Item, class Table, class Ahead, class Keep, class Make>
std::vector<Item> CollectInParts(const Table& table, std::size_t parts, const Ahead& ahead, const Keep& keep,
                                 const Make& make)
{
    parts = std::max<std::size_t>(parts, 1);
    std::vector<std::vector<Item>> found(parts);
    WalkInParts(table, parts, ahead, [&](std::size_t part, const auto& key, const auto& value) {
        if (keep(key, value))
            found[part].push_back(make(key, value));
    });
    std::size_t total = 0;
    for (const std::vector<Item>& items : found)
        total += items.size();
    std::vector<Item> all = std::move(found[0]);
    all.reserve(total);
    for (std::size_t part = 1; part < parts; ++part)
        all.insert(all.end(), found[part].begin(), found[part].end());
    return all;
}

} // namespace ZTools
