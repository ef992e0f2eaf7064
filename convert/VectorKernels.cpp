// convert/VectorKernels.cpp: the block path's AVX2 and AVX-512 kernels and the choice of them.
#include "convert/VectorKernels.h"

#include <cstddef>
#include <cstring>

#if defined(SKRIB_SIMD) && defined(__x86_64__)
#include <immintrin.h>
#define SKRIB_X86_KERNELS 1
#endif

namespace {
// The room a step needs: two bytes an input byte of the widest step and what its stores
// reach beyond.
constexpr ptrdiff_t STEP_ROOM = 256;

#ifdef SKRIB_X86_KERNELS
#define SKRIB_AVX2 __attribute__((target("avx2,popcnt")))

// Shuffles that pack 8 bytes or 8 byte pairs, one for each 8-bit mask.
struct CPackShuffles
{
    // From 8 pairs interleaved (first0 second0 first1 ...): every first byte, and the second
    // one where the mask's bit is set.
    alignas(16) uint8_t m_aPairs[256][16];
    // From 8 bytes: those whose bit is set, in order.
    alignas(16) uint8_t m_aSelect[256][16];
    CPackShuffles()
    {
        for (int m = 0; m < 256; ++m)
        {
            int nPairs = 0, nSelect = 0;
            for (int i = 0; i < 8; ++i)
            {
                m_aPairs[m][nPairs++] = static_cast<uint8_t>(2 * i);
                if (m >> i & 1)
                {
                    m_aPairs[m][nPairs++] = static_cast<uint8_t>(2 * i + 1);
                    m_aSelect[m][nSelect++] = static_cast<uint8_t>(i);
                }
            }
            for (; nPairs < 16; ++nPairs)
                m_aPairs[m][nPairs] = 0x80;   // a shuffle index with bit 7 gives 0
            for (; nSelect < 16; ++nSelect)
                m_aSelect[m][nSelect] = 0x80;
        }
    }
};
const CPackShuffles g_Pack;

// 128 bytes of a table, as eight 16-byte rows in both lanes.
struct CTable128
{
    __m256i m_aRow[8];
    SKRIB_AVX2 explicit CTable128(const uint8_t* pTable)
    {
        for (int j = 0; j < 8; ++j)
            m_aRow[j] = _mm256_broadcastsi128_si256(
                _mm_load_si128(reinterpret_cast<const __m128i*>(pTable + 16 * j)));
    }
};

// The table entries of 32 indexes 0..127 at once: row j answers the indexes 16j..16j+15. An
// index outside a row's range is pushed to 0x80 and up by the saturating add, where the
// shuffle gives 0, so OR-ing the eight answers leaves the right one.
SKRIB_AVX2 inline void Lookup2(const CTable128& a, const CTable128& b, __m256i vIndex, __m256i& vA, __m256i& vB)
{
    const __m256i v70 = _mm256_set1_epi8(0x70), v16 = _mm256_set1_epi8(16);
    vA = _mm256_setzero_si256();
    vB = _mm256_setzero_si256();
    for (int j = 0; j < 8; ++j)
    {
        const __m256i vRowIndex = _mm256_adds_epu8(vIndex, v70);
        vA = _mm256_or_si256(vA, _mm256_shuffle_epi8(a.m_aRow[j], vRowIndex));
        vB = _mm256_or_si256(vB, _mm256_shuffle_epi8(b.m_aRow[j], vRowIndex));
        vIndex = _mm256_sub_epi8(vIndex, v16);
    }
}

SKRIB_AVX2 inline __m256i Lookup1(const CTable128& a, __m256i vIndex)
{
    const __m256i v70 = _mm256_set1_epi8(0x70), v16 = _mm256_set1_epi8(16);
    __m256i vA = _mm256_setzero_si256();
    for (int j = 0; j < 8; ++j)
    {
        vA = _mm256_or_si256(vA, _mm256_shuffle_epi8(a.m_aRow[j], _mm256_adds_epu8(vIndex, v70)));
        vIndex = _mm256_sub_epi8(vIndex, v16);
    }
    return vA;
}

SKRIB_AVX2 inline uint32_t Mask(__m256i v) { return static_cast<uint32_t>(_mm256_movemask_epi8(v)); }

// Printable ASCII, 20..7E: as signed bytes above 1F (80..FF are negative) and not 7F.
SKRIB_AVX2 inline uint32_t PrintableMask(__m256i v)
{
    return Mask(_mm256_andnot_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(0x7F)),
                                    _mm256_cmpgt_epi8(v, _mm256_set1_epi8(0x1F))));
}

// The bytes a step takes: those before its first byte that the kernel cannot write (all 32
// when there is none), as a mask of low bits.
inline uint32_t PrefixBefore(uint32_t nBad) { return nBad == 0 ? 0xFFFFFFFFu : (1u << __builtin_ctz(nBad)) - 1; }

// Line ends a kernel writes as it reads them: with a CR LF writer a CR whose LF follows and an
// LF after its CR (a CR ends nothing and the LF is written as CR LF); with an LF writer every LF
// (a CR alone would be dropped: it stops the kernel).
inline uint32_t LineEndsAsRead(bool bCrLf, uint32_t nCr, uint32_t nLf)
{
    if (!bCrLf)
        return nLf;
    return (nCr & nLf >> 1) | (nLf & nCr << 1);
}

