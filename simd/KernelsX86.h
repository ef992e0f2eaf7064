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

size_t RunByteKernelAvx2(const CByteKernelTables& t, const uint8_t* p, size_t nSize,
                         uint8_t*& pOut, const uint8_t* pOutEnd, int64_t& nColumn);
size_t RunUtf8KernelAvx2(const CUtf8KernelTables& t, const uint8_t* p, size_t nSize,
                         uint8_t*& pOut, const uint8_t* pOutEnd, int64_t& nColumn);
size_t ScanCommonBytesAvx2(const uint8_t* p, size_t nSize, CCommonByteCounts& counts,
                           bool& bTrailYo, bool& bYo, bool& bMultiByte);

size_t RunByteKernelAvx512(const CByteKernelTables& t, const uint8_t* p, size_t nSize,
                           uint8_t*& pOut, const uint8_t* pOutEnd, int64_t& nColumn);
size_t RunUtf8KernelAvx512(const CUtf8KernelTables& t, const uint8_t* p, size_t nSize,
                           uint8_t*& pOut, const uint8_t* pOutEnd, int64_t& nColumn);
size_t RunUnicodeKernelAvx512(const CUnicodeKernelTables& t, const uint8_t* p, size_t nSize,
                              uint8_t*& pOut, const uint8_t* pOutEnd, int64_t& nColumn);
size_t RunBKKernelAvx512(const CBKKernelTables& t, const uint8_t* p, size_t nSize,
                         uint8_t*& pOut);
size_t ScanCommonBytesAvx512(const uint8_t* p, size_t nSize, CCommonByteCounts& counts,
                             bool& bTrailYo, bool& bYo, bool& bMultiByte);
#endif
