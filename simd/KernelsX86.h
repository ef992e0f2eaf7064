// simd/KernelsX86.h: the x86-64 kernels behind simd/Kernels.h, one file for each instruction
// set (KernelsAvx2.cpp, KernelsAvx512.cpp), and what each set is: the features its code is
// compiled for and the same features asked of the processor. Kernels.cpp calls a kernel only
// where the processor has every feature of its set.
#pragma once
#include <cstddef>
#include <cstdint>

#include "simd/Kernels.h"

#if defined(SKRIB_SIMD) && defined(__x86_64__)
#define SKRIB_X86_KERNELS 1

#define SKRIB_AVX2 __attribute__((target("avx2,popcnt")))
inline bool HasAvx2Set()
{
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
}

#define SKRIB_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi2,popcnt")))
inline bool HasAvx512Set()
{
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")
           && __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2")
           && __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
}

// The room a block path step needs: two bytes an input byte of the widest step and what its
// stores reach beyond.
constexpr ptrdiff_t STEP_ROOM = 256;

// The kernels of each set, with the signatures of those of simd/Kernels.h.
TBlockKernel<CByteKernelTables> RunByteKernelAvx2, RunByteKernelAvx512;
TBlockKernel<CUtf8KernelTables> RunUtf8KernelAvx2, RunUtf8KernelAvx512;
TBlockKernel<CUnicodeKernelTables> RunUnicodeKernelAvx2, RunUnicodeKernelAvx512;
TBKKernel RunBKKernelAvx2, RunBKKernelAvx512;
TScanKernel ScanCommonBytesAvx2, ScanCommonBytesAvx512;
TLowScanKernel ScanLowBytesAvx2;   // the AVX-512 level's too
#endif
