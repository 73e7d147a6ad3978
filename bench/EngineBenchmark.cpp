#include "KRVZelkCompression.h"
#include "KRVZelkTransfo.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

enum class Signal
{
    programme, // tone bursts, a sweep, noise, silence and a long decay into the denormal range
    rising     // a tone rising slowly from -40 dB to +6 dB: the solve runs to the end every sample
};

// Ten seconds of stereo at the given rate.
struct Programme
{
    Programme (Signal signal, double rate)
    {
        const auto seconds = static_cast<size_t> (rate);
        std::mt19937 random (1234);
        std::normal_distribution<double> noise (0.0, 0.12);

        for (size_t i = 0; i < 10 * seconds; ++i)
        {
            const double t = static_cast<double> (i) / rate;
            double l = 0.0, r = 0.0;

            if (signal == Signal::rising)
            {
                const double level = std::pow (10.0, (-40.0 + 4.6 * t) / 20.0);
                l = level * std::sin (2.0 * M_PI * 220.0 * t);
                r = level * std::sin (2.0 * M_PI * 220.0 * t + 0.5);
            }
            else
                switch (i / (2 * seconds))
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

const Programme& programme (Signal signal = Signal::programme, double rate = sampleRate)
{
    // each made on first use: a filtered run needs only its own
    if (signal == Signal::rising)
    {
        if (rate > 50000.0)
        {
            static const Programme rising96 (Signal::rising, 96000.0);
            return rising96;
        }
        static const Programme rising44 (Signal::rising, 44100.0);
        return rising44;
    }

    if (rate > 50000.0)
    {
        static const Programme programme96 (Signal::programme, 96000.0);
        return programme96;
    }
    static const Programme programme44 (Signal::programme, 44100.0);
    return programme44;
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

// The reference loop and the fast one in turn on the same blocks, each block
// timed on its own: both costs per frame and their ratio, from one run.
void BM_CompressorReferenceAndFast (benchmark::State& state)
{
    const auto signal = static_cast<Signal> (state.range (0));
    const double rate = static_cast<double> (state.range (1));
    const bool highRatio = state.range (2) != 0;
    const int channels = static_cast<int> (state.range (3));

    const auto& source = programme (signal, rate);
    std::unique_ptr<KRVZelkCompression> compressors[2];
    for (auto& c : compressors)
    {
        c = std::make_unique<KRVZelkCompression>();
        c->highRatio = highRatio;
        c->stereoLink = 0.5;
        c->updateCeiling();
        c->prepareToPlay (rate, channels);
    }

    std::vector<std::vector<float>> buffers (static_cast<size_t> (channels), std::vector<float> (blockSize));
    std::vector<float*> pointers;
    for (auto& b : buffers)
        pointers.push_back (b.data());

    const size_t length = source.left.size();
    size_t position = 0;
    double seconds[2] {};

    auto runBlock = [&] (int which) {
        for (size_t c = 0; c < buffers.size(); ++c)
        {
            const auto& from = c % 2 == 0 ? source.left : source.right;
            std::copy_n (from.begin() + static_cast<std::ptrdiff_t> (position), blockSize, buffers[c].begin());
        }

        const auto start = std::chrono::steady_clock::now();
        if (which == 0)
            compressors[0]->processSamplesReference (pointers.data(), blockSize);
        else
            compressors[1]->processSamples (pointers.data(), blockSize);
        benchmark::DoNotOptimize (buffers[0].data());
        benchmark::ClobberMemory();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        seconds[which] += took.count();
        return took.count();
    };

    for (auto _ : state)
    {
        runBlock (0);
        state.SetIterationTime (runBlock (1));

        position += blockSize;
        if (position + blockSize > length)
            position = 0;
    }

    const auto frames = static_cast<double> (state.iterations() * blockSize);
    state.counters["reference_per_frame"] = benchmark::Counter (seconds[0] / frames * 1e9);
    state.counters["fast_per_frame"] = benchmark::Counter (seconds[1] / frames * 1e9);
    state.counters["speedup"] = benchmark::Counter (seconds[0] / seconds[1]);
}
BENCHMARK (BM_CompressorReferenceAndFast)
    ->ArgNames ({ "rising", "rate", "highRatio", "channels" })
    ->ArgsProduct ({ { 0, 1 }, { 44100, 96000 }, { 0, 1 }, { 2 } })
    ->ArgsProduct ({ { 0, 1 }, { 44100 }, { 0 }, { 1, 3 } })
    ->UseManualTime()
    ->Unit (benchmark::kMicrosecond);

// The fast stereo path (in the lanes of a register) and the reference, channel after channel.
struct TransfoReference
{
    void processSamples (float** channels, int numSamples)
    {
        for (int c = 0; c < transfo.numChannels; ++c)
            transfo.processSamplesReference (channels[c], numSamples, c);
    }

    KRVZelkTransfo& transfo;
};

void BM_TransfoStereo (benchmark::State& state)
{
    KRVZelkTransfo transfo;
    transfo.humFrequency = static_cast<double> (state.range (0));
    transfo.prepareToPlay (sampleRate, 2);

    if (state.range (1) != 0)
    {
        TransfoReference reference { transfo };
        runProgramme (state, reference);
    }
    else
        runProgramme (state, transfo);
}
BENCHMARK (BM_TransfoStereo)->ArgNames ({ "humHz", "reference" })->ArgsProduct ({ { 0, 50 }, { 0, 1 } });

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
