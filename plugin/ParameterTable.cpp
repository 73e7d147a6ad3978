#include "ParameterTable.h"

#include <climits>
#include <cmath>

namespace ParameterTable
{
namespace
{
constexpr const char* names[count] { "In", "Out", "Rel1", "Rel2", "DS", "Mode", "Ceiling", "Attack", "StereoLink", "Level", "Analog", "Mix" };
constexpr float defaults[count] { 0.1f, 0.7f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.2f, 0.0f, 0.5860558f, 0.5f, 1.0f };

// The integer parameters take the floor of an unclamped host value. A value
// that no int can hold (or NaN) must not reach the conversion, which would be
// undefined: it saturates, and NaN reads as 0.
template <typename Float>
int32_t floorToInt (Float value) noexcept
{
    const auto floored = std::floor (value);

    if (! (floored == floored))
        return 0;

    if (floored <= static_cast<Float> (INT32_MIN))
        return INT32_MIN;

    if (floored >= static_cast<Float> (INT32_MAX))
        return INT32_MAX;

    return static_cast<int32_t> (floored);
}

constexpr float switchThreshold = 0.5f; // strictly above is on

// Level's law, but never 0, where the circuit's output scaling 1 / Level has no
// value: v = -1/3 takes the level of the float next to it, toward 0.
float levelOf (float v) noexcept
{
    const float level = v * 15.0f + 5.0f;

    if (level != 0.0f)
        return level;

    return std::nextafter (v, 0.0f) * 15.0f + 5.0f;
}

// The part of a conversion done in single precision, which a finite host value
// far out of range overflows to an infinity (Level from |v| of about 2.27e37).
float singlePrecisionStep (int index, float v) noexcept
{
    switch (index)
    {
        case Mode:    return v * 3.0f;
        case Ceiling: return v * 20.0f;
        case Level:   return levelOf (v);
        case Analog:  return v + v;
        default:      return v;
    }
}
} // namespace

const char* name (int index) noexcept
{
    return isValid (index) ? names[index] : "";
}

float defaultValue (int index) noexcept
{
    return isValid (index) ? defaults[index] : 0.0f;
}

bool store (ParameterRecord& r, int index, float v) noexcept
{
    const float step = singlePrecisionStep (index, v);

    if (! std::isfinite (v) || ! std::isfinite (step))
        return false;

    switch (index)
    {
        case In:         r.In = static_cast<double> (v); break;
        case Out:        r.Out = static_cast<double> (v); break;
        case Rel1:       r.Rel1 = v > switchThreshold; break;
        case Rel2:       r.Rel2 = v > switchThreshold; break;
        case DS:         r.DS = v > switchThreshold; break;
        case Mode:       r.Mode = floorToInt (step); break;
        case Ceiling:    r.Ceiling = floorToInt (static_cast<double> (step) + 0.5); break;
        case Attack:     r.Attack = static_cast<double> (v); break;
        case StereoLink: r.StereoLink = static_cast<double> (v); break;
        case Level:      r.Level = static_cast<double> (step); break;
        case Analog:     r.Analog = floorToInt (step); break;
        case Mix:        r.Mix = static_cast<double> (v); break;
        default:         break;
    }

    return true;
}

void restore (ParameterRecord& r, int index, float v) noexcept
{
    store (r, index, v);

    // e.g. a program's 8.70142984 saves as 0.24676199f, which stores as a Level
    // that reads back one float step lower
    if (index == Level && normalised (r, Level) != v)
        r.Level = static_cast<double> (v) * 15.0 + 5.0;
}

float normalised (const ParameterRecord& r, int index) noexcept
{
    switch (index)
    {
        case In:         return static_cast<float> (r.In.load());
        case Out:        return static_cast<float> (r.Out.load());
        case Rel1:       return r.Rel1 ? 1.0f : 0.0f;
        case Rel2:       return r.Rel2 ? 1.0f : 0.0f;
        case DS:         return r.DS ? 1.0f : 0.0f;
        case Mode:       return static_cast<float> (r.Mode.load()) / 3.0f;
        case Ceiling:    return static_cast<float> (static_cast<double> (static_cast<uint32_t> (r.Ceiling.load())) / 20.0);
        case Attack:     return static_cast<float> (r.Attack.load());
        case StereoLink: return static_cast<float> (r.StereoLink.load());
        case Level:      return static_cast<float> ((r.Level.load() - 5.0) / 15.0);
        case Analog:     return static_cast<float> (r.Analog.load()) * 0.5f;
        case Mix:        return static_cast<float> (r.Mix.load());
        default:         return 0.0f;
    }
}

double releaseResistance (bool rel1, bool rel2) noexcept
{
    constexpr double base = 1000000.0;
    constexpr double rel1Series = 4700000.0;
    constexpr double rel2Series = 19000000.0;
    return base + (rel1 ? rel1Series : 0.0) + (rel2 ? rel2Series : 0.0);
}

double attackResistance (double attack) noexcept
{
    return attack * 277500.0 + 22500.0;
}
} // namespace ParameterTable
