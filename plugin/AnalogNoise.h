#pragma once

#include <array>
#include <cstdint>

/** The faint white noise floor of the analog circuit, uniform within
    +-1.5e-5. Its values come from the C library's rand() algorithm, computed
    here without the library's lock and per processor rather than process-wide:
    a fresh generator yields what rand() yields in a fresh process. */
class AnalogNoise
{
public:
    AnalogNoise() noexcept;

    /** The next value of the sequence, 0 .. 2147483647. */
    int32_t nextRandom() noexcept;

    /** Adds one noise value to every sample, channel after channel. */
    void addTo (float* const* channels, int numChannels, int numSamples) noexcept;

    /** The noise value for one random number, in single precision. */
    static float noiseFor (int32_t random) noexcept;

private:
    static constexpr int lag = 31;
    std::array<uint32_t, lag> state {};
    int front = 3;
    int rear = 0;
};
