// convert/AsciiRun.h: how many bytes from p on are plain ASCII (0x20..0x7E): characters that
// every encoding of the tool writes as they are and that need no rule. The block path copies
// them in bulk. The widest kernel the processor has is chosen when first asked: AVX2 (32 bytes
// a step), else SSE2 (16 bytes, every x86-64), else one byte at a time (other processors, or a
// build with SKRIB_SIMD off).
#pragma once
#include <cstddef>
#include <cstdint>

using CAsciiRunCounter = size_t (*)(const uint8_t* p, size_t nSize);

// The kernel in use, chosen at the first call.
size_t CountPlainAscii(const uint8_t* p, size_t nSize);

// Each kernel, for the tests: null where this build or this processor has none.
CAsciiRunCounter GetAsciiRunKernel(const char* szName);   // "scalar", "sse2", "avx2"
const char* GetAsciiRunKernelName();                      // the one CountPlainAscii uses