// The column after a step: the characters after its last LF, or nColumn plus its characters
// when it has none. nChars marks the bytes taken that are characters (not a CR, a lead).
inline int64_t ColumnAfter(int64_t nColumn, uint32_t nChars, uint32_t nLf)
{
    if (nLf == 0)
        return nColumn + __builtin_popcount(nChars);
    const int nLast = 31 - __builtin_clz(nLf);
    const uint32_t nAfter = nLast == 31 ? 0 : ~0u << (nLast + 1);
    return __builtin_popcount(nChars & nAfter);
}

SKRIB_AVX2 size_t RunByteKernelAvx2(const CByteKernelTables& t, const uint8_t* p, size_t nSize,
                                    uint8_t*& pOutRef, const uint8_t* pOutEnd, int64_t& nColumnRef)
{
    if (t.m_nOutput == CByteKernelTables::OUT_NONE || nSize < 32)
        return 0;
    const CTable128 first(t.m_aFirst), second(t.m_aSecond);
    const __m256i v7F = _mm256_set1_epi8(0x7F), vZero = _mm256_setzero_si256();
    const __m256i vCr = _mm256_set1_epi8(13), vLf = _mm256_set1_epi8(10);
    uint8_t* pOut = pOutRef;
    int64_t nColumn = nColumnRef;
    size_t i = 0;
    while (nSize - i >= 32 && pOutEnd - pOut >= STEP_ROOM)
    {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const uint32_t nCr = Mask(_mm256_cmpeq_epi8(v, vCr));
        const uint32_t nLf = Mask(_mm256_cmpeq_epi8(v, vLf));
        const uint32_t nHigh = Mask(v);
        uint32_t nOk = PrintableMask(v) | LineEndsAsRead(t.m_bCrLf, nCr, nLf);
        __m256i vFirst = vZero, vSecond = vZero;
        if (nHigh != 0)
        {
            Lookup2(first, second, _mm256_and_si256(v, v7F), vFirst, vSecond);
            if (t.m_nOutput == CByteKernelTables::OUT_UTF8)
                nOk |= nHigh & ~Mask(_mm256_cmpeq_epi8(vFirst, vZero));
            else
                nOk |= nHigh;
        }
        const uint32_t nTaken = PrefixBefore(~nOk);
        if (nTaken == 0)
            break;
        const int nTake = __builtin_popcount(nTaken);
        const __m256i vLow = _mm256_blendv_epi8(v, vFirst, v);   // high bytes take the table's
        if (t.m_nOutput == CByteKernelTables::OUT_BYTE)
        {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(pOut), vLow);
            pOut += nTake;
        }
        else if (t.m_nOutput == CByteKernelTables::OUT_UTF16)
        {
            const __m256i vHigh = _mm256_and_si256(vSecond, _mm256_cmpgt_epi8(vZero, v));
            const __m256i vUnits0 = _mm256_unpacklo_epi8(vLow, vHigh);   // per lane: bytes 0..7
            const __m256i vUnits1 = _mm256_unpackhi_epi8(vLow, vHigh);   // ... and 8..15
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(pOut), _mm256_permute2x128_si256(vUnits0, vUnits1, 0x20));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(pOut + 32),
                                _mm256_permute2x128_si256(vUnits0, vUnits1, 0x31));
            pOut += 2 * nTake;
        }
        else
        {
            const __m128i aLow[2] = {_mm256_castsi256_si128(vLow), _mm256_extracti128_si256(vLow, 1)};
            const __m128i aSecond[2] = {_mm256_castsi256_si128(vSecond), _mm256_extracti128_si256(vSecond, 1)};
            const uint32_t nTwo = nHigh & nTaken;
            for (int g = 0; g < 4 && 8 * g < nTake; ++g)
            {
                const __m128i vPairs = g % 2 == 0 ? _mm_unpacklo_epi8(aLow[g / 2], aSecond[g / 2])
                                                  : _mm_unpackhi_epi8(aLow[g / 2], aSecond[g / 2]);
                const unsigned m = nTwo >> (8 * g) & 0xFF;
                const __m128i vShuffle = _mm_load_si128(reinterpret_cast<const __m128i*>(g_Pack.m_aPairs[m]));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut), _mm_shuffle_epi8(vPairs, vShuffle));
                pOut += (nTake - 8 * g < 8 ? nTake - 8 * g : 8) + __builtin_popcount(m);
            }
        }
        nColumn = ColumnAfter(nColumn, nTaken & ~nCr, nLf & nTaken);
        i += static_cast<size_t>(nTake);
        if (nTake < 32 && !(nTake == 31 && t.m_bCrLf && nCr >> 31))
            break;                               // the next byte is not the kernel's
    }
    pOutRef = pOut;
    nColumnRef = nColumn;
    return i;
}

