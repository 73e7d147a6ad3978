#pragma once

#include "ParameterRecord.h"

/** The host parameters: indices, names, defaults and the conversions between
    normalised host values and the record's engine units. */
namespace ParameterTable
{
enum Index : int
{
    In,
    Out,
    Rel1,
    Rel2,
    DS,
    Mode,
    Ceiling,
    Attack,
    StereoLink,
    Level,
    Analog,
    Mix,
    count
};

/** Negative indices are invalid too: the index is tested as an unsigned number. */
inline bool isValid (int index) noexcept
{
    return static_cast<uint32_t> (index) < static_cast<uint32_t> (count);
}

/** The parameter's name, or an empty text for an invalid index. */
const char* name (int index) noexcept;

/** The normalised default, or 0 for an invalid index. */
float defaultValue (int index) noexcept;

/** Converts a normalised value into the record, unclamped; an invalid index
    changes nothing. A value that is no finite number, or whose conversion
    overflows single precision, is refused: false, and the record keeps its value. */
bool store (ParameterRecord& record, int index, float normalised) noexcept;

/** Converts a saved normalised value into the record so that it reads back as
    exactly that value: as store does, except where store's single-precision
    arithmetic would land one step off (Level). */
void restore (ParameterRecord& record, int index, float normalised) noexcept;

/** The normalised value of a record field, or 0 for an invalid index. */
float normalised (const ParameterRecord& record, int index) noexcept;

/** The release resistance, in ohms, that the two release switches select. */
double releaseResistance (bool rel1, bool rel2) noexcept;

/** The attack resistance, in ohms, of an Attack setting of 0..1. */
double attackResistance (double attack) noexcept;
} // namespace ParameterTable
