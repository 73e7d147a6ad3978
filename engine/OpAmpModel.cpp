#include "OpAmpModel.h"

#include <algorithm>

void OpAmpModel::prepare (double sampleRate)
{
    maxStep = (slewRate * 1e6) / sampleRate;
}

void OpAmpModel::setFeedbackResistor (double ohms)
{
    if (ohms != feedbackResistance)
    {
        feedbackResistance = ohms;
        gain = ohms / groundResistance + 1.0;
    }
}

void OpAmpModel::setGroundResistor (double ohms)
{
    // the VCA stage sets this every sample from a table that moves in steps
    if (ohms != groundResistance)
    {
        groundResistance = ohms;
        gain = feedbackResistance / ohms + 1.0;
    }
}

double OpAmpModel::processSample (double input)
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