SKRIB_AVX2 size_t RunUtf8KernelAvx2(const CUtf8KernelTables& t, const uint8_t* p, size_t nSize,
                                    uint8_t*& pOutRef, const uint8_t* pOutEnd, int64_t& nColumnRef)
{
    if (!t.m_bOn || nSize < 32)
        return 0;
    const CTable128 cyrillic(t.m_aCyrillic);
    const __m256i vCr = _mm256_set1_epi8(13), vLf = _mm256_set1_epi8(10);
    const __m256i vD0 = _mm256_set1_epi8(static_cast<char>(0xD0)), vD1 = _mm256_set1_epi8(static_cast<char>(0xD1));
    const __m256i vC0 = _mm256_set1_epi8(static_cast<char>(0xC0));
    const __m256i vOne = _mm256_set1_epi8(1), v3F = _mm256_set1_epi8(0x3F);
    uint8_t* pOut = pOutRef;
    int64_t nColumn = nColumnRef;
    size_t i = 0;
    while (nSize - i >= 32 && pOutEnd - pOut >= STEP_ROOM)
    {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const uint32_t nCr = Mask(_mm256_cmpeq_epi8(v, vCr));
        const uint32_t nLf = Mask(_mm256_cmpeq_epi8(v, vLf));
        const uint32_t nLead = Mask(_mm256_or_si256(_mm256_cmpeq_epi8(v, vD0), _mm256_cmpeq_epi8(v, vD1)));
        const __m256i vIsCont = _mm256_cmpgt_epi8(vC0, v);    // 80..BF, as signed bytes below C0
        const uint32_t nCont = Mask(vIsCont);
        // A lead with its continuation after it, a continuation with its lead before it.
        const uint32_t nPairs = (nLead & nCont >> 1) | (nCont & nLead << 1);
        const uint32_t nTaken = PrefixBefore(~(PrintableMask(v) | LineEndsAsRead(t.m_bCrLf, nCr, nLf) | nPairs));
        if (nTaken == 0)
            break;
        const int nTake = __builtin_popcount(nTaken);
        const uint32_t nKeep = nTaken & ~nLead;
        __m256i vOut = v;
        if ((nLead & nTaken) != 0)
        {
            // The byte before each one: the lead of a continuation, whose low bit picks the half.
            const __m256i vBefore = _mm256_alignr_epi8(v, _mm256_permute2x128_si256(v, v, 0x08), 15);
            const __m256i vIndex = _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(vBefore, vOne), 6),
                                                   _mm256_and_si256(v, v3F));
            vOut = _mm256_blendv_epi8(v, Lookup1(cyrillic, vIndex), vIsCont);
        }
        if (nKeep == 0xFFFFFFFFu)
        {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(pOut), vOut);
            pOut += 32;
        }
        else
        {
            const __m128i aHalf[2] = {_mm256_castsi256_si128(vOut), _mm256_extracti128_si256(vOut, 1)};
            for (int g = 0; g < 4 && 8 * g < nTake; ++g)
            {
                const __m128i vGroup = g % 2 == 0 ? aHalf[g / 2] : _mm_srli_si128(aHalf[g / 2], 8);
                const unsigned m = nKeep >> (8 * g) & 0xFF;
                const __m128i vShuffle = _mm_load_si128(reinterpret_cast<const __m128i*>(g_Pack.m_aSelect[m]));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(pOut), _mm_shuffle_epi8(vGroup, vShuffle));
                pOut += __builtin_popcount(m);
            }
        }
        nColumn = ColumnAfter(nColumn, nKeep & ~nCr, nLf & nTaken);
        i += static_cast<size_t>(nTake);
        // A lead or a CR in the last place only waits for the next step.
        if (nTake < 32 && !(nTake == 31 && ((nLead | (t.m_bCrLf ? nCr : 0)) >> 31)))
            break;                               // the next byte is not the kernel's
    }
    pOutRef = pOut;
    nColumnRef = nColumn;
    return i;
}

// ---- AVX-512 with VBMI and VBMI2: 64 bytes a step, a table of 128 in one permute, and the
// bytes kept packed by one compress. Line ends need no pairing here: a CR is dropped and an LF
// written as the writer's line end wherever they stand (but in UTF-16LE, as with AVX2).

#define SKRIB_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi2,popcnt")))

// Printable ASCII, 20..7E, as PrintableMask has it.
SKRIB_AVX512 inline uint64_t PrintableMask64(__m512i v)
{
    return _mm512_cmpgt_epi8_mask(v, _mm512_set1_epi8(0x1F)) & ~_mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(0x7F));
}

inline uint64_t PrefixBefore64(uint64_t nBad) { return nBad == 0 ? ~0ull : (1ull << __builtin_ctzll(nBad)) - 1; }

inline int64_t ColumnAfter64(int64_t nColumn, uint64_t nChars, uint64_t nLf)
{
    if (nLf == 0)
        return nColumn + __builtin_popcountll(nChars);
    const int nLast = 63 - __builtin_clzll(nLf);
    const uint64_t nAfter = nLast == 63 ? 0 : ~0ull << (nLast + 1);
    return __builtin_popcountll(nChars & nAfter);
}

// Permute indexes: the first (m_aLow) or last (m_aHigh) 32 bytes of two vectors interleaved,
// and each byte's neighbour before it (the first byte's own).
struct CPermutes
{
    alignas(64) uint8_t m_aLow[64];
    alignas(64) uint8_t m_aHigh[64];
    alignas(64) uint8_t m_aBefore[64];
    CPermutes()
    {
        for (int j = 0; j < 32; ++j)
        {
            m_aLow[2 * j] = static_cast<uint8_t>(j);
            m_aLow[2 * j + 1] = static_cast<uint8_t>(64 + j);
            m_aHigh[2 * j] = static_cast<uint8_t>(32 + j);
            m_aHigh[2 * j + 1] = static_cast<uint8_t>(96 + j);
        }
        for (int j = 0; j < 64; ++j)
            m_aBefore[j] = static_cast<uint8_t>(j == 0 ? 0 : j - 1);
        for (int q = 0; q < 2; ++q)
            for (int k = 0; k < 16; ++k)
            {
                m_aUnitPairs[q][2 * k] = static_cast<uint16_t>(16 * q + k);
                m_aUnitPairs[q][2 * k + 1] = 32;
            }
    }
    // 16-bit permute indexes: the units 16q..16q+15 of the first vector, each followed by the
    // second vector's first unit.
    alignas(64) uint16_t m_aUnitPairs[2][32];
};
const CPermutes g_Permutes;

