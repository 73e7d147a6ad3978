#include "OpAmpModel.h"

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
