#pragma once

/** Where the engine's filters are designed. JUCE's designs at or beyond half
    the sample rate blow up or fold over to other frequencies, so a filter
    whose design frequency the rate cannot carry moves it close below half the
    rate or keeps its 44.1 kHz coefficients, whichever sounds nearer; every
    frequency the rate carries is designed where it is, to the bit. */
namespace FilterDesign
{
/** The share of the rate a design frequency moves to when it reaches half the
    rate: of the fixed shares, one of those whose gain over the band that
    remains keeps nearest the full-band one. */
constexpr double highestShareOfRate = 0.45;

/** The rate whose coefficients a filter may keep where its own rate cannot carry it. */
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