// Byte i of the first 32 of A and B, interleaved: A0 B0 A1 B1 ... (bHigh: of the last 32).
SKRIB_AVX512 inline __m512i Interleave(__m512i vA, __m512i vB, bool bHigh)
{
    return _mm512_permutex2var_epi8(vA, _mm512_load_si512(bHigh ? g_Permutes.m_aHigh : g_Permutes.m_aLow), vB);
}

// The keep mask of 32 interleaved pairs from the keep masks of their first and second bytes.
SKRIB_AVX512 inline uint64_t InterleaveBits(uint64_t nFirst, uint64_t nSecond)
{
    return _pdep_u64(nFirst & 0xFFFFFFFFu, 0x5555555555555555ull)
           | _pdep_u64(nSecond & 0xFFFFFFFFu, 0xAAAAAAAAAAAAAAAAull);
}

// Writes the bytes of A whose nKeepFirst bit is set, each followed by that of B where the
// nKeepSecond bit is set; returns the bytes written.
SKRIB_AVX512 inline uint8_t* PackPairs(__m512i vA, __m512i vB, uint64_t nKeepFirst, uint64_t nKeepSecond, uint8_t* pOut)
{
    if (nKeepSecond == 0)
    {
        _mm512_storeu_si512(pOut, _mm512_maskz_compress_epi8(nKeepFirst, vA));
        return pOut + __builtin_popcountll(nKeepFirst);
    }
    const uint64_t nLow = InterleaveBits(nKeepFirst, nKeepSecond);
    const uint64_t nHigh = InterleaveBits(nKeepFirst >> 32, nKeepSecond >> 32);
    _mm512_storeu_si512(pOut, _mm512_maskz_compress_epi8(nLow, Interleave(vA, vB, false)));
    pOut += __builtin_popcountll(nLow);
    _mm512_storeu_si512(pOut, _mm512_maskz_compress_epi8(nHigh, Interleave(vA, vB, true)));
    return pOut + __builtin_popcountll(nHigh);
}

SKRIB_AVX512 size_t RunByteKernelAvx512(const CByteKernelTables& t, const uint8_t* p, size_t nSize,
                                        uint8_t*& pOutRef, const uint8_t* pOutEnd, int64_t& nColumnRef)
{
    if (t.m_nOutput == CByteKernelTables::OUT_NONE || nSize < 64)
        return 0;
    const __m512i vFirst0 = _mm512_loadu_si512(t.m_aFirst), vFirst1 = _mm512_loadu_si512(t.m_aFirst + 64);
    const __m512i vSecond0 = _mm512_loadu_si512(t.m_aSecond), vSecond1 = _mm512_loadu_si512(t.m_aSecond + 64);
    const __m512i vCr = _mm512_set1_epi8(13), vLf = _mm512_set1_epi8(10);
    const bool bWide = t.m_nOutput == CByteKernelTables::OUT_UTF16;
    uint8_t* pOut = pOutRef;
    int64_t nColumn = nColumnRef;
    size_t i = 0;
    while (nSize - i >= 64 && pOutEnd - pOut >= STEP_ROOM)
    {
        const __m512i v = _mm512_loadu_si512(p + i);
        const uint64_t nCr = _mm512_cmpeq_epi8_mask(v, vCr);
        const uint64_t nLf = _mm512_cmpeq_epi8_mask(v, vLf);
        const uint64_t nHigh = _mm512_movepi8_mask(v);
        const uint64_t nPrint = PrintableMask64(v);
        const __m512i vFirst = _mm512_permutex2var_epi8(vFirst0, v, vFirst1);   // index: the low 7 bits
        const __m512i vSecond = _mm512_permutex2var_epi8(vSecond0, v, vSecond1);
        // The byte 0 ends a line as an LF does (a Vortex file's soft line end), but in UTF-16LE.
        const uint64_t nZero = t.m_bZeroEnds && !bWide ? _mm512_testn_epi8_mask(v, v) : 0;
        const uint64_t nEnds = nLf | nZero;
        uint64_t nLineEnds;
        if (bWide)                               // as the AVX2 kernel: pairs kept as they are
            nLineEnds = t.m_bCrLf ? (nCr & nLf >> 1) | (nLf & nCr << 1) : nLf;
        else
            nLineEnds = nCr | nEnds;
        uint64_t nCharacters = nPrint;
        if (t.m_nOutput == CByteKernelTables::OUT_UTF8)
            nCharacters |= nHigh & _mm512_test_epi8_mask(vFirst, vFirst);
        else
            nCharacters |= nHigh;
        // A run code 1 between two characters of the step: one space.
        const uint64_t nSingle = t.m_bSingleRuns
            ? _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(1)) & nCharacters << 1 & nCharacters >> 1 : 0;
        const uint64_t nTaken = PrefixBefore64(~(nCharacters | nLineEnds | nSingle));
        if (nTaken == 0)
            break;
        const int nTake = __builtin_popcountll(nTaken);
        __m512i vA = _mm512_mask_mov_epi8(_mm512_mask_mov_epi8(v, nHigh, vFirst), nSingle, _mm512_set1_epi8(' '));
        if (bWide)
        {
            const __m512i vB = _mm512_maskz_mov_epi8(nHigh, vSecond);
            _mm512_storeu_si512(pOut, Interleave(vA, vB, false));
            _mm512_storeu_si512(pOut + 64, Interleave(vA, vB, true));
            pOut += 2 * nTake;
        }
        else
        {
            // A CR writes nothing; an LF its line end: CR LF as the pair 13, 10, or LF alone.
            __m512i vB = vSecond;
            uint64_t nSecond = t.m_nOutput == CByteKernelTables::OUT_UTF8 ? nHigh & nTaken : 0;
            if (t.m_bCrLf && (nEnds & nTaken) != 0)
            {
                vA = _mm512_mask_mov_epi8(vA, nEnds, vCr);
                vB = _mm512_mask_mov_epi8(vB, nEnds, vLf);
                nSecond |= nEnds & nTaken;
            }
            else if ((nZero & nTaken) != 0)
                vA = _mm512_mask_mov_epi8(vA, nZero, vLf);
            pOut = PackPairs(vA, vB, nTaken & ~nCr, nSecond, pOut);
        }
        nColumn = ColumnAfter64(nColumn, nTaken & ~nCr, nEnds & nTaken);
        i += static_cast<size_t>(nTake);
        if (nTake < 64 && !(bWide && nTake == 63 && t.m_bCrLf && nCr >> 63))
            break;                               // the next byte is not the kernel's
    }
    pOutRef = pOut;
    nColumnRef = nColumn;
    return i;
}

