// driver/OutputName.h: the name of a file's output: its extension replaced by the output mode's,
// or the mode's added when the name has none or already has that one.
#pragma once
#include <cstdint>

#include "io/FileName.h"

CFileName DeriveOutputName(const CFileName& strInName, uint16_t chOutMode);
