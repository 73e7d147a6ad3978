#pragma once

/** Values of the compressor's circuit that its sample loops share. */
namespace CompressionCircuit
{
constexpr double inputScale = 0.01165;       // volts entering the circuit per unit of level
constexpr double pinchOffVoltage = -8.4;     // the JFET's
constexpr double fetParallelConductance = 0.000273972602739726; // 1 / 3650 ohms
constexpr double minVcaGain = 1.7671232876712328;  // 1 + 2800 / 3650
constexpr double maxVcaGain = 63.22222222222222;   // 1 + 2800 / 45
constexpr double controlVoltageLimit = 15.0;
constexpr double bisectionTolerance = 5e-6;
constexpr int maxBisectionSteps = 20;
constexpr double kneeVoltage = 2.5;
constexpr double detectorTimeConstant = 0.004; // seconds

// release network
constexpr double nodeCurrentLimit = -1e-6;
constexpr double holdResistanceScale = 1.8;
constexpr double releaseSeries = 47000.0;

// program capacitor comparator
constexpr double programThreshold = 3.6;
constexpr double programRail = 15.0;
constexpr double programFloorLow = -1.3636363636;
constexpr double programFastResistance = 1000.0;
constexpr double programSlowResistance = 2000.0;
} // namespace CompressionCircuit
