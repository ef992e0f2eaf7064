// driver/Batch.h: one file's conversion: its reader, its writer and the output mode's converter.
#pragma once
#include "driver/Modes.h"

// Converts params.m_strInName into params.m_strOutName with the streams and the converter
// that the two mode letters select (both must pass CheckModes). The converter prints its
// failure line; the reason goes to standard error here. True when the output was written whole.
bool ConvertFile(const CConvParams& params);
