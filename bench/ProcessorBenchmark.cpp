// What a host pays for the plug-in: a new instance (the first construction in
// the process also computes the compressor's tables), and processBlock per
// stereo frame with the default program, hum and analog noise included.

#include "TarnixAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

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

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

// 48 kHz stereo in blocks of 512, programme-like: a tone with bursts and noise.
void BM_ProcessorBlock (benchmark::State& state)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int seconds = 10;

    std::vector<float> left, right;
    std::mt19937 random (99);
    std::normal_distribution<double> noise (0.0, 0.1);
    for (int i = 0; i < seconds * static_cast<int> (rate); ++i)
    {
        const double t = i / rate;
        const double level = std::fmod (t, 1.0) < 0.5 ? 0.5 : 0.05;
        left.push_back (static_cast<float> (level * std::sin (2.0 * M_PI * 330.0 * t) + level * noise (random)));
        right.push_back (static_cast<float> (level * std::sin (2.0 * M_PI * 440.0 * t) + level * noise (random)));
    }

    TarnixAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, rate, blockSize);
    processor.prepareToPlay (rate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    size_t position = 0;

    for (auto _ : state)
    {
        buffer.copyFrom (0, 0, left.data() + position, blockSize);
        buffer.copyFrom (1, 0, right.data() + position, blockSize);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));

        position += blockSize;
        if (position + blockSize > left.size())
            position = 0;
    }

    state.counters["per_frame"] = benchmark::Counter (static_cast<double> (state.iterations() * blockSize),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_ProcessorBlock)->Unit (benchmark::kMicrosecond);

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
} // namespace

BENCHMARK_MAIN();
