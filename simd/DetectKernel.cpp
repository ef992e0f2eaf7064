// simd/DetectKernel.cpp: the detector's AVX2 and AVX-512 kernels and the choice of them.
#include "simd/DetectKernel.h"

#include <cstring>

#if defined(SKRIB_SIMD) && defined(__x86_64__)
#include <immintrin.h>
// Without this macro only ScanNone exists, and Select accepts no name but "none".
#define SKRIB_X86_KERNELS 1
#endif

namespace {
#ifdef SKRIB_X86_KERNELS
#define SKRIB_AVX2 __attribute__((target("avx2,popcnt")))

SKRIB_AVX2 inline uint32_t Mask(__m256i v) { return static_cast<uint32_t>(_mm256_movemask_epi8(v)); }
SKRIB_AVX2 inline __m256i Byte(int b) { return _mm256_set1_epi8(static_cast<char>(b)); }
// Bytes from nLow to nHigh, both 80..FF: compared as signed bytes, where they are negative.
SKRIB_AVX2 inline uint32_t HighRange(__m256i v, int nLow, int nHigh)
{
    // The general form would compare with nLow - 1 = 7F, which is 127 as a signed byte; no byte is
    // greater, so the mask would be empty.
    if (nLow == 0x80)                         // every byte above 7F is at least 80
        return Mask(_mm256_cmpgt_epi8(Byte(nHigh + 1), v));
    // For C2..DF the bounds are C1 (-63) and E0 (-32): D0 (-48) lies between them, 41 (65) fails
    // the upper one.
    return Mask(_mm256_and_si256(_mm256_cmpgt_epi8(v, Byte(nLow - 1)), _mm256_cmpgt_epi8(Byte(nHigh + 1), v)));
}

// Takes blocks while they hold only ASCII without 00 and 04, and whole two-byte UTF-8 characters.
// The first block with anything else ends the scan before it is counted, so the counts cover
// exactly the bytes returned, and the caller has the rest to handle, a tail under 32 bytes
// included.
SKRIB_AVX2 size_t ScanAvx2(const uint8_t* p, size_t nSize, CCommonByteCounts& counts, bool& bTrailYo,
                           bool& bYo, bool& bMultiByte)
{
    uint32_t nCarry = bTrailYo ? 1 : 0;
    uint32_t nYo = 0, nLeads = 0;
    size_t i = 0;
    for (; nSize - i >= 32; )
    {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        uint32_t nLead = HighRange(v, 0xC2, 0xDF);
        // A lead in byte 31 has its continuation in the next block. Only 31 bytes are then taken,
        // and the next load starts at that lead.
        const uint32_t nTaken = nLead >> 31 ? 0x7FFFFFFFu : 0xFFFFFFFFu;   // a lead waits
        nLead &= nTaken;
        const uint32_t nHigh = Mask(v) & nTaken;
        const uint32_t nCont = HighRange(v, 0x80, 0xBF) & nTaken;
        const uint32_t nRare = Mask(_mm256_or_si256(_mm256_cmpeq_epi8(v, Byte(0)), _mm256_cmpeq_epi8(v, Byte(4))));
        // The shift pairs each lead with the byte after it: D0 90 41 gives leads 001 and
        // continuations 010, which match. A lone continuation, a lead without one, or a byte from
        // E0 up breaks an equality.
        if ((nRare & nTaken) != 0 || nHigh != (nLead | nCont) || (nLead << 1) != nCont)
            break;
        counts.m_nD0 += static_cast<uint64_t>(__builtin_popcount(Mask(_mm256_cmpeq_epi8(v, Byte(0xD0))) & nTaken));
        counts.m_nD1 += static_cast<uint64_t>(__builtin_popcount(Mask(_mm256_cmpeq_epi8(v, Byte(0xD1))) & nTaken));
        counts.m_n80to9F += static_cast<uint64_t>(__builtin_popcount(HighRange(v, 0x80, 0x9F) & nTaken));
        // After the check above this range holds continuations B0..BF and leads C2..CF together.
        counts.m_nB0toCF += static_cast<uint64_t>(__builtin_popcount(HighRange(v, 0xB0, 0xCF) & nTaken));
        const uint32_t nYoTrail = Mask(_mm256_or_si256(_mm256_cmpeq_epi8(v, Byte(0xA3)), _mm256_cmpeq_epi8(v, Byte(0xB3)))) & nCont;
        // Set where a continuation A3 or B3 is followed directly by another lead: D1 A3 D0 90 has
        // the trail at bit 1, shifted onto the lead at bit 2. nCarry stands for the last byte of
        // the step before.
        nYo |= ((nYoTrail << 1) | nCarry) & nLead;
        nLeads |= nLead;
        const int nTake = nTaken >> 31 ? 32 : 31;
        nCarry = nYoTrail >> (nTake - 1) & 1;
        i += static_cast<size_t>(nTake);
    }
    // With nothing taken the flags stay as given. Otherwise bTrailYo is replaced, to be passed on
    // with the bytes that follow, while the other two only ever turn on.
    if (i != 0)
    {
        bTrailYo = nCarry != 0;
        bYo = bYo || nYo != 0;
        bMultiByte = bMultiByte || nLeads != 0;
    }
    return i;
}

#define SKRIB_AVX512 __attribute__((target("avx512f,avx512bw,popcnt")))

// The same, 64 bytes a step.
SKRIB_AVX512 inline uint64_t Range512(__m512i v, int nLow, int nHigh)
{
    // Bytes nLow..nHigh (80..FF): as unsigned, v - nLow at most nHigh - nLow.
    const __m512i vOffset = _mm512_sub_epi8(v, _mm512_set1_epi8(static_cast<char>(nLow)));
    // Bytes below nLow wrap round to large values: for C2..DF the limit is 1D, C5 gives 3 and
    // passes, 41 gives 7F and fails.
    return _mm512_cmple_epu8_mask(vOffset, _mm512_set1_epi8(static_cast<char>(nHigh - nLow)));
}

SKRIB_AVX512 size_t ScanAvx512(const uint8_t* p, size_t nSize, CCommonByteCounts& counts, bool& bTrailYo,
                               bool& bYo, bool& bMultiByte)
{
    uint64_t nCarry = bTrailYo ? 1 : 0;
    uint64_t nYo = 0, nLeads = 0;
    size_t i = 0;
    for (; nSize - i >= 64; )
    {
        const __m512i v = _mm512_loadu_si512(p + i);
        uint64_t nLead = Range512(v, 0xC2, 0xDF);
        const uint64_t nTaken = nLead >> 63 ? ~0ull >> 1 : ~0ull;   // a lead waits
        nLead &= nTaken;
        const uint64_t nHigh = _mm512_movepi8_mask(v) & nTaken;
        const uint64_t nCont = Range512(v, 0x80, 0xBF) & nTaken;
        const uint64_t nRare = _mm512_cmpeq_epi8_mask(v, _mm512_setzero_si512()) | _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(4));
        if ((nRare & nTaken) != 0 || nHigh != (nLead | nCont) || (nLead << 1) != nCont)
            break;
        counts.m_nD0 += static_cast<uint64_t>(__builtin_popcountll(_mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(0xD0))) & nTaken));
        counts.m_nD1 += static_cast<uint64_t>(__builtin_popcountll(_mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(0xD1))) & nTaken));
        counts.m_n80to9F += static_cast<uint64_t>(__builtin_popcountll(Range512(v, 0x80, 0x9F) & nTaken));
        counts.m_nB0toCF += static_cast<uint64_t>(__builtin_popcountll(Range512(v, 0xB0, 0xCF) & nTaken));
        const uint64_t nYoTrail = (_mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(0xA3)))
                                   | _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(0xB3)))) & nCont;
        nYo |= ((nYoTrail << 1) | nCarry) & nLead;
        nLeads |= nLead;
        const int nTake = nTaken >> 63 ? 64 : 63;
        nCarry = nYoTrail >> (nTake - 1) & 1;
        i += static_cast<size_t>(nTake);
    }
    if (i != 0)
    {
        bTrailYo = nCarry != 0;
        bYo = bYo || nYo != 0;
        bMultiByte = bMultiByte || nLeads != 0;
    }
    return i;
}
#endif

