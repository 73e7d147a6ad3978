#include "KRVZelkCompression.h"
#include "KRVZelkTransfo.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

// Ten seconds of stereo programme: tone bursts, a sweep, noise, silence and a
// long decay into the denormal range, where slow paths would show.
struct Programme
{
    Programme()
    {
        const auto seconds = static_cast<size_t> (sampleRate);
        std::mt19937 random (1234);
        std::normal_distribution<double> noise (0.0, 0.12);

        for (size_t i = 0; i < 10 * seconds; ++i)
        {
            const double t = static_cast<double> (i) / sampleRate;
            const size_t segment = i / (2 * seconds);
            double l = 0.0, r = 0.0;

            switch (segment)
            {
                case 0: // 1 kHz bursts, 100 ms on and off
                    l = r = (static_cast<int> (t * 10.0) % 2 == 0 ? 0.5 : 0.0) * std::sin (2.0 * M_PI * 1000.0 * t);
                    break;
                case 1: // logarithmic sweep, 20 Hz to 20 kHz
                {
                    const double u = t - 2.0;
                    const double phase = 2.0 * M_PI * 20.0 * 2.0 / std::log (1000.0) * (std::pow (1000.0, u / 2.0) - 1.0);
                    l = 0.25 * std::sin (phase);
                    r = 0.25 * std::sin (phase + 0.3);
                    break;
                }
                case 2:
                    l = noise (random);
                    r = noise (random);
                    break;
                case 3: // silence
                    break;
                default: // a burst left to decay towards nothing
                    l = r = 0.8 * std::exp (-(t - 8.0) * 40.0) * std::sin (2.0 * M_PI * 220.0 * t);
                    break;
            }

            left.push_back (static_cast<float> (l));
            right.push_back (static_cast<float> (r));
        }
    }

    std::vector<float> left, right;
};

const Programme& programme()
{
    static const Programme p;
    return p;
}

template <typename Effect>
void runProgramme (benchmark::State& state, Effect& effect)
{
    const auto& source = programme();
    std::vector<float> left (blockSize), right (blockSize);
    float* channels[] { left.data(), right.data() };
    const size_t length = source.left.size();
    size_t position = 0;

    for (auto _ : state)
    {
        std::copy_n (source.left.begin() + static_cast<std::ptrdiff_t> (position), blockSize, left.begin());
        std::copy_n (source.right.begin() + static_cast<std::ptrdiff_t> (position), blockSize, right.begin());
        effect.processSamples (channels, blockSize);
        benchmark::DoNotOptimize (left.data());
        benchmark::ClobberMemory();

        position += blockSize;
        if (position + blockSize > length)
            position = 0;
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
    // shown in seconds per stereo frame, with an SI prefix (n for nanoseconds)
    state.counters["per_frame"] = benchmark::Counter (static_cast<double> (state.iterations() * blockSize),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CompressorStereo (benchmark::State& state)
{
    auto compressor = std::make_unique<KRVZelkCompression>();
    compressor->highRatio = state.range (0) != 0;
    compressor->stereoLink = 0.5;
    compressor->updateCeiling();
    compressor->prepareToPlay (sampleRate, 2);
    runProgramme (state, *compressor);
}
BENCHMARK (BM_CompressorStereo)->ArgName ("highRatio")->Arg (0)->Arg (1);

void BM_TransfoStereo (benchmark::State& state)
{
    KRVZelkTransfo transfo;
    transfo.humFrequency = static_cast<double> (state.range (0));
    transfo.prepareToPlay (sampleRate, 2);
    runProgramme (state, transfo);
}
BENCHMARK (BM_TransfoStereo)->ArgName ("humHz")->Arg (0)->Arg (50);

void BM_CompressorConstruction (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto compressor = std::make_unique<KRVZelkCompression>();
        benchmark::DoNotOptimize (compressor.get());
    }
}
BENCHMARK (BM_CompressorConstruction)->Unit (benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
