#pragma once

#include <cstddef>
#include <exception>
#include <future>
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

} // namespace ZTools
