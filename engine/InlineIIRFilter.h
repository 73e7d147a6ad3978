#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A juce::IIRFilter whose coefficients and state a fast loop can take into a
    local Step, run inline sample by sample, and hand back. Step runs exactly
    the arithmetic of processSingleSampleRaw, which is compiled out of line;
    processSamples is that arithmetic without the snap to zero, which it
    applies to the state once at the end of the block. */
class InlineIIRFilter : public juce::IIRFilter
{
public:
    struct Step
    {
        float c0, c1, c2, c3, c4;
        float v1, v2;

        float process (float in) noexcept
        {
            auto out = c0 * in + v1;

            JUCE_SNAP_TO_ZERO (out);

            v1 = c1 * in - c3 * out + v2;
            v2 = c2 * in - c4 * out;

            return out;
        }
    };

    /** Whether processSamples filters at all: setCoefficients makes a filter active. */
    bool isActive() const noexcept { return active; }

    Step takeStep() const noexcept
    {
        const float* c = coefficients.coefficients;
        return { c[0], c[1], c[2], c[3], c[4], v1, v2 };
    }

    void keepStep (const Step& step) noexcept
    {
        v1 = step.v1;
        v2 = step.v2;
    }
};