SKRIB_AVX512 size_t RunUtf8KernelAvx512(const CUtf8KernelTables& t, const uint8_t* p, size_t nSize,
                                        uint8_t*& pOutRef, const uint8_t* pOutEnd, int64_t& nColumnRef)
{
    if (!t.m_bOn || nSize < 64)
        return 0;
    const __m512i vTable0 = _mm512_loadu_si512(t.m_aCyrillic), vTable1 = _mm512_loadu_si512(t.m_aCyrillic + 64);
    const __m512i vCr = _mm512_set1_epi8(13), vLf = _mm512_set1_epi8(10);
    const __m512i vD0 = _mm512_set1_epi8(static_cast<char>(0xD0)), vD1 = _mm512_set1_epi8(static_cast<char>(0xD1));
    const __m512i vC0 = _mm512_set1_epi8(static_cast<char>(0xC0));
    const __m512i vOne = _mm512_set1_epi8(1), v3F = _mm512_set1_epi8(0x3F);
    const __m512i vBeforeIndex = _mm512_load_si512(g_Permutes.m_aBefore);
    uint8_t* pOut = pOutRef;
    int64_t nColumn = nColumnRef;
    size_t i = 0;
    while (nSize - i >= 64 && pOutEnd - pOut >= STEP_ROOM)
    {
        const __m512i v = _mm512_loadu_si512(p + i);
        const uint64_t nCr = _mm512_cmpeq_epi8_mask(v, vCr);
        const uint64_t nLf = _mm512_cmpeq_epi8_mask(v, vLf);
        const uint64_t nLead = _mm512_cmpeq_epi8_mask(v, vD0) | _mm512_cmpeq_epi8_mask(v, vD1);
        const uint64_t nCont = _mm512_cmplt_epi8_mask(v, vC0);   // 80..BF, as signed bytes below C0
        const uint64_t nPairs = (nLead & nCont >> 1) | (nCont & nLead << 1);
        const uint64_t nPrint = PrintableMask64(v);
        const uint64_t nTaken = PrefixBefore64(~(nPrint | nCr | nLf | nPairs));
        if (nTaken == 0)
            break;
        const int nTake = __builtin_popcountll(nTaken);
        // The byte before each one: the lead of a continuation, whose low bit picks the half.
        const __m512i vBefore = _mm512_permutex2var_epi8(v, vBeforeIndex, v);
        const __m512i vIndex = _mm512_or_si512(_mm512_slli_epi16(_mm512_and_si512(vBefore, vOne), 6),
                                               _mm512_and_si512(v, v3F));
        __m512i vA = _mm512_mask_mov_epi8(v, nCont, _mm512_permutex2var_epi8(vTable0, vIndex, vTable1));
        uint64_t nSecond = 0;
        if (t.m_bCrLf && (nLf & nTaken) != 0)
        {
            vA = _mm512_mask_mov_epi8(vA, nLf, vCr);
            nSecond = nLf & nTaken;
        }
        pOut = PackPairs(vA, vLf, nTaken & ~nLead & ~nCr, nSecond, pOut);
        nColumn = ColumnAfter64(nColumn, nTaken & ~nLead & ~nCr, nLf & nTaken);
        i += static_cast<size_t>(nTake);
        // A lead in the last place only waits for the next step.
        if (nTake < 64 && !(nTake == 63 && nLead >> 63))
            break;                               // the next byte is not the kernel's
    }
    pOutRef = pOut;
    nColumnRef = nColumn;
    return i;
}

