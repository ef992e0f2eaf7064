// simd/KernelsAvx512.cpp: the AVX-512 kernels (F, BW, VBMI, VBMI2, BMI2), 64 bytes a step:
// the block path's and the detector's.
#include "simd/KernelsX86.h"

#ifdef SKRIB_X86_KERNELS
#include <immintrin.h>

#include <cstring>

namespace {
// ---- The block path's kernels: a table of 128 entries in one permute, and the bytes kept
// packed by compress. Into a writer of bytes line ends need no pairing: a CR is dropped and an LF
// written as the writer's line end wherever they stand. Into UTF-16LE the CR of a CR LF pair is
// kept with its LF, and a CR alone stops the step.

// Printable ASCII, 20..7E: as signed bytes above 1F (80..FF are negative) and not 7F.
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

SKRIB_AVX512 size_t RunByteKernelAvx512Impl(const CByteKernelTables& t, const uint8_t* p, size_t nSize,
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
            nLineEnds = (t.m_bKeepLoneCr ? nCr & nEnds >> 1 : nCr) | nEnds;
        uint64_t nCharacters = nPrint;
        if (t.m_nOutput != CByteKernelTables::OUT_UTF16)   // a first byte 0: stop there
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

SKRIB_AVX512 size_t RunUtf8KernelAvx512Impl(const CUtf8KernelTables& t, const uint8_t* p, size_t nSize,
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
        uint64_t nPairs = (nLead & nCont >> 1) | (nCont & nLead << 1);
        // The byte before each one: the lead of a continuation, whose low bit picks the half.
        const __m512i vBefore = _mm512_permutex2var_epi8(v, vBeforeIndex, v);
        const __m512i vIndex = _mm512_or_si512(_mm512_slli_epi16(_mm512_and_si512(vBefore, vOne), 6),
                                               _mm512_and_si512(v, v3F));
        const __m512i vLetters = _mm512_permutex2var_epi8(vTable0, vIndex, vTable1);
        // A letter whose table byte is 0 (the writer lacks it) stops the step.
        const uint64_t nLacked = nPairs & nCont & _mm512_testn_epi8_mask(vLetters, vLetters);
        nPairs &= ~(nLacked | nLacked >> 1);
        const uint64_t nPrint = PrintableMask64(v);
        const uint64_t nCrTaken = t.m_bKeepLoneCr ? nCr & nLf >> 1 : nCr;
        const uint64_t nTaken = PrefixBefore64(~(nPrint | nCrTaken | nLf | nPairs));
        if (nTaken == 0)
            break;
        const int nTake = __builtin_popcountll(nTaken);
        __m512i vA = _mm512_mask_mov_epi8(v, nCont, vLetters);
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
        const uint64_t nCrTaken = t.m_bKeepLoneCr ? nCr & nLf >> 1 : nCr;
        const uint64_t nTaken = PrefixBefore64(~(nPlain | nCrTaken | nLf) & 0xFFFFFFFFu) & 0xFFFFFFFFu;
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

SKRIB_AVX512 size_t RunBKKernelAvx512Impl(const CBKKernelTables& t, const uint8_t* p, size_t nSize, uint8_t*& pOutRef)
{
    if (!t.m_bOn || nSize < 64)
        return 0;
    __m512i aOut[4], aPlain[4];
    for (int j = 0; j < 4; ++j)
    {
        aOut[j] = _mm512_load_si512(t.m_aOut + 64 * j);
        aPlain[j] = _mm512_load_si512(t.m_aPlain + 64 * j);
    }
    const __m512i vSpace = _mm512_set1_epi8(' ');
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

SKRIB_AVX512 size_t RunUnicodeKernelAvx512Impl(const CUnicodeKernelTables& t, const uint8_t* p, size_t nSize,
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

// ---- The detector's kernel ----

SKRIB_AVX512 inline uint64_t Range512(__m512i v, int nLow, int nHigh)
{
    // Bytes nLow..nHigh (80..FF): as unsigned, v - nLow at most nHigh - nLow.
    const __m512i vOffset = _mm512_sub_epi8(v, _mm512_set1_epi8(static_cast<char>(nLow)));
    return _mm512_cmple_epu8_mask(vOffset, _mm512_set1_epi8(static_cast<char>(nHigh - nLow)));
}

// The bytes that may stand beside a KOI8-R ё in the kernel's bytes, but for the leads: 20..7E,
// LF and CR.
SKRIB_AVX512 inline uint64_t YoSideMask512(__m512i v)
{
    const __m512i vOffset = _mm512_sub_epi8(v, _mm512_set1_epi8(0x20));
    return _mm512_cmple_epu8_mask(vOffset, _mm512_set1_epi8(0x7E - 0x20))
           | _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\n')) | _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\r'));
}

SKRIB_AVX512 size_t ScanCommonBytesAvx512Impl(const uint8_t* p, size_t nSize, CCommonByteCounts& counts,
                                            bool& bTrailYo, bool& bYo)
{
    uint64_t nCarry = bTrailYo ? 1 : 0;
    uint64_t nYo = bYo ? 1 : 0;               // once a ё is found, ASCII needs no look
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
        counts.m_nSequences += static_cast<uint64_t>(__builtin_popcountll(nLead));
        const uint64_t nYoTrail = (_mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(0xA3)))
                                   | _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(0xB3)))) & nCont;
        // The bytes after a ё: a lead is a letter; an ASCII byte is looked at only while no ё
        // has been found.
        const uint64_t nAfterYo = ((nYoTrail << 1) | nCarry) & nTaken;
        nYo |= nAfterYo & nLead;
        if (nYo == 0 && (nAfterYo & ~nLead) != 0)
            nYo |= nAfterYo & YoSideMask512(v);
        const int nTake = nTaken >> 63 ? 64 : 63;
        nCarry = nYoTrail >> (nTake - 1) & 1;
        i += static_cast<size_t>(nTake);
    }
    if (i != 0)
    {
        bTrailYo = nCarry != 0;
        bYo = nYo != 0;
    }
    return i;
}
} // namespace

size_t RunByteKernelAvx512(const CByteKernelTables& t, const uint8_t* p, size_t nSize,
                           uint8_t*& pOut, const uint8_t* pOutEnd, int64_t& nColumn)
{
    return RunByteKernelAvx512Impl(t, p, nSize, pOut, pOutEnd, nColumn);
}

size_t RunUtf8KernelAvx512(const CUtf8KernelTables& t, const uint8_t* p, size_t nSize,
                           uint8_t*& pOut, const uint8_t* pOutEnd, int64_t& nColumn)
{
    return RunUtf8KernelAvx512Impl(t, p, nSize, pOut, pOutEnd, nColumn);
}

size_t RunUnicodeKernelAvx512(const CUnicodeKernelTables& t, const uint8_t* p, size_t nSize,
                              uint8_t*& pOut, const uint8_t* pOutEnd, int64_t& nColumn)
{
    return RunUnicodeKernelAvx512Impl(t, p, nSize, pOut, pOutEnd, nColumn);
}

size_t RunBKKernelAvx512(const CBKKernelTables& t, const uint8_t* p, size_t nSize,
                         uint8_t*& pOut)
{
    return RunBKKernelAvx512Impl(t, p, nSize, pOut);
}

size_t ScanCommonBytesAvx512(const uint8_t* p, size_t nSize, CCommonByteCounts& counts,
                             bool& bTrailYo, bool& bYo)
{
    return ScanCommonBytesAvx512Impl(p, nSize, counts, bTrailYo, bYo);
}
#endif
