// simd/KernelsX86.h: the x86-64 kernels behind convert/VectorKernels.h, one file for
// each instruction set (VectorKernelsAvx2.cpp, VectorKernelsAvx512.cpp). Each is compiled for
// its instructions alone; VectorKernels.cpp calls one only where the processor has them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "simd/Kernels.h"

#if defined(SKRIB_SIMD) && defined(__x86_64__)
#define SKRIB_X86_KERNELS 1

// The room a step needs: two bytes an input byte of the widest step and what its stores
// reach beyond.
constexpr ptrdiff_t STEP_ROOM = 256;

size_t RunByteKernelAvx2(const CByteKernelTables& t, const uint8_t* p, size_t nSize,
                         uint8_t*& pOut, const uint8_t* pOutEnd, int64_t& nColumn);
size_t RunUtf8KernelAvx2(const CUtf8KernelTables& t, const uint8_t* p, size_t nSize,
                         uint8_t*& pOut, const uint8_t* pOutEnd, int64_t& nColumn);
size_t RunByteKernelAvx512(const CByteKernelTables& t, const uint8_t* p, size_t nSize,
                           uint8_t*& pOut, const uint8_t* pOutEnd, int64_t& nColumn);
size_t RunUtf8KernelAvx512(const CUtf8KernelTables& t, const uint8_t* p, size_t nSize,
                           uint8_t*& pOut, const uint8_t* pOutEnd, int64_t& nColumn);
size_t RunUnicodeKernelAvx512(const CUnicodeKernelTables& t, const uint8_t* p, size_t nSize,
                              uint8_t*& pOut, const uint8_t* pOutEnd, int64_t& nColumn);
size_t RunBKKernelAvx512(const CBKKernelTables& t, const uint8_t* p, size_t nSize,
                         uint8_t*& pOut);
#endif