// Taking 0 bytes is a valid answer, so the pointer is never null and callers need no special case.
size_t ScanNone(const uint8_t*, size_t, CCommonByteCounts&, bool&, bool&, bool&) { return 0; }

struct CKernel
{
    size_t (*m_fnScan)(const uint8_t*, size_t, CCommonByteCounts&, bool&, bool&, bool&) = ScanNone;
    const char* m_szName = "none";
    CKernel()
    {
        // The wider kernel is tried first; if both are refused, the initial ScanNone stays.
        if (!Select("avx512"))
            Select("avx2");
    }
    // A name that is unknown or that the processor cannot run returns false and leaves the current
    // choice in force.
    bool Select(const char* szName)
    {
        if (std::strcmp(szName, "none") == 0)
        {
            m_fnScan = ScanNone;
            m_szName = "none";
            return true;
        }
#ifdef SKRIB_X86_KERNELS
        __builtin_cpu_init();
        // These are the features named in the kernel's target attribute; running it without one of
        // them would be an illegal instruction.
        if (std::strcmp(szName, "avx512") == 0 && __builtin_cpu_supports("avx512f")
            && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("popcnt"))
        {
            m_fnScan = ScanAvx512;
            m_szName = "avx512";
            return true;
        }
        if (std::strcmp(szName, "avx2") == 0 && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt"))
        {
            m_fnScan = ScanAvx2;
            m_szName = "avx2";
            return true;
        }
#endif
        return false;
    }
};

CKernel& Kernel()
{
    // Built at the first call, so the choice is made before any scan or selection uses it.
    static CKernel s_Kernel;
    return s_Kernel;
}
} // namespace

size_t ScanCommonBytes(const uint8_t* p, size_t nSize, CCommonByteCounts& counts, bool& bTrailYo,
                       bool& bYo, bool& bMultiByte)
{
    return Kernel().m_fnScan(p, nSize, counts, bTrailYo, bYo, bMultiByte);
}

const char* GetDetectKernelName() { return Kernel().m_szName; }

bool SelectDetectKernel(const char* szName) { return Kernel().Select(szName); }
