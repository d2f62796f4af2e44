// Every benchmark case starts from the generator state of a fresh process, so
// that a case's digest is the same whether it runs alone or after others.
#pragma once
#include "geometry/PlanarMesh.h"

#include <benchmark/benchmark.h>

namespace ZBench {

/// The planar triangulator's jitter state at start-up, before any case drew from it.
inline const int kStartJitterState = ZTools::PlanarMesh::JitterState();

/// The Setup of every case, run before each of its runs. Only the jitter
/// generator carries state from one case to the next: the inside test
/// seeds its own generator from the point at every call.
inline void FreshGenerators(const benchmark::State&)
{
    ZTools::PlanarMesh::RestoreJitterState(kStartJitterState);
}

} // namespace ZBench