// UTF-16LE into UTF-8: 32 code units a step. A unit below 80 is its own byte, one up to 7FF
// the two bytes C0|u>>6, 80|u&3F, held as one 16-bit lane whose high byte is kept only then.
SKRIB_AVX512 size_t RunUtf16To8Avx512(const CUnicodeKernelTables& t, const uint8_t* p, size_t nSize,
                                      uint8_t*& pOut, const uint8_t* pOutEnd, int64_t& nColumn)
{
    const __m512i vCr = _mm512_set1_epi16(13), vLf = _mm512_set1_epi16(10);
    const __m512i v20 = _mm512_set1_epi16(0x20), v80 = _mm512_set1_epi16(0x80), v800 = _mm512_set1_epi16(0x800);
    const __m512i vLead = _mm512_set1_epi16(static_cast<short>(0x80C0)), v3F = _mm512_set1_epi16(0x3F);
    const __m512i vCrLf = _mm512_set1_epi16(0x0A0D);
    size_t i = 0;
    while (nSize - i >= 64 && pOutEnd - pOut >= STEP_ROOM)
    {
        const __m512i v = _mm512_loadu_si512(p + i);
        const uint64_t nCr = _mm512_cmpeq_epi16_mask(v, vCr);
        const uint64_t nLf = _mm512_cmpeq_epi16_mask(v, vLf);
        const uint64_t nPlain = _mm512_cmpge_epu16_mask(v, v20) & _mm512_cmplt_epu16_mask(v, v800);
        const uint64_t nTaken = PrefixBefore64(~(nPlain | nCr | nLf) & 0xFFFFFFFFu) & 0xFFFFFFFFu;
        if (nTaken == 0)
            break;
        const int nTake = __builtin_popcountll(nTaken);
        const uint64_t nTwo = _mm512_cmpge_epu16_mask(v, v80) & nPlain;
        // C0|u>>6 in the low byte, 80|u&3F in the high one.
        const __m512i vPair = _mm512_or_si512(vLead, _mm512_or_si512(_mm512_srli_epi16(v, 6),
                                                                     _mm512_slli_epi16(_mm512_and_si512(v, v3F), 8)));
        __m512i vOut = _mm512_mask_mov_epi16(v, static_cast<__mmask32>(nTwo), vPair);
        uint64_t nSecond = nTwo & nTaken;
        if (t.m_bCrLf && (nLf & nTaken) != 0)
        {
            vOut = _mm512_mask_mov_epi16(vOut, static_cast<__mmask32>(nLf), vCrLf);
            nSecond |= nLf & nTaken;
        }
        const uint64_t nKeep = InterleaveBits(nTaken & ~nCr, nSecond);
        _mm512_storeu_si512(pOut, _mm512_maskz_compress_epi8(nKeep, vOut));
        pOut += __builtin_popcountll(nKeep);
        nColumn = ColumnAfter64(nColumn, nTaken & ~nCr, nLf & nTaken);
        i += 2 * static_cast<size_t>(nTake);
        if (nTake < 32)
            break;                               // the next unit is not the kernel's
    }
    return i;
}

// Writes 32 code units, those whose nKeep bit is set, each CR among them followed by an LF
// where nLone is set: the unit pairs of 16 at a time, packed by one compress each.
SKRIB_AVX512 inline uint8_t* PackUnitsWithLineEnds(__m512i vUnits, uint32_t nKeep, uint32_t nLone, uint8_t* pOut)
{
    const __m512i vLf = _mm512_set1_epi16(10);
    vUnits = _mm512_mask_mov_epi16(vUnits, nLone, _mm512_set1_epi16(13));
    for (int q = 0; q < 2; ++q)
    {
        const __m512i vIndex = _mm512_load_si512(g_Permutes.m_aUnitPairs[q]);
        const uint32_t nPairs = static_cast<uint32_t>(_pdep_u64(nKeep >> 16 * q & 0xFFFF, 0x55555555u)
                                                      | _pdep_u64(nLone >> 16 * q & 0xFFFF, 0xAAAAAAAAu));
        _mm512_storeu_si512(pOut, _mm512_maskz_compress_epi16(nPairs, _mm512_permutex2var_epi16(vUnits, vIndex, vLf)));
        pOut += 2 * __builtin_popcount(nPairs);
    }
    return pOut;
}

