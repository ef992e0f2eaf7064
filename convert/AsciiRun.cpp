// convert/AsciiRun.cpp: the plain-ASCII run counters and the choice between them.
#include "convert/AsciiRun.h"

#include <cstring>

#if defined(SKRIB_SIMD) && defined(__x86_64__)
#include <immintrin.h>
#define SKRIB_X86_KERNELS 1
#endif

namespace {
// Returns the index of the first byte outside 0x20..0x7E, or nSize when there is none. The vector
// kernels must give the same count, and SSE2 ends here for its tail.
size_t CountScalar(const uint8_t* p, size_t nSize)
{
    size_t i = 0;
    while (i < nSize && p[i] >= 0x20 && p[i] <= 0x7E)
        ++i;
    return i;
}

#ifdef SKRIB_X86_KERNELS
// A byte is plain when, as a signed byte, it is not below 0x20 (bytes 0x80..0xFF are negative)
// and it is not 0x7F.
size_t CountSse2(const uint8_t* p, size_t nSize)
{
    const __m128i vSpaceLess = _mm_set1_epi8(0x20);
    const __m128i vDel = _mm_set1_epi8(0x7F);
    size_t i = 0;
    // The bound is tested before each load, so no byte past p + nSize is read; under 16 bytes the
    // loop is skipped.
    for (; i + 16 <= nSize; i += 16)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i vBad = _mm_or_si128(_mm_cmpgt_epi8(vSpaceLess, v), _mm_cmpeq_epi8(v, vDel));
        const unsigned nMask = static_cast<unsigned>(_mm_movemask_epi8(vBad));
        // Bit k of the mask stands for byte i + k, so the lowest set bit is the first byte that
        // stops the run: mask 0x0008 returns i + 3. The zero test must stay, as __builtin_ctz(0)
        // is undefined.
        if (nMask != 0)
            return i + static_cast<size_t>(__builtin_ctz(nMask));
    }
    return i + CountScalar(p + i, nSize - i);
}

// The attribute enables AVX2 for this function alone, so it may be called only after the processor
// check.
__attribute__((target("avx2"))) size_t CountAvx2(const uint8_t* p, size_t nSize)
{
    const __m256i vSpaceLess = _mm256_set1_epi8(0x20);
    const __m256i vDel = _mm256_set1_epi8(0x7F);
    size_t i = 0;
    for (; i + 32 <= nSize; i += 32)
    {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i vBad = _mm256_or_si256(_mm256_cmpgt_epi8(vSpaceLess, v), _mm256_cmpeq_epi8(v, vDel));
        const unsigned nMask = static_cast<unsigned>(_mm256_movemask_epi8(vBad));
        if (nMask != 0)
            return i + static_cast<size_t>(__builtin_ctz(nMask));
    }
    // At most 31 bytes are left: 63 bytes go as 32 here, 16 in SSE2 and 15 one by one.
    return i + CountSse2(p + i, nSize - i);
}
#endif

CAsciiRunCounter Choose()
{
#ifdef SKRIB_X86_KERNELS
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return CountAvx2;
    return CountSse2;
#else
    return CountScalar;
#endif
}

// Null until the first count or name query, then fixed.
CAsciiRunCounter g_fnCount = nullptr;
} // namespace

size_t CountPlainAscii(const uint8_t* p, size_t nSize)
{
    if (!g_fnCount)
        g_fnCount = Choose();
    return g_fnCount(p, nSize);
}

// An unknown name gives null, and the kernel in use is left as it is.
CAsciiRunCounter GetAsciiRunKernel(const char* szName)
{
    if (std::strcmp(szName, "scalar") == 0)
        return CountScalar;
#ifdef SKRIB_X86_KERNELS
    if (std::strcmp(szName, "sse2") == 0)
        return CountSse2;
    __builtin_cpu_init();
    if (std::strcmp(szName, "avx2") == 0 && __builtin_cpu_supports("avx2"))
        return CountAvx2;
#endif
    return nullptr;
}

const char* GetAsciiRunKernelName()
{
    if (!g_fnCount)
        g_fnCount = Choose();
#ifdef SKRIB_X86_KERNELS
    if (g_fnCount == CountAvx2)
        return "avx2";
    if (g_fnCount == CountSse2)
        return "sse2";
#endif
    return "scalar";
}
