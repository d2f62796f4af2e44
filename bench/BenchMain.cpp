#include "base/Platform.h"

#include <benchmark/benchmark.h>

// The benchmarks run as the program does, memory pages included; the peers
// measured beside them share the process and so the same pages.
int main(int argc, char** argv)
{
    ZTools::Platform::RestartWithLargePages(argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
