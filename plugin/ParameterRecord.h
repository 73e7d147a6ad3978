#pragma once

#include "AnalogSetting.h"
#include "RelaxedAtomic.h"

#include <cstdint>

/** The twelve parameters in engine units, then the mono flag. Fields are
    written by host, message and audio threads alike, so each is atomic; a
    program change copies the whole record field by field. */
struct ParameterRecord
{
    RelaxedAtomic<double> In { 0.1 };
    RelaxedAtomic<double> Out { 0.7 };
    RelaxedAtomic<bool> Rel1 { false };
    RelaxedAtomic<bool> Rel2 { false };
    RelaxedAtomic<bool> DS { false };
    RelaxedAtomic<int32_t> Mode { 0 };     // 0 "2:1", 1 "20:1", 2 fixed gain, 3 bypassed
    RelaxedAtomic<int32_t> Ceiling { 10 }; // step index, 0..20
    RelaxedAtomic<double> Attack { 0.2 };
    RelaxedAtomic<double> StereoLink { 0.0 };
    RelaxedAtomic<double> Level { 13.790836922 };
    AnalogSetting Analog;                  // 0 off, 1 with 50 Hz hum, 2 with 60 Hz hum; keeps its hum
    RelaxedAtomic<double> Mix { 1.0 };
    RelaxedAtomic<bool> mono { true };     // fewer than two input channels; not a parameter
};
