#pragma once

#include <cstdint>

class DornSmallVu;

/** How the gain-reduction needle moves toward the reduction it shows. */
namespace NeedleBallistics
{
/** The resting position for a reduction in dB: linear in its gain factor,
    0.05 at no reduction, 0.95 from 100 dB (and for a NaN). */
float targetPosition (float gainReductionDb) noexcept;

/** The mean of the channels' reductions, in channel order, each divided by
    the count before it is summed. 0 for no channels. */
float meanGainReduction (const double* channelValues, int numChannels) noexcept;

/** The needle's x in the meter's pixels, as the meter paints it. */
float drawnX (const DornSmallVu& needle) noexcept;

/** The software renderer places edges to 1/256 of a pixel: a smaller move paints nothing new. */
constexpr float smallestVisibleMove = 1.0f / 256.0f;

/** One step at millisecond counter now: updates the needle's speed and position
    against the time since its last step. Returns true when the position moved,
    which is when the needle needs repainting. */
bool step (DornSmallVu& needle, float gainReductionDb, uint32_t nowMs) noexcept;
} // namespace NeedleBallistics
