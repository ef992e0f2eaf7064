// simd/KernelsPortable.h: the kernels in plain C++, for every processor: the level "none" and
// builds without the vector kernels. They take eight bytes at a time as one 64-bit word (SWAR).
#pragma once
#include <cstddef>
#include <cstdint>

#include "simd/Kernels.h"

TLowScanKernel ScanLowBytesPortable;
TScanKernel ScanCommonBytesPortable;
TBlockKernel<CUtf8KernelTables> RunUtf8KernelPortable;
