// simd/DetectKernel.h: the encoding detector's common bytes, 32 at a time: ASCII but 00 and
// 04, and two-byte UTF-8 sequences (a lead C2..DF and one continuation). Neither forms a letter
// pair (a sequence follows a byte below C0), so only four byte counts, the KOI8-R ё sign and
// the UTF-8 state change. AVX-512 (64 bytes a step) or AVX2 (32) chosen at run time; elsewhere,
// or in a build with SKRIB_SIMD off, it takes nothing and the detector's own loop does all.
#pragma once
#include <cstddef>
#include <cstdint>

struct CCommonByteCounts
{
    uint64_t m_nD0 = 0;         // bytes D0 and D1
    uint64_t m_nD1 = 0;
    uint64_t m_n80to9F = 0;     // bytes 80..9F
    uint64_t m_nB0toCF = 0;     // bytes B0..CF
};

// Whole steps from p while every byte is common and no sequence is cut (a step whose
// last byte is a lead stops one byte short); returns the bytes taken. The first byte must not
// continue a sequence of the bytes before. bTrailYo tells, in and out, whether the byte before
// is a continuation A3 or B3 (ё or Ё of KOI8-R when a lead follows, which sets bYo);
// bMultiByte is set when a sequence was taken.
size_t ScanCommonBytes(const uint8_t* p, size_t nSize, CCommonByteCounts& counts, bool& bTrailYo,
                       bool& bYo, bool& bMultiByte);

// The kernel in use: "avx512", "avx2", or "none" (then ScanCommonBytes takes nothing). The best that this
// build and processor have is chosen at the first use; SelectDetectKernel picks another (the
// tests compare them), false when this build or processor lacks it.
const char* GetDetectKernelName();
bool SelectDetectKernel(const char* szName);