// UTF-8 into UTF-16LE: 64 bytes a step. ASCII is widened; a two-byte character (lead C2..DF)
// gives its unit at its second byte, (lead&1F)<<6 | second&3F, and nothing at its lead. With a
// CR LF writer a CR LF pair is kept as it is and an LF alone is written as CR LF (a CR alone
// stops the step); with an LF writer an LF is kept.
SKRIB_AVX512 size_t RunUtf8To16Avx512(const CUnicodeKernelTables& t, const uint8_t* p, size_t nSize,
                                      uint8_t*& pOut, const uint8_t* pOutEnd, int64_t& nColumn)
{
    const __m512i vCr = _mm512_set1_epi8(13), vLf = _mm512_set1_epi8(10);
    const __m512i vC0 = _mm512_set1_epi8(static_cast<char>(0xC0)), vC2 = _mm512_set1_epi8(static_cast<char>(0xC2));
    const __m512i vDF = _mm512_set1_epi8(static_cast<char>(0xDF));
    const __m512i v03 = _mm512_set1_epi8(3), v07 = _mm512_set1_epi8(7), v3F = _mm512_set1_epi8(0x3F);
    const __m512i vBeforeIndex = _mm512_load_si512(g_Permutes.m_aBefore);
    size_t i = 0;
    while (nSize - i >= 64 && pOutEnd - pOut >= STEP_ROOM)
    {
        const __m512i v = _mm512_loadu_si512(p + i);
        const uint64_t nCr = _mm512_cmpeq_epi8_mask(v, vCr);
        const uint64_t nLf = _mm512_cmpeq_epi8_mask(v, vLf);
        const uint64_t nLead = _mm512_cmpge_epi8_mask(v, vC2) & _mm512_cmple_epi8_mask(v, vDF);
        const uint64_t nCont = _mm512_cmplt_epi8_mask(v, vC0);   // 80..BF, as signed bytes below C0
        const uint64_t nPairs = (nLead & nCont >> 1) | (nCont & nLead << 1);
        const uint64_t nPrint = PrintableMask64(v);
        const uint64_t nLineEnds = t.m_bCrLf ? (nCr & nLf >> 1) | nLf : nLf;
        const uint64_t nTaken = PrefixBefore64(~(nPrint | nLineEnds | nPairs));
        if (nTaken == 0)
            break;
        const int nTake = __builtin_popcountll(nTaken);
        const __m512i vBefore = _mm512_permutex2var_epi8(v, vBeforeIndex, v);
        const __m512i vTwoLow = _mm512_or_si512(_mm512_slli_epi16(_mm512_and_si512(vBefore, v03), 6),
                                                _mm512_and_si512(v, v3F));
        const __m512i vTwoHigh = _mm512_and_si512(_mm512_srli_epi16(vBefore, 2), v07);
        const __m512i vLow = _mm512_mask_mov_epi8(v, nCont, vTwoLow);
        const __m512i vHigh = _mm512_maskz_mov_epi8(nCont, vTwoHigh);
        const uint64_t nKeep = nTaken & ~nLead;
        const uint32_t nKeepLow = static_cast<uint32_t>(nKeep), nKeepHigh = static_cast<uint32_t>(nKeep >> 32);
        const uint64_t nLone = t.m_bCrLf ? nLf & ~(nCr << 1) & nTaken : 0;
        if (nLone == 0)
        {
            _mm512_storeu_si512(pOut, _mm512_maskz_compress_epi16(nKeepLow, Interleave(vLow, vHigh, false)));
            pOut += 2 * __builtin_popcount(nKeepLow);
            _mm512_storeu_si512(pOut, _mm512_maskz_compress_epi16(nKeepHigh, Interleave(vLow, vHigh, true)));
            pOut += 2 * __builtin_popcount(nKeepHigh);
        }
        else
        {
            const uint32_t nLoneLow = static_cast<uint32_t>(nLone), nLoneHigh = static_cast<uint32_t>(nLone >> 32);
            pOut = PackUnitsWithLineEnds(Interleave(vLow, vHigh, false), nKeepLow, nLoneLow, pOut);
            pOut = PackUnitsWithLineEnds(Interleave(vLow, vHigh, true), nKeepHigh, nLoneHigh, pOut);
        }
        nColumn = ColumnAfter64(nColumn, nKeep & ~nCr, nLf & nTaken);
        i += static_cast<size_t>(nTake);
        // A lead or a CR in the last place only waits for the next step.
        if (nTake < 64 && !(nTake == 63 && ((nLead >> 63) != 0 || (t.m_bCrLf && (nCr >> 63) != 0))))
            break;                               // the next byte is not the kernel's
    }
    return i;
}

// The entries of a 256-byte table for 64 bytes: two two-table permutes, picked by bit 7.
SKRIB_AVX512 inline __m512i Lookup256(const __m512i (&aTable)[4], __m512i v)
{
    const __m512i vLow = _mm512_permutex2var_epi8(aTable[0], v, aTable[1]);
    const __m512i vHigh = _mm512_permutex2var_epi8(aTable[2], v, aTable[3]);
    return _mm512_mask_mov_epi8(vLow, _mm512_movepi8_mask(v), vHigh);
}

SKRIB_AVX512 size_t RunBKKernelAvx512(const CBKKernelTables& t, const uint8_t* p, size_t nSize, uint8_t*& pOutRef)
{
    if (!t.m_bOn || nSize < 64)
        return 0;
    __m512i aOut[4], aPlain[4];
    for (int j = 0; j < 4; ++j)
    {
        aOut[j] = _mm512_load_si512(t.m_aOut + 64 * j);
        aPlain[j] = _mm512_load_si512(t.m_aPlain + 64 * j);
    }
    const __m512i vSpace = _mm512_set1_epi8(static_cast<char>(t.m_nSpace));
    const __m512i vBlank = _mm512_set1_epi8(static_cast<char>(t.m_nSingleBlank));
    uint8_t* pOut = pOutRef;
    size_t i = 0;
    while (nSize - i >= 64)
    {
        const __m512i v = _mm512_loadu_si512(p + i);
        const uint64_t nPlain = _mm512_test_epi8_mask(Lookup256(aPlain, v), Lookup256(aPlain, v));
        const uint64_t nSpace = _mm512_cmpeq_epi8_mask(v, vSpace);
        // A space with a character after it in the step; the one before it is a character too,
        // or it would have stopped the step (a step begins after a character).
        const uint64_t nSingle = nSpace & nPlain >> 1;
        const uint64_t nTaken = PrefixBefore64(~(nPlain | nSingle));
        if (nTaken == 0)
            break;
        _mm512_storeu_si512(pOut, _mm512_mask_mov_epi8(Lookup256(aOut, v), nSingle, vBlank));
        const int nTake = __builtin_popcountll(nTaken);
        pOut += nTake;
        i += static_cast<size_t>(nTake);
        if (nTake < 64)
            break;
    }
    pOutRef = pOut;
    return i;
}

SKRIB_AVX512 size_t RunUnicodeKernelAvx512(const CUnicodeKernelTables& t, const uint8_t* p, size_t nSize,
                                           uint8_t*& pOutRef, const uint8_t* pOutEnd, int64_t& nColumnRef)
{
    uint8_t* pOut = pOutRef;
    int64_t nColumn = nColumnRef;
    size_t nTaken = 0;
    if (t.m_nMode == CUnicodeKernelTables::UTF16_TO_UTF8)
        nTaken = RunUtf16To8Avx512(t, p, nSize, pOut, pOutEnd, nColumn);
    else if (t.m_nMode == CUnicodeKernelTables::UTF8_TO_UTF16)
        nTaken = RunUtf8To16Avx512(t, p, nSize, pOut, pOutEnd, nColumn);
    pOutRef = pOut;
    nColumnRef = nColumn;
    return nTaken;
}
#endif

