#pragma once

#include <cmath>
#include <limits>

/** A capacitor charged through a resistor, reduced to a one-pole section.
    The owner moves state itself with the coefficient setResistance returns. */
class RcSection
{
public:
    RcSection (double capacitanceFarads, double nominalOhms);

    /** Sets the sample period and applies the nominal resistance afresh. */
    void prepare (double sampleRate);

    /** Returns 1 - e^(-T / (R C)) for R = ohms, remembering the last one. */
    double setResistance (double ohms) noexcept
    {
        if (ohms == lastResistance)
            return lastCoefficient;

        lastResistance = ohms;

        // single precision on purpose: the modelled coefficients are those of expf
        const auto exponent = static_cast<float> (-samplePeriod / (capacitance * ohms));
        const float decay = ::expf (exponent);
        lastCoefficient = 1.0 - static_cast<double> (decay);
        return lastCoefficient;
    }

    double capacitance;
    double nominalResistance;
    double samplePeriod = 0.0;
    double state = 0.0;
    double lastResistance = std::numeric_limits<double>::quiet_NaN();
    double lastCoefficient = 0.0;
};
