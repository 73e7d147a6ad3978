// The cost of a new plug-in instance, as a host with many tracks pays it: the
// first construction in the process also computes the compressor's tables.

#include "TarnixAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
void BM_ProcessorConstruction (benchmark::State& state)
{
    // the first, outside the timing: it computes the shared tables
    auto first = std::make_unique<TarnixAudioProcessor>();

    for (auto _ : state)
    {
        auto processor = std::make_unique<TarnixAudioProcessor>();
        benchmark::DoNotOptimize (processor.get());
    }
}
BENCHMARK (BM_ProcessorConstruction)->Unit (benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
