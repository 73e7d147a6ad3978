#pragma once

#include "ParameterRecord.h"

/** The seven factory programs. */
namespace FactoryPrograms
{
constexpr int count = 7;

/** The program's name; index 0..6. */
const char* name (int index) noexcept;

/** Writes program index's values into a record; index 0..6. */
void write (ParameterRecord& record, int index) noexcept;
} // namespace FactoryPrograms
