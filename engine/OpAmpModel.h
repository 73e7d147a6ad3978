#pragma once

#include <algorithm>

/** A non-inverting op-amp stage: gain Rf / Rg + 1, a slew-rate limit and
    supply rails. Values are in volts, ohms and volts per microsecond. */
class OpAmpModel
{
public:
    /** Derives the largest per-sample step from the slew rate. */
    void prepare (double sampleRate);

    void setFeedbackResistor (double ohms);

    void setGroundResistor (double ohms) noexcept
    {
        // the VCA stage sets this every sample from a table that moves in steps
        if (ohms != groundResistance)
        {
            groundResistance = ohms;
            gain = feedbackResistance / ohms + 1.0;
        }
    }

    /** One sample through the stage: gain, then slew limit, then rails. */
    double processSample (double input) noexcept
    {
        const double target = gain * input;

        double step = target - lastOutput;
        step = std::min (step, maxStep);
        step = std::max (step, -maxStep);

        double y = lastOutput + step;
        y = std::max (y, -railVoltage);
        y = std::min (y, railVoltage);

        lastOutput = y;
        return y;
    }

    double railVoltage = 12.5;
    double slewRate = 3.0;
    double lastOutput = 0.0;
    double maxStep = 0.0;
    double feedbackResistance = 0.0;
    double groundResistance = 1000.0;
    double gain = 1.0;
};
