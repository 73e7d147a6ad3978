#pragma once

/** Where the engine's filters are designed. JUCE's designs at or beyond half
    the sample rate blow up or fold over to other frequencies, so a design
    frequency that the rate cannot carry moves close below half the rate;
    every frequency the rate carries is designed where it is, to the bit. */
namespace FilterDesign
{
/** The share of the rate a design frequency moves to when it reaches half the
    rate: the closest of the fixed shares to the full-band response, by its
    gain across the band that remains. */
constexpr double highestShareOfRate = 0.45;

/** The rate the description's 44.1 kHz coefficients belong to. */
constexpr double referenceRate = 44100.0;

/** Whether the rate carries a design at this frequency. */
inline bool fitsBelowHalfTheRate (double frequency, double sampleRate) noexcept
{
    return frequency < 0.5 * sampleRate;
}

/** The frequency itself where the rate carries it, else highestShareOfRate of the rate. */
inline double withinBand (double frequency, double sampleRate) noexcept
{
    return fitsBelowHalfTheRate (frequency, sampleRate) ? frequency : highestShareOfRate * sampleRate;
}
} // namespace FilterDesign
