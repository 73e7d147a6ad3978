#include "FactoryPrograms.h"

namespace FactoryPrograms
{
namespace
{
struct Program
{
    const char* name;
    double in, out;
    bool rel1, rel2, ds;
    int32_t mode, ceiling;
    double attack, stereoLink, level;
    int32_t analog;
    double mix;
};

constexpr double busLevel = 8.70142984; // the calibration all but the first share

constexpr Program programs[count] {
    { "Default",      0.1,  0.7, false, false, false, 0, 10, 0.2, 0.0, 13.790836922, 1, 1.0 },
    { "Vocal",        0.06, 0.7, true,  true,  false, 0, 8,  0.2, 0.0, busLevel,     1, 1.0 },
    { "De-Ess",       0.08, 0.7, false, false, false, 1, 10, 0.2, 0.0, busLevel,     1, 1.0 },
    { "Drums fast",   0.04, 0.7, false, false, false, 0, 12, 0.2, 0.0, busLevel,     1, 1.0 },
    { "Drums smooth", 0.04, 0.7, true,  true,  false, 0, 16, 1.0, 0.0, busLevel,     1, 1.0 },
    { "Bus",          0.07, 0.7, false, false, false, 0, 8,  0.5, 0.4, busLevel,     1, 1.0 },
    { "Bass",         0.06, 0.7, true,  false, false, 0, 16, 0.2, 0.0, busLevel,     1, 1.0 },
};
} // namespace

const char* name (int index) noexcept
{
    return programs[index].name;
}

void write (ParameterRecord& r, int index) noexcept
{
    const auto& p = programs[index];
    r.In = p.in;
    r.Out = p.out;
    r.Rel1 = p.rel1;
    r.Rel2 = p.rel2;
    r.DS = p.ds;
    r.Mode = p.mode;
    r.Ceiling = p.ceiling;
    r.Attack = p.attack;
    r.StereoLink = p.stereoLink;
    r.Level = p.level;
    r.Analog = p.analog;
    r.Mix = p.mix;
    r.mono = true;
}
} // namespace FactoryPrograms
