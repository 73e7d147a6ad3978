#include "RcSection.h"

#include <cmath>

RcSection::RcSection (double capacitanceFarads, double nominalOhms)
    : capacitance (capacitanceFarads), nominalResistance (nominalOhms)
{
}

void RcSection::prepare (double sampleRate)
{
    samplePeriod = 1.0 / sampleRate;
    lastResistance = -nominalResistance; // forces the next call to compute
    setResistance (nominalResistance);
}

double RcSection::setResistance (double ohms)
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
