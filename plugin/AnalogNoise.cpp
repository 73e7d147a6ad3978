#include "AnalogNoise.h"

#include <cstddef>

AnalogNoise::AnalogNoise() noexcept
{
    // the additive feedback generator as seeded with 1, its default seed
    constexpr int64_t modulus = 2147483647;
    state[0] = 1;
    int64_t word = 1;

    for (int i = 1; i < lag; ++i)
    {
        // 16807 * word mod (2^31 - 1), by Schrage's method as the library does it
        const int64_t hi = word / 127773;
        const int64_t lo = word % 127773;
        word = 16807 * lo - 2836 * hi;

        if (word < 0)
            word += modulus;

        state[static_cast<std::size_t> (i)] = static_cast<uint32_t> (word);
    }

    for (int i = 0; i < 10 * lag; ++i)
        nextRandom();
}

int32_t AnalogNoise::nextRandom() noexcept
{
    auto& f = state[static_cast<std::size_t> (front)];
    f += state[static_cast<std::size_t> (rear)];
    const auto result = static_cast<int32_t> (f >> 1);

    front = front + 1 == lag ? 0 : front + 1;
    rear = rear + 1 == lag ? 0 : rear + 1;
    return result;
}

float AnalogNoise::noiseFor (int32_t random) noexcept
{
    float n = static_cast<float> (random) * 4.656613e-10f; // 2^-31
    n = n + n;
    n = n + -1.0f;
    return n * 1.5e-5f;
}

void AnalogNoise::addTo (float* const* channels, int numChannels, int numSamples) noexcept
{
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            channels[c][i] += noiseFor (nextRandom());
}
