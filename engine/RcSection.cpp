#include "RcSection.h"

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