// Holds one process-wide set of kernel pointers and sends the public Run calls through it. The set
// is built at the first call that needs it and starts with the widest instruction set the
// processor reports. Stubs that take nothing stand in for absent kernels, so callers need no null
// check and their own loop handles the bytes. SelectVectorKernels changes the same set, so later
// calls and queries follow the new choice.
size_t RunNoBKKernel(const CBKKernelTables&, const uint8_t*, size_t, uint8_t*&) { return 0; }

// A kernel's signature, for each kind of tables.
template <class TTables>
using FKernel = size_t (*)(const TTables&, const uint8_t*, size_t, uint8_t*&, const uint8_t*, int64_t&);

// No kernel: takes nothing.
template <class TTables>
size_t RunNoKernel(const TTables&, const uint8_t*, size_t, uint8_t*&, const uint8_t*, int64_t&) { return 0; }

struct CKernels
{
    FKernel<CByteKernelTables> m_fnByte = RunNoKernel<CByteKernelTables>;
    FKernel<CUtf8KernelTables> m_fnUtf8 = RunNoKernel<CUtf8KernelTables>;
    FKernel<CUnicodeKernelTables> m_fnUnicode = RunNoKernel<CUnicodeKernelTables>;
    size_t (*m_fnBK)(const CBKKernelTables&, const uint8_t*, size_t, uint8_t*&) = RunNoBKKernel;
    const char* m_szName = "none";
    size_t m_nPays = 0;
    CKernels()
    {
        // When both fail, the member initialisers stay in force: stubs, the name "none" and 0.
        if (!Select("avx512"))
            Select("avx2");
    }
    bool Select(const char* szName)
    {
        if (std::strcmp(szName, "none") == 0)
        {
            *this = CKernels(nullptr);
            return true;
        }
#ifdef SKRIB_X86_KERNELS
        // Must come before the __builtin_cpu_supports calls, since the first use may fall in a
        // static initialiser.
        __builtin_cpu_init();
        if (std::strcmp(szName, "avx512") == 0 && __builtin_cpu_supports("avx512f")
            && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi")
            && __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2")
            && __builtin_cpu_supports("popcnt"))
        {
            m_fnByte = RunByteKernelAvx512;
            m_fnUtf8 = RunUtf8KernelAvx512;
            m_fnUnicode = RunUnicodeKernelAvx512;
            m_fnBK = RunBKKernelAvx512;
            m_szName = "avx512";
            m_nPays = 0;
            return true;
        }
        if (std::strcmp(szName, "avx2") == 0 && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt"))
        {
            m_fnByte = RunByteKernelAvx2;
            m_fnUtf8 = RunUtf8KernelAvx2;
            // Stubs are set explicitly, because a switch from "avx512" would otherwise leave its
            // pointers here.
            m_fnUnicode = RunNoKernel<CUnicodeKernelTables>;
            m_fnBK = RunNoBKKernel;
            m_szName = "avx2";
            m_nPays = 32;
            return true;
        }
#endif
        // An unknown name or a lacking processor changes no field, so the previous choice stays in
        // use.
        return false;
    }

private:
    explicit CKernels(std::nullptr_t) {}
};

CKernels& Kernels()
{
    // The language guards only the construction; Select later writes plain fields, so it must not
    // overlap kernel calls on other threads.
    static CKernels s_Kernels;
    return s_Kernels;
}
} // namespace

size_t RunByteKernel(const CByteKernelTables& tables, const uint8_t* p, size_t nSize,
                     uint8_t*& pOut, const uint8_t* pOutEnd, int64_t& nColumn)
{
    return Kernels().m_fnByte(tables, p, nSize, pOut, pOutEnd, nColumn);
}

size_t RunUtf8Kernel(const CUtf8KernelTables& tables, const uint8_t* p, size_t nSize,
                     uint8_t*& pOut, const uint8_t* pOutEnd, int64_t& nColumn)
{
    return Kernels().m_fnUtf8(tables, p, nSize, pOut, pOutEnd, nColumn);
}

size_t RunUnicodeKernel(const CUnicodeKernelTables& tables, const uint8_t* p, size_t nSize,
                        uint8_t*& pOut, const uint8_t* pOutEnd, int64_t& nColumn)
{
    return Kernels().m_fnUnicode(tables, p, nSize, pOut, pOutEnd, nColumn);
}

size_t RunBKKernel(const CBKKernelTables& tables, const uint8_t* p, size_t nSize, uint8_t*& pOut)
{
    return Kernels().m_fnBK(tables, p, nSize, pOut);
}

const char* GetVectorKernelName() { return Kernels().m_szName; }

size_t GetKernelPays() { return Kernels().m_nPays; }

// The byte kernel can stand for the whole set, as both vector choices replace its stub.
bool HasVectorKernels() { return Kernels().m_fnByte != RunNoKernel<CByteKernelTables>; }

// False under "avx2" too, where HasVectorKernels is true.
bool HasBKKernel() { return Kernels().m_fnBK != RunNoBKKernel; }

bool SelectVectorKernels(const char* szName) { return Kernels().Select(szName); }
