#include "NeedleBallistics.h"

#include "DornSmallVu.h"

#include <algorithm>
#include <math.h>

namespace NeedleBallistics
{
namespace
{
constexpr float fullScaleDb = 100.0f;
constexpr float minimumStepSeconds = 0.01f; // keeps the speed finite for steps in the same millisecond
} // namespace

float targetPosition (float gainReductionDb) noexcept
{
    if (gainReductionDb < fullScaleDb)
        return 0.95f - 0.9f * powf (10.0f, gainReductionDb * -0.05f);

    return 0.95f;
}

float meanGainReduction (const double* channelValues, int numChannels) noexcept
{
    if (numChannels <= 0)
        return 0.0f;

    const double n = numChannels;
    double sum = 0.0;

    for (int c = 0; c < numChannels; ++c)
        sum += channelValues[c] / n;

    return static_cast<float> (sum);
}

float drawnX (const DornSmallVu& needle) noexcept
{
    return (1.0f - needle.needlePosition) * static_cast<float> (needle.getWidth());
}

bool step (DornSmallVu& needle, float gainReductionDb, uint32_t nowMs) noexcept
{
    // unsigned difference: true elapsed time across the counter's wrap
    const float dt = static_cast<float> (nowMs - needle.lastUpdateMs) / 1000.0f;
    needle.lastUpdateMs = nowMs;

    const float target = targetPosition (gainReductionDb);
    const float speed = (target - needle.needlePosition) / std::max (dt, minimumStepSeconds);
    needle.needleVelocity = speed * needle.velocitySmoothing + (1.0f - needle.velocitySmoothing) * needle.needleVelocity;

    float p = needle.needleVelocity * dt + needle.needlePosition;
    p = std::max (p, 0.0f);
    p = std::min (p, 1.0f);

    if (p == needle.needlePosition)
        return false;

    needle.needlePosition = p;
    return true;
}
} // namespace NeedleBallistics
