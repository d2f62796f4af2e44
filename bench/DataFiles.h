// Where the benchmarks write their data files before moving them into place.
#pragma once
#include <string>
#include <unistd.h>

namespace ZBench {

/// The name a data file is written under before it is renamed to `path`: one
/// of this process's own, so that two runs sharing a build folder never write
/// into, or rename away, each other's half-written file. Both write the same
/// seeded bytes, so whichever rename comes last leaves a whole file.
inline std::string PartialFileFor(const std::string& path)
{
    return path + "." + std::to_string(::getpid()) + ".part";
}

}  // namespace ZBench
